// The arena of small blocks on large pages: a freed block serves the next
// request of its class, every block starts on a cache line and holds all
// it was asked for without touching another, and threads taking and giving
// back blocks at once never share one.

#include "platform/core/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace
{
bool IsAligned(const void* p, std::size_t nAlign) { return reinterpret_cast<std::uintptr_t>(p) % nAlign == 0; }

// The sizes the tests ask for: every size up to a few lines, then sizes on
// and beside the classes' edges up to the largest block.
std::vector<std::size_t> Sizes()
{
    std::vector<std::size_t> sizes;
    for (std::size_t n = 0; n <= 300; ++n)
        sizes.push_back(n);
    for (std::size_t n = 320; n <= CLargePageArena::kLargestBlock; n += n / 7 + 1)
    {
        sizes.push_back(n - 1);
        sizes.push_back(n);
        sizes.push_back(n + 1);
    }
    sizes.push_back(CLargePageArena::kLargestBlock);
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(),
                               [](std::size_t n) { return n > CLargePageArena::kLargestBlock; }),
                sizes.end());
    return sizes;
}

// A block's contents: its own pattern, so that an overlap shows.
void Fill(void* p, std::size_t nBytes, unsigned char nSeed)
{
    auto* pBytes = static_cast<unsigned char*>(p);
    for (std::size_t i = 0; i < nBytes; ++i)
        pBytes[i] = static_cast<unsigned char>(nSeed + i * 131);
}

bool Holds(const void* p, std::size_t nBytes, unsigned char nSeed)
{
    const auto* pBytes = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < nBytes; ++i)
        if (pBytes[i] != static_cast<unsigned char>(nSeed + i * 131))
            return false;
    return true;
}
}  // namespace

