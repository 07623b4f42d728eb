// Commands that end or replace the mission or the session, asked while a
// wait or a nested loop of the program is on the stack: the start wait of a
// network Time/Start that the other player leaves unanswered, the wait of a
// surrender for the team-mate's answer, a modal box, and the connection
// wait of the start menu's Multiplayer road. Each command is a player's,
// posted as his click is and served by whichever loop runs; each wait ends
// at once with its box closed, and the command is carried out by the
// program's loop once the waits have returned (or answered by the start
// menu, whose roads replace the mission anyway). The copy is the whole
// program on a demo install of its own; the other player is the far end of
// a loopback link that never answers.

#include "MultiplayerProcessSupport.h"

#include "app/GameClock.h"
#include "app/KDRCommandIds.h"
#include "app/LoadGameDlg.h"
#include "app/MissionSelectDlg.h"
#include "app/SavedGameListDlg.h"
#include "net/LoopbackLink.h"
#include "support/FarCopy.h"

#include <filesystem>
#include <fstream>

using namespace multiplayer_process;

namespace
{
constexpr const char* kSurrenderQuestion =
    "Are you sure you want to surrender?\r\nThis mission will be recorded as a loss.";
constexpr const char* kNotComplete = "This mission is not complete\nDo you want to view the results?";
constexpr const char* kServerQuestion = "Do you wish to act as server\nfor this session?";
constexpr const char* kMissionTitle = "Crossing at Kedravin";
constexpr const char* kSavedName = "before";
// No lobby listens here: the arena's requests fail at once.
constexpr const char* kNoLobby = "http://127.0.0.1:9";

// This copy's end of the link, which names a team-mate of this player's
// where the team has one; the far end is the other player, who never
// answers.
class CTeamLink : public CLoopbackLink
{
public:
    explicit CTeamLink(BOOL bTeamMate) : m_bTeamMate(bTeamMate) {}
    BOOL ListPlayers(CStringArray& names, BOOL bTeam) override
    {
        if (!bTeam)
            return CLoopbackLink::ListPlayers(names, bTeam);
        names.RemoveAll();
        if (m_bTeamMate)
            names.Add("carol");
        return TRUE;
    }

private:
    BOOL m_bTeamMate;
};

// A "Please Wait..." window is on the screen.
bool PleaseWaitShown()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (pWidget->isVisible() && pWidget->windowTitle() == "Please Wait...")
            return true;
    return false;
}

// Nothing of a wait is left: no wait on the stack, no wait box, no state.
void ExpectNoWait(CKDRApp& app, const char* when)
{
    const CKDRView* pView = app.GetActiveView();
    EXPECT_TRUE(pView == nullptr || !pView->m_bInTimeStart) << when << ": the start wait is still on the stack";
    EXPECT_FALSE(app.m_bSurrenderWaiting) << when << ": the surrender wait is still on the stack";
    EXPECT_FALSE(PleaseWaitShown()) << when << ": a \"Please Wait...\" box is left";
    if (app.m_pSession != nullptr)
    {
        EXPECT_FALSE(app.m_pSession->m_bWaiting) << when << ": the session still waits for answers";
    }
}

// The copy's loop, a turn at a time as its Run turns it, until the
// condition holds; false at the time-out. Once the quit message waits, the
// loop turns no more: its windows are gone.
bool TurnUntil(CKDRApp& app, const std::function<bool()>& done)
{
    return PumpUntil(
        [&]
        {
            if (!app.IsQuitPosted())
                IdleOnce(app);
            return done();
        },
        kStepMs * 3);
}

