// The units component's AI order edit, stepped with an order that scripts
// its sheet, its placements and its message-box answers and logs what it
// was asked, so each step of the edit can be checked by what it asked for.
#include "ai/UOrdAIOrder.h"
#include "hierarchy/HierarchyLevels.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/UnitOrderArray.h"
#include "units/KDRUnits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What the scripted order answers and what it was asked, shared by every
// working copy of it.
struct SScript
{
    BOOL bSheetOpens = TRUE;
    BOOL bPlaces = TRUE;       // EditDataOnMap's answer
    BOOL bTaken = TRUE;        // FinishEditOnMap's answer
    BOOL bPlaceAgain = FALSE;  // its first out
    BOOL bEndEdit = FALSE;     // its second out
    std::vector<std::string> log;
    int nLiveCopies = 0;
};

class CScriptedOrder : public CUOrdAIOrder
{
public:
    explicit CScriptedOrder(SScript* pScript) : m_pScript(pScript)
    {
        m_strName = "Attack";
        m_nEchelonMask = HIERARCHY_PLATOON;
    }
    CScriptedOrder(const CScriptedOrder& other) : CUOrdAIOrder(other), m_pScript(other.m_pScript)
    {
        ++m_pScript->nLiveCopies;
    }
    ~CScriptedOrder() override
    {
        if (m_bCopy)
            --m_pScript->nLiveCopies;
    }

    CUOrdAIOrder* CopyForEdit() const override
    {
        auto* pCopy = new CScriptedOrder(*this);
        pCopy->m_bCopy = TRUE;
        return pCopy;
    }
    BOOL Edit(CHierarchyPlatoon*, CKDRGameMap*, float, float, CKDRUnits*) override
    {
        Log("sheet");
        return m_pScript->bSheetOpens;
    }
    void GetDataNames(CStringList& names) const override
    {
        for (const char* name : {"Objective", "Route"})
            names.AddTail(name);
    }
    BOOL EditDataOnMap(const CString& strName, CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float) override
    {
        Log("place " + std::string(strName));
        return m_pScript->bPlaces;
    }
    BOOL FinishEditOnMap(const CString& strName, CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float,
                         BOOL* pPlaceAgain, BOOL* pEndEdit) override
    {
        Log("finish " + std::string(strName));
        *pPlaceAgain = m_pScript->bPlaceAgain;
        *pEndEdit = m_pScript->bEndEdit;
        return m_pScript->bTaken;
    }
    void Notify(const CString& strName, CKDRGameMap*, CKDRUnits*, int, CHierarchyPlatoon*, float, float) override
    {
        Log("notify " + std::string(strName));
    }

private:
    void Log(const std::string& text) const { m_pScript->log.push_back(text); }

    SScript* m_pScript;
    BOOL m_bCopy = FALSE;
};

using Log = std::vector<std::string>;

struct CEditWorld
{
    SScript script;
    CScriptedOrder order{&script};
    CHierarchyPlatoon platoon;
    CKDRUnits units;

    int Begin() { return units.BeginAIOrderEdit(&order, &platoon, 100.0f, 200.0f); }
    // The log since the last call.
    Log Take()
    {
        Log taken;
        taken.swap(script.log);
        return taken;
    }
};
}  // namespace

TEST(AIOrderEdit, PlacementsFollowOneAnotherUntilTheElementReceivesTheOrder)
{
    CEditWorld w;
    EXPECT_EQ(w.Begin(), 1);
    EXPECT_TRUE(w.units.IsEditingAIOrder());
    EXPECT_EQ(w.Take(), (Log{"sheet", "place Objective"}));
    EXPECT_EQ(w.units.m_fEditX, 100.0f);
    EXPECT_EQ(w.units.m_fEditY, 200.0f);
    EXPECT_EQ(w.units.m_pEditElement, &w.platoon);

    // The objective is placed: the route follows.
    w.units.ContinueAIOrderEdit("Objective", nullptr, 0);
    EXPECT_EQ(w.Take(), (Log{"finish Objective", "place Route"}));
    // The route asks to be placed again: it is told, and placed again.
    w.script.bPlaceAgain = TRUE;
    w.units.ContinueAIOrderEdit("Route", nullptr, 0);
    EXPECT_EQ(w.Take(), (Log{"finish Route", "notify Route", "place Route"}));
    // Placed: nothing is left, so the sheet opens again.
    w.script.bPlaceAgain = FALSE;
    w.units.ContinueAIOrderEdit("Route", nullptr, 0);
    EXPECT_EQ(w.Take(), (Log{"finish Route", "sheet"}));
    EXPECT_TRUE(w.units.m_editDataNames.IsEmpty());
    EXPECT_TRUE(w.units.IsEditingAIOrder());

    // Menus may not start another order meanwhile, though the library
    // offers one.
    auto* pLibrary = new CUnitOrderArray;
    auto* pAttack = new CUOrdAIOrder;
    pAttack->m_strName = "Attack";
    pAttack->m_nEchelonMask = HIERARCHY_PLATOON;
    pAttack->m_nCategoryMask = -1;
    pLibrary->Add(pAttack);
    w.units.m_pSOP = pLibrary;
    w.units.m_bSOP = TRUE;
    int nValue = 7;
    EXPECT_EQ(w.units.IsOrderItemChecked(0, nValue), 0);
    EXPECT_EQ(w.units.GetMissionNames(0, &w.platoon, nValue), 0);

    // The element takes the order; the edit is over, its copy gone.
    EXPECT_EQ(w.units.ApplyAIOrder(&w.platoon, nullptr, nullptr), 1);
    EXPECT_TRUE(w.platoon.HasAIOrderNamed("Attack"));
    EXPECT_FALSE(w.units.IsEditingAIOrder());
    EXPECT_EQ(w.units.m_pEditOrder, nullptr);
    EXPECT_EQ(w.units.m_pEditElement, nullptr);
    EXPECT_EQ(w.units.m_fEditX, kUnsetFloat);
    EXPECT_EQ(w.script.nLiveCopies, 0);
    EXPECT_EQ(w.units.GetMissionNames(0, &w.platoon, nValue), 1);
}

