// The enemy company's "Hold the Saddle" in the demo: once play begins its
// support platoon has positions facing the road it defends, and the lanes
// of its breach force run 20 m apart across the friendly mine field north
// of the lake. A game saved while the company counterattacks through the
// field holds its lanes with their breachers' names; reopened, the order
// plays on with the same lanes.

#include "AIOrderPhase.h"
#include "DocTestSupport.h"
#include "SeededPasses.h"

#include "../../tools/demo_obstacles.h"
#include "../../tools/demo_orders.h"
#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "battlefield/AITerrain.h"
#include "battlefield/AITerrainArray.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/UnitOrderArray.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr DWORD kPassMs = 750;
constexpr float kRate = 4.0f;  // three game seconds a pass
constexpr double kPi = 3.14159265358979;

bool WriteDemo(CDocShell& shell)
{
    const fs::path tool = fs::path(KDR_BINARY_DIR) / "kdrdemo";
    if (!fs::exists(tool))
        return false;
    const std::string command = "\"" + tool.string() + "\" \"" + shell.StartDir().string() + "\" >/dev/null";
    return std::system(command.c_str()) == 0;
}

double Fold(double a)
{
    while (a > kPi)
        a -= 2.0 * kPi;
    while (a < -kPi)
        a += 2.0 * kPi;
    return a;
}

// The road's centre line at x (west to east, as the demo draws it).
float RoadYAt(float x)
{
    const std::vector<CPoint> road = demo_terrain::RoadLine();
    for (size_t i = 1; i < road.size(); ++i)
    {
        if (x <= static_cast<float>(road[i].x))
        {
            const float t = (x - static_cast<float>(road[i - 1].x)) / static_cast<float>(road[i].x - road[i - 1].x);
            return static_cast<float>(road[i - 1].y) + t * static_cast<float>(road[i].y - road[i - 1].y);
        }
    }
    return static_cast<float>(road.back().y);
}

double Bearing(double fromX, double fromY, double toX, double toY) { return std::atan2(toX - fromX, toY - fromY); }

CUOrdAIOrder* SaddleOrder(CKDRDoc& doc)
{
    CHierarchyPlatoon* pCompany = doc.GetUnits()->FindElementByName("Saddle Company");
    return pCompany != nullptr ? pCompany->m_pOrders->GetAIOrder() : nullptr;
}

template <class T>
T* Item(CUOrdAIOrder* pOrder, const char* name)
{
    return pOrder != nullptr ? dynamic_cast<T*>(pOrder->m_pData->FindByName(name)) : nullptr;
}

// Runs passes of the game loop under the hand-driven counter until
// `done` answers true (checked after each pass) or nPasses ran; the passes
// run.
int RunUntil(CKDRApp& app, CKDRDoc& doc, unsigned seed, int nPasses, const std::function<bool()>& done)
{
    CSeededRun clock(app, doc, seed, kRate, kPassMs);
    int nRun = 0;
    while (nRun < nPasses && !clock.MissionOver() && clock.Pass())
    {
        ++nRun;
        if (done())
            break;
    }
    return nRun;
}

// The lanes' ends, each lane's two ends in a fixed order (north first),
// so that lanes laid from the other side compare equal.
std::vector<std::vector<float>> LaneEnds(const CUOrdAIOrderDataBreachLane& lanes)
{
    std::vector<std::vector<float>> ends;
    for (const CUOrdAIOrderDataBreachLane::Lane& lane : lanes.m_lanes)
    {
        if (lane.fY1 >= lane.fY2)
            ends.push_back({lane.fX1, lane.fY1, lane.fX2, lane.fY2});
        else
            ends.push_back({lane.fX2, lane.fY2, lane.fX1, lane.fY1});
    }
    return ends;
}

// The demo opened, play begun: the order worked its items out on the
// second pass. With bSeen the observer was put down, in deployment, in the
// box west of the saddle that the enemy watches.
void OpenAndBeginPlay(CDocShell& shell, bool bSeen = false)
{
    ASSERT_TRUE(WriteDemo(shell));
    ASSERT_TRUE(shell.Open("demo.asc"));
    ASSERT_EQ(PhaseOf(SaddleOrder(shell.Doc())), "Watch");
    if (bSeen)
    {
        int nArray = 0;
        CUnitArray* pOwn = shell.Doc().GetUnits()->GetArrayOfKind(0, nArray);
        ASSERT_NE(pOwn, nullptr);
        int nObserver = -1;
        for (int i = 0; i < pOwn->GetSize(); ++i)
            nObserver = pOwn->GetAt(i)->m_strName == "Observer 19" ? i : nObserver;
        ASSERT_GE(nObserver, 0);
        ASSERT_EQ(shell.Doc().DragUnit(nObserver, nArray, 0, static_cast<float>(demo_orders::kApproachX),
                                       static_cast<float>(demo_orders::kApproachY), FALSE),
                  1);
    }
    RunUntil(shell.App(), shell.Doc(), 52, 3, [] { return false; });
    ASSERT_NE(SaddleOrder(shell.Doc()), nullptr);
}
}  // namespace

