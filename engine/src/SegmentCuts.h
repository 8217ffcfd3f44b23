/** @file SegmentCuts.h Where a long run of text is cut into segments, found from its end. */

#ifndef SEGMENTCUTS_H
#define SEGMENTCUTS_H

namespace Scintilla {

// Where Document::SafeSegment cuts the first lengthSegment bytes of text, in UTF-8 (code page
// SC_CP_UTF8) or 8-bit text (0), found looking back from the end rather than walking every byte
// from the start: the last start of a word, else the last byte below 'A', else the start of the
// last character. -1 when only the walk can tell: in another encoding, or where invalid UTF-8
// could hide the cut.
int SegmentCutFromEnd(const char *text, int lengthSegment, int codePage) noexcept;

} // namespace Scintilla

#endif
