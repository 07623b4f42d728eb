// Where and how the unit that received an AI order moves: the objective
// area, the mode of travel, the formation names, the rally point, the route
// and a time. The route is the consumer: it takes its end and face points
// from the objective, obstacle line or rally point it names, its travel
// kinds from the mode of travel and its formations from the formation
// items, and builds its path when the order starts.
//
// Directions are radians from north toward east: a point at distance d in
// direction a from (x, y) is (x + d sin a, y + d cos a).

#include "ai/UOrdAIOrderDataKinds.h"

#include "battlefield/AITerrain.h"
#include "battlefield/AITerrainArray.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/FormationOrder.h"
#include "orders/FormationTemplateArray.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderArray.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// Half turns, angle folds and headings below are measured in radians in double precision, unlike
// the float constants shared through the geometry header.
constexpr double kPi = std::numbers::pi;
// Radians per mil, 6400 mils to the circle.
constexpr double kRadiansPerMil = 0.000981747;
// Half of the 6400-mil circle; adding or subtracting it turns a direction setting round.
constexpr int kHalfTurnMils = 3200;
// How far beyond the end the route faces when the side's direction gives it.
constexpr float kFaceDistance = 100.0f;
// The rally point slides sideways in steps of this many metres.
constexpr float kSlideStep = 10.0f;
// Travel-kind bits: on the ground, dismounted, rotary and fixed wing.
constexpr DWORD kTravelGround = 0x1;
// These four bits are tested against the element's unit-list value and stored as the chosen travel
// mode, so the route and rally point compare the same numbers.
constexpr DWORD kTravelDismounted = 0x2;
constexpr DWORD kTravelRotary = 0x4;
constexpr DWORD kTravelFixedWing = 0x8;

// A point with either coordinate at or below zero counts as unset, so the rally point's cleared
// point (0, 0) reads as unset here.
BOOL IsSet(float fX, float fY) { return fX > 0.0f && fY > 0.0f; }

// The items whose own walk is under way (the route's and the rally point's
// passes): an item that names another that names it back is not calculated
// into it again.
std::vector<const CUOrdAIOrderData*>& ItemsInWalk()
{
    // One list shared by every item and every call, in nesting order; an item appears once for
    // each guard of it still in scope.
    static std::vector<const CUOrdAIOrderData*> items;
    return items;
}

// Scope guard for a walk: the constructor records the item and the destructor removes it. A
// Calculate that leaves its walk early, or by exception unwinding, still clears its entry.
class CWalkGuard
{
public:
    explicit CWalkGuard(const CUOrdAIOrderData* pItem) : m_pItem(pItem) { ItemsInWalk().push_back(pItem); }
    ~CWalkGuard()
    {
        auto& items = ItemsInWalk();
        // Removes only the first matching entry, so nested guards for the same item each remove
        // one.
        items.erase(std::find(items.begin(), items.end(), m_pItem));
    }
    CWalkGuard(const CWalkGuard&) = delete;
    CWalkGuard& operator=(const CWalkGuard&) = delete;

    // Linear search over the items whose walk is under way; Calculate of the route and the rally
    // point return TRUE at once when it finds them.
    static BOOL IsWalking(const CUOrdAIOrderData* pItem)
    {
        const auto& items = ItemsInWalk();
        return std::find(items.begin(), items.end(), pItem) != items.end();
    }

private:
    const CUOrdAIOrderData* m_pItem;
};

// Calculates a named item first when it is not yet calculated, then lets
// the consumer take its values.
void UseItem(CUOrdAIOrderData& consumer, CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pArray,
             CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
             CKDRGameMap* pMap, BOOL bRecalculate)
{
    // The item is calculated only when it is not calculated yet, is not the consumer itself, and
    // is not in the middle of its own walk. This stops a route that names a rally point that names
    // the route from recursing. ApplyReference runs in every case, so an item skipped here still
    // hands over whatever values it holds.
    if (!pItem->m_bCalculated && pItem != &consumer && !CWalkGuard::IsWalking(pItem))
        pItem->Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate);
    consumer.ApplyReference(pItem, pArray, pElement, pUnits, pDatabase, pMap, bRecalculate);
}

// Three passes over the consumer's named items; the test picks the items
// of each pass.
template <class Pick>
void WalkInPasses(CUOrdAIOrderData& consumer, CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                  CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                  BOOL bRecalculate, Pick&& pick)
{
    // The walk iterates a copy, so a call made during the walk that changes the consumer's list
    // does not disturb the loop.
    const CStringArray names(consumer.m_astrReferencedNames);
    // Passes impose a fixed order by kind whatever the order of the names. An item whose test
    // accepts it in several passes is used once per pass; with the route's recalculating test,
    // every named item is applied three times.
    for (int nPass = 0; nPass < 3; ++nPass)
    {
        for (const CString& name : names)
        {
            if (name.IsEmpty())
                continue;
            // Names that match no item in the array are skipped.
            CUOrdAIOrderData* pItem = pArray->FindByName(name);
            if (pItem != nullptr && pick(nPass, *pItem))
                UseItem(consumer, pItem, pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate);
        }
    }
}

