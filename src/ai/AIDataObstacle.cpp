// Obstacle work of an AI order: the obstacle line the unit is to emplace
// across the approach to its objective, and the breach lanes its engineer
// vehicles open through an obstacle belt, one per engineer, 20 m apart.
//
// The lanes' ground test leaves the obstacles out: a lane exists to cross
// the belt, and a belt that blocked its own lanes would push every lane
// past its ends, where there is nothing to breach.

#include "ai/UOrdAIOrderDataKinds.h"

#include "ai/AIDataGeometry.h"
#include "ai/AIPositionQueries.h"
#include "battlefield/ElevationMap.h"
#include "database/Vehicle.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyElement.h"
#include "units/KDRUnits.h"
#include "units/UnitLookup.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

using namespace aidata;

namespace
{
constexpr float kHalfLine = 300.0f;
constexpr float kDefaultLineRange = 200.0f;
constexpr float kMilsPerRadian = 1018.5916f;
constexpr int kHalfCircleMils = 3200;
constexpr int kQuarterCircleMils = 1600;
constexpr float kSearchStep = 10.0f;

// Bit tested in vehicle role masks, both the database vehicle's mask and the element's role flags,
// to pick the engineers that become breachers.
constexpr int kRoleEngineer = 0x400;
// Full lane length; it is split into a near part behind the crossing point and a far part ahead of
// it, so every unblocked lane is 200 m long.
constexpr float kLaneLength = 200.0f;
constexpr float kLaneSpacing = 20.0f;
// Bounds for the near part: the start-to-target distance is clamped into 25..100 m, e.g. 60 m
// stays 60, 300 m becomes 100, 10 m becomes 25.
constexpr float kShortestNearLength = 25.0f;
constexpr float kLongestNearLength = 100.0f;
// A blocked lane is still used if its clear stretch from the back end reaches 150 m; anything
// shorter sends the search to the next offset.
constexpr float kShortestBlockedLane = 150.0f;
constexpr int kLaneSteps = 40;  // offsets out to +-800 m

int RoundCoordinate(float f) { return static_cast<int>(f + 0.5f); }

CUOrdAIOrderDataBreachLane::Lane NoLane()
{
    // Both ends of each of the two points are unset, and both flags are FALSE; this is what a
    // breacher keeps when no lane is found or handed down for it.
    return CUOrdAIOrderDataBreachLane::Lane{kUnsetFloat, kUnsetFloat, kUnsetFloat, kUnsetFloat, FALSE, FALSE};
}

// The engineers of a division group by name, of the side, in the order
// that flattening a copy of the group lists its elements (the group's own,
// then each platoon's, then each company's own and its platoons'; a
// company's companies are lost to the flattening): the group itself is
// looked at, not copied, as every start of the order would copy it.
void AddEngineersOfGroup(const CHierarchyArray& group, int nSide, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                         CStringArray& names)
{
    // GetVehicleRoleFlags with the units looked up in line.
    const unit_lookup::CUnitLookup lookup(pUnits);
    // Adds the engineers that sit directly under one container, in child order; nested platoons
    // and companies are reached only by the loops below.
    auto addElements = [&](const CHierarchyPlatoon& container)
    {
        for (int i = 0; i < container.GetSize(); ++i)
        {
            // A child that is not an element, such as a nested platoon or company, gives null here
            // and is skipped.
            const CHierarchyElement* pElement = AsElement(container.GetChild(i));
            if (pElement == nullptr)
                continue;
            const CVehicle* pVehicle =
                hierarchy::VehicleOf(lookup.Get(pElement->m_nUnit, pElement->m_nArray, nSide), pDatabase);
            // An element whose vehicle cannot be resolved adds nothing, so a gap in the database
            // drops that element rather than failing the search.
            if (pVehicle != nullptr && (pVehicle->m_nRoleMask & kRoleEngineer) != 0)
                names.Add(pElement->m_strName);
        }
    };
    addElements(group);
    for (int i = 0; i < group.GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = AsPlatoon(group.GetChild(i)))
            addElements(*pPlatoon);
    }
    // A separate pass, so that every platoon directly under the group is listed before any
    // company's elements.
    for (int i = 0; i < group.GetSize(); ++i)
    {
        const CHierarchyCompany* pCompany = AsCompany(group.GetChild(i));
        if (pCompany == nullptr)
            continue;
        addElements(*pCompany);
        // Only the company's own platoons are visited, one level down.
        for (int k = 0; k < pCompany->GetSize(); ++k)
        {
            if (const CHierarchyPlatoon* pPlatoon = AsPlatoon(pCompany->GetChild(k)))
                addElements(*pPlatoon);
        }
    }
}
}  // namespace