// The copy: the demo open in a single game, a saved game of it written, and
// for a network game the session as the set-up leaves it once both players
// are in, with the silent others at the link's far end.
class CCopy
{
public:
    bool Open(BOOL bNetwork, BOOL bTeamMate)
    {
        if (!m_player.Start())
            return false;
        CKDRApp& app = App();
        m_scenario = JoinPath(app.m_strDataDir, "demo.asc");
        if (!app.OpenScenarioFile(m_scenario))
            return false;
        // A saved game to load, and the set-up folder a network game's
        // Open Saved Game lists.
        if (!app.GetActiveDocument()->OnSaveDocument((CString(kSavedName) + ".asg").GetString()))
            return false;
        std::filesystem::create_directories(std::filesystem::path(app.m_strSavegameDir.GetString()) / "demo");
        if (!bNetwork)
            return true;
        app.m_bMultiplayer = TRUE;
        auto* pSession = new CMultiplayerSession(&app);
        pSession->m_strScreenName = "alice";
        pSession->StartAsCaptain();
        app.m_pSession = pSession;
        m_others.emplace(*pSession, std::make_unique<CTeamLink>(bTeamMate), CString("bob"));
        return app.IsNetworkGame();
    }
    CKDRApp& App() { return m_player.App(); }
    CScriptedUi& Ui() { return m_player.Ui(); }
    CUnorderedMessages& Unordered() { return m_player.Unordered(); }
    CFarCopy& Others() { return *m_others; }
    CString Scenario() const { return m_scenario; }

private:
    CPlayer m_player{"alice", kNoLobby};
    std::optional<CFarCopy> m_others;
    CString m_scenario;
};

enum class EWait
{
    Start,       // a network Time/Start the other player leaves unanswered
    Surrender,   // a surrender the team-mate leaves unanswered
    ModalBox,    // the deployment warning of a single game, held open
    Connection,  // the start menu's Network road, hosting, nobody connecting
};

enum class ECommand
{
    QuitMission,
    RestartMission,
    FileOpen,
    OpenSavedGame,
    RecentFile,
    DroppedFile,
    Exit,
};

struct SPair
{
    EWait wait;
    ECommand command;
    const char* name;
};

void PrintTo(const SPair& pair, std::ostream* os) { *os << pair.name; }

bool IsNetworkWait(EWait wait) { return wait == EWait::Start || wait == EWait::Surrender; }

// Posts the command as the player gives it: a menu item, or a file let go
// over the main window.
void PostCommandOf(CKDRApp& app, ECommand command, const CString& strScenario)
{
    CFrameWnd* pFrame = app.GetMainFrame();
    switch (command)
    {
    case ECommand::QuitMission: app.PostCommand(pFrame, ID_QUIT_MISSION); break;
    case ECommand::RestartMission: app.PostCommand(pFrame, ID_FILE_RESTART_MISSION); break;
    case ECommand::FileOpen: app.PostCommand(pFrame, ID_FILE_OPEN_SCENARIO); break;
    case ECommand::OpenSavedGame: app.PostCommand(pFrame, ID_FILE_OPEN_SAVED_GAME); break;
    case ECommand::RecentFile: app.PostCommand(pFrame, ID_FILE_MRU_FILE1); break;
    case ECommand::DroppedFile:
        app.PostWork(pFrame, [pFrame, strScenario] { pFrame->OnDropFiles({strScenario}); });
        break;
    case ECommand::Exit: app.PostWork(pFrame, [pFrame] { pFrame->OnClose(); }); break;
    }
}

class CommandsInWaits : public ::testing::TestWithParam<SPair>
{
};

