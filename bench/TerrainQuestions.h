#pragma once
// The terrain and help-map questions a calculation asks of the game map,
// kept by a recording wrapper round the plain queries and asked again bare
// in the same run, and the bare plain 100 m segment test that the
// benchmarks measure them in. Shared by the benchmarks of the path
// builders and of the AI orders' position calculations.
#include "battlefield/AITerrainArray.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MoverInfo.h"
#include "orders/RouteQueries.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace terrain_questions
{
using Clock = std::chrono::steady_clock;

inline double NanosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Processor time of this thread, in nanoseconds: steadier than the wall
// clock on a loaded machine.
inline double ThreadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The value at a fraction of the way through the sorted values (0.5: the
// median).
inline double Quantile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}
inline double Median(std::vector<double> values) { return Quantile(std::move(values), 0.5); }

// One recorded question. A support-by-fire search keeps its point in x1,
// y1, its radius in x2 and its target in y2, width; an indirect-fire search
// its point in x1, y1, its window in x2, y2 and its ring in width, extra.
// A point or segment test keeps the obstacles it was asked with.
struct Question
{
    enum Kind
    {
        kPoint,
        kSegment,
        kMove,
        kSBFNear,
        kIFPositions
    } kind;
    float x1, y1, x2, y2, width, extra;
    int flags, side, ability;
    MoverInfo mover;
    CObstacle* pCurrent;
    CKDRObstacles* pObstacles;
};

// Whether a replay asks the point and segment tests with the obstacles
// they were recorded with, or with none.
enum class ReplayObstacles
{
    kNone,
    kAsAsked
};

// Keeps the questions while recording, then answers as the plain queries
// of Base do.
template <class Base>
class TRecordingQueries : public Base
{
public:
    explicit TRecordingQueries(CKDRGameMap* pMap) : Base(pMap) { m_questions.reserve(1 << 20); }

    int IsPointBlocked(float x, float y, CKDRObstacles* obstacles, int moverFlags, int moverSide,
                       int abilityMask) const override
    {
        if (m_bRecording)
            m_questions.push_back(
                {Question::kPoint, x, y, 0, 0, 0, 0, moverFlags, moverSide, abilityMask, {}, nullptr, obstacles});
        return Base::IsPointBlocked(x, y, obstacles, moverFlags, moverSide, abilityMask);
    }
    int FindSegmentBlock(CKDRObstacles* obstacles, float x1, float y1, float x2, float y2, float* blockedX,
                         float* blockedY, float width, float extraLength, int moverFlags, int moverSide,
                         CAITerrainRegion** region, CTerrain** feature, CObstacle** obstacle, int* marker,
                         int abilityMask) const override
    {
        if (m_bRecording)
            m_questions.push_back({Question::kSegment, x1, y1, x2, y2, width, extraLength, moverFlags, moverSide,
                                   abilityMask, {}, nullptr, obstacles});
        return Base::FindSegmentBlock(obstacles, x1, y1, x2, y2, blockedX, blockedY, width, extraLength, moverFlags,
                                      moverSide, region, feature, obstacle, marker, abilityMask);
    }
    int TestMoveBlocked(const MoverInfo& mover, CObstacle* pCurrent, float* crossX, float* crossY,
                        CAITerrainRoute** ppRoute, int* pRouteCreated, int* pReverse,
                        int* pEntryIndex) const override
    {
        if (m_bRecording)
            m_questions.push_back({Question::kMove, 0, 0, 0, 0, 0, 0, 0, 0, 0, mover, pCurrent, nullptr});
        return Base::TestMoveBlocked(mover, pCurrent, crossX, crossY, ppRoute, pRouteCreated, pReverse, pEntryIndex);
    }

    mutable std::vector<Question> m_questions;
    bool m_bRecording = false;
};

// The questions asked again, bare: the point and segment tests with no
// obstacles, or with those they were asked with (kAsAsked). Out of line, so
// that a profile of a bench (callgrind --toggle-collect) can count it apart
// from the builds.
[[gnu::noinline]] inline long long Replay(const std::vector<Question>& questions, CKDRGameMap& map,
                                          ReplayObstacles obstacles = ReplayObstacles::kNone)
{
    long long sink = 0;
    for (const Question& q : questions)
    {
        CKDRObstacles* pObstacles = obstacles == ReplayObstacles::kAsAsked ? q.pObstacles : nullptr;
        switch (q.kind)
        {
        case Question::kPoint: sink += map.IsPointBlocked(q.x1, q.y1, pObstacles, q.flags, q.side, q.ability); break;
        case Question::kSegment:
        {
            float bx = 0.0f;
            float by = 0.0f;
            CAITerrainRegion* pRegion = nullptr;
            CTerrain* pFeature = nullptr;
            CObstacle* pObstacle = nullptr;
            int marker = 0;
            sink += map.FindSegmentBlock(pObstacles, q.x1, q.y1, q.x2, q.y2, &bx, &by, q.width, q.extra, q.flags,
                                         q.side, &pRegion, &pFeature, &pObstacle, &marker, q.ability);
            break;
        }
        case Question::kMove:
        {
            float cx = 0.0f;
            float cy = 0.0f;
            CAITerrainRoute* pRoute = nullptr;
            int created = 0;
            int reverse = 0;
            int entry = 0;
            sink += map.TestMoveBlocked(q.mover, nullptr, q.pCurrent, nullptr, FALSE, &cx, &cy, &pRoute, &created,
                                        &reverse, &entry);
            if (created)
                delete pRoute;
            break;
        }
        case Question::kSBFNear:
        {
            const std::unique_ptr<CAITerrainArray> found(map.FindSBFPositionsNear(q.x1, q.y1, q.x2, q.y2, q.width));
            sink += found->GetSize();
            break;
        }
        case Question::kIFPositions:
        {
            const std::unique_ptr<CAITerrainArray> found(
                map.FindIFPositions(q.x1, q.y1, q.x2, q.y2, q.width, q.extra));
            sink += found->GetSize();
            break;
        }
        }
    }
    return sink;
}

// The bare plain 100 m segment test on open ground west of the lake, in
// nanoseconds (the median of nine rounds of the repeats).
inline double BareSegmentNs(CKDRGameMap& map, int nRepeats, int nMoverFlags)
{
    std::vector<double> times;
    for (int round = 0; round < 9; ++round)
    {
        long long sink = 0;
        const double start = ThreadNs();
        for (int i = 0; i < nRepeats; ++i)
            sink += map.FindSegmentBlock(nullptr, 200.0f, 2800.0f, 300.0f, 2800.0f, nullptr, nullptr, 0.0f, 0.0f,
                                         nMoverFlags, 0, nullptr, nullptr, nullptr, nullptr, kUnset);
        times.push_back((ThreadNs() - start) / nRepeats);
        benchmark::DoNotOptimize(sink);
    }
    return Median(times);
}
}  // namespace terrain_questions