// ---------------------------------------------------------------------------
// Obstacle Line

void CUOrdAIOrderDataObstacleLine::GetCentre(float* pX, float* pY)
{
    // Either output may be null so a caller can ask for one coordinate; the centre is the
    // midpoint, e.g. ends (100,200) and (300,400) give (200,300).
    if (pX != nullptr)
        *pX = (static_cast<float>(m_nX1) + static_cast<float>(m_nX2)) * 0.5f;
    if (pY != nullptr)
        *pY = (static_cast<float>(m_nY1) + static_cast<float>(m_nY2)) * 0.5f;
}

// Takes values from one referenced item. A recalculation keeps the values already held, a missing
// element fails, and a missing reference is accepted with nothing changed.
BOOL CUOrdAIOrderDataObstacleLine::ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray*,
                                                  CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                                  CKDRDatabase* pDatabase, CKDRGameMap*, BOOL bRecalculate)
{
    if (bRecalculate)
        return TRUE;
    if (pElement == nullptr)
        return FALSE;
    if (pReferenced == nullptr)
        return TRUE;
    // None of the three kinds has a kind derived from it: the kind tells
    // the class.
    switch (pReferenced->GetType())
    {
    case AIDATA_OBJECTIVE:
    {
        const auto* pObjective = static_cast<const CUOrdAIOrderDataObjective*>(pReferenced);
        const CRect area(pObjective->m_nLeft, pObjective->m_nTop, pObjective->m_nRight, pObjective->m_nBottom);
        // The objective point depends on m_nRangeValue, so a weapon-range reference must be
        // applied before the objective; CalculateWith does that first.
        pElement->GetObjectivePoint(area, m_nRangeValue, pUnits, pDatabase, m_fObjectiveX, m_fObjectiveY);
        break;
    }
    case AIDATA_ORP:
    {
        const auto* pOrp = static_cast<const CUOrdAIOrderDataORP*>(pReferenced);
        m_fOrpX = pOrp->m_fPointX;
        m_fOrpY = pOrp->m_fPointY;
        break;
    }
    case AIDATA_COMMON_WEAPON_RANGE:
    {
        // A force without weapon ranges leaves the line at its default
        // distance rather than on the objective itself.
        const auto* pRange = static_cast<const CUOrdAIOrderDataCommonWeaponRange*>(pReferenced);
        if (pRange->m_fCommonRange > 0.0f)
        {
            m_fLineRange = pRange->m_fCommonRange;
            // The float range places the line, and the rounded copy feeds the objective point,
            // e.g. 347.6 gives 348.
            m_nRangeValue = RoundCoordinate(pRange->m_fCommonRange);
        }
        break;
    }
    default: break;
    }
    return TRUE;
}

BOOL CUOrdAIOrderDataObstacleLine::Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                             CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                                             CKDRGameMap* pMap, BOOL bRecalculate)
{
    // Runs the line's placement with plain position queries on the given map; CalculateWith
    // accepts any query object and does the same work with it.
    const CAIPositionQueries plain(pMap);
    return CalculateWith(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate, plain);
}

