#pragma once
// What the tests of two game processes on loopback share: the players,
// each the whole application on a demo install of its own with every
// prompt answered by its script, the arena lobby as a process of its own,
// the roads into a hosted game, and the referee's lines to a child.

#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/MessageBoxDlg.h"
#include "app/MissionResultsDlg.h"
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
#include "net/SessionDialogs.h"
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


namespace multiplayer_process
{
using Clock = std::chrono::steady_clock;

inline constexpr const char* kLobbyVariable = "KDR_TEST_LOBBY";
inline constexpr const char* kDeploymentWarning =
    "Starting the clock will end\r\nthe deployment phase.\r\nYou will not be able to drag move\r\nunits, obstacles, "
    "or dug positions.\r\nDo you wish to continue?";
inline constexpr const char* kDemoLobby = "http://127.0.0.1:28780";
inline constexpr int kStepMs = 20000;
// The exit code of a child whose program showed a prompt its script did not
// foresee.
inline constexpr int kScriptLeftExit = 3;
// How the script names the start menu shown when nothing more was scripted.
inline const CString kStartMenuUnscripted = "Unscripted dialog " + CString(std::to_string(IDD_START_MENU).c_str());

inline void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Serves this process's events (the set-up dialog's poll, the link's
// arrivals) until the condition holds; false at the time-out.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kStepMs)
{
    return ServeEventsUntil(done, timeoutMs);
}

inline bool LobbyBuilt() { return std::filesystem::exists(std::filesystem::path(KDR_BINARY_DIR) / "kdrlobby"); }

// kdrlobby on a free loopback port.
class CLobbyProcess
{
public:
    ~CLobbyProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // On a loaded machine the lobby may take many seconds to start and
    // tell its port: it gets as long as any other process.
    bool Start()
    {
        m_process.start(QString::fromStdString((std::filesystem::path(KDR_BINARY_DIR) / "kdrlobby").string()),
                        {"--port", "0"});
        if (!m_process.waitForStarted(WithinTestBudget(kOtherProcessMs)))
            return false;
        QElapsedTimer timer;
        timer.start();
        int port = 0;
        while (port == 0 && m_process.waitForReadyRead(WithinTestBudget(
                                static_cast<int>(std::max<qint64>(0, kOtherProcessMs - timer.elapsed())))))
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

// A player who leaves a menu or a message box open: this process serves
// its events for that long as the box's own loop would, and then the box
// is answered.
inline void HoldOpen(int nMs)
{
    CModalLoopScope modal;
    PumpUntil([] { return false; }, nMs);
}

// The script's service, but for messages that come in no fixed order (one
// posted from a network thread, one shown by the next dispatch pass): each
// of those is answered with OK and counted. A box may also be held open
// for a while before the script answers it.
class CUnorderedMessages : public CUiService
{
public:
    explicit CUnorderedMessages(CScriptedUi& script) : m_script(script) {}
    void Tolerate(const CString& caption, const CString& text) { m_counts[Key(caption, text)] = 0; }
    // The next box of the caption and text runs `whileOpen` before its answer.
    void HoldNext(const CString& caption, const CString& text, std::function<void()> whileOpen)
    {
        m_holds[Key(caption, text)] = std::move(whileOpen);
    }
    // Every box of the caption, whatever its text, is answered so.
    void Answer(const CString& caption, int nAnswer) { m_answers[std::string(caption.GetString())] = nAnswer; }
    // Told of every box before it is answered (and may keep it open).
    void Observe(std::function<void(const CString& caption, const CString& text)> observer)
    {
        m_observer = std::move(observer);
    }
    int Count(const CString& caption, const CString& text) const
    {
        const auto found = m_counts.find(Key(caption, text));
        return found == m_counts.end() ? -1 : found->second;
    }

    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override
    {
        if (const auto hold = m_holds.find(Key(caption, text)); hold != m_holds.end())
        {
            const std::function<void()> whileOpen = std::move(hold->second);
            m_holds.erase(hold);
            whileOpen();
        }
        if (m_observer)
            m_observer(caption, text);
        if (const auto answer = m_answers.find(std::string(caption.GetString())); answer != m_answers.end())
            return answer->second;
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
    std::map<std::string, std::function<void()>> m_holds;
    std::map<std::string, int> m_answers;
    std::function<void(const CString&, const CString&)> m_observer;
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
        m_ui.SetFailureHandler(
            [this, name](const CString& message)
            {
                ADD_FAILURE() << name << ": " << message.GetString();
                // A child's script is its only user: once a prompt leaves
                // it, nobody will answer what follows (the start menu an
                // unanswered prompt brings back would come back for ever).
                // The child ends at once, its failure in its output.
                if (IsTestChild())
                {
                    std::fflush(stdout);
                    std::_Exit(kScriptLeftExit);
                }
                // The test's own process goes on to report: the start menu,
                // which only its Exit leaves, is left the next time it
                // comes back unasked.
                if (m_ui.IsScriptDone() && message.Find(kStartMenuUnscripted) == 0)
                    m_ui.ExpectDialog(IDD_START_MENU, IDCANCEL,
                                      [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
            });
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
inline int LineOf(CListBox& list, const char* host)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetText(i).Find(CString("Player:  ") + host) == 0)
            return i;
    return -1;
}

inline void ChooseGame(CDialog& dialog, const char* host)
{
    CListBox* pList = dialog.GetDlgControl<CListBox>(IDC_SELECT_LIST);
    ASSERT_NE(pList, nullptr);
    const int nLine = LineOf(*pList, host);
    ASSERT_GE(nLine, 0) << host;
    pList->ClickItem(nLine);
}

// The results page as its window shows it.
inline std::string ResultsPage(const CKDRApp& app)
{
    std::ifstream in(std::filesystem::path(app.m_strSavegameDir.GetString()) / "results.htm");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void Chat(CDialog& setup, const char* text)
{
    setup.SetDlgItemText(IDC_SETUP_MESSAGE, text);
    setup.PressButton(IDC_SETUP_SEND);
}

// Serves the application as its idle loop does, once.
inline void IdleOnce(CKDRApp& app)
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
inline void ExpectMultiplayerMenu(CScriptedUi& ui, UINT nButton)
{
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_MULTIPLAYER); });
    ui.ExpectDialog(IDD_MULTIPLAYER_MENU, IDCANCEL, [nButton](CDialog& menu) { menu.PressButton(nButton); });
}

// The Network... road of a player who joins the session at the address,
// from the start menu to the session's opening.
inline void ExpectNetworkJoin(CScriptedUi& ui, const CString& address)
{
    ExpectMultiplayerMenu(ui, IDC_MENU_NETWORK);
    ui.ExpectMessage(GetMessageBoxCaption(), "Do you wish to act as server\nfor this session?", IDNO);
    ui.ExpectDialog(IDD_DP_JOIN_SESSION, IDOK,
                    [address](CDialog& join) { join.SetDlgItemText(IDC_DP_HOST_ADDRESS, address); });
}

// Presses Cancel on the "Please Wait..." window that is up.
inline bool CancelWaiting()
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
inline bool WaitForListedGame(const std::string& lobbyBase, const char* host)
{
    CString list;
    return PumpUntil(
        [&]
        {
            HttpGet(CString((lobbyBase + "/get_list").c_str()), list);
            return list.Find(host) >= 0;
        });
}

// alice's road from the start menu to a game she serves, scripted: Network...,
// her copy serving the session, the friendly side, the port she listens on
// told to the referee ("alice port N"), and the set-up left once the joiner
// has started the game from his.
inline void ExpectServingThroughNetwork(CScriptedUi& ui)
{
    ExpectMultiplayerMenu(ui, IDC_MENU_NETWORK);
    ui.ExpectMessage(GetMessageBoxCaption(), "Do you wish to act as server\nfor this session?", IDYES);
    ui.ExpectDialog(IDD_CREATE_GAME, IDOK, [](CDialog& create) { create.CheckDlgButton(IDC_CREATE_FRIENDLY, 1); });
    ui.ExpectDialog(IDD_DP_HOST_SESSION, IDOK,
                    [](CDialog& host)
                    {
                        host.PressButton(IDOK);
                        ASSERT_TRUE(host.IsModalEnded());
                        Say("alice port " + std::to_string(CPlaySession::Default().GetHostPort()));
                    });
    ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                    [](CDialog& setup) { EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); }, 4 * kStepMs)); });
}

