// The demo's AI orders in a running game without a window: the player
// gives "1st Tank" the mission "Seize the Crossing" from its map menu's
// Mission list, the enemy company holds the saddle with the order its
// hierarchy file gave it, and the passes of the game loop run them under
// the hand-driven millisecond counter with the random numbers seeded. The
// same start gives the same phases on the same passes, and the platoon
// takes the crossing under the enemy's fire.

#include "AIOrderPhase.h"
#include "SeededPasses.h"
#include "StartDirTestSupport.h"

#include "../../tools/demo_orders.h"
#include "ai/UOrdAIOrder.h"
#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/UnitOrderArray.h"
#include "platform/ui/App.h"
#include "shell/HeadlessShell.h"
#include "units/KDRUnits.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int kPasses = 200;
constexpr DWORD kPassMs = 750;
constexpr float kRate = 4.0f;  // three game seconds a pass

struct SRun
{
    // Each change of either side's phase: the pass and the two phases.
    std::vector<std::string> changes;
    std::vector<CString> messages;
};
}  // namespace

class AIOrderDemo : public StartDirTest
{
protected:
    AIOrderDemo() : StartDirTest("kdr-aidemo-") {}

    void SetUp() override
    {
        StartDirTest::SetUp();
        const fs::path tool = fs::path(KDR_BINARY_DIR) / "kdrdemo";
        if (!fs::exists(tool))
            GTEST_SKIP() << "the demo writer is not built";
        const std::string command = "\"" + tool.string() + "\" \"" + m_root.string() + "\" >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        fs::create_directories(m_root / "Savegame");
    }

    void TearDown() override
    {
        UseRealTime();
        StartDirTest::TearDown();
    }

    SRun Play(unsigned seed)
    {
        SRun run;
        CKDRApp app;
        // The reports are recorded; the clock stays the application's.
        CHeadlessShell shell;
        SetPlayService(&app);
        auto pDoc = std::make_unique<CKDRDoc>();
        CKDRDoc& doc = *pDoc;
        doc.SetDirectories((m_root / "Data").string().c_str(), (m_root / "Savegame").string().c_str());
        EXPECT_TRUE(doc.OnOpenDocument((m_root / "Data" / "demo.asc").string().c_str()));
        CKDRUnits* pUnits = doc.GetUnits();
        CHierarchyPlatoon* pTank = pUnits != nullptr ? pUnits->FindElementByName("1st Tank") : nullptr;
        CHierarchyPlatoon* pEnemy = pUnits != nullptr ? pUnits->FindElementByName("Saddle Company") : nullptr;
        EXPECT_NE(pTank, nullptr);
        EXPECT_NE(pEnemy, nullptr);
        if (pTank == nullptr || pEnemy == nullptr)
            return run;
        EXPECT_EQ(PhaseOf(pEnemy), "Watch") << "the order the enemy's hierarchy file gave";

        // Mission/Seize the Crossing on the platoon's map menu.
        CStringArray names;
        pTank->ListAIOrderNames(pUnits, names);
        int nItem = -1;
        for (int i = 0; i < names.GetSize(); ++i)
            nItem = names.GetAt(i) == demo_orders::AI_ORDER_NAME ? i : nItem;
        EXPECT_GE(nItem, 0);
        EXPECT_EQ(pTank->IssueAIOrderByIndex(nItem, pUnits, doc.GetGameMap(), doc.GetDatabase()), 1);
        while (app.PumpWaitingMessage())
        {
        }
        EXPECT_EQ(PhaseOf(pTank), "-") << "given only once its edit is confirmed";
        // Execute on the sheet with the author's values (the sheet and its
        // map points are AIOrderSheetDemoTest's).
        EXPECT_TRUE(pUnits->IsEditingAIOrder());
        EXPECT_EQ(pUnits->ApplyAIOrder(pTank, doc.GetGameMap(), doc.GetDatabase()), 1);
        EXPECT_FALSE(pUnits->IsEditingAIOrder());
        EXPECT_EQ(PhaseOf(pTank), "Move Out");

        // Time/Start: the deployment phase ends and the window opens.
        app.m_bWithdrawArenaPost = TRUE;
        app.m_nWithdrawPasses = -1;
        {
            CSeededRun clock(app, doc, seed, kRate, kPassMs);
            std::string last;
            for (int i = 0; i < kPasses && !clock.MissionOver(); ++i)
            {
                if (!clock.Pass())
                    break;
                // An element wiped out is gone from the hierarchy.
                pTank = pUnits->FindElementByName("1st Tank");
                pEnemy = pUnits->FindElementByName("Saddle Company");
                const std::string now = PhaseOf(pTank) + " / " + PhaseOf(pEnemy);
                if (now != last)
                    run.changes.push_back(std::to_string(i) + ": " + now);
                last = now;
                // Both orders over: the mission's own end is another story.
                if (PhaseOf(pTank) == "-" && PhaseOf(pEnemy) == "-")
                    break;
            }
        }
        run.messages = shell.m_shownMessages;
        return run;
    }
};

TEST_F(AIOrderDemo, SeizeTheCrossingAndHoldTheSaddleRunTheSameTwice)
{
    const SRun first = Play(1);
    const SRun second = Play(1);
    ASSERT_FALSE(first.changes.empty());
    EXPECT_EQ(first.changes.front(), "0: Move Out / Watch");
    EXPECT_EQ(first.changes, second.changes);
    EXPECT_EQ(first.messages, second.messages);
    for (const std::string& change : first.changes)
        std::printf("  %s\n", change.c_str());

    // The platoon sets out in its wedge for the crossing, firing on the
    // move, assaults and completes the mission; the enemy watches until it
    // enters the box west of the saddle, defends, and once it is down to
    // four vehicles gives its order up and falls back.
    std::vector<std::string> tank;
    std::vector<std::string> enemy;
    for (const std::string& change : first.changes)
    {
        const size_t colon = change.find(": ");
        const size_t slash = change.find(" / ");
        const std::string mine = change.substr(colon + 2, slash - colon - 2);
        const std::string theirs = change.substr(slash + 3);
        if (tank.empty() || tank.back() != mine)
            tank.push_back(mine);
        if (enemy.empty() || enemy.back() != theirs)
            enemy.push_back(theirs);
    }
    EXPECT_EQ(tank, (std::vector<std::string>{"Move Out", "Assault", "(done)", "-"}));
    ASSERT_GE(enemy.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(enemy.begin(), enemy.begin() + 3),
              (std::vector<std::string>{"Watch", "Defend", "-"}));
    ASSERT_EQ(first.messages.size(), 1u);
    EXPECT_EQ(std::string(first.messages[0]).rfind("Mission Complete!", 0), 0u) << first.messages[0].GetString();
    EXPECT_NE(std::string(first.messages[0]).find("1st Tank completed the mission, Seize the Crossing"),
              std::string::npos);
}

