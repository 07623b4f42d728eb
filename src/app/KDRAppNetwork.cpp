// The application's side of a multiplayer game: what the session calls
// when a message arrives, the player record written when a game ends, and
// the end-of-game messages.
//
// The state records of the other side (units, shots, obstacles and the
// rest) arrive here and go to the open mission, which checks each.

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "app/SavedGameListDlg.h"
#include "mission/Mission.h"
#include "net/MultiplayerSession.h"
#include "net/PlayerRecord.h"
#include "platform/core/File.h"
#include "platform/core/Unset.h"
#include "platform/ui/Command.h"
#include "platform/ui/Frame.h"
#include "platform/ui/UiService.h"
#include "units/KDRUnits.h"
#include "view/KDRView.h"
#include "view/Sound.h"
#include "view/ViewPopupIds.h"

#include <algorithm>

namespace
{
constexpr const char* kBadDirectory = "The current directory is not valid";
}  // namespace

void CKDRApp::PostArenaResults(BOOL bWon)
{
    if (m_pSession == nullptr)
        return;
    if (!DirectoryExists(m_strSavegameDir))
    {
        GetUiService().MessageBox(m_pMainWnd, kBadDirectory, GetMessageBoxCaption(), MB_OK | MB_ICONSTOP);
        return;
    }
    // A record that does not exist yet is not made here: connecting makes
    // it, so a game played without a persona is recorded nowhere.
    // Until this game's line is written, a crossing end has none to put
    // right (an older game's line may read the same).
    m_nGameLine = kNoGameLine;
    const CString& strName = m_pSession->m_strScreenName;
    if (!CPlayerRecord::IsFitScreenName(strName) || !FileExists(CPlayerRecord::PathOf(m_strSavegameDir, strName)))
        return;
    // A record that cannot be read is begun anew with this game; its saving
    // keeps the damaged file aside, and the player is told where. A record
    // that cannot be written keeps what it held, and that is what counts.
    CPlayerRecord record;
    record.Load(m_strSavegameDir, strName);
    CKDRDoc* pDoc = GetActiveDocument();
    const CString strMission = pDoc != nullptr ? pDoc->GetMainMissionName() : CString();
    record.m_astrLines.Add(CPlayerRecord::GameLine(bWon, strMission, m_pSession->m_bEnemySide));
    record.Count();
    const int nLine = static_cast<int>(record.m_astrLines.GetSize()) - 1;
    const CPlayerRecord::ESaved saved = record.SaveAndTell(m_strSavegameDir, strName, m_pMainWnd);
    if (saved == CPlayerRecord::ESaved::Uncounted)
        return;
    if (saved == CPlayerRecord::ESaved::Written)
        m_nGameLine = nLine;
    m_pSession->m_wWins = static_cast<WORD>(record.m_nWins);
    m_pSession->m_wLosses = static_cast<WORD>(record.m_nLosses);
    m_pSession->PostArenaTotals(record.m_nWins, record.m_nLosses);
}

void CKDRApp::ShowMissionOverMessage(BOOL bWon)
{
    CString strText = "The mission is over.\r\n";
    if (m_pSession != nullptr && m_pSession->HasOpponentSurrendered())
        strText += "Opponent surrendered prior to mission completion.\r\n\r\n";
    else if (m_pSession != nullptr && m_pSession->m_bSurrendered && m_pSession->m_bSurrenderSettled)
        strText += "Your team has surrendered.\r\n";
    else
        strText += CMission::MissionOverLine(bWon);
    if (CKDRView* pView = GetActiveView())
        pView->m_bMissionOver = TRUE;
    GetUiService().MessageBox(m_pMainWnd, strText, "Attention", MB_OK | MB_ICONINFORMATION);
    m_bMultiplayerWon = bWon;
}

void CKDRApp::SendHeldUnitsUpdate()
{
    if (CKDRDoc* pDoc = GetActiveDocument(); pDoc != nullptr && pDoc->GetUnits() != nullptr)
        pDoc->GetUnits()->SendChangedUnitsUpdate(TRUE);
}

