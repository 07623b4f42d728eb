// The platoon level: construction, copies, the record and the element
// scans (slots 1 to 36 of the shared table).

#include "hierarchy/HierarchyPlatoon.h"

#include "ai/UOrdAIOrder.h"
#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "database/VehicleCapability.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchySupport.h"
#include "orders/FormationOrder.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"
#include "platform/core/Unset.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitLookup.h"
#include "units/UnitRefArray.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>

IMPLEMENT_SERIAL(CHierarchyPlatoon, CTaskOrgArray, 1)

using namespace hierarchy;

namespace
{
// Used as the class test for ReadObjectPassing when a record is loaded, so only classes derived
// from CHierarchyElement are accepted as children of this level.
BOOL AcceptPlatoonChild(const CRuntimeClass* pClass) { return pClass->IsDerivedFrom(RUNTIME_CLASS(CHierarchyElement)); }

// A weight or a vehicle value of 0 counts as 1 in the ratings.
int AtLeastOne(int value) { return value == 0 ? 1 : value; }

// Whether a point lies in the rectangle of map metres (edges included,
// corners in either order); an empty or all-zero rectangle takes anywhere.
BOOL InArea(float fX, float fY, const CRect& area)
{
    // A degenerate rectangle, flat in either direction, is treated as no area restriction at all.
    if (area.left == area.right || area.top == area.bottom)
        return TRUE;
    // The metre coordinates are truncated toward zero before the test. For example, with corners
    // (100,50) and (0,0), the point (50.7, 20.0) tests as (50, 20), which is inside.
    const int x = static_cast<int>(fX);
    const int y = static_cast<int>(fY);
    // Sorting each pair with min and max lets the rectangle be given with its corners in either
    // order.
    return x >= std::min(area.left, area.right) && x <= std::max(area.left, area.right) &&
           y >= std::min(area.top, area.bottom) && y <= std::max(area.top, area.bottom);
}
}  // namespace

// ---------------------------------------------------------------------------
// Construction and copies

CHierarchyPlatoon::CHierarchyPlatoon()
    : m_pOrders(new CUnitOrderArray),
      m_pAIOrders(new CUnitOrderArray),
      m_pPath(new CNodeArray),
      m_nCapacity(0),
      m_nWeight(0),
      m_nCategory(0),
      m_dwRoleFlags(0),
      m_nWord7(0),
      m_bMarked(FALSE),
      m_nWork1(0),
      m_nWork2(0),
      m_apSprites{nullptr, nullptr, nullptr, nullptr},
      m_abSprites{FALSE, FALSE, FALSE, FALSE},
      m_bActive(FALSE),
      m_hTreeItem(nullptr)
{
}

// Builds a grouping with no order sets and no path. Every method below that touches m_pOrders,
// m_pAIOrders or m_pPath checks for null first, and Serialize writes empty sets in their place.
CHierarchyPlatoon::CHierarchyPlatoon(NoOrderSets)
    : m_pOrders(nullptr),
      m_pAIOrders(nullptr),
      m_pPath(nullptr),
      m_nCapacity(0),
      m_nWeight(0),
      m_nCategory(0),
      m_dwRoleFlags(0),
      m_nWord7(0),
      m_bMarked(FALSE),
      m_nWork1(0),
      m_nWork2(0),
      m_apSprites{nullptr, nullptr, nullptr, nullptr},
      m_abSprites{FALSE, FALSE, FALSE, FALSE},
      m_bActive(FALSE),
      m_hTreeItem(nullptr)
{
}

// Delegating to the default constructor gives the copy fresh, empty order sets and path. These are
// replaced below only when the source has its own, and only for a full copy.
CHierarchyPlatoon::CHierarchyPlatoon(const CHierarchyPlatoon& source, BOOL bStructureOnly, FieldsOnly)
    : CHierarchyPlatoon()
{
    // Every level's copy comes through here.
    m_bMadeAsCopy = TRUE;
    // A copy of a copy points back to the first source, not to the intermediate copy. For example,
    // if B copies A and C copies B, then C's m_pCopiedFrom is A.
    m_pCopiedFrom = source.m_bMadeAsCopy ? source.m_pCopiedFrom : &source;
    // The place is resolved the same way as the pointer, so both always name the same first
    // source.
    m_copiedFromPlace = source.m_bMadeAsCopy ? source.m_copiedFromPlace : source.m_ownPlace;
    m_strName = source.m_strName;
    m_nWeight = source.m_nWeight;
    m_nSide = source.m_nSide;
    m_dwRoleFlags = source.m_dwRoleFlags;
    m_nCategory = source.m_nCategory;
    m_nWord7 = source.m_nWord7;
    m_bMarked = source.m_bMarked;
    // A structure-only copy stops here. It keeps the identity fields above but not the texts,
    // capacity, active flag, id or orders.
    if (bStructureOnly)
        return;
    m_strText2 = source.m_strText2;
    m_strText3 = source.m_strText3;
    m_strText4 = source.m_strText4;
    m_strText5 = source.m_strText5;
    m_strSymbolType = source.m_strSymbolType;
    m_nCapacity = source.m_nCapacity;
    m_bActive = source.m_bActive;
    m_nId = source.m_nId;
    if (source.m_pOrders != nullptr)
    {
        // The empty set allocated by the delegated constructor is freed before the source's set is
        // copied in.
        delete m_pOrders;
        m_pOrders = new CUnitOrderArray(*source.m_pOrders);
    }
    if (source.m_pAIOrders != nullptr)
    {
        delete m_pAIOrders;
        m_pAIOrders = new CUnitOrderArray(*source.m_pAIOrders);
    }
    if (source.m_pPath != nullptr)
    {
        delete m_pPath;
        m_pPath = new CNodeArray(*source.m_pPath);
    }
}

