/** @file LineBytes.h A line's text or styles as its layout keeps them. */

#ifndef LINEBYTES_H
#define LINEBYTES_H

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "Position.h"

namespace Scintilla {

class Document;

/**
 * A line's text or styles as its layout keeps them: the whole line, or the window of a line laid
 * out in part. Drawing reads a byte or two just outside the window (the style before it, the
 * line's last style); such a byte is read from the document, by At.
 */
template <typename T> class LineBytes {
    std::unique_ptr<T[], void (*)(T *)> bytes;
    size_t first = 0; // the byte bytes[0] holds
    size_t count = 0; // bytes held, the line's end marker included
    const Document *document = nullptr;
    Sci::Position lineStart = 0;
    static void FreeBytes(T *p) noexcept { std::free(p); }

public:
    LineBytes() noexcept
        : bytes(nullptr, FreeBytes)
    {
    }
    // Allocated zeroed by the system, and styles written only where not 0: a long line of a
    // document without styles costs no memory for them.
    void Allocate(size_t length)
    {
        bytes.reset(static_cast<T *>(std::calloc(length, sizeof(T))));
        if (!bytes)
            throw std::bad_alloc();
        first = 0;
        count = length;
        document = nullptr;
    }
    void Free() noexcept
    {
        bytes.reset();
        count = 0;
    }
    // Bytes first_ to first_ + count_ - 1 of the line starting at lineStart_ in document_ held;
    // a whole line has no document.
    void Window(size_t first_, size_t count_, const Document *document_,
                Sci::Position lineStart_) noexcept
    {
        first = first_;
        count = count_;
        document = document_;
        lineStart = lineStart_;
    }
    bool Held(size_t i) const noexcept { return (i - first) < count; }
    // Byte i, held or, for a window, read from the document.
    T operator[](size_t i) const noexcept
    {
        const size_t k = i - first;
        if ((k < count) || !document)
            return bytes[k];
        return At(i);
    }
    // What is held, from byte i on: only for bytes of the window.
    const T *From(size_t i) const noexcept { return bytes.get() + (i - first); }
    T *Data() noexcept { return bytes.get(); }
    const T *Data() const noexcept { return bytes.get(); }
    // The first length bytes zeroed, each piece written only where it is not: a long line of a
    // document without styles then costs no memory for them, as pages never written are shared.
    void Clear(size_t length) noexcept
    {
        constexpr size_t piece = 64;
        static constexpr T clear[piece] = {};
        T *p = bytes.get();
        for (size_t start = 0; start < length; start += piece) {
            const size_t n = std::min(piece, length - start);
            if (std::memcmp(p + start, clear, n * sizeof(T)) != 0)
                std::memset(p + start, 0, n * sizeof(T));
        }
    }
    // Byte i set, when it is held.
    void Set(size_t i, T value) noexcept
    {
        if (Held(i))
            bytes[i - first] = value;
    }
    // Byte i of the line read from the document; 0 outside it.
    T At(size_t i) const noexcept;
};

template <> char LineBytes<char>::At(size_t i) const noexcept;
template <> unsigned char LineBytes<unsigned char>::At(size_t i) const noexcept;

} // namespace Scintilla

#endif
