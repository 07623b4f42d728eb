// The platoon's status tally and its count test over real units: carried
// teams, a share of the live vehicles, all of them with the scan cut short,
// the test that always fails, detached elements, the carriers-halted state
// beside a boarding order, and terrain without an elevation map.
#include "MountTestSupport.h"

#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/FormationOrder.h"
#include "orders/NodeOrder.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"

#include <gtest/gtest.h>

using namespace mounttest;

namespace
{
CHierarchyPlatoon* FirstPlatoon(CHierarchyArray* pHierarchy)
{
    return dynamic_cast<CHierarchyPlatoon*>(pHierarchy->GetChild(0));
}

// Held at its node by a stop order, as a platoon halts its units.
void HaltByOrder(CUnit* pUnit)
{
    pUnit->m_pPath->GetAt(0)->AddOrder(NORD_STOP);
    pUnit->m_bStopped = TRUE;
}

int Tally(CMountWorld& w, CHierarchyPlatoon* pPlatoon, DWORD dwStatus, int& nCounted, BOOL bFirst = FALSE,
          BOOL bShort = FALSE, float fRadius = kUnsetFloat, float fX = kUnsetFloat, float fY = kUnsetFloat)
{
    nCounted = 0;
    return pPlatoon->TestInArea(dwStatus, bFirst, bShort, &w.Units(), nullptr, w.Db(), w.Map(), nCounted, fRadius, fX,
                                fY, CRect(), FALSE);
}
}  // namespace

TEST(HierarchyTally, MountedTeamsAndTheShareOfLiveVehicles)
{
    CMountWorld w;
    const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f);
    const int nTeam = w.Add(kTeam, 500.0f, 500.0f);
    w.Add(kTeam, 600.0f, 500.0f);
    CHierarchyPlatoon* pPlatoon = FirstPlatoon(w.MakeHierarchy());
    auto count = [&](DWORD dwStatus, int nNumber, int nPercent, float fRadius = kUnsetFloat, float fX = kUnsetFloat,
                     float fY = kUnsetFloat)
    {
        return pPlatoon->TestCount(dwStatus, &w.Units(), nullptr, w.Db(), w.Map(), nNumber, nPercent, fRadius, fX, fY);
    };
    // Status 4 with number 1: none carried fails, one carried passes.
    EXPECT_EQ(count(HSTATUS_MOUNTED, 1, 0), 0);
    w.Aboard(nTeam, nCarrier);
    EXPECT_EQ(count(HSTATUS_MOUNTED, 1, 0), 1);
    int nCounted = 0;
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_MOUNTED, nCounted), 1);
    EXPECT_EQ(nCounted, 2) << "only the teams qualify";

    // Two live vehicles (the team aboard rides: it is not one), the
    // carrier within 50 m and the other team not: a number above two with
    // a percent is a share of them.
    const struct
    {
        int nNumber, nPercent, nExpected;
        const char* what;
    } shares[] = {
        {99, 50, 1, "one of two reaches 50 %"},
        {99, 51, 0, "one of two falls short of 51 %"},
        {99, 100, 0, "100 % asks for all"},
        {99, 0, 1, "0 % asks for any one"},
        {1, 100, 1, "a number within the live vehicles is a number"},
        {2, 50, 0, "two are not near"},
        {0, 100, 1, "a number of 0 asks for any one"},
    };
    for (const auto& c : shares)
        EXPECT_EQ(count(HSTATUS_NEAR_POINT, c.nNumber, c.nPercent, 50.0f, 500.0f, 500.0f), c.nExpected) << c.what;
    EXPECT_EQ(count(HSTATUS_NEAR_POINT, 1, 0, 50.0f, -1.0f, 500.0f), 0) << "a point off the map";
    // Status 16 fails whatever is asked.
    EXPECT_EQ(count(HSTATUS_NEVER, 0, 100), 0);
    EXPECT_EQ(count(HSTATUS_NEVER, 99, 0), 0);
}

