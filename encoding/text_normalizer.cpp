#include "encoding/text_normalizer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The first `ch` in [from, end), or null. memchr finds a break far faster than a loop over every
// byte; a break right at `from`, as in a run of empty lines, is taken without the call.
const char *nextByte(const char *from, const char *end, char ch)
{
    if (from < end && *from == ch)
        return from;
    return static_cast<const char *>(std::memchr(from, ch, static_cast<size_t>(end - from)));
}

} // namespace

void TextNormalizer::convert(const char *data, qsizetype size, QByteArray &out)
{
    if (m_checkUtf8 && m_validUtf8)
        checkUtf8(reinterpret_cast<const unsigned char *>(data), size);

    // Worst case every byte is a lone line break and doubles.
    const qsizetype start = out.size();
    out.resize(start + 2 * size);
    char *to = out.data() + start;
    const char *from = data;
    const char *const end = data + size;
    const auto next = [end](const char *at, char ch) { return nextByte(at, end, ch); };
    const char *cr = next(from, '\r');
    const char *lf = next(from, '\n');
    while (from < end) {
        // Copy the run up to the next line break in one go.
        if (cr && cr < from)
            cr = next(from, '\r');
        if (lf && lf < from)
            lf = next(from, '\n');
        const char *brk = !cr ? (lf ? lf : end) : !lf ? cr : std::min(cr, lf);
        if (brk > from && m_afterCr) // a byte other than LF ends a CR's chance of a pair
            m_afterCr = false;
        std::memcpy(to, from, static_cast<size_t>(brk - from));
        to += brk - from;
        if (brk == end)
            break;
        if (*brk == '\r') {
            *to++ = '\r';
            *to++ = '\n';
            m_afterCr = true;
        } else if (m_afterCr) { // the LF of a CR LF, already written
            m_afterCr = false;
        } else {
            *to++ = '\r';
            *to++ = '\n';
        }
        from = brk + 1;
    }
    out.resize(to - out.constData());
}

void TextNormalizer::keep(const char *data, qsizetype size)
{
    if (m_validUtf8)
        checkUtf8(reinterpret_cast<const unsigned char *>(data), size);
}

void TextNormalizer::checkUtf8(const unsigned char *data, qsizetype size)
{
    const unsigned char *p = data;
    const unsigned char *const end = data + size;
    while (p < end) {
        if (m_continuationBytes > 0) {
            if (*p < m_nextLow || *p > m_nextHigh) {
                m_validUtf8 = false;
                return;
            }
            --m_continuationBytes;
            m_nextLow = 0x80;
            m_nextHigh = 0xBF;
            ++p;
            continue;
        }
        // ASCII, eight bytes at a time where it can.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;
        if (lead >= 0xC2 && lead <= 0xDF) {
            m_continuationBytes = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            m_continuationBytes = 2;
            if (lead == 0xE0)
                m_nextLow = 0xA0; // no overlong forms
            else if (lead == 0xED)
                m_nextHigh = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            m_continuationBytes = 3;
            if (lead == 0xF0)
                m_nextLow = 0x90;
            else if (lead == 0xF4)
                m_nextHigh = 0x8F; // nothing past U+10FFFF
        } else {
            m_validUtf8 = false;
            return;
        }
    }
}

void LineBreakCount::count(const char *data, qsizetype size)
{
    if (size <= 0)
        return;
    // The two kinds of break are taken in the order they come, so that the lines between them
    // can be measured.
    const char *const end = data + size;
    const auto next = [end](const char *from, char ch) { return nextByte(from, end, ch); };
    const char *cr = next(data, '\r');
    const char *lf = next(data, '\n');
    const char *lineStart = data;
    while (cr || lf) {
        const bool atCr = !lf || (cr && cr < lf);
        const char *at = atCr ? cr : lf;
        endLine(m_lineLength + (at - lineStart));
        if (atCr) {
            ++m_crs;
            cr = next(cr + 1, '\r');
        } else {
            ++m_lfs;
            if (at == data ? m_afterCr : at[-1] == '\r')
                ++m_pairs;
            lf = next(lf + 1, '\n');
        }
        lineStart = at + 1;
    }
    m_lineLength += end - lineStart;
    m_afterCr = end[-1] == '\r';
}

void LineBreakCount::endLine(qint64 length)
{
    m_longest = std::max(m_longest, length);
    if (lineBreaks() < FirstScreenLines)
        m_firstScreenLongest = std::max(m_firstScreenLongest, length);
    m_lineLength = 0;
}

qint64 LineBreakCount::longestLine() const
{
    return std::max(m_longest, m_lineLength);
}

qint64 LineBreakCount::firstScreenLongestLine() const
{
    return lineBreaks() < FirstScreenLines ? std::max(m_firstScreenLongest, m_lineLength)
                                           : m_firstScreenLongest;
}
