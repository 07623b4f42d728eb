// The host's relay and what it owes its peers: a burst it forwards is held
// against a peer only while the peer has not taken it, so peers that read
// everything keep their links however much one pass of the relay queued,
// and get every byte in its order; a peer that reads nothing at all is
// dropped with a line naming it. And a connection whose own side has
// stopped sending says so, not that its peer reads nothing.
//
// The relay runs on this program's network thread; each peer is a plain
// socket on a thread of its own, speaking the session's records, so the
// relay never reads a peer's bytes for it.
#include "net/PlaySession.h"
#include "net/SessionRecord.h"
#include "net/SessionRelay.h"
#include "platform/net/NetThread.h"
#include "platform/net/TcpSocket.h"
#include "support/NetLogCapture.h"
#include "support/TestBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
using namespace SessionRecord;

constexpr long long kBurstBytes = 20LL * 1024 * 1024;
constexpr int kPiece = 60000;

// The burst's byte at its offset, drifting as the offset grows: a piece
// lost, repeated or out of its place shows as a wrong byte.
BYTE BurstByte(long long offset) { return static_cast<BYTE>((offset * 7 + offset / 251) & 0xFF); }

// A peer of the relay on a plain socket.
class CRawPeer
{
public:
    CRawPeer(int port, const char* name)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bConnected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        sockaddr_in local{};
        socklen_t size = sizeof local;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size);
        m_nLocalPort = ntohs(local.sin_port);
        CRecordWriter hello;
        m_bConnected = m_bConnected && Write(hello.Begin(Hello)
                                                 .Bytes(kSessionAppId, kAppIdSize)
                                                 .Text(CString())
                                                 .Text(CString(name))
                                                 .Finish());
    }
    ~CRawPeer()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
    CRawPeer(const CRawPeer&) = delete;
    CRawPeer& operator=(const CRawPeer&) = delete;

    bool IsConnected() const { return m_bConnected; }
    std::string Name() const { return "127.0.0.1:" + std::to_string(m_nLocalPort); }

    bool Write(const std::vector<BYTE>& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // Reads everything that comes (or, with bRead false, nothing) and beats
    // as a player's session does, until stopped or the relay closes. What
    // it reads it takes apart into records, and the data of every Data
    // record must go on the burst where the one before it ended.
    void Run(bool bRead)
    {
        m_thread = std::thread([this, bRead] {
            CRecordWriter beat;
            const std::vector<BYTE> record = beat.Begin(Alive).Finish();
            std::vector<BYTE> buffer(65536);
            CRecordStream stream;
            Clock::time_point lastBeat = Clock::now();
            while (!m_bStop)
            {
                if (Clock::now() - lastBeat >= std::chrono::milliseconds(kBeatMs / 2))
                {
                    lastBeat = Clock::now();
                    std::lock_guard<std::mutex> lock(m_writeLock);
                    if (!Write(record))
                    {
                        m_bClosed = true;
                        return;
                    }
                }
                pollfd wait{m_fd, static_cast<short>(bRead ? POLLIN : 0), 0};
                if (::poll(&wait, 1, 50) <= 0)
                    continue;
                if ((wait.revents & (POLLHUP | POLLERR)) != 0 && !bRead)
                {
                    m_bClosed = true;
                    return;
                }
                if (!bRead)
                    continue;
                const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
                if (n <= 0)
                {
                    m_bClosed = true;
                    return;
                }
                stream.Feed(buffer.data(), static_cast<int>(n));
                if (!TakeRecords(stream))
                    return;
            }
        });
    }

    // One Send record to every other player, as the game's sends go.
    bool SendToAll(const std::vector<BYTE>& payload)
    {
        CRecordWriter out;
        const std::vector<BYTE>& record =
            out.Begin(Send).U8(ToAll).U32(0).Bytes(payload.data(), static_cast<int>(payload.size())).Finish();
        std::lock_guard<std::mutex> lock(m_writeLock);
        return Write(record);
    }

    // The burst's bytes taken in their order, up to the first one out of it.
    long long InOrder() const { return m_nInOrder; }
    bool IsClosed() const { return m_bClosed; }
    // The live players of the last roster the relay told.
    int Players() const { return m_nPlayers; }
    std::string Fault() const
    {
        std::lock_guard<std::mutex> lock(m_faultLock);
        return m_strFault;
    }

private:
    bool TakeRecords(CRecordStream& stream)
    {
        BYTE kind = 0;
        const BYTE* body = nullptr;
        int size = 0;
        for (;;)
        {
            const int got = stream.Next(kind, body, size);
            if (got == 0)
                return true;
            if (got < 0)
                return Failed("a bad record from the relay");
            CRecordParser in(body, size);
            if (kind == Welcome || kind == Roster)
            {
                if (kind == Welcome)
                    in.U32();
                CSessionRoster roster;
                if (!in.Roster(roster))
                    return Failed("a bad roster");
                m_nPlayers = roster.CountLive();
                continue;
            }
            if (kind != Data)
                continue;
            in.U32();
            int dataSize = 0;
            const BYTE* data = in.Rest(dataSize);
            if (!in.Ok())
                return Failed("a bad data record");
            for (int i = 0; i < dataSize; ++i)
                if (data[i] != BurstByte(m_nInOrder + i))
                    return Failed("byte " + std::to_string(m_nInOrder + i) + " of the burst is not in its place");
            m_nInOrder += dataSize;
        }
    }
    bool Failed(const std::string& fault)
    {
        std::lock_guard<std::mutex> lock(m_faultLock);
        m_strFault = fault;
        return false;
    }

    int m_fd = -1;
    int m_nLocalPort = 0;
    bool m_bConnected = false;
    std::thread m_thread;
    std::mutex m_writeLock;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bClosed{false};
    std::atomic<long long> m_nInOrder{0};
    std::atomic<int> m_nPlayers{0};
    mutable std::mutex m_faultLock;
    std::string m_strFault;
};

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WithinTestBudget(timeoutMs));
    while (!done())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
}  // namespace

