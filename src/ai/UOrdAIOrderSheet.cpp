/*
 * Runs the modeless AI order sheet from opening to self-deletion. OpenAIOrderSheet builds a sheet
 * for the order. Open then makes one page per data item, creates the window, places it beside the
 * anchor, takes an auto-scroll hold on the map and registers the sheet as the units component's
 * edit sheet. OK, Cancel and closing all reach Finish: on confirm it reads each page back into its
 * item by name and hands the element, found again by name, to the edit service. CloseForEditEnd
 * and Finish both end in Destroy, and PostNcDestroy deletes the object.
 */
#include "ai/UOrdAIOrderSheet.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderPages.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "platform/core/Unset.h"
#include "platform/ui/App.h"
#include "shell/AIEditService.h"
#include "shell/DrawService.h"
#include "shell/MissionService.h"
#include "units/KDRUnits.h"

#include <algorithm>

CUOrdAIOrderSheet::CUOrdAIOrderSheet(const char* pszCaption, CWnd* pParent)
    : CPropertySheet(pszCaption, pParent), m_pSheetParent(pParent)
{
    m_dwFlags |= PSH_NOAPPLYNOW;
    m_bModelessButtons = true;
    m_bUnstackedTabs = true;
}

CUOrdAIOrderSheet::~CUOrdAIOrderSheet()
{
    // Cleared only while the registration still names this sheet, so a newer sheet's registration
    // survives; the scroll hold is released here only if Destroy did not already release it.
    if (m_pUnits != nullptr && m_pUnits->GetEditSheet() == this)
        m_pUnits->SetEditSheet(nullptr);
    if (m_bHoldTaken)
        if (CDrawService* pDraw = GetDrawService())
            pDraw->HoldAutoScroll(-1);
    // Pages are detached from the base sheet first; m_pages still owns them and frees them after
    // this body.
    for (auto& pPage : m_pages)
        RemovePage(pPage.get());
}

BOOL CUOrdAIOrderSheet::Open(CKDRUnits* pUnits, CHierarchyPlatoon* pElement)
{
    // A sheet opens once: m_bCreated stays TRUE until Destroy.
    if (m_bCreated || m_pOrder == nullptr || m_pOrder->m_pData == nullptr)
        return FALSE;
    if (!m_pOrder->m_pData->MakePages(&m_pages, pUnits, pElement))
        return FALSE;
    m_pUnits = pUnits;
    m_pElement = pElement;
    m_strElementName = pElement != nullptr ? pElement->m_strName : CString();
    for (auto& pPage : m_pages)
        AddPage(pPage.get());
    SetButtonText(IDOK, m_bSaveMode ? "Save" : "Execute");
    m_bShowInactive = true;
    if (!Create(m_pSheetParent))
        return FALSE;
    m_bCreated = TRUE;
    // The hold taken here is released once, by Destroy or by the destructor; m_bHoldTaken keeps
    // the two from both releasing it.
    if (CDrawService* pDraw = GetDrawService())
    {
        pDraw->HoldAutoScroll(1);
        m_bHoldTaken = TRUE;
    }
    // Placed after Create because it needs the window's real size.
    Place();
    SetTitle(m_strElementName + "- " + m_pOrder->m_strName);
    if (pUnits != nullptr)
        pUnits->SetEditSheet(this);
    return TRUE;
}

void CUOrdAIOrderSheet::Place()
{
    // The anchor is a point of the map view's client area.
    CPoint point(m_nAnchorX, m_nAnchorY);
    const CDrawService* pDraw = GetDrawService();
    CWnd* pAnchorWnd = pDraw != nullptr && pDraw->GetMapViewWnd() != nullptr ? pDraw->GetMapViewWnd() : m_pSheetParent;
    if (pAnchorWnd != nullptr)
        pAnchorWnd->ClientToScreen(&point);
    CRect rcSheet;
    GetWindowRect(&rcSheet);
    const int nWidth = rcSheet.Width();
    const int nHeight = rcSheet.Height();
    const int nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    int nX = point.x;
    int nY = point.y;
    // Flips to the other side of the anchor, then clamps. Screen 1920 wide, sheet 400, anchor x
    // 1700: 2100 > 1920 gives 1300, which is within [0, 1520]. A 2000-wide sheet at x 100 gives
    // -1900, and the clamp gives 0.
    if (nX + nWidth > nScreenWidth)
        nX = point.x - nWidth;
    if (nY + nHeight > nScreenHeight)
        nY = point.y - nHeight;
    nX = std::max(0, std::min(nX, nScreenWidth - nWidth));
    nY = std::max(0, std::min(nY, nScreenHeight - nHeight));
    SetWindowPos(&wndTop, nX, nY, 0, 0, SWP_NOSIZE);
}

void CUOrdAIOrderSheet::EnableApplyButton(BOOL bEnable)
{
    m_bApplyEnabled = bEnable;
    EnableButton(IDOK, bEnable);
}

BOOL CUOrdAIOrderSheet::OnCommand(UINT id, UINT code)
{
    if (id == static_cast<UINT>(IDOK))
        m_nResult = 1;
    else if (id == static_cast<UINT>(IDCANCEL))
        m_nResult = 2;
    else
        return CPropertySheet::OnCommand(id, code);
    Finish();
    return TRUE;
}

void CUOrdAIOrderSheet::OnClose() { Finish(); }

