// How the data items are edited: the page each editable kind shows in the
// order's sheet and reads back, and the placement of the shown kinds on the
// map (the figure asked for, a figure set before handed in again, the
// finished figure read back) with their drawing while the order is edited.
//
// An item that is not placed on the map hands the edit on through the
// shell, which runs the hand-on once this call has returned: moving on may
// end the edit and delete the working copy that holds the item.
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "ai/UOrdAIOrderPages.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "platform/core/Unset.h"
#include "shell/AIEditService.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMarkerSize = 30.0f;  // metres across the point and unit markers

int Truncate(float fValue) { return static_cast<int>(fValue + 0.5f); }

CKDRDatabase* PlayDatabase()
{
    const CPlayService* pPlay = GetPlayService();
    return pPlay != nullptr ? pPlay->GetDatabase() : nullptr;
}

// The width of the bar an element is placed with: the frontage of the
// formation it stands in, else four metres for every member.
float ElementWidth(CHierarchyPlatoon* pElement, CKDRUnits* pUnits)
{
    if (pElement == nullptr)
        return 0.0f;
    const float fFrontage = pElement->GetFrontage(pUnits, PlayDatabase());
    return fFrontage > 0.0f ? fFrontage : 4.0f * static_cast<float>(pElement->GetSize());
}

float ElementRate(CHierarchyPlatoon* pElement, CKDRUnits* pUnits)
{
    return pElement->GetScaledRate(pUnits, PlayDatabase());
}

// The side of the square of the area an element's fire covers.
float ElementAreaSize(CHierarchyPlatoon* pElement, CKDRUnits* pUnits)
{
    return pElement->GetAreaSize(pUnits, PlayDatabase(), kUnsetFloat, kUnsetFloat);
}

template <class Page>
Page* NewPage(const CUOrdAIOrderData& item)
{
    auto* pPage = new Page;
    pPage->SetItem(item.m_strName, item.m_strDescription);
    return pPage;
}
}  // namespace

// ---- Base and array ---------------------------------------------------------

BOOL CUOrdAIOrderData::EditOnMap(CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float)
{
    if (CAIEditService* pEdit = GetAIEditService())
        pEdit->HandOnAIOrderEdit(m_strName);
    return TRUE;
}

BOOL CUOrdAIOrderDataArray::MakePages(std::vector<std::unique_ptr<CPropertyPage>>* pPages, CKDRUnits* pUnits,
                                      CHierarchyPlatoon* pElement) const
{
    if (pPages == nullptr)
        return FALSE;
    for (int i = 0; i < GetSize(); ++i)
    {
        CUOrdAIOrderData* pItem = GetAt(i);
        // A null item and an item that offers no page are skipped. The unique_ptr owns each page
        // from the moment it is made.
        std::unique_ptr<CPropertyPage> pPage(pItem != nullptr ? pItem->CreatePage(pUnits, pElement) : nullptr);
        if (pPage == nullptr)
            continue;
        if (auto* pDataPage = dynamic_cast<CUOrdAIOrderDataPage*>(pPage.get()))
            pDataPage->Prepare();
        pPages->push_back(std::move(pPage));
    }
    return !pPages->empty();
}

// ---- Pages ------------------------------------------------------------------

CPropertyPage* CUOrdAIOrderDataObjective::CreatePage(CKDRUnits*, CHierarchyPlatoon*)
{
    if (!m_bEditable)
        return nullptr;
    auto* pPage = NewPage<CUOrdAIOrderDataObjectivePage>(*this);
    pPage->m_strObjectiveText = m_strObjectiveText;
    return pPage;
}

void CUOrdAIOrderDataObjective::ReadPage(CPropertyPage* pPage)
{
    if (auto* pObjective = dynamic_cast<CUOrdAIOrderDataObjectivePage*>(pPage); pObjective != nullptr && m_bEditable)
        m_strObjectiveText = pObjective->m_strObjectiveText;
}