// Copies only element children, each with the same bStructureOnly choice. Any non-element child of
// the source is left out of the copy.
CHierarchyPlatoon::CHierarchyPlatoon(const CHierarchyPlatoon& source, BOOL bStructureOnly)
    : CHierarchyPlatoon(source, bStructureOnly, FieldsOnly())
{
    for (int i = 0; i < source.GetSize(); ++i)
    {
        if (const CHierarchyElement* pElement = source.GetElement(i))
            Add(new CHierarchyElement(*pElement, bStructureOnly));
    }
}

// The platoon owns its three order and path sets and its symbol sprites, and frees them here.
CHierarchyPlatoon::~CHierarchyPlatoon()
{
    delete m_pOrders;
    delete m_pAIOrders;
    delete m_pPath;
    DeleteSymbolSprites();
}

int CHierarchyPlatoon::Add(CObject* pChild) { return CObArray::Add(pChild); }

// Returns kUnset for a null child; otherwise it returns the index from Add.
int CHierarchyPlatoon::AddWithSide(CHierarchyPlatoon* pChild)
{
    if (pChild == nullptr)
        return kUnset;
    // A company brought over from another side takes the side with every
    // platoon in it: a platoon left on the old side would look its units
    // up in the old side's arrays and wear the old side's frame.
    if (pChild->m_nSide != m_nSide)
        pChild->SetSide(m_nSide);
    return Add(pChild);
}

// Only empties the array. The children themselves are not deleted here.
void CHierarchyPlatoon::DeleteAllChildren() { CObArray::RemoveAll(); }

// ---------------------------------------------------------------------------
// The record

CArchive::ClassTest CHierarchyPlatoon::GetChildTest() const { return AcceptPlatoonChild; }

// The write order below must match the read order further down field for field. Moving or adding a
// field on one side alone makes every later field load from the wrong place.
void CHierarchyPlatoon::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The child count comes first so the reader knows how many objects to read before the id.
        ar.WriteCount(static_cast<DWORD>(GetSize()));
        for (int i = 0; i < GetSize(); ++i)
            ar << GetChild(i);
        StoreWord(ar, m_nId);
        // A grouping without order sets or path writes empty ones.
        CNodeArray noPath;
        // One empty order set serves both order slots, since it is only written and never changed.
        CUnitOrderArray noOrders;
        (m_pPath != nullptr ? *m_pPath : noPath).Serialize(ar);
        (m_pOrders != nullptr ? *m_pOrders : noOrders).Serialize(ar);
        (m_pAIOrders != nullptr ? *m_pAIOrders : noOrders).Serialize(ar);
        ar << m_strSymbolType << m_strText2 << m_strText5 << m_strText3 << m_strText4 << m_strName;
        StoreWord(ar, m_nWeight);
        StoreWord(ar, m_nCategory);
        StoreWord(ar, m_nCapacity);
        StoreWord(ar, static_cast<int>(m_dwRoleFlags));
        StoreFlag(ar, m_bActive);
        StoreWord(ar, m_nSide);
        StoreWord(ar, m_nWord7);
        StoreFlag(ar, m_bMarked);
        return;
    }

    // Everything is read aside and taken over only when the whole record
    // was read, so a bad record leaves the container as it was.
    CHierarchyPlatoon loaded;
    // The loaded record is built in a default-constructed platoon, so its order sets and path
    // already exist for the Serialize calls below.
    const DWORD nCount = ar.ReadCount(2);  // every child takes at least its tag
    const CArchive::ClassTest accept = GetChildTest();
    for (DWORD i = 0; i < nCount; ++i)
        loaded.Add(ar.ReadObjectPassing(accept));
    loaded.m_nId = LoadWord(ar);
    loaded.m_pPath->Serialize(ar);
    loaded.m_pOrders->Serialize(ar);
    loaded.m_pAIOrders->Serialize(ar);
    ar >> loaded.m_strSymbolType >> loaded.m_strText2 >> loaded.m_strText5 >> loaded.m_strText3 >> loaded.m_strText4 >>
        loaded.m_strName;
    loaded.m_nWeight = LoadWord(ar);
    loaded.m_nCategory = LoadWord(ar);
    loaded.m_nCapacity = LoadWord(ar);
    loaded.m_dwRoleFlags = static_cast<DWORD>(LoadWord(ar));
    // The flag is seeded with the container's current value before LoadFlag reads into it.
    loaded.m_bActive = m_bActive;
    LoadFlag(ar, loaded.m_bActive);
    loaded.m_nSide = LoadWord(ar);
    loaded.m_nWord7 = LoadWord(ar);
    loaded.m_bMarked = m_bMarked;
    LoadFlag(ar, loaded.m_bMarked);
    // After the swap, the old contents sit in loaded and are freed by its destructor when this
    // method returns, including the old order sets and path.
    SwapRecord(loaded);
}

