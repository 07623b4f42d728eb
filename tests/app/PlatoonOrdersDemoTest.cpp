// The demo's platoons through the document's order commands, as the view
// gives them for a clicked platoon symbol (its units and its name): Stop on
// "1st Tank" halts it and, given again, releases it along its path in
// wedge; Dismount on "3rd Mech" unloads its carriers at once in the
// deployment phase. And the battle run headless: "2nd Tank" follows its
// lead and forms its line when the lead reaches the node that says so;
// "1st Tank" in Wedge waits at its leg's end until all four tanks stand
// at their places, and so goes leg by leg to its last node; Dismount on
// "3rd Mech" lets the teams out and then ends.
#include "app/GamePass.h"
#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "orders/FormationOrder.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "orders/UnitOrderArray.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Wnd.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include "platform/core/Random.h"
#include "platform/core/Timer.h"

#include "support/OpenDemo.h"

#include "../../tools/demo_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr DWORD kStop = 0x1;
constexpr DWORD kSprint = 0x8;

// What a click on the platoon's symbol selects.
std::unique_ptr<CTaskOrgArray> SymbolSelection(const CHierarchyPlatoon& platoon)
{
    auto pList = std::make_unique<CTaskOrgArray>();
    platoon.FillUnitList(pList.get(), TRUE);
    return pList;
}

std::vector<CUnit*> UnitsOf(const CTaskOrgArray& list, CKDRUnits& units)
{
    std::vector<CUnit*> found;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CTaskOrg* pEntry = list.GetAt(i);
        if (pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT)
            found.push_back(units.GetUnit(pEntry->m_nUnit, pEntry->m_nArray, list.m_nSide));
    }
    return found;
}
CUnit* OwnUnitNamed(CKDRUnits& units, const char* name)
{
    for (int i = 0; CUnit* pUnit = units.GetUnit(i, 0, UNIT_KIND_OWN); ++i)
    {
        if (pUnit->m_strName == name)
            return pUnit;
    }
    return nullptr;
}
}  // namespace

TEST(PlatoonOrdersDemo, StopHaltsAndReleasesTheWedgeAndDismountUnloads)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("platoon-orders-demo");
    ASSERT_TRUE(demo.Open());
    CKDRApp& app = demo.App();
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRUnits* pUnits = pDoc->GetUnits();
    ASSERT_NE(pUnits, nullptr);
    CHierarchyPlatoon* pFirst = pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pFirst->m_pOrders->GetFormationOrder(), nullptr);
    EXPECT_EQ(pFirst->m_pOrders->GetFormationOrder()->m_strTemplate, "Wedge");
    ASSERT_EQ(pFirst->m_pPath->GetSize(), 4);
    EXPECT_NE(pFirst->m_pPath->GetAt(1)->m_pOrders->FindToggle(kSprint), kUnset);

    std::unique_ptr<CTaskOrgArray> pSelection = SymbolSelection(*pFirst);
    const std::vector<CUnit*> tanks = UnitsOf(*pSelection, *pUnits);
    ASSERT_EQ(tanks.size(), 4u);
    // Two of the tanks drive their own routes: Stop halts them all.
    EXPECT_TRUE(pDoc->ToggleOrderBitForList(pSelection.get(), kStop, kUnsetFloat, kUnsetFloat));
    for (const CUnit* pTank : tanks)
        EXPECT_TRUE(pTank->HasOrder(kStop)) << pTank->m_strName.GetString();
    EXPECT_TRUE(pFirst->m_pPath->GetAt(0)->HasStop());

    // Again: released along the platoon's path, each tank to its own
    // place of the wedge near the path's end.
    EXPECT_TRUE(pDoc->ToggleOrderBitForList(pSelection.get(), kStop, kUnsetFloat, kUnsetFloat));
    EXPECT_FALSE(pFirst->m_pPath->GetAt(0)->HasStop());
    EXPECT_NE(pFirst->m_pOrders->GetFormationOrder(), nullptr);
    const CNode* pEnd = pFirst->m_pPath->GetAt(pFirst->m_pPath->GetSize() - 1);
    for (const CUnit* pTank : tanks)
    {
        EXPECT_FALSE(pTank->HasOrder(kStop)) << pTank->m_strName.GetString();
        ASSERT_GT(pTank->m_pPath->GetSize(), 1) << pTank->m_strName.GetString();
        const CNode* pLast = pTank->m_pPath->GetAt(pTank->m_pPath->GetSize() - 1);
        EXPECT_LT(std::hypot(pLast->m_fX - pEnd->m_fX, pLast->m_fY - pEnd->m_fY), 300.0f)
            << pTank->m_strName.GetString();
    }

    // Dismount on the mechanised platoon: its carriers let their teams out.
    CHierarchyPlatoon* pMech = pUnits->FindElementByName("3rd Mech");
    ASSERT_NE(pMech, nullptr);
    std::unique_ptr<CTaskOrgArray> pMechSelection = SymbolSelection(*pMech);
    EXPECT_TRUE(pDoc->ToggleDismountForList(pMechSelection.get()));
    for (const CUnit* pUnit : UnitsOf(*pMechSelection, *pUnits))
        EXPECT_FALSE(pUnit->HasPassengers()) << pUnit->m_strName.GetString();
}

