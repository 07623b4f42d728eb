#pragma once
// The multiplayer session: the one object that stands for a multiplayer
// game. It holds the player's persona (screen name, wins and losses), owns
// the message layer, runs the handshakes by which the players agree to
// start, stop, surrender, join a team and save, and dispatches every
// incoming game message: handshakes it answers itself, records it hands to
// the program around it through CSessionHost.
//
// It is polled: ProcessMessages runs from the game loop, from idle
// processing while the clock stands and from inside long simulation passes.
// A start request that the player concurs with starts the clock from inside
// the pass and ends that pass, so the rest waits for the next call.
//
// Nothing received is trusted: a name ends at its zero or at the payload's
// end, archives are read with their errors caught, a malformed message is
// dropped with a log line, a file name offered for saving must be a bare
// name. A lost link is reported once, then the message layer is dropped.
// A request whose answer never comes is asked again when a record
// arrives, at most once every kRepeatGapMs and only of the players still
// awaited; nothing times out.
//
// Every copy's clock starts together: the asker says first that a go will
// follow its start request (type 24), and a copy that concurs with such a
// request waits for the asker's go (type 25), which goes out once every
// player has answered; a refusal, which goes to all, ends that wait. A
// request that came without the notice (an older program's) is started at
// once, as that program expects. A repeated question is answered with the
// bare answer, never with a units record.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class CChatLogDlg;
class CDialog;
class CMessage;
class CSessionHost;

// The arena's encoding of one query value: every byte but letters, digits
// and "-_.~" as "%" and two upper-case hex digits, a space as "+". Each
// value is encoded before it is joined into a request, so a value cannot
// add a field of its own.
CString UrlEncode(const CString& text);

// Game message types.
enum : DWORD
{
    MSG_START_REQUEST = 1,
    MSG_START_REFUSED = 2,
    MSG_SURRENDER_REQUEST = 3,
    MSG_START_ANSWER = 4,
    MSG_SURRENDER_CONCUR = 5,
    MSG_LEAVING = 6,
    MSG_LEAVING_SEEN = 7,
    MSG_MAY_START = 8,
    MSG_STATE_RECORD = 9,
    MSG_UNITS_RECORD = 10,
    MSG_HAND_OVER_UNITS = 11,
    MSG_SURRENDER_REFUSED = 12,
    MSG_SURRENDER_AGREED = 13,
    MSG_SURRENDER_RESET = 14,
    MSG_JOIN_ACCEPTED = 15,
    MSG_CLOCK_STOPPED = 16,
    MSG_JOIN_REQUEST = 17,
    MSG_VERSION = 18,
    MSG_WRONG_VERSION = 19,
    MSG_JOIN_REFUSED = 20,
    MSG_HAND_OVER_OBSTACLES = 21,
    MSG_HAND_OVER_HOLES = 22,
    MSG_CARRIED_TEAMS = 23,
    // The asker's screen name: a go (type 25) will follow this start
    // request once every player has answered it. Older programs ignore both.
    MSG_START_GO_FOLLOWS = 24,
    // The asker's screen name: every player has answered; the clocks start.
    MSG_START_GO = 25,
    // The sender's screen name, then the start request his next answer,
    // refusal or go (types 4, 2, 25) is about: its asker's name and the
    // asker's number for it (32-bit). Older programs send none, and ignore it.
    MSG_START_TAG = 26,
    // A giver's hand-over told to his side before its blocks go
    // (CNetUpdateHolders). Older programs ignore it.
    MSG_HOLDERS = 27,
    // The names a hand-over's receiver gave what it brought, told to his
    // side (CNetUpdateRenames). Older programs ignore it.
    MSG_ARRIVAL_RENAMES = 29,
    MSG_OBSTACLES = 0x40,
    MSG_HOLES = 0x80,
    MSG_CHAT = 0x100,
    MSG_SAVED = 0x200,
    MSG_UNIT_DESTROYED = 0x400,
    MSG_SHOTS_FIRED = 0x800,
    MSG_BREACH = 0x1000,
    MSG_FIRE_MISSION = 0x2000,
    MSG_GAME_OVER = 0x4000,
    MSG_GAME_STATE_RECEIVED = 0x8000
};

// The arena's addresses, from the link file.
struct CArenaLinks
{
    CString postGame;
    CString talkPost;
    CString chatPost;
    CString deletePost;
    CString deleteTalk;
    CString getList;
    CString commandersList;
    CString postResults;
};

