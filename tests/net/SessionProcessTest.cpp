// Programs on loopback: the host here, the other players in children of
// this test program that join by "127.0.0.1:PORT".
#include "RecordingHost.h"

#include "net/Message.h"
#include "net/MultiplayerSession.h"
#include "net/NetLink.h"
#include "net/NetUpdate.h"
#include "net/PlaySession.h"
#include "net/SessionHost.h"
#include "support/ChildRun.h"
#include "support/NetLogCapture.h"
#include "support/ScriptedUi.h"
#include "support/ThrottledRelay.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr const char* kRoleVariable = "KDR_NET_ROLE";
constexpr const char* kAddressVariable = "KDR_NET_ADDRESS";

std::string Role() { return qEnvironmentVariable(kRoleVariable).toStdString(); }
CString Address() { return CString(qEnvironmentVariable(kAddressVariable).toUtf8().constData()); }
QString LoopbackAddress(int port) { return QStringLiteral("127.0.0.1:%1").arg(port); }

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int Players(CPlaySession& session)
{
    int count = 0;
    return session.CountPlayers(&count) ? count : -1;
}

std::string Sorted(const CStringArray& names)
{
    std::vector<std::string> list;
    for (int i = 0; i < names.GetSize(); ++i)
        list.push_back(names[i].GetString());
    std::sort(list.begin(), list.end());
    std::string out;
    for (const std::string& name : list)
        out += (out.empty() ? "" : ",") + name;
    return out;
}

std::string Received(CPlaySession& session)
{
    if (!session.Receive())
        return "<lost>";
    return std::string(reinterpret_cast<const char*>(session.GetReceivedData()),
                       static_cast<size_t>(session.GetReceivedSize()));
}

void Send(CPlaySession& session, const std::string& text, BOOL team, const char* name)
{
    EXPECT_TRUE(session.SendToPlayer(text.data(), static_cast<int>(text.size()), team, name)) << text;
}

// The other player's part of the three-player test.
void PlayTeamMate()
{
    CNetLogCapture log;
    const std::string me = Role();
    CPlaySession session;
    session.PlayerName() = me.c_str();
    session.HostAddress() = Address();
    ASSERT_TRUE(session.ConnectByAddress());
    ASSERT_TRUE(ServeEventsUntil([&] { return Players(session) == 3; }, kOtherProcessMs));
    CStringArray names;
    ASSERT_TRUE(session.ListGamePlayers(names));
    EXPECT_EQ(me == "Bob" ? "Alice,Carol" : "Alice,Bob", Sorted(names));
    session.TeamName() = me == "Bob" ? "friend" : "enemy";
    ASSERT_TRUE(session.JoinTeam());
    Say("ready " + me);
    if (me == "Bob")
    {
        EXPECT_EQ("to the team", Received(session));
        EXPECT_EQ("to all", Received(session));
    }
    else
    {
        EXPECT_EQ("to Carol", Received(session));
        EXPECT_EQ("to all", Received(session));
    }
    Send(session, "done " + me, FALSE, "Alice");
    EXPECT_EQ("end", Received(session));
}
}  // namespace

