// Every road of the map view that asks which unit lies under the mouse, on
// the running demo through the real window: a press and drag in the
// deployment, the band, the right button's menus, the hover text and data
// tip, Field of Fire, Max Range, Suppress, LOS, Mount, Upload, Deploy
// Mines, Fire Mission, Shift, the path edit's double click and each order
// mode. Each is asked where a unit is drawn (it answers with that unit),
// where the same unit stands but is not drawn because View/Echelon hides
// the vehicles, where it was drawn before a scroll took it out of view
// (nothing answers), and where the scroll drew it anew (it answers). A
// wreck answers the tip only while Destroyed Vehicles draws it.
#include "ViewDemoMap.h"

#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "hierarchy/TaskOrg.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "units/UCapKinds.h"
#include "units/UCapTurret.h"
#include "view/DataTip.h"
#include "view/ViewProperties.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kOwnSide = 0;
constexpr int kCanTakePassengers = 1;

class CHitMap : public CDemoMap
{
public:
    using CDemoMap::CDemoMap;

    // The vehicles shown or hidden, the platoon and company symbols hidden,
    // so that what a click meets is a vehicle or bare ground.
    void ShowVehicles(bool bShown)
    {
        CKDRView& view = View();
        if ((view.m_bShowVehicles != FALSE) != bShown)
            Command(ID_VIEW_ECHELON_VEHICLES);
        if (view.m_bShowPlatoons)
            Command(ID_VIEW_ECHELON_PLATOONS);
        if (view.m_bShowCompanies)
            Command(ID_VIEW_ECHELON_COMPANIES);
        RedrawMap();
    }
    void RedrawMap()
    {
        View().RedrawMap(FALSE);
        CViewShell::Spin();
    }
    void CentreAndDraw(float fX, float fY)
    {
        CentreOn(fX, fY);
        RedrawMap();
    }
    // Whole client pixels, where the view and the cursor agree.
    static QPointF Whole(QPointF pt) { return QPointF(std::round(pt.x()), std::round(pt.y())); }
    // Whether any unit's picture box, drawn or not, holds the point.
    bool AnyPictureBoxHolds(QPointF pt)
    {
        CKDRUnits* pUnits = Doc().GetUnits();
        for (int nKind : {0, 1})
            for (int i = 0;; ++i)
            {
                const CUnit* pUnit = pUnits->GetUnit(i, 0, nKind);
                if (pUnit == nullptr)
                    break;
                const CSprite* pSprite = pUnit->m_pSprite;
                if (pSprite != nullptr && CRect(pSprite->GetX(), pSprite->GetY(), pSprite->GetX() + pSprite->GetWidth(),
                                                pSprite->GetY() + pSprite->GetHeight())
                                              .PtInRect(CPoint(static_cast<int>(pt.x()), static_cast<int>(pt.y()))))
                    return true;
            }
        return false;
    }

    void ClickAt(QPointF pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(pt, mods);
        Release(pt);
        CViewShell::Spin();
    }
    void DoubleClickAt(QPointF pt)
    {
        ClickAt(pt);
        Mouse(QEvent::MouseButtonDblClick, pt);
        Release(pt);
        CViewShell::Spin();
    }
    void RightClickAt(QPointF pt)
    {
        Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
        CViewShell::Spin();
    }
    size_t PopupsShown() const
    {
        size_t n = 0;
        for (const CScriptedUi::Prompt& prompt : m_ui.GetShown())
            n += prompt.kind == CScriptedUi::Kind::PopupMenu ? 1 : 0;
        return n;
    }
    // Escape ends whatever the road left going.
    void EndAll()
    {
        Click(Qt::Key_Escape);
        CViewShell::Spin();
    }

    // The Destroyed Vehicles check of the level shown, through View/Options.
    void SetDestroyedShown(bool bShown)
    {
        if ((View().m_bShowDestroyed != FALSE) == bShown)
            return;
        m_ui.ExpectDialog(IDD_VIEW_PROPERTIES, IDOK,
                          [](CDialog& dialog)
                          {
                              for (int i = 0; i < CViewPropertiesDlg::kCheckCount; ++i)
                                  if (CString(CViewPropertiesDlg::kChecks[i].label) == "Destroyed Vehicles")
                                      dialog.GetDlgControl<CButton>(IDC_VP_FIRST_CHECK + i)->Click();
                          });
        Command(ID_VIEW_OPTIONS);
        ScriptDone();
        RedrawMap();
    }
};

