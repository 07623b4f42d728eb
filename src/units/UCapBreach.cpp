// The kinds that change how a vehicle stands on or works through the
// ground: digging in and out, the plough that breaches on the move, and the
// engineer that breaches standing still.
//
// The unit's move step decides when a unit meets an obstacle and hands the
// capability the obstacle and its lane (UnitObstacles.cpp); the lanes
// themselves belong to the obstacle or terrain region. A turn off the lane
// is measured after folding the difference into -pi..pi, so a lane driven
// due south, where the heading flips between +pi and -pi, is not cancelled
// by the flip. In a network game every change to a lane goes to the other
// player at once, so that its map shows the lane and its units use it.

#include "units/UCapKinds.h"

#include "battlefield/Breach.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/Terrain.h"
#include "battlefield/TerrainArray.h"
#include "database/KDRDatabase.h"
#include "database/VCapKinds.h"
#include "database/Vehicle.h"
#include "net/NetUpdate.h"
#include "platform/ui/Command.h"
#include "platform/ui/Display.h"
#include "shell/MissionService.h"
#include "shell/SoundService.h"
#include "units/Unit.h"
#include "units/UnitMoveSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The marker's name, handed to CUCapMarked; the marker is drawn while the unit breaches.
const char* const BREACHER_MARKER = "Breaching Grey";
// A turn farther off the lane's direction than this ends a breach.
constexpr double kMaxTurnOffLane = 0.7853982;
// The lane starts this far behind the vehicle and reaches this far ahead.
constexpr float kLaneBehind = 4.0f;
// Measured from the vehicle's newly advanced position on each step, so the lane's far end always
// runs this far ahead of the plough.
constexpr float kLaneAhead = 4.0f;
// A ploughing vehicle aims this far ahead along the lane.
constexpr float kBreachGoalAhead = 5.0f;
// The engineer's goal lies this far beyond its lane's length.
constexpr float kBeyondLane = 1.0f;
// Mils per full circle; ToMils uses this to store lane directions.
constexpr int kMilsInCircle = 6400;

// Finds the vehicle type's capability with the given type code and casts it. Answers null when the
// database, the vehicle or the capability is missing, or when the capability is of another class.
template <class T> T* VehicleCap(CKDRDatabase* pDatabase, int nVehicle, DWORD dwType)
{
    CVehicle* pVehicle = pDatabase != nullptr ? pDatabase->GetVehicle(nVehicle) : nullptr;
    return pVehicle != nullptr ? dynamic_cast<T*>(pVehicle->FindCapability(dwType)) : nullptr;
}

// A bearing in radians as whole mils, 0 .. 6399.
float ToMils(double dRadians)
{
    // Example: pi/2 rad gives 1600 mils. -pi/2 gives -1600, which the sign fix turns into 4800. A
    // full 2pi rounds to 6400 and wraps to 0.
    long nMils = std::lround(dRadians * kMilsInCircle / (2.0 * std::numbers::pi));
    nMils %= kMilsInCircle;
    if (nMils < 0)
        nMils += kMilsInCircle;
    return static_cast<float>(nMils);
}

// The difference of two headings folded into -pi .. pi.
double FoldAngle(double dAngle) { return std::remainder(dAngle, 2.0 * std::numbers::pi); }

// The obstacle-type bits of what is breached; a terrain region answers to
// every kit.
int TargetTypeMask(const BreachTarget& target)
{
    // All bits are set, so any kit that breaches some obstacle type also breaches terrain. An
    // object of any other class gives 0, which no kit matches.
    if (target.IsTerrain())
        return ~0;
    const auto* pObstacle = dynamic_cast<const CObstacle*>(target.pObstacle);
    return pObstacle != nullptr ? pObstacle->GetObstacleType() : 0;
}

// The lane's far end at the point, its direction recomputed from its ends
// and its width raised to the kit's.
void StretchLane(CBreach& lane, float x2, float y2, float fWidth)
{
    // Only the far end moves; the start that AddLane set stays where it is.
    lane.m_fX2 = x2;
    lane.m_fY2 = y2;
    // atan2(dx, dy) measures from the +y axis toward +x, the same convention the breach code uses
    // with sin for x and cos for y. A far end straight along +y reads 0 mils; one straight along
    // +x reads 1600.
    lane.m_fDirection = ToMils(std::atan2(lane.m_fX2 - lane.m_fX1, lane.m_fY2 - lane.m_fY1));
    // The width only grows, so a narrower kit working an existing lane never narrows it.
    lane.m_fWidth = std::max(lane.m_fWidth, fWidth);
}

