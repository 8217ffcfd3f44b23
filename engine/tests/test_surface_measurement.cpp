// SurfaceMeasurement is what one surface of the Qt layer keeps to measure text quickly: runs in a
// fixed-pitch font by arithmetic, giving QTextLayout's positions to the bit, and runs holding
// right-to-left text as they are drawn; anything else it declines, for QTextLayout (a declined
// right-to-left measurement sets nothing). It asks the device's resolution once, until it is
// told to forget it.

#include "MeasuredFont.h"
#include "qt_measure.h"
#include "SurfaceMeasurement.h"
#include "Utf8Character.h"

#include <QImage>
#include <QTextLayout>
#include <QtTest>

#include <vector>

using Scintilla::DecodeUtf8;
using Scintilla::MeasuredFont;
using Scintilla::SurfaceMeasurement;
using Scintilla::Utf8Character;

namespace {

MeasuredFont *fontOf(const char *family)
{
    auto *font = new MeasuredFont;
    font->setFamily(QString::fromLatin1(family));
    font->setPointSizeF(10);
    return font;
}

// QTextLayout's position of the end of each byte's character.
std::vector<double> layoutPositions(const QByteArray &text, const QFont &font, QPaintDevice *device)
{
    const QtLine qt(QString::fromUtf8(text), font, device);
    std::vector<double> positions(size_t(text.size()));
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.constData());
    int unit = 0;
    for (int i = 0; i < text.size();) {
        const Utf8Character ch = DecodeUtf8(bytes + i, int(text.size()) - i);
        unit += ch.units;
        for (int b = 0; b < ch.bytes; ++b)
            positions[size_t(i++)] = qt.line.cursorToX(unit);
    }
    return positions;
}

const QByteArray hebrew = QStringLiteral("abc שלום").toUtf8();

} // namespace

class TestSurfaceMeasurement : public QObject {
    Q_OBJECT

private slots:
    void aFixedPitchRunIsMeasuredAsQTextLayoutMeasuresIt_data();
    void aFixedPitchRunIsMeasuredAsQTextLayoutMeasuresIt();
    void theAdvancesMeasuredByAreKnown();
    void aRightToLeftRunIsMeasuredAsDrawn();
    void forgottenTheResolutionIsAskedAgain();
};

void TestSurfaceMeasurement::aFixedPitchRunIsMeasuredAsQTextLayoutMeasuresIt_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("byArithmetic");
    QTest::newRow("ASCII") << QByteArray("DejaVu Sans Mono") << QByteArray("int x = 42; // ok")
                           << true;
    QTest::newRow("Cyrillic") << QByteArray("Liberation Mono")
                              << QStringLiteral("жёлтый щит").toUtf8() << true;
    QTest::newRow("Hebrew, which QTextLayout shapes")
        << QByteArray("DejaVu Sans Mono") << hebrew << false;
    QTest::newRow("a combining mark, its cluster learned whole")
        << QByteArray("DejaVu Sans Mono") << QByteArray("e\xcc\x81t") << true;
    QTest::newRow("Devanagari, shaped across its clusters")
        << QByteArray("DejaVu Sans Mono") << QStringLiteral("नमस्ते").toUtf8() << false;
    QTest::newRow("a proportional font")
        << QByteArray("DejaVu Sans") << QByteArray("int x = 42;") << false;
}

// Measured, the positions are QTextLayout's to the bit; declined, QTextLayout measures the run.
void TestSurfaceMeasurement::aFixedPitchRunIsMeasuredAsQTextLayoutMeasuresIt()
{
    QFETCH(QByteArray, family);
    QFETCH(QByteArray, text);
    QFETCH(bool, byArithmetic);
    QImage device = deviceAt(96);
    const std::unique_ptr<MeasuredFont> font(fontOf(family.constData()));
    SurfaceMeasurement measurement;
    // Twice: the first learns the characters' advances, the second measures with them.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<double> positions(size_t(text.size()), -1.0);
        QCOMPARE(measurement.MeasureFixedPitch(font.get(), &device, true, text.constData(),
                                               int(text.size()), positions.data()),
                 byArithmetic);
        if (byArithmetic)
            QCOMPARE(positions, layoutPositions(text, *font, &device));
    }
    std::vector<double> positions(size_t(text.size()));
    QVERIFY(!measurement.MeasureFixedPitch(nullptr, &device, true, text.constData(),
                                           int(text.size()), positions.data()));
}

