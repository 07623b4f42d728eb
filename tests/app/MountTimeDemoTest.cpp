// The demo played alone through Time/Start at 8x, the millisecond counter
// driven by hand: the scenario lets the teams of two enemy carriers out
// eight minutes in. Played from the own side, the computer's enemy teams
// get out then and not before, the rest of the enemy staying aboard, and
// the player's teams stay aboard, as nobody ordered them out. Played from
// the enemy side, the computer now moves the company team, whose scenario
// gave its teams no time: they stay aboard; the enemy's teams are the
// player's and stay aboard past their time too.

#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/GameClock.h"
#include "database/VCapKinds.h"
#include "platform/core/Timer.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Wnd.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include "support/DemoInstall.h"

#include "../../tools/demo_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The game seconds played: a minute past the scenario's time.
constexpr long long kPlayedSeconds = demo_units::kEnemyDismountSeconds + 60;
// Real milliseconds a pass: two game seconds at 8x.
constexpr DWORD kPassMs = 250;

// The teams of the scenario side's table that ride in its carriers, by
// name, sorted; bEarly picks the teams of the carriers the scenario lets
// out early, or the others.
std::vector<std::string> TableRiders(bool bEnemy, bool bEarly)
{
    const demo_units::Placement* rows = bEnemy ? demo_units::kEnemy : demo_units::kFriendly;
    const int nRows =
        bEnemy ? static_cast<int>(std::size(demo_units::kEnemy)) : static_cast<int>(std::size(demo_units::kFriendly));
    std::vector<std::string> names;
    for (int i = 0; i < nRows; ++i)
    {
        if (rows[i].carrier == demo_units::kOnFoot)
            continue;
        const std::string carrier = rows[rows[i].carrier].name;
        const bool bEarlyCarrier =
            bEnemy && std::find(std::begin(demo_units::kEarlyDismountCarriers),
                                std::end(demo_units::kEarlyDismountCarriers),
                                carrier) != std::end(demo_units::kEarlyDismountCarriers);
        if (bEarlyCarrier == bEarly)
            names.push_back(rows[i].name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The teams of that kind that ride in a carrier, by name, sorted.
std::vector<std::string> Aboard(CKDRUnits& units, int nKind)
{
    std::vector<std::string> names;
    for (int a = 0; a < units.GetArrayCount(nKind); ++a)
    {
        int nArray = a;
        CUnitArray* pArray = units.GetArrayOfKind(nKind, nArray);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        {
            const CUnit* pUnit = pArray->GetAt(i);
            if (pUnit != nullptr && pUnit->FindCapability(VCAP_DISMOUNT) != nullptr && pUnit->IsCarried())
                names.push_back(pUnit->m_strName.GetString());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string line;
    for (const std::string& name : names)
        line += name + ";";
    return line;
}

std::vector<std::string> Both(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}
}  // namespace

TEST(MountTimeDemo, OnlyTheComputersTeamsGetOutAtTheirScenarioTimeFromEitherSide)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const std::vector<std::string> early = TableRiders(true, true);
    const std::vector<std::string> enemyLate = TableRiders(true, false);
    const std::vector<std::string> enemyAll = Both(early, enemyLate);
    const std::vector<std::string> friendly = TableRiders(false, false);
    ASSERT_FALSE(early.empty());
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
                    Joined(Aboard(*pUnits, nEnemyKind)) + "|" + Joined(Aboard(*pUnits, 1 - nEnemyKind));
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
            ui.ExpectMessage("Warning!",
                             "Starting the clock will end\r\nthe deployment phase.\r\nYou will not be able to drag "
                             "move\r\nunits, obstacles, or dug positions.\r\nDo you wish to continue?",
                             IDYES);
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
        const std::string atStart = Joined(enemyAll) + "|" + Joined(friendly);
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.front().second, atStart) << told;
        // Nobody gets out before the scenario's time; after it only the
        // computer's early teams do, and only when the computer moves the
        // enemy.
        const std::string atEnd = bEnemySide ? atStart : Joined(enemyLate) + "|" + Joined(friendly);
        for (const auto& [nSeconds, aboard] : history)
        {
            if (nSeconds <= demo_units::kEnemyDismountSeconds)
            {
                EXPECT_EQ(aboard, atStart) << "at " << nSeconds << " s\n" << told;
            }
        }
        EXPECT_EQ(history.back().second, atEnd) << told;
    }
}
