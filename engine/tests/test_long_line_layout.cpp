// LongLineLayout keeps a line over 64 KB as the widths of blocks of about 256 bytes and lays out
// only a window of whole blocks. In a font measured by arithmetic, every byte of any window must
// sit where the whole line laid out at once puts it, to the bit, and any byte outside the window
// where its block starts; after edits, where a fresh whole layout of the text puts it. In a font
// QTextLayout measures, a block is measured as it is laid out alone from x = 0, so there a window
// is each of its blocks laid out alone, placed one after another. Lines it must not lay out in
// part (short, wrapped, another code page, an end of line shown) it leaves to the whole layout.

#include "one_line_view.h"
#include "qt_measure.h"

#include "EngineExtensions.h"

#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

#include <vector>

using Scintilla::LineLayout;

namespace {

const QByteArray mono = "DejaVu Sans Mono";
const QByteArray proportional = "DejaVu Sans";

QByteArray lineOf(const QList<QByteArray> &pieces, int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray line;
    while (line.size() < length)
        line += pieces[random.bounded(int(pieces.size()))];
    return line;
}

// Where each block of a line's widths starts, as they are cut when the line is first measured:
// every 256 bytes, moved on to the start of a character, the last block the rest when that is at
// most 512; and the line's end.
std::vector<int> blockStarts(const QByteArray &text)
{
    std::vector<int> starts;
    const int n = int(text.size());
    for (int start = 0; start < n;) {
        starts.push_back(start);
        if (n - start <= 512)
            break;
        start += 256;
        while (start < n && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80)
            start++;
    }
    starts.push_back(n);
    return starts;
}

// The x of each block's start and each byte's position in a font QTextLayout measures: each block
// laid out as a whole line of its own, from 0, and placed after the one before.
std::vector<double> blocksAlone(const QByteArray &text, const char *family, QPaintDevice *device)
{
    std::vector<double> expected(size_t(text.size()) + 1);
    const std::vector<int> starts = blockStarts(text);
    double x = 0;
    OneLineView alone(family, 10, device);
    for (size_t b = 0; b + 1 < starts.size(); ++b) {
        alone.SetText(text.mid(starts[b], starts[b + 1] - starts[b]));
        const std::unique_ptr<LineLayout> ll = alone.Whole();
        for (int i = 0; i <= alone.Length(); ++i)
            expected[size_t(starts[b] + i)] = x + ll->positions[i];
        x += ll->positions[alone.Length()];
    }
    return expected;
}

// What is wrong with the window laid out in `ll`, holding bytes start to end, against the
// positions expected: every byte of it where expected, and outside it the start of the byte's
// block.
QString windowFault(const LineLayout &ll, const std::vector<double> &expected,
                    const std::vector<int> &starts, int start, int end)
{
    if (!ll.InPart())
        return QStringLiteral("not laid out in part");
    if (ll.window.start > start || ll.window.end < end)
        return QStringLiteral("the window %1 to %2 does not hold %3 to %4")
            .arg(ll.window.start)
            .arg(ll.window.end)
            .arg(start)
            .arg(end);
    const int n = int(expected.size()) - 1;
    size_t block = 0;
    for (int i = 0; i <= n; ++i) {
        while (block + 1 < starts.size() && starts[block + 1] <= i)
            block++;
        const bool inWindow = i >= ll.window.start && i <= ll.window.end;
        const double x = inWindow ? expected[size_t(i)] : expected[size_t(starts[block])];
        if (ll.positions[size_t(i)] != x)
            return QStringLiteral("byte %1 (%2 the window %3 to %4) at %5, expected %6")
                .arg(i)
                .arg(inWindow ? "in" : "outside")
                .arg(ll.window.start)
                .arg(ll.window.end)
                .arg(ll.positions[size_t(i)], 0, 'g', 17)
                .arg(x, 0, 'g', 17);
    }
    return QString();
}

// Windows for the caret or a hit test at the line's start, across an edge between blocks, in
// the middle, across many blocks and at the end; then one beyond them all again.
std::vector<std::pair<int, int>> windowsIn(int n)
{
    return {{0, 1}, {255, 257}, {n / 2, n / 2 + 10}, {1000, 9000}, {n - 1, n}, {n, n}, {7, 8}};
}

} // namespace

