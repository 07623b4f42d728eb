// A selection of the demo's units on the running map: the Actions items
// offer what the selected units can do, and in Mount mode with a carrier
// chosen the selected carriers with room show their 60 m circles.
#include "ViewDemoMap.h"

#include "hierarchy/TaskOrg.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <cmath>

namespace
{
constexpr int kOwnSide = 0;

// The own units of the demo that pass a test, in index order.
template <class Test>
std::vector<int> OwnUnitsWhere(CDemoMap& map, Test test)
{
    std::vector<int> found;
    CKDRUnits* pUnits = map.Doc().GetUnits();
    for (int i = 0; CUnit* pUnit = pUnits->GetUnit(i, 0, kOwnSide); ++i)
    {
        if (test(*pUnit))
            found.push_back(i);
    }
    return found;
}

void Select(CKDRView& view, std::initializer_list<int> units)
{
    auto* pList = new CTaskOrgArray;
    pList->m_nSide = kOwnSide;
    for (int nUnit : units)
        pList->Add(new CTaskOrg(nUnit, 0));
    delete view.m_pSelection;
    view.m_pSelection = pList;
    view.m_bSelectUnits = TRUE;
}
}  // namespace

TEST(ViewSelectionActions, TheActionsItemsOfferWhatTheSelectedUnitsCanDo)
{
    CDemoMap map("view-selection-actions");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    CKDRDatabase* pDatabase = map.Doc().GetDatabase();
    const auto carriers = OwnUnitsWhere(map, [&](CUnit& u) { return u.CanMountOrDismount(pDatabase, 1, FALSE); });
    // Units that can do none of the Actions now.
    const auto tanks = OwnUnitsWhere(map,
                                     [&](CUnit& u)
                                     {
                                         return !u.CanMountOrDismount(pDatabase, 0, FALSE) &&
                                                !u.CanMountOrDismount(pDatabase, 1, FALSE) && !u.CanBoard(FALSE) &&
                                                !u.CanFireMission(pDatabase) && !u.CanUpload() && !u.CanDeployMines();
                                     });
    ASSERT_FALSE(carriers.empty());
    ASSERT_FALSE(tanks.empty());

    // Without a selection the clicks choose the units: every item offers
    // itself while there are units.
    EXPECT_TRUE(map.Update(ID_ACTIONS_MOUNT).m_bEnabled);
    EXPECT_TRUE(map.Update(ID_ACTIONS_DEPLOY_MINES).m_bEnabled);

    Select(view, {tanks[0]});
    EXPECT_FALSE(map.Update(ID_ACTIONS_MOUNT).m_bEnabled);
    EXPECT_FALSE(map.Update(ID_ACTIONS_FIRE_MISSION).m_bEnabled);
    EXPECT_FALSE(map.Update(ID_ACTIONS_DEPLOY_MINES).m_bEnabled);

    Select(view, {tanks[0], carriers[0]});
    EXPECT_TRUE(map.Update(ID_ACTIONS_MOUNT).m_bEnabled);
    EXPECT_FALSE(map.Update(ID_ACTIONS_DEPLOY_MINES).m_bEnabled);
}

TEST(ViewSelectionActions, InMountModeTheSelectedCarrierWithRoomShowsItsCircle)
{
    CDemoMap map("view-selection-circles");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    CKDRDatabase* pDatabase = map.Doc().GetDatabase();
    const auto carriers = OwnUnitsWhere(map, [&](CUnit& u) { return u.CanMountOrDismount(pDatabase, 1, FALSE); });
    ASSERT_GE(carriers.size(), 2u);
    CUnit* pSelected = map.Doc().GetUnits()->GetUnit(carriers[1], 0, kOwnSide);
    map.CentreOn(pSelected->m_fX, pSelected->m_fY);

    // The circle's own pixels: where the picture with the selection
    // differs from the one without, 60 m out from the carrier.
    view.m_bMountMode = TRUE;
    view.m_bMountAwaitCarrier = FALSE;
    view.m_nMountCarrier = carriers[0];
    view.m_nMountArray = 0;
    view.m_nMountSide = kOwnSide;
    const QImage without = map.Paint();
    Select(view, {carriers[1]});
    const QImage with = map.Paint();
    ASSERT_EQ(with.size(), without.size());

    const QPointF centre = map.ClientOf(pSelected->m_fX, pSelected->m_fY);
    const double dRadius = map.ClientOf(pSelected->m_fX + 60.0f, pSelected->m_fY).x() - centre.x();
    ASSERT_GT(dRadius, 4.0);
    int nOnRing = 0;
    int nBeyond = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
        {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            const double d = std::hypot(x - centre.x(), y - centre.y());
            if (std::abs(d - dRadius) <= 3.0)
                ++nOnRing;
            else if (d > dRadius)
                ++nBeyond;
        }
    EXPECT_GT(nOnRing, static_cast<int>(dRadius * 2.0)) << "the ring is drawn around the selected carrier";
    // The selection's own marks sit on the unit, well inside the ring.
    EXPECT_EQ(nBeyond, 0);
}
