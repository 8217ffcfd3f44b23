/** @file LineEnds.h The line ends of text, found sixteen bytes at a time. */

#ifndef LINEENDS_H
#define LINEENDS_H

// The engine's Position.h uses ptrdiff_t without including what declares it.
#include <cstddef>

#include "Position.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Scintilla {

// The first CR or LF at or after i in s[0, length), or length when there is none. A file's text
// goes into a document a few megabytes at a time, and all but its line ends are passed over.
inline Sci::Position NextLineEnd(const char *s, Sci::Position i, Sci::Position length) noexcept
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= length; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const int ends = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(sixteen, cr), _mm_cmpeq_epi8(sixteen, lf)));
        if (ends)
            return i + __builtin_ctz(static_cast<unsigned int>(ends));
    }
#endif
    while ((i < length) && (s[i] != '\r') && (s[i] != '\n'))
        i++;
    return i;
}

} // namespace Scintilla

#endif
