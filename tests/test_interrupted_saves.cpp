// Saves ended part way by a signal, in a program of their own (interrupted_save_helper), which
// stops once every new byte is written and before they are put in place. A signal to end the
// program waits for the save; a SIGKILL, which nothing can wait for, is told at the next start
// when it left a file half written. The records of saves are kept only in a state folder no one
// else may write, and only the user's own are acted on. Run as root: a folder is made unwritable
// with chattr, and folders and records are given to another user.

#include "documents/memo.h"
#include "files/write_text_file.h"
#include "frame/interrupted_saves.h"
#include "saving/save_record.h"
#include "tests/support/files.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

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

// Where the program's state folder is, whether or not it may be used.
QString stateFolder()
{
    return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/corvane");
}

constexpr uid_t Nobody = 65534;

// A folder made for a test's case, with its owner and mode.
bool makeFolder(const QString &path, uid_t owner, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chown(name.constData(), owner, owner) == 0 &&
           ::chmod(name.constData(), mode) == 0;
}

// The names this process gives the drafts of its saves' records: its id, its start in clock
// ticks (the 22nd field of its stat, the 20th after the command's name) and a number.
QStringList draftNames(int count)
{
    const QByteArray stat = ReadBytes(QStringLiteral("/proc/self/stat"));
    const QByteArray start = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19);
    QStringList names;
    for (int number = 0; number < count; ++number)
        names.append(QStringLiteral("%1-%2-%3.save.new")
                         .arg(::getpid())
                         .arg(QString::fromLatin1(start))
                         .arg(number));
    return names;
}

// Saves the text over the file in this process, with the program's own save.
bool save(const QString &file, const QByteArray &text)
{
    TMemo memo;
    memo.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, text.size(), text.constData());
    return WriteTextFile(file, memo);
}

// Points the program's state at another folder while it lives, made for the test's case with
// the owners and modes given: the state home's, and Corvane's folder in it.
class StateHome {
public:
    StateHome(const QString &home, uid_t homeOwner, mode_t homeMode, uid_t folderOwner,
              mode_t folderMode)
        : m_old(qgetenv("XDG_STATE_HOME"))
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(home));
        m_made = makeFolder(stateFolder(), folderOwner, folderMode) &&
                 makeFolder(home, homeOwner, homeMode);
    }
    ~StateHome() { qputenv("XDG_STATE_HOME", m_old); }
    StateHome(const StateHome &) = delete;
    StateHome &operator=(const StateHome &) = delete;

    bool made() const { return m_made; }

