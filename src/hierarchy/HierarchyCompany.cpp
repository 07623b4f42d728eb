/*
 * Implements the company level of a unit hierarchy: a platoon-derived container whose children are
 * elements and platoons, with companies refused by the class test used when children are loaded.
 * Most overrides run the inherited CHierarchyPlatoon version for the company itself and then
 * repeat the call on each child platoon, joining the results by sum, bitwise OR or first hit. A
 * few (UpdateToggleOrder, UpdateOrders, ApplyNodeFormations, PickLeader) run the platoons first
 * and the company last. The path and recall methods check whether the company holds a formation
 * order: with one, the company's own route drives the elements; without one, each platoon takes
 * the path from its own place. Copying is split into a fields-only constructor and CopyChildren,
 * so each child is copied once.
 */
#include "hierarchy/HierarchyCompany.h"

#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchySupport.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderArray.h"
#include "platform/core/Unset.h"
#include "units/UnitRefArray.h"

#include <algorithm>
#include <memory>
#include <vector>

// Registers the class for serial creation with CHierarchyPlatoon as its base and schema 1.
IMPLEMENT_SERIAL(CHierarchyCompany, CHierarchyPlatoon, 1)

using namespace hierarchy;

namespace
{
// Accepts any class derived from CHierarchyElement, and any class derived from CHierarchyPlatoon
// that is not a CHierarchyCompany. A company therefore holds elements and platoons but never
// another company; GetChildTest hands this function out as the class test.
BOOL AcceptCompanyChild(const CRuntimeClass* pClass)
{
    return pClass->IsDerivedFrom(RUNTIME_CLASS(CHierarchyElement)) ||
           (pClass->IsDerivedFrom(RUNTIME_CLASS(CHierarchyPlatoon)) &&
            !pClass->IsDerivedFrom(RUNTIME_CLASS(CHierarchyCompany)));
}
}  // namespace

CHierarchyCompany::CHierarchyCompany() = default;

// Copies only the inherited fields and leaves the children behind; the two-argument copy
// constructor adds the children on top of it.
CHierarchyCompany::CHierarchyCompany(const CHierarchyCompany& source, BOOL bStructureOnly, FieldsOnly)
    : CHierarchyPlatoon(source, bStructureOnly, FieldsOnly())
{
}

// Passes the NoOrderSets tag on to the platoon constructor and adds nothing at company level.
CHierarchyCompany::CHierarchyCompany(NoOrderSets) : CHierarchyPlatoon(NoOrderSets()) {}

// Delegates to the fields-only constructor first, so the base copy never touches the children and
// CopyChildren below makes the only copies.
CHierarchyCompany::CHierarchyCompany(const CHierarchyCompany& source, BOOL bStructureOnly)
    : CHierarchyCompany(source, bStructureOnly, FieldsOnly())
{
    CopyChildren(source, bStructureOnly);
}

CHierarchyCompany::~CHierarchyCompany() = default;

// Deep-copies each child by its kind, passes bStructureOnly on, and keeps the source order. A
// child that is none of the three kinds is skipped without a copy.
void CHierarchyCompany::CopyChildren(const CHierarchyPlatoon& source, BOOL bStructureOnly)
{
    for (int i = 0; i < source.GetSize(); ++i)
    {
        CObject* pChild = source.GetChild(i);
        if (const CHierarchyElement* pElement = AsElement(pChild))
            Add(new CHierarchyElement(*pElement, bStructureOnly));
        else if (const CHierarchyPlatoon* pPlatoon = AsPlatoon(pChild))
            Add(new CHierarchyPlatoon(*pPlatoon, bStructureOnly));
        else if (const CHierarchyCompany* pCompany = AsCompany(pChild))
            Add(new CHierarchyCompany(*pCompany, bStructureOnly));
    }
}

// Returns AcceptCompanyChild, so only elements and non-company platoons pass.
CArchive::ClassTest CHierarchyCompany::GetChildTest() const { return AcceptCompanyChild; }

// Returns null when child i is not a platoon, for example an element. Every per-platoon loop below
// depends on this to skip elements.
CHierarchyPlatoon* CHierarchyCompany::GetPlatoon(int i) const { return AsPlatoon(GetChild(i)); }

// ---------------------------------------------------------------------------
// The override pattern: own first, then each platoon

void CHierarchyCompany::RenumberAfterRemoval(int nUnit, int nArray, int nSide)
{
    // Runs for the company itself first, then for each platoon, with the same unit, array and side
    // numbers.
    CHierarchyPlatoon::RenumberAfterRemoval(nUnit, nArray, nSide);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->RenumberAfterRemoval(nUnit, nArray, nSide);
    }
}

CHierarchyPlatoon* CHierarchyCompany::FindPlatoonOfElement(const CString& strName, int& nIndex)
{
    // The company's own search runs first; if it finds the name, that platoon and the index it
    // wrote are returned before any child is searched.
    if (CHierarchyPlatoon* pFound = CHierarchyPlatoon::FindPlatoonOfElement(strName, nIndex))
        return pFound;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        // The first platoon that finds the name wins, and the index it wrote into nIndex is kept.
        CHierarchyPlatoon* pFound = pPlatoon != nullptr ? pPlatoon->FindPlatoonOfElement(strName, nIndex) : nullptr;
        if (pFound != nullptr)
            return pFound;
    }
    // On a miss the index is reset, so a caller never sees a value left over from a failed child
    // search.
    nIndex = kUnset;
    return nullptr;
}

