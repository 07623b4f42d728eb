// Two players, two processes of this test program, each the whole
// application on a demo install of its own, and the arena lobby (kdrlobby)
// as a third process on loopback. alice creates a game with a password;
// bob finds it in the lobby's list, is refused a mission he lacks and a
// wrong password, joins, and both meet in Multiplayer Setup, chat and
// start; both open the same mission. alice's Time/Start asks bob, whose
// Yes runs both clocks, and alice's Time/Stop stops bob's. bob's chat line
// reaches the lobby through alice's posted game as typed. alice
// surrenders: bob is told, both records gain their line and the lobby
// shows alice's loss. Every prompt is answered by each process's own
// script.
//
// A further test plays five game minutes with both players in processes of
// their own under a referee, the test's own process: each player's clock is
// hand-driven, and a game second passes on both only when the referee says
// so, once both pictures of the other side have caught up with it. Then the
// referee kills one player, and the other's game ends cleanly.

#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/MessageBoxDlg.h"
#include "app/MissionResultsDlg.h"
#include "app/MissionSelectDlg.h"
#include "app/StartMenuDlg.h"
#include "battlefield/Breach.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "database/VCapKinds.h"
#include "hierarchy/GlobalMap.h"
#include "net/Message.h"
#include "net/MultiplayerDialogs.h"
#include "net/MultiplayerSession.h"
#include "net/MultiplayerSetupDlg.h"
#include "net/PlaySession.h"
#include "net/PlayerRecord.h"
#include "orders/NodeArray.h"
#include "platform/core/File.h"
#include "platform/core/Timer.h"
#include "platform/net/HttpGet.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Wnd.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "view/KDRView.h"

#include "support/ChildRun.h"
#include "support/DemoInstall.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of the bytes the program holds, its quarantine of
// freed blocks left out.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>
#include <unistd.h>

#include "MultiplayerProcessSupport.h"
#include "net/NetUpdate.h"

using namespace multiplayer_process;

namespace
{
// bob's part, in the child.
void PlayBob()
{
    const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
    CPlayer bob("bob", lobbyBase);
    ASSERT_TRUE(bob.Start());
    // bob comes with a record: one game won.
    CPlayerRecord record;
    record.m_astrLines.Add(CPlayerRecord::GameLine(TRUE, "Crossing at Kedravin", FALSE));
    ASSERT_TRUE(record.Save(bob.App().m_strSavegameDir, "bob"));

    // alice's game must be listed before bob looks.
    ASSERT_TRUE(WaitForListedGame(lobbyBase, "alice"));

    CScriptedUi& ui = bob.Ui();
    // carol's game names a mission bob does not have.
    ExpectMultiplayerMenu(ui, IDC_MENU_JOIN);
    ui.ExpectDialog(IDD_SELECT, IDOK, [](CDialog& d) { ChooseGame(d, "carol"); });
    ui.ExpectMessage(GetMessageBoxCaption(), "You do not have the file 'coast.asc'.\nRequest Aborted.", IDOK);
    // alice's: the wrong password keeps the list up, the right one joins.
    ExpectMultiplayerMenu(ui, IDC_MENU_JOIN);
    ui.ExpectDialog(IDD_SELECT, IDOK,
                    [&ui](CDialog& d)
                    {
                        CListBox* pList = d.GetDlgControl<CListBox>(IDC_SELECT_LIST);
                        ASSERT_NE(pList, nullptr);
                        const int nLine = LineOf(*pList, "alice");
                        ASSERT_GE(nLine, 0);
                        EXPECT_EQ(pList->GetText(nLine),
                                  "Player:  alice\t\tMission:  demo.asc\t\tPassword Required");
                        pList->ClickItem(nLine);
                        d.PressButton(IDOK);
                        EXPECT_FALSE(d.IsModalEnded()) << "a wrong password keeps the list up";
                    });
    ui.ExpectDialog(IDD_PASSWORD, IDOK, [](CDialog& d) { d.SetDlgItemText(IDC_PASSWORD_EDIT, "PW"); });
    ui.ExpectMessage(GetMessageBoxCaption(), "The password you entered was incorrect.", IDOK);
    ui.ExpectDialog(IDD_PASSWORD, IDOK, [](CDialog& d) { d.SetDlgItemText(IDC_PASSWORD_EDIT, "pw"); });
    ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                    [](CDialog& setup)
                    {
                        ASSERT_TRUE(PumpUntil([&] { return setup.GetDlgItemText(IDC_SETUP_OPPONENT) == "alice"; }));
                        EXPECT_EQ(setup.GetDlgItemText(IDC_SETUP_WINS), "0");
                        EXPECT_EQ(setup.GetDlgItemText(IDC_SETUP_LOSSES), "0");
                        EXPECT_EQ(setup.GetDlgItemText(IDC_SETUP_OPPONENT_SIDE), "Friendly");
                        EXPECT_EQ(setup.GetDlgItemText(IDC_SETUP_OWN_SIDE), "Enemy");
                        EXPECT_EQ(setup.GetDlgItemText(IDC_SETUP_MISSION), "Crossing at Kedravin");
                        ASSERT_TRUE(PumpUntil([&]
                                              { return setup.GetDlgItemText(IDC_SETUP_LOG).Find("alice->hello bob") >= 0; }));
                        Chat(setup, "hello alice");
                        // alice's Start Game asks here; bob's Yes ends the set-up.
                        EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); }));
                    });
    ui.ExpectMessage(GetMessageBoxCaption(), "alice requested to start the game.\nDo you concur?", IDYES);
    ASSERT_EQ(RunStartMenu(bob.App()), 1);
    ASSERT_TRUE(bob.App().m_bMultiplayer);
    EXPECT_TRUE(bob.App().m_bPlayEnemySide);
    EXPECT_EQ(bob.App().GetActiveDocument()->GetTitle(), "Crossing at Kedravin");
    Say("bob: in the mission");

    // alice's Time/Start asks; bob's Yes runs his clock until alice stops it.
    ui.ExpectMessage("KDR Start", "alice requested to start the game.\nDo you concur?", IDYES);
    CKDRApp& app = bob.App();
    QTimer running;
    QObject::connect(&running, &QTimer::timeout,
                     [&app, &running]
                     {
                         if (!app.IsClockRunning())
                             return;
                         Say("bob: clock running");
                         running.stop();
                     });
    running.start(20);
    const bool bStopped = PumpUntil(
        [&]
        {
            IdleOnce(app);
            return !app.IsClockRunning() && !app.IsDeploymentPhase();
        });
    ASSERT_TRUE(bStopped) << "bob's clock never ran and stopped";
    CMessageBoxDlg* pBox = app.GetActiveDocument()->m_pMessageBox;
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->m_strCaption, "Clock Stopped");
    EXPECT_EQ(pBox->m_strText, "Clock Stopped by alice.");
    Say("bob: stopped");

    // A chat line with the arena's separators in it.
    app.m_pSession->SendChatLine("a&b=c+d?");
    Say("bob: chatted");

    // alice surrenders with the clock standing: the mission ends here as
    // won, back to the start menu. Her leaving comes once she is back at
    // hers: before bob's menu is up (told once), or while it is, waiting in
    // the session's layer. bob goes on as a player does: Multiplayer...
    // (which makes a new session) to Create Game and Join Game, both left,
    // then Scenario Setup... into a mission of his own. The surrender's
    // pass must have returned before the first of them.
    CMultiplayerSession& session = *app.m_pSession;
    bob.Unordered().Tolerate("Connection Ended.", "All opponents have exitted KDR.");
    ui.ExpectMessage("Attention", "The mission is over.\r\nOpponent surrendered prior to mission completion.\r\n\r\n",
                     IDOK);
    ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK,
                    [&app](CDialog&)
                    { EXPECT_NE(ResultsPage(app).find("Opponent Surrendered!"), std::string::npos); });
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL,
                    [&session, &app](CDialog& menu)
                    {
                        EXPECT_TRUE(PumpUntil(
                            [&] { return app.m_bOpponentsExited || session.GetMessageLayer()->CountMessages(FALSE) > 0; }));
                        EXPECT_TRUE(app.IsMultiplayerWon()) << "the surrender is bob's win";
                        menu.PressButton(IDC_START_MULTIPLAYER);
                    });
    // The game that begins has no outcome yet.
    ui.ExpectDialog(IDD_MULTIPLAYER_MENU, IDCANCEL,
                    [&app](CDialog& menu)
                    {
                        EXPECT_FALSE(app.IsMultiplayerWon()) << "the last game's win outlived it";
                        menu.PressButton(IDC_MENU_CREATE);
                    });
    ui.ExpectDialog(IDD_CREATE_GAME, IDCANCEL);
    ExpectMultiplayerMenu(ui, IDC_MENU_JOIN);
    ui.ExpectDialog(IDD_SELECT, IDCANCEL);
    ExpectMultiplayerMenu(ui, IDC_MENU_SCENARIO_SETUP);
    ui.ExpectDialog(IDD_FRIEND_FOE, IDCANCEL, [](CDialog& side) { side.PressButton(IDC_FRIEND_FOE_FRIENDLY); });
    ui.ExpectDialog(IDD_MISSION_SELECT, IDOK,
                    [](CDialog& select) { select.GetDlgControl<CListBox>(IDC_MISSION_LIST)->ClickItem(0); });
    const bool bEnded = PumpUntil(
        [&]
        {
            if (!app.PumpWaitingMessage())
                app.IdleStep();
            return ui.IsScriptDone();
        });
    ASSERT_TRUE(bEnded) << "alice's surrender never came";
    EXPECT_FALSE(app.m_bMultiplayer);
    EXPECT_TRUE(app.m_bEnemySideChosen);
    EXPECT_EQ(app.GetActiveDocument()->GetTitle(), "Crossing at Kedravin");
    CPlayerRecord after;
    ASSERT_TRUE(after.Load(app.m_strSavegameDir, "bob"));
    ASSERT_EQ(after.m_astrLines.GetSize(), 2);
    EXPECT_EQ(after.m_astrLines[1], "Win in mission 'Crossing at Kedravin' playing as enemy.");
    Say("bob: ended");
}
}  // namespace

