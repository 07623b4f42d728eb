#include "platform/core/VectorState.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

namespace
{
constexpr unsigned kAvxUpperStateBit = 0x4;  // the upper halves' bit of the in-use state

bool HasAvx()
{
    static const bool s_bAvx = __builtin_cpu_supports("avx");
    return s_bAvx;
}

// Whether the processor answers the in-use question (XGETBV with ECX = 1).
bool CanReadInUseState()
{
    static const bool s_bReadable = []
    {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return HasAvx() && __get_cpuid_count(0xD, 1, &a, &b, &c, &d) != 0 && (a & 0x4) != 0;
    }();
    return s_bReadable;
}

[[gnu::target("avx")]] void ZeroUpper() { __builtin_ia32_vzeroupper(); }
}  // namespace

void ClearUpperVectorState()
{
    if (HasAvx())
        ZeroUpper();
}

bool UpperVectorStateInUse()
{
    if (!CanReadInUseState())
        return false;
    unsigned lo = 0;
    unsigned hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & kAvxUpperStateBit) != 0;
}

#else

// Other processors have no such transition cost to avoid.
void ClearUpperVectorState() {}

bool UpperVectorStateInUse() { return false; }

#endif
