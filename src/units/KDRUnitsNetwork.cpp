// The units component's side of a network game: the own units' state
// record sent every pass, the records of the peer's units kept and applied,
// the peer's shots and kills, removing a unit, and the side swap after a
// mission opens for the player of the opposing side.
//
// Units are named across the programs by their first triple in the global
// map. The receiver never changes its own units (current kind 0) on the
// peer's word, except through the kill rolls it makes itself.

#include "units/KDRUnits.h"

#include "hierarchy/GlobalMap.h"
#include "hierarchy/HierarchyArray.h"
#include "net/NetUpdate.h"
#include "platform/core/Unset.h"
#include "platform/net/NetLog.h"
#include "platform/ui/UiService.h"
#include "shell/PlayService.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <algorithm>

namespace
{
BOOL IsNetworkGame()
{
    const CPlayService* pPlay = GetPlayService();
    return pPlay != nullptr && pPlay->IsNetworkGame();
}

BOOL IsMultiplayer()
{
    const CPlayService* pPlay = GetPlayService();
    return pPlay != nullptr && pPlay->IsMultiplayer();
}
}  // namespace

// ---------------------------------------------------------------------------
// The own units' record

int CKDRUnits::SendUnitsUpdate()
{
    if (!m_bOwnUnits || m_pOwnUnits == nullptr || m_pGlobalMap == nullptr)
        return 0;
    if (m_pUnitsUpdate == nullptr)
        m_pUnitsUpdate = new CNetUpdateUnits;
    return m_pUnitsUpdate->Send(m_pOwnUnits, 0, 0, UNIT_KIND_OWN, m_pGlobalMap);
}

void CKDRUnits::AppendUnitsRecord(std::vector<BYTE>& message)
{
    if (!m_bOwnUnits || m_pOwnUnits == nullptr || m_pGlobalMap == nullptr)
        return;
    if (m_pUnitsUpdate == nullptr)
        m_pUnitsUpdate = new CNetUpdateUnits;
    m_pUnitsUpdate->Capture(m_pOwnUnits, 0, 0, UNIT_KIND_OWN, m_pGlobalMap);
    const int nTake = std::min(m_pUnitsUpdate->m_nCount, NETUPDATE_MAX_UNITS_PER_RECORD);
    int nSize = 0;
    const BYTE* pData = m_pUnitsUpdate->PackRange(0, nTake, nSize);
    message.insert(message.end(), pData, pData + nSize);
    // What did not fit follows as ordinary units records.
    if (nTake < m_pUnitsUpdate->m_nCount)
        SendUnitsUpdate();
}

int CKDRUnits::CaptureUnitsUpdate(const BYTE* pData, int nLength, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    if (pData == nullptr || m_pGlobalMap == nullptr || !IsNetworkGame())
        return 0;
    if (m_pReceivedUpdate == nullptr)
        m_pReceivedUpdate = new CNetUpdateUnits;
    if (!m_pReceivedUpdate->Unpack(pData, nLength))
    {
        NetLog("units record of %d bytes dropped: malformed", nLength);
        return 0;
    }
    if (m_pNetUpdates == nullptr)
        m_pNetUpdates = new CNetUpdateArray;
    m_pNetUpdates->Store(*m_pReceivedUpdate);
    const CPlayService* pPlay = GetPlayService();
    if (pPlay != nullptr && !pPlay->IsClockRunning() && pPlay->IsDeploymentPhase())
        ApplyNetUpdates(pMap, pDatabase);
    return 1;
}

int CKDRUnits::ApplyNetUpdates(CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    if (m_pNetUpdates == nullptr || m_pGlobalMap == nullptr)
        return 0;
    CNetUpdateUnits& kept = m_pNetUpdates->Kept();
    kept.m_pGameMap = pMap;
    kept.m_pDatabase = pDatabase;
    return m_pNetUpdates->ApplyAll(this, m_pGlobalMap);
}

// ---------------------------------------------------------------------------
// The peer's shots and kills

