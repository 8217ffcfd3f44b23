// SegmentLayout lays a line out a range of bytes at a time, each range from its start's position:
// ranges laid out one after another must place every byte where the whole line laid out at once
// places it, to the bit. Text measured by arithmetic adds up the same however it is cut; text
// measured by QTextLayout is cut only where the whole line's segments are cut anyway (after a
// tab, at a change of style). A range that ends right after each tab also leaves no room for the
// quick layout of tab-separated words, so those ranges check that layout against the segments'.
// And Holds tells a layout that holds the document's text and styles from one that does not.

#include "one_line_view.h"
#include "qt_measure.h"

#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

#include <vector>

using Scintilla::LineLayout;
using Scintilla::Range;

namespace {

const QByteArray mono = "DejaVu Sans Mono";
const QByteArray proportional = "DejaVu Sans";

// Where ranges are cut.
enum class Cuts {
    Anywhere,     // at random character starts, a few to 300 bytes apart
    AfterTabs,    // after each tab
    StyleChanges, // where the style changes
};

// A line of `length` bytes or a little more, of pieces picked at random.
QByteArray lineOf(const QList<QByteArray> &pieces, int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray line;
    while (line.size() < length)
        line += pieces[random.bounded(int(pieces.size()))];
    return line;
}

bool isCharacterStart(const QByteArray &text, int i)
{
    return i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80;
}

// The ranges' ends, the line's end last.
std::vector<int> cutsOf(const QByteArray &text, Cuts cuts, const std::vector<int> &styleChanges)
{
    std::vector<int> ends;
    const int n = int(text.size());
    if (cuts == Cuts::Anywhere) {
        QRandomGenerator random(7u);
        for (int i = random.bounded(1, 300); i < n; i += random.bounded(1, 300)) {
            while (!isCharacterStart(text, i))
                i++;
            if (i < n && (ends.empty() || ends.back() != i))
                ends.push_back(i);
        }
    } else if (cuts == Cuts::AfterTabs) {
        for (int i = 0; i + 1 < n; ++i)
            if (text[i] == '\t')
                ends.push_back(i + 1);
    } else {
        ends = styleChanges;
    }
    ends.push_back(n);
    return ends;
}

QString positionFault(const LineLayout &ranged, const LineLayout &whole, int n)
{
    for (int i = 0; i <= n; ++i)
        if (ranged.positions[i] != whole.positions[i])
            return QStringLiteral("byte %1 (%2) at %3, laid out whole at %4")
                .arg(i)
                .arg(int(static_cast<unsigned char>(whole.chars[i])))
                .arg(ranged.positions[i], 0, 'g', 17)
                .arg(whole.positions[i], 0, 'g', 17);
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Cuts)

class TestSegmentLayout : public QObject {
    Q_OBJECT

private slots:
    void rangesPlaceBytesAsTheWholeLine_data();
    void rangesPlaceBytesAsTheWholeLine();
    void holdsComparesTextAndStyles_data();
    void holdsComparesTextAndStyles();
};

void TestSegmentLayout::rangesPlaceBytesAsTheWholeLine_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("tabColumns");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Cuts>("cuts");
    QTest::addColumn<int>("styleRun"); // bytes of each style, alternating; 0 for none

    const QList<QByteArray> words{"the ",   "quick ", "brown ",     "fox, ",    "jumps",
                                  " over ", "a ",     "lazy dog. ", "x=1;y=2 ", "  "};
    const QList<QByteArray> tabSeparated{"id\t",
                                         "42\t",
                                         "name\t",
                                         "value 7\t",
                                         "\t",
                                         " \t",
                                         "abcdefghijklmnopqrstuvwxyz0123\t",
                                         QByteArray(45, 'w') + "\t",
                                         "two words\t",
                                         "\xd1\x81\xd1\x82\xd0\xbe\xd0\xbb\t"};
    const QList<QByteArray> scripts{
        QStringLiteral("жёлтый щит ").toUtf8(), QStringLiteral("Ωμέγα ").toUtf8(),
        QStringLiteral("ñandú ").toUtf8(),      QStringLiteral("中文，字符 ").toUtf8(),
        QStringLiteral("한국어 ").toUtf8(),     "\tend\t"};
    const QList<QByteArray> controls{
        QByteArray("\0", 1), "\x01", "\x7f", "\t", "abc ", "\x1b[0m", QByteArray("\0\0\0", 3)};

