/*
 * Runs one network play session through a relay. Hosting starts a local relay server and connects
 * to it over loopback, while joining connects to a remote relay; both then send a Hello and wait
 * on m_changed for a Welcome or Refuse. Received bytes arrive on the connection's thread in
 * OnRelayBytes, which parses records under m_lock, updates the roster and queues game data for the
 * game thread to drain through Receive. m_lock guards all session state, and m_changed is notified
 * whenever an answer, roster, message or loss arrives, waking whichever call is waiting. Each
 * host, join or query begins with Close then ResetState.
 */
#include "net/PlaySession.h"

#include "net/Message.h"
#include "net/NetShell.h"
#include "net/SessionRelay.h"
#include "platform/net/NetLog.h"
#include "platform/net/NetThread.h"
#include "platform/net/TcpSocket.h"
#include "platform/ui/UiService.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

using namespace SessionRecord;

// These bytes are sent in every Hello and Query and copied into a hosted session's settings.
const BYTE kSessionAppId[kAppIdSize] = {0x94, 0x9A, 0x21, 0xE1, 0x61, 0x79, 0x11, 0xCF,
                                        0x95, 0x4F, 0x00, 0xAA, 0x00, 0x6C, 0x26, 0x57};

namespace
{
using Clock = std::chrono::steady_clock;

// Each join attempt waits at most kConnectAttemptMs and pauses kConnectRetryMs before the next
// one. kAnswerTimeoutMs bounds each wait for a reply from the relay.
constexpr int kConnectAttemptMs = 1000;
constexpr int kConnectRetryMs = 250;
constexpr int kAnswerTimeoutMs = 5000;
// The notice of a session lost.
constexpr const char* kLossText = "Opponent disconnected";
constexpr const char* kLossCaption = "DirectPlay Error";
constexpr UINT kLossType = MB_OK | MB_ICONSTOP;
constexpr const char* kErrorCaption = "Error";

// The result is negative once the deadline has passed, so callers clamp it before using it as a
// timeout.
int MillisecondsLeft(Clock::time_point deadline)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

// Adds the name of every player of the roster but the local one and the
// ghosts for whom list(player) holds.
template <class FList>
void AddOtherPlayers(const CSessionRoster& roster, DWORD nLocalId, FList list, CStringArray& names)
{
    // Ghosts and the local player are skipped before list is asked, so a predicate with side
    // effects only runs for players who will be added.
    for (const CSessionRoster::Player& p : roster.players)
        if (!p.ghost && p.id != nLocalId && list(p))
            names.Add(p.name);
}
}  // namespace

// Splits host[:port]. Without a colon, the port comes from the Multiplayer Port profile value or
// kDefaultPort. For example, "srv:8080" gives srv and 8080, while "srv:", "srv:8x" and "srv:70000"
// fail. An empty host passes here; joins and queries reject it themselves.
BOOL ParseSessionAddress(const CString& text, CString& host, int& port)
{
    port = NetProfileInt("Multiplayer", "Port", CPlaySession::kDefaultPort);
    const int colon = text.Find(':');
    host = colon < 0 ? text : text.Left(colon);
    if (colon >= 0)
    {
        const CString digits = text.Mid(colon + 1);
        // Capping the port at five digits keeps value from overflowing int before the 65535 check.
        if (digits.IsEmpty() || digits.GetLength() > 5)
            return FALSE;
        int value = 0;
        for (int i = 0; i < digits.GetLength(); ++i)
        {
            if (digits[i] < '0' || digits[i] > '9')
                return FALSE;
            value = value * 10 + (digits[i] - '0');
        }
        if (value > 65535)
            return FALSE;
        port = value;
    }
    return TRUE;
}

CPlaySession& CPlaySession::Default()
{
    // One process-wide session, built on first use.
    static CPlaySession session;
    return session;
}

// The network thread must outlive every session, the process-wide one too.
CPlaySession::CPlaySession() { StartNetThread(); }