// bob's road into alice's listed game from the start menu, scripted:
// chosen, set up and started (and `afterStart` run in the set-up as soon as
// he has pressed Start Game). `listed` is the host the list names for her
// game (another where the way to her is not her own address).
inline void ExpectJoiningAlice(CScriptedUi& ui, std::function<void(CDialog&)> afterStart = {},
                               const char* listed = "alice")
{
    ExpectMultiplayerMenu(ui, IDC_MENU_JOIN);
    ui.ExpectDialog(IDD_SELECT, IDOK, [listed](CDialog& d) { ChooseGame(d, listed); });
    ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                    [afterStart = std::move(afterStart)](CDialog& setup)
                    {
                        ASSERT_TRUE(PumpUntil([&] { return setup.GetDlgItemText(IDC_SETUP_OPPONENT) == "alice"; }));
                        setup.PressButton(IDOK);
                        if (afterStart)
                            afterStart(setup);
                        EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); })) << "alice never concurred";
                    });
}

// bob's road into alice's listed game: the mission open when it returns.
inline void JoinAlicesGame(CPlayer& bob, std::function<void(CDialog&)> afterStart = {})
{
    ExpectJoiningAlice(bob.Ui(), std::move(afterStart));
    ASSERT_EQ(RunStartMenu(bob.App()), 1);
}


