#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderSheet.h"

#include "ai/ForceView.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "mission/ConditionArray.h"
#include "orders/NodeOrder.h"
#include "orders/RecordIO.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/ui/Display.h"
#include "shell/MissionService.h"
#include "shell/PlayService.h"
#include "shell/ReportService.h"
#include "units/KDRUnits.h"

#include <algorithm>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CUOrdAIOrder, CUnitOrder, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderPhase, CUnitOrder, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderPhaseOrder, CUnitOrder, 1)
IMPLEMENT_SERIAL(CUOrdAIHierarchyOrder, CUnitOrder, 1)

namespace
{
template <class T>
void Io(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// Finished orders and phases stay while the game is being set up and on
// the first passes after it: scripts settle before they move on.
bool KeepsFinishedOrders()
{
    const CPlayService* pPlay = GetPlayService();
    return pPlay != nullptr && (pPlay->IsDeploymentPhase() || pPlay->IsStartOfPlayWindow());
}

// The conditions of a set that fired in mode 0 (counted, not described); all
// of them fired when that is at least the number the set holds after the
// test (conditions that remove themselves when they fire no longer count).
bool AllConditionsFired(CConditionArray* pConditions, CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pConditions == nullptr)
        return true;
    const int nFired = pConditions->CountFiredOrderConditions(pData, pElement, pUnits, pObstacles, pDatabase, pMap);
    return nFired >= pConditions->GetSize();
}

// Whether the library order's masks let the target receive it. A mask of
// 0 or less restricts nothing, except the echelon mask, which must name
// the target's level (a stored 0xFFFF reads back as -1: every level).
bool MasksAllow(const CUOrdAIOrder& order, const CHierarchyPlatoon& target)
{
    if ((order.m_nEchelonMask & target.GetLevel()) == 0)
        return false;
    const int nCategory = target.m_nCategory;
    if (!(order.m_nCategoryMask <= 0 && nCategory <= 0) && (order.m_nCategoryMask & nCategory) == 0)
        return false;
    const int nStatus = static_cast<int>(target.m_dwRoleFlags);
    if (order.m_nTypeMask > 0 && (order.m_nTypeMask & nStatus) == 0)
        return false;
    if (order.m_nExcludedTypeMask > 0 && (order.m_nExcludedTypeMask & nStatus) != 0)
        return false;
    return true;
}

// The elements an AI order acts on: each child of a battalion-level group,
// found again among the units component's own elements (a group holds
// copies), else the acting element itself.
std::vector<CHierarchyPlatoon*> HandDownTargets(CHierarchyPlatoon* pElement, CKDRUnits* pUnits)
{
    std::vector<CHierarchyPlatoon*> targets;
    auto* pGroup = pElement->GetLevel() == HIERARCHY_BATTALION ? dynamic_cast<CHierarchyArray*>(pElement) : nullptr;
    if (pGroup == nullptr)
    {
        targets.push_back(pElement);
        return targets;
    }
    for (int i = 0; i < pGroup->GetSize(); ++i)
    {
        CHierarchyPlatoon* pChild = pGroup->GetPlatoon(i);
        if (pChild == nullptr)
            pChild = pGroup->GetCompany(i);
        if (pChild == nullptr)
            continue;
        if (CHierarchyPlatoon* pTarget = pUnits->FindElementByName(pChild->m_strName))
            targets.push_back(pTarget);
    }
    return targets;
}

// Whether the container holds the element among its platoons (or deeper).
bool HoldsElement(const CHierarchyPlatoon& container, const CHierarchyPlatoon* pElement)
{
    for (int i = 0; i < container.GetSize(); ++i)
    {
        const auto* pChild = dynamic_cast<const CHierarchyPlatoon*>(container.GetChild(i));
        if (pChild != nullptr && (pChild == pElement || HoldsElement(*pChild, pElement)))
            return true;
    }
    return false;
}

// Lets go of the lent items however Execute returns.
class CBorrowedRelease
{
public:
    explicit CBorrowedRelease(CUOrdAIOrder& order) : m_order(order) {}
    ~CBorrowedRelease() { m_order.ReleaseBorrowedData(); }
    CBorrowedRelease(const CBorrowedRelease&) = delete;
    CBorrowedRelease& operator=(const CBorrowedRelease&) = delete;

private:
    CUOrdAIOrder& m_order;
};
}  // namespace

