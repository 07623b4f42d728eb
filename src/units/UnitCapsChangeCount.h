#pragma once
// The program-wide change count of capability arrays, kept apart from
// CUnitCapArray (which moves it on and answers it) so that Unit.h can
// test a unit's kept capability reading in line without the capability
// classes: IsCarried is asked of every unit many times a pass.

#include <atomic>
#include <cstdint>

namespace unit_caps
{
// Never 0, so that 0 can stand for "never read".
inline std::atomic<std::uint64_t> g_nChanges{1};

inline std::uint64_t ChangeCount() { return g_nChanges.load(std::memory_order_relaxed); }
}  // namespace unit_caps
