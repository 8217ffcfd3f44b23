/*
 * Converts settings files between their bytes on disk and the 8-bit text the profile code works
 * on. ProfileEncodingOf picks the encoding from the first two bytes, ProfileText decodes with it,
 * and ProfileFile encodes with it. ProfileFile then runs ProfileText over its own result and
 * returns the file only if that gives the same text again, so a change to one direction has to be
 * matched in the other.
 */
#include "settings/profile_encoding.h"

namespace {

bool IsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// UTF-8 for a code point, or for a lone surrogate as if it were one.
void AppendUtf8(QByteArray &text, char32_t point)
{
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (point < 0x80) {
        text += byte(point);
    } else if (point < 0x800) {
        text += byte(0xC0 | point >> 6);
        text += byte(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x20AC gives E2 82 AC. Surrogates fall in this range
        // too, which is how a lone one keeps its value.
        text += byte(0xE0 | point >> 12);
        text += byte(0x80 | (point >> 6 & 0x3F));
        text += byte(0x80 | (point & 0x3F));
    } else {
        text += byte(0xF0 | point >> 18);
        text += byte(0x80 | (point >> 12 & 0x3F));
        text += byte(0x80 | (point >> 6 & 0x3F));
        text += byte(0x80 | (point & 0x3F));
    }
}

void AppendUnit(QByteArray &file, char32_t unit, ProfileEncoding encoding)
{
    // The unit must be below 0x10000, as higher bits would be cut off here; ProfileFile splits
    // larger code points first. For 0xFEFF, little endian writes FF FE, the mark ProfileEncodingOf
    // looks for.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    if (encoding == ProfileEncoding::Utf16LittleEndian)
        file.append(low).append(high);
    else
        file.append(high).append(low);
}

// The code point (or lone surrogate) that starts at `at`, and how many bytes it takes; a length
// of 0 when the bytes there are no UTF-8. Overlong forms are left to the caller's round trip.
std::pair<char32_t, qsizetype> DecodeUtf8(QByteArrayView text, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // 0x80 to 0xBF only continue a character, so they cannot start one, and a lead of 0xF5 or more
    // would stand for a value past 0x10FFFF.
    const qsizetype length = lead < 0x80   ? 1
                             : lead < 0xC0 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
    if (length == 0 || at + length > text.size())
        return {0, 0};
    // The shifted mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        point = point << 6 | (next & 0x3F);
    }
    // A lead of 0xF4 can still go too far: F4 90 80 80 comes to 0x110000 and is refused.
    return {point, point > 0x10FFFF ? 0 : length};
}

} // namespace

ProfileEncoding ProfileEncodingOf(QByteArrayView file)
{
    if (file.startsWith(QByteArrayView("\xFF\xFE")))
        return ProfileEncoding::Utf16LittleEndian;
    if (file.startsWith(QByteArrayView("\xFE\xFF")))
        return ProfileEncoding::Utf16BigEndian;
    return ProfileEncoding::Bytes;
}

QByteArray ProfileText(QByteArrayView file, ProfileEncoding encoding)
{
    if (encoding == ProfileEncoding::Bytes)
        return file.toByteArray();
    const bool little = encoding == ProfileEncoding::Utf16LittleEndian;
    // The mark's two bytes are skipped unchecked, so the encoding has to be the one found for this
    // same file. The division drops an odd byte: 7 bytes hold 2 units.
    const qsizetype units = (file.size() - 2) / 2;
    const auto unitAt = [&](qsizetype index) {
        const auto first = static_cast<unsigned char>(file[2 + 2 * index]);
        const auto second = static_cast<unsigned char>(file[3 + 2 * index]);
        return little ? char32_t(second << 8 | first) : char32_t(first << 8 | second);
    };
    QByteArray text;
    text.reserve(units * 3 / 2);
    for (qsizetype i = 0; i < units; ++i) {
        char32_t point = unitAt(i);
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i takes the low half, so that
        // the loop does not append it again.
        if (IsHighSurrogate(point) && i + 1 < units && IsLowSurrogate(unitAt(i + 1)))
            point = 0x10000 + ((point - 0xD800) << 10) + (unitAt(++i) - 0xDC00);
        AppendUtf8(text, point);
    }
    return text;
}

std::optional<QByteArray> ProfileFile(QByteArrayView text, ProfileEncoding encoding)
{
    if (encoding == ProfileEncoding::Bytes)
        return text.toByteArray();
    QByteArray file;
    file.reserve(2 + 2 * text.size());
    AppendUnit(file, 0xFEFF, encoding);
    for (qsizetype at = 0; at < text.size();) {
        const auto [point, length] = DecodeUtf8(text, at);
        if (length == 0)
            return std::nullopt;
        if (point < 0x10000) {
            AppendUnit(file, point, encoding);
        } else {
            // The reverse of the sum in ProfileText: 0x1F600 less 0x10000 is 0xF600, whose upper
            // bits give D83D and whose lower ten give DE00.
            AppendUnit(file, 0xD800 + ((point - 0x10000) >> 10), encoding);
            AppendUnit(file, 0xDC00 + ((point - 0x10000) & 0x3FF), encoding);
        }
        at += length;
    }
    // Overlong forms, and a lone high surrogate before a lone low one, would read back as
    // other bytes: such a text is not held exactly.
    if (ProfileText(file, encoding) != text)
        return std::nullopt;
    return file;
}
