#include "app/FireMissionLogDlg.h"

#include "app/KDRApp.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/DialogTemplate.h"
#include "view/KDRView.h"

#include <algorithm>

namespace
{
const char* const kSideLabels[] = {"Friendly", "Enemy", "Neutral"};
// The column headings, in the order of a line's fields. A queued
// mission's round count and munition share one tab-separated field, the
// count in two places and a space before the munition: "##" heads the
// count and "Ammo" the munition after it; a round in flight has no count.
const char* const kHeadings[] = {"Unit", "Grid", "##", "Ammo", "Time to Splash"};
constexpr int kHeadingCount = 5;
constexpr int kCountHeading = 2;
constexpr int kAmmoHeading = 3;
// The room of a one-place count and its space, where "Ammo" begins.
const char* const kCountRoom = " 0 ";
// The window's size as it opens; it widens to its lines.
constexpr int LOG_WIDTH = 460;
constexpr int LOG_HEIGHT = 200;
constexpr int LIST_TOP = 20;
}  // namespace

CFireMissionLogDlg::CFireMissionLogDlg() : CDialog(IDD_FIRE_MISSION_LOG, nullptr)
{
    BindControl(IDC_FIRE_MISSION_LIST, m_list);
    m_bForwardAccelerators = true;
}

CFireMissionLogDlg::~CFireMissionLogDlg() = default;

CFireMissionLogWindow* CFireMissionLogDlg::Make() { return new CFireMissionLogDlg; }

void CFireMissionLogDlg::BuildTemplate(CDialogTemplate& t)
{
    // The headings find their places over the columns once the list exists.
    t.Caption("Fire Mission Log").Size(LOG_WIDTH, LOG_HEIGHT);
    for (int i = 0; i < kHeadingCount; ++i)
        t.Static(IDC_FIRE_LOG_HEADING + static_cast<UINT>(i), kHeadings[i], 4 + 80 * i, 2, 80, 16);
    t.ListBox(IDC_FIRE_MISSION_LIST, 0, LIST_TOP, LOG_WIDTH, LOG_HEIGHT - LIST_TOP,
              LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_HSCROLL);
}

BOOL CFireMissionLogDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_columnStops.clear();
    FitColumns();
    return TRUE;
}

void CFireMissionLogDlg::FitColumns()
{
    // Columns widen as wider fields arrive and never narrow while the
    // window is open, so the table does not jump about as missions go.
    std::vector<UINT> columns;
    for (int i = 0; i < kHeadingCount; ++i)
        if (i != kAmmoHeading)
            columns.push_back(IDC_FIRE_LOG_HEADING + static_cast<UINT>(i));
    std::vector<CString> measured(m_lines.begin(), m_lines.end());
    // The shared field is at least wide enough for a count and "Ammo".
    measured.push_back(CString("\t\t") + kCountRoom + kHeadings[kAmmoHeading] + "\t");
    const std::vector<int> stops = m_list.ColumnStops(measured, columns, m_columnStops);
    if (stops != m_columnStops || m_list.GetTabStopPixels().empty())
    {
        m_columnStops = stops;
        m_list.SetTabStops(static_cast<int>(stops.size()), stops.data());
    }
    m_nHeadingsWidth = m_list.PlaceColumnHeadings(columns);
    // "##" keeps the count's room of its field, "Ammo" takes the rest.
    CWnd* pCount = GetDlgItem(IDC_FIRE_LOG_HEADING + kCountHeading);
    CWnd* pAmmo = GetDlgItem(IDC_FIRE_LOG_HEADING + kAmmoHeading);
    if (pCount == nullptr || pAmmo == nullptr)
        return;
    CRect rc;
    pCount->GetWindowRect(&rc);
    ScreenToClient(&rc);
    const CString strToField = "\t\t";
    const int nRoom = m_list.MeasureText(strToField + kCountRoom) - m_list.MeasureText(strToField);
    pCount->MoveWindow(rc.left, rc.top, nRoom, rc.Height());
    pAmmo->MoveWindow(rc.left + nRoom, rc.top, std::max(0, rc.Width() - nRoom), rc.Height());
}

