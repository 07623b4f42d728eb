// The order conditions that test a force's state, place and time: Unit
// Status, Distance, AI Time Limit, Event Box and Compare Event Boxes.
//
// Distance's own field is in tens of metres, as its sentence (times 10,
// " m") and the common weapon range it takes values from (an average of
// weapon ranges, in tens of metres) have it, while the force's distance
// from the point is measured in metres: the test compares the metres with
// ten times the field, so that a force told to close to 3000 m need not
// come within 300 m. Stored values and sentences are as they were.

#include "mission/ConditionKinds.h"
#include "mission/OrderConditionSupport.h"

#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitMoveSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace order_condition;

namespace
{
// A mode of travel whose mode word holds this moves on foot.
constexpr int kTravelDismounted = 0x2;
// Tens of metres to metres.
constexpr float kMetresPerField = 10.0f;
// The status the event box tallies: inside the area.
constexpr DWORD kStatusInArea = 0x8000;

// Gives an empty name for a null element, so the sentence builders can test IsEmpty and leave the
// force words out.
CString ElementName(const CHierarchyPlatoon* pElement) { return pElement != nullptr ? pElement->m_strName : CString(); }

// Every attached element still standing has a unit, alive, in the state.
BOOL AllUnitsMeet(const CHierarchyPlatoon& container, CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nStatus)
{
    // Walks the children depth first. A nested platoon is searched whole, and its first failure
    // ends the whole walk with FALSE.
    for (int i = 0; i < container.GetSize(); ++i)
    {
        CObject* pChild = container.GetChild(i);
        // A platoon child is tested on its own m_nSide, since the recursion passes the inner
        // container.
        if (const auto* pInner = dynamic_cast<const CHierarchyPlatoon*>(pChild))
        {
            if (!AllUnitsMeet(*pInner, pUnits, pDatabase, nStatus))
                return FALSE;
            continue;
        }
        // Children that are neither platoons nor elements are skipped, as are detached or
        // destroyed elements. A container with none left answers TRUE.
        const auto* pElement = dynamic_cast<const CHierarchyElement*>(pChild);
        if (pElement == nullptr || pElement->m_bDetached || pElement->m_bDestroyed)
            continue;
        // The unit is looked up on the container's side. A missing or destroyed unit fails the
        // test just as a unit outside the state does.
        CUnit* pUnit = pElement->GetUnit(pUnits, container.m_nSide);
        if (pUnit == nullptr || pUnit->m_bDestroyed || !pUnit->MeetsStatus(pDatabase, nStatus))
            return FALSE;
    }
    // An empty container, or one whose elements were all skipped, meets the state by default.
    return TRUE;
}

// The unit state a Unit Status code and its wanted flag test; 0 for none.
int TestCodeOf(int nStatusCode, BOOL bWanted)
{
    // Only codes 2 and 4 depend on the wanted flag. The others test one state either way, and
    // Evaluate uses m_bWanted to choose between "all" and "not all". Any other code gives 0, which
    // Evaluate treats as never fired.
    switch (nStatusCode)
    {
    case 2: return bWanted ? UNIT_STATUS_MOUNTED : UNIT_STATUS_DISMOUNTED;
    case 4: return bWanted ? UNIT_STATUS_CARRIER_FULL : UNIT_STATUS_CARRIER_EMPTY;
    case 0x10: return UNIT_STATUS_EMPLACED;
    case 0x20: return UNIT_STATUS_BREACHING;
    case 0x40: return UNIT_STATUS_BREACHES_USED;
    default: return 0;
    }
}

// One row of sentence words for each Unit Status code. GetDescription takes the row whose nCode
// matches, and then the wanted or unwanted predicate.
struct StatusWords
{
    int nCode;
    const char* pszSubject;
    const char* pszWanted;
    const char* pszUnwanted;
};
// The codes match those in TestCodeOf. A code missing here leaves the subject and predicate empty.
const StatusWords STATUS_WORDS[] = {
    {2, "Dismounts", "have all mounted", "have all dismounted"},
    {4, "Personnel carriers", "are all full", "are not all full"},
    {0x10, "Vehicles", "are all emplaced", "are not all emplaced"},
    {0x20, "Breaching vehicles", "are all breaching", "are not all breaching"},
    {0x40, "Deployable breach vehicles", "have no breaches remaining", "have breaches remaining"},
};

// A point counts as set only when both coordinates are above zero, so any coordinate at or below
// zero reads as unset.
BOOL IsSet(float fX, float fY) { return fX > 0.0f && fY > 0.0f; }
}  // namespace

