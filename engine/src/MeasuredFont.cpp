/** @file MeasuredFont.cpp A font that measures runs of text by arithmetic when it is fixed-pitch.
 */

#include "MeasuredFont.h"

#include "Clusters.h"
#include "Utf8Character.h"

#include <QFontInfo>
#include <QStringView>
#include <QTextLayout>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Scintilla {

void MeasuredFont::reset(QPaintDevice *pd, int dpi_)
{
    dpi = dpi_;
    atDevice = pd ? QFont(*this, pd) : QFont(*this);
    fixed = QFontInfo(atDevice).fixedPitch();
    raw = QRawFont::fromFont(atDevice);
    bmp.assign(fixed ? 0x10000 : 0, Unknown);
    beyond.clear();
    clusters.clear();
    own = 0;

    if (!fixed)
        return;

    // The font's own advance: its space's.
    QTextLayout layout(QStringLiteral(" "), atDevice, pd);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    own = qRound(line.cursorToX(1) * 64);
    fixed = own > 0;
}

bool MeasuredFont::fixedPitch(QPaintDevice *pd, int dpi_)
{
    if (dpi != dpi_)
        reset(pd, dpi_);
    return fixed;
}

namespace {

// Whether a character of its category may stand alone: not a mark, a line or paragraph
// separator, a control or format character, a surrogate, one for private use or one unassigned.
bool CategoryStandsAlone(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}

// Whether a character runs left to right or is neutral: any other is shaped or placed with its
// neighbours.
bool LeftToRightOrNeutral(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON:
        return true;
    default:
        return false;
    }
}

// The East Asian wide characters, drawn on a grid of their own.
bool EastAsianWide(char32_t c)
{
    return (c >= 0x2e80 && c < 0xa4d0) || (c >= 0xac00 && c < 0xd7a4) ||
           (c >= 0xf900 && c < 0xfb00) || (c >= 0xfe30 && c < 0xfe50) ||
           (c >= 0xff01 && c < 0xff61) || (c >= 0xffe0 && c < 0xffe7) ||
           (c >= 0x20000 && c < 0x40000);
}

// Whether a character may be in a cluster measured whole: of the scripts measured alone, or the
// marks and symbols they share; never one shaped with its neighbours or right to left.
bool MayJoinCluster(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        break;
    }
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirB:
    case QChar::DirS:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return false;
    default:
        break;
    }
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
        return true;
    default:
        return false;
    }
}

// What a character or cluster is measured after before it is measured by arithmetic: a letter
// of each script whose runs the engine measures by arithmetic. Qt picks the font of a character
// the engine's font lacks, and of what takes its neighbours' script, by that script: after Greek
// or Cyrillic a mathematical symbol comes from another font than after Latin, after Hangul or
// kana the spaces U+2000 to U+200A do, and a mark no font has is drawn apart in a Hangul run.
// Hangul and kana come last (FollowersOfMarks).
const QString &Neighbours()
{
    static const QString neighbours = QStringLiteral("a\u03b1\u0430\u4e00\uac00\u3042");
    return neighbours;
}

// What marks at a run's start (the rest of a cluster cut before them) are measured before. Such
// marks take the script of what follows them: before Hangul or kana Qt gives them room of their
// own, so a run that holds either after them is left to QTextLayout (LastHangulOrKana): the
// Neighbours() but those two.
QStringView FollowersOfMarks()
{
    return QStringView(Neighbours()).chopped(2);
}

// Where the last Hangul or kana of a run starts, or -1.
int LastHangulOrKana(const unsigned char *bytes, int len)
{
    int last = -1;
    for (int i = 0; i < len;) {
        const Utf8Character ch = DecodeUtf8(bytes + i, len - i);
        const char32_t c = ch.value;
        if ((c >= 0x1100 && c < 0x1200) || (c >= 0x3040 && c < 0x3100) ||
            (c >= 0x3130 && c < 0x3190) || (c >= 0x31f0 && c < 0x3200) ||
            (c >= 0xa960 && c < 0xa980) || (c >= 0xac00 && c < 0xd800) ||
            (c >= 0xff65 && c < 0xffe0))
            last = i;
        i += ch.bytes;
    }
    return last;
}

// The text that measures `one` after each neighbour and, where `itself`, after itself; and where
// each of its measurements starts.
QString AfterNeighbours(const QString &one, bool itself, std::vector<int> *from)
{
    QString text;
    for (const QChar neighbour : Neighbours()) {
        text += neighbour;
        if (from)
            from->push_back(int(text.size()));
        text += one;
    }
    if (itself) {
        if (from)
            from->push_back(int(text.size()));
        text += one;
    }
    return text;
}

} // namespace

