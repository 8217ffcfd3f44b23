// The block sums against a plain vector: thousands of random insertions, deletions, re-measures
// and queries, each answered as a walk of the vector answers it.

#include "BlockSums.h"

#include <QRandomGenerator>
#include <QtTest>

#include <numeric>
#include <vector>

using Scintilla::BlockSums;

namespace {

// What a stretch of weighted bytes sums to: its weight, its length and a hash of its weights in
// order, so that composing out of order shows. Value-initialised, it is the identity: no bytes.
struct Stretch {
    long long weight;
    long long length;
    // Unsigned, so that it wraps modulo 2^64 instead of overflowing; power() wraps the same way,
    // and equal stretches still compare equal.
    unsigned long long hash;
    bool operator==(const Stretch &other) const
    {
        return weight == other.weight && length == other.length && hash == other.hash;
    }
};

// The hash is a polynomial in this base: weights 2 then 3 give 2 * 1000003 + 3, while 3 then 2
// give 3 * 1000003 + 2.
constexpr unsigned long long HashBase = 1000003;

// Squares the base for each bit of the exponent and multiplies in the squares whose bit is set: 5
// is binary 101, so base^1 and base^4 are taken. An exponent of 0 gives 1, which Then() needs when
// the later stretch is empty.
unsigned long long power(unsigned long long base, long long exponent)
{
    unsigned long long result = 1;
    for (; exponent > 0; exponent >>= 1, base *= base) {
        if (exponent & 1)
            result *= base;
    }
    return result;
}

struct StretchTraits {
    using Compact = Stretch;
    using Summary = Stretch;
    Summary Expand(const Compact &c) const noexcept { return c; }
    // Grouping must not change the result, or sums over differently cut blocks could not be
    // compared with one walk of the bytes.
    Summary Then(const Summary &earlier, const Summary &later) const noexcept
    {
        // The earlier hash moves up one power of the base for each later byte, as if the bytes had
        // been hashed in one run.
        return Stretch{earlier.weight + later.weight, earlier.length + later.length,
                       earlier.hash * power(HashBase, later.length) + later.hash};
    }
};

// A plain arithmetic summary: value-initialised to 0, which is what composing nothing gives.
struct SumTraits {
    using Compact = int;
    using Summary = long long;
    Summary Expand(Compact c) const noexcept { return c; }
    Summary Then(Summary earlier, Summary later) const noexcept { return earlier + later; }
};

// The expected answer for bytes start up to, not including, end, built one byte at a time without
// any blocks. An empty range gives the identity.
Stretch stretchOf(const std::vector<int> &weights, size_t start, size_t end)
{
    Stretch s{};
    for (size_t i = start; i < end; ++i)
        s = StretchTraits().Then(
            s, Stretch{weights[i], 1, static_cast<unsigned long long>(weights[i])});
    return s;
}

using Sums = BlockSums<StretchTraits>;

// The model: a weight a byte. Blocks are measured from it, cut at random lengths.
class Model {
public:
    explicit Model(QRandomGenerator &random_)
        : random(random_)
    {
    }

    std::vector<int> weights;

    // Appends blocks covering exactly the given range, reading the weights as they are at the
    // call; a length of 0 appends none.
    void measure(Sci::Position start, Sci::Position length, std::vector<Sums::Block> &out)
    {
        for (Sci::Position at = start; at < start + length;) {
            // Draws are 1 to 24, as the upper bound is excluded, and the last is cut to fit: with
            // 10 bytes left, a draw of 17 makes a block of 10.
            const Sci::Position n =
                std::min<Sci::Position>(start + length - at, random.bounded(1, 25));
            out.emplace_back(static_cast<unsigned int>(n), stretchOf(weights, at, at + n));
            at += n;
        }
    }
    // Weights are 0 to 3. The zeros let neighbouring positions have the same weight before them,
    // which tests the strict comparison in the weight search.
    std::vector<int> randomWeights(int n)
    {
        std::vector<int> added(n);
        for (int &w : added)
            w = random.bounded(0, 4);
        return added;
    }

private:
    // Shared with the test body, so one seed fixes the edits, the weights and the block cuts
    // together. It must outlive the model.
    QRandomGenerator &random;
};

} // namespace

class TestBlockSums : public QObject {
    Q_OBJECT

private slots:
    void emptyAndValueInitialisedSummariesAreTheIdentity();
    void randomEditsAnswerAsAPlainWalkDoes_data();
    void randomEditsAnswerAsAPlainWalkDoes();
};

void TestBlockSums::emptyAndValueInitialisedSummariesAreTheIdentity()
{
    BlockSums<SumTraits> sums;
    QCOMPARE(sums.Length(), 0);
    QCOMPARE(sums.Total(), 0LL);
    // A place found in a sequence starts from nothing before it.
    sums.Assign({BlockSums<SumTraits>::Block(4, 7), BlockSums<SumTraits>::Block(2, 5)});
    const auto first = sums.Find(0);
    QCOMPARE(first.before, 0LL);
    QCOMPARE(first.start, 0);
    // Offset 5 is the last byte of the second block, which covers 4 and 5, so the 7 of the first
    // block comes before it.
    const auto second = sums.Find(5);
    QCOMPARE(second.before, 7LL);
    QCOMPARE(second.start, 4);
    QCOMPARE(sums.Total(), 12LL);

    Sums stretches;
    QVERIFY(stretches.Total() == Stretch{});
    const Stretch some{3, 2, 17};
    QVERIFY(StretchTraits().Then(Stretch{}, some) == some);
    QVERIFY(StretchTraits().Then(some, Stretch{}) == some);
}

