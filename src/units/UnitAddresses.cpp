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
#include "orders/FormationOrder.h"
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
    // Capabilities are taken in index order; a null array visits nothing, so the recursion below
    // can pass a turret's sub-capabilities without testing them.
    for (int i = 0; pCaps != nullptr && i < pCaps->GetSize(); ++i)
    {
        // Only turrets hold a target here; any other capability fails the cast and is skipped.
        auto* pTurret = dynamic_cast<CUCapTurret*>(pCaps->GetAt(i));
        if (pTurret == nullptr)
            continue;
        // -88: laid on a fire mission's bearing, not on a unit.
        if (pTurret->m_nTargetUnit >= 0 &&
            !visit(pTurret->m_nTargetUnit, pTurret->m_nTargetArray, pTurret->m_nTargetKind, FALSE))
        {
            // A refused target is cleared in all three parts together. Turret targets, like
            // observer and suppression targets, are visited with FALSE as the last argument, where
            // carrier links pass TRUE.
            pTurret->m_nTargetUnit = kUnset;
            pTurret->m_nTargetArray = kUnset;
            pTurret->m_nTargetKind = kUnset;
        }
        // Runs whether or not the target was kept, reaching turrets within turrets to any depth.
        VisitTurrets(pTurret->GetSubCapabilities(), visit);
    }
}

// The unit entries of a group an order holds, and of the groups inside it;
// an entry the visit drops leaves the group.
void VisitGroup(CTaskOrgArray* pGroup, const OrderAddressVisitor& visit)
{
    // The index moves on only at the bottom of the loop, so after a removal the entry that slid
    // into place i is tested next: in [A, B, C] with B refused, i stays 1 and C is tested there.
    for (int i = 0; pGroup != nullptr && i < pGroup->GetSize();)
    {
        CObject* pChild = static_cast<CObArray*>(pGroup)->GetAt(i);
        // A nested group is walked but never removed, even if it ends up empty.
        if (auto* pInner = dynamic_cast<CTaskOrgArray*>(pChild))
            VisitGroup(pInner, visit);
        else if (auto* pEntry = dynamic_cast<CTaskOrg*>(pChild);
                 pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT && !visit(pEntry->m_nUnit, pEntry->m_nArray))
        {
            // Only unit entries are offered to the visit; entries of other kinds stay.
            pGroup->RemoveAt(i);
            continue;
        }
        ++i;
    }
}

// The parts of one order that may hold what a visit looks for: its
// conditions, its AI data items, the groups it keeps, and the orders
// inside it. One walk serves every visit, so an order kind added here is
// seen by all of them.
struct SOrderParts
{
    // Each of the four must hold a callable, since WalkOrder calls them without checking, and an
    // empty std::function throws std::bad_function_call.
    std::function<void(CUnitOrder&)> order;
    std::function<void(CConditionArray&)> conditions;
    std::function<void(CUOrdAIOrderData&)> data;
    // May be handed a null group, as with a mount's carried units; both VisitGroup and
    // VisitListNames treat null as empty.
    std::function<void(CTaskOrgArray*)> group;
};

// Declared ahead because WalkOrder and WalkOrders call each other through nested order arrays.
void WalkOrders(CUnitOrderArray* pOrders, const SOrderParts& parts);

