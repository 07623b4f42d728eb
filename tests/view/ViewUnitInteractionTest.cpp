// The map view's mouse and keys on the demo mission's units, driven through
// the real windows by scripted events: the rubber band and Shift clicks
// selecting own units, the deployment drags of one unit and of a unit
// selection, path editing on the map and the unit driving the edited path
// once the clock runs, a platoon's path looked at that changes nothing,
// the pending modes completed by clicks on units, and the number-key
// groups of units that are gone.
#include "ViewDemoMap.h"

#include "app/GameClock.h"
#include "database/VehicleCapability.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyLevels.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "orders/FormationOrder.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "orders/UnitOrderArray.h"
#include "platform/core/Timer.h"
#include "platform/ui/Display.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/UCapTurret.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "view/Sound.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int kOwnSide = 0;
constexpr int kEnemySide = 1;

// The demo map with the units as a player sees them: the vehicles shown,
// the platoon and company symbols hidden, so that a click names a vehicle.
class CUnitMap : public CDemoMap
{
public:
    using CDemoMap::CDemoMap;

    void ShowVehiclesOnly()
    {
        CKDRView& view = View();
        if (!view.m_bShowVehicles)
            Command(ID_VIEW_ECHELON_VEHICLES);
        if (view.m_bShowPlatoons)
            Command(ID_VIEW_ECHELON_PLATOONS);
        if (view.m_bShowCompanies)
            Command(ID_VIEW_ECHELON_COMPANIES);
        RedrawMap();
    }
    // The units' pictures take their places when the map is drawn, as it
    // is before any click of a user.
    void CentreOn(float fX, float fY)
    {
        CDemoMap::CentreOn(fX, fY);
        RedrawMap();
    }
    void RedrawMap()
    {
        View().RedrawMap(FALSE);
        CViewShell::Spin();
    }
    // The same at once, for a step inside the game loop, where spinning
    // the event loop would serve the next steps too.
    void PaintNow()
    {
        View().RedrawMap(FALSE);
        Widget()->repaint();
    }

    QPointF At(const CUnit* pUnit) { return ClientOf(pUnit->m_fX, pUnit->m_fY); }
    // Where a user clicks to hit the unit: the point of its picture
    // nearest to its position that is not transparent (some pictures are
    // open in the middle). The view's pixels are the client pixels.
    QPointF OnPicture(CUnit* pUnit)
    {
        const QPointF centre = At(pUnit);
        const int x = static_cast<int>(std::lround(centre.x()));
        const int y = static_cast<int>(std::lround(centre.y()));
        for (int r = 0; r < 12; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if ((std::abs(dx) == r || std::abs(dy) == r) && pUnit->HitTest(x + dx, y + dy))
                        return QPointF(x + dx, y + dy);
        return centre;
    }

    // A press and release at one point, and the double click that a second
    // one makes of it.
    void ClickAt(QPointF pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(pt, mods);
        Release(pt);
    }
    void DoubleClickAt(QPointF pt)
    {
        ClickAt(pt);
        Mouse(QEvent::MouseButtonDblClick, pt);
        Release(pt);
    }
    void RightClickAt(QPointF pt)
    {
        Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
    }
    // Press, a move half-way and the release at the end point.
    void DragFromTo(QPointF from, QPointF to)
    {
        Press(from);
        MoveTo((from + to) / 2);
        Release(to);
    }

    // Whether the pick sound started since ForgetPick; answers true where
    // there is no sound output to play it on (nothing can be heard there).
    void ForgetPick()
    {
        if (CAudioBuffer* pBuffer = PickBuffer())
            pBuffer->Stop();
    }
    bool PickHeardOrNoOutput()
    {
        CAudioBuffer* pBuffer = PickBuffer();
        return pBuffer == nullptr || pBuffer->IsPlaying();
    }
    bool PickHeard()
    {
        CAudioBuffer* pBuffer = PickBuffer();
        return pBuffer != nullptr && pBuffer->IsPlaying();
    }

    static constexpr DWORD kStepMs = 20;

private:
    CAudioBuffer* PickBuffer()
    {
        CSoundManager* pSound = App().m_pSoundManager;
        if (pSound == nullptr || !pSound->IsSoundOn() || pSound->GetPickBuffer() == nullptr)
            return nullptr;
        return pSound->GetPickBuffer()->GetAudioBuffer();
    }
};

float Distance(float x1, float y1, float x2, float y2) { return std::hypot(x1 - x2, y1 - y2); }

// The own "1st Tank", which moves in wedge; null unless the demo has it
// with its formation.
CHierarchyPlatoon* WedgePlatoon(CUnitMap& map)
{
    CHierarchyArray* pOwn = map.Doc().GetUnits()->m_pHierarchy[kOwnSide];
    CHierarchyPlatoon* pPlatoon = pOwn != nullptr ? pOwn->FindContainerByName("1st Tank") : nullptr;
    return pPlatoon != nullptr && pPlatoon->m_pOrders->GetFormationOrder() != nullptr ? pPlatoon : nullptr;
}
}  // namespace

// A band round the first tank platoon selects its four tanks with the pick
// sound; a Shift click adds an own carrier, but neither an enemy unit nor
// empty ground adds anything.
TEST(ViewUnitInteraction, TheRubberBandAndShiftClicksSelectOnlyOwnUnits)
{
    CUnitMap map("view-unit-band");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    map.CentreOn(700.0f, 1800.0f);

    map.ForgetPick();
    const QPointF corner1 = map.ClientOf(700.0f, 1910.0f);
    const QPointF corner2 = map.ClientOf(800.0f, 1700.0f);
    map.Press(corner1);
    ASSERT_TRUE(view.m_bRubberBand);
    map.MoveTo(QPointF(corner2.x(), corner1.y()));
    map.MoveTo(corner2);
    map.Release(corner2);
    EXPECT_FALSE(view.m_bRubberBand);
    ASSERT_TRUE(view.m_bSelectUnits);
    ASSERT_NE(view.m_pSelection, nullptr);
    EXPECT_EQ(view.m_pSelection->m_nSide, kOwnSide);
    EXPECT_EQ(view.m_pSelection->GetSize(), 4);
    for (const char* name : {"Tank 11", "Tank 12", "Tank 13", "Tank 14"})
        EXPECT_NE(view.m_pSelection->FindTaskOrg(map.UnitIndex(name), 0), kUnset) << name;
    EXPECT_TRUE(map.PickHeardOrNoOutput());

    // Shift adds an own carrier.
    map.ForgetPick();
    CUnit* pCarrier = map.Unit("Carrier 31");
    ASSERT_NE(pCarrier, nullptr);
    map.ClickAt(map.At(pCarrier), Qt::ShiftModifier);
    ASSERT_NE(view.m_pSelection, nullptr);
    EXPECT_EQ(view.m_pSelection->GetSize(), 5);
    EXPECT_NE(view.m_pSelection->FindTaskOrg(map.UnitIndex("Carrier 31"), 0), kUnset);
    EXPECT_TRUE(map.PickHeardOrNoOutput());

    // An enemy tank and empty ground add nothing; no sound.
    CUnit* pEnemy = map.Unit("Enemy Tank 1", kEnemySide);
    ASSERT_NE(pEnemy, nullptr);
    map.CentreOn(pEnemy->m_fX, pEnemy->m_fY);
    map.ForgetPick();
    for (QPointF pt : {map.At(pEnemy), map.ClientOf(pEnemy->m_fX - 150.0f, pEnemy->m_fY)})
    {
        map.ClickAt(pt, Qt::ShiftModifier);
        EXPECT_FALSE(view.m_bRubberBand);
        ASSERT_NE(view.m_pSelection, nullptr);
        EXPECT_EQ(view.m_pSelection->GetSize(), 5);
        EXPECT_EQ(view.m_pSelection->m_nSide, kOwnSide);
    }
    EXPECT_FALSE(map.PickHeard());
}

