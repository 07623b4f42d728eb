// The AI order sheet over a real units component: opened by the units'
// edit of an order for "1st Tank", its pages filled and read back, its
// buttons pressed as the player would, and the edit ending under it.
#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "ai/UOrdAIOrderPages.h"
#include "ai/UOrdAIOrderSheet.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyLevels.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/UnitOrderArray.h"
#include "platform/ui/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UiService.h"
#include "shell/AIOrderPlacement.h"
#include "support/ScriptedUi.h"
#include "units/KDRUnits.h"

#include <gtest/gtest.h>

namespace
{
// Sheet titles are this name after the platoon's name and "- ", as in "1st Tank- Seize the
// Crossing".
const char* const kOrderName = "Seize the Crossing";

// Puts a single side-0 platoon into real units and installs a placement over those units as the AI
// edit service. The service that was installed before is kept so it can be put back.
struct SheetWorld
{
    CKDRUnits units;
    CHierarchyPlatoon* pPlatoon = new CHierarchyPlatoon;  // the units' hierarchy owns it
    CUOrdAIOrder order;
    CAIOrderPlacement placement;
    CAIEditService* pPrevious;

    SheetWorld()
    {
        pPlatoon->m_strName = "1st Tank";
        pPlatoon->m_nSide = 0;
        auto* pSide = new CHierarchyArray;
        pSide->m_nSide = 0;
        pSide->Add(pPlatoon);
        units.m_pHierarchy[0] = pSide;
        units.m_bHierarchy[0] = TRUE;
        order.m_strName = kOrderName;
        order.m_nEchelonMask = HIERARCHY_PLATOON;
        placement.m_pUnits = &units;
        pPrevious = SetAIEditService(&placement);
    }
    ~SheetWorld()
    {
        // The edit is ended while the placement is still the installed service. Only then is the
        // previous service put back.
        units.ResetAIOrderEdit();
        SetAIEditService(pPrevious);
    }

    template <class Item>
    Item* AddItem(const char* pszName, BOOL bEditable, BOOL bShown = FALSE)
    {
        // Each item gets the description "Set <name>." along with the editable and shown flags
        // given. It is appended to the order's data, so page order follows the order of the calls.
        auto* pItem = new Item;
        pItem->m_strName = pszName;
        pItem->m_strDescription = CString("Set ") + pszName + ".";
        pItem->m_bEditable = bEditable;
        pItem->m_bShown = bShown;
        order.m_pData->Add(pItem);
        return pItem;
    }
    // Edits the order for the platoon, anchored at (200, 300). With bSave set the order is to be
    // saved rather than carried out.
    int Begin(BOOL bSave = FALSE) { return units.BeginAIOrderEdit(&order, pPlatoon, 200.0f, 300.0f, nullptr, bSave); }
    CUOrdAIOrderSheet* Sheet() const { return units.GetEditSheet(); }
    // The order the platoon runs, and the ones it was given.
    CUOrdAIOrder* Running() const { return pPlatoon->m_pOrders->GetAIOrder(); }
    // Tests whether the order's name appears in the platoon's record of given orders. That holds
    // whether the order was carried out or saved.
    BOOL Recorded() const { return CKDRUnits::FindAIOrderByName(pPlatoon->m_pAIOrders, kOrderName) != nullptr; }
    template <class Item>
    Item* RunningItem(const char* pszName) const
    {
        // Null when the platoon runs nothing, when no item has that name, or when the item is of
        // another kind.
        return Running() != nullptr ? dynamic_cast<Item*>(Running()->m_pData->FindByName(pszName)) : nullptr;
    }
    template <class Page>
    Page* ShowPage(int nIndex)
    {
        EXPECT_TRUE(Sheet()->SetActivePage(nIndex));
        // Null when the active page is not of the requested type.
        return dynamic_cast<Page*>(Sheet()->GetActivePage());
    }
};
}  // namespace

