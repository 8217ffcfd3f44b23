// A line layout's arrays. LinePositions keeps each x as a float offset from a double base every
// 256 positions: on the 1/64 pixel grid the measurement adds up on, what is read back must be the
// double that was set, to the bit, however far along the line. LineBytes of a window must read,
// at every byte drawing reads (the window, the byte before it, the line's last and the one
// after), what the whole line holds there.

#include "LineBytes.h"
#include "LinePositions.h"

#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Scintilla::LineBytes;
using Scintilla::LinePositions;
using Scintilla::LineWidths;
using Scintilla::TabStops;

namespace {

constexpr double twoTo18 = 262144.0;

// A line's bytes, each telling where it is, and its line end's marker after them.
template <typename T> std::vector<T> wholeLine(size_t length)
{
    std::vector<T> bytes(length + 1);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<T>(i * 7 % 251 + 1);
    bytes[length] = static_cast<T>('\r');
    return bytes;
}

// A window of the line as the long-line layout makes one: its bytes, with the line end's marker
// when it reaches the line's end, and the edges read from the whole line.
template <typename T>
void makeWindow(LineBytes<T> &window, const std::vector<T> &whole, size_t first, size_t last)
{
    const size_t lineLength = whole.size() - 1;
    const size_t count = (first == last) ? 0 : last - first + ((last == lineLength) ? 1 : 0);
    window.Allocate(count + 1);
    std::copy(whole.begin() + first, whole.begin() + first + count, window.Data());
    const typename LineBytes<T>::Edges edges{first > 0 ? whole[first - 1] : T(),
                                             whole[lineLength - 1], whole[lineLength]};
    window.Window(first, count, lineLength, edges);
}

} // namespace

class TestLineArrays : public QObject {
    Q_OBJECT

private slots:
    void positionsAreExactOnTheGrid_data();
    void positionsAreExactOnTheGrid();
    void outsideAWindowAPositionIsItsBlocksX();
    void aWindowReadsAsTheWholeLine_data();
    void aWindowReadsAsTheWholeLine();
    void aWindowsBytesAreSetOnlyInIt();
    void aByteNeitherHeldNorAnEdgeIsNeverRead();
    void clearZeroesExactlyWhatItIsAsked_data();
    void clearZeroesExactlyWhatItIsAsked();
};

// Lines of positions set in order, as the layout sets them, from a start far along the line or
// not, and a window's positions from the window's first.
void TestLineArrays::positionsAreExactOnTheGrid_data()
{
    QTest::addColumn<double>("start");  // x of the first position
    QTest::addColumn<int>("advance64"); // each width in 1/64 pixel; 0: random widths
    QTest::addColumn<int>("first");     // the window's first position
    QTest::newRow("whole pixels") << 0.0 << 8 * 64 << 0;
    QTest::newRow("1/64 pixel") << 0.0 << 1 << 0;
    QTest::newRow("random widths") << 0.0 << 0 << 0;
    // Four billion pixels along, where a float tells apart only steps of 256 pixels.
    QTest::newRow("random widths, 2^32 pixels along") << 4294967296.0 + 17 / 64.0 << 0 << 0;
    // A block's last offset just under 2^18 pixels: 255 widths of 1023 63/64.
    QTest::newRow("a block 2^18 pixels wide") << 1e6 + 1 / 64.0 << 65535 << 0;
    QTest::newRow("a window from 1000") << 123456.5 << 0 << 1000;
}

