#pragma once

#include <QDir>
#include <QFile>

// The inotify watches this process holds: the kernel lists one "inotify wd:" line a watch in
// the fdinfo of each inotify descriptor.
inline int InotifyWatches()
{
    int watches = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        if (!QFile::symLinkTarget(descriptors.filePath(fd))
                 .endsWith(QLatin1String("anon_inode:inotify")))
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            qFatal("cannot read the fdinfo of descriptor %s", qPrintable(fd));
        for (const QByteArray &line : info.readAll().split('\n'))
            watches += line.startsWith("inotify wd:");
    }
    return watches;
}
