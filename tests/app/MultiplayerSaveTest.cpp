// The network saved game between two processes of this test program and
// the lobby on loopback. alice hosts (the test's process), bob joins (a
// child). Their clocks run to the same game second and stand there until
// each copy's picture of the other side holds what the other owns; alice
// stops the clock and saves, bob agrees to save under her name. Both leave,
// meet again in a new game and reopen what they saved in its deployment:
// each copy stands as it stood when saved, at the same game second, and
// once the clock runs on the two copies still show each other's units as
// each owns them, which they can only when each names the other's units as
// it did before.

#include "MultiplayerProcessSupport.h"

#include "app/GameClock.h"
#include "app/KDRCommandIds.h"
#include "app/LoadGameDlg.h"
#include "app/SaveGameDlg.h"
#include "app/SavedGameListDlg.h"
#include "platform/core/Timer.h"
#include "platform/ui/Frame.h"
#include "view/KDRView.h"

#include <QTimer>

using namespace multiplayer_process;

namespace
{
constexpr const char* kGameName = "crossing";
// The game second the clocks stand at while the game is saved, and the one
// they run on to after it is reopened.
constexpr long long kSavedSecond = 12;
constexpr long long kPlayedOnSecond = 20;
constexpr const char* kNotComplete = "This mission is not complete\nDo you want to view the results?";
constexpr const char* kSaveAsked =
    "alice has saved this game with\n the file name 'crossing'.\nDo you wish to do the same?\n"
    "(Answering no may prevent you from\nresuming the game later.)";
// alice's words to bob.
constexpr const char* kReopenCommand = "reopen";
constexpr const char* kRunOnCommand = "run on";

// The copy's hand-driven clock: one game second on each time the clock has
// taken the last one, up to the second it is told.
class CHeldClock
{
public:
    explicit CHeldClock(CKDRApp& app) : m_app(app)
    {
        SetManualTime(timeGetTime());
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(1);
    }
    void RunTo(long long nSecond) { m_nUpTo = nSecond; }

private:
    void Tick()
    {
        if (!m_app.IsClockRunning())
            return;
        const long long nSeconds = m_app.GetGameClock()->m_tsElapsed.GetTotalSeconds();
        if (nSeconds < m_nTarget || nSeconds >= m_nUpTo)
            return;
        m_nTarget = nSeconds + 1;
        AdvanceManualTime(1000);
    }

    CKDRApp& m_app;
    QTimer m_timer;
    long long m_nTarget = 0;
    long long m_nUpTo = 0;
};

// What a copy holds, as one line: its game second, its own units and its
// picture of the other side.
std::string Holding(CKDRApp& app)
{
    return std::to_string(app.GetGameClock()->m_tsElapsed.GetTotalSeconds()) + "|" + SideState(app, 0) + "|" +
           SideState(app, 1);
}

// The three parts of a Holding line.
struct SHolding
{
    long long nSeconds = -1;
    std::string own;
    std::string picture;
};

SHolding Parse(const std::string& line)
{
    SHolding holding;
    const size_t first = line.find('|');
    const size_t second = line.find('|', first == std::string::npos ? 0 : first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return holding;
    holding.nSeconds = std::atoll(line.substr(0, first).c_str());
    holding.own = line.substr(first + 1, second - first - 1);
    holding.picture = line.substr(second + 1);
    return holding;
}

// A side's units as SideState lists them, less their headings (a unit's
// heading is worked out again when a saved game opens).
std::string Places(const std::string& state)
{
    std::istringstream in(state);
    std::string item;
    std::string places;
    while (in >> item)
    {
        const size_t comma = item.rfind(',');
        const size_t colon = item.find(':');
        if (comma != std::string::npos && colon != std::string::npos && comma > colon &&
            item.find(',', colon) != comma)
            item = item.substr(0, comma) + (item.back() == 'D' ? "D" : "");
        places += item + " ";
    }
    return places;
}

// The last line of the output that begins with the prefix, less it; empty
// when none does.
std::string LastLineOf(const std::string& output, const std::string& prefix)
{
    std::string last;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            last = line.substr(prefix.size());
    return last;
}

// Each copy's picture of the other holds what the other owns, both at the
// second.
bool Alike(CKDRApp& alice, const SHolding& bob, long long nSecond)
{
    const SHolding own = Parse(Holding(alice));
    return own.nSeconds == nSecond && bob.nSeconds == nSecond && own.own == bob.picture && bob.own == own.picture;
}

// Tells each change of what bob holds.
class CHoldingReport
{
public:
    explicit CHoldingReport(CKDRApp& app) : m_app(app)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tell(); });
        m_timer.start(5);
    }
    void Tell()
    {
        if (m_app.GetActiveDocument() == nullptr || m_app.GetActiveDocument()->GetUnits() == nullptr)
            return;
        const std::string holding = Holding(m_app);
        if (holding == m_last)
            return;
        m_last = holding;
        Say("bob holds " + holding);
    }