// A fresh run clears the derived values and applies weapon ranges first, then the base
// calculation. It takes the facing from the rally point or the side, sets the centre m_fLineRange
// out from the objective, builds the 600 m line across the facing (unless the author shows one),
// and slides it along itself to free ground. It returns FALSE when no free centre exists on the
// map.
BOOL CUOrdAIOrderDataObstacleLine::CalculateWith(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                                 CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                                 CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate,
                                                 const CAIPositionQueries& queries)
{
    if (pArray == nullptr || pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return FALSE;
    if (!bRecalculate)
    {
        // An author-shown line keeps its endpoints; any other line is cleared so it is rebuilt
        // below.
        if (!m_bShown)
            m_nX1 = m_nY1 = m_nX2 = m_nY2 = 0;
        m_fObjectiveX = m_fObjectiveY = 0.0f;
        m_fOrpX = m_fOrpY = 0.0f;
        // Defaults are restored so that a weapon range dropped since the last run leaves no stale
        // distance behind.
        m_fLineRange = kDefaultLineRange;
        m_nRangeValue = 0;
        // The weapon range first: the objective point depends on it.
        for (int i = 0; i < m_astrReferencedNames.GetSize(); ++i)
        {
            const CString& name = m_astrReferencedNames.GetAt(i);
            CUOrdAIOrderData* pItem = name.IsEmpty() ? nullptr : pArray->FindByName(name);
            if (pItem == nullptr || pItem->GetType() != AIDATA_COMMON_WEAPON_RANGE)
                continue;
            // The range item is calculated on demand, so its common range holds a value before
            // this line reads it.
            if (!pItem->m_bCalculated)
                pItem->Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, FALSE);
            ApplyReference(pItem, pArray, pElement, pUnits, pDatabase, pMap, FALSE);
        }
    }
    if (!CUOrdAIOrderData::Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate))
        return FALSE;
    // Without a positive objective point the line cannot be placed. A shown line still counts as
    // placed with its author's endpoints; any other line fails.
    if (!(m_fObjectiveX > 0.0f) || !(m_fObjectiveY > 0.0f))
        return m_bShown ? TRUE : FALSE;

    // The line faces the rally point, else the side's direction turned round.
    float fDirection = 0.0f;
    int nMils = 0;
    if (m_fOrpX > 0.0f && m_fOrpY > 0.0f)
    {
        // The bearing points from the objective toward the rally point, so the centre lands
        // between them; it is rounded to mils, e.g. pi/2 radians gives 1600.
        fDirection = Bearing(m_fObjectiveX, m_fObjectiveY, m_fOrpX, m_fOrpY);
        nMils = static_cast<int>(fDirection * kMilsPerRadian + 0.5f);
    }
    else
    {
        // Adding a half circle turns the side's direction round, and a negative result is wrapped
        // by one full circle.
        nMils = SideDirectionMils(pElement->m_nSide) + kHalfCircleMils;
        if (nMils < 0)
            nMils += kMilsPerCircle;
        fDirection = static_cast<float>(nMils) * kRadiansPerMil;
    }
    // The along direction is a quarter circle short of the facing, so the line lies square to it;
    // e.g. facing 2000 mils gives 400, while facing 1000 gives -600, which is wrapped by a full
    // circle.
    int nAlongMils = nMils - kQuarterCircleMils;
    if (nAlongMils < 0)
        nAlongMils += kMilsPerCircle;
    const SDirection along(static_cast<float>(nAlongMils) * kRadiansPerMil);

    float fCentreX = 0.0f;
    float fCentreY = 0.0f;
    // The centre lies m_fLineRange out from the objective in the facing direction, 200 m when no
    // weapon range was given.
    PointAt(m_fObjectiveX, m_fObjectiveY, m_fLineRange, fDirection, fCentreX, fCentreY);
    if (!m_bShown)
    {
        float fX = 0.0f;
        float fY = 0.0f;
        // The two ends lie 300 m either way along the line from the centre, so a built line is 600
        // m long.
        PointAt(fCentreX, fCentreY, kHalfLine, along, fX, fY);
        m_nX1 = RoundCoordinate(fX);
        m_nY1 = RoundCoordinate(fY);
        PointAt(fCentreX, fCentreY, -kHalfLine, along, fX, fY);
        m_nX2 = RoundCoordinate(fX);
        m_nY2 = RoundCoordinate(fY);
    }

    // Slide the line along itself until its centre stands on free ground.
    const CElevationMap* pElevation = pMap != nullptr ? pMap->GetElevationMap() : nullptr;
    const float fWidth = pElevation != nullptr ? static_cast<float>(pElevation->GetWidth()) : 0.0f;
    const float fHeight = pElevation != nullptr ? static_cast<float>(pElevation->GetHeight()) : 0.0f;
    // A blocking class of zero is replaced by one, so the point test is always given a non-zero
    // class.
    int nBlocking = pElement->GetBlockingClass(pUnits, pDatabase);
    if (nBlocking == 0)
        nBlocking = 1;
    // Past this offset every candidate on either side lies off the map.
    const float fFarthest = std::hypot(std::max(std::abs(fCentreX), std::abs(fCentreX - fWidth)),
                                       std::max(std::abs(fCentreY), std::abs(fCentreY - fHeight))) +
                            kSearchStep;
    for (int m = 0; static_cast<float>(m) * kSearchStep <= fFarthest; ++m)
    {
        // Each step tries the positive side, then the negative side, so the nearest offset wins
        // and a tie goes to the positive side; step zero is tried once.
        for (float fSign : {1.0f, -1.0f})
        {
            if (m == 0 && fSign < 0.0f)
                continue;
            float fX = 0.0f;
            float fY = 0.0f;
            PointAt(fCentreX, fCentreY, fSign * static_cast<float>(m) * kSearchStep, along, fX, fY);
            // A candidate off the map is passed over, and the search goes on with the other side
            // and farther steps.
            if (fX < 0.0f || fX > fWidth || fY < 0.0f || fY > fHeight)
                continue;
            // The centre test, unlike the lanes' test, includes the obstacles in pObstacles.
            if (queries.IsPointBlocked(fX, fY, pObstacles, nBlocking, pElement->m_nSide, kUnset))
                continue;
            // The free point becomes the line's centre.
            const int nOffsetX = RoundCoordinate(fX - fCentreX);
            const int nOffsetY = RoundCoordinate(fY - fCentreY);
            m_nX1 += nOffsetX;
            m_nY1 += nOffsetY;
            m_nX2 += nOffsetX;
            m_nY2 += nOffsetY;
            return TRUE;
        }
    }
    // With no free centre, the endpoints are cleared, a shown line's included, and the run fails.
    m_nX1 = m_nY1 = m_nX2 = m_nY2 = 0;
    return FALSE;
}

