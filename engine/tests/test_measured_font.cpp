// A fixed-pitch font measures a run by arithmetic only where that gives QTextLayout's positions to
// the bit, for a table of fonts and scripts; what combines or is shaped goes to QTextLayout.

#include "MeasuredFont.h"
#include "Utf8Character.h"

#include <QFontDatabase>
#include <QImage>
#include <QTextLayout>
#include <QtTest>

#include <vector>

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
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<double> positions(text.size());
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.constData());
    int unit = 0;
    for (int i = 0; i < text.size();) {
        const Utf8Character ch = unicode ? DecodeUtf8(bytes + i, int(text.size()) - i)
                                         : Utf8Character{1, 1, bytes[i], true};
        unit += ch.units;
        for (int b = 0; b < ch.bytes; ++b)
            positions[i++] = line.cursorToX(unit);
    }
    return positions;
}

} // namespace

Q_DECLARE_METATYPE(Arithmetic)

class TestMeasuredFont : public QObject {
    Q_OBJECT

private slots:
    void measuresAsQTextLayoutDoes_data();
    void measuresAsQTextLayoutDoes();
    void aProportionalFontIsNotMeasuredByArithmetic();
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
    const Script scripts[] = {
        {"ASCII", "The quick brown fox, 1234 {}!", true, Arithmetic::Must},
        {"Cyrillic", "Съешь же ещё этих мягких булок", true, Arithmetic::Must},
        {"Greek", "Ξεσκεπάζω την ψυχοφθόρα", true, Arithmetic::Must},
        {"8-bit Latin-1", "caf\xe9 na\xefve \xa9", false, Arithmetic::Must},
        {"Chinese", "中文字体的宽度", true, Arithmetic::May},
        {"Latin and Chinese", "abc中文def", true, Arithmetic::May},
        {"Hangul syllables", "한국어 글자", true, Arithmetic::May},
        {"a combining mark", "e\xcc\x81t\xc3\xa9", true, Arithmetic::MustNot},
        {"Arabic", "سلام عليكم", true, Arithmetic::MustNot},
        {"Hebrew", "שלום", true, Arithmetic::MustNot},
        {"Devanagari", "नमस्ते", true, Arithmetic::MustNot},
        {"emoji",
         "a\xf0\x9f\x98\x80"
         "b",
         true, Arithmetic::MustNot},
        {"a zero-width joiner",
         "a\xe2\x80\x8d"
         "b",
         true, Arithmetic::MustNot},
        {"invalid UTF-8",
         "ab\xff"
         "cd",
         true, Arithmetic::MustNot},
    };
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
    if (!QFontDatabase::families().contains(family))
        QFAIL(qPrintable(QStringLiteral("the font %1 is not installed").arg(family)));

    QImage device(16, 16, QImage::Format_ARGB32);
    MeasuredFont font;
    font.setFamily(family);
    font.setPointSizeF(points);
    QVERIFY(font.fixedPitch(&device, device.logicalDpiY()));

    std::vector<double> positions(text.size());
    // Twice: the first learns the advances, the second measures with what was learned.
    for (int pass = 0; pass < 2; ++pass) {
        const bool measured =
            font.measure(&device, text.constData(), int(text.size()), unicode, positions.data());
        if (arithmetic == Arithmetic::Must)
            QVERIFY(measured);
        if (arithmetic == Arithmetic::MustNot)
            QVERIFY(!measured);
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

QTEST_MAIN(TestMeasuredFont)

#include "test_measured_font.moc"
