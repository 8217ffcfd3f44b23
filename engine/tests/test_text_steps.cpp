// How the engine's own code steps through text: a UTF-8 character as the Qt layer decodes it, a
// character as the engine draws and counts it, and where a long run is cut into segments.

// clang-format off
#include "ScintillaInternals.h"
// clang-format on

#include "PlainText.h"
#include "SegmentCuts.h"
#include "Utf8Character.h"

#include <QRandomGenerator>
#include <QtTest>

#include <string>

using namespace Scintilla;

namespace {

// Document::SafeSegment's own walk, from the start: the last start of a word, else the last byte
// below 'A', else the start of the last character.
int walkedCut(const std::string &text, int lengthSegment, int codePage)
{
    // Neither kind of break can lie at 0, so -1 safely means none was seen. In "word a,b" cut at 8
    // bytes, the word break is 5 and the punctuation break 6: the walk returns 5, since a word's
    // start wins even over a later punctuation break.
    int lastSpaceBreak = -1;
    int lastPunctuationBreak = -1;
    int lastEncodingAllowedBreak = 0;
    for (int j = 0; j < lengthSegment;) {
        const unsigned char ch = text[j];
        // The first byte has none before it to look at, and a break there would leave an empty
        // segment.
        if (j > 0) {
            // The break comes after the whole run of blanks, so the blanks stay in the segment
            // with the word before them.
            if (IsSpaceOrTab(text[j - 1]) && !IsSpaceOrTab(text[j]))
                lastSpaceBreak = j;
            if (ch < 'A')
                lastPunctuationBreak = j;
        }
        lastEncodingAllowedBreak = j;
        // A step may pass lengthSegment, which leaves the break at the start of the character that
        // straddles it. With three-byte characters alone, lengths of 100 and 102 both give 99: a
        // last character that just fits is still left to the next segment.
        j += codePage == SC_CP_UTF8 ? UTF8BytesOfLead[ch] : 1;
    }
    if (lastSpaceBreak >= 0)
        return lastSpaceBreak;
    if (lastPunctuationBreak >= 0)
        return lastPunctuationBreak;
    return lastEncodingAllowedBreak;
}

} // namespace

// Qt Test runs each slot that has a _data namesake once for each row the namesake adds, fetching
// columns by name and type, so a column and its QFETCH must change together.
class TestTextSteps : public QObject {
    Q_OBJECT

private slots:
    void decodesUtf8_data();
    void decodesUtf8();
    void drawsCharactersAsTheEngineDoes();
    void cutsFromTheEndWhereTheWalkCuts_data();
    void cutsFromTheEndWhereTheWalkCuts();
};

void TestTextSteps::decodesUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");
    // Units are UTF-16 code units: two for a character past U+FFFF, else one.
    QTest::addColumn<int>("units");
    QTest::addColumn<uint>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("a") << 1 << 1 << 0x61u << true;
    QTest::newRow("NUL") << QByteArray(1, '\0') << 1 << 1 << 0u << true;
    // The low bits of both bytes join: 0x10 << 6 | 0x16 is 0x416.
    QTest::newRow("two bytes") << QByteArray("\xd0\x96") << 2 << 1 << 0x416u << true;
    QTest::newRow("three bytes") << QByteArray("\xe4\xb8\xad") << 3 << 1 << 0x4e2du << true;
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << 4 << 2 << 0x1f600u << true;
    QTest::newRow("U+FFFE, a noncharacter")
        << QByteArray("\xef\xbf\xbe") << 3 << 1 << 0xfffeu << true;
    // From here on the bytes are invalid: the first byte is taken alone, as one byte and one unit
    // with its own value, however many bytes follow it.
    QTest::newRow("lone trail byte") << QByteArray("\x80") << 1 << 1 << 0x80u << false;
    // Decoded without a check for length, this and the next row would both give 0x2f, which has a
    // one-byte form.
    QTest::newRow("overlong two bytes") << QByteArray("\xc0\xaf") << 1 << 1 << 0xc0u << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << 1 << 1 << 0xe0u << false;
    // These bits would make 0xd800, the first surrogate.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << 1 << 1 << 0xedu << false;
    // These bits would make 0x110000, one past the last code point.
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << 1 << 1 << 0xf4u << false;
    QTest::newRow("lead byte F5") << QByteArray("\xf5\x80\x80\x80") << 1 << 1 << 0xf5u << false;
    QTest::newRow("cut short") << QByteArray("\xe4\xb8") << 1 << 1 << 0xe4u << false;
    // The literal is split because a hex escape takes all the hex digits after it: "\xe4a" would
    // be read as one escape.
    QTest::newRow("a trail byte missing") << QByteArray("\xe4"
                                                        "a"
                                                        "\xad")
                                          << 1 << 1 << 0xe4u << false;
}

