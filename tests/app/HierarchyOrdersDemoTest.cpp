// The demo's "1st Tank" given formations and missions as the player gives
// them: switched from its wedge to "&SBF/Defense" it takes its positions
// round its leader, wherever that stands; given "Seize the Crossing" a
// second time with another objective it drives to the new one.
#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/FormationOrder.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderArray.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include "support/OpenDemo.h"

#include "../../tools/demo_orders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
float DistanceTo(const CNode* pNode, float fX, float fY)
{
    return pNode != nullptr ? std::hypot(pNode->m_fX - fX, pNode->m_fY - fY) : 1e9f;
}

const CNode* LastNode(const CNodeArray& path) { return path.GetSize() > 0 ? path.GetAt(path.GetSize() - 1) : nullptr; }
}  // namespace

TEST(HierarchyOrdersDemo, SupportByFireIsAnchoredAtTheLeaderNotAtTheMapsCorner)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("sbf-anchor-demo");
    ASSERT_TRUE(demo.Open());
    CKDRDoc* pDoc = demo.App().GetActiveDocument();
    CKDRUnits* pUnits = pDoc->GetUnits();
    CHierarchyPlatoon* pFirst = pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pFirst->m_pOrders->GetFormationOrder(), nullptr);
    ASSERT_EQ(pFirst->m_pOrders->GetFormationOrder()->m_strTemplate, "Wedge");

    // Its wedge led south-west: the wedge's reference point, seen from the
    // leader, lies to the north-east, a few tens of metres each way.
    float fLeadX = 0.0f;
    float fLeadY = 0.0f;
    ASSERT_TRUE(pFirst->GetLeaderPosition(fLeadX, fLeadY, pUnits));
    CNodeArray southWest;
    southWest.AddNode(fLeadX, fLeadY);
    southWest.AddNode(fLeadX - 400.0f, fLeadY - 400.0f);
    ASSERT_EQ(pFirst->PlanPath(&southWest, pUnits, pDoc->GetGameMap(), pDoc->GetDatabase(), kUnsetFloat, kUnsetFloat),
              1);
    const CUOrdPlatoonFormation* pWedge = pFirst->m_pOrders->GetFormationOrder();
    ASSERT_NE(pWedge, nullptr);
    ASSERT_GT(pWedge->m_fReferenceX, 0.0f);
    ASSERT_GT(pWedge->m_fReferenceY, 0.0f);
    const CUnit* pLeader = pFirst->GetLeaderElement()->GetUnit(pUnits, pFirst->m_nSide);
    ASSERT_NE(pLeader, nullptr);
    // The old anchor: the offset taken for a map point, near the corner.
    const float fOffsetX = pWedge->m_fReferenceX;
    const float fOffsetY = pWedge->m_fReferenceY;
    const float fAnchorX = pLeader->m_fX + fOffsetX;
    const float fAnchorY = pLeader->m_fY + fOffsetY;

    // &SBF/Defense from its menu: the positions are sought round that point.
    ASSERT_EQ(pFirst->SetFormationByIndex(FORMATION_SBF_DEFENSE, pUnits, pDoc->GetGameMap(), pDoc->GetDatabase()), 1);
    ASSERT_NE(pFirst->m_pOrders->GetFormationOrder(), nullptr);
    EXPECT_TRUE(pFirst->m_pOrders->GetFormationOrder()->IsSpecial());
    // The platoon's path holds its position and, past the anchor, the
    // point it faces there: one orienting step (10 m) from the anchor.
    ASSERT_EQ(pFirst->m_pPath->GetSize(), 2);
    EXPECT_NEAR(DistanceTo(pFirst->m_pPath->GetAt(1), fAnchorX, fAnchorY), 10.0f, 1.0f);
    for (int i = 0; i < pFirst->GetSize(); ++i)
    {
        const CUnit* pTank = pFirst->GetElement(i)->GetUnit(pUnits, pFirst->m_nSide);
        ASSERT_NE(pTank, nullptr);
        const CNode* pEnd = LastNode(*pTank->m_pPath);
        EXPECT_LT(DistanceTo(pEnd, fAnchorX, fAnchorY), 200.0f) << pTank->m_strName.GetString();
        EXPECT_GT(DistanceTo(pEnd, fOffsetX, fOffsetY), 500.0f)
            << pTank->m_strName.GetString() << " drives to the map's corner";
    }
}

