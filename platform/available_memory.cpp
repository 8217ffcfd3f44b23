#include "platform/available_memory.h"

#include <QByteArray>
#include <QFile>

#include <limits>

namespace {

qint64 &availableForTesting()
{
    static qint64 instance = -1;
    return instance;
}

} // namespace

qint64 AvailableMemory()
{
    if (availableForTesting() >= 0)
        return availableForTesting();
    // A /proc file reports its size as 0: read it to the end.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : meminfo.readAll().split('\n')) {
            if (line.startsWith("MemAvailable:")) {
                bool ok = false;
                const qint64 kib = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
                if (ok)
                    return kib * 1024;
            }
        }
    }
    return std::numeric_limits<qint64>::max();
}

void SetAvailableMemoryForTesting(qint64 bytes)
{
    availableForTesting() = bytes;
}
