// Many windows and many records in a row. The test command also runs it built with
// AddressSanitizer and UndefinedBehaviorSanitizer, which must report nothing.

#include "documents/child.h"
#include "frame/main2.h"
#include "tests/support/files.h"
#include "tests/support/frame_parts.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"

#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>

// Drives a whole main frame through its menu items, with file dialogs answered by a script, and
// checks that its own bookkeeping agrees after long runs. One test opens and closes windows and
// compares the MDI area, the window menu and the document list. The other feeds names to the
// recent files list and compares it with the menus built from it. Each test makes its own frame
// and temporary directory, so no state passes between them.
class TestStress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoHundredWindowsOpenedAndClosed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ScriptedDialogs dialogs;
        TMainForm2 frame;
        frame.show();
        for (int i = 0; i < 100; ++i) {
            Item(frame, "New1")->trigger();
            const QString name = dir.filePath(QStringLiteral("doc%1.txt").arg(i));
            QVERIFY(WriteBytes(name, QByteArray("document ") + QByteArray::number(i) + "\n"));
            // The answer must be queued before the menu item is triggered, since the dialog is
            // asked for during the trigger.
            dialogs.chooseFile(name);
            Item(frame, "Browse1")->trigger();
            if (i % 10 == 0) { // relabel some on the way
                dialogs.chooseFile(name + QStringLiteral(".copy"));
                Item(frame, "NewFile1")->trigger();
            }
        }
        QCOMPARE(Item<QMdiArea>(frame, "ClientArea")->subWindowList().size(), 200);
        // Three fixed entries, then one for each open window.
        QCOMPARE(Item<QMenu>(frame, "Window1")->actions().size(), 3 + 200);
        Item(frame, "Tile1")->trigger();
        Item(frame, "Cascade1")->trigger();
        // Closing alternates between the window itself and the menu item, so both ways are
        // exercised 100 times.
        for (int i = 0; i < 200; ++i) {
            if (i % 2)
                Item(frame, "Close1")->trigger();
            else
                frame.ActiveMDIChild()->close();
            // Without a running event loop, objects given to deleteLater would pile up; this
            // destroys them now.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(Item<QMdiArea>(frame, "ClientArea")->subWindowList().isEmpty());
        QCOMPARE(Item<QMenu>(frame, "Window1")->actions().size(), 3);
        // Closing removes nothing from this list: 200 windows opened plus the 10 relabelled (i =
        // 0, 10 ... 90) make 210.
        QCOMPARE(Documents(frame).windowList().size(), 210);
        QVERIFY(dialogs.errors().isEmpty());
        Item(frame, "New1")->trigger();
        QCOMPARE(frame.ActiveMDIChild()->WindowLabel(), QStringLiteral("211:untitled101"));
    }

    void thousandRecordsInARow()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList names;
        for (int i = 0; i < 20; ++i) {
            names.append(dir.filePath(QStringLiteral("f%1.txt").arg(i)));
            if (i % 5 != 4) // every fifth name has no file
                QVERIFY(WriteBytes(names.last(), "x"));
        }
        TMainForm2 frame;
        for (int i = 0; i < 1000; ++i) {
            // 7 and 20 share no factor, so all 20 names come round before one repeats: 0, 7, 14,
            // 1, 8 ...
            const QString &name = names[(i * 7) % names.size()];
            Recent(frame).Manage_Recent_Files_List(name);
            if (i % 100 == 99)
                Item(frame, "ClearRecentFilesList1")->trigger();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            const QStringList &list = Recent(frame).recentFiles();
            QVERIFY(list.size() <= 8);
            QCOMPARE(QSet<QString>(list.begin(), list.end()).size(), list.size());
            QStringList shown;
            // The first action is not a recent file, so reading starts at 1.
            const QList<QAction *> items = Item<QMenu>(frame, "Open1")->actions();
            for (qsizetype k = 1; k < items.size(); ++k)
                shown.append(items[k]->data().toString());
            QCOMPARE(shown, list);
            QCOMPARE(Item<QMenu>(frame, "Save1")->actions().size(), items.size());
        }
    }
};

CORVANE_TEST_MAIN(TestStress)
#include "test_stress.moc"
