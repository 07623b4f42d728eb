// The dug-position component: its sides, loading, the saved-game part, the
// turn of the sides after an open, occupation, and the searches, draws and
// edits it forwards to the side arrays; positions passed between players.
#include "battlefield/KDRHoles.h"

#include "battlefield/HoleArray.h"
#include "battlefield/HoleUnits.h"
#include "battlefield/PlayersSide.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "platform/core/Archive.h"
#include "platform/ui/App.h"
#include "platform/ui/UiService.h"
#include "shell/PlayService.h"
#include "shell/ReportService.h"

#include <memory>
#include <utility>
#include <vector>

IMPLEMENT_SERIAL(CKDRHoles, CSideFilesComponent, 1)

namespace
{
// The order of every search over the sides, and of the loads.
constexpr int kSearchOrder[] = {1, 0, 2};
// The hand-over record's kind for dug positions.
constexpr WORD kHandOverHoles = HANDOVER_KIND_HOLES;
// The side of the scenario's neutral file, the first kind of its positions
// in the index map wherever the open put them: the third side's arrays.
constexpr int kNeutralFileSide = players_side::kTeamMatesSide;

BOOL IsLinkedMultiplayer()
{
    const CPlayService* pPlay = GetPlayService();
    return pPlay != nullptr && pPlay->IsNetworkGame() && pPlay->GetSession()->IsOpponentConnected();
}
}  // namespace

CKDRHoles::CKDRHoles() : CSideArrayComponent("*.hol"), m_pIndexMap(new CGlobalMap) {}

CKDRHoles::~CKDRHoles()
{
    DeleteSides();
    delete m_pIndexMap;
}

// ---------------------------------------------------------------------------
// Sides

CHoleArray* CKDRHoles::EnsureSideArray(int nSide)
{
    if (!IsValidSide(nSide))
        return nullptr;
    if (CHoleArray* pArray = GetSideArray(nSide))
        return pArray;
    InstallSide(nSide, new CHoleArray);
    return m_apArrays[nSide];
}

CHole* CKDRHoles::GetHole(int nIndex, int nSide) const
{
    const CHoleArray* pArray = GetSideArray(nSide);
    return pArray != nullptr ? pArray->GetAt(nIndex) : nullptr;
}

// ---------------------------------------------------------------------------
// Loading and the saved game

BOOL CKDRHoles::LoadByName(CKDRGameMap* pMap, const CString& strDataDir)
{
    return LoadNamedSides([&](int nSide, const CString& strName)
                          { return LoadHoleArray(nSide, strName, pMap, strDataDir); });
}

BOOL CKDRHoles::LoadHoleArray(int nSide, const CString& strName, CKDRGameMap* pMap, const CString& strDataDir)
{
    return LoadSideArray(nSide, strName, "dug position array",
                         [&](CHoleArray& array) { return array.Load(strName, pMap, strDataDir, nSide); });
}

void CKDRHoles::ResetIndexMap()
{
    delete m_pIndexMap;
    m_pIndexMap = new CGlobalMap;
    for (int nSide = 0; nSide < kSideCount; ++nSide)
    {
        if (const CHoleArray* pArray = GetSideArray(nSide))
            m_pIndexMap->AddUnits(pArray->GetSize(), nSide, nSide, nSide, nSide);
    }
}

void CKDRHoles::FixUpAfterLoad(CKDRGameMap* pMap, BOOL bPlayEnemySide, BOOL bOwnSideToNeutral, BOOL bNetworkGame)
{
    ResetIndexMap();
    // The other player names positions by where the scenario put them; the
    // map says where they are for this player.
    const int nFriendlySide = bPlayEnemySide ? 1 : 0;  // where the scenario's friendly positions end up
    const int nEnemySide = bPlayEnemySide ? 0 : 1;
    if (const CHoleArray* pOwn = GetSideArray(0))
        m_pIndexMap->MoveGroup(pOwn->GetSize(), 0, 0, nFriendlySide, nFriendlySide, FALSE);
    if (const CHoleArray* pOpposing = GetSideArray(1))
        m_pIndexMap->MoveGroup(pOpposing->GetSize(), 1, 1, nEnemySide, nEnemySide, FALSE);

    if (bPlayEnemySide)
    {
        SwapOwnAndOpposing();
    }
    // The neutral positions join the side the local player ends up on; in
    // a network game the scenario's friendly side on every copy, as the
    // neutral units do, so that exactly one player moves them.
    if (CHoleArray* pNeutral = GetSideArray(2))
    {
        TakeHoles(bNetworkGame ? nFriendlySide : 0, pNeutral, 2, TRUE);
        ClearSide(2);
    }
    // Without an opponent the scenario's own positions stand for neither side.
    if (bOwnSideToNeutral)
    {
        if (CHoleArray* pOwn = GetSideArray(0))
        {
            TakeHoles(2, pOwn, 0, TRUE);
            ClearSide(0);
        }
    }
    PrepareAll(pMap);
}

