#pragma once

#include "recent/recent_store.h"

#include <QObject>
#include <QString>
#include <QStringList>

inline constexpr qsizetype MaxRecentFiles = 8;

// Records a file name in the recent-files list, most recent first: an equal entry goes, the
// oldest goes when eight are listed, and the name goes to the head only when a file exists at
// it. Names compare exactly. Returns whether the list changed.
bool RecordRecentFile(QStringList &list, const QString &name, bool fileExists);

// The recent-files list, most recent first, and the settings file that keeps it between runs.
// It tells whenever the list changes.
class RecentFilesList : public QObject {
    Q_OBJECT
public:
    explicit RecentFilesList(QObject *parent);

    const QStringList &recentFiles() const { return RecentFiles; }
    // The settings file, worked out when the list was made.
    const QString &getIniFileName() const { return m_store.path(); }

    // Records the name by RecordRecentFile; the name goes in only when a file exists at it.
    void Manage_Recent_Files_List(const QString &name);
    void Clear();

    // Records the names of the settings file, oldest first: each goes to the head, which
    // restores the stored order.
    void Load();
    // Writes the list into the settings file and empties it. Raises "Unable to write to <path>"
    // when the file cannot be written; the list then stays whole, for the next close to write
    // it all again.
    void Store();

signals:
    // After each record that puts a name at the head, also when it was there already (the
    // menus are built anew then, as the record rule has it), and whenever names leave the list.
    void changed();

private:
    QStringList RecentFiles; // most recent first, at most eight
    RecentStore m_store;
};
