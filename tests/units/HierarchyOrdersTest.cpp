// The orders of a company of a commander's tank and two platoons on flat
// ground: its formation places the commander too and so releases its legs
// once every vehicle stands at its place; a platoon given a new path, or
// moved in the tree, is no longer waited for; a recalled element takes the
// company's toggles; and a platoon that follows its lead keeps the lead's
// whole path, copied only when it changes.
#include "MountTestSupport.h"

#include "hierarchy/HierarchyCompany.h"
#include "mission/ConditionArray.h"
#include "mission/ConditionKinds.h"
#include "orders/FormationOrder.h"
#include "orders/FormationTemplateArray.h"
#include "orders/NodeOrder.h"
#include "orders/UnitOrderArray.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mounttest;

namespace
{
constexpr DWORD kHoldFire = 0x2;

// "Line" for the platoons: slot i one interval right of slot i-1. "Pair"
// for the company: its own vehicles one interval behind the reference
// point, its first platoon's place two intervals left, the second's two
// right, each platoon in its "Line".
void AddTemplates(CKDRUnits& units)
{
    auto* pTemplates = new CFormationTemplateArray;
    auto* pLine = new CFormationPlatoonTemplate;
    pLine->m_strName = "Line";
    for (int s = 0; s < FORMATION_SLOTS; ++s)
        pLine->m_afSet0X[s] = pLine->m_afSet1X[s] = static_cast<float>(s);
    pTemplates->Add(pLine);
    auto* pPair = new CFormationCompanyTemplate;
    pPair->m_strName = "Pair";
    for (int s = 0; s < FORMATION_SLOTS; ++s)
    {
        pPair->m_afSet0X[s] = pPair->m_afSet1X[s] = static_cast<float>(s);
        pPair->m_afSet0Y[s] = pPair->m_afSet1Y[s] = -1.0f;
        pPair->m_anSet0Position[s] = pPair->m_anSet1Position[s] = s % 2;
        pPair->m_astrSet0Formation[s] = pPair->m_astrSet1Formation[s] = "Line";
    }
    pPair->m_set0Positions[0].fX = pPair->m_set1Positions[0].fX = -2.0f;
    pPair->m_set0Positions[1].fX = pPair->m_set1Positions[1].fX = 2.0f;
    pTemplates->Add(pPair);
    units.m_pFormations = pTemplates;
    units.m_bFormations = TRUE;
}

CHierarchyElement* NewElement(const char* name, int nUnit, BOOL bLeader, BOOL bCompanyLeader = FALSE)
{
    auto* pElement = new CHierarchyElement;
    pElement->m_strName = name;
    pElement->m_nUnit = nUnit;
    pElement->m_nArray = 0;
    pElement->m_bLeader = bLeader;
    pElement->m_bPlatoonLeader = bLeader && !bCompanyLeader;
    pElement->m_bCompanyLeader = bCompanyLeader;
    return pElement;
}

// "A Company": "Commander" (unit 0) at (500, 400) and the platoons "1st"
// (units 1 to 3) and "2nd" (units 4 to 6) in rows beside it, every one on
// a path north to (500, 1200) that stops there. The platoons hold no
// formation of their own: the company's gives them theirs.
struct Company
{
    CMountWorld w;
    CHierarchyArray* pBattalion = nullptr;
    CHierarchyCompany* pCompany = nullptr;
    CHierarchyPlatoon* apPlatoons[2] = {};

