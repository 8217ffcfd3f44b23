#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

// A scratch file for one fuzzer process, on a memory file system where there is one: every
// input writes it, and syncing a disk there would be all the fuzzer did.
inline QString ScratchFile(const char *name)
{
    const QString folder =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QStringLiteral("%1/corvane-fuzz-%2-%3")
        .arg(folder, QLatin1String(name))
        .arg(QCoreApplication::applicationPid());
}
