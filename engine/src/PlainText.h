/** @file PlainText.h Text that breaks into no segment of its own, found without a lookup a byte. */

#ifndef PLAINTEXT_H
#define PLAINTEXT_H

namespace Scintilla {

class LineLayout;
class Range;
class SpecialRepresentations;

// Drawing takes a long run a piece of about this length at a time.
constexpr int lengthDrawingPiece = 4096;

// How many bytes the engine takes as one character of UTF-8: a valid sequence, else one byte
// (UTF8DrawBytes), inline for ASCII and the commonest two- and three-byte characters, of which a
// long line has millions.
int DrawBytes(const unsigned char *us, int len) noexcept;

// Whether bytes s to s + n are text that breaks into no segment of its own: no representation
// (a tab, a control character, invalid UTF-8) and one style.
bool PlainRun(const SpecialRepresentations &reprs, const char *s, const unsigned char *styles,
              int n, bool utf8) noexcept;

// Where the break finder may stop going back towards the start of a run, from nextBreak: at the
// start of a word, or between two ideographs, well before the first visible character. Going
// back to the run's start would walk the whole of a long line on every paint.
bool StartsWellBefore(const LineLayout &ll, int nextBreak, int firstVisible, const Range &range,
                      bool unicode) noexcept;

// For BreakFinder::Next, from `from` on: passes over characters that start no representation
// and continue the style and the selection (before saeNext), which cannot end a segment, and
// returns where it stopped. With drawing, a long run is cut at a word's start once a piece of
// lengthDrawingPiece from prev is passed over. `stop` tells that the segment ends there: at the
// range's end or at such a cut.
int PassPlainText(const LineLayout &ll, const SpecialRepresentations &reprs, const Range &range,
                  int from, int prev, int saeNext, bool unicode, bool drawing, bool &stop) noexcept;

} // namespace Scintilla

#endif