// A new lane starting kLaneBehind behind the point along the direction;
// its index in the list.
int AddLane(CBreachArray& lanes, float x, float y, double dDirection, float fWidth)
{
    // The far end starts at 0,0 and the direction is that of the movement; each caller stretches
    // the lane right after adding it.
    const auto x1 = static_cast<float>(x - kLaneBehind * std::sin(dDirection));
    const auto y1 = static_cast<float>(y - kLaneBehind * std::cos(dDirection));
    return lanes.Add(new CBreach(x1, y1, 0.0f, 0.0f, fWidth, ToMils(dDirection), FALSE));
}

// Tells the other player of the lane's new ends; nothing outside a network
// game.
void SendLane(int nOwner, int nSide, int nLane, const CBreachArray* pLanes)
{
    // A lane index outside the list, or a null entry, sends nothing.
    if (pLanes == nullptr || nLane < 0 || nLane >= pLanes->GetSize() || pLanes->GetAt(nLane) == nullptr)
        return;
    CMissionService* pMission = GetMissionService();
    CNetUpdateBreach record;
    record.SendLane(pMission != nullptr ? pMission->GetMissionObstacles() : nullptr, nOwner, nSide, nLane,
                    *pLanes->GetAt(nLane));
}

// Whether the point still lies in what is breached.
BOOL InsideTarget(const BreachTarget& target, float x, float y)
{
    // An obstacle is tested against its rectangle and a terrain region against its own shape.
    // Anything else counts as outside, which ends a breach in MoveAlongLane.
    if (const auto* pObstacle = dynamic_cast<const CObstacle*>(target.pObstacle))
        return pObstacle->ContainsInRectangle(x, y);
    if (const auto* pRegion = dynamic_cast<const CTerrain*>(target.pObstacle))
        return pRegion->ContainsPoint(x, y);
    return FALSE;
}
}  // namespace

// ---------------------------------------------------------------------------
// Emplace

void CUCapEmplace::Clear()
{
    // m_bDoNotEmplace is left alone, because it is the player's order rather than progress.
    m_bEmplaced = FALSE;
    m_nEmplaceLeft = 0;
    m_bEmplacing = FALSE;
    m_nDisplaceLeft = 0;
    m_bDisplacing = FALSE;
}

// A vehicle type with no emplace kit changes nothing.
void CUCapEmplace::StartTransition(const CVCapEmplace* pVehicleCap, BOOL bToEmplace)
{
    if (pVehicleCap == nullptr)
        return;
    if (bToEmplace)
    {
        // The order not to emplace blocks only digging in; digging out always starts.
        if (m_bDoNotEmplace)
            return;
        m_bDisplacing = FALSE;
        m_nDisplaceLeft = 0;
        m_bEmplacing = TRUE;
        // The count starts at the vehicle's full emplace time; m_bEmplaced stays as it was until
        // Update counts this down.
        m_nEmplaceLeft = pVehicleCap->m_nTimeToEmplace;
    }
    else
    {
        // Leaving the emplacement drops the emplaced state at once, not at the end of the count.
        m_bEmplaced = FALSE;
        m_bEmplacing = FALSE;
        m_nEmplaceLeft = 0;
        m_bDisplacing = TRUE;
        m_nDisplaceLeft = pVehicleCap->m_nTimeToDisplace;
    }
}

void CUCapEmplace::SetEmplaced(BOOL bEmplaced)
{
    // Clear runs before the state is set, so any count in progress is dropped.
    if (bEmplaced && m_bDoNotEmplace)
        return;
    Clear();
    m_bEmplaced = bEmplaced;
}

