// The session's dispatch pass: every incoming game message by its type,
// the checks every message passes before its handler sees it, chat and
// save notices. The handlers live by role: the start and the clock in
// SessionStart.cpp, the surrender and the end in SessionEnd.cpp, the
// roster and goings in SessionRoster.cpp, the join in SessionJoin.cpp.
//
// What this file mends, and why: every payload is checked before use (a
// name ends at the payload's end, archives are read with their errors
// caught), so a malformed message is dropped with a log line instead of
// reading past the buffer. A file name offered for saving is taken only as
// a bare name, saved in this player's own side's folder with its extension,
// so a peer cannot write outside the saved-games folder. A save notice
// names its saver, and a save is offered in his name. A request whose
// answer is late is asked again of the players still awaited only, at a
// modest pace and once a pass: a wait multiplies no messages.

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


BOOL CMultiplayerSession::ProcessMessages()
{
    if (m_pLink == nullptr)
        return !m_bLinkLost;
    if (!m_pLink->IsConnected())
    {
        ReportLinkLost();
        return FALSE;
    }
    // A handler may show a box whose loop serves the player's commands; the
    // count keeps any of them from ending the mission or deleting this
    // session under the pass.
    struct SDispatchScope
    {
        int& nDepth;
        explicit SDispatchScope(int& n) : nDepth(n) { ++nDepth; }
        ~SDispatchScope() { --nDepth; }
    } scope(m_nDispatchDepth);
    ++m_nPass;
    for (int nServed = 0; MayServeMore(nServed) && m_pLink != nullptr && m_pLink->CountMessages(FALSE) > 0; ++nServed)
    {
        int nLength = 0;
        const DWORD dwType = m_pLink->GetNextMessage(m_buffer.data(), kBufferSize, &nLength);
        if (dwType == 0)
            break;
        CString strFrom;
        m_pLink->NameLastSender(strFrom);
        const DWORD nIdBefore = m_nFrameSenderId;
        m_nFrameSenderId = static_cast<DWORD>(m_pLink->GetLastSender());
        const BOOL bGoOn = DispatchMessageFrom(strFrom, dwType, m_buffer.data(), nLength);
        m_nFrameSenderId = nIdBefore;
        if (!bGoOn)
            break;
    }
    // A player who dropped from the session without a word has gone as
    // surely as one who said so. Looked for once what he sent before has
    // been read, so that his last messages are taken as his.
    if (m_pLink != nullptr && !m_bLeft)
        NoticeGonePlayers();
    return TRUE;
}

BOOL CMultiplayerSession::HasWaitingMessages() const
{
    return m_pLink != nullptr && m_pLink->CountMessages(FALSE) > 0;
}

void CMultiplayerSession::ReportLinkLost()
{
    m_bConnectionBroken = TRUE;
    // Said once: the layer goes, and later passes answer 0 quietly. The
    // game loop's count of the players may find the opponent gone before
    // this pass does; the player is told all the same.
    if (m_pLink == nullptr || m_bLinkLost)
        return;
    m_bLinkLost = TRUE;
    CloseWaitDialog();
    m_bWaiting = FALSE;
    // Nobody is left to keep a promise to.
    LetPromisesLapse(nullptr, 0);
    ShowMessage(kConnectionBroken, "Disconnected!", MB_OK | MB_ICONEXCLAMATION);
    DeleteArenaTalk();
    DeleteMessageLayer();
}

BOOL CMultiplayerSession::DispatchMessageFrom(const CString& strFrom, DWORD dwType, const BYTE* pData, int nLength)
{
    // A box a handler opens may run a pass of its own: the message it
    // handles keeps its sender once that pass has returned.
    const CString strBefore = m_strFrameSender;
    m_strFrameSender = strFrom;
    NoticeReturnBySender();
    const BOOL bGoOn = DispatchMessage(dwType, pData, nLength);
    m_strFrameSender = strBefore;
    return bGoOn;
}

CString CMultiplayerSession::CommanderFrom() const
{
    // What a player who has gone still had on its way speaks for nobody:
    // his units are his heir's from his going on.
    return IsDeparted(m_strFrameSender) ? CString() : m_strFrameSender;
}

