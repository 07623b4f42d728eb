// Unit orders and the order set: type codes and toggle mappings, the
// replace rules, toggles, formations, conditional starts, AI order lists,
// the per-tick update and copies.
#include "OrderTestSupport.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "battlefield/KDRGameMap.h"
#include "database/KDRDatabase.h"
#include "mission/ConditionKinds.h"
#include "orders/FormationOrder.h"
#include "orders/FormationTemplateArray.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ordertest;

namespace
{
CUOrdConditionalStart* Start(int nNumber)
{
    auto* pStart = new CUOrdConditionalStart;
    pStart->m_nNumber = nNumber;
    return pStart;
}

CUOrdAIOrder* AIOrder(const char* pszName, int nEchelon, int nCategory = -1, int nType = 0, int nExcluded = 0)
{
    auto* pOrder = new CUOrdAIOrder;
    pOrder->m_strName = pszName;
    pOrder->m_nEchelonMask = nEchelon;
    pOrder->m_nCategoryMask = nCategory;
    pOrder->m_nTypeMask = nType;
    pOrder->m_nExcludedTypeMask = nExcluded;
    return pOrder;
}

// An order that answers a fixed update and counts the calls.
class CCountingOrder : public CUnitOrder
{
public:
    CCountingOrder(int nAnswer, int* pCalls) : m_nAnswer(nAnswer), m_pCalls(pCalls) {}
    int Update(CHierarchyPlatoon*, CKDRUnits*, CKDRGameMap*, CKDRDatabase*, CKDRObstacles*, CKDRHoles*) override
    {
        ++*m_pCalls;
        return m_nAnswer;
    }

    int m_nAnswer;
    int* m_pCalls;
};
}  // namespace

// Traces the mapping between unit toggle bits and order codes in both directions, which are not
// exact inverses of each other.
TEST(UnitOrder, ToggleAndOrderCodesMapBothWays)
{
    struct Case
    {
        DWORD dwUnitBit;
        DWORD dwCode;
    };
    // A single unit bit b of 1, 2 or 8 maps to 0x4000|b, so 8 gives 0x4008. Larger bits move: 4096
    // gives 0x5000, 16384 gives 0x44000, and 0x10000 gives 0x40000000. A value with two bits (3),
    // a bit with no mapping (0x8000) or zero all give code 0.
    const Case toCode[] = {{1, 0x4001},      {2, 0x4002},           {8, 0x4008}, {4096, 0x5000}, {8192, 0x6000},
                           {16384, 0x44000}, {0x10000, 0x40000000}, {3, 0},      {0x8000, 0},    {0, 0}};
    for (const Case& c : toCode)
        EXPECT_EQ(CUnitOrder::ToggleToOrderCode(c.dwUnitBit), c.dwCode) << c.dwUnitBit;

    struct Back
    {
        DWORD dwCode;
        int nToggle;
    };
    // Going back, 0x4800 gives 2048 and 0x44000 gives 16384, and 1024 passes through even without
    // the 0x4000 part. A cancel code (0x800001), an odd value (5) and the 0x40000000 code all give
    // -1, so a round trip from 0x10000 does not come back.
    const Back toToggle[] = {{0x44000, 16384}, {0x4001, 1}, {0x4800, 2048},  {1024, 1024},
                             {0x800001, -1},   {5, -1},     {0x40000000, -1}};
    for (const Back& c : toToggle)
        EXPECT_EQ(CUnitOrder::OrderCodeToToggle(c.dwCode), c.nToggle) << c.dwCode;

    // A toggle order's type is the 0x4000 code of its bit. A cancel order's type is 0x800000
    // joined with the bit.
    EXPECT_EQ(CUOrdToggleOrder(1).GetOrderType(), 0x4001u);
    EXPECT_EQ(CUOrdCancelToggleOrder(1).GetOrderType(), 0x800001u);
    // Only kUnset and -88 have special formation names; any other value, such as 0, gives an empty
    // string.
    EXPECT_EQ(CUnitOrder::SpecialFormationName(kUnset), ".SBF/Defense.");
    EXPECT_EQ(CUnitOrder::SpecialFormationName(-88), ".Position Area.");
    EXPECT_EQ(CUnitOrder::SpecialFormationName(0), "");
    // Toggle field 0x40000 is the order with code 0x44000, whose unit toggle is 16384 (see the
    // emplace test below); a description exists only for a single toggle.
    EXPECT_EQ(CUOrdToggleOrder(0x40000).GetDescription(0, 0), "Do Not Emplace");
    EXPECT_EQ(CUOrdToggleOrder(1 | 2).GetDescription(0, 0), "");
}