void CFireMissionLogDlg::FitToLines()
{
    // Wider as a wider line arrives, never narrower, so the window does not
    // jump about as missions come and go while the clock runs.
    const int nWidth = ControlWidthForLines(std::max(m_list.GetWidestExtent(), m_nHeadingsWidth));
    CRect rc;
    GetClientRect(&rc);
    if (nWidth <= rc.Width())
        return;
    SetWindowPos(nullptr, 0, 0, nWidth, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_list.MoveWindow(0, LIST_TOP, nWidth, rc.Height() - LIST_TOP);
}

BOOL CFireMissionLogDlg::Open()
{
    if (m_bOpen)
        return TRUE;
    CKDRApp* pApp = GetKDRApp();
    CKDRView* pView = pApp != nullptr ? pApp->GetActiveView() : nullptr;
    if (!Create(IDD_FIRE_MISSION_LOG, pView))
        return FALSE;
    m_bOpen = TRUE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CFireMissionLogDlg::CloseWindow()
{
    if (!m_bOpen)
        return;
    m_bOpen = FALSE;
    if (IsWindow())
        DestroyWindow();
}

void CFireMissionLogDlg::FillList(int nSide, const CStringList& lines, const std::vector<SFireLogRecord>& records)
{
    m_lines = lines;
    m_records = records;
    m_bListsMade = TRUE;
    m_nSide = nSide;
    if (!m_bOpen || !m_list.IsWindow())
        return;
    const int nKept = CWnd::GetFocus() == &m_list ? m_list.GetCurSel() : -1;
    m_list.ResetContent();
    for (const CString& line : m_lines)
        m_list.AddString(line);
    FitColumns();
    FitToLines();
    m_list.SetCurSel(nKept >= 0 && nKept < m_list.GetCount() ? nKept : 0);
    if (nSide >= 0 && nSide <= 2)
        SetWindowText(CString(kSideLabels[nSide]) + " Fire Mission Log");
}

void CFireMissionLogDlg::OnDoubleClick()
{
    if (!m_bOpen)
        return;
    // The list holds the lines in their records' order. Two batteries
    // given the same target under the same label show the same text, so
    // the clicked line is taken by its place, never looked up by its text.
    const int nSelected = m_list.GetCurSel();
    if (nSelected < 0 || static_cast<size_t>(nSelected) >= m_records.size())
        return;
    if (CKDRApp* pApp = GetKDRApp())
        pApp->SelectUnitInView(m_records[static_cast<size_t>(nSelected)], m_nSide);
}

BOOL CFireMissionLogDlg::OnCommand(UINT id, UINT code)
{
    if (id == IDC_FIRE_MISSION_LIST && code == LBN_DBLCLK)
    {
        OnDoubleClick();
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

// Enter and Escape do not close a log; the close box does.
void CFireMissionLogDlg::OnOK() {}
void CFireMissionLogDlg::OnCancel() { OnClose(); }

void CFireMissionLogDlg::OnClose()
{
    if (CKDRApp* pApp = GetKDRApp())
        pApp->OnToolWindowClosed(FIRE_MISSION_LOG_TOOL_WINDOW);
    CloseWindow();
}

void CFireMissionLogDlg::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CKDRApp* pApp = GetKDRApp();
    if (CKDRView* pView = pApp != nullptr ? pApp->GetActiveView() : nullptr)
        pView->OnKeyDown(nChar, nRepCnt, nFlags);
}

void CFireMissionLogDlg::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CKDRApp* pApp = GetKDRApp();
    if (CKDRView* pView = pApp != nullptr ? pApp->GetActiveView() : nullptr)
        pView->OnChar(nChar, nRepCnt, nFlags);
}