TEST(HierarchyTally, AllModeStopsAtTheFirstThatFailsAndDetachedNeverCount)
{
    CMountWorld w;
    for (float fX : {500.0f, 900.0f, 510.0f, 520.0f})
        w.Add(kTank, fX, 500.0f);
    CHierarchyPlatoon* pPlatoon = FirstPlatoon(w.MakeHierarchy());
    int nCounted = 0;
    // Stop-when-short: the second tank is far, so the scan ends there.
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_NEAR_POINT, nCounted, FALSE, TRUE, 100.0f, 500.0f, 500.0f), 1);
    EXPECT_EQ(nCounted, 2);
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_NEAR_POINT, nCounted, FALSE, FALSE, 100.0f, 500.0f, 500.0f), 3);
    EXPECT_EQ(nCounted, 4);
    // Stop-at-first-met: the first tank meets.
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_NEAR_POINT, nCounted, TRUE, FALSE, 100.0f, 500.0f, 500.0f), 1);
    EXPECT_EQ(nCounted, 1);
    EXPECT_EQ(pPlatoon->TestCount(HSTATUS_NEAR_POINT, &w.Units(), nullptr, w.Db(), w.Map(), 99, 100, 100.0f, 500.0f,
                                  500.0f),
              0);

    // Detached: the far tank is no longer counted, and all the rest meet.
    pPlatoon->GetElement(1)->m_bDetached = TRUE;
    EXPECT_EQ(pPlatoon->TestCount(HSTATUS_NEAR_POINT, &w.Units(), nullptr, w.Db(), w.Map(), 99, 100, 100.0f, 500.0f,
                                  500.0f),
              1);
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_NEAR_POINT, nCounted, FALSE, FALSE, 100.0f, 500.0f, 500.0f), 3);
    EXPECT_EQ(nCounted, 3);
    // Whatever the status: a destroyed, detached tank is not tallied.
    w.Unit(1)->m_bDestroyed = TRUE;
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_DESTROYED, nCounted), 0);
    EXPECT_EQ(nCounted, 3);
    pPlatoon->GetElement(1)->m_bDetached = FALSE;
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_DESTROYED, nCounted), 1);
    EXPECT_EQ(nCounted, 4);
}

TEST(HierarchyTally, CarriersHaltedWaitOnBoardingAndTerrainNeedsAMap)
{
    CMountWorld w;
    for (float fX : {500.0f, 520.0f, 540.0f})
        w.Add(kCarrier, fX, 500.0f);
    CHierarchyPlatoon* pPlatoon = FirstPlatoon(w.MakeHierarchy());
    HaltByOrder(w.Unit(0));
    HaltByOrder(w.Unit(2));
    w.Unit(1)->m_bStopped = FALSE;
    int nStopped = 0;
    int nHalted = 0;
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_STOPPED, nStopped), 2);
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_CARRIERS_HALTED, nHalted), 2);
    EXPECT_EQ(nHalted, nStopped);
    // A boarding order in the platoon of that name: none are done, and the
    // platoon counts once.
    pPlatoon->m_pOrders->AddOrder(new CUOrdMount);
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_CARRIERS_HALTED, nHalted), 0);
    EXPECT_EQ(nHalted, 1);
    // Terrain: stopped by order on flat ground is not stuck; without an
    // elevation map nothing is counted.
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_TERRAIN_BLOCKED, nStopped), 0);
    EXPECT_EQ(nStopped, 3);
    CKDRGameMap bare;
    nStopped = 0;
    EXPECT_EQ(pPlatoon->TestInArea(HSTATUS_TERRAIN_BLOCKED, FALSE, FALSE, &w.Units(), nullptr, w.Db(), &bare, nStopped,
                                   kUnsetFloat, kUnsetFloat, kUnsetFloat, CRect(), FALSE),
              0);
    EXPECT_EQ(nStopped, 0);
    // Obstacles need their component.
    EXPECT_EQ(Tally(w, pPlatoon, HSTATUS_OBSTACLE_BLOCKED, nStopped), 0);
    EXPECT_EQ(nStopped, 0);
}

namespace
{
// The count test as a plain scan: the stopped tally for the total, then the
// status's own scan, cut short as the number and percent ask.
int PlainTestCount(CHierarchyPlatoon& platoon, CMountWorld& w, DWORD dwStatus, int nNumber, int nPercent)
{
    int nTotal = 0;
    platoon.TestInArea(HSTATUS_STOPPED, FALSE, FALSE, &w.Units(), nullptr, w.Db(), w.Map(), nTotal, kUnsetFloat,
                       kUnsetFloat, kUnsetFloat, CRect(), FALSE);
    BOOL bWaiting = FALSE;
    for (int i = 0; i < platoon.m_pOrders->GetSize(); ++i)
        bWaiting |= platoon.m_pOrders->GetAt(i)->GetOrderType() == UORD_CONDITIONAL_START;
    const BOOL bTakenAsZero =
        (dwStatus == HSTATUS_CARRIERS_HALTED && bWaiting) || (dwStatus == HSTATUS_STOPPED && !bWaiting);
    const BOOL bPercentage = nNumber > nTotal && nPercent >= 0 && nPercent <= 100;
    const BOOL bAll = bPercentage && nPercent >= 100;
    const BOOL bZero = bPercentage ? nPercent == 0 : nNumber <= 0;
    int nTally = 0;
    if (!bTakenAsZero)
    {
        int nCounted = 0;
        nTally = platoon.TestInArea(dwStatus, bZero, bAll, &w.Units(), nullptr, w.Db(), w.Map(), nCounted,
                                    kUnsetFloat, kUnsetFloat, kUnsetFloat, CRect(), FALSE);
    }
    if (bZero)
        return nTally != 0 ? 1 : 0;
    if (bAll)
        return nTally >= nTotal ? 1 : 0;
    if (bPercentage)
    {
        const float fShare = nTotal > 0 ? static_cast<float>(nTally) / static_cast<float>(nTotal) * 100.0f : 0.0f;
        return fShare >= static_cast<float>(nPercent) ? 1 : 0;
    }
    return nTally >= nNumber ? 1 : 0;
}
}  // namespace

