// The game loop on the demo, in a 1920 x 1080 map view on the offscreen
// platform.
//
// empty_mission_5_game_s: the clock running on the empty demo mission (the
// demo's map without its units and missions), at compression 1, for five
// game seconds: nothing on the map changes, so the loop should cost next
// to nothing. Reported: the process's processor time over the wall time
// of the run, in per cent (every thread of the process counts, Qt's
// included), against the wall time itself as the reference. Budget: at
// most 5 %; a run over it is also written to standard error. Time/Start
// runs the loop in place until the clock stops; a timer served by the
// loop's own message handling stops it once five game seconds have
// passed.
//
// demo_battle_8x: the demo's battle with the application object, at 8/1,
// from the end of the deployment phase for 60 game seconds: the loop's
// own passes (what Time/Start runs, redraws and served messages included)
// on the real millisecond counter. Its reference is the same battle run
// headless (a document on the headless services, no window) in the same
// run: as many passes, each over the real milliseconds its windowed
// counterpart took (a pass that found none finds none there either), so
// both make the same game seconds from the same seed. The reference runs
// twice: paced, each pass started at the moment of the run its windowed
// counterpart started (a game at 8/1 waits for the real clock, windowed
// or not, and the waits cost: the sleeps themselves, and passes that start
// on caches other work has used meanwhile), and back to back, as fast as
// it goes. Reported: the process's processor time
// per game second of the windowed run, the thread's of each reference, and
// the ratios (goal, against the paced reference: at most 1.5); each the
// median of three rounds, each round on a freshly opened game. Also the
// headless passes' heap allocations from the second pass on, per pass.
//
// empty_mission_overview_and_tips_5_game_s: the first case again with the
// overview map open and the data tips on; the same budget of 5 %.
//
// demo_units_moving_overview_open_over_closed_8x_30_game_s: the demo's
// battle (its units moving) for 30 game seconds at 8/1 on a fresh start,
// once with the overview map closed and once with it open, in the same
// run: the processor time per game second of each and their ratio (goal:
// at most 1.1).
#include "AllocationCount.h"
#include "DemoSession.h"

#include "app/GameClock.h"
#include "app/GamePass.h"
#include "app/KDRCommandIds.h"
#include "battlefield/KDRHoles.h"
#include "platform/core/Random.h"
#include "platform/core/Timer.h"
#include "shell/HeadlessShell.h"
#include "view/DataTip.h"

#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr LONG kGameSeconds = 5;
constexpr double kBudgetPercent = 5.0;
// How often the stop timer looks at the clock.
constexpr int kWatchMs = 20;

const char* const kDeploymentWarning =
    "Starting the clock will end\r\nthe deployment phase.\r\nYou will not be able to "
    "drag move\r\nunits, obstacles, or dug positions.\r\nDo you wish to continue?";

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void RunEmptyMission(benchmark::State& state, CDemoSession& session)
{
    CKDRApp& app = session.App();
    CGameClock* pClock = app.GetGameClock();
    pClock->SetRate(1.0f);
    double cpuPercent = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state)
    {
        // The first start ends the deployment phase after a warning.
        if (app.IsDeploymentPhase())
            session.Prompts().ExpectMessage("Warning!", kDeploymentWarning, IDYES);
        const LONG lStop = pClock->m_tsElapsed.GetTotalSeconds() + kGameSeconds;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout,
                         [&]
                         {
                             if (pClock->m_tsElapsed.GetTotalSeconds() >= lStop)
                                 app.StopClock();
                         });
        watch.start(kWatchMs);
        const double cpu0 = ProcessCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        session.View().OnTimeStart();
        const auto wall1 = std::chrono::steady_clock::now();
        const double cpu1 = ProcessCpuSeconds();
        watch.stop();
        wallSeconds = std::chrono::duration<double>(wall1 - wall0).count();
        cpuPercent = 100.0 * (cpu1 - cpu0) / wallSeconds;
        state.SetIterationTime(wallSeconds);
    }
    state.counters["cpu_percent"] = cpuPercent;
    state.counters["budget_percent"] = kBudgetPercent;
    state.counters["wall_s"] = wallSeconds;
    if (cpuPercent > kBudgetPercent)
        std::fprintf(stderr, "game_loop: %.2f %% of a processor is over the budget of %.0f %%\n", cpuPercent,
                     kBudgetPercent);
}
// Processor time of this thread alone, seconds.
double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr LONG kBattleGameSeconds = 60;
constexpr float kBattleRate = 8.0f;
constexpr double kBattleGoal = 1.5;
constexpr int kBattleRounds = 3;
// Both runs of a round start the random numbers alike.
constexpr unsigned kBattleSeed = 43;
// The loop redraws at most this often; its first pass may.
constexpr DWORD kLoopFrameMs = 40;

