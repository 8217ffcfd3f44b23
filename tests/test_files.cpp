/*
 * Drives opening and saving through the frame's own buttons, menus, drops and dialogs, and for
 * finer cases calls the reader and writer directly with a progress callback. A typical test writes
 * a file, queues the dialog answers, triggers the action and then compares the bytes on disk, the
 * editor's text, the window labels and the messages shown. Answers must be queued before the
 * action, since it asks for them while it runs. Cancelled and failed work is checked for what it
 * leaves behind: no window, no label, no recent entry and no stray file. Settings that reach
 * beyond one test, such as the progress delay, are put back by guard objects.
 */
#include "dialogs/progress_window.h"
#include "documents/child.h"
#include "documents/memo.h"
#include "files/read_text_file.h"
#include "files/write_text_file.h"
#include "frame/main2.h"
#include "platform/available_memory.h"
#include "platform/file_exists.h"
#include "platform/platform_error.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/open_and_save.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"
#include "tests/support/user_locale.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QString Opened = QStringLiteral("File Opened\rClick OK to continue.");
const QString Saved = QStringLiteral("File Saved\rClick OK to continue.");

// Lone CR and lone LF become CR LF, as a document file is read.
QByteArray withCrLf(const QByteArray &bytes)
{
    // Both tests look at the neighbours in the input, not at what has been built, so an added byte
    // is never taken for part of a break. "1\r2\n3\r\n" becomes "1\r\n2\r\n3\r\n", and "\n\r"
    // becomes two breaks.
    QByteArray text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            text += '\r';
        text += bytes[i];
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            text += '\n';
    }
    return text;
}

// Mixed line breaks over several of the pieces a file is read in, with a CR LF and a lone CR
// where one piece ends and the next begins.
QByteArray manyLines()
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < 400 * 1024; ++i)
        bytes += QByteArray("line ") + QByteArray::number(i) +
                 (i % 3   ? "\n"
                  : i % 2 ? "\r"
                          : "\r\n");
    // These bytes are overwritten, not inserted, so the length stays the same. A reader that
    // judged each piece alone would turn the split CR LF into two breaks, or miss that the CR at
    // the end of the second piece stands alone.
    bytes[128 * 1024 - 1] = '\r';
    bytes[128 * 1024] = '\n';
    bytes[256 * 1024 - 1] = '\r';
    bytes[256 * 1024] = 'x';
    return bytes;
}

// Makes every open and save long work, whose progress window shows at its first piece.
class AllWorkIsLong {
public:
    AllWorkIsLong() { ProgressWindow::SetDelay(std::chrono::milliseconds(0)); }
    // Runs however the test ends, also when a failed check returns early, so later tests get the
    // usual delay again.
    ~AllWorkIsLong() { ProgressWindow::SetDelay(m_delay); }
    AllWorkIsLong(const AllWorkIsLong &) = delete;
    AllWorkIsLong &operator=(const AllWorkIsLong &) = delete;

private:
    // Initialised before the constructor's body runs, so it holds the delay from before it was set
    // to zero.
    std::chrono::milliseconds m_delay = ProgressWindow::Delay();
};

} // namespace

// The fixture supplies the frame and the temporary folder that the helpers below work with.
// QObject has to be the first base, as Qt's meta-object system requires.
class TestFiles : public QObject, protected FrameFixture {
    Q_OBJECT

    QString path(const QString &name) const { return dir->filePath(name); }

    QString fixture(const QString &name, const QByteArray &bytes) const
    {
        return Fixture(*dir, name, bytes);
    }

    TChildForm *browse(ScriptedDialogs &dialogs, const QString &file)
    {
        return Browse(*frame, dialogs, file);
    }

private Q_SLOTS:
    // A new frame for each test and data row, which is why window numbers can be expected to begin
    // at 1 in all of them.
    void init() { openFrame(); }
    void cleanup() { closeFrame(); }

    void browseOpensAFileIntoANewLabelledWindow()
    {
        ScriptedDialogs dialogs;
        Item(*frame, "New1")->trigger();
        Item(*frame, "New1")->trigger();
        // Two windows made and one closed leave one open but two numbers used. The file opened
        // below is therefore number 3, as numbers are not given out again.
        Item(*frame, "Close1")->trigger();
        const QString file = fixture(QStringLiteral("a.txt"), "one\ntwo");

        Item<QToolButton>(*frame, "SpeedButton1")->click(); // no answer queued: cancelled
        QCOMPARE(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().size(), 1);
        dialogs.chooseFile(file);
        Item<QToolButton>(*frame, "SpeedButton1")->click();

        TChildForm *child = frame->ActiveMDIChild();
        QCOMPARE(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().size(), 2);
        QCOMPARE(child->FileName(), file);
        QCOMPARE(child->WindowLabel(), QStringLiteral("3:") + file);
        QCOMPARE(child->Tag(), 2);
        QCOMPARE(Item<QMenu>(*frame, "Window1")->actions().last()->text(),
                 QStringLiteral("3:") + file);
        // The lone LF of the file has become CR LF on loading; the file on disk is not changed by
        // that.
        QCOMPARE(MemoBytes(child), QByteArray("one\r\ntwo"));
        QCOMPARE(child->Memo()->lines(), 2);
        QCOMPARE(dialogs.messages(), QStringList{Opened});
        // The title is brought up to date from the event loop, so this waits for it instead of
        // comparing at once.
        QTRY_COMPARE(child->windowTitle(), QStringLiteral("3:%1 Row: 1 Column: 1").arg(file));

        // The open dialog as first shown: "*.txt" in its name box and the first filter.
        const auto shown = dialogs.fileDialogs();
        // The cancelled dialog counts as well: it was shown, though nothing came of it.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, ScriptedDialogs::Kind::OpenDialog);
        QCOMPARE(shown[0].text, QStringLiteral("*.txt"));
        QCOMPARE(shown[0].filter, QStringLiteral("Text Files"));
    }

