// Obstacles that change sides: the turn of the sides after a scenario is
// opened, merging one side's obstacles into another's, obstacles handed to
// or received from a team-mate, and the records of the other player. The
// index map follows every move, so that the players can still name an
// obstacle by where it was first loaded.
#include "battlefield/KDRObstacles.h"

#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "battlefield/PlayersSide.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/TaskOrg.h"
#include "net/NetUpdate.h"
#include "shell/ReportService.h"

#include <memory>
#include <utility>
#include <vector>

namespace
{
// The index map's group of every obstacle.
constexpr int kObstacleGroup = 0;
// The hand-over record's kind for obstacles.
constexpr WORD kHandOverObstacles = HANDOVER_KIND_OBSTACLES;
}  // namespace

void CKDRObstacles::ResetIndexMap()
{
    delete m_pIndexMap;
    m_pIndexMap = new CGlobalMap;
    for (int nSide = 0; nSide < kSideCount; ++nSide)
    {
        if (const CObstacleArray* pArray = GetSideArray(nSide))
            m_pIndexMap->AddUnits(pArray->GetSize(), kObstacleGroup, nSide, kObstacleGroup, nSide);
    }
}

void CKDRObstacles::FixUpAfterLoad(CKDRGameMap* pMap, BOOL bPlayEnemySide, BOOL bOwnSideToNeutral, BOOL bNetworkGame)
{
    ResetIndexMap();
    // Before the sides swap, side 0 is the scenario's friendly side and
    // side 1 its enemy.
    const int nPlayersSide = bPlayEnemySide ? 1 : 0;

    // The player of the enemy side owns side 1's obstacles: they become plain
    // objects and side 0's enemy ones.
    if (bPlayEnemySide)
    {
        if (CObstacleArray* pOwn = GetSideArray(0))
            InstallSide(0, pOwn->ConvertClass(TRUE, pMap));
        if (CObstacleArray* pOpposing = GetSideArray(1))
            InstallSide(1, pOpposing->ConvertClass(FALSE, pMap));
    }
    // The neutral obstacles join one side. Alone against the computer the
    // player places them whichever side he plays. In a network game every
    // copy gives them to the scenario's friendly side, as it does the
    // neutral units: exactly one player moves them, the same on every copy,
    // and his record carries them to the others. Who moves them is all the
    // side decides: they stay plain objects, ground that stops every side's
    // movers over its whole extent and that every copy draws and names.
    if (CObstacleArray* pNeutral = GetSideArray(2))
    {
        const int nTarget = bNetworkGame ? 0 : nPlayersSide;
        std::unique_ptr<CObstacleArray> pJoined(pNeutral->ConvertClass(FALSE, pMap));
        MergeArray(nTarget, pJoined.get(), 2, FALSE);
        ClearSide(2);
    }
    // Every obstacle of the two sides changes side and keeps its place in
    // the array, the merged neutral ones too: each entry follows its own.
    if (bPlayEnemySide)
    {
        SwapOwnAndOpposing();
        for (int i = 0; i < m_pIndexMap->GetSize(); ++i)
        {
            CGlobalIndex* pEntry = m_pIndexMap->GetAt(i);
            if (pEntry != nullptr && (pEntry->m_nKind == 0 || pEntry->m_nKind == 1))
                pEntry->m_nKind = 1 - pEntry->m_nKind;
        }
    }

    // A team-mate commands none of his side's obstacles until his captain
    // passes them: they are his team-mates', side 2, and stay plain, drawn,
    // named and planned around as on the captain's copy.
    if (bOwnSideToNeutral)
    {
        if (CObstacleArray* pOwn = GetSideArray(0))
        {
            MergeArray(2, pOwn, 0, TRUE);
            ClearSide(0);
        }
    }
    DrawAllOnMapSurface(pMap);
}

BOOL CKDRObstacles::RemoveObstacle(int nIndex, int nSide, BOOL bKeep)
{
    CObstacleArray* pArray = GetSideArray(nSide);
    if (pArray == nullptr || nIndex < 0 || nIndex >= pArray->GetSize())
        return FALSE;
    if (bKeep)
        pArray->RemoveAtNoDelete(nIndex);
    else
        pArray->RemoveAt(nIndex);
    m_pIndexMap->CloseGap(nIndex, kObstacleGroup, nSide);
    return TRUE;
}

