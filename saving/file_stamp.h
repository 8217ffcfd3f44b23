#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

#include <sys/types.h>

// What tells one state of a file from another without reading it: which file it is (its device
// and inode), its size and when it was last modified.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    bool operator==(const FileStamp &other) const;
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

// The stamp of an open file; none when the system cannot tell it.
std::optional<FileStamp> StampOfOpenFile(int fd);

// How the file at a name, its links followed, stands against a stamp taken of it before.
enum class FileChange {
    None,     // the same, or the system cannot tell
    Changed,  // another file, or the same with another size or modification time
    Gone,     // nothing at the name
    NotAFile, // a folder, a pipe or a device: nothing a save writes over
};
FileChange ChangeSince(const QString &name, const FileStamp &stamp);
