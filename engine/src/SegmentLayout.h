/** @file SegmentLayout.h A line laid out a range at a time: its segments measured and placed. */

#ifndef SEGMENTLAYOUT_H
#define SEGMENTLAYOUT_H

#include <vector>

#include "Position.h"

namespace Scintilla {

class BreakFinder;
class Document;
class EditModel;
class EditView;
class LineLayout;
class Range;
class Surface;
class ViewStyle;

/**
 * Lays out the text of a line for its view, a range of bytes at a time: the segments the break
 * finder cuts, each measured and placed after the one before. A line laid out whole is one
 * range; one laid out in part, a range for each block of its widths.
 */
class SegmentLayout {
public:
    explicit SegmentLayout(EditView &view_) noexcept
        : view(view_)
    {
    }

    // The view whose lines are laid out: its position cache and tab stops.
    EditView &View() const noexcept { return view; }

    // Lays out bytes range.start to range.end of a line: each one's position from that of the
    // range's start, which is set. With carets, also where the caret stands in right-to-left
    // text. Returns whether the last segment is in italics.
    bool LayOut(const EditModel &model, Surface *surface, const ViewStyle &vstyle, LineLayout *ll,
                Range range, Sci::Position posLineStart, Sci::Line line, bool carets = true);
    // Lays out a whole line of n bytes, from 0. Returns whether its last segment is in italics.
    bool LayOutWhole(const EditModel &model, Surface *surface, const ViewStyle &vstyle,
                     LineLayout *ll, int n, Sci::Position posLineStart, Sci::Line line);
    // Whether a layout holds the n bytes of text from posLineStart and their styles as they are,
    // compared a piece at a time: far quicker than a character at a time on a long line.
    static bool Holds(const Document &doc, const LineLayout &ll, Sci::Position posLineStart, int n);
    // Room for the widths of n bytes, from the start of a run, for a caller that measures one:
    // inline, as it is asked for each segment.
    double *Widths(size_t n)
    {
        if (widths.size() < n)
            widths.resize(n);
        return widths.data();
    }

private:
    EditView &view;
    std::vector<double> widths; // a segment's, while it is laid out

    void LayOutTabSeparatedWords(const EditModel &model, Surface *surface, const ViewStyle &vstyle,
                                 LineLayout *ll, BreakFinder &breaks, int start,
                                 unsigned char style);
};

} // namespace Scintilla

#endif
