#pragma once
// Storage for objects of one class that are made and deleted over and over
// in the same pass: the orders handed down to a platoon each pass and the
// condition lists they carry. A deleted object's block is kept (a few per
// thread, so no lock is needed; a block deleted on another thread than
// made it simply joins that thread's few) and the next one of the class
// takes it instead of asking the heap. Only blocks of exactly the class's
// size are kept: a derived class goes to the heap as usual. Unlike the
// fixed store (FixedStore.h), whose arena suits objects many of which live
// long, nothing here is held but blocks given back, and no lock is taken:
// the lock alone cost a twentieth of the AI orders' pass.
//
// Under AddressSanitizer a kept block is poisoned, so a use after delete
// is still caught until the block is handed out again.

#include "platform/core/PoisonBlock.h"

#include <cstddef>
#include <new>

template <std::size_t kSize>
class CRecycledStorage
{
public:
    // A block of n bytes: a kept one when n is the class's size.
    static void* Take(std::size_t n)
    {
        if (n == kSize)
        {
            SShelf& shelf = s_shelf;
            if (shelf.nKept > 0)
            {
                void* p = shelf.apKept[--shelf.nKept];
                KDR_UNPOISON_BLOCK(p, kSize);
                return p;
            }
        }
        return ::operator new(n);
    }

    // A block from Take of n bytes, kept while there is room and the
    // thread is not ending.
    static void Give(void* p, std::size_t n) noexcept
    {
        if (p == nullptr)
            return;
        if (n == kSize)
        {
            SShelf& shelf = s_shelf;
            if (shelf.nKept < kKept && !shelf.bClosed)
            {
                if (!shelf.bArmed)
                    Arm();
                KDR_POISON_BLOCK(p, kSize);
                shelf.apKept[shelf.nKept++] = p;
                return;
            }
        }
        ::operator delete(p);
    }

    // The blocks this thread keeps now.
    static int KeptCount() { return s_shelf.nKept; }

private:
    // A pass hands each order down and deletes it before the next one is
    // made: a few blocks cover it, and a burst beyond them goes to the heap.
    static constexpr int kKept = 16;

    // Plain data, so that it outlives every object with a destructor on
    // its thread: orders deleted after the closer ran (static objects at
    // exit) go straight to the heap.
    struct SShelf
    {
        void* apKept[kKept];
        int nKept;
        bool bArmed;
        bool bClosed;
    };

    // Frees the kept blocks when the thread ends.
    struct SCloser
    {
        SCloser() = default;
        SCloser(const SCloser&) = delete;
        SCloser& operator=(const SCloser&) = delete;
        ~SCloser()
        {
            SShelf& shelf = s_shelf;
            shelf.bClosed = true;
            while (shelf.nKept > 0)
            {
                void* p = shelf.apKept[--shelf.nKept];
                KDR_UNPOISON_BLOCK(p, kSize);
                ::operator delete(p);
            }
        }
    };

    static void Arm()
    {
        s_shelf.bArmed = true;
        thread_local SCloser closer;
        (void)closer;
    }

    static thread_local SShelf s_shelf;
};

template <std::size_t kSize>
thread_local typename CRecycledStorage<kSize>::SShelf CRecycledStorage<kSize>::s_shelf{};