// A notice of this session's loss that is still on its way goes with the
// session: whoever serves the event loop next would be told of a session
// that no longer exists.
CPlaySession::~CPlaySession()
{
    Close();
    m_pLossShown->store(true);
}

void CPlaySession::Fail(const char* text) { NetShowMessage(text, kErrorCaption, MB_OK | MB_ICONSTOP); }

void CPlaySession::ResetState()
{
    // m_bCancelJoin, m_pConnection and m_pRelay are not touched here. Callers run Close first,
    // which releases the link and the relay.
    std::lock_guard<std::mutex> lock(m_lock);
    m_stream.Clear();
    m_roster = CSessionRoster();
    m_readRoster = CSessionRoster();
    m_bHanding = FALSE;
    m_namedPlayers.clear();
    m_nLocalId = 0;
    m_nDefaultTarget = 0;
    m_answer = Answer::None;
    m_nRefusal = 0;
    m_queue.clear();
    m_nQueuedBytes = 0;
    m_nQueueFront = 0;
    m_unreadState.clear();
    m_bConnected = FALSE;
    m_bLost = FALSE;
    m_bRelayGone = FALSE;
    m_bClosing = FALSE;
    m_bHadOthers = FALSE;
    m_bLostNoticed = FALSE;
    m_bReceiving = FALSE;
    // The session before this one is gone as if destroyed: a notice of its
    // loss still on its way goes with it, not into the next game's set-up.
    if (m_pLossShown)
        m_pLossShown->store(true);
    // Each session gets its own flag, so a later loss notice cannot be silenced by the previous
    // session's flag.
    m_pLossShown = std::make_shared<std::atomic<bool>>(false);
}

int CPlaySession::GetHostPort() const { return m_nHostPort; }

void CPlaySession::CancelJoin() { m_bCancelJoin = true; }

BOOL CPlaySession::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bConnected;
}

BOOL CPlaySession::ConnectByAddress()
{
    // Hosting by address uses the fixed address session name and player limit.
    if (m_bHost)
    {
        m_strSessionName = kAddressSessionName;
        return HostSession(kAddressMaxPlayers);
    }
    return JoinSession();
}

BOOL CPlaySession::HostSession(int nMaxPlayers)
{
    // Close comes before ResetState because it needs m_bConnected and the old connection to send
    // Bye. Reset first would skip that.
    Close();
    ResetState();
    CString host;
    int port = 0;
    if (!ParseSessionAddress(m_strHostAddress, host, port))
    {
        Fail("Could not create session.");
        return FALSE;
    }
    CSessionSettings settings;
    std::memcpy(settings.appId, kSessionAppId, kAppIdSize);
    settings.name = m_strSessionName;
    settings.password = m_strPassword;
    settings.maxPlayers = nMaxPlayers;
    CString error;
    // On failure Start returns null and fills error, which is only logged; the user sees a general
    // message.
    m_pRelay = CRelayServer::Start(settings, port, &error);
    if (!m_pRelay)
    {
        NetLog("no session on port %d: %s", port, error.GetString());
        Fail("Could not create session.");
        return FALSE;
    }
    m_nHostPort = m_pRelay->GetPort();
    // The host joins its own relay like any remote player, so rosters and data reach it by the
    // same path.
    if (!Connect("127.0.0.1", m_nHostPort, kAnswerTimeoutMs, FALSE) || !SayHello(kAnswerTimeoutMs))
    {
        // This Close also stops the relay just started.
        Close();
        Fail("Could not create player.");
        return FALSE;
    }
    return TRUE;
}

