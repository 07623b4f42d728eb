// Two game processes on loopback, each showing what the other changes in
// play: alice plays in the test's own process, bob in a child of this test
// program, each on a demo install of its own with every prompt answered by
// its script. Each copy runs its clock on as fast as its passes take the
// seconds, held within two game seconds of the other's, and alice compares
// what both copies hold.

#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/MainFrame.h"
#include "battlefield/Breach.h"
#include "battlefield/Contact.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/Hole.h"
#include "battlefield/HoleArray.h"
#include "battlefield/HoleDlg.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/KDRHoles.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "battlefield/ObstacleDlg.h"
#include "battlefield/MapPicture.h"
#include "database/VCapKinds.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerDialogs.h"
#include "net/MultiplayerSession.h"
#include "net/MultiplayerSetupDlg.h"
#include "orders/NodeArray.h"
#include "platform/core/Timer.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "view/KDRView.h"

#include "DemoRiders.h"
#include "MultiplayerProcessSupport.h"

#include "../../tools/demo_obstacles.h"
#include "../../tools/demo_units.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace multiplayer_process;
using demo_riders::TableRiders;
using demo_riders::TeamsOut;

namespace
{
// bob's copy, in his child, started and joined to the game alice lists.
void StartBobInAlicesGame(CPlayer& bob, const std::string& lobbyBase, std::function<void(CDialog&)> afterStart = {})
{
    ASSERT_TRUE(bob.Start());
    ASSERT_TRUE(WaitForListedGame(lobbyBase, "alice"));
    ASSERT_NO_FATAL_FAILURE(JoinAlicesGame(bob, std::move(afterStart)));
}

// In the first test alice hosts the friendly side and bob joins as the
// enemy; in the second the sides are the other way round.
constexpr const char* kInPlayChat = "just in time";
// Where alice's mine layer lays its fields.
constexpr float kFieldX = 480.0f;
constexpr float kFieldY = 1180.0f;
constexpr const char* kNotComplete = "This mission is not complete\nDo you want to view the results?";
// alice's word that bob may start the clock.
constexpr const char* kGoCommand = "go";
// The game seconds either copy plays at most. Each copy runs its clock as
// fast as its own passes go, so one may be minutes ahead of the other.
constexpr long long kInPlaySeconds = 900;
// How many game seconds one copy's clock may run ahead of the other's.
constexpr long long kInPlayLead = 2;
// The line that tells the other copy how far this one's clock has come.
constexpr const char* kAtCommand = "at ";
// bob's tank, set down south of alice's field and sent north through it
// once his copy has the field.
constexpr const char* kFieldTank = "Enemy Tank 1";
constexpr float kTankStartY = 1000.0f;
constexpr float kTankGoalY = 1330.0f;
// The field's depth, north to south, either side of its point.
constexpr float kFieldHalfDepth = 20.0f;

CUnit* UnitNamed(CKDRUnits& units, int nKind, const char* name)
{
    for (int a = 0; a < units.GetArrayCount(nKind); ++a)
    {
        int nArray = a;
        CUnitArray* pArray = units.GetArrayOfKind(nKind, nArray);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            if (CUnit* pUnit = pArray->GetAt(i); pUnit != nullptr && pUnit->m_strName == name)
                return pUnit;
    }
    return nullptr;
}

// Where the unit of that name stands in the copy's arrays; false when
// none is named so.
bool FindUnitNamed(CKDRUnits& units, int nKind, const char* name, int& nUnit, int& nArray)
{
    for (int a = 0; a < units.GetArrayCount(nKind); ++a)
    {
        int nFound = a;
        CUnitArray* pArray = units.GetArrayOfKind(nKind, nFound);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            if (CUnit* pUnit = pArray->GetAt(i); pUnit != nullptr && pUnit->m_strName == name)
            {
                nUnit = i;
                nArray = a;
                return true;
            }
    }
    return false;
}

// Every unit of the copy's own side holds its fire: what the test looks
// at is not shot away.
void HoldOwnFire(CKDRUnits& units)
{
    for (int a = 0; a < units.GetArrayCount(0); ++a)
    {
        int nArray = a;
        CUnitArray* pArray = units.GetArrayOfKind(0, nArray);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            if (CUnit* pUnit = pArray->GetAt(i))
                pUnit->m_bHoldFire = TRUE;
    }
}

// Every obstacle of the copy as "x,y,type" in whole metres with its lanes,
// each "/x1,y1,x2,y2,width", sorted: the same text on both copies when each
// obstacle lies at the same place with the same lanes through it.
std::string ObstacleSpots(CKDRApp& app)
{
    CKDRObstacles* pObstacles = app.GetActiveDocument()->GetObstacles();
    std::vector<std::string> spots;
    for (int nSide = 0; pObstacles != nullptr && nSide < 3; ++nSide)
    {
        const CObstacleArray* pArray = pObstacles->GetSideArray(nSide);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        {
            const CObstacle* pObstacle = pArray->GetAt(i);
            char text[64];
            std::snprintf(text, sizeof text, "%.0f,%.0f,%d", pObstacle->m_fX, pObstacle->m_fY, pObstacle->m_nType);
            std::string spot = text;
            for (int l = 0; l < pObstacle->m_lanes.GetSize(); ++l)
            {
                const CBreach* pLane = pObstacle->m_lanes.GetAt(l);
                std::snprintf(text, sizeof text, "/%.0f,%.0f,%.0f,%.0f,%.0f", pLane->m_fX1, pLane->m_fY1,
                              pLane->m_fX2, pLane->m_fY2, pLane->m_fWidth);
                spot += text;
            }
            spots.push_back(spot);
        }
    }
    std::sort(spots.begin(), spots.end());
    std::string line;
    for (const std::string& spot : spots)
        line += spot + " ";
    return line;
}

// The side of the copy's mine field at the layer's point; -1 when none.
int FieldSide(CKDRApp& app)
{
    CKDRObstacles* pObstacles = app.GetActiveDocument()->GetObstacles();
    for (int nSide = 0; pObstacles != nullptr && nSide < 3; ++nSide)
    {
        const CObstacleArray* pArray = pObstacles->GetSideArray(nSide);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            if (pArray->GetAt(i)->m_nType == CObstacle::kMineField && pArray->GetAt(i)->m_fX == kFieldX &&
                pArray->GetAt(i)->m_fY == kFieldY)
                return nSide;
    }
    return -1;
}

// The marks of the units halted at the copy's field, at the layer's point
// (a unit stopped by an enemy obstacle marks it where it found it).
int FieldMarks(CKDRApp& app)
{
    CKDRObstacles* pObstacles = app.GetActiveDocument()->GetObstacles();
    for (int nSide = 0; pObstacles != nullptr && nSide < 3; ++nSide)
    {
        const CObstacleArray* pArray = pObstacles->GetSideArray(nSide);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        {
            const CObstacle* pField = pArray->GetAt(i);
            if (pField->m_nType == CObstacle::kMineField && pField->m_fX == kFieldX && pField->m_fY == kFieldY)
                return pField->GetContacts() != nullptr ? pField->GetContacts()->GetSize() : 0;
        }
    }
    return 0;
}

int FlightHeight(const CUnit* pUnit)
{
    int nHeight = 0, nAltitude = 0;
    if (pUnit != nullptr)
        pUnit->GetFlightValues(nHeight, nAltitude);
    return nHeight;
}

// Drives the copy's hand-driven clock one game second on each time the
// clock has taken the last one, runs the copy's own checks after each
// second, and holds the clock while the other copy is more than
// kInPlayLead seconds behind: a copy whose clock ran on alone would send
// its records faster than the other takes them in.
class CFastForward
{
public:
    CFastForward(CKDRApp& app, std::function<void(long long)> after, std::function<long long()> otherSeconds)
        : m_app(app), m_after(std::move(after)), m_otherSeconds(std::move(otherSeconds))
    {
        SetManualTime(timeGetTime());
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(1);
    }
    ~CFastForward() { UseRealTime(); }
    CFastForward(const CFastForward&) = delete;
    CFastForward& operator=(const CFastForward&) = delete;

private:
    void Tick()
    {
        if (!m_app.IsClockRunning())
            return;
        const long long nSeconds = m_app.GetGameClock()->m_tsElapsed.GetTotalSeconds();
        if (nSeconds < m_nTarget)
            return;
        if (nSeconds != m_nChecked)
        {
            m_nChecked = nSeconds;
            m_after(nSeconds);
        }
        if (!m_app.IsClockRunning() || nSeconds >= kInPlaySeconds || nSeconds > m_otherSeconds() + kInPlayLead)
            return;
        m_nTarget = nSeconds + 1;
        AdvanceManualTime(1000);
    }

