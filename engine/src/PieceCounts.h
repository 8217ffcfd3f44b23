/** @file PieceCounts.h Characters and columns counted from copied pieces, ASCII eight at a time. */

#ifndef PIECECOUNTS_H
#define PIECECOUNTS_H

#include <cstdint>
#include <cstring>

#include "Position.h"

namespace Scintilla {

class Document;

// Whether eight bytes are all printable ASCII: none from 0x80 and none below a space.
inline bool PrintableAscii(const unsigned char *bytes) noexcept
{
    std::uint64_t eight;
    std::memcpy(&eight, bytes, sizeof(eight));
    const std::uint64_t high = 0x8080808080808080ULL;
    return ((eight | (eight - 0x2020202020202020ULL)) & high) == 0;
}

/**
 * Document::GetColumn's count of the characters of one column each, from a copy of the line a
 * piece at a time: printable ASCII, tabs (to the next stop) and, in UTF-8 and 8-bit text, any
 * other character whose bytes are all in the piece, short of the text's last few bytes. With tab
 * stops a power of two apart, eight bytes at a time. Anything else (a line end, a control
 * character, another encoding's character) is left to GetColumn.
 */
class PlainColumns {
public:
    PlainColumns(const Document &doc_, Sci::Position end_) noexcept
        : doc(doc_)
        , end(end_)
    {
    }
    // Counts from i, moving i and column on; true when it stopped at the end of a piece, false
    // at a character that GetColumn counts itself.
    bool Count(Sci::Position &i, Sci::Position &column);

private:
    const Document &doc;
    Sci::Position end; // of the count
    char piece[4096];
    Sci::Position pieceStart = 0;
    Sci::Position pieceEnd = 0;
};

// Document::CountCharacters' count of UTF-8 characters from i towards end, from copied pieces,
// leaving the last few bytes of the range or of the text to it: adds to count and returns where
// it stopped.
Sci::Position CountUtf8Characters(const Document &doc, Sci::Position i, Sci::Position end,
                                  Sci::Position &count);

} // namespace Scintilla

#endif
