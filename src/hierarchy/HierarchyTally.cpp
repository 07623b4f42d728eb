// The platoon's status tally (TestInArea) and the count test built on it
// (TestCount): how many of its vehicles are stopped, destroyed, mounted,
// near a point, breaching, stuck or inside an area, as a number, a share,
// all of them or any one. The company and the battalion add their platoons'
// tallies to their own.
//
// A unit whose element or vehicle type cannot be found is neither counted
// nor tallied: a missing database counts nothing. The count test's live
// vehicles are the attached ones that are alive and ride in no carrier, as
// the tally counts them, not every attached vehicle alive: with the teams
// aboard counted, a platoon of carriers could never have all its vehicles
// halted, and its dismount order would wait for ever.

#include "hierarchy/HierarchyPlatoon.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/KDRObstacles.h"
#include "database/VehicleCapability.h"
#include "hierarchy/HierarchySupport.h"
#include "orders/UnitOrder.h"
#include "orders/UnitOrderArray.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArea.h"
#include "units/UnitLookup.h"

#include <algorithm>
#include <cmath>

using namespace hierarchy;

namespace
{
constexpr DWORD kBreachWork = VCAP_BREACHER | VCAP_ENGINEER;

// The terrain and obstacle class of a mover: aircraft, then teams on foot,
// then vehicles.
int MobilityKind(DWORD dwCapabilities)
{
    if ((dwCapabilities & VCAP_FIXED_WING) != 0)
        return 8;
    if ((dwCapabilities & VCAP_ROTARY_WING) != 0)
        return 4;
    if ((dwCapabilities & VCAP_DISMOUNT) != 0)
        return 2;
    return 1;
}

BOOL HoldsOrderOfType(const CHierarchyPlatoon* pContainer, DWORD dwType)
{
    const CUnitOrderArray* pOrders = pContainer != nullptr ? pContainer->m_pOrders : nullptr;
    for (int i = 0; pOrders != nullptr && i < pOrders->GetSize(); ++i)
    {
        const CUnitOrder* pOrder = pOrders->GetAt(i);
        if (pOrder != nullptr && pOrder->GetOrderType() == dwType)
            return TRUE;
    }
    return FALSE;
}

BOOL InRectangleOrEllipse(const CUnit& unit, const CRect& area, BOOL bElliptic)
{
    const int x = unit_area::WholeMetres(unit.m_fX);
    const int y = unit_area::WholeMetres(unit.m_fY);
    if (bElliptic)
        return unit_area::InEllipse(x, y, area.left, area.top, area.right, area.bottom);
    const LONG left = std::min(area.left, area.right);
    const LONG right = std::max(area.left, area.right);
    const LONG top = std::min(area.top, area.bottom);
    const LONG bottom = std::max(area.top, area.bottom);
    return x >= left && x < right && y >= top && y < bottom;
}

// What the scan needs besides the unit.
struct TallyQuery
{
    DWORD dwStatus;
    int nSide;
    CKDRObstacles* pObstacles;
    CKDRGameMap* pMap;
    const CElevationMap* pElevation;
    float fRadius, fX, fY;
    const CRect* pArea;
    BOOL bElliptic;
};

// Whether the element's unit is looked at for the status, and whether it
// meets it (only asked of a unit that qualifies).
BOOL Qualifies(const TallyQuery& q, const CHierarchyElement& element, const CUnit& unit, DWORD dwCaps)
{
    if (element.m_bDetached)
        return FALSE;
    const BOOL bLive = !unit.m_bDestroyed && !unit.IsCarried();
    switch (q.dwStatus)
    {
    case HSTATUS_STOPPED:
    case HSTATUS_STOPPED_8:
    case HSTATUS_CARRIERS_HALTED:
    case HSTATUS_NEAR_POINT:
    case HSTATUS_IN_AREA: return bLive;
    case HSTATUS_DESTROYED: return TRUE;
    case HSTATUS_MOUNTED:
    case HSTATUS_NOT_MOUNTED: return !unit.m_bDestroyed && (dwCaps & VCAP_DISMOUNT) != 0;
    case HSTATUS_NOT_BREACHING:
    case HSTATUS_BREACHING: return bLive && (dwCaps & kBreachWork) != 0;
    case HSTATUS_TERRAIN_BLOCKED:
    case HSTATUS_OBSTACLE_BLOCKED: return bLive && !((dwCaps & kBreachWork) != 0 && unit.IsBreaching());
    case HSTATUS_DISEMBARKING: return !unit.m_bDestroyed && (dwCaps & VCAP_PERSONNEL_CARRIER) != 0;
    default: return FALSE;
    }
}

// Whether Qualifies or Meets reads the unit's capability mask for the
// status: the mask is a walk of the unit's capabilities, and the orders
// test halted and stopped units on every pass.
BOOL ReadsCapabilities(DWORD dwStatus)
{
    switch (dwStatus)
    {
    case HSTATUS_MOUNTED:
    case HSTATUS_NOT_MOUNTED:
    case HSTATUS_NOT_BREACHING:
    case HSTATUS_BREACHING:
    case HSTATUS_TERRAIN_BLOCKED:
    case HSTATUS_OBSTACLE_BLOCKED:
    case HSTATUS_DISEMBARKING: return TRUE;
    default: return FALSE;
    }
}

BOOL Meets(const TallyQuery& q, const CUnit& unit, DWORD dwCaps)
{
    switch (q.dwStatus)
    {
    case HSTATUS_STOPPED:
    case HSTATUS_STOPPED_8:
    case HSTATUS_CARRIERS_HALTED: return unit.IsStoppedByOrder();
    case HSTATUS_DESTROYED: return unit.m_bDestroyed;
    case HSTATUS_MOUNTED: return unit.IsCarried();
    case HSTATUS_NOT_MOUNTED: return !unit.IsCarried();
    case HSTATUS_NEAR_POINT: return std::hypot(unit.m_fX - q.fX, unit.m_fY - q.fY) <= q.fRadius;
    case HSTATUS_NOT_BREACHING: return !unit.IsBreaching();
    case HSTATUS_BREACHING: return unit.IsBreaching();
    case HSTATUS_TERRAIN_BLOCKED:
        return unit.IsStoppedByOrder() && q.pElevation->IsImpassable(unit.m_fX, unit.m_fY, MobilityKind(dwCaps)) != 0;
    case HSTATUS_OBSTACLE_BLOCKED:
    {
        CObstacle* pObstacle = nullptr;
        return unit.IsStoppedByOrder() &&
               q.pObstacles->IsBlocked(unit.m_fX, unit.m_fY, q.pMap, MobilityKind(dwCaps), pObstacle, q.nSide,
                                       static_cast<int>(dwCaps)) != 0;
    }
    case HSTATUS_DISEMBARKING: return unit.IsDisembarking();
    case HSTATUS_IN_AREA: return InRectangleOrEllipse(unit, *q.pArea, q.bElliptic);
    default: return FALSE;
    }
}

// A qualifying unit counted, and tallied when it meets the state; whether
// the scan ends there (at the first met, or once one falls short).
[[gnu::always_inline]] inline bool CountsAndStops(BOOL bMet, BOOL bStopAtFirstMet, BOOL bStopWhenShort, int& nTally,
                                                  int& nOwnCounted)
{
    ++nOwnCounted;
    if (bMet)
        ++nTally;
    return (bStopAtFirstMet && bMet) || (bStopWhenShort && nTally < nOwnCounted);
}

// The states whose units Qualifies takes and Meets meets alike: live ones
// riding in no carrier, met when stopped by order.
bool IsStoppedScan(DWORD dwStatus)
{
    return dwStatus == HSTATUS_STOPPED || dwStatus == HSTATUS_STOPPED_8 || dwStatus == HSTATUS_CARRIERS_HALTED;
}

// TestInArea's scan of its own elements for a state IsStoppedScan takes,
// with Qualifies and Meets for those states written out (the orders take
// this scan for every platoon on every pass).
int ScanStopped(const CHierarchyPlatoon& platoon, BOOL bStopAtFirstMet, BOOL bStopWhenShort, CKDRUnits* pUnits,
                CKDRDatabase* pDatabase, int& nCounted)
{
    const unit_lookup::CUnitLookup lookup(pUnits);
    int nTally = 0;
    int nOwnCounted = 0;
    for (int i = 0; i < platoon.GetSize(); ++i)
    {
        const CHierarchyElement* pElement = platoon.GetElement(i);
        const CUnit* pUnit =
            pElement != nullptr ? lookup.Get(pElement->m_nUnit, pElement->m_nArray, platoon.m_nSide) : nullptr;
        if (pUnit == nullptr || VehicleOf(pUnit, pDatabase) == nullptr)
            continue;
        if (pElement->m_bDetached || pUnit->m_bDestroyed || pUnit->IsCarried())
            continue;
        if (CountsAndStops(pUnit->IsStoppedByOrder(), bStopAtFirstMet, bStopWhenShort, nTally, nOwnCounted))
            break;
    }
    nCounted += nOwnCounted;
    return nTally;
}
}  // namespace