private:
    CKDRApp& m_app;
    QTimer m_timer;
    std::string m_last;
};

// Picks the saved game of that name in the load dialog.
void ChooseSavedGame(CDialog& dialog, const char* name)
{
    CListBox* pList = dialog.GetDlgControl<CListBox>(IDC_SAVED_GAME_LIST);
    ASSERT_NE(pList, nullptr);
    for (int i = 0; i < pList->GetCount(); ++i)
        if (pList->GetText(i) == name)
        {
            pList->ClickItem(i);
            return;
        }
    ADD_FAILURE() << "no saved game " << name << " in the list";
}

void TypeSaveName(CDialog& dialog) { dialog.SetDlgItemText(IDC_SAVE_NAME, kGameName); }

// Serves bob's copy until alice's word comes.
bool WaitForWord(CKDRApp& app, CRefereeInbox& inbox, const char* word, int timeoutMs = 3 * kStepMs)
{
    return PumpUntil(
        [&]
        {
            IdleOnce(app);
            return inbox.Take(word);
        },
        timeoutMs);
}

// bob, in his child.
void PlayBob()
{
    const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
    CPlayer bob("bob", lobbyBase);
    ASSERT_TRUE(bob.Start());
    CScriptedUi& ui = bob.Ui();
    CKDRApp& app = bob.App();
    CRefereeInbox inbox;
    ASSERT_TRUE(WaitForListedGame(lobbyBase, "alice"));
    ASSERT_NO_FATAL_FAILURE(JoinAlicesGame(bob));
    CHeldClock clock(app);
    CHoldingReport report(app);
    // alice's network game ends when she leaves; bob's link says so too.
    bob.Unordered().Tolerate("DirectPlay Error", "Opponent disconnected");

    // The first game: alice starts, both clocks run to the second and
    // stand; alice stops them and saves, bob agrees to save too.
    clock.RunTo(kSavedSecond);
    ui.ExpectMessage("KDR Start", "alice requested to start the game.\nDo you concur?", IDYES);
    ui.ExpectMessage("KDR Save", kSaveAsked, IDYES);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            IdleOnce(app);
            return app.m_pSession != nullptr && !app.m_pSession->m_strGameFile.IsEmpty();
        },
        4 * kStepMs))
        << ui.DescribeRemaining().GetString();
    EXPECT_EQ(app.m_pSession->m_strGameFile, "demo\\crossing.est");
    EXPECT_TRUE(FileExists(JoinPath(app.m_strSavegameDir, "demo/crossing.est")));
    EXPECT_FALSE(app.GetActiveDocument()->IsModified());
    Say("bob saved " + Holding(app));

    // alice leaves: bob is told, leaves too and joins her new game.
    ui.ExpectMessage("Connection Ended.", "All opponents have exitted KDR.", IDOK);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            IdleOnce(app);
            return app.m_bOpponentsExited;
        },
        2 * kStepMs));
    // Her first game left the lobby's list when its clock first ran.
    ASSERT_TRUE(WaitForListedGame(lobbyBase, "alice"));
    ui.ExpectMessage("Question", kNotComplete, IDNO);
    ExpectJoiningAlice(ui);
    app.OnQuitMission();
    ASSERT_TRUE(app.IsDeploymentPhase());
    Say("bob: in the new game");

    // bob reopens his own file in the deployment, on alice's word.
    ASSERT_TRUE(WaitForWord(app, inbox, kReopenCommand));
    ui.ExpectDialog(IDD_LOAD_GAME, IDOK, [](CDialog& d) { ChooseSavedGame(d, kGameName); });
    app.GetMainFrame()->ExecuteCommand(ID_FILE_OPEN_SAVED_GAME);
    EXPECT_TRUE(app.m_bDocumentOpened);
    Say("bob reopened " + Holding(app));

    // alice starts the clock at the saved second, then runs it on.
    ui.ExpectMessage("KDR Start", "alice requested to start the game.\nDo you concur?", IDYES);
    ASSERT_TRUE(WaitForWord(app, inbox, kRunOnCommand, 6 * kStepMs)) << ui.DescribeRemaining().GetString();
    clock.RunTo(kPlayedOnSecond);
    ui.ExpectMessage("KDR Start", "alice requested to start the game.\nDo you concur?", IDYES);
    // Until alice stops the clock and leaves.
    ui.ExpectMessage("Connection Ended.", "All opponents have exitted KDR.", IDOK);
    Say("bob: running on");
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            IdleOnce(app);
            return ui.IsScriptDone() && !app.IsClockRunning();
        },
        4 * kStepMs));
    ui.ExpectMessage("Question", kNotComplete, IDNO);
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
    app.OnQuitMission();
    Say("bob: ended");
}

