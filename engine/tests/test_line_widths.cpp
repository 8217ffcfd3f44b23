// Tab spans and line widths compose exactly: a long line's x at any block, from the blocks' spans
// composed in a tree, is to the bit what laying the blocks out one after another from 0 gives.

#include "LineWidths.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <vector>

using Scintilla::LineWidths;
using Scintilla::TabSpan;
using Scintilla::TabStops;

namespace {

using Columns = TabSpan<long long>;

long long nextStop(long long column, long long tab)
{
    return (column / tab + 1) * tab;
}

// A stretch of text as it moves a column: so many columns, or with a tab among them, or a line
// end and so many columns after it.
Columns randomColumns(QRandomGenerator &random)
{
    Columns c;
    const int kind = random.bounded(10);
    c.kind = kind < 5 ? Columns::shift : kind < 9 ? Columns::tab : Columns::reset;
    c.before = c.kind == Columns::reset ? 0 : random.bounded(0, 40);
    c.after = c.kind == Columns::shift ? 0 : random.bounded(0, 40);
    return c;
}

// A block of a line's widths, on the 1/64 pixel grid the measurement adds up on.
LineWidths::Compact randomBlock(QRandomGenerator &random)
{
    const double before = random.bounded(0, 64 * 400) / 64.0;
    if (random.bounded(3) == 0)
        return LineWidths::Compact::Tab(before, random.bounded(0, 64 * 400) / 64.0);
    return LineWidths::Compact::Shift(before);
}

} // namespace

class TestLineWidths : public QObject {
    Q_OBJECT

private slots:
    void columnSpansComposeAsAppliedOneByOne();
    void tabStopsWithoutADivisionAreTheDivisions_data();
    void tabStopsWithoutADivisionAreTheDivisions();
    void blockXIsTheBlocksLaidOutInTurn_data();
    void blockXIsTheBlocksLaidOutInTurn();
};

void TestLineWidths::columnSpansComposeAsAppliedOneByOne()
{
    QRandomGenerator random(7);
    for (const long long tab : {1LL, 4LL, 8LL, 3LL}) {
        auto stop = [tab](long long column) { return nextStop(column, tab); };
        for (int trial = 0; trial < 2000; ++trial) {
            std::vector<Columns> stretches(random.bounded(1, 12));
            for (Columns &c : stretches)
                c = randomColumns(random);
            const long long start = random.bounded(0, 100);
            long long column = start;
            Columns composed; // value-initialised: moves nothing
            for (const Columns &c : stretches) {
                column = c.Apply(column, stop);
                composed = composed.Then(c, stop);
            }
            QCOMPARE(composed.Apply(start, stop), column);
            // Associative: composed the other way round, the same.
            Columns right;
            for (auto it = stretches.rbegin(); it != stretches.rend(); ++it)
                right = it->Then(right, stop);
            QCOMPARE(right.Apply(start, stop), column);
        }
    }
}

void TestLineWidths::tabStopsWithoutADivisionAreTheDivisions_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("minimum");
    QTest::newRow("8 columns of 7.8125") << 62.5 << 2.0;
    QTest::newRow("4 columns of 9.5") << 38.0 << 0.0;
    QTest::newRow("a width off the grid") << 37.7 << 1.0;
    QTest::newRow("a large minimum") << 64.0 << 63.0;
}

void TestLineWidths::tabStopsWithoutADivisionAreTheDivisions()
{
    QFETCH(double, width);
    QFETCH(double, minimum);
    const TabStops stops(width, minimum);
    QRandomGenerator random(11);
    for (int i = 0; i < 200000; ++i) {
        // Near stops as well as anywhere: where the product with the reciprocal may round over.
        const double x = random.bounded(2) ? random.bounded(0, 64 * 1000000) / 64.0
                                           : random.bounded(0, 100000) * width - minimum +
                                                 (random.bounded(3) - 1) / 64.0;
        if (x < 0)
            continue;
        const double expected = (std::floor((x + minimum) / width) + 1) * width;
        QCOMPARE(stops.After(x), expected);
    }
}

void TestLineWidths::blockXIsTheBlocksLaidOutInTurn_data()
{
    QTest::addColumn<int>("blocks");
    QTest::newRow("one block") << 1;
    QTest::newRow("one page") << 100;
    QTest::newRow("many pages") << 5000;
}

void TestLineWidths::blockXIsTheBlocksLaidOutInTurn()
{
    QFETCH(int, blocks);
    QRandomGenerator random{quint32(blocks)};
    const TabStops stops(62.5, 2.0);
    LineWidths widths(stops);
    std::vector<LineWidths::Blocks::Block> model;
    for (int i = 0; i < blocks; ++i)
        model.emplace_back(static_cast<unsigned int>(random.bounded(1, 300)), randomBlock(random));
    widths.blocks.Assign(std::vector<LineWidths::Blocks::Block>(model));
    const LineWidths::Traits &traits = widths.blocks.GetTraits();

    for (int round = 0; round < 20; ++round) {
        // Each block's x laid out in turn from 0, as a layout of the line from its start would.
        std::vector<double> xs;
        std::vector<Sci::Position> starts;
        double x = 0;
        Sci::Position start = 0;
        for (const auto &block : model) {
            xs.push_back(x);
            starts.push_back(start);
            x = traits.Apply(traits.Expand(block.summary), x);
            start += block.length;
        }
        QCOMPARE(widths.Width(), x);
        QCOMPARE(widths.BlockX(start), x);
        for (size_t b = 0; b < model.size(); ++b) {
            Sci::Position blockStart = -1;
            const Sci::Position inside =
                starts[b] + random.bounded(static_cast<int>(model[b].length));
            QCOMPARE(widths.BlockX(inside, &blockStart), xs[b]);
            QCOMPARE(blockStart, starts[b]);
            // The block under an x within it, unless an empty one before shares its x.
            const double end = b + 1 < xs.size() ? xs[b + 1] : x;
            if (end > xs[b]) {
                double blockX = -1;
                QCOMPARE(widths.BlockAtX((xs[b] + end) / 2, &blockX), starts[b]);
                QCOMPARE(blockX, xs[b]);
            }
        }

        // An edit: some blocks measured again, one split in two, one gone.
        const size_t at = random.bounded(static_cast<int>(model.size()));
        const unsigned int grown = random.bounded(1, 300);
        widths.blocks.Insert(starts[at], grown);
        model[at].length = (model[at].length + grown) & LineWidths::Blocks::maxLength;
        widths.blocks.Refresh(
            [&](Sci::Position, Sci::Position length, std::vector<LineWidths::Blocks::Block> &out) {
                const unsigned int half = static_cast<unsigned int>(length / 2);
                if (half > 0)
                    out.emplace_back(half, randomBlock(random));
                out.emplace_back(static_cast<unsigned int>(length) - half, randomBlock(random));
            });
        // The model follows the blocks as measured.
        model.clear();
        auto place = widths.blocks.Find(0);
        do {
            model.push_back(widths.blocks.At(place));
        } while (widths.blocks.Next(place));
    }
}

QTEST_APPLESS_MAIN(TestLineWidths)

#include "test_line_widths.moc"
