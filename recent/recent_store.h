#pragma once

#include <QString>
#include <QStringList>

// The settings file that keeps the recent-files list between runs. It sits beside the
// executable, named after it, while that folder can be written (a program kept in a folder of its
// own); otherwise (a system install, a folder the user may only read) each user has one under
// their configuration folder, and until it exists the list starts from the file beside the
// executable, where an administrator may have put one. Where it is is worked out once, when the
// store is made.
class RecentStore {
public:
    RecentStore();

    // The file the list is written to.
    const QString &path() const { return m_path; }

    // The names stored under File 1 to File 8, most recent first, empty slots left out.
    QStringList Load() const;
    // Writes the names that the file can hold exactly under File 1 to File 8 and empties the
    // rest, in one write; raises "Unable to write to <path>" when it cannot.
    void Store(const QStringList &names) const;

private:
    QString m_path;
    QString m_startingList; // read while m_path does not exist yet
};

// The settings file beside the executable: its path with the extension, if any, replaced by
// ".ini".
QString SettingsFileBesideExecutable();