TEST(UnitOrder, ToggleOrdersApplyTheirBitsLowestFirstAndCancelsSwitchOff)
{
    CRecordingUnits units;
    CHierarchyPlatoon platoon;
    CUOrdToggleOrder both(1 | 2 | 0x40000);
    // With no platoon given the order reports 0 and applies nothing; the expectation below holds
    // only the second call's changes.
    EXPECT_EQ(both.Execute(nullptr, nullptr, nullptr, &units, nullptr, nullptr, nullptr, nullptr), 0);
    // Every bit of the mask is applied with state 1, in ascending bit order.
    EXPECT_EQ(both.Execute(nullptr, &platoon, &platoon, &units, nullptr, nullptr, nullptr, nullptr), 1);
    const std::vector<std::pair<DWORD, int>> expectOn = {{1, 1}, {2, 1}, {0x40000, 1}};
    EXPECT_EQ(units.m_applied, expectOn);

    units.m_applied.clear();
    CUOrdCancelToggleOrder cancel(8);
    EXPECT_EQ(cancel.Execute(nullptr, &platoon, &platoon, &units, nullptr, nullptr, nullptr, nullptr), 1);
    const std::vector<std::pair<DWORD, int>> expectOff = {{8, 0}};
    EXPECT_EQ(units.m_applied, expectOff);
}

TEST(UnitOrderArray, AddingReplacesOrdersOfTheSameCode)
{
    CUnitOrderArray set;
    // The first suppress is replaced by the later one. The replacement is appended, so the toggle
    // added in between ends up first.
    set.AddOrder(new CUOrdSuppress);
    set.AddOrderOfType(0x4001);
    auto* pSuppress = new CUOrdSuppress;
    set.AddOrder(pSuppress);
    ASSERT_EQ(set.GetSize(), 2);
    EXPECT_EQ(set.GetAt(0)->GetOrderType(), 0x4001u);
    EXPECT_EQ(set.GetAt(1), pSuppress);

    // A toggle is added once, and not at all while its cancel is present.
    set.AddOrderOfType(0x4001);
    EXPECT_EQ(set.GetSize(), 2);
    CUnitOrderArray cancelled;
    // Plain Add bypasses the replace rules, so the cancel can sit in the set on its own.
    cancelled.Add(new CUOrdCancelToggleOrder(1));
    // This is refused because the cancel for bit 1 is present; a toggle for another bit (next) is
    // still accepted.
    cancelled.AddOrderOfType(0x4001);
    EXPECT_EQ(cancelled.GetSize(), 1);
    cancelled.AddOrderOfType(0x44000);
    ASSERT_EQ(cancelled.GetSize(), 2);
    // Order code 0x44000 yields a toggle order whose field is 0x40000, not 0x44000.
    EXPECT_EQ(static_cast<CUOrdToggleOrder*>(cancelled.GetAt(1))->m_dwToggles, 0x40000u);
}