const char* const CUOrdAIOrder::FAILED_HEADING = "Mission Failed!";
const char* const CUOrdAIOrder::ABORTED_HEADING = "Mission Aborted!";
const char* const CUOrdAIOrder::COMPLETE_HEADING = "Mission Complete!";
const char* const CUOrdAIOrder::SCRIPT_ERROR_TEXT = "Script error.  This order has incomplete instructions";

// ---------------------------------------------------------------------------
// CUOrdAIOrder

CUOrdAIOrder::CUOrdAIOrder()
    : m_pData(new CUOrdAIOrderDataArray),
      m_pPhases(new CUnitOrderArray),
      m_pFailureConditions(new CConditionArray),
      m_pFailureOrders(new CUnitOrderArray)
{
}

CUOrdAIOrder::CUOrdAIOrder(const CUOrdAIOrder& other)
    : CUnitOrder(other),
      m_strName(other.m_strName),
      m_strText2(other.m_strText2),
      m_strGraphic(other.m_strGraphic),
      m_pData(new CUOrdAIOrderDataArray),
      m_pPhases(new CUnitOrderArray(*other.m_pPhases)),
      m_pFailureConditions(new CConditionArray(*other.m_pFailureConditions)),
      m_pFailureOrders(new CUnitOrderArray(*other.m_pFailureOrders)),
      m_nEchelonMask(other.m_nEchelonMask),
      m_nCategoryMask(other.m_nCategoryMask),
      m_nTypeMask(other.m_nTypeMask),
      m_strText3(other.m_strText3),
      m_bNoReport(other.m_bNoReport),
      m_nExcludedTypeMask(other.m_nExcludedTypeMask),
      m_bRestart(other.m_bRestart)
{
    // Lent items stay with their lender.
    for (int i = 0; i < other.m_pData->GetSize(); ++i)
    {
        const CUOrdAIOrderData* pItem = other.m_pData->GetAt(i);
        if (pItem != nullptr &&
            std::find(other.m_borrowed.begin(), other.m_borrowed.end(), pItem) == other.m_borrowed.end())
            m_pData->Add(CUOrdAIOrderData::CopyItem(pItem));
    }
}

CUOrdAIOrder::~CUOrdAIOrder()
{
    ReleaseBorrowedData();
    delete m_pData;
    delete m_pPhases;
    delete m_pFailureConditions;
    delete m_pFailureOrders;
    delete m_pGraphic;
}

BOOL CUOrdAIOrder::Edit(CHierarchyPlatoon* pElement, CKDRGameMap* pMap, float fX, float fY, CKDRUnits* pUnits)
{
    return OpenAIOrderSheet(this, pElement, pMap, fX, fY, pUnits);
}

int CUOrdAIOrder::TakeOverData(const CUOrdAIOrder* pOther)
{
    if (m_pData == nullptr || pOther == nullptr)
        return 0;
    return m_pData->AssignFrom(pOther->m_pData) ? 1 : 0;
}

// ---- Running ----

int CUOrdAIOrder::AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CKDRUnits*,
                          CKDRDatabase*, CKDRGameMap*)
{
    if (pItem == nullptr)
        return 0;
    if (m_pData == nullptr)
        m_pData = new CUOrdAIOrderDataArray;
    m_pData->Add(pItem);
    m_borrowed.push_back(pItem);
    return 1;
}

void CUOrdAIOrder::ReleaseBorrowedData()
{
    for (CUOrdAIOrderData* pItem : m_borrowed)
    {
        const int nIndex = m_pData != nullptr ? m_pData->Find(pItem) : -1;
        if (nIndex >= 0)
            m_pData->Detach(nIndex);
    }
    m_borrowed.clear();
}

int CUOrdAIOrder::CalculateData(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRestart)
{
    if (m_pData == nullptr)
        return 0;
    return m_pData->CalculateAll(pElement, pUnits, pObstacles, pDatabase, pMap, FALSE, bRestart) ? 1 : 0;
}

