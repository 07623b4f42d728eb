// Large tables on large pages: the block's size and alignment at either
// side of one large page, and a container that grows across it keeping its
// elements and their alignment.

#include "platform/core/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr std::size_t kLargePage = std::size_t(2) << 20;

struct alignas(64) SLine
{
    std::uint32_t nValue;
};

bool IsAligned(const void* p, std::size_t nAlign) { return reinterpret_cast<std::uintptr_t>(p) % nAlign == 0; }
}  // namespace

TEST(LargePages, ABlockOfALargePageOrMoreStartsOnOneAndASmallerOneIsLeftToTheHeap)
{
    EXPECT_EQ(AllocateOnLargePages(0), nullptr);
    EXPECT_EQ(AllocateOnLargePages(kLargePage - 1), nullptr);
    EXPECT_EQ(AllocateOnLargePages(static_cast<std::size_t>(-1)), nullptr);
    for (const std::size_t nBytes : {kLargePage, kLargePage + 1, 3 * kLargePage - 64})
    {
        void* pBlock = AllocateOnLargePages(nBytes);
#if defined(__linux__)
        ASSERT_NE(pBlock, nullptr) << nBytes;
        EXPECT_TRUE(IsAligned(pBlock, kLargePage)) << nBytes;
        // Every byte asked for is there to be written.
        std::memset(pBlock, 0x5a, nBytes);
        EXPECT_EQ(static_cast<unsigned char*>(pBlock)[nBytes - 1], 0x5a);
#endif
        std::free(pBlock);
    }
}

TEST(LargePages, AContainerGrowingAcrossALargePageKeepsItsElementsAndTheirAlignment)
{
    std::vector<SLine, LargePageAllocator<SLine>> lines;
    const std::size_t nCount = 3 * kLargePage / sizeof(SLine);
    for (std::size_t i = 0; i < nCount; ++i)
    {
        lines.push_back(SLine{static_cast<std::uint32_t>(i)});
        if (i == 0 || i + 1 == nCount)
        {
            EXPECT_TRUE(IsAligned(lines.data(), alignof(SLine))) << i;
        }
    }
    for (std::size_t i = 0; i < nCount; i += 4099)
        ASSERT_EQ(lines[i].nValue, i);
    lines.resize(3);
    lines.shrink_to_fit();
    EXPECT_EQ(lines[2].nValue, 2u);
    EXPECT_TRUE(IsAligned(lines.data(), alignof(SLine)));
}
