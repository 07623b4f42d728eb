// The units component's work for a selection, on the demo's vehicle list:
// what the Actions items can do for it, a fire mission spread over the
// sheaf, the overview's dots, the contacts counted and centred in an
// area, and the carrier links mended after loading and dragging.
#include "UnitTestSupport.h"
#include "battlefield/FireTestHost.h"

#include "database/VCapKinds.h"
#include "database/Vehicle.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/DC.h"
#include "platform/ui/GdiObject.h"
#include "units/CarriedUnit.h"
#include "units/KDRUnits.h"
#include "units/UCapIndirectFire.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitRefArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

using namespace demo_equipment;

namespace
{
// Builds a small battle from the demo database: own units in one array, opposing and neutral units
// each in the first array of their list, and contacts placed straight into the units component's
// lists. Each test makes its own world, so missions, links and contacts never carry over between
// cases.
class CSelectionWorld
{
public:
    CSelectionWorld()
    {
        m_db.LoadDemo();
        // The host is given the database only after the demo is loaded, so anything the host looks
        // up reads the demo's vehicles.
        m_host.m_pDatabase = Db();
    }

    CKDRDatabase* Db() { return m_db.Db(); }
    CFireTestHost& Host() { return m_host; }
    CKDRUnits& Units() { return m_units; }

    // The battle has begun: no longer the deployment phase.
    void BeginBattle() { m_host.GetGameClock()->m_tsElapsed = CTimeSpan(1); }

    // A unit of the type halted at a stop at the point, with its type's
    // full loads, dug in where it digs in; its index in the kind's array.
    int Add(int nType, float x, float y, int nKind = 0)
    {
        // The unit gets its capabilities from its vehicle type before its side and position are
        // set. A type with an emplace capability starts emplaced, and every unit starts stopped at
        // its own point.
        auto* pUnit = new CUnit;
        pUnit->m_nVehicle = nType;
        pUnit->m_pCapabilities->BuildFromVehicle(Db()->GetVehicle(nType), Db());
        pUnit->SetSide(nKind);
        pUnit->m_fX = x;
        pUnit->m_fY = y;
        pUnit->m_pPath->ResetToPoint(x, y, nKind != 0);
        pUnit->m_bStopped = TRUE;
        if (auto* pEmplace = dynamic_cast<CUCapEmplace*>(pUnit->FindCapability(VCAP_EMPLACE)))
            pEmplace->m_bEmplaced = TRUE;
        // The index returned is the unit's place in the kind's first array. Unit, See and
        // Selection all take this number as the unit.
        return Array(nKind)->Add(pUnit);
    }
    // Array number 0 is always used, matching the single array that Array creates for each kind.
    CUnit* Unit(int nUnit, int nKind = 0) { return m_units.GetUnit(nUnit, 0, nKind); }

    // Creates the array on first use and raises the matching flag on the units component. Kind 0
    // is the own array, 1 the opposing list, and any other value the neutral list.
    CUnitArray* Array(int nKind)
    {
        if (nKind == 0)
        {
            if (m_units.m_pOwnUnits == nullptr)
            {
                m_units.m_pOwnUnits = new CUnitArray;
                m_units.m_pOwnUnits->SetSide(0);
                m_units.m_bOwnUnits = TRUE;
            }
            return m_units.m_pOwnUnits;
        }
        // A reference to the component's own pointer, so the list created below is stored in the
        // component rather than in a local.
        auto*& pList = nKind == 1 ? m_units.m_pOpposingArrays : m_units.m_pNeutralArrays;
        if (pList == nullptr)
        {
            pList = new TypedObArray<CUnitArray>;
            auto* pArray = new CUnitArray;
            pArray->SetSide(nKind);
            pList->Add(pArray);
            (nKind == 1 ? m_units.m_bOpposingUnits : m_units.m_bNeutralUnits) = TRUE;
        }
        // Only the first array of a list is ever filled here, so all opposing or neutral units of
        // a world share array 0.
        return pList->GetAt(0);
    }