TEST(PlatoonOrdersDemo, SecondTankFormsItsLineWhenItsLeadReachesTheNode)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("line-demo");
    ASSERT_TRUE(demo.Open());
    CKDRApp& app = demo.App();
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRUnits* pUnits = pDoc->GetUnits();
    ASSERT_NE(pUnits, nullptr);
    CHierarchyPlatoon* pSecond = pUnits->FindElementByName("2nd Tank");
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pSecond->m_pOrders->GetFormationOrder(), nullptr);
    CUnit* pLead = OwnUnitNamed(*pUnits, demo_units::kLineLead);
    ASSERT_NE(pLead, nullptr);
    EXPECT_EQ(pSecond->GetLeadUnit(pUnits), pLead);
    ASSERT_GT(pLead->m_pPath->GetSize(), demo_units::kLineNode);
    const CNode* pLineNode = pLead->m_pPath->GetAt(demo_units::kLineNode);
    const auto* pLine = dynamic_cast<const CNOrdFormationOrder*>(pLineNode->m_pOrders->FindOfType(NORD_FORMATION));
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->m_strFormation, demo_units::kLineFormation);
    const float fNodeX = pLineNode->m_fX;
    const float fNodeY = pLineNode->m_fY;
    const CNode* pEnd = pLead->m_pPath->GetAt(pLead->m_pPath->GetSize() - 1);
    const float fHeading = std::atan2(pEnd->m_fX - fNodeX, pEnd->m_fY - fNodeY);
    std::vector<CUnit*> tanks;
    for (int i = demo_units::kLinePlatoonFirst; i <= demo_units::kLinePlatoonLast; ++i)
        tanks.push_back(OwnUnitNamed(*pUnits, demo_units::kFriendly[i].name));
    ASSERT_EQ(std::count(tanks.begin(), tanks.end(), nullptr), 0);
    for (int i = 0; i < pSecond->GetSize(); ++i)
    {
        const CHierarchyElement* pElement = pSecond->GetElement(i);
        EXPECT_EQ(pElement->m_bDetached != FALSE, demo_units::IsLineCover(pElement->m_strName))
            << pElement->m_strName.GetString();
    }

    // Two game seconds a pass, seeded, the millisecond counter by hand.
    SRand(2605);
    SetManualTime(1000000);
    app.GetGameClock()->SetRate(4.0f);
    DWORD dwTick = app.StartClock();
    pDoc->PrepareRun(dwTick);
    CGamePass pass(*pDoc, app);
    int nRemainder = 0;
    int nCountdown = 0;
    BOOL bMissionOver = FALSE;
    // Until the lead gets to the node the platoon keeps no formation;
    // on the pass it gets there the platoon takes up the line.
    int nFormedAt = kUnset;
    for (int i = 0; i < 150 && nFormedAt == kUnset; ++i)
    {
        AdvanceManualTime(500);
        ASSERT_TRUE(pass.Run(dwTick, nRemainder, nCountdown, bMissionOver)) << "pass " << i;
        if (pSecond->m_pOrders->GetFormationOrder() != nullptr)
            nFormedAt = i;
    }
    ASSERT_NE(nFormedAt, kUnset) << "no line";
    EXPECT_GT(nFormedAt, 10);
    EXPECT_EQ(pSecond->m_pOrders->GetFormationOrder()->m_strTemplate, demo_units::kLineFormation);
    EXPECT_LT(std::hypot(pLead->m_fX - fNodeX, pLead->m_fY - fNodeY), 25.0f);
    // The node's order was taken up once: the lead's path holds it no more.
    for (int n = 0; n < pLead->m_pPath->GetSize(); ++n)
        EXPECT_EQ(pLead->m_pPath->GetAt(n)->m_pOrders->FindOfType(NORD_FORMATION), nullptr) << n;

    // On: the tanks of the line halt at their stops abreast of the
    // lead, an interval apart across the heading; the detached ones
    // still hold their dug positions.
    for (int i = 0; i < 200; ++i)
    {
        AdvanceManualTime(500);
        ASSERT_TRUE(pass.Run(dwTick, nRemainder, nCountdown, bMissionOver)) << "pass " << i;
    }
    app.StopClock();
    UseRealTime();
    ASSERT_FALSE(pLead->m_bDestroyed);
    std::vector<float> across;
    for (size_t k = 0; k < tanks.size(); ++k)
    {
        const CUnit* pTank = tanks[k];
        SCOPED_TRACE(pTank->m_strName.GetString());
        if (pTank->m_bDestroyed)
            continue;
        if (demo_units::IsLineCover(pTank->m_strName))
        {
            const demo_units::Placement& row = demo_units::kFriendly[demo_units::kLinePlatoonFirst + k];
            EXPECT_EQ(pTank->m_fX, row.x);
            EXPECT_EQ(pTank->m_fY, row.y);
            EXPECT_TRUE(pTank->m_bDugIn);
            continue;
        }
        EXPECT_TRUE(pTank->IsStoppedAtStopNode());
        EXPECT_EQ(pTank->m_pPath->GetSize(), 1);
        const float dx = pTank->m_fX - pLead->m_fX;
        const float dy = pTank->m_fY - pLead->m_fY;
        // Ahead along the heading, and to the right of it.
        EXPECT_NEAR(dx * std::sin(fHeading) + dy * std::cos(fHeading), 0.0f, 5.0f);
        across.push_back(dx * std::cos(fHeading) - dy * std::sin(fHeading));
    }
    ASSERT_EQ(across.size(), 2u);
    EXPECT_GT(std::fabs(across[1] - across[0]), 10.0f);
}