// Exchanges the base array through Swap, then each persisted field. A field added to the record
// must be swapped here too, or a load would silently drop it.
void CHierarchyPlatoon::SwapRecord(CHierarchyPlatoon& other)
{
    Swap(other);
    std::swap(m_nId, other.m_nId);
    std::swap(m_nSide, other.m_nSide);
    std::swap(m_pPath, other.m_pPath);
    std::swap(m_pOrders, other.m_pOrders);
    std::swap(m_pAIOrders, other.m_pAIOrders);
    std::swap(m_strSymbolType, other.m_strSymbolType);
    std::swap(m_strText2, other.m_strText2);
    std::swap(m_strText3, other.m_strText3);
    std::swap(m_strText4, other.m_strText4);
    std::swap(m_strText5, other.m_strText5);
    std::swap(m_strName, other.m_strName);
    std::swap(m_nWeight, other.m_nWeight);
    std::swap(m_nCategory, other.m_nCategory);
    std::swap(m_nCapacity, other.m_nCapacity);
    std::swap(m_dwRoleFlags, other.m_dwRoleFlags);
    std::swap(m_bActive, other.m_bActive);
    std::swap(m_nWord7, other.m_nWord7);
    std::swap(m_bMarked, other.m_bMarked);
}

// ---------------------------------------------------------------------------
// Slots 1 to 17

int CHierarchyPlatoon::FindTaskOrg(int nUnit, int nArray) const
{
    // Returns the index of the first element child whose unit and array both match, or kUnset.
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement != nullptr && pElement->m_nUnit == nUnit && pElement->m_nArray == nArray)
            return i;
    }
    return kUnset;
}

// Only entries of the named kind are compared by name. Other task-organisation entries, and null
// slots, are skipped.
int CHierarchyPlatoon::FindHierarchyTaskOrg(const CString& strName) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CObject* pChild = GetChild(i);
        if (pChild == nullptr || !pChild->IsKindOf(RUNTIME_CLASS(CTaskOrg)))
            continue;
        const auto* pEntry = static_cast<const CTaskOrg*>(pChild);
        if (pEntry->GetType() == TASKORG_KIND_NAMED &&
            static_cast<const CHierarchyTaskOrg*>(pEntry)->m_strName == strName)
            return i;
    }
    return kUnset;
}

// Only called for removals on this platoon's side. Each element whose unit index is at or above
// the removed index shifts down by one. For example, with unit 4 removed, elements naming units 5
// and 7 become 4 and 6.
void CHierarchyPlatoon::RenumberAfterRemoval(int nUnit, int nArray, int nSide)
{
    if (nSide != m_nSide)
        return;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || pElement->m_nUnit < nUnit)
            continue;
        // The own side has one array; the others renumber only the array
        // the unit left (or elements that name none).
        if (nSide != 0 && pElement->m_nArray != nArray && pElement->m_nArray != kUnset)
            continue;
        --pElement->m_nUnit;
    }
}

// Searches only this platoon's own elements. On success it returns this with the child index;
// otherwise it returns null with nIndex set to kUnset.
CHierarchyPlatoon* CHierarchyPlatoon::FindPlatoonOfElement(const CString& strName, int& nIndex)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement != nullptr && pElement->m_strName == strName)
        {
            nIndex = i;
            return this;
        }
    }
    nIndex = kUnset;
    return nullptr;
}

// Appends the platoon name and then the names of its elements found in pList. After each name it
// appends a count: 0 for an element, and for the platoon the number of its elements that were
// named.
int CHierarchyPlatoon::CollectTaskOrgNames(CStringArray& names, CDWordArray& counts, int nPosition, int& nInsert,
                                           int& nRemoved, CTaskOrgArray* pList)
{
    if (pList == nullptr)
        return 0;
    // The platoon's count starts as a 0 placeholder and is filled in by SetAt at the end, once the
    // element names are known.
    const int nEntry = names.Add(m_strName);
    counts.Add(0);
    int nRemovedHere = 0;
    // Every named entry for this platoon is removed, searching again after each removal because
    // indices shift. Each removal at or before nPosition+nInsert bumps nInsert by one.
    for (int j = pList->FindHierarchyTaskOrg(m_strName); j != kUnset; j = pList->FindHierarchyTaskOrg(m_strName))
    {
        pList->RemoveAt(j);
        ++nRemovedHere;
        if (j <= nPosition + nInsert)
            ++nInsert;
    }
    nRemoved += nRemovedHere;
    DWORD nNamed = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr)
            continue;
        for (int k = 0; k < pList->GetSize(); ++k)
        {
            const CTaskOrg* pEntry = pList->GetAt(k);
            if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT || pEntry->m_nUnit != pElement->m_nUnit)
                continue;
            // An element matches a unit entry when the arrays agree, when either array is
            // negative, or when the list belongs to side 0, which has one array. For example,
            // entry (unit 3, array -1) matches an element (3, 2).
            if (pEntry->m_nArray == pElement->m_nArray || pEntry->m_nArray < 0 || pElement->m_nArray < 0 ||
                pList->m_nSide == 0)
            {
                names.Add(pElement->m_strName);
                counts.Add(0);
                ++nNamed;
                // The break makes each element be named at most once, however many entries match
                // it.
                break;
            }
        }
    }
    counts.SetAt(nEntry, nNamed);
    return nRemovedHere;
}

// Start times on the path are enabled only for a nonzero side.
void CHierarchyPlatoon::SetSide(int nSide)
{
    m_nSide = nSide;
    if (m_pPath != nullptr)
        m_pPath->EnableStartTimes(nSide != 0);
}

// Replaces all three sets with fresh ones rather than clearing them. The path restarts at the
// point (0,0), and every element is marked unmounted.
void CHierarchyPlatoon::ResetOrders()
{
    delete m_pOrders;
    m_pOrders = new CUnitOrderArray;
    delete m_pAIOrders;
    m_pAIOrders = new CUnitOrderArray;
    delete m_pPath;
    m_pPath = new CNodeArray;
    m_pPath->ResetToPoint(0.0f, 0.0f, m_nSide != 0);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyElement* pElement = GetElement(i))
            pElement->m_bMounted = FALSE;
    }
}