// ---------------------------------------------------------------------------
// Unit Status

int CConditionUnitStatus::Evaluate(CUOrdAIOrderDataArray* pItems, CConditionArray*, CHierarchyPlatoon* pElement,
                                   CKDRUnits* pUnits, CKDRObstacles*, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    // Without the element, units or database no force can be resolved, so the condition stays
    // unfired.
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return 0;
    // The previous pass's group is dropped first. Any group used below must therefore come from
    // this pass, either from binding the data items or from the fallback resolution.
    DropGroup(m_pGroup, m_bOwnsGroup);
    BindDataItems(pItems, pElement, pUnits, pDatabase, pMap);
    // m_bFired is set by a matching mode-of-travel item in SetFromDataItem and skips the unit
    // check. Nothing in this method clears it.
    if (m_bFired)
        return 1;
    // No divide-force item gave a group, so the first divide-force item among pItems is used, with
    // no role mask or side.
    if (m_pGroup == nullptr)
        ResolveInto(m_pGroup, m_bOwnsGroup, nullptr, pItems, pUnits, pDatabase, pElement, m_dwForceKinds, kUnset,
                    m_strForceName, kUnset);
    if (m_pGroup == nullptr)
        return 0;
    // A status code with no test never fires.
    const int nTest = TestCodeOf(m_nStatusCode, m_bWanted);
    if (nTest == 0)
        return 0;
    const BOOL bAll = AllUnitsMeet(*m_pGroup, pUnits, pDatabase, nTest);
    // Dismounted and carriers-empty answer "all", whatever was wanted.
    const BOOL bAnswersAll = nTest == UNIT_STATUS_DISMOUNTED || nTest == UNIT_STATUS_CARRIER_EMPTY;
    // Tracing the cases: code 2 wanted tests MOUNTED and fires when all units are mounted. Code 2
    // unwanted tests DISMOUNTED, an "answers all" state, and fires when all are dismounted. Code
    // 0x10 unwanted tests EMPLACED and fires when not all are emplaced.
    return (m_bWanted && bAll) || (bAnswersAll && bAll) || (!m_bWanted && !bAll && !bAnswersAll) ? 1 : 0;
}

int CConditionUnitStatus::SetFromDataItem(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pItems,
                                          CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                          CKDRGameMap*)
{
    // A null item changes nothing. Every path answers 1.
    if (pItem == nullptr)
        return 1;
    // A divide-force item replaces the group with that item's force.
    if (pItem->GetType() == AIDATA_DIVIDE_FORCE)
    {
        ResolveInto(m_pGroup, m_bOwnsGroup, pItem, pItems, pUnits, pDatabase, pElement, m_dwForceKinds, kUnset,
                    m_strForceName, kUnset);
    }
    else if (pItem->GetType() == AIDATA_MODE_OF_TRAVEL && (m_nStatusCode == 2 || m_nStatusCode == 4))
    {
        // The fired flag is set when the item's on-foot bit matches the wanted flag. Bit set with
        // m_bWanted TRUE fires, and bit clear with m_bWanted FALSE fires. Other status codes
        // ignore travel items.
        const BOOL bOnFoot =
            (static_cast<const CUOrdAIOrderDataModeOfTravel*>(pItem)->m_nTravelMode & kTravelDismounted) != 0;
        // m_bWanted is turned into a bool before the comparison, so any nonzero BOOL counts as
        // TRUE.
        if (bOnFoot == (m_bWanted != FALSE))
            m_bFired = TRUE;
    }
    return 1;
}

