/*
 * Builds the Operations Order window from a template, opens it modelessly through ShowOrRefresh
 * and points its page view at a file in the data directory. The m_bOpen flag pairs each successful
 * open with one HoldAutoScroll(1) and each Close with one HoldAutoScroll(-1). A failed Create
 * gives the hold back at once. The Close button, OnCancel and the destructor all go through Close,
 * so the window is destroyed and focus handed back to the map once only.
 */
#include "orders/OperationsOrderDlg.h"

#include "platform/core/File.h"
#include "platform/ui/App.h"
#include "platform/ui/PageView.h"
#include "shell/DrawService.h"
#include "shell/PlayService.h"

namespace
{
CString DataDir()
{
    const CPlayService* pPlay = GetPlayService();
    // Empty when there is no play service; Navigate then uses the current directory as it stands.
    return pPlay != nullptr ? pPlay->GetDataDir() : CString();
}
}  // namespace

COperationsOrderDlg::COperationsOrderDlg() : CDialog(IDD_OPERATIONS_ORDER)
{
    MapCommand(IDC_ORDER_CLOSE, [this] { Close(); });
}

COperationsOrderDlg::~COperationsOrderDlg() { Close(); }

void COperationsOrderDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Operations Order").Size(640, 540);
    t.Static(0, "Mission:", 8, 10, 60, 20);
    t.Static(IDC_ORDER_MISSION, "mission name", 72, 10, 560, 20);
    t.PageView(IDC_ORDER_BROWSER, 8, 36, 624, 456);
    t.PushButton(IDC_ORDER_CLOSE, "Close", 552, 502, 80, 28);
}

void COperationsOrderDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ORDER_MISSION, m_strMissionName);
}

BOOL COperationsOrderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    BringWindowToTop();
    ShowWindow(SW_SHOW);
    Navigate();
    return TRUE;
}

CPageView* COperationsOrderDlg::GetBrowser() const { return GetDlgControl<CPageView>(IDC_ORDER_BROWSER); }

BOOL COperationsOrderDlg::ShowOrRefresh()
{
    // An open window is only navigated again, and the answer 0 tells the caller that no new window
    // was made.
    if (m_bOpen)
    {
        Navigate();
        return FALSE;
    }
    if (CDrawService* pDraw = GetDrawService())
        pDraw->HoldAutoScroll(1);
    // The hold is taken and the flag set before Create; a failed Create undoes both, so the
    // auto-scroll count stays balanced.
    m_bOpen = TRUE;
    if (!Create(IDD_OPERATIONS_ORDER, AfxGetMainWnd()))
    {
        m_bOpen = FALSE;
        if (CDrawService* pDraw = GetDrawService())
            pDraw->HoldAutoScroll(-1);
        return FALSE;
    }
    return TRUE;
}

void COperationsOrderDlg::Navigate()
{
    CPageView* pBrowser = GetBrowser();
    if (pBrowser == nullptr)
        return;
    const CString strDataDir = DataDir();
    // The data directory also becomes the current one. Example: data directory D and page P give
    // "file:\\D\P".
    if (!strDataDir.IsEmpty())
        SetCurrentDir(strDataDir);
    const CString strDir = strDataDir.IsEmpty() ? GetCurrentDir() : strDataDir;
    pBrowser->Navigate(CString("file:\\\\") + strDir + "\\" + m_strPageName);
}

BOOL COperationsOrderDlg::Close()
{
    // The destructor calls Close even after the button or OnCancel already has; this guard keeps
    // the scroll hold from being returned twice.
    if (!m_bOpen)
        return FALSE;
    m_bOpen = FALSE;
    if (CDrawService* pDraw = GetDrawService())
        pDraw->HoldAutoScroll(-1);
    // The flag is cleared and the hold given back before the window is destroyed, so nothing
    // reached during destruction sees the window as still open.
    DestroyWindow();
    if (const CDrawService* pDraw = GetDrawService())
    {
        // The keys go to the map again: its window becomes the active one
        // (none is once the active window is gone).
        if (CWnd* pMapView = pDraw->GetMapViewWnd(); pMapView != nullptr && pMapView->IsWindow())
        {
            if (CWnd* pTop = pMapView->GetTopLevelParent())
                pTop->BringWindowToTop();
            pMapView->SetFocus();
        }
    }
    return TRUE;
}

void COperationsOrderDlg::OnCancel() { Close(); }
