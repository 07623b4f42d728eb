#pragma once
// The session layer under the session links: one session of up to ten
// players, hosted by one program and joined by the others, with two teams
// as groups ("friend" and "enemy"), guaranteed sends to a player, a group or
// everybody, and a blocking receive for a link's receive thread.
//
// The host runs a relay (SessionRelay.h) and every player, the host
// included, is connected to it over TCP. Replies of the relay arrive on the
// network thread and are kept here under a lock; the calls below may come
// from the user-interface thread and from one receive thread at once.
//
// The session is lost when the connection to the relay ends, or when the
// other players have all gone (their connections ended): a blocked Receive
// then answers 0 after "Opponent disconnected" has been posted to the
// user-interface thread, once per session. Closing the session ourselves
// shows nothing; a notice still on its way when the session is destroyed
// is dropped.
//
// Each end beats (SessionRecord::Alive) so that a relay or a player that
// goes silent without closing is lost after kSilenceMs as a closed one is.
// Data waiting for the receive road is held up to kMaxQueuedBytes; a peer
// that sends more than that ahead of the game loses the session, with the
// same notice. A message that tells the whole of some state (SetStateKey)
// is not piled up behind a game that reads nothing for a while (a player
// holding a menu or a question open): the sender's next one of the same
// state takes its place, at the end of the queue, so everything else keeps
// its order and only a state already told again is left unread. A state
// told in parts (a large side's units, a few hundred to a record) keeps
// one unread message per part: each part is a state of its own, named by
// what it tells of, and a part never takes the place of another.
//
// Failures are shown in a message box with the caption "Error" and the call
// answers failure. A join ends at its time-out or when CancelJoin is called.
//
// Addresses: "A.B.C.D" or "A.B.C.D:PORT"; without a port the profile's
// Multiplayer/Port (28740). A host may give ":PORT"; port 0 takes a free
// port, which GetHostPort then tells.

#include "net/SendPiece.h"
#include "net/SessionRecord.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CRelayServer;
class CTcpConnection;

// The session's application identifier, {949A21E1-6179-11CF-954F-00AA006C2657}.
extern const BYTE kSessionAppId[SessionRecord::kAppIdSize];

// Splits an address into host and port; FALSE when it is not one.
BOOL ParseSessionAddress(const CString& text, CString& host, int& port);

class CPlaySession
{
public:
    static constexpr int kDefaultPort = 28740;
    static constexpr int kDialogMaxPlayers = 10;
    static constexpr int kAddressMaxPlayers = 2;
    static constexpr int kDefaultJoinTimeoutMs = 10000;
    static constexpr const char* kAddressSessionName = "KDR";
    static constexpr long long kMaxQueuedBytes = 16LL * 1024 * 1024;
    // What each queued record is counted as beyond its bytes.
    static constexpr long long kQueuedRecordCost = 64;

    struct SessionInfo
    {
        CString name;
        int players = 0;
        int maxPlayers = 0;
        BOOL passwordRequired = FALSE;
        int passwordRight = -1;  // a query with a password: 1 or 0
    };

    // What a received message's bytes tell of it: TRUE for one that tells
    // the whole of a state, with `key` naming that state (a later message
    // of the same sender and key tells it again); FALSE for one that must
    // be read as it came. Called on the network thread; it looks at
    // nothing but the bytes.
    using StateKeyOf = BOOL (*)(const BYTE* pData, int nSize, std::string& key);

    // The process-wide session behind the DP functions.
    static CPlaySession& Default();

    CPlaySession();
    ~CPlaySession();
    CPlaySession(const CPlaySession&) = delete;
    CPlaySession& operator=(const CPlaySession&) = delete;

    void SetHost(BOOL bHost) { m_bHost = bHost; }
    BOOL IsHost() const { return m_bHost; }
    CString& HostAddress() { return m_strHostAddress; }
    CString& SessionName() { return m_strSessionName; }
    CString& Password() { return m_strPassword; }
    CString& PlayerName() { return m_strPlayerName; }
    CString& TeamName() { return m_strTeamName; }

