// A screen reader's offsets and the byte ranges they become, whatever it asks: negative, at the
// end, past it, reversed, and at the limits of an int, in texts of no characters to INT_MAX of
// them. Positions past 2 GiB are met here as numbers rather than with a document that large.

#include "AccessibleOffsets.h"

#include <QtTest>

#include <climits>

using namespace Scintilla;

namespace {

// Table-driven checks of the arithmetic in AccessibleOffsets, run without a document or a widget.
// Each `_data` function fills a table of inputs and expected results, and Qt Test runs the
// function of the same name without the suffix once per row. The first pairs work in characters,
// against a text of a given length; the later ones take 64-bit byte positions and expect int
// results. Out-of-range input is expected to give a usable result rather than an error, so the
// rows sit on and just beside the limits. The constant is shifted as a long long because
// 2147483648 is INT_MAX + 1.
constexpr long long TwoGiB = 1LL << 31;

} // namespace

// The slots pair up by name alone: renaming a test without its `_data` slot leaves it with no rows
// to fetch from.
class TestAccessibleOffsets : public QObject {
    Q_OBJECT

private slots:
    void offsetsAreKeptToTheText_data();
    void offsetsAreKeptToTheText();
    void rangesAreKeptToTheText_data();
    void rangesAreKeptToTheText();
    void positionsPastTwoGiBStayWithinReach_data();
    void positionsPastTwoGiBStayWithinReach();
    void byteRangesNeverReverseNorWrap_data();
    void byteRangesNeverReverseNorWrap();
};

void TestAccessibleOffsets::offsetsAreKeptToTheText_data()
{
    // Values are streamed into a row in the order its columns are added, so a column moved here
    // must move in the `row` lambda too.
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("offset");
    // Clamped, Valid (-1: none), and the character at the offset.
    QTest::addColumn<int>("clamped");
    QTest::addColumn<int>("valid");
    QTest::addColumn<int>("characterStart");
    QTest::addColumn<int>("characterEnd");

    // The expected character start has no parameter: it is the clamped offset, streamed a second
    // time.
    const auto row = [](const char *name, int characters, int offset, int clamped, int valid,
                        int characterEnd) {
        QTest::newRow(name) << characters << offset << clamped << valid << clamped << characterEnd;
    };
    // Not valid, yet still clamped to 0, so the character found is the first one, 0 to 1.
    row("-5", 10, -5, 0, -1, 1);
    // -1 alone among negative offsets stands for the end, where the character is the empty range
    // 10 to 10.
    row("-1 is the end", 10, -1, 10, 10, 10);
    row("0", 10, 0, 0, 0, 1);
    row("inside", 10, 4, 4, 4, 5);
    row("end - 1", 10, 9, 9, 9, 10);
    row("end", 10, 10, 10, 10, 10);
    row("end + 1", 10, 11, 10, -1, 10);
    row("INT_MAX", 10, INT_MAX, 10, -1, 10);
    row("INT_MIN", 10, INT_MIN, 0, -1, 1);
    // The end offset is valid in a text of 10 characters, but with no characters even 0 is not.
    row("no text, 0", 0, 0, 0, -1, 0);
    row("no text, -1", 0, -1, 0, -1, 0);
    row("no text, 1", 0, 1, 0, -1, 0);
    // A text as long as offsets reach: the character before the end ends at INT_MAX, no further.
    row("INT_MAX characters, end - 1", INT_MAX, INT_MAX - 1, INT_MAX - 1, INT_MAX - 1, INT_MAX);
    row("INT_MAX characters, end", INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    row("INT_MAX characters, -1", INT_MAX, -1, INT_MAX, INT_MAX, INT_MAX);
    // Next to the row above, this shows that -2 goes to the start however long the text is.
    row("INT_MAX characters, -2", INT_MAX, -2, 0, -1, 1);
}

void TestAccessibleOffsets::offsetsAreKeptToTheText()
{
    QFETCH(int, characters);
    QFETCH(int, offset);
    const AccessibleOffsets offsets(characters);
    // QTEST compares with the current row's column of that name, whose declared type must be
    // exactly that of the value passed.
    QTEST(offsets.Clamped(offset), "clamped");
    QTEST(offsets.Valid(offset), "valid");
    const AccessibleOffsets::Range character = offsets.Character(offset);
    QTEST(character.start, "characterStart");
    QTEST(character.end, "characterEnd");
}

void TestAccessibleOffsets::rangesAreKeptToTheText_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedEnd");

    QTest::newRow("inside") << 10 << 2 << 5 << 2 << 5;
    QTest::newRow("all") << 10 << 0 << 10 << 0 << 10;
    QTest::newRow("to -1, the end") << 10 << 3 << -1 << 3 << 10;
    QTest::newRow("at the end") << 10 << 10 << 10 << 10 << 10;
    QTest::newRow("from the end past it") << 10 << 10 << 11 << 10 << 10;
    QTest::newRow("from the caret at the end") << 3 << 3 << 4 << 3 << 3;
    QTest::newRow("both past the end") << 10 << 12 << 20 << 10 << 10;
    QTest::newRow("from -5") << 10 << -5 << 2 << 0 << 2;
    // The start resolves to 10 first; the end, 2, then lies before it and is raised to 10, leaving
    // an empty range.
    QTest::newRow("from -1, the end") << 10 << -1 << 2 << 10 << 10;
    // A reversed range collapses at its start and is not swapped: 2 to 1 gives 2 to 2, not 1 to 2.
    QTest::newRow("reversed") << 10 << 2 << 1 << 2 << 2;
    QTest::newRow("reversed past the end") << 10 << 15 << 3 << 10 << 10;
    // Neither end is -1, so both clamp to 0.
    QTest::newRow("reversed, both negative") << 10 << -2 << -5 << 0 << 0;
    QTest::newRow("to INT_MAX") << 10 << 4 << INT_MAX << 4 << 10;
    QTest::newRow("INT_MIN to INT_MAX") << 10 << INT_MIN << INT_MAX << 0 << 10;
    QTest::newRow("INT_MAX to INT_MIN") << 10 << INT_MAX << INT_MIN << 10 << 10;
    QTest::newRow("no text") << 0 << 0 << 5 << 0 << 0;
    QTest::newRow("INT_MAX characters, all") << INT_MAX << 0 << -1 << 0 << INT_MAX;
}