// Copies the parent line's endpoints, obstacle types and derived values as they stand, without
// recalculating. The cast and the kind check must both pass.
BOOL CUOrdAIOrderDataObstacleLine::TakeFromParent(CUOrdAIOrderDataArray*, CUOrdAIOrderData* pParent,
                                                  CHierarchyPlatoon*, int, CKDRUnits*, CKDRDatabase*, CKDRObstacles*,
                                                  CKDRGameMap*, int*)
{
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataObstacleLine*>(pParent);
    if (pSource == nullptr || pParent->GetType() != GetType())
        return FALSE;
    m_nX1 = pSource->m_nX1;
    m_nY1 = pSource->m_nY1;
    m_nX2 = pSource->m_nX2;
    m_nY2 = pSource->m_nY2;
    m_dwObstacleTypes = pSource->m_dwObstacleTypes;
    m_fObjectiveX = pSource->m_fObjectiveX;
    m_fObjectiveY = pSource->m_fObjectiveY;
    m_fOrpX = pSource->m_fOrpX;
    m_fOrpY = pSource->m_fOrpY;
    m_fLineRange = pSource->m_fLineRange;
    m_nRangeValue = pSource->m_nRangeValue;
    return TRUE;
}

// Copies only the author's endpoints and obstacle types, and only when TakesAuthorValues allows
// it; otherwise nothing changes, but the call still succeeds.
BOOL CUOrdAIOrderDataObstacleLine::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataObstacleLine*>(pOther);
    if (pSource == nullptr)
        return FALSE;
    if (TakesAuthorValues())
    {
        m_nX1 = pSource->m_nX1;
        m_nY1 = pSource->m_nY1;
        m_nX2 = pSource->m_nX2;
        m_nY2 = pSource->m_nY2;
        m_dwObstacleTypes = pSource->m_dwObstacleTypes;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Breach Lane

float CUOrdAIOrderDataBreachLane::GetNearestLaneEnd(float fX, float fY, float& fEndX, float& fEndY) const
{
    // Both ends of every usable lane are compared with the point, and the nearest end is returned
    // with its distance. With no candidate, the outputs stay unset and the result is kUnsetFloat.
    // Ends farther than 99999 m are never taken.
    fEndX = kUnsetFloat;
    fEndY = kUnsetFloat;
    float fBest = 99999.0f;
    BOOL bTaken = FALSE;
    // Only lanes that have both a breacher name and a lane entry are scanned, so a mismatch
    // between the two lists never reads past either.
    const int nLanes = std::min(m_astrBreacherNames.GetSize(), static_cast<int>(m_lanes.size()));
    for (int i = 0; i < nLanes; ++i)
    {
        const Lane& lane = m_lanes[static_cast<size_t>(i)];
        // A lane with any negative coordinate is skipped.
        if (lane.fX1 < 0.0f || lane.fY1 < 0.0f || lane.fX2 < 0.0f || lane.fY2 < 0.0f)
            continue;
        for (const auto& [fLaneX, fLaneY] : {std::pair{lane.fX1, lane.fY1}, std::pair{lane.fX2, lane.fY2}})
        {
            const float fDistance = Distance(fX, fY, fLaneX, fLaneY);
            // A strict comparison keeps the earlier lane on a tie, and within a lane the first
            // end.
            if (fDistance < fBest)
            {
                fBest = fDistance;
                fEndX = fLaneX;
                fEndY = fLaneY;
                bTaken = TRUE;
            }
        }
    }
    return bTaken ? fBest : kUnsetFloat;
}

// Flattens the hierarchy in place, moving every element into a temporary platoon and back as
// direct children. It then appends the names of its engineers in that order. Names already in
// m_astrBreacherNames are kept.
void CUOrdAIOrderDataBreachLane::CollectBreachers(CHierarchyArray* pHierarchy, CKDRUnits* pUnits,
                                                  CKDRDatabase* pDatabase)
{
    if (pHierarchy == nullptr)
        return;
    CHierarchyPlatoon flat;
    pHierarchy->MoveAllElementsTo(flat);
    for (int i = 0; i < flat.GetSize(); ++i)
        pHierarchy->Add(flat.GetChild(i));
    // The elements again belong to the hierarchy, so the temporary lets go of them without
    // deleting them when it goes out of scope.
    flat.RemoveAllNoDelete();
    for (int i = 0; i < pHierarchy->GetSize(); ++i)
    {
        const CHierarchyElement* pElement = pHierarchy->GetElement(i);
        if (pElement != nullptr &&
            (pElement->GetVehicleRoleFlags(pUnits, pDatabase, pHierarchy->m_nSide) & kRoleEngineer) != 0)
            m_astrBreacherNames.Add(pElement->m_strName);
    }
}

BOOL CUOrdAIOrderDataBreachLane::ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray*,
                                                CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                                CKDRDatabase* pDatabase, CKDRGameMap*, BOOL bRecalculate)
{
    if (pElement == nullptr || pReferenced == nullptr)
        return FALSE;
    switch (pReferenced->GetType())
    {
    case AIDATA_DIVIDE_FORCE:
    {
        // Only the division's first group is searched, and its engineers are appended in the order
        // that AddEngineersOfGroup walks them.
        const auto* pDivision = static_cast<CUOrdAIOrderDataDivideForce*>(pReferenced);
        if (pDivision->m_apGroups[0] != nullptr)
            AddEngineersOfGroup(*pDivision->m_apGroups[0], pElement->m_nSide, pUnits, pDatabase,
                                m_astrBreacherNames);
        break;
    }
    case AIDATA_OBSTACLE_LINE:
        // On recalculation the target and lane angle stay as the parent handed them down.
        if (!bRecalculate)
        {
            auto* pLine = static_cast<CUOrdAIOrderDataObstacleLine*>(pReferenced);
            pLine->GetCentre(&m_fBreachTargetX, &m_fBreachTargetY);
            // The lane angle is the bearing from the line's first end to its second, so it runs
            // along the line.
            m_fLaneAngle = Bearing(static_cast<float>(pLine->m_nX1), static_cast<float>(pLine->m_nY1),
                                   static_cast<float>(pLine->m_nX2), static_cast<float>(pLine->m_nY2));
        }
        break;
    case AIDATA_MODE_OF_TRAVEL:
        m_nLaneTravelMode = static_cast<CUOrdAIOrderDataModeOfTravel*>(pReferenced)->m_nTravelMode;
        break;
    case AIDATA_ROUTE:
        // The route's end fills only a start that is still unset, while a rally point below
        // overwrites the start. The rally point therefore wins whatever the order of the
        // references.
        if (!bRecalculate && !IsSet(m_fStartX, m_fStartY))
        {
            const auto* pRoute = static_cast<CUOrdAIOrderDataRoute*>(pReferenced);
            m_fStartX = pRoute->m_fEndX;
            m_fStartY = pRoute->m_fEndY;
        }
        break;
    case AIDATA_ORP:
    {
        const auto* pOrp = static_cast<CUOrdAIOrderDataORP*>(pReferenced);
        if (!bRecalculate && pOrp->m_fPointX > 0.0f)
        {
            m_fStartX = pOrp->m_fPointX;
            m_fStartY = pOrp->m_fPointY;
        }
        break;
    }
    default: break;
    }
    return TRUE;
}

