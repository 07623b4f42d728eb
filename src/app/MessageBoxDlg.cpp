/*
 * Modeless box whose object deletes itself. CreateBox makes the window once. OnInitDialog fills
 * the text, places the box and raises the application's auto-scroll hold count. OK and Cancel both
 * go through Close, which gives the hold back, destroys the window and then tells the AI placement
 * to reset or resume. PostNcDestroy deletes the object, and the destructor clears the holder
 * pointer.
 */
#include "app/MessageBoxDlg.h"

#include "app/KDRApp.h"

#include <algorithm>

CMessageBoxDlg::CMessageBoxDlg(CWnd* pOwner, CMessageBoxDlg** ppHolder)
    : CDialog(IDD_MESSAGE_BOX, pOwner), m_pOwner(pOwner), m_ppHolder(ppHolder)
{
}

CMessageBoxDlg::~CMessageBoxDlg()
{
    // The hold is still held here only when Close did not run, so the count stays balanced either
    // way.
    if (m_bHoldTaken)
    {
        if (CKDRApp* pApp = GetKDRApp())
            --pApp->m_nAutoScrollHold;
    }
    // The holder is cleared only while it still points to this box, so a newer box stored there is
    // kept.
    if (m_ppHolder != nullptr && *m_ppHolder == this)
        *m_ppHolder = nullptr;
}

BOOL CMessageBoxDlg::CreateBox()
{
    if (m_bCreated)
        return TRUE;
    m_bCreated = Create(IDD_MESSAGE_BOX, m_pOwner);
    return m_bCreated;
}

void CMessageBoxDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Message Box").Size(260, 130);
    t.Static(IDC_MESSAGE_BOX_TEXT, "", 10, 10, 240, 70);
    t.DefPushButton(IDOK, "OK", 50, 92, 76, 26);
    t.PushButton(IDCANCEL, "Cancel", 134, 92, 76, 26);
}

BOOL CMessageBoxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_MESSAGE_BOX_TEXT, m_strText);
    // With no owner the box gets its text but no placement, caption or scroll hold.
    if (m_pOwner == nullptr)
        return TRUE;
    ShowWindow(SW_SHOW);
    CRect rcBox;
    GetWindowRect(&rcBox);
    const int nWidth = rcBox.Width();
    const int nHeight = rcBox.Height();
    // For example, m_nX of 0 or m_nY of 0 centres the box.
    if (m_nX < 1 || m_nY <= 0)
    {
        CenterWindow();
    }
    else
    {
        CPoint point(m_nX, m_nY);
        m_pOwner->ClientToScreen(&point);
        const int nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
        // Past the right edge the box flips to the left of its point. For example, x 900 with
        // width 260 on a 1024-pixel screen gives 640. Past the bottom edge, the box is pushed up
        // to touch it instead.
        if (point.x + nWidth > nScreenWidth)
            point.x -= nWidth;
        if (point.y + nHeight > nScreenHeight)
            point.y = nScreenHeight - nHeight;
        point.x = std::max(point.x, 0);
        point.y = std::max(point.y, 0);
        SetWindowPos(&wndTop, point.x, point.y, 0, 0, SWP_NOSIZE);
    }
    SetWindowText(m_strCaption);
    if (CKDRApp* pApp = GetKDRApp())
    {
        ++pApp->m_nAutoScrollHold;
        m_bHoldTaken = TRUE;
    }
    return TRUE;
}

void CMessageBoxDlg::OnOK()
{
    if (!m_bReportBack)
    {
        Close();
        return;
    }
    // The box goes first: the placement that follows may open the next one.
    m_nResult = 1;
    const CString strItem = m_strCaption;
    Close();
    if (CKDRApp* pApp = GetKDRApp())
        pApp->m_aiPlacement.OnMessageBoxClosed(strItem);
}

void CMessageBoxDlg::OnCancel() { Close(); }

void CMessageBoxDlg::Close()
{
    // A box never created has nothing to close.
    if (!m_bCreated)
        return;
    CKDRApp* pApp = GetKDRApp();
    if (pApp != nullptr && m_bHoldTaken)
    {
        --pApp->m_nAutoScrollHold;
        m_bHoldTaken = FALSE;
    }
    // Both flags are read before DestroyWindow, since the object is deleted during it.
    const BOOL bGiveUp = m_bReportBack && m_nResult != 1;
    const BOOL bResume = m_bResumesPlacement;
    DestroyWindow();
    if (pApp != nullptr && bGiveUp)
        pApp->m_aiPlacement.ResetAIOrderEdit();
    else if (pApp != nullptr && bResume)
        pApp->m_aiPlacement.ResumePlacement();
}

void CMessageBoxDlg::PostNcDestroy() { delete this; }
