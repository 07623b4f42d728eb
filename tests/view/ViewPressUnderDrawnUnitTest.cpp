// A unit the player does not command, drawn over one of his dug positions
// in the deployment, answers the cursor as it is drawn at every echelon:
// with View/Echelon/Vehicles on (only the vehicles shown) and off (the
// platoon and company symbols shown instead of his own vehicles), the tip
// names the unit, the right press opens that unit's menu and no "Hole
// Properties" (and leaves the unit's information window open, as a press
// on bare map would not), and a press and drag there moves nothing: not
// the position beneath, nor the unit, nor any other object of the ground. On the
// captain's map in a team game, a tank of the company he passed to his
// team-mate, standing on a dug position; alone, an enemy contact over a
// dug position the player dragged under it. At every zoom, over the rim
// of such a unit and of an own tank drawn as a symbol over the wire
// (whose box's empty middle shows the wire), the right click opens the
// unit's menu exactly where the tip names the unit, and none elsewhere.
#include "ViewDemoMap.h"

#include "battlefield/Hole.h"
#include "battlefield/HoleArray.h"
#include "battlefield/HoleDlg.h"
#include "battlefield/KDRHoles.h"
#include "battlefield/ObstacleDlg.h"
#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "support/TeamLink.h"
#include "units/UnitArray.h"
#include "units/InfoSheet.h"
#include "view/ViewPopupIds.h"
#include "view/ViewProperties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

using team_link::SSent;

namespace
{
constexpr int kOwnSide = 0;
constexpr int kTeamMatesKind = 2;

enum class Echelon
{
    kVehicles,  // the vehicles shown, no symbols
    kSymbols,   // the vehicles hidden, the platoon and company symbols shown
};

const char* NameOf(Echelon echelon)
{
    return echelon == Echelon::kVehicles ? "vehicles shown" : "vehicles hidden, symbols shown";
}

class CPressMap : public CDemoMap
{
public:
    using CDemoMap::CDemoMap;