namespace
{
// The demo opened, its clock running two game seconds a pass.
struct RunningDemo
{
    COpenDemo demo;
    CKDRDoc* pDoc = nullptr;
    CKDRUnits* pUnits = nullptr;
    DWORD dwTick = 0;
    int nRemainder = 0;
    int nCountdown = 0;
    BOOL bMissionOver = FALSE;
    std::unique_ptr<CGamePass> pPass;

    explicit RunningDemo(const char* name) : demo(name) {}
    bool Start()
    {
        if (!demo.Open())
            return false;
        pDoc = demo.App().GetActiveDocument();
        pUnits = pDoc->GetUnits();
        SRand(2605);
        SetManualTime(1000000);
        demo.App().GetGameClock()->SetRate(4.0f);
        dwTick = demo.App().StartClock();
        pDoc->PrepareRun(dwTick);
        pPass = std::make_unique<CGamePass>(*pDoc, demo.App());
        return pUnits != nullptr;
    }
    // The enemy holds its fire: the platoon is watched on its way, not
    // in a fight.
    void HoldEnemyFire()
    {
        for (int a = 0; CUnitArray* pArray = pUnits->GetUnitArray(a, UNIT_KIND_OPPOSING); ++a)
        {
            for (int i = 0; i < pArray->GetSize(); ++i)
                pArray->GetAt(i)->m_bHoldFire = TRUE;
        }
    }
    bool Pass()
    {
        AdvanceManualTime(500);
        return pPass->Run(dwTick, nRemainder, nCountdown, bMissionOver) != FALSE;
    }
    ~RunningDemo()
    {
        if (pDoc != nullptr)
            demo.App().StopClock();
        UseRealTime();
    }
};
}  // namespace

