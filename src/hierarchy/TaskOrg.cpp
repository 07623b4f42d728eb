/*
 * Implements task-organisation entries and lists: plain and named entries, a selection marker
 * loaded on first use and drawn on the map, lists that refuse duplicates and recycle their plain
 * entries, and a collection of lists keyed by group id. Indexes are archived as 16-bit words.
 * Loading reads into a temporary object and swaps it in only after the whole read has succeeded.
 * Draw reloads the marker when the requested style differs from the one loaded.
 */
#include "hierarchy/TaskOrg.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "orders/NodeOrder.h"
#include "platform/core/Archive.h"
#include "platform/core/Unset.h"
#include "platform/ui/Display.h"
#include "platform/ui/Rgn.h"

#include <typeinfo>

IMPLEMENT_SERIAL(CTaskOrg, CObject, 1)
IMPLEMENT_SERIAL(CHierarchyTaskOrg, CTaskOrg, 1)
IMPLEMENT_SERIAL(CTaskOrgArray, CObArray, 1)
IMPLEMENT_SERIAL(CTaskOrgArrayArray, CObArray, 1)

namespace
{
// These catalogue picture names are turned into CStrings once, inside LoadMarkerFields.
const char* const MARKER_PICTURE = "TaskOrg Marker Green";
const char* const NATO_MARKER_PICTURE = "NATO TaskOrg Marker Green";

// A fresh entry of the same kind with the same words (and name).
CTaskOrg* CopyEntry(const CTaskOrg& source)
{
    // The kind comes from GetType, so anything that answers TASKORG_KIND_NAMED is copied as a
    // CHierarchyTaskOrg and everything else as a plain entry; no copy carries a marker.
    if (source.GetType() == TASKORG_KIND_NAMED)
    {
        auto* pNamed = new CHierarchyTaskOrg;
        pNamed->m_nUnit = source.m_nUnit;
        pNamed->m_nArray = source.m_nArray;
        pNamed->m_strName = static_cast<const CHierarchyTaskOrg&>(source).m_strName;
        return pNamed;
    }
    return new CTaskOrg(source.m_nUnit, source.m_nArray);
}

// Only the low 16 bits are kept: 70000, for example, is stored as 4464.
void StoreWord(CArchive& ar, int value) { ar << static_cast<WORD>(value); }

int LoadWord(CArchive& ar)
{
    // A signed short is read, so a stored 65535 comes back as -1, and values above 32767 do not
    // survive a round trip.
    short value = 0;
    ar >> value;
    return value;
}
}  // namespace

// ---------------------------------------------------------------------------
// CTaskOrg

CTaskOrg::CTaskOrg() : CTaskOrg(0, 0) {}

// A new entry has no marker but has m_bMarkerPending set, so the catalogue is not touched until a
// marker is needed.
CTaskOrg::CTaskOrg(int nUnit, int nArray)
    : m_nUnit(nUnit),
      m_nArray(nArray),
      m_pMarker(nullptr),
      m_bMarkerLoaded(FALSE),
      m_bNatoMarker(FALSE),
      m_bMarkerPending(TRUE)
{
}

CTaskOrg::CTaskOrg(const CTaskOrg& other) : CTaskOrg(other.m_nUnit, other.m_nArray) {}

CTaskOrg::~CTaskOrg() { delete m_pMarker; }

void CTaskOrg::DropMarker() const
{
    delete m_pMarker;
    m_pMarker = nullptr;
}

BOOL CTaskOrg::IsMarkerLoaded() const
{
    LoadPendingMarker();
    return m_bMarkerLoaded;
}

void CTaskOrg::LoadPendingMarker() const
{
    if (m_bMarkerPending)
        LoadMarkerFields(FALSE);
}

void CTaskOrg::LoadMarker(BOOL bNato) { LoadMarkerFields(bNato); }

void CTaskOrg::LoadMarkerFields(BOOL bNato) const
{
    // The pending flag is cleared first, so a failed standard load is not retried by
    // LoadPendingMarker, and Draw returns before it could retry it; only an explicit LoadMarker
    // tries again.
    m_bMarkerPending = FALSE;
    // The old marker is freed before loading, so a failed load leaves the entry with no marker.
    DropMarker();
    m_bMarkerLoaded = FALSE;
    // Every entry of every selection asks: the names are made once.
    static const CString s_marker(MARKER_PICTURE);
    static const CString s_natoMarker(NATO_MARKER_PICTURE);
    m_pMarker = LoadCatalogueSprite(bNato ? s_natoMarker : s_marker);
    if (m_pMarker == nullptr)
        return;
    m_bMarkerLoaded = TRUE;
    // The style is recorded only on success; after a failure m_bNatoMarker keeps its earlier
    // value.
    m_bNatoMarker = bNato;
}