void CUOrdAIOrderSheet::Finish()
{
    if (!m_bCreated)
        return;
    CAIEditService* pEdit = GetAIEditService();
    // From here on the edit's end is this sheet's own doing.
    if (m_pUnits != nullptr && m_pUnits->GetEditSheet() == this)
        m_pUnits->SetEditSheet(nullptr);
    if (m_nResult == 1)
    {
        // A page that refuses its values keeps the sheet open.
        CPropertyPage* pActive = GetActivePage();
        // Only a page with a window can refuse. A refusal turns the result back to cancelled and
        // re-registers the sheet, so the window stays open and Destroy is not reached.
        if (pActive != nullptr && pActive->GetWidget() != nullptr && !pActive->OnKillActive())
        {
            m_nResult = 2;
            if (m_pUnits != nullptr)
                m_pUnits->SetEditSheet(this);
            return;
        }
        // Pages never shown have no window and skip OnOK, so their items read the values the page
        // was made with.
        for (auto& pPage : m_pages)
        {
            if (pPage->GetWidget() != nullptr)
                pPage->OnOK();
            const auto* pDataPage = dynamic_cast<const CUOrdAIOrderDataPage*>(pPage.get());
            if (pDataPage == nullptr || m_pOrder == nullptr || m_pOrder->m_pData == nullptr)
                continue;
            if (CUOrdAIOrderData* pItem = m_pOrder->m_pData->FindByName(pDataPage->m_strItemName))
                pItem->ReadPage(pPage.get());
        }
        // A renamed element is still found through FollowRename. A vanished element, or no stored
        // name, resets the edit instead of applying it.
        CHierarchyPlatoon* pElement =
            m_pUnits != nullptr && !m_strElementName.IsEmpty() ? m_pUnits->FindElementByName(m_strElementName) : nullptr;
        if (pEdit != nullptr && pElement != nullptr)
        {
            if (m_bSaveMode)
                pEdit->ApplyAIOrderSheet(pElement);
            else
                pEdit->ApplyAIOrder(pElement);
        }
        else if (pEdit != nullptr)
        {
            pEdit->ResetAIOrderEdit();
        }
    }
    else if (pEdit != nullptr)
    {
        pEdit->ResetAIOrderEdit();
    }
    Destroy();
}

void CUOrdAIOrderSheet::CloseForEditEnd()
{
    // Cleared first so that neither Finish nor the destructor changes the units component's
    // registration again.
    m_pUnits = nullptr;
    if (!m_bCreated)
    {
        // No window exists, so PostNcDestroy will never run to delete the object.
        delete this;
        return;
    }
    m_nResult = 2;
    Destroy();
}

void CUOrdAIOrderSheet::Destroy()
{
    // Cleared first, so any Finish reached while the windows go returns at once.
    m_bCreated = FALSE;
    if (m_bHoldTaken)
    {
        if (CDrawService* pDraw = GetDrawService())
            pDraw->HoldAutoScroll(-1);
        m_bHoldTaken = FALSE;
    }
    for (auto& pPage : m_pages)
        if (pPage->GetWidget() != nullptr)
            pPage->DestroyWindow();
    // Leads to PostNcDestroy, which deletes this object; no member may be used after this call.
    DestroyWindow();
}

void CUOrdAIOrderSheet::PostNcDestroy() { delete this; }

BOOL OpenAIOrderSheet(CUOrdAIOrder* pOrder, CHierarchyPlatoon* pElement, CKDRGameMap* pMap, float fX, float fY,
                      CKDRUnits* pUnits)
{
    if (pOrder == nullptr || pElement == nullptr)
        return FALSE;
    // One sheet per units component: a request while one is open brings that sheet forward and
    // leaves pOrder unused.
    if (CUOrdAIOrderSheet* pOpen = pUnits != nullptr ? pUnits->GetEditSheet() : nullptr)
    {
        pOpen->BringWindowToTop();
        return TRUE;
    }
    const BOOL bSave = pUnits != nullptr && pUnits->IsEditSaveMode();
    auto* pSheet = new CUOrdAIOrderSheet(pOrder->m_strName, AfxGetMainWnd());
    pSheet->m_pOrder = pOrder;
    pSheet->m_pElement = pElement;
    pSheet->m_bSaveMode = bSave;
    // Without a map or with either coordinate unset, the anchor stays at the map view's client
    // origin.
    if (pMap != nullptr && fX != kUnsetFloat && fY != kUnsetFloat)
        pMap->MapToView(fX, fY, &pSheet->m_nAnchorX, &pSheet->m_nAnchorY);
    if (pSheet->Open(pUnits, pElement))
        return TRUE;
    // Open made no window, so the sheet is deleted here.
    delete pSheet;
    // Nothing to edit on a page: once the map items are placed the order
    // goes as confirmed. Applying ends the edit and deletes pOrder, so the
    // mission's launch hook does it after this call; without one the edit
    // service applies it here, and nothing of pOrder is touched after.
    if (pUnits != nullptr && pUnits->HasAIOrderItemsToPlace())
        return TRUE;
    if (CMissionService* pMission = GetMissionService())
    {
        // The last argument is 1 to save the order and 0 to execute it.
        pMission->PostAIOrderHook(pOrder, pElement, bSave ? 1 : 0);
        return TRUE;
    }
    CAIEditService* pEdit = GetAIEditService();
    // FALSE only when no sheet opened and neither the mission hook nor the edit service exists.
    if (pEdit == nullptr)
        return FALSE;
    if (bSave)
        pEdit->ApplyAIOrderSheet(pElement);
    else
        pEdit->ApplyAIOrder(pElement);
    return TRUE;
}
