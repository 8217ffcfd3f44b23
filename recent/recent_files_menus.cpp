// The recent-files list: recording names, the two sets of menu entries built from it, their
// handlers, Clear Recent Files List, and loading and storing it through its settings file.

#include "recent/recent_files_menus.h"

#include "platform/application.h"
#include "platform/file_exists.h"
#include "recent/recent_files.h"

#include <QAction>
#include <QMenu>

namespace {

// Takes every item after the first out of the menu. The items are deleted later: the click
// being handled may be one of them.
void removeRecentEntries(QMenu &menu)
{
    const QList<QAction *> items = menu.actions();
    for (qsizetype i = 1; i < items.size(); ++i) {
        menu.removeAction(items[i]);
        items[i]->deleteLater();
    }
}

} // namespace

RecentFilesMenus::RecentFilesMenus(QMenu &openMenu, QMenu &saveMenu, QAction &clearCommand,
                                   FileRoutine open, FileRoutine save, QObject *parent)
    : QObject(parent)
    , Open1(openMenu)
    , Save1(saveMenu)
    , ClearRecentFilesList1(clearCommand)
    , m_open(std::move(open))
    , m_save(std::move(save))
{
    setObjectName(QStringLiteral("RecentFilesMenus"));
}

void RecentFilesMenus::Manage_Recent_Files_List(const QString &name)
{
    // The menus always show the list, also when a name only dropped out of it.
    if (RecordRecentFile(RecentFiles, name, FileExists(name)))
        rebuildMenus();
}

void RecentFilesMenus::rebuildMenus()
{
    removeRecentEntries(Save1);
    removeRecentEntries(Open1);
    for (qsizetype i = 0; i < RecentFiles.size(); ++i) {
        const QString &file = RecentFiles[i];
        const auto addEntry = [this, i, &file](QMenu &menu,
                                               void (RecentFilesMenus::*handler)(QAction *)) {
            auto *entry = new QAction(RecentFileCaption(i, file), &menu);
            entry->setData(file); // the name itself: the caption is escaped for the menu
            ConnectCommand(entry, &QAction::triggered, this,
                           [this, entry, handler] { (this->*handler)(entry); });
            menu.addAction(entry);
        };
        addEntry(Save1, &RecentFilesMenus::SaveFileHandler);
        addEntry(Open1, &RecentFilesMenus::OpenFileHandler);
    }
    ClearRecentFilesList1.setEnabled(!RecentFiles.isEmpty());
}

void RecentFilesMenus::OpenFileHandler(QAction *entry)
{
    QString name = entry->data().toString();
    if (m_open(name))
        Manage_Recent_Files_List(name);
}

void RecentFilesMenus::SaveFileHandler(QAction *entry)
{
    QString name = entry->data().toString();
    if (m_save(name))
        Manage_Recent_Files_List(name);
}

void RecentFilesMenus::LoadRecentFiles()
{
    // Oldest first: each record goes to the head, which restores the stored order.
    const QStringList stored = m_store.Load();
    for (auto name = stored.crbegin(); name != stored.crend(); ++name)
        Manage_Recent_Files_List(*name);
}

void RecentFilesMenus::StoreRecentFiles()
{
    m_store.Store(RecentFiles);
    RecentFiles.clear();
}

void RecentFilesMenus::ClearRecentFilesList1Click()
{
    RecentFiles.clear();
    rebuildMenus();
}
