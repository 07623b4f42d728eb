#include "platform/core/VectorState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
#if defined(__x86_64__)
// A 256-bit instruction, as the libraries beneath the windows run them; it
// leaves the upper halves in use.
void UseUpperHalves() { asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1"); }
#endif

// Arithmetic whose every step goes through the maths library.
float Bearings(float fStart)
{
    float f = fStart;
    for (int i = 0; i < 64; ++i)
        f = static_cast<float>(std::atan2(static_cast<double>(std::sin(f) * 1000.0f), 250.0)) + std::cos(f);
    return f;
}
}  // namespace

TEST(VectorState, ClearingMarksTheUpperHalvesUnusedAndChangesNoResult)
{
#if defined(__x86_64__)
    if (!__builtin_cpu_supports("avx"))
        GTEST_SKIP() << "no 256-bit vector registers";
    ClearUpperVectorState();
    const float fClean = Bearings(0.3f);
    UseUpperHalves();
    const bool bSeenInUse = UpperVectorStateInUse();
    const float fInUse = Bearings(0.3f);
    ClearUpperVectorState();
    EXPECT_FALSE(UpperVectorStateInUse());
    EXPECT_EQ(fClean, fInUse);
    if (!bSeenInUse)
        GTEST_SKIP() << "the processor does not tell whether the upper halves are in use";
#else
    ClearUpperVectorState();
    EXPECT_FALSE(UpperVectorStateInUse());
#endif
}
