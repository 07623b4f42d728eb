// The session's dispatch pass: every incoming game message by its type.
//
// What this file mends, and why: every payload is checked before use (a
// name ends at the payload's end, archives are read with their errors
// caught), so a malformed message is dropped with a log line instead of
// reading past the buffer. A file name offered for saving is taken only as
// a bare name, saved in this player's own side's folder with its extension,
// so a peer cannot write outside the saved-games folder. A join's mission file must be one of the
// local missions. A team-mate who concurs with a surrender says so (type 5)
// and a refusal ends the wait, so the handshake always ends. An agreed
// surrender (13) comes before its reset (14) and its outcome outlives the
// reset, so a team-mate who concurred is not told that the opponent gave up.
// A leaving message names the leaver and his side, and a save notice its
// saver: a team-mate's leaving (or one opponent's of several) is told as
// his own, all opponents have gone only when the last of the other side
// has, and whoever has left is awaited by no request; a save is offered in
// the name of the player who saved. A request whose answer is late is
// asked again of the players still awaited only, at a modest pace and once
// a pass, and a repeated start question is answered by name alone: a wait
// multiplies no messages, and no units record answers a question. A player
// who concurs with a start starts his clock on the asker's go, once every
// player has answered, so every clock starts at one moment of the game; an
// agreed surrender carries the second its clock stopped at, as a stop does.
// A player who drops from the session without a word (his program closed,
// killed or cut off) has gone as one who said so, by the same road, and
// what he commanded goes to the heir every copy finds by the same rule.
// The answer to a leaving is the leaver's alone: only it deafens, and only
// him.

#include "net/Message.h"
#include "net/MultiplayerDialogs.h"
#include "net/MultiplayerSession.h"
#include "net/MultiplayerSetupDlg.h"
#include "net/NetShell.h"
#include "net/SessionHost.h"
#include "net/PeerArchive.h"
#include "platform/core/File.h"
#include "platform/net/NetLog.h"

#include <cstring>
#include <limits>

namespace
{
constexpr const char* kConnectionBroken = "Your connection has been broken!\r\nThe game will be terminated.";
constexpr const char* kResultLost = "lost";
constexpr const char* kResultWon = "won ";
// The word after the captain's name in a refusal whose game's clock has
// already run; a refusal without it is the captain's own answer.
constexpr WORD kRefusedUnderWay = 1;
constexpr const char* kUnderWayText =
    "\r\nThe game is already under way: a player can join a team only before its clock first starts.";

// A game second on the wire: 32 bits, low byte first. A payload too short
// to hold one (an older program's), or a value no clock counts, gives
// kUnknownSecond.
LONG ReadGameSecond(const BYTE* pData, int nLength)
{
    if (pData == nullptr || nLength < 4)
        return CMultiplayerSession::kUnknownSecond;
    const DWORD dwSecond = static_cast<DWORD>(pData[0]) | (static_cast<DWORD>(pData[1]) << 8) |
                           (static_cast<DWORD>(pData[2]) << 16) | (static_cast<DWORD>(pData[3]) << 24);
    if (dwSecond > static_cast<DWORD>(std::numeric_limits<LONG>::max()))
        return CMultiplayerSession::kUnknownSecond;
    return static_cast<LONG>(dwSecond);
}

// A second not known goes as all ones, which no clock counts and the
// reader takes as not known.
void AppendGameSecond(std::vector<BYTE>& bytes, LONG nSecond)
{
    const DWORD dwSecond =
        nSecond == CMultiplayerSession::kUnknownSecond ? 0xFFFFFFFFu : static_cast<DWORD>(nSecond < 0 ? 0 : nSecond);
    for (int nShift = 0; nShift < 32; nShift += 8)
        bytes.push_back(static_cast<BYTE>((dwSecond >> nShift) & 0xFF));
}

CString RecordText(WORD wWins, WORD wLosses)
{
    CString strText;
    strText.Format("%u win%s, %u loss%s", wWins, wWins == 1 ? "" : "s", wLosses, wLosses == 1 ? "" : "es");
    return strText;
}

BOOL IsBareFileName(const CString& strName)
{
    if (strName.IsEmpty() || strName.Find("..") >= 0 || strName.GetLength() > 255)
        return FALSE;
    for (int i = 0; i < strName.GetLength(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(strName.GetAt(i));
        if (c < 0x20 || c == '/' || c == '\\' || c == ':')
            return FALSE;
    }
    return TRUE;
}
}  // namespace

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
        if (!DispatchMessageFrom(strFrom, dwType, m_buffer.data(), nLength))
            break;
    }
    // A player who dropped from the session without a word has gone as
    // surely as one who said so. Looked for once what he sent before has
    // been read, so that his last messages are taken as his.
    if (m_pLink != nullptr && !m_bLeft && !HasWaitingMessages())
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
    LetPromisesLapse(nullptr);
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
        // Only the answer to this player's own leaving deafens him: an
        // answer to another's (an older program's, sent to all) is not his.
        if (!m_strScreenName.IsEmpty() && ReadPayloadName(pData, nLength) == m_strScreenName)
            m_bLeft = TRUE;
        break;
    case MSG_MAY_START:
        // Asked again: a player who concurred says so again, without his
        // units (his answer carried them); one who was never asked refuses.
        if (IsAwaitingGo())
            SendBareStartAnswer(m_strGoFrom);
        else if (m_pHost != nullptr && m_pHost->IsClockRunning())
            SendBareStartAnswer(CString());
        else
            SendScreenName(MSG_START_REFUSED, SEND_TO_ALL);
        break;
    case MSG_START_GO_FOLLOWS:
        m_strGoAnnounced = ReadPayloadName(pData, nLength);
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
        SendScreenName(MSG_SURRENDER_REQUEST, SEND_TO_ALL);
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

