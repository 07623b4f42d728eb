// Force division and force selection: the breach and flank divisions of a
// company, the groups a force mask builds, and the forces that the
// percentage, number-of-vehicles and specified-force items resolve.

#include "AIDataWorld.h"

#include "ai/UOrdAIOrder.h"
#include "orders/UnitOrderArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace aiworld;

namespace
{
// Builds one line from the names PlatoonNames gives for the group, in that order, so a group
// holding 2nd and 3rd reads "2nd,3rd" and a group with no names reads as an empty string.
std::string Joined(const CHierarchyArray* pGroup)
{
    std::string text;
    for (const CString& name : PlatoonNames(pGroup))
        text += (text.empty() ? "" : ",") + std::string(name.GetString());
    return text;
}

// Wraps one divide-force item in its own item array, so Calculate is given the same array that
// holds the item, as it would be inside an order.
struct Division
{
    CUOrdAIOrderDataArray items;
    // The item is added to items in the constructor; the test reads its groups through this
    // pointer after Run.
    CUOrdAIOrderDataDivideForce* pDivide = new CUOrdAIOrderDataDivideForce;

    explicit Division(int nMode)
    {
        pDivide->m_strName = "Division";
        // The cases use 0x4 for the breach division and 0x20 for the flank division, and expect
        // 0x8 and 0x10 to divide nothing.
        pDivide->m_nDivisionMode = nMode;
        items.Add(pDivide);
    }
    BOOL Run(CAIDataWorld& w, CHierarchyPlatoon* pElement)
    {
        // Passes nullptr for the fourth argument and FALSE for the last flag; Run returns whatever
        // Calculate returns.
        return pDivide->Calculate(&items, pElement, w.Units(), nullptr, w.Db(), w.Map(), FALSE);
    }
    // Writes all four groups in index order, separated by " | ", so an empty group still takes its
    // slot. For example, "Sappers | 2nd,3rd | 1st | " means group 0 holds Sappers, group 1 holds
    // 2nd and 3rd, group 2 holds 1st and group 3 is empty.
    std::string Groups() const
    {
        std::string text;
        for (int i = 0; i < 4; ++i)
            text += (i > 0 ? " | " : "") + Joined(pDivide->m_apGroups[i]);
        return text;
    }
};
}  // namespace

