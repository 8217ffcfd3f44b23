/** @file PlainText.cpp Text that breaks into no segment of its own, found without a lookup a byte.
 */

#include "ScintillaInternals.h"

#include "PlainText.h"

namespace Scintilla {

namespace {

// Whether drawing may cut a run at i: between two CJK ideographs (three bytes each, U+4000 to
// U+9FFF), which are drawn each on its own. Text without spaces has no other place to cut.
bool BetweenIdeographs(const LineBytes<char> &chars, int i, int start, int end) noexcept
{
    if ((i - 3 < start) || (i + 3 > end))
        return false;
    auto ideographAt = [&chars](int k) noexcept {
        const unsigned char lead = chars[k];
        return (lead >= 0xe4) && (lead <= 0xe9) && UTF8IsTrailByte(chars[k + 1]) &&
               UTF8IsTrailByte(chars[k + 2]);
    };
    return ideographAt(i - 3) && ideographAt(i);
}

bool WordStartsAt(const LineBytes<char> &chars, int i) noexcept
{
    return IsSpaceOrTab(chars[i - 1]) && !IsSpaceOrTab(chars[i]);
}

// Whether a long run may be cut at i: at the start of a word, or in Unicode between two
// ideographs, within bytes start to end of the line.
bool MayCutRunAt(const LineBytes<char> &chars, int i, int start, int end, bool unicode) noexcept
{
    return WordStartsAt(chars, i) || (unicode && BetweenIdeographs(chars, i, start, end));
}

// How many bytes from nextBreak (past the line's first byte) up to end are characters that start
// no representation and continue the style: what PlainCharacterAt would pass over one character
// at a time, taken in a loop that keeps what it reads in registers. In text mixing one-byte and
// multi-byte characters that function's branches cost a tenth of a keystroke.
int PlainBytesFrom(const LineLayout &ll, const SpecialRepresentations &reprs, int nextBreak,
                   int end, int lineEnd) noexcept
{
    // Indexed from nextBreak, which the window holds, as does what follows up to end.
    const unsigned char *chars = reinterpret_cast<const unsigned char *>(ll.chars.From(nextBreak));
    const unsigned char *styles = ll.styles.From(nextBreak);
    const int available = lineEnd - nextBreak;
    const int stopAt = end - nextBreak;
    int at = 0;
    if (ll.styles[nextBreak] == ll.styles[nextBreak - 1]) {
        while (at < stopAt) {
            const unsigned char ch = chars[at];
            int width = 1;
            if (ch < 0x80) {
                if (reprs.MayStartWith(ch))
                    break;
            } else {
                width = DrawBytes(chars + at, available - at);
                if ((width == 1) || reprs.MayStartLong(ch))
                    break;
            }
            if ((at > 0) && (styles[at] != styles[at - 1]))
                break;
            at += width;
        }
    }
    return at;
}

// The bytes of the character at nextBreak when it ends no segment, else 0. An ASCII character
// that starts no representation and continues the style and the selection is one byte and no
// break. The same for a whole UTF-8 character of more than one byte: a long line of another
// script has millions, and looking each up among the representations was most of a keystroke's
// work.
int PlainCharacterAt(const LineLayout &ll, const SpecialRepresentations &reprs, int nextBreak,
                     int lineEnd, int saeNext, bool unicode) noexcept
{
    const bool sameStyle = (nextBreak > 0) && (ll.styles[nextBreak] == ll.styles[nextBreak - 1]);
    const unsigned char ch = ll.chars[nextBreak];
    if ((ch < 0x80) && !reprs.MayStartWith(ch) && sameStyle && (nextBreak != saeNext))
        return 1;
    if (unicode && sameStyle && (nextBreak != saeNext) && !reprs.MayStartLong(ch)) {
        const int width = DrawBytes(
            reinterpret_cast<const unsigned char *>(ll.chars.From(nextBreak)), lineEnd - nextBreak);
        if (width > 1)
            return width;
    }
    return 0;
}

} // namespace

int DrawBytes(const unsigned char *us, int len) noexcept
{
    if (UTF8IsAscii(us[0]))
        return 1;
    const int width = UTF8BytesOfLead[us[0]];
    if ((width == 2) && (len >= 2))
        return UTF8IsTrailByte(us[1]) ? 2 : 1;
    if ((width == 3) && (len >= 3) && (us[0] != 0xe0) && (us[0] != 0xed) && (us[0] != 0xef))
        return (UTF8IsTrailByte(us[1]) && UTF8IsTrailByte(us[2])) ? 3 : 1;
    return UTF8DrawBytes(us, len);
}

bool PlainRun(const SpecialRepresentations &reprs, const char *s, const unsigned char *styles,
              int n, bool utf8) noexcept
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(s);
    for (int i = 0; i < n;) {
        const unsigned char ch = bytes[i];
        if ((ch < 0x80) || !utf8) {
            if (reprs.MayStartWith(ch))
                return false;
            i++;
        } else {
            const int width = DrawBytes(bytes + i, n - i);
            if ((width == 1) || reprs.MayStartLong(ch))
                return false;
            i += width;
        }
    }
    return std::all_of(styles, styles + n,
                       [styles](unsigned char style) noexcept { return style == styles[0]; });
}

bool StartsWellBefore(const LineLayout &ll, int nextBreak, int firstVisible, const Range &range,
                      bool unicode) noexcept
{
    if (firstVisible - nextBreak <= BreakFinder::lengthStartSubdivision)
        return false;
    return WordStartsAt(ll.chars, nextBreak) ||
           (unicode && BetweenIdeographs(ll.chars, nextBreak, static_cast<int>(range.start),
                                         static_cast<int>(range.end)));
}

int PassPlainText(const LineLayout &ll, const SpecialRepresentations &reprs, const Range &range,
                  int from, int prev, int saeNext, bool unicode, bool drawing, bool &stop) noexcept
{
    const int lineEnd = static_cast<int>(range.end);
    int nextBreak = from;
    stop = false;
    while (nextBreak < lineEnd) {
        // What cannot end a segment, up to the next place that may, passed over in one go.
        if (unicode && (nextBreak > 0)) {
            int end = std::min(lineEnd, saeNext);
            if (drawing)
                end = std::min(end, prev + lengthDrawingPiece);
            nextBreak += PlainBytesFrom(ll, reprs, nextBreak, end, lineEnd);
            if (nextBreak >= lineEnd)
                break;
        }
        // Drawing stops at the window's edge: it takes a long run a piece at a time, cut at the
        // start of a word, instead of finding the run's end first.
        if (drawing && (nextBreak - prev >= lengthDrawingPiece) &&
            MayCutRunAt(ll.chars, nextBreak, static_cast<int>(range.start), lineEnd, unicode))
            break;
        const int width = PlainCharacterAt(ll, reprs, nextBreak, lineEnd, saeNext, unicode);
        if (width == 0)
            return nextBreak;
        nextBreak += width;
    }
    stop = true;
    return nextBreak;
}

} // namespace Scintilla
