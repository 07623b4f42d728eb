/*
 * Runs the application object's message loop on top of Qt. Commands and work posted to the
 * application wait in its own queue, and for each one a waker object is sent a Qt event, so that
 * whichever loop is running gets it served. Run alternates idle passes with PumpMessage until a
 * quit is posted, then ExitInstance writes the recent-file list and syncs the profile. Global
 * counts of running pumps, modal loops and foreign loops decide who serves a queued item: the
 * pump, the waker itself, or nobody until the outermost foreign scope ends. The rest routes file
 * commands to the single document template, splits the command line and reaches the profile.
 */
#include "platform/ui/App.h"

#include "platform/ui/Activation.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Profile.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WndPrivate.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>

namespace
{
CWinApp* g_pApp = nullptr;
int g_modalDepth = 0;
int g_pumpDepth = 0;          // PumpMessage/PumpWaitingMessage calls under way
// Each pump saves the previous value and restores it on return, so nested pumps each see the modal
// depth at which they began.
int g_modalDepthAtPump = 0;   // modal depth when the innermost pump began
int g_foreignLoopDepth = 0;   // CForeignLoopScope objects alive
bool g_wakeDeferred = false;  // a wake-up came while one was

// Posted once per Wake call, so several can be on their way at the same time, unlike the arrival
// event.
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x4B44);
// Ends the wait of whatever loop runs on the user-interface thread and does
// nothing else: what came is read by the program's own loop as it comes round.
const QEvent::Type kArrivalEvent = static_cast<QEvent::Type>(QEvent::User + 0x4B45);
// An arrival wake-up is on its way and has not been delivered yet.
std::atomic<bool> g_arrivalPending{false};
// The application object as other threads may read it.
std::atomic<CWinApp*> g_pAppForThreads{nullptr};
}  // namespace

// Receives the wake-up posted with every queued message. Inside the pump it
// only ends the wait (the pump serves the message); inside a library's own
// loop (CForeignLoopScope) it is kept for later; inside any other loop (a
// modal dialog, a menu) it serves one message itself.
class CPumpWaker : public QObject
{
public:
    explicit CPumpWaker(CWinApp* app) : m_pApp(app) {}

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == kArrivalEvent)
        {
            // Clearing the flag lets the next WakeFromAnyThread post again; delivering the event
            // is what ends a waiting processEvents.
            g_arrivalPending = false;
            return true;
        }
        if (event->type() != kWakeEvent)
            return QObject::event(event);
        // Only a flag is kept, however many wake-ups arrive; the outermost scope's destructor
        // posts one wake-up, and the queue is then served one item per event.
        if (g_foreignLoopDepth > 0)
        {
            g_wakeDeferred = true;
            return true;
        }
        // Example: a pump began at modal depth 0 and a dialog opened inside it raised the depth to
        // 1. Because 1 > 0, the waker serves the item itself, since that pump's processEvents does
        // not return while the dialog runs.
        const bool servedByPump = g_pumpDepth > 0 && g_modalDepth <= g_modalDepthAtPump;
        if (!servedByPump && !m_pApp->m_queue.empty())
        {
            m_pApp->ServeOne();
            // Reposting serves what is left one item per event, so Qt's other events that are
            // already queued run in between.
            if (!m_pApp->m_queue.empty())
                QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
        }
        return true;
    }

private:
    CWinApp* m_pApp;
};

CModalLoopScope::CModalLoopScope() { ++g_modalDepth; }
CModalLoopScope::~CModalLoopScope()
{
    --g_modalDepth;
    ReactivateAfterModalLoop();
}
int CModalLoopScope::Depth() { return g_modalDepth; }

CForeignLoopScope::CForeignLoopScope() { ++g_foreignLoopDepth; }
CForeignLoopScope::~CForeignLoopScope()
{
    // Only the end of the outermost scope replays a deferred wake-up: with depth 2 falling to 1
    // this returns, and the flag stays set for the outer scope.
    if (--g_foreignLoopDepth > 0 || !g_wakeDeferred)
        return;
    g_wakeDeferred = false;
    if (g_pApp != nullptr && !g_pApp->m_queue.empty())
        g_pApp->Wake();
}

// ---------------------------------------------------------------------------