void TestTextSteps::decodesUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QFETCH(int, units);
    QFETCH(uint, value);
    QFETCH(bool, valid);
    const Utf8Character ch =
        DecodeUtf8(reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    QCOMPARE(ch.bytes, length);
    QCOMPARE(ch.units, units);
    QCOMPARE(uint(ch.value), value);
    QCOMPARE(ch.valid, valid);
    // Qt puts replacement characters in place of invalid bytes, so its reading can be compared for
    // valid rows only.
    if (valid) // as Qt reads it
        QCOMPARE(QString::fromUtf8(bytes).toUcs4().value(0), value);
}

// The quick way and the engine's own agree for every lead byte followed by any kind of byte.
void TestTextSteps::drawsCharactersAsTheEngineDoes()
{
    // The values sit on both sides of the limits for a trail byte, 0x80 to 0xbf, and of the
    // narrower ones some leads set for the second byte: 0x90 after F0, 0x8f after F4, 0xa0 after
    // E0, 0x9f after ED. 0xbe and 0xbf also end noncharacters.
    const unsigned char followers[] = {0x00, 0x41, 0x7f, 0x80, 0x8f, 0x90,
                                       0x9f, 0xa0, 0xbe, 0xbf, 0xc0, 0xff};
    int multiByte = 0;
    for (int lead = 0; lead < 256; ++lead) {
        for (unsigned char second : followers) {
            for (unsigned char third : followers) {
                for (unsigned char fourth : followers) {
                    const unsigned char bytes[4] = {static_cast<unsigned char>(lead), second, third,
                                                    fourth};
                    // The array holds four bytes each time, so a shorter count checks that a
                    // character cut off by the end of the text is treated alike by both.
                    for (int available = 1; available <= 4; ++available) {
                        const int width = DrawBytes(bytes, available);
                        QCOMPARE(width, UTF8DrawBytes(bytes, available));
                        multiByte += width > 1;
                    }
                }
            }
        }
    }
    // Two functions that returned 1 for everything would agree as well; this shows that whole
    // multi-byte characters were met.
    QVERIFY(multiByte > 0);
}

void TestTextSteps::cutsFromTheEndWhereTheWalkCuts_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QStringList>("pieces");
    const QStringList words{QStringLiteral("word "), QStringLiteral("a"), QStringLiteral("\t"),
                            QStringLiteral(",")};
    const QStringList scripts{QStringLiteral("слово "), QStringLiteral("中文字"),
                              QStringLiteral("λ"), QStringLiteral("😀")};
    const QStringList ideographs{QStringLiteral("中"), QStringLiteral("文")};
    QTest::newRow("ASCII") << int(SC_CP_UTF8) << words;
    QTest::newRow("ASCII, 8-bit") << 0 << words;
    QTest::newRow("scripts") << int(SC_CP_UTF8) << (words + scripts);
    // With no blank and no byte below 'A', only the last rule, the start of the last character,
    // can decide the cut.
    QTest::newRow("ideographs alone") << int(SC_CP_UTF8) << ideographs;
    // The same UTF-8 bytes are taken one at a time here, so a cut may fall inside what UTF-8 would
    // call a character.
    QTest::newRow("scripts, 8-bit") << 0 << (words + scripts);
    QTest::newRow("invalid UTF-8") << int(SC_CP_UTF8) << (scripts + QStringList{QString()});
}

void TestTextSteps::cutsFromTheEndWhereTheWalkCuts()
{
    QFETCH(int, codePage);
    QFETCH(QStringList, pieces);
    // The seed depends on the row alone, so a failing trial comes again on the next run.
    QRandomGenerator random(quint32(codePage + pieces.size()));
    int cutFromEnd = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        std::string text;
        // The longest segment tried is 110 bytes, so each one ends well inside the text.
        while (text.size() < 140) {
            const QString piece = pieces[random.bounded(int(pieces.size()))];
            // An empty piece stands for a stray byte of UTF-8.
            text += piece.isEmpty() ? std::string(1, char(random.bounded(0x80, 0x100)))
                                    : piece.toStdString();
        }
        const int lengthSegment = random.bounded(90, 111);
        const int cut = SegmentCutFromEnd(text.data(), lengthSegment, codePage);
        // A negative result means the quick way found no sure cut; such trials are left out here
        // and limited by the count below.
        if (cut < 0)
            continue;
        ++cutFromEnd;
        QCOMPARE(cut, walkedCut(text, lengthSegment, codePage));
    }
    // Only invalid UTF-8 near a cut leaves it to the walk.
    QVERIFY(cutFromEnd > 10000);
}

QTEST_APPLESS_MAIN(TestTextSteps)

#include "test_text_steps.moc"