// One road: what it does at a client point, and the own unit index it took
// there (kUnset for none).
constexpr int kInDeployment = 1;
constexpr int kAfterDeployment = 2;
constexpr int kBothPhases = kInDeployment | kAfterDeployment;

struct Road
{
    std::string name;
    const char* pszUnit;  // the unit the road is asked about
    std::function<int(CHitMap&, QPointF)> take;
    int nPhases = kInDeployment;  // when the road is open to the player
};

// An order mode: the order's bit toggled on the clicked unit names it; a
// second click gives the unit its old state back.
Road OrderMode(const char* pszName, UINT nCommand, const char* pszUnit)
{
    return {pszName, pszUnit,
            [nCommand](CHitMap& map, QPointF pt)
            {
                map.Command(nCommand);
                const DWORD dwBit = map.View().GetInteractionMode();
                std::vector<BOOL> before;
                CKDRUnits* pUnits = map.Doc().GetUnits();
                for (int i = 0; CUnit* pUnit = pUnits->GetUnit(i, 0, kOwnSide); ++i)
                    before.push_back(pUnit->HasOrder(dwBit));
                map.ClickAt(pt);
                int nTaken = kUnset;
                for (int i = 0; i < static_cast<int>(before.size()); ++i)
                    if (pUnits->GetUnit(i, 0, kOwnSide)->HasOrder(dwBit) != before[static_cast<size_t>(i)])
                        nTaken = i;
                if (nTaken != kUnset)
                    map.ClickAt(pt);
                map.EndAll();
                return nTaken;
            }};
}

// A mode whose first click chooses a unit, read from the view afterwards.
Road ChoosingMode(const char* pszName, UINT nCommand, const char* pszUnit, int CKDRView::*pChosen)
{
    return {pszName, pszUnit,
            [nCommand, pChosen](CHitMap& map, QPointF pt)
            {
                map.Command(nCommand);
                map.ClickAt(pt);
                const int nTaken = map.View().*pChosen;
                map.EndAll();
                return nTaken;
            }};
}

// The own unit whose name the text starts with ("Tank 24, ..."), or whose
// type follows "Destroyed ".
int UnitNamedBy(CHitMap& map, const CString& strText)
{
    CKDRUnits* pUnits = map.Doc().GetUnits();
    for (int i = 0; CUnit* pUnit = pUnits->GetUnit(i, 0, kOwnSide); ++i)
        if (strText.Find(pUnit->m_strName + ", ") == 0)
            return i;
    return kUnset;
}