// Deployment: a unit outside the selection is dragged alone to the release
// point, and stays on the map when released beyond its edge; a selected
// unit drags the whole selection, which after a hundred half-metre moves
// at zoom 4 ends exactly the cursor's offset away.
TEST(ViewUnitInteraction, DeploymentDragsMoveOneUnitOrTheWholeSelection)
{
    CUnitMap map("view-unit-drag");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    CUnit* pCarrier = map.Unit("Carrier 31");
    CUnit* pOther = map.Unit("Carrier 32");
    ASSERT_NE(pCarrier, nullptr);
    ASSERT_NE(pOther, nullptr);
    const float fOtherX = pOther->m_fX;
    const float fOtherY = pOther->m_fY;
    map.CentreOn(pCarrier->m_fX, pCarrier->m_fY);

    // Alone, to the release point.
    const float fToX = pCarrier->m_fX - 60.0f;
    const float fToY = pCarrier->m_fY + 30.0f;
    map.Press(map.OnPicture(pCarrier));
    ASSERT_TRUE(view.m_bDragUnit);
    map.MoveTo(map.ClientOf(fToX + 20.0f, fToY));
    EXPECT_NEAR(pCarrier->m_fX, fToX + 20.0f, 0.5f) << "it follows the cursor";
    map.Release(map.ClientOf(fToX, fToY));
    EXPECT_FALSE(view.m_bDragUnit);
    EXPECT_NEAR(pCarrier->m_fX, fToX, 0.5f);
    EXPECT_NEAR(pCarrier->m_fY, fToY, 0.5f);
    ASSERT_GT(pCarrier->m_pPath->GetSize(), 0);
    EXPECT_EQ(pCarrier->m_pPath->GetAt(0)->m_fX, pCarrier->m_fX) << "its path starts where it stands";
    EXPECT_EQ(pOther->m_fX, fOtherX);
    EXPECT_EQ(pOther->m_fY, fOtherY);
    EXPECT_TRUE(map.Doc().IsModified());

    // At the least zoom the whole map shows with room beside it: released
    // there, east of the map's edge, the unit stays on the map's edge.
    ASSERT_TRUE(view.SetZoom(CKDRGameMap::kZoomToMinimum, FALSE));
    map.ShowVehiclesOnly();
    const float fMapWidth = static_cast<float>(map.Doc().GetGameMap()->GetElevationMap()->GetWidth());
    const QPointF beyond = map.ClientOf(fMapWidth + 100.0f, pCarrier->m_fY);
    ASSERT_LT(beyond.x(), map.Widget()->width()) << "no room east of the map";
    map.Press(map.OnPicture(pCarrier));
    ASSERT_TRUE(view.m_bDragUnit);
    map.Release(beyond);
    EXPECT_FALSE(view.m_bDragUnit);
    EXPECT_GT(pCarrier->m_fX, fMapWidth - 1.0f);
    EXPECT_LE(pCarrier->m_fX, fMapWidth);
    EXPECT_NEAR(pCarrier->m_fY, fToY, 8.0f);

    // Two tanks selected by a band at zoom 4.
    ASSERT_TRUE(view.SetZoom(CKDRGameMap::kZoomToNormal, FALSE));
    ASSERT_TRUE(view.SetZoom(1, FALSE));
    ASSERT_TRUE(view.SetZoom(1, FALSE));
    ASSERT_EQ(view.GetZoom(), 4.0f);
    map.ShowVehiclesOnly();
    CUnit* pTank11 = map.Unit("Tank 11");
    CUnit* pTank12 = map.Unit("Tank 12");
    CUnit* pTank13 = map.Unit("Tank 13");
    const float afStart[3][2] = {
        {pTank11->m_fX, pTank11->m_fY}, {pTank12->m_fX, pTank12->m_fY}, {pTank13->m_fX, pTank13->m_fY}};
    map.CentreOn(750.0f, 1760.0f);
    map.RedrawMap();
    map.Press(map.ClientOf(720.0f, 1800.0f));
    map.Release(map.ClientOf(780.0f, 1715.0f));
    ASSERT_TRUE(view.m_bSelectUnits);
    ASSERT_EQ(view.m_pSelection->GetSize(), 2);

    // Press on the second tank half a metre off its centre and move.
    const float fPressX = pTank12->m_fX + 0.5f;
    const float fPressY = pTank12->m_fY + 0.5f;
    map.Press(map.ClientOf(fPressX, fPressY));
    ASSERT_TRUE(view.m_bDragUnits);
    float fX = fPressX;
    float fY = fPressY;
    map.MoveHalfMetresAndRelease(fX, fY);
    EXPECT_FALSE(view.m_bDragUnits);
    EXPECT_FLOAT_EQ(pTank11->m_fX, afStart[0][0] + 50.0f);
    EXPECT_FLOAT_EQ(pTank11->m_fY, afStart[0][1] - 50.0f);
    EXPECT_FLOAT_EQ(pTank12->m_fX, afStart[1][0] + 50.0f);
    EXPECT_FLOAT_EQ(pTank12->m_fY, afStart[1][1] - 50.0f);
    EXPECT_EQ(pTank13->m_fX, afStart[2][0]) << "not selected";
    EXPECT_EQ(pTank13->m_fY, afStart[2][1]);
}

// Path editing: a double click on a unit shows its path; pressing the last
// node and dragging adds a node at the release point, twice; pressing the
// first node only redraws; a right click on it takes its stop away; the
// next double click hands the path to the unit, which drives it once the
// clock runs.
TEST(ViewUnitInteraction, NodesDrawnOnTheMapBecomeTheUnitsPathAndItDrivesThem)
{
    CUnitMap map("view-unit-path");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    const int nCarrier = map.UnitIndex("Carrier 31");
    CUnit* pCarrier = map.Unit("Carrier 31");
    ASSERT_NE(pCarrier, nullptr);
    const float fStartX = pCarrier->m_fX;
    const float fStartY = pCarrier->m_fY;
    map.CentreOn(fStartX, fStartY);

    map.Command(ID_EDIT_SHOW_PATH);
    ASSERT_TRUE(view.m_bPathEdit);
    map.DoubleClickAt(map.At(pCarrier));
    ASSERT_EQ(view.m_nSelUnit, nCarrier);
    EXPECT_EQ(view.m_nSelKind, kOwnSide);
    ASSERT_NE(view.m_pShownPath, nullptr);
    ASSERT_EQ(view.m_pShownPath->GetSize(), 1);

    const float afNodes[2][2] = {{fStartX - 60.0f, fStartY + 20.0f}, {fStartX - 120.0f, fStartY + 20.0f}};
    float fLastX = fStartX;
    float fLastY = fStartY;
    for (const auto& node : afNodes)
    {
        const int nBefore = view.m_pShownPath->GetSize();
        map.Press(map.ClientOf(fLastX, fLastY));
        EXPECT_TRUE(view.m_bNodeMark2);
        map.MoveTo(map.ClientOf((fLastX + node[0]) / 2.0f, (fLastY + node[1]) / 2.0f));
        map.Release(map.ClientOf(node[0], node[1]));
        EXPECT_FALSE(view.m_bNodeMark2);
        ASSERT_EQ(view.m_pShownPath->GetSize(), nBefore + 1);
        const CNode* pAdded = view.m_pShownPath->GetAt(nBefore);
        EXPECT_NEAR(pAdded->m_fX, node[0], 1.0f);
        EXPECT_NEAR(pAdded->m_fY, node[1], 1.0f);
        fLastX = pAdded->m_fX;
        fLastY = pAdded->m_fY;
    }
    EXPECT_EQ(pCarrier->m_pPath->GetSize(), 1) << "the unit's own path waits for the end of the edit";

    // The first node: nothing starts, nothing moves.
    map.DragFromTo(map.At(pCarrier), map.ClientOf(fStartX + 40.0f, fStartY));
    EXPECT_FALSE(view.m_bNodeMark1);
    EXPECT_FALSE(view.m_bNodeMark2);
    ASSERT_EQ(view.m_pShownPath->GetSize(), 3);
    EXPECT_EQ(view.m_pShownPath->GetAt(0)->m_fX, fStartX);
    EXPECT_EQ(view.m_pShownPath->GetAt(0)->m_fY, fStartY);

    // The deployed unit's stop on the first node goes, so that it drives on.
    ASSERT_TRUE(view.m_pShownPath->GetAt(0)->HasStop());
    map.RightClickAt(map.At(pCarrier));
    EXPECT_FALSE(view.m_pShownPath->GetAt(0)->HasStop());

    // A double click away from the units ends the edit.
    map.DoubleClickAt(map.ClientOf(fStartX + 100.0f, fStartY - 100.0f));
    EXPECT_EQ(view.m_nSelUnit, kUnset);
    EXPECT_EQ(view.m_pShownPath, nullptr);
    ASSERT_EQ(pCarrier->m_pPath->GetSize(), 3);
    EXPECT_FALSE(pCarrier->m_pPath->GetAt(0)->HasStop());
    EXPECT_FLOAT_EQ(pCarrier->m_pPath->GetAt(2)->m_fX, fLastX);
    EXPECT_FLOAT_EQ(pCarrier->m_pPath->GetAt(2)->m_fY, fLastY);

    map.RunClock(CUnitMap::Seconds(60));
    EXPECT_FALSE(map.App().IsClockRunning());
    EXPECT_FALSE(pCarrier->m_bDestroyed);
    EXPECT_LT(Distance(pCarrier->m_fX, pCarrier->m_fY, fLastX, fLastY), 2.0f)
        << pCarrier->m_fX << ", " << pCarrier->m_fY;
}

