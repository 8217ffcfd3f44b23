#include "documents/grapheme_clusters.h"

#include "documents/document_bytes.h"

#include <Qsci/qsciscintilla.h>

#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Bytes read either side of the position at first, and at most: a window grows only while the
// cluster found reaches its edge, which ordinary text never does.
constexpr long FirstReach = 128;
constexpr long WidestReach = 64 * 1024;

long send(const QsciScintilla &memo, unsigned int message, unsigned long w = 0, long l = 0)
{
    return memo.SendScintilla(message, w, l);
}

bool isAscii(const QsciScintilla &memo, long position)
{
    return static_cast<unsigned char>(send(memo, QsciScintillaBase::SCI_GETCHARAT,
                                           static_cast<unsigned long>(position))) < 0x80;
}

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

int sequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    return byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

int utf8Length(char16_t unit)
{
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

// A regional indicator, half of a flag: U+1F1E6 to U+1F1FF.
bool isRegionalIndicator(const QByteArray &bytes, qsizetype at)
{
    return at >= 0 && at + 4 <= bytes.size() && bytes[at] == '\xF0' && bytes[at + 1] == '\x9F' &&
           bytes[at + 2] == '\x87' && static_cast<unsigned char>(bytes[at + 3]) >= 0xA6 &&
           static_cast<unsigned char>(bytes[at + 3]) <= 0xBF;
}

// Where the run of regional indicators that ends at `position` begins, at most WidestReach
// before it; `position` when none ends there.
long regionalIndicatorsBefore(const QsciScintilla &memo, long lineStart, long position)
{
    if (position - lineStart < 4 ||
        !isRegionalIndicator(DocumentBytes(memo, position - 4, position), 0))
        return position;
    const long from = std::max(lineStart, position - WidestReach);
    const QByteArray before = DocumentBytes(memo, from, position);
    qsizetype start = before.size();
    while (isRegionalIndicator(before, start - 4))
        start -= 4;
    return from + long(start);
}

// Whole characters of the text between two positions of one line, and the byte offset of
// each UTF-16 unit from `start`, and of the end.
struct Window {
    long start = 0;
    long end = 0;
    QString text;
    QList<long> offsets;
};

// Empty when the bytes are not UTF-8, whose characters the engine steps over a byte at a time.
Window readWindow(const QsciScintilla &memo, long from, long to)
{
    QByteArray bytes = DocumentBytes(memo, from, to);
    qsizetype first = 0;
    while (first < bytes.size() && first < 3 && isContinuation(bytes[first]))
        ++first;
    qsizetype last = bytes.size();
    for (qsizetype i = bytes.size() - 1; i >= first && i >= bytes.size() - 4; --i) {
        if (!isContinuation(bytes[i])) {
            if (i + sequenceLength(bytes[i]) > bytes.size())
                last = i;
            break;
        }
    }
    bytes = bytes.sliced(first, last - first);

    Window window;
    window.start = from + long(first);
    window.end = from + long(last);
    window.text = QString::fromUtf8(bytes);
    window.offsets.reserve(window.text.size() + 1);
    long offset = 0;
    for (qsizetype i = 0; i < window.text.size(); ++i) {
        window.offsets.append(offset);
        if (window.text[i].isHighSurrogate() && i + 1 < window.text.size()) {
            window.offsets.append(offset);
            offset += 4;
            ++i;
        } else {
            offset += utf8Length(window.text[i].unicode());
        }
    }
    window.offsets.append(offset);
    if (offset != bytes.size())
        return Window();
    return window;
}

} // namespace

GraphemeCluster ClusterAt(const QsciScintilla &memo, long position)
{
    const GraphemeCluster none{position, position};
    if (!memo.isUtf8())
        return none;
    const long line =
        send(memo, QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long lineStart =
        send(memo, QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lineEnd =
        send(memo, QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    if (position < lineStart || position >= lineEnd)
        return none;
    // Between two ASCII characters there is always a boundary.
    if (isAscii(memo, position) && (position == lineStart || isAscii(memo, position - 1)) &&
        (position + 1 == lineEnd || isAscii(memo, position + 1)))
        return {position, position + 1};

    // Regional indicators pair from the first of their run, and Qt's finder pairs them wrongly
    // after an emoji: by a run of them, a window starts where the run does.
    const long flagsStart = regionalIndicatorsBefore(memo, lineStart, position);
    const bool byFlags = flagsStart < position ||
                         (lineEnd - position >= 4 &&
                          isRegionalIndicator(DocumentBytes(memo, position, position + 4), 0));
    for (long reach = FirstReach;; reach *= 4) {
        const long from = byFlags ? flagsStart : std::max(lineStart, position - reach);
        const Window window = readWindow(memo, from, std::min(lineEnd, position + reach));
        const auto at =
            std::lower_bound(window.offsets.begin(), window.offsets.end(), position - window.start);
        if (at == window.offsets.end() || *at != position - window.start ||
            at + 1 == window.offsets.end())
            return none;
        const auto index = at - window.offsets.begin();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window.text);
        finder.setPosition(index);
        const qsizetype first = finder.isAtBoundary() ? index : finder.toPreviousBoundary();
        finder.setPosition(index);
        const qsizetype last = finder.toNextBoundary();
        const GraphemeCluster cluster{window.start + window.offsets[first],
                                      window.start + window.offsets[last]};
        // Only the edges of a window may be wrong: a cluster there may go on outside it.
        const bool startKnown =
            byFlags || window.start == lineStart || cluster.start > window.start;
        const bool endKnown = window.end == lineEnd || cluster.end < window.end;
        if ((startKnown && endKnown) || reach >= WidestReach)
            return cluster;
    }
}