// alice's Create Game: her game listed, bob's start concurred with.
void ExpectHosting(CScriptedUi& ui)
{
    ExpectMultiplayerMenu(ui, IDC_MENU_CREATE);
    ui.ExpectDialog(IDD_CREATE_GAME, IDOK, [](CDialog& create) { create.CheckDlgButton(IDC_CREATE_FRIENDLY, 1); });
    ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                    [](CDialog& setup) { EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); })); });
    ui.ExpectMessage(GetMessageBoxCaption(), "bob requested to start the game.\nDo you concur?", IDYES);
}

// Runs alice's clock (bob concurring) until the copies hold alike at the
// second, then stops it.
bool RunUntilAlike(CPlayer& alice, CChildProcess& bob, long long nSecond, std::string& seen)
{
    CKDRApp& app = alice.App();
    bool bAlike = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                         bob.WaitForOutput("\x01", 0);  // takes in what bob has written
                         seen = LastLineOf(bob.Output(), "bob holds ");
                         if (!Alike(app, Parse(seen), nSecond))
                             return;
                         bAlike = true;
                         watch.stop();
                         alice.View()->OnTimeStop();
                     });
    watch.start(20);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] { alice.View()->OnTimeStop(); });
    giveUp.start(4 * kStepMs);
    alice.View()->OnTimeStart();
    return bAlike;
}
}  // namespace

