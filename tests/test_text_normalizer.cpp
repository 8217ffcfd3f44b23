/*
 * Checks that a CR, an LF and a CR LF each come out as one CR LF, and that a count made on the raw
 * input predicts the result. Each table row runs in a single call and then again in pieces.
 * TextNormalizer and LineBreakCount carry state from call to call, so each run starts with fresh
 * objects, feeds them in input order and reads the results after the last piece.
 */
#include "encoding/text_normalizer.h"
#include "tests/support/files.h"
#include "tests/support/test_main.h"

class TestTextNormalizer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void convertsLineBreaksAndChecksUtf8_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("empty") << QByteArray() << QByteArray() << true;
        QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n") << true;
        QTest::newRow("CR") << QByteArray("a\rb\r") << QByteArray("a\r\nb\r\n") << true;
        QTest::newRow("CR LF stays") << QByteArray("a\r\nb") << QByteArray("a\r\nb") << true;
        // Five breaks: LF CR counts as two, because only a CR directly followed by an LF makes a
        // pair.
        QTest::newRow("mixed") << QByteArray("1\r2\n3\r\n4\n\r5")
                               << QByteArray("1\r\n2\r\n3\r\n4\r\n\r\n5") << true;
        QTest::newRow("CR CR LF") << QByteArray("\r\r\n") << QByteArray("\r\n\r\n") << true;
        QTest::newRow("CR, byte, LF") << QByteArray("\rx\n") << QByteArray("\r\nx\r\n") << true;
        QTest::newRow("only breaks")
            << QByteArray("\n\n\r\r") << QByteArray("\r\n\r\n\r\n\r\n") << true;
        QTest::newRow("no final break") << QByteArray("last") << QByteArray("last") << true;
        // The lengths are given because the constructor would otherwise stop at the first NUL.
        QTest::newRow("NUL bytes")
            << QByteArray("a\0b\0\n", 5) << QByteArray("a\0b\0\r\n", 6) << true;
        QByteArray all = ByteValuesFrom(1);
        QByteArray allText = all;
        // The run from LF to CR is replaced in one go; replacing LF and then CR would also hit the
        // CR just put in.
        allText.replace("\n\x0b\x0c\r", "\r\n\x0b\x0c\r\n");
        QTest::newRow("every byte 1 to 255") << all << allText << false;
        QTest::newRow("valid UTF-8")
            << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")
            << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80") << true;
        QTest::newRow("Latin-1") << QByteArray("caf\xe9") << QByteArray("caf\xe9") << false;
        // C0 80 would spell U+0000 in two bytes where one is enough. Invalid input still passes
        // through unchanged.
        QTest::newRow("overlong two bytes")
            << QByteArray("\xc0\x80") << QByteArray("\xc0\x80") << false;
        QTest::newRow("overlong three bytes")
            << QByteArray("\xe0\x80\xaf") << QByteArray("\xe0\x80\xaf") << false;
        QTest::newRow("surrogate")
            << QByteArray("\xed\xa0\x80") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("past U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80") << QByteArray("\xf4\x90\x80\x80") << false;
        // E2 82 still waits for a third byte, so a sequence left open at the end makes the text
        // invalid.
        QTest::newRow("cut off at the end")
            << QByteArray("ok\xe2\x82") << QByteArray("ok\xe2\x82") << false;
        QTest::newRow("lone continuation") << QByteArray("a\x80") << QByteArray("a\x80") << false;
        QTest::newRow("line break inside a sequence")
            << QByteArray("\xe2\n\xac") << QByteArray("\xe2\r\n\xac") << false;
    }
    void convertsLineBreaksAndChecksUtf8()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, text);
        QFETCH(bool, utf8);

        TextNormalizer whole;
        QByteArray out;
        whole.convert(input.constData(), input.size(), out);
        QCOMPARE(out, text);
        QCOMPARE(whole.isValidUtf8(), utf8);

        // Any split into pieces gives the same: a CR LF or a UTF-8 sequence may straddle two.
        // The count, made without converting, foretells the text's size and line breaks.
        for (qsizetype pieceSize : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7),
                                    qMax<qsizetype>(1, input.size())}) {
            TextNormalizer pieces;
            LineBreakCount count;
            QByteArray piecewise;
            for (qsizetype at = 0; at < input.size(); at += pieceSize) {
                const qsizetype size = qMin(pieceSize, input.size() - at);
                pieces.convert(input.constData() + at, size, piecewise);
                count.count(input.constData() + at, size);
            }
            QCOMPARE(piecewise, text);
            QCOMPARE(pieces.isValidUtf8(), utf8);
            // Each lone CR or LF adds one byte: the mixed row has four of them and one CR LF, so
            // 11 bytes become 15.
            QCOMPARE(input.size() + count.bytesAdded(), text.size());
            QCOMPARE(count.lineBreaks(), text.count("\r\n"));
            qsizetype longest = 0;
            // Splitting at LF leaves a CR on each finished line, which is taken off again. Lengths
            // are in bytes: the valid UTF-8 row gives 14 for its 8 characters.
            for (const QByteArray &line : text.split('\n'))
                longest = qMax(longest, line.size() - line.endsWith('\r'));
            QCOMPARE(count.longestLine(), longest);
        }
    }

    void measuresTheLinesAFirstPaintShows()
    {
        // Fills all but one line of the first screen, so what follows lands on its last line: the
        // 10 y's count there, the 5000 x's after the CR do not.
        const QByteArray screen =
            QByteArray("abc\r\n").repeated(LineBreakCount::FirstScreenLines - 1);
        const struct {
            QByteArray text;
            qint64 longest;
            qint64 firstScreen;
        } cases[] = {
            {QByteArray(5000, 'x'), 5000, 5000},
            {screen + QByteArray(10, 'y') + "\r" + QByteArray(5000, 'x'), 5000, 10},
            {screen + QByteArray(5000, 'x'), 5000, 5000},
            {QByteArray("ab\rcdef\n\nxyz"), 4, 4},
        };
        for (const auto &c : cases) {
            LineBreakCount count;
            // Pieces of 1000 bytes make the 5000-byte lines span several calls, so the length of
            // an open line has to carry over.
            for (qsizetype at = 0; at < c.text.size(); at += 1000)
                count.count(c.text.constData() + at, qMin<qsizetype>(1000, c.text.size() - at));
            QCOMPARE(count.longestLine(), c.longest);
            QCOMPARE(count.firstScreenLongestLine(), c.firstScreen);
        }
    }
};

CORVANE_TEST_MAIN(TestTextNormalizer)
#include "test_text_normalizer.moc"