TEST(PlatoonOrdersDemo, TheWedgeWaitsAtTheLegEndForAllFourTanks)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    RunningDemo run("wedge-wait-demo");
    ASSERT_TRUE(run.Start());
    CHierarchyPlatoon* pFirst = run.pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pFirst, nullptr);
    std::unique_ptr<CTaskOrgArray> pSelection = SymbolSelection(*pFirst);
    const std::vector<CUnit*> tanks = UnitsOf(*pSelection, *run.pUnits);
    ASSERT_EQ(tanks.size(), 4u);
    // Released as the player does it: Orders/Stop on its symbol, twice.
    EXPECT_TRUE(run.pDoc->ToggleOrderBitForList(pSelection.get(), kStop, kUnsetFloat, kUnsetFloat));
    EXPECT_TRUE(run.pDoc->ToggleOrderBitForList(pSelection.get(), kStop, kUnsetFloat, kUnsetFloat));
    int nNumber = 0;
    ASSERT_NE(pFirst->m_pOrders->GetLowestConditionalStart(nNumber), nullptr);
    // The leg's first start holds while only some tanks stand at their
    // stops, and is taken once all four do.
    int nWaitedWithSome = 0;
    int nTakenAt = kUnset;
    for (int i = 0; i < 400 && nTakenAt == kUnset; ++i)
    {
        run.HoldEnemyFire();
        ASSERT_TRUE(run.Pass()) << "pass " << i;
        pFirst->m_pOrders->GetLowestConditionalStart(nNumber);
        const auto nStopped = std::count_if(tanks.begin(), tanks.end(),
                                            [](const CUnit* pTank) { return pTank->IsStoppedAtStopNode(); });
        if (nNumber != 0)
            nTakenAt = i;
        else if (nStopped > 0 && nStopped < 4)
            ++nWaitedWithSome;
    }
    EXPECT_GT(nWaitedWithSome, 0) << "the first tank at its stop did not hold the others";
    ASSERT_NE(nTakenAt, kUnset) << "the start was never taken";
    for (const CUnit* pTank : tanks)
        EXPECT_FALSE(pTank->m_bDestroyed) << pTank->m_strName.GetString();
}