// Time/Start in the middle of a path edit: the edited path goes to its
// unit, which drives it, and the map leaves path edit and its toolbar.
TEST(ViewUnitInteraction, TimeStartHandsTheEditedPathOverAndLeavesPathEdit)
{
    CUnitMap map("view-unit-start-edit");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    CUnit* pCarrier = map.Unit("Carrier 31");
    ASSERT_NE(pCarrier, nullptr);
    const float fStartX = pCarrier->m_fX;
    const float fStartY = pCarrier->m_fY;
    map.CentreOn(fStartX, fStartY);

    map.Command(ID_EDIT_SHOW_PATH);
    map.DoubleClickAt(map.At(pCarrier));
    ASSERT_NE(view.m_pShownPath, nullptr);
    map.Press(map.ClientOf(fStartX, fStartY));
    map.MoveTo(map.ClientOf(fStartX - 30.0f, fStartY + 10.0f));
    map.Release(map.ClientOf(fStartX - 60.0f, fStartY + 20.0f));
    ASSERT_EQ(view.m_pShownPath->GetSize(), 2);
    const float fToX = view.m_pShownPath->GetAt(1)->m_fX;
    const float fToY = view.m_pShownPath->GetAt(1)->m_fY;
    map.RightClickAt(map.At(pCarrier));  // the stop at the start goes
    ASSERT_FALSE(view.m_pShownPath->GetAt(0)->HasStop());
    ASSERT_EQ(map.Frame().GetToolbarMode(), CKDRView::kToolbarPathEdit);
    ASSERT_EQ(pCarrier->m_pPath->GetSize(), 1) << "the unit's own path waits for the end of the edit";

    BOOL bStillEditing = TRUE;
    int nToolbar = -1;
    int nPathNodes = 0;
    std::vector<std::function<void()>> steps = CUnitMap::Seconds(45);
    steps.front() = [&]
    {
        bStillEditing = view.m_bPathEdit;
        nToolbar = map.Frame().GetToolbarMode();
        nPathNodes = pCarrier->m_pPath->GetSize();
    };
    map.RunClock(steps);
    EXPECT_FALSE(bStillEditing);
    EXPECT_EQ(nToolbar, CKDRView::kToolbarNormal);
    EXPECT_EQ(nPathNodes, 2) << "the edited path went to the unit";
    EXPECT_LT(Distance(pCarrier->m_fX, pCarrier->m_fY, fToX, fToY), 2.0f) << pCarrier->m_fX << ", " << pCarrier->m_fY;
}

// A tank of "1st Tank", which moves in wedge, given a path of its own on the
// map leaves its platoon's formation whether the clock stands (deployment:
// the edit ends with a double click) or runs (each change of a node hands
// the path over at once): its element is detached, the platoon keeps its
// formation, and the tank keeps the edited path.
TEST(ViewUnitInteraction, ATankWhosePathIsEditedLeavesItsPlatoonsFormationClockStoppedOrRunning)
{
    CUnitMap map("view-unit-path-detach");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    CHierarchyPlatoon* pPlatoon = WedgePlatoon(map);
    ASSERT_NE(pPlatoon, nullptr) << "the demo's platoon moves in formation";
    CHierarchyArray* pOwn = map.Doc().GetUnits()->m_pHierarchy[kOwnSide];

    struct Edit
    {
        bool bBefore = true;   // detached before the edit
        bool bEdited = false;  // the first node's stop was switched
        bool bAfter = false;   // detached after it
        bool bTaken = false;   // the tank's own first node has the edited stop
    };
    // Path edit on, a double click on the tank, a right click on its
    // first node (its stop switches), a double click away.
    auto edit = [&](const char* pszTank, bool bInLoop) -> Edit
    {
        Edit result;
        CUnit* pTank = map.Unit(pszTank);
        CHierarchyElement* pElement = pOwn->FindElementByName(pszTank, FALSE);
        if (pTank == nullptr || pElement == nullptr)
            return result;
        result.bBefore = pElement->m_bDetached != FALSE;
        static_cast<CDemoMap&>(map).CentreOn(pTank->m_fX, pTank->m_fY);
        map.PaintNow();
        if (!view.m_bPathEdit)
            map.Frame().SendCommand(ID_EDIT_SHOW_PATH);
        map.DoubleClickAt(map.OnPicture(pTank));
        if (view.m_nSelUnit != map.UnitIndex(pszTank) || view.m_pShownPath == nullptr)
            return result;
        const CNode* pFirst = view.m_pShownPath->GetAt(0);
        const BOOL bStop = pFirst->HasStop();
        map.RightClickAt(map.ClientOf(pFirst->m_fX, pFirst->m_fY));
        result.bEdited = view.m_pShownPath != nullptr && view.m_pShownPath->GetAt(0)->HasStop() != bStop;
        map.DoubleClickAt(map.ClientOf(pTank->m_fX + 150.0f, pTank->m_fY + 150.0f));
        result.bAfter = pElement->m_bDetached != FALSE;
        result.bTaken =
            pTank->m_pPath != nullptr && pTank->m_pPath->GetSize() > 0 && pTank->m_pPath->GetAt(0)->HasStop() != bStop;
        if (!bInLoop)
            map.RedrawMap();
        return result;
    };

    const Edit stopped = edit("Tank 12", false);
    ASSERT_TRUE(map.App().IsDeploymentPhase());
    Edit running;
    bool bRunning = false;
    std::vector<std::function<void()>> steps = CUnitMap::Seconds(2);
    steps[steps.size() / 2] = [&]
    {
        bRunning = map.App().IsClockRunning() != FALSE;
        running = edit("Tank 13", true);
    };
    map.RunClock(steps);
    EXPECT_TRUE(bRunning);

    const struct
    {
        const char* pszCase;
        const Edit& result;
    } cases[] = {{"clock stopped", stopped}, {"clock running", running}};
    for (const auto& c : cases)
    {
        EXPECT_FALSE(c.result.bBefore) << c.pszCase;
        EXPECT_TRUE(c.result.bEdited) << c.pszCase;
        EXPECT_TRUE(c.result.bAfter) << c.pszCase << ": the tank left the formation";
        EXPECT_TRUE(c.result.bTaken) << c.pszCase << ": the edited path is the tank's own";
    }
    EXPECT_NE(pPlatoon->m_pOrders->GetFormationOrder(), nullptr) << "the platoon keeps its formation";
    for (const char* pszOther : {"Tank 11", "Tank 14"})
        EXPECT_FALSE(pOwn->FindElementByName(pszOther, FALSE)->m_bDetached) << pszOther;
}

