// The document facade over the units' orders: orders for selections,
// platoons and companies, fire controls, hierarchy elements by name, the
// network records, the AI-order editor and the stored groups.

#include "app/KDRDocFacade.h"

#include "battlefield/FireMissionArray.h"
#include "battlefield/KDRHoles.h"
#include "battlefield/KDRObstacles.h"
#include "database/KDRDatabase.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderKinds.h"
#include "platform/net/NetLog.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

using namespace doc_facade;

namespace
{
// Order bits of the units' toggle.
constexpr DWORD ORDER_BIT_FIRE_CONTROL = 128;
// Each bit is a single power of two, so the bits can be tested and combined separately: 128, 256
// and 512 are bits 7 to 9, and 32768 and 65536 are bits 15 and 16.
constexpr DWORD ORDER_BIT_FIRE_CONTROL_SECOND = 256;
constexpr DWORD ORDER_BIT_MARCH_SPEED = 512;
constexpr DWORD ORDER_BIT_DISMOUNT = 32768;
constexpr DWORD ORDER_BIT_SUPPRESS = 65536;
}  // namespace

// ---------------------------------------------------------------------------
// Units: orders

int CKDRDoc::SetSelectionTACSOP(int nItem)
{
    // Ready checks units, game map and database together. If any is missing, the order is not
    // given and 0 comes back without touching the modified flag.
    auto c = Ready(*this);
    return c ? Modified(*this, c.pUnits->SetSelectionTACSOP(nItem, c.pMap, c.pDatabase)) : 0;
}

int CKDRDoc::SetSelectionMission(int nMission)
{
    auto c = Ready(*this);
    return c ? Modified(*this, c.pUnits->SetSelectionMission(nMission, c.pMap, c.pDatabase)) : 0;
}

int CKDRDoc::SetPlatoonFormation(int nFormation)
{
    auto c = Ready(*this);
    return c ? Modified(*this, c.pUnits->SetPlatoonFormation(nFormation, c.pMap, c.pDatabase)) : 0;
}

int CKDRDoc::ApplyCompanyOrderFromElement(CHierarchyPlatoon* pElement)
{
    auto c = Ready(*this);
    if (!c || pElement == nullptr)
        return 0;
    // The element's units become a new list, freed when the function returns. The on value is
    // fixed at 1, where the toggle below passes its computed nOn. No point or third value is
    // given.
    std::unique_ptr<CTaskOrgArray> pList = UnitsOfElement(pElement);
    // The map's March Speed mode gives the order; it never takes it away.
    return Modified(*this, c.pUnits->ApplyOrderToElement(ORDER_BIT_MARCH_SPEED, pList.get(), pElement, c.pDatabase,
                                                         c.pMap, GetObstacles(), GetHoles(), 1, 1, kUnsetFloat,
                                                         kUnsetFloat, kUnsetFloat));
}

int CKDRDoc::ToggleOrderBitForList(const CTaskOrgArray* pList, DWORD dwBit, float fX, float fY)
{
    auto c = Ready(*this);
    if (!c || pList == nullptr)
        return 0;
    // Every unit the list reaches, its platoons' and companies' included,
    // ends with the bit on unless all of them have it already.
    CHierarchyArray grouping(pList, c.pUnits);
    // The grouping expands named platoons and companies of the list into every unit they hold, so
    // the all-have test covers those units too. The side is copied because units are looked up by
    // side.
    CTaskOrgArray everyUnit;
    grouping.FillUnitList(&everyUnit, FALSE);
    everyUnit.m_nSide = pList->m_nSide;
    // nOn is 0 only when every reached unit already has the bit. With three units of which two
    // have it, nOn is 1 and all three end with it on; when all three have it, nOn is 0.
    const int nOn = c.pUnits->AllUnitsHaveToggle(&everyUnit, static_cast<int>(dwBit)) ? 0 : 1;
    int nResult = 0;
    CTaskOrgArray reached;
    reached.m_nSide = pList->m_nSide;
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        // The grouping's copies hold no standing orders: the real ones do.
        const auto* pNamed = dynamic_cast<const CHierarchyTaskOrg*>(pList->GetAt(i));
        // Named entries are resolved to the units' real element by name, and an entry whose name
        // matches no element is skipped. Results are ORed together, so a single success makes the
        // whole call succeed.
        CHierarchyPlatoon* pElement = pNamed != nullptr ? c.pUnits->FindElementByName(pNamed->m_strName) : nullptr;
        if (pElement != nullptr)
            nResult |= c.pUnits->ApplyOrderToElement(dwBit, &reached, pElement, c.pDatabase, c.pMap, GetObstacles(),
                                                     GetHoles(), 1, nOn, fX, fY, kUnsetFloat);
    }
    CTaskOrgArray plain;
    plain.m_nSide = pList->m_nSide;
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pList->GetAt(i);
        // Plain unit entries that the element calls already put into reached are left out, so no
        // unit gets the order twice. A copy that AddUnique refuses as a duplicate is deleted at
        // once.
        if (pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT &&
            reached.FindTaskOrg(pEntry->m_nUnit, pEntry->m_nArray) == kUnset)
        {
            auto* pCopy = new CTaskOrg(*pEntry);
            if (plain.AddUnique(pCopy) == kUnset)
                delete pCopy;
        }
    }
    // This step is skipped when the elements covered every plain entry. Otherwise the same nOn
    // decided above applies to these units as well.
    if (plain.GetSize() > 0)
        nResult |= c.pUnits->ToggleOrderForSelection(&plain, dwBit, c.pDatabase, c.pMap, TRUE, nOn, fX, fY,
                                                     kUnsetFloat);
    // Any success counts as a move: the occupants are reassigned and the document is marked
    // modified.
    return MovedUnits(*this, nResult);
}