void CUOrdAIOrder::Report(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, const CString& strHeading,
                          const CString& strText) const
{
    if (pElement == nullptr || m_bNoReport || pElement->m_nSide != 0)
        return;
    CReportService* pReports = GetReportService();
    if (pReports == nullptr)
        return;
    float fX = kUnsetFloat;
    float fY = kUnsetFloat;
    int nX = kUnset;
    int nY = kUnset;
    if (pElement->GetLeaderPosition(fX, fY, pUnits))
    {
        nX = static_cast<int>(fX);
        nY = static_cast<int>(fY);
    }
    pReports->ShowMessageBoxDlg(strHeading, strText, nX, nY);
}

int CUOrdAIOrder::StartFirstPhase(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                  CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (m_pPhases == nullptr || m_pPhases->GetSize() == 0)
        return 1;
    CUnitOrder* pEntry = m_pPhases->GetAt(0);
    if (pEntry == nullptr)
    {
        m_pPhases->RemoveAt(0);
        return 1;
    }
    // Only a phase can be started: anything else in the list is a script
    // that cannot run.
    auto* pPhase = dynamic_cast<CUOrdAIOrderPhase*>(pEntry);
    return pPhase != nullptr ? pPhase->Start(m_pData, pElement, pUnits, pObstacles, pHoles, pDatabase, pMap) : 0;
}

int CUOrdAIOrder::Start(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRHoles* pHoles,
                        CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (!CalculateData(pElement, pUnits, pObstacles, pDatabase, pMap, m_bRestart))
        return 0;
    CString strFailure;
    CStringArray notMet;
    m_pConditions->TestOrderConditions(m_pData, pElement, pUnits, pObstacles, pDatabase, pMap, &notMet, TRUE);
    if (notMet.GetSize() > 0)
        strFailure = CConditionArray::DescribeFailure(&notMet, FALSE, TRUE, FALSE);
    BOOL bFailed = !strFailure.IsEmpty();
    // Phase 0 begins even when the start conditions refused the mission.
    if (!StartFirstPhase(pElement, pUnits, pObstacles, pHoles, pDatabase, pMap))
    {
        bFailed = TRUE;
        if (strFailure.IsEmpty())
            strFailure = SCRIPT_ERROR_TEXT;
    }
    if (!bFailed)
        return 1;
    Report(pElement, pUnits, FAILED_HEADING, strFailure);
    return 0;
}

namespace
{
std::vector<BYTE> RecordOf(CUOrdAIOrderDataArray& data)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        data.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}
}  // namespace

BOOL CUOrdAIOrder::HasSameData(const CUOrdAIOrder& other) const
{
    if (m_pData == nullptr || other.m_pData == nullptr)
        return m_pData == other.m_pData;
    if (m_pData->GetSize() != other.m_pData->GetSize())
        return FALSE;
    for (int i = 0; i < other.m_pData->GetSize(); ++i)
    {
        const CUOrdAIOrderData* pItem = other.m_pData->GetAt(i);
        const CUOrdAIOrderData* pOwn = pItem != nullptr ? m_pData->FindByName(pItem->m_strName) : nullptr;
        if (pItem != nullptr && (pOwn == nullptr || pOwn->GetType() != pItem->GetType()))
            return FALSE;
    }
    // A running order's items hold what was worked out for its element as
    // well: the other's are the same when taking over the values its author
    // set changes nothing in them.
    CUOrdAIOrderDataArray taken(*m_pData);
    if (!taken.AssignFrom(other.m_pData))
        return FALSE;
    return RecordOf(taken) == RecordOf(*m_pData) ? TRUE : FALSE;
}