    // The echelon through View/Echelon, then the map painted.
    bool Show(Echelon echelon)
    {
        const bool bVehicles = echelon == Echelon::kVehicles;
        for (const auto& [nCommand, pShown, bWanted] :
             {std::tuple{ID_VIEW_ECHELON_VEHICLES, &CKDRView::m_bShowVehicles, bVehicles},
              std::tuple{ID_VIEW_ECHELON_PLATOONS, &CKDRView::m_bShowPlatoons, !bVehicles},
              std::tuple{ID_VIEW_ECHELON_COMPANIES, &CKDRView::m_bShowCompanies, !bVehicles}})
            if ((View().*pShown != FALSE) != bWanted)
                Command(nCommand);
        return (View().m_bShowVehicles != FALSE) == bVehicles && (View().m_bShowPlatoons != FALSE) == !bVehicles &&
               (View().m_bShowCompanies != FALSE) == !bVehicles;
    }
    std::string TipAt(QPointF pt)
    {
        MoveTo(pt + QPointF(0.0, 1.0));
        MoveTo(pt);
        return View().m_strHoverText.GetString();
    }
    // Every object of the ground and every unit of every kind, where it
    // stands, as text.
    std::vector<std::string> Places()
    {
        std::vector<std::string> places;
        char text[128];
        for (int nSide = 0; nSide < 3; ++nSide)
        {
            if (const CObstacleArray* pArray = Doc().GetObstacles()->GetSideArray(nSide))
                for (int i = 0; i < pArray->GetSize(); ++i)
                {
                    std::snprintf(text, sizeof text, "obstacle %d/%d at %.3f,%.3f", nSide, i, pArray->GetAt(i)->m_fX,
                                  pArray->GetAt(i)->m_fY);
                    places.emplace_back(text);
                }
            if (const CHoleArray* pArray = Doc().GetHoles()->GetSideArray(nSide))
                for (int i = 0; i < pArray->GetSize(); ++i)
                {
                    std::snprintf(text, sizeof text, "dug position %d/%d at %.3f,%.3f", nSide, i,
                                  pArray->GetAt(i)->m_fX, pArray->GetAt(i)->m_fY);
                    places.emplace_back(text);
                }
            for (int nArray = 0; CUnitArray* pArray = Doc().GetUnits()->GetUnitArray(nArray, nSide); ++nArray)
            {
                for (int i = 0; i < pArray->GetSize(); ++i)
                {
                    std::snprintf(text, sizeof text, "unit %d/%d/%d at %.3f,%.3f", nSide, nArray, i,
                                  pArray->GetAt(i)->m_fX, pArray->GetAt(i)->m_fY);
                    places.emplace_back(text);
                }
                if (nSide == kOwnSide)
                    break;
            }
        }
        return places;
    }
    // A right click at the point with a menu to come up there, the item
    // chosen from it (0: none); the menu's items.
    std::vector<std::string> RightClickMenu(QPointF pt, UINT nChosen, const std::string& what)
    {
        std::vector<std::string> items;
        m_ui.ExpectPopupMenu(nChosen,
                             [&items](CMenu& menu)
                             {
                                 for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
                                     items.push_back(menu.GetMenuString(i, MF_BYPOSITION).GetString());
                             });
        Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
        CViewShell::Spin();
        EXPECT_TRUE(ScriptDone()) << what;
        return items;
    }
    // The zoom level (0 = 0.25 to 5 = 8.0); whether the view has it.
    bool UseZoomLevel(int nLevel)
    {
        View().SetZoom(CKDRGameMap::kZoomToMinimum, FALSE);
        for (int i = 0; i < nLevel; ++i)
            View().SetZoom(1, FALSE);
        return View().GetZoom() == 0.25f * static_cast<float>(1 << nLevel);
    }
    // The tip of every unit the player may meet on the map, as the units
    // component words it.
    std::set<std::string> UnitTips()
    {
        std::set<std::string> tips;
        CKDRUnits* pUnits = Doc().GetUnits();
        for (int nSide = 0; nSide < 3; ++nSide)
            for (int nArray = 0; CUnitArray* pArray = pUnits->GetUnitArray(nArray, nSide); ++nArray)
            {
                for (int i = 0; i < pArray->GetSize(); ++i)
                {
                    COLORREF cr = 0;
                    const CString strTip = pUnits->GetUnitTipText(i, nArray, nSide, Doc().GetDatabase(), cr);
                    if (!strTip.IsEmpty())
                        tips.insert(strTip.GetString());
                }
                if (nSide == kOwnSide)
                    break;
            }
        return tips;
    }
    size_t MenusShown() const
    {
        size_t n = 0;
        for (const CScriptedUi::Prompt& prompt : m_ui.GetShown())
            n += prompt.kind == CScriptedUi::Kind::PopupMenu ? 1 : 0;
        return n;
    }
    size_t DialogsShown() const
    {
        size_t n = 0;
        for (const CScriptedUi::Prompt& prompt : m_ui.GetShown())
            n += prompt.kind == CScriptedUi::Kind::Dialog ? 1 : 0;
        return n;
    }
    size_t HoleDialogsShown() const
    {
        size_t n = 0;
        for (const CScriptedUi::Prompt& prompt : m_ui.GetShown())
            n += prompt.kind == CScriptedUi::Kind::Dialog &&
                         (prompt.dialogId == IDD_HOLE_PROPERTIES || prompt.dialogId == IDD_OBSTACLE)
                     ? 1
                     : 0;
        return n;
    }
};

// At every zoom, with the vehicles shown, the pixels on the four lines
// through the middle of the unit's picture, from outside its box across
// its rim to its middle: a right click opens a menu exactly where the tip
// names a unit (any unit's tip, as CKDRUnits words it), none where it
// names anything else; where the tip names this unit (it begins with
// strTip) the menu is the unit's (the items wanted) or, where several
// units lie under the cursor, the list to pick among them, this one by the
// name the tip gives it. Each zoom's level is set up by prepare (its icon
// style, say) before the map is centred on (fX, fY). Every tip read, for
// the caller to look into.
std::set<std::string> ExpectRimOpensWhatTheTipNames(CPressMap& map, const CUnit& unit, float fX, float fY,
                                                    const std::string& strTip,
                                                    const std::vector<std::string>& wantedItems,
                                                    const char* pszWhere,
                                                    const std::function<void(int)>& prepare = {})
{
    std::set<std::string> read;
    const std::set<std::string> unitTips = map.UnitTips();
    int nOther = 0;
    for (int nLevel = 0; nLevel < CViewProperties::kLevelCount; ++nLevel)
    {
        EXPECT_TRUE(map.UseZoomLevel(nLevel)) << pszWhere << ", level " << nLevel;
        if (prepare)
            prepare(nLevel);
        EXPECT_TRUE(map.Show(Echelon::kVehicles)) << pszWhere;
        const float fZoom = map.View().GetZoom();
        const std::string what = std::string(pszWhere) + " at zoom " + std::to_string(fZoom);
        map.CentreOn(fX, fY);
        map.Paint();
        const CSprite* pSprite = unit.m_pSprite;
        if (pSprite == nullptr || !unit.m_bPictureDrawn)
        {
            ADD_FAILURE() << what << ": " << unit.m_strName.GetString() << " is not drawn";
            continue;
        }
        const CRect box(pSprite->GetX(), pSprite->GetY(), pSprite->GetX() + pSprite->GetWidth(),
                        pSprite->GetY() + pSprite->GetHeight());
        const int cx = box.left + box.Width() / 2;
        const int cy = box.top + box.Height() / 2;
        // Every pixel within a zoom step of the box's edge, then every
        // fourth on to the middle.
        const int nReach = static_cast<int>(std::ceil(fZoom)) + 1;
        const struct
        {
            int dx, dy;
            int nFromMiddle;  // pixels from the middle to just outside the box
        } lines[] = {{1, 0, box.right - cx},
                     {-1, 0, cx - box.left + 1},
                     {0, 1, box.bottom - cy},
                     {0, -1, cy - box.top + 1}};
        int nNamed = 0;
        for (const auto& line : lines)
        {
            for (int d = line.nFromMiddle + nReach; d >= 0; --d)
            {
                if (d < line.nFromMiddle - nReach && d % 4 != 0)
                    continue;
                const QPointF pt(cx + line.dx * d, cy + line.dy * d);
                const std::string tip = map.TipAt(pt);
                read.insert(tip);
                const std::string at = what + " at (" + std::to_string(static_cast<int>(pt.x())) + ", " +
                                       std::to_string(static_cast<int>(pt.y())) + "), the tip reading \"" + tip + "\"";
                if (unitTips.count(tip) == 0)
                {
                    ++nOther;
                    const size_t nMenus = map.MenusShown();
                    map.Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
                    map.Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
                    CViewShell::Spin();
                    EXPECT_EQ(map.MenusShown(), nMenus) << at << ": a menu opened";
                    continue;
                }
                const std::vector<std::string> items = map.RightClickMenu(pt, 0, at);
                if (tip.rfind(strTip, 0) != 0)
                    continue;
                ++nNamed;
                const std::string label = tip.substr(0, tip.find(", "));
                EXPECT_TRUE(items == wantedItems || std::find(items.begin(), items.end(), label) != items.end())
                    << at << ": the menu holds " << ::testing::PrintToString(items);
            }
        }
        EXPECT_GT(nNamed, 0) << what;
    }
    EXPECT_GT(nOther, 0) << pszWhere;
    return read;
}

// The unit over the dug position, at both echelons: the tip names it (it
// begins with strTip), the right press opens its menu (the items wanted)
// and nothing of the ground, even with its information window open, which
// stays, and a press and drag moves nothing.
void ExpectPressesTakeTheUnit(CPressMap& map, const CUnit& unit, const CHole& hole, const std::string& strTip,
                              const std::vector<std::string>& wantedItems, const char* pszWhere)
{
    for (const Echelon echelon : {Echelon::kVehicles, Echelon::kSymbols})
    {
        const std::string what = std::string(pszWhere) + ", " + NameOf(echelon);
        ASSERT_TRUE(map.Show(echelon)) << what;
        map.CentreOn(hole.m_fX, hole.m_fY);
        map.Paint();
        const QPointF pt = CDemoMap::OnDrawnPicture(&unit);
        ASSERT_GE(pt.x(), 0.0) << what << ": " << unit.m_strName.GetString() << " is drawn";

        // The tip names it.
        const std::string tip = map.TipAt(pt);
        EXPECT_EQ(tip.rfind(strTip, 0), 0u) << what << ": the tip reads " << tip;

        // The right press: the unit's menu, nothing of the ground.
        const std::vector<std::string> before = map.Places();
        const size_t nDialogs = map.DialogsShown();
        const size_t nGround = map.HoleDialogsShown();
        EXPECT_EQ(map.RightClickMenu(pt, 0, what), wantedItems) << what;
        EXPECT_EQ(map.HoleDialogsShown(), nGround) << what << ": the ground's properties came up";
        EXPECT_EQ(map.DialogsShown(), nDialogs) << what << ": a dialog came up";
        EXPECT_EQ(map.Places(), before) << what << ": the right press moved something";

        // The left press and drag: nothing moves.
        map.Press(pt);
        map.MoveTo(pt + QPointF(10.0, 8.0));
        map.MoveTo(pt + QPointF(20.0, 16.0));
        map.Release(pt + QPointF(20.0, 16.0));
        CViewShell::Spin();
        EXPECT_EQ(map.Places(), before) << what << ": the drag moved something";
        EXPECT_EQ(map.DialogsShown(), nDialogs) << what;
        map.Click(Qt::Key_Escape);
        CViewShell::Spin();

        // With the unit's information window open (chosen from that
        // menu) the right press still opens the menu, and the window,
        // which a right press on bare map would close, stays.
        map.RightClickMenu(pt, ID_UNIT_INFO, what);
        CUnitDlg* pWindow = map.View().GetUnitDlg();
        ASSERT_TRUE(pWindow != nullptr && pWindow->IsOpen()) << what << ": the unit's information window";
        EXPECT_EQ(map.RightClickMenu(pt, 0, what), wantedItems) << what << ", its information window open";
        EXPECT_TRUE(pWindow->IsOpen()) << what << ": the right press closed the information window";
        EXPECT_EQ(map.HoleDialogsShown(), nGround) << what << ": the ground's properties came up";
        pWindow->OnClose();
        CViewShell::Spin();
    }
    ExpectRimOpensWhatTheTipNames(map, unit, hole.m_fX, hole.m_fY, strTip, wantedItems, pszWhere);
}
}  // namespace