    // A contact of a unit of kind 1 or 2 put in one of the six lists.
    void See(int nList, int nUnit, int nKind, BOOL bUnidentified = FALSE)
    {
        // The unit must already have been added, since its vehicle type is read from it.
        CUnitRef ref;
        ref.m_nUnit = nUnit;
        ref.m_nArray = 0;
        ref.m_nSide = nKind;
        ref.m_nVehicle = Unit(nUnit, nKind)->m_nVehicle;
        // An unidentified contact carries a target value of 0, an identified one 50.
        ref.m_nTargetValue = bUnidentified ? 0 : 50;
        ref.m_bUnidentified = bUnidentified;
        m_units.m_pContacts[nList]->InsertSorted(ref);
    }

private:
    // Declared before the host so it is built first; the constructor hands its database to the
    // host.
    CUnitTestDatabase m_db;
    CFireTestHost m_host;
    CKDRUnits m_units;
};

// Every entry names array 0 of the given side, the same array Add fills.
std::unique_ptr<CTaskOrgArray> Selection(std::initializer_list<int> units, int nKind = 0)
{
    auto pList = std::make_unique<CTaskOrgArray>();
    pList->m_nSide = nKind;
    for (int nUnit : units)
        pList->Add(new CTaskOrg(nUnit, 0));
    return pList;
}

// The target points of a battery's queued missions, in order.
std::vector<std::pair<float, float>> Targets(CUnit* pUnit)
{
    std::vector<std::pair<float, float>> points;
    float fX = 0.0f;
    float fY = 0.0f;
    // GetFireMissionPoint answers false past the last queued mission, which ends the loop. A unit
    // with nothing queued yields an empty list.
    for (int i = 0; pUnit->GetFireMissionPoint(i, fX, fY); ++i)
        points.emplace_back(fX, fY);
    return points;
}
}  // namespace

// Worked numbers: a linear sheaf of length 300 at attitude 0 over three batteries puts them at y
// 925, 1000 and 1075, 75 apart around the aim point. Attitude 1600 lays the same line along x. An
// open ring of 200 puts four batteries 100 from the point: below, left, above and right, in
// selection order.
TEST(SelectionActions, TheSheafSpreadsTheBatteriesOverALineOrARing)
{
    struct Case
    {
        const char* name;
        int nSheaf;
        int nLength;
        int nAttitude;
        std::vector<std::pair<float, float>> expected;  // one point per battery, in selection order
    };
    const Case cases[] = {
        {"linear", 1, 300, 0, {{1000, 925}, {1000, 1000}, {1000, 1075}}},
        {"linear across", 1, 300, 1600, {{925, 1000}, {1000, 1000}, {1075, 1000}}},
        {"open ring", 2, 200, 0, {{1000, 900}, {900, 1000}, {1000, 1100}, {1100, 1000}}},
        {"converged", 0, 300, 0, {{1000, 1000}, {1000, 1000}, {1000, 1000}}},
        {"a single battery of an open sheaf takes the point", 2, 200, 0, {{1000, 1000}}},
    };
    for (const Case& c : cases)
    {
        // A new world per case, so missions queued by one case cannot show up in the next case's
        // targets.
        CSelectionWorld w;
        w.BeginBattle();
        const size_t nBatteries = c.expected.size();
        std::vector<int> batteries;
        for (size_t i = 0; i < nBatteries; ++i)
            batteries.push_back(w.Add(kMortarCarrier, 500.0f + 20.0f * static_cast<float>(i), 500.0f));
        const int nTank = w.Add(kTank, 600.0f, 600.0f);
        // The tank leads the selection, yet the batteries after it still take the expected points
        // in their own order.
        auto pSelection = Selection({nTank});
        for (int nBattery : batteries)
            pSelection->Add(new CTaskOrg(nBattery, 0));
        SFireOrder& order = w.Host().m_fireOrder;
        order.nSheaf = c.nSheaf;
        order.nLength = c.nLength;
        order.nAttitude = c.nAttitude;
        const int nAnswer = w.Units().AssignFireMissionAtPoint(pSelection.get(), 1000.0f, 1000.0f, nullptr, w.Db());
        // 1 means the mission was assigned, against the 0 expected when no battery is selected.
        EXPECT_EQ(nAnswer, 1) << c.name;
        for (size_t i = 0; i < nBatteries; ++i)
        {
            const auto points = Targets(w.Unit(batteries[i]));
            // Each battery must hold exactly one queued point.
            ASSERT_EQ(points.size(), 1u) << c.name << " battery " << i;
            EXPECT_NEAR(points[0].first, c.expected[i].first, 0.01) << c.name << " battery " << i;
            EXPECT_NEAR(points[0].second, c.expected[i].second, 0.01) << c.name << " battery " << i;
        }
    }
}