// The same battle on a document of its own on the headless services, one
// pass for each of passMs, over that many hand-driven milliseconds; with
// pPassStartNs, each pass waits for its moment after the start, in
// nanoseconds, as the windowed pass did. The processor time of the passes
// (waits included), seconds, the game seconds they made and the heap
// allocations of the passes after the first.
void RunHeadless(const CString& strDataDir, const std::vector<DWORD>& passMs,
                 const std::vector<long long>* pPassStartNs, double& cpuSeconds, LONG& gameSeconds,
                 long long& allocations)
{
    CHeadlessShell shell;
    CKDRDoc doc;
    doc.SetDirectories(strDataDir, strDataDir);
    if (!doc.OnOpenDocument(JoinPath(strDataDir, "demo.asc")))
        return;
    shell.m_pDatabase = doc.GetDatabase();
    SRand(kBattleSeed);
    SetManualTime(1000000);
    shell.GetGameClock()->SetRate(kBattleRate);
    if (doc.GetHoles() != nullptr && doc.GetUnits() != nullptr)
        doc.GetHoles()->AssignOccupants(doc.GetUnits(), doc.GetGameMap());
    DWORD dwTick = shell.StartClock();
    doc.PrepareRun(dwTick);
    CGamePass pass(doc, shell, shell);
    int nRemainder = 0;
    int nCountdown = 0;
    BOOL bMissionOver = FALSE;
    const double cpu0 = ThreadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    long long allocationsBefore = g_allocations.load();
    for (size_t i = 0; i < passMs.size(); ++i)
    {
        if (i == 1)
            allocationsBefore = g_allocations.load();
        if (pPassStartNs != nullptr && i < pPassStartNs->size())
            std::this_thread::sleep_until(wall0 + std::chrono::nanoseconds((*pPassStartNs)[i]));
        AdvanceManualTime(passMs[i]);
        if (!pass.Run(dwTick, nRemainder, nCountdown, bMissionOver))
            break;
    }
    allocations = g_allocations.load() - allocationsBefore;
    cpuSeconds = ThreadCpuSeconds() - cpu0;
    gameSeconds = shell.GetGameClock()->m_tsElapsed.GetTotalSeconds();
    shell.StopClock();
    UseRealTime();
}

// Time/Start's loop on the application for a number of game seconds at
// 8/1, from what it does before its loop: the process's processor time,
// the game seconds made and the real milliseconds each pass took.
void RunAppBattle(CDemoSession& session, LONG lSeconds, double& cpuSeconds, LONG& gameSeconds,
                  std::vector<DWORD>& passMs, std::vector<long long>& passStartNs, double& wallSeconds)
{
    CKDRApp& app = session.App();
    CKDRView& view = session.View();
    CKDRDoc* pDoc = app.GetActiveDocument();
    CGameClock* pClock = app.GetGameClock();
    pClock->SetRate(kBattleRate);
    if (pDoc->GetHoles() != nullptr && pDoc->GetUnits() != nullptr)
        pDoc->GetHoles()->AssignOccupants(pDoc->GetUnits(), pDoc->GetGameMap());
    const LONG lStart = pClock->m_tsElapsed.GetTotalSeconds();
    const DWORD dwTick = app.StartClock();
    pDoc->PrepareRun(dwTick);
    view.m_dwLoopTick = dwTick;
    view.m_nLoopRemainder = 0;
    view.m_nEndTestCountdown = 0;
    view.m_bMissionOver = FALSE;
    view.m_dwLoopLastRedraw = dwTick - kLoopFrameMs;
    view.m_bLoopRedrawDue = TRUE;
    passMs.clear();
    passStartNs.clear();
    // Room for more passes than a run makes: the lists grow not while timed.
    passMs.reserve(static_cast<size_t>(lSeconds) * 1000);
    passStartNs.reserve(static_cast<size_t>(lSeconds) * 1000);
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    while (app.IsClockRunning() && pClock->m_tsElapsed.GetTotalSeconds() - lStart < lSeconds)
    {
        const DWORD dwBefore = view.m_dwLoopTick;
        passStartNs.push_back(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wall0).count());
        const BOOL bGoOn = view.RunGamePass();
        // The pass moves the loop's stamp to the counter it read, unless no
        // millisecond had passed.
        passMs.push_back(view.m_dwLoopTick - dwBefore);
        if (!bGoOn)
            break;
    }
    cpuSeconds = ProcessCpuSeconds() - cpu0;
    wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    app.StopClock();
    gameSeconds = pClock->m_tsElapsed.GetTotalSeconds() - lStart;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double PerGameSecond(double cpuSeconds, LONG lGameSeconds)
{
    return lGameSeconds > 0 ? cpuSeconds / static_cast<double>(lGameSeconds) : 0.0;
}

