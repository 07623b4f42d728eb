// The addresses of other units that a unit's saved state holds. Each copy
// of a network game numbers its arrays its own way, so a unit's state that
// goes to another copy must have them rewritten on the way out and again
// on the way in; one list of them, here, keeps a field that names a unit
// from being carried over under the wrong number.

#include "units/Unit.h"
#include "units/UnitAddresses.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "mission/ConditionArray.h"
#include "mission/ConditionKinds.h"
#include "orders/UnitOrder.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"
#include "units/CarriedUnit.h"
#include "units/UCapKinds.h"
#include "units/UCapTurret.h"
#include "units/UnitCapability.h"
#include "units/UnitCapsRead.h"

namespace
{
// The turrets of the array, and those inside them.
void VisitTurrets(CUnitCapArray* pCaps, const CUnit::UnitAddressVisitor& visit)
{
    for (int i = 0; pCaps != nullptr && i < pCaps->GetSize(); ++i)
    {
        auto* pTurret = dynamic_cast<CUCapTurret*>(pCaps->GetAt(i));
        if (pTurret == nullptr)
            continue;
        // -88: laid on a fire mission's bearing, not on a unit.
        if (pTurret->m_nTargetUnit >= 0 &&
            !visit(pTurret->m_nTargetUnit, pTurret->m_nTargetArray, pTurret->m_nTargetKind, FALSE))
        {
            pTurret->m_nTargetUnit = kUnset;
            pTurret->m_nTargetArray = kUnset;
            pTurret->m_nTargetKind = kUnset;
        }
        VisitTurrets(pTurret->GetSubCapabilities(), visit);
    }
}

// The unit entries of a group an order holds, and of the groups inside it;
// an entry the visit drops leaves the group.
void VisitGroup(CTaskOrgArray* pGroup, const OrderAddressVisitor& visit)
{
    for (int i = 0; pGroup != nullptr && i < pGroup->GetSize();)
    {
        CObject* pChild = static_cast<CObArray*>(pGroup)->GetAt(i);
        if (auto* pInner = dynamic_cast<CTaskOrgArray*>(pChild))
            VisitGroup(pInner, visit);
        else if (auto* pEntry = dynamic_cast<CTaskOrg*>(pChild);
                 pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT && !visit(pEntry->m_nUnit, pEntry->m_nArray))
        {
            pGroup->RemoveAt(i);
            continue;
        }
        ++i;
    }
}

void VisitConditions(CConditionArray* pConditions, const OrderAddressVisitor& visit)
{
    for (int i = 0; pConditions != nullptr && i < pConditions->GetSize(); ++i)
    {
        auto* pCallBack = dynamic_cast<CConditionCallBack*>(pConditions->GetAt(i));
        for (int k = 0; pCallBack != nullptr && k < pCallBack->m_records.GetSize();)
        {
            CConditionCallBackUnit* pRecord = pCallBack->m_records.GetAt(k);
            if (pRecord == nullptr || !visit(pRecord->m_nUnit, pRecord->m_nGroup))
            {
                pCallBack->m_records.RemoveAt(k);
                continue;
            }
            ++k;
        }
    }
}

void VisitData(CUOrdAIOrderData* pItem, const OrderAddressVisitor& visit)
{
    if (auto* pDivide = dynamic_cast<CUOrdAIOrderDataDivideForce*>(pItem))
    {
        for (CHierarchyArray* pGroup : pDivide->m_apGroups)
            VisitGroup(pGroup, visit);
    }
    else if (auto* pShare = dynamic_cast<CUOrdAIOrderDataForcePercentage*>(pItem))
    {
        if (pShare->m_bHasGroup)
            VisitGroup(pShare->m_pGroup, visit);
    }
    else if (auto* pForce = dynamic_cast<CUOrdAIOrderDataSpecifiedForce*>(pItem))
    {
        if (pForce->m_bHasGroup)
            VisitGroup(pForce->m_pGroup, visit);
    }
}

void VisitOrders(CUnitOrderArray* pOrders, const OrderAddressVisitor& visit);

// The addresses one order holds, and those of the orders and data inside it.
void VisitOrder(CUnitOrder* pOrder, const OrderAddressVisitor& visit)
{
    if (pOrder == nullptr)
        return;
    VisitConditions(pOrder->m_pConditions, visit);
    if (auto* pMount = dynamic_cast<CUOrdMount*>(pOrder))
    {
        VisitGroup(pMount->m_pCarriedUnits, visit);
        if (pMount->m_bOwnsForce)
            VisitGroup(pMount->m_pForce, visit);
    }
    else if (auto* pPath = dynamic_cast<CUOrdAssignPath*>(pOrder))
        VisitData(pPath->m_pLocation, visit);
    else if (auto* pAI = dynamic_cast<CUOrdAIOrder*>(pOrder))
    {
        for (int i = 0; i < pAI->m_pData->GetSize(); ++i)
            VisitData(pAI->m_pData->GetAt(i), visit);
        VisitOrders(pAI->m_pPhases, visit);
        VisitConditions(pAI->m_pFailureConditions, visit);
        VisitOrders(pAI->m_pFailureOrders, visit);
    }
    else if (auto* pPhase = dynamic_cast<CUOrdAIOrderPhase*>(pOrder))
    {
        VisitOrders(pPhase->m_pStartOrders, visit);
        VisitOrders(pPhase->m_pStepOrders, visit);
    }
    else if (auto* pStep = dynamic_cast<CUOrdAIOrderPhaseOrder*>(pOrder))
        VisitOrders(pStep->m_pOrders, visit);
    else if (auto* pHeld = dynamic_cast<CUOrdAIHierarchyOrder*>(pOrder))
        VisitOrder(pHeld->m_pContained, visit);
}

void VisitOrders(CUnitOrderArray* pOrders, const OrderAddressVisitor& visit)
{
    for (int i = 0; pOrders != nullptr && i < pOrders->GetSize(); ++i)
        VisitOrder(pOrders->GetAt(i), visit);
}
}  // namespace