TEST(AIOrderEdit, EveryDeclinedOrFailedStepEndsTheEdit)
{
    struct Case
    {
        const char* name;
        void (*arrange)(SScript&);
        const char* item;
        Log expected;  // after the first placement began
    };
    const Case cases[] = {
        {"a name not in the list", [](SScript&) {}, "Phase Line", {"finish Phase Line"}},
        {"an item that does not take its placement",
         [](SScript& s) { s.bTaken = FALSE; },
         "Objective",
         {"finish Objective"}},
        {"an item that ends the edit",
         [](SScript& s) { s.bPlaceAgain = s.bEndEdit = TRUE; },
         "Objective",
         {"finish Objective"}},
        {"a sheet that no longer opens",
         [](SScript& s)
         {
             s.bPlaces = FALSE;
             s.bSheetOpens = FALSE;
         },
         "Objective",
         {"finish Objective", "place Route", "sheet"}},
    };
    for (const Case& c : cases)
    {
        CEditWorld w;
        ASSERT_EQ(w.Begin(), 1) << c.name;
        w.Take();
        c.arrange(w.script);
        w.units.ContinueAIOrderEdit(c.item, nullptr, 0);
        EXPECT_EQ(w.Take(), c.expected) << c.name;
        EXPECT_FALSE(w.units.IsEditingAIOrder()) << c.name;
        EXPECT_EQ(w.script.nLiveCopies, 0) << c.name;
        EXPECT_TRUE(w.units.m_editDataNames.IsEmpty()) << c.name;
    }
}

TEST(AIOrderEdit, StartingWhatDoesNotFitOrWhileIdle)
{
    // An order for companies only starts nothing and leaves the edit in
    // progress as it was.
    {
        CEditWorld w;
        ASSERT_EQ(w.Begin(), 1);
        SScript other;
        CScriptedOrder companyOrder(&other);
        companyOrder.m_nEchelonMask = HIERARCHY_COMPANY;
        CHierarchyPlatoon second;
        EXPECT_EQ(w.units.BeginAIOrderEdit(&companyOrder, &second, 1.0f, 2.0f), 0);
        EXPECT_TRUE(w.units.IsEditingAIOrder());
        EXPECT_EQ(w.units.m_pEditElement, &w.platoon);
        EXPECT_EQ(w.units.m_fEditX, 100.0f);
        EXPECT_TRUE(other.log.empty());
        EXPECT_EQ(w.units.BeginAIOrderEdit(nullptr, &second, 1.0f, 2.0f), 0);
        EXPECT_EQ(w.units.BeginAIOrderEdit(&w.order, nullptr, 1.0f, 2.0f), 0);
        EXPECT_TRUE(w.units.IsEditingAIOrder());
    }
    // A second edit deletes the first working copy.
    {
        CEditWorld w;
        ASSERT_EQ(w.Begin(), 1);
        EXPECT_EQ(w.script.nLiveCopies, 1);
        ASSERT_EQ(w.Begin(), 1);
        EXPECT_EQ(w.script.nLiveCopies, 1);
        EXPECT_NE(w.units.m_pEditOrder, nullptr);
    }
    // A sheet that cannot open ends the edit at once, yet the order fitted.
    {
        CEditWorld w;
        w.script.bSheetOpens = FALSE;
        EXPECT_EQ(w.Begin(), 1);
        EXPECT_EQ(w.Take(), (Log{"sheet"}));
        EXPECT_FALSE(w.units.IsEditingAIOrder());
        EXPECT_EQ(w.script.nLiveCopies, 0);
    }
    // While idle, a closing message box, a placement, a drawing, applying
    // and resetting change nothing.
    {
        CEditWorld w;
        w.units.ContinueAIOrderEdit("Objective", nullptr, 0);
        w.units.EditNextDataItem(nullptr, 0);
        w.units.DrawAIOrderEdit(nullptr, 0);
        EXPECT_EQ(w.units.ApplyAIOrder(&w.platoon, nullptr, nullptr), 0);
        EXPECT_EQ(w.units.ApplyAIOrderSheet(&w.platoon), 0);
        EXPECT_EQ(w.units.ResetAIOrderEdit(), 1);
        EXPECT_TRUE(w.Take().empty());
        EXPECT_FALSE(w.platoon.HasAIOrderNamed("Attack"));
    }
}

TEST(AIOrderEdit, TheStandingOrdersVersionIsEditedInPlaceOfTheTemplate)
{
    CEditWorld w;
    w.units.m_pSOP = new CUnitOrderArray;
    w.units.m_bSOP = TRUE;
    auto* pStanding = new CUOrdAIOrder;
    pStanding->m_strName = "Attack";
    pStanding->m_strText2 = "as the author set it";
    pStanding->m_nEchelonMask = HIERARCHY_PLATOON;
    w.units.m_pSOP->Add(pStanding);
    ASSERT_EQ(w.Begin(), 1);
    // The standing order is a plain one: its sheet is not built yet, so the
    // edit ends at once and the scripted template was never asked.
    EXPECT_TRUE(w.Take().empty());
    EXPECT_FALSE(w.units.IsEditingAIOrder());
    EXPECT_EQ(w.script.nLiveCopies, 0);
}
