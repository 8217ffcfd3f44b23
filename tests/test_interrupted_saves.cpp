// Saves ended part way by a signal, in a program of their own (interrupted_save_helper), which
// stops once every new byte is written and before they are put in place. A signal to end the
// program waits for the save; a SIGKILL, which nothing can wait for, is told at the next start.
// Run as root: a folder is made unwritable with chattr.

#include "frame/interrupted_saves.h"
#include "platform/save_record.h"
#include "tests/support/files.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>

namespace {

const QByteArray OldBytes = "the old text, longer than the new one, which must never be mixed";
const QByteArray NewBytes = "the new text";

// Where the file is written: in place (it has a second name, or its folder cannot take a new
// file), or by a new file renamed over it, given the file's owner (here another user's).
enum class Way { InPlace, InPlaceUnwritableFolder, ByRename, ByRenameAnotherUsersFile };

// The helper, started on a file and stopped in the middle of its save.
class PausedSave {
public:
    // `ignored`, when not 0, is a signal it is started to ignore, as nohup does.
    PausedSave(const QString &file, const QByteArray &text, int ignored = 0)
    {
        if (ignored)
            m_process.setChildProcessModifier([ignored] { std::signal(ignored, SIG_IGN); });
        m_process.start(QStringLiteral(SAVE_HELPER), {file, QString::fromUtf8(text)});
        m_paused = m_process.waitForStarted() && nextLine() == "paused";
    }
    ~PausedSave()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    PausedSave(const PausedSave &) = delete;
    PausedSave &operator=(const PausedSave &) = delete;

    bool isPaused() const { return m_paused; }
    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }
    // Sends the signal; whether it is still running a while later, when the signal would have
    // ended it at once.
    bool outlives(int number)
    {
        signal(number);
        return !m_process.waitForFinished(300);
    }
    void goOn()
    {
        m_process.write("go\n");
        m_process.waitForBytesWritten();
    }
    QByteArray nextLine()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        return m_process.readLine().trimmed();
    }
    // Whether it ends, within a few seconds, by this signal.
    bool endsBy(int number)
    {
        return m_process.waitForFinished(5000) && m_process.exitStatus() == QProcess::CrashExit &&
               m_process.exitCode() == number;
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    bool m_paused = false;
};

QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

QString stateFolder()
{
    return QFile::decodeName(SaveStateFolder(false));
}

} // namespace

class TestInterruptedSaves : public QObject {
    Q_OBJECT

    QTemporaryDir *dir = nullptr;
    QString folder;
    QString file;

