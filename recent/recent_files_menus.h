#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class RecentFilesList;

// The caption of the recent-file entry at `index` in a menu: "&1 " and the name, shown as
// written (bytes of it that are not UTF-8 as U+FFFD).
QString RecentFileCaption(qsizetype index, const QString &name);

// The recent-files list as the File menu shows it: after the first item of the Open menu, to open
// a file again, and after the first item of the Save menu, to save into it, with Clear Recent
// Files List enabled while there is something to clear. Built anew whenever the list changes.
class RecentFilesMenus : public QObject {
    Q_OBJECT
public:
    RecentFilesMenus(RecentFilesList &list, QMenu &openMenu, QMenu &saveMenu, QAction &clearCommand,
                     QObject *parent);

    void ClearRecentFilesList1Click();

signals:
    // An entry was chosen: the file commands open the file, or save the active document into
    // it, and record the name when they have.
    void openRequested(const QString &name);
    void saveRequested(const QString &name);

private:
    void rebuildMenus();
    void addEntry(QMenu &menu, qsizetype index, void (RecentFilesMenus::*request)(const QString &));

    RecentFilesList &m_list;
    QMenu &Open1;
    QMenu &Save1;
    QAction &ClearRecentFilesList1;
};