TEST(MultiplayerProcesses, TwoPlayersMeetThroughTheLobbyAndRunTheirClocksTogether)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (IsTestChild())
    {
        PlayBob();
        return;
    }
    CLobbyProcess lobby;
    ASSERT_TRUE(lobby.Start());
    // A game on a mission that only its host has; its host runs (the lobby
    // lists only games whose host answers).
    CPlaySession carol;
    carol.PlayerName() = "carol";
    carol.HostAddress() = ":0";
    carol.SetHost(TRUE);
    ASSERT_TRUE(carol.ConnectByAddress());
    ASSERT_NE(lobby.Get("/post_game?name=carol&file=coast.asc&pass=no&ip=127.0.0.1:" +
                        std::to_string(carol.GetHostPort()))
                  .find('|'),
              std::string::npos);

    CChildProcess bob;
    ASSERT_TRUE(bob.Start({{kLobbyVariable, QString::fromStdString(lobby.Base())}}));
    CPlayer alice("alice", lobby.Base());
    ASSERT_TRUE(alice.Start());
    CScriptedUi& ui = alice.Ui();
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_MULTIPLAYER); });
    ui.ExpectDialog(IDD_MULTIPLAYER_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_MENU_CREATE); });
    ui.ExpectDialog(IDD_CREATE_GAME, IDOK,
                    [](CDialog& create)
                    {
                        EXPECT_EQ(create.GetDlgItemText(IDC_CREATE_MISSION), "demo.asc");
                        create.CheckDlgButton(IDC_CREATE_FRIENDLY, 1);
                        create.CheckDlgButton(IDC_CREATE_ENCRYPTED, 1);
                        create.SetDlgItemText(IDC_CREATE_PASSWORD, "pw");
                    });
    ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                    [](CDialog& setup)
                    {
                        ASSERT_TRUE(PumpUntil([&] { return setup.GetDlgItemText(IDC_SETUP_OPPONENT) == "bob"; }));
                        EXPECT_EQ(setup.GetDlgItemText(IDC_SETUP_WINS), "1");
                        EXPECT_EQ(setup.GetDlgItemText(IDC_SETUP_LOSSES), "0");
                        EXPECT_EQ(setup.GetDlgItemText(IDC_SETUP_OPPONENT_SIDE), "Enemy");
                        EXPECT_EQ(setup.GetDlgItemText(IDC_SETUP_OWN_SIDE), "Friendly");
                        Chat(setup, "hello bob");
                        ASSERT_TRUE(PumpUntil([&]
                                              { return setup.GetDlgItemText(IDC_SETUP_LOG).Find("bob->hello alice") >= 0; }));
                        EXPECT_NE(setup.GetDlgItemText(IDC_SETUP_LOG).Find("alice->  hello bob"), -1);
                        setup.PressButton(IDOK);
                        EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); })) << "bob never concurred";
                    });
    ASSERT_EQ(RunStartMenu(alice.App()), 1);
    CKDRApp& app = alice.App();
    ASSERT_TRUE(app.m_bMultiplayer);
    EXPECT_FALSE(app.m_bPlayEnemySide);
    EXPECT_EQ(app.GetActiveDocument()->GetTitle(), "Crossing at Kedravin");
    ASSERT_TRUE(bob.WaitForOutput("bob: in the mission", kStepMs)) << bob.Output();

    // Time/Start: bob is asked; once his clock runs, alice stops both.
    ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    QTimer stop;
    bool bSawBobRunning = false;
    QObject::connect(&stop, &QTimer::timeout,
                     [&]
                     {
                         if (!app.IsClockRunning() || !bob.WaitForOutput("bob: clock running", 0))
                             return;
                         bSawBobRunning = true;
                         stop.stop();
                         alice.View()->OnTimeStop();
                     });
    stop.start(50);
    alice.View()->OnTimeStart();
    EXPECT_TRUE(bSawBobRunning) << bob.Output();
    EXPECT_FALSE(app.IsClockRunning());
    EXPECT_FALSE(app.IsDeploymentPhase()) << "alice's clock ran";
    ASSERT_TRUE(bob.WaitForOutput("bob: stopped", kStepMs)) << bob.Output();

    // bob's chat line opens alice's chat log and goes on to the lobby's
    // chat of her game as typed.
    ASSERT_TRUE(bob.WaitForOutput("bob: chatted", kStepMs)) << bob.Output();
    CMultiplayerSession& session = alice.Session();
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            app.IdleStep();
            return session.GetChatLog().GetLog().Find("bob->a&b=c+d?") >= 0;
        }));
    EXPECT_TRUE(session.IsChatWindowShown());
    EXPECT_TRUE(PumpUntil([&] { return lobby.Get("/commanders").find("bob-&gt;a&amp;b=c+d?") != std::string::npos; }))
        << lobby.Get("/commanders");

    // alice surrenders, alone on her side: recorded as her loss, on the
    // lobby too; the mission is over and she is back at the start menu.
    ui.ExpectMessage("Warning!", "Are you sure you want to surrender?\r\nThis mission will be recorded as a loss.",
                     IDYES);
    ui.ExpectMessage("Attention", "The mission is over.\r\nYour team has surrendered.\r\n", IDOK);
    ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK,
                    [&app](CDialog&) { EXPECT_NE(ResultsPage(app).find("You Surrendered!"), std::string::npos); });
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
    app.GetMainFrame()->ExecuteCommand(ID_MULTIPLAYER_SURRENDER);
    CPlayerRecord record;
    ASSERT_TRUE(record.Load(app.m_strSavegameDir, "alice"));
    ASSERT_EQ(record.m_astrLines.GetSize(), 1);
    EXPECT_EQ(record.m_astrLines[0], "Loss in mission 'Crossing at Kedravin' playing as friendly.");
    EXPECT_NE(lobby.Get("/commanders").find("<tr><td>alice</td><td>0</td><td>1</td></tr>"), std::string::npos)
        << lobby.Get("/commanders");

    ASSERT_TRUE(bob.WaitForOutput("bob: ended", kStepMs)) << bob.Output();
    alice.Unordered().Tolerate("DirectPlay Error", "Opponent disconnected");
    const CChildRun run = bob.Finish(kStepMs);
    EXPECT_TRUE(run.Passed()) << "finished " << run.finished << ", exit code " << run.exitCode << "\n"
                              << run.output;
    // bob's program has ended: alice's link says so, once.
    EXPECT_TRUE(PumpUntil([&] { return alice.Unordered().Count("DirectPlay Error", "Opponent disconnected") > 0; }));
    EXPECT_EQ(alice.Unordered().Count("DirectPlay Error", "Opponent disconnected"), 1);
}

