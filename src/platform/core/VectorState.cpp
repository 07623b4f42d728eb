#include "platform/core/VectorState.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

namespace
{
constexpr unsigned kAvxUpperStateBit = 0x4;  // the upper halves' bit of the in-use state
constexpr unsigned kExtendedStateLeaf = 0xD;
constexpr unsigned kInUseReadableBit = 0x4;  // leaf 0xD, sub-leaf 1, EAX: XGETBV answers ECX = 1

bool HasAvx()
{
    static const bool s_bAvx = []
    {
        __builtin_cpu_init();  // in case the first call comes before the runtime's own set-up
        return __builtin_cpu_supports("avx") != 0;
    }();
    return s_bAvx;
}

// Whether the processor answers the in-use question (XGETBV with ECX = 1).
bool CanReadInUseState()
{
    static const bool s_bReadable = []
    {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return HasAvx() && __get_cpuid_count(kExtendedStateLeaf, 1, &a, &b, &c, &d) != 0 &&
               (a & kInUseReadableBit) != 0;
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