CPropertyPage* CUOrdAIOrderDataModeOfTravel::CreatePage(CKDRUnits*, CHierarchyPlatoon*)
{
    if (!m_bEditable)
        return nullptr;
    auto* pPage = NewPage<CUOrdAIOrderDataModeOfTravelPage>(*this);
    pPage->m_nChecked = m_bMoveDismounted ? 1 : 0;
    return pPage;
}

void CUOrdAIOrderDataModeOfTravel::ReadPage(CPropertyPage* pPage)
{
    if (auto* pTravel = dynamic_cast<CUOrdAIOrderDataModeOfTravelPage*>(pPage); pTravel != nullptr && m_bEditable)
        m_bMoveDismounted = pTravel->m_nChecked != 0;
}

CPropertyPage* CUOrdAIOrderDataRoute::CreatePage(CKDRUnits*, CHierarchyPlatoon*)
{
    if (!m_bEditable)
        return nullptr;
    auto* pPage = NewPage<CUOrdAIOrderDataModeOfTravelPage>(*this);
    pPage->m_strCheckLabel = "Use Current Path";
    pPage->m_nChecked = m_bUseCurrentPath ? 1 : 0;
    return pPage;
}

void CUOrdAIOrderDataRoute::ReadPage(CPropertyPage* pPage)
{
    if (auto* pTravel = dynamic_cast<CUOrdAIOrderDataModeOfTravelPage*>(pPage); pTravel != nullptr && m_bEditable)
        m_bUseCurrentPath = pTravel->m_nChecked != 0;
}

namespace
{
CPropertyPage* NewFormationPage(const CUOrdAIOrderData& item, const CString& strPlatoon, const CString& strCompany,
                                CKDRUnits* pUnits, CHierarchyPlatoon* pElement)
{
    auto* pPage = NewPage<CUOrdAIOrderDataFormationPage>(item);
    pPage->m_strPlatoonFormation = strPlatoon;
    pPage->m_strCompanyFormation = strCompany;
    pPage->m_pUnits = pUnits;
    pPage->m_pElement = pElement;
    return pPage;
}

// The two formation names back from a formation page, for an editable item.
void ReadFormationPage(const CUOrdAIOrderData& item, CPropertyPage* pPage, CString& strPlatoon, CString& strCompany)
{
    if (auto* pFormation = dynamic_cast<CUOrdAIOrderDataFormationPage*>(pPage); pFormation != nullptr && item.m_bEditable)
    {
        strPlatoon = pFormation->m_strPlatoonFormation;
        strCompany = pFormation->m_strCompanyFormation;
    }
}
}  // namespace

CPropertyPage* CUOrdAIOrderDataFormation::CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement)
{
    if (!m_bEditable)
        return nullptr;
    return NewFormationPage(*this, m_strPlatoonFormation, m_strCompanyFormation, pUnits, pElement);
}

void CUOrdAIOrderDataFormation::ReadPage(CPropertyPage* pPage)
{
    ReadFormationPage(*this, pPage, m_strPlatoonFormation, m_strCompanyFormation);
}

CPropertyPage* CUOrdAIOrderDataIFPositionArea::CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement)
{
    if (!m_bEditable)
        return nullptr;
    return NewFormationPage(*this, m_strPlatoonFormation, m_strCompanyFormation, pUnits, pElement);
}

void CUOrdAIOrderDataIFPositionArea::ReadPage(CPropertyPage* pPage)
{
    ReadFormationPage(*this, pPage, m_strPlatoonFormation, m_strCompanyFormation);
}

CPropertyPage* CUOrdAIOrderDataTime::CreatePage(CKDRUnits*, CHierarchyPlatoon*)
{
    if (!m_bEditable)
        return nullptr;
    auto* pPage = NewPage<CUOrdAIOrderDataTimePage>(*this);
    pPage->m_lTotalSeconds = static_cast<long>(m_tsTime.GetTotalSeconds());
    return pPage;
}

void CUOrdAIOrderDataTime::ReadPage(CPropertyPage* pPage)
{
    if (auto* pTime = dynamic_cast<CUOrdAIOrderDataTimePage*>(pPage); pTime != nullptr && m_bEditable)
        m_tsTime = CTimeSpan(static_cast<LONG>(pTime->m_lTotalSeconds));
}

