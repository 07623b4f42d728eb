// The condition model: the mission and order tests of a condition list, the
// failure message, and every kind's copy and record.
#include "ai/UOrdAIOrderData.h"
#include "mission/ConditionKinds.h"
#include "orders/NodeArray.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Zeros for the condition document values; the scripted conditions below never read them.
const int kNoValues[CONDITION_DOC_VALUES] = {0, 0, 0, 0, 0, 0};

// A condition with a fixed answer that counts how often it was asked.
class CScriptedCondition : public CCondition
{
public:
    // m_bOneShot belongs to CCondition, so it is assigned in the body rather than in the
    // initialiser list; it decides whether the order test drops the condition once it fires.
    CScriptedCondition(DWORD dwType, int nAnswer, BOOL bOneShot, std::vector<DWORD>* pLog)
        : m_dwType(dwType), m_nAnswer(nAnswer), m_pLog(pLog)
    {
        m_bOneShot = bOneShot;
    }
    // Path taken by the mission test: the type is logged before answering, so a test can see how
    // far the walk went and in what order.
    int IsMet(CKDRUnits*, const int*, CTimeSpan) override
    {
        m_pLog->push_back(m_dwType);
        return m_nAnswer;
    }
    // Path taken by the order test; the same log shows whether every condition was asked.
    int Evaluate(CUOrdAIOrderDataArray*, CConditionArray*, CHierarchyPlatoon*, CKDRUnits*, CKDRObstacles*,
                 CKDRDatabase*, CKDRGameMap*) override
    {
        m_pLog->push_back(m_dwType);
        return m_nAnswer;
    }
    // Formats the type in decimal, so 0x20 reads "condition 32" and 0x100 reads "condition 256",
    // the strings the order test expects.
    void GetDescription(CString& text, CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*, CKDRGameMap*) override
    {
        text.Format("condition %u", static_cast<unsigned>(m_dwType));
    }
    // The order test ORs the type of each fired condition into its result, so each scripted
    // condition here is given its own bit.
    DWORD GetType() const override { return m_dwType; }

    DWORD m_dwType;
    int m_nAnswer;
    // Not owned: it points at the test's vector, which has to outlive every call to IsMet and
    // Evaluate.
    std::vector<DWORD>* m_pLog;
};

// Serialises the whole list into memory and returns the bytes; the archive is closed inside its
// own block so that everything it buffered reaches the file before GetData reads it.
std::vector<BYTE> Store(CConditionArray& array)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        array.Serialize(ar);
        ar.Close();
    }
    return file.GetData();
}

// An archive exception raised while reading is not caught here and reaches the caller, which the
// nesting test relies on.
void Load(CConditionArray& array, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    array.Serialize(ar);
}

