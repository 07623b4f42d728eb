// The multiplayer menu's roads and the arena's requests: posting a game
// and waiting for a player, joining one from the arena's list, a direct
// connection, and the team choice that ends each road.
//
// What this file mends, and why: each value of an arena request is
// encoded before it is joined, so a name or chat line holding "&", "=",
// "+" or "?" reaches the arena as typed and cannot add a field. A list
// line with fewer than six fields is skipped and a reply without "|" is
// none. The host of a direct connection meets the joiner in the set-up
// dialog as an arena host does (the joiner runs it, so the host must too).
// The host posts its address with the port it listens on ("A.B.C.D:PORT"),
// learnt by opening the session before posting.

#include "net/Message.h"
#include "net/MultiplayerDialogs.h"
#include "net/MultiplayerSession.h"
#include "net/MultiplayerSetupDlg.h"
#include "net/NetLink.h"
#include "net/NetShell.h"
#include "net/NetUpdate.h"
#include "net/PlaySession.h"
#include "net/PlayerRecord.h"
#include "net/SessionHost.h"
#include "net/SessionWaitDlg.h"
#include "platform/core/File.h"
#include "platform/net/HttpGet.h"
#include "platform/net/NetLog.h"
#include "platform/ui/App.h"

namespace
{
// PumpOnce passes this many milliseconds to WaitForEvents when no message is waiting, so the wait
// loops poll at this pace without spinning.
constexpr DWORD kWaitStepMs = 20;

// This is the text shown while the screen name is the default one or fails
// CPlayerRecord::IsFitScreenName.
CString NoDefaultName()
{
    CString strText = "You can not play a multiplayer game as \"";
    strText += CMultiplayerSession::kDefaultScreenName;
    strText += "\".\r\nYou must designate a new screen name.  Click\r\n'OK' to designate a new name or 'Cancel' to "
               "return\r\nto the menu.";
    return strText;
}
}  // namespace

// Always returns 1 and reports the outcome in m_nState. A connection gives STATE_CONNECTED, the
// scenario set-up choice gives STATE_SINGLE_ENEMY_SIDE, and every other result gives
// STATE_GIVEN_UP. A cancelled side choice falls into the last case, because RunMenu then rewrites
// m_nMenuChoice.
int CMultiplayerSession::RunSetup(const CString&)
{
    const int nConnected = RunMenu();
    if (nConnected)
    {
        m_nState = STATE_CONNECTED;
        // A connected player has a record from now on, so the game's end
        // is recorded.
        const CString strFolder = m_pHost != nullptr ? m_pHost->GetSavegameDir() : CString();
        // A record is written only when none exists yet for this name, so an existing record is
        // never replaced by a default one.
        if (m_pHost != nullptr && !FileExists(CPlayerRecord::PathOf(strFolder, m_strScreenName)))
            CPlayerRecord().Save(strFolder, m_strScreenName);
    }
    else if (m_nMenuChoice == CMultiplayerMenuDlg::MENU_SCENARIO_SETUP)
        m_nState = STATE_SINGLE_ENEMY_SIDE;
    else
        m_nState = STATE_GIVEN_UP;
    return 1;
}