void CKDRHoles::SerializeState(CArchive& ar) { SerializeSides(ar); }

// ---------------------------------------------------------------------------
// Occupation, drawing and edits

void CKDRHoles::AssignOccupants(CKDRUnits* pUnits, CKDRGameMap* pMap)
{
    // The positions the player's side holds are its units' to stand in,
    // whoever dug them: in a network game the own side and the team-mates'
    // (held as neutral) share theirs, so that a unit passed between
    // team-mates stays in the position it stands in on every copy; alone,
    // the neutral positions the player places as his own take his units as
    // his own positions do.
    std::vector<int> heldSides;
    std::vector<int> playersKinds;
    for (int nSide = 0; nSide < kSideCount; ++nSide)
    {
        if (players_side::IsSeenWhole(nSide))
            heldSides.push_back(nSide);
        if (hole_units::IsOfPlayersSide(nSide))
            playersKinds.push_back(nSide);
    }
    std::vector<std::pair<CUnitArray*, int>> friendly;
    for (int nKind : playersKinds)
        for (int nArray = 0;; ++nArray)
        {
            CUnitArray* pArray = hole_units::GetUnitArray(pUnits, nKind, nArray);
            if (pArray == nullptr)
                break;
            friendly.emplace_back(pArray, nArray);
        }
    for (const auto& [pArray, nArray] : friendly)
        CHoleArray::ReleaseUnits(pArray);
    for (int nSide : heldSides)
    {
        CHoleArray* pSide = GetSideArray(nSide);
        if (pSide == nullptr)
            continue;
        pSide->ClearOccupants();
        for (const auto& [pArray, nArray] : friendly)
            pSide->TakeOccupants(pArray, nArray);
    }
    // The other player places the other sides' units.
    if (IsLinkedMultiplayer())
        return;
    for (int nSide : {1, 2})
    {
        CHoleArray* pSide = GetSideArray(nSide);
        // The player's side's positions took their occupants above.
        if (pSide == nullptr || players_side::IsSeenWhole(nSide))
            continue;
        pSide->ClearOccupants();
        for (int nArray = 0;; ++nArray)
        {
            CUnitArray* pArray = hole_units::GetUnitArray(pUnits, nSide, nArray);
            if (pArray == nullptr)
                break;
            pSide->AssignOccupants(pArray, pMap, nArray);
        }
    }
}

std::function<BOOL(int)> CKDRHoles::NeutralGroundOf(int nSide) const
{
    return [this, nSide](int nIndex)
    {
        const CGlobalIndex* pEntry = m_pIndexMap != nullptr ? m_pIndexMap->FindByCurrent(nIndex, nSide, nSide) : nullptr;
        return pEntry != nullptr && pEntry->m_nFirstKind == kNeutralFileSide;
    };
}

void CKDRHoles::DrawHoles(CKDRUnits* pUnits, CKDRGameMap* pMap)
{
    for (int nSide : {0, 1, 2})
    {
        if (CHoleArray* pArray = GetSideArray(nSide))
            pArray->DrawHoles(pUnits, pMap, nSide, NeutralGroundOf(nSide));
    }
}

void CKDRHoles::DrawSelected(CTaskOrgArray* pList, CKDRGameMap* pMap, int nState)
{
    if (pList == nullptr)
        return;
    if (CHoleArray* pArray = GetSideArray(pList->m_nSide))
        pArray->DrawSelected(pList, pMap, pList->m_nSide, nState, NeutralGroundOf(pList->m_nSide));
}

void CKDRHoles::PrepareAll(CKDRGameMap* pMap)
{
    for (int nSide : {0, 1, 2})
    {
        if (CHoleArray* pArray = GetSideArray(nSide))
            pArray->PrepareMarkers(nSide, pMap, NeutralGroundOf(nSide));
    }
}

int CKDRHoles::FindHoleAtViewPoint(float fX, float fY, CKDRGameMap* pMap, int& nSide)
{
    for (int nCandidate : kSearchOrder)
    {
        if (nSide != -1 && nSide != nCandidate)
            continue;
        const CHoleArray* pArray = GetSideArray(nCandidate);
        if (pArray == nullptr)
            continue;
        const int nIndex = pArray->FindHoleAtViewPoint(fX, fY, pMap);
        if (nIndex != kUnset)
        {
            nSide = nCandidate;
            return nIndex;
        }
    }
    return kUnset;
}