void CCommandLineInfo::ParseParam(const char* param, BOOL bFlag, BOOL)
{
    // Flags and empty parameters are ignored, and only the first plain parameter becomes the file
    // to open; later ones are dropped.
    if (bFlag || !param || !*param)
        return;
    if (m_strFileName.IsEmpty())
    {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
}

CWinApp::CWinApp(const char* appName) : m_strAppName(appName ? appName : "")
{
    g_pApp = this;
    m_pWaker = new CPumpWaker(this);
    // A wake-up lost with an earlier application's waker is not on its way.
    g_arrivalPending = false;
    g_pAppForThreads = this;
    // Counts what the pumps serve (ServedEvents.h) from the first message on.
    EnsureAppFilter();
    if (QCoreApplication::instance())
    {
        // Closing the last window does not end Qt's loop; the program ends only through
        // PostQuitMessage and Run.
        if (auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance()))
            gui->setQuitOnLastWindowClosed(false);
    }
    if (!m_strAppName.IsEmpty())
        SetMessageBoxCaption(m_strAppName);
}

CWinApp::~CWinApp()
{
    CWinApp* pSelf = this;
    // The pointer is cleared only while it still names this object, so the pointer of an
    // application made later is left alone. It is cleared before the waker is deleted, so
    // WakeFromAnyThread can no longer reach that waker.
    g_pAppForThreads.compare_exchange_strong(pSelf, nullptr);
    m_pDocTemplate.reset();
    m_pRecentFileList.reset();
    m_pProfile.reset();
    delete m_pWaker;
    m_pWaker = nullptr;
    if (g_pApp == this)
        g_pApp = nullptr;
}

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    // Returns -1 when no application object or no Qt application exists; a failed InitInstance
    // returns the value of ExitInstance.
    if (!app || !QCoreApplication::instance())
        return -1;
    app->SetCommandLine(argc, argv);
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    if (m_pProfile)
        m_pProfile->Sync();
    return m_nExitCode;
}

int CWinApp::Run()
{
    // Without a main window the quit is set at once: IsMessageWaiting is then true, so no idle
    // pass runs, PumpMessage returns FALSE, and Run returns ExitInstance with exit code 0.
    if (!m_pMainWnd)
        PostQuitMessage(0);
    for (;;)
    {
        LONG idleCount = 0;
        // Pass 0 updates the frame's command UI and returns TRUE; pass 1 flushes deferred deletes
        // and returns FALSE. So there are at most two idle passes before the pump waits, and fewer
        // if a message comes first.
        while (!IsMessageWaiting() && OnIdle(idleCount++))
        {
        }
        if (!PumpMessage())
            return ExitInstance();
    }
}

BOOL CWinApp::OnIdle(LONG count)
{
    if (count <= 0)
    {
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
            frame->OnIdleUpdateCmdUI();
        return TRUE;
    }
    CWnd::FlushDeferredDeletes();
    return FALSE;
}

// A posted quit counts as waiting, so the idle loop stops and the next PumpMessage returns FALSE.
BOOL CWinApp::IsMessageWaiting() const { return m_bQuit || !m_queue.empty(); }

void CWinApp::Wake()
{
    if (m_pWaker)
        QCoreApplication::postEvent(m_pWaker, new QEvent(kWakeEvent));
}

void CWinApp::WakeFromAnyThread()
{
    // Coalesces wake-ups from other threads: while one arrival event is undelivered, further calls
    // post nothing.
    if (g_arrivalPending.exchange(true))
        return;
    // Posting is safe from any thread; the waker lives as long as the
    // application object, and the threads that call this (a link's receive
    // thread) are joined before it goes.
    CWinApp* pApp = g_pAppForThreads.load();
    if (pApp == nullptr || pApp->m_pWaker == nullptr)
    {
        // With no application object or waker, the flag is reset so that a later call can post
        // again.
        g_arrivalPending = false;
        return;
    }
    QCoreApplication::postEvent(pApp->m_pWaker, new QEvent(kArrivalEvent));
}

void CWinApp::PostQuitMessage(int exitCode)
{
    m_bQuit = true;
    m_nExitCode = exitCode;
    Wake();
}

void CWinApp::PostCommand(CCmdTarget* target, UINT id)
{
    m_queue.push_back({target, id, {}});
    Wake();
}

void CWinApp::PostWork(CCmdTarget* owner, std::function<void()> work)
{
    m_queue.push_back({owner, 0, std::move(work)});
    Wake();
}

// Matching entries are blanked in place rather than removed, so the queue keeps its order; a blank
// entry is later popped by ServeOne, which runs nothing for it.
void CWinApp::CancelPosted(CCmdTarget* target)
{
    for (auto& posted : m_queue)
    {
        if (posted.target == target)
        {
            posted.target = nullptr;
            posted.work = nullptr;
            posted.id = 0;
        }
    }
}