int CKDRDoc::ToggleDismountForList(const CTaskOrgArray* pList)
{
    // Dismount takes no map point, so both coordinates are unset.
    return ToggleOrderBitForList(pList, ORDER_BIT_DISMOUNT, kUnsetFloat, kUnsetFloat);
}

int CKDRDoc::ToggleSuppressForElement(CHierarchyPlatoon* pElement)
{
    if (!Ready(*this) || pElement == nullptr)
        return 0;
    std::unique_ptr<CTaskOrgArray> pList = UnitsOfElement(pElement);
    // The toggle runs over the element's units as plain entries. Its result then also passes
    // through Modified, which sets the flag only when the result is nonzero.
    return Modified(*this, ToggleOrderBitForList(pList.get(), ORDER_BIT_SUPPRESS, kUnsetFloat, kUnsetFloat));
}

int CKDRDoc::ToggleFireControlForElement(CHierarchyPlatoon* pElement, BOOL bSecond)
{
    auto c = Ready(*this);
    if (!c || pElement == nullptr)
        return 0;
    std::unique_ptr<CTaskOrgArray> pList = UnitsOfElement(pElement);
    // bSecond picks bit 256 over bit 128. The on value is passed as 0, and the result goes back
    // without Modified or reassigning occupants.
    return c.pUnits->ToggleOrderForSelection(pList.get(),
                                             bSecond ? ORDER_BIT_FIRE_CONTROL_SECOND : ORDER_BIT_FIRE_CONTROL,
                                             c.pDatabase, c.pMap, TRUE, 0, kUnsetFloat, kUnsetFloat, kUnsetFloat);
}

int CKDRDoc::PasteUnits(const CNodeArray* pPath, CTaskOrgArray* pSelection, BOOL bInColumn)
{
    auto c = Ready(*this);
    if (!c)
        return 0;
    // A successful paste counts as a move, so the occupants follow.
    return MovedUnits(*this, c.pUnits->PasteUnits(pPath, pSelection, c.pMap, c.pDatabase, TRUE, TRUE, TRUE, bInColumn));
}

int CKDRDoc::DismountUnits(CTaskOrgArray* pSelection)
{
    auto c = Ready(*this);
    return c ? MovedUnits(*this, c.pUnits->DismountUnits(pSelection, c.pMap, c.pDatabase)) : 0;
}

int CKDRDoc::MountSelectionOnCarrier(CTaskOrgArray* pCarried, CTaskOrgArray* pCarrier)
{
    auto c = Ready(*this);
    CKDRApp* pApp = GetKDRApp();
    if (!c || pApp == nullptr || pCarried == nullptr || pCarrier == nullptr)
        return 0;
    int nResult = 0;
    // Outside the deployment phase, the selections are grouped and given a mount order through
    // IssueMountOrder. During deployment, MountUnits mounts the units at once.
    if (!pApp->IsDeploymentPhase())
    {
        CHierarchyArray carried(pCarried, c.pUnits);
        CHierarchyArray carrier(pCarrier, c.pUnits);
        CUOrdMount order;
        nResult = c.pUnits->IssueMountOrder(&carried, &carrier, &order, c.pMap, c.pDatabase);
    }
    else
    {
        nResult = c.pUnits->MountUnits(pCarried, pCarrier, c.pMap, c.pDatabase);
        if (nResult)
        {
            // The platoons that lost or gained units stand in formation again.
            CHierarchyArray affected(pCarried, c.pUnits);
            for (int i = 0; i < affected.GetSize(); ++i)
            {
                // Only the top-level children of the grouped carried selection are re-formed, and
                // only those that AsContainer returns as platoons.
                if (CHierarchyPlatoon* pPlatoon = AsContainer(affected.GetChild(i)))
                    pPlatoon->ReapplyFormation(c.pUnits, c.pMap, c.pDatabase, kUnsetFloat, kUnsetFloat);
            }
        }
    }
    // Both branches end the same way: a nonzero result reassigns occupants and sets the modified
    // flag.
    return MovedUnits(*this, nResult);
}

int CKDRDoc::DeployMinesAtPoint(CTaskOrgArray* pSelection, float fX, float fY)
{
    auto c = Ready(*this);
    // Mines at a point, uploads at a point and fire missions at a point pass their result back as
    // is; the modified flag is not set here.
    return c ? c.pUnits->DeployMinesAtPoint(pSelection, fX, fY, c.pMap, c.pDatabase) : 0;
}

int CKDRDoc::UploadAtPoint(CTaskOrgArray* pSelection, float fX, float fY)
{
    auto c = Ready(*this);
    return c ? c.pUnits->UploadAtPoint(pSelection, fX, fY, c.pMap, c.pDatabase) : 0;
}

int CKDRDoc::UploadToSelection(const CTaskOrgArray* pCarriers, const CTaskOrgArray* pReceivers)
{
    auto c = Ready(*this);
    // Uploading between two selections takes no map, yet it still waits for all three components.
    return c ? Modified(*this, c.pUnits->UploadToSelection(pCarriers, pReceivers, c.pDatabase)) : 0;
}

int CKDRDoc::AssignFireMissionAtPoint(CTaskOrgArray* pSelection, float fX, float fY)
{
    auto c = Ready(*this);
    return c ? c.pUnits->AssignFireMissionAtPoint(pSelection, fX, fY, c.pMap, c.pDatabase) : 0;
}