int CUOrdAIOrder::Update(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                         CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // The second pass of play: what was worked out while units were still
    // being placed is worked out again where they now stand.
    const CPlayService* pPlay = GetPlayService();
    if (pPlay != nullptr && pPlay->IsStartOfPlayWindow() && pPlay->GetStartOfPlayPass() == 1 &&
        !CalculateData(pElement, pUnits, pObstacles, pDatabase, pMap, TRUE))
        return 0;
    // What a saved game could not keep (a breach lane's lanes) is worked
    // out again before the conditions and the phase use it; inside the
    // start-of-play window its second pass does that.
    if (m_pData != nullptr && (pPlay == nullptr || !pPlay->IsStartOfPlayWindow()))
        m_pData->CalculateMissing(pElement, pUnits, pObstacles, pDatabase, pMap);

    CStringArray fired;
    const DWORD dwFired = m_pFailureConditions != nullptr
                              ? m_pFailureConditions->TestOrderConditions(m_pData, pElement, pUnits, pObstacles,
                                                                          pDatabase, pMap, &fired, FALSE)
                              : 0;
    if (dwFired != 0 || fired.GetSize() > 0)
    {
        const CString strText = CConditionArray::DescribeFailure(&fired, FALSE, FALSE, TRUE);
        if (m_pFailureOrders != nullptr)
            m_pFailureOrders->ExecuteOrders(m_pData, pElement, pElement, pUnits, pObstacles, pHoles, pDatabase, pMap,
                                            FALSE);
        Report(pElement, pUnits, ABORTED_HEADING, strText);
        return 0;
    }

    if (m_pPhases == nullptr)
        return 1;
    if (m_pPhases->GetSize() == 0)
    {
        CString strText = pElement != nullptr ? pElement->m_strName : CString();
        strText += " completed the mission, ";
        strText += m_strName;
        Report(pElement, pUnits, COMPLETE_HEADING, strText);
        return 0;
    }
    CUnitOrder* pPhase = m_pPhases->GetAt(0);
    if (pPhase == nullptr)
    {
        m_pPhases->RemoveAt(0);
        return 1;
    }
    if (pPhase->Execute(m_pData, pElement, pElement, pUnits, pObstacles, pHoles, pDatabase, pMap) != 0)
        return 1;
    if (KeepsFinishedOrders())
        return 1;
    const int nIndex = m_pPhases->FindOrder(pPhase);
    if (nIndex >= 0)
        m_pPhases->RemoveAt(nIndex);
    // The completion is reported on the next pass.
    if (m_pPhases->GetSize() == 0)
        return 1;
    if (m_pPhases->GetAt(0) == nullptr)
    {
        m_pPhases->RemoveAt(0);
        return 1;
    }
    if (StartFirstPhase(pElement, pUnits, pObstacles, pHoles, pDatabase, pMap))
        return 1;
    Report(pElement, pUnits, ABORTED_HEADING, SCRIPT_ERROR_TEXT);
    return 0;
}

int CUOrdAIOrder::CheckConditions(DWORD dwEvent, DWORD id1, DWORD id2, DWORD id3, DWORD id4, DWORD id5, DWORD id6)
{
    if (m_pFailureConditions != nullptr)
        m_pFailureConditions->AnyUnitEventMet(dwEvent, id1, id2, id3, id4, id5, id6);
    if (m_pPhases != nullptr && m_pPhases->GetSize() > 0)
    {
        if (CUnitOrder* pPhase = m_pPhases->GetAt(0))
            pPhase->CheckConditions(dwEvent, id1, id2, id3, id4, id5, id6);
        else
            m_pPhases->RemoveAt(0);
    }
    return 1;
}

int CUOrdAIOrder::Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CHierarchyPlatoon* pOwner,
                          CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase,
                          CKDRGameMap* pMap)
{
    const CBorrowedRelease release(*this);
    if (pElement == nullptr || pUnits == nullptr)
        return 0;
    int nServed = 0;
    for (CHierarchyPlatoon* pTarget : HandDownTargets(pElement, pUnits))
    {
        if (pOwner != nullptr && pTarget->m_strName == pOwner->m_strName && pTarget->GetLevel() == pOwner->GetLevel())
            continue;
        // A company given an order takes its platoons' away: the order
        // running this one would be deleted under it.
        if (pOwner != nullptr && HoldsElement(*pTarget, pOwner))
            continue;
        const CUOrdAIOrder* pLibrary = CKDRUnits::FindAIOrderByName(pTarget->m_pAIOrders, m_strName);
        if (pLibrary == nullptr)
            pLibrary = CKDRUnits::FindAIOrderByName(pUnits->m_pSOP, m_strName);
        if (pLibrary == nullptr || !MasksAllow(*pLibrary, *pTarget))
            continue;
        const CUOrdAIOrder* pChosen = pLibrary;
        if (const CUOrdAIOrder* pStanding = CKDRUnits::FindAIOrderByName(pElement->m_pOrders, pLibrary->m_strName))
            pChosen = pStanding;

        const std::unique_ptr<CUOrdAIOrder> pCopy(pChosen->CopyForEdit());
        CStringArray unfilled;
        pCopy->m_pData->GetShownNames(unfilled);
        for (int i = 0; m_pData != nullptr && i < m_pData->GetSize(); ++i)
        {
            CUOrdAIOrderData* pItem = m_pData->GetAt(i);
            if (pItem == nullptr)
                continue;
            CUOrdAIOrderData* pFound = pCopy->m_pData->FindByName(pItem->m_strName);
            if (pFound == nullptr)
                pFound = pCopy->m_pData->FindByType(pItem->GetType());
            if (pFound != nullptr && pFound->GetType() != pItem->GetType())
                pFound = pCopy->m_pData->FindByType(pItem->GetType());
            if (pFound == nullptr)
                continue;
            int nOut = 0;
            if (!pFound->TakeFromParent(pCopy->m_pData, pItem, pTarget, nServed, pUnits, pDatabase, pObstacles, pMap,
                                        &nOut))
                continue;
            for (int k = unfilled.GetSize() - 1; k >= 0; --k)
            {
                if (unfilled.GetAt(k) == pFound->m_strName)
                    unfilled.RemoveAt(k);
            }
        }
        // The player's own elements take an order only when everything
        // they would be asked for was filled in; the computer's always.
        if (unfilled.GetSize() > 0 && pTarget->m_nSide == 0)
            continue;
        pCopy->m_bNoReport = TRUE;
        pTarget->SetAIOrder(pCopy.get(), pUnits, pMap, pDatabase, pObstacles, pHoles);
        ++nServed;
    }
    return 1;
}

