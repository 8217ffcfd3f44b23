// A fixed-pitch font measures a run by arithmetic only where that gives QTextLayout's positions to
// the bit, for a table of fonts and scripts; what combines or is shaped goes to QTextLayout.

#include "Clusters.h"
#include "MeasuredFont.h"
#include "Utf8Character.h"

#include <QFontDatabase>
#include <QImage>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <vector>

using Scintilla::ClusterEnd;
using Scintilla::DecodeUtf8;
using Scintilla::MeasuredFont;
using Scintilla::Utf8Character;

namespace {

// Whether a run must, may or must not be measured by arithmetic.
enum class Arithmetic { Must, May, MustNot };

// QTextLayout's positions for UTF-8 text (or 8-bit text, a character a byte), given to each byte
// of a character: where it ends.
std::vector<double> layoutPositions(const QByteArray &text, bool unicode, const QFont &font,
                                    QPaintDevice *device)
{
    const QString characters = unicode ? QString::fromUtf8(text) : QString::fromLatin1(text);
    QTextLayout layout(characters, font, device);
    // The line is given no width, so nothing wraps and each position can be read from this one
    // line.
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // One entry for each byte and none for x = 0: entry i is the x after the character that holds
    // byte i.
    std::vector<double> positions(text.size());
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.constData());
    int unit = 0;
    for (int i = 0; i < text.size();) {
        const Utf8Character ch = unicode ? DecodeUtf8(bytes + i, int(text.size()) - i)
                                         : Utf8Character{1, 1, bytes[i], true};
        // cursorToX takes an index in UTF-16 units, not bytes, so the two are counted apart. For
        // "a😀b" the unit goes 1, 3, 4, and all four bytes of the emoji get cursorToX(3). Adding
        // before the loop makes the position the character's end, not its start.
        unit += ch.units;
        for (int b = 0; b < ch.bytes; ++b)
            positions[i++] = line.cursorToX(unit);
    }
    return positions;
}

} // namespace

// Lets the enum be held in a QVariant, as addColumn and QFETCH need; it has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Arithmetic)

class TestMeasuredFont : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first and then runs the slot of the same name once
    // for each row it added.
    void measuresAsQTextLayoutDoes_data();
    void measuresAsQTextLayoutDoes();
    void aProportionalFontIsNotMeasuredByArithmetic();
    void clustersEndWithinTheirReach_data();
    void clustersEndWithinTheirReach();
    void aClusterOfAMillionMarksIsMeasuredInPieces();
};

void TestMeasuredFont::measuresAsQTextLayoutDoes_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("unicode");
    QTest::addColumn<Arithmetic>("arithmetic");
    struct Script {
        const char *name;
        QByteArray text;
        bool unicode;
        Arithmetic arithmetic;
    };
    // A literal is split where a hex escape is followed by a letter that is itself a hex digit: in
    // "\x80" "b" the b would otherwise be read as part of the escape. Keep the splits when adding
    // rows.
    const Script scripts[] = {
        {"ASCII", "The quick brown fox, 1234 {}!", true, Arithmetic::Must},
        {"Cyrillic", "Съешь же ещё этих мягких булок", true, Arithmetic::Must},
        {"Greek", "Ξεσκεπάζω την ψυχοφθόρα", true, Arithmetic::Must},
        {"8-bit Latin-1", "caf\xe9 na\xefve \xa9", false, Arithmetic::Must},
        {"Chinese", "中文字体的宽度", true, Arithmetic::May},
        {"Latin and Chinese", "abc中文def", true, Arithmetic::May},
        {"Hangul syllables", "한국어 글자", true, Arithmetic::May},
        {"a combining mark", "e\xcc\x81t\xc3\xa9", true, Arithmetic::May},
        {"Arabic", "سلام عليكم", true, Arithmetic::MustNot},
        {"Hebrew", "שלום", true, Arithmetic::MustNot},
        {"Devanagari", "नमस्ते", true, Arithmetic::MustNot},
        // Emoji are measured a cluster at a time, each cluster learned whole.
        {"emoji",
         "a\xf0\x9f\x98\x80"
         "b",
         true, Arithmetic::Must},
        {"a family of emoji joined",
         "a\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"
         "b\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",
         true, Arithmetic::Must},
        {"a run cut inside a family",
         "\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"
         "ab",
         true, Arithmetic::Must},
        {"flags, a skin tone, a heart as emoji",
         "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa"
         "x\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"
         "y\xe2\x9d\xa4\xef\xb8\x8f",
         true, Arithmetic::Must},
        {"a zero-width joiner",
         "a\xe2\x80\x8d"
         "b",
         true, Arithmetic::May},
        {"emoji beside Arabic", "\xf0\x9f\x98\x80\xd8\xb3", true, Arithmetic::MustNot},
        {"invalid UTF-8",
         "ab\xff"
         "cd",
         true, Arithmetic::MustNot},
    };
    // Every script is tried in both fonts at a whole and a fractional point size, since advances
    // that add up exactly at one size need not do so at another.
    for (const char *family : {"DejaVu Sans Mono", "Liberation Mono"}) {
        for (const double points : {10.0, 13.5}) {
            for (const Script &script : scripts)
                QTest::addRow("%s %g, %s", family, points, script.name)
                    << QString::fromLatin1(family) << points << script.text << script.unicode
                    << script.arithmetic;
        }
    }
}

