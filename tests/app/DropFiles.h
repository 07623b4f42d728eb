#pragma once
// A file dropped on the main window. Qt hands a drop over only at the end of
// a real drag, so the drop starts where the window's own drop handling
// does, with the window taking files as start-up lets it.

#include "app/KDRApp.h"
#include "platform/ui/Frame.h"

#include <string>

inline void DropOnMainWindow(CKDRApp& app, const std::string& path)
{
    CFrameWnd* pFrame = app.GetMainFrame();
    pFrame->DragAcceptFiles(TRUE);
    pFrame->OnDropFiles({CString(path.c_str())});
}