namespace
{
// The unit of a fire-control operation: units and database present.
CUnit* FireControlUnit(CKDRDoc& doc, int nUnit, int nArray, int nKind)
{
    CKDRUnits* pUnits = doc.GetUnits();
    // The database must be present even though only the units are read here, because every
    // fire-control operation then passes it on.
    if (pUnits == nullptr || doc.GetDatabase() == nullptr)
        return nullptr;
    return pUnits->GetUnit(nUnit, nArray, nKind);
}

// Calls fn for every plain entry's unit of a selection; the number of
// successes.
template <class Fn>
int ForSelectionUnits(CKDRDoc& doc, const CTaskOrgArray* pSelection, Fn fn)
{
    CKDRUnits* pUnits = doc.GetUnits();
    if (pUnits == nullptr || doc.GetDatabase() == nullptr || pSelection == nullptr)
        return 0;
    int nDone = 0;
    for (int i = 0; i < pSelection->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pSelection->GetAt(i);
        // Only entries of type 0, plain units, count; platoons and companies are skipped. Units
        // are looked up by the selection's side. With four entries (one a platoon, one naming no
        // unit, two whose call succeeds) the answer is 2.
        if (pEntry == nullptr || pEntry->GetType() != 0)
            continue;
        if (CUnit* pUnit = pUnits->GetUnit(pEntry->m_nUnit, pEntry->m_nArray, pSelection->m_nSide))
            nDone += fn(pUnit) ? 1 : 0;
    }
    return nDone;
}

// Missions were queued or called off: the document changed, and an open
// fire-mission log lists the queues as they now are.
int FireMissionsChanged(CKDRDoc& doc, int nChanged)
{
    // The log is refreshed before the flag is set, and only when something changed.
    // RefreshFireMissionLog itself does nothing unless all components and the fire missions are
    // present.
    if (nChanged != 0)
        doc.RefreshFireMissionLog();
    return Modified(doc, nChanged);
}
}  // namespace

int CKDRDoc::AssignFireMissionTarget(int nUnit, int nArray, int nKind, float fX, float fY)
{
    CUnit* pUnit = FireControlUnit(*this, nUnit, nArray, nKind);
    return pUnit != nullptr ? FireMissionsChanged(*this, pUnit->AssignFireMissionTarget(fX, fY, GetDatabase())) : 0;
}

// A mission is called off wherever its battery stands and whatever it
// holds: only its marker under the point counts.
BOOL CKDRDoc::CanUnitFireMission(int nUnit, int nArray, int nKind, float fX, float fY)
{
    CUnit* pUnit = FireControlUnit(*this, nUnit, nArray, nKind);
    // The answer is 1 only when a unit was found and its mission under the point was called off;
    // the log refresh and the modified flag then follow.
    return FireMissionsChanged(
        *this, pUnit != nullptr && pUnit->CancelFireMission(fX, fY, GetGameMap(), GetDatabase()) ? 1 : 0);
}

BOOL CKDRDoc::CanSelectionFireMission(const CTaskOrgArray* pSelection, float fX, float fY)
{
    CKDRGameMap* pMap = GetGameMap();
    CKDRDatabase* pDatabase = GetDatabase();
    // Map and database are read once and captured by reference for every unit. The answer is the
    // number of units whose mission was called off.
    return FireMissionsChanged(*this, ForSelectionUnits(*this, pSelection, [&](CUnit* pUnit)
                                                        { return pUnit->CancelFireMission(fX, fY, pMap, pDatabase); }));
}

int CKDRDoc::DeleteFireControl(int nUnit, int nArray, int nKind)
{
    CUnit* pUnit = FireControlUnit(*this, nUnit, nArray, nKind);
    return pUnit != nullptr ? Modified(*this, pUnit->DeleteFireControl()) : 0;
}

int CKDRDoc::DeleteFireControlOfSelection(const CTaskOrgArray* pSelection)
{
    // The answer is the number of units whose fire control was deleted; any nonzero count marks
    // the document modified.
    return Modified(*this,
                    ForSelectionUnits(*this, pSelection, [](CUnit* pUnit) { return pUnit->DeleteFireControl(); }));
}

int CKDRDoc::PasteFireControlToSelection(const CTaskOrgArray* pSelection, const SFireControl& copied)
{
    CKDRDatabase* pDatabase = GetDatabase();
    // The copied settings are handed to each plain unit in turn, so a unit that refuses them does
    // not stop the others.
    return Modified(*this, ForSelectionUnits(*this, pSelection, [pDatabase, &copied](CUnit* pUnit)
                                             { return pUnit->PasteFireControl(copied, pDatabase); }));
}

BOOL CKDRDoc::RefreshFireMissionLog()
{
    auto c = Ready(*this);
    if (!c || GetFireMissions() == nullptr)
        return FALSE;
    c.pUnits->RefreshFireMissionLog(c.pMap, GetFireMissions());
    return TRUE;
}

// ---------------------------------------------------------------------------
// Units: the one-unit operations of the map's clicks and drags

