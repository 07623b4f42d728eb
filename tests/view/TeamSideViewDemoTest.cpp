// Two copies of the demo's friendly side in a network game of three, the
// captain's and his team-mate's, in the deployment with the enemy out of
// sight of both: before and after the captain passes "A Company" (its
// tanks standing on the side's dug positions), the team-mate's map and
// Overview Map are the captain's pixel for pixel at the same scroll and
// scale, and the tip at every unit and dug position of the side reads the
// same on both. On the captain's map, the team-mate's tank standing on a
// dug position answers the cursor as a unit of the player's side that he
// does not command: its name in the tip, the menu of such a unit, and
// nothing of the position beneath it.
#include "ViewDemoMap.h"

#include "app/KDRScenario.h"
#include "battlefield/Hole.h"
#include "battlefield/HoleArray.h"
#include "battlefield/KDRHoles.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerSession.h"
#include "support/TeamLink.h"
#include "units/UnitArray.h"
#include "view/OverviewMapDlg.h"
#include "view/ViewProperties.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using team_link::SSent;

namespace
{
constexpr const char* kCompany = "A Company";
// The kinds that hold the player's side in a network game: his own units
// and his team-mates'.
constexpr int kSideKinds[] = {0, 2};
// How far a hull arrow's outline reaches beside its line (pixels).
constexpr int kArrowPen = 2;

// What a copy shows at one scroll and scale.
struct SShown
{
    std::string where;
    QImage map;
    QImage overview;
    std::vector<QRect> obstacles;  // the client boxes of the obstacles drawn
    std::vector<QRect> overlaps;   // where a unit the player commands and a team-mate's are both drawn
};

// The tip at a client point, the map centred on a map point.
struct STip
{
    std::string what;
    float fCentreX;
    float fCentreY;
    QPointF pt;
    std::string text;
};

class CTeamSideMap : public CDemoMap
{
public:
    CTeamSideMap(const char* tag, bool bCaptain, std::vector<SSent>& sent)
        : CDemoMap(tag), m_bCaptain(bCaptain), m_sent(sent)
    {
    }

    // The program started and the demo opened as the captain's copy (its
    // game under way from the set-up on) or the team-mate's (not yet
    // started, so it holds the captain's units as its neutral ones).
    bool Open()
    {
        if (!Start(false))
            return false;
        team_link::TakeSeat(App(), m_bCaptain ? team_link::ESeat::kCaptain : team_link::ESeat::kMate, m_sent);
        if (!OpenMission())
            return false;
        // Each copy marks the elements its player commands, the team-mate's
        // are his to mark.
        return Doc().GetUnits() != nullptr && ShowVehiclesOnly();
    }
    int Pass(const char* name) { return team_link::PassNamedToMate(Doc(), name); }
    void Take(const std::vector<SSent>& messages) { team_link::Take(*App().m_pSession, messages); }

    // Every scale from the smallest, each at the dug positions and at the
    // map's middle: the map and the Overview Map as they show.
    std::vector<SShown> ShowEverywhere()
    {
        std::vector<SShown> shown;
        CElevationMap* pElevation = Doc().GetGameMap()->GetElevationMap();
        const float aCentres[][2] = {{720.0f, 1630.0f},
                                     {pElevation->GetWidth() / 2.0f, pElevation->GetHeight() / 2.0f}};
        View().SetZoom(CKDRGameMap::kZoomToMinimum, TRUE);
        for (int nLevel = 0; nLevel < CViewProperties::kLevelCount; ++nLevel)
        {
            if (nLevel > 0)
                View().SetZoom(1, TRUE);
            EXPECT_TRUE(ShowVehiclesOnly());
            for (const auto& centre : aCentres)
            {
                CentreOn(centre[0], centre[1]);
                SShown one;
                one.where = "zoom " + std::to_string(View().GetZoom()) + " at " + std::to_string(centre[0]) + ", " +
                            std::to_string(centre[1]);
                one.map = Paint();
                one.obstacles = DrawnObstacleBoxes();
                one.overlaps = OverlapsOfCommanders();
                COverviewMapDlg* pOverview = View().GetOverviewMap();
                pOverview->UpdateWindow();
                CViewShell::Spin();
                const QImage* pImage = pOverview->GetBackImage();
                one.overview = pImage != nullptr ? pImage->copy() : QImage();
                shown.push_back(one);
            }
        }
        View().SetZoom(CKDRGameMap::kZoomToNormal, TRUE);
        EXPECT_TRUE(ShowVehiclesOnly());
        return shown;
    }

