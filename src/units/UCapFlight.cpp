// The kinds that act on the battlefield or on the unit's height: the smoke
// generator, fixed- and rotary-wing flight, and the mine layer.
//
// The clouds and minefields they make belong to the mission and are laid
// through the mission service, which also sends them to the other player.
// Two rules mend what would otherwise never end: a pass whose dt overshoots
// the release timer counts at most the smokes left, and a time to release
// of 0 or less releases one cloud a pass. Distances of the vehicle
// capabilities are read as metres.

#include "units/UCapKinds.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "database/KDRDatabase.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "database/VCapKinds.h"
#include "database/Vehicle.h"
#include "orders/NodeOrder.h"
#include "platform/ui/Command.h"
#include "platform/ui/Display.h"
#include "shell/DrawService.h"
#include "shell/MissionService.h"
#include "units/Unit.h"
#include "units/UnitMoveSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Marker drawn by the marked base while the unit is laying smoke.
const char* const SMOKER_MARKER = "Smoke Grey";
const char* const MINE_LAYER_MARKER = "Deploy Mines Green";
// Angles in mils: a full turn is 6400, so a quarter turn is 1600.
constexpr int kMilsInCircle = 6400;
constexpr int kQuarterCircleMils = 1600;
// Sprite pixels matching this colour are made transparent through the rotor sheet's colour key.
constexpr COLORREF kSpriteColorKey = RGB(255, 0, 255);

// Looks the vehicle up in the database, finds its capability of the given type and downcasts it to
// T; null if the database, the vehicle or the capability is missing, or if the capability is not a
// T.
template <class T> T* VehicleCap(CKDRDatabase* pDatabase, int nVehicle, DWORD dwType)
{
    CVehicle* pVehicle = pDatabase != nullptr ? pDatabase->GetVehicle(nVehicle) : nullptr;
    return pVehicle != nullptr ? dynamic_cast<T*>(pVehicle->FindCapability(dwType)) : nullptr;
}

// The ground under the point in whole metres; 0 without an elevation map.
int GroundAt(CKDRGameMap* pMap, float x, float y)
{
    const CElevationMap* pElevation = pMap != nullptr ? pMap->GetElevationMap() : nullptr;
    // Elevation is scaled by 0.1 and rounded, so a map value of 1234 gives 123.
    return pElevation != nullptr ? static_cast<int>(std::lround(pElevation->GetElevation(x, y) * 0.1)) : 0;
}

// Exact float comparison: any difference in either coordinate counts as away, however small.
BOOL IsAwayFrom(const CUnit& unit, float x, float y) { return unit.m_fX != x || unit.m_fY != y; }
}  // namespace

// ---------------------------------------------------------------------------
// Smoker

CUCapSmoker::CUCapSmoker() : CUCapMarked(SMOKER_MARKER) {}

// Delegates to the default constructor so the smoke marker is set first; without a vehicle
// capability the smoke count keeps its default.
CUCapSmoker::CUCapSmoker(const CVCapSmoker* pVehicleCap) : CUCapSmoker()
{
    if (pVehicleCap != nullptr)
        m_nSmokeLeft = pVehicleCap->m_nNumberOfSmoke;
}

// Adds the Smoke order only when both the popup and its orders submenu exist; otherwise the menu
// is left unchanged.
void CUCapSmoker::AddMenuItems(CMenu* pMenu)
{
    CMenu* pPopup = pMenu != nullptr ? pMenu->GetSubMenu(UNIT_MENU_POPUP) : nullptr;
    CMenu* pOrders = pPopup != nullptr ? pPopup->GetSubMenu(UNIT_MENU_ORDERS) : nullptr;
    if (pOrders != nullptr)
        pOrders->AppendMenu(MF_STRING, ID_UNIT_SMOKE, "S&moke");
}

// Continuous release waits a full period before the first cloud; burst release starts the timer at
// 0, though Update never reads the timer for bursts. Turning smoke off, or having no capability,
// stops the release and clears the timer.
void CUCapSmoker::SetSmoke(BOOL bOn, const CVCapSmoker* pVehicleCap)
{
    if (bOn && pVehicleCap != nullptr)
    {
        m_bSmoking = TRUE;
        m_nReleaseLeft = pVehicleCap->m_bBurstRelease ? 0 : pVehicleCap->m_nTimeToRelease;
        return;
    }
    m_bSmoking = FALSE;
    m_nReleaseLeft = 0;
}

