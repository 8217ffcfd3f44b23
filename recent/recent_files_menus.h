#pragma once

#include "recent/recent_store.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

// The recent-files list, most recent first, shown twice: after the first item of the Open menu,
// to open a file again, and after the first item of the Save menu, to save into it. It is kept
// between runs in its settings file (RecentStore).
class RecentFilesMenus : public QObject {
    Q_OBJECT
public:
    // Opens or saves the active document under the name (in and out); false when nothing was
    // done.
    using FileRoutine = std::function<bool(QString &name)>;

    RecentFilesMenus(QMenu &openMenu, QMenu &saveMenu, QAction &clearCommand, FileRoutine open,
                     FileRoutine save, QObject *parent);

    const QStringList &recentFiles() const { return RecentFiles; }

    void Manage_Recent_Files_List(const QString &name);
    void ClearRecentFilesList1Click();

    // The settings file, worked out when the list was made.
    QString getIniFileName() const { return m_store.path(); }
    const QString &iniFileName() const { return m_store.path(); }
    void LoadRecentFiles();
    // Raises "Unable to write to <path>" when the settings file cannot be written; the list
    // stays whole then, for the next close to write it all again.
    void StoreRecentFiles();

private:
    void OpenFileHandler(QAction *entry);
    void SaveFileHandler(QAction *entry);
    void rebuildMenus();

    QMenu &Open1;
    QMenu &Save1;
    QAction &ClearRecentFilesList1;
    FileRoutine m_open;
    FileRoutine m_save;
    QStringList RecentFiles; // most recent first, at most eight
    RecentStore m_store;
};
