/** @file Clusters.h Where a cluster of characters measured whole ends, in bounded reach. */

#ifndef CLUSTERS_H
#define CLUSTERS_H

#include "Utf8Character.h"

#include <QChar>

namespace Scintilla {

// What extends the character before it into one cluster: marks, the zero-width joiner,
// variation selectors, emoji modifiers and tags.
inline bool ExtendsCluster(char32_t c) noexcept
{
    if ((c == 0x200d) || ((c >= 0xfe00) && (c <= 0xfe0f)) || ((c >= 0x1f3fb) && (c <= 0x1f3ff)) ||
        ((c >= 0xe0020) && (c <= 0xe007f)) || ((c >= 0xe0100) && (c <= 0xe01ef)))
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

inline bool RegionalIndicator(char32_t c) noexcept
{
    return (c >= 0x1f1e6) && (c <= 0x1f1ff);
}

// Where the cluster that starts at byte `start` of UTF-8 text ends: its first character (a pair
// of regional indicators), what extends it, and the character after each zero-width joiner.
// Never more than `longest` bytes on, whatever follows: a cluster of a million marks is cut
// there. Past one character only when invalid UTF-8 ends it.
inline int ClusterEnd(const unsigned char *bytes, int start, int length, int longest) noexcept
{
    const int limit = (length - start > longest) ? start + longest : length;
    const Utf8Character first = DecodeUtf8(bytes + start, length - start);
    int end = start + first.bytes;
    char32_t last = first.value;
    while (first.valid && (end < limit)) {
        const Utf8Character next = DecodeUtf8(bytes + end, length - end);
        const bool pair = (end == start + first.bytes) && RegionalIndicator(first.value) &&
                          RegionalIndicator(next.value);
        if (!next.valid || (end + next.bytes > limit) ||
            !(pair || (last == 0x200d) || ExtendsCluster(next.value)))
            break;
        end += next.bytes;
        last = next.value;
    }
    return end;
}

} // namespace Scintilla

#endif