// nRemainder is the release timer after dt was taken off (0 or less), and nCap bounds the result.
// Trace with nPeriod 10 and nRemainder -5: the count starts at 1, the inner loop takes 10 to 5 and
// then to 0, the count becomes 2 and r becomes 0, so 2 is returned.
int CUCapSmoker::CountReleases(int nRemainder, int nPeriod, int nCap)
{
    if (nCap <= 0)
        return 0;
    int nCount = 1;
    // A period of 0 or less would stop the inner loop from ending, so it yields exactly one
    // release.
    if (nPeriod <= 0)
        return nCount;
    int r = nRemainder;
    // The inner loop ends because r is negative there, so each round moves nTimer down to 0 or
    // below.
    while (r < 0 && nCount < nCap)
    {
        int nTimer = nPeriod;
        while (nTimer > 0)
            nTimer += r;
        ++nCount;
        r = nTimer;
    }
    return nCount;
}

DWORD CUCapSmoker::Update(int nVehicle, int nElapsed, CTimeSpan, CKDRGameMap*, CKDRDatabase* pDatabase, int, int,
                          CUnit* pUnit, int, int, int)
{
    if (!m_bSmoking)
        return 0;
    // Without the vehicle's smoker capability or the unit, smoking stops rather than waiting.
    const auto* pKit = VehicleCap<CVCapSmoker>(pDatabase, nVehicle, VCAP_SMOKER);
    if (pKit == nullptr || pUnit == nullptr)
    {
        m_bSmoking = FALSE;
        return 0;
    }
    int nReleases = 0;
    if (pKit->m_bBurstRelease)
    {
        // A burst is a single cloud, after which smoking ends until it is switched on again.
        nReleases = 1;
        m_bSmoking = FALSE;
    }
    else
    {
        // A negative dt is treated as 0, so the timer never moves backwards.
        m_nReleaseLeft -= std::max(0, nElapsed);
        if (m_nReleaseLeft <= 0)
        {
            // The cap is at least 1 so a due pass always counts one release; the loop below still
            // stops once the smokes run out. The timer is then reset to a full period, which drops
            // any overshoot.
            nReleases = CountReleases(m_nReleaseLeft, pKit->m_nTimeToRelease, std::max(1, m_nSmokeLeft));
            m_nReleaseLeft = pKit->m_nTimeToRelease;
        }
    }
    CMissionService* pMission = GetMissionService();
    for (int i = 0; i < nReleases && m_nSmokeLeft > 0; ++i)
    {
        if (pMission != nullptr)
            pMission->AddSmokeAndSend(pUnit->m_fX, pUnit->m_fY, pKit->m_fRadius, pKit->m_nTimeToLive,
                                      pKit->m_nPercentIR);
        // The count drops even without a mission service, so the supply still runs down.
        --m_nSmokeLeft;
    }
    if (m_nSmokeLeft <= 0)
        m_bSmoking = FALSE;
    return 0;
}

// The smoke supply is kept; only the release in progress is stopped.
void CUCapSmoker::Reset(float, int, int)
{
    m_nReleaseLeft = 0;
    m_bSmoking = FALSE;
}

void CUCapSmoker::GetStatusText(CString& strText, CKDRDatabase* pDatabase, int nVehicle) const
{
    strText.Empty();
    const auto* pKit = VehicleCap<CVCapSmoker>(pDatabase, nVehicle, VCAP_SMOKER);
    if (pKit == nullptr)
        return;
    if (pKit->m_bBurstRelease)
        strText.Format("Smoke bursts remaining: %d", m_nSmokeLeft);
    else
        strText.Format("Smoke remaining: %ld min",
                       std::lround(static_cast<double>(pKit->m_nTimeToRelease) * m_nSmokeLeft / 60.0));
}

void CUCapSmoker::UpdateSprite(int, CKDRDatabase*, CKDRGameMap* pMap, float x, float y, float, float fZoom)
{
    PlaceMarker(pMap, x, y, fZoom);
}

// The marker can be hit only while it is drawn, which is while smoke is being released.
BOOL CUCapSmoker::HitTest(int x, int y) { return m_bSmoking && HitTestMarker(x, y); }

void CUCapSmoker::Draw(int nVehicle, CKDRDatabase* pDatabase, CKDRGameMap* pMap, float x, float y, float fScale,
                       BOOL bVisible, BOOL, float fHeading)
{
    if (!bVisible || !m_bSmoking || !m_bMarkerLoaded)
        return;
    UpdateSprite(nVehicle, pDatabase, pMap, x, y, fHeading, fScale);
    BlitMarker(pMap);
}