// The side's direction setting turned round (the objective is approached
// from the far side of that direction), in radians.
double OppositeSideDirection(int nIndex)
{
    // Without a play service the setting is taken as 0 mils, which turns round to 3200 mils, due
    // south.
    const CPlayService* pPlay = GetPlayService();
    int nMils = pPlay != nullptr ? pPlay->GetDirectionMils(nIndex) : 0;
    // Example: 1000 mils becomes -2200, then 4000 after the wrap, and 4000 × 0.000981747 ≈ 3.927
    // radians.
    nMils -= kHalfTurnMils;
    if (nMils < 0)
        nMils += 2 * kHalfTurnMils;
    return nMils * kRadiansPerMil;
}

// Both outputs are set unset first, so a failed lookup leaves them unset. The short-circuit means
// GetLeaderPosition is never called with a null element or unit list.
BOOL GetLeader(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, float& fX, float& fY)
{
    fX = fY = kUnsetFloat;
    return pElement != nullptr && pUnits != nullptr && pElement->GetLeaderPosition(fX, fY, pUnits);
}

// Worked in double; callers compare these lengths with each other and with the standoff.
double Distance(float x1, float y1, float x2, float y2) { return std::hypot(double(x2) - x1, double(y2) - y1); }

// The point a support-by-fire or position-area item holds for the element:
// its entry of the element's name (the help-map position its second name
// names, else its first position), else the placed point.
void PositionFor(const CUOrdAIOrderDataSBFLocation& item, const CHierarchyPlatoon& element, CKDRGameMap* pMap,
                 float& fX, float& fY)
{
    fX = fY = kUnsetFloat;
    // Index of the first unit name equal to the element's name, or -1 when the element is not
    // listed.
    const int nEntry = [&]
    {
        for (int i = 0; i < item.m_astrUnitNames.GetSize(); ++i)
        {
            if (item.m_astrUnitNames[i] == element.m_strName)
                return i;
        }
        return -1;
    }();
    if (nEntry >= 0)
    {
        // The second-name list may be shorter than the unit list; a missing entry reads as empty,
        // which skips the help-map search.
        const CString strSecond = nEntry < item.m_astrSecondNames.GetSize() ? item.m_astrSecondNames[nEntry] : CString();
        const CAITerrainArray* pHelpMap = pMap != nullptr ? pMap->GetHelpMap() : nullptr;
        // The search runs only with a non-empty second name, a map and a help map, and stops at
        // the first match.
        for (int i = 0; !strSecond.IsEmpty() && pHelpMap != nullptr && i < pHelpMap->GetSize(); ++i)
        {
            // Only help-map entries of the support-by-fire terrain kind can match; others cast to
            // null and are passed over.
            const auto* pSBF = dynamic_cast<const CAITerrainSBF*>(pHelpMap->GetAt(i));
            if (pSBF != nullptr && pSBF->GetName() == strSecond)
            {
                fX = pSBF->GetCenterX();
                fY = pSBF->GetCenterY();
                break;
            }
        }
        // The entry's fire position is used when the help map gave no set point and the positions
        // list reaches this entry.
        if (!IsSet(fX, fY) && nEntry < static_cast<int>(item.m_positions.size()))
        {
            fX = item.m_positions[nEntry].fFireX;
            fY = item.m_positions[nEntry].fFireY;
        }
    }
    // The placed point is the last fallback, for an unlisted element or an entry with no set
    // point. It may itself be unset, which callers test for.
    if (nEntry < 0 || !IsSet(fX, fY))
    {
        fX = item.m_afPlacedPoint[0];
        fY = item.m_afPlacedPoint[1];
    }
}

