// The demo's ground on every copy that plays it: the friendly captain's,
// his team-mate's, the enemy captain's and his team-mate's in a network
// game, and a player alone, as the scenario opens it and from either side
// chosen in the set-up. Every copy holds the same ground: each obstacle and
// chemical area, its place, shape and lanes (those in force and those a
// move set aside), and every side's dug positions, the neutral one too; a
// route across the side's wire, its mine field, the neutral ditch or the
// enemy's chemical area has the same nodes wherever its mover's side sees
// that object whole; a team-mate's map draws and names the side's ground
// as his captain's does, before and after a pass and a pass back; and a
// mine field moved off its lane, saved, reloaded, passed, put back and
// passed back has its lane again on every copy.
#include "../../../tools/demo_holes.h"
#include "../../../tools/demo_obstacles.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "app/SaveGameDlg.h"
#include "battlefield/Breach.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/Hole.h"
#include "battlefield/HoleArray.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/KDRHoles.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/MapPicture.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "battlefield/PlayersSide.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "orders/NodeArray.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/ui/Display.h"
#include "platform/ui/Wnd.h"
#include "support/DemoInstall.h"
#include "support/ScriptedUi.h"
#include "support/TeamLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using team_link::ESeat;
using team_link::SSent;
namespace obstacles = demo_obstacles;
namespace holes = demo_holes;

constexpr int kVehicle = 0x1;

enum class ECopy
{
    kCaptain,        // the friendly side's captain in a network game of three
    kMate,           // his team-mate
    kEnemy,          // the enemy player, his side's captain
    kEnemyMate,      // the enemy captain's team-mate in a game of four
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
    case ECopy::kEnemyMate: return "the enemy team-mate's copy";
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
        const bool bNetwork =
            how == ECopy::kCaptain || how == ECopy::kMate || how == ECopy::kEnemy || how == ECopy::kEnemyMate;
        if (bNetwork)
        {
            team_link::TakeSeat(m_app,
                                how == ECopy::kCaptain ? ESeat::kCaptain
                                : how == ECopy::kMate  ? ESeat::kMate
                                : how == ECopy::kEnemy ? ESeat::kEnemy
                                                       : ESeat::kEnemyMate,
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
                // All the obstacle keeps, as a saved game writes it (its
                // lanes set aside too), in the plain class: the contacts
                // are each copy's own.
                line += ", record" + RecordOf(*p);
                lines.push_back(line);
            }
        }
        CKDRHoles* pHoles = m_pDoc->GetHoles();
        for (int nSide = 0; pHoles != nullptr && nSide < 3; ++nSide)
        {
            const CHoleArray* pArray = pHoles->GetSideArray(nSide);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            {
                const CHole* p = pArray->GetAt(i);
                char text[120];
                std::snprintf(text, sizeof text, "dug position of kind %d at %.2f %.2f facing %.4f", p->m_nKind,
                              p->m_fX, p->m_fY, p->m_fFacing);
                lines.push_back(text);
            }
        }
        std::sort(lines.begin(), lines.end());
        std::string ground;
        for (const std::string& line : lines)
            ground += line + "\n";
        return ground;
    }

    // Passes the player's obstacle of that index to his team-mate, as his
    // pass of a selection of it does; what the copy sends from here on is
    // kept alone. The document's answer.
    int PassObstacle(int nIndex)
    {
        CTaskOrgArray selection;
        selection.m_nSide = 0;
        selection.Add(new CTaskOrg(nIndex, 0));
        m_sent.clear();
        return m_pDoc->PassSelectionToPlayer(&selection, 0, FALSE, TRUE, FALSE);
    }

    static std::string RecordOf(const CObstacle& obstacle)
    {
        std::unique_ptr<CObstacle> pPlain(obstacle.CopyAs(FALSE));
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            pPlain->Serialize(ar);
            ar.Close();
        }
        std::string hex;
        for (const BYTE b : file.GetData())
        {
            char two[4];
            std::snprintf(two, sizeof two, " %02x", b);
            hex += two;
        }
        return hex;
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

    // The obstacle and dug-position layers alone, drawn with the map at the zoom and centred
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
        m_pDoc->DrawHoles();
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