// Recipient selectors.
constexpr DWORD SEND_TO_ALL = 0;
constexpr DWORD SEND_TO_TEAM = 1;

class CMultiplayerSession
{
public:
    // Set-up states.
    static constexpr int STATE_GIVEN_UP = 0;
    static constexpr int STATE_CONNECTED = 1;
    static constexpr int STATE_SINGLE_ENEMY_SIDE = 8;
    static constexpr int kBufferSize = 20000;
    // What one dispatch pass serves at most; the rest wait for the next
    // pass (the game loop, idle time and the long passes all call it), so
    // a peer's flood slows the game no more than a busy pass does. A count,
    // not a time: a message whose handling runs a dialog (the end of a
    // mission) must not cut the pass short of the messages behind it.
    static constexpr int kMaxMessagesPerPass = 256;
    // Whether a pass that has served so many messages may serve another.
    static BOOL MayServeMore(int nServed) { return nServed < kMaxMessagesPerPass; }
    // A request whose answer has not come is asked again at most this
    // often, whatever arrives meanwhile.
    static constexpr int kRepeatGapMs = 5000;
    static constexpr const char* kProfileSection = "Multiplayer";
    static constexpr const char* kProfileScreenName = "Screen Name";
    static constexpr const char* kDefaultScreenName = "KDR Player";
    // Connection kinds.
    static constexpr int kNoConnection = 0;
    static constexpr int kArenaConnection = 1;
    static constexpr int kDirectConnection = 2;

    // Reads the screen name from the profile and its record from the
    // host's saved-games folder. The host (may be null: nothing arrives
    // then but handshakes) must outlive the session.
    explicit CMultiplayerSession(CSessionHost* pHost = nullptr);
    virtual ~CMultiplayerSession();
    CMultiplayerSession(const CMultiplayerSession&) = delete;
    CMultiplayerSession& operator=(const CMultiplayerSession&) = delete;

    // The set-up flow: the multiplayer menu and the road chosen there.
    // Non-zero when finished; GetState tells the outcome: connected, given
    // up, or a single-player set-up of the side in m_bEnemySideInSession.
    int RunSetup(const CString& strDataDir);
    int GetState() const { return m_nState; }

    // ---- The arena and the connection roads (SessionArena.cpp) ----
    // 1 when a multiplayer game is connected and ready, 0 to go back.
    int RunMenu();
    int PostGameAndWait();
    int JoinFromServerList();
    int ConnectDirect();
    int ChooseAndJoinTeam();
    // The join road's two ends, around its wait: the request to the
    // captain of the side the player chose, then (once nothing is awaited
    // any more) the seat on that side when he said Yes and the versions
    // agree: 1 then, else 0 with the connection closed.
    void AskToJoinSide(BOOL bEnemySide);
    BOOL IsJoinAwaited() const { return m_bJoinPending || m_bVersionCheck; }
    int TakeJoinedSeat();
    int CreateGameDialog();
    // Announces the game in progress; the reply names its chat file.
    BOOL AnnounceGame();
    // The arena's list of posted games; FALSE when there is no reply. Lines
    // with fewer than six fields are skipped.
    BOOL FetchGameList(std::vector<struct CArenaGame>& games);
    // Posts the player's totals (a game posted on the arena only).
    void PostArenaTotals(int nWins, int nLosses);
    // A chat line for the arena's chat of a posted game (worker request).
    void PostArenaChat(const CString& strLine);
    // The URL of an arena request: the link, then each name and value
    // encoded and joined with "?" and "&".
    static CString ArenaUrl(const CString& strLink, std::initializer_list<std::pair<const char*, CString>> fields);
    // A synchronous request's first reply line; FALSE when there was none.
    BOOL ArenaRequest(const CString& strUrl, CString& strFirstLine);
    // The text after the first "|" of a reply line, bars trimmed; FALSE for
    // a line without one.
    static BOOL ReplyValue(const CString& strLine, CString& strValue);
    // Runs the Multiplayer Setup dialog; TRUE when the game started.
    BOOL RunSetupDialog(BOOL bHost);
    // A new game is being set up on this session (the set-up dialog opens):
    // neither side's end has come. The ends of the last game stay told
    // until then: the game loop and the results read them after its
    // mission closed.
    void BeginSetUp();
    // The set-up ended with the game started: this player captains his
    // side, and his game is under way from now on (a team-mate's only once
    // he has concurred with a start and its go came).
    void StartAsCaptain();

