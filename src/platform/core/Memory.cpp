#include "platform/core/Memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc's

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

void ReleaseFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void* AllocateOnLargePages(std::size_t nBytes)
{
#if defined(__linux__)
    constexpr std::size_t kLargePage = std::size_t(2) << 20;
    if (nBytes < kLargePage || nBytes > static_cast<std::size_t>(-1) - kLargePage)
        return nullptr;
    const std::size_t nRounded = (nBytes + kLargePage - 1) / kLargePage * kLargePage;
    void* pMemory = std::aligned_alloc(kLargePage, nRounded);
    if (pMemory != nullptr)
        madvise(pMemory, nRounded, MADV_HUGEPAGE);
    return pMemory;
#else
    (void)nBytes;
    return nullptr;
#endif
}