// Hands each element's unit, array and this platoon's side to the visitor, together with the
// caller's code.
void CHierarchyPlatoon::VisitElements(int nCode, CElementVisitor& visitor) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyElement* pElement = GetElement(i))
            visitor.VisitElement(nCode, pElement->m_nUnit, pElement->m_nArray, m_nSide);
    }
}

// Only the AI order held in m_pOrders is restarted. Without one, it returns 0 and nothing is
// started.
int CHierarchyPlatoon::RestartAIOrder(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                      CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // m_bRestart is set before Start so that Start runs as a restart of the existing order.
    CUOrdAIOrder* pOrder = m_pOrders != nullptr ? m_pOrders->GetAIOrder() : nullptr;
    if (pOrder == nullptr)
        return 0;
    pOrder->m_bRestart = TRUE;
    return pOrder->Start(this, pUnits, pObstacles, pHoles, pDatabase, pMap);
}

void CHierarchyPlatoon::RecordAIOrderGiven(const CUOrdAIOrder* pOrder)
{
    if (m_pAIOrders != nullptr && pOrder != nullptr)
        m_pAIOrders->AddAIOrderIfNew(pOrder);
}

// Returns 8 when every live vehicle has a fixed-wing, rotary-wing or dismount role, and 9
// otherwise. For example, 3 live vehicles of which 3 match gives 8, and 3 with 2 matching gives 9.
// An empty platoon gives 0 >= 0, which is 8.
int CHierarchyPlatoon::GetMobilityCode(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    const int nAll = CountLiveVehicles(0, pUnits, pDatabase);
    const int nOffRoad = CountLiveVehicles(ROLE_FIXED_WING | ROLE_ROTARY_WING | ROLE_DISMOUNT, pUnits, pDatabase);
    return nOffRoad >= nAll ? 8 : 9;
}

// Only the first suppress order in m_pOrders is updated. It is removed when its Update returns 0.
int CHierarchyPlatoon::UpdateToggleOrder(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                         CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    if (m_pOrders == nullptr)
        return 0;
    for (int i = 0; i < m_pOrders->GetSize(); ++i)
    {
        CUnitOrder* pOrder = m_pOrders->GetAt(i);
        if (pOrder == nullptr || pOrder->GetOrderType() != UORD_SUPPRESS)
            continue;
        if (pOrder->Update(this, pUnits, pMap, pDatabase, pObstacles, pHoles) == 0)
        {
            // The order is found again by pointer rather than reusing i, so the removal hits that
            // order even if the array shifted during Update.
            const int nNow = m_pOrders->FindOrder(pOrder);
            if (nNow >= 0)
                m_pOrders->RemoveAt(nNow);
        }
        return 1;
    }
    return 1;
}

// Rejects any negative coordinate or radius, returning 0. Otherwise the radius goes to the units
// suppressing exactly the point (fX, fY), compared as exact floats.
int CHierarchyPlatoon::SetSuppressRadius(float fX, float fY, float fRadius, CKDRUnits* pUnits)
{
    if (fX < 0.0f || fY < 0.0f || fRadius < 0.0f)
        return 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || pElement->m_bDetached || pElement->m_bDestroyed)
            continue;
        CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
        if (pUnit != nullptr && !pUnit->m_bDestroyed && pUnit->m_bSuppressArea && pUnit->m_fSuppressX == fX &&
            pUnit->m_fSuppressY == fY)
            pUnit->m_fSuppressRadius = fRadius;
    }
    // Only the first suppress order is looked at. It takes the new range if its target is the same
    // point, and the scan stops there either way.
    for (int i = 0; m_pOrders != nullptr && i < m_pOrders->GetSize(); ++i)
    {
        auto* pSuppress = dynamic_cast<CUOrdSuppress*>(m_pOrders->GetAt(i));
        if (pSuppress == nullptr)
            continue;
        if (pSuppress->m_fTargetX == fX && pSuppress->m_fTargetY == fY)
            pSuppress->m_fRange = fRadius;
        break;
    }
    return 1;
}

// Returns the union of role flags of the available, live, uncarried units. It is 0 for an empty
// platoon.
DWORD CHierarchyPlatoon::GetRoleFlags(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    DWORD dwRoles = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || !pElement->IsAvailable())
            continue;
        const CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
        if (IsLiveUncarried(pUnit))
            dwRoles |= static_cast<DWORD>(RoleFlagsOf(pUnit, pDatabase));
    }
    return dwRoles;
}

// Acts only on a list of this platoon's side. It removes every named entry for the platoon, then
// one matching unit entry per element.
void CHierarchyPlatoon::RemoveFromTaskOrg(CTaskOrgArray* pList) const
{
    if (pList == nullptr || pList->m_nSide != m_nSide)
        return;
    for (int j = pList->FindHierarchyTaskOrg(m_strName); j != kUnset; j = pList->FindHierarchyTaskOrg(m_strName))
        pList->RemoveAt(j);
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr)
            continue;
        const int j = pList->FindTaskOrg(pElement->m_nUnit, pElement->m_nArray);
        if (j != kUnset)
            pList->RemoveAt(j);
    }
}

// ---------------------------------------------------------------------------
// Slots 18 to 36: the element scans

