/** @file BidiCarets.h Carets and characters of the right-to-left runs of a laid-out line. */

#ifndef BIDICARETS_H
#define BIDICARETS_H

#include <vector>

#include "LineBytes.h"
#include "LinePositions.h"

namespace Scintilla {

class ColourDesired;
class Font;
class LineLayout;
class PRectangle;
class Surface;

/**
 * The segments of a laid-out line that hold right-to-left text, drawn with that text reversed
 * within a line that runs left to right: where the caret stands before each of their bytes, and
 * where the character at each is drawn (its left side; its width is its positions'). The caret,
 * hit tests and the selection go where the characters are drawn, not where positions run.
 */
class BidiCarets {
public:
    struct Run {
        int start;
        int end;
        std::vector<double> carets; // from the run's start
        std::vector<double> lefts;  // from the run's start
    };

    void Clear() noexcept { runs.clear(); }
    // Measures the segment of length bytes s at start of the line, whose widths are measured,
    // when it holds right-to-left text. Segments are measured in order along the line.
    void Measure(Surface *surface, const Font &font, const char *s, int start, int length,
                 const double *widths);
    // The run that holds pos, its ends included, or nullptr.
    const Run *At(int pos) const noexcept;
    // Where the caret stands at pos: where pos is, but within right-to-left text.
    double CaretX(const LinePositions &positions, int pos) const noexcept;
    // The position of x in a right-to-left run within rangeStart to rangeEnd that pos, the
    // position before x, falls in: the character drawn under x (charPosition), else the caret
    // nearest x. -1 when there is none.
    int PositionFromX(const LineBytes<char> &chars, const LinePositions &positions, double x,
                      int pos, int rangeStart, int rangeEnd, bool charPosition) const;
    // The run that bytes start to end are a part of, when only a part (cut off by the
    // selection), or nullptr.
    const Run *PartOf(int start, int end) const noexcept;

private:
    std::vector<Run> runs; // in order along the line
};

// A segment that is only part of a right-to-left run is drawn where its characters are, not
// between its positions. Its background, filled; false, with nothing filled, for another
// segment. The line starts at xStart on the surface, its subline at subLineStart along it.
bool FillPartOfRightToLeftRun(Surface *surface, const LineLayout &ll, int start, int end,
                              PRectangle rcSegment, PRectangle rcLine, double xStart,
                              double subLineStart, ColourDesired back);
// Its text, drawn by drawing the whole run clipped; false, with nothing drawn, for another
// segment.
bool DrawPartOfRightToLeftRun(Surface *surface, const LineLayout &ll, int start, int end,
                              PRectangle rcSegment, PRectangle rcLine, double xStart,
                              double subLineStart, const Font &font, double ybase,
                              ColourDesired fore);

} // namespace Scintilla

#endif
