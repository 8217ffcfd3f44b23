/** @file BlockSums.h Text as a sequence of blocks with a summary of each, kept composed. */

#ifndef BLOCKSUMS_H
#define BLOCKSUMS_H

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Position.h"

namespace Scintilla {

/**
 * How a stretch of text moves a column or an x position: on by its width (shift); to the tab
 * stop after a point, then on (tab: the stretch holds a tab); or to a place of its own,
 * whatever came before (reset: it holds a line end). Stretches composed stay of these kinds,
 * since a tab stop plus whole tab widths is a tab stop: stop(k * width + y) == k * width +
 * stop(y), exactly so for the 1/64-pixel positions of the measurement and for columns.
 */
template <typename T> struct TabSpan {
    enum Kind : unsigned char { shift, tab, reset };
    T before = 0; // shift: the width; tab: the width up to the first tab
    T after = 0;  // tab: the width after the first tab's stop; reset: where it ends
    Kind kind = shift;

    template <typename Stop> T Apply(T x, Stop stop) const noexcept
    {
        switch (kind) {
        case shift:
            return x + before;
        case tab:
            return stop(x + before) + after;
        default:
            return after;
        }
    }

    template <typename Stop> TabSpan Then(const TabSpan &later, Stop stop) const noexcept
    {
        TabSpan both = *this;
        switch (later.kind) {
        case shift:
            if (kind == shift)
                both.before += later.before;
            else
                both.after += later.before;
            return both;
        case tab:
            if (kind == shift) {
                both.kind = tab;
                both.before += later.before;
                both.after = later.after;
            } else {
                both.after = stop(after + later.before) + later.after;
            }
            return both;
        default:
            return later;
        }
    }
};

/**
 * A sequence of blocks of text, each with its length and a summary of what it holds, in pages
 * whose summaries a tree keeps composed: the block that holds a position and the summary of all
 * the text before it are found in logarithmic time, and a change to a block recomputes it, its
 * page and the tree's path. Traits gives the summaries: Summary, composed, and Compact, kept for
 * each block; Expand(Compact) and Then(earlier, later), associative. A value-initialised
 * Summary{} is the identity of Then: the summary of no text (for an arithmetic type, 0).
 * A change marks the blocks it touches dirty; Refresh has the owner measure them again, and may
 * split them. Summaries are right only when nothing is dirty; lengths always are.
 */
template <typename Traits> class BlockSums {
public:
    using Summary = typename Traits::Summary;
    using Compact = typename Traits::Compact;
    // The most bytes a block holds.
    static constexpr unsigned int maxLength = 0x7fffffff;
    struct Block {
        Compact summary;
        unsigned int length : 31;
        unsigned int dirty : 1;
        Block(unsigned int length_, Compact summary_, bool dirty_ = false) noexcept
            : summary(summary_)
            , length(length_ & maxLength)
            , dirty(dirty_)
        {
        }
    };
    struct Place {
        size_t page = 0;
        size_t block = 0;
        Sci::Position start = 0; // of the block
        Summary before{};        // all the blocks before it
    };

    explicit BlockSums(Traits traits_ = Traits())
        : traits(traits_)
    {
    }

    const Traits &GetTraits() const noexcept { return traits; }
    Sci::Position Length() const noexcept { return pages.empty() ? 0 : nodeLength[1]; }
    size_t Blocks() const noexcept
    {
        size_t n = 0;
        for (const Page &page : pages)
            n += page.blocks.size();
        return n;
    }
    Summary Total() const noexcept { return pages.empty() ? Summary{} : nodeSummary[1]; }
    bool Dirty() const noexcept { return dirtyPages > 0; }
    const Block &At(const Place &place) const noexcept
    {
        return pages[place.page].blocks[place.block];
    }
    Summary Expand(const Block &block) const noexcept { return traits.Expand(block.summary); }
    Summary Then(const Summary &earlier, const Summary &later) const noexcept
    {
        return traits.Then(earlier, later);
    }

    void Assign(std::vector<Block> &&blocks)
    {
        pages.clear();
        dirtyPages = 0;
        size_t at = 0;
        while (at < blocks.size()) {
            const size_t n = std::min(pageSize, blocks.size() - at);
            pages.emplace_back();
            pages.back().blocks.assign(blocks.begin() + at, blocks.begin() + at + n);
            Recompute(pages.back());
            at += n;
        }
        RebuildTree();
    }

    // The block holding offset; at or past the end, the last block. Only for a sequence that is
    // not empty.
    Place Find(Sci::Position offset) const noexcept
    {
        Place place;
        if (offset >= Length())
            offset = Length() - 1;
        size_t node = 1;
        while (node < leaves) {
            const size_t left = node * 2;
            if (offset < nodeLength[left]) {
                node = left;
            } else {
                offset -= nodeLength[left];
                place.start += nodeLength[left];
                place.before = traits.Then(place.before, nodeSummary[left]);
                node = left + 1;
            }
        }
        place.page = node - leaves;
        const std::vector<Block> &blocks = pages[place.page].blocks;
        while ((place.block + 1 < blocks.size()) && (offset >= blocks[place.block].length)) {
            offset -= blocks[place.block].length;
            place.start += blocks[place.block].length;
            place.before = traits.Then(place.before, traits.Expand(blocks[place.block].summary));
            place.block++;
        }
        return place;
    }

    // The first block whose end is beyond, for a test that, once true of what goes before a
    // block's end, stays true of every later one; the last block when there is none.
    template <typename Beyond> Place FindFirst(Beyond beyond) const
    {
        Place place;
        size_t node = 1;
        if (!beyond(nodeSummary[1])) {
            Place last = Find(Length());
            return last;
        }
        while (node < leaves) {
            const size_t left = node * 2;
            const Summary through = traits.Then(place.before, nodeSummary[left]);
            if (beyond(through)) {
                node = left;
            } else {
                place.start += nodeLength[left];
                place.before = through;
                node = left + 1;
            }
        }
        place.page = node - leaves;
        const std::vector<Block> &blocks = pages[place.page].blocks;
        while (place.block + 1 < blocks.size()) {
            const Summary through =
                traits.Then(place.before, traits.Expand(blocks[place.block].summary));
            if (beyond(through))
                break;
            place.start += blocks[place.block].length;
            place.before = through;
            place.block++;
        }
        return place;
    }

    // The block after place, or false at the end.
    bool Next(Place &place) const noexcept
    {
        const Block &block = At(place);
        Place next = place;
        next.start += block.length;
        next.before = traits.Then(place.before, traits.Expand(block.summary));
        next.block++;
        while ((next.page < pages.size()) && (next.block >= pages[next.page].blocks.size())) {
            next.page++;
            next.block = 0;
        }
        if (next.page >= pages.size())
            return false;
        place = next;
        return true;
    }

    // Text inserted at offset: the block holding it, or the last one at the end, grows.
    void Insert(Sci::Position offset, Sci::Position length)
    {
        if (pages.empty()) {
            pages.emplace_back();
            pages.back().blocks.emplace_back(0, Compact());
            RebuildTree();
        }
        const Place place = Find(offset);
        Page &page = pages[place.page];
        Block &block = page.blocks[place.block];
        // A block holds at most maxLength bytes: the rest of a longer insertion goes into blocks
        // after it, each measured again as it is.
        const Sci::Position grown = std::min<Sci::Position>(length, maxLength - block.length);
        block.length = static_cast<unsigned int>(block.length + grown) & maxLength;
        MarkDirty(page, block);
        size_t after = place.block + 1;
        for (Sci::Position rest = length - grown; rest > 0; rest -= maxLength, after++) {
            const unsigned int n =
                static_cast<unsigned int>(std::min<Sci::Position>(rest, maxLength));
            page.blocks.insert(page.blocks.begin() + after, Block(n, Compact()));
            MarkDirty(page, page.blocks[after]);
        }
        page.length += length;
        UpdatePath(place.page);
    }

    // Text deleted: blocks it covers go, those it cuts shrink, and the block after it is
    // measured again too (what it starts with may read differently after what now precedes it).
    void Delete(Sci::Position offset, Sci::Position length)
    {
        if (length <= 0 || pages.empty())
            return;
        const Place place = Find(offset);
        size_t p = place.page;
        size_t b = place.block;
        Sci::Position cut = offset - place.start;
        while (length > 0 && p < pages.size()) {
            Page &page = pages[p];
            while (length > 0 && b < page.blocks.size()) {
                Block &block = page.blocks[b];
                const Sci::Position taken = std::min<Sci::Position>(length, block.length - cut);
                block.length = static_cast<unsigned int>(block.length - taken) & maxLength;
                page.length -= taken;
                length -= taken;
                cut = 0;
                if (block.length == 0) {
                    Unmark(page, block);
                    page.blocks.erase(page.blocks.begin() + b);
                } else {
                    MarkDirty(page, block);
                    b++;
                }
            }
            if (length > 0) {
                p++;
                b = 0;
            }
        }
        if (p < pages.size()) {
            if (b < pages[p].blocks.size())
                MarkDirty(pages[p], pages[p].blocks[b]);
            else if (p + 1 < pages.size())
                MarkDirty(pages[p + 1], pages[p + 1].blocks.front());
        }
        const size_t last = std::min(p + 1, pages.size() - 1);
        bool pagesGone = false;
        for (size_t q = last + 1; q-- > place.page;) {
            if (pages[q].blocks.empty()) {
                if (pages[q].dirty)
                    dirtyPages--;
                pages.erase(pages.begin() + q);
                pagesGone = true;
            } else {
                // A page that lost blocks and has none left to measure again sums what it
                // has now; a dirty one is summed when its blocks are measured.
                Recompute(pages[q], pages[q].dirty == 0);
            }
        }
        if (pagesGone) {
            RebuildTree();
        } else {
            for (size_t q = place.page; q <= last; q++)
                UpdatePath(q);
        }
    }

    // Each dirty block measured again: measure(start, length, out) appends the blocks, one or
    // more, that take its place.
    template <typename Measure> void Refresh(Measure measure)
    {
        if (!dirtyPages)
            return;
        bool split = false;
        Sci::Position start = 0;
        std::vector<Block> measured;
        for (size_t p = 0; p < pages.size(); p++) {
            Page &page = pages[p];
            if (!page.dirty) {
                start += page.length;
                continue;
            }
            std::vector<Block> blocks;
            blocks.reserve(page.blocks.size() + 2);
            for (const Block &block : page.blocks) {
                if (block.dirty) {
                    measured.clear();
                    measure(start, static_cast<Sci::Position>(block.length), measured);
                    blocks.insert(blocks.end(), measured.begin(), measured.end());
                } else {
                    blocks.push_back(block);
                }
                start += block.length;
            }
            page.blocks.swap(blocks);
            page.dirty = 0;
            dirtyPages--;
            Recompute(page);
            if (page.blocks.size() > 2 * pageSize)
                split = true;
            else
                UpdatePath(p);
        }
        if (split) {
            std::vector<Block> all;
            for (Page &page : pages)
                all.insert(all.end(), page.blocks.begin(), page.blocks.end());
            Assign(std::move(all));
        }
    }

    // The blocks that hold any of bytes start to end measured again.
    void MarkDirty(Sci::Position start, Sci::Position end)
    {
        if (pages.empty() || (start >= Length()) || (end <= start))
            return;
        Place place = Find(start);
        do {
            Page &page = pages[place.page];
            MarkDirty(page, page.blocks[place.block]);
        } while (Next(place) && (place.start < end));
    }

    // Every block measured again, as after a change to what measuring depends on.
    void MarkAllDirty()
    {
        for (Page &page : pages) {
            for (Block &block : page.blocks)
                MarkDirty(page, block);
        }
    }

private:
    struct Page {
        std::vector<Block> blocks;
        Sci::Position length = 0;
        Summary summary{};
        size_t dirty = 0;
    };
    static constexpr size_t pageSize = 128;

    Traits traits;
    std::vector<Page> pages;
    size_t dirtyPages = 0;
    // A tree over the pages, leaves from `leaves` on: the length and composed summary of each
    // node's pages.
    size_t leaves = 0;
    std::vector<Sci::Position> nodeLength;
    std::vector<Summary> nodeSummary;

    void MarkDirty(Page &page, Block &block) noexcept
    {
        if (!block.dirty) {
            block.dirty = 1;
            if (page.dirty++ == 0)
                dirtyPages++;
        }
    }

    void Unmark(Page &page, Block &block) noexcept
    {
        if (block.dirty) {
            block.dirty = 0;
            if (--page.dirty == 0)
                dirtyPages--;
        }
    }

    void Recompute(Page &page, bool summary = true) noexcept
    {
        page.length = 0;
        Summary all{};
        for (const Block &block : page.blocks) {
            page.length += block.length;
            if (summary)
                all = traits.Then(all, traits.Expand(block.summary));
        }
        if (summary)
            page.summary = all;
    }

    void RebuildTree()
    {
        leaves = 1;
        while (leaves < pages.size())
            leaves *= 2;
        nodeLength.assign(2 * leaves, 0);
        nodeSummary.assign(2 * leaves, Summary{});
        for (size_t p = 0; p < pages.size(); p++) {
            nodeLength[leaves + p] = pages[p].length;
            nodeSummary[leaves + p] = pages[p].summary;
        }
        for (size_t node = leaves - 1; node >= 1; node--) {
            nodeLength[node] = nodeLength[2 * node] + nodeLength[2 * node + 1];
            nodeSummary[node] = traits.Then(nodeSummary[2 * node], nodeSummary[2 * node + 1]);
        }
    }

    void UpdatePath(size_t p) noexcept
    {
        size_t node = leaves + p;
        nodeLength[node] = pages[p].length;
        nodeSummary[node] = pages[p].summary;
        for (node /= 2; node >= 1; node /= 2) {
            nodeLength[node] = nodeLength[2 * node] + nodeLength[2 * node + 1];
            nodeSummary[node] = traits.Then(nodeSummary[2 * node], nodeSummary[2 * node + 1]);
        }
    }
};

} // namespace Scintilla

#endif