    struct Text {
        const char *name;
        QByteArray text;
    };
    const Text texts[] = {
        {"words", lineOf(words, 3000, 1u)},
        {"tab-separated", lineOf(tabSeparated, 3000, 2u)},
        {"Cyrillic, Greek, CJK and Hangul, with tabs", lineOf(scripts, 3000, 3u)},
        {"NULs and controls", lineOf(controls, 2000, 4u)},
    };
    for (const Text &t : texts) {
        const bool tabs = t.text.contains('\t');
        for (const int dpi : {96, 192}) {
            QTest::addRow("%s, %d dpi, cut anywhere", t.name, dpi)
                << mono << dpi << 8 << t.text << Cuts::Anywhere << 0;
            if (tabs)
                QTest::addRow("%s, %d dpi, cut after tabs", t.name, dpi)
                    << mono << dpi << 8 << t.text << Cuts::AfterTabs << 0;
        }
        if (tabs)
            QTest::addRow("%s, tabs of 3, cut after tabs", t.name)
                << mono << 96 << 3 << t.text << Cuts::AfterTabs << 0;
        QTest::addRow("%s, two styles, cut at their changes", t.name)
            << mono << 96 << 8 << t.text << Cuts::StyleChanges << 37;
        // Measured by QTextLayout, kerned: cut only where the line's segments are.
        if (tabs)
            QTest::addRow("%s, proportional, cut after tabs", t.name)
                << proportional << 96 << 8 << t.text << Cuts::AfterTabs << 0;
        QTest::addRow("%s, proportional, two styles, cut at their changes", t.name)
            << proportional << 96 << 8 << t.text << Cuts::StyleChanges << 53;
    }
}

void TestSegmentLayout::rangesPlaceBytesAsTheWholeLine()
{
    QFETCH(QByteArray, family);
    QFETCH(int, dpi);
    QFETCH(int, tabColumns);
    QFETCH(QByteArray, text);
    QFETCH(Cuts, cuts);
    QFETCH(int, styleRun);

    QImage device = deviceAt(dpi);
    OneLineView line(family.constData(), 10, &device);
    line.SetTabColumns(tabColumns);
    line.SetText(text);
    // Runs of each style about styleRun bytes long, changing where a character starts.
    std::vector<int> styleChanges;
    for (int at = styleRun; styleRun > 0 && at < text.size(); at += styleRun) {
        int change = at;
        while (!isCharacterStart(text, change))
            change++;
        if (change < text.size() && (styleChanges.empty() || styleChanges.back() < change))
            styleChanges.push_back(change);
    }
    for (size_t i = 0; i < styleChanges.size(); i += 2) {
        const int end = i + 1 < styleChanges.size() ? styleChanges[i + 1] : int(text.size());
        line.SetStyle(styleChanges[i], end - styleChanges[i], OneLineView::largerStyle);
    }
    const int n = line.Length();
    QCOMPARE(n, int(text.size()));

    const std::unique_ptr<LineLayout> whole = line.Whole();
    const std::unique_ptr<LineLayout> ranged = line.Readied();
    ranged->positions.Set(0, 0);
    const std::vector<int> ends = cutsOf(text, cuts, styleChanges);
    QVERIFY(ends.size() > 5);
    int start = 0;
    for (int end : ends) {
        line.view.segments.LayOut(line.model, line.surface.get(), line.vstyle, ranged.get(),
                                  Range(start, end), 0, 0);
        start = end;
    }
    const QString fault = positionFault(*ranged, *whole, n);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The line is laid out at all: it ends well to the right of where it starts.
    QVERIFY(whole->positions[n] > n);
}

void TestSegmentLayout::holdsComparesTextAndStyles_data()
{
    QTest::addColumn<int>("changed"); // the byte changed after laying out; -1 for none
    QTest::addColumn<bool>("style");  // its style rather than its text
    QTest::newRow("as laid out") << -1 << false;
    for (int at : {0, 4095, 4096, 9000, 9999}) {
        QTest::addRow("byte %d", at) << at << false;
        QTest::addRow("the style of byte %d", at) << at << true;
    }
}

// Compared a 4096-byte piece at a time: a change in the first piece, either side of the edge
// between two pieces, in the short last piece and at the line's last byte.
void TestSegmentLayout::holdsComparesTextAndStyles()
{
    QFETCH(int, changed);
    QFETCH(bool, style);
    QImage device = deviceAt(96);
    OneLineView line(mono.constData(), 10, &device);
    const QByteArray text = QByteArray("abcdefghij").repeated(1000);
    line.SetText(text);
    const std::unique_ptr<LineLayout> layout = line.Whole();
    QVERIFY(Scintilla::SegmentLayout::Holds(*line.model.pdoc, *layout, 0, line.Length()));

    if (changed >= 0 && style) {
        line.SetStyle(changed, 1, OneLineView::largerStyle);
    } else if (changed >= 0) {
        line.model.pdoc->DeleteChars(changed, 1);
        line.model.pdoc->InsertString(changed, "#", 1);
    }
    QCOMPARE(Scintilla::SegmentLayout::Holds(*line.model.pdoc, *layout, 0, line.Length()),
             changed < 0);
}

QTEST_MAIN(TestSegmentLayout)

#include "test_segment_layout.moc"
