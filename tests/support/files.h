#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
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

// A file whose name is not UTF-8, made from the name's bytes (Qt cannot make it) and removed
// again with this object (QTemporaryDir cannot remove it either).
class FileNamedInBytes {
public:
    FileNamedInBytes(const QByteArray &name, const QByteArray &bytes)
        : m_name(name)
    {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            qFatal("cannot write the fixture %s", name.constData());
        ::close(fd);
    }
    ~FileNamedInBytes() { ::unlink(m_name.constData()); }
    FileNamedInBytes(const FileNamedInBytes &) = delete;
    FileNamedInBytes &operator=(const FileNamedInBytes &) = delete;

    // The file's bytes as they are now.
    QByteArray bytes() const
    {
        QFile file;
        const int fd = ::open(m_name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return QByteArrayLiteral("<unreadable>");
        return file.readAll();
    }

private:
    QByteArray m_name;
};
