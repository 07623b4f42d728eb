// Force division and force selection: the divide-force item splits the
// company that received the order into four groups of platoons; the force
// percentage, number-of-vehicles and specified-force items resolve a force
// (groups of the division, a named element or the receiving element) into a
// group of their own.

#include "ai/UOrdAIOrderDataKinds.h"

#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyPlatoon.h"

#include <memory>

namespace
{
constexpr DWORD kRoleArtillery = 0x2;
constexpr DWORD kRoleEngineer = 0x400;
// Platoon type flags of a fighting platoon: attack, anti-tank, dismount,
// troop carrier. A platoon with none of them is held back as the reserve.
constexpr DWORD kFightingTypes = 0x1 | 0x4 | 0x8 | 0x200;

// Bits of m_nDivisionMode that choose the division scheme; the breach bit is tested first and
// returns, so when both bits are set only the breach division runs.
constexpr int kBreachDivision = 0x4;
constexpr int kFlankDivision = 0x20;

// Deletes the group and puts an empty one with the given side in the same slot; the pointer is
// taken by reference so the caller's slot never keeps a freed pointer, and a null slot works
// because deleting null does nothing.
void ReplaceGroup(CHierarchyArray*& pGroup, int nSide)
{
    delete pGroup;
    pGroup = new CHierarchyArray;
    pGroup->m_nSide = nSide;
}

// The group gets its own platoon object, so it does not depend on the source: in the breach
// division the source belongs to a local copy of the company that is destroyed when Calculate
// returns.
void AddPlatoonCopy(CHierarchyArray* pGroup, const CHierarchyPlatoon* pPlatoon)
{
    pGroup->Add(new CHierarchyPlatoon(*pPlatoon, TRUE));
}

// RemoveAtNoDelete detaches the child pointer without freeing it, so the same object lives on in
// pTo. pFrom must not be empty; both callers require more than one child, so pFrom keeps at least
// one.
void MoveLastPlatoon(CHierarchyArray* pFrom, CHierarchyArray* pTo)
{
    const int nLast = pFrom->GetSize() - 1;
    CObject* pPlatoon = pFrom->GetChild(nLast);
    pFrom->RemoveAtNoDelete(nLast);
    pTo->Add(pPlatoon);
}

// Yields null when there is no array, when no item of the divide-force type is found, or when the
// found item is not that class.
CUOrdAIOrderDataDivideForce* FirstDivision(CUOrdAIOrderDataArray* pArray)
{
    return pArray != nullptr ? dynamic_cast<CUOrdAIOrderDataDivideForce*>(pArray->FindByType(AIDATA_DIVIDE_FORCE))
                             : nullptr;
}

// Leaves the holder with no group and a FALSE flag until the force is resolved again.
void DropGroup(CHierarchyArray*& pGroup, BOOL& bHasGroup)
{
    delete pGroup;
    pGroup = nullptr;
    bHasGroup = FALSE;
}

// The old group is freed before ResolveForce runs, so a failed resolution leaves a null group and
// bHasGroup FALSE rather than the previous force.
void ResolveInto(CHierarchyArray*& pGroup, BOOL& bHasGroup, CUOrdAIOrderDataDivideForce* pDivision,
                 CKDRUnits* pUnits, CKDRDatabase* pDatabase, CHierarchyPlatoon* pElement, DWORD dwMask,
                 DWORD dwRoles, const CString& name)
{
    delete pGroup;
    pGroup = CUOrdAIOrderData::ResolveForce(pDivision, pUnits, pDatabase, pElement, static_cast<int>(dwMask),
                                            static_cast<int>(dwRoles), name, kUnset);
    bHasGroup = pGroup != nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------
// Divide Force

BOOL CUOrdAIOrderDataDivideForce::Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                            CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                                            CKDRGameMap* pMap, BOOL bRecalculate)
{
    // These checks come before any group is touched, so a FALSE return here leaves the previous
    // division intact.
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return FALSE;
    if (!CUOrdAIOrderData::Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate))
        return FALSE;
    // All four groups are emptied and given the element's side even when the element turns out not
    // to be a company, so BuildGroup then finds empty groups instead of a stale division.
    for (CHierarchyArray*& pGroup : m_apGroups)
        ReplaceGroup(pGroup, pElement->m_nSide);
    // Only an element that is a company object and also reports company level is divided; any
    // other element ends with four empty groups and a TRUE result.
    auto* pCompany = dynamic_cast<CHierarchyCompany*>(pElement);
    if (pCompany == nullptr || pElement->GetLevel() != HIERARCHY_COMPANY)
        return TRUE;
    // Slot order is fixed: 0 breach, 1 support, 2 assault, 3 fire. m_abNoGroup uses the same
    // indices, and BuildGroup maps bit 1 << i to slot i.
    CHierarchyArray& breach = *m_apGroups[0];
    CHierarchyArray& support = *m_apGroups[1];
    CHierarchyArray& assault = *m_apGroups[2];
    CHierarchyArray& fire = *m_apGroups[3];
    if ((m_nDivisionMode & kBreachDivision) != 0)
    {
        // The division orders the company's platoons (engineers first): on a
        // copy, so the company keeps its own order.
        CHierarchyCompany copy(*pCompany, TRUE);
        int nCount = 0;
        copy.OrderPlatoons(pUnits, pDatabase, nCount);
        // Half of the count that OrderPlatoons reports, rounded down: with a count of 5, nHalf is
        // 2, so the first two platoons that are neither engineer nor artillery go to assault and
        // the rest to support.
        const int nHalf = nCount / 2;
        int nAssigned = 0;
        for (int i = 0; i < copy.GetSize(); ++i)
        {
            const CHierarchyPlatoon* pPlatoon = copy.GetPlatoon(i);
            if (pPlatoon == nullptr)
                continue;
            // The engineer test comes first, so a platoon with both engineer and artillery
            // vehicles goes to breach. An artillery platoon goes to fire only when the fire group
            // is allowed; otherwise it joins assault or support.
            if (pPlatoon->CountLiveVehicles(kRoleEngineer, pUnits, pDatabase) > 0)
                AddPlatoonCopy(&breach, pPlatoon);
            else if (!m_abNoGroup[3] && pPlatoon->CountLiveVehicles(kRoleArtillery, pUnits, pDatabase) > 0)
                AddPlatoonCopy(&fire, pPlatoon);
            else if (nAssigned < nHalf && !m_abNoGroup[2])
            {
                // nAssigned also rises for support platoons; once nHalf platoons have been placed,
                // every later one goes to support. When assault is disallowed, all of them go to
                // support.
                AddPlatoonCopy(&assault, pPlatoon);
                ++nAssigned;
            }
            else
            {
                AddPlatoonCopy(&support, pPlatoon);
                ++nAssigned;
            }
        }
        // An empty support or assault group borrows the last breach platoon, but only while breach
        // would keep at least one. Support is filled first: with two breach platoons and both
        // groups empty, support gets one and assault stays empty.
        if (support.GetSize() == 0 && !m_abNoGroup[1] && breach.GetSize() > 1)
            MoveLastPlatoon(&breach, &support);
        if (assault.GetSize() == 0 && !m_abNoGroup[2] && breach.GetSize() > 1)
            MoveLastPlatoon(&breach, &assault);
        return TRUE;
    }
    if ((m_nDivisionMode & kFlankDivision) != 0)
    {
        // nTurn cycles 0, 1, 2 over platoons not sent to fire: turn 0 goes to breach, turn 1 to
        // support, turn 2 to assault. A disallowed breach or support turn falls to assault, and
        // the turn still advances. Five fighting platoons go breach, support, assault, breach,
        // support.
        int nTurn = 0;
        for (int i = 0; i < pCompany->GetSize(); ++i)
        {
            const CHierarchyPlatoon* pPlatoon = pCompany->GetPlatoon(i);
            if (pPlatoon == nullptr)
                continue;
            // Fire takes artillery platoons and platoons with none of the fighting type flags;
            // with the fire group disallowed, these platoons join the rotation instead.
            if (!m_abNoGroup[3] && (pPlatoon->CountLiveVehicles(kRoleArtillery, pUnits, pDatabase) > 0 ||
                                    (pPlatoon->m_dwRoleFlags & kFightingTypes) == 0))
            {
                AddPlatoonCopy(&fire, pPlatoon);
                continue;
            }
            CHierarchyArray* pTarget = &assault;
            if (nTurn == 0 && !m_abNoGroup[0])
                pTarget = &breach;
            else if (nTurn == 1 && !m_abNoGroup[1])
                pTarget = &support;
            AddPlatoonCopy(pTarget, pPlatoon);
            nTurn = (nTurn + 1) % 3;
        }
    }
    // Modes 0x8 and 0x10 are offered by the editor but divide nothing.
    return TRUE;
}