TEST(RelayBacklog, ABurstLeavesReadersLinkedAndDropsOnlyThePeerThatReadsNothing)
{
    CNetLogCapture log;
    CPlaySession::Default();  // the network thread
    CSessionSettings settings;
    std::memcpy(settings.appId, kSessionAppId, kAppIdSize);
    settings.name = "KDR";
    settings.maxPlayers = 10;
    CString error;
    std::unique_ptr<CRelayServer> relay = CRelayServer::Start(settings, 0, &error);
    ASSERT_TRUE(relay) << error.GetString();

    CRawPeer sender(relay->GetPort(), "sender");
    CRawPeer reader1(relay->GetPort(), "reader1");
    CRawPeer reader2(relay->GetPort(), "reader2");
    CRawPeer deaf(relay->GetPort(), "deaf");
    for (CRawPeer* peer : {&sender, &reader1, &reader2, &deaf})
        ASSERT_TRUE(peer->IsConnected());
    reader1.Run(true);
    reader2.Run(true);
    sender.Run(true);
    deaf.Run(false);
    // Everybody is in the session before the burst, so every byte of it is
    // forwarded to every reader.
    for (CRawPeer* peer : {&sender, &reader1, &reader2})
        ASSERT_TRUE(WaitFor([&] { return peer->Players() == 4; }, 30000)) << peer->Name() << " " << peer->Fault();

    // Twenty megabytes to everybody as fast as the socket takes them: the
    // relay reads them in long passes of its one thread.
    std::vector<BYTE> payload(kPiece);
    for (long long sent = 0; sent < kBurstBytes; sent += kPiece)
    {
        for (int i = 0; i < kPiece; ++i)
            payload[static_cast<size_t>(i)] = BurstByte(sent + i);
        ASSERT_TRUE(sender.SendToAll(payload)) << "the relay dropped the sender after " << sent << " bytes";
    }
    const long long burst = (kBurstBytes + kPiece - 1) / kPiece * kPiece;

    // Every reader takes the whole burst, every byte in its place.
    for (CRawPeer* reader : {&reader1, &reader2})
    {
        EXPECT_TRUE(WaitFor([&] { return reader->InOrder() >= burst || reader->IsClosed() || !reader->Fault().empty(); },
                            120000));
        EXPECT_EQ(reader->InOrder(), burst) << reader->Fault();
        EXPECT_EQ(reader->Fault(), "");
    }

    // The peer that reads nothing goes, and the line names it.
    EXPECT_TRUE(WaitFor([&] { return deaf.IsClosed(); }, 120000)) << "the deaf peer was never dropped";
    bool bNamed = false;
    for (const std::string& line : log.Lines())
        bNamed = bNamed || (line.find(deaf.Name() + " reads nothing") != std::string::npos);
    EXPECT_TRUE(bNamed) << ::testing::PrintToString(log.Lines());

    // The readers and the sender keep their links, and nothing says they
    // stopped reading or that the relay stopped sending.
    EXPECT_FALSE(reader1.IsClosed());
    EXPECT_FALSE(reader2.IsClosed());
    EXPECT_FALSE(sender.IsClosed());
    for (CRawPeer* peer : {&sender, &reader1, &reader2})
        EXPECT_FALSE(log.Has(peer->Name())) << ::testing::PrintToString(log.Lines());
    EXPECT_FALSE(log.Has("this side stopped sending")) << ::testing::PrintToString(log.Lines());
    relay->Stop();
}

