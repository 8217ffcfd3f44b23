#pragma once

#include <QByteArray>
#include <QString>

// Settings files in the Windows INI layout, read and written one key at a time so that a file
// edited by hand or by another program keeps everything else it holds. Names and values are the
// file's own bytes; nothing is decoded.

// Reads the value of key in section from the profile file at path; defaultValue when the file,
// section or key is missing. At most bufferSize - 1 bytes of the value come back (the value is read
// into a buffer of bufferSize bytes).
QByteArray ReadProfileString(const QString &path, const QByteArray &section, const QByteArray &key,
                             const QByteArray &defaultValue = QByteArray(),
                             qsizetype bufferSize = 2048);

// Writes value under key in section, creating the file, section or key as needed; throws
// PlatformError with the message "Unable to write to <path>" when it cannot, and then leaves the
// file as it was.
void WriteProfileString(const QString &path, const QByteArray &section, const QByteArray &key,
                        const QByteArray &value);

// True when a value written with WriteProfileString is read back by ReadProfileString (with that
// bufferSize) as exactly itself.
bool ProfileCanHold(const QByteArray &value, qsizetype bufferSize = 2048);