void CUOrdAIOrder::Draw(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRDatabase*, CKDRGameMap* pMap, CWnd*, DWORD,
                        int nFlag, BOOL, BOOL)
{
    if (pElement == nullptr || pMap == nullptr || !pMap->HasPicture() || nFlag != 0)
        return;
    if (!m_bGraphicLoaded)
    {
        delete m_pGraphic;
        m_pGraphic = LoadCatalogueSprite(m_strGraphic);
        m_bGraphicLoaded = m_pGraphic != nullptr;
    }
    float fX = kUnsetFloat;
    float fY = kUnsetFloat;
    if (m_pGraphic != nullptr && pElement->GetLeaderPosition(fX, fY, pUnits))
        DrawSpriteAtMapPoint(m_pGraphic, fX, fY, pMap);
}

void CUOrdAIOrder::GetDataNames(CStringList& names) const
{
    CStringArray shown;
    m_pData->GetShownNames(shown);
    for (int i = 0; i < shown.GetSize(); ++i)
        names.AddTail(shown.GetAt(i));
}

BOOL CUOrdAIOrder::EditDataOnMap(const CString& strName, CKDRGameMap* pMap, CKDRUnits* pUnits, int nValue,
                                 CHierarchyPlatoon* pElement, float fX, float fY)
{
    return m_pData->EditOnMap(strName, pMap, pUnits, nValue, pElement, fX, fY);
}

BOOL CUOrdAIOrder::FinishEditOnMap(const CString& strName, CKDRGameMap* pMap, CKDRUnits* pUnits, int nValue,
                                   CHierarchyPlatoon* pElement, float fX, float fY, BOOL* pPlaceAgain, BOOL* pEndEdit)
{
    return m_pData->FinishEditOnMap(strName, pMap, pUnits, nValue, pElement, fX, fY, pPlaceAgain, pEndEdit);
}

void CUOrdAIOrder::Notify(const CString& strName, CKDRGameMap* pMap, CKDRUnits* pUnits, int nValue,
                          CHierarchyPlatoon* pElement, float fX, float fY)
{
    m_pData->Notify(strName, pMap, pUnits, nValue, pElement, fX, fY);
}

void CUOrdAIOrder::DrawData(CKDRGameMap* pMap, CHierarchyPlatoon* pElement, int nValue, CKDRUnits* pUnits)
{
    if (pElement != nullptr)
        m_pData->DrawAll(pMap, pElement, nValue, pUnits);
}

void CUOrdAIOrder::Serialize(CArchive& ar)
{
    // A record carries the order's own items only.
    if (ar.IsStoring())
        ReleaseBorrowedData();
    CUnitOrder::Serialize(ar);
    m_pData->Serialize(ar);
    m_pPhases->Serialize(ar);
    m_pFailureConditions->Serialize(ar);
    m_pFailureOrders->Serialize(ar);
    Io(ar, m_strName);
    Io(ar, m_strText2);
    Io(ar, m_strGraphic);
    record::SerializeWord(ar, m_nEchelonMask);
    record::SerializeWord(ar, m_nCategoryMask);
    record::SerializeWord(ar, m_nTypeMask);
    Io(ar, m_strText3);
    record::SerializeFlag(ar, m_bNoReport);
    record::SerializeWord(ar, m_nExcludedTypeMask);
}