    // Takes over a message layer that is open and connected (the set-up
    // roads make it; tests hand one over).
    void AttachMessageLayer(std::unique_ptr<CMessage> pLayer, int nConnection);
    // Which received frames tell a state a later one tells again (the
    // session layer's StateKeyOf): a whole, readable units record, keyed
    // by the units it names. A large side goes in several records, each
    // naming units of its own, so each is a state of its own. A repeated
    // start question (type 8) is a state too: the newest unread one stands
    // for all.
    static BOOL UnitsRecordState(const BYTE* pFrame, int nSize, std::string& key);
    CMessage* GetMessageLayer() const { return m_pLink; }
    void SetHost(CSessionHost* pHost) { m_pHost = pHost; }

    // Lists the players to answer a start request and sends it: 0 when the
    // players cannot be listed, else 1.
    virtual int BeginWaitForPlayers();
    // The start request's wait is given up (its mission is going, or the
    // waiter left it): its "Please Wait..." box closes and nothing is
    // awaited any more. An answer that comes later finds no wait.
    void EndStartWait();
    // This player concurred with a start request and waits for its asker's
    // go: his own Time/Start does nothing meanwhile.
    BOOL IsAwaitingGo() const { return !m_strGoFrom.IsEmpty(); }
    virtual void ClearRequestFlags();
    virtual BOOL IsOpponentConnected() const;
    virtual void DeleteArenaPost();
    void DeleteArenaTalk();
    // FALSE when the link is lost.
    virtual BOOL ProcessMessages();
    // A dispatch pass of this session is on the stack: whatever would end
    // the mission or delete the session waits until it has returned.
    BOOL IsDispatching() const { return m_nDispatchDepth > 0; }
    // Messages wait that the last pass left for the next (it serves a
    // bounded number).
    BOOL HasWaitingMessages() const;
    // The link to the other players is gone, found by the dispatch pass or
    // by the game loop's count of the players: "Disconnected!" is shown
    // once, whichever road finds it first, and the layer goes. Without a
    // layer there is nothing left to tell.
    void ReportLinkLost();
    // This player leaves the game: the units he commands go back to his
    // captain (or, when he is the captain, to a team-mate still playing),
    // then every other player is told, by name and side, that he left.
    // Said once.
    virtual int LeaveGame();
    BOOL HasOpponentSurrendered() const;
    BOOL ListTeamMates();
    // Asks the own side's players to agree to a surrender; their answer
    // clears the wait flag, an agreement sets the reply flag.
    virtual void RequestSurrender();
    void AbortConnection();
    void SetOutputPending() { m_bOutputPending = TRUE; }
    // Asks the start question; TRUE when the player concurred.
    BOOL OnStartRequest(const CString& strName);
    // The chat log window (modeless); its lines stay while it is closed.
    virtual BOOL IsChatWindowShown() const;
    virtual void ShowChatWindow(BOOL bShow);
    CChatLogDlg& GetChatLog() { return *m_pChatLog; }
    // Sends one chat line to everybody (and to the arena's chat of a posted
    // game).
    void SendChatLine(const CString& strText);
    // Frames and sends one game message; 0 when there is no link. An empty
    // message goes as one zero byte.
    virtual int SendGameMessage(const void* pPayload, int nLength, DWORD dwType, DWORD dwFlags, const CString& strText);
    // Tells the other players that the game was saved as m_strGameFile
    // (type 0x200, the name without its extension, then the saver's screen
    // name): each is asked to save it under the same name.
    void SendSavedNotice();
    // Sends the screen name with its terminating zero.
    int SendScreenName(DWORD dwType, DWORD dwSelector, const CString& strTo = CString());
    // Clears the per-game fields (a new document).
    void ClearGameFields();
    // The game was decided (an end test here or at the opponent's, or a
    // surrender): it is recorded once, whichever side's end came first.
    BOOL HasGameEnded() const;
    // Tells every other copy the game's end as this copy's end test found
    // it: "won " or "lost" for the sender, then the sender's side as a
    // word, so that a team-mate takes the outcome as its own and an
    // opponent as the other, then the game second at which it was found
    // (32-bit, all ones when unknown), at which every copy's results page
    // speaks, then the sender's screen name with its zero. A result without
    // the side is an opponent's; one without the second speaks at the
    // receiver's own clock; one without the name is counted as one player's
    // whose name is not known. The end is also this copy's own from now on:
    // its game is over. A copy told of the end by another's result answers
    // with the same message for the end it then holds, so that every copy
    // hears from every other how its game ended there.
    void SendGameResult(BOOL bWon, LONG nSeconds);
    // Every other player of this game has told his copy's result, or has
    // left it, or can no longer be reached (the link is gone or the players
    // cannot be listed): what the copies hold of the end can change no more
    // through this session, and the results page may be written.
    BOOL HasEveryResult() const;
    // The "Please Wait..." box of the end's wait for the other copies'
    // results (no Cancel: the wait ends by itself, on their results or on
    // the link's end).
    void ShowResultsWait(BOOL bShow);
    // The game second of the end this copy holds, or kUnknownSecond when
    // none is held or its teller did not say.
    LONG GetEndSecond() const { return m_nEndSecond; }
    static constexpr LONG kUnknownSecond = -1;
    // Tells every other copy that this player stopped the clock (type 16):
    // the screen name, then the game second the clock stands at (32-bit),
    // at which every copy's clock is left. An older program's stop carries
    // the name only.
    void SendClockStopped(LONG nSecond);
    // Tells every other copy that this team's surrender is agreed (type
    // 13), with the game second its clock stopped at (32-bit), at which
    // every copy's clock is left. An older program's says no second. The
    // surrender is then this copy's end. FALSE, and nothing sent, when the
    // game had ended already: a game ends once.
    BOOL SendSurrenderAgreed(LONG nSecond);
    // Reads the persona record of the screen name (wins and losses).
    BOOL LoadPersona();
    // The persona editor; on OK the new name is taken and written to the profile.
    void EditPersona();
    // The text of this program's "[version message]".
    void SetVersionText(const CString& strText) { m_strVersionText = strText; }
    // The join handshake's two sends: a joiner's request (type 17) and the
    // captain's acceptance with the version text (types 15 and 18), to the
    // joiner alone.
    void SendJoinRequest();
    void SendJoinAcceptance(const CString& strJoiner);
    // The file is one of the "*.asc" missions of the data folder.
    BOOL IsLocalMissionFile(const CString& strFile) const;
    CSessionHost* GetHost() const { return m_pHost; }
    // The host says the game is going: every wait of the session ends.
    BOOL IsGameGoing() const;
    const CString& GetVersionText() const { return m_strVersionText; }
    // Dispatches one message as if it had arrived (the dispatch pass's
    // body; the fuzz target drives it). FALSE when the pass must end.
    BOOL DispatchMessage(DWORD dwType, const BYTE* pData, int nLength);
    // The player who sent the message being dispatched, as the relay
    // stamped it; empty when the link does not say (a link of two ends,
    // whose one peer sent everything). A message that names another
    // player as its author is refused: it speaks for its sender alone.
    const CString& GetFrameSender() const { return m_strFrameSender; }
    // The captain of this player's side: this player when he is, else the
    // one he knows as his captain (empty when none is known).
    CString GetSideCaptain() const;
    // Dispatches one message that the session layer says the player
    // strFrom sent (empty when it does not say): the units a units record
    // names are his, and a message in another's name is refused.
    BOOL DispatchMessageFrom(const CString& strFrom, DWORD dwType, const BYTE* pData, int nLength);

