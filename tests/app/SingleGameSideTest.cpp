// The side a player chooses in Scenario Setup holds for the one game opened
// under it. The demo is played from the enemy side through the start menu's
// own road to its end; the games that follow, chosen from the start menu,
// are the scenario's own side again: judged from it, restartable, with the
// saved games listed and the Reserve drawing its enemy. A set-up saved from
// the enemy side still opens from that side when the set-up chooses it again.

#include "app/GameClock.h"
#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/LoadGameDlg.h"
#include "app/MissionResultsDlg.h"
#include "app/MissionSelectDlg.h"
#include "app/SaveGameDlg.h"
#include "app/SavedGameListDlg.h"
#include "app/StartMenuDlg.h"
#include "mission/Mission.h"
#include "net/MultiplayerDialogs.h"
#include "platform/core/Core.h"
#include "platform/core/Random.h"
#include "platform/core/Timer.h"
#include "platform/ui/Command.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Wnd.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include "support/DemoInstall.h"

#include "StandingUnits.h"

#include "../../tools/demo_mission.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const char* const kMissionName = "Crossing at Kedravin";
const char* const kReserveName = "Crossing at Kedravin: the Reserve";
const char* const kStartWarning =
    "Starting the clock will end\r\nthe deployment phase.\r\nYou will not be able to drag "
    "move\r\nunits, obstacles, or dug positions.\r\nDo you wish to continue?";
// The enemy side's win: one of his alternatives decided it.
const char* const kOverWonByTheEnemySide = "The mission is over.\r\nMission objectives successfully completed.\r\n"
                                           "Do you wish to continue?";
const char* const kOverLost = "The mission is over.\r\nMission objectives not met.\r\nDo you wish to continue?";
const char* const kSaveQuestion = "Do you wish to save your game before exiting?";

// Writes the demo and gives its mission the demo's events, so that a game
// of it ends.
bool WriteDemoWithEvents(const CDemoInstall& demo)
{
    if (!demo.Write())
        return false;
    fs::create_directories(demo.Root() / "Savegame");
    const CString path = (demo.Root() / "Data" / "demo.msn").string().c_str();
    CMission mission;
    {
        CFile file(path, CFile::modeRead | CFile::typeBinary);
        CArchive ar(&file, CArchive::load);
        mission.Serialize(ar);
    }
    demo_mission::BuildEvents(mission);
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    CArchive ar(&file, CArchive::store);
    mission.Serialize(ar);
    ar.Close();
    return true;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

CListBox* ListOf(CDialog& dialog, UINT nId) { return dialog.GetDlgControl<CListBox>(nId); }

std::vector<std::string> ListedNames(CDialog& dialog, UINT nId)
{
    std::vector<std::string> names;
    CListBox* pList = ListOf(dialog, nId);
    for (int i = 0; pList != nullptr && i < pList->GetCount(); ++i)
        names.push_back(pList->GetText(i).GetString());
    return names;
}

// Clicks the entry with the text; a failure when the list lacks it.
void ClickEntry(CDialog& dialog, UINT nId, const char* text)
{
    CListBox* pList = ListOf(dialog, nId);
    ASSERT_NE(pList, nullptr);
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        if (pList->GetText(i) == text)
        {
            pList->ClickItem(i);
            return;
        }
    }
    ADD_FAILURE() << text << " is not listed";
}

// The mission selection, answered with the mission of that name.
void ExpectMission(CScriptedUi& ui, const char* name)
{
    ui.ExpectDialog(IDD_MISSION_SELECT, IDOK, [name](CDialog& dialog) { ClickEntry(dialog, IDC_MISSION_LIST, name); });
}

// Multiplayer..., Scenario Setup..., Enemy, then the mission: the start
// menu's road to a single game from the enemy side.
void ExpectEnemySideSetUp(CScriptedUi& ui, const char* name)
{
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_MULTIPLAYER); });
    ui.ExpectDialog(IDD_MULTIPLAYER_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_MENU_SCENARIO_SETUP); });
    ui.ExpectDialog(IDD_FRIEND_FOE, IDCANCEL, [](CDialog& side) { side.PressButton(IDC_FRIEND_FOE_ENEMY); });
    ExpectMission(ui, name);
}