// Neither item yields a page: the time item is not editable and the SBF kind has none. So the edit
// is expected to finish at once. It runs the order when carrying out, only records it when saving,
// and records it in both cases.
TEST(AIOrderSheet, AnOrderWithoutPagesOpensNothingAndIsCarriedOutOrSaved)
{
    for (const BOOL bSave : {FALSE, TRUE})
    {
        SheetWorld w;
        w.AddItem<CUOrdAIOrderDataTime>("Start Time", FALSE);
        w.AddItem<CUOrdAIOrderDataSBFLocation>("SBF", TRUE);  // a kind without a page
        EXPECT_EQ(w.Begin(bSave), 1);
        EXPECT_EQ(w.Sheet(), nullptr);
        EXPECT_FALSE(w.units.IsEditingAIOrder());
        EXPECT_EQ(w.Running() != nullptr, !bSave) << (bSave ? "saved" : "carried out");
        EXPECT_TRUE(w.Recorded());
    }
}

TEST(AIOrderSheet, OpensTitledBesideItsAnchorWithExecuteOrSave)
{
    struct Case
    {
        const char* what;
        int nAnchorX, nAnchorY;
        BOOL bSave;
        bool bLeftOfAnchor;
    } cases[] = {
        {"room to the right", 100, 100, FALSE, false},
        {"near the right edge", GetSystemMetrics(SM_CXSCREEN) - 10, 100, TRUE, true},
    };
    for (const Case& c : cases)
    {
        SheetWorld w;
        w.AddItem<CUOrdAIOrderDataTime>("Start Time", TRUE);
        // The sheet is set up by hand and opened directly, not through Begin.
        auto* pSheet = new CUOrdAIOrderSheet(kOrderName, nullptr);
        pSheet->m_pOrder = &w.order;
        pSheet->m_bSaveMode = c.bSave;
        pSheet->m_nAnchorX = c.nAnchorX;
        pSheet->m_nAnchorY = c.nAnchorY;
        ASSERT_TRUE(pSheet->Open(&w.units, w.pPlatoon)) << c.what;
        EXPECT_EQ(w.Sheet(), pSheet);
        EXPECT_EQ(pSheet->GetTitle(), "1st Tank- Seize the Crossing");
        EXPECT_EQ(pSheet->GetButtonText(IDOK), c.bSave ? "Save" : "Execute");
        EXPECT_EQ(pSheet->GetPageCount(), 1);
        EXPECT_EQ(pSheet->GetPageTabText(0), "Start Time");
        CRect rc;
        pSheet->GetWindowRect(&rc);
        if (c.bLeftOfAnchor)
        {
            EXPECT_LE(rc.right, c.nAnchorX) << c.what;
        }
        else
        {
            EXPECT_EQ(rc.left, c.nAnchorX) << c.what;
        }
        EXPECT_GE(rc.left, 0);
        // The edit ending closes it; the sheet goes with its window.
        w.units.ResetAIOrderEdit();
        EXPECT_EQ(w.Sheet(), nullptr);
    }
}

TEST(AIOrderSheet, TheTimePageSplitsItsSecondsAndRefusesFieldsOutOfRange)
{
    SheetWorld w;
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds, the three values checked below.
    w.AddItem<CUOrdAIOrderDataTime>("Start Time", TRUE)->m_tsTime = CTimeSpan(3725);
    w.AddItem<CUOrdAIOrderDataForcePercentage>("Share", TRUE)->m_nPercentage = 40;
    ASSERT_EQ(w.Begin(), 1);
    ASSERT_NE(w.Sheet(), nullptr);
    auto* pTime = w.ShowPage<CUOrdAIOrderDataTimePage>(0);
    ASSERT_NE(pTime, nullptr);
    EXPECT_EQ(pTime->GetDlgItemText(IDC_AIPAGE_HOURS), "1");
    EXPECT_EQ(pTime->GetDlgItemText(IDC_AIPAGE_MINUTES), "2");
    EXPECT_EQ(pTime->GetDlgItemText(IDC_AIPAGE_SECONDS), "5");

    struct Case
    {
        int nPage;
        UINT nControl;
        const char* pszBad;
        const char* pszGood;
        const char* pszMessage;
    } cases[] = {
        {0, IDC_AIPAGE_HOURS, "1000", "2", "Please enter an integer between 0 and 999."},
        {0, IDC_AIPAGE_MINUTES, "60", "3", "Please enter an integer between 0 and 59."},
        {0, IDC_AIPAGE_SECONDS, "60", "4", "Please enter an integer between 0 and 59."},
        {1, IDC_AIPAGE_PERCENT_EDIT, "101", "75", "Please enter an integer between 0 and 100."},
    };
    for (const Case& c : cases)
    {
        CPropertyPage* pPage = w.ShowPage<CPropertyPage>(c.nPage);
        ASSERT_NE(pPage, nullptr);
        pPage->SetDlgItemText(c.nControl, c.pszBad);
        {
            // The scripted UI expects the range message under the standard caption and answers it
            // with OK.
            ScopedScriptedUi ui;
            ui->ExpectMessage(GetMessageBoxCaption(), c.pszMessage, IDOK);
            // The press is handled even though the page refuses it. The sheet stays open and
            // nothing is run.
            EXPECT_TRUE(w.Sheet()->PressButton(IDOK)) << c.pszBad;
        }
        ASSERT_NE(w.Sheet(), nullptr) << "refused " << c.pszBad;
        EXPECT_EQ(w.Running(), nullptr);
        pPage->SetDlgItemText(c.nControl, c.pszGood);
    }
    EXPECT_TRUE(w.Sheet()->PressButton(IDOK));
    EXPECT_EQ(w.Sheet(), nullptr);
    ASSERT_NE(w.Running(), nullptr);
    // The corrected fields give 2 hours, 3 minutes and 4 seconds, which is 7384 seconds.
    EXPECT_EQ(w.RunningItem<CUOrdAIOrderDataTime>("Start Time")->m_tsTime.GetTotalSeconds(), (2 * 60 + 3) * 60 + 4);
    EXPECT_EQ(w.RunningItem<CUOrdAIOrderDataForcePercentage>("Share")->m_nPercentage, 75);
}

