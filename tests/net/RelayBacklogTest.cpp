// The host's relay and what it owes its peers: a burst it forwards is held
// for a peer only while the peer has not taken it, so peers that read
// everything keep their links however much one pass of the relay queued,
// and a peer that reads nothing at all is dropped with a line naming it.
//
// The relay runs on this program's network thread; each peer is a plain
// socket on a thread of its own, speaking the session's records, so the
// relay never reads a peer's bytes for it.
#include "net/PlaySession.h"
#include "net/SessionRecord.h"
#include "net/SessionRelay.h"
#include "support/NetLogCapture.h"
#include "support/TestBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    int LocalPort() const { return m_nLocalPort; }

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
    // as a player's session does, until stopped or the relay closes.
    void Run(bool bRead)
    {
        m_thread = std::thread([this, bRead] {
            CRecordWriter beat;
            const std::vector<BYTE> record = beat.Begin(Alive).Finish();
            std::vector<BYTE> buffer(65536);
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
                m_nRead += n;
            }
        });
    }

    // One Send record to every other player, as the game's sends go.
    bool SendToAll(const std::vector<BYTE>& payload)
    {
        CRecordWriter out;
        const std::vector<BYTE>& record = out.Begin(Send).U8(ToAll).U32(0).Bytes(payload.data(),
                                                                               static_cast<int>(payload.size())).Finish();
        std::lock_guard<std::mutex> lock(m_writeLock);
        return Write(record);
    }

    long long Read() const { return m_nRead; }
    bool IsClosed() const { return m_bClosed; }

private:
    int m_fd = -1;
    int m_nLocalPort = 0;
    bool m_bConnected = false;
    std::thread m_thread;
    std::mutex m_writeLock;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bClosed{false};
    std::atomic<long long> m_nRead{0};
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

    // Twenty megabytes to everybody as fast as the socket takes them: the
    // relay reads them in long passes of its one thread.
    std::vector<BYTE> payload(kPiece);
    for (long long sent = 0; sent < kBurstBytes; sent += kPiece)
    {
        for (int i = 0; i < kPiece; ++i)
            payload[static_cast<size_t>(i)] = static_cast<BYTE>((sent + i) & 0xFF);
        ASSERT_TRUE(sender.SendToAll(payload)) << "the relay dropped the sender after " << sent << " bytes";
    }

    // Every reader takes the whole burst.
    for (CRawPeer* reader : {&reader1, &reader2})
        EXPECT_TRUE(WaitFor([&] { return reader->Read() >= kBurstBytes || reader->IsClosed(); }, 120000));
    EXPECT_GE(reader1.Read(), kBurstBytes);
    EXPECT_GE(reader2.Read(), kBurstBytes);

    // The peer that reads nothing goes, and the line names it.
    const std::string deafName = "127.0.0.1:" + std::to_string(deaf.LocalPort());
    EXPECT_TRUE(WaitFor([&] { return deaf.IsClosed(); }, 120000)) << "the deaf peer was never dropped";
    bool bNamed = false;
    for (const std::string& line : log.Lines())
        bNamed = bNamed || (line.find(deafName) != std::string::npos && line.find("reads nothing") != std::string::npos);
    EXPECT_TRUE(bNamed) << ::testing::PrintToString(log.Lines());

    // The readers and the sender keep their links, and nothing says they
    // stopped reading.
    EXPECT_FALSE(reader1.IsClosed());
    EXPECT_FALSE(reader2.IsClosed());
    EXPECT_FALSE(sender.IsClosed());
    for (CRawPeer* peer : {&sender, &reader1, &reader2})
        EXPECT_FALSE(log.Has("127.0.0.1:" + std::to_string(peer->LocalPort()))) << ::testing::PrintToString(log.Lines());
    relay->Stop();
}