std::vector<Road> Roads()
{
    std::vector<Road> roads = {
        {"press and drag in the deployment", "Tank 24",
         [](CHitMap& map, QPointF pt)
         {
             map.Press(pt);
             const int nTaken = map.View().m_bDragUnit ? map.View().m_nDragUnit : kUnset;
             map.EndAll();  // the drag ends where it began
             map.Release(pt);
             map.EndAll();
             return nTaken;
         }},
        {"the band drawn round the point", "Tank 24",
         [](CHitMap& map, QPointF pt)
         {
             // From bare ground on one side of the point to the other; the
             // unit of the band nearest the point is the one it took.
             for (double d = 10.0; d <= 40.0; d += 6.0)
             {
                 const QPointF from = pt - QPointF(d, d);
                 const QPointF to = pt + QPointF(d, d);
                 if (map.AnyPictureBoxHolds(from))
                     continue;
                 map.Press(from);
                 EXPECT_TRUE(map.View().m_bRubberBand) << "a band from bare ground";
                 map.MoveTo((from + to) / 2);
                 map.Release(to);
                 CViewShell::Spin();
                 const CTaskOrgArray* pSelection = map.View().m_bSelectUnits ? map.View().m_pSelection : nullptr;
                 int nTaken = kUnset;
                 double dNearest = 1e9;
                 for (int i = 0; pSelection != nullptr && i < pSelection->GetSize(); ++i)
                 {
                     const CTaskOrg* pEntry = pSelection->GetAt(i);
                     const CUnit* pUnit = map.Doc().GetUnits()->GetUnit(pEntry->m_nUnit, 0, kOwnSide);
                     if (pEntry->GetType() != TASKORG_KIND_UNIT || pUnit == nullptr)
                         continue;
                     const QPointF at = map.ClientOf(pUnit->m_fX, pUnit->m_fY);
                     const double dDistance = std::hypot(at.x() - pt.x(), at.y() - pt.y());
                     if (dDistance < dNearest)
                     {
                         dNearest = dDistance;
                         nTaken = pEntry->m_nUnit;
                     }
                 }
                 map.EndAll();
                 return nTaken;
             }
             ADD_FAILURE() << "no bare ground round the point";
             return kUnset;
         },
         kBothPhases},
        {"the right button's menu", "Tank 24",
         [](CHitMap& map, QPointF pt)
         {
             const size_t nBefore = map.PopupsShown();
             map.View().m_nPopupUnit = kUnset;
             map.RightClickAt(pt);
             const int nTaken = map.PopupsShown() > nBefore ? map.View().m_nPopupUnit : kUnset;
             map.EndAll();
             return nTaken;
         },
         kBothPhases},
        {"the hover text and data tip", "Tank 24",
         [](CHitMap& map, QPointF pt)
         {
             map.MoveTo(pt + QPointF(0.0, 1.0));
             map.MoveTo(pt);
             // The status bar's text, and the tip asked for with it.
             const CString strHover = map.View().m_strHoverText;
             CDataTip* pTip = map.View().GetDataTip();
             if (pTip->IsWaiting() || pTip->IsShown())
             {
                 EXPECT_EQ(pTip->GetText(), strHover);
             }
             else
             {
                 EXPECT_EQ(UnitNamedBy(map, strHover), kUnset) << "a unit's text without its tip";
             }
             pTip->Hide();
             return UnitNamedBy(map, strHover);
         },
         kBothPhases},
        {"Shift adds to the selection", "Tank 24",
         [](CHitMap& map, QPointF pt)
         {
             map.ClickAt(pt, Qt::ShiftModifier);
             const CTaskOrgArray* pSelection = map.View().m_pSelection;
             const int nTaken = pSelection != nullptr && pSelection->GetSize() == 1 ? pSelection->GetAt(0)->m_nUnit
                                                                                    : kUnset;
             map.EndAll();
             return nTaken;
         }},
        {"the path edit's double click", "Tank 24",
         [](CHitMap& map, QPointF pt)
         {
             map.Command(ID_EDIT_SHOW_PATH);
             map.DoubleClickAt(pt);
             const int nTaken = map.View().m_pShownPath != nullptr ? map.View().m_nSelUnit : kUnset;
             map.EndAll();
             return nTaken;
         }},
        {"Fire Mission's firing unit", "Mortar 41",
         [](CHitMap& map, QPointF pt)
         {
             map.Command(ID_ACTIONS_FIRE_MISSION);
             map.ClickAt(pt);
             const int nTaken = map.View().m_bFireUnitChosen ? map.View().m_nFireUnit : kUnset;
             map.EndAll();
             return nTaken;
         }},
        {"the LOS fan", "Tank 24",
         [](CHitMap& map, QPointF pt)
         {
             map.Command(ID_VIEW_LOS_FAN);
             map.ClickAt(pt);
             const int nTaken = map.View().m_nLOSUnit;
             map.EndAll();
             return nTaken;
         }},
        ChoosingMode("Field of Fire", ID_SOP_FIELD_OF_FIRE, "Tank 24", &CKDRView::m_nModeUnit),
        ChoosingMode("Max Range", ID_SOP_MAX_RANGE, "Tank 24", &CKDRView::m_nModeUnit),
        ChoosingMode("Suppress", ID_SOP_SUPPRESS, "Tank 24", &CKDRView::m_nModeUnit),
        ChoosingMode("Mount's carrier", ID_ACTIONS_MOUNT, "*carrier", &CKDRView::m_nMountCarrier),
        ChoosingMode("Deploy Mines' layer", ID_ACTIONS_DEPLOY_MINES, "Mine Layer 71", &CKDRView::m_nMinesLayer),
        OrderMode("Stop", ID_ORDERS_STOP, "Tank 24"),
        OrderMode("Sprint", ID_ORDERS_SPRINT, "Tank 24"),
        OrderMode("Hold Fire", ID_ORDERS_HOLD_FIRE, "Tank 24"),
        OrderMode("Hide On Contact", ID_SOP_HIDE_ON_CONTACT, "Tank 24"),
        OrderMode("Engage On Contact", ID_SOP_ENGAGE_ON_CONTACT, "Tank 24"),
        OrderMode("Bypass Obstacles", ID_SOP_BYPASS_OBSTACLES, "Tank 24"),
        OrderMode("Dismount On Contact", ID_SOP_DISMOUNT_ON_CONTACT, "*carrier"),
        OrderMode("Do Not Emplace", ID_SOP_DO_NOT_EMPLACE, "Mortar 41"),
    };
    Road upload = ChoosingMode("Upload's carrier", ID_ACTIONS_UPLOAD, "Ammunition 91", &CKDRView::m_nUploadCarrier);
    upload.nPhases = kAfterDeployment;
    roads.push_back(upload);
    return roads;
}
}  // namespace

