// The recent-files list in the settings file beside the executable. Run as an unprivileged
// user (run_unprivileged.sh), so that a read-only settings file or folder really is read-only.

#include "frame/main2.h"
#include "platform/executable_path.h"
#include "platform/file_name_bytes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/frame_parts.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"
#include "tests/support/utf16.h"
#include "tests/support/watchdog.h"

#include <QDir>
#include <QMenu>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// The exact bytes expected of a settings file that the program wrote by itself: values[0] becomes
// File 1, and slots past the end of the list are written with nothing after the equals sign.
// settings({}) is therefore a cleared list of eight empty keys.
QByteArray settings(const QList<QByteArray> &values)
{
    QByteArray bytes("[Recent Files]\r\n");
    // Slots count from 1 and the list from 0; value() gives an empty array instead of failing when
    // the list is shorter than eight.
    for (int slot = 1; slot <= 8; ++slot)
        bytes += "File " + QByteArray::number(slot) + '=' + values.value(slot - 1) + "\r\n";
    return bytes;
}

// The names of a recent-files submenu's entries, after its fixed first item.
QStringList entries(const QMenu &menu)
{
    QStringList names;
    const QList<QAction *> items = menu.actions();
    for (qsizetype i = 1; i < items.size(); ++i)
        names.append(items[i]->data().toString());
    return names;
}

} // namespace

// Points HOME and XDG_CONFIG_HOME into the scratch folder while it lives (XDG_CONFIG_HOME taken
// as it is when it does not start with '/'), and puts them back after.
class UserFolders {
public:
    // The old values are saved by the initializers, before the body overwrites them.
    UserFolders(const QTemporaryDir &dir, const QByteArray &configHome)
        : m_home(qgetenv("HOME"))
        , m_configHome(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
        // "/config" becomes a folder inside the scratch folder. An empty or relative value is
        // passed on untouched, because the tests need to see how the program treats exactly those.
        qputenv("XDG_CONFIG_HOME", configHome.startsWith('/')
                                       ? QFile::encodeName(dir.path()) + configHome
                                       : configHome);
    }
    ~UserFolders()
    {
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_configHome);
    }
    // A copy would restore the variables a second time, and possibly too early, so copying is
    // ruled out.
    UserFolders(const UserFolders &) = delete;
    UserFolders &operator=(const UserFolders &) = delete;

private:
    QByteArray m_home;
    QByteArray m_configHome;
};

// Each test plays one or more program runs against a scratch bin folder that stands for the
// executable's own. Constructing a TMainForm2 loads the list and closing it stores the list, so a
// second frame in the same test is the next start. The executable path, the environment and the
// permissions therefore have to be set up before the frame is constructed, unless a test wants
// them to change while it runs.
class TestRecentStore : public QObject {
    Q_OBJECT

    QTemporaryDir *dir = nullptr;
    // The settings file beside the executable; init() sets only the path, and a test that needs
    // the file writes it.
    QString ini;

    // The file has to exist, as names of missing files are neither recorded nor loaded.
    QString file(const QString &name) { return Fixture(*dir, name); }