DWORD CUCapEmplace::Update(int, int nElapsed, CTimeSpan, CKDRGameMap*, CKDRDatabase*, int, int, CUnit*, int, int, int)
{
    // A negative elapsed time counts as none. Example: with 30 left and 12 elapsed per update, the
    // count goes 18, 6, then 0, where the unit becomes emplaced.
    const int dt = std::max(0, nElapsed);
    // While the order not to emplace stands, an emplacing count does not advance.
    if (m_bEmplacing && !m_bDoNotEmplace)
    {
        m_nEmplaceLeft = std::max(0, m_nEmplaceLeft - dt);
        if (m_nEmplaceLeft == 0)
        {
            Clear();
            m_bEmplaced = TRUE;
        }
    }
    if (m_bDisplacing)
    {
        m_bEmplaced = FALSE;
        m_nDisplaceLeft = std::max(0, m_nDisplaceLeft - dt);
        if (m_nDisplaceLeft == 0)
            Clear();
    }
    // No event is reported from here.
    return 0;
}

void CUCapEmplace::OnStop(CKDRDatabase* pDatabase, int nVehicle)
{
    // Stopping digs in only for a vehicle with the kit, and only when it is not already emplaced.
    const auto* pKit = VehicleCap<CVCapEmplace>(pDatabase, nVehicle, VCAP_EMPLACE);
    if (pKit == nullptr || m_bEmplaced)
        return;
    // During deployment the unit is emplaced at once; in play it must wait out the emplace time.
    if (unit_move::IsDeployment())
        SetEmplaced(TRUE);
    else
        StartTransition(pKit, TRUE);
}

void CUCapEmplace::OnMove(CKDRDatabase* pDatabase, int nVehicle)
{
    const auto* pKit = VehicleCap<CVCapEmplace>(pDatabase, nVehicle, VCAP_EMPLACE);
    if (pKit == nullptr)
        return;
    // A unit that is not emplaced, including one still emplacing or displacing, just has its
    // counts cleared, and so does any unit during deployment. An emplaced unit in play starts
    // digging out.
    if (unit_move::IsDeployment() || !m_bEmplaced)
        Clear();
    else
        StartTransition(pKit, FALSE);
}

void CUCapEmplace::ResetForDeployment(int, CKDRDatabase*, CUnit* pUnit)
{
    // Only a unit standing at a stop node starts the game emplaced.
    SetEmplaced(pUnit != nullptr && pUnit->IsStoppedAtStopNode() && !m_bDoNotEmplace);
}

void CUCapEmplace::AddMenuItems(CMenu* pMenu)
{
    CMenu* pPopup = pMenu != nullptr ? pMenu->GetSubMenu(UNIT_MENU_POPUP) : nullptr;
    if (pPopup == nullptr)
        return;
    CMenu* pSOP = pPopup->GetSubMenu(UNIT_MENU_SOP);
    // The item goes in the SOP submenu when there is one, else in the actions submenu; with
    // neither, nothing is added.
    CMenu* pTarget = pSOP != nullptr ? pSOP : pPopup->GetSubMenu(UNIT_MENU_ACTIONS);
    if (pTarget != nullptr)
        pTarget->AppendMenu(MF_STRING, ID_UNIT_DO_NOT_EMPLACE, "D&o Not Emplace");
}

void CUCapEmplace::Reset(float, int, int)
{
    // A reset unit starts emplaced, with the order not to emplace lifted.
    Clear();
    m_bDoNotEmplace = FALSE;
    m_bEmplaced = TRUE;
}

// ---------------------------------------------------------------------------
// Breacher

CUCapBreacher::CUCapBreacher() : CUCapMarked(BREACHER_MARKER) {}

int CUCapBreacher::CancelBreach()
{
    // Returns 0, so a breach method can hand its answer straight back as "not breaching".
    m_nLane = kUnset;
    m_nObstacle = kUnset;
    m_nObstacleSide = kUnset;
    m_fBreachDirection = 0.0f;
    m_bBreaching = FALSE;
    return 0;
}

