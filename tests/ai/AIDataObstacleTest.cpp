// Obstacle work: the obstacle line across the approach to an objective,
// the breach lanes through an obstacle belt, the nearest lane end, and the
// lanes a game saved mid-breach lays again.

#include "AIDataWorld.h"

#include "ai/UOrdAIOrder.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace aiworld;

namespace
{
// An obstacle line for the objective (2400..2600 square, centre 2500,
// 2500), facing the rally point at (2500, 1000) to the south.
struct Line
{
    CUOrdAIOrderDataArray items;
    CUOrdAIOrderDataObjective* pObjective = new CUOrdAIOrderDataObjective;
    CUOrdAIOrderDataORP* pOrp = new CUOrdAIOrderDataORP;
    CUOrdAIOrderDataObstacleLine* pLine = new CUOrdAIOrderDataObstacleLine;

    Line()
    {
        pObjective->m_strName = "Objective";
        pObjective->m_nLeft = 2400;
        pObjective->m_nTop = 2400;
        pObjective->m_nRight = 2600;
        pObjective->m_nBottom = 2600;
        pOrp->m_strName = "ORP";
        pOrp->m_fPointX = 2500.0f;
        pOrp->m_fPointY = 1000.0f;
        // The inputs stand as the author set them.
        pObjective->m_bCalculated = TRUE;
        pOrp->m_bCalculated = TRUE;
        pLine->m_strName = "Line";
        pLine->m_astrReferencedNames.Add("Objective");
        pLine->m_astrReferencedNames.Add("ORP");
        items.Add(pObjective);
        items.Add(pOrp);
        items.Add(pLine);
    }
    BOOL Run(CAIDataWorld& w, CHierarchyPlatoon* pElement, const CAIPositionQueries& queries)
    {
        return pLine->CalculateWith(&items, pElement, w.Units(), nullptr, w.Db(), w.Map(), FALSE, queries);
    }
    void ExpectLine(int x1, int y1, int x2, int y2, const char* what) const
    {
        EXPECT_EQ(pLine->m_nX1, x1) << what;
        EXPECT_EQ(pLine->m_nY1, y1) << what;
        EXPECT_EQ(pLine->m_nX2, x2) << what;
        EXPECT_EQ(pLine->m_nY2, y2) << what;
    }
};

// Engineers breaching at (2500, 2500), coming from the south.
struct Breach
{
    CUOrdAIOrderDataArray items;
    CUOrdAIOrderDataORP* pOrp = new CUOrdAIOrderDataORP;
    CUOrdAIOrderDataBreachLane* pLane = new CUOrdAIOrderDataBreachLane;

    explicit Breach(float fStartDistance)
    {
        pOrp->m_strName = "ORP";
        pOrp->m_fPointX = 2500.0f;
        pOrp->m_fPointY = 2500.0f - fStartDistance;
        pOrp->m_bCalculated = TRUE;  // as the author set it
        pLane->m_strName = "Lanes";
        pLane->m_bShown = TRUE;
        pLane->m_bCalculate = TRUE;
        pLane->m_afBreachPoint[0] = 2500.0f;
        pLane->m_afBreachPoint[1] = 2500.0f;
        pLane->m_afBreachPoint[2] = 50.0f;
        pLane->m_astrReferencedNames.Add("ORP");
        items.Add(pOrp);
        items.Add(pLane);
    }
    BOOL Run(CAIDataWorld& w, CHierarchyPlatoon* pElement, const CAIPositionQueries& queries)
    {
        return pLane->CalculateWith(&items, pElement, w.Units(), nullptr, w.Db(), w.Map(), FALSE, queries);
    }
};

CHierarchyPlatoon* Sappers(CAIDataWorld& w, int nCount)
{
    switch (nCount)
    {
    case 1: return w.AddPlatoon("Sappers", {kEngineer, kTank});
    case 2: return w.AddPlatoon("Sappers", {kEngineer, kTank, kEngineer});
    default: return w.AddPlatoon("Sappers", {kEngineer, kEngineer, kTank, kEngineer});
    }
}
}  // namespace

