#include "recent/recent_files.h"

#include "platform/file_exists.h"

bool RecordRecentFile(QStringList &list, const QString &name, bool fileExists)
{
    const qsizetype sizeBefore = list.size();
    list.removeOne(name);
    if (list.size() == MaxRecentFiles)
        list.removeLast();
    if (!fileExists)
        return list.size() != sizeBefore;
    list.prepend(name);
    return true;
}

RecentFilesList::RecentFilesList(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("RecentFilesList"));
}

void RecentFilesList::Manage_Recent_Files_List(const QString &name)
{
    // A name that only drops out changes the list too.
    if (RecordRecentFile(RecentFiles, name, FileExists(name)))
        emit changed();
}

void RecentFilesList::Clear()
{
    if (RecentFiles.isEmpty())
        return;
    RecentFiles.clear();
    emit changed();
}

void RecentFilesList::Load()
{
    const QStringList stored = m_store.Load();
    for (auto name = stored.crbegin(); name != stored.crend(); ++name)
        Manage_Recent_Files_List(*name);
}

void RecentFilesList::Store()
{
    m_store.Store(RecentFiles);
    Clear();
}
