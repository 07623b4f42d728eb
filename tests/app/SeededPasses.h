#pragma once
// The clock started on a document as Time/Start starts it, and passes of the
// game loop (CGamePass) run on it without a window, under the hand-driven
// millisecond counter and with the random numbers seeded, then the clock
// stopped again; so a battle on the demo runs the same every time.

#include "app/GameClock.h"
#include "app/GamePass.h"
#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "platform/core/Random.h"
#include "platform/core/Timer.h"

#include <gtest/gtest.h>

#include <optional>

// The clock started as Time/Start starts it, under the seeded random
// numbers and the hand-driven counter; each Pass runs one pass of the game
// loop dwPassMs real milliseconds later. The clock stops, and real time
// comes back, with the run, however the test leaves it.
class CSeededRun
{
public:
    CSeededRun(CKDRApp& app, CKDRDoc& doc, unsigned seed, float fRate, DWORD dwPassMs)
        : m_app(app), m_dwPassMs(dwPassMs)
    {
        SRand(seed);
        SetManualTime(1000000);
        app.GetGameClock()->SetRate(fRate);
        m_dwTick = app.StartClock();
        doc.PrepareRun(m_dwTick);
        m_pass.emplace(doc, app);
    }
    ~CSeededRun()
    {
        m_app.StopClock();
        UseRealTime();
    }
    CSeededRun(const CSeededRun&) = delete;
    CSeededRun& operator=(const CSeededRun&) = delete;

    // False when the pass could not run.
    bool Pass()
    {
        AdvanceManualTime(m_dwPassMs);
        return m_pass->Run(m_dwTick, m_nRemainder, m_nCountdown, m_bMissionOver) != FALSE;
    }
    bool MissionOver() const { return m_bMissionOver != FALSE; }

private:
    CKDRApp& m_app;
    DWORD m_dwPassMs;
    DWORD m_dwTick = 0;
    std::optional<CGamePass> m_pass;
    int m_nRemainder = 0;
    int m_nCountdown = 0;
    BOOL m_bMissionOver = FALSE;
};

// nPasses passes of dwPassMs real milliseconds each at compression fRate.
inline void RunSeededPasses(CKDRApp& app, CKDRDoc& doc, unsigned seed, float fRate, int nPasses, DWORD dwPassMs)
{
    CSeededRun run(app, doc, seed, fRate, dwPassMs);
    for (int i = 0; i < nPasses; ++i)
        ASSERT_TRUE(run.Pass()) << "pass " << i;
}
