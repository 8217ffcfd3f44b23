#pragma once

#include "saving/file_digest.h"
#include "saving/file_stamp.h"
#include "saving/save_record.h"
#include "saving/termination_signals.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

#include <sys/types.h>

class QSaveFile;

// Writes all `size` bytes into an open save file and pushes them out of Qt's write buffer, so
// that a write failing part way (a full disk, a size limit) is seen before commit(): commit()
// writes what is still buffered as it closes the file but does not check that write, and would
// put the short file in place. Returns false, with the temporary file given up, when any byte
// could not be written.
bool WriteBeforeCommit(QSaveFile &file, const char *data, qint64 size);

// Replaces a file's bytes so that a failure at any point leaves the old file as it was. Only a
// regular file (after following symbolic links) or a new name is written; a link in a sticky
// folder that everyone may write (as /tmp) is followed only when it is the user's own or the
// folder owner's, as the kernel's protection of such links has it. Where renaming a new file
// into its place keeps everything the old one had (owner, group, mode, its only name, and a
// folder that allows it), that is how; otherwise the file is written in place, after a copy of
// its old bytes has been kept (beside it, or in the program's state folder), from which a
// failed write is undone. From open() to the end, a signal to end the program waits for the
// save, and a record of the save tells a start after a crash what it left (see SaveRecord).
class FileReplacement {
public:
    explicit FileReplacement(const QString &name);
    // An unfinished replacement is given up, as by cancel().
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // False, with nothing changed, when the name is neither a regular file nor a new name, or
    // the file cannot be written or replaced.
    bool open();
    // Appends bytes to the new content. False when they cannot be written: the old file is
    // back (or, failing that, see keptCopy()) and the replacement is over.
    bool write(const char *data, qint64 size);
    // Every new byte has been written. In place, the record then tells a start after a crash
    // that nothing is left half done, as soon as nothing of the old bytes is left past them.
    void endWriting();
    // Puts the new content in place. False as for write(), or when the new file could not take
    // the old one's place (see writeFailed()).
    bool commit();
    // Gives the new content up. False when the old file could not be put back (see keptCopy()).
    bool cancel();

    // Why open() failed, where a person can do something about it; empty otherwise.
    const QString &whyNotOpened() const { return m_whyNotOpened; }
    // Where the old bytes are kept when a failed write in place could not put them back.
    const QString &keptCopy() const { return m_keptCopy; }
    // Whether the last failure was one of writing the bytes, rather than of making the file.
    bool writeFailed() const { return m_writeFailed; }
    // The file as it stands once committed.
    const std::optional<FileStamp> &stamp() const { return m_stamp; }

private:
    bool openFile();
    bool openNew(mode_t mode);
    bool openNewLike(int fd, const struct stat &old);
    bool openInPlace(int fd, const struct stat &old);
    bool keepCopy(int fd, const struct stat &old);
    void recordWritten();
    void takeStamp(const std::optional<FileStamp> &stamp);
    void discardNew();
    bool restore();
    void closeAll();

    QByteArray m_path;     // the file itself, its links followed
    QByteArray m_newPath;  // the new file that will be renamed over it
    QByteArray m_copyPath; // the copy of the old bytes, while writing in place
    QString m_keptCopy;
    QString m_whyNotOpened;
    int m_fd = -1;     // what the new bytes go to
    int m_copyFd = -1; // the copy of the old bytes
    qint64 m_written = 0;
    qint64 m_oldSize = 0;
    bool m_inPlace = false;
    bool m_writeFailed = false;
    bool m_recordedWritten = false; // the record says the file holds the new text whole
    std::optional<FileStamp> m_stamp;
    FileDigest m_digest; // of every byte written
    // While the save is under way; the record goes before the signals are let through.
    std::optional<TerminationHeldBack> m_signalsHeld;
    std::optional<SaveRecord> m_record;
};