void TestBlockSums::randomEditsAnswerAsAPlainWalkDoes_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("startLength");
    QTest::newRow("from empty") << 1u << 0;
    QTest::newRow("a few blocks") << 2u << 60;
    QTest::newRow("many pages") << 3u << 20000;
}

void TestBlockSums::randomEditsAnswerAsAPlainWalkDoes()
{
    QFETCH(quint32, seed);
    QFETCH(int, startLength);
    QRandomGenerator random(seed);
    Model model(random);
    model.weights = model.randomWeights(startLength);
    Sums sums;
    std::vector<Sums::Block> blocks;
    model.measure(0, startLength, blocks);
    sums.Assign(std::move(blocks));
    // Refresh() calls this to measure dirty blocks, so the model must already hold each edit by
    // then.
    auto measure = [&model](Sci::Position start, Sci::Position length,
                            std::vector<Sums::Block> &out) { model.measure(start, length, out); };

    for (int step = 0; step < 3000; ++step) {
        const Sci::Position size = static_cast<Sci::Position>(model.weights.size());
        const int kind = random.bounded(10);
        // An empty model always gets an insertion, since the other edits need a byte to start
        // from. Kinds 8 and 9 edit nothing.
        if (kind < 4 || size == 0) {
            const Sci::Position at = random.bounded(static_cast<int>(size) + 1);
            const std::vector<int> added = model.randomWeights(random.bounded(1, 60));
            model.weights.insert(model.weights.begin() + at, added.begin(), added.end());
            sums.Insert(at, static_cast<Sci::Position>(added.size()));
        } else if (kind < 7) {
            const Sci::Position at = random.bounded(static_cast<int>(size));
            // About half the deletions take at most 7 bytes and the rest up to 599, enough to span
            // many blocks of 24 or fewer.
            const Sci::Position n =
                std::min<Sci::Position>(size - at, random.bounded(1, random.bounded(2) ? 8 : 600));
            model.weights.erase(model.weights.begin() + at, model.weights.begin() + at + n);
            sums.Delete(at, n);
        } else if (kind < 8) {
            // The weights stay as they are, so measuring again may cut the blocks differently but
            // must give the same sums.
            const Sci::Position at = random.bounded(static_cast<int>(size));
            sums.MarkDirty(at, at + random.bounded(1, 100));
        }
        // Lengths are right at any time; summaries once the dirty blocks are measured again.
        QCOMPARE(sums.Length(), static_cast<Sci::Position>(model.weights.size()));
        // About two steps in three skip the refresh, so several edits can pile up on blocks that
        // are already dirty.
        if (random.bounded(3) != 0)
            continue;
        sums.Refresh(measure);
        QVERIFY(!sums.Dirty());
        const size_t length = model.weights.size();
        QVERIFY(sums.Total() == stretchOf(model.weights, 0, length));
        if (length == 0)
            continue;

        // Every block in turn: contiguous, each summing to its bytes, after all before it.
        auto place = sums.Find(0);
        Sci::Position covered = 0;
        size_t count = 0;
        // The length is not 0 here, so there is a first block to check before Next() moves the
        // place on.
        do {
            QCOMPARE(place.start, covered);
            QVERIFY(place.before == stretchOf(model.weights, 0, covered));
            const Sci::Position end = covered + sums.At(place).length;
            QVERIFY(sums.Expand(sums.At(place)) == stretchOf(model.weights, covered, end));
            covered = end;
            ++count;
        } while (sums.Next(place));
        QCOMPARE(covered, static_cast<Sci::Position>(length));
        QCOMPARE(sums.Blocks(), count);

        // The block holding a byte, and the first whose end weighs more than a weight.
        for (int query = 0; query < 20; ++query) {
            const Sci::Position offset = random.bounded(static_cast<int>(length));
            const auto found = sums.Find(offset);
            QVERIFY(found.start <= offset && offset < found.start + sums.At(found).length);
            QVERIFY(found.before == stretchOf(model.weights, 0, found.start));

            const long long total = sums.Total().weight;
            // The draw includes the total itself, which no sum exceeds, so the search that finds
            // nothing is tested too.
            const long long weight = random.bounded(static_cast<int>(total) + 1);
            const auto first =
                sums.FindFirst([weight](const Stretch &s) { return s.weight > weight; });
            // The sum up to the end of the found block; with the sum before it, this shows that no
            // earlier block would do. For blocks weighing 3, 0 and 4 and a weight of 3, the third
            // is found, with 3 before it and 7 through it.
            const Stretch through = StretchTraits().Then(first.before, sums.Expand(sums.At(first)));
            if (total > weight) {
                QVERIFY(first.before.weight <= weight);
                QVERIFY(through.weight > weight);
            } else {
                // When no block's end weighs more, the place is expected to be the last block.
                QCOMPARE(first.start + sums.At(first).length, static_cast<Sci::Position>(length));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestBlockSums)

#include "test_block_sums.moc"