    CKDRApp& m_app;
    std::function<void(long long)> m_after;
    std::function<long long()> m_otherSeconds;
    QTimer m_timer;
    long long m_nTarget = 0;
    long long m_nChecked = -1;
};

// A line the copy writes whenever its text changes.
class CReported
{
public:
    CReported(const char* who, const char* what) : m_prefix(std::string(who) + " " + what + " ") {}
    void Say(const std::string& text)
    {
        if (text == m_last)
            return;
        m_last = text;
        ::Say(m_prefix + text);
    }

private:
    std::string m_prefix;
    std::string m_last = "\x01";
};

// The last line of the child's output that begins with the prefix, less it.
std::string LastLine(const std::string& output, const std::string& prefix)
{
    std::string last;
    std::istringstream in(output);
    std::string line;
    bool bFound = false;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
        {
            last = line.substr(prefix.size());
            bFound = true;
        }
    return bFound ? last : std::string("\x01");
}

// bob's part in his child once his mission is open and his units are
// deployed: they hold their fire; on alice's word he starts the clock,
// which runs in step with hers, and after each game second `report` tells
// what his copy holds; once alice has stopped the clock he leaves the
// mission, and the game; `stopped`, when given, runs first, with the
// clock stopped.
void PlayInStep(CPlayer& bob, const std::function<void(long long)>& report, const std::function<void()>& stopped = {})
{
    CKDRApp& app = bob.App();
    CScriptedUi& ui = bob.Ui();
    HoldOwnFire(*app.GetActiveDocument()->GetUnits());
    CRefereeInbox inbox;
    Say("bob: deployed");
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            IdleOnce(app);
            return inbox.Take(kGoCommand);
        },
        2 * kStepMs));
    bob.Unordered().Tolerate("DirectPlay Error", "Opponent disconnected");
    ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    long long nAliceSeconds = 0;
    CFastForward forward(
        app,
        [&](long long nSeconds)
        {
            Say(std::string("bob ") + kAtCommand + std::to_string(nSeconds));
            report(nSeconds);
        },
        [&] { return nAliceSeconds = inbox.TakeLatest(kAtCommand, nAliceSeconds); });
    bob.View()->OnTimeStart();
    EXPECT_FALSE(app.IsClockRunning());
    if (stopped)
        stopped();
    ui.ExpectMessage("Question", kNotComplete, IDNO);
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
    app.OnQuitMission();
    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
    Say("bob: ended");
}

// The game second bob last said his clock has come to.
long long BobsSeconds(CChildProcess& bob)
{
    bob.TakeOutput();
    const std::string at = LastLine(bob.Output(), std::string("bob ") + kAtCommand);
    return at == "\x01" ? 0LL : std::atoll(at.c_str());
}

// alice's clock, run in step with bob's from his start; after each game
// second `check` looks at both copies and answers whether all it waits
// for is there, which stops the clock. bob then leaves the game: alice is
// told, and his child ends passing. Answers the last game second alice
// played.
long long PlayInStepWithBob(CPlayer& alice, CChildProcess& bob, const std::function<bool(long long)>& check)
{
    CKDRApp& app = alice.App();
    CScriptedUi& ui = alice.Ui();
    alice.Unordered().Tolerate("DirectPlay Error", "Opponent disconnected");
    alice.Unordered().Tolerate("Disconnected!", "Your connection has been broken!\r\nThe game will be terminated.");
    ui.ExpectMessage("KDR Start", "bob requested to start the game.\nDo you concur?", IDYES);
    EXPECT_TRUE(bob.WaitForOutput("bob: deployed", kStepMs)) << bob.Output();
    bob.WriteLine(kGoCommand);
    long long nLastSecond = 0;
    CKDRView* pView = alice.View();
    CFastForward forward(
        app,
        [&](long long nSeconds)
        {
            bob.WriteLine(kAtCommand + std::to_string(nSeconds));
            nLastSecond = nSeconds;
            bob.TakeOutput();
            if (check(nSeconds) || nSeconds >= kInPlaySeconds)
                pView->OnTimeStop();
        },
        [&] { return BobsSeconds(bob); });
    ui.ExpectMessage("Connection Ended.", "All opponents have exitted KDR.", IDOK);
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            IdleOnce(app);
            return ui.IsScriptDone();
        },
        3 * 60 * 1000))
        << (bob.TakeOutput(), bob.Output());
    EXPECT_LT(nLastSecond, kInPlaySeconds);
    EXPECT_TRUE(bob.WaitForOutput("bob: ended", kStepMs)) << bob.Output();
    const CChildRun run = bob.Finish(kStepMs);
    EXPECT_TRUE(run.Passed()) << "finished " << run.finished << ", exit code " << run.exitCode << "\n"
                              << OtherLines(run.output, "bob");
    return nLastSecond;
}