// ---------------------------------------------------------------------------
// Fixed wing

BOOL CUCapFixedWing::OnPathAssigned(float x, float y, CKDRDatabase*, CKDRGameMap*, int)
{
    // Each assigned path moves the station to the point given with the path.
    m_fStationX = x;
    m_fStationY = y;
    return TRUE;
}

void CUCapFixedWing::ResetForDeployment(int, CKDRDatabase* pDatabase, CUnit* pUnit)
{
    if (pUnit == nullptr)
        return;
    // During deployment, or while no station is set (a negative coordinate), the station becomes
    // the unit's current position.
    if (unit_move::IsDeployment() || m_fStationX < 0.0f || m_fStationY < 0.0f)
    {
        m_fStationX = pUnit->m_fX;
        m_fStationY = pUnit->m_fY;
    }
    // Passed no map, so the ground is taken as 0 for this altitude.
    UpdateHeights(pUnit, nullptr, pDatabase);
}

// The unit must not be null: it is dereferenced without a check. Height is the sprint or cruise
// altitude, or 0 when the aircraft is stopped at a stop node exactly on its station.
void CUCapFixedWing::UpdateHeights(CUnit* pUnit, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    const auto* pKit = VehicleCap<CVCapFixedWing>(pDatabase, pUnit->m_nVehicle, VCAP_FIXED_WING);
    if (pKit == nullptr)
        return;
    int nHeight = pUnit->m_bSprint ? pKit->m_nSprintAltitude : pKit->m_nAltitude;
    if (pUnit->IsStoppedAtStopNode() && !IsAwayFrom(*pUnit, m_fStationX, m_fStationY))
        nHeight = 0;
    // Altitude is computed from the height stored before this call plus the ground here, so a new
    // height only shows in the next call's altitude.
    m_nAltitude = m_nHeight + GroundAt(pMap, pUnit->m_fX, pUnit->m_fY);
    m_nHeight = nHeight;
}

DWORD CUCapFixedWing::Update(int, int, CTimeSpan, CKDRGameMap* pMap, CKDRDatabase* pDatabase, int, int, CUnit* pUnit,
                             int, int, int)
{
    if (pUnit == nullptr || pUnit->m_pPath == nullptr)
        return 0;
    CNodeArray* pPath = pUnit->m_pPath;
    // An empty path gets a node at the unit's position, so the path always has a start node.
    if (pPath->GetSize() == 0)
        pPath->AddNode(pUnit->m_fX, pUnit->m_fY);
    const auto* pKit = VehicleCap<CVCapFixedWing>(pDatabase, pUnit->m_nVehicle, VCAP_FIXED_WING);
    const BOOL bAway = m_fStationX >= 0.0f && m_fStationY >= 0.0f && IsAwayFrom(*pUnit, m_fStationX, m_fStationY);
    if (pKit != nullptr && bAway)
    {
        // Once the unit is off its station with no leg left to fly, it is routed back to the
        // station.
        if (pPath->GetSize() < 2)
            pUnit->RouteTo(m_fStationX, m_fStationY, pDatabase, pMap, TRUE, FALSE);
        // Aircraft that are not VTOL may not stay stopped away from the station; their stop is
        // cleared.
        if (!pKit->m_bVTOL && (pUnit->IsStoppedAtStopNode() || pUnit->m_bStopped))
            pUnit->ClearStop(pDatabase, TRUE);
    }
    UpdateHeights(pUnit, pMap, pDatabase);
    return 0;
}

void CUCapFixedWing::Reset(float, int, int)
{
    // With the station unset, the next ResetForDeployment takes the unit's position as the
    // station.
    m_fStationX = NO_STATION;
    m_fStationY = NO_STATION;
}

// ---------------------------------------------------------------------------
// Rotary wing