    Company()
    {
        AddTemplates(w.Units());
        w.Add(kTank, 500.0f, 400.0f, 0, "Commander");
        for (int i = 0; i < 6; ++i)
            w.Add(kTank, (i < 3 ? 300.0f : 640.0f) + 30.0f * static_cast<float>(i % 3), 450.0f, 0, "Tank");
        pBattalion = new CHierarchyArray;
        pCompany = new CHierarchyCompany;
        pCompany->m_strName = "A Company";
        pCompany->m_bActive = TRUE;
        pCompany->Add(NewElement("Commander", 0, TRUE, TRUE));
        for (int p = 0; p < 2; ++p)
        {
            auto* pPlatoon = new CHierarchyPlatoon;
            pPlatoon->m_strName = p == 0 ? "1st" : "2nd";
            pPlatoon->m_bActive = TRUE;
            pPlatoon->m_nCapacity = kUnset;
            for (int i = 0; i < 3; ++i)
            {
                CString name;
                name.Format("Tank %d%d", p + 1, i + 1);
                pPlatoon->Add(NewElement(name, 1 + 3 * p + i, i == 0));
            }
            pCompany->Add(pPlatoon);
            apPlatoons[p] = pPlatoon;
        }
        pBattalion->Add(pCompany);
        delete w.Units().m_pHierarchy[0];
        w.Units().m_pHierarchy[0] = pBattalion;
        w.Units().m_bHierarchy[0] = TRUE;
        pCompany->m_pPath->RemoveAll();
        pCompany->m_pPath->AddNode(500.0f, 400.0f);
        pCompany->m_pPath->GetAt(pCompany->m_pPath->AddNode(500.0f, 1200.0f))->AddOrder(NORD_STOP);
    }

    CUOrdConditionalStart* LowestStart(int& nNumber) const
    {
        return pCompany->m_pOrders->GetLowestConditionalStart(nNumber);
    }
    // The watched-unit records of the company's lowest conditional start.
    int Watched() const
    {
        int nNumber = 0;
        const CUOrdConditionalStart* pStart = LowestStart(nNumber);
        const auto* pCallBack =
            pStart != nullptr ? dynamic_cast<const CConditionCallBack*>(pStart->m_pConditions->GetAt(0)) : nullptr;
        return pCallBack != nullptr ? pCallBack->m_records.GetSize() : -1;
    }
};

const CNode* LastNode(const CUnit& unit) { return unit.m_pPath->GetAt(unit.m_pPath->GetSize() - 1); }
}  // namespace

TEST(HierarchyOrders, ACompanyFormationPlacesTheCommanderAndGoesOnWhenAllHaveArrived)
{
    Company c;
    c.w.StartClock();
    ASSERT_EQ(c.pCompany->SetFormationByName("Pair", &c.w.Units(), c.w.Map(), c.w.Db()), 1);
    const auto* pOrder = dynamic_cast<const CUOrdCompanyFormation*>(c.pCompany->m_pOrders->GetFormationOrder());
    ASSERT_NE(pOrder, nullptr);
    ASSERT_EQ(pOrder->m_places.GetSize(), 3) << "the commander's place and one per platoon";
    EXPECT_EQ(pOrder->m_places.GetAt(0)->m_strMember, "Commander");
    EXPECT_FALSE(pOrder->m_places.GetAt(0)->IsCompanyPlace());
    EXPECT_TRUE(pOrder->m_places.GetAt(0)->m_bLeader);

    // The commander drives to its place behind the company's reference
    // point and on along the company's path, as the platoons' tanks do.
    const CUnit& commander = *c.w.Unit(0);
    ASSERT_GT(commander.m_pPath->GetSize(), 1);
    EXPECT_NEAR(LastNode(commander)->m_fX, 500.0f, 5.0f);
    EXPECT_GT(LastNode(commander)->m_fY, 1000.0f);
    int nNumber = 0;
    ASSERT_NE(c.LowestStart(nNumber), nullptr);
    EXPECT_EQ(nNumber, 0);
    EXPECT_EQ(c.Watched(), 7) << "the commander and the six tanks";

    // Each vehicle reaches its place; when the last has, the company's
    // first start fires and the next one waits for the leg's end.
    int nPasses = 0;
    for (; nPasses < 600 && c.LowestStart(nNumber) != nullptr && nNumber == 0; ++nPasses)
        c.w.Pass();
    ASSERT_LT(nPasses, 600) << "the company waits for ever";
    EXPECT_EQ(nNumber, 1);
    EXPECT_LT(std::hypot(commander.m_fX - commander.m_pPath->GetAt(0)->m_fX,
                         commander.m_fY - commander.m_pPath->GetAt(0)->m_fY),
              60.0f);
}

