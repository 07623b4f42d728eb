/*
 * Implements the archivable collections. CObArray keeps object pointers in two inline slots that
 * spill into a heap block which at least doubles as it grows, and it deletes a removed pointer
 * only once no slot holds it any longer. The string array and string list wrap a std::vector of
 * CString and share one archive routine. Removals take the elements out of the array before
 * deleting them, so a destructor that searches the array does not find its own pointer.
 * Out-of-range indexes are clamped or ignored, and loading always empties the collection first.
 */
#include "platform/core/Collections.h"

#include <algorithm>
#include <stdexcept>

IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CUIntArray, CObject, 0)

namespace
{
// Clamps [index, index + count) to the size; answers false when empty.
bool ClampRange(int size, int index, int& count)
{
    if (index < 0 || index >= size || count <= 0)
        return false;
    // Example: size 5, index 3, count 10 gives count 2, covering slots 3 and 4. Unlike InsertAt, a
    // start index outside the array is not clamped; the call does nothing.
    if (count > size - index)
        count = size - index;
    return true;
}
}  // namespace

// ---------------------------------------------------------------- CObArray

CObArray::~CObArray() { RemoveAll(); }

void CObArray::Reserve(int nCapacity)
{
    if (nCapacity <= m_nCapacity)
        return;
    // Growth at least doubles, so repeated Add copies each element a constant number of times on
    // average: the third Add asks for 3 slots and gets 4, then 8, 16.
    const int nNew = std::max(nCapacity, m_nCapacity * 2);
    auto* pNew = new CObject*[static_cast<size_t>(nNew)];
    std::copy(m_pData, m_pData + m_nSize, pNew);
    // The inline slots are part of the object, so only an earlier heap block is given back.
    if (m_pData != m_inline)
        delete[] m_pData;
    m_pData = pNew;
    m_nCapacity = nNew;
}

void CObArray::EraseRange(int index, int count)
{
    // Slots past the new size keep stale pointers; nothing reads beyond m_nSize, so they are
    // ignored.
    std::copy(m_pData + index + count, m_pData + m_nSize, m_pData + index);
    m_nSize -= count;
}

void CObArray::InsertAt(int index, CObject* pObject, int count)
{
    if (count <= 0)
        return;
    index = std::clamp(index, 0, GetSize());
    Reserve(m_nSize + count);
    // The ranges overlap toward the end, so the shift must run backward. All count new slots then
    // hold the same pointer, which is deleted once when its last slot goes.
    std::copy_backward(m_pData + index, m_pData + m_nSize, m_pData + m_nSize + count);
    std::fill(m_pData + index, m_pData + index + count, pObject);
    m_nSize += count;
}

void CObArray::DeleteIfUnheld(CObject* pObject)
{
    // The pointer's own slot must already be gone, or the search would always find it. The search
    // is linear in the size.
    if (pObject && std::find(begin(), end(), pObject) == end())
        delete pObject;
}

void CObArray::SetAt(int index, CObject* pObject)
{
    if (index < 0 || index >= GetSize())
        return;
    CObject* old = m_pData[index];
    m_pData[index] = pObject;
    // When the same pointer is stored again, the search is skipped, since the slot still holds it.
    if (old != pObject)
        DeleteIfUnheld(old);
}

void CObArray::SetSize(int newSize)
{
    if (newSize < 0)
        newSize = 0;
    if (newSize < GetSize())
    {
        // Shrinking goes through RemoveAt, so the cut elements are deleted.
        RemoveAt(newSize, GetSize() - newSize);
        return;
    }
    Reserve(newSize);
    // Slots from a new heap block are uninitialised, and inline slots may hold stale pointers, so
    // the added range is set to null explicitly.
    std::fill(m_pData + m_nSize, m_pData + newSize, nullptr);
    m_nSize = newSize;
}