BOOL CHierarchyPlatoon::HasLiveVehicle(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        const CUnit* pUnit = pElement != nullptr ? pElement->GetUnit(pUnits, m_nSide) : nullptr;
        if (IsLiveUncarried(pUnit) && VehicleOf(pUnit, pDatabase) != nullptr)
            return TRUE;
    }
    return FALSE;
}

namespace
{
// PassengersBoarding, told whether a live vehicle riding in no carrier is
// already known to be there (then its search is skipped).
BOOL Boarding(const CHierarchyPlatoon& platoon, CKDRUnits* pUnits, CKDRDatabase* pDatabase, BOOL bLiveKnown)
{
    if (platoon.GetLevel() == HIERARCHY_BATTALION || !(bLiveKnown || platoon.HasLiveVehicle(pUnits, pDatabase)))
        return FALSE;
    const CHierarchyPlatoon* pOwn = pUnits->FindOwnContainer(platoon);
    return pOwn != nullptr && HoldsOrderOfType(pOwn, UORD_MOUNT);
}
}  // namespace

BOOL CHierarchyPlatoon::PassengersBoarding(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    return Boarding(*this, pUnits, pDatabase, FALSE);
}

int CHierarchyPlatoon::TestInArea(DWORD dwStatus, BOOL bStopAtFirstMet, BOOL bStopWhenShort, CKDRUnits* pUnits,
                                  CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, int& nCounted,
                                  float fRadius, float fX, float fY, const CRect& area, BOOL bElliptic)
{
    if (pUnits == nullptr)
        return 0;
    if (dwStatus == HSTATUS_NEAR_POINT && (fRadius < 0.0f || fX < 0.0f || fY < 0.0f))
        return 0;
    if (dwStatus == HSTATUS_NO_AI_ORDER)
    {
        // Answered by the platoon's own orders, which only the units
        // component's hierarchy holds: a group is made of copies.
        if (!HasLiveVehicle(pUnits, pDatabase))
            return 0;
        const CHierarchyPlatoon* pOwn = pUnits->FindOwnContainer(*this);
        if (pOwn == nullptr)
            return 0;
        ++nCounted;
        return HoldsOrderOfType(pOwn, UORD_AI_ORDER) ? 0 : 1;
    }
    if (dwStatus == HSTATUS_CARRIERS_HALTED && PassengersBoarding(pUnits, pDatabase))
    {
        // Passengers still boarding: the carriers are not done.
        ++nCounted;
        return 0;
    }
    TallyQuery query{dwStatus, m_nSide, pObstacles, pMap, nullptr, fRadius, fX, fY, &area, bElliptic};
    if (dwStatus == HSTATUS_TERRAIN_BLOCKED)
    {
        query.pElevation = pMap != nullptr ? pMap->GetElevationMap() : nullptr;
        if (query.pElevation == nullptr)
            return 0;
    }
    if (dwStatus == HSTATUS_OBSTACLE_BLOCKED && pObstacles == nullptr)
        return 0;

    if (IsStoppedScan(dwStatus))
        return ScanStopped(*this, bStopAtFirstMet, bStopWhenShort, pUnits, pDatabase, nCounted);
    const BOOL bReadsCapabilities = ReadsCapabilities(dwStatus);
    int nTally = 0;
    int nOwnCounted = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        const CUnit* pUnit = pElement != nullptr ? pElement->GetUnit(pUnits, m_nSide) : nullptr;
        if (pUnit == nullptr || VehicleOf(pUnit, pDatabase) == nullptr)
            continue;
        const DWORD dwCaps = bReadsCapabilities ? pUnit->GetCapabilityMask() : 0;
        if (!Qualifies(query, *pElement, *pUnit, dwCaps))
            continue;
        if (CountsAndStops(Meets(query, *pUnit, dwCaps), bStopAtFirstMet, bStopWhenShort, nTally, nOwnCounted))
            break;
    }
    nCounted += nOwnCounted;
    return nTally;
}