CPropertyPage* CUOrdAIOrderDataDivideForce::CreatePage(CKDRUnits*, CHierarchyPlatoon*)
{
    if (!m_bEditable)
        return nullptr;
    auto* pPage = NewPage<CUOrdAIOrderDataDivideForcePage>(*this);
    for (int i = 0; i < 4; ++i)
        pPage->m_anWanted[i] = m_abNoGroup[i] ? 0 : 1;
    pPage->m_nDivisionMode = m_nDivisionMode;
    return pPage;
}

void CUOrdAIOrderDataDivideForce::ReadPage(CPropertyPage* pPage)
{
    if (auto* pDivide = dynamic_cast<CUOrdAIOrderDataDivideForcePage*>(pPage); pDivide != nullptr && m_bEditable)
        for (int i = 0; i < 4; ++i)
            m_abNoGroup[i] = pDivide->m_anWanted[i] == 0;
}

CPropertyPage* CUOrdAIOrderDataForcePercentage::CreatePage(CKDRUnits*, CHierarchyPlatoon*)
{
    if (!m_bEditable)
        return nullptr;
    auto* pPage = NewPage<CUOrdAIOrderDataForcePercentagePage>(*this);
    if (const auto* pNumber = dynamic_cast<const CUOrdAIOrderDataNumberOfVehicles*>(this))
    {
        pPage->m_bVehicleNumber = TRUE;
        pPage->m_nValue = pNumber->m_nVehicleNumber;
    }
    else
    {
        pPage->m_nValue = m_nPercentage;
    }
    return pPage;
}

void CUOrdAIOrderDataForcePercentage::ReadPage(CPropertyPage* pPage)
{
    auto* pPercent = dynamic_cast<CUOrdAIOrderDataForcePercentagePage*>(pPage);
    if (pPercent == nullptr || !m_bEditable)
        return;
    if (auto* pNumber = dynamic_cast<CUOrdAIOrderDataNumberOfVehicles*>(this))
        pNumber->m_nVehicleNumber = pPercent->m_nValue;
    else
        m_nPercentage = pPercent->m_nValue;
}

CPropertyPage* CUOrdAIOrderDataSpecifiedForce::CreatePage(CKDRUnits*, CHierarchyPlatoon*)
{
    if (!m_bEditable)
        return nullptr;
    auto* pPage = NewPage<CUOrdAIOrderDataSpecifiedForcePage>(*this);
    pPage->m_dwForceMask = m_dwForceMask;
    pPage->m_dwUnitTypes = m_dwUnitTypes;
    return pPage;
}

void CUOrdAIOrderDataSpecifiedForce::ReadPage(CPropertyPage* pPage)
{
    if (auto* pForce = dynamic_cast<CUOrdAIOrderDataSpecifiedForcePage*>(pPage); pForce != nullptr && m_bEditable)
    {
        m_dwForceMask = pForce->m_dwForceMask;
        m_dwUnitTypes = pForce->m_dwUnitTypes;
    }
}

CPropertyPage* CUOrdAIOrderDataObstacleLine::CreatePage(CKDRUnits*, CHierarchyPlatoon*)
{
    if (!m_bEditable)
        return nullptr;
    auto* pPage = NewPage<CUOrdAIOrderDataObstacleLinePage>(*this);
    pPage->m_dwObstacleTypes = m_dwObstacleTypes;
    return pPage;
}

void CUOrdAIOrderDataObstacleLine::ReadPage(CPropertyPage* pPage)
{
    if (auto* pLine = dynamic_cast<CUOrdAIOrderDataObstacleLinePage*>(pPage); pLine != nullptr && m_bEditable)
        m_dwObstacleTypes = pLine->m_dwObstacleTypes;
}

// ---- Map editing --------------------------------------------------------------

