// The context menus' orders to one given platoon, company or battalion, or
// to one unit's element: the map's element menu names its element itself,
// where the tree's menu acts on the tree's selection (KDRUnitsOrders.cpp).

#include "units/KDRUnits.h"

#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyLevels.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "orders/UnitOrder.h"
#include "orders/UnitOrderArray.h"
#include "ai/UOrdAIOrder.h"
#include "platform/core/Unset.h"

namespace
{
// The apply state of ApplyOrderToElement that flips the toggle.
constexpr int FLIP_TOGGLE = 0;
// The formation index of none.
constexpr int NO_FORMATION = -1;
// RecallDetached's level argument for a given element.
constexpr int RECALL_OF_ELEMENT = HIERARCHY_BATTALION;

// The element's units into the list; TRUE when there is at least one.
BOOL FillWithUnits(const CHierarchyPlatoon* pElement, CTaskOrgArray* pList)
{
    // The result rests on the list's size after the fill, so an element with no units reports
    // failure even when its own call went through.
    pElement->FillUnitList(pList, FALSE);
    return pList->GetSize() > 0;
}
}  // namespace

int CKDRUnits::ApplyOrderToCompany(DWORD dwBit, CTaskOrgArray* pList, CHierarchyPlatoon* pElement,
                                   CKDRDatabase* pDatabase, CKDRGameMap* pMap, CKDRObstacles* pObstacles,
                                   CKDRHoles* pHoles)
{
    // Obstacles and holes may be null and pass on as given; any other null returns 0 before
    // anything is touched.
    if (pList == nullptr || pElement == nullptr || pMap == nullptr || pDatabase == nullptr)
        return 0;
    // FLIP_TOGGLE makes ApplyOrderToElement flip the order bit dwBit; the remaining arguments are
    // 0 and unset floats.
    return ApplyOrderToElement(dwBit, pList, pElement, pDatabase, pMap, pObstacles, pHoles, FLIP_TOGGLE, 0, kUnsetFloat,
                               kUnsetFloat, kUnsetFloat);
}

BOOL CKDRUnits::IsSOPSetForCompany(DWORD dwBit, const CHierarchyPlatoon* pElement, int& nChecked) const
{
    // nChecked is cleared first so a caller reads 0 whenever FALSE comes back.
    nChecked = 0;
    if (pElement == nullptr)
        return FALSE;
    // TRUE means the item applies; nChecked is 1 only when the element holds an order of dwBit's
    // type.
    nChecked = pElement->HasOrderOfType(dwBit) ? 1 : 0;
    return TRUE;
}

int CKDRUnits::SetCompanyFormation(int nIndex, CTaskOrgArray* pList, CHierarchyPlatoon* pElement, CKDRGameMap* pMap,
                                   CKDRDatabase* pDatabase)
{
    if (pList == nullptr || pElement == nullptr || pMap == nullptr || pDatabase == nullptr)
        return 0;
    // NO_FORMATION (-1) sets an empty name; every other index goes to SetFormationByIndex.
    const int nResult = nIndex == NO_FORMATION
                            ? pElement->SetFormationByName(CString(), this, pMap, pDatabase)
                            : pElement->SetFormationByIndex(nIndex, this, pMap, pDatabase);
    // The && stops early, so the list is filled only after the formation call succeeded; the
    // result is 1 only when that call succeeded and the element has units.
    return nResult != 0 && FillWithUnits(pElement, pList) ? 1 : 0;
}

BOOL CKDRUnits::GetCompanyFormationNames(int nIndex, const CHierarchyPlatoon* pElement, int& nChecked) const
{
    nChecked = 0;
    // FALSE when formations are off or absent; for NO_FORMATION the answer is TRUE with nChecked
    // left 0.
    if (pElement == nullptr || !m_bFormations || m_pFormations == nullptr)
        return FALSE;
    if (nIndex == NO_FORMATION)
        return TRUE;
    // The two special formations are matched by their fixed names before any range check, since
    // their indices need not fall within the listed names.
    if (nIndex == FORMATION_SBF_DEFENSE || nIndex == FORMATION_POSITION_AREA)
    {
        nChecked = pElement->HasFormationNamed(CUnitOrder::SpecialFormationName(nIndex)) ? 1 : 0;
        return TRUE;
    }
    CStringArray names;
    pElement->ListFormationNames(this, names);
    // An index past the listed names gives FALSE; with three names, index 3 fails.
    if (nIndex < 0 || nIndex >= names.GetSize())
        return FALSE;
    nChecked = pElement->HasFormationNamed(names.GetAt(nIndex)) ? 1 : 0;
    return TRUE;
}