BOOL CUOrdAIOrderDataBreachLane::Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                           CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                                           CKDRGameMap* pMap, BOOL bRecalculate)
{
    // Runs the lane layout with plain position queries on the given map.
    const CAIPositionQueries plain(pMap);
    return CalculateWith(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate, plain);
}

// A fresh run resets the geometry, takes the start from references or the leader, and takes the
// target from the author's point or the line's centre. It finds the breachers, picks the lane
// heading, then lays one lane per breacher at offsets along the line. Names, travel mode and lanes
// are cleared on every run, recalculation included.
BOOL CUOrdAIOrderDataBreachLane::CalculateWith(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                               CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                               CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate,
                                               const CAIPositionQueries& queries)
{
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr || pArray == nullptr)
        return FALSE;
    if (!bRecalculate)
    {
        if (!m_bShown)
            std::fill(std::begin(m_afBreachPoint), std::end(m_afBreachPoint), 0.0f);
        m_fStartX = m_fStartY = kUnsetFloat;
        m_fBreachTargetX = m_fBreachTargetY = kUnsetFloat;
        m_fLaneAngle = kUnsetFloat;
        m_fLaneHeading = kUnsetFloat;
    }
    m_astrBreacherNames.RemoveAll();
    m_nLaneTravelMode = 0;
    m_lanes.clear();
    if (!CUOrdAIOrderData::Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate))
        return FALSE;
    // A recalculation stops here with no names or lanes; TakeFromParent fills them afterwards.
    if (bRecalculate)
        return TRUE;
    if (!IsSet(m_fStartX, m_fStartY))
        pElement->GetLeaderPosition(m_fStartX, m_fStartY, pUnits);
    if (m_bShown)
    {
        // A shown breach point overrides the centre taken from an obstacle line.
        m_fBreachTargetX = m_afBreachPoint[0];
        m_fBreachTargetY = m_afBreachPoint[1];
    }
    if (!IsSet(m_fBreachTargetX, m_fBreachTargetY))
        return FALSE;
    const float fTargetX = m_fBreachTargetX;
    const float fTargetY = m_fBreachTargetY;
    if (m_fLaneAngle == kUnsetFloat)
    {
        // No line given: it runs square to the approach.
        m_fLaneAngle = Bearing(m_fStartX, m_fStartY, fTargetX, fTargetY) + kPi * 0.5f;
        while (m_fLaneAngle > kPi)
            m_fLaneAngle -= kTwoPi;
    }
    // With no engineers from a referenced division, they are sought in a copy of the element. A
    // battalion is copied whole; a company or platoon is wrapped in a new group of its side. The
    // group is deleted at the end of this block.
    if (m_astrBreacherNames.GetSize() == 0)
    {
        auto group = std::make_unique<CHierarchyArray>();
        group->m_nSide = pElement->m_nSide;
        if (const auto* pBattalion = dynamic_cast<const CHierarchyArray*>(pElement);
            pBattalion != nullptr && pElement->GetLevel() == HIERARCHY_BATTALION)
            group = std::make_unique<CHierarchyArray>(*pBattalion, TRUE);
        else if (const auto* pCompany = dynamic_cast<const CHierarchyCompany*>(pElement);
                 pCompany != nullptr && pElement->GetLevel() == HIERARCHY_COMPANY)
            group->Add(new CHierarchyCompany(*pCompany, TRUE));
        else
            group->Add(new CHierarchyPlatoon(*pElement, TRUE));
        CollectBreachers(group.get(), pUnits, pDatabase);
    }
    if (m_astrBreacherNames.GetSize() == 0)
        return FALSE;
    // A travel mode of zero is replaced by one before it is handed to the segment test.
    if (m_nLaneTravelMode == 0)
        m_nLaneTravelMode = 1;
    // The element is looked up by name among the units to get its heading and side; if it is not
    // found, no lanes are laid.
    CHierarchyPlatoon* pFound = pUnits->FindElementByName(pElement->m_strName);
    if (pFound == nullptr)
        return FALSE;

    // The lanes cross the line in the direction of the approach, unless the
    // element faces the other way.
    const float fApproach = Bearing(m_fStartX, m_fStartY, fTargetX, fTargetY);
    // The two directions square to the line are opposite each other, and the one nearer the
    // approach becomes the heading. E.g. with a line angle of 0 and an approach of 1.4, across1 is
    // pi/2, 0.17 away, so it wins over -pi/2.
    const float fAcross1 = Fold(m_fLaneAngle + kPi * 0.5f);
    const float fAcross2 = Fold(fAcross1 - kPi);
    float fBack = 0.0f;
    if (std::abs(Fold(fApproach - fAcross1)) < std::abs(Fold(fApproach - fAcross2)))
    {
        m_fLaneHeading = fAcross1;
        fBack = fAcross2;
    }
    else
    {
        m_fLaneHeading = fAcross2;
        fBack = fAcross1;
    }
    // If the element faces more than a quarter circle away from the chosen heading, heading and
    // back are swapped, so the lanes run the way the element faces.
    if (std::abs(Fold(pFound->GetHeading(pUnits) - m_fLaneHeading)) > kPi * 0.5f)
        std::swap(m_fLaneHeading, fBack);

    const float fNear =
        std::clamp(Distance(fTargetX, fTargetY, m_fStartX, m_fStartY), kShortestNearLength, kLongestNearLength);
    // The near part is at most 100 m, so the far part is never below 100 m, e.g. a near part of 60
    // m gives a far part of 140 m.
    const float fFar = std::abs(kLaneLength - fNear);

    // Lanes the offsets never reach stay unset, so nobody takes them for
    // lanes at the map's origin.
    const int nBreachers = m_astrBreacherNames.GetSize();
    // Each breacher gets one lane slot, indexed like m_astrBreacherNames.
    m_lanes.assign(static_cast<size_t>(nBreachers), NoLane());
    // The three directions are the same for every try.
    const float fAlongX = std::sin(m_fLaneAngle);
    const float fAlongY = std::cos(m_fLaneAngle);
    const float fBackX = std::sin(fBack);
    const float fBackY = std::cos(fBack);
    const float fAheadX = std::sin(m_fLaneHeading);
    const float fAheadY = std::cos(m_fLaneHeading);
    int nStep = 0;
    float fSign = 1.0f;
    // nStep and fSign carry over from one breacher to the next, so each tries only offsets not yet
    // used. The order is 0, +20, -20, +40, -40 and so on, up to 81 offsets. Once step 40 is
    // passed, the remaining breachers keep no lane and the run still succeeds.
    for (int i = 0; i < nBreachers; ++i)
    {
        Lane& lane = m_lanes[static_cast<size_t>(i)];
        for (;;)
        {
            if (fSign < 0.0f)
                ++nStep;
            fSign = -fSign;
            if (nStep > kLaneSteps)
                return TRUE;
            const float fOffset = static_cast<float>(nStep) * fSign * kLaneSpacing;
            const float fCentreX = fTargetX + fOffset * fAlongX;
            const float fCentreY = fTargetY + fOffset * fAlongY;
            // The back end lies fNear behind the crossing point and the front end fFar ahead, so
            // the lane crosses the line at its offset centre.
            const float fAX = fCentreX + fNear * fBackX;
            const float fAY = fCentreY + fNear * fBackY;
            const float fBX = fCentreX + fFar * fAheadX;
            const float fBY = fCentreY + fFar * fAheadY;
            float fBlockedX = kUnsetFloat;
            float fBlockedY = kUnsetFloat;
            CAITerrainRegion* pRegion = nullptr;
            CTerrain* pFeature = nullptr;
            CObstacle* pObstacle = nullptr;
            int nMarker = 0;
            // The lanes are cut through the obstacles: only the ground
            // and the help map may move them.
            const int nBlocked = queries.FindSegmentBlock(nullptr, fAX, fAY, fBX, fBY, &fBlockedX, &fBlockedY,
                                                          0.0f, 0.0f, m_nLaneTravelMode, pFound->m_nSide, &pRegion,
                                                          &pFeature, &pObstacle, &nMarker, kUnset);
            if (nBlocked == 0)
            {
                lane = Lane{fAX, fAY, fBX, fBY, FALSE, FALSE};
                break;
            }
            // A blocked segment is cut at the block if enough stays clear from the back end; e.g.
            // a block 170 m from the back end gives a 170 m lane.
            if (Distance(fAX, fAY, fBlockedX, fBlockedY) >= kShortestBlockedLane)
            {
                lane = Lane{fAX, fAY, fBlockedX, fBlockedY, FALSE, FALSE};
                break;
            }
        }
    }
    return TRUE;
}

