// Counts past 2^31, each structure at sizes of its own rather than with 2 GiB of text: blocks of
// text as long as a block may be, a line index whose positions pass 2^31 and a view of more than
// 2^31 lines. A count kept in an int would wrap at 2^31 and show here.

// clang-format off
#include "ScintillaInternals.h"
// clang-format on

#include "BlockSums.h"
#include "LineWidths.h"

#include <QtTest>

#include <vector>

using namespace Scintilla;

namespace {

constexpr Sci::Position TwoGiB = Sci::Position(1) << 31;

// A block's summary: its length in bytes, so that the sums are positions.
struct LengthTraits {
    using Compact = long long;
    using Summary = long long;
    Summary Expand(Compact c) const noexcept { return c; }
    Summary Then(Summary earlier, Summary later) const noexcept { return earlier + later; }
};
using Lengths = BlockSums<LengthTraits>;
constexpr unsigned int Largest = Lengths::maxLength;

// Each dirty block measured again as one block summing its length.
void refresh(Lengths &sums)
{
    sums.Refresh([](Sci::Position, Sci::Position length, std::vector<Lengths::Block> &out) {
        out.emplace_back(static_cast<unsigned int>(length), length);
    });
}

} // namespace

class TestLargeCounts : public QObject {
    Q_OBJECT

private slots:
    void blockSumsPastTwoGiB();
    void anInsertionLongerThanABlockTakesBlocksOfItsOwn();
    void lineWidthsPastTwoGiB();
    void aLineIndexPastTwoGiB();
    void aViewOfMoreThanTwoGiBLines();
};

void TestLargeCounts::blockSumsPastTwoGiB()
{
    Lengths sums;
    sums.Assign({Lengths::Block(Largest, Largest), Lengths::Block(10, 10),
                 Lengths::Block(Largest, Largest), Lengths::Block(5, 5)});
    const Sci::Position total = 2 * Sci::Position(Largest) + 15;
    QCOMPARE(sums.Length(), total);
    QCOMPARE(sums.Total(), total);

    // Either side of 2^31 and of the second block's end.
    struct Expect {
        Sci::Position offset;
        Sci::Position start;
    };
    for (const Expect e : {Expect{TwoGiB - 2, 0}, Expect{TwoGiB - 1, Largest},
                           Expect{TwoGiB + 8, Largest}, Expect{TwoGiB + 9, Largest + 10},
                           Expect{2 * TwoGiB, Largest + 10}, Expect{total - 1, total - 5}}) {
        const Lengths::Place place = sums.Find(e.offset);
        QCOMPARE(place.start, e.start);
        QCOMPARE(place.before, e.start);
    }
    const Lengths::Place past =
        sums.FindFirst([](long long before) { return before > 3 * (TwoGiB / 2); });
    QCOMPARE(past.start, Sci::Position(Largest) + 10);

    // An edit on the far side of 2^31 moves what follows it, and nothing before.
    sums.Insert(TwoGiB + 20, 7);
    sums.Delete(TwoGiB - 4, 12);
    refresh(sums);
    QCOMPARE(sums.Length(), total - 5);
    QCOMPARE(sums.Total(), total - 5);
    QCOMPARE(sums.Find(total - 6).start, total - 10);
}

void TestLargeCounts::anInsertionLongerThanABlockTakesBlocksOfItsOwn()
{
    Lengths sums;
    sums.Assign({Lengths::Block(100, 100), Lengths::Block(100, 100), Lengths::Block(100, 100)});
    const Sci::Position pasted = 5 * TwoGiB + 3;
    sums.Insert(150, pasted);
    QCOMPARE(sums.Length(), 300 + pasted);
    std::vector<Sci::Position> measured;
    sums.Refresh([&](Sci::Position, Sci::Position length, std::vector<Lengths::Block> &out) {
        measured.push_back(length);
        out.emplace_back(static_cast<unsigned int>(length), length);
    });
    // The block it went into, full, and blocks after it for the rest; none past its limit.
    QVERIFY(measured.size() >= 3);
    for (const Sci::Position length : measured)
        QVERIFY(length <= Sci::Position(Largest));
    QCOMPARE(sums.Total(), 300 + pasted);
    // The block after the one it went into is as far on as the insertion is long.
    const Lengths::Place after = sums.Find(200 + pasted);
    QCOMPARE(after.start, 200 + pasted);
    QCOMPARE(after.before, 200 + pasted);
}

