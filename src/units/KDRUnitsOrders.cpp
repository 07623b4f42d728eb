// The road of an order: a toggle given to a platoon, a company or the
// battalion reaches its standing orders and then its units; orders given
// to a selection of units; a unit that takes its own route leaves its
// formation; and the look-ups the orders and menus ask of the units.
//
// Rules of the road, kept here in one place:
// - the battalion itself takes no order: each platoon and company child,
//   found again by name, does;
// - Stop also changes the element's first path node and hands the path on
//   again, so the units halt (or go on) with it;
// - Dismount adds its order only after the deployment phase and only when a
//   carried team is attached; during deployment the teams get out at once
//   and the platoons stand in formation again;
// - Suppress needs a point east and north of the map's origin; a company's
//   order is copied to each of its platoons, and switching it off removes
//   the company's own order only.

#include "units/KDRUnits.h"

#include "ai/UOrdAIOrder.h"
#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyDlg.h"
#include "hierarchy/HierarchyLevels.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"
#include "platform/core/Unset.h"
#include "shell/PlayService.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitLookup.h"

#include <algorithm>
#include <vector>

namespace
{
// GetSlowestSpeed's answer when no unit gives a speed.
constexpr float NO_SPEED_FOUND = 10000.0f;
// Weapon ranges are kept in tens of metres.
constexpr int METRES_PER_RANGE_STEP = 10;
// The unit event a detached element tells its conditional starts.
constexpr BOOL NEWLY_DETACHED = TRUE;

BOOL IsDeployment()
{
    const CPlayService* pPlay = GetPlayService();
    return pPlay != nullptr && pPlay->IsDeploymentPhase();
}

BOOL VehiclesLoaded(const CKDRDatabase* pDatabase)
{
    return pDatabase != nullptr && pDatabase->GetVehicleArray() != nullptr;
}

// The targets of a road of an order: one platoon or company, or the few
// children of a battalion, held in place (the AI orders take this road for
// every platoon on every pass), each with its level told once by its class
// record as AsPlatoon and AsCompany tell it.
struct STarget
{
    CHierarchyPlatoon* pTarget;
    bool bPlatoon;
    bool bCompany;
};

class CTargets
{
public:
    // The platoon and company children of a battalion, each as the units
    // component holds it (FindOwnContainer: the battalion may be a grouping
    // whose copies hold no orders); any other element itself.
    CTargets(CHierarchyPlatoon* pElement, const CKDRUnits& units)
    {
        if (pElement->GetLevel() != HIERARCHY_BATTALION)
        {
            Add(pElement);
            return;
        }
        for (int i = 0; i < pElement->GetSize(); ++i)
        {
            const CHierarchyPlatoon* pChild = AsContainer(pElement->GetChild(i));
            if (pChild == nullptr)
                continue;
            if (CHierarchyPlatoon* pFound = units.FindOwnContainer(*pChild))
                Add(pFound);
        }
    }
    CTargets(const CTargets&) = delete;
    CTargets& operator=(const CTargets&) = delete;

    const STarget* begin() const { return m_pBegin; }
    const STarget* end() const { return m_pEnd; }
    bool Holds(const CHierarchyPlatoon* pTarget) const { return Holds(pTarget, m_pEnd); }
    // Whether a target before pLast is that one.
    bool Holds(const CHierarchyPlatoon* pTarget, const STarget* pLast) const
    {
        for (const STarget* it = m_pBegin; it != pLast; ++it)
        {
            if (it->pTarget == pTarget)
                return true;
        }
        return false;
    }

private:
    void Add(CHierarchyPlatoon* pTarget)
    {
        const CRuntimeClass* pClass = pTarget->GetRuntimeClass();
        const STarget target{pTarget, pClass == RUNTIME_CLASS(CHierarchyPlatoon),
                             pClass == RUNTIME_CLASS(CHierarchyCompany)};
        if (m_more.empty() && m_nInPlace < IN_PLACE)
        {
            m_inPlace[m_nInPlace++] = target;
            m_pEnd = m_inPlace + m_nInPlace;
            return;
        }
        if (m_more.empty())
            m_more.assign(m_inPlace, m_inPlace + m_nInPlace);
        m_more.push_back(target);
        m_pBegin = m_more.data();
        m_pEnd = m_pBegin + m_more.size();
    }