void CTaskOrg::Draw(float fX, float fY, CKDRGameMap* pMap, BOOL bNato, float fScale)
{
    if (pMap == nullptr)
        return;
    LoadPendingMarker();
    if (!m_bMarkerLoaded)
        return;
    // The values are compared as booleans, because any nonzero BOOL counts as true.
    if ((bNato != FALSE) != (m_bNatoMarker != FALSE))
    {
        LoadMarker(bNato);
        if (!m_bMarkerLoaded)
            return;
    }
    CDisplay* pDisplay = pMap->GetDisplay();
    if (pDisplay == nullptr || pDisplay->GetBackSurface() == nullptr)
        return;
    m_pMarker->SetScale(fScale > 0.0f ? fScale : 1.0f);

    // Without an elevation map the metre coordinates are truncated and used directly as pixels.
    int px = static_cast<int>(fX);
    int py = static_cast<int>(fY);
    if (const CElevationMap* pElevation = pMap->GetElevationMap())
        pElevation->MapToPixel(fX, fY, &px, &py);
    m_pMarker->SetMapPosition(px, py, pMap->GetMapPicture());

    // Only a marker that reaches into the visible part of the view is drawn.
    const CSize visible = pMap->GetVisibleViewSize();
    CRgn marker;
    CRgn view;
    CRgn shown;
    marker.CreateRectRgn(m_pMarker->GetX(), m_pMarker->GetY(), m_pMarker->GetX() + m_pMarker->GetWidth(),
                         m_pMarker->GetY() + m_pMarker->GetHeight());
    view.CreateRectRgn(0, 0, visible.cx, visible.cy);
    shown.CreateRectRgn(0, 0, 0, 0);
    // An empty intersection means nothing is drawn: a 32x32 marker at x=-40 spans -40 to -8 and
    // misses a view starting at 0.
    const int overlap = shown.CombineRgn(&marker, &view, RGN_AND);
    if (overlap != NULLREGION && overlap != RGN_ERROR)
        m_pMarker->Draw(pDisplay->GetBackSurface());
}

void CTaskOrg::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        StoreWord(ar, m_nUnit);
        StoreWord(ar, m_nArray);
    }
    else
    {
        m_nUnit = LoadWord(ar);
        m_nArray = LoadWord(ar);
    }
}

// ---------------------------------------------------------------------------
// CHierarchyTaskOrg

CHierarchyTaskOrg::CHierarchyTaskOrg() = default;

void CHierarchyTaskOrg::Serialize(CArchive& ar)
{
    // A named entry is archived as the two words followed by its name, the same order Serialize
    // reads them back in.
    CTaskOrg::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strName;
    else
        ar >> m_strName;
}

// ---------------------------------------------------------------------------
// CTaskOrgArray

CTaskOrgArray::CTaskOrgArray() : m_nId(TASKORG_NO_GROUP), m_nSide(0) {}

CTaskOrgArray::CTaskOrgArray(const CTaskOrgArray& other)
    : TypedObArray<CTaskOrg>(), m_nId(other.m_nId), m_nSide(other.m_nSide)
{
    // Only the entries are copied; the spare entries stay with the source.
    AppendCopies(other);
}

CTaskOrgArray::~CTaskOrgArray() = default;

void CTaskOrgArray::Recycle(CTaskOrg* pEntry)
{
    if (pEntry == nullptr)
        return;
    // Only the plain kind is handed out again (a named entry, or any class
    // made from the plain one, is not what NewEntry makes).
    if (typeid(*pEntry) != typeid(CTaskOrg))
    {
        delete pEntry;
        return;
    }
    // m_spare takes ownership, so the entry must already be out of every list.
    m_spare.emplace_back(pEntry);
}

void CTaskOrgArray::RecycleAll()
{
    // An entry looks at no list when it is kept or deleted.
    for (int i = 0; i < GetSize(); ++i)
        Recycle(GetAt(i));
    // The entries are not deleted here, because Recycle has already kept or deleted each one.
    RemoveAllNoDelete();
    m_nId = TASKORG_NO_GROUP;
    m_nSide = 0;
}

