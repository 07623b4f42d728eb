/*
 * Implements the matching rule, the entry record and the hashed searches of the global index map.
 * AddUnits appends entries, while MoveGroup, SetCurrent and CloseGap rewrite current triples in
 * place without touching either index. For that reason FindPlace checks each place an index gives
 * against the entry, and it rebuilds the index through RebuildIndex after a miss. The two indices
 * and their loose flags are mutable state shared by every search, kept separately for first and
 * current triples.
 */
#include "database/VehicleSpecsDlg.h"

#include "platform/core/File.h"
#include "platform/ui/App.h"
#include "platform/ui/PageView.h"
#include "shell/DrawService.h"

CVehicleSpecsDlg::CVehicleSpecsDlg() : CDialog(IDD_VEHICLE_SPECS)
{
    MapCommand(IDC_SPECS_BACK, [this] { OnBack(); });
    MapCommand(IDC_SPECS_FORWARD, [this] { OnForward(); });
}

CVehicleSpecsDlg::~CVehicleSpecsDlg()
{
    if (!m_bCreated)
        return;
    // The hold is released before destruction so that the draw service's count does not stay
    // raised once the window is gone.
    HoldScroll(FALSE);
    DestroyWindow();
    m_bCreated = FALSE;
}

void CVehicleSpecsDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Vehicle Specs").Size(640, 520);
    t.PageView(IDC_SPECS_BROWSER, 8, 8, 624, 462);
    t.PushButton(IDC_SPECS_BACK, "<<== BACK", 8, 482, 120, 28);
    t.PushButton(IDC_SPECS_FORWARD, "FORWARD ==>>", 512, 482, 120, 28);
}

BOOL CVehicleSpecsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CPageView* pBrowser = GetBrowser())
    {
        pBrowser->m_onCommandStateChange = [this](long command, BOOL enable) { OnCommandStateChange(command, enable); };
        pBrowser->m_onTitleChange = [this](const CString&) { OnTitleChange(); };
    }
    CenterWindow();
    BringWindowToTop();
    ShowWindow(SW_SHOW);
    // Both buttons start disabled; the command-state callback or the end of ShowPage enables them
    // once the page view has history.
    GetDlgItem(IDC_SPECS_BACK)->EnableWindow(FALSE);
    GetDlgItem(IDC_SPECS_FORWARD)->EnableWindow(FALSE);
    return TRUE;
}

CPageView* CVehicleSpecsDlg::GetBrowser() const { return GetDlgControl<CPageView>(IDC_SPECS_BROWSER); }

void CVehicleSpecsDlg::ShowPage(const CString& pageName, const CString& strSavegameDir, const CString& strDataDir)
{
    if (!m_bCreated)
    {
        // The hold is taken before Create, which runs OnInitDialog, and OnInitDialog already shows
        // the window.
        HoldScroll(TRUE);
        Create(IDD_VEHICLE_SPECS, AfxGetMainWnd());
        m_bCreated = TRUE;
    }
    else if (IsWindow() && !IsWindowVisible())
    {
        // Closed by the user: the window comes back with the next page.
        m_bEnded = false;
        HoldScroll(TRUE);
        ShowWindow(SW_SHOW);
        BringWindowToTop();
    }
    m_strPageName = pageName;

    CPageView* pBrowser = GetBrowser();
    if (pBrowser == nullptr)
        return;
    // An empty saved-game directory falls back to the directory current at the time of the call.
    const CString strPageDir = strSavegameDir.IsEmpty() ? GetCurrentDir() : strSavegameDir;
    CString strAddress = "file:\\\\" + strPageDir + "\\" + pageName;
    // The page directory is current only while Navigate runs; afterwards the data directory is
    // left current, not the one that was current before the call.
    SetCurrentDir(strPageDir);
    pBrowser->Navigate(strAddress);
    SetCurrentDir(strDataDir);

    // The page view tells of history changes as they happen, before this
    // point; the buttons follow the history as it now stands.
    UpdateCaption();
    GetDlgItem(IDC_SPECS_BACK)->EnableWindow(pBrowser->CanGoBack());
    GetDlgItem(IDC_SPECS_FORWARD)->EnableWindow(pBrowser->CanGoForward());
}

// Closing only hides the window, kept for the next page; the map scrolls
// again at its edges.
void CVehicleSpecsDlg::OnOK()
{
    CDialog::OnOK();
    HoldScroll(FALSE);
}

void CVehicleSpecsDlg::OnCancel()
{
    CDialog::OnCancel();
    HoldScroll(FALSE);
}

void CVehicleSpecsDlg::HoldScroll(BOOL bHold)
{
    // A repeated take or release is ignored, so the +1 and -1 sent to the draw service stay paired
    // even when OnOK or OnCancel and then the destructor all release.
    if (bHold == m_bHoldingScroll)
        return;
    m_bHoldingScroll = bHold;
    if (CDrawService* pDraw = GetDrawService())
        pDraw->HoldAutoScroll(bHold ? 1 : -1);
}

void CVehicleSpecsDlg::OnBack()
{
    if (CPageView* pBrowser = GetBrowser())
        pBrowser->GoBack();
    UpdateCaption();
}

void CVehicleSpecsDlg::OnForward()
{
    if (CPageView* pBrowser = GetBrowser())
        pBrowser->GoForward();
    UpdateCaption();
}

void CVehicleSpecsDlg::OnCommandStateChange(long command, BOOL enable)
{
    UINT id = 0;
    if (command == CSC_NAVIGATEBACK)
        id = IDC_SPECS_BACK;
    else if (command == CSC_NAVIGATEFORWARD)
        id = IDC_SPECS_FORWARD;
    else
        return;
    if (CWnd* pButton = GetDlgItem(id))
        pButton->EnableWindow(enable);
}

void CVehicleSpecsDlg::OnTitleChange() { UpdateCaption(); }

void CVehicleSpecsDlg::UpdateCaption()
{
    // Callbacks that fire during Create arrive before ShowPage sets m_bCreated and are ignored;
    // ShowPage sets the caption itself after navigating.
    if (!m_bCreated || !IsWindow())
        return;
    CPageView* pBrowser = GetBrowser();
    if (pBrowser == nullptr)
        return;
    const CString strLocation = pBrowser->GetLocationName();
    // The last four characters are dropped: a location of "index.htm" (9 characters) gives the
    // caption "index".
    SetWindowText(strLocation.Left(strLocation.GetLength() - 4));
}