private:
    QByteArray m_old;
    bool m_made = false;
};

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
    void aSaveKilledOnceItsTextIsWholeLeavesNothingToTell_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("machineWentDown"); // since: the text may not have reached the disk
        QTest::newRow("in place, its copy beside it") << Way::InPlace << false;
        QTest::newRow("in place, its copy in the state folder")
            << Way::InPlaceUnwritableFolder << false;
        QTest::newRow("in place, and the machine went down") << Way::InPlace << true;
    }
    void aSaveKilledOnceItsTextIsWholeLeavesNothingToTell()
    {
        QFETCH(Way, way);
        QFETCH(bool, machineWentDown);
        makeFile(way);
        const QStringList before = listing(folder);
        const QByteArray longer = OldBytes + ", and then some more of the new";
        {
            PausedSave save(file, longer);
            QVERIFY(save.isPaused()); // every new byte written, and nothing of the old past them
            save.signal(SIGKILL);
            QVERIFY(save.endsBy(SIGKILL));
        }
        QCOMPARE(ReadBytes(file), longer);
        const QString copyFolder = way == Way::InPlace ? folder : stateFolder();
        const QStringList copy = QDir(copyFolder)
                                     .entryList({QStringLiteral("*doc.txt.*~")},
                                                QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(copy.size(), 1);
        const QString kept = copyFolder + QLatin1Char('/') + copy.value(0);
        if (machineWentDown) {
            const QStringList records = QDir(stateFolder()).entryList({QStringLiteral("*.save")});
            QCOMPARE(records.size(), 1);
            const QString record = stateFolder() + QLatin1Char('/') + records.value(0);
            QByteArray text = ReadBytes(record);
            const qsizetype at = text.indexOf("\nwritten ") + 9;
            QVERIFY(at > 9 && text.indexOf('\n', at) > at + 1); // it says which boot
            text.replace(at, text.indexOf('\n', at) - at, "an-earlier-boot");
            QVERIFY(WriteBytes(record, text));
        }

        ScriptedDialogs dialogs;
        ReportInterruptedSaves();
        if (machineWentDown) {
            QCOMPARE(dialogs.messages().size(), 1);
            QVERIFY(QFile::remove(kept));
        } else {
            QVERIFY(dialogs.shown.isEmpty());
            QVERIFY(!QFile::exists(kept));
        }
        QCOMPARE(ReadBytes(file), longer);
        QCOMPARE(listing(folder), before);
        QVERIFY(listing(stateFolder()).isEmpty());
    }

    // Another user who may write the state folder plants links at the names of the drafts of
    // this process's records, to a file of the user's: the saves go on, without a record.
    void aStateFolderAnotherUserMayWriteIsNotUsed_data()
    {
        QTest::addColumn<uid_t>("homeOwner");
        QTest::addColumn<int>("homeMode");
        QTest::addColumn<uid_t>("folderOwner"); // Corvane's folder in it
        QTest::addColumn<int>("folderMode");
        QTest::newRow("another user's, all may write") << Nobody << 0777 << Nobody << 0777;
        QTest::newRow("another user's, only they may write") << Nobody << 0755 << Nobody << 0755;
        QTest::newRow("the user's, Corvane's another's") << uid_t(0) << 0700 << Nobody << 0777;
        QTest::newRow("the user's, all may write it") << uid_t(0) << 0777 << uid_t(0) << 0700;
        QTest::newRow("the user's, all may write Corvane's")
            << uid_t(0) << 0700 << uid_t(0) << 0770;
    }
    void aStateFolderAnotherUserMayWriteIsNotUsed()
    {
        QFETCH(uid_t, homeOwner);
        QFETCH(int, homeMode);
        QFETCH(uid_t, folderOwner);
        QFETCH(int, folderMode);
        const StateHome shared(dir->filePath(QStringLiteral("shared")), homeOwner, mode_t(homeMode),
                               folderOwner, mode_t(folderMode));
        QVERIFY(shared.made());
        const QString ours = dir->filePath(QStringLiteral("ours.txt"));
        QVERIFY(WriteBytes(ours, "the user's own"));
        for (const QString &name : draftNames(200)) {
            const QByteArray link = QFile::encodeName(stateFolder() + QLatin1Char('/') + name);
            QVERIFY(::symlink(QFile::encodeName(ours).constData(), link.constData()) == 0);
            QVERIFY(::lchown(link.constData(), folderOwner, folderOwner) == 0);
        }
        const QStringList planted = listing(stateFolder());

        for (const Way way : {Way::ByRename, Way::InPlace}) {
            makeFile(way);
            QVERIFY(save(file, NewBytes));
            QCOMPARE(ReadBytes(file), NewBytes);
            QFile::remove(file);
        }
        QCOMPARE(ReadBytes(ours), QByteArray("the user's own"));
        QCOMPARE(listing(stateFolder()), planted);
    }

    // A record planted to name a file of the user's as a save's leftover, or as its copy of old
    // bytes: nothing is removed and nothing is said.
    void onlyTheUsersOwnRecordsOfASavesOwnFilesAreActedOn_data()
    {
        QTest::addColumn<uid_t>("folderOwner");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<uid_t>("recordOwner");
        QTest::addColumn<bool>("elsewhere"); // the names a save's, in another folder
        QTest::newRow("another user's, in a folder all may write")
            << Nobody << 0777 << Nobody << false;
        QTest::newRow("another user's, in the user's folder")
            << uid_t(0) << 0700 << Nobody << false;
        QTest::newRow("the user's, naming files of no save")
            << uid_t(0) << 0700 << uid_t(0) << false;
        QTest::newRow("the user's, naming a save's files elsewhere")
            << uid_t(0) << 0700 << uid_t(0) << true;
    }
    void onlyTheUsersOwnRecordsOfASavesOwnFilesAreActedOn()
    {
        QFETCH(uid_t, folderOwner);
        QFETCH(int, folderMode);
        QFETCH(uid_t, recordOwner);
        QFETCH(bool, elsewhere);
        const StateHome state(dir->filePath(QStringLiteral("state")), folderOwner,
                              mode_t(folderMode), folderOwner, mode_t(folderMode));
        QVERIFY(state.made());
        makeFile(Way::ByRename);
        const QString other = dir->filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(other));
        const QString leftover =
            elsewhere ? other + QStringLiteral("/.doc.txt.k2j3h4") : dir->filePath("passwd");
        const QString copy =
            elsewhere ? other + QStringLiteral("/.doc.txt.k2j3h5~") : dir->filePath("shadow");
        QVERIFY(WriteBytes(leftover, "the user's own") && WriteBytes(copy, "the user's own"));
        // Of a program long gone.
        const QString record = stateFolder() + QStringLiteral("/2147483646-1-0.save");
        QVERIFY(WriteBytes(record,
                           "file " + QFile::encodeName(file).toPercentEncoding() + "\nleftover " +
                               QFile::encodeName(leftover).toPercentEncoding() + "\ncopy " +
                               QFile::encodeName(copy).toPercentEncoding() + "\nwritten \n"));
        QVERIFY(::chown(QFile::encodeName(record).constData(), recordOwner, recordOwner) == 0);

        ScriptedDialogs dialogs;
        ReportInterruptedSaves();
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(ReadBytes(leftover), QByteArray("the user's own"));
        QCOMPARE(ReadBytes(copy), QByteArray("the user's own"));
        QCOMPARE(ReadBytes(file), OldBytes);
        // Another user's record stays where it is; the user's own, acted on, goes.
        QCOMPARE(QFile::exists(record), recordOwner != 0);
    }
};

CORVANE_TEST_MAIN(TestInterruptedSaves)
#include "test_interrupted_saves.moc"
