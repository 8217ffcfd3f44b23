#include "platform/file_exists.h"

#include "platform/file_name_bytes.h"

#include <QFileInfo>

#include <sys/stat.h>

bool FileExists(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Qt cannot look up a name that is not UTF-8: the file system is asked for its bytes.
    if (NameIsNotUtf8(name)) {
        struct stat status {};
        return ::stat(FileNameBytes(name).constData(), &status) == 0 && !S_ISDIR(status.st_mode);
    }
    const QFileInfo info(name);
    return info.exists() && !info.isDir();
}
