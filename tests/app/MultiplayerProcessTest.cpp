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

#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/MessageBoxDlg.h"
#include "app/MissionResultsDlg.h"
#include "app/StartMenuDlg.h"
#include "net/Message.h"
#include "net/MultiplayerDialogs.h"
#include "net/MultiplayerSession.h"
#include "net/MultiplayerSetupDlg.h"
#include "net/PlayerRecord.h"
#include "platform/core/File.h"
#include "platform/net/HttpGet.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Wnd.h"
#include "view/KDRView.h"

#include "support/ChildRun.h"
#include "support/DemoInstall.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr const char* kLobbyVariable = "KDR_TEST_LOBBY";
constexpr const char* kDeploymentWarning =
    "Starting the clock will end\r\nthe deployment phase.\r\nYou will not be able to drag move\r\nunits, obstacles, "
    "or dug positions.\r\nDo you wish to continue?";
constexpr const char* kDemoLobby = "http://127.0.0.1:28780";
constexpr int kStepMs = 20000;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Serves this process's events (the set-up dialog's poll, the link's
// arrivals) until the condition holds; false at the time-out.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kStepMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool LobbyBuilt() { return std::filesystem::exists(std::filesystem::path(KDR_BINARY_DIR) / "kdrlobby"); }

// kdrlobby on a free loopback port.
class CLobbyProcess
{
public:
    ~CLobbyProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool Start()
    {
        m_process.start(QString::fromStdString((std::filesystem::path(KDR_BINARY_DIR) / "kdrlobby").string()),
                        {"--port", "0"});
        if (!m_process.waitForStarted(5000))
            return false;
        int port = 0;
        while (port == 0 && m_process.waitForReadyRead(5000))
            while (m_process.canReadLine())
            {
                const std::string line = m_process.readLine().trimmed().toStdString();
                if (line.rfind("port ", 0) == 0)
                    port = std::stoi(line.substr(5));
            }
        m_base = "http://127.0.0.1:" + std::to_string(port);
        return port != 0;
    }
    const std::string& Base() const { return m_base; }
    std::string Get(const std::string& path) const
    {
        CString body;
        return HttpGet(CString((m_base + path).c_str()), body) ? std::string(body.GetString()) : std::string();
    }

private:
    QProcess m_process;
    std::string m_base;
};

// The script's service, but for messages that come in no fixed order (one
// posted from a network thread, one shown by the next dispatch pass): each
// of those is answered with OK and counted.
class CUnorderedMessages : public CUiService
{
public:
    explicit CUnorderedMessages(CScriptedUi& script) : m_script(script) {}
    void Tolerate(const CString& caption, const CString& text) { m_counts[Key(caption, text)] = 0; }
    int Count(const CString& caption, const CString& text) const
    {
        const auto found = m_counts.find(Key(caption, text));
        return found == m_counts.end() ? -1 : found->second;
    }

    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override
    {
        const auto found = m_counts.find(Key(caption, text));
        if (found == m_counts.end())
            return m_script.MessageBox(owner, text, caption, type);
        ++found->second;
        return IDOK;
    }
    BOOL FileDialog(CWnd* owner, const CFileDialogRequest& request, CString& path) override
    {
        return m_script.FileDialog(owner, request, path);
    }
    int RunModalDialog(CDialog& dialog) override { return m_script.RunModalDialog(dialog); }
    UINT TrackPopupMenu(CMenu& menu, CPoint screenPoint, CWnd* owner) override
    {
        return m_script.TrackPopupMenu(menu, screenPoint, owner);
    }
    void Beep(UINT type) override { m_script.Beep(type); }

private:
    static std::string Key(const CString& caption, const CString& text)
    {
        return std::string(caption.GetString()) + '\n' + text.GetString();
    }

    CScriptedUi& m_script;
    std::map<std::string, int> m_counts;
};