namespace
{
// The unit of a one-unit operation: units, database and game map present.
CUnit* ReadyUnit(CKDRDoc& doc, int nUnit, int nArray, int nKind)
{
    auto c = Ready(doc);
    // Unlike FireControlUnit, this also needs the game map.
    return c ? c.pUnits->GetUnit(nUnit, nArray, nKind) : nullptr;
}

// Whether the platoon or company holds elements, and every element below
// it names a unit the list holds (by its current address).
BOOL HoldsOnlyListed(const CHierarchyPlatoon& container, const CGlobalMap& list)
{
    BOOL bAny = FALSE;
    for (int i = 0; i < container.GetSize(); ++i)
    {
        const CObject* pChild = container.GetChild(i);
        if (const auto* pInner = dynamic_cast<const CHierarchyPlatoon*>(pChild))
        {
            // An empty platoon inside says nothing of whose it is.
            if (pInner->GetSize() == 0)
                continue;
            // A nested platoon must itself hold only listed units, and it then counts as holding
            // something.
            if (!HoldsOnlyListed(*pInner, list))
                return FALSE;
            bAny = TRUE;
        }
        else if (const auto* pElement = dynamic_cast<const CHierarchyElement*>(pChild))
        {
            BOOL bListed = FALSE;
            // An element matches a list entry only on both unit index and group, so unit 3 of
            // group 0 and unit 3 of group 1 are different units.
            for (int k = 0; k < list.GetSize() && !bListed; ++k)
                bListed = list.GetAt(k)->m_nIndex == pElement->m_nUnit && list.GetAt(k)->m_nGroup == pElement->m_nArray;
            if (!bListed)
                return FALSE;
            bAny = TRUE;
        }
    }
    // bAny keeps out a platoon that holds only empty platoons or has no children at all; both
    // answer FALSE. Children that are neither platoons nor elements are ignored.
    return bAny;
}

// The unit's path becomes a copy of the given one, its halt agreeing with
// the new first node.
int GiveUnitPath(CUnit* pUnit, const CNodeArray* pPath, CKDRDatabase* pDatabase)
{
    // SetPath answers 0 on success, which becomes 1 here. A null unit gives 0.
    return pUnit != nullptr && pUnit->SetPath(pPath, pDatabase) == 0 ? 1 : 0;
}

}  // namespace

BOOL CKDRDoc::ApplyOrderToSelection(int nUnit, int nArray, int nKind, DWORD dwBit)
{
    CUnit* pUnit = ReadyUnit(*this, nUnit, nArray, nKind);
    if (pUnit == nullptr)
        return FALSE;
    // The unit's current state picks the two flags. With the bit set, the call passes FALSE then
    // TRUE; without it, TRUE then FALSE.
    const BOOL bHas = pUnit->HasOrder(dwBit);
    if (!pUnit->SetOrderState(dwBit, GetDatabase(), !bHas, bHas))
        return FALSE;
    // A refused change returns FALSE before any after-effect; an accepted one counts as a move.
    return MovedUnits(*this, TRUE);
}

BOOL CKDRDoc::SelectionHasOrder(const CTaskOrgArray* pList, DWORD dwBit)
{
    auto c = Ready(*this);
    if (!c || pList == nullptr)
        return FALSE;
    int nUnits = 0;
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pList->GetAt(i);
        if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
            continue;
        const CUnit* pUnit = c.pUnits->GetUnit(pEntry->m_nUnit, pEntry->m_nArray, pList->m_nSide);
        if (pUnit == nullptr || !pUnit->HasOrder(dwBit))
            return FALSE;
        ++nUnits;
    }
    // Non-unit entries are skipped. A missing unit, or one without the bit, answers FALSE at once.
    // A list with no unit entries, such as one of only platoons, also answers FALSE.
    return nUnits > 0;
}

int CKDRDoc::DragUnit(int nUnit, int nArray, int nKind, float fX, float fY, BOOL bMoving)
{
    auto c = Ready(*this);
    if (!c || !c.pUnits->DragUnit(nUnit, nArray, nKind, fX, fY, c.pMap, c.pDatabase))
        return 0;
    // While bMoving is set, only the modified flag follows; when it is clear, the occupants are
    // reassigned too. A refused drag gives 0 with neither.
    return bMoving ? Modified(*this, 1) : MovedUnits(*this, 1);
}

int CKDRDoc::EndUnitDrag(CTaskOrgArray* pSelection, float fFromX, float fFromY, float fToX, float fToY, BOOL bFinal)
{
    auto c = Ready(*this);
    if (!c || pSelection == nullptr)
        return 0;
    const int nResult = c.pUnits->MoveSelectionBy(pSelection, fFromX, fFromY, fToX, fToY, c.pMap, c.pDatabase);
    // Every step of the drag marks the document, but only the final step, with bFinal, reassigns
    // occupants.
    return bFinal ? MovedUnits(*this, nResult) : Modified(*this, nResult);
}

int CKDRDoc::SetUnitPathFromClick(float fX, float fY, int nUnit, int nArray, int nKind, int nMaxRange)
{
    CUnit* pUnit = ReadyUnit(*this, nUnit, nArray, nKind);
    // The click sets the fire control at the point. Only an nMaxRange of exactly 1 passes TRUE, so
    // 0 or 2 both pass FALSE.
    return pUnit != nullptr ? Modified(*this, pUnit->SetFireControlAtPoint(fX, fY, nMaxRange == 1, GetDatabase())) : 0;
}

int CKDRDoc::ResetUnitPath(int nUnit, int nArray, int nKind, int nControl)
{
    CUnit* pUnit = ReadyUnit(*this, nUnit, nArray, nKind);
    // nControl chooses which fire control is cleared and is handed on unchecked.
    return pUnit != nullptr ? Modified(*this, pUnit->ClearFireControl(nControl, GetDatabase())) : 0;
}