// A tank and an ammunition carrier carry no indirect fire. Both the direct distribution call and
// the point assignment return 0 and queue nothing on either unit.
TEST(SelectionActions, ASheafWithoutABatteryChangesNothing)
{
    CSelectionWorld w;
    w.BeginBattle();
    const int nTank = w.Add(kTank, 500.0f, 500.0f);
    const int nCarrier = w.Add(kAmmunitionCarrier, 520.0f, 500.0f);
    w.Host().m_fireOrder.nSheaf = 1;
    w.Host().m_fireOrder.nLength = 300;
    auto pSelection = Selection({nTank, nCarrier});
    EXPECT_EQ(w.Units().DistributeFireMission(pSelection.get(), 1000.0f, 1000.0f, w.Db(), 1, 0, 300), 0);
    EXPECT_EQ(w.Units().AssignFireMissionAtPoint(pSelection.get(), 1000.0f, 1000.0f, nullptr, w.Db()), 0);
    EXPECT_TRUE(Targets(w.Unit(nTank)).empty());
    EXPECT_TRUE(Targets(w.Unit(nCarrier)).empty());
}

TEST(SelectionActions, TheActionsItemsFollowWhatTheSelectionCanDoNow)
{
    CSelectionWorld w;
    const int nMortar = w.Add(kMortarCarrier, 500.0f, 500.0f);
    const int nAmmo = w.Add(kAmmunitionCarrier, 520.0f, 500.0f);
    const int nCarrier = w.Add(kInfantryCarrier, 540.0f, 500.0f);
    const int nTeam = w.Add(kRifleTeam, 545.0f, 500.0f);
    const int nLayer = w.Add(kMineLayer, 560.0f, 500.0f);
    const int nTank = w.Add(kTank, 580.0f, 500.0f);
    const int nLoaded = w.Add(kInfantryCarrier, 600.0f, 500.0f);
    const int nRider = w.Add(kRifleTeam, 600.0f, 500.0f);
    // The rider is mounted before the battle begins, so the loaded carrier already holds a carried
    // team when actions are asked.
    ASSERT_TRUE(w.Units().MountUnits(nRider, 0, nullptr, nLoaded, 0, 0, nullptr, FALSE, w.Db(), nullptr, nullptr,
                                     nullptr, TRUE));
    ASSERT_TRUE(w.Unit(nRider)->IsCarried());
    w.BeginBattle();

    struct Case
    {
        std::vector<int> units;
        int nActions;
    };
    // In the mixed case the selection's actions combine its members': the mortar's fire mission
    // and the layer's mines, with the tank adding nothing. An empty selection gives 0, as does a
    // null one below.
    const Case cases[] = {
        {{nMortar}, SELECTION_ACTION_FIRE_MISSION},
        {{nAmmo}, SELECTION_ACTION_UPLOAD},
        {{nCarrier}, SELECTION_ACTION_MOUNT},
        {{nTeam}, SELECTION_ACTION_MOUNT},
        {{nLoaded}, SELECTION_ACTION_DISMOUNT | SELECTION_ACTION_MOUNT},
        {{nLayer}, SELECTION_ACTION_DEPLOY_MINES},
        {{nTank}, 0},
        {{nTank, nMortar, nLayer}, SELECTION_ACTION_FIRE_MISSION | SELECTION_ACTION_DEPLOY_MINES},
        {{}, 0},
    };
    for (const Case& c : cases)
    {
        auto pSelection = std::make_unique<CTaskOrgArray>();
        pSelection->m_nSide = 0;
        for (int nUnit : c.units)
            pSelection->Add(new CTaskOrg(nUnit, 0));
        EXPECT_EQ(w.Units().GetSelectionActions(pSelection.get(), w.Db()), c.nActions)
            << "first unit " << (c.units.empty() ? -1 : c.units[0]);
    }
    EXPECT_EQ(w.Units().GetSelectionActions(nullptr, w.Db()), 0);

    // No test asked answers no; a named platoon is no unit of its own; any
    // unit passes the "any unit" test; a team passes the team test.
    auto pMortar = Selection({nMortar});
    // A test mask of 0 asks for nothing and answers false even for a unit that can fire.
    EXPECT_FALSE(w.Units().CanSelectionDoAction(0, pMortar.get(), w.Db()));
    // A named hierarchy entry with a unit number set still does not count as a unit, so neither
    // the upload test nor the any-unit test passes.
    auto* pNamed = new CHierarchyTaskOrg;
    pNamed->m_strName = "1st Platoon";
    pNamed->m_nUnit = nAmmo;
    auto pNamedOnly = Selection({});
    pNamedOnly->Add(pNamed);
    EXPECT_FALSE(w.Units().CanSelectionDoAction(ACTION_TEST_UPLOAD | ACTION_TEST_ANY_UNIT, pNamedOnly.get(), w.Db()));
    EXPECT_TRUE(w.Units().CanSelectionDoAction(ACTION_TEST_ANY_UNIT, Selection({nTank}).get(), w.Db()));
    // The team test passes when a member is a team; with the carrier in place of the team it
    // fails.
    EXPECT_TRUE(w.Units().CanSelectionDoAction(ACTION_TEST_TEAM, Selection({nTank, nTeam}).get(), w.Db()));
    EXPECT_FALSE(w.Units().CanSelectionDoAction(ACTION_TEST_TEAM, Selection({nTank, nCarrier}).get(), w.Db()));
}

