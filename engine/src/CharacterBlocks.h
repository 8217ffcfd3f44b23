/** @file CharacterBlocks.h Characters and columns of a document, counted a block at a time. */

#ifndef CHARACTERBLOCKS_H
#define CHARACTERBLOCKS_H

#include <vector>

#include "BlockSums.h"

namespace Scintilla {

class Document;

// What a block of text holds: its characters, and how it moves a column.
struct CharacterCounts {
    unsigned int characters = 0;
    TabSpan<int> columns;
};

/**
 * The number of characters before any position of a document, the position of any character,
 * and the column of a position within its line, found without counting from the start of the
 * text or of the line: a screen reader asks for character offsets at every change, and the
 * caret's column is asked for at every move, in a line that may be hundreds of megabytes long.
 * The text is kept in blocks of a few kilobytes (BlockSums), each with its characters and how
 * it moves a column; a change counts the blocks it touched again. Characters are what the
 * caret steps over: a valid UTF-8 sequence, or a byte that is not part of one.
 */
class CharacterBlocks {
public:
    // Counts spanning more than this many bytes are asked of the blocks, made the first time one
    // is; shorter ones are counted as they go.
    static constexpr Sci::Position longCount = 65536;

    explicit CharacterBlocks(const Document &doc);

    void Inserted(const Document &doc, Sci::Position position, Sci::Position length);
    void Deleted(const Document &doc, Sci::Position position, Sci::Position length);

    // The characters that start before position.
    Sci::Position CharactersBefore(const Document &doc, Sci::Position position);
    // Where the character numbered `characters` starts (the end for as many as there are).
    Sci::Position PositionOfCharacter(const Document &doc, Sci::Position characters);
    // The position `characters` characters after start, a character's start, or
    // INVALID_POSITION past the end, as Document::GetRelativePosition.
    Sci::Position RelativePosition(const Document &doc, Sci::Position start,
                                   Sci::Position characters);
    // The column of position in its line, tabs taken to their stops, as Document::GetColumn.
    Sci::Position Column(const Document &doc, Sci::Position position);

private:
    struct Counts {
        using Compact = CharacterCounts;
        struct Summary {
            Sci::Position characters = 0;
            TabSpan<Sci::Position> columns;
        };
        int tabInChars = 8;
        Sci::Position NextTab(Sci::Position column) const noexcept
        {
            return ((column / tabInChars) + 1) * tabInChars;
        }
        Summary Expand(const Compact &c) const noexcept;
        Summary Then(const Summary &earlier, const Summary &later) const noexcept;
    };
    using Blocks = BlockSums<Counts>;
    Blocks blocks;

    void Build(const Document &doc);
    void Refresh(const Document &doc);
    void Measure(const Document &doc, Sci::Position start, Sci::Position length,
                 std::vector<Blocks::Block> &out) const;
    Sci::Position FirstCharacterAt(const Document &doc, Sci::Position position) const;
};

} // namespace Scintilla

#endif