int CKDRDoc::SetSuppressAreaAt(float fX, float fY, int nUnit, int nArray, int nKind)
{
    CUnit* pUnit = ReadyUnit(*this, nUnit, nArray, nKind);
    return pUnit != nullptr ? Modified(*this, pUnit->SetSuppressAreaAt(fX, fY, GetDatabase())) : 0;
}

int CKDRDoc::ClearSuppressArea(int nUnit, int nArray, int nKind)
{
    CUnit* pUnit = ReadyUnit(*this, nUnit, nArray, nKind);
    return pUnit != nullptr ? Modified(*this, pUnit->ClearSuppressArea()) : 0;
}

int CKDRDoc::ClearUnitMarchSpeed(int nUnit, int nArray, int nKind)
{
    CUnit* pUnit = ReadyUnit(*this, nUnit, nArray, nKind);
    if (pUnit == nullptr)
        return 0;
    // The answer of ClearMarchSpeed is not read: whenever the unit exists, the document counts as
    // modified.
    pUnit->ClearMarchSpeed();
    return Modified(*this, 1);
}

// A path edit ends the same whether the clock runs or not: a unit that
// takes its own route leaves its platoon's formation or AI order.
int CKDRDoc::CancelPathEdit(int nUnit, int nArray, int nKind, const CNodeArray* pPath)
{
    auto c = Ready(*this);
    // With any component missing, the route is not assigned and 0 comes back with no flag set.
    return Modified(*this, c && c.pUnits->AssignUnitRoute(nUnit, nArray, nKind, pPath, c.pMap, c.pDatabase) ? 1 : 0);
}

int CKDRDoc::PasteOrdersToUnit(const CNodeArray* pPath, int nUnit, int nArray, int nKind, BOOL bUpdateOrders)
{
    // With bUpdateOrders, the path goes through the route assignment of CancelPathEdit. Otherwise
    // it is only copied onto the unit, without the game map.
    if (bUpdateOrders)
        return CancelPathEdit(nUnit, nArray, nKind, pPath);
    return Modified(*this, GiveUnitPath(ReadyUnit(*this, nUnit, nArray, nKind), pPath, GetDatabase()));
}

// As for a unit's path: a platoon's or company's path handed back as it
// was changes nothing, and leaves the game unmodified.
int CKDRDoc::ToggleUnitOverlay(const CString& strElement, const CNodeArray* pPath)
{
    auto c = Ready(*this);
    if (!c)
        return 0;
    // An unchanged path answers 1 at once: a success, but with no modified flag and no occupant
    // reassignment.
    if (c.pUnits->IsElementsOwnPath(strElement, pPath))
        return 1;
    return MovedUnits(*this, c.pUnits->ReplanElementPath(strElement, pPath, c.pMap, c.pDatabase));
}

int CKDRDoc::ApplyElementPathEdit(const CString& strElement, const CNodeArray* pPath, BOOL)
{
    // The unnamed flag is ignored, so this is the same edit as ToggleUnitOverlay.
    return ToggleUnitOverlay(strElement, pPath);
}

int CKDRDoc::PastePathToUnit(int nUnit, int nArray, int nKind, const CNodeArray& path, BOOL bInColumn)
{
    CUnit* pUnit = ReadyUnit(*this, nUnit, nArray, nKind);
    // An empty path is refused before the unit sees it.
    if (pUnit == nullptr || path.GetSize() == 0)
        return 0;
    return Modified(*this, pUnit->SetRoute(&path, GetDatabase(), GetGameMap(), bInColumn));
}

int CKDRDoc::PastePathToElement(const CString& strElement, const CNodeArray& path, BOOL bInColumn)
{
    auto c = Ready(*this);
    // The element is looked up only when all components are present. A missing component or an
    // unknown name gives 0, and success counts as a move.
    CHierarchyPlatoon* pElement = c ? c.pUnits->FindElementByName(strElement) : nullptr;
    if (pElement == nullptr || path.GetSize() == 0)
        return 0;
    return MovedUnits(*this, pElement->ReceivePath(&path, c.pUnits, c.pMap, c.pDatabase, kUnsetFloat, kUnsetFloat,
                                                   bInColumn));
}

int CKDRDoc::PasteFireControl(int nUnit, int nArray, int nKind, BOOL bMaxRangeSet, int nMaxRange, BOOL bFieldOfFireSet,
                              int nRightLimit, int nLeftLimit)
{
    CUnit* pUnit = ReadyUnit(*this, nUnit, nArray, nKind);
    if (pUnit == nullptr)
        return 0;
    // The aggregate takes the left limit before the right, the reverse of the parameter order.
    const SFireControl copied{bMaxRangeSet, nMaxRange, bFieldOfFireSet, nLeftLimit, nRightLimit};
    return Modified(*this, pUnit->PasteFireControl(copied, GetDatabase()));
}

// ---------------------------------------------------------------------------
// Units: hierarchy elements by name

CNodeArray* CKDRDoc::ResetElementPath(const CString& strName)
{
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr)
        return nullptr;
    CHierarchyPlatoon* pElement = pUnits->FindElementByName(strName);
    if (pElement == nullptr)
        return nullptr;
    pElement->ResetPath(pUnits);
    // The returned path is the element's own member after the reset, not a new list, so it belongs
    // to the element.
    return pElement->m_pPath;
}

