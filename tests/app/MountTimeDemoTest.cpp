// The demo played alone through Time/Start at 8x, the millisecond counter
// driven by hand: the scenario lets the teams of two enemy carriers out
// eight minutes in. Nobody gets out before that time. Played from the own
// side the computer's teams of those carriers are out soon after it, those
// the fight left alive: the carriers stand by then, open their ramps and
// let the teams out one by one; the player's teams stay aboard past it, as
// nobody ordered them out.
// Played from the enemy side, the computer now moves the company team,
// whose scenario gave its teams no time: they stay aboard; the enemy's
// teams are the player's and stay aboard past their time too.

#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/GameClock.h"
#include "platform/core/Timer.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Wnd.h"
#include "units/KDRUnits.h"

#include "support/DemoInstall.h"

#include "DemoRiders.h"
#include "MultiplayerProcessSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using demo_riders::TableRiders;
using demo_riders::TeamsOut;

namespace
{
// The teams named in the list that still live and ride in a carrier: a
// carrier destroyed with its teams aboard takes them with it.
std::string LivingAboard(CKDRUnits& units, int nKind, const std::vector<std::string>& names)
{
    std::string line;
    for (int a = 0; a < units.GetArrayCount(nKind); ++a)
    {
        int nArray = a;
        CUnitArray* pArray = units.GetArrayOfKind(nKind, nArray);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        {
            const CUnit* pUnit = pArray->GetAt(i);
            if (pUnit != nullptr && pUnit->IsCarried() && !pUnit->m_bDestroyed &&
                std::find(names.begin(), names.end(), pUnit->m_strName.GetString()) != names.end())
                line += std::string(pUnit->m_strName.GetString()) + ";";
        }
    }
    return line;
}
}  // namespace

namespace
{
// The game seconds played: two minutes past the scenario's time.
constexpr long long kPlayedSeconds = demo_units::kEnemyDismountSeconds + 120;
// Real milliseconds the counter moves on between two looks: 80 game
// milliseconds at 8x. Every unit's move step serves one waiting message,
// so a movement pass takes in about as many steps of the counter as there
// are units; small steps keep a pass to a few game seconds, as in play,
// and the mount times are seen when they come.
constexpr DWORD kStepMs = 10;
// The demo's carrier opens its ramp in 5 s and lets a team out every
// 15 s: its two teams are out 35 s after their time; the rest is the
// passes' own length.
constexpr long long kAllOutWithinSeconds = 60;
}  // namespace