int CHierarchyCompany::CollectTaskOrgNames(CStringArray& names, CDWordArray& counts, int nPosition, int& nInsert,
                                           int& nRemoved, CTaskOrgArray* pList)
{
    // nInsert and nRemoved are passed by reference to every call, so each platoon sees what the
    // company and the platoons before it left there. The return value is the sum of every part's
    // count.
    int nRemovedHere = CHierarchyPlatoon::CollectTaskOrgNames(names, counts, nPosition, nInsert, nRemoved, pList);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nRemovedHere += pPlatoon->CollectTaskOrgNames(names, counts, nPosition, nInsert, nRemoved, pList);
    }
    return nRemovedHere;
}

void CHierarchyCompany::SetSide(int nSide)
{
    CHierarchyPlatoon::SetSide(nSide);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->SetSide(nSide);
    }
}

void CHierarchyCompany::ResetOrders()
{
    CHierarchyPlatoon::ResetOrders();
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->ResetOrders();
    }
}

int CHierarchyCompany::RestartAIOrder(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                      CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // The results are ORed: the method returns nonzero if the company or any platoon reported a
    // nonzero value, and the bits from all parts are kept.
    int nResult = CHierarchyPlatoon::RestartAIOrder(pUnits, pMap, pDatabase, pObstacles, pHoles);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nResult |= pPlatoon->RestartAIOrder(pUnits, pMap, pDatabase, pObstacles, pHoles);
    }
    return nResult;
}

int CHierarchyCompany::UpdateToggleOrder(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                         CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // The platoons first, then the company's own toggle order.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->UpdateToggleOrder(pUnits, pMap, pDatabase, pObstacles, pHoles);
    }
    // Only the company's own result is returned; the platoons' results are dropped.
    return CHierarchyPlatoon::UpdateToggleOrder(pUnits, pMap, pDatabase, pObstacles, pHoles);
}

int CHierarchyCompany::SetSuppressRadius(float fX, float fY, float fRadius, CKDRUnits* pUnits)
{
    // Only the company's own result is returned; the platoons still get the same circle, but their
    // results are ignored.
    const int nResult = CHierarchyPlatoon::SetSuppressRadius(fX, fY, fRadius, pUnits);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->SetSuppressRadius(fX, fY, fRadius, pUnits);
    }
    return nResult;
}

DWORD CHierarchyCompany::GetRoleFlags(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    // The union of the role bits from the company and every platoon, so a role held by any part
    // shows up in the result.
    DWORD dwRoles = CHierarchyPlatoon::GetRoleFlags(pUnits, pDatabase);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            dwRoles |= pPlatoon->GetRoleFlags(pUnits, pDatabase);
    }
    return dwRoles;
}

void CHierarchyCompany::RemoveFromTaskOrg(CTaskOrgArray* pList) const
{
    // Strips the company's own entries first, then each platoon's, all from the same list.
    CHierarchyPlatoon::RemoveFromTaskOrg(pList);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->RemoveFromTaskOrg(pList);
    }
}

int CHierarchyCompany::TestInArea(DWORD dwStatus, BOOL bStopAtFirstMet, BOOL bStopWhenShort, CKDRUnits* pUnits,
                                  CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, int& nCounted,
                                  float fRadius, float fX, float fY, const CRect& area, BOOL bElliptic)
{
    // The scan ends for the whole company, not only for the platoon where
    // it ended: a later platoon's tally must not make up for a vehicle
    // that failed an all-vehicles test.
    int nOwnCounted = 0;
    // nOwnCounted starts at 0 and travels through every call, so the stop test below compares the
    // running tally with everything counted so far in this company.
    int nTally = CHierarchyPlatoon::TestInArea(dwStatus, bStopAtFirstMet, bStopWhenShort, pUnits, pObstacles, pDatabase,
                                               pMap, nOwnCounted, fRadius, fX, fY, area, bElliptic);
    for (int i = 0; i < GetSize(); ++i)
    {
        // Checked before each platoon, so a stop condition met by the company's own scan skips
        // every platoon. For example, with bStopWhenShort, a tally of 2 against nOwnCounted 3
        // breaks before platoon 0. With bStopAtFirstMet, any nonzero tally breaks.
        if ((bStopAtFirstMet && nTally != 0) || (bStopWhenShort && nTally < nOwnCounted))
            break;
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nTally += pPlatoon->TestInArea(dwStatus, bStopAtFirstMet, bStopWhenShort, pUnits, pObstacles, pDatabase,
                                           pMap, nOwnCounted, fRadius, fX, fY, area, bElliptic);
    }
    // Added rather than assigned, so a caller summing counts over several companies keeps its
    // running total.
    nCounted += nOwnCounted;
    return nTally;
}

int CHierarchyCompany::DetachDismounts(BOOL bDetach, CHierarchyArray* pHierarchy, CKDRUnits* pUnits,
                                       CKDRDatabase* pDatabase, BOOL bMarkStates)
{
    // Every part is processed and its result ignored; the method always returns 1.
    CHierarchyPlatoon::DetachDismounts(bDetach, pHierarchy, pUnits, pDatabase, bMarkStates);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->DetachDismounts(bDetach, pHierarchy, pUnits, pDatabase, bMarkStates);
    }
    return 1;
}