// On a path of each side: a right click on a node switches its stop, and
// switching it off takes the start time too on the other side's path only;
// in delete mode a node goes, and the first node resets the path to itself.
TEST(ViewUnitInteraction, StopTogglesAndDeleteModeEditTheShownPath)
{
    CUnitMap map("view-unit-nodes");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    const struct
    {
        const char* name;
        int nSide;
    } units[] = {{"Carrier 31", kOwnSide}, {"Enemy Carrier 1", kEnemySide}};
    for (const auto& u : units)
    {
        SCOPED_TRACE(u.name);
        const int nUnit = map.UnitIndex(u.name, u.nSide);
        CUnit* pUnit = map.Unit(u.name, u.nSide);
        ASSERT_NE(pUnit, nullptr);
        const float fX = pUnit->m_fX;
        const float fY = pUnit->m_fY;
        map.CentreOn(fX, fY);
        // Path edit of the unit, as its menu's Path Edit starts it.
        map.Command(ID_EDIT_SHOW_PATH);
        view.m_nSelUnit = nUnit;
        view.m_nSelArray = 0;
        view.m_nSelKind = u.nSide;
        view.m_pShownPath = new CNodeArray(*map.Doc().GetUnitPath(nUnit, 0, u.nSide));
        view.m_bPathShown = TRUE;
        CNode* pFirst = view.m_pShownPath->GetAt(0);
        ASSERT_TRUE(pFirst->HasStop());
        if (pFirst->m_pOrders->FindOfType(NORD_START_TIME) == nullptr)
            pFirst->AddOrder(NORD_START_TIME);

        map.RightClickAt(map.ClientOf(fX, fY));
        EXPECT_FALSE(view.m_bRightConsumed);
        EXPECT_FALSE(pFirst->HasStop());
        EXPECT_EQ(pFirst->m_pOrders->FindOfType(NORD_START_TIME) != nullptr, u.nSide == kOwnSide);
        map.RightClickAt(map.ClientOf(fX, fY));
        EXPECT_TRUE(pFirst->HasStop());

        // Two nodes, then delete mode: the middle one goes, then the first
        // node leaves only itself.
        map.DragFromTo(map.ClientOf(fX, fY), map.ClientOf(fX + 60.0f, fY));
        map.DragFromTo(map.ClientOf(fX + 60.0f, fY), map.ClientOf(fX + 60.0f, fY + 60.0f));
        ASSERT_EQ(view.m_pShownPath->GetSize(), 3);
        map.Command(ID_EDIT_DELETE_NODES);
        ASSERT_TRUE(view.m_bDeleteNodes);
        map.ClickAt(map.ClientOf(fX + 60.0f, fY));
        ASSERT_EQ(view.m_pShownPath->GetSize(), 2);
        EXPECT_NEAR(view.m_pShownPath->GetAt(1)->m_fY, fY + 60.0f, 1.0f);
        map.ClickAt(map.ClientOf(fX, fY));
        ASSERT_EQ(view.m_pShownPath->GetSize(), 1);
        pFirst = view.m_pShownPath->GetAt(0);
        EXPECT_EQ(pFirst->m_fX, fX);
        EXPECT_EQ(pFirst->m_fY, fY);
        EXPECT_EQ(pFirst->m_pOrders->FindOfType(NORD_START_TIME) != nullptr, u.nSide != kOwnSide);

        // Escape ends the edit and hands the path to the unit.
        map.Click(Qt::Key_Escape);
        EXPECT_FALSE(view.m_bPathEdit);
        EXPECT_EQ(view.m_pShownPath, nullptr);
        EXPECT_EQ(pUnit->m_pPath->GetSize(), 1);
    }
}

// The pending modes completed by clicks on units: Max Range takes a unit,
// then the point 500 m away as its range; Stop halts a unit on the move;
// during a rubber band Fire Mission is refused.
TEST(ViewUnitInteraction, PendingModesTakeTheClickedUnit)
{
    CUnitMap map("view-unit-modes");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    CUnit* pObserver = map.Unit("Observer 19");
    ASSERT_NE(pObserver, nullptr);
    ASSERT_FALSE(pObserver->m_bMaxRange);
    map.CentreOn(pObserver->m_fX + 250.0f, pObserver->m_fY);

    map.Command(ID_SOP_MAX_RANGE);
    map.ClickAt(map.OnPicture(pObserver));
    EXPECT_EQ(view.m_nModeUnit, map.UnitIndex("Observer 19"));
    EXPECT_FALSE(pObserver->m_bMaxRange) << "the first click only chooses the unit";
    map.ClickAt(map.ClientOf(pObserver->m_fX + 500.0f, pObserver->m_fY));
    EXPECT_TRUE(pObserver->m_bMaxRange);
    EXPECT_EQ(pObserver->m_nMaxRange, 50);
    EXPECT_TRUE(map.Doc().IsModified());
    map.Click(Qt::Key_Escape);
    ASSERT_EQ(view.GetInteractionMode(), 0u);

    // Fire Mission is refused while a band is drawn, allowed after it.
    const QPointF empty = map.ClientOf(pObserver->m_fX + 200.0f, pObserver->m_fY + 200.0f);
    map.Press(empty);
    ASSERT_TRUE(view.m_bRubberBand);
    EXPECT_FALSE(view.IsCommandAllowed(ID_ACTIONS_FIRE_MISSION));
    EXPECT_FALSE(map.Update(ID_ACTIONS_FIRE_MISSION).m_bEnabled);
    map.Command(ID_ACTIONS_FIRE_MISSION);
    EXPECT_FALSE(view.m_bFireMissionPlanning);
    map.Release(empty);
    EXPECT_TRUE(view.IsCommandAllowed(ID_ACTIONS_FIRE_MISSION));

    // Stop: a tank on the move (the one of the first platoon farthest
    // along) halts where the click finds it, while the clock runs on.
    CUnit* apTanks[] = {map.Unit("Tank 11"), map.Unit("Tank 12"), map.Unit("Tank 13"), map.Unit("Tank 14")};
    for (CUnit* pTank : apTanks)
        ASSERT_NE(pTank, nullptr);
    const float fStartX = apTanks[0]->m_fX;
    map.CentreOn(fStartX + 100.0f, 1800.0f);
    CUnit* pHalted = nullptr;
    float fHaltX = 0.0f;
    float fHaltY = 0.0f;
    LONG nHaltSeconds = 0;
    auto steps = CUnitMap::Seconds(10);
    steps.push_back(
        [&]
        {
            for (CUnit* pTank : apTanks)
                pHalted = pHalted == nullptr || pTank->m_fX > pHalted->m_fX ? pTank : pHalted;
            map.PaintNow();
            map.Frame().SendCommand(ID_ORDERS_STOP);
            map.ClickAt(map.OnPicture(pHalted));
            fHaltX = pHalted->m_fX;
            fHaltY = pHalted->m_fY;
            nHaltSeconds = map.App().GetGameClock()->m_tsElapsed.GetTotalSeconds();
        });
    const auto after = CUnitMap::Seconds(10);
    steps.insert(steps.end(), after.begin(), after.end());
    map.RunClock(steps);
    ASSERT_NE(pHalted, nullptr);
    EXPECT_GT(fHaltX, fStartX + 20.0f) << "it was on the move";
    EXPECT_TRUE(pHalted->m_bStopped);
    EXPECT_NEAR(pHalted->m_fX, fHaltX, 3.0f);
    EXPECT_NEAR(pHalted->m_fY, fHaltY, 3.0f);
    EXPECT_GE(map.App().GetGameClock()->m_tsElapsed.GetTotalSeconds(), nHaltSeconds + 8);
}

