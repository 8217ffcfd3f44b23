/*
 * Adds up UTF-8 lengths by table lookup, a byte or a pair of bytes at a time. The tables are
 * filled through an ICU converter when a code page is first asked for, then kept for the life of
 * the program and shared by the objects that count in it. Pieces must be counted in the order of
 * the text, since a first byte left at the end of one is paired with the start of the next; until
 * then it adds nothing to the total.
 */
#include "files/decoded_size.h"

#include <unicode/ucnv.h>

#include <array>
#include <map>
#include <vector>

struct DecodedSize::Lengths {
    // The first bytes of two-byte characters.
    std::array<bool, 256> leads{};
    // The UTF-8 length of each one-byte character, and of each two-byte one by its first and
    // second byte; 0 where the bytes are no character.
    std::array<quint8, 256> singles{};
    // Indexed by first * 256 + second; empty when the code page has no two-byte characters, which
    // is how count() tells the two kinds apart.
    std::vector<quint8> pairs;
};

namespace {

// The length in UTF-8 of the character ICU decodes the bytes to, or 0 when they are not one
// character.
quint8 utf8Length(UConverter &converter, const char *bytes, int32_t size)
{
    char16_t units[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(&converter);
    const int32_t count = ucnv_toUChars(&converter, units, 4, bytes, size, &status);
    if (U_FAILURE(status) || count == 0)
        return 0;
    if (count == 2)
        return 4; // a surrogate pair
    if (count > 1)
        return 0;
    // UTF-8 takes one byte below 0x80, two below 0x800 and three for the rest of a single unit:
    // 0x416 gives 2, 0x4e2d gives 3.
    return units[0] < 0x80 ? 1 : units[0] < 0x800 ? 2 : 3;
}

std::shared_ptr<const DecodedSize::Lengths> lengthsOf(const TextEncoding &codePage)
{
    static std::map<int, std::shared_ptr<const DecodedSize::Lengths>> known;
    // A reference into the map, so that the assignment at the end stores the new tables there.
    std::shared_ptr<const DecodedSize::Lengths> &lengths = known[codePage.codePage()];
    if (lengths)
        return lengths;
    auto made = std::make_shared<DecodedSize::Lengths>();
    const ConverterPointer converter = OpenConverter(codePage.converterName());
    if (converter) {
        UBool leads[256];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_getStarters(converter.get(), leads, &status);
        // When ICU cannot give the starters, leads stays unfilled; it is read only where twoBytes
        // holds.
        const bool twoBytes = U_SUCCESS(status) && ucnv_getType(converter.get()) != UCNV_SBCS;
        if (twoBytes)
            made->pairs.resize(256 * 256);
        for (int first = 0; first < 256; ++first) {
            const char bytes[2] = {static_cast<char>(first), 0};
            made->leads[first] = twoBytes && leads[first];
            if (!made->leads[first]) {
                made->singles[first] = utf8Length(*converter, bytes, 1);
                continue;
            }
            for (int second = 0; second < 256; ++second) {
                const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
                made->pairs[first * 256 + second] = utf8Length(*converter, pair, 2);
            }
        }
    }
    // Kept even when no converter opened: the tables are then all 0 and count() adds nothing.
    lengths = std::move(made);
    return lengths;
}

} // namespace

DecodedSize::DecodedSize(const TextEncoding &codePage)
    : m_lengths(lengthsOf(codePage))
{
}

DecodedSize::~DecodedSize() = default;

void DecodedSize::count(const char *data, qsizetype size)
{
    const Lengths &lengths = *m_lengths;
    const auto *byte = reinterpret_cast<const unsigned char *>(data);
    const auto *const end = byte + size;
    qint64 bytes = m_bytes;
    // An empty piece leaves the held byte waiting. 0xd6 held and 0xd0 arriving look up entry 214 *
    // 256 + 208 = 54992.
    if (m_lead >= 0 && byte < end) {
        bytes += lengths.pairs[m_lead * 256 + *byte++];
        m_lead = -1;
    }
    if (lengths.pairs.empty()) { // one byte a character
        for (; byte < end; ++byte)
            bytes += lengths.singles[*byte];
    } else {
        while (byte < end) {
            if (!lengths.leads[*byte]) {
                bytes += lengths.singles[*byte++];
            } else if (byte + 1 < end) {
                // Both bytes are passed over even when the pair is no character and adds 0.
                bytes += lengths.pairs[byte[0] * 256 + byte[1]];
                byte += 2;
            } else {
                m_lead = *byte++;
            }
        }
    }
    m_bytes = bytes;
}
