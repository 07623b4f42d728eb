#pragma once
// Every value a drawing reads, written one after the other into a byte
// string: two drawings whose looks are equal put the same pixels on the
// same surface. A layer kept from one paint to the next keeps the look it
// was drawn with and is drawn again when the look differs.
//
// Comparing the values themselves, not a hash of them, lets no change
// slip through as a collision; the string is short (a few words per
// drawing) and is built with no drawing and no text measuring. Each writer
// puts counts and lengths before what they count, so that different
// sequences never give the same string.

#include "platform/core/CString.h"

#include <cstring>
#include <vector>

class CDrawingLook
{
public:
    void Clear() { m_bytes.clear(); }
    void Add(int nValue)
    {
        unsigned char bytes[sizeof nValue];
        std::memcpy(bytes, &nValue, sizeof nValue);
        m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof nValue);
    }
    void Add(const CString& str)
    {
        Add(str.GetLength());
        m_bytes.insert(m_bytes.end(), str.GetString(), str.GetString() + str.GetLength());
    }
    bool operator==(const CDrawingLook&) const = default;

private:
    std::vector<unsigned char> m_bytes;
};
