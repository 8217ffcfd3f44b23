// A document's own file changed, replaced, deleted or renamed by another program since the
// document last read or wrote it: Save asks before it writes over it, and No leaves the file
// and the document as they are. Other saves are not asked about.

#include "frame/main2.h"
#include "tests/support/files.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"

#include <Qsci/qsciscintilla.h>

#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QString Saved = QStringLiteral("File Saved\rClick OK to continue.");

QString changedQuestion(const QString &file)
{
    return QStringLiteral("\"%1\" was changed by another program since it was opened. Save "
                          "anyway?")
        .arg(file);
}

QString goneQuestion(const QString &file)
{
    return QStringLiteral("\"%1\" was deleted or renamed by another program since it was opened. "
                          "Save anyway?")
        .arg(file);
}

// Runs a shell command as another program would, with the file as $1.
void otherProgram(const QString &command, const QString &file)
{
    QCOMPARE(QProcess::execute(QStringLiteral("sh"),
                               {QStringLiteral("-c"), command, QStringLiteral("sh"), file}),
             0);
}

} // namespace

class TestChangedFiles : public QObject, protected FrameFixture {
    Q_OBJECT

    void save() { Item<QToolButton>(*frame, "SpeedButton2")->click(); }

private Q_SLOTS:
    void init() { openFrame(); }
    void cleanup() { closeFrame(); }

