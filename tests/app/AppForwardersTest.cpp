// The application's small forwarders the simulation and the tree window
// reach through the play service, on the demo opened in the application:
// the view's selection dropped when a conditional start of its group fires,
// the tree's toggle code handed to the document, and the spot report log's
// open state.
#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "view/KDRView.h"

#include "support/OpenDemo.h"

#include <gtest/gtest.h>

TEST(AppForwarders, TheViewTheTreeAndTheSpotReportLogAnswerThroughTheApplication)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("app-forwarders");
    ASSERT_TRUE(demo.Open());
    CKDRApp& app = demo.App();
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRView* pView = app.GetActiveView();
    ASSERT_NE(pView, nullptr);
    CPlayService* pPlay = GetPlayService();
    ASSERT_EQ(pPlay, &app);

    // A fired start clears the view's selection only when the selected
    // path is the named group's.
    struct
    {
        const char* shown;  // the element whose path the view shows
        const char* fired;  // the group whose start fired
        bool bCleared;
    } const cases[] = {
        {"1st Tank", "1st Tank", true},
        {"1st Tank", "2nd Tank", false},
        {"1st Tank", "", false},
        {"A Company", "A Company", true},
    };
    for (const auto& c : cases)
    {
        pView->DiscardShownPath();
        pView->m_strElementPath = c.shown;
        pView->m_bPathShown = TRUE;
        pPlay->ClearViewSelectionByName(c.fired);
        EXPECT_EQ(pView->m_bPathShown == FALSE, c.bCleared) << c.shown << " / " << c.fired;
        EXPECT_EQ(pView->m_strElementPath.IsEmpty(), c.bCleared) << c.shown << " / " << c.fired;
    }
    pView->DiscardShownPath();

    // The tree's toggle code goes to the clicked item's units; no code, or
    // no list, changes nothing.
    CHierarchyPlatoon* pPlatoon = pDoc->GetUnits()->FindElementByName("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    CTaskOrgArray list;
    list.m_nSide = pPlatoon->m_nSide;
    ASSERT_GT(pPlatoon->FillUnitList(&list, FALSE), 0);
    const CTaskOrg* pFirst = list.GetAt(0);
    ASSERT_NE(pFirst, nullptr);
    const CUnit* pUnit = pDoc->GetUnits()->GetUnit(pFirst->m_nUnit, pFirst->m_nArray, pPlatoon->m_nSide);
    ASSERT_NE(pUnit, nullptr);
    const BOOL bHeld = pUnit->m_bHoldFire;
    EXPECT_EQ(pPlay->ToggleOrderFromTree(0, &list, FALSE), 0);
    EXPECT_EQ(pPlay->ToggleOrderFromTree(UNIT_ORDER_HOLD_FIRE, nullptr, FALSE), 0);
    EXPECT_EQ(pUnit->m_bHoldFire, bHeld);
    EXPECT_NE(pPlay->ToggleOrderFromTree(UNIT_ORDER_HOLD_FIRE, &list, FALSE), 0);
    EXPECT_NE(pUnit->m_bHoldFire, bHeld);

    // The log's state as View/Spot Reports/Spot Report Log leaves it.
    EXPECT_FALSE(app.IsSpotReportWindowOpen());
    app.OnSpotReportLog();
    EXPECT_TRUE(app.IsSpotReportWindowOpen());
    app.OnSpotReportLog();
    EXPECT_FALSE(app.IsSpotReportWindowOpen());
}
