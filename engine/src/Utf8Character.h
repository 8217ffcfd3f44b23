/** @file Utf8Character.h One character of UTF-8 text: its bytes, UTF-16 units and value. */

#ifndef UTF8CHARACTER_H
#define UTF8CHARACTER_H

namespace Scintilla {

/** A character of UTF-8 text as the engine steps over it: a whole valid sequence, or one byte. */
struct Utf8Character {
    int bytes;      // 1 for a byte that starts no valid sequence
    int units;      // of UTF-16, as Qt holds the character: 2 beyond U+FFFF
    char32_t value; // the byte itself when it is not valid
    bool valid;
};

// The character at s, of the `available` bytes there (at least one): a valid sequence has no
// overlong form, no surrogate and no value past U+10FFFF; anything else is one invalid byte.
inline Utf8Character DecodeUtf8(const unsigned char *s, int available) noexcept
{
    const unsigned char lead = s[0];
    const Utf8Character invalid{1, 1, lead, false};
    if (lead < 0x80)
        return Utf8Character{1, 1, lead, true};
    const int bytes = (lead >= 0xf0) ? 4 : (lead >= 0xe0) ? 3 : 2;
    if ((lead < 0xc2) || (lead > 0xf4) || (bytes > available))
        return invalid;
    char32_t value = lead & (0x3f >> (bytes - 1));
    for (int b = 1; b < bytes; b++) {
        if ((s[b] & 0xc0) != 0x80)
            return invalid;
        value = (value << 6) | (s[b] & 0x3f);
    }
    if (((bytes == 3) && (value < 0x800)) || ((bytes == 4) && (value < 0x10000)) ||
        ((value >= 0xd800) && (value < 0xe000)) || (value > 0x10ffff))
        return invalid;
    return Utf8Character{bytes, (bytes == 4) ? 2 : 1, value, true};
}

} // namespace Scintilla

#endif