int CHierarchyCompany::AllElementsSatisfy(BOOL (CUnit::*pfnTest)() const, CKDRUnits* pUnits) const
{
    // Short-circuits: the first part that fails yields 0 without checking later platoons. A
    // company with no platoons returns whatever its own elements give.
    if (!CHierarchyPlatoon::AllElementsSatisfy(pfnTest, pUnits))
        return 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        if (pPlatoon != nullptr && !pPlatoon->AllElementsSatisfy(pfnTest, pUnits))
            return 0;
    }
    return 1;
}

int CHierarchyCompany::UpdateOrders(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                    CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // Every platoon updates before the company, so the company's own update runs after all of
    // them.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->UpdateOrders(pUnits, pMap, pDatabase, pObstacles, pHoles);
    }
    // CountLiveVehicles covers the platoons: a company whose own vehicles
    // are all lost keeps its orders while its platoons fight on.
    return CHierarchyPlatoon::UpdateOrders(pUnits, pMap, pDatabase, pObstacles, pHoles);
}

int CHierarchyCompany::CollectDismountElements(CTaskOrgArray* pList, CKDRUnits* pUnits) const
{
    // A null list returns 0 before anything is collected, so the platoons are never asked either.
    if (pList == nullptr)
        return 0;
    // The count is the sum over the company and its platoons, and every element lands in the same
    // list.
    int nCount = CHierarchyPlatoon::CollectDismountElements(pList, pUnits);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nCount += pPlatoon->CollectDismountElements(pList, pUnits);
    }
    return nCount;
}

int CHierarchyCompany::CollectCarrierElements(CTaskOrgArray* pList, CKDRUnits* pUnits) const
{
    if (pList == nullptr)
        return 0;
    // Works the same way as CollectDismountElements, but for carriers: one list, counts summed.
    int nCount = CHierarchyPlatoon::CollectCarrierElements(pList, pUnits);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nCount += pPlatoon->CollectCarrierElements(pList, pUnits);
    }
    return nCount;
}

int CHierarchyCompany::CountBreachers(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nObstacleType) const
{
    // Sums the breacher counts of the company and every platoon for the same obstacle type.
    int nCount = CHierarchyPlatoon::CountBreachers(pUnits, pDatabase, nObstacleType);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nCount += pPlatoon->CountBreachers(pUnits, pDatabase, nObstacleType);
    }
    return nCount;
}

CUnitRefArray* CHierarchyCompany::CollectContacts(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nRoleMask,
                                                  const CRect& area) const
{
    // Returns null when units or database are missing; otherwise it always returns a new array
    // that the caller must delete.
    if (pUnits == nullptr || pDatabase == nullptr)
        return nullptr;
    auto* pAll = new CUnitRefArray;
    // Each part's array is held by unique_ptr, so it is freed once its entries are merged into
    // pAll.
    std::unique_ptr<CUnitRefArray> pOwn(CHierarchyPlatoon::CollectContacts(pUnits, pDatabase, nRoleMask, area));
    pAll->Merge(pOwn.get());
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        if (pPlatoon == nullptr)
            continue;
        std::unique_ptr<CUnitRefArray> pTheirs(pPlatoon->CollectContacts(pUnits, pDatabase, nRoleMask, area));
        if (pTheirs != nullptr)
            pAll->Merge(pTheirs.get());
    }
    return pAll;
}

void CHierarchyCompany::MoveAllElementsTo(CTaskOrgArray& target)
{
    // Elements move out level by level into one target list: the company's own first, then each
    // platoon's in order.
    CHierarchyPlatoon::MoveAllElementsTo(target);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->MoveAllElementsTo(target);
    }
    // Every platoon is empty now; they go, and the company ends empty.
    DeleteAllChildren();
}

void CHierarchyCompany::RemoveElementsWithoutRole(int nRoleMask, CKDRUnits* pUnits, CKDRDatabase* pDatabase)
{
    // The same role filter runs on the company's own elements and then on each platoon's.
    CHierarchyPlatoon::RemoveElementsWithoutRole(nRoleMask, pUnits, pDatabase);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->RemoveElementsWithoutRole(nRoleMask, pUnits, pDatabase);
    }
}

float CHierarchyCompany::SumWeaponValue(int nRoleMask, int nMinPenetration, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                        float& fSum, int& nCount) const
{
    // fSum and nCount pile up through the references across all parts. The return value is the sum
    // of each part's own return.
    float fAdded = CHierarchyPlatoon::SumWeaponValue(nRoleMask, nMinPenetration, pUnits, pDatabase, fSum, nCount);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            fAdded += pPlatoon->SumWeaponValue(nRoleMask, nMinPenetration, pUnits, pDatabase, fSum, nCount);
    }
    return fAdded;
}

int CHierarchyCompany::CountLiveVehicles(DWORD dwMask, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                         BOOL bIncludeDead) const
{
    // Sums live vehicles matching dwMask over the company and its platoons; bIncludeDead is passed
    // unchanged.
    int nCount = CHierarchyPlatoon::CountLiveVehicles(dwMask, pUnits, pDatabase, bIncludeDead);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nCount += pPlatoon->CountLiveVehicles(dwMask, pUnits, pDatabase, bIncludeDead);
    }
    return nCount;
}

float CHierarchyCompany::SumDefaultSuppressRadius(CKDRUnits* pUnits, CKDRDatabase* pDatabase, float fX, float fY) const
{
    // Adds the default suppress radius of the company's own part to that of every platoon for the
    // same point.
    float fSum = CHierarchyPlatoon::SumDefaultSuppressRadius(pUnits, pDatabase, fX, fY);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            fSum += pPlatoon->SumDefaultSuppressRadius(pUnits, pDatabase, fX, fY);
    }
    return fSum;
}

