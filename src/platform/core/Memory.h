#pragma once
// The heap as the program's largest structures need it: freed memory handed
// back to the system, and large tables on large pages.

#include <cstddef>
#include <cstdlib>
#include <new>

// The heap's free memory handed back to the system.
//
// The allocator keeps what the program frees for its own reuse. After a
// mission closes that is tens of megabytes (the map's surfaces, the units,
// the paths), which the process would otherwise hold until it ends, while
// the player sits at the start menu. Costs a walk of the heap's free lists:
// call it where a large structure has just gone, not in a loop.
void ReleaseFreeMemory();

// A block of at least nBytes, one large page (2 MB) or more, taken in whole
// large pages that the system is asked to back with them where it offers
// them (Linux): reads spread all over a large block then miss the
// processor's address translations far less often, and copies of a whole
// block cross fewer page boundaries. Null for a smaller block, where the
// system has no large pages, or when the heap has no room: the caller then
// takes ordinary memory. Given back with std::free.
void* AllocateOnLargePages(std::size_t nBytes);

// The allocator of a container that grows to a large table read all over on
// every pass: on large pages once it reaches one (AllocateOnLargePages), in
// ordinary memory below. Stateless; every instance frees what any other
// took.
template <class T>
struct LargePageAllocator
{
    using value_type = T;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t nBytes = n * sizeof(T);
        if (void* pLarge = AllocateOnLargePages(nBytes))
            return static_cast<T*>(pLarge);
        // aligned_alloc takes a size that is a whole number of alignments.
        constexpr std::size_t kAlign = alignof(T) > alignof(std::max_align_t) ? alignof(T) : alignof(std::max_align_t);
        const std::size_t nRounded = (nBytes + kAlign - 1) / kAlign * kAlign;
        if (void* p = std::aligned_alloc(kAlign, nRounded == 0 ? kAlign : nRounded))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept
    {
        return true;
    }
};