// dwResult is 1 exactly when an order for the bit existed before the call. In flip mode (0) the
// state becomes the negated presence, whatever came in. In set mode (1) the incoming state is
// kept. The order survives only when set mode is given state 1, and no call ever adds one.
TEST(UnitOrderArray, SetToggleFlipsOrSetsTheToggleOrder)
{
    struct Case
    {
        const char* what;
        bool bPresent;
        DWORD dwUnitBit;
        int nMode;
        int nStateIn;
        DWORD dwResult;
        int nStateOut;
        bool bPresentAfter;
    };
    const Case cases[] = {
        {"flip, absent", false, 2, 0, 7, 0, 1, false},  {"flip, present", true, 2, 0, 7, 1, 0, false},
        {"set on, present", true, 2, 1, 1, 1, 1, true}, {"set off, present", true, 2, 1, 0, 1, 0, false},
        {"set, absent", false, 2, 1, 1, 0, 1, false},   {"suppress off", true, 0x10000, 1, 0, 1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CUnitOrderArray set;
        set.AddOrderOfType(0x4008);  // another toggle, never touched
        if (c.bPresent)
        {
            // Bit 0x10000 has its own order class rather than a toggle order.
            if (c.dwUnitBit == 0x10000)
                set.AddOrder(new CUOrdSuppress);
            else
                set.AddOrderOfType(CUnitOrder::ToggleToOrderCode(c.dwUnitBit));
        }
        int nState = c.nStateIn;
        EXPECT_EQ(set.SetToggle(c.dwUnitBit, &nState, c.nMode), c.dwResult);
        EXPECT_EQ(nState, c.nStateOut);
        EXPECT_EQ(set.GetSize(), c.bPresentAfter ? 2 : 1);
        EXPECT_EQ(set.GetAt(0)->GetOrderType(), 0x4008u);
    }
}

TEST(UnitOrderArray, ConditionalStartsAreFoundAndRemovedByNumber)
{
    CUnitOrderArray set;
    set.Add(Start(3));
    CUOrdConditionalStart* pFirstOne = Start(1);
    set.Add(pFirstOne);
    set.Add(Start(1));
    set.Add(Start(CUOrdConditionalStart::NO_NUMBER));
    int nNumber = 0;
    // Of the two starts numbered 1, the one added first is returned. The NO_NUMBER start never
    // counts as the lowest.
    EXPECT_EQ(set.GetLowestConditionalStart(nNumber), pFirstOne);
    EXPECT_EQ(nNumber, 1);

    // False means no start carried that number. The call for 1 below removes both such starts,
    // taking the size from 4 to 2.
    EXPECT_FALSE(set.RemoveConditionalStarts(2));
    EXPECT_TRUE(set.RemoveConditionalStarts(1));
    EXPECT_EQ(set.GetSize(), 2);
    EXPECT_TRUE(set.RemoveConditionalStarts(3));
    // Only the NO_NUMBER start is left here, so no start is found and the number comes back as
    // NO_NUMBER.
    EXPECT_EQ(set.GetLowestConditionalStart(nNumber), nullptr);
    EXPECT_EQ(nNumber, CUOrdConditionalStart::NO_NUMBER);
    // kUnset removes the remaining NO_NUMBER start.
    EXPECT_TRUE(set.RemoveConditionalStarts(kUnset));
    EXPECT_EQ(set.GetSize(), 0);

    // A conditional start made for an element watches it with a call-back.
    const CUOrdConditionalStart made(0, TRUE, nullptr, nullptr);
    ASSERT_EQ(made.m_pConditions->GetSize(), 1);
    EXPECT_EQ(made.m_pConditions->GetAt(0)->GetType(), COND_CALL_BACK);
}

TEST(UnitOrderArray, FormationOrdersReplaceEachOther)
{
    CFormationTemplateArray templates;
    auto* pPlatoonWedge = new CFormationPlatoonTemplate;
    pPlatoonWedge->m_strName = "Wedge";
    pPlatoonWedge->m_strIconName = "Formation Wedge Red";
    templates.Add(pPlatoonWedge);

    CUnitOrderArray set;
    // The company formation already in the set causes the new platoon formation to sweep away both
    // conditional starts as well.
    set.Add(new CUOrdCompanyFormation(CString("Line")));
    set.Add(Start(0));
    set.Add(Start(1));
    CUOrdPlatoonFormation* pSet = set.SetFormation(pPlatoonWedge);
    ASSERT_NE(pSet, nullptr);
    ASSERT_EQ(set.GetSize(), 1);
    EXPECT_EQ(set.GetFormationOrder(), pSet);
    EXPECT_EQ(pSet->GetOrderType(), UORD_PLATOON_FORMATION);
    EXPECT_TRUE(set.HasFormationNamed("Wedge"));
    // Level 2 finds the platoon template's icon. Level 4 searches the company templates, where no
    // template named Wedge exists, so it gives an empty string.
    EXPECT_EQ(set.GetFormationIconName(&templates, 2), "Formation Wedge Red");
    EXPECT_EQ(set.GetFormationIconName(&templates, 4), "");

    // Without a formation order the conditional starts stay.
    CUnitOrderArray starts;
    starts.Add(Start(0));
    starts.SetFormation(pPlatoonWedge);
    EXPECT_EQ(starts.GetSize(), 2);

    // The special area name installs no order and still clears the set.
    EXPECT_EQ(set.SetFormationByName(".Position Area."), nullptr);
    EXPECT_EQ(set.GetSize(), 0);
    set.SetFormationByName(".SBF/Defense.");
    EXPECT_EQ(set.GetSize(), 0);
    set.SetFormationByName("Column");
    set.Add(Start(4));
    // Clearing the formation also removes the start added after it.
    EXPECT_EQ(set.ClearFormation(), TRUE);
    EXPECT_EQ(set.GetSize(), 0);
}

// The defaults of the helper (echelon 0, category -1, type 0, excluded 0) are what the queries
// below treat as unrestricted.
TEST(UnitOrderArray, ListsAIOrdersByTheirMasks)
{
    CUnitOrderArray set;
    set.Add(AIOrder("Any", 0));
    set.Add(AIOrder("Platoon", 2));
    set.Add(AIOrder("Side 1 only", 0, 2));
    set.Add(AIOrder("Typed", 0, -1, 4));
    set.Add(AIOrder("Excluding 8", 0, -1, 0, 8));
    // The phase order is never listed among the AI orders and is the one left at the end.
    set.Add(new CUOrdAIOrderPhase);

    const auto list = [&](int nEchelon, int nSide, int nType)
    {
        CStringArray names;
        EXPECT_TRUE(set.ListAIOrders(names, nEchelon, nSide, nType));
        CString joined;
        for (const CString& name : names)
            joined += name + ";";
        return joined;
    };
    // An echelon query of 0 excludes the order whose echelon mask is 2, and query 2 lists only
    // that order. Side 1 drops the order with category mask 2. Type 8 drops both the order limited
    // to type 4 and the one excluding 8.
    EXPECT_EQ(list(0, -1, -1), "Any;Side 1 only;Typed;Excluding 8;");
    EXPECT_EQ(list(2, -1, -1), "Platoon;");
    EXPECT_EQ(list(0, 1, -1), "Any;Typed;Excluding 8;");
    EXPECT_EQ(list(0, -1, 8), "Any;Side 1 only;");
    EXPECT_TRUE(set.HasAIOrderNamed("Typed"));
    // The first AI order in the set is the one returned.
    EXPECT_EQ(set.GetAIOrder()->m_strName, "Any");

    // All AI orders are replaced by a single copy, here of the held order itself; the phase stays.
    CUOrdAIOrder* pCopy = set.SetAIOrder(set.GetAIOrder());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(set.GetSize(), 2);  // the phase and the copy
    EXPECT_EQ(pCopy->m_strName, "Any");
    set.RemoveAIOrders();
    EXPECT_EQ(set.GetSize(), 1);
}

TEST(UnitOrderArray, UpdateDeletesFinishedOrdersAndEmptiesForAnElementWithoutVehicles)
{
    int nCalls = 0;
    CUnitOrderArray set;
    set.Add(new CCountingOrder(1, &nCalls));
    set.Add(new CCountingOrder(0, &nCalls));
    set.Add(new CCountingOrder(1, &nCalls));
    CCountedPlatoon alive(3);
    // All three orders are updated and only the one answering 0 is deleted. The set's result is 1.
    EXPECT_EQ(set.UpdateOrders(&alive, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(nCalls, 3);
    EXPECT_EQ(set.GetSize(), 2);

    CCountedPlatoon gone(0);
    // With no vehicles the set is emptied without updating any order, so the counter stays at 3.
    set.UpdateOrders(&gone, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(nCalls, 3);
    EXPECT_EQ(set.GetSize(), 0);
}

TEST(UnitOrderArray, CopyMakesNewObjectsOfTheSameClasses)
{
    CUnitOrderArray set;
    set.AddOrderOfType(0x4002);
    set.Add(new CUOrdCancelToggleOrder(8));
    set.Add(new CUOrdCompanyFormation(CString("Line")));
    set.Add(Start(2));
    set.Add(AIOrder("Script", 2));
    set.Add(new CUOrdAIHierarchyOrder);
    set.Add(new CUOrdDismount);
    auto* pRecalculate = new CUOrdRecalculateData;
    pRecalculate->m_astrDataNames.Add("Route");
    set.Add(pRecalculate);
    set.Add(new CUOrdSuppress);
    set.m_strSOPFileName = "x.sop";

    // The copy holds new objects of each class, but the SOP file name and the recalculate order's
    // data names are not carried over.
    const CUnitOrderArray copy(set);
    ASSERT_EQ(copy.GetSize(), set.GetSize());
    EXPECT_TRUE(copy.m_strSOPFileName.IsEmpty());
    for (int i = 0; i < set.GetSize(); ++i)
    {
        EXPECT_NE(copy.GetAt(i), set.GetAt(i));
        EXPECT_EQ(copy.GetAt(i)->GetRuntimeClass(), set.GetAt(i)->GetRuntimeClass()) << i;
        EXPECT_EQ(copy.GetAt(i)->GetOrderType(), set.GetAt(i)->GetOrderType()) << i;
        EXPECT_EQ(copy.GetAt(i)->GetOrderName(), set.GetAt(i)->GetOrderName()) << i;
    }
    EXPECT_EQ(static_cast<CUOrdRecalculateData*>(copy.GetAt(7))->m_astrDataNames.GetSize(), 0);
    // The name table spells index 3 with a space, while the conditional start's own order name has
    // none.
    EXPECT_EQ(copy.m_astrOrderNames.GetSize(), 16);
    EXPECT_EQ(copy.m_astrOrderNames[3], "Conditional Start");
    EXPECT_EQ(copy.GetAt(3)->GetOrderName(), "ConditionalStart");
}

TEST(FormationTemplateArray, LookupsByNameLevelAndMask)
{
    CFormationTemplateArray templates;
    // Each template is given a name and type mask, then added to the array, which holds it from
    // then on.
    const auto add = [&](CFormationPlatoonTemplate* pTemplate, const char* pszName, DWORD dwMask)
    {
        pTemplate->m_strName = pszName;
        pTemplate->m_dwTypeMask = dwMask;
        templates.Add(pTemplate);
        return pTemplate;
    };
    CFormationPlatoonTemplate* pFirst = add(new CFormationPlatoonTemplate, "Wedge", 0);
    add(new CFormationPlatoonTemplate, "Mask Two", 2);
    add(new CFormationPlatoonTemplate, "Mask Four", 4);
    add(new CFormationCompanyTemplate, "Wedge", 0);
    add(new CFormationPlatoonTemplate, "Support By Fire", 0);

    const auto names = [&](int nLevel, int nMask)
    {
        CStringArray list;
        templates.GetNamesForLevel(nLevel, list, nMask);
        CString joined;
        for (const CString& name : list)
            joined += name + ";";
        return joined;
    };
    // A zero mask lists the level's templates whose mask is 0. Mask 3 lists only "Mask Two", since
    // 2 shares a bit with 3 and 4 does not. Level 4 holds the company templates, and level 8 holds
    // none.
    EXPECT_EQ(names(2, 0), "Wedge;Support By Fire;");
    EXPECT_EQ(names(2, 3), "Mask Two;");
    EXPECT_EQ(names(4, 0), "Wedge;");
    EXPECT_EQ(names(8, 0), "");

    // Of the two Wedge templates the platoon one, added first, is returned. The match is case
    // sensitive.
    EXPECT_EQ(templates.FindByName("Wedge"), pFirst);
    EXPECT_EQ(templates.FindByName("wedge"), nullptr);
    // "Support By Fire" gives the kUnset marker, an empty name gives -1, and "Mask Two" is index 0
    // among level-2 templates of mask 2.
    EXPECT_EQ(templates.GetFormationIndex("Support By Fire", 2, 0), kUnset);
    EXPECT_EQ(templates.GetFormationIndex("", 2, 0), -1);
    EXPECT_EQ(templates.GetFormationIndex("Mask Two", 2, 2), 0);
    EXPECT_EQ(templates.GetFormationIndex("Mask Four", 2, 2), -1);
    int nLevel = 0;
    // The first Wedge found is the platoon template, so the level comes back as 2.
    EXPECT_EQ(templates.FindByNameAndLevel("Wedge", nLevel), 0);
    EXPECT_EQ(nLevel, 2);
    EXPECT_EQ(templates.FindByNameAndLevel("", nLevel), kUnset);
    EXPECT_EQ(templates.FindByNameAndLevel("Box", nLevel), -1);

    // Member 23 of a platoon uses slot 3, member 20 slot 0.
    EXPECT_EQ(CFormationPlatoonTemplate::SlotOf(23), 3);
    EXPECT_EQ(CFormationPlatoonTemplate::SlotOf(20), 0);
}

TEST(UnitOrderArray, ExecuteDeletesFinishedOrdersOrStopsAtTheFirst)
{
    class CExecuteOnce : public CUnitOrder
    {
    public:
        CExecuteOnce(int nAnswer, std::vector<int>* pLog, int nId) : m_nAnswer(nAnswer), m_pLog(pLog), m_nId(nId) {}
        int Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CHierarchyPlatoon*, CKDRUnits*, CKDRObstacles*,
                    CKDRHoles*, CKDRDatabase*, CKDRGameMap*) override
        {
            m_pLog->push_back(m_nId);
            return m_nAnswer;
        }
        int m_nAnswer;
        std::vector<int>* m_pLog;
        int m_nId;
    };
    // With deletion on, every order runs and the two answering 0 are deleted, with a result of 1.
    // With deletion off, execution stops at the first order answering 0 and returns 0, keeping all
    // four orders.
    for (BOOL bDelete : {TRUE, FALSE})
    {
        SCOPED_TRACE(bDelete);
        std::vector<int> log;
        CUnitOrderArray set;
        set.Add(new CExecuteOnce(1, &log, 1));
        set.Add(new CExecuteOnce(0, &log, 2));
        set.Add(new CExecuteOnce(0, &log, 3));
        set.Add(new CExecuteOnce(1, &log, 4));
        const int nResult =
            set.ExecuteOrders(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, bDelete);
        if (bDelete)
        {
            EXPECT_EQ(nResult, 1);
            EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
            EXPECT_EQ(set.GetSize(), 2);
        }
        else
        {
            EXPECT_EQ(nResult, 0);
            EXPECT_EQ(log, (std::vector<int>{1, 2}));
            EXPECT_EQ(set.GetSize(), 4);
        }
    }
}

TEST(UnitOrderArray, AnAIOrderOfAHeldNameRefreshesTheHeldOrdersValues)
{
    const auto withTime = [](const char* pszName, LONG nSeconds)
    {
        CUOrdAIOrder* pOrder = AIOrder(pszName, 2);
        auto* pTime = new CUOrdAIOrderDataTime;
        pTime->m_strName = "H-Hour";
        pTime->m_bEditable = TRUE;
        pTime->m_tsTime = CTimeSpan(nSeconds);
        pOrder->m_pData->Add(pTime);
        return pOrder;
    };
    CUnitOrderArray set;
    // The caller keeps ownership of each argument, so the set must store its own copy, as the
    // Defend check below confirms.
    std::unique_ptr<CUOrdAIOrder> pFirst(withTime("Attack", 60));
    set.AddAIOrderIfNew(pFirst.get());
    ASSERT_EQ(set.GetSize(), 1);
    const CUOrdAIOrder* pHeld = set.GetAIOrder();

    // The same name: no second order, and the held order's data took the
    // new values as far as its kinds take any (a time item keeps its own).
    std::unique_ptr<CUOrdAIOrder> pAgain(withTime("Attack", 120));
    set.AddAIOrderIfNew(pAgain.get());
    ASSERT_EQ(set.GetSize(), 1);
    // The held object stays the same one rather than being swapped for a copy of the new order.
    EXPECT_EQ(set.GetAIOrder(), pHeld);

    std::unique_ptr<CUOrdAIOrder> pOther(withTime("Defend", 30));
    set.AddAIOrderIfNew(pOther.get());
    ASSERT_EQ(set.GetSize(), 2);
    EXPECT_NE(set.GetAt(1), pOther.get());
    EXPECT_TRUE(set.HasAIOrderNamed("Defend"));
}

TEST(UnitOrder, AToggleOrderStaysWhileEveryUnitKeepsItsToggle)
{
    class CToggleUnits : public CKDRUnits
    {
    public:
        using CKDRUnits::AllUnitsHaveToggle;
        int AllUnitsHaveToggle(const CHierarchyPlatoon* pElement, int nToggle) const override
        {
            m_asked.push_back(nToggle);
            // This answers yes only for a positive toggle on a non-empty element while the flag is
            // set, so a -1 query always gets no.
            return nToggle > 0 && pElement->GetSize() > 0 && m_bAllHave;
        }
        mutable std::vector<int> m_asked;
        BOOL m_bAllHave = TRUE;
    };
    CToggleUnits units;
    CHierarchyPlatoon platoon;  // units 0 and 1 of array 0
    for (int nUnit : {0, 1})
    {
        auto* pElement = new CHierarchyElement;
        pElement->m_nUnit = nUnit;
        platoon.Add(pElement);
    }
    CKDRGameMap map;
    CKDRDatabase database;
    CKDRDatabase* pDatabase = &database;
    CUOrdToggleOrder emplace(0x40000);
    // The order stays (1) while every unit has its toggle, and goes (0) once they do not.
    EXPECT_EQ(emplace.Update(&platoon, &units, &map, pDatabase, nullptr, nullptr), 1);
    units.m_bAllHave = FALSE;
    EXPECT_EQ(emplace.Update(&platoon, &units, &map, pDatabase, nullptr, nullptr), 0);
    // Both queries ask about 16384, the unit bit behind the 0x40000 toggle field.
    EXPECT_EQ(units.m_asked, (std::vector<int>{16384, 16384}));
    // Without a database the order reports 0 even though the units still lack the toggle.
    EXPECT_EQ(emplace.Update(&platoon, &units, &map, nullptr, nullptr, nullptr), 0);

    // A cancel order asks about no toggle and goes on its first pass.
    units.m_bAllHave = TRUE;
    CUOrdCancelToggleOrder cancel(8);
    EXPECT_EQ(cancel.Update(&platoon, &units, &map, pDatabase, nullptr, nullptr), 0);
    EXPECT_EQ(units.m_asked.back(), -1);
}