BOOL CKDRDoc::GetElementPoint(const CString& strName, float& fX, float& fY)
{
    // The outputs read unset on every failing path, since they are set before any component is
    // checked.
    fX = kUnsetFloat;
    fY = kUnsetFloat;
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr)
        return FALSE;
    CHierarchyPlatoon* pElement = pUnits->FindElementByName(strName);
    return pElement != nullptr && pElement->GetPosition(fX, fY, pUnits);
}

CHierarchyPlatoon* CKDRDoc::GetSelectedElement(const CString& strName)
{
    CKDRUnits* pUnits = GetUnits();
    return pUnits != nullptr ? pUnits->FindElementByName(strName) : nullptr;
}

BOOL CKDRDoc::ApplyIconStyle(int nIconStyle)
{
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr)
        return FALSE;
    // Only ICON_STYLE_NATO passes TRUE; every other style value rebuilds the symbols with FALSE.
    pUnits->RebuildUnitSymbols(nIconStyle == ICON_STYLE_NATO, GetDatabase());
    return TRUE;
}

BOOL CKDRDoc::ApplyIconSize(float fIconSize)
{
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr)
        return FALSE;
    pUnits->SetUnitSpriteValue(fIconSize);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Units: network, AI orders, windows and groups

int CKDRDoc::SendUnitsUpdate() { return AskUnits(*this, 0, &CKDRUnits::SendUnitsUpdate); }

int CKDRDoc::CaptureUnitsUpdate(const BYTE* pData, int nLength, const CString& strFrom)
{
    auto c = Ready(*this);
    return c ? c.pUnits->CaptureUnitsUpdate(pData, nLength, c.pMap, c.pDatabase, strFrom) : 0;
}

int CKDRDoc::ReceiveCarriedTeams(const BYTE* pData, int nLength)
{
    CKDRUnits* pUnits = GetUnits();
    // Carried teams need no game map, and the database is passed on even when it is null.
    return pUnits != nullptr ? pUnits->ReceiveCarriedTeams(pData, nLength, GetDatabase()) : 0;
}

int CKDRDoc::ReceiveShotsFired(const BYTE* pData, int nLength)
{
    auto c = Ready(*this);
    return c ? c.pUnits->ReceiveShotsFired(pData, nLength, c.pMap, c.pDatabase) : 0;
}

int CKDRDoc::ReceiveUnitDestroyed(const BYTE* pData, int nLength)
{
    auto c = Ready(*this);
    return c ? c.pUnits->ReceiveUnitDestroyed(pData, nLength, c.pMap, c.pDatabase) : 0;
}

// The element that receives the order is the one the edit began for.
int CKDRDoc::ApplyAIOrderSheet()
{
    CKDRUnits* pUnits = GetUnits();
    // The sheet is applied to the element recorded when the edit began, not to the current
    // selection.
    return pUnits != nullptr ? pUnits->ApplyAIOrderSheet(pUnits->m_pEditElement) : 0;
}

int CKDRDoc::ApplyAIOrder()
{
    auto c = Ready(*this);
    return c ? c.pUnits->ApplyAIOrder(c.pUnits->m_pEditElement, c.pMap, c.pDatabase) : 0;
}

void CKDRDoc::PostAIOrderHook(CUOrdAIOrder* pOrder, CHierarchyPlatoon* pElement, int nMode)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || pOrder == nullptr)
        return;
    // The caller is the order being edited: giving it away now would
    // delete it under its own feet.
    pApp->PostWork(this, [this, pOrder, pElement, nMode] {
        const CKDRUnits* pUnits = GetUnits();
        // The work runs later, from the application's queue. By then the edit may have changed or
        // ended, so it goes ahead only if this order and element are still the ones being edited.
        // Mode 0 applies the AI order; any other mode applies the sheet.
        if (pUnits == nullptr || pUnits->m_pEditOrder != pOrder || pUnits->m_pEditElement != pElement)
            return;
        if (nMode == 0)
            ApplyAIOrder();
        else
            ApplyAIOrderSheet();
    });
}

int CKDRDoc::ResetAIOrderEdit() { return AskUnits(*this, 0, &CKDRUnits::ResetAIOrderEdit); }

int CKDRDoc::PassSelectionToPlayer(CTaskOrgArray* pSelection, int nPlayer, BOOL bUnits, BOOL bObstacles,
                                   BOOL bHoles)
{
    auto c = Ready(*this);
    if (!c)
        return 0;
    // Occupants are reassigned before anything is passed. The views hear that units are leaving
    // before PassUnits runs.
    ReassignOccupants();
    int nResult = 0;
    if (bUnits)
    {
        UpdateAllViews(nullptr, KDR_HINT_UNITS_LEAVING);
        nResult |= c.pUnits->PassUnits(pSelection, nPlayer, c.pMap, c.pDatabase);
    }
    // Dug positions go whenever bHoles asks; obstacles go only in a multiplayer game with a
    // session. Results are ORed, and any success settles the change.
    if (CKDRHoles* pHoles = GetHoles(); pHoles != nullptr && bHoles)
        nResult |= pHoles->SendHolesToPlayer(nPlayer, pSelection, c.pUnits->GetHolders(), c.pMap);
    if (CKDRObstacles* pObstacles = GetObstacles();
        pObstacles != nullptr && bObstacles && IsMultiplayerWithSession(GetKDRApp()))
        nResult |= pObstacles->SendObstaclesToPlayer(nPlayer, pSelection, c.pUnits->GetHolders(), c.pMap);
    if (nResult != 0)
        SettleUnitsChangedHands();
    return nResult;
}

