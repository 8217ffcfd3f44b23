/** @file CharacterBlocks.cpp Characters and columns of a document, counted a block at a time. */

#include "ScintillaInternals.h"

#include "BlockSums.h"
#include "CharacterBlocks.h"
#include "PieceCounts.h"
#include "PlainText.h"

namespace Scintilla {

namespace {

// Blocks are made about this long.
constexpr Sci::Position blockLength = 4096;

} // namespace

CharacterBlocks::Counts::Summary CharacterBlocks::Counts::Expand(const Compact &c) const noexcept
{
    Summary s;
    s.characters = c.characters;
    s.columns.kind = static_cast<TabSpan<Sci::Position>::Kind>(c.columns.kind);
    s.columns.before = c.columns.before;
    s.columns.after = c.columns.after;
    return s;
}

CharacterBlocks::Counts::Summary CharacterBlocks::Counts::Then(const Summary &earlier,
                                                               const Summary &later) const noexcept
{
    Summary s;
    s.characters = earlier.characters + later.characters;
    s.columns = earlier.columns.Then(later.columns,
                                     [this](Sci::Position c) noexcept { return NextTab(c); });
    return s;
}

CharacterBlocks::CharacterBlocks(const Document &doc)
{
    Build(doc);
}

// The first character that starts at or after position: a block may begin inside a character
// that the block before it counts.
Sci::Position CharacterBlocks::FirstCharacterAt(const Document &doc, Sci::Position position) const
{
    return (position <= 0) ? 0 : doc.MovePositionOutsideChar(position, 1, false);
}

namespace {

// Characters and the column they take a block to, counted as its bytes go.
class Counter {
public:
    explicit Counter(int tabInChars_) noexcept
        : tabInChars(tabInChars_)
    {
    }
    CharacterCounts counts;