namespace
{
// alice hosts in a child that the test kills or freezes; bob joins from
// the test's own process. A killed host cannot remove her install, so
// this does, after she is gone.
class CJoinerOfDoomedHost
{
public:
    void Start()
    {
        ASSERT_TRUE(m_lobby.Start());
        ASSERT_TRUE(m_alice.Start({{kLobbyVariable, QString::fromStdString(m_lobby.Base())}}));
        m_bob.emplace("bob", m_lobby.Base());
        ASSERT_TRUE(m_bob->Start());
        ASSERT_TRUE(WaitForListedGame(m_lobby.Base(), "alice")) << m_alice.Output();
        ToleratePeerLoss(*m_bob);
    }
    CLobbyProcess& Lobby() { return m_lobby; }
    CChildProcess& Alice() { return m_alice; }
    CPlayer& Bob() { return *m_bob; }

private:
    struct CRemoveInstall
    {
        ~CRemoveInstall() { RemoveKilledHostInstall(); }
    };
    CLobbyProcess m_lobby;
    CRemoveInstall m_removeInstall;
    CChildProcess m_alice;
    std::optional<CPlayer> m_bob;
};


void PlayKilledHost()
{
    CPlayer alice("alice", qEnvironmentVariable(kLobbyVariable).toStdString(),
                  KilledHostTag(static_cast<long>(::getppid())));
    ASSERT_NO_FATAL_FAILURE(HostUntilBobStarts(alice));
    CScriptedUi& ui = alice.Ui();
    Say("alice: in the mission");
    ui.ExpectMessage("KDR Start", "bob requested to start the game.\nDo you concur?", IDYES);
    CKDRApp& app = alice.App();
    QTimer running;
    QObject::connect(&running, &QTimer::timeout,
                     [&app, &running]
                     {
                         if (!app.IsClockRunning())
                             return;
                         Say("alice: clock running");
                         running.stop();
                     });
    running.start(20);
    // Until the parent kills this process.
    PumpUntil(
        [&]
        {
            IdleOnce(app);
            return false;
        },
        60000);
}
}  // namespace

TEST(MultiplayerProcesses, APlayerKilledMidGameEndsItOnceAndTheOtherCanHostAgain)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (IsTestChild())
    {
        PlayKilledHost();
        return;
    }
    CJoinerOfDoomedHost players;
    ASSERT_NO_FATAL_FAILURE(players.Start());
    CLobbyProcess& lobby = players.Lobby();
    CChildProcess& alice = players.Alice();
    CPlayer& bob = players.Bob();

    CScriptedUi& ui = bob.Ui();
    ASSERT_NO_FATAL_FAILURE(JoinAlicesGame(bob));
    CKDRApp& app = bob.App();
    ASSERT_TRUE(alice.WaitForOutput("alice: in the mission", kStepMs)) << alice.Output();

    // Both clocks run; then alice's process is killed. bob's clock stops
    // and his mission ends with its results; he is back at the start menu,
    // where he posts a game of his own, which the lobby lists.
    ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK);
    bool bListed = false;
    ExpectMultiplayerMenu(ui, IDC_MENU_CREATE);
    ui.ExpectDialog(IDD_CREATE_GAME, IDOK);
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
    QTimer kill;
    bool bKilled = false;
    QObject::connect(&kill, &QTimer::timeout,
                     [&]
                     {
                         if (!bKilled)
                         {
                             if (!app.IsClockRunning() || !alice.WaitForOutput("alice: clock running", 0))
                                 return;
                             alice.Kill();
                             bKilled = true;
                             return;
                         }
                         // bob's own game, waiting for a player: listed, then given up.
                         if (!bListed && lobby.Get("/get_list").find("|bob|") != std::string::npos)
                             bListed = true;
                         if (bListed && CancelWaiting())
                             kill.stop();
                     });
    kill.start(50);
    bob.View()->OnTimeStart();
    EXPECT_TRUE(bKilled) << alice.Output();
    EXPECT_TRUE(bListed);
    EXPECT_FALSE(app.IsClockRunning());
    EXPECT_EQ(bob.Unordered().Count("DirectPlay Error", "Opponent disconnected"), 1);
    EXPECT_EQ(bob.Unordered().Count("Disconnected!", kBroken), 1);
    EXPECT_EQ(lobby.Get("/get_list").find("|bob|"), std::string::npos) << "a game given up is withdrawn";
}