BOOL CUCapRotaryWing::AttachVehicleCapability(CVehicleCapability* pVehicleCap, CKDRDatabase* pDatabase, CVehicle*)
{
    // A capability of another kind is ignored, and TRUE is still returned.
    const auto* pKit = dynamic_cast<const CVCapRotaryWing*>(pVehicleCap);
    if (pKit == nullptr)
        return TRUE;
    // The old rotor's scale carries over to the new sprite; the default scale is 1.
    const float fScale = m_pRotor != nullptr ? m_pRotor->GetScale() : 1.0f;
    // The old sprite is deleted before the lookup, so a failed lookup leaves no rotor, and Draw
    // and HitTest do nothing.
    delete m_pRotor;
    m_pRotor = nullptr;
    m_bRotorLoaded = FALSE;
    // The new picture stands nowhere until a paint places and draws it.
    m_bRotorDrawn = FALSE;
    // The rotor is a vehicle picture: the database's pieces first, then
    // the symbol catalogue.
    int nFrame = 0;
    CPiece* pPiece = nullptr;
    if (pDatabase != nullptr && pDatabase->GetPieceArray() != nullptr)
        pPiece = pDatabase->GetPieceArray()->FindNamedPicture(pKit->m_strName, &nFrame);
    if (pPiece == nullptr)
    {
        const CDrawService* pDraw = GetDrawService();
        CPieceArray* pCatalogue = pDraw != nullptr ? pDraw->GetSymbolCatalogue() : nullptr;
        pPiece = pCatalogue != nullptr ? pCatalogue->FindNamedPicture(pKit->m_strName, &nFrame) : nullptr;
    }
    CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    // A picture without a surface leaves the unit without a rotor, but attaching still succeeds.
    if (pSheet == nullptr)
        return TRUE;
    m_pRotor = new CSprite(pSheet);
    m_pRotor->SetScale(fScale);
    pSheet->SetColorKey(DDColorMatch(pSheet, kSpriteColorKey));
    m_bRotorLoaded = TRUE;
    return TRUE;
}

DWORD CUCapRotaryWing::Update(int, int, CTimeSpan, CKDRGameMap* pMap, CKDRDatabase* pDatabase, int, int,
                              CUnit* pUnit, int, int, int)
{
    if (m_pRotor != nullptr && m_pRotor->GetSheet() != nullptr)
    {
        // The frame advances a fixed step each pass and returns to 0 once it reaches the count,
        // not by modulo: with 8 frames and a step of 3 it runs 0, 3, 6, 0.
        m_nRotorFrame += ROTOR_FRAMES_PER_PASS;
        if (m_nRotorFrame >= m_pRotor->GetSheet()->GetFrameCount())
            m_nRotorFrame = 0;
    }
    const auto* pKit =
        pUnit != nullptr ? VehicleCap<CVCapRotaryWing>(pDatabase, pUnit->m_nVehicle, VCAP_ROTARY_WING) : nullptr;
    if (pKit == nullptr)
        return 0;
    const BOOL bAtStop = pUnit->IsStoppedAtStopNode();
    int nHeight = pUnit->m_bSprint ? pKit->m_nSprintAltitude : pKit->m_nAltitude;
    // Landing takes precedence; the defilade pop-up height applies only when the unit is stopped
    // in defilade with time left and the kit allows a pop-up.
    if (bAtStop && pKit->m_bLandWhenStopped)
        nHeight = 0;
    else if (bAtStop && pUnit->m_bDefilade && pUnit->m_nDefiladeTime > 0 && pKit->m_bDefiladePopup)
        nHeight = pKit->m_nDefiladeAltitude;
    // As for fixed wing, the altitude uses the height from the previous pass.
    m_nAltitude = m_nHeight + GroundAt(pMap, pUnit->m_fX, pUnit->m_fY);
    m_nHeight = nHeight;
    return 0;
}

void CUCapRotaryWing::UpdateSprite(int, CKDRDatabase*, CKDRGameMap* pMap, float x, float y, float, float fZoom)
{
    if (m_pRotor == nullptr || pMap == nullptr)
        return;
    const CFrameSurface* pSheet = m_pRotor->GetSheet();
    const int nFrames = pSheet != nullptr ? pSheet->GetFrameCount() : 0;
    // If the frame count shrank, the frame is clamped to the last one; a sheet with no frames uses
    // frame 0.
    m_pRotor->SetFrame(m_nRotorFrame < nFrames ? m_nRotorFrame : std::max(0, nFrames - 1));
    m_pRotor->SetScale(fZoom);
    // Without an elevation map, the truncated map coordinates are used directly as pixels.
    int px = static_cast<int>(x);
    int py = static_cast<int>(y);
    if (CElevationMap* pElevation = pMap->GetElevationMap())
        pElevation->MapToPixel(x, y, &px, &py);
    m_pRotor->SetMapPosition(px, py, pMap->GetMapPicture());
}

// The rotor is made at the screen's corner whenever the vehicle is bound
// and is not drawn over a symbol: only the last paint's rotor is hit.
BOOL CUCapRotaryWing::HitTest(int x, int y)
{
    return m_bRotorDrawn && m_bRotorLoaded && m_pRotor != nullptr && m_pRotor->HitTest(x, y);
}

