#pragma once
// The heap as the program's largest structures need it: freed memory handed
// back to the system, and large tables on large pages.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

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
        // A quarter of the address space is beyond any heap: refused before
        // the rounding below can come near overflowing.
        if (n > (static_cast<std::size_t>(-1) >> 2) / sizeof(T))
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

// Blocks of many sizes carved from large pages, for the many middling
// containers that a pass reads one after another (every unit's contact
// list): each alone is far below a large page, and spread over the heap
// they miss the processor's address translations as a large table would.
// Sizes go in whole cache lines, from five lines on by classes a quarter
// of a doubling apart, so such a block wastes at most a fifth of itself; a
// freed block waits on its class's list for the next block of that class.
// The containers it serves grow once and keep their room, so little waits
// there. The arena keeps its large pages until it goes (the shared one
// lasts the whole run). Safe from any thread.
class CLargePageArena
{
public:
    // Every block starts on a cache line.
    static constexpr std::size_t kAlignment = 64;
    // Larger blocks are not the arena's: LargePageAllocator serves them.
    static constexpr std::size_t kLargestBlock = std::size_t(256) << 10;
    static constexpr std::size_t kChunk = std::size_t(2) << 20;

    CLargePageArena() = default;
    // Gives back its large pages, and with them every block it handed out.
    ~CLargePageArena();
    CLargePageArena(const CLargePageArena&) = delete;
    CLargePageArena& operator=(const CLargePageArena&) = delete;

    // A block of at least nBytes (1 to kLargestBlock; 0 counts as 1).
    // Throws std::bad_alloc when the heap has no room.
    void* Allocate(std::size_t nBytes);
    // A block Allocate gave for the same nBytes.
    void Free(void* p, std::size_t nBytes) noexcept;

    // The size Allocate gives for nBytes.
    static std::size_t BlockSize(std::size_t nBytes) { return ClassSize(ClassOf(nBytes)); }
    // The arena the program's containers share; never destroyed, so a
    // container freed while the program ends still finds it.
    static CLargePageArena& Shared();

private:
    static constexpr int kClasses = 44;
    static int ClassOf(std::size_t nBytes);
    static std::size_t ClassSize(int nClass);
    // The rest of the current chunk goes to the free lists in blocks of the
    // largest classes that fit, so nothing of a chunk is lost.
    void ShelveRest();

    struct SFreeBlock
    {
        SFreeBlock* pNext;
    };

    std::mutex m_mutex;
    std::vector<void*> m_chunks;
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
    SFreeBlock* m_apFree[kClasses] = {};
};

#if defined(__SANITIZE_ADDRESS__)
#define KDR_ARENA_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KDR_ARENA_ON_HEAP 1
#endif
#endif

// The allocator of the many containers of one kind that a pass reads one
// after another and that grow once and keep their room: small blocks come
// from the shared CLargePageArena, large ones from LargePageAllocator.
// Under AddressSanitizer every block is ordinary heap memory instead, so
// that the sanitizer still checks each container's bounds and lifetime.
template <class T>
struct LargePageArenaAllocator
{
    using value_type = T;
    static_assert(alignof(T) <= CLargePageArena::kAlignment);

    LargePageArenaAllocator() = default;
    template <class U>
    LargePageArenaAllocator(const LargePageArenaAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
#if defined(KDR_ARENA_ON_HEAP)
        return std::allocator<T>().allocate(n);
#else
        if (n <= CLargePageArena::kLargestBlock / sizeof(T))
            return static_cast<T*>(CLargePageArena::Shared().Allocate(n * sizeof(T)));
        return LargePageAllocator<T>().allocate(n);
#endif
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
#if defined(KDR_ARENA_ON_HEAP)
        std::allocator<T>().deallocate(p, n);
#else
        if (n <= CLargePageArena::kLargestBlock / sizeof(T))
            CLargePageArena::Shared().Free(p, n * sizeof(T));
        else
            LargePageAllocator<T>().deallocate(p, n);
#endif
    }

    template <class U>
    bool operator==(const LargePageArenaAllocator<U>&) const noexcept
    {
        return true;
    }
};

#undef KDR_ARENA_ON_HEAP
