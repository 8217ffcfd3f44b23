#pragma once

#include <QtGlobal>

class QSaveFile;

// Writes all `size` bytes into an open save file and pushes them out of Qt's write buffer, so
// that a write failing part way (a full disk, a size limit) is seen before commit(): commit()
// writes what is still buffered as it closes the file but does not check that write, and would
// put the short file in place. Returns false, with the temporary file given up, when any byte
// could not be written.
bool WriteBeforeCommit(QSaveFile &file, const char *data, qint64 size);