    void Plain(unsigned int n) noexcept
    {
        counts.characters += n;
        TabSpan<int> &c = counts.columns;
        if (c.kind == TabSpan<int>::shift)
            c.before += static_cast<int>(n);
        else
            c.after += static_cast<int>(n);
    }
    void Tab() noexcept
    {
        counts.characters++;
        TabSpan<int> &c = counts.columns;
        if (c.kind == TabSpan<int>::shift) {
            c.kind = TabSpan<int>::tab;
            c.after = 0;
        } else {
            c.after = ((c.after / tabInChars) + 1) * tabInChars;
        }
    }
    void LineEnd() noexcept
    {
        counts.characters++;
        counts.columns.kind = TabSpan<int>::reset;
        counts.columns.after = 0;
    }

private:
    int tabInChars;
};

} // namespace

// Counts the characters that start from i, a character's start, up to end and at most
// `characters` of them, and how they move a column, into counter; returns where it stopped.
// The text is copied a piece at a time, with the few bytes after it a character may need, and
// printable ASCII counted eight bytes at a time. Before each character, cut(i) may end a block.
template <typename Cut>
static Sci::Position Count(const Document &doc, Sci::Position i, Sci::Position end,
                           Sci::Position characters, Counter &counter, Cut cut)
{
    const bool utf8 = doc.dbcsCodePage == SC_CP_UTF8;
    const Sci::Position textLength = doc.Length();
    const Sci::Position limit =
        counter.counts.characters + std::min<Sci::Position>(characters, UINT_MAX / 2);
    constexpr Sci::Position pieceLength = 65536;
    unsigned char text[pieceLength + UTF8MaxBytes];
    while ((i < end) && (counter.counts.characters < limit)) {
        const Sci::Position pieceStart = i;
        const Sci::Position pieceEnd = std::min(end, i + pieceLength);
        const Sci::Position copied = std::min(textLength, pieceEnd + UTF8MaxBytes) - pieceStart;
        doc.GetCharRange(reinterpret_cast<char *>(text), pieceStart, copied);
        while ((i < pieceEnd) && (counter.counts.characters < limit)) {
            const Sci::Position at = i - pieceStart;
            cut(i, counter);
            if ((pieceEnd - i >= 8) && (limit - counter.counts.characters >= 8) &&
                PrintableAscii(text + at)) {
                counter.Plain(8);
                i += 8;
                continue;
            }
            const unsigned char ch = text[at];
            if (ch == '\t') {
                counter.Tab();
                i++;
            } else if ((ch == '\r') || (ch == '\n')) {
                counter.LineEnd();
                i++;
            } else {
                counter.Plain(1);
                const int available =
                    static_cast<int>(std::min<Sci::Position>(UTF8MaxBytes, copied - at));
                i += (utf8 && (ch >= 0x80)) ? DrawBytes(text + at, available) : 1;
            }
        }
    }
    return i;
}

// Counts the characters starting in [start, start + length) and how they move a column, as
// blocks of about blockLength cut where a character starts.
void CharacterBlocks::Measure(const Document &doc, Sci::Position start, Sci::Position length,
                              std::vector<Blocks::Block> &out) const
{
    const Sci::Position end = start + length;
    Sci::Position cutStart = start; // where the block being counted starts
    Counter counter(blocks.GetTraits().tabInChars);
    Count(doc, FirstCharacterAt(doc, start), end, doc.Length() + 1, counter,
          [&](Sci::Position i, Counter &c) {
              // A block ends where a character starts, once it is long enough.
              if ((i - cutStart >= blockLength) && (end - i >= blockLength / 2)) {
                  out.emplace_back(static_cast<unsigned int>(i - cutStart), c.counts);
                  c.counts = CharacterCounts();
                  cutStart = i;
              }
          });
    out.emplace_back(static_cast<unsigned int>(end - cutStart), counter.counts);
}

void CharacterBlocks::Build(const Document &doc)
{
    Counts traits;
    traits.tabInChars = doc.tabInChars;
    blocks = Blocks(traits);
    std::vector<Blocks::Block> all;
    Measure(doc, 0, doc.Length(), all);
    blocks.Assign(std::move(all));
}

void CharacterBlocks::Refresh(const Document &doc)
{
    if (blocks.GetTraits().tabInChars != doc.tabInChars) {
        Build(doc);
        return;
    }
    blocks.Refresh(
        [this, &doc](Sci::Position start, Sci::Position length, std::vector<Blocks::Block> &out) {
            Measure(doc, start, length, out);
        });
}

void CharacterBlocks::Inserted(const Document &doc, Sci::Position position, Sci::Position length)
{
    blocks.Insert(position, length);
    // The block after may start inside a character that now reaches into it.
    if (position + length < blocks.Length()) {
        blocks.Insert(position + length, 0);
    }
    Refresh(doc);
}

void CharacterBlocks::Deleted(const Document &doc, Sci::Position position, Sci::Position length)
{
    blocks.Delete(position, length);
    if (blocks.Length() == 0) {
        Build(doc);
        return;
    }
    Refresh(doc);
}

namespace {

// No block is cut while a query counts.
void NoCut(Sci::Position, Counter &) noexcept {}

} // namespace

Sci::Position CharacterBlocks::CharactersBefore(const Document &doc, Sci::Position position)
{
    Refresh(doc);
    if (position <= 0 || blocks.Length() == 0)
        return 0;
    const Blocks::Place place = blocks.Find(position);
    Counter counter(blocks.GetTraits().tabInChars);
    Count(doc, FirstCharacterAt(doc, place.start), position, doc.Length() + 1, counter, NoCut);
    return place.before.characters + counter.counts.characters;
}

Sci::Position CharacterBlocks::PositionOfCharacter(const Document &doc, Sci::Position characters)
{
    Refresh(doc);
    if (characters <= 0 || blocks.Length() == 0)
        return 0;
    if (characters >= blocks.Total().characters)
        return doc.Length();
    const Blocks::Place place = blocks.FindFirst(
        [characters](const Counts::Summary &s) noexcept { return s.characters > characters; });
    Counter counter(blocks.GetTraits().tabInChars);
    const Sci::Position blockEnd =
        std::min(doc.Length(), place.start + blocks.At(place).length + UTF8MaxBytes);
    return Count(doc, FirstCharacterAt(doc, place.start), blockEnd,
                 characters - place.before.characters, counter, NoCut);
}

Sci::Position CharacterBlocks::RelativePosition(const Document &doc, Sci::Position start,
                                                Sci::Position characters)
{
    const Sci::Position target = CharactersBefore(doc, start) + characters;
    if (target > CharactersBefore(doc, doc.Length()))
        return INVALID_POSITION;
    return PositionOfCharacter(doc, target);
}

Sci::Position CharacterBlocks::Column(const Document &doc, Sci::Position position)
{
    Refresh(doc);
    if (position <= 0 || blocks.Length() == 0)
        return 0;
    const Counts &counts = blocks.GetTraits();
    const Blocks::Place place = blocks.Find(position);
    // Within a line end the column is the line end's.
    const Sci::Position lineEnd = doc.LineEnd(doc.SciLineFromPosition(position));
    Counter counter(counts.tabInChars);
    Count(doc, FirstCharacterAt(doc, place.start), std::min(position, lineEnd), doc.Length() + 1,
          counter, NoCut);
    const Counts::Summary through = counts.Then(place.before, counts.Expand(counter.counts));
    return through.columns.Apply(0,
                                 [&counts](Sci::Position c) noexcept { return counts.NextTab(c); });
}

} // namespace Scintilla
