/** @file LongLineLayout.cpp Lines too long to lay out whole, laid out a window at a time. */

#include "ScintillaInternals.h"

#include "Clusters.h"
#include "EngineExtensions.h"
#include "LongLineLayout.h"
#include "PlainText.h"
#include "SegmentLayout.h"

namespace Scintilla {

namespace {

// Line widths are kept in blocks of about this many bytes: a change measures one again.
constexpr Sci::Position widthBlockLength = 256;
// The lines whose widths are kept.
constexpr size_t widthsKept = 8;

// Arrays for a window of length bytes, with room for it to grow a little before they are made
// again.
void AllocateWindow(LineLayout &ll, int length)
{
    if (length > ll.capacity) {
        ll.Free();
        const int room = length + length / 4 + 64;
        ll.chars.Allocate(room + 1);
        ll.styles.Allocate(room + 1);
        ll.positions.Allocate(room + 1 + 1);
        ll.capacity = room;
    }
}

// The bytes outside a window of a line that drawing reads: the one before it, the line's last and
// the one after that; 0 beyond the text.
template <typename T, typename Read>
typename LineBytes<T>::Edges EdgesOf(const Document &doc, Sci::Position lineStart,
                                     Sci::Position start, Sci::Position lineLength, Read read)
{
    auto at = [&doc, lineStart, read](Sci::Position i) {
        const Sci::Position position = lineStart + i;
        return ((position >= 0) && (position < doc.Length())) ? static_cast<T>(read(position))
                                                              : T();
    };
    return {at(start - 1), at(lineLength - 1), at(lineLength)};
}

// Bytes start to end of a line of lineLength laid out from its widths (none for a block measured
// alone); the arrays hold them from 0.
void SetWindow(LineLayout &ll, const LineWidths *widths, unsigned int version, int start, int end,
               const Document *document, Sci::Position lineStart, int lineLength)
{
    ll.window.widths = widths;
    ll.window.version = version;
    ll.window.start = start;
    ll.window.end = end;
    // No line is longer: nothing is cut off as too long to draw.
    ll.maxLineLength = INT_MAX / 2;
    // The byte after the window is the line end's marker only at the line's end.
    const size_t bytes = (start == end) ? 0 : end - start + ((end == lineLength) ? 1 : 0);
    ll.chars.Window(start, bytes, lineLength,
                    EdgesOf<char>(*document, lineStart, start, lineLength,
                                  [document](Sci::Position p) { return document->CharAt(p); }));
    ll.styles.Window(
        start, bytes, lineLength,
        EdgesOf<unsigned char>(*document, lineStart, start, lineLength,
                               [document](Sci::Position p) { return document->StyleIndexAt(p); }));
    ll.positions.Window(start, (start == end) ? 0 : end - start + 1, widths);
}

// The arrays hold the whole line again.
void MakeWhole(LineLayout &ll) noexcept
{
    ll.window = LineWindow();
    ll.bidi.Clear();
    ll.chars.Whole(ll.capacity + 1);
    ll.styles.Whole(ll.capacity + 1);
    ll.positions.Window(0, ll.capacity + 2, nullptr);
    ll.maxLineLength = ll.capacity;
}

// The text and styles of n bytes from position, to be laid out.
void FillWindow(const Document &doc, LineLayout *ll, Sci::Position position, int n)
{
    doc.GetCharRange(ll->chars.Data(), position, n);
    ll->chars.Data()[n] = 0;
    unsigned char *styles = ll->styles.Data();
    if (doc.Options() & SC_DOCUMENTOPTION_STYLES_NONE)
        std::fill(styles, styles + n, static_cast<unsigned char>(0));
    else
        doc.GetStyleRange(styles, position, n);
    styles[n] = (n > 0) ? styles[n - 1] : 0;
}

// Where the first character starting at or after byte p of a line of length bytes starts: a
// block of line widths holds the characters that start in it, and an edit may leave one reaching
// into the next block.
Sci::Position CharacterStart(const Document &doc, Sci::Position lineStart, Sci::Position length,
                             Sci::Position p)
{
    if ((p <= 0) || (p >= length))
        return Sci::clamp(p, static_cast<Sci::Position>(0), length);
    return doc.MovePositionOutsideChar(lineStart + p, 1, false) - lineStart;
}

// Views whose line layout needs more than the style of the text: an end of line shown, case
// forced, a background edge, italics.
bool AllowsPartialLayout(const ViewStyle &vstyle) noexcept
{
    return !vstyle.viewEOL && !vstyle.someStylesForceCase &&
           (vstyle.edgeState != EDGE_BACKGROUND) && !vstyle.styles[0].italic;
}

// Where a block that would end at character start p ends: past what extends the character
// before p (marks, an emoji's modifiers, what a zero-width joiner joins, a flag's second half,
// which a run of flags could pair otherwise only from its start), a few bytes at most,
// so that a cluster is measured and drawn whole; no further than end.
Sci::Position PastCluster(const Document &doc, Sci::Position lineStart, Sci::Position p,
                          Sci::Position end)
{
    constexpr Sci::Position reach = 64;
    // Two characters back: the one before p, and whether a flag ends before that.
    unsigned char buffer[reach + 2 * UTF8MaxBytes];
    const Sci::Position from = p - std::min<Sci::Position>(p, 2 * UTF8MaxBytes);
    const int n = static_cast<int>(std::min(end, p + reach) - from);
    doc.GetCharRange(reinterpret_cast<char *>(buffer), lineStart + from, n);
    int at = static_cast<int>(p - from);
    int before = at - 1;
    while ((before > 0) && UTF8IsTrailByte(buffer[before]))
        before--;
    const Utf8Character previous = DecodeUtf8(buffer + before, n - before);
    char32_t last = (before >= 0) && (before + previous.bytes == at) ? previous.value : 0;
    // The second half of a flag, when the one before starts it.
    if (RegionalIndicator(last) && (at + 4 <= n) &&
        RegionalIndicator(DecodeUtf8(buffer + at, n - at).value) &&
        !((before >= 4) && RegionalIndicator(DecodeUtf8(buffer + before - 4, 4).value)))
        at += 4;
    while (at < n) {
        const Utf8Character next = DecodeUtf8(buffer + at, n - at);
        if (!next.valid || (at + next.bytes > n) ||
            !((last == 0x200d) || ExtendsCluster(next.value)))
            break;
        at += next.bytes;
        last = next.value;
    }
    return from + at;
}

// Where a block of line widths from blockStart ends: about widthBlockLength bytes on, where a
// character starts, or at end when no more than two blocks' worth is left.
Sci::Position BlockEnd(const Document &doc, Sci::Position lineStart, Sci::Position blockStart,
                       Sci::Position end, bool utf8)
{
    if (end - blockStart <= 2 * widthBlockLength)
        return end;
    Sci::Position blockEnd = blockStart + widthBlockLength;
    while ((blockEnd < end) && utf8 &&
           UTF8IsTrailByte(static_cast<unsigned char>(doc.CharAt(lineStart + blockEnd))))
        blockEnd++;
    return utf8 ? PastCluster(doc, lineStart, blockEnd, end) : blockEnd;
}

// Whether a block's n bytes and styles are those of the block before it, when that one was as
// long; if not, they are kept to compare the next block with.
bool RepeatsPrevious(const char *chars, const char *styles, int n, bool sameLength,
                     std::string &previousChars, std::string &previousStyles)
{
    if (sameLength && (previousChars.size() == static_cast<size_t>(n)) &&
        (memcmp(previousChars.data(), chars, n) == 0) &&
        (memcmp(previousStyles.data(), styles, n) == 0))
        return true;
    previousChars.assign(chars, n);
    previousStyles.assign(styles, n);
    return false;
}

// Plain text measured by arithmetic is as wide as its characters' advances added up, however
// the layout would cut it into segments: a block of it (the n bytes the block's layout holds) is
// measured in one go. False, with nothing measured, for any other block.
bool MeasureInOneGo(SegmentLayout &segments, const EditModel &model, Surface *surface,
                    const ViewStyle &vstyle, LineLayout &bl, int n, bool utf8, double &width)
{
    const unsigned char style = bl.styles.Data()[0];
    // A longer run is measured in segments, whose cuts may split a cluster measured whole.
    if ((n >= BreakFinder::lengthStartSubdivision) || !vstyle.styles[style].visible ||
        !PlainRun(model.reprs, bl.chars.Data(), bl.styles.Data(), n, utf8))
        return false;
    double *widths = segments.Widths(n);
    if (!MeasureWidthsQuickly(surface, vstyle.styles[style].font, bl.chars.Data(), n, widths))
        return false;
    width = widths[n - 1];
    return true;
}

// How a block laid out alone from x = 0, bytes from to to of its line, moves x: by its width, or
// when it holds a tab, by its width up to its first tab and from that tab's stop on.
LineWidths::Compact LaidOutWidth(const LineLayout &bl, Sci::Position from, Sci::Position to)
{
    const char *chars = bl.chars.From(from);
    const char *tab = static_cast<const char *>(memchr(chars, '\t', to - from));
    if (!tab)
        return LineWidths::Compact::Shift(bl.positions[to]);
    const Sci::Position t = from + (tab - chars);
    return LineWidths::Compact::Tab(bl.positions[t], bl.positions[to] - bl.positions[t + 1]);
}

} // namespace

bool LongLineLayout::MayLayOutInPart(const EditModel &model, Sci::Line line) const
{
    const Document &doc = *model.pdoc;
    if (((doc.dbcsCodePage != 0) && (doc.dbcsCodePage != SC_CP_UTF8)) ||
        (model.wrapWidth != LineLayout::wrapWidthInfinite) || (line < 0) ||
        (line >= doc.LinesTotal()))
        return false;
    if (segments.View().GetNextTabstop(line, 0) > 0)
        return false;
    return doc.LineEnd(line) - doc.LineStart(line) > Corvane::PartLayoutLength;
}

bool LongLineLayout::LayOut(const EditModel &model, Sci::Line line, Surface *surface,
                            const ViewStyle &vstyle, LineLayout *ll, int width)
{
    if ((width != LineLayout::wrapWidthInfinite) || !AllowsPartialLayout(vstyle) ||
        !MayLayOutInPart(model, line)) {
        if (ll->InPart()) {
            MakeWhole(*ll);
            ll->Invalidate(LineLayout::llInvalid);
        }
        const Sci::Position length = model.pdoc->LineStart(line + 1) - model.pdoc->LineStart(line);
        if (ll->capacity < length) {
            ll->Resize(static_cast<int>(length));
            ll->Invalidate(LineLayout::llInvalid);
        }
        return false;
    }

    KeptLine &kept_ = WidthsOf(model, line, surface, vstyle);
    const Sci::Position posLineStart = model.pdoc->LineStart(line);
    const int length = static_cast<int>(model.pdoc->LineEnd(line) - posLineStart);
    // The window laid out before is kept while the line is as it was.
    if ((ll->window.widths == &kept_.widths) && (ll->window.version == version)) {
        SetWindow(*ll, &kept_.widths, version, ll->window.start, ll->window.end, model.pdoc,
                  posLineStart, length);
    } else {
        AllocateWindow(*ll, 0);
        ll->window.blockStarts.clear();
        ll->bidi.Clear();
        SetWindow(*ll, &kept_.widths, version, 0, 0, model.pdoc, posLineStart, length);
    }
    ll->numCharsInLine = length;
    ll->numCharsBeforeEOL = length;
    ll->edgeColumn = -1;
    ll->xHighlightGuide = 0;
    ll->lines = 1;
    ll->wrapIndent = 0;
    ll->widthLine = LineLayout::wrapWidthInfinite;
    ll->validity = LineLayout::llLines;
    return true;
}

// Measures bytes start to start + length of a line as blocks of about widthBlockLength, each cut
// where a character starts and laid out alone from x = 0.
void LongLineLayout::MeasureBlocks(const EditModel &model, Sci::Line line, Sci::Position start,
                                   Sci::Position length, Surface *surface, const ViewStyle &vstyle,
                                   std::vector<LineWidths::Blocks::Block> &out)
{
    const Document &doc = *model.pdoc;
    const Sci::Position posLineStart = doc.LineStart(line);
    const Sci::Position lineLength = doc.LineEnd(line) - posLineStart;
    const Sci::Position end = start + length;
    const bool utf8 = doc.dbcsCodePage == SC_CP_UTF8;
    if (!blockLayout)
        blockLayout = std::make_unique<LineLayout>(0);
    LineLayout *bl = blockLayout.get();
    // A block the same as the one before it, byte for byte and style for style, is as wide: a
    // line of one character over and over (NULs, each drawn as a blob) is measured once.
    std::string previousChars;
    std::string previousStyles;
    for (Sci::Position blockStart = start; blockStart < end;) {
        const Sci::Position blockEnd = BlockEnd(doc, posLineStart, blockStart, end, utf8);
        const unsigned int blockBytes = static_cast<unsigned int>(blockEnd - blockStart);
        // The characters that start in the block, laid out from x = 0.
        const Sci::Position from = CharacterStart(doc, posLineStart, lineLength, blockStart);
        const Sci::Position to =
            std::max(from, CharacterStart(doc, posLineStart, lineLength, blockEnd));
        blockStart = blockEnd;
        const int n = static_cast<int>(to - from);
        AllocateWindow(*bl, n);
        SetWindow(*bl, nullptr, version, static_cast<int>(from), static_cast<int>(to), &doc,
                  posLineStart, static_cast<int>(lineLength));
        FillWindow(doc, bl, posLineStart + from, n);
        if (n == 0) {
            out.emplace_back(blockBytes, LineWidths::Compact::Shift(0));
            continue;
        }
        const char *chars = bl->chars.From(from);
        const char *styles = reinterpret_cast<const char *>(bl->styles.From(from));
        const bool sameLength = !out.empty() && (out.back().length == blockBytes);
        if (RepeatsPrevious(chars, styles, n, sameLength, previousChars, previousStyles)) {
            out.emplace_back(blockBytes, out.back().summary);
            continue;
        }
        double width = 0;
        if (MeasureInOneGo(segments, model, surface, vstyle, *bl, n, utf8, width)) {
            out.emplace_back(blockBytes, LineWidths::Compact::Shift(width));
            continue;
        }
        bl->positions.Set(from, 0);
        // Widths alone: where the caret stands in right-to-left text is measured for a window.
        segments.LayOut(model, surface, vstyle, bl, Range(from, to), posLineStart, line, false);
        out.emplace_back(blockBytes, LaidOutWidth(*bl, from, to));
    }
}

LongLineLayout::KeptLine &LongLineLayout::WidthsOf(const EditModel &model, Sci::Line line,
                                                   Surface *surface, const ViewStyle &vstyle)
{
    const Document &doc = *model.pdoc;
    const Sci::Position length = doc.LineEnd(line) - doc.LineStart(line);
    auto found =
        std::find_if(kept.begin(), kept.end(), [line](const std::unique_ptr<KeptLine> &k) noexcept {
            return k->line == line;
        });
    // Widths that missed a change are measured afresh.
    if ((found != kept.end()) && ((*found)->widths.blocks.Length() != length))
        kept.erase(found);
    else if (found != kept.end())
        std::rotate(found, found + 1, kept.end());
    if (kept.empty() || (kept.back()->line != line) ||
        (kept.back()->widths.blocks.Length() != length)) {
        const TabStops stops(vstyle.tabWidth, segments.View().tabWidthMinimumPixels);
        std::unique_ptr<KeptLine> fresh(new KeptLine{line, LineWidths(stops)});
        std::vector<LineWidths::Blocks::Block> blocks;
        MeasureBlocks(model, line, 0, length, surface, vstyle, blocks);
        fresh->widths.blocks.Assign(std::move(blocks));
        ++version;
        kept.push_back(std::move(fresh));
        if (kept.size() > widthsKept)
            kept.erase(kept.begin());
    }
    KeptLine &widths = *kept.back();
    if (widths.widths.blocks.Dirty()) {
        widths.widths.blocks.Refresh(
            [&](Sci::Position start, Sci::Position n, std::vector<LineWidths::Blocks::Block> &out) {
                MeasureBlocks(model, line, start, n, surface, vstyle, out);
            });
        ++version;
    }
    return widths;
}

LongLineLayout::KeptLine *LongLineLayout::KeptFor(const LineWidths *widths) noexcept
{
    for (std::unique_ptr<KeptLine> &k : kept) {
        if (&k->widths == widths)
            return k.get();
    }
    return nullptr;
}

void LongLineLayout::LayOutWindow(const EditModel &model, Surface *surface, const ViewStyle &vstyle,
                                  LineLayout *ll, Sci::Position start, Sci::Position end)
{
    const LineWidths *widths = ll->window.widths;
    KeptLine *line = KeptFor(widths);
    const int length = ll->numCharsInLine;
    start = Sci::clamp(start, static_cast<Sci::Position>(0), static_cast<Sci::Position>(length));
    end = Sci::clamp(end, start, static_cast<Sci::Position>(length));
    if ((start >= ll->window.start) && (end <= ll->window.end) &&
        (ll->window.end > ll->window.start))
        return;
    if (line->viewRight > line->viewLeft) {
        const Sci::Position viewStart = widths->BlockAtX(std::max(line->viewLeft, 0.0));
        const Sci::Position viewEnd = widths->BlockAtX(std::max(line->viewRight, 0.0)) + 1;
        if ((start >= viewStart) && (end <= viewEnd)) {
            start = viewStart;
            end = std::min<Sci::Position>(viewEnd, length);
        }
    }
    const Document &doc = *model.pdoc;
    const Sci::Position posLineStart = doc.LineStart(line->line);
    Sci::Position windowStart = 0;
    const double x = widths->BlockX(start, &windowStart);
    LineWidths::Blocks::Place place = widths->blocks.Find(std::max<Sci::Position>(end - 1, start));
    const Sci::Position lastBlockEnd = place.start + widths->blocks.At(place).length;
    // A block's characters are those that start in it: the window takes in the end of one that
    // reaches past its last block.
    const Sci::Position windowEnd = CharacterStart(doc, posLineStart, length, lastBlockEnd);
    const int n = static_cast<int>(windowEnd - windowStart);
    AllocateWindow(*ll, n);
    SetWindow(*ll, widths, version, static_cast<int>(windowStart), static_cast<int>(windowEnd),
              &doc, posLineStart, length);
    FillWindow(doc, ll, posLineStart + windowStart, n);
    // The bytes before the first character that starts in the window end the one before it.
    const Sci::Position firstCharacter = CharacterStart(doc, posLineStart, length, windowStart);
    for (Sci::Position i = windowStart; i <= firstCharacter; i++)
        ll->positions.Set(i, x);
    ll->window.blockStarts.clear();
    ll->bidi.Clear();
    place = widths->blocks.Find(windowStart);
    do {
        const Sci::Position blockStart = place.start;
        const Sci::Position blockEnd = blockStart + widths->blocks.At(place).length;
        const Sci::Position from = CharacterStart(doc, posLineStart, length, blockStart);
        if (blockStart > windowStart)
            ll->window.blockStarts.push_back(static_cast<int>(from));
        const Sci::Position to =
            std::max(from, CharacterStart(doc, posLineStart, length, blockEnd));
        if (to > from)
            segments.LayOut(model, surface, vstyle, ll, Range(from, to), posLineStart, line->line);
    } while (widths->blocks.Next(place) && (place.start < lastBlockEnd));
}

void LongLineLayout::LayOutWindowAtX(const EditModel &model, Surface *surface,
                                     const ViewStyle &vstyle, LineLayout *ll, double left,
                                     double right)
{
    const LineWidths *widths = ll->window.widths;
    const Sci::Position start = widths->BlockAtX(std::max(left, 0.0));
    const Sci::Position last = widths->BlockAtX(std::max(right, 0.0));
    LayOutWindow(model, surface, vstyle, ll, start, last + 1);
}

void LongLineLayout::LayOutView(const EditModel &model, Surface *surface, const ViewStyle &vstyle,
                                LineLayout *ll, double left, double width)
{
    KeptLine *line = KeptFor(ll->window.widths);
    line->viewLeft = left - 64;
    line->viewRight = left + width + 64;
    LayOutWindowAtX(model, surface, vstyle, ll, line->viewLeft, line->viewRight);
}

void LongLineLayout::TextChanged(const Document &doc, Sci::Position position, Sci::Position length,
                                 Sci::Line linesAdded, bool inserted)
{
    if (kept.empty())
        return;
    const Sci::Line line = doc.SciLineFromPosition(position);
    const Sci::Position offset = position - doc.LineStart(line);
    for (size_t i = kept.size(); i-- > 0;) {
        KeptLine &k = *kept[i];
        bool keep = true;
        if (linesAdded == 0) {
            if (k.line == line) {
                if (inserted)
                    k.widths.blocks.Insert(offset, length);
                else
                    k.widths.blocks.Delete(offset, length);
                ++version;
            }
        } else if (k.line == line) {
            // Split by the line ends inserted: the line keeps what came before them, and what
            // was inserted before the first.
            keep = inserted;
            if (keep) {
                const Sci::Position lengthNow = doc.LineEnd(line) - doc.LineStart(line);
                k.widths.blocks.Delete(offset, k.widths.blocks.Length() - offset);
                k.widths.blocks.Insert(offset, lengthNow - offset);
                ++version;
            }
        } else if (k.line > line) {
            keep = inserted || (k.line > line - linesAdded);
            k.line += linesAdded;
        }
        if (!keep)
            kept.erase(kept.begin() + i);
    }
}

void LongLineLayout::StylesChanged(const Document &doc, Sci::Position position,
                                   Sci::Position length)
{
    for (const std::unique_ptr<KeptLine> &k : kept) {
        const Sci::Position lineStart = doc.LineStart(k->line);
        const Sci::Position lineEnd = doc.LineEnd(k->line);
        if ((position < lineEnd) && (position + length > lineStart)) {
            k->widths.blocks.MarkDirty(position - lineStart, position + length - lineStart);
            ++version;
        }
    }
}

void LongLineLayout::Forget()
{
    kept.clear();
}

} // namespace Scintilla