TEST(ViewPressUnderDrawnUnit, ATeamMatesTankOnADugPositionTakesThePressAtEveryEchelon)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    std::vector<SSent> sent;
    CPressMap map("view-press-team-mate");
    ASSERT_TRUE(map.Start(false));
    team_link::TakeSeat(map.App(), team_link::ESeat::kCaptain, sent);
    ASSERT_TRUE(map.OpenMission());
    ASSERT_NE(team_link::PassNamedToMate(map.Doc(), "A Company"), 0);
    ASSERT_TRUE(map.App().IsDeploymentPhase());

    // A tank of the company, now the team-mate's, standing on one of the
    // side's dug positions.
    CHoleArray* pOwnHoles = map.Doc().GetHoles()->GetSideArray(kOwnSide);
    ASSERT_NE(pOwnHoles, nullptr);
    const CUnit* pTank = nullptr;
    const CHole* pUnder = nullptr;
    for (int nArray = 0; pTank == nullptr; ++nArray)
    {
        CUnitArray* pArray = map.Doc().GetUnits()->GetUnitArray(nArray, kTeamMatesKind);
        ASSERT_NE(pArray, nullptr) << "no tank of the team-mate's stands on a dug position";
        for (int i = 0; i < pArray->GetSize() && pTank == nullptr; ++i)
            for (int h = 0; h < pOwnHoles->GetSize() && pTank == nullptr; ++h)
                if (std::hypot(pArray->GetAt(i)->m_fX - pOwnHoles->GetAt(h)->m_fX,
                               pArray->GetAt(i)->m_fY - pOwnHoles->GetAt(h)->m_fY) < 5.0)
                {
                    pTank = pArray->GetAt(i);
                    pUnder = pOwnHoles->GetAt(h);
                }
    }
    ExpectPressesTakeTheUnit(map, *pTank, *pUnder, std::string(pTank->m_strName.GetString()) + ", ",
                             {"&Info...", "&Vehicle Specs..."}, "the captain's map");
}

