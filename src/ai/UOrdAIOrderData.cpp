/*
 * Gives AI order data items their shared base behaviour and manages the array that holds them. The
 * base class stores its common fields and supplies default hooks (drawing, pages, notification,
 * assignment) that the kind classes override. Calculation is driven by names: CalculateAll picks
 * the items that need work, and each item first calculates the items its reference list names,
 * then applies them. Copies are made by kind code, so an array copy holds items of the right
 * classes. The array finds items by name or kind, and AssignFrom copies values between items that
 * share both.
 */
#include "ai/UOrdAIOrderData.h"

#include "ai/UOrdAIOrderDataKinds.h"
#include "orders/RecordIO.h"

IMPLEMENT_SERIAL(CUOrdAIOrderData, CObject, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataArray, CObArray, 1)

namespace
{
// The array's constructor copies these into its kind-name list in this order.
const char* const KIND_NAMES[] = {"Objective",
                                  "Divide Force",
                                  "Obstacle Line",
                                  "Mode Of Travel",
                                  "Route",
                                  "Formation",
                                  "ORP",
                                  "Force Percentage",
                                  "Time",
                                  "IF Position Area",
                                  "SBF Location",
                                  "Number Of Vehicles",
                                  "Breach Lane",
                                  "Specified Force",
                                  "Common Weapon Range"};

// Editor unit-type bits and the vehicle role bits they stand for.
struct RoleEntry
{
    DWORD dwUnitType;
    DWORD dwRole;
};
// ForceTypesToRoleFlags ORs in the role of every entry whose unit-type bit is set; a bit that is
// not listed here contributes nothing.
const RoleEntry ROLE_TABLE[] = {{0x4, 0x8},     {0x8, 0x4},    {0x10, 0x10},  {0x20, 0x400},
                                {0x40, 0x20},   {0x80, 0x100}, {0x100, 0x40}, {0x200, 0x80},
                                {0x400, 0x200}, {0x1000, 0x1}, {0x2000, 0x2}};

// When the item's dynamic type is T (or derives from it), T's copy constructor runs. Otherwise a
// default T takes only the base fields, so for example a plain base item coded as a route becomes
// a route with default route fields.
template <class T>
CUOrdAIOrderData* CopyAs(const CUOrdAIOrderData* pItem)
{
    if (const auto* pTyped = dynamic_cast<const T*>(pItem))
        return new T(*pTyped);
    auto* pCopy = new T;
    static_cast<CUOrdAIOrderData&>(*pCopy) = *pItem;
    return pCopy;
}
}  // namespace

// Store and load must keep the same order: the referenced names first, then the four flags, then
// the three strings.
void CUOrdAIOrderData::Serialize(CArchive& ar)
{
    m_astrReferencedNames.Serialize(ar);
    if (ar.IsStoring())
    {
        record::WriteFlag(ar, m_bEditable);
        record::WriteFlag(ar, m_bCalculate);
        record::WriteFlag(ar, m_bShown);
        record::WriteFlag(ar, m_bCalculated);
        ar << m_strName << m_strDescription << m_strPrompt;
    }
    else
    {
        record::ReadFlag(ar, m_bEditable);
        record::ReadFlag(ar, m_bCalculate);
        record::ReadFlag(ar, m_bShown);
        record::ReadFlag(ar, m_bCalculated);
        ar >> m_strName >> m_strDescription >> m_strPrompt;
    }
}

// Base placement needs no second click, so both outs are cleared and the edit goes on.
BOOL CUOrdAIOrderData::FinishEditOnMap(CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float,
                                       BOOL* pPlaceAgain, BOOL* pEndEdit)
{
    if (pPlaceAgain != nullptr)
        *pPlaceAgain = FALSE;
    if (pEndEdit != nullptr)
        *pEndEdit = FALSE;
    return TRUE;
}