namespace
{
// The five-minute play. Each step is one game second at the forced
// compression of 1; the players hold their counters still between steps.
constexpr const char* kPlayerVariable = "KDR_TEST_PLAYER";
constexpr int kPlaySteps = 300;
constexpr DWORD kPlayStepMs = 1000;
constexpr const char* kStepCommand = "step";
constexpr int kSettleMs = 30000;
// A player holds a menu or a question open this long of real time, while
// the other plays on.
constexpr const char* kHoldMenuCommand = "hold menu";
constexpr const char* kHoldQuestionCommand = "hold question";
constexpr int kHoldMs = 60000;
constexpr const char* kSurrenderQuestion =
    "Are you sure you want to surrender?\r\nThis mission will be recorded as a loss.";
// The set-up before the first step: each player writes its demo install,
// starts, and meets the other through the lobby, each phase within the
// children's own time-outs (kStepMs). Under load the writing alone can
// take most of kSettleMs, which is the settling's budget, not the set-up's.
constexpr int kSetUpMs = 4 * kStepMs;

// One side's units as SideState lists them, by name.
std::map<std::string, std::string> UnitsByName(const std::string& state)
{
    std::map<std::string, std::string> units;
    std::istringstream in(state);
    std::string item;
    while (in >> item)
    {
        const size_t colon = item.find(':');
        if (colon != std::string::npos)
            units[item.substr(0, colon)] = item.substr(colon + 1);
    }
    return units;
}

// One unit's SideState text read back: "carried", or place, heading and
// "destroyed" in words a reader of a failure can take in.
std::string DescribeUnit(const std::string& text)
{
    if (text.empty())
        return "missing";
    if (text == "C")
        return "carried";
    std::uint32_t bits[3] = {};
    // "D" is a hex digit too: it goes before the numbers are read.
    const bool bDestroyed = text.back() == 'D';
    const std::string numbers = bDestroyed ? text.substr(0, text.size() - 1) : text;
    if (std::sscanf(numbers.c_str(), "%x,%x,%x", &bits[0], &bits[1], &bits[2]) != 3)
        return text;
    float values[3] = {};
    for (int i = 0; i < 3; ++i)
        std::memcpy(&values[i], &bits[i], 4);
    char line[96];
    std::snprintf(line, sizeof line, "x %.3f y %.3f heading %.5f%s", values[0], values[1], values[2],
                  bDestroyed ? " destroyed" : "");
    return line;
}

// The last changes of one unit in one player's reports (its own units,
// or its picture of the other side), each with the player's step count
// when it was reported.
std::string UnitHistory(const std::string& output, const std::string& name, bool bOwn, const std::string& unit)
{
    const std::string ownPrefix = name + " own ";
    const std::string picPrefix = name + " pic ";
    std::istringstream in(output);
    std::string line;
    std::string last;
    int nStep = 0;
    std::deque<std::string> changes;
    while (std::getline(in, line))
    {
        std::string units;
        if (line.rfind(ownPrefix, 0) == 0)
        {
            std::istringstream fields(line.substr(ownPrefix.size()));
            long long nSeconds = 0;
            fields >> nStep >> nSeconds;
            if (!bOwn)
                continue;
            std::getline(fields >> std::ws, units);
        }
        else if (line.rfind(picPrefix, 0) == 0 && !bOwn)
        {
            units = line.substr(picPrefix.size());
        }
        else
        {
            continue;
        }
        const std::map<std::string, std::string> named = UnitsByName(units);
        const auto found = named.find(unit);
        const std::string text = found != named.end() ? found->second : std::string();
        if (text == last)
            continue;
        last = text;
        changes.push_back("step " + std::to_string(nStep) + ": " + DescribeUnit(text));
        if (changes.size() > 4)
            changes.pop_front();
    }
    std::string lines;
    for (const std::string& change : changes)
        lines += "      " + change + "\n";
    return lines;
}

// The units whose picture on the viewer's copy differs from what their
// owner holds: which unit, what each copy has, and when each last changed.
std::string DescribeDifferences(const std::string& owner, const std::string& own, const std::string& ownerOutput,
                                const std::string& viewer, const std::string& picture,
                                const std::string& viewerOutput)
{
    const std::map<std::string, std::string> held = UnitsByName(own);
    const std::map<std::string, std::string> seen = UnitsByName(picture);
    std::map<std::string, std::pair<std::string, std::string>> differing;
    for (const auto& [name, text] : held)
    {
        const auto found = seen.find(name);
        const std::string other = found != seen.end() ? found->second : std::string();
        if (other != text)
            differing[name] = {text, other};
    }
    for (const auto& [name, text] : seen)
        if (held.find(name) == held.end())
            differing[name] = {std::string(), text};
    std::string lines;
    for (const auto& [name, texts] : differing)
        lines += "  " + owner + "'s unit " + name + ": " + owner + " has " + DescribeUnit(texts.first) + "; " +
                 viewer + " sees " + DescribeUnit(texts.second) + "\n    " + owner + "'s last changes:\n" +
                 UnitHistory(ownerOutput, owner, true, name) + "    " + viewer + "'s picture's last changes:\n" +
                 UnitHistory(viewerOutput, viewer, false, name);
    return lines;
}


int CountDestroyed(const std::string& state)
{
    int nCount = 0;
    for (size_t at = state.find("D "); at != std::string::npos; at = state.find("D ", at + 1))
        ++nCount;
    return nCount;
}


// A player's side of the steps, run from a timer inside the game loop.
// While no step is under way it reports its own units whenever they change
// ("<name> own <steps> <game seconds> <units>"), and its picture of the
// other side whenever that changes ("<name> pic <units>"). On the
// referee's word it moves its counter one game second on; the step is done
// once the clock has taken that second and the own units have all moved:
// a pass has looked at their record since and nothing of it waits to go.
// (The record goes only when it changed, and not twice within its gap.)
class CStepper
{
public:
    // `pPlayer`, when given, takes the referee's word to hold a menu or a
    // question open too (the player's script has nothing else waiting).
    CStepper(CKDRApp& app, const char* name, CPlayer* pPlayer = nullptr) : m_app(app), m_name(name), m_pPlayer(pPlayer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(1);
    }

private:
    enum class EPhase
    {
        Idle,
        Advanced,  // the counter moved on; the clock has not taken it yet
        Moving,    // the clock took it; the pass's record has not left yet
    };

    void Tick()
    {
        CMessage* pLayer = m_app.m_pSession != nullptr ? m_app.m_pSession->GetMessageLayer() : nullptr;
        if (!m_app.IsClockRunning() || pLayer == nullptr)
            return;
        const long long nSeconds = m_app.GetGameClock()->m_tsElapsed.GetTotalSeconds();
        if (m_phase == EPhase::Advanced && nSeconds >= m_nTarget)
        {
            m_phase = EPhase::Moving;
            m_nLooks = UnitsRecordLooks();
        }
        else if (m_phase == EPhase::Moving && UnitsRecordLooks() != m_nLooks && !UnitsRecordHeld())
        {
            m_phase = EPhase::Idle;
            ++m_nSteps;
        }
        if (m_phase == EPhase::Idle)
        {
            const std::string own = SideState(m_app, 0);
            if (own != m_own || m_nSteps != m_nOwnSteps)
            {
                m_own = own;
                m_nOwnSteps = m_nSteps;
                Say(m_name + " own " + std::to_string(m_nSteps) + " " + std::to_string(nSeconds) + " " + own);
            }
        }
        const std::string picture = SideState(m_app, 1);
        if (picture != m_picture)
        {
            m_picture = picture;
            Say(m_name + " pic " + picture);
        }
        if (m_phase == EPhase::Idle && m_inbox.Take(kStepCommand))
        {
            m_nTarget = nSeconds + 1;
            m_phase = EPhase::Advanced;
            AdvanceManualTime(kPlayStepMs);
        }
        else if (m_phase == EPhase::Idle && m_pPlayer != nullptr && m_inbox.Take(kHoldMenuCommand))
        {
            HoldMenu();
        }
        else if (m_phase == EPhase::Idle && m_pPlayer != nullptr && m_inbox.Take(kHoldQuestionCommand))
        {
            HoldQuestion();
        }
    }

    // The menu of the first own unit, right-clicked in play and left open;
    // closed without a choice.
    void HoldMenu()
    {
        CKDRUnits* pUnits = m_app.GetActiveDocument()->GetUnits();
        int nUnit = 0;
        while (pUnits->GetUnit(nUnit, 0, 0) != nullptr && pUnits->GetUnit(nUnit, 0, 0)->m_bDestroyed)
            ++nUnit;
        m_pPlayer->Ui().ExpectPopupMenu(0,
                                        [this](CMenu&)
                                        {
                                            Say(m_name + ": holding menu");
                                            HoldOpen(kHoldMs);
                                        });
        EXPECT_TRUE(m_pPlayer->View()->ShowVehiclePopup(nUnit, 0, 0, CPoint(200, 200)));
        Say(m_name + ": held menu");
    }

    // Multiplayer/Surrender in play, its question left open; answered No.
    void HoldQuestion()
    {
        m_pPlayer->Ui().ExpectMessage("Warning!", kSurrenderQuestion, IDNO);
        m_pPlayer->Unordered().HoldNext("Warning!", kSurrenderQuestion,
                                        [this]
                                        {
                                            Say(m_name + ": holding question");
                                            HoldOpen(kHoldMs);
                                        });
        m_app.GetMainFrame()->ExecuteCommand(ID_MULTIPLAYER_SURRENDER);
        Say(m_name + ": held question");
    }

    const CNetUpdateUnits* UnitsRecord() const
    {
        CKDRDoc* pDoc = m_app.GetActiveDocument();
        CKDRUnits* pUnits = pDoc != nullptr ? pDoc->GetUnits() : nullptr;
        return pUnits != nullptr ? pUnits->m_pUnitsUpdate : nullptr;
    }
    int UnitsRecordLooks() const { return UnitsRecord() != nullptr ? UnitsRecord()->GetPacedLooks() : 0; }
    bool UnitsRecordHeld() const { return UnitsRecord() != nullptr && UnitsRecord()->IsChangeHeld(); }