void VisitOrderAddresses(CHierarchyPlatoon& container, const OrderAddressVisitor& visit)
{
    VisitOrders(container.m_pOrders, visit);
    VisitOrders(container.m_pAIOrders, visit);
    for (int i = 0; i < container.GetSize(); ++i)
    {
        if (auto* pInner = dynamic_cast<CHierarchyPlatoon*>(container.GetChild(i)))
            VisitOrderAddresses(*pInner, visit);
    }
}

void CUnit::VisitUnitAddresses(const UnitAddressVisitor& visit)
{
    if (m_nSuppressUnit != kUnset && !visit(m_nSuppressUnit, m_nSuppressArray, m_nSuppressKind, FALSE))
    {
        m_bSuppressUnit = FALSE;
        m_nSuppressUnit = kUnset;
        m_nSuppressArray = kUnset;
        m_nSuppressKind = kUnset;
    }
    if (CUCapDismount* pDismount = DismountOf(*this); pDismount != nullptr && pDismount->HasCarrier())
    {
        if (!visit(pDismount->m_nCarrierUnit, pDismount->m_nCarrierArray, pDismount->m_nCarrierKind, TRUE))
            pDismount->DetachFromCarrier();
    }
    if (CUCapPersonnelCarrier* pCarrier = CarrierOf(*this))
    {
        for (int i = 0; i < pCarrier->m_pPassengers->GetSize();)
        {
            CCarriedUnit* pTeam = pCarrier->m_pPassengers->GetAt(i);
            if (pTeam == nullptr || !visit(pTeam->m_nUnit, pTeam->m_nArray, pTeam->m_nKind, TRUE))
            {
                pCarrier->m_pPassengers->RemoveAt(i);
                continue;
            }
            ++i;
        }
        if (pCarrier->m_bMounting && pCarrier->m_nMountingUnit != kUnset &&
            !visit(pCarrier->m_nMountingUnit, pCarrier->m_nMountingArray, pCarrier->m_nMountingKind, TRUE))
        {
            pCarrier->m_bMounting = FALSE;
            pCarrier->m_nMountingUnit = kUnset;
        }
    }
    for (int i = 0; i < m_pCapabilities->GetSize(); ++i)
    {
        auto* pObserver = dynamic_cast<CUCapObserver*>(m_pCapabilities->GetAt(i));
        if (pObserver != nullptr && pObserver->m_nTargetUnit != kUnset &&
            !visit(pObserver->m_nTargetUnit, pObserver->m_nTargetArray, pObserver->m_nTargetKind, FALSE))
            pObserver->DropTarget();
    }
    VisitTurrets(m_pCapabilities, visit);
}
