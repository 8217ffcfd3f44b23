/** @file LineStarts.h Where each line starts, kept in blocks of lines. */

#ifndef LINESTARTS_H
#define LINESTARTS_H

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Scintilla {

/**
 * The start of every line and the end of the last, as the engine's Partitioning keeps them, but
 * in blocks of at most `blockLines` lines, each holding its starts relative to a base of its own.
 * Text inserted in a line moves the starts after it in that block, and the bases of the blocks
 * after it: a keystroke far from the last costs what one beside it does, where the engine's
 * Partitioning caught up, start by start, with every line between the two.
 *
 * The blocks after one of them may owe a shift of their first line and base, as Partitioning's
 * starts do: lines pasted one after another into a block then pay for the blocks after it once.
 *
 * POS is the engine's position: int in an ordinary document, a 64-bit one in a large one.
 */
template <typename POS> class LineStarts {
public:
    static constexpr ptrdiff_t defaultBlockLines = 4096;

    explicit LineStarts(ptrdiff_t blockLines_ = defaultBlockLines)
        : blockLines(std::max<ptrdiff_t>(blockLines_, 2))
    {
        DeleteAll();
    }
    LineStarts(const LineStarts &) = delete;
    LineStarts &operator=(const LineStarts &) = delete;

    // One line, empty.
    void DeleteAll()
    {
        blocks.assign(1, Block{});
        blocks[0].starts.reserve(blockLines);
        blocks[0].starts = {0, 0};
        count = 2;
        seen = 0;
        owing = {};
    }

    void ReAllocate(ptrdiff_t partitions) { blocks.reserve(partitions / blockLines + 2); }

    POS Partitions() const noexcept { return static_cast<POS>(count - 1); }

    POS PositionFromPartition(POS partition) const noexcept
    {
        if (partition < 0 || partition >= count)
            return 0;
        const size_t b = BlockOf(partition);
        return BaseOf(b) + blocks[b].starts[partition - FirstOf(b)];
    }

    // The line that holds pos, in [0, Partitions() - 1] whatever pos is.
    POS PartitionFromPosition(POS pos) const noexcept
    {
        if (count <= 2)
            return 0;
        if (pos >= PositionFromPartition(Partitions()))
            return Partitions() - 1;
        const size_t low = LastBlockAtOrBefore(
            pos, [this](size_t b) { return BaseOf(b) + blocks[b].starts.front(); });
        const std::vector<POS> &starts = blocks[low].starts;
        const auto within = std::upper_bound(starts.begin(), starts.end(), pos - BaseOf(low));
        if (within == starts.begin())
            return 0;
        return static_cast<POS>(FirstOf(low) + (within - starts.begin()) - 1);
    }

    void InsertPartition(POS partition, POS pos)
    {
        if (partition < 0 || partition > count)
            return;
        if (partition == count - 1 && ptrdiff_t(blocks.back().starts.size()) < blockLines) {
            // A file loading, a line at a time before the end of the text: no block after the
            // last to shift, and no start to move but the end's.
            std::vector<POS> &starts = blocks.back().starts;
            const POS end = starts.back();
            starts.back() = pos - BaseOf(blocks.size() - 1);
            starts.push_back(end);
            ++count;
            return;
        }
        size_t b = BlockOf(std::min<ptrdiff_t>(partition, count - 1));
        // A line added before a block's first goes at the end of the block before, with room.
        if (partition == FirstOf(b) && b > 0 && ptrdiff_t(blocks[b - 1].starts.size()) < blockLines)
            --b;
        if (ptrdiff_t(blocks[b].starts.size()) >= blockLines)
            b = Split(b, partition);
        Block &block = blocks[b];
        block.starts.insert(block.starts.begin() + (partition - FirstOf(b)), pos - BaseOf(b));
        ShiftBlocksAfter(b, 1, 0);
        ++count;
    }

    void SetPartitionStartPosition(POS partition, POS pos) noexcept
    {
        if (partition < 0 || partition >= count)
            return;
        const size_t b = BlockOf(partition);
        blocks[b].starts[partition - FirstOf(b)] = pos - BaseOf(b);
    }

    // Every start after partition's moves by delta.
    void InsertText(POS partition, POS delta) noexcept
    {
        if (partition < 0 || partition >= count)
            return;
        const size_t b = BlockOf(partition);
        std::vector<POS> &starts = blocks[b].starts;
        for (auto s = starts.begin() + (partition - FirstOf(b)) + 1; s < starts.end(); ++s)
            *s += delta;
        ShiftBlocksAfter(b, 0, delta);
    }

    void RemovePartition(POS partition)
    {
        if (partition < 0 || partition >= count || count <= 1)
            return;
        const size_t b = BlockOf(partition);
        std::vector<POS> &starts = blocks[b].starts;
        starts.erase(starts.begin() + (partition - FirstOf(b)));
        ShiftBlocksAfter(b, -1, 0);
        --count;
        if (starts.empty()) {
            Settle();
            blocks.erase(blocks.begin() + b);
        } else if (b + 1 < blocks.size() &&
                   ptrdiff_t(starts.size() + blocks[b + 1].starts.size()) <= blockLines / 2) {
            Merge(b);
        }
    }

    size_t Blocks() const noexcept { return blocks.size(); }

private:
    struct Block {
        ptrdiff_t first = 0;     // the partition of starts[0], less what it is owed
        POS base = 0;            // likewise
        std::vector<POS> starts; // relative to base
    };
    // What the blocks after `after` are owed and not yet given.
    struct Owing {
        size_t after = 0;
        ptrdiff_t first = 0;
        POS base = 0;
    };

    ptrdiff_t blockLines;
    std::vector<Block> blocks;
    ptrdiff_t count = 0; // starts in all, the end of the last line included
    Owing owing;
    // The block last asked for: lines are mostly asked for near the last one.
    mutable size_t seen = 0;

    ptrdiff_t FirstOf(size_t b) const noexcept
    {
        return blocks[b].first + (b > owing.after ? owing.first : 0);
    }

    POS BaseOf(size_t b) const noexcept
    {
        return blocks[b].base + (b > owing.after ? owing.base : 0);
    }

    size_t BlockOf(ptrdiff_t partition) const noexcept
    {
        if (seen < blocks.size() && partition >= FirstOf(seen) &&
            partition < FirstOf(seen) + ptrdiff_t(blocks[seen].starts.size()))
            return seen;
        seen = LastBlockAtOrBefore(partition, [this](size_t b) { return FirstOf(b); });
        return seen;
    }

    // The last block whose key (its first line, or its first start) is at or before value; the
    // first block when none is.
    template <typename Value, typename Key>
    size_t LastBlockAtOrBefore(Value value, Key keyOf) const noexcept
    {
        size_t low = 0;
        size_t high = blocks.size();
        while (high - low > 1) {
            const size_t middle = (low + high) / 2;
            if (value < keyOf(middle))
                high = middle;
            else
                low = middle;
        }
        return low;
    }

    // The blocks after b gain `lines` lines before them and move by `delta`. What they are owed
    // is given to the blocks between b and where it was owed from, one way or the other.
    void ShiftBlocksAfter(size_t b, ptrdiff_t lines, POS delta) noexcept
    {
        if (owing.first != 0 || owing.base != 0) {
            for (size_t given = owing.after + 1; given <= b && given < blocks.size(); ++given) {
                blocks[given].first += owing.first;
                blocks[given].base += owing.base;
            }
            for (size_t taken = b + 1; taken <= owing.after; ++taken) {
                blocks[taken].first -= owing.first;
                blocks[taken].base -= owing.base;
            }
        }
        owing.after = b;
        owing.first += lines;
        owing.base += delta;
    }

    // Every block given what it is owed, before blocks are added or removed.
    void Settle() noexcept
    {
        ShiftBlocksAfter(blocks.size() - 1, 0, 0);
        owing = {};
    }

    // Makes room in a full block for partition. Lines added at the block's end (before the end
    // of the text, as a file loads) start a new block with what follows them, so that blocks
    // fill; one added inside splits the block in halves. Returns the block to insert into.
    size_t Split(size_t b, ptrdiff_t partition)
    {
        Settle();
        const ptrdiff_t held = ptrdiff_t(blocks[b].starts.size());
        const ptrdiff_t at = partition - blocks[b].first;
        const ptrdiff_t keep = at >= held - 1 ? at : held / 2;
        Block upper;
        upper.first = blocks[b].first + keep;
        upper.base = blocks[b].base;
        upper.starts.reserve(blockLines);
        upper.starts.assign(blocks[b].starts.begin() + keep, blocks[b].starts.end());
        blocks[b].starts.resize(keep);
        blocks.insert(blocks.begin() + b + 1, std::move(upper));
        seen = 0;
        return partition >= blocks[b + 1].first ? b + 1 : b;
    }

    void Merge(size_t b)
    {
        Settle();
        Block &into = blocks[b];
        const Block &next = blocks[b + 1];
        for (const POS start : next.starts)
            into.starts.push_back(start + next.base - into.base);
        blocks.erase(blocks.begin() + b + 1);
        seen = 0;
    }
};

} // namespace Scintilla

#endif
