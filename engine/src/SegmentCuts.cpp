/** @file SegmentCuts.cpp Where a long run of text is cut into segments, found from its end. */

#include <algorithm>

#include "ScintillaInternals.h"

#include "SegmentCuts.h"

namespace Scintilla {

int SegmentCutFromEnd(const char *text, int lengthSegment, int codePage) noexcept
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    // In ASCII text every byte starts a character, in every encoding: the same breaks are found
    // looking back from the end, usually within a word instead of the whole segment.
    if (std::all_of(bytes, bytes + lengthSegment,
                    [](unsigned char ch) { return UTF8IsAscii(ch); })) {
        for (int j = lengthSegment - 1; j > 0; j--) {
            if (IsSpaceOrTab(text[j - 1]) && !IsSpaceOrTab(text[j]))
                return j;
        }
        for (int j = lengthSegment - 1; j > 0; j--) {
            if (bytes[j] < 'A')
                return j;
        }
        return lengthSegment - 1;
    }
    if ((codePage != SC_CP_UTF8) && (codePage != 0))
        return -1;
    // In UTF-8 and 8-bit text the walk visits every byte that no lead byte within the three
    // before it may take in: looking back from the end finds the same space or punctuation
    // break, unless a lead byte nearby could hide it, which only invalid UTF-8 has. Without
    // either, the walk finds the last character's start.
    auto maybeInside = [codePage, bytes](int j) noexcept {
        if (codePage == 0)
            return false;
        for (int k = 1; (k <= 3) && (j - k >= 0); k++) {
            if (UTF8BytesOfLead[bytes[j - k]] > k)
                return true;
        }
        return false;
    };
    int found = -1;
    for (int j = lengthSegment - 1; (j > 0) && (found < 0); j--) {
        if (IsSpaceOrTab(text[j - 1]) && !IsSpaceOrTab(text[j]))
            found = j;
    }
    for (int j = lengthSegment - 1; (j > 0) && (found < 0); j--) {
        if (bytes[j] < 'A')
            found = j;
    }
    if ((found > 0) && !maybeInside(found))
        return found;
    // Without either (Chinese, Japanese), the walk ends at the last character to start before
    // the segment's end: one of the last few bytes.
    for (int j = lengthSegment - 1; (found < 0) && (j >= 0) && (j >= lengthSegment - UTF8MaxBytes);
         j--) {
        const int width = (codePage == 0) ? 1 : UTF8BytesOfLead[bytes[j]];
        if (!maybeInside(j) && (j + width >= lengthSegment))
            return j;
    }
    return -1;
}

} // namespace Scintilla