void CKDRApp::AmendGameResult(BOOL bWon)
{
    ShowMissionOverMessage(bWon);
    if (m_pSession == nullptr)
        return;
    // The game's line is the record's last: the end was recorded when it
    // was said, and no game has ended since. One that could not be written
    // then is not in the record to put right.
    const CString& strName = m_pSession->m_strScreenName;
    CPlayerRecord record;
    if (!CPlayerRecord::IsFitScreenName(strName) || !FileExists(CPlayerRecord::PathOf(m_strSavegameDir, strName)) ||
        !record.Load(m_strSavegameDir, strName))
        return;
    CKDRDoc* pDoc = GetActiveDocument();
    const CString strMission = pDoc != nullptr ? pDoc->GetMainMissionName() : CString();
    const int nLast = static_cast<int>(record.m_astrLines.GetSize()) - 1;
    if (nLast < 0 || nLast != m_nGameLine ||
        record.m_astrLines[nLast] != CPlayerRecord::GameLine(!bWon, strMission, m_pSession->m_bEnemySide))
        return;
    record.m_astrLines.SetAt(nLast, CPlayerRecord::GameLine(bWon, strMission, m_pSession->m_bEnemySide));
    record.Count();
    // A rewrite that fails leaves the record naming the other end; the
    // player is told, and what is counted and posted is what it holds.
    if (record.SaveAndTell(m_strSavegameDir, strName, m_pMainWnd) == CPlayerRecord::ESaved::Uncounted)
        return;
    m_pSession->m_wWins = static_cast<WORD>(record.m_nWins);
    m_pSession->m_wLosses = static_cast<WORD>(record.m_nLosses);
    m_pSession->PostArenaTotals(record.m_nWins, record.m_nLosses);
}

void CKDRApp::OnOpponentsExited()
{
    if (m_bOpponentsExited)
        return;
    m_bOpponentsExited = TRUE;
    m_bEnemySideChosen = FALSE;
    // Every copy that stays stops its own clock on its own notice of the
    // going: nobody stopped it, and no stop is told.
    StopClock();
    GetUiService().MessageBox(m_pMainWnd, "All opponents have exitted KDR.", "Connection Ended.",
                              MB_OK | MB_ICONSTOP);
}

void CKDRApp::OnPlayerLeft(const CString& strName)
{
    GetUiService().MessageBox(m_pMainWnd, strName + " has exitted KDR.", "Player Left", MB_OK | MB_ICONINFORMATION);
}

void CKDRApp::HandOverOwnUnits(int nPlayer)
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->PassAllUnitsToPlayer(nPlayer);
}

void CKDRApp::TakeOverFrom(const CString& strName, BOOL bCaptain, BOOL bLastTeamMate)
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->TakeOverTeamMates(strName, bCaptain, bLastTeamMate);
}

void CKDRApp::HandOnCommand(const CString& strName, BOOL bCaptain, const CString& strHeir)
{
    if (CKDRDoc* pDoc = GetActiveDocument(); pDoc != nullptr && pDoc->GetUnits() != nullptr)
        pDoc->GetUnits()->HandOnCommand(strName, bCaptain, strHeir);
}

void CKDRApp::OnSurrenderAccepted()
{
    CKDRView* pView = GetActiveView();
    if (pView != nullptr)
        pView->m_bMissionOver = TRUE;
    // A running game loop sees the stopped clock at the end of its pass and
    // ends the mission itself, with its results, as at its own end test;
    // the clock may stand already, at the surrender's second. No message
    // goes out: the game is over for everyone.
    if (IsClockRunning() || (pView != nullptr && pView->m_bInGameLoop))
    {
        StopClock();
        return;
    }
    ScheduleMissionEnd(MISSION_END_OUTCOME);
}

void CKDRApp::StartClockFromNetwork()
{
    // The game loop runs from the program's loop, not inside the dispatch
    // pass that brought the start: the end of the mission it leads to must
    // find no pass of the session beneath it.
    PostWork(this,
             [this]
             {
                 if (CKDRView* pView = GetActiveView())
                     pView->OnTimeStart();
             });
}

void CKDRApp::StopClockAt(LONG nSecond)
{
    StopClock();
    if (nSecond <= 0)
        return;
    m_pGameClock->m_tsElapsed = CTimeSpan(nSecond);
    m_pGameClock->m_nRemainder = 0;
    m_pGameClock->Refresh();
}