void CKDRDoc::SettleUnitsChangedHands()
{
    ReassignOccupants();
    SetModifiedFlag(TRUE);
    // The fire-mission log is refreshed only if it is open; the views then hear that objects were
    // replaced.
    if (IsFireMissionLogOpen())
        RefreshFireMissionLog();
    UpdateAllViews(nullptr, KDR_HINT_OBJECTS_REPLACED);
}

int CKDRDoc::PassAllUnitsToPlayer(int nPlayer)
{
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr || !pUnits->m_bOwnUnits || pUnits->m_pOwnUnits == nullptr)
        return 0;
    // His platoons and companies go whole, so they stand in the team-mate's
    // tree as they stood in his; then every unit, those outside them too.
    CTaskOrgArray all;
    all.m_nSide = UNIT_KIND_OWN;
    // Top-level platoons and companies go as named entries so they keep their grouping. Then every
    // own unit, at index i of array 0, is added, and AddUnique drops any entry already present.
    if (const CHierarchyArray* pOwn = pUnits->GetPresentHierarchy(UNIT_KIND_OWN))
    {
        for (int i = 0; i < pOwn->GetSize(); ++i)
        {
            if (const auto* pContainer = dynamic_cast<const CHierarchyPlatoon*>(pOwn->GetChild(i)))
            {
                auto* pNamed = new CHierarchyTaskOrg;
                pNamed->m_strName = pContainer->m_strName;
                all.Add(pNamed);
            }
        }
    }
    for (int i = 0; i < pUnits->m_pOwnUnits->GetSize(); ++i)
    {
        auto* pEntry = new CTaskOrg(i, 0);
        if (all.AddUnique(pEntry) == kUnset)
            delete pEntry;
    }
    // A side with no platoons and no units passes nothing. Otherwise only units pass; holes and
    // obstacles stay.
    if (all.GetSize() == 0)
        return 0;
    return PassSelectionToPlayer(&all, nPlayer, TRUE, FALSE, FALSE);
}

void CKDRDoc::TakeOverTeamMates(const CString& strGiver, BOOL bCaptain, BOOL bLastTeamMate)
{
    auto c = Ready(*this);
    if (!c)
        return;
    // Nothing of his comes from his copy: what this copy holds of them is
    // what goes over, where his last records put them, his platoons and
    // companies whole, as they stand in the tree of his units here.
    c.pUnits->ApplyNetUpdates(c.pMap, c.pDatabase);
    // Occupants follow the positions that the updates just applied, before anything is listed.
    ReassignOccupants();
    // With nobody else of the side left, all this copy holds as a
    // team-mate's was his, whatever it learnt of who commanded it;
    // otherwise what it knows he commanded.
    CGlobalMap held;
    // An empty name with TRUE lists everything held as a team-mate's; otherwise the giver's name
    // and captain flag choose what is listed.
    if (bLastTeamMate)
        c.pUnits->ListCommandedBy(CString(), TRUE, held);
    else
        c.pUnits->ListCommandedBy(strGiver, bCaptain, held);
    // A platoon or company goes whole only when every unit of it is his.
    CStringArray names;
    if (const CHierarchyArray* pHeld = c.pUnits->GetPresentHierarchy(UNIT_KIND_NEUTRAL))
    {
        for (int i = 0; i < pHeld->GetSize(); ++i)
        {
            const auto* pContainer = dynamic_cast<const CHierarchyPlatoon*>(pHeld->GetChild(i));
            // When he was the last team-mate, every top-level container goes whole; otherwise only
            // one that HoldsOnlyListed accepts against the held list.
            if (pContainer != nullptr && (bLastTeamMate || HoldsOnlyListed(*pContainer, held)))
                names.Add(pContainer->m_strName);
        }
    }
    // Only a take that moved at least one unit is sent on to the other copies.
    if (held.GetSize() > 0 && c.pUnits->ReceivePassedUnits(strGiver, &names, &held, FALSE, c.pDatabase) > 0)
        c.pUnits->SendUnitsUpdate();
    // His obstacles and dug positions as every copy of the side holds
    // them: all held as team-mates' when nobody else plays on.
    CHolders& holders = c.pUnits->GetHolders();
    // isGivers builds one test per kind: everything when he was the last team-mate, otherwise what
    // the holders record as his for that kind. The inner lambda captures holders and the name by
    // reference, so it must not outlive this function.
    const auto isGivers = [&](WORD wKind)
    {
        return [&holders, &strGiver, bCaptain, bLastTeamMate, wKind](int nIndex, int nGroup, int nKind)
        { return bLastTeamMate || holders.IsHeldBy(wKind, nIndex, nGroup, nKind, strGiver, bCaptain) != FALSE; };
    };
    if (CKDRObstacles* pObstacles = GetObstacles())
        pObstacles->TakeOverTeamMates(strGiver, c.pMap, isGivers(HANDOVER_KIND_OBSTACLES));
    if (CKDRHoles* pHoles = GetHoles())
        pHoles->TakeOverTeamMates(strGiver, c.pMap, isGivers(HANDOVER_KIND_HOLES));
    // Every copy of the side names what he held as this player's now.
    if (const CMultiplayerSession* pSession = GetKDRApp()->m_pSession)
        c.pUnits->HandOnCommand(strGiver, bCaptain, pSession->m_strScreenName);
    SettleUnitsChangedHands();
}