int CKDRUnits::ReceiveShotsFired(const BYTE* pData, int nLength, CKDRGameMap*, CKDRDatabase* pDatabase)
{
    if (pData == nullptr || m_pGlobalMap == nullptr)
        return 0;
    CNetUpdateShot record;
    if (!record.Unpack(pData, nLength))
    {
        NetLog("shot record of %d bytes dropped: malformed", nLength);
        return 0;
    }
    const CGlobalIndex* pShooterEntry =
        m_pGlobalMap->FindByFirst(record.m_anShooter[0], record.m_anShooter[1], record.m_anShooter[2]);
    if (pShooterEntry == nullptr || pShooterEntry->m_nKind == UNIT_KIND_OWN)
        return 0;
    const int nShooterUnit = pShooterEntry->m_nIndex;
    const int nShooterArray = pShooterEntry->m_nGroup;
    const int nShooterKind = pShooterEntry->m_nKind;
    CUnit* pShooter = GetUnit(nShooterUnit, nShooterArray, nShooterKind);
    if (pShooter == nullptr)
        return 0;
    // The shot may come before the record that moved the shooter there.
    const CNetUpdateUnit* pKept =
        m_pNetUpdates != nullptr
            ? m_pNetUpdates->FindRecord(record.m_anShooter[0], record.m_anShooter[1], record.m_anShooter[2])
            : nullptr;
    if (pKept != nullptr && pKept->m_wCarried == 0 &&
        (pKept->m_fX != pShooter->m_fX || pKept->m_fY != pShooter->m_fY || pShooter->m_fX == kUnsetFloat))
    {
        pShooter->m_fX = pKept->m_fX;
        pShooter->m_fY = pKept->m_fY;
        pShooter->m_fHeading = pKept->m_fHeading;
    }
    if (pShooter->m_fX == kUnsetFloat || pShooter->m_fY == kUnsetFloat)
        return 0;
    const CGlobalIndex* pTargetEntry =
        m_pGlobalMap->FindByFirst(record.m_anTarget[0], record.m_anTarget[1], record.m_anTarget[2]);
    CUnit* pTarget = pTargetEntry != nullptr
                         ? GetUnit(pTargetEntry->m_nIndex, pTargetEntry->m_nGroup, pTargetEntry->m_nKind)
                         : nullptr;
    if (pTarget == nullptr)
        return 0;
    pShooter->ResolveRemoteShot(nShooterUnit, nShooterArray, nShooterKind, pTargetEntry->m_nIndex,
                                pTargetEntry->m_nGroup, pTargetEntry->m_nKind, pTarget, pDatabase, this,
                                record.m_nWeapon, record.m_nKill, record.m_nSuppressRounds, record.m_nRounds);
    return 1;
}

int CKDRUnits::ReceiveUnitDestroyed(const BYTE* pData, int nLength, CKDRGameMap*, CKDRDatabase* pDatabase)
{
    if (pData == nullptr || m_pGlobalMap == nullptr)
        return 0;
    CNetUpdateUnitDestroyed record;
    if (!record.Unpack(pData, nLength))
    {
        NetLog("destroyed-unit record of %d bytes dropped: malformed", nLength);
        return 0;
    }
    const CGlobalIndex* pEntry = m_pGlobalMap->FindByFirst(record.m_nIndex, record.m_nGroup, record.m_nKind);
    if (pEntry == nullptr || pEntry->m_nKind == UNIT_KIND_OWN || pEntry->m_nKind == kUnset)
        return 0;
    CUnit* pUnit = GetUnit(pEntry->m_nIndex, pEntry->m_nGroup, pEntry->m_nKind);
    if (pUnit == nullptr || pUnit->m_bDestroyed)
        return 0;
    // A unit caught mounting or dismounting lets go of its carrier first.
    if (pUnit->CanMountOrDismount(pDatabase, 0, FALSE) || pUnit->IsCarried() || pUnit->IsDisembarking() ||
        pUnit->IsMounting())
        pUnit->ResetMountStates();
    pUnit->Destroy(pEntry->m_nIndex, pEntry->m_nGroup, this, pDatabase);
    return 1;
}

// ---------------------------------------------------------------------------
// Removing a unit

