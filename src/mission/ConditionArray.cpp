/*
 * Implements the base condition's default behaviour and the array that runs a list of conditions
 * together. Order conditions go through RunOrderTest, which calls each condition's Evaluate (whose
 * base form binds named data items through GetBindingNames and SetFromDataItem), ORs the type bits
 * of those that fired and removes fired one-shot conditions in place. Mission conditions go
 * through Test, TickAll and the sentence builders. CopyCondition rebuilds a condition as the class
 * its type code names, and the array's copy constructor uses it to deep-copy a list. The name
 * lists every array refers to are built once and shared.
 */
#include "mission/ConditionArray.h"

#include "ai/UOrdAIOrderData.h"
#include "mission/ConditionKinds.h"
#include "orders/RecordIO.h"

#include <cstdio>

IMPLEMENT_SERIAL(CCondition, CObject, 1)
IMPLEMENT_SERIAL(CConditionArray, CObArray, 1)

namespace
{
// Fifteen order-kind names here and five mission-kind names below; they feed the shared lists that
// every array refers to.
const char* const ORDER_TYPE_NAMES[] = {
    "Call Back",           "Vehicle Count",       "Hierarchy Count",    "Distance",
    "Force Percentage",    "Unit Status",         "Call Back Count",    "Number Of Targets",
    "Number Of Breachers", "Call Back Snap Shot", "Breaches Complete",  "Path Intersects Line",
    "AI Time Limit",       "Event Box",           "Compare Event Boxes"};
const char* const MISSION_TYPE_NAMES[] = {"Objective Ellipse", "Enemy Numbers", "Friendly Numbers",
                                          "Prevent Penetration Box", "Time Limit"};

// The arrays' name lists never change: every array shares one of each.
template <size_t N>
CStringArray ListOf(const char* const (&names)[N])
{
    // Builds a list holding the names in array order; it runs once for each static list below.
    CStringArray list;
    for (const char* pszName : names)
        list.Add(pszName);
    return list;
}

const CStringArray& OrderTypeNames()
{
    // A function-local static is built on the first call and then returned by reference, so every
    // array binds to the same object.
    static const CStringArray s_names = ListOf(ORDER_TYPE_NAMES);
    return s_names;
}

const CStringArray& MissionTypeNames()
{
    static const CStringArray s_names = ListOf(MISSION_TYPE_NAMES);
    return s_names;
}

const CStringArray& NoNames()
{
    // This empty list backs m_astrOtherNames.
    static const CStringArray s_empty;
    return s_empty;
}

// GetObjectiveLines and GetStatusLines wrap each HTML line between these two, so every line ends
// with a break and a CRLF.
const char* const LINE_START = "<FONT FACE=\"Arial,Helvetica,Monaco\"><FONT SIZE=\"2\">";
const char* const LINE_END = "</FONT></FONT><BR>\r\n";

template <class T>
CCondition* CopyAs(const CCondition* pSource)
{
    // When the object really is a T, the whole condition is copy-constructed; otherwise a default
    // T carries over only the one-shot flag.
    if (const auto* pTyped = dynamic_cast<const T*>(pSource))
        return new T(*pTyped);
    auto* pCopy = new T;
    pCopy->m_bOneShot = pSource->m_bOneShot;
    return pCopy;
}
}  // namespace

// ---------------------------------------------------------------------------
// CCondition

void CCondition::Serialize(CArchive& ar)
{
    // Every kind's Serialize calls this first, so the one-shot flag leads each condition's record.
    if (ar.IsStoring())
        record::WriteFlag(ar, m_bOneShot);
    else
        record::ReadFlag(ar, m_bOneShot);
}

