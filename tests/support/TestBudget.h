#pragma once
// What a test may spend waiting on other processes, all its waits
// together. Each wait keeps its own limit, generous for a loaded machine,
// but a test that waits step after step (a child that wedged, answering
// nothing) would add them up past the suite's limit of 600 s a test and
// end as a bare time-out, its messages lost. So every wait is cut to what
// is left of the test's budget: once it is spent, each wait ends at once
// and fails as at its own limit, naming the step it waited for, and the
// test says that its time ran out. A child of the test has a budget of its
// own from its own start, so the parent's runs out first and reports.
//
// The test program's main starts the budget at each test's start.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

inline constexpr int kTestWaitBudgetMs = 270000;

namespace test_budget
{
struct SState
{
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool bSpentSaid = false;
};

inline SState& State()
{
    static SState state;
    return state;
}
}  // namespace test_budget

inline void StartTestBudget() { test_budget::State() = test_budget::SState(); }

inline long long TestBudgetLeftMs()
{
    const auto spent = std::chrono::steady_clock::now() - test_budget::State().start;
    return kTestWaitBudgetMs - std::chrono::duration_cast<std::chrono::milliseconds>(spent).count();
}

// True once the budget is spent; the test then fails, once, saying so.
inline bool TestBudgetSpent()
{
    if (TestBudgetLeftMs() > 0)
        return false;
    test_budget::SState& state = test_budget::State();
    if (!state.bSpentSaid)
    {
        state.bSpentSaid = true;
        ADD_FAILURE() << "the test's " << kTestWaitBudgetMs / 1000
                      << " s for waiting on other processes are spent: the waits that failed from here on "
                         "ended early";
    }
    return true;
}

// A wait's limit, cut to what is left of the budget (0 once it is spent).
inline int WithinTestBudget(int nMs)
{
    if (TestBudgetSpent())
        return 0;
    return static_cast<int>(std::min<long long>(nMs, TestBudgetLeftMs()));
}

// Asks done() until it holds (true) or until the wait's limit, cut to the
// budget, is past (false); between the asks it runs between(), when given,
// and sleeps a little.
inline bool WaitWithinBudget(const std::function<bool()>& done, int nTimeoutMs,
                             const std::function<void()>& between = {})
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WithinTestBudget(nTimeoutMs));
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (between)
            between();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
