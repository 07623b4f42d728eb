// The orders an AI phase gives a platoon directly: turning to face a point
// or the side's direction, suppressing an area with the range its units
// cover there, detaching units, recalculating data items and taking a path.
#include "OrderTestSupport.h"
#include "units/MountTestSupport.h"

#include "ai/UOrdAIOrderDataKinds.h"
#include "mission/ConditionArray.h"
#include "mission/ConditionKinds.h"
#include "platform/core/RecycledStorage.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

using namespace mounttest;

namespace
{
constexpr double kPi = std::numbers::pi;

// The world's one platoon, its first element leading it, its path one node
// at the leader.
CHierarchyPlatoon* LedPlatoon(CMountWorld& w)
{
    auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(w.MakeHierarchy()->GetChild(0));
    auto* pLeader = pPlatoon->GetElement(0);
    pLeader->m_bLeader = TRUE;
    pLeader->m_bPlatoonLeader = TRUE;
    CUnit* pUnit = w.Unit(0);
    pPlatoon->m_pPath->RemoveAll();
    pPlatoon->m_pPath->AddNode(pUnit->m_fX, pUnit->m_fY);
    return pPlatoon;
}

int Update(CUnitOrder& order, CHierarchyPlatoon* pPlatoon, CMountWorld& w)
{
    return order.Update(pPlatoon, &w.Units(), w.Map(), w.Db(), nullptr, nullptr);
}

using SuppressAreas = std::vector<std::tuple<BOOL, float, float, float>>;

// The platoon suppresses x, y in the plain form (nForm 0: the engagement
// range, then the area when the range is not 0.0) or in the one walk (1);
// the range it found, and each of the first nUnits units' suppress area.
float SuppressInForm(int nForm, CHierarchyPlatoon* pPlatoon, CMountWorld& w, float fX, float fY, int nUnits,
                     SuppressAreas& areas)
{
    float fRange = 0.0f;
    if (nForm == 0)
    {
        fRange = pPlatoon->GetEngagementRange(&w.Units(), w.Db(), fX, fY);
        if (fRange != 0.0f)
            pPlatoon->SuppressArea(&w.Units(), fX, fY, fRange);
    }
    else
    {
        fRange = pPlatoon->SuppressInReach(&w.Units(), w.Db(), fX, fY);
    }
    for (int i = 0; i < nUnits; ++i)
    {
        const CUnit* pUnit = w.Unit(i);
        areas.emplace_back(pUnit->m_bSuppressArea, pUnit->m_fSuppressX, pUnit->m_fSuppressY, pUnit->m_fSuppressRadius);
    }
    return fRange;
}

// Sets a world up twice (setup makes it and says how many units to read),
// suppresses x, y in each form, and expects the two to agree; the range.
template <class Setup>
float ExpectFormsAgree(float fX, float fY, Setup&& setup)
{
    float afRange[2] = {};
    SuppressAreas areas[2];
    for (int nForm = 0; nForm < 2; ++nForm)
    {
        CMountWorld w;
        int nUnits = 0;
        CHierarchyPlatoon* pPlatoon = setup(w, nUnits);
        afRange[nForm] = SuppressInForm(nForm, pPlatoon, w, fX, fY, nUnits, areas[nForm]);
    }
    EXPECT_EQ(afRange[1], afRange[0]);
    EXPECT_EQ(areas[1], areas[0]);
    return afRange[0];
}
}  // namespace

