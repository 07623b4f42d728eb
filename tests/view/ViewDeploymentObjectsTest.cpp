// Obstacles and dug positions under the mouse in the deployment phase,
// through the real view on the demo, played from either side: a press and
// drag moves, and a right press opens the Obstacle or Hole Properties
// dialog of, only an object of the player's own side that the last paint
// drew under the cursor. The other side's objects (drawn, or hidden from
// him as the enemy's unseen positions are) and an own object scrolled out
// of view answer nothing, and nothing of any other object moves.
#include "ViewDemoMap.h"

#include "battlefield/Hole.h"
#include "battlefield/HoleArray.h"
#include "battlefield/HoleDlg.h"
#include "battlefield/KDRHoles.h"
#include "battlefield/ObstacleDlg.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int kOwnSide = 0;
constexpr int kOtherSide = 1;

class CDeploymentMap : public CDemoMap
{
public:
    using CDemoMap::CDemoMap;

    // No vehicle, platoon or company drawn: a press meets only what lies
    // on the ground.
    void HideUnits()
    {
        for (const auto& [nCommand, pShown] : {std::pair{ID_VIEW_ECHELON_VEHICLES, &CKDRView::m_bShowVehicles},
                                               std::pair{ID_VIEW_ECHELON_PLATOONS, &CKDRView::m_bShowPlatoons},
                                               std::pair{ID_VIEW_ECHELON_COMPANIES, &CKDRView::m_bShowCompanies}})
            if (View().*pShown)
                Command(nCommand);
    }
    size_t DialogsShown(UINT nId) const
    {
        size_t n = 0;
        for (const CScriptedUi::Prompt& prompt : m_ui.GetShown())
            n += prompt.kind == CScriptedUi::Kind::Dialog && prompt.dialogId == nId ? 1 : 0;
        return n;
    }
    // Every obstacle's and dug position's place on every side, as text.
    std::vector<std::string> Places()
    {
        std::vector<std::string> places;
        char text[96];
        for (int nSide = 0; nSide < 3; ++nSide)
        {
            if (const CObstacleArray* pArray = Doc().GetObstacles()->GetSideArray(nSide))
                for (int i = 0; i < pArray->GetSize(); ++i)
                {
                    std::snprintf(text, sizeof text, "obstacle %d/%d at %.2f,%.2f", nSide, i, pArray->GetAt(i)->m_fX,
                                  pArray->GetAt(i)->m_fY);
                    places.emplace_back(text);
                }
            if (const CHoleArray* pArray = Doc().GetHoles()->GetSideArray(nSide))
                for (int i = 0; i < pArray->GetSize(); ++i)
                {
                    std::snprintf(text, sizeof text, "hole %d/%d at %.2f,%.2f", nSide, i, pArray->GetAt(i)->m_fX,
                                  pArray->GetAt(i)->m_fY);
                    places.emplace_back(text);
                }
        }
        return places;
    }
};

// One object: an obstacle or a dug position of a side.
struct Thing
{
    bool bHole;
    int nSide;
    int nIndex;
};

std::string Describe(const Thing& thing)
{
    return std::string(thing.bHole ? "dug position " : "obstacle ") + std::to_string(thing.nSide) + "/" +
           std::to_string(thing.nIndex);
}

float& PlaceX(CDemoMap& map, const Thing& t)
{
    return t.bHole ? map.Doc().GetHoles()->GetHole(t.nIndex, t.nSide)->m_fX
                   : map.Doc().GetObstacles()->GetSideArray(t.nSide)->GetAt(t.nIndex)->m_fX;
}
float& PlaceY(CDemoMap& map, const Thing& t)
{
    return t.bHole ? map.Doc().GetHoles()->GetHole(t.nIndex, t.nSide)->m_fY
                   : map.Doc().GetObstacles()->GetSideArray(t.nSide)->GetAt(t.nIndex)->m_fY;
}
// Moves it as the game does, so that its pictures follow.
void MoveThing(CDemoMap& map, const Thing& t, float fX, float fY)
{
    if (t.bHole)
        map.Doc().MoveHole(t.nIndex, t.nSide, fX, fY);
    else
        map.Doc().MoveObstacle(t.nIndex, t.nSide, fX, fY);
}
bool IsDrawn(CDemoMap& map, const Thing& t)
{
    return t.bHole ? map.Doc().GetHoles()->GetHole(t.nIndex, t.nSide)->IsDrawn() != FALSE
                   : map.Doc().GetObstacles()->GetSideArray(t.nSide)->GetAt(t.nIndex)->IsDrawn() != FALSE;
}