// Returns null for a null item, for an item whose type code differs from self's, or for one whose
// type code matches but which is not a T.
template <class T>
const T* SameKind(const CUOrdAIOrderData* pOther, const CUOrdAIOrderData& self)
{
    return pOther != nullptr && pOther->GetType() == self.GetType() ? dynamic_cast<const T*>(pOther) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------
// Objective

void CUOrdAIOrderDataObjective::GetCentre(float* pX, float* pY)
{
    // Midpoint of the corner values; either output pointer may be null to skip that axis. Example:
    // left 100, right 300 gives x 200.
    if (pX != nullptr)
        *pX = (static_cast<float>(m_nLeft) + static_cast<float>(m_nRight)) * 0.5f;
    if (pY != nullptr)
        *pY = (static_cast<float>(m_nTop) + static_cast<float>(m_nBottom)) * 0.5f;
}

void CUOrdAIOrderDataObjective::GetBoundaryPoint(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, int nDirectionIndex,
                                                 float& fX, float& fY) const
{
    // Sorting the corners lets a rectangle given with swapped edges give the same result.
    const double dLeft = std::min(m_nLeft, m_nRight);
    const double dRight = std::max(m_nLeft, m_nRight);
    const double dTop = std::min(m_nTop, m_nBottom);
    const double dBottom = std::max(m_nTop, m_nBottom);
    const double dCentreX = (dLeft + dRight) / 2.0;
    const double dCentreY = (dTop + dBottom) / 2.0;
    float fLeaderX = kUnsetFloat;
    float fLeaderY = kUnsetFloat;
    // atan2(dx, dy) gives the heading from the centre toward the leader, measured from north
    // toward east. Without a leader, the side's direction turned round is used.
    const double dDirection = GetLeader(pElement, pUnits, fLeaderX, fLeaderY)
                                  ? std::atan2(fLeaderX - dCentreX, fLeaderY - dCentreY)
                                  : OppositeSideDirection(nDirectionIndex);
    // The point lies on the ellipse inscribed in the rectangle, meeting the edges only on the
    // axes. Example: x 100–300, y 400–600, leader due east (π/2) gives (300, 500).
    fX = static_cast<float>(dCentreX + std::sin(dDirection) * (dRight - dLeft) / 2.0);
    fY = static_cast<float>(dCentreY + std::cos(dDirection) * (dBottom - dTop) / 2.0);
}

// Copies the text, the corners and the area size from a parent objective; returns FALSE when the
// parent is of another kind.
BOOL CUOrdAIOrderDataObjective::TakeFromParent(CUOrdAIOrderDataArray*, CUOrdAIOrderData* pParent, CHierarchyPlatoon*,
                                               int, CKDRUnits*, CKDRDatabase*, CKDRObstacles*, CKDRGameMap*, int*)
{
    const auto* pFrom = SameKind<CUOrdAIOrderDataObjective>(pParent, *this);
    if (pFrom == nullptr)
        return FALSE;
    m_strObjectiveText = pFrom->m_strObjectiveText;
    m_nLeft = pFrom->m_nLeft;
    m_nTop = pFrom->m_nTop;
    m_nRight = pFrom->m_nRight;
    m_nBottom = pFrom->m_nBottom;
    m_nAreaWidth = pFrom->m_nAreaWidth;
    m_nAreaHeight = pFrom->m_nAreaHeight;
    return TRUE;
}

// Copies the text and corners but not the area size, only when TakesAuthorValues allows. Returns
// TRUE whether or not anything was copied.
BOOL CUOrdAIOrderDataObjective::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pFrom = SameKind<CUOrdAIOrderDataObjective>(pOther, *this);
    if (pFrom != nullptr && TakesAuthorValues())
    {
        m_strObjectiveText = pFrom->m_strObjectiveText;
        m_nLeft = pFrom->m_nLeft;
        m_nTop = pFrom->m_nTop;
        m_nRight = pFrom->m_nRight;
        m_nBottom = pFrom->m_nBottom;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Mode of travel

BOOL CUOrdAIOrderDataModeOfTravel::Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                             CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                                             CKDRGameMap* pMap, BOOL bRecalculate)
{
    // All four of these are needed; the base Calculate is not reached without them.
    if (pArray == nullptr || pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return FALSE;
    // Cleared before the base call, so a failed base Calculate leaves mode and kinds at 0.
    m_nTravelMode = 0;
    m_dwTravelKinds = 0;
    if (!CUOrdAIOrderData::Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate))
        return FALSE;
    // The element's unit-list value is read as the travel-kind bits the route later narrows.
    m_dwTravelKinds = static_cast<DWORD>(pElement->GetUnitListValue(0, pUnits, pDatabase));
    // Dismounted travel is tested before the other kinds, so it wins whenever it applies.
    if ((m_dwTravelKinds & kTravelDismounted) != 0)
    {
        // On foot when asked, or when the teams outnumber the vehicles.
        if (m_bMoveDismounted || pElement->GetTravelKindCount(static_cast<int>(kTravelGround), pUnits, pDatabase) <
                                     pElement->GetTravelKindCount(static_cast<int>(kTravelDismounted), pUnits,
                                                                  pDatabase))
        {
            m_nTravelMode = static_cast<int>(kTravelDismounted);
            return TRUE;
        }
    }
    // Otherwise the first available kind in the order ground, rotary, fixed wing is taken.
    // Example: kinds 0x6 with the dismount rule not met gives rotary (0x4). With no bit set, the
    // mode stays 0.
    for (DWORD dwMode : {kTravelGround, kTravelRotary, kTravelFixedWing})
    {
        if ((m_dwTravelKinds & dwMode) != 0)
        {
            m_nTravelMode = static_cast<int>(dwMode);
            break;
        }
    }
    return TRUE;
}

BOOL CUOrdAIOrderDataModeOfTravel::ApplyReference(CUOrdAIOrderData*, CUOrdAIOrderDataArray*,
                                                  CHierarchyPlatoon* pElement, CKDRUnits*, CKDRDatabase*, CKDRGameMap*,
                                                  BOOL bRecalculate)
{
    // The named item is not read; this only reports TRUE when recalculating or when an element is
    // given.
    return bRecalculate || pElement != nullptr;
}

BOOL CUOrdAIOrderDataModeOfTravel::TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent,
                                                  CHierarchyPlatoon* pSubordinate, int, CKDRUnits* pUnits,
                                                  CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                                                  CKDRGameMap* pMap, int*)
{
    const auto* pFrom = SameKind<CUOrdAIOrderDataModeOfTravel>(pParent, *this);
    if (pFrom == nullptr)
        return FALSE;
    m_bMoveDismounted = pFrom->m_bMoveDismounted;
    // Recalculates for the subordinate with the parent's dismount choice; the result of Calculate
    // is ignored and TRUE is returned.
    Calculate(pArray, pSubordinate, pUnits, pObstacles, pDatabase, pMap, TRUE);
    return TRUE;
}