// Copies the parent's author point and geometry, then recalculates for the subordinate, which
// clears its names and lanes. A platoon still without breachers lists its own engineers. Each
// breacher then receives the parent's lane for the same name, and the number of lanes matched is
// added to *pOut.
BOOL CUOrdAIOrderDataBreachLane::TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent,
                                                CHierarchyPlatoon* pSubordinate, int, CKDRUnits* pUnits,
                                                CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRGameMap* pMap,
                                                int* pOut)
{
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataBreachLane*>(pParent);
    if (pSubordinate == nullptr || pSource == nullptr || pParent->GetType() != GetType())
        return FALSE;
    std::copy(std::begin(pSource->m_afBreachPoint), std::end(pSource->m_afBreachPoint), m_afBreachPoint);
    m_fStartX = pSource->m_fStartX;
    m_fStartY = pSource->m_fStartY;
    m_fBreachTargetX = pSource->m_fBreachTargetX;
    m_fBreachTargetY = pSource->m_fBreachTargetY;
    m_fLaneAngle = pSource->m_fLaneAngle;
    m_fLaneHeading = pSource->m_fLaneHeading;
    Calculate(pArray, pSubordinate, pUnits, pObstacles, pDatabase, pMap, TRUE);
    // Only a platoon scans its own elements here; higher levels keep the breachers their
    // references gave them.
    if (m_astrBreacherNames.GetSize() == 0 && pSubordinate->GetLevel() == HIERARCHY_PLATOON)
    {
        for (int i = 0; i < pSubordinate->GetSize(); ++i)
        {
            const CHierarchyElement* pElement = pSubordinate->GetElement(i);
            if (pElement != nullptr &&
                (pElement->GetVehicleRoleFlags(pUnits, pDatabase, pSubordinate->m_nSide) & kRoleEngineer) != 0)
                m_astrBreacherNames.Add(pElement->m_strName);
        }
    }
    // A breacher the superior laid no lane for has none.
    m_lanes.assign(static_cast<size_t>(m_astrBreacherNames.GetSize()), NoLane());
    int nTaken = 0;
    for (int i = 0; i < m_astrBreacherNames.GetSize(); ++i)
    {
        // The parent's lanes are matched by breacher name and the first match wins. The bound
        // covers both parent lists, so the parent's names are never read past its lanes.
        for (int j = 0; j < pSource->m_astrBreacherNames.GetSize() && j < static_cast<int>(pSource->m_lanes.size());
             ++j)
        {
            if (pSource->m_astrBreacherNames.GetAt(j) == m_astrBreacherNames.GetAt(i))
            {
                m_lanes[static_cast<size_t>(i)] = pSource->m_lanes[static_cast<size_t>(j)];
                ++nTaken;
                break;
            }
        }
    }
    // The count is added rather than assigned, so a caller can total it over several subordinates.
    if (pOut != nullptr)
        *pOut += nTaken;
    return TRUE;
}

BOOL CUOrdAIOrderDataBreachLane::AssignFrom(const CUOrdAIOrderData* pOther)
{
    // Copies only the author's breach point, and only when TakesAuthorValues allows it; the call
    // succeeds either way.
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataBreachLane*>(pOther);
    if (pSource == nullptr)
        return FALSE;
    if (TakesAuthorValues())
        std::copy(std::begin(pSource->m_afBreachPoint), std::end(pSource->m_afBreachPoint), m_afBreachPoint);
    return TRUE;
}

// ---------------------------------------------------------------------------

int CUOrdAIOrderDataArray::CalculateMissing(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                            CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    // Each item flagged for calculation and not yet marked calculated is run fresh, in array
    // order. The result counts the items run, failures included. An item already marked calculated
    // by an earlier item's references is skipped.
    int nCalculated = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        CUOrdAIOrderData* pItem = GetAt(i);
        if (pItem == nullptr || !pItem->m_bCalculate || pItem->m_bCalculated)
            continue;
        pItem->Calculate(this, pElement, pUnits, pObstacles, pDatabase, pMap, FALSE);
        ++nCalculated;
    }
    return nCalculated;
}