// A platoon's count of halted or stopped vehicles takes the stopped tally
// it has just scanned instead of scanning again: the same answer as the
// plain scan for every number and percent, halted, moving, destroyed and
// detached vehicles, a boarding order and a conditional start.
TEST(HierarchyTally, TheStoppedStatesCountAsThePlainScanDoes)
{
    const DWORD statuses[] = {HSTATUS_STOPPED, HSTATUS_STOPPED_8, HSTATUS_CARRIERS_HALTED};
    const std::pair<int, int> asked[] = {{99999, 100}, {99999, 0}, {99999, 50}, {99999, 67}, {99999, -1},
                                         {0, 100},     {1, -1},    {2, 100},    {3, 50},     {5, 0}};
    // Which of four carriers is halted by order (bit 0 the first), which is
    // destroyed and which detached; a boarding order; a conditional start.
    struct Case
    {
        int nHalted, nDestroyed, nDetached;
        bool bBoarding, bWaiting;
    };
    const Case cases[] = {
        {0xF, 0, 0, false, false}, {0xF, 0, 0, true, false}, {0xF, 0, 0, false, true}, {0x0, 0, 0, false, false},
        {0x5, 0, 0, false, false}, {0x5, 0x2, 0, false, true}, {0x7, 0x8, 0x2, false, false},
        {0xE, 0, 0x1, true, true}, {0xF, 0xF, 0, false, false}, {0x1, 0, 0xE, false, false},
        {0x7, 0, 0, true, false},  {0xF, 0, 0xF, true, false},  {0xF, 0xE, 0, true, false},
    };
    int nChecked = 0;
    for (const Case& c : cases)
    {
        CMountWorld w;
        for (int i = 0; i < 4; ++i)
            w.Add(kCarrier, 500.0f + 20.0f * static_cast<float>(i), 500.0f);
        CHierarchyPlatoon* pPlatoon = FirstPlatoon(w.MakeHierarchy());
        for (int i = 0; i < 4; ++i)
        {
            if ((c.nHalted & (1 << i)) != 0)
                HaltByOrder(w.Unit(i));
            else
                w.Unit(i)->m_bStopped = FALSE;
            w.Unit(i)->m_bDestroyed = (c.nDestroyed & (1 << i)) != 0;
            pPlatoon->GetElement(i)->m_bDetached = (c.nDetached & (1 << i)) != 0;
        }
        if (c.bBoarding)
            pPlatoon->m_pOrders->AddOrder(new CUOrdMount);
        if (c.bWaiting)
            pPlatoon->m_pOrders->Add(new CUOrdConditionalStart);
        for (DWORD dwStatus : statuses)
        {
            for (const auto& [nNumber, nPercent] : asked)
            {
                SCOPED_TRACE(testing::Message() << "halted " << c.nHalted << " destroyed " << c.nDestroyed
                                                << " detached " << c.nDetached << " boarding " << c.bBoarding
                                                << " waiting " << c.bWaiting << " status " << dwStatus << " asked "
                                                << nNumber << "/" << nPercent);
                EXPECT_EQ(pPlatoon->TestCount(dwStatus, &w.Units(), nullptr, w.Db(), w.Map(), nNumber, nPercent,
                                              kUnsetFloat, kUnsetFloat, kUnsetFloat),
                          PlainTestCount(*pPlatoon, w, dwStatus, nNumber, nPercent));
                ++nChecked;
            }
        }
    }
    EXPECT_EQ(nChecked, 13 * 3 * 10);
}