// FALSE only for a null array; otherwise the item always ends up marked calculated.
BOOL CUOrdAIOrderData::Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                 CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                                 BOOL bRecalculate)
{
    if (pArray == nullptr)
        return FALSE;
    // While the flag is set, an item that refers back here (for example A to B to A) does not
    // start this one again, so cycles end.
    m_bCalculating = TRUE;
    // Read in place: neither the referenced items' calculations nor the
    // references they apply change this item's list of names.
    for (int i = 0; i < m_astrReferencedNames.GetSize(); ++i)
    {
        const CString& name = m_astrReferencedNames.GetAt(i);
        if (name.IsEmpty())
            continue;
        CUOrdAIOrderData* pItem = pArray->FindByName(name);
        if (pItem == nullptr)
            continue;
        // Referenced items are calculated without recalculation; an item referring to its own name
        // is not recursed into.
        if (!pItem->m_bCalculated && !pItem->m_bCalculating && pItem->m_strName != m_strName)
            pItem->Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, FALSE);
        // This runs even when the referenced item was skipped because it is mid-calculation, so it
        // sees that item's current values.
        ApplyReference(pItem, pArray, pElement, pUnits, pDatabase, pMap, bRecalculate);
    }
    m_bCalculating = FALSE;
    // Once set, CalculateAll redoes the item only when asked to recalculate.
    m_bCalculated = TRUE;
    return TRUE;
}

// The base accepts any parent of the same kind code; a null parent gives FALSE.
BOOL CUOrdAIOrderData::TakeFromParent(CUOrdAIOrderDataArray*, CUOrdAIOrderData* pParent, CHierarchyPlatoon*, int,
                                      CKDRUnits*, CKDRDatabase*, CKDRObstacles*, CKDRGameMap*, int*)
{
    return pParent != nullptr && pParent->GetType() == GetType();
}

// Default hooks do nothing, and each kind class overrides the ones it uses.
void CUOrdAIOrderData::Draw(CKDRGameMap*, CHierarchyPlatoon*, int, CKDRUnits*) {}

void CUOrdAIOrderData::GetCentre(float*, float*) {}

BOOL CUOrdAIOrderData::ApplyReference(CUOrdAIOrderData*, CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CKDRUnits*,
                                      CKDRDatabase*, CKDRGameMap*, BOOL)
{
    return TRUE;
}

CPropertyPage* CUOrdAIOrderData::CreatePage(CKDRUnits*, CHierarchyPlatoon*) { return nullptr; }

void CUOrdAIOrderData::ReadPage(CPropertyPage*) {}

// Returning TRUE lets the array's AssignFrom go past base items.
BOOL CUOrdAIOrderData::AssignFrom(const CUOrdAIOrderData*) { return TRUE; }

void CUOrdAIOrderData::Notify(CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float) {}

// Unknown kind codes fall through to a copy of the base class; a null item gives null.
CUOrdAIOrderData* CUOrdAIOrderData::CopyItem(const CUOrdAIOrderData* pItem)
{
    if (pItem == nullptr)
        return nullptr;
    switch (pItem->GetType())
    {
    case AIDATA_OBJECTIVE: return CopyAs<CUOrdAIOrderDataObjective>(pItem);
    case AIDATA_DIVIDE_FORCE: return CopyAs<CUOrdAIOrderDataDivideForce>(pItem);
    case AIDATA_OBSTACLE_LINE: return CopyAs<CUOrdAIOrderDataObstacleLine>(pItem);
    case AIDATA_MODE_OF_TRAVEL: return CopyAs<CUOrdAIOrderDataModeOfTravel>(pItem);
    case AIDATA_ROUTE: return CopyAs<CUOrdAIOrderDataRoute>(pItem);
    case AIDATA_FORMATION: return CopyAs<CUOrdAIOrderDataFormation>(pItem);
    case AIDATA_ORP: return CopyAs<CUOrdAIOrderDataORP>(pItem);
    case AIDATA_FORCE_PERCENTAGE: return CopyAs<CUOrdAIOrderDataForcePercentage>(pItem);
    case AIDATA_TIME: return CopyAs<CUOrdAIOrderDataTime>(pItem);
    case AIDATA_IF_POSITION_AREA: return CopyAs<CUOrdAIOrderDataIFPositionArea>(pItem);
    case AIDATA_SBF_LOCATION: return CopyAs<CUOrdAIOrderDataSBFLocation>(pItem);
    case AIDATA_NUMBER_OF_VEHICLES: return CopyAs<CUOrdAIOrderDataNumberOfVehicles>(pItem);
    case AIDATA_BREACH_LANE: return CopyAs<CUOrdAIOrderDataBreachLane>(pItem);
    case AIDATA_SPECIFIED_FORCE: return CopyAs<CUOrdAIOrderDataSpecifiedForce>(pItem);
    case AIDATA_COMMON_WEAPON_RANGE: return CopyAs<CUOrdAIOrderDataCommonWeaponRange>(pItem);
    default: return CopyAs<CUOrdAIOrderData>(pItem);
    }
}

