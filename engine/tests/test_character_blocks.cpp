// Characters and columns counted a block at a time, and from copied pieces, against a count from
// the start: after random edits of UTF-8, 8-bit and invalid text, the blocks, and the document's
// own counts that use them and the pieces, give the characters before any position, the position
// of any character and the column of any position as a walk of the text does.

// clang-format off
#include "ScintillaInternals.h"
// clang-format on

#include "CharacterBlocks.h"

#include <QRandomGenerator>
#include <QtTest>

#include <string>
#include <vector>

using Scintilla::CharacterBlocks;
using Scintilla::Document;

namespace {

// The counts a walk of the text gives, at every position: the characters (what the caret steps
// over, one at a time from the start) that start before it, and its column in its line, tabs
// going to the next stop and a line end stopping the count.
struct Walk {
    std::vector<Sci::Position> starts; // of each character
    std::vector<Sci::Position> before; // characters starting before each position
    std::vector<Sci::Position> column; // of each position
};

Walk walk(const Document &doc)
{
    const Sci::Position length = doc.Length();
    Walk w;
    w.before.assign(length + 1, 0);
    w.column.assign(length + 1, 0);
    Sci::Position column = 0;
    bool lineEnded = false;
    for (Sci::Position i = 0; i < length;) {
        const Sci::Position next = doc.NextPosition(i, 1);
        const char ch = doc.CharAt(i);
        w.starts.push_back(i);
        w.column[i] = column;
        if (ch == '\r' || ch == '\n')
            lineEnded = true;
        else if (!lineEnded)
            column = ch == '\t' ? (column / doc.tabInChars + 1) * doc.tabInChars : column + 1;
        for (Sci::Position inside = i + 1; inside <= next; ++inside) {
            w.before[inside] = static_cast<Sci::Position>(w.starts.size());
            w.column[inside] = column;
        }
        // A new line starts after LF, or after a CR that no LF follows.
        if (ch == '\n' || (ch == '\r' && (next >= length || doc.CharAt(next) != '\n'))) {
            column = 0;
            lineEnded = false;
            if (next <= length)
                w.column[next] = 0;
        }
        i = next;
    }
    return w;
}

enum class Text { Utf8, EightBit, InvalidUtf8 };

} // namespace

Q_DECLARE_METATYPE(Text)

namespace {

std::string randomText(QRandomGenerator &random, int length, Text kind)
{
    static const char *const pieces[] = {
        "word ",
        "\t",
        "\r\n",
        "\n",
        "\r",
        "abc",
        "  ",
        "\xd0\x96",
        "\xe4\xb8\xad",
        "\xf0\x9f\x98\x80",
        "\xce\xb1\xcc\x81",
        "x",
        "\x00",
    };
    static const char *const invalid[] = {"\x80",     "\xff",         "\xc3",         "\xe4\xb8",
                                          "\xf0\x9f", "\xed\xa0\x80", "\xef\xbf\xbe", "\xc0\xaf"};
    std::string text;
    while (static_cast<int>(text.size()) < length) {
        const int which = random.bounded(int(std::size(pieces)));
        text.append(pieces[which], which == int(std::size(pieces)) - 1 ? 1 : strlen(pieces[which]));
        if (kind == Text::InvalidUtf8 && random.bounded(6) == 0)
            text += invalid[random.bounded(int(std::size(invalid)))];
        if (kind == Text::EightBit && random.bounded(4) == 0)
            text += static_cast<char>(random.bounded(0x80, 0x100));
    }
    return text;
}

// A line longer than the counts of a line walked as they go: plain text, or tabs among it.
std::string longRun(QRandomGenerator &random)
{
    std::string run(70000, 'a');
    if (random.bounded(2)) {
        for (int i = 0; i < 2000; ++i)
            run[random.bounded(70000)] = '\t';
    }
    return run;
}

} // namespace

class TestCharacterBlocks : public QObject {
    Q_OBJECT

private slots:
    void countsAreTheWalksAfterRandomEdits_data();
    void countsAreTheWalksAfterRandomEdits();
};