const CStringArray* CCondition::GetBindingNames() const
{
    // Dispatches on the type code rather than a virtual call; several codes share one class's list
    // because the derived kinds inherit it, e.g. Call Back Count and Call Back Snap Shot both use
    // CConditionCallBack's names.
    switch (GetType())
    {
    case COND_CALL_BACK:
    case COND_CALL_BACK_COUNT:
    case COND_CALL_BACK_SNAP_SHOT: return &static_cast<const CConditionCallBack*>(this)->m_astrDataNames;
    case COND_VEHICLE_COUNT:
    case COND_FORCE_PERCENTAGE:
    case COND_NUMBER_OF_TARGETS:
    case COND_NUMBER_OF_BREACHERS: return &static_cast<const CConditionVehicleCount*>(this)->m_astrDataNames;
    case COND_UNIT_STATUS: return &static_cast<const CConditionUnitStatus*>(this)->m_astrDataNames;
    case COND_HIERARCHY_COUNT: return &static_cast<const CConditionHierarchyCount*>(this)->m_astrDataNames;
    case COND_DISTANCE: return &static_cast<const CConditionDistance*>(this)->m_astrDataNames;
    case COND_BREACHES_COMPLETE: return &static_cast<const CConditionBreachesComplete*>(this)->m_astrDataNames;
    case COND_AI_TIME_LIMIT: return &static_cast<const CConditionAITimeLimit*>(this)->m_astrDataNames;
    case COND_EVENT_BOX: return &static_cast<const CConditionEventBox*>(this)->m_astrDataNames;
    // Mission kinds, Path Intersects Line and Compare Event Boxes land here, so the base walk
    // binds nothing for them.
    default: return nullptr;
    }
}

void CCondition::BindDataItems(CUOrdAIOrderDataArray* pItems, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                               CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    // A null item array and a kind without names both end the walk before any lookup.
    const CStringArray* pNames = pItems != nullptr ? GetBindingNames() : nullptr;
    if (pNames == nullptr)
        return;
    // Walked in place: no condition's SetFromDataItem changes its own names
    // (the conditions bind on every pass, and a copy would cost each one
    // its names).
    for (int i = 0; i < pNames->GetSize(); ++i)
    {
        const CString& name = pNames->GetAt(i);
        // Empty names are unused slots and are skipped.
        if (name.IsEmpty())
            continue;
        CUOrdAIOrderData* pItem = pItems->FindByName(name);
        // Only items that are found by name and already calculated reach SetFromDataItem, and its
        // answer is ignored.
        if (pItem != nullptr && pItem->m_bCalculated)
            SetFromDataItem(pItem, pItems, pElement, pUnits, pDatabase, pMap);
    }
}

int CCondition::Update(CUOrdAIOrderDataArray* pItems, CConditionArray*, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                       CKDRObstacles*, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    // Binds and nothing more; the base always answers 1.
    BindDataItems(pItems, pElement, pUnits, pDatabase, pMap);
    return 1;
}

int CCondition::Evaluate(CUOrdAIOrderDataArray* pItems, CConditionArray*, CHierarchyPlatoon* pElement,
                         CKDRUnits* pUnits, CKDRObstacles*, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    // Binds like Update but answers 0, so a plain condition never counts as fired in RunOrderTest.
    BindDataItems(pItems, pElement, pUnits, pDatabase, pMap);
    return 0;
}

void CCondition::GetDescription(CString& text, CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*, CKDRGameMap*)
{
    text.Empty();
}

int CCondition::SetFromDataItem(CUOrdAIOrderData*, CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CKDRUnits*,
                                CKDRDatabase*, CKDRGameMap*)
{
    return 1;
}

// The base mission hooks give an empty sentence, no tick flags and never met.
void CCondition::GetObjectiveSentence(CString& text, BOOL, CTime) { text.Empty(); }

DWORD CCondition::Tick(CTimeSpan, int) { return 0; }

int CCondition::IsMet(CKDRUnits*, const int*, CTimeSpan) { return 0; }

void CCondition::GetStatusSentence(CString& text, CKDRUnits*, const int*, CTimeSpan, CTime, BOOL) { text.Empty(); }

// Answering 1 makes AnyUnitEventMet report TRUE for any array that holds a plain condition.
int CCondition::OnUnitEvent(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) { return 1; }

void CCondition::GetTypeName(CString& text) const { text.Empty(); }