    // The host dialog or the join dialog; 1 when a session was opened.
    int RunSessionDialog();
    // Hosts (at the host address's port) or joins the host address.
    BOOL ConnectByAddress();
    // The two roads under the dialogs and the address.
    BOOL HostSession(int nMaxPlayers);
    BOOL JoinSession();
    // Asks the host at an address which session it holds, and whether the
    // password is right when one is given.
    BOOL QuerySession(const CString& address, SessionInfo& info, const CString* pPassword = nullptr);
    void SetJoinTimeout(int nMilliseconds) { m_nJoinTimeoutMs = nMilliseconds; }
    // Which received messages a later one of the same state from the same
    // sender replaces while they wait unread (none when null).
    void SetStateKey(StateKeyOf pKeyOf);
    // Called on the network thread when the players of the session change
    // (one came, went or changed his team): a program whose clock stands
    // waits for events, and a player who dropped without a word sends none,
    // so it is woken to look. None when null.
    using RosterChanged = void (*)();
    void SetRosterChanged(RosterChanged pNotify);
    void CancelJoin();
    int GetHostPort() const;

    void Close();
    BOOL IsOpen() const;
    BOOL CountPlayers(int* pCount);
    BOOL RemoveGhostPlayers(int* pCount);
    int Receive();
    // On the user-interface thread, once it finds the session gone: shows
    // "Opponent disconnected" now when the loss is one the receive road
    // tells and it has not been shown yet. The receive thread's notice may
    // not have been posted yet, or may wait behind the dialogs that end the
    // game; once shown here, that notice shows nothing.
    void ShowLossNotice();
    const BYTE* GetReceivedData() const { return m_received.data(); }
    BYTE* GetReceivedData() { return m_received.data(); }
    int GetReceivedSize() const { return m_nReceivedSize; }
    // The player who sent what Receive took.
    DWORD GetReceivedSender() const { return m_nReceivedSender; }
    // To the player of that name when one is given (FALSE when he is not
    // in the session: it goes to nobody else), else to the team group with
    // bToTeam, else to everybody.
    BOOL SendToPlayer(const void* pData, int nSize, BOOL bToTeam, const CString& strName);
    // The same for bytes given in pieces, sent as one run.
    BOOL SendToPlayer(const CSendPiece* pPieces, int nCount, BOOL bToTeam, const CString& strName);
    int CreateTeam();
    int JoinTeam();
    // The lists below answer the roster as of the messages handed to the
    // receive road: a player's coming or going is listed behind what he
    // sent before it.
    int ListGroupPlayers(CStringArray& names);
    int ListGamePlayers(CStringArray& names);
    // The players of ListGamePlayers who are in a group, with their ids in
    // *pIds when asked.
    int ListTeamedPlayers(CStringArray& names, std::vector<DWORD>* pIds);
    DWORD GetLocalPlayerId() const;
    // Whether the roster as last received, ahead of the messages still
    // queued, seats the player in the team's group.
    BOOL RosterSeats(const CString& strPlayer, const CString& strTeam) const;
    // The name of the player with that id as a received frame's stamp
    // carries it (Message.h): every player the session has listed is
    // named, also once he has gone, so that what he sent before he went
    // still speaks for him. FALSE for an id never listed.
    BOOL NameOfPlayer(DWORD nStamp, CString& strName) const;
    DWORD GetDefaultTarget() const;

    // The bytes of the relay's records, as they arrive (network thread).
    void OnRelayBytes(const BYTE* data, int size);

private:
    enum class Answer
    {
        None,
        Welcome,
        Refused,
        Info
    };