// Until the next paint draws the rotor again, HitTest fails.
void CUCapRotaryWing::ForgetDrawnPictures() { m_bRotorDrawn = FALSE; }

void CUCapRotaryWing::Draw(int nVehicle, CKDRDatabase* pDatabase, CKDRGameMap* pMap, float x, float y, float fScale,
                           BOOL, BOOL bSecondPicture, float fHeading)
{
    // The visibility flag is not consulted; only the second picture is skipped.
    if (!m_bRotorLoaded || bSecondPicture)
        return;
    UpdateSprite(nVehicle, pDatabase, pMap, x, y, fHeading, fScale);
    CDisplay* pDisplay = pMap != nullptr ? pMap->GetDisplay() : nullptr;
    if (pDisplay != nullptr && pDisplay->GetBackSurface() != nullptr)
    {
        // The rotor counts as drawn only when a back surface exists to draw on.
        m_pRotor->Draw(pDisplay->GetBackSurface());
        m_bRotorDrawn = TRUE;
    }
}

// ---------------------------------------------------------------------------
// Mine layer

CUCapMineLayer::CUCapMineLayer() : CUCapMarked(MINE_LAYER_MARKER) {}

CUCapMineLayer::CUCapMineLayer(const CVCapMineLayer* pVehicleCap) : CUCapMineLayer()
{
    // The number of minefields comes from the capability's mine count; without a capability the
    // default is kept.
    if (pVehicleCap != nullptr)
        m_nMinefieldsLeft = pVehicleCap->m_nNumberOfMines;
}

// Adds Deploy Mines to the actions submenu when the popup has one.
void CUCapMineLayer::AddMenuItems(CMenu* pMenu)
{
    CMenu* pPopup = pMenu != nullptr ? pMenu->GetSubMenu(UNIT_MENU_POPUP) : nullptr;
    CMenu* pActions = pPopup != nullptr ? pPopup->GetSubMenu(UNIT_MENU_ACTIONS) : nullptr;
    if (pActions != nullptr)
        pActions->AppendMenu(MF_STRING, ID_UNIT_DEPLOY_MINES, "D&eploy Mines");
}

namespace
{
// Whether the point lies within the layer's reaches from the unit: the
// ring its range circles show, edges included.
BOOL InLayingRange(const CVCapMineLayer& kit, const CUnit& unit, float x, float y)
{
    // Straight-line distance in map units, compared with both reaches inclusively.
    const double dDistance = std::hypot(x - unit.m_fX, y - unit.m_fY);
    return dDistance <= kit.GetMaxReach() && dDistance >= kit.GetMinReach();
}
}  // namespace

BOOL CUCapMineLayer::SetTarget(CKDRDatabase* pDatabase, const CUnit* pUnit, BOOL bStart, float x, float y)
{
    // Any call that does not start a deployment cancels the one in progress.
    if (!bStart)
        m_bDeploying = FALSE;
    // Written as a negated test so that NaN coordinates are refused along with negative ones.
    if (!(x >= 0.0f && y >= 0.0f))
    {
        m_bDeploying = FALSE;
        return FALSE;
    }
    const auto* pKit =
        pUnit != nullptr ? VehicleCap<CVCapMineLayer>(pDatabase, pUnit->m_nVehicle, VCAP_MINE_LAYER) : nullptr;
    if (pKit == nullptr)
        return FALSE;
    // The range is checked only for a new point; re-sending the stored target skips the check
    // here, but Update checks it every pass.
    if (x != m_fTargetX || y != m_fTargetY)
    {
        if (!InLayingRange(*pKit, *pUnit, x, y))
            return FALSE;
        m_fTargetX = x;
        m_fTargetY = y;
    }
    // A target set without starting is stored, yet FALSE is returned.
    if (!bStart)
        return FALSE;
    m_bDeploying = TRUE;
    m_nDeployLeft = pKit->m_nTimeToDeploy;
    return TRUE;
}

