// The surrender and the end of a game, between every copy of it.
//
// A team-mate who concurs with a surrender says so (type 5) and a refusal
// ends the wait, so the handshake always ends. An agreed surrender (13)
// comes before its reset (14) and its outcome outlives the reset, so a
// team-mate who concurred is not told that the opponent gave up; it carries
// the second its clock stopped at, as a stop does.

#include "net/Message.h"
#include "net/MultiplayerDialogs.h"
#include "net/MultiplayerSession.h"
#include "net/MultiplayerSetupDlg.h"
#include "net/NetShell.h"
#include "net/SessionHost.h"
#include "net/PeerArchive.h"
#include "net/SessionWire.h"
#include "platform/core/File.h"
#include "platform/net/NetLog.h"

#include <cstring>


void CMultiplayerSession::OnSurrenderRequest(const BYTE* pData, int nLength)
{
    if (m_bSurrenderConcurred || HasGameEnded())
        return;
    // A surrender is asked of the asker's own side: an opponent's question
    // (or one read after the game ended here) asks this player nothing.
    const CString strName = ReadPayloadName(pData, nLength);
    if (!m_strFrameSender.IsEmpty() && !IsOwnSidePlayer(strName))
    {
        NetLog("surrender request dropped: '%s' is not of this side", strName.GetString());
        return;
    }
    if (ShowMessage(strName + " wishes to surrender.  Do you concur?", "Urgent!", MB_YESNO | MB_ICONQUESTION) != IDYES)
    {
        SendScreenName(MSG_SURRENDER_REFUSED, SEND_TO_TEAM);
        return;
    }
    if (m_pHost != nullptr)
        m_pHost->SendUnitsUpdate();
    // An asker who went while this player made up his mind holds no
    // concurrence: his surrender cannot be agreed any more.
    if (IsDeparted(strName))
        return;
    m_bSurrenderConcurred = TRUE;
    m_strSurrenderAsker = strName;
    SendScreenName(MSG_SURRENDER_CONCUR, SEND_TO_TEAM);
}

void CMultiplayerSession::OnSurrenderConcur(const BYTE* pData, int nLength)
{
    if (!(m_bSurrenderWait && !m_bSurrenderRefused))
        SendGameMessage(nullptr, 0, MSG_SURRENDER_RESET, SEND_TO_ALL, CString());
    RemoveWaiting(ReadPayloadName(pData, nLength));
    if (m_bSurrenderWait && m_astrWaiting.IsEmpty())
    {
        m_bSurrenderWait = FALSE;
        m_bSurrenderReply = TRUE;
    }
}


void CMultiplayerSession::OnSurrenderRefused(const BYTE* pData, int nLength)
{
    const BOOL bOwnPending = m_bSurrenderWait && !m_bSurrenderRefused;
    if (!bOwnPending)
        SendGameMessage(nullptr, 0, MSG_SURRENDER_RESET, SEND_TO_ALL, CString());
    ShowMessage(ReadPayloadName(pData, nLength) + " refused your request to surrender", "Surrender Canceled!",
                MB_OK | MB_ICONSTOP);
    m_bSurrenderRefused = TRUE;
    // The refusal ends the wait: the surrender is off, and nobody's answer
    // is awaited any more.
    if (bOwnPending)
        m_astrWaiting.RemoveAll();
    m_bSurrenderWait = FALSE;
    m_bSurrenderReply = FALSE;
}

BOOL CMultiplayerSession::SendSurrenderAgreed(LONG nSecond)
{
    // A game that ended meanwhile (a result, or the other side's surrender,
    // read while the team answered) is over already: a surrender is no
    // second end of it.
    if (HasGameEnded())
        return FALSE;
    m_bEnded = TRUE;
    m_bSurrenderSettled = TRUE;
    m_bSurrendered = TRUE;
    m_bOpponentSurrendered = FALSE;
    m_nEndSecond = nSecond;
    std::vector<BYTE> bytes;
    AppendGameSecond(bytes, nSecond);
    SendGameMessage(bytes.data(), static_cast<int>(bytes.size()), MSG_SURRENDER_AGREED, SEND_TO_ALL, CString());
    return TRUE;
}

BOOL CMultiplayerSession::IsOwnSidePlayer(const CString& strName) const
{
    if (strName == m_strScreenName)
        return TRUE;
    // The side's players as the session lists them now, and as it saw them
    // at its last look: one who has gone since was of the side all the same.
    // One still present and not of the side now is not of it, whatever the
    // last look saw: this player may have taken his seat since.
    CStringArray team;
    if (m_pLink != nullptr && m_pLink->GetLink() != nullptr && m_pLink->GetLink()->ListPlayers(team, TRUE))
    {
        for (int i = 0; i < team.GetSize(); ++i)
        {
            if (team[i] == strName)
                return TRUE;
        }
        CStringArray all;
        if (m_pLink->GetLink()->ListPlayers(all, FALSE))
        {
            for (int i = 0; i < all.GetSize(); ++i)
            {
                if (all[i] == strName)
                    return FALSE;
            }
        }
    }
    for (int i = 0; i < m_astrSeenTeam.GetSize(); ++i)
    {
        if (m_astrSeenTeam[i] == strName)
            return TRUE;
    }
    return FALSE;
}

