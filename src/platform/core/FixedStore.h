#pragma once
// A fixed store of COUNT blocks of SIZE bytes, for a class whose objects are
// made and deleted in the game's passes (a halting unit's node orders): the
// class's operator new and delete call Allocate and Free. A freed block is
// handed out again first; blocks of another size (a derived class), and
// any beyond COUNT, come from the heap and go back to it, so a full store
// only costs what the heap would have. The store lives in static memory,
// made before and kept after every object, so an object deleted while the
// program ends still finds it. Safe from any thread. Under the address
// sanitizer a freed block is poisoned until it is handed out again.

#include "platform/core/PoisonBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>


template <std::size_t SIZE, int COUNT>
class CFixedStore
{
public:
    constexpr CFixedStore() = default;
    CFixedStore(const CFixedStore&) = delete;
    CFixedStore& operator=(const CFixedStore&) = delete;

    void* Allocate(std::size_t size)
    {
        if (size == SIZE)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            int nBlock = -1;
            if (m_nFree > 0)
                nBlock = m_free[--m_nFree];
            else if (m_nUsed < COUNT)
                nBlock = m_nUsed++;
            if (nBlock >= 0)
            {
                void* p = m_blocks[nBlock].bytes;
                KDR_UNPOISON_BLOCK(p, SIZE);
                return p;
            }
        }
        return ::operator new(size);
    }

    void Free(void* p)
    {
        if (p == nullptr)
            return;
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        const auto first = reinterpret_cast<std::uintptr_t>(&m_blocks[0]);
        if (address < first || address >= first + sizeof(m_blocks))
        {
            ::operator delete(p);
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free[m_nFree++] = static_cast<int>((address - first) / sizeof(SBlock));
        KDR_POISON_BLOCK(p, SIZE);
    }

    // Blocks handed out and not freed (the heap's not counted).
    int GetBlocksInUse() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nUsed - m_nFree;
    }

private:
    struct alignas(std::max_align_t) SBlock
    {
        unsigned char bytes[SIZE];
    };

    mutable std::mutex m_mutex;
    int m_nUsed = 0;  // blocks ever handed out: [0, m_nUsed)
    int m_nFree = 0;  // of them freed, their indexes in m_free
    int m_free[COUNT] = {};
    SBlock m_blocks[COUNT] = {};
};