void TestLargeCounts::lineWidthsPastTwoGiB()
{
    LineWidths widths(TabStops(64, 0));
    // Two blocks as long as a block may be, each 2^20 pixels wide, and a short one.
    widths.blocks.Assign({LineWidths::Blocks::Block(Largest, LineWidths::Compact::Shift(1 << 20)),
                          LineWidths::Blocks::Block(Largest, LineWidths::Compact::Shift(1 << 20)),
                          LineWidths::Blocks::Block(3, LineWidths::Compact::Tab(10, 5))});
    Sci::Position start = -1;
    QCOMPARE(widths.BlockX(TwoGiB + 1, &start), double(1 << 20));
    QCOMPARE(start, Sci::Position(Largest));
    QCOMPARE(widths.BlockX(2 * Sci::Position(Largest) + 1, &start), double(2 << 20));
    // The tab goes from 2^21 + 10 to the next stop, 2^21 + 64, and on by 5.
    QCOMPARE(widths.Width(), double((2 << 20) + 64 + 5));
    double x = -1;
    QCOMPARE(widths.BlockAtX(double(3 << 19), &x), Sci::Position(Largest));
    QCOMPARE(x, double(1 << 20));
}

void TestLargeCounts::aLineIndexPastTwoGiB()
{
    // Line starts as positions: a few lines, thousands of millions of bytes apart.
    Partitioning<Sci::Position> starts(8);
    starts.ReAllocate(16);
    starts.InsertText(0, 3 * TwoGiB);
    starts.InsertPartition(1, TwoGiB - 1);
    starts.InsertPartition(2, TwoGiB + 1);
    starts.InsertPartition(3, 2 * TwoGiB);
    QCOMPARE(starts.Partitions(), Sci::Position(4));
    QCOMPARE(starts.PartitionFromPosition(TwoGiB - 2), Sci::Position(0));
    QCOMPARE(starts.PartitionFromPosition(TwoGiB), Sci::Position(1));
    QCOMPARE(starts.PartitionFromPosition(TwoGiB + 1), Sci::Position(2));
    QCOMPARE(starts.PartitionFromPosition(3 * TwoGiB - 1), Sci::Position(3));
    // Text inserted in the first line moves every later start past another 2^31.
    starts.InsertText(0, TwoGiB);
    QCOMPARE(starts.PositionFromPartition(1), 2 * TwoGiB - 1);
    QCOMPARE(starts.PositionFromPartition(3), 3 * TwoGiB);
    QCOMPARE(starts.PositionFromPartition(4), 4 * TwoGiB);
    starts.RemovePartition(2);
    QCOMPARE(starts.PartitionFromPosition(3 * TwoGiB - 1), Sci::Position(1));
}

void TestLargeCounts::aViewOfMoreThanTwoGiBLines()
{
    // Every line one display line: the view keeps the count alone.
    const std::unique_ptr<IContractionState> lines = ContractionStateCreate(true);
    lines->InsertLines(0, 3 * TwoGiB);
    QCOMPARE(lines->LinesInDoc(), 3 * TwoGiB + 1);
    QCOMPARE(lines->LinesDisplayed(), 3 * TwoGiB + 1);
    QCOMPARE(lines->DisplayFromDoc(TwoGiB + 5), TwoGiB + 5);
    QCOMPARE(lines->DocFromDisplay(2 * TwoGiB + 7), 2 * TwoGiB + 7);
    lines->DeleteLines(10, TwoGiB);
    QCOMPARE(lines->LinesInDoc(), 2 * TwoGiB + 1);
}

QTEST_APPLESS_MAIN(TestLargeCounts)

#include "test_large_counts.moc"