void CConditionUnitStatus::GetDescription(CString& text, CHierarchyPlatoon* pElement, CKDRUnits*, CKDRDatabase*,
                                          CKDRGameMap*)
{
    CString subject;
    CString predicate;
    // A code outside the table leaves both words empty, and the sentence is then just the force
    // and a full stop.
    for (const StatusWords& words : STATUS_WORDS)
    {
        if (words.nCode != m_nStatusCode)
            continue;
        subject = words.pszSubject;
        predicate = m_bWanted ? words.pszWanted : words.pszUnwanted;
    }
    // A named or role-described force comes first. With neither, the element's own name is used.
    CString force = ForceText(m_dwForceKinds, m_strForceName);
    if (force.IsEmpty())
        force = ElementName(pElement);
    text.Empty();
    if (!subject.IsEmpty())
        text += subject + " from ";
    if (!force.IsEmpty())
        text += force + " ";
    text += predicate + ".";
}

// ---------------------------------------------------------------------------
// Distance

int CConditionDistance::Evaluate(CUOrdAIOrderDataArray* pItems, CConditionArray*, CHierarchyPlatoon* pElement,
                                 CKDRUnits* pUnits, CKDRObstacles*, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return 0;
    DropGroup(m_pGroup, m_bOwnsGroup);
    BindDataItems(pItems, pElement, pUnits, pDatabase, pMap);
    // With no target point or a negative distance field there is nothing to judge, and the
    // condition stays unfired. A field of zero is accepted.
    if (!IsSet(m_fX, m_fY) || m_fDistance < 0.0f)
        return 0;
    // A force falling back on the element is placed as the element itself,
    // as a view holding it would place it.
    CHierarchyPlatoon* pWhole = nullptr;
    // This resolution runs only when no divide-force item supplied a group. pWhole receives the
    // element that a fallback force resolves to.
    if (m_pGroup == nullptr)
        ResolveInto(m_pGroup, m_bOwnsGroup, nullptr, pItems, pUnits, pDatabase, pElement, m_dwForceKinds, kUnset,
                    m_strForceName, kUnset, &pWhole);
    const CHierarchyPlatoon* pForce = m_pGroup != nullptr ? m_pGroup : pWhole;
    if (pForce == nullptr)
        return 0;
    float fX = kUnsetFloat;
    float fY = kUnsetFloat;
    // If there is no live uncarried unit, or the average has a coordinate not above zero, there is
    // no answer.
    if (!GroupPosition(*pForce, pUnits, fX, fY) || !IsSet(fX, fY))
        return 0;
    // Worked in double. A force at (1000, 2000) and a point at (4000, 6000) are 5000 m apart. With
    // a field of 300 and less-than, the test is 5000 < 3000, which is false.
    const double metres = std::hypot(static_cast<double>(fX) - m_fX, static_cast<double>(fY) - m_fY);
    return CompareByRelation(metres, static_cast<double>(m_fDistance * kMetresPerField), m_dwRelation) ? 1 : 0;
}