void TestMeasuredFont::measuresAsQTextLayoutDoes()
{
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(QByteArray, text);
    QFETCH(bool, unicode);
    QFETCH(Arithmetic, arithmetic);
    // Qt would quietly put another font in place of a missing one, and the rows would then test
    // that font, so a missing font fails the test.
    if (!QFontDatabase::families().contains(family))
        QFAIL(qPrintable(QStringLiteral("the font %1 is not installed").arg(family)));

    QImage device(16, 16, QImage::Format_ARGB32);
    MeasuredFont font;
    font.setFamily(family);
    font.setPointSizeF(points);
    QVERIFY(font.fixedPitch(&device, device.logicalDpiY()));

    // measure gets only a bare pointer to write through, so the vector must already hold an entry
    // for each byte.
    std::vector<double> positions(text.size());
    // Twice: the first learns the advances, the second measures with what was learned.
    for (int pass = 0; pass < 2; ++pass) {
        const bool measured =
            font.measure(&device, text.constData(), int(text.size()), unicode, positions.data());
        // A May row passes either way here, but once measured its positions are held to the same
        // comparison as a Must row.
        if (arithmetic == Arithmetic::Must)
            QVERIFY(measured);
        if (arithmetic == Arithmetic::MustNot)
            QVERIFY(!measured);
        // The positions count only when measure returns true. Vectors are compared with their
        // operator==, so each double must be exactly equal, where QCOMPARE of two plain doubles
        // would let a tiny difference pass.
        if (measured)
            QCOMPARE(positions, layoutPositions(text, unicode, font, &device));
    }
}

void TestMeasuredFont::aProportionalFontIsNotMeasuredByArithmetic()
{
    QImage device(16, 16, QImage::Format_ARGB32);
    MeasuredFont font;
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    QVERIFY(!font.fixedPitch(&device, device.logicalDpiY()));
}

void TestMeasuredFont::clustersEndWithinTheirReach_data()
{
    QTest::addColumn<QByteArray>("text");
    // The byte offset at which the cluster starting at byte 0 must end.
    QTest::addColumn<int>("end");
    // Three emoji of four bytes and two joiners of three, 18 bytes in all, which must stay one
    // cluster.
    const QByteArray family =
        QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467").toUtf8();
    const QByteArray marks = QString(QChar(0x301)).repeated(100000).toUtf8();
    QTest::newRow("a letter") << QByteArray("ab") << 1;
    QTest::newRow("a family joined") << family + "x" << int(family.size());
    QTest::newRow("a joiner at the end") << QByteArray("a\xe2\x80\x8d") << 4;
    // Each flag is a pair of four-byte regional indicators, so the first cluster ends at 8 of the
    // 16 bytes.
    QTest::newRow("two flags")
        << QString::fromUcs4(U"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA").toUtf8() << 8;
    QTest::newRow("a letter and its marks") << QByteArray("e\xcc\x81\xcc\x82z") << 5;
    // The cut falls between characters: the letter and 31 marks of two bytes make 1 + 62 = 63, and
    // one more mark would end at 65, past the reach of 64.
    QTest::newRow("a letter and 100000 marks, cut") << "a" + marks << 63;
    // The cluster stops before the byte that does not decode: 1 + 2 = 3.
    QTest::newRow("invalid UTF-8 after a mark") << QByteArray("e\xcc\x81\xff") << 3;
}

void TestMeasuredFont::clustersEndWithinTheirReach()
{
    QFETCH(QByteArray, text);
    QFETCH(int, end);
    // The last argument is the reach in bytes; the 63 expected of the cut row follows from this
    // 64, so the two change together.
    QCOMPARE(ClusterEnd(reinterpret_cast<const unsigned char *>(text.constData()), 0,
                        int(text.size()), 64),
             end);
}

// Adversarial text: one cluster of a letter and a million marks. Measured whole, each position
// would cost a pass over all of it; cut into clusters of a few bytes, it is measured by
// arithmetic, ending where QTextLayout ends it.
void TestMeasuredFont::aClusterOfAMillionMarksIsMeasuredInPieces()
{
    QImage device(16, 16, QImage::Format_ARGB32);
    MeasuredFont font;
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSizeF(10);
    QVERIFY(font.fixedPitch(&device, device.logicalDpiY()));
    // 2,000,002 bytes but 1,000,002 UTF-16 units, as each mark takes two bytes and one unit.
    const QByteArray text = "a" + QString(QChar(0x301)).repeated(1000000).toUtf8() + "b";
    std::vector<double> positions(text.size());
    QVERIFY(font.measure(&device, text.constData(), int(text.size()), true, positions.data()));
    // Equal neighbours are allowed, since both bytes of a mark share a position; what must not
    // happen is a position that steps back where one piece meets the next.
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));

    QTextLayout layout(QString::fromUtf8(text), font, &device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // Only the end is compared with QTextLayout, at the index past the last unit. These are two
    // plain doubles, so QCOMPARE allows a tiny relative difference here.
    QCOMPARE(positions.back(), line.cursorToX(int(QString::fromUtf8(text).size())));
}

QTEST_MAIN(TestMeasuredFont)

#include "test_measured_font.moc"