    static constexpr int IN_PLACE = 8;
    STarget m_inPlace[IN_PLACE];
    int m_nInPlace = 0;
    std::vector<STarget> m_more;
    const STarget* m_pBegin = m_inPlace;
    const STarget* m_pEnd = m_inPlace;
};

// Whether the target stands in the side's own array: first at the place
// where the units component last found it (FindOwnContainer), which is
// checked, not trusted.
bool StandsIn(const CHierarchyArray& side, const CHierarchyPlatoon& target)
{
    return side.GetChild(target.m_ownPlace.nIndex) == &target || side.Find(&target) >= 0;
}

// Whether the units a road of an order put in its fresh list are exactly
// those under its targets: the element itself, or a battalion whose
// children are all platoons or companies that its look-up by name found
// again as themselves (a child found as another element of the same name
// leaves units under no target), each target once, and each a platoon or
// company standing directly under the side's hierarchy, which itself holds
// no suppress order (that one reaches every unit of the side).
bool TargetsHoldSelection(const CHierarchyPlatoon& element, const CTargets& targets, const CHierarchyArray& side)
{
    if (element.GetLevel() == HIERARCHY_BATTALION)
    {
        for (int i = 0; i < element.GetSize(); ++i)
        {
            const CHierarchyPlatoon* pChild = AsContainer(element.GetChild(i));
            if (pChild == nullptr || !targets.Holds(pChild))
                return false;
        }
    }
    for (const STarget& target : targets)
    {
        if (targets.Holds(target.pTarget, &target) || (!target.bPlatoon && !target.bCompany) ||
            !StandsIn(side, *target.pTarget))
            return false;
    }
    return true;
}

// The side's toggle-order update for a road of an order whose units are
// all under its targets (TargetsHoldSelection): those targets only.
void UpdateTargetsToggleOrders(CKDRUnits& units, const CTargets& targets, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    // The side's own walk, less the platoons and companies that hold none
    // of the units the bit just reached: a suppress order reads and sets
    // only the units under its holder, so theirs would only repeat what
    // their own per-tick update does. The side's platoons first, then its
    // companies (the side's own order comes between them, and there is none).
    for (const STarget& target : targets)
    {
        if (target.bPlatoon)
            target.pTarget->UpdateToggleOrder(&units, pMap, pDatabase, nullptr, nullptr);
    }
    for (const STarget& target : targets)
    {
        if (target.bCompany)
            target.pTarget->UpdateToggleOrder(&units, pMap, pDatabase, nullptr, nullptr);
    }
}

// A suppress order (or one of a class made from it), told by its class
// record as a dynamic cast would tell it.
CUOrdSuppress* AsSuppressOrder(CUnitOrder* pOrder)
{
    return pOrder != nullptr && pOrder->IsKindOf(RUNTIME_CLASS(CUOrdSuppress)) ? static_cast<CUOrdSuppress*>(pOrder)
                                                                               : nullptr;
}

BOOL HoldsOrder(const CHierarchyPlatoon& container, DWORD dwType)
{
    const CUnitOrderArray* pOrders = container.m_pOrders;
    for (int i = 0; pOrders != nullptr && i < pOrders->GetSize(); ++i)
    {
        if (pOrders->GetAt(i) != nullptr && pOrders->GetAt(i)->GetOrderType() == dwType)
            return TRUE;
    }
    return FALSE;
}
}  // namespace

// ---------------------------------------------------------------------------
// The road of an order