BOOL CPlaySession::JoinSession()
{
    Close();
    ResetState();
    // ResetState leaves this flag alone, so it is cleared here; a CancelJoin from another thread
    // is then seen between connect attempts and in the Hello wait.
    m_bCancelJoin = false;
    CString host;
    int port = 0;
    if (!ParseSessionAddress(m_strHostAddress, host, port) || host.IsEmpty())
    {
        Fail("Could not join session.");
        return FALSE;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_nJoinTimeoutMs);
    // The host may not be listening yet: try again until the time is up.
    while (!Connect(host, port, std::min(kConnectAttemptMs, std::max(MillisecondsLeft(deadline), 1)), FALSE))
    {
        // A cancelled join ends quietly, without a message.
        if (m_bCancelJoin)
            return FALSE;
        if (MillisecondsLeft(deadline) <= 0)
        {
            Fail("Could not join session.");
            return FALSE;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kConnectRetryMs));
    }
    // The Hello gets the join's remaining time but never less than kAnswerTimeoutMs, so a slow
    // connect still leaves five seconds for the answer.
    if (!SayHello(std::max(MillisecondsLeft(deadline), kAnswerTimeoutMs)))
    {
        BYTE refusal = 0;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // A refusal code is only taken from a Refuse answer. A timeout or a lost link gives 0.
            refusal = m_answer == Answer::Refused ? m_nRefusal : 0;
        }
        Close();
        if (!m_bCancelJoin)
            Fail(refusal == NameTaken ? "Could not create player." : "Could not join session.");
        return FALSE;
    }
    return TRUE;
}

BOOL CPlaySession::Connect(const CString& host, int port, int timeoutMs, BOOL bShowFailure)
{
    CString error;
    std::unique_ptr<CTcpConnection> connection = CTcpConnection::Connect(host, port, timeoutMs, &error);
    if (!connection)
    {
        NetLog("no connection to %s:%d: %s", host.GetString(), port, error.GetString());
        if (bShowFailure)
            Fail("Could not join session.");
        return FALSE;
    }
    // The connection is installed and the stream parser cleared before Start, so bytes of the new
    // link never complete a record left half-read from an older one.
    std::shared_ptr<CTcpConnection> shared(std::move(connection));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pConnection = shared;
        m_stream.Clear();
    }
    CTcpConnection::Handlers handlers;
    handlers.onData = [this](const BYTE* data, int size) { OnRelayBytes(data, size); };
    handlers.onClosed = [this] { OnRelayClosed(); };
    shared->Start(std::move(handlers));
    CRecordWriter beat;
    // The keep-alive record is an Alive with an empty body. OnRelayBytes skips exactly that shape,
    // so beats never reach the game queue.
    const std::vector<BYTE>& record = beat.Begin(Alive).Finish();
    shared->KeepAlive(kBeatMs, kSilenceMs, record.data(), static_cast<int>(record.size()));
    return TRUE;
}

BOOL CPlaySession::SayHello(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The answer is reset before sending, so only a reply to this Hello ends the wait. Only a
    // Welcome marks the session connected.
    m_answer = Answer::None;
    m_out.Begin(Hello).Bytes(kSessionAppId, kAppIdSize).Text(m_strPassword).Text(m_strPlayerName);
    if (m_pConnection)
        m_pConnection->Send(m_out.Finish().data(), static_cast<int>(m_out.Finish().size()));
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [&] { return m_answer != Answer::None || m_bLost || m_bCancelJoin; });
    if (m_answer == Answer::Welcome)
        m_bConnected = TRUE;
    return m_answer == Answer::Welcome;
}