BOOL CUOrdAIOrderDataObjective::EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int, CHierarchyPlatoon* pElement,
                                          float x, float y)
{
    if (!m_bShown)
        return TRUE;
    CAIEditService* pEdit = GetAIEditService();
    if (pElement == nullptr || pUnits == nullptr || pTarget == nullptr || pEdit == nullptr)
        return FALSE;
    m_nAreaWidth = m_nAreaHeight = Truncate(ElementRate(pElement, pUnits));
    const BOOL bStarted = pEdit->ShowAIOrderMessage(m_strName, m_strPrompt, AIPLACE_ELLIPSE,
                                                    static_cast<float>(m_nAreaWidth),
                                                    static_cast<float>(m_nAreaHeight), x, y);
    const BOOL bHasArea = (m_nLeft | m_nTop | m_nRight | m_nBottom) != 0 && m_nLeft < m_nRight && m_nTop < m_nBottom;
    if (bHasArea && bStarted)
    {
        pEdit->SetAIOrderRect(static_cast<float>(m_nLeft), static_cast<float>(m_nTop), static_cast<float>(m_nRight),
                              static_cast<float>(m_nBottom));
        pEdit->EnableAIOrderButton(TRUE);
    }
    return bStarted;
}

BOOL CUOrdAIOrderDataObjective::FinishEditOnMap(CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float,
                                                BOOL* pPlaceAgain, BOOL* pEndEdit)
{
    *pPlaceAgain = FALSE;
    *pEndEdit = FALSE;
    CAIEditService* pEdit = GetAIEditService();
    if (m_bShown && pEdit != nullptr)
    {
        float fLeft = 0.0f, fTop = 0.0f, fRight = 0.0f, fBottom = 0.0f;
        pEdit->GetAIOrderRect(fLeft, fTop, fRight, fBottom);
        const int nX1 = Truncate(fLeft), nY1 = Truncate(fTop), nX2 = Truncate(fRight), nY2 = Truncate(fBottom);
        m_nLeft = std::min(nX1, nX2);
        m_nRight = std::max(nX1, nX2);
        m_nTop = std::min(nY1, nY2);
        m_nBottom = std::max(nY1, nY2);
    }
    return TRUE;
}

void CUOrdAIOrderDataObjective::Draw(CKDRGameMap* pTarget, CHierarchyPlatoon*, int, CKDRUnits*)
{
    CAIEditService* pEdit = GetAIEditService();
    if (!m_bShown || pTarget == nullptr || pEdit == nullptr)
        return;
    if (m_nLeft < 1 || m_nTop < 1 || m_nRight < 1 || m_nBottom < 1 || m_nLeft >= m_nRight || m_nTop >= m_nBottom)
        return;
    pEdit->DrawAIOrderGraphic(pTarget, static_cast<float>(m_nLeft), static_cast<float>(m_nTop),
                              static_cast<float>(m_nRight), static_cast<float>(m_nBottom), AIPLACE_ELLIPSE,
                              kUnsetFloat, kUnsetFloat, CString(), FALSE);
}

BOOL CUOrdAIOrderDataORP::EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int, CHierarchyPlatoon* pElement,
                                    float x, float y)
{
    if (!m_bShown)
        return TRUE;
    CAIEditService* pEdit = GetAIEditService();
    if (pElement == nullptr || pUnits == nullptr || pTarget == nullptr || pEdit == nullptr)
        return FALSE;
    const BOOL bStarted =
        pEdit->ShowAIOrderMessage(m_strName, m_strPrompt, AIPLACE_POINT, kMarkerSize, kUnsetFloat, x, y);
    if (bStarted && m_fPointX > 0.0f && m_fPointY > 0.0f)
    {
        pEdit->SetAIOrderPoint(m_fPointX, m_fPointY, kUnsetFloat);
        pEdit->EnableAIOrderButton(TRUE);
    }
    return bStarted;
}

BOOL CUOrdAIOrderDataORP::FinishEditOnMap(CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float,
                                          BOOL* pPlaceAgain, BOOL* pEndEdit)
{
    *pPlaceAgain = FALSE;
    *pEndEdit = FALSE;
    CAIEditService* pEdit = GetAIEditService();
    if (m_bShown && pEdit != nullptr)
    {
        float fHeading = 0.0f;
        pEdit->GetAIOrderPoint(m_fPointX, m_fPointY, fHeading);
    }
    return TRUE;
}