int CKDRHoles::FindDrawnHoleAt(float fX, float fY, int nSide, CKDRGameMap* pMap) const
{
    const CHoleArray* pArray = GetSideArray(nSide);
    return pArray != nullptr ? pArray->FindDrawnHoleAt(fX, fY, pMap) : kUnset;
}

void CKDRHoles::ForgetDrawnMarkers()
{
    for (int nSide : {0, 1, 2})
    {
        if (CHoleArray* pArray = GetSideArray(nSide))
            pArray->ForgetDrawn();
    }
}

int CKDRHoles::MoveHole(int nIndex, int nSide, float fX, float fY, CKDRGameMap* pMap)
{
    CHole* pHole = GetHole(nIndex, nSide);
    if (pHole == nullptr)
        return 0;
    pHole->SetPosition(fX, fY, pMap);
    return 1;
}

CTaskOrgArray* CKDRHoles::SelectHolesInRect(float fX1, float fY1, float fX2, float fY2)
{
    const CHoleArray* pArray = GetSideArray(0);
    CTaskOrgArray* pList = pArray != nullptr ? pArray->SelectHolesInRect(fX1, fY1, fX2, fY2) : new CTaskOrgArray;
    pList->m_nSide = 0;
    return pList;
}

int CKDRHoles::PlaceHolesOfSelection(CTaskOrgArray* pList, float fFromX, float fFromY, float fToX, float fToY,
                                     CKDRGameMap* pMap)
{
    CHoleArray* pArray = pList != nullptr ? GetSideArray(pList->m_nSide) : nullptr;
    if (pArray == nullptr)
        return 0;
    pArray->MoveSelected(pList, fFromX, fFromY, fToX, fToY, pMap);
    return 1;
}

int CKDRHoles::EditSelectedHole(CTaskOrgArray* pList)
{
    CHoleArray* pArray = pList != nullptr ? GetSideArray(pList->m_nSide) : nullptr;
    return pArray != nullptr && pArray->EditSelected(pList) ? 1 : 0;
}

int CKDRHoles::EditHole(int nIndex, int nSide, CKDRGameMap* pMap)
{
    CHole* pHole = GetHole(nIndex, nSide);
    if (pHole == nullptr || !pHole->Edit())
        return 0;
    GetSideArray(nSide)->PrepareMarker(nIndex, nSide, pMap, FALSE, NeutralGroundOf(nSide));
    return 1;
}

// ---------------------------------------------------------------------------
// Positions that change sides

void CKDRHoles::TakeHoles(int nSide, CHoleArray* pSource, int nSourceGroup, BOOL bRegister)
{
    if (pSource == nullptr || !IsValidSide(nSide))
        return;
    CHoleArray* pTarget = EnsureSideArray(nSide);
    if (pTarget == pSource)
        return;
    for (int i = 0; i < pSource->GetSize(); ++i)
    {
        CHole* pHole = pSource->GetAt(i);
        if (pHole == nullptr)
            continue;
        const int nNewIndex = pTarget->Add(pHole);
        if (!bRegister || m_pIndexMap == nullptr)
            continue;
        if (CGlobalIndex* pEntry = m_pIndexMap->FindByCurrent(i, nSourceGroup, nSourceGroup))
        {
            pEntry->m_nIndex = nNewIndex;
            pEntry->m_nGroup = nSide;
            pEntry->m_nKind = nSide;
        }
    }
    pSource->RemoveAllNoDelete();
}

CString CKDRHoles::PassedHolesText(const CString& strSender)
{
    return "You have been passed holes by the player, " + strSender +
           ".  They have been added to your main map and are now under your control.";
}