BOOL CMultiplayerSession::DispatchMessage(DWORD dwType, const BYTE* pData, int nLength)
{
    if (nLength < 0 || (nLength > 0 && pData == nullptr))
        return TRUE;
    // A player who has left the game is asked nothing more of it: its
    // players may play on, and he may already be at his start menu.
    if (m_bLeft && dwType != MSG_LEAVING_SEEN)
        return TRUE;
    // The handshakes' messages begin with their author's name, and are
    // believed only of him.
    switch (dwType)
    {
    case MSG_START_REQUEST:
    case MSG_START_REFUSED:
    case MSG_SURRENDER_REQUEST:
    case MSG_START_ANSWER:
    case MSG_SURRENDER_CONCUR:
    case MSG_LEAVING:
    case MSG_START_GO_FOLLOWS:
    case MSG_START_GO:
    case MSG_START_TAG:
    case MSG_SURRENDER_REFUSED:
    case MSG_CLOCK_STOPPED:
        if (!SpeaksForSender(ReadPayloadName(pData, nLength), "a handshake message"))
            return TRUE;
        break;
    default:
        break;
    }
    BOOL bEndPass = FALSE;
    BOOL bRecord = FALSE;
    switch (dwType)
    {
    case MSG_START_REQUEST:
        OnStartRequestMessage(pData, nLength, bEndPass);
        break;
    case MSG_START_REFUSED:
        OnStartRefused(pData, nLength);
        break;
    case MSG_SURRENDER_REQUEST:
        OnSurrenderRequest(pData, nLength);
        break;
    case MSG_START_ANSWER:
        OnStartAnswer(pData, nLength);
        break;
    case MSG_SURRENDER_CONCUR:
        OnSurrenderConcur(pData, nLength);
        break;
    case MSG_LEAVING:
        OnLeaving(pData, nLength);
        break;
    case MSG_LEAVING_SEEN:
        // This player stopped listening when he said he was leaving; an
        // answer changes nothing on any copy. One that answers no leaving of
        // his (forged, or meant for an earlier copy under his name, which
        // the relay hands to the player of that name now) must not deafen
        // him.
        if (!AnswersOwnLeaving(pData, nLength))
            NetLog("leaving-seen from '%s' dropped: this copy said no leaving to him",
                   m_strFrameSender.GetString());
        break;
    case MSG_MAY_START:
        // Asked again: a player who concurred says so again, without his
        // units (his answer carried them); one who was never asked refuses.
        if (IsAwaitingGo())
            SendBareStartAnswer(m_strGoFrom);
        else if (m_pHost != nullptr && m_pHost->IsClockRunning())
            SendBareStartAnswer(CString());
        else
            SendStartReply(MSG_START_REFUSED, m_strFrameSender, 0, nullptr, CString());
        break;
    case MSG_START_GO_FOLLOWS:
    {
        int nUsed = 0;
        const CString strAsker = ReadPayloadName(pData, nLength, &nUsed);
        const DWORD nNumber = ReadNumber32(pData + nUsed, nLength - nUsed);
        BOOL bKnown = FALSE;
        for (SGoNotice& notice : m_goNotices)
        {
            if (notice.strAsker == strAsker)
            {
                notice.nNumber = nNumber;
                notice.nSenderId = m_nFrameSenderId;
                bKnown = TRUE;
            }
        }
        if (!bKnown)
            m_goNotices.push_back({strAsker, nNumber, m_nFrameSenderId});
        break;
    }
    case MSG_START_TAG:
        OnStartTag(pData, nLength);
        break;
    case MSG_START_GO:
        OnStartGo(pData, nLength);
        break;
    case MSG_STATE_RECORD:
        bRecord = TRUE;
        if (m_pHost != nullptr)
            m_pHost->ReceiveStateRecord(pData, nLength);
        break;
    case MSG_UNITS_RECORD:
        bRecord = TRUE;
        if (m_pHost != nullptr)
            m_pHost->CaptureUnitsUpdate(pData, nLength, CommanderFrom());
        break;
    case MSG_HAND_OVER_UNITS:
    case MSG_HAND_OVER_OBSTACLES:
    case MSG_HAND_OVER_HOLES:
    {
        // A hand-over gives what its giver held: one sent in another's
        // name gives nothing.
        CString strGiver;
        if (!m_strFrameSender.IsEmpty() &&
            (!ReadPeerArchive(pData, nLength, [&](CArchive& ar) { ar >> strGiver; }) ||
             !SpeaksForSender(strGiver, "a hand-over")))
            break;
        if (m_pHost != nullptr)
            m_pHost->ApplyReceivedState(dwType, pData, nLength);
        break;
    }
    case MSG_HOLDERS:
    {
        // A hand-over to a player who has gone before he read it is his
        // heir's, whom every copy finds by the same rule.
        const CString strReceiver = ReadPayloadName(pData, nLength);
        if (m_pHost != nullptr && !strReceiver.IsEmpty())
            m_pHost->ReceiveHolders(pData, nLength, IsDeparted(strReceiver) ? HeirOf(strReceiver) : strReceiver);
        break;
    }
    case MSG_ARRIVAL_RENAMES:
    {
        // Renames only what its sender commands: one sent in another's
        // name, or still on its way from a player who has gone, renames
        // nothing.
        const CString strReceiver = ReadPayloadName(pData, nLength);
        if (m_pHost != nullptr && !strReceiver.IsEmpty() && !IsDeparted(strReceiver) &&
            SpeaksForSender(strReceiver, "a renames record"))
            m_pHost->ReceiveArrivalRenames(pData, nLength);
        break;
    }
    case MSG_CARRIED_TEAMS:
        bRecord = TRUE;
        if (m_pHost != nullptr)
            m_pHost->ApplyReceivedState(dwType, pData, nLength);
        break;
    case MSG_SURRENDER_REFUSED:
        OnSurrenderRefused(pData, nLength);
        break;
    case MSG_SURRENDER_AGREED:
        OnSurrenderAgreed(pData, nLength);
        break;
    case MSG_SURRENDER_RESET:
        m_bSurrenderWait = FALSE;
        m_bSurrenderConcurred = FALSE;
        m_strSurrenderAsker.Empty();
        m_bSurrenderAnnounced = FALSE;
        m_bSurrenderRefused = FALSE;
        break;
    case MSG_JOIN_ACCEPTED:
        OnJoinAccepted(pData, nLength);
        break;
    case MSG_CLOCK_STOPPED:
        bRecord = TRUE;
        OnClockStopped(pData, nLength);
        break;
    case MSG_JOIN_REQUEST:
        OnJoinRequest(pData, nLength);
        break;
    case MSG_VERSION:
        OnVersion(pData, nLength);
        break;
    case MSG_WRONG_VERSION:
        OnWrongVersion(pData, nLength);
        break;
    case MSG_JOIN_REFUSED:
        OnJoinRefused(pData, nLength);
        break;
    case MSG_OBSTACLES:
        if (m_pHost != nullptr)
            m_pHost->ReceiveObstacles(pData, nLength);
        break;
    case MSG_HOLES:
        if (m_pHost != nullptr)
            m_pHost->ReceiveHoles(pData, nLength);
        break;
    case MSG_CHAT:
        bRecord = TRUE;
        OnChatLine(pData, nLength);
        break;
    case SETUP_CHAT:
        // A line sent in Multiplayer Setup as this player started the
        // game, taken only now: a chat line still. The set-up's other
        // messages mean nothing once the game runs, and are ignored.
        OnChatLine(pData, nLength);
        break;
    case MSG_SAVED:
        OnSaved(pData, nLength);
        break;
    case MSG_UNIT_DESTROYED:
        bRecord = TRUE;
        if (m_pHost != nullptr)
            m_pHost->ReceiveUnitDestroyed(pData, nLength);
        break;
    case MSG_SHOTS_FIRED:
        bRecord = TRUE;
        if (m_pHost != nullptr)
            m_pHost->ReceiveShotsFired(pData, nLength);
        break;
    case MSG_BREACH:
        bRecord = TRUE;
        if (m_pHost != nullptr)
            m_pHost->ReceiveBreach(pData, nLength);
        break;
    case MSG_FIRE_MISSION:
        bRecord = TRUE;
        if (m_pHost != nullptr)
            m_pHost->ReceiveFireMission(pData, nLength);
        break;
    case MSG_GAME_OVER:
        OnGameOver(pData, nLength);
        break;
    case MSG_GAME_STATE_RECEIVED:
        m_bGameStateReceived = TRUE;
        break;
    default:
        // Reserved and unknown types: read and ignored.
        break;
    }
    if (bRecord)
        RepeatPendingRequest();
    return !bEndPass;
}