void ExpectNewMission(CScriptedUi& ui, const char* name)
{
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_NEW_MISSION); });
    ExpectMission(ui, name);
}

bool Enabled(CKDRApp& app, UINT nId)
{
    CCmdUI ui(nId);
    ui.DoUpdate(app.GetMainFrame(), TRUE);
    return ui.m_bEnabled;
}

// The names of the units the player commands, in array order.
std::vector<std::string> OwnUnitNames(CKDRDoc& doc)
{
    std::vector<std::string> names;
    ForEachUnitOfKind(doc, UNIT_KIND_OWN, [&](CUnit& unit, int, int) { names.push_back(unit.m_strName.GetString()); });
    return names;
}

// The names of each side's units as the scenario has them, read in a plain
// open before any side is chosen.
struct Sides
{
    std::vector<std::string> own;
    std::vector<std::string> opposing;
};

// Starts the clock and serves the steps one game pass each, both sides
// holding their fire, until the hour has passed; the end is answered No,
// the results page read while its window is open, and the start menu that
// follows is answered by what the caller scripted after this.
std::string PlayTheHour(CKDRApp& app, CScriptedUi& ui, const std::function<void()>& scriptAfterResults,
                        const char* endText)
{
    std::string page;
    CKDRDoc* pDoc = app.GetActiveDocument();
    if (pDoc == nullptr)
    {
        ADD_FAILURE() << "no mission is open";
        return page;
    }
    SetManualTime(1000000);
    app.PostCommand(app.GetMainFrame(), ID_TIME_START);
    app.PostWork(&app,
                 [pDoc]
                 {
                     HoldFireOfKind(*pDoc, UNIT_KIND_OWN);
                     HoldFireOfKind(*pDoc, UNIT_KIND_OPPOSING);
                     AdvanceManualTime(600000);
                 });
    for (int i = 0; i < 5; ++i)
        app.PostWork(&app, [] { AdvanceManualTime(600000); });
    app.PostWork(&app, [] { AdvanceManualTime(1000); });
    ui.ExpectMessage("Warning!", kStartWarning, IDYES);
    ui.ExpectMessage("Attention", endText, IDNO);
    const CString strSavegame = app.m_strSavegameDir;
    ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK,
                    [&page, strSavegame](CDialog&)
                    { page = ReadText(fs::path(strSavegame.GetString()) / "results.htm"); });
    scriptAfterResults();
    app.PumpWaitingMessage();
    UseRealTime();
    return page;
}

bool Contains(const std::string& page, const char* text) { return page.find(text) != std::string::npos; }
}  // namespace