void CUOrdAIOrderDataORP::Draw(CKDRGameMap* pTarget, CHierarchyPlatoon*, int, CKDRUnits*)
{
    CAIEditService* pEdit = GetAIEditService();
    if (m_bShown && pTarget != nullptr && pEdit != nullptr && m_fPointX > 0.0f && m_fPointY > 0.0f)
        pEdit->DrawAIOrderGraphic(pTarget, m_fPointX, m_fPointY, kUnsetFloat, kUnsetFloat, AIPLACE_POINT, kMarkerSize,
                                  kUnsetFloat, CString(), FALSE);
}

BOOL CUOrdAIOrderDataSpecifiedForce::EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int,
                                               CHierarchyPlatoon* pElement, float x, float y)
{
    if (!m_bShown)
        return TRUE;
    CAIEditService* pEdit = GetAIEditService();
    if (pTarget == nullptr || pUnits == nullptr || pElement == nullptr || pEdit == nullptr)
        return FALSE;
    const BOOL bStarted =
        pEdit->ShowAIOrderMessage(m_strName, m_strPrompt, AIPLACE_ELEMENT, kMarkerSize, kUnsetFloat, x, y);
    CHierarchyPlatoon* pNamed = m_strUnitName.IsEmpty() ? nullptr : pUnits->FindElementByName(m_strUnitName);
    float fX = 0.0f, fY = 0.0f;
    if (pNamed != nullptr && pNamed->GetLeaderPosition(fX, fY, pUnits))
    {
        pEdit->SetAIOrderUnitName(m_strUnitName);
        pEdit->EnableAIOrderButton(TRUE);
    }
    else
    {
        m_strUnitName.Empty();
    }
    return bStarted;
}

BOOL CUOrdAIOrderDataSpecifiedForce::FinishEditOnMap(CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float,
                                                     BOOL* pPlaceAgain, BOOL* pEndEdit)
{
    *pPlaceAgain = FALSE;
    *pEndEdit = FALSE;
    if (CAIEditService* pEdit = GetAIEditService(); m_bShown && pEdit != nullptr)
        m_strUnitName = pEdit->GetAIOrderUnitName();
    return TRUE;
}

void CUOrdAIOrderDataSpecifiedForce::Draw(CKDRGameMap* pTarget, CHierarchyPlatoon*, int, CKDRUnits*)
{
    CAIEditService* pEdit = GetAIEditService();
    if (m_bShown && pTarget != nullptr && pEdit != nullptr && !m_strUnitName.IsEmpty())
        pEdit->DrawAIOrderGraphic(pTarget, kUnsetFloat, kUnsetFloat, kUnsetFloat, kUnsetFloat, AIPLACE_ELEMENT,
                                  kMarkerSize, kUnsetFloat, m_strUnitName, FALSE);
}

BOOL CUOrdAIOrderDataSBFLocation::EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int,
                                            CHierarchyPlatoon* pElement, float x, float y)
{
    if (!m_bShown)
        return TRUE;
    CAIEditService* pEdit = GetAIEditService();
    if (pElement == nullptr || pUnits == nullptr || pTarget == nullptr || pEdit == nullptr)
        return FALSE;
    BOOL bStarted = FALSE;
    if (!m_bPlacedStage)
    {
        bStarted = pEdit->ShowAIOrderMessage(m_strName, m_strPrompt, AIPLACE_DIRECTION, ElementWidth(pElement, pUnits),
                                             kUnsetFloat, x, y);
        if (bStarted && m_afPlacedPoint[0] > 0.0f && m_afPlacedPoint[1] > 0.0f)
            pEdit->SetAIOrderPoint(m_afPlacedPoint[0], m_afPlacedPoint[1], m_afPlacedPoint[2]);
    }
    else
    {
        const float fSize = ElementAreaSize(pElement, pUnits);
        bStarted = pEdit->ShowAIOrderMessage(m_strName, m_strSbfText, AIPLACE_SQUARE, fSize, fSize, x, y);
        const float fHalf = m_afPlacedArea[2];
        if (bStarted && m_afPlacedArea[0] > 0.0f && m_afPlacedArea[1] > 0.0f && fHalf > 0.0f)
            pEdit->SetAIOrderRect(m_afPlacedArea[0] - fHalf, m_afPlacedArea[1] - fHalf, m_afPlacedArea[0] + fHalf,
                                  m_afPlacedArea[1] + fHalf);
    }
    if (bStarted)
        pEdit->EnableAIOrderButton(TRUE);
    return bStarted;
}

