/*
 * Qt Test cases that pin down how settings text in sections and keys is read and written, down to
 * the exact bytes left in the file. Each case gets a fresh temporary folder, puts a fixture file
 * there as raw bytes, calls the profile functions and compares the value returned or the whole
 * file afterwards. Fixtures and checks go around the functions under test, so a reading mistake
 * cannot hide a writing one. The later cases put obstacles in the way, such as locked files, FIFOs
 * and limits on memory or file size, and check that a failed write leaves the folder as it was.
 */
#include "support/test_main.h"

#include "platform/platform_error.h"
#include "settings/profile.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/utf16.h"
#include "tests/support/watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Most cases ask for the section in this spelling. Fixtures that spell it otherwise, such as
// [recent FILES], thereby test that case is ignored.
const QByteArray RecentFiles = QByteArrayLiteral("Recent Files");
// Passed as the default, so that a key that is absent can be told from a key whose value is empty.
const QByteArray Missing = QByteArrayLiteral("<missing>");

// Replaces the whole file, since WriteOnly alone truncates. No text mode is set, so CR, LF and
// bytes above 0x7F reach the disk as given. A failure aborts the test program, because comparisons
// against a broken fixture would mean nothing.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

// Returns a marker instead of an empty array when the file cannot be opened, so a missing file
// does not pass for an empty one.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

// The message of the PlatformError the write throws, or an empty string when it throws none.
QString WriteError(const QString &path, const QByteArray &key, const QByteArray &value)
{
    try {
        // The section is fixed to RecentFiles; only the file, key and value vary among the failure
        // cases.
        WriteProfileString(path, RecentFiles, key, value);
    } catch (const PlatformError &error) {
        return error.message();
    }
    return QString();
}

// Root writes through any permission bits, so a file or folder is made unwritable with the
// immutable attribute (chattr +i) instead, and freed again however the test ends.
class Immutable {
public:
    explicit Immutable(const QString &path)
        : m_path(path)
    {
        // The failure is stored, not raised, because QFAIL returns from the function it stands in
        // and so has to be used in the test itself. Callers must look at error() before they rely
        // on the lock.
        m_error = SetFlag(true);
    }
    // An immutable file cannot be deleted, nor can entries of an immutable folder. As a local of
    // the test function this object goes before cleanup() removes the temporary folder, which
    // would otherwise fail and leave it behind.
    ~Immutable()
    {
        if (m_error.isEmpty())
            SetFlag(false);
    }
    // A copy would clear the attribute in its own destructor while the first object still counts
    // on it.
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;

    // Why the attribute could not be set; empty when it was.
    QString error() const { return m_error; }

private:
    QString SetFlag(bool on)
    {
        // Reading access is enough for both ioctls, and it is needed here: when the destructor
        // clears the attribute, the file is still immutable and opening it for writing would be
        // refused.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        int flags = 0;
        QString error;
        // The current flags are fetched first because the second ioctl sets the whole word;
        // starting from 0 would drop other attributes the file has.
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
            // The message is turned into a QString before close(), which may change errno.
            error = QString::fromLocal8Bit(std::strerror(errno));
        } else {
            // Changes one bit and keeps the rest. With flags 0x80000, switching on gives 0x80010,
            // and switching off gives 0x80000 again.
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
                error = QString::fromLocal8Bit(std::strerror(errno));
        }
        ::close(fd);
        return error;
    }

    QString m_path;
    QString m_error;
};

// The address space the process has mapped now, in bytes.
rlim_t MappedNow()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/status");
    // The line looks like "VmSize:   2048 kB". mid(7) cuts off the label, trimming and splitting
    // at the blank leave "2048", and times 1024 that is 2097152 bytes.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').front().toULongLong() * 1024;
    }
    // Ends the program, so the return below is there just to give each path a value.
    qFatal("no VmSize in /proc/self/status");
    return 0;
}

} // namespace