TEST(NetProcesses, ThreePlayersListEachOtherAndSendsReachOnlyTheirTargets)
{
    if (IsTestChild())
    {
        PlayTeamMate();
        return;
    }
    CNetLogCapture log;
    CPlaySession host;
    host.PlayerName() = "Alice";
    host.SessionName() = "Test";
    host.HostAddress() = ":0";
    ASSERT_TRUE(host.HostSession(CPlaySession::kDialogMaxPlayers));
    const QString address = LoopbackAddress(host.GetHostPort());
    CChildProcess bob;
    CChildProcess carol;
    ASSERT_TRUE(bob.Start({{kRoleVariable, "Bob"}, {kAddressVariable, address}}));
    ASSERT_TRUE(carol.Start({{kRoleVariable, "Carol"}, {kAddressVariable, address}}));
    ASSERT_TRUE(bob.WaitForOutput("ready Bob", kOtherProcessMs)) << bob.Output();
    ASSERT_TRUE(carol.WaitForOutput("ready Carol", kOtherProcessMs)) << carol.Output();

    CStringArray names;
    host.ListGamePlayers(names);
    EXPECT_EQ("Bob,Carol", Sorted(names));
    host.TeamName() = "friend";
    ASSERT_TRUE(host.JoinTeam());
    host.ListGroupPlayers(names);
    EXPECT_EQ("Bob", Sorted(names));

    Send(host, "to the team", TRUE, "");
    Send(host, "to Carol", FALSE, "Carol");
    Send(host, "to all", FALSE, "");
    // Had the host's own "to all" come back, it would stand first here.
    std::vector<std::string> done = {Received(host), Received(host)};
    std::sort(done.begin(), done.end());
    EXPECT_EQ((std::vector<std::string>{"done Bob", "done Carol"}), done);

    {
        ScopedScriptedUi ui;
        ui->ExpectMessage("Error", "Could not create player.", IDOK);
        CPlaySession secondBob;
        secondBob.PlayerName() = "Bob";
        secondBob.HostAddress() = address.toUtf8().constData();
        EXPECT_FALSE(secondBob.ConnectByAddress());
    }
    host.ListGamePlayers(names);
    EXPECT_EQ("Bob,Carol", Sorted(names)) << "the first Bob stays";

    Send(host, "end", FALSE, "");
    const CChildRun bobRun = bob.Finish(kOtherProcessMs);
    const CChildRun carolRun = carol.Finish(kOtherProcessMs);
    EXPECT_TRUE(bobRun.Passed()) << bobRun.output;
    EXPECT_TRUE(carolRun.Passed()) << carolRun.output;

    // Both have gone: the host, who was receiving, is told once, here and
    // not in whatever runs after this test.
    ASSERT_TRUE(ServeEventsUntil([&] { return Players(host) == 1; }, kOtherProcessMs)) << Players(host);
    ScopedScriptedUi ui;
    ui->ExpectMessage("DirectPlay Error", "Opponent disconnected", IDOK);
    host.Close();
    EXPECT_TRUE(ServeEventsUntil([&] { return ui->IsScriptDone(); }, kOtherProcessMs));
}

namespace
{
constexpr int kSoakMessages = 20000;

// Mostly game-sized messages, every 97th up to the largest, and both ends
// of the range.
int SoakSize(int i)
{
    if (i == 100)
        return CMessage::kMaxPayload;
    if (i == 101)
        return 1;
    if (i % 97 == 0)
        return 1 + (i * 7919) % CMessage::kMaxPayload;
    return 1 + (i * 31) % 700;
}

void SoakPayload(int i, std::vector<BYTE>& payload)
{
    payload.resize(static_cast<size_t>(SoakSize(i)));
    for (size_t k = 0; k < payload.size(); ++k)
        payload[k] = static_cast<BYTE>((i * 131 + static_cast<int>(k) * 7 + (i >> 8)) & 0xFF);
    // Now and then the end marker inside, and at the very end.
    if (i % 5 == 0 && payload.size() >= 4)
        payload[payload.size() - 1] = payload[payload.size() - 2] = payload[payload.size() - 3] = 0x03;
}

DWORD SoakType(int i) { return static_cast<DWORD>(1 + i % 500); }

// How far one side may run ahead of what it has taken from the other. The
// link drops a peer that leaves more than its bound unread, which this soak
// does not test: on a loaded machine one side can fall seconds behind, and
// all 20,000 messages (about 9 MB) would pass the bound. Both sides send as
// many as they take, so neither waits for ever.
constexpr int kSoakWindow = 1000;

// One side of the soak: sends its messages while it takes the other's,
// checking each, and stops reading for 2 s once, when it has sent pauseAt.
void Soak(CMessage& message, int pauseAt)
{
    std::vector<BYTE> payload;
    std::vector<BYTE> got(20000);
    int sent = 0;
    int received = 0;
    bool paused = false;
    Clock::time_point resume;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WithinTestBudget(kOtherProcessMs));
    while ((sent < kSoakMessages || received < kSoakMessages) && Clock::now() < deadline)
    {
        for (int burst = 0; burst < 16 && sent < kSoakMessages && sent - received < kSoakWindow; ++burst, ++sent)
        {
            SoakPayload(sent, payload);
            ASSERT_EQ(1, message.SendLinkMessage(payload.data(), static_cast<int>(payload.size()), SoakType(sent), 0,
                                                 CString()))
                << "message " << sent;
            if (sent == pauseAt)
            {
                paused = true;
                resume = Clock::now() + std::chrono::seconds(2);
            }
        }
        if (paused)
        {
            if (Clock::now() < resume)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            paused = false;
        }
        int length = 0;
        bool any = false;
        for (DWORD type = 0; received < kSoakMessages &&
                             (type = message.GetNextMessage(got.data(), static_cast<int>(got.size()), &length)) != 0;)
        {
            any = true;
            SoakPayload(received, payload);
            ASSERT_EQ(SoakType(received), type) << "message " << received;
            ASSERT_EQ(payload.size(), static_cast<size_t>(length)) << "message " << received;
            ASSERT_EQ(0, std::memcmp(payload.data(), got.data(), payload.size())) << "message " << received;
            ++received;
        }
        if (!any && (sent >= kSoakMessages || sent - received >= kSoakWindow))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(kSoakMessages, sent);
    EXPECT_EQ(kSoakMessages, received);
}

std::unique_ptr<CMessage> OpenAddressLink(const char* name, const CString& address, bool host)
{
    std::unique_ptr<CMessage> message = CMessage::Create(CMessage::kAddressLink);
    if (!message)
        return nullptr;
    message->GetLink()->SetAddress(name, "", address);
    if (message->Open(host ? 0 : 1) != 1)
        return nullptr;
    if ((host ? message->StartHost(0) : message->StartJoin(0)) != 1)
        return nullptr;
    return message;
}
}  // namespace