// bob, in his child: joins, presses Start Game and sends a chat line at
// once, sets his tank down south of where alice's field will lie, and
// plays in step with alice, telling what his copy holds.
void PlayJoinerInPlay()
{
    const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
    CPlayer bob("bob", lobbyBase);
    ASSERT_NO_FATAL_FAILURE(StartBobInAlicesGame(bob, lobbyBase, [](CDialog& setup) { Chat(setup, kInPlayChat); }));
    CKDRApp& app = bob.App();
    ASSERT_TRUE(app.m_bPlayEnemySide);
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRUnits* pUnits = pDoc->GetUnits();
    int nTank = 0;
    int nTankArray = 0;
    ASSERT_TRUE(FindUnitNamed(*pUnits, 0, kFieldTank, nTank, nTankArray));
    ASSERT_TRUE(pDoc->DragUnit(nTank, nTankArray, 0, kFieldX, kTankStartY, FALSE));
    CUnit* pTank = pUnits->GetUnit(nTank, nTankArray, 0);
    ASSERT_NE(pTank, nullptr);
    CReported obstacles("bob", "obstacles");
    CReported field("bob", "field");
    CReported kite("bob", "kite");
    CReported teams("bob", "sees out");
    CReported tank("bob", "tank");
    bool bTankSent = false;
    PlayInStep(bob,
               [&](long long)
               {
                   obstacles.Say(ObstacleSpots(app));
                   field.Say(std::to_string(FieldSide(app)));
                   kite.Say(std::to_string(FlightHeight(UnitNamed(*pUnits, 1, "Kite 81"))));
                   teams.Say(TeamsOut(*pUnits, 1));
                   // Once the field is on bob's map his tank drives north
                   // through it.
                   if (!bTankSent && FieldSide(app) == 1)
                   {
                       CNodeArray path;
                       path.AddNode(pTank->m_fX, pTank->m_fY);
                       path.AddNode(kFieldX, kTankGoalY);
                       bTankSent = pDoc->PasteOrdersToUnit(&path, nTank, nTankArray, 0, FALSE) != 0;
                       // The player lifts its halt, as the Stop order's tick does.
                       if (bTankSent && pTank->HasOrder(UNIT_ORDER_STOP))
                           bTankSent = pDoc->ApplyOrderToSelection(nTank, nTankArray, 0, UNIT_ORDER_STOP);
                   }
                   char place[64];
                   std::snprintf(place, sizeof place, "%s %.0f %.0f %s %d", bTankSent ? "sent" : "waits",
                                 pTank->m_fX, pTank->m_fY,
                                 pTank->m_fSpeed == 0.0f && !pTank->m_bDestroyed ? "stopped" : "moving",
                                 FieldMarks(app));
                   tank.Say(place);
               });
}
}  // namespace

// Alice's copy and bob's show the same battle as the other changes it in
// play: a set-up chat line sent as bob starts the game is chat; the
// neutral obstacle lies at the same place on both after the first start,
// and the scenario's lane through the mine field lies on both;
// alice's mine layer's field lies on bob's map at the same place, on his
// opposing side, and bob's tank driving into it is stopped there on his
// copy and stands there on hers; her helicopter flies at the same height on
// bob's map; and the teams her carrier unloads are out on his.
TEST(MultiplayerProcesses, EachCopyShowsWhatTheOtherChangesInPlay)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (IsTestChild())
    {
        PlayJoinerInPlay();
        return;
    }
    CHostForChild game;
    ASSERT_NO_FATAL_FAILURE(game.Start());
    CPlayer& alice = game.Alice();
    CChildProcess& bob = game.Bob();
    CScriptedUi& ui = alice.Ui();
    CKDRApp& app = alice.App();
    CMultiplayerSession& session = alice.Session();

    // bob's line, sent after his start request and taken only by the game's
    // dispatch, is chat (an end of game would be a prompt nobody scripted).
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            IdleOnce(app);
            return session.GetChatLog().GetLog().Find(CString("bob->") + kInPlayChat) >= 0;
        }))
        << bob.Output();
    EXPECT_FALSE(session.HasGameEnded());

    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRUnits* pUnits = pDoc->GetUnits();
    CKDRDatabase* pDatabase = app.GetDatabase();
    // The mine layer lays its fields once the clock runs; the ammunition
    // carrier waits south of where bob's lane will be.
    CUnit* pLayer = UnitNamed(*pUnits, 0, "Mine Layer 71");
    ASSERT_NE(pLayer, nullptr);
    auto* pLaying = dynamic_cast<CUCapMineLayer*>(pLayer->FindCapability(VCAP_MINE_LAYER));
    ASSERT_NE(pLaying, nullptr);
    ASSERT_TRUE(pLaying->SetTarget(pDatabase, pLayer, TRUE, kFieldX, kFieldY));
    CUnit* pKite = UnitNamed(*pUnits, 0, "Kite 81");
    CUnit* pCarrier = UnitNamed(*pUnits, 0, "Carrier 31");
    ASSERT_NE(pKite, nullptr);
    ASSERT_NE(pCarrier, nullptr);
    HoldOwnFire(*pUnits);

    BOOL bObstaclesAlike = FALSE;
    BOOL bFieldSeen = FALSE;
    BOOL bUnloaded = FALSE;
    BOOL bTeamsSeen = FALSE;
    BOOL bKiteSeen = FALSE;
    BOOL bTankStopped = FALSE;
    std::string tankSeen;
    std::set<int> kiteHeights;
    PlayInStepWithBob(
        alice, bob,
        [&](long long nSeconds)
        {
            const std::string spots = ObstacleSpots(app);
            // After the first start, before the field: the scenario's
            // obstacles, the neutral ditch among them, lie alike, and the
            // mine field left where the scenario put it has its lane on
            // both copies.
            if (nSeconds >= 2 && FieldSide(app) < 0 && LastLine(bob.Output(), "bob obstacles ") == spots &&
                spots.find('/') != std::string::npos)
                bObstaclesAlike = TRUE;
            if (FieldSide(app) == 0 && LastLine(bob.Output(), "bob field ") == "1" &&
                LastLine(bob.Output(), "bob obstacles ") == spots)
                bFieldSeen = TRUE;
            // The helicopter's heights, and the one bob's copy shows.
            kiteHeights.insert(FlightHeight(pKite));
            const std::string seenHeight = LastLine(bob.Output(), "bob kite ");
            if (seenHeight != "\x01" && std::atoi(seenHeight.c_str()) > 0 &&
                kiteHeights.count(std::atoi(seenHeight.c_str())) > 0)
                bKiteSeen = TRUE;
            // The carrier unloads; bob sees the teams out.
            if (nSeconds >= 5 && !bUnloaded)
                bUnloaded = pCarrier->UnloadPassengers(pDatabase, nullptr, FALSE);
            const std::string out = TeamsOut(*pUnits, 0);
            if (bUnloaded && out.find("Rifle Team 31;") != std::string::npos &&
                LastLine(bob.Output(), "bob sees out ") == out)
                bTeamsSeen = TRUE;
            // bob's tank, sent through the field, halts at it on his map;
            // alice's picture of it stands there too.
            char sent[8] = {};
            char state[8] = {};
            float fTankX = 0.0f;
            float fTankY = 0.0f;
            const CUnit* pTankSeen = UnitNamed(*pUnits, 1, kFieldTank);
            int nMarks = 0;
            if (std::sscanf(LastLine(bob.Output(), "bob tank ").c_str(), "%7s %f %f %7s %d", sent, &fTankX,
                            &fTankY, state, &nMarks) == 5 &&
                std::strcmp(sent, "sent") == 0 && std::strcmp(state, "stopped") == 0 && pTankSeen != nullptr)
            {
                char seen[64];
                std::snprintf(seen, sizeof seen, "%.0f %.0f", pTankSeen->m_fX, pTankSeen->m_fY);
                tankSeen = seen;
                // Halted by the field (which it marked), short of its far
                // edge, and where alice's picture has it.
                bTankStopped = nMarks > 0 && fTankY < kFieldY + kFieldHalfDepth &&
                               std::fabs(fTankX - kFieldX) <= 1.0f && std::fabs(pTankSeen->m_fX - fTankX) <= 1.0f &&
                               std::fabs(pTankSeen->m_fY - fTankY) <= 1.0f;
            }
            return bObstaclesAlike && bFieldSeen && bKiteSeen && bTeamsSeen && bTankStopped;
        });
    EXPECT_TRUE(bObstaclesAlike) << "alice: " << ObstacleSpots(app) << "\n" << bob.Output();
    EXPECT_TRUE(bFieldSeen) << "alice: " << ObstacleSpots(app) << "\n" << bob.Output();
    EXPECT_TRUE(bKiteSeen) << bob.Output();
    EXPECT_TRUE(bTeamsSeen) << TeamsOut(*pUnits, 0) << "\n" << bob.Output();
    EXPECT_TRUE(bTankStopped) << "alice sees bob's tank at " << tankSeen << "\n" << bob.Output();
    ui.ExpectMessage("Question", kNotComplete, IDNO);
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
    app.OnQuitMission();

    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
}