void CMultiplayerSession::OnSurrenderAgreed(const BYTE* pData, int nLength)
{
    // The surrender is its sender's side's, as the relay stamped him: a
    // team-mate's is this player's loss, an opponent's his win. A link of
    // two ends does not say; its one peer is the opponent, unless this
    // player concurred with the surrender it announces.
    const BOOL bWon =
        m_strFrameSender.IsEmpty() ? !m_bSurrenderConcurred : !IsOwnSidePlayer(m_strFrameSender);
    const LONG nSecond = nLength >= 4 ? ReadGameSecond(pData, nLength) : kUnknownSecond;
    if (m_bSurrenderSettled)
    {
        // Both sides gave up within the link's delay: every copy keeps the
        // same one, the enemy side's, as two ends that cross keep the
        // author's side's victory. The end said is put right.
        const BOOL bEnemySideGaveUp = bWon ? !m_bEnemySide : m_bEnemySide;
        if ((bWon != FALSE) == (m_bOpponentSurrendered != FALSE) || !bEnemySideGaveUp)
            return;
        SettleSurrender(bWon, nSecond);
        if (m_pHost != nullptr)
            m_pHost->AmendGameResult(bWon);
        return;
    }
    const BOOL bEndedBefore = HasGameEnded();
    const BOOL bWasWon = m_bEndWon;
    SettleSurrender(bWon, nSecond);
    if (bEndedBefore)
    {
        // The game had ended here already, by this copy's end test or a
        // result it was told, and the surrender crossed that end: a
        // surrender settles the game whatever an end test found meanwhile,
        // on every copy. The end said is put right, not said again.
        if (m_bEndAnnounced && (bWasWon != FALSE) != (bWon != FALSE) && m_pHost != nullptr)
            m_pHost->AmendGameResult(bWon);
        return;
    }
    if (m_pHost == nullptr)
        return;
    // The clock stands at the second the surrender came at before the end
    // box shows it, as the asker's does; an older program's says none, and
    // the clock stays where it stopped.
    if (nSecond != kUnknownSecond)
        m_pHost->StopClockAt(nSecond);
    m_pHost->ShowMissionOverMessage(bWon);
    m_pHost->PostArenaResults(bWon);
    m_bEndAnnounced = TRUE;
    m_pHost->OnSurrenderAccepted();
}

void CMultiplayerSession::SettleSurrender(BOOL bWon, LONG nSecond)
{
    m_bSurrenderAnnounced = TRUE;
    m_bSurrenderSettled = TRUE;
    m_bOpponentSurrendered = bWon;
    m_bSurrendered = !bWon;
    m_bEndWon = bWon;
    if (nSecond != kUnknownSecond)
        m_nEndSecond = nSecond;
}

void CMultiplayerSession::OnGameOver(const BYTE* pData, int nLength)
{
    int nUsed = 0;
    const BOOL bSenderLost = ReadPayloadName(pData, nLength, &nUsed) == kResultLost;
    // A team-mate's end is the team's; an opponent's is the other outcome.
    BOOL bTeamMate = FALSE;
    if (nLength - nUsed >= 2)
    {
        const WORD wSide = static_cast<WORD>(pData[nUsed] | (pData[nUsed + 1] << 8));
        bTeamMate = (wSide != 0) == (m_bEnemySide != FALSE);
    }
    // The second the sender found the end at; an older copy does not say.
    const LONG nSecond =
        nLength - nUsed >= 6 ? ReadGameSecond(pData + nUsed + 2, nLength - nUsed - 2) : kUnknownSecond;
    // Who sent it: the other copies' results are awaited by name.
    const CString strTeller = nLength - nUsed > 6 ? ReadPayloadName(pData + nUsed + 6, nLength - nUsed - 6) : CString();
    if (!strTeller.IsEmpty() && !SpeaksForSender(strTeller, "a result"))
        return;
    NoteResultFrom(strTeller);
    const BOOL bWon = bTeamMate ? !bSenderLost : bSenderLost;
    if (HasGameEnded())
    {
        SettleCrossingEnd(bWon, nSecond);
        m_bOpponentLost = TRUE;
        return;
    }
    m_bEndWon = bWon;
    m_nEndSecond = nSecond;
    m_bOpponentLost = TRUE;
    if (m_pHost != nullptr)
    {
        // What this copy's own units did last, which the pace of their
        // record still held, goes before its page is read anywhere, and
        // then the end it now holds: the other copies write their pages
        // once they have it.
        m_pHost->SendHeldUnitsUpdate();
        SendHeldResult(m_bEndWon, m_nEndSecond);
        m_pHost->ShowMissionOverMessage(m_bEndWon);
        m_pHost->PostArenaResults(m_bEndWon);
        m_pHost->OnSurrenderAccepted();
    }
    m_bEndAnnounced = TRUE;
}

