// Copies, cuts and drags keep a document's every byte, NULs and bytes that are not UTF-8
// included, and pastes and drops give them back exactly; text from another program arrives
// whole or is refused with a notice, never in part.

#include "documents/child.h"
#include "frame/main2.h"
#include "tests/support/files.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"
#include "tests/support/user_locale.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

// Shown once for each document opened, so the expected message lists below start with one of these
// per open() call.
const QString Opened = QStringLiteral("File Opened\rClick OK to continue.");

// The notice names one character only, the first that does not fit: for "日本語 ABC" it is "日".
QString refusal(const QString &character)
{
    return QStringLiteral("Cannot add \"%1\": this document is 8-bit text (Latin-1), which has "
                          "no such character.")
        .arg(character);
}

// Drops `data` at the end of a one-line text, as a drag from anywhere would, and returns the
// answer the program dragging gets: what it is to do with its own copy.
Qt::DropAction drop(QsciScintilla *memo, const QMimeData &data,
                    Qt::DropActions offered = Qt::CopyAction)
{
    // Two pixels inside the bottom right corner is past the end of a short single line, so the
    // drop position falls at the end of the text. With more lines or a very long one it might not.
    const QPoint at = memo->viewport()->rect().bottomRight() - QPoint(2, 2);
    // The enter event comes first, as in a real drag. Both events are sent synchronously, so they
    // and the data only need to live until this function returns.
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(memo->viewport(), &enter);
    QDropEvent dropped(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(memo->viewport(), &dropped);
    // An event that was not accepted can still carry a proposed action, so it is turned into
    // IgnoreAction here and callers have one value to check.
    return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
}

// Text as another program offers it: text/plain alone.
QMimeData *offered(const QString &text)
{
    // The object has no parent, so the caller owns it: one case hands it to the clipboard, which
    // takes it over, another keeps it in a unique_ptr.
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

} // namespace

// A case opens documents through the scripted file dialog, takes text out with take() or puts data
// on the clipboard itself, brings it in with give() or drop(), then compares the document's bytes.
// It also compares the whole list of messages, so a notice too many fails as surely as one
// missing.
class TestClipboard : public QObject, protected FrameFixture {
    Q_OBJECT

    // The 8-bit documents here are one character a byte, as their bytes are no text in a
    // Japanese user's code page.
    const UserLocale japanese{JapaneseLocale};
    // Never reset, so two documents opened in one case get different files, such as 1.txt and
    // 2.txt.
    int files = 0;

    // The file is chosen before the menu item is triggered, because the trigger is what brings up
    // the dialog. The document returned is the active one; an earlier one stays open behind it.
    TChildForm *open(ScriptedDialogs &dialogs, const QByteArray &bytes)
    {
        dialogs.chooseFile(Fixture(*dir, QStringLiteral("%1.txt").arg(++files), bytes));
        Item(*frame, "Browse1")->trigger();
        return frame->ActiveMDIChild();
    }

    // Copies or cuts the selection of the active document, one of the ways a person can.
    void take(const QString &how)
    {
        // The names are the strings of the data rows, matched exactly. An unknown one fails the
        // case, so a misspelt row cannot pass by doing nothing.
        QsciScintilla *memo = frame->ActiveMDIChild()->Memo();
        if (how == QLatin1String("Copy menu"))
            Item(*frame, "Copy1")->trigger();
        else if (how == QLatin1String("Cut menu"))
            Item(*frame, "Cut1")->trigger();
        else if (how == QLatin1String("Copy button"))
            Item<QToolButton>(*frame, "SpeedButton5")->click();
        else if (how == QLatin1String("Cut button"))
            Item<QToolButton>(*frame, "SpeedButton4")->click();
        else if (how == QLatin1String("Ctrl+C"))
            QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        else if (how == QLatin1String("Ctrl+Insert"))
            QTest::keyClick(memo, Qt::Key_Insert, Qt::ControlModifier);
        else if (how == QLatin1String("Ctrl+X"))
            QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
        else if (how == QLatin1String("Shift+Delete"))
            QTest::keyClick(memo, Qt::Key_Delete, Qt::ShiftModifier);
        else
            QFAIL(qPrintable(how));
    }

    // Pastes the clipboard at the caret of the active document, or drops what it holds at the
    // end of its text.
    void give(const QString &how)
    {
        // The editor is looked up anew on each call, so the text goes into whichever document is
        // active now, not the one it was taken from.
        QsciScintilla *memo = frame->ActiveMDIChild()->Memo();
        if (how == QLatin1String("Paste menu"))
            Item(*frame, "Paste1")->trigger();
        else if (how == QLatin1String("Paste button"))
            Item<QToolButton>(*frame, "SpeedButton6")->click();
        else if (how == QLatin1String("Ctrl+V"))
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        else if (how == QLatin1String("Shift+Insert"))
            QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
        else if (how == QLatin1String("drop"))
            drop(memo, *QGuiApplication::clipboard()->mimeData());
        else
            QFAIL(qPrintable(how));
        // Lets anything the paste or drop has queued run before the caller compares.
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init() { openFrame(); }
    // The clipboard outlives the frame, so it is emptied to keep one row's text from satisfying
    // the next.
    void cleanup()
    {
        closeFrame();
        QGuiApplication::clipboard()->clear();
    }

    void everyByteGoesAndComesBack_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("take");
        QTest::addColumn<QString>("give");
        // The lengths are given because QByteArray would otherwise stop at the first NUL, leaving
        // just "abc" of these 12 bytes.
        const QByteArray nuls("abc\0def\0\0ghi", 12);
        // The length 14 takes in the literal's own closing NUL, so this text ends with two NULs.
        // Its high bytes are not valid UTF-8, which makes the document an 8-bit one.
        const QByteArray eightBit("\0\x80\x81\xff caf\xe9\r\n\x9d\0", 14);
        const QByteArray ends("\0a\0\r\n\0", 6);
        QTest::newRow("NULs, Edit menu") << nuls << "Copy menu"
                                         << "Paste menu";
        QTest::newRow("NULs, cut and paste in place, menu") << nuls << "Cut menu"
                                                            << "Paste menu";
        QTest::newRow("NULs, tool buttons") << nuls << "Copy button"
                                            << "Paste button";
        QTest::newRow("NULs, cut with a tool button") << nuls << "Cut button"
                                                      << "Ctrl+V";
        QTest::newRow("NULs, Ctrl+C and Ctrl+V") << nuls << "Ctrl+C"
                                                 << "Ctrl+V";
        QTest::newRow("NULs, Ctrl+X and Shift+Insert") << nuls << "Ctrl+X"
                                                       << "Shift+Insert";
        QTest::newRow("NULs, dragged and dropped") << nuls << "Ctrl+Insert"
                                                   << "drop";
        QTest::newRow("8-bit bytes, Edit menu") << eightBit << "Copy menu"
                                                << "Paste menu";
        QTest::newRow("8-bit bytes, Shift+Delete") << eightBit << "Shift+Delete"
                                                   << "Shift+Insert";
        QTest::newRow("8-bit bytes, dropped") << eightBit << "Ctrl+C"
                                              << "drop";
        QTest::newRow("NULs at both ends and by a line break") << ends << "Ctrl+X"
                                                               << "Ctrl+V";
    }
    void everyByteGoesAndComesBack()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, take);
        QFETCH(QString, give);
        ScriptedDialogs dialogs;
        TChildForm *child = open(dialogs, text);
        QsciScintilla *memo = child->Memo();
        memo->selectAll();
        // The fetched variables take and give hide the methods of the same names, hence this->.
        this->take(take);

        // Other programs read the text with its NULs.
        const QString shown = memo->isUtf8() ? QString::fromUtf8(text) : QString::fromLatin1(text);
        // The expected string depends on how the document was opened: byte e9 is é in an 8-bit
        // document, while a UTF-8 one is decoded as UTF-8.
        QCOMPARE(QGuiApplication::clipboard()->text(), shown);

        const bool cut = take.startsWith(QLatin1String("Cut")) || take == QLatin1String("Ctrl+X") ||
                         take == QLatin1String("Shift+Delete");
        QCOMPARE(MemoBytes(child), cut ? QByteArray() : text);
        // After a copy everything is still selected, and a paste would replace it with itself and
        // prove nothing. Ctrl+End drops the selection and puts the caret at the end.
        if (!cut)
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        this->give(give);
        // A cut text comes back once into the emptied document; a copied one is there twice, so
        // the 12 bytes of the first rows become 24.
        QCOMPARE(MemoBytes(child), cut ? text : text + text);
        QCOMPARE(dialogs.messages(), QStringList{Opened});
    }

    // Between documents of both kinds the characters go as they are shown: an 8-bit
    // document's bytes are Latin-1 letters, which a UTF-8 one writes as UTF-8.
    void pastesBetweenEncodingsKeepTheCharacters_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("into");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("refused");
        // Six bytes are copied, and e9 and ff take two bytes each as UTF-8, so eight are added to
        // the six already there, giving 14.
        QTest::newRow("8-bit into UTF-8")
            << QByteArray("caf\xe9\0\xff", 6) << QByteArray("na\xc3\xafve")
            << QByteArray("na\xc3\xafve"
                          "caf\xc3\xa9\0\xc3\xbf",
                          14)
            << QString();
        // Here the two bytes c3 af shrink to the single byte ef: four bytes plus six make 10.
        QTest::newRow("UTF-8 into 8-bit")
            << QByteArray("na\xc3\xafve\0", 7) << QByteArray("caf\xe9")
            << QByteArray("caf\xe9na\xefve\0", 10) << QString();
        // The NUL before the euro sign would fit, but the target stays as it was: one character
        // that does not fit refuses the whole paste.
        QTest::newRow("UTF-8 past Latin-1 into 8-bit")
            << QByteArray("\0\xe2\x82\xac", 4) << QByteArray("caf\xe9") << QByteArray("caf\xe9")
            << QStringLiteral("\u20ac");
    }
    void pastesBetweenEncodingsKeepTheCharacters()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, into);
        QFETCH(QByteArray, after);
        QFETCH(QString, refused);
        ScriptedDialogs dialogs;
        TChildForm *source = open(dialogs, from);
        TChildForm *target = open(dialogs, into);
        // If both files were opened as the same kind, nothing would be converted and the rows
        // would test nothing.
        QCOMPARE_NE(source->Memo()->isUtf8(), target->Memo()->isUtf8());
        source->Memo()->selectAll();
        // Copies straight from the source's editor, since the target, opened last, is the active
        // document.
        source->Memo()->copy();
        // The target has one line, so End is enough to make the paste append.
        QTest::keyClick(target->Memo(), Qt::Key_End);
        QTest::keyClick(target->Memo(), Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();

        QCOMPARE(MemoBytes(target), after);
        QStringList told{Opened, Opened};
        if (!refused.isEmpty())
            told.append(refusal(refused));
        QCOMPARE(dialogs.messages(), told);
    }

    // Another program's text arrives whole, NULs and all, or not at all.
    void anotherProgramsTextArrivesWholeOrNotAtAll_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("offer");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("refused");
        // Eight bytes of UTF-8 but seven characters. The line feed arrives as CR LF, so the UTF-8
        // document grows by nine bytes, from 2 to 11, and the 8-bit one by eight, from 1 to 9, as
        // é takes one byte there.
        const QString nuls = QString::fromUtf8("x\0y\nz\0\xc3\xa9", 8);
        QTest::newRow("UTF-8, pasted") << QByteArray("ok") << nuls << false
                                       << QByteArray("okx\0y\r\nz\0\xc3\xa9", 11) << QString();
        QTest::newRow("UTF-8, dropped") << QByteArray("ok") << nuls << true
                                        << QByteArray("okx\0y\r\nz\0\xc3\xa9", 11) << QString();
        QTest::newRow("8-bit, pasted") << QByteArray("\xe9") << nuls << false
                                       << QByteArray("\xe9x\0y\r\nz\0\xe9", 9) << QString();
        // The letter and the NUL ahead of the euro sign could be stored, so a text added in part
        // would show up in the comparison.
        const QString euro = QString::fromUtf8("a\0\xe2\x82\xac", 5);
        QTest::newRow("8-bit, pasted past Latin-1")
            << QByteArray("\xe9") << euro << false << QByteArray("\xe9")
            << QStringLiteral("\u20ac");
        QTest::newRow("8-bit, dropped past Latin-1")
            << QByteArray("\xe9") << euro << true << QByteArray("\xe9") << QStringLiteral("\u20ac");
    }
    void anotherProgramsTextArrivesWholeOrNotAtAll()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, offer);
        QFETCH(bool, dropped);
        QFETCH(QByteArray, after);
        QFETCH(QString, refused);
        ScriptedDialogs dialogs;
        TChildForm *child = open(dialogs, text);
        QTest::keyClick(child->Memo(), Qt::Key_End);
        // The clipboard takes ownership of the new object. A drop row goes through it too, as
        // give() drops what the clipboard holds.
        QGuiApplication::clipboard()->setMimeData(offered(offer));
        give(dropped ? QStringLiteral("drop") : QStringLiteral("Paste menu"));

        QCOMPARE(MemoBytes(child), after);
        QStringList told{Opened};
        if (!refused.isEmpty())
            told.append(refusal(refused));
        QCOMPARE(dialogs.messages(), told);
    }

    // A text dragged to be moved is deleted from where it came only when the drop took it: a
    // refused drop is answered as ignored, and its source keeps it.
    void aRefusedDropLeavesTheDraggedTextWhereItWas_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<bool>("taken");
        QTest::newRow("refused") << QStringLiteral("日本語 ABC") << false;
        QTest::newRow("taken") << QStringLiteral("ABC é") << true;
    }
    void aRefusedDropLeavesTheDraggedTextWhereItWas()
    {
        QFETCH(QString, dragged);
        QFETCH(bool, taken);
        ScriptedDialogs dialogs;
        // A lone e9 byte is not valid UTF-8, so the file opens as 8-bit text; the next line makes
        // sure of it.
        TChildForm *target = open(dialogs, "\xe9");
        QVERIFY(!target->Memo()->isUtf8());
        // A drop only borrows its data, so the case keeps ownership, as the dragging program
        // would.
        std::unique_ptr<QMimeData> data(offered(dragged));

        // Move and copy are both offered, and either counts as taken; only IgnoreAction tells the
        // source to keep its text.
        const Qt::DropAction answer = drop(target->Memo(), *data, Qt::MoveAction | Qt::CopyAction);
        QCoreApplication::processEvents();

        QCOMPARE(answer != Qt::IgnoreAction, taken);
        // "ABC é" is five bytes in Latin-1, so the taken drop leaves six, the original e9 first.
        QCOMPARE(MemoBytes(target), taken ? dragged.toLatin1().prepend('\xe9') : "\xe9");
        QStringList told{Opened};
        if (!taken)
            told.append(refusal(QStringLiteral("日")));
        QCOMPARE(dialogs.messages(), told);
    }
};

CORVANE_TEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
