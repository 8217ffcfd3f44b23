// Failures of opening and saving: each is reported exactly, and no byte of the old file, the
// document's name or its label changes. Run as an unprivileged user (run_unprivileged.sh), so
// that read-only files and folders really are read-only.

#include "documents/child.h"
#include "frame/main2.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/open_and_save.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Opening for append leaves the old bytes alone, since WriteOnly by itself would cut the file to
// nothing. The probe closes itself on return.
bool isWritable(const QString &file)
{
    QFile probe(file);
    return probe.open(QIODevice::WriteOnly | QIODevice::Append);
}

// Asks by really making a file, as permission bits alone do not tell what this user may do. The
// probe is removed again so that, where the folder does turn out writable, later listings of it
// are not changed.
bool canCreateIn(const QString &folder)
{
    QFile probe(folder + QStringLiteral("/probe"));
    const bool created = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return created;
}

// The first four are faults the save meets before it writes, and are reported as a file that
// cannot be created. The last two let some bytes through and then fail, which is reported as a
// write error.
enum class Target {
    ReadOnlyFile,
    ReadOnlyFolder,
    MissingFolder,
    FolderAsName,
    WriteFailsPartWay,
    WriteInPlaceFailsPartWay
};

// The copies of a file's old bytes that a save in place would keep in the temporary folder.
QStringList copiesKept(const QString &name)
{
    // The temporary folder is shared with other programs, so callers compare this list from before
    // and after a save instead of expecting it to be empty.
    return QDir(QDir::tempPath())
        .entryList({name + QStringLiteral(".*~")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestFileFailures : public QObject {
    Q_OBJECT

    QTemporaryDir *dir = nullptr;

private Q_SLOTS:
    void initTestCase() { CORVANE_REQUIRE_UNPRIVILEGED(); }

    // Runs before each test function and each data row, so permissions changed for one row cannot
    // reach the next.
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        // Make everything removable again.
        for (const QString &sub : QDir(dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QFile::setPermissions(dir->filePath(sub),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Deleting the object removes the tree. Entries can be unlinked only from a folder its
        // owner may write, so the loop above has to come first.
        delete dir;
    }

    void saveFailuresChangeNothing_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QString>("report");
        QTest::newRow("read-only file") << Target::ReadOnlyFile << "Cannot create file %1.";
        QTest::newRow("read-only folder") << Target::ReadOnlyFolder << "Cannot create file %1.";
        QTest::newRow("missing folder") << Target::MissingFolder << "Cannot create file %1.";
        QTest::newRow("a folder as the name") << Target::FolderAsName << "Cannot create file %1.";
        QTest::newRow("write fails part way") << Target::WriteFailsPartWay << "Stream write error.";
        QTest::newRow("write in place fails part way")
            << Target::WriteInPlaceFailsPartWay << "Stream write error.";
    }
    // The file is opened while all is well, then the target is spoilt, then Save is clicked. The
    // failure therefore belongs to the save alone, and what is compared afterwards was recorded
    // just before the click.
    void saveFailuresChangeNothing()
    {
        QFETCH(Target, target);
        QFETCH(QString, report);
        const QString folder = dir->filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder));
        // This stays the path of the old file, while the variable below moves to whatever name the
        // save is aimed at.
        const QString original = folder + QStringLiteral("/doc.txt");
        QString file = original;
        const QByteArray old("old bytes\r\nthat must survive");
        QVERIFY(WriteBytes(file, old));
        const QStringList copiesBefore = copiesKept(QStringLiteral("doc.txt"));

        TMainForm2 frame;
        ScriptedDialogs dialogs;
        // The answer is queued first because the dialog asks for it while the menu action is still
        // running.
        dialogs.chooseFile(file);
        Item(frame, "Browse1")->trigger();
        TChildForm *child = frame.ActiveMDIChild();
        QVERIFY(child);
        QTest::keyClicks(child->Memo(), QStringLiteral("new text "));
        // 256 KB is four times the 64 KB limit set below, so part of the text is written before
        // the limit stops the rest.
        const QByteArray bigger = QByteArray(256 * 1024, 'x');
        if (target == Target::WriteFailsPartWay || target == Target::WriteInPlaceFailsPartWay)
            child->Memo()->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, bigger.size(),
                                         bigger.constData());

        switch (target) {
        case Target::ReadOnlyFile:
            // The folder stays writable, so renaming a new file over this one would succeed. The
            // expected failure shows that the file's own permission is respected.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
            QVERIFY2(!isWritable(file), "the file must really be read-only");
            break;
        case Target::ReadOnlyFolder:
            // A new file there: the file already there can be written in place.
            file = folder + QStringLiteral("/new.txt");
            child->SetFileName(file);
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            QVERIFY2(!canCreateIn(folder), "the folder must really be read-only");
            break;
        // With the folder closed no new file can be made beside the old one, but the file itself
        // is still writable. The save has to overwrite it and then, when that fails, put its bytes
        // back.
        case Target::WriteInPlaceFailsPartWay:
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            QVERIFY2(!canCreateIn(folder), "the folder must really be read-only");
            break;
        case Target::MissingFolder:
            file = dir->filePath(QStringLiteral("missing/doc.txt"));
            child->SetFileName(file); // as if the folder had gone since it was opened
            break;
        case Target::FolderAsName:
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file)); // a folder has taken the file's place
            break;
        case Target::WriteFailsPartWay:
            break;
        }
        // Taken after the switch, because some cases rename the document or change the folder, and
        // those changes are not the save's doing.
        const QStringList recentBefore = Recent(frame).recentFiles();
        const QString labelBefore = child->WindowLabel();
        const QString nameBefore = child->FileName();
        const QStringList listing =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        if (target == Target::WriteFailsPartWay || target == Target::WriteInPlaceFailsPartWay) {
            // A local object, so the limit covers the click and has ended before the checks below
            // read any files.
            FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isSet());
            Item<QToolButton>(frame, "SpeedButton2")->click();
        } else {
            Item<QToolButton>(frame, "SpeedButton2")->click();
        }

        // The write error has no %1, and arg() then returns the text as it stands. Comparing the
        // whole list also shows that the failure is reported once.
        QCOMPARE(dialogs.errors(), QStringList{report.arg(file)});
        // This message comes from the opening; a second one would mean that the failed save had
        // announced success.
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("File Opened\rClick OK to continue.")});
        // In the excepted case the test itself removed the old file to make room for a folder, so
        // there are no old bytes to compare.
        if (target != Target::FolderAsName)
            QCOMPARE(ReadBytes(original), old);
        QCOMPARE(copiesKept(QStringLiteral("doc.txt")), copiesBefore);
        // Hidden entries are listed too, so a temporary file left beside the document would be
        // noticed.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), listing);
        QCOMPARE(child->FileName(), nameBefore);
        QCOMPARE(child->WindowLabel(), labelBefore);
        QCOMPARE(Recent(frame).recentFiles(), recentBefore);
    }

    void aWritableFileInAReadOnlyFolderIsSavedInPlace()
    {
        const QString folder = dir->filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/doc.txt");
        QVERIFY(WriteBytes(file, "old"));
        const QString link = folder + QStringLiteral("/link.txt");
        // The link has to be made before the folder becomes read-only, as a link is a new entry in
        // it.
        QVERIFY(QFile::link(file, link));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY2(!canCreateIn(folder), "the folder must really be read-only");
        const QStringList copiesBefore = copiesKept(QStringLiteral("doc.txt"));

        TMainForm2 frame;
        ScriptedDialogs dialogs;
        OpenTypeAndSave(frame, dialogs, link, QStringLiteral("new "));

        QVERIFY(dialogs.errors().isEmpty());
        QCOMPARE(dialogs.messages(),
                 (QStringList{QStringLiteral("File Opened\rClick OK to continue."),
                              QStringLiteral("File Saved\rClick OK to continue.")}));
        // Read by the file's own name, though the document was opened and saved by the link's: the
        // bytes went through the link to the file.
        QCOMPARE(ReadBytes(file), QByteArray("new old"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System),
                 (QStringList{QStringLiteral("."), QStringLiteral(".."), QStringLiteral("doc.txt"),
                              QStringLiteral("link.txt")}));
        QCOMPARE(copiesKept(QStringLiteral("doc.txt")), copiesBefore);
        // The recent list keeps the name the user chose, not the file that the link leads to.
        QCOMPARE(Recent(frame).recentFiles(), QStringList{link});
    }

    void failedSaveOfAnUntitledDocumentKeepsItUntitled()
    {
        TMainForm2 frame;
        ScriptedDialogs dialogs;
        Item(frame, "New1")->trigger();
        const QString file = dir->filePath(QStringLiteral("missing/a.txt"));
        dialogs.chooseFile(file);
        // An untitled document has no file yet, so Save asks for a name and takes the queued one,
        // whose folder does not exist.
        Item<QToolButton>(frame, "SpeedButton2")->click();
        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Cannot create file %1.").arg(file)});
        TChildForm *child = frame.ActiveMDIChild();
        QCOMPARE(child->FileName(), QStringLiteral("untitled1"));
        QCOMPARE(child->WindowLabel(), QStringLiteral("1:untitled1"));
        QCOMPARE(Item<QMenu>(frame, "Window1")->actions().last()->text(),
                 QStringLiteral("1:untitled1"));
        QVERIFY(dialogs.messages().isEmpty());
    }

    void anUnreadableFileLeavesNoWindow()
    {
        const QString file = dir->filePath(QStringLiteral("secret.txt"));
        QVERIFY(WriteBytes(file, "private"));
        QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
        QFile probe(file);
        QVERIFY2(!probe.open(QIODevice::ReadOnly), "the file must really be unreadable");

        TMainForm2 frame;
        ScriptedDialogs dialogs;
        // One window is open beforehand, so the checks below can tell "nothing added" from
        // "nothing there".
        Item(frame, "New1")->trigger();
        dialogs.chooseFile(file);
        Item<QToolButton>(frame, "SpeedButton1")->click();

        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Cannot open file %1.").arg(file)});
        QVERIFY(dialogs.messages().isEmpty());
        QCOMPARE(Item<QMdiArea>(frame, "ClientArea")->subWindowList().size(), 1);
        QCOMPARE(Documents(frame).windowList(), QStringList{QStringLiteral("1:untitled1")});
        // With one document the menu has four actions; a fifth would be an entry left by the
        // failed open.
        QCOMPARE(Item<QMenu>(frame, "Window1")->actions().size(), 4);
        QVERIFY(Recent(frame).recentFiles().isEmpty());

        // The next window is numbered as if nothing had happened.
        Item(frame, "New1")->trigger();
        QCOMPARE(frame.ActiveMDIChild()->WindowLabel(), QStringLiteral("2:untitled2"));
    }
};

CORVANE_TEST_MAIN(TestFileFailures)
#include "test_file_failures.moc"