void CWinApp::ServeOne()
{
    if (m_queue.empty())
        return;
    // The item is moved out and erased before it runs, so its work may post more or cancel entries
    // without touching the item under way.
    Posted posted = std::move(m_queue.front());
    m_queue.erase(m_queue.begin());
    NotePostedServed();
    CDispatchGuard guard;
    // Work takes precedence over a command id; a cancelled entry has neither and does nothing.
    if (posted.work)
        posted.work();
    else if (posted.target && posted.id)
        posted.target->OnCmdMsg(posted.id, nullptr);
}

BOOL CWinApp::PumpMessage()
{
    if (m_bQuit)
        return FALSE;
    // Serves one queued item per call; Qt's events are processed only when the queue is empty.
    if (!m_queue.empty())
    {
        ServeOne();
        return !m_bQuit;
    }
    const int savedModal = g_modalDepthAtPump;
    g_modalDepthAtPump = g_modalDepth;
    ++g_pumpDepth;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    --g_pumpDepth;
    g_modalDepthAtPump = savedModal;
    // The wait was typically ended by the wake-up that came with a new item; the waker left that
    // item to this pump, which serves it here.
    if (!m_queue.empty() && !m_bQuit)
        ServeOne();
    return !m_bQuit;
}

void CWinApp::WaitForEvents(DWORD dwMilliseconds)
{
    // Returns without waiting when a quit or a queued item is already there.
    if (m_bQuit || !m_queue.empty())
        return;
    // The timer's expiry is an event too: it ends the wait.
    QTimer timer;
    // Single-shot, so the longest wait is dwMilliseconds; any earlier event also ends it.
    timer.setSingleShot(true);
    timer.start(static_cast<int>(dwMilliseconds));
    const int savedModal = g_modalDepthAtPump;
    g_modalDepthAtPump = g_modalDepth;
    ++g_pumpDepth;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    --g_pumpDepth;
    g_modalDepthAtPump = savedModal;
}

BOOL CWinApp::PumpWaitingMessage()
{
    if (m_bQuit)
        return FALSE;
    if (!m_queue.empty())
    {
        ServeOne();
        return TRUE;
    }
    // The input serial is compared before and after the pass: the result is TRUE when input
    // arrived or an item was served.
    const unsigned long before = InputEventSerial();
    const int savedModal = g_modalDepthAtPump;
    g_modalDepthAtPump = g_modalDepth;
    ++g_pumpDepth;
    // No WaitForMoreEvents flag: this pass returns at once when nothing is pending.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --g_pumpDepth;
    g_modalDepthAtPump = savedModal;
    if (!m_queue.empty() && !m_bQuit)
    {
        ServeOne();
        return TRUE;
    }
    return InputEventSerial() != before ? TRUE : FALSE;
}

BOOL CWinApp::PumpWaitingMessageBetweenSteps(BOOL* pbAsked)
{
    if (pbAsked != nullptr)
        *pbAsked = FALSE;
    if (m_bQuit)
        return FALSE;
    if (!m_queue.empty())
    {
        ServeOne();
        return TRUE;
    }
    // The real clock, not the game's counter, which a test may hold still.
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    constexpr long long kLookNs = static_cast<long long>(kWindowSystemLookMs) * 1000000;
    // A call within kWindowSystemLookMs of the last look returns FALSE without asking Qt; the
    // first call, whose stamp is still zero, always looks.
    if (m_llLastWindowSystemLook != 0 && now - m_llLastWindowSystemLook < kLookNs)
        return FALSE;
    m_llLastWindowSystemLook = now;
    // Tells the caller that this call asked the window system for events, whatever the answer.
    if (pbAsked != nullptr)
        *pbAsked = TRUE;
    return PumpWaitingMessage();
}

// ---------------------------------------------------------------------------

void CWinApp::AddDocTemplate(CSingleDocTemplate* docTemplate) { m_pDocTemplate.reset(docTemplate); }

CDocument* CWinApp::OpenDocumentFile(const char* path)
{
    if (!m_pDocTemplate)
        return nullptr;
    return m_pDocTemplate->OpenDocumentFile(path, TRUE);
}

void CWinApp::OnFileNew()
{
    if (m_pDocTemplate)
        m_pDocTemplate->OpenDocumentFile(nullptr, TRUE);
}