TEST(SingleGameSide, AGameFromTheEnemySideLeavesTheNextNewMissionToTheScenariosOwnSide)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const CDemoInstall demo("side-once");
    ASSERT_TRUE(WriteDemoWithEvents(demo));
    CScriptedUi ui;
    ui.SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.GetString(); });
    {
        CUiServiceScope scope(&ui);
        CKDRApp app;
        ASSERT_TRUE(app.InitInstance());

        // The scenario as it is, from its own side.
        ExpectNewMission(ui, kMissionName);
        ASSERT_EQ(RunStartMenu(app), 1);
        CKDRDoc* pDoc = app.GetActiveDocument();
        ASSERT_NE(pDoc, nullptr);
        Sides scenario;
        scenario.own = OwnUnitNames(*pDoc);
        ForEachUnitOfKind(*pDoc, UNIT_KIND_OPPOSING,
                          [&](CUnit& unit, int, int) { scenario.opposing.push_back(unit.m_strName.GetString()); });
        ASSERT_FALSE(scenario.own.empty());
        ASSERT_FALSE(scenario.opposing.empty());

        // Quit Mission, then Multiplayer..., Scenario Setup..., Enemy.
        ExpectEnemySideSetUp(ui, kMissionName);
        app.GetMainFrame()->ExecuteCommand(ID_QUIT_MISSION);
        ASSERT_EQ(pDoc, app.GetActiveDocument());
        EXPECT_TRUE(app.IsPlayingEnemySide());
        EXPECT_EQ(pDoc->GetTitle(), kMissionName);
        EXPECT_EQ(OwnUnitNames(*pDoc), scenario.opposing) << "the enemy side commands the scenario's enemy";
        EXPECT_FALSE(Enabled(app, ID_FILE_RESTART_MISSION));

        // Played to its end: the enemy side holding out for the hour wins;
        // then Begin a New Mission from the start menu the end leads to.
        const std::string enemyPage = PlayTheHour(
            app, ui, [&] { ExpectNewMission(ui, kMissionName); }, kOverWonByTheEnemySide);
        EXPECT_TRUE(Contains(enemyPage, "MISSION COMPLETE")) << enemyPage;

        // The scenario from its own side, as before the enemy side's game.
        ASSERT_EQ(pDoc, app.GetActiveDocument());
        EXPECT_TRUE(app.m_bDocumentOpened);
        EXPECT_FALSE(app.IsPlayingEnemySide());
        EXPECT_EQ(OwnUnitNames(*pDoc), scenario.own);
        EXPECT_EQ(pDoc->GetTitle(), kMissionName);
        EXPECT_TRUE(app.IsDeploymentPhase());

        // Restart Mission works: a unit dragged in deployment is back where
        // the scenario puts it.
        CUnit* pFirst = pDoc->GetUnits()->GetUnit(0, 0, UNIT_KIND_OWN);
        ASSERT_NE(pFirst, nullptr);
        const float fX = pFirst->m_fX;
        const float fY = pFirst->m_fY;
        ASSERT_TRUE(pDoc->DragUnit(0, 0, UNIT_KIND_OWN, fX + 120.0f, fY + 80.0f, FALSE));
        ASSERT_TRUE(Enabled(app, ID_FILE_RESTART_MISSION));
        ui.ExpectMessage("Save Game?", kSaveQuestion, IDNO);
        app.GetMainFrame()->ExecuteCommand(ID_FILE_RESTART_MISSION);
        pFirst = pDoc->GetUnits()->GetUnit(0, 0, UNIT_KIND_OWN);
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(pFirst->m_fX, fX);
        EXPECT_EQ(pFirst->m_fY, fY);
        EXPECT_FALSE(pDoc->IsModified());
        EXPECT_EQ(OwnUnitNames(*pDoc), scenario.own);

        // Judged from its own side: the same hour now loses it. The start
        // menu the end leads to lists the saved games and opens one.
        std::vector<std::string> listed;
        const std::string ownPage = PlayTheHour(
            app, ui,
            [&]
            {
                ui.ExpectDialog(IDD_START_MENU, IDCANCEL,
                                [](CDialog& menu) { menu.PressButton(IDC_START_LOAD_MISSION); });
                ui.ExpectDialog(IDD_LOAD_GAME, IDOK,
                                [&](CDialog& load)
                                {
                                    listed = ListedNames(load, IDC_SAVED_GAME_LIST);
                                    ClickEntry(load, IDC_SAVED_GAME_LIST, "Fire at dawn");
                                });
            },
            kOverLost);
        EXPECT_TRUE(Contains(ownPage, "MISSION FAILED")) << ownPage;
        EXPECT_EQ(listed, std::vector<std::string>{"Fire at dawn"});
        EXPECT_TRUE(app.m_bDocumentOpened);
        EXPECT_FALSE(app.IsPlayingEnemySide());
        EXPECT_EQ(OwnUnitNames(*pDoc), scenario.own);

        UseRealTime();
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
    }
    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
}

