// Two game processes on a link slower than loopback: bob joins alice's
// game through a relay that carries at most 1 Mbit/s each way, and both
// play the demo with their clocks at 8/1 for ten game minutes. Neither
// copy may lose the other, and once both clocks stand each copy's picture
// of the other side is what the other holds: what the game itself shows,
// with no record sent or applied by the test.
//
// The test's process is the referee: it runs the lobby and the relay, and
// lists alice's game a second time under the relay's address, which bob
// chooses; alice and bob each play in a child of their own.

#include "MultiplayerProcessSupport.h"

#include "app/GameClock.h"
#include "support/ThrottledRelay.h"

#include <QUrl>

using namespace multiplayer_process;

namespace
{
constexpr const char* kRoleVariable = "KDR_TEST_RELAY_ROLE";
constexpr long long kRelayBytesPerSecond = 1000000 / 8;
constexpr float kRelayRate = 8.0f;
constexpr long long kRelayGameSeconds = 600;
// How often a copy says where its clock has come, in game seconds.
constexpr long long kAtEvery = 10;
// How far bob's clock may stand behind alice's when hers stops: a minute
// of the game is seven and a half seconds of real time at 8/1.
constexpr long long kBobBehindSeconds = 60;
// The name the relay's listing of alice's game goes by.
constexpr const char* kRelayListing = "viarelay";
constexpr const char* kSettleCommand = "settle";
// The ten game minutes take 75 s of real time at 8/1, whatever the load;
// the set-up before them and the settling after them get as long again
// several times over.
constexpr int kPlayMs = 6 * 60 * 1000;
constexpr int kSettleMs = 60000;

std::string RelayTag(long nTestPid, const char* name) { return KilledHostTag(nTestPid) + "-" + name; }

// One copy's part once its mission is open, run from a timer that the game
// loop serves: the clock at 8/1 whenever it runs, "<name> at <seconds>"
// every kAtEvery game seconds, alice's Time/Stop at kRelayGameSeconds, and
// "<name> stopped" once the clock stands after running. On the referee's
// word the copy says "<name> own <units>" and "<name> pic <units>"
// whenever either changes, reading only what the game holds.
class CRelayedCopy
{
public:
    CRelayedCopy(CKDRApp& app, const char* name) : m_app(app), m_name(name), m_pictures(name)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(5);
    }

private:
    void Tick()
    {
        CGameClock* pClock = m_app.GetGameClock();
        const long long nSeconds = pClock->m_tsElapsed.GetTotalSeconds();
        if (m_app.IsClockRunning())
        {
            m_bRan = true;
            if (pClock->m_fRate != kRelayRate)
                pClock->SetRate(kRelayRate);
            if (nSeconds >= m_nNextAt)
            {
                Say(m_name + " at " + std::to_string(nSeconds));
                m_nNextAt = nSeconds + kAtEvery;
            }
            if (m_name == "alice" && nSeconds >= kRelayGameSeconds && !m_bStopAsked)
            {
                m_bStopAsked = true;
                m_app.GetActiveView()->OnTimeStop();
            }
            return;
        }
        if (!m_bRan)
            return;
        if (!m_bStoppedSaid)
        {
            m_bStoppedSaid = true;
            Say(m_name + " stopped at " + std::to_string(nSeconds));
        }
        if (!m_bSettling)
            m_bSettling = m_inbox.Take(kSettleCommand);
        if (!m_bSettling)
            return;
        m_pictures.Tell(m_app);
    }

    CKDRApp& m_app;
    std::string m_name;
    CRefereeInbox m_inbox;
    QTimer m_timer;
    long long m_nNextAt = 0;
    bool m_bRan = false;
    bool m_bStopAsked = false;
    bool m_bStoppedSaid = false;
    bool m_bSettling = false;
    CPicturesTold m_pictures;
};

// Serves the copy as its idle loop does until the referee ends it.
void IdleUntilKilled(CKDRApp& app)
{
    PumpUntil(
        [&]
        {
            IdleOnce(app);
            return false;
        },
        2 * kPlayMs);
}