// The joiner's engineer breaches the demo's wire. alice hosts the enemy
// side in the test's own process and bob joins as the friendly side in a
// child: his engineer drives its route north through the wire, and the
// lane it cuts lies on alice's map where it lies on his; alice's tank,
// set down north of the wire, then drives south along that lane and comes
// out beyond the wire, which would stop it anywhere else.
namespace
{
constexpr const char* kWireTank = "Enemy Tank 2";
constexpr float kWireX = 1800.0f;
constexpr float kWireY = 1150.0f;
// The wire's depth either side of its line, and how far beyond it the
// tank's path begins and ends.
constexpr float kWireHalfDepth = 5.0f;
constexpr float kWireApproach = 40.0f;

// The lanes through the copy's wire, each "x1 y1 x2 y2" in whole metres.
std::string WireLanes(CKDRApp& app)
{
    CKDRObstacles* pObstacles = app.GetActiveDocument()->GetObstacles();
    std::string lanes;
    for (int nSide = 0; pObstacles != nullptr && nSide < 3; ++nSide)
    {
        const CObstacleArray* pArray = pObstacles->GetSideArray(nSide);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        {
            const CObstacle* pWire = pArray->GetAt(i);
            if (pWire->m_nType != CObstacle::kWire || pWire->m_fX != kWireX || pWire->m_fY != kWireY)
                continue;
            for (int l = 0; l < pWire->m_lanes.GetSize(); ++l)
            {
                const CBreach* pLane = pWire->m_lanes.GetAt(l);
                char text[96];
                std::snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f;", pLane->m_fX1, pLane->m_fY1, pLane->m_fX2,
                              pLane->m_fY2);
                lanes += text;
            }
        }
    }
    return lanes;
}

// Whether two copies' lanes (as WireLanes tells them) lie alike: as many,
// each end within a metre (the record carries whole decimetres).
bool LanesAlike(const std::string& first, const std::string& second)
{
    std::istringstream a(first);
    std::istringstream b(second);
    std::string laneA;
    std::string laneB;
    int nLanes = 0;
    for (;;)
    {
        const bool bA = static_cast<bool>(std::getline(a, laneA, ';'));
        const bool bB = static_cast<bool>(std::getline(b, laneB, ';'));
        if (!bA || !bB)
            return bA == bB && nLanes > 0;
        float va[4] = {};
        float vb[4] = {};
        if (std::sscanf(laneA.c_str(), "%f %f %f %f", &va[0], &va[1], &va[2], &va[3]) != 4 ||
            std::sscanf(laneB.c_str(), "%f %f %f %f", &vb[0], &vb[1], &vb[2], &vb[3]) != 4)
            return false;
        for (int i = 0; i < 4; ++i)
            if (std::fabs(va[i] - vb[i]) > 1.0f)
                return false;
        ++nLanes;
    }
}

// The point of the lane's line at the northing y.
bool LaneAt(const std::string& lanes, float y, float& x)
{
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    if (std::sscanf(lanes.c_str(), "%f %f %f %f;", &x1, &y1, &x2, &y2) != 4 || y1 == y2)
        return false;
    x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
    return true;
}

// bob, in his child: joins as the friendly side and plays in step with
// alice, telling the lanes through his wire.
void PlayBreachingJoiner()
{
    const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
    CPlayer bob("bob", lobbyBase);
    ASSERT_NO_FATAL_FAILURE(StartBobInAlicesGame(bob, lobbyBase));
    CKDRApp& app = bob.App();
    ASSERT_FALSE(app.m_bPlayEnemySide);
    CReported lanes("bob", "lanes");
    CReported engineer("bob", "engineer");
    const CUnit* pEngineer = UnitNamed(*app.GetActiveDocument()->GetUnits(), 0, "Engineer 51");
    ASSERT_NE(pEngineer, nullptr);
    PlayInStep(bob,
               [&](long long)
               {
                   lanes.Say(WireLanes(app));
                   char place[64];
                   std::snprintf(place, sizeof place, "%.0f %.0f%s%s", pEngineer->m_fX, pEngineer->m_fY,
                                 pEngineer->m_bStopped ? " stopped" : "", pEngineer->IsBreaching() ? " breaching" : "");
                   engineer.Say(place);
               });
}
}  // namespace

TEST(MultiplayerProcesses, TheJoinersEngineerBreachesTheWireAndTheHostDrivesThroughItsLane)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (IsTestChild())
    {
        PlayBreachingJoiner();
        return;
    }
    CHostForChild game;
    ASSERT_NO_FATAL_FAILURE(game.Start(
        [](CDialog& create)
        {
            create.CheckDlgButton(IDC_CREATE_FRIENDLY, 0);
            create.CheckDlgButton(IDC_CREATE_ENEMY, 1);
        }));
    CPlayer& alice = game.Alice();
    CChildProcess& bob = game.Bob();
    CKDRApp& app = alice.App();
    ASSERT_TRUE(app.m_bPlayEnemySide);
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRUnits* pUnits = pDoc->GetUnits();
    HoldOwnFire(*pUnits);
    // The tank waits north of the wire, off the engineer's way.
    int nTank = 0;
    int nTankArray = 0;
    ASSERT_TRUE(FindUnitNamed(*pUnits, 0, kWireTank, nTank, nTankArray));
    ASSERT_TRUE(pDoc->DragUnit(nTank, nTankArray, 0, kWireX + 60.0f, kWireY + 70.0f, FALSE));
    CUnit* pTank = pUnits->GetUnit(nTank, nTankArray, 0);
    ASSERT_NE(pTank, nullptr);

    std::string lanesSeen;
    bool bLaneAlike = false;
    bool bTankSent = false;
    bool bThrough = false;
    PlayInStepWithBob(
        alice, bob,
        [&](long long)
        {
            lanesSeen = WireLanes(app);
            if (LanesAlike(lanesSeen, LastLine(bob.Output(), "bob lanes ")))
                bLaneAlike = true;
            // Once the lane is on her map the tank drives south along it.
            float fNorthX = 0.0f;
            float fSouthX = 0.0f;
            if (!bTankSent && LaneAt(lanesSeen, kWireY + kWireApproach, fNorthX) &&
                LaneAt(lanesSeen, kWireY - kWireApproach, fSouthX))
            {
                CNodeArray path;
                path.AddNode(pTank->m_fX, pTank->m_fY);
                path.AddNode(fNorthX, kWireY + kWireApproach);
                path.AddNode(fSouthX, kWireY - kWireApproach);
                bTankSent = pDoc->PasteOrdersToUnit(&path, nTank, nTankArray, 0, FALSE) != 0;
            }
            if (bTankSent && !pTank->m_bDestroyed && pTank->m_fY < kWireY - kWireHalfDepth - 10.0f)
                bThrough = true;
            return bLaneAlike && bThrough;
        });
    EXPECT_TRUE(bLaneAlike) << "alice: " << lanesSeen << "\nbob: " << LastLine(bob.Output(), "bob lanes ")
                            << "\nbob's engineer: " << LastLine(bob.Output(), "bob engineer ");
    EXPECT_TRUE(bThrough) << "alice's tank stands at " << pTank->m_fX << " " << pTank->m_fY << ", sent "
                          << bTankSent;
}

