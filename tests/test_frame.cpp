/*
 * Drives real main windows and compares them with literal expectations: size and placement, the
 * menu tree, the speed bar, and what the commands do to documents. Parts are looked up by object
 * name, commands are run through their actions or buttons, and results are read back from the
 * editors' bytes, the clipboard and the list of dialogs shown. Each test that needs a frame builds
 * its own, so no document carries over. Tests that check real geometry or type into an editor
 * first show the frame and wait until it is exposed. The last tests leave the frame aside and
 * check how a failed command is reported and how its message is worded.
 */
#include "dialogs/error_report.h"
#include "documents/child.h"
#include "frame/main2.h"
#include "platform/default_placement.h"
#include "platform/platform_error.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>

namespace {

// Every menu item as "<depth>|<caption>|<object name>", separators as "-"; none may have a
// keyboard shortcut.
void flattenMenu(const QMenu *menu, int depth, QStringList &items)
{
    // Walks depth first, so a submenu's items come directly after the item that opens it:
    // "1|&Open|Open1" is followed by "2|&Browse|Browse1".
    for (QAction *action : menu->actions()) {
        // A failure here returns from this call only. The test is marked as failed, but the
        // callers go on with a shorter list.
        QVERIFY2(action->shortcuts().isEmpty(), qPrintable(action->text()));
        // For an item with a submenu the name comes from the QMenu, not from its action. Caption
        // and name are filled in by one arg call, so a percent sign and digit in a caption would
        // not be taken for a place marker.
        items.append(
            QStringLiteral("%1|%2|%3")
                .arg(depth)
                .arg(action->isSeparator() ? QStringLiteral("-") : action->text(),
                     action->menu() ? action->menu()->objectName() : action->objectName()));
        if (action->menu())
            flattenMenu(action->menu(), depth + 1, items);
    }
}

} // namespace

class TestFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mainWindowAsDesigned()
    {
        // The frame is never shown here, so this is the size it was built with. The first show
        // replaces it with the default placement, as a later test checks.
        TMainForm2 frame;
        QCOMPARE(frame.windowTitle(), QStringLiteral("Tollbrook"));
        QCOMPARE(frame.size(), QSize(403, 310));
        QCOMPARE(ApplicationTitle(), QStringLiteral("Corvane"));
        QVERIFY(
            Item<QMdiArea>(frame, "ClientArea")->subWindowList().isEmpty()); // no document at start
        QVERIFY(!frame.windowIcon().isNull());
    }

    void firstShowTakesTheDefaultPlace_data()
    {
        // Each row is a screen's usable area in device-independent pixels, which is why 3840 by
        // 2160 at twice the scale becomes 1920 by 1080. The rows with an offset or negative origin
        // catch a placement reckoned from zero instead of from the area's own corner.
        QTest::addColumn<QRect>("available");
        QTest::newRow("800 by 600") << QRect(0, 0, 800, 600);
        QTest::newRow("1024 by 768, a panel at the top") << QRect(0, 28, 1024, 740);
        QTest::newRow("1280 by 1024") << QRect(0, 0, 1280, 1024);
        QTest::newRow("a second screen, to the right") << QRect(1920, 0, 1920, 1050);
        QTest::newRow("3840 by 2160 at twice the scale") << QRect(0, 0, 1920, 1080);
        QTest::newRow("a screen above, odd sizes") << QRect(-7, -1201, 1601, 1199);
    }
    void firstShowTakesTheDefaultPlace()
    {
        QFETCH(QRect, available);
        const QRect place = DefaultFrameGeometry(available);
        // Near the top left, most of the screen, and room for a frame's borders and title bar
        // (as wide as a large one on any of these screens) without passing the screen's edges.
        QVERIFY(place.left() >= available.left() && place.top() >= available.top());
        // For the area 1024 by 740 at (0, 28), the division drops the fraction: left may be at
        // most 102 and top at most 28 + 74 = 102, while the size must be at least 512 by 370.
        QVERIFY(place.left() - available.left() <= available.width() / 10);
        QVERIFY(place.top() - available.top() <= available.height() / 10);
        QVERIFY(place.width() >= available.width() / 2);
        QVERIFY(place.height() >= available.height() / 2);
        // The rectangle's corner is the outer corner of the frame but its size is that of the
        // inside, so the borders are added on the right and below only: 8 on either side makes 16
        // across, and a 40 title bar plus 8 at the bottom makes 48 down.
        QVERIFY(available.contains(place.adjusted(0, 0, 2 * 8, 40 + 8)));
    }

    void shownFrameIsPlacedOnItsScreen()
    {
        TMainForm2 frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QRect available = frame.screen()->availableGeometry();
        // In Qt, size() leaves out the window's borders while pos() is the corner including them,
        // so the two are compared separately. The containment check below then covers the whole
        // frame, borders included.
        QCOMPARE(frame.size(), DefaultFrameGeometry(available).size());
        QCOMPARE(frame.pos(), DefaultFrameGeometry(available).topLeft());
        QVERIFY(available.contains(frame.frameGeometry()));

        // A frame its caller sized keeps that size.
        TMainForm2 sized;
        sized.resize(600, 500);
        sized.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sized));
        QCOMPARE(sized.size(), QSize(600, 500));
    }

    void menuBarIsExactlyTheCommandTable()
    {
        TMainForm2 frame;
        QStringList items;
        for (QAction *top : frame.menuBar()->actions()) {
            items.append(QStringLiteral("0|%1|%2").arg(top->text(), top->menu()->objectName()));
            flattenMenu(top->menu(), 1, items);
        }
        // The list is compared whole and in order, so a missing, extra or moved item fails, as
        // does a changed caption or object name. Separators are listed with their names too.
        const QStringList expected{
            QStringLiteral("0|&File|File1"),
            QStringLiteral("1|&Close|Close1"),
            QStringLiteral("1|&New|New1"),
            QStringLiteral("1|&Open|Open1"),
            QStringLiteral("2|&Browse|Browse1"),
            QStringLiteral("1|&Save|Save1"),
            QStringLiteral("2|&New File|NewFile1"),
            QStringLiteral("1|Clear &Recent Files List|ClearRecentFilesList1"),
            QStringLiteral("1|-|N2"),
            QStringLiteral("1|E&xit|Exit1"),
            QStringLiteral("0|&Edit|Edit1"),
            QStringLiteral("1|&Undo|Undo1"),
            QStringLiteral("1|-|N1"),
            QStringLiteral("1|&Cut|Cut1"),
            QStringLiteral("1|C&opy|Copy1"),
            QStringLiteral("1|&Paste|Paste1"),
            QStringLiteral("0|&Window|Window1"),
            QStringLiteral("1|&Tile|Tile1"),
            QStringLiteral("1|&Cascade|Cascade1"),
            QStringLiteral("1|&Arrange All|ArrangeAll1"),
        };
        QCOMPARE(items, expected);
    }

    void speedBarAsDesigned_data()
    {
        // The buttons are 25 wide but stand 24 apart within a group, so neighbours share one pixel
        // column: Open covers 8 to 32 and Save begins at 32. Between groups 3 pixels stay free, as
        // from 57, where Save ends, to 60, where Undo begins.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("item"); // the menu item of the same command; Save has none
        QTest::newRow("Open") << "SpeedButton1" << 8 << "Open"
                              << "Browse1";
        QTest::newRow("Save") << "SpeedButton2" << 32 << "Save"
                              << "";
        QTest::newRow("Undo") << "SpeedButton3" << 60 << "Undo"
                              << "Undo1";
        QTest::newRow("Cut") << "SpeedButton4" << 84 << "Cut"
                             << "Cut1";
        QTest::newRow("Copy") << "SpeedButton5" << 108 << "Copy"
                              << "Copy1";
        QTest::newRow("Paste") << "SpeedButton6" << 132 << "Paste"
                               << "Paste1";
        QTest::newRow("Exit") << "SpeedButton7" << 160 << "Exit"
                              << "Exit1";
    }
    void speedBarAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(int, left);
        QFETCH(QString, tip);
        TMainForm2 frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(Item<QFrame>(frame, "SpeedBar")->height(), 33);
        QCOMPARE(Item<QFrame>(frame, "SpeedBar")->width(), frame.centralWidget()->width());
        // QRect's bottom() is the last row inside the rectangle, so a strict comparison still
        // allows the document area to start directly below the bar.
        QVERIFY(Item<QFrame>(frame, "SpeedBar")->geometry().bottom() <
                Item<QMdiArea>(frame, "ClientArea")->geometry().top());

        // Searched for under the bar rather than the frame, so a button of that name placed
        // elsewhere is not found.
        auto *button = Item<QFrame>(frame, "SpeedBar")->findChild<QToolButton *>(name);
        QVERIFY(button);
        QCOMPARE(button->geometry(), QRect(left, 4, 25, 25));
        QCOMPARE(button->toolTip(), tip);
        QVERIFY(!button->autoRaise());
        QVERIFY(button->isEnabled());
        // QIcon may return a smaller pixmap than the one requested, so the size is checked as
        // well. The two modes must differ, or a disabled button would look like an enabled one.
        const QImage normal = button->icon().pixmap(20, 20, QIcon::Normal).toImage();
        const QImage disabled = button->icon().pixmap(20, 20, QIcon::Disabled).toImage();
        QCOMPARE(normal.size(), QSize(20, 20));
        QVERIFY(normal != disabled);

        // The button runs its menu item's own action: enabling one enables the other, and the
        // button keeps its tool-tip, accessible name and glyph whatever the action goes through.
        QFETCH(QString, item);
        QAction *command = button->defaultAction();
        QVERIFY(command);
        if (item.isEmpty()) {
            // The search is recursive, so submenus are covered and Save's action is shown to be in
            // no menu at all.
            for (const QMenu *menu : frame.findChildren<QMenu *>())
                QVERIFY(!menu->actions().contains(command));
        } else {
            // This compares pointers: the button and the menu must hold the same action, not two
            // that look alike.
            QCOMPARE(command, Item(frame, qPrintable(item)));
            QVERIFY(!command->isIconVisibleInMenu()); // the menus show captions alone
        }
        // QToolButton copies text, icon and tool-tip from its default action again whenever that
        // action changes. The checks of tip, name and glyph therefore come after the toggling,
        // when such a copy would have overwritten them.
        command->setEnabled(false);
        QVERIFY(!button->isEnabled());
        command->setEnabled(true);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->toolTip(), tip);
        QCOMPARE(button->accessibleName(), tip);
        QVERIFY(!button->icon().isNull());
    }

    void commandsWithoutADocumentDoNothing()
    {
        // Declared before the frame, so it is destroyed after it and is still in place while the
        // frame is torn down.
        ScriptedDialogs dialogs;
        TMainForm2 frame;
        for (QAction *action : {Item(frame, "Undo1"), Item(frame, "Cut1"), Item(frame, "Copy1"),
                                Item(frame, "Paste1"), Item(frame, "Close1"), Item(frame, "Tile1"),
                                Item(frame, "Cascade1"), Item(frame, "ArrangeAll1")})
            action->trigger();
        // These are Undo, Cut, Copy and Paste, tried again by way of the buttons.
        for (QToolButton *button :
             {Item<QToolButton>(frame, "SpeedButton3"), Item<QToolButton>(frame, "SpeedButton4"),
              Item<QToolButton>(frame, "SpeedButton5"), Item<QToolButton>(frame, "SpeedButton6")})
            button->click();
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(Item<QMdiArea>(frame, "ClientArea")->subWindowList().isEmpty());
        // The three are Tile, Cascade and Arrange All, so nothing has been added for a document.
        QCOMPARE(Item<QMenu>(frame, "Window1")->actions().size(), 3);
    }

    void editCommandsWorkOnTheActiveDocument()
    {
        TMainForm2 frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Item(frame, "New1")->trigger();
        // This document stays in the background from the second New on. Its text is compared at
        // the end to show that no command reached it.
        TChildForm *other = frame.ActiveMDIChild();
        QTest::keyClicks(other->Memo(), QStringLiteral("untouched"));
        Item(frame, "New1")->trigger();
        TChildForm *child = frame.ActiveMDIChild();
        QVERIFY(child != other);
        QTest::keyClicks(child->Memo(), QStringLiteral("hello"));
        child->Memo()->selectAll();

        Item<QToolButton>(frame, "SpeedButton4")->click(); // Cut
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
        QCOMPARE(MemoBytes(child), QByteArray());
        // A single undo brings back all five letters, so the cut has to be one undo step.
        Item<QToolButton>(frame, "SpeedButton3")->click(); // Undo
        QCOMPARE(MemoBytes(child), QByteArray("hello"));

        // The arguments are line and column of the start, then of the end. Columns 1 to 4 of
        // "hello" give "ell".
        child->Memo()->setSelection(0, 1, 0, 4);
        Item(frame, "Copy1")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ell"));
        // Moves to the end and drops the selection. Otherwise the paste would replace "ell" and
        // leave "hello" unchanged, which would prove nothing.
        child->Memo()->setCursorPosition(0, 5);
        const QString captionBefore = child->windowTitle();
        Item(frame, "Paste1")->trigger();
        QCOMPARE(MemoBytes(child), QByteArray("helloell"));
        // Nothing but a key or mouse button released in the editor updates the caption.
        QCOMPARE(child->windowTitle(), captionBefore);
        Item(frame, "Undo1")->trigger();
        QCOMPARE(MemoBytes(child), QByteArray("hello"));
        QCOMPARE(MemoBytes(other), QByteArray("untouched"));
    }

    void closeClosesTheActiveDocument()
    {
        TMainForm2 frame;
        Item(frame, "New1")->trigger();
        // A QPointer becomes null when its object is destroyed, so the test can tell a closed
        // document from one that is merely hidden.
        QPointer<TChildForm> first = frame.ActiveMDIChild();
        Item(frame, "New1")->trigger();
        QPointer<TChildForm> second = frame.ActiveMDIChild();
        Item(frame, "Close1")->trigger();
        // Retried while events run, since the document may be deleted only after the command has
        // returned.
        QTRY_VERIFY(second.isNull());
        QVERIFY(!first.isNull());
        QCOMPARE(frame.ActiveMDIChild(), first.data());
    }

    void exitEndsWithoutAPrompt()
    {
        ScriptedDialogs dialogs;
        TMainForm2 frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Item(frame, "New1")->trigger();
        QTest::keyClicks(frame.ActiveMDIChild()->Memo(), QStringLiteral("unsaved text"));
        // The second document leaves the one with unsaved text inactive, so the exit is tried with
        // a changed document that is not the active one.
        Item(frame, "New1")->trigger();

        Item<QToolButton>(frame, "SpeedButton7")->click();

        // The frame is a local object, so it still exists after the exit and can be asked whether
        // it is visible.
        QVERIFY(!frame.isVisible());
        QVERIFY(dialogs.shown.isEmpty());
    }

    void failureEndsTheCommandAndIsReported()
    {
        ScriptedDialogs dialogs;
        int reached = 0;
        // The exception must not leave RunCommand, which reports it in a dialog and returns false.
        // The value of reached shows that the command began and stopped at the throw.
        const bool succeeded = TApplication::RunCommand([&] {
            reached = 1;
            throw PlatformError(QStringLiteral("Cannot open file /tmp/x"));
            reached = 2; // never runs
        });
        QVERIFY(!succeeded);
        QCOMPARE(reached, 1);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Kind::Error);
        // The thrown message has no full stop. The report adds one because the message ends in a
        // letter.
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Cannot open file /tmp/x."));
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Corvane"));
        QCOMPARE(dialogs.shown[0].icon, QMessageBox::Critical);

        // The program goes on.
        QVERIFY(TApplication::RunCommand([&] { reached = 3; }));
        QCOMPARE(reached, 3);
        QCOMPARE(dialogs.shown.size(), 1);
    }

    void errorReportAddsAFullStopAfterCharactersThatSortAfterIt_data()
    {
        // What decides is how the last character's code compares with the full stop's, 2E in
        // hexadecimal. The slash (2F) and the hyphen (2D) lie directly on either side of it, so
        // these two rows pin the boundary: the slash gets a full stop, the hyphen none. A message
        // already ending in a full stop is left alone, and an empty one stays empty.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Stream write error"
                                << "Stream write error.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("slash sorts after") << "Cannot create file /tmp/"
                                           << "Cannot create file /tmp/.";
        QTest::newRow("digit sorts after") << "File 8"
                                           << "File 8.";
        QTest::newRow("bang sorts before") << "Stop!"
                                           << "Stop!";
        QTest::newRow("parenthesis sorts before") << "Failed (disk)"
                                                  << "Failed (disk)";
        QTest::newRow("hyphen sorts before") << "a-"
                                             << "a-";
        QTest::newRow("non-ASCII sorts after")
            << QString::fromUtf8("caf\u00e9") << QString::fromUtf8("caf\u00e9.");
    }
    void errorReportAddsAFullStopAfterCharactersThatSortAfterIt()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorReportText(message), shown);
    }
};

CORVANE_TEST_MAIN(TestFrame)
#include "test_frame.moc"