TEST(NetProcesses, SoakTwentyThousandMessagesEachWayAcrossTheWrap)
{
    CNetLogCapture log;
    if (IsTestChild())
    {
        std::unique_ptr<CMessage> message = OpenAddressLink("Joiner", Address(), false);
        ASSERT_TRUE(message);
        ASSERT_TRUE(ServeEventsUntil([&] { return message->IsConnected() != 0; }, kOtherProcessMs));
        Soak(*message, 12000);
        // Stay until the host has all of ours.
        int length = 0;
        BYTE end[4];
        ServeEventsUntil([&] { return message->GetNextMessage(end, sizeof end, &length) == 0xFFFF; }, kOtherProcessMs);
        message->Hangup();
        return;
    }
    std::unique_ptr<CMessage> message = OpenAddressLink("Host", ":0", true);
    ASSERT_TRUE(message);
    CChildProcess joiner;
    ASSERT_TRUE(joiner.Start({{kAddressVariable, LoopbackAddress(CPlaySession::Default().GetHostPort())}}));
    ASSERT_TRUE(ServeEventsUntil([&] { return message->IsConnected() != 0; }, kOtherProcessMs)) << joiner.Output();
    Soak(*message, 5000);
    ScopedScriptedUi ui;
    ui->ExpectMessage("DirectPlay Error", "Opponent disconnected", IDOK);
    message->SendLinkMessage(nullptr, 0, 0xFFFF, 0, CString());
    const CChildRun run = joiner.Finish(kOtherProcessMs);
    EXPECT_TRUE(run.Passed()) << run.output;
    // The joiner has left: the host is told so.
    EXPECT_TRUE(ServeEventsUntil([&] { return ui->IsScriptDone(); }, kOtherProcessMs));
    message->Hangup();
}

namespace
{
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
}  // namespace