void CMultiplayerSession::OnStartRequestMessage(const BYTE* pData, int nLength, BOOL& bEndPass)
{
    int nUsed = 0;
    const CString strName = ReadPayloadName(pData, nLength, &nUsed);
    // The asker said a go would follow this request: a copy that concurs
    // starts its clock on that go, with every other copy.
    const BOOL bGoFollows = !strName.IsEmpty() && m_strGoAnnounced == strName;
    m_strGoAnnounced.Empty();
    if (m_pHost != nullptr && m_pHost->IsClockRunning())
    {
        m_pHost->SendUnitsUpdate();
        return;
    }
    if (m_pHost != nullptr)
    {
        m_pHost->CaptureUnitsUpdate(pData + nUsed, nLength - nUsed, CommanderFrom());
        m_pHost->UpdateOrderOnStart();
    }
    if (!OnStartRequest(strName))
    {
        SendScreenName(MSG_START_REFUSED, SEND_TO_ALL);
        return;
    }
    // The answer carries this player's units, as the request did.
    std::vector<BYTE> answer(m_strScreenName.GetString(), m_strScreenName.GetString() + m_strScreenName.GetLength());
    answer.push_back(0);
    if (m_pHost != nullptr)
        m_pHost->GetUnitsRecord(answer);
    SendGameMessage(answer.data(), static_cast<int>(answer.size()), MSG_START_ANSWER, SEND_TO_ALL, CString());
    m_bOtherAskedFirst = TRUE;
    if (bGoFollows)
    {
        // An asker who went while this player made up his mind sends no
        // go: the start is off, as after a refusal.
        if (IsDeparted(strName))
            m_bOtherAskedFirst = FALSE;
        else
            m_strGoFrom = strName;
        return;
    }
    m_bStarted = TRUE;
    bEndPass = TRUE;
    if (m_pHost != nullptr)
        m_pHost->StartClockFromNetwork();
}

void CMultiplayerSession::SendBareStartAnswer(const CString& strTo)
{
    SendScreenName(MSG_START_ANSWER, SEND_TO_ALL, strTo);
}

void CMultiplayerSession::OnStartGo(const BYTE* pData, int nLength)
{
    if (!IsAwaitingGo() || ReadPayloadName(pData, nLength) != m_strGoFrom)
        return;
    m_strGoFrom.Empty();
    m_bStarted = TRUE;
    if (m_pHost != nullptr)
        m_pHost->StartClockFromNetwork();
}