// A group whose units were destroyed recalls nothing and is forgotten; a
// group with a unit left recalls that unit.
TEST(ViewUnitInteraction, AGroupRecallsOnlyTheUnitsThatAreLeft)
{
    CUnitMap map("view-unit-groups");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    map.CentreOn(700.0f, 1800.0f);
    CUnit* pTank13 = map.Unit("Tank 13");
    CUnit* pTank14 = map.Unit("Tank 14");
    ASSERT_NE(pTank13, nullptr);
    ASSERT_NE(pTank14, nullptr);
    auto storeBand = [&](float fTop, float fBottom, Qt::Key key)
    {
        map.Press(map.ClientOf(700.0f, fTop));
        map.Release(map.ClientOf(800.0f, fBottom));
        ASSERT_NE(view.m_pSelection, nullptr);
        map.Key(Qt::Key_Shift, QEvent::KeyPress, Qt::ShiftModifier);
        map.Click(key, Qt::ShiftModifier);
        map.Key(Qt::Key_Shift, QEvent::KeyRelease);
    };
    storeBand(1910.0f, 1810.0f, Qt::Key_1);  // Tanks 13 and 14
    storeBand(1850.0f, 1810.0f, Qt::Key_2);  // Tank 13
    map.Click(Qt::Key_Escape);

    pTank13->Destroy(map.UnitIndex("Tank 13"), 0, map.Doc().GetUnits(), map.Doc().GetDatabase());
    map.Click(Qt::Key_2);
    EXPECT_EQ(view.m_pSelection, nullptr);
    EXPECT_FALSE(view.m_bSelectUnits);
    CTaskOrgArray* pRecalled = nullptr;
    EXPECT_EQ(map.Doc().RecallTaskOrgGroup(2, pRecalled), 0) << "the empty group is gone";
    delete pRecalled;

    map.Click(Qt::Key_1);
    ASSERT_NE(view.m_pSelection, nullptr);
    EXPECT_EQ(view.m_pSelection->GetSize(), 1);
    EXPECT_NE(view.m_pSelection->FindTaskOrg(map.UnitIndex("Tank 14"), 0), kUnset);
}

// Orders/Suppress: a tank, then a point: the tank takes that area (with
// its weapons' radius) and draws it. FC Copy from a tank whose fire
// controls were set by clicks, then FC Paste to a second tank added to the
// selection: the second takes both controls with their limits.
TEST(ViewUnitInteraction, SuppressTakesTheChosenTanksAreaAndFireControlsPasteToAnother)
{
    CUnitMap map("view-unit-suppress");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    CUnit* pTank = map.Unit("Tank 11");
    CUnit* pOther = map.Unit("Tank 12");
    ASSERT_NE(pTank, nullptr);
    ASSERT_NE(pOther, nullptr);
    CKDRDatabase* pDatabase = map.Doc().GetDatabase();
    map.CentreOn(pTank->m_fX + 150.0f, pTank->m_fY);

    map.Command(ID_SOP_SUPPRESS);
    map.ClickAt(map.OnPicture(pTank));
    EXPECT_EQ(view.m_nModeUnit, map.UnitIndex("Tank 11"));
    EXPECT_FALSE(pTank->m_bSuppressArea) << "the first click only chooses the tank";
    const float fAreaX = pTank->m_fX + 300.0f;
    const float fAreaY = pTank->m_fY + 100.0f;
    map.ClickAt(map.ClientOf(fAreaX, fAreaY));
    ASSERT_TRUE(pTank->m_bSuppressArea);
    EXPECT_NEAR(pTank->m_fSuppressX, fAreaX, 1.0f);
    EXPECT_NEAR(pTank->m_fSuppressY, fAreaY, 1.0f);
    const float fRadius = pTank->GetDefaultSuppressRadius(pDatabase);
    ASSERT_GT(fRadius, 0.0f);
    EXPECT_EQ(pTank->m_fSuppressRadius, fRadius);
    EXPECT_TRUE(map.Doc().IsModified());
    CStringList lines;
    pTank->GetStatusStrings(&lines, pDatabase);
    EXPECT_GE(lines.Find("Suppress Area"), 0);

    // Drawn: the circle of the area crosses the ground painted around it.
    CKDRGameMap* pMap = map.Doc().GetGameMap();
    CSurface* pBack = pMap->GetDisplay()->GetBackSurface();
    const COLORREF kGround = RGB(1, 2, 3);
    CDC* pDC = pMap->GetDisplay()->GetSurfaceDC();
    pDC->FillSolidRect(0, 0, pBack->GetWidth(), pBack->GetHeight(), kGround);
    pMap->GetDisplay()->ReleaseSurfaceDC();
    pTank->DrawSuppressArea(static_cast<int>(UNIT_ORDER_SUPPRESS), pMap);
    const QPointF rim = map.ClientOf(pTank->m_fSuppressX + pTank->m_fSuppressRadius, pTank->m_fSuppressY);
    const QPointF centre = map.ClientOf(pTank->m_fSuppressX, pTank->m_fSuppressY);
    int nRim = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            nRim += pBack->GetPixel(static_cast<int>(rim.x()) + dx, static_cast<int>(rim.y()) + dy) != kGround;
    EXPECT_GT(nRim, 0) << "the area's circle";
    EXPECT_EQ(pBack->GetPixel(static_cast<int>(centre.x()), static_cast<int>(centre.y())), kGround)
        << "a circle, not a disc";
    map.Click(Qt::Key_Escape);

    // Max range and field of fire by clicks, then FC Copy.
    map.Command(ID_SOP_MAX_RANGE);
    map.ClickAt(map.OnPicture(pTank));
    map.ClickAt(map.ClientOf(pTank->m_fX + 500.0f, pTank->m_fY));
    ASSERT_TRUE(pTank->m_bMaxRange);
    map.Click(Qt::Key_Escape);
    map.Command(ID_SOP_FIELD_OF_FIRE);
    map.ClickAt(map.OnPicture(pTank));
    map.ClickAt(map.ClientOf(pTank->m_fX + 100.0f, pTank->m_fY));
    ASSERT_TRUE(pTank->m_bFieldOfFire);
    ASSERT_FALSE(pOther->m_bMaxRange);
    ASSERT_FALSE(pOther->m_bFieldOfFire);
    EXPECT_TRUE(map.Update(ID_SOP_FC_COPY).m_bEnabled);
    map.Command(ID_SOP_FC_COPY);
    ASSERT_TRUE(view.m_bFCValid);

    // The second tank joins the selection and takes the copy.
    map.ClickAt(map.OnPicture(pOther), Qt::ShiftModifier);
    ASSERT_TRUE(view.m_bSelectUnits);
    ASSERT_TRUE(map.Update(ID_SOP_FC_PASTE).m_bEnabled);
    map.Command(ID_SOP_FC_PASTE);
    EXPECT_TRUE(pOther->m_bMaxRange);
    EXPECT_EQ(pOther->m_nMaxRange, pTank->m_nMaxRange);
    EXPECT_TRUE(pOther->m_bFieldOfFire);
    EXPECT_EQ(pOther->m_nFieldOfFireFrom, pTank->m_nFieldOfFireFrom);
    EXPECT_EQ(pOther->m_nFieldOfFireTo, pTank->m_nFieldOfFireTo);
}