namespace
{
// A point of the position's drawn marker where no unit is on top, the map
// centred on the position and painted; none (-1, -1) when there is none.
QPointF OnBareMarker(CPressMap& map, const CHole& hole)
{
    map.CentreOn(hole.m_fX, hole.m_fY);
    map.Paint();
    return OnBareHoleMarker(*map.Doc().GetUnits(), hole, map.ClientOf(hole.m_fX, hole.m_fY));
}

// Drags what the press at where() takes, in the deployment, a stretch of
// at most 150 metres at a time, until its place (fX, fY) is within two
// metres of the map point; whether it got there.
bool DragTo(CPressMap& map, const float& fX, const float& fY, float fToX, float fToY,
            const std::function<QPointF()>& where)
{
    for (int nStretch = 0; nStretch < 60; ++nStretch)
    {
        const float fLeft = std::hypot(fToX - fX, fToY - fY);
        if (fLeft <= 2.0f)
            return true;
        const float fPart = std::min(fLeft, 150.0f) / fLeft;
        const float fStopX = fX + (fToX - fX) * fPart;
        const float fStopY = fY + (fToY - fY) * fPart;
        const QPointF from = where();
        if (from.x() < 0.0)
            return false;
        // What is dragged lands where the cursor is released.
        const QPointF to = map.ClientOf(fStopX, fStopY);
        map.Press(from);
        map.MoveTo((from + to) / 2.0);
        map.MoveTo(to);
        map.Release(to);
        CViewShell::Spin();
    }
    return std::hypot(fToX - fX, fToY - fY) <= 2.0f;
}
}  // namespace

