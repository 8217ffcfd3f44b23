// Saving onto what is not a plain file of the saver's own: pipes, sockets and device nodes,
// hard links, files of other owners. Run as root: it makes device nodes, gives files to other
// users and saves as another user for a while.

#include "documents/child.h"

#include "frame/main2.h"
#include "tests/support/files.h"
#include "tests/support/frame_parts.h"
#include "tests/support/open_and_save.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString Opened = QStringLiteral("File Opened\rClick OK to continue.");
const QString Saved = QStringLiteral("File Saved\rClick OK to continue.");

// chown() and seteuid() take plain numbers, so no accounts with these ids have to exist.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
// A third user, who plants links for others to follow.
constexpr uid_t Planter = 4242;

enum class Kind { Fifo, Socket, CharDevice };
// Three routes to one save: a name chosen in the save dialog, a name the document already has, and
// an entry of the recent files in the save menu.
enum class Way { SaveAs, Save, RecentEntry };

// Makes the node and returns false if the system refuses, so that a test stops there instead of
// checking a save onto nothing.
bool makeSpecial(Kind kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Fifo:
        return ::mkfifo(name.constData(), 0666) == 0;
    case Kind::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address holds its path in a fixed array. A name that fills it leaves no room for the
        // final NUL, so it is refused, not cut short into another path.
        if (name.size() >= qsizetype(sizeof address.sun_path))
            return false;
        qstrcpy(address.sun_path, name.constData());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        // bind() is what makes the node in the folder, and the node stays there after the
        // descriptor is closed.
        return bound;
    }
    case Kind::CharDevice: // a null device of our own: never the system's
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }
    return false;
}

// lstat() describes a link itself, not what it leads to. On failure the mode is 0, which is no
// file type at all, so a comparison with typeOf() fails instead of passing by chance.
struct stat statOf(const QString &path)
{
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        entry.st_mode = 0;
    return entry;
}

mode_t typeOf(Kind kind)
{
    return kind == Kind::Fifo ? S_IFIFO : kind == Kind::Socket ? S_IFSOCK : S_IFCHR;
}

// QDir counts pipes, sockets, devices and broken links as system entries and leaves them out
// unless asked. Hidden entries are included so that leftovers of a save are seen.
QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Runs as another user, with that user's group alone, while it lives.
class SavingAs {
public:
    // The group goes first: once the user is no longer root, the process may not take on another
    // group. A constructor cannot return failure, so callers check isSet().
    SavingAs(uid_t uid, gid_t gid) { m_set = ::setegid(gid) == 0 && ::seteuid(uid) == 0; }
    ~SavingAs()
    {
        // The reverse order, as root's rights are needed to take the group back. Going on as the
        // wrong user would spoil every later test, so a failure here ends the program.
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            qFatal("cannot become root again");
    }
    // A copy would switch back to root when it died, while the first object was still meant to
    // hold.
    SavingAs(const SavingAs &) = delete;
    SavingAs &operator=(const SavingAs &) = delete;

    bool isSet() const { return m_set; }

private:
    bool m_set = false;
};

} // namespace

class TestFileKinds : public QObject {
    Q_OBJECT