    // The boxes of every side's obstacles the last paint drew.
    std::vector<QRect> DrawnObstacleBoxes()
    {
        std::vector<QRect> boxes;
        CKDRObstacles* pObstacles = Doc().GetObstacles();
        for (int nSide = 0; pObstacles != nullptr && nSide < 3; ++nSide)
        {
            CObstacleArray* pArray = pObstacles->GetSideArray(nSide);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            {
                const CObstacle* pObstacle = pArray->GetAt(i);
                const CSprite* pSprite = pObstacle != nullptr ? pObstacle->GetSprite() : nullptr;
                if (pSprite != nullptr && pObstacle->IsDrawn())
                    boxes.emplace_back(pSprite->GetX(), pSprite->GetY(), pSprite->GetWidth(), pSprite->GetHeight());
            }
        }
        return boxes;
    }

    // Where a unit the player commands and one of his team-mates' were
    // both drawn by the last paint: his own lie on top there, on each copy
    // the ones that copy's player commands.
    std::vector<QRect> OverlapsOfCommanders()
    {
        auto drawnBoxes = [this](int nKind)
        {
            std::vector<QRect> boxes;
            for (int nArray = 0; CUnitArray* pArray = Doc().GetUnits()->GetUnitArray(nArray, nKind); ++nArray)
            {
                for (int i = 0; i < pArray->GetSize(); ++i)
                {
                    const CUnit* pUnit = pArray->GetAt(i);
                    QRect box;
                    for (const auto& [pSprite, bDrawn] : {std::pair(pUnit->m_pSprite, pUnit->m_bPictureDrawn),
                                                          std::pair(pUnit->m_pSprite2, pUnit->m_bFrameDrawn)})
                        if (pSprite != nullptr && bDrawn)
                            box |= QRect(pSprite->GetX(), pSprite->GetY(), pSprite->GetWidth(), pSprite->GetHeight());
                    // The hull arrow runs from the picture's middle to its
                    // head, its line as wide as its outline pen.
                    if (const CSprite* pArrow = pUnit->m_pSprite4; pArrow != nullptr && !box.isNull())
                        box |= QRect(pArrow->GetX(), pArrow->GetY(), pArrow->GetWidth(), pArrow->GetHeight())
                                   .adjusted(-kArrowPen, -kArrowPen, kArrowPen, kArrowPen);
                    if (!box.isNull())
                        boxes.push_back(box);
                }
                if (nKind == 0)
                    break;
            }
            return boxes;
        };
        std::vector<QRect> overlaps;
        for (const QRect& own : drawnBoxes(0))
            for (const QRect& mate : drawnBoxes(2))
                if (own.intersects(mate))
                    overlaps.push_back(own.intersected(mate));
        return overlaps;
    }

    // The tip the view shows with the cursor at the point.
    std::string TipAt(QPointF pt)
    {
        MoveTo(pt + QPointF(0.0, 1.0));
        MoveTo(pt);
        return View().m_strHoverText.GetString();
    }
    // The tips at every unit of the side the map draws (a point of its
    // picture) and at every dug position of the side (its middle and a
    // point of its marker that no unit covers), each with the map centred
    // on it.
    std::vector<STip> TipsOfTheSide()
    {
        std::vector<STip> tips;
        CKDRUnits* pUnits = Doc().GetUnits();
        for (const int nKind : kSideKinds)
        {
            for (int nArray = 0; CUnitArray* pArray = pUnits->GetUnitArray(nArray, nKind); ++nArray)
            {
                for (int i = 0; i < pArray->GetSize(); ++i)
                {
                    CUnit* pUnit = pArray->GetAt(i);
                    if (pUnit == nullptr || pUnit->IsCarried())
                        continue;
                    CentreOn(pUnit->m_fX, pUnit->m_fY);
                    Paint();
                    const QPointF pt = OnDrawnPicture(pUnit);
                    EXPECT_GE(pt.x(), 0.0) << pUnit->m_strName.GetString() << " is drawn";
                    if (pt.x() < 0.0)
                        continue;
                    tips.push_back({pUnit->m_strName.GetString(), pUnit->m_fX, pUnit->m_fY, pt, TipAt(pt)});
                }
                if (nKind == 0)
                    break;
            }
        }
        CKDRHoles* pHoles = Doc().GetHoles();
        for (const int nSide : kSideKinds)
        {
            CHoleArray* pArray = pHoles != nullptr ? pHoles->GetSideArray(nSide) : nullptr;
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            {
                const CHole* pHole = pArray->GetAt(i);
                CentreOn(pHole->m_fX, pHole->m_fY);
                Paint();
                const std::string what = "the dug position at " + std::to_string(pHole->m_fX) + ", " +
                                         std::to_string(pHole->m_fY);
                const QPointF centre = ClientOf(pHole->m_fX, pHole->m_fY);
                tips.push_back({what, pHole->m_fX, pHole->m_fY, centre, TipAt(centre)});
                const QPointF marker = OnMarkerOnly(*pHole, centre);
                if (marker.x() >= 0.0)
                    tips.push_back({what + " (its marker)", pHole->m_fX, pHole->m_fY, marker, TipAt(marker)});
            }
        }
        return tips;
    }
    // The same points on this copy.
    void ExpectSameTips(const std::vector<STip>& tips, const char* when)
    {
        for (const STip& tip : tips)
        {
            CentreOn(tip.fCentreX, tip.fCentreY);
            Paint();
            EXPECT_EQ(TipAt(tip.pt), tip.text) << tip.what << ", " << when;
        }
    }