    CKDRApp& m_app;
    std::string m_name;
    CPlayer* m_pPlayer;
    CRefereeInbox m_inbox;
    QTimer m_timer;
    EPhase m_phase = EPhase::Idle;
    long long m_nTarget = 0;
    int m_nLooks = 0;
    int m_nSteps = 0;
    int m_nOwnSteps = -1;
    std::string m_own;
    std::string m_picture;
};

// alice, in her child: hosts, concurs with bob's start and plays the steps
// until the referee kills her.
void PlayStepsAsHost()
{
    CPlayer alice("alice", qEnvironmentVariable(kLobbyVariable).toStdString(),
                  KilledHostTag(static_cast<long>(::getppid())));
    ASSERT_NO_FATAL_FAILURE(HostUntilBobStarts(alice));
    CScriptedUi& ui = alice.Ui();
    CKDRApp& app = alice.App();
    // No game millisecond passes but on the referee's word.
    SetManualTime(timeGetTime());
    Say("alice: in the mission");
    ui.ExpectMessage("KDR Start", "bob requested to start the game.\nDo you concur?", IDYES);
    CStepper stepper(app, "alice", &alice);
    PumpUntil(
        [&]
        {
            IdleOnce(app);
            return false;
        },
        10 * 60 * 1000);
}

// bob, in his child: joins, starts the clock, plays the steps, and once
// alice is gone sees his game end as the link layer and the session tell
// it, once each, with the results and the start menu, which he leaves.
void PlayStepsAsJoiner()
{
    const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
    CPlayer bob("bob", lobbyBase);
    ASSERT_TRUE(bob.Start());
    ASSERT_TRUE(WaitForListedGame(lobbyBase, "alice"));
    CScriptedUi& ui = bob.Ui();
    ASSERT_NO_FATAL_FAILURE(JoinAlicesGame(bob));
    CKDRApp& app = bob.App();
    EXPECT_TRUE(app.m_bPlayEnemySide);

    ToleratePeerLoss(bob);
    ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK);
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
    SetManualTime(timeGetTime());
    CStepper stepper(app, "bob");
    bob.View()->OnTimeStart();
    EXPECT_FALSE(app.IsClockRunning());
    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
    EXPECT_EQ(bob.Unordered().Count("DirectPlay Error", "Opponent disconnected"), 1);
    EXPECT_EQ(bob.Unordered().Count("Disconnected!", kBroken), 1);
    Say("bob: ended");
}

// What the referee last heard from one player.
struct SPlayerReport
{
    int nSteps = -1;
    long long nSeconds = -1;
    std::string own;
    std::string picture;
};

// Takes every line the players have written so far (waiting a moment for
// one) into their reports.
void ReadReports(CChildProcess& child, const std::string& name, SPlayerReport& report)
{
    std::string line;
    while (child.ReadLine(line, 1))
    {
        if (line.rfind(name + " own ", 0) == 0)
        {
            std::istringstream in(line.substr(name.size() + 5));
            in >> report.nSteps >> report.nSeconds;
            std::getline(in >> std::ws, report.own);
        }
        else if (line.rfind(name + " pic ", 0) == 0)
        {
            report.picture = line.substr(name.size() + 5);
        }
    }
}

// The referee of a stepped game between alice and bob in their children:
// what each last reported, and the wait for both pictures of the other
// side to show it as it stands after a step.
class CReferee
{
public:
    CReferee(CChildProcess& alice, CChildProcess& bob) : m_alice(alice), m_bob(bob) {}

    void Read()
    {
        ReadReports(m_alice, "alice", aliceSays);
        ReadReports(m_bob, "bob", bobSays);
    }
    bool Settled(int nStep)
    {
        Read();
        return aliceSays.nSteps == nStep && bobSays.nSteps == nStep && aliceSays.own == bobSays.picture &&
               bobSays.own == aliceSays.picture;
    }
    bool WaitSettled(int nStep)
    {
        QElapsedTimer timer;
        timer.start();
        while (!Settled(nStep))
        {
            if (timer.elapsed() > kSettleMs || TestBudgetSpent())
                return false;
        }
        return true;
    }
    // Both clocks run once each player has reported its own units.
    bool WaitRunning()
    {
        QElapsedTimer setUp;
        setUp.start();
        while (aliceSays.nSteps < 0 || bobSays.nSteps < 0)
        {
            if (setUp.elapsed() > kSetUpMs || TestBudgetSpent())
                return false;
            Read();
        }
        return true;
    }
    // Steps one player alone, waiting until it has taken the step.
    bool StepAlone(CChildProcess& child, const SPlayerReport& says)
    {
        const int nTarget = says.nSteps + 1;
        child.WriteLine(kStepCommand);
        QElapsedTimer timer;
        timer.start();
        while (says.nSteps < nTarget)
        {
            if (timer.elapsed() > kSettleMs || TestBudgetSpent())
                return false;
            Read();
        }
        return true;
    }
    // Why a step did not settle, recorded in the result file too: the
    // summary of a failed run in CI must say what happened.
    std::string Unsettled(int nStep)
    {
        const std::string differences =
            DescribeDifferences("alice", aliceSays.own, m_alice.Output(), "bob", bobSays.picture, m_bob.Output()) +
            DescribeDifferences("bob", bobSays.own, m_bob.Output(), "alice", aliceSays.picture, m_alice.Output());
        ::testing::Test::RecordProperty("unsettled_step", nStep);
        ::testing::Test::RecordProperty("differences", differences);
        return "step " + std::to_string(nStep) + " never settled: alice is at step " +
               std::to_string(aliceSays.nSteps) + " (" + std::to_string(aliceSays.nSeconds) + " s), bob at step " +
               std::to_string(bobSays.nSteps) + " (" + std::to_string(bobSays.nSeconds) + " s)\n" +
               (differences.empty() ? std::string("  the pictures match\n") : differences) + "alice's other output:\n" +
               OtherLines(m_alice.Output(), "alice") + "bob's other output:\n" + OtherLines(m_bob.Output(), "bob") +
               "alice: " + aliceSays.own + "\nbob sees: " + bobSays.picture + "\nbob: " + bobSays.own +
               "\nalice sees: " + aliceSays.picture;
    }

    SPlayerReport aliceSays;
    SPlayerReport bobSays;

private:
    CChildProcess& m_alice;
    CChildProcess& m_bob;
};
}  // namespace

TEST(MultiplayerProcesses, TwoCopiesPlayFiveGameMinutesAlikeAndOneEndsCleanlyWhenTheOtherIsKilled)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (PlayedPartInChild(kPlayerVariable, "alice", PlayStepsAsHost, PlayStepsAsJoiner))
        return;
    CLobbyProcess lobby;
    ASSERT_TRUE(lobby.Start());
    const SKilledHostInstallRemoval cleanUp;
    CChildProcess alice;
    ASSERT_TRUE(alice.Start({{kLobbyVariable, QString::fromStdString(lobby.Base())}, {kPlayerVariable, "alice"}}));
    CChildProcess bob;
    ASSERT_TRUE(bob.Start({{kLobbyVariable, QString::fromStdString(lobby.Base())}, {kPlayerVariable, "bob"}}));

    CReferee referee(alice, bob);
    const SPlayerReport& aliceSays = referee.aliceSays;
    const SPlayerReport& bobSays = referee.bobSays;
    ASSERT_TRUE(referee.WaitRunning()) << "the clocks never ran\n" << alice.Output() << bob.Output();
    ASSERT_TRUE(referee.WaitSettled(0)) << "the clocks never ran alike\nalice: " << aliceSays.own
                                        << "\nbob sees: " << bobSays.picture << "\nbob: " << bobSays.own
                                        << "\nalice sees: " << aliceSays.picture << "\n"
                                        << alice.Output() << bob.Output();
    for (int nStep = 1; nStep <= kPlaySteps; ++nStep)
    {
        alice.WriteLine(kStepCommand);
        bob.WriteLine(kStepCommand);
        if (!referee.WaitSettled(nStep))
            FAIL() << referee.Unsettled(nStep);
        ASSERT_EQ(aliceSays.nSeconds, nStep);
        ASSERT_EQ(bobSays.nSeconds, nStep);
    }
    // The kills each side made among the other's units, as both see them.
    RecordProperty("alice_losses", CountDestroyed(aliceSays.own));
    RecordProperty("bob_losses", CountDestroyed(bobSays.own));
    std::printf("after five game minutes: alice lost %d, bob lost %d\n", CountDestroyed(aliceSays.own),
                CountDestroyed(bobSays.own));

    alice.Kill();
    bob.CloseInput();
    const CChildRun run = bob.Finish(kStepMs);
    EXPECT_TRUE(run.Passed()) << "finished " << run.finished << ", exit code " << run.exitCode << "\n"
                              << OtherLines(run.output, "bob");
    EXPECT_NE(run.output.find("bob: ended"), std::string::npos);
}