void CWinApp::OnFileOpen()
{
    CString filter = m_pDocTemplate ? m_pDocTemplate->GetFilter() : CString("All Files (*.*)|*.*||");
    CString ext;
    if (m_pDocTemplate)
        m_pDocTemplate->GetDocString(ext, CSingleDocTemplate::filterExt);
    // A default extension such as ".xyz" is given to the dialog as "xyz".
    if (ext.GetLength() > 0 && ext[0] == '.')
        ext = ext.Mid(1);
    CFileDialog dialog(TRUE, ext, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, m_pMainWnd);
    if (dialog.DoModal() != IDOK)
        return;
    OpenDocumentFile(dialog.GetPathName());
}

void CWinApp::OnAppExit()
{
    // Exiting goes through the main window's close handling, which decides whether to quit; with
    // no window the quit is posted directly.
    if (m_pMainWnd)
        m_pMainWnd->OnClose();
    else
        PostQuitMessage(0);
}

BOOL CWinApp::SaveAllModified() { return m_pDocTemplate ? m_pDocTemplate->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL endSession)
{
    if (m_pDocTemplate)
        m_pDocTemplate->CloseAllDocuments(endSession);
}

// ---------------------------------------------------------------------------

void CWinApp::SetCommandLine(int argc, char** argv)
{
    m_args.clear();
    for (int i = 0; i < argc; ++i)
        m_args.emplace_back(argv[i] ? argv[i] : "");
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    const int count = static_cast<int>(m_args.size());
    for (int i = 1; i < count; ++i)
    {
        const CString& arg = m_args[static_cast<size_t>(i)];
        // Example: "-x" and "/x" are flags passed on as "x", but "/home/a.sav" has a second '/' at
        // position 5 and is passed as a plain path; a lone "-" is not a flag.
        const bool flag =
            arg.GetLength() > 1 && (arg[0] == '-' || arg[0] == '/') && !(arg[0] == '/' && arg.Find('/', 1) >= 0);
        info.ParseParam(flag ? arg.Mid(1).GetString() : arg.GetString(), flag, i == count - 1);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand)
    {
    case CCommandLineInfo::FileNew:
        // Having no template counts as success.
        if (!m_pDocTemplate)
            return TRUE;
        return m_pDocTemplate->OpenDocumentFile(nullptr, TRUE) != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
    default: return TRUE;
    }
}

// ---------------------------------------------------------------------------

void CWinApp::SetRegistryKey(const char* key)
{
    m_strRegistryKey = key;
    // The recent-file list holds a pointer to the profile, so both are dropped and are rebuilt
    // under the new key on next use.
    m_pRecentFileList.reset();
    m_pProfile.reset();
}

CProfile& CWinApp::GetProfile()
{
    // Made on first use with the current key and application name.
    if (!m_pProfile)
        m_pProfile = std::make_unique<CProfile>(m_strRegistryKey, m_strAppName);
    return *m_pProfile;
}

void CWinApp::LoadStdProfileSettings(UINT maxMRU)
{
    m_pRecentFileList =
        std::make_unique<CRecentFileList>(&GetProfile(), ID_FILE_MRU_FILE1, static_cast<int>(maxMRU == 0 ? 4 : maxMRU));
    m_pRecentFileList->ReadList();
    MapUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + maxMRU - 1,
                   [this](CCmdUI* ui)
                   {
                       if (m_pRecentFileList)
                           m_pRecentFileList->UpdateMenu(ui);
                   });
    MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + maxMRU - 1,
                    [this](UINT id)
                    {
                        if (!m_pRecentFileList)
                            return;
                        // The entry index is the command id minus the first id, so
                        // ID_FILE_MRU_FILE1 + 2 opens entry 2; an entry that fails to open is
                        // removed from the list.
                        const CString path = (*m_pRecentFileList)[static_cast<int>(id - ID_FILE_MRU_FILE1)];
                        if (!path.IsEmpty() && !OpenDocumentFile(path))
                            m_pRecentFileList->Remove(static_cast<int>(id - ID_FILE_MRU_FILE1));
                    });
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue)
{
    return GetProfile().GetString(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value)
{
    return GetProfile().WriteString(section, entry, value);
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue)
{
    return static_cast<UINT>(GetProfile().GetInt(section, entry, defaultValue));
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value)
{
    return GetProfile().WriteInt(section, entry, value);
}

void CWinApp::AddToRecentFileList(const char* path)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

// ---------------------------------------------------------------------------

void CWnd::PostCommand(UINT id)
{
    // Dropped when no application object exists.
    if (CWinApp* app = AfxGetApp())
        app->PostCommand(this, id);
}
