// What the hierarchy tree window asks of the application: its drag and
// label-edit state, the map's order for the units of a clicked item, and
// the mission's components a drop works with; and what the shell keeps of
// units' addresses, kept in step when a unit leaves its array.

#include "app/KDRApp.h"

#include "app/KDRDoc.h"
#include "hierarchy/HierarchyDlg.h"
#include "hierarchy/TaskOrg.h"
#include "units/InfoSheet.h"
#include "units/KDRUnits.h"
#include "units/SpotReport.h"
#include "units/SpotReportArray.h"
#include "units/Unit.h"
#include "units/UnitAddresses.h"
#include "units/UnitRemoval.h"
#include "view/KDRView.h"
#include "view/Sound.h"

void CKDRApp::SetTreeDrag(CHierarchyDlg* pDialog)
{
    m_pHierarchyDlg = pDialog;
    m_bTreeDragging = pDialog != nullptr;
}

void CKDRApp::ChangeTreeLabelEdits(int nDelta)
{
    m_nTreeLabelEdits += nDelta;
    if (m_nTreeLabelEdits < 0)
        m_nTreeLabelEdits = 0;
}

int CKDRApp::IssueOrderFromTree(CTaskOrgArray* pList, CHierarchyPlatoon* pElement, BOOL bDouble, DWORD& dwToggle)
{
    dwToggle = 0;
    CKDRView* pView = GetActiveView();
    if (pView == nullptr || pList == nullptr)
        return 0;
    // The units become the map's selection with the pending mode applied;
    // a click plays the pick sound, a double click centres the map instead.
    DWORD dwMode = 0;
    pView->ClearSelection();
    pView->IssueOrderToSelection(pElement, pList, dwMode, bDouble, FALSE);
    if (!bDouble && m_pSoundManager != nullptr)
        m_pSoundManager->PlayPickSound();
    pView->RedrawMap(FALSE);
    return 1;
}

int CKDRApp::ToggleOrderFromTree(DWORD dwToggle, CTaskOrgArray* pList, BOOL /*bDouble*/)
{
    CKDRDoc* pDoc = GetActiveDocument();
    if (pDoc == nullptr || pList == nullptr || dwToggle == 0)
        return 0;
    return pDoc->ToggleOrderBitForList(pList, dwToggle, kUnsetFloat, kUnsetFloat);
}

void CKDRApp::ClearViewSelectionByName(const CString& strName)
{
    CKDRView* pView = GetActiveView();
    if (pView == nullptr || strName.IsEmpty() || !pView->m_bPathShown || pView->m_strElementPath != strName)
        return;
    pView->DiscardShownPath();
    pView->RedrawMap(FALSE);
}

void CKDRApp::OnElementRenamed(const CString& strOld, const CString& strNew)
{
    if (strOld.IsEmpty())
        return;
    const auto follow = [&](CString& strHeld)
    {
        if (strHeld == strOld)
            strHeld = strNew;
    };
    // The force an AI order's edit picked on the map, found by name when
    // the edit goes on.
    follow(m_aiPlacement.m_strAIElementName);
    CKDRView* pView = GetActiveView();
    if (pView == nullptr)
        return;
    follow(pView->m_strElementPath);
    follow(pView->m_strPopupElement);
    follow(pView->m_strDragElement);
    // A selection and the number-key groups name platoons and companies
    // chosen whole.
    VisitListNames(pView->m_pSelection, follow);
    CKDRDoc* pDoc = GetActiveDocument();
    for (int i = 0; pDoc != nullptr && pDoc->GetTaskOrgGroups() != nullptr && i < pDoc->GetTaskOrgGroups()->GetSize(); ++i)
        VisitListNames(pDoc->GetTaskOrgGroups()->GetAt(i), follow);
    if (CHierarchyInfoSheet* pWindow = pView->GetHierarchyInfo();
        pWindow != nullptr && pWindow->GetElementName() == strOld)
        pWindow->SetElementName(strNew);
}

void CKDRApp::CheckCarriedUnits()
{
    CKDRView* pView = GetActiveView();
    CKDRDoc* pDoc = GetActiveDocument();
    if (pView == nullptr || pDoc == nullptr)
        return;
    if (pDoc->IsFireMissionLogOpen())
        pDoc->RefreshFireMissionLog();
    if (!pView->m_bFireMissionPlanning || pView->m_nFireUnit == kUnset)
        return;
    const CUnit* pBattery = pDoc->GetUnitForPopup(pView->m_nFireUnit, pView->m_nFireArray, pView->m_nFireKind);
    if (pBattery != nullptr && !pBattery->m_bDestroyed)
        return;
    pView->m_nFireUnit = pView->m_nFireArray = pView->m_nFireKind = kUnset;
    pView->RedrawMap(FALSE);
}

void CKDRApp::OnUnitRemoved(int nKind, int nArray, int nUnit)
{
    const SUnitRemoval removal{nKind, nArray, nUnit};
    CKDRDoc* pDoc = GetActiveDocument();
    if (CTaskOrgArrayArray* pGroups = pDoc != nullptr ? pDoc->GetTaskOrgGroups() : nullptr)
    {
        for (int i = pGroups->GetSize() - 1; i >= 0; --i)
        {
            CTaskOrgArray* pGroup = pGroups->GetAt(i);
            if (pGroup != nullptr)
                removal.Follow(*pGroup);
            if (pGroup == nullptr || pGroup->GetSize() == 0)
                pGroups->RemoveAt(i);
        }
    }
    // A spot report names the own unit that made it: one that left names
    // none, and showing it finds nothing to show.
    const auto followReport = [&removal](CSpotReport* pReport)
    {
        if (pReport != nullptr && pReport->m_nSide == UNIT_KIND_OWN &&
            !removal.Follow(pReport->m_nUnit, pReport->m_nArray, pReport->m_nSide))
            pReport->m_nUnit = kUnset;
    };
    for (int i = 0; m_pSpotReports != nullptr && i < m_pSpotReports->GetSize(); ++i)
        followReport(m_pSpotReports->GetAt(i));
    followReport(m_pShownSpotReport);
    CKDRView* pView = GetActiveView();
    if (pView == nullptr)
        return;
    // The information windows: the own unit's sheet, another side's window.
    const auto follow = [&](auto* pWindow)
    {
        if (pWindow == nullptr || !pWindow->IsOpen())
            return;
        int nShown = kUnset;
        int nShownArray = kUnset;
        int nShownKind = kUnset;
        pWindow->GetUnit(nShown, nShownArray, nShownKind);
        const int nWas = nShown;
        if (!removal.Follow(nShown, nShownArray, nShownKind))
            pWindow->Close();
        else if (nShown != nWas)
            pWindow->SetUnit(nShown, nShownArray, nShownKind);
    };
    follow(pView->GetInfoSheet());
    follow(pView->GetUnitDlg());
    // The map's own: the path shown or edited, the chosen units of its
    // modes, its selections and menus.
    pView->FollowUnitRemoval(removal);
    // The Fire Mission Log's rows name their batteries by address too: the
    // document fills it again once the units have changed hands.
}

void CKDRApp::GetTreeDropContext(CKDRGameMap*& pMap, CKDRObstacles*& pObstacles, CKDRHoles*& pHoles) const
{
    pMap = GetGameMap();
    pObstacles = GetObstacleArray();
    pHoles = GetHoleArray();
}
