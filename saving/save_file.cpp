#include "saving/save_file.h"

#include "saving/save_names.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

bool WriteBeforeCommit(QSaveFile &file, const char *data, qint64 size)
{
    if (file.write(data, size) == size && file.flush())
        return true;
    file.cancelWriting();
    return false;
}

namespace {

constexpr qint64 CopyPieceSize = 1 << 20;

// Whether the link at `path` may be followed. In a sticky folder that everyone may write, such
// as /tmp, another user may plant a link under a name the user thinks new: the kernel follows
// such a link only when it is the user's own or the folder owner's (fs.protected_symlinks), and
// so does a save, which follows its links itself, whatever the kernel is set to.
bool mayFollow(const QByteArray &path, const struct stat &link)
{
    struct stat folder;
    if (::stat(FolderOf(path).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The file a name stands for, its symbolic links followed, whether or not it exists. False
// when the links go round in a circle, cannot be read, or may not be followed.
bool followLinks(const QByteArray &name, QByteArray &path)
{
    path = name;
    for (int hops = 0; hops <= 40; ++hops) { // the kernel's own limit
        struct stat entry;
        if (::lstat(path.constData(), &entry) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(entry.st_mode))
            return true;
        if (!mayFollow(path, entry))
            return false;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), target.data(), target.size());
        if (length <= 0 || length >= target.size())
            return false;
        target.truncate(length);
        path = target.startsWith('/') ? target : FolderOf(path) + '/' + target;
    }
    return false;
}

// Opens the regular file that `old` describes, for writing and, where the file allows, for
// reading too (for the copy). -1 when it cannot, or when it is no longer that file.
int openExisting(const QByteArray &path, const struct stat &old, struct stat &opened)
{
    // Without waiting, should it have become a pipe meanwhile.
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.constData(), O_RDWR | flags);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.constData(), O_WRONLY | flags);
    if (fd >= 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        opened.st_ino == old.st_ino && opened.st_dev == old.st_dev &&
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Copies the first `size` bytes of one file over the start of another.
bool copyBytes(int from, int to, qint64 size)
{
    QByteArray piece(static_cast<qsizetype>(std::min(size, CopyPieceSize)), Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const ssize_t read =
            ::pread(from, piece.data(),
                    static_cast<size_t>(std::min<qint64>(size - done, piece.size())), done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        for (ssize_t put = 0; put < read;) {
            const ssize_t written =
                ::pwrite(to, piece.constData() + put, static_cast<size_t>(read - put), done + put);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            put += written;
        }
        done += read;
    }
    return true;
}

// Makes a new file of a name no other has, of the naming's kind for the file. Each name is
// announced before the file is made, so that a crash never leaves one unrecorded.
int createUnique(const SaveFileNaming &naming, const QByteArray &file, mode_t mode,
                 QByteArray &path, const std::function<void(const QByteArray &)> &announce)
{
    const QByteArray prefix = naming.prefix(file);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = prefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
               naming.suffix;
        announce(path);
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

FileReplacement::FileReplacement(const QString &name)
    : m_path(QFile::encodeName(name))
{
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0)
        cancel();
}

bool FileReplacement::open()
{
    m_signalsHeld.emplace();
    if (openFile())
        return true;
    closeAll();
    return false;
}

bool FileReplacement::openFile()
{
    const QByteArray name = m_path;
    if (name.isEmpty() || !followLinks(name, m_path))
        return false;
    m_record.emplace(m_path);
    struct stat old;
    if (::stat(m_path.constData(), &old) != 0)
        return errno == ENOENT && openNew(0666);
    // A pipe, a socket or a device is not a file to replace, nor a folder.
    if (!S_ISREG(old.st_mode))
        return false;
    struct stat opened;
    const int fd = openExisting(m_path, old, opened);
    if (fd < 0)
        return false;
    if (openNewLike(fd, opened)) {
        ::close(fd);
        return true;
    }
    return openInPlace(fd, opened);
}

bool FileReplacement::openNew(mode_t mode)
{
    m_fd = createUnique(NewFileNaming(m_path), m_path, mode, m_newPath,
                        [this](const QByteArray &path) { m_record->setLeftover(path); });
    if (m_fd < 0)
        m_newPath.clear();
    m_written = 0;
    return m_fd >= 0;
}

bool FileReplacement::openNewLike(int fd, const struct stat &old)
{
    // Renaming a new file into place keeps everything only when the file has no other name,
    // no extended attributes (access lists, security labels), and the new file can be given
    // its owner, group and mode.
    const ssize_t attributes = ::flistxattr(fd, nullptr, 0);
    const bool noAttributes = attributes == 0 || (attributes < 0 && errno == ENOTSUP);
    if (old.st_nlink != 1 || !noAttributes || !openNew(0600))
        return false;
    struct stat made;
    if (::fchown(m_fd, old.st_uid, old.st_gid) == 0 && ::fchmod(m_fd, old.st_mode & 07777) == 0 &&
        ::fstat(m_fd, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
        made.st_mode == old.st_mode)
        return true;
    discardNew();
    return false;
}

bool FileReplacement::openInPlace(int fd, const struct stat &old)
{
    // The old bytes are kept first, so that a failed write can be undone.
    if (!keepCopy(fd, old)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_inPlace = true;
    m_oldSize = old.st_size;
    m_written = 0;
    return true;
}

bool FileReplacement::keepCopy(int fd, const struct stat &old)
{
    // Beside the file where its folder allows, else in the program's state folder. Readable by
    // the user alone: the file may be private. Until it is whole, a crash leaves only a leftover.
    int error = 0; // the last place's
    for (const SaveFileNaming &naming : CopyNamings(m_path, SaveStateFolder(true))) {
        m_copyFd = createUnique(naming, m_path, 0600, m_copyPath,
                                [this](const QByteArray &path) { m_record->setLeftover(path); });
        if (m_copyFd < 0) {
            error = errno;
            continue;
        }
        if (copyBytes(fd, m_copyFd, old.st_size) && ::fsync(m_copyFd) == 0) {
            m_record->setKeptCopy(m_copyPath);
            return true;
        }
        error = errno;
        ::unlink(m_copyPath.constData());
        closeFd(m_copyFd);
    }
    m_copyPath.clear();
    m_whyNotOpened =
        QStringLiteral("No copy of its old bytes, which a save in place keeps first, could be "
                       "made: %1. The file is as it was.")
            .arg(QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO)));
    return false;
}

bool FileReplacement::write(const char *data, qint64 size)
{
    if (m_fd < 0)
        return false;
    if (writeAll(m_fd, data, size)) {
        m_written += size;
        m_digest.add(data, size);
        return true;
    }
    m_writeFailed = true;
    // Whatever part of it did go in counts for the undoing.
    m_written = std::max<qint64>(m_written, ::lseek(m_fd, 0, SEEK_CUR));
    cancel();
    return false;
}

void FileReplacement::endWriting()
{
    if (m_fd >= 0 && m_inPlace && m_written >= m_oldSize)
        recordWritten();
}

void FileReplacement::takeStamp(const std::optional<FileStamp> &stamp)
{
    m_stamp = stamp;
    if (m_stamp)
        m_stamp->digest = m_digest.value();
}

void FileReplacement::recordWritten()
{
    if (!m_recordedWritten)
        m_record->setWritten();
    m_recordedWritten = true;
}

bool FileReplacement::commit()
{
    if (m_fd < 0)
        return false;
    if (m_inPlace) {
        const bool cut = ::ftruncate(m_fd, m_written) == 0;
        if (cut)
            recordWritten();
        if (!cut || ::fsync(m_fd) != 0) {
            m_writeFailed = true;
            m_written = std::max(m_written, m_oldSize); // what was cut off goes back too
            cancel();
            return false;
        }
        takeStamp(StampOfOpenFile(m_fd));
        ::unlink(m_copyPath.constData());
        closeAll();
        return true;
    }
    // Whole on the disk before it takes the old file's place.
    const bool synced = ::fsync(m_fd) == 0;
    const std::optional<FileStamp> written = StampOfOpenFile(m_fd);
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    m_writeFailed = !synced || !closed;
    const bool renamed = !m_writeFailed && ::rename(m_newPath.constData(), m_path.constData()) == 0;
    if (!renamed)
        ::unlink(m_newPath.constData());
    // Renaming changes the inode's change time: taken again, of the same file, where it can be.
    const std::optional<FileStamp> renamedFile = renamed ? StampOfPath(m_path) : std::nullopt;
    const bool same = renamedFile && written && renamedFile->device == written->device &&
                      renamedFile->inode == written->inode;
    takeStamp(same ? renamedFile : written);
    closeAll();
    return renamed;
}

bool FileReplacement::cancel()
{
    if (m_fd < 0)
        return m_keptCopy.isEmpty();
    if (m_inPlace)
        return restore();
    discardNew();
    closeAll();
    return true;
}

bool FileReplacement::restore()
{
    // Half old again while the old bytes go back.
    if (m_recordedWritten)
        m_record->setKeptCopy(m_copyPath);
    // Only what the writing reached can differ from the old bytes.
    const bool restored = copyBytes(m_copyFd, m_fd, std::min(m_written, m_oldSize)) &&
                          ::ftruncate(m_fd, m_oldSize) == 0 && ::fsync(m_fd) == 0;
    if (restored)
        ::unlink(m_copyPath.constData());
    else
        m_keptCopy = QFile::decodeName(m_copyPath);
    closeAll();
    return restored;
}

void FileReplacement::discardNew()
{
    ::unlink(m_newPath.constData());
    closeFd(m_fd);
    m_newPath.clear();
}

void FileReplacement::closeAll()
{
    closeFd(m_fd);
    closeFd(m_copyFd);
    m_newPath.clear();
    m_copyPath.clear();
    // The save is over, however it ended: its record goes, and then a signal that came
    // meanwhile may end the program.
    m_record.reset();
    m_signalsHeld.reset();
}