// The table: each road at a unit drawn, hidden, scrolled away and drawn
// again after the scroll.
TEST(ViewUnitHitTable, EveryRoadTakesAUnitOnlyWhereTheLastPaintDrewIt)
{
    CHitMap map("view-unit-hit-table");
    START_DEMO(map, true);
    ASSERT_TRUE(map.App().IsDeploymentPhase());
    CKDRView& view = map.View();
    map.ShowVehicles(true);

    // A carrier with room for a team, for Mount and its standing order.
    std::string strCarrier;
    for (int i = 0; CUnit* pUnit = map.Doc().GetUnits()->GetUnit(i, 0, kOwnSide); ++i)
        if (strCarrier.empty() && pUnit->CanMountOrDismount(map.Doc().GetDatabase(), kCanTakePassengers, FALSE))
            strCarrier = pUnit->m_strName.GetString();
    ASSERT_FALSE(strCarrier.empty()) << "the demo has a carrier with room";

    auto askEveryRoad = [&](int nPhase)
    {
        for (const Road& road : Roads())
        {
            if ((road.nPhases & nPhase) == 0)
                continue;
            const std::string strUnit = road.pszUnit[0] == '*' ? strCarrier : road.pszUnit;
            CUnit* pUnit = map.Unit(strUnit.c_str());
            ASSERT_NE(pUnit, nullptr) << strUnit;
            const int nUnit = map.UnitIndex(strUnit.c_str());
            const std::string what = road.name + " on " + strUnit + (nPhase == kInDeployment ? "" : ", clock run");

            // Drawn: the road takes it.
            map.ShowVehicles(true);
            map.CentreAndDraw(pUnit->m_fX + 60.0f, pUnit->m_fY - 40.0f);
            const QPointF drawn = map.OnDrawnPicture(pUnit);
            ASSERT_GE(drawn.x(), 0.0) << what << ": drawn";
            EXPECT_EQ(road.take(map, drawn), nUnit) << what << ": drawn";

            // Hidden by View/Echelon/Vehicles: nothing there answers.
            map.ShowVehicles(false);
            ASSERT_FALSE(pUnit->m_bPictureDrawn) << what;
            EXPECT_EQ(road.take(map, drawn), kUnset) << what << ": vehicles hidden";
            map.ShowVehicles(true);

            // Scrolled until the unit is out of view and no picture holds
            // the point it was drawn at: nothing answers there.
            bool bAway = false;
            for (float fEast = 1500.0f; fEast < 6000.0f && !bAway; fEast += 500.0f)
                for (float fSign : {1.0f, -1.0f})
                {
                    if (bAway)
                        break;
                    map.CentreAndDraw(pUnit->m_fX + fSign * fEast, pUnit->m_fY);
                    bAway = !pUnit->m_bPictureDrawn && !map.AnyPictureBoxHolds(drawn);
                }
            ASSERT_TRUE(bAway) << what << ": no empty ground away from the unit";
            EXPECT_EQ(road.take(map, drawn), kUnset) << what << ": scrolled away";

            // Scrolled back to another place on the screen: taken there.
            map.CentreAndDraw(pUnit->m_fX - 90.0f, pUnit->m_fY + 50.0f);
            const QPointF again = map.OnDrawnPicture(pUnit);
            ASSERT_GE(again.x(), 0.0) << what << ": drawn again";
            ASSERT_NE(again, drawn) << what;
            EXPECT_EQ(road.take(map, again), nUnit) << what << ": drawn again after the scroll";
            EXPECT_EQ(view.GetInteractionMode(), 0u) << what;
        }
    };
    askEveryRoad(kInDeployment);
    if (HasFatalFailure())
        return;

    // A second of the clock ends the deployment and opens Upload.
    map.RunClock(CHitMap::Seconds(1));
    ASSERT_FALSE(map.App().IsDeploymentPhase());
    askEveryRoad(kAfterDeployment);
}