void CKDRHoles::ReceiveHoles(CTaskOrgArray* pList, const CString& strSender, BOOL bQuiet, CKDRGameMap* pMap,
                             std::vector<int> firstSides)
{
    if (pList == nullptr)
        return;
    firstSides.resize(static_cast<size_t>(pList->GetSize()), pList->m_nSide);
    if (!bQuiet)
    {
        if (CReportService* pReports = GetReportService())
            pReports->ShowMessageBoxDlg("Holes Received", PassedHolesText(strSender), kUnset, kUnset);
    }
    EnsureSideArray(0);
    EnsureSideArray(2);
    const int nTarget = bQuiet ? 2 : 0;
    CHoleArray* pTarget = GetSideArray(nTarget);

    // The side each kept entry's position comes from, in list order.
    std::vector<int> sources;
    for (int k = 0; k < pList->GetSize();)
    {
        CTaskOrg* pTaskOrg = pList->GetAt(k);
        CGlobalIndex* pEntry = pTaskOrg != nullptr
                                   ? m_pIndexMap->FindByFirst(pTaskOrg->m_nUnit, pTaskOrg->m_nArray,
                                                              firstSides[static_cast<size_t>(k)])
                                   : nullptr;
        const CHole* pHole =
            pEntry != nullptr && pEntry->m_nGroup != nTarget ? GetHole(pEntry->m_nIndex, pEntry->m_nKind) : nullptr;
        if (pHole == nullptr)
        {
            pList->RemoveAt(k);
            firstSides.erase(firstSides.begin() + k);
            continue;
        }
        pTaskOrg->m_nUnit = pEntry->m_nIndex;
        pTaskOrg->m_nArray = pEntry->m_nGroup;
        sources.push_back(pEntry->m_nKind);
        auto* pCopy = new CHole(*pHole);
        pCopy->PrepareMarker(nTarget, pMap, FALSE);
        const int nNewIndex = pTarget->Add(pCopy);
        pEntry->m_nIndex = nNewIndex;
        pEntry->m_nGroup = nTarget;
        pEntry->m_nKind = nTarget;
        ++k;
    }
    // The originals go; each removal moves the later ones of its side down,
    // so that the next entry still names the position it named.
    for (int k = 0; k < pList->GetSize(); ++k)
    {
        const int nIndex = pList->GetAt(k)->m_nUnit;
        const int nSource = sources[static_cast<size_t>(k)];
        CHoleArray* pSource = GetSideArray(nSource);
        if (pSource == nullptr || nIndex < 0 || nIndex >= pSource->GetSize())
            continue;
        pSource->RemoveAt(nIndex);
        m_pIndexMap->CloseGap(nIndex, nSource, nSource);
        for (int j = k + 1; j < pList->GetSize(); ++j)
        {
            CTaskOrg* pLater = pList->GetAt(j);
            if (sources[static_cast<size_t>(j)] == nSource && pLater->m_nUnit >= nIndex)
                --pLater->m_nUnit;
        }
    }
}

// ---------------------------------------------------------------------------
// The other player

int CKDRHoles::ApplyHoleRecord(const BYTE* pData, int nLength)
{
    if (pData == nullptr)
        return 0;
    CNetUpdateHoles record;
    return record.Receive(pData, nLength, this, m_pIndexMap);
}

void CKDRHoles::SendAllHoles()
{
    CHoleArray* pOwn = GetSideArray(0);
    if (pOwn == nullptr || m_pIndexMap == nullptr)
        return;
    CNetUpdateHoles record;
    record.Send(pOwn, kUnset, kUnset, 0, m_pIndexMap);
}

void CKDRHoles::TakeOverTeamMates(const CString& strSender, CKDRGameMap* pMap,
                                  const std::function<bool(int, int, int)>& isGivers)
{
    if (m_pIndexMap == nullptr)
        return;
    CTaskOrgArray list;
    std::vector<int> firstSides;
    // A side's dug positions are the group of the side's number.
    ListTeamMatesObjects(
        *m_pIndexMap, players_side::kTeamMatesSide, [this](int nIndex) { return GetHole(nIndex, players_side::kTeamMatesSide) != nullptr; }, list,
        firstSides);
    KeepGivers(list, firstSides, isGivers);
    if (list.GetSize() > 0)
        ReceiveHoles(&list, strSender, FALSE, pMap, firstSides);
}

int CKDRHoles::SendHolesToPlayer(int nPlayer, CTaskOrgArray* pList, CHolders& holders, CKDRGameMap* pMap)
{
    if (nPlayer < 0 || pList == nullptr || !IsLinkedMultiplayer() || m_pIndexMap == nullptr)
        return 0;
    SendAllHoles();
    CNetUpdateHandOver record(pList, nPlayer);
    record.m_wKind = kHandOverHoles;
    // A side's dug positions are the group of the side's number.
    record.NameByFirst(m_pIndexMap, -1);
    if (record.m_pEntries->GetSize() == 0 || !TellHandOver(record, holders) ||
        !record.Send(nullptr, kUnset, kUnset, kUnset))
        return 0;
    CTaskOrgArray list;
    std::vector<int> firstSides;
    record.FillList(list, firstSides);
    ReceiveHoles(&list, CString(), TRUE, pMap, firstSides);
    return 1;
}

int CKDRHoles::UnpackPassedHoles(const BYTE* pData, int nLength, CKDRGameMap* pMap)
{
    CNetUpdateHandOver record(nullptr, 0);
    if (!record.Unpack(pData, nLength) || record.m_wKind != kHandOverHoles)
        return 0;
    CTaskOrgArray list;
    std::vector<int> firstSides;
    record.FillList(list, firstSides);
    ReceiveHoles(&list, record.m_strGiver, FALSE, pMap, firstSides);
    return list.GetSize() > 0 ? 1 : 0;
}