TEST(SaddleCounterattackDemo, TheSupportPlatoonFacesTheRoadAndTheLanesCrossTheMineField)
{
    CDocShell shell;
    if (!fs::exists(fs::path(KDR_BINARY_DIR) / "kdrdemo"))
        GTEST_SKIP() << "the demo writer is not built";
    OpenAndBeginPlay(shell);
    if (HasFatalFailure())
        return;
    CUOrdAIOrder* pOrder = SaddleOrder(shell.Doc());

    // The breach division: the platoon with the engineers breaches, the
    // other supports; nobody assaults.
    auto* pDivide = Item<CUOrdAIOrderDataDivideForce>(pOrder, demo_orders::DIVIDE_FORCE);
    ASSERT_NE(pDivide, nullptr);
    ASSERT_EQ(pDivide->m_apGroups[0]->GetSize(), 1);
    EXPECT_EQ(pDivide->m_apGroups[0]->GetPlatoon(0)->m_strName, "Red Mech");
    ASSERT_EQ(pDivide->m_apGroups[1]->GetSize(), 1);
    EXPECT_EQ(pDivide->m_apGroups[1]->GetPlatoon(0)->m_strName, "Red Tank");
    EXPECT_EQ(pDivide->m_apGroups[2]->GetSize(), 0);

    // The support platoon's engagement area lies on the road west of the
    // saddle, and it faces it: from the help map's group behind the crest,
    // whose positions face west, or from a position of its own turned to
    // the area.
    auto* pSupport = Item<CUOrdAIOrderDataSBFLocation>(pOrder, demo_orders::SUPPORT_POSITION);
    ASSERT_NE(pSupport, nullptr);
    ASSERT_EQ(pSupport->m_astrUnitNames.GetSize(), 1);
    EXPECT_EQ(pSupport->m_astrUnitNames[0], "Red Tank");
    ASSERT_EQ(pSupport->m_positions.size(), 1u);
    const CUOrdAIOrderDataSBFLocation::UnitPosition& position = pSupport->m_positions[0];
    const float fAreaX = position.fPosX;
    const float fAreaY = position.fPosY;
    EXPECT_LT(fAreaX, static_cast<float>(demo_terrain::RidgeCrestX(fAreaY))) << "west of the crest";
    ASSERT_GT(position.fPosZ, 0.0f);
    EXPECT_LE(std::abs(fAreaY - RoadYAt(fAreaX)), position.fPosZ) << "the area takes in the road";
    std::vector<std::pair<float, float>> from;
    std::vector<double> facings;
    if (position.fFireX == kUnsetFloat)
    {
        // A help-map position: the group nearest where the force starts.
        const CAITerrainSBF* pGroup = nullptr;
        float fBest = 1e9f;
        const CAITerrainArray* pHelpMap = shell.Doc().GetGameMap()->GetHelpMap();
        for (int i = 0; pHelpMap != nullptr && i < pHelpMap->GetSize(); ++i)
        {
            const auto* pItem = dynamic_cast<const CAITerrainSBF*>(pHelpMap->GetAt(i));
            const float fDistance =
                pItem != nullptr ? std::hypot(pItem->GetCenterX() - pSupport->m_fSbfStartX,
                                              pItem->GetCenterY() - pSupport->m_fSbfStartY)
                                 : 1e9f;
            if (fDistance < fBest)
            {
                fBest = fDistance;
                pGroup = pItem;
            }
        }
        ASSERT_NE(pGroup, nullptr);
        for (const AISBFPosition& p : pGroup->GetPositions())
        {
            from.emplace_back(p.x, p.y);
            facings.push_back(p.facing);
        }
    }
    else
    {
        from.emplace_back(position.fFireX, position.fFireY);
        facings.push_back(position.fFireFacing);
    }
    ASSERT_FALSE(from.empty());
    for (size_t i = 0; i < from.size(); ++i)
    {
        const double toArea = Bearing(from[i].first, from[i].second, fAreaX, fAreaY);
        EXPECT_LT(std::abs(Fold(facings[i] - toArea)), kPi / 4.0) << "position " << i;
    }

    // One lane per engineer vehicle, the first on the middle of the line
    // along the mine field, the second 20 m along it; each 200 m long and
    // right across the field.
    auto* pLanes = Item<CUOrdAIOrderDataBreachLane>(pOrder, demo_orders::BREACH_LANES);
    ASSERT_NE(pLanes, nullptr);
    ASSERT_EQ(pLanes->m_astrBreacherNames.GetSize(), 2);
    EXPECT_EQ(pLanes->m_astrBreacherNames[0], "Enemy Engineer 1");
    EXPECT_EQ(pLanes->m_astrBreacherNames[1], "Enemy Engineer 2");
    const std::vector<std::vector<float>> ends = LaneEnds(*pLanes);
    ASSERT_EQ(ends.size(), 2u);
    const float fFieldX = demo_obstacles::kMineFieldX;
    const float fFieldNorth = demo_obstacles::kMineFieldY + demo_obstacles::kMineFieldWidth / 2.0f;
    const float fFieldSouth = demo_obstacles::kMineFieldY - demo_obstacles::kMineFieldWidth / 2.0f;
    const float expectedX[] = {fFieldX, fFieldX + 20.0f};
    for (size_t i = 0; i < ends.size(); ++i)
    {
        const std::vector<float>& lane = ends[i];
        EXPECT_NEAR(lane[0], expectedX[i], 0.01f) << "lane " << i;
        EXPECT_NEAR(lane[2], expectedX[i], 0.01f) << "lane " << i;
        EXPECT_GT(lane[1], fFieldNorth) << "lane " << i;
        EXPECT_LT(lane[3], fFieldSouth) << "lane " << i;
        EXPECT_NEAR(lane[1] - lane[3], 200.0f, 0.01f) << "lane " << i;
    }
}

