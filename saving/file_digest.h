#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A quick digest of a file's bytes, taken as they are read or written, in pieces of any size: it
// tells a file rewritten with other bytes from the same one when its size and modification time
// say nothing (another program may put the time back). No defence against a chosen collision,
// which nobody editing a text has a reason to make.
class FileDigest {
public:
    void add(const char *bytes, qint64 length);
    quint64 value() const;

private:
    static constexpr int BlockSize = 32;
    // Adds every whole block from `next` on, and returns where the rest begins.
    const unsigned char *addBlocks(const unsigned char *next, const unsigned char *end);

    quint64 m_lanes[4] = {0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL,
                          0x85EBCA77C2B2AE63ULL};
    unsigned char m_pending[BlockSize] = {};
    int m_pendingSize = 0;
    qint64 m_length = 0;
};

// The digest of the whole file at a name; none when it cannot be read.
std::optional<quint64> DigestOfFile(const QString &name);