    // A point of the position's drawn marker where no unit is on top.
    QPointF OnMarkerOnly(const CHole& hole, QPointF centre)
    {
        CKDRUnits* pUnits = Doc().GetUnits();
        for (int r = 0; r < 30; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                {
                    if (std::abs(dx) != r && std::abs(dy) != r)
                        continue;
                    const int x = static_cast<int>(std::lround(centre.x())) + dx;
                    const int y = static_cast<int>(std::lround(centre.y())) + dy;
                    int nArray = kUnset;
                    int nKind = kUnset;
                    BOOL bUnidentified = FALSE;
                    if (hole.MarkerContains(x, y) && pUnits->HitTestTop(x, y, nArray, nKind, bUnidentified) == kUnset)
                        return QPointF(x, y);
                }
        return QPointF(-1.0, -1.0);
    }

private:
    bool m_bCaptain;
    std::vector<SSent>& m_sent;
};

// Where two pictures of one size differ: how many pixels, within which box.
std::string Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int n = 0;
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
            {
                ++n;
                box |= QRect(x, y, 1, 1);
            }
    return std::to_string(n) + " pixels within " + std::to_string(box.left()) + "," + std::to_string(box.top()) +
           " - " + std::to_string(box.right()) + "," + std::to_string(box.bottom());
}

// The picture with the boxes blacked out.
QImage Masked(const QImage& image, const std::vector<QRect>& boxes)
{
    QImage masked = image.copy();
    for (const QRect& box : boxes)
        for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), masked.height() - 1); ++y)
            for (int x = std::max(box.left(), 0); x <= std::min(box.right(), masked.width() - 1); ++x)
                masked.setPixel(x, y, 0);
    return masked;
}

// The map pictures are compared without the obstacles' boxes: how the
// team's obstacles are drawn on a team-mate's copy is not this test's.
void ExpectSamePictures(const std::vector<SShown>& captain, const std::vector<SShown>& mate, const char* when)
{
    ASSERT_EQ(captain.size(), mate.size());
    for (size_t i = 0; i < captain.size(); ++i)
    {
        ASSERT_FALSE(captain[i].map.isNull()) << captain[i].where;
        ASSERT_FALSE(captain[i].overview.isNull()) << captain[i].where;
        EXPECT_EQ(mate[i].where, captain[i].where);
        std::vector<QRect> obstacles = captain[i].obstacles;
        obstacles.insert(obstacles.end(), mate[i].obstacles.begin(), mate[i].obstacles.end());
        obstacles.insert(obstacles.end(), captain[i].overlaps.begin(), captain[i].overlaps.end());
        obstacles.insert(obstacles.end(), mate[i].overlaps.begin(), mate[i].overlaps.end());
        const QImage mateMap = Masked(mate[i].map, obstacles);
        const QImage captainMap = Masked(captain[i].map, obstacles);
        EXPECT_TRUE(mateMap == captainMap) << "the map at " << captain[i].where << ", " << when << ": "
                                           << Differences(mateMap, captainMap);
        EXPECT_TRUE(mate[i].overview == captain[i].overview)
            << "the Overview Map with the map at " << captain[i].where << ", " << when << ": "
            << Differences(mate[i].overview, captain[i].overview);
    }
}
}  // namespace