BOOL CUOrdAIOrderDataSBFLocation::FinishEditOnMap(CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float,
                                                  BOOL* pPlaceAgain, BOOL* pEndEdit)
{
    *pPlaceAgain = !m_bPlacedStage && GetType() != AIDATA_IF_POSITION_AREA;
    *pEndEdit = FALSE;
    CAIEditService* pEdit = GetAIEditService();
    if (!m_bShown || pEdit == nullptr)
        return TRUE;
    if (!m_bPlacedStage)
    {
        pEdit->GetAIOrderPoint(m_afPlacedPoint[0], m_afPlacedPoint[1], m_afPlacedPoint[2]);
        m_bPlacedStage = TRUE;
    }
    else
    {
        float fLeft = 0.0f, fTop = 0.0f, fRight = 0.0f, fBottom = 0.0f;
        pEdit->GetAIOrderRect(fLeft, fTop, fRight, fBottom);
        m_afPlacedArea[0] = (fLeft + fRight) / 2.0f;
        m_afPlacedArea[1] = (fTop + fBottom) / 2.0f;
        m_afPlacedArea[2] = std::fabs(fLeft - fRight) / 2.0f;
    }
    return TRUE;
}

void CUOrdAIOrderDataSBFLocation::Draw(CKDRGameMap* pTarget, CHierarchyPlatoon* pElement, int, CKDRUnits* pUnits)
{
    CAIEditService* pEdit = GetAIEditService();
    if (!m_bShown || pTarget == nullptr || pEdit == nullptr || m_afPlacedPoint[0] <= 0.0f ||
        m_afPlacedPoint[1] <= 0.0f)
        return;
    pEdit->DrawAIOrderGraphic(pTarget, m_afPlacedPoint[0], m_afPlacedPoint[1], kUnsetFloat, kUnsetFloat,
                              AIPLACE_DIRECTION, ElementWidth(pElement, pUnits), m_afPlacedPoint[2], CString(), FALSE);
    const float fHalf = m_afPlacedArea[2];
    if (m_afPlacedArea[0] > 0.0f && m_afPlacedArea[1] > 0.0f && fHalf > 0.0f)
        pEdit->DrawAIOrderGraphic(pTarget, m_afPlacedArea[0] - fHalf, m_afPlacedArea[1] - fHalf,
                                  m_afPlacedArea[0] + fHalf, m_afPlacedArea[1] + fHalf, AIPLACE_SQUARE, kUnsetFloat,
                                  kUnsetFloat, CString(), FALSE);
}

BOOL CUOrdAIOrderDataObstacleLine::EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int,
                                             CHierarchyPlatoon* pElement, float x, float y)
{
    if (!m_bShown)
        return TRUE;
    CAIEditService* pEdit = GetAIEditService();
    if (pElement == nullptr || pUnits == nullptr || pTarget == nullptr || pEdit == nullptr)
        return FALSE;
    const BOOL bStarted =
        pEdit->ShowAIOrderMessage(m_strName, m_strPrompt, AIPLACE_LINE, kUnsetFloat, kUnsetFloat, x, y);
    if (bStarted && m_nX1 >= 1 && m_nY1 >= 1 && m_nX2 >= 1 && m_nY2 >= 1)
    {
        pEdit->SetAIOrderRect(static_cast<float>(m_nX1), static_cast<float>(m_nY1), static_cast<float>(m_nX2),
                              static_cast<float>(m_nY2));
        pEdit->EnableAIOrderButton(TRUE);
    }
    return bStarted;
}