// One of every kind, with fields away from their defaults.
void FillEveryKind(CConditionArray& array)
{
    // The order of the twenty Adds fixes the indices the round-trip test casts back to: the
    // ellipse at 0, the callback at 5 and the path at 16.
    auto* pEllipse = new CConditionObjectiveEllipse;
    pEllipse->m_nX1 = 10;
    pEllipse->m_nY2 = -20;
    pEllipse->m_bEnemyManeuver = TRUE;
    pEllipse->m_strName = "Hill 112";
    array.Add(pEllipse);
    auto* pEnemy = new CConditionEnemyNumbers;
    pEnemy->m_nThreshold = 3;
    array.Add(pEnemy);
    auto* pFriendly = new CConditionFriendlyNumbers;
    pFriendly->m_bManeuver = TRUE;
    array.Add(pFriendly);
    auto* pBox = new CConditionPreventPenetrationBox;
    pBox->m_nX2 = 500;
    pBox->m_strName = "Phase line";
    array.Add(pBox);
    auto* pTime = new CConditionTimeLimit;
    pTime->m_tsLimit = CTimeSpan(3600);
    array.Add(pTime);
    // The callback carries a nested record and a data name as well as plain fields, so its copy
    // and its record must carry sub-objects too.
    auto* pCallBack = new CConditionCallBack;
    pCallBack->m_nFirstWord = kUnset;
    pCallBack->m_nSecondWord = 100;
    pCallBack->m_dwEventMask = 0x200;
    auto* pRecord = new CConditionCallBackUnit;
    pRecord->m_nUnit = 4;
    pRecord->m_bDone = TRUE;
    pCallBack->m_records.Add(pRecord);
    pCallBack->m_astrDataNames.Add("Route");
    array.Add(pCallBack);
    auto* pCount = new CConditionVehicleCount;
    pCount->m_strForceName = "2nd Platoon";
    pCount->m_dwRoleMask = 0x4;
    pCount->m_nThreshold = 2;
    array.Add(pCount);
    auto* pHierarchy = new CConditionHierarchyCount;
    pHierarchy->m_nValue = 7;
    array.Add(pHierarchy);
    auto* pDistance = new CConditionDistance;
    pDistance->m_dwRelation = 3;
    pDistance->m_fX = 1.5f;
    pDistance->m_fDistance = 100.0f;
    array.Add(pDistance);
    auto* pPercent = new CConditionForcePercentage;
    pPercent->m_nPercent = 50;
    array.Add(pPercent);
    auto* pStatus = new CConditionUnitStatus;
    pStatus->m_nStatusCode = 2;
    pStatus->m_bWanted = TRUE;
    array.Add(pStatus);
    auto* pCallBackCount = new CConditionCallBackCount;
    pCallBackCount->m_nRequiredCount = 5;
    array.Add(pCallBackCount);
    auto* pTargets = new CConditionNumberOfTargets;
    pTargets->m_dwRelation = 4;
    array.Add(pTargets);
    auto* pBreachers = new CConditionNumberOfBreachers;
    pBreachers->m_nFurther = 9;
    array.Add(pBreachers);
    auto* pSnapShot = new CConditionCallBackSnapShot;
    pSnapShot->m_nRequiredCount = 1;
    array.Add(pSnapShot);
    auto* pBreaches = new CConditionBreachesComplete;
    pBreaches->m_nValue2 = 1;
    array.Add(pBreaches);
    auto* pPath = new CConditionPathIntersectsLine;
    pPath->m_anValues[3] = 77;
    // One node on the path gives the loaded copy something to count; the round-trip test expects
    // exactly one node back at index 16.
    pPath->m_pPath->AddNode(5, 6);
    array.Add(pPath);
    auto* pAITime = new CConditionAITimeLimit;
    pAITime->m_tsLimit = CTimeSpan(90);
    pAITime->m_astrDataNames.Add("H-Hour");
    array.Add(pAITime);
    auto* pEventBox = new CConditionEventBox;
    pEventBox->m_strAreaName = "North";
    pEventBox->m_nY2 = 400;
    pEventBox->m_bEllipse = TRUE;
    array.Add(pEventBox);
    auto* pCompare = new CConditionCompareEventBoxes;
    pCompare->m_strReference = "North";
    // The compare condition holds its own list of event boxes, which is how a condition list nests
    // inside another; the depth test is built from this kind.
    pCompare->m_pBoxes->Add(new CConditionEventBox);
    array.Add(pCompare);
    // Every third condition (indices 0, 3, 6, 9, 12, 15 and 18) is made one-shot, so the flag is
    // recorded both set and clear.
    for (int i = 0; i < array.GetSize(); i += 3)
        array.GetAt(i)->m_bOneShot = TRUE;
}
}  // namespace

TEST(ConditionArray, MissionTestIsAllOrAnyAndStopsAtTheDecidingCondition)
{
    std::vector<DWORD> log;
    // With no conditions, the all-of test passes and the any-of test fails; the last argument
    // picks any-of when TRUE.
    CConditionArray empty;
    EXPECT_TRUE(empty.Test(nullptr, kNoValues, CTimeSpan(0), FALSE));
    EXPECT_FALSE(empty.Test(nullptr, kNoValues, CTimeSpan(0), TRUE));

    CConditionArray array;
    // The answers are 1, 0, 1: all-of stops at type 2, the first unmet, and any-of stops at type
    // 1, the first met, so type 4 is never asked in either walk.
    array.Add(new CScriptedCondition(1, 1, FALSE, &log));
    array.Add(new CScriptedCondition(2, 0, FALSE, &log));
    array.Add(new CScriptedCondition(4, 1, FALSE, &log));
    EXPECT_FALSE(array.Test(nullptr, kNoValues, CTimeSpan(0), FALSE));
    EXPECT_EQ(log, (std::vector<DWORD>{1, 2}));
    log.clear();
    EXPECT_TRUE(array.Test(nullptr, kNoValues, CTimeSpan(0), TRUE));
    EXPECT_EQ(log, (std::vector<DWORD>{1}));
    EXPECT_EQ(array.GetSize(), 3);
}