int CMultiplayerSession::RunMenu()
{
    CMultiplayerMenuDlg menu(m_links.commandersList);
    m_nMenuChoice = menu.DoModal();
    const int nChoice = m_nMenuChoice;

    // Every road starts from a cleared session. Without this, a previous attempt's layer, chat
    // file, connection kind or lost-link flag would carry into the new one.
    m_bTeamCaptain = FALSE;
    DeleteMessageLayer();
    m_bInternetSession = FALSE;
    m_strChatFile.Empty();
    m_nConnection = kNoConnection;
    m_bHostingDirect = FALSE;
    m_bLinkLost = FALSE;

    if (nChoice == CMultiplayerMenuDlg::MENU_JOIN || nChoice == CMultiplayerMenuDlg::MENU_CREATE ||
        nChoice == CMultiplayerMenuDlg::MENU_NETWORK)
    {
        // The three roads that connect repeat the name check until the name passes. Choosing
        // Cancel in the box returns 0, and the menu road ends there.
        while (m_strScreenName == kDefaultScreenName || !CPlayerRecord::IsFitScreenName(m_strScreenName))
        {
            if (ShowMessage(NoDefaultName(), "Error", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
                return 0;
            EditPersona();
        }
    }

    switch (nChoice)
    {
    case CMultiplayerMenuDlg::MENU_CREATE:
        // Both CreateGameDialog and PostGameAndWait must succeed. PostGameAndWait itself already
        // sets m_nArenaPosted, so the assignment below only confirms it.
        m_nConnection = kArenaConnection;
        if (!CreateGameDialog() || !PostGameAndWait())
            return 0;
        m_nArenaPosted = 1;
        break;
    case CMultiplayerMenuDlg::MENU_JOIN:
        m_nConnection = kArenaConnection;
        m_nArenaPosted = 0;
        if (!JoinFromServerList())
            return 0;
        break;
    case CMultiplayerMenuDlg::MENU_NETWORK:
        m_nConnection = kDirectConnection;
        m_nArenaPosted = 0;
        if (!ConnectDirect())
            return 0;
        break;
    case CMultiplayerMenuDlg::MENU_RECORD:
        EditPersona();
        return 0;
    // This road always returns 0, and RunSetup reads m_nMenuChoice to tell it apart from a
    // give-up.
    case CMultiplayerMenuDlg::MENU_SCENARIO_SETUP:
    {
        CFriendFoeDlg side;
        const int nSide = side.DoModal();
        if (nSide != CFriendFoeDlg::FRIENDLY && nSide != CFriendFoeDlg::ENEMY)
            m_nMenuChoice = CMultiplayerMenuDlg::MENU_MAIN_MENU;  // Cancel aborts the set-up
        // Any answer other than ENEMY, a cancel included, leaves the enemy side unset.
        m_bEnemySideInSession = nSide == CFriendFoeDlg::ENEMY;
        return 0;
    }
    default:
        return 0;
    }

    // Only the hosting side runs the set-up dialog here; joiners ran theirs inside
    // ChooseAndJoinTeam. If a direct host cancels, or an arena host declines to repost, everything
    // is torn down. An arena host who reposts waits for a new joiner in PostGameAndWait, and the
    // dialog runs again.
    if (m_nArenaPosted || m_bHostingDirect)
    {
        while (!RunSetupDialog(TRUE))
        {
            if (!m_nArenaPosted ||
                ShowMessage("Do you want to repost your game?", nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES)
            {
                DeleteArenaPost();
                DeleteArenaTalk();
                m_bInternetSession = FALSE;
                AbortConnection();
                m_nArenaPosted = 0;
                return 0;
            }
            if (!PostGameAndWait())
            {
                DeleteArenaTalk();
                AbortConnection();
                m_nArenaPosted = 0;
                return 0;
            }
        }
        // The host becomes captain only once the set-up dialog has been accepted.
        StartAsCaptain();
    }
    // Only arena posts announce the game to the talk list. A failed announcement leaves the chat
    // file empty but does not fail the road.
    if (m_nArenaPosted)
        AnnounceGame();
    return 1;
}

BOOL CMultiplayerSession::RunSetupDialog(BOOL bHost)
{
    CMultiplayerSetupDlg setup(*this, bHost);
    return setup.DoModal() == IDOK;
}

// Serves one waiting application message if there is one; otherwise it waits for events, so the
// loops that call it keep the interface live.
void CMultiplayerSession::PumpOnce()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    if (!pApp->PumpWaitingMessage())
        pApp->WaitForEvents(kWaitStepMs);
}

// Returns TRUE as soon as the link reports connected. It returns FALSE when there is no link, or
// when the player cancels, a game is going or a quit has been posted, and it pumps messages
// between checks.
BOOL CMultiplayerSession::WaitForConnection(const CString& strReason, BOOL bCancel)
{
    CSessionWaitDlg wait(strReason, bCancel);
    for (;;)
    {
        if (m_pLink == nullptr)
            return FALSE;
        if (m_pLink->IsConnected())
            return TRUE;
        if (wait.IsCancelled() || IsGameGoing() || (AfxGetApp() != nullptr && AfxGetApp()->IsQuitPosted()))
            return FALSE;
        PumpOnce();
    }
}

// A units record tells the whole state of the units it names, so one still
// unread when the sender's next record of those units arrives is told again
// by it. The game that holds a menu or a question open for minutes reads
// nothing meanwhile; the records of a player in play would otherwise pile
// up until the link is dropped. A record that cannot be read is no state:
// it reaches the game, which drops it with its own log line.
BOOL CMultiplayerSession::UnitsRecordState(const BYTE* pFrame, int nSize, std::string& key)
{
    // The key is cleared first, so any FALSE return leaves it empty.
    key.clear();
    // A repeated "may the clock start?" asks what the one before it asked:
    // a player whose game holds his start question open keeps only the
    // newest unread one. One byte: no units record's key is that short.
    if (CMessage::WholeFrameType(pFrame, nSize) == MSG_MAY_START)
    {
        key.assign(1, 'S');
        return TRUE;
    }
    if (CMessage::WholeFrameType(pFrame, nSize) != MSG_UNITS_RECORD)
        return FALSE;
    int nLength = 0;
    const BYTE* pPayload = CMessage::WholeFramePayload(pFrame, nSize, nLength);
    CNetUpdateUnits record;
    if (!record.Unpack(pPayload, nLength))
        return FALSE;
    // Each unit adds its first index, group and kind as raw shorts, so two units give six shorts.
    // Two records naming the same units in the same order get equal keys.
    key.reserve(static_cast<size_t>(record.m_nCount) * 3 * sizeof(short));
    for (int i = 0; i < record.m_nCount; ++i)
    {
        const CNetUpdateUnit& unit = record.m_elements[static_cast<size_t>(i)];
        for (const short nWord : {unit.m_nFirstIndex, unit.m_nFirstGroup, unit.m_nFirstKind})
            key.append(reinterpret_cast<const char*>(&nWord), sizeof nWord);
    }
    return TRUE;
}

// The new layer stays owned by the local pointer until every step has succeeded, so any failure
// frees it on return and leaves m_pLink untouched by it.
BOOL CMultiplayerSession::OpenLayer(int nLinkKind, BOOL bHost, const CString& strHostAddress)
{
    DeleteMessageLayer();
    std::unique_ptr<CMessage> pLayer = CMessage::Create(nLinkKind);
    if (!pLayer)
    {
        ShowMessage("Could not create CMessage", "Error", MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // The password reaches the link only when the game requires one.
    pLayer->GetLink()->SetAddress(m_strScreenName, m_bPasswordRequired ? m_strPassword : CString(), strHostAddress);
    // Only CNetLink links get the units-record key that lets their session collapse unread
    // records.
    if (auto* pNet = dynamic_cast<CNetLink*>(pLayer->GetLink()))
        pNet->GetSession().SetStateKey(UnitsRecordState);
    // Open takes 0 for the host and 1 for the joiner.
    if (!pLayer->Open(bHost ? 0 : 1))
    {
        ShowMessage("Could not open CMessage", "Error", MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // A failed StartHost or StartJoin returns FALSE without a box, and callers then abort.
    if (!(bHost ? pLayer->StartHost(0) : pLayer->StartJoin(0)))
        return FALSE;
    m_pLink = pLayer.release();
    m_bLinkLost = FALSE;
    ForgetLeaving();
    return TRUE;
}

void CMultiplayerSession::BeginSetUp()
{
    m_bGameOver = FALSE;
    m_bOpponentLost = FALSE;
}

void CMultiplayerSession::StartAsCaptain()
{
    m_bTeamCaptain = TRUE;
    m_bStarted = TRUE;
}

// The group is "enemy" or "friend" by this player's side. On failure the connection is already
// aborted here, so callers return 0 without aborting again.
BOOL CMultiplayerSession::JoinSideGroup()
{
    if (m_pLink != nullptr && m_pLink->GetLink() != nullptr &&
        m_pLink->GetLink()->JoinTeamGroup(m_bEnemySide ? "enemy" : "friend"))
        return TRUE;
    NetLog("the team group \"%s\" could not be joined: the connection ends", m_bEnemySide ? "enemy" : "friend");
    AbortConnection();
    return FALSE;
}

// The dialog starts from the session's current choices, which are written back only on IDOK. The
// password is kept only when the game is encrypted.
int CMultiplayerSession::CreateGameDialog()
{
    CCreateMultiplayerGameDlg dialog(m_pHost != nullptr ? m_pHost->GetDataDir() : CString());
    dialog.m_strMission = m_strScenarioFile;
    dialog.m_bEncrypted = m_bPasswordRequired;
    dialog.m_strPassword = m_strPassword;
    dialog.m_nSide = m_bEnemySide ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return 0;
    m_strScenarioFile = dialog.m_strMission;
    // Without a host, the mission name falls back to the scenario file name.
    m_strMissionName = m_pHost != nullptr ? m_pHost->GetScenarioMissionName(m_strScenarioFile) : m_strScenarioFile;
    m_bPasswordRequired = dialog.m_bEncrypted;
    m_strPassword = dialog.m_bEncrypted ? dialog.m_strPassword : CString();
    m_bEnemySide = dialog.m_nSide == 1;
    return 1;
}

int CMultiplayerSession::PostGameAndWait()
{
    // The local address is looked up first, since the posted address is built from it.
    GetLocalIpAddress();
    const CString strIp = GetLocalIpText();
    if (strIp.IsEmpty())
    {
        ShowMessage("Could not get ip address!", nullptr, MB_OK | MB_ICONSTOP);
        return 0;
    }
    CString strListen;
    strListen.Format(":%d", m_nHostPort);
    // The layer is opened before posting, so the port it really listens on can be posted. The
    // ":port" form asks to listen on m_nHostPort.
    if (!OpenLayer(CMessage::kAddressLink, TRUE, strListen))
    {
        AbortConnection();
        return 0;
    }
    int nPort = m_nHostPort;
    if (auto* pNet = dynamic_cast<CNetLink*>(m_pLink->GetLink()))
        nPort = pNet->GetSession().GetHostPort();
    CString strAddress;
    strAddress.Format("%s:%d", strIp.GetString(), nPort);

    // "pass" is always sent, as yes or no, and "password" only when one is required.
    const CString strUrl =
        m_bPasswordRequired
            ? ArenaUrl(m_links.postGame, {{"name", m_strScreenName},
                                          {"file", m_strScenarioFile},
                                          {"pass", "yes"},
                                          {"password", m_strPassword},
                                          {"ip", strAddress}})
            : ArenaUrl(m_links.postGame,
                       {{"name", m_strScreenName}, {"file", m_strScenarioFile}, {"pass", "no"}, {"ip", strAddress}});
    CString strLine;
    CString strId;
    // The reply must hold a '|'. For example, "OK|1234" gives id 1234 and game file 1234.gam. A
    // copy is kept in m_strPostKey because DeleteArenaPost empties m_strGameId, while
    // PostArenaTotals still needs the key.
    if (!ArenaRequest(strUrl, strLine) || !ReplyValue(strLine, strId))
    {
        ShowMessage("Unable to Post Game", nullptr, MB_OK | MB_ICONSTOP);
        AbortConnection();
        return 0;
    }
    m_strGameId = strId + ".gam";
    m_strPostKey = m_strGameId;
    m_nArenaPosted = 1;
    m_bTeamCaptain = TRUE;

    // A cancelled or failed wait withdraws the post before the connection is aborted.
    if (!WaitForConnection("Awaiting a response", TRUE))
    {
        DeleteArenaPost();
        AbortConnection();
        m_nArenaPosted = 0;
        return 0;
    }
    // JoinSideGroup has already aborted the connection, so only the post is withdrawn here.
    if (!JoinSideGroup())
    {
        DeleteArenaPost();
        m_nArenaPosted = 0;
        return 0;
    }
    if (m_pHost != nullptr)
        m_pHost->PlayNotifySound();
    return 1;
}

BOOL CMultiplayerSession::FetchGameList(std::vector<CArenaGame>& games)
{
    // The list is split on '\n', and a last line without a newline is kept as well. Lines that
    // CArenaGame::Parse rejects are skipped. Once the server has answered, the result is TRUE even
    // when no game is listed.
    games.clear();
    CString strBody;
    if (m_links.getList.IsEmpty() || !HttpGet(m_links.getList, strBody))
        return FALSE;
    m_bInternetSession = TRUE;
    int nStart = 0;
    while (nStart < strBody.GetLength())
    {
        int nEnd = strBody.Find('\n', nStart);
        if (nEnd < 0)
            nEnd = strBody.GetLength();
        CArenaGame game;
        if (CArenaGame::Parse(strBody.Mid(nStart, nEnd - nStart), game))
            games.push_back(game);
        nStart = nEnd + 1;
    }
    return TRUE;
}

int CMultiplayerSession::JoinFromServerList()
{
    std::vector<CArenaGame> games;
    // Both a failed fetch and an empty list lead to the same "No Servers Present" message.
    FetchGameList(games);
    if (games.empty())
    {
        ShowMessage("No Servers Present", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The list dialog's password check lets a game through when its host cannot be queried, or
    // when the host reports the password right.
    CServerListDlg list(games, [](const CArenaGame& game, const CString& strPassword) {
        CPlaySession host;
        CPlaySession::SessionInfo info;
        return !host.QuerySession(game.address, info, &strPassword) || info.passwordRight != 0;
    });
    if (list.DoModal() != IDOK)
        return 0;
    const CArenaGame& game = list.m_chosen;
    // Joining needs the mission file locally, and a missing file stops the join before any
    // connection is made.
    if (!IsLocalMissionFile(game.mission))
    {
        ShowMessage("You do not have the file '" + game.mission + "'.\nRequest Aborted.", nullptr,
                    MB_OK | MB_ICONSTOP);
        return 0;
    }
    m_strGameId = game.id;
    m_strScenarioFile = game.mission;
    m_strPassword = game.password;
    m_bPasswordRequired = game.passwordRequired;
    // The joiner connects to the listed address and waits, with cancel allowed, until the link
    // reports connected.
    if (!OpenLayer(CMessage::kAddressLink, FALSE, game.address) || !WaitForConnection("Connecting...", TRUE))
    {
        AbortConnection();
        return 0;
    }
    if (!ChooseAndJoinTeam())
        return 0;
    if (m_pHost != nullptr)
        m_pHost->PlayNotifySound();
    return 1;
}

int CMultiplayerSession::ConnectDirect()
{
    // A server first fills in the create dialog; a client connects straight away. The direct
    // session link gets no address.
    const BOOL bServer =
        ShowMessage("Do you wish to act as server\nfor this session?", nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (bServer && !CreateGameDialog())
        return 0;
    if (!OpenLayer(CMessage::kSessionLink, bServer, CString()) || !WaitForConnection("Connecting...", TRUE))
    {
        AbortConnection();
        return 0;
    }
    if (bServer)
    {
        // Marking the direct host makes RunMenu run the host's set-up dialog, which the joiner
        // runs as well.
        m_bHostingDirect = TRUE;
        m_bTeamCaptain = TRUE;
        if (!JoinSideGroup())
            return 0;
    }
    else if (!ChooseAndJoinTeam())
    {
        return 0;
    }
    if (m_pHost != nullptr)
        m_pHost->PlayNotifySound();
    return 1;
}

int CMultiplayerSession::ChooseAndJoinTeam()
{
    int nPlayers = 0;
    // A link that cannot count its live players aborts the join.
    if (m_pLink == nullptr || m_pLink->GetLink() == nullptr || !m_pLink->GetLink()->CountLivePlayers(&nPlayers))
    {
        AbortConnection();
        m_bJoinPending = FALSE;
        return 0;
    }
    // With fewer than three live players, for example the host and this joiner, this player runs
    // the set-up dialog and becomes captain. Otherwise it asks the side's captain for a seat.
    if (nPlayers < 3)
    {
        if (!RunSetupDialog(FALSE))
        {
            AbortConnection();
            m_bJoinPending = FALSE;
            return 0;
        }
        if (!JoinSideGroup())
            return 0;
        StartAsCaptain();
        return 1;
    }
    CFriendFoeDlg side;
    const int nSide = side.DoModal();
    if (nSide != CFriendFoeDlg::FRIENDLY && nSide != CFriendFoeDlg::ENEMY)
    {
        AbortConnection();
        return 0;
    }
    AskToJoinSide(nSide == CFriendFoeDlg::ENEMY);
    {
        CSessionWaitDlg wait("Requesting entrance to game from team captain.", TRUE);
        // The wait ends when the captain's answer clears the pending join. A cancel, a game
        // already going, a lost link (ProcessMessages returning FALSE) or a posted quit aborts
        // instead.
        while (IsJoinAwaited())
        {
            if (wait.IsCancelled() || IsGameGoing() || !ProcessMessages() ||
                (AfxGetApp() != nullptr && AfxGetApp()->IsQuitPosted()))
            {
                AbortConnection();
                m_bJoinPending = FALSE;
                return 0;
            }
            PumpOnce();
        }
    }
    // The flags set by the join handlers decide whether the seat is taken.
    return TakeJoinedSeat();
}

void CMultiplayerSession::AskToJoinSide(BOOL bEnemySide)
{
    // The flags are set after the request is sent. While m_bVersionCheck stays TRUE, the dispatch
    // pass's repeat does not send the join request again.
    m_bEnemySide = bEnemySide;
    m_strJoinCaptain.Empty();
    SendJoinRequest();
    m_bJoinPending = TRUE;
    m_bVersionCheck = TRUE;
    m_bJoinRefused = FALSE;
    m_bVersionMismatch = FALSE;
}

int CMultiplayerSession::TakeJoinedSeat()
{
    // Both a refusal and a version mismatch end the connection. A joined player is never captain.
    if (m_bJoinRefused || m_bVersionMismatch)
    {
        AbortConnection();
        return 0;
    }
    m_bTeamCaptain = FALSE;
    return JoinSideGroup() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Arena requests

CString CMultiplayerSession::ArenaUrl(const CString& strLink,
                                      std::initializer_list<std::pair<const char*, CString>> fields)
{
    CString strUrl = strLink;
    char chJoin = '?';
    for (const auto& [name, value] : fields)
    {
        strUrl += chJoin;
        strUrl += name;
        strUrl += '=';
        strUrl += UrlEncode(value);
        chJoin = '&';
    }
    return strUrl;
}

// Everything after the first '|' is the value. Trailing CR/LF are removed, then bars at either
// end, so "ok|42|\r\n" gives 42. A line without '|' yields FALSE and leaves strValue unchanged.
BOOL CMultiplayerSession::ReplyValue(const CString& strLine, CString& strValue)
{
    const int nBar = strLine.Find('|');
    if (nBar < 0)
        return FALSE;
    strValue = strLine.Mid(nBar + 1);
    strValue.TrimRight("\r\n");
    strValue.TrimLeft("|");
    strValue.TrimRight("|");
    return TRUE;
}

// Returns TRUE whenever the request itself succeeds, even with an empty body. Only the first line
// is returned, with its CR removed.
BOOL CMultiplayerSession::ArenaRequest(const CString& strUrl, CString& strFirstLine)
{
    strFirstLine.Empty();
    CString strBody;
    if (!HttpGet(strUrl, strBody))
        return FALSE;
    m_bInternetSession = TRUE;
    const int nEnd = strBody.Find('\n');
    strFirstLine = nEnd < 0 ? strBody : strBody.Left(nEnd);
    strFirstLine.TrimRight("\r");
    return TRUE;
}

// The link's own local address is announced. The reply value becomes the chat file that
// PostArenaChat and DeleteArenaTalk use.
BOOL CMultiplayerSession::AnnounceGame()
{
    if (m_pLink == nullptr || m_pLink->GetLink() == nullptr || m_links.talkPost.IsEmpty())
        return FALSE;
    const CString strAddress = m_pLink->GetLink()->GetLocalAddress();
    if (strAddress.IsEmpty())
        return FALSE;
    CString strLine;
    CString strFile;
    if (!ArenaRequest(ArenaUrl(m_links.talkPost,
                               {{"ip", strAddress}, {"server", m_strScreenName}, {"mission", m_strScenarioFile}}),
                      strLine) ||
        !ReplyValue(strLine, strFile))
        return FALSE;
    m_strChatFile = strFile;
    return TRUE;
}

// Posts only for a posted arena game whose chat file is known, with the line's trailing newline
// removed.
void CMultiplayerSession::PostArenaChat(const CString& strLine)
{
    if (!m_nArenaPosted || m_strChatFile.IsEmpty() || m_links.chatPost.IsEmpty())
        return;
    CString strText = strLine;
    strText.TrimRight("\r\n");
    UrlRequestThreadProc(ArenaUrl(m_links.chatPost, {{"file", m_strChatFile}, {"message", strText}}));
}

// The totals are filed under m_strPostKey, which outlives the deleted post, and the reply is
// ignored.
void CMultiplayerSession::PostArenaTotals(int nWins, int nLosses)
{
    if (!m_nArenaPosted || m_links.postResults.IsEmpty())
        return;
    CString strWins;
    strWins.Format("%d", nWins);
    CString strLosses;
    strLosses.Format("%d", nLosses);
    CString strIgnored;
    ArenaRequest(ArenaUrl(m_links.postResults,
                          {{"screen_name", m_strScreenName}, {"wins", strWins}, {"losses", strLosses}, {"file", m_strPostKey}}),
                 strIgnored);
}

void CMultiplayerSession::DeleteArenaPost()
{
    if (m_strGameId.IsEmpty() || m_links.deletePost.IsEmpty())
        return;
    CString strIgnored;
    ArenaRequest(ArenaUrl(m_links.deletePost, {{"file", m_strGameId}}), strIgnored);
    // Emptying the id makes a second call do nothing.
    m_strGameId.Empty();
}

void CMultiplayerSession::DeleteArenaTalk()
{
    if (m_strChatFile.IsEmpty() || m_links.deleteTalk.IsEmpty())
        return;
    CString strIgnored;
    ArenaRequest(ArenaUrl(m_links.deleteTalk, {{"file", m_strChatFile}}), strIgnored);
    // Emptying the chat file stops further chat posts and makes a second delete do nothing.
    m_strChatFile.Empty();
}
