/** @file DefaultInitAllocator.h An allocator that leaves the room it makes as it is. */

#ifndef DEFAULTINITALLOCATOR_H
#define DEFAULTINITALLOCATOR_H

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Corvane {

// std::vector's resize() value-initialises what it adds: a gap buffer made at a file's size had
// every byte zeroed, and then overwritten by the text, a third of a large file's open. An element
// made without a value is default-initialised instead, which leaves a char or an integer as it
// is; one made with a value is made as usual.
template <typename T, typename Base = std::allocator<T>> class DefaultInitAllocator : public Base {
    using Traits = std::allocator_traits<Base>;

public:
    template <typename U> struct rebind {
        using other = DefaultInitAllocator<U, typename Traits::template rebind_alloc<U>>;
    };

    using Base::Base;

    template <typename U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <typename U, typename... Args> void construct(U *p, Args &&...args)
    {
        Traits::construct(static_cast<Base &>(*this), p, std::forward<Args>(args)...);
    }
};

} // namespace Corvane

#endif