void CMultiplayerSession::SettleCrossingEnd(BOOL bToldWon, LONG nToldSecond)
{
    // A surrender settles the game whatever an end test found meanwhile.
    if (m_bSurrenderSettled || m_bEnded || !(m_bGameOver || m_bOpponentLost))
        return;
    // Two copies found their ends within the link's delay, each before the
    // other's result came. Every copy keeps the same one, whichever came
    // first where: both ends put on the author's side, his victory comes
    // first, as when one end test meets both events in one pass.
    if ((bToldWon != FALSE) == (m_bEndWon != FALSE))
    {
        // The same end: its earlier second, which every copy learns.
        if (nToldSecond != kUnknownSecond && (m_nEndSecond == kUnknownSecond || nToldSecond < m_nEndSecond))
            m_nEndSecond = nToldSecond;
        return;
    }
    const BOOL bOwnIsAuthorsVictory = (m_bEndWon != FALSE) == (m_bEnemySide == FALSE);
    if (bOwnIsAuthorsVictory)
        return;
    m_bEndWon = bToldWon;
    m_nEndSecond = nToldSecond;
    // The box and the record that said the other end are put right; a
    // page not yet written reads the kept end.
    if (m_bEndAnnounced && m_pHost != nullptr)
        m_pHost->AmendGameResult(m_bEndWon);
}

void CMultiplayerSession::SendGameResult(BOOL bWon, LONG nSeconds)
{
    // A copy tells its own result only once its own end test ended its game.
    m_bGameOver = TRUE;
    m_bEndWon = bWon;
    m_nEndSecond = nSeconds;
    SendHeldResult(bWon, nSeconds);
}

void CMultiplayerSession::SendHeldResult(BOOL bWon, LONG nSeconds)
{
    if (m_bResultSent)
        return;
    m_bResultSent = TRUE;
    std::vector<BYTE> bytes;
    const CString strResult = bWon ? kResultWon : kResultLost;
    bytes.insert(bytes.end(), strResult.GetString(), strResult.GetString() + strResult.GetLength());
    bytes.push_back(0);
    const WORD wSide = m_bEnemySide ? 1 : 0;
    bytes.push_back(static_cast<BYTE>(wSide & 0xFF));
    bytes.push_back(static_cast<BYTE>(wSide >> 8));
    AppendGameSecond(bytes, nSeconds);
    bytes.insert(bytes.end(), m_strScreenName.GetString(), m_strScreenName.GetString() + m_strScreenName.GetLength());
    bytes.push_back(0);
    SendGameMessage(bytes.data(), static_cast<int>(bytes.size()), MSG_GAME_OVER, SEND_TO_ALL, CString());
}

void CMultiplayerSession::NoteResultFrom(const CString& strName)
{
    if (strName.IsEmpty())
    {
        ++m_nNamelessResults;
        return;
    }
    for (int i = 0; i < m_astrResultsIn.GetSize(); ++i)
        if (m_astrResultsIn[i] == strName)
            return;
    m_astrResultsIn.Add(strName);
}

BOOL CMultiplayerSession::HasEveryResult() const
{
    // A surrender settled the game for every copy: no result changes it.
    if (m_bSurrenderSettled)
        return TRUE;
    // Nobody is left to tell anything: the link is gone, or the players
    // cannot be listed.
    CStringArray present;
    if (m_pLink == nullptr || !m_pLink->IsConnected() || !ListPresentPlayers(present, FALSE))
        return TRUE;
    // Those who left are not listed: their going counts as their result.
    int nMissing = 0;
    for (int i = 0; i < present.GetSize(); ++i)
    {
        BOOL bIn = FALSE;
        for (int k = 0; k < m_astrResultsIn.GetSize(); ++k)
            bIn = bIn || m_astrResultsIn[k] == present[i];
        if (!bIn)
            ++nMissing;
    }
    return nMissing <= m_nNamelessResults;
}

void CMultiplayerSession::ShowResultsWait(BOOL bShow)
{
    if (bShow)
        OpenWaitDialog("Waiting for the other players' results of this mission.");
    else if (!m_bWaiting)
        CloseWaitDialog();
}
