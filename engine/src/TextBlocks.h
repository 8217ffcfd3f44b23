/** @file TextBlocks.h A document's text in blocks, so that no edit moves more than one. */

#ifndef TEXTBLOCKS_H
#define TEXTBLOCKS_H

#include <cstddef>
#include <memory>
#include <vector>

namespace Scintilla {

/**
 * The bytes of a document, kept in blocks of at most `blockSize` bytes, each its own allocation,
 * with the position where each starts. An edit moves the bytes of the one or two blocks it
 * touches and shifts the starts of the blocks after it: in a text of gigabytes, a keystroke far
 * from the last one costs what a keystroke beside it does, where a single gap would first move
 * across everything in between.
 *
 * It keeps the part of a SplitVector<char>'s interface that the cell buffer uses. Positions
 * outside the text read as 0. The text is contiguous only where it is asked to be: a range in
 * one block is read where it lies, a range across blocks, or the whole text, is copied on demand
 * into a buffer kept until the next change.
 */
class TextBlocks {
public:
    static constexpr ptrdiff_t defaultBlockSize = 64 * 1024;

    explicit TextBlocks(ptrdiff_t blockSize = defaultBlockSize);
    TextBlocks(const TextBlocks &) = delete;
    TextBlocks &operator=(const TextBlocks &) = delete;

    ptrdiff_t Length() const noexcept { return length; }

    char ValueAt(ptrdiff_t position) const noexcept
    {
        const ptrdiff_t offset = position - seen.start;
        if (static_cast<size_t>(offset) < static_cast<size_t>(seen.length))
            return seen.bytes[offset];
        return ValueAtFar(position);
    }

    void GetRange(char *buffer, ptrdiff_t position, ptrdiff_t rangeLength) const noexcept;
    void InsertFromArray(ptrdiff_t position, const char *s, ptrdiff_t positionFrom,
                         ptrdiff_t insertLength);
    void DeleteRange(ptrdiff_t position, ptrdiff_t deleteLength);
    void DeleteAll() noexcept;

    // Makes room in the table of blocks for a text of newSize bytes, as a loader's document is
    // given its size at once.
    void ReAllocate(ptrdiff_t newSize);

    // The whole text followed by a 0, joined into one buffer when it spans blocks: an extra copy
    // of the text, made only when asked for and freed at the next change.
    const char *BufferPointer();
    // The bytes from position on, where they lie if one block holds them, or else a copy as
    // BufferPointer's. Valid until the next change or the next call.
    const char *RangePointer(ptrdiff_t position, ptrdiff_t rangeLength);
    // How many bytes from position on lie together, so that RangePointer gives them uncopied.
    ptrdiff_t ContiguousLength(ptrdiff_t position) const noexcept;
    // Where the last edit ended: the engine's gap was there.
    ptrdiff_t GapPosition() const noexcept { return lastEdit; }

    size_t Blocks() const noexcept { return blocks.size(); }
    ptrdiff_t BlockSize() const noexcept { return blockSize; }

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        ptrdiff_t length = 0;
    };
    // The block last read, so that reads walking the text find it without a search.
    struct Seen {
        ptrdiff_t start = 0;
        ptrdiff_t length = 0;
        const char *bytes = nullptr;
    };

    ptrdiff_t blockSize;
    std::vector<Block> blocks;
    std::vector<ptrdiff_t> starts; // where each block starts in the text
    ptrdiff_t length = 0;
    ptrdiff_t lastEdit = 0;
    // BufferPointer's whole text, or RangePointer's range across blocks.
    std::unique_ptr<char[]> copy;
    bool copyIsWhole = false;
    mutable Seen seen;

    char ValueAtFar(ptrdiff_t position) const noexcept;
    size_t BlockHolding(ptrdiff_t position) const noexcept;
    size_t BlockEndingAtOrAfter(ptrdiff_t position) const noexcept;
    Block NewBlock() const;
    std::vector<Block> BlocksOf(const char *s, ptrdiff_t sLength, size_t spare) const;
    void Changed() noexcept;
    void ShiftAfter(size_t block, ptrdiff_t delta) noexcept;
    void RestartFrom(size_t block) noexcept;
    void InsertInText(ptrdiff_t position, const char *s, ptrdiff_t insertLength);
    void InsertBlocksBefore(size_t block, const char *s, ptrdiff_t insertLength);
    void RoomForBlocks(size_t more);
    void SplitInHalf(size_t block);
    void InsertInBlocks(size_t block, ptrdiff_t offset, const char *s, ptrdiff_t insertLength);
    void DeleteAcross(size_t first, ptrdiff_t offset, ptrdiff_t deleteLength);
    void MergeWithNext(size_t block) noexcept;
};

} // namespace Scintilla

#endif
