/** @file TextBlocks.cpp A document's text in blocks, so that no edit moves more than one. */

#include "TextBlocks.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace Scintilla {

namespace {

const char noText[1] = {0};

} // namespace

TextBlocks::TextBlocks(ptrdiff_t blockSize_)
    : blockSize(blockSize_)
{
    if (blockSize < 2)
        throw std::invalid_argument("TextBlocks: a block holds at least two bytes.");
}

char TextBlocks::ValueAtFar(ptrdiff_t position) const noexcept
{
    if (position < 0 || position >= length)
        return 0;
    const size_t b = BlockHolding(position);
    seen = {starts[b], blocks[b].length, blocks[b].bytes.get()};
    return seen.bytes[position - seen.start];
}

size_t TextBlocks::BlockHolding(ptrdiff_t position) const noexcept
{
    return std::upper_bound(starts.begin(), starts.end(), position) - starts.begin() - 1;
}

// An insertion at a block's end goes into that block rather than the start of the next: typing
// appends, and a loader appends piece after piece.
size_t TextBlocks::BlockEndingAtOrAfter(ptrdiff_t position) const noexcept
{
    return position == 0 ? 0 : BlockHolding(position - 1);
}

void TextBlocks::GetRange(char *buffer, ptrdiff_t position, ptrdiff_t rangeLength) const noexcept
{
    if (rangeLength <= 0 || position < 0 || position + rangeLength > length)
        return;
    size_t b = BlockHolding(position);
    ptrdiff_t offset = position - starts[b];
    while (rangeLength > 0) {
        const ptrdiff_t part = std::min(rangeLength, blocks[b].length - offset);
        std::memcpy(buffer, blocks[b].bytes.get() + offset, part);
        buffer += part;
        rangeLength -= part;
        offset = 0;
        ++b;
    }
}

TextBlocks::Block TextBlocks::NewBlock() const
{
    Block block;
    // Not zeroed: only what is written is read.
    block.bytes.reset(new char[blockSize]);
    return block;
}

void TextBlocks::Changed() noexcept
{
    seen = {};
    copy.reset();
    copyIsWhole = false;
}

void TextBlocks::ShiftAfter(size_t block, ptrdiff_t delta) noexcept
{
    for (size_t b = block + 1; b < starts.size(); ++b)
        starts[b] += delta;
}

void TextBlocks::RestartFrom(size_t block) noexcept
{
    if (block == 0 && !starts.empty()) {
        starts[0] = 0;
        block = 1;
    }
    for (size_t b = block; b < starts.size(); ++b)
        starts[b] = starts[b - 1] + blocks[b - 1].length;
}

void TextBlocks::InsertFromArray(ptrdiff_t position, const char *s, ptrdiff_t positionFrom,
                                 ptrdiff_t insertLength)
{
    if (insertLength <= 0 || position < 0 || position > length)
        return;
    s += positionFrom;
    Changed();
    if (blocks.empty())
        InsertBlocksBefore(0, s, insertLength);
    else
        InsertInText(position, s, insertLength);
    length += insertLength;
    lastEdit = position + insertLength;
}

void TextBlocks::InsertInText(ptrdiff_t position, const char *s, ptrdiff_t insertLength)
{
    size_t b = BlockEndingAtOrAfter(position);
    ptrdiff_t offset = position - starts[b];
    const ptrdiff_t held = blocks[b].length;
    const bool inside = offset > 0 && offset < held;
    if (held + insertLength > blockSize && inside && insertLength <= blockSize / 2) {
        // Either half then has room: the block is not cut at every keystroke that follows.
        SplitInHalf(b);
        if (offset > blocks[b].length) {
            offset -= blocks[b].length;
            ++b;
        }
    }
    Block &block = blocks[b];
    if (block.length + insertLength <= blockSize) {
        char *at = block.bytes.get() + offset;
        std::memmove(at + insertLength, at, block.length - offset);
        std::memcpy(at, s, insertLength);
        block.length += insertLength;
        ShiftAfter(b, insertLength);
    } else {
        InsertInBlocks(b, offset, s, insertLength);
    }
}

