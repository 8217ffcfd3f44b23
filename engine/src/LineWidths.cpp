/** @file LineWidths.cpp The widths of a long line, kept a block at a time. */

#include "LineWidths.h"

namespace Scintilla {

LineWidths::Traits::Summary LineWidths::Traits::Expand(const Compact &c) const noexcept
{
    Summary s;
    // The sign of after alone tells the kinds apart, so a tab with no width following it (after 0)
    // still counts as a tab; the -1 marker becomes 0 and stays out of the sums.
    s.kind = (c.after < 0) ? Summary::shift : Summary::tab;
    s.before = c.before;
    s.after = (c.after < 0) ? 0 : c.after;
    return s;
}

LineWidths::Traits::Summary LineWidths::Traits::Then(const Summary &earlier,
                                                     const Summary &later) const noexcept
{
    return earlier.Then(later, [this](double x) noexcept { return stops.After(x); });
}

double LineWidths::Traits::Apply(const Summary &s, double x) const noexcept
{
    return s.Apply(x, [this](double x_) noexcept { return stops.After(x_); });
}

LineWidths::LineWidths(const TabStops &stops)
{
    // The stops must be set before the blocks are made from these traits, or tabs would go to the
    // default stops.
    Traits traits;
    traits.stops = stops;
    blocks = Blocks(traits);
}

double LineWidths::BlockX(Sci::Position position, Sci::Position *blockStart) const
{
    // An empty line ends here too, so Find is only asked for positions inside the line.
    if (position >= blocks.Length()) {
        if (blockStart)
            *blockStart = blocks.Length();
        return Width();
    }
    const Blocks::Place place = blocks.Find(position);
    if (blockStart)
        *blockStart = place.start;
    // With blocks starting at 0 and 256, position 300 gives the x of 256.
    return blocks.GetTraits().Apply(place.before, 0);
}

double LineWidths::Width() const
{
    return blocks.GetTraits().Apply(blocks.Total(), 0);
}

Sci::Position LineWidths::BlockAtX(double x, double *blockX) const
{
    const Traits &traits = blocks.GetTraits();
    // The comparison is strict, so an x exactly on a boundary belongs to the block after it: with
    // blocks ending at 100 and 250, x = 100 finds the second.
    const Blocks::Place place = blocks.FindFirst(
        [&traits, x](const Traits::Summary &s) noexcept { return traits.Apply(s, 0) > x; });
    if (blockX)
        *blockX = traits.Apply(place.before, 0);
    return place.start;
}

} // namespace Scintilla