TEST(HierarchyOrders, APlatoonGivenANewPathOrMovedIsNoLongerWaitedFor)
{
    Company c;
    c.w.StartClock();
    ASSERT_EQ(c.pCompany->SetFormationByName("Pair", &c.w.Units(), c.w.Map(), c.w.Db()), 1);
    ASSERT_EQ(c.Watched(), 7);

    // The 1st platoon planned on its own: the company lets its three go.
    CNodeArray away;
    away.AddNode(300.0f, 450.0f);
    away.AddNode(100.0f, 450.0f);
    ASSERT_EQ(c.apPlatoons[0]->PlanPath(&away, &c.w.Units(), c.w.Map(), c.w.Db(), kUnsetFloat, kUnsetFloat), 1);
    EXPECT_EQ(c.Watched(), 4);

    // A tank of the 2nd dropped on the 1st in the tree: its record goes too.
    BOOL bToRoot = FALSE;
    ASSERT_EQ(c.pBattalion->ApplyDrop("Tank 23", "1st", bToRoot, &c.w.Units(), c.w.Map(), c.w.Db(), nullptr, nullptr),
              1);
    EXPECT_EQ(c.Watched(), 3);

    // The 2nd's path edited on the map: its two left go; the company waits
    // for its commander alone.
    CNodeArray edited;
    edited.AddNode(640.0f, 450.0f);
    edited.AddNode(640.0f, 900.0f);
    EXPECT_EQ(c.w.Units().ReplanElementPath("2nd", &edited, c.w.Map(), c.w.Db()), 1);
    EXPECT_EQ(c.Watched(), 1);
}

TEST(HierarchyOrders, AnElementRecalledIntoACompanyFormationTakesTheCompanysToggles)
{
    Company c;
    ASSERT_EQ(c.pCompany->SetFormationByName("Pair", &c.w.Units(), c.w.Map(), c.w.Db()), 1);
    CHierarchyElement* pElement = c.apPlatoons[1]->GetElement(2);
    ASSERT_NE(pElement, nullptr);
    pElement->Detach(c.pBattalion, &c.w.Units(), c.w.Db(), FALSE);
    ASSERT_TRUE(pElement->m_bDetached);
    int nState = 1;
    c.pCompany->ToggleStandingOrder(kHoldFire, &nState, TRUE);
    ASSERT_TRUE(c.pCompany->HasOrderOfType(kHoldFire));
    CUnit* pUnit = c.w.Unit(pElement->m_nUnit);
    pUnit->m_bHoldFire = FALSE;

    c.pCompany->RecallAllDetached(c.pBattalion, &c.w.Units(), c.w.Map(), c.w.Db(), HIERARCHY_COMPANY);
    EXPECT_FALSE(pElement->m_bDetached);
    EXPECT_TRUE(pUnit->m_bHoldFire);
}

