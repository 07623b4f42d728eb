// The mount and dismount orders' work: planning which team boards which
// carrier, walking the passengers to their carriers pass after pass, and
// ending when nobody is left to board or nothing is left to wait for.
//
// A passenger farther than 60 m from its carrier is routed to the point
// 30 m short of it, and not again while its path already ends within 60 m
// of the carrier: a path is planned once per approach, not once per pass.

#include "orders/UnitOrderKinds.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "orders/UnitOrderArray.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitMoveSupport.h"

#include <cmath>

namespace
{
// A carrier takes its passenger this near (metres); a passenger sent to it
// stops this much short of it.
constexpr float kBoardingReach = 60.0f;
constexpr float kApproachShort = 30.0f;
// The unit toggles the order applies: the group to mount halts, the
// carriers go round obstacles.
constexpr DWORD kStopBit = UNIT_ORDER_STOP;
constexpr DWORD kBypassBit = UNIT_ORDER_BYPASS_OBSTACLES;
// The mode of travel that moves on foot.
constexpr int kTravelDismounted = 2;
// Troop carriers, the role the dismount order counts the element's
// vehicles by, and the element's state tests it waits on: carriers hold
// personnel, all carriers are unloaded, teams are still getting out.
constexpr DWORD kCarrierRole = 0x200;
constexpr DWORD kStateCarriersLoaded = 4;
constexpr DWORD kStateCarriersEmpty = 512;
constexpr DWORD kStateTeamsLeaving = 8192;
// The state tests' count limit that limits nothing.
constexpr int kNoCountLimit = 99999;

// Catalogue sprite names that Draw loads on first use, picking the dismount one when the order's
// type is UORD_DISMOUNT.
const char* const MOUNT_ICON = "Carrier Mounting Grey";
const char* const DISMOUNT_ICON = "Carrier Dismounting Grey";

// Measures only the map plane from m_fX and m_fY. Update uses it for the 60 m boarding test, and
// SendTowards uses it for the share of the way to travel.
float Distance(const CUnit& a, const CUnit& b) { return std::hypot(a.m_fX - b.m_fX, a.m_fY - b.m_fY); }

// The plan's entry: a company-level node pairing its first element (the
// carrier) with its first platoon (the passengers).
BOOL CarrierAndPassengers(CHierarchyCompany* pEntry, CHierarchyElement*& pCarrier, CHierarchyPlatoon*& pPassengers)
{
    // Both outputs start null, so a null entry or an empty node reports failure with nothing
    // found.
    pCarrier = nullptr;
    pPassengers = nullptr;
    // Scans every child index and keeps the first non-null element and the first non-null platoon,
    // so the carrier and the passengers may come from different indices.
    for (int k = 0; pEntry != nullptr && k < pEntry->GetSize(); ++k)
    {
        if (pCarrier == nullptr)
            pCarrier = pEntry->GetElement(k);
        if (pPassengers == nullptr)
            pPassengers = pEntry->GetPlatoon(k);
    }
    // Both halves must exist; Update removes an entry that lacks either one.
    return pCarrier != nullptr && pPassengers != nullptr;
}

// Sends the passenger towards its carrier unless its path already ends
// within reach of it.
void SendTowards(CUnit& passenger, const CUnit& carrier, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    // This is the last node of the passenger's current path, or null when it has no path or an
    // empty one.
    const CNode* pLast =
        passenger.m_pPath != nullptr && passenger.m_pPath->GetSize() > 0
            ? passenger.m_pPath->GetAt(passenger.m_pPath->GetSize() - 1)
            : nullptr;
    // The test uses the carrier's position now. A carrier that has moved more than 60 m from where
    // the path ends gets the passenger re-routed on this pass.
    if (pLast != nullptr && std::hypot(pLast->m_fX - carrier.m_fX, pLast->m_fY - carrier.m_fY) <= kBoardingReach)
        return;
    const float fDistance = Distance(passenger, carrier);
    // Update calls this only when the distance exceeds kBoardingReach, so fDistance is above 60
    // and fShare lies between 0.5 and 1. For example, a passenger 100 m away gets fShare 0.7 and a
    // target 70 m along the line, which is 30 m short of the carrier.
    const float fShare = (fDistance - kApproachShort) / fDistance;
    passenger.ClearMarchSpeed();
    passenger.RouteTo(passenger.m_fX + (carrier.m_fX - passenger.m_fX) * fShare,
                      passenger.m_fY + (carrier.m_fY - passenger.m_fY) * fShare, pDatabase, pMap, TRUE, FALSE);
}

// A plan that cannot be kept: the element's AI orders travel on foot.
void TravelDismounted(CHierarchyPlatoon* pElement)
{
    // A null element or one without AI orders leaves everything unchanged.
    CUnitOrderArray* pOrders = pElement != nullptr ? pElement->m_pAIOrders : nullptr;
    for (int i = 0; pOrders != nullptr && i < pOrders->GetSize(); ++i)
    {
        // An order that is not a CUOrdAIOrder is skipped, because a null cast ends the inner loop
        // at once.
        auto* pOrder = dynamic_cast<CUOrdAIOrder*>(pOrders->GetAt(i));
        for (int k = 0; pOrder != nullptr && k < pOrder->m_pData->GetSize(); ++k)
        {
            auto* pMode = dynamic_cast<CUOrdAIOrderDataModeOfTravel*>(pOrder->m_pData->GetAt(k));
            // Only modes that already include the on-foot bit are touched, and they are narrowed
            // to exactly that bit. For example, mode 3 becomes 2, while mode 1 stays as it is.
            if (pMode != nullptr && (pMode->m_nTravelMode & kTravelDismounted) != 0)
                pMode->m_nTravelMode = kTravelDismounted;
        }
    }
}

// Applies one unit order bit to the whole element; the list of units it reached is gathered in a
// local and then dropped.
void ApplyToggle(CKDRUnits* pUnits, DWORD dwBit, CHierarchyPlatoon* pElement, CKDRDatabase* pDatabase,
                 CKDRGameMap* pMap, CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    CTaskOrgArray reached;
    pUnits->ApplyOrderToElement(dwBit, &reached, pElement, pDatabase, pMap, pObstacles, pHoles, 1, 1, kUnsetFloat,
                                kUnsetFloat, kUnsetFloat);
}
}  // namespace

