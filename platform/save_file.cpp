/*
 * Writes and flushes, cancelling on failure so that a later commit() fails too.
 */
#include "platform/save_file.h"

#include <QSaveFile>

bool WriteBeforeCommit(QSaveFile &file, const char *data, qint64 size)
{
    if (file.write(data, size) == size && file.flush())
        return true;
    file.cancelWriting();
    return false;
}