TEST(AIOrderSheet, TheCloseBoxCancelsUnlessOKWasPressed)
{
    // A result of 2 is expected to close the sheet as cancelled and a result of 1 as accepted. In
    // both cases the edit ends.
    for (const int nResult : {2, 1})
    {
        SheetWorld w;
        w.AddItem<CUOrdAIOrderDataObjective>("Crossing", TRUE)->m_strObjectiveText = "the bridge";
        ASSERT_EQ(w.Begin(), 1);
        ASSERT_NE(w.Sheet(), nullptr);
        w.Sheet()->m_nResult = nResult;
        w.Sheet()->OnClose();
        EXPECT_EQ(w.Sheet(), nullptr);
        EXPECT_FALSE(w.units.IsEditingAIOrder());
        EXPECT_EQ(w.Running() != nullptr, nResult == 1);
    }
    SheetWorld w;
    w.AddItem<CUOrdAIOrderDataObjective>("Crossing", TRUE);
    ASSERT_EQ(w.Begin(), 1);
    EXPECT_TRUE(w.Sheet()->PressButton(IDCANCEL));
    EXPECT_EQ(w.Sheet(), nullptr);
    EXPECT_FALSE(w.units.IsEditingAIOrder());
    EXPECT_EQ(w.Running(), nullptr);
}

TEST(AIOrderSheet, EveryNameMovedToTheChosenListSetsEveryBit)
{
    SheetWorld w;
    w.AddItem<CUOrdAIOrderDataSpecifiedForce>("Force", TRUE)->m_dwForceMask = 0x4;
    ASSERT_EQ(w.Begin(), 1);
    auto* pPage = w.ShowPage<CUOrdAIOrderDataSpecifiedForcePage>(0);
    ASSERT_NE(pPage, nullptr);
    CListBox* pOthers = pPage->GetDlgControl<CListBox>(IDC_AIPAGE_NOT_CHOSEN);
    ASSERT_NE(pOthers, nullptr);
    // With one name chosen and 24 left, the page offers 25 names in all.
    EXPECT_EQ(pOthers->GetCount(), 24);
    EXPECT_EQ(pPage->GetDlgControl<CListBox>(IDC_AIPAGE_CHOSEN)->GetText(0), "Breach Force");
    // Out and back again, then everything in, as the two buttons do.
    pPage->GetDlgControl<CListBox>(IDC_AIPAGE_CHOSEN)->SetCurSel(0);
    EXPECT_TRUE(pPage->OnCommand(IDC_AIPAGE_UNCHOOSE, 0));
    EXPECT_EQ(pOthers->GetCount(), 25);
    // The top name is chosen each time and leaves the other list, so the loop ends when that list
    // is empty. The ASSERT stops the test if a choose fails, which would otherwise loop for ever.
    while (pOthers->GetCount() > 0)
    {
        pOthers->SetCurSel(0);
        ASSERT_TRUE(pPage->OnCommand(IDC_AIPAGE_CHOOSE, 0));
    }
    EXPECT_EQ(pPage->GetDlgControl<CListBox>(IDC_AIPAGE_CHOSEN)->GetCount(), 25);
    EXPECT_TRUE(w.Sheet()->PressButton(IDOK));
    auto* pItem = w.RunningItem<CUOrdAIOrderDataSpecifiedForce>("Force");
    ASSERT_NE(pItem, nullptr);
    // All 25 names chosen are expected to set these two masks.
    EXPECT_EQ(pItem->m_dwForceMask, 0x7FFu);
    EXPECT_EQ(pItem->m_dwUnitTypes, 0x3FFFu);
}