TEST(NetProcesses, APeerKilledMidStreamIsReportedOnceWithinFiveSeconds)
{
    CNetLogCapture log;
    if (IsTestChild())
    {
        std::unique_ptr<CMessage> message = OpenAddressLink("Doomed", Address(), false);
        ASSERT_TRUE(message);
        ASSERT_TRUE(ServeEventsUntil([&] { return message->IsConnected() != 0; }, kOtherProcessMs));
        const std::vector<BYTE> payload(1000, 0x41);
        Say("streaming");
        for (;;)
        {
            message->SendLinkMessage(payload.data(), static_cast<int>(payload.size()), 7, 0, CString());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::unique_ptr<CMessage> message = OpenAddressLink("Survivor", ":0", true);
    ASSERT_TRUE(message);
    CChildProcess peer;
    ASSERT_TRUE(peer.Start({{kAddressVariable, LoopbackAddress(CPlaySession::Default().GetHostPort())}}));
    ASSERT_TRUE(ServeEventsUntil([&] { return message->IsConnected() != 0; }, kOtherProcessMs)) << peer.Output();
    std::vector<BYTE> got(20000);
    int length = 0;
    int taken = 0;
    ASSERT_TRUE(ServeEventsUntil(
        [&]
        {
            while (message->GetNextMessage(got.data(), static_cast<int>(got.size()), &length) != 0)
                ++taken;
            return taken >= 50;
        },
        kOtherProcessMs));

    ScopedScriptedUi ui;
    ui->ExpectMessage("DirectPlay Error", "Opponent disconnected", IDOK);
    peer.Kill();
    const Clock::time_point killed = Clock::now();
    EXPECT_TRUE(ServeEventsUntil(
        [&]
        {
            while (message->GetNextMessage(got.data(), static_cast<int>(got.size()), &length) != 0)
                ++taken;
            return ui->IsScriptDone() && message->IsConnected() == 0;
        },
        5000));
    EXPECT_LT(Clock::now() - killed, std::chrono::seconds(5));
    // Nothing keeps working once the peer is gone: no thread spins, and the
    // notice is not shown again.
    const double before = CpuSeconds();
    ServeEventsUntil([] { return false; }, 500);
    EXPECT_LT(CpuSeconds() - before, 0.25);
    EXPECT_EQ(0, message->IsConnected());
    message->Hangup();
}

// Every player's message layer counts its own sequences from 2. A third
// player who joins once the first two have talked sends its first message
// with sequence 2, which both others had handed out already from each
// other: judged per sender, it is new to both.
namespace
{
constexpr const char* kThirdRoleVariable = "KDR_NET_THIRD";

// A session link that hosts a session for up to ten players at a free
// port, as the Network... road's host does.
class CTenPlayerHostLink : public CNetLink
{
public:
    explicit CTenPlayerHostLink(CPlaySession* pSession) : CNetLink(pSession) {}

protected:
    int OpenSession() override
    {
        m_pSession->PlayerName() = m_strPlayerName;
        m_pSession->HostAddress() = ":0";
        return m_pSession->HostSession(CPlaySession::kDialogMaxPlayers) ? 1 : 0;
    }
};

std::string NextText(CMessage& message, int timeoutMs)
{
    std::vector<BYTE> got(20000);
    int length = 0;
    std::string text;
    ServeEventsUntil(
        [&]
        {
            if (message.GetNextMessage(got.data(), static_cast<int>(got.size()), &length) == 0)
                return false;
            text.assign(reinterpret_cast<const char*>(got.data()), static_cast<size_t>(length));
            return true;
        },
        timeoutMs);
    return text;
}

void SendText(CMessage& message, const std::string& text)
{
    EXPECT_EQ(1, message.SendLinkMessage(text.data(), static_cast<int>(text.size()), 17, 0, CString())) << text;
}

void PlayThirdOrSecond()
{
    const std::string me = qEnvironmentVariable(kThirdRoleVariable).toStdString();
    std::unique_ptr<CMessage> message = OpenAddressLink(me.c_str(), Address(), false);
    ASSERT_TRUE(message);
    ASSERT_TRUE(ServeEventsUntil([&] { return message->IsConnected() != 0; }, kOtherProcessMs));
    if (me == "Bob")
    {
        EXPECT_EQ("host 2", NextText(*message, kOtherProcessMs));
        SendText(*message, "bob 2");
        EXPECT_EQ("carol 2", NextText(*message, kOtherProcessMs));
    }
    else
    {
        SendText(*message, "carol 2");
    }
    Say(me + " done");
    // Stay until the test is over.
    NextText(*message, kOtherProcessMs);
    message->Hangup();
}
}  // namespace

TEST(NetProcesses, AThirdPlayersFirstMessageIsNoRepeatOfTheOthersSequences)
{
    CNetLogCapture log;
    if (IsTestChild())
    {
        PlayThirdOrSecond();
        return;
    }
    CPlaySession session;
    std::unique_ptr<CMessage> host =
        CMessage::Create(std::make_unique<CTenPlayerHostLink>(&session), CMessage::kSessionLink);
    ASSERT_TRUE(host);
    host->GetLink()->SetAddress("Alice", "", "");
    ASSERT_EQ(1, host->Open(0));
    ASSERT_EQ(1, host->StartHost(0));
    const QString address = LoopbackAddress(session.GetHostPort());
    CChildProcess bob;
    ASSERT_TRUE(bob.Start({{kThirdRoleVariable, "Bob"}, {kAddressVariable, address}}));
    ASSERT_TRUE(ServeEventsUntil([&] { return host->IsConnected() != 0; }, kOtherProcessMs)) << bob.Output();
    SendText(*host, "host 2");
    EXPECT_EQ("bob 2", NextText(*host, kOtherProcessMs)) << bob.Output();
    CChildProcess carol;
    ASSERT_TRUE(carol.Start({{kThirdRoleVariable, "Carol"}, {kAddressVariable, address}}));
    EXPECT_EQ("carol 2", NextText(*host, kOtherProcessMs)) << carol.Output();
    EXPECT_TRUE(bob.WaitForOutput("Bob done", kOtherProcessMs)) << bob.Output();
    EXPECT_TRUE(carol.WaitForOutput("Carol done", kOtherProcessMs)) << carol.Output();
    EXPECT_FALSE(log.Has("arrived before"));
    ScopedScriptedUi ui;
    ui->ExpectMessage("DirectPlay Error", "Opponent disconnected", IDOK);
    SendText(*host, "end");
    EXPECT_TRUE(bob.Finish(kOtherProcessMs).Passed()) << bob.Output();
    EXPECT_TRUE(carol.Finish(kOtherProcessMs).Passed()) << carol.Output();
    ServeEventsUntil([&] { return ui->IsScriptDone(); }, 15000);
    host->Hangup();
}

// Between a joiner and the host's relay stands a relay of bytes that stops
// forwarding without closing anything, as a network that drops every
// packet would: both ends find the link gone within 15 s, each once.
namespace
{
constexpr int kSilentLossMs = 15000;

// Forwards the bytes between each connection it takes and the host's port,
// on a thread of its own, until told to stop forwarding; it keeps every
// socket open until it is destroyed.
class CStallingForwarder
{
public:
    explicit CStallingForwarder(int hostPort) : m_nHostPort(hostPort)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 4);
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_nPort = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~CStallingForwarder()
    {
        m_bEnd = true;
        m_thread.join();
        for (int fd : m_sockets)
            ::close(fd);
        ::close(m_listen);
    }
    int GetPort() const { return m_nPort; }
    void Stall() { m_bStalled = true; }

private:
    void Run()
    {
        std::vector<std::pair<int, int>> pairs;
        char buffer[65536];
        while (!m_bEnd)
        {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const auto& [from, to] : pairs)
                fds.push_back({from, static_cast<short>(m_bStalled ? 0 : POLLIN), 0});
            ::poll(fds.data(), fds.size(), 20);
            if (fds[0].revents & POLLIN)
            {
                const int client = ::accept(m_listen, nullptr, nullptr);
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                address.sin_port = htons(static_cast<uint16_t>(m_nHostPort));
                if (client >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                {
                    pairs.push_back({client, server});
                    pairs.push_back({server, client});
                    m_sockets.push_back(client);
                    m_sockets.push_back(server);
                }
            }
            for (size_t i = 1; i < fds.size(); ++i)
            {
                if (!(fds[i].revents & POLLIN) || m_bStalled)
                    continue;
                const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
                if (got > 0)
                    ::send(pairs[i - 1].second, buffer, static_cast<size_t>(got), MSG_NOSIGNAL);
            }
        }
    }

    int m_nHostPort;
    int m_nPort = 0;
    int m_listen = -1;
    std::vector<int> m_sockets;
    std::atomic<bool> m_bStalled{false};
    std::atomic<bool> m_bEnd{false};
    std::thread m_thread;
};
}  // namespace

TEST(NetProcesses, ALinkThatStopsCarryingBytesIsLostAtBothEndsWithinFifteenSeconds)
{
    CNetLogCapture log;
    if (IsTestChild())
    {
        ScopedScriptedUi ui;
        ui->ExpectMessage("DirectPlay Error", "Opponent disconnected", IDOK);
        std::unique_ptr<CMessage> message = OpenAddressLink("Joiner", Address(), false);
        ASSERT_TRUE(message);
        ASSERT_TRUE(ServeEventsUntil([&] { return message->IsConnected() != 0; }, kOtherProcessMs));
        SendText(*message, "joined");
        EXPECT_EQ("stall", NextText(*message, kOtherProcessMs));
        const Clock::time_point stalled = Clock::now();
        EXPECT_TRUE(
            ServeEventsUntil([&] { return message->IsConnected() == 0 && ui->IsScriptDone(); }, 2 * kSilentLossMs));
        const auto lost = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stalled).count();
        EXPECT_LT(lost, kSilentLossMs);
        Say("joiner lost the link after " + std::to_string(lost) + " ms");
        message->Hangup();
        return;
    }
    std::unique_ptr<CMessage> message = OpenAddressLink("Host", ":0", true);
    ASSERT_TRUE(message);
    CStallingForwarder forwarder(CPlaySession::Default().GetHostPort());
    CChildProcess joiner;
    ASSERT_TRUE(joiner.Start({{kAddressVariable, LoopbackAddress(forwarder.GetPort())}}));
    ASSERT_TRUE(ServeEventsUntil([&] { return message->IsConnected() != 0; }, kOtherProcessMs)) << joiner.Output();
    EXPECT_EQ("joined", NextText(*message, kOtherProcessMs));
    ScopedScriptedUi ui;
    ui->ExpectMessage("DirectPlay Error", "Opponent disconnected", IDOK);
    SendText(*message, "stall");
    // The word has left the forwarder before it stalls.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    forwarder.Stall();
    const Clock::time_point stalled = Clock::now();
    EXPECT_TRUE(ServeEventsUntil([&] { return message->IsConnected() == 0 && ui->IsScriptDone(); }, 2 * kSilentLossMs));
    EXPECT_LT(Clock::now() - stalled, std::chrono::milliseconds(kSilentLossMs));
    const CChildRun run = joiner.Finish(3 * kSilentLossMs);
    EXPECT_TRUE(run.Passed()) << run.output;
    EXPECT_NE(run.output.find("joiner lost the link"), std::string::npos) << run.output;
    message->Hangup();
}

