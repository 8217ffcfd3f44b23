/*
 * Turns a stream of bytes into a 64-bit number that does not depend on how the stream was cut into
 * pieces. add() completes a pending block first, hands whole 32-byte blocks to addBlocks(), which
 * stirs them into four running lanes, and keeps the remainder for the next call. value() folds the
 * length, the lanes and the remainder together without changing them, so more bytes may follow.
 * DigestOfFile() feeds a file through this in pieces of up to 1 MiB.
 */
#include "saving/file_digest.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

constexpr quint64 Prime1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 Prime2 = 0xC2B2AE3D27D4EB4FULL;

quint64 rotated(quint64 value, int bits)
{
    // `bits` must lie between 1 and 63: shifting a 64-bit value by 64 is undefined.
    return (value << bits) | (value >> (64 - bits));
}

quint64 word(const unsigned char *bytes)
{
    quint64 value;
    // Copied, as the bytes may start at any address, then taken as little-endian so that the byte
    // order of the machine does not change the digest.
    std::memcpy(&value, bytes, sizeof value);
    return qFromLittleEndian(value);
}

quint64 mixed(quint64 lane, quint64 input)
{
    return rotated(lane + input * Prime2, 31) * Prime1;
}

} // namespace

const unsigned char *FileDigest::addBlocks(const unsigned char *next, const unsigned char *end)
{
    // Four lanes apart, so that the processor works on them side by side, and held in locals,
    // since the bytes may alias anything; one multiplication a word, as the digest is taken of
    // every byte an open reads.
    quint64 a = m_lanes[0], b = m_lanes[1], c = m_lanes[2], d = m_lanes[3];
    for (; end - next >= BlockSize; next += BlockSize) {
        a = rotated(a ^ word(next), 29) * Prime1;
        b = rotated(b ^ word(next + 8), 29) * Prime1;
        c = rotated(c ^ word(next + 16), 29) * Prime1;
        d = rotated(d ^ word(next + 24), 29) * Prime1;
    }
    m_lanes[0] = a;
    m_lanes[1] = b;
    m_lanes[2] = c;
    m_lanes[3] = d;
    return next;
}

void FileDigest::add(const char *bytes, qint64 length)
{
    const auto *next = reinterpret_cast<const unsigned char *>(bytes);
    const unsigned char *end = next + length;
    m_length += length;
    if (m_pendingSize > 0) {
        // With 10 bytes pending and 50 added, 22 complete the block and the other 28 become the
        // new remainder.
        const auto taken = static_cast<int>(std::min<qint64>(BlockSize - m_pendingSize, length));
        std::memcpy(m_pending + m_pendingSize, next, size_t(taken));
        m_pendingSize += taken;
        next += taken;
        if (m_pendingSize < BlockSize)
            return;
        addBlocks(m_pending, m_pending + BlockSize);
        m_pendingSize = 0;
    }
    next = addBlocks(next, end);
    m_pendingSize = static_cast<int>(end - next);
    std::memcpy(m_pending, next, size_t(m_pendingSize));
}

quint64 FileDigest::value() const
{
    quint64 digest = quint64(m_length) * Prime1;
    for (int lane = 0; lane < 4; ++lane)
        digest = mixed(digest, m_lanes[lane]);
    for (int i = 0; i < m_pendingSize; ++i)
        digest = mixed(digest, m_pending[i]);
    // The last bits spread over all of the digest.
    digest ^= digest >> 33;
    digest *= Prime2;
    digest ^= digest >> 29;
    return digest;
}

std::optional<quint64> DigestOfFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    FileDigest digest;
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        if (read < 0)
            return std::nullopt;
        // An empty file ends here at once and still has a digest; only a failed open or read gives
        // none.
        if (read == 0)
            return digest.value();
        digest.add(piece.constData(), read);
    }
}