// The stopped states' scan, written out for the orders' every pass,
// against the rules read off each case: a unit of a known type whose
// element is attached, alive and riding in no carrier is looked at, and
// meets the state when halted by order; cut short at the first met or
// the first short as asked.
TEST(HierarchyTally, TheStoppedScansLookAtAndMeetAsTheRulesSay)
{
    // Two carriers, then three teams (bit i is unit i): which is halted by
    // order, destroyed, detached, aboard the first carrier, of a type the
    // database lacks.
    struct Case
    {
        int nHalted, nDestroyed, nDetached, nAboard, nUnknown;
    };
    const Case cases[] = {
        {0x1F, 0, 0, 0, 0},    {0x00, 0, 0, 0, 0},    {0x15, 0, 0, 0, 0},       {0x1F, 0x02, 0x08, 0, 0},
        {0x1F, 0, 0, 0x1C, 0}, {0x0B, 0, 0, 0x08, 0}, {0x1F, 0, 0, 0, 0x05},    {0x1A, 0x01, 0x04, 0x10, 0x02},
        {0x06, 0x18, 0, 0, 0}, {0x1F, 0x1F, 0, 0, 0}, {0x1F, 0, 0x1F, 0, 0x1F}, {0x13, 0, 0x02, 0x04, 0},
    };
    constexpr int kUnits = 5;
    constexpr int kUnknownType = 99;
    int nChecked = 0;
    for (const Case& c : cases)
    {
        CMountWorld w;
        w.Add(kCarrier, 500.0f, 500.0f);
        w.Add(kCarrier, 520.0f, 500.0f);
        for (int i = 2; i < kUnits; ++i)
            w.Add(kTeam, 500.0f + 20.0f * static_cast<float>(i), 500.0f);
        CHierarchyPlatoon* pPlatoon = FirstPlatoon(w.MakeHierarchy());
        auto bit = [](int nMask, int i) { return (nMask & (1 << i)) != 0; };
        for (int i = 0; i < kUnits; ++i)
        {
            if (bit(c.nHalted, i))
                HaltByOrder(w.Unit(i));
            else
                w.Unit(i)->m_bStopped = FALSE;
            w.Unit(i)->m_bDestroyed = bit(c.nDestroyed, i);
            pPlatoon->GetElement(i)->m_bDetached = bit(c.nDetached, i);
            if (bit(c.nAboard, i))
                w.Aboard(i, 0);
            if (bit(c.nUnknown, i))
                w.Unit(i)->m_nVehicle = kUnknownType;
        }
        for (DWORD dwStatus : {HSTATUS_STOPPED, HSTATUS_STOPPED_8, HSTATUS_CARRIERS_HALTED})
        {
            for (const auto& [bFirst, bShort] : {std::pair{FALSE, FALSE}, std::pair{TRUE, FALSE},
                                                 std::pair{FALSE, TRUE}, std::pair{TRUE, TRUE}})
            {
                int nPlainTally = 0;
                int nPlainCounted = 0;
                for (int i = 0; i < kUnits; ++i)
                {
                    if (bit(c.nUnknown, i) || bit(c.nDetached, i) || bit(c.nDestroyed, i) || bit(c.nAboard, i))
                        continue;
                    ++nPlainCounted;
                    nPlainTally += bit(c.nHalted, i) ? 1 : 0;
                    if ((bFirst && bit(c.nHalted, i)) || (bShort && nPlainTally < nPlainCounted))
                        break;
                }
                SCOPED_TRACE(testing::Message() << "halted " << c.nHalted << " destroyed " << c.nDestroyed
                                                << " detached " << c.nDetached << " aboard " << c.nAboard
                                                << " unknown " << c.nUnknown << " status " << dwStatus << " cut "
                                                << bFirst << bShort);
                int nCounted = 0;
                EXPECT_EQ(Tally(w, pPlatoon, dwStatus, nCounted, bFirst, bShort), nPlainTally);
                EXPECT_EQ(nCounted, nPlainCounted);
                ++nChecked;
            }
        }
    }
    EXPECT_EQ(nChecked, 12 * 3 * 4);
}

TEST(HierarchyTally, InsideTheAreaOrItsEllipse)
{
    CMountWorld w;
    w.Add(kTank, 510.0f, 510.0f);   // near a corner: in the rectangle only
    w.Add(kTank, 600.0f, 600.0f);   // the centre
    w.Add(kTank, 800.0f, 600.0f);   // outside
    CHierarchyPlatoon* pPlatoon = FirstPlatoon(w.MakeHierarchy());
    for (const auto& [bElliptic, nExpected] : {std::pair{FALSE, 2}, std::pair{TRUE, 1}})
    {
        int nCounted = 0;
        EXPECT_EQ(pPlatoon->TestInArea(HSTATUS_IN_AREA, FALSE, FALSE, &w.Units(), nullptr, w.Db(), w.Map(), nCounted,
                                       kUnsetFloat, kUnsetFloat, kUnsetFloat, CRect(500, 500, 700, 700), bElliptic),
                  nExpected)
            << bElliptic;
        EXPECT_EQ(nCounted, 3);
    }
}

