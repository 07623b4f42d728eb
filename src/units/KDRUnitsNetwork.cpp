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
#include "hierarchy/HierarchyElement.h"
#include "net/NetUpdate.h"
#include "platform/core/Unset.h"
#include "platform/net/NetLog.h"
#include "platform/ui/UiService.h"
#include "shell/PlayService.h"
#include "units/CarriedLinks.h"
#include "units/Unit.h"
#include "units/UnitAddresses.h"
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
    const int nSent = m_pUnitsUpdate->Send(m_pOwnUnits, 0, 0, UNIT_KIND_OWN, m_pGlobalMap);
    SendCarriedTeams();
    return nSent;
}

int CKDRUnits::SendCarriedTeams()
{
    if (!m_bOwnUnits || m_pOwnUnits == nullptr || m_pGlobalMap == nullptr)
        return 0;
    if (m_pCarriedUpdate == nullptr)
        m_pCarriedUpdate = new CNetUpdateCarried;
    return m_pCarriedUpdate->SendWhenChanged(m_pOwnUnits, UNIT_KIND_OWN, m_pGlobalMap);
}

int CKDRUnits::ReceiveCarriedTeams(const BYTE* pData, int nLength, CKDRDatabase* pDatabase)
{
    if (pData == nullptr || m_pGlobalMap == nullptr || !IsNetworkGame())
        return 0;
    CNetUpdateCarried record;
    if (!record.Unpack(pData, nLength))
    {
        NetLog("carried-teams record of %d bytes dropped: malformed", nLength);
        return 0;
    }
    if (!record.Fits(*this, m_pGlobalMap, pDatabase))
    {
        NetLog("carried-teams record of %d bytes dropped: its carriers cannot take its teams", nLength);
        return 0;
    }
    const int nApplied = record.Apply(this, m_pGlobalMap);
    FollowRiding();
    return nApplied;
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
    else
        SendCarriedTeams();
}

int CKDRUnits::CaptureUnitsUpdate(const BYTE* pData, int nLength, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                  const CString& strFrom)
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
    // Read before the list keeps it: keeping may exchange its elements.
    NoteCommander(*m_pReceivedUpdate, strFrom);
    if (m_pNetUpdates == nullptr)
        m_pNetUpdates = new CNetUpdateArray;
    m_pNetUpdates->Store(*m_pReceivedUpdate, m_pGlobalMap);
    // No movement pass comes while the clock stands: the map, and a game
    // saved meanwhile, show the other side as it last told.
    const CPlayService* pPlay = GetPlayService();
    if (pPlay != nullptr && !pPlay->IsClockRunning() && ApplyNetUpdates(pMap, pDatabase) != 0)
        NoteMapChanged();
    return 1;
}

int CKDRUnits::ApplyNetUpdates(CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    if (m_pNetUpdates == nullptr || m_pGlobalMap == nullptr)
        return 0;
    CNetUpdateUnits& kept = m_pNetUpdates->Kept();
    kept.m_pGameMap = pMap;
    kept.m_pDatabase = pDatabase;
    const int nApplied = m_pNetUpdates->ApplyAll(this, m_pGlobalMap);
    FollowRiding();
    return nApplied;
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
    // A shot fired in the other side's last pass may land after this side's
    // last record went: what it changed here goes at once, as no pass will
    // send it while the clock stands.
    if (const CPlayService* pPlay = GetPlayService(); pPlay != nullptr && !pPlay->IsClockRunning())
        SendChangedUnitsUpdate(TRUE);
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
    // So do the orders of that side's platoons and companies; one that
    // named the unit lets go of it.
    if (CHierarchyArray* pHierarchy = GetPresentHierarchy(nKind))
        VisitOrderAddresses(*pHierarchy,
                            [&](int& nHeld, int& nHeldArray)
                            {
                                if (nKind != UNIT_KIND_OWN && nHeldArray != nArray)
                                    return TRUE;
                                if (nHeld == nUnit)
                                    return FALSE;
                                if (nHeld > nUnit)
                                    --nHeld;
                                return TRUE;
                            });
    // What the shell keeps of units' addresses follows too.
    if (CPlayService* pPlay = GetPlayService())
        pPlay->OnUnitRemoved(nKind, nArray, nUnit);
}