    void cancelledOrMissingFilesOpenNothing()
    {
        ScriptedDialogs dialogs;
        dialogs.cancelFileDialog();
        Item(*frame, "Browse1")->trigger();
        QVERIFY(dialogs.messages().isEmpty());

        const QString missing = path(QStringLiteral("missing.txt"));
        dialogs.chooseFile(missing);
        Item(*frame, "Browse1")->trigger();
        // A missing file is told as a message, while a file that is there but cannot be read is
        // reported as an error. The two are recorded in separate lists.
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("Error: File \"%1\" not found.").arg(missing)});

        // A folder is not a file either.
        QString name = dir->path();
        QVERIFY(!Files(*frame).FileOpen(name));
        QCOMPARE(dialogs.messages().last(),
                 QStringLiteral("Error: File \"%1\" not found.").arg(dir->path()));

        QVERIFY(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().isEmpty());
        QVERIFY(Documents(*frame).windowList().isEmpty());
        QVERIFY(dialogs.errors().isEmpty());
    }

    // Qt neither lists nor opens a file whose name is not UTF-8: its name typed the way it
    // reads (in Latin-1, or as Qt shows it) says so instead of that no such file exists.
    void aNameThatIsNotUtf8IsToldWhenTyped()
    {
        // In Latin-1 the byte E9 is the accented letter, but in UTF-8 it would have to begin a
        // longer sequence, so the name cannot be decoded.
        const FileNamedInBytes latin1(QFile::encodeName(dir->path()) + "/caf\xe9.txt", "x");
        ScriptedDialogs dialogs;
        // The first name is how a person would type it; the second has the replacement character
        // Qt shows for a byte it cannot decode.
        for (const QString &typed :
             {path(QStringLiteral("caf\u00e9.txt")), path(QStringLiteral("caf\ufffd.txt"))}) {
            dialogs.chooseFile(typed);
            Item(*frame, "Browse1")->trigger();
        }
        // Whichever way it was typed, the message gives the name as Qt shows it, so both attempts
        // tell the same.
        const QString told = QStringLiteral("Error: File \"%1\" cannot be opened: its name is not "
                                            "valid UTF-8.")
                                 .arg(path(QStringLiteral("caf\ufffd.txt")));
        QCOMPARE(dialogs.messages(), (QStringList{told, told}));
        QVERIFY(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().isEmpty());
    }

    // A file manager's drag of files, onto a document or the frame's empty client area: each
    // opens as Browse opens it, with the same messages, and is recorded; the names that come
    // with them as text are never inserted.
    void droppedFilesOpenAsBrowseOpensThem_data()
    {
        QTest::addColumn<bool>("ontoDocument");
        QTest::newRow("onto a document") << true;
        QTest::newRow("onto the client area") << false;
    }
    void droppedFilesOpenAsBrowseOpensThem()
    {
        QFETCH(bool, ontoDocument);
        ScriptedDialogs dialogs;
        Item(*frame, "New1")->trigger();
        TChildForm *untitled = frame->ActiveMDIChild();
        const QString file = fixture(QStringLiteral("dropped.txt"), "dropped\ntext");
        const QString zero = QStringLiteral("/dev/zero");
        QMimeData data;
        // One file that opens, one folder that counts as not found and one device that is refused:
        // a failure in the list must not stop the names after it.
        data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(dir->path()),
                      QUrl::fromLocalFile(zero)});
        data.setText(file);

        // Mouse and drag events of a scroll area arrive at its viewport, not at the widget around
        // it.
        QWidget *target = ontoDocument ? untitled->Memo()->viewport()
                                       : Item<QMdiArea>(*frame, "ClientArea")->viewport();
        const QPoint at = target->rect().center();
        // The source offers both copy and move. Were a move accepted, the file manager would be
        // free to delete the files afterwards.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction); // never moved: the files stay
        // Qt hands the drop to the widget that took the drag: the frame, not the editor.
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        QVERIFY(dropped.isAccepted());
        QCOMPARE(dropped.dropAction(), Qt::CopyAction);

        // The files need not be opened by the time the drop event returns. The device is last in
        // the list, so once its error has come the others are done, and the checks below need not
        // wait.
        QTRY_COMPARE(dialogs.errors(),
                     QStringList{QStringLiteral("Cannot open file %1.").arg(zero)});
        QCOMPARE(dialogs.messages(),
                 (QStringList{Opened,
                              QStringLiteral("Error: File \"%1\" not found.").arg(dir->path())}));
        QCOMPARE(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().size(), 2);
        TChildForm *opened = frame->ActiveMDIChild();
        QCOMPARE(opened->FileName(), file);
        QCOMPARE(opened->WindowLabel(), QStringLiteral("2:") + file);
        QCOMPARE(MemoBytes(opened), QByteArray("dropped\r\ntext"));
        QCOMPARE(Recent(*frame).recentFiles().value(0), file);
        // The drag carried the file's name as text too; the document under the pointer must not
        // have taken it.
        QCOMPARE(MemoBytes(untitled), QByteArray());
    }

    // Text dropped without a list of files is text, inserted where it is dropped.
    void droppedTextWithoutFilesIsInserted()
    {
        ScriptedDialogs dialogs;
        Item(*frame, "New1")->trigger();
        TChildForm *untitled = frame->ActiveMDIChild();
        QMimeData data;
        data.setText(QStringLiteral("/some/name.txt"));
        QWidget *target = untitled->Memo()->viewport();
        // The document is empty, so any point of its viewport stands for the start of the text.
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        QVERIFY(dropped.isAccepted());
        // Text that looks like a path is still text: it is inserted, and no file of that name is
        // looked for.
        QCOMPARE(MemoBytes(untitled), QByteArray("/some/name.txt"));
        QCOMPARE(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().size(), 1);
        QVERIFY(dialogs.messages().isEmpty());
    }

    void dialogsAddTxtAndKeepTheLastFilter()
    {
        ScriptedDialogs dialogs;
        const QString notes = fixture(QStringLiteral("notes.txt"), "n");
        // The choice of filter does not change the added extension: with the macro filter
        // selected, "notes" still becomes "notes.txt".
        dialogs.selectFilter(QStringLiteral("Ostrel Macro Files (*.mac)"));
        dialogs.chooseFile(path(QStringLiteral("notes"))); // typed without an extension
        Item(*frame, "Browse1")->trigger();
        QCOMPARE(frame->ActiveMDIChild()->FileName(), notes);

        dialogs.cancelFileDialog();
        Item(*frame, "Browse1")->trigger();
        dialogs.cancelFileDialog();
        Item(*frame, "NewFile1")->trigger();
        const auto shown = dialogs.fileDialogs();
        QCOMPARE(shown.size(), 3);
        // The open dialog comes back with the filter used last, but with its name box set to
        // "*.txt" again.
        QCOMPARE(shown[1].filter, QStringLiteral("Ostrel Macro Files"));
        QCOMPARE(shown[1].text, QStringLiteral("*.txt"));
        QCOMPARE(shown[2].kind, ScriptedDialogs::Kind::SaveDialog);
        // The save dialog has a filter of its own, which a choice made in the open dialog does not
        // move.
        QCOMPARE(shown[2].filter, QStringLiteral("Text Files"));
        QCOMPARE(Item<QFileDialog>(*frame, "OpenDialog1")->defaultSuffix(), QStringLiteral("txt"));
        QVERIFY(Item<QFileDialog>(*frame, "SaveDialog1")
                    ->testOption(QFileDialog::DontConfirmOverwrite));
        // With AnyFile the dialog lets a missing name through, so the frame can answer with its
        // own "not found" message.
        QCOMPARE(Item<QFileDialog>(*frame, "OpenDialog1")->fileMode(), QFileDialog::AnyFile);
    }

    void openingOneFileTwiceGivesTwoWindows()
    {
        ScriptedDialogs dialogs;
        const QString file = fixture(QStringLiteral("twice.txt"), "");
        TChildForm *first = browse(dialogs, file);
        TChildForm *second = browse(dialogs, file);
        // The open does not look for a window that has the file already; both windows then carry
        // the same name and differ by number.
        QVERIFY(first != second);
        QCOMPARE(second->WindowLabel(), QStringLiteral("2:") + file);
        QCOMPARE(MemoBytes(second), QByteArray()); // an empty file is a document like any other
        QCOMPARE(dialogs.messages(), (QStringList{Opened, Opened}));
    }

    void bytesSurviveOpenAndSave_data()
    {
        // Each row gives the bytes on disk, the bytes expected in the editor and in the saved
        // file, and whether the text is taken for UTF-8.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n") << true;
        QTest::newRow("CR") << QByteArray("a\rb") << QByteArray("a\r\nb") << true;
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << true;
        // Five breaks in a row of kinds: CR, LF, CR LF, LF and CR. The CR LF counts as one and
        // each of the others gains its missing half.
        QTest::newRow("mixed") << QByteArray("1\r2\n3\r\n\n\r")
                               << QByteArray("1\r\n2\r\n3\r\n\r\n\r\n") << true;
        QTest::newRow("no final break") << QByteArray("abc") << QByteArray("abc") << true;
        QTest::newRow("empty") << QByteArray() << QByteArray() << true;
        QByteArray all = ByteValuesFrom(1);
        QByteArray allSaved = all;
        // Counting upwards puts LF two bytes before CR, with 0B and 0C between, so both are lone
        // breaks and each is completed.
        allSaved.replace("\n\x0b\x0c\r", "\r\n\x0b\x0c\r\n");
        QTest::newRow("every byte 1 to 255") << all << allSaved << false;
        // The lengths are given because a C string would end at the first NUL. The saved text is
        // one byte longer, for the CR added to the LF.
        QTest::newRow("NUL bytes")
            << QByteArray("a\0b\n\0", 5) << QByteArray("a\0b\r\n\0", 6) << true;
        // E9 before a line break is an unfinished sequence, C0 80 is an overlong form and FF does
        // not occur in UTF-8. The document is opened as 8-bit text and its bytes come back as they
        // were.
        QTest::newRow("invalid UTF-8") << QByteArray("caf\xe9\n\xc0\x80\xff")
                                       << QByteArray("caf\xe9\r\n\xc0\x80\xff") << false;
        QTest::newRow("valid UTF-8") << QByteArray("caf\xc3\xa9\n\xe2\x82\xac")
                                     << QByteArray("caf\xc3\xa9\r\n\xe2\x82\xac") << true;
        QTest::newRow("only line breaks")
            << QByteArray("\n\r\n\r") << QByteArray("\r\n\r\n\r\n") << true;
        QTest::newRow("many lines in several pieces")
            << manyLines() << withCrLf(manyLines()) << true;
        // 8 bytes by 40000 make 320000, several pieces. A piece of 128 KB ends exactly after a CR
        // LF here, the opposite of the split one in manyLines().
        const QByteArray crLf = QByteArray("a line\r\n").repeated(40000);
        QTest::newRow("CR LF in several pieces") << crLf << crLf << true;
    }
    void bytesSurviveOpenAndSave()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        QFETCH(bool, utf8);
        const UserLocale japanese(JapaneseLocale); // where no row but UTF-8 is text
        ScriptedDialogs dialogs;
        const QString name = fixture(QStringLiteral("bytes.txt"), file);
        TChildForm *child = browse(dialogs, name);
        QVERIFY(child);
        QCOMPARE(child->Memo()->isUtf8(), utf8);
        QCOMPARE(MemoBytes(child), saved);
        // The engine's index of lines agrees with the text.
        const int lines = child->Memo()->lines();
        // One line more than there are breaks: text that ends in a break has an empty last line,
        // and an empty file has one line.
        QCOMPARE(lines, saved.count("\r\n") + 1);
        const qsizetype lastBreak = saved.lastIndexOf("\r\n");
        // The last line starts just after the last break. In "a\r\nb\r\n" that break is at 4, so
        // the line starts at 6, the end of the text; without any break it starts at 0.
        QCOMPARE(child->Memo()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lines - 1),
                 lastBreak < 0 ? 0 : lastBreak + 2);

        Item<QToolButton>(*frame, "SpeedButton2")->click(); // Save, under its own name
        QCOMPARE(ReadBytes(name), saved);
        QCOMPARE(dialogs.messages(), (QStringList{Opened, Saved}));
        // The one dialog is that of the opening; Save knew the name and asked nothing.
        QCOMPARE(dialogs.fileDialogs().size(), 1);
    }

    void aFileOfAnotherCodePageShowsOneCharacterPerByte()
    {
        const UserLocale japanese(JapaneseLocale); // "caf\xe9!" is no Shift-JIS
        ScriptedDialogs dialogs;
        TChildForm *child = browse(dialogs, fixture(QStringLiteral("latin1.txt"), "caf\xe9!"));
        QTest::keyClick(child->Memo(), Qt::Key_End);
        // Five characters precede the cursor and columns count from 1. In the 8-bit document these
        // are also five bytes.
        QCOMPARE(child->windowTitle(),
                 QStringLiteral("1:%1 Row: 1 Column: 6").arg(child->FileName()));
        QCOMPARE(child->Memo()->text(), QString::fromLatin1("caf\xe9!"));

        TChildForm *utf8 = browse(dialogs, fixture(QStringLiteral("utf8.txt"), "caf\xc3\xa9!"));
        QTest::keyClick(utf8->Memo(), Qt::Key_End);
        // The same five characters take six bytes in UTF-8. Column 6, not 7, shows that characters
        // are counted.
        QCOMPARE(utf8->windowTitle(),
                 QStringLiteral("2:%1 Row: 1 Column: 6").arg(utf8->FileName()));
        QCOMPARE(utf8->Memo()->text(), QString::fromUtf8("caf\xc3\xa9!"));
    }

    // The engine writes each character of typed or pasted text that an 8-bit document cannot
    // hold as a '?': such input is refused, while one of Latin-1 goes in as its byte.
    void anEightBitDocumentTakesOnlyCharactersItHolds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("selected");    // characters selected at the end of the text
        QTest::addColumn<QString>("refused"); // the character the notice names
        QTest::addColumn<QByteArray>("saved");
        const QByteArray text = "caf\xe9 ok";
        // Keeps the rows short. An empty refused character means that the input is accepted and no
        // notice is expected.
        const auto row = [&](const char *name, const char *how, const QString &input, int selected,
                             const QString &refused, const QByteArray &saved) {
            QTest::newRow(name) << QString::fromLatin1(how) << input << selected << refused
                                << saved;
        };
        row("typed euro sign", "type", QStringLiteral("\u20ac"), 0, QStringLiteral("\u20ac"), text);
        // The two selected characters "ok" must still be there afterwards: a refusal has to come
        // before the selection is deleted.
        row("typed Hebrew letter over a selection", "type", QStringLiteral("\u05e9"), 2,
            QStringLiteral("\u05e9"), text);
        // Accepted input replaces the selection as usual, so "ok" gives way to the one byte E9.
        row("typed Latin-1 letter over a selection", "type", QStringLiteral("\u00e9"), 2, {},
            "caf\xe9 \xe9");
        // Only the middle character is impossible, yet nothing of the paste goes in; a part of it
        // would be a silent loss.
        row("pasted with a key", "paste key", QStringLiteral("a\u20acb"), 0,
            QStringLiteral("\u20ac"), text);
        // The notice names the first character that does not fit, here the second one pasted, and
        // the selection is kept.
        row("pasted from the menu over a selection", "paste menu", QStringLiteral("\u00fc\u20ac"),
            2, QStringLiteral("\u20ac"), text);
        row("pasted Latin-1", "paste menu", QStringLiteral("\u00f1\u00fc"), 0, {},
            text + "\xf1\xfc");
        // This character takes two UTF-16 units. The notice has to show it whole, not half of the
        // pair.
        row("committed by an input method", "input method", QStringLiteral("x\U0001F600"), 0,
            QStringLiteral("\U0001F600"), text);
        row("Latin-1 committed by an input method", "input method", QStringLiteral("\u00e0"), 0, {},
            text + "\xe0");
        row("dropped", "drop", QStringLiteral("\u0416"), 0, QStringLiteral("\u0416"), text);
        row("dropped Latin-1", "drop", QStringLiteral("\u00c6"), 0, {}, text + "\xc6");
    }
    void anEightBitDocumentTakesOnlyCharactersItHolds()
    {
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(int, selected);
        QFETCH(QString, refused);
        QFETCH(QByteArray, saved);
        const UserLocale japanese(JapaneseLocale); // "caf\xe9 ok" is no Shift-JIS
        ScriptedDialogs dialogs;
        const QString name = fixture(QStringLiteral("latin1.txt"), "caf\xe9 ok");
        TChildForm *child = browse(dialogs, name);
        QsciScintilla *memo = child->Memo();
        QVERIFY(!memo->isUtf8());
        QTest::keyClick(memo, Qt::Key_End);
        // The cursor is at the end, so each step extends the selection by one character to the
        // left.
        for (int i = 0; i < selected; ++i)
            QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);

        if (how == QLatin1String("type")) {
            TypeText(memo, input);
        } else if (how.startsWith(QLatin1String("paste"))) {
            QGuiApplication::clipboard()->setText(input);
            if (how == QLatin1String("paste key"))
                QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            else
                Item(*frame, "Paste1")->trigger();
        } else if (how == QLatin1String("input method")) {
            // An input method delivers finished text in an event of its own, with no key press and
            // no paste, so it needs its own guard.
            QInputMethodEvent commit;
            commit.setCommitString(input);
            QCoreApplication::sendEvent(memo, &commit);
        } else {
            QMimeData data;
            data.setText(input);
            // A point far below and to the right of the short text, where a drop lands at the end
            // of it.
            const QPoint at = memo->viewport()->rect().bottomRight() - QPoint(2, 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(memo->viewport(), &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(memo->viewport(), &drop);
        }
        // Lets anything the input has queued run, so that a notice shown later is counted too.
        QCoreApplication::processEvents();

        const QString notice = QStringLiteral("Cannot add \"%1\": this document is 8-bit text "
                                              "(Latin-1), which has no such character.");
        QStringList told{Opened};
        if (!refused.isEmpty())
            told.append(notice.arg(refused));
        QCOMPARE(dialogs.messages(), told);
        Item<QToolButton>(*frame, "SpeedButton2")->click();
        // The saved bytes show what the document really holds; the text on screen could hide a
        // character replaced by '?'.
        QCOMPARE(ReadBytes(name), saved);
    }

    void loadedTextIsNotUndone()
    {
        ScriptedDialogs dialogs;
        TChildForm *child = browse(dialogs, fixture(QStringLiteral("u.txt"), "kept"));
        QTest::keyClicks(child->Memo(), QStringLiteral("x"));
        Item(*frame, "Undo1")->trigger();
        // The first undo takes back the typed letter. The second finds nothing more, as the
        // loading is not a step that can be undone.
        Item(*frame, "Undo1")->trigger();
        QCOMPARE(MemoBytes(child), QByteArray("kept"));
        QTest::keyClick(child->Memo(), Qt::Key_Return);
        QCOMPARE(MemoBytes(child), QByteArray("\r\nkept")); // typed line breaks are CR LF
    }

    void saveAsksForANameForAnUntitledDocumentAndRelabelsIt()
    {
        ScriptedDialogs dialogs;
        Item(*frame, "New1")->trigger();
        TChildForm *child = frame->ActiveMDIChild();
        QTest::keyClicks(child->Memo(), QStringLiteral("abc"));

        Item<QToolButton>(*frame, "SpeedButton2")->click(); // cancelled
        QCOMPARE(child->FileName(), QStringLiteral("untitled1"));
        QCOMPARE(child->WindowLabel(), QStringLiteral("1:untitled1"));
        QVERIFY(dialogs.messages().isEmpty());
        // Cancelling the dialog must not have created an empty file.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());

        const QString file = path(QStringLiteral("a.txt"));
        dialogs.chooseFile(file);
        Item<QToolButton>(*frame, "SpeedButton2")->click();
        QCOMPARE(ReadBytes(file), QByteArray("abc"));
        QCOMPARE(dialogs.messages(), QStringList{Saved});
        QCOMPARE(child->FileName(), file);
        QCOMPARE(child->WindowLabel(), QStringLiteral("1:") + file);
        // Still four actions: the document's entry has been renamed, not joined by a second one.
        QCOMPARE(Item<QMenu>(*frame, "Window1")->actions().size(), 4);
        QCOMPARE(Item<QMenu>(*frame, "Window1")->actions().last()->text(),
                 QStringLiteral("1:") + file);
        QTRY_COMPARE(child->windowTitle(), QStringLiteral("1:%1 Row: 1 Column: 4").arg(file));

        // Now it has a name: Save writes there without asking.
        QTest::keyClick(child->Memo(), Qt::Key_Return);
        Item<QToolButton>(*frame, "SpeedButton2")->click();
        QCOMPARE(ReadBytes(file), QByteArray("abc\r\n"));
        // One dialog was cancelled and one answered. The save just made under the document's own
        // name added none.
        QCOMPARE(dialogs.fileDialogs().size(), 2);
        QCOMPARE(dialogs.messages(), (QStringList{Saved, Saved}));
    }

    void aFileNamedUntitledIsSavedIntoItself()
    {
        // Opened by a relative name, as a hand-written settings file can hold one.
        ScriptedDialogs dialogs;
        fixture(QStringLiteral("untitled9.txt"), "old");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir->path()));
        QString name = QStringLiteral("untitled9.txt");
        // Calls the open directly with a relative name, which then stays the document's name as
        // given.
        const bool opened = Files(*frame).FileOpen(name);
        TChildForm *child = frame->ActiveMDIChild();
        QTest::keyClicks(child->Memo(), QStringLiteral("new "));
        Item<QToolButton>(*frame, "SpeedButton2")->click();
        // Results are read into variables here and checked later. A failed check returns from the
        // function at once and would leave the process in a folder that is about to be deleted.
        const QByteArray saved = ReadBytes(QStringLiteral("untitled9.txt"));
        QVERIFY(QDir::setCurrent(before));

        QVERIFY(opened);
        QCOMPARE(saved, QByteArray("new old"));
        // The name begins like that of a new document, but the document came from a file, so Save
        // must not ask for another name.
        QVERIFY(dialogs.fileDialogs().isEmpty());
        QCOMPARE(dialogs.messages(), (QStringList{Opened, Saved}));
        QCOMPARE(child->FileName(), QStringLiteral("untitled9.txt"));
        QCOMPARE(child->WindowLabel(), QStringLiteral("1:untitled9.txt"));
    }

    void saveReplacesAnExistingFileWithoutAQuestion()
    {
        ScriptedDialogs dialogs;
        const QString existing = fixture(QStringLiteral("old.txt"), "old contents that are longer");
        Item(*frame, "New1")->trigger();
        dialogs.chooseFile(existing);
        Item<QToolButton>(*frame, "SpeedButton2")->click();
        // The old contents were longer, so nothing of them may remain behind the new ones.
        QCOMPARE(ReadBytes(existing), QByteArray()); // an empty document writes an empty file
        QCOMPARE(dialogs.messages(), QStringList{Saved});
    }

    void saveAsWritesTwiceAndRelabels()
    {
        ScriptedDialogs dialogs;
        const QString original = fixture(QStringLiteral("b.txt"), "text");
        TChildForm *child = browse(dialogs, original);
        const QString copy = path(QStringLiteral("copy.txt"));
        dialogs.chooseFile(copy);
        Item(*frame, "NewFile1")->trigger();

        QCOMPARE(ReadBytes(copy), QByteArray("text"));
        // One save-as tells "File Saved" twice; the file it leaves is the same as after one write.
        QCOMPARE(dialogs.messages(), (QStringList{Opened, Saved, Saved}));
        QCOMPARE(child->FileName(), copy);
        QCOMPARE(child->WindowLabel(), QStringLiteral("1:") + copy);
        QTRY_COMPARE(child->windowTitle(), QStringLiteral("1:%1 Row: 1 Column: 1").arg(copy));

        // Save-as on an untitled document too; WindowList already holds two labels.
        Item(*frame, "New1")->trigger();
        const QString other = path(QStringLiteral("other.txt"));
        dialogs.chooseFile(other);
        Item(*frame, "NewFile1")->trigger();
        QVERIFY(FileExists(other));
        QCOMPARE(frame->ActiveMDIChild()->WindowLabel(), QStringLiteral("3:") + other);
    }

    void saveAndSaveAsDoNothingWithoutADocument()
    {
        ScriptedDialogs dialogs;
        Item<QToolButton>(*frame, "SpeedButton2")->click();
        Item(*frame, "NewFile1")->trigger();
        QString name;
        // With no document open the save reports failure by its result alone, and the next check
        // shows that no box or dialog of any kind appeared.
        QVERIFY(!Files(*frame).Save_File(name));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void saveKeepsLinksAndPermissions()
    {
        ScriptedDialogs dialogs;
        const QString target = fixture(QStringLiteral("target.txt"), "before");
        QVERIFY(
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // Read back from the file instead of reusing the flags above, because Qt also reports what
        // the current user may do.
        const QFile::Permissions permissions = QFile::permissions(target);
        const QString link = path(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(target, link));
        TChildForm *child = browse(dialogs, link);
        QTest::keyClicks(child->Memo(), QStringLiteral("after "));
        Item<QToolButton>(*frame, "SpeedButton2")->click();

        QVERIFY(QFileInfo(link).isSymLink());
        // The link is still a link and the new bytes are in its target. Renaming a new file over
        // the link's name would have split the two.
        QCOMPARE(ReadBytes(target), QByteArray("after before"));
        QCOMPARE(QFile::permissions(target), permissions);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::System),
                 (QStringList{QStringLiteral("link.txt"), QStringLiteral("target.txt")}));
    }

    void extendedAttributesAreKept()
    {
        ScriptedDialogs dialogs;
        const QString file = fixture(QStringLiteral("labelled.txt"), "old");
        const QByteArray name = QFile::encodeName(file);
        // The length is 4, so the NUL is not stored. A save that puts a new file in place has to
        // copy such attributes, as they belong to the old inode.
        QVERIFY(::setxattr(name.constData(), "user.corvane", "kept", 4, 0) == 0);
        OpenTypeAndSave(*frame, dialogs, file, QStringLiteral("new "));

        QCOMPARE(ReadBytes(file), QByteArray("new old"));
        // Eight zero bytes for a value of four, so what is read back ends in a NUL and can be
        // compared as a string.
        char value[8] = {};
        QCOMPARE(::getxattr(name.constData(), "user.corvane", value, sizeof value), ssize_t(4));
        QCOMPARE(QByteArray(value), QByteArray("kept"));
    }

    void namesUpToTheLongestTheFileSystemTakesAreSaved_data()
    {
        // The save's hidden files beside the file (the new file a rename puts in place, the
        // copy of the old bytes kept for a save in place) take the name with more around it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("inPlace");
        const auto bytes = [](int count, QChar character) { return QString(count, character); };
        // A dot, 241 bytes, a dot and 13 letters make 256, one more than a name of 255 bytes may
        // have. This is the shortest name that has to be cut.
        QTest::newRow("new, 241 bytes")
            << bytes(237, u'a') + QStringLiteral(".txt") << false << false;
        QTest::newRow("new, 255 bytes")
            << bytes(251, u'a') + QStringLiteral(".txt") << false << false;
        // One single byte and then pairs: 1 + 250 + 4 = 255. With 13 letters after it 240 bytes
        // are left for the name, which would end inside a pair, so the cut has to step back to
        // 239.
        QTest::newRow("existing, 255 bytes of two-byte characters")
            << u'a' + bytes(125, u'\u00e9') + QStringLiteral(".txt") << true << false;
        // 82 characters of three bytes and the extension make 250. The copy's '~' leaves 239
        // bytes, and 79 whole characters use 237 of them.
        QTest::newRow("in place, 250 bytes of three-byte characters")
            << bytes(82, u'\u20ac') + QStringLiteral(".txt") << true << true;
    }
    void namesUpToTheLongestTheFileSystemTakesAreSaved()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(bool, inPlace);
        const QString file = exists ? fixture(name, "old text") : path(name);
        // A second name for the file makes the save overwrite it in place and keep a copy of the
        // old bytes meanwhile.
        if (inPlace)
            QVERIFY(HardLink(file, path(QStringLiteral("second.txt"))));
        const QStringList before = QDir(dir->path()).entryList(QDir::Files);
        TMemo memo;
        memo.setText(QStringLiteral("new"));

        QStringList made; // what the save made beside the file, seen while it runs
        try {
            // The callback is told of progress while the hidden file still exists, which makes it
            // the place to look for it. Returning true lets the save go on.
            QVERIFY(WriteTextFile(file, memo, [&](qint64, qint64) {
                made = QDir(dir->path())
                           .entryList(QDir::Files | QDir::Hidden)
                           .filter(QRegularExpression(QStringLiteral("^\\.")));
                return true;
            }));
        } catch (const PlatformError &failure) {
            QFAIL(qPrintable(failure.message()));
        }

        QCOMPARE(ReadBytes(file), QByteArray("new"));
        // After the save the folder holds what it held before, or just the new file; the hidden
        // one is gone.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
                 exists ? before : QStringList{name});
        QCOMPARE(made.size(), 1);
        const QByteArray hidden = QFile::encodeName(made.value(0));
        QVERIFY2(hidden.size() <= 255, hidden.constData());
        // A dot, as much of the name as fits, cut between whole characters, a dot, at most 13
        // random letters, and a '~' for a copy.
        QCOMPARE(QString::fromUtf8(hidden).toUtf8(), hidden);
        // What stands between the leading dot and the last one. In ".abc.xyz~" the last dot is at
        // 4, so three bytes are taken from position 1.
        const QByteArray kept = hidden.mid(1, hidden.lastIndexOf('.') - 1);
        QVERIFY(QFile::encodeName(name).startsWith(kept));
        // The two dots, 13 letters and the '~' leave 239 bytes, and a whole character of three
        // bytes can waste at most two of them. More than 236 must therefore be kept: the name may
        // not be cut shorter than needed.
        QVERIFY2(kept.size() > 255 - 2 - 13 - 1 - 3, hidden.constData());
    }

    void aSaveInPlaceThatCannotBeUndoneNamesTheCopyOfTheOldBytes()
    {
        // A second name makes the save write in place. The file may grow no further once the
        // first piece is written, and cannot even take its old bytes back.
        QByteArray old(1 << 20, Qt::Uninitialized);
        // A running alphabet, so bytes put back in the wrong place would differ; a file of one
        // repeated letter would hide that.
        for (qsizetype i = 0; i < old.size(); ++i)
            old[i] = static_cast<char>('a' + i % 26);
        const QString file = fixture(QStringLiteral("linked.txt"), old);
        QVERIFY(QFile::link(file, path(QStringLiteral("symbolic.txt")))); // not a second name
        QVERIFY(HardLink(file, path(QStringLiteral("hard.txt"))));
        TMemo memo;
        const QByteArray text(9 << 20, 'n');
        memo.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, text.size(), text.constData());

        // The limit has to begin inside the callback, after the copy has been made, and outlive
        // that call. An optional outside it allows both.
        std::optional<FileSizeLimit> limit;
        QString report;
        try {
            WriteTextFile(file, memo, [&](qint64, qint64) {
                // Half the old size, 512 KB: neither the rest of the new text nor the full 1 MB of
                // old bytes can be written past that point.
                limit.emplace(old.size() / 2);
                return true;
            });
        } catch (const PlatformError &failure) {
            report = failure.message();
        }
        // Lifted before the checks, which should run under ordinary conditions.
        limit.reset();
        const QString prefix =
            QStringLiteral("Stream write error. The file's old bytes are kept in ");
        QVERIFY2(report.startsWith(prefix), qPrintable(report));
        // The report ends with the path itself, so all that follows the prefix names the copy.
        const QString copy = report.mid(prefix.size());
        QCOMPARE(ReadBytes(copy), old);
        // The copy is kept for the user and outlives the save, so the test has to remove it.
        QVERIFY(QFile::remove(copy));
    }

    // A save in place keeps a copy of the old bytes first: where there is no room for it, the
    // save is refused, the file untouched, and the report says why under its first line.
    void aSaveInPlaceWithNoRoomForTheCopySaysWhy()
    {
        const QByteArray old(256 << 10, 'o');
        const QString file = fixture(QStringLiteral("linked.txt"), old);
        QVERIFY(HardLink(file, path(QStringLiteral("hard.txt"))));
        TMemo memo;
        memo.setText(QStringLiteral("new"));

        QString report;
        {
            // 128 KB, too little for the 256 KB copy but ample for the three new bytes. The
            // failure can therefore come only from the copy.
            const FileSizeLimit limit(old.size() / 2); // as a full disk fails the copy
            try {
                WriteTextFile(file, memo);
            } catch (const PlatformError &failure) {
                report = failure.message();
            }
        }
        // The reason is the system's own text for the error, which is in the encoding of the
        // locale and is converted from it.
        QCOMPARE(report, QStringLiteral("Cannot create file %1.\rNo copy of its old bytes, which a "
                                        "save in place keeps first, could be made: %2. The file "
                                        "is as it was.")
                             .arg(file, QString::fromLocal8Bit(std::strerror(EFBIG))));
        // The copy is made before the file is touched, so giving up at this point needs nothing to
        // be put back.
        QCOMPARE(ReadBytes(file), old);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("hard.txt"), QStringLiteral("linked.txt")}));
    }

    void longWorkShowsItsProgressAndEndsAsUsual()
    {
        ScriptedDialogs dialogs;
        const AllWorkIsLong allLong;
        const QString file = fixture(QStringLiteral("long.txt"), manyLines());
        TChildForm *child = browse(dialogs, file);
        QVERIFY(child);
        // Showing the progress window between the pieces must not change what is read.
        QCOMPARE(MemoBytes(child), withCrLf(manyLines()));
        QCOMPARE(child->WindowLabel(), QStringLiteral("1:") + file);
        QCOMPARE(Recent(*frame).recentFiles(), QStringList{file});

        Item<QToolButton>(*frame, "SpeedButton2")->click();
        QCOMPARE(ReadBytes(file), withCrLf(manyLines()));
        // One window for the opening and one for the saving, in that order, though both took
        // several pieces.
        QCOMPARE(dialogs.progressWindows(), (QStringList{QStringLiteral("Opening ") + file,
                                                         QStringLiteral("Saving ") + file}));
        QCOMPARE(dialogs.messages(), (QStringList{Opened, Saved}));
        for (const auto &shown : dialogs.shown) {
            if (shown.kind == ScriptedDialogs::Kind::Progress)
                QCOMPARE(shown.title, QStringLiteral("Corvane"));
        }
    }

    void cancellingALongOpenLeavesNothing()
    {
        ScriptedDialogs dialogs;
        Item(*frame, "New1")->trigger();
        const AllWorkIsLong allLong;
        const QString file = fixture(QStringLiteral("a.txt"), manyLines());
        // The cancel is queued before the open starts and is used when its progress window
        // appears.
        dialogs.cancelProgress();
        dialogs.chooseFile(file);
        Item(*frame, "Browse1")->trigger();

        QCOMPARE(dialogs.progressWindows(), QStringList{QStringLiteral("Opening ") + file});
        QVERIFY(dialogs.messages().isEmpty());
        // Cancelling is the user's wish, so it is told neither as an error nor as a message.
        QVERIFY(dialogs.errors().isEmpty());
        QCOMPARE(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().size(), 1);
        QCOMPARE(Documents(*frame).windowList(), QStringList{QStringLiteral("1:untitled1")});
        QCOMPARE(Item<QMenu>(*frame, "Window1")->actions().last()->text(),
                 QStringLiteral("1:untitled1"));
        QVERIFY(Recent(*frame).recentFiles().isEmpty());
        Item(*frame, "New1")->trigger(); // numbered as if nothing had happened
        QCOMPARE(frame->ActiveMDIChild()->WindowLabel(), QStringLiteral("2:untitled2"));
    }

    void cancellingALongSaveLeavesTheOldFile()
    {
        ScriptedDialogs dialogs;
        const QString file = fixture(QStringLiteral("keep.txt"), "old bytes");
        TChildForm *child = browse(dialogs, file);
        QTest::keyClicks(child->Memo(), QStringLiteral("new "));
        Item(*frame, "New1")->trigger();
        TChildForm *untitled = frame->ActiveMDIChild();
        QTest::keyClicks(untitled->Memo(), QStringLiteral("text"));
        const QStringList recent = Recent(*frame).recentFiles();
        const auto listing = [&] {
            return QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        };
        const QStringList before = listing();
        // Begins only now, so that the opening above showed no progress window and the three
        // counted below all belong to saves.
        const AllWorkIsLong allLong;

        // Save under its own name, Save with a name chosen, and Save-as: each cancelled.
        Item<QMdiArea>(*frame, "ClientArea")->setActiveSubWindow(child);
        dialogs.cancelProgress();
        Item<QToolButton>(*frame, "SpeedButton2")->click();
        Item<QMdiArea>(*frame, "ClientArea")->setActiveSubWindow(untitled);
        // This save asks twice: first for the name, then, once the writing has begun, through the
        // progress window.
        dialogs.chooseFile(path(QStringLiteral("new.txt")));
        dialogs.cancelProgress();
        Item<QToolButton>(*frame, "SpeedButton2")->click();
        dialogs.chooseFile(path(QStringLiteral("as.txt")));
        dialogs.cancelProgress();
        Item(*frame, "NewFile1")->trigger();

        QCOMPARE(dialogs.progressWindows().size(), 3);
        QCOMPARE(ReadBytes(file), QByteArray("old bytes"));
        // Covers both kinds of leftovers: a hidden file beside the old one, and the chosen names
        // new.txt and as.txt.
        QCOMPARE(listing(), before);
        QCOMPARE(child->FileName(), file);
        QCOMPARE(child->WindowLabel(), QStringLiteral("1:") + file);
        QCOMPARE(untitled->FileName(), QStringLiteral("untitled1"));
        // The second window but the first untitled document: the two numbers are counted
        // separately, and a cancelled save changes neither.
        QCOMPARE(untitled->WindowLabel(), QStringLiteral("2:untitled1"));
        QCOMPARE(Item<QMenu>(*frame, "Window1")->actions().last()->text(),
                 QStringLiteral("2:untitled1"));
        QCOMPARE(Recent(*frame).recentFiles(), recent);
        QCOMPARE(dialogs.messages(), QStringList{Opened});
        QVERIFY(dialogs.errors().isEmpty());
    }

    void cancellingASaveInPlacePutsTheOldBytesBack()
    {
        ScriptedDialogs dialogs;
        const QString file = fixture(QStringLiteral("shared.txt"), "old bytes");
        const QString second = path(QStringLiteral("second.txt")); // written in place, then
        QVERIFY(HardLink(file, second));
        TChildForm *child = browse(dialogs, file);
        // Makes the text longer than the old bytes, so undoing the save also means cutting the
        // file back to its old length.
        QTest::keyClicks(child->Memo(), QStringLiteral("new text over the "));
        const QStringList before =
            QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        const AllWorkIsLong allLong;
        dialogs.cancelProgress(); // once the first piece is written
        Item<QToolButton>(*frame, "SpeedButton2")->click();

        QCOMPARE(dialogs.progressWindows(), QStringList{QStringLiteral("Saving ") + file});
        // Read by the other name of the same file, which would show the half-written text if the
        // bytes had not been put back.
        QCOMPARE(ReadBytes(second), QByteArray("old bytes"));
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System),
                 before);
        QCOMPARE(dialogs.messages(), QStringList{Opened});
        QVERIFY(dialogs.errors().isEmpty());
    }

    void theRealProgressWindowCancels()
    {
        // No answerer: the real window, cancelled with its button as a person would. The timer
        // fires in the first repaint between pieces, once the window is shown.
        const AllWorkIsLong allLong;
        const QString file = fixture(QStringLiteral("real.txt"), manyLines());
        QString shownText;
        // Becomes null by itself when the window is deleted, so the test can see that it has gone
        // without touching a dead object.
        QPointer<QProgressDialog> shown;
        QTimer::singleShot(0, [&] {
            // There may be no modal window, or one of another kind; the cast then gives null and
            // nothing is clicked.
            shown = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (shown) {
                shownText = shown->labelText();
                shown->findChild<QPushButton *>()->click();
            }
        });
        QString name = file;
        // A cancelled open returns false, as a failed one does.
        QVERIFY(!Files(*frame).FileOpen(name));
        QCOMPARE(shownText, QStringLiteral("Opening ") + file);
        QVERIFY(shown.isNull()); // and gone with the work
        QVERIFY(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().isEmpty());
        QVERIFY(Documents(*frame).windowList().isEmpty());
    }

    void progressShowsAtOnceForWorkItsPaceSaysIsLong()
    {
        ScriptedDialogs dialogs;
        {
            ProgressWindow quick(QStringLiteral("quick"));
            QTest::qWait(60);
            // 99 of 100 parts in 60 ms leave less than a millisecond of work, so no window is
            // shown. The true result means that the work may go on.
            QVERIFY(quick.Advance(99, 100)); // ends long before the delay
        }
        {
            ProgressWindow slow(QStringLiteral("slow"));
            QTest::qWait(60);
            // One part in 60 ms means about six seconds for the whole, so the window appears now
            // instead of after the usual delay.
            QVERIFY(slow.Advance(1, 100)); // at this pace, seconds: shown before its next step
        }
        // The usual delay is in force in this test, so the difference between the two comes from
        // their pace alone.
        QCOMPARE(dialogs.progressWindows(), QStringList{QStringLiteral("slow")});
    }

    void theFirstPaintRunsUnderTheProgressWindowAndCancels()
    {
        // The real window; the new document's first paint, which lays out a long line whole,
        // comes while it shows, and its Cancel then takes the new window away.
        const AllWorkIsLong allLong;
        const QString file = fixture(QStringLiteral("line.txt"), QByteArray(300 * 1024, 'x'));
        // Watches the events of the whole application for the first paint of an editor that
        // happens while a progress window is visible, and cancels at that moment.
        struct CancelAtPaint : QObject {
            bool underProgress = false;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                // The text is painted on the editor's viewport, so the widget that gets the event
                // is a child of the editor.
                auto *editor =
                    watched->parent() ? qobject_cast<QsciScintilla *>(watched->parent()) : nullptr;
                auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
                if (event->type() == QEvent::Paint && editor && !underProgress && progress &&
                    progress->isVisible()) {
                    // Set before cancelling, so that later paints do not cancel again, and read
                    // afterwards as proof that the case occurred.
                    underProgress = true;
                    progress->cancel();
                }
                // The event is only observed; the editor still paints.
                return false;
            }
        } watcher;
        qApp->installEventFilter(&watcher);
        // If the cancel had no effect, the open would end with a message box that waits for a
        // person. This closes it, so that the test fails instead of hanging.
        QTimer confirmations; // answers the box of an open that went on
        connect(&confirmations, &QTimer::timeout, [] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (box && !qobject_cast<QProgressDialog *>(box))
                box->accept();
        });
        confirmations.start(50);
        QString name = file;
        const bool opened = Files(*frame).FileOpen(name);
        qApp->removeEventFilter(&watcher);
        // Windows are removed with deleteLater(), which waits for the event loop. Without this the
        // search for editors below would still find the dead one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(watcher.underProgress);
        QVERIFY(!opened);
        QVERIFY(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().isEmpty());
        QVERIFY(Documents(*frame).windowList().isEmpty());
        // Not just out of the list of windows: no editor may be left anywhere inside the area.
        QVERIFY(Item<QMdiArea>(*frame, "ClientArea")->findChildren<QsciScintilla *>().isEmpty());
    }

    void aLineWhoseLayoutWouldNotFitIsRefusedBeforeAnyWindow()
    {
        // 200 KB in one line needs 460 KB of layout once it shows, on top of its 200 KB and the
        // room to edit it; in short lines, next to none.
        const QString oneLine = fixture(QStringLiteral("one.txt"), QByteArray(200 * 1024, 'x'));
        // 100 lines of 999 letters and a LF. Each LF gains a CR on loading, which gives the 1001
        // bytes a line expected below.
        const QString shortLines =
            fixture(QStringLiteral("short.txt"), QByteArray(999, 'x').append('\n').repeated(100));
        // The text of 200 KB and its layout of 460 KB come to 660 KB, over this amount even before
        // any room for editing.
        SetAvailableMemoryForTesting(640 * 1024);
        // Runs on every way out of the test, so the pretended memory does not reach the tests
        // after it.
        const auto restore = qScopeGuard([] { SetAvailableMemoryForTesting(-1); });
        ScriptedDialogs dialogs;

        dialogs.chooseFile(oneLine);
        Item(*frame, "Browse1")->trigger();
        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Text exceeds memo capacity.")});
        QVERIFY(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().isEmpty());
        // A refused file is not recorded among the recent ones.
        QVERIFY(Recent(*frame).recentFiles().isEmpty());

        TChildForm *child = browse(dialogs, shortLines);
        QVERIFY(child);
        QCOMPARE(MemoBytes(child).size(), 100 * 1001);
        QCOMPARE(dialogs.messages(), QStringList{Opened});
    }

    void aFileOverTheCapacityIsRefusedBeforeAnyWindow()
    {
        ScriptedDialogs dialogs;
        const QString huge = path(QStringLiteral("huge.txt"));
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit for a single line, so this also tells where the limit lies.
        QVERIFY(file.resize(LongestLineCapacity + 1)); // one line of NULs, sparse: takes no disk
        file.close();

        dialogs.chooseFile(huge);
        Item(*frame, "Browse1")->trigger();
        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Text exceeds memo capacity.")});
        QVERIFY(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().isEmpty());
        QVERIFY(Documents(*frame).windowList().isEmpty());
        QVERIFY(dialogs.messages().isEmpty());
    }

    void capacityCountsTheTextAfterItsLineBreaksGrow()
    {
        const QString file = fixture(QStringLiteral("lf.txt"), QByteArray(600, '\n'));
        QVERIFY(file.size() > 0);
        try {
            ReadTextFile(file, 1000); // 600 bytes on disk, 1200 in the editor
            QFAIL("no failure raised");
        } catch (const PlatformError &failure) {
            // The failure itself carries no full stop; the error box adds it, as the checks made
            // through the frame show.
            QCOMPARE(failure.message(), QStringLiteral("Text exceeds memo capacity"));
        }
        // Exactly the capacity is still accepted. A failure raised here would leave the function
        // and fail the test.
        ReadTextFile(file, 1200);
    }

    void aFileChangedBetweenCountingAndLoadingIsReadAgain()
    {
        // Rewritten in place, shorter, after the first piece has been counted: what the load
        // then reads has lone line breaks that the count never saw.
        const QString file = fixture(QStringLiteral("changing.txt"), "x\r\ny\r\npadding");
        bool rewritten = false;
        // Reading goes over the file twice, first counting the size after the breaks have grown,
        // then loading into a buffer of that size. The callback runs between the pieces, which
        // lets the test change the file between the two.
        LoadedText text = ReadTextFile(file, NoCapacityLimit, [&](qint64, qint64) {
            if (!rewritten)
                rewritten = WriteBytes(file, "p\nq\rr\n");
            return true;
        });
        QVERIFY(rewritten);
        TMemo memo;
        // The loaded text is moved, so the variable must not be used after this.
        ShowLoadedText(memo, std::move(text));
        // The text is wholly that of the second version: six bytes, with three lone breaks
        // completed to make nine.
        QCOMPARE(memo.text().toLatin1(), QByteArray("p\r\nq\r\nr\r\n"));
        // Three breaks and the empty line after the last one.
        QCOMPARE(memo.lines(), 4);
    }

    void aFileThatKeepsChangingIsNotShownHalfAndHalf()
    {
        const QString file = fixture(QStringLiteral("restless.txt"), QByteArray(1000, 'a'));
        int rewrites = 0;
        int readings = 0; // each starts its progress again from nothing
        qint64 lastDone = -1;
        try {
            // Shorter after every piece, so that no load ever reads what its count did.
            ReadTextFile(file, NoCapacityLimit, [&](qint64 done, qint64) {
                // Progress that falls back below the last value means that the file is being read
                // from the start again. The initial -1 makes the first call count as a reading.
                readings += done < lastDone || lastDone < 0;
                lastDone = done;
                // One byte shorter each time, 999, then 998 and so on, and all line breaks, which
                // would double on loading.
                WriteBytes(file, QByteArray(1000 - ++rewrites, '\n'));
                return true;
            });
            QFAIL("no failure raised");
        } catch (const PlatformError &failure) {
            QCOMPARE(failure.message(), QStringLiteral("Cannot open file %1").arg(file));
        }
        // The reader tries again when load and count disagree, but not without end: a file that
        // never holds still would otherwise keep it busy for good.
        QCOMPARE(readings, 3); // then it is given up
    }

    void filesThatReportNoSizeAreReadInFullPieces()
    {
        // /proc files report a size of 0; this one holds still while it is read.
        const QString proc = QStringLiteral("/proc/self/environ");
        QFile probe(proc);
        QVERIFY(probe.open(QIODevice::ReadOnly));
        QCOMPARE(probe.size(), 0);
        const QByteArray bytes = probe.readAll();
        // The file has contents although its size is given as 0, so a reader that trusted the size
        // would show an empty document.
        QVERIFY(bytes.size() > 100);
        int told = 0;
        LoadedText text = ReadTextFile(proc, NoCapacityLimit, [&](qint64, qint64) {
            ++told;
            return true;
        });
        TMemo memo;
        ShowLoadedText(memo, std::move(text));
        // left() cuts off whatever the editor returns beyond the length of the text, such as a
        // closing NUL.
        QCOMPARE(memo.bytes(0, memo.length()).left(memo.length()), withCrLf(bytes));
        // A piece sized after the reported 0 would be tiny or empty, and there would be many more
        // calls.
        QCOMPARE(told, 2); // one piece counted, one loaded

        // Its capacity is checked as it is counted: the page map would count for hours.
        told = 0;
        try {
            // The limit is 1 MB, and the size reported for this file gives no warning that it is
            // longer.
            ReadTextFile(QStringLiteral("/proc/self/pagemap"), 1 << 20, [&](qint64, qint64) {
                ++told;
                return true;
            });
            QFAIL("no failure raised");
        } catch (const PlatformError &failure) {
            QCOMPARE(failure.message(), QStringLiteral("Text exceeds memo capacity"));
        }
        // Eight pieces of 128 KB make up the whole 1 MB, so the refusal has to come as soon as the
        // limit is passed, not at the end of the file.
        QVERIFY(told <= 8);
    }
};

CORVANE_TEST_MAIN(TestFiles)
#include "test_files.moc"