int CHierarchyPlatoon::DetachDismounts(BOOL bDetach, CHierarchyArray* pHierarchy, CKDRUnits* pUnits,
                                       CKDRDatabase* pDatabase, BOOL bMarkStates)
{
    // Only live, uncarried units with the dismount capability are touched. Each is either detached
    // or refreshed at this platoon's level, depending on bDetach.
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr)
            continue;
        const CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
        if (!IsLiveUncarried(pUnit) || (pUnit->GetCapabilityMask() & VCAP_DISMOUNT) == 0)
            continue;
        if (bDetach)
            pElement->Detach(pHierarchy, pUnits, pDatabase, bMarkStates);
        else
            pElement->Refresh(pHierarchy, pUnits, GetLevel());
    }
    return 1;
}

// Detached or destroyed elements are not asked. Any other element whose unit is missing or
// destroyed fails the test, as does a null test. A platoon with nothing to ask returns 1.
int CHierarchyPlatoon::AllElementsSatisfy(BOOL (CUnit::*pfnTest)() const, CKDRUnits* pUnits) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || pElement->m_bDetached || pElement->m_bDestroyed)
            continue;
        const CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
        if (pUnit == nullptr || pUnit->m_bDestroyed || pfnTest == nullptr || !(pUnit->*pfnTest)())
            return 0;
    }
    return 1;
}

int CHierarchyPlatoon::UpdateOrders(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                    CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // A platoon with no live vehicles first loses its AI orders and has its formation reset,
    // before its remaining orders are updated.
    if (CountLiveVehicles(0, pUnits, pDatabase) == 0)
    {
        RemoveAIOrders();
        ResetFormation(pUnits, pMap, pDatabase, FALSE);
    }
    if (m_pOrders != nullptr)
        m_pOrders->UpdateOrders(this, pUnits, pMap, pDatabase, pObstacles, pHoles);
    return 1;
}

namespace
{
// Adds a structure-only copy of each available, live, uncarried element whose unit has the
// capability. It returns how many were added; the new copies belong to pList.
int CollectWithCapability(const CHierarchyPlatoon& platoon, DWORD dwCapability, CTaskOrgArray* pList, CKDRUnits* pUnits)
{
    if (pList == nullptr)
        return 0;
    int nCount = 0;
    for (int i = 0; i < platoon.GetSize(); ++i)
    {
        const CHierarchyElement* pElement = platoon.GetElement(i);
        if (pElement == nullptr || !pElement->IsAvailable())
            continue;
        const CUnit* pUnit = pElement->GetUnit(pUnits, platoon.m_nSide);
        if (!IsLiveUncarried(pUnit) || (pUnit->GetCapabilityMask() & dwCapability) == 0)
            continue;
        pList->Add(new CHierarchyElement(*pElement, TRUE));
        ++nCount;
    }
    return nCount;
}
}  // namespace

int CHierarchyPlatoon::CollectDismountElements(CTaskOrgArray* pList, CKDRUnits* pUnits) const
{
    return CollectWithCapability(*this, VCAP_DISMOUNT, pList, pUnits);
}

int CHierarchyPlatoon::CollectCarrierElements(CTaskOrgArray* pList, CKDRUnits* pUnits) const
{
    return CollectWithCapability(*this, VCAP_PERSONNEL_CARRIER, pList, pUnits);
}

// Counts the available, live, uncarried units that can breach the requested obstacle kind.
int CHierarchyPlatoon::CountBreachers(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nObstacleType) const
{
    // A condition bound to no obstacle line asks for no kind: any breacher counts.
    const int nTypes = nObstacleType > 0 ? nObstacleType : ~0;
    int nCount = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || !pElement->IsAvailable())
            continue;
        CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
        if (IsLiveUncarried(pUnit) && pUnit->CanBreachType(pDatabase, nTypes))
            ++nCount;
    }
    return nCount;
}

// Gathers the contacts of this platoon's available, live units that are themselves live, match the
// role mask, and stand in the area. The returned array is newly allocated and belongs to the
// caller. It is null when units or database is missing.
CUnitRefArray* CHierarchyPlatoon::CollectContacts(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nRoleMask,
                                                  const CRect& area) const
{
    if (pUnits == nullptr || pDatabase == nullptr)
        return nullptr;
    auto* pFound = new CUnitRefArray;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || !pElement->IsAvailable())
            continue;
        const CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
        if (!IsLiveUncarried(pUnit) || pUnit->m_pContacts == nullptr)
            continue;
        for (int k = 0; k < pUnit->m_pContacts->GetSize(); ++k)
        {
            const CUnitRef* pRef = pUnit->m_pContacts->GetAt(k);
            if (pRef == nullptr)
                continue;
            const CUnit* pContact = FindUnit(pUnits, pRef->m_nUnit, pRef->m_nArray, pRef->m_nSide);
            if (!IsLiveUncarried(pContact) || !RoleMatches(RoleFlagsOf(pContact, pDatabase), nRoleMask) ||
                !InArea(pContact->m_fX, pContact->m_fY, area))
                continue;
            pFound->InsertSorted(*pRef);
        }
    }
    return pFound;
}

// Moves ownership of the element children to target. This platoon keeps only its non-element
// children.
void CHierarchyPlatoon::MoveAllElementsTo(CTaskOrgArray& target)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyElement* pElement = GetElement(i))
            target.Add(pElement);
    }
    // Only element children moved; anything else is not the target's.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        // Walking backwards keeps the lower indices valid while entries are removed.
        // RemoveAtNoDelete is used because target now holds these elements.
        if (GetElement(i) != nullptr)
            RemoveAtNoDelete(i);
    }
}