// A start asked of two players over the real relay, each player a program
// of its own behind a forwarder that counts its connection's bytes: carol
// concurs at once and chats through the wait; bob's game reads nothing for
// a minute (a player who lets his question stand), then concurs. No copy
// loses its link, no player's units record answers a repeated question,
// each connection carries no more than the units record's pace would give
// over the wait, and all three clocks start within a second of each other.
namespace
{
constexpr const char* kStartRoleVariable = "KDR_NET_START_ROLE";
constexpr int kLateAnswerMs = 60000;
constexpr int kRecordBytes = 2000;
constexpr long long kForwardBytesPerSecond = 1LL << 30;

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The program around a player's session in this test: its clock is a flag
// and the instant it started; its units record is kRecordBytes long, and
// sent as the game sends it when the session asks; the rest it records as
// the session tests' host does.
class CStartingHost : public RecordingHost
{
public:
    CString GetSavegameDir() const override { return "/tmp"; }
    CString GetDataDir() const override { return "/tmp"; }
    BOOL IsClockRunning() const override { return m_nStartedNs != 0; }
    BOOL IsDeploymentPhase() const override { return m_nStartedNs == 0; }
    void StartClockFromNetwork() override { Start(); }
    void GetUnitsRecord(std::vector<BYTE>& record) override { record.insert(record.end(), kRecordBytes, 'U'); }
    void SendUnitsUpdate() override
    {
        ++m_nUnitsSent;
        const std::vector<BYTE> record(kRecordBytes, 'U');
        m_pSender->SendGameMessage(record.data(), kRecordBytes, MSG_UNITS_RECORD, SEND_TO_ALL, CString());
    }
    BOOL WriteNetworkSavedGame() override { return FALSE; }
    CString MakeSavedGameName(const CString& strName) const override { return strName; }

