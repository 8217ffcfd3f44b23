#include "encoding/code_page_scan.h"

#include <unicode/ucnv.h>

#include <QChar>

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

// One character's entry: its length in UTF-8, 0 where the bytes are no character or one that
// does not come back, and its UTF-8, first byte lowest.
struct CharacterEntry {
    quint32 utf8 = 0;
    quint8 length = 0;
};

struct CodePageCharacters {
    // How many bytes a character that begins with each byte has: 1, 2 or 3.
    std::array<quint8, 256> sizes{};
    std::array<CharacterEntry, 256> singles{};
    // Two-byte characters by their first and second byte; three-byte ones by their first byte's
    // place among the three-byte firsts, then their second and third byte. Those are rare (JIS X
    // 0212 in EUC-JP) and ICU takes long to be asked of each: they are asked the first time one
    // turns up.
    std::vector<CharacterEntry> pairs;
    std::array<quint8, 256> tripleFirst{};
    QByteArray tripleFirsts;
    const char *converterName = nullptr;
    mutable std::once_flag triplesAsked;
    mutable std::vector<CharacterEntry> triples;
    void askTriples() const;
};

namespace {

// The one character ICU decodes the bytes to, when it is one and encoding it again gives back
// the same bytes; otherwise no entry.
CharacterEntry entryComingBack(UConverter &converter, const char *bytes, int32_t size)
{
    char16_t units[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(&converter);
    const int32_t count = ucnv_toUChars(&converter, units, 4, bytes, size, &status);
    char again[8];
    ucnv_resetFromUnicode(&converter);
    const int32_t back = U_SUCCESS(status) && (count == 1 || count == 2)
                             ? ucnv_fromUChars(&converter, again, 8, units, count, &status)
                             : 0;
    if (U_FAILURE(status) || back != size || std::memcmp(again, bytes, size) != 0)
        return {};
    // One code point only: two units are a surrogate pair.
    char32_t point = units[0];
    if (count == 2) {
        if (!QChar::isHighSurrogate(units[0]) || !QChar::isLowSurrogate(units[1]))
            return {};
        point = QChar::surrogateToUcs4(units[0], units[1]);
    }
    unsigned char utf8[4];
    int length;
    if (point < 0x80) {
        utf8[0] = static_cast<unsigned char>(point);
        length = 1;
    } else if (point < 0x800) {
        utf8[0] = static_cast<unsigned char>(0xC0 | (point >> 6));
        length = 2;
    } else if (point < 0x10000) {
        utf8[0] = static_cast<unsigned char>(0xE0 | (point >> 12));
        length = 3;
    } else {
        utf8[0] = static_cast<unsigned char>(0xF0 | (point >> 18));
        length = 4;
    }
    for (int i = length - 1; i > 0; --i, point >>= 6)
        utf8[i] = static_cast<unsigned char>(0x80 | (point & 0x3F));
    CharacterEntry entry;
    entry.length = static_cast<quint8>(length);
    for (int i = 0; i < length; ++i)
        entry.utf8 |= quint32(utf8[i]) << (8 * i);
    return entry;
}

// Whether any character of two bytes begins with `first`.
bool beginsPairs(UConverter &converter, int first, std::vector<CharacterEntry> &pairs)
{
    bool any = false;
    for (int second = 0; second < 256; ++second) {
        const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
        pairs[first * 256 + second] = entryComingBack(converter, pair, 2);
        any |= pairs[first * 256 + second].length != 0;
    }
    return any;
}

// Whether ICU takes the bytes as the start of a character, more to come.
bool beginsCharacter(UConverter &converter, const char *bytes, int32_t size)
{
    char16_t units[4];
    char16_t *target = units;
    const char *source = bytes;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(&converter);
    ucnv_toUnicode(&converter, &target, units + 4, &source, bytes + size, nullptr, false, &status);
    return U_SUCCESS(status) && target == units;
}

void addTriples(UConverter &converter, int first, std::vector<CharacterEntry> &triples)
{
    const size_t start = triples.size();
    triples.resize(start + 65536);
    for (int second = 0; second < 256; ++second) {
        // Most second bytes begin no character: their 256 thirds go unasked.
        const char prefix[2] = {static_cast<char>(first), static_cast<char>(second)};
        if (!beginsCharacter(converter, prefix, 2))
            continue;
        for (int third = 0; third < 256; ++third) {
            const char triple[3] = {static_cast<char>(first), static_cast<char>(second),
                                    static_cast<char>(third)};
            triples[start + second * 256 + third] = entryComingBack(converter, triple, 3);
        }
    }
}

std::shared_ptr<const CodePageCharacters> make(const TextEncoding &codePage)
{
    auto made = std::make_shared<CodePageCharacters>();
    made->converterName = codePage.converterName();
    const ConverterPointer converter = OpenConverter(codePage.converterName());
    if (!converter)
        return made; // no character is text
    UBool starters[256];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getStarters(converter.get(), starters, &status);
    const bool multiByte = U_SUCCESS(status) && ucnv_getType(converter.get()) != UCNV_SBCS;
    if (multiByte)
        made->pairs.resize(256 * 256);
    for (int first = 0; first < 256; ++first) {
        made->sizes[first] = 1;
        if (!multiByte || !starters[first]) {
            const char single = static_cast<char>(first);
            made->singles[first] = entryComingBack(*converter, &single, 1);
        } else if (beginsPairs(*converter, first, made->pairs)) {
            made->sizes[first] = 2;
        } else if (ucnv_getMaxCharSize(converter.get()) >= 3) {
            made->sizes[first] = 3; // EUC-JP's 0x8F, of JIS X 0212
            made->tripleFirst[first] = static_cast<quint8>(made->tripleFirsts.size());
            made->tripleFirsts.append(static_cast<char>(first));
        } else {
            made->sizes[first] = 2; // a first byte of no character
        }
    }
    return made;
}

std::shared_ptr<const CodePageCharacters> charactersOf(const TextEncoding &codePage)
{
    static std::mutex guard;
    static std::map<int, std::shared_ptr<const CodePageCharacters>> known;
    const std::lock_guard<std::mutex> lock(guard);
    std::shared_ptr<const CodePageCharacters> &characters = known[codePage.codePage()];
    if (!characters)
        characters = make(codePage);
    return characters;
}

} // namespace

void CodePageCharacters::askTriples() const
{
    std::call_once(triplesAsked, [this] {
        const ConverterPointer converter = OpenConverter(converterName);
        for (const char first : tripleFirsts)
            addTriples(*converter, static_cast<unsigned char>(first), triples);
    });
}

namespace {

// The entry of the character of three bytes at `bytes`: rare, and asked apart.
Q_NEVER_INLINE const CharacterEntry &tripleEntry(const CodePageCharacters &characters,
                                                 const unsigned char *bytes)
{
    characters.askTriples();
    return characters.triples[characters.tripleFirst[bytes[0]] * 65536 + bytes[1] * 256 + bytes[2]];
}

// The entry of the character of `size` bytes at `bytes`.
inline const CharacterEntry &entryOf(const CodePageCharacters &characters,
                                     const unsigned char *bytes, int size)
{
    if (size == 1)
        return characters.singles[bytes[0]];
    if (size == 2)
        return characters.pairs[bytes[0] * 256 + bytes[1]];
    return tripleEntry(characters, bytes);
}

// Goes through the piece a character at a time, first completing the one cut off at the end of
// the last piece, and keeps the first bytes of one cut off at its end; `take` gets each
// character's entry and returns false to stop.
template <typename Take>
inline void eachCharacter(const CodePageCharacters &characters, std::array<unsigned char, 3> &cut,
                          int &waiting, const char *data, qsizetype size, Take take)
{
    const auto *byte = reinterpret_cast<const unsigned char *>(data);
    const auto *const end = byte + size;
    if (waiting > 0) {
        const int need = characters.sizes[cut[0]];
        while (waiting < need && byte < end)
            cut[waiting++] = *byte++;
        if (waiting < need)
            return;
        waiting = 0;
        if (!take(entryOf(characters, cut.data(), need)))
            return;
    }
    while (byte < end) {
        const int need = characters.sizes[*byte];
        if (need == 1) { // most of a text, ASCII above all
            if (!take(characters.singles[*byte]))
                return;
            ++byte;
            continue;
        }
        if (end - byte < need) {
            std::copy(byte, end, cut.begin());
            waiting = static_cast<int>(end - byte);
            return;
        }
        if (!take(entryOf(characters, byte, need)))
            return;
        byte += need;
    }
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
    return converter && ucnv_getMaxCharSize(converter.get()) <= 3;
}

void CodePageScan::scan(const char *data, qsizetype size)
{
    const CodePageCharacters &characters = *m_characters;
    qint64 bytes = m_bytes;
    // A character that is no text, or does not come back, counts 0: one is enough to tell.
    bool text = m_text;
    if (characters.pairs.empty()) { // one byte a character
        const auto *byte = reinterpret_cast<const unsigned char *>(data);
        quint8 shortest = 0xFF;
        for (const auto *const end = byte + size; byte < end; ++byte) {
            bytes += characters.singles[*byte].length;
            shortest = std::min(shortest, characters.singles[*byte].length);
        }
        text &= shortest != 0;
    } else {
        eachCharacter(characters, m_cut, m_waiting, data, size, [&](const CharacterEntry &entry) {
            bytes += entry.length;
            text &= entry.length != 0;
            return true;
        });
    }
    m_bytes = bytes;
    m_text = text;
}

CodePageDecoder::CodePageDecoder(const TextEncoding &codePage)
    : m_characters(charactersOf(codePage))
{
}

CodePageDecoder::~CodePageDecoder() = default;

bool CodePageDecoder::decode(const char *data, qsizetype size, bool last, QByteArray &out)
{
    if (m_failed)
        return false;
    const qsizetype before = out.size();
    // A byte makes at most three bytes of UTF-8, and a cut character four; each character is
    // written as four bytes, the next one's overwriting what is not its own.
    out.resize(before + size * 3 + 8);
    char *target = out.data() + before;
    eachCharacter(*m_characters, m_cut, m_waiting, data, size, [&](const CharacterEntry &entry) {
        if (entry.length == 0)
            return !(m_failed = true);
        const quint32 utf8 = qToLittleEndian(entry.utf8);
        std::memcpy(target, &utf8, 4);
        target += entry.length;
        return true;
    });
    out.resize(target - out.constData());
    if (last && m_waiting > 0)
        m_failed = true; // a character cut off at the end of the file
    return !m_failed;
}