int CUCapBreacher::TakeOverLane(float& x, float& y, float& fPrevX, float& fPrevY, CKDRGameMap*,
                                CVehicleCapability* pVehicleCap, const BreachTarget& target, double dt,
                                float fBearingHint)
{
    // The answer is 0 without a breacher kit, a target or its lane list, or when the kit's
    // obstacle-type bits miss the target's.
    const auto* pKit = dynamic_cast<const CVCapBreacher*>(pVehicleCap);
    if (pKit == nullptr || target.pObstacle == nullptr || target.pLanes == nullptr ||
        (pKit->m_nObstacleTypes & TargetTypeMask(target)) == 0)
        return 0;
    // The heading of the last move, from the previous position to the present one, in the same
    // sin-for-x, cos-for-y convention as the lanes.
    const double dDirection = std::atan2(x - fPrevX, y - fPrevY);
    const auto fWidth = static_cast<float>(pKit->m_nBreachWidth);
    int nLane = target.nLane;
    // A given lane that is in range is reused unless the bearing hint is negative; otherwise a new
    // lane starts behind the previous position.
    if (nLane < 0 || nLane >= target.pLanes->GetSize() || fBearingHint < 0.0f)
        nLane = AddLane(*target.pLanes, fPrevX, fPrevY, dDirection, fWidth);
    m_nLane = nLane;
    m_nObstacle = target.nObstacle;
    m_nObstacleSide = target.nSide;
    m_fBreachDirection = static_cast<float>(dDirection);
    m_bBreaching = TRUE;

    const double s = std::sin(dDirection);
    const double c = std::cos(dDirection);
    // x and y are overwritten with a goal kBreachGoalAhead ahead of the previous position, along
    // the lane's heading.
    x = static_cast<float>(fPrevX + kBreachGoalAhead * s);
    y = static_cast<float>(fPrevY + kBreachGoalAhead * c);
    // The previous position advances by the kit's breach speed × dt × 0.1; for example, speed 20
    // and dt 0.5 give a step of 1.0.
    const double dStep = pKit->m_fBreachSpeed * dt * 0.1;
    fPrevX = static_cast<float>(fPrevX + s * dStep);
    fPrevY = static_cast<float>(fPrevY + c * dStep);
    // The lane then reaches kLaneAhead past the advanced position.
    if (CBreach* pLane = target.pLanes->GetAt(nLane))
        StretchLane(*pLane, static_cast<float>(fPrevX + kLaneAhead * s), static_cast<float>(fPrevY + kLaneAhead * c),
                    fWidth);
    SendLane(target.nObstacle, target.nSide, nLane, target.pLanes);
    return 1;
}

int CUCapBreacher::StartBreach(float& x, float& y, float& fPrevX, float& fPrevY, CKDRGameMap* pMap,
                               CVehicleCapability* pVehicleCap, const BreachTarget& target, double dt,
                               float fBearingHint)
{
    // For a plough, starting and continuing a breach are the same thing.
    return TakeOverLane(x, y, fPrevX, fPrevY, pMap, pVehicleCap, target, dt, fBearingHint);
}

int CUCapBreacher::ContinueBreach(float& x, float& y, float& fPrevX, float& fPrevY, CKDRGameMap* pMap,
                                  CVehicleCapability* pVehicleCap, const BreachTarget& target, double dt,
                                  float fBearingHint)
{
    return TakeOverLane(x, y, fPrevX, fPrevY, pMap, pVehicleCap, target, dt, fBearingHint);
}

int CUCapBreacher::MoveAlongLane(float& fGoalX, float& fGoalY, float& x, float& y, CKDRGameMap*,
                                 CVehicleCapability* pVehicleCap, const BreachTarget& target, double dt, BOOL,
                                 float& fSpeed)
{
    const auto* pKit = dynamic_cast<const CVCapBreacher*>(pVehicleCap);
    if (pKit == nullptr || target.pObstacle == nullptr)
        return 0;
    // The stored lane direction drives the step, not the vehicle's heading, so a ploughed lane
    // stays straight.
    const double s = std::sin(m_fBreachDirection);
    const double c = std::cos(m_fBreachDirection);
    fGoalX = static_cast<float>(x + kBreachGoalAhead * s);
    fGoalY = static_cast<float>(y + kBreachGoalAhead * c);
    const double dStep = pKit->m_fBreachSpeed * dt * 0.1;
    x = static_cast<float>(x + s * dStep);
    y = static_cast<float>(y + c * dStep);
    // The speed is reported as the kit's breach speed, whatever the unit's own speed is.
    fSpeed = pKit->m_fBreachSpeed;
    // The lane is found by its stored index; one no longer in the list is simply not stretched.
    CBreach* pLane = target.pLanes != nullptr && m_nLane >= 0 && m_nLane < target.pLanes->GetSize()
                         ? target.pLanes->GetAt(m_nLane)
                         : nullptr;
    if (pLane != nullptr)
        StretchLane(*pLane, static_cast<float>(x + kLaneAhead * s), static_cast<float>(y + kLaneAhead * c),
                    static_cast<float>(pKit->m_nBreachWidth));
    // The lane as it stands is sent before a breach that ends forgets it.
    SendLane(m_nObstacle, m_nObstacleSide, m_nLane, target.pLanes);
    // The target's own class tells an obstacle from a terrain region.
    if (!InsideTarget(target, x, y))
        CancelBreach();
    // The answer is still 1 when the breach has just ended outside the target, because this step
    // did move along the lane.
    return 1;
}

