// The demo's obstacles on every copy that plays it: the friendly captain's,
// his team-mate's and the enemy player's in a network game, and a player
// alone, as the scenario opens it and from either side chosen in the
// set-up. Every copy holds the same ground (each obstacle's place, shape
// and lanes); a route across the side's wire or the neutral ditch has the
// same nodes wherever its mover's side sees that obstacle whole; and the
// team-mate's map draws and names the side's obstacles as the captain's
// does, before and after the captain passes him one.
#include "../../../tools/demo_obstacles.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "battlefield/Breach.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/MapPicture.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerSession.h"
#include "orders/NodeArray.h"
#include "platform/ui/Display.h"
#include "platform/ui/Wnd.h"
#include "support/DemoInstall.h"
#include "support/ScriptedUi.h"
#include "support/TeamLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
using team_link::ESeat;
using team_link::SSent;
namespace obstacles = demo_obstacles;

constexpr int kVehicle = 0x1;

enum class ECopy
{
    kCaptain,        // the friendly side's captain in a network game of three
    kMate,           // his team-mate
    kEnemy,          // the enemy player
    kAlone,          // alone, the scenario as it opens
    kAloneFriendly,  // alone, the friendly side chosen in the set-up
    kAloneEnemy,     // alone, the enemy side chosen in the set-up
};

const char* NameOf(ECopy how)
{
    switch (how)
    {
    case ECopy::kCaptain: return "the captain's copy";
    case ECopy::kMate: return "the team-mate's copy";
    case ECopy::kEnemy: return "the enemy player's copy";
    case ECopy::kAlone: return "alone";
    case ECopy::kAloneFriendly: return "alone on the friendly side";
    case ECopy::kAloneEnemy: return "alone on the enemy side";
    }
    return "";
}

// The demo open on one copy. In a network game what the copy sends is
// kept, for another copy to take through its session.
class CSideCopy
{
public:
    CSideCopy(const char* tag, ECopy how) : m_demo(tag)
    {
        if (!m_demo.Write() || !m_app.InitInstance())
            return;
        const bool bNetwork = how == ECopy::kCaptain || how == ECopy::kMate || how == ECopy::kEnemy;
        if (bNetwork)
        {
            team_link::TakeSeat(m_app,
                                how == ECopy::kCaptain ? ESeat::kCaptain
                                : how == ECopy::kMate  ? ESeat::kMate
                                                       : ESeat::kEnemy,
                                m_sent);
        }
        else if (how != ECopy::kAlone)
        {
            m_app.m_bEnemySideChosen = TRUE;
            m_app.m_bEnemySideInSession = how == ECopy::kAloneEnemy;
        }
        if (m_app.OpenDocumentFile(m_demo.Scenario().string().c_str()) == nullptr)
            return;
        m_pDoc = m_app.GetActiveDocument();
    }
    ~CSideCopy()
    {
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
    }
    CSideCopy(const CSideCopy&) = delete;
    CSideCopy& operator=(const CSideCopy&) = delete;

    bool IsOpen() const { return m_pDoc != nullptr && m_pDoc->GetObstacles() != nullptr; }
    CKDRApp& App() { return m_app; }
    CKDRDoc& Doc() { return *m_pDoc; }
    CKDRObstacles& Obstacles() { return *m_pDoc->GetObstacles(); }
    CKDRGameMap& Map() { return *m_pDoc->GetGameMap(); }
    std::vector<SSent>& Sent() { return m_sent; }
    CScriptedUi& Ui() { return *m_ui; }

    // Every obstacle of the copy, whatever side holds it, as its type,
    // place, shape, density and lanes, in one sorted text.
    std::string Ground()
    {
        std::vector<std::string> lines;
        for (int nSide = 0; nSide < 3; ++nSide)
        {
            const CObstacleArray* pArray = Obstacles().GetSideArray(nSide);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            {
                const CObstacle* p = pArray->GetAt(i);
                char text[160];
                std::snprintf(text, sizeof text, "type %d at %.2f %.2f, attitude %d, %d by %d, density %d, lanes",
                              p->GetObstacleType(), p->m_fX, p->m_fY, p->m_nAttitude, p->m_nLength, p->m_nWidth,
                              p->m_nDensity);
                std::string line = text;
                for (int l = 0; l < p->m_lanes.GetSize(); ++l)
                {
                    const CBreach* pLane = p->m_lanes.GetAt(l);
                    std::snprintf(text, sizeof text, " (%.2f %.2f %.2f %.2f w %.2f)", pLane->m_fX1, pLane->m_fY1,
                                  pLane->m_fX2, pLane->m_fY2, pLane->m_fWidth);
                    line += text;
                }
                lines.push_back(line);
            }
        }
        std::sort(lines.begin(), lines.end());
        std::string ground;
        for (const std::string& line : lines)
            ground += line + "\n";
        return ground;
    }

