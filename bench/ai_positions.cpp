// The AI orders' position calculations on the demo mission (its map, help
// map, units and database), calculated as an order start does: a
// support-by-fire location for four platoons facing the saddle, an
// indirect-fire position area for two platoons, an obstacle line across the
// approach to the saddle, and eight breach lanes through it.
//
// A recording wrapper keeps every terrain and help-map question the
// calculations ask; the same run replays them bare against the map (each
// point and segment test with the obstacles the calculation gave it) and
// times a bare plain 100 m segment test on open ground, all in this
// thread's processor time. Reported (medians of the rounds):
//   vs_replay       calculation time / its questions replayed bare (goal
//                   <= 1.2: the calculations' own work stays small beside
//                   the terrain's)
//   segment_tests   the replayed questions in bare 100 m segment tests
//                   (goal <= 1000 for the whole set)
//   queries_<kind>  the questions each kind asks
//   calc_ns_<kind>, replay_ns_<kind>
//                   one calculation and its questions replayed, in ns
//   allocs_<kind>   heap allocations of one calculation, from the second
//                   round on
//   load_1min       the machine's load average while it ran
//   upper_vector_state_in_use
//                   1 when the vector registers' upper halves were still
//                   in use after the rounds (every sine and arctangent of
//                   both sides then ran many times slower), else 0
// A case short of a goal is also written to standard error.
#include "AllocationCount.h"
#include "DemoSession.h"
#include "TerrainQuestions.h"

#include "ai/AIPositionQueries.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "app/KDRDoc.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyElement.h"
#include "orders/NodeArray.h"
#include "platform/core/VectorState.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using namespace terrain_questions;

constexpr int kRounds = 31;
constexpr int kRepeats = 200;
constexpr int kVehicle = 0x1;
constexpr int kBareSegmentRepeats = 2000;
constexpr double kReplayGoal = 1.2;
constexpr double kSegmentGoal = 1000.0;
constexpr int kBreachers = 8;

// The position calculations also search the help map.
class CRecordingAIQueries : public TRecordingQueries<CAIPositionQueries>
{
public:
    using TRecordingQueries<CAIPositionQueries>::TRecordingQueries;

    CAITerrainArray* FindSBFPositionsNear(float x, float y, float radius, float targetX,
                                          float targetY) const override
    {
        if (m_bRecording)
            m_questions.push_back(
                {Question::kSBFNear, x, y, radius, targetX, targetY, 0, 0, 0, 0, {}, nullptr, nullptr});
        return CAIPositionQueries::FindSBFPositionsNear(x, y, radius, targetX, targetY);
    }
    CAITerrainArray* FindIFPositions(float x, float y, float lo, float hi, float nearDistance,
                                     float farDistance) const override
    {
        if (m_bRecording)
            m_questions.push_back({Question::kIFPositions, x, y, lo, hi, nearDistance, farDistance, 0, 0, 0, {},
                                   nullptr, nullptr});
        return CAIPositionQueries::FindIFPositions(x, y, lo, hi, nearDistance, farDistance);
    }
};

// The demo's items of one order, as its author would set them.
struct Order
{
    CUOrdAIOrderDataArray items;
    CUOrdAIOrderDataDivideForce* pDivide = new CUOrdAIOrderDataDivideForce;
    CUOrdAIOrderDataRoute* pRoute = new CUOrdAIOrderDataRoute;
    CUOrdAIOrderDataRoute* pGunRoute = new CUOrdAIOrderDataRoute;
    CUOrdAIOrderDataObjective* pObjective = new CUOrdAIOrderDataObjective;
    CUOrdAIOrderDataORP* pOrp = new CUOrdAIOrderDataORP;
    CUOrdAIOrderDataSBFLocation* pSbf = new CUOrdAIOrderDataSBFLocation;
    CUOrdAIOrderDataIFPositionArea* pIf = new CUOrdAIOrderDataIFPositionArea;
    CUOrdAIOrderDataObstacleLine* pLine = new CUOrdAIOrderDataObstacleLine;
    CUOrdAIOrderDataBreachLane* pLanes = new CUOrdAIOrderDataBreachLane;

