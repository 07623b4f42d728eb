// The document facade over the context menus' element and unit orders: the
// map's element menu names its platoon or company, the tree's menu acts on
// the tree's selection, and the vehicle menu's Detach and Rejoin on one
// unit's element.

#include "app/KDRDocFacade.h"

#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyPlatoon.h"

using namespace doc_facade;

int CKDRDoc::ApplyOrderToCompany(DWORD dwBit, CTaskOrgArray* pList, CHierarchyPlatoon* pElement)
{
    auto c = Ready(*this);
    return c ? Modified(*this, c.pUnits->ApplyOrderToCompany(dwBit, pList, pElement, c.pDatabase, c.pMap,
                                                             GetObstacles(), GetHoles()))
             : 0;
}

// Clears nChecked before anything else, so a caller reading it after a FALSE return caused by
// missing units gets zero rather than stale data.
BOOL CKDRDoc::IsSOPSetForCompany(DWORD dwBit, CHierarchyPlatoon* pElement, int& nChecked)
{
    nChecked = 0;
    CKDRUnits* pUnits = GetUnits();
    return pUnits != nullptr && pUnits->IsSOPSetForCompany(dwBit, pElement, nChecked);
}

int CKDRDoc::SetCompanyFormation(int nIndex, CTaskOrgArray* pList, CHierarchyPlatoon* pElement)
{
    auto c = Ready(*this);
    return c ? Modified(*this, c.pUnits->SetCompanyFormation(nIndex, pList, pElement, c.pMap, c.pDatabase)) : 0;
}

// Follows the same pattern as IsSOPSetForCompany: nChecked is zeroed first and stays zero when
// there are no units.
BOOL CKDRDoc::GetCompanyFormationNames(int nIndex, CHierarchyPlatoon* pElement, int& nChecked)
{
    nChecked = 0;
    CKDRUnits* pUnits = GetUnits();
    return pUnits != nullptr && pUnits->GetCompanyFormationNames(nIndex, pElement, nChecked);
}

int CKDRDoc::SetElementMission(int nIndex, CTaskOrgArray* pList, CHierarchyPlatoon* pElement)
{
    auto c = Ready(*this);
    return c ? Modified(*this, c.pUnits->SetElementMission(nIndex, pList, pElement, c.pMap, c.pDatabase)) : 0;
}

int CKDRDoc::SetElementTACSOP(int nIndex, CTaskOrgArray* pList, CHierarchyPlatoon* pElement)
{
    auto c = Ready(*this);
    return c ? Modified(*this, c.pUnits->SetElementTACSOP(nIndex, pList, pElement, c.pMap, c.pDatabase)) : 0;
}

BOOL CKDRDoc::GetMissionNames(int nIndex, CHierarchyPlatoon* pElement, int& nChecked)
{
    nChecked = 0;
    CKDRUnits* pUnits = GetUnits();
    return pUnits != nullptr && pUnits->GetMissionNames(nIndex, pElement, nChecked);
}

// Returns null if there are no units, no tree hierarchy, or no selected container in the tree.
// Callers must therefore accept a null element.
CHierarchyPlatoon* CKDRDoc::GetTreeSelectedElement()
{
    CKDRUnits* pUnits = GetUnits();
    CHierarchyArray* pTree = pUnits != nullptr ? pUnits->GetTreeHierarchy() : nullptr;
    return pTree != nullptr ? pTree->GetSelectedContainer() : nullptr;
}

// The element is cleared before the readiness check, so when Ready fails and 0 is returned the
// caller still sees null. Otherwise the reference goes on to ApplyOrderToSelection, which receives
// it by reference.
int CKDRDoc::ApplyOrderToPlatoon(CHierarchyPlatoon*& pElement, DWORD dwBit, CTaskOrgArray* pList)
{
    pElement = nullptr;
    auto c = Ready(*this);
    return c ? Modified(*this, c.pUnits->ApplyOrderToSelection(dwBit, pList, pElement, c.pDatabase, c.pMap,
                                                               GetObstacles(), GetHoles()))
             : 0;
}

// The tree selection is written back through pElement so the caller knows which element was
// ordered. It can be null, and it is then passed on to the company-level setter unchanged.
int CKDRDoc::SetPlatoonFormation(CHierarchyPlatoon*& pElement, int nIndex, CTaskOrgArray* pList)
{
    pElement = GetTreeSelectedElement();
    return SetCompanyFormation(nIndex, pList, pElement);
}

int CKDRDoc::SetSelectionMission(CHierarchyPlatoon*& pElement, int nIndex, CTaskOrgArray* pList)
{
    pElement = GetTreeSelectedElement();
    return SetElementMission(nIndex, pList, pElement);
}

int CKDRDoc::SetSelectionTACSOP(CHierarchyPlatoon*& pElement, int nIndex, CTaskOrgArray* pList)
{
    pElement = GetTreeSelectedElement();
    return SetElementTACSOP(nIndex, pList, pElement);
}

// Negative indices are rejected before CKDRUnits is asked, so any index below zero returns FALSE
// without side effects. ReassignOccupants and SetModifiedFlag run only after a successful detach,
// in that order.
BOOL CKDRDoc::DetachUnit(int nUnit, int nArray, int nKind)
{
    auto c = Ready(*this);
    if (!c || nUnit < 0 || nArray < 0 || nKind < 0 ||
        !c.pUnits->DetachUnit(nUnit, nArray, nKind, c.pDatabase, c.pMap, GetObstacles(), GetHoles()))
        return FALSE;
    ReassignOccupants();
    SetModifiedFlag(TRUE);
    return TRUE;
}

// The indices go straight to CKDRUnits::CanDetachUnit through AskUnits. Unlike DetachUnit, no
// negative check is made here.
BOOL CKDRDoc::CanDetachUnit(int nUnit, int nArray, int nKind)
{
    return AskUnits(*this, false, &CKDRUnits::CanDetachUnit, nUnit, nArray, nKind);
}

// Uses the same guard and success sequence as DetachUnit. Note that this call takes the map before
// the database and has no obstacle or hole arguments.
BOOL CKDRDoc::RejoinUnit(int nUnit, int nArray, int nKind)
{
    auto c = Ready(*this);
    if (!c || nUnit < 0 || nArray < 0 || nKind < 0 || !c.pUnits->RejoinUnit(nUnit, nArray, nKind, c.pMap, c.pDatabase))
        return FALSE;
    ReassignOccupants();
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CKDRDoc::CanRejoin(int nUnit, int nArray, int nKind)
{
    return AskUnits(*this, false, &CKDRUnits::CanRejoin, nUnit, nArray, nKind);
}

// There are no index checks here; pElement is handed to CKDRUnits as given. On success, occupants
// are reassigned before the document is flagged modified.
BOOL CKDRDoc::RecallDetachedCompany(CHierarchyPlatoon* pElement)
{
    auto c = Ready(*this);
    if (!c || !c.pUnits->RecallDetachedCompany(pElement, c.pDatabase, c.pMap, GetObstacles(), GetHoles()))
        return FALSE;
    ReassignOccupants();
    SetModifiedFlag(TRUE);
    return TRUE;
}

// Returns FALSE when the document has no units. Otherwise the answer comes from
// CKDRUnits::CanRecallDetachedCompany alone.
BOOL CKDRDoc::CanRecallDetachedCompany(CHierarchyPlatoon* pElement)
{
    CKDRUnits* pUnits = GetUnits();
    return pUnits != nullptr && pUnits->CanRecallDetachedCompany(pElement);
}