BOOL CHierarchyPlatoon::RepeatsStoppedTally(DWORD dwStatus) const
{
    // Only a platoon's own scan: a company's or battalion's adds its
    // platoons' scans, each with a boarding test of its own. These three
    // states take and meet the same vehicles as the stopped state.
    const bool bSameScan =
        dwStatus == HSTATUS_STOPPED || dwStatus == HSTATUS_STOPPED_8 || dwStatus == HSTATUS_CARRIERS_HALTED;
    return bSameScan && GetRuntimeClass() == RUNTIME_CLASS(CHierarchyPlatoon);
}

int CHierarchyPlatoon::TestCount(DWORD dwStatus, CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                                 CKDRGameMap* pMap, int nNumber, int nPercent, float fRadius, float fX, float fY)
{
    if (dwStatus == HSTATUS_NEVER)
        return 0;
    if (dwStatus == HSTATUS_NEAR_POINT && (fRadius < 0.0f || fX < 0.0f || fY < 0.0f))
        return 0;
    // The live vehicles are those the tally looks at: a team riding in a
    // carrier is not one, or "all carriers halted" could never hold while
    // teams are aboard and a dismount order would wait for ever.
    int nTotal = 0;
    const int nStopped = TestInArea(HSTATUS_STOPPED, FALSE, FALSE, pUnits, pObstacles, pDatabase, pMap, nTotal,
                                    kUnsetFloat, kUnsetFloat, kUnsetFloat, CRect(), FALSE);
    // A platoon waiting on a conditional start has not stopped for good;
    // one that waits on none has no halted carriers to wait for.
    const BOOL bWaiting = HoldsOrderOfType(this, UORD_CONDITIONAL_START);
    const BOOL bTakenAsZero =
        (dwStatus == HSTATUS_CARRIERS_HALTED && bWaiting) || (dwStatus == HSTATUS_STOPPED && !bWaiting);

    const BOOL bPercentage = nNumber > nTotal && nPercent >= 0 && nPercent <= 100;
    const BOOL bAll = bPercentage && nPercent >= 100;
    const BOOL bZero = bPercentage ? nPercent == 0 : nNumber <= 0;
    auto answer = [&](int nTally)
    {
        if (bZero)
            return nTally != 0 ? 1 : 0;
        if (bAll)
            return nTally >= nTotal ? 1 : 0;
        if (bPercentage)
        {
            const float fShare =
                nTotal > 0 ? static_cast<float>(nTally) / static_cast<float>(nTotal) * 100.0f : 0.0f;
            return fShare >= static_cast<float>(nPercent) ? 1 : 0;
        }
        return nTally >= nNumber ? 1 : 0;
    };
    int nTally = 0;
    if (!bTakenAsZero && RepeatsStoppedTally(dwStatus))
    {
        // A platoon's own tally of halted carriers (or stopped vehicles)
        // is the stopped tally just taken, scanned to the end: what the
        // scan's early ends would leave decides the same answers below (a
        // first vehicle met: any met; a first one short: not all met).
        // Passengers boarding take the tally to nothing: they are looked
        // for (a search of the hierarchies by name) only when that would
        // change the answer, and a live vehicle the stopped scan counted
        // is one the boarding test would look for first.
        nTally = nStopped;
        if (dwStatus == HSTATUS_CARRIERS_HALTED && answer(0) != answer(nStopped) &&
            Boarding(*this, pUnits, pDatabase, nTotal > 0))
            nTally = 0;
    }
    else if (!bTakenAsZero)
    {
        int nCounted = 0;
        nTally = TestInArea(dwStatus, bZero, bAll, pUnits, pObstacles, pDatabase, pMap, nCounted, fRadius, fX, fY,
                            CRect(), FALSE);
    }
    return answer(nTally);
}