const SPair kPairs[] = {
    {EWait::Start, ECommand::QuitMission, "StartWaitQuitMission"},
    {EWait::Start, ECommand::FileOpen, "StartWaitFileOpen"},
    {EWait::Start, ECommand::OpenSavedGame, "StartWaitOpenSavedGame"},
    {EWait::Start, ECommand::RecentFile, "StartWaitRecentFile"},
    {EWait::Start, ECommand::DroppedFile, "StartWaitDroppedFile"},
    {EWait::Start, ECommand::Exit, "StartWaitExit"},
    {EWait::Surrender, ECommand::QuitMission, "SurrenderWaitQuitMission"},
    {EWait::Surrender, ECommand::FileOpen, "SurrenderWaitFileOpen"},
    {EWait::Surrender, ECommand::OpenSavedGame, "SurrenderWaitOpenSavedGame"},
    {EWait::Surrender, ECommand::RecentFile, "SurrenderWaitRecentFile"},
    {EWait::Surrender, ECommand::DroppedFile, "SurrenderWaitDroppedFile"},
    {EWait::Surrender, ECommand::Exit, "SurrenderWaitExit"},
    {EWait::ModalBox, ECommand::QuitMission, "ModalBoxQuitMission"},
    {EWait::ModalBox, ECommand::RestartMission, "ModalBoxRestartMission"},
    {EWait::ModalBox, ECommand::FileOpen, "ModalBoxFileOpen"},
    {EWait::ModalBox, ECommand::OpenSavedGame, "ModalBoxOpenSavedGame"},
    {EWait::ModalBox, ECommand::RecentFile, "ModalBoxRecentFile"},
    {EWait::ModalBox, ECommand::DroppedFile, "ModalBoxDroppedFile"},
    {EWait::ModalBox, ECommand::Exit, "ModalBoxExit"},
    {EWait::Connection, ECommand::QuitMission, "ConnectionWaitQuitMission"},
    {EWait::Connection, ECommand::RestartMission, "ConnectionWaitRestartMission"},
    {EWait::Connection, ECommand::FileOpen, "ConnectionWaitFileOpen"},
    {EWait::Connection, ECommand::OpenSavedGame, "ConnectionWaitOpenSavedGame"},
    {EWait::Connection, ECommand::RecentFile, "ConnectionWaitRecentFile"},
    {EWait::Connection, ECommand::DroppedFile, "ConnectionWaitDroppedFile"},
    {EWait::Connection, ECommand::Exit, "ConnectionWaitExit"},
};
}  // namespace