int CKDRUnits::DeleteUnit(int nUnit, int nArray, int nKind, BOOL bWarn, BOOL bKeepObject)
{
    if (bWarn && GetUiService().MessageBox(nullptr, "This will permanently delete this unit.\nDo you wish to continue?.",
                                           "Warning!", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return 0;
    int nLookup = nArray;
    BOOL* pFlag = nullptr;
    CUnitArray* pArray = GetArrayOfKind(nKind, nLookup, nullptr, &pFlag);
    if (pArray == nullptr || pFlag == nullptr || !*pFlag || nUnit < 0 || nUnit >= pArray->GetSize())
        return 0;
    const int nGroup = nKind == UNIT_KIND_OWN ? 0 : nArray;
    CUnit* pUnit = pArray->m_pUnits->Detach(nUnit);
    if (!bKeepObject)
        delete pUnit;
    RenumberAfterRemoval(nKind, nGroup, nUnit);
    if (CHierarchyArray* pHierarchy = GetPresentHierarchy(nKind))
        pHierarchy->RemoveUnitElement(nUnit, nGroup, nKind, bKeepObject);
    // The unit is gone: the map closes its gap whatever else is missing,
    // or every later unit would be named wrongly to the peer.
    if (IsMultiplayer() && m_pGlobalMap != nullptr)
        m_pGlobalMap->CloseGap(nUnit, nGroup, nKind);
    return 1;
}

void CKDRUnits::RenumberAfterRemoval(int nKind, int nArray, int nUnit)
{
    ForEachArray(
        [&](CUnitArray* pArray, int, int)
        {
            for (int i = 0; i < pArray->GetSize(); ++i)
            {
                if (CUnit* pOther = pArray->GetAt(i))
                    pOther->OnUnitDeleted(nKind, nArray, nUnit);
            }
        });
}

// ---------------------------------------------------------------------------
// After a mission opens

void CKDRUnits::AfterOpenUnits(CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pDatabase == nullptr || pMap == nullptr)
        return;
    ForEachArray([&](CUnitArray* pArray, int, int) { pArray->AfterOpen(pDatabase, pMap); });
}

void CKDRUnits::FixUpAfterOpen(CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pDatabase == nullptr || pMap == nullptr)
        return;
    const CPlayService* pPlay = GetPlayService();
    const BOOL bSwap = pPlay != nullptr && pPlay->IsPlayingEnemySide();
    RebuildGlobalMap();
    if (!bSwap)
        return;
    // The player of the opposing side: its units become the own array and
    // the scenario's own units the opposing array 0, hierarchies and flags
    // with them. The map's first triples stay as the scenario has them, so
    // both programs still name every unit alike.
    int nFirstOpposing = 0;
    CUnitArray* pOpposing = GetArrayOfKind(UNIT_KIND_OPPOSING, nFirstOpposing);
    if (pOpposing == nullptr)
        return;
    if (m_pOwnUnits != nullptr)
    {
        m_pOwnUnits->SetSide(UNIT_KIND_OPPOSING);
        m_pGlobalMap->MoveGroup(m_pOwnUnits->GetSize(), 0, UNIT_KIND_OWN, 0, UNIT_KIND_OPPOSING, FALSE);
    }
    pOpposing->SetSide(UNIT_KIND_OWN);
    m_pGlobalMap->MoveGroup(pOpposing->GetSize(), 0, UNIT_KIND_OPPOSING, 0, UNIT_KIND_OWN, FALSE);
    m_pOpposingArrays->Detach(0);
    if (m_pOwnUnits != nullptr)
        m_pOpposingArrays->InsertAt(0, m_pOwnUnits);
    else if (m_pOpposingArrays->GetSize() == 0)
        m_bOpposingUnits = FALSE;
    m_pOwnUnits = pOpposing;
    m_bOwnUnits = TRUE;
    std::swap(m_pHierarchy[UNIT_KIND_OWN], m_pHierarchy[UNIT_KIND_OPPOSING]);
    std::swap(m_bHierarchy[UNIT_KIND_OWN], m_bHierarchy[UNIT_KIND_OPPOSING]);
    for (int nSide : {UNIT_KIND_OWN, UNIT_KIND_OPPOSING})
    {
        if (CHierarchyArray* pHierarchy = GetPresentHierarchy(nSide))
            pHierarchy->SetSide(nSide);
    }
}