TEST(OrientOrder, TurnsOnceTowardsItsTargetTheSideOrItsOwnDirectionAndWaitsForADismount)
{
    struct Case
    {
        const char* what;
        float fTargetX, fTargetY;
        BOOL bUseSide;
        float fStored;
        BOOL bDismountHeld;
        int nExpected;
        double dDirection;  // kUnsetFloat: none
    };
    // The platoon's first node is at (500, 500).
    const Case cases[] = {
        // The bearing takes the east difference first: south-east here,
        // north-west with the arguments the other way round.
        {"target south-east", 600.0f, 400.0f, FALSE, kUnsetFloat, FALSE, 0, 3.0 * kPi / 4.0},
        {"target beats the side", 500.0f, 700.0f, TRUE, kUnsetFloat, FALSE, 0, 0.0},
        {"side direction 1600 mils", kUnsetFloat, kUnsetFloat, TRUE, kUnsetFloat, FALSE, 0, kPi / 2.0},
        {"stored direction", kUnsetFloat, kUnsetFloat, FALSE, 1.0f, FALSE, 0, 1.0},
        {"nothing to face", kUnsetFloat, kUnsetFloat, FALSE, kUnsetFloat, FALSE, 0, kUnsetFloat},
        {"dismount held", 600.0f, 400.0f, FALSE, kUnsetFloat, TRUE, 1, kUnsetFloat},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMountWorld w;
        w.Add(kTank, 500.0f, 500.0f);
        w.Add(kTank, 520.0f, 500.0f);
        CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
        w.App().m_anDirectionMils[0] = 1600;
        if (c.bDismountHeld)
            pPlatoon->m_pOrders->AddOrder(new CUOrdDismount);
        CUOrdOrientDirection order;
        order.m_fTargetX = c.fTargetX;
        order.m_fTargetY = c.fTargetY;
        order.m_bUseSideDirection = c.bUseSide;
        order.m_fDirection = c.fStored;
        EXPECT_EQ(Update(order, pPlatoon, w), c.nExpected);
        EXPECT_NEAR(order.m_fDirection, c.dDirection, 1e-5);
        if (c.dDirection == kUnsetFloat)
        {
            EXPECT_EQ(pPlatoon->m_pPath->GetSize(), 1);
            continue;
        }
        // The platoon halts at its node facing that way: a node 10 m off.
        ASSERT_EQ(pPlatoon->m_pPath->GetSize(), 2);
        EXPECT_NEAR(pPlatoon->m_pPath->GetAt(1)->m_fX, 500.0 + 10.0 * std::sin(c.dDirection), 1e-3);
        EXPECT_NEAR(pPlatoon->m_pPath->GetAt(1)->m_fY, 500.0 + 10.0 * std::cos(c.dDirection), 1e-3);
    }
}

TEST(OrientOrder, ExecuteGivesEachPlatoonItsOwnCopy)
{
    CMountWorld w;
    w.Add(kTank, 500.0f, 500.0f);
    CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
    CUOrdOrientDirection order;
    order.m_fTargetX = 700.0f;
    order.m_fTargetY = 500.0f;
    EXPECT_EQ(order.Execute(nullptr, nullptr, nullptr, &w.Units(), nullptr, nullptr, w.Db(), w.Map()), 0);
    ASSERT_EQ(order.Execute(nullptr, pPlatoon, pPlatoon, &w.Units(), nullptr, nullptr, w.Db(), w.Map()), 1);
    ASSERT_EQ(order.Execute(nullptr, pPlatoon, pPlatoon, &w.Units(), nullptr, nullptr, w.Db(), w.Map()), 1);
    ASSERT_EQ(pPlatoon->m_pOrders->GetSize(), 1);
    const auto* pCopy = dynamic_cast<const CUOrdOrientDirection*>(pPlatoon->m_pOrders->GetAt(0));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy, &order);
    EXPECT_EQ(pCopy->m_fTargetX, 700.0f);
    // The platoon's own update turns it and ends the copy.
    pPlatoon->UpdateOrders(&w.Units(), w.Map(), w.Db(), nullptr, nullptr);
    EXPECT_EQ(pPlatoon->m_pOrders->GetSize(), 0);
    ASSERT_EQ(pPlatoon->m_pPath->GetSize(), 2);
    EXPECT_NEAR(pPlatoon->m_pPath->GetAt(1)->m_fX, 510.0f, 1e-3);
}