// alice holds a menu open in play for a minute of real time, or the
// surrender question: her game reads nothing meanwhile, while bob plays on
// and his units records keep coming. Neither copy loses the link or
// reports a loss; once alice is back, she takes the steps bob took and
// both copies agree again. Then alice's game ends as in the five-minute
// play.
// These pass without the session queue's replacement of an unread units
// record by the sender's next: bob's hand-driven clock sends a record or
// two a step, some tens over the hold, far inside what the queue holds,
// and alice reads every one on her return. The replacement is shown by
// the session's own tests (PlaySession.AStateToldAgainReplaces...).
namespace
{
// bob's steps while alice holds, spread over the hold.
constexpr int kHoldSteps = 20;

struct SHold
{
    const char* command;
    const char* what;
};
}  // namespace

class MultiplayerHold : public ::testing::TestWithParam<SHold>
{
};

TEST_P(MultiplayerHold, OpenAMinuteInPlayLosesNeitherTheLinkNorTheGame)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (PlayedPartInChild(kPlayerVariable, "alice", PlayStepsAsHost, PlayStepsAsJoiner))
        return;
    const std::string what = GetParam().what;
    CLobbyProcess lobby;
    ASSERT_TRUE(lobby.Start());
    const SKilledHostInstallRemoval cleanUp;
    CChildProcess alice;
    ASSERT_TRUE(alice.Start({{kLobbyVariable, QString::fromStdString(lobby.Base())}, {kPlayerVariable, "alice"}}));
    CChildProcess bob;
    ASSERT_TRUE(bob.Start({{kLobbyVariable, QString::fromStdString(lobby.Base())}, {kPlayerVariable, "bob"}}));
    CReferee referee(alice, bob);
    ASSERT_TRUE(referee.WaitRunning()) << "the clocks never ran\n" << alice.Output() << bob.Output();
    int nStep = 0;
    ASSERT_TRUE(referee.WaitSettled(nStep)) << referee.Unsettled(nStep);

    alice.WriteLine(GetParam().command);
    const std::string holding = "alice: holding " + what;
    const std::string held = "alice: held " + what;
    QElapsedTimer timer;
    timer.start();
    while (alice.Output().find(holding) == std::string::npos)
    {
        ASSERT_TRUE(timer.elapsed() < kSettleMs && !TestBudgetSpent()) << what << " was never opened\n" << OtherLines(alice.Output(), "alice");
        referee.Read();
    }
    timer.restart();
    int nBobSteps = 0;
    while (alice.Output().find(held) == std::string::npos)
    {
        ASSERT_TRUE(timer.elapsed() < kHoldMs + kSettleMs && !TestBudgetSpent()) << what << " was never closed\n"
                                                        << OtherLines(alice.Output(), "alice");
        referee.Read();
        if (nBobSteps < kHoldSteps && referee.bobSays.nSteps == nStep + nBobSteps &&
            timer.elapsed() >= static_cast<qint64>(nBobSteps) * kHoldMs / kHoldSteps)
        {
            bob.WriteLine(kStepCommand);
            ++nBobSteps;
        }
    }
    EXPECT_EQ(nBobSteps, kHoldSteps) << "bob played on while alice held the " << what;
    // alice takes the steps bob took meanwhile, and both go on together.
    for (int i = 0; i < nBobSteps; ++i)
        ASSERT_TRUE(referee.StepAlone(alice, referee.aliceSays)) << referee.Unsettled(nStep + i + 1);
    nStep += nBobSteps;
    ASSERT_TRUE(referee.WaitSettled(nStep)) << referee.Unsettled(nStep);
    alice.WriteLine(kStepCommand);
    bob.WriteLine(kStepCommand);
    ++nStep;
    ASSERT_TRUE(referee.WaitSettled(nStep)) << referee.Unsettled(nStep);
    EXPECT_EQ(referee.aliceSays.nSeconds, nStep);
    EXPECT_EQ(referee.bobSays.nSeconds, nStep);
    // alice would show a loss as a prompt her script never expected; bob's
    // game would have ended.
    for (const char* loss : {"Opponent disconnected", "Your connection has been broken!"})
        EXPECT_EQ(alice.Output().find(loss), std::string::npos) << OtherLines(alice.Output(), "alice");
    EXPECT_EQ(bob.Output().find("bob: ended"), std::string::npos) << OtherLines(bob.Output(), "bob");

    alice.Kill();
    bob.CloseInput();
    const CChildRun run = bob.Finish(kStepMs);
    EXPECT_TRUE(run.Passed()) << "finished " << run.finished << ", exit code " << run.exitCode << "\n"
                              << OtherLines(run.output, "bob");
    EXPECT_NE(run.output.find("bob: ended"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Holds, MultiplayerHold,
                         ::testing::Values(SHold{kHoldMenuCommand, "menu"}, SHold{kHoldQuestionCommand, "question"}),
                         [](const ::testing::TestParamInfo<SHold>& info)
                         { return std::string(info.param.what) == "menu" ? "ContextMenu" : "SurrenderQuestion"; });

// Three players on the Network... road. alice hosts, in the test's own
// process; bob joins and meets her in Multiplayer Setup; carol asks to
// join while they are still there, on alice's side, and alice's set-up
// refuses her: carol is told and is back at her start menu. bob, on the
// other side, leaves the request to alice and stays in the set-up until
// alice cancels it.
namespace
{
constexpr const char* kHostAddressVariable = "KDR_TEST_HOST_ADDRESS";

CString HostAddress() { return CString(qEnvironmentVariable(kHostAddressVariable).toUtf8().constData()); }

void ExpectExit(CScriptedUi& ui)
{
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
}

void PlayNetworkJoiner()
{
    CPlayer bob("bob", qEnvironmentVariable(kLobbyVariable).toStdString());
    ASSERT_TRUE(bob.Start());
    CScriptedUi& ui = bob.Ui();
    ExpectNetworkJoin(ui, HostAddress());
    ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                    [](CDialog& setup)
                    {
                        ASSERT_TRUE(PumpUntil([&] { return setup.GetDlgItemText(IDC_SETUP_OPPONENT) == "alice"; }));
                        Say("bob: in the set-up");
                        EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); }, 4 * kStepMs));
                    });
    ui.ExpectMessage(GetMessageBoxCaption(), "alice has canceled.", IDOK);
    ExpectExit(ui);
    bob.Unordered().Tolerate("DirectPlay Error", "Opponent disconnected");
    EXPECT_EQ(RunStartMenu(bob.App()), 0);
    Say("bob: ended");
}