// In a network game Restart Mission is refused at once, wait or no wait,
// so the network waits list it not.
TEST_P(CommandsInWaits, TheWaitEndsAndTheLoopCarriesTheCommandOut)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const SPair& pair = GetParam();
    CCopy copy;
    ASSERT_TRUE(copy.Open(IsNetworkWait(pair.wait), pair.wait == EWait::Surrender));
    CKDRApp& app = copy.App();
    CScriptedUi& ui = copy.Ui();
    CFrameWnd* pFrame = app.GetMainFrame();
    // Whatever opens a mission names the document after it again.
    app.GetActiveDocument()->SetTitle("Untitled");

    if (pair.wait == EWait::Connection)
    {
        // The start menu's own road: the command asked in its wait is
        // answered by the menu, which comes back with the box closed.
        bool bMenuAgain = false;
        ExpectMultiplayerMenu(ui, IDC_MENU_NETWORK);
        ui.ExpectMessage(GetMessageBoxCaption(), kServerQuestion, IDYES);
        ui.ExpectDialog(IDD_CREATE_GAME, IDOK);
        ui.ExpectDialog(IDD_DP_HOST_SESSION, IDOK,
                        [&](CDialog&) { PostCommandOf(app, pair.command, copy.Scenario()); });
        ui.ExpectDialog(IDD_START_MENU, IDCANCEL,
                        [&](CDialog& menu)
                        {
                            bMenuAgain = true;
                            ExpectNoWait(app, "the start menu again");
                            EXPECT_FALSE(app.IsMissionEndScheduled()) << "the menu answered the command";
                            menu.PressButton(IDC_START_EXIT);
                        });
        EXPECT_EQ(RunStartMenu(app), 0);
        EXPECT_TRUE(bMenuAgain);
        EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
        EXPECT_EQ(app.GetActiveDocument()->GetTitle(), "Untitled") << "a mission was opened inside the road";
        return;
    }

    // The wait begins, and the command is served inside it.
    switch (pair.wait)
    {
    case EWait::Start:
        ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
        app.PostCommand(pFrame, ID_TIME_START);
        PostCommandOf(app, pair.command, copy.Scenario());
        break;
    case EWait::Surrender:
        ui.ExpectMessage("Warning!", kSurrenderQuestion, IDYES);
        app.PostCommand(pFrame, ID_MULTIPLAYER_SURRENDER);
        PostCommandOf(app, pair.command, copy.Scenario());
        break;
    case EWait::ModalBox:
        // The player leaves the box open and picks the command from the
        // menu; then he answers No.
        copy.Unordered().HoldNext("Warning!", kDeploymentWarning,
                                  [&]
                                  {
                                      CModalLoopScope modal;
                                      PostCommandOf(app, pair.command, copy.Scenario());
                                      EXPECT_TRUE(PumpUntil([&] { return app.IsMissionEndScheduled(); }))
                                          << "the command was never served in the box's loop";
                                  });
        ui.ExpectMessage("Warning!", kDeploymentWarning, IDNO);
        app.PostCommand(pFrame, ID_TIME_START);
        break;
    case EWait::Connection: break;
    }

    // What the command shows once the loop carries it out, and what then
    // ends the copy's run.
    bool bCarriedOut = false;
    const auto carriedOut = [&](const char* what)
    {
        bCarriedOut = true;
        ExpectNoWait(app, what);
    };
    switch (pair.command)
    {
    case ECommand::QuitMission:
        ui.ExpectDialog(IDD_START_MENU, IDCANCEL,
                        [&](CDialog& menu)
                        {
                            carriedOut("the start menu");
                            menu.PressButton(IDC_START_EXIT);
                        });
        break;
    case ECommand::FileOpen:
        ui.ExpectDialog(IDD_MISSION_SELECT, IDOK,
                        [&](CDialog& select)
                        {
                            carriedOut("the mission selection");
                            select.GetDlgControl<CListBox>(IDC_MISSION_LIST)->ClickItem(0);
                        });
        break;
    case ECommand::OpenSavedGame:
        ui.ExpectDialog(IDD_LOAD_GAME, IDCANCEL, [&](CDialog&) { carriedOut("the saved games"); });
        break;
    case ECommand::RestartMission:
    case ECommand::RecentFile:
    case ECommand::DroppedFile:
    case ECommand::Exit: break;
    }

    const auto done = [&]() -> bool
    {
        switch (pair.command)
        {
        case ECommand::QuitMission: return bCarriedOut && app.IsQuitPosted() != FALSE;
        case ECommand::FileOpen:
        case ECommand::RestartMission:
        case ECommand::RecentFile:
        case ECommand::DroppedFile:
            return app.GetActiveDocument() != nullptr && app.GetActiveDocument()->GetTitle() == kMissionTitle &&
                   ui.IsScriptDone();
        case ECommand::OpenSavedGame: return bCarriedOut && ui.IsScriptDone();
        case ECommand::Exit: return app.IsQuitPosted() != FALSE;
        }
        return false;
    };
    ASSERT_TRUE(TurnUntil(app, done)) << ui.DescribeRemaining().GetString();
    ExpectNoWait(app, "afterwards");
    EXPECT_FALSE(app.IsMissionEndScheduled());
    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
    if (pair.wait == EWait::ModalBox && pair.command == ECommand::RestartMission)
    {
        EXPECT_TRUE(app.IsDeploymentPhase());
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, CommandsInWaits, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<SPair>& info) { return std::string(info.param.name); });

namespace
{
// The roads of the start menu after a Quit Mission picked in the start
// wait: each deleted the session or opened a mission under the wait.
enum class ERoad
{
    CreateGameAndBack,
    JoinGameAndBack,
    MultiplayerBackOut,
    NewMissionStarted,
    SavedMissionLoaded,
};

struct SRoad
{
    ERoad road;
    const char* name;
};

void PrintTo(const SRoad& road, std::ostream* os) { *os << road.name; }

class QuitInTheStartWait : public ::testing::TestWithParam<SRoad>
{
};

const SRoad kRoads[] = {
    {ERoad::CreateGameAndBack, "MultiplayerToCreateGameAndBack"},
    {ERoad::JoinGameAndBack, "MultiplayerToJoinGameAndBack"},
    {ERoad::MultiplayerBackOut, "MultiplayerAndBackOut"},
    {ERoad::NewMissionStarted, "BeginANewMissionAndStartItsClock"},
    {ERoad::SavedMissionLoaded, "LoadASavedMission"},
};
}  // namespace