int CKDRUnits::ApplyOrderToElement(DWORD dwBit, CTaskOrgArray* pList, CHierarchyPlatoon* pElement,
                                   CKDRDatabase* pDatabase, CKDRGameMap* pMap, CKDRObstacles* pObstacles,
                                   CKDRHoles* pHoles, int nApplyState, int nOn, float fX, float fY, float fZ)
{
    if (pList == nullptr || pElement == nullptr)
        return 0;
    // Toggle orders carry Do Not Emplace in their own encoding.
    if (dwBit == ORDER_DO_NOT_EMPLACE)
        dwBit = UNIT_DO_NOT_EMPLACE;
    const CTargets targets(pElement, *this);
    const bool bFreshList = pList->GetSize() == 0;
    pElement->FillUnitList(pList, FALSE);
    CHierarchyArray* pSide = GetPresentHierarchy(pList->m_nSide);
    // Dismounting changes the teams of other platoons too: their suppress
    // orders must see it at once.
    const bool bTargetsOnly = dwBit == UNIT_ORDER_SUPPRESS && bFreshList && pSide != nullptr &&
                              !HoldsOrder(*pSide, UORD_SUPPRESS) && TargetsHoldSelection(*pElement, targets, *pSide);
    // Then a platoon's suppress order runs again before anything reads it
    // (the units take the area whenever the list holds units and the
    // vehicles are loaded): it takes its range from its units' weapons or
    // is dropped, so the least radius it is first given is never read.
    const bool bRangeRedone = bTargetsOnly && pList->GetSize() > 0 && VehiclesLoaded(pDatabase);
    const BOOL bDeployment = IsDeployment();
    int nState = nApplyState != 0 ? nOn : 1;
    for (const STarget& target : targets)
    {
        CHierarchyPlatoon* pTarget = target.pTarget;
        int nTargetState = nApplyState != 0 ? nOn : 1;
        if (!pTarget->ToggleStandingOrder(dwBit, &nTargetState, nApplyState))
            continue;
        nState = nTargetState;
        CNodeArray* pPath = pTarget->m_pPath;
        if (dwBit == UNIT_ORDER_STOP && pPath != nullptr && pPath->GetSize() > 0 && pPath->GetAt(0) != nullptr)
        {
            if (nTargetState != 0)
                pPath->GetAt(0)->SetStartTime(pTarget->m_nSide != 0, CTimeSpan(START_TIME_HOLD_REQUEST));
            else
                pPath->GetAt(0)->ClearStopAndStartTime();
            if (pDatabase != nullptr)
                pTarget->ExecutePath(this, pMap, pDatabase, fX, fY, FALSE);
            if (pPath == pTarget->m_pPath && pPath->GetSize() > 0 && pPath->GetAt(0)->HasStop())
            {
                int nStop = 1;
                pTarget->ToggleStandingOrder(UNIT_ORDER_STOP, &nStop, TRUE);
            }
        }
        else if (dwBit == UNIT_ORDER_DISMOUNT && !bDeployment && pTarget->m_pOrders != nullptr)
        {
            if (nTargetState == 0)
            {
                pTarget->m_pOrders->RemoveOrdersOfType(UORD_DISMOUNT);
            }
            else if (!HoldsOrder(*pTarget, UORD_DISMOUNT))
            {
                // A platoon already dismounting keeps its order: that
                // order's own step applies the bit to the units, and a
                // new one in its place would delete it while it runs.
                int nCounted = 0;
                const int nMounted = pTarget->TestInArea(HSTATUS_MOUNTED, TRUE, FALSE, this, pObstacles, pDatabase,
                                                         pMap, nCounted, kUnsetFloat, kUnsetFloat, kUnsetFloat,
                                                         CRect(), FALSE);
                if (nMounted > 0)
                {
                    CTaskOrgArray stopped;
                    ApplyOrderToElement(UNIT_ORDER_STOP, &stopped, pTarget, pDatabase, pMap, pObstacles, pHoles, 1, 1,
                                        kUnsetFloat, kUnsetFloat, kUnsetFloat);
                    pTarget->m_pOrders->AddOrder(new CUOrdDismount);
                }
            }
        }
        else if (dwBit == UNIT_ORDER_SUPPRESS && pTarget->m_pOrders != nullptr)
        {
            if (nTargetState == 0)
            {
                pTarget->m_pOrders->RemoveOrdersOfType(UORD_SUPPRESS);
                continue;
            }
            if (!(fX > 0.0f && fY > 0.0f))
                return 0;
            const float fRadius =
                bRangeRedone && target.bPlatoon
                    ? fZ
                    : std::max(fZ, pTarget->SumDefaultSuppressRadius(this, pDatabase, kUnsetFloat, kUnsetFloat));
            CUOrdSuppress* pOrder = nullptr;
            for (int i = 0; i < pTarget->m_pOrders->GetSize() && pOrder == nullptr; ++i)
                pOrder = AsSuppressOrder(pTarget->m_pOrders->GetAt(i));
            if (pOrder == nullptr)
            {
                pOrder = new CUOrdSuppress;
                pTarget->m_pOrders->AddOrder(pOrder);
            }
            pOrder->m_fRange = fRadius;
            pOrder->m_fTargetX = fX;
            pOrder->m_fTargetY = fY;
            if (pTarget->GetLevel() == HIERARCHY_COMPANY)
            {
                for (int i = 0; i < pTarget->GetSize(); ++i)
                {
                    CHierarchyPlatoon* pPlatoon = AsContainer(pTarget->GetChild(i));
                    if (pPlatoon != nullptr && pPlatoon->GetLevel() == HIERARCHY_PLATOON &&
                        pPlatoon->m_pOrders != nullptr)
                        pPlatoon->m_pOrders->AddOrder(new CUOrdSuppress(*pOrder));
                }
            }
        }
    }
    if (dwBit == UNIT_ORDER_SUPPRESS && nState != 0 && !(fX > 0.0f && fY > 0.0f))
        return 0;
    const int nResult = ToggleOrderForUnits(pList, dwBit, pDatabase, pMap, TRUE, nState, fX, fY, fZ);
    if (nResult != 0 && (dwBit == UNIT_ORDER_DISMOUNT || dwBit == UNIT_ORDER_SUPPRESS))
    {
        if (bTargetsOnly)
            UpdateTargetsToggleOrders(*this, targets, pMap, pDatabase);
        else if (pSide != nullptr)
            pSide->UpdateToggleOrder(this, pMap, pDatabase, nullptr, nullptr);
    }
    if (dwBit == UNIT_ORDER_DISMOUNT && nState != 0 && bDeployment && nResult != 0)
    {
        for (const STarget& target : targets)
            target.pTarget->ReapplyFormation(this, pMap, pDatabase, fX, fY);
    }
    return nResult;
}

