// The one AI order edit in progress: a working copy of the order, the
// names of its items still to place on the map, the element that is to
// receive it and the map point the edit began from. The order's sheet and
// its items do the asking; this state only moves from one step to the
// next, and every step that fails, or that the player declines, returns
// it to idle with the copy deleted. The element is never the edit's.
//
// The sheet shows the working copy without owning it, so the edit never
// ends under an open sheet: ending it closes the sheet first, as cancelled.
// Every end of the edit passes ResetAIOrderEdit, which therefore tells the
// placement too: the prompt on the map goes with the edit it belongs to.
#include "units/KDRUnits.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderSheet.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/UnitOrderArray.h"
#include "shell/AIEditService.h"

#include <utility>

int CKDRUnits::ResetAIOrderEdit()
{
    const BOOL bEnded = m_bEditingOrder || m_pEditOrder != nullptr || m_pEditSheet != nullptr;
    if (CUOrdAIOrderSheet* pSheet = std::exchange(m_pEditSheet, nullptr))
        pSheet->CloseForEditEnd();
    delete m_pEditOrder;
    m_pEditOrder = nullptr;
    m_editDataNames.RemoveAll();
    m_pEditElement = nullptr;
    m_bEditingOrder = FALSE;
    m_fEditX = kUnsetFloat;
    m_fEditY = kUnsetFloat;
    m_bEditSaveMode = FALSE;
    if (CAIEditService* pEdit = GetAIEditService(); bEnded && pEdit != nullptr)
        pEdit->OnAIOrderEditEnded(this);
    return 1;
}

int CKDRUnits::BeginAIOrderEdit(const CUOrdAIOrder* pOrder, CHierarchyPlatoon* pElement, float fX, float fY,
                                CKDRGameMap* pMap, BOOL bSave)
{
    if (pOrder == nullptr || pElement == nullptr || (pOrder->m_nEchelonMask & pElement->GetLevel()) == 0)
        return 0;
    // The standing orders hold the mission as the scenario's author last
    // set it; a template of the same name stands in only without it.
    if (m_bSOP && m_pSOP != nullptr)
    {
        if (const CUOrdAIOrder* pStanding = FindAIOrderByName(m_pSOP, pOrder->m_strName))
            pOrder = pStanding;
    }
    ResetAIOrderEdit();
    m_pEditOrder = pOrder->CopyForEdit();
    m_pEditElement = pElement;
    m_bEditingOrder = TRUE;
    m_pEditOrder->GetDataNames(m_editDataNames);
    m_fEditX = fX;
    m_fEditY = fY;
    m_bEditSaveMode = bSave;
    if (!m_pEditOrder->Edit(pElement, pMap, fX, fY, this))
    {
        ResetAIOrderEdit();
        return 1;
    }
    EditNextDataItem(pMap, 0);
    return 1;
}

void CKDRUnits::EditNextDataItem(CKDRGameMap* pMap, int nValue)
{
    if (!m_bEditingOrder || m_pEditOrder == nullptr)
        return;
    if (!m_editDataNames.IsEmpty() &&
        m_pEditOrder->EditDataOnMap(m_editDataNames.GetHead(), pMap, this, nValue, m_pEditElement, m_fEditX, m_fEditY))
        return;
    if (!m_pEditOrder->Edit(m_pEditElement, pMap, m_fEditX, m_fEditY, this))
        ResetAIOrderEdit();
}

void CKDRUnits::ContinueAIOrderEdit(const CString& strItem, CKDRGameMap* pMap, int nValue)
{
    if (!m_bEditingOrder || m_pEditOrder == nullptr)
        return;
    if (m_editDataNames.IsEmpty())
    {
        ResetAIOrderEdit();
        return;
    }
    BOOL bPlaceAgain = FALSE;
    BOOL bEndEdit = FALSE;
    const BOOL bTaken = m_pEditOrder->FinishEditOnMap(strItem, pMap, this, nValue, m_pEditElement, m_fEditX, m_fEditY,
                                                      &bPlaceAgain, &bEndEdit);
    if (!bPlaceAgain)
    {
        const int nIndex = m_editDataNames.Find(strItem);
        if (!bTaken || nIndex < 0)
        {
            ResetAIOrderEdit();
            return;
        }
        m_editDataNames.RemoveAt(nIndex);
        EditNextDataItem(pMap, nValue);
        return;
    }
    if (bEndEdit)
    {
        ResetAIOrderEdit();
        return;
    }
    m_pEditOrder->Notify(strItem, pMap, this, nValue, m_pEditElement, m_fEditX, m_fEditY);
    EditNextDataItem(pMap, nValue);
}

int CKDRUnits::ApplyAIOrder(CHierarchyPlatoon* pElement, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    int nAnswer = 0;
    if (pElement != nullptr && m_pEditOrder != nullptr)
        nAnswer = pElement->SetAIOrder(m_pEditOrder, this, pMap, pDatabase, nullptr, nullptr);
    if (m_bEditingOrder)
        ResetAIOrderEdit();
    return nAnswer != 0 ? 1 : 0;
}

int CKDRUnits::ApplyAIOrderSheet(CHierarchyPlatoon* pElement)
{
    if (pElement != nullptr && m_pEditOrder != nullptr)
        pElement->RecordAIOrderGiven(m_pEditOrder);
    const int nAnswer = pElement != nullptr && m_pEditOrder != nullptr ? 1 : 0;
    if (m_bEditingOrder)
        ResetAIOrderEdit();
    return nAnswer;
}

void CKDRUnits::EnableAIOrderSheetButton(BOOL bEnable)
{
    if (m_pEditSheet != nullptr)
        m_pEditSheet->EnableApplyButton(bEnable);
}

void CKDRUnits::DrawAIOrderEdit(CKDRGameMap* pMap, int nValue)
{
    if (m_bEditingOrder && m_pEditOrder != nullptr && pMap != nullptr)
        m_pEditOrder->DrawData(pMap, m_pEditElement, nValue, this);
}
