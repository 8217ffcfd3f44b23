// NextLineEnd finds the first CR or LF sixteen bytes at a time: from every start, with the line end
// at every offset and either side of each sixteen-byte edge, it must find what a byte-by-byte scan
// finds, and read no byte past the text (each text is allocated to its last byte, for the
// sanitizers and memcheck to see a read beyond it).

// clang-format off
#include <cstddef>
#include "LineEnds.h"
// clang-format on

#include <QRandomGenerator>
#include <QtTest>

#include <memory>
#include <string>

using Scintilla::NextLineEnd;

namespace {

// The model: a byte at a time.
Sci::Position scan(const char *s, Sci::Position i, Sci::Position length)
{
    while ((i < length) && (s[i] != '\r') && (s[i] != '\n'))
        i++;
    return i;
}

// The text in a buffer that ends with it, its first byte `shift` past a 16-byte boundary.
class ExactBuffer {
public:
    ExactBuffer(const std::string &text, size_t shift)
        : bytes(new char[shift + text.size()])
        , s(bytes.get() + shift)
    {
        text.copy(s, text.size());
    }
    const char *Data() const { return s; }

private:
    std::unique_ptr<char[]> bytes;
    char *s;
};

// What NextLineEnd finds from every start, against the scan; empty when they agree.
QString disagreement(const std::string &text, size_t shift)
{
    const ExactBuffer buffer(text, shift);
    const Sci::Position length = Sci::Position(text.size());
    for (Sci::Position start = 0; start <= length; ++start) {
        const Sci::Position found = NextLineEnd(buffer.Data(), start, length);
        const Sci::Position expected = scan(buffer.Data(), start, length);
        if (found != expected)
            return QStringLiteral("length %1, shift %2, from %3: %4, the scan %5")
                .arg(length)
                .arg(shift)
                .arg(start)
                .arg(found)
                .arg(expected);
    }
    return QString();
}

// Bytes that are neither CR nor LF but share most of their bits, or their bits with the high
// bit set: a comparison that masked or sign-extended would take them for line ends.
constexpr char nearMissBytes[] = "\x0b\x0c\x0e\x8d\x8a\x1d\x1a\x2d\xad\xff\x00\x09 aZ";
const std::string nearMisses(nearMissBytes, sizeof nearMissBytes - 1);

std::string filler(size_t length)
{
    std::string text(length, 'a');
    for (size_t i = 0; i < length; ++i)
        text[i] = nearMisses[i % nearMisses.size()];
    return text;
}

} // namespace

class TestLineEnds : public QObject {
    Q_OBJECT

private slots:
    void aLineEndAtEveryOffset_data();
    void aLineEndAtEveryOffset();
    void randomTextFromEveryStart();
};

void TestLineEnds::aLineEndAtEveryOffset_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("CR") << QByteArray("\r");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF CR") << QByteArray("\n\r");
    QTest::newRow("none") << QByteArray();
}

// The line end at each offset 0 to 40 (a CR LF at 15, 31 is split across an edge) in text cut at
// every length from 0 to 48, so that the end is in the first, second or third sixteen bytes, in
// the tail shorter than sixteen, or past the text; and the text shifted off alignment.
void TestLineEnds::aLineEndAtEveryOffset()
{
    QFETCH(QByteArray, end);
    const std::string full = filler(48);
    for (size_t offset = 0; offset <= 40; ++offset) {
        std::string text = full;
        text.replace(offset, size_t(end.size()), end.constData(), size_t(end.size()));
        for (size_t length = 0; length <= text.size(); ++length) {
            for (size_t shift : {0, 1, 8, 15}) {
                const QString found = disagreement(text.substr(0, length), shift);
                QVERIFY2(found.isEmpty(),
                         qPrintable(QStringLiteral("end at %1: %2").arg(offset).arg(found)));
            }
        }
    }
}

// Sparse and dense line ends in random bytes, from every start.
void TestLineEnds::randomTextFromEveryStart()
{
    QRandomGenerator random(20261217u);
    for (int density : {2, 7, 40, 300}) {
        std::string text(1000, '\0');
        for (char &c : text) {
            c = char(random.bounded(256));
            if (c == '\r' || c == '\n')
                c = 'x';
            const int pick = random.bounded(density);
            if (pick < 2)
                c = pick == 0 ? '\r' : '\n';
        }
        const QString found = disagreement(text, 3);
        QVERIFY2(found.isEmpty(),
                 qPrintable(QStringLiteral("one end in %1: %2").arg(density).arg(found)));
    }
}

QTEST_GUILESS_MAIN(TestLineEnds)

#include "test_line_ends.moc"
