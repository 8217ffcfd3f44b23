/*
 * Tests the list of recently used files from the bare rule up to the main window. RecordRecentFile
 * is checked as a plain function on a string list, then RecentFilesList with its changed() signal,
 * then RecentFilesMenus, which ListAndMenus builds without a frame. The remaining tests drive a
 * whole TMainForm2, triggering its actions by name while ScriptedDialogs supplies the answers and
 * collects the messages. init() and cleanup() give every run a new frame and temporary folder, so
 * neither lists nor files carry over. A file has to exist before its name is recorded, as a
 * missing one is not inserted.
 */
#include "documents/child.h"
#include "frame/main2.h"
#include "recent/recent_files.h"
#include "recent/recent_files_menus.h"
#include "tests/support/files.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/stat.h>

namespace {

// The array is taken by reference to exactly nine strings, so a table of another length does not
// compile; count must stay within 0 to 9.
QStringList names(const char *const (&list)[9], int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result.append(QString::fromLatin1(list[i]));
    return result;
}

// The entries after a submenu's fixed first item: their captions and the names they carry.
QStringList entryCaptions(const QMenu *menu)
{
    QStringList captions;
    const QList<QAction *> items = menu->actions();
    // Starting at 1 leaves out the fixed item, so a menu that holds nothing else gives an empty
    // list.
    for (qsizetype i = 1; i < items.size(); ++i)
        captions.append(items[i]->text());
    return captions;
}

// A recent-files list of the names, recorded in turn, and its menus, with no frame around them.
struct ListAndMenus {
    explicit ListAndMenus(const QStringList &names)
    {
        // The last name given ends up first: {a, b} is shown as b, a. The list is filled before
        // the menus exist, so what they show at first comes from their constructor and not from a
        // change signal.
        for (const QString &name : names)
            list.Manage_Recent_Files_List(name);
        // Disabled beforehand, so that finding it enabled later proves the menus did it.
        clear.setEnabled(false);
        menus = std::make_unique<RecentFilesMenus>(list, open, save, clear, nullptr);
    }

    // Declaration order matters: the list, both submenus and the clear action are constructed
    // before menus, which is handed references to them, and are destroyed after it.
    RecentFilesList list{nullptr};
    QMenu open;
    QMenu save;
    // Added by a member initializer, so it is already the submenu's first item when the
    // constructor body builds the menus.
    QAction *browse = open.addAction(QStringLiteral("&Browse"));
    QAction *newFile = save.addAction(QStringLiteral("&New File"));
    QAction clear;
    std::unique_ptr<RecentFilesMenus> menus;
};

} // namespace

class TestRecentFiles : public QObject {
    Q_OBJECT

    TMainForm2 *frame = nullptr;
    QTemporaryDir *dir = nullptr;

    // Creates the file in the scratch folder and gives back its full path, the form in which the
    // tests expect it in the list.
    QString file(const QString &name, const QByteArray &bytes = "text")
    {
        return Fixture(*dir, name, bytes);
    }

    // The answer has to be scripted before the trigger, as the dialog is answered while the action
    // runs.
    void browse(ScriptedDialogs &dialogs, const QString &path)
    {
        dialogs.chooseFile(path);
        Item(*frame, "Browse1")->trigger();
    }