TEST(PlatoonOrdersDemo, DismountInTheRunningGameLetsTheTeamsOutAndEnds)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    RunningDemo run("dismount-running-demo");
    ASSERT_TRUE(run.Start());
    CHierarchyPlatoon* pMech = run.pUnits->FindElementByName("3rd Mech");
    ASSERT_NE(pMech, nullptr);
    std::unique_ptr<CTaskOrgArray> pSelection = SymbolSelection(*pMech);
    std::vector<CUnit*> carriers;
    for (CUnit* pUnit : UnitsOf(*pSelection, *run.pUnits))
    {
        if (pUnit->HasPassengers())
            carriers.push_back(pUnit);
    }
    ASSERT_EQ(carriers.size(), 4u);
    auto holdsDismount = [&]()
    {
        for (int i = 0; i < pMech->m_pOrders->GetSize(); ++i)
        {
            if (pMech->m_pOrders->GetAt(i)->GetOrderType() == UORD_DISMOUNT)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(run.pDoc->ToggleDismountForList(pSelection.get()));
    EXPECT_TRUE(holdsDismount());
    for (const CUnit* pCarrier : carriers)
        EXPECT_TRUE(pCarrier->HasOrder(kStop)) << pCarrier->m_strName.GetString();
    // The carriers halt, open and let their teams out; the order then ends.
    int nEnded = kUnset;
    for (int i = 0; i < 300 && nEnded == kUnset; ++i)
    {
        ASSERT_TRUE(run.Pass()) << "pass " << i;
        if (!holdsDismount())
            nEnded = i;
    }
    ASSERT_NE(nEnded, kUnset) << "the dismount order never ended";
    for (const CUnit* pCarrier : carriers)
    {
        if (pCarrier->m_bDestroyed)
            continue;
        EXPECT_FALSE(pCarrier->HasPassengers()) << pCarrier->m_strName.GetString();
    }
}

TEST(PlatoonOrdersDemo, TheWedgeDrivesLegByLegToItsLastNode)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    RunningDemo run("wedge-legs-demo");
    ASSERT_TRUE(run.Start());
    CHierarchyPlatoon* pFirst = run.pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_EQ(pFirst->m_pPath->GetSize(), 4);
    const float fLastX = pFirst->m_pPath->GetAt(3)->m_fX;
    const float fLastY = pFirst->m_pPath->GetAt(3)->m_fY;
    std::unique_ptr<CTaskOrgArray> pSelection = SymbolSelection(*pFirst);
    const std::vector<CUnit*> tanks = UnitsOf(*pSelection, *run.pUnits);
    ASSERT_EQ(tanks.size(), 4u);
    EXPECT_TRUE(run.pDoc->ToggleOrderBitForList(pSelection.get(), kStop, kUnsetFloat, kUnsetFloat));
    EXPECT_TRUE(run.pDoc->ToggleOrderBitForList(pSelection.get(), kStop, kUnsetFloat, kUnsetFloat));

    // Each leg's end takes the platoon one node on, and only once all four
    // stand there: the first ones to arrive wait for the rest.
    int nNodes = pFirst->m_pPath->GetSize();
    std::vector<int> waitedOnLeg(4, 0);
    int nDoneAt = kUnset;
    for (int i = 0; i < 250 && nDoneAt == kUnset; ++i)
    {
        run.HoldEnemyFire();
        ASSERT_TRUE(run.Pass()) << "pass " << i;
        const int nNow = pFirst->m_pPath->GetSize();
        ASSERT_TRUE(nNow == nNodes || nNow == nNodes - 1) << "pass " << i << ": " << nNodes << " to " << nNow;
        nNodes = nNow;
        int nNumber = 0;
        pFirst->m_pOrders->GetLowestConditionalStart(nNumber);
        const auto nStopped = std::count_if(tanks.begin(), tanks.end(),
                                            [](const CUnit* pTank) { return pTank->IsStoppedAtStopNode(); });
        if (nNumber == 1 && nStopped > 0 && nStopped < 4)
            ++waitedOnLeg[nNodes - 1];
        if (nNodes == 1 && nNumber == 99999 && nStopped == 4)
            nDoneAt = i;
    }
    ASSERT_NE(nDoneAt, kUnset) << "the platoon stopped with " << nNodes << " nodes left";
    EXPECT_GT(waitedOnLeg[3], 0) << "first leg";
    EXPECT_GT(waitedOnLeg[2], 0) << "second leg";
    // At the last node the tanks stand in their wedge around it.
    for (const CUnit* pTank : tanks)
    {
        SCOPED_TRACE(pTank->m_strName.GetString());
        EXPECT_FALSE(pTank->m_bDestroyed);
        EXPECT_EQ(pTank->m_pPath->GetSize(), 1);
        EXPECT_LT(std::hypot(pTank->m_fX - fLastX, pTank->m_fY - fLastY), 150.0f);
    }
}