// ---------------------------------------------------------------------------
// Mount

void CUOrdMount::Draw(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRDatabase*, CKDRGameMap* pMap, CWnd*, DWORD,
                      int nFlag, BOOL, BOOL)
{
    // Draws nothing unless there is an element and a map and nFlag is 0.
    if (pElement == nullptr || pMap == nullptr || nFlag != 0)
        return;
    // The sprite is loaded on the first draw and reused afterwards. If loading fails, m_pIcon
    // stays null and the next Draw tries again, while m_bOwnsIcon stays FALSE.
    if (m_pIcon == nullptr)
    {
        m_pIcon = LoadCatalogueSprite(GetOrderType() == UORD_DISMOUNT ? DISMOUNT_ICON : MOUNT_ICON);
        m_bOwnsIcon = m_pIcon != nullptr;
    }
    float fX = kUnsetFloat;
    float fY = kUnsetFloat;
    // No icon appears when the element reports no leader position.
    if (m_pIcon != nullptr && pElement->GetLeaderPosition(fX, fY, pUnits))
        DrawSpriteAtMapPoint(m_pIcon, fX, fY, pMap);
}

int CUOrdMount::AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap*)
{
    // Only a missing element returns 0; any item, whether recognised or not, otherwise yields 1.
    if (pElement == nullptr)
        return 0;
    if (const auto* pMode = dynamic_cast<const CUOrdAIOrderDataModeOfTravel*>(pItem))
    {
        const BOOL bOnFoot = (pMode->m_nTravelMode & kTravelDismounted) != 0;
        // A mount order is skipped when the travel mode includes going on foot, and a dismount
        // order is skipped when it does not. For example, mode 2 skips a mount and lets a dismount
        // run. Execute then returns 1 without acting.
        m_bSkipByTravelMode = GetOrderType() == UORD_DISMOUNT ? !bOnFoot : bOnFoot;
    }
    const auto* pForce = dynamic_cast<const CUOrdAIOrderDataSpecifiedForce*>(pItem);
    // A specified force matters only to a mount order; it becomes the group that boards, replacing
    // the element as the passengers in Plan.
    if (pForce != nullptr && GetOrderType() == UORD_MOUNT)
    {
        // A force from an earlier item is freed only if this order resolved it itself.
        if (m_bOwnsForce)
            delete m_pForce;
        const int nRoleFlags = static_cast<int>(CUOrdAIOrderData::ForceTypesToRoleFlags(pForce->m_dwForceMask));
        m_pForce = CUOrdAIOrderData::ResolveForce(nullptr, pUnits, pDatabase, pElement, kUnset, nRoleFlags,
                                                  pForce->m_strUnitName, kUnset);
        // When nothing resolves, m_pForce is null and Plan falls back to the element itself.
        m_bOwnsForce = m_pForce != nullptr;
    }
    return 1;
}