// ---------------------------------------------------------------------------
// Orders for a selection

int CKDRUnits::AllUnitsHaveToggle(const CTaskOrgArray* pList, int nToggle) const
{
    if (pList == nullptr)
        return 0;
    int nUnits = 0;
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pList->GetAt(i);
        if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
            continue;
        const CUnit* pUnit = GetUnit(pEntry->m_nUnit, pEntry->m_nArray, pList->m_nSide);
        if (pUnit == nullptr || !pUnit->HasOrder(static_cast<DWORD>(nToggle)))
            return 0;
        ++nUnits;
    }
    return nUnits > 0 ? 1 : 0;
}

namespace
{
// Whether every unit of the container's available elements, and of its
// platoons' and companies' (the units its FillUnitList gives), holds the
// toggle; nUnits counts them.
bool AllUnitsHoldToggle(const CHierarchyPlatoon& container, const CKDRUnits& units, DWORD dwToggle, int& nUnits)
{
    for (int i = 0; i < container.GetSize(); ++i)
    {
        CObject* pChild = container.GetChild(i);
        if (const CHierarchyElement* pElement = AsElement(pChild))
        {
            if (!pElement->IsAvailable())
                continue;
            const CUnit* pUnit = units.GetUnit(pElement->m_nUnit, pElement->m_nArray, container.m_nSide);
            if (pUnit == nullptr || !pUnit->HasOrder(dwToggle))
                return false;
            ++nUnits;
        }
        else if (const CHierarchyPlatoon* pInside = AsContainer(pChild))
        {
            if (!AllUnitsHoldToggle(*pInside, units, dwToggle, nUnits))
                return false;
        }
    }
    return true;
}
}  // namespace

int CKDRUnits::AllUnitsHaveToggle(const CHierarchyPlatoon* pElement, int nToggle) const
{
    int nUnits = 0;
    return pElement != nullptr && AllUnitsHoldToggle(*pElement, *this, static_cast<DWORD>(nToggle), nUnits) &&
                   nUnits > 0
               ? 1
               : 0;
}

float CKDRUnits::GetSlowestSpeed(const CTaskOrgArray* pList, CKDRDatabase* pDatabase) const
{
    float fSlowest = NO_SPEED_FOUND;
    if (pList == nullptr || !VehiclesLoaded(pDatabase))
        return fSlowest;
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pList->GetAt(i);
        if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
            continue;
        const CUnit* pUnit = GetUnit(pEntry->m_nUnit, pEntry->m_nArray, pList->m_nSide);
        if (pUnit == nullptr || pUnit->m_bDestroyed || pUnit->IsCarried())
            continue;
        const CVehicle* pType = pDatabase->GetVehicle(pUnit->m_nVehicle);
        if (pType != nullptr)
            fSlowest = std::min(fSlowest, pType->m_fSpeed);
    }
    return fSlowest;
}

