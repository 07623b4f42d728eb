// The application's side of the spot reports (the report operations and
// the posting rule are CSpotReporter's): the view's focus on a report, the
// report windows and the View/Spot Reports commands.

#include "app/KDRApp.h"

#include "app/FireMissionLogDlg.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/MissionResultsDlg.h"
#include "app/ReportDlg.h"
#include "battlefield/FireMission.h"
#include "hierarchy/HierarchyDlg.h"
#include "platform/ui/CmdTarget.h"
#include "units/SpotReport.h"
#include "units/SpotReportArray.h"
#include "units/SpotReportLogDlg.h"
#include "view/KDRView.h"
#include "view/OverviewMapDlg.h"

// Does nothing when there is no active view or the report is null, so the Last Spot Report command
// can pass m_pShownSpotReport without checking it.
void CKDRApp::ShowSpotReportInView(const CSpotReport* pReport)
{
    if (CKDRView* pView = GetActiveView(); pView != nullptr && pReport != nullptr)
        pView->ShowSpotReport(pReport);
}

CFireMissionLogWindow* CKDRApp::NewFireMissionLogWindow() { return CFireMissionLogDlg::Make(); }

void CKDRApp::ShowReport(const CString& strReport)
{
    new CReportDlg(strReport, AfxGetMainWnd());  // the window owns itself
}

void CKDRApp::ShowMissionResults(const CString& strSavegameDir, const CString& strDataDir)
{
    // The call blocks until the results dialog is closed, and the dialog is destroyed when the
    // function returns.
    CMissionResultsDlg dialog(strSavegameDir, strDataDir);
    dialog.DoModal();
}

// Each tool-window kind clears its own state in the view. Only the hierarchy tree's case still
// reaches the document when no view is active.
void CKDRApp::OnToolWindowClosed(int nKind)
{
    CKDRView* pView = GetActiveView();
    if (pView != nullptr && nKind == SPOT_REPORT_LOG_TOOL_WINDOW)
        pView->SetSpotReportLogShown(FALSE);
    if (pView != nullptr && nKind == FIRE_MISSION_LOG_TOOL_WINDOW)
        pView->SetFMLogShown(FALSE);
    if (pView != nullptr && nKind == OVERVIEW_MAP_TOOL_WINDOW)
        pView->OnOverviewMapClosed();
    // The hierarchy tree's document is told first, then the view takes the focus back, but only if
    // its window still exists.
    if (nKind == HIERARCHY_TREE_TOOL_WINDOW)
    {
        if (CKDRDoc* pDoc = GetActiveDocument())
            pDoc->OnHierarchyTreeClosed();
        // The keys go back to the map.
        if (pView != nullptr && pView->IsWindow())
            pView->SetFocus();
    }
}

void CKDRApp::SelectUnitInView(const SFireLogRecord& record, int nSide)
{
    if (CKDRView* pView = GetActiveView())
        pView->ShowFireMission(record, nSide);
}

// ---------------------------------------------------------------------------
// View/Spot Reports

void CKDRApp::RegisterSpotReportCommands()
{
    // Last Spot Report shows m_pShownSpotReport again, and the update handler greys the item while
    // that pointer is null.
    MapCommand(ID_VIEW_LAST_SPOT_REPORT, [this] { ShowSpotReportInView(m_pShownSpotReport); });
    MapUpdate(ID_VIEW_LAST_SPOT_REPORT, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(m_pShownSpotReport != nullptr); });
    MapCommand(ID_VIEW_SPOT_REPORT_LOG, [this] { OnSpotReportLog(); });
    // The enable test asks the same view command gate that OnSpotReportLog checks before toggling.
    // The check mark follows the log's actual open state.
    MapUpdate(ID_VIEW_SPOT_REPORT_LOG, [this](CCmdUI* pCmdUI) {
        CKDRView* pView = GetActiveView();
        pCmdUI->Enable(pView != nullptr && pView->IsCommandAllowed(ID_VIEW_SPOT_REPORT_LOG));
        pCmdUI->SetCheck(IsSpotReportWindowOpen());
    });
}

// A missing report array counts as a closed log.
BOOL CKDRApp::IsSpotReportWindowOpen() const { return m_pSpotReports != nullptr && m_pSpotReports->IsLogShown(); }

void CKDRApp::OnSpotReportLog()
{
    CKDRView* pView = GetActiveView();
    // With no view, a blocked command or no report array, the log is left as it is.
    if (pView == nullptr || !pView->IsCommandAllowed(ID_VIEW_SPOT_REPORT_LOG) || m_pSpotReports == nullptr)
        return;
    m_pSpotReports->ToggleLog();
    // The view's flag is copied from the log's state after the toggle rather than flipped, so it
    // matches whatever state ToggleLog left.
    pView->SetSpotReportLogShown(m_pSpotReports->IsLogShown());
}