int CKDRUnits::SetElementMission(int nIndex, CTaskOrgArray* pList, CHierarchyPlatoon* pElement, CKDRGameMap* pMap,
                                 CKDRDatabase* pDatabase)
{
    // Only the list and element are checked; nIndex, map and database reach AssignAIOrderByIndex
    // as given.
    if (pList == nullptr || pElement == nullptr)
        return 0;
    return pElement->AssignAIOrderByIndex(nIndex, this, pMap, pDatabase) != 0 && FillWithUnits(pElement, pList) ? 1
                                                                                                               : 0;
}

int CKDRUnits::SetElementTACSOP(int nIndex, CTaskOrgArray* pList, CHierarchyPlatoon* pElement, CKDRGameMap* pMap,
                                CKDRDatabase* pDatabase)
{
    // Negative indices are refused here before IssueAIOrderByIndex is called.
    if (pList == nullptr || pElement == nullptr || nIndex < 0)
        return 0;
    return pElement->IssueAIOrderByIndex(nIndex, this, pMap, pDatabase) != 0 && FillWithUnits(pElement, pList) ? 1
                                                                                                              : 0;
}

BOOL CKDRUnits::GetMissionNames(int nIndex, const CHierarchyPlatoon* pElement, int& nChecked) const
{
    nChecked = 0;
    // FALSE while an order is being edited, or when SOPs are off or absent.
    if (pElement == nullptr || !m_bSOP || m_pSOP == nullptr || m_bEditingOrder)
        return FALSE;
    // An element without an order set counts as having no current AI order.
    const CUOrdAIOrder* pCurrent = pElement->m_pOrders != nullptr ? pElement->m_pOrders->GetAIOrder() : nullptr;
    // Any negative index stands for the no-mission item, which is checked exactly when there is no
    // current AI order.
    if (nIndex < 0)
    {
        nChecked = pCurrent == nullptr ? 1 : 0;
        return TRUE;
    }
    CStringArray names;
    pElement->ListAIOrderNames(this, names);
    // Only the upper bound needs checking, as negatives returned above.
    if (nIndex >= names.GetSize())
        return FALSE;
    nChecked = pElement->HasAIOrderNamed(names.GetAt(nIndex)) ? 1 : 0;
    return TRUE;
}

BOOL CKDRUnits::RecallDetachedCompany(CHierarchyPlatoon* pElement, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                                      CKDRObstacles*, CKDRHoles*)
{
    // The obstacle and hole arguments are not used.
    if (pElement == nullptr || pMap == nullptr)
        return FALSE;
    CHierarchyArray* pHierarchy = GetPresentHierarchy(pElement->m_nSide);
    // The hierarchy is the one of the element's side; RECALL_OF_ELEMENT passes the battalion
    // level.
    return pHierarchy != nullptr && pElement->RecallDetached(pHierarchy, this, pMap, pDatabase, RECALL_OF_ELEMENT) != 0;
}

BOOL CKDRUnits::CanRecallDetachedCompany(const CHierarchyPlatoon* pElement) const
{
    return pElement != nullptr && pElement->HasDetachedAliveElement();
}

BOOL CKDRUnits::DetachUnit(int nUnit, int nArray, int nKind, CKDRDatabase* pDatabase, CKDRGameMap*, CKDRObstacles*,
                           CKDRHoles*)
{
    // CanDetachUnit already proved the unit, its hierarchy and its element exist, so the pointers
    // below are used without null checks.
    if (!CanDetachUnit(nUnit, nArray, nKind))
        return FALSE;
    CHierarchyArray* pHierarchy = GetPresentHierarchy(nKind);
    int nLevel = 0;
    CHierarchyElement* pElement = pHierarchy->FindElementOfUnit(nUnit, nArray, nKind, nLevel);
    pElement->Detach(pHierarchy, this, pDatabase, FALSE);
    // The notice follows Detach, so the element is already marked detached when it is told.
    NotifyElementOfUnit(nUnit, nArray, nKind, TRUE);  // newly detached
    return TRUE;
}

BOOL CKDRUnits::CanDetachUnit(int nUnit, int nArray, int nKind) const
{
    CHierarchyArray* pHierarchy = GetUnit(nUnit, nArray, nKind) != nullptr ? GetPresentHierarchy(nKind) : nullptr;
    if (pHierarchy == nullptr)
        return FALSE;
    int nLevel = 0;
    const CHierarchyElement* pElement = pHierarchy->FindElementOfUnit(nUnit, nArray, nKind, nLevel);
    // FindElementOfUnit writes the element's level into nLevel; battalion-level elements and ones
    // already detached cannot detach.
    return pElement != nullptr && nLevel != HIERARCHY_BATTALION && !pElement->m_bDetached;
}

BOOL CKDRUnits::CanRejoin(int nUnit, int nArray, int nKind) const
{
    // The element comes from FindUnitElement and is looked up only when the unit exists.
    const CHierarchyElement* pElement = GetUnit(nUnit, nArray, nKind) != nullptr ? FindUnitElement(nUnit, nArray, nKind)
                                                                                   : nullptr;
    return pElement != nullptr && pElement->IsDetachedAlive();
}
