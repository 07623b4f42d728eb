#pragma once
// The session's modeless "Please Wait..." window: shown while the players
// are asked something or a connection is made, with the reason and a
// Cancel button that the waiter may disable. Cancel marks it cancelled;
// the waiter asks and destroys it.

#include "platform/ui/Dialog.h"

constexpr UINT IDD_SESSION_WAIT = 104;
constexpr UINT IDC_SESSION_WAIT_REASON = 1017;

class CSessionWaitDlg : public CDialog
{
public:
    CSessionWaitDlg(const CString& strReason, BOOL bCancel);
    ~CSessionWaitDlg() override;

    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL IsCancelled() const { return m_bCancelled; }
    const CString& GetReason() const { return m_strReason; }

private:
    CString m_strReason;
    BOOL m_bCancelEnabled;
    BOOL m_bCancelled = FALSE;
};
