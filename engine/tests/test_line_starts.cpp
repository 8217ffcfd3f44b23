// Where each line starts, in blocks of lines, against a plain vector under random edits.

#include "LineStarts.h"

#include <QtTest>

#include <random>
#include <vector>

using Scintilla::LineStarts;

namespace {

// What the engine's Partitioning answers: the starts in order, the end of the text last.
template <typename POS> POS ModelPartitionFromPosition(const std::vector<POS> &model, POS pos)
{
    const POS lines = POS(model.size()) - 1;
    if (lines <= 1 || pos >= model.back())
        return std::max<POS>(lines - 1, 0);
    const auto after = std::upper_bound(model.begin(), model.end(), pos);
    return after == model.begin() ? 0 : POS(after - model.begin()) - 1;
}

template <typename POS>
void CheckAgainst(const LineStarts<POS> &starts, const std::vector<POS> &model,
                  std::mt19937 &random)
{
    QCOMPARE(starts.Partitions(), POS(model.size()) - 1);
    for (int i = 0; i < 8; ++i) {
        const POS line = POS(random() % model.size());
        QCOMPARE(starts.PositionFromPartition(line), model[line]);
        const POS pos = POS(random() % (model.back() + 3)) - 1;
        QCOMPARE(starts.PartitionFromPosition(pos), ModelPartitionFromPosition(model, pos));
    }
}

// Random edits that keep the starts rising, as a text's lines do.
template <typename POS>
void EditAtRandom(LineStarts<POS> &starts, std::vector<POS> &model, std::mt19937 &random)
{
    const POS count = POS(model.size());
    const POS line = POS(random() % (count - 1)); // any but the end
    switch (random() % 5) {
    case 0:
    case 1: { // a line break typed within line: a new start between two
        const POS room = model[line + 1] - model[line];
        if (room < 2)
            break;
        const POS pos = model[line] + 1 + POS(random() % (room - 1));
        starts.InsertPartition(line + 1, pos);
        model.insert(model.begin() + line + 1, pos);
        break;
    }
    case 2: { // text typed or deleted within line
        const POS delta = POS(random() % 50) - (model[line + 1] - model[line] - 1) / 2;
        starts.InsertText(line, delta);
        for (size_t i = line + 1; i < model.size(); ++i)
            model[i] += delta;
        break;
    }
    case 3: // a line break deleted
        if (line > 0) {
            starts.RemovePartition(line);
            model.erase(model.begin() + line);
        }
        break;
    default: // a start moved within its neighbours, as a CR LF split or joined
        if (line > 0 && model[line + 1] - model[line - 1] >= 2) {
            const POS pos =
                model[line - 1] + 1 + POS(random() % (model[line + 1] - model[line - 1] - 1));
            starts.SetPartitionStartPosition(line, pos);
            model[line] = pos;
        }
    }
}

template <typename POS> void RandomEditsKeepTheStarts(ptrdiff_t blockLines, unsigned seed)
{
    std::mt19937 random(seed);
    LineStarts<POS> starts(blockLines);
    std::vector<POS> model{0, 0};
    // A loaded text: lines appended before the end, as a loader adds them.
    POS end = 0;
    for (int line = 1; line < 300; ++line) {
        end += POS(1 + random() % 40);
        starts.InsertPartition(POS(line), end);
        model.insert(model.end() - 1, end);
    }
    end += 10;
    starts.InsertText(POS(model.size()) - 2, end - model.back());
    model.back() = end;
    for (int step = 0; step < 5000; ++step) {
        EditAtRandom(starts, model, random);
        CheckAgainst(starts, model, random);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after step %1").arg(step)));
    }
    for (POS line = 0; line < POS(model.size()); ++line)
        QCOMPARE(starts.PositionFromPartition(line), model[line]);
}

} // namespace

class TestLineStarts : public QObject {
    Q_OBJECT

private slots:
    void randomEditsKeepTheStarts_data()
    {
        QTest::addColumn<int>("blockLines");
        QTest::addColumn<bool>("large");
        QTest::newRow("blocks of 2 lines") << 2 << false;
        QTest::newRow("blocks of 5 lines") << 5 << false;
        QTest::newRow("blocks of 64 lines") << 64 << false;
        QTest::newRow("blocks of 5 lines, 64-bit positions") << 5 << true;
        QTest::newRow("blocks of 4096 lines, 64-bit positions") << 4096 << true;
    }

    void randomEditsKeepTheStarts()
    {
        QFETCH(int, blockLines);
        QFETCH(bool, large);
        if (large)
            RandomEditsKeepTheStarts<long long>(blockLines, 11);
        else
            RandomEditsKeepTheStarts<int>(blockLines, 12);
    }

    // Positions past 2 GiB, in a large document, stay what they are.
    void startsPassTwoGigabytes()
    {
        LineStarts<long long> starts(4);
        const long long far = 5LL << 30;
        starts.InsertText(0, 11 * far);
        for (long long line = 1; line <= 10; ++line)
            starts.InsertPartition(line, line * far);
        starts.InsertText(10, 7);
        QCOMPARE(starts.PositionFromPartition(10), 10 * far);
        QCOMPARE(starts.PositionFromPartition(11), 11 * far + 7);
        QCOMPARE(starts.PartitionFromPosition(3 * far + 1), 3LL);
    }

    // A file loaded line after line fills its blocks (all but the end's place in each): the
    // index takes a start a line.
    void loadedLinesFillTheirBlocks()
    {
        constexpr ptrdiff_t blockLines = 64;
        LineStarts<int> starts(blockLines);
        constexpr int lines = 64 * 1000;
        starts.InsertText(0, 3 * lines + 3);
        for (int line = 1; line <= lines; ++line)
            starts.InsertPartition(line, line * 3);
        QCOMPARE(starts.Partitions(), lines + 1);
        QVERIFY2(starts.Blocks() <= size_t(lines / (blockLines - 1) + 2),
                 qPrintable(QString::number(starts.Blocks())));
        QCOMPARE(starts.PartitionFromPosition(3 * 777 + 2), 777);
    }
};

QTEST_APPLESS_MAIN(TestLineStarts)

#include "test_line_starts.moc"