// bob joins as the demo's enemy side, whose arrays his copy takes as its
// own. Every team that rides in a carrier in the scenario is aboard on both
// copies when the clock starts. The scenario lets the teams of two enemy
// carriers out eight minutes in, but they are bob's now: they stay aboard
// past that time on both maps, until bob orders those carriers' teams out
// a minute later, and then they are on foot on both maps, the other enemy
// teams still aboard.
namespace
{
constexpr const char* kAboardLine = "bob aboard ";
// The game second bob orders the early carriers' teams out at.
constexpr long long kOrderOutSeconds = demo_units::kEnemyDismountSeconds + 60;

// The enemy's teams aboard, then the friendly side's, on a copy whose
// enemy is that kind.
std::string Aboard(CKDRUnits& units, int nEnemyKind)
{
    return TeamsOut(units, nEnemyKind, true) + "|" + TeamsOut(units, 1 - nEnemyKind, true);
}

// One copy's changes of Aboard: the game second each was seen at.
using CAboardHistory = std::vector<std::pair<long long, std::string>>;

CAboardHistory BobsAboard(const std::string& output)
{
    CAboardHistory history;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind(kAboardLine, 0) != 0)
            continue;
        std::istringstream fields(line.substr(std::strlen(kAboardLine)));
        long long nSeconds = 0;
        std::string text;
        fields >> nSeconds;
        std::getline(fields >> std::ws, text);
        history.emplace_back(nSeconds, text);
    }
    return history;
}

std::string Describe(const CAboardHistory& history)
{
    std::string text;
    for (const auto& [nSeconds, aboard] : history)
        text += "  " + std::to_string(nSeconds) + " s: " + aboard + "\n";
    return text;
}

// bob, in his child: joins as the enemy and plays in step, telling the
// teams aboard on his copy whenever they change; at kOrderOutSeconds he
// orders the teams of the early carriers out with the Dismount command.
void PlayCarriedJoiner()
{
    const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
    CPlayer bob("bob", lobbyBase);
    ASSERT_NO_FATAL_FAILURE(StartBobInAlicesGame(bob, lobbyBase));
    CKDRApp& app = bob.App();
    ASSERT_TRUE(app.m_bPlayEnemySide);
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRUnits* pUnits = pDoc->GetUnits();
    CTaskOrgArray carriers;
    carriers.m_nSide = 0;
    for (const char* name : demo_units::kEarlyDismountCarriers)
    {
        int nUnit = 0;
        int nArray = 0;
        ASSERT_TRUE(FindUnitNamed(*pUnits, 0, name, nUnit, nArray)) << name;
        carriers.Add(new CTaskOrg(nUnit, nArray));
    }
    std::string last;
    bool bOrdered = false;
    PlayInStep(bob,
               [&](long long nSeconds)
               {
                   if (!bOrdered && nSeconds >= kOrderOutSeconds)
                   {
                       bOrdered = true;
                       Say("bob orders out " + std::to_string(nSeconds) + " " +
                           std::to_string(pDoc->DismountUnits(&carriers)));
                   }
                   const std::string aboard = Aboard(*pUnits, 0);
                   if (aboard == last)
                       return;
                   last = aboard;
                   Say(kAboardLine + std::to_string(nSeconds) + " " + aboard);
               });
}
}  // namespace

TEST(MultiplayerProcesses, TheJoinersCarriedTeamsStayAboardPastTheirScenarioTimeUntilHeOrdersThemOut)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (IsTestChild())
    {
        PlayCarriedJoiner();
        return;
    }
    using demo_units::kEnemy;
    using demo_units::kFriendly;
    const int nEnemyRows = static_cast<int>(std::size(kEnemy));
    const std::string friendly = TableRiders(kFriendly, static_cast<int>(std::size(kFriendly)), false, false);
    const std::string atStart = TableRiders(kEnemy, nEnemyRows, false, false) + "|" + friendly;
    const std::string enemyAfter = TableRiders(kEnemy, nEnemyRows, false, true);
    ASSERT_FALSE(TableRiders(kEnemy, nEnemyRows, true, false).empty());

    CHostForChild game;
    ASSERT_NO_FATAL_FAILURE(game.Start());
    CPlayer& alice = game.Alice();
    CChildProcess& bob = game.Bob();
    CKDRUnits* pUnits = alice.App().GetActiveDocument()->GetUnits();
    HoldOwnFire(*pUnits);
    CAboardHistory alicesAboard;
    const auto enemyOut = [&](const std::string& aboard) { return aboard.rfind(enemyAfter + "|", 0) == 0; };
    PlayInStepWithBob(alice, bob,
                      [&](long long nSeconds)
                      {
                          const std::string aboard = Aboard(*pUnits, 1);
                          if (alicesAboard.empty() || alicesAboard.back().second != aboard)
                              alicesAboard.emplace_back(nSeconds, aboard);
                          const CAboardHistory bobs = BobsAboard(bob.Output());
                          return enemyOut(aboard) && !bobs.empty() && enemyOut(bobs.back().second);
                      });
    const CAboardHistory bobsAboard = BobsAboard(bob.Output());
    for (const auto& [who, history] : {std::pair{"alice", alicesAboard}, std::pair{"bob", bobsAboard}})
    {
        ASSERT_FALSE(history.empty()) << who;
        EXPECT_EQ(history.front().first, 0) << who << "\n" << Describe(history);
        EXPECT_EQ(history.front().second, atStart) << who << "\n" << Describe(history);
        // Nobody of the enemy gets out at the scenario's time, nor before
        // bob's order, and then only the teams of the carriers he ordered.
        for (const auto& [nSeconds, aboard] : history)
        {
            if (nSeconds < kOrderOutSeconds)
            {
                EXPECT_EQ(aboard, atStart) << who << " at " << nSeconds << " s\n" << Describe(history);
            }
        }
        EXPECT_TRUE(enemyOut(history.back().second)) << who << "\n" << Describe(history);
    }
    EXPECT_NE(bob.Output().find("bob orders out " + std::to_string(kOrderOutSeconds) + " 1"), std::string::npos)

        << OtherLines(bob.Output(), "bob");
}

