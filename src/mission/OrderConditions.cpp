// The order conditions that watch units and count vehicles: the call-back
// family (unit events and the status tally) and the vehicle-count family
// (live vehicles, their share, contacts and breachers), with the force
// resolution and the sentence pieces every order condition shares.
//
// Watched units are matched by unit index and side, and by unit group too
// except on side 0, whose one array makes the group meaningless.

#include "mission/ConditionKinds.h"
#include "mission/OrderConditionSupport.h"

#include "ai/ForceView.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitLookup.h"
#include "units/UnitRefArray.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Unit events that end a watch whatever the watcher waits for: destroyed,
// detached, given a new path.
constexpr DWORD kEventsEndingAnyWatch = 0x1A;
// Mounted, and stuck on terrain or obstacles: they end the watch of ...
constexpr DWORD kEventsEndingMoveWatch = 0x4 | 0x4C00;
// ... a watcher of stops, breaches and moves.
constexpr DWORD kMoveWatches = 0xC1 | 0x2300;
// A call-back's event mask that counts breach passages.
constexpr DWORD kEventBreachPassed = 0x80;

// A mask paired with its words. It is used both for the call-back event sentences and for the
// position and role words in ForceText.
struct EventText
{
    DWORD dwMask;
    const char* pszText;
};
// GetDescription compares the whole event mask with these masks, not bit by bit. A mask not listed
// gets the general wording.
const EventText EVENT_TEXTS[] = {
    {0, "stopped at the end of its current leg"},
    {1, "has been destroyed"},
    {3, "has mounted all dismounts"},
    {7, "has detached all elements"},
    {15, "has removed all elements from its hierarchy"},
    {63, "has dismounted all mounts"},
    {0x80, "has passed through breach(es)"},
    {0x100, "has completed breaching"},
    {0x200, "has completed its current move"},
    {0x400, "has been blocked by terrain"},
    {0x800, "has been blocked by obstacles"},
    {0x1000, "has completed all subordinate missions"},
};

// An empty name for a null element, so the sentences can leave it out.
CString ElementName(const CHierarchyPlatoon* pElement) { return pElement != nullptr ? pElement->m_strName : CString(); }

// The role flags as worded by the vehicle class.
CString RoleWords(DWORD dwRoleMask) { return CVehicle::RoleFlagsToText(static_cast<int>(dwRoleMask)); }

}  // namespace

// ---------------------------------------------------------------------------
// Shared pieces

CString ForceText(DWORD dwForceKinds, const CString& strForceName)
{
    // A named force takes the place of the kinds entirely.
    if (!strForceName.IsEmpty())
        return strForceName;
    // Positions and roles are worded as two lists, each joined by "or ". The joiner is reset
    // between the lists, so a position and a role run together: center plus assault gives "center
    // assault force ".
    static const EventText POSITIONS[] = {
        {FORCE_CENTER, "center "}, {FORCE_RIGHT_FLANK, "right flank "}, {FORCE_LEFT_FLANK, "left flank "}};
    static const EventText ROLES[] = {{FORCE_SUPPORT, "support force "},
                                      {FORCE_BREACH, "breach force "},
                                      {FORCE_ASSAULT, "assault force "},
                                      {FORCE_INDIRECT_FIRE, "indirect fire "},
                                      {FORCE_RESERVE, "reserve "}};
    CString text;
    CString joiner;
    for (const EventText& word : POSITIONS)
    {
        if ((dwForceKinds & word.dwMask) == 0)
            continue;
        text += joiner + word.pszText;
        joiner = "or ";
    }
    joiner.Empty();
    for (const EventText& word : ROLES)
    {
        if ((dwForceKinds & word.dwMask) == 0)
            continue;
        text += joiner + word.pszText;
        joiner = "or ";
    }
    // Every word ends in a space, so a non-empty result keeps a trailing space. With no kinds set,
    // the result is empty.
    return text;
}

BOOL CompareByRelation(double value, double threshold, DWORD dwRelation)
{
    // The set bits are combined with OR: less with equal means "at most", and a relation of 0 is
    // never met. Int counts convert to double without loss.
    return ((dwRelation & RELATION_LESS) != 0 && value < threshold) ||
           ((dwRelation & RELATION_EQUAL) != 0 && value == threshold) ||
           ((dwRelation & RELATION_GREATER) != 0 && value > threshold) ||
           ((dwRelation & RELATION_NOT_EQUAL) != 0 && value != threshold);
}

