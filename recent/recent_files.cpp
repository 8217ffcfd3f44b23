/*
 * Edits the caller's recent-files list in place and builds numbered menu captions.
 */
#include "recent/recent_files.h"

#include "documents/window_labels.h"
#include "platform/file_name_bytes.h"

bool RecordRecentFile(QStringList &list, const QString &name, bool fileExists)
{
    const qsizetype sizeBefore = list.size();
    // The equal entry goes first: recording one of eight again leaves seven, so no other is
    // dropped.
    list.removeOne(name);
    if (list.size() == MaxRecentFiles)
        list.removeLast();
    if (!fileExists)
        return list.size() != sizeBefore;
    list.prepend(name);
    return true;
}

QString RecentFileCaption(qsizetype index, const QString &name)
{
    return QStringLiteral("&%1 ").arg(index + 1) + EscapeMnemonics(ShownFileName(name));
}
