/*
 * Runs the relay's rules on bytes from numbered peers and wires them to a TCP port. Each
 * connection gets a Peer entry whose record stream cuts whole records out of the bytes fed to it.
 * OnRecord takes only Alive, Hello or Query until the peer is welcomed, then group, send, destroy
 * and bye records. Every roster change is sent to each welcomed peer. CRelayServer keeps the
 * connections in a shared State that the relay's send and drop callbacks look up by peer number,
 * while socket callbacks hold only a weak pointer to that State.
 */
#include "net/SessionRelay.h"

#include "platform/net/NetLog.h"
#include "platform/net/NetThread.h"
#include "platform/net/TcpSocket.h"

#include <algorithm>
#include <cstring>

using namespace SessionRecord;

CSessionRelay::CSessionRelay(const CSessionSettings& settings, SendHandler send, DropHandler drop)
    : m_settings(settings), m_send(std::move(send)), m_drop(std::move(drop))
{
}

BOOL CSessionRelay::OnConnected(int peer)
{
    // With 32 peers open the 33rd is refused; a peer counts from here, before any hello.
    if (static_cast<int>(m_peers.size()) >= kMaxConnections)
    {
        NetLog("relay: peer %d refused: %d connections are open", peer, kMaxConnections);
        return FALSE;
    }
    // Default-constructs a Peer whose player is 0, meaning not yet welcomed.
    m_peers[peer];
    return TRUE;
}

void CSessionRelay::OnBytes(int peer, const BYTE* data, int size)
{
    auto it = m_peers.find(peer);
    // Bytes for a peer already dropped or never accepted are ignored.
    if (it == m_peers.end())
        return;
    Peer& state = it->second;
    state.stream.Feed(data, size);
    BYTE kind = 0;
    const BYTE* body = nullptr;
    int bodySize = 0;
    // One feed may hold several records or only part of one; the loop takes every whole record,
    // and a partial one waits in the stream for the next feed.
    for (;;)
    {
        const int got = state.stream.Next(kind, body, bodySize);
        if (got == 0)
            return;
        if (got < 0)
        {
            Drop(peer, "a record of a bad size");
            return;
        }
        // A FALSE return means the peer was erased from m_peers, so state now refers to a removed
        // entry and the loop must not run again.
        if (!OnRecord(peer, state, kind, body, bodySize))
            return;  // the peer is gone
    }
}

void CSessionRelay::OnClosed(int peer)
{
    auto it = m_peers.find(peer);
    if (it == m_peers.end())
        return;
    const DWORD player = it->second.player;
    m_peers.erase(it);
    for (CSessionRoster::Player& p : m_roster.players)
        if (p.id == player)
            p.ghost = TRUE;
    // A peer closed before its welcome has player 0, which matches no roster id because ids start
    // at 1, so the roster is neither changed nor sent.
    if (player != 0)
        BroadcastRoster();
}