namespace order_condition
{
void DropGroup(CHierarchyArray*& pGroup, BOOL& bOwns)
{
    // A borrowed group is only forgotten, never deleted.
    if (bOwns)
        delete pGroup;
    pGroup = nullptr;
    bOwns = FALSE;
}

void ResolveInto(CHierarchyArray*& pGroup, BOOL& bOwns, CUOrdAIOrderData* pDivision, CUOrdAIOrderDataArray* pItems,
                 CKDRUnits* pUnits, CKDRDatabase* pDatabase, CHierarchyPlatoon* pElement, DWORD dwForceKinds,
                 int nRoleMask, const CString& strForceName, int nSide, CHierarchyPlatoon** ppElement)
{
    // The old group is dropped first, so a failed resolution leaves no group rather than the
    // previous one.
    DropGroup(pGroup, bOwns);
    // A division that was passed in is used as given. Otherwise the first divide-force item among
    // pItems is used.
    if (pDivision == nullptr && pItems != nullptr)
        pDivision = pItems->FindByType(AIDATA_DIVIDE_FORCE);
    // An item of another class becomes null, and ViewForce then resolves without a division.
    auto* pDivide = dynamic_cast<CUOrdAIOrderDataDivideForce*>(pDivision);
    pGroup = ViewForce(pDivide, pUnits, pDatabase, pElement, static_cast<int>(dwForceKinds), nRoleMask, strForceName,
                       nSide, ppElement);
    // Any group ViewForce returns is treated as owned, and the next DropGroup deletes it.
    bOwns = pGroup != nullptr;
}

namespace
{
// Adds the positions of live, uncarried units under the container to the running sums, recursing
// into nested platoons. nCount counts the units added.
void SumPositions(const CHierarchyPlatoon& container, const unit_lookup::CUnitLookup& lookup, double& dX, double& dY,
                  int& nCount)
{
    for (int i = 0; i < container.GetSize(); ++i)
    {
        // Told apart by class record, as a dynamic cast would: the
        // conditions ask this of every platoon on every pass. A plain
        // element, nearly every child, is known by its record alone (no
        // class derives from both an element and a platoon).
        CObject* pChild = container.GetChild(i);
        // A null child has no class and adds nothing.
        const CRuntimeClass* pClass = pChild != nullptr ? pChild->GetRuntimeClass() : nullptr;
        const CRuntimeClass* pElementClass = RUNTIME_CLASS(CHierarchyElement);
        if (pClass != nullptr && pClass != pElementClass && pClass->IsDerivedFrom(RUNTIME_CLASS(CHierarchyPlatoon)))
        {
            SumPositions(*static_cast<const CHierarchyPlatoon*>(pChild), lookup, dX, dY, nCount);
            continue;
        }
        // Children that are neither platoons nor elements get a null unit and are skipped.
        const auto* pElement =
            pClass != nullptr && (pClass == pElementClass || pClass->IsDerivedFrom(pElementClass))
                ? static_cast<const CHierarchyElement*>(pChild)
                : nullptr;
        // The element's GetUnit, read in line.
        const CUnit* pUnit =
            pElement != nullptr ? lookup.Get(pElement->m_nUnit, pElement->m_nArray, container.m_nSide) : nullptr;
        // Destroyed units and units riding in a carrier add nothing, so a carried squad does not
        // move the average.
        if (pUnit == nullptr || pUnit->m_bDestroyed || pUnit->IsCarried())
            continue;
        dX += pUnit->m_fX;
        dY += pUnit->m_fY;
        ++nCount;
    }
}
}  // namespace

BOOL GroupPosition(const CHierarchyPlatoon& group, CKDRUnits* pUnits, float& fX, float& fY)
{
    double dX = 0.0;
    double dY = 0.0;
    int nCount = 0;
    // One lookup over the units is built for the whole walk and passed down by reference.
    SumPositions(group, unit_lookup::CUnitLookup(pUnits), dX, dY, nCount);
    // Units at (100, 200) and (300, 400) average to (200, 300). With no units counted, both
    // coordinates are unset and the answer is FALSE.
    fX = nCount > 0 ? static_cast<float>(dX / nCount) : kUnsetFloat;
    fY = nCount > 0 ? static_cast<float>(dY / nCount) : kUnsetFloat;
    return nCount > 0;
}

void ItemCentre(CUOrdAIOrderData* pItem, float& fX, float& fY)
{
    // Both coordinates are preset so that an item writing nothing leaves them unset.
    fX = kUnsetFloat;
    fY = kUnsetFloat;
    if (pItem != nullptr)
        pItem->GetCentre(&fX, &fY);
}

CString Number(int nValue)
{
    CString text;
    text.Format("%d", nValue);
    return text;
}

CString CountRelation(DWORD dwRelation, int nThreshold)
{
    const CString n = Number(nThreshold);
    const BOOL bLess = (dwRelation & RELATION_LESS) != 0;
    const BOOL bMore = (dwRelation & RELATION_GREATER) != 0;
    const BOOL bEqual = (dwRelation & RELATION_EQUAL) != 0;
    // The order is the same as in the Distance sentence. Each phrase ends in a space for the noun
    // that follows: less with equal and 3 gives "3 or less ". Equal alone gives an empty string.
    if (bLess && bEqual)
        return n + " or less ";
    if (bLess)
        return "less than " + n + " ";
    if (bMore && bEqual)
        return n + " or more ";
    if (bMore)
        return "more than " + n + " ";
    if ((dwRelation & RELATION_NOT_EQUAL) != 0)
        return "any ammount other than " + n + " ";
    return CString();
}
}  // namespace order_condition