int CConditionDistance::SetFromDataItem(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pItems,
                                        CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                        CKDRGameMap*)
{
    if (pItem == nullptr)
        return 1;
    // A scratch point for the firing-position case. The other cases write m_fX/m_fY directly.
    float fX = kUnsetFloat;
    float fY = kUnsetFloat;
    switch (pItem->GetType())
    {
    // An objective always replaces the point with its centre.
    case AIDATA_OBJECTIVE:
        ItemCentre(pItem, m_fX, m_fY);
        break;
    case AIDATA_DIVIDE_FORCE:
        ResolveInto(m_pGroup, m_bOwnsGroup, pItem, pItems, pUnits, pDatabase, pElement, m_dwForceKinds, kUnset,
                    m_strForceName, kUnset);
        return 1;
    // An obstacle line supplies the point only if no point is set yet, so an objective or rally
    // point bound earlier takes priority.
    case AIDATA_OBSTACLE_LINE:
        if (!IsSet(m_fX, m_fY))
            ItemCentre(pItem, m_fX, m_fY);
        break;
    // The rally point is copied as it stands, replacing any earlier point.
    case AIDATA_ORP:
    {
        const auto* pRally = static_cast<const CUOrdAIOrderDataORP*>(pItem);
        m_fX = pRally->m_fPointX;
        m_fY = pRally->m_fPointY;
        break;
    }
    case AIDATA_IF_POSITION_AREA:
    case AIDATA_SBF_LOCATION:
    {
        // The element's own firing position, else the placed position.
        const auto* pLocation = static_cast<const CUOrdAIOrderDataSBFLocation*>(pItem);
        // Names and positions are paired by index, and only as many pairs as both arrays hold are
        // searched.
        const int nNames = std::min(pLocation->m_astrUnitNames.GetSize(), static_cast<int>(pLocation->m_positions.size()));
        // A null element skips the search and goes straight to the placed point.
        for (int i = 0; i < nNames && pElement != nullptr; ++i)
        {
            if (pLocation->m_astrUnitNames.GetAt(i) != pElement->m_strName)
                continue;
            fX = pLocation->m_positions[static_cast<size_t>(i)].fFireX;
            fY = pLocation->m_positions[static_cast<size_t>(i)].fFireY;
            break;
        }
        // With no firing position for this element, or an unset one, the item's placed point is
        // used instead.
        if (!IsSet(fX, fY))
        {
            fX = pLocation->m_afPlacedPoint[0];
            fY = pLocation->m_afPlacedPoint[1];
        }
        // Only a set point replaces the current one. An item with neither position keeps the
        // earlier point but is still recorded as the source item below.
        if (IsSet(fX, fY))
        {
            m_fX = fX;
            m_fY = fY;
        }
        break;
    }
    case AIDATA_BREACH_LANE:
    {
        float fFromX = kUnsetFloat;
        float fFromY = kUnsetFloat;
        // The lane end is chosen from the element's position. Without an element, the starting
        // point passed on stays unset.
        if (pElement != nullptr)
            pElement->GetPosition(fFromX, fFromY, pUnits);
        static_cast<CUOrdAIOrderDataBreachLane*>(pItem)->GetNearestLaneEnd(fFromX, fFromY, m_fX, m_fY);
        break;
    }
    case AIDATA_COMMON_WEAPON_RANGE:
        // The common range becomes the field in tens of metres. Returning here keeps the previous
        // source item name, because a range names no place.
        m_fDistance = static_cast<const CUOrdAIOrderDataCommonWeaponRange*>(pItem)->m_fCommonRange;
        return 1;
    default: return 1;
    }
    // Only the point-giving cases reach this line, so the sentence names the last place item that
    // was bound.
    m_strSourceItem = pItem->m_strName;
    return 1;
}