void TestAccessibleOffsets::rangesAreKeptToTheText()
{
    QFETCH(int, characters);
    QFETCH(int, start);
    QFETCH(int, end);
    const AccessibleOffsets::Range range = AccessibleOffsets(characters).Clamped(start, end);
    QTEST(range.start, "expectedStart");
    QTEST(range.end, "expectedEnd");
}

void TestAccessibleOffsets::positionsPastTwoGiBStayWithinReach_data()
{
    QTest::addColumn<long long>("position");
    QTest::addColumn<int>("reachable");

    // The LL suffix matters: a plain int streamed into a long long column fails Qt Test's type
    // check.
    QTest::newRow("-5") << -5LL << 0;
    QTest::newRow("0") << 0LL << 0;
    QTest::newRow("2 GiB - 2") << TwoGiB - 2 << INT_MAX - 1;
    QTest::newRow("2 GiB - 1") << TwoGiB - 1 << INT_MAX;
    // Cut to an int, these would be negative, 0 and 1.
    QTest::newRow("2 GiB") << TwoGiB << INT_MAX;
    QTest::newRow("4 GiB") << 2 * TwoGiB << INT_MAX;
    QTest::newRow("4 GiB + 1") << 2 * TwoGiB + 1 << INT_MAX;
    QTest::newRow("LLONG_MAX") << LLONG_MAX << INT_MAX;
    QTest::newRow("LLONG_MIN") << LLONG_MIN << 0;
}

void TestAccessibleOffsets::positionsPastTwoGiBStayWithinReach()
{
    QFETCH(long long, position);
    QTEST(AccessibleOffsets::Reachable(position), "reachable");
}

void TestAccessibleOffsets::byteRangesNeverReverseNorWrap_data()
{
    QTest::addColumn<long long>("start");
    QTest::addColumn<long long>("end");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedEnd");
    // The length plus one for the terminating NUL, in 64 bits because the longest range needs
    // INT_MAX + 1.
    QTest::addColumn<long long>("sizeWithNul");

    QTest::newRow("three bytes") << 3LL << 6LL << 3 << 6 << 4LL;
    // An empty range still needs one byte, for the NUL.
    QTest::newRow("empty") << 3LL << 3LL << 3 << 3 << 1LL;
    // textRange(3, 0): a buffer of -2 bytes, written to.
    QTest::newRow("reversed") << 3LL << 0LL << 3 << 3 << 1LL;
    QTest::newRow("from before the start") << -4LL << 2LL << 0 << 2 << 3LL;
    // All that offsets reach: its size and NUL pass an int by one.
    QTest::newRow("the first 2 GiB") << 0LL << TwoGiB - 1 << 0 << INT_MAX << TwoGiB;
    // The start is INT_MAX - 9 and the end is cut to INT_MAX: 9 bytes and the NUL make 10.
    QTest::newRow("across 2 GiB") << TwoGiB - 10 << TwoGiB + 100 << INT_MAX - 9 << INT_MAX << 10LL;
    QTest::newRow("past 2 GiB") << 3 * TwoGiB << 3 * TwoGiB + 5 << INT_MAX << INT_MAX << 1LL;
    // The start is cut to INT_MAX, and the end, INT_MAX - 2, is raised to meet it.
    QTest::newRow("reversed past 2 GiB") << 3 * TwoGiB << TwoGiB - 3 << INT_MAX << INT_MAX << 1LL;
}

void TestAccessibleOffsets::byteRangesNeverReverseNorWrap()
{
    QFETCH(long long, start);
    QFETCH(long long, end);
    const AccessibleOffsets::Range bytes = AccessibleOffsets::Bytes(start, end);
    QTEST(bytes.start, "expectedStart");
    QTEST(bytes.end, "expectedEnd");
    // Computed from the range already clamped, not from the raw positions, so a reversed request
    // gives 1 and no negative size.
    QTEST(AccessibleOffsets::SizeWithNul(bytes), "sizeWithNul");
}

// No application object is created, as nothing here needs an event loop or a display.
QTEST_APPLESS_MAIN(TestAccessibleOffsets)

#include "test_accessible_offsets.moc"