TEST(HierarchyTally, AScanThatEndsEndsForTheWholeCompanyAndBattalion)
{
    // The first platoon: a team on foot. The second: a carrier with two
    // teams aboard. The live vehicles are the team on foot and the carrier.
    CMountWorld w;
    const int nOnFoot = w.Add(kTeam, 500.0f, 500.0f);
    const int nCarrier = w.Add(kCarrier, 600.0f, 500.0f);
    const int nAboard1 = w.Add(kTeam, 600.0f, 500.0f);
    const int nAboard2 = w.Add(kTeam, 600.0f, 500.0f);
    w.Aboard(nAboard1, nCarrier);
    w.Aboard(nAboard2, nCarrier);
    auto platoonOf = [](const char* name, std::initializer_list<int> units)
    {
        auto* pPlatoon = new CHierarchyPlatoon;
        pPlatoon->m_strName = name;
        for (int nUnit : units)
        {
            auto* pElement = new CHierarchyElement;
            pElement->m_strName.Format("%s %d", name, nUnit);
            pElement->m_nUnit = nUnit;
            pElement->m_nArray = 0;
            pPlatoon->Add(pElement);
        }
        return pPlatoon;
    };
    // The same two platoons under a company and directly under a battalion.
    CHierarchyCompany company;
    company.Add(platoonOf("1st Platoon", {nOnFoot}));
    company.Add(platoonOf("2nd Platoon", {nCarrier, nAboard1, nAboard2}));
    CHierarchyArray battalion;
    battalion.Add(platoonOf("Scouts", {nOnFoot}));
    battalion.Add(platoonOf("Riders", {nCarrier, nAboard1, nAboard2}));

    const std::pair<CHierarchyPlatoon*, const char*> levels[] = {{&company, "company"}, {&battalion, "battalion"}};
    for (const auto& [pLevel, level] : levels)
    {
        // All teams mounted? The team on foot fails it: the teams aboard
        // further on must not make up the two live vehicles' tally.
        EXPECT_EQ(pLevel->TestCount(HSTATUS_MOUNTED, &w.Units(), nullptr, w.Db(), w.Map(), 99, 100, kUnsetFloat,
                                    kUnsetFloat, kUnsetFloat),
                  0)
            << level;
        int nCounted = 0;
        EXPECT_EQ(pLevel->TestInArea(HSTATUS_MOUNTED, FALSE, TRUE, &w.Units(), nullptr, w.Db(), w.Map(), nCounted,
                                     kUnsetFloat, kUnsetFloat, kUnsetFloat, CRect(), FALSE),
                  0)
            << level;
        EXPECT_EQ(nCounted, 1) << level << ": the scan ends at the team on foot";
        // Any team on foot? The first platoon answers; nothing after it is
        // looked at.
        nCounted = 0;
        EXPECT_EQ(pLevel->TestInArea(HSTATUS_NOT_MOUNTED, TRUE, FALSE, &w.Units(), nullptr, w.Db(), w.Map(), nCounted,
                                     kUnsetFloat, kUnsetFloat, kUnsetFloat, CRect(), FALSE),
                  1)
            << level;
        EXPECT_EQ(nCounted, 1) << level;
        // Without either flag every team is counted.
        nCounted = 0;
        EXPECT_EQ(pLevel->TestInArea(HSTATUS_MOUNTED, FALSE, FALSE, &w.Units(), nullptr, w.Db(), w.Map(), nCounted,
                                     kUnsetFloat, kUnsetFloat, kUnsetFloat, CRect(), FALSE),
                  2)
            << level;
        EXPECT_EQ(nCounted, 3) << level;
    }
    // Once that team has boarded another carrier, all are mounted.
    w.Aboard(nOnFoot, w.Add(kCarrier, 500.0f, 500.0f));
    for (const auto& [pLevel, level] : levels)
    {
        EXPECT_EQ(pLevel->TestCount(HSTATUS_MOUNTED, &w.Units(), nullptr, w.Db(), w.Map(), 99, 100, kUnsetFloat,
                                    kUnsetFloat, kUnsetFloat),
                  1)
            << level;
    }
}