class TestLongLineLayout : public QObject {
    Q_OBJECT

private slots:
    void windowsAreTheWholeLayout_data();
    void windowsAreTheWholeLayout();
    void aFontQTextLayoutMeasuresIsLaidOutABlockAtATime();
    void theViewsWindowTakesInWhatIsShown();
    void editsAreFollowed_data();
    void editsAreFollowed();
    void aLineMovedByAnEditAboveIsLaidOutAsItIs();
    void onlyLongUnwrappedLinesAreLaidOutInPart_data();
    void onlyLongUnwrappedLinesAreLaidOutInPart();
};

void TestLongLineLayout::windowsAreTheWholeLayout_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("tabColumns");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("withStyles");

    const int length = 80000;
    const QByteArray words =
        lineOf({"alpha ", "beta ", "gamma ", "mu ", "zeta, ", "x=1; "}, length, 1u);
    const QByteArray tabs = lineOf(
        {"id\t", "42\t", "name\t", "value 7\t", "\t", QByteArray(45, 'w') + "\t"}, length, 2u);
    // Characters of two and three bytes, so that blocks' edges fall inside them.
    const QByteArray scripts =
        lineOf({QStringLiteral("жёлтый ").toUtf8(), QStringLiteral("中文字符").toUtf8(),
                QStringLiteral("한국어 ").toUtf8(), "\tend\t", QStringLiteral("Ωμέγα").toUtf8()},
               length, 3u);
    const QByteArray controls = lineOf(
        {QByteArray("\0", 1), "\x01", "\x7f", "\t", "abc ", QByteArray("\0\0\0", 3)}, length, 4u);
    // One character over and over: every block the same, measured once.
    const QByteArray same(length, 'x');

    QTest::newRow("words") << 96 << 8 << words << false;
    QTest::newRow("words, 192 dpi") << 192 << 8 << words << false;
    QTest::newRow("words, styles kept") << 96 << 8 << words << true;
    QTest::newRow("tab-separated") << 96 << 8 << tabs << false;
    QTest::newRow("tab-separated, tabs of 3") << 96 << 3 << tabs << false;
    QTest::newRow("tab-separated, 192 dpi") << 192 << 8 << tabs << false;
    QTest::newRow("Cyrillic, CJK, Hangul and Greek, with tabs") << 96 << 8 << scripts << false;
    QTest::newRow("NULs, controls and tabs") << 96 << 8 << controls << false;
    QTest::newRow("one character") << 96 << 8 << same << false;
}

void TestLongLineLayout::windowsAreTheWholeLayout()
{
    QFETCH(int, dpi);
    QFETCH(int, tabColumns);
    QFETCH(QByteArray, text);
    QFETCH(bool, withStyles);

    QImage device = deviceAt(dpi);
    OneLineView line(mono.constData(), 10, &device,
                     withStyles ? OneLineView::Styles::Kept : OneLineView::Styles::None);
    line.SetTabColumns(tabColumns);
    line.SetText(text);
    const int n = line.Length();
    QVERIFY(n > Corvane::PartLayoutLength);
    std::vector<double> expected(size_t(n) + 1);
    {
        const std::unique_ptr<LineLayout> whole = line.Whole();
        for (int i = 0; i <= n; ++i)
            expected[size_t(i)] = whole->positions[size_t(i)];
    }
    const std::vector<int> starts = blockStarts(text);

    LineLayout ll(0);
    QVERIFY(line.view.longLines.LayOut(line.model, 0, line.surface.get(), line.vstyle, &ll,
                                       LineLayout::wrapWidthInfinite));
    for (const auto &[start, end] : windowsIn(n)) {
        line.view.longLines.LayOutWindow(line.model, line.surface.get(), line.vstyle, &ll, start,
                                         end);
        const QString fault = windowFault(ll, expected, starts, start, end);
        QVERIFY2(fault.isEmpty(),
                 qPrintable(QStringLiteral("window %1 to %2: %3").arg(start).arg(end).arg(fault)));
    }
}

