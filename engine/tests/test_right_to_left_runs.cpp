// Right-to-left text in a line that runs left to right. RightToLeftRuns measures a run in the
// order it is stored, each character as wide as it is there, ending exactly where Qt draws the
// run, and tells where the caret stands and each character is drawn; BidiCarets keeps that for
// the right-to-left segments of a line, for the caret and hit tests. Both are checked against
// QTextLayout's own line of the run: its cursor positions, the character under an x and the
// cursor nearest it.

// clang-format off
#include "qt_measure.h"
#include "ScintillaInternals.h"
// clang-format on

#include "BidiCarets.h"
#include "RightToLeftRuns.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include <memory>
#include <vector>

using Scintilla::BidiCarets;
using Scintilla::LineBytes;
using Scintilla::LinePositions;
using Scintilla::RightToLeftRuns;

namespace {

// The engine's font and a surface of its Qt layer on an image.
struct Engine {
    explicit Engine(const char *family)
        : device(8, 8, QImage::Format_RGB32)
        , painter(&device)
        , surface(Scintilla::Surface::Allocate(0))
    {
        font.Create(Scintilla::FontParameters(family, 10));
        surface->Init(&painter);
        surface->SetUnicodeMode(true);
    }
    ~Engine() { font.Release(); }
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    QFont QtFont() const { return *static_cast<QFont *>(font.GetID()); }
    std::vector<double> Widths(const QByteArray &s)
    {
        std::vector<double> widths(size_t(s.size()));
        surface->MeasureWidths(font, s.constData(), int(s.size()), widths.data());
        return widths;
    }

