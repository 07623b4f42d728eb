// The end of a program waits for threads to be gone, not only finished.
#include "platform/core/ThreadExit.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
// The worker takes this name so the lists can be searched for it; naming it among the kept names
// hides it from ListOtherThreads.
constexpr const char* kName = "kdr-test-exit";

bool Listed(const std::vector<std::string>& names)
{
    return std::find(names.begin(), names.end(), kName) != names.end();
}
}  // namespace

TEST(ThreadExit, AThreadIsListedWhileItRunsAndWaitedForUntilItIsGone)
{
    // nId stays 0 until the worker has named itself and published its id; the main thread spins on
    // it before any check.
    std::atomic<long> nId{0};
    std::atomic<bool> bEnd{false};
    std::thread worker(
        [&]
        {
            pthread_setname_np(pthread_self(), kName);
            nId = CurrentThreadId();
            while (!bEnd)
                std::this_thread::yield();
        });
    while (nId == 0)
        std::this_thread::yield();
    EXPECT_NE(nId.load(), CurrentThreadId());
    EXPECT_TRUE(Listed(ListOtherThreads({})));
    EXPECT_FALSE(Listed(ListOtherThreads({kName}))) << "a kept name is not listed";
    EXPECT_FALSE(WaitForThreadGone(nId, 20)) << "it still runs";
    EXPECT_FALSE(WaitForOtherThreadsGone({}, 20));

    bEnd = true;
    // Once bEnd is set the worker leaves its loop; the wait must succeed before join, so it sees
    // the thread gone by itself.
    EXPECT_TRUE(WaitForThreadGone(nId, 5000));
    EXPECT_FALSE(Listed(ListOtherThreads({})));
    worker.join();
}