TEST(DivideForce, BreachAndFlankDivisions)
{
    // Each case gives the mode, the groups that are not wanted and the company's platoons, then
    // the expected Groups() text. The flank cases expect a turn order of group 0, 1, 2 and then
    // back to 0: 1st, 2nd, 3rd and 4th go to groups 0, 1, 2 and 0. Guns and unarmed platoons go to
    // group 3.
    struct Case
    {
        const char* what;
        int nMode;
        // abNoGroup[i] marks group i as not wanted. With group 0 unwanted in the flank mode, the
        // platoons whose turn is 0 go to group 2 instead, giving "1st,3rd,4th" there.
        BOOL abNoGroup[4];
        // Platoons of the company: name, vehicle type, count, type flags.
        std::vector<std::tuple<const char*, int, int, DWORD>> platoons;
        const char* groups;
    } cases[] = {
        {"one engineer platoon and three plain: engineers breach, half assault, the rest support",
         0x4,
         {},
         {{"1st", kTank, 3, 0x1}, {"2nd", kTank, 3, 0x1}, {"3rd", kTank, 3, 0x1}, {"Sappers", kEngineer, 2, 0x1}},
         "Sappers | 2nd,3rd | 1st | "},
        {"only engineer platoons: the last moves to support, then the new last to assault",
         0x4,
         {},
         {{"E1", kEngineer, 2, 0x1}, {"E2", kEngineer, 2, 0x1}, {"E3", kEngineer, 2, 0x1}},
         "E1 | E3 | E2 | "},
        {"guns are the fire group unless it is not wanted",
         0x4,
         {FALSE, FALSE, FALSE, TRUE},
         {{"Guns", kHowitzer, 2, 0x1}, {"1st", kTank, 2, 0x1}, {"2nd", kTank, 2, 0x1}},
         " | 1st,2nd | Guns | "},
        {"flank division: turns right, centre, left; guns and unarmed platoons in reserve",
         0x20,
         {},
         {{"1st", kTank, 2, 0x1},
          {"Guns", kHowitzer, 2, 0x1},
          {"2nd", kTank, 2, 0x4},
          {"Trains", kTruck, 2, 0x800},
          {"3rd", kTank, 2, 0x8},
          {"4th", kTank, 2, 0x200}},
         "1st,4th | 2nd | 3rd | Guns,Trains"},
        {"flank division without a right flank: turn 0 goes left",
         0x20,
         {TRUE, FALSE, FALSE, FALSE},
         {{"1st", kTank, 2, 0x1}, {"2nd", kTank, 2, 0x1}, {"3rd", kTank, 2, 0x1}, {"4th", kTank, 2, 0x1}},
         " | 2nd | 1st,3rd,4th | "},
        {"modes 0x8 and 0x10 divide nothing", 0x8 | 0x10, {}, {{"1st", kTank, 2, 0x1}}, " |  |  | "},
    };
    // A fresh world for each case keeps one case's platoons out of the next.
    for (const Case& c : cases)
    {
        CAIDataWorld w;
        CHierarchyCompany* pCompany = w.AddCompany("Company");
        for (const auto& [name, nType, nCount, dwTypes] : c.platoons)
        {
            CHierarchyPlatoon* pPlatoon = nullptr;
            // Only counts of 2 and 3 are used: 2 builds two vehicles, and any other count builds
            // three.
            switch (nCount)
            {
            case 2: pPlatoon = w.AddPlatoon(name, {nType, nType}, 1000, 1000, pCompany); break;
            default: pPlatoon = w.AddPlatoon(name, {nType, nType, nType}, 1000, 1000, pCompany); break;
            }
            // The tuple's flags are written to the platoon's role flags after AddPlatoon, so they
            // replace whatever the platoon was created with.
            pPlatoon->m_dwRoleFlags = dwTypes;
        }
        Division d(c.nMode);
        // The unwanted-group flags must be in place before Run, because Calculate reads them while
        // it divides.
        for (int i = 0; i < 4; ++i)
            d.pDivide->m_abNoGroup[i] = c.abNoGroup[i];
        ASSERT_TRUE(d.Run(w, pCompany)) << c.what;
        EXPECT_EQ(d.Groups(), c.groups) << c.what;
        // The division works on copies: the company keeps its platoons in order.
        ASSERT_EQ(pCompany->GetSize(), static_cast<int>(c.platoons.size())) << c.what;
        // Only the first platoon's name is checked, which is enough to show the company was not
        // reordered.
        EXPECT_STREQ(pCompany->GetPlatoon(0)->m_strName.GetString(), std::get<0>(c.platoons[0])) << c.what;
        // Every group, including an empty one, is expected to carry kSide.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(d.pDivide->m_apGroups[i]->m_nSide, kSide) << c.what;
    }
}

TEST(DivideForce, APlatoonOrNoElementDividesNothing)
{
    CAIDataWorld w;
    CHierarchyPlatoon* pPlatoon = w.AddPlatoon("Sappers", {kEngineer, kEngineer});
    Division d(0x4);
    // A platoon put into group 0 before Run checks that Calculate empties the groups first. The
    // loop below expects all four to be empty afterwards.
    d.pDivide->m_apGroups[0]->Add(new CHierarchyPlatoon);  // stale content goes
    EXPECT_TRUE(d.Run(w, pPlatoon));
    EXPECT_EQ(d.Groups(), " |  |  | ");
    for (CHierarchyArray* pGroup : d.pDivide->m_apGroups)
        EXPECT_EQ(pGroup->GetSize(), 0);
    // A null element makes Calculate return FALSE.
    EXPECT_FALSE(d.pDivide->Calculate(&d.items, nullptr, w.Units(), nullptr, w.Db(), w.Map(), FALSE));
    // A null database also makes Calculate return FALSE, even with a valid platoon.
    EXPECT_FALSE(d.pDivide->Calculate(&d.items, pPlatoon, w.Units(), nullptr, nullptr, w.Map(), FALSE));
}