    explicit Order(CKDRUnits& units)
    {
        auto name = [](CUOrdAIOrderData* pItem, const char* text)
        {
            pItem->m_strName = text;
            pItem->m_bCalculated = TRUE;  // the author's inputs stand
        };
        name(pDivide, "Division");
        name(pRoute, "Route");
        name(pGunRoute, "Gun route");
        name(pObjective, "Objective");
        name(pOrp, "ORP");
        pSbf->m_strName = "SBF";
        pIf->m_strName = "IF";
        pLine->m_strName = "Line";
        pLanes->m_strName = "Lanes";
        for (const char* platoon : {"1st Tank", "2nd Tank", "3rd Mech", "Red Tank"})
            Join(1, units, platoon);
        for (const char* platoon : {"Red Tank", "Red Mech"})
            Join(3, units, platoon);
        // Eight engineers: the demo's one, eight times over.
        auto* pSappers = new CHierarchyPlatoon;
        pSappers->m_strName = "Sappers";
        if (CHierarchyElement* pEngineer = units.m_pHierarchy[0]->FindElementByName("Engineer 51", FALSE))
        {
            for (int i = 0; i < kBreachers; ++i)
            {
                auto* pCopy = new CHierarchyElement(*pEngineer, TRUE);
                pCopy->m_strName.Format("Engineer 51 %c", 'a' + i);
                pSappers->Add(pCopy);
            }
        }
        pDivide->m_apGroups[0]->Add(pSappers);
        pRoute->m_fEndX = 1500.0f;
        pRoute->m_fEndY = 1800.0f;
        pRoute->m_fFaceX = 2900.0f;
        pRoute->m_fFaceY = 1800.0f;
        pGunRoute->m_fEndX = 2950.0f;
        pGunRoute->m_fEndY = 1800.0f;
        pGunRoute->m_pPath->AddNode(3800.0f, 1800.0f);
        pObjective->m_nLeft = 2800;
        pObjective->m_nRight = 3000;
        pObjective->m_nTop = 1700;
        pObjective->m_nBottom = 1900;
        pOrp->m_fPointX = 2400.0f;
        pOrp->m_fPointY = 1800.0f;
        Refer(pSbf, {"Division", "Route"});
        Refer(pIf, {"Division", "Gun route"});
        Refer(pLine, {"Objective", "ORP"});
        Refer(pLanes, {"Division", "Line", "ORP"});
        for (CUOrdAIOrderData* pItem :
             std::initializer_list<CUOrdAIOrderData*>{pDivide, pRoute, pGunRoute, pObjective, pOrp, pSbf, pIf, pLine,
                                                      pLanes})
            items.Add(pItem);
    }
    void Join(int nGroup, CKDRUnits& units, const char* platoon)
    {
        if (const CHierarchyPlatoon* pPlatoon = units.FindElementByName(platoon))
            pDivide->m_apGroups[nGroup]->Add(new CHierarchyPlatoon(*pPlatoon, TRUE));
    }
    static void Refer(CUOrdAIOrderData* pItem, std::initializer_list<const char*> names)
    {
        for (const char* text : names)
            pItem->m_astrReferencedNames.Add(text);
    }
};

enum Kind
{
    kSbf,
    kIf,
    kLine,
    kLanes,
    kKinds
};
const char* const kKindNames[kKinds] = {"sbf", "if", "line", "lanes"};

// One start of the order: each kind calculated afresh, the line first as
// the lanes take it. Out of line, so that a profile (callgrind
// --toggle-collect) can count the calculations apart from the setting up.
[[gnu::noinline]] bool Calculate(Order& order, CKDRDoc& doc, CHierarchyPlatoon* pCompany, CHierarchyPlatoon* pEnemy,
               const CAIPositionQueries& queries, int nKind)
{
    CKDRUnits* pUnits = doc.GetUnits();
    CKDRDatabase* pDb = doc.GetDatabase();
    CKDRGameMap* pMap = doc.GetGameMap();
    CKDRObstacles* pObstacles = doc.GetObstacles();
    switch (nKind)
    {
    case kSbf:
        return order.pSbf->CalculateWith(&order.items, pCompany, pUnits, pObstacles, pDb, pMap, FALSE, queries) &&
               order.pSbf->m_astrUnitNames.GetSize() == 4;
    case kIf:
        return order.pIf->CalculateWith(&order.items, pEnemy, pUnits, pObstacles, pDb, pMap, FALSE, queries) &&
               order.pIf->m_astrUnitNames.GetSize() == 2;
    case kLine: return order.pLine->CalculateWith(&order.items, pCompany, pUnits, pObstacles, pDb, pMap, FALSE, queries);
    default:
        return order.pLanes->CalculateWith(&order.items, pCompany, pUnits, pObstacles, pDb, pMap, FALSE, queries) &&
               order.pLanes->m_lanes.size() == kBreachers;
    }
}