int CUOrdMount::Plan(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRHoles* pHoles,
                     CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    // The plan array is created once and kept across calls. Update dereferences it without a
    // check, so Plan must run before Update.
    if (m_pCarriedUnits == nullptr)
        m_pCarriedUnits = new CHierarchyArray;
    // Without a resolved force, the same element is both the passengers and the carriers.
    CHierarchyPlatoon* pGroup = m_pForce != nullptr ? m_pForce : pElement;
    // During deployment the boarding happens at once: every unit of the group is loaded into the
    // element's vehicles, with no plan and no toggles.
    if (unit_move::IsDeployment())
    {
        CTaskOrgArray passengers;
        CTaskOrgArray carriers;
        pGroup->FillUnitList(&passengers, FALSE);
        pElement->FillUnitList(&carriers, FALSE);
        passengers.m_nSide = pGroup->m_nSide;
        carriers.m_nSide = pElement->m_nSide;
        pUnits->MountUnits(&passengers, &carriers, pMap, pDatabase);
        return 1;
    }
    // A failed plan returns 0 before either toggle is applied.
    if (!m_pCarriedUnits->PlanMount(pElement, pGroup, pUnits, pDatabase, pMap))
        return 0;
    // The stop toggle goes to the passengers and the bypass toggle to the carriers, each only
    // after the plan succeeds.
    ApplyToggle(pUnits, kStopBit, pGroup, pDatabase, pMap, pObstacles, pHoles);
    ApplyToggle(pUnits, kBypassBit, pElement, pDatabase, pMap, pObstacles, pHoles);
    return 1;
}

void CUOrdMount::ReplaceMountOrders(CHierarchyPlatoon* pContainer) const
{
    // A container that cannot be found or has no order list is left alone.
    if (pContainer == nullptr || pContainer->m_pOrders == nullptr)
        return;
    // The container's UORD_MOUNT orders are removed before this order's copy is added, so a second
    // Execute does not stack copies.
    pContainer->m_pOrders->RemoveOrdersOfType(UORD_MOUNT);
    pContainer->m_pOrders->AddOrder(new CUOrdMount(*this));
}

int CUOrdMount::Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CHierarchyPlatoon*, CKDRUnits* pUnits,
                        CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pElement == nullptr || pUnits == nullptr)
        return 0;
    // A skipped order counts as done (1) without planning anything.
    if (m_bSkipByTravelMode)
        return 1;
    const BOOL bDeployment = unit_move::IsDeployment();
    if (!Plan(pElement, pUnits, pObstacles, pHoles, pDatabase, pMap))
        return 0;
    // In deployment, Plan has already loaded the units, so no copies of the order are handed down.
    if (bDeployment)
        return 1;
    // A battalion hands a copy of the order to each child platoon, looked up by name. Any other
    // level takes the copy itself.
    if (pElement->GetLevel() == HIERARCHY_BATTALION)
    {
        for (int i = 0; i < pElement->GetSize(); ++i)
        {
            const auto* pChild = dynamic_cast<const CHierarchyPlatoon*>(pElement->GetChild(i));
            if (pChild != nullptr)
                ReplaceMountOrders(pUnits->FindElementByName(pChild->m_strName));
        }
    }
    else
    {
        ReplaceMountOrders(pElement);
    }
    return 1;
}