TEST_P(QuitInTheStartWait, EveryRoadOfTheStartMenuRunsOnceTheWaitHasGone)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const ERoad road = GetParam().road;
    CCopy copy;
    ASSERT_TRUE(copy.Open(TRUE, FALSE));
    CKDRApp& app = copy.App();
    CScriptedUi& ui = copy.Ui();
    CFrameWnd* pFrame = app.GetMainFrame();

    // The other player leaves the Time/Start unanswered; the player quits
    // from the File menu while its box is up.
    ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    app.PostCommand(pFrame, ID_TIME_START);
    app.PostCommand(pFrame, ID_QUIT_MISSION);

    const auto startMenu = [&](UINT nButton)
    {
        ui.ExpectDialog(IDD_START_MENU, IDCANCEL,
                        [&app, nButton](CDialog& menu)
                        {
                            ExpectNoWait(app, "the start menu");
                            menu.PressButton(nButton);
                        });
    };
    switch (road)
    {
    case ERoad::CreateGameAndBack:
        startMenu(IDC_START_MULTIPLAYER);
        ui.ExpectDialog(IDD_MULTIPLAYER_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_MENU_CREATE); });
        ui.ExpectDialog(IDD_CREATE_GAME, IDCANCEL);
        break;
    case ERoad::JoinGameAndBack:
        startMenu(IDC_START_MULTIPLAYER);
        ui.ExpectDialog(IDD_MULTIPLAYER_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_MENU_JOIN); });
        ui.ExpectMessage(GetMessageBoxCaption(), "No Servers Present", IDOK);
        break;
    case ERoad::MultiplayerBackOut:
        startMenu(IDC_START_MULTIPLAYER);
        ui.ExpectDialog(IDD_MULTIPLAYER_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_MENU_MAIN_MENU); });
        break;
    case ERoad::NewMissionStarted:
        // A single game: its Time/Start asks its deployment question and
        // starts the clock, which the player stops again before he quits.
        startMenu(IDC_START_NEW_MISSION);
        ui.ExpectDialog(IDD_MISSION_SELECT, IDOK,
                        [&copy, &app, pFrame](CDialog& select)
                        {
                            select.GetDlgControl<CListBox>(IDC_MISSION_LIST)->ClickItem(0);
                            app.PostCommand(pFrame, ID_TIME_START);
                            copy.Unordered().HoldNext("Warning!", kDeploymentWarning,
                                                      [&app, pFrame]
                                                      {
                                                          app.PostCommand(pFrame, ID_TIME_STOP);
                                                          app.PostCommand(pFrame, ID_QUIT_MISSION);
                                                      });
                        });
        ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
        ui.ExpectMessage("Save Game?", "Do you wish to save your game before exiting?", IDNO);
        ui.ExpectMessage("Question", kNotComplete, IDNO);
        break;
    case ERoad::SavedMissionLoaded:
        startMenu(IDC_START_LOAD_MISSION);
        ui.ExpectDialog(IDD_LOAD_GAME, IDOK,
                        [&app, pFrame](CDialog& load)
                        {
                            CListBox* pList = load.GetDlgControl<CListBox>(IDC_SAVED_GAME_LIST);
                            ASSERT_NE(pList, nullptr);
                            for (int i = 0; i < pList->GetCount(); ++i)
                                if (pList->GetText(i) == kSavedName)
                                    pList->ClickItem(i);
                            app.PostCommand(pFrame, ID_QUIT_MISSION);
                        });
        break;
    }
    startMenu(IDC_START_EXIT);

    ASSERT_TRUE(TurnUntil(app, [&] { return ui.IsScriptDone() && app.IsQuitPosted(); }))
        << ui.DescribeRemaining().GetString();
    ExpectNoWait(app, "the end");
    EXPECT_FALSE(app.IsMissionEndScheduled());
}

