// The engine measures a run of characters that each have an advance of their own by arithmetic,
// and everything else with QTextLayout. Both must put every character where QTextLayout puts
// it, in the font every document's editor uses.

#include "documents/plain_editor.h"
#include "tests/support/engine_font.h"
#include "tests/support/test_main.h"

#include <Qsci/qsciscintilla.h>

#include <QImage>
#include <QRandomGenerator>
#include <QTextLayout>

#ifdef CORVANE_ENGINE_INTERNALS
#include "tests/support/engine_layout.h"
#include "tests/support/engine_measure.h"

#include <QHash>
#endif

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

using Ranges = QList<std::pair<char32_t, char32_t>>;

const Ranges Ascii{{0x20, 0x7e}};
const Ranges Cyrillic{{0x410, 0x44f}, {0x401, 0x401}, {0x451, 0x451}, {0x20, 0x20}, {0x2c, 0x2e}};
const Ranges GreekAndAccentedLatin{{0x391, 0x3a9},   {0x3b1, 0x3c9}, {0x386, 0x38f},
                                   {0x1f00, 0x1ffe}, {0xc0, 0x17f},  {0x20, 0x20}};
const Ranges Chinese{{0x4e00, 0x9fff}, {0x3000, 0x303f}, {0xff01, 0xff5e}, {0x20000, 0x2a6df}};
const Ranges Kana{{0x3041, 0x3096}, {0x30a1, 0x30fa}, {0xac00, 0xd7a3}};
// Characters shaped with their neighbours, joined or combined, and ones no installed font has.
const Ranges Shaped{{0x300, 0x36f},   {0x600, 0x6ff},   {0x900, 0x97f},     {0x1f600, 0x1f64f},
                    {0xfe0f, 0xfe0f}, {0x200d, 0x200d}, {0x1f1e6, 0x1f1ff}, {0x1100, 0x11ff}};
const Ranges Missing{{0x10000, 0x1007f}, {0x10330, 0x1034a}, {0xe000, 0xe0ff}, {0x0378, 0x0379}};

// A run of `length` characters drawn from `ranges`, each range as likely as any other.
QByteArray randomRun(QRandomGenerator &random, const Ranges &ranges, int length)
{
    QString text;
    for (int i = 0; i < length; ++i) {
        const auto &[first, last] = ranges[random.bounded(int(ranges.size()))];
        const char32_t c = first + char32_t(random.bounded(int(last - first + 1)));
        text += fromCodePoint(c);
    }
    return text.toUtf8();
}