BOOL CMultiplayerSession::SpeaksForSender(const CString& strNamed, const char* pWhat) const
{
    if (m_strFrameSender.IsEmpty() || strNamed == m_strFrameSender)
        return TRUE;
    NetLog("%s dropped: it names '%s' but came from '%s'", pWhat, strNamed.GetString(), m_strFrameSender.GetString());
    return FALSE;
}

void CMultiplayerSession::RepeatPendingRequest()
{
    // Asked again at a modest pace, once a pass at most: every record that
    // arrives while a player takes his time must not ask once more.
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (m_nRepeatPass == m_nPass || now - m_lastAsked < std::chrono::milliseconds(kRepeatGapMs))
        return;
    const BOOL bPending = m_bWaiting || (m_bSurrenderWait && !m_bSurrenderRefused) || (m_bJoinPending && !m_bVersionCheck);
    if (!bPending)
        return;
    m_nRepeatPass = m_nPass;
    m_lastAsked = now;
    if (m_bWaiting)
    {
        // Only those who have not answered are asked again.
        for (int i = 0; i < m_astrWaiting.GetSize(); ++i)
            SendGameMessage(nullptr, 0, MSG_MAY_START, SEND_TO_ALL, m_astrWaiting[i]);
    }
    else if (m_bSurrenderWait && !m_bSurrenderRefused)
        SendScreenName(MSG_SURRENDER_REQUEST, SEND_TO_TEAM);
    else if (m_bJoinPending && !m_bVersionCheck)
        SendJoinRequest();
}

