/*
 * Implements the memory helpers: a heap trim on glibc, whole-large-page allocation on Linux, and
 * CLargePageArena, which carves 2 MB chunks into blocks of 44 size classes. Allocate takes a block
 * from its class's free list, or else cuts one from the current chunk. When the chunk runs short,
 * its remainder is shelved onto the free lists and a new chunk, on large pages where possible,
 * takes its place. Free pushes the block onto the list of the class its byte count maps to, so it
 * must receive the byte count given to Allocate. Chunks are only released by the destructor.
 */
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
    // A pad of 0 asks glibc to keep no spare room at the top of the heap. On other C libraries the
    // call does nothing.
    malloc_trim(0);
#endif
}

void* AllocateOnLargePages(std::size_t nBytes)
{
#if defined(__linux__)
    constexpr std::size_t kLargePage = std::size_t(2) << 20;
    // The second test keeps the rounding below from overflowing.
    if (nBytes < kLargePage || nBytes > static_cast<std::size_t>(-1) - kLargePage)
        return nullptr;
    // Rounds up to whole large pages, as aligned_alloc needs a multiple of its alignment: 3 MB
    // becomes 4 MB.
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

CLargePageArena::~CLargePageArena()
{
    for (void* pChunk : m_chunks)
        std::free(pChunk);
}

CLargePageArena& CLargePageArena::Shared()
{
    static CLargePageArena* const s_pArena = new CLargePageArena;
    return *s_pArena;
}

// Classes 0 to 3 are one to four cache lines; from there each doubling of
// the size is cut in four steps.
int CLargePageArena::ClassOf(std::size_t nBytes)
{
    // Example: 320 bytes is 5 lines. The loop counts 2 halvings, so the base is 4 and the step is
    // 1, giving 1 step and class 4. 512 bytes is 8 lines, which takes 4 steps and gives class 7.
    const std::size_t nLines = nBytes == 0 ? 1 : (nBytes + kAlignment - 1) / kAlignment;
    if (nLines <= 4)
        return static_cast<int>(nLines) - 1;
    int nDoubling = 0;  // 2^nDoubling < nLines <= 2^(nDoubling + 1)
    for (std::size_t n = nLines - 1; n > 1; n >>= 1)
        ++nDoubling;
    const std::size_t nBase = std::size_t(1) << nDoubling;
    const std::size_t nStep = nBase >> 2;
    const std::size_t nSteps = (nLines - nBase + nStep - 1) / nStep;  // 1 to 4
    return 4 + (nDoubling - 2) * 4 + static_cast<int>(nSteps) - 1;
}

std::size_t CLargePageArena::ClassSize(int nClass)
{
    if (nClass < 4)
        return static_cast<std::size_t>(nClass + 1) * kAlignment;
    const int nDoubling = 2 + (nClass - 4) / 4;
    const std::size_t nBase = std::size_t(1) << nDoubling;
    const std::size_t nSteps = static_cast<std::size_t>((nClass - 4) % 4 + 1);
    // The inverse of ClassOf: class 4 gives (4 + 1) * 64 = 320, and class 43 gives (2048 + 4 *
    // 512) * 64 = 256 KB, which is kLargestBlock.
    return (nBase + nSteps * (nBase >> 2)) * kAlignment;
}

void CLargePageArena::ShelveRest()
{
    // Every offset and class size is a multiple of 64, so class 0 takes the last piece and the
    // chunk ends empty. On the first call both pointers are null, and the loop does nothing.
    for (int nClass = kClasses - 1; nClass >= 0 && m_pNext < m_pEnd;)
    {
        const std::size_t nSize = ClassSize(nClass);
        if (static_cast<std::size_t>(m_pEnd - m_pNext) < nSize)
        {
            --nClass;
            continue;
        }
        // The link to the next free block is written into the block's own first bytes.
        SFreeBlock* pBlock = ::new (m_pNext) SFreeBlock{m_apFree[nClass]};
        m_apFree[nClass] = pBlock;
        m_pNext += nSize;
    }
}

void* CLargePageArena::Allocate(std::size_t nBytes)
{
    if (nBytes > kLargestBlock)
        throw std::bad_alloc();
    const int nClass = ClassOf(nBytes);
    const std::size_t nSize = ClassSize(nClass);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (SFreeBlock* pBlock = m_apFree[nClass])
    {
        m_apFree[nClass] = pBlock->pNext;
        return pBlock;
    }
    if (static_cast<std::size_t>(m_pEnd - m_pNext) < nSize)
    {
        // Room is reserved before the chunk is taken, so the push_back below cannot throw and lose
        // the chunk.
        m_chunks.reserve(m_chunks.size() + 1);
        void* pChunk = AllocateOnLargePages(kChunk);
        if (pChunk == nullptr)
            pChunk = std::aligned_alloc(kAlignment, kChunk);
        if (pChunk == nullptr)
            throw std::bad_alloc();
        // The old chunk's rest is shelved before the pointers move to the new chunk.
        ShelveRest();
        m_chunks.push_back(pChunk);
        m_pNext = static_cast<char*>(pChunk);
        m_pEnd = m_pNext + kChunk;
    }
    void* pBlock = m_pNext;
    m_pNext += nSize;
    return pBlock;
}

void CLargePageArena::Free(void* p, std::size_t nBytes) noexcept
{
    if (p == nullptr)
        return;
    const int nClass = ClassOf(nBytes);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_apFree[nClass] = ::new (p) SFreeBlock{m_apFree[nClass]};
}