// ---------------------------------------------------------------------------
// After a mission opens

void CKDRUnits::FixUpAfterOpen(CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bOwnToNeutral)
{
    if (pDatabase == nullptr || pMap == nullptr)
        return;
    const CPlayService* pPlay = GetPlayService();
    const BOOL bSwap = pPlay != nullptr && pPlay->IsPlayingEnemySide();
    // The teams ride on with their carriers, whatever array and side both
    // end in.
    const CCarriedLinks links(*this);
    RebuildGlobalMap();
    // The scenario's own side is kind 1 to the player of the opposing side.
    // The map's first triples stay as the scenario has them, so every
    // program still names every unit alike.
    const int nFriendly = bSwap ? UNIT_KIND_OPPOSING : UNIT_KIND_OWN;
    // A hierarchy finds its elements by the side it has: sides change only
    // once the merges that look elements up are done.
    if (bSwap && m_bOwnUnits && m_pOwnUnits != nullptr)
    {
        m_pOwnUnits->SetSide(UNIT_KIND_OPPOSING);
        m_pGlobalMap->MoveGroup(m_pOwnUnits->GetSize(), 0, UNIT_KIND_OWN, 0, UNIT_KIND_OPPOSING, TRUE);
    }

    // The opposing player commands the opposing arrays as one own array.
    if (bSwap && m_bOpposingUnits && m_pOpposingArrays != nullptr)
    {
        // Without a hierarchy too: an array left behind would be kind 1 with
        // units of the own side.
        if (m_pOpposingArrays->GetSize() > 1)
        {
            CHierarchyArray* pOpposingHierarchy = GetPresentHierarchy(UNIT_KIND_OPPOSING);
            for (int i = 1; i < m_pOpposingArrays->GetSize(); ++i)
            {
                if (CUnitArray* pMerged = m_pOpposingArrays->GetAt(i))
                    MergeArrayInto(UNIT_KIND_OPPOSING, pMerged, pOpposingHierarchy, i, UNIT_KIND_OPPOSING, TRUE,
                                   FALSE);
            }
            m_pOpposingArrays->RemoveAt(1, m_pOpposingArrays->GetSize() - 1);
        }
        for (int i = 0; i < m_pOpposingArrays->GetSize(); ++i)
        {
            if (CUnitArray* pArray = m_pOpposingArrays->GetAt(i))
            {
                pArray->SetSide(UNIT_KIND_OWN);
                m_pGlobalMap->MoveGroup(pArray->GetSize(), i, UNIT_KIND_OPPOSING, i, UNIT_KIND_OWN, TRUE);
            }
        }
        SyncFileNames(UNIT_KIND_OPPOSING);
    }
    if (bSwap)
    {
        if (CHierarchyArray* pOwnHierarchy = GetPresentHierarchy(UNIT_KIND_OWN))
            pOwnHierarchy->SetSide(UNIT_KIND_OPPOSING);
        if (CHierarchyArray* pOpposingHierarchy = GetPresentHierarchy(UNIT_KIND_OPPOSING))
            pOpposingHierarchy->SetSide(UNIT_KIND_OWN);
    }

    if (bSwap)
    {
        // The own array and opposing array 0 change places, hierarchies and
        // flags with them.
        int nFirst = 0;
        CUnitArray* pTheirs = GetArrayOfKind(UNIT_KIND_OPPOSING, nFirst);
        if (pTheirs != nullptr)
        {
            m_pOpposingArrays->Detach(0);
            if (m_bOwnUnits && m_pOwnUnits != nullptr)
                m_pOpposingArrays->InsertAt(0, m_pOwnUnits);
            else if (m_pOpposingArrays->GetSize() == 0)
                DeleteArrayList(UNIT_KIND_OPPOSING);
            m_pOwnUnits = pTheirs;
            m_bOwnUnits = TRUE;
            std::swap(m_pHierarchy[UNIT_KIND_OWN], m_pHierarchy[UNIT_KIND_OPPOSING]);
            std::swap(m_bHierarchy[UNIT_KIND_OWN], m_bHierarchy[UNIT_KIND_OPPOSING]);
            SyncFileNames(UNIT_KIND_OPPOSING);
        }
    }

    // The neutral side fights beside the scenario's own side: its units join
    // that side's first array (for the opposing player, after the swap, so
    // they stand with the scenario's own units as its enemies).
    if (m_bNeutralUnits && m_pNeutralArrays != nullptr)
    {
        for (int i = 0; i < m_pNeutralArrays->GetSize(); ++i)
        {
            if (CUnitArray* pArray = m_pNeutralArrays->GetAt(i))
                pArray->SetSide(nFriendly);
        }
        if (CHierarchyArray* pNeutralHierarchy = GetPresentHierarchy(UNIT_KIND_NEUTRAL))
        {
            // Names are unique within a side: an item whose name the side
            // it joins bears already is named as a hand-over's arrival is,
            // and its orders follow.
            if (const CHierarchyArray* pFriendly = GetPresentHierarchy(nFriendly))
            {
                const CString strRenamed = NameArrivals(*pFriendly, {pNeutralHierarchy});
                if (!strRenamed.IsEmpty())
                    NetLog("the neutral side joins its friends renamed:%s", strRenamed.GetString());
            }
            for (int i = 0; i < m_pNeutralArrays->GetSize(); ++i)
            {
                if (CUnitArray* pArray = m_pNeutralArrays->GetAt(i))
                    MergeArrayInto(nFriendly, pArray, pNeutralHierarchy, i, UNIT_KIND_NEUTRAL, TRUE, FALSE);
            }
            pNeutralHierarchy->SetSide(nFriendly);
            delete m_pHierarchy[UNIT_KIND_NEUTRAL];
            m_pHierarchy[UNIT_KIND_NEUTRAL] = nullptr;
            m_bHierarchy[UNIT_KIND_NEUTRAL] = FALSE;
            DeleteArrayList(UNIT_KIND_NEUTRAL);
            SyncFileNames(UNIT_KIND_NEUTRAL);
        }
    }

    // A team-mate commands nothing until its captain passes it units.
    if (bOwnToNeutral && m_bOwnUnits && m_pOwnUnits != nullptr)
    {
        CHierarchyArray* pOwnHierarchy = GetPresentHierarchy(UNIT_KIND_OWN);
        m_pOwnUnits->SetSide(UNIT_KIND_NEUTRAL);
        m_pGlobalMap->MoveGroup(m_pOwnUnits->GetSize(), 0, UNIT_KIND_OWN, 0, UNIT_KIND_NEUTRAL, TRUE);
        MergeArrayInto(UNIT_KIND_NEUTRAL, m_pOwnUnits, pOwnHierarchy, 0, UNIT_KIND_OWN, FALSE, TRUE);
        delete m_pOwnUnits;
        m_pOwnUnits = nullptr;
        m_bOwnUnits = FALSE;
        delete m_pHierarchy[UNIT_KIND_OWN];
        m_pHierarchy[UNIT_KIND_OWN] = nullptr;
        m_bHierarchy[UNIT_KIND_OWN] = FALSE;
        SyncFileNames(UNIT_KIND_NEUTRAL);
    }
    links.Restore(*this);
}