int CUOrdMount::Update(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                       CKDRObstacles*, CKDRHoles*)
{
    if (pElement == nullptr || pUnits == nullptr || pMap == nullptr || pDatabase == nullptr)
        return 0;
    // Relies on an earlier Plan having created the plan array.
    CHierarchyArray& plan = *m_pCarriedUnits;
    const int nSide = plan.m_nSide;
    // i advances only at the end of a pass; after a removal the entry shifted into slot i is
    // examined next.
    for (int i = 0; i < plan.GetSize();)
    {
        auto* pEntry = dynamic_cast<CHierarchyCompany*>(plan.GetChild(i));
        CHierarchyElement* pCarrierElement = nullptr;
        CHierarchyPlatoon* pPassengers = nullptr;
        // An entry that lacks a carrier or passengers, or whose passengers are all gone, has
        // finished and is removed.
        if (!CarrierAndPassengers(pEntry, pCarrierElement, pPassengers) || pPassengers->GetSize() == 0)
        {
            plan.RemoveAt(i);
            continue;
        }
        CUnit* pCarrier = pUnits->GetUnit(pCarrierElement->m_nUnit, pCarrierElement->m_nArray, nSide);
        // Once the carrier is missing, destroyed or unable to carry, its entry is taken out
        // without being deleted, because its passengers are still read below before the entry is
        // deleted.
        if (pCarrier == nullptr || pCarrier->m_bDestroyed || !pCarrier->CanCarry(pDatabase, FALSE))
        {
            // Its passengers still on the ground look for another carrier.
            plan.RemoveAtNoDelete(i);
            // The flag starts TRUE, so an entry with nobody left to place simply disappears. The
            // loop stops at the first passenger that cannot be placed.
            BOOL bReplanned = TRUE;
            for (int k = 0; k < pPassengers->GetSize() && bReplanned; ++k)
            {
                const CHierarchyElement* pPassenger = pPassengers->GetElement(k);
                const CUnit* pUnit =
                    pPassenger != nullptr ? pUnits->GetUnit(pPassenger->m_nUnit, pPassenger->m_nArray, nSide) : nullptr;
                // Dead passengers, passengers already aboard and passengers who have dismounted
                // need no new carrier.
                if (pUnit == nullptr || pUnit->m_bDestroyed || pUnit->IsCarried() || pUnit->HasDismounted())
                    continue;
                // A copy is inserted because the entry and its passengers are deleted below. The
                // plan keeps the copy on success; on failure it is deleted here.
                auto* pCopy = new CHierarchyElement(*pPassenger, TRUE);
                bReplanned = plan.InsertUnitsInOrder(pCopy, pUnits->GetPresentHierarchy(nSide), pUnits, pDatabase);
                if (!bReplanned)
                    delete pCopy;
            }
            delete pEntry;
            // When any passenger cannot be re-placed, the element's AI orders switch to travel on
            // foot and the order ends with 0.
            if (!bReplanned)
            {
                TravelDismounted(pElement);
                return 0;
            }
            continue;
        }
        // Passengers are handled only while the carrier is halted by order and has not dismounted;
        // otherwise the entry waits for a later pass.
        if (pCarrier->IsStoppedByOrder() && !pCarrier->HasDismounted())
        {
            // One passenger moves forward per pass, always the first in the list: it is dropped,
            // walked closer or mounted. After mounting, the next pass finds it carried and removes
            // it, so three passengers take at least six passes.
            CHierarchyElement* pPassenger = pPassengers->GetElement(0);
            CUnit* pUnit =
                pPassenger != nullptr ? pUnits->GetUnit(pPassenger->m_nUnit, pPassenger->m_nArray, nSide) : nullptr;
            if (pUnit == nullptr || pUnit->m_bDestroyed || pUnit->IsCarried() || pUnit->HasDismounted())
            {
                pPassengers->RemoveAt(0);
            }
            else if (Distance(*pUnit, *pCarrier) > kBoardingReach)
            {
                SendTowards(*pUnit, *pCarrier, pDatabase, pMap);
            }
            else
            {
                // Within 60 m, the passenger boards this particular carrier.
                pUnits->MountUnits(pPassenger->m_nUnit, pPassenger->m_nArray, nullptr, pCarrierElement->m_nUnit,
                                   pCarrierElement->m_nArray, nSide, nullptr, FALSE, pDatabase, pMap, nullptr,
                                   nullptr, FALSE);
            }
        }
        ++i;
    }
    // Entries left means there is still boarding to wait for. An empty plan reapplies the
    // formation and returns 0 to end the order.
    if (plan.GetSize() > 0)
        return 1;
    pElement->ReapplyFormation(pUnits, pMap, pDatabase, kUnsetFloat, kUnsetFloat);
    return 0;
}