void WalkOrder(CUnitOrder* pOrder, const SOrderParts& parts)
{
    if (pOrder == nullptr)
        return;
    // Every order is handed over first, before its conditions and the orders inside it, so a
    // container order is seen before its contents.
    parts.order(*pOrder);
    if (pOrder->m_pConditions != nullptr)
        parts.conditions(*pOrder->m_pConditions);
    // The kinds are tested in this order and only the first match is walked further.
    if (auto* pMount = dynamic_cast<CUOrdMount*>(pOrder))
    {
        // The carried units are always offered, possibly null; the force only when this mount owns
        // it.
        parts.group(pMount->m_pCarriedUnits);
        if (pMount->m_bOwnsForce)
            parts.group(pMount->m_pForce);
    }
    else if (auto* pPath = dynamic_cast<CUOrdAssignPath*>(pOrder))
    {
        if (pPath->m_pLocation != nullptr)
            parts.data(*pPath->m_pLocation);
    }
    else if (auto* pAI = dynamic_cast<CUOrdAIOrder*>(pOrder))
    {
        // Data items go first, then the phases, then the failure conditions and orders; null items
        // are skipped.
        for (int i = 0; i < pAI->m_pData->GetSize(); ++i)
        {
            if (CUOrdAIOrderData* pItem = pAI->m_pData->GetAt(i))
                parts.data(*pItem);
        }
        WalkOrders(pAI->m_pPhases, parts);
        if (pAI->m_pFailureConditions != nullptr)
            parts.conditions(*pAI->m_pFailureConditions);
        WalkOrders(pAI->m_pFailureOrders, parts);
    }
    else if (auto* pPhase = dynamic_cast<CUOrdAIOrderPhase*>(pOrder))
    {
        // Start orders are walked before step orders.
        WalkOrders(pPhase->m_pStartOrders, parts);
        WalkOrders(pPhase->m_pStepOrders, parts);
    }
    else if (auto* pStep = dynamic_cast<CUOrdAIOrderPhaseOrder*>(pOrder))
        WalkOrders(pStep->m_pOrders, parts);
    else if (auto* pHeld = dynamic_cast<CUOrdAIHierarchyOrder*>(pOrder))
        WalkOrder(pHeld->m_pContained, parts);
}

void WalkOrders(CUnitOrderArray* pOrders, const SOrderParts& parts)
{
    // A null array walks nothing, so callers pass optional arrays unchecked.
    for (int i = 0; pOrders != nullptr && i < pOrders->GetSize(); ++i)
        WalkOrder(pOrders->GetAt(i), parts);
}

// The orders and AI orders of the container and of every platoon inside it.
void WalkContainerOrders(CHierarchyPlatoon& container, const SOrderParts& parts)
{
    // Orders before AI orders, then each child platoon in index order, depth first.
    WalkOrders(container.m_pOrders, parts);
    WalkOrders(container.m_pAIOrders, parts);
    for (int i = 0; i < container.GetSize(); ++i)
    {
        // Children that are not platoons hold no orders here and are passed over.
        if (auto* pInner = dynamic_cast<CHierarchyPlatoon*>(container.GetChild(i)))
            WalkContainerOrders(*pInner, parts);
    }
}