TEST(DivideForce, BuildGroupTakesTheGroupsTheMaskNames)
{
    // A standalone item that is not in an array; its groups are filled by hand instead of by
    // Calculate.
    CUOrdAIOrderDataDivideForce divide;
    const char* names[] = {"Breach", "Support", "Assault", "Fire"};
    for (int i = 0; i < 4; ++i)
    {
        // Each group gets side 2 and one platoon named after it, so a built group can be traced
        // back by name and by side.
        divide.m_apGroups[i]->m_nSide = 2;
        auto* pPlatoon = new CHierarchyPlatoon;
        pPlatoon->m_strName = names[i];
        divide.m_apGroups[i]->Add(pPlatoon);
    }
    // The cases map the mask bits to groups. 0x1 and 0x2 pick nothing. 0x4 and 0x40 pick group 0,
    // 0x8 and 0x100 pick group 1, 0x10 and 0x80 pick group 2, and 0x20, 0x200 and 0x400 pick group
    // 3. Bits combine, and the result keeps group order, so 0x408 gives "Support,Fire".
    struct Case
    {
        DWORD dwMask;
        const char* groups;  // nullptr: no group
    } cases[] = {
        {0x1, nullptr},        {0x2, nullptr},          {0x4, "Breach"},       {0x40, "Breach"},
        {0x8, "Support"},      {0x100, "Support"},      {0x10, "Assault"},     {0x80, "Assault"},
        {0x20, "Fire"},        {0x200, "Fire"},         {0x400, "Fire"},       {0x4 | 0x10, "Breach,Assault"},
        {0x400 | 0x8, "Support,Fire"},
    };
    for (const Case& c : cases)
    {
        // The test takes ownership of what BuildGroup returns. A nullptr return means no bit in
        // the mask picked a group.
        std::unique_ptr<CHierarchyArray> group(divide.BuildGroup(c.dwMask));
        if (c.groups == nullptr)
        {
            EXPECT_EQ(group, nullptr) << c.dwMask;
            continue;
        }
        ASSERT_NE(group, nullptr) << c.dwMask;
        EXPECT_EQ(Joined(group.get()), c.groups) << c.dwMask;
        // The built group takes the side of the division's groups.
        EXPECT_EQ(group->m_nSide, 2) << c.dwMask;
    }
    // A selected group that is empty still gives a group.
    divide.m_apGroups[2]->RemoveAll();
    std::unique_ptr<CHierarchyArray> empty(divide.BuildGroup(0x10));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetSize(), 0);
    // The division's own groups are never handed out.
    std::unique_ptr<CHierarchyArray> breach(divide.BuildGroup(0x4));
    EXPECT_EQ(divide.m_apGroups[0]->GetSize(), 1);
    // The built group holds a different platoon object from the division's, so the test sees a
    // copy and not the original.
    EXPECT_NE(breach->GetChild(0), divide.m_apGroups[0]->GetChild(0));
}

// Each case expects the count to be the percentage of the live vehicles, rounded half up. 50% of 5
// is 2.5, giving 3. 49% of 5 is 2.45, giving 2. 33% of 3 is 0.99, giving 1. A negative percentage
// gives 0.
TEST(ForcePercentage, CountsAndRoundsHalfUp)
{
    struct Case
    {
        int nPercentage;
        int nLive;
        int nCount;
    } cases[] = {{50, 5, 3}, {49, 5, 2}, {100, 5, 5}, {0, 5, 0}, {33, 3, 1}, {-1, 5, 0}};
    for (const Case& c : cases)
    {
        CAIDataWorld w;
        // Six tanks are created and then cut down to c.nLive, so m_nVehicleCount is expected to
        // count only the live vehicles.
        CHierarchyPlatoon* pPlatoon = w.AddPlatoon("1st", {kTank, kTank, kTank, kTank, kTank, kTank});
        w.Held().KillAllBut(kSide, c.nLive);
        CUOrdAIOrderDataArray items;
        auto* pItem = new CUOrdAIOrderDataForcePercentage;
        pItem->m_nPercentage = c.nPercentage;
        items.Add(pItem);
        ASSERT_TRUE(pItem->Calculate(&items, pPlatoon, w.Units(), nullptr, w.Db(), w.Map(), FALSE));
        EXPECT_EQ(pItem->m_nVehicleCount, c.nLive) << c.nPercentage;
        EXPECT_EQ(pItem->m_nPercentCount, c.nCount) << c.nPercentage << "% of " << c.nLive;
        EXPECT_TRUE(pItem->m_bHasGroup);
    }
}

