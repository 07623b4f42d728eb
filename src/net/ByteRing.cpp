/*
 * A single-writer, single-reader byte ring. Write copies in runs that stop at the array's end,
 * sleeping on m_room while the ring is full. Read drains runs the same way and signals m_room only
 * when a writer has flagged that it is waiting. Stop ends any wait and makes Write fail; Reset
 * clears that.
 */
#include "net/ByteRing.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
// A waiting writer looks again at least this often, in case a wake was missed.
constexpr auto kWriterRecheck = std::chrono::milliseconds(20);
}  // namespace

int CByteRing::GetHeld() const
{
    const int w = m_write.load(std::memory_order_acquire);
    const int r = m_read.load(std::memory_order_acquire);
    // With w=100 and r=14900 the writer has wrapped: 15000-14900+100 = 200 bytes are held.
    return w >= r ? w - r : kSize - r + w;
}

BOOL CByteRing::Write(const BYTE* data, int size)
{
    int done = 0;
    // The reader is woken once each time the ring fills, not at every recheck.
    bool woken = false;
    while (done < size)
    {
        if (m_stopped.load(std::memory_order_acquire))
            return FALSE;
        const int w = m_write.load(std::memory_order_relaxed);
        const int r = m_read.load(std::memory_order_acquire);
        // One slot is always left empty, so a full ring never has equal indices; an empty ring at
        // w=r=0 gives 15000-1 = 14999 free.
        const int free = (r > w ? r - w : kSize - w + r) - 1;
        if (free <= 0)
        {
            if (m_wakeReader != nullptr && !woken)
            {
                woken = true;
                m_wakeReader();
            }
            std::unique_lock<std::mutex> lock(m_waitLock);
            m_writerWaiting.store(true);
            m_room.wait_for(lock, kWriterRecheck, [&] {
                // Any read progress since r was sampled ends the wait. The timeout bounds the
                // sleep when a notify is missed.
                return m_stopped.load(std::memory_order_acquire) || m_read.load() != r;
            });
            m_writerWaiting.store(false);
            continue;
        }
        // The run also stops at the array's end, so the copy never crosses the wrap; the next pass
        // continues from index 0.
        const int run = std::min({size - done, free, kSize - w});
        std::memcpy(m_bytes + w, data + done, static_cast<size_t>(run));
        // The release store makes the copied bytes visible before the reader can see the new
        // index.
        m_write.store((w + run) % kSize, std::memory_order_release);
        done += run;
        woken = false;
    }
    return TRUE;
}

int CByteRing::Read(BYTE* destination, int maxBytes)
{
    int done = 0;
    while (done < maxBytes)
    {
        const int r = m_read.load(std::memory_order_relaxed);
        const int w = m_write.load(std::memory_order_acquire);
        if (r == w)
            break;
        // When w<r the reader first drains up to the array's end: r=14900, w=100 and maxBytes 500
        // give a run of 100, then r=0 and a run of 100.
        const int run = std::min(maxBytes - done, (w > r ? w : kSize) - r);
        std::memcpy(destination + done, m_bytes + r, static_cast<size_t>(run));
        m_read.store((r + run) % kSize);
        done += run;
    }
    // Only a writer that found the ring full waits to be woken.
    if (done > 0 && m_writerWaiting.load())
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        m_room.notify_all();
    }
    return done;
}

void CByteRing::Stop()
{
    m_stopped.store(true, std::memory_order_release);
    // Notifying under the lock keeps a writer that is between its predicate check and its sleep
    // from missing the wake.
    std::lock_guard<std::mutex> lock(m_waitLock);
    m_room.notify_all();
}

void CByteRing::Reset()
{
    m_stopped.store(false, std::memory_order_release);
    SetIndices(0);
}

void CByteRing::SetIndices(int index)
{
    m_write.store(index, std::memory_order_release);
    m_read.store(index, std::memory_order_release);
}