// DivisionGroupsFor turns the force mask into group bits, and each selected group's structure is
// copied into one new array that takes the side of the last selected group. Null comes back only
// when no group was selected; selecting only empty groups still yields an empty array. The caller
// owns the returned array, and unique_ptr frees it on the null path.
CHierarchyArray* CUOrdAIOrderDataDivideForce::BuildGroup(DWORD dwForceMask) const
{
    auto pResult = std::make_unique<CHierarchyArray>();
    const int nGroups = DivisionGroupsFor(static_cast<int>(dwForceMask));
    BOOL bSelected = FALSE;
    for (int i = 0; i < 4; ++i)
    {
        if ((nGroups & (1 << i)) == 0 || m_apGroups[i] == nullptr)
            continue;
        bSelected = TRUE;
        pResult->m_nSide = m_apGroups[i]->m_nSide;
        pResult->CopyStructure(m_apGroups[i]);
    }
    if (!bSelected && pResult->GetSize() == 0)
        return nullptr;
    return pResult.release();
}

BOOL CUOrdAIOrderDataDivideForce::TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent,
                                                 CHierarchyPlatoon* pSubordinate, int, CKDRUnits* pUnits,
                                                 CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRGameMap* pMap,
                                                 int*)
{
    // Calculate rebuilds the groups for the subordinate before the parent's mode and no-group
    // flags are copied, so the groups come from this item's earlier settings. Calculate's result
    // is ignored; TRUE is returned whenever the parent has the matching class and type.
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataDivideForce*>(pParent);
    if (pSource == nullptr || pParent->GetType() != GetType())
        return FALSE;
    Calculate(pArray, pSubordinate, pUnits, pObstacles, pDatabase, pMap, TRUE);
    m_nDivisionMode = pSource->m_nDivisionMode;
    for (int i = 0; i < 4; ++i)
        m_abNoGroup[i] = pSource->m_abNoGroup[i];
    return TRUE;
}