TEST(OrientOrder, AnOrderHeldInThePlatoonsOwnSetIsNotReplacedByItsCopy)
{
    CMountWorld w;
    w.Add(kTank, 500.0f, 500.0f);
    CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
    auto* pOrder = new CUOrdOrientDirection;
    pOrder->m_fTargetX = 700.0f;
    pOrder->m_fTargetY = 500.0f;
    pPlatoon->m_pOrders->AddOrder(pOrder);
    EXPECT_EQ(pOrder->Execute(nullptr, pPlatoon, pPlatoon, &w.Units(), nullptr, nullptr, w.Db(), w.Map()), 1);
    ASSERT_EQ(pPlatoon->m_pOrders->GetSize(), 1);
    EXPECT_EQ(pPlatoon->m_pOrders->GetAt(0), pOrder);
    EXPECT_EQ(pOrder->m_fTargetX, 700.0f);
}

// The copies handed down on every pass take kept blocks: a block given
// back is the next one taken, only blocks of the class's size are kept, a
// few at most, and a copy in a kept block is what a fresh copy would be.
TEST(OrientOrder, HandedDownCopiesReuseTheirBlocksAndStartAsFreshCopies)
{
    using CStorage = CRecycledStorage<1000>;  // a size no class here has
    const int nKeptBefore = CStorage::KeptCount();
    void* pBlock = CStorage::Take(1000);
    CStorage::Give(pBlock, 1000);
    EXPECT_EQ(CStorage::KeptCount(), nKeptBefore + 1);
    EXPECT_EQ(CStorage::Take(1000), pBlock);
    void* pOtherSize = CStorage::Take(1008);
    CStorage::Give(pOtherSize, 1008);
    EXPECT_EQ(CStorage::KeptCount(), nKeptBefore);
    std::vector<void*> blocks;
    blocks.push_back(pBlock);
    for (int i = 0; i < 40; ++i)
        blocks.push_back(CStorage::Take(1000));
    for (void* p : blocks)
        CStorage::Give(p, 1000);
    EXPECT_EQ(CStorage::KeptCount(), 16);

    CUOrdOrientDirection source;
    source.m_fTargetX = 700.0f;
    source.m_fTargetY = 500.0f;
    source.m_bUseSideDirection = TRUE;
    auto* pFirst = new CUOrdOrientDirection;
    pFirst->m_fDirection = 1.5f;
    pFirst->m_pConditions->Add(new CConditionDistance);
    const void* pFirstBlock = pFirst;
    const void* pFirstList = pFirst->m_pConditions;
    delete pFirst;
    std::unique_ptr<CUOrdOrientDirection> pCopy(new CUOrdOrientDirection(source));
    EXPECT_EQ(static_cast<const void*>(pCopy.get()), pFirstBlock);
    EXPECT_EQ(static_cast<const void*>(pCopy->m_pConditions), pFirstList);
    EXPECT_EQ(pCopy->m_pConditions->GetSize(), 0);
    EXPECT_EQ(pCopy->m_fDirection, kUnsetFloat);
    EXPECT_EQ(pCopy->m_fTargetX, 700.0f);
    EXPECT_EQ(pCopy->m_fTargetY, 500.0f);
    EXPECT_EQ(pCopy->m_bUseSideDirection, TRUE);
    EXPECT_EQ(pCopy->GetOrderType(), UORD_ORIENT);
}

