// The battery's firing cycle, its missions and what it shows. The queue's
// own step (CFireMissionArray::ProcessFirst) lays each volley and fires
// the round once the shot is up; Update counts the phases down between
// those steps, one phase per pass, and freezes while the unit is
// suppressed, the round laid then landing as much later. A battery the
// computer commands picks its munition by what hurts the target most
// surely: it takes a type only while rounds of it are left, so a battery
// out of its first choice still fires the others.
#include "units/UCapIndirectFire.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/FireMission.h"
#include "battlefield/FireMissionArray.h"
#include "battlefield/KDRGameMap.h"
#include "database/IFAmmo.h"
#include "database/IFAmmoCapability.h"
#include "database/KDRDatabase.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "database/Vehicle.h"
#include "mission/GameTime.h"
#include "platform/ui/Command.h"
#include "platform/ui/Display.h"
#include "shell/PlayService.h"
#include "units/Unit.h"
#include "units/UnitMoveSupport.h"

#include <cmath>

namespace
{
// The order in which the computer's battery tries its munitions.
constexpr int kAIMunitionOrder[] = {MUNITION_DPICM, MUNITION_BBDPICM, MUNITION_HE, MUNITION_HERAP, MUNITION_PGM};
// The types GetAverageEffect counts, in order.
constexpr int kEffectMunitions[] = {MUNITION_HE, MUNITION_DPICM, MUNITION_SMOKE};
// ProcessFirst's flags this capability reads.
constexpr int kStepFired = 0x4;
// Passes a shot's flash lasts: stages 1 to 3 show a picture each.
constexpr int kLastShotStage = 4;
// Metres ahead of the unit along its heading where the flash shows.
constexpr float kFlashOffset = 8.0f;
// A mission name longer than the column is cut to this and "..." follows.
constexpr int kNameColumn = 20;
// The cut leaves room for the three dots inside the column: a 25-character label becomes 17
// characters plus "...", which is 20.
constexpr int kNameCut = 17;

// Answers null without a database, without the vehicle, or when the vehicle has no indirect-fire
// capability; every caller stops on null.
CVCapIndirectFire* VehicleGun(CKDRDatabase* pDatabase, int nVehicle)
{
    CVehicle* pVehicle = pDatabase != nullptr ? pDatabase->GetVehicle(nVehicle) : nullptr;
    return pVehicle != nullptr ? dynamic_cast<CVCapIndirectFire*>(pVehicle->FindCapability(VCAP_INDIRECT_FIRE))
                               : nullptr;
}

// The calendar time of the game now: the clock's start plus what passed.
CTime GameTimeNow(CTimeSpan tsFallback)
{
    // Without a play service or game clock, the time is CTime(0) plus the span passed in (Update
    // passes its timeNow).
    const CPlayService* pPlay = GetPlayService();
    const CGameTime* pClock = pPlay != nullptr ? pPlay->GetGameClock() : nullptr;
    if (pClock == nullptr)
        return CTime(0) + tsFallback;
    return pClock->m_tStart + pClock->m_tsElapsed;
}

// Puts a CRLF between lines but none after the last one.
CString JoinLines(const CStringArray& lines)
{
    CString text;
    for (int i = 0; i < lines.GetSize(); ++i)
    {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}
}  // namespace

// All of the conditions must hold, and a null unit is never ready.
BOOL CUCapIndirectFire::IsBatteryReady(CUnit* pUnit)
{
    return pUnit != nullptr && pUnit->IsStoppedAtStopNode() && pUnit->IsEmplaced(FALSE) && !pUnit->HasPassengers() &&
           !pUnit->IsCarried() && !pUnit->HasDismounted() && !pUnit->m_bDestroyed;
}

DWORD CUCapIndirectFire::Update(int nVehicle, int nElapsed, CTimeSpan timeNow, CKDRGameMap*, CKDRDatabase* pDatabase,
                                int nPass1, int nPass2, CUnit* pUnit, int nPass3, int, int)
{
    // The suppression test comes before the vehicle lookup, so a suppressed battery holds its
    // laying even when its vehicle capability cannot be found.
    if (pUnit == nullptr)
        return 0;
    if (pUnit->m_nSuppression != 0)
    {
        HoldLaying(nElapsed);
        return 0;
    }
    CVCapIndirectFire* pGun = VehicleGun(pDatabase, nVehicle);
    if (pGun == nullptr)
        return 0;

    // Worked out once, so the queue's step and the phase countdown below agree on readiness within
    // the same pass.
    const BOOL bReady = IsBatteryReady(pUnit);
    // ProcessFirst writes into this copy; the member takes the new heading only when the step
    // reports FIRE_STEP_AZIMUTH and the gun is not all-round.
    float fAzimuth = m_fAzimuth;
    const int nStep =
        m_pMissions->ProcessFirst(nElapsed, GameTimeNow(timeNow), pUnit->m_fHeading, pUnit->m_fX, pUnit->m_fY, this,
                                  pGun, pDatabase, bReady, fAzimuth, pUnit->m_nSide, pUnit, nPass1, nPass2, nPass3);
    DWORD dwResult = 0;
    if (nStep & kStepFired)
        dwResult |= UCAP_EVENT_VOLLEY_LAID;
    // An all-round gun never turns, so the queue gives it no direction or re-aim events; the
    // not-ready and end-of-unload branches still add UCAP_EVENT_REAIM.
    if (!pGun->m_bAllRound)
    {
        if (nStep & FIRE_STEP_AZIMUTH)
        {
            dwResult |= UCAP_EVENT_FIRING_DIRECTION;
            m_fAzimuth = fAzimuth;
        }
        if (nStep & FIRE_STEP_QUEUE_EMPTY)
            dwResult |= UCAP_EVENT_REAIM;
    }

    if (!bReady)
    {
        // A round already up still flies (the queue's step fires it), so
        // only a volley still being laid is given up.
        GiveUpLaying(IsLaying() ? m_pMissions->GetAt(0) : nullptr);
        dwResult |= UCAP_EVENT_REAIM;
    }
    else
    {
        // Because of the else-if chain, at most one phase is counted down per pass. A count that
        // overshoots does not carry over: a traverse with 3 seconds left and a 5-second pass ends
        // at -2, and the compute count starts whole on the next pass.
        if (m_bTraversing)
        {
            m_nTraverseLeft -= nElapsed;
            if (m_nTraverseLeft < 1)
            {
                m_bTraversing = FALSE;
                m_bComputing = TRUE;
            }
        }
        else if (m_bComputing)
        {
            m_nComputeLeft -= nElapsed;
            if (m_nComputeLeft < 1)
            {
                m_bComputing = FALSE;
                m_bLoading = TRUE;
            }
        }
        else if (m_bLoading)
        {
            m_nLoadLeft -= nElapsed;
            if (m_nLoadLeft < 1)
            {
                m_bLoading = FALSE;
                m_bShot = TRUE;
                m_nShotStage = 0;
                ++m_nVolleyCount;
                // The counter wraps when it reaches the volley size: with size 3, the third
                // loading that ends brings it from 3 back to 0. With a report asked for, the
                // result is replaced rather than ORed, so VOLLEY_DONE comes alone and this pass's
                // other bits are dropped.
                if (m_nVolleyCount == m_nVolleySize)
                {
                    m_nVolleyCount = 0;
                    if (m_bVolleyReport)
                        dwResult = UCAP_EVENT_VOLLEY_DONE;
                }
            }
        }
        // Unloading sits outside the phase chain and runs on m_nLoadLeft. When it ends,
        // GiveUpLaying calls ClearCycle, and that is what clears m_bUnloading.
        if (m_bUnloading)
        {
            m_nLoadLeft -= nElapsed;
            if (m_nLoadLeft < 1)
            {
                // A laying begun beside the unload (a game saved so) shares
                // its count, so it cannot go on: it is given up with it.
                GiveUpLaying(IsLaying() ? m_pMissions->GetAt(0) : nullptr);
                dwResult |= UCAP_EVENT_REAIM;
            }
        }
    }

    // Runs whether or not the battery is ready. A loading that ends this pass reaches stage 1 at
    // once; on the following passes it goes 2, 3, then 4, where the shot ends. A pass with no
    // elapsed time does not advance it.
    if (m_bShot)
    {
        if (nElapsed != 0)
            ++m_nShotStage;
        if (m_nShotStage >= kLastShotStage)
        {
            m_bShot = FALSE;
            m_nShotStage = 0;
        }
    }
    return dwResult;
}

void CUCapIndirectFire::HoldLaying(int nElapsed)
{
    // Only a laying or a round that is up is held; an idle battery, or a pass with no elapsed
    // time, changes nothing.
    if (nElapsed <= 0 || !(IsLaying() || IsRoundUp()))
        return;
    CFireMission* pLaid = m_pMissions->GetAt(0);
    // Only a mission that already has an impact time is moved: with 5 seconds of suppression, a
    // landing due at second 30 becomes due at second 35.
    if (pLaid != nullptr && pLaid->m_tImpactTime != CTime(0))
        pLaid->m_tImpactTime += CTimeSpan(nElapsed);
}

void CUCapIndirectFire::AddMenuItems(CMenu* pMenu)
{
    CMenu* pPopup = pMenu != nullptr ? pMenu->GetSubMenu(UNIT_MENU_POPUP) : nullptr;
    CMenu* pActions = pPopup != nullptr ? pPopup->GetSubMenu(UNIT_MENU_ACTIONS) : nullptr;
    if (pActions != nullptr)
        pActions->AppendMenu(MF_STRING, ID_UNIT_FIRE_MISSION, "&Fire Mission");
}

BOOL CUCapIndirectFire::OnPathAssigned(float x, float y, CKDRDatabase* pDatabase, CKDRGameMap*, int)
{
    // During deployment, or with nothing being laid, a new route changes nothing. When the laying
    // is given up, the first mission stays queued. The answer is always TRUE.
    if (unit_move::IsDeployment() || !IsLaying())
        return TRUE;
    if (m_pMissions->IsFirstOutOfRange(x, y, pDatabase))
        GiveUpLaying(m_pMissions->GetAt(0));
    return TRUE;
}

BOOL CUCapIndirectFire::AttachVehicleCapability(CVehicleCapability* pVehicleCap, CKDRDatabase* pDatabase, CVehicle*)
{
    // The scale of the old sprite is carried over. An empty sprite and a FALSE loaded flag come
    // first, so a missing piece leaves Draw showing nothing.
    const float fScale = m_pFlashSprite != nullptr ? m_pFlashSprite->GetScale() : 1.0f;
    delete m_pFlashSprite;
    m_pFlashSprite = new CSprite;
    m_pFlashSprite->SetScale(fScale);
    m_bFlashLoaded = FALSE;
    const auto* pGun = dynamic_cast<const CVCapIndirectFire*>(pVehicleCap);
    CPieceArray* pPieces = pDatabase != nullptr ? pDatabase->GetPieceArray() : nullptr;
    if (pGun == nullptr || pPieces == nullptr)
        return TRUE;
    // Only the first flash piece is used here; UpdateSprite picks the piece by shot stage.
    const int nPiece = pPieces->FindPiece(pGun->m_strMuzzleFlash[0]);
    CPiece* pPiece = nPiece >= 0 ? pPieces->GetPiece(nPiece) : nullptr;
    if (CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr)
    {
        pSheet->SetColorKey(DDColorMatch(pSheet, SPRITE_COLOR_KEY));
        delete m_pFlashSprite;
        m_pFlashSprite = new CSprite(pSheet);
        m_pFlashSprite->SetScale(fScale);
        m_bFlashLoaded = TRUE;
    }
    return TRUE;
}

// Only stages 1 to 3 draw, and stage s uses flash piece s-1. The sprite is rebuilt on every call,
// keeping its scale. A missing piece clears m_bFlashLoaded so that Draw skips it.
void CUCapIndirectFire::UpdateSprite(int nVehicle, CKDRDatabase* pDatabase, CKDRGameMap* pMap, float x, float y,
                                     float fHeading, float)
{
    if (!m_bShot || m_nShotStage < 1 || m_nShotStage >= kLastShotStage || pMap == nullptr)
        return;
    const CVCapIndirectFire* pGun = VehicleGun(pDatabase, nVehicle);
    CPieceArray* pPieces = pDatabase != nullptr ? pDatabase->GetPieceArray() : nullptr;
    if (pGun == nullptr || pPieces == nullptr)
        return;
    const int nPiece = pPieces->FindPiece(pGun->m_strMuzzleFlash[m_nShotStage - 1]);
    CPiece* pPiece = nPiece >= 0 ? pPieces->GetPiece(nPiece) : nullptr;
    CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    if (pSheet == nullptr)
    {
        m_bFlashLoaded = FALSE;
        return;
    }
    pSheet->SetColorKey(DDColorMatch(pSheet, SPRITE_COLOR_KEY));
    const float fScale = m_pFlashSprite != nullptr ? m_pFlashSprite->GetScale() : 1.0f;
    delete m_pFlashSprite;
    m_pFlashSprite = new CSprite(pSheet);
    m_pFlashSprite->SetScale(fScale);
    m_bFlashLoaded = TRUE;
    // Sine feeds x and cosine feeds y, so a heading of 0 puts the flash 8 metres along +y, and a
    // heading of π/2 puts it 8 metres along +x.
    const float fX = x + kFlashOffset * std::sin(fHeading);
    const float fY = y + kFlashOffset * std::cos(fHeading);
    // Without an elevation map, the truncated map coordinates are used as the pixel position.
    int px = static_cast<int>(fX);
    int py = static_cast<int>(fY);
    if (CElevationMap* pElevation = pMap->GetElevationMap())
        pElevation->MapToPixel(fX, fY, &px, &py);
    m_pFlashSprite->SetMapPosition(px, py, pMap->GetMapPicture());
    m_pFlashSprite->SetFrame(CUnit::FrameForHeading(fHeading, pSheet->GetFrameCount()));
}

void CUCapIndirectFire::Draw(int nVehicle, CKDRDatabase* pDatabase, CKDRGameMap* pMap, float x, float y,
                             float fScale, BOOL, BOOL, float fHeading)
{
    if (!m_bShot || m_nShotStage < 1 || m_nShotStage >= kLastShotStage || pMap == nullptr)
        return;
    // Draw rebuilds and places the sprite itself, so the flash follows this frame's position and
    // heading.
    UpdateSprite(nVehicle, pDatabase, pMap, x, y, fHeading, fScale);
    CDisplay* pDisplay = pMap->GetDisplay();
    if (!m_bFlashLoaded || pDisplay == nullptr || pDisplay->GetBackSurface() == nullptr)
        return;
    const CRect rcSprite(m_pFlashSprite->GetX(), m_pFlashSprite->GetY(),
                         m_pFlashSprite->GetX() + m_pFlashSprite->GetWidth(),
                         m_pFlashSprite->GetY() + m_pFlashSprite->GetHeight());
    CRect rcShown;
    // The flash is drawn only when its rectangle overlaps the screen rectangle.
    if (rcShown.IntersectRect(rcSprite, CRect(0, 0, pDisplay->GetWidth(), pDisplay->GetHeight())))
        m_pFlashSprite->Draw(pDisplay->GetBackSurface());
}

void CUCapIndirectFire::Reset(float, int, int)
{
    // The old queue is freed and replaced. Unlike ClearCycle, this also ends a shot in progress
    // and resets the volley state; the munition list is kept.
    delete m_pMissions;
    m_pMissions = new CFireMissionArray;
    ClearCycle();
    m_bShot = FALSE;
    m_nShotStage = 0;
    m_bVolleyReport = FALSE;
    m_nVolleySize = 0;
    m_nVolleyCount = 0;
    m_nStoredValue1 = 0;
    m_nStoredValue2 = kUnset;
    m_nStoredValue3 = kUnset;
    m_bStoredFlag1 = FALSE;
    m_bStoredFlag2 = FALSE;
}

// Needs the unit, the database and the play service. The fire order's munition type must have
// rounds at its first position, and that munition's range must cover the straight distance: from
// (0,0) to (3000,4000) is 5000, which a range of 4500 refuses.
BOOL CUCapIndirectFire::AddFireMission(float fX, float fY, const CUnit* pUnit, CKDRDatabase* pDatabase)
{
    const CPlayService* pPlay = GetPlayService();
    if (pUnit == nullptr || pDatabase == nullptr || pPlay == nullptr)
        return FALSE;
    const SFireOrder order = pPlay->GetFireOrder();
    if (GetRoundsOfType(order.nMunition, pDatabase) == 0)
        return FALSE;
    const int nMunition = GetMunitionOfType(order.nMunition, pDatabase);
    const CIFAmmo* pAmmo = pDatabase->GetIFAmmo(nMunition);
    if (pAmmo == nullptr || std::hypot(fX - pUnit->m_fX, fY - pUnit->m_fY) > pAmmo->m_nRange)
        return FALSE;
    // Only a time-on-target order carries an impact time from the start; other methods get theirs
    // when the laying is done.
    const CTime tImpact = order.nMethod == FIRE_TOT ? CTime(order.nTOT) : CTime(0);
    auto* pMission = new CFireMission(fX, fY, order.nMunition, nMunition, CTime(0), tImpact, order.nVolleys,
                                      order.nSheaf, order.nAttitude, order.nMethod, order.nOption, order.strLabel);
    const int nIndex = m_pMissions->AddMission(pMission);
    // When AddMission refuses the mission it is freed here; a queued one is left to the array.
    if (nIndex == kUnset)
    {
        delete pMission;
        return FALSE;
    }
    // An Immediate mission went before the one being laid: what was laid
    // for that one is not fired at this one's target.
    if (nIndex == 0 && m_pMissions->GetSize() > 1 && (IsLaying() || IsRoundUp()))
        AbandonLaying(VehicleGun(pDatabase, pUnit->m_nVehicle), m_pMissions->GetAt(1));
    return TRUE;
}

BOOL CUCapIndirectFire::AddAIFireMission(float fFromX, float fFromY, float fTargetX, float fTargetY,
                                         CVehicle* pTargetVehicle, CKDRDatabase* pDatabase)
{
    // The computer adds a mission only while its queue is empty; a missing target vehicle or
    // database refuses it.
    if (!m_pMissions->IsEmpty() || pTargetVehicle == nullptr || pDatabase == nullptr)
        return FALSE;
    const double dDistance = std::hypot(static_cast<double>(fTargetX) - fFromX, static_cast<double>(fTargetY) - fFromY);
    for (const int nType : kAIMunitionOrder)
    {
        const int nPosition = GetPositionOfType(nType, pDatabase);
        if (nPosition < 0 || GetRoundsAt(nPosition) <= 0)
            continue;
        const CIFAmmo* pAmmo = pDatabase->GetIFAmmo(m_ammo[static_cast<size_t>(nPosition)].m_nIndex);
        if (pAmmo == nullptr || dDistance > pAmmo->m_nRange)
            continue;
        const double dEffect = pTargetVehicle->GetMunitionValue(nType) * static_cast<double>(pAmmo->m_fLethality);
        // The vehicle's value for the type times the munition's lethality, rounded half up, must
        // reach 1: 0.3 × 1.5 = 0.45 rounds to 0 and the type is skipped, while 0.4 × 1.5 = 0.6
        // rounds to 1 and is taken.
        if (std::trunc(dEffect + 0.5) < 1.0)
            continue;
        // One When Ready volley with no sheaf, attitude, option or label, so its row in
        // GetMissionRows shows a blank name.
        auto* pMission = new CFireMission(fTargetX, fTargetY, nType, m_ammo[static_cast<size_t>(nPosition)].m_nIndex,
                                          CTime(0), CTime(0), 1, 0, 0, FIRE_WHEN_READY, 0, CString());
        if (m_pMissions->AddMission(pMission) == kUnset)
        {
            delete pMission;
            return FALSE;
        }
        return TRUE;
    }
    return FALSE;
}

BOOL CUCapIndirectFire::CancelFireMission(float fX, float fY, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                          int nVehicle)
{
    // Without the vehicle capability, nothing is cancelled at all.
    const CVCapIndirectFire* pGun = VehicleGun(pDatabase, nVehicle);
    if (pGun == nullptr)
        return FALSE;
    const int nIndex = m_pMissions->CancelMission(fX, fY, pMap);
    if (nIndex == kUnset)
        return FALSE;
    // Only cancelling the first mission disturbs the laying; a later one is just removed from the
    // queue.
    if (nIndex != 0)
        return TRUE;
    // Null, because the cancelled mission is already out of the queue and there is no impact time
    // left to clear.
    AbandonLaying(pGun, nullptr);
    return TRUE;
}

int CUCapIndirectFire::GetRoundsOfType(int nMunitionType, CKDRDatabase* pDatabase) const
{
    return GetRoundsAt(GetPositionOfType(nMunitionType, pDatabase));
}

int CUCapIndirectFire::GetMunitionOfType(int nMunitionType, CKDRDatabase* pDatabase) const
{
    const int nPosition = GetPositionOfType(nMunitionType, pDatabase);
    return nPosition >= 0 ? m_ammo[static_cast<size_t>(nPosition)].m_nIndex : -1;
}

void CUCapIndirectFire::GetStatusText(CString& strText, const CUnit* pUnit, CKDRDatabase*) const
{
    CStringArray lines;
    const BOOL bReady = IsBatteryReady(const_cast<CUnit*>(pUnit));
    // Only the first matching state is shown, with not-ready ahead of all others, except that
    // loading and unloading can both appear.
    if (!bReady)
        lines.Add("- Unit unable to fire missions due to current unit status");
    else if (m_bShot)
        lines.Add("- " + (pUnit != nullptr ? pUnit->m_strName : CString()) + ", SHOT!");
    else if (m_bTraversing)
        lines.Add("- Unit is traversing to fire next mission");
    else if (m_bComputing)
        lines.Add("- Unit is computing data to fire next mission");
    else
    {
        if (m_bLoading)
            lines.Add("- Unit is loading a round and preparing to fire mission");
        if (m_bUnloading)
            lines.Add("- Unit is unloading a round from canceld fire mission");
    }
    const int nMissions = m_pMissions->GetSize();
    if (nMissions > 0)
    {
        int nPending = nMissions;
        // A ready battery counts the first mission as being processed: 3 queued give "processing"
        // plus "2 pending". A battery that is not ready counts all 3 as pending.
        if (bReady)
        {
            lines.Add("- Unit is processing a fire mission");
            nPending = nMissions - 1;
        }
        if (nPending == 1)
            lines.Add(CString("- Unit has ") + " 1 pending fire mission queued");
        else if (nPending > 1)
        {
            CString line;
            line.Format("- Unit has %d pending fire missions queued", nPending);
            lines.Add(line);
        }
    }
    else
        lines.Add("- Unit has no fire missions pending");
    strText = JoinLines(lines);
}

float CUCapIndirectFire::GetAverageEffect(CKDRDatabase* pDatabase, CVehicle* pVehicle, float& fEffect) const
{
    fEffect = 0.0f;
    if (pDatabase == nullptr || pVehicle == nullptr)
        return kUnsetFloat;
    double dRange = 0.0;
    double dEffect = 0.0;
    int nCounted = 0;
    // For each type, the first entry that has the type bit and holds rounds counts. A smoke
    // munition without a smoke capability adds neither range nor effect.
    for (const int nType : kEffectMunitions)
    {
        const CIFAmmo* pAmmo = nullptr;
        for (const CAmmoEntry& entry : m_ammo)
        {
            const CIFAmmo* pCandidate = pDatabase->GetIFAmmo(entry.m_nIndex);
            if (pCandidate != nullptr && (pCandidate->m_nMunitionType & nType) != 0 && entry.m_nNumber > 0)
            {
                pAmmo = pCandidate;
                break;
            }
        }
        if (pAmmo == nullptr)
            continue;
        if (nType == MUNITION_SMOKE)
        {
            const auto* pSmoke = dynamic_cast<const CIFCapSmoke*>(pAmmo->GetCapabilities()->FindByType(IFCAP_SMOKE));
            if (pSmoke == nullptr)
                continue;
            dEffect += pSmoke->m_fRadius;
        }
        else
            dEffect += pAmmo->m_nBlastRadius;
        dRange += pAmmo->m_nRange;
        ++nCounted;
    }
    if (nCounted == 0)
        return 0.0f;
    // Means taken over the counted types: HE with range 10000 and blast 50 plus smoke with range
    // 6000 and radius 100 give range 8000 and effect 75. When no type counts, the answer is 0 with
    // fEffect at 0.
    fEffect = static_cast<float>(dEffect / nCounted);
    return static_cast<float>(dRange / nCounted);
}

void CUCapIndirectFire::GetMissionRows(CStringList& lines, CKDRGameMap* pMap, BOOL bSuppressed,
                                       std::vector<SFireLogRecord>* pTargets) const
{
    // Held, the laying goes on only once the suppression has worn off, and
    // when that is nobody knows: its mission tells no time till then.
    const BOOL bHeld = bSuppressed && (IsLaying() || IsRoundUp());
    const CElevationMap* pElevation = pMap != nullptr ? pMap->GetElevationMap() : nullptr;
    for (int i = 0; i < m_pMissions->GetSize(); ++i)
    {
        const CFireMission* pMission = m_pMissions->GetAt(i);
        if (pMission == nullptr)
            continue;
        // Each name fills exactly 20 columns: "Alpha" gets 15 spaces added, and a 25-character
        // label is cut to 17 plus "...".
        CString row = pMission->m_strLabel;
        if (row.GetLength() > kNameColumn)
            row = row.Left(kNameCut) + "...";
        while (row.GetLength() < kNameColumn)
            row += ' ';
        row += '\t';
        // Without an elevation map the grid is left blank, but its tab still keeps the later
        // columns in place.
        if (pElevation != nullptr)
            row += pElevation->GetGridReference(pMission->m_fX, pMission->m_fY);
        row += '\t';
        CString rounds;
        // The volley count is right-aligned in two places and followed by a space: 3 volleys give
        // " 3 " before the munition name.
        rounds.Format("%2d ", pMission->m_nVolleys);
        row += rounds + CFireMission::GetMunitionName(pMission->m_nMunitionType) + '\t';
        // The impact time appears only once it is set and, for the first row, only while its
        // laying is not held. Otherwise the method name appears, and a method other than When
        // Ready or Immediate leaves the column empty.
        if (pMission->m_tImpactTime == CTime(0) || (i == 0 && bHeld))
        {
            if (pMission->m_nMethod == FIRE_WHEN_READY)
                row += "When Ready";
            else if (pMission->m_nMethod == FIRE_IMMEDIATE)
                row += "Immediate";
        }
        else
            row += CFireMission::FormatTime(pMission->m_tImpactTime);
        lines.AddTail(row);
        if (pTargets != nullptr)
            pTargets->push_back({static_cast<int>(pMission->m_fX + 0.5f), static_cast<int>(pMission->m_fY + 0.5f)});
    }
}