TEST(SelectionActions, OverviewDotsTakeTheSidesBrushesAndSwapWithTheAlternateColours)
{
    constexpr COLORREF kRed = RGB(255, 0, 0);
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    constexpr COLORREF kOrange = RGB(255, 128, 0);
    constexpr COLORREF kGreen = RGB(0, 255, 0);
    constexpr COLORREF kYellow = RGB(255, 255, 0);
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    constexpr int kWidth = 100;
    constexpr int kHeight = 200;

    CSelectionWorld w;
    // Columns follow x divided by 20, and rows fall as y rises, as the column and row noted on
    // each unit show.
    w.Add(kTank, 1000.0f, 2000.0f);                                // column 50, row 98
    const int nTeam = w.Add(kRifleTeam, 200.0f, 200.0f);           // carried: no dot at column 10, row 188
    const int nCarrier = w.Add(kInfantryCarrier, 400.0f, 200.0f);  // column 20, row 188
    // The team is linked straight to the carrier with AssignToCarrier, so it is carried without
    // going through MountUnits.
    ASSERT_TRUE(w.Unit(nTeam)->AssignToCarrier(nCarrier, 0, 0, TRUE));
    ASSERT_TRUE(w.Unit(nTeam)->IsCarried());
    w.Add(kEnemyTank, 600.0f, 600.0f, 1);   // identified: column 30, row 168
    w.Add(kEnemyTank, 800.0f, 600.0f, 1);   // unidentified: column 40, row 168
    w.Add(kEnemyTank, 1000.0f, 600.0f, 1);  // not seen: no dot
    w.Add(kEnemyTank, 1200.0f, 600.0f, 2);  // identified neutral: column 60, row 168
    w.See(CONTACTS_OWN_OF_OPPOSING, 0, 1);
    w.See(CONTACTS_OWN_OF_OPPOSING, 1, 1, TRUE);
    w.See(CONTACTS_OWN_OF_NEUTRAL, 0, 2);

    struct Pixel
    {
        int x;
        int y;
        COLORREF normal;
        COLORREF alternate;
    };
    // Own units draw with the blue brush and identified opposing ones with red, and the two swap
    // in the alternate display. An identified neutral turns from green to orange. An unidentified
    // contact stays yellow, and a spot with no dot stays white either way.
    const Pixel pixels[] = {
        {50, 98, kBlue, kRed},      {30, 168, kRed, kBlue},    {40, 168, kYellow, kYellow}, {50, 168, kWhite, kWhite},
        {60, 168, kGreen, kOrange}, {10, 188, kWhite, kWhite}, {20, 188, kBlue, kRed},
    };
    // The side-swap display of a player of the opposing side turns them.
    for (const BOOL bAlternate : {FALSE, TRUE})
    {
        w.Host().SetSideSwapDisplay(bAlternate);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateBitmap(kWidth, kHeight));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        // The white fill is what the unseen tank's spot and the carried team's spot must still
        // show.
        dc.FillSolidRect(0, 0, kWidth, kHeight, kWhite);
        CBrush red(kRed), blue(kBlue), orange(kOrange), green(kGreen), yellow(kYellow);
        // Brushes go in the order red, blue, orange, green, yellow; the pixel table reads back
        // which one each dot used.
        w.Units().DrawOverviewUnits(&dc, kWidth, kHeight, &red, &blue, &orange, &green, &yellow);
        for (const Pixel& p : pixels)
            EXPECT_EQ(dc.GetPixel(p.x, p.y), bAlternate ? p.alternate : p.normal)
                << "(" << p.x << ", " << p.y << ") alternate " << bAlternate;
    }
}