// Whether a character's advance is the same alone as in any run: not when it combines with its
// neighbours (marks, joiners, variation selectors, emoji), is shaped with them (complex and
// right-to-left scripts, Hangul jamo) or may be drawn from another fallback font in another
// script's company. The font's own characters must have its own advance; East Asian wide
// characters, from the font or a fallback font, are drawn on a grid of their own; any other
// character the font lacks is left to QTextLayout.
MeasuredFont::Alone MeasuredFont::mayStandAlone(char32_t c) const
{
    if (!CategoryStandsAlone(c) || !LeftToRightOrNeutral(c))
        return Never;

    // Emoji and regional indicators pair up and take modifiers.
    if (c >= 0x1f000 && c < 0x20000)
        return Never;

    const bool eastAsianWide = EastAsianWide(c);
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
        if (eastAsianWide)
            return GridAdvance;
        return raw.supportsCharacter(c) ? OwnAdvance : Never;
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
        return eastAsianWide ? GridAdvance : Never;
    case QChar::Script_Hangul:
        // Syllables only: jamo join into syllables.
        return c >= 0xac00 && c < 0xd7a4 ? GridAdvance : Never;
    default:
        return Never;
    }
}

void MeasuredFont::setAdvance(char32_t c, int value)
{
    if (c < 0x10000)
        bmp[c] = value;
    else
        beyond[c] = value;
}

// Each character is measured in one QTextLayout after each of the Neighbours() and after
// itself; it is measured by arithmetic only when all agree, so that neither kerning with such
// neighbours nor a fallback font chosen by the neighbours' script changes it. A run of the
// font's own characters takes its own advance: that is checked too.
void MeasuredFont::learn(QPaintDevice *pd, std::vector<char32_t> unknown)
{
    std::sort(unknown.begin(), unknown.end());
    unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());

    std::vector<char32_t> candidates;
    std::vector<bool> ownAdvanceOnly;
    std::vector<std::vector<int>> measuredFrom; // where each measurement of a candidate starts
    QString text;

    for (char32_t c : unknown) {
        if (advance(c) != Unknown)
            continue;
        const Alone alone = mayStandAlone(c);
        if (alone == Never) {
            setAdvance(c, 0);
            continue;
        }
        candidates.push_back(c);
        ownAdvanceOnly.push_back(alone == OwnAdvance);
        const int at = int(text.size());
        std::vector<int> from;
        text += AfterNeighbours(QString::fromUcs4(&c, 1), true, &from);
        for (int &start : from)
            start += at;
        measuredFrom.push_back(std::move(from));
    }

    if (candidates.empty())
        return;

    QTextLayout layout(text, atDevice, pd);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();

    for (size_t k = 0; k < candidates.size(); ++k) {
        const char32_t c = candidates[k];
        const int units = c < 0x10000 ? 1 : 2;
        auto width = [&line, units](int start) {
            return qRound((line.cursorToX(start + units) - line.cursorToX(start)) * 64);
        };
        const int measured = width(measuredFrom[k].front());
        bool agree = measured > 0 && (!ownAdvanceOnly[k] || measured == own);
        for (const int start : measuredFrom[k])
            agree = agree && width(start) == measured;
        setAdvance(c, agree ? measured : 0);
    }
}

// A cluster is measured in QTextLayout after each of the Neighbours() and after itself, as a
// character is learned; one that starts with what extends a character (a run cut inside a
// cluster) only where a run starts, before each of FollowersOfMarks().
// Colour emoji cost a decoded image each in QTextLayout: a line of them is measured a cluster
// at a time, each learned once.
const std::vector<int> &MeasuredFont::clusterAdvances(QPaintDevice *pd, const char *s, int len)
{
    clusterKey.assign(s, len);
    const auto found = clusters.find(clusterKey);
    if (found != clusters.end())
        return found->second;
    // Adversarial text could make any number of them.
    if (clusters.size() >= 4096)
        clusters.clear();
    std::vector<int> &advances = clusters[clusterKey];

    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(s);
    std::vector<int> unitEnds(len);
    int units = 0;
    bool allMayJoin = true;
    for (int i = 0; i < len;) {
        const Utf8Character ch = DecodeUtf8(bytes + i, len - i);
        allMayJoin = allMayJoin && ch.valid && MayJoinCluster(ch.value);
        units += ch.units;
        for (int b = 0; b < ch.bytes; ++b)
            unitEnds[i++] = units;
    }
    if (!allMayJoin)
        return advances;

    const QString cluster = QString::fromUtf8(s, len);
    const bool extending = ExtendsCluster(DecodeUtf8(bytes, len).value);
    // After itself only when it would not join itself: when it ends in a joiner, or is half a
    // flag (a run cut between its regional indicators).
    const bool joining = ((len >= 3) && (DecodeUtf8(bytes + len - 3, 3).value == 0x200d)) ||
                         ((len == 4) && RegionalIndicator(DecodeUtf8(bytes, len).value));
    std::vector<std::pair<QString, std::vector<int>>> texts;
    if (extending) {
        for (const QChar follower : FollowersOfMarks())
            texts.push_back({cluster + follower, {0}});
    } else {
        std::vector<int> from;
        QString text = AfterNeighbours(cluster, !joining, &from);
        texts.push_back({std::move(text), std::move(from)});
    }
    std::vector<int> measured;
    for (const auto &text : texts) {
        QTextLayout layout(text.first, atDevice, pd);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        for (const int from : text.second) {
            const qreal x0 = line.cursorToX(from);
            std::vector<int> offsets(len);
            for (int b = 0; b < len; ++b)
                offsets[b] = qRound((line.cursorToX(from + unitEnds[b]) - x0) * 64);
            if (measured.empty())
                measured = offsets;
            if ((offsets != measured) || (offsets.back() < 0))
                return advances;
        }
    }
    advances = std::move(measured);
    return advances;
}