// One windowed battle on a freshly opened demo, prepared as the case
// wants and started from the battle's seed. The game stays open with it:
// its run directory holds the mission the headless references open.
struct SAppBattle
{
    std::unique_ptr<CDemoSession> pSession;
    double cpuSeconds = 0.0;
    LONG lGameSeconds = 0;
    std::vector<DWORD> passMs;
    std::vector<long long> passStartNs;
    double wallSeconds = 0.0;
    CString strDataDir;
};

bool RunFreshAppBattle(benchmark::State& state, const char* argv0, LONG lSeconds,
                       const std::function<void(CDemoSession&)>& prepare, SAppBattle& run)
{
    run.pSession = std::make_unique<CDemoSession>(argv0, CDemoSession::Mission::kDemo);
    CDemoSession& session = *run.pSession;
    if (!session.IsReady())
    {
        state.SkipWithError("the game did not open the demo");
        return false;
    }
    if (prepare)
        prepare(session);
    SRand(kBattleSeed);
    RunAppBattle(session, lSeconds, run.cpuSeconds, run.lGameSeconds, run.passMs, run.passStartNs, run.wallSeconds);
    run.strDataDir = session.App().m_strDataDir;
    return true;
}

void RunDemoBattle(benchmark::State& state, const char* argv0)
{
    std::vector<double> app, paced, unpaced, overPaced, overUnpaced, passesPerGameSecond;
    LONG headlessGameSeconds = 0;
    double allocationsPerPass = 0.0;
    for (auto _ : state)
    {
        double wallTotal = 0.0;
        for (int nRound = 0; nRound < kBattleRounds; ++nRound)
        {
            SAppBattle run;
            if (!RunFreshAppBattle(state, argv0, kBattleGameSeconds, nullptr, run))
                return;
            wallTotal += run.wallSeconds;
            const auto nPasses = static_cast<int>(run.passMs.size());
            const double appCpu = run.cpuSeconds;
            const LONG lGameSeconds = run.lGameSeconds;
            const CString& strDataDir = run.strDataDir;
            const std::vector<DWORD>& passMs = run.passMs;
            double pacedCpu = 0.0;
            LONG lPacedSeconds = 0;
            long long allocations = 0;
            RunHeadless(strDataDir, passMs, &run.passStartNs, pacedCpu, lPacedSeconds, allocations);
            double unpacedCpu = 0.0;
            LONG lUnpacedSeconds = 0;
            RunHeadless(strDataDir, passMs, nullptr, unpacedCpu, lUnpacedSeconds, allocations);
            headlessGameSeconds = lUnpacedSeconds;
            allocationsPerPass =
                nPasses > 1 ? static_cast<double>(allocations) / static_cast<double>(nPasses - 1) : 0.0;

            app.push_back(PerGameSecond(appCpu, lGameSeconds));
            paced.push_back(PerGameSecond(pacedCpu, lPacedSeconds));
            unpaced.push_back(PerGameSecond(unpacedCpu, lUnpacedSeconds));
            overPaced.push_back(paced.back() > 0.0 ? app.back() / paced.back() : 0.0);
            overUnpaced.push_back(unpaced.back() > 0.0 ? app.back() / unpaced.back() : 0.0);
            passesPerGameSecond.push_back(
                lGameSeconds > 0 ? static_cast<double>(nPasses) / static_cast<double>(lGameSeconds) : 0.0);
        }
        state.SetIterationTime(wallTotal);
    }
    state.counters["app_cpu_ms_per_game_s"] = Median(app) * 1000.0;
    state.counters["headless_paced_cpu_ms_per_game_s"] = Median(paced) * 1000.0;
    state.counters["headless_cpu_ms_per_game_s"] = Median(unpaced) * 1000.0;
    state.counters["app_over_headless_paced"] = Median(overPaced);
    state.counters["app_over_headless"] = Median(overUnpaced);
    state.counters["goal"] = kBattleGoal;
    state.counters["passes_per_game_s"] = Median(passesPerGameSecond);
    state.counters["headless_game_s"] = static_cast<double>(headlessGameSeconds);
    state.counters["headless_allocations_per_pass"] = allocationsPerPass;
    double load[1] = {0.0};
    state.counters["load_average_1min"] = getloadavg(load, 1) == 1 ? load[0] : -1.0;
    if (Median(overPaced) > kBattleGoal)
        std::fprintf(stderr,
                     "game_loop: the windowed battle costs %.2f times its paced headless reference, over %.1f\n",
                     Median(overPaced), kBattleGoal);
}
// The overview map open (or closed) and the tips on, as the demo's levels
// have them.
void SetOverviewAndTips(CDemoSession& session, BOOL bOverview)
{
    CKDRView& view = session.View();
    if (view.m_bOverviewMapOpen != bOverview)
        session.App().GetMainFrame()->SendCommand(ID_VIEW_OVERVIEW_MAP);
    view.m_bUnitToolTips = TRUE;
    view.GetDataTip()->m_bOn = TRUE;
}