// The number-of-vehicles item refers to "Division", so calculating it must calculate the division
// first. It then picks the platoon named by m_strForceName out of the division's groups.
TEST(ForcePercentage, ResolvesTheNamedForceAfterItsInputs)
{
    CAIDataWorld w;
    CHierarchyCompany* pCompany = w.AddCompany("Company");
    w.AddPlatoon("1st", {kTank, kTank, kTank}, 1000, 1000, pCompany);
    w.AddPlatoon("Sappers", {kEngineer, kEngineer}, 1000, 1000, pCompany);
    CUOrdAIOrderDataArray items;
    auto* pDivide = new CUOrdAIOrderDataDivideForce;
    pDivide->m_strName = "Division";
    pDivide->m_nDivisionMode = 0x4;
    // Group 2 is not wanted, which is the only change from the default division.
    pDivide->m_abNoGroup[2] = TRUE;
    items.Add(pDivide);
    auto* pShare = new CUOrdAIOrderDataNumberOfVehicles;
    pShare->m_strName = "Breachers";
    pShare->m_astrReferencedNames.Add("Division");
    pShare->m_strForceName = "Sappers";
    pShare->m_nPercentage = 50;
    // The vehicle number of 7 does not feed the counts. The expected count is 2, the two engineer
    // vehicles, and 50% of 2 is 1.
    pShare->m_nVehicleNumber = 7;
    items.Add(pShare);
    ASSERT_TRUE(pShare->Calculate(&items, pCompany, w.Units(), nullptr, w.Db(), w.Map(), FALSE));
    EXPECT_TRUE(pDivide->m_bCalculated);
    EXPECT_EQ(Joined(pShare->m_pGroup), "Sappers");
    EXPECT_EQ(pShare->m_nVehicleCount, 2);
    EXPECT_EQ(pShare->m_nPercentCount, 1);

    // A subordinate takes the author's values and works its own force out.
    CUOrdAIOrderDataArray subItems;
    auto* pSub = new CUOrdAIOrderDataNumberOfVehicles;
    subItems.Add(pSub);
    int nOut = 0;
    CHierarchyPlatoon* p1st = pCompany->GetPlatoon(0);
    // The subordinate copies the percentage, force name and vehicle number from pShare. nOut is an
    // output argument that the test does not check.
    ASSERT_TRUE(pSub->TakeFromParent(&subItems, pShare, p1st, 0, w.Units(), w.Db(), nullptr, w.Map(), &nOut));
    EXPECT_EQ(pSub->m_nPercentage, 50);
    EXPECT_EQ(pSub->m_strForceName, "Sappers");
    EXPECT_EQ(pSub->m_nVehicleNumber, 7);
    EXPECT_EQ(pSub->m_nVehicleCount, 2);
    EXPECT_EQ(pSub->m_nPercentCount, 1);
    // A parent of another item kind, here the divide-force item, makes TakeFromParent return
    // FALSE.
    EXPECT_FALSE(pSub->TakeFromParent(&subItems, pDivide, p1st, 0, w.Units(), w.Db(), nullptr, w.Map(), &nOut));
}

TEST(SpecifiedForce, TheUnitTypesAreRoleFlagsAsTheyStand)
{
    CAIDataWorld w;
    // Of the four vehicles, only the two engineers are expected to match the 0x400 mask.
    CHierarchyPlatoon* pMixed = w.AddPlatoon("Mixed", {kTank, kEngineer, kTruck, kEngineer});
    CUOrdAIOrderDataArray items;
    auto* pItem = new CUOrdAIOrderDataSpecifiedForce;
    pItem->m_dwUnitTypes = 0x400;  // "Engineer": the engineer role itself
    items.Add(pItem);
    ASSERT_TRUE(pItem->Calculate(&items, pMixed, w.Units(), nullptr, w.Db(), w.Map(), FALSE));
    ASSERT_NE(pItem->m_pGroup, nullptr);
    EXPECT_EQ(pItem->m_pGroup->GetSize(), 2);
    // Each element of the group must report exactly the 0x400 role flags for kSide.
    for (int i = 0; i < pItem->m_pGroup->GetSize(); ++i)
        EXPECT_EQ(pItem->m_pGroup->GetElement(i)->GetVehicleRoleFlags(w.Units(), w.Db(), kSide), 0x400);

    CUOrdAIOrderDataSpecifiedForce other;
    other.m_dwForceMask = 0x10;
    other.m_strUnitName = "Mixed";
    other.m_dwUnitTypes = 0x1;
    // With m_bEditable set, AssignFrom copies the unit name and unit types from the other item.
    pItem->m_bEditable = TRUE;
    EXPECT_TRUE(pItem->AssignFrom(&other));
    EXPECT_EQ(pItem->m_strUnitName, "Mixed");
    EXPECT_EQ(pItem->m_dwUnitTypes, 0x1u);
    // A null source makes AssignFrom return FALSE.
    EXPECT_FALSE(pItem->AssignFrom(nullptr));
}

