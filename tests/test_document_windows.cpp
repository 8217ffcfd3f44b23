/*
 * Drives a real main window through its menu items, tool buttons and synthetic key and mouse
 * events, then checks captions, Window menu entries, accessible names and the bytes in the editor.
 * A test starts from a new frame, opens documents through the New menu item and reads results back
 * from the child window or from the menu. A caption is refreshed by a delayed call after a
 * document is made or renamed, but at once by typing, so some checks compare immediately and
 * others poll the event loop. The edit capacity and the clipboard are shared by the whole process;
 * the capacity is lowered under a scope guard.
 */
#include "documents/capacity_guard.h"
#include "documents/child.h"
#include "frame/main2.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOptionTitleBar>
#include <QToolButton>

namespace {

// The Window menu's document entries, as Qt shows them (after the three fixed items).
QStringList windowEntries(const TMainForm2 &frame)
{
    // The text is the action's raw text, in which a literal ampersand is doubled, so expected
    // values for names with an ampersand must double it too.
    QStringList captions;
    const QList<QAction *> actions = Item<QMenu>(frame, "Window1")->actions();
    for (qsizetype i = 3; i < actions.size(); ++i)
        captions.append(actions[i]->text());
    return captions;
}

// Counts from the first document entry, so 0 is the menu's fourth action. An index past the end
// gives a null pointer, because QList::value returns a default value instead of asserting.
QAction *windowEntry(const TMainForm2 &frame, qsizetype index)
{
    return Item<QMenu>(frame, "Window1")->actions().value(3 + index);
}

// Keeps the text a window's title bar is drawn with: what a person sees there.
class TitleBarRecorder : public QProxyStyle {
public:
    // Mutable because the drawing function that fills it is const in QStyle's interface.
    mutable QString shown;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        // The cast gives null for other complex controls, such as scroll bars, so drawing those
        // does not overwrite the recorded title.
        if (const auto *bar = qstyleoption_cast<const QStyleOptionTitleBar *>(option))
            shown = bar->text;
        // The normal drawing still takes place; this class observes the title bar and changes
        // nothing in it.
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

QString accessibleName(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
}

// The engine's zoom is an offset from the font's own size, so 0 means that nothing has been
// zoomed.
long zoom(const QsciScintilla *memo)
{
    return memo->SendScintilla(QsciScintillaBase::SCI_GETZOOM);
}

// The ways an edit reaches the editor in the capacity test. Pasting is listed twice because the
// key and the menu item start from different places and both must respect the limit.
enum class Edit { Type, Return, PasteKey, PasteMenu };

// Lowers the edit capacity while it lives: the real one takes 2 GiB of text to reach.
class LowCapacity {
public:
    // The capacity is a static setting, not one of a window, so it applies to documents that are
    // already open as well.
    explicit LowCapacity(qint64 bytes) { CapacityGuard::SetCapacity(bytes); }
    // Runs also when a failed QCOMPARE returns early from the test, so a low limit does not leak
    // into later tests. It sets no limit rather than the value found before, so instances must not
    // be nested.
    ~LowCapacity() { CapacityGuard::SetCapacity(NoCapacityLimit); }
    // A copy would lift the limit when it was destroyed while the original was still meant to hold
    // it.
    LowCapacity(const LowCapacity &) = delete;
    LowCapacity &operator=(const LowCapacity &) = delete;
};

} // namespace

// QtTest runs init and cleanup around each test function and around each row of its data, so
// document numbers start again at 1 every time. A function whose name ends in _data fills the
// table that the test of the same name reads with QFETCH.
class TestDocumentWindows : public QObject {
    Q_OBJECT

    TMainForm2 *frame = nullptr;

    // Goes through the menu item, so the whole path of a user's command is tested. The new
    // document is taken from the frame as its active child, which relies on New activating the
    // window it makes.
    TChildForm *newDocument()
    {
        Item(*frame, "New1")->trigger();
        return frame->ActiveMDIChild();
    }

private Q_SLOTS:
    void init()
    {
        frame = new TMainForm2;
        frame->show();
        // Focus, painting and caret coordinates are checked later and need a window that is really
        // on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(frame));
    }
    void cleanup() { delete frame; }