// Opens a short-lived connection, sends a Query with the optional password, waits for an Info
// answer, and closes again before returning. info is filled even when nothing was found.
BOOL CPlaySession::QuerySession(const CString& address, SessionInfo& info, const CString* pPassword)
{
    Close();
    ResetState();
    CString host;
    int port = 0;
    if (!ParseSessionAddress(address, host, port) || host.IsEmpty() ||
        !Connect(host, port, std::min(kConnectAttemptMs * 3, m_nJoinTimeoutMs), FALSE))
    {
        return FALSE;
    }
    BOOL found = FALSE;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_out.Begin(Query).Bytes(kSessionAppId, kAppIdSize);
        if (pPassword != nullptr)
            m_out.Text(*pPassword);
        m_pConnection->Send(m_out.Finish().data(), static_cast<int>(m_out.Finish().size()));
        m_changed.wait_for(lock, std::chrono::milliseconds(kAnswerTimeoutMs),
                           [&] { return m_answer == Answer::Info || m_bLost; });
        // An Info whose maxPlayers is 0 counts as no session.
        found = m_answer == Answer::Info && m_info.maxPlayers > 0;
        info = m_info;
    }
    Close();
    return found;
}

void CPlaySession::SendRecord(const std::vector<BYTE>& record)
{
    if (m_pConnection)
        m_pConnection->Send(record.data(), static_cast<int>(record.size()));
}

// The connection is taken out under the lock but closed outside it, so a connection handler that
// locks m_lock can still run while the close completes.
void CPlaySession::Close()
{
    std::shared_ptr<CTcpConnection> connection;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A loss that came before our own close is still told: the user
        // thread may see the broken link and hang up before the receive
        // thread wakes to say so.
        if (m_bReceiving)
            NoticeLoss();
        // m_bClosing is set before waiters are woken, so Receive then returns 0 without posting a
        // loss notice, because NoticeLoss ignores a closing session.
        m_bClosing = TRUE;
        if (m_pConnection && m_bConnected)
            SendRecord(m_out.Begin(Bye).Finish());
        connection = std::move(m_pConnection);
        m_bConnected = FALSE;
        m_changed.notify_all();
    }
    if (connection)
        connection->Close();
    if (m_pRelay)
    {
        m_pRelay->Stop();
        m_pRelay.reset();
    }
}

void CPlaySession::OnRelayClosed()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // m_bClosing only decides whether the end is logged. Both flags are set either way, so waits
    // end and CountPlayers reports failure.
    if (!m_bClosing)
        NetLog("the connection to the session's host ended");
    m_bLost = TRUE;
    m_bRelayGone = TRUE;
    m_changed.notify_all();
}

void CPlaySession::OnRelayBytes(const BYTE* data, int size)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_stream.Feed(data, size);
    BYTE kind = 0;
    const BYTE* body = nullptr;
    int bodySize = 0;
    BOOL bad = FALSE;
    for (;;)
    {
        // Next returns 0 when no whole record remains and a negative value for a malformed frame.
        const int got = m_stream.Next(kind, body, bodySize);
        if (got == 0)
            break;
        if (got < 0)
        {
            bad = TRUE;
            break;
        }
        CRecordParser in(body, bodySize);
        // An Alive is only skipped when its body is empty. One with a body falls through to the
        // final branch and drops the link.
        if (kind == Alive && in.AtEnd())
        {
            continue;
        }
        // Each answer kind is accepted only while no answer has come, and Roster and Data only
        // after a Welcome. A record arriving in any other state drops the link.
        if (kind == Welcome && m_answer == Answer::None)
        {
            const DWORD id = in.U32();
            CSessionRoster roster;
            if (!in.Roster(roster) || !in.AtEnd())
            {
                bad = TRUE;
                break;
            }
            m_nLocalId = id;
            TakeRoster(roster);
            m_answer = Answer::Welcome;
        }
        else if (kind == Refuse && m_answer == Answer::None)
        {
            m_nRefusal = in.U8();
            if (!in.AtEnd())
            {
                bad = TRUE;
                break;
            }
            m_answer = Answer::Refused;
        }
        else if (kind == Info && m_answer == Answer::None)
        {
            m_info.name = in.Text();
            m_info.players = in.U8();
            m_info.maxPlayers = in.U8();
            m_info.passwordRequired = in.U8() != 0;
            // The final password-check byte is optional; without it passwordRight is -1.
            m_info.passwordRight = in.Ok() && !in.AtEnd() ? in.U8() : -1;
            if (!in.AtEnd())
            {
                bad = TRUE;
                break;
            }
            m_answer = Answer::Info;
        }
        else if (kind == Roster && m_answer == Answer::Welcome)
        {
            CSessionRoster roster;
            if (!in.Roster(roster) || !in.AtEnd())
            {
                bad = TRUE;
                break;
            }
            TakeRoster(roster);
            // The callback runs with m_lock held, so it must not call any method of this session
            // that takes the lock.
            if (m_pRosterChanged != nullptr)
                m_pRosterChanged();
        }
        else if (kind == Data && m_answer == Answer::Welcome)
        {
            const DWORD sender = in.U32();
            int dataSize = 0;
            const BYTE* bytes = in.Rest(dataSize);
            if (!in.Ok())
            {
                bad = TRUE;
                break;
            }
            // When the queue exceeds kMaxQueuedBytes, the link is dropped instead of buffering
            // without bound.
            if (!QueueReceived(sender, bytes, dataSize))
            {
                NetLog("more than %lld bytes wait for the game to read them", kMaxQueuedBytes);
                bad = TRUE;
                break;
            }
        }
        else
        {
            bad = TRUE;
            break;
        }
    }
    if (bad)
    {
        NetLog("the session's host sent a bad record (kind %d); disconnected", kind);
        // Clearing the stream discards any partial record, so nothing more is parsed from this
        // link.
        m_stream.Clear();
        m_bLost = TRUE;
        m_bRelayGone = TRUE;
        std::shared_ptr<CTcpConnection> connection = m_pConnection;
        // The lock is released around the close so the connection's onClosed handler, which locks
        // m_lock, is not blocked.
        lock.unlock();
        if (connection)
            connection->Close();
        lock.lock();
    }
    m_changed.notify_all();
}

