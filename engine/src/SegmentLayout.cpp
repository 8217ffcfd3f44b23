/** @file SegmentLayout.cpp A line laid out a range at a time: its segments measured and placed. */

#include "ScintillaInternals.h"

#include "SegmentLayout.h"
#include "TabStops.h"

namespace Scintilla {

namespace {

// How wide a tab from origin is: to the next tab stop. Without tab stops of the line's own, the
// next stop is found without a division: a tab-separated line has a tab every few characters.
XYPOSITION TabWidth(const EditView &view, const TabStops &tabStops, Sci::Line line,
                    XYPOSITION origin, XYPOSITION tabWidth)
{
    const XYPOSITION nextStop =
        view.ldTabstops ? view.NextTabstopPos(line, origin, tabWidth) : tabStops.After(origin);
    return nextStop - origin;
}

// How wide a representation's text is drawn, in the style of control characters, with padding.
XYPOSITION RepresentationTextWidth(EditView &view, const EditModel &model, Surface *surface,
                                   const ViewStyle &vstyle, const std::string &text)
{
    XYPOSITION positionsRepr[256]; // Should expand when needed
    view.posCache.MeasureWidths(surface, vstyle, STYLE_CONTROLCHAR, text.c_str(),
                                static_cast<unsigned int>(text.length()), positionsRepr,
                                model.pdoc);
    return positionsRepr[text.length() - 1] + vstyle.ctrlCharPadding;
}

// Where the word of a tab-separated line from start ends: before the forced break, a byte from
// 0x80, one that may start a representation (a tab among them) or another style, and short of a
// run the break finder subdivides. ownAdvances stays true only while each of its characters has
// the font's own advance (own64 in advances).
int WordEnd(const LineLayout &ll, const SpecialRepresentations &reprs, int start, int forced,
            unsigned char style, const int *advances, int own64, bool &ownAdvances) noexcept
{
    int end = start;
    while ((end < forced) && (end - start < BreakFinder::lengthStartSubdivision)) {
        const unsigned char ch = ll.chars[end];
        if ((ch >= 0x80) || reprs.MayStartWith(ch) || (ll.styles[end] != style))
            break;
        ownAdvances = ownAdvances && (advances[ch] == own64);
        end++;
    }
    return end;
}

// Whether the break finder is left to cut or measure the word from start to end: it is empty or
// long enough to subdivide, reaches the forced break, is not ended by a tab of its style, or is a
// lone space.
bool LeftToBreakFinder(const LineLayout &ll, int start, int end, int forced,
                       unsigned char style) noexcept
{
    return (end == start) || (end - start >= BreakFinder::lengthStartSubdivision) ||
           (end >= forced) || (ll.chars[end] != '\t') || (ll.styles[end] != style) ||
           ((end - start == 1) && (ll.chars[start] == ' '));
}

// Places the word from start to end and its tab in columns of advance each, the word starting
// in column: returns the column of the tab stop its tab ends on.
int PlaceInColumns(LineLayout &ll, int start, int end, int column, XYPOSITION advance,
                   int tabColumns, bool powerOfTwoColumns) noexcept
{
    for (int i = start + 1; i <= end; i++)
        ll.positions.Set(i, (column + (i - start)) * advance);
    column += end - start;
    column = powerOfTwoColumns ? (column | (tabColumns - 1)) + 1
                               : column + tabColumns - column % tabColumns;
    ll.positions.Set(end + 1, column * advance);
    return column;
}

} // namespace

bool SegmentLayout::LayOutWhole(const EditModel &model, Surface *surface, const ViewStyle &vstyle,
                                LineLayout *ll, int n, Sci::Position posLineStart, Sci::Line line)
{
    ll->positions.Set(0, 0);
    ll->bidi.Clear();
    return LayOut(model, surface, vstyle, ll, Range(0, n), posLineStart, line);
}

bool SegmentLayout::Holds(const Document &doc, const LineLayout &ll, Sci::Position posLineStart,
                          int n)
{
    char piece[4096];
    for (int compared = 0; compared < n;) {
        const int length = std::min(static_cast<int>(sizeof(piece)), n - compared);
        doc.GetCharRange(piece, posLineStart + compared, length);
        if (memcmp(piece, ll.chars.From(compared), length) != 0)
            return false;
        doc.GetStyleRange(reinterpret_cast<unsigned char *>(piece), posLineStart + compared,
                          length);
        if (memcmp(piece, ll.styles.From(compared), length) != 0)
            return false;
        compared += length;
    }
    return true;
}

bool SegmentLayout::LayOut(const EditModel &model, Surface *surface, const ViewStyle &vstyle,
                           LineLayout *ll, Range range, Sci::Position posLineStart, Sci::Line line,
                           bool carets)
{
    bool lastSegItalics = false;
    // The next tab stop without tab stops of the line's own.
    const TabStops tabStops(vstyle.tabWidth, view.tabWidthMinimumPixels);
    BreakFinder bfLayout(ll, nullptr, range, posLineStart, 0, false, model.pdoc, &model.reprs,
                         nullptr);
    while (bfLayout.More()) {
        const TextSegment ts = bfLayout.Next();

        // The segment's widths are measured from its start, then placed after it: positions
        // are written once, in order, as they are kept relative to the block they are in.
        const XYPOSITION origin = ll->positions[ts.start];
        XYPOSITION *segment = Widths(ts.length + 1);
        const Style &style = vstyle.styles[ll->styles[ts.start]];

        // Every branch below sets each of the segment's widths: only an invisible segment is
        // cleared, as a tab-separated line is millions of segments.
        if (!style.visible) {
            std::fill(segment, segment + ts.length, 0.0);
        } else {
            if (ts.representation) {
                // Tab is a special case of representation, taking a variable amount of space.
                XYPOSITION representationWidth = vstyle.controlCharWidth;
                if (ll->chars[ts.start] == '\t')
                    representationWidth = TabWidth(view, tabStops, line, origin, vstyle.tabWidth);
                else if (representationWidth <= 0.0)
                    representationWidth = RepresentationTextWidth(view, model, surface, vstyle,
                                                                  ts.representation->stringRep);
                std::fill(segment, segment + ts.length, representationWidth);
            } else if ((ts.length == 1) && (' ' == ll->chars[ts.start])) {
                // Over half the segments are single characters and of these about half are
                // space characters.
                segment[0] = style.spaceWidth;
            } else {
                view.posCache.MeasureWidths(surface, vstyle, ll->styles[ts.start],
                                            ll->chars.From(ts.start), ts.length, segment,
                                            model.pdoc);
                // Right-to-left text is drawn reversed within its run: where the caret stands
                // in it is kept, for the caret, hit tests and the selection.
                if (carets)
                    ll->bidi.Measure(surface, style.font, ll->chars.From(ts.start),
                                     static_cast<int>(ts.start), ts.length, segment);
            }
            lastSegItalics =
                (!ts.representation) && ((ll->chars[ts.end() - 1] != ' ') && style.italic);
        }
        ll->positions.SetFrom(ts.start + 1, ts.length, origin, segment);

        if (ts.representation && (ll->chars[ts.start] == '\t') && !view.ldTabstops && style.visible)
            LayOutTabSeparatedWords(model, surface, vstyle, ll, bfLayout,
                                    static_cast<int>(ts.end()), ll->styles[ts.start]);
    }
    return lastSegItalics;
}

// A tab-separated line is two segments a word, each found, measured and placed on its own. After
// a tab, each word that a tab of the same style ends is laid out here with its tab, with the very
// arithmetic the segments get, until a word the break finder would cut or measure otherwise (a
// representation, another style, a forced break, a lone space, a run long enough to subdivide, a
// byte from 0x80, a font not measured by arithmetic).
void SegmentLayout::LayOutTabSeparatedWords(const EditModel &model, Surface *surface,
                                            const ViewStyle &vstyle, LineLayout *ll,
                                            BreakFinder &breaks, int start, unsigned char style)
{
    const int forced = breaks.ForcedBreak();
    const TabStops tabStops(vstyle.tabWidth, view.tabWidthMinimumPixels);
    const XYPOSITION minimum = view.tabWidthMinimumPixels;

    // Where each character has the font's own advance and a tab stop is a whole number of them,
    // a word is placed in columns: the same positions, column times advance, without a call a
    // word or the division of a position by the tab width. Each tab ends on a stop, which is a
    // whole column. A tab's minimum width below one advance leaves the next stop the one after
    // the column's.
    int own64 = 0;
    const int *advances = KnownAdvances(surface, vstyle.styles[style].font, own64);
    const XYPOSITION advance = own64 / 64.0;
    const int tabColumns = model.pdoc->tabInChars;
    const bool powerOfTwoColumns = (tabColumns > 0) && ((tabColumns & (tabColumns - 1)) == 0);
    const bool byColumns = advances && (advance > minimum) && (minimum >= 0) && (tabColumns > 0) &&
                           (vstyle.tabWidth == tabColumns * advance);
    auto columnAt = [byColumns, advance](XYPOSITION x) noexcept {
        const XYPOSITION column = byColumns ? std::round(x / advance) : -1.0;
        return ((column >= 0) && (column < INT_MAX) && (column * advance == x))
                   ? static_cast<int>(column)
                   : -1;
    };
    int column = columnAt(ll->positions[start]);

    while (start < forced) {
        bool ownAdvances = column >= 0;
        const int end =
            WordEnd(*ll, model.reprs, start, forced, style, advances, own64, ownAdvances);
        if (LeftToBreakFinder(*ll, start, end, forced, style))
            break;
        if (ownAdvances && (column <= INT_MAX - (end - start) - tabColumns)) {
            column =
                PlaceInColumns(*ll, start, end, column, advance, tabColumns, powerOfTwoColumns);
        } else {
            XYPOSITION *word = Widths(end - start + 1);
            if (!MeasureWidthsQuickly(surface, vstyle.styles[style].font, ll->chars.From(start),
                                      end - start, word))
                break;
            ll->positions.SetFrom(start + 1, end - start, ll->positions[start], word);
            const XYPOSITION x = ll->positions[end];
            ll->positions.Set(end + 1, (tabStops.After(x) - x) + x);
            column = columnAt(ll->positions[end + 1]);
        }
        start = end + 1;
    }
    breaks.ContinueFrom(start);
}

} // namespace Scintilla
