#pragma once
// COperationsOrderDlg: the modeless "Operations Order" window: the mission
// name above a page view showing the order's page of the data directory,
// and a Close button. Its order owns it.
//
// While it is open it counts once among the application's open modeless
// windows (the map does not scroll at the window edge); whichever way it
// closes (Close, the close box, its order's command or the order's
// destruction) gives that count back exactly once and hands the keyboard
// focus back to the map.

#include "platform/ui/Dialog.h"

class CPageView;

constexpr UINT IDD_OPERATIONS_ORDER = 188;
constexpr UINT IDC_ORDER_BROWSER = 1255;
constexpr UINT IDC_ORDER_MISSION = 1187;
constexpr UINT IDC_ORDER_CLOSE = 1088;

class COperationsOrderDlg : public CDialog
{
public:
    COperationsOrderDlg();
    ~COperationsOrderDlg() override;

    // Opens the window (1), or only shows the page again in an open one (0).
    BOOL ShowOrRefresh();
    // Shows the page "file:\\<data directory>\<page name>".
    void Navigate();
    // 1 when it closed an open window, 0 when none was open.
    BOOL Close();

    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The close box and Escape close as the Close button does.
    void OnCancel() override;

    CPageView* GetBrowser() const;
    BOOL IsOpen() const { return m_bOpen; }

    CString m_strPageName;
    BOOL m_bOpen = FALSE;
    CString m_strMissionName;
};