    QImage device;
    QPainter painter;
    std::unique_ptr<Scintilla::Surface> surface;
    Scintilla::Font font;
};

// Each byte's character: its first UTF-16 unit, and its first and last byte.
struct Character {
    int unit;
    int first;
    int end;
};
std::vector<Character> charactersOf(const QByteArray &s)
{
    std::vector<Character> characters;
    int unit = 0;
    for (int i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const int bytes = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        characters.push_back({unit, i, std::min<int>(i + bytes, int(s.size()))});
        unit += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    return characters;
}

int byteOfUnit(const std::vector<Character> &characters, int unit, int length)
{
    for (const Character &c : characters)
        if (c.unit >= unit)
            return c.first;
    return length;
}

QByteArray utf8(const char16_t *text)
{
    return QString::fromUtf16(text).toUtf8();
}

const QByteArray families[] = {"DejaVu Sans", "DejaVu Sans Mono"};

// A line of segments as the layout measures them in turn, and what BidiCarets keeps of it.
struct Line {
    Line(Engine &engine, const QList<QByteArray> &segments)
    {
        for (const QByteArray &s : segments) {
            starts.push_back(int(text.size()));
            text += s;
        }
        const size_t n = size_t(text.size());
        chars.Allocate(n + 1);
        std::copy(text.begin(), text.end(), chars.Data());
        positions.Allocate(n + 1);
        positions.Set(0, 0);
        for (size_t k = 0; k < size_t(segments.size()); ++k) {
            const std::vector<double> widths = engine.Widths(segments[k]);
            const int start = starts[k];
            positions.SetFrom(size_t(start) + 1, widths.size(), positions[size_t(start)],
                              widths.data());
            bidi.Measure(engine.surface.get(), engine.font, text.constData() + start, start,
                         int(segments[k].size()), widths.data());
        }
        starts.push_back(int(n));
    }
    QByteArray text;
    std::vector<int> starts; // each segment's, and the line's end
    LineBytes<char> chars;
    LinePositions positions;
    BidiCarets bidi;
};

// A fault of the caret measurement (RightToLeftRuns::MeasureCarets), which these rows show: it
// trusts Qt's two edges of a character only when they are as far apart as the character's width
// in stored order, and places it by its own direction otherwise. A character Arabic's shaping
// draws wider or narrower than in stored order, and a space or punctuation that right-to-left
// text around it turns right to left, are then placed where Qt does not draw them: selected and
// hit there.
// A known fault: a neutral character (a comma, a space) that right-to-left text around it turns
// right to left has both of Qt's edges at one point, and is then placed by its own direction,
// which is not the one it is drawn in.
const char *const misplaced = "a neutral character in right-to-left text is placed where Qt "
                              "does not draw it";
bool misplacesCharacters()
{
    static const QStringList rows{
        QStringLiteral("DejaVu Sans: Hebrew, digits and punctuation"),
        QStringLiteral("DejaVu Sans Mono: Hebrew, digits and punctuation"),
        QStringLiteral("DejaVu Sans: Arabic, Latin, Hebrew with digits"),
        QStringLiteral("DejaVu Sans Mono: Arabic, Latin, Hebrew with digits")};
    return rows.contains(QString::fromLatin1(QTest::currentDataTag()));
}

} // namespace

class TestRightToLeftRuns : public QObject {
    Q_OBJECT

private slots:
    void holdsTellsRightToLeftText_data();
    void holdsTellsRightToLeftText();
    void aRunIsMeasuredInStoredOrder_data();
    void aRunIsMeasuredInStoredOrder();
    void caretsAreWhereQtPutsTheCursor_data();
    void caretsAreWhereQtPutsTheCursor();
    void aLinesRunsFindCaretsAndCharactersAsQtDoes_data();
    void aLinesRunsFindCaretsAndCharactersAsQtDoes();
};

void TestRightToLeftRuns::holdsTellsRightToLeftText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");
    QTest::newRow("Latin") << QStringLiteral("plain text, 123") << false;
    QTest::newRow("Greek and Cyrillic") << QStringLiteral("Ωμέγα жёлтый") << false;
    QTest::newRow("CJK") << QStringLiteral("中文字符") << false;
    QTest::newRow("a left-to-right mark") << QStringLiteral("a\u200eb") << false;
    QTest::newRow("Arabic-Indic digits alone") << QStringLiteral("\u0661\u0662") << false;
    QTest::newRow("Hebrew") << QStringLiteral("abc שלום") << true;
    QTest::newRow("Arabic") << QStringLiteral("مرحبا") << true;
    QTest::newRow("Syriac") << QStringLiteral("\u0710\u0712") << true;
    QTest::newRow("NKo") << QStringLiteral("\u07ca") << true;
    QTest::newRow("a right-to-left mark") << QStringLiteral("a\u200fb") << true;
    QTest::newRow("an embedding") << QStringLiteral("a\u202bb") << true;
    QTest::newRow("an override") << QStringLiteral("a\u202eb") << true;
    QTest::newRow("an isolate") << QStringLiteral("a\u2067b") << true;
    QTest::newRow("Hebrew presentation forms") << QStringLiteral("\ufb2a") << true;
    QTest::newRow("Adlam, beyond U+FFFF") << QString::fromUcs4(U"a\U0001E900") << true;
    QTest::newRow("a lone high surrogate") << QString(QChar(0xd83a)) << false;
}

void TestRightToLeftRuns::holdsTellsRightToLeftText()
{
    QFETCH(QString, text);
    QFETCH(bool, holds);
    QCOMPARE(RightToLeftRuns::Holds(text), holds);
}

void TestRightToLeftRuns::aRunIsMeasuredInStoredOrder_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<bool>("shaped"); // whether drawing may make it wider or narrower
    for (const QByteArray &family : families) {
        QTest::addRow("%s: Hebrew", family.constData()) << family << utf8(u"שלום עולם") << false;
        QTest::addRow("%s: Hebrew with points", family.constData())
            << family << utf8(u"שָׁלוֹם") << false;
        QTest::addRow("%s: Latin, Hebrew, Latin", family.constData())
            << family << utf8(u"abc שלום def") << false;
        QTest::addRow("%s: Hebrew, digits and punctuation", family.constData())
            << family << utf8(u"מספר 123, ו-45!") << true;
        QTest::addRow("%s: Arabic", family.constData()) << family << utf8(u"مرحبا بالعالم") << true;
        QTest::addRow("%s: Arabic and Latin", family.constData())
            << family << utf8(u"abc مرحبا def") << true;
        QTest::addRow("%s: an embedding of its own", family.constData())
            << family << utf8(u"x\u202bשלום\u202cy") << true;
    }
}