DWORD CUCapMineLayer::Update(int nVehicle, int nElapsed, CTimeSpan timeNow, CKDRGameMap*, CKDRDatabase* pDatabase, int,
                             int, CUnit* pUnit, int, int, int)
{
    if (pUnit == nullptr)
        return 0;
    const auto* pEmplace = dynamic_cast<const CUCapEmplace*>(pUnit->FindCapability(VCAP_EMPLACE));
    // A unit that has an emplacement capability but is not emplaced, or is not stopped at a stop
    // node, cannot lay mines, and any countdown is dropped.
    if ((pEmplace != nullptr && !pEmplace->m_bEmplaced) || !pUnit->IsStoppedAtStopNode())
    {
        m_bDeploying = FALSE;
        return 0;
    }
    // Units with a side other than 0 start laying on their own at the stored target once the
    // deploy time is reached; if that start fails, the automatic start is pushed to never.
    if (pUnit->m_nSide != 0 && !m_bDeploying && timeNow >= m_timeDeploy &&
        !SetTarget(pDatabase, pUnit, TRUE, m_fTargetX, m_fTargetY))
        m_timeDeploy = CTimeSpan(START_TIME_NEVER);
    if (!m_bDeploying)
        return 0;
    const auto* pKit = VehicleCap<CVCapMineLayer>(pDatabase, nVehicle, VCAP_MINE_LAYER);
    if (pKit == nullptr)
        return 0;
    // A target left out of reach, for example after the unit moved, cancels laying for good.
    if (!InLayingRange(*pKit, *pUnit, m_fTargetX, m_fTargetY))
    {
        m_bDeploying = FALSE;
        m_timeDeploy = CTimeSpan(START_TIME_NEVER);
        return 0;
    }
    m_nDeployLeft = std::max(0, m_nDeployLeft - std::max(0, nElapsed));
    if (m_nDeployLeft > 0)
        return 0;
    m_bDeploying = FALSE;
    // Across the line from the layer to the point.
    const double dBearing = std::atan2(m_fTargetX - pUnit->m_fX, m_fTargetY - pUnit->m_fY);
    // The bearing in mils is turned a quarter circle and then wrapped into 0 to 6399: a target
    // along +x gives 1600 + 1600 = 3200, and a bearing of -pi gives -3200 + 1600 = -1600, which
    // wraps to 4800.
    long nFacing = std::lround(dBearing * kMilsInCircle / (2.0 * std::numbers::pi)) + kQuarterCircleMils;
    nFacing = ((nFacing % kMilsInCircle) + kMilsInCircle) % kMilsInCircle;
    CMissionService* pMission = GetMissionService();
    // Every remaining minefield is laid at once on the same point, with the same facing.
    while (m_nMinefieldsLeft > 0)
    {
        if (pMission != nullptr)
            pMission->PlaceObstacleAndSend(static_cast<float>(pKit->GetFieldWidth()),
                                           static_cast<float>(pKit->GetFieldLength()),
                                           pKit->m_nDensity, m_fTargetX, m_fTargetY, static_cast<float>(nFacing),
                                           pUnit->m_nSide);
        --m_nMinefieldsLeft;
        m_timeDeploy = CTimeSpan(START_TIME_NEVER);
    }
    return 0;
}

void CUCapMineLayer::Reset(float, int, int)
{
    m_nDeployLeft = 0;
    m_fTargetX = 0.0f;
    m_fTargetY = 0.0f;
    m_bDeploying = FALSE;
    // A deploy time of 0 makes the automatic start in Update due at once; the minefield count is
    // not restored.
    m_timeDeploy = CTimeSpan(0);
}

void CUCapMineLayer::GetStatusText(CString& strText) const
{
    strText.Empty();
    if (m_bDeploying)
    {
        strText = "- Deploying mines\r\n";
        if (m_nDeployLeft > 0)
        {
            CString strTime;
            strTime.Format("- Time to deploy: %d s\r\n", m_nDeployLeft);
            strText += strTime;
        }
    }
    else if (m_nMinefieldsLeft <= 0)
    {
        strText = "- Cannot deploy.  No minefields remaining\r\n";
    }
}

void CUCapMineLayer::UpdateSprite(int, CKDRDatabase*, CKDRGameMap* pMap, float x, float y, float, float fZoom)
{
    PlaceMarker(pMap, x, y, fZoom);
}

BOOL CUCapMineLayer::HitTest(int x, int y)
{
    // The marker is hittable only during a deployment countdown, when Draw shows it.
    return m_bDeploying && HitTestMarker(x, y);
}

void CUCapMineLayer::Draw(int nVehicle, CKDRDatabase* pDatabase, CKDRGameMap* pMap, float x, float y, float fScale,
                          BOOL bVisible, BOOL, float fHeading)
{
    if (!bVisible || !m_bDeploying || !m_bMarkerLoaded)
        return;
    UpdateSprite(nVehicle, pDatabase, pMap, x, y, fHeading, fScale);
    BlitMarker(pMap);
}