void CObArray::RemoveAt(int index, int count)
{
    if (!ClampRange(GetSize(), index, count))
        return;
    if (count == 1)
    {
        // The common case, taken in the game's passes, needs no list.
        CObject* p = m_pData[index];
        // Erase first, so DeleteIfUnheld does not find the slot being removed.
        EraseRange(index, 1);
        DeleteIfUnheld(p);
        return;
    }
    // Sorting and removing duplicates deletes a pointer repeated in the range only once, and only
    // if no slot outside the range still holds it. Example: the range holds A, B, A and slot 0
    // also holds A; then A survives and B is deleted.
    std::vector<CObject*> removed(m_pData + index, m_pData + index + count);
    EraseRange(index, count);
    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    for (CObject* p : removed)
        DeleteIfUnheld(p);
}

void CObArray::RemoveAll()
{
    // The elements leave the array before any is deleted: a destructor that
    // looks at the array finds it empty. An empty array in its own slots
    // (most of the lists a pass empties) is already as this leaves it.
    if (m_nSize == 0 && m_pData == m_inline)
        return;
    // The removed pointers are copied out of the inline slots, because after the reset those slots
    // are the array's live storage again and may be written while the deletions run.
    CObject* local[INLINE_SLOTS] = {};
    CObject** pRemoved = m_pData;
    const int nRemoved = m_nSize;
    const bool bHeap = m_pData != m_inline;
    if (!bHeap)
    {
        std::copy(m_inline, m_inline + nRemoved, local);
        pRemoved = local;
    }
    m_pData = m_inline;
    m_nSize = 0;
    m_nCapacity = INLINE_SLOTS;
    // The array is already empty, so removing duplicates is enough to delete each pointer once; no
    // DeleteIfUnheld search is needed.
    std::sort(pRemoved, pRemoved + nRemoved);
    CObject** pEnd = std::unique(pRemoved, pRemoved + nRemoved);
    for (CObject** p = pRemoved; p != pEnd; ++p)
        delete *p;
    if (bHeap)
        delete[] pRemoved;
}

CObject* CObArray::Detach(int index)
{
    // The caller takes ownership of the result. Other slots holding the same pointer keep it.
    if (index < 0 || index >= GetSize())
        return nullptr;
    CObject* p = m_pData[index];
    EraseRange(index, 1);
    return p;
}

void CObArray::RemoveAtNoDelete(int index, int count)
{
    if (!ClampRange(GetSize(), index, count))
        return;
    EraseRange(index, count);
}

// The capacity and any heap block are kept; the pointers are neither deleted nor cleared.
void CObArray::RemoveAllNoDelete() { m_nSize = 0; }

void CObArray::Swap(CObArray& other)
{
    if (this == &other)
        return;
    // A heap block just changes hands, but inline storage lives inside each object: after the
    // inline slots are swapped, an array that used them must point at its own m_inline again.
    CObject** pMine = m_pData != m_inline ? m_pData : nullptr;
    CObject** pTheirs = other.m_pData != other.m_inline ? other.m_pData : nullptr;
    std::swap(m_inline, other.m_inline);
    std::swap(m_nSize, other.m_nSize);
    std::swap(m_nCapacity, other.m_nCapacity);
    m_pData = pTheirs != nullptr ? pTheirs : m_inline;
    other.m_pData = pMine != nullptr ? pMine : other.m_inline;
}

int CObArray::Find(const CObject* pObject) const
{
    const auto it = std::find(begin(), end(), pObject);
    return it == end() ? -1 : static_cast<int>(it - begin());
}

void CObArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD>(m_nSize));
        for (CObject* p : *this)
            ar << p;
    }
    else
    {
        RemoveAll();
        // Every element takes at least its two-byte tag.
        DWORD count = ar.ReadCount(2);
        // One Reserve for the stated count, so Add does not grow the block again while loading.
        Reserve(static_cast<int>(count));
        // Fetched once, since the virtual call gives the same class for every element. Add takes
        // ownership of each object that is read.
        CRuntimeClass* elementClass = GetElementClass();
        for (DWORD i = 0; i < count; ++i)
            Add(ar.ReadObject(elementClass));
    }
}

CObject* ObArrayGetAtChecked(const CObArray* pArray, int index) { return pArray ? pArray->GetAt(index) : nullptr; }