// The table's room for `more` blocks, made before anything changes: inserting then moves the
// blocks without allocating, and cannot fail halfway.
void TextBlocks::RoomForBlocks(size_t more)
{
    if (blocks.size() + more <= blocks.capacity() && starts.size() + more <= starts.capacity())
        return;
    // Growing by half at least, so that a text that keeps growing copies its table rarely.
    const size_t wanted = std::max(blocks.size() + more, blocks.size() + blocks.size() / 2);
    blocks.reserve(wanted);
    starts.reserve(wanted);
}

void TextBlocks::SplitInHalf(size_t block)
{
    Block upper = NewBlock();
    RoomForBlocks(1);
    const ptrdiff_t half = blocks[block].length / 2;
    upper.length = blocks[block].length - half;
    std::memcpy(upper.bytes.get(), blocks[block].bytes.get() + half, upper.length);
    blocks[block].length = half;
    const ptrdiff_t upperStart = starts[block] + half;
    blocks.insert(blocks.begin() + block + 1, std::move(upper));
    starts.insert(starts.begin() + block + 1, upperStart);
}

// Full blocks of s, the last holding what is left; `spare` more places kept in the vector.
std::vector<TextBlocks::Block> TextBlocks::BlocksOf(const char *s, ptrdiff_t sLength,
                                                    size_t spare) const
{
    std::vector<Block> made;
    made.reserve(static_cast<size_t>((sLength + blockSize - 1) / blockSize) + spare);
    for (ptrdiff_t done = 0; done < sLength; done += made.back().length) {
        made.push_back(NewBlock());
        made.back().length = std::min(blockSize, sLength - done);
        std::memcpy(made.back().bytes.get(), s + done, made.back().length);
    }
    return made;
}

void TextBlocks::InsertBlocksBefore(size_t block, const char *s, ptrdiff_t insertLength)
{
    std::vector<Block> made = BlocksOf(s, insertLength, 0);
    RoomForBlocks(made.size());
    blocks.insert(blocks.begin() + block, std::make_move_iterator(made.begin()),
                  std::make_move_iterator(made.end()));
    starts.insert(starts.begin() + block, made.size(), 0);
    RestartFrom(block);
}

// What does not fit in one block: the block keeps what is before offset and fills its room from
// s, the rest of s goes into full blocks after it, and the block's old tail after them.
void TextBlocks::InsertInBlocks(size_t block, ptrdiff_t offset, const char *s,
                                ptrdiff_t insertLength)
{
    if (offset == 0) {
        // Before a full block (only the text's start: elsewhere the block before takes it),
        // blocks of its own, rather than moving the full one's bytes.
        InsertBlocksBefore(block, s, insertLength);
        return;
    }
    // Every block it needs is made first: a failed allocation leaves the text as it was.
    const ptrdiff_t intoFirst = std::min(blockSize - offset, insertLength);
    std::vector<Block> made = BlocksOf(s + intoFirst, insertLength - intoFirst, 1);
    Block tail;
    if (offset < blocks[block].length)
        tail = NewBlock();
    RoomForBlocks(made.size() + 1);

    Block &first = blocks[block];
    if (tail.bytes) {
        tail.length = first.length - offset;
        std::memcpy(tail.bytes.get(), first.bytes.get() + offset, tail.length);
        first.length = offset;
    }
    std::memcpy(first.bytes.get() + first.length, s, intoFirst);
    first.length += intoFirst;
    if (tail.length > 0) {
        Block &last = made.empty() ? first : made.back();
        if (last.length + tail.length <= blockSize) {
            std::memcpy(last.bytes.get() + last.length, tail.bytes.get(), tail.length);
            last.length += tail.length;
        } else {
            made.push_back(std::move(tail));
        }
    }
    blocks.insert(blocks.begin() + block + 1, std::make_move_iterator(made.begin()),
                  std::make_move_iterator(made.end()));
    starts.insert(starts.begin() + block + 1, made.size(), 0);
    RestartFrom(block + 1);
}

void TextBlocks::DeleteRange(ptrdiff_t position, ptrdiff_t deleteLength)
{
    if (deleteLength <= 0 || position < 0 || position + deleteLength > length)
        return;
    if (deleteLength == length) {
        // The whole text: its memory goes back at once.
        DeleteAll();
        return;
    }
    Changed();
    const size_t b = BlockHolding(position);
    const ptrdiff_t offset = position - starts[b];
    Block &block = blocks[b];
    if (offset + deleteLength <= block.length) {
        char *at = block.bytes.get() + offset;
        std::memmove(at, at + deleteLength, block.length - offset - deleteLength);
        block.length -= deleteLength;
        ShiftAfter(b, -deleteLength);
        if (block.length == 0) {
            blocks.erase(blocks.begin() + b);
            starts.erase(starts.begin() + b);
        } else {
            MergeWithNext(b);
        }
        if (b > 0)
            MergeWithNext(b - 1);
    } else {
        DeleteAcross(b, offset, deleteLength);
    }
    length -= deleteLength;
    lastEdit = position;
}