// alice, in her child: hosts, concurs with bob's start and plays.
void PlayRelayedHost()
{
    CPlayer alice("alice", qEnvironmentVariable(kLobbyVariable).toStdString(),
                  RelayTag(static_cast<long>(::getppid()), "alice"));
    ASSERT_NO_FATAL_FAILURE(HostUntilBobStarts(alice));
    CKDRApp& app = alice.App();
    Say("alice: in the mission");
    alice.Ui().ExpectMessage("KDR Start", "bob requested to start the game.\nDo you concur?", IDYES);
    CRelayedCopy copy(app, "alice");
    IdleUntilKilled(app);
}

// bob, in his child: joins alice's game by the relay's listing, starts the
// clock and plays until alice stops it.
void PlayRelayedJoiner()
{
    const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
    CPlayer bob("bob", lobbyBase, RelayTag(static_cast<long>(::getppid()), "bob"));
    ASSERT_TRUE(bob.Start());
    ASSERT_TRUE(WaitForListedGame(lobbyBase, kRelayListing));
    ExpectJoiningAlice(bob.Ui(), {}, kRelayListing);
    ASSERT_EQ(RunStartMenu(bob.App()), 1);
    CKDRApp& app = bob.App();
    Say("bob: in the mission");
    bob.Ui().ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    CRelayedCopy copy(app, "bob");
    bob.View()->OnTimeStart();
    IdleUntilKilled(app);
}

// The field of the lobby's list line of `host`: 0 id, 1 host, 2 mission,
// 3 address; empty when the host is not listed.
std::string ListedField(const std::string& list, const std::string& host, int nField)
{
    std::istringstream in(list);
    std::string line;
    while (std::getline(in, line))
    {
        std::vector<std::string> fields;
        std::istringstream parts(line.substr(line.empty() || line[0] != '|' ? 0 : 1));
        for (std::string field; std::getline(parts, field, '|');)
            fields.push_back(field);
        if (fields.size() > 3 && fields[1] == host)
            return fields[static_cast<size_t>(nField)];
    }
    return std::string();
}

// What the referee last heard from one copy.
struct SRelayedReport
{
    long long nAt = -1;
    long long nStoppedAt = -1;
    std::string own;
    std::string picture;
};

void ReadRelayedReports(CChildProcess& child, const std::string& name, SRelayedReport& report)
{
    std::string line;
    while (child.ReadLine(line, 1))
    {
        const auto after = [&](const char* what) -> const char*
        {
            const std::string prefix = name + " " + what + " ";
            return line.rfind(prefix, 0) == 0 ? line.c_str() + prefix.size() : nullptr;
        };
        if (const char* p = after("at"))
            report.nAt = std::atoll(p);
        else if (const char* p = after("stopped at"))
            report.nStoppedAt = std::atoll(p);
        else if (const char* p = after("own"))
            report.own = p;
        else if (const char* p = after("pic"))
            report.picture = p;
    }
}

bool Said(const std::string& output, const char* text) { return output.find(text) != std::string::npos; }
}  // namespace