TEST(SaddleCounterattackDemo, AGameSavedMidBreachReopensWithTheLanesItHad)
{
    CDocShell shell;
    if (!fs::exists(fs::path(KDR_BINARY_DIR) / "kdrdemo"))
        GTEST_SKIP() << "the demo writer is not built";
    OpenAndBeginPlay(shell, true);
    if (HasFatalFailure())
        return;
    CKDRDoc& doc = shell.Doc();
    auto* pLanes = Item<CUOrdAIOrderDataBreachLane>(SaddleOrder(doc), demo_orders::BREACH_LANES);
    ASSERT_NE(pLanes, nullptr);
    const std::vector<std::vector<float>> laid = LaneEnds(*pLanes);
    ASSERT_EQ(laid.size(), 2u);

    // "A Company" down to half: its mechanised platoon is lost. The enemy,
    // defending since it saw the observer, counterattacks towards the mine
    // field.
    CKDRUnits* pUnits = doc.GetUnits();
    int nArray = 0;
    CUnitArray* pOwn = pUnits->GetArrayOfKind(0, nArray);
    ASSERT_NE(pOwn, nullptr);
    int nLost = 0;
    for (int i = 0; i < pOwn->GetSize(); ++i)
    {
        CUnit* pUnit = pOwn->GetAt(i);
        const CString name = pUnit->m_strName;
        if (name.Find("31") >= 0 || name.Find("32") >= 0 || name.Find("33") >= 0 || name.Find("34") >= 0)
        {
            pUnit->Destroy(i, nArray, pUnits, doc.GetDatabase());
            ++nLost;
        }
    }
    ASSERT_EQ(nLost, 12);
    RunUntil(shell.App(), doc, 53, 40,
             [&] { return PhaseOf(SaddleOrder(doc)) == "Counterattack"; });
    ASSERT_EQ(PhaseOf(SaddleOrder(doc)), "Counterattack");

    ASSERT_TRUE(doc.OnSaveDocument("breach.asg"));
    ASSERT_TRUE(doc.OpenSavedGame("breach.asg"));
    CUOrdAIOrder* pReopened = SaddleOrder(doc);
    ASSERT_EQ(PhaseOf(pReopened), "Counterattack");
    auto* pReloaded = Item<CUOrdAIOrderDataBreachLane>(pReopened, demo_orders::BREACH_LANES);
    ASSERT_NE(pReloaded, nullptr);
    EXPECT_TRUE(pReloaded->m_bCalculated) << "the record holds the lanes";
    EXPECT_EQ(LaneEnds(*pReloaded), laid);

    RunUntil(shell.App(), doc, 54, 1, [] { return false; });
    pReloaded = Item<CUOrdAIOrderDataBreachLane>(SaddleOrder(doc), demo_orders::BREACH_LANES);
    ASSERT_NE(pReloaded, nullptr);
    EXPECT_TRUE(pReloaded->m_bCalculated);
    const std::vector<std::vector<float>> again = LaneEnds(*pReloaded);
    ASSERT_EQ(again.size(), laid.size());
    for (size_t i = 0; i < laid.size(); ++i)
    {
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(again[i][k], laid[i][k], 0.01f) << "lane " << i << " value " << k;
    }
    float fX = 0.0f;
    float fY = 0.0f;
    EXPECT_GT(pReloaded->GetNearestLaneEnd(demo_obstacles::kMineFieldX, 1500.0f, fX, fY), 0.0f);
    EXPECT_NEAR(fX, demo_obstacles::kMineFieldX, 0.01f);
}
