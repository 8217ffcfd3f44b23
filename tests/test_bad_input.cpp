// Bad input and hostile names: settings files of every bad kind, a file that vanishes while it
// is being opened, and file names of every kind the file system allows. Each case asserts the
// exact report and that nothing was lost. Run as an unprivileged user (run_unprivileged.sh).

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "documents/child.h"
#include "frame/main2.h"
#include "platform/executable_path.h"
#include "tests/support/files.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The settings file as it reads with an empty list: eight numbered keys, each present even when it
// has no value, and CR LF line ends. A case that expects an entry puts the path in after the "="
// of its key.
const QByteArray EightEmptyKeys = "[Recent Files]\r\nFile 1=\r\nFile 2=\r\nFile 3=\r\nFile 4=\r\n"
                                  "File 5=\r\nFile 6=\r\nFile 7=\r\nFile 8=\r\n";

// The fixed seed makes each run produce the same bytes, so a failure can be repeated. Any value
// from 0 to 255 may turn up, NULs and line breaks included.
QByteArray garbage(qsizetype size)
{
    QRandomGenerator random(7);
    // Leaving the bytes unset is fine only because the loop below writes each one.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = static_cast<char>(random.bounded(256));
    return bytes;
}

// Creates a file whose name is raw bytes, which QString cannot always hold.
bool createRawName(const QByteArray &path)
{
    // A failed open returns false without reaching close, as && stops at the first false operand.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

} // namespace

// Each case and each data row gets a fresh directory, with the program made to believe it runs
// from there, so its settings file is one the case can write and read. Cases about the list use
// two frames in turn: the first records names and saves them when it closes, the second shows what
// can be read back.
class TestBadInput : public QObject {
    Q_OBJECT

    QTemporaryDir *dir = nullptr;
    // Only the path is set in init(); nothing exists there until a case writes a file, makes a
    // folder or closes a frame.
    QString ini;

    QString file(const QString &name) { return Fixture(*dir, name); }

private Q_SLOTS:
    // Qt Test calls this once, before the first init(), and runs none of the cases if it fails.
    void initTestCase() { CORVANE_REQUIRE_UNPRIVILEGED(); }