TEST(SelectionActions, ContactsInAnAreaComeFromTheSidesOwnListsOnly)
{
    CSelectionWorld w;
    w.Add(kEnemyTank, 100.0f, 100.0f, 1);  // the rectangle's corner
    w.Add(kEnemyTank, 150.0f, 150.0f, 1);  // its middle
    w.Add(kEnemyTank, 150.0f, 150.0f, 2);  // a neutral in the middle, seen through list 1
    w.Add(kEnemyTank, 150.0f, 150.0f, 1);  // destroyed
    // The last tank, the third of kind 1, is index 2 in the opposing array, because the neutral
    // went into an array of its own.
    w.Unit(2, 1)->m_bDestroyed = TRUE;
    for (int nUnit : {0, 1, 2})
        w.See(CONTACTS_OWN_OF_OPPOSING, nUnit, 1);
    w.See(CONTACTS_OWN_OF_NEUTRAL, 0, 2);
    const int nOwn = w.Add(kTank, 150.0f, 150.0f);
    CUnitRef own;
    own.m_nUnit = nOwn;
    own.m_nArray = 0;
    own.m_nSide = 0;
    own.m_nVehicle = kTank;
    // Lists 2 and 3 are where side 1's contacts are read, and the own tank is entered in both.
    w.Units().m_pContacts[2]->InsertSorted(own);  // kind 1 sees the own tank
    w.Units().m_pContacts[3]->InsertSorted(own);  // and again in its second list: counted once

    struct Case
    {
        const char* name;
        BOOL bEllipse;
        int nSide;
        BOOL bEnable;
        int nCount;
    };
    // Side 1 finds the own tank once, though it stands in both of its lists. A disabled count or a
    // side with no lists gives 0.
    const Case cases[] = {
        {"rectangle, corner included", FALSE, 0, TRUE, 2},
        {"ellipse, corner outside", TRUE, 0, TRUE, 1},
        {"side 1 reads lists 2 and 3", FALSE, 1, TRUE, 1},
        {"side 2 reads list 4, empty", FALSE, 2, TRUE, 0},
        {"not enabled", FALSE, 0, FALSE, 0},
        {"no such side", FALSE, 3, TRUE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w.Units().CountContactsInArea(100, 100, 200, 200, c.bEllipse, 0, w.Db(), c.bEnable, c.nSide),
                  c.nCount)
            << c.name;
    // The right and bottom edges lie outside the rectangle.
    EXPECT_EQ(w.Units().CountContactsInArea(0, 0, 100, 100, FALSE, 0, w.Db(), TRUE, 0), 0);
}

TEST(SelectionActions, TheCentreOfContactsWeighsEachListByItsCount)
{
    // Worked numbers: the opposing list's two tanks average (100, 100) with weight 2, and the
    // neutral list's one tank sits at (400, 400) with weight 1. That gives a centre of ((2×100 +
    // 400) / 3, (2×100 + 400) / 3) = (200, 200).
    CSelectionWorld w;
    w.Add(kEnemyTank, 90.0f, 100.0f, 1);
    w.Add(kEnemyTank, 110.0f, 100.0f, 1);
    w.Add(kEnemyTank, 400.0f, 400.0f, 2);
    w.See(CONTACTS_OWN_OF_OPPOSING, 0, 1);
    w.See(CONTACTS_OWN_OF_OPPOSING, 1, 1);
    w.See(CONTACTS_OWN_OF_NEUTRAL, 0, 2);
    auto pOwn = Selection({});
    float fX = -1.0f;
    float fY = -1.0f;
    ASSERT_TRUE(w.Units().GetContactsCentre(CRect(0, 0, 500, 500), 0, w.Db(), pOwn.get(), fX, fY));
    EXPECT_NEAR(fX, 200.0f, 0.01f);
    EXPECT_NEAR(fY, 200.0f, 0.01f);
    // The opposing side's lists are empty; an empty area finds nothing.
    auto pOpposing = Selection({}, 1);
    // A failed call still writes the outputs, leaving fX at 0.
    EXPECT_FALSE(w.Units().GetContactsCentre(CRect(0, 0, 500, 500), 0, w.Db(), pOpposing.get(), fX, fY));
    EXPECT_EQ(fX, 0.0f);
    // An empty rectangle and a null selection also fail.
    EXPECT_FALSE(w.Units().GetContactsCentre(CRect(0, 0, 0, 0), 0, w.Db(), pOwn.get(), fX, fY));
    EXPECT_FALSE(w.Units().GetContactsCentre(CRect(0, 0, 500, 500), 0, w.Db(), nullptr, fX, fY));
}

TEST(SelectionActions, ATeamWhoseCarrierIsMissingOrNoCarrierStandsFree)
{
    // Each case adds a team whose dismount capability names a carrier directly. The team counts as
    // carried until ValidateCarrierLinks checks the named unit.
    CSelectionWorld w;
    const int nCarrier = w.Add(kInfantryCarrier, 500.0f, 500.0f);
    const int nTank = w.Add(kTank, 520.0f, 500.0f);
    struct Case
    {
        const char* name;
        int nCarrierUnit;
        bool bStaysAboard;
    };
    const Case cases[] = {
        {"a carrier", nCarrier, true},
        {"an index past the array", 40, false},
        {"a tank", nTank, false},
    };
    std::vector<int> teams;
    for (const Case& c : cases)
    {
        const int nTeam = w.Add(kRifleTeam, 500.0f, 500.0f);
        auto* pDismount = dynamic_cast<CUCapDismount*>(w.Unit(nTeam)->FindCapability(VCAP_DISMOUNT));
        pDismount->m_nCarrierUnit = c.nCarrierUnit;
        pDismount->m_nCarrierArray = 0;
        pDismount->m_nCarrierKind = 0;
        ASSERT_TRUE(w.Unit(nTeam)->IsCarried()) << c.name;
        teams.push_back(nTeam);
    }
    // Here the link to the real carrier survives, while an index past the array and a link to a
    // tank both free their team.
    w.Units().ValidateCarrierLinks();
    for (size_t i = 0; i < teams.size(); ++i)
        EXPECT_EQ(static_cast<bool>(w.Unit(teams[i])->IsCarried()), cases[i].bStaysAboard) << cases[i].name;
}

TEST(SelectionActions, ASavedGameLoadsATeamOfAGoneCarrierOnFoot)
{
    // The team's carrier is set to the tank, unit 0, which is no carrier.
    CSelectionWorld w;
    w.Add(kTank, 500.0f, 500.0f);
    const int nTeam = w.Add(kRifleTeam, 500.0f, 500.0f);
    auto* pDismount = dynamic_cast<CUCapDismount*>(w.Unit(nTeam)->FindCapability(VCAP_DISMOUNT));
    pDismount->m_nCarrierUnit = 0;  // the tank
    pDismount->m_nCarrierArray = 0;
    pDismount->m_nCarrierKind = 0;
    // State is stored to memory and read back into a fresh component, so the check below is on
    // what loading rebuilt.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        w.Units().SerializeState(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CKDRUnits loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.SerializeState(ar);
        ar.Close();
    }
    ASSERT_NE(loaded.GetUnit(nTeam, 0, 0), nullptr);
    // Loading leaves the team on foot rather than tied to the tank.
    EXPECT_FALSE(loaded.GetUnit(nTeam, 0, 0)->IsCarried());
}

