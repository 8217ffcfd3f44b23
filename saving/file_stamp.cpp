#include "saving/file_stamp.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

FileStamp stampOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino, status.st_size,
            qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

} // namespace

bool FileStamp::operator==(const FileStamp &other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs;
}

std::optional<FileStamp> StampOfOpenFile(int fd)
{
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return std::nullopt;
    return stampOf(status);
}

FileChange ChangeSince(const QString &name, const FileStamp &stamp)
{
    struct stat status;
    if (::stat(QFile::encodeName(name).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileChange::Gone : FileChange::None;
    if (!S_ISREG(status.st_mode))
        return FileChange::NotAFile;
    return stampOf(status) == stamp ? FileChange::None : FileChange::Changed;
}