// Actions/Fire Mission, then a mortar: planning for it. The mortar is
// destroyed: the planning waits for another firing unit.
TEST(ViewUnitInteraction, APlannedFireMissionLetsGoOfABatteryThatIsDestroyed)
{
    CUnitMap map("view-unit-battery");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    CUnit* pMortar = map.Unit("Mortar 41");
    ASSERT_NE(pMortar, nullptr);
    ASSERT_NE(pMortar->FindCapability(VCAP_INDIRECT_FIRE), nullptr);
    map.CentreOn(pMortar->m_fX, pMortar->m_fY);

    map.Command(ID_ACTIONS_FIRE_MISSION);
    ASSERT_TRUE(view.m_bFireMissionPlanning);
    map.ClickAt(map.OnPicture(pMortar));
    ASSERT_EQ(view.m_nFireUnit, map.UnitIndex("Mortar 41"));

    pMortar->Destroy(view.m_nFireUnit, 0, map.Doc().GetUnits(), map.Doc().GetDatabase());
    EXPECT_TRUE(view.m_bFireMissionPlanning);
    EXPECT_EQ(view.m_nFireUnit, kUnset);
}

namespace
{
// Whether the unit's own picture (its symbol's whole box) covers the
// client point: what the player sees of the unit itself.
bool PictureCovers(const CUnit* pUnit, QPointF pt)
{
    const CSprite* pSprite = pUnit->m_pSprite;
    if (pSprite == nullptr || !pUnit->m_bAttached || pUnit->IsCarried())
        return false;
    const CRect box(pSprite->GetX(), pSprite->GetY(), pSprite->GetX() + pSprite->GetWidth(),
                    pSprite->GetY() + pSprite->GetHeight());
    return box.PtInRect(CPoint(static_cast<int>(pt.x()), static_cast<int>(pt.y()))) != FALSE;
}

// The own units by index, and whether any of their pictures covers the
// point.
std::vector<CUnit*> OwnUnits(CUnitMap& map)
{
    std::vector<CUnit*> units;
    while (CUnit* pUnit = map.Doc().GetUnits()->GetUnit(static_cast<int>(units.size()), 0, kOwnSide))
        units.push_back(pUnit);
    return units;
}
bool AnyPictureCovers(CUnitMap& map, QPointF pt)
{
    for (const CUnit* pUnit : OwnUnits(map))
        if (PictureCovers(pUnit, pt))
            return true;
    return false;
}
}  // namespace

// At the opening zoom the vehicles are symbols, and their turret pictures,
// made at the window's top-left corner whenever the symbols are built, are
// never drawn. A press and drag from a point of that corner where no unit
// is drawn moves nothing, a Field of Fire click there chooses nothing, and
// a tank dragged there is the one a click on it takes, though units after
// it in the list hold a turret picture at that point.
TEST(ViewUnitInteraction, TurretPicturesThatAreNotDrawnAnswerNoPress)
{
    CUnitMap map("view-unit-undrawn-turret");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    const std::vector<CUnit*> units = OwnUnits(map);

    // A corner point where the last turret picture holding it belongs to
    // another unit than "Tank 11", and no unit's own picture lies.
    const int nTank = map.UnitIndex("Tank 11");
    ASSERT_NE(nTank, kUnset);
    QPointF corner(-1.0, -1.0);
    int nGhost = kUnset;
    for (int y = 2; y < 40 && corner.x() < 0; ++y)
        for (int x = 2; x < 40 && corner.x() < 0; ++x)
        {
            const QPointF pt(x, y);
            int nLast = kUnset;
            for (int i = 0; i < static_cast<int>(units.size()); ++i)
            {
                const auto* pTurret = dynamic_cast<const CUCapTurret*>(units[i]->FindCapability(VCAP_TURRET));
                if (pTurret != nullptr && pTurret->m_pSprite != nullptr && pTurret->m_pSprite->HitTest(x, y))
                    nLast = i;
            }
            if (nLast != kUnset && nLast != nTank && !AnyPictureCovers(map, pt))
            {
                corner = pt;
                nGhost = nLast;
            }
        }
    ASSERT_GE(corner.x(), 0.0) << "no undrawn turret picture in the corner";
    ASSERT_TRUE(units[nGhost]->m_bSprite2) << "the vehicles are drawn as symbols";

    // A press and drag from there to the middle moves no unit.
    std::vector<std::pair<float, float>> places;
    for (const CUnit* pUnit : units)
        places.emplace_back(pUnit->m_fX, pUnit->m_fY);
    const QPointF middle(map.Widget()->width() / 2.0, map.Widget()->height() / 2.0);
    map.Press(corner);
    EXPECT_FALSE(view.m_bDragUnit);
    map.MoveTo((corner + middle) / 2);
    map.Release(middle);
    for (size_t i = 0; i < units.size(); ++i)
    {
        EXPECT_EQ(units[i]->m_fX, places[i].first) << units[i]->m_strName.GetString();
        EXPECT_EQ(units[i]->m_fY, places[i].second) << units[i]->m_strName.GetString();
    }
    map.Click(Qt::Key_Escape);

    // Field of Fire: a click there chooses no unit.
    map.Command(ID_SOP_FIELD_OF_FIRE);
    map.ClickAt(corner);
    EXPECT_EQ(view.m_nModeUnit, kUnset);
    map.Click(Qt::Key_Escape);

    // "Tank 11" dragged onto the point and drawn there is the unit chosen.
    CUnit* pTank = units[nTank];
    map.Press(map.OnPicture(pTank));
    ASSERT_TRUE(view.m_bDragUnit);
    map.Release(corner);
    map.RedrawMap();
    ASSERT_TRUE(PictureCovers(pTank, corner));
    map.Command(ID_SOP_FIELD_OF_FIRE);
    map.ClickAt(corner);
    EXPECT_EQ(view.m_nModeUnit, nTank) << "not " << units[nGhost]->m_strName.GetString();
}

// A mine layer at work shows its marker only while it is in view. Scrolled
// out of view, the layer is not found where its marker stood: a press and
// drag there moves nothing and a Field of Fire click chooses nothing.
TEST(ViewUnitInteraction, ALayerScrolledOutOfViewIsNotFoundAtItsMarkersOldPlace)
{
    CUnitMap map("view-unit-layer-marker");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    CUnit* pLayer = map.Unit("Mine Layer 71");
    ASSERT_NE(pLayer, nullptr);
    auto* pMines = dynamic_cast<CUCapMineLayer*>(pLayer->FindCapability(VCAP_MINE_LAYER));
    ASSERT_NE(pMines, nullptr);
    map.CentreOn(pLayer->m_fX, pLayer->m_fY);
    map.Command(ID_ACTIONS_DEPLOY_MINES);
    map.ClickAt(map.OnPicture(pLayer));
    ASSERT_EQ(view.m_nMinesLayer, map.UnitIndex("Mine Layer 71"));
    map.ClickAt(map.ClientOf(pLayer->m_fX + 200.0f, pLayer->m_fY + 20.0f));
    ASSERT_TRUE(pLayer->IsLayingMines());
    map.Click(Qt::Key_Escape);
    map.RedrawMap();
    ASSERT_TRUE(pLayer->IsLayingMines());

    // A point of the marker as drawn, away from the layer's own picture.
    const CSprite* pMarker = pMines->GetMarker();
    ASSERT_NE(pMarker, nullptr);
    QPointF mark(-1.0, -1.0);
    for (int y = pMarker->GetY(); y < pMarker->GetY() + pMarker->GetHeight() && mark.x() < 0; ++y)
        for (int x = pMarker->GetX(); x < pMarker->GetX() + pMarker->GetWidth() && mark.x() < 0; ++x)
            if (pMarker->HitTest(x, y))
                mark = QPointF(x, y);
    ASSERT_GE(mark.x(), 0.0) << "the marker is drawn";
    ASSERT_TRUE(pLayer->HitTest(static_cast<int>(mark.x()), static_cast<int>(mark.y())));

    // Scrolled away until no unit is drawn at that point.
    bool bEmpty = false;
    for (float fEast = 1500.0f; fEast < 4000.0f && !bEmpty; fEast += 500.0f)
    {
        map.CentreOn(pLayer->m_fX + fEast, pLayer->m_fY);
        bEmpty = !AnyPictureCovers(map, mark);
    }
    ASSERT_TRUE(bEmpty) << "no empty ground east of the layer";
    ASSERT_TRUE(pLayer->IsLayingMines());
    ASSERT_TRUE(pMarker->HitTest(static_cast<int>(mark.x()), static_cast<int>(mark.y())))
        << "the marker keeps its last place";

    const float fX = pLayer->m_fX;
    const float fY = pLayer->m_fY;
    map.Press(mark);
    EXPECT_FALSE(view.m_bDragUnit);
    map.MoveTo(mark + QPointF(30.0, 30.0));
    map.Release(mark + QPointF(60.0, 60.0));
    EXPECT_EQ(pLayer->m_fX, fX);
    EXPECT_EQ(pLayer->m_fY, fY);
    map.Click(Qt::Key_Escape);
    map.Command(ID_SOP_FIELD_OF_FIRE);
    map.ClickAt(mark);
    EXPECT_EQ(view.m_nModeUnit, kUnset);
}