TEST(LargePageArena, ABlockIsAlignedHoldsItsSizeWithinOneFifthAndOverlapsNoOther)
{
    CLargePageArena arena;
    std::vector<std::pair<void*, std::size_t>> blocks;
    std::size_t nLast = 0;
    for (const std::size_t nBytes : Sizes())
    {
        const std::size_t nBlock = CLargePageArena::BlockSize(nBytes);
        EXPECT_GE(nBlock, std::max<std::size_t>(nBytes, 1)) << nBytes;
        EXPECT_EQ(nBlock % CLargePageArena::kAlignment, 0u) << nBytes;
        EXPECT_GE(nBlock, nLast) << nBytes;
        if (nBytes > 4 * CLargePageArena::kAlignment)
        {
            EXPECT_LE(nBlock * 4, nBytes * 5 + 4 * CLargePageArena::kAlignment) << nBytes;
        }
        nLast = nBlock;

        void* p = arena.Allocate(nBytes);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(IsAligned(p, CLargePageArena::kAlignment)) << nBytes;
        Fill(p, nBytes, static_cast<unsigned char>(blocks.size()));
        blocks.emplace_back(p, nBytes);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        ASSERT_TRUE(Holds(blocks[i].first, blocks[i].second, static_cast<unsigned char>(i))) << blocks[i].second;
    std::vector<std::pair<const char*, const char*>> spans;
    for (const auto& [p, nBytes] : blocks)
        spans.emplace_back(static_cast<const char*>(p),
                           static_cast<const char*>(p) + CLargePageArena::BlockSize(nBytes));
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        ASSERT_LE(spans[i - 1].second, spans[i].first);
    for (const auto& [p, nBytes] : blocks)
        arena.Free(p, nBytes);
}

TEST(LargePageArena, AFreedBlockServesTheNextRequestOfItsClassAndNoOther)
{
    CLargePageArena arena;
    for (const std::size_t nBytes : {std::size_t(1), std::size_t(64), std::size_t(700), std::size_t(10000),
                                     std::size_t(150000)})
    {
        void* p = arena.Allocate(nBytes);
        void* pOther = arena.Allocate(nBytes);
        arena.Free(p, nBytes);
        // Any size of the same class takes it back.
        const std::size_t nSameClass = CLargePageArena::BlockSize(nBytes);
        EXPECT_EQ(arena.Allocate(nSameClass), p) << nBytes;
        // A size of the next class does not.
        arena.Free(p, nSameClass);
        void* pLarger = arena.Allocate(nSameClass + 1);
        EXPECT_NE(pLarger, p) << nBytes;
        EXPECT_EQ(arena.Allocate(nBytes), p) << nBytes;
        arena.Free(pLarger, nSameClass + 1);
        arena.Free(pOther, nBytes);
        arena.Free(p, nBytes);
    }
}

TEST(LargePageArena, BlocksBeyondOneLargePageComeFromFurtherOnesAndTheRestOfEachIsKept)
{
    CLargePageArena arena;
    // Nine blocks of this size fill a chunk but for 32 KB; the tenth takes
    // a new chunk, and the 32 KB left wait on their class's list.
    constexpr std::size_t kLarge = 200000;
    const std::size_t nLarge = CLargePageArena::BlockSize(kLarge);
    const std::size_t nPerChunk = CLargePageArena::kChunk / nLarge;
    const std::size_t nRest = CLargePageArena::kChunk - nPerChunk * nLarge;
    ASSERT_EQ(nRest, CLargePageArena::BlockSize(nRest));
    std::vector<char*> larges;
    for (std::size_t i = 0; i < 3 * nPerChunk + 1; ++i)
    {
        larges.push_back(static_cast<char*>(arena.Allocate(kLarge)));
        Fill(larges.back(), kLarge, static_cast<unsigned char>(i));
    }
    // The rests of the three full chunks, the last one first.
    for (std::size_t nChunk = 3; nChunk >= 1; --nChunk)
    {
        void* p = arena.Allocate(nRest);
        EXPECT_EQ(p, larges[nChunk * nPerChunk - 1] + nLarge) << nChunk;
        Fill(p, nRest, 0xee);
    }
    for (std::size_t i = 0; i < larges.size(); ++i)
        ASSERT_TRUE(Holds(larges[i], kLarge, static_cast<unsigned char>(i))) << i;
}

TEST(LargePageArena, ThreadsTakingAndGivingBackBlocksAtOnceNeverShareOne)
{
    CLargePageArena arena;
    constexpr int kThreads = 6;
    constexpr int kRounds = 4000;
    std::atomic<int> nFaults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&arena, &nFaults, t] {
            std::vector<std::pair<void*, std::size_t>> held;
            std::uint32_t nState = 12345u + static_cast<std::uint32_t>(t);
            for (int i = 0; i < kRounds; ++i)
            {
                nState = nState * 1664525u + 1013904223u;
                const unsigned char nSeed = static_cast<unsigned char>(t * 31);
                if (held.size() < 40 && (nState >> 28) < 10)
                {
                    const std::size_t nBytes = (nState >> 8) % 20000;
                    void* p = arena.Allocate(nBytes);
                    Fill(p, nBytes, nSeed);
                    held.emplace_back(p, nBytes);
                }
                else if (!held.empty())
                {
                    const std::size_t k = (nState >> 4) % held.size();
                    if (!Holds(held[k].first, held[k].second, nSeed))
                        ++nFaults;
                    arena.Free(held[k].first, held[k].second);
                    held[k] = held.back();
                    held.pop_back();
                }
            }
            for (const auto& [p, nBytes] : held)
            {
                if (!Holds(p, nBytes, static_cast<unsigned char>(t * 31)))
                    ++nFaults;
                arena.Free(p, nBytes);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nFaults.load(), 0);
}

TEST(LargePageArena, AContainerOnTheArenaGrowsShrinksAndIsCopiedKeepingItsElements)
{
    std::vector<std::uint64_t, LargePageArenaAllocator<std::uint64_t>> values;
    // Past the largest block, so that the container moves from the arena
    // to large blocks and back.
    const std::size_t nCount = 2 * CLargePageArena::kLargestBlock / sizeof(std::uint64_t);
    for (std::size_t i = 0; i < nCount; ++i)
        values.push_back(i * 7);
    auto copy = values;
    values.resize(100);
    values.shrink_to_fit();
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(values[i], i * 7);
    ASSERT_EQ(copy.size(), nCount);
    for (std::size_t i = 0; i < nCount; i += 997)
        ASSERT_EQ(copy[i], i * 7);
    EXPECT_TRUE(IsAligned(values.data(), alignof(std::uint64_t)));
}