// Only the no-group flags are copied, and only when TakesAuthorValues allows it; the division mode
// is left as it is. A matching class always gives TRUE.
BOOL CUOrdAIOrderDataDivideForce::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataDivideForce*>(pOther);
    if (pSource == nullptr)
        return FALSE;
    if (TakesAuthorValues())
    {
        for (int i = 0; i < 4; ++i)
            m_abNoGroup[i] = pSource->m_abNoGroup[i];
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Force Percentage and Number Of Vehicles

BOOL CUOrdAIOrderDataForcePercentage::Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                                CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                                CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate)
{
    // The group is dropped and both counts are zeroed before the base Calculate, so a failing base
    // call leaves no group and zero counts.
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return FALSE;
    DropGroup(m_pGroup, m_bHasGroup);
    m_nVehicleCount = 0;
    m_nPercentCount = 0;
    if (!CUOrdAIOrderData::Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate))
        return FALSE;
    // Resolution from the first division in the array runs only when the base Calculate has left
    // no group behind.
    if (m_pGroup == nullptr)
        ResolveInto(m_pGroup, m_bHasGroup, FirstDivision(pArray), pUnits, pDatabase, pElement, m_dwForceMask,
                    m_dwUnitTypes, m_strForceName);
    if (m_pGroup == nullptr)
        return TRUE;
    // Role 0 is passed to count the group's live vehicles. A negative result keeps both counts at
    // zero; a negative percentage keeps only the percent count at zero.
    const int nLive = m_pGroup->CountLiveVehicles(0, pUnits, pDatabase);
    if (nLive < 0)
        return TRUE;
    m_nVehicleCount = nLive;
    if (m_nPercentage < 0)
        return TRUE;
    // Half up in integers: 50 % of 5 is 3, 49 % is 2.
    m_nPercentCount = (m_nPercentage * nLive + 50) / 100;
    return TRUE;
}

BOOL CUOrdAIOrderDataForcePercentage::ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray*,
                                                     CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                                     CKDRDatabase* pDatabase, CKDRGameMap*, BOOL)
{
    // Only a referenced divide-force item re-resolves the group; any other item leaves the group
    // untouched. The result is always TRUE.
    if (auto* pDivision = dynamic_cast<CUOrdAIOrderDataDivideForce*>(pReferenced))
        ResolveInto(m_pGroup, m_bHasGroup, pDivision, pUnits, pDatabase, pElement, m_dwForceMask, m_dwUnitTypes,
                    m_strForceName);
    return TRUE;
}