BOOL CSessionRelay::OnRecord(int peer, Peer& state, BYTE kind, const BYTE* body, int size)
{
    CRecordParser in(body, size);
    // Beats are taken at any stage but must have an empty body.
    if (kind == Alive)
    {
        if (in.AtEnd())
            return TRUE;
        Drop(peer, "a beat with a body");
        return FALSE;
    }
    if (state.player == 0)
    {
        if (kind == Hello)
        {
            OnHello(peer, state, in);
            // OnHello may drop the peer. After a Refuse the peer stays unwelcomed and may send
            // another Hello.
            return m_peers.count(peer) != 0;
        }
        if (kind == Query)
        {
            BYTE appId[kAppIdSize];
            in.Bytes(appId, kAppIdSize);
            // A joiner may ask whether its password is right before it joins:
            // the lobby's list does not carry it, so this is the only check.
            const BOOL bAsksPassword = in.Ok() && !in.AtEnd();
            const CString password = bAsksPassword ? in.Text() : CString();
            // A failed read also leaves AtEnd false, so a short or overlong query is dropped.
            if (!in.AtEnd())
            {
                Drop(peer, "a bad query");
                return FALSE;
            }
            // Another application gets an empty name and 0 most players, but still the live count
            // and password flag; its password answer is always 0.
            const BOOL same = std::memcmp(appId, m_settings.appId, kAppIdSize) == 0;
            m_out.Begin(Info)
                .Text(same ? m_settings.name : CString())
                .U8(static_cast<BYTE>(m_roster.CountLive()))
                .U8(static_cast<BYTE>(same ? m_settings.maxPlayers : 0))
                .U8(m_settings.password.IsEmpty() ? 0 : 1);
            if (bAsksPassword)
                m_out.U8(same && password == m_settings.password ? 1 : 0);
            m_send(peer, m_out.Finish());
            return TRUE;
        }
        Drop(peer, "a record before its hello");
        return FALSE;
    }
    switch (kind)
    {
    case CreateGroup:
    {
        const CString name = in.Text();
        // An empty name or trailing bytes breaks to the Drop after the switch.
        if (!in.AtEnd() || name.IsEmpty())
            break;
        // A name already in use makes nothing new. With 8 groups a new name is only logged. The
        // roster is sent in both cases.
        if (!m_roster.FindGroup(name) && static_cast<int>(m_roster.groups.size()) >= kMaxGroups)
        {
            NetLog("relay: group \"%s\" not made: the session has %d groups", name.GetString(), kMaxGroups);
        }
        else if (!m_roster.FindGroup(name))
        {
            CSessionRoster::Group group;
            // Groups and players draw ids from one counter, so a group id never equals a player
            // id.
            group.id = m_nNextId++;
            group.name = name;
            m_roster.groups.push_back(group);
        }
        BroadcastRoster();
        return TRUE;
    }
    case JoinGroup:
    {
        const DWORD id = in.U32();
        if (!in.AtEnd())
            break;
        // An unknown group id adds nobody, and joining twice adds the player once. The roster is
        // still sent.
        for (CSessionRoster::Group& group : m_roster.groups)
            if (group.id == id &&
                std::find(group.members.begin(), group.members.end(), state.player) == group.members.end())
                group.members.push_back(state.player);
        BroadcastRoster();
        return TRUE;
    }
    case Send:
    {
        const BYTE target = in.U8();
        const DWORD targetId = in.U32();
        int dataSize = 0;
        // Rest takes every remaining byte, so an empty payload is forwarded. A target above
        // ToPlayer drops the peer.
        const BYTE* data = in.Rest(dataSize);
        if (!in.Ok() || target > ToPlayer)
            break;
        Forward(state, target, targetId, data, dataSize);
        return TRUE;
    }
    case DestroyPlayer:
    {
        const DWORD id = in.U32();
        if (!in.AtEnd())
            break;
        const CSessionRoster::Player* p = m_roster.FindPlayer(id);
        // Only a ghost may be removed by another player.
        if (p && p->ghost)
        {
            RemovePlayer(id);
            BroadcastRoster();
        }
        return TRUE;
    }
    case Bye:
    {
        const DWORD player = state.player;
        // The leaver is erased and closed before the broadcast, so only the others hear of it;
        // FALSE stops OnBytes.
        m_peers.erase(peer);
        m_drop(peer);
        RemovePlayer(player);
        BroadcastRoster();
        return FALSE;
    }
    default:
        break;
    }
    Drop(peer, "a bad record");
    return FALSE;
}