void CMultiplayerSession::OnStartRefused(const BYTE* pData, int nLength)
{
    // A refusal goes to all: the start a player concurred with is off.
    if (IsAwaitingGo())
    {
        m_strGoFrom.Empty();
        m_bOtherAskedFirst = FALSE;
    }
    if (!m_bWaiting)
        return;
    CloseWaitDialog();
    m_bWaiting = FALSE;
    m_bAllAnswered = TRUE;
    m_bAnswerAgreed = FALSE;
    ShowMessage(ReadPayloadName(pData, nLength) + " has refused your request to start.", nullptr,
                MB_OK | MB_ICONEXCLAMATION);
}

void CMultiplayerSession::OnStartAnswer(const BYTE* pData, int nLength)
{
    int nUsed = 0;
    const CString strName = ReadPayloadName(pData, nLength, &nUsed);
    // A bare answer (to a repeated question) carries no units.
    if (RemoveWaiting(strName) && m_pHost != nullptr && nUsed < nLength)
        m_pHost->CaptureUnitsUpdate(pData + nUsed, nLength - nUsed, CommanderFrom());
    EndAnsweredWaits();
}

void CMultiplayerSession::EndAnsweredWaits()
{
    if (!m_astrWaiting.IsEmpty())
        return;
    if (m_bWaiting)
    {
        CloseWaitDialog();
        m_bWaiting = FALSE;
        m_bAllAnswered = TRUE;
        m_bAnswerAgreed = TRUE;
        m_bStarted = TRUE;
        // Every copy that concurred starts its clock now, with the asker's.
        SendScreenName(MSG_START_GO, SEND_TO_ALL);
    }
    if (m_bSurrenderWait && !m_bSurrenderRefused)
    {
        m_bSurrenderWait = FALSE;
        m_bSurrenderReply = TRUE;
    }
}