    // Index 0 is the most recent file, captioned &1; the added 1 steps over the fixed item.
    // value() gives a null pointer when there is no such entry.
    QAction *entry(QMenu *menu, int index) { return menu->actions().value(1 + index); }

private Q_SLOTS:
    // Qt Test calls this before every test function, and before each data row of recordRule().
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        frame = new TMainForm2;
    }
    void cleanup()
    {
        // The frame goes first, while the files its documents were opened from still exist.
        delete frame;
        delete dir;
    }

    // Each row gives the list before, the name recorded, whether its file exists, the list after,
    // and whether a change is reported.
    void recordRule_data()
    {
        static const char *const abc[9] = {"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h", "/i"};
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("changed");
        QTest::newRow("first") << QStringList() << "/a" << true << QStringList{"/a"} << true;
        QTest::newRow("entry 4 moves to the head")
            << names(abc, 6) << "/e" << true << QStringList{"/e", "/a", "/b", "/c", "/d", "/f"}
            << true;
        // Eight is the most the list holds: /i goes in at the head and /h, the last of the eight,
        // falls off.
        QTest::newRow("a ninth name drops the oldest")
            << names(abc, 8) << "/i" << true
            << QStringList{"/i", "/a", "/b", "/c", "/d", "/e", "/f", "/g"} << true;
        // Reported as a change although the order stays the same.
        QTest::newRow("already first") << names(abc, 2) << "/a" << true << names(abc, 2) << true;
        QTest::newRow("names differing in case are two")
            << QStringList{"/x/a.txt"} << "/x/A.TXT" << true << QStringList{"/x/A.TXT", "/x/a.txt"}
            << true;
        QTest::newRow("no file: nothing inserted")
            << names(abc, 2) << "/z" << false << names(abc, 2) << false;
        QTest::newRow("no file any more: it drops out")
            << names(abc, 3) << "/b" << false << QStringList{"/a", "/c"} << true;
        // Room is made even though nothing goes in: of /a to /h only /a to /g remain, and that
        // counts as a change.
        QTest::newRow("no file, full list: the oldest still goes")
            << names(abc, 8) << "/z" << false << names(abc, 7) << true;
    }
    void recordRule()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(QStringList, expected);
        QFETCH(bool, changed);
        // The call edits the list in place, so it must run before the list is compared.
        QCOMPARE(RecordRecentFile(list, name, exists), changed);
        QCOMPARE(list, expected);
    }

    void captionsShowNamesAsWritten()
    {
        // Index 0 gives the digit 1. The single & before it marks the shortcut key, which is why
        // an & within a name has to be doubled.
        QCOMPARE(RecentFileCaption(0, QStringLiteral("/notes/plan.txt")),
                 QStringLiteral("&1 /notes/plan.txt"));
        // Every & is doubled by itself: the one in R&D becomes two, and the pair in a&&b becomes
        // four.
        QCOMPARE(RecentFileCaption(7, QStringLiteral("/R&D/a&&b.txt")),
                 QStringLiteral("&8 /R&&D/a&&&&b.txt"));
    }

    void listTellsOncePerChange()
    {
        RecentFilesList list(nullptr);
        QSignalSpy changed(&list, &RecentFilesList::changed);
        const QString a = file(QStringLiteral("a.txt"));
        const QString b = file(QStringLiteral("b.txt"));
        const QString missing = dir->filePath(QStringLiteral("missing.txt"));
        const struct {
            // The steps run in order on one list, each starting from what the last one left: {a},
            // {b, a}, unchanged, rebuilt, {b}, empty, still empty.
            std::function<void()> step;
            int expected;
        } steps[] = {
            {[&] { list.Manage_Recent_Files_List(a); }, 1},
            {[&] { list.Manage_Recent_Files_List(b); }, 1},
            {[&] { list.Manage_Recent_Files_List(missing); }, 0}, // nothing in, nothing out
            {[&] { list.Manage_Recent_Files_List(b); }, 1},       // at the head again: built anew
            {[&] {
                 QFile::remove(a);
                 list.Manage_Recent_Files_List(a); // its file gone, it drops out
             },
             1},
            {[&] { list.Clear(); }, 1},
            {[&] { list.Clear(); }, 0},
        };
        for (const auto &step : steps) {
            // Cleared before each step, so the count belongs to that step alone.
            changed.clear();
            step.step();
            QCOMPARE(changed.size(), step.expected);
        }
        QVERIFY(list.recentFiles().isEmpty());
    }

    void menusAreBuiltFromTheListAndFollowIt()
    {
        const QString a = file(QStringLiteral("a.txt"));
        const QString b = file(QStringLiteral("b.txt"));
        // Recorded as a and then b, so b is expected under &1.
        ListAndMenus shown({a, b});
        const QStringList captions{QStringLiteral("&1 ") + b, QStringLiteral("&2 ") + a};
        QCOMPARE(entryCaptions(&shown.open), captions);
        QCOMPARE(entryCaptions(&shown.save), captions);
        QVERIFY(shown.clear.isEnabled());

        shown.list.Manage_Recent_Files_List(a);
        QCOMPARE(entryCaptions(&shown.open),
                 (QStringList{QStringLiteral("&1 ") + a, QStringLiteral("&2 ") + b}));
        // Clearing goes through the menus object here, and the list has to end up empty as well.
        shown.menus->ClearRecentFilesList1Click();
        QVERIFY(shown.list.recentFiles().isEmpty());
        // Actions are compared by pointer: the fixed item must survive the rebuilding as the same
        // object, not as a new one with the same caption.
        QCOMPARE(shown.open.actions(), QList<QAction *>{shown.browse});
        QCOMPARE(shown.save.actions(), QList<QAction *>{shown.newFile});
        QVERIFY(!shown.clear.isEnabled());
    }

    void entryAsksForItsFileAndRecordsNothing()
    {
        const QString a = file(QStringLiteral("a.txt"));
        const QString b = file(QStringLiteral("b.txt"));
        ListAndMenus shown({a, b});
        QSignalSpy opens(shown.menus.get(), &RecentFilesMenus::openRequested);
        QSignalSpy saves(shown.menus.get(), &RecentFilesMenus::saveRequested);
        QSignalSpy changed(&shown.list, &RecentFilesList::changed);

        // The list is b, a, so index 1 in the open menu is a, and index 0 in the save menu is b.
        entry(&shown.open, 1)->trigger();
        entry(&shown.save, 0)->trigger();

        QCOMPARE(opens.size(), 1);
        QCOMPARE(opens[0][0].toString(), a);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves[0][0].toString(), b);
        // Choosing a moves nothing here. An entry only sends its request; recording the name is
        // left to whoever carries the request out.
        QCOMPARE(shown.list.recentFiles(), (QStringList{b, a}));
        QCOMPARE(changed.size(), 0);
    }

    void entryWhoseOpenFailsIsReportedAndRecordsNothing()
    {
        ScriptedDialogs dialogs;
        const QString a = file(QStringLiteral("a.txt"));
        const QString fifo = dir->filePath(QStringLiteral("fifo.txt"));
        // A FIFO exists, so its name is accepted into the list, yet it cannot be opened as a
        // document. That gives an entry whose file is there but whose open fails.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        Recent(*frame).Manage_Recent_Files_List(fifo);
        // Recorded second, so the FIFO sits at index 1. If the failed open recorded it, the order
        // would turn into fifo, a.
        Recent(*frame).Manage_Recent_Files_List(a);

        entry(Item<QMenu>(*frame, "Open1"), 1)->trigger();

        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Cannot open file %1.").arg(fifo)});
        QCOMPARE(Recent(*frame).recentFiles(), (QStringList{a, fifo}));
        QVERIFY(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().isEmpty());
    }

    void opensAndSavesAreRecordedInBothMenus()
    {
        ScriptedDialogs dialogs;
        QVERIFY(!Item(*frame, "ClearRecentFilesList1")->isEnabled());
        const QString a = file(QStringLiteral("a.txt"));
        const QString b = file(QStringLiteral("b.txt"));
        browse(dialogs, a);
        browse(dialogs, b);
        // The new document has no name yet, so Save has to ask for one and gets c.txt.
        Item(*frame, "New1")->trigger();
        // Only a path so far. As a missing file is not inserted, c.txt can be recorded only after
        // the save has created it.
        const QString c = dir->filePath(QStringLiteral("c.txt"));
        dialogs.chooseFile(c);
        Item<QToolButton>(*frame, "SpeedButton2")->click(); // Save of an untitled document

        QCOMPARE(Recent(*frame).recentFiles(), (QStringList{c, b, a}));
        const QStringList captions{QStringLiteral("&1 ") + c, QStringLiteral("&2 ") + b,
                                   QStringLiteral("&3 ") + a};
        QCOMPARE(entryCaptions(Item<QMenu>(*frame, "Open1")), captions);
        QCOMPARE(entryCaptions(Item<QMenu>(*frame, "Save1")), captions);
        QCOMPARE(Item<QMenu>(*frame, "Open1")->actions().first(), Item(*frame, "Browse1"));
        QCOMPARE(Item<QMenu>(*frame, "Save1")->actions().first(), Item(*frame, "NewFile1"));
        QVERIFY(Item(*frame, "ClearRecentFilesList1")->isEnabled());

        // Save of a named document and Save-as record too.
        Item<QMdiArea>(*frame, "ClientArea")
            ->setActiveSubWindow(Documents(*frame).MDIChildren().last()); // a.txt
        // Saving a.txt under its own name moves it from last to first: c, b, a becomes a, c, b.
        Item<QToolButton>(*frame, "SpeedButton2")->click();
        QCOMPARE(Recent(*frame).recentFiles().first(), a);
        const QString d = dir->filePath(QStringLiteral("d.txt"));
        // The Save-as then puts d.txt in front, giving d, a, c, b, which the failing steps below
        // must leave alone.
        dialogs.chooseFile(d);
        Item(*frame, "NewFile1")->trigger();
        QCOMPARE(Recent(*frame).recentFiles(), (QStringList{d, a, c, b}));

        // What fails or is cancelled records nothing.
        dialogs.cancelFileDialog();
        Item(*frame, "NewFile1")->trigger();
        dialogs.chooseFile(dir->filePath(QStringLiteral("missing.txt")));
        Item(*frame, "Browse1")->trigger();
        QCOMPARE(Recent(*frame).recentFiles(), (QStringList{d, a, c, b}));
    }

    void aFolderIsNotRecorded()
    {
        // The path exists but is no file, so it counts as missing; compare the FIFO above, which
        // is accepted.
        Recent(*frame).Manage_Recent_Files_List(dir->path());
        QVERIFY(Recent(*frame).recentFiles().isEmpty());
        QVERIFY(entryCaptions(Item<QMenu>(*frame, "Open1")).isEmpty());
    }

    void openEntryOpensTheFileAgain()
    {
        ScriptedDialogs dialogs;
        const QString a = file(QStringLiteral("a.txt"), "first");
        const QString b = file(QStringLiteral("b.txt"));
        browse(dialogs, a);
        browse(dialogs, b);
        // Both documents are closed, so the active child found below can only come from the recent
        // entry.
        Item(*frame, "Close1")->trigger();
        Item(*frame, "Close1")->trigger();

        entry(Item<QMenu>(*frame, "Open1"), 1)->trigger(); // &2 a.txt
        TChildForm *child = frame->ActiveMDIChild();
        QVERIFY(child);
        QCOMPARE(child->FileName(), a);
        QCOMPARE(MemoBytes(child), QByteArray("first"));
        // Opening from an entry records the name like any other open, so a moves ahead of b.
        QCOMPARE(Recent(*frame).recentFiles(), (QStringList{a, b}));
        QCOMPARE(entryCaptions(Item<QMenu>(*frame, "Open1")).first(), QStringLiteral("&1 ") + a);
        QCOMPARE(dialogs.fileDialogs().size(), 2); // no dialog for the entry
    }

    void entryOfADeletedFileChangesNothing()
    {
        ScriptedDialogs dialogs;
        const QString a = file(QStringLiteral("a.txt"));
        const QString b = file(QStringLiteral("b.txt"));
        browse(dialogs, a);
        browse(dialogs, b);
        // Removed while both documents are open and both names are listed, so only the entry's own
        // action can notice the loss.
        QVERIFY(QFile::remove(a));
        const QStringList captions = entryCaptions(Item<QMenu>(*frame, "Open1"));

        entry(Item<QMenu>(*frame, "Open1"), 1)->trigger();

        QCOMPARE(dialogs.messages().last(), QStringLiteral("Error: File \"%1\" not found.").arg(a));
        // The name must not reach Manage_Recent_Files_List() here, as recording a missing file
        // would take it out of the list.
        QCOMPARE(Recent(*frame).recentFiles(), (QStringList{b, a}));
        QCOMPARE(entryCaptions(Item<QMenu>(*frame, "Open1")), captions);
        QCOMPARE(entryCaptions(Item<QMenu>(*frame, "Save1")), captions);
        QCOMPARE(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().size(), 2);
    }

    void saveEntryWritesTheActiveDocumentIntoThatFile()
    {
        ScriptedDialogs dialogs;
        const QString a = file(QStringLiteral("a.txt"), "old a");
        const QString b = file(QStringLiteral("b.txt"), "old b");
        browse(dialogs, a);
        browse(dialogs, b);
        TChildForm *child = frame->ActiveMDIChild(); // b.txt
        // The typed text lands in front of what was loaded, hence "new old b" below.
        QTest::keyClicks(child->Memo(), QStringLiteral("new "));
        const qsizetype dialogsBefore = dialogs.fileDialogs().size();

        entry(Item<QMenu>(*frame, "Save1"), 1)->trigger(); // &2 a.txt

        QCOMPARE(ReadBytes(a), QByteArray("new old b"));
        // The file the document came from stays as it was; the edit goes only to the chosen
        // entry's file.
        QCOMPARE(ReadBytes(b), QByteArray("old b"));
        QCOMPARE(dialogs.fileDialogs().size(), dialogsBefore);
        QCOMPARE(dialogs.messages().last(), QStringLiteral("File Saved\rClick OK to continue."));
        // The document keeps its own name and label although its text went to a.txt, while the
        // list treats a.txt as just used.
        QCOMPARE(child->FileName(), b);
        QCOMPARE(child->WindowLabel(), QStringLiteral("2:") + b);
        QCOMPARE(Recent(*frame).recentFiles(), (QStringList{a, b}));
    }

    void saveEntryWithoutADocumentDoesNothing()
    {
        ScriptedDialogs dialogs;
        const QString a = file(QStringLiteral("a.txt"), "kept");
        // Recorded directly, without opening a document, so the save entry exists but has nothing
        // to save.
        Recent(*frame).Manage_Recent_Files_List(a);
        entry(Item<QMenu>(*frame, "Save1"), 0)->trigger();
        QCOMPARE(ReadBytes(a), QByteArray("kept"));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(Recent(*frame).recentFiles(), QStringList{a});
    }

    void clearEmptiesTheListAndBothMenus()
    {
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            Recent(*frame).Manage_Recent_Files_List(file(QLatin1String(name)));
        QCOMPARE(entryCaptions(Item<QMenu>(*frame, "Save1")).size(), 3);

        Item(*frame, "ClearRecentFilesList1")->trigger();

        QVERIFY(Recent(*frame).recentFiles().isEmpty());
        QCOMPARE(Item<QMenu>(*frame, "Open1")->actions(),
                 QList<QAction *>{Item(*frame, "Browse1")});
        QCOMPARE(Item<QMenu>(*frame, "Save1")->actions(),
                 QList<QAction *>{Item(*frame, "NewFile1")});
        QVERIFY(!Item(*frame, "ClearRecentFilesList1")->isEnabled());
    }

    void menusFollowTheListWhenANameOnlyDropsOut()
    {
        QStringList files;
        for (int i = 0; i < 8; ++i) {
            // Prepending mirrors the newest-first order: after eight rounds files runs from 7.txt
            // down to 0.txt.
            files.prepend(file(QStringLiteral("%1.txt").arg(i)));
            Recent(*frame).Manage_Recent_Files_List(files.first());
        }
        // Nothing goes in, but the full list still loses 0.txt. The menus must follow this change
        // too, though no new name appears.
        Recent(*frame).Manage_Recent_Files_List(dir->filePath(QStringLiteral("gone.txt")));
        QCOMPARE(Recent(*frame).recentFiles(), files.first(7));
        QCOMPARE(entryCaptions(Item<QMenu>(*frame, "Open1")).size(), 7);
        // files[6] is 1.txt, the seventh and now last entry.
        QCOMPARE(entryCaptions(Item<QMenu>(*frame, "Save1")).last(),
                 QStringLiteral("&7 ") + files[6]);
    }

    void namesWithAmpersandsOpenTheirOwnFile()
    {
        ScriptedDialogs dialogs;
        const QString odd = file(QStringLiteral("R&D notes.txt"), "odd");
        Recent(*frame).Manage_Recent_Files_List(odd);
        // The doubling is applied to the whole path, so the expected caption also holds if the
        // scratch folder's own name has an &.
        QCOMPARE(entryCaptions(Item<QMenu>(*frame, "Open1")),
                 QStringList{QStringLiteral("&1 ") +
                             QString(odd).replace(QLatin1Char('&'), QLatin1String("&&"))});
        entry(Item<QMenu>(*frame, "Open1"), 0)->trigger();
        // The document must get the name as recorded, not the caption with its doubled &.
        QCOMPARE(frame->ActiveMDIChild()->FileName(), odd);
        QCOMPARE(MemoBytes(frame->ActiveMDIChild()), QByteArray("odd"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
CORVANE_TEST_MAIN(TestRecentFiles)
#include "test_recent_files.moc"