void TestLineArrays::positionsAreExactOnTheGrid()
{
    QFETCH(double, start);
    QFETCH(int, advance64);
    QFETCH(int, first);
    const size_t count = 1000;
    QRandomGenerator random(20261217u);
    std::vector<double> widths(count);
    for (double &w : widths)
        w = (advance64 > 0 ? advance64 : random.bounded(0, 40 * 64)) / 64.0;

    // Half set one by one, half from widths measured from an origin, as a segment is placed.
    LinePositions positions;
    positions.Allocate(count + 1);
    positions.Window(size_t(first), count + 1, nullptr);
    std::vector<double> model(count + 1);
    model[0] = start;
    positions.Set(size_t(first), start);
    for (size_t i = 1; i <= count / 2; ++i) {
        model[i] = model[i - 1] + widths[i - 1];
        positions.Set(size_t(first) + i, model[i]);
    }
    const size_t from = count / 2 + 1;
    std::vector<double> fromOrigin(count - from + 1);
    for (size_t i = from; i <= count; ++i) {
        fromOrigin[i - from] = (i == from ? 0 : fromOrigin[i - from - 1]) + widths[i - 1];
        model[i] = model[from - 1] + fromOrigin[i - from];
    }
    positions.SetFrom(size_t(first) + from, fromOrigin.size(), model[from - 1], fromOrigin.data());

    double widest = 0;
    for (size_t i = 0; i <= count; ++i) {
        widest = std::max(widest, model[i] - model[i & ~size_t(255)]);
        if (positions[size_t(first) + i] != model[i])
            QFAIL(qPrintable(QStringLiteral("position %1 read %2, set %3")
                                 .arg(i)
                                 .arg(positions[size_t(first) + i], 0, 'g', 17)
                                 .arg(model[i], 0, 'g', 17)));
    }
    QVERIFY(widest < twoTo18);
}

// A window of a line laid out in part holds its second block, positions 256 to 511; any other is
// where its block of the line's widths starts, as laid out one block after another (the second
// holds a tab), and the line's width at its end and past it. The arrays hold more than the
// window, set to values of their own: none of them is read outside it.
void TestLineArrays::outsideAWindowAPositionIsItsBlocksX()
{
    const TabStops stops(64, 2);
    LineWidths widths(stops);
    widths.blocks.Assign({LineWidths::Blocks::Block(256, LineWidths::Compact::Shift(300.5)),
                          LineWidths::Blocks::Block(256, LineWidths::Compact::Tab(10, 20)),
                          LineWidths::Blocks::Block(300, LineWidths::Compact::Shift(1000))});
    // 0, then 300.5, then the stop after 310.5 (at least 2 on) is 320, plus 20: 340; then 1340.
    const double blockX[] = {0, 300.5, 340};
    const double lineWidth = 1340;
    const auto inWindow = [](size_t i) { return 300.5 + double(i - 256) * 1.5; };

    LinePositions positions;
    positions.Allocate(600);
    positions.Window(256, 600, &widths);
    for (size_t i = 256; i < 856; ++i)
        positions.Set(i, i < 512 ? inWindow(i) : 5000 + double(i));
    positions.Window(256, 256, &widths);

    for (size_t i = 0; i < 900; ++i) {
        const double expected = (i >= 256 && i < 512) ? inWindow(i)
                                : i >= 812            ? lineWidth
                                                      : blockX[std::min<size_t>(i / 256, 2)];
        if (positions[i] != expected)
            QFAIL(qPrintable(QStringLiteral("position %1 read %2, expected %3")
                                 .arg(i)
                                 .arg(positions[i])
                                 .arg(expected)));
    }
}

void TestLineArrays::aWindowReadsAsTheWholeLine_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last"); // one past the window's last byte
    QTest::newRow("the middle") << 300 << 500;
    QTest::newRow("the line's start") << 0 << 200;
    QTest::newRow("the line's second byte on") << 1 << 200;
    QTest::newRow("to the line's end") << 800 << 1000;
    QTest::newRow("to just before its last byte") << 700 << 999;
    QTest::newRow("to two before its last byte") << 700 << 998;
    QTest::newRow("the whole line") << 0 << 1000;
    QTest::newRow("empty, at the end") << 1000 << 1000;
}

