#pragma once

#include <QString>
#include <QStringList>

inline constexpr qsizetype MaxRecentFiles = 8;

// Records a file name in the recent-files list, most recent first: an equal entry goes, the
// oldest goes when eight are listed, and the name goes to the head only when a file exists at
// it. Names compare exactly. Returns whether the list changed.
bool RecordRecentFile(QStringList &list, const QString &name, bool fileExists);

// The caption of the recent-file entry at `index` in a menu: "&1 " and the name, shown as
// written (bytes of it that are not UTF-8 as U+FFFD).
QString RecentFileCaption(qsizetype index, const QString &name);