// ---------------------------------------------------------------- CStringArray

namespace
{
const CString& EmptyString()
{
    // A function-local static, made on first use and shared by every out-of-range GetAt; it is
    // returned as const so that no caller can change it.
    static const CString empty;
    return empty;
}
}  // namespace

const CString& CStringArray::NoString() { return EmptyString(); }

// A negative index becomes a huge size_t, so at() throws for it as well.
CString& CStringArray::ElementAt(int index) { return m_data.at(static_cast<size_t>(index)); }

void CStringArray::SetAt(int index, const CString& text)
{
    if (index >= 0 && index < GetSize())
        m_data[static_cast<size_t>(index)] = text;
}

void CStringArray::InsertAt(int index, const CString& text, int count)
{
    if (count <= 0)
        return;
    index = std::clamp(index, 0, GetSize());
    m_data.insert(m_data.begin() + index, static_cast<size_t>(count), text);
}

void CStringArray::RemoveAt(int index, int count)
{
    // The same clamping as CObArray::RemoveAt: a start outside the array does nothing, and an
    // overlong count is cut to the end.
    if (ClampRange(GetSize(), index, count))
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
}

void CStringArray::SetSize(int newSize) { m_data.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0); }

int CStringArray::Append(const CStringArray& other)
{
    int first = GetSize();
    std::vector<CString> copy = other.m_data;  // other may be *this
    m_data.insert(m_data.end(), copy.begin(), copy.end());
    return first;
}

namespace
{
void SerializeStrings(CArchive& ar, std::vector<CString>& data)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD>(data.size()));
        for (const CString& s : data)
            ar << s;
    }
    else
    {
        data.clear();
        DWORD count = ar.ReadCount(1);  // every string takes at least its length byte
        data.reserve(count);
        for (DWORD i = 0; i < count; ++i)
        {
            CString s;
            ar >> s;
            data.push_back(std::move(s));
        }
    }
}
}  // namespace

void CStringArray::Serialize(CArchive& ar) { SerializeStrings(ar, m_data); }

// ---------------------------------------------------------------- CStringList

void CStringList::AddTail(const CStringList& other)
{
    // Copied first, so that a list can append itself.
    std::vector<CString> copy = other.m_data;
    m_data.insert(m_data.end(), copy.begin(), copy.end());
}

void CStringList::AddHead(const CString& text) { m_data.insert(m_data.begin(), text); }

CString CStringList::GetHead() const { return m_data.empty() ? CString() : m_data.front(); }

CString CStringList::GetTail() const { return m_data.empty() ? CString() : m_data.back(); }

CString CStringList::RemoveHead()
{
    if (m_data.empty())
        return CString();
    CString head = m_data.front();
    // Erasing the front shifts every remaining string, so each call costs time linear in the
    // count.
    m_data.erase(m_data.begin());
    return head;
}

CString CStringList::RemoveTail()
{
    if (m_data.empty())
        return CString();
    CString tail = m_data.back();
    m_data.pop_back();
    return tail;
}

const CString& CStringList::GetAt(int index) const
{
    return (index >= 0 && index < GetCount()) ? m_data[static_cast<size_t>(index)] : EmptyString();
}

void CStringList::SetAt(int index, const CString& text)
{
    if (index >= 0 && index < GetCount())
        m_data[static_cast<size_t>(index)] = text;
}

void CStringList::InsertAt(int index, const CString& text)
{
    index = std::clamp(index, 0, GetCount());
    m_data.insert(m_data.begin() + index, text);
}

void CStringList::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_data.erase(m_data.begin() + index);
}

int CStringList::Find(const char* text, int start) const
{
    // A negative start searches from the head. The match is exact, using CString's comparison with
    // a C string.
    for (int i = std::max(start, 0); i < GetCount(); ++i)
    {
        if (m_data[static_cast<size_t>(i)] == text)
            return i;
    }
    return -1;
}

void CStringList::Serialize(CArchive& ar) { SerializeStrings(ar, m_data); }