BOOL CUOrdAIOrderDataModeOfTravel::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pFrom = SameKind<CUOrdAIOrderDataModeOfTravel>(pOther, *this);
    if (pFrom != nullptr && TakesAuthorValues())
        m_bMoveDismounted = pFrom->m_bMoveDismounted;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Formation

BOOL CUOrdAIOrderDataFormation::TakeFromParent(CUOrdAIOrderDataArray*, CUOrdAIOrderData* pParent, CHierarchyPlatoon*,
                                               int, CKDRUnits*, CKDRDatabase*, CKDRObstacles*, CKDRGameMap*, int*)
{
    // Takes both formation names from a parent formation item of the same kind.
    const auto* pFrom = SameKind<CUOrdAIOrderDataFormation>(pParent, *this);
    if (pFrom == nullptr)
        return FALSE;
    m_strPlatoonFormation = pFrom->m_strPlatoonFormation;
    m_strCompanyFormation = pFrom->m_strCompanyFormation;
    return TRUE;
}

BOOL CUOrdAIOrderDataFormation::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pFrom = SameKind<CUOrdAIOrderDataFormation>(pOther, *this);
    if (pFrom != nullptr && TakesAuthorValues())
    {
        m_strPlatoonFormation = pFrom->m_strPlatoonFormation;
        m_strCompanyFormation = pFrom->m_strCompanyFormation;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Objective rally point

BOOL CUOrdAIOrderDataORP::Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                    CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                                    BOOL bRecalculate)
{
    // The same four inputs are required as for the other calculating items.
    if (pArray == nullptr || pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return FALSE;
    // Reached again through a named item during its own walk: returns TRUE and leaves the values
    // as they stand.
    if (CWalkGuard::IsWalking(this))
        return TRUE;
    // A fresh calculation starts over. Unless m_bShown is set, the point goes to (0, 0), which
    // reads as unset. Standoff and objective are cleared so the nearest-point choice in
    // ApplyReference starts empty.
    if (!bRecalculate)
    {
        if (!m_bShown)
            m_fPointX = m_fPointY = 0.0f;
        m_fStandoff = kUnsetFloat;
        m_fObjectiveX = m_fObjectiveY = kUnsetFloat;
    }
    // The travel parameter is cleared on every call; only a mode-of-travel item sets it again.
    m_nOrpParam = kUnset;
    {
        const CWalkGuard guard(this);
        // Fresh calculation: weapon range in pass 0, objective in pass 1, obstacle line in pass 2.
        // Recalculation reads only the mode of travel, in pass 0.
        WalkInPasses(*this, pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate,
                     [&](int nPass, const CUOrdAIOrderData& item)
                     {
                         switch (item.GetType())
                         {
                         case AIDATA_COMMON_WEAPON_RANGE: return nPass == 0 && !bRecalculate;
                         case AIDATA_OBJECTIVE: return nPass == 1 && !bRecalculate;
                         case AIDATA_OBSTACLE_LINE: return nPass == 2 && !bRecalculate;
                         case AIDATA_MODE_OF_TRAVEL: return nPass == 0 && bRecalculate;
                         default: return false;
                         }
                     });
    }
    // Recalculation ends here with the point kept and only the travel parameter refreshed.
    if (bRecalculate)
        return TRUE;
    // A failed base calculation still reports TRUE, leaving the point as cleared above.
    if (!CUOrdAIOrderData::Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate))
        return TRUE;
    float fLeaderX = kUnsetFloat;
    float fLeaderY = kUnsetFloat;
    // The point is placed only with a set objective point, a non-negative standoff, a non-negative
    // travel parameter and a leader position.
    if (!IsSet(m_fObjectiveX, m_fObjectiveY) || m_fStandoff < 0.0f || m_nOrpParam < 0 ||
        !GetLeader(pElement, pUnits, fLeaderX, fLeaderY))
        return TRUE;
    // Heading from the objective point toward the leader; the rally point sits along it on the
    // leader's side.
    const double dDirection = std::atan2(double(fLeaderX) - m_fObjectiveX, double(fLeaderY) - m_fObjectiveY);
    // Perpendicular to that heading, folded once into (−π, π]. Example: 2.0 + 1.571 = 3.571, which
    // becomes −2.712.
    double dLateral = dDirection + kPi / 2.0;
    if (dLateral > kPi)
        dLateral -= 2.0 * kPi;
    // A leader nearer than the standoff puts the point halfway instead. Example: standoff 200 with
    // the leader 150 away gives 75.
    double dStandoff = m_fStandoff;
    const double dToLeader = Distance(m_fObjectiveX, m_fObjectiveY, fLeaderX, fLeaderY);
    if (dToLeader < dStandoff)
        dStandoff = dToLeader / 2.0;
    // With m_bShown the existing point is kept; only the sideways slide below can move it.
    if (!m_bShown)
    {
        m_fPointX = static_cast<float>(m_fObjectiveX + dStandoff * std::sin(dDirection));
        m_fPointY = static_cast<float>(m_fObjectiveY + dStandoff * std::cos(dDirection));
    }
    if (pMap == nullptr)
        return TRUE;
    // One slide step per 10 m of standoff, truncated. Example: 75 m gives 7, so offsets 10 to 60 m
    // are tried.
    const int nSteps = static_cast<int>(dStandoff * 0.1);
    auto blocked = [&](double x, double y)
    {
        // The map decides blocking from the obstacles, the travel parameter and the element's
        // side.
        return pMap->IsPointBlocked(static_cast<float>(x), static_cast<float>(y), pObstacles, m_nOrpParam,
                                    pElement->m_nSide, kUnset) != 0;
    };
    // An unblocked point is kept; no map means no slide at all.
    if (!blocked(m_fPointX, m_fPointY))
        return TRUE;
    const double dSin = std::sin(dLateral);
    const double dCos = std::cos(dLateral);
    for (int i = 1; i < nSteps; ++i)
    {
        for (const double dSign : {1.0, -1.0})
        {
            // At each offset the +1 side, clockwise from the heading, is tried before the −1 side,
            // nearest offsets first; the first free spot is taken.
            const double x = m_fPointX + dSign * kSlideStep * i * dSin;
            const double y = m_fPointY + dSign * kSlideStep * i * dCos;
            if (!blocked(x, y))
            {
                m_fPointX = static_cast<float>(x);
                m_fPointY = static_cast<float>(y);
                return TRUE;
            }
        }
    }
    // When every offset is blocked the point stays where it was and TRUE is still returned.
    return TRUE;
}