void CConditionDistance::GetDescription(CString& text, CHierarchyPlatoon* pElement, CKDRUnits*, CKDRDatabase*,
                                        CKDRGameMap*)
{
    CString from = ForceText(m_dwForceKinds, m_strForceName);
    if (from.IsEmpty())
        from = ElementName(pElement);
    char digits[64];
    // Shown in metres to two places. For example, a field of 300 gives "3000.00 m".
    std::snprintf(digits, sizeof digits, "%.2f m", static_cast<double>(m_fDistance * kMetresPerField));
    const CString d = digits;
    // The relation bits are worded in order: less, then greater, each with or without equal.
    // Not-equal is used only when neither less nor greater is set. Equal alone matches no branch
    // and leaves the relation words empty.
    const BOOL bLess = (m_dwRelation & RELATION_LESS) != 0;
    const BOOL bMore = (m_dwRelation & RELATION_GREATER) != 0;
    const BOOL bEqual = (m_dwRelation & RELATION_EQUAL) != 0;
    CString relation;
    if (bLess && bEqual)
        relation = d + " or less";
    else if (bLess)
        relation = "less than " + d;
    else if (bMore && bEqual)
        relation = d + " or more";
    else if (bMore)
        relation = "more than " + d;
    else if ((m_dwRelation & RELATION_NOT_EQUAL) != 0)
        relation = "any ammount other than " + d;
    text = "Distance ";
    if (!from.IsEmpty())
        text += "from " + from + " ";
    if (!m_strSourceItem.IsEmpty())
        text += "to " + m_strSourceItem + " ";
    text += "is " + relation + ".";
}

// ---------------------------------------------------------------------------
// AI Time Limit

int CConditionAITimeLimit::Evaluate(CUOrdAIOrderDataArray* pItems, CConditionArray*, CHierarchyPlatoon* pElement,
                                    CKDRUnits* pUnits, CKDRObstacles*, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return 0;
    // Binding comes before the clock check, so it runs even when there is no clock.
    BindDataItems(pItems, pElement, pUnits, pDatabase, pMap);
    const CPlayService* pPlay = GetPlayService();
    // With no play service or game clock there is no elapsed time, and the condition stays
    // unfired.
    if (pPlay == nullptr || pPlay->GetGameClock() == nullptr)
        return 0;
    // Fires once elapsed time reaches the limit. A zero limit fires on the first pass that has a
    // clock.
    return pPlay->GetGameClock()->m_tsElapsed >= m_tsLimit ? 1 : 0;
}

int CConditionAITimeLimit::SetFromDataItem(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon*,
                                           CKDRUnits*, CKDRDatabase*, CKDRGameMap*)
{
    // Only a time item changes the limit. A null item or any other kind leaves it as it was.
    if (pItem != nullptr && pItem->GetType() == AIDATA_TIME)
        m_tsLimit = static_cast<const CUOrdAIOrderDataTime*>(pItem)->m_tsTime;
    return 1;
}

void CConditionAITimeLimit::GetDescription(CString& text, CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*,
                                           CKDRGameMap*)
{
    text = "Elapsed time is greater than or equal to ";
    // A zero limit is written as "zero" rather than as a row of zero fields.
    text += m_tsLimit.GetTotalSeconds() == 0 ? CString("zero")
                                             : m_tsLimit.Format("%D days, %H hours, %M minutes, %S seconds");
}

// ---------------------------------------------------------------------------
// Event Box

int CConditionEventBox::Evaluate(CUOrdAIOrderDataArray* pItems, CConditionArray*, CHierarchyPlatoon* pElement,
                                 CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                                 CKDRGameMap* pMap)
{
    // -1 means no count this pass. Compare Event Boxes reads m_nLastCount after calling this
    // method, so every early return leaves it at -1.
    m_nLastCount = -1;
    if (pElement == nullptr)
        return 0;
    DropGroup(m_pGroup, m_bOwnsGroup);
    BindDataItems(pItems, pElement, pUnits, pDatabase, pMap);
    // In detect mode the role mask stays unset, because m_nValue then serves as the contact filter
    // below. Otherwise m_nValue narrows the force itself. The element's side is passed.
    if (m_pGroup == nullptr)
        ResolveInto(m_pGroup, m_bOwnsGroup, nullptr, pItems, pUnits, pDatabase, pElement, m_dwForceKinds,
                    m_bDetect ? kUnset : m_nValue, m_strForceName, pElement->m_nSide);
    if (m_pGroup == nullptr)
        return 0;
    if (m_bDetect)
    {
        // Detect mode counts contacts in the box on the group's side. Without a unit list the
        // count is 0, which can still satisfy a less-than or not-equal relation.
        m_nLastCount = pUnits != nullptr ? pUnits->CountContactsInArea(m_nX1, m_nY1, m_nX2, m_nY2, m_bEllipse, m_nValue,
                                                                        pDatabase, TRUE, m_pGroup->m_nSide)
                                         : 0;
    }
    else
    {
        int nCounted = 0;
        // Otherwise the group's own units in the box are tallied with the in-area status. The
        // returned value is the count used, and nCounted is not read afterwards.
        m_nLastCount = m_pGroup->TestInArea(kStatusInArea, FALSE, FALSE, pUnits, pObstacles, pDatabase, pMap, nCounted,
                                            kUnsetFloat, kUnsetFloat, kUnsetFloat,
                                            CRect(m_nX1, m_nY1, m_nX2, m_nY2), m_bEllipse);
    }
    // A negative count from either test gives no answer.
    if (m_nLastCount < 0)
        return 0;
    return CompareByRelation(m_nLastCount, m_nThreshold, m_dwRelation) ? 1 : 0;
}