BOOL CPlaySession::QueueReceived(DWORD sender, const BYTE* bytes, int size)
{
    Queued message;
    message.sender = sender;
    message.bytes.assign(bytes, bytes + size);
    if (m_pStateKeyOf != nullptr)
        message.bState = m_pStateKeyOf(bytes, size, message.key);
    if (message.bState)
    {
        const auto found = m_unreadState.find({sender, message.key});
        if (found != m_unreadState.end())
        {
            // Absolute indices start at m_nQueueFront. With m_nQueueFront 10 and the older entry
            // recorded as 12, it is m_queue[2].
            Queued& older = m_queue[static_cast<size_t>(found->second - m_nQueueFront)];
            m_nQueuedBytes -= QueuedCost(older);
            std::vector<BYTE>().swap(older.bytes);
            std::string().swap(older.key);
            older.bReplaced = TRUE;
            older.bState = FALSE;
            m_unreadState.erase(found);
        }
    }
    m_nQueuedBytes += QueuedCost(message);
    // The cost of the new message is already added when the limit is checked, so a message that
    // would carry the total past the limit is refused.
    if (m_nQueuedBytes > kMaxQueuedBytes)
        return FALSE;
    if (message.bState)
        m_unreadState[{sender, message.key}] = m_nQueueFront + m_queue.size();
    m_queue.push_back(std::move(message));
    return TRUE;
}

void CPlaySession::SetStateKey(StateKeyOf pKeyOf)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pStateKeyOf = pKeyOf;
}

void CPlaySession::SetRosterChanged(RosterChanged pNotify)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pRosterChanged = pNotify;
}