BOOL CUOrdAIOrderDataORP::ApplyReference(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement,
                                         CKDRUnits* pUnits, CKDRDatabase*, CKDRGameMap* pMap, BOOL bRecalculate)
{
    // Without an element nothing is taken and FALSE is returned, even for a null item.
    if (pElement == nullptr)
        return FALSE;
    if (pItem == nullptr)
        return TRUE;
    // The travel parameter is read in both modes. The static_cast relies on the type code matching
    // the class.
    if (pItem->GetType() == AIDATA_MODE_OF_TRAVEL)
    {
        m_nOrpParam = static_cast<const CUOrdAIOrderDataModeOfTravel*>(pItem)->m_nTravelMode;
        return TRUE;
    }
    // Every other kind contributes only to a fresh calculation.
    if (bRecalculate)
        return TRUE;
    // The objective point is the nearest to the leader of those offered.
    auto offer = [&](float fX, float fY)
    {
        float fLeaderX = kUnsetFloat;
        float fLeaderY = kUnsetFloat;
        GetLeader(pElement, pUnits, fLeaderX, fLeaderY);
        if (!IsSet(m_fObjectiveX, m_fObjectiveY) || Distance(fX, fY, fLeaderX, fLeaderY) <
                                                        Distance(m_fObjectiveX, m_fObjectiveY, fLeaderX, fLeaderY))
        {
            m_fObjectiveX = fX;
            m_fObjectiveY = fY;
        }
    };
    switch (pItem->GetType())
    {
    case AIDATA_OBJECTIVE:
    {
        float fX = kUnsetFloat;
        float fY = kUnsetFloat;
        // The element's side number is passed as the direction index used when no leader is found.
        static_cast<const CUOrdAIOrderDataObjective*>(pItem)->GetBoundaryPoint(pElement, pUnits, pElement->m_nSide,
                                                                               fX, fY);
        offer(fX, fY);
        break;
    }
    case AIDATA_OBSTACLE_LINE:
    {
        float fX = kUnsetFloat;
        float fY = kUnsetFloat;
        // An obstacle line offers its centre through the virtual GetCentre.
        pItem->GetCentre(&fX, &fY);
        offer(fX, fY);
        break;
    }
    case AIDATA_COMMON_WEAPON_RANGE:
    {
        const auto* pRange = static_cast<const CUOrdAIOrderDataCommonWeaponRange*>(pItem);
        // A weapon range sets the standoff distance and copies its unit types into m_nFirstWord.
        m_fStandoff = pRange->m_fCommonRange;
        m_nFirstWord = pRange->m_nUnitTypes;
        break;
    }
    case AIDATA_IF_POSITION_AREA:
    case AIDATA_SBF_LOCATION:
    {
        float fX = kUnsetFloat;
        float fY = kUnsetFloat;
        // Position items set the objective point outright when they yield a set point, bypassing
        // the nearest-to-leader test.
        PositionFor(*static_cast<const CUOrdAIOrderDataSBFLocation*>(pItem), *pElement, pMap, fX, fY);
        if (IsSet(fX, fY))
        {
            m_fObjectiveX = fX;
            m_fObjectiveY = fY;
        }
        break;
    }
    default: break;
    }
    return TRUE;
}