CCondition* CCondition::CopyCondition(const CCondition* pSource)
{
    // A null source copies to null; the array's copy constructor skips null entries before it gets
    // here.
    if (pSource == nullptr)
        return nullptr;
    switch (pSource->GetType())
    {
    case COND_OBJECTIVE_ELLIPSE: return CopyAs<CConditionObjectiveEllipse>(pSource);
    case COND_ENEMY_NUMBERS: return CopyAs<CConditionEnemyNumbers>(pSource);
    case COND_FRIENDLY_NUMBERS: return CopyAs<CConditionFriendlyNumbers>(pSource);
    case COND_PREVENT_PENETRATION_BOX: return CopyAs<CConditionPreventPenetrationBox>(pSource);
    case COND_TIME_LIMIT: return CopyAs<CConditionTimeLimit>(pSource);
    case COND_CALL_BACK: return CopyAs<CConditionCallBack>(pSource);
    case COND_VEHICLE_COUNT: return CopyAs<CConditionVehicleCount>(pSource);
    case COND_HIERARCHY_COUNT: return CopyAs<CConditionHierarchyCount>(pSource);
    case COND_DISTANCE: return CopyAs<CConditionDistance>(pSource);
    case COND_FORCE_PERCENTAGE: return CopyAs<CConditionForcePercentage>(pSource);
    case COND_UNIT_STATUS: return CopyAs<CConditionUnitStatus>(pSource);
    case COND_CALL_BACK_COUNT: return CopyAs<CConditionCallBackCount>(pSource);
    case COND_NUMBER_OF_TARGETS: return CopyAs<CConditionNumberOfTargets>(pSource);
    case COND_NUMBER_OF_BREACHERS: return CopyAs<CConditionNumberOfBreachers>(pSource);
    case COND_CALL_BACK_SNAP_SHOT: return CopyAs<CConditionCallBackSnapShot>(pSource);
    case COND_BREACHES_COMPLETE: return CopyAs<CConditionBreachesComplete>(pSource);
    case COND_PATH_INTERSECTS_LINE: return CopyAs<CConditionPathIntersectsLine>(pSource);
    case COND_AI_TIME_LIMIT: return CopyAs<CConditionAITimeLimit>(pSource);
    case COND_EVENT_BOX: return CopyAs<CConditionEventBox>(pSource);
    case COND_COMPARE_EVENT_BOXES: return CopyAs<CConditionCompareEventBoxes>(pSource);
    // An unknown type code yields a plain condition with only the one-shot flag, so the copy loses
    // the kind's own fields.
    default:
    {
        auto* pCopy = new CCondition;
        pCopy->m_bOneShot = pSource->m_bOneShot;
        return pCopy;
    }
    }
}

// ---------------------------------------------------------------------------
// CConditionArray

CConditionArray::CConditionArray()
    : m_astrOrderTypeNames(OrderTypeNames()), m_astrMissionTypeNames(MissionTypeNames()), m_astrOtherNames(NoNames())
{
}

// Delegates to the default constructor so the name references are bound, then clones each non-null
// entry; null entries are dropped, so the copy can be shorter and later indices shift down.
CConditionArray::CConditionArray(const CConditionArray& other) : CConditionArray()
{
    for (int i = 0; i < other.GetSize(); ++i)
    {
        if (const CCondition* pCondition = other.GetAt(i))
            Add(CCondition::CopyCondition(pCondition));
    }
}

void CConditionArray::Serialize(CArchive& ar)
{
    // The nesting guard lasts for the whole list, which also covers kinds such as Compare Event
    // Boxes whose own Serialize writes a nested array.
    CRecordNesting nesting(ar);
    TypedObArray<CCondition>::Serialize(ar);
}

// Short-circuits: with bAny set, the first met condition returns TRUE; with it clear, the first
// unmet one returns FALSE; later conditions are not asked.
BOOL CConditionArray::Test(CKDRUnits* pUnits, const int anDocValues[CONDITION_DOC_VALUES], CTimeSpan tsElapsed,
                           BOOL bAny)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CCondition* pCondition = GetAt(i);
        if (pCondition == nullptr)
            continue;
        const BOOL bMet = pCondition->IsMet(pUnits, anDocValues, tsElapsed) != 0;
        if (bAny && bMet)
            return TRUE;
        if (!bAny && !bMet)
            return FALSE;
    }
    // Reached when no condition decided the answer: an empty or all-null array gives TRUE for all
    // and FALSE for any.
    return !bAny;
}