TEST(MountTimeDemo, TheComputersTeamsGetOutAtTheScenariosTimeThePlayersAndThoseGivenNoTimeStayAboard)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    using demo_units::kEnemy;
    using demo_units::kFriendly;
    const int nEnemyRows = static_cast<int>(std::size(kEnemy));
    const std::string enemyAll = TableRiders(kEnemy, nEnemyRows, false, false);
    const std::string friendly = TableRiders(kFriendly, static_cast<int>(std::size(kFriendly)), false, false);
    // The company team's teams whose carriers no route tells to dismount on
    // contact: nothing but a timed dismount could let them out.
    std::vector<std::string> unordered;
    for (const demo_units::Placement& row : kFriendly)
    {
        if (row.carrier == demo_units::kOnFoot)
            continue;
        const std::string carrier = kFriendly[row.carrier].name;
        if (std::none_of(std::begin(demo_units::kCarrierRoutes), std::end(demo_units::kCarrierRoutes),
                         [&](const demo_units::Route& route) { return carrier == route.name; }))
            unordered.push_back(row.name);
    }
    ASSERT_FALSE(unordered.empty());
    // The enemy's teams of the carriers the scenario lets out early.
    std::vector<std::string> early;
    for (const demo_units::Placement& row : kEnemy)
    {
        if (row.carrier != demo_units::kOnFoot &&
            std::find(std::begin(demo_units::kEarlyDismountCarriers), std::end(demo_units::kEarlyDismountCarriers),
                      std::string(kEnemy[row.carrier].name)) != std::end(demo_units::kEarlyDismountCarriers))
            early.push_back(row.name);
    }
    ASSERT_FALSE(early.empty());
    ASSERT_FALSE(TableRiders(kEnemy, nEnemyRows, true, false).empty());
    ASSERT_FALSE(friendly.empty());
    for (const bool bEnemySide : {false, true})
    {
        SCOPED_TRACE(bEnemySide ? "played from the enemy side" : "played from the own side");
        const CDemoInstall demo(bEnemySide ? "mount-time-enemy" : "mount-time-own");
        ASSERT_TRUE(demo.Write());
        CScriptedUi ui;
        ui.SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.GetString(); });
        // The game second each change of the aboard lists was seen at:
        // the enemy's, then the friendly side's.
        std::vector<std::pair<long long, std::string>> history;
        long long nPlayed = 0;
        {
            CUiServiceScope scope(&ui);
            CKDRApp app;
            ASSERT_TRUE(app.InitInstance());
            // As the single game's side choice leaves it.
            app.m_bEnemySideChosen = bEnemySide ? TRUE : FALSE;
            app.m_bEnemySideInSession = bEnemySide ? TRUE : FALSE;
            ASSERT_NE(app.OpenDocumentFile(demo.Scenario().string().c_str()), nullptr);
            ASSERT_EQ(app.IsPlayingEnemySide(), bEnemySide ? TRUE : FALSE);
            CKDRUnits* pUnits = app.GetActiveDocument()->GetUnits();
            ASSERT_NE(pUnits, nullptr);
            const int nEnemyKind = bEnemySide ? 0 : 1;
            const auto look = [&]
            {
                const long long nSeconds = app.GetGameClock()->m_tsElapsed.GetTotalSeconds();
                const std::string aboard = TeamsOut(*pUnits, nEnemyKind, true) + "|" +
                                           TeamsOut(*pUnits, 1 - nEnemyKind, true) + "|" +
                                           LivingAboard(*pUnits, nEnemyKind, early);
                if (history.empty() || history.back().second != aboard)
                    history.emplace_back(nSeconds, aboard);
                nPlayed = nSeconds;
            };
            look();

            SetManualTime(1000000);
            CFrameWnd* pFrame = app.GetMainFrame();
            app.PostCommand(pFrame, ID_TIME_START);
            app.PostCommand(pFrame, ID_TIME_COMPRESSION_8);
            // The counter kStepMs on, then a look, until the time is played.
            // A few game seconds more than played: the last steps are taken
            // in by the stop's pass.
            const int nSteps = static_cast<int>((kPlayedSeconds + 8) * 1000 / 8 / kStepMs);
            for (int i = 0; i < nSteps; ++i)
            {
                app.PostWork(&app, [] { AdvanceManualTime(kStepMs); });
                app.PostWork(&app, look);
            }
            app.PostCommand(pFrame, ID_TIME_STOP);
            ui.ExpectMessage("Warning!", multiplayer_process::kDeploymentWarning, IDYES);
            EXPECT_TRUE(app.PumpWaitingMessage());
            EXPECT_FALSE(app.IsClockRunning());
            UseRealTime();
            app.m_pMainWnd->DestroyWindow();
            CWnd::FlushDeferredDeletes();
        }
        EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();

        std::string told;
        for (const auto& [nSeconds, aboard] : history)
            told += "  " + std::to_string(nSeconds) + " s: " + aboard + "\n";
        ASSERT_GE(nPlayed, kPlayedSeconds) << told;
        ASSERT_FALSE(history.empty());
        const std::string atStart = enemyAll + "|" + friendly;
        const std::string& first = history.front().second;
        EXPECT_EQ(first.substr(0, first.rfind('|')), atStart) << told;
        // Nobody gets out before the scenario's time; after it neither the
        // player's teams nor the company team's, whoever moves them (the
        // company team's carriers told to dismount on contact may let
        // theirs out once fired on, so only the others count). Played from
        // the own side, every early team still living is out within the
        // carriers' unloading after the time. The fight decides whether
        // the early carriers live until then: the player's tanks may
        // destroy them, teams and all, first.
        const long long nAllOutBy = demo_units::kEnemyDismountSeconds + kAllOutWithinSeconds;
        for (size_t i = 0; i < history.size(); ++i)
        {
            const auto& [nSeconds, picture] = history[i];
            const std::string livingEarly = picture.substr(picture.rfind('|') + 1);
            const std::string aboard = picture.substr(0, picture.rfind('|'));
            const std::string enemyAboard = aboard.substr(0, aboard.find('|'));
            const std::string friendlyAboard = ";" + aboard.substr(aboard.find('|') + 1);
            for (const std::string& name : unordered)
            {
                EXPECT_NE(friendlyAboard.find(";" + name + ";"), std::string::npos)
                    << name << " at " << nSeconds << " s\n" << told;
            }
            if (nSeconds <= demo_units::kEnemyDismountSeconds || bEnemySide)
            {
                EXPECT_EQ(enemyAboard, enemyAll) << "at " << nSeconds << " s\n" << told;
            }
            // Every picture still shown past the bound.
            const bool bShownPastBound = i + 1 == history.size() || history[i + 1].first > nAllOutBy;
            if (!bEnemySide && bShownPastBound)
            {
                EXPECT_EQ(livingEarly, "") << "from " << nSeconds << " s\n" << told;
            }
        }
    }
}
