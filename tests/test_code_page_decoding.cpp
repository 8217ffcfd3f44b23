#include "encoding/code_page.h"
#include "encoding/code_page_scan.h"
#include "encoding/text_encoding.h"
#include "tests/support/test_main.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

namespace {

// Every character of the Basic Multilingual Plane and a few past it that the code page holds and
// gives back, each on its own, as Qt's converter (ICU's) encodes them.
QByteArray everyCharacter(const char *converter)
{
    QByteArray bytes;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        QStringEncoder encoder(converter);
        const QByteArray encoded = encoder.encode(one);
        QStringDecoder decoder(converter);
        const QString back = decoder.decode(encoded);
        if (!encoder.hasError() && !decoder.hasError() && back == one &&
            QStringEncoder(converter).encode(back) == encoded)
            bytes += encoded;
    }
    return bytes;
}

} // namespace

// The scan and the decoder read a code page from tables made once: they must give what ICU
// gives, a character cut between pieces included.
class TestCodePageDecoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesAsIcuDoes_data()
    {
        QTest::addColumn<int>("codePage");
        for (const int codePage : KnownCodePages()) {
            if (CodePageScan::Reads(TextEncoding::OfCodePage(codePage)))
                QTest::newRow(qPrintable(CodePageName(codePage))) << codePage;
        }
    }
    void decodesAsIcuDoes()
    {
        QFETCH(int, codePage);
        const TextEncoding encoding = TextEncoding::OfCodePage(codePage);
        const QByteArray bytes = everyCharacter(encoding.converterName());
        QVERIFY(bytes.size() > 100);
        // EUC-JP's characters of three bytes, JIS X 0212's, among them.
        if (codePage == 51932)
            QVERIFY(bytes.contains("\x8f\xb0\xa1"));
        const QByteArray expected =
            QString(QStringDecoder(encoding.converterName()).decode(bytes)).toUtf8();

        // In pieces of every small size and of random ones, so that characters of two and three
        // bytes are cut at every place.
        QRandomGenerator random(codePage);
        for (int round = 0; round < 6; ++round) {
            CodePageScan scan(encoding);
            CodePageDecoder decoder(encoding);
            QByteArray decoded;
            for (qsizetype at = 0; at < bytes.size();) {
                const qsizetype piece = std::min<qsizetype>(
                    bytes.size() - at, round < 3 ? round + 1 : random.bounded(1, 5000));
                scan.scan(bytes.constData() + at, piece);
                QVERIFY(decoder.decode(bytes.constData() + at, piece, false, decoded));
                at += piece;
            }
            QVERIFY(decoder.decode(nullptr, 0, true, decoded));
            QVERIFY(scan.isText());
            QCOMPARE(scan.bytes(), expected.size());
            QCOMPARE(decoded, expected);
        }
    }

    // Bytes that are no text: a character cut off at the end, and a byte of no meaning.
    void refusesWhatIsNoText_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Shift-JIS cut") << 932 << QByteArray("a\x82");
        QTest::newRow("EUC-JP cut in three bytes") << 51932 << QByteArray("a\x8f\xb0");
        QTest::newRow("Big5 cut") << 950 << QByteArray("\xa4");
        QTest::newRow("Shift-JIS 0x80") << 932 << QByteArray("a\x80z");
        QTest::newRow("Windows-1253 0xD2") << 1253 << QByteArray("a\xd2z");
    }
    void refusesWhatIsNoText()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, bytes);
        const TextEncoding encoding = TextEncoding::OfCodePage(codePage);
        CodePageScan scan(encoding);
        scan.scan(bytes.constData(), bytes.size());
        QVERIFY(!scan.isText());
        CodePageDecoder decoder(encoding);
        QByteArray decoded;
        const bool whole = decoder.decode(bytes.constData(), bytes.size(), false, decoded) &&
                           decoder.decode(nullptr, 0, true, decoded);
        QVERIFY(!whole);
    }
};

CORVANE_TEST_MAIN(TestCodePageDecoding)
#include "test_code_page_decoding.moc"
