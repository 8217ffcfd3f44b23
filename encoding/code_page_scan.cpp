#include "encoding/code_page_scan.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

struct CodePageScan::Characters {
    // The first bytes of two-byte characters.
    std::array<bool, 256> leads{};
    // The UTF-8 length of each one-byte character, and of each two-byte one by its first and
    // second byte; 0 where the bytes are no character, or one that does not come back.
    std::array<quint8, 256> singles{};
    std::vector<quint8> pairs;
};

namespace {

// The length in UTF-8 of the one character ICU decodes the bytes to, when encoding it again
// gives back the same bytes; otherwise 0.
quint8 lengthComingBack(UConverter &converter, const char *bytes, int32_t size)
{
    char16_t units[4];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t count = ucnv_toUChars(&converter, units, 4, bytes, size, &status);
    char again[8];
    const int32_t back = U_SUCCESS(status) && (count == 1 || count == 2)
                             ? ucnv_fromUChars(&converter, again, 8, units, count, &status)
                             : 0;
    if (U_FAILURE(status) || back != size || std::memcmp(again, bytes, size) != 0)
        return 0;
    if (count == 2)
        return 4; // a surrogate pair
    return units[0] < 0x80 ? 1 : units[0] < 0x800 ? 2 : 3;
}

std::shared_ptr<const CodePageScan::Characters> charactersOf(const TextEncoding &codePage)
{
    static std::map<int, std::shared_ptr<const CodePageScan::Characters>> known;
    std::shared_ptr<const CodePageScan::Characters> &characters = known[codePage.codePage()];
    if (characters)
        return characters;
    auto made = std::make_shared<CodePageScan::Characters>();
    const ConverterPointer converter = OpenConverter(codePage.converterName());
    if (converter) {
        UBool leads[256];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_getStarters(converter.get(), leads, &status);
        const bool twoBytes = U_SUCCESS(status) && ucnv_getType(converter.get()) != UCNV_SBCS;
        if (twoBytes)
            made->pairs.resize(256 * 256);
        for (int first = 0; first < 256; ++first) {
            made->leads[first] = twoBytes && leads[first];
            if (!made->leads[first]) {
                const char single = static_cast<char>(first);
                made->singles[first] = lengthComingBack(*converter, &single, 1);
                continue;
            }
            for (int second = 0; second < 256; ++second) {
                const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
                made->pairs[first * 256 + second] = lengthComingBack(*converter, pair, 2);
            }
        }
    }
    characters = std::move(made);
    return characters;
}

} // namespace

CodePageScan::CodePageScan(const TextEncoding &codePage)
    : m_characters(charactersOf(codePage))
{
}

CodePageScan::~CodePageScan() = default;

bool CodePageScan::Reads(const TextEncoding &codePage)
{
    const ConverterPointer converter = OpenConverter(codePage.converterName());
    return converter && ucnv_getMaxCharSize(converter.get()) <= 2;
}

void CodePageScan::scan(const char *data, qsizetype size)
{
    const Characters &characters = *m_characters;
    const auto *byte = reinterpret_cast<const unsigned char *>(data);
    const auto *const end = byte + size;
    qint64 bytes = m_bytes;
    // A character that is no text, or does not come back, counts 0: one is enough to tell.
    bool text = m_text;
    if (m_lead >= 0 && byte < end) {
        const quint8 length = characters.pairs[m_lead * 256 + *byte++];
        bytes += length;
        text &= length != 0;
        m_lead = -1;
    }
    if (characters.pairs.empty()) { // one byte a character
        quint8 shortest = 0xFF;
        for (; byte < end; ++byte) {
            bytes += characters.singles[*byte];
            shortest = std::min(shortest, characters.singles[*byte]);
        }
        text &= shortest != 0;
    } else {
        while (byte < end) {
            quint8 length;
            if (!characters.leads[*byte]) {
                length = characters.singles[*byte++];
            } else if (byte + 1 < end) {
                length = characters.pairs[byte[0] * 256 + byte[1]];
                byte += 2;
            } else {
                m_lead = *byte++;
                break;
            }
            bytes += length;
            text &= length != 0;
        }
    }
    m_bytes = bytes;
    m_text = text;
}