#ifdef CORVANE_ENGINE_INTERNALS
// A device of `dpi` dots per inch, to measure on as on a screen of that resolution.
QImage deviceAt(int dpi)
{
    QImage device(8, 8, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    return device;
}
#endif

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

    // The caret's column counts a tab to the next tab stop and any other character as one,
    // across the pieces the engine reads a long line in, for tab stops a power of two apart
    // and not. On a line past 64 KB, where the engine keeps its counts a block at a time, also
    // after edits in the middle and near the start, and after undoing them.
    void columnsCountTabsToTheNextStop_data()
    {
        QTest::addColumn<int>("tabWidth");
        QTest::addColumn<int>("length");
        for (int tabWidth : {8, 4, 1, 3})
            QTest::addRow("tab width %d", tabWidth) << tabWidth << 10000;
        for (int tabWidth : {8, 3})
            QTest::addRow("tab width %d, 100 KB", tabWidth) << tabWidth << 100000;
    }

    void columnsCountTabsToTheNextStop()
    {
        QFETCH(int, tabWidth);
        QFETCH(int, length);

        QsciScintilla memo;
        ConfigurePlainEditor(memo);
        memo.setUtf8(true);
        memo.setTabWidth(tabWidth);
        const QList<QByteArray> pieces{"\t",
                                       "\t\t",
                                       "a",
                                       "word",
                                       "x y,z",
                                       "\x01",
                                       "\x7f",
                                       " ",
                                       QByteArray(13, 'w'),
                                       QStringLiteral("\u0441\u0442\u043e\u043b\u6f22").toUtf8()};
        QRandomGenerator random(20261216u + uint(tabWidth));
        QByteArray line;
        while (line.size() < length)
            line += pieces[random.bounded(int(pieces.size()))];
        memo.SendScintilla(QsciScintillaBase::SCI_SETTEXT, line.constData());

        // Every character's column against a count of the line's text (on the long line, every
        // seventh character's: the count itself goes through them all).
        const int stride = length < 65536 ? 1 : 7;
        const auto columnsCounted = [&](const char *after) {
            const QString characters = QString::fromUtf8(memo.bytes(0, memo.length()).chopped(1));
            long column = 0;
            long position = 0;
            for (qsizetype unit = 0; unit <= characters.size(); ++unit) {
                const bool last = unit == characters.size();
                if (unit % stride == 0 || last) {
                    const long reported = memo.SendScintilla(QsciScintillaBase::SCI_GETCOLUMN,
                                                             static_cast<unsigned long>(position));
                    if (reported != column)
                        QFAIL(qPrintable(QStringLiteral("%1, byte %2: column %3, expected %4")
                                             .arg(QLatin1String(after))
                                             .arg(position)
                                             .arg(reported)
                                             .arg(column)));
                }
                if (last)
                    break;
                column = characters[unit] == QLatin1Char('\t') ? (column / tabWidth + 1) * tabWidth
                                                               : column + 1;
                position += characters.mid(unit, 1).toUtf8().size();
            }
        };
        columnsCounted("set");
        if (length < 65536)
            return;
        // At character boundaries: pieces of other lengths, and a tab, change the columns of
        // everything after them.
        const auto boundary = [&](long near) {
            return memo.SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE,
                                      static_cast<unsigned long>(near + 1));
        };
        memo.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT,
                           static_cast<unsigned long>(boundary(length / 2)), "\t\xd0\xb6\tab");
        columnsCounted("inserted in the middle");
        const long from = boundary(100);
        memo.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(from),
                           boundary(from + 5001) - from);
        columnsCounted("deleted near the start");
        memo.SendScintilla(QsciScintillaBase::SCI_UNDO);
        memo.SendScintilla(QsciScintillaBase::SCI_UNDO);
        columnsCounted("undone");
        QCOMPARE(memo.bytes(0, memo.length()).chopped(1), line);
    }