// The enemy side's ground as its own players see it whole: the chemical
// area, the crater and the neutral ditch with the neutral dug position
// behind it.
const SSpot kEnemySpots[] = {
    {"the enemy's chemical area", obstacles::kChemX, obstacles::kChemY, 110.0f, 110.0f},
    {"the enemy's crater", obstacles::kCraterX, obstacles::kCraterY, 20.0f, 20.0f},
    {"the neutral ditch", obstacles::kDitchX, obstacles::kDitchY, 70.0f, 14.0f},
};

template <size_t N>
SShown Show(CSideCopy& copy, const SSpot (&spots)[N])
{
    SShown shown;
    for (float fZoom : kScales)
        for (const SSpot& spot : spots)
        {
            shown.pictures.push_back(copy.ObstaclePicture(fZoom, spot.fX, spot.fY));
            shown.tips.push_back(copy.Tips(spot.fX, spot.fY, spot.fHalfWidth, spot.fHalfHeight));
        }
    return shown;
}

SShown Show(CSideCopy& copy) { return Show(copy, kSpots); }

template <size_t N>
void ExpectShownAlike(const SShown& captain, const SShown& mate, const char* when, const SSpot (&spots)[N])
{
    ASSERT_EQ(captain.pictures.size(), mate.pictures.size());
    size_t k = 0;
    for (float fZoom : kScales)
        for (const SSpot& spot : spots)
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

void ExpectShownAlike(const SShown& captain, const SShown& mate, const char* when)
{
    ExpectShownAlike(captain, mate, when, kSpots);
}

// A route's nodes, for a failure's message.
std::string Described(const std::vector<std::pair<float, float>>& nodes)
{
    std::string text;
    for (const auto& [x, y] : nodes)
        text += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return text;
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

// Every copy holds the same ground, the scenario's lanes, the enemy's
// chemical area and every side's dug positions, the neutral one included;
// a route laid straight across the side's wire, beside the mine field's
// lane, across the neutral ditch or across the enemy's chemical area is led
// round it (or through the lane), node for node alike on every copy that
// sees it whole.
TEST(TeamObstaclesDemo, EveryCopyHoldsTheGroundAndLeadsRoutesRoundTheSidesAndTheNeutralObstacles)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    struct SRoute
    {
        const char* what;
        float x1, y1, x2, y2;
        std::vector<ECopy> copies;  // the first is the one the others match
        bool bLedRound = true;      // the builder finds a way past (none round a chemical area)
    };
    const std::vector<ECopy> friendly = {ECopy::kCaptain, ECopy::kMate, ECopy::kAlone, ECopy::kAloneFriendly};
    const std::vector<ECopy> enemy = {ECopy::kEnemy, ECopy::kEnemyMate, ECopy::kAloneEnemy};
    const SRoute routes[] = {
        {"across the side's wire", obstacles::kWireX, obstacles::kWireY - 100.0f, obstacles::kWireX,
         obstacles::kWireY + 100.0f, friendly},
        {"across the mine field beside its lane", obstacles::kMineFieldX + 60.0f, obstacles::kMineFieldY - 100.0f,
         obstacles::kMineFieldX + 60.0f, obstacles::kMineFieldY + 100.0f, friendly},
        {"across the neutral ditch", obstacles::kDitchX, obstacles::kDitchY - 100.0f, obstacles::kDitchX,
         obstacles::kDitchY + 100.0f,
         {ECopy::kCaptain, ECopy::kMate, ECopy::kEnemy, ECopy::kEnemyMate, ECopy::kAlone, ECopy::kAloneFriendly,
          ECopy::kAloneEnemy}},
        {"across the enemy's chemical area", obstacles::kChemX - 200.0f, obstacles::kChemY, obstacles::kChemX + 200.0f,
         obstacles::kChemY, enemy, false},
    };
    const ECopy copies[] = {ECopy::kCaptain,   ECopy::kMate,  ECopy::kEnemy,         ECopy::kEnemyMate,
                            ECopy::kAlone,     ECopy::kAloneFriendly, ECopy::kAloneEnemy};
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
            EXPECT_NE(ground.find("type 16 at"), std::string::npos) << "the enemy's chemical area";
            char neutral[80];
            std::snprintf(neutral, sizeof neutral, "dug position of kind %d at %.2f %.2f", CHole::kVehicle,
                          holes::kNeutralX, holes::kNeutralY);
            EXPECT_NE(ground.find(neutral), std::string::npos) << "the neutral dug position";
        }
        else
            EXPECT_EQ(ground, captainGround) << NameOf(how);
        for (int r = 0; r < static_cast<int>(std::size(routes)); ++r)
        {
            const SRoute& route = routes[r];
            if (std::find(route.copies.begin(), route.copies.end(), how) == route.copies.end())
                continue;
            EXPECT_TRUE(copy.LegBlocked(route.x1, route.y1, route.x2, route.y2)) << route.what << " " << NameOf(how);
            const auto nodes = copy.Route(route.x1, route.y1, route.x2, route.y2);
            if (route.bLedRound)
            {
                EXPECT_GT(nodes.size(), 2u) << route.what << " " << NameOf(how);
            }
            for (size_t i = 1; route.bLedRound && i < nodes.size(); ++i)
                EXPECT_FALSE(copy.LegBlocked(nodes[i - 1].first, nodes[i - 1].second, nodes[i].first,
                                             nodes[i].second))
                    << route.what << " " << NameOf(how) << ", leg " << i << " of" << Described(nodes);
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
        ASSERT_NE(captain.PassObstacle(nWire), 0);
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

// On the enemy side the team-mate's map draws and names the side's ground as
// his captain's does: the chemical area his captain's copy holds, the
// crater, and the neutral ditch with the neutral dug position behind it.
TEST(TeamObstaclesDemo, TheEnemyTeamMatesMapDrawsAndNamesTheSidesGroundAsHisCaptainsDoes)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    SShown captainShown;
    std::string captainGround;
    {
        CSideCopy captain("team-obstacles-enemy-captain", ECopy::kEnemy);
        ASSERT_TRUE(captain.IsOpen());
        captainShown = Show(captain, kEnemySpots);
        captainGround = captain.Ground();
    }
    CSideCopy mate("team-obstacles-enemy-mate", ECopy::kEnemyMate);
    ASSERT_TRUE(mate.IsOpen());
    EXPECT_EQ(mate.Ground(), captainGround);
    const int nChem = IndexOfType(mate.Obstacles(), players_side::kTeamMatesSide, CObstacle::kChemArea);
    ASSERT_NE(nChem, kUnset) << "the chemical area is his captain's, as its side's obstacles are";
    EXPECT_EQ(IndexOfType(mate.Obstacles(), 0, CObstacle::kChemArea), kUnset) << "not his to command";
    ExpectShownAlike(captainShown, Show(mate, kEnemySpots), "on the enemy side", kEnemySpots);
}

// The captain drags the mine field off its lane, saves and reopens his game,
// and passes the field to his team-mate, who puts it back where the lane
// was cut and passes it back. Every copy, the enemy player's too (who sees
// only the moves), has the field with its lane again; before the team-mate
// puts it back, his copy holds what the captain's does, the lane set aside.
TEST(TeamObstaclesDemo, AMineFieldMovedOffItsLaneSavedPassedPutBackAndPassedBackHasItsLaneOnEveryCopy)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    constexpr float kAwayY = obstacles::kMineFieldY + 200.0f;
    // The captain's part, up to the pass; what he sent from the save on.
    auto captainPlays = [kAwayY](CSideCopy& captain, const char* name)
    {
        ASSERT_TRUE(captain.IsOpen());
        ASSERT_TRUE(captain.App().IsDeploymentPhase());
        int nField = IndexOfType(captain.Obstacles(), 0, CObstacle::kMineField);
        ASSERT_NE(nField, kUnset);
        ASSERT_NE(captain.Doc().MoveObstacle(nField, 0, obstacles::kMineFieldX, kAwayY), 0);
        EXPECT_TRUE(captain.Obstacles().GetObstacle(nField, 0)->m_lanes.IsEmpty()) << "the lane stays behind";
        const std::string moved = captain.Ground();
        captain.Ui().ExpectDialog(IDD_SAVE_GAME, IDOK, [name](CDialog& d) { d.SetDlgItemText(IDC_SAVE_NAME, name); });
        ASSERT_TRUE(captain.Doc().DoSave(nullptr, TRUE));
        ASSERT_TRUE(captain.Doc().OpenSavedGame(captain.App().m_pSession->m_strGameFile));
        EXPECT_EQ(captain.Ground(), moved) << "the saved game keeps the lane set aside";
        nField = IndexOfType(captain.Obstacles(), 0, CObstacle::kMineField);
        ASSERT_NE(nField, kUnset);
        ASSERT_NE(captain.PassObstacle(nField), 0);
        EXPECT_EQ(IndexOfType(captain.Obstacles(), 0, CObstacle::kMineField), kUnset) << "the field is his mate's";
    };
    std::vector<SSent> captainSent;
    std::string captainGround;
    {
        CSideCopy captain("team-obstacles-lane-captain", ECopy::kCaptain);
        captainPlays(captain, "lanes");
        if (HasFatalFailure())
            return;
        captainSent = captain.Sent();
        captainGround = captain.Ground();
    }

    std::vector<SSent> mateSent;
    std::string mateGround;
    {
        CSideCopy mate("team-obstacles-lane-mate", ECopy::kMate);
        ASSERT_TRUE(mate.IsOpen());
        team_link::Take(*mate.App().m_pSession, captainSent);
        EXPECT_EQ(mate.Ground(), captainGround) << "the field passed with its lane set aside";
        const int nField = IndexOfType(mate.Obstacles(), 0, CObstacle::kMineField);
        ASSERT_NE(nField, kUnset) << "the field is the team-mate's own";
        ASSERT_NE(mate.Doc().MoveObstacle(nField, 0, obstacles::kMineFieldX, obstacles::kMineFieldY), 0);
        EXPECT_EQ(mate.Obstacles().GetObstacle(nField, 0)->m_lanes.GetSize(), 1) << "put back, it has its lane";
        ASSERT_NE(mate.PassObstacle(nField), 0);
        mateSent = mate.Sent();
        mateGround = mate.Ground();
        EXPECT_NE(mateGround.find(" lanes ("), std::string::npos) << "the team-mate's copy after the pass back";
    }

    {
        CSideCopy captain("team-obstacles-lane-captain-again", ECopy::kCaptain);
        captainPlays(captain, "again");
        if (HasFatalFailure())
            return;
        team_link::Take(*captain.App().m_pSession, mateSent);
        EXPECT_NE(IndexOfType(captain.Obstacles(), 0, CObstacle::kMineField), kUnset) << "the field is his again";
        EXPECT_EQ(captain.Ground(), mateGround) << "the captain's copy after the pass back";
    }

    // The enemy player takes the records of the side's obstacles each sent;
    // the hand-overs are not his.
    CSideCopy enemy("team-obstacles-lane-enemy", ECopy::kEnemy);
    ASSERT_TRUE(enemy.IsOpen());
    for (const auto* pSent : {&captainSent, &mateSent})
    {
        std::vector<SSent> records;
        std::copy_if(pSent->begin(), pSent->end(), std::back_inserter(records),
                     [](const SSent& message) { return message.dwType == NETUPDATE_OBSTACLES; });
        EXPECT_FALSE(records.empty());
        team_link::Take(*enemy.App().m_pSession, records);
    }
    EXPECT_EQ(enemy.Ground(), mateGround) << "the enemy player's copy";
}