int CHierarchyCompany::RateValue(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    // The rating is a plain sum of the company's rating and each platoon's.
    int nRating = CHierarchyPlatoon::RateValue(pUnits, pDatabase);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nRating += pPlatoon->RateValue(pUnits, pDatabase);
    }
    return nRating;
}

int CHierarchyCompany::SetAIOrder(const CUOrdAIOrder* pOrder, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                  CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // Rejects a null order, or a company with no order set, before anything is recorded.
    if (pOrder == nullptr || m_pOrders == nullptr)
        return 0;
    // The order is recorded before the keep test, so it is recorded even when the current mission
    // goes on.
    RecordAIOrderGiven(pOrder);
    // The company's own mission going on keeps its platoons' parts in it.
    if (KeepsAIOrder(pOrder, pUnits, pMap, pDatabase, pObstacles, pHoles))
        return 1;
    // Only when the order replaces the mission are the platoons' AI orders stripped, and then the
    // new order is applied at company level.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->RemoveAIOrders();
    }
    return ReplaceAIOrder(pOrder, pUnits, pMap, pDatabase, pObstacles, pHoles);
}

void CHierarchyCompany::RemoveAIOrders()
{
    // Clears the company's own AI orders first, then each platoon's.
    CHierarchyPlatoon::RemoveAIOrders();
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->RemoveAIOrders();
    }
}

int CHierarchyCompany::FillUnitList(CTaskOrgArray* pList, BOOL bWithName) const
{
    // If the company's own fill fails, 0 is returned and no platoon is added. Later platoon
    // failures are ignored.
    if (!CHierarchyPlatoon::FillUnitList(pList, bWithName))
        return 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->FillUnitList(pList, bWithName);
    }
    // Set after the platoons have filled the list, so the company's side is the one left in the
    // list.
    pList->m_nSide = m_nSide;
    return 1;
}

CHierarchyElement* CHierarchyCompany::FindElementByName(const CString& strName, BOOL bRemove)
{
    // bRemove is passed down, so when it is set the first match is taken out of whichever level
    // held it. The search stops at that first match.
    if (CHierarchyElement* pElement = CHierarchyPlatoon::FindElementByName(strName, bRemove))
        return pElement;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        CHierarchyElement* pElement = pPlatoon != nullptr ? pPlatoon->FindElementByName(strName, bRemove) : nullptr;
        if (pElement != nullptr)
            return pElement;
    }
    return nullptr;
}

HTREEITEM CHierarchyCompany::InsertTreeItems(CTreeCtrl* pTree, const CStringArray& names, HTREEITEM hParent)
{
    // If the company's own tree item cannot be inserted, no platoon item is added and null is
    // returned.
    const HTREEITEM hItem = CHierarchyPlatoon::InsertTreeItems(pTree, names, hParent);
    if (hItem == nullptr)
        return nullptr;
    for (int i = 0; i < GetSize(); ++i)
    {
        // Each platoon's items are inserted under the company's item, which keeps the tree nested.
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->InsertTreeItems(pTree, names, hItem);
    }
    return hItem;
}

void CHierarchyCompany::CollectSymbolNames(CStringArray& names) const
{
    // Appends the company's own symbol names, then each platoon's, to the same array.
    CHierarchyPlatoon::CollectSymbolNames(names);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->CollectSymbolNames(names);
    }
}

int CHierarchyCompany::GetAveragePosition(float& fX, float& fY, int& nCount, CKDRDatabase* pDatabase,
                                          CKDRUnits* pUnits) const
{
    // Each part's average weighs by the number of units it covers.
    float fPartX = 0.0f;
    float fPartY = 0.0f;
    int nPart = 0;
    CHierarchyPlatoon::GetAveragePosition(fPartX, fPartY, nPart, pDatabase, pUnits);
    // Each part's average is turned back into a sum by multiplying with its unit count. For
    // example, own (10,0) over 2 units and one platoon at (40,0) over 3 units give 20 + 120 = 140
    // over 5, so fX = 28.
    float fSumX = fPartX * static_cast<float>(nPart);
    float fSumY = fPartY * static_cast<float>(nPart);
    int nTotal = nPart;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        if (pPlatoon == nullptr)
            continue;
        pPlatoon->GetAveragePosition(fPartX, fPartY, nPart, pDatabase, pUnits);
        fSumX += fPartX * static_cast<float>(nPart);
        fSumY += fPartY * static_cast<float>(nPart);
        nTotal += nPart;
    }
    // nCount becomes the total number of units over all parts.
    nCount = nTotal;
    // With no units at all, fX and fY are set to 0 and the method returns 0, so no division by
    // zero can happen.
    fX = nTotal > 0 ? fSumX / static_cast<float>(nTotal) : 0.0f;
    fY = nTotal > 0 ? fSumY / static_cast<float>(nTotal) : 0.0f;
    return nTotal > 0 ? 1 : 0;
}

int CHierarchyCompany::ResetFormation(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, BOOL bKeepPath)
{
    // The company's own reset always passes TRUE for bKeepPath, while the platoons receive the
    // caller's bKeepPath. The company's path is then reset separately below.
    int nResult = CHierarchyPlatoon::ResetFormation(pUnits, pMap, pDatabase, TRUE);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nResult |= pPlatoon->ResetFormation(pUnits, pMap, pDatabase, bKeepPath);
    }
    ResetPath(pUnits);
    return nResult;
}