void TestCharacterBlocks::countsAreTheWalksAfterRandomEdits_data()
{
    QTest::addColumn<Text>("kind");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("tab");
    QTest::newRow("UTF-8") << Text::Utf8 << int(SC_CP_UTF8) << 8;
    QTest::newRow("invalid UTF-8") << Text::InvalidUtf8 << int(SC_CP_UTF8) << 8;
    QTest::newRow("8-bit") << Text::EightBit << 0 << 8;
    QTest::newRow("UTF-8, tabs of 3") << Text::Utf8 << int(SC_CP_UTF8) << 3;
    QTest::newRow("8-bit, tabs of 4") << Text::EightBit << 0 << 4;
}

void TestCharacterBlocks::countsAreTheWalksAfterRandomEdits()
{
    QFETCH(Text, kind);
    QFETCH(int, codePage);
    QFETCH(int, tab);
    QRandomGenerator random(quint32(codePage + tab * 7 + int(kind) * 31));
    Document doc(SC_DOCUMENTOPTION_DEFAULT);
    doc.SetDBCSCodePage(codePage);
    doc.tabInChars = tab;
    const std::string start =
        randomText(random, 20000, kind) + longRun(random) + randomText(random, 20000, kind);
    doc.InsertString(0, start.data(), static_cast<Sci::Position>(start.size()));
    CharacterBlocks blocks(doc);

    for (int step = 0; step < 100; ++step) {
        const Sci::Position length = doc.Length();
        if (random.bounded(2) == 0 || length < 100) {
            const Sci::Position at = random.bounded(static_cast<int>(length) + 1);
            const std::string added = random.bounded(20) == 0
                                          ? longRun(random)
                                          : randomText(random, random.bounded(1, 9000), kind);
            doc.InsertString(at, added.data(), static_cast<Sci::Position>(added.size()));
            blocks.Inserted(doc, at, static_cast<Sci::Position>(added.size()));
        } else {
            const Sci::Position at = random.bounded(static_cast<int>(length));
            const Sci::Position n = std::min<Sci::Position>(length - at, random.bounded(1, 9000));
            doc.DeleteChars(at, n);
            blocks.Deleted(doc, at, n);
        }

        const Walk w = walk(doc);
        const Sci::Position total = static_cast<Sci::Position>(w.starts.size());
        QCOMPARE(blocks.CharactersBefore(doc, doc.Length()), total);
        for (int query = 0; query < 30; ++query) {
            const Sci::Position p = random.bounded(static_cast<int>(doc.Length()) + 1);
            QCOMPARE(blocks.CharactersBefore(doc, p), w.before[p]);
            QCOMPARE(blocks.Column(doc, p), w.column[p]);
            QCOMPARE(doc.GetColumn(p), w.column[p]);
            const Sci::Position k = random.bounded(static_cast<int>(total) + 1);
            QCOMPARE(blocks.PositionOfCharacter(doc, k), k < total ? w.starts[k] : doc.Length());

            // The document's own counts, short and long, from character starts.
            const Sci::Position from = w.starts[random.bounded(static_cast<int>(total))];
            const Sci::Position to = w.starts[random.bounded(static_cast<int>(total))];
            QCOMPARE(doc.CountCharacters(std::min(from, to), std::max(from, to)),
                     w.before[std::max(from, to)] - w.before[std::min(from, to)]);
            // Long offsets, as a screen reader's from the text's start, and short ones.
            const Sci::Position offset = random.bounded(2)
                                             ? random.bounded(200)
                                             : random.bounded(static_cast<int>(total) + 10);
            const Sci::Position target = w.before[from] + offset;
            if (codePage == SC_CP_UTF8)
                QCOMPARE(doc.GetRelativePosition(from, offset), target < total    ? w.starts[target]
                                                                : target == total ? doc.Length()
                                                                                  : -1);
        }
    }
}

QTEST_APPLESS_MAIN(TestCharacterBlocks)

#include "test_character_blocks.moc"