#ifdef CORVANE_ENGINE_INTERNALS
    // Runs of one script and of mixtures, on screens of two resolutions: every byte's position
    // as the engine measures it equals QTextLayout's to the bit.
    void runsMeasureToTheBitAsQTextLayoutDoes_data()
    {
        QTest::addColumn<QList<Ranges>>("scripts");
        QTest::addColumn<int>("dpi");
        const QList<std::pair<const char *, QList<Ranges>>> kinds{
            {"ASCII", {Ascii}},
            {"Cyrillic", {Cyrillic}},
            {"Greek with accented Latin", {GreekAndAccentedLatin}},
            {"Chinese", {Chinese}},
            {"kana and Hangul", {Kana}},
            {"shaped", {Shaped}},
            {"no font has them", {Missing}},
            {"Chinese and ASCII", {Chinese, Ascii}},
            {"Cyrillic and Chinese", {Cyrillic, Chinese}},
            {"every kind",
             {Ascii, Cyrillic, GreekAndAccentedLatin, Chinese, Kana, Shaped, Missing}},
        };
        for (int dpi : {96, 192})
            for (const auto &[name, scripts] : kinds)
                QTest::addRow("%s, %d dpi", name, dpi) << scripts << dpi;
    }

    void runsMeasureToTheBitAsQTextLayoutDoes()
    {
        QFETCH(QList<Ranges>, scripts);
        QFETCH(int, dpi);

        QsciScintilla memo;
        ConfigurePlainEditor(memo);
        const QFont font = engineFont(memo);
        QImage device = deviceAt(dpi);
        QCOMPARE(device.logicalDpiY(), dpi);
        EngineMeasure engine(font.family().toUtf8(), font.pointSizeF(), &device);

        QRandomGenerator random(20261216u + uint(dpi));
        for (int sample = 0; sample < 300; ++sample) {
            // Runs of one kind, or pieces of several kinds one after another.
            QByteArray run;
            for (int piece = 0; piece < 4; ++piece)
                run += randomRun(random, scripts[random.bounded(int(scripts.size()))],
                                 1 + random.bounded(40));
            const QString fault =
                MeasurementFault(run, engine.Font(), &device, engine.Positions(run));
            QVERIFY2(fault.isEmpty(),
                     qPrintable(QString::fromUtf8(run) + QStringLiteral(": ") + fault));
        }
    }

    // Qt draws some characters from another font once a neighbour's script sets their run's:
    // the spaces U+2000 to U+200A after Hangul or a kana, a symbol the font lacks after Greek,
    // and a mark no font has on a digit, even where the Hangul comes later in the run.
    void runsAmongOtherScriptsMeasureToTheBit_data()
    {
        QTest::addColumn<QByteArray>("run");
        QTest::addColumn<int>("dpi");
        QTest::newRow("an en quad after a Hangul syllable")
            << QByteArray(" \xf0\x9f\x98\x80\xeb\xb8\x8f\xe2\x80\x80") << 96;
        QTest::newRow("an em space after a Hangul syllable")
            << QByteArray("s.l/\xeb\xbe\x8f\xe2\x80\x83") << 192;
        QTest::newRow("a symbol the font lacks after a Greek letter")
            << QByteArray("\xce\xac\xe2\x8a\xb9") << 192;
        QTest::newRow("marks at the start, before Hangul")
            << QByteArray("\xcc\x81\xcc\x81 \xea\xb0\x80") << 96;
        QTest::newRow("a thin space after a kana") << QByteArray("\xe3\x81\x82\xe2\x80\x89x") << 96;
        QTest::newRow("a digit with a mark no font has, Hangul later")
            << QByteArray("33\xcd\xab[[[3\xeb\xab\x9b)\xcd\xab\xcd\xab"
                          "33\xcd\xab")
            << 192;
    }

    void runsAmongOtherScriptsMeasureToTheBit()
    {
        QFETCH(QByteArray, run);
        QFETCH(int, dpi);
        QsciScintilla memo;
        ConfigurePlainEditor(memo);
        const QFont font = engineFont(memo);
        QImage device = deviceAt(dpi);
        EngineMeasure engine(font.family().toUtf8(), font.pointSizeF(), &device);
        const QString fault = MeasurementFault(run, engine.Font(), &device, engine.Positions(run));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Bytes that are not UTF-8 inside a run: the engine gives what QTextLayout's reading of
    // them gives.
    void invalidUtf8MeasuresAsQTextLayoutReadsIt_data()
    {
        QTest::addColumn<QByteArray>("run");
        QTest::newRow("lone continuation") << QByteArray("ab\x80"
                                                         "cd");
        QTest::newRow("truncated at the end") << QByteArray("\xd0\x96\xd0");
        QTest::newRow("truncated in the middle") << QByteArray("\xe4\xb8"
                                                               "x\xe4\xb8\x80");
        QTest::newRow("overlong") << QByteArray("a\xc0\xaf"
                                                "b\xe0\x80\xaf"
                                                "c");
        QTest::newRow("surrogate") << QByteArray("a\xed\xa0\x80"
                                                 "b");
        QTest::newRow("beyond Unicode") << QByteArray("a\xf4\x90\x80\x80"
                                                      "b\xff");
        QTest::newRow("only combining marks") << QString(QChar(0x301)).repeated(50).toUtf8();
    }

    void invalidUtf8MeasuresAsQTextLayoutReadsIt()
    {
        QFETCH(QByteArray, run);
        QsciScintilla memo;
        ConfigurePlainEditor(memo);
        const QFont font = engineFont(memo);
        QImage device(8, 8, QImage::Format_RGB32);
        EngineMeasure engine(font.family().toUtf8(), font.pointSizeF(), &device);
        // Twice: the second time any character seen is already learned.
        for (int time = 0; time < 2; ++time)
            QCOMPARE(engine.Positions(run), LayoutPositions(run, engine.Font(), &device));
    }

    // Right-to-left runs whose reversal changes more than the order: a joining script that is
    // not Arabic, a neighbour drawn in another font once it stands in a run of its own, a
    // directional mark of the run's own. Each grows along the line and ends where Qt draws it.
    void rightToLeftRunsEndWhereQtDrawsThem_data()
    {
        QTest::addColumn<QByteArray>("run");
        QTest::newRow("NKo, then a truncated character") << QByteArray("\xdf\xa4\xe2");
        QTest::newRow("Hebrew punctuation, then a stray byte") << QByteArray("\xd7\x80\x80");
        QTest::newRow("a pop of direction before Arabic") << QByteArray("\x8a\xe2\x80\xac"
                                                                        "\xd8\xb9");
        QTest::newRow("a mark on NUL, then Arabic") << QByteArray("\0\xcc\xa8"
                                                                  "f\xd8\xb9",
                                                                  6);
    }

    void rightToLeftRunsEndWhereQtDrawsThem()
    {
        QFETCH(QByteArray, run);
        QVERIFY(HoldsRightToLeft(QString::fromUtf8(run)));
        QsciScintilla memo;
        ConfigurePlainEditor(memo);
        const QFont font = engineFont(memo);
        for (int dpi : {96, 192}) {
            QImage device = deviceAt(dpi);
            EngineMeasure engine(font.family().toUtf8(), font.pointSizeF(), &device);
            const QString fault =
                RightToLeftFault(run, engine.Font(), &device, engine.Positions(run));
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 dpi: %2").arg(dpi).arg(fault)));
        }
    }

    // Tab-separated lines laid out by the engine's view, on screens of two resolutions and with
    // tab stops 8 and 3 spaces apart: each word sits where QTextLayout puts it from the word's
    // start, and each tab ends at the next tab stop at least 2 pixels on, to the bit, at the
    // start of a line and a million pixels in. The words include what the view measures
    // otherwise: empty, a lone space, 30 bytes and more, Cyrillic.
    void tabSeparatedLinesLayOutToTheBit_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("tabColumns");
        QTest::newRow("96 dpi") << 96 << 8;
        QTest::newRow("192 dpi") << 192 << 8;
        QTest::newRow("96 dpi, tabs of 3") << 96 << 3;
    }

    void tabSeparatedLinesLayOutToTheBit()
    {
        QFETCH(int, dpi);
        QFETCH(int, tabColumns);

        QsciScintilla memo;
        ConfigurePlainEditor(memo);
        const QFont font = engineFont(memo);
        QImage device = deviceAt(dpi);
        // The font as the engine sets it up, before the layout paints on the device.
        const QFont engineFont =
            EngineMeasure(font.family().toUtf8(), font.pointSizeF(), &device).Font();
        EngineLayout engine(font.family().toUtf8(), font.pointSizeF(), &device);
        engine.SetTabColumns(tabColumns);

        const QList<QByteArray> words{"a",
                                      "to",
                                      "the",
                                      "quick",
                                      "brown",
                                      "editor",
                                      "column",
                                      "Window,",
                                      "x=1;y=2",
                                      "",
                                      " ",
                                      "two words",
                                      "abcdefghijklmnopqrstuvwxyz0123",
                                      QByteArray(45, 'w'),
                                      QStringLiteral("\u0441\u0442\u043e\u043b").toUtf8()};
        QHash<QByteArray, QList<double>> wordEnds;
        for (const QByteArray &word : words)
            wordEnds.insert(word, word == " " ? QList<double>{engine.SpaceWidth()}
                                              : LayoutPositions(word, engineFont, &device));

        QRandomGenerator random(20261216u + uint(dpi));
        for (int length : {60, 2000, 200000}) {
            QByteArray line;
            QList<double> expected;
            double x = 0;
            while (line.size() < length) {
                if (random.bounded(3) == 0)
                    line += '\t'; // a line may start with a tab, or have two together
                else {
                    const QByteArray &word = words[random.bounded(int(words.size()))];
                    line += word + '\t';
                    for (double end : wordEnds[word])
                        expected.append(x + end);
                    if (!word.isEmpty())
                        x = expected.last();
                }
                const double stop = (int((x + 2) / engine.TabWidth()) + 1) * engine.TabWidth();
                expected.append(stop - x + x);
                x = expected.last();
            }
            const QList<double> measured = engine.Positions(line);
            QCOMPARE(measured.size(), expected.size());
            for (qsizetype byte = 0; byte < measured.size(); ++byte)
                if (measured[byte] != expected[byte])
                    QFAIL(qPrintable(QStringLiteral("line of %1 bytes: byte %2 (%3) at %4, "
                                                    "expected %5")
                                         .arg(line.size())
                                         .arg(byte)
                                         .arg(int(line[byte]))
                                         .arg(measured[byte], 0, 'g', 17)
                                         .arg(expected[byte], 0, 'g', 17)));
        }
    }

    // Past 2^24 pixels a float cannot tell pixels apart: every character of a line of four
    // million is placed to the bit, in a document with styles and in one without, as every
    // document's editor makes it.
    void aLongLineIsPlacedToTheBitToItsEnd_data()
    {
        QTest::addColumn<bool>("withStyles");
        QTest::newRow("styles") << true;
        QTest::newRow("no styles") << false;
    }

    void aLongLineIsPlacedToTheBitToItsEnd()
    {
        QFETCH(bool, withStyles);

        QsciScintilla memo;
        ConfigurePlainEditor(memo);
        const QFont font = engineFont(memo);
        QImage device = deviceAt(96);
        const double advance =
            LayoutPositions(
                "x", EngineMeasure(font.family().toUtf8(), font.pointSizeF(), &device).Font(),
                &device)
                .constFirst();
        EngineLayout engine(font.family().toUtf8(), font.pointSizeF(), &device,
                            withStyles ? EngineLayout::Styles::Kept : EngineLayout::Styles::None);

        const qsizetype length = 4'000'000;
        const QList<double> measured = engine.Positions(QByteArray(length, 'x'));
        QCOMPARE(measured.size(), length);
        QVERIFY(advance * double(length) > double(1 << 24));
        for (qsizetype i = 0; i < length; ++i)
            if (measured[i] != advance * double(i + 1))
                QFAIL(qPrintable(QStringLiteral("byte %1 at %2, expected %3")
                                     .arg(i)
                                     .arg(measured[i], 0, 'g', 17)
                                     .arg(advance * double(i + 1), 0, 'g', 17)));
    }

    // A line too long to lay out whole at every change keeps its widths a block at a time and
    // measures again only the blocks a change touched: after each edit, every byte sits where a
    // fresh layout of the same text puts it, to the bit, in every script the arithmetic
    // measures and with tabs. Edits at the start, in the middle across blocks and at the end, a
    // long paste, a line split and joined again, undone and redone. (Text that QTextLayout
    // measures, shaped, right to left or not UTF-8, is measured a run at a time, and runs are
    // cut where blocks and segments are, as a whole line's always were.)
    void aLongLineFollowsEditsToTheBit_data()
    {
        QTest::addColumn<QByteArray>("piece"); // repeated to some 300 KB
        QTest::addColumn<bool>("withStyles");
        const QByteArray words = "the quick brown fox jumps over the lazy dog ";
        const QByteArray tabs = "id\t42\tname\tvalue 7\t";
        const QByteArray scripts =
            QStringLiteral("жёлтый щит Ωμέγα ñandú 中文，字符 ひらがな 한국어 ").toUtf8() +
            QByteArray("\tend\t");
        QTest::newRow("words") << words << false;
        QTest::newRow("words, styles") << words << true;
        QTest::newRow("tab-separated") << tabs << false;
        QTest::newRow("Cyrillic, Greek, Latin, CJK and Hangul, with tabs") << scripts << false;
        QTest::newRow("the same, styles") << scripts << true;
        // Every block of the line the same: measured once and edited apart.
        const QByteArray controls("\0a\0\x01\tbc\0\0\0d\x7f\0\0e ", 16);
        QTest::newRow("NULs, controls and a tab, 16 bytes over and over") << controls << false;
        QTest::newRow("the same controls, styles") << controls << true;
    }

    void aLongLineFollowsEditsToTheBit()
    {
        QFETCH(QByteArray, piece);
        QFETCH(bool, withStyles);

        QsciScintilla memo;
        ConfigurePlainEditor(memo);
        const QFont font = engineFont(memo);
        QImage device = deviceAt(96);
        const EngineLayout::Styles styles =
            withStyles ? EngineLayout::Styles::Kept : EngineLayout::Styles::None;
        EngineLayout edited(font.family().toUtf8(), font.pointSizeF(), &device, styles);
        const QByteArray line = piece.repeated(300 * 1024 / piece.size());
        edited.Positions(line);
        QVERIFY(edited.InPart());

        const auto check = [&](const char *step) {
            const QByteArray text = edited.Text();
            const qsizetype end = text.indexOf('\r') < 0 ? text.size() : text.indexOf('\r');
            const QList<double> kept = edited.CurrentPositions();
            const QList<double> fresh =
                EngineLayout(font.family().toUtf8(), font.pointSizeF(), &device, styles)
                    .Positions(text.left(end));
            if (kept.size() != fresh.size())
                return QStringLiteral("%1: %2 positions, %3 fresh")
                    .arg(QLatin1String(step))
                    .arg(kept.size())
                    .arg(fresh.size());
            for (qsizetype i = 0; i < kept.size(); ++i)
                if (kept[i] != fresh[i])
                    return QStringLiteral("%1: byte %2 at %3, fresh %4")
                        .arg(QLatin1String(step))
                        .arg(i)
                        .arg(kept[i], 0, 'g', 17)
                        .arg(fresh[i], 0, 'g', 17);
            return QString();
        };
#define CHECK_STEP(step)                                                                           \
    do {                                                                                           \
        const QString found = check(step);                                                         \
        QVERIFY2(found.isEmpty(), qPrintable(found));                                              \
    } while (false)

        CHECK_STEP("as laid out");
        const qsizetype middle = line.size() / 2 - line.size() / 2 % piece.size();
        edited.Insert(0, "x");
        CHECK_STEP("typed at the start");
        edited.Insert(middle, "y\tz");
        CHECK_STEP("typed in the middle");
        const qsizetype severalBlocks = piece.size() * (4096 / piece.size());
        edited.Delete(middle - severalBlocks, severalBlocks);
        CHECK_STEP("deleted across blocks");
        edited.Insert(line.size() / 3 - line.size() / 3 % piece.size(), piece.repeated(2000));
        CHECK_STEP("pasted");
        edited.Delete(edited.Text().size() - piece.size(), piece.size());
        CHECK_STEP("deleted at the end");
        edited.Insert(middle, "\r\n");
        CHECK_STEP("split");
        edited.Delete(middle, 2);
        CHECK_STEP("joined");
        edited.Undo();
        edited.Undo();
        edited.Undo();
        CHECK_STEP("undone");
        edited.Redo();
        CHECK_STEP("redone");
#undef CHECK_STEP
    }
#endif
};

CORVANE_TEST_MAIN(TestTextMeasurement)
#include "test_text_measurement.moc"
