// The order conditions over a real platoon: call-back records and the
// unit events that end them, a conditional start that waits for every
// unit, the counts of live vehicles, contacts and states, distances in
// metres against a field in tens of metres, and the sentences.
#include "MountTestSupport.h"

#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "database/VCapKinds.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "mission/ConditionKinds.h"
#include "orders/FormationOrder.h"
#include "orders/UnitOrderArray.h"
#include "units/UnitRefArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace mounttest;

namespace
{
// A platoon "1st Tank" of tanks at the points, the own side's only one.
struct TankPlatoon
{
    CMountWorld w;
    CHierarchyPlatoon* pPlatoon = nullptr;

    // Tanks are added in the order given, so unit i of side 0 is the i-th point; MakeHierarchy
    // runs after every Add, and its first child is taken as the platoon.
    explicit TankPlatoon(std::initializer_list<std::pair<float, float>> places)
    {
        for (const auto& [fX, fY] : places)
            w.Add(kTank, fX, fY);
        pPlatoon = dynamic_cast<CHierarchyPlatoon*>(w.MakeHierarchy()->GetChild(0));
        pPlatoon->m_strName = "1st Tank";
    }

    // A fresh, empty owner array is made for each call and the items default to none, so only what
    // a test passes in reaches the condition.
    int Evaluate(CCondition& condition, CUOrdAIOrderDataArray* pItems = nullptr)
    {
        CConditionArray owner;
        return condition.Evaluate(pItems, &owner, pPlatoon, &w.Units(), nullptr, w.Db(), w.Map());
    }
    CString Describe(CCondition& condition)
    {
        CString text;
        condition.GetDescription(text, pPlatoon, &w.Units(), w.Db(), w.Map());
        return text;
    }
};

// Unit, group and side together name the watched unit that an event must match.
CConditionCallBackUnit* Record(int nUnit, int nGroup, int nSide)
{
    auto* pRecord = new CConditionCallBackUnit;
    pRecord->m_nUnit = nUnit;
    pRecord->m_nGroup = nGroup;
    pRecord->m_nSide = nSide;
    return pRecord;
}

// A calculated item of the kind, named.
template <class Item>
Item* AddItem(CUOrdAIOrderDataArray& items, const char* name)
{
    // The name is what a condition's m_astrDataNames looks the item up by; the item is also marked
    // calculated.
    auto* pItem = new Item;
    pItem->m_strName = name;
    pItem->m_bCalculated = TRUE;
    items.Add(pItem);
    return pItem;
}
}  // namespace