using namespace order_condition;

// ---------------------------------------------------------------------------
// Call Back

void CConditionCallBack::AttachToElement(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRDatabase* pDatabase)
{
    // A database is only needed when m_nFirstWord is not negative. Without an element or units,
    // nothing is attached.
    if (pElement == nullptr || pUnits == nullptr || (pDatabase == nullptr && m_nFirstWord >= 0))
        return;
    pElement->AttachCallBackUnits(&m_records, m_nFirstWord, pUnits, pDatabase);
}

int CConditionCallBack::Update(CUOrdAIOrderDataArray* pItems, CConditionArray*, CHierarchyPlatoon* pElement,
                               CKDRUnits* pUnits, CKDRObstacles*, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    // Binding and attaching happen on every update, in that order. The answer is always 1.
    BindDataItems(pItems, pElement, pUnits, pDatabase, pMap);
    AttachToElement(pElement, pUnits, pDatabase);
    return 1;
}

int CConditionCallBack::OnUnitEvent(DWORD dwMask, DWORD e1, DWORD e2, DWORD e3, DWORD, DWORD, DWORD)
{
    // With no watched records there is nothing to wait for, so the event counts as met.
    if (m_records.GetSize() == 0)
        return 1;
    // e1, e2 and e3 are read as the unit index, group and side of the unit the event concerns.
    const int nUnit = static_cast<int>(e1);
    const int nGroup = static_cast<int>(e2);
    const int nSide = static_cast<int>(e3);
    // The index advances only when no record was removed, so a removal does not skip the next
    // record.
    for (int i = 0; i < m_records.GetSize();)
    {
        CConditionCallBackUnit* pRecord = m_records.GetAt(i);
        const BOOL bMatch = pRecord != nullptr && pRecord->m_nUnit == nUnit && pRecord->m_nSide == nSide &&
                            (pRecord->m_nGroup == nGroup || nSide == 0);
        if (bMatch)
        {
            // An awaited event marks the record done and keeps it. A record that is done stays
            // done.
            if ((dwMask & m_dwEventMask) != 0)
            {
                pRecord->m_bDone = TRUE;
            }
            else if ((dwMask & kEventsEndingAnyWatch) != 0 ||
                     ((dwMask & kEventsEndingMoveWatch) != 0 && (m_dwEventMask & kMoveWatches) != 0))
            {
                // Otherwise an ending event drops the record. Any-watch enders always drop it;
                // mounted or stuck drop it only when the watcher waits on stops, breaches or
                // moves. A dropped unit no longer keeps the watch open.
                m_records.RemoveAt(i);
                continue;
            }
        }
        ++i;
    }
    // Met once no remaining record is still undone. Removing every record also meets it.
    for (int i = 0; i < m_records.GetSize(); ++i)
    {
        const CConditionCallBackUnit* pRecord = m_records.GetAt(i);
        if (pRecord != nullptr && !pRecord->m_bDone)
            return 0;
    }
    return 1;
}