    BOOL Connect(const CString& host, int port, int timeoutMs, BOOL bShowFailure);
    BOOL SayHello(int timeoutMs);
    void SendRecord(const std::vector<BYTE>& record);
    // Posts "Opponent disconnected" once for a session we did not close,
    // unless the user-interface thread has shown it first (lock held).
    void NoticeLoss();
    void OnRelayClosed();
    void TakeRoster(const CSessionRoster& roster);
    void Fail(const char* text);
    void ResetState();

    BOOL m_bHost = FALSE;
    CString m_strHostAddress;
    CString m_strSessionName;
    CString m_strPassword;
    CString m_strPlayerName;
    CString m_strTeamName;
    int m_nJoinTimeoutMs = kDefaultJoinTimeoutMs;
    std::atomic<bool> m_bCancelJoin{false};

    std::unique_ptr<CRelayServer> m_pRelay;
    int m_nHostPort = 0;

    mutable std::mutex m_lock;  // guards everything below
    std::condition_variable m_changed;
    std::shared_ptr<CTcpConnection> m_pConnection;
    CRecordStream m_stream;  // network thread only
    CRecordWriter m_out;
    CSessionRoster m_roster;
    // The roster as of the messages the receive road has handed over: what
    // the player lists answer, so that a player's going or coming is read
    // after his last message before it, never ahead of it. The receive
    // road holds a message it took until it asks for the next (bHanding).
    CSessionRoster m_readRoster;
    BOOL m_bHanding = FALSE;
    // Every player listed in this session, by his id as a frame stamp
    // carries it; bounded by the stamp's range.
    std::map<DWORD, CString> m_namedPlayers;
    DWORD m_nLocalId = 0;
    DWORD m_nDefaultTarget = 0;
    Answer m_answer = Answer::None;
    BYTE m_nRefusal = 0;
    SessionInfo m_info;
    struct Queued
    {
        DWORD sender = 0;
        std::vector<BYTE> bytes;
        BOOL bReplaced = FALSE;  // a later one told the same state: skipped
        BOOL bState = FALSE;     // tells the state `key` names
        std::string key;
        // A roster that came behind the messages before it: the lists
        // take it once the receive road has handed those over.
        BOOL bRoster = FALSE;
        CSessionRoster roster;
    };
    // Queues a received message, in place of the sender's unread one of the
    // same state; FALSE when the queue would hold more than its bound.
    BOOL QueueReceived(DWORD sender, const BYTE* bytes, int size);
    // What a queued message counts against the bound.
    static long long QueuedCost(const Queued& message)
    {
        return static_cast<long long>(message.bytes.size() + message.key.size()) + kQueuedRecordCost;
    }

    std::deque<Queued> m_queue;
    long long m_nQueuedBytes = 0;
    StateKeyOf m_pStateKeyOf = nullptr;
    RosterChanged m_pRosterChanged = nullptr;
    // The number the queue's front has among all messages ever queued, and
    // where each sender's unread message of each state stands by that
    // count: only unread ones are named, so a peer that names ever new
    // states grows this no further than the queue.
    unsigned long long m_nQueueFront = 0;
    std::map<std::pair<DWORD, std::string>, unsigned long long> m_unreadState;
    BOOL m_bConnected = FALSE;
    BOOL m_bLost = FALSE;
    BOOL m_bRelayGone = FALSE;  // our connection to the relay ended
    BOOL m_bClosing = FALSE;
    BOOL m_bHadOthers = FALSE;
    BOOL m_bLostNoticed = FALSE;
    BOOL m_bReceiving = FALSE;  // a receive road runs, so a loss is told even if we close first
    // Whether the loss notice has been shown: shared with the posted notice,
    // which may run after this session has been reset or has gone.
    std::shared_ptr<std::atomic<bool>> m_pLossShown = std::make_shared<std::atomic<bool>>(false);

    // Receive thread only.
    std::vector<BYTE> m_received;
    int m_nReceivedSize = 0;
    DWORD m_nReceivedSender = 0;
};