// Words in a proportional font, kerned: each block as laid out alone. (A block holding a tab moves
// on to the tab stop from where it is placed, which the whole layout of tab-separated text checks.)
void TestLongLineLayout::aFontQTextLayoutMeasuresIsLaidOutABlockAtATime()
{
    QImage device = deviceAt(96);
    const QByteArray text =
        lineOf({"AVAWAY ", "To Ty ", "fi ffl ", "LT. ", "Wave ", "yo-yo ", "7,4 "}, 70000, 5u);
    const std::vector<double> expected = blocksAlone(text, proportional.constData(), &device);
    const std::vector<int> starts = blockStarts(text);

    OneLineView line(proportional.constData(), 10, &device);
    line.SetText(text);
    LineLayout ll(0);
    QVERIFY(line.view.longLines.LayOut(line.model, 0, line.surface.get(), line.vstyle, &ll,
                                       LineLayout::wrapWidthInfinite));
    for (const auto &[start, end] : windowsIn(line.Length())) {
        line.view.longLines.LayOutWindow(line.model, line.surface.get(), line.vstyle, &ll, start,
                                         end);
        const QString fault = windowFault(ll, expected, starts, start, end);
        QVERIFY2(fault.isEmpty(),
                 qPrintable(QStringLiteral("window %1 to %2: %3").arg(start).arg(end).arg(fault)));
    }
}

