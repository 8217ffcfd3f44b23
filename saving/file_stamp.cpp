/*
 * Takes stamps of files through stat() and fstat() and compares a file with an earlier stamp.
 * ChangeSince() goes from cheap to costly: first the file's identity, size and modification time,
 * then its change time, and only when that alone differs, and the stamp has a digest, does it read
 * the whole file.
 */
#include "saving/file_stamp.h"

#include "saving/file_digest.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp stampOf(const struct stat &status)
{
    FileStamp stamp;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modifiedNs = nanoseconds(status.st_mtim);
    stamp.changedNs = nanoseconds(status.st_ctim);
    return stamp;
}

} // namespace

std::optional<FileStamp> StampOfOpenFile(int fd)
{
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return std::nullopt;
    return stampOf(status);
}

std::optional<FileStamp> StampOfPath(const QByteArray &path)
{
    struct stat status;
    if (::stat(path.constData(), &status) != 0)
        return std::nullopt;
    return stampOf(status);
}

FileChange ChangeSince(const QString &name, const FileStamp &stamp)
{
    struct stat status;
    // Only a missing entry, or a path part that is no folder, counts as gone; another error, such
    // as EACCES, proves nothing and reports no change.
    if (::stat(QFile::encodeName(name).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileChange::Gone : FileChange::None;
    if (!S_ISREG(status.st_mode))
        return FileChange::NotAFile;
    const FileStamp now = stampOf(status);
    if (now.device != stamp.device || now.inode != stamp.inode || now.size != stamp.size ||
        now.modifiedNs != stamp.modifiedNs)
        return FileChange::Changed;
    if (now.changedNs == stamp.changedNs)
        return FileChange::None;
    // Written to, or only its owner, permissions or links changed: the time and size say
    // nothing, as another program may have put the time back. The bytes tell.
    if (!stamp.digest)
        return FileChange::Changed;
    const std::optional<quint64> digest = DigestOfFile(name);
    // A file that cannot be read counts as unchanged too, even though its change time moved.
    return !digest || *digest == *stamp.digest ? FileChange::None : FileChange::Changed;
}