INSTANTIATE_TEST_SUITE_P(Roads, QuitInTheStartWait, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<SRoad>& info) { return std::string(info.param.name); });

// The windows of a network game that ended: the box of the other player's
// clock stop and the chat log his line opened go with the mission, and the
// next mission starts with the map's edge scrolling free.
TEST(MissionWindows, AnEndedGameLeavesNoWindowOverTheNextMission)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    CCopy copy;
    ASSERT_TRUE(copy.Open(TRUE, FALSE));
    CKDRApp& app = copy.App();
    CScriptedUi& ui = copy.Ui();
    CMultiplayerSession& session = *app.m_pSession;
    const int nHoldBefore = app.m_nAutoScrollHold;

    copy.Others().Send(MSG_CHAT, "bob: hello");
    copy.Others().Send(MSG_CLOCK_STOPPED, "bob");
    ASSERT_TRUE(TurnUntil(app,
                          [&]
                          {
                              CKDRDoc* pDoc = app.GetActiveDocument();
                              return session.IsChatWindowShown() && pDoc != nullptr && pDoc->m_pMessageBox != nullptr;
                          }))
        << "the chat line and the stop never reached the screen";
    // The box and the chat log each hold the edge scrolling, as the
    // mission's briefing does.
    EXPECT_EQ(app.m_nAutoScrollHold, nHoldBefore + 2);

    bool bMenu = false;
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL,
                    [&](CDialog& menu)
                    {
                        bMenu = true;
                        EXPECT_EQ(app.GetActiveDocument()->m_pMessageBox, nullptr) << "the box outlived its mission";
                        EXPECT_EQ(app.m_nAutoScrollHold, 0) << "the ended mission still holds the edge scrolling";
                        EXPECT_FALSE(session.IsChatWindowShown()) << "the chat log outlived its game";
                        ExpectNoWait(app, "the start menu");
                        menu.PressButton(IDC_START_NEW_MISSION);
                    });
    ui.ExpectDialog(IDD_MISSION_SELECT, IDOK,
                    [](CDialog& select) { select.GetDlgControl<CListBox>(IDC_MISSION_LIST)->ClickItem(0); });
    app.PostCommand(app.GetMainFrame(), ID_QUIT_MISSION);
    ASSERT_TRUE(TurnUntil(app, [&] { return ui.IsScriptDone(); })) << ui.DescribeRemaining().GetString();
    EXPECT_TRUE(bMenu);
    EXPECT_EQ(app.GetActiveDocument()->GetTitle(), kMissionTitle);
    EXPECT_LE(app.m_nAutoScrollHold, nHoldBefore) << "the next mission starts with the edge scrolling held";
    EXPECT_FALSE(session.IsChatWindowShown());
}

namespace
{
// The roads of the start menu taken after its Scenario Builder, which
// runs Quit Mission while the menu is up.
enum class EAfterBuilder
{
    NewMission,   // a mission begun: the loop plays it
    Multiplayer,  // hosting a network game: the connection wait waits
};

struct SAfterBuilder
{
    EAfterBuilder road;
    const char* name;
};

void PrintTo(const SAfterBuilder& road, std::ostream* os) { *os << road.name; }

class QuitFromTheStartMenu : public ::testing::TestWithParam<SAfterBuilder>
{
};

const SAfterBuilder kAfterBuilder[] = {
    {EAfterBuilder::NewMission, "BeginANewMission"},
    {EAfterBuilder::Multiplayer, "HostANetworkGame"},
};
}  // namespace