void CPlaySession::TakeRoster(const CSessionRoster& roster)
{
    // m_roster always holds the newest roster, while m_readRoster only advances in step with what
    // the game has read. With nothing queued or handed over it changes at once. Otherwise a roster
    // marker goes behind the queued messages, and Receive applies it when it reaches that marker.
    m_roster = roster;
    if (m_queue.empty() && !m_bHanding)
        m_readRoster = roster;
    else if (!m_queue.empty() && m_queue.back().bRoster)
        m_queue.back().roster = roster;  // the later roster tells all the earlier did
    else
    {
        Queued marker;
        marker.bRoster = TRUE;
        marker.roster = roster;
        m_queue.push_back(std::move(marker));
        m_changed.notify_all();
    }
    for (const CSessionRoster::Player& player : m_roster.players)
        m_namedPlayers[player.id % CMessage::kSenderStampLimit] = player.name;
    const int live = m_roster.CountLive();
    // Once two players were live, falling below two marks the session lost. Live counts of 2, then
    // 1 set m_bHadOthers and then m_bLost, while a host who is alone from the start is never lost
    // this way.
    if (live >= 2)
        m_bHadOthers = TRUE;
    else if (m_bHadOthers)
        m_bLost = TRUE;  // everyone else has gone
}

BOOL CPlaySession::CountPlayers(int* pCount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (pCount)
        *pCount = 0;
    if (!m_bConnected || m_bRelayGone)
        return FALSE;
    if (pCount)
        *pCount = m_roster.CountLive();
    return TRUE;
}

BOOL CPlaySession::RemoveGhostPlayers(int* pCount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bConnected)
        return FALSE;
    // These are only requests to the relay. The count below is read from the roster as it stands
    // before the relay has answered them.
    for (const CSessionRoster::Player& p : m_roster.players)
        if (p.ghost)
            SendRecord(m_out.Begin(DestroyPlayer).U32(p.id).Finish());
    if (pCount)
        *pCount = m_roster.CountLive();
    return TRUE;
}

int CPlaySession::Receive()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // m_bReceiving tells Close and ShowLossNotice that the game is reading, so a loss seen here is
    // reported.
    m_bReceiving = TRUE;
    // What this road took last has been handed over: a roster behind it
    // may be listed now.
    m_bHanding = FALSE;
    for (;;)
    {
        m_changed.wait(lock, [&] { return !m_queue.empty() || m_bLost || m_bClosing || !m_pConnection; });
        // A replaced message always has its replacement behind it.
        while (!m_queue.empty() && (m_queue.front().bReplaced || m_queue.front().bRoster))
        {
            // Each pop advances m_nQueueFront, so the absolute indices in m_unreadState stay
            // valid.
            if (m_queue.front().bRoster)
                m_readRoster = std::move(m_queue.front().roster);
            m_queue.pop_front();
            ++m_nQueueFront;
        }
        if (!m_queue.empty())
        {
            Queued& front = m_queue.front();
            m_nQueuedBytes -= QueuedCost(front);
            if (front.bState)
                m_unreadState.erase({front.sender, front.key});
            // Swapping hands the bytes to m_received without a copy and leaves the popped entry
            // empty.
            m_received.swap(front.bytes);
            m_nReceivedSender = front.sender;
            m_queue.pop_front();
            ++m_nQueueFront;
            m_nReceivedSize = static_cast<int>(m_received.size());
            // While m_bHanding is set, TakeRoster queues new rosters instead of applying them
            // ahead of the message just returned.
            m_bHanding = TRUE;
            return 1;
        }
        // Messages still queued are delivered before a loss or close ends the loop.
        if (m_bLost || m_bClosing || !m_pConnection)
            break;
    }
    NoticeLoss();
    return 0;
}

void CPlaySession::NoticeLoss()
{
    // The notice is posted at most once per session, and never for a loss caused by this session's
    // own Close. The shared flag goes with the post, and ShowLossNotice, ResetState and the
    // destructor set that same flag.
    if (m_bLost && !m_bClosing && !m_bLostNoticed)
    {
        m_bLostNoticed = TRUE;
        NetPostMessage(kLossText, kLossCaption, kLossType, m_pLossShown);
    }
}

