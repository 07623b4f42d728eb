// The movement data of an AI order worked out for the platoon that received
// it: its route's end and face points, the mode of travel it moves in and
// the rally point laid out short of the objective.
#include "units/MountTestSupport.h"

#include "ai/UOrdAIOrderDataKinds.h"
#include "database/VCapKinds.h"
#include "orders/FormationTemplateArray.h"
#include "orders/NodeArray.h"
#include "shell/PlayService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace mounttest;

namespace
{
// Used to state the expected side directions in radians.
constexpr double kPi = std::numbers::pi;

// The world's one platoon with its first element leading it, its path one
// node at the leader.
CHierarchyPlatoon* LedPlatoon(CMountWorld& w)
{
    // The first child of the built hierarchy is taken as the platoon, and its first element is
    // marked as leader of both kinds.
    auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(w.MakeHierarchy()->GetChild(0));
    pPlatoon->GetElement(0)->m_bLeader = TRUE;
    pPlatoon->GetElement(0)->m_bPlatoonLeader = TRUE;
    // The path is cleared and given one node at the leader's position, so built routes start from
    // the leader.
    pPlatoon->m_pPath->RemoveAll();
    pPlatoon->m_pPath->AddNode(w.Unit(0)->m_fX, w.Unit(0)->m_fY);
    return pPlatoon;
}

// Items of an order, owned by the array, added by name.
template <class T>
T* AddItem(CUOrdAIOrderDataArray& data, const char* name)
{
    // The array takes the new item, and the returned pointer lets the test set its fields.
    auto* pItem = new T;
    pItem->m_strName = name;
    data.Add(pItem);
    return pItem;
}

BOOL Calculate(CUOrdAIOrderData& item, CUOrdAIOrderDataArray& data, CHierarchyPlatoon* pPlatoon, CMountWorld& w)
{
    // Passes nullptr for the fourth argument and FALSE for the last flag, the same way for every
    // item.
    return item.Calculate(&data, pPlatoon, &w.Units(), nullptr, w.Db(), w.Map(), FALSE);
}

// A vehicle type of the world that only flies (rotary or fixed wing).
int AddFlyingType(CMountWorld& w, CVehicleCapability* pCapability)
{
    // Makes a new vehicle with the single given capability and appends it to the database's
    // vehicle array.
    auto* pVehicle = new CVehicle;
    pVehicle->GetCapabilities()->Add(pCapability);
    pVehicle->m_strName = "Flyer";
    CVehicleArray* pVehicles = w.Db()->GetVehicleArray();
    pVehicles->Add(pVehicle);
    // The new vehicle's index in the array, which the caller uses as a vehicle type.
    return pVehicles->GetSize() - 1;
}
}  // namespace

