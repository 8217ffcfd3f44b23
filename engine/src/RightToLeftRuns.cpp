/** @file RightToLeftRuns.cpp Runs holding right-to-left text, measured as the editor draws them. */

#include "RightToLeftRuns.h"

#include "Utf8Character.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace Scintilla {

namespace {

// The character at i, moving i to its low surrogate if it has one: the scripts written right to
// left beyond the first plane (Adlam, Hanifi Rohingya...) are pairs of surrogates.
char32_t codePointAt(const QString &qs, qsizetype &i)
{
    const QChar c = qs[i];
    if (c.isHighSurrogate() && i + 1 < qs.size() && qs[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, qs[++i]);
    return c.unicode();
}

QChar::Direction characterDirection(const QString &qs, qsizetype i)
{
    return i < qs.size() ? QChar::direction(codePointAt(qs, i)) : QChar::DirON;
}

bool isRightToLeft(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
        return true;
    default:
        return false;
    }
}

} // namespace

RightToLeftRuns::RightToLeftRuns() = default;
RightToLeftRuns::~RightToLeftRuns() = default;

bool RightToLeftRuns::Holds(const QString &qs)
{
    for (qsizetype i = 0; i < qs.size(); ++i) {
        const char32_t c = codePointAt(qs, i);
        // Below U+0590 every character is left to right or neutral.
        if (c >= 0x0590 && isRightToLeft(c))
            return true;
    }
    return false;
}

void RightToLeftRuns::Forget()
{
    drawn.reset();
}

// A run laid out as it is drawn: a line running left to right, its right-to-left parts reversed.
QTextLine RightToLeftRuns::drawnRun(QPaintDevice *pd, const QFont &font, const QString &qs)
{
    if (!drawn || drawn->text() != qs || drawn->font() != font) {
        drawn = std::make_unique<QTextLayout>(qs, font, pd);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        drawn->setTextOption(option);
        drawn->beginLayout();
        drawn->createLine();
        drawn->endLayout();
    }
    return drawn->lineAt(0);
}

// Laid out right to left, the run's positions ran backwards, and the engine's must grow along
// the line: the run is measured in the order it is stored (a left-to-right override), each
// character as wide as it is there, and the positions made to end where Qt's drawing of the run
// ends, which shaping right to left may make wider or narrower.
void RightToLeftRuns::Measure(QPaintDevice *pd, const QFont &font, const QString &qs, const char *s,
                              int len, double *positions)
{
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);

    // Embeddings, overrides and isolates of the run's own would end the override early: in this
    // copy they are zero-width spaces, as wide as they are drawn.
    QString stored = QChar(0x202d) + qs + QChar(0x202c);
    for (qsizetype i = 1; i + 1 < stored.size(); ++i) {
        const char16_t c = stored[i].unicode();
        if ((c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069))
            stored[i] = QChar(0x200b);
    }

    QTextLayout layout(stored, font, pd);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();

    // Not even Hebrew, which is not shaped, is always as wide in either order: a neutral
    // character beside it is drawn in another font when the reversal puts it in a run of its own.
    const double storedWidth = line.cursorToX(int(qs.size()) + 1);
    const double runWidth = drawnRun(pd, font, qs).naturalTextWidth();
    const double scale = storedWidth > 0 ? runWidth / storedWidth : 1.0;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(s);
    int character = 0;
    int i = 0;
    double previous = 0;

    while (character < qs.size() && i < len) {
        const Utf8Character ch = DecodeUtf8(bytes + i, len - i);
        const double end = line.cursorToX(1 + character + ch.units);
        // A mark Qt cannot place on what comes before it (a control character) may put the
        // cursor after it left of the cursor before it.
        const double position = std::clamp(scale == 1.0 ? end : end * scale, previous, runWidth);
        previous = position;
        for (int b = 0; b < ch.bytes; b++)
            positions[i++] = position;
        character += ch.units;
    }

    // The run's end where Qt draws it, exactly.
    while (i < len)
        positions[i++] = runWidth;
    if (len > 0)
        positions[len - 1] = runWidth;
}

bool RightToLeftRuns::MeasureCarets(QPaintDevice *pd, const QFont &font, const char *s, int len,
                                    const double *positions, double *carets, double *lefts)
{
    const QString qs = QString::fromUtf8(s, len);
    if (!Holds(qs))
        return false;

    const QTextLine line = drawnRun(pd, font, qs);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(s);

    // The bytes of a character share its caret and its place, as Measure maps them.
    int character = 0;
    int i = 0;
    while (i < len) {
        const Utf8Character ch = DecodeUtf8(bytes + i, len - i);
        const int at = std::min(character, int(qs.size()));
        const double caret = line.cursorToX(at);
        const double width = positions[i + ch.bytes - 1] - (i > 0 ? positions[i - 1] : 0);

        // A character's leading edge, and its trailing one, tell where it is: a right-to-left
        // one's leading edge is its right side, and shaping may draw it wider or narrower than
        // its stored-order width. Where a run of either direction begins, Qt gives both edges on
        // the side of the text before the run; the next character's leading edge is then beside
        // it.
        const double trailing = line.cursorToX(at, QTextLine::Trailing);
        double left;
        if (std::abs(trailing - caret) >= 0.01)
            left = std::min(caret, trailing);
        else if (const QChar::Direction direction = characterDirection(qs, at);
                 direction == QChar::DirR || direction == QChar::DirAL)
            left = at + ch.units < qs.size() ? line.cursorToX(at + ch.units) : caret - width;
        else
            left = caret;

        for (int b = 0; b < ch.bytes; b++) {
            carets[i] = caret;
            lefts[i++] = left;
        }
        character += ch.units;
    }

    carets[len] = line.cursorToX(int(qs.size()));
    lefts[len] = carets[len];
    return true;
}

} // namespace Scintilla