// Walks backwards so each RemoveAt leaves the unvisited indices in place. An element whose role
// answer is negative is kept.
void CHierarchyPlatoon::RemoveElementsWithoutRole(int nRoleMask, CKDRUnits* pUnits, CKDRDatabase* pDatabase)
{
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr)
            continue;
        const int nRoles = pElement->GetVehicleRoleFlags(pUnits, pDatabase, m_nSide);
        if (nRoles >= 0 && (nRoles & nRoleMask) == 0)
            RemoveAt(i);
    }
}

// Outputs several values. nRange is the rounded mean of each live unit's average weapon figure.
// nValueA and nValueB are the rounded means of the target and threat values. fWeaponValue is the
// summed suppression radii, and dwRoles is the union of roles. The return value is the number of
// live units counted, and every output stays unset when it is 0.
int CHierarchyPlatoon::GetWeaponSummary(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int& nRange, int& nValueA,
                                        int& nValueB, float& fWeaponValue, DWORD& dwRoles) const
{
    nRange = kUnset;
    nValueA = kUnset;
    nValueB = kUnset;
    fWeaponValue = kUnsetFloat;
    dwRoles = 0;
    float fRanges = 0.0f;
    int nRanged = 0;
    float fValuesA = 0.0f;
    float fValuesB = 0.0f;
    int nCounted = 0;
    // The suppression radii of this container's own units, summed in the
    // order SumDefaultSuppressRadius takes them, on the walk that reads
    // their weapon ranges.
    float fRadii = 0.0f;
    // Set when a child is not an element. In that case the radius total is taken from
    // SumDefaultSuppressRadius instead of from this walk.
    BOOL bNested = FALSE;
    // A platoon's vehicles are mostly of one type, and a type's mount
    // figures depend on the type alone: the last type's are kept.
    struct MountFigures
    {
        const CVehicle* pType = nullptr;
        BOOL bSummed = FALSE;
        float fSum = 0.0f;
        int nWeapons = 0;
        double dRadii = 0.0;
    } last;
    // One lookup object serves the whole walk, rather than a fresh unit search per element.
    const unit_lookup::CUnitLookup lookup(pUnits);
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr)
        {
            bNested = TRUE;
            continue;
        }
        if (!pElement->IsAvailable())
            continue;
        const CUnit* pUnit = lookup.Get(pElement->m_nUnit, pElement->m_nArray, m_nSide);
        if (pUnit == nullptr)
            continue;
        const CVehicle* pType = VehicleOf(pUnit, pDatabase);
        const BOOL bLive = IsLiveUncarried(pUnit) && pType != nullptr;
        // Mount figures are summed again only when the vehicle type changes. For example, five
        // units of one type sum once, while an alternating pair of types sums at every step.
        if (pType != nullptr && pType != last.pType)
        {
            last = MountFigures{pType, FALSE, 0.0f, 0, 0.0};
            last.bSummed =
                CHierarchyElement::SumMountFigures(pType, 5, pDatabase, last.fSum, last.nWeapons, last.dRadii);
        }
        float fSum = last.fSum;
        int nWeapons = last.nWeapons;
        double dRadii = last.dRadii;
        if (pType != nullptr && last.bSummed)
        {
            // With cached figures, a tenth of the summed mount radii stands for the unit's
            // suppression radius.
            fRadii += static_cast<float>(dRadii * 0.1);
        }
        else
        {
            // Without cached figures, the unit's default radius is used. The weapon figures are
            // summed from the element instead, and only for a live unit.
            fRadii += pUnit->GetDefaultSuppressRadius(pDatabase);
            fSum = 0.0f;
            nWeapons = 0;
            if (bLive)
                pElement->SumWeaponValue(0, 5, m_nSide, pUnits, pDatabase, fSum, nWeapons);
        }
        // Radii are added above for every available unit that was found, even a dead one. Only the
        // averages and roles below are limited to live units.
        if (!bLive)
            continue;
        if (nWeapons > 0)
        {
            // Each unit contributes its own average, so a unit with many weapons weighs no more
            // than one with few. For example, averages of 1200 and 1500 give nRange 1350.
            fRanges += fSum / static_cast<float>(nWeapons);
            ++nRanged;
        }
        fValuesA += static_cast<float>(pType->m_nTargetValue);
        fValuesB += static_cast<float>(pType->m_nThreatValue);
        dwRoles |= static_cast<DWORD>(pType->m_nRoleMask);
        ++nCounted;
    }
    // Subordinate platoons add theirs through the container's own sum.
    fWeaponValue = bNested ? SumDefaultSuppressRadius(pUnits, pDatabase, kUnsetFloat, kUnsetFloat) : fRadii;
    if (nRanged > 0)
        nRange = static_cast<int>(fRanges / static_cast<float>(nRanged) + 0.5f);
    if (nCounted > 0)
    {
        nValueA = static_cast<int>(fValuesA / static_cast<float>(nCounted) + 0.5f);
        nValueB = static_cast<int>(fValuesB / static_cast<float>(nCounted) + 0.5f);
    }
    return nCounted;
}

// Adds into the caller's running fSum and nCount, and returns only what this platoon added. For
// example, fSum 10.0 going in and 16.5 coming out returns 6.5.
float CHierarchyPlatoon::SumWeaponValue(int nRoleMask, int nMinPenetration, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                        float& fSum, int& nCount) const
{
    const float fBefore = fSum;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyElement* pElement = GetElement(i))
            pElement->SumWeaponValue(nRoleMask, nMinPenetration, m_nSide, pUnits, pDatabase, fSum, nCount);
    }
    return fSum - fBefore;
}