TEST(ConditionArray, OrderTestOrsFiredTypesAndRemovesFiredOneShots)
{
    std::vector<DWORD> log;
    CConditionArray array;
    CStringArray descriptions;
    // The stale entry must be gone even when there are no conditions, so old text never survives a
    // call.
    descriptions.Add("stale");
    EXPECT_EQ(array.TestOrderConditions(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &descriptions, FALSE),
              0u);
    EXPECT_EQ(descriptions.GetSize(), 0);

    // 0x20 and 0x40 fire and are one-shot, 0x100 is one-shot but does not fire, and 0x400 fires
    // but stays. Every condition is asked, the fired types are ORed together, and only the fired
    // one-shots are dropped, leaving 0x100 then 0x400.
    array.Add(new CScriptedCondition(0x20, 1, TRUE, &log));
    array.Add(new CScriptedCondition(0x40, 1, TRUE, &log));
    array.Add(new CScriptedCondition(0x100, 0, TRUE, &log));
    array.Add(new CScriptedCondition(0x400, 1, FALSE, &log));
    EXPECT_EQ(array.TestOrderConditions(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &descriptions, FALSE),
              0x20u | 0x40u | 0x400u);
    EXPECT_EQ(log, (std::vector<DWORD>{0x20, 0x40, 0x100, 0x400}));
    ASSERT_EQ(array.GetSize(), 2);
    EXPECT_EQ(array.GetAt(0)->GetType(), 0x100u);
    // With the last argument FALSE, the three fired conditions are described in list order.
    ASSERT_EQ(descriptions.GetSize(), 3);
    EXPECT_EQ(descriptions[0], "condition 32");

    // Describing the unfired ones.
    array.Add(new CScriptedCondition(0x800, 1, TRUE, &log));
    // With TRUE, only the unfired 0x100 is described; 0x800 fires and, being one-shot, is dropped,
    // so two conditions remain.
    EXPECT_EQ(array.TestOrderConditions(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &descriptions, TRUE),
              0x400u | 0x800u);
    ASSERT_EQ(descriptions.GetSize(), 1);
    EXPECT_EQ(descriptions[0], "condition 256");
    EXPECT_EQ(array.GetSize(), 2);
}