// Text and styles alike: every byte held and every edge reads as the whole line does.
void TestLineArrays::aWindowReadsAsTheWholeLine()
{
    QFETCH(int, first);
    QFETCH(int, last);
    const size_t lineLength = 1000;
    const auto check = [&](auto type) {
        using T = decltype(type);
        const std::vector<T> whole = wholeLine<T>(lineLength);
        LineBytes<T> window;
        makeWindow(window, whole, size_t(first), size_t(last));
        std::vector<size_t> read;
        for (size_t i = size_t(first); i < size_t(last); ++i)
            read.push_back(i);
        if (first > 0)
            read.push_back(size_t(first) - 1);
        read.push_back(lineLength - 1);
        read.push_back(lineLength);
        for (size_t i : read) {
            if (window[i] != whole[i])
                return QStringLiteral("byte %1 read %2, the line's %3")
                    .arg(i)
                    .arg(int(window[i]))
                    .arg(int(whole[i]));
            const bool held = (i >= size_t(first) && i < size_t(last)) ||
                              (i == lineLength && size_t(last) == lineLength && first < last);
            if (window.Held(i) != held)
                return QStringLiteral("byte %1 %2").arg(i).arg(held ? "not held" : "held");
        }
        if (first < last && std::memcmp(window.From(size_t(first)), whole.data() + first,
                                        size_t(last - first) * sizeof(T)) != 0)
            return QStringLiteral("the window's bytes differ from the line's");
        return QString();
    };
    const QString chars = check(char());
    QVERIFY2(chars.isEmpty(), qPrintable(chars));
    const QString styles = check((unsigned char)0);
    QVERIFY2(styles.isEmpty(), qPrintable(styles));
}

// Drawing sets bytes of the line (a brace's style): outside the window nothing is written, and
// the edges read as before.
void TestLineArrays::aWindowsBytesAreSetOnlyInIt()
{
    const std::vector<unsigned char> whole = wholeLine<unsigned char>(1000);
    LineBytes<unsigned char> window;
    makeWindow(window, whole, 300, 500);
    for (size_t i : {size_t(0), size_t(299), size_t(500), size_t(999), size_t(1000)})
        window.Set(i, 0xee);
    window.Set(300, 0xdd);
    window.Set(499, 0xcc);
    QCOMPARE(int(window[300]), 0xdd);
    QCOMPARE(int(window[499]), 0xcc);
    for (size_t i : {size_t(299), size_t(999), size_t(1000)})
        QCOMPARE(int(window[i]), int(whole[i]));
    for (size_t i = 301; i < 499; ++i)
        QCOMPARE(int(window[i]), int(whole[i]));
}

// A byte that is neither in the window nor an edge has nothing to read: a debug build stops
// there, a release build reads 0 rather than whatever lies beside the window's bytes.
void TestLineArrays::aByteNeitherHeldNorAnEdgeIsNeverRead()
{
    const std::vector<char> whole = wholeLine<char>(1000);
    LineBytes<char> window;
    makeWindow(window, whole, 300, 500);
    for (size_t outside : {size_t(0), size_t(298), size_t(501), size_t(998), size_t(1001)}) {
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0)
            _exit(window[outside] == 0 ? 0 : 1);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
#ifdef NDEBUG
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 qPrintable(QString::number(outside)));
#else
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT,
                 qPrintable(QString::number(outside)));
#endif
    }
}

void TestLineArrays::clearZeroesExactlyWhatItIsAsked_data()
{
    QTest::addColumn<int>("length");
    for (int length : {0, 1, 63, 64, 65, 130, 1000})
        QTest::addRow("%d bytes", length) << length;
}

// Styles are cleared a 64-byte piece at a time, written only where a piece is not all 0: every
// byte to the length is 0 after, whichever pieces held something, and none after it changed.
void TestLineArrays::clearZeroesExactlyWhatItIsAsked()
{
    QFETCH(int, length);
    const size_t room = 1100;
    LineBytes<unsigned char> styles;
    styles.Allocate(room);
    for (size_t i = 0; i < room; ++i)
        QCOMPARE(int(styles[i]), 0);
    std::vector<unsigned char> model(room, 0);
    // Pieces left all 0 between pieces with a byte set at their start, middle or end.
    for (size_t i : {0, 62, 63, 64, 200, 255, 320, 640, 999, 1000, 1001, 1099}) {
        model[i] = static_cast<unsigned char>(i % 200 + 1);
        styles.Set(i, model[i]);
    }
    styles.Clear(size_t(length));
    std::fill(model.begin(), model.begin() + length, 0);
    for (size_t i = 0; i < room; ++i)
        if (styles[i] != model[i])
            QFAIL(qPrintable(QStringLiteral("byte %1 is %2, expected %3")
                                 .arg(i)
                                 .arg(int(styles[i]))
                                 .arg(int(model[i]))));
}

QTEST_GUILESS_MAIN(TestLineArrays)

#include "test_line_arrays.moc"
