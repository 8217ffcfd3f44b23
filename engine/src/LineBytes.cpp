/** @file LineBytes.cpp A line's text or styles as its layout keeps them. */

#include "ScintillaInternals.h"

#include "LineBytes.h"

namespace Scintilla {

template <> char LineBytes<char>::At(size_t i) const noexcept
{
    const Sci::Position position = lineStart + static_cast<Sci::Position>(i);
    return ((position >= 0) && (position < document->Length())) ? document->CharAt(position) : 0;
}

template <> unsigned char LineBytes<unsigned char>::At(size_t i) const noexcept
{
    const Sci::Position position = lineStart + static_cast<Sci::Position>(i);
    return ((position >= 0) && (position < document->Length()))
               ? static_cast<unsigned char>(document->StyleIndexAt(position))
               : 0;
}

} // namespace Scintilla