DWORD CConditionArray::TestOrderConditions(CUOrdAIOrderDataArray* pItems, CHierarchyPlatoon* pElement,
                                           CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                                           CKDRGameMap* pMap, CStringArray* pDescriptions, BOOL bDescribeUnfired)
{
    int nFired = 0;
    // nFired is a local that the caller never sees; only the type bits are returned.
    return RunOrderTest(pItems, pElement, pUnits, pObstacles, pDatabase, pMap, pDescriptions, bDescribeUnfired, nFired);
}

int CConditionArray::CountFiredOrderConditions(CUOrdAIOrderDataArray* pItems, CHierarchyPlatoon* pElement,
                                               CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                                               CKDRGameMap* pMap)
{
    int nFired = 0;
    // No description list, so only the count matters; fired one-shot conditions are still removed.
    RunOrderTest(pItems, pElement, pUnits, pObstacles, pDatabase, pMap, nullptr, FALSE, nFired);
    return nFired;
}

DWORD CConditionArray::RunOrderTest(CUOrdAIOrderDataArray* pItems, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                    CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                                    CStringArray* pDescriptions, BOOL bDescribeUnfired, int& nFired)
{
    // The list is cleared first, so it holds only this pass's descriptions.
    if (pDescriptions != nullptr)
        pDescriptions->RemoveAll();
    DWORD dwFired = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        CCondition* pCondition = GetAt(i);
        if (pCondition == nullptr)
            continue;
        const BOOL bFired = pCondition->Evaluate(pItems, this, pElement, pUnits, pObstacles, pDatabase, pMap) != 0;
        if (bFired)
        {
            // Bits merge while the count does not: two fired Vehicle Count conditions set that
            // type's bit once but leave nFired at 2.
            dwFired |= pCondition->GetType();
            ++nFired;
        }
        // The comparison picks fired conditions when bDescribeUnfired is clear and unfired ones
        // when it is set; the description is taken before any one-shot removal.
        if (pDescriptions != nullptr && (bFired != bDescribeUnfired))
        {
            CString text;
            pCondition->GetDescription(text, pElement, pUnits, pDatabase, pMap);
            pDescriptions->Add(text);
        }
        if (bFired && pCondition->m_bOneShot)
        {
            // The next condition moves into this place and is evaluated next.
            const int nNow = Find(pCondition);
            if (nNow >= 0)
            {
                RemoveAt(nNow);
                // With nNow 3, i becomes 2 and the loop's increment brings it back to slot 3.
                i = nNow - 1;
            }
        }
    }
    return dwFired;
}

BOOL CConditionArray::AnyUnitEventMet(DWORD dwMask, DWORD e1, DWORD e2, DWORD e3, DWORD e4, DWORD e5, DWORD e6)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CCondition* pCondition = GetAt(i);
        // Stops at the first condition whose OnUnitEvent answers nonzero; null entries are
        // skipped.
        if (pCondition != nullptr && pCondition->OnUnitEvent(dwMask, e1, e2, e3, e4, e5, e6) != 0)
            return TRUE;
    }
    return FALSE;
}

int CConditionArray::UpdateAll(CUOrdAIOrderDataArray* pItems, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                               CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CCondition* pCondition = GetAt(i))
            pCondition->Update(pItems, this, pElement, pUnits, pObstacles, pDatabase, pMap);
    }
    // Always 1; the conditions' Update answers are not collected.
    return 1;
}

DWORD CConditionArray::TickAll(CTimeSpan tsTime, int nValue)
{
    // dwTypes gathers the type bits of every non-null condition, removed ones included, so it can
    // be compared with the merged tick answers.
    DWORD dwTypes = 0;
    DWORD dwResult = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        CCondition* pCondition = GetAt(i);
        if (pCondition == nullptr)
            continue;
        dwTypes |= pCondition->GetType();
        DWORD dwTick = pCondition->Tick(tsTime, nValue);
        // A condition that asks for removal is taken out and i is stepped back so the one moved
        // into its slot is ticked next; the remove flag is stripped before merging.
        if ((dwTick & CONDITION_TICK_REMOVE) != 0)
        {
            RemoveAt(i);
            --i;
            dwTick &= ~CONDITION_TICK_REMOVE;
        }
        dwResult |= dwTick;
    }
    // The full merged answer comes back only when it equals the types seen: types 0x1 and 0x8
    // ticking 0x1 and 0x8 give 0x9, but if one ticks 0, only the CONDITION_TICK_ALL bit of 0x1
    // survives, which is 0. An empty array gives 0.
    return dwResult == dwTypes ? dwResult : (dwResult & CONDITION_TICK_ALL);
}