    // The route the builder makes for one of the player's own vehicles from
    // the first point to the second, as its nodes.
    std::vector<std::pair<float, float>> Route(float x1, float y1, float x2, float y2)
    {
        CNodeArray path;
        path.AddNode(x1, y1);
        path.AddNode(x2, y2);
        CTaskOrgArray mover;
        mover.m_nSide = 0;
        float x = 0.0f;
        float y = 0.0f;
        path.BuildRoute(kUnset, 0.0f, 0.0f, &x, &y, m_pDoc->GetUnits(), &Obstacles(), &mover, nullptr, &Map(),
                        nullptr, CString(), kVehicle, kUnset, FALSE, kUnsetFloat, FALSE);
        std::vector<std::pair<float, float>> nodes;
        for (int i = 0; i < path.GetSize(); ++i)
            nodes.emplace_back(path.GetAt(i)->m_fX, path.GetAt(i)->m_fY);
        return nodes;
    }

    // Whether the straight leg between the points is blocked for one of
    // the player's own vehicles.
    bool LegBlocked(float x1, float y1, float x2, float y2)
    {
        return Map().FindSegmentBlock(&Obstacles(), x1, y1, x2, y2, nullptr, nullptr, 0.0f, 0.0f, kVehicle, 0, nullptr,
                                      nullptr, nullptr, nullptr, kUnset) != 0;
    }

    // The obstacle layers alone, drawn with the map at the zoom and centred
    // on the point: the back surface's pixels, row after row.
    std::vector<COLORREF> ObstaclePicture(float fZoom, float fX, float fY)
    {
        CKDRGameMap& map = Map();
        map.ChangeZoom(CKDRGameMap::kZoomToNormal, nullptr);
        for (float f = 1.0f; f < fZoom; f *= 2.0f)
            map.ChangeZoom(1, nullptr);
        for (float f = 1.0f; f > fZoom; f *= 0.5f)
            map.ChangeZoom(0, nullptr);
        CSurface* pBack = m_app.m_pDisplay->GetBackSurface();
        int px = 0;
        int py = 0;
        map.GetElevationMap()->MapToPixel(fX, fY, &px, &py);
        map.GetMapPicture()->SetScroll(px - static_cast<int>(pBack->GetWidth() / (2.0f * fZoom)),
                                       py - static_cast<int>(pBack->GetHeight() / (2.0f * fZoom)));
        pBack->ColorFill(CRect(0, 0, pBack->GetWidth(), pBack->GetHeight()), 0);
        m_pDoc->ForgetDrawnObstaclesAndHoles();
        m_pDoc->UpdateOwnSideObstacles();
        m_pDoc->UpdateOtherSideObstacles();
        std::vector<COLORREF> pixels;
        for (int y = 0; y < pBack->GetHeight(); ++y)
            for (int x = 0; x < pBack->GetWidth(); ++x)
                pixels.push_back(pBack->GetPixel(x, y));
        return pixels;
    }

    // The tip's obstacle text at every point 4 m apart over the box around
    // the point, as the map was last drawn.
    std::vector<std::string> Tips(float fX, float fY, float fHalfWidth, float fHalfHeight)
    {
        std::vector<std::string> tips;
        for (float y = fY - fHalfHeight; y <= fY + fHalfHeight; y += 4.0f)
            for (float x = fX - fHalfWidth; x <= fX + fHalfWidth; x += 4.0f)
                tips.push_back(m_pDoc->GetObstacleName(x, y).GetString());
        return tips;
    }

private:
    std::vector<SSent> m_sent;
    CDemoInstall m_demo;
    ScopedScriptedUi m_ui;
    CKDRApp m_app;
    CKDRDoc* m_pDoc = nullptr;
};

// What a copy shows of the side's obstacles at every scale and spot.
struct SShown
{
    std::vector<std::vector<COLORREF>> pictures;
    std::vector<std::vector<std::string>> tips;
};