int CTaskOrgArray::FindTaskOrg(int nUnit, int nArray) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        // The words first: the kind is asked only of an entry that has them.
        const CTaskOrg* p = GetAt(i);
        if (p != nullptr && p->m_nUnit == nUnit && p->m_nArray == nArray && p->GetType() == TASKORG_KIND_UNIT)
            return i;
    }
    return kUnset;
}

int CTaskOrgArray::FindHierarchyTaskOrg(const CString& strName) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CTaskOrg* p = GetAt(i);
        if (p != nullptr && p->GetType() == TASKORG_KIND_NAMED &&
            static_cast<const CHierarchyTaskOrg*>(p)->m_strName == strName)
            return i;
    }
    return kUnset;
}

int CTaskOrgArray::AddUnique(CTaskOrg* pEntry)
{
    if (pEntry == nullptr)
        return kUnset;
    // Duplicates are judged by kind: named entries by name, plain ones by both words. Adding (3,0)
    // to a list that holds (3,0) returns kUnset and leaves deleting the entry to the caller.
    const int found = pEntry->GetType() == TASKORG_KIND_NAMED
                          ? FindHierarchyTaskOrg(static_cast<const CHierarchyTaskOrg*>(pEntry)->m_strName)
                          : FindTaskOrg(pEntry->m_nUnit, pEntry->m_nArray);
    if (found != kUnset)
        return kUnset;
    return Add(pEntry);
}

void CTaskOrgArray::AppendCopies(const CTaskOrgArray& source)
{
    for (int i = 0; i < source.GetSize(); ++i)
    {
        const CTaskOrg* p = source.GetAt(i);
        if (p == nullptr)
            continue;
        CTaskOrg* pCopy = CopyEntry(*p);
        // A copy that duplicates an entry already here, or one met earlier in the source, is
        // deleted at once.
        if (AddUnique(pCopy) == kUnset)
            delete pCopy;
    }
}

void CTaskOrgArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        TypedObArray<CTaskOrg>::Serialize(ar);
        StoreWord(ar, m_nId);
        return;
    }
    // Read aside first, so that a bad file leaves the list as it was.
    CTaskOrgArray loaded;
    // Only this array's part is read into the temporary; the group id follows it as a word.
    loaded.TypedObArray<CTaskOrg>::Serialize(ar);
    const int nId = LoadWord(ar);
    // The swap comes only after every read has succeeded; m_nSide is never read from the archive.
    Swap(loaded);
    m_nId = nId;
}

// ---------------------------------------------------------------------------
// CTaskOrgArrayArray

int CTaskOrgArrayArray::SetList(CTaskOrgArray* pList)
{
    if (pList == nullptr)
        return kUnset;
    const int index = FindById(pList->m_nId);
    if (index != kUnset)
    {
        // If the very same list is already stored, its index is returned unchanged.
        if (GetAt(index) == pList)
            return index;
        RemoveAt(index);
    }
    // The new list is appended at the end, so its index is the count minus one.
    return Add(pList);
}

int CTaskOrgArrayArray::FindById(int nId) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CTaskOrgArray* p = GetAt(i);
        if (p != nullptr && p->m_nId == nId)
            return i;
    }
    return kUnset;
}

void CTaskOrgArrayArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The same bytes as the plain array of the own side's lists; the
        // others are skipped, not dropped, so the live groups survive a save.
        int nWritten = 0;
        // The count is taken first because WriteCount must come before the objects; both loops use
        // the same test, so a null list is counted and written as a null object.
        for (int i = 0; i < GetSize(); ++i)
        {
            const CTaskOrgArray* p = GetAt(i);
            nWritten += (p == nullptr || p->m_nSide == 0) ? 1 : 0;
        }
        ar.WriteCount(static_cast<DWORD>(nWritten));
        for (int i = 0; i < GetSize(); ++i)
        {
            const CTaskOrgArray* p = GetAt(i);
            if (p == nullptr || p->m_nSide == 0)
                ar << p;
        }
        return;
    }
    CTaskOrgArrayArray loaded;
    // The lists are read into a temporary collection and swapped in only after the whole read has
    // succeeded.
    loaded.TypedObArray<CTaskOrgArray>::Serialize(ar);
    Swap(loaded);
}