// ---------------------------------------------------------------------------
// Dismount

int CUOrdDismount::Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CHierarchyPlatoon*, CKDRUnits* pUnits,
                           CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pElement == nullptr || pUnits == nullptr)
        return 0;
    if (m_bSkipByTravelMode)
        return 1;
    // Only a battalion that still has a live troop carrier hands the unit dismount order to each
    // child platoon found by name. Every other case does nothing here and leaves the work to
    // Update.
    if (pElement->GetLevel() == HIERARCHY_BATTALION &&
        pElement->CountLiveVehicles(kCarrierRole, pUnits, pDatabase) > 0)
    {
        for (int i = 0; i < pElement->GetSize(); ++i)
        {
            const auto* pChild = dynamic_cast<const CHierarchyPlatoon*>(pElement->GetChild(i));
            CHierarchyPlatoon* pFound = pChild != nullptr ? pUnits->FindElementByName(pChild->m_strName) : nullptr;
            if (pFound != nullptr)
            {
                CTaskOrgArray reached;
                pUnits->ApplyOrderToElement(UNIT_ORDER_DISMOUNT, &reached, pFound, pDatabase, pMap, pObstacles, pHoles,
                                            1, 1, kUnsetFloat, kUnsetFloat, kUnsetFloat);
            }
        }
    }
    // Returns 1 even when no platoon received the order.
    return 1;
}

int CUOrdDismount::Update(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                          CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    if (pElement == nullptr || pUnits == nullptr || pMap == nullptr || pDatabase == nullptr)
        return 0;
    // The element's state tests: some carriers hold personnel (4); all of
    // them are unloaded (512); the teams still get out (8192).
    auto test = [&](DWORD dwState, int nPercent)
    {
        // Runs each state test with no count limit; any nonzero result counts as true.
        return pElement->TestCount(dwState, pUnits, pObstacles, pDatabase, pMap, kNoCountLimit, nPercent, kUnsetFloat,
                                   kUnsetFloat, kUnsetFloat) != 0;
    };
    // The order continues only while the element has live carriers and passes the test for
    // carriers holding personnel.
    if (pElement->CountLiveVehicles(kCarrierRole, pUnits, pDatabase) > 0 && test(kStateCarriersLoaded, 0))
    {
        // The order waits with 1 unless the 100 percent test for all unloaded carriers passes and
        // no team is still leaving.
        if (!test(kStateCarriersEmpty, 100) || test(kStateTeamsLeaving, 0))
            return 1;
        CTaskOrgArray reached;
        // Once both conditions hold, the dismount order is reissued to the whole element on this
        // pass.
        pUnits->ApplyOrderToElement(UNIT_ORDER_DISMOUNT, &reached, pElement, pDatabase, pMap, pObstacles, pHoles, 1, 1,
                                    kUnsetFloat, kUnsetFloat, kUnsetFloat);
        return 1;
    }
    // Without live carriers holding personnel, the formation is reapplied and 0 ends the order.
    pElement->ReapplyFormation(pUnits, pMap, pDatabase, kUnsetFloat, kUnsetFloat);
    return 0;
}