    // The file with its old bytes, to be saved over the given way.
    void makeFile(Way way)
    {
        folder = dir->filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder));
        file = folder + QStringLiteral("/doc.txt");
        QVERIFY(WriteBytes(file, OldBytes));
        if (way == Way::InPlace)
            QVERIFY(HardLink(file, folder + QStringLiteral("/second.txt")));
        if (way == Way::ByRenameAnotherUsersFile)
            QVERIFY(::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
        if (way == Way::InPlaceUnwritableFolder) {
            QCOMPARE(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}),
                     0);
            QVERIFY2(!WriteBytes(folder + QStringLiteral("/probe"), "x"),
                     "the folder must really be unwritable");
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (geteuid() != 0)
            QFAIL("run as root: a folder is made unwritable with chattr");
    }
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        if (!folder.isEmpty())
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
        folder.clear();
        delete dir;
        QDir(stateFolder()).removeRecursively();
    }

    void aSignalToEndTheProgramWaitsForTheSave_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<Way>("way");
        for (const auto &[signal, name] :
             {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"},
              std::pair{SIGHUP, "SIGHUP"}}) {
            QTest::addRow("%s, in place", name) << signal << Way::InPlace;
            QTest::addRow("%s, by rename", name) << signal << Way::ByRename;
        }
    }
    void aSignalToEndTheProgramWaitsForTheSave()
    {
        QFETCH(int, signal);
        QFETCH(Way, way);
        makeFile(way);
        const QStringList before = listing(folder);
        PausedSave save(file, NewBytes);
        QVERIFY(save.isPaused());

        QVERIFY(save.outlives(signal));
        save.goOn();

        QVERIFY(save.endsBy(signal)); // once the save is over, and before it says so
        QCOMPARE(save.nextLine(), QByteArray());
        QCOMPARE(ReadBytes(file), NewBytes);
        QCOMPARE(listing(folder), before);
        QVERIFY(listing(stateFolder()).isEmpty()); // no record, no copy
    }

    void outsideASaveTheSignalsActAsEver_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("ignored"); // by the program that started it
        QTest::newRow("SIGTERM") << SIGTERM << false;
        QTest::newRow("SIGINT") << SIGINT << false;
        QTest::newRow("SIGHUP ignored") << SIGHUP << true;
    }
    void outsideASaveTheSignalsActAsEver()
    {
        QFETCH(int, signal);
        QFETCH(bool, ignored);
        makeFile(Way::ByRename);
        PausedSave save(file, NewBytes, ignored ? signal : 0);
        QVERIFY(save.isPaused());
        save.goOn();
        QCOMPARE(save.nextLine(), QByteArray("saved"));

        if (ignored) {
            QVERIFY(save.outlives(signal));
            save.goOn();
            QVERIFY(save.process().waitForFinished(5000));
            QCOMPARE(save.process().exitStatus(), QProcess::NormalExit);
        } else {
            save.signal(signal);
            QVERIFY(save.endsBy(signal));
        }
        QCOMPARE(ReadBytes(file), NewBytes);
    }

    void aSaveKilledPartWayIsToldOnceAtTheNextStart_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("in place, its copy beside it") << Way::InPlace;
        QTest::newRow("in place, its copy in the state folder") << Way::InPlaceUnwritableFolder;
        QTest::newRow("by rename, its new file left over") << Way::ByRename;
        QTest::newRow("by rename, another user's file") << Way::ByRenameAnotherUsersFile;
    }
    void aSaveKilledPartWayIsToldOnceAtTheNextStart()
    {
        QFETCH(Way, way);
        makeFile(way);
        const QStringList before = listing(folder);
        {
            PausedSave save(file, NewBytes);
            QVERIFY(save.isPaused());
            save.signal(SIGKILL);
            QVERIFY(save.endsBy(SIGKILL));
        }
        // What the kill left: a copy of the old bytes, or the new file that was never renamed.
        const bool byRename = way == Way::ByRename || way == Way::ByRenameAnotherUsersFile;
        const QString copies = QStringLiteral("*doc.txt.*~");
        const QString copyFolder = way == Way::InPlace ? folder : stateFolder();
        const QStringList copy =
            QDir(copyFolder).entryList({copies}, QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(copy.size(), byRename ? 0 : 1);
        if (byRename)
            QCOMPARE(listing(folder).size(), before.size() + 1);

        ScriptedDialogs dialogs;
        ReportInterruptedSaves();
        if (byRename) {
            QVERIFY(dialogs.shown.isEmpty()); // the file is whole, and the new one gone
            QCOMPARE(ReadBytes(file), OldBytes);
        } else {
            const QString kept = copyFolder + QLatin1Char('/') + copy.value(0);
            QCOMPARE(dialogs.messages(),
                     QStringList{QStringLiteral("Saving \"%1\" was interrupted: the file may hold "
                                                "part of the new text and part of the old.\rIts "
                                                "old text is kept in \"%2\".")
                                     .arg(file, kept)});
            QCOMPARE(ReadBytes(kept), OldBytes);
            QVERIFY(QFile::remove(kept));
        }
        QCOMPARE(listing(folder), before);
        QVERIFY(listing(stateFolder()).isEmpty());

        ReportInterruptedSaves(); // once only
        QCOMPARE(dialogs.shown.size(), byRename ? 0 : 1);
    }

    void aSaveUnderWayInAnotherProgramIsNoCrash()
    {
        makeFile(Way::ByRename);
        PausedSave save(file, NewBytes);
        QVERIFY(save.isPaused());
        const QStringList saving = listing(folder);
        QCOMPARE(saving.size(), 2); // and its new file

        ScriptedDialogs dialogs;
        ReportInterruptedSaves();
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(listing(folder), saving);
        // Its record: one, for the user alone.
        const QStringList records = listing(stateFolder());
        QCOMPARE(records.size(), 1);
        QCOMPARE(QFileInfo(stateFolder()).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ReadUser |
                                                             QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(QFileInfo(stateFolder() + QLatin1Char('/') + records.value(0)).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

        save.goOn();
        QCOMPARE(save.nextLine(), QByteArray("saved"));
        QCOMPARE(ReadBytes(file), NewBytes);
        QCOMPARE(listing(folder), QStringList{QStringLiteral("doc.txt")});
        QVERIFY(listing(stateFolder()).isEmpty());
    }
};

CORVANE_TEST_MAIN(TestInterruptedSaves)
#include "test_interrupted_saves.moc"