// A wreck's tip ("Destroyed ...") comes only from a wreck drawn: Destroyed
// Vehicles on, in view. With the check off, or scrolled away from it,
// nothing answers at its place; no road of the left or right button ever
// takes it.
TEST(ViewUnitHitTable, AWreckAnswersTheTipOnlyWhereItIsDrawn)
{
    CHitMap map("view-unit-hit-wreck");
    START_DEMO(map, true);
    map.ShowVehicles(true);
    CUnit* pTank = map.Unit("Tank 24");
    ASSERT_NE(pTank, nullptr);
    const int nTank = map.UnitIndex("Tank 24");
    pTank->Destroy(nTank, 0, map.Doc().GetUnits(), map.Doc().GetDatabase());
    ASSERT_TRUE(pTank->m_bDestroyed);
    const CString strWreckTip = "Destroyed " + map.Doc().GetDatabase()->GetVehicle(pTank->m_nVehicle)->m_strName;

    auto tipAt = [&](QPointF pt)
    {
        map.MoveTo(pt + QPointF(0.0, 1.0));
        map.MoveTo(pt);
        const CString strHover = map.View().m_strHoverText;
        CDataTip* pTip = map.View().GetDataTip();
        if (strHover == strWreckTip)
        {
            EXPECT_TRUE(pTip->IsWaiting() && pTip->GetText() == strWreckTip) << "the tip asked for";
        }
        pTip->Hide();
        return strHover;
    };
    // The wreck drawn: its tip, and the buttons take nothing.
    map.SetDestroyedShown(true);
    map.CentreAndDraw(pTank->m_fX + 40.0f, pTank->m_fY);
    const QPointF wreck = map.OnDrawnPicture(pTank);
    ASSERT_GE(wreck.x(), 0.0) << "the wreck is drawn";
    EXPECT_EQ(tipAt(wreck), strWreckTip);
    const size_t nPopups = map.PopupsShown();
    map.RightClickAt(wreck);
    EXPECT_EQ(map.PopupsShown(), nPopups) << "no menu for a wreck";
    map.Press(wreck);
    EXPECT_FALSE(map.View().m_bDragUnit);
    map.EndAll();
    map.Release(wreck);
    map.EndAll();

    // Vehicles hidden: the wreck is still drawn and still answers.
    map.ShowVehicles(false);
    EXPECT_EQ(tipAt(wreck), strWreckTip) << "vehicles hidden";
    map.ShowVehicles(true);

    // Destroyed Vehicles off: the wreck is not drawn and has no tip.
    map.SetDestroyedShown(false);
    ASSERT_FALSE(pTank->m_bPictureDrawn);
    EXPECT_NE(tipAt(wreck), strWreckTip) << "Destroyed Vehicles off";

    // On again, then scrolled away: nothing at its old place.
    map.SetDestroyedShown(true);
    EXPECT_EQ(tipAt(wreck), strWreckTip) << "Destroyed Vehicles on again";
    bool bAway = false;
    for (float fEast = 1500.0f; fEast < 6000.0f && !bAway; fEast += 500.0f)
    {
        map.CentreAndDraw(pTank->m_fX + fEast, pTank->m_fY);
        bAway = !pTank->m_bPictureDrawn && !map.AnyPictureBoxHolds(wreck);
    }
    ASSERT_TRUE(bAway);
    EXPECT_NE(tipAt(wreck), strWreckTip) << "scrolled away";

    // Drawn again elsewhere: found there.
    map.CentreAndDraw(pTank->m_fX - 70.0f, pTank->m_fY + 30.0f);
    const QPointF again = map.OnDrawnPicture(pTank);
    ASSERT_GE(again.x(), 0.0);
    EXPECT_EQ(tipAt(again), strWreckTip) << "drawn again after the scroll";
}

