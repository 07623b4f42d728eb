// The path builders on the demo map and its help map: a company's 13 member
// paths from the assembly area in the west to the saddle, laid straight
// through the lake and the ridge woods and made drivable by BuildRoute; the
// same starts and ends built afresh by BuildRouteTo; and a detour round the
// lake region by BuildPolygonDetour.
//
// A recording wrapper keeps every terrain question a build asks (point,
// segment and movement tests with their arguments); the same run replays
// them bare against the map and times a bare plain 100 m segment test on
// open ground. Build and replay take turns, one round of each, and are
// timed in the thread's processor time, so that the other work of a shared
// machine counts against neither; each round gives one ratio of the two,
// and a case reports the median of its rounds:
//   vs_replay          build time / its questions replayed bare (goal <= 1.15:
//                      the builder's own work stays small beside the terrain's)
//   vs_replay_q1, _q3  the lower and upper quartiles of the rounds' ratios:
//                      how far one round can be off
//   segment_tests_per_route  the replayed questions in bare 100 m segment
//                      tests per route
//   segment_tests_all_routes  the same for all the case's routes together
//                      (goal <= 2000)
//   queries_per_route  the questions a route asks; point_, segment_ and
//                      move_queries_per_route  the same by kind
//   allocs_per_route   heap allocations of a build from the second round on
//                      (nodes, their order lists and icons, scratch paths,
//                      routes the movement test hands over)
//   load_1min          the machine's load average while it ran
// A case short of a goal is also written to standard error.
#include "AllocationCount.h"
#include "TerrainQuestions.h"

#include "../tools/demo_helpmap.h"
#include "../tools/demo_terrain.h"
#include "battlefield/AITerrain.h"
#include "battlefield/AITerrainArray.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MoverInfo.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"
#include "orders/RouteQueries.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr int kRoutes = 13;
constexpr int kRounds = 101;
constexpr int kVehicle = 0x1;
constexpr double kReplayGoal = 1.15;
constexpr double kSegmentGoal = 2000.0;
constexpr int kBareSegmentRepeats = 2000;

CKDRGameMap& DemoMap()
{
    static CKDRGameMap* pMap = []
    {
        auto* map = new CKDRGameMap;
        map->SetElevationMap(demo_terrain::BuildDemoElevationMap().release());
        map->SetHelpMap(demo_helpmap::BuildDemoHelpMap().release());
        return map;
    }();
    return *pMap;
}

using CRecordingQueries = terrain_questions::TRecordingQueries<CRouteQueries>;
using terrain_questions::Median;
using terrain_questions::Quantile;
using terrain_questions::ThreadNs;
using terrain_questions::Question;
using terrain_questions::Replay;

double BareSegmentNs(CKDRGameMap& map) { return terrain_questions::BareSegmentNs(map, kBareSegmentRepeats, kVehicle); }

// The company's member paths: through the lake, past the ridge woods' west
// edge, through the woods to the saddle.
std::vector<std::unique_ptr<CNodeArray>> MemberPaths()
{
    std::vector<std::unique_ptr<CNodeArray>> paths;
    for (int i = 0; i < kRoutes; ++i)
    {
        const float f = static_cast<float>(i);
        auto path = std::make_unique<CNodeArray>();
        path->AddNode(400.0f, 700.0f + 10.0f * f);
        path->AddNode(1800.0f, 700.0f + 10.0f * f);
        path->AddNode(2200.0f, 2300.0f + 10.0f * f);
        path->AddNode(2950.0f, 1750.0f + 10.0f * f);
        paths.push_back(std::move(path));
    }
    return paths;
}

enum class Builder
{
    kRoute,
    kRouteTo,
    kDetour
};

CAITerrainRegion* LakeRegion(CKDRGameMap& map) { return static_cast<CAITerrainRegion*>(map.GetHelpMap()->GetAt(0)); }

void Build(Builder builder, CNodeArray& path, const CRouteQueries& queries, CTaskOrgArray& element)
{
    CKDRGameMap& map = DemoMap();
    float x = 0.0f;
    float y = 0.0f;
    switch (builder)
    {
    case Builder::kRoute:
        path.BuildRoute(kUnset, 0.0f, 0.0f, &x, &y, nullptr, nullptr, nullptr, nullptr, &map, nullptr, CString(),
                        kVehicle, kUnset, FALSE, kUnsetFloat, FALSE, &queries);
        break;
    case Builder::kRouteTo:
    {
        const CNode* pStart = path.GetAt(0);
        const CNode* pEnd = path.GetAt(path.GetSize() - 1);
        const float sx = pStart->m_fX, sy = pStart->m_fY, ex = pEnd->m_fX, ey = pEnd->m_fY;
        path.BuildRouteTo(2, 0.0f, 0.0f, sx, sy, ex, ey, ex + 100.0f, ey, &map, nullptr, nullptr, &element, nullptr,
                          CString(), kVehicle, &queries);
        break;
    }
    case Builder::kDetour:
    {
        const float lakeY = static_cast<float>(demo_helpmap::LakeY());
        path.RemoveAll();
        path.BuildPolygonDetour(LakeRegion(map), nullptr, 0.0f, 0.0f, 800.0f, lakeY, 1700.0f, lakeY, 0, nullptr,
                                nullptr, nullptr, nullptr, &map, CString(), CString(), kVehicle, kUnset, &queries);
        break;
    }
    }
}