// alice hosts a game and concurs with bob's start, which opens the
// mission: in a child the referee will kill, or in the test's own process.
// `create` fills her Create Game dialog (its defaults when empty).
inline void HostUntilBobStarts(CPlayer& alice, CScriptedUi::DialogAction create = {})
{
    ASSERT_TRUE(alice.Start());
    CScriptedUi& ui = alice.Ui();
    ExpectMultiplayerMenu(ui, IDC_MENU_CREATE);
    ui.ExpectDialog(IDD_CREATE_GAME, IDOK, std::move(create));
    ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                    [](CDialog& setup) { EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); })); });
    ui.ExpectMessage(GetMessageBoxCaption(), "bob requested to start the game.\nDo you concur?", IDYES);
    ASSERT_EQ(RunStartMenu(alice.App()), 1);
}

inline constexpr const char* kBroken = "Your connection has been broken!\r\nThe game will be terminated.";

// The boxes a joiner sees when the host goes away mid-game: each at most
// once, in an order the race between his sends and his link's news decides.
inline void ToleratePeerLoss(CPlayer& bob)
{
    bob.Unordered().Tolerate("DirectPlay Error", "Opponent disconnected");
    bob.Unordered().Tolerate("Disconnected!", kBroken);
    // A record bob sends after alice has gone, but before his link has
    // heard of it, is refused and lost, and the message layer says so.
    bob.Unordered().Tolerate(GetMessageBoxCaption(), "You are not connected!");
}

// alice in the test's own process, with the lobby and bob's child beside
// her: she hosts the game that bob joins and starts. Taken down as the
// tests declared them: alice, then bob's child, then the lobby.
class CHostForChild
{
public:
    // `create` fills alice's Create Game dialog (its defaults when empty).
    void Start(CScriptedUi::DialogAction create = {})
    {
        ASSERT_TRUE(m_lobby.Start());
        ASSERT_TRUE(m_bob.Start({{kLobbyVariable, QString::fromStdString(m_lobby.Base())}}));
        m_alice.emplace("alice", m_lobby.Base());
        ASSERT_NO_FATAL_FAILURE(HostUntilBobStarts(*m_alice, std::move(create)));
    }
    CPlayer& Alice() { return *m_alice; }
    CChildProcess& Bob() { return m_bob; }

private:
    CLobbyProcess m_lobby;
    CChildProcess m_bob;
    std::optional<CPlayer> m_alice;
};