namespace
{
// How many pixels of the sprite's sheet have the colour.
int CountPixels(const CSprite* pSprite, COLORREF cr)
{
    CFrameSurface* pSheet = pSprite != nullptr ? pSprite->GetSheet() : nullptr;
    int nCount = 0;
    for (int y = 0; pSheet != nullptr && y < pSheet->GetHeight(); ++y)
        for (int x = 0; x < pSheet->GetWidth(); ++x)
            nCount += pSheet->GetPixel(x, y) == cr ? 1 : 0;
    return nCount;
}

// Whether the sprite shows the catalogue picture of that name (the base
// marker turns its frame with the facing: its sheet is enough).
bool Shows(CKDRApp& app, const CSprite* pSprite, const CString& strName, bool bFrame)
{
    int nFrame = 0;
    const CPiece* pPiece = app.GetSymbolCatalogue()->FindNamedPicture(strName, &nFrame);
    return pSprite != nullptr && pPiece != nullptr && pSprite->GetSheet() == pPiece->GetSurface() &&
           (!bFrame || pSprite->GetFrame() == nFrame);
}
}  // namespace

// The neutral dug position goes where the neutral ditch goes, on every
// seat: drawn whole, in the player's own colours as the ditch is (the
// enemy's players see their own turned round: the ditch red, the position
// orange), and taken by a press on the copies that place the ditch (from
// the side that holds the ditch there), by none on the others.
TEST(TeamObstaclesDemo, TheNeutralDugPositionIsDrawnAndPlacedAsTheNeutralDitchOnEverySeat)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const ECopy copies[] = {ECopy::kCaptain,   ECopy::kMate,  ECopy::kEnemy,         ECopy::kEnemyMate,
                            ECopy::kAlone,     ECopy::kAloneFriendly, ECopy::kAloneEnemy};
    for (ECopy how : copies)
    {
        CSideCopy copy("team-obstacles-neutral-position", how);
        ASSERT_TRUE(copy.IsOpen()) << NameOf(how);
        CKDRHoles* pHoles = copy.Doc().GetHoles();
        ASSERT_NE(pHoles, nullptr) << NameOf(how);
        const CHole* pNeutral = nullptr;
        for (int nSide = 0; nSide < 3 && pNeutral == nullptr; ++nSide)
        {
            const CHoleArray* pArray = pHoles->GetSideArray(nSide);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
                if (pArray->GetAt(i)->m_fX == holes::kNeutralX && pArray->GetAt(i)->m_fY == holes::kNeutralY)
                    pNeutral = pArray->GetAt(i);
        }
        ASSERT_NE(pNeutral, nullptr) << NameOf(how);

        copy.ObstaclePicture(1.0f, holes::kNeutralX, holes::kNeutralY);
        EXPECT_TRUE(pNeutral->IsDrawn()) << NameOf(how);
        const bool bEnemySeat = how == ECopy::kEnemy || how == ECopy::kEnemyMate || how == ECopy::kAloneEnemy;
        const CString strOwnColour = bEnemySeat ? "Orange" : "Green";
        EXPECT_TRUE(Shows(copy.App(), pNeutral->m_pBaseMarker, "Hole Marker " + strOwnColour, false))
            << NameOf(how) << ": the position's marker is not " << strOwnColour.GetString();
        EXPECT_TRUE(Shows(copy.App(), pNeutral->m_pKindMarker, "Vehicle Hole Marker " + strOwnColour, true))
            << NameOf(how) << ": the position's kind marker is not " << strOwnColour.GetString();
        const CObstacle* pDitch = nullptr;
        for (int nSide = 0; nSide < 3 && pDitch == nullptr; ++nSide)
        {
            const CObstacleArray* pArray = copy.Obstacles().GetSideArray(nSide);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
                if (pArray->GetAt(i)->m_fX == obstacles::kDitchX && pArray->GetAt(i)->m_fY == obstacles::kDitchY)
                    pDitch = pArray->GetAt(i);
        }
        ASSERT_NE(pDitch, nullptr) << NameOf(how);
        constexpr COLORREF kLightRed = RGB(0xFF, 0xC4, 0xC4);
        constexpr COLORREF kLightGreen = RGB(0xC4, 0xFF, 0xC4);
        EXPECT_GT(CountPixels(pDitch->GetSprite(), bEnemySeat ? kLightRed : kLightGreen), 0) << NameOf(how);
        EXPECT_EQ(CountPixels(pDitch->GetSprite(), bEnemySeat ? kLightGreen : kLightRed), 0) << NameOf(how);
        int nDitchSide = kUnset;
        const int nDitch = copy.Doc().FindObstacleAt(obstacles::kDitchX, obstacles::kDitchY, nDitchSide);
        int nHoleSide = kUnset;
        const int nHole = copy.Doc().FindHoleAt(holes::kNeutralX, holes::kNeutralY, nHoleSide);
        EXPECT_EQ(nHole != kUnset, nDitch != kUnset) << NameOf(how);
        EXPECT_EQ(nHoleSide, nDitchSide) << NameOf(how);
        const bool bPlaces = how == ECopy::kCaptain || how == ECopy::kAlone || how == ECopy::kAloneFriendly ||
                             how == ECopy::kAloneEnemy;
        EXPECT_EQ(nHole != kUnset, bPlaces) << NameOf(how);
    }
}
