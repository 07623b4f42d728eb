/*
 * Holds fire missions in one of two roles: a battery's queue, stepped one head at a time, or the
 * list of rounds in flight, stepped all together against the game clock. For a queue, AddMission
 * sets the order, ProcessFirst steps only element 0, and FindMissionAt and CancelMission let a map
 * click pick or drop a mission. For rounds, AddRoundInFlight prepares each impact picture before
 * appending it, and StepRoundsInFlight advances every round once at least a whole game second has
 * built up. m_nRemainder and m_dwStamp carry the clock's leftover between calls. ApplyFireRecord
 * hands a received network record to the array.
 */
#include "battlefield/FireMissionArray.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "database/IFAmmo.h"
#include "database/KDRDatabase.h"
#include "net/NetUpdate.h"
#include "platform/core/Unset.h"
#include "mission/GameTime.h"
#include "platform/ui/Display.h"
#include "shell/PlayService.h"
#include "shell/SoundService.h"

#include <cmath>

IMPLEMENT_SERIAL(CFireMissionArray, CObArray, 1)

namespace
{
// A mission lies under a click this close to its target (metres).
constexpr float kPickDistance = 6.0f;
// A fire-mission record is at least its head and a text of one zero.
constexpr int kMinFireRecordBytes = NETUPDATE_FIRE_MISSION_HEAD_BYTES + 1;
}  // namespace

int CFireMissionArray::AddMission(CFireMission* pMission)
{
    // A null mission is not stored, and kUnset tells the caller so.
    if (pMission == nullptr)
        return kUnset;
    // An immediate mission goes to the front, so the next ProcessFirst steps it ahead of every
    // queued mission; the others keep their arrival order.
    if (pMission->m_nMethod == FIRE_IMMEDIATE)
    {
        InsertAt(0, pMission);
        return 0;
    }
    return Add(pMission);
}

int CFireMissionArray::ProcessFirst(int /*nElapsed*/, CTime tNow, float fHeading, float fUnitX, float fUnitY,
                                    CUCapIndirectFire* pUnitCap, CVCapIndirectFire* pVehicleCap,
                                    CKDRDatabase* pDatabase, BOOL bReady, float& fAzimuth, int nSide, CUnit* pUnit,
                                    int nPass1, int nPass2, int nPass3)
{
    if (IsEmpty())
        return FIRE_STEP_QUEUE_EMPTY;
    // Only the head is stepped; the missions behind it wait until it is removed.
    CFireMission* pFirst = GetAt(0);
    // A local receives the laid azimuth, so the caller's fAzimuth is only written when Step
    // reports the azimuth bit.
    float fLaid = 0.0f;
    int nResult = pFirst != nullptr ? pFirst->Step(tNow, fHeading, fUnitX, fUnitY, pUnitCap, pVehicleCap, pDatabase,
                                                   bReady, fLaid, nSide, pUnit, nPass1, nPass2, nPass3)
                                    : FIRE_STEP_DONE;
    // A finished or null head is removed, and the call reports FIRE_STEP_LAID (5) rather than
    // FIRE_STEP_DONE, so the caller sees a volley's end and not a bare 0.
    if (nResult == FIRE_STEP_DONE)
    {
        RemoveAt(0);
        nResult = FIRE_STEP_LAID;
    }
    if (nResult & FIRE_STEP_AZIMUTH)
        fAzimuth = fLaid;
    // The empty flag is added after the removal, so removing the last mission returns 5 | 0x10.
    if (IsEmpty())
        nResult |= FIRE_STEP_QUEUE_EMPTY;
    return nResult;
}

int CFireMissionArray::IsFirstOutOfRange(float fUnitX, float fUnitY, CKDRDatabase* pDatabase) const
{
    const CFireMission* pFirst = GetAt(0);
    const CIFAmmo* pAmmo =
        pFirst != nullptr && pDatabase != nullptr ? pDatabase->GetIFAmmo(pFirst->m_nMunitionIndex) : nullptr;
    if (pAmmo == nullptr)
        return 0;
    double dDistance = 0.0;
    int nAzimuth = 0;
    pFirst->GetRangeAndAzimuth(fUnitX, fUnitY, dDistance, nAzimuth);
    // A distance equal to the range counts as out of range; for example, range 10000 and distance
    // 10000 give 1. An unknown munition gives 0.
    return pAmmo->m_nRange > dDistance ? 0 : 1;
}

