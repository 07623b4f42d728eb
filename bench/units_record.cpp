// The units record of a network game, one pass of it: 150 units of one
// copy of a mission (every tenth riding in a carrier, every fifteenth
// destroyed, the rest moving a little each pass) captured and packed as the
// sender does every pass, then on a second copy unpacked, kept and applied
// to its copies of them, as the receiver does. The plain reference, in the
// same run and in turn with it, is a memcpy of the packed bytes.
//
// Reports the median nanoseconds of each, the round's ratio to the copy
// (goal: at most 50) and the heap allocations per round from the second
// pass on (goal: none), beside the machine's load average; then, timed
// apart, the median of each step of the round (capture, pack, unpack and
// keep, apply). A case short of a goal is also written to standard error.
#include "AllocationCount.h"

#include "hierarchy/GlobalMap.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "shell/HeadlessShell.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitCapability.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int kUnits = 150;
constexpr double kRatioGoal = 50.0;
constexpr int kRounds = 201;
constexpr int kPerRound = 8;

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// A session without a link.
class CQuietSession : public CMultiplayerSession
{
public:
    int SendGameMessage(const void*, int, DWORD, DWORD, const CString&) override { return 1; }
};

CUnitArray* NewSide(int nKind)
{
    auto* pArray = new CUnitArray;
    pArray->SetSide(nKind);
    for (int i = 0; i < kUnits; ++i)
    {
        auto* pUnit = new CUnit;
        pUnit->m_fX = 100.0f + 10.0f * i;
        pUnit->m_fY = 500.0f;
        auto* pDismount = new CUCapDismount;
        if (i % 10 == 0)
        {
            pDismount->m_nCarrierUnit = i + 1;
            pDismount->m_nCarrierArray = 0;
            pDismount->m_nCarrierKind = nKind;
        }
        pUnit->m_pCapabilities->Add(pDismount);
        pUnit->m_bDestroyed = i % 15 == 7;
        pArray->Add(pUnit);
    }
    return pArray;
}