TEST(SingleGameSide, AnEnemySetUpOpensFromItsSideWhenTheSetUpChoosesItAgainAndTheReserveDrawsItsEnemyAfterIt)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const CDemoInstall demo("side-setup");
    ASSERT_TRUE(WriteDemoWithEvents(demo));
    CScriptedUi ui;
    ui.SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.GetString(); });
    {
        CUiServiceScope scope(&ui);
        CKDRApp app;
        ASSERT_TRUE(app.InitInstance());

        ExpectEnemySideSetUp(ui, kMissionName);
        ASSERT_EQ(RunStartMenu(app), 1);
        CKDRDoc* pDoc = app.GetActiveDocument();
        ASSERT_NE(pDoc, nullptr);
        ASSERT_TRUE(app.IsPlayingEnemySide());
        const std::vector<std::string> enemySide = OwnUnitNames(*pDoc);

        // A unit of his moved in deployment, and the set-up saved.
        CUnit* pFirst = pDoc->GetUnits()->GetUnit(0, 0, UNIT_KIND_OWN);
        ASSERT_NE(pFirst, nullptr);
        const float fX = pFirst->m_fX + 150.0f;
        const float fY = pFirst->m_fY - 90.0f;
        ASSERT_TRUE(pDoc->DragUnit(0, 0, UNIT_KIND_OWN, fX, fY, FALSE));
        ui.ExpectDialog(IDD_SAVE_GAME, IDOK, [](CDialog& save) { save.SetDlgItemText(IDC_SAVE_NAME, "held"); });
        app.GetMainFrame()->ExecuteCommand(ID_FILE_SAVE_GAME);
        EXPECT_TRUE(fs::exists(demo.Root() / "Savegame" / "demo" / "held.est"));

        // Quit Mission: Load a Saved Mission lists the saved games, not the
        // enemy set-ups; the set-up of the enemy side chosen again lists the
        // set-up, which opens from that side.
        std::vector<std::string> saved;
        ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_LOAD_MISSION); });
        ui.ExpectDialog(IDD_LOAD_GAME, IDCANCEL,
                        [&](CDialog& load) { saved = ListedNames(load, IDC_SAVED_GAME_LIST); });
        ExpectEnemySideSetUp(ui, kMissionName);
        app.GetMainFrame()->ExecuteCommand(ID_QUIT_MISSION);
        EXPECT_EQ(saved, std::vector<std::string>{"Fire at dawn"});
        ASSERT_EQ(pDoc, app.GetActiveDocument());
        ASSERT_TRUE(app.IsPlayingEnemySide());

        std::vector<std::string> setUps;
        ui.ExpectDialog(IDD_LOAD_GAME, IDOK,
                        [&](CDialog& load)
                        {
                            setUps = ListedNames(load, IDC_SAVED_GAME_LIST);
                            ClickEntry(load, IDC_SAVED_GAME_LIST, "held");
                        });
        app.GetMainFrame()->ExecuteCommand(ID_FILE_OPEN_SAVED_GAME);
        EXPECT_EQ(setUps, std::vector<std::string>{"held"});
        EXPECT_TRUE(app.m_bDocumentOpened);
        EXPECT_TRUE(app.IsPlayingEnemySide());
        EXPECT_EQ(OwnUnitNames(*pDoc), enemySide);
        pFirst = pDoc->GetUnits()->GetUnit(0, 0, UNIT_KIND_OWN);
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(pFirst->m_fX, fX);
        EXPECT_EQ(pFirst->m_fY, fY);

        // Quit Mission and Begin a New Mission, the Reserve: its enemy is
        // drawn again, the variant under some of the seeds.
        bool bVariantDrawn = false;
        constexpr unsigned SEED_STEP = 1777;
        for (unsigned seed = 1; seed < 12 * SEED_STEP && !bVariantDrawn; seed += SEED_STEP)
        {
            SCOPED_TRACE("seed " + std::to_string(seed));
            SRand(seed);
            ExpectNewMission(ui, kReserveName);
            app.GetMainFrame()->ExecuteCommand(ID_QUIT_MISSION);
            ASSERT_EQ(pDoc, app.GetActiveDocument());
            EXPECT_EQ(pDoc->GetTitle(), kReserveName);
            EXPECT_FALSE(app.IsPlayingEnemySide());
            bVariantDrawn = pDoc->m_strVariantUnits1 == "Reserve.unt";
        }
        EXPECT_TRUE(bVariantDrawn) << "the Reserve never drew its enemy's variant";

        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
    }
    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
}