void CKDRObstacles::MergeArray(int nTargetSide, CObstacleArray* pArray, int nSourceSide, BOOL bByCurrent)
{
    if (pArray == nullptr || !IsValidSide(nTargetSide))
        return;
    CObstacleArray* pTarget = GetSideArray(nTargetSide);
    if (pTarget == nullptr)
        pTarget = CreateSideArray(nTargetSide);
    // Chemical areas go with their side as its obstacles do: ground the
    // side's movers are stopped by and its map draws on every copy.
    for (int i = 0; i < pArray->GetSize(); ++i)
    {
        CObstacle* pObstacle = pArray->GetAt(i);
        if (pObstacle == nullptr)
            continue;
        const int nNewIndex = pTarget->Add(pObstacle);
        CGlobalIndex* pEntry = bByCurrent ? m_pIndexMap->FindByCurrent(i, kObstacleGroup, nSourceSide)
                                             : m_pIndexMap->FindByFirst(i, kObstacleGroup, nSourceSide);
        if (pEntry != nullptr)
        {
            pEntry->m_nIndex = nNewIndex;
            pEntry->m_nGroup = kObstacleGroup;
            pEntry->m_nKind = nTargetSide;
        }
    }
    pArray->RemoveAllNoDelete();
}

// ---------------------------------------------------------------------------
// Team-mates

CString CKDRObstacles::PassedObstaclesText(const CString& strGiver)
{
    return "You have been passed obstacles by the player, " + strGiver +
           ".  They have been added to your main map and are now under your control.";
}

void CKDRObstacles::ReceiveObstacles(const CString& strGiver, CTaskOrgArray* pList, BOOL bToNeutral, CKDRGameMap* pMap,
                                     std::vector<int> firstSides)
{
    if (pList == nullptr)
        return;
    firstSides.resize(static_cast<size_t>(pList->GetSize()), pList->m_nSide);
    if (!bToNeutral)
    {
        if (CReportService* pReports = GetReportService())
            pReports->ShowMessageBoxDlg("Obstacles Received", PassedObstaclesText(strGiver), kUnset, kUnset);
    }
    if (!IsSidePresent(0))
        CreateSideArray(0);
    if (!IsSidePresent(2))
        CreateSideArray(2);
    const int nTarget = bToNeutral ? 2 : 0;
    CObstacleArray* pTarget = GetSideArray(nTarget);

    // The side each kept entry's obstacle comes from, in list order.
    std::vector<int> sources;
    for (int k = 0; k < pList->GetSize();)
    {
        CTaskOrg* pTaskOrg = pList->GetAt(k);
        CGlobalIndex* pEntry =
            pTaskOrg != nullptr
                ? m_pIndexMap->FindByFirst(pTaskOrg->m_nUnit, kObstacleGroup, firstSides[static_cast<size_t>(k)])
                : nullptr;
        const CObstacle* pObstacle =
            pEntry != nullptr && pEntry->m_nKind != nTarget ? GetObstacle(pEntry->m_nIndex, pEntry->m_nKind) : nullptr;
        if (pObstacle == nullptr)
        {
            pList->RemoveAt(k);
            firstSides.erase(firstSides.begin() + k);
            continue;
        }
        pTaskOrg->m_nUnit = pEntry->m_nIndex;
        pTaskOrg->m_nArray = pEntry->m_nGroup;
        sources.push_back(pEntry->m_nKind);
        CObstacle* pCopy = pObstacle->CopyAs(!CObstacleArray::HoldsPlainObjects(nTarget));
        const int nNewIndex = pTarget->Add(pCopy);
        pCopy->DrawOnMapSurface(pMap, FALSE);
        pEntry->m_nIndex = nNewIndex;
        pEntry->m_nGroup = kObstacleGroup;
        pEntry->m_nKind = nTarget;
        ++k;
    }
    // The originals go; each removal moves the later ones of its side down.
    for (int k = 0; k < pList->GetSize(); ++k)
    {
        const int nIndex = pList->GetAt(k)->m_nUnit;
        RemoveObstacle(nIndex, sources[static_cast<size_t>(k)], FALSE);
        for (int j = k + 1; j < pList->GetSize(); ++j)
        {
            CTaskOrg* pLater = pList->GetAt(j);
            if (sources[static_cast<size_t>(j)] == sources[static_cast<size_t>(k)] && pLater->m_nUnit >= nIndex)
                --pLater->m_nUnit;
        }
    }
}

