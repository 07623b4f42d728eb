/*
 * Runs the modeless list window of the spot-report log. It sizes itself to the widest line before
 * it is made, sits topmost at the screen's left edge level with the map, and refills from the
 * report array it was given whenever asked. The shown flag gates every refill and double click, so
 * nothing touches the list before Open has made the window or after CloseLog has begun destroying
 * it. A double click hands the clicked line back to the array, and keys typed into the window go
 * on to the map view.
 */
#include "units/SpotReportLogDlg.h"

#include "platform/ui/CmdTarget.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Frame.h"
#include "shell/DrawService.h"
#include "shell/ReportService.h"
#include "units/SpotReport.h"
#include "units/SpotReportArray.h"

#include <algorithm>

// The array is borrowed, not owned; a null one leaves the window sized for the typical line and
// never filled.
CSpotReportLogDlg::CSpotReportLogDlg(CSpotReportArray* pReports)
    : CDialog(IDD_SPOT_REPORT_LOG, nullptr), m_pReports(pReports)
{
    BindControl(IDC_SPOT_REPORT_LIST, m_list);
    m_bForwardAccelerators = true;
}

CSpotReportLogDlg::~CSpotReportLogDlg() = default;

namespace
{
constexpr int LOG_HEIGHT = 180;
// The longest kind of report, its three names twenty letters each: the log
// opens wide enough for such a line even before it holds one.
constexpr int TYPICAL_NAME_LETTERS = 20;

// A dummy report of three twenty-letter names goes through FormatLine, so the width includes the
// date, the time and the eight blanks that real lines carry.
CString TypicalWidestLine()
{
    const CString name('n', TYPICAL_NAME_LETTERS);
    CSpotReport report;
    report.m_strText = name + " is firing on an enemy " + name + " with " + name + ".";
    return CSpotReportArray::FormatLine(report);
}
}  // namespace

void CSpotReportLogDlg::BuildTemplate(CDialogTemplate& t)
{
    // Wide enough for every line it holds at the default font, within the
    // screen: a line cut in the middle loses what was seen or hit.
    int nWidest = m_list.MeasureText(TypicalWidestLine());
    // Null entries are skipped, here and in Refill alike.
    for (int i = 0; m_pReports != nullptr && i < m_pReports->GetSize(); ++i)
    {
        if (const CSpotReport* pReport = m_pReports->GetAt(i))
            nWidest = std::max(nWidest, m_list.MeasureText(CSpotReportArray::FormatLine(*pReport)));
    }
    const int nWidth = ControlWidthForLines(nWidest);
    t.Caption("Spot Report Log").Size(nWidth, LOG_HEIGHT);
    // LBS_NOTIFY makes the list send the LBN_DBLCLK that OnCommand turns into OnDoubleClick.
    t.ListBox(IDC_SPOT_REPORT_LIST, 0, 0, nWidth, LOG_HEIGHT, LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL);
}

BOOL CSpotReportLogDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // At the left edge of the screen, level with the top of the map.
    const CDrawService* pDraw = GetDrawService();
    CWnd* pView = pDraw != nullptr ? pDraw->GetMapViewWnd() : nullptr;
    int nTop = 0;
    if (pView != nullptr && pView->IsWindow())
    {
        CRect rcView;
        pView->GetClientRect(&rcView);
        pView->ClientToScreen(&rcView);
        nTop = rcView.top;
    }
    // x is 0 and the template's size is kept; SWP_NOACTIVATE leaves the focus where it was. With
    // no map view the window sits at the screen's top.
    SetWindowPos(&wndTopMost, 0, nTop, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CSpotReportLogDlg::Open(CWnd* pParent)
{
    if (m_bShown)
        return TRUE;
    if (!Create(IDD_SPOT_REPORT_LOG, pParent))
        return FALSE;
    // The flag is set before Refill, which returns at once while it is clear.
    m_bShown = TRUE;
    Refill();
    return TRUE;
}

void CSpotReportLogDlg::CloseLog()
{
    if (!m_bShown)
        return;
    // Cleared before DestroyWindow, so a refill or double click arriving while the window goes
    // away does nothing.
    m_bShown = FALSE;
    if (IsWindow())
        DestroyWindow();
}

void CSpotReportLogDlg::Refill()
{
    if (!m_bShown || m_pReports == nullptr || !m_list.IsWindow())
        return;
    // While the list has the focus its scroll position is kept. Otherwise it shows its last line,
    // which is the newest report since the array holds reports oldest first: with 40 lines and no
    // focus, the top index becomes 39.
    const BOOL bFocused = CWnd::GetFocus() == &m_list;
    const int nTop = bFocused ? m_list.GetTopIndex() : 0;
    m_list.ResetContent();
    for (int i = 0; i < m_pReports->GetSize(); ++i)
    {
        if (const CSpotReport* pReport = m_pReports->GetAt(i))
            m_list.AddString(CSpotReportArray::FormatLine(*pReport));
    }
    m_list.SetTopIndex(bFocused ? nTop : m_list.GetCount() - 1);
}

void CSpotReportLogDlg::OnDoubleClick()
{
    if (!m_bShown || m_pReports == nullptr)
        return;
    const int nSelected = m_list.GetCurSel();
    // With no selection the index is negative and nothing is sent. Every report whose line matches
    // the clicked text moves the map, not only the one clicked.
    if (nSelected >= 0)
        m_pReports->ShowReportWithLine(m_list.GetText(nSelected));
}

BOOL CSpotReportLogDlg::OnCommand(UINT id, UINT code)
{
    if (id == IDC_SPOT_REPORT_LIST && code == LBN_DBLCLK)
    {
        OnDoubleClick();
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

// Enter and Escape do not close a log; the close box does.
void CSpotReportLogDlg::OnOK() {}
// Escape takes the same path as the close box, so the report service hears of the close either
// way.
void CSpotReportLogDlg::OnCancel() { OnClose(); }

void CSpotReportLogDlg::OnClose()
{
    // The service is told before the window is destroyed.
    if (CReportService* pReports = GetReportService())
        pReports->OnToolWindowClosed(SPOT_REPORT_LOG_TOOL_WINDOW);
    CloseLog();
}

void CSpotReportLogDlg::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Keys typed while the log has the focus go to the map view, so the map's keyboard commands
    // keep working; without a map view they are dropped.
    const CDrawService* pDraw = GetDrawService();
    if (CWnd* pView = pDraw != nullptr ? pDraw->GetMapViewWnd() : nullptr)
        pView->OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSpotReportLogDlg::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const CDrawService* pDraw = GetDrawService();
    if (CWnd* pView = pDraw != nullptr ? pDraw->GetMapViewWnd() : nullptr)
        pView->OnChar(nChar, nRepCnt, nFlags);
}