TEST(MultiplayerSave, BothCopiesSaveTheStoppedGameReopenItAndPlayOnAlike)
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
    CChildProcess bob;
    ASSERT_TRUE(bob.Start({{kLobbyVariable, QString::fromStdString(lobby.Base())}}));
    CPlayer alice("alice", lobby.Base());
    ASSERT_TRUE(alice.Start());
    CScriptedUi& ui = alice.Ui();
    CKDRApp& app = alice.App();
    ExpectHosting(ui);
    ASSERT_EQ(RunStartMenu(app), 1);
    CHeldClock clock(app);
    alice.Unordered().Tolerate("DirectPlay Error", "Opponent disconnected");

    // The first game runs to the second and stands there; alice stops it
    // once both copies hold alike.
    clock.RunTo(kSavedSecond);
    ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    std::string bobHolds;
    ASSERT_TRUE(RunUntilAlike(alice, bob, kSavedSecond, bobHolds))
        << "alice: " << Holding(app) << "\nbob: " << bobHolds << "\n" << bob.Output();
    const std::string aliceSaved = Holding(app);

    // File/Save Game...: alice's file, then bob's under the same name.
    ui.ExpectDialog(IDD_SAVE_GAME, IDOK, TypeSaveName);
    app.GetMainFrame()->ExecuteCommand(ID_FILE_SAVE_GAME);
    EXPECT_EQ(app.m_pSession->m_strGameFile, "demo\\crossing.set");
    EXPECT_TRUE(FileExists(JoinPath(app.m_strSavegameDir, "demo/crossing.set")));
    ASSERT_TRUE(bob.WaitForOutput("bob saved ", 4 * kStepMs)) << bob.Output();
    const std::string bobSaved = LastLineOf(bob.Output(), "bob saved ");
    EXPECT_EQ(Parse(bobSaved).nSeconds, kSavedSecond);

    // alice leaves and hosts again; bob joins. Her first game is off the
    // lobby's list by now.
    EXPECT_EQ(lobby.Get("/get_list").find("alice"), std::string::npos) << lobby.Get("/get_list");
    ui.ExpectMessage("Question", kNotComplete, IDNO);
    ExpectHosting(ui);
    app.OnQuitMission();
    ASSERT_TRUE(app.IsDeploymentPhase());
    ASSERT_TRUE(bob.WaitForOutput("bob: in the new game", kStepMs)) << bob.Output();

    // Each reopens its own file: each copy as it stood when saved.
    ui.ExpectDialog(IDD_LOAD_GAME, IDOK,
                    [](CDialog& d)
                    {
                        // Only the friendly side's files are offered.
                        EXPECT_EQ(d.GetWindowText(), "Load Saved Game");
                        ChooseSavedGame(d, kGameName);
                    });
    app.GetMainFrame()->ExecuteCommand(ID_FILE_OPEN_SAVED_GAME);
    EXPECT_FALSE(app.IsDeploymentPhase());
    EXPECT_EQ(Parse(Holding(app)).nSeconds, kSavedSecond);
    EXPECT_EQ(Places(Parse(Holding(app)).own), Places(Parse(aliceSaved).own));
    bob.WriteLine(kReopenCommand);
    ASSERT_TRUE(bob.WaitForOutput("bob reopened ", kStepMs)) << bob.Output();
    const SHolding bobReopened = Parse(LastLineOf(bob.Output(), "bob reopened "));
    EXPECT_EQ(bobReopened.nSeconds, kSavedSecond);
    EXPECT_EQ(Places(bobReopened.own), Places(Parse(bobSaved).own));

    // Started at the saved second, the copies show each other as they
    // stood; run on, each still shows the other's units as the other
    // holds them.
    ASSERT_TRUE(RunUntilAlike(alice, bob, kSavedSecond, bobHolds))
        << "alice: " << Holding(app) << "\nbob: " << bobHolds << "\n" << bob.Output();
    bob.WriteLine(kRunOnCommand);
    ASSERT_TRUE(bob.WaitForOutput("bob: running on", kStepMs)) << bob.Output();
    clock.RunTo(kPlayedOnSecond);
    ASSERT_TRUE(RunUntilAlike(alice, bob, kPlayedOnSecond, bobHolds))
        << "alice: " << Holding(app) << "\nbob: " << bobHolds << "\n" << bob.Output();
    EXPECT_NE(Places(Parse(Holding(app)).own), Places(Parse(aliceSaved).own)) << "alice's units moved on";

    // alice leaves; bob follows and ends.
    ui.ExpectMessage("Question", kNotComplete, IDNO);
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
    app.OnQuitMission();
    ASSERT_TRUE(bob.WaitForOutput("bob: ended", 2 * kStepMs)) << bob.Output();
    const CChildRun run = bob.Finish(kStepMs);
    EXPECT_TRUE(run.Passed()) << "finished " << run.finished << ", exit code " << run.exitCode << "\n" << run.output;
}
