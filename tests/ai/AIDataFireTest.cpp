// Fire positions: the common weapon range of a force, the engagement area
// and the firing positions of a support-by-fire location, and the positions
// of an indirect-fire position area round its fire centre.

#include "AIDataWorld.h"

#include "database/VCapTurret.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

using namespace aiworld;

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTenDegrees = 0.1745329f;

float Fold(float a)
{
    while (a > kPi)
        a -= 2.0f * kPi;
    while (a <= -kPi)
        a += 2.0f * kPi;
    return a;
}

// A support-by-fire location fed by a division whose support group holds
// the given platoons, a route for its start and target, and a mode of travel.
struct Support
{
    CUOrdAIOrderDataArray items;
    CUOrdAIOrderDataDivideForce* pDivide = new CUOrdAIOrderDataDivideForce;
    CUOrdAIOrderDataRoute* pRoute = new CUOrdAIOrderDataRoute;
    CUOrdAIOrderDataSBFLocation* pSbf = new CUOrdAIOrderDataSBFLocation;

    explicit Support(CUOrdAIOrderDataSBFLocation* pItem = nullptr)
    {
        if (pItem != nullptr)
        {
            delete pSbf;
            pSbf = pItem;
        }
        pDivide->m_strName = "Division";
        pDivide->m_bCalculated = TRUE;  // the groups below are the author's
        pRoute->m_strName = "Route";
        pRoute->m_bCalculated = TRUE;
        pSbf->m_strName = "SBF";
        pSbf->m_astrReferencedNames.Add("Division");
        pSbf->m_astrReferencedNames.Add("Route");
        items.Add(pDivide);
        items.Add(pRoute);
        items.Add(pSbf);
    }
    // The platoon's copy joins the division's group (1 support, 3 fire).
    void Join(int nGroup, const CHierarchyPlatoon* pPlatoon)
    {
        pDivide->m_apGroups[nGroup]->Add(new CHierarchyPlatoon(*pPlatoon, TRUE));
    }
    // The platoon alone supports, its route ending at (2500, 500).
    void SupportedBy(const CHierarchyPlatoon* pPlatoon)
    {
        Join(1, pPlatoon);
        pRoute->m_fEndX = 2500.0f;
        pRoute->m_fEndY = 500.0f;
    }
    BOOL Run(CAIDataWorld& w, CHierarchyPlatoon* pElement, const CAIPositionQueries& queries, BOOL bRecalculate = FALSE)
    {
        return pSbf->CalculateWith(&items, pElement, w.Units(), nullptr, w.Db(), w.Map(), bRecalculate, queries);
    }
};

// Four tanks: range 1500 m, area 4 x 25 m.
CHierarchyPlatoon* TankPlatoon(CAIDataWorld& w, const char* name)
{
    return w.AddPlatoon(name, {kTank, kTank, kTank, kTank});
}
}  // namespace