// Each block builds its own Line but shares the world, the tank platoon and the queries, so a
// blocked-ground function set in one block stays in force until it is reset.
TEST(ObstacleLine, LiesAcrossTheApproachOnFreeGround)
{
    CAIDataWorld w;
    CHierarchyPlatoon* pTanks = w.AddPlatoon("Tanks", {kTank, kTank});
    CTestQueries queries(w.Map());
    {
        Line l;
        ASSERT_TRUE(l.Run(w, pTanks, queries));
        // The expected line is drawn from the objective's centre (2500, 2500): 200 m towards the
        // rally point gives y = 2300, and 300 m either side gives x = 2200 to 2800.
        l.ExpectLine(2800, 2300, 2200, 2300, "200 m towards the rally point, 600 m across");
        float fX = 0.0f;
        float fY = 0.0f;
        // The centre is the midpoint of the two ends: ((2800 + 2200) / 2, (2300 + 2300) / 2) =
        // (2500, 2300).
        l.pLine->GetCentre(&fX, &fY);
        EXPECT_EQ(fX, 2500.0f);
        EXPECT_EQ(fY, 2300.0f);
    }
    {
        // The centre and the first candidates either way are blocked: the
        // line slides so that its centre is the first free candidate.
        Line l;
        // Blocks a north-south strip 50 m wide around x = 2500, whatever the y, so the centre on
        // the approach is blocked.
        queries.m_blocked = [](float x, float) { return std::abs(x - 2500.0f) < 25.0f; };
        ASSERT_TRUE(l.Run(w, pTanks, queries));
        // x = 2530 is outside the strip (30 >= 25) and x = 2520 is not. The expected centre is at
        // 2530 rather than at 2470, which is as far to the west, so the test expects the east side
        // to win that tie.
        l.ExpectLine(2830, 2300, 2230, 2300, "slid 30 m east");
    }
    {
        Line l;
        // Every point is blocked, so no candidate is free in either direction.
        queries.m_blocked = [](float, float) { return true; };
        EXPECT_FALSE(l.Run(w, pTanks, queries));
        l.ExpectLine(0, 0, 0, 0, "blocked to both map edges: cleared");
        // Resets the blocking so that the later blocks, which share these queries, see open
        // ground.
        queries.m_blocked = nullptr;
    }
    {
        // The weapon range sets the distance from the objective.
        Line l;
        auto* pRange = new CUOrdAIOrderDataCommonWeaponRange;
        pRange->m_strName = "Range";
        pRange->m_strForceName = "Tanks";
        // The tanks carry the 1500 m gun; half of that is 750 m, and the expected line lies at
        // 2500 - 750 = 1750, measured from the objective's centre.
        pRange->m_fRangeFactor = 0.5f;
        l.items.Add(pRange);
        l.pLine->m_astrReferencedNames.Add("Range");
        ASSERT_TRUE(l.Run(w, pTanks, queries));
        l.ExpectLine(2800, 1750, 2200, 1750, "750 m out");
    }
    {
        // A force whose weapons give no range leaves the line at 200 m
        // rather than on the objective.
        Line l;
        // The trucks are built with no weapon mount, so the common range they give is 0.
        CHierarchyPlatoon* pTrucks = w.AddPlatoon("Trucks", {kTruck});
        auto* pRange = new CUOrdAIOrderDataCommonWeaponRange;
        pRange->m_strName = "Range";
        pRange->m_strForceName = "Trucks";
        // Even a factor of 2 on a range of 0 gives 0, which the check on the next lines expects.
        pRange->m_fRangeFactor = 2.0f;
        l.items.Add(pRange);
        l.pLine->m_astrReferencedNames.Add("Range");
        ASSERT_TRUE(l.Run(w, pTrucks, queries));
        EXPECT_EQ(pRange->m_fCommonRange, 0.0f);
        l.ExpectLine(2800, 2300, 2200, 2300, "no weapon range: the default distance");
    }
    {
        // Without an objective only a line the author placed stands.
        Line l;
        // Drops the "Objective" reference, leaving only "ORP".
        l.pLine->m_astrReferencedNames.RemoveAt(0);
        // With no objective and nothing placed, the calculation fails.
        EXPECT_FALSE(l.Run(w, pTanks, queries));
        l.pLine->m_bShown = TRUE;
        l.pLine->m_nX1 = 100;
        l.pLine->m_nY1 = 200;
        l.pLine->m_nX2 = 700;
        l.pLine->m_nY2 = 200;
        // The same call succeeds once the item is shown with coordinates set, and those
        // coordinates are left unchanged.
        EXPECT_TRUE(l.Run(w, pTanks, queries));
        l.ExpectLine(100, 200, 700, 200, "the author's line");
    }
}