TEST(AIOrderSheet, DivideForceLabelsFollowTheDivisionMode)
{
    struct Case
    {
        const char* what;
        int nMode;
        const char* apszLabels[4];  // 1441 .. 1444; null: hidden
    } cases[] = {
        {"breach", 0x4, {"Breach Force", "Support Force", "Assault Force", "Indirect Fire Force"}},
        {"no groups", 0x1, {nullptr, nullptr, nullptr, nullptr}},
        {"flank", 0x20, {"Right Flank", "Center", "Left Flank", "Reserve"}},
        {"support only", 0x8, {nullptr, "Support Force", nullptr, "Indirect Fire Force"}},
    };
    for (const Case& c : cases)
    {
        SheetWorld w;
        auto* pItem = w.AddItem<CUOrdAIOrderDataDivideForce>("Groups", TRUE);
        pItem->m_nDivisionMode = c.nMode;
        // The third group is flagged as having no group. Its check box is expected clear and the
        // fourth set, whatever the mode.
        pItem->m_abNoGroup[2] = TRUE;
        ASSERT_EQ(w.Begin(), 1);
        auto* pPage = w.ShowPage<CUOrdAIOrderDataDivideForcePage>(0);
        ASSERT_NE(pPage, nullptr);
        for (int i = 0; i < 4; ++i)
        {
            // The four label controls are taken to have consecutive ids from IDC_AIPAGE_GROUP1.
            CWnd* pBox = pPage->GetDlgItem(IDC_AIPAGE_GROUP1 + static_cast<UINT>(i));
            ASSERT_NE(pBox, nullptr);
            EXPECT_EQ(pBox->IsWindowVisible() != FALSE, c.apszLabels[i] != nullptr) << c.what << " " << i;
            if (c.apszLabels[i] != nullptr)
            {
                EXPECT_EQ(pBox->GetWindowText(), c.apszLabels[i]) << c.what << " " << i;
            }
        }
        EXPECT_EQ(pPage->GetDlgControl<CButton>(IDC_AIPAGE_GROUP3)->GetCheck(), 0);
        EXPECT_EQ(pPage->GetDlgControl<CButton>(IDC_AIPAGE_GROUP4)->GetCheck(), 1);
    }
}