BOOL CUCapBreacher::OnPathAssigned(float, float, CKDRDatabase*, CKDRGameMap*, int)
{
    // A new path ends any breach and is always accepted.
    CancelBreach();
    return TRUE;
}

void CUCapBreacher::OnStop(CKDRDatabase*, int) { CancelBreach(); }

void CUCapBreacher::Reset(float, int, int) { CancelBreach(); }

void CUCapBreacher::OnHeadingChanged(CVehicle*, float fHeading, CKDRDatabase*, int, int)
{
    // Example: a lane direction of 3.1 and a heading of -3.1 differ by -6.2 raw, but only by about
    // 0.08 after folding, so the breach goes on. Unfolded, the difference would exceed the 0.785
    // limit and end it.
    if (m_bBreaching && std::fabs(FoldAngle(static_cast<double>(fHeading) - m_fBreachDirection)) > kMaxTurnOffLane)
        CancelBreach();
}

CObject* CUCapBreacher::GetBreachTarget(CKDRObstacles* pObstacles)
{
    // A terrain breach answers null here, since there is no obstacle to name.
    if (!m_bBreaching || m_nObstacleSide == BREACH_SIDE_TERRAIN)
        return nullptr;
    CObstacle* pObstacle = pObstacles != nullptr ? pObstacles->GetObstacle(m_nObstacle, m_nObstacleSide) : nullptr;
    // If the obstacle is gone, or the lane index lies past its lanes, the breach ends.
    if (pObstacle == nullptr || m_nLane < 0 || m_nLane >= pObstacle->m_lanes.GetSize())
    {
        CancelBreach();
        return nullptr;
    }
    return pObstacle;
}

void CUCapBreacher::OnObstacleDeleted(int nSide, int nIndex)
{
    if (!m_bBreaching || nSide != m_nObstacleSide || m_nObstacleSide == BREACH_SIDE_TERRAIN)
        return;
    // Obstacle indices above a deleted one shift down by one. While breaching obstacle 5, deleting
    // obstacle 2 makes it 4; deleting obstacle 7 leaves it at 5.
    if (nIndex == m_nObstacle)
        CancelBreach();
    else if (nIndex < m_nObstacle)
        --m_nObstacle;
}

void CUCapBreacher::UpdateSprite(int, CKDRDatabase*, CKDRGameMap* pMap, float x, float y, float, float fZoom)
{
    PlaceMarker(pMap, x, y, fZoom);
}

// The marker can be hit only while breaching, which is also the only time it is drawn.
BOOL CUCapBreacher::HitTest(int x, int y) { return m_bBreaching && HitTestMarker(x, y); }

void CUCapBreacher::Draw(int nVehicle, CKDRDatabase* pDatabase, CKDRGameMap* pMap, float x, float y, float fScale,
                         BOOL bVisible, BOOL, float fHeading)
{
    // Nothing is drawn unless the unit is visible, breaching and has its marker loaded.
    if (!bVisible || !m_bBreaching || !m_bMarkerLoaded)
        return;
    UpdateSprite(nVehicle, pDatabase, pMap, x, y, fHeading, fScale);
    BlitMarker(pMap);
}

// ---------------------------------------------------------------------------
// Engineer

CUCapEngineer::CUCapEngineer(const CVCapEngineer* pVehicleCap)
{
    // Without a kit, the breach count keeps its default.
    if (pVehicleCap != nullptr)
        m_nBreachesLeft = pVehicleCap->m_nNumberOfBreaches;
}

int CUCapEngineer::CancelBreach()
{
    // A cancel does not reset the remaining breach count; that count only goes down in Update.
    CUCapBreacher::CancelBreach();
    m_bWholeObstacle = FALSE;
    m_nBreachLeft = 0;
    return 0;
}

