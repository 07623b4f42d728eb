// What a copy of a network game sends: the demo's battle played by the
// application as one player of a network game, its clock at 8/1, for 120
// game seconds from the end of the deployment phase, Time/Start's own loop
// on the real millisecond counter. Every game message the copy sends is
// counted as the message layer frames it (payload and frame overhead). The
// other player is not there: its units stand where the demo puts them, and
// nothing arrives; what this copy sends depends on its own units alone.
//
// Reported: the bytes per real second of all the copy's messages and of
// its units records, beside the goal (at most 32 KB/s per player, a
// quarter of a 1 Mbit/s uplink); beside them, as the reference of the same
// run, what a units record every pass would have sent (the loop's passes a
// second times the side's record); the passes and records a second; and
// the load average. A run over the goal is also written to standard error.
#include "DemoSession.h"

#include "app/GameClock.h"
#include "battlefield/KDRHoles.h"
#include "hierarchy/GlobalMap.h"
#include "net/Message.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "platform/core/Random.h"

#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
constexpr LONG kGameSeconds = 120;
constexpr float kRate = 8.0f;
constexpr double kGoalBytesPerSecond = 32.0 * 1024.0;
// How often the watch looks at the clock.
constexpr int kWatchMs = 5;

const char* const kDeploymentWarning =
    "Starting the clock will end\r\nthe deployment phase.\r\nYou will not be able to "
    "drag move\r\nunits, obstacles, or dug positions.\r\nDo you wish to continue?";

// A session whose link counts what it is given: the other player is
// always there, has agreed to every start and never sends anything.
class CCountingSession : public CMultiplayerSession
{
public:
    int SendGameMessage(const void*, int nLength, DWORD dwType, DWORD, const CString&) override
    {
        const long long nFrame = static_cast<long long>(nLength) + CMessage::kFrameOverhead;
        m_nBytes += nFrame;
        if (dwType == NETUPDATE_UNITS)
        {
            m_nUnitsBytes += nFrame;
            m_nLastUnitsFrame = nFrame;
            ++m_nUnitsRecords;
        }
        return 1;
    }
    int BeginWaitForPlayers() override
    {
        m_bAllAnswered = TRUE;
        m_bAnswerAgreed = TRUE;
        return 1;
    }
    // Called once at the start of every pass of the loop.
    void ClearRequestFlags() override
    {
        ++m_nPasses;
        CMultiplayerSession::ClearRequestFlags();
    }
    BOOL IsOpponentConnected() const override { return TRUE; }
    BOOL ProcessMessages() override { return TRUE; }
    void DeleteArenaPost() override {}

    long long m_nBytes = 0;
    long long m_nUnitsBytes = 0;
    long long m_nUnitsRecords = 0;
    long long m_nLastUnitsFrame = 0;
    long long m_nPasses = 0;
};

void RunNetworkBattle(benchmark::State& state, CDemoSession& session)
{
    CKDRApp& app = session.App();
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRUnits* pUnits = pDoc->GetUnits();
    CGameClock* pClock = app.GetGameClock();
    CCountingSession counting;
    counting.m_bStarted = TRUE;
    app.m_bMultiplayer = TRUE;
    app.m_pSession = &counting;
    pUnits->RebuildGlobalMap();
    SRand(43);

    double wallSeconds = 0.0;
    for (auto _ : state)
    {
        session.Prompts().ExpectMessage("Warning!", kDeploymentWarning, IDYES);
        LONG lStart = -1;
        QTimer watch;
        // Time/Start sets 1/1 in a network game; the battle runs at 8/1
        // from its first pass.
        QObject::connect(&watch, &QTimer::timeout,
                         [&]
                         {
                             if (!app.IsClockRunning())
                                 return;
                             if (lStart < 0)
                             {
                                 pClock->SetRate(kRate);
                                 lStart = pClock->m_tsElapsed.GetTotalSeconds();
                             }
                             if (pClock->m_tsElapsed.GetTotalSeconds() - lStart >= kGameSeconds)
                                 app.StopClock();
                         });
        watch.start(kWatchMs);
        const auto wall0 = std::chrono::steady_clock::now();
        counting.m_nBytes = counting.m_nUnitsBytes = counting.m_nUnitsRecords = counting.m_nPasses = 0;
        session.View().OnTimeStart();
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        watch.stop();
        state.SetIterationTime(wallSeconds);
    }
    const double passesPerSecond = static_cast<double>(counting.m_nPasses) / wallSeconds;
    const double bytesPerSecond = static_cast<double>(counting.m_nBytes) / wallSeconds;
    const double unitsPerSecond = static_cast<double>(counting.m_nUnitsBytes) / wallSeconds;
    state.counters["sent_bytes_per_s"] = bytesPerSecond;
    state.counters["units_record_bytes_per_s"] = unitsPerSecond;
    state.counters["goal_bytes_per_s"] = kGoalBytesPerSecond;
    state.counters["units_records_per_s"] = static_cast<double>(counting.m_nUnitsRecords) / wallSeconds;
    state.counters["units_record_bytes"] = static_cast<double>(counting.m_nLastUnitsFrame);
    state.counters["passes_per_s"] = passesPerSecond;
    state.counters["record_every_pass_bytes_per_s"] = passesPerSecond * static_cast<double>(counting.m_nLastUnitsFrame);
    state.counters["wall_s"] = wallSeconds;
    double load[1] = {0.0};
    state.counters["load_average_1min"] = getloadavg(load, 1) == 1 ? load[0] : -1.0;
    if (bytesPerSecond > kGoalBytesPerSecond)
        std::fprintf(stderr, "units_rate: %.0f bytes/s is over the goal of %.0f\n", bytesPerSecond,
                     kGoalBytesPerSecond);
    app.m_pSession = nullptr;
    app.m_bMultiplayer = FALSE;
}
}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    const char* argv0 = argv[0];
    benchmark::RegisterBenchmark("UnitsRate/demo_one_player_8x_120_game_s", [argv0](benchmark::State& state)
                                 { RunOnFreshSession(state, argv0, CDemoSession::Mission::kDemo, RunNetworkBattle); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
