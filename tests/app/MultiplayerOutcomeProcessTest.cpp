// Who wins a network game of the demo: alice hosts it from the test's own
// process and plays the company team (the side its author wrote the
// mission for), bob joins it from a child and plays the enemy detachment,
// the mission turned round on his copy. Each end is reached in the running
// game: units lost through the destroy path, a team boarding its carrier
// when its side stands at the threshold (a change only its player's units
// record carries to the other copy), or the game clock (each
// player's clock is hand-driven, so that an hour passes in moments). One
// copy finds the end and sends its result; the other, its passes held
// while that happens, is told by the result message and then finds the
// same end itself. In every case exactly one player has won, and on each
// copy the message box, the result message, the player record's new line
// and the results page (its completion, its debriefing and every sentence)
// say the same; the two pages' status lines give the same counts and the
// same hour, line for line.

#include "MultiplayerProcessSupport.h"
#include "StandingUnits.h"
#include "support/ResultsSentences.h"

#include "../../tools/demo_mission.h"
#include "hierarchy/TaskOrg.h"
#include "mission/ConditionKinds.h"

#include <cstring>
#include <memory>

using namespace multiplayer_process;

namespace
{
enum class EEnd
{
    CompanyTeamWornDown,  // alice's company team below half: the author's loss
    DetachmentWornDown,   // bob's detachment down to two: the author's victory
    HourPassed,           // the hour runs out with neither: the author's loss
    TeamBoarded,          // a team of alice's boards its carrier at the threshold: the author's loss
    DetachmentTeamBoarded,  // a team of bob's boards its carrier with three standing: the author's victory
};

struct SEndCase
{
    EEnd end;
    const char* name;
    bool bAliceFinds;  // alice's copy finds the end and sends the result, else bob's
    bool bAliceWins;
};

void PrintTo(const SEndCase& c, std::ostream* os) { *os << c.name; }

const SEndCase kEnds[] = {
    {EEnd::CompanyTeamWornDown, "CompanyTeamWornBelowHalf", true, false},
    {EEnd::DetachmentWornDown, "EnemyDetachmentWornDownToTwo", false, true},
    {EEnd::DetachmentWornDown, "EnemyDetachmentWornDownToTwoSeenFirstByTheHost", true, true},
    {EEnd::HourPassed, "HourPassedWithNeither", false, false},
    {EEnd::TeamBoarded, "CompanyTeamBelowHalfAsATeamBoardsItsCarrier", true, false},
    {EEnd::DetachmentTeamBoarded, "EnemyDetachmentDownToTwoAsATeamBoardsItsCarrier", false, true},
};

// Every wait of the test ends well inside five minutes.
constexpr int kWaitMs = 60000;
// bob's whole game, from joining to the start menu he leaves.
constexpr int kGameMs = 3 * 60000;
// The hand-driven clock goes on ten game minutes a step.
constexpr DWORD kHourStepMs = 600000;
constexpr LONG kHourEndSeconds = demo_mission::kTimeLimitSeconds + 1;

// The boarding team's carrier and the team, of alice's company.
constexpr const char* kBoardingCarrier = "Carrier 31";
constexpr const char* kBoardingTeam = "Rifle Team 31";
// bob's: the carrier whose teams he lets out, and the team that boards
// again once all but the carrier and its two teams are lost.
constexpr const char* kEnemyBoardingCarrier = "Enemy Carrier 1";
constexpr const char* kEnemyBoardingTeam = "Enemy Rifle Team 1";
constexpr const char* kEnemyOtherTeam = "Enemy AT Team 1";
constexpr const char* kOverWon = "The mission is over.\r\nAll mission objectives successfully completed.\r\n";
// bob's win: one of the enemy side's alternatives decided it.
constexpr const char* kOverWonByTheEnemySide = "The mission is over.\r\nMission objectives successfully completed.\r\n";
constexpr const char* kOverLost = "The mission is over.\r\nMission objectives not met.\r\n";
constexpr const char* kMission = "Crossing at Kedravin";
constexpr const char* kVictoryText = "The crossing is ours.";
constexpr const char* kLossText = "The crossing was not taken.";

// The referee's words to bob.
constexpr const char* kHoldCommand = "hold";               // hold your passes until told, and be told
constexpr const char* kGoCommand = "go";                   // the other copy's result has gone
constexpr const char* kWearCommand = "wear";               // wear your detachment down to two
constexpr const char* kWearAndHoldCommand = "wear, hold";  // and then hold your passes
constexpr const char* kBoardCommand = "board";              // board a team with three standing
constexpr const char* kHourCommand = "hour";               // run your clock past the hour
constexpr const char* kDoneCommand = "done";               // both pages are read
constexpr const char* kStatusLine = "bob: status ";

// What one copy showed and kept of the end.
struct SCopyEnd
{
    bool bBoxShown = false;
    bool bBoxWon = false;
    bool bFound = false;  // this copy's end test found the end (its result was sent)
    std::string record;   // the player record's last line
    bool bPageShown = false;
    std::string status;   // the page's status lines as counts and hours
};

// A page's status lines in the same words on either side's copy: each
// line's counts, or whether the hour has passed.
std::string StatusSummary(const std::string& page)
{
    std::string summary;
    for (const std::string& line : PageLines(page).results)
    {
        if (line.find("140630JUN02") != std::string::npos)
            summary += line.find("has not yet elapsed") != std::string::npos ? "hour open" : "hour passed";
        else
            for (const int nCount : StatusCounts(line))
                summary += std::to_string(nCount) + " ";
        summary += "; ";
    }
    return summary;
}

// The end's message box: whether it says won, and whether this copy's own
// end test showed it (the result already sent) or the other copy's result.
void TakeBox(SCopyEnd& end, CKDRApp& app, const char* text)
{
    end.bBoxShown = true;
    end.bBoxWon = std::string(text) == kOverWon || std::string(text) == kOverWonByTheEnemySide;
    end.bFound = app.m_pSession != nullptr && app.m_pSession->m_bGameOver;
}

std::string LastRecordLine(CKDRApp& app, const char* name)
{
    CPlayerRecord record;
    if (!record.Load(app.m_strSavegameDir, name) || record.m_astrLines.GetSize() == 0)
        return "(no record)";
    return record.m_astrLines[record.m_astrLines.GetSize() - 1].GetString();
}

void Contains(const std::string& page, const std::string& text)
{
    EXPECT_NE(page.find(text), std::string::npos) << "missing: " << text;
}

// One copy's results page against its outcome: the completion, the
// author's debriefing that agrees with it, the objectives in the player's
// own words, and status sentences whose counts are what the end test
// counted on this copy and which tell the same end.
void CheckPage(const SEndCase& c, CKDRApp& app, const std::string& page, bool bWon, bool bEnemySide)
{
    ASSERT_FALSE(page.empty()) << "the results page was empty";
    ASSERT_EQ(IsScenarioTurnedRound() != FALSE, bEnemySide);
    Contains(page, bWon ? "<FONT COLOR=\"BLUE\">MISSION COMPLETE</FONT>" : "<FONT COLOR=\"RED\">MISSION FAILED</FONT>");
    Contains(page, CompletionMessage(bWon ? ETold::Won : ETold::Lost, bEnemySide));
    // The debriefing speaks for this copy's outcome: the author's texts
    // are his own side's; a player of the enemy side reads the author's
    // loss text when he won and none when he lost.
    const char* debriefing = bEnemySide ? (bWon ? kLossText : nullptr) : (bWon ? kVictoryText : kLossText);
    for (const char* text : {kVictoryText, kLossText})
        EXPECT_EQ(page.find(text) != std::string::npos, debriefing == text) << text;

    const std::string threshold = std::to_string(demo_mission::kFriendlyLeftForLoss);
    const std::string enemyCount = std::to_string(demo_mission::kEnemyLeftForVictory);
    if (bEnemySide)
    {
        Contains(page, "1.  Maintain more than " + enemyCount + " vehicles or teams.\r\n");
        Contains(page, "2.  Attrit your opponent to fewer than " + threshold + " vehicles or teams, or\r\n");
        Contains(page, "3.  Maintain mission objectives until 140630JUN02.\r\n");
    }
    else
    {
        Contains(page, "1.  Attrit the enemy to " + enemyCount + " enemy vehicles or teams.\r\n");
        Contains(page, "2.  Maintain at least " + threshold + " friendly vehicles or teams in tact.\r\n");
        Contains(page, "3.  Achieve mission objectives no later than 140630JUN02.\r\n");
    }

    CKDRUnits* pUnits = app.GetActiveDocument()->GetUnits();
    ASSERT_NE(pUnits, nullptr);
    const int nDetachment = SentenceCount(page, bEnemySide ? "1\\.  You have" : "1\\.  The enemy has");
    const int nCompany = SentenceCount(page, bEnemySide ? "2\\.  Your opponent has" : "2\\.  Friendly forces have");
    EXPECT_EQ(nDetachment, pUnits->CountLiveUnits(KindOfScenarioSide(1)));
    EXPECT_EQ(nCompany, pUnits->CountLiveUnits(KindOfScenarioSide(0)));
    const bool bDetachmentWorn = nDetachment <= demo_mission::kEnemyLeftForVictory;
    const bool bCompanyWorn = nCompany < demo_mission::kFriendlyLeftForLoss;
    EXPECT_EQ(bDetachmentWorn, c.end == EEnd::DetachmentWornDown || c.end == EEnd::DetachmentTeamBoarded)
        << nDetachment;
    EXPECT_EQ(bCompanyWorn, c.end == EEnd::CompanyTeamWornDown || c.end == EEnd::TeamBoarded) << nCompany;
    if (c.end == EEnd::TeamBoarded || c.end == EEnd::DetachmentTeamBoarded)
    {
        // The boarding decided it: the team is aboard on this copy too, so
        // the count the page gives is the one its boarding left.
        const bool bCompany = c.end == EEnd::TeamBoarded;
        const char* team = bCompany ? kBoardingTeam : kEnemyBoardingTeam;
        int nAboard = 0;
        ForEachUnitOfKind(*app.GetActiveDocument(), KindOfScenarioSide(bCompany ? 0 : 1),
                          [&](CUnit& unit, int, int)
                          {
                              if (unit.m_strName == team && !unit.m_bDestroyed && unit.IsCarried())
                                  ++nAboard;
                          });
        EXPECT_EQ(nAboard, 1) << team << " is not aboard";
        if (bCompany)
            EXPECT_EQ(nCompany, demo_mission::kFriendlyLeftForLoss - 1);
        else
            EXPECT_EQ(nDetachment, demo_mission::kEnemyLeftForVictory);
    }

    // Both copies read the hour as the copy that found it: the one told of
    // the end before its own clock reached the hour (each copy's clock
    // counts its own time) says it has passed, as the outcome it was told
    // rests on it.
    const bool bHourPassed = c.end == EEnd::HourPassed;
    // alice is the copy told of the hour here: her clock had not reached it.
    if (bHourPassed && !bEnemySide)
    {
        EXPECT_LT(app.GetGameClock()->m_tsElapsed.GetTotalSeconds(), kHourEndSeconds);
    }
    if (bEnemySide)
        Contains(page, bHourPassed ? "3.  Mission objectives were maintained beyond 140630JUN02.\r\n"
                                   : "3.  The 'Maintain Until' time of 140630JUN02 has not yet elapsed.\r\n");
    else
        Contains(page, bHourPassed ? "3.  The 'No Later Than' time of 140630JUN02 elapsed without mission objectives "
                                     "having been achieved.\r\n"
                                   : "3.  The 'No Later Than' time of 140630JUN02 has not yet elapsed.\r\n");
    // Every line read against its status tells this copy's outcome.
    EXPECT_EQ(ToldByLines(PageLines(page), 1, bEnemySide), bWon ? ETold::Won : ETold::Lost);
}

// The page, read while its window is open (the mission is still there),
// and the record's last line, which the end wrote before the page.
void TakePage(const SEndCase& c, CKDRApp& app, SCopyEnd& end, const char* name, bool bWon, bool bEnemySide)
{
    SCOPED_TRACE(std::string(name) + "'s results page");
    end.bPageShown = true;
    end.record = LastRecordLine(app, name);
    const std::string page = ResultsPage(app);
    end.status = StatusSummary(page);
    CheckPage(c, app, page, bWon, bEnemySide);
}

// One copy's message box and record against its outcome, and whether it
// found the end or was told it.
void CheckCopy(const SCopyEnd& end, const char* name, bool bWon, bool bFinds, bool bEnemySide)
{
    SCOPED_TRACE(name);
    EXPECT_TRUE(end.bBoxShown) << "no message box of the end";
    EXPECT_TRUE(end.bPageShown) << "no results page";
    EXPECT_EQ(end.bBoxWon, bWon) << "the message box";
    EXPECT_EQ(end.bFound, bFinds) << (bFinds ? "this copy should have found the end"
                                             : "this copy should have been told by the result message");
    EXPECT_EQ(end.record, CPlayerRecord::GameLine(bWon, kMission, bEnemySide).GetString());
}

// A copy's clock taken on by whole steps of the hand-driven time, from the
// game loop's turn: true once it has passed the hour.
class CHourRunner
{
public:
    explicit CHourRunner(CKDRApp& app, LONG nStepSeconds = kHourStepMs / 1000)
        : m_app(app), m_nStepSeconds(nStepSeconds)
    {
    }
    bool Step()
    {
        const LONG nSeconds = static_cast<LONG>(m_app.GetGameClock()->m_tsElapsed.GetTotalSeconds());
        if (nSeconds >= kHourEndSeconds)
            return true;
        if (nSeconds < m_nTarget)
            return false;
        const LONG nStep = std::min<LONG>(m_nStepSeconds, kHourEndSeconds - nSeconds);
        m_nTarget = nSeconds + nStep;
        AdvanceManualTime(static_cast<DWORD>(nStep) * 1000);
        return false;
    }

private:
    CKDRApp& m_app;
    LONG m_nStepSeconds;
    LONG m_nTarget = 0;
};

// The team walks to its carrier second by second of the game clock.
constexpr LONG kBoardingStepSeconds = 1;

int OwnUnitNamed(CKDRUnits& units, const char* name)
{
    for (int i = 0; CUnit* pUnit = units.GetUnit(i, 0, UNIT_KIND_OWN); ++i)
        if (pUnit->m_strName == name)
            return i;
    return kUnset;
}

std::unique_ptr<CTaskOrgArray> OwnSelection(int nUnit)
{
    auto pList = std::make_unique<CTaskOrgArray>();
    pList->m_nSide = UNIT_KIND_OWN;
    pList->Add(new CTaskOrg(nUnit, 0));
    return pList;
}

// The copy's clock runs on hand-driven time while the game lasts; the
// programs' own time comes back after it, for the tests that follow.
struct SHandDrivenTime
{
    SHandDrivenTime() { SetManualTime(timeGetTime()); }
    ~SHandDrivenTime() { UseRealTime(); }
    SHandDrivenTime(const SHandDrivenTime&) = delete;
    SHandDrivenTime& operator=(const SHandDrivenTime&) = delete;
};

// A copy whose passes are held while the other copy finds the end: its
// session serves what arrives, as each pass would, until the game is over.
bool ServeUntilTold(CKDRApp& app)
{
    CMultiplayerSession* pSession = app.m_pSession;
    return pSession != nullptr && PumpUntil(
                                      [&]
                                      {
                                          pSession->ProcessMessages();
                                          return pSession->HasGameEnded();
                                      },
                                      kWaitMs);
}

// bob, in his child: joins, concurs with alice's start, and plays his part
// of the end; then reports what his copy showed.
void PlayJoinerToTheEnd(const SEndCase& c)
{
    const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
    CPlayer bob("bob", lobbyBase);
    ASSERT_TRUE(bob.Start());
    ASSERT_TRUE(WaitForListedGame(lobbyBase, "alice")) << "alice's game was never listed";
    CScriptedUi& ui = bob.Ui();
    ASSERT_NO_FATAL_FAILURE(JoinAlicesGame(bob));
    CKDRApp& app = bob.App();
    ASSERT_TRUE(app.m_bPlayEnemySide);
    // alice leaves once both pages are read: what bob's link and session
    // then say comes in no fixed order, each at most once.
    ToleratePeerLoss(bob);
    bob.Unordered().Tolerate("Connection Ended.", "All opponents have exitted KDR.");
    const SHandDrivenTime handDriven;

    const bool bWon = !c.bAliceWins;
    const char* box = bWon ? kOverWonByTheEnemySide : kOverLost;
    SCopyEnd end;
    CRefereeInbox inbox;
    ui.ExpectMessage("KDR Start", "alice requested to start the game.\nDo you concur?", IDYES);
    bob.Unordered().HoldNext("Attention", box,
                             [&]
                             {
                                 TakeBox(end, app, box);
                                 Say(std::string("bob: box ") + (end.bFound ? "found" : "told"));
                             });
    ui.ExpectMessage("Attention", box, IDOK);
    ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK,
                    [&](CDialog&)
                    {
                        TakePage(c, app, end, "bob", bWon, true);
                        Say(kStatusLine + end.status);
                        Say("bob: page read");
                        EXPECT_TRUE(PumpUntil([&] { return inbox.Take(kDoneCommand); }, kWaitMs))
                            << "alice never read her page";
                    });
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });

    bool bRunning = false;
    std::optional<CHourRunner> hour;
    // bob's boarding: 1 while his teams get out, 2 once all but the
    // carrier and its teams are lost, 3 while a team boards again.
    int nBoardStage = 0;
    int nBoardCompany = 0;
    int nBoardCarrier = kUnset, nBoardTeam = kUnset, nBoardOther = kUnset;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout,
                     [&]
                     {
                         if (!app.IsClockRunning())
                             return;
                         if (!bRunning)
                         {
                             bRunning = true;
                             HoldFireOfKind(*app.GetActiveDocument(), 0);
                             Say("bob: clock running");
                         }
                         if (inbox.Take(kHoldCommand))
                         {
                             Say("bob: holding");
                             EXPECT_TRUE(PumpUntil([&] { return inbox.Take(kGoCommand); }, kWaitMs))
                                 << "alice's result never went";
                             EXPECT_TRUE(ServeUntilTold(app)) << "alice's result never came";
                         }
                         else if (inbox.Take(kWearCommand))
                         {
                             DestroyUntilStanding(*app.GetActiveDocument(), 0, demo_mission::kEnemyLeftForVictory);
                         }
                         else if (inbox.Take(kWearAndHoldCommand))
                         {
                             // His losses go to alice before his own end test sees them.
                             DestroyUntilStanding(*app.GetActiveDocument(), 0, demo_mission::kEnemyLeftForVictory);
                             Say("bob: holding");
                             EXPECT_TRUE(PumpUntil([&] { return inbox.Take(kGoCommand); }, kWaitMs))
                                 << "alice's result never went";
                             EXPECT_TRUE(ServeUntilTold(app)) << "alice's result never came";
                         }
                         else if (inbox.Take(kHourCommand))
                         {
                             hour.emplace(app);
                         }
                         else if (inbox.Take(kBoardCommand))
                         {
                             CKDRDoc& doc = *app.GetActiveDocument();
                             CKDRUnits& units = *doc.GetUnits();
                             nBoardCarrier = OwnUnitNamed(units, kEnemyBoardingCarrier);
                             nBoardTeam = OwnUnitNamed(units, kEnemyBoardingTeam);
                             nBoardOther = OwnUnitNamed(units, kEnemyOtherTeam);
                             nBoardCompany = units.CountLiveUnits(UNIT_KIND_OPPOSING);
                             // The player lets his teams out himself, the carrier's ramp
                             // one team at a time, as the clock goes on.
                             ASSERT_TRUE(doc.DismountUnits(OwnSelection(nBoardCarrier).get()));
                             nBoardStage = 1;
                             hour.emplace(app, kBoardingStepSeconds);
                         }
                         if (nBoardStage == 1)
                         {
                             CKDRDoc& doc = *app.GetActiveDocument();
                             CKDRUnits& units = *doc.GetUnits();
                             if (units.GetUnit(nBoardTeam, 0, UNIT_KIND_OWN)->IsCarried() ||
                                 units.GetUnit(nBoardOther, 0, UNIT_KIND_OWN)->IsCarried())
                             {
                                 hour->Step();
                                 return;
                             }
                             nBoardStage = 2;
                             hour.reset();
                             ForEachUnitOfKind(doc, UNIT_KIND_OWN,
                                               [&](CUnit& unit, int nUnit, int nArray)
                                               {
                                                   if (nUnit != nBoardCarrier && nUnit != nBoardTeam &&
                                                       nUnit != nBoardOther && !unit.m_bDestroyed &&
                                                       !unit.IsCarried())
                                                       unit.Destroy(nUnit, nArray, &units, doc.GetDatabase());
                                               });
                             ASSERT_EQ(units.CountLiveUnits(UNIT_KIND_OWN), demo_mission::kEnemyLeftForVictory + 1);
                             return;
                         }
                         if (nBoardStage == 2)
                         {
                             CKDRDoc& doc = *app.GetActiveDocument();
                             CKDRUnits& units = *doc.GetUnits();
                             // Three standing is no end yet, and his losses left
                             // the company team's count as it was.
                             EXPECT_FALSE(app.m_pSession->HasGameEnded());
                             EXPECT_EQ(units.CountLiveUnits(UNIT_KIND_OPPOSING), nBoardCompany);
                             ASSERT_TRUE(doc.MountSelectionOnCarrier(OwnSelection(nBoardTeam).get(),
                                                                     OwnSelection(nBoardCarrier).get()));
                             nBoardStage = 3;
                             hour.emplace(app, kBoardingStepSeconds);
                         }
                         if (hour)
                             hour->Step();
                     });
    turn.start(5);
    const bool bEnded = PumpUntil(
        [&]
        {
            IdleOnce(app);
            return ui.IsScriptDone();
        },
        kGameMs);
    EXPECT_TRUE(bEnded) << "bob's game never ended: " << ui.DescribeRemaining().GetString();
    CheckCopy(end, "bob", bWon, !c.bAliceFinds, true);
    Say("bob: ended");
}

