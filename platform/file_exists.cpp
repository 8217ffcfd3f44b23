#include "platform/file_exists.h"

#include <QFileInfo>

bool FileExists(const QString &name)
{
    if (name.isEmpty())
        return false;
    const QFileInfo info(name);
    return info.exists() && !info.isDir();
}