// Alone, an enemy contact over a dug position of the player's: in the
// deployment his observer drives up to the enemy's tanks and a position is
// dragged under one of them; the clock runs a moment, long enough for the
// tank to be seen, and stops. The press can no longer take the position
// (the deployment is over): it takes the contact, at both echelons.
TEST(ViewPressUnderDrawnUnit, AnEnemyContactOverAnOwnPositionTakesThePressAtEveryEchelon)
{
    CPressMap map("view-press-alone");
    START_DEMO(map, true);
    ASSERT_TRUE(map.Show(Echelon::kVehicles));
    CUnit* pEnemy = map.Unit("Enemy Tank 1", 1);
    CUnit* pObserver = map.Unit("Observer 19");
    ASSERT_NE(pEnemy, nullptr);
    ASSERT_NE(pObserver, nullptr);
    ASSERT_TRUE(DragTo(map, pObserver->m_fX, pObserver->m_fY, pEnemy->m_fX - 250.0f, pEnemy->m_fY,
                       [&]
                       {
                           map.CentreOn(pObserver->m_fX, pObserver->m_fY);
                           map.Paint();
                           return CDemoMap::OnDrawnPicture(pObserver);
                       }))
        << "the observer drives up to the enemy";

    // A position no unit stands on, dragged under the enemy tank.
    CHoleArray* pOwnHoles = map.Doc().GetHoles()->GetSideArray(kOwnSide);
    ASSERT_NE(pOwnHoles, nullptr);
    CHole* pHole = nullptr;
    for (int h = 0; h < pOwnHoles->GetSize() && pHole == nullptr; ++h)
        if (OnBareMarker(map, *pOwnHoles->GetAt(h)).x() >= 0.0)
            pHole = pOwnHoles->GetAt(h);
    ASSERT_NE(pHole, nullptr) << "a dug position with a bare marker";
    ASSERT_TRUE(DragTo(map, pHole->m_fX, pHole->m_fY, pEnemy->m_fX, pEnemy->m_fY,
                       [&] { return OnBareMarker(map, *pHole); }))
        << "the position is dragged under the enemy tank";

    map.RunClock(CDemoMap::Seconds(1));
    ASSERT_FALSE(map.App().IsDeploymentPhase());
    map.CentreOn(pHole->m_fX, pHole->m_fY);
    map.Paint();
    ASSERT_TRUE(pEnemy->m_bPictureDrawn) << "the enemy tank is seen";
    ASSERT_LT(std::hypot(pEnemy->m_fX - pHole->m_fX, pEnemy->m_fY - pHole->m_fY), 5.0f)
        << "the enemy tank stands over the position";
    // An identified contact is known by its vehicle type.
    const CVehicle* pType = map.Doc().GetDatabase()->GetVehicle(pEnemy->m_nVehicle);
    ASSERT_NE(pType, nullptr);
    ExpectPressesTakeTheUnit(map, *pEnemy, *pHole, pType->m_strName.GetString(), {"&Info...", "&Vehicle Specs..."},
                             "alone");
}