// In the deployment phase each player presses, drags and releases, and
// right-presses, on the other side's obstacle and dug position through his
// map, and then on his own. alice plays the friendly side in the test's own
// process, bob the enemy in a child. Only his own objects move or open
// their Properties dialog; a press on the other's leaves it where it lay
// and the mission unmodified. Once the clock has started and the placed
// objects have crossed, every object stands on both maps where its owner
// left it.
namespace
{
// One object of the copy: an obstacle or a dug position of a side (the own
// side is 0 on either copy, the other 1).
struct SMapPoint
{
    float x;
    float y;
};

struct SDeployed
{
    bool bHole;
    int nSide;
    int nIndex;
};

std::string Describe(const SDeployed& thing)
{
    return std::string(thing.bHole ? "dug position " : "obstacle ") + (thing.nSide == 0 ? "own " : "other's ") +
           std::to_string(thing.nIndex);
}

SMapPoint PlaceOf(CKDRDoc& doc, const SDeployed& t)
{
    if (t.bHole)
    {
        const CHole* pHole = doc.GetHoles()->GetHole(t.nIndex, t.nSide);
        return {pHole->m_fX, pHole->m_fY};
    }
    const CObstacle* pObstacle = doc.GetObstacles()->GetSideArray(t.nSide)->GetAt(t.nIndex);
    return {pObstacle->m_fX, pObstacle->m_fY};
}

// The first obstacle (not a chemical area) and the first dug position of
// the other side, then of the own.
std::vector<SDeployed> DeployedObjects(CKDRDoc& doc)
{
    std::vector<SDeployed> things;
    for (int nSide : {1, 0})
    {
        const CObstacleArray* pObstacles = doc.GetObstacles()->GetSideArray(nSide);
        for (int i = 0; pObstacles != nullptr && i < pObstacles->GetSize(); ++i)
            if (pObstacles->GetObstacle(i) != nullptr)
            {
                things.push_back({false, nSide, i});
                break;
            }
        const CHoleArray* pHoles = doc.GetHoles()->GetSideArray(nSide);
        if (pHoles != nullptr && pHoles->GetSize() > 0)
            things.push_back({true, nSide, 0});
    }
    return things;
}

// The scenario's neutral ditch, which the friendly side's player alone
// places in a network game: this test moves neither it nor anything near.
bool IsNeutralDitch(const CObstacle& obstacle)
{
    return obstacle.m_fX == demo_obstacles::kDitchX && obstacle.m_fY == demo_obstacles::kDitchY;
}

// A side's obstacles and dug positions of the copy, each "x,y", sorted.
std::string SidePlaces(CKDRDoc& doc, int nSide)
{
    std::vector<std::string> places;
    char text[64];
    if (const CObstacleArray* pArray = doc.GetObstacles()->GetSideArray(nSide))
        for (int i = 0; i < pArray->GetSize(); ++i)
            if (const CObstacle* pObstacle = pArray->GetAt(i);
                pObstacle->m_nType != CObstacle::kChemArea && !IsNeutralDitch(*pObstacle))
            {
                std::snprintf(text, sizeof text, "o%.2f,%.2f", pObstacle->m_fX, pObstacle->m_fY);
                places.emplace_back(text);
            }
    if (const CHoleArray* pArray = doc.GetHoles()->GetSideArray(nSide))
        for (int i = 0; i < pArray->GetSize(); ++i)
        {
            std::snprintf(text, sizeof text, "h%.2f,%.2f", pArray->GetAt(i)->m_fX, pArray->GetAt(i)->m_fY);
            places.emplace_back(text);
        }
    std::sort(places.begin(), places.end());
    std::string line;
    for (const std::string& place : places)
        line += place + " ";
    return line;
}

// The copy's own and other side's places, as one line.
std::string BothSides(CKDRDoc& doc) { return SidePlaces(doc, 0) + "| " + SidePlaces(doc, 1); }

// The player's hand on his map: the view scrolled and painted as he sees
// it, the mouse at client points of its window.
class CMapHand
{
public:
    explicit CMapHand(CPlayer& player) : m_player(player) {}

    CKDRView& View() { return *m_player.View(); }
    CKDRDoc& Doc() { return *m_player.App().GetActiveDocument(); }

    // No vehicle, platoon or company drawn: a press meets only what lies
    // on the ground.
    void HideUnits()
    {
        auto* pFrame = dynamic_cast<CMainFrame*>(m_player.App().GetMainFrame());
        ASSERT_NE(pFrame, nullptr);
        for (const auto& [nCommand, pShown] : {std::pair{ID_VIEW_ECHELON_VEHICLES, &CKDRView::m_bShowVehicles},
                                               std::pair{ID_VIEW_ECHELON_PLATOONS, &CKDRView::m_bShowPlatoons},
                                               std::pair{ID_VIEW_ECHELON_COMPANIES, &CKDRView::m_bShowCompanies}})
            if (View().*pShown)
                pFrame->SendCommand(nCommand);
        Serve();
    }
    // The map centred on the point and painted; the point's client pixel.
    QPointF Show(SMapPoint at)
    {
        int px = 0, py = 0;
        Doc().GetGameMap()->GetElevationMap()->MapToPixel(at.x, at.y, &px, &py);
        View().CenterOnMapPoint(px, py);
        View().RedrawMap(FALSE);
        View().GetWidget()->repaint();
        CMapPicture* pPicture = Doc().GetGameMap()->GetMapPicture();
        const double zoom = View().GetZoom();
        const double x = at.x / 2.0 - pPicture->GetScrollX();
        const double y = (Doc().GetGameMap()->GetElevationMap()->GetHeight() - at.y) / 2.0 - pPicture->GetScrollY();
        return QPointF(std::round(x * zoom), std::round(y * zoom));
    }
    void Mouse(QEvent::Type type, QPointF pt, Qt::MouseButton button)
    {
        QWidget* pWidget = View().GetWidget();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, pt, pWidget->mapToGlobal(pt), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &event);
        Serve();
    }
    void Drag(QPointF pt, QPointF by = QPointF(-12.0, 9.0))
    {
        Mouse(QEvent::MouseButtonPress, pt, Qt::LeftButton);
        Mouse(QEvent::MouseMove, pt + by / 2.0, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, pt + by, Qt::LeftButton);
    }
    void RightPress(QPointF pt)
    {
        Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
    }

private:
    void Serve()
    {
        QCoreApplication::processEvents();
        IdleOnce(m_player.App());
    }

    CPlayer& m_player;
};