// The advances in 1/64 pixel, for the quick layout of tab-separated words: the font's own, and
// each character's once learned; none for a font that is not measured by arithmetic.
void TestSurfaceMeasurement::theAdvancesMeasuredByAreKnown()
{
    QImage device = deviceAt(96);
    const std::unique_ptr<MeasuredFont> mono(fontOf("DejaVu Sans Mono"));
    const std::unique_ptr<MeasuredFont> proportional(fontOf("DejaVu Sans"));
    SurfaceMeasurement measurement;
    std::vector<double> positions(3);
    QVERIFY(measurement.MeasureFixedPitch(mono.get(), &device, true, "abc", 3, positions.data()));
    int own = -1;
    const int *advances = measurement.KnownAdvances(mono.get(), &device, own);
    QVERIFY(advances);
    QCOMPARE(double(own) / 64.0, layoutPositions("x", *mono, &device).front());
    for (char c : {'a', 'b', 'c'})
        QCOMPARE(advances[static_cast<unsigned char>(c)], own);
    QCOMPARE(advances[static_cast<unsigned char>('Q')], int(MeasuredFont::Unknown));
    QVERIFY(!measurement.KnownAdvances(proportional.get(), &device, own));
    QVERIFY(!measurement.KnownAdvances(nullptr, &device, own));
}

// A run holding right-to-left text grows along the line and ends where Qt draws it; its carets
// are Qt's cursor positions. Other runs, and text that is not UTF-8, are declined.
void TestSurfaceMeasurement::aRightToLeftRunIsMeasuredAsDrawn()
{
    QImage device = deviceAt(96);
    const std::unique_ptr<MeasuredFont> font(fontOf("DejaVu Sans Mono"));
    SurfaceMeasurement measurement;
    const int len = int(hebrew.size());
    std::vector<double> positions(size_t(len), -1.0);
    QVERIFY(measurement.MeasureRightToLeft(&device, *font, QString::fromUtf8(hebrew),
                                           hebrew.constData(), len, positions.data()));
    const QtLine drawn(QString::fromUtf8(hebrew), *font, &device);
    QCOMPARE(positions.back(), drawn.line.naturalTextWidth());
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));

    std::vector<double> carets(size_t(len) + 1), lefts(size_t(len) + 1);
    QVERIFY(measurement.MeasureCarets(&device, *font, true, hebrew.constData(), len,
                                      positions.data(), carets.data(), lefts.data()));
    QCOMPARE(carets.front(), drawn.line.cursorToX(0));
    QCOMPARE(carets.back(), drawn.line.cursorToX(int(QString::fromUtf8(hebrew).size())));
    std::vector<double> untouched(size_t(len) + 1, -1.0);
    QVERIFY(!measurement.MeasureCarets(&device, *font, false, hebrew.constData(), len,
                                       positions.data(), untouched.data(), untouched.data()));
    QCOMPARE(untouched, std::vector<double>(size_t(len) + 1, -1.0));

    const QByteArray latin = "plain";
    std::vector<double> latinPositions(5, -1.0);
    QVERIFY(!measurement.MeasureRightToLeft(&device, *font, QString::fromUtf8(latin),
                                            latin.constData(), 5, latinPositions.data()));
    QCOMPARE(latinPositions, std::vector<double>(5, -1.0));
}

// A surface measures on one device; released, it may be given another of another resolution,
// whose positions it must then give.
void TestSurfaceMeasurement::forgottenTheResolutionIsAskedAgain()
{
    QImage screen = deviceAt(96);
    QImage sharper = deviceAt(192);
    const std::unique_ptr<MeasuredFont> font(fontOf("DejaVu Sans Mono"));
    const QByteArray text = "resolution";
    const std::vector<double> at96 = layoutPositions(text, *font, &screen);
    const std::vector<double> at192 = layoutPositions(text, *font, &sharper);
    QVERIFY(at96 != at192);

    SurfaceMeasurement measurement;
    std::vector<double> positions(size_t(text.size()));
    QVERIFY(measurement.MeasureFixedPitch(font.get(), &screen, true, text.constData(),
                                          int(text.size()), positions.data()));
    QCOMPARE(positions, at96);
    measurement.Forget();
    QVERIFY(measurement.MeasureFixedPitch(font.get(), &sharper, true, text.constData(),
                                          int(text.size()), positions.data()));
    QCOMPARE(positions, at192);
}

QTEST_MAIN(TestSurfaceMeasurement)

#include "test_surface_measurement.moc"