int CKDRUnits::ToggleOrderForSelection(const CTaskOrgArray* pList, DWORD dwBit, CKDRDatabase* pDatabase,
                                       CKDRGameMap* pMap, BOOL bExplicit, int nValue, float fA, float fB, float fC)
{
    if (ToggleOrderForUnits(pList, dwBit, pDatabase, pMap, bExplicit, nValue, fA, fB, fC) == 0)
        return 0;
    // The units may belong to any of the side's platoons and companies.
    if (dwBit == UNIT_ORDER_DISMOUNT || dwBit == UNIT_ORDER_SUPPRESS)
    {
        if (CHierarchyArray* pHierarchy = GetPresentHierarchy(pList->m_nSide))
            pHierarchy->UpdateToggleOrder(this, pMap, pDatabase, nullptr, nullptr);
    }
    return 1;
}

int CKDRUnits::ToggleOrderForUnits(const CTaskOrgArray* pList, DWORD dwBit, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                                   BOOL bExplicit, int nValue, float fA, float fB, float fC)
{
    if (pList == nullptr || pList->GetSize() == 0 || !VehiclesLoaded(pDatabase))
        return 0;
    const BOOL bFireControl = dwBit == UNIT_ORDER_MAX_RANGE || dwBit == UNIT_ORDER_FIELD_OF_FIRE;
    // The fire controls are set on the map, one unit at a time; a selection
    // can only lose them.
    if (bFireControl && !(bExplicit && nValue == 0))
        return 0;
    const BOOL bSet = bExplicit ? nValue != 0 : !AllUnitsHaveToggle(pList, static_cast<int>(dwBit));
    // An area every unit takes as it is, checked once for the list.
    const bool bPlainArea = dwBit == UNIT_ORDER_SUPPRESS && CUnit::IsPlainSuppressArea(fA, fB, fC);
    float fSpeed = NO_SPEED_FOUND;
    if (dwBit == UNIT_ORDER_MARCH_SPEED && bSet)
    {
        fSpeed = GetSlowestSpeed(pList, pDatabase);
        if (fSpeed == NO_SPEED_FOUND)
            return 0;
    }
    const unit_lookup::CUnitLookup lookup(this);
    if (dwBit == UNIT_ORDER_SUPPRESS && bSet && bPlainArea)
    {
        // The suppress orders' road on every pass: the loop below for that
        // one case, every unit of the list taking the same area.
        for (const CObject* pObject : *pList)
        {
            const auto* pEntry = static_cast<const CTaskOrg*>(pObject);
            if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
                continue;
            if (CUnit* pUnit = lookup.Get(pEntry->m_nUnit, pEntry->m_nArray, pList->m_nSide))
                pUnit->SetPlainSuppressArea(fA, fB, fC);
        }
        return 1;
    }
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pList->GetAt(i);
        if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
            continue;
        CUnit* pUnit = lookup.Get(pEntry->m_nUnit, pEntry->m_nArray, pList->m_nSide);
        if (pUnit == nullptr)
            continue;
        switch (dwBit)
        {
        case UNIT_ORDER_DISMOUNT:
            if (bSet && pUnit->HasPassengers())
                DismountUnits(pEntry->m_nUnit, pEntry->m_nArray, pList->m_nSide, pDatabase, pMap, FALSE);
            break;
        case UNIT_ORDER_SUPPRESS:
            if (bSet && bPlainArea)
                pUnit->SetPlainSuppressArea(fA, fB, fC);
            else if (bSet)
                pUnit->SetSuppressArea(pDatabase, fA, fB, fC);
            else
                pUnit->ClearSuppressArea();
            break;
        case UNIT_ORDER_MAX_RANGE:
            pUnit->ClearFireControl(1, pDatabase);
            break;
        case UNIT_ORDER_FIELD_OF_FIRE:
            pUnit->ClearFireControl(0, pDatabase);
            break;
        case UNIT_ORDER_MARCH_SPEED:
            if (pUnit->m_bDestroyed || pUnit->IsCarried())
                break;
            if (!bSet)
                pUnit->ClearMarchSpeed();
            else if (!pUnit->SetMarchSpeed(fSpeed, pDatabase))
                return 0;
            break;
        default:
            if (!pUnit->SetOrderState(dwBit, pDatabase, bSet, !bSet))
                return 0;
            break;
        }
    }
    return 1;
}