// Only callback conditions hold unit records; other conditions are left as they are.
void VisitConditions(CConditionArray& conditions, const OrderAddressVisitor& visit)
{
    for (int i = 0; i < conditions.GetSize(); ++i)
    {
        auto* pCallBack = dynamic_cast<CConditionCallBack*>(conditions.GetAt(i));
        // k advances only when a record is kept; null records are removed along with the refused
        // ones.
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

void VisitData(CUOrdAIOrderData& item, const OrderAddressVisitor& visit)
{
    // Only these three data kinds hold groups; a divide force offers every group it keeps, the
    // other two only when m_bHasGroup is set.
    if (auto* pDivide = dynamic_cast<CUOrdAIOrderDataDivideForce*>(&item))
    {
        for (CHierarchyArray* pGroup : pDivide->m_apGroups)
            VisitGroup(pGroup, visit);
    }
    else if (auto* pShare = dynamic_cast<CUOrdAIOrderDataForcePercentage*>(&item))
    {
        if (pShare->m_bHasGroup)
            VisitGroup(pShare->m_pGroup, visit);
    }
    else if (auto* pForce = dynamic_cast<CUOrdAIOrderDataSpecifiedForce*>(&item))
    {
        if (pForce->m_bHasGroup)
            VisitGroup(pForce->m_pGroup, visit);
    }
}

void VisitNameList(CStringArray& names, const HeldNameVisitor& visit)
{
    // ElementAt gives a reference into the array, so a rewrite by the visit lands in the stored
    // name.
    for (int i = 0; i < names.GetSize(); ++i)
        visit(names.ElementAt(i));
}
}  // namespace

// A null list visits nothing; each child's name is visited before the names inside it, so a
// platoon P holding vehicle V gives P then V.
void VisitListNames(CTaskOrgArray* pGroup, const HeldNameVisitor& visit)
{
    for (int i = 0; pGroup != nullptr && i < pGroup->GetSize(); ++i)
    {
        CObject* pChild = static_cast<CObArray*>(pGroup)->GetAt(i);
        // Elements are tested first, then named task-org entries, then platoons, then plain lists.
        if (auto* pElement = dynamic_cast<CHierarchyElement*>(pChild))
            visit(pElement->m_strName);
        else if (auto* pNamed = dynamic_cast<CHierarchyTaskOrg*>(pChild))
            visit(pNamed->m_strName);
        else if (auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(pChild))
        {
            // A hierarchy array is itself a platoon, but only its members' names are visited, not
            // its own.
            if (dynamic_cast<CHierarchyArray*>(pPlatoon) == nullptr)
                visit(pPlatoon->m_strName);
            VisitListNames(pPlatoon, visit);
        }
        else if (auto* pInner = dynamic_cast<CTaskOrgArray*>(pChild))
            VisitListNames(pInner, visit);
    }
}

void VisitOrderAddresses(CHierarchyPlatoon& container, const OrderAddressVisitor& visit)
{
    // The order callback does nothing, because here addresses come only from conditions, data
    // items and groups.
    WalkContainerOrders(container, {[](CUnitOrder&) {},
                                    [&](CConditionArray& conditions) { VisitConditions(conditions, visit); },
                                    [&](CUOrdAIOrderData& item) { VisitData(item, visit); },
                                    [&](CTaskOrgArray* pGroup) { VisitGroup(pGroup, visit); }});
}

void VisitHeldNames(CHierarchyPlatoon& container, const HeldNameVisitor& visit)
{
    // Formation orders give each placed member's name, skipping null places; AI hierarchy orders
    // give their force name.
    const auto order = [&](CUnitOrder& held)
    {
        if (auto* pFormation = dynamic_cast<CUOrdPlatoonFormation*>(&held))
        {
            for (int i = 0; i < pFormation->m_places.GetSize(); ++i)
            {
                if (CUOrdPlatoonFormationPlace* pPlace = pFormation->m_places.GetAt(i))
                    visit(pPlace->m_strMember);
            }
        }
        else if (auto* pAI = dynamic_cast<CUOrdAIHierarchyOrder*>(&held))
            visit(pAI->m_strForceName);
    };
    // A force name and the group it was resolved into.
    const auto forceAndGroup = [&](CString& strForce, CTaskOrgArray* pGroup)
    {
        // The force name is visited before the names of the group it was resolved into.
        visit(strForce);
        VisitListNames(pGroup, visit);
    };
    // Each condition kind with a force and a group gives both; a hierarchy count gives only its
    // force name, and comparing event boxes visits each inner event box in turn.
    const auto conditions = [&](CConditionArray& held)
    {
        for (int i = 0; i < held.GetSize(); ++i)
        {
            CCondition* pCondition = held.GetAt(i);
            if (auto* pCallBack = dynamic_cast<CConditionCallBack*>(pCondition))
                forceAndGroup(pCallBack->m_strForceName, pCallBack->m_pGroup);
            else if (auto* pCount = dynamic_cast<CConditionVehicleCount*>(pCondition))
                forceAndGroup(pCount->m_strForceName, pCount->m_pGroup);
            else if (auto* pStatus = dynamic_cast<CConditionUnitStatus*>(pCondition))
                forceAndGroup(pStatus->m_strForceName, pStatus->m_pGroup);
            else if (auto* pTally = dynamic_cast<CConditionHierarchyCount*>(pCondition))
                visit(pTally->m_strForceName);
            else if (auto* pDistance = dynamic_cast<CConditionDistance*>(pCondition))
                forceAndGroup(pDistance->m_strForceName, pDistance->m_pGroup);
            else if (auto* pBox = dynamic_cast<CConditionEventBox*>(pCondition))
                forceAndGroup(pBox->m_strForceName, pBox->m_pGroup);
            else if (auto* pBoxes = dynamic_cast<CConditionCompareEventBoxes*>(pCondition))
            {
                for (int k = 0; pBoxes->m_pBoxes != nullptr && k < pBoxes->m_pBoxes->GetSize(); ++k)
                {
                    if (auto* pInner = dynamic_cast<CConditionEventBox*>(pBoxes->m_pBoxes->GetAt(k)))
                        forceAndGroup(pInner->m_strForceName, pInner->m_pGroup);
                }
            }
        }
    };
    // A divide force gives only the names in its groups; the fire-location and breach-lane items
    // hold plain name lists rather than groups.
    const auto data = [&](CUOrdAIOrderData& item)
    {
        if (auto* pDivide = dynamic_cast<CUOrdAIOrderDataDivideForce*>(&item))
        {
            for (CHierarchyArray* pGroup : pDivide->m_apGroups)
                VisitListNames(pGroup, visit);
        }
        else if (auto* pShare = dynamic_cast<CUOrdAIOrderDataForcePercentage*>(&item))
            forceAndGroup(pShare->m_strForceName, pShare->m_pGroup);
        else if (auto* pForce = dynamic_cast<CUOrdAIOrderDataSpecifiedForce*>(&item))
            forceAndGroup(pForce->m_strUnitName, pForce->m_pGroup);
        else if (auto* pRange = dynamic_cast<CUOrdAIOrderDataCommonWeaponRange*>(&item))
            forceAndGroup(pRange->m_strForceName, pRange->m_pGroup);
        else if (auto* pFire = dynamic_cast<CUOrdAIOrderDataSBFLocation*>(&item))
            VisitNameList(pFire->m_astrUnitNames, visit);
        else if (auto* pLane = dynamic_cast<CUOrdAIOrderDataBreachLane*>(&item))
            VisitNameList(pLane->m_astrBreacherNames, visit);
    };
    // The group callback covers the groups a mount keeps.
    WalkContainerOrders(container,
                        {order, conditions, data, [&](CTaskOrgArray* pGroup) { VisitListNames(pGroup, visit); }});
}

// Visits the suppression target, the carrier a dismount rides, the carried teams and the unit
// being mounted, then observer targets and turrets; each refused address is cleared or dropped as
// that holder needs.
void CUnit::VisitUnitAddresses(const UnitAddressVisitor& visit)
{
    // A refused suppression target clears its flag along with all three parts.
    if (m_nSuppressUnit != kUnset && !visit(m_nSuppressUnit, m_nSuppressArray, m_nSuppressKind, FALSE))
    {
        m_bSuppressUnit = FALSE;
        m_nSuppressUnit = kUnset;
        m_nSuppressArray = kUnset;
        m_nSuppressKind = kUnset;
    }
    // Only a dismount that has a carrier is visited; refusing that carrier detaches the unit from
    // it.
    if (CUCapDismount* pDismount = DismountOf(*this); pDismount != nullptr && pDismount->HasCarrier())
    {
        if (!visit(pDismount->m_nCarrierUnit, pDismount->m_nCarrierArray, pDismount->m_nCarrierKind, TRUE))
            pDismount->DetachFromCarrier();
    }
    if (CUCapPersonnelCarrier* pCarrier = CarrierOf(*this))
    {
        // The index moves on only when a team is kept, as in VisitGroup; null teams are removed
        // too.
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
        // The mounting unit is visited only while mounting is under way; refusing it ends mounting
        // and clears the unit index.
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
    // Turrets go last, through the helper that also reaches nested turrets.
    VisitTurrets(m_pCapabilities, visit);
}

// The chain is appended to, so callers pass it empty to get just the path; on TRUE it runs from
// container down to the direct holder, e.g. top T holding platoon P holding element E at index 0
// gives [T, P] and nIndex 0.
BOOL FindHolder(CHierarchyPlatoon& container, const CHierarchyElement* pElement,
                std::vector<CHierarchyPlatoon*>& chain, int& nIndex)
{
    chain.push_back(&container);
    for (int i = 0; i < container.GetSize(); ++i)
    {
        CObject* pChild = container.GetChild(i);
        // Matching is by pointer identity, not by name.
        if (pChild == pElement)
        {
            nIndex = i;
            return TRUE;
        }
        auto* pInner = dynamic_cast<CHierarchyPlatoon*>(pChild);
        // The search is depth first and the first match in child order wins; a failed child search
        // has already popped its own entry.
        if (pInner != nullptr && FindHolder(*pInner, pElement, chain, nIndex))
            return TRUE;
    }
    // On failure the chain is left as it was on entry.
    chain.pop_back();
    return FALSE;
}