int CHierarchyCompany::IndexOfElementByName(const CString& strName) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        // Looks only at direct children: an element's or a container's own name matches, but names
        // inside a platoon do not.
        CObject* pChild = GetChild(i);
        if (const CHierarchyElement* pElement = AsElement(pChild))
        {
            if (pElement->m_strName == strName)
                return i;
        }
        else if (const CHierarchyPlatoon* pContainer = AsContainer(pChild))
        {
            if (pContainer->m_strName == strName)
                return i;
        }
    }
    // kUnset means no direct child has that name.
    return kUnset;
}

float CHierarchyCompany::GetHeading(CKDRUnits* pUnits)
{
    const float fOwn = CHierarchyPlatoon::GetHeading(pUnits);
    // kUnsetFloat marks "no heading". The company's own heading wins; otherwise the first platoon
    // that has one is used.
    if (fOwn != kUnsetFloat)
        return fOwn;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        const float fHeading = pPlatoon != nullptr ? pPlatoon->GetHeading(pUnits) : kUnsetFloat;
        if (fHeading != kUnsetFloat)
            return fHeading;
    }
    return kUnsetFloat;
}

int CHierarchyCompany::RecallDetached(CHierarchyArray* pHierarchy, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                      CKDRDatabase* pDatabase, int nLevel)
{
    // Both the hierarchy and the units are needed; without either, nothing is recalled and 0 is
    // returned.
    if (pHierarchy == nullptr || pUnits == nullptr)
        return 0;
    CHierarchyPlatoon::RecallDetached(pHierarchy, pUnits, pMap, pDatabase, nLevel);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->RecallDetached(pHierarchy, pUnits, pMap, pDatabase, nLevel);
    }
    // Leaders are picked again after the recall, platoons first and then the company (see
    // PickLeader), and the company's path is reset. The method always returns 1 past the null
    // check.
    PickLeader(pHierarchy);
    ResetPath(pUnits);
    return 1;
}

int CHierarchyCompany::RecallAllDetached(CHierarchyArray* pHierarchy, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                         CKDRDatabase* pDatabase, int nLevel)
{
    // Read once before the loop, so every platoon is handled the same way in one call.
    const BOOL bFormation = m_pOrders != nullptr && m_pOrders->GetFormationOrder() != nullptr;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        if (pPlatoon == nullptr)
            continue;
        if (!bFormation)
        {
            pPlatoon->RecallAllDetached(pHierarchy, pUnits, pMap, pDatabase, nLevel);
            continue;
        }
        // In a company formation the elements come back to the company's
        // route and its toggles, not to their platoons'.
        for (int k = 0; k < pPlatoon->GetSize(); ++k)
        {
            CHierarchyElement* pElement = pPlatoon->GetElement(k);
            // Only detached elements whose Refresh at platoon level returns 1 are given the
            // company's route; the rest stay as they are.
            if (pElement != nullptr && pElement->m_bDetached &&
                pElement->Refresh(pHierarchy, pUnits, HIERARCHY_PLATOON) == 1)
                GiveRouteToElement(pElement, pUnits, pMap, pDatabase);
        }
    }
    // The company's own recall runs last in both cases, after the platoons have been handled.
    return CHierarchyPlatoon::RecallAllDetached(pHierarchy, pUnits, pMap, pDatabase, nLevel);
}

int CHierarchyCompany::RecallDetachedByName(const CString& strName, CHierarchyArray* pHierarchy, CKDRUnits* pUnits,
                                            CKDRGameMap* pMap, CKDRDatabase* pDatabase, int nLevel)
{
    const int nOwn = CHierarchyPlatoon::RecallDetachedByName(strName, pHierarchy, pUnits, pMap, pDatabase, nLevel);
    // A nonzero result from the company's own elements ends the search; otherwise the first
    // platoon with a nonzero result wins, and 0 means none recalled.
    if (nOwn != 0)
        return nOwn;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        const int nResult = pPlatoon != nullptr
                                ? pPlatoon->RecallDetachedByName(strName, pHierarchy, pUnits, pMap, pDatabase, nLevel)
                                : 0;
        if (nResult != 0)
            return nResult;
    }
    return 0;
}

BOOL CHierarchyCompany::HasDetachedAliveElement() const
{
    // TRUE as soon as any level has a detached element still alive.
    if (CHierarchyPlatoon::HasDetachedAliveElement())
        return TRUE;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        if (pPlatoon != nullptr && pPlatoon->HasDetachedAliveElement())
            return TRUE;
    }
    return FALSE;
}

int CHierarchyCompany::ApplyNodeFormations(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                           CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        // Platoon formations are applied first; only the company's own result is returned.
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->ApplyNodeFormations(pUnits, pMap, pDatabase, pObstacles, pHoles);
    }
    return CHierarchyPlatoon::ApplyNodeFormations(pUnits, pMap, pDatabase, pObstacles, pHoles);
}

void CHierarchyCompany::DrawPath(CKDRGameMap* pMap, BOOL bSelected)
{
    // The company's path is drawn first, so each platoon's path is drawn after it.
    CHierarchyPlatoon::DrawPath(pMap, bSelected);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->DrawPath(pMap, bSelected);
    }
}

int CHierarchyCompany::ClearStops(CKDRUnits* pUnits)
{
    // Results are ORed over the company and all platoons.
    int nResult = CHierarchyPlatoon::ClearStops(pUnits);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nResult |= pPlatoon->ClearStops(pUnits);
    }
    return nResult;
}