// ---------------------------------------------------------------------------
// CUOrdAIOrderPhase

CUOrdAIOrderPhase::CUOrdAIOrderPhase() : m_pStartOrders(new CUnitOrderArray), m_pStepOrders(new CUnitOrderArray) {}

CUOrdAIOrderPhase::CUOrdAIOrderPhase(const CUOrdAIOrderPhase& other)
    : CUnitOrder(other),
      m_strName(other.m_strName),
      m_strText(other.m_strText),
      m_pStartOrders(new CUnitOrderArray(*other.m_pStartOrders)),
      m_pStepOrders(new CUnitOrderArray(*other.m_pStepOrders))
{
}

CUOrdAIOrderPhase::~CUOrdAIOrderPhase()
{
    delete m_pStartOrders;
    delete m_pStepOrders;
}

int CUOrdAIOrderPhase::CheckConditions(DWORD dwEvent, DWORD id1, DWORD id2, DWORD id3, DWORD id4, DWORD id5,
                                       DWORD id6)
{
    m_pConditions->AnyUnitEventMet(dwEvent, id1, id2, id3, id4, id5, id6);
    if (m_pStepOrders == nullptr || m_pStepOrders->GetSize() == 0)
        return 0;
    m_pStepOrders->CheckConditionalStart(dwEvent, id1, id2, id3, id4, id5, id6);
    return 1;
}

int CUOrdAIOrderPhase::Prepare(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                               CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    for (int i = 0; m_pStartOrders != nullptr && i < m_pStartOrders->GetSize(); ++i)
    {
        CUnitOrder* pOrder = m_pStartOrders->GetAt(i);
        if (pOrder != nullptr && pOrder->Prepare(pData, pElement, pUnits, pObstacles, pDatabase, pMap) == 0)
            break;
    }
    m_pConditions->UpdateAll(pData, pElement, pUnits, pObstacles, pDatabase, pMap);
    return 1;
}

int CUOrdAIOrderPhase::Start(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                             CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (Prepare(pData, pElement, pUnits, pObstacles, pDatabase, pMap) == 0)
        return 0;
    if (m_pStartOrders != nullptr)
        m_pStartOrders->ExecuteOrders(pData, pElement, pElement, pUnits, pObstacles, pHoles, pDatabase, pMap, FALSE);
    return 1;
}

int CUOrdAIOrderPhase::Execute(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CHierarchyPlatoon* pOwner,
                               CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase,
                               CKDRGameMap* pMap)
{
    if (m_pStepOrders != nullptr && m_pStepOrders->GetSize() > 0)
        m_pStepOrders->ExecuteOrders(pData, pElement, pOwner, pUnits, pObstacles, pHoles, pDatabase, pMap, TRUE);
    return AllConditionsFired(m_pConditions, pData, pElement, pUnits, pObstacles, pDatabase, pMap) ? 0 : 1;
}

void CUOrdAIOrderPhase::Serialize(CArchive& ar)
{
    CUnitOrder::Serialize(ar);
    m_pStartOrders->Serialize(ar);
    m_pStepOrders->Serialize(ar);
    Io(ar, m_strName);
    Io(ar, m_strText);
}

// ---------------------------------------------------------------------------
// CUOrdAIOrderPhaseOrder

CUOrdAIOrderPhaseOrder::CUOrdAIOrderPhaseOrder() : m_pOrders(new CUnitOrderArray) {}

CUOrdAIOrderPhaseOrder::CUOrdAIOrderPhaseOrder(const CUOrdAIOrderPhaseOrder& other)
    : CUnitOrder(other),
      m_pOrders(new CUnitOrderArray(*other.m_pOrders)),
      m_bOnce(other.m_bOnce),
      m_strName(other.m_strName)
{
}

CUOrdAIOrderPhaseOrder::~CUOrdAIOrderPhaseOrder() { delete m_pOrders; }