BOOL CMultiplayerSession::RemoveWaiting(const CString& strName)
{
    for (int i = 0; i < m_astrWaiting.GetSize(); ++i)
        if (m_astrWaiting[i] == strName)
        {
            m_astrWaiting.RemoveAt(i);
            return TRUE;
        }
    return FALSE;
}


void CMultiplayerSession::OnChatLine(const BYTE* pData, int nLength)
{
    const CString strLine = ReadPayloadName(pData, nLength);
    if (!IsChatWindowShown())
    {
        ShowChatWindow(TRUE);
        if (m_pHost != nullptr)
            m_pHost->PlayNotifySound();
    }
    m_pChatLog->AddLine(strLine);
    PostArenaChat(strLine);
}

void CMultiplayerSession::OnSaved(const BYTE* pData, int nLength)
{
    // The name only: no folder, no way out of the saved-games folder.
    int nUsed = 0;
    const CString strName = ReadPayloadName(pData, nLength, &nUsed);
    if (!IsBareFileName(strName))
    {
        NetLog("save notice dropped: '%s' is not a bare file name", strName.GetString());
        return;
    }
    // The saver's name follows the file's; a notice without it (an older
    // program's) names the opponent of the set-up.
    CString strSaver = nUsed < nLength ? ReadPayloadName(pData + nUsed, nLength - nUsed) : CString();
    if (!strSaver.IsEmpty() && !SpeaksForSender(strSaver, "a save notice"))
        return;
    if (strSaver.IsEmpty())
        strSaver = m_strOpponentName.IsEmpty() ? CString("Your opponent") : m_strOpponentName;
    CString strText = strSaver;
    strText += " has saved this game with\n the file name '";
    strText += strName;
    strText += "'.\nDo you wish to do the same?\n";
    strText += "(Answering no may prevent you from\nresuming the game later.)";
    if (ShowMessage(strText, "KDR Save", MB_YESNO | MB_ICONQUESTION) != IDYES || m_pHost == nullptr)
        return;
    m_strGameFile = m_pHost->MakeSavedGameName(strName);
    m_pHost->WriteNetworkSavedGame();
}

void CMultiplayerSession::SendSavedNotice()
{
    // The bare name: each player's file lies in the folder, and has the
    // extension, of the side it plays.
    CString strName;
    SplitPath(m_strGameFile, nullptr, &strName, nullptr);
    std::vector<BYTE> notice(strName.GetString(), strName.GetString() + strName.GetLength());
    notice.push_back(0);
    notice.insert(notice.end(), m_strScreenName.GetString(), m_strScreenName.GetString() + m_strScreenName.GetLength());
    notice.push_back(0);
    SendGameMessage(notice.data(), static_cast<int>(notice.size()), MSG_SAVED, SEND_TO_ALL, CString());
}