// Every private slot without the _data ending is a test, apart from init() and cleanup(); a slot
// X_data() supplies the rows for X(). Because Q_OBJECT stands in a .cpp file, the generated
// test_profile.moc has to be included after the class.
class TestProfile : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can make a new folder for each run, and cleanup() can delete
    // the old one at a known moment.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row, so rows cannot
    // see each other's files.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // This is just a path: no file exists here until a test writes one, and several tests
        // depend on that.
        m_path = m_dir->filePath(QStringLiteral("corvane.ini"));
    }
    // Destroying the QTemporaryDir deletes the folder with all that is in it. Whatever locks a
    // test put on its files must be gone by now.
    void cleanup() { m_dir.reset(); }

    // --- Reading ---

    void readsHandWrittenFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");

        // "File 1" stands in two sections and in a comment, and "File 3" just in the section after
        // the one asked for, so a search that ignores section borders or comments returns a wrong
        // value.
        const QByteArray handWritten = QByteArrayLiteral("; Corvane settings\r\n"
                                                         "[Options]\r\n"
                                                         "File 1=from options\r\n"
                                                         "\r\n"
                                                         "[Recent Files]\r\n"
                                                         "  ; File 1=commented out\r\n"
                                                         "File 1=C:\\notes\\todo.txt\r\n"
                                                         "File 2=b.txt\r\n"
                                                         "[Other]\r\n"
                                                         "File 3=c.txt\r\n");
        QTest::newRow("key in its own section, not in others or comments")
            << handWritten << RecentFiles << QByteArrayLiteral("File 1")
            << QByteArrayLiteral("C:\\notes\\todo.txt");
        QTest::newRow("other section read by its name")
            << handWritten << QByteArrayLiteral("Options") << QByteArrayLiteral("File 1")
            << QByteArrayLiteral("from options");
        QTest::newRow("key of the next section is not in this one")
            << handWritten << RecentFiles << QByteArrayLiteral("File 3") << Missing;
        QTest::newRow("missing section") << handWritten << QByteArrayLiteral("Nowhere")
                                         << QByteArrayLiteral("File 1") << Missing;
        QTest::newRow("missing key")
            << handWritten << RecentFiles << QByteArrayLiteral("File 8") << Missing;

        // The body goes through a const char pointer and so ends at its first NUL; fixtures made
        // this way cannot hold one.
        const auto recent = [](const char *body) {
            return QByteArrayLiteral("[Recent Files]\r\n") + QByteArray(body);
        };
        // For rows that ask for "File 1" in RecentFiles. An expected text of "<missing>" equals
        // Missing and stands for the default.
        const auto row = [](const char *name, const QByteArray &contents, const char *expected) {
            QTest::newRow(name) << contents << RecentFiles << QByteArrayLiteral("File 1")
                                << QByteArray(expected);
        };
        // Spaces and tabs go at both ends of the section name, the key and the value, but the two
        // blanks between a and b are part of the value.
        row("blanks around names, equals sign and value",
            QByteArrayLiteral(" \t[ \tRecent Files\t ]\t\r\n \t File 1 \t= \t a  b \t\r\n"),
            "a  b");
        row("names ignore ASCII case", QByteArrayLiteral("[rECENT fILES]\r\nfile 1=x\r\n"), "x");
        // 0xC9 and 0xE9 are the upper and lower case of one letter in Latin-1. Folding by locale
        // would match them; here they must count as different keys.
        QTest::newRow("only ASCII letters fold") << recent("Fil\xC9 1=x\r\n") << RecentFiles
                                                 << QByteArrayLiteral("Fil\xE9 1") << Missing;
        row("first of two equal keys", recent("File 1=first\r\nFILE 1=second\r\n"), "first");
        // The second section has the key, yet the default is expected: the search ends with the
        // first section of that name. Writing follows the same rule further down.
        row("first of two equal sections",
            recent("File 2=a\r\n[recent files]\r\nFile 1=second section\r\n"), "<missing>");
        row("lone CR line ends", QByteArrayLiteral("[Recent Files]\rFile 2=b\rFile 1=a\r"), "a");
        row("lone LF line ends", QByteArrayLiteral("[Recent Files]\nFile 2=b\nFile 1=a\n"), "a");
        // LF ends the header line, and the CR after it ends an empty line of its own. Taking the
        // two for one break must not shift or swallow the key line.
        row("LF CR is two line ends", QByteArrayLiteral("[Recent Files]\n\rFile 1=a\n\r"), "a");
        row("last line without a line break", recent("File 2=b\r\nFile 1=last"), "last");
        row("empty value is not the default", recent("File 1=\r\n"), "");
        row("equals sign and semicolon inside the value", recent("File 1=a=b ;c\r\n"), "a=b ;c");
        row("line without equals sign is skipped", recent("File 1\r\nFile 1=x\r\n"), "x");
        // Without a closing bracket the line is no header. It has no equals sign either, so it is
        // passed over and File 1 still belongs to Recent Files.
        row("unclosed bracket neither opens a section nor ends this one",
            recent("[Other\r\nFile 1=x\r\n"), "x");
        row("text after the closing bracket is ignored",
            QByteArrayLiteral("[Recent Files] old\r\nFile 1=x\r\n"), "x");
        row("keys before the first section belong to none",
            QByteArrayLiteral("File 1=x\r\n[Recent Files]\r\n"), "<missing>");
        // The mark has to be skipped before the line is examined, otherwise the line would not
        // begin with a bracket and the section would be missed.
        row("byte order mark before the first section",
            QByteArrayLiteral("\xEF\xBB\xBF[Recent Files]\r\nFile 1=x\r\n"), "x");
        // Values are bytes, not text: a decoding step would replace 0xE9, 0xFF and 0x80 and the
        // file name would no longer match the one on disk.
        row("bytes that are not UTF-8 come back as they are",
            recent("File 1=C:\\caf\xE9\\\xFF\x80.txt\r\n"), "C:\\caf\xE9\\\xFF\x80.txt");

        row("double quotes removed", recent("File 1=\"a b\"\r\n"), "a b");
        row("single quotes removed", recent("File 1='a b'\r\n"), "a b");
        // Order matters: the blanks outside go first, which brings the quotes to the ends, then
        // the quotes go. The blanks they enclosed are not trimmed a second time.
        row("quotes removed after trimming, blanks inside kept", recent("File 1= \" a b \" \r\n"),
            " a b ");
        // One layer goes, so two quotes on each side become one on each side.
        row("only one pair removed", recent("File 1=\"\"a\"\"\r\n"), "\"a\"");
        row("empty quoted value", recent("File 1=''\r\n"), "");
        row("quotes that differ stay", recent("File 1=\"a'\r\n"), "\"a'");
        row("quote at one end only stays", recent("File 1=\"a b\r\n"), "\"a b");
        // One character is first and last at once. Taking it for a pair would remove two
        // characters from a text of length one.
        row("single quote character stays", recent("File 1=\"\r\n"), "\"");
    }
    void readsHandWrittenFiles()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        // Each row writes its own file, and the read gets Missing as its default so that rows can
        // expect an absent key.
        WriteBytes(m_path, contents);
        QCOMPARE(ReadProfileString(m_path, section, key, Missing), expected);
    }

    void readsTheDefaultWithoutAFile()
    {
        QCOMPARE(ReadProfileString(m_path, RecentFiles, QByteArrayLiteral("File 1"), Missing),
                 Missing);
        // A folder can exist at the path too; it must give the default just as a missing file
        // does. This call passes another default to show that the caller's own text comes back.
        QCOMPARE(ReadProfileString(m_dir->path(), RecentFiles, QByteArrayLiteral("File 1"),
                                   QByteArrayLiteral("folder")),
                 QByteArrayLiteral("folder"));
        // With no default given, an absent key reads as an empty value.
        QCOMPARE(ReadProfileString(m_path, RecentFiles, QByteArrayLiteral("File 1")), QByteArray());
    }

    // Both values are six characters long, so the file keeps its size between the two reads. A
    // cache that trusted size and a coarse time stamp would still answer "before".
    void readsTheFileAsItIsNow()
    {
        WriteBytes(m_path, QByteArrayLiteral("[Recent Files]\r\nFile 1=before\r\n"));
        QCOMPARE(ReadProfileString(m_path, RecentFiles, QByteArrayLiteral("File 1")),
                 QByteArrayLiteral("before"));
        WriteBytes(m_path, QByteArrayLiteral("[Recent Files]\r\nFile 1=after!\r\n"));
        QCOMPARE(ReadProfileString(m_path, RecentFiles, QByteArrayLiteral("File 1")),
                 QByteArrayLiteral("after!"));
    }

    void readCutsToTheBuffer_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("defaultValue");
        QTest::addColumn<qsizetype>("bufferSize");
        QTest::addColumn<QByteArray>("expected");

        // A buffer size of n yields at most n - 1 bytes, so 2048 keeps 2047 of these 3000.
        const QByteArray long3000 = QByteArray(3000, 'x');
        QTest::newRow("3000 bytes at the usual size")
            << long3000 << QByteArray() << qsizetype(2048) << long3000.left(2047);
        QTest::newRow("exactly fills the buffer")
            << long3000.left(2047) << QByteArray() << qsizetype(2048) << long3000.left(2047);
        // The limit of 4 leaves three bytes, and the quotes must be gone before the cut. Cutting
        // first would leave a quote, a and b, with no closing quote to pair up.
        QTest::newRow("quotes removed before cutting")
            << QByteArrayLiteral("\"abcdef\"") << QByteArray() << qsizetype(4)
            << QByteArrayLiteral("abc");
        QTest::newRow("buffer of one byte holds nothing")
            << QByteArrayLiteral("abc") << QByteArray() << qsizetype(1) << QByteArray();
        // An empty stored value means that the key is left out of the file, so what comes back is
        // the default, cut to three bytes.
        QTest::newRow("default cut as well") << QByteArray() << QByteArrayLiteral("default")
                                             << qsizetype(4) << QByteArrayLiteral("def");
    }
    void readCutsToTheBuffer()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, defaultValue);
        QFETCH(qsizetype, bufferSize);
        QFETCH(QByteArray, expected);
        QByteArray contents = QByteArrayLiteral("[Recent Files]\r\n");
        // Skipping the line, rather than writing "File 1=" with nothing after it, matters: an
        // empty value in the file would win over the default.
        if (!stored.isEmpty())
            contents += QByteArrayLiteral("File 1=") + stored + QByteArrayLiteral("\r\n");
        WriteBytes(m_path, contents);
        QCOMPARE(ReadProfileString(m_path, RecentFiles, QByteArrayLiteral("File 1"), defaultValue,
                                   bufferSize),
                 expected);
    }

    // --- Writing ---

    void writesOneKeyAndKeepsTheRest_data()
    {
        // Tells a file that does not exist from one that exists and is empty; "before" is empty in
        // both cases.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");

        const auto row = [](const char *name, const QByteArray &before, const char *key,
                            const QByteArray &value, const QByteArray &after) {
            QTest::newRow(name) << true << before << QByteArray(key) << value << after;
        };

        QTest::newRow("missing file created")
            << false << QByteArray() << QByteArrayLiteral("File 1")
            << QByteArrayLiteral("C:\\a.txt")
            << QByteArrayLiteral("[Recent Files]\r\nFile 1=C:\\a.txt\r\n");
        // An empty value does not remove the key or count as nothing to do: file, section and key
        // line are all made.
        QTest::newRow("missing file created with an empty value")
            << false << QByteArray() << QByteArrayLiteral("File 3") << QByteArray()
            << QByteArrayLiteral("[Recent Files]\r\nFile 3=\r\n");
        row("empty file", QByteArray(), "File 1", QByteArrayLiteral("a"),
            QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\n"));

        // The key keeps its spelling "file 1", while blanks before it and around the equals sign
        // go and the old quotes are dropped with the old value. The line's lone CR stays, as do
        // the mixed line ends elsewhere and the same key under [Other].
        row("replaced in place, spelling and other bytes kept",
            QByteArrayLiteral("  ; mine\n[recent FILES]  \r\n \t file 1 \t=  \"old\" \rFile 2=b\n\n"
                              "[Other]\r\nFile 1=o\r\n"),
            "File 1", QByteArrayLiteral("new"),
            QByteArrayLiteral("  ; mine\n[recent FILES]  \r\nfile 1=new\rFile 2=b\n\n"
                              "[Other]\r\nFile 1=o\r\n"));
        // Replacing a value does not add the line break that the file did not have. Adding a key
        // after such a line does, as a later row shows.
        row("replaced on a last line without a line break",
            QByteArrayLiteral("[Recent Files]\r\nFile 1=old"), "File 1", QByteArrayLiteral("new"),
            QByteArrayLiteral("[Recent Files]\r\nFile 1=new"));
        row("empty value ends the line at the equals sign",
            QByteArrayLiteral("[Recent Files]\r\nFile 3=old\r\nFile 4=d\r\n"), "File 3",
            QByteArray(), QByteArrayLiteral("[Recent Files]\r\nFile 3=\r\nFile 4=d\r\n"));
        // The first one is also the one a read returns, so changing the second would have no
        // visible effect.
        row("only the first of two equal keys",
            QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\nFile 1=b\r\n"), "File 1",
            QByteArrayLiteral("c"),
            QByteArrayLiteral("[Recent Files]\r\nFile 1=c\r\nFile 1=b\r\n"));
        // The second section already has File 2, but reads stop at the first section of the name.
        // The key is therefore added to the first, where it will be found.
        row("only into the first of two equal sections",
            QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\n[Recent Files]\r\nFile 2=b\r\n"),
            "File 2", QByteArrayLiteral("c"),
            QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\nFile 2=c\r\n"
                              "[Recent Files]\r\nFile 2=b\r\n"));
        // The other bytes include a section name and a value that are not valid UTF-8. They must
        // pass through unchanged, so the file cannot be decoded and encoded again on the way.
        row("bytes that are not UTF-8 kept",
            QByteArrayLiteral("[Caf\xE9]\r\nk=\xFF\r\n[Recent Files]\r\nFile 1=a\r\n"), "File 1",
            QByteArrayLiteral("C:\\\xE9\x80\xFF.txt"),
            QByteArrayLiteral(
                "[Caf\xE9]\r\nk=\xFF\r\n[Recent Files]\r\nFile 1=C:\\\xE9\x80\xFF.txt\r\n"));
        row("byte order mark kept", QByteArrayLiteral("\xEF\xBB\xBF[Recent Files]\r\nFile 1=a\r\n"),
            "File 1", QByteArrayLiteral("b"),
            QByteArrayLiteral("\xEF\xBB\xBF[Recent Files]\r\nFile 1=b\r\n"));

        // The comment holds an equals sign and still does not count as a key line, nor does the
        // line without one. The new key goes directly below "File 1=a" and above both.
        row("new key after the last key line, not after blanks and comments",
            QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\n; File 9=note\r\nnot a key\r\n\r\n"
                              "[Other]\r\nx=1\r\n"),
            "File 2", QByteArrayLiteral("b"),
            QByteArrayLiteral(
                "[Recent Files]\r\nFile 1=a\r\nFile 2=b\r\n; File 9=note\r\nnot a key\r\n"
                "\r\n[Other]\r\nx=1\r\n"));
        // An added line ends in CR LF whatever the file uses, while the lines already there keep
        // their LF.
        row("new key with CR LF among LF lines", QByteArrayLiteral("[Recent Files]\nFile 1=a\n\n"),
            "File 2", QByteArrayLiteral("b"),
            QByteArrayLiteral("[Recent Files]\nFile 1=a\nFile 2=b\r\n\n"));
        // The old last line first gets a CR LF, otherwise the new key would become part of the
        // value "a".
        row("new key after a last key line without a line break",
            QByteArrayLiteral("[Recent Files]\r\nFile 1=a"), "File 2", QByteArrayLiteral("b"),
            QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\nFile 2=b\r\n"));
        // With no key line to follow, the header is the place to insert after, so the comment and
        // the blank line end up below the new key.
        row("new key right after the header of a section without keys",
            QByteArrayLiteral("[RECENT FILES]\r\n; none yet\r\n\r\n[Other]\r\n"), "File 1",
            QByteArrayLiteral("a"),
            QByteArrayLiteral("[RECENT FILES]\r\nFile 1=a\r\n; none yet\r\n\r\n[Other]\r\n"));
        row("new key after a header without a line break", QByteArrayLiteral("[Recent Files]"),
            "File 1", QByteArrayLiteral("a"), QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\n"));

        row("new section at the end", QByteArrayLiteral("[Other]\r\nx=1\r\n"), "File 1",
            QByteArrayLiteral("a"),
            QByteArrayLiteral("[Other]\r\nx=1\r\n[Recent Files]\r\nFile 1=a\r\n"));
        row("new section after a last line without a line break",
            QByteArrayLiteral("[Other]\r\nx=1"), "File 1", QByteArrayLiteral("a"),
            QByteArrayLiteral("[Other]\r\nx=1\r\n[Recent Files]\r\nFile 1=a\r\n"));
        // The file ends in a break already, so none is added, and the blank line at its end stays
        // where it is, above the new header.
        row("new section after a lone CR and a blank line", QByteArrayLiteral("[Other]\rx=1\r\n\n"),
            "File 1", QByteArrayLiteral("a"),
            QByteArrayLiteral("[Other]\rx=1\r\n\n[Recent Files]\r\nFile 1=a\r\n"));
        // The key at the top looks the same but has no section, so it is left alone and a section
        // is appended.
        row("keys before the first section are not the section's",
            QByteArrayLiteral("File 1=x\r\n"), "File 1", QByteArrayLiteral("a"),
            QByteArrayLiteral("File 1=x\r\n[Recent Files]\r\nFile 1=a\r\n"));
    }
    void writesOneKeyAndKeepsTheRest()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        // Without this guard the missing-file rows would start from an empty file and would not
        // test creation.
        if (exists)
            WriteBytes(m_path, before);
        WriteProfileString(m_path, RecentFiles, key, value);
        QCOMPARE(ReadBytes(m_path), after);
    }

    // --- Files in UTF-16 ---

    void unicodeFilesAreReadAndWrittenInUtf16_data()
    {
        // The same text is run in both byte orders, and the written file must keep the order it
        // came with.
        QTest::addColumn<bool>("littleEndian");
        QTest::newRow("little-endian") << true;
        QTest::newRow("big-endian") << false;
    }
    void unicodeFilesAreReadAndWrittenInUtf16()
    {
        QFETCH(bool, littleEndian);
        // The name has a letter that takes two bytes in UTF-8 and one unit in UTF-16, and a
        // character above U+FFFF that takes four bytes or a surrogate pair. The functions exchange
        // UTF-8 with the caller whatever the file holds.
        const QString name = QStringLiteral("C:\\caf\u00e9\\\U0001F600.txt");
        const QString other = QStringLiteral("[Other]\r\nk=\u00fc\r\n");
        WriteBytes(m_path, Utf16(QStringLiteral("; Einstellungen\r\n[Recent Files]\r\nFile 1=") +
                                     name + QStringLiteral("\r\nFile 2=b\r\n") + other,
                                 littleEndian));
        QCOMPARE(ReadProfileString(m_path, RecentFiles, QByteArrayLiteral("File 1")),
                 name.toUtf8());
        // File 3 is not in the file yet, and the list read reports it as an empty value in its
        // place.
        QCOMPARE(ReadProfileStrings(m_path, RecentFiles, {"File 2", "File 3"}),
                 (QByteArrayList{"b", ""}));

        // One call changes File 2 and adds File 3, the next adds a whole section, so replacing,
        // inserting and appending all take place in UTF-16.
        WriteProfileStrings(m_path, RecentFiles,
                            {{"File 2", QStringLiteral("\u0416.txt").toUtf8()}, {"File 3", "c"}});
        WriteProfileString(m_path, QByteArrayLiteral("Window"), QByteArrayLiteral("Left"),
                           QByteArrayLiteral("10"));
        // Comparing all bytes shows that inserted keys and line breaks are in the file's encoding
        // as well, with File 3 placed before [Other].
        QCOMPARE(ReadBytes(m_path),
                 Utf16(QStringLiteral("; Einstellungen\r\n[Recent Files]\r\nFile 1=") + name +
                           QStringLiteral("\r\nFile 2=\u0416.txt\r\nFile 3=c\r\n") + other +
                           QStringLiteral("[Window]\r\nLeft=10\r\n"),
                       littleEndian));
    }

    void unicodeFileKeepsUnitsThatAreNoCharacters()
    {
        // 0xD800 is followed by x instead of a low surrogate, and 0xDC00 has no high surrogate
        // before it. Strict conversion to UTF-8 and back would replace both units, though the
        // write concerns another section.
        const QString other = QStringLiteral("[Other]\r\nk=") + QChar(0xD800) +
                              QStringLiteral("x") + QChar(0xDC00) + QStringLiteral("\r\n");
        // The last, odd byte is half a unit: no text.
        WriteBytes(m_path, Utf16(other, true) + 'z');
        WriteProfileString(m_path, RecentFiles, QByteArrayLiteral("File 1"),
                           QByteArrayLiteral("a"));
        // Both lone units are still there. The odd byte is not: kept in front of the new section,
        // it would shift every unit after it by one byte.
        QCOMPARE(ReadBytes(m_path),
                 Utf16(other + QStringLiteral("[Recent Files]\r\nFile 1=a\r\n"), true));
    }

    void valueUtf16CannotHoldTurnsTheFileIntoUtf8_data()
    {
        QTest::addColumn<QString>("mark"); // a byte order mark in the text itself, or none
        QTest::newRow("text without a mark") << QString();
        QTest::newRow("text that starts with a mark") << QStringLiteral("\ufeff");
    }
    void valueUtf16CannotHoldTurnsTheFileIntoUtf8()
    {
        QFETCH(QString, mark);
        // The text has a letter outside ASCII, so the expected bytes show that old content is
        // converted and not copied.
        WriteBytes(m_path, Utf16(mark + QStringLiteral("[Recent Files]\r\nFile 1=\u00e9\r\n")));
        // 0xE9 followed by a dot is not valid UTF-8, so it names no character and has no UTF-16
        // form.
        WriteProfileString(m_path, RecentFiles, QByteArrayLiteral("File 2"),
                           QByteArrayLiteral("caf\xE9.txt"));
        // The value is stored byte for byte and the file changes to UTF-8 instead, where U+00E9
        // becomes C3 A9. Both rows expect exactly one mark at the start, so a mark already in the
        // text must not be doubled.
        QCOMPARE(ReadBytes(m_path), QByteArrayLiteral("\xEF\xBB\xBF[Recent Files]\r\n"
                                                      "File 1=\xC3\xA9\r\nFile 2=caf\xE9.txt\r\n"));
        QCOMPARE(ReadProfileStrings(m_path, RecentFiles, {"File 1", "File 2"}),
                 (QByteArrayList{"\xC3\xA9", "caf\xE9.txt"}));
    }

    void writesTheRecentFilesList()
    {
        WriteProfileString(m_path, RecentFiles, QByteArrayLiteral("File 1"),
                           QByteArrayLiteral("a"));
        WriteProfileString(m_path, RecentFiles, QByteArrayLiteral("File 2"),
                           QByteArrayLiteral("b"));
        WriteProfileString(m_path, RecentFiles, QByteArrayLiteral("File 3"),
                           QByteArrayLiteral("c"));
        // Rewrites a key in the middle of the list, which must keep its place between File 1 and
        // File 3.
        WriteProfileString(m_path, RecentFiles, QByteArrayLiteral("File 2"),
                           QByteArrayLiteral("B"));
        QCOMPARE(ReadBytes(m_path),
                 QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\nFile 2=B\r\nFile 3=c\r\n"));
        QCOMPARE(ReadProfileString(m_path, RecentFiles, QByteArrayLiteral("File 2")),
                 QByteArrayLiteral("B"));
    }

    void writeKeepsPermissions()
    {
        WriteBytes(m_path, QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\n"));
        // This is mode 0640, which differs from the usual modes of a new file. If writing puts a
        // new file in place of the old one, the mode has to be carried over to it.
        const QFileDevice::Permissions mode =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(m_path, mode));
        WriteProfileString(m_path, RecentFiles, QByteArrayLiteral("File 1"),
                           QByteArrayLiteral("b"));
        // Masks owner, group and other. Qt also reports what the current user may do in bits
        // 0x0700, which are not part of the mode that was set and would upset the comparison.
        const QFileDevice::Permissions ownerGroupOther(0x7077);
        QCOMPARE(QFile::permissions(m_path) & ownerGroupOther, mode);
        QCOMPARE(ReadBytes(m_path), QByteArrayLiteral("[Recent Files]\r\nFile 1=b\r\n"));
    }

    void writesThroughASymbolicLink()
    {
        const QString target = m_dir->filePath(QStringLiteral("real.ini"));
        WriteBytes(target, QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\n"));
        QVERIFY(QFile::link(target, m_path));
        WriteProfileString(m_path, RecentFiles, QByteArrayLiteral("File 1"),
                           QByteArrayLiteral("b"));
        // Putting a new file at the link's own path would turn the link into a plain file and
        // leave the target with its old text. Both are checked, the link here and the target
        // below.
        QVERIFY(QFileInfo(m_path).isSymLink());
        QCOMPARE(ReadBytes(target), QByteArrayLiteral("[Recent Files]\r\nFile 1=b\r\n"));
    }

    // --- Many keys in one read and one write ---

    // Writing a list of keys at once leaves the file as writing them one by one does, and reading
    // them at once gives what reading each gives; among the lists, keys that repeat (in another
    // spelling too) and a value with line breaks of its own.
    void manyKeysAtOnceAsOneByOne_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArrayList>("keysAndValues");

        // "no file" uses a null array and "empty" one that is empty but not null. The row loop
        // below turns this difference into the exists column.
        const QList<std::pair<const char *, QByteArray>> files = {
            {"no file", QByteArray()},
            {"empty", QByteArrayLiteral("")},
            {"byte order mark only", QByteArrayLiteral("\xEF\xBB\xBF")},
            {"section with keys, comments and blanks",
             QByteArrayLiteral("; c\r\n[recent FILES]\r\nFile 1=old\r\n file 3 = x \r\n; n\r\n\r\n"
                               "[Other]\r\nFile 2=o\r\n")},
            {"section twice", QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\n"
                                                "[Recent Files]\r\nFile 2=b\r\n")},
            {"last key without a line break", QByteArrayLiteral("[Recent Files]\nFile 8=h")},
            {"header without a line break", QByteArrayLiteral("[RECENT FILES]")},
            {"other section without a line break", QByteArrayLiteral("[Other]\rx=1")},
            {"keys before any section", QByteArrayLiteral("File 1=x\r\n")},
        };
        QByteArrayList list;
        // Slots 3 and 6 get an empty value, since their remainder by 3 is 0; the others get "/f1",
        // "/f2" and so on.
        for (int slot = 1; slot <= 8; ++slot)
            list << "File " + QByteArray::number(slot)
                 << (slot % 3 ? "/f" + QByteArray::number(slot) : "");
        // The value with line breaks is the hard one: once File 1 is written, its text contains a
        // new [Other] header, which changes where the section ends for the keys that follow. A
        // combined write has to place File 2 and File 3 as if it had read the file again.
        const QList<std::pair<const char *, QByteArrayList>> writes = {
            {"the list", list},
            {"repeated keys",
             {"File 2", "a", "file 2", "b", "File 9", "c", "FILE 9", "d", "File 1", ""}},
            {"a value with line breaks",
             {"File 1", "a\n[Other]\nFile 2=z", "File 2", "b", "File 3", "c\r"}},
            {"a section name in a key", {"[Other]", "x", "File 1", "y"}},
        };
        // Pairs each of the 9 starting files with each of the 4 lists, which gives 36 rows named
        // after both.
        for (const auto &[fileName, before] : files) {
            for (const auto &[writeName, keysAndValues] : writes)
                QTest::addRow("%s, %s", fileName, writeName)
                    << !before.isNull() << before << keysAndValues;
        }
    }
    void manyKeysAtOnceAsOneByOne()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QFETCH(QByteArrayList, keysAndValues);
        const QString oneByOne = m_dir->filePath(QStringLiteral("one-by-one.ini"));
        // Both files must start from the same bytes, or both be absent.
        if (exists) {
            WriteBytes(m_path, before);
            WriteBytes(oneByOne, before);
        }
        QList<std::pair<QByteArray, QByteArray>> values;
        QByteArrayList keys;
        // The list alternates key and value, so the index moves by two, and the bound makes sure
        // that a value stands at i + 1.
        for (qsizetype i = 0; i + 1 < keysAndValues.size(); i += 2) {
            values.append({keysAndValues[i], keysAndValues[i + 1]});
            keys.append(keysAndValues[i]);
            // The reference file is built here through the single-key function, in list order.
            // Order counts, as a repeated key takes the value written last.
            WriteProfileString(oneByOne, RecentFiles, keysAndValues[i], keysAndValues[i + 1]);
        }
        WriteProfileStrings(m_path, RecentFiles, values);
        // Whole files are compared, which also covers where new lines went and how they end.
        QCOMPARE(ReadBytes(m_path), ReadBytes(oneByOne));

        // Repeated keys are read again each time, so the combined read must return one entry per
        // key asked for, in the same order and with repeats.
        QByteArrayList eachRead;
        for (const QByteArray &key : std::as_const(keys))
            eachRead.append(ReadProfileString(m_path, RecentFiles, key));
        QCOMPARE(ReadProfileStrings(m_path, RecentFiles, keys), eachRead);
    }

    // Reading stops at the buffer for each key alike.
    void manyKeysReadCutToTheBuffer()
    {
        WriteBytes(m_path,
                   QByteArrayLiteral("[Recent Files]\r\nFile 1=\"abcdef\"\r\nFile 2=ab\r\n"));
        // Size 4 leaves three bytes per key, not three for the whole list: "abcdef" loses its
        // quotes and becomes "abc", "ab" fits, and the absent key is empty.
        QCOMPARE(ReadProfileStrings(m_path, RecentFiles,
                                    {QByteArrayLiteral("File 1"), QByteArrayLiteral("File 2"),
                                     QByteArrayLiteral("File 3")},
                                    4),
                 (QByteArrayList{"abc", "ab", ""}));
    }

    // A settings file of 32 MB, nearly all blank lines, read and written key by key and all at
    // once within a few times its size of memory.
    void largeFileTakesLittleMoreMemoryThanItsSize()
    {
        // 32 << 20 is 33554432 bytes. With almost every byte a line end there are millions of
        // lines, so keeping even a small record for each line would cost many times the file's
        // size.
        const qsizetype size = 32 << 20;
        QByteArray before(size, '\n');
        // The text is 30 bytes long, 16 for the header line and 14 for the key line, so it takes
        // the place of 30 line ends and the size stays the same.
        before.replace(0, 30, QByteArrayLiteral("[Recent Files]\r\nFile 1=first\r\n"));
        WriteBytes(m_path, before);
        // Lets go of the fixture's own copy before MappedNow() is taken below, so that it need not
        // count in the starting figure.
        before = QByteArray();
        QList<std::pair<QByteArray, QByteArray>> values;
        QByteArrayList keys;
        for (int slot = 1; slot <= 8; ++slot) {
            keys.append("File " + QByteArray::number(slot));
            values.append({keys.back(), "/f" + QByteArray::number(slot)});
        }
        {
            // What it may map on top of what it has: an allocation past that fails.
            const ResourceLimit limit(RLIMIT_AS, MappedNow() + 6 * size);
            QVERIFY(limit.isSet());
            QCOMPARE(ReadProfileString(m_path, RecentFiles, keys[0]), QByteArray("first"));
            // File 8 is not there yet, so the search has to go through all the blank lines to the
            // end of the file.
            QCOMPARE(ReadProfileString(m_path, RecentFiles, keys[7], Missing), Missing);
            // The first write replaces File 1, and the seven others each insert a line. Every one
            // of them handles the whole 32 MB under the limit.
            for (const auto &[key, value] : std::as_const(values))
                WriteProfileString(m_path, RecentFiles, key, value);
            // Writes the same values again in one call, so the size worked out below must not
            // change through it.
            WriteProfileStrings(m_path, RecentFiles, values);
            const QByteArrayList read = ReadProfileStrings(m_path, RecentFiles, keys);
            QCOMPARE(read.size(), 8);
            QCOMPARE(read[7], QByteArray("/f8"));
        }
        // "first" has five bytes and "/f1" three, hence the 2. Each of the seven added lines, such
        // as "File 2=/f2" with CR LF, has 7 + 3 + 2 = 12 bytes, so the result is 33554432 - 2 + 84
        // = 33554514.
        QCOMPARE(QFileInfo(m_path).size(), size - 2 + 7 * 12); // File 1's value 2 bytes shorter
    }

    // A FIFO without a writer would block a plain open for ever; what is not a regular file is not
    // a settings file: it reads as missing and is not written (nor replaced by one).
    void specialFilesAreNeitherReadNorWritten_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("FIFO") << false;
        QTest::newRow("link to a FIFO") << true;
    }
    void specialFilesAreNeitherReadNorWritten()
    {
        QFETCH(bool, throughLink);
        const QString fifo = m_dir->filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // In the link row the FIFO is reached through m_path, so a check that looks at the link
        // itself and not at its target would be caught.
        const QString path = throughLink ? m_path : fifo;
        if (throughLink)
            QVERIFY(QFile::link(fifo, m_path));
        // Set before the first call on the FIFO, because a blocked open would not return and no
        // check after it could report the failure.
        const Watchdog watchdog(20);

        QCOMPARE(ReadProfileString(path, RecentFiles, QByteArrayLiteral("File 1"), Missing),
                 Missing);
        QCOMPARE(ReadProfileStrings(path, RecentFiles, {QByteArrayLiteral("File 1")}),
                 QByteArrayList{QByteArray()});
        // The message names the path the caller gave, which in the link row is the link and not
        // the FIFO behind it.
        QCOMPARE(WriteError(path, QByteArrayLiteral("File 1"), QByteArrayLiteral("a")),
                 QStringLiteral("Unable to write to %1").arg(path));
        struct stat status {};
        // stat() follows links, so both rows test the FIFO itself and show that no regular file
        // has taken its place.
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
        // QDir::System is needed for the FIFO to be listed. The count is 1, or 2 with the link, so
        // a leftover temporary file would make it too high.
        QCOMPARE(
            QDir(m_dir->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .size(),
            throughLink ? 2 : 1);
    }

    // --- What a value can hold ---

    void canHoldMatchesWhatComesBack_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qsizetype>("bufferSize");
        QTest::addColumn<bool>("canHold");

        // Uses the usual size of 2048; the two rows with a small buffer are added directly.
        const auto row = [](const char *name, const QByteArray &value, bool canHold) {
            QTest::newRow(name) << value << qsizetype(2048) << canHold;
        };
        row("file name", QByteArrayLiteral("C:\\My Documents\\notes.txt"), true);
        row("empty", QByteArray(), true);
        row("blanks inside", QByteArrayLiteral("a \t b"), true);
        // A value with a blank at either end would come back trimmed, so it cannot be held. Blanks
        // inside are no problem, as the row above shows.
        row("leading space", QByteArrayLiteral(" a"), false);
        row("leading tab", QByteArrayLiteral("\ta"), false);
        row("trailing space", QByteArrayLiteral("a "), false);
        row("trailing tab", QByteArrayLiteral("a\t"), false);
        row("only a space", QByteArrayLiteral(" "), false);
        // Trimming is limited to space and tab. Vertical tab and form feed stay, so a wider notion
        // of white space would give the wrong answer here.
        row("other control characters at the ends", QByteArrayLiteral("\va\f"), true);
        // Either character ends the line on its own, and the rest of the value would be read as
        // another line.
        row("CR", QByteArrayLiteral("a\rb"), false);
        row("LF", QByteArrayLiteral("a\nb"), false);
        row("CR LF at the end", QByteArrayLiteral("a\r\n"), false);
        // The length is given because the constructor would otherwise stop at the NUL and the row
        // would test plain "a".
        row("NUL", QByteArray("a\0b", 3), false);
        // Reading removes a matching pair of quotes, so a value that has one of its own would lose
        // it.
        row("double quoted", QByteArrayLiteral("\"a\""), false);
        row("single quoted", QByteArrayLiteral("'a b'"), false);
        row("two quotes", QByteArrayLiteral("''"), false);
        row("quoted and padded inside", QByteArrayLiteral("\" a \""), false);
        row("one quote", QByteArrayLiteral("\""), true);
        row("quote at the start only", QByteArrayLiteral("\"a"), true);
        row("quote at the end only", QByteArrayLiteral("a'"), true);
        row("quotes that differ", QByteArrayLiteral("'a\""), true);
        row("quotes inside", QByteArrayLiteral("a\"b\"c"), true);
        // A semicolon, a bracket or an equals sign has no special meaning after the line's first
        // equals sign, so this row and the two below can be held.
        row("comment mark first", QByteArrayLiteral(";a"), true);
        row("section header", QByteArrayLiteral("[Other]"), true);
        row("equals signs", QByteArrayLiteral("=a=b="), true);
        row("bytes that are not UTF-8", QByteArrayLiteral("\xEF\xBB\xBF\xFF\x80"), true);
        // 2047 bytes is the longest value that a read at size 2048 returns whole; the next row is
        // one byte over and would be cut.
        row("fills the buffer", QByteArray(2047, 'x'), true);
        row("one byte too long", QByteArray(2048, 'x'), false);
        // The same limit at size 5: four bytes fit and five do not.
        QTest::newRow("fits a small buffer") << QByteArrayLiteral("abcd") << qsizetype(5) << true;
        QTest::newRow("too long for a small buffer")
            << QByteArrayLiteral("abcde") << qsizetype(5) << false;
    }
    void canHoldMatchesWhatComesBack()
    {
        QFETCH(QByteArray, value);
        QFETCH(qsizetype, bufferSize);
        QFETCH(bool, canHold);
        // A key after the written one shows when a value spills into the lines that follow.
        WriteBytes(m_path, QByteArrayLiteral("[Recent Files]\r\nFile 1=old\r\nFile 2=next\r\n"));
        // Values that cannot be held are written as well; the write is expected to accept them
        // without an error.
        WriteProfileString(m_path, RecentFiles, QByteArrayLiteral("File 1"), value);
        const QByteArray readBack = ReadProfileString(
            m_path, RecentFiles, QByteArrayLiteral("File 1"), Missing, bufferSize);

        QCOMPARE(ProfileCanHold(value, bufferSize), canHold);
        // A true answer is a promise that the value returns unchanged and that the next key is
        // unharmed. After a false one nothing is checked about the text that came back.
        if (canHold) {
            QCOMPARE(readBack, value);
            QCOMPARE(ReadProfileString(m_path, RecentFiles, QByteArrayLiteral("File 2")),
                     QByteArrayLiteral("next"));
        }
    }

    // --- Failures ---

    void writeToAnImmutableFileFails()
    {
        const QByteArray before = QByteArrayLiteral("; keep\r\n[Recent Files]\r\nFile 1=a\r\n");
        WriteBytes(m_path, before);
        // The fixture has to be written before this point, since the lock would stop WriteBytes
        // too. The lock ends with the function, after the comparisons.
        const Immutable immutable(m_path);
        // The test fails, rather than skips, where the attribute cannot be set, for instance
        // without the needed privilege or on a file system that lacks it.
        if (!immutable.error().isEmpty())
            QFAIL(qPrintable(QStringLiteral("chattr +i does not work here: ") + immutable.error()));
        QFile probe(m_path);
        // Makes sure that the lock really holds; otherwise an expected write error could be
        // missing for reasons outside the code under test. Append keeps the open from truncating
        // the file.
        QVERIFY2(!probe.open(QIODevice::WriteOnly | QIODevice::Append),
                 "the immutable file can still be written");

        QCOMPARE(WriteError(m_path, QByteArrayLiteral("File 1"), QByteArrayLiteral("b")),
                 QStringLiteral("Unable to write to %1").arg(m_path));
        QCOMPARE(ReadBytes(m_path), before);
        // One entry, hidden ones included, means that the failed write left no temporary file
        // beside the original.
        QCOMPARE(
            QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("corvane.ini")});
    }

    void writeInAnImmutableFolderFails_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing file") << true;
        QTest::newRow("new file") << false;
    }
    void writeInAnImmutableFolderFails()
    {
        QFETCH(bool, exists);
        const QString folder = m_dir->filePath(QStringLiteral("locked"));
        // A folder of its own is locked so that m_dir stays usable for the test.
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/corvane.ini");
        const QByteArray before = QByteArrayLiteral("[Recent Files]\r\nFile 1=a\r\n");
        if (exists)
            WriteBytes(path, before);
        // In an immutable folder no entry can be added, removed or renamed, so the file must
        // already be there. The file's own content is not locked, which means that the
        // existing-file row expects an error rather than a rewrite in place.
        const Immutable immutable(folder);
        if (!immutable.error().isEmpty())
            QFAIL(qPrintable(QStringLiteral("chattr +i does not work here: ") + immutable.error()));
        QFile probe(folder + QStringLiteral("/probe"));
        QVERIFY2(!probe.open(QIODevice::WriteOnly), "the immutable folder can still be written");

        QCOMPARE(WriteError(path, QByteArrayLiteral("File 2"), QByteArrayLiteral("b")),
                 QStringLiteral("Unable to write to %1").arg(path));
        // The file must not have appeared in one row nor vanished in the other.
        QCOMPARE(QFile::exists(path), exists);
        if (exists)
            QCOMPARE(ReadBytes(path), before);
    }

    // A disk that fills up while the new file is written: the write fails part way, after
    // part of the file has gone out.
    void writeThatFailsPartWayChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("existing file") << QByteArrayLiteral(
            "; keep\r\n[Recent Files]\r\nFile 1=a\r\nFile 2=b\r\n[Other]\r\nKept=yes\r\n");
        // Empty content stands for no file at all, here and in the test below.
        QTest::newRow("no file yet") << QByteArray();
    }
    void writeThatFailsPartWayChangesNothing()
    {
        QFETCH(QByteArray, before);
        if (!before.isEmpty())
            WriteBytes(m_path, before);
        // Far below Qt's write buffer, so nothing reaches the disk before the file is closed.
        const QByteArray value(2000, 'v');
        // The old file has 63 bytes and lies under the limit, while the new one needs more than
        // 2000. Writing can therefore start and has to fail after the first 1024 bytes.
        const rlim_t limit = 1024;
        {
            // The inner block keeps the limit to this one write, so that the checks and the second
            // write after it run without it.
            const FileSizeLimit sizeLimit(limit);
            QVERIFY(sizeLimit.isSet());
            QCOMPARE(WriteError(m_path, QByteArrayLiteral("File 2"), value),
                     QStringLiteral("Unable to write to %1").arg(m_path));
        }
        const QStringList listing =
            QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (before.isEmpty()) {
            // With no file before, there must be none after: neither a cut-off settings file nor a
            // temporary one.
            QVERIFY(listing.isEmpty());
        } else {
            // The old content must survive whole, so the old file may not be touched until the new
            // one is completely written.
            QCOMPARE(ReadBytes(m_path), before);
            QCOMPARE(listing, QStringList{QStringLiteral("corvane.ini")});
        }
        // With room again the same write goes through.
        QCOMPARE(WriteError(m_path, QByteArrayLiteral("File 2"), value), QString());
        // The value has 2000 bytes, below the 2047 that the usual size returns, so it comes back
        // uncut.
        QCOMPARE(ReadProfileString(m_path, RecentFiles, QByteArrayLiteral("File 2"), Missing),
                 value);
    }

    void writeWhereNoFileCanBeFails_data()
    {
        QTest::addColumn<QString>("name");
        // A missing parent folder is an error and is not created on the way; the listing at the
        // end would show it.
        QTest::newRow("folder missing") << QStringLiteral("missing/corvane.ini");
        QTest::newRow("a folder in the way") << QStringLiteral("folder");
    }
    void writeWhereNoFileCanBeFails()
    {
        QFETCH(QString, name);
        // Made in both rows, so that one expected listing serves for both.
        QVERIFY(QDir().mkdir(m_dir->filePath(QStringLiteral("folder"))));
        const QString path = m_dir->filePath(name);
        QCOMPARE(WriteError(path, QByteArrayLiteral("File 1"), QByteArrayLiteral("a")),
                 QStringLiteral("Unable to write to %1").arg(path));
        QCOMPARE(
            QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("folder")});
        // Looks inside the folder as well, where a write aimed at its path might have left a file
        // that the outer listing does not show.
        QVERIFY(QDir(m_dir->filePath(QStringLiteral("folder"))).isEmpty());
    }
};

CORVANE_TEST_MAIN(TestProfile)

#include "test_profile.moc"