// The install of a player that is killed cannot remove itself: it is
// named after the test's process, which removes it.
inline std::string KilledHostTag(long nTestPid) { return "killed-host-" + std::to_string(nTestPid); }

inline void RemoveKilledHostInstall()
{
    const std::string prefix = "kdr-" + KilledHostTag(static_cast<long>(::getpid())) + "-";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ignored))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            std::filesystem::remove_all(entry.path(), ignored);
}

// Removes the killed host's install when the test ends, however it ends.
struct SKilledHostInstallRemoval
{
    SKilledHostInstallRemoval() = default;
    SKilledHostInstallRemoval(const SKilledHostInstallRemoval&) = delete;
    SKilledHostInstallRemoval& operator=(const SKilledHostInstallRemoval&) = delete;
    ~SKilledHostInstallRemoval() { RemoveKilledHostInstall(); }
};

// In a test's child, plays the part its environment names: `named` where
// `variable` holds `name`, `other` elsewhere. Answers whether this process
// is the child, whose test body ends there.
inline bool PlayedPartInChild(const char* variable, const char* name, void (*named)(), void (*other)())
{
    if (!IsTestChild())
        return false;
    if (qEnvironmentVariable(variable) == name)
        named();
    else
        other();
    return true;
}

// What a child wrote besides its state lines and the seconds its clock
// came to (failures, sanitizer reports, link errors), the last lines of
// it. A line written over and
// over (a prompt nobody scripted, asked again and again) is kept the first
// few times and then counted, so that what came before it stays in view.
inline std::string OtherLines(const std::string& output, const std::string& name)
{
    constexpr int kRepeatsKept = 3;
    std::istringstream in(output);
    std::deque<std::string> kept;
    std::map<std::string, int> seen;
    std::string line;
    int nDropped = 0;
    while (std::getline(in, line))
    {
        if (line.rfind(name + " own ", 0) == 0 || line.rfind(name + " pic ", 0) == 0 ||
            line.rfind(name + " at ", 0) == 0)
            continue;
        if (++seen[line] > kRepeatsKept)
        {
            ++nDropped;
            continue;
        }
        kept.push_back(line);
        if (kept.size() > 60)
            kept.pop_front();
    }
    std::string lines;
    for (const std::string& keptLine : kept)
        lines += "  " + keptLine + "\n";
    if (nDropped > 0)
        lines += "  (" + std::to_string(nDropped) + " lines more, each a repeat of one above)\n";
    return lines;
}

// Calls visit(unit, index, array) for every unit this copy holds of the
// kind, by where it stands in the kind's arrays.
template <class FVisit>
void ForEachUnitOfKind(CKDRUnits& units, int nKind, FVisit visit)
{
    for (int a = 0; a < units.GetArrayCount(nKind); ++a)
    {
        int nArray = a;
        const CUnitArray* pArray = units.GetArrayOfKind(nKind, nArray);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        {
            if (const CUnit* pUnit = pArray->GetAt(i))
                visit(*pUnit, i, a);
        }
    }
}