int CKDRObstacles::UnpackPassedObstacles(const BYTE* pData, int nLength, CKDRGameMap* pMap)
{
    CNetUpdateHandOver record(nullptr, 0);
    if (!record.Unpack(pData, nLength) || record.m_wKind != kHandOverObstacles)
        return 0;
    CTaskOrgArray list;
    std::vector<int> firstSides;
    record.FillList(list, firstSides);
    ReceiveObstacles(record.m_strGiver, &list, FALSE, pMap, firstSides);
    return list.GetSize() > 0 ? 1 : 0;
}

void CKDRObstacles::TakeOverTeamMates(const CString& strGiver, CKDRGameMap* pMap,
                                      const std::function<bool(int, int, int)>& isGivers)
{
    if (m_pIndexMap == nullptr)
        return;
    CTaskOrgArray list;
    std::vector<int> firstSides;
    ListTeamMatesObjects(
        *m_pIndexMap, kObstacleGroup, [this](int nIndex) { return GetObstacle(nIndex, players_side::kTeamMatesSide) != nullptr; },
        list, firstSides);
    KeepGivers(list, firstSides, isGivers);
    if (list.GetSize() > 0)
        ReceiveObstacles(strGiver, &list, FALSE, pMap, firstSides);
}

int CKDRObstacles::SendObstaclesToPlayer(int nPlayer, CTaskOrgArray* pList, CHolders& holders, CKDRGameMap* pMap)
{
    if (nPlayer < 0 || pList == nullptr || m_pIndexMap == nullptr)
        return 0;
    SendAllObstacles();
    CNetUpdateHandOver record(pList, nPlayer);
    record.m_wKind = kHandOverObstacles;
    record.NameByFirst(m_pIndexMap, kObstacleGroup);
    if (record.m_pEntries->GetSize() == 0 || !TellHandOver(record, holders) ||
        !record.Send(nullptr, kUnset, kUnset, kUnset))
        return 0;
    // Sent: the giver keeps them as its team-mate's.
    CTaskOrgArray list;
    std::vector<int> firstSides;
    record.FillList(list, firstSides);
    ReceiveObstacles(CString(), &list, TRUE, pMap, firstSides);
    return 1;
}

// ---------------------------------------------------------------------------
// Records of the other player

int CKDRObstacles::ApplyObstacleRecord(const BYTE* pData, int nLength)
{
    if (pData == nullptr)
        return 0;
    CNetUpdateObstacles record;
    return record.Receive(pData, nLength, this, m_pIndexMap);
}

int CKDRObstacles::ApplyStateRecord(const BYTE* pData, int nLength, CKDRGameMap* pMap)
{
    if (pData == nullptr || nLength < NETUPDATE_MIN_RECORD_BYTES)
        return 0;
    CNetUpdateDocument record;
    if (!record.Unpack(pData, nLength))
        return 0;
    return record.PlaceOn(*this, pMap);
}

int CKDRObstacles::ApplyBreachRecord(const BYTE* pData, int nLength, CKDRGameMap* pMap)
{
    CNetUpdateBreach record;
    if (pData == nullptr || !record.Unpack(pData, nLength))
        return 0;
    CObstacle* pObstacle = record.ApplyToObstacles(this);
    if (pObstacle == nullptr)
        return 0;
    if (pMap != nullptr)
        pObstacle->DrawOnMapSurface(pMap, pObstacle->m_bHighlight);
    return 1;
}

void CKDRObstacles::SendAllObstacles()
{
    CObstacleArray* pOwn = GetSideArray(0);
    if (pOwn == nullptr || m_pIndexMap == nullptr)
        return;
    CNetUpdateObstacles record;
    record.Send(pOwn, kUnset, kUnset, 0, m_pIndexMap);
}