// The player's presses on the other's objects and then on his own; the
// own ones end moved. Answers the copy's places as he left them.
std::string PressOnDeployedObjects(CPlayer& player, const char* who)
{
    CKDRApp& app = player.App();
    CScriptedUi& ui = player.Ui();
    EXPECT_TRUE(app.IsDeploymentPhase()) << who;
    CMapHand hand(player);
    CKDRDoc& doc = hand.Doc();
    hand.HideUnits();
    const std::string otherAtOpen = SidePlaces(doc, 1);
    const std::string ownAtOpen = SidePlaces(doc, 0);
    const std::vector<SDeployed> things = DeployedObjects(doc);
    EXPECT_EQ(things.size(), 4u) << who << ": an obstacle and a dug position on each side";
    const BOOL bModifiedAtOpen = doc.IsModified();
    for (const SDeployed& thing : things)
    {
        const std::string what = std::string(who) + ", " + Describe(thing);
        const bool bOwn = thing.nSide == 0;
        const SMapPoint home = PlaceOf(doc, thing);
        // The right press first, where it lies: the own object's dialog;
        // over the other's, nothing (the script fails on any prompt).
        QPointF pt = hand.Show(home);
        if (bOwn)
            ui.ExpectDialog(thing.bHole ? IDD_HOLE_PROPERTIES : IDD_OBSTACLE, IDCANCEL);
        hand.RightPress(pt);
        EXPECT_TRUE(ui.IsScriptDone()) << what << ": not shown " << ui.DescribeRemaining().GetString();
        ui.ClearScript();
        EXPECT_TRUE(bOwn || doc.IsModified() == bModifiedAtOpen) << what << ": right press left unmarked";
        pt = hand.Show(home);
        hand.Drag(pt);
        const SMapPoint now = PlaceOf(doc, thing);
        EXPECT_EQ(now.x != home.x || now.y != home.y, bOwn) << what << ": moved by the drag";
        EXPECT_TRUE(bOwn || doc.IsModified() == bModifiedAtOpen) << what << ": drag left unmarked";
    }
    EXPECT_EQ(SidePlaces(doc, 1), otherAtOpen) << who << ": the other side's objects as they lay";
    EXPECT_NE(SidePlaces(doc, 0), ownAtOpen) << who << ": the own objects moved";
    return BothSides(doc);
}
}  // namespace

TEST(MultiplayerProcesses, ADeploymentPressMovesOnlyTheOwnObjectsOnBothCopies)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (IsTestChild())
    {
        const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
        CPlayer bob("bob", lobbyBase);
        ASSERT_NO_FATAL_FAILURE(StartBobInAlicesGame(bob, lobbyBase));
        const std::string left = PressOnDeployedObjects(bob, "bob");
        Say("bob left " + left);
        CReported places("bob", "places");
        CKDRDoc& doc = *bob.App().GetActiveDocument();
        PlayInStep(bob, [&](long long) { places.Say(BothSides(doc)); });
        return;
    }
    CHostForChild game;
    ASSERT_NO_FATAL_FAILURE(game.Start());
    CPlayer& alice = game.Alice();
    CChildProcess& bob = game.Bob();
    CKDRDoc& doc = *alice.App().GetActiveDocument();
    const std::string aliceLeft = PressOnDeployedObjects(alice, "alice");
    const std::string aliceOwn = aliceLeft.substr(0, aliceLeft.find("| "));
    // Each copy's own side is the other's opposing one.
    std::string bobOwn;
    std::string aliceNow;
    std::string bobNow;
    PlayInStepWithBob(alice, bob,
                      [&](long long)
                      {
                          const std::string bobLeft = LastLine(bob.Output(), "bob left ");
                          bobOwn = bobLeft.substr(0, bobLeft.find("| "));
                          aliceNow = BothSides(doc);
                          bobNow = LastLine(bob.Output(), "bob places ");
                          return bobLeft != "\x01" && aliceNow == aliceOwn + "| " + bobOwn &&
                                 bobNow == bobOwn + "| " + aliceOwn;
                      });
    EXPECT_EQ(aliceNow, aliceOwn + "| " + bobOwn) << "alice's map";
    EXPECT_EQ(bobNow, bobOwn + "| " + aliceOwn) << "bob's map";
}