int CUCapEngineer::StartBreach(float& x, float& y, float& fPrevX, float& fPrevY, CKDRGameMap*,
                               CVehicleCapability* pVehicleCap, const BreachTarget& target, double,
                               float fBearingHint)
{
    // The cancel comes first, so a refused start leaves no breach behind.
    CancelBreach();
    const auto* pKit = dynamic_cast<const CVCapEngineer*>(pVehicleCap);
    if (pKit == nullptr || target.pObstacle == nullptr || target.pLanes == nullptr ||
        (pKit->m_nObstacleTypes & TargetTypeMask(target)) == 0 || m_nBreachesLeft <= 0)
        return 0;
    const double dDirection = std::atan2(x - fPrevX, y - fPrevY);
    // A lane in range with a nonnegative hint is widened. Otherwise the whole obstacle is worked,
    // and the lane is made when the time runs out.
    const BOOL bLane = target.nLane >= 0 && target.nLane < target.pLanes->GetSize() && fBearingHint >= 0.0f;
    m_nLane = bLane ? target.nLane : kUnset;
    m_bWholeObstacle = !bLane;
    m_nObstacle = target.nObstacle;
    m_nObstacleSide = target.nSide;
    m_fBreachDirection = static_cast<float>(dDirection);
    m_bBreaching = TRUE;
    m_nBreachLeft = pKit->m_nTimeToBreach;
    const double dAhead = pKit->m_nBreachLength + kBeyondLane;
    // Only the goal moves, to the breach length plus kBeyondLane ahead of the previous position: a
    // length of 8 puts it 9 ahead. The previous position stays, so the engineer stands still.
    x = static_cast<float>(fPrevX + dAhead * std::sin(dDirection));
    y = static_cast<float>(fPrevY + dAhead * std::cos(dDirection));
    return 1;
}

int CUCapEngineer::ContinueBreach(float& x, float& y, float& fPrevX, float& fPrevY, CKDRGameMap* pMap,
                                  CVehicleCapability* pVehicleCap, const BreachTarget& target, double dt,
                                  float fBearingHint)
{
    return StartBreach(x, y, fPrevX, fPrevY, pMap, pVehicleCap, target, dt, fBearingHint);
}

int CUCapEngineer::MoveAlongLane(float&, float&, float&, float&, CKDRGameMap*, CVehicleCapability*,
                                 const BreachTarget&, double, BOOL, float& fSpeed)
{
    // The engineer does not move while breaching: its speed is zero and the step counts as
    // handled.
    fSpeed = 0.0f;
    return 1;
}