namespace
{
// The live vehicles of the container's own elements whose roles the mask
// takes, counted until there are nEnough: more changes no answer asked.
int CountOwnLiveVehicles(const CHierarchyPlatoon& container, DWORD dwMask, CKDRUnits* pUnits,
                         CKDRDatabase* pDatabase, BOOL bIncludeDead, int nEnough)
{
    // RoleMatches takes every role for a mask of 0 or less: asked once here
    // (the orders count every live vehicle on every pass).
    const int nMask = static_cast<int>(dwMask);
    // The mask test is resolved once here instead of once per vehicle.
    const bool bEveryRole = nMask <= 0;
    const unit_lookup::CUnitLookup lookup(pUnits);
    int nCount = 0;
    // The loop stops as soon as nEnough vehicles are found. With INT_MAX, every element is
    // counted.
    for (int i = 0; i < container.GetSize() && nCount < nEnough; ++i)
    {
        const CHierarchyElement* pElement = container.GetElement(i);
        if (pElement == nullptr || pElement->m_bDetached)
            continue;
        const CUnit* pUnit = lookup.Get(pElement->m_nUnit, pElement->m_nArray, container.m_nSide);
        // A destroyed unit counts only when bIncludeDead is set. Detached elements never count.
        if (pUnit == nullptr || (pUnit->m_bDestroyed && !bIncludeDead))
            continue;
        const CVehicle* pVehicle = VehicleOf(pUnit, pDatabase);
        if (pVehicle != nullptr && (bEveryRole || RoleMatches(pVehicle->m_nRoleMask, nMask)))
            ++nCount;
    }
    return nCount;
}
}  // namespace

int CHierarchyPlatoon::CountLiveVehicles(DWORD dwMask, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                         BOOL bIncludeDead) const
{
    return CountOwnLiveVehicles(*this, dwMask, pUnits, pDatabase, bIncludeDead, std::numeric_limits<int>::max());
}

// A count of 0 or less is always met. For an exact CHierarchyPlatoon, the count stops as soon as
// nAtLeast vehicles are found.
BOOL CHierarchyPlatoon::HasLiveVehicles(DWORD dwMask, int nAtLeast, CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    if (nAtLeast <= 0)
        return TRUE;
    // A company, a whole side or any other class may count more than its
    // own elements.
    if (typeid(*this) != typeid(CHierarchyPlatoon))
        return CountLiveVehicles(dwMask, pUnits, pDatabase, FALSE) >= nAtLeast ? TRUE : FALSE;
    return CountOwnLiveVehicles(*this, dwMask, pUnits, pDatabase, FALSE, nAtLeast) >= nAtLeast ? TRUE : FALSE;
}

// Returns the largest live count among the five roles, times the weight, where a weight of 0
// counts as 1. For example, weight 0 with counts 2, 4, 0, 0 and 1 gives 4.
int CHierarchyPlatoon::GetRoleStrength(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    static const DWORD kStrengthRoles[] = {ROLE_ATTACK, ROLE_ANTI_TANK, ROLE_DISMOUNT, ROLE_ROTARY_WING,
                                           ROLE_TROOP_CARRIER};
    int nLargest = 0;
    for (DWORD dwRole : kStrengthRoles)
        nLargest = std::max(nLargest, CountLiveVehicles(dwRole, pUnits, pDatabase));
    return AtLeastOne(m_nWeight) * nLargest;
}

namespace
{
// RateElement's answer for the element child, its unit looked up for a walk.
int RateOf(const CHierarchyPlatoon& container, const CHierarchyElement* pElement,
           const unit_lookup::CUnitLookup& lookup, CKDRDatabase* pDatabase)
{
    // Destroyed or detached elements, and those without a known vehicle, rate 0.
    if (pElement == nullptr || pElement->m_bDestroyed || pElement->m_bDetached)
        return 0;
    const CVehicle* pVehicle =
        VehicleOf(lookup.Get(pElement->m_nUnit, pElement->m_nArray, container.m_nSide), pDatabase);
    if (pVehicle == nullptr)
        return 0;
    // For example, target 3, threat 0 and weight 2 give 3 × 1 × 2 = 6.
    return AtLeastOne(pVehicle->m_nTargetValue) * AtLeastOne(pVehicle->m_nThreatValue) *
           AtLeastOne(container.m_nWeight);
}
}  // namespace

int CHierarchyPlatoon::RateElement(int i, CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    return RateOf(*this, GetElement(i), unit_lookup::CUnitLookup(pUnits), pDatabase);
}

// RateElement may be overridden, so the total goes through it one child at a time.
int CHierarchyPlatoon::RateValue(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    int nRating = 0;
    for (int i = 0; i < GetSize(); ++i)
        nRating += RateElement(i, pUnits, pDatabase);
    return nRating;
}

float CHierarchyPlatoon::GetScaledRate(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    const int nRating = RateValue(pUnits, pDatabase);
    // A zero rating is scaled as 1, so an empty or unrated container still returns the scale
    // itself and not 0.
    const float fRating = nRating == 0 ? 1.0f : static_cast<float>(nRating);
    return fRating * HIERARCHY_RATE_SCALE;
}

