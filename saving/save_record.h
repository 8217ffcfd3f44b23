#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The record of one save under way, kept in the program's state folder from the save's first
// file to its end, so that a start after a crash can tell what the save left behind. Written
// only once there is something to tell; where the state folder cannot be made or used, the save
// goes on unrecorded.
class SaveRecord {
public:
    // The file that the save replaces, its links followed.
    explicit SaveRecord(const QByteArray &file);
    // The save has ended: the record goes.
    ~SaveRecord();
    SaveRecord(const SaveRecord &) = delete;
    SaveRecord &operator=(const SaveRecord &) = delete;

    // A file the save is making that is of no use once the save has stopped: a later start
    // removes it.
    void setLeftover(const QByteArray &path);
    // The whole copy of the file's old bytes, kept while the file is written in place: a later
    // start names it to the user.
    void setKeptCopy(const QByteArray &path);
    // The file written in place holds every new byte and nothing of the old past them: a later
    // start in the same boot of the machine removes the copy and says nothing.
    void setWritten();

private:
    void write();

    QByteArray m_file;
    QByteArray m_leftover;
    QByteArray m_keptCopy;
    bool m_written = false;
    QByteArray m_path; // the record itself, once written
};

// A save that ended with its program, in the middle: its file may be part new and part old.
struct InterruptedSave {
    QString file;
    QString keptCopy; // the file's old bytes
};

// The saves whose program ended before they did, each returned once: their records are
// removed, and with them the leftovers of renames that never happened. The saves of programs
// still running are left alone, and so is anything in the folder not of the user's own.
QList<InterruptedSave> TakeInterruptedSaves();

// The program's state folder, `$XDG_STATE_HOME/corvane`, or `~/.local/state/corvane` when that
// is unset or not absolute. With `make`, it is made, for the user alone, where it is missing.
// Empty when it cannot be, or when it or the folder it is in belongs to another user or may be
// written by others: saves then go on without a record.
QByteArray SaveStateFolder(bool make);
