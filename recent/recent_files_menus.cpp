/*
 * Mirrors one list of file names in two menus. Each changed signal from the list makes
 * rebuildMenus drop the old entries and add new ones through addEntry; a triggered entry sends its
 * name out as openRequested or saveRequested, and the clear command goes straight to the list. The
 * list, menus and clear action are held by reference, so they must outlive this object's use of
 * them.
 */
#include "recent/recent_files_menus.h"

#include "documents/window_labels.h"
#include "platform/application.h"
#include "platform/file_name_bytes.h"
#include "recent/recent_files.h"

#include <QAction>
#include <QMenu>

namespace {

// Takes every item after the first out of the menu. The items are deleted later: the click
// being handled may be one of them.
void removeRecentEntries(QMenu &menu)
{
    // actions() returns a copy, so removing items does not shift the indexes of this loop.
    const QList<QAction *> items = menu.actions();
    for (qsizetype i = 1; i < items.size(); ++i) {
        menu.removeAction(items[i]);
        items[i]->deleteLater();
    }
}

} // namespace

QString RecentFileCaption(qsizetype index, const QString &name)
{
    return QStringLiteral("&%1 ").arg(index + 1) + EscapeMnemonics(ShownFileName(name));
}

RecentFilesMenus::RecentFilesMenus(RecentFilesList &list, QMenu &openMenu, QMenu &saveMenu,
                                   QAction &clearCommand, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , Open1(openMenu)
    , Save1(saveMenu)
    , ClearRecentFilesList1(clearCommand)
{
    setObjectName(QStringLiteral("RecentFilesMenus"));
    connect(&m_list, &RecentFilesList::changed, this, &RecentFilesMenus::rebuildMenus);
    // The signal tells only of later changes; names already in the list need this first build.
    rebuildMenus();
}

void RecentFilesMenus::ClearRecentFilesList1Click()
{
    m_list.Clear();
}

void RecentFilesMenus::rebuildMenus()
{
    removeRecentEntries(Save1);
    removeRecentEntries(Open1);
    for (qsizetype i = 0; i < m_list.recentFiles().size(); ++i) {
        addEntry(Save1, i, &RecentFilesMenus::saveRequested);
        addEntry(Open1, i, &RecentFilesMenus::openRequested);
    }
    ClearRecentFilesList1.setEnabled(!m_list.recentFiles().isEmpty());
}

void RecentFilesMenus::addEntry(QMenu &menu, qsizetype index,
                                void (RecentFilesMenus::*request)(const QString &))
{
    const QString name = m_list.recentFiles()[index];
    auto *entry = new QAction(RecentFileCaption(index, name), &menu);
    entry->setData(name); // the name itself: the caption is escaped for the menu
    // The lambda holds its own copy of the name, so a choice does not depend on the list's indexes
    // staying as they were.
    ConnectCommand(entry, &QAction::triggered, this,
                   [this, request, name] { (this->*request)(name); }); // emits the request
    menu.addAction(entry);
}
