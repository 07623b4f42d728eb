#pragma once
// Little-endian words, longs and floats at an offset of a record's bytes,
// as every state-update record lays them out. A word is read sign-extended
// (indices may be -99) or, with GetUWord, as it stands. Callers check the
// length before they read.

#include "platform/core/Types.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace record_bytes
{
// On a little-endian machine a value's bytes are already in record order
// and each access is one move; elsewhere they are put byte by byte.
inline constexpr bool kRecordOrderIsNative = std::endian::native == std::endian::little;

inline void PutWord(BYTE* p, int nOffset, int nValue)
{
    const auto w = static_cast<WORD>(nValue);
    if constexpr (kRecordOrderIsNative)
    {
        std::memcpy(p + nOffset, &w, sizeof w);
    }
    else
    {
        p[nOffset] = static_cast<BYTE>(w & 0xFF);
        p[nOffset + 1] = static_cast<BYTE>(w >> 8);
    }
}

inline void PutLong(BYTE* p, int nOffset, LONG nValue)
{
    const auto d = static_cast<DWORD>(nValue);
    if constexpr (kRecordOrderIsNative)
    {
        std::memcpy(p + nOffset, &d, sizeof d);
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            p[nOffset + i] = static_cast<BYTE>((d >> (8 * i)) & 0xFF);
    }
}

inline void PutFloat(BYTE* p, int nOffset, float fValue)
{
    DWORD d = 0;
    std::memcpy(&d, &fValue, sizeof d);
    PutLong(p, nOffset, static_cast<LONG>(d));
}

inline WORD GetUWord(const BYTE* p, int nOffset)
{
    if constexpr (kRecordOrderIsNative)
    {
        WORD w = 0;
        std::memcpy(&w, p + nOffset, sizeof w);
        return w;
    }
    else
    {
        return static_cast<WORD>(p[nOffset] | (p[nOffset + 1] << 8));
    }
}

inline int GetWord(const BYTE* p, int nOffset) { return static_cast<short>(GetUWord(p, nOffset)); }

inline LONG GetLong(const BYTE* p, int nOffset)
{
    DWORD d = 0;
    if constexpr (kRecordOrderIsNative)
    {
        std::memcpy(&d, p + nOffset, sizeof d);
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            d |= static_cast<DWORD>(p[nOffset + i]) << (8 * i);
    }
    return static_cast<LONG>(d);
}

inline float GetFloat(const BYTE* p, int nOffset)
{
    const auto d = static_cast<DWORD>(GetLong(p, nOffset));
    float f = 0.0f;
    std::memcpy(&f, &d, sizeof f);
    return f;
}

// A float fit to place an object: finite, and not so wild that what is
// worked out from it overflows.
// (A NaN or an infinity fails the comparison.)
inline BOOL IsSaneCoordinate(float f) { return std::fabs(f) < 1.0e7f; }

// The buffer grown to nSize bytes (never shrunk) and zeroed that far.
inline BYTE* Room(std::vector<BYTE>& buffer, int nSize)
{
    if (static_cast<int>(buffer.size()) < nSize)
        buffer.resize(static_cast<size_t>(nSize));
    std::fill(buffer.begin(), buffer.begin() + nSize, BYTE{0});
    return buffer.data();
}
// The buffer grown to nSize bytes (never shrunk), its bytes left as they
// were: for a writer that sets every byte itself.
inline BYTE* RoomUncleared(std::vector<BYTE>& buffer, int nSize)
{
    if (static_cast<int>(buffer.size()) < nSize)
        buffer.resize(static_cast<size_t>(nSize));
    return buffer.data();
}
}  // namespace record_bytes
