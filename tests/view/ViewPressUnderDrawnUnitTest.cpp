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
// dug position the player dragged under it.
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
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