// Only a live vehicle counts, and across all live vehicles the lowest class number wins: ground 1
// beats dismounted 2, which beats rotary 4, which beats fixed wing 8. With none live the result is
// 0.
TEST(ObstacleLine, TheMostBoundLiveVehicleGivesTheBlockingClass)
{
    // Types: tank ground, engineer dismounted, howitzer rotary wing, truck
    // fixed wing. Classes: ground 1, dismounted 2, rotary 4, fixed wing 8.
    struct Case
    {
        const char* what;
        std::vector<int> inner;  // a second platoon of the company
        std::vector<int> own;    // the first
        bool bOwnFirstDead;
        int nClass;
    } cases[] = {
        {"fixed wing alone", {}, {aiworld::kTruck}, false, 8},
        {"rotary over fixed wing", {}, {aiworld::kTruck, aiworld::kHowitzer}, false, 4},
        {"dismounted over both", {}, {aiworld::kHowitzer, aiworld::kEngineer, aiworld::kTruck}, false, 2},
        {"ground over all, found last", {}, {aiworld::kTruck, aiworld::kEngineer, aiworld::kTank}, false, 1},
        {"a dead ground vehicle counts nothing", {}, {aiworld::kTank, aiworld::kHowitzer}, true, 4},
        {"ground in a platoon below", {aiworld::kTank}, {aiworld::kHowitzer}, false, 1},
        {"dismounted below, rotary above", {aiworld::kEngineer}, {aiworld::kHowitzer}, false, 2},
        {"nothing live", {}, {aiworld::kTank}, true, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh world for each case makes unit 0 of array 0 the first vehicle in own, because
        // pOwn itself is created with no vehicles.
        CAIDataWorld w;
        // These three lines change the role masks in the database so that each type stands for one
        // class. The tank keeps its ground role.
        w.Db()->GetVehicle(aiworld::kEngineer)->m_nRoleMask = ROLE_DISMOUNT;
        w.Db()->GetVehicle(aiworld::kHowitzer)->m_nRoleMask = ROLE_ROTARY_WING;
        w.Db()->GetVehicle(aiworld::kTruck)->m_nRoleMask = ROLE_FIXED_WING;
        CHierarchyCompany* pCompany = w.AddCompany("Coy");
        // pOwn is the company's first platoon, so an inner platoon added later is platoon 1.
        CHierarchyPlatoon* pOwn = w.AddPlatoon("Own", {}, 1000.0f, 1000.0f, pCompany);
        for (int nType : c.own)
            w.AddPlatoon("One", {nType})->MoveAllElementsTo(*pOwn);
        if (c.bOwnFirstDead)
            w.Units()->GetUnitArray(0, aiworld::kSide)->GetAt(0)->m_bDestroyed = TRUE;
        if (!c.inner.empty())
            w.AddPlatoon("Inner", {}, 2000.0f, 1000.0f, pCompany);
        for (int nType : c.inner)
            w.AddPlatoon("Two", {nType})->MoveAllElementsTo(*pCompany->GetPlatoon(1));
        // A platoon answers alone; a company for its platoons together.
        const CHierarchyPlatoon* pAsked = c.inner.empty() ? pOwn : pCompany;
        EXPECT_EQ(pAsked->GetBlockingClass(w.Units(), w.Db()), c.nClass) << c.what;
    }
}

// The ORP stands fStart south of the breach point. The lane's near length is expected to be fStart
// held between 25 and 100, and the far length makes the total 200. For example, a start of 10
// gives 25 + 175, and a start of 500 gives 100 + 100.
TEST(BreachLane, NearAndFarLengthsFollowTheStart)
{
    struct Case
    {
        float fStart;
        float fNear;
        float fFar;
    } cases[] = {{60.0f, 60.0f, 140.0f}, {10.0f, 25.0f, 175.0f}, {500.0f, 100.0f, 100.0f}};
    for (const Case& c : cases)
    {
        CAIDataWorld w;
        CHierarchyPlatoon* pSappers = Sappers(w, 1);
        Breach b(c.fStart);
        // Plain queries on the open map: nothing blocks the lane.
        ASSERT_TRUE(b.Run(w, pSappers, CAIPositionQueries(w.Map()))) << c.fStart;
        ASSERT_EQ(b.pLane->m_lanes.size(), 1u);
        const auto& lane = b.pLane->m_lanes[0];
        EXPECT_NEAR(lane.fX1, 2500.0f, 0.01f) << c.fStart;
        EXPECT_NEAR(lane.fY1, 2500.0f - c.fNear, 0.01f) << c.fStart;
        EXPECT_NEAR(lane.fX2, 2500.0f, 0.01f) << c.fStart;
        EXPECT_NEAR(lane.fY2, 2500.0f + c.fFar, 0.01f) << c.fStart;
        // The travel mode is expected to be the same in all three cases.
        EXPECT_EQ(b.pLane->m_nLaneTravelMode, 1);
        EXPECT_NEAR(b.pLane->m_fLaneHeading, 0.0f, 1e-5f);  // northward, as they come
    }
}

// With three engineers, the lanes are expected at offsets 0, +20 and -20 from the breach point.
TEST(BreachLane, LanesSpreadAlongTheLineAndMoveOutWhenBlocked)
{
    struct Case
    {
        // In the second case, a lane blocked 50 m in is dropped and the next offset, +40, is used.
        // In the third case, a block 160 m in keeps the lane but cuts it to 160 m.
        const char* what;
        float fBlockedLaneX;  // the lane centred here is blocked ...
        float fBlockedAfter;  // ... this far from its near end
        std::vector<float> centres;
        float fShortLaneX;  // a lane cut short, or 0
    } cases[] = {
        {"open ground: 0, +20, -20", 0.0f, 0.0f, {2500.0f, 2520.0f, 2480.0f}, 0.0f},
        {"blocked 50 m in: the next offset", 2500.0f, 50.0f, {2520.0f, 2480.0f, 2540.0f}, 0.0f},
        {"blocked 160 m in: a shorter lane", 2520.0f, 160.0f, {2500.0f, 2520.0f, 2480.0f}, 2520.0f},
    };
    for (const Case& c : cases)
    {
        CAIDataWorld w;
        CHierarchyPlatoon* pSappers = Sappers(w, 3);
        Breach b(60.0f);
        CTestQueries queries(w.Map());
        // Reports a block only for segments that start within 1 m of fBlockedLaneX, placing it
        // fBlockedAfter north of the start. A value of 0 turns it off.
        queries.m_segment = [&c](float x1, float y1, float, float, float& fX, float& fY)
        {
            if (c.fBlockedAfter <= 0.0f || std::abs(x1 - c.fBlockedLaneX) > 1.0f)
                return false;
            fX = x1;
            fY = y1 + c.fBlockedAfter;
            return true;
        };
        ASSERT_TRUE(b.Run(w, pSappers, queries)) << c.what;
        ASSERT_EQ(b.pLane->m_astrBreacherNames.GetSize(), 3) << c.what;
        ASSERT_EQ(b.pLane->m_lanes.size(), 3u) << c.what;
        for (size_t i = 0; i < 3; ++i)
        {
            const auto& lane = b.pLane->m_lanes[i];
            EXPECT_NEAR(lane.fX1, c.centres[i], 0.01f) << c.what << " lane " << i;
            // Each near end lies at 2500 - 60 = 2440, because the ORP is 60 m short of the breach
            // point.
            EXPECT_NEAR(lane.fY1, 2440.0f, 0.01f) << c.what << " lane " << i;
            const float fLength = c.centres[i] == c.fShortLaneX ? 160.0f : 200.0f;
            EXPECT_NEAR(lane.fY2 - lane.fY1, fLength, 0.01f) << c.what << " lane " << i;
            // Both flags are expected to be FALSE on every lane in every case.
            EXPECT_EQ(lane.bFlagA, FALSE);
            EXPECT_EQ(lane.bFlagB, FALSE);
        }
    }
}

TEST(BreachLane, TheBeltItBreachesDoesNotMoveTheLanes)
{
    // A mine field of the other side across the breach point, 300 m long
    // along the line and 60 m deep: the lanes still cross it where the
    // pattern puts them, full length.
    CAIDataWorld w;
    CHierarchyPlatoon* pSappers = Sappers(w, 3);
    CKDRObstacles obstacles;
    // Side 0 holds the field, and the breachers are side 1.
    CObstacleArray* pOwn = obstacles.CreateSideArray(0);
    ASSERT_NE(pOwn, nullptr);
    auto* pField = new CObstacle;
    pField->m_fX = 2500.0f;
    pField->m_fY = 2500.0f;
    pField->m_nAttitude = 1600;  // along east-west
    pField->m_nLength = 300;
    pField->m_nWidth = 60;
    pField->m_nDensity = 70;
    pField->m_nType = CObstacle::kMineField;
    pOwn->Add(pField);
    CObstacle* pFound = nullptr;
    // A precondition: the field must really block the breachers' side at the breach point.
    // Otherwise the unchanged lanes below would prove nothing.
    ASSERT_TRUE(obstacles.IsBlocked(2500.0f, 2500.0f, w.Map(), 1, pFound, pSappers->m_nSide, kUnset))
        << "the field blocks the breachers' side";
    Breach b(60.0f);
    const CAIPositionQueries plain(w.Map());
    // Unlike Run, this call passes the obstacles, so the field is in view of the calculation.
    ASSERT_TRUE(b.pLane->CalculateWith(&b.items, pSappers, w.Units(), &obstacles, w.Db(), w.Map(), FALSE, plain));
    ASSERT_EQ(b.pLane->m_lanes.size(), 3u);
    const float centres[] = {2500.0f, 2520.0f, 2480.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& lane = b.pLane->m_lanes[i];
        EXPECT_NEAR(lane.fX1, centres[i], 0.01f) << "lane " << i;
        EXPECT_NEAR(lane.fY1, 2440.0f, 0.01f) << "lane " << i;
        // The far end is 2440 + 200 = 2640, the full length despite the field.
        EXPECT_NEAR(lane.fY2, 2640.0f, 0.01f) << "lane " << i;
    }
}

// Two engineers give two lanes in both blocks that use them.
TEST(BreachLane, NoLanePastTheLastOffsetAndNoneFromAnUnsetPoint)
{
    CAIDataWorld w;
    CHierarchyPlatoon* pSappers = Sappers(w, 2);
    {
        Breach b(60.0f);
        CTestQueries queries(w.Map());
        // Every segment is blocked 10 m from its start, so no offset yields a usable lane.
        queries.m_segment = [](float x1, float y1, float, float, float& fX, float& fY)
        {
            fX = x1;
            fY = y1 + 10.0f;
            return true;
        };
        EXPECT_TRUE(b.Run(w, pSappers, queries));
        ASSERT_EQ(b.pLane->m_lanes.size(), 2u);
        for (const auto& lane : b.pLane->m_lanes)
            EXPECT_LT(lane.fX1, 0.0f);  // no lane, not a lane at the map's origin
        float fX = 0.0f;
        float fY = 0.0f;
        // With every lane marked negative, no end is found, and both the distance and the end come
        // back as kUnsetFloat.
        EXPECT_EQ(b.pLane->GetNearestLaneEnd(1.0f, 1.0f, fX, fY), kUnsetFloat);
        EXPECT_EQ(fX, kUnsetFloat);
        EXPECT_EQ(fY, kUnsetFloat);
    }
    {
        Breach b(60.0f);
        // Neither shown nor given an obstacle line, the item has no breach point, and the
        // calculation fails.
        b.pLane->m_bShown = FALSE;
        EXPECT_FALSE(b.Run(w, pSappers, CAIPositionQueries(w.Map())));
    }
    {
        // An obstacle line gives the breach point and the line's direction.
        Breach b(60.0f);
        b.pLane->m_bShown = FALSE;
        auto* pLine = new CUOrdAIOrderDataObstacleLine;
        pLine->m_strName = "Line";
        pLine->m_bShown = TRUE;
        pLine->m_nX1 = 2300;
        pLine->m_nY1 = 2500;
        pLine->m_nX2 = 2700;
        pLine->m_nY2 = 2500;
        pLine->m_bCalculated = TRUE;
        b.items.Add(pLine);
        b.pLane->m_astrReferencedNames.Add("Line");
        // The breach target is the line's midpoint, ((2300 + 2700) / 2, 2500) = (2500, 2500). The
        // second lane is still at +20 along the line.
        ASSERT_TRUE(b.Run(w, pSappers, CAIPositionQueries(w.Map())));
        EXPECT_FLOAT_EQ(b.pLane->m_fBreachTargetX, 2500.0f);
        EXPECT_FLOAT_EQ(b.pLane->m_fBreachTargetY, 2500.0f);
        ASSERT_EQ(b.pLane->m_lanes.size(), 2u);
        EXPECT_NEAR(b.pLane->m_lanes[1].fX1, 2520.0f, 0.01f);
    }
}

TEST(BreachLane, NearestLaneEnd)
{
    using Lane = CUOrdAIOrderDataBreachLane::Lane;
    struct Case
    {
        const char* what;
        std::vector<Lane> lanes;
        float fDistance;
        float fEndX;
        float fEndY;
    } cases[] = {
        {"no breachers", {}, kUnsetFloat, kUnsetFloat, kUnsetFloat},
        {"only lanes with a negative coordinate",
         {{-99.0f, -99.0f, -99.0f, -99.0f, 0, 0}, {10.0f, 10.0f, 20.0f, -1.0f, 0, 0}},
         kUnsetFloat,
         kUnsetFloat,
         kUnsetFloat},
        {"the nearer end", {{100.0f, 0.0f, 100.0f, 50.0f, 0, 0}}, 50.0f, 100.0f, 50.0f},
        {"a tie goes to the first lane's first end",
         {{90.0f, 100.0f, 110.0f, 100.0f, 0, 0}, {100.0f, 90.0f, 100.0f, 110.0f, 0, 0}},
         10.0f,
         90.0f,
         100.0f},
    };
    for (const Case& c : cases)
    {
        CUOrdAIOrderDataBreachLane item;
        // Adds one breacher name per lane, so names and lanes pair up as a calculation would leave
        // them.
        for (size_t i = 0; i < c.lanes.size(); ++i)
            item.m_astrBreacherNames.Add("Breacher");
        // Lanes are set directly; nothing is calculated.
        item.m_lanes = c.lanes;
        float fX = 0.0f;
        float fY = 0.0f;
        // The query point (100, 100) is 50 from (100, 50) in the third case. In the tie case, all
        // four ends are 10 away, and the first end of the first lane is expected.
        EXPECT_FLOAT_EQ(item.GetNearestLaneEnd(100.0f, 100.0f, fX, fY), c.fDistance) << c.what;
        EXPECT_FLOAT_EQ(fX, c.fEndX) << c.what;
        EXPECT_FLOAT_EQ(fY, c.fEndY) << c.what;
    }
}

// A saved game keeps the lanes: the superior's, and a subordinate's that
// came from the superior (TakeFromParent) and that the subordinate, whose
// item is not marked to calculate, could never work out again.
TEST(BreachLane, ASavedGameKeepsTheLanesAlsoThoseTakenFromTheSuperior)
{
    CAIDataWorld w;
    CHierarchyPlatoon* pSappers = Sappers(w, 2);
    Breach b(60.0f);
    // The first pass calculates the one item still open, the lanes.
    ASSERT_EQ(b.items.CalculateMissing(pSappers, w.Units(), nullptr, w.Db(), w.Map()), 1);
    ASSERT_EQ(b.pLane->m_lanes.size(), 2u);
    // A started order has nothing left to calculate.
    EXPECT_EQ(b.items.CalculateMissing(pSappers, w.Units(), nullptr, w.Db(), w.Map()), 0);

    CUOrdAIOrderDataArray subordinate;
    auto* pTaken = new CUOrdAIOrderDataBreachLane;
    pTaken->m_strName = "Lanes";
    subordinate.Add(pTaken);
    int nTaken = 0;
    // pSappers holds both breachers, so both lanes are taken; nTaken reports 2.
    ASSERT_TRUE(
        pTaken->TakeFromParent(&subordinate, b.pLane, pSappers, 0, w.Units(), w.Db(), nullptr, w.Map(), &nTaken));
    ASSERT_EQ(nTaken, 2);
    ASSERT_FALSE(pTaken->m_bCalculate);

    // Each array is stored, loaded, and stored again. Both the superior's and the subordinate's
    // must come back unchanged.
    for (CUOrdAIOrderDataArray* pItems : {&b.items, &subordinate})
    {
        const auto* pHeld = dynamic_cast<CUOrdAIOrderDataBreachLane*>(pItems->FindByName("Lanes"));
        const std::vector<BYTE> bytes = StoreBytes(*pItems);
        CUOrdAIOrderDataArray loaded;
        LoadFromBytes(loaded, bytes);
        // Storing the loaded array must give the same bytes as storing the original.
        EXPECT_EQ(StoreBytes(loaded), bytes) << "read back byte for byte";
        auto* pLoaded = dynamic_cast<CUOrdAIOrderDataBreachLane*>(loaded.FindByName("Lanes"));
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(pLoaded->m_bCalculated, pHeld->m_bCalculated);
        EXPECT_EQ(pLoaded->m_nLaneTravelMode, pHeld->m_nLaneTravelMode);
        ASSERT_EQ(pLoaded->m_astrBreacherNames.GetSize(), 2);
        ASSERT_EQ(pLoaded->m_lanes.size(), pHeld->m_lanes.size());
        for (size_t i = 0; i < pHeld->m_lanes.size(); ++i)
        {
            EXPECT_EQ(pLoaded->m_astrBreacherNames[static_cast<int>(i)],
                      pHeld->m_astrBreacherNames[static_cast<int>(i)]);
            EXPECT_EQ(pLoaded->m_lanes[i].fX1, pHeld->m_lanes[i].fX1);
            EXPECT_EQ(pLoaded->m_lanes[i].fY1, pHeld->m_lanes[i].fY1);
            EXPECT_EQ(pLoaded->m_lanes[i].fX2, pHeld->m_lanes[i].fX2);
            EXPECT_EQ(pLoaded->m_lanes[i].fY2, pHeld->m_lanes[i].fY2);
        }
        // Nothing is worked out again: the same lanes are played on.
        EXPECT_EQ(loaded.CalculateMissing(pSappers, w.Units(), nullptr, w.Db(), w.Map()), 0);
        float fX = 0.0f, fY = 0.0f;
        // The nearest end to (2500, 2400) is the first lane's near end at (2500, 2440), 40 m away.
        EXPECT_NEAR(pLoaded->GetNearestLaneEnd(2500.0f, 2400.0f, fX, fY), 40.0f, 0.01f);
    }
}

TEST(BreachLane, TheBreachGroupsEngineersComeInTheOrderOfItsFlattenedCopy)
{
    // The group holds, in this order, a company (an engineer of its own
    // and a platoon with one), a platoon and an engineer of its own. A
    // flattened copy lists the group's own elements first, then the
    // platoons', then the companies' own and their platoons'.
    CAIDataWorld w;
    CHierarchyCompany* pCompany = w.AddCompany("Coy");
    // "Coy 1st 2" is the engineer here; "Coy 1st 1" is a tank and is skipped.
    w.AddPlatoon("Coy 1st", {kTank, kEngineer}, 2500, 2440, pCompany);
    CHierarchyPlatoon* pStaff = w.AddPlatoon("Staff", {kEngineer}, 2500, 2440);
    CHierarchyPlatoon* pLead = w.AddPlatoon("Lead", {kEngineer, kTank}, 2500, 2440);
    CHierarchyPlatoon* pOwn = w.AddPlatoon("Own", {kEngineer}, 2500, 2440);
    auto* pDivide = new CUOrdAIOrderDataDivideForce;
    pDivide->m_strName = "Division";
    pDivide->m_bCalculated = TRUE;
    auto* pCompanyCopy = new CHierarchyCompany(*pCompany, TRUE);
    // The company copy is given the Staff engineer as an element of its own, besides its platoon.
    pCompanyCopy->Add(new CHierarchyElement(*pStaff->GetElement(0), TRUE));
    // Only the first group of the division is filled.
    CHierarchyArray* pGroup = pDivide->m_apGroups[0];
    pGroup->Add(pCompanyCopy);
    pGroup->Add(new CHierarchyPlatoon(*pLead, TRUE));
    pGroup->Add(new CHierarchyElement(*pOwn->GetElement(0), TRUE));

    // The order a flattened copy gives, as the reference.
    CUOrdAIOrderDataBreachLane reference;
    CHierarchyArray copy(*pGroup, TRUE);
    // The copy is given side 1, the side under which every unit was placed.
    copy.m_nSide = kSide;
    reference.CollectBreachers(&copy, w.Units(), w.Db());

    Breach b(60.0f);
    // Placed before the lanes item and referenced by name, so the division supplies the breachers.
    b.items.InsertAt(0, pDivide);
    b.pLane->m_astrReferencedNames.Add("Division");
    // Run for pLead, yet all four of the group's engineers are expected, not pLead's single one.
    ASSERT_TRUE(b.Run(w, pLead, CAIPositionQueries(w.Map())));
    // Own element first, then the Lead platoon, then the company's own Staff engineer, then its
    // platoon's engineer. Tanks never appear.
    const std::vector<CString> expected = {"Own 1", "Lead 1", "Staff 1", "Coy 1st 2"};
    ASSERT_EQ(reference.m_astrBreacherNames.GetSize(), 4);
    ASSERT_EQ(b.pLane->m_astrBreacherNames.GetSize(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(reference.m_astrBreacherNames.GetAt(i), expected[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(b.pLane->m_astrBreacherNames.GetAt(i), expected[static_cast<size_t>(i)]) << i;
    }
    // The group itself is left as it was.
    EXPECT_EQ(pGroup->GetSize(), 3);
}

TEST(BreachLane, ASubordinateTakesItsBreachersLanes)
{
    CAIDataWorld w;
    CHierarchyCompany* pCompany = w.AddCompany("Company");
    CHierarchyPlatoon* pFirst = w.AddPlatoon("1st", {kEngineer, kTank}, 2500, 2440, pCompany);
    CHierarchyPlatoon* pSecond = w.AddPlatoon("2nd", {kEngineer, kEngineer}, 2500, 2440, pCompany);
    (void)pFirst;
    Breach b(60.0f);
    // The company's three engineers are taken in platoon order: "1st 1", then "2nd 1" and "2nd 2".
    ASSERT_TRUE(b.Run(w, pCompany, CAIPositionQueries(w.Map())));
    ASSERT_EQ(b.pLane->m_astrBreacherNames.GetSize(), 3);
    CUOrdAIOrderDataArray subItems;
    auto* pSub = new CUOrdAIOrderDataBreachLane;
    subItems.Add(pSub);
    int nOut = 0;
    // pSecond's engineers hold breacher slots 1 and 2, so it takes the superior's lanes 1 and 2.
    ASSERT_TRUE(pSub->TakeFromParent(&subItems, b.pLane, pSecond, 0, w.Units(), w.Db(), nullptr, w.Map(), &nOut));
    EXPECT_EQ(nOut, 2);
    ASSERT_EQ(pSub->m_astrBreacherNames.GetSize(), 2);
    EXPECT_EQ(pSub->m_astrBreacherNames.GetAt(0), "2nd 1");
    ASSERT_EQ(pSub->m_lanes.size(), 2u);
    EXPECT_EQ(pSub->m_lanes[0].fX1, b.pLane->m_lanes[1].fX1);
    EXPECT_EQ(pSub->m_lanes[1].fX1, b.pLane->m_lanes[2].fX1);
    // With no element given, nothing is taken and the call fails.
    EXPECT_FALSE(pSub->TakeFromParent(&subItems, b.pLane, nullptr, 0, w.Units(), w.Db(), nullptr, w.Map(), &nOut));
}

TEST(BreachLane, AnOrderOfAReloadedGamePlaysOnWithTheLanesItHad)
{
    CAIDataWorld w;
    CHierarchyPlatoon* pSappers = Sappers(w, 2);
    CUOrdAIOrder order;
    order.m_strName = "Breach";
    Breach b(60.0f);
    // Moves each item from the front of b.items into the order's data, until b.items is empty.
    while (b.items.GetSize() > 0)
    {
        order.m_pData->Add(b.items.GetAt(0));
        b.items.RemoveAtNoDelete(0);
    }
    // Starting the order calculates the lanes for the two engineers.
    ASSERT_TRUE(order.Start(pSappers, w.Units(), nullptr, nullptr, w.Db(), w.Map()));
    auto* pLanes = dynamic_cast<CUOrdAIOrderDataBreachLane*>(order.m_pData->FindByName("Lanes"));
    ASSERT_NE(pLanes, nullptr);
    ASSERT_EQ(pLanes->m_lanes.size(), 2u);

    CUOrdAIOrder reloaded;
    // The reloaded order is built only from the stored bytes.
    LoadFromBytes(reloaded, StoreBytes(order));
    auto* pReloaded = dynamic_cast<CUOrdAIOrderDataBreachLane*>(reloaded.m_pData->FindByName("Lanes"));
    ASSERT_NE(pReloaded, nullptr);
    EXPECT_TRUE(pReloaded->m_bCalculated);
    ASSERT_EQ(pReloaded->m_lanes.size(), 2u);
    // The update after the reload must keep the stored lanes. The checks below compare them with
    // the lanes from before the store.
    reloaded.Update(pSappers, w.Units(), w.Map(), w.Db(), nullptr, nullptr);
    ASSERT_EQ(pReloaded->m_lanes.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(pReloaded->m_lanes[i].fX1, pLanes->m_lanes[i].fX1);
        EXPECT_EQ(pReloaded->m_lanes[i].fY2, pLanes->m_lanes[i].fY2);
    }
}