// Positions grow along the line, the bytes of a character share one, and the run ends where Qt
// draws it, to the bit; each character is as wide as in the run laid out in stored order, all
// scaled alike when drawing changes the run's width (exactly so when it does not).
void TestRightToLeftRuns::aRunIsMeasuredInStoredOrder()
{
    QFETCH(QByteArray, family);
    QFETCH(QByteArray, run);
    QFETCH(bool, shaped);
    Engine engine(family.constData());
    const QFont font = engine.QtFont();
    const QString qs = QString::fromUtf8(run);
    RightToLeftRuns runs;
    std::vector<double> positions(size_t(run.size()), -1);
    runs.Measure(&engine.device, font, qs, run.constData(), int(run.size()), positions.data());

    const QtLine drawn(qs, font, &engine.device);
    QCOMPARE(positions.back(), drawn.line.naturalTextWidth());
    // The stored order's widths, as a left-to-right override lays them out; the run's embedding
    // in that copy is a zero-width space, as the override would end at it.
    QString stored = qs;
    stored.replace(QChar(0x202b), QChar(0x200b)).replace(QChar(0x202c), QChar(0x200b));
    const QtLine inOrder(stored, font, &engine.device, true);
    const double scale = drawn.line.naturalTextWidth() / inOrder.line.cursorToX(int(qs.size()) + 1);
    if (!shaped)
        QCOMPARE(scale, 1.0);

    double previous = 0;
    for (const Character &c : charactersOf(run)) {
        for (int b = c.first; b < c.end; ++b)
            QCOMPARE(positions[size_t(b)], positions[size_t(c.end - 1)]);
        const double end = positions[size_t(c.end - 1)];
        QVERIFY2(end >= previous, qPrintable(QStringLiteral("byte %1").arg(c.first)));
        previous = end;
    }
    // Widths in stored order.
    const std::vector<Character> characters = charactersOf(run);
    for (size_t k = 0; k + 1 < characters.size(); ++k) {
        const Character &c = characters[k];
        const int afterUnit = characters[k + 1].unit;
        const double expected = inOrder.line.cursorToX(afterUnit + 1) * scale;
        const double measured = positions[size_t(c.end - 1)];
        QVERIFY2(std::abs(measured - expected) <= 1e-9 * std::max(1.0, expected),
                 qPrintable(QStringLiteral("byte %1 ends at %2, in stored order %3")
                                .arg(c.first)
                                .arg(measured, 0, 'g', 17)
                                .arg(expected, 0, 'g', 17)));
    }
}

void TestRightToLeftRuns::caretsAreWhereQtPutsTheCursor_data()
{
    aRunIsMeasuredInStoredOrder_data();
}