int CHierarchyCompany::CheckConditionalStarts(DWORD dwEvent, DWORD id1, DWORD id2, DWORD id3, DWORD id4, DWORD id5,
                                              DWORD id6, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    // The company's own starts first; the first that fires ends the check.
    if (CHierarchyPlatoon::CheckConditionalStarts(dwEvent, id1, id2, id3, id4, id5, id6, pUnits, pMap, pDatabase))
        return 1;
    // The first platoon whose start fires ends the loop, so later platoons do not react to the
    // same event in this call.
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        if (pPlatoon != nullptr &&
            pPlatoon->CheckConditionalStarts(dwEvent, id1, id2, id3, id4, id5, id6, pUnits, pMap, pDatabase))
            return 1;
    }
    return 0;
}

int CHierarchyCompany::AttachCallBackUnits(CCallBackUnitArray* pRecords, int nFirstWord, CKDRUnits* pUnits,
                                           CKDRDatabase* pDatabase) const
{
    // All parts add records to the same array; the return value sums the counts each part reports.
    int nAdded = CHierarchyPlatoon::AttachCallBackUnits(pRecords, nFirstWord, pUnits, pDatabase);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nAdded += pPlatoon->AttachCallBackUnits(pRecords, nFirstWord, pUnits, pDatabase);
    }
    return nAdded;
}

int CHierarchyCompany::ShiftPath(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, float fX2, float fY2,
                                 BOOL bSkip)
{
    // The same shift goes to every part, each part's result is dropped, and the method always
    // returns 1.
    CHierarchyPlatoon::ShiftPath(pUnits, pMap, pDatabase, fX2, fY2, bSkip);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->ShiftPath(pUnits, pMap, pDatabase, fX2, fY2, bSkip);
    }
    return 1;
}

int CHierarchyCompany::ReceivePath(const CNodeArray* pPath, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                   CKDRDatabase* pDatabase, float fX, float fY, BOOL bFromStart)
{
    float fPosX = kUnsetFloat;
    float fPosY = kUnsetFloat;
    // The company's current position is the anchor for the copy. A negative coordinate rejects the
    // path, as does a missing source or a company with no path.
    GetPosition(fPosX, fPosY, pUnits);
    if (pPath == nullptr || m_pPath == nullptr || fPosX < 0.0f || fPosY < 0.0f)
        return 0;
    // The given path is copied into a local array before m_pPath is rewritten, so the source stays
    // unchanged even when the caller passes m_pPath itself.
    const CNodeArray given(*pPath);
    // bFromStart picks CopyWithStart; otherwise CopyOffset is used. Both are anchored at the
    // company's position, and a failed copy returns 0.
    const BOOL bCopied =
        bFromStart ? m_pPath->CopyWithStart(given, fPosX, fPosY, pMap) : m_pPath->CopyOffset(given, fPosX, fPosY, pMap);
    if (!bCopied)
        return 0;
    // Without a company formation each platoon follows the new path from
    // its own place.
    if (m_pOrders == nullptr || m_pOrders->GetFormationOrder() == nullptr)
    {
        for (int i = 0; i < GetSize(); ++i)
        {
            // Each platoon receives the company's freshly copied path, always with bFromStart
            // TRUE.
            if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
                pPlatoon->ReceivePath(m_pPath, pUnits, pMap, pDatabase, fX, fY, TRUE);
        }
    }
    // The company executes its own path after the platoons have theirs, passing FALSE as the last
    // flag.
    ExecutePath(pUnits, pMap, pDatabase, fX, fY, FALSE);
    return bCopied;
}

int CHierarchyCompany::PlanPath(const CNodeArray* pPath, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                float fX, float fY)
{
    if (pUnits == nullptr)
        return 0;
    float fPosX = kUnsetFloat;
    float fPosY = kUnsetFloat;
    // The first node of the company's path is moved to its current position, or the path is reset
    // to that point when it has no usable first node. This happens only when the position is known
    // and not negative.
    if (m_pPath != nullptr && GetPosition(fPosX, fPosY, pUnits) && fPosX >= 0.0f && fPosY >= 0.0f)
    {
        if (m_pPath->GetSize() == 0 || m_pPath->GetAt(0) == nullptr)
            m_pPath->ResetToPoint(fPosX, fPosY, m_nSide != 0);
        else
        {
            m_pPath->GetAt(0)->m_fX = fPosX;
            m_pPath->GetAt(0)->m_fY = fPosY;
        }
    }
    // A null or empty plan still returns 1 after the re-anchoring above; nothing else changes.
    if (pPath == nullptr || pPath->GetSize() == 0)
        return 1;
    CHierarchyPlatoon::PlanPath(pPath, pUnits, pMap, pDatabase, fX, fY);
    if (m_pOrders == nullptr || m_pOrders->GetFormationOrder() == nullptr)
    {
        for (int i = 0; i < GetSize(); ++i)
        {
            CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
            // The platoon's position is read without a success check; CopyPath gets whatever
            // GetPosition leaves in these values.
            float fPlatoonX = kUnsetFloat;
            float fPlatoonY = kUnsetFloat;
            if (pPlatoon == nullptr)
                continue;
            pPlatoon->GetPosition(fPlatoonX, fPlatoonY, pUnits);
            // Without a company formation, each platoon copies the given plan from its own
            // position and then executes it with TRUE.
            pPlatoon->CopyPath(fPlatoonX, fPlatoonY, pPath, pUnits, pMap, TRUE);
            pPlatoon->ExecutePath(pUnits, pMap, pDatabase, fX, fY, TRUE);
        }
    }
    return 1;
}

