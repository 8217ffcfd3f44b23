// The main window's recent-files list: recording names, the two sets of menu entries built from
// it, their handlers and Clear Recent Files List.

#include "frame/main2.h"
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

void TMainForm2::Manage_Recent_Files_List(const QString &name)
{
    if (!RecordRecentFile(RecentFiles, name, FileExists(name)))
        return;
    // The menus always show the list, also when a name only dropped out of it.
    removeRecentEntries(*Save1);
    removeRecentEntries(*Open1);
    for (qsizetype i = 0; i < RecentFiles.size(); ++i) {
        const QString &file = RecentFiles[i];
        const auto addEntry = [this, i, &file](QMenu *menu,
                                               void (TMainForm2::*handler)(QAction *)) {
            auto *entry = new QAction(RecentFileCaption(i, file), this);
            entry->setData(file); // the name itself: the caption is escaped for the menu
            ConnectCommand(entry, &QAction::triggered, this,
                           [this, entry, handler] { (this->*handler)(entry); });
            menu->addAction(entry);
        };
        addEntry(Save1, &TMainForm2::SaveFileHandler);
        addEntry(Open1, &TMainForm2::OpenFileHandler);
    }
    ClearRecentFilesList1->setEnabled(!RecentFiles.isEmpty());
}

void TMainForm2::OpenFileHandler(QAction *entry)
{
    QString name = entry->data().toString();
    if (FileOpen(name))
        Manage_Recent_Files_List(name);
}

void TMainForm2::SaveFileHandler(QAction *entry)
{
    QString name = entry->data().toString();
    if (Save_File(name))
        Manage_Recent_Files_List(name);
}

void TMainForm2::ClearRecentFilesList1Click()
{
    RecentFiles.clear();
    removeRecentEntries(*Save1);
    removeRecentEntries(*Open1);
    ClearRecentFilesList1->setEnabled(false);
}