// The units of one kind of this copy, each named by its first triple (the
// group only where the kind has groups), in that order: "C" for one riding
// in a carrier (its record carries no place), else its place and heading
// as bits, so that equal texts mean equal floats, and "D" when destroyed.
inline std::string SideState(CKDRApp& app, int nKind)
{
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRUnits* pUnits = pDoc != nullptr ? pDoc->GetUnits() : nullptr;
    const CGlobalMap* pMap = pUnits != nullptr ? pUnits->GetGlobalMap() : nullptr;
    if (pMap == nullptr)
        return "-";
    std::map<std::tuple<int, int, int>, std::string> named;
    ForEachUnitOfKind(*pUnits, nKind,
                      [&](const CUnit& unit, int i, int a)
                      {
                          const CGlobalIndex* pEntry = pMap->FindByCurrent(i, a, nKind);
                          const auto name = pEntry != nullptr
                                                ? std::make_tuple(pEntry->m_nFirstIndex, pEntry->m_nFirstKind,
                                                                  pEntry->m_nFirstKind == 0 ? 0 : pEntry->m_nFirstGroup)
                                                : std::make_tuple(-1000 - i, nKind, a);
                          char text[64];
                          if (unit.IsCarried())
                          {
                              std::snprintf(text, sizeof text, "C");
                          }
                          else
                          {
                              std::uint32_t x = 0, y = 0, h = 0;
                              std::memcpy(&x, &unit.m_fX, 4);
                              std::memcpy(&y, &unit.m_fY, 4);
                              std::memcpy(&h, &unit.m_fHeading, 4);
                              std::snprintf(text, sizeof text, "%x,%x,%x%s", x, y, h, unit.m_bDestroyed ? "D" : "");
                          }
                          named[name] = text;
                      });
    std::string state;
    for (const auto& [name, text] : named)
        state += std::to_string(std::get<0>(name)) + "." + std::to_string(std::get<1>(name)) + "." +
                 std::to_string(std::get<2>(name)) + ":" + text + " ";
    return state.empty() ? "none" : state;
}

// Tells the referee "<name> own <units>" and "<name> pic <units>": the
// copy's own side and its picture of the other, as SideState lists them,
// each whenever it has changed since it was last told.
class CPicturesTold
{
public:
    explicit CPicturesTold(std::string name) : m_name(std::move(name)) {}
    void Tell(CKDRApp& app)
    {
        const std::string own = SideState(app, 0);
        const std::string picture = SideState(app, 1);
        if (own != m_own)
            Say(m_name + " own " + (m_own = own));
        if (picture != m_picture)
            Say(m_name + " pic " + (m_picture = picture));
    }

private:
    std::string m_name;
    std::string m_own;
    std::string m_picture;
};

// The referee's lines on standard input, taken as the event loop serves
// them (the game loop serves it between units and after every pass).
class CRefereeInbox
{
public:
    CRefereeInbox() : m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { Read(); });
    }
    bool Take(const std::string& text)
    {
        if (m_lines.empty() || m_lines.front() != text)
            return false;
        m_lines.pop_front();
        return true;
    }
    // The next line, whatever it says; false when none is waiting.
    bool TakeAny(std::string& line)
    {
        if (m_lines.empty())
            return false;
        line = std::move(m_lines.front());
        m_lines.pop_front();
        return true;
    }
    // The number of the last of the first lines that begin with the
    // prefix, all of them taken; the value given when there is none.
    long long TakeLatest(const std::string& prefix, long long nValue)
    {
        while (!m_lines.empty() && m_lines.front().rfind(prefix, 0) == 0)
        {
            nValue = std::atoll(m_lines.front().c_str() + prefix.size());
            m_lines.pop_front();
        }
        return nValue;
    }
    // The rest of the first line when it begins with the prefix, taken.
    std::optional<std::string> TakeAfter(const std::string& prefix)
    {
        if (m_lines.empty() || m_lines.front().rfind(prefix, 0) != 0)
            return std::nullopt;
        std::string rest = m_lines.front().substr(prefix.size());
        m_lines.pop_front();
        return rest;
    }

private:
    void Read()
    {
        char buffer[256];
        const ssize_t nRead = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (nRead <= 0)
        {
            m_notifier.setEnabled(false);
            return;
        }
        m_pending.append(buffer, static_cast<size_t>(nRead));
        for (size_t end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n'))
        {
            m_lines.push_back(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
        }
    }

    QSocketNotifier m_notifier;
    std::string m_pending;
    std::deque<std::string> m_lines;
};
}  // namespace multiplayer_process
