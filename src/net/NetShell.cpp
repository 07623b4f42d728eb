/*
 * Routes the multiplayer layer's requests to the application. It shows message boxes, either at
 * once or posted to the main thread from any thread, and posted ones can be cancelled in bulk.
 * Profile reads fall back to their defaults when no application object exists, modeless-window
 * holds go to the draw service, and one call wakes the main loop.
 */
#include "net/NetShell.h"

#include "platform/net/NetThread.h"
#include "platform/ui/App.h"
#include "platform/ui/UiService.h"
#include "shell/DrawService.h"

int NetShowMessage(const char* text, const char* caption, UINT type)
{
    return GetUiService().MessageBox(nullptr, text, caption ? CString(caption) : GetMessageBoxCaption(), type);
}

namespace
{
// Counts the drops; a posted message shows only in the count it was posted in.
std::atomic<unsigned> g_nPostedEra{0};
}  // namespace

// The lambda keeps its own copies of the text and caption, so the caller's strings may go away
// before the main thread runs it.
void NetPostMessage(const char* text, const char* caption, UINT type, std::shared_ptr<std::atomic<bool>> pShown)
{
    PostToMainThread(
        [message = CString(text), title = CString(caption), type, pShown = std::move(pShown),
         nEra = g_nPostedEra.load()]
        {
            // A drop call after posting raised the era, so this message belongs to a session that
            // is gone and is skipped.
            if (nEra != g_nPostedEra.load())
                return;
            // exchange(true) answers the previous value: among the posts and the direct show that
            // share one flag, only the first to reach it shows the box.
            if (pShown == nullptr || !pShown->exchange(true))
                NetShowMessage(message, title, type);
        });
}

void NetDropPostedMessages() { g_nPostedEra.fetch_add(1); }

int NetProfileInt(const char* section, const char* entry, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, entry, defaultValue)) : defaultValue;
}

CString NetProfileString(const char* section, const char* entry, const char* defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(section, entry, defaultValue) : CString(defaultValue);
}

void NetHoldModeless(int nDelta)
{
    if (CDrawService* pDraw = GetDrawService())
        pDraw->HoldAutoScroll(nDelta);
}

void NetWakeMainLoop() { CWinApp::WakeFromAnyThread(); }
