#pragma once

#include <QString>
#include <QtGlobal>

// Where the figures about memory are read: the kernel's files, or a test's stand-ins for them.
struct MemorySources {
    QString meminfo = QStringLiteral("/proc/meminfo");
    // The control groups the process is in, and where their hierarchies are mounted.
    QString cgroups = QStringLiteral("/proc/self/cgroup");
    QString cgroupRoot = QStringLiteral("/sys/fs/cgroup");
    // The process's own, with what it has mapped (VmSize).
    QString status = QStringLiteral("/proc/self/status");
};

// How many bytes the program can still take before something stops it: the least of the
// kernel's estimate of what the machine can give without swapping (MemAvailable), the room left
// under the memory limit of each control group the process is in, from its own up to the root,
// and the room left under its address-space limit (RLIMIT_AS). A group's file cache counts as
// room, as it does in MemAvailable: the kernel drops it before it runs out. When nothing can
// be read, as much as a 64-bit program could address.
qint64 AvailableMemory();
qint64 AvailableMemory(const MemorySources &sources);

// Whether `bytes` fit into the memory available, for a question asked at every keystroke: a
// figure read within the last second answers while they take at most half of it, since reading
// the kernel's files costs a good part of a keystroke; otherwise a figure read now.
bool MemoryAvailableFor(qint64 bytes);

// For tests: the figure AvailableMemory() reports from now on; a negative one reads the kernel's
// estimate again.
void SetAvailableMemoryForTesting(qint64 bytes);
// For tests: AvailableMemory() reads these from now on; MemorySources() is the kernel's again.
void SetMemorySourcesForTesting(const MemorySources &sources);