    // Persona.
    CString m_strScreenName;
    WORD m_wWins;
    WORD m_wLosses;
    // Game.
    CString m_strGameId;
    // The key the arena gave this host's post: its results go with it,
    // after the post has been withdrawn.
    CString m_strPostKey;
    CString m_strChatFile;
    CString m_strScenarioFile;  // the mission file
    CString m_strMissionName;
    CString m_strCaptainName;
    CString m_strOpponentName;  // the set-up's opponent
    // The network saved game's file name, relative to the saved-games
    // folder, with its extension: the one this player chose, or the one
    // another player saved under and this player agreed to.
    CString m_strGameFile;
    BOOL m_bEnemySide;
    CString m_strPassword;
    BOOL m_bPasswordRequired;
    BOOL m_bEnemySideInSession;  // the Friend or Foe answer of Scenario Setup
    CArenaLinks m_links;
    int m_nHostPort;  // where a host listens; 0 takes a free port
    int m_nMenuChoice;
    // Connection.
    int m_nConnection;
    // Waiting for answers to a start request.
    CStringArray m_astrWaiting;
    BOOL m_bWaiting;
    // Flags, 10.103's request flags under the names the shell uses.
    BOOL m_bStarted;
    BOOL m_bOtherAskedFirst;  // start accepted
    BOOL m_bAllAnswered;      // answers complete
    BOOL m_bAnswerAgreed;     // all agreed
    BOOL m_bGameOver;
    BOOL m_bConnectionBroken;
    int m_nArenaPosted;
    BOOL m_bInternetSession;
    CStringArray m_astrTeamMates;
    BOOL m_bSurrendered;
    BOOL m_bSurrenderWait;  // surrender requested by this player
    BOOL m_bSurrenderReply;  // that surrender is agreed
    BOOL m_bSurrenderConcurred;
    BOOL m_bSurrenderAnnounced;
    BOOL m_bSurrenderRefused;
    // A team's surrender (13) was acted on: the reset (14) that follows it
    // clears the handshake's flags but not its outcome.
    BOOL m_bSurrenderSettled;
    BOOL m_bOpponentSurrendered;
    BOOL m_bEnded;
    BOOL m_bOpponentLost;
    // The game's end as this copy holds it, found here or told (valid while
    // m_bGameOver or m_bOpponentLost): this player's outcome, and whether
    // the box and the record have said it yet. Two ends that cross on the
    // link are settled by one rule on every copy (OnGameOver).
    BOOL m_bEndWon;
    BOOL m_bEndAnnounced;
    // The players whose result for this game has come (by name), and how
    // many results came without a name (an older program's).
    CStringArray m_astrResultsIn;
    int m_nNamelessResults = 0;
    // This copy has sent its result for this game (its own end or the one
    // it was told).
    BOOL m_bResultSent = FALSE;
    BOOL m_bExitNotice;
    BOOL m_bLeft;
    BOOL m_bGameStateReceived;
    BOOL m_bTeamCaptain;
    BOOL m_bJoinPending;
    // The captain whose acceptance this joiner took (as the relay stamped
    // him): his version text alone is read.
    CString m_strJoinCaptain;
    BOOL m_bJoinRefused;
    BOOL m_bVersionCheck;
    BOOL m_bVersionMismatch;
    BOOL m_bOutputPending;
    BOOL m_bLinkLost;  // reported once; the layer is gone
    // What ties this copy to the other players, by name: whom a start or
    // surrender request awaits (m_astrWaiting), whose go a concurred start
    // waits for (m_strGoFrom, m_goNotices), whose surrender this copy
    // concurred with (m_strSurrenderAsker), who has gone
    // (m_astrDeparted) and who was there at the last look (m_astrSeenTeam,
    // m_astrSeenOthers). Two roads change them when a player goes or
    // comes, whichever way: OnPlayerGone and OnPlayerCame.
    //
    // The players who have left this game (their leaving message came,
    // though they may still be in the session, or they dropped from it):
    // no start or surrender request awaits them, no team list offers
    // them, and the opponents are gone once none but they is left on the
    // other side. One who joins again is a player again.
    CStringArray m_astrDeparted;
    // The other players present at the last look at the session, the own
    // team's apart: one missing at the next look has gone, whether his
    // leaving message came or not.
    CStringArray m_astrSeenTeam;
    CStringArray m_astrSeenOthers;
    // Their session ids at that look.
    std::vector<std::pair<CString, DWORD>> m_seenIds;
    // The session id of the copy of each departed player that went.
    std::vector<std::pair<CString, DWORD>> m_departedIds;
    // Whom this copy told of its own leaving: only they answer it.
    CStringArray m_astrLeavingSaidTo;
    BOOL m_bHostingDirect;
    CMessage* m_pLink;  // the message layer; owned

protected:
    CSessionHost* m_pHost;
    int m_nState;
    CString m_strVersionText;
    std::vector<BYTE> m_buffer;
    int m_nDispatchDepth = 0;
    std::unique_ptr<CDialog> m_pWaitDlg;
    std::unique_ptr<CChatLogDlg> m_pChatLog;

private:
    void DeleteMessageLayer();
    // Pumps window messages until the link is connected; FALSE when the
    // player cancelled or the program quits.
    BOOL WaitForConnection(const CString& strReason, BOOL bCancel);
    BOOL OpenLayer(int nLinkKind, BOOL bHost, const CString& strHostAddress);
    // Creates and joins the own side's team group; when that fails the
    // message layer is closed and deleted (the sends meant for the team
    // would otherwise reach everybody) and FALSE is answered.
    BOOL JoinSideGroup();
    void PumpOnce();
    void OpenWaitDialog(const CString& strText);
    void CloseWaitDialog();
    void RepeatPendingRequest();
    // The bare answer of a player who concurred (his name, no units), to a
    // repeated start question.
    void SendBareStartAnswer(const CString& strTo);
    void OnStartGo(const BYTE* pData, int nLength);
    BOOL RemoveWaiting(const CString& strName);
    // The session's players (the own team's with bTeam) without the local
    // player and those who have left; FALSE when they cannot be listed.
    BOOL ListPresentPlayers(CStringArray& names, BOOL bTeam) const;
    // The players of ListPresentPlayers who sit on a side (all of them
    // where this player sits in no side's group).
    BOOL ListPlayingPlayers(CStringArray& names) const;
    void DropDeparted(CStringArray& names) const;
    // The start request of m_nAskNumber with its notice that a go follows,
    // to all or (strTo) to one player seated while it is asked.
    void SendStartQuestion(const CString& strTo);
    // A wait whose last awaited player has answered, or left, ends: the
    // start as agreed, the surrender as agreed by the team.
    void EndAnsweredWaits();
    // A new message layer is a new game: nobody has left it yet.
    void ForgetLeaving();
    int ShowMessage(const CString& strText, const char* pCaption, UINT nType);
    // The type handlers; each checks its payload.
    void OnStartRequestMessage(const BYTE* pData, int nLength, BOOL& bEndPass);
    void OnStartRefused(const BYTE* pData, int nLength);
    void OnSurrenderRequest(const BYTE* pData, int nLength);
    void OnStartAnswer(const BYTE* pData, int nLength);
    void OnSurrenderConcur(const BYTE* pData, int nLength);
    void OnSurrenderRefused(const BYTE* pData, int nLength);
    void OnSurrenderAgreed(const BYTE* pData, int nLength);
    void OnJoinAccepted(const BYTE* pData, int nLength);
    void OnJoinRequest(const BYTE* pData, int nLength);
    void OnVersion(const BYTE* pData, int nLength);
    void OnWrongVersion(const BYTE* pData, int nLength);
    void OnJoinRefused(const BYTE* pData, int nLength);
    void OnChatLine(const BYTE* pData, int nLength);
    void OnSaved(const BYTE* pData, int nLength);
    void OnLeaving(const BYTE* pData, int nLength);
    // The one road of a player who has gone, by his leaving message or by
    // dropping from the session (his program closed, killed or cut off):
    // once per player, whatever road told it first. No wait awaits him any
    // more, his units and ground go to his heir, and the player is told.
    // nCopyId: the session id of the copy that went (0 unknown).
    // bComesBack: he joined again under his name at once (OnPlayerCame
    // follows), so no wait ends for want of him and only that copy's
    // promises lapse.
    void OnPlayerGone(const CString& strName, BOOL bTeamMate, DWORD nCopyId, BOOL bComesBack);
    // The id seen for the player at the last look; 0 when none.
    DWORD SeenIdOf(const CString& strName) const;
    // A message from a gone player's name under another session id: he
    // joined again, and comes before his new copy's message is read.
    void NoticeReturnBySender();
    // Takes the gone road for every player the session no longer lists,
    // and the come road for every one it lists again.
    void NoticeGonePlayers();
    // A player who had gone is in the game again (he joined under his
    // name): every list of players holds him again, and his next going is
    // told as the first was.
    void OnPlayerCame(const CString& strName);
    BOOL IsDeparted(const CString& strName) const;
    // A "leaving seen" that answers the leaving this copy said, from a
    // player it said it to.
    BOOL AnswersOwnLeaving(const BYTE* pData, int nLength) const;
    // What this copy promised the player (all players when null): a start
    // he asked for sends no go and is off, as after a refusal, so that any
    // player may ask again; a surrender he asked for is this player's no
    // more, unless it was agreed.
    // nGoneId: only what was promised to that copy of him lapses (0: all).
    void LetPromisesLapse(const CString* pName, DWORD nGoneId);
    // Whether a message naming strNamed as its author came from him (or
    // from a link that does not say who sent it); one that did not is
    // logged and refused.
    BOOL SpeaksForSender(const CString& strNamed, const char* pWhat) const;
    // Who takes over what a player of this side leaves: a team-mate's goes
    // to his captain, a captain's to the first by name of the team-mates
    // still playing. Every copy of the side finds the same player by
    // itself; empty when nobody of the side is left.
    CString HeirOf(const CString& strName) const;
    void OnGameOver(const BYTE* pData, int nLength);
    // A player of this copy's side, as the session lists the side now or
    // saw it at its last look.
    BOOL IsOwnSidePlayer(const CString& strName) const;
    // The surrender of the side this player's outcome bWon says gave up
    // is the game's end here.
    void SettleSurrender(BOOL bWon, LONG nSecond);
    void OnClockStopped(const BYTE* pData, int nLength);
    // A result that came after this copy's game had ended by a result:
    // the end both hold, or the one the rule for crossing ends keeps.
    void SettleCrossingEnd(BOOL bToldWon, LONG nToldSecond);
    // The result message of the end this copy holds, once per game.
    void SendHeldResult(BOOL bWon, LONG nSeconds);
    void NoteResultFrom(const CString& strName);
    LONG m_nEndSecond = kUnknownSecond;
    // That sender, as the commander of the units his record names: nobody
    // once he has gone.
    CString CommanderFrom() const;
    // The asker whose go this player waits for, and every asker who said a
    // go will follow the request he sends next, with his number for it
    // (each asker's own: notices of several askers may cross).
    // Each kept with the session id of the copy that said it: a player who
    // joined again under his name is not held to his earlier copy's word.
    CString m_strGoFrom;
    DWORD m_nGoFromId = 0;
    struct SGoNotice
    {
        CString strAsker;
        DWORD nNumber = 0;
        DWORD nSenderId = 0;
    };
    std::vector<SGoNotice> m_goNotices;
    // The session id the message being handled was stamped with; 0 where
    // the link stamps none.
    DWORD m_nFrameSenderId = 0;
    // ---- Which start request a start message is about ----
    // A request names itself: its asker and a number he counts up with each
    // question (m_nAskNumber, this player's own), told with the go notice.
    // An answer, a refusal and a go follow a tag naming the request they
    // answer, and a copy takes one only for its own open request, or for
    // the one whose go it awaits; an untagged one is an older program's,
    // taken as that program meant it. Number 0 stands for whatever request
    // of the asker is open (an answer to a repeated question, which does
    // not say).
    struct SStartTag
    {
        CString strAsker;
        DWORD nNumber = 0;
    };
    DWORD m_nAskNumber = 0;
    DWORD m_nGoFromNumber = 0;
    std::vector<std::pair<CString, SStartTag>> m_startTags;  // the last tag of each sender
    void SendStartTag(const CString& strAsker, DWORD nNumber, const CString& strTo);
    void OnStartTag(const BYTE* pData, int nLength);
    // The tag the sender of the message being dispatched sent last, taken
    // (FALSE when he sent none: an older program).
    BOOL TakeStartTag(SStartTag& tag);
    // Whether the tag names this player's own open request.
    BOOL TagsOwnRequest(const SStartTag& tag) const;
    // The start request a refusal or an answer is about, as it goes out.
    void SendStartReply(DWORD dwType, const CString& strAsker, DWORD nNumber, const std::vector<BYTE>* pBody,
                        const CString& strTo);
    // The asker of the surrender this player concurred with: the
    // concurrence lapses with him.
    CString m_strSurrenderAsker;
    // See GetFrameSender.
    CString m_strFrameSender;
    // The session's players have been looked at since the layer came: one
    // listed later who was not then has come.
    BOOL m_bRosterSeen = FALSE;
    // When a pending request was last asked (or repeated), and the dispatch
    // pass that repeated it: a pass repeats once at most.
    std::chrono::steady_clock::time_point m_lastAsked{};
    int m_nPass = 0;
    int m_nRepeatPass = -1;
};

// The name at the start of a payload: up to its zero or the payload's end;
// the count of bytes it took (zero included) goes to *pUsed.
CString ReadPayloadName(const BYTE* pData, int nLength, int* pUsed = nullptr);