void TextBlocks::DeleteAcross(size_t first, ptrdiff_t offset, ptrdiff_t deleteLength)
{
    const ptrdiff_t end = starts[first] + offset + deleteLength;
    const size_t last = BlockHolding(end - 1);
    const ptrdiff_t cut = end - starts[last];
    Block &lastBlock = blocks[last];
    std::memmove(lastBlock.bytes.get(), lastBlock.bytes.get() + cut, lastBlock.length - cut);
    lastBlock.length -= cut;
    blocks[first].length = offset;
    const size_t eraseFrom = blocks[first].length == 0 ? first : first + 1;
    const size_t eraseTo = lastBlock.length == 0 ? last + 1 : last;
    blocks.erase(blocks.begin() + eraseFrom, blocks.begin() + eraseTo);
    starts.erase(starts.begin() + eraseFrom, starts.begin() + eraseTo);
    RestartFrom(eraseFrom);
    if (eraseFrom > 0)
        MergeWithNext(eraseFrom - 1);
}

// Neighbours that together fill at most half a block become one, so that deletions do not
// leave the text in ever more, ever smaller blocks.
void TextBlocks::MergeWithNext(size_t block) noexcept
{
    if (block + 1 >= blocks.size())
        return;
    Block &into = blocks[block];
    const Block &next = blocks[block + 1];
    if (into.length + next.length > blockSize / 2)
        return;
    std::memcpy(into.bytes.get() + into.length, next.bytes.get(), next.length);
    into.length += next.length;
    blocks.erase(blocks.begin() + block + 1);
    starts.erase(starts.begin() + block + 1);
}

void TextBlocks::DeleteAll() noexcept
{
    Changed();
    blocks.clear();
    blocks.shrink_to_fit();
    starts.clear();
    starts.shrink_to_fit();
    length = 0;
    lastEdit = 0;
}

void TextBlocks::ReAllocate(ptrdiff_t newSize)
{
    if (newSize < 0)
        throw std::runtime_error("TextBlocks::ReAllocate: negative size.");
    // With room for the blocks that edits split off: growing the table later copies it into
    // memory touched for the first time, which costs more than the copy.
    const size_t full = static_cast<size_t>(newSize / blockSize) + 1;
    const size_t wanted = full + full / 4 + 16;
    blocks.reserve(wanted);
    starts.reserve(wanted);
}

const char *TextBlocks::BufferPointer()
{
    if (blocks.empty())
        return noText;
    if (blocks.size() == 1 && blocks[0].length < blockSize) {
        blocks[0].bytes[blocks[0].length] = 0;
        return blocks[0].bytes.get();
    }
    if (!copyIsWhole) {
        copy.reset(new char[length + 1]);
        GetRange(copy.get(), 0, length);
        copy[length] = 0;
        copyIsWhole = true;
    }
    return copy.get();
}

const char *TextBlocks::RangePointer(ptrdiff_t position, ptrdiff_t rangeLength)
{
    if (position < 0 || rangeLength < 0 || position + rangeLength > length)
        return nullptr;
    if (copyIsWhole)
        return copy.get() + position;
    if (position == length)
        return noText;
    const size_t b = BlockHolding(position);
    const ptrdiff_t offset = position - starts[b];
    if (offset + rangeLength <= blocks[b].length)
        return blocks[b].bytes.get() + offset;
    copy.reset(new char[rangeLength]);
    GetRange(copy.get(), position, rangeLength);
    return copy.get();
}

ptrdiff_t TextBlocks::ContiguousLength(ptrdiff_t position) const noexcept
{
    if (position < 0 || position >= length)
        return 0;
    if (copyIsWhole)
        return length - position;
    const size_t b = BlockHolding(position);
    return starts[b] + blocks[b].length - position;
}

} // namespace Scintilla