TEST(RelayBacklog, ASideWhoseNetworkThreadSendsNothingSaysSoAndLosesTheConnectionOnce)
{
    // The network thread is held busy while more is handed to a connection
    // than it may hold unsent: the connection is lost, once, with a line
    // that puts the fault on this side, and its peer is not blamed.
    CNetLogCapture log;
    CPlaySession::Default();  // the network thread
    std::mutex lock;
    std::condition_variable changed;
    std::unique_ptr<CTcpConnection> accepted;
    CString error;
    std::unique_ptr<CTcpListener> listener = CTcpListener::Listen(
        0,
        [&](std::unique_ptr<CTcpConnection> connection) {
            connection->Start({});
            std::lock_guard<std::mutex> guard(lock);
            accepted = std::move(connection);
            changed.notify_all();
        },
        &error);
    ASSERT_TRUE(listener) << error.GetString();
    std::unique_ptr<CTcpConnection> connection = CTcpConnection::Connect("127.0.0.1", listener->GetPort(), 30000, &error);
    ASSERT_TRUE(connection) << error.GetString();
    std::atomic<int> closedTold{0};
    CTcpConnection::Handlers handlers;
    handlers.onClosed = [&] { ++closedTold; };
    connection->Start(std::move(handlers));
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::milliseconds(WithinTestBudget(30000)),
                                     [&] { return accepted != nullptr; }));
    }

    std::mutex holdLock;
    std::condition_variable holdChanged;
    bool bHeld = false;
    bool bReleased = false;
    RunOnNetThread([&] {
        std::unique_lock<std::mutex> guard(holdLock);
        bHeld = true;
        holdChanged.notify_all();
        holdChanged.wait(guard, [&] { return bReleased; });
    });
    {
        std::unique_lock<std::mutex> guard(holdLock);
        holdChanged.wait(guard, [&] { return bHeld; });
    }
    const std::vector<BYTE> piece(60000, 0x5A);
    long long handed = 0;
    while (connection->Send(piece.data(), static_cast<int>(piece.size())))
    {
        handed += static_cast<long long>(piece.size());
        ASSERT_LE(handed, CTcpConnection::kMaxPostedBytes) << "Send took more than may wait unsent";
    }
    EXPECT_GT(handed + static_cast<long long>(piece.size()), CTcpConnection::kMaxPostedBytes);
    EXPECT_FALSE(connection->Send(piece.data(), static_cast<int>(piece.size())));
    {
        std::lock_guard<std::mutex> guard(holdLock);
        bReleased = true;
        holdChanged.notify_all();
    }

    EXPECT_TRUE(WaitFor([&] { return closedTold > 0; }, 30000)) << "the loss was never told";
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_TRUE(log.Has("this side stopped sending")) << ::testing::PrintToString(log.Lines());
    EXPECT_FALSE(log.Has("reads nothing")) << ::testing::PrintToString(log.Lines());
    // Told once, however the thread's queue was still draining.
    CallOnNetThread([] {});
    EXPECT_EQ(closedTold, 1);
    connection.reset();
    listener->Close();
    accepted.reset();
}
