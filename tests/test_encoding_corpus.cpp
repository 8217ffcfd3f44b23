#include "documents/memo.h"
#include "encoding/encoding_detection.h"
#include "tests/encoding_corpus/corpus_check.h"
#include "tests/support/test_main.h"

#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

// Real translated sentences in the encodings their languages use, cut to 100 bytes and up, opened
// without a byte order mark on their language's desktop and on an English one: how often the
// program takes them for what they are.
class TestEncodingCorpus : public QObject {
    Q_OBJECT

    struct Miss {
        QString file;
        QByteArray desktop;
        QString detected;
        bool ownCodePageRight;
    };
    struct Tally {
        int right = 0;
        int total = 0;
        QList<Miss> misses;
    };

    QTemporaryDir m_dir;
    // On the language's own desktop; on an English one, of the encodings the detector has a
    // model for (a Thai, Baltic or Vietnamese file is read there as Western).
    QMap<qint64, Tally> m_bySize;
    QMap<qint64, Tally> m_englishBySize;
    QList<Miss> m_ownCodePageMisses;
    QStringList m_corpusFaults;
    QSet<QString> m_languages;

    // One line each, as a failure's own message would be cut short.
    static void list(const QList<Miss> &misses)
    {
        for (const Miss &miss : misses)
            qWarning().noquote() << miss.file << "on" << miss.desktop << "read as" << miss.detected;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QProcess make;
        make.start(QStringLiteral("python3"),
                   {QStringLiteral(MAKE_CORPUS), QStringLiteral("--sample"), m_dir.path()});
        if (!make.waitForStarted())
            QFAIL("python3 is missing: install Debian's python3 package");
        QVERIFY(make.waitForFinished(90000));
        if (make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0)
            QFAIL(qPrintable(QStringLiteral("make_corpus.py failed: %1")
                                 .arg(QString::fromUtf8(make.readAllStandardError()))));

        QString error;
        const QList<CorpusFile> files = ReadCorpusManifest(m_dir.path(), &error);
        QVERIFY2(!files.isEmpty(), qPrintable(error));
        TMemo memo;
        for (const CorpusFile &file : files) {
            m_languages.insert(file.language);
            const CorpusText text = LoadCorpusText(file);
            if (!text.text) {
                m_corpusFaults.append(file.name);
                continue;
            }
            const bool modelled = file.encoding.kind() != TextEncoding::CodePage ||
                                  DetectorKnows(file.encoding.codePage());
            for (const QByteArray &desktop : {file.locale, QByteArray(EnglishDesktop)}) {
                const CorpusReading reading = ReadCorpusFile(memo, file, text, desktop);
                const bool english = desktop == EnglishDesktop;
                if (english && !modelled)
                    continue;
                Tally &tally = (english ? m_englishBySize : m_bySize)[file.size];
                ++tally.total;
                if (reading.right) {
                    ++tally.right;
                    continue;
                }
                const Miss miss{file.name, desktop, reading.detected, reading.ownCodePageRight};
                tally.misses.append(miss);
                if (miss.ownCodePageRight)
                    m_ownCodePageMisses.append(miss);
            }
        }
    }

    // Each file reads back exactly in its own encoding through ICU, else the comparisons below
    // would blame the program for a fault of the corpus.
    void corpusIsWhatItClaims()
    {
        QVERIFY2(m_languages.size() >= 20,
                 qPrintable(QStringLiteral("%1 languages").arg(m_languages.size())));
        QVERIFY2(m_corpusFaults.isEmpty(), qPrintable(m_corpusFaults.join(QLatin1Char(' '))));
    }

    void readsRightBySize_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<double>("least");
        QTest::newRow("own desktop, 100 B") << false << qint64(100) << 0.90;
        QTest::newRow("own desktop, 1 KB") << false << qint64(1 << 10) << 0.99;
        QTest::newRow("own desktop, 10 KB") << false << qint64(10 << 10) << 0.99;
        QTest::newRow("own desktop, 1 MB") << false << qint64(1 << 20) << 0.99;
        QTest::newRow("English desktop, 1 KB") << true << qint64(1 << 10) << 0.99;
        QTest::newRow("English desktop, 10 KB") << true << qint64(10 << 10) << 0.99;
        QTest::newRow("English desktop, 1 MB") << true << qint64(1 << 20) << 0.99;
    }
    void readsRightBySize()
    {
        QFETCH(bool, english);
        QFETCH(qint64, size);
        QFETCH(double, least);
        const Tally tally = (english ? m_englishBySize : m_bySize).value(size);
        QVERIFY2(tally.total > 0, "the sample has no file of this size");
        const bool enough = tally.right >= least * tally.total;
        if (!enough)
            list(tally.misses);
        QVERIFY2(enough, qPrintable(QStringLiteral("%1 of %2 right, each file read wrong listed "
                                                   "above")
                                        .arg(tally.right)
                                        .arg(tally.total)));
    }

    // Whatever the detector makes of a file, one that the user's own code page reads as it is
    // must not open as something else.
    void neverLosesWhatTheOwnCodePageReads()
    {
        list(m_ownCodePageMisses);
        QVERIFY2(m_ownCodePageMisses.isEmpty(),
                 qPrintable(QStringLiteral("%1 files, listed above, read wrong that the desktop's "
                                           "code page reads right")
                                .arg(m_ownCodePageMisses.size())));
    }
};

CORVANE_TEST_MAIN(TestEncodingCorpus)
#include "test_encoding_corpus.moc"