int CFireMissionArray::FindMissionAt(float fX, float fY, CKDRGameMap* pMap) const
{
    // The search runs from the last mission to the first, so where two overlap the later one is
    // picked.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        const CFireMission* pMission = GetAt(i);
        if (pMission == nullptr)
            continue;
        const double dY = std::trunc(static_cast<double>(pMission->m_fY) - fY);
        // For example, a target at (100, 200) and a click at (104, 195.5) are 4 and 4.5 m apart,
        // both under 6, so the mission is hit.
        if (std::fabs(pMission->m_fX - fX) < kPickDistance && std::fabs(dY) < kPickDistance)
            return i;
        const CSprite* pSprite = pMission->GetSprite();
        // The sprite test needs an elevation map to turn the map click into view coordinates.
        if (pSprite != nullptr && pMap != nullptr && pMap->HasElevationMap())
        {
            int vx = 0, vy = 0;
            pMap->MapToView(fX, fY, &vx, &vy);
            if (pSprite->HitTest(vx, vy))
                return i;
        }
    }
    return kUnset;
}

int CFireMissionArray::CancelMission(float fX, float fY, CKDRGameMap* pMap)
{
    // Returns the removed index, or kUnset when nothing lay under the click.
    const int nIndex = FindMissionAt(fX, fY, pMap);
    if (nIndex != kUnset)
        RemoveAt(nIndex);
    return nIndex;
}

int CFireMissionArray::AddRoundInFlight(CFireMission* pRound, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pRound == nullptr)
        return kUnset;
    // The impact picture is made once, here, before the round joins the list.
    pRound->PrepareSprite(pDatabase, pMap, FIRE_SPRITE_IMPACT);
    return Add(pRound);
}

int CFireMissionArray::StepRoundsInFlight(int nPass1, int nPass2, int nPass3, CKDRDatabase* pDatabase,
                                          CKDRUnits* pUnits)
{
    CPlayService* pPlay = GetPlayService();
    const CGameTime* pClock = pPlay != nullptr ? pPlay->GetGameClock() : nullptr;
    if (pClock == nullptr)
        return 0;
    CTimeSpan tsElapsed;
    int nGameMs = 0;
    int nSeconds = 0;
    // AdvanceClock updates the remainder and stamp kept in this array and reports the whole
    // seconds that have passed; under one second, nothing is stepped.
    pPlay->AdvanceClock(tsElapsed, nGameMs, m_nRemainder, m_dwStamp, nSeconds);
    if (nSeconds <= 0)
        return 0;
    const CTime tNow = pClock->m_tStart + pClock->m_tsElapsed;
    int nResult = 0;
    // The index only advances for a kept round, because a removal shifts the next round into slot
    // i.
    for (int i = 0; i < GetSize();)
    {
        CFireMission* pRound = GetAt(i);
        BOOL bSplashed = FALSE;
        const int nKeep =
            pRound != nullptr ? pRound->AdvanceInFlight(nPass1, nPass2, nPass3, pDatabase, pUnits, tNow, bSplashed,
                                                        tsElapsed)
                              : 0;
        // The result is 1 when any round splashed in this pass.
        if (bSplashed)
            nResult = 1;
        if (nKeep == 0)
        {
            // The round may have left the list while its splash ran; it is
            // removed only when it is still where it was.
            if (GetAt(i) == pRound)
                RemoveAt(i);
            continue;
        }
        ++i;
    }
    return nResult;
}

void CFireMissionArray::DrawMissions(float fUnitX, float fUnitY, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CFireMission* pMission = GetAt(i))
            pMission->DrawMarker(fUnitX, fUnitY, pMap, pDatabase, i == 0);
    }
}

void CFireMissionArray::DrawImpacts(CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CFireMission* pRound = GetAt(i))
            pRound->DrawImpact(pMap, pDatabase);
    }
}

void CFireMissionArray::FormatLog(int nSide, CKDRGameMap* pMap, CStringList& lines,
                                  std::vector<SFireLogRecord>& records) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CFireMission* pRound = GetAt(i))
            pRound->FormatLogLine(nSide, pMap, lines, records);
    }
}

int CFireMissionArray::ApplyFireRecord(const BYTE* pData, int nLength, CKDRDatabase* pDatabase)
{
    // A record shorter than its head plus one text byte is refused with 0 and never decoded.
    if (pData == nullptr || nLength < kMinFireRecordBytes)
        return 0;
    CNetUpdateFireMission record;
    const int nResult = record.Receive(pData, nLength, this, pDatabase);
    // The firing sound plays whenever the decoded record names one, whatever Receive returned.
    if (CSoundService* pSound = GetSoundService(); pSound != nullptr && !record.m_strFiringSound.IsEmpty())
        pSound->PlayArtillerySound(record.m_strFiringSound);
    return nResult;
}