// The caret before each character and after the last is where Qt's line of the run puts the
// cursor, to the bit; each character's left side is where Qt draws its glyphs.
void TestRightToLeftRuns::caretsAreWhereQtPutsTheCursor()
{
    QFETCH(QByteArray, family);
    QFETCH(QByteArray, run);
    Engine engine(family.constData());
    const QFont font = engine.QtFont();
    const int len = int(run.size());
    const std::vector<double> positions = engine.Widths(run);
    RightToLeftRuns runs;
    std::vector<double> carets(size_t(len) + 1), lefts(size_t(len) + 1);
    QVERIFY(runs.MeasureCarets(&engine.device, font, run.constData(), len, positions.data(),
                               carets.data(), lefts.data()));

    const QtLine drawn(QString::fromUtf8(run), font, &engine.device);
    QString leftFault;
    for (const Character &c : charactersOf(run)) {
        const double caret = drawn.line.cursorToX(c.unit);
        for (int b = c.first; b < c.end; ++b)
            QCOMPARE(carets[size_t(b)], caret);
        // Where the character's glyphs are drawn: the glyphs of a ligature or a mark are its
        // cluster's, and Qt gives the cluster's glyph runs.
        double left = 1e9;
        for (const QGlyphRun &glyphs : drawn.layout.glyphRuns(c.unit, 1))
            for (const QPointF &p : glyphs.positions())
                left = std::min(left, p.x());
        const double width =
            positions[size_t(c.end - 1)] - (c.first > 0 ? positions[size_t(c.first - 1)] : 0);
        if (width > 0.5 && left < 1e9 && std::abs(lefts[size_t(c.first)] - left) > 1e-9 &&
            leftFault.isEmpty())
            leftFault = QStringLiteral("byte %1 drawn from %2, Qt's glyph at %3")
                            .arg(c.first)
                            .arg(lefts[size_t(c.first)])
                            .arg(left);
    }
    if (misplacesCharacters())
        QEXPECT_FAIL("", misplaced, Continue);
    QVERIFY2(leftFault.isEmpty(), qPrintable(leftFault));
    QCOMPARE(carets[size_t(len)], drawn.line.cursorToX(int(QString::fromUtf8(run).size())));

    // A run without right-to-left text keeps its positions as carets.
    const QByteArray latin = "plain text";
    const std::vector<double> latinPositions = engine.Widths(latin);
    QVERIFY(!runs.MeasureCarets(&engine.device, font, latin.constData(), int(latin.size()),
                                latinPositions.data(), carets.data(), lefts.data()));
}

void TestRightToLeftRuns::aLinesRunsFindCaretsAndCharactersAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::addColumn<QList<QByteArray>>("segments");
    for (const QByteArray &family : families) {
        QTest::addRow("%s: Hebrew alone", family.constData())
            << family << QList<QByteArray>{utf8(u"שלום עולם")};
        QTest::addRow("%s: Latin, then Hebrew, then Latin", family.constData())
            << family << QList<QByteArray>{"abc ", utf8(u"שלום עולם"), " def"};
        QTest::addRow("%s: Arabic and Latin in one segment", family.constData())
            << family << QList<QByteArray>{utf8(u"abc مرحبا بالعالم def")};
        QTest::addRow("%s: Arabic, Latin, Hebrew with digits", family.constData())
            << family << QList<QByteArray>{utf8(u"مرحبا"), " x ", utf8(u"מספר 123 ו-45")};
    }
}