// A zoom gives a turret and a rotor new pictures, which stand at the
// window's top-left corner until the paint that follows places them. A
// press or the hover there before that paint, the unit drawn in the middle
// of the view by the paint before the zoom, takes nothing of it.
TEST(ViewUnitHitTable, ATurretOrRotorReplacedByAZoomAnswersNothingBeforeItIsDrawn)
{
    CHitMap map("view-unit-hit-zoom");
    START_DEMO(map, true);
    ASSERT_TRUE(map.App().IsDeploymentPhase());
    // Pictures at every zoom: a symbol has no turret or rotor drawn.
    for (int nLevel = 0; nLevel < CViewProperties::kLevelCount; ++nLevel)
        map.View().GetViewProperties()->m_anIconStyle[nLevel] = CViewProperties::iconPicture;
    map.View().ApplyViewProperties();
    map.ShowVehicles(true);
    struct Case
    {
        const char* pszUnit;
        DWORD dwCapability;
    };
    const Case cases[] = {{"Tank 24", VCAP_TURRET}, {"Kite 81", VCAP_ROTARY_WING}};
    // Each road on a picture just replaced, before anything is painted.
    enum class Ask
    {
        kPress,
        kHover,
    };
    for (const Case& c : cases)
        for (const UINT nZoom : {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT})
            for (const Ask ask : {Ask::kPress, Ask::kHover})
            {
                const std::string what = std::string(c.pszUnit) +
                                         (nZoom == ID_VIEW_ZOOM_IN ? ", zoom in" : ", zoom out") +
                                         (ask == Ask::kPress ? ", press" : ", hover");
                CUnit* pUnit = map.Unit(c.pszUnit);
                ASSERT_NE(pUnit, nullptr) << what;
                const int nUnit = map.UnitIndex(c.pszUnit);
                CUnitCapability* pCap = pUnit->FindCapability(c.dwCapability);
                ASSERT_NE(pCap, nullptr) << what;
                auto picture = [&]() -> const CSprite*
                {
                    if (auto* pTurret = dynamic_cast<CUCapTurret*>(pCap))
                        return pTurret->m_pSprite;
                    if (auto* pRotor = dynamic_cast<CUCapRotaryWing*>(pCap))
                        return pRotor->m_pRotor;
                    return nullptr;
                };
                const float fHomeX = pUnit->m_fX;
                const float fHomeY = pUnit->m_fY;

                // Drawn in the middle of the view, far from its corner, the
                // turret or rotor over it answering there.
                map.CentreAndDraw(fHomeX, fHomeY);
                ASSERT_TRUE(pUnit->m_bPictureDrawn) << what;
                const CSprite* pDrawn = picture();
                ASSERT_NE(pDrawn, nullptr) << what;
                bool bAnswers = false;
                for (int y = pDrawn->GetY(); y < pDrawn->GetY() + pDrawn->GetHeight() && !bAnswers; ++y)
                    for (int x = pDrawn->GetX(); x < pDrawn->GetX() + pDrawn->GetWidth() && !bAnswers; ++x)
                        bAnswers = pCap->HitTest(x, y) != FALSE;
                ASSERT_TRUE(bAnswers) << what << ": its picture is drawn";
                const float fZoom = map.View().GetZoom();

                // The zoom, and no paint yet: the new picture stands at the
                // corner.
                map.Frame().SendCommand(nZoom);
                ASSERT_NE(map.View().GetZoom(), fZoom) << what;
                const CSprite* pPicture = picture();
                ASSERT_NE(pPicture, nullptr) << what << ": the zoom gave it a picture";
                QPointF corner(-1.0, -1.0);
                for (int y = 0; y < 64 && corner.x() < 0.0; ++y)
                    for (int x = 0; x < 64 && corner.x() < 0.0; ++x)
                        if (pPicture->HitTest(x, y))
                            corner = QPointF(x, y);
                ASSERT_GE(corner.x(), 0.0) << what << ": the picture lies in the corner";

                if (ask == Ask::kPress)
                {
                    map.Press(corner);
                    EXPECT_FALSE(map.View().m_bDragUnit && map.View().m_nDragUnit == nUnit) << what;
                    map.EndAll();
                    map.Release(corner);
                    map.EndAll();
                    EXPECT_FLOAT_EQ(pUnit->m_fX, fHomeX) << what;
                    EXPECT_FLOAT_EQ(pUnit->m_fY, fHomeY) << what;
                }
                else
                {
                    map.MoveTo(corner);
                    EXPECT_NE(UnitNamedBy(map, map.View().m_strHoverText), nUnit) << what;
                    map.View().GetDataTip()->Hide();
                }
                map.Frame().SendCommand(nZoom == ID_VIEW_ZOOM_IN ? ID_VIEW_ZOOM_OUT : ID_VIEW_ZOOM_IN);
                map.RedrawMap();
            }
}
