/** @file LinePositions.h The x position of each byte of a line, or of a window of a long line. */

#ifndef LINEPOSITIONS_H
#define LINEPOSITIONS_H

#include <cstddef>
#include <memory>

#include "LineWidths.h"

namespace Scintilla {

/**
 * The x position of each character of a line, kept as a float offset from a double base every
 * 256 characters: half the memory of doubles, while a position millions of pixels along a line
 * stays as exact as a double. An offset on the 1/64 pixel grid the measurement adds up is exact
 * up to 2^18 pixels from its base. A block's first position sets its base, so each block is
 * written from its first position on.
 * Of a line laid out in part, only the window's positions are kept: any other is the x of the
 * start of the block of its line's widths it falls in.
 */
class LinePositions {
    static constexpr size_t blockShift = 8;
    static constexpr size_t blockMask = (1 << blockShift) - 1;
    std::unique_ptr<float[]> offsets;
    std::unique_ptr<double[]> bases;
    size_t first = 0; // the position offsets[0] holds
    size_t count = 0; // positions held
    const LineWidths *outside = nullptr;

public:
    void Allocate(size_t length)
    {
        offsets.reset(new float[length]);
        bases.reset(new double[(length >> blockShift) + 1]);
        first = 0;
        count = length;
        outside = nullptr;
    }
    void Free() noexcept
    {
        offsets.reset();
        bases.reset();
        count = 0;
    }
    // Positions first_ to first_ + count_ - 1 held, the rest read from widths.
    void Window(size_t first_, size_t count_, const LineWidths *widths) noexcept
    {
        first = first_;
        count = count_;
        outside = widths;
    }
    double operator[](size_t i) const noexcept
    {
        const size_t k = i - first;
        if ((k < count) || !outside)
            return bases[k >> blockShift] + offsets[k];
        return outside->BlockX(static_cast<Sci::Position>(i));
    }
    void Set(size_t i, double x) noexcept
    {
        const size_t k = i - first;
        if ((k & blockMask) == 0) {
            bases[k >> blockShift] = x;
            offsets[k] = 0.0f;
        } else {
            offsets[k] = static_cast<float>(x - bases[k >> blockShift]);
        }
    }
    // Positions from to from + n - 1 as origin plus the widths measured from it.
    void SetFrom(size_t from, size_t n, double origin, const double *widths) noexcept
    {
        for (size_t k = 0; k < n; k++)
            Set(from + k, origin + widths[k]);
    }
};

} // namespace Scintilla

#endif
