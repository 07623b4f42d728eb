#include "platform/net/NetThread.h"

#include "platform/core/ThreadExit.h"
#include "platform/net/NetLog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <mutex>

namespace
{
// How long the end of the program waits for the thread to be gone once its
// loop has stopped; it takes a few milliseconds.
constexpr int kGoneTimeoutMs = 10000;

// A Qt thread that tells its kernel id, so that the end can wait for it to
// be gone: a Qt thread's wait returns when its loop has finished, before
// the thread has ended.
class CIdentifiedThread : public QThread
{
public:
    long Id() const { return m_nId.load(); }

protected:
    void run() override
    {
        m_nId = CurrentThreadId();
        exec();
    }

private:
    std::atomic<long> m_nId{0};
};

class CNetThread
{
public:
    CNetThread()
    {
        // Moved before the start: a thread that ends at once (no
        // application to run its loop) must not race the move.
        m_thread.setObjectName(QString::fromLatin1(kNetThreadName));
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~CNetThread()
    {
        // What still lingers goes on its own thread, before the loop stops.
        if (m_thread.isRunning())
            QMetaObject::invokeMethod(
                &m_context, [this] { qDeleteAll(m_context.children()); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        // This runs among the last things the program does: the thread is
        // gone before anything after it looks at the process's threads.
        if (m_thread.Id() != 0 && !WaitForThreadGone(m_thread.Id(), kGoneTimeoutMs))
            NetLog("the network thread has not ended");
    }
    QObject* Context() { return &m_context; }
    QThread* Thread() { return &m_thread; }

private:
    CIdentifiedThread m_thread;
    QObject m_context;
};

CNetThread& NetThread()
{
    static CNetThread thread;
    return thread;
}
}  // namespace

void RunOnNetThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(NetThread().Context(), std::move(work), Qt::QueuedConnection);
}

void CallOnNetThread(const std::function<void()>& work)
{
    if (IsNetThread())
    {
        work();
        return;
    }
    QMetaObject::invokeMethod(NetThread().Context(), [&work] { work(); }, Qt::BlockingQueuedConnection);
}

void StartNetThread() { NetThread(); }

void KeepUntilNetThreadEnds(QObject* pObject)
{
    if (pObject != nullptr && IsNetThread())
        pObject->setParent(NetThread().Context());
}

bool IsNetThread() { return QThread::currentThread() == NetThread().Thread(); }

void PostToMainThread(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
    {
        NetLog("no application to post to; a notice is dropped");
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}
