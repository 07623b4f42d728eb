#pragma once
// Knowing that a thread is gone, not only finished. A thread that says it
// is done (a Qt thread's wait, a counter its last line lowers) still runs
// its exit for a while: it unwinds its thread-local data and hands its
// stack back. Whatever runs at the very end of the program (a leak check
// that stops every thread of the process to read its memory) must not meet
// a thread half gone, so the program's exit waits here until the kernel no
// longer lists the thread.
//
// Threads are named by their kernel thread id; the process's threads are
// read from /proc/self/task. Where that cannot be read, every wait answers
// at once, as if the threads were gone.

#include <string>
#include <vector>

// The calling thread's kernel id.
long CurrentThreadId();
// True once the thread is no longer one of this process's threads; false
// at the time-out.
bool WaitForThreadGone(long nThreadId, int timeoutMs);
// The names of the process's threads other than the caller's, except those
// named in `kept`.
std::vector<std::string> ListOtherThreads(const std::vector<std::string>& kept);
// True once no thread but the caller and those named in `kept` is left;
// false at the time-out.
bool WaitForOtherThreadsGone(const std::vector<std::string>& kept, int timeoutMs);