void CConditionArray::GetObjectiveLines(CString& html, BOOL bLossEvent, CTime tStart, int& nCounter, BOOL bAlternatives)
{
    // nLast is the last non-null entry, so trailing null slots do not leave the final real
    // objective ending in ", or".
    int nLast = GetSize() - 1;
    while (nLast >= 0 && GetAt(nLast) == nullptr)
        --nLast;
    for (int i = 0; i <= nLast; ++i)
    {
        CCondition* pCondition = GetAt(i);
        if (pCondition == nullptr)
            continue;
        CString sentence;
        pCondition->GetObjectiveSentence(sentence, bLossEvent, tStart);
        const int nStop = sentence.GetLength() - 3;
        // Only a sentence that ends in a period plus CRLF is rewritten: "Hold.\r\n" (length 7)
        // gives nStop 4 and becomes "Hold, or\r\n"; a sentence under three characters gives a
        // negative nStop and is left as it is.
        if (bAlternatives && i < nLast && nStop >= 0 && sentence.Mid(nStop) == ".\r\n")
            sentence = sentence.Left(nStop) + ", or\r\n";
        char number[16];
        // nCounter advances by reference, so a caller can keep numbering across several lists.
        std::snprintf(number, sizeof number, "%d", nCounter);
        html += CString(LINE_START) + number + ".  " + sentence + LINE_END;
        ++nCounter;
    }
}

void CConditionArray::GetStatusLines(CString& html, CKDRUnits* pUnits, const int anDocValues[CONDITION_DOC_VALUES],
                                     CTimeSpan tsElapsed, CTime tStart, int& nCounter, BOOL bLossEvent)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CCondition* pCondition = GetAt(i);
        if (pCondition == nullptr)
            continue;
        CString sentence;
        // Each non-null condition yields one numbered line, even when its sentence is empty.
        pCondition->GetStatusSentence(sentence, pUnits, anDocValues, tsElapsed, tStart, bLossEvent);
        char number[16];
        std::snprintf(number, sizeof number, "%d", nCounter);
        html += CString(LINE_START) + number + ".  " + sentence + LINE_END;
        ++nCounter;
    }
}

CString CConditionArray::DescribeFailure(const CStringArray* pDescriptions, BOOL bCanceled, BOOL bUnfired,
                                         BOOL bAborted)
{
    // No list, or an empty one, gives an empty message.
    if (pDescriptions == nullptr || pDescriptions->GetSize() == 0)
        return CString();
    const int nCount = pDescriptions->GetSize();
    // Aborted outranks canceled, and neither flag gives the plain failure wording.
    CString text = bAborted ? "Mission aborted" : bCanceled ? "Mission canceled" : "Could not execute mission";
    text += " because following condition";
    text += nCount == 1 ? " was" : "s were";
    // With descriptions A and B, bUnfired set and neither other flag, the text is "Could not
    // execute mission because following conditions were not met:", a blank line, then "\t1. A" and
    // "\t2. B", each ending in CRLF.
    text += bUnfired ? " not met:" : " met:";
    text += "\r\n\r\n";
    for (int i = 0; i < nCount; ++i)
    {
        text += "\t";
        // A single description is tab-indented without a number.
        if (nCount >= 2)
        {
            char number[16];
            std::snprintf(number, sizeof number, "%d. ", i + 1);
            text += number;
        }
        text += pDescriptions->GetAt(i) + "\r\n";
    }
    return text;
}

CCondition* CConditionArray::FindEventBox(const CString& name) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CCondition* pCondition = GetAt(i);
        // The type check comes before the static_cast, and the first box whose name matches
        // exactly is returned.
        if (pCondition != nullptr && pCondition->GetType() == COND_EVENT_BOX &&
            static_cast<CConditionEventBox*>(pCondition)->m_strAreaName == name)
            return pCondition;
    }
    return nullptr;
}