// A paint lays out what it shows, from its left edge to its width, and a little either side.
void TestLongLineLayout::theViewsWindowTakesInWhatIsShown()
{
    QImage device = deviceAt(96);
    OneLineView line(mono.constData(), 10, &device);
    const QByteArray text = lineOf({"alpha ", "beta\t", "gamma "}, 200000, 6u);
    line.SetText(text);
    std::vector<double> expected(size_t(text.size()) + 1);
    {
        const std::unique_ptr<LineLayout> whole = line.Whole();
        for (int i = 0; i <= line.Length(); ++i)
            expected[size_t(i)] = whole->positions[size_t(i)];
    }
    const double lineWidth = expected.back();
    LineLayout ll(0);
    QVERIFY(line.view.longLines.LayOut(line.model, 0, line.surface.get(), line.vstyle, &ll,
                                       LineLayout::wrapWidthInfinite));
    // Views at the start, the middle and the end, and views whose edges are just inside a block,
    // so that the margin either side reaches into the block beyond.
    const double width = 640;
    const std::vector<int> starts = blockStarts(text);
    const double edge = expected[size_t(starts[starts.size() / 2])];
    for (const double left : {0.0, 5000.0, lineWidth / 2, lineWidth - 300, lineWidth + 10,
                              edge - width - 30, edge + 30}) {
        line.view.longLines.LayOutView(line.model, line.surface.get(), line.vstyle, &ll, left,
                                       width);
        const int first = ll.window.start;
        const int last = ll.window.end;
        QVERIFY2(first == 0 || expected[size_t(first)] <= left - 64,
                 qPrintable(QString::number(left)));
        QVERIFY2(last == line.Length() || expected[size_t(last)] >= left + width + 64,
                 qPrintable(QString::number(left)));
        const QString fault = windowFault(ll, expected, starts, first, last);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
}

void TestLongLineLayout::editsAreFollowed_data()
{
    QTest::addColumn<int>("at"); // below 0: the first trail byte from -at on
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("restyled"); // bytes from `at` given another style
    QTest::newRow("typed at the start") << 0 << QByteArray("x") << 0 << 0;
    QTest::newRow("a tab typed in a block") << 40000 << QByteArray("\t") << 0 << 0;
    QTest::newRow("typed at a block's edge") << 25600 << QByteArray("yz") << 0 << 0;
    QTest::newRow("deleted across blocks") << 30000 << QByteArray() << 5000 << 0;
    QTest::newRow("a long paste") << 50001 << QByteArray("pasted\ttext ").repeated(3000) << 0 << 0;
    QTest::newRow("deleted at the end") << 79990 << QByteArray() << 10 << 0;
    QTest::newRow("a character cut in two") << -20000 << QByteArray() << 1 << 0;
    QTest::newRow("the line split") << 70000 << QByteArray("\r\n") << 0 << 0;
    QTest::newRow("restyled across blocks") << 30001 << QByteArray() << 0 << 700;
}

// The widths kept follow each change, measured again only where it fell: what is laid out after
// it is what a fresh whole layout of the text gives.
void TestLongLineLayout::editsAreFollowed()
{
    QFETCH(int, at);
    QFETCH(QByteArray, inserted);
    QFETCH(int, deleted);
    QFETCH(int, restyled);
    QImage device = deviceAt(96);
    OneLineView line(mono.constData(), 10, &device);
    const QByteArray before =
        lineOf({"alpha ", "beta\t", QStringLiteral("жёлтый ").toUtf8(), "42 "}, 80000, 7u);
    line.SetText(before);
    if (at < 0) {
        at = -at;
        while ((static_cast<unsigned char>(before[at]) & 0xc0) != 0x80)
            at++;
    }
    LineLayout ll(0);
    QVERIFY(line.view.longLines.LayOut(line.model, 0, line.surface.get(), line.vstyle, &ll,
                                       LineLayout::wrapWidthInfinite));
    line.view.longLines.LayOutWindow(line.model, line.surface.get(), line.vstyle, &ll, 0, 100);

    if (deleted > 0)
        line.model.pdoc->DeleteChars(at, deleted);
    if (!inserted.isEmpty())
        line.model.pdoc->InsertString(at, inserted.constData(), inserted.size());
    if (restyled > 0)
        line.SetStyle(at, restyled, OneLineView::largerStyle);

    const int n = line.Length();
    std::vector<double> expected(size_t(n) + 1);
    {
        const std::unique_ptr<LineLayout> whole = line.Whole();
        for (int i = 0; i <= n; ++i)
            expected[size_t(i)] = whole->positions[size_t(i)];
    }
    QVERIFY(line.view.longLines.LayOut(line.model, 0, line.surface.get(), line.vstyle, &ll,
                                       LineLayout::wrapWidthInfinite));
    QCOMPARE(ll.numCharsInLine, n);
    for (const int p : {0, at - 300, at, at + 300, n - 1}) {
        const int start = std::clamp(p, 0, n);
        const int end = std::min(start + 20, n);
        line.view.longLines.LayOutWindow(line.model, line.surface.get(), line.vstyle, &ll, start,
                                         end);
        for (int i = ll.window.start; i <= ll.window.end; ++i)
            if (ll.positions[size_t(i)] != expected[size_t(i)])
                QFAIL(qPrintable(QStringLiteral("byte %1 at %2, fresh %3")
                                     .arg(i)
                                     .arg(ll.positions[size_t(i)], 0, 'g', 17)
                                     .arg(expected[size_t(i)], 0, 'g', 17)));
        // Outside the window or in it, the line's end is where the whole layout puts it.
        QCOMPARE(ll.positions[size_t(n)], expected[size_t(n)]);
    }
}

// The widths kept follow their line when lines are added or removed above it: the line that
// takes its number, as long but of other text, is measured afresh.
void TestLongLineLayout::aLineMovedByAnEditAboveIsLaidOutAsItIs()
{
    QImage device = deviceAt(96);
    OneLineView view(mono.constData(), 10, &device);
    const QByteArray words = lineOf({"alpha ", "beta ", "gamma "}, 70000, 8u).left(70000);
    const QByteArray tabs = lineOf({"id\t", "42\t", "name\t"}, 70000, 9u).left(70000);
    view.SetText("top\n" + words);
    LineLayout ll(0);
    const auto check = [&](Sci::Line line) {
        std::vector<double> expected(size_t(view.Length(line)) + 1);
        {
            const std::unique_ptr<LineLayout> whole = view.Whole(line);
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i] = whole->positions[i];
        }
        if (!view.view.longLines.LayOut(view.model, line, view.surface.get(), view.vstyle, &ll,
                                        LineLayout::wrapWidthInfinite))
            return QStringLiteral("line %1 not laid out in part").arg(line);
        const int n = view.Length(line);
        view.view.longLines.LayOutWindow(view.model, view.surface.get(), view.vstyle, &ll, n / 2,
                                         n / 2 + 10);
        for (int i = ll.window.start; i <= ll.window.end; ++i)
            if (ll.positions[size_t(i)] != expected[size_t(i)])
                return QStringLiteral("line %1: byte %2 at %3, laid out whole at %4")
                    .arg(line)
                    .arg(i)
                    .arg(ll.positions[size_t(i)])
                    .arg(expected[size_t(i)]);
        return QString();
    };
    QString fault = check(1);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    const QByteArray added = "\n" + tabs;
    view.model.pdoc->InsertString(3, added.constData(), added.size());
    for (const Sci::Line line : {1, 2}) {
        fault = check(line);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    view.model.pdoc->DeleteChars(3, added.size());
    fault = check(1);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestLongLineLayout::onlyLongUnwrappedLinesAreLaidOutInPart_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("wrapWidth");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<bool>("viewEOL");
    QTest::addColumn<bool>("inPart");
    const int part = int(Corvane::PartLayoutLength);
    const int infinite = LineLayout::wrapWidthInfinite;
    QTest::newRow("64 KB") << part << infinite << SC_CP_UTF8 << false << false;
    QTest::newRow("64 KB and a byte") << part + 1 << infinite << SC_CP_UTF8 << false << true;
    QTest::newRow("64 KB and a byte, 8-bit") << part + 1 << infinite << 0 << false << true;
    QTest::newRow("wrapped") << part + 1 << 800 << SC_CP_UTF8 << false << false;
    QTest::newRow("Shift-JIS") << part + 1 << infinite << 932 << false << false;
    QTest::newRow("line ends shown") << part + 1 << infinite << SC_CP_UTF8 << true << false;
}

// Laid out whole instead, the layout is readied for the whole line.
void TestLongLineLayout::onlyLongUnwrappedLinesAreLaidOutInPart()
{
    QFETCH(int, length);
    QFETCH(int, wrapWidth);
    QFETCH(int, codePage);
    QFETCH(bool, viewEOL);
    QFETCH(bool, inPart);
    QImage device = deviceAt(96);
    OneLineView line(mono.constData(), 10, &device);
    line.SetText(QByteArray(length, 'a') + "\nshort");
    line.model.pdoc->SetDBCSCodePage(codePage);
    line.model.wrapWidth = wrapWidth;
    line.vstyle.viewEOL = viewEOL;
    LineLayout ll(10);
    QCOMPARE(
        line.view.longLines.LayOut(line.model, 0, line.surface.get(), line.vstyle, &ll, wrapWidth),
        inPart);
    QCOMPARE(ll.InPart(), inPart);
    if (!inPart)
        QVERIFY(ll.capacity >= length + 1);
    // The short line after it is always laid out whole.
    QVERIFY(!line.view.longLines.LayOut(line.model, 1, line.surface.get(), line.vstyle, &ll,
                                        wrapWidth));
    QVERIFY(!ll.InPart());
}

QTEST_MAIN(TestLongLineLayout)

#include "test_long_line_layout.moc"