TEST(OrderCondition, CallBackRecordsEndByTheirEvents)
{
    // No records: met at once.
    {
        CConditionCallBack empty;
        empty.m_dwEventMask = 1;
        // A watch with no records answers 1 both to an event and to Evaluate, which is given no
        // argument at all.
        EXPECT_EQ(empty.OnUnitEvent(1, 0, 0, 0, 0, 0, 0), 1);
        EXPECT_EQ(empty.Evaluate(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    }
    // Every watched unit destroyed: the records go and the condition fires.
    {
        CConditionCallBack watch;
        watch.m_dwEventMask = 1;
        for (int i = 0; i < 3; ++i)
            watch.m_records.Add(Record(i, 0, 1));
        // Unit 0 destroyed removes its record but leaves two, so nothing fires yet.
        EXPECT_EQ(watch.OnUnitEvent(0x2, 0, 0, 1, 0, 0, 0), 0);
        EXPECT_EQ(watch.OnUnitEvent(0x2, 1, 5, 1, 0, 0, 0), 0) << "another group of side 1 is another unit";
        EXPECT_EQ(watch.m_records.GetSize(), 2);
        // Unit 1 of group 0 goes now, and Evaluate still answers 0 while unit 2's record remains.
        EXPECT_EQ(watch.OnUnitEvent(0x2, 1, 0, 1, 0, 0, 0), 0);
        EXPECT_EQ(watch.Evaluate(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        // The last record removed, the event answers 1 and the list is empty.
        EXPECT_EQ(watch.OnUnitEvent(0x2, 2, 0, 1, 0, 0, 0), 1);
        EXPECT_EQ(watch.m_records.GetSize(), 0);
    }
    // Which events end the watch of a unit waiting to finish its move.
    const struct
    {
        DWORD dwWatch, dwEvent;
        // One record left means unit 4's record was removed; two left means it stayed, with bDone
        // telling whether it was marked done.
        int nRecordsLeft;
        BOOL bDone;
    } cases[] = {
        {0x200, 0x2, 1, FALSE},     // destroyed
        {0x200, 0x4, 1, FALSE},     // mounted into a carrier
        {0x200, 0x8, 1, FALSE},     // detached
        {0x200, 0x10, 1, FALSE},    // given a new path
        {0x200, 0x400, 1, FALSE},   // stuck on terrain
        {0x200, 0x200, 2, TRUE},    // its own event
        {0x1000, 0x4, 2, FALSE},    // a mission watcher keeps a mounted team
        {0x1000, 0x2, 1, FALSE},    // but not a destroyed one
    };
    for (const auto& c : cases)
    {
        CConditionCallBack watch;
        watch.m_dwEventMask = c.dwWatch;
        // Units 4 and 7 are watched and only unit 4 receives the event, so record 0 is the one
        // that changes or goes.
        watch.m_records.Add(Record(4, 0, 0));
        watch.m_records.Add(Record(7, 0, 0));
        watch.OnUnitEvent(c.dwEvent, 4, 3, 0, 0, 0, 0);  // side 0: the group is not compared
        EXPECT_EQ(watch.m_records.GetSize(), c.nRecordsLeft) << std::hex << c.dwWatch << " " << c.dwEvent;
        EXPECT_EQ(watch.m_records.GetAt(0)->m_bDone, c.bDone) << std::hex << c.dwWatch << " " << c.dwEvent;
    }
}

TEST(OrderCondition, AConditionalStartWaitsForEveryUnit)
{
    TankPlatoon t({{500.0f, 500.0f}, {520.0f, 500.0f}, {540.0f, 500.0f}});
    // Start number 1 is built for the platoon and added to its orders, where
    // GetLowestConditionalStart finds it while it waits.
    auto* pStart = new CUOrdConditionalStart(1, FALSE, t.pPlatoon, &t.w.Units());
    t.pPlatoon->m_pOrders->AddOrder(pStart);
    CHierarchyArray* pSide = t.w.Units().m_pHierarchy[0];
    int nNumber = 0;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE(t.pPlatoon->m_pOrders->GetLowestConditionalStart(nNumber), nullptr) << "arrival " << i;
        // The first unit arriving twice still counts once.
        for (int k = 0; k < (i == 0 ? 2 : 1); ++k)
            EXPECT_EQ(pSide->CheckConditionalStarts(UNIT_EVENT_STOP_NODE, i, 0, 0, 0, 0, 0, &t.w.Units(), t.w.Map(),
                                                    t.w.Db()),
                      i == 2 ? 1 : 0)
                << "arrival " << i;
    }
    EXPECT_EQ(t.pPlatoon->m_pOrders->GetLowestConditionalStart(nNumber), nullptr);

    // A watched tank destroyed on the way: the others no longer wait for it.
    auto* pNext = new CUOrdConditionalStart(2, FALSE, t.pPlatoon, &t.w.Units());
    t.pPlatoon->m_pOrders->AddOrder(pNext);
    // Units 0 and 1 arrive, so only tank 2 still holds start number 2 back.
    pSide->CheckConditionalStarts(UNIT_EVENT_STOP_NODE, 0, 0, 0, 0, 0, 0, &t.w.Units(), t.w.Map(), t.w.Db());
    pSide->CheckConditionalStarts(UNIT_EVENT_STOP_NODE, 1, 0, 0, 0, 0, 0, &t.w.Units(), t.w.Map(), t.w.Db());
    ASSERT_NE(t.pPlatoon->m_pOrders->GetLowestConditionalStart(nNumber), nullptr);
    t.w.Unit(2)->m_bDestroyed = TRUE;
    // Notifying that tank 2 is destroyed returns 1 and releases the start, since the other two
    // have already arrived.
    EXPECT_EQ(t.w.Units().NotifyElementOfUnit(2, 0, 0, FALSE, t.w.Db()), 1);
    EXPECT_EQ(t.pPlatoon->m_pOrders->GetLowestConditionalStart(nNumber), nullptr);
}

TEST(OrderCondition, ForcePercentageAndItsVehicleCount)
{
    TankPlatoon t({{500, 500}, {510, 500}, {520, 500}, {530, 500}, {540, 500}, {550, 500}, {560, 500}, {570, 500}});
    // At 50 per cent, 8 of 8 and 4 of 8 alive (exactly 50) do not fire, while 3 of 8 (37.5) does.
    CConditionForcePercentage share;
    share.m_nPercent = 50;
    const struct
    {
        int nAlive, nExpected;
    } percents[] = {{8, 0}, {4, 0}, {3, 1}};
    for (const auto& c : percents)
    {
        for (int i = 0; i < 8; ++i)
            t.w.Unit(i)->m_bDestroyed = i >= c.nAlive;
        EXPECT_EQ(t.Evaluate(share), c.nExpected) << c.nAlive << " of 8";
    }
    // With a force-percentage item that counted 3 vehicles: fewer than 3
    // alive fire, whatever the percent; one that counted none leaves the
    // percent to decide.
    CUOrdAIOrderDataArray items;
    // The item's percentage of 90 replaces the condition's 50, as the check of m_nPercent after
    // each evaluation shows.
    auto* pItem = AddItem<CUOrdAIOrderDataForcePercentage>(items, "Losses");
    pItem->m_nPercentage = 90;
    pItem->m_nVehicleCount = 3;
    share.m_astrDataNames.Add("Losses");
    // Worked through: 3 counted with 3 alive is not fewer, 0; with 2 alive it is, 1; none counted
    // leaves 90 per cent to decide, so 3 of 8 (37.5) fires and 8 of 8 does not.
    const struct
    {
        int nCounted, nAlive, nExpected;
    } counts[] = {{3, 3, 0}, {3, 2, 1}, {0, 3, 1}, {0, 8, 0}};
    for (const auto& c : counts)
    {
        pItem->m_nVehicleCount = c.nCounted;
        for (int i = 0; i < 8; ++i)
            t.w.Unit(i)->m_bDestroyed = i >= c.nAlive;
        EXPECT_EQ(t.Evaluate(share, &items), c.nExpected) << c.nCounted << " counted, " << c.nAlive << " alive";
        EXPECT_EQ(share.m_nPercent, 90);
    }
}

TEST(OrderCondition, TargetsStatusAndVehicleCount)
{
    TankPlatoon t({{500.0f, 500.0f}, {520.0f, 500.0f}});
    // Three enemy tanks on side 1, far from the platoon; they become targets only through the
    // contacts added below.
    for (int i = 0; i < 3; ++i)
        t.w.Add(kTank, 900.0f + 10.0f * i, 900.0f, 1);
    CConditionNumberOfTargets targets;
    // Less than or equal to 2: the condition fires for 0, 1 and 2 targets and stops at the third.
    targets.m_dwRelation = RELATION_LESS | RELATION_EQUAL;
    targets.m_nThreshold = 2;
    for (int nSeen = 0; nSeen <= 3; ++nSeen)
    {
        if (nSeen > 0)
        {
            // Each pass adds one more side 1 unit, by its index in side 1's array 0, to the first
            // tank's contacts.
            CUnitRef ref;
            ref.m_nUnit = nSeen - 1;
            ref.m_nArray = 0;
            ref.m_nSide = 1;
            t.w.Unit(0)->m_pContacts->InsertSorted(ref);
        }
        EXPECT_EQ(t.Evaluate(targets), nSeen <= 2 ? 1 : 0) << nSeen << " targets";
    }
    EXPECT_EQ(t.Describe(targets), "Force detects 2 or less vehicles.");

    CConditionVehicleCount count;
    // With the default relation two live tanks meet a threshold of 2, and one alone does not.
    count.m_nThreshold = 2;
    EXPECT_EQ(t.Evaluate(count), 1);
    t.w.Unit(1)->m_bDestroyed = TRUE;
    EXPECT_EQ(t.Evaluate(count), 0);
    EXPECT_EQ(t.Evaluate(count, nullptr), 0);
    EXPECT_EQ(count.Evaluate(nullptr, nullptr, nullptr, &t.w.Units(), nullptr, t.w.Db(), nullptr), 0)
        << "no element";

    // Unit Status: dismounts wanted mounted, and the order travels on foot:
    // fired at once, no force resolved.
    CUOrdAIOrderDataArray items;
    AddItem<CUOrdAIOrderDataModeOfTravel>(items, "Travel")->m_nTravelMode = 0x2;
    CConditionUnitStatus status;
    // Status 2 with m_bWanted set is the case the sentence below words as all dismounts mounted.
    status.m_nStatusCode = 2;
    status.m_bWanted = TRUE;
    status.m_astrDataNames.Add("Travel");
    // The condition fires at once from the bound travel item and resolves no force, so m_pGroup
    // stays null.
    EXPECT_EQ(t.Evaluate(status, &items), 1);
    EXPECT_EQ(status.m_pGroup, nullptr);
    EXPECT_EQ(t.Describe(status), "Dismounts from 1st Tank have all mounted.");
}

TEST(OrderCondition, NumberOfBreachersCountsTheForcesEngineers)
{
    // Two tanks and an engineer vehicle whose plough clears mines.
    CMountWorld w;
    // The engineer type is a tank type given one breacher capability that clears mines only.
    CVehicle* pEngineer = MakeType(kTank);
    auto* pPlough = new CVCapBreacher;
    pPlough->m_nObstacleTypes = OBSTACLE_MINES;
    pEngineer->GetCapabilities()->Add(pPlough);
    w.Db()->GetVehicleArray()->Add(pEngineer);
    // The new type is the last in the vehicle array, so its index is the size less one.
    const auto engineerType = static_cast<VehicleType>(w.Db()->GetVehicleArray()->GetSize() - 1);
    w.Add(kTank, 500.0f, 500.0f);
    w.Add(kTank, 520.0f, 500.0f);
    const int nEngineer = w.Add(engineerType, 540.0f, 500.0f);
    auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(w.MakeHierarchy()->GetChild(0));
    ASSERT_NE(pPlatoon, nullptr);

    const struct
    {
        DWORD dwRelation;
        int nThreshold;
        int nObstacles;  // the obstacle line's kinds; 0: none bound
        BOOL bEngineerAlive;
        int nExpected;
        const char* what;
    } cases[] = {
        {RELATION_GREATER, 0, 0, TRUE, 1, "more than 0, any obstacle"},
        {RELATION_LESS, 1, 0, TRUE, 0, "less than 1, any obstacle"},
        {RELATION_GREATER, 0, OBSTACLE_MINES, TRUE, 1, "more than 0 for mines"},
        {RELATION_LESS, 1, OBSTACLE_MINES, TRUE, 0, "less than 1 for mines"},
        {RELATION_EQUAL, 1, OBSTACLE_MINES | OBSTACLE_WIRE, TRUE, 1, "one for mines or wire"},
        {RELATION_GREATER, 0, OBSTACLE_WIRE, TRUE, 0, "the plough clears no wire"},
        {RELATION_GREATER, 0, OBSTACLE_MINES, FALSE, 0, "more than 0, the engineer destroyed"},
        {RELATION_LESS, 1, OBSTACLE_MINES, FALSE, 1, "less than 1, the engineer destroyed"},
        {RELATION_LESS, 1, 0, FALSE, 1, "less than 1, any obstacle, the engineer destroyed"},
    };
    for (const auto& c : cases)
    {
        // Alive, the one engineer counts 1 for any obstacle or for mines, so more than 0 holds and
        // less than 1 does not; wire alone counts 0; destroyed, it counts 0 everywhere, reversing
        // both answers.
        w.Unit(nEngineer)->m_bDestroyed = !c.bEngineerAlive;
        CConditionNumberOfBreachers breachers;
        breachers.m_dwRelation = c.dwRelation;
        breachers.m_nThreshold = c.nThreshold;
        // m_nFurther carries the obstacle kinds; with mines and wire together, one kind cleared is
        // enough for the engineer to count.
        breachers.m_nFurther = c.nObstacles;
        CConditionArray owner;
        EXPECT_EQ(breachers.Evaluate(nullptr, &owner, pPlatoon, &w.Units(), nullptr, w.Db(), w.Map()), c.nExpected)
            << c.what;
    }
    // The battalion counts its platoon's engineer with its own elements.
    w.Unit(nEngineer)->m_bDestroyed = FALSE;
    // Counted from side 0's hierarchy, the platoon's live engineer gives 1 for mines and 0 for
    // road craters, which its plough does not clear.
    EXPECT_EQ(w.Units().m_pHierarchy[0]->CountBreachers(&w.Units(), w.Db(), OBSTACLE_MINES), 1);
    EXPECT_EQ(w.Units().m_pHierarchy[0]->CountBreachers(&w.Units(), w.Db(), OBSTACLE_ROAD_CRATER), 0);
}

TEST(OrderCondition, DistanceInMetresAgainstTensOfMetres)
{
    TankPlatoon t({{1000.0f, 1450.0f}});
    CConditionDistance distance;
    distance.m_fX = 1000.0f;
    distance.m_fY = 1000.0f;
    // The field is in tens of metres, so 50 means 500 m, while positions are in metres: the tank
    // 450 m from the point is within it.
    distance.m_fDistance = 50.0f;
    distance.m_dwRelation = RELATION_LESS;
    EXPECT_EQ(t.Evaluate(distance), 1) << "450 m is less than 500 m";
    EXPECT_EQ(t.Describe(distance), "Distance from 1st Tank is less than 500.00 m.");
    t.w.Unit(0)->m_fY = 1550.0f;
    EXPECT_EQ(t.Evaluate(distance), 0) << "550 m is not";

    const struct
    {
        DWORD dwRelation;
        const char* text;
    } sentences[] = {
        {RELATION_LESS | RELATION_EQUAL, "Distance from 1st Tank is 500.00 m or less."},
        {RELATION_GREATER, "Distance from 1st Tank is more than 500.00 m."},
        {RELATION_GREATER | RELATION_EQUAL, "Distance from 1st Tank is 500.00 m or more."},
        {RELATION_NOT_EQUAL, "Distance from 1st Tank is any ammount other than 500.00 m."},
        {0, "Distance from 1st Tank is ."},
    };
    for (const auto& c : sentences)
    {
        distance.m_dwRelation = c.dwRelation;
        EXPECT_EQ(t.Describe(distance), c.text);
    }

    // Bound to an objective item, the sentence names it.
    CUOrdAIOrderDataArray items;
    AddItem<CUOrdAIOrderDataObjective>(items, "Objective Gold");
    distance.m_astrDataNames.Add("Objective Gold");
    distance.m_dwRelation = RELATION_LESS;
    // Evaluating with the items first binds the objective; the description afterwards names it.
    t.Evaluate(distance, &items);
    EXPECT_EQ(t.Describe(distance), "Distance from 1st Tank to Objective Gold is less than 500.00 m.");
    // A common weapon range gives the distance, in tens of metres.
    auto* pRange = AddItem<CUOrdAIOrderDataCommonWeaponRange>(items, "Reach");
    // A range of 300 tens of metres is 3000 m, so the tank, 550 m from the reset point, fires.
    pRange->m_fCommonRange = 300.0f;
    distance.m_astrDataNames.RemoveAll();
    distance.m_astrDataNames.Add("Reach");
    distance.m_fX = 1000.0f;
    distance.m_fY = 1000.0f;
    EXPECT_EQ(t.Evaluate(distance, &items), 1) << "550 m is within 3000 m";
}

TEST(OrderCondition, Sentences)
{
    TankPlatoon t({{500.0f, 500.0f}});
    CConditionCallBack moved;
    // Mask 0x200 is the move-finished event of the call-back table above; any other mask gets the
    // general sentence.
    moved.m_dwEventMask = 0x200;
    EXPECT_EQ(t.Describe(moved), "1st Tank has completed its current move.");
    moved.m_dwEventMask = 0x3000;
    EXPECT_EQ(t.Describe(moved), "1st Tank met callback condition.");

    const struct
    {
        DWORD dwKinds;
        const char* name;
        const char* text;
    } forces[] = {
        {0, "", ""},
        {0x100, "", "center "},
        {0x40 | 0x80 | 0x100, "", "center or right flank or left flank "},
        {0x100 | 0x8 | 0x200, "", "center support force or reserve "},
        {0x100, "Gun Group", "Gun Group"},
    };
    // Kind words come out with a trailing space in a fixed order that is not bit order, center
    // first; a non-empty name replaces the words altogether and gets no space.
    for (const auto& c : forces)
        EXPECT_EQ(ForceText(c.dwKinds, c.name), c.text) << c.dwKinds;

    CConditionNumberOfBreachers breachers;
    breachers.m_dwRelation = RELATION_NOT_EQUAL;
    breachers.m_nThreshold = 1;
    breachers.m_dwForceKinds = FORCE_BREACH;
    // The expected strings keep every space the sentence builder emits, so a spacing change in the
    // text breaks this comparison.
    EXPECT_EQ(t.Describe(breachers), "breach force  has any ammount other than 1  engineer vehicles remaining.");

    CConditionAITimeLimit limit;
    // A zero limit reads as "zero"; CTimeSpan(1, 2, 3, 4) is 1 day, 2 hours, 3 minutes and 4
    // seconds, with two-digit hours, minutes and seconds.
    EXPECT_EQ(t.Describe(limit), "Elapsed time is greater than or equal to zero");
    limit.m_tsLimit = CTimeSpan(1, 2, 3, 4);
    EXPECT_EQ(t.Describe(limit), "Elapsed time is greater than or equal to 1 days, 02 hours, 03 minutes, 04 seconds");

    CConditionEventBox box;
    box.m_dwRelation = RELATION_GREATER;
    box.m_nThreshold = 2;
    EXPECT_EQ(t.Describe(box), "Force has  more than 2 vehicles in the event box");

    CConditionCallBackCount tally;
    tally.m_nRequiredCount = 3;
    // A non-zero required count is written as a vehicle count; with it zero, m_nSecondWord 50 is
    // written as a percentage.
    EXPECT_EQ(t.Describe(tally), "3vehicles from 1st Tank  met callback condition.");
    tally.m_nRequiredCount = 0;
    tally.m_nSecondWord = 50;
    tally.m_strForceName = "Gun Group";
    EXPECT_EQ(t.Describe(tally), "50% of 1st Tank Gun Group");
}

TEST(OrderCondition, EventBoxCountsTheForceInsideItsArea)
{
    // Tanks at (510, 510) and (600, 600) lie inside the 500 to 700 box and the one at x 900 does
    // not, so the count is 2 and equality with 2 fires.
    TankPlatoon t({{510.0f, 510.0f}, {600.0f, 600.0f}, {900.0f, 600.0f}});
    CConditionEventBox box;
    box.m_nX1 = 500;
    box.m_nY1 = 500;
    box.m_nX2 = 700;
    box.m_nY2 = 700;
    box.m_dwRelation = RELATION_EQUAL;
    box.m_nThreshold = 2;
    EXPECT_EQ(t.Evaluate(box), 1);
    EXPECT_EQ(box.m_nLastCount, 2);
    // Bound to an objective: its rectangle, its text and the ellipse.
    CUOrdAIOrderDataArray items;
    auto* pObjective = AddItem<CUOrdAIOrderDataObjective>(items, "Hill");
    pObjective->m_strObjectiveText = "Hill 402";
    pObjective->m_nLeft = 500;
    pObjective->m_nTop = 500;
    pObjective->m_nRight = 700;
    pObjective->m_nBottom = 700;
    box.m_astrDataNames.Add("Hill");
    // Bound to the objective, the area becomes the ellipse inside the same rectangle, centred at
    // (600, 600) with radius 100: the tank at (510, 510) lies about 127 from the centre and drops
    // out, leaving 1, so equality with 2 fails.
    EXPECT_EQ(t.Evaluate(box, &items), 0);
    EXPECT_EQ(box.m_nLastCount, 1);
    EXPECT_EQ(box.m_strAreaName, "Hill 402");
}

TEST(OrderCondition, AForceIsTakenAfreshAtEveryEvaluation)
{
    // "2nd Tank" beside "1st Tank": two more tanks.
    TankPlatoon t({{500.0f, 500.0f}, {520.0f, 500.0f}});
    auto* pSecond = new CHierarchyPlatoon;
    pSecond->m_strName = "2nd Tank";
    // The second platoon's tanks become units 2 and 3, after the two of the first platoon.
    for (float fX : {700.0f, 720.0f})
    {
        auto* pElement = new CHierarchyElement;
        pElement->m_nUnit = t.w.Add(kTank, fX, 500.0f);
        pElement->m_nArray = 0;
        pSecond->Add(pElement);
    }
    CHierarchyArray* pSide = t.w.Units().m_pHierarchy[0];
    pSide->Add(pSecond);

    CConditionVehicleCount count;
    count.m_strForceName = "2nd Tank";
    count.m_nThreshold = 2;
    // The force is found by name in side 0's hierarchy; both its tanks are alive and meet the
    // threshold of 2.
    EXPECT_EQ(t.Evaluate(count), 1);
    // A loss shows at the next evaluation: nothing of the last one is kept.
    t.w.Unit(3)->m_bDestroyed = TRUE;
    EXPECT_EQ(t.Evaluate(count), 0);
    t.w.Unit(3)->m_bDestroyed = FALSE;
    EXPECT_EQ(t.Evaluate(count), 1);
    ASSERT_NE(count.m_pGroup, nullptr);
    // A copy made now, and the platoon then taken out of the hierarchy
    // and deleted: neither condition finds the force any longer, and
    // neither looks at what it held before.
    CConditionVehicleCount copy(count);
    EXPECT_NE(copy.m_pGroup, nullptr);
    pSide->RemoveAt(pSide->Find(pSecond));
    // The copy looks the force up again by name, finds none, answers 0 and clears its m_pGroup
    // rather than reading the one it held.
    EXPECT_EQ(t.Evaluate(copy), 0);
    EXPECT_EQ(copy.m_pGroup, nullptr);
    EXPECT_EQ(t.Evaluate(count), 0);
    // The element's own platoon is still there to count.
    count.m_strForceName.Empty();
    EXPECT_EQ(t.Evaluate(count), 1);
}

TEST(OrderCondition, AForceOfTheActingElementCountsAndPlacesAsAViewOfIt)
{
    // The acting element taken whole is read in place; the same platoon or
    // company named as the force is read through a view of it. Both must
    // give the same answers, with dead, carried and detached vehicles, and
    // for a company with vehicles of its own and a platoon under it.
    TankPlatoon t({{500.0f, 500.0f}, {540.0f, 520.0f}});
    // The team is put aboard the carrier at the same spot, giving a carried vehicle beside the
    // tanks.
    const int nCarrier = t.w.Add(kCarrier, 600.0f, 480.0f);
    const int nTeam = t.w.Add(kTeam, 600.0f, 480.0f);
    t.w.Aboard(nTeam, nCarrier);
    const int nDead = t.w.Add(kTank, 900.0f, 900.0f);
    // A destroyed tank far from the others, so both readings must treat a dead vehicle alike.
    t.w.Unit(nDead)->m_bDestroyed = TRUE;
    t.w.Db()->GetVehicle(kCarrier)->m_nRoleMask = ROLE_TROOP_CARRIER;
    t.w.Db()->GetVehicle(kTank)->m_nRoleMask = ROLE_ATTACK;
    // The carrier, the team and the dead tank join the acting platoon beside its two tanks.
    for (int nUnit : {nCarrier, nTeam, nDead})
    {
        auto* pElement = new CHierarchyElement;
        pElement->m_nUnit = nUnit;
        pElement->m_nArray = 0;
        t.pPlatoon->Add(pElement);
    }
    auto* pCompany = new CHierarchyCompany;
    pCompany->m_strName = "A Coy";
    for (float fX : {1200.0f, 1250.0f})
    {
        auto* pElement = new CHierarchyElement;
        pElement->m_nUnit = t.w.Add(kTank, fX, 700.0f);
        pElement->m_nArray = 0;
        pElement->m_bDetached = fX > 1220.0f;
        pCompany->Add(pElement);
    }
    auto* pInner = new CHierarchyPlatoon;
    pInner->m_strName = "A Coy 1st";
    for (float fX : {1300.0f, 1340.0f, 1380.0f})
    {
        auto* pElement = new CHierarchyElement;
        // The inner platoon holds tanks at 1300 and 1340 and a carrier at 1380.
        pElement->m_nUnit = t.w.Add(fX > 1350.0f ? kCarrier : kTank, fX, 760.0f);
        pElement->m_nArray = 0;
        pInner->Add(pElement);
    }
    // The company holds its two tanks, the one at 1250 detached, and the inner platoon, and goes
    // into side 0's hierarchy, where named forces are looked up.
    pCompany->Add(pInner);
    t.w.Units().m_pHierarchy[0]->Add(pCompany);

    // The company is passed through the platoon pointer type that Evaluate takes for the acting
    // element.
    for (CHierarchyPlatoon* pActing : {t.pPlatoon, static_cast<CHierarchyPlatoon*>(pCompany)})
    {
        CConditionArray owner;
        auto evaluate = [&](CCondition& condition)
        { return condition.Evaluate(nullptr, &owner, pActing, &t.w.Units(), nullptr, t.w.Db(), t.w.Map()); };
        for (DWORD dwRoles : {0u, static_cast<DWORD>(ROLE_ATTACK), static_cast<DWORD>(ROLE_TROOP_CARRIER)})
        {
            int nFired = 0;
            // Thresholds 0 to 7 sweep past the force's count, so both readings are compared on
            // each side of the point where the count stops meeting the threshold; the bounds
            // checked after the loop show the sweep crossed it.
            for (int nThreshold = 0; nThreshold <= 7; ++nThreshold)
            {
                CConditionVehicleCount whole;
                whole.m_dwRoleMask = dwRoles;
                whole.m_nThreshold = nThreshold;
                CConditionVehicleCount named(whole);
                named.m_strForceName = pActing->m_strName;
                const int nWhole = evaluate(whole);
                EXPECT_EQ(nWhole, evaluate(named)) << pActing->m_strName << " roles " << dwRoles << " threshold "
                                                   << nThreshold;
                // The named condition resolves a view of the force and keeps it in m_pGroup.
                EXPECT_NE(named.m_pGroup, nullptr);
                nFired += nWhole;
            }
            EXPECT_GT(nFired, 0) << pActing->m_strName << " roles " << dwRoles;
            EXPECT_LT(nFired, 8) << pActing->m_strName << " roles " << dwRoles;
        }
        int nNear = 0;
        // From 0 to 150 fields in steps of 2.5 gives 61 distances, 0 to 1500 m from (100, 100);
        // some but not all must hold for the sweep to cross the force's position.
        for (float fFields = 0.0f; fFields <= 150.0f; fFields += 2.5f)
        {
            CConditionDistance whole;
            whole.m_fX = 100.0f;
            whole.m_fY = 100.0f;
            whole.m_fDistance = fFields;
            whole.m_dwRelation = RELATION_LESS | RELATION_EQUAL;
            CConditionDistance named(whole);
            named.m_strForceName = pActing->m_strName;
            const int nWhole = evaluate(whole);
            EXPECT_EQ(nWhole, evaluate(named)) << pActing->m_strName << " within " << fFields;
            EXPECT_EQ(whole.m_pGroup, nullptr) << "no view of the acting element";
            nNear += nWhole;
        }
        EXPECT_GT(nNear, 0) << pActing->m_strName;
        EXPECT_LT(nNear, 61) << pActing->m_strName;
    }
}