TEST(AIOrderSheet, AnEditThatEndsOrIsReplacedClosesItsSheet)
{
    // Ended elsewhere: the sheet goes as cancelled.
    {
        SheetWorld w;
        w.AddItem<CUOrdAIOrderDataObjective>("Crossing", TRUE);
        ASSERT_EQ(w.Begin(), 1);
        ASSERT_NE(w.Sheet(), nullptr);
        // Ending the edit through the placement, not the units, still closes the sheet.
        w.placement.ResetAIOrderEdit();
        EXPECT_EQ(w.Sheet(), nullptr);
        EXPECT_FALSE(w.units.IsEditingAIOrder());
    }
    // Replaced: the second order's sheet is the one open, and OK gives it.
    {
        SheetWorld w;
        w.AddItem<CUOrdAIOrderDataObjective>("Crossing", TRUE);
        ASSERT_EQ(w.Begin(), 1);
        CUOrdAIOrder second;
        second.m_strName = "Hold the Ridge";
        second.m_nEchelonMask = HIERARCHY_PLATOON;
        auto* pItem = new CUOrdAIOrderDataObjective;
        pItem->m_strName = "Ridge";
        pItem->m_bEditable = TRUE;
        second.m_pData->Add(pItem);
        // A second Begin while the first edit is open replaces it. The sheet then open is the
        // second order's.
        ASSERT_EQ(w.units.BeginAIOrderEdit(&second, w.pPlatoon, 1.0f, 1.0f), 1);
        ASSERT_NE(w.Sheet(), nullptr);
        EXPECT_EQ(w.Sheet()->GetTitle(), "1st Tank- Hold the Ridge");
        EXPECT_TRUE(w.Sheet()->PressButton(IDOK));
        ASSERT_NE(w.Running(), nullptr);
        EXPECT_EQ(w.Running()->m_strName, "Hold the Ridge");
    }
    // A second edit of the same order brings the open sheet forward.
    {
        SheetWorld w;
        w.AddItem<CUOrdAIOrderDataObjective>("Crossing", TRUE);
        ASSERT_EQ(w.Begin(), 1);
        CUOrdAIOrderSheet* pFirst = w.Sheet();
        // Another edit request for the same order keeps the same sheet, not a new one.
        w.units.EditNextDataItem(nullptr, 0);
        EXPECT_EQ(w.Sheet(), pFirst);
    }
    // The element renamed under the sheet: OK finds no element and gives nothing.
    {
        SheetWorld w;
        w.AddItem<CUOrdAIOrderDataObjective>("Crossing", TRUE);
        ASSERT_EQ(w.Begin(), 1);
        // After the rename the sheet's platoon name no longer finds the platoon. OK closes the
        // sheet and runs nothing.
        w.pPlatoon->m_strName = "2nd Tank";
        EXPECT_TRUE(w.Sheet()->PressButton(IDOK));
        EXPECT_EQ(w.Sheet(), nullptr);
        EXPECT_FALSE(w.units.IsEditingAIOrder());
        EXPECT_EQ(w.Running(), nullptr);
    }
}

TEST(AIOrderSheet, ShownItemsThatAreNotPlacedHandOnAfterTheirCallReturns)
{
    // A running application supplies the message loop that the hand-ons are pumped through.
    CWinApp app("KdrAIOrderSheetTest");
    SheetWorld w;
    // Both items are shown but not editable, so they are handed on without any page.
    w.AddItem<CUOrdAIOrderDataTime>("Start Time", FALSE, TRUE);
    w.AddItem<CUOrdAIOrderDataModeOfTravel>("Travel", FALSE, TRUE);
    ASSERT_EQ(w.Begin(), 1);
    // The first item handed on through the loop: the edit still runs.
    EXPECT_TRUE(w.units.IsEditingAIOrder());
    EXPECT_EQ(w.Running(), nullptr);
    app.PumpWaitingMessage();
    EXPECT_TRUE(w.units.IsEditingAIOrder()) << "one hand-on per turn of the loop";
    // Up to 20 turns of the loop are allowed for the remaining hand-ons, stopping as soon as the
    // edit ends.
    for (int i = 0; i < 20 && w.units.IsEditingAIOrder(); ++i)
        app.PumpWaitingMessage();
    EXPECT_FALSE(w.units.IsEditingAIOrder());
    ASSERT_NE(w.Running(), nullptr);
    EXPECT_EQ(w.Running()->m_strName, kOrderName);
}

TEST(AIOrderMission, ShowsTheOrderAndItsCurrentPhase)
{
    CUOrdAIOrder order;
    order.m_strName = kOrderName;
    CUOrdAIOrderPage page;
    page.m_pOrder = &order;
    // With no phase the page shows the fixed heading "Current Phase" and the text "None.". After a
    // phase is added, it shows that phase's name and text.
    page.ShowOrder();
    EXPECT_EQ(page.m_strOrderText, kOrderName);
    EXPECT_EQ(page.m_strPhaseName, "Current Phase");
    EXPECT_EQ(page.m_strPhaseText, "None.");
    auto* pPhase = new CUOrdAIOrderPhase;
    pPhase->m_strName = "Move Out";
    pPhase->m_strText = "Move to the crossing.";
    order.m_pPhases->Add(pPhase);
    page.ShowOrder();
    EXPECT_EQ(page.m_strPhaseName, "Move Out");
    EXPECT_EQ(page.m_strPhaseText, "Move to the crossing.");
}
