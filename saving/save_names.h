#pragma once

#include <QByteArray>
#include <QList>

// The folder a path is in, and its last part.
QByteArray FolderOf(const QByteArray &path);
QByteArray BaseNameOf(const QByteArray &path);

// A kind of file a save makes for a file: in `folder`, named `lead`, as much of the file's own
// name as the folder's longest name leaves room for (cut between whole UTF-8 characters), a dot,
// up to RandomLength random letters and digits, and `suffix`.
struct SaveFileNaming {
    // A 64-bit number in base 36 takes up to 13 letters.
    static constexpr qsizetype RandomLength = 13;

    QByteArray folder;
    const char *lead;
    const char *suffix;

    // The path of such a file for `file`, up to its random letters.
    QByteArray prefix(const QByteArray &file) const;
    // Whether `path` is such a file for `file`.
    bool names(const QByteArray &path, const QByteArray &file) const;
};

// The new file a save renames over the file: hidden beside it, so that the rename stays within
// one file system.
SaveFileNaming NewFileNaming(const QByteArray &file);
// Where a save in place keeps a copy of the file's old bytes: hidden beside the file, else in
// the program's state folder (not the temporary folder, which a restart may empty).
QList<SaveFileNaming> CopyNamings(const QByteArray &file, const QByteArray &stateFolder);

// Whether `path` is one of the files a save of `file` makes, by its name and its place: a start
// after a crash removes nothing else, whatever a record names.
bool IsMadeBySaveOf(const QByteArray &path, const QByteArray &file, const QByteArray &stateFolder);
