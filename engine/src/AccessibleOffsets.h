/** @file AccessibleOffsets.h A screen reader's offsets and byte ranges, kept to the text. */

#ifndef ACCESSIBLEOFFSETS_H
#define ACCESSIBLEOFFSETS_H

#include <algorithm>
#include <climits>

namespace Scintilla {

// What a screen reader asks of the editor through Qt's text interfaces: offsets in characters,
// and the byte positions the engine finds for them, all ints. They come from another program and
// may be anything (negative, past the end, reversed); kept to the text here, no question reads or
// writes outside it.
class AccessibleOffsets {
public:
    // Offsets are ints: of a document past 2 GiB a screen reader reaches the first INT_MAX bytes,
    // and a position beyond them is at their end.
    static constexpr long long reach = INT_MAX;

    struct Range {
        int start;
        int end;
    };

    // A position of the engine's (a long) as an int, within what offsets reach.
    static constexpr int Reachable(long long position) noexcept
    {
        return static_cast<int>(std::clamp(position, 0LL, reach));
    }

    // The bytes from start to end, each reachable; a reversed range is empty at its start.
    static constexpr Range Bytes(long long start, long long end) noexcept
    {
        const int from = Reachable(start);
        return Range{from, std::max(from, Reachable(end))};
    }

    // A byte range's size with the NUL the engine writes after it: for all INT_MAX bytes, one
    // more than an int holds.
    static constexpr long long SizeWithNul(Range bytes) noexcept
    {
        return static_cast<long long>(bytes.end) - bytes.start + 1;
    }

    // characterCount: as many as a screen reader reaches, the offset of the text's end.
    explicit constexpr AccessibleOffsets(int characterCount) noexcept
        : characters(std::max(characterCount, 0))
    {
    }

    // An offset at a character or at the text's end: -1 means the end, as it does where a
    // fragment of text is asked for; any other offset outside the text is clamped into it.
    constexpr int Clamped(int offset) const noexcept
    {
        return offset == -1 ? characters : std::clamp(offset, 0, characters);
    }

    // An offset a fragment of text may be asked at: -1 means the end; -1 again when there is no
    // text or the offset is outside it.
    constexpr int Valid(int offset) const noexcept
    {
        if (offset == -1)
            offset = characters;
        return (characters == 0 || offset < 0 || offset > characters) ? -1 : offset;
    }

    // The characters from start to end, each clamped; a reversed range is empty at its start.
    constexpr Range Clamped(int start, int end) const noexcept
    {
        const int from = Clamped(start);
        return Range{from, std::max(from, Clamped(end))};
    }

    // The character at an offset, clamped: none at the text's end.
    constexpr Range Character(int offset) const noexcept
    {
        const int at = Clamped(offset);
        return Range{at, at < characters ? at + 1 : at};
    }

private:
    int characters;
};

} // namespace Scintilla

#endif