// The first obstacle (not a chemical area) and the first dug position of
// each of the two played sides.
std::vector<Thing> ThingsOf(CDemoMap& map)
{
    std::vector<Thing> things;
    for (int nSide : {kOwnSide, kOtherSide})
    {
        const CObstacleArray* pObstacles = map.Doc().GetObstacles()->GetSideArray(nSide);
        for (int i = 0; pObstacles != nullptr && i < pObstacles->GetSize(); ++i)
            if (pObstacles->GetObstacle(i) != nullptr)
            {
                things.push_back({false, nSide, i});
                break;
            }
        const CHoleArray* pHoles = map.Doc().GetHoles()->GetSideArray(nSide);
        if (pHoles != nullptr && pHoles->GetSize() > 0)
            things.push_back({true, nSide, 0});
    }
    return things;
}

enum class Shown
{
    kInView,        // the map centred on it and painted
    kScrolledAway,  // painted where it stood, then scrolled far from it
};
enum class Action
{
    kDrag,
    kRightPress,
};

void RunTable(CDeploymentMap& map, const char* pszPlayed)
{
    ASSERT_TRUE(map.App().IsDeploymentPhase());
    map.HideUnits();
    const std::vector<Thing> things = ThingsOf(map);
    const float fMapWidth = static_cast<float>(map.Doc().GetGameMap()->GetElevationMap()->GetWidth());
    ASSERT_EQ(things.size(), 4u) << pszPlayed << ": an obstacle and a dug position on each side";
    for (const Thing& thing : things)
        for (const Shown shown : {Shown::kInView, Shown::kScrolledAway})
            for (const Action action : {Action::kDrag, Action::kRightPress})
            {
                const std::string what = std::string(pszPlayed) + ", " + Describe(thing) +
                                         (shown == Shown::kInView ? ", in view" : ", scrolled away") +
                                         (action == Action::kDrag ? ", press and drag" : ", right press");
                const float fHomeX = PlaceX(map, thing);
                const float fHomeY = PlaceY(map, thing);
                // The far side of the map, east or west of it.
                const float fFarX = fHomeX < fMapWidth / 2.0f ? fMapWidth - 1.0f : 0.0f;
                // Where the player sees it; for what the map does not draw,
                // its own point.
                const std::optional<QPoint> seen = map.SeenPixel(
                    fHomeX, fHomeY, [&](bool bAway) { MoveThing(map, thing, bAway ? fFarX : fHomeX, fHomeY); });
                ASSERT_FLOAT_EQ(PlaceX(map, thing), fHomeX) << what;
                if (thing.nSide == kOwnSide)
                {
                    ASSERT_TRUE(seen.has_value()) << what << ": the own object is drawn";
                    ASSERT_TRUE(IsDrawn(map, thing)) << what;
                }
                const QPointF centre = map.ClientOf(fHomeX, fHomeY);
                const QPointF pt =
                    seen.has_value() ? QPointF(*seen) : QPointF(std::round(centre.x()), std::round(centre.y()));
                if (shown == Shown::kScrolledAway)
                {
                    map.CentreOn(fFarX, fHomeY);
                    map.Repaint();
                    ASSERT_FALSE(IsDrawn(map, thing)) << what;
                }
                const bool bTaken = thing.nSide == kOwnSide && shown == Shown::kInView;
                const std::vector<std::string> before = map.Places();

                if (action == Action::kDrag)
                {
                    map.Press(pt);
                    map.MoveTo(pt + QPointF(-6.0, 4.0));
                    map.Release(pt + QPointF(-12.0, 9.0));
                    CViewShell::Spin();
                    const bool bMoved = PlaceX(map, thing) != fHomeX || PlaceY(map, thing) != fHomeY;
                    EXPECT_EQ(bMoved, bTaken) << what;
                    if (bMoved)
                        MoveThing(map, thing, fHomeX, fHomeY);
                }
                else
                {
                    const UINT nDialog = thing.bHole ? IDD_HOLE_PROPERTIES : IDD_OBSTACLE;
                    const size_t nBefore = map.DialogsShown(nDialog);
                    if (bTaken)
                        map.m_ui.ExpectDialog(nDialog, IDCANCEL);
                    map.Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
                    map.Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
                    CViewShell::Spin();
                    EXPECT_EQ(map.DialogsShown(nDialog) - nBefore, bTaken ? 1u : 0u) << what;
                    map.ScriptDone();
                }
                EXPECT_EQ(map.Places(), before) << what << ": nothing else moved";
                map.Click(Qt::Key_Escape);
            }
}
}  // namespace

TEST(ViewDeploymentObjects, OnlyTheOwnDrawnObstaclesAndDugPositionsAnswerAPress)
{
    {
        CDeploymentMap map("view-deploy-objects");
        START_DEMO(map, true);
        RunTable(map, "friendly side");
    }
    {
        CDeploymentMap map("view-deploy-objects-enemy");
        START_DEMO(map, false);
        ASSERT_TRUE(map.OpenMissionAsEnemySide());
        map.ScriptDone();
        RunTable(map, "enemy side");
    }
}