TEST(SuppressOrder, SuppressesWhileItsUnitsReachTheTargetAndEndsAtRangeZero)
{
    struct Case
    {
        const char* what;
        float fTargetX, fTargetY;
        BOOL bDestroyed;
        int nExpected;
        float fRange;  // what the order holds afterwards
    };
    // Two units, each with one gun of 2000 m; the platoon stands at
    // (100, 100).
    const Case cases[] = {
        {"within reach", 1500.0f, 100.0f, FALSE, 1, 2000.0f},
        {"beyond every gun", 1990.0f, 1990.0f, FALSE, 0, 55.0f},
        {"nobody left", 500.0f, 500.0f, TRUE, 0, 55.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMountWorld w;
        w.Add(kTank, 100.0f, 100.0f);
        w.Add(kTank, 110.0f, 100.0f);
        CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
        if (c.bDestroyed)
        {
            w.Unit(0)->m_bDestroyed = TRUE;
            w.Unit(1)->m_bDestroyed = TRUE;
        }
        CUOrdSuppress order;
        order.m_fTargetX = c.fTargetX;
        order.m_fTargetY = c.fTargetY;
        order.m_fRange = 55.0f;
        EXPECT_EQ(Update(order, pPlatoon, w), c.nExpected);
        EXPECT_FLOAT_EQ(order.m_fRange, c.fRange);
        for (int i = 0; i < 2; ++i)
        {
            const CUnit* pUnit = w.Unit(i);
            EXPECT_EQ(pUnit->m_bSuppressArea, c.nExpected);
            if (c.nExpected != 0)
            {
                EXPECT_EQ(pUnit->m_fSuppressX, c.fTargetX);
                EXPECT_FLOAT_EQ(pUnit->m_fSuppressRadius, c.fRange);
            }
        }
    }
}

// The suppress order's one walk (SuppressInReach) against its plain form:
// the engagement range, then, when it is not 0.0, the area suppressed with
// it. Each case is set up twice, once for each form, and every unit's
// suppress area compared; more units than the walk holds take the plain
// second walk.
TEST(SuppressOrder, TheOneWalkFindsTheRangeAndSuppressesAsTheRangeThenTheAreaDo)
{
    struct Case
    {
        const char* what;
        int nUnits;
        int nDestroyedEvery;    // every n-th unit destroyed; 0: none
        int nUnavailableEvery;  // every n-th element detached; 0: none
        float fTargetX, fTargetY;
        bool bReaches;  // the range is above 0.0
    };
    const Case cases[] = {
        {"two within reach", 2, 0, 0, 1500.0f, 100.0f, true},
        {"beyond every gun", 2, 0, 0, 1990.0f, 1990.0f, false},
        {"some destroyed, some detached", 7, 3, 4, 900.0f, 700.0f, true},
        {"all destroyed", 3, 1, 0, 900.0f, 700.0f, false},
        {"more units than are held", 20, 5, 7, 1200.0f, 300.0f, true},
        {"more units, none in reach", 20, 0, 0, 1990.0f, 1990.0f, false},
        {"unset target", 2, 0, 0, kUnsetFloat, 100.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float fRange = ExpectFormsAgree(c.fTargetX, c.fTargetY,
                                              [&c](CMountWorld& w, int& nUnits)
                                              {
                                                  for (int i = 0; i < c.nUnits; ++i)
                                                      w.Add(kTank, 100.0f + 40.0f * static_cast<float>(i % 5),
                                                            100.0f + 150.0f * static_cast<float>(i / 5));
                                                  CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
                                                  for (int i = 0; i < c.nUnits; ++i)
                                                  {
                                                      if (c.nDestroyedEvery > 0 && i % c.nDestroyedEvery == 0)
                                                          w.Unit(i)->m_bDestroyed = TRUE;
                                                      if (c.nUnavailableEvery > 0 && i % c.nUnavailableEvery == 1)
                                                          pPlatoon->GetElement(i)->m_bDetached = TRUE;
                                                  }
                                                  nUnits = c.nUnits;
                                                  return pPlatoon;
                                              });
        EXPECT_EQ(fRange > 0.0f, c.bReaches);
    }
}

// The one walk reads each vehicle type's weapons once per run of units of
// that type; the plain walk reads every mount of every unit. Both must
// give the same range and the same areas whatever the mix of types: runs
// and alternations, turret and chassis mounts, a weapon the database
// lacks, a type without mounts or unknown to the database, a unit exactly
// at its longest reach or on the target itself.
TEST(SuppressOrder, TheOneWalkReadsEachTypesWeaponsAsThePlainWalkDoes)
{
    // Weapons beside the world's gun (0, 2000 m), and the reach each type
    // ends up with.
    static constexpr int kShort = 1;         // 300 m
    static constexpr int kMedium = 2;        // 800 m
    static constexpr int kLong = 3;          // 2500 m
    static constexpr int kMissing = 9;       // not in the database: reaches 0 m
    static constexpr int kUnknownType = -1;  // a tank whose type index the database lacks
    struct Case
    {
        const char* what;
        std::vector<int> types;  // one unit each, 10 m apart eastwards from (100, 100)
        float fTargetX, fTargetY;
        float fExpected;
    };
    const Case cases[] = {
        {"runs of two types, all reaching", {kTank, kTank, kCarrier, kCarrier, kTank}, 900.0f, 100.0f, 2000.0f},
        {"only a turret's weapon reaches, exactly", {kCarrier, kPairCarrier, kTeam}, 900.0f, 100.0f, 800.0f},
        {"alternating types, none reaching",
         {kCarrier, kTeam, kCarrier, kPairCarrier, kCarrier},
         1990.0f,
         1990.0f,
         0.0f},
        {"the turret outreaches the chassis", {kArmoured, kCarrier, kArmoured, kTank}, 1800.0f, 1800.0f, 2500.0f},
        {"a type the database lacks among tanks", {kTank, kUnknownType, kTank, kUnknownType}, 1500.0f, 100.0f, 2000.0f},
        {"only types without a weapon, on the target", {kTeam, kPairCarrier, kTeam}, 100.0f, 100.0f, 0.0f},
        {"a short weapon's type after a long one's", {kTank, kCarrier, kTeam, kCarrier}, 400.0f, 100.0f, 2000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float fRange = ExpectFormsAgree(
            c.fTargetX, c.fTargetY,
            [&c](CMountWorld& w, int& nUnits)
            {
                CWeaponArray* pWeapons = w.Db()->GetWeaponArray();
                pWeapons->Add(MakeWeapon("Short", 5, 30));
                pWeapons->Add(MakeWeapon("Medium", 5, 80));
                pWeapons->Add(MakeWeapon("Long", 5, 250));
                auto mounts = [&](VehicleType type) { return w.Db()->GetVehicle(type)->GetChassisMounts(); };
                mounts(kTank)->Add(MakeMount(kShort));
                mounts(kCarrier)->RemoveAll();
                w.Db()->GetVehicle(kCarrier)->GetCapabilities()->Add(MakeTurret({{kShort, 0}, {kMedium, 0}}));
                mounts(kArmoured)->RemoveAll();
                mounts(kArmoured)->Add(MakeMount(kShort));
                w.Db()->GetVehicle(kArmoured)->GetCapabilities()->Add(MakeTurret({{kLong, 0}}));
                mounts(kTeam)->RemoveAll();
                mounts(kTeam)->Add(MakeMount(kMissing));
                mounts(kPairCarrier)->RemoveAll();
                for (size_t i = 0; i < c.types.size(); ++i)
                {
                    const bool bUnknown = c.types[i] == kUnknownType;
                    w.Add(bUnknown ? kTank : static_cast<VehicleType>(c.types[i]),
                          100.0f + 10.0f * static_cast<float>(i), 100.0f);
                    if (bUnknown)
                        w.Unit(static_cast<int>(i))->m_nVehicle = 99;
                }
                nUnits = static_cast<int>(c.types.size());
                return LedPlatoon(w);
            });
        EXPECT_EQ(fRange, c.fExpected);
    }
}

TEST(SuppressOrder, ExecuteWithoutTargetOrLocationDoesNothing)
{
    ordertest::CRecordingUnits units;
    CHierarchyPlatoon platoon;
    CUOrdSuppress order;
    EXPECT_EQ(order.Execute(nullptr, &platoon, &platoon, &units, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(units.m_applied.empty());
    // A target without a range is skipped, one with it is applied.
    order.m_fTargetX = 400.0f;
    order.m_fTargetY = 300.0f;
    EXPECT_EQ(order.Execute(nullptr, &platoon, &platoon, &units, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(units.m_applied.empty());
    order.m_fRange = 30.0f;
    EXPECT_EQ(order.Execute(nullptr, &platoon, &platoon, &units, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(units.m_applied.size(), 1u);
    EXPECT_EQ(units.m_applied[0], std::make_pair(UNIT_ORDER_SUPPRESS, 1));
}

TEST(SuppressOrder, APlatoonsOwnAreaInTheLocationComesBeforeTheOrdersTarget)
{
    CMountWorld w;
    w.Add(kTank, 100.0f, 100.0f);
    CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
    CUOrdAIOrderDataSBFLocation location;
    location.m_afPlacedArea[0] = 900.0f;
    location.m_afPlacedArea[1] = 800.0f;
    location.m_afPlacedArea[2] = 40.0f;
    location.m_astrUnitNames.Add("1st Platoon");
    location.m_astrSecondNames.Add("");
    CUOrdAIOrderDataSBFLocation::UnitPosition area;
    area.fPosX = 700.0f;
    area.fPosY = 600.0f;
    area.fPosZ = 25.0f;
    location.m_positions.push_back(area);
    CUOrdSuppress order;
    EXPECT_EQ(order.AddData(&location, nullptr, nullptr, &w.Units(), w.Db(), w.Map()), 0);
    ASSERT_EQ(order.AddData(&location, nullptr, pPlatoon, &w.Units(), w.Db(), w.Map()), 1);
    EXPECT_EQ(order.m_fTargetX, 900.0f);
    EXPECT_EQ(order.m_fRange, 40.0f);
    ASSERT_EQ(order.Execute(nullptr, pPlatoon, pPlatoon, &w.Units(), nullptr, nullptr, w.Db(), w.Map()), 1);
    const CUnit* pUnit = w.Unit(0);
    EXPECT_TRUE(pUnit->m_bSuppressArea);
    EXPECT_EQ(pUnit->m_fSuppressX, 700.0f);
    EXPECT_EQ(pUnit->m_fSuppressY, 600.0f);
    // A copy of the order keeps a location of its own.
    CUOrdSuppress copy(order);
    ASSERT_NE(copy.m_pLocation, nullptr);
    EXPECT_NE(copy.m_pLocation, order.m_pLocation);
}

TEST(RecalculateOrder, RecalculatesItsNamedItemsButALoadedOneHasNone)
{
    for (const bool bLoaded : {false, true})
    {
        SCOPED_TRACE(bLoaded ? "loaded" : "as built");
        CMountWorld w;
        w.Add(kTank, 100.0f, 100.0f);
        CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
        CUOrdAIOrderDataArray data;
        auto* pMode = new CUOrdAIOrderDataModeOfTravel;
        pMode->m_strName = "Travel";
        data.Add(pMode);
        CUOrdRecalculateData built;
        ASSERT_EQ(built.AddData(pMode, &data, pPlatoon, &w.Units(), w.Db(), w.Map()), 1);
        CUOrdRecalculateData loaded;
        ordertest::LoadBytes(loaded, ordertest::StoreBytes(built));
        CUOrdRecalculateData& order = bLoaded ? loaded : built;
        EXPECT_EQ(order.Execute(&data, pPlatoon, pPlatoon, &w.Units(), nullptr, nullptr, w.Db(), w.Map()), 1);
        EXPECT_EQ(pMode->m_bCalculated, bLoaded ? FALSE : TRUE);
        EXPECT_EQ(pMode->m_nTravelMode, bLoaded ? 0 : 1);
    }
}

TEST(DetachOrder, DetachesItsCountFromTheBackButNotOneUnitMovingOnFoot)
{
    struct Case
    {
        int nCount;
        int nTravelMode;  // of the mode of travel handed to it
        int nDetached;
    };
    const Case cases[] = {{1, 1, 1}, {1, 2, 0}, {2, 2, 2}, {5, 1, 2}, {0, 1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "count " << c.nCount << " mode " << c.nTravelMode);
        CMountWorld w;
        for (int i = 0; i < 3; ++i)
            w.Add(kTank, 100.0f + 20.0f * i, 100.0f);
        CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
        CUOrdAIOrderDataModeOfTravel mode;
        mode.m_nTravelMode = c.nTravelMode;
        CUOrdDetachUnits order;
        order.m_nDetachCount = c.nCount;
        ASSERT_EQ(order.AddData(&mode, nullptr, pPlatoon, &w.Units(), w.Db(), w.Map()), 1);
        ASSERT_EQ(order.Execute(nullptr, pPlatoon, pPlatoon, &w.Units(), nullptr, nullptr, w.Db(), w.Map()), 1);
        int nDetached = 0;
        for (int i = 0; i < pPlatoon->GetSize(); ++i)
            nDetached += pPlatoon->GetElement(i)->m_bDetached ? 1 : 0;
        EXPECT_EQ(nDetached, c.nDetached);
        EXPECT_FALSE(pPlatoon->GetElement(0)->m_bDetached);  // the leader stays
        if (c.nDetached == 1)
        {
            EXPECT_TRUE(pPlatoon->GetElement(2)->m_bDetached);
        }
    }
}

TEST(AssignPathOrder, KeepsItsOwnCopyOfTheRoutesPathAndHandsItToThePlatoon)
{
    CMountWorld w;
    w.Add(kTank, 100.0f, 100.0f);
    CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
    CUOrdAssignPath order;
    EXPECT_EQ(order.Execute(nullptr, pPlatoon, pPlatoon, &w.Units(), nullptr, nullptr, w.Db(), w.Map()), 0);
    {
        CUOrdAIOrderDataRoute route;
        route.m_pPath->AddNode(100.0f, 100.0f);
        route.m_pPath->AddNode(400.0f, 100.0f);
        route.m_pPath->AddNode(400.0f, 400.0f);
        ASSERT_EQ(order.AddData(&route, nullptr, pPlatoon, &w.Units(), w.Db(), w.Map()), 1);
    }
    ASSERT_EQ(order.m_pPath->GetSize(), 3);
    EXPECT_EQ(order.m_pPath->GetAt(2)->m_fY, 400.0f);
    ASSERT_EQ(order.Execute(nullptr, pPlatoon, pPlatoon, &w.Units(), nullptr, nullptr, w.Db(), w.Map()), 1);
    ASSERT_GE(pPlatoon->m_pPath->GetSize(), 2);
    const CNode* pLast = pPlatoon->m_pPath->GetAt(pPlatoon->m_pPath->GetSize() - 1);
    EXPECT_EQ(pLast->m_fX, 400.0f);
    EXPECT_EQ(pLast->m_fY, 400.0f);
    EXPECT_NE(pPlatoon->m_pPath, order.m_pPath);
}

TEST(AssignPathOrder, ALocationSendsThePlatoonToItsFiringPositionFacingItsWay)
{
    CMountWorld w;
    w.Add(kTank, 100.0f, 100.0f);
    CHierarchyPlatoon* pPlatoon = LedPlatoon(w);
    CUOrdAIOrderDataSBFLocation location;
    location.m_afPlacedPoint[0] = 900.0f;
    location.m_afPlacedPoint[1] = 900.0f;
    location.m_astrUnitNames.Add("1st Platoon");
    location.m_astrSecondNames.Add("");
    CUOrdAIOrderDataSBFLocation::UnitPosition position;
    position.fFireX = 600.0f;
    position.fFireY = 300.0f;
    position.fFireFacing = static_cast<float>(kPi / 2.0);
    location.m_positions.push_back(position);
    CUOrdAssignPath order;
    ASSERT_EQ(order.AddData(&location, nullptr, pPlatoon, &w.Units(), w.Db(), w.Map()), 1);
    ASSERT_EQ(order.Execute(nullptr, pPlatoon, pPlatoon, &w.Units(), nullptr, nullptr, w.Db(), w.Map()), 1);
    const CNodeArray& path = *pPlatoon->m_pPath;
    ASSERT_EQ(path.GetSize(), 3);
    EXPECT_NEAR(path.GetAt(1)->m_fX, 600.0f, 1e-3);
    EXPECT_NEAR(path.GetAt(1)->m_fY, 300.0f, 1e-3);
    EXPECT_TRUE(path.GetAt(1)->HasStop());
    // Facing east: the extra node lies 10 m east of the position.
    EXPECT_NEAR(path.GetAt(2)->m_fX, 610.0f, 1e-3);
    EXPECT_NEAR(path.GetAt(2)->m_fY, 300.0f, 1e-3);
}