TEST(TeamSideViewDemo, TheTeamMatesMapOverviewAndTipsAreTheCaptainsBeforeAndAfterAHandOver)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    std::vector<SSent> sent;
    std::vector<SShown> captainBefore;
    std::vector<SShown> captainAfter;
    std::vector<STip> tipsBefore;
    std::vector<STip> tipsAfter;
    {
        CTeamSideMap captain("team-side-captain", true, sent);
        ASSERT_TRUE(captain.Open());
        captainBefore = captain.ShowEverywhere();
        tipsBefore = captain.TipsOfTheSide();
        sent.clear();
        ASSERT_NE(captain.Pass(kCompany), 0);
        ASSERT_FALSE(sent.empty());
        captainAfter = captain.ShowEverywhere();
        tipsAfter = captain.TipsOfTheSide();
    }
    // Every unit of the side answers with its name, on the captain's copy.
    for (const auto* pTips : {&tipsBefore, &tipsAfter})
    {
        for (const STip& tip : *pTips)
        {
            if (tip.what.rfind("the dug position", 0) != 0)
            {
                EXPECT_EQ(tip.text.rfind(tip.what + ", ", 0), 0u) << tip.what << ": " << tip.text;
            }
        }
    }

    std::vector<SSent> mateSent;
    CTeamSideMap mate("team-side-mate", false, mateSent);
    ASSERT_TRUE(mate.Open());
    ExpectSamePictures(captainBefore, mate.ShowEverywhere(), "before the hand-over");
    mate.ExpectSameTips(tipsBefore, "before the hand-over");
    mate.Take(sent);
    ExpectSamePictures(captainAfter, mate.ShowEverywhere(), "after the hand-over");
    mate.ExpectSameTips(tipsAfter, "after the hand-over");
}

TEST(TeamSideViewDemo, ATeamMatesTankOnADugPositionAnswersTheCursorAsAUnitOfTheSide)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    std::vector<SSent> sent;
    CTeamSideMap captain("team-side-cursor", true, sent);
    ASSERT_TRUE(captain.Open());
    ASSERT_NE(captain.Pass(kCompany), 0);
    ASSERT_TRUE(captain.App().IsDeploymentPhase());

    // A tank of the company, now the team-mate's, standing on a position.
    CKDRHoles* pHoles = captain.Doc().GetHoles();
    ASSERT_NE(pHoles, nullptr);
    CHoleArray* pOwnHoles = pHoles->GetSideArray(0);
    ASSERT_NE(pOwnHoles, nullptr);
    CUnit* pTank = nullptr;
    const CHole* pUnder = nullptr;
    for (int nArray = 0; pTank == nullptr; ++nArray)
    {
        CUnitArray* pArray = captain.Doc().GetUnits()->GetUnitArray(nArray, 2);
        ASSERT_NE(pArray, nullptr) << "no tank of the team-mate's stands on a dug position";
        for (int i = 0; i < pArray->GetSize() && pTank == nullptr; ++i)
            for (int h = 0; h < pOwnHoles->GetSize(); ++h)
            {
                const CHole* pHole = pOwnHoles->GetAt(h);
                CUnit* pUnit = pArray->GetAt(i);
                if (std::hypot(pUnit->m_fX - pHole->m_fX, pUnit->m_fY - pHole->m_fY) < 5.0)
                {
                    pTank = pUnit;
                    pUnder = pHole;
                    break;
                }
            }
    }
    captain.CentreOn(pUnder->m_fX, pUnder->m_fY);
    captain.Paint();
    const QPointF pt = CTeamSideMap::OnDrawnPicture(pTank);
    ASSERT_GE(pt.x(), 0.0);

    // The tip names it.
    const std::string tip = captain.TipAt(pt);
    EXPECT_EQ(tip.rfind(std::string(pTank->m_strName.GetString()) + ", ", 0), 0u) << tip;

    // The right press opens the menu of a unit of another player: its
    // information and its vehicle type's page, nothing of the position.
    const size_t nShownBefore = captain.m_ui.GetShown().size();
    std::vector<std::string> items;
    captain.m_ui.ExpectPopupMenu(0,
                                 [&items](CMenu& menu)
                                 {
                                     for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
                                         items.push_back(menu.GetMenuString(i, MF_BYPOSITION).GetString());
                                 });
    captain.Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
    captain.Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
    CViewShell::Spin();
    EXPECT_TRUE(captain.ScriptDone());
    EXPECT_EQ(items, std::vector<std::string>({"&Info...", "&Vehicle Specs..."}));
    const auto& shown = captain.m_ui.GetShown();
    for (size_t i = nShownBefore; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].kind, CScriptedUi::Kind::PopupMenu) << "a " << shown[i].caption.GetString() << " came up";

    // The left press takes nothing beneath it either: the position stays.
    const float fHoleX = pUnder->m_fX;
    const float fHoleY = pUnder->m_fY;
    captain.Press(pt);
    captain.MoveTo(pt + QPointF(20.0, 20.0));
    captain.Release(pt + QPointF(20.0, 20.0));
    EXPECT_EQ(pUnder->m_fX, fHoleX);
    EXPECT_EQ(pUnder->m_fY, fHoleY);
}
