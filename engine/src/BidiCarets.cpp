/** @file BidiCarets.cpp Carets and characters of the right-to-left runs of a laid-out line. */

#include "ScintillaInternals.h"

#include "BidiCarets.h"

namespace Scintilla {

namespace {

// Whether UTF-8 text may hold a right-to-left character: a lead byte of Hebrew to NKo, of U+0800
// to U+08FF, of presentation forms, of a right-to-left mark, embedding, override or isolate, or
// of a right-to-left script beyond U+FFFF. The platform layer tells for sure.
bool MayHoldRightToLeft(const char *s, int length) noexcept
{
    // Read as unsigned, since where char is signed the bytes from 0x80 up would be negative and
    // fail the comparisons below.
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(s);
    for (int i = 0; i < length; i++) {
        const unsigned char ch = bytes[i];
        // Passes over ASCII, trail bytes (0x80 to 0xbf) and the lead bytes of characters below
        // U+0580.
        if (ch < 0xd6)
            continue;
        if (ch <= 0xdf)
            return true;
        // The tests below read two more bytes, which must lie within the length.
        if (i + 2 >= length)
            continue;
        const unsigned char next = bytes[i + 1];
        const unsigned char third = bytes[i + 2];
        // For example, e2 80 8f is U+200F, the right-to-left mark, and e2 81 a7 is U+2067, the
        // right-to-left isolate. Whole blocks are accepted for the others, so some left-to-right
        // text passes too; that costs only a measurement.
        if (((ch == 0xe0) && (next >= 0xa0) && (next <= 0xa3)) ||
            ((ch == 0xe2) && (next == 0x80) &&
             ((third == 0x8f) || (third == 0xab) || (third == 0xae))) ||
            ((ch == 0xe2) && (next == 0x81) && (third == 0xa7)) ||
            ((ch == 0xef) && (next >= 0xac) && (next <= 0xbb)) ||
            ((ch == 0xf0) && ((next == 0x90) || (next == 0x9e))))
            return true;
    }
    return false;
}

bool IsTrailByte(char ch) noexcept
{
    return (static_cast<unsigned char>(ch) & 0xc0) == 0x80;
}

// Where each character of bytes start to end of a run is drawn: calls fill(left, right) for
// each, from the run's start.
template <typename Fill>
void ForEachCharacterDrawn(const LineLayout &ll, const BidiCarets::Run &run, int start, int end,
                           Fill fill)
{
    // Both start and end should fall between characters; the bytes d7 90, one Hebrew letter, then
    // make one call.
    for (int i = start; i < end;) {
        int next = i + 1;
        while ((next < end) && IsTrailByte(ll.chars[next]))
            next++;
        // The place comes from the run's own table, counted from the run's start, but the width
        // from the line's positions, which are indexed by byte in the line.
        const double left = run.lefts[i - run.start];
        fill(left, left + ll.positions[next] - ll.positions[i]);
        i = next;
    }
}

} // namespace

// Keeps a run only when the platform layer reports carets for it; elsewhere CaretX falls back on
// the line's positions. Runs must be measured in ascending order of start, because At searches
// them by halves.
void BidiCarets::Measure(Surface *surface, const Font &font, const char *s, int start, int length,
                         const double *widths)
{
    if (!MayHoldRightToLeft(s, length))
        return;
    // One entry more than there are bytes, so that the caret at the run's end has its place: 4
    // bytes take 5 entries.
    Run run{start, start + length, std::vector<double>(length + 1),
            std::vector<double>(length + 1)};
    if (MeasureCaretsVisually(surface, font, s, length, widths, run.carets.data(),
                              run.lefts.data()))
        runs.push_back(std::move(run));
}

const BidiCarets::Run *BidiCarets::At(int pos) const noexcept
{
    if (runs.empty())
        return nullptr;
    // Finds the first run starting after pos, so the one before it is the last that starts at or
    // before pos. With runs 0 to 4 and 4 to 8, position 4 belongs to the second.
    auto after = std::upper_bound(runs.begin(), runs.end(), pos,
                                  [](int p, const Run &run) noexcept { return p < run.start; });
    if (after == runs.begin())
        return nullptr;
    const Run &run = *(after - 1);
    // The end is included, so a caret just after the last character still takes its place from the
    // run.
    return (pos <= run.end) ? &run : nullptr;
}

double BidiCarets::CaretX(const LinePositions &positions, int pos) const noexcept
{
    const Run *run = At(pos);
    // The run's carets are measured from its left edge, so the line's position of its start is
    // added.
    return run ? positions[run->start] + run->carets[pos - run->start] : positions[pos];
}

int BidiCarets::PositionFromX(const LineBytes<char> &chars, const LinePositions &positions,
                              double x, int pos, int rangeStart, int rangeEnd,
                              bool charPosition) const
{
    // Here pos only picks the run to search. The answer is -1, leaving the choice to the caller,
    // unless the run lies wholly in the range and x falls within its width.
    const Run *run = At(pos);
    if (!run || (run->start < rangeStart) || (run->end > rangeEnd) || (x < positions[run->start]) ||
        (x >= positions[run->end]))
        return -1;
    const double local = x - positions[run->start];
    int best = run->start;
    double bestDistance = -1;
    for (int i = run->start; i <= run->end; i++) {
        // Only where a character starts, or at the end.
        if ((i < run->end) && IsTrailByte(chars[i]))
            continue;
        if (charPosition && (i < run->end)) {
            int next = i + 1;
            while ((next < run->end) && IsTrailByte(chars[next]))
                next++;
            const double left = run->lefts[i - run->start];
            // The right edge is left out, so an x on the border of two characters belongs to just
            // one of them.
            if ((local >= left) && (local < left + positions[next] - positions[i]))
                return i;
        } else if (!charPosition) {
            const double distance = std::abs(local - run->carets[i - run->start]);
            // A negative distance means no candidate yet. On a tie the earlier position stays:
            // with carets at 0 and 10, a local x of 5 keeps the first one met.
            if ((bestDistance < 0) || (distance < bestDistance)) {
                best = i;
                bestDistance = distance;
            }
        }
    }
    return charPosition ? -1 : best;
}

// Gives a run only for a proper part of it. For a run from 4 to 12, bytes 4 to 8 give the run, but
// 4 to 12 give null, as a whole run needs no special drawing.
const BidiCarets::Run *BidiCarets::PartOf(int start, int end) const noexcept
{
    const Run *run = At(start);
    if (!run || (run->start > start) || (end > run->end) ||
        ((run->start == start) && (run->end == end)))
        return nullptr;
    return run;
}

bool FillPartOfRightToLeftRun(Surface *surface, const LineLayout &ll, int start, int end,
                              PRectangle rcSegment, PRectangle rcLine, double xStart,
                              double subLineStart, ColourDesired back)
{
    const BidiCarets::Run *run = ll.bidi.PartOf(start, end);
    if (!run)
        return false;
    const double runX = ll.positions[run->start] + xStart - subLineStart;
    // Each character is filled on its own, because characters that follow each other in the text
    // need not be drawn side by side.
    ForEachCharacterDrawn(ll, *run, start, end, [&](double left, double right) {
        PRectangle rcCharacter = rcSegment;
        rcCharacter.left = std::max(runX + left, rcLine.left);
        rcCharacter.right = std::min(runX + right, rcLine.right);
        if (rcCharacter.right > rcCharacter.left)
            surface->FillRectangle(rcCharacter, back);
    });
    // True even if nothing was in view: the part has been dealt with, and the caller need not fill
    // it.
    return true;
}

bool DrawPartOfRightToLeftRun(Surface *surface, const LineLayout &ll, int start, int end,
                              PRectangle rcSegment, PRectangle rcLine, double xStart,
                              double subLineStart, const Font &font, double ybase,
                              ColourDesired fore)
{
    const BidiCarets::Run *run = ll.bidi.PartOf(start, end);
    if (!run)
        return false;
    // The whole right-to-left run, seen only where this part's characters are.
    const double runX = ll.positions[run->start] + xStart - subLineStart;
    // The bounds start reversed, so the first character sets both, and with no characters the
    // rectangle stays empty and nothing is drawn.
    double left = rcLine.right;
    double right = rcLine.left;
    ForEachCharacterDrawn(ll, *run, start, end, [&](double a, double b) {
        left = std::min(left, runX + a);
        right = std::max(right, runX + b);
    });
    PRectangle rcPart = rcSegment;
    rcPart.left = std::max(left, rcLine.left);
    rcPart.right = std::min(right, rcLine.right);
    // The run's whole text is passed, with only the clip narrowed to this part, since letters
    // drawn apart from their neighbours could join or be ordered differently.
    if (rcPart.right > rcPart.left)
        DrawTextClippedFrom(surface, rcPart, runX, font, ybase, ll.chars.From(run->start),
                            run->end - run->start, fore);
    return true;
}

} // namespace Scintilla