TEST(RouteData, WithoutAnObjectiveLineOrRallyPointTheRouteHasNoEnd)
{
    struct Case
    {
        std::vector<const char*> names;
        BOOL bExpected;
    };
    // Only a reference to "Objective" lets the route find an end. Names of items of other kinds
    // ("Travel", "Wedge"), empty names and unknown names give FALSE.
    const Case cases[] = {
        {{}, FALSE},
        {{"Travel", "Wedge"}, FALSE},
        {{"", "Nowhere"}, FALSE},
        {{"Travel", "Objective"}, TRUE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.names.size() << " names");
        CMountWorld w;
        // The leader is at (500, 200) and the objective spans x 400..600 and y 900..1100, so its
        // centre is (500, 1000). The line from the centre down to the leader leaves the rectangle
        // at (500, 900).
        w.Add(kTank, 500.0f, 200.0f);
        CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
        CUOrdAIOrderDataArray data;
        AddItem<CUOrdAIOrderDataModeOfTravel>(data, "Travel");
        AddItem<CUOrdAIOrderDataFormation>(data, "Wedge")->m_strPlatoonFormation = "Wedge";
        auto* pObjective = AddItem<CUOrdAIOrderDataObjective>(data, "Objective");
        pObjective->m_nLeft = 400;
        pObjective->m_nTop = 900;
        pObjective->m_nRight = 600;
        pObjective->m_nBottom = 1100;
        auto* pRoute = AddItem<CUOrdAIOrderDataRoute>(data, "Route");
        for (const char* name : c.names)
            pRoute->m_astrReferencedNames.Add(name);
        EXPECT_EQ(Calculate(*pRoute, data, pPlatoon, w), c.bExpected);
        if (!c.bExpected)
            continue;
        // The end is where the line from the centre to the leader leaves
        // the objective; the route faces the centre.
        EXPECT_NEAR(pRoute->m_fEndX, 500.0f, 1e-3);
        EXPECT_NEAR(pRoute->m_fEndY, 900.0f, 1e-3);
        EXPECT_EQ(pRoute->m_fFaceX, 500.0f);
        EXPECT_EQ(pRoute->m_fFaceY, 1000.0f);
        EXPECT_EQ(pRoute->m_nTravelKinds, 1);
        // The path runs from the leader to the end, and on a step toward
        // the face point, which the platoon faces when it halts there.
        const CNodeArray& path = *pRoute->m_pPath;
        // The path needs at least three nodes: the leader's start, the end, and the step toward
        // the face point.
        ASSERT_GE(path.GetSize(), 3);
        EXPECT_NEAR(path.GetAt(0)->m_fY, 200.0f, 1e-3);
        // The second-to-last node must lie within 1 m of the end (500, 900), and the last node
        // must lie past it, toward y 1000.
        const CNode* pEnd = path.GetAt(path.GetSize() - 2);
        EXPECT_NEAR(std::hypot(pEnd->m_fX - 500.0f, pEnd->m_fY - 900.0f), 0.0, 1.0);
        EXPECT_GT(path.GetAt(path.GetSize() - 1)->m_fY, pEnd->m_fY);
    }
}