void CPlaySession::ShowLossNotice()
{
    std::shared_ptr<std::atomic<bool>> pShown;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Told where the receive road tells it: a loss while receiving that
        // came before our own close, or one it has already noticed.
        if (!m_bLostNoticed && !(m_bReceiving && m_bLost && !m_bClosing))
            return;
        m_bLostNoticed = TRUE;
        pShown = m_pLossShown;
    }
    // Outside the lock: the box waits for the user.
    if (!pShown->exchange(true))
        NetShowMessage(kLossText, kLossCaption, kLossType);
}

BOOL CPlaySession::SendToPlayer(const void* pData, int nSize, BOOL bToTeam, const CString& strName)
{
    // A single buffer is sent as one piece.
    const CSendPiece whole{pData, nSize};
    return SendToPlayer(&whole, 1, bToTeam, strName);
}

BOOL CPlaySession::SendToPlayer(const CSendPiece* pPieces, int nCount, BOOL bToTeam, const CString& strName)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A negative piece size fails the whole send before anything is built.
    for (int i = 0; i < nCount; ++i)
        if (pPieces[i].size < 0)
            return FALSE;
    if (!m_bConnected || !m_pConnection)
        return FALSE;
    BYTE target = ToAll;
    DWORD targetId = 0;
    const CSessionRoster::Player* named = strName.IsEmpty() ? nullptr : m_roster.FindLivePlayer(strName);
    // A message meant for one player is his alone: when he has gone it
    // reaches nobody, rather than every other player, who would take it
    // as meant for them.
    if (!strName.IsEmpty() && named == nullptr)
    {
        NetLog("a message for %s not sent: he is no longer in the session", strName.GetString());
        return FALSE;
    }
    // A named player receives the message alone. Otherwise, with bToTeam and a team target set, it
    // goes to that group; in every other case it goes to everyone.
    if (named)
    {
        target = ToPlayer;
        targetId = named->id;
    }
    else if (bToTeam && m_nDefaultTarget != 0)
    {
        target = ToGroup;
        targetId = m_nDefaultTarget;
    }
    m_out.Begin(Send).U8(target).U32(targetId);
    for (int i = 0; i < nCount; ++i)
        m_out.Bytes(pPieces[i].data, pPieces[i].size);
    const std::vector<BYTE>& record = m_out.Finish();
    return m_pConnection->Send(record.data(), static_cast<int>(record.size()));
}

int CPlaySession::CreateTeam()
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_bConnected || m_strTeamName.IsEmpty())
    {
        lock.unlock();
        Fail("Could not create team.");
        return 0;
    }
    // An existing group with the team's name is simply targeted.
    if (const CSessionRoster::Group* group = m_roster.FindGroup(m_strTeamName))
    {
        m_nDefaultTarget = group->id;
        return 1;
    }
    // When two groups already exist, this returns 1 without creating or targeting one.
    if (m_roster.groups.size() >= 2)
        return 1;
    SendRecord(m_out.Begin(CreateGroup).Text(m_strTeamName).Finish());
    // The team name is copied, so the wait, which releases the lock, checks the name that was
    // requested even if m_strTeamName changes meanwhile.
    const CString team = m_strTeamName;
    m_changed.wait_for(lock, std::chrono::milliseconds(kAnswerTimeoutMs),
                       [&] { return m_roster.FindGroup(team) != nullptr || m_bLost; });
    if (const CSessionRoster::Group* group = m_roster.FindGroup(team))
    {
        m_nDefaultTarget = group->id;
        return 1;
    }
    lock.unlock();
    Fail("Could not create team.");
    return 0;
}