    void aChangedFileIsWrittenOverOnlyWhenTheUserSaysYes_data()
    {
        QTest::addColumn<QString>("command"); // what another program does to the file, $1
        QTest::addColumn<bool>("gone");
        QTest::newRow("a line appended") << "printf 'their line\\n' >>\"$1\"" << false;
        // The same size, modified later than the document read it.
        QTest::newRow("rewritten in place")
            << "printf 'OURS\\n' >\"$1\" && touch -d '+1 minute' \"$1\"" << false;
        // The same size, and the modification time put back: only the bytes tell.
        QTest::newRow("rewritten in place, its time put back")
            << "t=$(stat -c %y \"$1\") && printf 'OURS\\n' >\"$1\" && touch -d \"$t\" \"$1\""
            << false;
        // The same size and modification time, as another file renamed into its place.
        QTest::newRow("replaced by another file")
            << "cp -p \"$1\" \"$1.new\" && mv \"$1.new\" \"$1\"" << false;
        QTest::newRow("deleted") << "rm \"$1\"" << true;
        QTest::newRow("renamed") << "mv \"$1\" \"$1.old\"" << true;
    }
    void aChangedFileIsWrittenOverOnlyWhenTheUserSaysYes()
    {
        QFETCH(QString, command);
        QFETCH(bool, gone);
        const QString file = Fixture(*dir, QStringLiteral("doc.txt"), "ours\n");
        ScriptedDialogs dialogs;
        dialogs.chooseFile(file);
        Item(*frame, "Browse1")->trigger();
        TChildForm *child = frame->ActiveMDIChild();
        QTest::keyClicks(child->Memo(), "typed ");
        otherProgram(command, file);
        const QByteArray theirs = QFile::exists(file) ? ReadBytes(file) : QByteArray();
        const QStringList before = QDir(dir->path()).entryList(QDir::Files | QDir::Hidden);
        const QStringList recent = Recent(*frame).recentFiles();

        save(); // No
        const QString question = gone ? goneQuestion(file) : changedQuestion(file);
        QCOMPARE(dialogs.questions(), QStringList{question});
        QCOMPARE(dialogs.shown.last().title, QStringLiteral("Corvane"));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), before);
        if (!gone)
            QCOMPARE(ReadBytes(file), theirs);
        QCOMPARE(MemoBytes(child), QByteArray("typed ours\r\n"));
        QCOMPARE(child->FileName(), file);
        QVERIFY(!dialogs.messages().contains(Saved));
        QCOMPARE(Recent(*frame).recentFiles(), recent);

        dialogs.answerQuestion(true);
        save(); // Yes
        QCOMPARE(dialogs.questions(), (QStringList{question, question}));
        QCOMPARE(ReadBytes(file), QByteArray("typed ours\r\n"));
        QCOMPARE(dialogs.messages().last(), Saved);

        save(); // what it wrote is what it now compares with
        QCOMPARE(dialogs.questions().size(), 2);
        QCOMPARE(dialogs.messages().count(Saved), 2);
    }

    // Its bytes as the document last read or wrote them, whatever else another program did.
    void anUnchangedFileIsSavedWithoutAQuestion_data()
    {
        QTest::addColumn<QString>("command"); // what another program does to the file, $1
        QTest::newRow("read") << "cat \"$1\" >/dev/null";
        QTest::newRow("its permissions changed") << "chmod 600 \"$1\"";
        QTest::newRow("a second link made") << "ln \"$1\" \"$1.link\"";
        QTest::newRow("the same bytes written again, its time put back")
            << "t=$(stat -c %y \"$1\") && printf 'ours\\n' >\"$1\" && touch -d \"$t\" \"$1\"";
    }
    void anUnchangedFileIsSavedWithoutAQuestion()
    {
        QFETCH(QString, command);
        const QString file = Fixture(*dir, QStringLiteral("doc.txt"), "ours\n");
        ScriptedDialogs dialogs;
        dialogs.chooseFile(file);
        Item(*frame, "Browse1")->trigger();
        QTest::keyClicks(frame->ActiveMDIChild()->Memo(), "typed ");
        otherProgram(command, file);
        save();
        save();
        QVERIFY(dialogs.questions().isEmpty());
        QCOMPARE(dialogs.messages().count(Saved), 2);
        QCOMPARE(ReadBytes(file), QByteArray("typed ours\r\n"));
    }

    // An untitled document saved, and Save-as: the file written is the one compared with next;
    // a recent file that is not the document's own is written over as ever.
    void theFileComparedWithIsTheOneTheDocumentLastWrote()
    {
        const QString first = dir->filePath(QStringLiteral("first.txt"));
        const QString second = dir->filePath(QStringLiteral("second.txt"));
        const QString other = Fixture(*dir, QStringLiteral("other.txt"), "other\n");
        ScriptedDialogs dialogs;
        Item(*frame, "New1")->trigger();
        TChildForm *child = frame->ActiveMDIChild();
        QTest::keyClicks(child->Memo(), "text");
        dialogs.chooseFile(first);
        save(); // untitled: the dialog
        otherProgram(QStringLiteral("printf 'theirs' >>\"$1\""), first);
        save();
        QCOMPARE(dialogs.questions(), QStringList{changedQuestion(first)});
        QCOMPARE(ReadBytes(first), QByteArray("texttheirs"));

        dialogs.chooseFile(second);
        Item(*frame, "NewFile1")->trigger(); // Save-as writes it twice, asking nothing
        QCOMPARE(child->FileName(), second);
        otherProgram(QStringLiteral("printf 'theirs' >>\"$1\""), first);
        save();
        QCOMPARE(dialogs.questions().size(), 1);
        QCOMPARE(ReadBytes(second), QByteArray("text"));

        // Recent files under File > Save: the other one is written over without a word, even
        // when changed since it was last written.
        Recent(*frame).Manage_Recent_Files_List(other);
        otherProgram(QStringLiteral("printf 'more' >>\"$1\""), other);
        Files(*frame).SaveFileHandler(other);
        QCOMPARE(ReadBytes(other), QByteArray("text"));
        otherProgram(QStringLiteral("printf 'more' >>\"$1\""), other);
        Files(*frame).SaveFileHandler(other);
        QCOMPARE(ReadBytes(other), QByteArray("text"));
        QCOMPARE(dialogs.questions().size(), 1);
        QCOMPARE(dialogs.messages().count(Saved), 6);
    }
};

CORVANE_TEST_MAIN(TestChangedFiles)
#include "test_changed_files.moc"