int CConditionEventBox::SetFromDataItem(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pItems,
                                        CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                        CKDRGameMap*)
{
    if (pItem == nullptr)
        return 1;
    // The force is resolved on the element's side. With no element, the side is unset.
    const int nSide = pElement != nullptr ? pElement->m_nSide : kUnset;
    switch (pItem->GetType())
    {
    case AIDATA_OBJECTIVE:
    {
        // An objective supplies the box bounds, and its text becomes the area name that Compare
        // Event Boxes matches its reference against. Objective boxes are always treated as
        // ellipses.
        const auto* pObjective = static_cast<const CUOrdAIOrderDataObjective*>(pItem);
        m_nX1 = pObjective->m_nLeft;
        m_nY1 = pObjective->m_nTop;
        m_nX2 = pObjective->m_nRight;
        m_nY2 = pObjective->m_nBottom;
        m_strAreaName = pObjective->m_strObjectiveText;
        m_bEllipse = TRUE;
        break;
    }
    case AIDATA_DIVIDE_FORCE:
        // The same role-mask rule as in Evaluate applies: no mask in detect mode.
        ResolveInto(m_pGroup, m_bOwnsGroup, pItem, pItems, pUnits, pDatabase, pElement, m_dwForceKinds,
                    m_bDetect ? kUnset : m_nValue, m_strForceName, nSide);
        break;
    case AIDATA_NUMBER_OF_VEHICLES:
        m_nThreshold = static_cast<const CUOrdAIOrderDataNumberOfVehicles*>(pItem)->m_nVehicleNumber;
        break;
    case AIDATA_SPECIFIED_FORCE:
    {
        // A specified force replaces the force kinds, unit types and name, then resolves at once,
        // so the new fields apply even if no divide-force item follows.
        const auto* pForce = static_cast<const CUOrdAIOrderDataSpecifiedForce*>(pItem);
        m_dwForceKinds = CUOrdAIOrderData::ForceTypesToRoleFlags(pForce->m_dwForceMask);
        m_nValue = static_cast<int>(pForce->m_dwUnitTypes);
        m_strForceName = pForce->m_strUnitName;
        ResolveInto(m_pGroup, m_bOwnsGroup, nullptr, pItems, pUnits, pDatabase, pElement, m_dwForceKinds, m_nValue,
                    m_strForceName, nSide);
        break;
    }
    default: break;
    }
    return 1;
}

void CConditionEventBox::GetDescription(CString& text, CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*, CKDRGameMap*)
{
    const CString force = ForceText(m_dwForceKinds, m_strForceName);
    text = (force.IsEmpty() ? CString("Force") : force) + (m_bDetect ? " detects  " : " has  ") +
           CountRelation(m_dwRelation, m_nThreshold) + "vehicles in the event box";
}

// ---------------------------------------------------------------------------
// Compare Event Boxes