void CSessionRelay::OnHello(int peer, Peer& state, CRecordParser& in)
{
    BYTE appId[kAppIdSize];
    in.Bytes(appId, kAppIdSize);
    const CString password = in.Text();
    const CString name = in.Text();
    if (!in.AtEnd() || name.IsEmpty())
    {
        Drop(peer, "a bad hello");
        return;
    }
    BYTE refusal = 0;
    // Checks run in this order, so a wrong application that also uses a taken name gets NoSession.
    if (std::memcmp(appId, m_settings.appId, kAppIdSize) != 0)
        refusal = NoSession;
    else if (password != m_settings.password)
        refusal = BadPassword;
    else if (m_roster.FindLivePlayer(name))
        refusal = NameTaken;
    else if (m_roster.CountLive() >= m_settings.maxPlayers)
        refusal = SessionFull;
    if (refusal != 0)
    {
        NetLog("relay: player \"%s\" refused (%d)", name.GetString(), refusal);
        m_out.Begin(Refuse).U8(refusal);
        m_send(peer, m_out.Finish());
        return;
    }
    // A ghost of the same name makes way for the player coming back, and
    // the oldest ghosts for a roster that would grow too long.
    for (const CSessionRoster::Player& p : m_roster.players)
        if (p.ghost && p.name == name)
        {
            RemovePlayer(p.id);
            break;
        }
    // Ghosts are pushed in join order, so the first ghost found is the oldest. Live players are
    // capped by maxPlayers, and the loop ends when no ghost is left.
    while (static_cast<int>(m_roster.players.size()) >= kMaxRosterPlayers)
    {
        const auto ghost = std::find_if(m_roster.players.begin(), m_roster.players.end(),
                                        [](const CSessionRoster::Player& p) { return p.ghost; });
        if (ghost == m_roster.players.end())
            break;
        RemovePlayer(ghost->id);
    }
    CSessionRoster::Player player;
    player.id = m_nNextId++;
    player.name = name;
    m_roster.players.push_back(player);
    state.player = player.id;
    // The newcomer learns his id and the roster, which lists him, in one Welcome; only the other
    // welcomed peers get a Roster record.
    m_out.Begin(Welcome).U32(player.id).Roster(m_roster);
    m_send(peer, m_out.Finish());
    for (const auto& [other, otherState] : m_peers)
        if (other != peer && otherState.player != 0)
        {
            m_out.Begin(Roster).Roster(m_roster);
            m_send(other, m_out.Finish());
        }
}

int CSessionRelay::PeerOfPlayer(DWORD id) const
{
    for (const auto& [peer, state] : m_peers)
        if (state.player == id)
            return peer;
    return -1;
}

void CSessionRelay::Forward(Peer& state, BYTE target, DWORD targetId, const BYTE* data, int size)
{
    // The record is built once and names the sender's player id.
    m_out.Begin(Data).U32(state.player).Bytes(data, size);
    const std::vector<BYTE>& record = m_out.Finish();
    if (target == ToPlayer)
    {
        const int peer = PeerOfPlayer(targetId);
        // A ghost has no peer and gets -1, as does an unknown id; a player cannot send to himself.
        if (peer >= 0 && targetId != state.player)
            m_send(peer, record);
        return;
    }
    const CSessionRoster::Group* group = target == ToGroup ? m_roster.FindGroup(targetId) : nullptr;
    // A send to an unknown group is silently lost.
    if (target == ToGroup && !group)
        return;
    for (const auto& [peer, other] : m_peers)
    {
        if (other.player == 0 || other.player == state.player)
            continue;
        // Only members receive a group send; the sender receives nothing even when he is a member,
        // and need not be one to send.
        if (group && std::find(group->members.begin(), group->members.end(), other.player) == group->members.end())
            continue;
        m_send(peer, record);
    }
}

void CSessionRelay::RemovePlayer(DWORD id)
{
    auto& players = m_roster.players;
    players.erase(std::remove_if(players.begin(), players.end(), [id](const auto& p) { return p.id == id; }),
                  players.end());
    // The id also leaves every group it had joined.
    for (CSessionRoster::Group& group : m_roster.groups)
        group.members.erase(std::remove(group.members.begin(), group.members.end(), id), group.members.end());
}

void CSessionRelay::BroadcastRoster()
{
    m_out.Begin(Roster).Roster(m_roster);
    const std::vector<BYTE>& record = m_out.Finish();
    for (const auto& [peer, state] : m_peers)
        if (state.player != 0)
            m_send(peer, record);
}

