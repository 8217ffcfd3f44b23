/** @file LineWidths.h The widths of a long line, kept a block at a time. */

#ifndef LINEWIDTHS_H
#define LINEWIDTHS_H

#include "BlockSums.h"
#include "TabStops.h"

namespace Scintilla {

/**
 * The widths of a line too long to lay out whole at every change, a block of about 256 bytes at
 * a time: the x of any block's start, the line's width, and the block under any x, in
 * logarithmic time, and a change measures only the blocks it touched. Each block is measured as
 * a layout of the block alone from x = 0 measures it, and kept as how it moves x (TabSpan): tab
 * stops make that hold from any x, to the bit.
 */
class LineWidths {
public:
    // A block's TabSpan in 8 bytes: floats are exact, as a block is far less than 2^18 pixels
    // wide, and a shift (no tab) has no width after a tab.
    struct Compact {
        float before = 0;
        float after = -1; // below 0: no tab

        static Compact Shift(double width) noexcept
        {
            return Compact{static_cast<float>(width), -1.0f};
        }
        static Compact Tab(double before_, double after_) noexcept
        {
            return Compact{static_cast<float>(before_), static_cast<float>(after_)};
        }
    };
    struct Traits {
        using Compact = LineWidths::Compact;
        using Summary = TabSpan<double>;
        TabStops stops = TabStops(8, 0);

        Summary Expand(const Compact &c) const noexcept;
        Summary Then(const Summary &earlier, const Summary &later) const noexcept;
        double Apply(const Summary &s, double x) const noexcept;
    };
    using Blocks = BlockSums<Traits>;

    Blocks blocks;

    explicit LineWidths(const TabStops &stops);
    // The x where the block holding position starts, and that block's start; the line's width
    // at or past its end.
    double BlockX(Sci::Position position, Sci::Position *blockStart = nullptr) const;
    double Width() const;
    // The start of the block that x falls in, and its x.
    Sci::Position BlockAtX(double x, double *blockX = nullptr) const;
};

} // namespace Scintilla

#endif
