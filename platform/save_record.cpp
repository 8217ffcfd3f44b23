#include "platform/save_record.h"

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

// A leftover is removed only while it is still a plain file of the user's own; root's may have
// been given the owner of the file it was to replace.
void removeLeftover(const QByteArray &path)
{
    struct stat entry;
    if (::lstat(path.constData(), &entry) == 0 && S_ISREG(entry.st_mode) &&
        (entry.st_uid == ::geteuid() || ::geteuid() == 0))
        ::unlink(path.constData());
}

void takeRecord(const QByteArray &path, QList<InterruptedSave> &found)
{
    QFile record(QFile::decodeName(path));
    if (!record.open(QIODevice::ReadOnly))
        return;
    QByteArray file, leftover, keptCopy;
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
    }
    if (!leftover.isEmpty())
        removeLeftover(leftover);
    struct stat copy;
    if (!keptCopy.isEmpty() && ::lstat(keptCopy.constData(), &copy) == 0 && S_ISREG(copy.st_mode))
        found.append({QFile::decodeName(file), QFile::decodeName(keptCopy)});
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
    return !make || makeFolders(folder) ? folder : QByteArray();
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
                            m_keptCopy.toPercentEncoding() + '\n';
    // Whole or not at all: a draft renamed over the record. A record naming a kept copy is
    // synced, as the copy is, so that it outlives a power cut too.
    const QByteArray draft = m_path.chopped(RecordSuffix.size()) + DraftSuffix;
    QFile file(QFile::decodeName(draft));
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate,
                                   QFile::ReadOwner | QFile::WriteOwner) &&
                         file.write(text) == text.size() && file.flush() &&
                         (m_keptCopy.isEmpty() || ::fsync(file.handle()) == 0);
    file.close();
    if (!written || ::rename(draft.constData(), m_path.constData()) != 0)
        ::unlink(draft.constData());
}

QList<InterruptedSave> TakeInterruptedSaves()
{
    QList<InterruptedSave> found;
    const QByteArray folder = SaveStateFolder(false);
    const int lock = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        if (encoded.endsWith(RecordSuffix))
            takeRecord(path, found);
        ::unlink(path.constData());
    }
    ::close(lock);
    return found;
}
