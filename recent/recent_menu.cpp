// The recent-files list: its menus, its commands and its keeping in the settings file.

#include "frame/main2.h"

void TMainForm2::Manage_Recent_Files_List(const QString &) {}
void TMainForm2::OpenFileHandler(QAction *) {}
void TMainForm2::SaveFileHandler(QAction *) {}
void TMainForm2::ClearRecentFilesList1Click() {}
QString TMainForm2::getIniFileName() const
{
    return QString();
}
void TMainForm2::LoadRecentFiles() {}
void TMainForm2::StoreRecentFiles() {}