void PlayRefusedThird()
{
    CPlayer carol("carol", qEnvironmentVariable(kLobbyVariable).toStdString());
    ASSERT_TRUE(carol.Start());
    CScriptedUi& ui = carol.Ui();
    ExpectNetworkJoin(ui, HostAddress());
    ui.ExpectDialog(IDD_FRIEND_FOE, IDCANCEL, [](CDialog& side) { side.PressButton(IDC_FRIEND_FOE_FRIENDLY); });
    ui.ExpectMessage("Request Denied!", "alice (team captain) has refused your request to join the game.", IDOK);
    ExpectExit(ui);
    EXPECT_EQ(RunStartMenu(carol.App()), 0);
    EXPECT_FALSE(carol.App().m_bMultiplayer);
    Say("carol: refused");
}
}  // namespace

TEST(MultiplayerProcesses, AThirdPlayerAskingToJoinDuringSetUpIsRefusedAndTold)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (PlayedPartInChild(kPlayerVariable, "bob", PlayNetworkJoiner, PlayRefusedThird))
        return;
    CLobbyProcess lobby;
    ASSERT_TRUE(lobby.Start());
    CChildProcess bob;
    CChildProcess carol;
    const auto childEnvironment = [&](const char* name, const QString& address)
    {
        return std::vector<std::pair<QString, QString>>{{kLobbyVariable, QString::fromStdString(lobby.Base())},
                                                        {kPlayerVariable, name},
                                                        {kHostAddressVariable, address}};
    };
    CPlayer alice("alice", lobby.Base());
    ASSERT_TRUE(alice.Start());
    CScriptedUi& ui = alice.Ui();
    QString address;
    ExpectMultiplayerMenu(ui, IDC_MENU_NETWORK);
    ui.ExpectMessage(GetMessageBoxCaption(), "Do you wish to act as server\nfor this session?", IDYES);
    ui.ExpectDialog(IDD_CREATE_GAME, IDOK, [](CDialog& create) { create.CheckDlgButton(IDC_CREATE_FRIENDLY, 1); });
    ui.ExpectDialog(IDD_DP_HOST_SESSION, IDOK,
                    [&](CDialog& host)
                    {
                        host.PressButton(IDOK);
                        ASSERT_TRUE(host.IsModalEnded());
                        address = QStringLiteral("127.0.0.1:%1").arg(CPlaySession::Default().GetHostPort());
                        ASSERT_TRUE(bob.Start(childEnvironment("bob", address)));
                    });
    bool bCarolTold = false;
    ui.ExpectDialog(
        IDD_MULTIPLAYER_SETUP, IDCANCEL,
        [&](CDialog& setup)
        {
            ASSERT_TRUE(PumpUntil([&] { return setup.GetDlgItemText(IDC_SETUP_OPPONENT) == "bob"; }, 4 * kStepMs))
                << bob.Output();
            ASSERT_TRUE(carol.Start(childEnvironment("carol", address)));
            bCarolTold = PumpUntil(
                [&]
                {
                    carol.TakeOutput();
                    return carol.Output().find("carol: refused") != std::string::npos;
                },
                4 * kStepMs);
            EXPECT_FALSE(setup.IsModalEnded()) << "carol's request ended alice's set-up";
            setup.PressButton(IDCANCEL);
        });
    ExpectExit(ui);
    alice.Unordered().Tolerate("DirectPlay Error", "Opponent disconnected");
    EXPECT_EQ(RunStartMenu(alice.App()), 0);
    EXPECT_TRUE(bCarolTold) << carol.Output();

    const CChildRun carolRun = carol.Finish(kStepMs);
    EXPECT_TRUE(carolRun.Passed()) << "finished " << carolRun.finished << ", exit code " << carolRun.exitCode << "\n"
                                   << carolRun.output;
    const CChildRun bobRun = bob.Finish(kStepMs);
    EXPECT_TRUE(bobRun.Passed()) << "finished " << bobRun.finished << ", exit code " << bobRun.exitCode << "\n"
                                 << bobRun.output;
    EXPECT_NE(bobRun.output.find("bob: in the set-up"), std::string::npos);
    EXPECT_NE(bobRun.output.find("bob: ended"), std::string::npos);
}

// A player whose program freezes (SIGSTOP: its sockets stay open, nothing
// more is sent or read) is found by the other copy within 15 s wherever the
// game stands: in set-up, while the other waits for the answer to its
// start, in play with the clock running and with it stopped. alice hosts in
// a child the test freezes; bob, in the test's own process, is told and
// comes back to the start menu.
namespace
{
constexpr int kLossReportMs = 15000;

enum class EFreezePhase
{
    SetUp,
    StartWait,
    PlayRunning,
    PlayStopped
};

const char* FreezePhaseName(EFreezePhase phase)
{
    switch (phase)
    {
    case EFreezePhase::SetUp: return "SetUp";
    case EFreezePhase::StartWait: return "StartWait";
    case EFreezePhase::PlayRunning: return "PlayRunning";
    case EFreezePhase::PlayStopped: return "PlayStopped";
    }
    return "";
}

// alice, in the child the test freezes and then kills.
void PlayFrozenHost(EFreezePhase phase)
{
    CPlayer alice("alice", qEnvironmentVariable(kLobbyVariable).toStdString(),
                  KilledHostTag(static_cast<long>(::getppid())));
    if (phase == EFreezePhase::SetUp)
    {
        ASSERT_TRUE(alice.Start());
        CScriptedUi& ui = alice.Ui();
        ExpectMultiplayerMenu(ui, IDC_MENU_CREATE);
        ui.ExpectDialog(IDD_CREATE_GAME, IDOK);
        ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                        [](CDialog& setup)
                        {
                            ASSERT_TRUE(PumpUntil([&] { return setup.GetDlgItemText(IDC_SETUP_OPPONENT) == "bob"; }));
                            Say("alice: in set-up");
                            PumpUntil([] { return false; }, 120000);
                        });
        RunStartMenu(alice.App());
        return;
    }
    ASSERT_NO_FATAL_FAILURE(HostUntilBobStarts(alice));
    CKDRApp& app = alice.App();
    Say("alice: in the mission");
    if (phase != EFreezePhase::StartWait)
        alice.Ui().ExpectMessage("KDR Start", "bob requested to start the game.\nDo you concur?", IDYES);
    bool bRan = false;
    bool bStopped = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                         if (!bRan && app.IsClockRunning())
                         {
                             bRan = true;
                             Say("alice: clock running");
                         }
                         if (bRan && !bStopped && !app.IsClockRunning())
                         {
                             bStopped = true;
                             Say("alice: clock stopped");
                         }
                     });
    watch.start(20);
    PumpUntil(
        [&]
        {
            IdleOnce(app);
            return false;
        },
        120000);
}

class MultiplayerFreeze : public ::testing::TestWithParam<EFreezePhase>
{
};
}  // namespace

