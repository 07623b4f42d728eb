// The demo played alone through Time/Start at 8x, the millisecond counter
// driven by hand: the scenario lets the teams of two enemy carriers out
// eight minutes in. Nobody gets out before that time. Played from the own
// side, the player's teams stay aboard past it, as nobody ordered them out.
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
// The game seconds played: two minutes past the scenario's time.
constexpr long long kPlayedSeconds = demo_units::kEnemyDismountSeconds + 120;
// Real milliseconds a pass: two game seconds at 8x.
constexpr DWORD kPassMs = 250;
}  // namespace

TEST(MountTimeDemo, NoTeamOfThePlayersNorOneGivenNoTimeGetsOutAtTheScenariosTime)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    using demo_units::kEnemy;
    using demo_units::kFriendly;
    const int nEnemyRows = static_cast<int>(std::size(kEnemy));
    const std::string enemyAll = TableRiders(kEnemy, nEnemyRows, false, false);
    const std::string friendly = TableRiders(kFriendly, static_cast<int>(std::size(kFriendly)), false, false);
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
                const std::string aboard =
                    TeamsOut(*pUnits, nEnemyKind, true) + "|" + TeamsOut(*pUnits, 1 - nEnemyKind, true);
                if (history.empty() || history.back().second != aboard)
                    history.emplace_back(nSeconds, aboard);
                nPlayed = nSeconds;
            };
            look();

            SetManualTime(1000000);
            CFrameWnd* pFrame = app.GetMainFrame();
            app.PostCommand(pFrame, ID_TIME_START);
            app.PostCommand(pFrame, ID_TIME_COMPRESSION_8);
            // One pass a posted item, each kPassMs of the counter on.
            const int nPasses = static_cast<int>(kPlayedSeconds * 1000 / 8 / kPassMs) + 8;
            for (int i = 0; i < nPasses; ++i)
            {
                app.PostWork(&app, [] { AdvanceManualTime(kPassMs); });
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
        const std::string atStart = enemyAll + "|" + friendly;
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.front().second, atStart) << told;
        // Nobody gets out before the scenario's time; after it neither the
        // player's teams nor the company team's, whoever moves them.
        for (const auto& [nSeconds, aboard] : history)
        {
            if (nSeconds <= demo_units::kEnemyDismountSeconds)
            {
                EXPECT_EQ(aboard, atStart) << "at " << nSeconds << " s\n" << told;
            }
        }
        const std::string& atEnd = history.back().second;
        EXPECT_EQ(atEnd.substr(atEnd.find('|') + 1), friendly) << told;
        if (bEnemySide)
        {
            EXPECT_EQ(atEnd, atStart) << told;
        }
    }
}