TEST(HierarchyOrders, APlatoonFollowingItsLeadKeepsTheLeadsWholePath)
{
    CMountWorld w;
    for (int i = 0; i < 3; ++i)
        w.Add(kTank, 500.0f + 30.0f * static_cast<float>(i), 500.0f);
    auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(w.MakeHierarchy()->GetChild(0));
    ASSERT_NE(pPlatoon, nullptr);
    pPlatoon->GetElement(0)->m_bLeader = pPlatoon->GetElement(0)->m_bPlatoonLeader = TRUE;
    CUnit& lead = *w.Unit(0);
    CNodeArray route;
    route.AddNode(500.0f, 500.0f);
    route.AddNode(500.0f, 700.0f);
    route.AddNode(700.0f, 900.0f);
    lead.SetPath(&route, w.Db());
    ASSERT_EQ(lead.m_pPath->GetSize(), 3);

    // The platoon's path is every node of its lead's; its first leg heads
    // for the lead's next node, north.
    ASSERT_EQ(pPlatoon->ApplyNodeFormations(&w.Units(), w.Map(), w.Db(), nullptr, nullptr), 1);
    ASSERT_EQ(pPlatoon->m_pPath->GetSize(), 3);
    for (int n = 1; n < 3; ++n)
    {
        EXPECT_EQ(pPlatoon->m_pPath->GetAt(n)->m_fX, lead.m_pPath->GetAt(n)->m_fX) << n;
        EXPECT_EQ(pPlatoon->m_pPath->GetAt(n)->m_fY, lead.m_pPath->GetAt(n)->m_fY) << n;
    }
    EXPECT_NEAR(pPlatoon->GetHeading(&w.Units()), 0.0, 1e-6);

    // Unchanged, the nodes are kept, not copied again; the lead's node 0
    // moved on, the path is copied anew.
    const CNode* pKept = pPlatoon->m_pPath->GetAt(2);
    pPlatoon->ApplyNodeFormations(&w.Units(), w.Map(), w.Db(), nullptr, nullptr);
    EXPECT_EQ(pPlatoon->m_pPath->GetAt(2), pKept);
    lead.m_pPath->RemoveFirstNode(FALSE);
    pPlatoon->ApplyNodeFormations(&w.Units(), w.Map(), w.Db(), nullptr, nullptr);
    ASSERT_EQ(pPlatoon->m_pPath->GetSize(), 2);
    EXPECT_EQ(pPlatoon->m_pPath->GetAt(1)->m_fX, 700.0f);
    EXPECT_GT(pPlatoon->GetHeading(&w.Units()), 0.0) << "north-east, for the lead's last node";

    // A toggle order added on the lead's node reaches the platoon's copy.
    auto* pToggle = new CNOrdToggleOrder;
    pToggle->m_dwToggle = kHoldFire;
    pToggle->m_bOn = TRUE;
    lead.m_pPath->GetAt(1)->m_pOrders->Add(pToggle);
    pPlatoon->ApplyNodeFormations(&w.Units(), w.Map(), w.Db(), nullptr, nullptr);
    EXPECT_NE(pPlatoon->m_pPath->GetAt(1)->m_pOrders->FindToggle(kHoldFire), kUnset);
}

TEST(HierarchyOrders, ACompanysUnitsAreAskedForAToggleAsItsUnitListIs)
{
    // The walk a toggle order asks on every pass against the list the
    // company fills, as units take the toggle and an element leaves.
    Company c;
    CKDRUnits& units = c.w.Units();
    auto agree = [&](const char* what, int nExpected)
    {
        CTaskOrgArray list;
        c.pCompany->FillUnitList(&list, FALSE);
        EXPECT_EQ(units.AllUnitsHaveToggle(&list, static_cast<int>(kHoldFire)), nExpected) << what;
        EXPECT_EQ(units.AllUnitsHaveToggle(c.pCompany, static_cast<int>(kHoldFire)), nExpected) << what;
    };
    agree("none holds fire", 0);
    for (int i = 0; i < 6; ++i)
        c.w.Unit(i)->SetOrderState(kHoldFire, c.w.Db(), TRUE, FALSE);
    agree("all but a platoon's last", 0);
    c.apPlatoons[1]->GetElement(2)->Detach(c.pBattalion, &units, c.w.Db(), FALSE);
    agree("that one detached", 1);
    c.w.Unit(0)->SetOrderState(kHoldFire, c.w.Db(), FALSE, FALSE);
    agree("the commander no longer", 0);
    CHierarchyPlatoon empty;
    EXPECT_EQ(units.AllUnitsHaveToggle(&empty, static_cast<int>(kHoldFire)), 0) << "no unit";
}
