// The shots of the other program's units: a shot record names the shooter
// and the target, and the side that owns the target makes the kill rolls.
// The distance handed to the target's reaction is in tens of metres, as
// every weapon range is; in metres it would make a unit out of range seem
// within it. A copy whose game has ended rolls no kill for a shot that
// reaches it afterwards: its page gives the counts its end was found or
// told at.

#include "battlefield/KDRGameMap.h"
#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "database/Weapon.h"
#include "net/MultiplayerSession.h"
#include "shell/PlayService.h"
#include "shell/ReportService.h"
#include "shell/SoundService.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <algorithm>
#include <cmath>

namespace
{
// Passes the shot line of a remote shot stays drawn.
constexpr int REMOTE_SHOT_LINE_PASSES = 2;
constexpr double METRES_PER_RANGE_UNIT = 10.0;
// Suppression is kept in a signed 16-bit word.
constexpr int MAX_SUPPRESSION = 0x7FFF;
}  // namespace

void CUnit::ResolveRemoteShot(int nShooterUnit, int nShooterArray, int nShooterKind, int nTargetUnit,
                              int nTargetArray, int nTargetKind, CUnit* pTarget, CKDRDatabase* pDatabase,
                              CKDRUnits* pUnits, int nWeapon, int nKillPercent, int nSuppressRounds, int nRounds)
{
    const CPlayService* pPlay = GetPlayService();
    if (pPlay == nullptr || !pPlay->IsNetworkGame() || nShooterKind == UNIT_KIND_OWN)
        return;
    // A shot that reaches a copy whose game has ended (found here, told, or
    // surrendered) was fired after the end here: it neither kills nor
    // suppresses, or the page would count a loss the end never saw.
    if (const CMultiplayerSession* pSession = pPlay->GetSession(); pSession != nullptr && pSession->HasGameEnded())
        return;
    CWeapon* pWeapon = pDatabase != nullptr && pDatabase->HasWeaponList() ? pDatabase->GetWeapon(nWeapon) : nullptr;
    CVehicle* pOwnVehicle = nullptr;
    CVehicle* pTargetVehicle = nullptr;
    if (pDatabase != nullptr && pDatabase->HasVehicleList())
    {
        pOwnVehicle = pDatabase->GetVehicle(m_nVehicle);
        pTargetVehicle = pTarget != nullptr ? pDatabase->GetVehicle(pTarget->m_nVehicle) : nullptr;
    }
    if (CSoundService* pSound = GetSoundService(); pSound != nullptr && pWeapon != nullptr)
        pSound->PlayWeaponSound(pWeapon->m_strWeaponSound);
    m_nShotUnit = nTargetUnit;
    m_nShotArray = nTargetArray;
    m_nShotKind = nTargetKind;
    m_nShotLineTime = REMOTE_SHOT_LINE_PASSES;
    if (pUnits != nullptr)
        pUnits->NoteMapChanged();
    if (nTargetKind != UNIT_KIND_OWN || pTarget == nullptr || pTarget->m_bDestroyed)
        return;
    BOOL bKilled = FALSE;
    for (int i = 0; i < nRounds && !bKilled; ++i)
    {
        if (RollPercentile(nKillPercent))
        {
            pTarget->Destroy(nTargetUnit, nTargetArray, pUnits, pDatabase);
            bKilled = TRUE;
        }
    }
    if (!bKilled)
    {
        // The record's values are checked where it is read; the sum still
        // stops where the saved word and the state record stop.
        const long long nCount = std::max(m_bSuppressArea ? nSuppressRounds : nRounds, 0);
        const long long nAdded = nCount * std::clamp(nKillPercent, 0, 100);
        pTarget->m_nSuppression =
            static_cast<int>(std::min<long long>(pTarget->m_nSuppression + nAdded, MAX_SUPPRESSION));
        const double dMetres = CKDRGameMap::Distance(m_fX, m_fY, pTarget->m_fX, pTarget->m_fY);
        pTarget->ReactToFire(pOwnVehicle, pTargetVehicle, pDatabase, nKillPercent,
                             static_cast<int>(std::lround(dMetres / METRES_PER_RANGE_UNIT)));
    }
    CReportService* pReports = GetReportService();
    if (pReports == nullptr || pWeapon == nullptr || pOwnVehicle == nullptr || pTargetVehicle == nullptr)
        return;
    if (bKilled)
        pReports->ReportKill(this, pOwnVehicle, nShooterUnit, nShooterArray, pTarget, pTargetVehicle, pWeapon);
    else
        pReports->ReportEngagement(this, pOwnVehicle, nShooterUnit, nShooterArray, pTarget, pTargetVehicle, pWeapon);
}