    void firstNewOfARun()
    {
        // A new frame has no documents and so no entries after the fixed ones.
        QCOMPARE(windowEntries(*frame), QStringList());
        TChildForm *child = newDocument();
        QVERIFY(child);
        // The refresh has not fired yet: the caption is still the untitled name.
        QCOMPARE(child->windowTitle(), QStringLiteral("untitled1"));
        QCOMPARE(child->FileName(), QStringLiteral("untitled1"));
        QCOMPARE(child->WindowLabel(), QStringLiteral("1:untitled1"));
        // The tag counts from 0 and the number in the label from 1: tag 0 goes with "1:untitled1".
        QCOMPARE(child->Tag(), 0);
        QCOMPARE(Documents(*frame).windowList(), QStringList{QStringLiteral("1:untitled1")});
        QCOMPARE(windowEntries(*frame), QStringList{QStringLiteral("1:untitled1")});
        QCOMPARE(child->size(), QSize(435, 300));
        QVERIFY(child->isVisible());
        QVERIFY(!child->windowIcon().isNull()); // the program's, as the frame's
        QCOMPARE(child->windowIcon().cacheKey(), frame->windowIcon().cacheKey());
        // Polls while events run, because the row and column are added by a delayed refresh.
        QTRY_COMPARE(child->windowTitle(), QStringLiteral("1:untitled1 Row: 1 Column: 1"));
    }

    void numbersAreNeverReused()
    {
        for (int i = 0; i < 3; ++i)
            newDocument();
        // Close acts on the active window. After untitled3 has gone, untitled2 becomes active and
        // is the next to close.
        Item(*frame, "Close1")->trigger(); // untitled3
        Item(*frame, "Close1")->trigger(); // untitled2
        TChildForm *child = newDocument();
        QCOMPARE(child->FileName(), QStringLiteral("untitled4"));
        QCOMPARE(child->WindowLabel(), QStringLiteral("4:untitled4"));
        QCOMPARE(child->Tag(), 3);
        // The list keeps the labels of closed windows: three documents opened, two closed and one
        // more opened give 4 labels, while the menu shows the 2 that are open. The next number
        // follows from that: tag 3, label 4.
        QCOMPARE(Documents(*frame).windowList().size(), 4);
        QCOMPARE(windowEntries(*frame),
                 (QStringList{QStringLiteral("1:untitled1"), QStringLiteral("4:untitled4")}));
    }

