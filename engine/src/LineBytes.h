/** @file LineBytes.h A line's text or styles as its layout keeps them. */

#ifndef LINEBYTES_H
#define LINEBYTES_H

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace Scintilla {

/**
 * A line's text or styles as its layout keeps them: the whole line, or the window of a line laid
 * out in part. Beside a window's bytes it keeps the few that drawing reads outside it: the byte
 * before the window (whose style a segment's start is compared with), and the line's last byte
 * and the one after it (the line end's, drawn after the text).
 */
template <typename T> class LineBytes {
public:
    // The bytes outside a window that drawing reads.
    struct Edges {
        T before; // the window's first byte's predecessor
        T last;   // the line's last
        T end;    // after the line's last
    };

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
        window = false;
    }
    void Free() noexcept
    {
        bytes.reset();
        count = 0;
    }
    // The whole line held, from 0.
    void Whole(size_t count_) noexcept
    {
        first = 0;
        count = count_;
        window = false;
    }
    // Bytes first_ to first_ + count_ - 1 of a line of lineLength_ held, and the edges.
    void Window(size_t first_, size_t count_, size_t lineLength_, const Edges &edges_) noexcept
    {
        first = first_;
        count = count_;
        lineLength = lineLength_;
        edges = edges_;
        window = true;
    }
    bool Held(size_t i) const noexcept { return (i - first) < count; }
    T operator[](size_t i) const noexcept
    {
        const size_t k = i - first;
        if ((k < count) || !window)
            return bytes[k];
        return Edge(i);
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

private:
    static void FreeBytes(T *p) noexcept { std::free(p); }

    // A byte of a window's line outside it: only the edges are read there.
    T Edge(size_t i) const noexcept
    {
        if (i + 1 == first)
            return edges.before;
        if (i + 1 == lineLength)
            return edges.last;
        if (i == lineLength)
            return edges.end;
        assert(!"a byte outside the window");
        return T();
    }

    std::unique_ptr<T[], void (*)(T *)> bytes;
    size_t first = 0; // the byte bytes[0] holds
    size_t count = 0; // bytes held, the line's end marker included
    bool window = false;
    size_t lineLength = 0;
    Edges edges{};
};

} // namespace Scintilla

#endif