TEST_P(MultiplayerFreeze, TheOtherCopyIsToldWithinFifteenSecondsAndComesBackToTheStartMenu)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    const EFreezePhase phase = GetParam();
    if (IsTestChild())
    {
        PlayFrozenHost(phase);
        return;
    }
    CJoinerOfDoomedHost players;
    ASSERT_NO_FATAL_FAILURE(players.Start());
    CChildProcess& alice = players.Alice();
    CPlayer& bob = players.Bob();
    CScriptedUi& ui = bob.Ui();
    CKDRApp& app = bob.App();
    std::optional<Clock::time_point> frozenAt;
    std::optional<Clock::time_point> backAt;
    const auto freeze = [&]
    {
        ASSERT_TRUE(alice.Freeze());
        frozenAt = Clock::now();
    };
    const auto backAtStartMenu = [&](CDialog& menu)
    {
        backAt = Clock::now();
        menu.PressButton(IDC_START_EXIT);
    };
    ExpectMultiplayerMenu(ui, IDC_MENU_JOIN);
    ui.ExpectDialog(IDD_SELECT, IDOK, [](CDialog& d) { ChooseGame(d, "alice"); });
    if (phase == EFreezePhase::SetUp)
    {
        ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                        [&](CDialog& setup)
                        {
                            ASSERT_TRUE(PumpUntil([&] { return setup.GetDlgItemText(IDC_SETUP_OPPONENT) == "alice"; }));
                            ASSERT_TRUE(alice.WaitForOutput("alice: in set-up", kStepMs)) << alice.Output();
                            freeze();
                            EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); }, 2 * kLossReportMs));
                        });
        ui.ExpectMessage(GetMessageBoxCaption(), "Connection Lost", IDOK);
        ui.ExpectDialog(IDD_START_MENU, IDCANCEL, backAtStartMenu);
        EXPECT_EQ(RunStartMenu(app), 0);
    }
    else
    {
        ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                        [](CDialog& setup)
                        {
                            ASSERT_TRUE(PumpUntil([&] { return setup.GetDlgItemText(IDC_SETUP_OPPONENT) == "alice"; }));
                            setup.PressButton(IDOK);
                            EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); })) << "alice never concurred";
                        });
        ASSERT_EQ(RunStartMenu(app), 1);
        ASSERT_TRUE(alice.WaitForOutput("alice: in the mission", kStepMs)) << alice.Output();
        ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
        if (phase == EFreezePhase::StartWait)
        {
            freeze();
            ui.ExpectMessage("Error!", "The connection with your opponent has been broken.", IDOK);
            ui.ExpectDialog(IDD_START_MENU, IDCANCEL, backAtStartMenu);
            bob.View()->OnTimeStart();
        }
        else
        {
            ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK);
            ui.ExpectDialog(IDD_START_MENU, IDCANCEL, backAtStartMenu);
            // bob's stop goes out once his loop has ended its pass, so the
            // freeze waits for alice's stopped clock outside the loop.
            bool bStopAsked = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout,
                             [&]
                             {
                                 if (frozenAt)
                                     return;
                                 if (bStopAsked)
                                 {
                                     if (!app.IsClockRunning() && alice.WaitForOutput("alice: clock stopped", 0))
                                         freeze();
                                     return;
                                 }
                                 if (!app.IsClockRunning() || !alice.WaitForOutput("alice: clock running", 0))
                                     return;
                                 if (phase == EFreezePhase::PlayStopped)
                                 {
                                     bob.View()->OnTimeStop();
                                     bStopAsked = true;
                                     return;
                                 }
                                 freeze();
                             });
            watch.start(20);
            bob.View()->OnTimeStart();
            if (phase == EFreezePhase::PlayStopped)
            {
                EXPECT_TRUE(PumpUntil(
                    [&]
                    {
                        IdleOnce(app);
                        return ui.IsScriptDone();
                    },
                    2 * kLossReportMs))
                    << ui.DescribeRemaining().GetString();
            }
        }
    }
    ASSERT_TRUE(frozenAt.has_value()) << alice.Output();
    ASSERT_TRUE(backAt.has_value()) << "bob never came back to the start menu";
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(*backAt - *frozenAt).count(), kLossReportMs);
    EXPECT_FALSE(app.IsClockRunning());
    alice.Kill();
}

INSTANTIATE_TEST_SUITE_P(Phases, MultiplayerFreeze,
                         ::testing::Values(EFreezePhase::SetUp, EFreezePhase::StartWait, EFreezePhase::PlayRunning,
                                           EFreezePhase::PlayStopped),
                         [](const ::testing::TestParamInfo<EFreezePhase>& info)
                         { return std::string(FreezePhaseName(info.param)); });

// A peer that floods: bob sends 20,000 chat lines in one burst while
// alice's clock runs. alice's game keeps taking game seconds, her live
// heap stays within a few megabytes of what it was, and every line reaches
// her chat log, shown or counted.
namespace
{
constexpr int kFloodLines = 20000;
constexpr const char* kFloodCommand = "flood";
// What the flood may add to alice's live heap at its height.
constexpr long long kFloodHeapBytes = 8LL * 1024 * 1024;

long long LiveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// bob, in his child: joins alice's game, concurs with her start and, on the
// test's word, sends the burst.
void PlayFloodingJoiner()
{
    const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
    CPlayer bob("bob", lobbyBase);
    ASSERT_TRUE(bob.Start());
    ASSERT_TRUE(WaitForListedGame(lobbyBase, "alice"));
    CScriptedUi& ui = bob.Ui();
    ASSERT_NO_FATAL_FAILURE(JoinAlicesGame(bob));
    CKDRApp& app = bob.App();
    ui.ExpectMessage("KDR Start", "alice requested to start the game.\nDo you concur?", IDYES);
    // From a timer: once the clock runs, the game loop serves the events.
    CRefereeInbox inbox;
    bool bRunning = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                         if (!bRunning && app.IsClockRunning())
                         {
                             bRunning = true;
                             Say("bob: clock running");
                         }
                         if (inbox.Take(kFloodCommand))
                         {
                             for (int i = 0; i < kFloodLines; ++i)
                                 app.m_pSession->SendChatLine(CString("line ") + CString(std::to_string(i).c_str()));
                             Say("bob: flooded");
                         }
                     });
    watch.start(20);
    PumpUntil(
        [&]
        {
            IdleOnce(app);
            return false;
        },
        10 * 60 * 1000);
}
}  // namespace

TEST(MultiplayerProcesses, AFloodOfChatLinesLeavesTheClockRunningAndTheHeapAsItWas)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (IsTestChild())
    {
        PlayFloodingJoiner();
        return;
    }
    CHostForChild game;
    ASSERT_NO_FATAL_FAILURE(game.Start());
    CPlayer& alice = game.Alice();
    CChildProcess& bob = game.Bob();
    CScriptedUi& ui = alice.Ui();
    CKDRApp& app = alice.App();
    ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);

    CChatLogDlg& log = alice.Session().GetChatLog();
    long long nHeapBefore = 0;
    long long nHeapHighest = 0;
    long long nSecondsAtFlood = -1;
    long long nSecondsAtEnd = -1;
    Clock::time_point floodAt;
    Clock::time_point endAt;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                         if (!app.IsClockRunning())
                             return;
                         const long long nSeconds = app.GetGameClock()->m_tsElapsed.GetTotalSeconds();
                         if (nSecondsAtFlood < 0)
                         {
                             if (!bob.WaitForOutput("bob: clock running", 0))
                                 return;
                             nHeapBefore = nHeapHighest = LiveHeapBytes();
                             nSecondsAtFlood = nSeconds;
                             floodAt = Clock::now();
                             bob.WriteLine(kFloodCommand);
                             return;
                         }
                         nHeapHighest = std::max(nHeapHighest, LiveHeapBytes());
                         const bool bTimeUp = Clock::now() - floodAt > std::chrono::minutes(3) || TestBudgetSpent();
                         if (log.GetLinesAdded() >= kFloodLines || bTimeUp)
                         {
                             nSecondsAtEnd = nSeconds;
                             endAt = Clock::now();
                             watch.stop();
                             alice.View()->OnTimeStop();
                         }
                     });
    watch.start(50);
    alice.View()->OnTimeStart();
    // The lines alice's arena chat took go while the lobby is there.
    WaitForUrlWorkers();
    ASSERT_GE(nSecondsAtFlood, 0) << bob.Output();
    EXPECT_EQ(log.GetLinesAdded(), kFloodLines) << bob.Output();
    EXPECT_NE(log.GetLog().Find("bob->line 19999"), -1);
    const long long nWallSeconds = std::chrono::duration_cast<std::chrono::seconds>(endAt - floodAt).count();
    EXPECT_GE(nSecondsAtEnd - nSecondsAtFlood, std::max<long long>(1, nWallSeconds / 4))
        << "the clock stood while the lines were served (" << nWallSeconds << " s)";
    EXPECT_LT(nHeapHighest - nHeapBefore, kFloodHeapBytes);
    RecordProperty("flood_wall_seconds", static_cast<int>(nWallSeconds));
    RecordProperty("flood_heap_growth", static_cast<int>(nHeapHighest - nHeapBefore));
    bob.Kill();
}