BOOL CUOrdAIOrderDataForcePercentage::TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent,
                                                     CHierarchyPlatoon* pSubordinate, int, CKDRUnits* pUnits,
                                                     CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                                                     CKDRGameMap* pMap, int*)
{
    // Copies every selection setting, plus the vehicle number when both items are
    // number-of-vehicles items. The group is then dropped, so it stays cleared even when Calculate
    // stops early on a null argument.
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataForcePercentage*>(pParent);
    if (pSource == nullptr || pParent->GetType() != GetType())
        return FALSE;
    m_nPercentage = pSource->m_nPercentage;
    m_dwForceMask = pSource->m_dwForceMask;
    m_strForceName = pSource->m_strForceName;
    m_dwUnitTypes = pSource->m_dwUnitTypes;
    auto* pNumber = dynamic_cast<CUOrdAIOrderDataNumberOfVehicles*>(this);
    const auto* pSourceNumber = dynamic_cast<const CUOrdAIOrderDataNumberOfVehicles*>(pParent);
    if (pNumber != nullptr && pSourceNumber != nullptr)
        pNumber->m_nVehicleNumber = pSourceNumber->m_nVehicleNumber;
    DropGroup(m_pGroup, m_bHasGroup);
    Calculate(pArray, pSubordinate, pUnits, pObstacles, pDatabase, pMap, TRUE);
    return TRUE;
}

// Unlike TakeFromParent, only the percentage and the vehicle number are taken; the force mask,
// name and unit types are kept.
BOOL CUOrdAIOrderDataForcePercentage::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataForcePercentage*>(pOther);
    if (pSource == nullptr)
        return FALSE;
    if (!TakesAuthorValues())
        return TRUE;
    m_nPercentage = pSource->m_nPercentage;
    auto* pNumber = dynamic_cast<CUOrdAIOrderDataNumberOfVehicles*>(this);
    const auto* pSourceNumber = dynamic_cast<const CUOrdAIOrderDataNumberOfVehicles*>(pOther);
    if (pNumber != nullptr && pSourceNumber != nullptr)
        pNumber->m_nVehicleNumber = pSourceNumber->m_nVehicleNumber;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Specified Force

BOOL CUOrdAIOrderDataSpecifiedForce::Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                               CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                                               CKDRGameMap* pMap, BOOL bRecalculate)
{
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return FALSE;
    // The group is dropped before the base Calculate, so a failing base call leaves the item with
    // no group.
    DropGroup(m_pGroup, m_bHasGroup);
    if (!CUOrdAIOrderData::Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate))
        return FALSE;
    // The editor's unit-type bits are the vehicle role bits one for one.
    if (m_pGroup == nullptr)
        ResolveInto(m_pGroup, m_bHasGroup, FirstDivision(pArray), pUnits, pDatabase, pElement, m_dwForceMask,
                    m_dwUnitTypes, m_strUnitName);
    return TRUE;
}

BOOL CUOrdAIOrderDataSpecifiedForce::ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray*,
                                                    CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                                    CKDRDatabase* pDatabase, CKDRGameMap*, BOOL)
{
    // Only a referenced divide-force item re-resolves the group with the item's mask, unit types
    // and unit name; the result is always TRUE.
    if (auto* pDivision = dynamic_cast<CUOrdAIOrderDataDivideForce*>(pReferenced))
        ResolveInto(m_pGroup, m_bHasGroup, pDivision, pUnits, pDatabase, pElement, m_dwForceMask, m_dwUnitTypes,
                    m_strUnitName);
    return TRUE;
}

BOOL CUOrdAIOrderDataSpecifiedForce::TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent,
                                                    CHierarchyPlatoon* pSubordinate, int, CKDRUnits* pUnits,
                                                    CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                                                    CKDRGameMap* pMap, int*)
{
    // The parent must have the same class and type. After copying the mask, name and unit types,
    // the group is rebuilt for the subordinate; Calculate's result is ignored.
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataSpecifiedForce*>(pParent);
    if (pSource == nullptr || pParent->GetType() != GetType())
        return FALSE;
    m_dwForceMask = pSource->m_dwForceMask;
    m_strUnitName = pSource->m_strUnitName;
    m_dwUnitTypes = pSource->m_dwUnitTypes;
    DropGroup(m_pGroup, m_bHasGroup);
    Calculate(pArray, pSubordinate, pUnits, pObstacles, pDatabase, pMap, TRUE);
    return TRUE;
}

BOOL CUOrdAIOrderDataSpecifiedForce::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataSpecifiedForce*>(pOther);
    if (pSource == nullptr)
        return FALSE;
    // The mask, unit name and unit types are copied only when TakesAuthorValues allows it; the
    // group is not rebuilt here.
    if (TakesAuthorValues())
    {
        m_dwForceMask = pSource->m_dwForceMask;
        m_strUnitName = pSource->m_strUnitName;
        m_dwUnitTypes = pSource->m_dwUnitTypes;
    }
    return TRUE;
}
