#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Settings files in the Windows INI layout, read and written key by key so that a file edited by
// hand or by another program keeps everything else it holds. Names and values are the file's own
// bytes; nothing is decoded. Only a regular file (or a link to one) is a settings file: anything
// else (a FIFO, a device, a folder) is neither read nor written.

// The size of the buffer a value is read into unless a reader says otherwise: at most one byte
// fewer of a value comes back.
inline constexpr qsizetype ProfileValueBufferSize = 2048;

// Reads the value of key in section from the profile file at path; defaultValue when the file,
// section or key is missing. At most bufferSize - 1 bytes of the value come back (the value is read
// into a buffer of bufferSize bytes).
QByteArray ReadProfileString(const QString &path, const QByteArray &section, const QByteArray &key,
                             const QByteArray &defaultValue = QByteArray(),
                             qsizetype bufferSize = ProfileValueBufferSize);

// Writes value under key in section, creating the file, section or key as needed; throws
// PlatformError with the message "Unable to write to <path>" when it cannot, and then leaves the
// file as it was.
void WriteProfileString(const QString &path, const QByteArray &section, const QByteArray &key,
                        const QByteArray &value);

// The values of keys in section, in their order, from one read of the file: each as
// ReadProfileString gives it with an empty default.
QList<QByteArray> ReadProfileStrings(const QString &path, const QByteArray &section,
                                     const QList<QByteArray> &keys,
                                     qsizetype bufferSize = ProfileValueBufferSize);

// Writes each value under its key in section, in their order, with one read and one write of the
// file and the same result as a WriteProfileString for each in turn, also when one fails: the
// keys before it keep their new values, and the same PlatformError is thrown.
void WriteProfileStrings(const QString &path, const QByteArray &section,
                         const QList<std::pair<QByteArray, QByteArray>> &values);

// True when a value written with WriteProfileString is read back by ReadProfileString (with that
// bufferSize) as exactly itself.
bool ProfileCanHold(const QByteArray &value, qsizetype bufferSize = ProfileValueBufferSize);