void CKDRApp::StopClockFromNetwork(const CString& strText, LONG nSecond)
{
    const BOOL bWasRunning = IsClockRunning();
    StopClock();
    // Every copy's clock stands at the stopper's second, whichever ran ahead
    // of it. A clock this player stopped as well (the two stops crossed)
    // stands at the later of the two, as the other's does.
    if (nSecond > 0)
    {
        const LONG nOwn = static_cast<LONG>(m_pGameClock->m_tsElapsed.GetTotalSeconds());
        const LONG nAt = bWasRunning ? nSecond : std::max(nOwn, nSecond);
        m_pGameClock->m_tsElapsed = CTimeSpan(nAt);
        m_pGameClock->m_nRemainder = 0;
        m_pGameClock->Refresh();
    }
    if (CKDRDoc* pDoc = GetActiveDocument(); pDoc != nullptr && pDoc->ShowMessageBoxDlg(CKDRDoc::kClockStoppedCaption, strText,
                                                                                       kUnsetFloat, kUnsetFloat))
        return;
    GetUiService().MessageBox(m_pMainWnd, strText, CKDRDoc::kClockStoppedCaption, MB_OK | MB_ICONINFORMATION);
}

void CKDRApp::UpdateOrderOnStart()
{
    // The order opened with the mission and is the player's to reopen: the
    // start asked closes it, as the asker's own Time/Start does, and never
    // opens it again over the question.
    if (CKDRDoc* pDoc = GetActiveDocument(); pDoc != nullptr && pDoc->IsOrderWindowOpen())
        pDoc->OnViewOrder();
}

void CKDRApp::GetUnitsRecord(std::vector<BYTE>& record)
{
    if (CKDRDoc* pDoc = GetActiveDocument(); pDoc != nullptr && pDoc->GetUnits() != nullptr)
        pDoc->GetUnits()->AppendUnitsRecord(record);
}

void CKDRApp::SendUnitsUpdate()
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->SendUnitsUpdate();
}

// Each record goes to the open mission; without one it is read by nobody.
void CKDRApp::CaptureUnitsUpdate(const BYTE* pData, int nLength, const CString& strFrom)
{
    CKDRDoc* pDoc = GetActiveDocument();
    if (pDoc == nullptr)
        return;
    pDoc->CaptureUnitsUpdate(pData, nLength, strFrom);
    // While the clock stands no pass draws what the record changed.
    if (!IsClockRunning() && pDoc->TakeMapChanged())
        RedrawView();
}

void CKDRApp::ApplyReceivedState(DWORD dwType, const BYTE* pData, int nLength)
{
    CKDRDoc* pDoc = GetActiveDocument();
    if (pDoc == nullptr)
        return;
    if (dwType == MSG_CARRIED_TEAMS)
        pDoc->ReceiveCarriedTeams(pData, nLength);
    else
        pDoc->ReceivePassedObjects(pData, nLength, static_cast<int>(dwType));
}

void CKDRApp::ReceiveHolders(const BYTE* pData, int nLength, const CString& strHolder)
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->ReceiveHolders(pData, nLength, strHolder);
}

void CKDRApp::ReceiveArrivalRenames(const BYTE* pData, int nLength)
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->ReceiveArrivalRenames(pData, nLength);
}

void CKDRApp::ReceiveStateRecord(const BYTE* pData, int nLength)
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->ReceiveStateRecord(pData, nLength);
}

void CKDRApp::ReceiveObstacles(const BYTE* pData, int nLength)
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->ReceiveObstacles(pData, nLength);
}

void CKDRApp::ReceiveHoles(const BYTE* pData, int nLength)
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->ReceiveHoles(pData, nLength);
}

void CKDRApp::ReceiveUnitDestroyed(const BYTE* pData, int nLength)
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->ReceiveUnitDestroyed(pData, nLength);
}

void CKDRApp::ReceiveShotsFired(const BYTE* pData, int nLength)
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->ReceiveShotsFired(pData, nLength);
}