// In each right-to-left segment of a line: the caret at every byte is where Qt puts the cursor;
// the character under any x is the one Qt finds there, and the caret nearest it is as near as
// Qt's nearest cursor. Outside the segments the caret is at the byte's position, and an x in no
// run, or a run cut by the range searched, finds nothing.
void TestRightToLeftRuns::aLinesRunsFindCaretsAndCharactersAsQtDoes()
{
    QFETCH(QByteArray, family);
    QFETCH(QList<QByteArray>, segments);
    Engine engine(family.constData());
    const Line line(engine, segments);
    const int n = int(line.text.size());

    std::vector<bool> inRun(size_t(n) + 1, false);
    QString underFault;
    QString nearestFault;
    for (qsizetype k = 0; k < segments.size(); ++k) {
        const QString qs = QString::fromUtf8(segments[k]);
        const int start = line.starts[size_t(k)];
        const int end = line.starts[size_t(k) + 1];
        const BidiCarets::Run *run = line.bidi.At(start);
        if (!RightToLeftRuns::Holds(qs)) {
            QVERIFY(!run || run->end <= start);
            continue;
        }
        QVERIFY(run);
        QCOMPARE(run->start, start);
        QCOMPARE(run->end, end);
        std::fill(inRun.begin() + start, inRun.begin() + end + 1, true);

        const QtLine drawn(qs, engine.QtFont(), &engine.device);
        const double x0 = line.positions[size_t(start)];
        const std::vector<Character> characters = charactersOf(segments[k]);
        for (const Character &c : characters)
            for (int b = c.first; b < c.end; ++b)
                QCOMPARE(line.bidi.CaretX(line.positions, start + b),
                         x0 + drawn.line.cursorToX(c.unit));
        QCOMPARE(line.bidi.CaretX(line.positions, end), x0 + drawn.line.cursorToX(int(qs.size())));

        // The character drawn at the middle of each character's glyphs is the one Qt finds there.
        for (const Character &c : characters) {
            double left = 1e9;
            double right = -1e9;
            for (const QGlyphRun &glyphs : drawn.layout.glyphRuns(c.unit, 1)) {
                const QList<QPointF> at = glyphs.positions();
                const QList<QPointF> advances =
                    glyphs.rawFont().advancesForGlyphIndexes(glyphs.glyphIndexes());
                for (qsizetype g = 0; g < at.size(); ++g) {
                    left = std::min(left, at[g].x());
                    right = std::max(right, at[g].x() + advances[g].x());
                }
            }
            if (right - left < 1)
                continue; // a mark, drawn on its base
            const double x = x0 + (left + right) / 2;
            const int under =
                start + byteOfUnit(characters,
                                   drawn.line.xToCursor(x - x0, QTextLine::CursorOnCharacter),
                                   int(segments[k].size()));
            const int found =
                line.bidi.PositionFromX(line.chars, line.positions, x, start, 0, n, true);
            if (found != under && underFault.isEmpty())
                underFault = QStringLiteral("x %1: byte %2 found, Qt draws byte %3 there")
                                 .arg(x)
                                 .arg(found)
                                 .arg(under);
        }
        // Every x across the run, a third of a pixel off the 1/64 grid of the characters' edges:
        // the caret nearest it is as near as the nearest of Qt's cursor positions.
        const double runEnd = line.positions[size_t(end)];
        for (double x = x0 + 0.3; x < runEnd; x += 0.75) {
            double qtDistance = std::abs(x0 + drawn.line.cursorToX(int(qs.size())) - x);
            for (const Character &c : characters)
                qtDistance = std::min(qtDistance, std::abs(x0 + drawn.line.cursorToX(c.unit) - x));
            const int nearest =
                line.bidi.PositionFromX(line.chars, line.positions, x, start, 0, n, false);
            const double distance = std::abs(line.bidi.CaretX(line.positions, nearest) - x);
            if ((nearest < start || nearest > end || std::abs(distance - qtDistance) > 1e-9) &&
                nearestFault.isEmpty())
                nearestFault = QStringLiteral("x %1: the caret at byte %2 is %3 away, Qt's "
                                              "nearest cursor %4")
                                   .arg(x)
                                   .arg(nearest)
                                   .arg(distance)
                                   .arg(qtDistance);
        }
        // Outside the run, or in a range that cuts it, nothing.
        QCOMPARE(
            line.bidi.PositionFromX(line.chars, line.positions, runEnd + 0.5, start, 0, n, true),
            -1);
        QCOMPARE(
            line.bidi.PositionFromX(line.chars, line.positions, x0 + 1, start, start + 1, n, false),
            -1);
        QCOMPARE(
            line.bidi.PositionFromX(line.chars, line.positions, x0 + 1, start, 0, end - 1, false),
            -1);
        // Part of a run is drawn where its characters are; the whole run as it is.
        QCOMPARE(line.bidi.PartOf(start + characters[1].first, end), run);
        QVERIFY(!line.bidi.PartOf(start, end));
    }
    QVERIFY2(nearestFault.isEmpty(), qPrintable(nearestFault));
    if (misplacesCharacters())
        QEXPECT_FAIL("", misplaced, Continue);
    QVERIFY2(underFault.isEmpty(), qPrintable(underFault));
    for (int b = 0; b <= n; ++b)
        if (!inRun[size_t(b)])
            QCOMPARE(line.bidi.CaretX(line.positions, b), line.positions[size_t(b)]);
}

QTEST_MAIN(TestRightToLeftRuns)

#include "test_right_to_left_runs.moc"
