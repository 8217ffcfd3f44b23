#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

#include <sys/types.h>

// What tells one state of a file from another: which file it is (its device and inode), its size,
// when it was last modified and when its inode last changed; where those are not enough, a
// digest of its bytes.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0; // any write changes it, and no program can put it back
    // Of the bytes read or written when the stamp was taken, where they were all seen.
    std::optional<quint64> digest;
};

// The stamp of an open file, or of the file at a path, its links followed, without a digest;
// none when the system cannot tell it.
std::optional<FileStamp> StampOfOpenFile(int fd);
std::optional<FileStamp> StampOfPath(const QByteArray &path);

// How the file at a name, its links followed, stands against a stamp taken of it before.
enum class FileChange {
    None,     // the same, or the system cannot tell
    Changed,  // another file, or the same with other bytes
    Gone,     // nothing at the name
    NotAFile, // a folder, a pipe or a device: nothing a save writes over
};
FileChange ChangeSince(const QString &name, const FileStamp &stamp);