TEST(CommonWeaponRange, MeanRangeOfTheForceTimesTheFactor)
{
    struct Case
    {
        const char* what;
        std::vector<int> types;
        float fFactor;
        float fRange;
    } cases[] = {
        {"tanks", {kTank, kTank}, 0.0f, 1500.0f},
        {"tanks and engineers", {kTank, kEngineer}, 0.0f, 1000.0f},
        {"with a factor", {kTank, kTank}, 0.5f, 750.0f},
        {"no weapon has a range", {kTruck, kTruck}, 2.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        CAIDataWorld w;
        CHierarchyPlatoon* pPlatoon = c.types[0] == kTruck  ? w.AddPlatoon("1st", {kTruck, kTruck})
                                      : c.types[1] == kTank ? w.AddPlatoon("1st", {kTank, kTank})
                                                            : w.AddPlatoon("1st", {kTank, kEngineer});
        CUOrdAIOrderDataArray items;
        auto* pItem = new CUOrdAIOrderDataCommonWeaponRange;
        pItem->m_nSide = kUnset;
        pItem->m_fRangeFactor = c.fFactor;
        items.Add(pItem);
        ASSERT_TRUE(pItem->Calculate(&items, pPlatoon, w.Units(), nullptr, w.Db(), w.Map(), FALSE)) << c.what;
        EXPECT_FLOAT_EQ(pItem->m_fCommonRange, c.fRange) << c.what;
    }
}

TEST(SBFLocation, TheEngagementAreaLiesAtTheSumOfTheRangesOrRoundTheTarget)
{
    // One platoon: r = 1500 m at both ends, W = 100 m, so D = 3000 m.
    struct Case
    {
        const char* what;
        float fTargetY;  // north of the start at (2500, 500); 0: no target
        float fCentreY;
    } cases[] = {
        {"no target: the side's direction (north), D", 0.0f, 3500.0f},
        {"a target on the start: the side's direction", 500.0f, 3500.0f},
        {"a target within W of D keeps D", 500.0f + 3050.0f, 3500.0f},
        {"a target nearer than D - W: 0.75 W beyond it", 500.0f + 2000.0f, 500.0f + 2075.0f},
        {"a target farther than D + W: 0.75 W short of it", 500.0f + 4000.0f, 500.0f + 3925.0f},
    };
    for (const Case& c : cases)
    {
        CAIDataWorld w;
        CHierarchyPlatoon* pTanks = TankPlatoon(w, "Tanks");
        Support s;
        s.Join(1, pTanks);
        s.pRoute->m_fEndX = 2500.0f;
        s.pRoute->m_fEndY = 500.0f;
        if (c.fTargetY > 0.0f)
        {
            s.pRoute->m_fFaceX = 2500.0f;
            s.pRoute->m_fFaceY = c.fTargetY;
        }
        const CAIPositionQueries queries(w.Map());
        ASSERT_TRUE(s.Run(w, pTanks, queries)) << c.what;
        EXPECT_NEAR(s.pSbf->m_afPlacedArea[0], 2500.0f, 0.1f) << c.what;
        EXPECT_NEAR(s.pSbf->m_afPlacedArea[1], c.fCentreY, 0.1f) << c.what;
        EXPECT_FLOAT_EQ(s.pSbf->m_afPlacedArea[2], 100.0f) << c.what;
        float fX = 0.0f;
        float fY = 0.0f;
        float fZ = 0.0f;
        ASSERT_TRUE(s.pSbf->GetPositionFor("Tanks", fX, fY, fZ)) << c.what;
        EXPECT_EQ(fX, s.pSbf->m_afPlacedArea[0]) << c.what;
        EXPECT_EQ(fY, s.pSbf->m_afPlacedArea[1]) << c.what;
        EXPECT_EQ(fZ, 100.0f) << c.what;
        EXPECT_EQ(s.pSbf->m_nSbfTravelMode, 1) << c.what;
    }
}

TEST(SBFLocation, APlatoonsFiguresCountEveryMountAndEveryUnitThatSuppresses)
{
    // Tanks gain a turret holding the short gun (radius 70) and a rifle
    // that pierces too little to range (radius 15): a tank ranges
    // (1500 + 500) / 2 m and suppresses (250 + 70 + 15) / 10 m. A dead
    // tank still adds its radius but no range, nor does the unarmed truck.
    CAIDataWorld w;
    w.Db()->GetWeaponArray()->Add(MakeWeapon("Rifle", 2, 30));
    auto* pTurret = new CVCapTurret;
    for (auto [nWeapon, nRadius] : {std::pair{1, 70}, std::pair{2, 15}})
    {
        CVehicleWeapon* pMount = MakeMount(nWeapon, 40);
        pMount->m_nSuppressionRadius = nRadius;
        pTurret->GetMounts()->Add(pMount);
    }
    w.Db()->GetVehicle(aiworld::kTank)->GetCapabilities()->Add(pTurret);
    CHierarchyPlatoon* pMixed =
        w.AddPlatoon("Mixed", {aiworld::kTank, aiworld::kEngineer, aiworld::kTruck, aiworld::kTank});
    w.Units()->GetUnitArray(0, aiworld::kSide)->GetAt(3)->m_bDestroyed = TRUE;
    CHierarchyCompany* pCompany = w.AddCompany("Coy");
    w.AddPlatoon("Inner", {aiworld::kTank}, 2000.0f, 1000.0f, pCompany);
    w.AddPlatoon("Engineers", {aiworld::kEngineer}, 3000.0f, 1000.0f, pCompany);
    // Types in runs and back again: each vehicle counts its own type's mounts.
    CHierarchyPlatoon* pRuns =
        w.AddPlatoon("Runs", {aiworld::kTank, aiworld::kTank, aiworld::kTruck, aiworld::kTank, aiworld::kEngineer});

    struct Case
    {
        const char* name;
        int nRange;  // metres
        float fArea;
        DWORD dwRoles;
    } cases[] = {
        // Ranges (100 + 50) / 2 tens of metres; areas 33.5 + 5 + 0 + 33.5;
        // the live truck adds its roles.
        {"Mixed", 750, 72.0f, 0xC01},
        // The company has no units of its own: no range, its platoons' areas.
        {"Coy", kUnset, 38.5f, 0},
        {"Inner", 1000, 33.5f, 0x1},
        // (3 x 100 + 50) / 4 = 87.5 tens of metres, rounded half up;
        // 3 x 33.5 + 0 + 5.
        {"Runs", 880, 105.5f, 0xC01},
    };
    for (const Case& c : cases)
    {
        int nRange = 0;
        int nA = 0;
        int nB = 0;
        float fArea = 0.0f;
        DWORD dwRoles = 0;
        w.Units()->LookupAIOrderUnit(c.name, w.Db(), nRange, nA, nB, fArea, dwRoles);
        EXPECT_EQ(nRange, c.nRange) << c.name;
        EXPECT_FLOAT_EQ(fArea, c.fArea) << c.name;
        EXPECT_EQ(dwRoles, c.dwRoles) << c.name;
    }
    // The area is the platoon's own suppression sum, to the last bit.
    int nRange = 0;
    int nA = 0;
    int nB = 0;
    float fArea = 0.0f;
    DWORD dwRoles = 0;
    w.Units()->LookupAIOrderUnit("Mixed", w.Db(), nRange, nA, nB, fArea, dwRoles);
    EXPECT_EQ(fArea, pMixed->SumDefaultSuppressRadius(w.Units(), w.Db(), kUnsetFloat, kUnsetFloat));
    w.Units()->LookupAIOrderUnit("Runs", w.Db(), nRange, nA, nB, fArea, dwRoles);
    EXPECT_EQ(fArea, pRuns->SumDefaultSuppressRadius(w.Units(), w.Db(), kUnsetFloat, kUnsetFloat));
}

TEST(IFPositionArea, APlatoonReachesAsItsLiveGunsDo)
{
    // Guns in runs among vehicles that fire nothing indirectly, one of them
    // gone: the reach is the live guns' mean and the area their radii.
    CAIDataWorld w;
    w.AddPlatoon("Battery", {kHowitzer, kHowitzer, kTruck, kHowitzer, kTank, kHowitzer});
    w.Units()->GetUnitArray(0, aiworld::kSide)->GetAt(5)->m_bDestroyed = TRUE;
    struct Case
    {
        const char* name;
        int nRange;
        float fArea;
    } cases[] = {
        {"Battery", kHowitzerReach, 30.0f},
        {"nobody", kUnset, kUnsetFloat},
    };
    for (const Case& c : cases)
    {
        int nRange = 0;
        float fArea = 0.0f;
        w.Units()->GetIndirectFireFigures(c.name, w.Db(), nRange, fArea);
        EXPECT_EQ(nRange, c.nRange) << c.name;
        EXPECT_FLOAT_EQ(fArea, c.fArea) << c.name;
    }
}

TEST(SBFLocation, EachCalculationLooksThePlatoonsUpAfresh)
{
    // The figures a calculation looks up serve it alone: two tanks gone
    // between two starts narrow the area from 4 x 25 m to 2 x 25 m.
    CAIDataWorld w;
    CHierarchyPlatoon* pTanks = TankPlatoon(w, "Tanks");
    Support s;
    s.SupportedBy(pTanks);
    const CAIPositionQueries queries(w.Map());
    ASSERT_TRUE(s.Run(w, pTanks, queries));
    EXPECT_FLOAT_EQ(s.pSbf->m_afPlacedArea[2], 100.0f);
    pTanks->GetElement(2)->m_bDestroyed = TRUE;
    pTanks->GetElement(3)->m_bDestroyed = TRUE;
    ASSERT_TRUE(s.Run(w, pTanks, queries));
    EXPECT_FLOAT_EQ(s.pSbf->m_afPlacedArea[2], 50.0f);
    float fX = 0.0f;
    float fY = 0.0f;
    float fZ = 0.0f;
    ASSERT_TRUE(s.pSbf->GetPositionFor("Tanks", fX, fY, fZ));
    EXPECT_EQ(fZ, 50.0f);
}

TEST(SBFLocation, AGroupsCopyTakesItsOwnPlatoonsFiguresWhateverElseBearsItsName)
{
    // Side 0 has a platoon of two trucks also called "Tanks", which the
    // look-up by name reaches first: the group's copy still takes its own
    // four tanks' figures (4 x 25 m), not the trucks' (none). Renamed, the
    // platoon no longer answers for the copy, which then goes by its name.
    CAIDataWorld w;
    CHierarchyPlatoon* pTanks = TankPlatoon(w, "Tanks");
    auto* pOtherSide = new CHierarchyArray;
    pOtherSide->m_nSide = 0;
    auto* pTwin = new CHierarchyPlatoon;
    pTwin->m_strName = "Tanks";
    pTwin->m_nSide = 0;
    for (int i = 0; i < 2; ++i)
    {
        w.Held().Place(0, 0, 3000.0f + 10.0f * static_cast<float>(i), 3000.0f, kTruck);
        auto* pElement = new CHierarchyElement;
        pElement->m_strName.Format("Truck %d", i + 1);
        pElement->m_nUnit = i;
        pElement->m_nArray = 0;
        pTwin->Add(pElement);
    }
    pOtherSide->Add(pTwin);
    w.Held().m_pHierarchy[0] = pOtherSide;
    w.Held().m_bHierarchy[0] = TRUE;
    ASSERT_EQ(w.Units()->FindElementByName("Tanks"), pTwin);

    Support s;
    s.SupportedBy(pTanks);
    const CAIPositionQueries queries(w.Map());
    ASSERT_TRUE(s.Run(w, pTanks, queries));
    EXPECT_FLOAT_EQ(s.pSbf->m_afPlacedArea[2], 100.0f);

    pTanks->m_strName = "Heavy tanks";
    ASSERT_TRUE(s.Run(w, pTanks, queries));
    EXPECT_FLOAT_EQ(s.pSbf->m_afPlacedArea[2], 0.0f);
}

TEST(SBFLocation, OwnPositionsFanOutBehindTheArea)
{
    CAIDataWorld w;
    Support s;
    const char* names[] = {"1st", "2nd", "3rd", "4th", "5th"};
    CHierarchyPlatoon* pFirst = nullptr;
    for (const char* name : names)
    {
        CHierarchyPlatoon* pPlatoon = TankPlatoon(w, name);
        pFirst = pFirst != nullptr ? pFirst : pPlatoon;
        s.Join(1, pPlatoon);
    }
    s.pRoute->m_fEndX = 2500.0f;
    s.pRoute->m_fEndY = 500.0f;
    const CAIPositionQueries queries(w.Map());
    ASSERT_TRUE(s.Run(w, pFirst, queries));
    // W = 500, D = 3000 north, h = 1250 < r: positions 1.5 h from the centre.
    const float fCentreX = 2500.0f;
    const float fCentreY = 3500.0f;
    EXPECT_NEAR(s.pSbf->m_afPlacedArea[1], fCentreY, 0.1f);
    const float fBack = kPi;
    const float offsets[] = {0.0f, -kTenDegrees, kTenDegrees, 2 * kTenDegrees, -2 * kTenDegrees};
    ASSERT_EQ(s.pSbf->m_astrUnitNames.GetSize(), 5);
    ASSERT_EQ(s.pSbf->m_positions.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        const auto& p = s.pSbf->m_positions[static_cast<size_t>(i)];
        EXPECT_EQ(s.pSbf->m_astrSecondNames.GetAt(i), "") << i;
        const float fDistance = std::hypot(p.fFireX - fCentreX, p.fFireY - fCentreY);
        EXPECT_NEAR(fDistance, 1875.0f, 0.5f) << i;
        const float fBearing = std::atan2(p.fFireX - fCentreX, p.fFireY - fCentreY);
        EXPECT_NEAR(Fold(fBearing - (fBack + offsets[i])), 0.0f, 1e-4f) << i;
        // They face the area.
        EXPECT_NEAR(Fold(p.fFireFacing - Fold(fBearing - kPi)), 0.0f, 1e-4f) << i;
        EXPECT_GT(p.fFireFacing, -kPi);
        EXPECT_LE(p.fFireFacing, kPi);
    }
}

TEST(SBFLocation, HelpMapPositionsServeOnePlatoonEachAndOnlyWithinRange)
{
    CAIDataWorld w;
    // The engineers' 500 m guns do not reach the area from the help map's
    // positions 906 m from its centre; the tanks' do.
    CHierarchyPlatoon* pTanks1 = TankPlatoon(w, "Tanks 1");
    CHierarchyPlatoon* pSappers = w.AddPlatoon("Sappers", {kEngineer, kEngineer});
    CHierarchyPlatoon* pTanks2 = TankPlatoon(w, "Tanks 2");
    CHierarchyPlatoon* pTanks3 = TankPlatoon(w, "Tanks 3");
    Support s;
    for (CHierarchyPlatoon* p : {pTanks1, pSappers, pTanks2, pTanks3})
        s.Join(1, p);
    s.pRoute->m_fEndX = 2500.0f;
    s.pRoute->m_fEndY = 500.0f;
    s.pRoute->m_fFaceX = 2500.0f;
    s.pRoute->m_fFaceY = 500.0f + 3300.0f;  // beyond D + W: the area 0.75 W short of it
    w.AddSBFItem("West knoll", 2400.0f, 2600.0f, 0.0f, 0);
    w.AddSBFItem("East knoll", 2600.0f, 2600.0f, 0.0f, 0);
    const CAIPositionQueries queries(w.Map());
    ASSERT_TRUE(s.Run(w, pTanks1, queries));
    // Ascending range: the engineers first.
    ASSERT_EQ(s.pSbf->m_astrUnitNames.GetSize(), 4);
    EXPECT_EQ(s.pSbf->m_astrUnitNames.GetAt(0), "Sappers");
    EXPECT_EQ(s.pSbf->m_astrUnitNames.GetAt(1), "Tanks 1");
    const float fCentreX = s.pSbf->m_afPlacedArea[0];
    const float fCentreY = s.pSbf->m_afPlacedArea[1];
    ASSERT_LT(std::hypot(2400.0f - fCentreX, 2600.0f - fCentreY), 1500.0f);
    ASSERT_GT(std::hypot(2400.0f - fCentreX, 2600.0f - fCentreY), 500.0f);
    EXPECT_EQ(s.pSbf->m_astrSecondNames.GetAt(0), "");
    EXPECT_GT(s.pSbf->m_positions[0].fFireX, 0.0f);
    CString first = s.pSbf->m_astrSecondNames.GetAt(1);
    CString second = s.pSbf->m_astrSecondNames.GetAt(2);
    EXPECT_TRUE(first == "West knoll" || first == "East knoll") << first.GetString();
    EXPECT_TRUE(second == "West knoll" || second == "East knoll") << second.GetString();
    EXPECT_NE(first, second);
    EXPECT_EQ(s.pSbf->m_positions[1].fFireX, kUnsetFloat);
    EXPECT_EQ(s.pSbf->m_astrSecondNames.GetAt(3), "");
    // The help map keeps its items.
    EXPECT_EQ(w.HelpMap()->GetSize(), 2);

    // Recalculating empties the lists and lays nothing out.
    EXPECT_TRUE(s.Run(w, pTanks1, queries, TRUE));
    EXPECT_EQ(s.pSbf->m_astrUnitNames.GetSize(), 0);
    EXPECT_EQ(s.pSbf->m_astrSecondNames.GetSize(), 0);
    EXPECT_TRUE(s.pSbf->m_positions.empty());
}

TEST(SBFLocation, ABlockedOwnPositionMovesSideways)
{
    CAIDataWorld w;
    CHierarchyPlatoon* pTanks = TankPlatoon(w, "Tanks");
    Support s;
    s.SupportedBy(pTanks);
    CTestQueries queries(w.Map());
    // The fan's first position, due south of the area, and the point 10 m
    // west of it (the first way tried) are blocked: it goes 10 m east.
    ASSERT_TRUE(s.Run(w, pTanks, queries));
    const float fX = s.pSbf->m_positions[0].fFireX;
    const float fY = s.pSbf->m_positions[0].fFireY;
    queries.m_blocked = [&](float x, float y)
    { return std::abs(y - fY) < 1.0f && x > fX - 15.0f && x < fX + 5.0f; };
    ASSERT_TRUE(s.Run(w, pTanks, queries));
    EXPECT_NEAR(s.pSbf->m_positions[0].fFireX, fX + 10.0f, 0.01f);
    EXPECT_NEAR(s.pSbf->m_positions[0].fFireY, fY, 0.01f);
}

TEST(SBFLocation, ASubordinateKeepsItsOwnEntry)
{
    CAIDataWorld w;
    CHierarchyPlatoon* p1 = TankPlatoon(w, "1st");
    CHierarchyPlatoon* p2 = w.AddPlatoon("2nd", {kEngineer});
    Support s;
    s.Join(1, p1);
    s.Join(1, p2);
    s.pRoute->m_fEndX = 2500.0f;
    s.pRoute->m_fEndY = 500.0f;
    ASSERT_TRUE(s.Run(w, p1, CAIPositionQueries(w.Map())));
    CUOrdAIOrderDataArray subItems;
    auto* pSub = new CUOrdAIOrderDataSBFLocation;
    subItems.Add(pSub);
    ASSERT_TRUE(pSub->TakeFromParent(&subItems, s.pSbf, p1, 0, w.Units(), w.Db(), nullptr, w.Map(), nullptr));
    ASSERT_EQ(pSub->m_astrUnitNames.GetSize(), 1);
    EXPECT_EQ(pSub->m_astrUnitNames.GetAt(0), "1st");
    ASSERT_EQ(pSub->m_positions.size(), 1u);
    EXPECT_EQ(pSub->m_positions[0].fFireX, s.pSbf->m_positions[1].fFireX);
    EXPECT_EQ(pSub->m_afPlacedArea[1], s.pSbf->m_afPlacedArea[1]);
    CHierarchyPlatoon* pStranger = TankPlatoon(w, "Stranger");
    ASSERT_TRUE(pSub->TakeFromParent(&subItems, s.pSbf, pStranger, 0, w.Units(), w.Db(), nullptr, w.Map(), nullptr));
    ASSERT_EQ(pSub->m_astrUnitNames.GetSize(), 1);
    EXPECT_EQ(pSub->m_astrUnitNames.GetAt(0), "");
    EXPECT_EQ(pSub->m_positions[0].fFireX, 0.0f);
    float fX = 0.0f;
    float fY = 0.0f;
    float fZ = 0.0f;
    EXPECT_FALSE(pSub->GetPositionFor("1st", fX, fY, fZ));
}

TEST(IFPositionArea, RingsWindowsAndSharedPositions)
{
    CAIDataWorld w;
    CHierarchyPlatoon* pGuns1 = w.AddPlatoon("Guns 1", {kHowitzer, kHowitzer});
    CHierarchyPlatoon* pGuns2 = w.AddPlatoon("Guns 2", {kHowitzer, kHowitzer});
    auto* pIf = new CUOrdAIOrderDataIFPositionArea;
    Support s(pIf);
    s.Join(3, pGuns1);
    s.Join(3, pGuns2);
    // Fire centre (500, 500); the guns start far north-east, so the ring's
    // window points that way: b = 45 degrees, near 3000, far 4800 m.
    s.pRoute->m_fEndX = 500.0f;
    s.pRoute->m_fEndY = 500.0f;
    s.pRoute->m_pPath->AddNode(4500.0f, 4500.0f);
    const float fDiagonal = kPi / 4.0f;
    w.AddSBFItem("Gun line", 500.0f + 3900.0f * std::sin(fDiagonal), 500.0f + 3900.0f * std::cos(fDiagonal), 0.0f,
                 0x2);
    CTestQueries queries(w.Map());
    ASSERT_TRUE(s.Run(w, pGuns1, queries));
    ASSERT_EQ(queries.m_ifSearches.size(), 2u);
    EXPECT_NEAR(queries.m_ifSearches[0].nearDistance, 3000.0f, 0.01f);
    EXPECT_NEAR(queries.m_ifSearches[0].farDistance, 4800.0f, 0.01f);
    EXPECT_NEAR(queries.m_ifSearches[0].lo, fDiagonal - 200.0f / 4800.0f, 1e-4f);
    EXPECT_NEAR(queries.m_ifSearches[0].hi, fDiagonal + 200.0f / 4800.0f, 1e-4f);
    // Both platoons take the one position.
    ASSERT_EQ(pIf->m_astrSecondNames.GetSize(), 2);
    EXPECT_EQ(pIf->m_astrSecondNames.GetAt(0), "Gun line");
    EXPECT_EQ(pIf->m_astrSecondNames.GetAt(1), "Gun line");
    EXPECT_EQ(pIf->m_positions[1].fFireX, kUnsetFloat);
    EXPECT_FLOAT_EQ(pIf->m_afPlacedArea[0], 500.0f);
    EXPECT_FLOAT_EQ(pIf->m_afPlacedArea[2], 40.0f);  // four howitzers of 10 m

    // A target far beyond the guns' reach collapses the ring onto the
    // centre, with the widest window.
    w.HelpMap()->RemoveAll();
    s.pRoute->m_fFaceX = 4800.0f;
    s.pRoute->m_fFaceY = 4800.0f;
    queries.m_ifSearches.clear();
    ASSERT_TRUE(s.Run(w, pGuns1, queries));
    ASSERT_EQ(queries.m_ifSearches.size(), 2u);
    const float fBack = fDiagonal;
    for (const auto& search : queries.m_ifSearches)
    {
        EXPECT_EQ(search.nearDistance, 0.0f);
        EXPECT_EQ(search.farDistance, 0.0f);
        EXPECT_NEAR(search.lo, fBack - kPi / 2.0f, 1e-4f);
        EXPECT_NEAR(search.hi, fBack + kPi / 2.0f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(pIf->m_afPlacedArea[0], 4800.0f);  // round the target
    for (const auto& p : pIf->m_positions)
    {
        EXPECT_NEAR(p.fFireX, 500.0f, 0.01f);
        EXPECT_NEAR(p.fFireY, 500.0f, 0.01f);
        EXPECT_NEAR(p.fFireFacing, kPi / 4.0f, 1e-4f);  // towards the target
    }
    // Without a fire centre an unplaced area fails.
    s.pRoute->m_fEndX = kUnsetFloat;
    s.pRoute->m_fEndY = kUnsetFloat;
    EXPECT_FALSE(s.Run(w, pGuns1, queries));
}

TEST(IFPositionArea, PlatoonsGoByReachLookedUpAfreshEachCalculation)
{
    // A platoon that fires nothing indirectly reaches nothing and goes after
    // the guns, whatever the division's order. The figures serve one
    // calculation: the guns gone, neither platoon reaches anything, both keep
    // the division's order and the area narrows to nothing.
    CAIDataWorld w;
    CHierarchyPlatoon* pTrucks = w.AddPlatoon("Trucks", {kTruck, kTruck});
    CHierarchyPlatoon* pGuns = w.AddPlatoon("Guns", {kHowitzer, kHowitzer});
    auto* pIf = new CUOrdAIOrderDataIFPositionArea;
    Support s(pIf);
    s.Join(3, pTrucks);
    s.Join(3, pGuns);
    s.pRoute->m_fEndX = 500.0f;
    s.pRoute->m_fEndY = 500.0f;
    s.pRoute->m_pPath->AddNode(4500.0f, 4500.0f);
    const CAIPositionQueries queries(w.Map());
    ASSERT_TRUE(s.Run(w, pGuns, queries));
    ASSERT_EQ(pIf->m_astrUnitNames.GetSize(), 2);
    EXPECT_EQ(pIf->m_astrUnitNames.GetAt(0), "Guns");
    EXPECT_EQ(pIf->m_astrUnitNames.GetAt(1), "Trucks");
    EXPECT_FLOAT_EQ(pIf->m_afPlacedArea[2], 20.0f);

    pGuns->GetElement(0)->m_bDestroyed = TRUE;
    pGuns->GetElement(1)->m_bDestroyed = TRUE;
    ASSERT_TRUE(s.Run(w, pGuns, queries));
    ASSERT_EQ(pIf->m_astrUnitNames.GetSize(), 2);
    EXPECT_EQ(pIf->m_astrUnitNames.GetAt(0), "Trucks");
    EXPECT_EQ(pIf->m_astrUnitNames.GetAt(1), "Guns");
    EXPECT_FLOAT_EQ(pIf->m_afPlacedArea[2], 0.0f);
}

TEST(SBFLocation, ARecordHoldsOneEntryOfEachListPerName)
{
    CUOrdAIOrderDataSBFLocation item;
    item.m_astrUnitNames.Add("1st");
    item.m_astrUnitNames.Add("2nd");
    item.m_astrSecondNames.Add("Knoll");
    item.m_positions.resize(1);
    item.m_positions[0].fPosX = 1234.0f;
    CUOrdAIOrderDataSBFLocation loaded;
    LoadFromBytes(loaded, StoreBytes(item));
    ASSERT_EQ(loaded.m_astrUnitNames.GetSize(), 2);
    ASSERT_EQ(loaded.m_astrSecondNames.GetSize(), 2);
    ASSERT_EQ(loaded.m_positions.size(), 2u);
    EXPECT_EQ(loaded.m_astrSecondNames.GetAt(0), "Knoll");
    EXPECT_EQ(loaded.m_astrSecondNames.GetAt(1), "");
    EXPECT_EQ(loaded.m_positions[0].fPosX, 1234.0f);
    float fX = 0.0f;
    float fY = 0.0f;
    float fZ = 0.0f;
    EXPECT_TRUE(loaded.GetPositionFor("2nd", fX, fY, fZ));
}