class MultiplayerOutcome : public ::testing::TestWithParam<SEndCase>
{
};
}  // namespace

TEST_P(MultiplayerOutcome, ExactlyOneCopyWinsAndBothSayTheSameEverywhere)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    const SEndCase& c = GetParam();
    if (IsTestChild())
    {
        PlayJoinerToTheEnd(c);
        return;
    }
    CHostForChild game;
    ASSERT_NO_FATAL_FAILURE(game.Start());
    CPlayer& alice = game.Alice();
    CChildProcess& bob = game.Bob();
    CScriptedUi& ui = alice.Ui();
    CKDRApp& app = alice.App();
    ASSERT_FALSE(app.m_bPlayEnemySide);
    alice.Unordered().Tolerate("DirectPlay Error", "Opponent disconnected");
    const SHandDrivenTime handDriven;

    const bool bWon = c.bAliceWins;
    const char* box = bWon ? kOverWon : kOverLost;
    SCopyEnd end;
    ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    alice.Unordered().HoldNext("Attention", box,
                               [&]
                               {
                                   TakeBox(end, app, box);
                                   // Her result has gone: bob's passes may go on.
                                   if (c.bAliceFinds)
                                       bob.WriteLine(kGoCommand);
                               });
    ui.ExpectMessage("Attention", box, IDOK);
    ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK,
                    [&](CDialog&)
                    {
                        TakePage(c, app, end, "alice", bWon, false);
                        EXPECT_TRUE(bob.WaitForOutput("bob: page read", kWaitMs))
                            << "bob's results page was never shown:\n"
                            << bob.Output();
                        // Both pages give the same counts and the same hour.
                        const std::string output = bob.Output();
                        const size_t nAt = output.find(kStatusLine);
                        ASSERT_NE(nAt, std::string::npos) << output;
                        const size_t nFrom = nAt + std::strlen(kStatusLine);
                        EXPECT_EQ(output.substr(nFrom, output.find('\n', nFrom) - nFrom), end.status)
                            << "bob's status lines against alice's";
                        bob.WriteLine(kDoneCommand);
                    });
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });

    bool bActed = false;
    std::optional<CHourRunner> hour;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kGameMs);
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout,
                     [&]
                     {
                         if (!app.IsClockRunning())
                             return;
                         if (Clock::now() > deadline)
                         {
                             ADD_FAILURE() << "alice's game never ended (" << (bActed ? "after" : "before")
                                           << " the end was brought about):\n"
                                           << bob.Output();
                             turn.stop();
                             alice.View()->OnTimeStop();
                             return;
                         }
                         if (hour)
                             hour->Step();
                         if (bActed || !bob.WaitForOutput("bob: clock running", 0))
                             return;
                         bActed = true;
                         CKDRDoc& doc = *app.GetActiveDocument();
                         HoldFireOfKind(doc, 0);
                         if (c.end == EEnd::DetachmentWornDown && c.bAliceFinds)
                         {
                             // bob's losses reach alice's copy, which finds the end.
                             bob.WriteLine(kWearAndHoldCommand);
                             return;
                         }
                         if (c.end == EEnd::TeamBoarded)
                         {
                             // bob's passes wait while alice's copy sees her team board.
                             bob.WriteLine(kHoldCommand);
                             ASSERT_TRUE(bob.WaitForOutput("bob: holding", kWaitMs)) << "bob never held his passes:\n"
                                                                                     << bob.Output();
                             // The commander and the tanks come first in the list: the
                             // carrier and its teams outside stand among the survivors.
                             DestroyUntilStanding(doc, 0, demo_mission::kFriendlyLeftForLoss);
                             CKDRUnits& units = *doc.GetUnits();
                             const int nCarrier = OwnUnitNamed(units, kBoardingCarrier);
                             const int nTeam = OwnUnitNamed(units, kBoardingTeam);
                             const CUnit* pTeam = units.GetUnit(nTeam, 0, UNIT_KIND_OWN);
                             ASSERT_NE(pTeam, nullptr);
                             ASSERT_FALSE(pTeam->m_bDestroyed || pTeam->IsCarried());
                             ASSERT_FALSE(units.GetUnit(nCarrier, 0, UNIT_KIND_OWN)->m_bDestroyed);
                             ASSERT_TRUE(doc.MountSelectionOnCarrier(OwnSelection(nTeam).get(),
                                                                     OwnSelection(nCarrier).get()));
                             hour.emplace(app, kBoardingStepSeconds);
                             return;
                         }
                         if (c.end == EEnd::CompanyTeamWornDown)
                         {
                             // bob's passes wait while alice's copy finds the end.
                             bob.WriteLine(kHoldCommand);
                             ASSERT_TRUE(bob.WaitForOutput("bob: holding", kWaitMs)) << "bob never held his passes:\n"
                                                                                     << bob.Output();
                             DestroyUntilStanding(doc, 0, demo_mission::kFriendlyLeftForLoss - 1);
                             return;
                         }
                         // alice's passes wait while bob's copy finds the end.
                         bob.WriteLine(c.end == EEnd::DetachmentWornDown      ? kWearCommand
                                       : c.end == EEnd::DetachmentTeamBoarded ? kBoardCommand
                                                                              : kHourCommand);
                         ASSERT_TRUE(bob.WaitForOutput("bob: box found", kWaitMs))
                             << "bob's copy never found the end:\n"
                             << bob.Output();
                         ASSERT_TRUE(ServeUntilTold(app)) << "bob's result never came";
                         if (c.end == EEnd::HourPassed)
                             hour.emplace(app);
                     });
    if (c.end == EEnd::TeamBoarded)
    {
        // In deployment the carrier's teams get out at once, onto the ring
        // around it: the company team stands two units stronger.
        CKDRUnits& units = *app.GetActiveDocument()->GetUnits();
        const int nCarrier = OwnUnitNamed(units, kBoardingCarrier);
        ASSERT_NE(nCarrier, kUnset);
        const int nStanding = units.CountLiveUnits(UNIT_KIND_OWN);
        ASSERT_TRUE(app.GetActiveDocument()->DismountUnits(OwnSelection(nCarrier).get()));
        ASSERT_EQ(units.CountLiveUnits(UNIT_KIND_OWN), nStanding + 2);
    }
    turn.start(5);
    alice.View()->OnTimeStart();
    EXPECT_TRUE(bActed) << "bob's clock never ran:\n" << bob.Output();
    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
    EXPECT_FALSE(app.IsClockRunning());
    CheckCopy(end, "alice", bWon, c.bAliceFinds, false);

    ASSERT_TRUE(bob.WaitForOutput("bob: ended", kWaitMs)) << bob.Output();
    const CChildRun run = bob.Finish(kWaitMs);
    EXPECT_TRUE(run.Passed()) << "finished " << run.finished << ", exit code " << run.exitCode << "\n" << run.output;
    // Exactly one of the two won: bob's copy said the other outcome.
    EXPECT_NE(run.output.find(c.bAliceFinds ? "bob: box told" : "bob: box found"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Ends, MultiplayerOutcome, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<SEndCase>& info) { return std::string(info.param.name); });
