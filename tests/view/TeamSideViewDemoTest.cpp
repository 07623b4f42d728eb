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

#include "app/KDRCommandIds.h"
#include "app/KDRScenario.h"
#include "battlefield/Hole.h"
#include "battlefield/HoleArray.h"
#include "battlefield/KDRHoles.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/TaskOrg.h"
#include "net/LoopbackLink.h"
#include "net/MultiplayerSession.h"
#include "orders/NodeArray.h"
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
    // With the vehicles hidden, every unit picture and echelon symbol drawn:
    // each copy shows the units its player commands as their platoons and
    // companies, and every other unit as its vehicle.
    std::vector<QRect> commands;
    std::vector<QRect> positions;  // with the vehicles hidden, the markers of every dug position drawn
    // Whether the map is compared: with the vehicles hidden at the smallest
    // scale the markers lie under the lines each copy draws from its own
    // echelon symbols to the vehicles they lead (the Overview Map still is).
    bool bMapCompared = true;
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
    // Open, with the link joined to the other players', as it is once they
    // all are in the game: dug positions go to a team-mate only over a live
    // link. The far end must outlive this copy.
    bool OpenJoined(CLoopbackLink& far)
    {
        if (!Open())
            return false;
        team_link::JoinPlayers(*App().m_pSession, far);
        return true;
    }
    // Passes every dug position and obstacle the player commands to his
    // team-mate, as his passes of a selection of them do; whether both went.
    bool PassGround()
    {
        int nPassed = 0;
        CKDRHoles* pHoles = Doc().GetHoles();
        CKDRObstacles* pObstacles = Doc().GetObstacles();
        const int anCounts[] = {pHoles != nullptr && pHoles->GetSideArray(0) != nullptr
                                    ? pHoles->GetSideArray(0)->GetSize()
                                    : 0,
                                pObstacles != nullptr && pObstacles->GetSideArray(0) != nullptr
                                    ? pObstacles->GetSideArray(0)->GetSize()
                                    : 0};
        for (int k = 0; k < 2; ++k)
        {
            CTaskOrgArray all;
            all.m_nSide = 0;
            for (int i = 0; i < anCounts[k]; ++i)
                all.Add(new CTaskOrg(i, 0));
            if (anCounts[k] > 0 && Doc().PassSelectionToPlayer(&all, 0, FALSE, k == 1, k == 0) != 0)
                ++nPassed;
        }
        return nPassed == 2;
    }
    // The echelon shown at the scale in use: the vehicles alone, or the
    // platoon and company symbols with the vehicles hidden.
    bool ShowEchelon(bool bVehicles)
    {
        if (bVehicles)
            return ShowVehiclesOnly();
        if (View().m_bShowVehicles)
            Command(ID_VIEW_ECHELON_VEHICLES);
        if (!View().m_bShowPlatoons)
            Command(ID_VIEW_ECHELON_PLATOONS);
        if (!View().m_bShowCompanies)
            Command(ID_VIEW_ECHELON_COMPANIES);
        return !View().m_bShowVehicles && View().m_bShowPlatoons && View().m_bShowCompanies;
    }
    void Take(const std::vector<SSent>& messages) { team_link::Take(*App().m_pSession, messages); }

    // Every scale from the smallest, each at the dug positions and at the
    // map's middle: the map and the Overview Map as they show.
    std::vector<SShown> ShowEverywhere(bool bVehicles = true)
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
            EXPECT_TRUE(ShowEchelon(bVehicles));
            for (const auto& centre : aCentres)
            {
                CentreOn(centre[0], centre[1]);
                SShown one;
                one.where = "zoom " + std::to_string(View().GetZoom()) + " at " + std::to_string(centre[0]) + ", " +
                            std::to_string(centre[1]) + (bVehicles ? ", vehicles shown" : ", vehicles hidden");
                one.map = Paint();
                one.obstacles = DrawnObstacleBoxes();
                one.overlaps = OverlapsOfCommanders();
                if (!bVehicles)
                {
                    one.commands = DrawnUnitsAndSymbols();
                    one.positions = DrawnPositionMarkers();
                    one.bMapCompared = nLevel > 0;
                }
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
    // Both echelons, the vehicles shown first.
    std::vector<SShown> ShowEverywhereAtEveryEchelon()
    {
        std::vector<SShown> shown = ShowEverywhere(true);
        std::vector<SShown> hidden = ShowEverywhere(false);
        shown.insert(shown.end(), hidden.begin(), hidden.end());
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

    // The box of each leg of a path of the player's own, from where its
    // mover stands, with the marks at its nodes.
    void AddPath(std::vector<QRect>& boxes, float fX, float fY, const CNodeArray* pPath)
    {
        constexpr int kNodeMark = 6;
        QPointF from = ClientOf(fX, fY);
        for (int i = 0; pPath != nullptr && i < pPath->GetSize(); ++i)
        {
            const QPointF to = ClientOf(pPath->GetAt(i)->m_fX, pPath->GetAt(i)->m_fY);
            boxes.push_back(QRectF(from, to).normalized().toAlignedRect().adjusted(-kNodeMark, -kNodeMark, kNodeMark,
                                                                                   kNodeMark));
            from = to;
        }
    }

    // The boxes of the markers of every dug position the last paint drew.
    std::vector<QRect> DrawnPositionMarkers()
    {
        std::vector<QRect> boxes;
        CKDRHoles* pHoles = Doc().GetHoles();
        for (int nSide = 0; pHoles != nullptr && nSide < 3; ++nSide)
        {
            const CHoleArray* pArray = pHoles->GetSideArray(nSide);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            {
                const CHole* pHole = pArray->GetAt(i);
                if (!pHole->IsDrawn())
                    continue;
                for (const CSprite* pSprite : {pHole->m_pBaseMarker, pHole->m_pKindMarker})
                    if (pSprite != nullptr)
                        boxes.emplace_back(pSprite->GetX(), pSprite->GetY(), pSprite->GetWidth(),
                                           pSprite->GetHeight());
            }
        }
        return boxes;
    }

    // The boxes of every unit picture and echelon symbol the last paint
    // drew, a symbol's with the lines to its vehicles.
    std::vector<QRect> DrawnUnitsAndSymbols()
    {
        std::vector<QRect> boxes;
        auto add = [&boxes](const CSprite* pSprite, BOOL bDrawn)
        {
            if (pSprite != nullptr && bDrawn)
                boxes.emplace_back(pSprite->GetX() - kArrowPen, pSprite->GetY() - kArrowPen,
                                   pSprite->GetWidth() + 2 * kArrowPen, pSprite->GetHeight() + 2 * kArrowPen);
        };
        CKDRUnits* pUnits = Doc().GetUnits();
        for (const int nKind : {0, 1, 2})
            for (int nArray = 0; CUnitArray* pArray = pUnits->GetUnitArray(nArray, nKind); ++nArray)
            {
                for (int i = 0; i < pArray->GetSize(); ++i)
                {
                    const CUnit* pUnit = pArray->GetAt(i);
                    const BOOL bShown = pUnit->m_bPictureDrawn || pUnit->m_bFrameDrawn;
                    add(pUnit->m_pSprite, pUnit->m_bPictureDrawn);
                    add(pUnit->m_pSprite2, pUnit->m_bFrameDrawn);
                    add(pUnit->m_pSprite4, bShown);
                    if (nKind == 0)
                        AddPath(boxes, pUnit->m_fX, pUnit->m_fY, pUnit->m_pPath);
                }
                if (nKind == 0)
                    break;
            }
        std::vector<const CHierarchyPlatoon*> elements;
        if (const CHierarchyArray* pOwn = pUnits->GetPresentHierarchy(0))
            elements.push_back(pOwn);
        while (!elements.empty())
        {
            const CHierarchyPlatoon* pElement = elements.back();
            elements.pop_back();
            // A symbol drawn with the lines to the vehicles it leads.
            QRect group;
            for (const CSprite* pSprite : pElement->m_apSprites)
                if (pSprite != nullptr && pElement->m_bSymbolDrawn)
                    group |= QRect(pSprite->GetX(), pSprite->GetY(), pSprite->GetWidth(), pSprite->GetHeight());
            for (int i = 0; i < pElement->GetSize(); ++i)
            {
                if (const auto* pChild = dynamic_cast<const CHierarchyPlatoon*>(pElement->GetChild(i)))
                {
                    elements.push_back(pChild);
                    // The line to a platoon's symbol, where the platoon stands.
                    if (!group.isNull() && pChild->m_pPath != nullptr && pChild->m_pPath->GetSize() > 0)
                    {
                        const QPointF pt = ClientOf(pChild->m_pPath->GetAt(0)->m_fX, pChild->m_pPath->GetAt(0)->m_fY);
                        group |= QRect(static_cast<int>(pt.x()) - 1, static_cast<int>(pt.y()) - 1, 3, 3);
                    }
                    for (const CSprite* pSprite : pChild->m_apSprites)
                        if (pSprite != nullptr && pChild->m_bSymbolDrawn && !group.isNull())
                            group |= QRect(pSprite->GetX(), pSprite->GetY(), pSprite->GetWidth(), pSprite->GetHeight());
                }
                const auto* pMember = dynamic_cast<const CHierarchyElement*>(pElement->GetChild(i));
                const CUnit* pUnit = pMember != nullptr ? pMember->GetUnit(pUnits, 0) : nullptr;
                if (pUnit != nullptr && !group.isNull())
                {
                    const QPointF pt = ClientOf(pUnit->m_fX, pUnit->m_fY);
                    group |= QRect(static_cast<int>(pt.x()) - 1, static_cast<int>(pt.y()) - 1, 3, 3);
                }
            }
            if (!group.isNull())
                boxes.push_back(group.adjusted(-kArrowPen, -kArrowPen, kArrowPen, kArrowPen));
            if (pElement->m_pPath != nullptr && pElement->m_pPath->GetSize() > 0)
                AddPath(boxes, pElement->m_pPath->GetAt(0)->m_fX, pElement->m_pPath->GetAt(0)->m_fY,
                        pElement->m_pPath);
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
    QPointF OnMarkerOnly(const CHole& hole, QPointF centre) { return OnBareHoleMarker(*Doc().GetUnits(), hole, centre); }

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

// The picture with everything outside the boxes blacked out.
QImage KeptOnly(const QImage& image, const std::vector<QRect>& boxes)
{
    QImage kept(image.size(), image.format());
    kept.fill(0);
    for (const QRect& box : boxes)
        for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), kept.height() - 1); ++y)
            for (int x = std::max(box.left(), 0); x <= std::min(box.right(), kept.width() - 1); ++x)
                kept.setPixel(x, y, image.pixel(x, y));
    return kept;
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
// team's obstacles are drawn on a team-mate's copy is not this test's; with
// the vehicles hidden, without the units and echelon symbols either, which
// each copy draws by who commands them, and the paths of its own units:
// what is compared there is the dug positions' markers where no unit lies.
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
        obstacles.insert(obstacles.end(), captain[i].commands.begin(), captain[i].commands.end());
        obstacles.insert(obstacles.end(), mate[i].commands.begin(), mate[i].commands.end());
        // With the vehicles hidden the dug positions are what both copies
        // draw alike there: the ground under the units each commands.
        std::vector<QRect> kept = captain[i].positions;
        kept.insert(kept.end(), mate[i].positions.begin(), mate[i].positions.end());
        const bool bHidden = !kept.empty();
        const QImage mateMap = Masked(bHidden ? KeptOnly(mate[i].map, kept) : mate[i].map, obstacles);
        const QImage captainMap = Masked(bHidden ? KeptOnly(captain[i].map, kept) : captain[i].map, obstacles);
        EXPECT_TRUE(!captain[i].bMapCompared || mateMap == captainMap) << "the map at " << captain[i].where << ", " << when << ": "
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

// The captain passes "A Company", every dug position and every obstacle of
// the side to his team-mate, who passes them all back: after the pass and
// after the pass back the two copies show the same map, Overview Map and
// tips, with the vehicles shown and with them hidden behind the platoon and
// company symbols.
TEST(TeamSideViewDemo, TheTeamMatesPicturesAreTheCaptainsAfterUnitsPositionsAndObstaclesArePassedAndBack)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    std::vector<SSent> sent;
    std::vector<SShown> captainPassed;
    std::vector<STip> tipsPassed;
    {
        CLoopbackLink far;
        CTeamSideMap captain("team-side-ground-captain", true, sent);
        ASSERT_TRUE(captain.OpenJoined(far));
        sent.clear();
        ASSERT_NE(captain.Pass(kCompany), 0);
        ASSERT_TRUE(captain.PassGround());
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(captain.Doc().GetHoles()->GetSideArray(0)->GetSize(), 0) << "every position is his team-mate's";
        captainPassed = captain.ShowEverywhereAtEveryEchelon();
        tipsPassed = captain.TipsOfTheSide();
    }

    std::vector<SSent> mateSent;
    std::vector<SShown> matePassedBack;
    std::vector<STip> tipsPassedBack;
    {
        CLoopbackLink far;
        CTeamSideMap mate("team-side-ground-mate", false, mateSent);
        ASSERT_TRUE(mate.OpenJoined(far));
        mate.Take(sent);
        ExpectSamePictures(captainPassed, mate.ShowEverywhereAtEveryEchelon(), "after the pass");
        mate.ExpectSameTips(tipsPassed, "after the pass");
        mateSent.clear();
        ASSERT_NE(mate.Pass(kCompany), 0);
        ASSERT_TRUE(mate.PassGround());
        ASSERT_FALSE(mateSent.empty());
        matePassedBack = mate.ShowEverywhereAtEveryEchelon();
        tipsPassedBack = mate.TipsOfTheSide();
    }

    std::vector<SSent> again;
    CLoopbackLink far;
    CTeamSideMap captain("team-side-ground-captain-again", true, again);
    ASSERT_TRUE(captain.OpenJoined(far));
    ASSERT_NE(captain.Pass(kCompany), 0);
    ASSERT_TRUE(captain.PassGround());
    captain.Take(mateSent);
    EXPECT_GT(captain.Doc().GetHoles()->GetSideArray(0)->GetSize(), 0) << "the positions are his again";
    ExpectSamePictures(matePassedBack, captain.ShowEverywhereAtEveryEchelon(), "after the pass back");
    captain.ExpectSameTips(tipsPassedBack, "after the pass back");
}