// Looking at a tank's path ends without a change however the edit ends
// (Escape, a double click away, a double click on another unit, Time/Start):
// the tank stays in its platoon's wedge. A node moved, the double click
// that ends the edit takes it out.
TEST(ViewUnitInteraction, APathEditThatChangesNothingLeavesTheTankInItsFormation)
{
    CUnitMap map("view-unit-path-unchanged");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowVehiclesOnly();
    CHierarchyPlatoon* pPlatoon = WedgePlatoon(map);
    ASSERT_NE(pPlatoon, nullptr) << "the demo's platoon moves in formation";
    CHierarchyArray* pOwn = map.Doc().GetUnits()->m_pHierarchy[kOwnSide];
    CUnit* pTank = map.Unit("Tank 12");
    CUnit* pOther = map.Unit("Tank 13");
    CHierarchyElement* pElement = pOwn->FindElementByName("Tank 12", FALSE);
    ASSERT_NE(pTank, nullptr);
    ASSERT_NE(pOther, nullptr);
    ASSERT_NE(pElement, nullptr);
    ASSERT_FALSE(pElement->m_bDetached);
    map.CentreOn(pTank->m_fX, pTank->m_fY);

    auto showPath = [&]
    {
        if (!view.m_bPathEdit)
            map.Command(ID_EDIT_SHOW_PATH);
        map.DoubleClickAt(map.OnPicture(pTank));
        return view.m_nSelUnit == map.UnitIndex("Tank 12") && view.m_pShownPath != nullptr;
    };
    const struct
    {
        const char* pszEnd;
        std::function<void()> end;
    } ends[] = {
        {"Escape", [&] { map.Click(Qt::Key_Escape); }},
        {"a double click away", [&] { map.DoubleClickAt(map.ClientOf(pTank->m_fX + 150.0f, pTank->m_fY + 150.0f)); }},
        {"a double click on another tank", [&] { map.DoubleClickAt(map.OnPicture(pOther)); }},
    };
    for (const auto& e : ends)
    {
        ASSERT_TRUE(showPath()) << e.pszEnd;
        e.end();
        EXPECT_NE(view.m_nSelUnit, map.UnitIndex("Tank 12")) << e.pszEnd << ": the edit ended";
        EXPECT_FALSE(pElement->m_bDetached) << e.pszEnd;
        map.Click(Qt::Key_Escape);
    }
    EXPECT_FALSE(pOwn->FindElementByName("Tank 13", FALSE)->m_bDetached);

    // Time/Start with the path shown and unchanged.
    ASSERT_TRUE(showPath());
    bool bDetachedInPlay = true;
    bool bRunning = false;
    std::vector<std::function<void()>> steps = CUnitMap::Seconds(1);
    steps.front() = [&]
    {
        bRunning = map.App().IsClockRunning() != FALSE;
        bDetachedInPlay = pElement->m_bDetached != FALSE;
    };
    map.RunClock(steps);
    EXPECT_TRUE(bRunning);
    EXPECT_FALSE(bDetachedInPlay) << "Time/Start";
    EXPECT_FALSE(pElement->m_bDetached) << "Time/Start";
    map.Click(Qt::Key_Escape);

    // A node moved: the edit's end takes the tank out of the formation.
    map.CentreOn(pTank->m_fX, pTank->m_fY);
    ASSERT_TRUE(showPath());
    const int nNodes = view.m_pShownPath->GetSize();
    ASSERT_GE(nNodes, 3) << "the platoon's route gives the tank a node between its first and last";
    const float fNodeX = view.m_pShownPath->GetAt(1)->m_fX;
    const float fNodeY = view.m_pShownPath->GetAt(1)->m_fY;
    map.DragFromTo(map.ClientOf(fNodeX, fNodeY), map.ClientOf(fNodeX - 60.0f, fNodeY + 20.0f));
    ASSERT_EQ(view.m_pShownPath->GetSize(), nNodes);
    ASSERT_NEAR(view.m_pShownPath->GetAt(1)->m_fX, fNodeX - 60.0f, 1.0f) << "the node moved";
    EXPECT_FALSE(pElement->m_bDetached) << "the edit waits for its end while the clock stands";
    map.DoubleClickAt(map.ClientOf(pTank->m_fX + 150.0f, pTank->m_fY + 150.0f));
    EXPECT_TRUE(pElement->m_bDetached);
    ASSERT_EQ(pTank->m_pPath->GetSize(), nNodes);
    EXPECT_NEAR(pTank->m_pPath->GetAt(1)->m_fX, fNodeX - 60.0f, 1.0f) << "the edited path is the tank's";
    EXPECT_NE(pPlatoon->m_pOrders->GetFormationOrder(), nullptr) << "the platoon keeps its formation";
}

