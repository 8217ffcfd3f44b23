#include "saving/save_record.h"

#include "saving/save_names.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray RecordSuffix = ".save";
// A record being written, renamed over the record once whole.
const QByteArray DraftSuffix = ".save.new";
// A record holds a few names: anything longer is not one of ours.
constexpr qint64 LongestRecord = 64 << 10;

// When a process started, in clock ticks since the machine did: with its id, this tells the
// process from a later one that was given the same id. 0 when it is not known.
quint64 startOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The command's name comes in brackets and may hold anything; the 22nd field, the start,
    // is the 20th after it.
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(19).toULongLong();
}

bool isRunning(pid_t pid, quint64 start)
{
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM))
        return false;
    const quint64 now = startOf(pid);
    return start == 0 || now == 0 || now == start;
}

// Whether a record's name, `<pid>-<start>-<number>.save` (or its draft's), names a program
// still running.
bool ofARunningProgram(const QByteArray &name)
{
    const QByteArray stem = name.left(name.indexOf('.'));
    const QList<QByteArray> parts = stem.split('-');
    return parts.size() == 3 &&
           isRunning(static_cast<pid_t>(parts[0].toLongLong()), parts[1].toULongLong());
}

// The running system's boot. What a program wrote into a file is there after the program ends,
// however it ends, but not necessarily after the machine does.
const QByteArray &bootId()
{
    static const QByteArray id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }();
    return id;
}

// A leftover is removed only while it is still a plain file of the user's own; root's may have
// been given the owner of the file it was to replace.
void removeLeftover(const QByteArray &path)
{
    struct stat entry;
    if (::lstat(path.constData(), &entry) == 0 && S_ISREG(entry.st_mode) &&
        (entry.st_uid == ::geteuid() || ::geteuid() == 0))
        ::unlink(path.constData());
}

// Opens a plain file of the user's own, never through a link; -1 for anything else.
int openOwnFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat entry;
    if (fd >= 0 && ::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode) &&
        entry.st_uid == ::geteuid())
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

void takeRecord(const QByteArray &path, const QByteArray &folder, QList<InterruptedSave> &found)
{
    const int fd = openOwnFile(path);
    QFile record;
    if (fd < 0 || !record.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return;
    QByteArray file, leftover, keptCopy, written;
    for (const QByteArray &line : record.read(LongestRecord).split('\n')) {
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = line.left(space);
        const QByteArray value = QByteArray::fromPercentEncoding(line.mid(space + 1));
        if (key == "file")
            file = value;
        else if (key == "leftover")
            leftover = value;
        else if (key == "copy")
            keptCopy = value;
        else if (key == "written")
            written = value;
    }
    // Only what a save of that file makes, where it makes it, whatever else the record names.
    if (!leftover.isEmpty() && IsMadeBySaveOf(leftover, file, folder))
        removeLeftover(leftover);
    if (keptCopy.isEmpty() || !IsMadeBySaveOf(keptCopy, file, folder))
        return;
    // The file held all of the new text and nothing of the old when the program ended, and the
    // machine has not gone down since: nothing was left half done.
    if (!written.isEmpty() && written == bootId()) {
        removeLeftover(keptCopy);
        return;
    }
    struct stat copy;
    if (::lstat(keptCopy.constData(), &copy) == 0 && S_ISREG(copy.st_mode))
        found.append({QFile::decodeName(file), QFile::decodeName(keptCopy)});
}

// Whether the folder is the user's own and no one else may write it, as ssh asks of ~/.ssh:
// anyone who could would plant a link where a record is about to be written, or a record that
// names a file of ours as a leftover.
bool isUsersAlone(const QByteArray &path)
{
    struct stat folder;
    return ::stat(path.constData(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
           folder.st_uid == ::geteuid() && !(folder.st_mode & (S_IWGRP | S_IWOTH));
}

// Makes each missing folder of the path, for the user alone.
bool makeFolders(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray folder = slash < 0 ? path : path.left(slash);
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    struct stat made;
    return ::stat(path.constData(), &made) == 0 && S_ISDIR(made.st_mode);
}

} // namespace

QByteArray SaveStateFolder(bool make)
{
    QByteArray home = qgetenv("XDG_STATE_HOME");
    if (!home.startsWith('/'))
        home = QFile::encodeName(QDir::homePath()) + "/.local/state";
    const QByteArray folder = home + "/corvane";
    if (make && makeFolders(home) && isUsersAlone(home))
        ::mkdir(folder.constData(), 0700);
    return isUsersAlone(home) && isUsersAlone(folder) ? folder : QByteArray();
}

SaveRecord::SaveRecord(const QByteArray &file)
    : m_file(file)
{
}

SaveRecord::~SaveRecord()
{
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
}

void SaveRecord::setLeftover(const QByteArray &path)
{
    m_leftover = path;
    write();
}

void SaveRecord::setKeptCopy(const QByteArray &path)
{
    m_leftover.clear();
    m_keptCopy = path;
    m_written = false;
    write();
}

void SaveRecord::setWritten()
{
    m_written = true;
    write();
}

void SaveRecord::write()
{
    if (m_path.isEmpty()) {
        static std::atomic<int> records{0};
        const QByteArray folder = SaveStateFolder(true);
        if (folder.isEmpty())
            return;
        m_path = folder + '/' + QByteArray::number(::getpid()) + '-' +
                 QByteArray::number(startOf(::getpid())) + '-' +
                 QByteArray::number(records.fetch_add(1)) + RecordSuffix;
    }
    const QByteArray text = "file " + m_file.toPercentEncoding() + "\nleftover " +
                            m_leftover.toPercentEncoding() + "\ncopy " +
                            m_keptCopy.toPercentEncoding() + "\nwritten " +
                            (m_written ? bootId() : QByteArray()) + '\n';
    // Whole or not at all: a draft renamed over the record, made anew, never through whatever
    // may be at its name. A record naming a kept copy is synced, as the copy is, so that it
    // outlives a power cut too.
    const QByteArray draft = m_path.chopped(RecordSuffix.size()) + DraftSuffix;
    const int fd =
        ::open(draft.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size() &&
                         (m_keptCopy.isEmpty() || ::fsync(fd) == 0);
    ::close(fd);
    if (!written || ::rename(draft.constData(), m_path.constData()) != 0)
        ::unlink(draft.constData());
}

QList<InterruptedSave> TakeInterruptedSaves()
{
    QList<InterruptedSave> found;
    const QByteArray folder = SaveStateFolder(false);
    const int lock =
        folder.isEmpty() ? -1 : ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0)
        return found;
    // Two programs starting at once take each record once between them.
    ::flock(lock, LOCK_EX);
    const QStringList names =
        QDir(QFile::decodeName(folder))
            .entryList({QStringLiteral("*.save"), QStringLiteral("*.save.new")}, QDir::Files);
    for (const QString &name : names) {
        const QByteArray encoded = QFile::encodeName(name);
        if (ofARunningProgram(encoded))
            continue;
        const QByteArray path = folder + '/' + encoded;
        struct stat entry;
        if (::lstat(path.constData(), &entry) != 0 || entry.st_uid != ::geteuid())
            continue; // not the user's: nothing to act on
        if (encoded.endsWith(RecordSuffix))
            takeRecord(path, folder, found);
        ::unlink(path.constData());
    }
    ::close(lock);
    return found;
}
