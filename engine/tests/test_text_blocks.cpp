// The document's text in blocks, against a plain string under random edits and reads.

#include "TextBlocks.h"

#include <QtTest>

#include <random>
#include <string>

using Scintilla::TextBlocks;

namespace {

std::string Contents(const TextBlocks &text)
{
    std::string all(text.Length(), '\0');
    text.GetRange(all.data(), 0, text.Length());
    return all;
}

std::string RandomBytes(std::mt19937 &random, ptrdiff_t length)
{
    std::string bytes(length, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Mostly keystrokes, now and then a paste or a file's worth of blocks.
ptrdiff_t EditLength(std::mt19937 &random, ptrdiff_t blockSize)
{
    switch (random() % 8) {
    case 0:
        return 1 + random() % (3 * blockSize);
    case 1:
        return 1 + random() % blockSize;
    default:
        return 1 + random() % 4;
    }
}

// Edits land at the ends and at blocks' edges as often as anywhere else.
ptrdiff_t EditPosition(std::mt19937 &random, ptrdiff_t length, ptrdiff_t blockSize)
{
    switch (random() % 4) {
    case 0:
        return random() % 2 ? 0 : length;
    case 1:
        return std::min(length, ptrdiff_t(random() % (length / blockSize + 1)) * blockSize);
    default:
        return random() % (length + 1);
    }
}

void CheckReads(TextBlocks &text, const std::string &model, ptrdiff_t blockSize,
                std::mt19937 &random)
{
    const ptrdiff_t length = ptrdiff_t(model.size());
    QCOMPARE(text.Length(), length);
    for (ptrdiff_t position : {ptrdiff_t(-1), length, length + 5})
        QCOMPARE(text.ValueAt(position), '\0');
    if (length == 0)
        return;
    for (int i = 0; i < 10; ++i) {
        const ptrdiff_t position = random() % length;
        QCOMPARE(text.ValueAt(position), model[position]);
        // Ranges of up to a few blocks: the whole text is compared now and then.
        const ptrdiff_t span = random() % (std::min(length - position, 4 * blockSize) + 1);
        std::string range(span, '\0');
        text.GetRange(range.data(), position, span);
        QCOMPARE(range, model.substr(position, span));
        const char *pointed = text.RangePointer(position, span);
        QVERIFY(pointed);
        QCOMPARE(std::string(pointed, span), model.substr(position, span));
        const ptrdiff_t together = text.ContiguousLength(position);
        QVERIFY(together >= 1 && position + together <= length);
        QCOMPARE(std::string(text.RangePointer(position, together), together),
                 model.substr(position, together));
    }
}

} // namespace

class TestTextBlocks : public QObject {
    Q_OBJECT

private slots:
    void randomEditsKeepTheText_data()
    {
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<int>("seed");
        QTest::newRow("blocks of 2 bytes") << 2 << 1;
        QTest::newRow("blocks of 7 bytes") << 7 << 2;
        QTest::newRow("blocks of 64 bytes") << 64 << 3;
        QTest::newRow("blocks of 64 bytes, another run") << 64 << 4;
        QTest::newRow("blocks of 4 KB") << 4096 << 5;
    }

    void randomEditsKeepTheText()
    {
        QFETCH(int, blockSize);
        QFETCH(int, seed);
        std::mt19937 random(seed);
        TextBlocks text(blockSize);
        std::string model;
        for (int step = 0; step < 4000; ++step) {
            const ptrdiff_t length = ptrdiff_t(model.size());
            const ptrdiff_t position = EditPosition(random, length, blockSize);
            if (random() % 5 < 3 || length == 0) {
                const std::string inserted = RandomBytes(random, EditLength(random, blockSize));
                // Inserted from within a larger array, as the engine's callers may.
                const std::string around = "ab" + inserted + "c";
                text.InsertFromArray(position, around.data(), 2, ptrdiff_t(inserted.size()));
                model.insert(position, inserted);
            } else {
                const ptrdiff_t deleted =
                    std::min(EditLength(random, blockSize), length - position);
                text.DeleteRange(position, deleted);
                model.erase(position, deleted);
            }
            CheckReads(text, model, blockSize, random);
            if (step % 97 == 0) {
                QCOMPARE(Contents(text), model);
                QCOMPARE(std::string(text.BufferPointer(), model.size() + 1),
                         model + std::string(1, '\0'));
            }
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after step %1").arg(step)));
        }
        QCOMPARE(Contents(text), model);
    }

    // Edits out of range change nothing, as the engine's own buffer ignored them.
    void editsOutsideTheTextAreIgnored()
    {
        TextBlocks text(8);
        text.InsertFromArray(0, "0123456789", 0, 10);
        text.InsertFromArray(11, "x", 0, 1);
        text.InsertFromArray(-1, "x", 0, 1);
        text.DeleteRange(8, 3);
        text.DeleteRange(-1, 2);
        text.DeleteRange(3, 0);
        QCOMPARE(Contents(text), std::string("0123456789"));
        QVERIFY(!text.RangePointer(8, 3));
        QCOMPARE(text.ContiguousLength(10), ptrdiff_t(0));
        text.DeleteRange(0, 10);
        QCOMPARE(text.Length(), ptrdiff_t(0));
        QCOMPARE(text.Blocks(), size_t(0));
        QCOMPARE(text.BufferPointer()[0], '\0');
    }

    // A file loaded piece after piece fills its blocks: the text takes its own size in memory.
    void appendedTextFillsItsBlocks_data()
    {
        QTest::addColumn<int>("piece");
        QTest::newRow("a byte at a time") << 1;
        QTest::newRow("pieces of 1000 bytes") << 1000;
        QTest::newRow("pieces of a block and a half") << 6144;
        QTest::newRow("pieces of a megabyte") << (1 << 20);
    }

    void appendedTextFillsItsBlocks()
    {
        QFETCH(int, piece);
        constexpr ptrdiff_t blockSize = 4096;
        constexpr ptrdiff_t total = 3 << 20;
        const std::string bytes(piece, 'x');
        TextBlocks text(blockSize);
        text.ReAllocate(total);
        while (text.Length() < total) {
            const ptrdiff_t part = std::min(ptrdiff_t(piece), total - text.Length());
            text.InsertFromArray(text.Length(), bytes.data(), 0, part);
        }
        QCOMPARE(text.Blocks(), size_t((total + blockSize - 1) / blockSize));
    }

    // Typing and deleting all over a text keeps its blocks at least a quarter full on average,
    // rather than cutting it into ever smaller ones.
    void editsDoNotFragmentTheText()
    {
        constexpr ptrdiff_t blockSize = 256;
        std::mt19937 random(7);
        TextBlocks text(blockSize);
        const std::string start = RandomBytes(random, 64 * blockSize);
        text.InsertFromArray(0, start.data(), 0, ptrdiff_t(start.size()));
        for (int step = 0; step < 20000; ++step) {
            const ptrdiff_t position = random() % (text.Length() + 1);
            if (random() % 2)
                text.InsertFromArray(position, "xy", 0, 1 + random() % 2);
            else
                text.DeleteRange(std::min(position, text.Length() - 2), 1 + random() % 2);
        }
        QVERIFY2(
            text.Blocks() <= size_t(4 * text.Length() / blockSize + 2),
            qPrintable(
                QStringLiteral("%1 blocks for %2 bytes").arg(text.Blocks()).arg(text.Length())));
    }

    // The engine's pointers stay valid until the text changes, and a whole-text pointer is
    // made once for as many reads as come before that.
    void pointersLastUntilTheNextChange()
    {
        TextBlocks text(4);
        text.InsertFromArray(0, "abcdefghij", 0, 10);
        const char *whole = text.BufferPointer();
        QCOMPARE(std::string(whole), std::string("abcdefghij"));
        QCOMPARE(text.BufferPointer(), whole);
        QCOMPARE(text.RangePointer(3, 5), whole + 3);
        QCOMPARE(text.ContiguousLength(2), ptrdiff_t(8));
        text.InsertFromArray(5, "-", 0, 1);
        QCOMPARE(std::string(text.BufferPointer()), std::string("abcde-fghij"));
        QCOMPARE(text.GapPosition(), ptrdiff_t(6));
    }
};

QTEST_APPLESS_MAIN(TestTextBlocks)

#include "test_text_blocks.moc"