void BM_UnitsRecordRound(benchmark::State& state)
{
    CHeadlessShell shell;
    CQuietSession session;
    shell.m_bMultiplayer = TRUE;
    shell.m_pSession = &session;
    shell.StartClock();

    CKDRUnits sender;
    sender.m_pOwnUnits = NewSide(0);
    sender.m_bOwnUnits = TRUE;
    sender.RebuildGlobalMap();
    CKDRUnits receiver;
    receiver.m_pOpposingArrays = new TypedObArray<CUnitArray>;
    receiver.m_pOpposingArrays->Add(NewSide(1));
    receiver.m_bOpposingUnits = TRUE;
    CGlobalMap* pMap = receiver.GetGlobalMap();
    for (int i = 0; i < kUnits; ++i)
        pMap->Add(new CGlobalIndex(i, 0, 0, i, 0, 1));

    CNetUpdateUnits record;
    std::vector<BYTE> copy(NETUPDATE_UNIT_FULL_BYTES * kUnits + 2);
    int nPass = 0;
    int nPacked = 0;
    auto oneRound = [&]
    {
        ++nPass;
        for (int i = 0; i < kUnits; ++i)
            sender.m_pOwnUnits->GetAt(i)->m_fX = 100.0f + 10.0f * i + static_cast<float>(nPass % 50);
        record.Capture(sender.m_pOwnUnits, 0, 0, 0, sender.GetGlobalMap());
        const BYTE* pData = record.Pack(nPacked);
        receiver.CaptureUnitsUpdate(pData, nPacked, nullptr, nullptr);
        receiver.ApplyNetUpdates(nullptr, nullptr);
    };
    // The first pass lets every buffer and index reach its size.
    oneRound();
    oneRound();
    if (receiver.m_pOpposingArrays->GetAt(0)->GetAt(1)->m_fX != sender.m_pOwnUnits->GetAt(1)->m_fX)
        std::abort();
    const BYTE* pPacked = record.Pack(nPacked);

    long long rounds = 0;
    long long allocations = 0;
    std::vector<double> roundNs;
    std::vector<double> copyNs;
    for (auto _ : state)
    {
        roundNs.clear();
        copyNs.clear();
        for (int r = 0; r < kRounds; ++r)
        {
            const long long before = g_allocations.load();
            const Clock::time_point t0 = Clock::now();
            for (int i = 0; i < kPerRound; ++i)
                oneRound();
            const Clock::time_point t1 = Clock::now();
            allocations += g_allocations.load() - before;
            for (int i = 0; i < kPerRound; ++i)
            {
                std::memcpy(copy.data(), pPacked, static_cast<size_t>(nPacked));
                benchmark::ClobberMemory();
            }
            const Clock::time_point t2 = Clock::now();
            roundNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kPerRound);
            copyNs.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / kPerRound);
            rounds += kPerRound;
        }
    }
    // Where the round's time goes: each step of it timed alone over the
    // same passes (the steps' sum runs above the round, as every step pays
    // for a clock read of its own).
    std::vector<double> stepNs[4];
    for (int r = 0; r < kRounds; ++r)
    {
        double step[4] = {};
        for (int i = 0; i < kPerRound; ++i)
        {
            ++nPass;
            for (int u = 0; u < kUnits; ++u)
                sender.m_pOwnUnits->GetAt(u)->m_fX = 100.0f + 10.0f * u + static_cast<float>(nPass % 50);
            const Clock::time_point t0 = Clock::now();
            record.Capture(sender.m_pOwnUnits, 0, 0, 0, sender.GetGlobalMap());
            const Clock::time_point t1 = Clock::now();
            const BYTE* pData = record.Pack(nPacked);
            const Clock::time_point t2 = Clock::now();
            receiver.CaptureUnitsUpdate(pData, nPacked, nullptr, nullptr);
            const Clock::time_point t3 = Clock::now();
            receiver.ApplyNetUpdates(nullptr, nullptr);
            const Clock::time_point t4 = Clock::now();
            step[0] += std::chrono::duration<double, std::nano>(t1 - t0).count();
            step[1] += std::chrono::duration<double, std::nano>(t2 - t1).count();
            step[2] += std::chrono::duration<double, std::nano>(t3 - t2).count();
            step[3] += std::chrono::duration<double, std::nano>(t4 - t3).count();
        }
        for (int k = 0; k < 4; ++k)
            stepNs[k].push_back(step[k] / kPerRound);
    }
    shell.m_pSession = nullptr;
    state.counters["capture_ns"] = Median(stepNs[0]);
    state.counters["pack_ns"] = Median(stepNs[1]);
    state.counters["unpack_keep_ns"] = Median(stepNs[2]);
    state.counters["apply_ns"] = Median(stepNs[3]);
    const double round = Median(roundNs);
    const double reference = Median(copyNs);
    const double ratio = reference > 0.0 ? round / reference : 0.0;
    const double allocsPerRound = rounds > 0 ? static_cast<double>(allocations) / static_cast<double>(rounds) : 0.0;
    double load[1] = {0.0};
    getloadavg(load, 1);
    state.counters["record_bytes"] = nPacked;
    state.counters["round_ns"] = round;
    state.counters["memcpy_ns"] = reference;
    state.counters["vs_memcpy"] = ratio;
    state.counters["allocs_per_round"] = allocsPerRound;
    state.counters["load_avg_1min"] = load[0];
    if (ratio > kRatioGoal || allocsPerRound > 0.0)
        std::fprintf(stderr, "units_record: %.2f times the copy (goal %.0f), %.3f allocations a round (goal 0)\n",
                     ratio, kRatioGoal, allocsPerRound);
}
}  // namespace

BENCHMARK(BM_UnitsRecordRound)->Iterations(1)->Unit(benchmark::kMillisecond);