// One player: the demo written afresh, its link file pointed at the test's
// lobby, the application started with the player's screen name, every
// prompt answered by the script. Taken down in the order COpenDemo uses.
class CPlayer
{
public:
    // `tag` names the install's directory (the player's name when empty).
    CPlayer(const char* name, const std::string& lobby, const std::string& tag = std::string())
        : m_install(tag.empty() ? name : tag.c_str()), m_name(name), m_lobby(lobby), m_service(m_ui)
    {
        m_ui.SetFailureHandler([name](const CString& message)
                               { ADD_FAILURE() << name << ": " << message.GetString(); });
    }
    ~CPlayer()
    {
        if (m_app && m_app->m_pMainWnd != nullptr)
            m_app->m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
        m_app.reset();
        m_scope.reset();
        EXPECT_TRUE(m_ui.IsScriptDone()) << m_name << ": " << m_ui.DescribeRemaining().GetString();
    }
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    bool Start()
    {
        if (!m_install.Write() || !PointLinksAtLobby())
            return false;
        m_scope.emplace(&m_service);
        m_app.emplace();
        if (!m_app->InitInstance())
            return false;
        m_app->WriteProfileString(CMultiplayerSession::kProfileSection, CMultiplayerSession::kProfileScreenName,
                                  m_name.c_str());
        // A free port for the host, so tests that run at once stay apart.
        m_app->WriteProfileInt(CMultiplayerSession::kProfileSection, "Port", 0);
        return true;
    }

    CKDRApp& App() { return *m_app; }
    CScriptedUi& Ui() { return m_ui; }
    CUnorderedMessages& Unordered() { return m_service; }
    CMultiplayerSession& Session() { return *m_app->m_pSession; }
    CKDRView* View() { return m_app->GetActiveView(); }

private:
    bool PointLinksAtLobby() const
    {
        const std::filesystem::path path = m_install.Root() / "link.txt";
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string links = text.str();
        for (size_t at = links.find(kDemoLobby); at != std::string::npos; at = links.find(kDemoLobby, at))
            links.replace(at, std::strlen(kDemoLobby), m_lobby);
        std::ofstream out(path, std::ios::trunc);
        out << links;
        return links.find(m_lobby) != std::string::npos && out.good();
    }

    CDemoInstall m_install;
    std::string m_name;
    std::string m_lobby;
    CScriptedUi m_ui;
    CUnorderedMessages m_service;
    std::optional<CUiServiceScope> m_scope;
    std::optional<CKDRApp> m_app;
};

// The list line of the game whose host is `host`; -1 when none is.
int LineOf(CListBox& list, const char* host)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetText(i).Find(CString("Player:  ") + host) == 0)
            return i;
    return -1;
}

void ChooseGame(CDialog& dialog, const char* host)
{
    CListBox* pList = dialog.GetDlgControl<CListBox>(IDC_SELECT_LIST);
    ASSERT_NE(pList, nullptr);
    const int nLine = LineOf(*pList, host);
    ASSERT_GE(nLine, 0) << host;
    pList->ClickItem(nLine);
}

// The results page as its window shows it.
std::string ResultsPage(const CKDRApp& app)
{
    std::ifstream in(std::filesystem::path(app.m_strSavegameDir.GetString()) / "results.htm");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Chat(CDialog& setup, const char* text)
{
    setup.SetDlgItemText(IDC_SETUP_MESSAGE, text);
    setup.PressButton(IDC_SETUP_SEND);
}

// Serves the application as its idle loop does, once.
void IdleOnce(CKDRApp& app)
{
    if (app.PumpWaitingMessage())
        return;
    LONG lIdle = 0;
    while (app.OnIdle(lIdle++))
    {
    }
    app.IdleStep();
}

// The start menu's Multiplayer... and the multiplayer menu's button.
void ExpectMultiplayerMenu(CScriptedUi& ui, UINT nButton)
{
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_MULTIPLAYER); });
    ui.ExpectDialog(IDD_MULTIPLAYER_MENU, IDCANCEL, [nButton](CDialog& menu) { menu.PressButton(nButton); });
}

// Presses Cancel on the "Please Wait..." window that is up.
bool CancelWaiting()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets())
    {
        if (!pWidget->isVisible() || pWidget->windowTitle() != "Please Wait...")
            continue;
        for (QPushButton* pButton : pWidget->findChildren<QPushButton*>())
            if (pButton->text() == "Cancel" && pButton->isEnabled())
            {
                pButton->click();
                return true;
            }
    }
    return false;
}