// Copies the parent's point and inputs, then recalculates. Recalculation keeps the point and
// refreshes only the travel parameter from a named mode of travel.
BOOL CUOrdAIOrderDataORP::TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent,
                                         CHierarchyPlatoon* pSubordinate, int, CKDRUnits* pUnits,
                                         CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRGameMap* pMap, int*)
{
    const auto* pFrom = SameKind<CUOrdAIOrderDataORP>(pParent, *this);
    if (pFrom == nullptr)
        return FALSE;
    m_fPointX = pFrom->m_fPointX;
    m_fPointY = pFrom->m_fPointY;
    m_nFirstWord = pFrom->m_nFirstWord;
    m_fStandoff = pFrom->m_fStandoff;
    m_fObjectiveX = pFrom->m_fObjectiveX;
    m_fObjectiveY = pFrom->m_fObjectiveY;
    m_nOrpParam = pFrom->m_nOrpParam;
    Calculate(pArray, pSubordinate, pUnits, pObstacles, pDatabase, pMap, TRUE);
    return TRUE;
}

// Only the point is taken from another rally point, when TakesAuthorValues allows.
BOOL CUOrdAIOrderDataORP::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pFrom = SameKind<CUOrdAIOrderDataORP>(pOther, *this);
    if (pFrom != nullptr && TakesAuthorValues())
    {
        m_fPointX = pFrom->m_fPointX;
        m_fPointY = pFrom->m_fPointY;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Route

BOOL CUOrdAIOrderDataRoute::ApplyReference(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*,
                                           CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRDatabase*, CKDRGameMap*,
                                           BOOL bRecalculate)
{
    if (pItem == nullptr)
        return TRUE;
    switch (pItem->GetType())
    {
    case AIDATA_FORMATION:
        if (pElement != nullptr)
        {
            const auto* pFormation = static_cast<const CUOrdAIOrderDataFormation*>(pItem);
            const int nLevel = pElement->GetLevel();
            // A platoon takes the platoon name and a company the company name; any other level
            // gets an empty name, which is not added.
            const CString strName = nLevel == FORMATION_LEVEL_PLATOON   ? pFormation->m_strPlatoonFormation
                                    : nLevel == FORMATION_LEVEL_COMPANY ? pFormation->m_strCompanyFormation
                                                                        : CString();
            // Names are added once each in the order met, so entry 0 is the first formation name
            // seen.
            BOOL bListed = FALSE;
            for (const CString& listed : m_astrFormationNames)
                bListed = bListed || listed == strName;
            if (!strName.IsEmpty() && !bListed)
                m_astrFormationNames.Add(strName);
        }
        break;
    case AIDATA_ORP:
        // A rally point's point becomes the end and is marked, so an obstacle line met later
        // cannot replace it.
        if (!bRecalculate)
        {
            const auto* pRally = static_cast<const CUOrdAIOrderDataORP*>(pItem);
            m_fEndX = pRally->m_fPointX;
            m_fEndY = pRally->m_fPointY;
            m_bEndFromORP = TRUE;
        }
        break;
    case AIDATA_OBJECTIVE:
        if (!bRecalculate)
        {
            auto* pObjective = static_cast<CUOrdAIOrderDataObjective*>(pItem);
            // The objective gives an end only when none is set yet, and its centre becomes the
            // face, replacing any face set earlier.
            if (!IsSet(m_fEndX, m_fEndY))
                pObjective->GetBoundaryPoint(pElement, pUnits, pElement != nullptr ? pElement->m_nSide : kUnset,
                                             m_fEndX, m_fEndY);
            float fCentreX = kUnsetFloat;
            float fCentreY = kUnsetFloat;
            pObjective->GetCentre(&fCentreX, &fCentreY);
            if (IsSet(fCentreX, fCentreY))
            {
                m_fFaceX = fCentreX;
                m_fFaceY = fCentreY;
            }
        }
        break;
    case AIDATA_OBSTACLE_LINE:
        if (!bRecalculate)
        {
            float fMidX = kUnsetFloat;
            float fMidY = kUnsetFloat;
            pItem->GetCentre(&fMidX, &fMidY);
            // With the fresh passes (objective, obstacle line, rally point), the end ends up taken
            // from the rally point, else the obstacle line, else the objective.
            if (!m_bEndFromORP)
            {
                m_fEndX = fMidX;
                m_fEndY = fMidY;
            }
            if (!IsSet(m_fFaceX, m_fFaceY))
            {
                m_fFaceX = fMidX;
                m_fFaceY = fMidY;
            }
        }
        break;
    case AIDATA_MODE_OF_TRAVEL:
    {
        const auto* pMode = static_cast<const CUOrdAIOrderDataModeOfTravel*>(pItem);
        DWORD dwKinds = pMode->m_dwTravelKinds;
        // The dismounted bit survives only when the mode chosen was dismounted. Example: kinds 0x3
        // with mode 0x1 gives 0x1.
        if ((static_cast<DWORD>(pMode->m_nTravelMode) & kTravelDismounted) == 0)
            dwKinds &= ~kTravelDismounted;
        m_nTravelKinds = static_cast<int>(dwKinds);
        break;
    }
    case AIDATA_IF_POSITION_AREA:
    case AIDATA_SBF_LOCATION:
        // A position item's placed point is a face only when no other face is set.
        if (!IsSet(m_fFaceX, m_fFaceY))
        {
            const auto* pLocation = static_cast<const CUOrdAIOrderDataSBFLocation*>(pItem);
            m_fFaceX = pLocation->m_afPlacedPoint[0];
            m_fFaceY = pLocation->m_afPlacedPoint[1];
        }
        break;
    default: break;
    }
    return TRUE;
}

BOOL CUOrdAIOrderDataRoute::Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                      CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                                      BOOL bRecalculate)
{
    if (pArray == nullptr || pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return FALSE;
    // Same early return as the rally point when reached again during its own walk.
    if (CWalkGuard::IsWalking(this))
        return TRUE;
    // Formation names, chosen formation and travel kinds are rebuilt on every call; end and face
    // are cleared only on a fresh calculation.
    m_astrFormationNames.RemoveAll();
    m_strFormationName.Empty();
    m_nTravelKinds = 0;
    if (!bRecalculate)
    {
        m_bEndFromORP = FALSE;
        m_fEndX = m_fEndY = m_fFaceX = m_fFaceY = kUnsetFloat;
    }
    {
        const CWalkGuard guard(this);
        // Recalculation applies every named item in every pass. A fresh calculation takes
        // objective, obstacle line and rally point in passes 0 to 2, and a mode of travel only
        // while it is not yet calculated.
        WalkInPasses(*this, pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate,
                     [&](int nPass, const CUOrdAIOrderData& item)
                     {
                         if (bRecalculate)
                             return true;
                         switch (item.GetType())
                         {
                         case AIDATA_OBJECTIVE: return nPass == 0;
                         case AIDATA_OBSTACLE_LINE: return nPass == 1;
                         case AIDATA_ORP: return nPass == 2;
                         case AIDATA_MODE_OF_TRAVEL: return !item.m_bCalculated;
                         default: return false;
                         }
                     });
    }
    // No route is built without a set end point.
    if (!CUOrdAIOrderData::Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate) ||
        !IsSet(m_fEndX, m_fEndY))
        return FALSE;
    // The element is looked up again by name in the unit list, and that found element is used from
    // here on.
    CHierarchyPlatoon* pFound = pUnits->FindElementByName(pElement->m_strName);
    if (pFound == nullptr)
        return FALSE;
    // Without a face, it goes 100 m beyond the end along the side's direction, or is the end
    // itself when that direction is unset. Example: end (500, 500) at π/2 gives face (600, 500).
    if (!IsSet(m_fFaceX, m_fFaceY))
    {
        const double dDirection = GetSideDirectionRadians(pFound->m_nSide);
        if (dDirection == kUnsetFloat)
        {
            m_fFaceX = m_fEndX;
            m_fFaceY = m_fEndY;
        }
        else
        {
            m_fFaceX = static_cast<float>(m_fEndX + kFaceDistance * std::sin(dDirection));
            m_fFaceY = static_cast<float>(m_fEndY + kFaceDistance * std::cos(dDirection));
        }
    }
    // A held formation order's template wins unless the current path is reused; otherwise the
    // first listed name is used, else the name stays empty.
    const CUOrdPlatoonFormation* pHeld =
        !m_bUseCurrentPath && pFound->m_pOrders != nullptr ? pFound->m_pOrders->GetFormationOrder() : nullptr;
    if (pHeld != nullptr)
        m_strFormationName = pHeld->m_strTemplate;
    else if (m_astrFormationNames.GetSize() > 0)
        m_strFormationName = m_astrFormationNames[0];
    // Without a mode-of-travel item the element's own unit-list value supplies the kinds.
    if (m_nTravelKinds == 0)
        m_nTravelKinds = pFound->GetUnitListValue(0, pUnits, pDatabase);
    float fFrontage = 0.0f;
    float fStandoff = 0.0f;
    float fDepth = 0.0f;
    pFound->GetFormationSpacing(m_strFormationName, fFrontage, fStandoff, fDepth, pUnits, pDatabase);
    float fStartX = kUnsetFloat;
    float fStartY = kUnsetFloat;
    // The start is the leader's position, else the first node of the element's path; with neither,
    // Calculate fails.
    if (!GetLeader(pFound, pUnits, fStartX, fStartY))
    {
        // Without a leader the route starts where the element's path does.
        if (pFound->m_pPath == nullptr || pFound->m_pPath->GetSize() == 0 || pFound->m_pPath->GetAt(0) == nullptr)
            return FALSE;
        fStartX = pFound->m_pPath->GetAt(0)->m_fX;
        fStartY = pFound->m_pPath->GetAt(0)->m_fY;
    }
    const int nLevel = pFound->GetLevel();
    // The item owns m_pPath; the old path is freed before a new one is built.
    delete m_pPath;
    m_pPath = nullptr;
    float fLastX = fStartX;
    float fLastY = fStartY;
    // Reusing the current path means copying the element's path and cutting it at the node nearest
    // the end. The route is continued from there, and a leg is appended when the last node is not
    // exactly the end.
    if (m_bUseCurrentPath)
    {
        m_pPath = pFound->m_pPath != nullptr ? new CNodeArray(*pFound->m_pPath) : new CNodeArray;
        if (m_pPath->GetSize() > 0)
        {
            m_pPath->TruncateAtNearest(m_fEndX, m_fEndY, fLastX, fLastY);
            m_pPath->BuildRoute(nLevel, fFrontage, fStandoff, &fLastX, &fLastY, pUnits, pObstacles, pFound, nullptr,
                                pMap, &m_astrFormationNames, m_strFormationName, m_nTravelKinds, kUnset, TRUE,
                                kUnsetFloat, FALSE);
            const CNode* pLast = m_pPath->GetAt(m_pPath->GetSize() - 1);
            if (pLast != nullptr && (pLast->m_fX != m_fEndX || pLast->m_fY != m_fEndY))
            {
                CNodeArray leg;
                leg.BuildRouteTo(nLevel, fFrontage, fStandoff, pLast->m_fX, pLast->m_fY, m_fEndX, m_fEndY, m_fFaceX,
                                 m_fFaceY, pMap, pUnits, pObstacles, pFound, &m_astrFormationNames,
                                 m_strFormationName, m_nTravelKinds);
                m_pPath->AppendFrom(leg);
            }
        }
    }
    else
    {
        m_pPath = new CNodeArray;
        m_pPath->BuildRouteTo(nLevel, fFrontage, fStandoff, fStartX, fStartY, m_fEndX, m_fEndY, m_fFaceX, m_fFaceY,
                              pMap, pUnits, pObstacles, pFound, &m_astrFormationNames, m_strFormationName,
                              m_nTravelKinds);
    }
    // The path is never left empty: one node is added at the last point, which is the start when
    // no current path was reused.
    if (m_pPath->GetSize() == 0)
        m_pPath->AddNode(fLastX, fLastY);
    return TRUE;
}