// Alone, the wire dragged under an own tank in the deployment, the tank
// drawn as a symbol; the clock runs a moment and stops, so that a press on
// the wire no longer edits it. The middle of the symbol's box shows the
// wire, and the tip there names it. At every zoom the right click opens
// the tank's menu where the tip names the tank, and none where it names
// the wire or the ground around.
TEST(ViewPressUnderDrawnUnit, AnOwnSymbolOverAnObstacleOpensItsMenuWhereTheTipNamesItAtEveryZoom)
{
    CPressMap map("view-press-symbol");
    START_DEMO(map, true);
    ASSERT_TRUE(map.App().IsDeploymentPhase());
    constexpr int kWire = 1;
    ASSERT_TRUE(map.OwnObstacle(kWire) != nullptr && map.OwnObstacle(kWire)->GetObstacleType() == CObstacle::kWire);
    // A tank with no path of its own: it stays where it stands.
    const CUnit* pTank = map.Unit("Tank 13");
    ASSERT_NE(pTank, nullptr);
    const float fX = pTank->m_fX;
    const float fY = pTank->m_fY;
    ASSERT_NE(map.Doc().MoveObstacle(kWire, 0, fX + 20.0f, fY), 0);
    map.RunClock(CDemoMap::Seconds(1));
    ASSERT_FALSE(map.App().IsDeploymentPhase());
    ASSERT_TRUE(pTank->m_fX == fX && pTank->m_fY == fY && !pTank->m_bDestroyed) << "the tank stands on the wire";

    // The tank's own menu, opened on its picture.
    const auto symbols = [&map](int nLevel)
    {
        map.View().GetViewProperties()->m_anIconStyle[nLevel] = CViewProperties::iconNato;
        map.View().ApplyViewProperties();
    };
    ASSERT_TRUE(map.UseZoomLevel(2));
    symbols(2);
    ASSERT_TRUE(map.Show(Echelon::kVehicles));
    map.CentreOn(fX, fY);
    map.Paint();
    ASSERT_TRUE(pTank->m_bSprite2) << "drawn as a symbol";
    const QPointF pt = CDemoMap::OnDrawnPicture(pTank);
    ASSERT_GE(pt.x(), 0.0);
    ASSERT_EQ(map.TipAt(pt).rfind("Tank 13, ", 0), 0u);
    const std::vector<std::string> wanted = map.RightClickMenu(pt, 0, "the tank's picture");
    ASSERT_FALSE(wanted.empty());

    const std::set<std::string> read = ExpectRimOpensWhatTheTipNames(
        map, *pTank, fX, fY, "Tank 13, ", wanted, "the tank's symbol over the wire", symbols);
    EXPECT_EQ(read.count("Wire"), 1u) << "the wire shows round the tank and through its box";
}