void CKDRApp::ReceiveBreach(const BYTE* pData, int nLength)
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->ReceiveBreach(pData, nLength);
}

void CKDRApp::ReceiveFireMission(const BYTE* pData, int nLength)
{
    if (CKDRDoc* pDoc = GetActiveDocument())
        pDoc->ReceiveFireMission(pData, nLength);
}

BOOL CKDRApp::WriteNetworkSavedGame()
{
    CKDRDoc* pDoc = GetActiveDocument();
    if (pDoc == nullptr || m_pSession == nullptr)
        return FALSE;
    if (!DirectoryExists(m_strSavegameDir))
    {
        GetUiService().MessageBox(m_pMainWnd, kBadDirectory, "Error", MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // A side's saved games lie in the scenario's set-up folder, which the
    // save dialog makes on this player's copy only.
    CSavedGameKind kind;
    kind.SetUp(*this, pDoc->GetPathName());
    if (kind.IsSetUp() && !DirectoryExists(kind.GetListDirectory()))
        CreateDir(kind.GetListDirectory());
    CNetworkSaveWords words;
    words.bConnectionBroken = m_pSession->m_bConnectionBroken;
    words.bEnemySide = m_pSession->m_bEnemySide;
    return pDoc->WriteSavedGameFile(m_pSession->m_strGameFile, &words);
}

CString CKDRApp::MakeSavedGameName(const CString& strName) const
{
    CSavedGameKind kind;
    const CKDRDoc* pDoc = GetActiveDocument();
    kind.SetUp(*this, pDoc != nullptr ? pDoc->GetPathName() : CString());
    return kind.MakeResultName(strName);
}

BOOL CKDRApp::SaveNetworkGame(const CString& strFileName)
{
    if (m_pSession == nullptr)
        return FALSE;
    m_pSession->m_strGameFile = strFileName;
    if (!WriteNetworkSavedGame())
        return FALSE;
    m_pSession->SendSavedNotice();
    return TRUE;
}

void CKDRApp::PlayNotifySound()
{
    if (m_pSoundManager != nullptr)
        m_pSoundManager->PlayNotifySound();
}

CString CKDRApp::GetScenarioMissionName(const CString& strFile) const
{
    CString strName;
    CString strText;
    if (CKDRDoc::ReadMissionInfo(m_strDataDir, strFile, strName, strText) && !strName.IsEmpty())
        return strName;
    return strFile;
}

// ---------------------------------------------------------------------------
// Multiplayer / Pass Units: one item per team-mate, in the session's order
// (the item's position is the player index the hand-over takes). The
// menu bar shows the change the next time the menu opens.

BOOL CKDRApp::RefreshPassUnitsMenu()
{
    CFrameWnd* pFrame = GetMainFrame();
    CMenu* pMain = pFrame != nullptr ? pFrame->GetMenu() : nullptr;
    CMenu* pMultiplayer = nullptr;
    for (UINT i = 0; pMain != nullptr && i < pMain->GetMenuItemCount(); ++i)
    {
        if (pMain->GetMenuString(i, MF_BYPOSITION) == "&Multiplayer")
            pMultiplayer = pMain->GetSubMenu(static_cast<int>(i));
    }
    CMenu* pPass = pMultiplayer != nullptr ? pMultiplayer->GetSubMenu(1) : nullptr;
    if (pPass == nullptr || !IsMultiplayer() || m_pSession == nullptr || !m_pSession->ListTeamMates())
        return FALSE;
    const CStringArray& names = m_pSession->m_astrTeamMates;
    const int nCount = std::min(names.GetSize(), PASS_UNITS_MAX);
    BOOL bSame = static_cast<int>(pPass->GetMenuItemCount()) == nCount;
    for (int i = 0; bSame && i < nCount; ++i)
        bSame = pPass->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION) == names[i];
    if (!bSame)
    {
        while (pPass->GetMenuItemCount() > 0)
            pPass->RemoveMenu(0, MF_BYPOSITION);
        for (int i = 0; i < nCount; ++i)
            pPass->AppendMenu(MF_STRING, ID_PASS_UNITS_FIRST + static_cast<UINT>(i), names[i].GetString());
    }
    return TRUE;
}