int CConditionCallBack::Evaluate(CUOrdAIOrderDataArray*, CConditionArray*, CHierarchyPlatoon*, CKDRUnits*,
                                 CKDRObstacles*, CKDRDatabase*, CKDRGameMap*)
{
    // The same test as at the end of OnUnitEvent, without taking an event. No records answers 1.
    for (int i = 0; i < m_records.GetSize(); ++i)
    {
        const CConditionCallBackUnit* pRecord = m_records.GetAt(i);
        if (pRecord != nullptr && !pRecord->m_bDone)
            return 0;
    }
    return 1;
}

void CConditionCallBack::GetDescription(CString& text, CHierarchyPlatoon* pElement, CKDRUnits*, CKDRDatabase*,
                                        CKDRGameMap*)
{
    const char* pszEvent = "met callback condition";
    // The mask must match exactly. For example, 0x200 gives the element's name followed by "has
    // completed its current move."
    for (const EventText& entry : EVENT_TEXTS)
    {
        if (entry.dwMask == m_dwEventMask)
            pszEvent = entry.pszText;
    }
    text = ElementName(pElement) + " " + pszEvent + ".";
}

// ---------------------------------------------------------------------------
// Call Back Count and Call Back Snap Shot

int CConditionCallBackCount::Evaluate(CUOrdAIOrderDataArray* pItems, CConditionArray*, CHierarchyPlatoon* pElement,
                                      CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                                      CKDRGameMap* pMap)
{
    if (pElement == nullptr)
        return 0;
    // The points are cleared before binding, so only an objective or breach lane seen on this pass
    // can set them.
    m_fX1 = m_fY1 = m_fX2 = m_fY2 = kUnsetFloat;
    DropGroup(m_pGroup, m_bOwnsGroup);
    BindDataItems(pItems, pElement, pUnits, pDatabase, pMap);
    if (m_pGroup == nullptr)
        ResolveInto(m_pGroup, m_bOwnsGroup, nullptr, pItems, pUnits, pDatabase, pElement, m_dwForceKinds, kUnset,
                    m_strForceName, kUnset);
    if (m_pGroup == nullptr)
        return 0;
    float fDistance = kUnsetFloat;
    // The lane length is worked out only for a breach-passed watch with both points set. Ends at
    // (100, 100) and (400, 500) give 500.
    if (m_dwEventMask == kEventBreachPassed && m_fX1 >= 0.0f && m_fY1 >= 0.0f && m_fX2 >= 0.0f && m_fY2 >= 0.0f)
        fDistance = std::hypot(m_fX2 - m_fX1, m_fY2 - m_fY1);
    return m_pGroup->TestCount(m_dwEventMask, pUnits, pObstacles, pDatabase, pMap, m_nRequiredCount, m_nSecondWord,
                               fDistance, m_fX1, m_fY1);
}

int CConditionCallBackCount::SetFromDataItem(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pItems,
                                             CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                             CKDRGameMap*)
{
    if (pItem == nullptr)
        return 1;
    switch (pItem->GetType())
    {
    // An objective's centre becomes the first point. A breach lane bound later measures its
    // nearest end from that point.
    case AIDATA_OBJECTIVE: ItemCentre(pItem, m_fX1, m_fY1); break;
    case AIDATA_DIVIDE_FORCE:
        ResolveInto(m_pGroup, m_bOwnsGroup, pItem, pItems, pUnits, pDatabase, pElement, m_dwForceKinds, kUnset,
                    m_strForceName, kUnset);
        break;
    case AIDATA_FORCE_PERCENTAGE:
        // The percentage goes into the second word that TestCount receives.
        m_nSecondWord = static_cast<const CUOrdAIOrderDataForcePercentage*>(pItem)->m_nPercentage;
        break;
    case AIDATA_NUMBER_OF_VEHICLES:
        m_nRequiredCount = static_cast<const CUOrdAIOrderDataNumberOfVehicles*>(pItem)->m_nVehicleNumber;
        break;
    case AIDATA_BREACH_LANE:
        // Only a breach-passed watch takes a lane. The nearest end is found from the first point
        // and written into the second.
        if (m_dwEventMask == kEventBreachPassed)
            static_cast<CUOrdAIOrderDataBreachLane*>(pItem)->GetNearestLaneEnd(m_fX1, m_fY1, m_fX2, m_fY2);
        break;
    default: break;
    }
    return 1;
}