TEST(SelectionActions, DraggingACarrierForgetsABoardingTeamThatIsGone)
{
    // Index 7 names no unit in a world of two; the other pass names the real team.
    for (const bool bTeamGone : {true, false})
    {
        CSelectionWorld w;
        const int nCarrier = w.Add(kInfantryCarrier, 500.0f, 500.0f);
        const int nTeam = w.Add(kRifleTeam, 500.0f, 500.0f);
        auto* pCarrier = dynamic_cast<CUCapPersonnelCarrier*>(w.Unit(nCarrier)->FindCapability(VCAP_PERSONNEL_CARRIER));
        pCarrier->m_nMountingUnit = bTeamGone ? 7 : nTeam;
        pCarrier->m_nMountingArray = 0;
        pCarrier->m_nMountingKind = 0;
        // Dragging moves the carrier to the point. A boarding link whose unit is gone is cleared
        // to kUnset, while a link to a present team is kept.
        ASSERT_TRUE(w.Units().DragUnit(nCarrier, 0, 0, 800.0f, 800.0f, nullptr, w.Db()));
        EXPECT_EQ(w.Unit(nCarrier)->m_fX, 800.0f);
        EXPECT_EQ(pCarrier->m_nMountingUnit, bTeamGone ? kUnset : nTeam) << bTeamGone;
    }
    CSelectionWorld w;
    // In a world with no units, dragging unit 3 fails.
    EXPECT_FALSE(w.Units().DragUnit(3, 0, 0, 800.0f, 800.0f, nullptr, w.Db()));
}
