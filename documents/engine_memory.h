#pragma once

#include <QtGlobal>

// What the engine's document takes in memory, in one place for the open's check and an edit's.

// Room left in a loaded document's buffer past its text: the engine keeps its text in blocks of
// 64 KB, and the first keystrokes past a full one take a block of their own.
inline constexpr qint64 EditingRoom = 64 << 10;
// The same for the index of its lines, whose blocks of lines take the lines typed.
inline constexpr qint64 EditingLines = 16 << 10;

// A text larger than this opens as a large document, whose positions pass 2 GiB and which may
// grow as far as memory allows. A smaller one keeps the engine's ordinary kind, whose index of
// lines takes half the memory (a line start of 4 bytes, not 8), and may grow to 2 GiB.
inline constexpr qint64 LargeDocumentText = qint64(1) << 30;

// What a line start in the engine's index of lines takes: an int, or in a large document a
// 64-bit position.
inline constexpr qint64 LineStartBytes(bool largeDocument)
{
    return largeDocument ? 8 : 4;
}

// What the engine's layout of the longest line takes.
qint64 LayoutMemory(qint64 longestLine);

// What a document opened with a buffer of `room` bytes for its text and `lineBreaks` line breaks
// takes, with the layout of its longest line once it shows.
qint64 OpenedDocumentMemory(qint64 room, qint64 lineBreaks, qint64 longestLine, bool largeDocument);

// The most that inserting `length` bytes into a document of `textLength` bytes and `lines` lines
// may take, its styles counted where it keeps them.
qint64 InsertionMemory(qint64 textLength, qint64 lines, qint64 length, bool styles,
                       bool largeDocument);
