/** @file PieceCounts.cpp Characters and columns counted from copied pieces, ASCII eight at a time.
 */

#include "ScintillaInternals.h"

#include "PieceCounts.h"
#include "PlainText.h"

namespace Scintilla {

#if defined(__BYTE_ORDER__) && (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
namespace {

// With tab stops a power of two apart, eight bytes at a time: printable ASCII adds a column a
// byte and a tab goes to the next stop by a mask, so tab-separated text costs no branch a
// character. Passes over the eight bytes when they are all printable ASCII and tabs, else over
// the printable ASCII before the first other byte and a tab there; false when it passed over
// nothing, leaving the byte at i to be counted alone.
inline bool CountEightBytes(const unsigned char *bytes, int tabInChars, Sci::Position &i,
                            Sci::Position &column, Sci::Position &inTab) noexcept
{
    std::uint64_t eight;
    memcpy(&eight, bytes, sizeof(eight));
    const std::uint64_t highBits = 0x8080808080808080ULL;
    const std::uint64_t lowBits = 0x7f7f7f7f7f7f7f7fULL;
    // Each byte below a space or from 0x80 marked, and each tab (no carry crosses a byte: only
    // the low seven bits are added to).
    const std::uint64_t stop = (~((eight & lowBits) + 0x6060606060606060ULL) | eight) & highBits;
    const std::uint64_t notTab = eight ^ 0x0909090909090909ULL;
    const std::uint64_t tabs = ~(((notTab & lowBits) + lowBits) | notTab) & highBits;
    // Only printable ASCII and tabs: with stops eight or more apart, two tabs in eight bytes are
    // less than a stop apart, so each tab after the first adds a whole stop, and the eight bytes
    // take no branch a tab.
    if (((stop & ~tabs) == 0) && ((tabs == 0) || (tabInChars >= 8))) {
        if (tabs == 0) {
            column += 8;
        } else {
            const int first = __builtin_ctzll(tabs) / 8;
            const int last = (63 - __builtin_clzll(tabs)) / 8;
            column = ((column + first) | (tabInChars - 1)) + 1 +
                     tabInChars * (__builtin_popcountll(tabs) - 1) + (7 - last);
        }
        i += 8;
        inTab = column & (tabInChars - 1);
        return true;
    }
    const int plain = __builtin_ctzll(stop) / 8;
    i += plain;
    column += plain;
    const bool tab = bytes[plain] == '\t';
    if (tab) {
        column = (column | (tabInChars - 1)) + 1;
        i++;
    }
    inTab = column & (tabInChars - 1);
    return tab || (plain > 0);
}

} // namespace
#endif

bool PlainColumns::Count(Sci::Position &i, Sci::Position &column)
{
    const int tabInChars = doc.tabInChars;
    const bool tabsByMask = (tabInChars > 0) && ((tabInChars & (tabInChars - 1)) == 0);
    if (i >= pieceEnd) {
        pieceStart = i;
        pieceEnd = std::min<Sci::Position>(end, i + sizeof(piece));
        doc.GetCharRange(piece, pieceStart, pieceEnd - pieceStart);
    }
    // Past this, a character may reach beyond the piece, or be among the text's last bytes.
    const Sci::Position wholeBefore =
        std::min<Sci::Position>(pieceEnd - UTF8MaxBytes, doc.Length() - UTF8MaxBytes - 1);
    // The column within its tab stop, kept as the loop goes.
    Sci::Position inTab = (tabInChars > 0) ? (column % tabInChars) : 0;
    while (i < pieceEnd) {
        const unsigned char *bytes =
            reinterpret_cast<const unsigned char *>(&piece[i - pieceStart]);
#if defined(__BYTE_ORDER__) && (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
        if (tabsByMask && (bytes[0] < 0x80) && (i + 8 <= pieceEnd) &&
            CountEightBytes(bytes, tabInChars, i, column, inTab))
            continue;
#endif
        if ((bytes[0] >= ' ') && (bytes[0] < 0x80)) {
            i++;
        } else if ((bytes[0] == '\t') && (tabInChars > 0)) {
            // Tab-separated text has one every few characters: to the next stop, without a
            // division (the loop adds the last column).
            column += tabInChars - inTab - 1;
            inTab = tabInChars - 1;
            i++;
        } else if ((bytes[0] < 0x80) || (i > wholeBefore)) {
            break;
        } else if (doc.dbcsCodePage == SC_CP_UTF8) {
            i += DrawBytes(bytes, UTF8MaxBytes);
        } else if (doc.dbcsCodePage == 0) {
            i++;
        } else {
            break;
        }
        column++;
        if (++inTab == tabInChars)
            inTab = 0;
    }
    return i >= pieceEnd;
}

Sci::Position CountUtf8Characters(const Document &doc, Sci::Position i, Sci::Position end,
                                  Sci::Position &count)
{
    unsigned char piece[4096];
    while ((end - i > UTF8MaxBytes) && (doc.Length() - i > UTF8MaxBytes)) {
        const Sci::Position length = std::min<Sci::Position>(sizeof(piece), end - i);
        doc.GetCharRange(reinterpret_cast<char *>(piece), i, length);
        Sci::Position j = 0;
        while (j + UTF8MaxBytes <= length) {
            count++;
            j += DrawBytes(&piece[j], UTF8MaxBytes);
        }
        i += j;
    }
    return i;
}

} // namespace Scintilla