TEST(HierarchyOrdersDemo, SeizeGivenAgainWithAnotherObjectiveDrivesToTheNewOne)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("seize-twice-demo");
    ASSERT_TRUE(demo.Open());
    CKDRDoc* pDoc = demo.App().GetActiveDocument();
    CKDRUnits* pUnits = pDoc->GetUnits();
    CHierarchyPlatoon* pFirst = pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pFirst, nullptr);
    const CUOrdAIOrder* pLibrary = CKDRUnits::FindAIOrderByName(pUnits->m_pSOP, demo_orders::AI_ORDER_NAME);
    ASSERT_NE(pLibrary, nullptr);

    // The order with its crossing and assault position moved by (dx, dy).
    auto seize = [pLibrary](float dx, float dy)
    {
        auto pOrder = std::make_unique<CUOrdAIOrder>(*pLibrary);
        auto* pCrossing =
            dynamic_cast<CUOrdAIOrderDataObjective*>(pOrder->m_pData->FindByName(demo_orders::CROSSING));
        auto* pAssault = dynamic_cast<CUOrdAIOrderDataORP*>(pOrder->m_pData->FindByName("Assault Position"));
        EXPECT_NE(pCrossing, nullptr);
        EXPECT_NE(pAssault, nullptr);
        if (pCrossing != nullptr && pAssault != nullptr)
        {
            pCrossing->m_nLeft += static_cast<int>(dx);
            pCrossing->m_nRight += static_cast<int>(dx);
            pCrossing->m_nTop += static_cast<int>(dy);
            pCrossing->m_nBottom += static_cast<int>(dy);
            pAssault->m_fPointX += dx;
            pAssault->m_fPointY += dy;
        }
        return pOrder;
    };
    const float fFirstX = static_cast<float>(demo_orders::kCrossingX) + demo_orders::kAssaultOvershoot;
    const float fFirstY = static_cast<float>(demo_terrain::kSaddleY);
    constexpr float kNorth = 500.0f;

    std::unique_ptr<CUOrdAIOrder> pFirstOrder = seize(0.0f, 0.0f);
    ASSERT_EQ(pFirst->SetAIOrder(pFirstOrder.get(), pUnits, pDoc->GetGameMap(), pDoc->GetDatabase(),
                                 pDoc->GetObstacles(), pDoc->GetHoles()),
              1);
    EXPECT_LT(DistanceTo(LastNode(*pFirst->m_pPath), fFirstX, fFirstY), 150.0f);

    // Again, the crossing 500 m further north: a new mission, driven there.
    std::unique_ptr<CUOrdAIOrder> pSecondOrder = seize(0.0f, kNorth);
    ASSERT_EQ(pFirst->SetAIOrder(pSecondOrder.get(), pUnits, pDoc->GetGameMap(), pDoc->GetDatabase(),
                                 pDoc->GetObstacles(), pDoc->GetHoles()),
              1);
    const CUOrdAIOrder* pRunning = pFirst->m_pOrders->GetAIOrder();
    ASSERT_NE(pRunning, nullptr);
    const auto* pObjective =
        dynamic_cast<const CUOrdAIOrderDataObjective*>(pRunning->m_pData->FindByName(demo_orders::CROSSING));
    ASSERT_NE(pObjective, nullptr);
    EXPECT_EQ(pObjective->m_nBottom, static_cast<int>(demo_terrain::kSaddleY) + 150 + static_cast<int>(kNorth));
    EXPECT_LT(DistanceTo(LastNode(*pFirst->m_pPath), fFirstX, fFirstY + kNorth), 150.0f);
    EXPECT_GT(DistanceTo(LastNode(*pFirst->m_pPath), fFirstX, fFirstY), 300.0f);
}