struct SSpot
{
    const char* what;
    float fX;
    float fY;
    float fHalfWidth;  // the box the tips are read over
    float fHalfHeight;
};

const SSpot kSpots[] = {
    {"the mine field", obstacles::kMineFieldX, obstacles::kMineFieldY, 170.0f, 40.0f},
    {"the wire", obstacles::kWireX, obstacles::kWireY, 140.0f, 16.0f},
    {"the neutral ditch", obstacles::kDitchX, obstacles::kDitchY, 70.0f, 14.0f},
    {"the enemy's crater", obstacles::kCraterX, obstacles::kCraterY, 20.0f, 20.0f},
};
const float kScales[] = {0.5f, 1.0f, 2.0f};

SShown Show(CSideCopy& copy)
{
    SShown shown;
    for (float fZoom : kScales)
        for (const SSpot& spot : kSpots)
        {
            shown.pictures.push_back(copy.ObstaclePicture(fZoom, spot.fX, spot.fY));
            shown.tips.push_back(copy.Tips(spot.fX, spot.fY, spot.fHalfWidth, spot.fHalfHeight));
        }
    return shown;
}

void ExpectShownAlike(const SShown& captain, const SShown& mate, const char* when)
{
    ASSERT_EQ(captain.pictures.size(), mate.pictures.size());
    size_t k = 0;
    for (float fZoom : kScales)
        for (const SSpot& spot : kSpots)
        {
            const std::vector<COLORREF>& a = captain.pictures[k];
            const std::vector<COLORREF>& b = mate.pictures[k];
            ASSERT_EQ(a.size(), b.size());
            size_t nDiffer = 0;
            size_t nDrawn = 0;
            for (size_t i = 0; i < a.size(); ++i)
            {
                nDiffer += a[i] != b[i] ? 1 : 0;
                nDrawn += a[i] != RGB(0, 0, 0) ? 1 : 0;
            }
            EXPECT_GT(nDrawn, 0u) << spot.what << " at scale " << fZoom << " " << when;
            EXPECT_EQ(nDiffer, 0u) << "pixels of " << spot.what << " at scale " << fZoom << " differ " << when;
            EXPECT_EQ(captain.tips[k], mate.tips[k]) << "tips over " << spot.what << " at scale " << fZoom << " "
                                                     << when;
            ++k;
        }
}

// The index of the obstacle of that type in the side's array; kUnset none.
int IndexOfType(CKDRObstacles& all, int nSide, int nType)
{
    const CObstacleArray* pArray = all.GetSideArray(nSide);
    for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        if (pArray->GetAt(i)->GetObstacleType() == nType)
            return i;
    return kUnset;
}
}  // namespace

// Every copy holds the same ground, the scenario's lanes included; a route
// laid straight across the side's wire or across the neutral ditch is led
// round it, node for node alike on every copy that sees it whole.
TEST(TeamObstaclesDemo, EveryCopyHoldsTheGroundAndLeadsRoutesRoundTheSidesAndTheNeutralObstacles)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    struct SRoute
    {
        const char* what;
        float x1, y1, x2, y2;
        std::vector<ECopy> copies;  // the first is the one the others match
    };
    const SRoute routes[] = {
        {"across the side's wire", obstacles::kWireX, obstacles::kWireY - 100.0f, obstacles::kWireX,
         obstacles::kWireY + 100.0f, {ECopy::kCaptain, ECopy::kMate, ECopy::kAlone, ECopy::kAloneFriendly}},
        {"across the neutral ditch", obstacles::kDitchX, obstacles::kDitchY - 100.0f, obstacles::kDitchX,
         obstacles::kDitchY + 100.0f,
         {ECopy::kCaptain, ECopy::kMate, ECopy::kEnemy, ECopy::kAlone, ECopy::kAloneFriendly, ECopy::kAloneEnemy}},
    };
    const ECopy copies[] = {ECopy::kCaptain, ECopy::kMate,          ECopy::kEnemy,
                            ECopy::kAlone,   ECopy::kAloneFriendly, ECopy::kAloneEnemy};
    std::string captainGround;
    std::map<std::pair<int, ECopy>, std::vector<std::pair<float, float>>> built;
    for (ECopy how : copies)
    {
        CSideCopy copy("team-obstacles-routes", how);
        ASSERT_TRUE(copy.IsOpen()) << NameOf(how);
        const std::string ground = copy.Ground();
        if (how == ECopy::kCaptain)
        {
            captainGround = ground;
            EXPECT_NE(ground.find(" lanes ("), std::string::npos) << "the scenario's lane through the mine field";
        }
        else
            EXPECT_EQ(ground, captainGround) << NameOf(how);
        for (int r = 0; r < 2; ++r)
        {
            const SRoute& route = routes[r];
            if (std::find(route.copies.begin(), route.copies.end(), how) == route.copies.end())
                continue;
            EXPECT_TRUE(copy.LegBlocked(route.x1, route.y1, route.x2, route.y2)) << route.what << " " << NameOf(how);
            const auto nodes = copy.Route(route.x1, route.y1, route.x2, route.y2);
            EXPECT_GT(nodes.size(), 2u) << route.what << " " << NameOf(how);
            for (size_t i = 1; i < nodes.size(); ++i)
                EXPECT_FALSE(copy.LegBlocked(nodes[i - 1].first, nodes[i - 1].second, nodes[i].first,
                                             nodes[i].second))
                    << route.what << " " << NameOf(how) << ", leg " << i;
            built[{r, how}] = nodes;
            const auto& first = built[{r, route.copies.front()}];
            EXPECT_EQ(nodes, first) << route.what << ": " << NameOf(how) << " and " << NameOf(route.copies.front());
        }
    }
}