int CConditionCompareEventBoxes::Evaluate(CUOrdAIOrderDataArray* pItems, CConditionArray* pOwner,
                                          CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                          CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pElement == nullptr)
        return 0;
    // The boxes gathered on the last pass are removed, and the list is rebuilt from the names on
    // every pass.
    m_pBoxes->RemoveAll();
    BindDataItems(pItems, pElement, pUnits, pDatabase, pMap);
    // Each non-empty name is looked up in the owning array, and names with no box are skipped.
    // Without an owner the loop does not run.
    for (int i = 0; i < m_astrDataNames.GetSize() && pOwner != nullptr; ++i)
    {
        const CString& name = m_astrDataNames.GetAt(i);
        if (name.IsEmpty())
            continue;
        if (const CCondition* pBox = pOwner->FindEventBox(name))
            m_pBoxes->Add(CCondition::CopyCondition(pBox));
    }
    // With fewer than two boxes there is nothing to compare against, so the condition stays
    // unfired.
    if (m_pBoxes->GetSize() < 2)
        return 0;
    // nOwn stays unset if no area name matches m_strReference. nMax and nMin start at opposite
    // extremes so the first non-reference box sets both.
    int nOwn = kUnset;
    int nMax = -999999;
    int nMin = 9999999;
    for (int i = 0; i < m_pBoxes->GetSize(); ++i)
    {
        // Entries that are not event boxes are skipped.
        auto* pBox = dynamic_cast<CConditionEventBox*>(m_pBoxes->GetAt(i));
        if (pBox == nullptr)
            continue;
        // Each box is evaluated with m_pBoxes as its owner array. Only the count left in
        // m_nLastCount is used, not the box's answer.
        pBox->Evaluate(pItems, m_pBoxes, pElement, pUnits, pObstacles, pDatabase, pMap);
        // The box named as the reference gives the own count and stays out of the others' range.
        // If several boxes match, the last one wins.
        if (pBox->m_strAreaName == m_strReference)
        {
            nOwn = pBox->m_nLastCount;
            continue;
        }
        nMax = std::max(nMax, pBox->m_nLastCount);
        nMin = std::min(nMin, pBox->m_nLastCount);
    }
    // The own count has to beat every other box: below both extremes, above both, or equal to
    // both. Not-equal fires if any other box differs. For example, own 5 with others 3 and 7 fails
    // less and greater, and fires not-equal.
    const BOOL bFired = ((m_dwRelation & RELATION_LESS) != 0 && nOwn < nMax && nOwn < nMin) ||
                        ((m_dwRelation & RELATION_GREATER) != 0 && nOwn > nMax && nOwn > nMin) ||
                        ((m_dwRelation & RELATION_EQUAL) != 0 && nOwn == nMax && nOwn == nMin) ||
                        ((m_dwRelation & RELATION_NOT_EQUAL) != 0 && (nOwn != nMax || nOwn != nMin));
    return bFired ? 1 : 0;
}

void CConditionCompareEventBoxes::GetDescription(CString& text, CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*,
                                                 CKDRGameMap*)
{
    text = "The number of compared vehicles ";
    // The reference area's name is used when one is given. Otherwise a general region phrase is
    // used.
    text += m_strReference.IsEmpty() ? CString("in the specified region ") : "in " + m_strReference + " ";
    text += "is ";
    const char* pszOrEqual = (m_dwRelation & RELATION_EQUAL) != 0 ? "or equal to " : "";
    if ((m_dwRelation & RELATION_LESS) != 0)
        text += CString("is less than ") + pszOrEqual;
    else if ((m_dwRelation & RELATION_GREATER) != 0)
        text += CString("is more than ") + pszOrEqual;
    else if ((m_dwRelation & RELATION_NOT_EQUAL) != 0)
        text += " is not equal to ";
    else
        text += " is equal to ";
    text += " the number in other compared regions.";
}
