#include "documents/engine_memory.h"

#include <EngineExtensions.h>

#include <algorithm>

namespace {

// What the engine's layout of a line takes a byte of it, when it lays the line out whole: the
// bytes, their styles (which a text without styles leaves untouched, but counted all the same)
// and their positions as 4-byte offsets, with an eighth more to grow into. A longer line it lays
// out in part, keeping its widths (12 bytes a block of 256) and its characters' counts a block
// at a time: under a sixteenth of a byte a byte.
constexpr qint64 LayoutBytesPerByte = 7;

} // namespace

qint64 LayoutMemory(qint64 longestLine)
{
    return std::min<qint64>(longestLine, Corvane::PartLayoutLength) * LayoutBytesPerByte +
           longestLine / 16;
}

qint64 OpenedDocumentMemory(qint64 room, qint64 lineBreaks, qint64 longestLine, bool largeDocument)
{
    const qint64 index = (lineBreaks + 1 + EditingLines) * LineStartBytes(largeDocument);
    return room + index + LayoutMemory(longestLine);
}

qint64 InsertionMemory(qint64 textLength, qint64 lines, qint64 length, bool styles,
                       bool largeDocument)
{
    // A text that fills its buffer is copied into one up to a third larger, its styles too where
    // the document keeps them, the old one held until the copy is done; the index of lines grows
    // likewise, by a line start a line break (CR LF in a document's text); and the undo history
    // keeps the inserted bytes once more.
    const qint64 text = (textLength + length) * 4 / 3;
    const qint64 index = (lines + length / 2) * LineStartBytes(largeDocument) * 4 / 3;
    return text * (styles ? 2 : 1) + index + length;
}
