/*
 * Keeps the player's persona, owns the message layer and sends game messages through it, and runs
 * this copy's side of the start, surrender and leaving handshakes. m_pLink is a raw owned pointer:
 * AttachMessageLayer takes it over from a unique_ptr, and DeleteMessageLayer closes and deletes
 * it. Player lists come from the link with departed names removed, and those lists fill
 * m_astrWaiting, which the start wait and the surrender wait both use. The destructor writes the
 * screen name to the profile before the layer goes, then drops posted network messages, the wait
 * box and the chat log.
 */
#include "net/MultiplayerSession.h"

#include "net/Message.h"
#include "net/MultiplayerDialogs.h"
#include "net/NetShell.h"
#include "net/PersonaDlg.h"
#include "net/SessionHost.h"
#include "net/SessionWaitDlg.h"
#include "net/SessionWire.h"
#include "platform/net/NetLog.h"
#include "platform/ui/App.h"

// Worked example: "a b&" becomes "a+b%26", since '&' is 0x26, whose high nibble 2 and low nibble 6
// index HEX.
CString UrlEncode(const CString& text)
{
    static const char HEX[] = "0123456789ABCDEF";
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        // The unsigned cast keeps bytes above 0x7F positive, so c >> 4 stays in 0..15 and indexes
        // the 16-digit table.
        const unsigned char c = static_cast<unsigned char>(text.GetAt(i));
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
        {
            out += static_cast<char>(c);
        }
        else if (c == ' ')
        {
            out += '+';
        }
        else
        {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    return out;
}

// Example: "Bob\0xy" with nLength 6 gives "Bob" and *pUsed 4, the zero included; "Bob" with
// nLength 3 has no zero and gives *pUsed 3. With nLength 0 nothing is read and the name is empty.
CString ReadPayloadName(const BYTE* pData, int nLength, int* pUsed)
{
    int nEnd = 0;
    while (nEnd < nLength && pData[nEnd] != 0)
        ++nEnd;
    if (pUsed)
        *pUsed = nEnd < nLength ? nEnd + 1 : nEnd;
    return CString(reinterpret_cast<const char*>(pData), nEnd);
}

// The session starts given up, with no connection and no link. The listen port comes from the
// profile, defaulting to 28740.
CMultiplayerSession::CMultiplayerSession(CSessionHost* pHost)
    : m_wWins(0),
      m_wLosses(0),
      m_bEnemySide(FALSE),
      m_bPasswordRequired(FALSE),
      m_bEnemySideInSession(FALSE),
      m_nHostPort(NetProfileInt(kProfileSection, "Port", 28740)),
      m_nMenuChoice(0),
      m_nConnection(kNoConnection),
      m_bWaiting(FALSE),
      m_bStarted(FALSE),
      m_bOtherAskedFirst(FALSE),
      m_bAllAnswered(FALSE),
      m_bAnswerAgreed(FALSE),
      m_bGameOver(FALSE),
      m_bConnectionBroken(FALSE),
      m_nArenaPosted(0),
      m_bInternetSession(FALSE),
      m_bSurrendered(FALSE),
      m_bSurrenderWait(FALSE),
      m_bSurrenderReply(FALSE),
      m_bSurrenderConcurred(FALSE),
      m_bSurrenderAnnounced(FALSE),
      m_bSurrenderRefused(FALSE),
      m_bSurrenderSettled(FALSE),
      m_bOpponentSurrendered(FALSE),
      m_bEnded(FALSE),
      m_bOpponentLost(FALSE),
      m_bEndWon(FALSE),
      m_bEndAnnounced(FALSE),
      m_bExitNotice(FALSE),
      m_bLeft(FALSE),
      m_bGameStateReceived(FALSE),
      m_bTeamCaptain(FALSE),
      m_bJoinPending(FALSE),
      m_bJoinRefused(FALSE),
      m_bVersionCheck(FALSE),
      m_bVersionMismatch(FALSE),
      m_bOutputPending(FALSE),
      m_bLinkLost(FALSE),
      m_bHostingDirect(FALSE),
      m_pLink(nullptr),
      m_pHost(pHost),
      m_nState(STATE_GIVEN_UP),
      m_buffer(kBufferSize),
      m_pChatLog(std::make_unique<CChatLogDlg>(*this))
{
    // The name must be set first, because LoadPersona looks up the record of m_strScreenName.
    m_strScreenName = NetProfileString(kProfileSection, kProfileScreenName, kDefaultScreenName);
    LoadPersona();
}

CMultiplayerSession::~CMultiplayerSession()
{
    // The profile is written only while an application object exists.
    if (AfxGetApp() != nullptr)
        AfxGetApp()->WriteProfileString(kProfileSection, kProfileScreenName, m_strScreenName);
    if (m_pLink != nullptr)
        DeleteArenaTalk();
    DeleteMessageLayer();
    // A loss its link noticed on the way out is not told to whoever serves
    // the event loop next.
    NetDropPostedMessages();
    CloseWaitDialog();
    m_pChatLog.reset();
}

// Wins and losses fall to zero when there is no host or the record cannot be read; the counts are
// narrowed to WORD.
BOOL CMultiplayerSession::LoadPersona()
{
    CEditPersonaDlg persona(m_pHost != nullptr ? m_pHost->GetSavegameDir() : CString());
    persona.m_strScreenName = m_strScreenName;
    const BOOL bRead = m_pHost != nullptr && persona.LoadRecord();
    m_wWins = static_cast<WORD>(bRead ? persona.m_record.m_nWins : 0);
    m_wLosses = static_cast<WORD>(bRead ? persona.m_record.m_nLosses : 0);
    return bRead;
}

void CMultiplayerSession::EditPersona()
{
    CEditPersonaDlg persona(m_pHost != nullptr ? m_pHost->GetSavegameDir() : CString());
    persona.m_strScreenName = m_strScreenName;
    // Cancel leaves the name, the profile and the counts as they were.
    if (persona.DoModal() != IDOK)
        return;
    m_strScreenName = persona.m_strScreenName;
    if (AfxGetApp() != nullptr)
        AfxGetApp()->WriteProfileString(kProfileSection, kProfileScreenName, m_strScreenName);
    // Reloading after the rename makes the shown wins and losses those of the new name.
    LoadPersona();
}

void CMultiplayerSession::AttachMessageLayer(std::unique_ptr<CMessage> pLayer, int nConnection)
{
    // Any earlier layer is closed and deleted before the new one is taken, so only one is ever
    // owned.
    DeleteMessageLayer();
    m_pLink = pLayer.release();
    m_nConnection = nConnection;
    m_bLinkLost = FALSE;
    ForgetLeaving();
    // The link learns this player's name and password before any message goes out.
    if (m_pLink != nullptr && m_pLink->GetLink() != nullptr)
        m_pLink->GetLink()->SetAddress(m_strScreenName, m_strPassword);
}

void CMultiplayerSession::DeleteMessageLayer()
{
    if (m_pLink == nullptr)
        return;
    // Close comes before delete, and the pointer is nulled, so a second call does nothing.
    m_pLink->Close();
    delete m_pLink;
    m_pLink = nullptr;
}

int CMultiplayerSession::ShowMessage(const CString& strText, const char* pCaption, UINT nType)
{
    return NetShowMessage(strText, pCaption, nType);
}

void CMultiplayerSession::OpenWaitDialog(const CString& strText)
{
    CloseWaitDialog();
    m_pWaitDlg = std::make_unique<CSessionWaitDlg>(strText, FALSE);
}

void CMultiplayerSession::CloseWaitDialog() { m_pWaitDlg.reset(); }

int CMultiplayerSession::SendGameMessage(const void* pPayload, int nLength, DWORD dwType, DWORD dwFlags,
                                         const CString& strText)
{
    if (m_pLink == nullptr)
        return 0;
    // A static zero byte is sent in place of an empty payload, so the link always gets at least
    // one byte from a pointer that stays valid.
    if (nLength == 0)
    {
        static const BYTE kEmpty = 0;
        return m_pLink->SendLinkMessage(&kEmpty, 1, dwType, dwFlags, strText);
    }
    return m_pLink->SendLinkMessage(pPayload, nLength, dwType, dwFlags, strText);
}

int CMultiplayerSession::SendScreenName(DWORD dwType, DWORD dwSelector, const CString& strTo)
{
    // The +1 sends the terminating zero, which is where ReadPayloadName ends the name on the
    // receiving side.
    return SendGameMessage(m_strScreenName.GetString(), m_strScreenName.GetLength() + 1, dwType, dwSelector, strTo);
}

int CMultiplayerSession::BeginWaitForPlayers()
{
    m_bWaiting = FALSE;
    m_bAllAnswered = FALSE;
    m_bAnswerAgreed = FALSE;
    // A failed listing returns 0 with every flag FALSE and no wait open.
    m_astrWaiting.RemoveAll();
    // Those who play are asked: one still asking to join a side has no
    // clock to start, and is asked once he is seated (OnPlayerCame).
    if (!ListPlayingPlayers(m_astrWaiting))
        return 0;
    // With nobody to ask, no message is sent and no wait box opens.
    if (m_astrWaiting.IsEmpty())
    {
        // Nobody to ask: the start is agreed at once.
        m_bAllAnswered = TRUE;
        m_bAnswerAgreed = TRUE;
        return 1;
    }
    // The number goes up before the question, so the first question is number 1 and stays distinct
    // from 0, which stands for any open request of the asker.
    ++m_nAskNumber;
    SendStartQuestion(CString());
    // This time is the start of kRepeatGapMs, before which the question is not asked again.
    m_lastAsked = std::chrono::steady_clock::now();
    OpenWaitDialog("Waiting for all players to answer your request.");
    m_bWaiting = TRUE;
    return 1;
}

void CMultiplayerSession::SendStartQuestion(const CString& strTo)
{
    // The request payload is the name, its zero, then whatever units record the host appends.
    std::vector<BYTE> request(m_strScreenName.GetString(), m_strScreenName.GetString() + m_strScreenName.GetLength());
    request.push_back(0);
    if (m_pHost != nullptr)
        m_pHost->GetUnitsRecord(request);
    // The request names itself: its asker and his number for it.
    std::vector<BYTE> notice;
    // The notice (24) goes before the request (1), so a receiver knows a go will follow by the
    // time it reads the request.
    AppendName(notice, m_strScreenName);
    AppendNumber32(notice, m_nAskNumber);
    SendGameMessage(notice.data(), static_cast<int>(notice.size()), MSG_START_GO_FOLLOWS, SEND_TO_ALL, strTo);
    SendGameMessage(request.data(), static_cast<int>(request.size()), MSG_START_REQUEST, SEND_TO_ALL, strTo);
}

BOOL CMultiplayerSession::IsGameGoing() const { return m_pHost != nullptr && m_pHost->IsGameGoing(); }

void CMultiplayerSession::EndStartWait()
{
    CloseWaitDialog();
    // The players who concurred are waiting for a go that will not come:
    // the refusal, which goes to all, ends their wait.
    if (m_bWaiting && m_pLink != nullptr && m_pLink->IsConnected())
        SendStartReply(MSG_START_REFUSED, m_strScreenName, m_nAskNumber, nullptr, CString());
    m_bWaiting = FALSE;
    // A go this player waited for belongs to the mission that goes.
    m_strGoFrom.Empty();
    m_goNotices.clear();
}

void CMultiplayerSession::ClearRequestFlags() { m_bOtherAskedFirst = FALSE; }

BOOL CMultiplayerSession::IsOpponentConnected() const
{
    if (m_pLink == nullptr || m_pLink->GetLink() == nullptr || !m_pLink->IsConnected())
        return FALSE;
    // Two or more live players are needed; a failed count answers FALSE.
    int nCount = 0;
    return m_pLink->GetLink()->CountLivePlayers(&nCount) && nCount >= 2;
}


BOOL CMultiplayerSession::ListPresentPlayers(CStringArray& names, BOOL bTeam) const
{
    names.RemoveAll();
    if (m_pLink == nullptr || m_pLink->GetLink() == nullptr || !m_pLink->GetLink()->ListPlayers(names, bTeam))
        return FALSE;
    DropDeparted(names);
    return TRUE;
}

void CMultiplayerSession::DropDeparted(CStringArray& names) const
{
    // The loop runs backwards so that RemoveAt does not shift entries not yet visited: with [A, B]
    // both departed, B goes at i = 1, then A at i = 0.
    for (int i = names.GetSize() - 1; i >= 0; --i)
    {
        if (IsDeparted(names[i]))
            names.RemoveAt(i);
    }
}

BOOL CMultiplayerSession::ListPlayingPlayers(CStringArray& names) const
{
    names.RemoveAll();
    // A player who sits in no side's group plays where nobody does: all
    // in the session play.
    CStringArray team;
    // When the team cannot be listed, every present player counts as playing.
    if (m_pLink == nullptr || m_pLink->GetLink() == nullptr || !m_pLink->GetLink()->ListPlayers(team, TRUE))
        return ListPresentPlayers(names, FALSE);
    if (!m_pLink->GetLink()->ListTeamedPlayers(names))
        return FALSE;
    DropDeparted(names);
    return TRUE;
}

BOOL CMultiplayerSession::IsDeparted(const CString& strName) const
{
    for (int i = 0; i < m_astrDeparted.GetSize(); ++i)
    {
        if (m_astrDeparted[i] == strName)
            return TRUE;
    }
    return FALSE;
}

void CMultiplayerSession::ForgetLeaving()
{
    m_astrDeparted.RemoveAll();
    m_departedIds.clear();
    m_astrSeenTeam.RemoveAll();
    m_astrSeenOthers.RemoveAll();
    m_seenIds.clear();
    m_astrLeavingSaidTo.RemoveAll();
    m_bRosterSeen = FALSE;
    m_bExitNotice = FALSE;
    m_bLeft = FALSE;
    m_startTags.clear();
}

int CMultiplayerSession::LeaveGame()
{
    // The exit notice is taken and cleared at once, so it is answered by one leave only.
    const BOOL bNoticed = m_bExitNotice;
    m_bExitNotice = FALSE;
    if (m_pLink == nullptr || m_pLink->GetLink() == nullptr)
        return bNoticed ? 1 : 0;
    // The others learn once that this player quit; a second leave (the
    // window closing after Quit Mission) says nothing more, and nothing is
    // said when everybody else has gone already.
    CStringArray present;
    if (!m_bLeft && m_pLink->IsConnected() && ListPresentPlayers(present, FALSE) && !present.IsEmpty())
    {
        // His units go back first, to the heir every other copy finds by
        // itself, with what only this copy knows of them (their paths and
        // orders): the team-mate who takes them over is then told that he
        // left.
        const CString strHeir = HeirOf(m_strScreenName);
        // The heir's index in m_astrTeamMates is what HandOverOwnUnits receives; nothing is handed
        // over when the heir is not listed or the list fails.
        const BOOL bListed = m_pHost != nullptr && ListTeamMates();
        for (int i = 0; bListed && i < m_astrTeamMates.GetSize(); ++i)
        {
            if (m_astrTeamMates[i] == strHeir)
            {
                m_pHost->HandOverOwnUnits(i);
                break;
            }
        }
        std::vector<BYTE> notice(m_strScreenName.GetString(), m_strScreenName.GetString() + m_strScreenName.GetLength());
        notice.push_back(0);
        const WORD wSide = m_bEnemySide ? 1 : 0;
        // The side goes as a 16-bit little-endian word after the name's zero: 0 for the own side,
        // 1 for the enemy side, so enemy side adds bytes 01 00.
        notice.push_back(static_cast<BYTE>(wSide & 0xFF));
        notice.push_back(static_cast<BYTE>(wSide >> 8));
        SendGameMessage(notice.data(), static_cast<int>(notice.size()), MSG_LEAVING, SEND_TO_ALL, CString());
        m_astrLeavingSaidTo.Copy(present);
    }
    // This is set even when nobody was told (nobody present), so a later leave stays silent as
    // well.
    m_bLeft = TRUE;
    // With a pending exit notice the answer is 1; otherwise it is whether the live count could be
    // read.
    if (bNoticed)
        return 1;
    int nCount = 0;
    return m_pLink->GetLink()->CountLivePlayers(&nCount) ? 1 : 0;
}

BOOL CMultiplayerSession::HasOpponentSurrendered() const
{
    // A settled surrender says whose it was, by its sender's side.
    if (m_bSurrenderSettled)
        return m_bOpponentSurrendered;
    // Before settlement, an announced surrender is taken as the opponent's unless this player
    // concurred with it.
    return m_bSurrenderAnnounced && !m_bSurrenderConcurred;
}

BOOL CMultiplayerSession::ListTeamMates()
{
    m_astrTeamMates.RemoveAll();
    // The team-mates are listed only on a connected link; otherwise the list stays empty.
    if (m_pLink == nullptr || m_pLink->GetLink() == nullptr || !m_pLink->IsConnected())
        return FALSE;
    return ListPresentPlayers(m_astrTeamMates, TRUE);
}

void CMultiplayerSession::RequestSurrender()
{
    m_bSurrenderWait = TRUE;
    m_bSurrenderReply = FALSE;
    m_bSurrenderRefused = FALSE;
    // m_astrWaiting also holds the start wait's players, so a surrender request replaces that
    // list.
    if (!ListPresentPlayers(m_astrWaiting, TRUE))
    {
        m_bSurrenderWait = FALSE;
        return;
    }
    if (m_astrWaiting.IsEmpty())
    {
        // Nobody else on the team: the surrender is this player's alone.
        m_bSurrenderWait = FALSE;
        m_bSurrenderReply = TRUE;
        return;
    }
    // Only the own team is asked, and m_lastAsked starts the repeat gap as for a start question.
    SendScreenName(MSG_SURRENDER_REQUEST, SEND_TO_TEAM);
    m_lastAsked = std::chrono::steady_clock::now();
}

void CMultiplayerSession::AbortConnection()
{
    if (m_nConnection == kDirectConnection)
        DeleteArenaTalk();
    DeleteMessageLayer();
    // Setting the kind to none makes later connection checks see nothing open.
    m_nConnection = kNoConnection;
}

BOOL CMultiplayerSession::OnStartRequest(const CString& strName)
{
    CString strText = strName;
    strText += " requested to start the game.\nDo you concur?";
    // Only IDYES counts as concurring; any other answer of the box refuses.
    return ShowMessage(strText, "KDR Start", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

BOOL CMultiplayerSession::IsChatWindowShown() const { return m_pChatLog->IsOpen(); }

void CMultiplayerSession::ShowChatWindow(BOOL bShow)
{
    if (bShow)
        m_pChatLog->Open();
    else
        m_pChatLog->Close();
}

void CMultiplayerSession::SendChatLine(const CString& strText)
{
    const CString strLine = ChatLineSent(m_strScreenName, strText);
    // The +1 sends the zero, and the same line also goes to the arena's chat.
    SendGameMessage(strLine.GetString(), strLine.GetLength() + 1, MSG_CHAT, SEND_TO_ALL, CString());
    PostArenaChat(strLine);
}

void CMultiplayerSession::ClearGameFields()
{
    // Only the surrender, end, go and result fields of one game are reset here; m_bGameOver and
    // m_bOpponentLost are left as they are.
    m_bSurrendered = FALSE;
    m_bSurrenderWait = FALSE;
    m_bSurrenderReply = FALSE;
    m_bSurrenderConcurred = FALSE;
    m_bSurrenderAnnounced = FALSE;
    m_bSurrenderRefused = FALSE;
    m_bSurrenderSettled = FALSE;
    m_bOpponentSurrendered = FALSE;
    m_bEnded = FALSE;
    m_bEndWon = FALSE;
    m_bEndAnnounced = FALSE;
    m_nEndSecond = kUnknownSecond;
    m_strGoFrom.Empty();
    m_goNotices.clear();
    m_strSurrenderAsker.Empty();
    m_astrResultsIn.RemoveAll();
    m_nNamelessResults = 0;
    m_bResultSent = FALSE;
}

BOOL CMultiplayerSession::HasGameEnded() const
{
    // Any one of the four ends makes the game over, whichever came first.
    return m_bGameOver || m_bOpponentLost || m_bSurrenderSettled || m_bEnded;
}