TEST(MultiplayerProcesses, TenGameMinutesAtEightToOneThroughAOneMegabitRelayPlayOnAlike)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (PlayedPartInChild(kRoleVariable, "alice", PlayRelayedHost, PlayRelayedJoiner))
        return;
    CLobbyProcess lobby;
    ASSERT_TRUE(lobby.Start());
    const SKilledHostInstallRemoval cleanUp;
    CChildProcess alice;
    ASSERT_TRUE(alice.Start({{kLobbyVariable, QString::fromStdString(lobby.Base())}, {kRoleVariable, "alice"}}));

    // alice's game as the lobby lists it, and again by the relay's address.
    std::string list;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            alice.TakeOutput();
            list = lobby.Get("/get_list");
            return !ListedField(list, "alice", 3).empty();
        },
        kOtherProcessMs))
        << "waiting for the lobby to list alice's game; alice:\n"
        << OtherLines(alice.Output(), "alice");
    CThrottledRelay relay(kRelayBytesPerSecond);
    ASSERT_TRUE(relay.Start(ListedField(list, "alice", 3))) << list;
    const QString mission = QString::fromStdString(ListedField(list, "alice", 2));
    const std::string posted =
        lobby.Get("/post_game?name=" + std::string(kRelayListing) +
                  "&file=" + QUrl::toPercentEncoding(mission).toStdString() + "&pass=no&ip=" + relay.Address());
    ASSERT_FALSE(posted.empty());

    CChildProcess bob;
    ASSERT_TRUE(bob.Start({{kLobbyVariable, QString::fromStdString(lobby.Base())}, {kRoleVariable, "bob"}}));

    SRelayedReport aliceSays;
    SRelayedReport bobSays;
    const auto readBoth = [&]
    {
        ReadRelayedReports(alice, "alice", aliceSays);
        ReadRelayedReports(bob, "bob", bobSays);
    };
    const auto both = [&]
    {
        alice.TakeOutput();
        bob.TakeOutput();
        return "alice:\n" + OtherLines(alice.Output(), "alice") + "bob:\n" + OtherLines(bob.Output(), "bob");
    };
    // Waits until `done` holds; false at the limit, or at once when a
    // copy has ended (nothing it did not say yet will come), with the
    // copy's end in `why`.
    std::string why;
    const auto until = [&](const std::function<bool()>& done, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        timeoutMs = WithinTestBudget(timeoutMs);
        while (!done())
        {
            for (CChildProcess* pCopy : {&alice, &bob})
                if (!pCopy->IsRunning())
                {
                    readBoth();
                    if (done())
                        return true;
                    why = std::string(pCopy == &alice ? "alice" : "bob") + "'s copy ended\n";
                    return false;
                }
            if (timer.elapsed() > timeoutMs)
            {
                why = "no word within " + std::to_string(timeoutMs / 1000) + " s\n";
                return false;
            }
            readBoth();
        }
        return true;
    };

    QElapsedTimer played;
    played.start();
    ASSERT_TRUE(until([&] { return aliceSays.nStoppedAt >= 0 && bobSays.nStoppedAt >= 0; }, kPlayMs))
        << "waiting for both clocks to stop after " << kRelayGameSeconds << " game seconds: " << why << "alice at "
        << aliceSays.nAt << " s, bob at " << bobSays.nAt << " s\n"
        << both();
    const double wallSeconds = static_cast<double>(played.elapsed()) / 1000.0;
    EXPECT_GE(aliceSays.nStoppedAt, kRelayGameSeconds);
    // bob's clock runs by his own passes and stops when alice's word
    // arrives: on a loaded machine his passes fall behind hers by some
    // seconds of real time, eight game seconds each.
    EXPECT_GE(bobSays.nStoppedAt, kRelayGameSeconds - kBobBehindSeconds)
        << "bob's clock stopped at " << bobSays.nStoppedAt << " s, alice's at " << aliceSays.nStoppedAt << " s\n"
        << both();

    alice.WriteLine(kSettleCommand);
    bob.WriteLine(kSettleCommand);
    const bool bAlike = until(
        [&]
        {
            return !aliceSays.own.empty() && !bobSays.own.empty() && aliceSays.own == bobSays.picture &&
                   bobSays.own == aliceSays.picture;
        },
        kSettleMs);
    EXPECT_TRUE(bAlike) << "alice: " << aliceSays.own << "\nbob sees: " << bobSays.picture << "\nbob: " << bobSays.own
                        << "\nalice sees: " << aliceSays.picture << "\n"
                        << both();

    // Neither copy lost the other: such a box is no part of either
    // script, so its text would stand in the child's output.
    const std::string output = both();
    for (const char* loss : {"Opponent disconnected", "connection has been broken", "You are not connected!"})
        EXPECT_FALSE(Said(alice.Output(), loss) || Said(bob.Output(), loss)) << loss << "\n" << output;

    // What each copy sent, over the whole game (set-up included).
    const double aliceRate = static_cast<double>(relay.FromTarget()) / wallSeconds;
    const double bobRate = static_cast<double>(relay.ToTarget()) / wallSeconds;
    std::printf("through the relay in %.0f s: alice sent %.0f bytes/s, bob %.0f bytes/s (the link: %lld)\n",
                wallSeconds, aliceRate, bobRate, kRelayBytesPerSecond);
    RecordProperty("alice_bytes_per_second", static_cast<int>(aliceRate));
    RecordProperty("bob_bytes_per_second", static_cast<int>(bobRate));
    alice.Kill();
    bob.Kill();
}