void CSessionRelay::Drop(int peer, const char* reason)
{
    // The log line is written even when the peer is already gone.
    NetLog("relay: peer %d disconnected after %s", peer, reason);
    auto it = m_peers.find(peer);
    if (it == m_peers.end())
        return;
    const DWORD player = it->second.player;
    m_peers.erase(it);
    // Unlike OnClosed, the connection itself is closed here.
    m_drop(peer);
    for (CSessionRoster::Player& p : m_roster.players)
        if (p.id == player)
            p.ghost = TRUE;
    if (player != 0)
        BroadcastRoster();
}

// ---- The relay on a TCP port ----

struct CRelayServer::State
{
    std::unique_ptr<CSessionRelay> relay;
    std::map<int, std::unique_ptr<CTcpConnection>> connections;
    // Peer numbers start at 1 and are not reused while the server runs.
    int nextPeer = 1;
    // Set by Stop on the network thread, so a connection accepted afterwards is ignored.
    bool stopped = false;
};

CRelayServer::~CRelayServer() { Stop(); }

std::unique_ptr<CRelayServer> CRelayServer::Start(const CSessionSettings& settings, int port, CString* error)
{
    std::unique_ptr<CRelayServer> server(new CRelayServer());
    auto state = std::make_shared<State>();
    State* raw = state.get();
    state->relay = std::make_unique<CSessionRelay>(
        settings,
        [raw](int peer, const std::vector<BYTE>& record) {
            // The relay is owned by State, so raw is the state of the relay that calls this.
            auto it = raw->connections.find(peer);
            if (it != raw->connections.end())
                it->second->Send(record.data(), static_cast<int>(record.size()));
        },
        [raw](int peer) {
            auto it = raw->connections.find(peer);
            if (it == raw->connections.end())
                return;
            it->second->Close();
            // Erasing destroys the connection after it is closed.
            raw->connections.erase(it);
        });
    std::weak_ptr<State> weak = state;
    server->m_pListener = CTcpListener::Listen(
        port,
        [weak](std::unique_ptr<CTcpConnection> connection) {
            std::shared_ptr<State> s = weak.lock();
            if (!s || s->stopped)
                return;
            const int peer = s->nextPeer++;
            if (!s->relay->OnConnected(peer))
            {
                connection->Close();
                return;
            }
            // The raw pointer is taken before the connection is moved into the map.
            CTcpConnection* c = connection.get();
            s->connections[peer] = std::move(connection);
            CTcpConnection::Handlers handlers;
            handlers.onData = [weak, peer](const BYTE* data, int size) {
                if (std::shared_ptr<State> s = weak.lock())
                    s->relay->OnBytes(peer, data, size);
            };
            handlers.onClosed = [weak, peer] {
                if (std::shared_ptr<State> s = weak.lock())
                {
                    s->relay->OnClosed(peer);
                    // OnClosed runs first; it finds nothing if Drop already removed the peer.
                    s->connections.erase(peer);
                }
            };
            c->Start(std::move(handlers));
            CRecordWriter beat;
            const std::vector<BYTE>& record = beat.Begin(Alive).Finish();
            c->KeepAlive(kBeatMs, kSilenceMs, record.data(), static_cast<int>(record.size()));
        },
        error);
    // With no listener, the server is returned null and destroyed; its Stop then finds no state.
    if (!server->m_pListener)
        return nullptr;
    server->m_p = state;
    return server;
}

int CRelayServer::GetPort() const { return m_pListener ? m_pListener->GetPort() : 0; }

void CRelayServer::Stop()
{
    // The listener closes first so no connection is accepted while the others close.
    if (m_pListener)
        m_pListener->Close();
    if (!m_p)
        return;
    std::shared_ptr<State> state = m_p;
    // The copy keeps State alive until this runs on the network thread, where all of the relay
    // runs.
    CallOnNetThread([state] {
        state->stopped = true;
        for (auto& [peer, connection] : state->connections)
            connection->Close();
        state->connections.clear();
    });
    // Only the server's reference is released here; the queued call still holds its own.
    m_p.reset();
}