void CConditionCallBackCount::GetDescription(CString& text, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                             CKDRDatabase* pDatabase, CKDRGameMap*)
{
    const CString e = ElementName(pElement);
    const CString f = ForceText(m_dwForceKinds, m_strForceName);
    // Counts are worded when a required count is set and the element's live vehicles are at or
    // under it; otherwise the percentage is worded. A required count of 4 with 3 live vehicles
    // gives the count sentence.
    if (m_nRequiredCount >= 0 && pElement != nullptr &&
        pElement->CountLiveVehicles(0, pUnits, pDatabase, FALSE) <= m_nRequiredCount)
        text = Number(m_nRequiredCount) + "vehicles" + (e.IsEmpty() ? " " : " from ");
    else
        text = Number(m_nSecondWord) + "%" + (e.IsEmpty() ? " " : " of ");
    if (!e.IsEmpty())
        text += e + " ";
    // With no force words, the sentence ends with the general phrase.
    text += f.IsEmpty() ? CString(" met callback condition.") : f;
}

// ---------------------------------------------------------------------------
// Vehicle Count

CHierarchyArray* CConditionVehicleCount::ResolveOwnForce(CUOrdAIOrderDataArray* pItems, CHierarchyPlatoon* pElement,
                                                         CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                                                         CHierarchyPlatoon** ppWhole)
{
    // Cleared first, so callers never see an element left from an earlier call.
    if (ppWhole != nullptr)
        *ppWhole = nullptr;
    // The group is dropped, the data items are bound, and the default resolution runs only if no
    // group was set.
    DropGroup(m_pGroup, m_bOwnsGroup);
    BindDataItems(pItems, pElement, pUnits, pDatabase, pMap);
    if (m_pGroup == nullptr)
        ResolveInto(m_pGroup, m_bOwnsGroup, nullptr, pItems, pUnits, pDatabase, pElement, m_dwForceKinds,
                    GetResolveRoleMask(), m_strForceName, kUnset, ppWhole);
    // Null when the force falls back on the element. In that case *ppWhole, when requested, holds
    // that element.
    return m_pGroup;
}

int CConditionVehicleCount::Evaluate(CUOrdAIOrderDataArray* pItems, CConditionArray*, CHierarchyPlatoon* pElement,
                                     CKDRUnits* pUnits, CKDRObstacles*, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return 0;
    // A force falling back on the element is counted in the element
    // itself, as a view of it would count.
    CHierarchyPlatoon* pWhole = nullptr;
    const CHierarchyPlatoon* pForce = ResolveOwnForce(pItems, pElement, pUnits, pDatabase, pMap, &pWhole);
    if (pForce == nullptr)
        pForce = pWhole;
    if (pForce == nullptr)
        return 0;
    // The description words this test as a live-vehicle count at or above m_nThreshold, for the
    // roles in m_dwRoleMask.
    return pForce->HasLiveVehicles(m_dwRoleMask, m_nThreshold, pUnits, pDatabase) ? 1 : 0;
}

int CConditionVehicleCount::SetFromDataItem(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pItems,
                                            CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                            CKDRGameMap*)
{
    if (pItem == nullptr)
        return 1;
    switch (pItem->GetType())
    {
    case AIDATA_DIVIDE_FORCE:
        ResolveInto(m_pGroup, m_bOwnsGroup, pItem, pItems, pUnits, pDatabase, pElement, m_dwForceKinds,
                    GetResolveRoleMask(), m_strForceName, kUnset);
        break;
    case AIDATA_NUMBER_OF_VEHICLES:
        m_nThreshold = static_cast<const CUOrdAIOrderDataNumberOfVehicles*>(pItem)->m_nVehicleNumber;
        break;
    case AIDATA_SPECIFIED_FORCE:
    {
        const auto* pForce = static_cast<const CUOrdAIOrderDataSpecifiedForce*>(pItem);
        // A specified force resolves at once with its own kinds, unit types and name. The
        // condition's own force fields are left unchanged, so the default resolution on a later
        // pass still uses the stored ones.
        ResolveInto(m_pGroup, m_bOwnsGroup, nullptr, pItems, pUnits, pDatabase, pElement,
                    CUOrdAIOrderData::ForceTypesToRoleFlags(pForce->m_dwForceMask),
                    static_cast<int>(pForce->m_dwUnitTypes), pForce->m_strUnitName, kUnset);
        break;
    }
    default: break;
    }
    return 1;
}

