#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Small file helpers for tests.
inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes a fixture file into the folder and returns its path; a test cannot go on without it.
inline QString Fixture(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes = "x")
{
    const QString path = dir.filePath(name);
    if (!WriteBytes(path, bytes))
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// Every byte value from `first` to 255, in order.
inline QByteArray ByteValuesFrom(int first)
{
    QByteArray bytes;
    for (int b = first; b <= 255; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

// For tests of read-only files and folders: root ignores permissions, so they must run as an
// unprivileged user (tests/run_unprivileged.sh) or they would prove nothing.
#define CORVANE_REQUIRE_UNPRIVILEGED()                                                             \
    do {                                                                                           \
        if (geteuid() == 0)                                                                        \
            QFAIL(                                                                                 \
                "run as an unprivileged user (tests/run_unprivileged.sh): root writes anywhere");  \
    } while (false)

// Gives a file a second name of the same standing (not a symbolic link).
inline bool HardLink(const QString &file, const QString &secondName)
{
    return ::link(QFile::encodeName(file).constData(), QFile::encodeName(secondName).constData()) ==
           0;
}
