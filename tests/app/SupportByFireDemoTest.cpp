// The player's "Support by Fire" mission in the demo: chosen from the
// platoon's mission list and executed with the author's values, it drives
// the platoon to the support-by-fire position placed on the map and, once
// there, has it suppress the engagement area placed with it.

#include "AIOrderPhase.h"
#include "DocTestSupport.h"
#include "SeededPasses.h"

#include "../../tools/demo_orders.h"
#include "ai/UOrdAIOrder.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"
#include "units/KDRUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr DWORD kPassMs = 750;
constexpr float kRate = 4.0f;  // three game seconds a pass
constexpr int kPasses = 200;
constexpr float kOnThePosition = 10.0f;  // metres

const CUOrdSuppress* SuppressOrder(const CHierarchyPlatoon* pElement)
{
    for (int i = 0; pElement != nullptr && i < pElement->m_pOrders->GetSize(); ++i)
    {
        if (const auto* pSuppress = dynamic_cast<const CUOrdSuppress*>(pElement->m_pOrders->GetAt(i)))
            return pSuppress;
    }
    return nullptr;
}
}  // namespace

TEST(SupportByFireDemo, ThePlatoonDrivesToItsPositionAndSuppressesTheArea)
{
    CDocShell shell;
    const fs::path tool = fs::path(KDR_BINARY_DIR) / "kdrdemo";
    if (!fs::exists(tool))
        GTEST_SKIP() << "the demo writer is not built";
    const std::string command = "\"" + tool.string() + "\" \"" + shell.StartDir().string() + "\" >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRApp& app = shell.App();
    CKDRDoc& doc = shell.Doc();
    CKDRUnits* pUnits = doc.GetUnits();
    CHierarchyPlatoon* pPlatoon = pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);

    // Mission/Support by Fire on the platoon's map menu, executed as the
    // author left its sheet.
    CStringArray names;
    pPlatoon->ListAIOrderNames(pUnits, names);
    int nItem = -1;
    for (int i = 0; i < names.GetSize(); ++i)
        nItem = names.GetAt(i) == demo_orders::SBF_ORDER_NAME ? i : nItem;
    ASSERT_GE(nItem, 0);
    ASSERT_EQ(pPlatoon->IssueAIOrderByIndex(nItem, pUnits, doc.GetGameMap(), doc.GetDatabase()), 1);
    while (app.PumpWaitingMessage())
    {
    }
    ASSERT_TRUE(pUnits->IsEditingAIOrder());
    ASSERT_EQ(pUnits->ApplyAIOrder(pPlatoon, doc.GetGameMap(), doc.GetDatabase()), 1);
    EXPECT_EQ(PhaseOf(pPlatoon), "Move To Position");

    CSeededRun clock(app, doc, 5252, kRate, kPassMs);
    // The fire begins once the platoon stands about the position; its
    // leader drives on onto it.
    std::string phaseAtFire;
    float fTargetX = kUnsetFloat;
    float fTargetY = kUnsetFloat;
    float fRange = 0.0f;
    float fClosest = 1e9f;  // the leader's, once the fire began
    for (int i = 0; i < kPasses && !clock.MissionOver(); ++i)
    {
        ASSERT_TRUE(clock.Pass());
        pPlatoon = pUnits->FindElementByName("1st Tank");
        ASSERT_NE(pPlatoon, nullptr) << "pass " << i;
        const CUOrdSuppress* pSuppress = SuppressOrder(pPlatoon);
        if (pSuppress != nullptr && fTargetX == kUnsetFloat)
        {
            phaseAtFire = PhaseOf(pPlatoon);
            fTargetX = pSuppress->m_fTargetX;
            fTargetY = pSuppress->m_fTargetY;
            fRange = pSuppress->m_fRange;
        }
        float fX = kUnsetFloat;
        float fY = kUnsetFloat;
        if (fTargetX != kUnsetFloat && pPlatoon->GetLeaderPosition(fX, fY, pUnits))
            fClosest = std::min(fClosest, std::hypot(fX - demo_orders::kSbfPointX, fY - demo_orders::kSbfPointY));
        if (fClosest < kOnThePosition)
            break;
    }

    ASSERT_NE(fTargetX, kUnsetFloat) << "no suppress order";
    EXPECT_NE(phaseAtFire, "Move To Position");
    EXPECT_FLOAT_EQ(fTargetX, static_cast<float>(demo_orders::kApproachX));
    EXPECT_FLOAT_EQ(fTargetY, static_cast<float>(demo_orders::kApproachY));
    EXPECT_GT(fRange, 0.0f);
    EXPECT_LT(fClosest, kOnThePosition) << "the leader never reached the position";
}