// In the deployment phase each player changes, through his map and the
// Properties dialogs, everything the dialogs allow of each of his own
// obstacles and dug positions (every kind the demo gives his side: alice's
// mine field, wire and the neutral tank ditch, bob's road crater with its
// time to fire; vehicle and dismount positions) and drags each; then each
// drags the neutral ditch, which the scenario gives the friendly side on
// both copies: it moves on alice's map only. The clock runs some seconds
// and stops. Every obstacle and dug position, named by its first identity,
// then writes the same bytes on both copies (its file record: the contacts
// a side has made with the other's obstacles are that side's knowledge),
// and each copy's picture of the other's units is what the other holds.
namespace
{
constexpr long long kGroundSeconds = 5;
// East, so that nothing dragged comes near its neighbours.
const QPointF kEastward(12.0, 0.0);

std::string Hex(const std::vector<BYTE>& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string text;
    for (BYTE b : bytes)
    {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

template <class TWrite>
std::string Written(TWrite write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return Hex(file.GetData());
}

// Every obstacle of the copy, whatever its side, as "first index.first
// side:record bytes", sorted by name.
std::string GroundObstacles(CKDRDoc& doc)
{
    CKDRObstacles* pObstacles = doc.GetObstacles();
    std::map<std::pair<int, int>, std::string> named;
    for (int nSide : {0, 1, 2})
    {
        CObstacleArray* pArray = pObstacles->GetSideArray(nSide);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        {
            CObstacle* pObstacle = pArray->GetAt(i);
            const CGlobalIndex* pEntry = pObstacles->GetIndexMap()->FindByCurrent(i, -99, nSide);
            const auto name = pEntry != nullptr ? std::make_pair(pEntry->m_nFirstIndex, pEntry->m_nFirstKind)
                                                : std::make_pair(-1000 - i, nSide);
            named[name] = Written([&](CArchive& ar) { pObstacle->CObstacle::Serialize(ar); });
        }
    }
    std::string text;
    for (const auto& [name, bytes] : named)
        text += std::to_string(name.first) + "." + std::to_string(name.second) + ":" + bytes + " ";
    return text;
}

// Every dug position of the copy, the same way.
std::string GroundHoles(CKDRDoc& doc)
{
    CKDRHoles* pHoles = doc.GetHoles();
    std::map<std::pair<int, int>, std::string> named;
    for (int nSide : {0, 1, 2})
    {
        CHoleArray* pArray = pHoles->GetSideArray(nSide);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        {
            CHole* pHole = pArray->GetAt(i);
            const CGlobalIndex* pEntry = pHoles->GetIndexMap()->FindByCurrent(i, -99, nSide);
            const auto name = pEntry != nullptr ? std::make_pair(pEntry->m_nFirstIndex, pEntry->m_nFirstKind)
                                                : std::make_pair(-1000 - i, nSide);
            named[name] = Written([&](CArchive& ar) { pHole->Serialize(ar); });
        }
    }
    std::string text;
    for (const auto& [name, bytes] : named)
        text += std::to_string(name.first) + "." + std::to_string(name.second) + ":" + bytes + " ";
    return text;
}

// Where the neutral ditch lies on the copy: its side and index.
std::pair<int, int> FindDitch(CKDRDoc& doc)
{
    for (int nSide : {0, 1, 2})
        if (const CObstacleArray* pArray = doc.GetObstacles()->GetSideArray(nSide))
            for (int i = 0; i < pArray->GetSize(); ++i)
                if (IsNeutralDitch(*pArray->GetAt(i)))
                    return {nSide, i};
    return {-1, -1};
}

// The player's edits of all his own objects through his map, then his drag
// on the neutral ditch. nKinds: how many kinds of obstacle and dug
// position are his.
void EditTheOwnGround(CPlayer& player, const char* who, size_t nKinds)
{
    CKDRApp& app = player.App();
    CScriptedUi& ui = player.Ui();
    ASSERT_TRUE(app.IsDeploymentPhase()) << who;
    CMapHand hand(player);
    CKDRDoc& doc = hand.Doc();
    hand.HideUnits();
    const auto [nDitchSide, nDitch] = FindDitch(doc);
    ASSERT_GE(nDitchSide, 0) << who << ": the ditch";
    std::set<int> kinds;
    // Each obstacle turned by a different number of mils, each crater's
    // time to fire set anew.
    CObstacleArray* pOwn = doc.GetObstacles()->GetSideArray(0);
    ASSERT_NE(pOwn, nullptr) << who;
    for (int i = 0; i < pOwn->GetSize(); ++i)
    {
        CObstacle* pObstacle = pOwn->GetObstacle(i);
        if (pObstacle == nullptr)
            continue;
        const std::string what = std::string(who) + ", own obstacle " + std::to_string(i);
        kinds.insert(pObstacle->m_nType);
        const int nAttitude = (pObstacle->m_nAttitude + 150 + 50 * i) % 6400;
        const bool bCrater = pObstacle->m_nType == CObstacle::kRoadCrater;
        const SMapPoint home{pObstacle->m_fX, pObstacle->m_fY};
        const long long nTimeBefore = pObstacle->m_tsTime.GetTotalSeconds();
        ui.ExpectDialog(IDD_OBSTACLE, IDOK,
                        [nAttitude, bCrater](CDialog& d)
                        {
                            d.SetDlgItemText(IDC_OBSTACLE_ATTITUDE, std::to_string(nAttitude).c_str());
                            if (!bCrater)
                                return;
                            d.SetDlgItemText(IDC_OBSTACLE_DAYS, "0");
                            d.SetDlgItemText(IDC_OBSTACLE_HOURS, "1");
                            d.SetDlgItemText(IDC_OBSTACLE_MINUTES, "2");
                            d.SetDlgItemText(IDC_OBSTACLE_SECONDS, "3");
                        });
        hand.RightPress(hand.Show(home));
        EXPECT_TRUE(ui.IsScriptDone()) << what << ": not shown " << ui.DescribeRemaining().GetString();
        ui.ClearScript();
        EXPECT_EQ(pObstacle->m_nAttitude, nAttitude) << what;
        EXPECT_EQ(pObstacle->m_tsTime.GetTotalSeconds(), bCrater ? 3723 : nTimeBefore) << what;
        hand.Drag(hand.Show(home), kEastward);
        EXPECT_GT(pObstacle->m_fX, home.x) << what << ": dragged";
    }
    const CHoleArray* pHoles = doc.GetHoles()->GetSideArray(0);
    ASSERT_NE(pHoles, nullptr) << who;
    for (int i = 0; i < pHoles->GetSize(); ++i)
    {
        CHole* pHole = pHoles->GetAt(i);
        const std::string what = std::string(who) + ", own dug position " + std::to_string(i);
        kinds.insert(100 + pHole->m_nKind);
        const int nDirection = 1000 + 300 * i;
        const SMapPoint home{pHole->m_fX, pHole->m_fY};
        ui.ExpectDialog(IDD_HOLE_PROPERTIES, IDOK,
                        [nDirection](CDialog& d)
                        { d.SetDlgItemText(IDC_HOLE_DIRECTION, std::to_string(nDirection).c_str()); });
        hand.RightPress(hand.Show(home));
        EXPECT_TRUE(ui.IsScriptDone()) << what << ": not shown " << ui.DescribeRemaining().GetString();
        ui.ClearScript();
        EXPECT_NEAR(pHole->m_fFacing, nDirection * 0.0009817478f, 1e-5f) << what;
        hand.Drag(hand.Show(home), kEastward);
        EXPECT_GT(pHole->m_fX, home.x) << what << ": dragged";
    }
    EXPECT_EQ(kinds.size(), nKinds) << who;
    // The ditch once more, by each player: his own on the friendly side's
    // copy only.
    const CObstacle* pDitch = doc.GetObstacles()->GetSideArray(nDitchSide)->GetAt(nDitch);
    const SMapPoint before{pDitch->m_fX, pDitch->m_fY};
    hand.Drag(hand.Show(before), kEastward);
    EXPECT_EQ(pDitch->m_fX != before.x, nDitchSide == 0) << who << ": the ditch on side " << nDitchSide;
    EXPECT_TRUE(ui.IsScriptDone()) << who << ": " << ui.DescribeRemaining().GetString();
}

// The copy's ground and units, each as one text, in the order they are
// told and compared.
std::vector<std::string> GroundOf(CPlayer& player)
{
    CKDRDoc& doc = *player.App().GetActiveDocument();
    return {GroundObstacles(doc), GroundHoles(doc), SideState(player.App(), 0), SideState(player.App(), 1)};
}

const char* const kGroundParts[] = {"obstacles", "holes", "own units", "picture"};
}  // namespace

// The host stops the clock: each copy's picture of the other's units is
// then what the other holds, as its obstacles and dug positions are.
TEST(MultiplayerProcesses, WhatEachPlayerChangesOfHisGroundInDeploymentLiesAlikeOnBothCopies)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (IsTestChild())
    {
        const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
        CPlayer bob("bob", lobbyBase);
        ASSERT_NO_FATAL_FAILURE(StartBobInAlicesGame(bob, lobbyBase));
        // The crater (the chemical area has no dialog); vehicle positions.
        ASSERT_NO_FATAL_FAILURE(EditTheOwnGround(bob, "bob", 2));
        PlayInStep(
            bob, [](long long) {},
            [&]
            {
                const std::vector<std::string> ground = GroundOf(bob);
                for (size_t k = 0; k < ground.size(); ++k)
                    Say(std::string("bob ground ") + kGroundParts[k] + " " + ground[k]);
            });
        return;
    }
    CHostForChild game;
    ASSERT_NO_FATAL_FAILURE(game.Start());
    CPlayer& alice = game.Alice();
    CChildProcess& bob = game.Bob();
    // The mine field, the wire and the neutral ditch; vehicle and dismount
    // positions.
    ASSERT_NO_FATAL_FAILURE(EditTheOwnGround(alice, "alice", 5));
    HoldOwnFire(*alice.App().GetActiveDocument()->GetUnits());
    PlayInStepWithBob(alice, bob, [&](long long nSeconds) { return nSeconds >= kGroundSeconds; });
    const std::vector<std::string> aliceHolds = GroundOf(alice);
    std::vector<std::string> bobHolds;
    for (const char* pPart : kGroundParts)
        bobHolds.push_back(LastLine(bob.Output(), std::string("bob ground ") + pPart + " "));
    EXPECT_EQ(aliceHolds[0], bobHolds[0]) << "the obstacles";
    EXPECT_EQ(aliceHolds[1], bobHolds[1]) << "the dug positions";
    EXPECT_EQ(aliceHolds[2], bobHolds[3]) << "alice's units, and bob's picture of them";
    EXPECT_EQ(bobHolds[2], aliceHolds[3]) << "bob's units, and alice's picture of them";
}