void RunPositions(benchmark::State& state, CDemoSession& session)
{
    CKDRDoc& doc = *session.App().GetActiveDocument();
    CKDRUnits& units = *doc.GetUnits();
    CKDRGameMap& map = *doc.GetGameMap();
    CHierarchyPlatoon* pCompany = units.FindElementByName("A Company");
    CHierarchyPlatoon* pEnemy = units.FindElementByName("Saddle Company");
    if (pCompany == nullptr || pEnemy == nullptr)
    {
        state.SkipWithError("the demo's companies are missing");
        return;
    }
    Order order(units);
    CRecordingAIQueries recorder(&map);
    const CAIPositionQueries plain(&map);

    // The questions of each kind, recorded once.
    std::vector<Question> questions[kKinds];
    for (int nKind = 0; nKind < kKinds; ++nKind)
    {
        recorder.m_questions.clear();
        recorder.m_bRecording = true;
        if (!Calculate(order, doc, pCompany, pEnemy, recorder, nKind))
        {
            state.SkipWithError("a calculation failed on the demo");
            return;
        }
        recorder.m_bRecording = false;
        questions[nKind] = recorder.m_questions;
    }
    const double bareSegment = BareSegmentNs(map, kBareSegmentRepeats, kVehicle);

    // Each round calculates every kind kRepeats times over, then replays
    // its questions as often: one calculation is a few microseconds, too
    // short to time alone on a loaded machine.
    std::vector<double> calcTimes[kKinds];
    std::vector<double> replayTimes[kKinds];
    long long allocations[kKinds] = {};
    long long sink = 0;
    bool bAllCalculated = true;
    bool bFirstRound = true;
    // The game runs the calculations inside its pass, which clears what the
    // windows' code left in the vector registers (ClearUpperVectorState);
    // opening the demo's windows left it here, for the calculations and
    // their replays alike.
    ClearUpperVectorState();
    for (auto _ : state)
    {
        double total = 0.0;
        for (int nKind = 0; nKind < kKinds; ++nKind)
        {
            const long long before = g_allocations.load();
            double start = ThreadNs();
            for (int i = 0; i < kRepeats; ++i)
                bAllCalculated = Calculate(order, doc, pCompany, pEnemy, plain, nKind) && bAllCalculated;
            const double calcNs = (ThreadNs() - start) / kRepeats;
            if (!bFirstRound)
                allocations[nKind] += g_allocations.load() - before;
            start = ThreadNs();
            for (int i = 0; i < kRepeats; ++i)
                sink += Replay(questions[nKind], map, ReplayObstacles::kAsAsked);
            replayTimes[nKind].push_back((ThreadNs() - start) / kRepeats);
            calcTimes[nKind].push_back(calcNs);
            total += calcNs;
        }
        bFirstRound = false;
        state.SetIterationTime(total * 1e-9);
    }
    benchmark::DoNotOptimize(sink);
    if (!bAllCalculated)
    {
        state.SkipWithError("a calculation failed on the demo");
        return;
    }

    double load[1] = {0.0};
    getloadavg(load, 1);
    double calcSum = 0.0;
    double replaySum = 0.0;
    for (int nKind = 0; nKind < kKinds; ++nKind)
    {
        const double calc = Median(calcTimes[nKind]);
        const double replay = Median(replayTimes[nKind]);
        calcSum += calc;
        replaySum += replay;
        state.counters[std::string("queries_") + kKindNames[nKind]] = static_cast<double>(questions[nKind].size());
        state.counters[std::string("vs_replay_") + kKindNames[nKind]] = replay > 0.0 ? calc / replay : 0.0;
        state.counters[std::string("calc_ns_") + kKindNames[nKind]] = calc;
        state.counters[std::string("replay_ns_") + kKindNames[nKind]] = replay;
        state.counters[std::string("allocs_") + kKindNames[nKind]] =
            static_cast<double>(allocations[nKind]) / ((kRounds - 1) * kRepeats);
    }
    const double vsReplay = replaySum > 0.0 ? calcSum / replaySum : 0.0;
    const double segmentTests = replaySum / bareSegment;
    state.counters["vs_replay"] = vsReplay;
    state.counters["segment_tests"] = segmentTests;
    state.counters["bare_100m_segment_ns"] = bareSegment;
    state.counters["load_1min"] = load[0];
    state.counters["upper_vector_state_in_use"] = UpperVectorStateInUse() ? 1.0 : 0.0;
    if (vsReplay > kReplayGoal || segmentTests > kSegmentGoal)
        std::fprintf(stderr, "ai_positions: %.2f x the replayed questions (goal %.2f), %.0f segment tests (goal %.0f)\n",
                     vsReplay, kReplayGoal, segmentTests, kSegmentGoal);
}
}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    const char* argv0 = argv[0];
    benchmark::RegisterBenchmark("AIPositions/sbf4_if2_line_lanes8", [argv0](benchmark::State& state)
                                 { RunOnFreshSession(state, argv0, CDemoSession::Mission::kDemo, RunPositions); })
        ->Iterations(kRounds)
        ->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