void RunEmptyMissionWithOverview(benchmark::State& state, CDemoSession& session)
{
    SetOverviewAndTips(session, TRUE);
    if (!session.View().m_bOverviewMapOpen)
    {
        state.SkipWithError("the overview map did not open");
        return;
    }
    RunEmptyMission(state, session);
}

// The demo's units moving for 30 game seconds at 8/1, once with the
// overview closed and once, on a fresh start of the same battle, with it
// open; the processor time per game second of the second over the first.
constexpr LONG kOverviewGameSeconds = 30;
constexpr double kOverviewGoal = 1.1;

void RunDemoOverview(benchmark::State& state, const char* argv0)
{
    double closedPerGameSecond = 0.0;
    double openPerGameSecond = 0.0;
    for (auto _ : state)
    {
        double wallTotal = 0.0;
        for (BOOL bOpen : {FALSE, TRUE})
        {
            SAppBattle run;
            if (!RunFreshAppBattle(
                    state, argv0, kOverviewGameSeconds,
                    [bOpen](CDemoSession& session) { SetOverviewAndTips(session, bOpen); }, run))
                return;
            wallTotal += run.wallSeconds;
            (bOpen ? openPerGameSecond : closedPerGameSecond) = PerGameSecond(run.cpuSeconds, run.lGameSeconds);
        }
        state.SetIterationTime(wallTotal);
    }
    state.counters["closed_cpu_ms_per_game_s"] = closedPerGameSecond * 1000.0;
    state.counters["open_cpu_ms_per_game_s"] = openPerGameSecond * 1000.0;
    state.counters["open_over_closed"] = closedPerGameSecond > 0.0 ? openPerGameSecond / closedPerGameSecond : 0.0;
    state.counters["goal"] = kOverviewGoal;
    double load[1] = {0.0};
    state.counters["load_average_1min"] = getloadavg(load, 1) == 1 ? load[0] : -1.0;
}
}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Each case starts the game afresh on its own mission, and ends it.
    const char* argv0 = argv[0];
    bool bReady = true;
    auto run = [argv0, &bReady](benchmark::State& state, CDemoSession::Mission mission,
                                void (*body)(benchmark::State&, CDemoSession&))
    {
        if (!RunOnFreshSession(state, argv0, mission, body))
            bReady = false;
    };
    benchmark::RegisterBenchmark("GameLoop/empty_mission_5_game_s",
                                 [run](benchmark::State& s) { run(s, CDemoSession::Mission::kEmpty, RunEmptyMission); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("GameLoop/empty_mission_overview_and_tips_5_game_s", [run](benchmark::State& s)
                                 { run(s, CDemoSession::Mission::kEmpty, RunEmptyMissionWithOverview); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("GameLoop/demo_units_moving_overview_open_over_closed_8x_30_game_s",
                                 [argv0](benchmark::State& s) { RunDemoOverview(s, argv0); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("GameLoop/demo_battle_8x_60_game_s",
                                 [argv0](benchmark::State& s) { RunDemoBattle(s, argv0); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return bReady ? 0 : 1;
}