int CKDRUnits::GetUnitListVehicleValue(const CTaskOrgArray* pList, CKDRDatabase* pDatabase) const
{
    if (pList == nullptr || !VehiclesLoaded(pDatabase))
        return 0;
    int nKinds = 0;
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pList->GetAt(i);
        if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
            continue;
        const CUnit* pUnit = GetUnit(pEntry->m_nUnit, pEntry->m_nArray, pList->m_nSide);
        if (pUnit == nullptr || pUnit->m_bDestroyed)
            continue;
        if (CVehicle* pType = pDatabase->GetVehicle(pUnit->m_nVehicle))
            nKinds |= pType->GetKindCode();
    }
    return nKinds;
}

int CKDRUnits::IsGroundVehicleOrElement(const CString& strName, int nUnit, int nArray, int nKind) const
{
    if (const CUnit* pUnit = GetUnit(nUnit, nArray, nKind))
        return pUnit->IsGroundVehicle() ? 1 : 0;
    if (const CHierarchyPlatoon* pElement = FindElementByName(strName))
        return pElement->IsGroundForce() ? 1 : 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Elements and their units

int CKDRUnits::RejoinUnit(int nUnit, int nArray, int nKind, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    if (nUnit < 0 || nArray < 0 || nKind < 0 || pMap == nullptr)
        return 0;
    CHierarchyArray* pHierarchy = GetPresentHierarchy(nKind);
    if (pHierarchy == nullptr)
        return 0;
    int nLevel = 0;
    CHierarchyElement* pElement = pHierarchy->FindElementOfUnit(nUnit, nArray, nKind, nLevel);
    if (pElement == nullptr)
        return 0;
    const CString strHome = pElement->m_strName;
    for (int i = 0; i < pHierarchy->GetSize(); ++i)
    {
        auto* pChild = dynamic_cast<CHierarchyPlatoon*>(pHierarchy->GetChild(i));
        if (pChild != nullptr &&
            pChild->RecallDetachedByName(strHome, pHierarchy, this, pMap, pDatabase, pChild->GetLevel()) == 1)
            return 1;
    }
    return pElement->Refresh(pHierarchy, this, nLevel);
}

BOOL CKDRUnits::AssignUnitRoute(int nUnit, int nArray, int nKind, const CNodeArray* pPath, CKDRGameMap* pMap,
                                CKDRDatabase* pDatabase)
{
    int nListIndex = nArray;
    CUnitArray* pArray = GetArrayOfKind(nKind, nListIndex);
    if (pArray == nullptr || !pArray->AssignRoute(nUnit, pPath, pDatabase))
        return FALSE;
    UpdateElementOrders(nUnit, nArray, nKind, pMap, pDatabase);
    return TRUE;
}

int CKDRUnits::UpdateElementOrders(int nUnit, int nArray, int nKind, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    if (nUnit < 0 || nArray < 0 || nKind < 0 || pMap == nullptr)
        return 0;
    CHierarchyArray* pHierarchy = GetPresentHierarchy(nKind);
    if (pHierarchy == nullptr)
        return 0;
    int nLevel = 0;
    CHierarchyElement* pElement = pHierarchy->FindElementOfUnit(nUnit, nArray, nKind, nLevel);
    if (pElement == nullptr || pElement->m_bDetached)
        return 0;
    int nIndex = kUnset;
    CHierarchyPlatoon* pPlatoon = pHierarchy->FindPlatoonOfElement(pElement->m_strName, nIndex);
    CHierarchyCompany* pCompany = nullptr;
    if (pPlatoon != nullptr && pPlatoon->GetLevel() == HIERARCHY_PLATOON)
        pHierarchy->FindPlatoonByName(pPlatoon->m_strName, pCompany);
    else if (pPlatoon != nullptr && pPlatoon->GetLevel() == HIERARCHY_COMPANY)
        pCompany = dynamic_cast<CHierarchyCompany*>(pPlatoon);
    auto moving = [](const CHierarchyPlatoon* pLevel)
    {
        return pLevel != nullptr && pLevel->m_pOrders != nullptr &&
               (pLevel->m_pOrders->GetFormationOrder() != nullptr || pLevel->m_pOrders->GetAIOrder() != nullptr);
    };
    if (!moving(pPlatoon) && !moving(pCompany))
        return 0;
    pElement->Detach(pHierarchy, this, pDatabase, FALSE);
    NotifyElementOfUnit(nUnit, nArray, nKind, NEWLY_DETACHED);
    return 1;
}

int CKDRUnits::ReplanElementPath(const CString& strName, const CNodeArray* pPath, CKDRGameMap* pMap,
                                 CKDRDatabase* pDatabase)
{
    CHierarchyPlatoon* pElement = FindElementByName(strName);
    if (pElement == nullptr || pPath == nullptr)
        return 0;
    // Planned again, an unchanged path would place the units anew from
    // where they stand, release their halts and drop the call-backs that
    // wait for them: a path only looked at changes nothing.
    if (IsElementsOwnPath(strName, pPath))
        return 1;
    // The edited path may be the element's own: plan from a copy.
    CNodeArray path(*pPath);
    path.EnableStartTimes(pElement->m_nSide != 0);
    // Its units go a new way: no call-back waits for them any longer.
    if (CHierarchyArray* pHierarchy = GetPresentHierarchy(pElement->m_nSide))
        pHierarchy->OfferElementsEvent(UNIT_EVENT_NEW_PATH, *pElement, this, pMap, pDatabase);
    return pElement->PlanPath(&path, this, pMap, pDatabase, kUnsetFloat, kUnsetFloat);
}

BOOL CKDRUnits::IsElementsOwnPath(const CString& strName, const CNodeArray* pPath) const
{
    const CHierarchyPlatoon* pElement = FindElementByName(strName);
    if (pElement == nullptr || pElement->m_pPath == nullptr || pPath == nullptr)
        return FALSE;
    if (pElement->m_pPath->IsSamePath(*pPath))
        return TRUE;
    // A path planned while the clock ran holds its halts' start times as
    // planning prepared them.
    CNodeArray prepared(*pPath);
    prepared.EnableStartTimes(pElement->m_nSide != 0);
    return pElement->m_pPath->IsSamePath(prepared);
}

int CKDRUnits::LookupAIOrderUnit(const CString& strName, CKDRDatabase* pDatabase, int& nRange, int& nValueA,
                                 int& nValueB, float& fArea, DWORD& dwRoles)
{
    return LookupAIOrderElement(FindElementByName(strName), pDatabase, nRange, nValueA, nValueB, fArea, dwRoles);
}

int CKDRUnits::LookupAIOrderElement(const CHierarchyPlatoon* pElement, CKDRDatabase* pDatabase, int& nRange,
                                    int& nValueA, int& nValueB, float& fArea, DWORD& dwRoles)
{
    nRange = nValueA = nValueB = kUnset;
    fArea = kUnsetFloat;
    dwRoles = 0;
    if (pElement == nullptr)
        return 0;
    const int nResult = pElement->GetWeaponSummary(this, pDatabase, nRange, nValueA, nValueB, fArea, dwRoles);
    if (nRange != kUnset)
        nRange *= METRES_PER_RANGE_STEP;
    return nResult;
}

CUOrdAIOrder* CKDRUnits::FindAIOrderByName(const CUnitOrderArray* pOrders, const CString& strName)
{
    if (pOrders == nullptr)
        return nullptr;
    for (int i = 0; i < pOrders->GetSize(); ++i)
    {
        CUnitOrder* pOrder = pOrders->GetAt(i);
        if (pOrder != nullptr && pOrder->GetOrderType() == UORD_AI_ORDER)
        {
            auto* pAIOrder = static_cast<CUOrdAIOrder*>(pOrder);
            if (pAIOrder->m_strName == strName)
                return pAIOrder;
        }
    }
    return nullptr;
}

int CKDRUnits::AssignAIOrder(const CUOrdAIOrder* pOrder, CHierarchyPlatoon* pElement, float fX, float fY,
                             CKDRGameMap* pMap)
{
    return BeginAIOrderEdit(pOrder, pElement, fX, fY, pMap, FALSE);
}

// ---------------------------------------------------------------------------
// The element selected in the shown hierarchy window

CHierarchyArray* CKDRUnits::GetTreeHierarchy() const
{
    if (!m_bTreeShown)
        return nullptr;
    CHierarchyArray* pHierarchy = GetPresentHierarchy(m_nTreeSide);
    return pHierarchy != nullptr && pHierarchy->m_pDialog != nullptr ? pHierarchy : nullptr;
}

BOOL CKDRUnits::IsSOPSetForPlatoon(int nItem, int& nState) const
{
    nState = 0;
    const CHierarchyArray* pTree = GetTreeHierarchy();
    if (pTree == nullptr)
        return FALSE;
    nState = pTree->SelectedHasToggle(static_cast<DWORD>(nItem));
    return TRUE;
}

BOOL CKDRUnits::GetPlatoonFormation(int nIndex, int& nItem) const
{
    nItem = 0;
    const CHierarchyArray* pTree = GetTreeHierarchy();
    if (pTree == nullptr || !m_bFormations || m_pFormations == nullptr)
        return FALSE;
    nItem = nIndex < 0 ? pTree->SelectedIsInSpecialFormation(nIndex) : pTree->IsSelectedFormation(nIndex, this);
    return TRUE;
}

int CKDRUnits::SetPlatoonFormation(int nFormation, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    CHierarchyArray* pTree = GetTreeHierarchy();
    return pTree != nullptr ? pTree->SetFormationOfSelected(nFormation, m_nTreeSide, this, pMap, pDatabase) : 0;
}

int CKDRUnits::SetSelectionMission(int nMission, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    CHierarchyArray* pTree = GetTreeHierarchy();
    return pTree != nullptr ? pTree->AssignAIOrderToSelected(nMission, this, pMap, pDatabase) : 0;
}

int CKDRUnits::SetSelectionTACSOP(int nItem, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    CHierarchyArray* pTree = GetTreeHierarchy();
    return pTree != nullptr ? pTree->IssueAIOrderToSelected(nItem, this, pMap, pDatabase) : 0;
}

CString CKDRUnits::GetSelectedInfo() const
{
    const CHierarchyArray* pTree = GetTreeHierarchy();
    const CUnit* pUnit = pTree != nullptr ? pTree->GetSelectedUnit(const_cast<CKDRUnits*>(this)) : nullptr;
    return pUnit != nullptr ? pUnit->m_strName : CString();
}

CString CKDRUnits::GetSelectedSOP() const
{
    const CHierarchyArray* pTree = GetTreeHierarchy();
    return pTree != nullptr ? pTree->GetSelectedItemText() : CString();
}

BOOL CKDRUnits::DetachElement(CKDRDatabase* pDatabase, CKDRGameMap*, CKDRObstacles*, CKDRHoles*)
{
    CHierarchyArray* pTree = GetTreeHierarchy();
    CHierarchyElement* pElement = pTree != nullptr ? pTree->GetSelectedElement() : nullptr;
    if (pElement == nullptr)
        return FALSE;
    pElement->Detach(pTree, this, pDatabase, FALSE);
    return TRUE;
}

BOOL CKDRUnits::RecallDetached(CKDRDatabase* pDatabase, CKDRGameMap* pMap, CKDRObstacles*, CKDRHoles*)
{
    // The right-clicked item: a platoon or company recalls its detached
    // elements, an element rejoins, no item brings every one back.
    CHierarchyArray* pTree = GetTreeHierarchy();
    return pTree != nullptr && pTree->RecallAllDetached(pTree, this, pMap, pDatabase, HIERARCHY_BATTALION) != 0;
}

BOOL CKDRUnits::CanDetachElement() const
{
    const CHierarchyArray* pTree = GetTreeHierarchy();
    const CHierarchyElement* pElement = pTree != nullptr ? pTree->GetSelectedElement() : nullptr;
    return pElement != nullptr && !pElement->m_bDetached;
}

BOOL CKDRUnits::CanRecallDetached() const
{
    const CHierarchyArray* pTree = GetTreeHierarchy();
    if (pTree == nullptr)
        return FALSE;
    if (pTree->m_pDialog->GetRightClickedText().IsEmpty())
        return pTree->HasDetachedAliveElement();
    if (const CHierarchyElement* pElement = pTree->GetSelectedElement())
        return pElement->IsDetachedAlive();
    const CHierarchyPlatoon* pSelected = pTree->GetSelectedContainer();
    return pSelected != nullptr && pSelected->HasDetachedAliveElement();
}