int CPlaySession::JoinTeam()
{
    DWORD groupId = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (const CSessionRoster::Group* group = m_roster.FindGroup(m_strTeamName))
            groupId = group->id;
    }
    // CreateTeam takes the lock itself, so it is called with no lock held. If it returns 1 without
    // creating a group, groupId stays 0 and the join fails below.
    if (groupId == 0)
    {
        if (!CreateTeam())
            return 0;
        std::lock_guard<std::mutex> lock(m_lock);
        if (const CSessionRoster::Group* group = m_roster.FindGroup(m_strTeamName))
            groupId = group->id;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    if (groupId == 0 || !m_bConnected)
    {
        lock.unlock();
        Fail("Could not join team.");
        return 0;
    }
    m_nDefaultTarget = groupId;
    SendRecord(m_out.Begin(JoinGroup).U32(groupId).Finish());
    const DWORD self = m_nLocalId;
    // Joining counts as done only once the roster lists the local id among the group's members.
    auto joined = [&] {
        const CSessionRoster::Group* group = m_roster.FindGroup(groupId);
        return group && std::find(group->members.begin(), group->members.end(), self) != group->members.end();
    };
    m_changed.wait_for(lock, std::chrono::milliseconds(kAnswerTimeoutMs), [&] { return joined() || m_bLost; });
    if (joined())
        return 1;
    lock.unlock();
    Fail("Could not join team.");
    return 0;
}

int CPlaySession::ListGroupPlayers(CStringArray& names)
{
    names.RemoveAll();
    // RemoveGhostPlayers locks on its own, so it runs before this method takes the lock.
    RemoveGhostPlayers(nullptr);
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bConnected)
        return 0;
    // Players are read from m_readRoster, the roster the game has caught up with, not the newest
    // one.
    const CSessionRoster::Group* group = m_readRoster.FindGroup(m_strTeamName);
    if (!group)
        return 0;
    for (DWORD member : group->members)
    {
        const CSessionRoster::Player* p = m_readRoster.FindPlayer(member);
        if (!p || p->ghost || member == m_nLocalId)
            continue;
        BOOL listed = FALSE;
        // A name that appears more than once among the members is listed only once.
        for (int i = 0; i < names.GetSize(); ++i)
            listed = listed || names[i] == p->name;
        if (!listed)
            names.Add(p->name);
    }
    return 1;
}

int CPlaySession::ListGamePlayers(CStringArray& names)
{
    names.RemoveAll();
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bConnected)
        return 0;
    AddOtherPlayers(
        m_readRoster, m_nLocalId, [](const CSessionRoster::Player&) { return true; }, names);
    return 1;
}

int CPlaySession::ListTeamedPlayers(CStringArray& names, std::vector<DWORD>* pIds)
{
    names.RemoveAll();
    if (pIds != nullptr)
        pIds->clear();
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bConnected)
        return 0;
    // Asked last for each player listed: an id is kept for each name added.
    const auto teamed = [this, pIds](const CSessionRoster::Player& p)
    {
        for (const CSessionRoster::Group& group : m_readRoster.groups)
        {
            if (std::find(group.members.begin(), group.members.end(), p.id) != group.members.end())
            {
                if (pIds != nullptr)
                    pIds->push_back(p.id);
                return true;
            }
        }
        return false;
    };
    AddOtherPlayers(m_readRoster, m_nLocalId, teamed, names);
    return 1;
}

BOOL CPlaySession::NameOfPlayer(DWORD nStamp, CString& strName) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The key is the sender stamp, that is, the player id modulo kSenderStampLimit.
    const auto found = m_namedPlayers.find(nStamp);
    if (found == m_namedPlayers.end())
        return FALSE;
    strName = found->second;
    return TRUE;
}

BOOL CPlaySession::RosterSeats(const CString& strPlayer, const CString& strTeam) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The check uses the newest roster, not the one the game has read up to.
    const CSessionRoster::Group* group = m_roster.FindGroup(strTeam);
    const CSessionRoster::Player* player = m_roster.FindLivePlayer(strPlayer);
    return group != nullptr && player != nullptr &&
           std::find(group->members.begin(), group->members.end(), player->id) != group->members.end();
}

DWORD CPlaySession::GetLocalPlayerId() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nLocalId;
}

DWORD CPlaySession::GetDefaultTarget() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nDefaultTarget;
}