CTaskOrgArray* CHierarchyCompany::SelectInRectangle(float fX1, float fY1, float fX2, float fY2, BOOL bWanted,
                                                    CKDRUnits* pUnits)
{
    // The company's own list is the result, and the caller owns it. Each platoon's list is copied
    // into it and then freed through unique_ptr.
    CTaskOrgArray* pList = CHierarchyPlatoon::SelectInRectangle(fX1, fY1, fX2, fY2, bWanted, pUnits);
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        if (pPlatoon == nullptr)
            continue;
        std::unique_ptr<CTaskOrgArray> pTheirs(pPlatoon->SelectInRectangle(fX1, fY1, fX2, fY2, bWanted, pUnits));
        pList->AppendCopies(*pTheirs);
    }
    return pList;
}

void CHierarchyCompany::GetElementLabels(CStringArray& labels, CKDRDatabase* pDatabase, CKDRUnits* pUnits) const
{
    CHierarchyPlatoon::GetElementLabels(labels, pDatabase, pUnits);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->GetElementLabels(labels, pDatabase, pUnits);
    }
}

void CHierarchyCompany::DrawUnitSymbol(DWORD dwOptions, BOOL bPlatoons, BOOL bCompanies, CKDRGameMap* pMap,
                                       CKDRDatabase* pDatabase, CKDRUnits* pUnits)
{
    // bCompanies controls the company's own symbol and bPlatoons controls the platoon symbols.
    // Both flags still go to the platoons unchanged.
    if (bCompanies)
        CHierarchyPlatoon::DrawUnitSymbol(dwOptions, bPlatoons, bCompanies, pMap, pDatabase, pUnits);
    if (!bPlatoons)
        return;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->DrawUnitSymbol(dwOptions, bPlatoons, bCompanies, pMap, pDatabase, pUnits);
    }
}

void CHierarchyCompany::DrawCircleSymbol(BOOL bPlatoons, BOOL bCompanies, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                         CKDRGameMap* pMap, DWORD dwOptions)
{
    // Follows the same flag rules as DrawUnitSymbol, for circle symbols.
    if (bCompanies)
        CHierarchyPlatoon::DrawCircleSymbol(bPlatoons, bCompanies, pUnits, pDatabase, pMap, dwOptions);
    if (!bPlatoons)
        return;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->DrawCircleSymbol(bPlatoons, bCompanies, pUnits, pDatabase, pMap, dwOptions);
    }
}

BOOL CHierarchyCompany::HasFireDirectionFor(int nUnit, int nArray, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                            BOOL bFlag) const
{
    // TRUE as soon as the company or any platoon has a fire direction for that unit and array.
    if (CHierarchyPlatoon::HasFireDirectionFor(nUnit, nArray, pUnits, pDatabase, bFlag))
        return TRUE;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        if (pPlatoon != nullptr && pPlatoon->HasFireDirectionFor(nUnit, nArray, pUnits, pDatabase, bFlag))
            return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Container operations

int CHierarchyCompany::SetTreeItemHandle(HTREEITEM hOld, HTREEITEM hNew)
{
    // The company's own handle is checked first. Then every container child found by AsContainer
    // is checked, and the first one that swaps the handle ends the search.
    if (CHierarchyPlatoon::SetTreeItemHandle(hOld, hNew))
        return 1;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pContainer = AsContainer(GetChild(i));
        if (pContainer != nullptr && pContainer->SetTreeItemHandle(hOld, hNew))
            return 1;
    }
    return 0;
}

void CHierarchyCompany::PickLeader(CHierarchyArray* pHierarchy)
{
    // Without a hierarchy, no leader is picked at any level.
    if (pHierarchy == nullptr)
        return;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->PickLeader(pHierarchy);
    }
    // Runs after every platoon has picked its leader, so the company's choice comes after all of
    // theirs.
    CHierarchyPlatoon::PickLeader(pHierarchy);
}

void CHierarchyCompany::ClearLeaders(CHierarchyArray* pHierarchy)
{
    // Clears the company's leaders first, then each platoon's.
    CHierarchyPlatoon::ClearLeaders(pHierarchy);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->ClearLeaders(pHierarchy);
    }
}

BOOL CHierarchyCompany::NameExists(const CString& strName) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CObject* pChild = GetChild(i);
        // Unlike IndexOfElementByName, this recurses: a container matches by its own name or by
        // any name inside it.
        if (const CHierarchyElement* pElement = AsElement(pChild))
        {
            if (pElement->m_strName == strName)
                return TRUE;
        }
        else if (const CHierarchyPlatoon* pContainer = AsContainer(pChild))
        {
            if (pContainer->m_strName == strName || pContainer->NameExists(strName))
                return TRUE;
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Company-only slots and operations

int CHierarchyCompany::FindElementAnywhere(int nUnit, int nArray, int& nPlatoon) const
{
    // Platoons are searched before the company's own task organisation. A hit returns the index
    // inside that platoon and writes the platoon's slot to nPlatoon.
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        const int nIndex = pPlatoon != nullptr ? pPlatoon->FindTaskOrg(nUnit, nArray) : kUnset;
        if (nIndex != kUnset)
        {
            nPlatoon = i;
            return nIndex;
        }
    }
    // A hit at company level is reported with nPlatoon set to kUnset, which lets the caller tell
    // it apart from a hit in a platoon.
    nPlatoon = kUnset;
    return FindTaskOrg(nUnit, nArray);
}