DWORD CUCapEngineer::Update(int nVehicle, int nElapsed, CTimeSpan, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                            int, int, CUnit* pUnit, int, int, int)
{
    // Nothing happens while not breaching, or when no time has passed.
    if (!m_bBreaching || nElapsed <= 0)
        return 0;
    // The obstacle breached: the mission's, or a region of the map's terrain.
    BreachTarget target;
    // The target is looked up again on each update from the stored index and side.
    target.nObstacle = m_nObstacle;
    target.nSide = m_nObstacleSide;
    CMissionService* pMission = GetMissionService();
    CKDRObstacles* pObstacles = pMission != nullptr ? pMission->GetMissionObstacles() : nullptr;
    CObstacle* pObstacle = nullptr;
    if (target.IsTerrain())
    {
        CElevationMap* pElevation = pMap != nullptr ? pMap->GetElevationMap() : nullptr;
        CTerrainArray* pTerrain = pElevation != nullptr ? pElevation->GetTerrain() : nullptr;
        // A region index outside the map's terrain features gives no region, which cancels the
        // breach below.
        CTerrain* pRegion = pTerrain != nullptr && m_nObstacle >= 0 && m_nObstacle < pTerrain->GetFeatureCount()
                                ? pTerrain->GetFeature(m_nObstacle)
                                : nullptr;
        target.pObstacle = pRegion;
        target.pLanes = pRegion != nullptr ? &pRegion->GetBreaches() : nullptr;
    }
    else if (pObstacles != nullptr)
    {
        pObstacle = pObstacles->GetObstacle(m_nObstacle, m_nObstacleSide);
        target.pObstacle = pObstacle;
        target.pLanes = pObstacle != nullptr ? &pObstacle->m_lanes : nullptr;
    }
    const auto* pKit = VehicleCap<CVCapEngineer>(pDatabase, nVehicle, VCAP_ENGINEER);
    // If the map, the lane list, the kit or the unit is missing, the breach ends.
    if (pMap == nullptr || target.pLanes == nullptr || pKit == nullptr || pUnit == nullptr)
    {
        CancelBreach();
        return 0;
    }
    // Example: with 30 s to breach and 12 s per update, the count goes 18, 6, then 0, where the
    // lane is made.
    m_nBreachLeft = std::max(0, m_nBreachLeft - nElapsed);
    if (m_nBreachLeft > 0)
        return 0;

    const double s = std::sin(m_fBreachDirection);
    const double c = std::cos(m_fBreachDirection);
    const auto fWidth = static_cast<float>(pKit->m_nBreachWidth);
    // A whole-obstacle breach, or one whose lane is no longer in range, gets a new lane starting
    // kLaneBehind behind the unit.
    if (m_bWholeObstacle || m_nLane < 0 || m_nLane >= target.pLanes->GetSize())
    {
        m_nLane = AddLane(*target.pLanes, pUnit->m_fX, pUnit->m_fY, m_fBreachDirection, fWidth);
        m_bWholeObstacle = FALSE;
    }
    // The far end goes the kit's breach length ahead of the unit, and the width becomes at least
    // the kit's.
    if (CBreach* pLane = target.pLanes->GetAt(m_nLane))
        StretchLane(*pLane, static_cast<float>(pUnit->m_fX + pKit->m_nBreachLength * s),
                    static_cast<float>(pUnit->m_fY + pKit->m_nBreachLength * c), fWidth);
    // Only an obstacle is redrawn onto the map surface; a terrain region is not.
    if (pObstacle != nullptr)
        pObstacle->DrawOnMapSurface(pMap, pObstacle->m_bHighlight);
    SendLane(m_nObstacle, m_nObstacleSide, m_nLane, target.pLanes);
    // The path's second node moves to just past the lane's far end, breach length plus kBeyondLane
    // ahead, so the unit's next leg runs through the new lane. A path of one node is left alone.
    if (CNodeArray* pPath = pUnit->m_pPath; pPath != nullptr && pPath->GetSize() > 1 && pPath->GetAt(1) != nullptr)
    {
        const double dAhead = pKit->m_nBreachLength + kBeyondLane;
        pPath->GetAt(1)->m_fX = static_cast<float>(pUnit->m_fX + dAhead * s);
        pPath->GetAt(1)->m_fY = static_cast<float>(pUnit->m_fY + dAhead * c);
    }
    // Each completed lane uses up one breach.
    --m_nBreachesLeft;
    if (CSoundService* pSound = GetSoundService())
        pSound->PlayVehicleSound(pKit->m_strBreachSound);
    // Tells the caller that a lane was finished in this update.
    return UCAP_EVENT_BREACH_DONE;
}

// Moving cancels an engineer's breach.
void CUCapEngineer::OnMove(CKDRDatabase*, int) { CancelBreach(); }

// Stopping leaves the breach running, since the engineer breaches standing still.
void CUCapEngineer::OnStop(CKDRDatabase*, int) {}

void CUCapEngineer::Reset(float, int, int) { CancelBreach(); }

CObject* CUCapEngineer::GetBreachTarget(CKDRObstacles* pObstacles)
{
    if (!m_bBreaching || m_nObstacleSide == BREACH_SIDE_TERRAIN)
        return nullptr;
    // A breach on an existing lane goes through the plough's check of the lane index.
    if (!m_bWholeObstacle)
        return CUCapBreacher::GetBreachTarget(pObstacles);
    // A whole-obstacle breach has no lane yet, so only the obstacle itself is checked.
    CObstacle* pObstacle = pObstacles != nullptr ? pObstacles->GetObstacle(m_nObstacle, m_nObstacleSide) : nullptr;
    if (pObstacle == nullptr)
        CancelBreach();
    return pObstacle;
}

void CUCapEngineer::GetStatusText(CString& strText) const
{
    // The text stays empty while the engineer is not breaching and still has breaches left.
    strText.Empty();
    if (m_bBreaching)
    {
        strText = "- Breaching\r\n";
        // The time line appears only while the count is above zero.
        if (m_nBreachLeft > 0)
        {
            CString strTime;
            strTime.Format("- Time to breach: %d s\r\n", m_nBreachLeft);
            strText += strTime;
        }
    }
    else if (m_nBreachesLeft <= 0)
    {
        strText = "- Cannot breach.  No breaches remaining\r\n";
    }
}