int CKDRUnits::MergeArrayInto(int nTargetSide, CUnitArray* pSource, CHierarchyArray* pSourceHierarchy,
                              int nSourceArray, int nSourceKind, BOOL bKeepSide, BOOL bSkipMap)
{
    if (pSource == nullptr || nTargetSide < UNIT_KIND_OWN || nTargetSide >= UNIT_KIND_COUNT)
        return 0;

    // The target: the side's first array and its hierarchy, made when missing.
    CUnitArray* pTarget = nullptr;
    if (nTargetSide == UNIT_KIND_OWN)
    {
        if (m_pOwnUnits == nullptr)
        {
            m_pOwnUnits = new CUnitArray;
            m_pOwnUnits->SetSide(UNIT_KIND_OWN);
        }
        m_bOwnUnits = TRUE;
        pTarget = m_pOwnUnits;
    }
    else
    {
        TypedObArray<CUnitArray>*& pList = nTargetSide == UNIT_KIND_OPPOSING ? m_pOpposingArrays : m_pNeutralArrays;
        if (pList == nullptr)
            pList = new TypedObArray<CUnitArray>;
        (nTargetSide == UNIT_KIND_OPPOSING ? m_bOpposingUnits : m_bNeutralUnits) = TRUE;
        if (pList->GetSize() == 0 || pList->GetAt(0) == nullptr)
        {
            auto* pArray = new CUnitArray;
            pArray->SetSide(nTargetSide);
            if (pList->GetSize() == 0)
                pList->Add(pArray);
            else
                pList->SetAt(0, pArray);
        }
        pTarget = pList->GetAt(0);
        SyncFileNames(nTargetSide);
    }
    if (pTarget == pSource)
        return 0;
    if (m_pHierarchy[nTargetSide] == nullptr)
    {
        m_pHierarchy[nTargetSide] = new CHierarchyArray;
        m_pHierarchy[nTargetSide]->SetSide(nTargetSide);
    }
    m_bHierarchy[nTargetSide] = TRUE;
    CHierarchyArray* pTargetHierarchy = m_pHierarchy[nTargetSide];
    const int nTargetArray = 0;
    const int nSourceGroup = nSourceKind == UNIT_KIND_OWN ? 0 : nSourceArray;

    // Every element and map entry is found before any is renumbered (a
    // renumbered one could answer for a later unit) and before the source
    // hierarchy takes its new side (it finds elements by its side).
    const int nCount = pSource->GetSize();
    std::vector<CHierarchyElement*> elements(static_cast<size_t>(nCount), nullptr);
    std::vector<CGlobalIndex*> entries(static_cast<size_t>(nCount), nullptr);
    for (int i = 0; i < nCount; ++i)
    {
        if (pSourceHierarchy != nullptr)
        {
            int nLevel = 0;
            elements[static_cast<size_t>(i)] =
                pSourceHierarchy->FindElementOfUnit(i, nSourceGroup, pSourceHierarchy->m_nSide, nLevel);
        }
        if (!bSkipMap && m_pGlobalMap != nullptr)
            entries[static_cast<size_t>(i)] = m_pGlobalMap->FindByCurrent(i, nSourceGroup, nSourceKind);
    }
    if (!bKeepSide && pSourceHierarchy != nullptr)
        pSourceHierarchy->SetSide(nTargetSide);
    for (int i = 0; i < nCount; ++i)
    {
        CUnit* pUnit = pSource->GetAt(i);
        if (pUnit == nullptr)
            continue;
        const int nNew = pTarget->Add(pUnit);
        CHierarchyElement* pElement = elements[static_cast<size_t>(i)];
        if (pElement == nullptr && pSourceHierarchy != nullptr)
        {
            pElement = new CHierarchyElement;
            pElement->m_strName = pUnit->m_strName;
            pSourceHierarchy->Add(pElement);
        }
        if (pElement != nullptr)
        {
            pElement->m_nUnit = nNew;
            pElement->m_nArray = nTargetArray;
        }
        if (CGlobalIndex* pEntry = entries[static_cast<size_t>(i)])
            pEntry->SetCurrent(nNew, nTargetArray, nTargetSide);
    }
    pSource->m_pUnits->RemoveAllNoDelete();
    if (pSourceHierarchy != nullptr && pSourceHierarchy != pTargetHierarchy)
        pTargetHierarchy->CopyStructure(pSourceHierarchy);
    return nCount;
}

void CKDRUnits::SyncFileNames(int nKind)
{
    if (nKind != UNIT_KIND_OPPOSING && nKind != UNIT_KIND_NEUTRAL)
        return;
    CStringList* pNames = nKind == UNIT_KIND_OPPOSING ? m_pOpposingFileNames : m_pNeutralFileNames;
    pNames->RemoveAll();
    const int nCount = GetArrayCount(nKind);
    for (int i = 0; i < nCount; ++i)
    {
        int nArray = i;
        const CUnitArray* pArray = GetArrayOfKind(nKind, nArray);
        pNames->AddTail(pArray != nullptr ? pArray->m_strFileName : CString());
    }
}