// Worked example: 0x1004 gives 0x1 (from 0x1000) OR 0x8 (from 0x4), which is 0x9; 0x800 alone
// gives 0.
DWORD CUOrdAIOrderData::ForceTypesToRoleFlags(DWORD dwUnitTypes)
{
    DWORD dwRoles = 0;
    for (const RoleEntry& entry : ROLE_TABLE)
    {
        if ((dwUnitTypes & entry.dwUnitType) != 0)
            dwRoles |= entry.dwRole;
    }
    return dwRoles;
}

// ---------------------------------------------------------------------------
// CUOrdAIOrderDataArray

CUOrdAIOrderDataArray::CUOrdAIOrderDataArray()
{
    for (const char* pszName : KIND_NAMES)
        m_astrKindNames.Add(pszName);
}

// Each item is copied by its kind. Null entries are skipped, so the copy can be shorter than the
// source and its indexes shift.
CUOrdAIOrderDataArray::CUOrdAIOrderDataArray(const CUOrdAIOrderDataArray& other) : CUOrdAIOrderDataArray()
{
    for (int i = 0; i < other.GetSize(); ++i)
    {
        if (const CUOrdAIOrderData* pItem = other.GetAt(i))
            Add(CUOrdAIOrderData::CopyItem(pItem));
    }
}

// With duplicate names, the first item wins.
CUOrdAIOrderData* CUOrdAIOrderDataArray::FindByName(const CString& name) const
{
    // The lengths first: most names differ in them, and the look-up runs
    // for every reference of every calculation.
    const int nLength = name.GetLength();
    for (int i = 0; i < GetSize(); ++i)
    {
        CUOrdAIOrderData* pItem = GetAt(i);
        if (pItem != nullptr && pItem->m_strName.GetLength() == nLength && pItem->m_strName == name)
            return pItem;
    }
    return nullptr;
}

// Returns the first item of the kind, or null when there is none.
CUOrdAIOrderData* CUOrdAIOrderDataArray::FindByType(DWORD dwKind) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i) != nullptr && GetAt(i)->GetType() == dwKind)
            return GetAt(i);
    }
    return nullptr;
}

// Appends to the list without clearing it.
void CUOrdAIOrderDataArray::GetShownNames(CStringArray& names) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i) != nullptr && GetAt(i)->m_bShown)
            names.Add(GetAt(i)->m_strName);
    }
}

// bContext6 reaches Calculate as its recalculation flag, while bRecalculate decides which items
// are taken. An item not flagged for calculation is skipped here but can still be calculated when
// another item refers to it. The result is always TRUE.
BOOL CUOrdAIOrderDataArray::CalculateAll(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                         CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bContext6, BOOL bRecalculate)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CUOrdAIOrderData* pItem = GetAt(i);
        if (pItem == nullptr)
            continue;
        // Takes the pending items that are flagged for calculation, plus the items already
        // calculated when a recalculation is asked for.
        if ((pItem->m_bCalculate && !pItem->m_bCalculated) || (pItem->m_bCalculated && bRecalculate))
            pItem->Calculate(this, pElement, pUnits, pObstacles, pDatabase, pMap, bContext6);
    }
    return TRUE;
}

void CUOrdAIOrderDataArray::DrawAll(CKDRGameMap* pTarget, CHierarchyPlatoon* pElement, int nValue, CKDRUnits* pUnits)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i) != nullptr && GetAt(i)->m_bShown)
            GetAt(i)->Draw(pTarget, pElement, nValue, pUnits);
    }
}

// Items are matched by name and only assigned when their kinds agree; items without a counterpart
// are ignored. The first failing assignment returns FALSE, and the assignments made before it
// stay.
BOOL CUOrdAIOrderDataArray::AssignFrom(const CUOrdAIOrderDataArray* pOther)
{
    if (pOther == nullptr)
        return FALSE;
    for (int i = 0; i < pOther->GetSize(); ++i)
    {
        const CUOrdAIOrderData* pSource = pOther->GetAt(i);
        if (pSource == nullptr)
            continue;
        CUOrdAIOrderData* pTarget = FindByName(pSource->m_strName);
        if (pTarget != nullptr && pTarget->GetType() == pSource->GetType() && !pTarget->AssignFrom(pSource))
            return FALSE;
    }
    return TRUE;
}