    // Makes the executable's folder read-only, as a system folder is to a user.
    void lockBin()
    {
        const QString bin = dir->filePath(QStringLiteral("bin"));
        // Without write permission no entry can be created in the folder, while the execute bit
        // still lets files inside be reached.
        QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
        // Trying to create a file proves that the permissions take effect for this user; otherwise
        // the tests that rely on them would prove nothing.
        QFile probe(bin + QStringLiteral("/probe"));
        QVERIFY2(!probe.open(QIODevice::WriteOnly), "the folder must be read-only");
    }

private Q_SLOTS:
    void initTestCase() { CORVANE_REQUIRE_UNPRIVILEGED(); }

    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        QVERIFY(QDir().mkdir(dir->filePath(QStringLiteral("bin"))));
        // Only the path is set; no program is put there. Frames constructed from here on look for
        // corvane.ini in the same folder.
        SetExecutablePathForTesting(dir->filePath(QStringLiteral("bin/corvane")));
        ini = dir->filePath(QStringLiteral("bin/corvane.ini"));
    }
    void cleanup()
    {
        // Some tests leave bin read-only, or stop early while it is. Its entries could then not be
        // deleted, so write permission comes back before the folder is removed.
        QFile::setPermissions(dir->filePath(QStringLiteral("bin")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        delete dir;
    }

    void settingsFileSitsBesideTheExecutable_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("settings");
        // An extension is replaced; a name without one gets .ini appended.
        QTest::newRow("extension") << "/opt/tools/editor.exe"
                                   << "/opt/tools/editor.ini";
        QTest::newRow("no extension") << "/opt/tools/corvane"
                                      << "/opt/tools/corvane.ini";
        QTest::newRow("short name") << "/opt/tools/ab"
                                    << "/opt/tools/ab.ini";
        // Only the last extension goes: my.app.exe keeps its my.app.
        QTest::newRow("two dots") << "/opt/tools/my.app.exe"
                                  << "/opt/tools/my.app.ini";
        // A leading dot starts no extension, so .ini is appended here too.
        QTest::newRow("dot file") << "/opt/tools/.corvane"
                                  << "/opt/tools/.corvane.ini";
        // The dot in the folder's name must not be taken for the start of an extension.
        QTest::newRow("dotted folder") << "/opt/v1.2/corvane"
                                       << "/opt/v1.2/corvane.ini";
    }
    void settingsFileSitsBesideTheExecutable()
    {
        QFETCH(QString, executable);
        QFETCH(QString, settings);
        // Replaces the path that init() set, and has to come before the frame is constructed.
        SetExecutablePathForTesting(executable);
        TMainForm2 frame;
        QCOMPARE(Recent(frame).getIniFileName(), settings);
    }

    void firstRunCreatesEightEmptyKeys()
    {
        TMainForm2 frame;
        frame.show();
        QVERIFY(Recent(frame).recentFiles().isEmpty());
        QVERIFY(!Item(frame, "ClearRecentFilesList1")->isEnabled());
        // close() returns true only when the window accepts it; a store that fails would keep the
        // window open.
        QVERIFY(frame.close());
        // No settings file existed before this run, so the section and its eight keys all come
        // from the close.
        QCOMPARE(ReadBytes(ini), settings({}));
    }

    void listComesBackAtTheNextStart()
    {
        const QString a = file(QStringLiteral("a.txt"));
        const QString b = file(QStringLiteral("b.txt"));
        const QString c = file(QStringLiteral("c.txt"));
        {
            TMainForm2 frame;
            frame.show();
            // c is recorded last and so comes first, in the list and as File 1.
            for (const QString &name : {a, b, c})
                Recent(frame).Manage_Recent_Files_List(name);
            QVERIFY(frame.close());
            // After a successful store the closed frame's list is empty. After a failed one it is
            // kept, as failedStoreKeepsTheWindowOpenOnce() shows.
            QVERIFY(Recent(frame).recentFiles().isEmpty());
        }
        QCOMPARE(ReadBytes(ini), settings({c.toUtf8(), b.toUtf8(), a.toUtf8()}));

        // Neither shown nor closed: the list is there as soon as the frame is constructed.
        TMainForm2 next;
        QCOMPARE(Recent(next).recentFiles(), (QStringList{c, b, a}));
        QCOMPARE(entries(*Item<QMenu>(next, "Open1")), (QStringList{c, b, a}));
        QVERIFY(Item(next, "ClearRecentFilesList1")->isEnabled());
    }

    void handWrittenFilesLoadAndKeepTheirOtherContent()
    {
        const QString a = file(QStringLiteral("a.txt"));
        const QString b = file(QStringLiteral("b.txt"));
        const QString gone = dir->filePath(QStringLiteral("gone.txt"));
        // Section and key names differ in case from the program's own, one key has blanks around
        // the equals sign, one value is quoted, lines end in a bare line feed, and Files 1, 4, 6
        // and 8 are missing. The File 1 under [Other] belongs to another section and must be
        // neither read nor written.
        const QByteArray handWritten = "; written by hand\n"
                                       "[Window]\n"
                                       "Left=10\n"
                                       "[recent files]\n"
                                       "file 2 = " +
                                       a.toUtf8() +
                                       "\n"
                                       "File 3=" +
                                       gone.toUtf8() +
                                       "\n"
                                       "File 5=\"" +
                                       a.toUtf8() +
                                       "\"\n"
                                       "File 7=" +
                                       b.toUtf8() +
                                       "\n"
                                       "[Other]\n"
                                       "File 1=/not/ours\n";
        QVERIFY(WriteBytes(ini, handWritten));
        {
            TMainForm2 frame;
            frame.show();
            // File 5 repeats File 2 and loads once, at File 2's place; the file that has gone
            // is left out; missing keys read as empty.
            QCOMPARE(Recent(frame).recentFiles(), (QStringList{a, b}));
            QVERIFY(frame.close());
        }
        // Keys that were there keep their place, spelling and line ending, and only their values
        // change. The four missing keys are added at the end of the section, before [Other], with
        // the program's own line ending. The loaded list a, b is stored from File 1 on, so a moves
        // from File 2 into the new File 1, b takes over File 2, and the other six become empty.
        QCOMPARE(ReadBytes(ini), QByteArray("; written by hand\n"
                                            "[Window]\n"
                                            "Left=10\n"
                                            "[recent files]\n"
                                            "file 2=" +
                                            b.toUtf8() +
                                            "\n"
                                            "File 3=\n"
                                            "File 5=\n"
                                            "File 7=\n"
                                            "File 1=" +
                                            a.toUtf8() +
                                            "\r\n"
                                            "File 4=\r\n"
                                            "File 6=\r\n"
                                            "File 8=\r\n"
                                            "[Other]\n"
                                            "File 1=/not/ours\n"));
    }

    void clearedListStoresEightEmptyValues()
    {
        const QString a = file(QStringLiteral("a.txt"));
        QVERIFY(WriteBytes(ini, settings({a.toUtf8()})));
        TMainForm2 frame;
        frame.show();
        QCOMPARE(Recent(frame).recentFiles(), QStringList{a});
        Item(frame, "ClearRecentFilesList1")->trigger();
        QCOMPARE(ReadBytes(ini), settings({a.toUtf8()})); // untouched until exit
        QVERIFY(frame.close());
        // Empty values have to be written out. If unused slots were skipped, File 1 would keep its
        // old name and bring it back at the next start.
        QCOMPARE(ReadBytes(ini), settings({}));
    }

    void unicodeSettingsFileLoadsAndStaysUnicode()
    {
        // One name with accented letters and, below, one with a Cyrillic letter, so that both a
        // Latin and a non-Latin character have to survive the round trip.
        const QString a = file(QStringLiteral("\u00e9t\u00e9.txt"));
        const QString b = file(QStringLiteral("b.txt"));
        const QString c = file(QStringLiteral("\u0416.txt"));
        // Builds the whole file as UTF-16, with a comment line ahead of the section that is itself
        // not plain ASCII.
        const auto unicodeSettings = [](const QStringList &names) {
            QString text = QStringLiteral("; \u00fcbrig\r\n[Recent Files]\r\n");
            for (int slot = 1; slot <= 8; ++slot)
                text += QStringLiteral("File %1=%2\r\n").arg(slot).arg(names.value(slot - 1));
            return Utf16(text);
        };
        QVERIFY(WriteBytes(ini, unicodeSettings({a, b})));
        {
            TMainForm2 frame;
            frame.show();
            QCOMPARE(Recent(frame).recentFiles(), (QStringList{a, b}));
            Recent(frame).Manage_Recent_Files_List(c);
            QVERIFY(frame.close());
        }
        // The whole file is compared, so this also checks that the encoding and the comment line
        // are kept. c was recorded after a and b were loaded, so it takes File 1 and the others
        // move down one slot.
        QCOMPARE(ReadBytes(ini), unicodeSettings({c, a, b}));
    }

    // Qt can neither open nor save a file whose name is not UTF-8; its entry stays, says so when
    // chosen, and is stored as the bytes it was.
    void entryWhoseNameIsNotUtf8StaysAndIsToldWhenChosen()
    {
        // A lone Latin-1 byte for the accented e, which is not valid UTF-8 because no continuation
        // byte follows.
        const QByteArray onDisk = QFile::encodeName(dir->path()) + "/caf\xe9.txt";
        const FileNamedInBytes latin1(onDisk, "old");
        const QString b = file(QStringLiteral("b.txt"));
        QVERIFY(WriteBytes(ini, settings({onDisk, b.toUtf8()})));
        // The name as the user sees it, with the stray byte replaced by U+FFFD. It is itself a
        // valid name, but of a different file.
        const QString shown = dir->filePath(QStringLiteral("caf\ufffd.txt"));
        ScriptedDialogs dialogs;
        {
            TMainForm2 frame;
            frame.show();
            // The first name is not compared with a literal, since its form in memory is not what
            // counts. What counts is that it stays the same, is shown readably and is stored as
            // its original bytes.
            const QStringList listed = Recent(frame).recentFiles();
            QCOMPARE(listed.size(), 2);
            QCOMPARE(listed[1], b);
            QAction *openEntry = Item<QMenu>(frame, "Open1")->actions().value(1);
            QCOMPARE(openEntry->text(), QStringLiteral("&1 ") + shown);
            openEntry->trigger();
            // The save entry does nothing without a document, so one is opened first; otherwise
            // the second message could never appear.
            Item(frame, "New1")->trigger();
            Item<QMenu>(frame, "Save1")->actions().value(1)->trigger();
            QCOMPARE(Recent(frame).recentFiles(), listed);
            QVERIFY(frame.close());
        }
        QCOMPARE(latin1.bytes(), QByteArray("old"));
        // Saving under the shown name would have created this file and left the real one as it
        // was.
        QVERIFY(!QFileInfo::exists(shown)); // no second file beside it
        const QString told = QStringLiteral("Error: File \"%1\" cannot be %2: its name is not "
                                            "valid UTF-8.");
        // Both placeholders are filled by one arg() call, so a % in the path cannot be mistaken
        // for a placeholder.
        QCOMPARE(dialogs.messages(), (QStringList{told.arg(shown, QStringLiteral("opened")),
                                                  told.arg(shown, QStringLiteral("saved"))}));
        QCOMPARE(ReadBytes(ini), settings({onDisk, b.toUtf8()}));
    }

    // Each byte that is not part of a character is kept, and shown as U+FFFD.
    void namesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char *name, const QByteArray &bytes, const QString &shown) {
            QTest::newRow(name) << bytes << shown;
        };
        // The valid case, with characters of two, three and four bytes: nothing is replaced.
        row("UTF-8", "/d/caf\xc3\xa9 \xe2\x82\xac\xf0\x9f\x98\x80",
            QStringLiteral("/d/caf\u00e9 \u20ac\U0001F600"));
        row("Latin-1", "/d/caf\xe9.txt", QStringLiteral("/d/caf\ufffd.txt"));
        // The fourth byte is missing, so the three before it form no character. Each gets a U+FFFD
        // of its own, not one for the whole group.
        row("a character cut short", "/d/\xf0\x9f\x98.txt",
            QStringLiteral("/d/\ufffd\ufffd\ufffd.txt"));
        // The bytes have the shape of a three-byte character but would give a surrogate, which
        // UTF-8 does not allow, so they are kept one by one.
        row("an encoded surrogate", "/d/\xed\xb3\xa9", QStringLiteral("/d/\ufffd\ufffd\ufffd"));
        // A two-byte form of the slash, which UTF-8 forbids. Decoding it would put a separator
        // into the name that is not there on disk.
        row("an overlong slash", "/d/\xc0\xaf", QStringLiteral("/d/\ufffd\ufffd"));
        // Valid characters between stray bytes are still recognised: the eight bytes show as five
        // characters, three of them U+FFFD.
        row("UTF-8 between other bytes", "\xff\xc3\xa9\x80\xe2\x82\xac\xfe",
            QStringLiteral("\ufffd\u00e9\ufffd\u20ac\ufffd"));
    }
    void namesKeepTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const QString name = FileNameFromBytes(bytes);
        // Going from bytes to a name and back must lose nothing, also where the shown form has
        // already merged different bytes into the same U+FFFD.
        QCOMPARE(FileNameBytes(name), bytes);
        QCOMPARE(ShownFileName(name), shown);
        // This works as the expected value because the one valid row contains no U+FFFD of its
        // own.
        QCOMPARE(NameIsNotUtf8(name), shown.contains(QChar::ReplacementCharacter));
    }

    void namesTheFileCannotHoldAreLeftOut()
    {
        const QString plain = file(QStringLiteral("plain.txt"));
        // A blank or tab at the end of a value cannot be told from padding when the file is read
        // back, and a line break would split the entry over two lines. Such names work while the
        // program runs but are not stored.
        const QString trailingSpace = file(QStringLiteral("trailing.txt "));
        const QString lineBreak = file(QStringLiteral("two\nlines.txt"));
        const QString tab = file(QStringLiteral("tabbed.txt\t"));
        // Semicolon, equals sign, quotes and brackets all stand inside the name rather than at its
        // ends, so this one has to be stored and read back unchanged.
        const QString odd = file(QStringLiteral("semi;colon = 'quote\" [x].txt"));
        QString longName = dir->path();
        // Built from folders of 200 characters, as a single name of this length would be refused
        // by the file system. Each round adds 201 characters, and the loop ends with a path of at
        // least 2100.
        while (longName.size() < 2100) {
            longName += QStringLiteral("/") + QString(200, QLatin1Char('d'));
            QVERIFY(QDir().mkpath(longName));
        }
        const QString tooLong = longName + QStringLiteral("/f.txt");
        // The file is really created, so that only its length can keep the name out of the
        // settings file.
        QVERIFY(WriteBytes(tooLong, "x"));
        {
            TMainForm2 frame;
            frame.show();
            for (const QString &name : {plain, tooLong, trailingSpace, odd, lineBreak, tab})
                Recent(frame).Manage_Recent_Files_List(name);
            // All six are in the running list; only the store leaves some out.
            QCOMPARE(Recent(frame).recentFiles().size(), 6);
            QVERIFY(frame.close());
        }
        // The names left out leave no gaps: odd and plain were recorded fourth and first, yet are
        // stored as File 1 and File 2.
        QCOMPARE(ReadBytes(ini), settings({odd.toUtf8(), plain.toUtf8()}));
        TMainForm2 next;
        QCOMPARE(Recent(next).recentFiles(), (QStringList{odd, plain})); // each exactly as it was
    }

    // The first close that cannot store keeps the window open; the next one stores if it can,
    // and closes even if it cannot, so that the program can always be ended.
    void failedStoreKeepsTheWindowOpenOnce_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<bool>("writableAgain");
        QTest::newRow("read-only settings file") << false << true;
        QTest::newRow("read-only folder") << true << true;
        QTest::newRow("read-only settings file, twice") << false << false;
        QTest::newRow("read-only folder, twice") << true << false;
    }
    void failedStoreKeepsTheWindowOpenOnce()
    {
        QFETCH(bool, readOnlyFolder);
        QFETCH(bool, writableAgain);
        const QString a = file(QStringLiteral("a.txt"));
        const QString b = file(QStringLiteral("b.txt"));
        const QByteArray before = settings({});
        QVERIFY(WriteBytes(ini, before));
        const QString folder = dir->filePath(QStringLiteral("bin"));
        // Locks or unlocks either the folder or the settings file, depending on the row. In the
        // folder rows the settings file keeps its own write permission, and the store is still
        // expected to fail.
        const auto lock = [&](bool locked) {
            const QFile::Permissions rx = QFile::ReadOwner | QFile::ExeOwner;
            return readOnlyFolder
                       ? QFile::setPermissions(folder, locked ? rx : rx | QFile::WriteOwner)
                       : QFile::setPermissions(ini, locked ? QFile::ReadOwner
                                                           : QFile::ReadOwner | QFile::WriteOwner);
        };

        ScriptedDialogs dialogs;
        TMainForm2 frame;
        frame.show();
        Recent(frame).Manage_Recent_Files_List(a);
        Recent(frame).Manage_Recent_Files_List(b);
        // Locked only once the frame exists. With a folder that is read-only from the start, the
        // frame would use the per-user file instead, as perUserFileWhereTheFolderIsReadOnly()
        // shows, and the store would not fail.
        QVERIFY(lock(true));
        QFile probe(ini);
        // In the folder rows the file itself may still open for writing, so this check only counts
        // for the other rows.
        QVERIFY2(!probe.open(QIODevice::ReadWrite) || readOnlyFolder, "the file must be read-only");
        probe.close();
        if (readOnlyFolder) {
            QFile create(folder + QStringLiteral("/probe"));
            QVERIFY2(!create.open(QIODevice::WriteOnly), "the folder must be read-only");
        }

        Item(frame, "Exit1")->trigger();

        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Unable to write to %1.").arg(ini)});
        QVERIFY(frame.isVisible());
        // A failed store must not clear the list, or the next close would write an empty one.
        QCOMPARE(Recent(frame).recentFiles(), (QStringList{b, a}));
        QCOMPARE(ReadBytes(ini), before);

        if (writableAgain) {
            // A later close stores again, from File 1.
            QVERIFY(lock(false));
            Item(frame, "Exit1")->trigger();
            QVERIFY(!frame.isVisible());
            QCOMPARE(ReadBytes(ini), settings({b.toUtf8(), a.toUtf8()}));
            // Still only the error from the first close, so the second one reported nothing.
            QCOMPARE(dialogs.errors().size(), 1);
        } else {
            Item(frame, "Exit1")->trigger();
            // The second failure is reported as well, with the same text, but no longer keeps the
            // window open.
            QCOMPARE(dialogs.errors(),
                     QStringList(2, QStringLiteral("Unable to write to %1.").arg(ini)));
            QVERIFY(!frame.isVisible());
            QCOMPARE(ReadBytes(ini), before);
            QVERIFY(lock(false));
        }
    }

    // Where the folder beside the executable cannot be written, each user keeps the list in a
    // file of their own under their configuration folder, named after the executable, with every
    // rule of the file beside it.
    void perUserFileWhereTheFolderIsReadOnly_data()
    {
        QTest::addColumn<QByteArray>(
            "configHome"); // XDG_CONFIG_HOME, relative to the scratch folder
        QTest::addColumn<QString>("where");
        // In this row XDG_CONFIG_HOME is absolute and used as it stands; in the two below, empty
        // or relative, it is passed over in favour of .config under HOME.
        QTest::newRow("configuration folder")
            << QByteArray("/config") << "config/corvane/corvane.ini";
        QTest::newRow("no configuration folder")
            << QByteArray() << "home/.config/corvane/corvane.ini";
        QTest::newRow("relative configuration folder")
            << QByteArray("relative") << "home/.config/corvane/corvane.ini";
    }
    void perUserFileWhereTheFolderIsReadOnly()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, where);
        const QString perUser = dir->filePath(where);
        const QString a = file(QStringLiteral("a.txt"));
        const QString b = file(QStringLiteral("b.txt"));
        // Stays in place until the test ends, so that the second frame below looks in the same
        // folders as the first.
        const UserFolders folders(*dir, configHome);
        lockBin();
        {
            ScriptedDialogs dialogs;
            TMainForm2 frame;
            frame.show();
            // The file is chosen before anything is stored, and none of the folders leading to it
            // has been created by the test.
            QCOMPARE(Recent(frame).getIniFileName(), perUser);
            Recent(frame).Manage_Recent_Files_List(a);
            Recent(frame).Manage_Recent_Files_List(b);
            Item(frame, "Exit1")->trigger();
            QCOMPARE(dialogs.errors(), QStringList());
            QVERIFY(!frame.isVisible());
        }
        QCOMPARE(ReadBytes(perUser), settings({b.toUtf8(), a.toUtf8()}));
        // Nothing may be left beside the executable, not even an empty file.
        QVERIFY(!QFile::exists(ini));
        // The folders made on the way are the user's alone.
        QCOMPARE(QFileInfo(QFileInfo(perUser).path()).permissions() & QFile::Permissions(0x7777),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                     QFile::WriteUser | QFile::ExeUser);

        TMainForm2 next;
        QCOMPARE(Recent(next).recentFiles(), (QStringList{b, a}));
    }

    // A list placed beside the executable by an administrator is where each user starts, until
    // the user has a file of their own; it is never written.
    void perUserListStartsFromTheFileBesideTheExecutable()
    {
        const QString a = file(QStringLiteral("a.txt"));
        const QString b = file(QStringLiteral("b.txt"));
        // The extra section makes two things visible: it must still be in this file at the end,
        // and it must not turn up in the user's own.
        const QByteArray administrators = "[Other]\r\nx=1\r\n" + settings({a.toUtf8()});
        QVERIFY(WriteBytes(ini, administrators));
        const UserFolders folders(*dir, "/config");
        const QString perUser = dir->filePath(QStringLiteral("config/corvane/corvane.ini"));
        // Only the folder is locked, not the file in it, so the file's own permissions are not
        // what keeps it unchanged.
        lockBin();
        {
            ScriptedDialogs dialogs;
            TMainForm2 frame;
            // No per-user file exists yet, so the list comes from the file beside the executable.
            QCOMPARE(Recent(frame).recentFiles(), QStringList{a});
            Recent(frame).Manage_Recent_Files_List(b);
            QVERIFY(frame.close());
            QCOMPARE(dialogs.errors(), QStringList());
        }
        // The names are carried over, the administrator's [Other] section is not.
        QCOMPARE(ReadBytes(perUser), settings({b.toUtf8(), a.toUtf8()}));
        {
            TMainForm2 frame;
            // This run starts from the user's own b, a and stores eight empty values in that file.
            Item(frame, "ClearRecentFilesList1")->trigger();
            QVERIFY(frame.close());
        }
        // The user's own file, now empty, is read from now on.
        TMainForm2 next;
        // An empty per-user list still counts as the user's own. Falling back to the
        // administrator's list here would bring back a name the user had cleared.
        QVERIFY(Recent(next).recentFiles().isEmpty());
        QCOMPARE(ReadBytes(ini), administrators);
    }

    // With the per-user folder unwritable too, the report names the per-user file, and the
    // second close ends the program.
    void unwritablePerUserFileIsReported()
    {
        const QString a = file(QStringLiteral("a.txt"));
        const UserFolders folders(*dir, "/config");
        const QString config = dir->filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkdir(config));
        // The configuration folder exists but is read-only, so the corvane folder below it cannot
        // be created.
        QVERIFY(QFile::setPermissions(config, QFile::ReadOwner | QFile::ExeOwner));
        const QString perUser = config + QStringLiteral("/corvane/corvane.ini");
        lockBin();

        ScriptedDialogs dialogs;
        TMainForm2 frame;
        frame.show();
        Recent(frame).Manage_Recent_Files_List(a);
        Item(frame, "Exit1")->trigger();
        // The per-user file is named although the one beside the executable cannot be written
        // either.
        QCOMPARE(dialogs.errors(),
                 QStringList{QStringLiteral("Unable to write to %1.").arg(perUser)});
        QVERIFY(frame.isVisible());
        QCOMPARE(Recent(frame).recentFiles(), QStringList{a});
        Item(frame, "Exit1")->trigger();
        QCOMPARE(dialogs.errors(),
                 QStringList(2, QStringLiteral("Unable to write to %1.").arg(perUser)));
        QVERIFY(!frame.isVisible());
        QVERIFY(!QFile::exists(perUser));
        // cleanup() restores only bin, so this test gives the configuration folder its write
        // permission back itself.
        QVERIFY(
            QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // A settings file that is a FIFO is neither read (a plain open would wait for a writer for
    // ever) nor written: the close reports it as any file that cannot be written.
    void fifoIsNeitherReadNorWritten()
    {
        const QString a = file(QStringLiteral("a.txt"));
        // Put in place before the frame is constructed, as the settings are read at that point.
        QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
        // Started before the frame, because an open that waits for a writer would never return to
        // a check further down.
        const Watchdog watchdog(30);
        ScriptedDialogs dialogs;
        TMainForm2 frame;
        frame.show();
        // The FIFO reads as no list at all, and nothing is reported until the program tries to
        // store.
        QVERIFY(Recent(frame).recentFiles().isEmpty());
        QVERIFY(!Item(frame, "ClearRecentFilesList1")->isEnabled());
        Recent(frame).Manage_Recent_Files_List(a);
        Item(frame, "Exit1")->trigger();
        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Unable to write to %1.").arg(ini)});
        QVERIFY(frame.isVisible());
        Item(frame, "Exit1")->trigger();
        QVERIFY(!frame.isVisible());
        QCOMPARE(dialogs.errors().size(), 2);
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(ini).constData(), &status), 0);
        // It must still be a FIFO: the store may not replace it with a regular file. stat() only
        // looks at it and does not open it, so it cannot block.
        QVERIFY(S_ISFIFO(status.st_mode));
    }

    // The disk fills up while File 2 is written: File 1 keeps its new value, nothing else in
    // the file changes, no temporary file is left, and the list and its menus stay whole for
    // the next close, which writes all of it from File 1.
    void storeThatFailsPartWayKeepsTheWholeList()
    {
        // The long name makes each stored value over 200 bytes, so that the step from one key
        // written to two is far larger than the spare byte in the limit below.
        const QString longName(200, QLatin1Char('n'));
        const QString a = file(longName + QStringLiteral("a.txt"));
        const QString b = file(longName + QStringLiteral("b.txt"));
        const QString c = file(longName + QStringLiteral("c.txt"));
        QVERIFY(WriteBytes(ini, settings({})));
        // The state expected after the failure: c, the newest, in File 1 and the other seven keys
        // still empty.
        const QByteArray firstKeyWritten = settings({c.toUtf8()});
        const QStringList listed{c, b, a};

        ScriptedDialogs dialogs;
        TMainForm2 frame;
        frame.show();
        for (const QString &name : {a, b, c})
            Recent(frame).Manage_Recent_Files_List(name);
        {
            // Room for File 1, not for File 2.
            const FileSizeLimit limit(firstKeyWritten.size() + 1);
            QVERIFY(limit.isSet());
            Item(frame, "Exit1")->trigger();
        }

        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Unable to write to %1.").arg(ini)});
        QVERIFY(frame.isVisible());
        QCOMPARE(ReadBytes(ini), firstKeyWritten);
        // Hidden entries are listed too, so a temporary file whose name starts with a dot would be
        // noticed.
        QCOMPARE(QDir(dir->filePath(QStringLiteral("bin")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("corvane.ini")});
        // The list must not be used up while it is being written: c was already stored when the
        // failure came, and still has to be at the head.
        QCOMPARE(Recent(frame).recentFiles(), listed);
        QCOMPARE(entries(*Item<QMenu>(frame, "Open1")), listed);
        QCOMPARE(entries(*Item<QMenu>(frame, "Save1")), listed);

        Item(frame, "Exit1")->trigger();
        QVERIFY(!frame.isVisible());
        // File 1 is written again along with the rest, so the result does not depend on how far
        // the first attempt got.
        QCOMPARE(ReadBytes(ini), settings({c.toUtf8(), b.toUtf8(), a.toUtf8()}));
        QCOMPARE(dialogs.errors().size(), 1);
    }
};

CORVANE_TEST_MAIN(TestRecentStore)
#include "test_recent_store.moc"