void CConditionVehicleCount::GetDescription(CString& text, CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*, CKDRGameMap*)
{
    const CString roles = RoleWords(m_dwRoleMask);
    const CString force = ForceText(m_dwForceKinds, m_strForceName);
    text = "Number of ";
    if (!roles.IsEmpty())
        text += roles + " ";
    text += "vehicles";
    if (!force.IsEmpty())
        text += " in " + force;
    text += " is greater than or equal to " + Number(m_nThreshold) + ".";
}

// ---------------------------------------------------------------------------
// Force Percentage

int CConditionForcePercentage::Evaluate(CUOrdAIOrderDataArray* pItems, CConditionArray*, CHierarchyPlatoon* pElement,
                                        CKDRUnits* pUnits, CKDRObstacles*, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    // Reset at the start of every pass, so a vehicle count applies only if it is set again during
    // this pass.
    m_nCountThreshold = kUnset;
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return 0;
    if (ResolveOwnForce(pItems, pElement, pUnits, pDatabase, pMap) == nullptr)
        return 0;
    // The FALSE and TRUE counts serve as the share's numerator and denominator.
    const int nLive = m_pGroup->CountLiveVehicles(0, pUnits, pDatabase, FALSE);
    // A set vehicle count takes priority over the percentage: the condition fires once the count
    // below falls under it.
    if (m_nCountThreshold >= 0)
        return nLive < m_nCountThreshold ? 1 : 0;
    const int nAll = m_pGroup->CountLiveVehicles(0, pUnits, pDatabase, TRUE);
    // A force with nothing to count fires at once, and the division below is never reached with a
    // zero base.
    if (nAll <= 0)
        return 1;
    // 6 of 10 gives 60, which fires for a percent of 75 but not for 60.
    const float fPercentage = static_cast<float>(nLive) / static_cast<float>(nAll) * 100.0f;
    return fPercentage < static_cast<float>(m_nPercent) ? 1 : 0;
}

int CConditionForcePercentage::SetFromDataItem(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pItems,
                                               CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                               CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pItem == nullptr || pItem->GetType() != AIDATA_FORCE_PERCENTAGE)
        return CConditionVehicleCount::SetFromDataItem(pItem, pItems, pElement, pUnits, pDatabase, pMap);
    const auto* pShare = static_cast<const CUOrdAIOrderDataForcePercentage*>(pItem);
    // The percent is clamped to 0..100. For example, 150 becomes 100, which then fires whenever
    // the share is under 100.
    m_nPercent = std::clamp(pShare->m_nPercentage, 0, 100);
    // An item that has not counted its force's vehicles leaves the share.
    m_nCountThreshold = pShare->m_nVehicleCount > 0 ? pShare->m_nVehicleCount : kUnset;
    return 1;
}

void CConditionForcePercentage::GetDescription(CString& text, CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*,
                                               CKDRGameMap*)
{
    text = CString("Percentage of ") + "vehicles" + " in " + ForceText(m_dwForceKinds, m_strForceName) +
           " is less than " + Number(m_nPercent);
}

// ---------------------------------------------------------------------------
// Number Of Targets and Number Of Breachers

int CConditionNumberOfTargets::Evaluate(CUOrdAIOrderDataArray* pItems, CConditionArray*, CHierarchyPlatoon* pElement,
                                        CKDRUnits* pUnits, CKDRObstacles*, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return 0;
    // The area is emptied on every pass before binding.
    m_area.SetRectEmpty();
    if (ResolveOwnForce(pItems, pElement, pUnits, pDatabase, pMap) == nullptr)
        return 0;
    // The collected array is held in a unique_ptr, so it is deleted on leaving.
    std::unique_ptr<CUnitRefArray> pContacts(
        m_pGroup->CollectContacts(pUnits, pDatabase, static_cast<int>(m_dwRoleMask), m_area));
    // No array counts as zero contacts.
    const int nCount = pContacts != nullptr ? pContacts->GetSize() : 0;
    return CompareByRelation(nCount, m_nThreshold, m_dwRelation) ? 1 : 0;
}