    void Start() { m_nStartedNs = NowNs(); }
    // The session the units records go out through.
    CMultiplayerSession* m_pSender = nullptr;
    long long m_nStartedNs = 0;
    int m_nUnitsSent = 0;
};

// A message layer over this program's session at the address, with the
// state key the game's own road gives it; null when it could not join.
std::unique_ptr<CMessage> JoinLayer(const char* name, const CString& address)
{
    std::unique_ptr<CMessage> message = CMessage::Create(CMessage::kAddressLink);
    if (!message)
        return nullptr;
    if (auto* pNet = dynamic_cast<CNetLink*>(message->GetLink()))
        pNet->GetSession().SetStateKey(CMultiplayerSession::UnitsRecordState);
    message->GetLink()->SetAddress(name, "", address);
    if (message->Open(1) != 1 || message->StartJoin(0) != 1)
        return nullptr;
    return message;
}

// carol or bob, in a child: joins, concurs (bob a minute after the request
// came), and tells when his clock started; then stays, reading nothing
// more, until the test ends him.
void PlayStartAnswerer()
{
    const std::string me = qEnvironmentVariable(kStartRoleVariable).toStdString();
    CStartingHost host;
    CMultiplayerSession session(&host);
    host.m_pSender = &session;
    session.m_strScreenName = me.c_str();
    std::unique_ptr<CMessage> message = JoinLayer(me.c_str(), Address());
    ASSERT_TRUE(message);
    ASSERT_TRUE(ServeEventsUntil([&] { return message->IsConnected() != 0; }, kOtherProcessMs));
    session.AttachMessageLayer(std::move(message), CMultiplayerSession::kDirectConnection);
    ScopedScriptedUi ui;
    ui->ExpectMessage("KDR Start", "ann requested to start the game.\nDo you concur?", IDYES);
    Say(me + " joined");
    if (me == "bob")
    {
        ASSERT_TRUE(ServeEventsUntil([&] { return session.HasWaitingMessages() != FALSE; }, kOtherProcessMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(kLateAnswerMs));
    }
    Clock::time_point nextLine = Clock::now();
    int nLines = 0;
    const bool bStarted = ServeEventsUntil(
        [&]
        {
            EXPECT_TRUE(session.ProcessMessages());
            if (me == "carol" && session.IsAwaitingGo() && Clock::now() >= nextLine)
            {
                session.SendChatLine(CString(("while we wait " + std::to_string(++nLines)).c_str()));
                nextLine = Clock::now() + std::chrono::seconds(1);
            }
            return host.m_nStartedNs != 0;
        },
        kOtherProcessMs + kLateAnswerMs);
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(host.m_nUnitsSent, 0) << "a units record answered a question";
    Say(me + " started " + std::to_string(host.m_nStartedNs) + " lines " + std::to_string(nLines));
    Say(::testing::Test::HasFailure() ? me + " failed" : me + " ok");
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

long long StartedAt(const std::string& output, const std::string& name)
{
    const std::string mark = name + " started ";
    const size_t at = output.find(mark);
    return at == std::string::npos ? 0 : std::stoll(output.substr(at + mark.size()));
}
}  // namespace

TEST(NetProcesses, AStartAnsweredAMinuteApartStartsEveryClockTogetherWithoutAStorm)
{
    if (IsTestChild())
    {
        PlayStartAnswerer();
        return;
    }
    CNetLogCapture log;
    CPlaySession relaySession;
    std::unique_ptr<CMessage> layer =
        CMessage::Create(std::make_unique<CTenPlayerHostLink>(&relaySession), CMessage::kSessionLink);
    ASSERT_TRUE(layer);
    relaySession.SetStateKey(CMultiplayerSession::UnitsRecordState);
    layer->GetLink()->SetAddress("ann", "", "");
    ASSERT_EQ(1, layer->Open(0));
    ASSERT_EQ(1, layer->StartHost(0));
    const std::string relayAddress = "127.0.0.1:" + std::to_string(relaySession.GetHostPort());
    CThrottledRelay carolLine(kForwardBytesPerSecond);
    CThrottledRelay bobLine(kForwardBytesPerSecond);
    ASSERT_TRUE(carolLine.Start(relayAddress));
    ASSERT_TRUE(bobLine.Start(relayAddress));
    CChildProcess carol;
    CChildProcess bob;
    ASSERT_TRUE(carol.Start({{kStartRoleVariable, "carol"}, {kAddressVariable, QString::fromStdString(carolLine.Address())}}));
    ASSERT_TRUE(bob.Start({{kStartRoleVariable, "bob"}, {kAddressVariable, QString::fromStdString(bobLine.Address())}}));
    ASSERT_TRUE(carol.WaitForOutput("carol joined", kOtherProcessMs)) << carol.Output();
    ASSERT_TRUE(bob.WaitForOutput("bob joined", kOtherProcessMs)) << bob.Output();
    ASSERT_TRUE(ServeEventsUntil([&] { return Players(relaySession) == 3; }, kOtherProcessMs));
    ASSERT_TRUE(ServeEventsUntil([&] { return layer->IsConnected() != 0; }, kOtherProcessMs));

    CStartingHost host;
    {
        CMultiplayerSession ann(&host);
        host.m_pSender = &ann;
        ann.m_strScreenName = "ann";
        ann.AttachMessageLayer(std::move(layer), CMultiplayerSession::kDirectConnection);
        ScopedScriptedUi ui;
        const long long carolBefore = carolLine.ToTarget() + carolLine.FromTarget();
        const long long bobBefore = bobLine.ToTarget() + bobLine.FromTarget();
        const Clock::time_point asked = Clock::now();
        ASSERT_EQ(1, ann.BeginWaitForPlayers());
        ASSERT_TRUE(ann.m_bWaiting);
        ASSERT_EQ(ann.m_astrWaiting.GetSize(), 2);
        const bool bAnswered = ServeEventsUntil(
            [&]
            {
                EXPECT_TRUE(ann.ProcessMessages());
                carol.TakeOutput();
                bob.TakeOutput();
                return ann.m_bAllAnswered != FALSE;
            },
            kOtherProcessMs + kLateAnswerMs);
        ASSERT_TRUE(bAnswered) << carol.Output() << bob.Output();
        ASSERT_TRUE(ann.m_bAnswerAgreed);
        host.Start();
        const long long nWaitMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
        EXPECT_GE(nWaitMs, kLateAnswerMs) << "bob answered before his minute was out";
        // What the wait carried on each player's connection, both ways: at
        // most a units record each pace of the wait, and a few besides.
        const long long nBound = (nWaitMs / NETUPDATE_UNITS_GAP_MS + 8) * kRecordBytes;
        EXPECT_LE(carolLine.ToTarget() + carolLine.FromTarget() - carolBefore, nBound);
        EXPECT_LE(bobLine.ToTarget() + bobLine.FromTarget() - bobBefore, nBound);
        EXPECT_EQ(host.m_nUnitsSent, 0) << "a units record answered a question";

        ASSERT_TRUE(carol.WaitForOutput("carol ok", kOtherProcessMs)) << carol.Output();
        ASSERT_TRUE(bob.WaitForOutput("bob ok", kOtherProcessMs)) << bob.Output();
        EXPECT_NE(carol.Output().find("lines "), std::string::npos);
        EXPECT_EQ(carol.Output().find("lines 0"), std::string::npos) << "carol sent no chat line in the wait";
        for (const auto& [name, output] : {std::pair<std::string, std::string>{"carol", carol.Output()},
                                           std::pair<std::string, std::string>{"bob", bob.Output()}})
        {
            const long long nAt = StartedAt(output, name);
            ASSERT_NE(nAt, 0) << output;
            EXPECT_LT(std::llabs(nAt - host.m_nStartedNs), 1000000000LL) << name << "'s clock started apart\n"
                                                                        << output;
        }
        EXPECT_FALSE(log.Has("reads nothing")) << ::testing::PrintToString(log.Lines());
        EXPECT_FALSE(log.Has("is lost")) << ::testing::PrintToString(log.Lines());
        // ann goes first, so no loss is told here when the others end.
        ann.GetMessageLayer()->Hangup();
    }
}