int CUOrdAIOrderPhaseOrder::Prepare(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                    CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (m_pOrders == nullptr)
        return 0;
    for (int i = 0; i < m_pOrders->GetSize(); ++i)
    {
        CUnitOrder* pOrder = m_pOrders->GetAt(i);
        if (pOrder != nullptr && pOrder->Prepare(pData, pElement, pUnits, pObstacles, pDatabase, pMap) == 0)
            return 0;
    }
    return 1;
}

int CUOrdAIOrderPhaseOrder::Execute(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement,
                                    CHierarchyPlatoon* pOwner, CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                    CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (!AllConditionsFired(m_pConditions, pData, pElement, pUnits, pObstacles, pDatabase, pMap))
        return 1;
    if (m_pOrders != nullptr)
        m_pOrders->ExecuteOrders(pData, pElement, pOwner, pUnits, pObstacles, pHoles, pDatabase, pMap, FALSE);
    return m_bOnce ? 0 : 1;
}

void CUOrdAIOrderPhaseOrder::Serialize(CArchive& ar)
{
    CUnitOrder::Serialize(ar);
    m_pOrders->Serialize(ar);
    record::SerializeFlag(ar, m_bOnce);
    Io(ar, m_strName);
}

// ---------------------------------------------------------------------------
// CUOrdAIHierarchyOrder

namespace
{
// Whether the contained order may be handed a view the hierarchy order
// keeps from pass to pass. The orient and suppress orders, handed a
// battalion-level element, only read its children and act on each as the
// units component holds it (ForEachTarget): nothing of the view changes
// but its children, which each pass fills anew, so a kept view is to them
// a new one. Any other order may change the element it is handed and gets
// a new view each pass. Told by class record: no other class answers
// these codes, but a code is not a class.
BOOL KeepsItsView(const CUnitOrder& contained)
{
    const CRuntimeClass* pClass = contained.GetRuntimeClass();
    return pClass == RUNTIME_CLASS(CUOrdOrientDirection) || pClass == RUNTIME_CLASS(CUOrdSuppress);
}
}  // namespace

CUOrdAIHierarchyOrder::CUOrdAIHierarchyOrder() : m_pContained(new CUnitOrder) {}

CUOrdAIHierarchyOrder::CUOrdAIHierarchyOrder(const CUOrdAIHierarchyOrder& other)
    : CUnitOrder(other),
      m_astrDataNames(other.m_astrDataNames),
      m_strForceName(other.m_strForceName),
      m_pContained(other.m_pContained != nullptr ? CUnitOrder::CopyOrder(other.m_pContained) : new CUnitOrder),
      m_dwContainedType(m_pContained->GetOrderType()),
      m_nForceType(other.m_nForceType)
{
}

CUOrdAIHierarchyOrder::~CUOrdAIHierarchyOrder()
{
    DropGroup();
    delete m_pContained;
}

void CUOrdAIHierarchyOrder::DropGroup()
{
    if (m_bOwnsGroup)
        delete m_pGroup;
    m_pGroup = nullptr;
    m_bOwnsGroup = FALSE;
}

void CUOrdAIHierarchyOrder::Clear()
{
    delete m_pContained;
    m_pContained = nullptr;
    // No conditions left; an empty set rather than none, which every
    // order's copy and record expect to find.
    delete m_pConditions;
    m_pConditions = new CConditionArray;
    m_astrDataNames.RemoveAll();
}

int CUOrdAIHierarchyOrder::AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement,
                                   CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    return m_pContained != nullptr ? m_pContained->AddData(pItem, pData, pElement, pUnits, pDatabase, pMap) : 0;
}

