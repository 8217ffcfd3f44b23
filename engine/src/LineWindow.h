/** @file LineWindow.h The part of a long line that its layout holds. */

#ifndef LINEWINDOW_H
#define LINEWINDOW_H

#include <algorithm>
#include <vector>

#include "Position.h"

namespace Scintilla {

class LineWidths;

/**
 * Of a line laid out in part, the whole blocks of its widths that are laid out: what drawing or a
 * hit test asked for. Outside the window a position is that of the start of its block: exact at
 * a block's start and at the line's end, and beyond the window's edges elsewhere, which is all
 * drawing, clipped to the window, needs.
 */
struct LineWindow {
    const LineWidths *widths = nullptr; // the line's, while it is laid out in part
    unsigned int version = 0;           // the long-line layout's version it was laid out at
    int start = 0;
    int end = 0;
    std::vector<int> blockStarts; // where each block after the window's first starts

    // A range of the line cut to the window, of a line laid out in part.
    void Clamp(Sci::Position &rangeStart, Sci::Position &rangeEnd) const noexcept
    {
        if (!widths)
            return;
        rangeStart = std::max<Sci::Position>(rangeStart, start);
        rangeEnd = std::max(std::min<Sci::Position>(rangeEnd, end), rangeStart);
    }
};

} // namespace Scintilla

#endif