// Returns the full scaled rate, or any partial value that already exceeds fEnough. It is for
// callers that only need to know whether the rate passes fEnough.
float CHierarchyPlatoon::GetScaledRateUpTo(CKDRUnits* pUnits, CKDRDatabase* pDatabase, float fEnough) const
{
    // Rated a part at a time only where RateValue's sum is known here: a
    // platoon's own elements, and for a company (and the battalion, which
    // rates as one) then those of each platoon child.
    const CRuntimeClass* pClass = GetRuntimeClass();
    const CHierarchyCompany* pCompany =
        pClass == RUNTIME_CLASS(CHierarchyCompany) || pClass == RUNTIME_CLASS(CHierarchyArray)
            ? static_cast<const CHierarchyCompany*>(this)
            : nullptr;
    if (pCompany == nullptr && pClass != RUNTIME_CLASS(CHierarchyPlatoon))
        return GetScaledRate(pUnits, pDatabase);
    // Stopping early is correct only if the sum can never fall back below fEnough and never
    // overflows. Otherwise the full rating is computed.
    if (!RatingOnlyGrows(pCompany, pDatabase))
        return GetScaledRate(pUnits, pDatabase);
    int nRating = 0;
    const unit_lookup::CUnitLookup lookup(pUnits);
    auto passes = [&](const CHierarchyPlatoon& platoon)
    {
        for (int i = 0; i < platoon.GetSize(); ++i)
        {
            nRating += RateOf(platoon, platoon.GetElement(i), lookup, pDatabase);
            // The partial sum is compared after each element. For example, with scale 1 and
            // fEnough 10, ratings 6 then 6 stop at 12.
            if (nRating > 0 && static_cast<float>(nRating) * HIERARCHY_RATE_SCALE > fEnough)
                return true;
        }
        return false;
    };
    if (passes(*this))
        return static_cast<float>(nRating) * HIERARCHY_RATE_SCALE;
    for (int i = 0; pCompany != nullptr && i < pCompany->GetSize(); ++i)
    {
        const CHierarchyPlatoon* pPlatoon = pCompany->GetPlatoon(i);
        if (pPlatoon != nullptr && passes(*pPlatoon))
            return static_cast<float>(nRating) * HIERARCHY_RATE_SCALE;
    }
    // As in GetScaledRate, a zero total is scaled as 1.
    const float fRating = nRating == 0 ? 1.0f : static_cast<float>(nRating);
    return fRating * HIERARCHY_RATE_SCALE;
}

// Bounds the rating by the child count times the largest target value, threat value and weight.
// For example, 40 children with 100, 100 and 5 give 2,000,000, which fits in an int.
BOOL CHierarchyPlatoon::RatingOnlyGrows(const CHierarchyCompany* pCompany, CKDRDatabase* pDatabase) const
{
    // The records hold signed words: a negative value or weight could
    // shrink the sum, and large ones could carry it past INT_MAX.
    int nMostWeight = AtLeastOne(m_nWeight);
    int nChildren = GetSize();
    if (m_nWeight < 0)
        return FALSE;
    for (int i = 0; pCompany != nullptr && i < pCompany->GetSize(); ++i)
    {
        const CHierarchyPlatoon* pPlatoon = pCompany->GetPlatoon(i);
        if (pPlatoon == nullptr)
            continue;
        if (pPlatoon->m_nWeight < 0)
            return FALSE;
        nMostWeight = std::max(nMostWeight, AtLeastOne(pPlatoon->m_nWeight));
        // Counts every child of each platoon, not only the elements, which keeps the bound an
        // upper bound.
        nChildren += pPlatoon->GetSize();
    }
    int nMostTarget = 1;
    int nMostThreat = 1;
    const CVehicleArray* pVehicles = pDatabase != nullptr ? pDatabase->GetVehicleArray() : nullptr;
    for (int i = 0; pVehicles != nullptr && i < pVehicles->GetSize(); ++i)
    {
        const CVehicle* pVehicle = pVehicles->GetAt(i);
        if (pVehicle == nullptr)
            continue;
        if (pVehicle->m_nTargetValue < 0 || pVehicle->m_nThreatValue < 0)
            return FALSE;
        nMostTarget = std::max(nMostTarget, pVehicle->m_nTargetValue);
        nMostThreat = std::max(nMostThreat, pVehicle->m_nThreatValue);
    }
    // Exact in a double: a product of whole numbers is exact up to 2^53,
    // far past the limit.
    const double dMostSum = static_cast<double>(nChildren) * nMostTarget * nMostThreat * nMostWeight;
    return dMostSum <= static_cast<double>(std::numeric_limits<int>::max());
}

// Returns the rounded mean threat value of the available, live, uncarried vehicles, or 0 if there
// are none. nCategory is the rounded mean of their nonzero role categories. For example, threat
// values 3 and 4 average 3.5 and round to 4.
int CHierarchyPlatoon::GetAverageVehicleValues(int& nCategory, CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    float fValues = 0.0f;
    int nValues = 0;
    float fCategories = 0.0f;
    int nCategories = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || !pElement->IsAvailable())
            continue;
        const CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
        const CVehicle* pVehicle = IsLiveUncarried(pUnit) ? VehicleOf(pUnit, pDatabase) : nullptr;
        if (pVehicle == nullptr)
            continue;
        fValues += static_cast<float>(pVehicle->m_nThreatValue);
        ++nValues;
        const int nRoleCategory = CVehicle::RoleFlagsToCategory(pVehicle->m_nRoleMask);
        if (nRoleCategory != 0)
        {
            fCategories += static_cast<float>(nRoleCategory);
            ++nCategories;
        }
    }
    // Vehicles whose role maps to category 0 are left out of the category mean but still count
    // toward the threat mean.
    nCategory = nCategories > 0 ? static_cast<int>(fCategories / static_cast<float>(nCategories) + 0.5f) : 0;
    return nValues > 0 ? static_cast<int>(fValues / static_cast<float>(nValues) + 0.5f) : 0;
}