namespace {

// Puts the character of `bytes` bytes at i after the text before it, at x, which grows by its
// advance; every byte of a character is at its end. Returns where the next one begins.
inline int place(double *positions, int i, int bytes, int advance, std::int64_t &x)
{
    x += advance;
    const double position = static_cast<double>(x) / 64.0;
    for (int b = 0; b < bytes; b++)
        positions[i + b] = position;
    return i + bytes;
}

// Adds the advances of the characters from i on while each is valid UTF-8 (or a byte) of up to
// three bytes with a known advance, returning where it stopped: the loop that calls it keeps
// every check for the rest. Alone, its locals stay in registers; in text mixing one-byte and
// two-byte characters the general loop's branches and spills cost a tenth of a keystroke.
int measureKnown(const int *table, bool unicode, const unsigned char *bytes, int i, int len,
                 std::int64_t &xInOut, double *positions)
{
    std::int64_t x = xInOut;
    while (i < len) {
        Utf8Character ch{1, 1, bytes[i], true};
        if (unicode && ch.value >= 0x80) {
            ch = DecodeUtf8(bytes + i, len - i);
            if (!ch.valid || ch.value > 0xffff)
                break;
        }
        const int advance = table[ch.value];
        if (advance <= 0)
            break;
        i = place(positions, i, ch.bytes, advance, x);
    }
    xInOut = x;
    return i;
}

} // namespace

int MeasuredFont::measureCluster(QPaintDevice *pd, const char *s, int i, int len, int clusterEnd,
                                 char32_t character, std::int64_t &x, double *positions,
                                 int &lastHangulOrKana)
{
    // A cluster, from the character before this one when this one extends it.
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(s);
    int start = i;
    if (ExtendsCluster(character) && (i > clusterEnd)) {
        int before = i - 1;
        while ((before > clusterEnd) && ((bytes[before] & 0xc0) == 0x80))
            --before;
        const Utf8Character base = DecodeUtf8(bytes + before, len - before);
        const int baseAdvance = base.valid ? advance(base.value) : 0;
        if ((before + base.bytes == i) && (baseAdvance > 0)) {
            start = before;
            x -= baseAdvance;
        }
    }
    const int end = ClusterEnd(bytes, start, len, longestCluster);
    if (ExtendsCluster(DecodeUtf8(bytes + start, len - start).value)) {
        if (lastHangulOrKana == -2)
            lastHangulOrKana = LastHangulOrKana(bytes, len);
        if (lastHangulOrKana >= end)
            return -1;
    }
    const std::vector<int> &offsets = clusterAdvances(pd, s + start, end - start);
    if (offsets.empty())
        return -1;
    for (int b = start; b < end; ++b)
        positions[b] = static_cast<double>(x + offsets[b - start]) / 64.0;
    x += offsets.back();
    return end;
}

// Building a QTextLayout for every run of a long line is what makes laying it out slow.
bool MeasuredFont::measure(QPaintDevice *pd, const char *s, int len, bool unicode,
                           double *positions)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(s);
    std::vector<char32_t> unknown;

    // Twice at most: the characters not yet known are learned after the first pass.
    for (int pass = 0; pass < 2; ++pass) {
        std::int64_t x = 0;
        int clusterEnd = 0; // where the last cluster measured whole ended
        int lastHangulOrKana = -2;
        for (int i = 0; i < len;) {
            // The common characters in a tight loop; the rest one at a time below.
            i = measureKnown(bmp.data(), unicode, bytes, i, len, x, positions);
            if (i >= len)
                break;

            Utf8Character ch{1, 1, bytes[i], true};
            if (unicode && ch.value >= 0x80) {
                ch = DecodeUtf8(bytes + i, len - i);
                if (!ch.valid)
                    return false;
            }

            const int known = advance(ch.value);
            if ((known == 0) && (!unicode || !unknown.empty())) {
                if (!unicode)
                    return false;
                // Only gathering the characters to learn: a cluster is measured after that.
                i += ch.bytes;
                continue;
            }
            if (known == 0) {
                i = clusterEnd = measureCluster(pd, s, i, len, clusterEnd, ch.value, x, positions,
                                                lastHangulOrKana);
                if (i < 0)
                    return false;
                continue;
            }
            if (known < 0) {
                unknown.push_back(ch.value);
                // Only gathering now.
                if (pass == 0) {
                    i += ch.bytes;
                    continue;
                }
                return false;
            }

            i = place(positions, i, ch.bytes, known, x);
        }

        if (unknown.empty())
            return true;
        learn(pd, unknown);
        unknown.clear();
    }
    return false;
}

} // namespace Scintilla