// An order given again to an element that holds it refreshes only the
// items its author can set (with a page or placed on the map): a hidden
// item keeps the value it holds.
TEST(AIDataAssign, AnOrderGivenAgainChangesOnlyTheItemsTheAuthorSets)
{
    // One item of each of five kinds. Each Items value is handed to a single order's data array by
    // the lambda below.
    struct Items
    {
        CUOrdAIOrderDataDivideForce* pDivide = new CUOrdAIOrderDataDivideForce;
        CUOrdAIOrderDataNumberOfVehicles* pNumber = new CUOrdAIOrderDataNumberOfVehicles;
        CUOrdAIOrderDataSpecifiedForce* pForce = new CUOrdAIOrderDataSpecifiedForce;
        CUOrdAIOrderDataObstacleLine* pLine = new CUOrdAIOrderDataObstacleLine;
        CUOrdAIOrderDataBreachLane* pLane = new CUOrdAIOrderDataBreachLane;
    };
    // The order with each item set to the value v, all hidden or all set by
    // the author (pages for some, the map for the others).
    auto order = [](int v, BOOL bAuthor, Items& items)
    {
        // Every item takes the value v in its own field. The divide item stores it as a flag, so v
        // = 0 gives FALSE and v = 7 gives TRUE.
        auto pOrder = std::make_unique<CUOrdAIOrder>();
        pOrder->m_strName = "Attack";
        items.pDivide->m_abNoGroup[1] = v != 0;
        items.pNumber->m_nPercentage = v;
        items.pNumber->m_nVehicleNumber = v;
        items.pForce->m_strUnitName.Format("Platoon %d", v);
        items.pLine->m_nX2 = v;
        items.pLane->m_afBreachPoint[0] = static_cast<float>(v);
        const char* names[] = {"Division", "Number", "Force", "Line", "Lane"};
        CUOrdAIOrderData* all[] = {items.pDivide, items.pNumber, items.pForce, items.pLine, items.pLane};
        // Items at even indexes (Division, Force, Lane) take the author flag as m_bEditable, and
        // the others (Number, Line) take it as m_bShown. This covers both ways an author sets an
        // item.
        for (int i = 0; i < 5; ++i)
        {
            all[i]->m_strName = names[i];
            (i % 2 == 0 ? all[i]->m_bEditable : all[i]->m_bShown) = bAuthor;
            pOrder->m_pData->Add(all[i]);
        }
        return pOrder;
    };
    // With bAuthor FALSE the held items are hidden, so the given order's value 7 must not reach
    // them and 0 stays. With bAuthor TRUE every item is expected to take 7.
    for (const BOOL bAuthor : {FALSE, TRUE})
    {
        Items held;
        Items given;
        const auto pHeld = order(0, bAuthor, held);
        const auto pGiven = order(7, TRUE, given);
        CUnitOrderArray set;
        // The second order has the same name, "Attack", as the first, and the test expects it to
        // refresh the held order instead of adding a second entry.
        set.AddAIOrderIfNew(pHeld.get());
        set.AddAIOrderIfNew(pGiven.get());
        ASSERT_EQ(set.GetSize(), 1) << "the order is refreshed, not added";
        // Entry 0 is the held order; its items are looked up by name to read the refreshed values.
        const auto* pData = static_cast<CUOrdAIOrder*>(set.GetAt(0))->m_pData;
        const auto* pDivide = static_cast<const CUOrdAIOrderDataDivideForce*>(pData->FindByName("Division"));
        const auto* pNumber = static_cast<const CUOrdAIOrderDataNumberOfVehicles*>(pData->FindByName("Number"));
        const auto* pForce = static_cast<const CUOrdAIOrderDataSpecifiedForce*>(pData->FindByName("Force"));
        const auto* pLine = static_cast<const CUOrdAIOrderDataObstacleLine*>(pData->FindByName("Line"));
        const auto* pLane = static_cast<const CUOrdAIOrderDataBreachLane*>(pData->FindByName("Lane"));
        const int v = bAuthor ? 7 : 0;
        EXPECT_EQ(pDivide->m_abNoGroup[1], bAuthor) << bAuthor;
        EXPECT_EQ(pNumber->m_nPercentage, v) << bAuthor;
        EXPECT_EQ(pNumber->m_nVehicleNumber, v) << bAuthor;
        EXPECT_EQ(pForce->m_strUnitName, bAuthor ? "Platoon 7" : "Platoon 0");
        EXPECT_EQ(pLine->m_nX2, v) << bAuthor;
        EXPECT_EQ(pLane->m_afBreachPoint[0], static_cast<float>(v)) << bAuthor;
    }
}
