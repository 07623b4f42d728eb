/*
 * Builds and shows the modeless wait window as soon as it is constructed, with the reason text and
 * a Cancel button enabled or greyed by bCancel. A Cancel press is only recorded for the waiter to
 * read through IsCancelled, and the destructor destroys any window still open.
 */
#include "net/SessionWaitDlg.h"

CSessionWaitDlg::CSessionWaitDlg(const CString& strReason, BOOL bCancel)
    : CDialog(IDD_SESSION_WAIT), m_strReason(strReason), m_bCancelEnabled(bCancel)
{
    Create(IDD_SESSION_WAIT, nullptr);
}

CSessionWaitDlg::~CSessionWaitDlg()
{
    if (IsWindow())
        DestroyWindow();
}

void CSessionWaitDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Please Wait...").Size(300, 100);
    t.Static(IDC_SESSION_WAIT_REASON, "", 10, 12, 280, 40);
    t.PushButton(IDCANCEL, "Cancel", 110, 60, 80, 26);
}

BOOL CSessionWaitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_SESSION_WAIT_REASON, m_strReason);
    if (CWnd* pCancel = GetDlgItem(IDCANCEL))
        pCancel->EnableWindow(m_bCancelEnabled);
    CenterWindow();
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CSessionWaitDlg::OnCancel()
{
    // The base OnCancel is not called, so Cancel never closes the window; with Cancel disabled a
    // press changes nothing.
    if (m_bCancelEnabled)
        m_bCancelled = TRUE;
}
