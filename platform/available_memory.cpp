#include "platform/available_memory.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <limits>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qint64 Unlimited = std::numeric_limits<qint64>::max();

struct State {
    qint64 availableForTesting = -1;
    MemorySources sources;
    // The last figure MemoryAvailableFor() read, and when.
    qint64 recent = 0;
    QElapsedTimer recentAt;
};

State &state()
{
    static State instance;
    return instance;
}

// A kernel file reports its size as 0: read to the end. Without QFile, whose own work costs
// several times the kernel's here, and the guard of edits asks at each keystroke.
QByteArray readWhole(const QString &path)
{
    QByteArray text;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    for (;;) {
        const qsizetype at = text.size();
        text.resize(at + 4096);
        const ssize_t read = ::read(fd, text.data() + at, 4096);
        if (read < 0 && errno == EINTR) {
            text.resize(at);
            continue;
        }
        text.resize(at + std::max<ssize_t>(read, 0));
        if (read <= 0)
            break;
    }
    ::close(fd);
    return text;
}

// The number after `key` at the start of one of the text's lines ("MemAvailable:   812 kB",
// "inactive_file 4096"); -1 when there is none.
qint64 valueOf(const QByteArray &text, const QByteArray &key)
{
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const qint64 value = line.mid(key.size()).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? value : -1;
    }
    return -1;
}

// A control group's file of one number, where "max" means no limit, as does the older
// hierarchy's largest number of pages; -1 when it cannot be read.
qint64 numberIn(const QString &path)
{
    const QByteArray text = readWhole(path).trimmed();
    if (text == "max")
        return Unlimited;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0)
        return -1;
    return value >= Unlimited / 2 ? Unlimited : value;
}

// The files of a control group's memory controller, in the unified hierarchy and in the older
// one of its own. The older one's statistics for the group and every group under it are
// "total_".
struct GroupFiles {
    const char *limit;
    const char *usage;
    QByteArray activeCache;
    QByteArray inactiveCache;
};

const GroupFiles Unified{"/memory.max", "/memory.current", "active_file ", "inactive_file "};
const GroupFiles Older{"/memory.limit_in_bytes", "/memory.usage_in_bytes", "total_active_file ",
                       "total_inactive_file "};

// The room left under one group's limit; Unlimited when it sets none or cannot be read.
qint64 headroom(const QString &group, const GroupFiles &files)
{
    const qint64 limit = numberIn(group + QLatin1String(files.limit));
    const qint64 usage =
        limit < 0 || limit == Unlimited ? -1 : numberIn(group + QLatin1String(files.usage));
    if (usage < 0)
        return Unlimited;
    // The usage counts the files the group has read; the kernel drops that cache for anything
    // that needs the memory, before it kills anyone.
    const QByteArray stat = readWhole(group + QStringLiteral("/memory.stat"));
    const qint64 cache = std::max<qint64>(0, valueOf(stat, files.activeCache)) +
                         std::max<qint64>(0, valueOf(stat, files.inactiveCache));
    return std::max<qint64>(0, limit - std::max<qint64>(0, usage - cache));
}

// The least room under the limits of the group at `path` in a hierarchy and of every group above
// it: each one's limit holds for everything under it.
qint64 leastHeadroom(const QString &hierarchy, QByteArray path, const GroupFiles &files)
{
    qint64 least = Unlimited;
    for (;;) {
        least = std::min(least, headroom(hierarchy + QFile::decodeName(path), files));
        if (path.isEmpty() || path == "/")
            return least;
        path.truncate(path.lastIndexOf('/'));
    }
}

qint64 controlGroupsHeadroom(const MemorySources &sources)
{
    qint64 least = Unlimited;
    // Each line is "<id>:<controllers>:<path>", the path from the hierarchy's root.
    for (const QByteArray &line : readWhole(sources.cgroups).split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = line.indexOf(':', first + 1);
        if (first < 0 || second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const QByteArray path = line.mid(second + 1);
        if (line.left(first) == "0" && controllers.isEmpty()) {
            // The unified hierarchy: mounted at the root, or beside the older ones as "unified".
            QString hierarchy = sources.cgroupRoot;
            if (::access(QFile::encodeName(hierarchy + QStringLiteral("/cgroup.controllers")),
                         F_OK) != 0)
                hierarchy += QStringLiteral("/unified");
            least = std::min(least, leastHeadroom(hierarchy, path, Unified));
        } else if (controllers.split(',').contains("memory")) {
            // An older hierarchy is mounted under the names of its controllers.
            least = std::min(least, leastHeadroom(sources.cgroupRoot + QLatin1Char('/') +
                                                      QFile::decodeName(controllers),
                                                  path, Older));
        }
    }
    return least;
}

qint64 addressSpaceLeft(const MemorySources &sources)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return Unlimited;
    const qint64 mappedKib = valueOf(readWhole(sources.status), "VmSize:");
    if (mappedKib < 0)
        return Unlimited;
    const auto most = static_cast<qint64>(std::min<rlim_t>(limit.rlim_cur, Unlimited));
    return std::max<qint64>(0, most - mappedKib * 1024);
}

qint64 machineAvailable(const MemorySources &sources)
{
    const qint64 kib = valueOf(readWhole(sources.meminfo), "MemAvailable:");
    return kib < 0 ? Unlimited : kib * 1024;
}

} // namespace

qint64 AvailableMemory()
{
    if (state().availableForTesting >= 0)
        return state().availableForTesting;
    return AvailableMemory(state().sources);
}

qint64 AvailableMemory(const MemorySources &sources)
{
    return std::min(
        {machineAvailable(sources), controlGroupsHeadroom(sources), addressSpaceLeft(sources)});
}

bool MemoryAvailableFor(qint64 bytes)
{
    State &recent = state();
    if (recent.recentAt.isValid() && !recent.recentAt.hasExpired(1000) &&
        bytes <= recent.recent / 2)
        return true;
    recent.recent = AvailableMemory();
    recent.recentAt.start();
    return bytes <= recent.recent;
}

void SetAvailableMemoryForTesting(qint64 bytes)
{
    state().availableForTesting = bytes;
    state().recentAt.invalidate();
}

void SetMemorySourcesForTesting(const MemorySources &sources)
{
    state().sources = sources;
    state().recentAt.invalidate();
}
