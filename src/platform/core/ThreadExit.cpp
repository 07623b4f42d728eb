/*
 * Watches /proc/self/task, where the kernel lists each live thread of the process as a directory
 * named by its id. It polls that list every millisecond until one thread, or every thread but some
 * named ones, is gone, or until the time-out passes.
 */
#include "platform/core/ThreadExit.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

const std::filesystem::path kTaskDir = "/proc/self/task";
// How often a wait looks again: a thread's exit takes well under this.
constexpr std::chrono::milliseconds kLookEvery(1);

std::string ThreadName(const std::filesystem::path& task)
{
    std::ifstream in(task / "comm");
    std::string name;
    std::getline(in, name);
    return name;
}

template <typename Done>
bool WaitUntil(Done done, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        // The check comes after done(), so a condition that is already true returns true even with
        // a time-out of zero or less.
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kLookEvery);
    }
    return true;
}
}  // namespace

long CurrentThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

bool WaitForThreadGone(long nThreadId, int timeoutMs)
{
    const std::filesystem::path task = kTaskDir / std::to_string(nThreadId);
    return WaitUntil(
        [&]
        {
            std::error_code error;
            // The error_code overload does not throw and answers false on a read error, so an
            // entry that cannot be read counts as gone.
            return !std::filesystem::exists(task, error);
        },
        timeoutMs);
}

std::vector<std::string> ListOtherThreads(const std::vector<std::string>& kept)
{
    std::vector<std::string> names;
    const std::string self = std::to_string(CurrentThreadId());
    std::error_code error;
    // A failed listing or step sets error and ends the loop with the names found so far. An
    // unreadable directory therefore gives an empty list, which WaitForOtherThreadsGone takes as
    // done.
    for (std::filesystem::directory_iterator it(kTaskDir, error), end; !error && it != end; it.increment(error))
    {
        if (it->path().filename() == self)
            continue;
        // A thread that ended between the listing and the read has no name.
        const std::string name = ThreadName(it->path());
        if (!name.empty() && std::find(kept.begin(), kept.end(), name) == kept.end())
            names.push_back(name);
    }
    return names;
}

bool WaitForOtherThreadsGone(const std::vector<std::string>& kept, int timeoutMs)
{
    return WaitUntil([&] { return ListOtherThreads(kept).empty(); }, timeoutMs);
}