int CUOrdAIHierarchyOrder::Execute(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement,
                                   CHierarchyPlatoon* pOwner, CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                   CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pElement == nullptr || pUnits == nullptr)
        return 0;
    DropGroup();
    if (m_pContained == nullptr)
        return 0;
    const DWORD dwCode = m_pContained->GetOrderType();
    for (int i = 0; i < m_astrDataNames.GetSize(); ++i)
    {
        const CString& strName = m_astrDataNames.GetAt(i);
        CUOrdAIOrderData* pItem = strName.IsEmpty() || pData == nullptr ? nullptr : pData->FindByName(strName);
        if (pItem == nullptr)
            continue;
        if (!pItem->m_bCalculated && (dwCode & UORD_AI_ORDER) != 0)
            pItem->Calculate(pData, pElement, pUnits, pObstacles, pDatabase, pMap, FALSE);
        if (pItem->m_bCalculated || (dwCode & UORD_RECALCULATE) != 0)
            m_pContained->AddData(pItem, pData, pElement, pUnits, pDatabase, pMap);
        // The kind is asked before the cast: this runs for every item on
        // every pass, and only a Specified Force item answers its kind.
        if (pItem->m_bCalculated && (dwCode & UORD_MOUNT) == 0 && pItem->GetType() == AIDATA_SPECIFIED_FORCE)
        {
            if (const auto* pForce = dynamic_cast<const CUOrdAIOrderDataSpecifiedForce*>(pItem))
            {
                m_nForceType = static_cast<int>(pForce->m_dwForceMask);
                m_strForceName = pForce->m_strUnitName;
            }
        }
    }
    auto* pDivide =
        dynamic_cast<CUOrdAIOrderDataDivideForce*>(pData != nullptr ? pData->FindByType(AIDATA_DIVIDE_FORCE) : nullptr);
    // The force is borrowed, not copied: the contained orders find their
    // targets again by name, and a copy of every platoon with its orders
    // and path each pass would cost far more than the orders themselves.
    // The view is looked into only by this pass's execution; the next pass
    // drops it without looking.
    // No force type selects no group (the usual case, asked every pass).
    const int nGroupMask =
        m_nForceType == 0
            ? 0
            : static_cast<int>(CUOrdAIOrderData::ForceTypesToRoleFlags(static_cast<DWORD>(m_nForceType)));
    if (KeepsItsView(*m_pContained))
    {
        if (m_pKeptView == nullptr)
            m_pKeptView = std::make_unique<CForceView>(0);
        if (ViewForceInto(*m_pKeptView, pDivide, pUnits, pDatabase, pElement, nGroupMask, kUnset, m_strForceName,
                          kUnset))
            m_pGroup = m_pKeptView.get();
    }
    else
    {
        m_pGroup = ViewForce(pDivide, pUnits, pDatabase, pElement, nGroupMask, kUnset, m_strForceName, kUnset);
        m_bOwnsGroup = m_pGroup != nullptr;
    }
    // A copy of the force holds its platoons, companies and elements only
    // (a battalion-level container is not copied): the orders handed down
    // act on the same.
    for (int i = m_pGroup != nullptr ? m_pGroup->GetSize() - 1 : -1; i >= 0; --i)
    {
        CObject* pChild = m_pGroup->GetChild(i);
        if (AsElement(pChild) == nullptr && AsPlatoon(pChild) == nullptr && AsCompany(pChild) == nullptr)
            m_pGroup->RemoveAtNoDelete(i);
    }
    const int nResult =
        m_pContained->Execute(pData, m_pGroup, pOwner, pUnits, pObstacles, pHoles, pDatabase, pMap);
    // Whatever way the contained order returned, the items lent to it go
    // back: next pass lends them again.
    // (Only an AI order answers its code; the cast is asked of no other.)
    if ((m_pContained->GetOrderType() & UORD_AI_ORDER) != 0)
    {
        if (auto* pOrder = dynamic_cast<CUOrdAIOrder*>(m_pContained))
            pOrder->ReleaseBorrowedData();
    }
    return nResult;
}

void CUOrdAIHierarchyOrder::Serialize(CArchive& ar)
{
    // A contained order may itself be a hierarchy order, without any order
    // set between them: this chain counts as nesting too.
    CRecordNesting nesting(ar);
    CUnitOrder::Serialize(ar);
    m_astrDataNames.Serialize(ar);
    Io(ar, m_strForceName);
    if (ar.IsStoring())
    {
        if (m_pContained == nullptr)
            m_pContained = new CUnitOrder;
        m_dwContainedType = m_pContained->GetOrderType();
        ar << m_dwContainedType;
        record::WriteWord(ar, m_nForceType);
        m_pContained->Serialize(ar);
    }
    else
    {
        ar >> m_dwContainedType;
        m_nForceType = record::ReadWord(ar);
        delete m_pContained;
        m_pContained = CUnitOrder::CreateForCode(m_dwContainedType);
        m_pContained->Serialize(ar);
    }
}