// Copies the parent's path choice, end, face and flag, then recalculates for the subordinate; the
// result is ignored.
BOOL CUOrdAIOrderDataRoute::TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent,
                                           CHierarchyPlatoon* pSubordinate, int, CKDRUnits* pUnits,
                                           CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRGameMap* pMap, int*)
{
    const auto* pFrom = SameKind<CUOrdAIOrderDataRoute>(pParent, *this);
    if (pFrom == nullptr)
        return FALSE;
    m_bUseCurrentPath = pFrom->m_bUseCurrentPath;
    m_fEndX = pFrom->m_fEndX;
    m_fEndY = pFrom->m_fEndY;
    m_fFaceX = pFrom->m_fFaceX;
    m_fFaceY = pFrom->m_fFaceY;
    m_bEndFromORP = pFrom->m_bEndFromORP;
    Calculate(pArray, pSubordinate, pUnits, pObstacles, pDatabase, pMap, TRUE);
    return TRUE;
}

BOOL CUOrdAIOrderDataRoute::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pFrom = SameKind<CUOrdAIOrderDataRoute>(pOther, *this);
    // The copy is made before the old path is freed, and assigning an item to itself is skipped.
    if (pFrom != nullptr && TakesAuthorValues() && pFrom != this)
    {
        auto* pPath = new CNodeArray(*pFrom->m_pPath);
        delete m_pPath;
        m_pPath = pPath;
        m_bUseCurrentPath = pFrom->m_bUseCurrentPath;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Time

BOOL CUOrdAIOrderDataTime::TakeFromParent(CUOrdAIOrderDataArray*, CUOrdAIOrderData* pParent, CHierarchyPlatoon*, int,
                                          CKDRUnits*, CKDRDatabase*, CKDRObstacles*, CKDRGameMap*, int*)
{
    // Takes the time value from a parent time item; FALSE when the parent is of another kind.
    const auto* pFrom = SameKind<CUOrdAIOrderDataTime>(pParent, *this);
    if (pFrom == nullptr)
        return FALSE;
    m_tsTime = pFrom->m_tsTime;
    return TRUE;
}

BOOL CUOrdAIOrderDataTime::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pFrom = SameKind<CUOrdAIOrderDataTime>(pOther, *this);
    if (pFrom != nullptr && TakesAuthorValues())
        m_tsTime = pFrom->m_tsTime;
    return TRUE;
}