void RunBuilder(benchmark::State& state, Builder builder)
{
    CKDRGameMap& map = DemoMap();
    CRecordingQueries recorder(&map);
    const CRouteQueries plain(&map);
    CTaskOrgArray element;
    element.m_nSide = 0;
    const int nRoutes = builder == Builder::kDetour ? 1 : kRoutes;

    // The questions of one whole build, recorded once.
    {
        std::vector<std::unique_ptr<CNodeArray>> paths = MemberPaths();
        recorder.m_bRecording = true;
        for (int i = 0; i < nRoutes; ++i)
            Build(builder, *paths[static_cast<size_t>(i)], recorder, element);
        recorder.m_bRecording = false;
    }
    const std::vector<Question> questions = recorder.m_questions;
    const double bareSegment = BareSegmentNs(map);

    std::vector<double> replayTimes;
    std::vector<double> ratios;
    long long allocations = 0;
    long long counted = 0;
    long long sink = 0;
    int round = 0;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<CNodeArray>> paths = MemberPaths();
        double buildNs = 0.0;
        double replayNs = 0.0;
        auto build = [&]
        {
            const long long before = g_allocations.load();
            const double start = ThreadNs();
            for (int i = 0; i < nRoutes; ++i)
                Build(builder, *paths[static_cast<size_t>(i)], plain, element);
            buildNs = ThreadNs() - start;
            if (round > 0)
            {
                allocations += g_allocations.load() - before;
                ++counted;
            }
        };
        auto replay = [&]
        {
            const double start = ThreadNs();
            sink += Replay(questions, map);
            replayNs = ThreadNs() - start;
        };
        // Whichever runs second finds the caches as the first left them:
        // the two take turns going first.
        if (round % 2 == 0)
        {
            build();
            replay();
        }
        else
        {
            replay();
            build();
        }
        ++round;
        replayTimes.push_back(replayNs);
        if (replayNs > 0.0)
            ratios.push_back(buildNs / replayNs);
        state.SetIterationTime(buildNs * 1e-9);
    }
    benchmark::DoNotOptimize(sink);

    double load[1] = {0.0};
    getloadavg(load, 1);
    const double vsReplay = Median(ratios);
    const double segmentsAllRoutes = Median(replayTimes) / bareSegment;
    const double segmentsPerRoute = segmentsAllRoutes / nRoutes;
    state.counters["vs_replay"] = vsReplay;
    state.counters["vs_replay_q1"] = Quantile(ratios, 0.25);
    state.counters["vs_replay_q3"] = Quantile(ratios, 0.75);
    state.counters["segment_tests_per_route"] = segmentsPerRoute;
    state.counters["segment_tests_all_routes"] = segmentsAllRoutes;
    state.counters["queries_per_route"] = static_cast<double>(questions.size()) / nRoutes;
    auto perRoute = [&](Question::Kind kind)
    {
        return static_cast<double>(std::count_if(questions.begin(), questions.end(),
                                                 [kind](const Question& q) { return q.kind == kind; })) /
               nRoutes;
    };
    state.counters["point_queries_per_route"] = perRoute(Question::kPoint);
    state.counters["segment_queries_per_route"] = perRoute(Question::kSegment);
    state.counters["move_queries_per_route"] = perRoute(Question::kMove);
    state.counters["allocs_per_route"] =
        counted > 0 ? static_cast<double>(allocations) / static_cast<double>(counted * nRoutes) : 0.0;
    state.counters["bare_100m_segment_ns"] = bareSegment;
    state.counters["load_1min"] = load[0];
    if (vsReplay > kReplayGoal || segmentsAllRoutes > kSegmentGoal)
        std::fprintf(stderr, "route_build: case %d: %.2f x its replayed questions (goal %.2f), %.0f segment tests "
                             "for its %d routes (goal %.0f), %zu questions\n",
                     static_cast<int>(builder), vsReplay, kReplayGoal, segmentsAllRoutes, nRoutes, kSegmentGoal,
                     questions.size());
}

void BM_BuildRouteCompanyToSaddle(benchmark::State& state) { RunBuilder(state, Builder::kRoute); }
void BM_BuildRouteToCompanyToSaddle(benchmark::State& state) { RunBuilder(state, Builder::kRouteTo); }
void BM_PolygonDetourRoundLake(benchmark::State& state) { RunBuilder(state, Builder::kDetour); }
}  // namespace

BENCHMARK(BM_BuildRouteCompanyToSaddle)->UseManualTime()->Iterations(kRounds);
BENCHMARK(BM_BuildRouteToCompanyToSaddle)->UseManualTime()->Iterations(kRounds);
BENCHMARK(BM_PolygonDetourRoundLake)->UseManualTime()->Iterations(kRounds);