void CMultiplayerSession::OnSurrenderRequest(const BYTE* pData, int nLength)
{
    if (m_bSurrenderConcurred)
        return;
    const CString strName = ReadPayloadName(pData, nLength);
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

void CMultiplayerSession::OnLeaving(const BYTE* pData, int nLength)
{
    int nUsed = 0;
    const CString strName = ReadPayloadName(pData, nLength, &nUsed);
    // A notice without the leaver's name and side (an older program's) is
    // read as the opponents' leaving, as that program meant it.
    if (strName.IsEmpty() || nLength - nUsed < 2)
    {
        m_bExitNotice = TRUE;
        SendGameMessage(nullptr, 0, MSG_LEAVING_SEEN, SEND_TO_ALL, CString());
        if (m_pHost != nullptr)
            m_pHost->OnOpponentsExited();
        return;
    }
    const WORD wSide = static_cast<WORD>(pData[nUsed] | (pData[nUsed + 1] << 8));
    if (IsDeparted(strName))
        return;
    // The answer is the leaver's alone, and names him: it reaches nobody
    // once he has gone from the session.
    SendGameMessage(strName.GetString(), strName.GetLength() + 1, MSG_LEAVING_SEEN, SEND_TO_ALL, strName);
    OnPlayerGone(strName, (wSide != 0) == (m_bEnemySide != FALSE));
}

void CMultiplayerSession::OnPlayerGone(const CString& strName, BOOL bTeamMate)
{
    if (IsDeparted(strName))
        return;
    // The heir is found while the gone player still counts as the side's:
    // a captain's heir is named among the others.
    const CString strHeir = bTeamMate ? HeirOf(strName) : CString();
    const BOOL bWasCaptain = bTeamMate && strName == GetSideCaptain();
    m_astrDeparted.Add(strName);
    // Whoever has gone answers no request any more, and what this copy
    // promised him lapses: a start he asked for sends no go, and is off as
    // after a refusal (any player may ask again); a surrender he asked for
    // is not this player's once he has gone, unless it was agreed.
    RemoveWaiting(strName);
    EndAnsweredWaits();
    LetPromisesLapse(&strName);
    if (bWasCaptain && !strHeir.IsEmpty())
    {
        m_strCaptainName = strHeir;
        m_bTeamCaptain = strHeir == m_strScreenName ? TRUE : FALSE;
    }
    BOOL bOpponentsLeft = FALSE;
    if (!bTeamMate)
    {
        // The opponents still playing: everybody still here but the team.
        CStringArray all;
        CStringArray team;
        const BOOL bListed = ListPresentPlayers(all, FALSE) && ListPresentPlayers(team, TRUE);
        for (int i = 0; bListed && i < all.GetSize(); ++i)
        {
            BOOL bOwnSide = FALSE;
            for (int k = 0; k < team.GetSize(); ++k)
                bOwnSide = bOwnSide || team[k] == all[i];
            bOpponentsLeft = bOpponentsLeft || !bOwnSide;
        }
    }
    if (m_pHost == nullptr)
        return;
    // What he commanded has a player again before anybody is told: his
    // heir's copy moves it and rolls its kills from now on, and every other
    // copy of his side holds it as the heir's. The other side's copies hold
    // it as they did, the other side's.
    if (bTeamMate && strHeir == m_strScreenName)
    {
        // The obstacles and dug positions held as team-mates' say not
        // whose they are: they are all his only when nobody else of the
        // side plays on.
        CStringArray team;
        m_pHost->TakeOverFrom(strName, bWasCaptain, ListPresentPlayers(team, TRUE) && team.IsEmpty());
    }
    else if (bTeamMate && !strHeir.IsEmpty())
        m_pHost->HandOnCommand(strName, bWasCaptain, strHeir);
    if (bTeamMate || bOpponentsLeft)
    {
        m_pHost->OnPlayerLeft(strName);
        return;
    }
    m_bExitNotice = TRUE;
    m_pHost->OnOpponentsExited();
}

CString CMultiplayerSession::GetSideCaptain() const
{
    return m_bTeamCaptain ? m_strScreenName : m_strCaptainName;
}

CString CMultiplayerSession::HeirOf(const CString& strName) const
{
    const CString strCaptain = GetSideCaptain();
    if (!strCaptain.IsEmpty() && strCaptain != strName)
        return strCaptain;
    CStringArray team;
    if (!ListPresentPlayers(team, TRUE))
        team.RemoveAll();
    team.Add(m_strScreenName);
    CString strHeir;
    for (int i = 0; i < team.GetSize(); ++i)
    {
        if (team[i] != strName && !team[i].IsEmpty() && (strHeir.IsEmpty() || team[i] < strHeir))
            strHeir = team[i];
    }
    return strHeir;
}

void CMultiplayerSession::NoticeGonePlayers()
{
    if (m_pLink == nullptr || m_pLink->GetLink() == nullptr)
        return;
    // With nobody else left the link itself is lost, which the pass tells
    // as a broken connection once the last messages are read.
    CStringArray all;
    if (!m_pLink->GetLink()->ListTeamedPlayers(all) || all.IsEmpty())
        return;
    const auto listed = [](const CStringArray& names, const CString& strName)
    {
        for (int i = 0; i < names.GetSize(); ++i)
        {
            if (names[i] == strName)
                return TRUE;
        }
        return FALSE;
    };
    BOOL bSame = all.GetSize() == m_astrSeenTeam.GetSize() + m_astrSeenOthers.GetSize();
    for (int i = 0; bSame && i < all.GetSize(); ++i)
        bSame = listed(m_astrSeenTeam, all[i]) || listed(m_astrSeenOthers, all[i]);
    if (bSame)
        return;
    CStringArray team;
    if (!m_pLink->GetLink()->ListPlayers(team, TRUE))
        return;
    // The gone are taken from the last look, the team-mates first: a
    // box that one of them opens may run later passes of the session.
    CStringArray gone;
    CStringArray goneTeam;
    CStringArray came;
    for (int i = 0; m_bRosterSeen && i < all.GetSize(); ++i)
    {
        if (!listed(m_astrSeenTeam, all[i]) && !listed(m_astrSeenOthers, all[i]))
            came.Add(all[i]);
    }
    m_bRosterSeen = TRUE;
    for (int i = 0; i < m_astrSeenTeam.GetSize(); ++i)
    {
        if (!listed(all, m_astrSeenTeam[i]))
            goneTeam.Add(m_astrSeenTeam[i]);
    }
    for (int i = 0; i < m_astrSeenOthers.GetSize(); ++i)
    {
        if (!listed(all, m_astrSeenOthers[i]))
            gone.Add(m_astrSeenOthers[i]);
    }
    m_astrSeenTeam.RemoveAll();
    m_astrSeenOthers.RemoveAll();
    for (int i = 0; i < all.GetSize(); ++i)
    {
        if (listed(team, all[i]))
            m_astrSeenTeam.Add(all[i]);
        else
            m_astrSeenOthers.Add(all[i]);
    }
    for (int i = 0; i < came.GetSize(); ++i)
        OnPlayerCame(came[i]);
    for (int i = 0; i < goneTeam.GetSize(); ++i)
        OnPlayerGone(goneTeam[i], TRUE);
    for (int i = 0; i < gone.GetSize(); ++i)
        OnPlayerGone(gone[i], FALSE);
}

void CMultiplayerSession::LetPromisesLapse(const CString* pName)
{
    const auto his = [pName](const CString& strName) { return !strName.IsEmpty() && (pName == nullptr || strName == *pName); };
    if (his(m_strGoFrom))
    {
        m_strGoFrom.Empty();
        m_bOtherAskedFirst = FALSE;
    }
    if (his(m_strGoAnnounced))
        m_strGoAnnounced.Empty();
    if (his(m_strSurrenderAsker) && !m_bSurrenderSettled)
    {
        m_bSurrenderConcurred = FALSE;
        m_strSurrenderAsker.Empty();
    }
}

void CMultiplayerSession::OnPlayerCame(const CString& strName)
{
    for (int i = m_astrDeparted.GetSize() - 1; i >= 0; --i)
    {
        if (m_astrDeparted[i] == strName)
            m_astrDeparted.RemoveAt(i);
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

void CMultiplayerSession::SendSurrenderAgreed(LONG nSecond)
{
    std::vector<BYTE> bytes;
    AppendGameSecond(bytes, nSecond);
    SendGameMessage(bytes.data(), static_cast<int>(bytes.size()), MSG_SURRENDER_AGREED, SEND_TO_ALL, CString());
}

void CMultiplayerSession::OnSurrenderAgreed(const BYTE* pData, int nLength)
{
    if (m_bSurrenderAnnounced || m_bSurrenderSettled)
        return;
    m_bSurrenderAnnounced = TRUE;
    m_bSurrenderSettled = TRUE;
    // Who surrendered is read now, while this player's concurrence stands:
    // the reset that follows clears it. A team-mate who concurred lost
    // with the team; anyone else won.
    const BOOL bWon = HasOpponentSurrendered();
    if (bWon)
        m_bOpponentSurrendered = TRUE;
    else
        m_bSurrendered = TRUE;
    if (m_pHost == nullptr)
        return;
    // The clock stands at the second the surrender came at before the end
    // box shows it, as the asker's does; an older program's says none, and
    // the clock stays where it stopped.
    const LONG nSecond = nLength >= 4 ? ReadGameSecond(pData, nLength) : kUnknownSecond;
    if (nSecond != kUnknownSecond)
        m_pHost->StopClockAt(nSecond);
    m_pHost->ShowMissionOverMessage(bWon);
    m_pHost->PostArenaResults(bWon);
    m_pHost->OnSurrenderAccepted();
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

void CMultiplayerSession::SendClockStopped(LONG nSecond)
{
    std::vector<BYTE> bytes(m_strScreenName.GetString(), m_strScreenName.GetString() + m_strScreenName.GetLength());
    bytes.push_back(0);
    AppendGameSecond(bytes, nSecond);
    SendGameMessage(bytes.data(), static_cast<int>(bytes.size()), MSG_CLOCK_STOPPED, SEND_TO_ALL, CString());
}

void CMultiplayerSession::OnClockStopped(const BYTE* pData, int nLength)
{
    int nUsed = 0;
    const CString strName = ReadPayloadName(pData, nLength, &nUsed);
    if (m_pHost != nullptr)
        m_pHost->StopClockFromNetwork("Clock Stopped by " + strName + ".",
                                      nUsed < nLength ? ReadGameSecond(pData + nUsed, nLength - nUsed)
                                                      : kUnknownSecond);
}

void CMultiplayerSession::SendJoinRequest()
{
    const std::vector<BYTE> bytes = WritePeerArchive([&](CArchive& ar) {
        ar << m_wWins << m_strScreenName << m_wLosses << static_cast<WORD>(m_bEnemySide ? 1 : 0);
    });
    SendGameMessage(bytes.data(), static_cast<int>(bytes.size()), MSG_JOIN_REQUEST, SEND_TO_ALL, CString());
}

void CMultiplayerSession::SendJoinAcceptance()
{
    const std::vector<BYTE> bytes = WritePeerArchive([&](CArchive& ar) {
        ar << static_cast<WORD>(0) << m_wWins << m_wLosses << m_strScreenName << m_strMissionName
           << static_cast<WORD>(0) << static_cast<WORD>(m_bEnemySide ? 1 : 0) << m_strScenarioFile;
    });
    SendGameMessage(bytes.data(), static_cast<int>(bytes.size()), MSG_JOIN_ACCEPTED, SEND_TO_ALL, CString());
    SendGameMessage(m_strVersionText.GetString(), m_strVersionText.GetLength() + 1, MSG_VERSION, SEND_TO_ALL,
                    CString());
}

void CMultiplayerSession::OnJoinRequest(const BYTE* pData, int nLength)
{
    WORD wWins = 0;
    WORD wLosses = 0;
    WORD wSide = 0;
    CString strName;
    if (!ReadPeerArchive(pData, nLength, [&](CArchive& ar) { ar >> wWins >> strName >> wLosses >> wSide; }))
    {
        NetLog("join request dropped: its record is malformed");
        return;
    }
    if (!m_bTeamCaptain || (wSide != 0) != (m_bEnemySide != FALSE) || !SpeaksForSender(strName, "a join request"))
        return;
    // A team-mate commands only the units its captain passes it, and units
    // pass only before the clock first starts: once it has run there is
    // nothing to give him, so he is refused, told why, and the captain is
    // not disturbed in play.
    if (m_pHost != nullptr && !m_pHost->IsDeploymentPhase())
    {
        std::vector<BYTE> refusal(m_strScreenName.GetString(),
                                  m_strScreenName.GetString() + m_strScreenName.GetLength());
        refusal.push_back(0);
        refusal.push_back(static_cast<BYTE>(kRefusedUnderWay & 0xFF));
        refusal.push_back(static_cast<BYTE>(kRefusedUnderWay >> 8));
        SendGameMessage(refusal.data(), static_cast<int>(refusal.size()), MSG_JOIN_REFUSED, SEND_TO_ALL, strName);
        return;
    }
    if (m_pHost != nullptr)
        m_pHost->PlayNotifySound();
    const CString strText = strName + " (" + RecordText(wWins, wLosses) + ") would like to join the game on your team.";
    if (ShowMessage(strText, "Request", MB_YESNO | MB_ICONQUESTION) == IDYES)
        SendJoinAcceptance();
    else
        SendScreenName(MSG_JOIN_REFUSED, SEND_TO_ALL, strName);
}

BOOL CMultiplayerSession::IsLocalMissionFile(const CString& strFile) const
{
    if (m_pHost == nullptr)
        return FALSE;
    for (const CString& strLocal : ListFiles(m_pHost->GetDataDir(), "*.asc"))
        if (strLocal.CompareNoCase(strFile) == 0)
            return TRUE;
    return FALSE;
}

void CMultiplayerSession::OnJoinAccepted(const BYTE* pData, int nLength)
{
    if (!m_bJoinPending)
        return;
    WORD wZero = 0;
    WORD wWins = 0;
    WORD wLosses = 0;
    WORD wSide = 0;
    CString strCaptain;
    CString strMission;
    CString strFile;
    if (!ReadPeerArchive(pData, nLength, [&](CArchive& ar) {
            ar >> wZero >> wWins >> wLosses >> strCaptain >> strMission >> wZero >> wSide >> strFile;
        }))
    {
        NetLog("join acceptance dropped: its record is malformed");
        return;
    }
    if (!IsLocalMissionFile(strFile))
    {
        ShowMessage("You do not have the file '" + strFile + "'.\nRequest Aborted.", "Error", MB_OK | MB_ICONSTOP);
        m_bJoinPending = FALSE;
        m_bJoinRefused = TRUE;
        m_bVersionCheck = FALSE;
        return;
    }
    m_strMissionName = strMission;
    m_strScenarioFile = strFile;
    m_bEnemySide = wSide != 0;
    m_strCaptainName = strCaptain;
    CString strText = "You have joined the mission, ";
    strText += strMission;
    strText += ", as a member of\r\nthe ";
    strText += m_bEnemySide ? "enemy" : "friendly";
    strText += " team.  Your team captain is ";
    strText += strCaptain + " (" + RecordText(wWins, wLosses) + ").";
    ShowMessage(strText, "Joined!", MB_OK | MB_ICONEXCLAMATION);
    m_bJoinPending = FALSE;
    m_bJoinRefused = FALSE;
}

void CMultiplayerSession::OnVersion(const BYTE* pData, int nLength)
{
    if (!m_bVersionCheck)
        return;
    m_bVersionCheck = FALSE;
    const CString strText = ReadPayloadName(pData, nLength);
    if (strText == m_strVersionText)
    {
        m_bVersionMismatch = FALSE;
        return;
    }
    std::vector<BYTE> reply(2);
    const WORD wSide = m_bEnemySide ? 1 : 0;
    reply[0] = static_cast<BYTE>(wSide & 0xFF);
    reply[1] = static_cast<BYTE>(wSide >> 8);
    reply.insert(reply.end(), m_strScreenName.GetString(), m_strScreenName.GetString() + m_strScreenName.GetLength());
    reply.push_back(0);
    SendGameMessage(reply.data(), static_cast<int>(reply.size()), MSG_WRONG_VERSION, SEND_TO_ALL, CString());
    m_bJoinPending = FALSE;
    m_bJoinRefused = FALSE;
    m_bVersionMismatch = TRUE;
    ShowMessage(strText, "Error", MB_OK | MB_ICONSTOP);
}

void CMultiplayerSession::OnWrongVersion(const BYTE* pData, int nLength)
{
    if (nLength < 2)
    {
        NetLog("wrong-version notice dropped: %d bytes", nLength);
        return;
    }
    const WORD wSide = static_cast<WORD>(pData[0] | (pData[1] << 8));
    if (!m_bTeamCaptain || (wSide != 0) != (m_bEnemySide != FALSE))
        return;
    ShowMessage(ReadPayloadName(pData + 2, nLength - 2) + " could not join because he has the wrong version of KDR.",
                "Player Abort!", MB_OK | MB_ICONSTOP);
}

void CMultiplayerSession::OnJoinRefused(const BYTE* pData, int nLength)
{
    if (!m_bJoinPending)
        return;
    m_bJoinPending = FALSE;
    m_bJoinRefused = TRUE;
    m_bVersionCheck = FALSE;
    m_bVersionMismatch = FALSE;
    int nUsed = 0;
    CString strText =
        ReadPayloadName(pData, nLength, &nUsed) + " (team captain) has refused your request to join the game.";
    if (nLength - nUsed >= 2 && static_cast<WORD>(pData[nUsed] | (pData[nUsed + 1] << 8)) == kRefusedUnderWay)
        strText += kUnderWayText;
    ShowMessage(strText, "Request Denied!", MB_OK | MB_ICONSTOP);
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