// The lobby's list, asked until it names the host.
bool WaitForListedGame(const std::string& lobbyBase, const char* host)
{
    CString list;
    return PumpUntil(
        [&]
        {
            HttpGet(CString((lobbyBase + "/get_list").c_str()), list);
            return list.Find(host) >= 0;
        });
}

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

    // alice surrenders: the mission ends here as won, back to the start
    // menu. While it is up, alice's reset and her leaving arrive; they are
    // served once the menu is left, and her leaving is told once.
    CMultiplayerSession& session = *app.m_pSession;
    ui.ExpectMessage("Attention", "The mission is over.\r\nOpponent surrendered prior to mission completion.\r\n\r\n",
                     IDOK);
    ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK,
                    [&app](CDialog&)
                    { EXPECT_NE(ResultsPage(app).find("Opponent Surrendered!"), std::string::npos); });
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL,
                    [&session](CDialog& menu)
                    {
                        EXPECT_TRUE(PumpUntil([&] { return session.GetMessageLayer()->CountMessages(FALSE) >= 2; }));
                        menu.PressButton(IDC_START_EXIT);
                    });
    ui.ExpectMessage("Connection Ended.", "All opponents have exitted KDR.", IDOK);
    const bool bEnded = PumpUntil(
        [&]
        {
            if (!app.PumpWaitingMessage())
                app.IdleStep();
            return ui.IsScriptDone();
        });
    ASSERT_TRUE(bEnded) << "alice's surrender never came";
    EXPECT_TRUE(app.m_bOpponentsExited);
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
    // A game on a mission that only its host has.
    ASSERT_NE(lobby.Get("/post_game?name=carol&file=coast.asc&pass=no&ip=127.0.0.1:9").find('|'), std::string::npos);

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
// The host of the second test, in the child: posts a game, concurs with
// bob's start and runs her clock until she is killed.
// The install of a host that is killed cannot remove itself: it is named
// after the test's process, which removes it.
std::string KilledHostTag(long nTestPid) { return "killed-host-" + std::to_string(nTestPid); }

void RemoveKilledHostInstall()
{
    const std::string prefix = "kdr-" + KilledHostTag(static_cast<long>(::getpid())) + "-";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ignored))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            std::filesystem::remove_all(entry.path(), ignored);
}

void PlayKilledHost()
{
    CPlayer alice("alice", qEnvironmentVariable(kLobbyVariable).toStdString(),
                  KilledHostTag(static_cast<long>(::getppid())));
    ASSERT_TRUE(alice.Start());
    CScriptedUi& ui = alice.Ui();
    ExpectMultiplayerMenu(ui, IDC_MENU_CREATE);
    ui.ExpectDialog(IDD_CREATE_GAME, IDOK);
    ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                    [](CDialog& setup) { EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); })); });
    ui.ExpectMessage(GetMessageBoxCaption(), "bob requested to start the game.\nDo you concur?", IDYES);
    ASSERT_EQ(RunStartMenu(alice.App()), 1);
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
    CLobbyProcess lobby;
    ASSERT_TRUE(lobby.Start());
    struct CleanUp
    {
        ~CleanUp() { RemoveKilledHostInstall(); }
    } cleanUp;
    CChildProcess alice;
    ASSERT_TRUE(alice.Start({{kLobbyVariable, QString::fromStdString(lobby.Base())}}));
    CPlayer bob("bob", lobby.Base());
    ASSERT_TRUE(bob.Start());
    ASSERT_TRUE(WaitForListedGame(lobby.Base(), "alice")) << alice.Output();

    CScriptedUi& ui = bob.Ui();
    ExpectMultiplayerMenu(ui, IDC_MENU_JOIN);
    ui.ExpectDialog(IDD_SELECT, IDOK, [](CDialog& d) { ChooseGame(d, "alice"); });
    ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                    [](CDialog& setup)
                    {
                        ASSERT_TRUE(PumpUntil([&] { return setup.GetDlgItemText(IDC_SETUP_OPPONENT) == "alice"; }));
                        setup.PressButton(IDOK);
                        EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); })) << "alice never concurred";
                    });
    CKDRApp& app = bob.App();
    ASSERT_EQ(RunStartMenu(app), 1);
    ASSERT_TRUE(alice.WaitForOutput("alice: in the mission", kStepMs)) << alice.Output();

    // Both clocks run; then alice's process is killed. bob's clock stops
    // and his mission ends with its results; he is back at the start menu,
    // where he posts a game of his own, which the lobby lists.
    constexpr const char* kBroken = "Your connection has been broken!\r\nThe game will be terminated.";
    bob.Unordered().Tolerate("DirectPlay Error", "Opponent disconnected");
    bob.Unordered().Tolerate("Disconnected!", kBroken);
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
