// The engine measures a run of characters that all have a fixed-pitch font's own advance by
// arithmetic, and everything else with QTextLayout. Both must put every character where
// QTextLayout puts it, in the font every document's editor uses.

#include "documents/plain_editor.h"
#include "tests/support/test_main.h"

#include <Qsci/qsciscintilla.h>

#include <QTextLayout>

namespace {

constexpr char32_t Tab = 0x09;

QString fromCodePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// Lines of four copies of one character and a bar, one line per character.
QStringList linesOf(const QList<char32_t> &characters)
{
    QStringList lines;
    for (char32_t c : characters)
        lines.append(fromCodePoint(c).repeated(4) + QLatin1Char('|'));
    return lines;
}

QList<char32_t> range(char32_t first, char32_t last)
{
    QList<char32_t> characters;
    for (char32_t c = first; c <= last; ++c)
        characters.append(c);
    return characters;
}

// The font the engine draws its default style in, as its Qt layer builds it.
QFont engineFont(QsciScintilla &memo)
{
    const long style = QsciScintillaBase::STYLE_DEFAULT;
    QByteArray family(256, '\0');
    memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, style, family.data());
    QFont font;
    font.setFamily(QString::fromLatin1(family.constData()));
    font.setPointSizeF(
        double(memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, style)) /
        double(QsciScintillaBase::SC_FONT_SIZE_MULTIPLIER));
    const long weight = memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, style);
    font.setWeight(QFont::Weight(weight < 0 ? -weight : weight));
    font.setItalic(memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style));
    return font;
}

// Where QTextLayout puts the end of each character of `line`, one entry per UTF-16 unit; a
// tab goes to the next of the engine's tab stops, which the engine places itself.
QList<qreal> referenceEnds(const QString &line, const QFont &font, QPaintDevice *device,
                           int tabWidth)
{
    QList<qreal> ends;
    qreal start = 0;
    const QStringList pieces = line.split(QChar(Tab));
    for (const QString &piece : pieces) {
        if (&piece != &pieces.first()) {
            // The engine's tab stops, at least 2 pixels on.
            const qreal stop =
                QFontMetricsF(font, device).horizontalAdvance(QLatin1Char(' ')) * tabWidth;
            start = (std::floor((start + 2) / stop) + 1) * stop;
            ends.append(start);
        }
        QTextLayout layout(piece, font, device);
        layout.beginLayout();
        const QTextLine textLine = layout.createLine();
        layout.endLayout();
        for (int i = 1; i <= piece.size(); ++i)
            ends.append(start + textLine.cursorToX(i));
        start = ends.isEmpty() ? 0 : ends.last();
    }
    return ends;
}

} // namespace

class TestTextMeasurement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void charactersSitWhereQTextLayoutPutsThem_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QStringList>("lines");

        QList<char32_t> printable = range(0x20, 0x7e) + range(0xa0, 0xff);
        QString allPrintable;
        for (char32_t c : printable)
            allPrintable += fromCodePoint(c);
        QTest::newRow("UTF-8, characters below 256")
            << true << (linesOf(printable) << allPrintable);
        QTest::newRow("UTF-8, wide, combining, emoji, missing, tab")
            << true
            << (linesOf({0x6f22, 0x5b57, 0x3042, 0xff21, 0x0301, 0x1f600, 0x10348, 0x2603})
                << QStringLiteral("ab\u6f22\u5b57cd") << QStringLiteral("e\u0301e\u0301x")
                << QStringLiteral("x\U0001F600y") << QStringLiteral("tab\there\tx")
                << QStringLiteral("\tlead") << allPrintable + QStringLiteral("\u6f22"));
        QTest::newRow("8-bit, every character")
            << false << (linesOf(range(0x20, 0x7e) + range(0x80, 0xff)) << allPrintable);
    }

    void charactersSitWhereQTextLayoutPutsThem()
    {
        QFETCH(bool, utf8);
        QFETCH(QStringList, lines);

        QsciScintilla memo;
        ConfigurePlainEditor(memo);
        memo.setUtf8(utf8);
        memo.resize(600, 400);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        const QByteArray text = utf8 ? lines.join(QLatin1Char('\n')).toUtf8()
                                     : lines.join(QLatin1Char('\n')).toLatin1();
        memo.SendScintilla(QsciScintillaBase::SCI_SETTEXT, text.constData());

        const QFont font = engineFont(memo);
        const int tabWidth = int(memo.SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH));
        for (int line = 0; line < lines.size(); ++line) {
            const QString &characters = lines[line];
            const QList<qreal> ends = referenceEnds(characters, font, memo.viewport(), tabWidth);
            const long start = memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            const long x0 =
                memo.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, start);
            long position = start;
            for (int unit = 0; unit < characters.size(); ++unit) {
                const char16_t c = characters[unit].unicode();
                if (QChar::isHighSurrogate(c))
                    continue; // the character ends with its second unit
                position += utf8
                                ? QString(characters.mid(QChar::isLowSurrogate(c) ? unit - 1 : unit,
                                                         QChar::isLowSurrogate(c) ? 2 : 1))
                                      .toUtf8()
                                      .size()
                                : 1;
                const long x =
                    memo.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position);
                // The engine reports whole pixels.
                const long expected = long(ends[unit] + double(x0)) - x0;
                if (x - x0 != expected)
                    QFAIL(qPrintable(QStringLiteral("line %1 (%2), unit %3 (U+%4): at %5, "
                                                    "QTextLayout says %6")
                                         .arg(line)
                                         .arg(characters)
                                         .arg(unit)
                                         .arg(int(c), 4, 16, QLatin1Char('0'))
                                         .arg(x - x0)
                                         .arg(ends[unit])));
            }
        }
    }
};

CORVANE_TEST_MAIN(TestTextMeasurement)
#include "test_text_measurement.moc"