TEST(ConditionArray, UnitEventsAndTicksReachEveryCondition)
{
    CConditionArray array;
    // An empty list meets no unit event; a vehicle-count condition with default fields answers
    // event 2 with all-zero arguments.
    EXPECT_FALSE(array.AnyUnitEventMet(2, 0, 0, 0, 0, 0, 0));
    array.Add(new CConditionVehicleCount);
    EXPECT_TRUE(array.AnyUnitEventMet(2, 0, 0, 0, 0, 0, 0));
    // Ticking returns no bits and keeps the condition; UpdateAll returns 1 for this one-condition
    // list.
    EXPECT_EQ(array.TickAll(CTimeSpan(5), 0), 0u);
    EXPECT_EQ(array.GetSize(), 1);
    EXPECT_EQ(array.UpdateAll(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);

    auto* pEventBox = new CConditionEventBox;
    pEventBox->m_strAreaName = "East";
    array.Add(pEventBox);
    // Event boxes are looked up by area name with case counted, so "east" does not match "East".
    EXPECT_EQ(array.FindEventBox("East"), pEventBox);
    EXPECT_EQ(array.FindEventBox("east"), nullptr);
}

TEST(ConditionArray, DescribeFailure)
{
    CStringArray one;
    // A single description gets the singular header and one unnumbered, tab-indented line; with
    // every flag FALSE the header speaks of a condition that was met.
    one.Add("Distance to Crossing is 100.00 m or less.");
    EXPECT_EQ(CConditionArray::DescribeFailure(&one, FALSE, FALSE, FALSE),
              "Could not execute mission because following condition was met:\r\n\r\n"
              "\tDistance to Crossing is 100.00 m or less.\r\n");
    CStringArray two;
    two.Add("A");
    two.Add("B");
    // Two descriptions are numbered from 1. With the last two flags TRUE the header says aborted
    // and not met; with the first flag TRUE it says canceled.
    EXPECT_EQ(CConditionArray::DescribeFailure(&two, FALSE, TRUE, TRUE),
              "Mission aborted because following conditions were not met:\r\n\r\n\t1. A\r\n\t2. B\r\n");
    EXPECT_EQ(CConditionArray::DescribeFailure(&two, TRUE, FALSE, FALSE).Left(16), "Mission canceled");
    // A null list or an empty list yields an empty string rather than a bare header.
    EXPECT_EQ(CConditionArray::DescribeFailure(nullptr, FALSE, FALSE, FALSE), "");
    CStringArray none;
    EXPECT_EQ(CConditionArray::DescribeFailure(&none, FALSE, FALSE, TRUE), "");
}

TEST(ConditionArray, ObjectiveLinesAreNumberedOnFromTheCounter)
{
    CConditionArray array;
    array.Add(new CConditionTimeLimit);
    array.Add(new CConditionEnemyNumbers);
    CString html;
    // Numbering picks up from the counter and leaves it at the next free number: starting at 4,
    // the two lines are 4 and 5 and the counter ends at 6.
    int nCounter = 4;
    array.GetObjectiveLines(html, FALSE, CTime(), nCounter);
    EXPECT_EQ(nCounter, 6);
    // A default start time gives 010000JAN70, written as day, hours and minutes, month and
    // two-digit year; each line is wrapped in the font tags and ended with a break.
    EXPECT_EQ(html, "<FONT FACE=\"Arial,Helvetica,Monaco\"><FONT SIZE=\"2\">4.  "
                    "Maintain mission objectives until 010000JAN70.\r\n</FONT></FONT><BR>\r\n"
                    "<FONT FACE=\"Arial,Helvetica,Monaco\"><FONT SIZE=\"2\">5.  "
                    "Destroy all enemy vehicles or teams.\r\n</FONT></FONT><BR>\r\n");
}

TEST(ConditionArray, EveryKindCopiesAndRoundTripsEqual)
{
    CConditionArray array;
    FillEveryKind(array);
    // Twenty kinds whose types together set every one of the low twenty bits, checked below as
    // 0xFFFFF.
    ASSERT_EQ(array.GetSize(), 20);
    const std::vector<BYTE> bytes = Store(array);

    // Kinds, categories and names.
    DWORD dwSeen = 0;
    for (int i = 0; i < array.GetSize(); ++i)
    {
        const CCondition* pCondition = array.GetAt(i);
        dwSeen |= pCondition->GetType();
        // Kinds up to COND_TIME_LIMIT report usage 2, and every later kind reports 4.
        EXPECT_EQ(pCondition->GetUsage(), pCondition->GetType() <= COND_TIME_LIMIT ? 2 : 4);
        CString name;
        pCondition->GetTypeName(name);
        EXPECT_FALSE(name.IsEmpty());
    }
    EXPECT_EQ(dwSeen, 0xFFFFFu);

    // The copy is deep: each element is a separate object of the same runtime class, and the copy
    // stores to exactly the original's bytes.
    const CConditionArray copy(array);
    ASSERT_EQ(copy.GetSize(), array.GetSize());
    for (int i = 0; i < copy.GetSize(); ++i)
    {
        EXPECT_NE(copy.GetAt(i), array.GetAt(i));
        EXPECT_EQ(copy.GetAt(i)->GetRuntimeClass(), array.GetAt(i)->GetRuntimeClass());
    }
    // Store takes a non-const list, so the const copy is cast for it.
    CConditionArray& copyRef = const_cast<CConditionArray&>(copy);
    EXPECT_EQ(Store(copyRef), bytes);

    CConditionArray loaded;
    // Loading and then storing again gives the same bytes; the spot checks read fields back at the
    // indices where FillEveryKind added them.
    Load(loaded, bytes);
    ASSERT_EQ(loaded.GetSize(), 20);
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(static_cast<CConditionObjectiveEllipse*>(loaded.GetAt(0))->m_nY2, -20);
    EXPECT_EQ(static_cast<CConditionCallBack*>(loaded.GetAt(5))->m_records.GetAt(0)->m_nUnit, 4);
    EXPECT_EQ(static_cast<CConditionPathIntersectsLine*>(loaded.GetAt(16))->m_pPath->GetSize(), 1);
}

TEST(ConditionArray, BindingWalkTakesValuesOnlyFromCalculatedItems)
{
    // A kind that binds and never fires, with or without a force to count.
    class CBindingCount : public CConditionHierarchyCount
    {
    public:
        // Records the name of each item it is bound to and reports success; Evaluate still returns
        // 0, so binding alone never fires this condition.
        int SetFromDataItem(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CKDRUnits*,
                            CKDRDatabase*, CKDRGameMap*) override
        {
            m_taken.Add(pItem->m_strName);
            return 1;
        }
        CStringArray m_taken;
    };
    CUOrdAIOrderDataArray items;
    for (const char* pszName : {"A", "B", "C"})
    {
        auto* pItem = new CUOrdAIOrderData;
        pItem->m_strName = pszName;
        // A and C are calculated and B is not.
        pItem->m_bCalculated = CString(pszName) != "B";
        items.Add(pItem);
    }
    CBindingCount condition;
    // Walked in name order: C binds, the empty name and "Missing" are skipped, B is skipped
    // because it is not calculated, and A binds. The taken names therefore follow the name list
    // (C, A), not the item order.
    for (const char* pszName : {"C", "", "B", "Missing", "A"})
        condition.m_astrDataNames.Add(pszName);
    EXPECT_EQ(condition.Evaluate(&items, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(condition.m_taken.GetSize(), 2);
    EXPECT_EQ(condition.m_taken[0], "C");
    EXPECT_EQ(condition.m_taken[1], "A");
}

TEST(ConditionArray, ListsNestedPastThirtyTwoDeepAreRefused)
{
    // Compare Event Boxes each holding the next one's list, n deep.
    const auto nested = [](int nDepth)
    {
        std::vector<BYTE> bytes;
        const auto word = [&](int w)
        {
            // Each 16-bit word is written low byte first.
            bytes.push_back(static_cast<BYTE>(w & 0xFF));
            bytes.push_back(static_cast<BYTE>((w >> 8) & 0xFF));
        };
        const std::string name = "CConditionCompareEventBoxes";
        for (int i = 0; i < nDepth; ++i)
        {
            word(1);  // one condition in this list
            if (i == 0)
            {
                // The first level brings in the class with the 0xFFFF new-class tag, a schema
                // word, the name length and the name; every deeper level refers back to that class
                // with 0x8001 instead.
                word(0xFFFF);
                word(1);
                word(static_cast<int>(name.size()));
                bytes.insert(bytes.end(), name.begin(), name.end());
            }
            else
            {
                word(0x8001);
            }
            word(0);  // one-shot
            word(0);  // no names
        }
        // After the innermost empty list, each level's remaining fields are written from the
        // inside out: an empty reference string as a single zero length byte, then the relation
        // word.
        word(0);  // the innermost list is empty
        for (int i = 0; i < nDepth; ++i)
        {
            bytes.push_back(0);  // reference text
            word(0);             // relation
        }
        return bytes;
    };
    CConditionArray fine;
    // Thirty-one levels still load into one top-level condition and store back byte for byte.
    Load(fine, nested(31));
    ASSERT_EQ(fine.GetSize(), 1);
    EXPECT_EQ(Store(fine), nested(31));

    CConditionArray deep;
    try
    {
        // Forty levels must throw a CArchiveException with cause badIndex; reaching FAIL means
        // they were read.
        Load(deep, nested(40));
        FAIL() << "a list nested 40 deep was read";
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }
}

TEST(AIOrderData, CalculatingWalksNamedItemsInputsFirstAndBreaksCycles)
{
    class CLoggingItem : public CUOrdAIOrderData
    {
    public:
        CLoggingItem(const char* pszName, std::vector<CString>* pLog) : m_pLog(pLog) { m_strName = pszName; }
        BOOL ApplyReference(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CKDRUnits*,
                            CKDRDatabase*, CKDRGameMap*, BOOL) override
        {
            m_pLog->push_back(m_strName + "<" + pItem->m_strName);
            return TRUE;
        }
        std::vector<CString>* m_pLog;
    };
    std::vector<CString> log;
    CUOrdAIOrderDataArray items;
    // Only Route is flagged to calculate; Objective is reached through Route's references, and
    // Route also names itself.
    auto* pRoute = new CLoggingItem("Route", &log);
    pRoute->m_bCalculate = TRUE;
    pRoute->m_astrReferencedNames.Add("Objective");
    pRoute->m_astrReferencedNames.Add("Route");
    auto* pObjective = new CLoggingItem("Objective", &log);
    pObjective->m_astrReferencedNames.Add("Route");  // a cycle
    items.Add(pRoute);
    items.Add(pObjective);

    // Objective is calculated first, as Route's input, and its reference back to Route is applied
    // without re-entering Route. Route then applies Objective and then itself, and both items end
    // up marked calculated.
    EXPECT_TRUE(items.CalculateAll(nullptr, nullptr, nullptr, nullptr, nullptr, FALSE, FALSE));
    EXPECT_EQ(log, (std::vector<CString>{"Objective<Route", "Route<Objective", "Route<Route"}));
    EXPECT_TRUE(pRoute->m_bCalculated);
    EXPECT_TRUE(pObjective->m_bCalculated);

    // Calculated items are left alone unless recalculating.
    log.clear();
    items.CalculateAll(nullptr, nullptr, nullptr, nullptr, nullptr, FALSE, FALSE);
    EXPECT_TRUE(log.empty());
    // Calculate on an item that is already calculated returns FALSE when it is not asked to
    // recalculate.
    EXPECT_FALSE(pRoute->Calculate(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FALSE));
}