// Always returns 0: the company accepts no dropped item.
int CHierarchyCompany::AcceptDroppedItem(CObject*, int) { return 0; }
// Always returns 0: the company gives up no dragged item.
int CHierarchyCompany::TakeDraggedItem(const CString&, int) { return 0; }

CHierarchyPlatoon* CHierarchyCompany::TakePlatoonByName(const CString& strName, BOOL bRemove)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        // Finds the first direct platoon with exactly that name; elements are skipped.
        if (pPlatoon == nullptr || pPlatoon->m_strName != strName)
            continue;
        // With bRemove, the platoon is taken out of the company but not deleted, so the returned
        // pointer stays valid and the caller is left holding it.
        if (bRemove)
            RemoveAtNoDelete(i);
        return pPlatoon;
    }
    return nullptr;
}

CHierarchyPlatoon* CHierarchyCompany::FindPlatoonByName(const CString& strName) const
{
    // Comparing lengths first rules out most names cheaply; the first platoon with an equal name
    // is returned, and nothing is removed.
    const int nLength = strName.GetLength();
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        if (pPlatoon != nullptr && pPlatoon->m_strName.GetLength() == nLength && pPlatoon->m_strName == strName)
            return pPlatoon;
    }
    return nullptr;
}

CHierarchyElement* CHierarchyCompany::FindElementInCompany(const CString& strName, CHierarchyPlatoon*& pPlatoon)
{
    // Three outcomes: the company holds the element itself (element returned, pPlatoon null); a
    // platoon carries the name (that platoon returned through pPlatoon, element null); or an
    // element inside a platoon matches (both set). Nothing is removed.
    pPlatoon = nullptr;
    if (CHierarchyElement* pElement = CHierarchyPlatoon::FindElementByName(strName, FALSE))
        return pElement;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pChild = GetPlatoon(i);
        if (pChild == nullptr)
            continue;
        // A platoon's own name is checked before its elements, so a platoon and an element sharing
        // a name give the platoon.
        if (pChild->m_strName == strName)
        {
            pPlatoon = pChild;
            return nullptr;
        }
        if (CHierarchyElement* pElement = pChild->FindElementByName(strName, FALSE))
        {
            pPlatoon = pChild;
            return pElement;
        }
    }
    return nullptr;
}

void CHierarchyCompany::RemoveAllPlatoons()
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        if (pPlatoon == nullptr)
            continue;
        // Each platoon's children are detached without deletion before the platoon itself is
        // deleted.
        pPlatoon->RemoveAllNoDelete();
        delete pPlatoon;
    }
    // The company's child list is then cleared without deleting anything more, so direct elements
    // are dropped from the list but not deleted here.
    RemoveAllNoDelete();
}

BOOL CHierarchyCompany::FindPlatoonPosition(float& fX, float& fY, CKDRUnits* pUnits) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        // The first platoon that reports a formation position supplies it; otherwise both values
        // are set to kUnsetFloat and FALSE is returned.
        if (pPlatoon != nullptr && pPlatoon->GetFormationPosition(fX, fY, pUnits, FALSE))
            return TRUE;
    }
    fX = kUnsetFloat;
    fY = kUnsetFloat;
    return FALSE;
}

void CHierarchyCompany::OrderPlatoons(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int& nOthers)
{
    // Pairs a child with the two keys it can be sorted by.
    struct Ranked
    {
        CObject* pChild;
        int nEngineers;
        int nValue;
    };
    std::vector<Ranked> engineers;
    std::vector<Ranked> others;
    std::vector<CObject*> elements;
    for (int i = 0; i < GetSize(); ++i)
    {
        CObject* pChild = GetChild(i);
        const CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        if (pPlatoon == nullptr)
        {
            elements.push_back(pChild);
            continue;
        }
        // Platoons with at least one live engineer go to the first group, ranked by engineer
        // count; the rest are ranked by average vehicle value. nCategory is filled but not used.
        const int nEngineers = pPlatoon->CountLiveVehicles(ROLE_ENGINEER, pUnits, pDatabase);
        int nCategory = 0;
        const int nValue = pPlatoon->GetAverageVehicleValues(nCategory, pUnits, pDatabase);
        (nEngineers > 0 ? engineers : others).push_back({pChild, nEngineers, nValue});
    }
    // stable_sort keeps the original order when keys tie. For example, A (no engineers, value 5),
    // B (2 engineers), C (no engineers, value 9) and element E end up as B, C, A, E, with nOthers
    // = 2.
    std::stable_sort(engineers.begin(), engineers.end(),
                     [](const Ranked& a, const Ranked& b) { return a.nEngineers > b.nEngineers; });
    std::stable_sort(others.begin(), others.end(),
                     [](const Ranked& a, const Ranked& b) { return a.nValue > b.nValue; });
    nOthers = static_cast<int>(others.size());
    // The list is cleared without deleting anything and the same pointers are added back in the
    // new order, so no child is freed or copied.
    RemoveAllNoDelete();
    for (const Ranked& r : engineers)
        Add(r.pChild);
    for (const Ranked& r : others)
        Add(r.pChild);
    // Non-platoon children go last, in their original order.
    for (CObject* pChild : elements)
        Add(pChild);
}