// The start menu answers the Quit Mission its Scenario Builder runs: the
// road the player takes next is his, and nothing of the quit outlives the
// menu to end the next mission or give up the next wait.
TEST_P(QuitFromTheStartMenu, TheMenuAnswersItAndTheNextRoadRunsWhole)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const EAfterBuilder road = GetParam().road;
    CCopy copy;
    ASSERT_TRUE(copy.Open(FALSE, FALSE));
    CKDRApp& app = copy.App();
    CScriptedUi& ui = copy.Ui();
    app.GetActiveDocument()->SetTitle("Untitled");
    // The builder the menu starts: a program that ends at once.
    const std::filesystem::path builder = std::filesystem::path(GetCurrentDir().GetString()) / "kdrbuild";
    {
        std::ofstream script(builder);
        script << "#!/bin/sh\nexit 0\n";
    }
    std::filesystem::permissions(builder, std::filesystem::perms::owner_all);
    struct SRemove
    {
        std::filesystem::path path;
        ~SRemove() { std::filesystem::remove(path); }
    } remove{builder};

    const auto builderThen = [&](UINT nButton)
    {
        ui.ExpectDialog(IDD_START_MENU, IDCANCEL,
                        [&app, nButton](CDialog& menu)
                        {
                            menu.PressButton(IDC_START_BUILDER);
                            EXPECT_FALSE(menu.IsModalEnded()) << "the menu stays up over the builder";
                            menu.PressButton(nButton);
                        });
    };
    if (road == EAfterBuilder::NewMission)
    {
        builderThen(IDC_START_NEW_MISSION);
        ui.ExpectDialog(IDD_MISSION_SELECT, IDOK,
                        [](CDialog& select) { select.GetDlgControl<CListBox>(IDC_MISSION_LIST)->ClickItem(0); });
        ASSERT_EQ(RunStartMenu(app), 1);
        EXPECT_FALSE(app.IsMissionEndScheduled()) << "the quit outlived the menu";
        // The loop's turn, which takes whatever end is noted: the mission
        // stays, with no start menu over it.
        IdleOnce(app);
        IdleOnce(app);
        EXPECT_FALSE(app.IsQuitPosted());
        EXPECT_EQ(app.GetActiveDocument()->GetTitle(), kMissionTitle);
        EXPECT_TRUE(app.IsDeploymentPhase());
        EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
        return;
    }

    // Hosting: the connection wait is the player's to end, here by a Quit
    // Mission of his own from the File menu; the menu comes back.
    builderThen(IDC_START_MULTIPLAYER);
    ui.ExpectDialog(IDD_MULTIPLAYER_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_MENU_NETWORK); });
    ui.ExpectMessage(GetMessageBoxCaption(), kServerQuestion, IDYES);
    ui.ExpectDialog(IDD_CREATE_GAME, IDOK);
    bool bWaited = false;
    ui.ExpectDialog(IDD_DP_HOST_SESSION, IDOK,
                    [&](CDialog&)
                    {
                        EXPECT_FALSE(app.IsMissionEndScheduled()) << "the builder's quit reached the set-up";
                        CFrameWnd* pFrame = app.GetMainFrame();
                        app.PostWork(pFrame,
                                     [&app, &bWaited, pFrame]
                                     {
                                         bWaited = PleaseWaitShown();
                                         app.PostCommand(pFrame, ID_QUIT_MISSION);
                                     });
                    });
    bool bMenuAgain = false;
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL,
                    [&](CDialog& menu)
                    {
                        bMenuAgain = true;
                        ExpectNoWait(app, "the start menu again");
                        menu.PressButton(IDC_START_EXIT);
                    });
    EXPECT_EQ(RunStartMenu(app), 0);
    EXPECT_TRUE(bWaited) << "the connection wait was given up before it began";
    EXPECT_TRUE(bMenuAgain);
    EXPECT_FALSE(app.IsMissionEndScheduled());
    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
}

INSTANTIATE_TEST_SUITE_P(Roads, QuitFromTheStartMenu, ::testing::ValuesIn(kAfterBuilder),
                         [](const ::testing::TestParamInfo<SAfterBuilder>& info)
                         { return std::string(info.param.name); });