TEST(RouteData, FacesAlongTheSidesDirectionElseItsOwnEnd)
{
    struct Case
    {
        const char* what;
        int nSide;
        int nMils;
        float fFaceX, fFaceY;
    };
    // Directions are in mils, 6400 to a full turn, with +y as north. East is 1600 mils, which puts
    // the face 100 m east of the end at (1100, 1000). South is 3200 mils, which puts it 100 m
    // south at (1000, 900). Side 3 has no direction, so the face falls back to the end itself.
    const Case cases[] = {
        {"east", 0, 1600, 1100.0f, 1000.0f},
        {"south", 0, 3200, 1000.0f, 900.0f},
        {"a side without a direction", 3, 1600, 1000.0f, 1000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMountWorld w;
        w.Add(kTank, 1000.0f, 400.0f);
        CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
        pPlatoon->m_nSide = c.nSide;
        w.App().m_anDirectionMils[0] = c.nMils;
        CUOrdAIOrderDataArray data;
        auto* pRally = AddItem<CUOrdAIOrderDataORP>(data, "ORP");
        // With m_bShown set, the route takes the rally point (1000, 1000) as its end and sets
        // m_bEndFromORP.
        pRally->m_bShown = TRUE;  // the author's point stands
        pRally->m_fPointX = 1000.0f;
        pRally->m_fPointY = 1000.0f;
        auto* pRoute = AddItem<CUOrdAIOrderDataRoute>(data, "Route");
        pRoute->m_astrReferencedNames.Add("ORP");
        ASSERT_TRUE(Calculate(*pRoute, data, pPlatoon, w));
        EXPECT_TRUE(pRoute->m_bEndFromORP);
        EXPECT_EQ(pRoute->m_fEndX, 1000.0f);
        EXPECT_EQ(pRoute->m_fEndY, 1000.0f);
        EXPECT_NEAR(pRoute->m_fFaceX, c.fFaceX, 1e-3);
        EXPECT_NEAR(pRoute->m_fFaceY, c.fFaceY, 1e-3);
    }
}

TEST(RouteData, TheSideDirectionNeedsAServiceAndASide)
{
    // Before a world exists there is no service, so the function gives kUnsetFloat.
    EXPECT_EQ(GetSideDirectionRadians(0), kUnsetFloat);  // nothing installed yet
    CMountWorld w;
    // Values wrap into a single turn. -1600 becomes 4800 mils, or 1.5π, and 9600 becomes 3200
    // mils, or π. Side 0 is left at its fresh value and is expected to read 0.
    w.App().m_anDirectionMils[1] = -1600;
    w.App().m_anDirectionMils[2] = 9600;
    EXPECT_NEAR(GetSideDirectionRadians(0), 0.0, 1e-9);
    EXPECT_NEAR(GetSideDirectionRadians(1), 1.5 * kPi, 1e-9);
    EXPECT_NEAR(GetSideDirectionRadians(2), kPi, 1e-9);
    // Sides -1 and 3 give kUnsetFloat.
    EXPECT_EQ(GetSideDirectionRadians(-1), kUnsetFloat);
    EXPECT_EQ(GetSideDirectionRadians(3), kUnsetFloat);
}

TEST(RouteData, WithTheCurrentPathItCutsItAtTheNodeNearestTheEndAndGoesOnFromThere)
{
    CMountWorld w;
    w.Add(kTank, 300.0f, 300.0f);
    CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
    // The platoon's path runs north along x = 300 through y 300, 600, 900 and 1200. The end is
    // (600, 900), which is nearest the node at (300, 900), 300 m off. The nodes at y 600 and 1200
    // are each about 424 m off.
    for (float fY : {600.0f, 900.0f, 1200.0f})
        pPlatoon->m_pPath->AddNode(300.0f, fY);
    CUOrdAIOrderDataArray data;
    auto* pRally = AddItem<CUOrdAIOrderDataORP>(data, "ORP");
    pRally->m_bShown = TRUE;
    pRally->m_fPointX = 600.0f;
    pRally->m_fPointY = 900.0f;
    auto* pRoute = AddItem<CUOrdAIOrderDataRoute>(data, "Route");
    pRoute->m_astrReferencedNames.Add("ORP");
    pRoute->m_bUseCurrentPath = TRUE;
    ASSERT_TRUE(Calculate(*pRoute, data, pPlatoon, w));
    const CNodeArray& path = *pRoute->m_pPath;
    ASSERT_GE(path.GetSize(), 4);
    EXPECT_EQ(path.GetAt(1)->m_fY, 600.0f);
    EXPECT_EQ(path.GetAt(2)->m_fY, 900.0f);
    BOOL bReachesEnd = FALSE;
    for (int i = 0; i < path.GetSize(); ++i)
    {
        // Every node must lie below y 1100, so the node at 1200 beyond the cut is dropped and the
        // route turns off toward the end instead.
        EXPECT_LT(path.GetAt(i)->m_fY, 1100.0f) << "node " << i << " of the cut-off part";
        bReachesEnd = bReachesEnd || std::hypot(path.GetAt(i)->m_fX - 600.0f, path.GetAt(i)->m_fY - 900.0f) < 1.0f;
    }
    EXPECT_TRUE(bReachesEnd);
    // The platoon's own path is left as it was.
    EXPECT_EQ(pPlatoon->m_pPath->GetSize(), 4);
}

TEST(FormationSpacing, FrontageStandoffAndDepthFollowTheMembersSlotsAndTheInterval)
{
    CMountWorld w;
    for (int i = 0; i < 3; ++i)
        w.Add(kTank, 100.0f + 20.0f * i, 100.0f);
    CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
    // The expected spacing is the slot offsets multiplied by this interval.
    pPlatoon->m_nWord7 = 50;  // the formation interval, metres
    auto* pTemplates = new CFormationTemplateArray;
    auto* pLine = new CFormationPlatoonTemplate;
    pLine->m_strName = "Wedge";
    // With three members, only the first three slots count. Their x runs from -1 to 1, a width of
    // 2, and 2 × 50 gives a frontage of 100. Their y runs from 0 to -0.5, and 0.5 × 50 gives a
    // depth of 25. If the fourth slot counted, the frontage would be 250 and the depth 150.
    const float afX[] = {0.0f, -1.0f, 1.0f, 4.0f};  // the fourth slot has no member
    const float afY[] = {0.0f, -0.5f, -0.5f, -3.0f};
    for (int i = 0; i < 4; ++i)
    {
        pLine->m_afSet0X[i] = afX[i];
        pLine->m_afSet0Y[i] = afY[i];
    }
    pTemplates->Add(pLine);
    // The old templates are deleted before the world's pointer is replaced, so the platoon looks
    // up "Wedge" in the new array.
    delete w.Units().m_pFormations;
    w.Units().m_pFormations = pTemplates;
    float fFrontage = -1.0f;
    float fStandoff = -1.0f;
    float fDepth = -1.0f;
    ASSERT_TRUE(pPlatoon->GetFormationSpacing("Wedge", fFrontage, fStandoff, fDepth, &w.Units(), w.Db()));
    EXPECT_FLOAT_EQ(fFrontage, 100.0f);
    EXPECT_FLOAT_EQ(fStandoff, 50.0f);
    EXPECT_FLOAT_EQ(fDepth, 25.0f);
    // An unknown formation name gives FALSE and sets all three outputs to 0.
    EXPECT_FALSE(pPlatoon->GetFormationSpacing("Column", fFrontage, fStandoff, fDepth, &w.Units(), w.Db()));
    EXPECT_EQ(fFrontage, 0.0f);
    EXPECT_EQ(fStandoff, 0.0f);
    EXPECT_EQ(fDepth, 0.0f);
}

TEST(ModeOfTravelData, DismountsWhenAskedOrOutnumberedElseTheFirstOfGroundRotaryFixedWing)
{
    enum Extra
    {
        kNone,
        kRotary,
        kFixed
    };
    struct Case
    {
        const char* what;
        int nTanks;
        int nTeams;
        Extra extra;
        BOOL bMoveDismounted;
        int nMode;
    };
    // The cases expect the following modes. Asked to dismount, the platoon gets 0x2 only if it has
    // teams: tanks alone stay at 0x1 and helicopters alone stay at 0x4. Unasked, more teams than
    // vehicles still gives 0x2, while an equal count stays 0x1. Otherwise ground (0x1) comes
    // before rotary wing (0x4), which comes before fixed wing (0x8).
    const Case cases[] = {
        {"tanks asked to dismount", 2, 0, kNone, TRUE, 0x1},
        {"teams asked to dismount", 2, 1, kNone, TRUE, 0x2},
        {"teams outnumber the vehicles", 1, 2, kNone, FALSE, 0x2},
        {"teams as many as the vehicles", 1, 1, kNone, FALSE, 0x1},
        {"helicopters asked to dismount", 0, 0, kRotary, TRUE, 0x4},
        {"aircraft", 0, 0, kFixed, FALSE, 0x8},
        {"ground before air", 1, 0, kFixed, FALSE, 0x1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMountWorld w;
        for (int i = 0; i < c.nTanks; ++i)
            w.Add(kTank, 100.0f + 20.0f * i, 100.0f);
        for (int i = 0; i < c.nTeams; ++i)
            w.Add(kTeam, 100.0f + 20.0f * i, 140.0f);
        if (c.extra != kNone)
        {
            // The cast gives both branches of the conditional one pointer type.
            const int nType = AddFlyingType(w, c.extra == kRotary ? static_cast<CVehicleCapability*>(new CVCapRotaryWing)
                                                                  : new CVCapFixedWing);
            // The index returned by AddFlyingType is used as the vehicle type.
            w.Add(static_cast<VehicleType>(nType), 300.0f, 300.0f);
        }
        CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
        CUOrdAIOrderDataArray data;
        auto* pMode = AddItem<CUOrdAIOrderDataModeOfTravel>(data, "Travel");
        pMode->m_bMoveDismounted = c.bMoveDismounted;
        ASSERT_TRUE(Calculate(*pMode, data, pPlatoon, w));
        EXPECT_EQ(pMode->m_nTravelMode, c.nMode);
        EXPECT_TRUE(pMode->m_bCalculated);
    }
}

TEST(RallyPointData, LiesAtTheStandoffFromTheObjectiveOrHalfwayWhenTheLeaderIsNearer)
{
    struct Case
    {
        float fStandoff;
        BOOL bShown;
        float fExpectedY;
    };
    // The objective's nearest point to the leader at (1000, 600) is
    // (1000, 900), 300 m off.
    const Case cases[] = {
        {100.0f, FALSE, 800.0f},
        {1000.0f, FALSE, 750.0f},  // farther than the leader: halfway
        {1000.0f, TRUE, 123.0f},   // the author placed it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "standoff " << c.fStandoff << (c.bShown ? " shown" : ""));
        CMountWorld w;
        w.Add(kTank, 1000.0f, 600.0f);
        CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
        CUOrdAIOrderDataArray data;
        auto* pObjective = AddItem<CUOrdAIOrderDataObjective>(data, "Objective");
        pObjective->m_nLeft = 900;
        pObjective->m_nTop = 900;
        pObjective->m_nRight = 1100;
        pObjective->m_nBottom = 1100;
        auto* pRange = AddItem<CUOrdAIOrderDataCommonWeaponRange>(data, "Range");
        pRange->m_fCommonRange = c.fStandoff;
        pRange->m_bCalculated = TRUE;
        auto* pMode = AddItem<CUOrdAIOrderDataModeOfTravel>(data, "Travel");
        pMode->m_nTravelMode = 1;
        pMode->m_bCalculated = TRUE;
        auto* pRally = AddItem<CUOrdAIOrderDataORP>(data, "ORP");
        pRally->m_bShown = c.bShown;
        pRally->m_fPointX = 123.0f;
        pRally->m_fPointY = 123.0f;
        for (const char* name : {"Objective", "Range", "Travel"})
            pRally->m_astrReferencedNames.Add(name);
        // The range and travel items are already marked calculated, so the rally point uses their
        // values as set here.
        ASSERT_TRUE(Calculate(*pRally, data, pPlatoon, w));
        EXPECT_NEAR(pRally->m_fObjectiveX, 1000.0f, 1e-3);
        EXPECT_NEAR(pRally->m_fObjectiveY, 900.0f, 1e-3);
        EXPECT_EQ(pRally->m_fStandoff, c.fStandoff);
        EXPECT_EQ(pRally->m_nOrpParam, 1);
        EXPECT_NEAR(pRally->m_fPointX, c.bShown ? 123.0f : 1000.0f, 1e-3);
        EXPECT_NEAR(pRally->m_fPointY, c.fExpectedY, 1e-3);
    }
}

TEST(RallyPointData, ABlockedPointSlidesSidewaysToTheFirstFreePlace)
{
    // The objective straddles the east edge of the 2000 m map; laid out
    // toward the leader, 100 m short of it, the point would stand 24 m off
    // the map. Steps of 10 m along the lateral direction (about west and
    // east here) bring it back on at the third step west.
    CMountWorld w;
    w.Add(kTank, 1990.0f, 600.0f);
    CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
    CUOrdAIOrderDataArray data;
    auto* pObjective = AddItem<CUOrdAIOrderDataObjective>(data, "Objective");
    pObjective->m_nLeft = 1990;
    pObjective->m_nTop = 1400;
    pObjective->m_nRight = 2070;
    pObjective->m_nBottom = 1600;
    auto* pRange = AddItem<CUOrdAIOrderDataCommonWeaponRange>(data, "Range");
    pRange->m_fCommonRange = 100.0f;
    pRange->m_bCalculated = TRUE;
    auto* pMode = AddItem<CUOrdAIOrderDataModeOfTravel>(data, "Travel");
    pMode->m_nTravelMode = 1;
    pMode->m_bCalculated = TRUE;
    auto* pRally = AddItem<CUOrdAIOrderDataORP>(data, "ORP");
    for (const char* name : {"Objective", "Range", "Travel"})
        pRally->m_astrReferencedNames.Add(name);
    ASSERT_TRUE(Calculate(*pRally, data, pPlatoon, w));
    // The point is expected to end in the strip between the objective's west edge at 1990 and the
    // map's east edge at 2000.
    EXPECT_GT(pRally->m_fPointX, 1990.0f);
    EXPECT_LE(pRally->m_fPointX, 2000.0f);
    EXPECT_NEAR(pRally->m_fPointY, 1301.5f, 0.5f);
    // The same blocking query confirms the chosen place is free.
    EXPECT_FALSE(w.Map()->IsPointBlocked(pRally->m_fPointX, pRally->m_fPointY, nullptr, 1, 0, kUnset));
}

TEST(MovementData, AHandedDownRouteKeepsItsEndAndBuildsFromTheSubordinate)
{
    CMountWorld w;
    w.Add(kTank, 300.0f, 300.0f);
    CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
    CUOrdAIOrderDataRoute parent;
    parent.m_strName = "Route";
    parent.m_fEndX = 800.0f;
    parent.m_fEndY = 700.0f;
    parent.m_fFaceX = 900.0f;
    parent.m_fFaceY = 700.0f;
    // The parent's one node at (1, 1) lets the test tell whether the path was copied or rebuilt.
    parent.m_pPath->AddNode(1.0f, 1.0f);
    CUOrdAIOrderDataArray data;
    auto* pRoute = AddItem<CUOrdAIOrderDataRoute>(data, "Route");
    CUOrdAIOrderDataTime wrongKind;
    // A parent of another item kind, here a time item, makes TakeFromParent return FALSE.
    EXPECT_FALSE(pRoute->TakeFromParent(&data, &wrongKind, pPlatoon, 0, &w.Units(), w.Db(), nullptr, w.Map(), nullptr));
    ASSERT_TRUE(pRoute->TakeFromParent(&data, &parent, pPlatoon, 0, &w.Units(), w.Db(), nullptr, w.Map(), nullptr));
    EXPECT_EQ(pRoute->m_fEndX, 800.0f);
    EXPECT_EQ(pRoute->m_fFaceX, 900.0f);
    ASSERT_GE(pRoute->m_pPath->GetSize(), 2);
    // The path is rebuilt from the subordinate's leader at (300, 300) and does not keep the
    // parent's node at (1, 1), while the end and face come from the parent.
    EXPECT_NEAR(pRoute->m_pPath->GetAt(0)->m_fX, 300.0f, 1e-3);
    EXPECT_NE(pRoute->m_pPath->GetAt(0)->m_fX, 1.0f);
}

TEST(MovementData, AuthorValuesPassOnlyToItemsTheAuthorSets)
{
    for (const BOOL bEditable : {FALSE, TRUE})
    {
        // Each pass checks both copying rules: a route copies only when editable, and an objective
        // copies only when shown. AssignFrom returns TRUE either way.
        CUOrdAIOrderDataRoute from;
        from.m_pPath->AddNode(5.0f, 6.0f);
        from.m_bUseCurrentPath = TRUE;
        CUOrdAIOrderDataRoute to;
        to.m_bEditable = bEditable;
        EXPECT_TRUE(to.AssignFrom(&from));
        EXPECT_EQ(to.m_pPath->GetSize(), bEditable ? 1 : 0);
        EXPECT_EQ(to.m_bUseCurrentPath, bEditable);
        if (bEditable)
        {
            // The copied path holds its own nodes and does not share the source's nodes.
            EXPECT_NE(to.m_pPath->GetAt(0), from.m_pPath->GetAt(0));
        }

        CUOrdAIOrderDataObjective objectiveFrom;
        objectiveFrom.m_nRight = 77;
        objectiveFrom.m_strObjectiveText = "Hill";
        CUOrdAIOrderDataObjective objectiveTo;
        objectiveTo.m_bShown = bEditable;
        EXPECT_TRUE(objectiveTo.AssignFrom(&objectiveFrom));
        // A hidden objective keeps its own right edge of 0 instead of taking 77.
        EXPECT_EQ(objectiveTo.m_nRight, bEditable ? 77 : 0);
    }
}