// The team-mate's map draws the side's obstacles, the neutral ditch and the
// enemy's crater pixel for pixel as the captain's map does at three scales,
// and its tip names the same obstacle and lane at every point around them;
// after the captain passes the wire to him, too.
TEST(TeamObstaclesDemo, TheTeamMatesMapDrawsAndNamesTheSidesObstaclesAsTheCaptainsDoes)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    SShown captainBefore;
    SShown captainAfter;
    std::vector<SSent> sent;
    {
        CSideCopy captain("team-obstacles-captain", ECopy::kCaptain);
        ASSERT_TRUE(captain.IsOpen());
        captainBefore = Show(captain);
        // The captain's own names, read where the last paint left the map
        // (the crater's scale 2): the lane, the field, the wire, the ditch.
        captain.ObstaclePicture(1.0f, obstacles::kMineFieldX, obstacles::kMineFieldY);
        EXPECT_EQ(captain.Doc().GetObstacleName(obstacles::kMineFieldX, obstacles::kMineFieldY),
                  "Mine Field Breach Lane");
        EXPECT_EQ(captain.Doc().GetObstacleName(obstacles::kMineFieldX + 60.0f, obstacles::kMineFieldY),
                  "Mine Field");
        captain.ObstaclePicture(1.0f, obstacles::kWireX, obstacles::kWireY);
        EXPECT_EQ(captain.Doc().GetObstacleName(obstacles::kWireX, obstacles::kWireY), "Wire");
        captain.ObstaclePicture(1.0f, obstacles::kDitchX, obstacles::kDitchY);
        EXPECT_EQ(captain.Doc().GetObstacleName(obstacles::kDitchX, obstacles::kDitchY), "Tank Ditch");

        const int nWire = IndexOfType(captain.Obstacles(), 0, CObstacle::kWire);
        ASSERT_NE(nWire, kUnset);
        CTaskOrgArray wire;
        wire.m_nSide = 0;
        wire.Add(new CTaskOrg(nWire, 0));
        captain.Sent().clear();
        ASSERT_NE(captain.Doc().PassSelectionToPlayer(&wire, 0, FALSE, TRUE, FALSE), 0);
        EXPECT_EQ(IndexOfType(captain.Obstacles(), 0, CObstacle::kWire), kUnset) << "the wire is his team-mate's";
        captainAfter = Show(captain);
        sent = captain.Sent();
    }
    ASSERT_FALSE(sent.empty());

    CSideCopy mate("team-obstacles-mate", ECopy::kMate);
    ASSERT_TRUE(mate.IsOpen());
    EXPECT_EQ(IndexOfType(mate.Obstacles(), 0, CObstacle::kWire), kUnset) << "the captain's wire is not his yet";
    ExpectShownAlike(captainBefore, Show(mate), "before the pass");
    team_link::Take(*mate.App().m_pSession, sent);
    EXPECT_NE(IndexOfType(mate.Obstacles(), 0, CObstacle::kWire), kUnset) << "the wire is the team-mate's own";
    ExpectShownAlike(captainAfter, Show(mate), "after the pass");
}
