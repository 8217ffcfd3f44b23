// The real message boxes and the real error report, answered as a person would, inside their
// own event loops.

#include "dialogs/box_frame.h"
#include "dialogs/message_box.h"
#include "documents/child.h"
#include "frame/main2.h"
#include "platform/platform_error.h"
#include "tests/support/files.h"
#include "tests/support/frame_parts.h"
#include "tests/support/inotify_watches.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/real_modal.h"
#include "tests/support/test_main.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The names a shown file dialog lists in its folder, sorted and joined with commas.
QString listedNames(QWidget *dialog)
{
    // "listView" is the object name inside Qt's own file dialog widget, so this works only while
    // the dialog is not a native one of the desktop.
    auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
    QStringList names;
    // The model holds a tree of folders, and the view shows the rows under its root index.
    // Counting from the model's top would list other entries.
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row)
        names.append(list->model()->index(row, 0, root).data().toString());
    // Sorting makes the result independent of the order the dialog happens to show.
    names.sort();
    return names.join(QLatin1Char(','));
}

// A row for each of the two file dialogs, with the column "save".
void openAndSaveDialogRows()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
}

} // namespace

// Each test queues its answers with WhenModalShown or WhenModalsShown before the call that opens a
// box, because that call returns only once the box is closed. The answers copy what they see into
// locals, which are compared afterwards.
class TestPlatformBoxes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageBoxClosesWithEnterOrEscape_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void messageBoxClosesWithEnterOrEscape()
    {
        QFETCH(int, key);
        QString title, shownText;
        QStringList buttons; // their texts: the box is gone once it has been answered
        qsizetype labels = 0;
        QPoint centre, screenCentre;
        WhenModalShown([&](QWidget *modal) {
            title = modal->windowTitle();
            shownText = modal->findChild<QLabel *>()->text();
            for (const QPushButton *button : modal->findChildren<QPushButton *>())
                buttons.append(button->text());
            labels = modal->findChildren<QLabel *>().size(); // the text, and no icon beside it
            centre = modal->frameGeometry().center();
            screenCentre = modal->screen()->availableGeometry().center();
            // Sent last, since it closes the box and everything above must be read while the box
            // exists.
            QTest::keyClick(modal, Qt::Key(key));
        });

        ShowMessage(QStringLiteral("File Opened\rClick OK to continue."));

        QCOMPARE(title, QStringLiteral("Corvane"));
        // The carriage return in the message appears as a line feed in the label.
        QCOMPARE(shownText, QStringLiteral("File Opened\nClick OK to continue."));
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0], QStringLiteral("OK"));
        QCOMPARE(labels, 1);
        // Two pixels of tolerance, counted over both axes together, leave room for rounding when a
        // width or height is odd.
        QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
        // No box may be left open once ShowMessage has returned.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void longMessagesWrapWithinHalfTheScreen()
    {
        // 400 times five characters, 2000 in all, with a space after each word so that lines can
        // break between words.
        const QString words = QStringLiteral("word ").repeated(400);
        int labelWidth = 0, screenWidth = 0, lines = 0;
        WhenModalShown([&](QWidget *modal) {
            auto *label = modal->findChild<QLabel *>();
            labelWidth = label->width();
            screenWidth = modal->screen()->availableGeometry().width();
            // A whole-number division of the label's height by the line spacing; more than one
            // means the text wrapped.
            lines = label->height() / label->fontMetrics().lineSpacing();
            modal->findChild<QPushButton *>()->click();
        });
        ShowMessage(words);
        QVERIFY(labelWidth <= screenWidth / 2);
        // The lower bound keeps the box from wrapping long text into a needlessly narrow column.
        QVERIFY(labelWidth > screenWidth / 4);
        QVERIFY(lines > 1);
    }

    void boxesShowTheWholeTextAndCaption_data()
    {
        // 6 + 40 * 13 + 10 = 536 characters without a single space, so breaking between words
        // alone could not make it fit.
        const QString longName = QStringLiteral("/home/") +
                                 QStringLiteral("a-long-folder").repeated(40) +
                                 QStringLiteral("/notes.txt");
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("File Saved\rClick OK to continue.");
        QTest::newRow("a name longer than a line")
            << QStringLiteral("Cannot find \"%1\"").arg(longName);
        QTest::newRow("words and a long name")
            << QStringLiteral("word ").repeated(60) + longName + QStringLiteral(" end");
    }
    void boxesShowTheWholeTextAndCaption()
    {
        QFETCH(QString, text);
        QString shown;
        int labelWidth = 0, widestLine = 0, boxWidth = 0, captionWidth = 0, buttonWidth = 0,
            screenWidth = 0;
        Qt::WindowFlags flags;
        WhenModalShown([&](QWidget *modal) {
            auto *label = modal->findChild<QLabel *>();
            shown = label->text();
            // The contents rectangle leaves out the label's margins, so this is the width actually
            // open to the text.
            labelWidth = label->contentsRect().width();
            for (const QString &line : shown.split(QLatin1Char('\n'))) {
                // Spaces at the end of a line are left out of the measurement: they show nothing,
                // so a line may run over the label's width by them without losing a visible
                // character.
                const QString visible =
                    QString(line).replace(QRegularExpression(QStringLiteral(" +$")), QString());
                widestLine = std::max(widestLine, label->fontMetrics().horizontalAdvance(visible));
            }
            boxWidth = modal->width();
            captionWidth = WidthForCaption(*modal, modal->windowTitle());
            buttonWidth = modal->findChild<QPushButton *>()->width();
            screenWidth = modal->screen()->availableGeometry().width();
            flags = modal->windowFlags();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        ShowMessage(text);

        // Every character is shown, in lines the label has room for: the breaks come between
        // characters and lose none.
        QString unbroken = shown;
        // Line feeds are removed here and carriage returns from the original below, so breaks that
        // were in the message and breaks added by wrapping drop out alike. "File Saved\rClick"
        // becomes "File SavedClick" on both sides.
        unbroken.remove(QLatin1Char('\n'));
        QString expected = text;
        expected.remove(QLatin1Char('\r'));
        QCOMPARE(unbroken, expected);
        QVERIFY2(widestLine <= labelWidth,
                 qPrintable(QStringLiteral("%1 > %2").arg(widestLine).arg(labelWidth)));
        QVERIFY(labelWidth <= screenWidth / 2);
        // A short message must not make the box so narrow that its title is cut off.
        QVERIFY(boxWidth >= captionWidth);
        QVERIFY(boxWidth >= buttonWidth);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    void errorReportIsARealStopBox()
    {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        qsizetype buttonCount = 0;
        WhenModalShown([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            // Inside the lambda this leaves only the lambda when it fails, not the test function.
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttonCount = box->buttons().size();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // RunCommand turns the exception into an error box and returns false once that box is
        // closed, so nothing is thrown out to the test.
        const bool succeeded = TApplication::RunCommand(
            [] { throw PlatformError(QStringLiteral("Cannot create file /nowhere/a.txt")); });
        QVERIFY(!succeeded);
        QCOMPARE(title, QStringLiteral("Corvane"));
        // The report adds the full stop: the exception's own message ends in "a.txt" without one.
        QCOMPARE(text, QStringLiteral("Cannot create file /nowhere/a.txt."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttonCount, 1);
    }

    void toolButtonWorksOnTheDocumentWhileABoxIsShown()
    {
        TMainForm2 frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Item(frame, "New1")->trigger();
        TChildForm *child = frame.ActiveMDIChild();
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));

        WhenModalShown([&](QWidget *modal) {
            // click() runs the button's action directly, without a mouse event that the modal box
            // could hold back. The document must take the paste while ShowMessage is still
            // waiting.
            Item<QToolButton>(frame, "SpeedButton6")->click(); // Paste, clicked while the box is up
            QTest::keyClick(modal, Qt::Key_Return);
        });
        ShowMessage(QStringLiteral("File Saved\rClick OK to continue."));

        QCOMPARE(MemoBytes(child), QByteArray("pasted"));
    }

    void realFileDialogsOpenAndSave()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("typed.txt"));
        QVERIFY(WriteBytes(source, "from disk\n"));
        const QString target =
            dir.filePath(QStringLiteral("saved")); // ".txt" comes from the dialog
        TMainForm2 frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        // Collects the name boxes' first contents and the confirmations' texts in the order the
        // windows appear, so one comparison at the end checks both wording and sequence.
        QStringList seen;
        // Types a name into a real file dialog and presses Enter.
        const auto typeName = [&](const QString &name) -> ModalAction {
            // `name` is captured by value because the action runs long after typeName has
            // returned. The other captures are locals of the test and outlive it.
            return [&, name](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY(dialog);
                auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                // Read before clearing, to record what the dialog suggests on its own.
                seen.append(nameBox->text());
                nameBox->clear();
                QTest::keyClicks(nameBox, name);
                QTest::keyClick(nameBox, Qt::Key_Return);
            };
        };
        const auto confirmWith = [&](Qt::Key key) -> ModalAction {
            return [&, key](QWidget *box) {
                seen.append(box->findChild<QLabel *>()->text());
                QTest::keyClick(box, key);
            };
        };

        // Two windows follow from one click: the open dialog, then the "File Opened" box. Both
        // answers must be queued first, as click() does not return until the second is closed.
        WhenModalsShown({typeName(source), confirmWith(Qt::Key_Return)});
        Item<QToolButton>(frame, "SpeedButton1")->click();
        TChildForm *child = frame.ActiveMDIChild();
        QVERIFY(child);
        QCOMPARE(child->FileName(), source);

        QTest::keyClicks(child->Memo(), QStringLiteral("typed, "));
        // Save-as: a dialog, then two confirmations.
        WhenModalsShown(
            {typeName(target), confirmWith(Qt::Key_Return), confirmWith(Qt::Key_Escape)});
        Item(frame, "NewFile1")->trigger();
        // The typed words land at the start because the caret is there after opening. The file's
        // single line feed is written back as a carriage return and line feed.
        QCOMPARE(ReadBytes(target + QStringLiteral(".txt")), QByteArray("typed, from disk\r\n"));
        QCOMPARE(seen, (QStringList{QStringLiteral("*.txt"),
                                    QStringLiteral("File Opened\nClick OK to continue."),
                                    QStringLiteral("*.txt"),
                                    QStringLiteral("File Saved\nClick OK to continue."),
                                    QStringLiteral("File Saved\nClick OK to continue.")}));
        // The document takes on the name with the added extension, not the name as typed.
        QCOMPARE(child->FileName(), target + QStringLiteral(".txt"));
    }

    void wildcardNamesFilterTheListAndKeepTheDialogOpen_data() { openAndSaveDialogRows(); }
    void wildcardNamesFilterTheListAndKeepTheDialogOpen()
    {
        QFETCH(bool, save);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("a.txt")), "text"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("b.mac")), "macro"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("c.log")), "log"));
        // A file whose name holds a wildcard is still a file.
        const QString odd = dir.filePath(QStringLiteral("odd*.txt"));
        QVERIFY(WriteBytes(odd, "odd"));
        TMainForm2 frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QFileDialog *dialog = save ? Item<QFileDialog>(frame, "SaveDialog1")
                                   : Item<QFileDialog>(frame, "OpenDialog1");
        // Set before the dialog is shown, so its first listing is already of the test's folder.
        dialog->setDirectory(dir.path());

        // After each Enter: the name box, whether the dialog is still open, the files listed.
        QStringList seen;
        WhenModalsShown(
            {[&](QWidget *modal) {
                 auto *nameBox = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                 const auto listed = [modal] { return listedNames(modal); };
                 // Presses Enter, waits up to five seconds for the list to match and then records
                 // what is there. The wait's result is dropped on purpose: after a timeout the
                 // list found goes into `seen`, and the final comparison shows it.
                 const auto enter = [&](const QString &expected) {
                     QTest::keyClick(nameBox, Qt::Key_Return);
                     (void)QTest::qWaitFor([&] { return listed() == expected; }, 5000);
                     seen.append(QStringLiteral("%1|%2|%3")
                                     .arg(nameBox->text(), modal->isVisible() ? "open" : "closed",
                                          listed()));
                 };
                 // Enter on the untouched "*.txt" must be taken as a filter, not as the name of a
                 // file to open or create.
                 enter(QStringLiteral("a.txt,odd*.txt")); // as first shown: "*.txt"
                 nameBox->clear();
                 QTest::keyClicks(nameBox, QStringLiteral("*.mac;*.log"));
                 // Two patterns joined by a semicolon are applied together, and the .txt files
                 // disappear from the list.
                 enter(QStringLiteral("b.mac,c.log"));
                 nameBox->clear();
                 QTest::keyClicks(nameBox, QStringLiteral("odd*.txt"));
                 // Pressed directly and not through enter(), because this name is an existing
                 // file: the dialog accepts it and closes, so there is no new list to wait for.
                 QTest::keyClick(nameBox, Qt::Key_Return);
             },
             [&](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); }});
        if (save) {
            // Saving needs a document, and a new one has no name yet, so the save button has to
            // ask for one.
            Item(frame, "New1")->trigger();
            QTest::keyClicks(frame.ActiveMDIChild()->Memo(), QStringLiteral("saved"));
            Item<QToolButton>(frame, "SpeedButton2")->click();
        } else {
            Item<QToolButton>(frame, "SpeedButton1")->click();
        }

        QCOMPARE(seen, (QStringList{QStringLiteral("*.txt|open|a.txt,odd*.txt"),
                                    QStringLiteral("*.mac;*.log|open|b.mac,c.log")}));
        TChildForm *child = frame.ActiveMDIChild();
        QVERIFY(child);
        QCOMPARE(child->FileName(), odd);
        // Saving replaced the old contents of the odd file, while opening left them alone.
        QCOMPARE(ReadBytes(odd), save ? QByteArray("saved") : QByteArray("odd"));
        // No pattern typed on the way was ever used as a file name.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("*.txt"))));
    }

    void closedFileDialogsWatchNoFolder_data() { openAndSaveDialogRows(); }
    void closedFileDialogsWatchNoFolder()
    {
        QFETCH(bool, save);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Two levels deep, so that typing the path to "a" makes the dialog look at a folder other
        // than the one it shows.
        const QString folder = dir.filePath(QStringLiteral("a/b"));
        QVERIFY(QDir().mkpath(folder));
        const QString chosen = folder + QStringLiteral("/chosen.txt");
        QVERIFY(WriteBytes(chosen, "chosen"));
        TMainForm2 frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Item<QFileDialog>(frame, save ? "SaveDialog1" : "OpenDialog1")->setDirectory(folder);

        int watchedWhileShown = 0;
        WhenModalsShown({[&](QWidget *modal) {
                             auto *nameBox =
                                 modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                             // A typed path has the dialog list each folder on its way.
                             QTest::keyClicks(nameBox, dir.path() + QStringLiteral("/a/"));
                             (void)QTest::qWaitFor([] { return InotifyWatches() > 1; }, 2000);
                             watchedWhileShown = InotifyWatches();
                             nameBox->clear();
                             QTest::keyClicks(nameBox, chosen);
                             QTest::keyClick(nameBox, Qt::Key_Return);
                         },
                         [](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); }});
        if (save) {
            Item(frame, "New1")->trigger();
            Item<QToolButton>(frame, "SpeedButton2")->click();
        } else {
            Item<QToolButton>(frame, "SpeedButton1")->click();
        }

        QCOMPARE(frame.ActiveMDIChild()->FileName(), chosen);
        // Shown, it watches its folders and keeps its list current; closed, it watches none.
        QVERIFY(watchedWhileShown > 0);
        // The dialog object still exists here, owned by the frame. Being closed must be enough to
        // release its watches.
        QCOMPARE(InotifyWatches(), 0);
    }

    void reopenedFileDialogListsItsFolderAsItIsNow()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("a.txt")), "a"));
        TMainForm2 frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Both clicks below show this same object, so its filter and folder carry over from the
        // first showing to the second.
        auto *dialog = Item<QFileDialog>(frame, "OpenDialog1");
        dialog->setDirectory(dir.path());
        // Selected with its pattern but expected back as plain "All Files", the form in which the
        // dialog reports it.
        const QString allFiles = QStringLiteral("All Files (*)");

        QStringList seen;
        const auto waitForList = [&](QWidget *modal, const QString &expected) {
            (void)QTest::qWaitFor([&] { return listedNames(modal) == expected; }, 5000);
            seen.append(listedNames(modal));
        };
        WhenModalShown([&](QWidget *modal) {
            waitForList(modal, QStringLiteral("a.txt"));
            // Changed before cancelling: with the "*.txt" filter still on, b.log would never be
            // listed the second time.
            dialog->selectNameFilter(allFiles);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        Item<QToolButton>(frame, "SpeedButton1")->click();
        // Written while the dialog is closed and watches nothing, so it can appear only if the
        // folder is read afresh on the next showing.
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("b.log")), "b"));
        WhenModalShown([&](QWidget *modal) {
            // Made while the dialog was hidden, and while it is shown.
            waitForList(modal, QStringLiteral("a.txt,b.log"));
            QVERIFY(WriteBytes(dir.filePath(QStringLiteral("c.txt")), "c"));
            // No key is pressed between writing c.txt and this wait, so the list has to follow the
            // folder by itself.
            waitForList(modal, QStringLiteral("a.txt,b.log,c.txt"));
            seen.append(dialog->selectedNameFilter());
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        Item<QToolButton>(frame, "SpeedButton1")->click();

        QCOMPARE(seen,
                 (QStringList{QStringLiteral("a.txt"), QStringLiteral("a.txt,b.log"),
                              QStringLiteral("a.txt,b.log,c.txt"), QStringLiteral("All Files")}));
        // Cancelling twice leaves the dialog in the same folder. Comparing as QDir, not as text,
        // ignores differences in how the path is written.
        QCOMPARE(QDir(dialog->directory()), QDir(dir.path()));
        QCOMPARE(InotifyWatches(), 0);
    }
};

// The test class is defined in this .cpp and uses Q_OBJECT, so the moc output has to be included
// after it for the test to link.
CORVANE_TEST_MAIN(TestPlatformBoxes)
#include "test_platform_boxes.moc"
