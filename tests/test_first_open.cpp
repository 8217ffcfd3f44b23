// The first open of a program: while the open dialog shows, a throwaway editor pays the first
// document window's one-time costs. Its own process, so that no earlier open has paid them.

#include "documents/child.h"
#include "frame/main2.h"
#include "tests/support/files.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/real_modal.h"
#include "tests/support/test_main.h"

#include <Qsci/qsciscintilla.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>

namespace {

// Every editor painted while it lives, and whether it was ever visible then.
class EditorsPainted : public QObject {
public:
    // As a filter on the application object, this sees each event before its receiver does. It
    // therefore needs a running application, and it records from here until the destructor.
    EditorsPainted() { qApp->installEventFilter(this); }
    ~EditorsPainted() override { qApp->removeEventFilter(this); }

    struct Painted {
        // Being a QPointer, an entry outlives its editor. A new editor allocated at the same
        // address gets its own entry, since null does not match it.
        QPointer<QsciScintilla> editor; // null once it is gone
        bool visible = false;
    };
    QList<Painted> painted;

protected:
    // Returns false on each path, so the events still reach their receivers and painting goes on
    // as usual. Only paint events addressed to the editor itself count. Those for its viewport
    // fail the cast.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *editor = qobject_cast<QsciScintilla *>(watched);
        if (!editor || event->type() != QEvent::Paint)
            return false;
        auto known = std::find_if(painted.begin(), painted.end(),
                                  [editor](const Painted &p) { return p.editor == editor; });
        if (known == painted.end())
            known = painted.insert(painted.end(), Painted{editor, false});
        // Once true it stays true, so a single visible paint is enough to fail the check later.
        known->visible = known->visible || editor->isVisible();
        return false;
    }
};

} // namespace

class TestFirstOpen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theDialogLeftShowingIsUndisturbedAndTheOpenIsAsEver()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = Fixture(dir, QStringLiteral("a.txt"), "one\ntwo");
        TMainForm2 frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Item<QFileDialog>(frame, "OpenDialog1")->setDirectory(dir.path());
        // Taken before the click, so that a window visible later and not in this list must have
        // been shown by the open.
        const QWidgetList before = QApplication::topLevelWidgets();

        EditorsPainted seen;
        QString nameShown;
        bool nameFocused = false;
        QList<QWidget *> shownMeanwhile;
        QList<EditorsPainted::Painted> whileShown;
        // The handlers are set before the click because the values they fill in are read straight
        // after it.
        WhenModalsShown(
            {[&](QWidget *modal) {
                 QTest::qWait(600); // well past the warm-up's delay
                 auto *nameBox = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                 nameShown = nameBox->text();
                 nameFocused = nameBox->hasFocus();
                 for (QWidget *window : QApplication::topLevelWidgets()) {
                     if (window->isVisible() && window != modal && !before.contains(window))
                         shownMeanwhile.append(window);
                 }
                 // Copied before the dialog is answered, because the real document's editor may be
                 // added to the list afterwards. The copied QPointers keep tracking, so the null
                 // check below sees the state after the open.
                 whileShown = seen.painted;
                 nameBox->setText(file);
                 QTest::keyClick(nameBox, Qt::Key_Return);
             },
             [](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); }});
        Item<QToolButton>(frame, "SpeedButton1")->click();

        // The throwaway editor was made while the dialog showed, never shown, and is gone.
        QCOMPARE(whileShown.size(), 1);
        QVERIFY(!whileShown.first().editor);
        QVERIFY(!whileShown.first().visible);
        QCOMPARE(shownMeanwhile, QList<QWidget *>());
        QCOMPARE(nameShown, QStringLiteral("*.txt"));
        QVERIFY(nameFocused);

        TChildForm *child = frame.ActiveMDIChild();
        QVERIFY(child);
        QCOMPARE(Item<QMdiArea>(frame, "ClientArea")->subWindowList().size(), 1);
        QCOMPARE(child->FileName(), file);
        // The fixture's bare line feed is expected in the editor as a carriage return and line
        // feed.
        QCOMPARE(MemoBytes(child), QByteArray("one\r\ntwo"));
        QCOMPARE(child->Memo()->accessibleName(), QStringLiteral("1:") + file);
        // Retried while events run, since the caption may be set only after the click has
        // returned.
        QTRY_COMPARE(child->windowTitle(), QStringLiteral("1:%1 Row: 1 Column: 1").arg(file));
    }
};

CORVANE_TEST_MAIN(TestFirstOpen)
#include "test_first_open.moc"