namespace
{
// What a look at an element's path must leave as it was: of every own
// unit, its path, its halt and its march speed; of each platoon and the
// company, the formation and the conditional starts it holds.
struct NodeLook
{
    float fX;
    float fY;
    bool bStop;
    UINT nTypes;
    bool operator==(const NodeLook&) const = default;
};
struct UnitLook
{
    std::string name;
    std::vector<NodeLook> path;
    bool bStopped;
    bool bMarchSpeed;
    float fMarchSpeed;
    bool operator==(const UnitLook&) const = default;
};
struct ElementLook
{
    std::string name;
    std::string formation;
    int nConditionalStarts;
    bool operator==(const ElementLook&) const = default;
};
struct ForceLook
{
    std::vector<UnitLook> units;
    std::vector<ElementLook> elements;
};

const char* const kPathElements[] = {"1st Tank", "2nd Tank", "3rd Mech", "A Company"};

std::vector<NodeLook> LookOf(const CNodeArray* pPath)
{
    std::vector<NodeLook> nodes;
    for (int i = 0; pPath != nullptr && i < pPath->GetSize(); ++i)
    {
        const CNode* pNode = pPath->GetAt(i);
        nodes.push_back({pNode->m_fX, pNode->m_fY, pNode->HasStop() != FALSE, pNode->m_pOrders->GetTypes()});
    }
    return nodes;
}

ForceLook LookOf(CUnitMap& map)
{
    ForceLook look;
    CKDRUnits* pUnits = map.Doc().GetUnits();
    for (int i = 0; i < pUnits->m_pOwnUnits->GetSize(); ++i)
    {
        const CUnit* pUnit = pUnits->m_pOwnUnits->GetAt(i);
        look.units.push_back({pUnit->m_strName.GetString(), LookOf(pUnit->m_pPath), pUnit->m_bStopped != FALSE,
                              pUnit->m_bMarchSpeed != FALSE, pUnit->m_fMarchSpeed});
    }
    for (const char* pszName : kPathElements)
    {
        const CHierarchyPlatoon* pElement = pUnits->FindElementByName(pszName);
        const CUOrdPlatoonFormation* pFormation = pElement->m_pOrders->GetFormationOrder();
        int nStarts = 0;
        for (int i = 0; i < pElement->m_pOrders->GetSize(); ++i)
            nStarts += dynamic_cast<const CUOrdConditionalStart*>(pElement->m_pOrders->GetAt(i)) != nullptr ? 1 : 0;
        look.elements.push_back(
            {pszName, pFormation != nullptr ? pFormation->m_strTemplate.GetString() : "", nStarts});
    }
    return look;
}

void ExpectSameForce(const ForceLook& before, const ForceLook& after, const std::string& what)
{
    ASSERT_EQ(before.units.size(), after.units.size());
    for (size_t i = 0; i < before.units.size(); ++i)
        EXPECT_TRUE(before.units[i] == after.units[i]) << what << ": " << before.units[i].name;
    for (size_t i = 0; i < before.elements.size(); ++i)
        EXPECT_TRUE(before.elements[i] == after.elements[i]) << what << ": " << before.elements[i].name;
}

// The element's symbol on the map with only its level shown, and a point
// of it that answers for it alone.
std::optional<QPointF> ShowSymbol(CUnitMap& map, CHierarchyPlatoon* pElement)
{
    CKDRView& view = map.View();
    const BOOL bCompany = pElement->GetLevel() == HIERARCHY_COMPANY;
    if (view.m_bShowVehicles)
        map.Command(ID_VIEW_ECHELON_VEHICLES);
    if (view.m_bShowPlatoons == bCompany)
        map.Command(ID_VIEW_ECHELON_PLATOONS);
    if (view.m_bShowCompanies != bCompany)
        map.Command(ID_VIEW_ECHELON_COMPANIES);
    float fX = 0.0f;
    float fY = 0.0f;
    if (!pElement->GetLeaderPosition(fX, fY, map.Doc().GetUnits()))
        return std::nullopt;
    map.CentreOn(fX, fY);
    const QPointF centre = map.ClientOf(fX, fY);
    for (int r = 0; r < 20; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
            {
                if (std::abs(dx) != r && std::abs(dy) != r)
                    continue;
                int px = 0;
                int py = 0;
                view.ClientToPicture(static_cast<int>(centre.x()) + dx, static_cast<int>(centre.y()) + dy, &px, &py);
                const CMapPicture* pPicture = map.Doc().GetGameMap()->GetMapPicture();
                std::unique_ptr<CHierarchyArray> pHits(map.Doc().GetElementsAtPoint(
                    px + pPicture->GetScrollX(), py + pPicture->GetScrollY(), !bCompany, bCompany));
                if (pHits != nullptr && pHits->GetSize() == 1 &&
                    static_cast<CHierarchyPlatoon*>(pHits->GetChild(0))->m_strName == pElement->m_strName)
                    return QPointF(centre.x() + dx, centre.y() + dy);
            }
    return std::nullopt;
}

// Edit/Show Path and a double click on the element's symbol: its path is
// the one edited.
bool ShowElementPath(CUnitMap& map, const char* pszName)
{
    CKDRView& view = map.View();
    CHierarchyPlatoon* pElement = map.Doc().GetUnits()->FindElementByName(pszName);
    const std::optional<QPointF> symbol = pElement != nullptr ? ShowSymbol(map, pElement) : std::nullopt;
    if (!symbol.has_value())
        return false;
    if (!view.m_bPathEdit)
        map.Command(ID_EDIT_SHOW_PATH);
    map.DoubleClickAt(*symbol);
    return view.m_strElementPath == pszName && view.m_pShownPath != nullptr;
}
}  // namespace

// A platoon's or the company's path looked at and left unchanged changes
// nothing, however the edit ends (Escape, a double click away, Time/Start):
// every own unit keeps its path, its halt and its march speed, and the
// platoons and the company their formations and conditional starts. (The
// demo's "3rd Mech" has no formation, "1st Tank"'s tanks are halted in
// wedge, "2nd Tank" follows Tank 22's route.) A node moved and the edit's
// end replans the platoon.
TEST(ViewUnitInteraction, AnElementsPathLookedAtAndLeftUnchangedChangesNothing)
{
    {
        CUnitMap map("view-element-path-unchanged");
        START_DEMO(map, true);
        CKDRView& view = map.View();
        const ForceLook before = LookOf(map);
        const struct
        {
            const char* pszEnd;
            std::function<void()> end;
        } ends[] = {
            {"Escape", [&] { map.Click(Qt::Key_Escape); }},
            {"a double click away",
             [&]
             {
                 // Empty ground south of the own units.
                 map.CentreOn(1500.0f, 300.0f);
                 map.DoubleClickAt(map.ClientOf(1500.0f, 300.0f));
             }},
        };
        for (const char* pszName : kPathElements)
            for (const auto& e : ends)
            {
                const std::string what = std::string(pszName) + ", " + e.pszEnd;
                ASSERT_TRUE(ShowElementPath(map, pszName)) << what;
                e.end();
                EXPECT_NE(view.m_strElementPath, pszName) << what << ": the edit ended";
                map.Click(Qt::Key_Escape);
                ExpectSameForce(before, LookOf(map), what);
            }
        EXPECT_FALSE(map.Doc().IsModified()) << "a look modifies nothing";

        // A node of "1st Tank"'s path moved: the edit's end plans the path
        // and the platoon's tanks take it.
        CHierarchyPlatoon* pPlatoon = map.Doc().GetUnits()->FindElementByName("1st Tank");
        ASSERT_TRUE(ShowElementPath(map, "1st Tank"));
        const int nNodes = view.m_pShownPath->GetSize();
        ASSERT_GE(nNodes, 3) << "the platoon's path leads on beyond its first node";
        const float fNodeX = view.m_pShownPath->GetAt(1)->m_fX;
        const float fNodeY = view.m_pShownPath->GetAt(1)->m_fY;
        map.CentreOn(fNodeX, fNodeY);
        map.DragFromTo(map.ClientOf(fNodeX, fNodeY), map.ClientOf(fNodeX, fNodeY + 60.0f));
        ASSERT_NEAR(view.m_pShownPath->GetAt(1)->m_fY, fNodeY + 60.0f, 1.0f) << "the node moved";
        map.Click(Qt::Key_Escape);
        ASSERT_EQ(pPlatoon->m_pPath->GetSize(), nNodes);
        EXPECT_NEAR(pPlatoon->m_pPath->GetAt(1)->m_fY, fNodeY + 60.0f, 1.0f) << "the platoon took the path";
        const ForceLook after = LookOf(map);
        int nChanged = 0;
        for (size_t i = 0; i < before.units.size(); ++i)
            nChanged += before.units[i] == after.units[i] ? 0 : 1;
        EXPECT_GT(nChanged, 0) << "the platoon's units were given the new path";
    }

    // Time/Start with the path shown: the first step of the clock finds
    // the force as a start without the look finds it.
    auto startLook = [](const char* pszShown, ForceLook& look) -> bool
    {
        CUnitMap map(pszShown != nullptr ? "view-element-path-start" : "view-element-path-start-plain");
        if (!map.Start(true))
            return false;
        if (pszShown != nullptr && !ShowElementPath(map, pszShown))
            return false;
        bool bRunning = false;
        std::vector<std::function<void()>> steps = CUnitMap::Seconds(1);
        steps.front() = [&]
        {
            bRunning = map.App().IsClockRunning() != FALSE;
            look = LookOf(map);
        };
        map.RunClock(steps);
        return bRunning;
    };
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    ForceLook plain;
    ASSERT_TRUE(startLook(nullptr, plain));
    for (const char* pszName : kPathElements)
    {
        ForceLook shown;
        ASSERT_TRUE(startLook(pszName, shown)) << pszName;
        ExpectSameForce(plain, shown, std::string(pszName) + ", Time/Start");
    }
}