    QTemporaryDir *dir = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase() keeps QtTest from running any of the test functions.
        if (geteuid() != 0)
            QFAIL("run as root: this makes device nodes and files of other users");
    }

    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
    }
    void cleanup() { delete dir; }

    void pipesSocketsAndDevicesAreNeverReplaced_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<Way>("way");
        const std::pair<Kind, const char *> kinds[] = {
            {Kind::Fifo, "pipe"}, {Kind::Socket, "socket"}, {Kind::CharDevice, "device"}};
        const std::pair<Way, const char *> ways[] = {
            {Way::SaveAs, "save-as"}, {Way::Save, "save"}, {Way::RecentEntry, "recent entry"}};
        // Three kinds, direct or through a link, by three ways give 18 rows, with names such as
        // "link to a pipe, save-as".
        for (const auto &[kind, kindName] : kinds) {
            for (const bool link : {false, true}) {
                for (const auto &[way, wayName] : ways) {
                    QTest::addRow("%s%s, %s", link ? "link to a " : "", kindName, wayName)
                        << kind << link << way;
                }
            }
        }
    }
    void pipesSocketsAndDevicesAreNeverReplaced()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, throughLink);
        QFETCH(Way, way);
        const QString special = dir->filePath(QStringLiteral("special.txt"));
        QVERIFY(makeSpecial(kind, special));
        // The save is given this name, while the node itself is checked under its own.
        const QString name = throughLink ? dir->filePath(QStringLiteral("link.txt")) : special;
        if (throughLink)
            QVERIFY(QFile::link(special, name));
        const QStringList before = listing(dir->path());

        TMainForm2 frame;
        ScriptedDialogs dialogs;
        Item(frame, "New1")->trigger();
        TChildForm *child = frame.ActiveMDIChild();
        QTest::keyClicks(child->Memo(), QStringLiteral("text"));
        switch (way) {
        case Way::SaveAs:
            dialogs.chooseFile(name);
            Item(frame, "NewFile1")->trigger();
            break;
        case Way::Save:
            // Giving the document the name directly lets Save go straight to it, with no dialog.
            child->SetFileName(name);
            Item<QToolButton>(frame, "SpeedButton2")->click();
            break;
        case Way::RecentEntry:
            // Puts the name on the recent list first, so that the save menu has an entry for it to
            // trigger.
            Recent(frame).Manage_Recent_Files_List(name);
            Item<QMenu>(frame, "Save1")->actions().value(1)->trigger();
            break;
        }

        // The refusal has to come before the node is opened for plain writing: a pipe without a
        // reader would block there and the test would hang.
        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Cannot create file %1.").arg(name)});
        QVERIFY(dialogs.messages().isEmpty());
        // A save that renamed a new file into place would leave a regular file here, whatever its
        // contents.
        QCOMPARE(statOf(special).st_mode & S_IFMT, typeOf(kind));
        if (throughLink)
            QCOMPARE(QFileInfo(name).symLinkTarget(), special);
        QCOMPARE(listing(dir->path()), before);
        // In the recent-entry rows the test itself put the name there; in the others a failed save
        // must not record it.
        QCOMPARE(Recent(frame).recentFiles(),
                 way == Way::RecentEntry ? QStringList{name} : QStringList());
    }

    // Renaming a new file over a.txt would leave b.txt with the old bytes, so a file with a second
    // name has to be written in place.
    void hardLinksKeepSharingTheirBytes()
    {
        const QString file = Fixture(*dir, QStringLiteral("a.txt"), "old");
        const QString other = dir->filePath(QStringLiteral("b.txt"));
        QVERIFY(HardLink(file, other));
        TMainForm2 frame;
        ScriptedDialogs dialogs;
        OpenTypeAndSave(frame, dialogs, file, QStringLiteral("new "));

        QCOMPARE(dialogs.messages(), (QStringList{Opened, Saved}));
        QCOMPARE(ReadBytes(other), QByteArray("new old"));
        // The same inode and a count of two show that both names still lead to one file, not to
        // two with equal bytes.
        QCOMPARE(statOf(file).st_ino, statOf(other).st_ino);
        QCOMPARE(statOf(file).st_nlink, nlink_t(2));
        QCOMPARE(listing(dir->path()),
                 (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    }

    void linksPlantedInSharedStickyFoldersAreNotFollowed_data()
    {
        // The kernel's rule for links in sticky folders that everyone may write, as /tmp, held
        // whatever fs.protected_symlinks says: a link is followed only when it is the saver's
        // own or the folder owner's (here root's).
        QTest::addColumn<uint>("folderMode");
        QTest::addColumn<uid_t>("linkOwner");
        QTest::addColumn<bool>("followed");
        QTest::newRow("another user's link, sticky shared folder") << 01777u << Planter << false;
        QTest::newRow("the saver's own link") << 01777u << Nobody << true;
        QTest::newRow("the folder owner's link") << 01777u << 0u << true;
        QTest::newRow("another user's link, not sticky") << 0777u << Planter << true;
        // The folder is sticky but others may not write in it, so the rule does not apply. It
        // needs both bits, as in 01777.
        QTest::newRow("another user's link, not writable by all") << 01775u << Planter << true;
    }
    void linksPlantedInSharedStickyFoldersAreNotFollowed()
    {
        QFETCH(uint, folderMode);
        QFETCH(uid_t, linkOwner);
        QFETCH(bool, followed);
        // QTemporaryDir makes a folder for its owner alone. The other user must be able to pass
        // through it to reach the folders below.
        QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::Permissions(0x7755)));
        // The saver's private file, in a folder of the saver's own.
        const QString own = dir->filePath(QStringLiteral("own"));
        QVERIFY(QDir().mkdir(own));
        const QString secret = Fixture(*dir, QStringLiteral("own/private.txt"), "private");
        for (const auto &[path, mode] : {std::pair{own, 0700u}, std::pair{secret, 0600u}}) {
            const QByteArray name = QFile::encodeName(path);
            QVERIFY(::chown(name.constData(), Nobody, NoGroup) == 0);
            QVERIFY(::chmod(name.constData(), mode) == 0);
        }
        // A name the saver thinks new, planted beforehand as a link to that file.
        const QString shared = dir->filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(shared));
        // Set with chmod() because the mode of a newly made folder is cut down by the umask.
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), folderMode) == 0);
        const QString report = shared + QStringLiteral("/report.txt");
        QVERIFY(QFile::link(secret, report));
        // lchown() changes the owner of the link; chown() would follow it and change the private
        // file instead.
        QVERIFY(::lchown(QFile::encodeName(report).constData(), linkOwner, NoGroup) == 0);

        TMainForm2 frame;
        ScriptedDialogs dialogs;
        Item(frame, "New1")->trigger();
        TChildForm *child = frame.ActiveMDIChild();
        QTest::keyClicks(child->Memo(), QStringLiteral("new text"));
        child->SetFileName(report);
        {
            // The click alone runs as the other user. At the end of the block the process is root
            // again, for the checks and for removing the folder.
            const SavingAs as(Nobody, NoGroup);
            QVERIFY(as.isSet());
            Item<QToolButton>(frame, "SpeedButton2")->click();
        }

        if (followed) {
            QVERIFY(dialogs.errors().isEmpty());
            // Following the link is allowed here, so the text lands in the file it leads to.
            QCOMPARE(ReadBytes(secret), QByteArray("new text"));
        } else {
            QCOMPARE(dialogs.errors(),
                     QStringList{QStringLiteral("Cannot create file %1.").arg(report)});
            QVERIFY(dialogs.messages().isEmpty());
            QCOMPARE(ReadBytes(secret), QByteArray("private"));
        }
        // Followed or not, the link has to remain a link to the same file.
        QCOMPARE(QFileInfo(report).symLinkTarget(), secret);
        QCOMPARE(listing(shared), QStringList{QStringLiteral("report.txt")});
        QCOMPARE(listing(own), QStringList{QStringLiteral("private.txt")});
    }

    void ownerGroupAndModeAreKept_data()
    {
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<gid_t>("group");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<uid_t>("saver");
        QTest::newRow("another user's file, saved by root") << Nobody << NoGroup << 0640u << 0u;
        // An ordinary user cannot give a file to root, so a new file in its place would belong to
        // the saver. Keeping the owner means writing into the old file.
        QTest::newRow("root's writable file, saved by another user") << 0u << 0u << 0666u << Nobody;
        QTest::newRow("root's file, group-writable, set-group-ID, saved by root")
            << 0u << NoGroup << 02664u << 0u;
    }
    void ownerGroupAndModeAreKept()
    {
        QFETCH(uid_t, owner);
        QFETCH(gid_t, group);
        QFETCH(uint, mode);
        QFETCH(uid_t, saver);
        // Everyone may create files here, so a save by the other user is free to make a new file,
        // and has to keep the owner even so.
        QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::Permissions(0x7777)));
        const QString file = Fixture(*dir, QStringLiteral("a.txt"), "old");
        const QByteArray path = QFile::encodeName(file);
        QVERIFY(::chown(path.constData(), owner, group) == 0);
        // Changing the owner can clear the set-ID bits, so the mode is set afterwards.
        QVERIFY(::chmod(path.constData(), mode) == 0);
        const struct stat before = statOf(file);

        TMainForm2 frame;
        ScriptedDialogs dialogs;
        dialogs.chooseFile(file);
        Item(frame, "Browse1")->trigger();
        QTest::keyClicks(frame.ActiveMDIChild()->Memo(), QStringLiteral("new "));
        {
            // For root this changes nothing, but it lets all rows take the same path.
            const SavingAs as(saver, saver == 0 ? 0 : NoGroup);
            QVERIFY(as.isSet());
            Item<QToolButton>(frame, "SpeedButton2")->click();
        }

        QVERIFY(dialogs.errors().isEmpty());
        QCOMPARE(ReadBytes(file), QByteArray("new old"));
        const struct stat after = statOf(file);
        QCOMPARE(after.st_uid, owner);
        QCOMPARE(after.st_gid, group);
        // Compares the whole mode, so a lost set-group-ID bit is noticed as well as lost
        // permissions.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(listing(dir->path()), QStringList{QStringLiteral("a.txt")});
    }
};

CORVANE_TEST_MAIN(TestFileKinds)
#include "test_file_kinds.moc"