    // The executable path has to be set before a case constructs its frame, since that is where
    // the frame finds corvane.ini. No file named corvane is made; only its directory matters.
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        SetExecutablePathForTesting(dir->filePath(QStringLiteral("corvane")));
        ini = dir->filePath(QStringLiteral("corvane.ini"));
    }
    // Deleting the QTemporaryDir removes the directory and what is in it. The frames are locals of
    // the cases, so they are gone by now.
    void cleanup() { delete dir; }

    void fileThatVanishesAfterTheDialogIsNotFound()
    {
        const QString doomed = file(QStringLiteral("doomed.txt"));
        TMainForm2 frame;
        QStringList messages;
        // This answerer replaces ScriptedDialogs because it has to act between the dialog's
        // acceptance and the program's reading of the file.
        Modal::SetAnswerer([&](QDialog &dialog) {
            if (auto *fileDialog = qobject_cast<QFileDialog *>(&dialog)) {
                fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(doomed);
                // QFileDialog::accept() is protected, so it is called by name. The direct
                // connection makes it finish before the next line; were the file removed first,
                // the dialog itself could turn the name down.
                QMetaObject::invokeMethod(fileDialog, "accept", Qt::DirectConnection);
                QFile::remove(doomed); // gone before the program reads it
                return fileDialog->result();
            }
            if (auto *box = qobject_cast<MessageBox *>(&dialog))
                messages.append(box->text());
            return int(QDialog::Accepted);
        });
        Item(frame, "Browse1")->trigger();
        // The answerer holds references to locals, and messages is destroyed before frame.
        // Clearing it here, ahead of any check that could return early, keeps a late dialog from
        // writing to a dead list.
        Modal::SetAnswerer({});
        QCOMPARE(messages,
                 QStringList{QStringLiteral("Error: File \"%1\" not found.").arg(doomed)});
        QVERIFY(Item<QMdiArea>(frame, "ClientArea")->subWindowList().isEmpty());
        QVERIFY(Recent(frame).recentFiles().isEmpty());
    }

    void aNamedPipeIsRefusedInsteadOfWaitedFor()
    {
        const QString pipe = dir->filePath(QStringLiteral("pipe.txt"));
        // Opening a pipe for reading normally blocks until some process opens it for writing, so a
        // regression here shows as a hang and not as a failed comparison.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
        ScriptedDialogs dialogs;
        TMainForm2 frame;
        dialogs.chooseFile(pipe);
        Item(frame, "Browse1")->trigger(); // no writer will ever come: this must not wait for one
        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Cannot open file %1.").arg(pipe)});
        QVERIFY(Item<QMdiArea>(frame, "ClientArea")->subWindowList().isEmpty());
        QVERIFY(Recent(frame).recentFiles().isEmpty());
    }

    void badSettingsFilesLoseNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("listed"); // whether the valid entry inside is read
        // The leading line feed ends whatever line comes before, so the section header starts a
        // line of its own even after garbage. @A@ stands for a path not known yet: Qt Test runs
        // this function before init() makes the directory.
        const QByteArray entry = "\n[Recent Files]\nFile 1=@A@\n";
        QTest::newRow("binary garbage") << garbage(64 * 1024) << false;
        QTest::newRow("binary garbage, then the section") << garbage(4096) + entry << true;
        QByteArray manyLines;
        for (int i = 0; i < 100000; ++i)
            manyLines += "Key" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\n";
        QTest::newRow("100,000 lines") << QByteArray("[Other]\n") + manyLines + entry << true;
        QTest::newRow("a 100,000-character line")
            << QByteArray("[Other]\nLong=") + QByteArray(100000, 'q') + entry << true;
        // The expected list is a.txt alone: the second File 1 must not replace the first, and File
        // 2 in the repeated section must not list the same path again.
        QTest::newRow("repeated keys and sections")
            << QByteArray(
                   "[Recent Files]\nFile 1=@A@\nFile 1=/elsewhere\n[Recent Files]\nFile 2=@A@\n")
            << true;
    }
    void badSettingsFilesLoseNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, listed);
        const QString a = file(QStringLiteral("a.txt"));
        content.replace("@A@", a.toUtf8());
        QVERIFY(WriteBytes(ini, content));
        const QString b = file(QStringLiteral("b.txt"));
        {
            TMainForm2 frame;
            frame.show();
            QCOMPARE(Recent(frame).recentFiles(), listed ? QStringList{a} : QStringList());
            Recent(frame).Manage_Recent_Files_List(b);
            QVERIFY(frame.close());
        }
        // Everything else in the file is still there, and the list reads back.
        const QByteArray after = ReadBytes(ini);
        // With a valid entry the list is updated inside the existing text, so only the size is
        // compared. Without one the old content must still stand, byte for byte, at the start of
        // the file.
        QVERIFY(after.size() >= content.size());
        if (!listed)
            QVERIFY(after.startsWith(content));
        TMainForm2 next;
        QCOMPARE(Recent(next).recentFiles(), listed ? (QStringList{b, a}) : QStringList{b});
    }

    void aFolderAtTheSettingsPathKeepsTheWindowOpen()
    {
        // A folder with the settings file's name cannot be opened for writing, whatever its
        // permissions are.
        QVERIFY(QDir().mkdir(ini));
        ScriptedDialogs dialogs;
        TMainForm2 frame;
        frame.show();
        QVERIFY(Recent(frame).recentFiles().isEmpty());
        Item(frame, "New1")->trigger();
        QTest::keyClicks(frame.ActiveMDIChild()->Memo(), QStringLiteral("unsaved work"));
        const QString a = file(QStringLiteral("a.txt"));
        Recent(frame).Manage_Recent_Files_List(a);

        Item(frame, "Exit1")->trigger();

        // Exactly one error: starting up with the folder there reported nothing, and the failed
        // write on exit is reported once.
        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Unable to write to %1.").arg(ini)});
        QVERIFY(frame.isVisible());
        QCOMPARE(MemoBytes(frame.ActiveMDIChild()), QByteArray("unsaved work"));
        QCOMPARE(Recent(frame).recentFiles(), QStringList{a});
        QVERIFY(QFileInfo(ini).isDir());
    }

    void namesOfEveryKindComeBackExactlyOrAreLeftOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("spaces inside") << "a b  c.txt" << true;
        QTest::newRow("leading space") << " lead.txt" << true; // the path still starts with '/'
        QTest::newRow("trailing space") << "trail.txt " << false;
        QTest::newRow("trailing tab") << "trail.txt\t" << false;
        QTest::newRow("tab inside") << "tab\tinside.txt" << true;
        QTest::newRow("line feed") << "two\nlines.txt" << false;
        QTest::newRow("carriage return") << "cr\rname.txt" << false;
        QTest::newRow("equals sign") << "key=value.txt" << true;
        QTest::newRow("semicolon") << ";comment.txt" << true;
        QTest::newRow("brackets") << "[Recent Files]" << true;
        QTest::newRow("single quotes") << "'quoted'" << true;
        QTest::newRow("double quotes") << "\"quoted\"" << true;
        QTest::newRow("ampersand") << "R&D.txt" << true;
        QTest::newRow("percent") << "100%s.txt" << true;
        QTest::newRow("backslash") << "back\\slash.txt" << true;
        QTest::newRow("non-ASCII") << QString::fromUtf8("caf\u00e9 \u65e5\u672c.txt") << true;
        QTest::newRow("outside the BMP") << QString::fromUtf8("\xf0\x9f\x98\x80.txt") << true;
        QTest::newRow("hash") << "#1.txt" << true;
        QTest::newRow("control character") << QStringLiteral("bell\x07.txt") << true;
        // 255 bytes is the usual limit for one name on Linux file systems, and each 'n' takes one
        // byte.
        QTest::newRow("longest name") << QString(255, QLatin1Char('n')) << true;
    }
    void namesOfEveryKindComeBackExactlyOrAreLeftOut()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        const QString before = file(QStringLiteral("before.txt"));
        const QString odd = file(name);
        // Makes sure the file system took the name as given, so that a missing entry later is due
        // to the settings file.
        QVERIFY(QFileInfo::exists(odd));
        const QString after = file(QStringLiteral("after.txt"));
        {
            TMainForm2 frame;
            frame.show();
            for (const QString &recorded : {before, odd, after})
                Recent(frame).Manage_Recent_Files_List(recorded);
            // While the frame lives the list holds every name, newest first, even those the
            // settings file leaves out.
            QCOMPARE(Recent(frame).recentFiles(), (QStringList{after, odd, before}));
            QVERIFY(frame.close());
        }
        TMainForm2 next;
        // The odd name sits between two plain ones, so leaving it out must neither cost its
        // neighbours their place nor end the list early.
        QCOMPARE(Recent(next).recentFiles(),
                 kept ? (QStringList{after, odd, before}) : (QStringList{after, before}));
    }

    void namesQtCannotHoldAreNotRecorded()
    {
        // The bytes ff and fe never occur in valid UTF-8.
        const QByteArray raw = QFile::encodeName(dir->path()) + "/bad\xff\xfe.txt";
        QVERIFY(createRawName(raw));
        // QTemporaryDir cannot remove a name QString cannot hold: remove it by its bytes.
        const auto removeRaw = qScopeGuard([&raw] { ::unlink(raw.constData()); });
        const QString a = file(QStringLiteral("a.txt"));
        TMainForm2 frame;
        Recent(frame).Manage_Recent_Files_List(a);
        // Qt reads the invalid bytes as replacement characters: that name opens nothing.
        Recent(frame).Manage_Recent_Files_List(QFile::decodeName(raw));
        QCOMPARE(Recent(frame).recentFiles(), QStringList{a});
    }

    void namesTooLongForTheFileAreLeftOut()
    {
        // Each turn adds 201 characters, a slash and a 200-character folder name, which keeps
        // every single name within the file system's limit. From a 20-character start, ten turns
        // give 2030 and the eleventh ends the loop at 2231.
        QString deep = dir->path();
        while (deep.size() < 2100) {
            deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
            QVERIFY(QDir().mkpath(deep));
        }
        const QString tooLong = deep + QStringLiteral("/f.txt");
        // The file really exists, so only the length of its path can keep it out.
        QVERIFY(WriteBytes(tooLong, "x"));
        const QString a = file(QStringLiteral("a.txt"));
        {
            TMainForm2 frame;
            frame.show();
            Recent(frame).Manage_Recent_Files_List(a);
            Recent(frame).Manage_Recent_Files_List(tooLong);
            QVERIFY(frame.close());
        }
        // The long path was recorded last and so headed the list, yet a.txt is written as File 1:
        // an entry left out uses up no number.
        QCOMPARE(ReadBytes(ini),
                 QByteArray(EightEmptyKeys).replace("File 1=", "File 1=" + a.toUtf8()));
    }
};

CORVANE_TEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