int CKDRDoc::ReceiveHolders(const BYTE* pData, int nLength, const CString& strHolder)
{
    auto c = Ready(*this);
    const CMultiplayerSession* pSession = GetKDRApp()->m_pSession;
    CNetUpdateHolders record;
    if (!c || pSession == nullptr)
        return 0;
    // A record that fails to unpack is logged with its length and dropped, and nothing changes.
    if (!record.Unpack(pData, nLength))
    {
        NetLog("holders record of %d bytes dropped: malformed", nLength);
        return 0;
    }
    const CString& strSelf = pSession->m_strScreenName;
    CGlobalMap toTake;
    CGlobalMap toGive;
    // TakeHolders fills toTake and toGive. Only toTake is acted on below; toGive is logged and
    // nothing more.
    c.pUnits->TakeHolders(record, strHolder, strSelf, toTake, toGive);
    // What this player commands leaves him only by his own hand-over.
    if (toGive.GetSize() > 0)
        NetLog("hand-over told to '%s' names %d units this player commands: they stay his",
               record.m_strReceiver.GetString(), static_cast<int>(toGive.GetSize()));
    BOOL bMoved = FALSE;
    if (toTake.GetSize() > 0)
    {
        // As at a going: where the last records put them.
        c.pUnits->ApplyNetUpdates(c.pMap, c.pDatabase);
        // The record's receiver is handed on as the name, with no container names, so no platoon
        // goes whole here.
        bMoved = c.pUnits->ReceivePassedUnits(record.m_strReceiver, nullptr, &toTake, FALSE, c.pDatabase) > 0;
    }
    // Obstacles and dug positions handed to a player who has gone before
    // he read them are the heir's: this copy takes them when it is his.
    if (record.m_wKind != HANDOVER_KIND_UNITS && strHolder == strSelf && strHolder != record.m_strReceiver)
    {
        // An object matches only on all three of index, group and kind, each cast to short to
        // compare with the record's identity.
        const auto isTold = [&record](int nIndex, int nGroup, int nKind)
        {
            for (const SNetHeld& held : record.m_objects)
            {
                if (held.first == SNetFirstIdentity{static_cast<short>(nIndex), static_cast<short>(nGroup),
                                                    static_cast<short>(nKind)})
                    return true;
            }
            return false;
        };
        CKDRObstacles* pObstacles = GetObstacles();
        CKDRHoles* pHoles = GetHoles();
        if (record.m_wKind == HANDOVER_KIND_OBSTACLES && pObstacles != nullptr)
            pObstacles->TakeOverTeamMates(record.m_strReceiver, c.pMap, isTold);
        else if (record.m_wKind == HANDOVER_KIND_HOLES && pHoles != nullptr)
            pHoles->TakeOverTeamMates(record.m_strReceiver, c.pMap, isTold);
        // bMoved is set whenever this branch runs, whether or not a component took anything.
        bMoved = TRUE;
    }
    if (bMoved)
    {
        c.pUnits->SendUnitsUpdate();
        // The units update goes out before the local after-effects are settled.
        SettleUnitsChangedHands();
    }
    return bMoved ? 1 : 0;
}

int CKDRDoc::ReceiveArrivalRenames(const BYTE* pData, int nLength)
{
    auto c = Ready(*this);
    CNetUpdateRenames record;
    if (!c)
        return 0;
    if (!record.Unpack(pData, nLength))
    {
        NetLog("renames record of %d bytes dropped: malformed", nLength);
        return 0;
    }
    return c.pUnits->TakeArrivalRenames(record);
}

BOOL CKDRDoc::OnHierarchyTreeClosed()
{
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr)
        return FALSE;
    pUnits->ClearHierarchyTreeShown();
    // The units forget that the tree is shown before the views hear that it closed.
    UpdateAllViews(nullptr, KDR_HINT_HIERARCHY_TREE_CLOSED);
    return TRUE;
}

int CKDRDoc::CallWithUnits(CUnitsCallback* pObject, int nArg)
{
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr || pObject == nullptr)
        return 0;
    // The callback receives the units directly, and its answer is returned unchanged.
    return pObject->CallWithUnits(pUnits, nArg);
}

int CKDRDoc::StoreTaskOrgGroup(int n, const CTaskOrgArray* pList)
{
    // The groups are the ten number keys; they group units, so they need
    // the units too.
    if (GetUnits() == nullptr || m_pTaskOrgGroups == nullptr || pList == nullptr || n < 0 || n > 9)
        return 0;
    // A copy is stored, tagged with the key number, and the caller keeps its own list.
    auto* pCopy = new CTaskOrgArray(*pList);
    pCopy->m_nId = n;
    m_pTaskOrgGroups->SetList(pCopy);
    SetModifiedFlag(TRUE);
    return 1;
}

int CKDRDoc::RecallTaskOrgGroup(int n, CTaskOrgArray*& pList)
{
    // The output is cleared first, so every answer of 0 leaves it null.
    pList = nullptr;
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr || m_pTaskOrgGroups == nullptr)
        return 0;
    const int nIndex = m_pTaskOrgGroups->FindById(n);
    if (nIndex < 0)
        return 0;
    CTaskOrgArray* pGroup = m_pTaskOrgGroups->GetAt(nIndex);
    if (pGroup == nullptr)
        return 0;
    pUnits->ValidateTaskOrg(pGroup);
    // Stored groups are checked against the units before use. A group left empty by the check is
    // removed from the store and answers 0.
    if (pGroup->GetSize() == 0)
    {
        m_pTaskOrgGroups->RemoveAt(nIndex);
        return 0;
    }
    // The caller gets a new copy, and the stored group stays in place for the next recall.
    pList = new CTaskOrgArray(*pGroup);
    return 1;
}