BOOL CUOrdAIOrderDataObstacleLine::FinishEditOnMap(CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float,
                                                   BOOL* pPlaceAgain, BOOL* pEndEdit)
{
    *pPlaceAgain = FALSE;
    *pEndEdit = FALSE;
    if (CAIEditService* pEdit = GetAIEditService(); m_bShown && pEdit != nullptr)
    {
        float fX1 = 0.0f, fY1 = 0.0f, fX2 = 0.0f, fY2 = 0.0f;
        pEdit->GetAIOrderRect(fX1, fY1, fX2, fY2);
        m_nX1 = Truncate(fX1);
        m_nY1 = Truncate(fY1);
        m_nX2 = Truncate(fX2);
        m_nY2 = Truncate(fY2);
    }
    return TRUE;
}

void CUOrdAIOrderDataObstacleLine::Draw(CKDRGameMap* pTarget, CHierarchyPlatoon*, int, CKDRUnits*)
{
    CAIEditService* pEdit = GetAIEditService();
    if (m_bShown && pTarget != nullptr && pEdit != nullptr && m_nX1 > 0 && m_nY1 > 0 && m_nX2 > 0 && m_nY2 > 0)
        pEdit->DrawAIOrderGraphic(pTarget, static_cast<float>(m_nX1), static_cast<float>(m_nY1),
                                  static_cast<float>(m_nX2), static_cast<float>(m_nY2), AIPLACE_LINE, kUnsetFloat,
                                  kUnsetFloat, CString(), FALSE);
}

BOOL CUOrdAIOrderDataBreachLane::EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int,
                                           CHierarchyPlatoon* pElement, float x, float y)
{
    if (!m_bShown)
        return TRUE;
    CAIEditService* pEdit = GetAIEditService();
    if (pElement == nullptr || pUnits == nullptr || pTarget == nullptr || pEdit == nullptr)
        return FALSE;
    const BOOL bStarted =
        pEdit->ShowAIOrderMessage(m_strName, m_strPrompt, AIPLACE_SQUARE, kUnsetFloat, kUnsetFloat, x, y);
    const float fHalf = m_afBreachPoint[2] / 2.0f;
    if (bStarted && m_afBreachPoint[0] > 0.0f && m_afBreachPoint[1] > 0.0f && fHalf > 0.0f)
    {
        pEdit->SetAIOrderRect(m_afBreachPoint[0] - fHalf, m_afBreachPoint[1] - fHalf, m_afBreachPoint[0] + fHalf,
                              m_afBreachPoint[1] + fHalf);
        pEdit->EnableAIOrderButton(TRUE);
    }
    return bStarted;
}

BOOL CUOrdAIOrderDataBreachLane::FinishEditOnMap(CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float,
                                                 BOOL* pPlaceAgain, BOOL* pEndEdit)
{
    *pPlaceAgain = FALSE;
    *pEndEdit = FALSE;
    if (CAIEditService* pEdit = GetAIEditService(); m_bShown && pEdit != nullptr)
    {
        float fLeft = 0.0f, fTop = 0.0f, fRight = 0.0f, fBottom = 0.0f;
        pEdit->GetAIOrderRect(fLeft, fTop, fRight, fBottom);
        m_afBreachPoint[0] = (fLeft + fRight) / 2.0f;
        m_afBreachPoint[1] = (fTop + fBottom) / 2.0f;
        m_afBreachPoint[2] = std::fabs(fLeft - fRight);
    }
    return TRUE;
}

void CUOrdAIOrderDataBreachLane::Draw(CKDRGameMap* pTarget, CHierarchyPlatoon*, int, CKDRUnits*)
{
    CAIEditService* pEdit = GetAIEditService();
    const float fX = m_afBreachPoint[0];
    const float fY = m_afBreachPoint[1];
    const float fR = m_afBreachPoint[2];
    if (m_bShown && pTarget != nullptr && pEdit != nullptr && fX > 0.0f && fY > 0.0f && fR > 0.0f)
        pEdit->DrawAIOrderGraphic(pTarget, fX - fR, fY - fR, fX + fR, fY + fR, AIPLACE_SQUARE, kUnsetFloat,
                                  kUnsetFloat, CString(), FALSE);
}