    // The column is the number of characters before the caret plus one, so "abc" gives 4. A tab
    // and a character of several bytes each count as one, whatever their width or length.
    void captionShowsRowAndColumn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption");
        QTest::newRow("abc") << "abc"
                             << "1:untitled1 Row: 1 Column: 4";
        QTest::newRow("after Enter") << "abc\r"
                                     << "1:untitled1 Row: 2 Column: 1";
        QTest::newRow("a tab counts one") << "\tx"
                                          << "1:untitled1 Row: 1 Column: 3";
        QTest::newRow("a two-byte character counts one")
            << QString::fromUtf8("\u00e9a") << "1:untitled1 Row: 1 Column: 3";
        QTest::newRow("third line") << "a\rb\rcd"
                                    << "1:untitled1 Row: 3 Column: 3";
        // 22 bytes, 12 characters, three times: characters straddle the counted words.
        QTest::newRow("one-, two- and three-byte characters")
            << QString::fromUtf8("a\u00e9\u6f22\u0416b\u4e2d\u00f1\u20acxyz\u0419").repeated(3)
            << "1:untitled1 Row: 1 Column: 37";
    }
    void captionShowsRowAndColumn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        TChildForm *child = newDocument();
        TypeText(child->Memo(), typed);
        // Compared at once, without polling: the caption must be up to date as soon as the typing
        // returns.
        QCOMPARE(child->windowTitle(), caption);
    }

    // A line far longer than anything typed: the caption counts its characters in blocks.
    void captionCountsTheCharactersOfALongLine()
    {
        TChildForm *child = newDocument();
        // Five characters in 11 bytes (1 + 2 + 3 + 1 + 4), repeated 3001 times: 33011 bytes but
        // 15005 characters, so the caret at the end is in column 15006. The last character takes
        // two UTF-16 units in the QString and still counts as one.
        const QString line = QString::fromUtf8("a\u00e9\u6f22b\U0001F600").repeated(3001);
        const QByteArray bytes = line.toUtf8();
        child->Memo()->SendScintilla(QsciScintillaBase::SCI_SETTEXT, bytes.constData());
        child->Memo()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        // The text was set and the caret moved by engine messages, not by keys or the mouse, so
        // the caption is refreshed by hand.
        child->DisplayCounters();
        QCOMPARE(child->windowTitle(),
                 QStringLiteral("1:untitled1 Row: 1 Column: %1").arg(5 * 3001 + 1));
    }

    void editorAsAPlainTextEditor()
    {
        TChildForm *child = newDocument();
        QsciScintilla *memo = child->Memo();
        // A new document takes the focus without a click, so a person can type straight away.
        QVERIFY(memo->hasFocus());
        QTest::keyClicks(memo, QStringLiteral("a\tb"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("c"));
        // Tab stays in the editor; Enter inserts CR LF.
        QCOMPARE(MemoBytes(child), QByteArray("a\tb\r\nc"));
        QCOMPARE(memo->wrapMode(), QsciScintilla::WrapNone);
        QCOMPARE(memo->lexer(), nullptr);
        // Margins such as line numbers or fold marks must have no width, as a plain editor shows
        // none.
        for (unsigned long margin = 0; margin < 5; ++margin)
            QCOMPARE(memo->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, margin), 0L);
        QVERIFY(memo->isUtf8());
        QVERIFY(memo->SendScintilla(QsciScintillaBase::SCI_GETSCROLLWIDTHTRACKING));
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        const QFontInfo font(memo->font());
        QVERIFY(font.fixedPitch());
        // One pixel of tolerance, since the size that is really used depends on the fonts
        // installed and on rounding.
        QVERIFY2(qAbs(font.pixelSize() - 13) <= 1, qPrintable(QString::number(font.pixelSize())));

        // More than one level of undo: two separate edits, undone one after the other.
        memo->setCursorPosition(0, 0);
        QTest::keyClicks(memo, QStringLiteral("z"));
        // Moving the caret between the two letters makes them separate edits; letters typed side
        // by side could be joined into one undo step.
        memo->setCursorPosition(1, 2);
        QTest::keyClicks(memo, QStringLiteral("y"));
        memo->undo();
        // The first undo takes back the "y" alone; the "z" at the start has to stay until the
        // second one.
        QCOMPARE(MemoBytes(child), QByteArray("za\tb\r\nc"));
        memo->undo();
        QCOMPARE(MemoBytes(child), QByteArray("a\tb\r\nc"));
    }

    void selectionShowsItsLaterEnd()
    {
        TChildForm *child = newDocument();
        QTest::keyClicks(child->Memo(), QStringLiteral("abcd"));
        // Selected from right to left: the caret blinks at column 3, the later end is column 5.
        QTest::keyClick(child->Memo(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(child->Memo(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(child->windowTitle(), QStringLiteral("1:untitled1 Row: 1 Column: 5"));

        // Backwards over several lines: counted from the start of the later end's line.
        QTest::keyClick(child->Memo(), Qt::Key_End);
        QTest::keyClick(child->Memo(), Qt::Key_Return);
        QTest::keyClicks(child->Memo(), QStringLiteral("ef"));
        // The text is "abcd" and "ef", with the caret after "ef". Extending the selection upwards
        // moves the caret to row 1, but the anchor at row 2, column 3 is the later end and is what
        // the caption shows.
        QTest::keyClick(child->Memo(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(child->windowTitle(), QStringLiteral("1:untitled1 Row: 2 Column: 3"));
    }

    void mouseReleaseUpdatesTheCaption()
    {
        TChildForm *child = newDocument();
        QTest::keyClicks(child->Memo(), QStringLiteral("first\rsecond"));
        // Leaves the caption out of date on purpose, so that the clicks below have something to
        // correct.
        child->Memo()->setCursorPosition(0, 2); // moves the caret without updating the caption
        QCOMPARE(child->windowTitle(), QStringLiteral("1:untitled1 Row: 2 Column: 7"));
        // The click lands below the text and right of it, which puts the caret at the end of the
        // last line. "second" has six letters, so the caption again reads column 7.
        QTest::mouseClick(child->Memo()->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
        QCOMPARE(child->windowTitle(), QStringLiteral("1:untitled1 Row: 2 Column: 7"));
        // The pixel position of the first character is asked of the engine, since it depends on
        // the font. Three pixels are added downwards so that the click falls inside the line and
        // not on its edge.
        const auto x =
            child->Memo()->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 0L);
        const auto y =
            child->Memo()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 0L);
        const QPoint start(static_cast<int>(x), static_cast<int>(y) + 3);
        QTest::mouseClick(child->Memo()->viewport(), Qt::LeftButton, {}, start);
        QCOMPARE(child->windowTitle(), QStringLiteral("1:untitled1 Row: 1 Column: 1"));
    }

    void autoRepeatReleasesDoNotCount()
    {
        TChildForm *child = newDocument();
        QTest::keyClicks(child->Memo(), QStringLiteral("ab"));
        child->Memo()->setCursorPosition(0, 0);
        // The last argument marks the event as an auto-repeat, as sent while a key is held down.
        // It is ignored, so the caption still shows column 3 although the caret is already at the
        // start.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(child->Memo(), &repeat);
        QCOMPARE(child->windowTitle(), QStringLiteral("1:untitled1 Row: 1 Column: 3"));
        // The same release without the mark does refresh the caption, which then shows where the
        // caret really is. No key press is sent, so the caret itself does not move.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(child->Memo(), &release);
        QCOMPARE(child->windowTitle(), QStringLiteral("1:untitled1 Row: 1 Column: 1"));
    }

    void windowEntryBringsItsWindowToTheFront()
    {
        TChildForm *first = newDocument();
        TChildForm *second = newDocument();
        TChildForm *third = newDocument();
        // The entry has to restore a minimised window as well as activate it, and the third window
        // is made active so that the change can be seen.
        first->showMinimized();
        Item<QMdiArea>(*frame, "ClientArea")->setActiveSubWindow(third);
        QCOMPARE(frame->ActiveMDIChild(), third);

        windowEntry(*frame, 0)->trigger();
        QCOMPARE(frame->ActiveMDIChild(), first);
        QVERIFY(!first->isMinimized());
        windowEntry(*frame, 1)->trigger();
        QCOMPARE(frame->ActiveMDIChild(), second);
        // The children are listed from the most recently active: third was in front, then first
        // was chosen, then second, which gives second, first, third.
        QCOMPARE(Documents(*frame).MDIChildren(), (QList<TChildForm *>{second, first, third}));
    }

    void renameRelabelsAndKeepsTheNumber()
    {
        TChildForm *first = newDocument();
        TChildForm *second = newDocument();
        const QString captionBefore = first->windowTitle();
        // A rename adds the new label to the list and leaves the old one there. In the menu it
        // removes the old entry and puts the new one last, so the renamed window moves from index
        // 0 to index 1.
        Documents(*frame).Change_filename(first, QStringLiteral("/tmp/a.txt"));

        QCOMPARE(first->FileName(), QStringLiteral("/tmp/a.txt"));
        QCOMPARE(first->WindowLabel(), QStringLiteral("1:/tmp/a.txt"));
        QCOMPARE(first->Tag(), 0);
        QCOMPARE(Documents(*frame).windowList(),
                 (QStringList{QStringLiteral("1:untitled1"), QStringLiteral("2:untitled2"),
                              QStringLiteral("1:/tmp/a.txt")}));
        QCOMPARE(windowEntries(*frame),
                 (QStringList{QStringLiteral("2:untitled2"), QStringLiteral("1:/tmp/a.txt")}));
        // The caption follows 10 ms later, once the rename is done.
        QCOMPARE(first->windowTitle(), captionBefore);
        QTRY_COMPARE(first->windowTitle(), QStringLiteral("1:/tmp/a.txt Row: 1 Column: 1"));

        // A second rename relabels it again.
        Documents(*frame).Change_filename(first, QStringLiteral("/tmp/b.txt"));
        QCOMPARE(first->WindowLabel(), QStringLiteral("1:/tmp/b.txt"));
        QCOMPARE(windowEntries(*frame),
                 (QStringList{QStringLiteral("2:untitled2"), QStringLiteral("1:/tmp/b.txt")}));

        // Its new entry still reaches it.
        QCOMPARE(frame->ActiveMDIChild(), second);
        // The entry was replaced twice, so this checks that the newest one is tied to the window
        // and not just to its label.
        windowEntry(*frame, 1)->trigger();
        QCOMPARE(frame->ActiveMDIChild(), first);

        // The renames touched no other window.
        QCOMPARE(second->FileName(), QStringLiteral("untitled2"));
        QCOMPARE(second->WindowLabel(), QStringLiteral("2:untitled2"));
    }

    // In an action's text a single ampersand marks the next letter as a shortcut and is not shown;
    // a doubled one shows as one. The label keeps the plain name and the menu text the doubled
    // form, so "x&&y" has four ampersands in the menu.
    void labelsWithAmpersandsShowAsWritten()
    {
        TChildForm *first = newDocument();
        TChildForm *second = newDocument();
        Documents(*frame).Change_filename(first, QStringLiteral("/tmp/R&D.txt"));
        QCOMPARE(first->WindowLabel(), QStringLiteral("1:/tmp/R&D.txt"));
        QAction *entry = windowEntry(*frame, 1);
        QCOMPARE(entry->text(), QStringLiteral("1:/tmp/R&&D.txt")); // shown as 1:/tmp/R&D.txt
        // Qt derives the icon text from the text by taking the shortcut marks out, so it shows
        // what a person reads.
        QCOMPARE(entry->iconText(), QStringLiteral("1:/tmp/R&D.txt"));

        entry->trigger();
        QCOMPARE(frame->ActiveMDIChild(), first);
        Documents(*frame).Change_filename(first, QStringLiteral("/tmp/x&&y.txt"));
        QCOMPARE(first->WindowLabel(), QStringLiteral("1:/tmp/x&&y.txt"));
        QCOMPARE(windowEntries(*frame),
                 (QStringList{QStringLiteral("2:untitled2"), QStringLiteral("1:/tmp/x&&&&y.txt")}));
        // The entry must be found again for removal even though its text differs from the window's
        // label.
        first->close();
        QCOMPARE(windowEntries(*frame), QStringList{QStringLiteral("2:untitled2")});
        QCOMPARE(frame->ActiveMDIChild(), second);
    }

    // Qt reads "[*]" in a window title as the place for its modified mark and leaves it out when
    // the window is unmodified, so a file name that contains it needs escaping. Several in a row
    // are a case of their own, because Qt takes a pair as one literal mark.
    void captionShowsPlaceholderMarksAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("one") << "/tmp/a[*]b.txt";
        QTest::newRow("two in a row") << "/tmp/a[*][*]b.txt";
        QTest::newRow("bracketed") << "/tmp/[[*]].txt";
    }
    void captionShowsPlaceholderMarksAsWritten()
    {
        QFETCH(QString, name);
        TChildForm *child = newDocument();
        TitleBarRecorder titleBar;
        // The style is set on this one window, so title bars of other windows are not recorded.
        child->setStyle(&titleBar);
        child->resize(900, 300); // wide enough that nothing is elided
        Documents(*frame).Change_filename(child, name);
        const QString caption = QStringLiteral("1:%1 Row: 1 Column: 1").arg(name);
        // The title property may hold the escaped form, so just its beginning is compared. It
        // starts with the new path once the delayed refresh has run, and drawing before that would
        // record the old caption.
        QTRY_VERIFY(child->windowTitle().startsWith(QStringLiteral("1:/tmp")));
        // Renders the window at once, title bar included, so the test does not have to wait for a
        // paint event.
        child->grab();
        QCOMPARE(titleBar.shown, caption);
        // A screen reader names the window by the same caption.
        QCOMPARE(accessibleName(child), caption);

        // Maximised, the caption joins the main window's, which the window manager shows.
        child->showMaximized();
        // Read from the native window's title, where Qt has already replaced the placeholders, and
        // not from the widget's property.
        QTRY_COMPARE(frame->windowHandle()->title(),
                     QStringLiteral("Tollbrook - [%1]").arg(caption));
        // setStyle takes no ownership and the recorder is a local object, while the window lives
        // until cleanup. The window must let go of the style before the recorder is destroyed.
        child->setStyle(nullptr);
    }

    void toolButtonsAndEditorsHaveAccessibleNames()
    {
        const QList<QToolButton *> buttons{
            Item<QToolButton>(*frame, "SpeedButton1"), Item<QToolButton>(*frame, "SpeedButton2"),
            Item<QToolButton>(*frame, "SpeedButton3"), Item<QToolButton>(*frame, "SpeedButton4"),
            Item<QToolButton>(*frame, "SpeedButton5"), Item<QToolButton>(*frame, "SpeedButton6"),
            Item<QToolButton>(*frame, "SpeedButton7")};
        QStringList names;
        for (QToolButton *button : buttons)
            names.append(accessibleName(button));
        // The order follows the object names, so SpeedButton4 is Cut, which a later test relies
        // on.
        QCOMPARE(names, (QStringList{"Open", "Save", "Undo", "Cut", "Copy", "Paste", "Exit"}));

        TChildForm *first = newDocument();
        TChildForm *second = newDocument();
        QCOMPARE(accessibleName(first->Memo()), QStringLiteral("1:untitled1"));
        QCOMPARE(accessibleName(second->Memo()), QStringLiteral("2:untitled2"));
        Documents(*frame).Change_filename(first, QStringLiteral("/tmp/a.txt"));
        // The editor's name is the window's label, without row and column, and it changes together
        // with the rename, not after the delay.
        QCOMPARE(accessibleName(first->Memo()), QStringLiteral("1:/tmp/a.txt"));
    }

    // Key combinations for which the editing engine has commands of its own that a plain editor
    // lacks. Keys and modifiers travel as plain ints, since the test casts them back before it
    // presses them.
    void engineCommandKeysChangeNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
        const int pad = Qt::KeypadModifier;
        QTest::newRow("Ctrl+D duplicate") << int(Qt::Key_D) << ctrl;
        QTest::newRow("Ctrl+L line cut") << int(Qt::Key_L) << ctrl;
        QTest::newRow("Ctrl+Shift+L line delete") << int(Qt::Key_L) << (ctrl | shift);
        QTest::newRow("Ctrl+T line swap") << int(Qt::Key_T) << ctrl;
        QTest::newRow("Ctrl+Shift+T line copy") << int(Qt::Key_T) << (ctrl | shift);
        QTest::newRow("Ctrl+U lower case") << int(Qt::Key_U) << ctrl;
        QTest::newRow("Ctrl+Shift+U upper case") << int(Qt::Key_U) << (ctrl | shift);
        QTest::newRow("Ctrl++ zoom in") << int(Qt::Key_Plus) << ctrl;
        QTest::newRow("Ctrl+- zoom out") << int(Qt::Key_Minus) << ctrl;
        // The keypad flag makes this a different combination from the main key, so each is listed
        // separately.
        QTest::newRow("Ctrl+keypad + zoom in") << int(Qt::Key_Plus) << (ctrl | pad);
        QTest::newRow("Ctrl+keypad - zoom out") << int(Qt::Key_Minus) << (ctrl | pad);
        QTest::newRow("Ctrl+keypad / zoom reset") << int(Qt::Key_Slash) << (ctrl | pad);
        QTest::newRow("Ctrl+/ word part") << int(Qt::Key_Slash) << ctrl;
        QTest::newRow("Ctrl+] paragraph") << int(Qt::Key_BracketRight) << ctrl;
        QTest::newRow("Ctrl+Backspace word delete") << int(Qt::Key_Backspace) << ctrl;
        QTest::newRow("Ctrl+Delete word delete") << int(Qt::Key_Delete) << ctrl;
        QTest::newRow("Ctrl+Shift+Backspace line delete")
            << int(Qt::Key_Backspace) << (ctrl | shift);
        QTest::newRow("Ctrl+Shift+Delete line delete") << int(Qt::Key_Delete) << (ctrl | shift);
        QTest::newRow("Alt+Shift+Down rectangle") << int(Qt::Key_Down) << (alt | shift);
        QTest::newRow("Alt+Home display line") << int(Qt::Key_Home) << alt;
        QTest::newRow("Ctrl+Down scroll") << int(Qt::Key_Down) << ctrl;
        QTest::newRow("Insert overtype") << int(Qt::Key_Insert) << 0;
        QTest::newRow("Alt+Q") << int(Qt::Key_Q) << alt;
    }
    void engineCommandKeysChangeNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TChildForm *child = newDocument();
        QsciScintilla *memo = child->Memo();
        TypeText(memo, QStringLiteral("Alpha Beta\rgamma\rDelta"));
        const QByteArray before = MemoBytes(child);
        const auto press = [&] {
            QTest::keyClick(memo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };

        // Each key is tried twice, over a selection and with a bare caret, because some commands
        // act on the selected text and others on the word or line at the caret.
        memo->setSelection(0, 3, 1, 3); // over a line break
        press();
        QCOMPARE(MemoBytes(child), before);
        memo->setCursorPosition(1, 2); // inside a word
        press();
        QCOMPARE(MemoBytes(child), before);
        QCOMPARE(zoom(memo), 0L);
        // The caret stayed, and typing still inserts.
        QTest::keyClicks(memo, QStringLiteral("x"));
        // The caret was inside "gamma" after two letters. An "x" there gives "gaxmma"; had the
        // caret moved it would be elsewhere, and in overtype mode it would have replaced an "m".
        QCOMPARE(MemoBytes(child), QByteArray("Alpha Beta\r\ngaxmma\r\nDelta"));

        // One notch of the wheel, 120 units, with Ctrl held down: the engine's usual gesture for
        // zooming.
        QWheelEvent wheel(QPointF(20, 20), memo->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(memo->viewport(), &wheel);
        QCOMPARE(zoom(memo), 0L);
    }

    void plainEditKeysStillWork()
    {
        TChildForm *child = newDocument();
        QsciScintilla *memo = child->Memo();
        TypeText(memo, QStringLiteral("  one\rtwo"));
        memo->setCursorPosition(0, 4);
        // The caret starts inside "one". Stopping at the first non-blank would put the "x" after
        // the two spaces.
        QTest::keyClick(memo, Qt::Key_Home); // the line's start, not its first non-blank
        QTest::keyClicks(memo, QStringLiteral("x"));
        QCOMPARE(MemoBytes(child), QByteArray("x  one\r\ntwo"));

        // Tab and Shift+Tab put one tab character in place of a selection of several lines.
        memo->setSelection(0, 1, 1, 1);
        QTest::keyClick(memo, Qt::Key_Tab);
        // The selection ran from behind the "x" to behind the "t" of "two", so what remains is
        // "x", the tab and "wo". In this literal the backslash and the "t" are the tab.
        QCOMPARE(MemoBytes(child), QByteArray("x\two"));
        memo->setSelection(0, 0, 0, 2);
        QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
        // Shift+Tab replaces "x" and the tab by one tab, instead of removing an indent.
        QCOMPARE(MemoBytes(child), QByteArray("\two"));

        QTest::keyClick(memo, Qt::Key_Backspace, Qt::AltModifier); // Undo
        QCOMPARE(MemoBytes(child), QByteArray("x\two"));
        QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier); // Redo
        QCOMPARE(MemoBytes(child), QByteArray("\two"));

        // The clipboard keys of both kinds.
        memo->setSelection(0, 1, 0, 3);
        QTest::keyClick(memo, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("wo"));
        // Shift+Delete cuts, so the "wo" copied a moment before goes to the clipboard again and
        // just the tab is left.
        QTest::keyClick(memo, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(MemoBytes(child), QByteArray("\t"));
        QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        // Both kinds of paste insert "wo" behind the tab, one after the other.
        QCOMPARE(MemoBytes(child), QByteArray("\twowo"));
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(MemoBytes(child), QByteArray());
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(MemoBytes(child), QByteArray("\twowo"));
    }

    // The limit is 10 bytes, and an edit is measured by the size it would leave: the text, less
    // the selection, plus the input. Pasting "abc" over 2 of 10 bytes would leave 11 and is
    // refused; over 3 it leaves exactly 10 and is let through.
    void editsStopAtTheCapacity_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("selected"); // bytes selected at the end of the text
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("input"); // typed, or pasted
        QTest::addColumn<QByteArray>("after");
        const QByteArray full = "0123456789";
        const QByteArray nine = "012345678";
        QTest::newRow("a character past it") << full << 0 << Edit::Type << "x" << full;
        QTest::newRow("the last byte") << nine << 0 << Edit::Type << "x" << nine + "x";
        // A line break is CR LF, two bytes, so nine bytes would become 11 although one byte is
        // still free.
        QTest::newRow("a line break of two bytes") << nine << 0 << Edit::Return << "" << nine;
        QTest::newRow("a character of two bytes") << nine << 0 << Edit::Type << "\u00e9" << nine;
        // 10 - 1 + 2 is 11, so the edit is refused as a whole: the selected byte must stay too,
        // not be deleted before the refusal.
        QTest::newRow("a longer character over a selection")
            << full << 1 << Edit::Type << "\u00e9" << full;
        QTest::newRow("a line break over a selection") << full << 1 << Edit::Return << "" << full;
        QTest::newRow("a paste over a selection") << full << 2 << Edit::PasteKey << "abc" << full;
        QTest::newRow("a paste from the menu") << full << 2 << Edit::PasteMenu << "abc" << full;
        QTest::newRow("a paste that fits")
            << full << 3 << Edit::PasteMenu << "abc" << QByteArray("0123456abc");
    }
    void editsStopAtTheCapacity()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, selected);
        QFETCH(Edit, edit);
        QFETCH(QString, input);
        QFETCH(QByteArray, after);
        ScriptedDialogs dialogs;
        TChildForm *child = newDocument();
        QsciScintilla *memo = child->Memo();
        memo->setText(QString::fromLatin1(text));
        // The positions are in bytes. The text is ASCII, so they agree with characters here.
        memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, text.size() - selected, text.size());
        if (edit == Edit::PasteKey || edit == Edit::PasteMenu)
            QGuiApplication::clipboard()->setText(input);

        // Lowered after the text and the clipboard are set up, so that the limit bears on the edit
        // under test and on the undo and redo after it.
        const LowCapacity low(10);
        switch (edit) {
        case Edit::Type:
            TypeText(memo, input);
            break;
        case Edit::Return:
            QTest::keyClick(memo, Qt::Key_Return);
            break;
        case Edit::PasteKey:
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            break;
        case Edit::PasteMenu:
            Item(*frame, "Paste1")->trigger();
            break;
        }
        // Lets queued events run, so that a message shown from the event loop has been recorded
        // before the errors are compared.
        QCoreApplication::processEvents();

        QCOMPARE(MemoBytes(child), after);
        // A refused edit leaves the text as it was and reports one error; an accepted one reports
        // none.
        QCOMPARE(dialogs.errors(), after == text
                                       ? QStringList{QStringLiteral("Text exceeds memo capacity.")}
                                       : QStringList());
        // Undo and redo only ever go back to texts that fitted.
        Item(*frame, "Undo1")->trigger();
        QVERIFY(MemoBytes(child).size() <= 10);
        // After a refused edit this must give the same text as before, so the refusal may leave
        // nothing behind that redo could bring back.
        memo->redo();
        QCOMPARE(MemoBytes(child), after);
    }

    void closingRemovesTheClosingWindowsOwnEntry()
    {
        // These pointers turn null when their window is destroyed, so the test can see the
        // deletion without touching freed memory.
        QPointer<TChildForm> first = newDocument();
        TChildForm *second = newDocument();
        QPointer<TChildForm> third = newDocument();
        Item<QMdiArea>(*frame, "ClientArea")->setActiveSubWindow(first);

        // Closed by its own close box while another window is active.
        third->close();

        QCOMPARE(windowEntries(*frame),
                 (QStringList{QStringLiteral("1:untitled1"), QStringLiteral("2:untitled2")}));
        QCOMPARE(Documents(*frame).windowList().size(), 3);
        QTRY_VERIFY(third.isNull()); // destroyed once closed
        // Closing a window in the background must not take the activation away from the one in
        // front.
        QCOMPARE(frame->ActiveMDIChild(), first.data());
        QCOMPARE(second->WindowLabel(), QStringLiteral("2:untitled2"));
    }

    void activeWindowStaysKnownWhileAnotherWindowHasTheFocus()
    {
        newDocument();
        TChildForm *second = newDocument();
        QWidget other;
        other.show();
        // A second top-level window takes the activation from the frame, a state in which Qt may
        // report no active subwindow. Commands must still find the document that was last in
        // front.
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(frame->ActiveMDIChild(), second);
        QTest::keyClicks(second->Memo(), QStringLiteral("abc"));
        second->Memo()->selectAll();
        // The Cut button must reach the second document while the other window is active; with
        // everything selected, it leaves the editor empty.
        Item<QToolButton>(*frame, "SpeedButton4")->click();
        QCOMPARE(MemoBytes(second), QByteArray());
    }
};

// The class uses Q_OBJECT inside a source file, so the moc output has to be included after it;
// without that its meta-object would be missing at link time.
CORVANE_TEST_MAIN(TestDocumentWindows)
#include "test_document_windows.moc"