int CConditionNumberOfTargets::SetFromDataItem(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pItems,
                                               CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                               CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pItem == nullptr)
        return 1;
    switch (pItem->GetType())
    {
    case AIDATA_OBJECTIVE:
        // The first objective's bounds are kept, and later objectives leave the area alone. A
        // location item can still replace it.
        if (m_area.IsRectEmpty())
        {
            const auto* pObjective = static_cast<const CUOrdAIOrderDataObjective*>(pItem);
            m_area.SetRect(pObjective->m_nLeft, pObjective->m_nTop, pObjective->m_nRight, pObjective->m_nBottom);
        }
        return 1;
    case AIDATA_DIVIDE_FORCE:
        ResolveInto(m_pGroup, m_bOwnsGroup, pItem, pItems, pUnits, pDatabase, pElement, m_dwForceKinds, kUnset,
                    m_strForceName, kUnset);
        return 1;
    case AIDATA_SBF_LOCATION:
    {
        const auto* pLocation = static_cast<const CUOrdAIOrderDataSBFLocation*>(pItem);
        // The placed area is a centre and radius, turned into its bounding square rounded to whole
        // units. Centre (100.4, 200) with radius 50 gives (50, 150) to (150, 250).
        const float fX = pLocation->m_afPlacedArea[0];
        const float fY = pLocation->m_afPlacedArea[1];
        const float fR = pLocation->m_afPlacedArea[2];
        m_area.SetRect(static_cast<int>(std::lround(fX - fR)), static_cast<int>(std::lround(fY - fR)),
                       static_cast<int>(std::lround(fX + fR)), static_cast<int>(std::lround(fY + fR)));
        return 1;
    }
    // Every other kind, including the share and the specified force, goes to Vehicle Count.
    default: return CConditionVehicleCount::SetFromDataItem(pItem, pItems, pElement, pUnits, pDatabase, pMap);
    }
}

void CConditionNumberOfTargets::GetDescription(CString& text, CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*,
                                               CKDRGameMap*)
{
    const CString force = ForceText(m_dwForceKinds, m_strForceName);
    const CString roles = RoleWords(m_dwRoleMask);
    text = (force.IsEmpty() ? CString("Force") : force) + " detects " + CountRelation(m_dwRelation, m_nThreshold);
    if (!roles.IsEmpty())
        text += roles + " ";
    text += "vehicles.";
}

int CConditionNumberOfBreachers::Evaluate(CUOrdAIOrderDataArray* pItems, CConditionArray* pOwner,
                                          CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                          CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return 0;
    // The targets pass runs for what it leaves behind, the resolved group and the area, and its
    // answer is ignored.
    CConditionNumberOfTargets::Evaluate(pItems, pOwner, pElement, pUnits, pObstacles, pDatabase, pMap);
    if (m_pGroup == nullptr)
        return 0;
    // The obstacle kinds bound from a line are passed on to the breacher count.
    const int nCount = m_pGroup->CountBreachers(pUnits, pDatabase, m_nFurther);
    return CompareByRelation(nCount, m_nThreshold, m_dwRelation) ? 1 : 0;
}

int CConditionNumberOfBreachers::SetFromDataItem(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pItems,
                                                 CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                                 CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    // The obstacle line's count value is the obstacle kinds to breach.
    if (pItem != nullptr && pItem->GetType() == AIDATA_OBSTACLE_LINE)
    {
        m_nFurther = static_cast<int>(static_cast<const CUOrdAIOrderDataObstacleLine*>(pItem)->m_dwObstacleTypes);
        return 1;
    }
    return CConditionNumberOfTargets::SetFromDataItem(pItem, pItems, pElement, pUnits, pDatabase, pMap);
}

void CConditionNumberOfBreachers::GetDescription(CString& text, CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*,
                                                 CKDRGameMap*)
{
    const CString force = ForceText(m_dwForceKinds, m_strForceName);
    text = (force.IsEmpty() ? CString("Force") : force) + " has " + CountRelation(m_dwRelation, m_nThreshold) +
           " engineer vehicles remaining.";
}
