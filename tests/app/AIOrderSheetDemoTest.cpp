// The demo's AI order "Seize the Crossing" given to "1st Tank" as the
// platoon's map menu gives a mission: the objective's prompt at the
// platoon, the objective drawn by a drag of the mouse over the map view
// and held within the platoon's size, the prompt confirmed, the order's
// sheet with its pages, and Execute handing the order to the platoon.

#include "AIOrderPhase.h"
#include "SeededPasses.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "ai/UOrdAIOrderPages.h"
#include "ai/UOrdAIOrderSheet.h"
#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "app/MessageBoxDlg.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "orders/UnitOrderArray.h"
#include "platform/ui/ListBox.h"
#include "units/KDRUnits.h"
#include "view/KDRView.h"

#include "support/OpenDemo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const char* const kOrder = "Seize the Crossing";

// The client point of the view over a map point.
CPoint ClientOf(CKDRView& view, CKDRGameMap* pMap, float fX, float fY)
{
    int px = 0, py = 0, cx = 0, cy = 0;
    pMap->GetElevationMap()->MapToPixel(fX, fY, &px, &py);
    view.PictureToClient(px - pMap->GetMapPicture()->GetScrollX(), py - pMap->GetMapPicture()->GetScrollY(), &cx,
                         &cy);
    return CPoint(cx, cy);
}
}  // namespace

TEST(AIOrderSheetDemo, TheCrossingIsDrawnOnTheMapConfirmedInTheSheetAndSent)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("ai-order-demo");
    ASSERT_TRUE(demo.Open());
    CKDRApp& app = demo.App();
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRView* pView = app.GetActiveView();
    ASSERT_NE(pView, nullptr);
    CKDRUnits* pUnits = pDoc->GetUnits();
    CHierarchyPlatoon* pPlatoon = pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    // The platoon's weight makes its objective a usable size.
    const float fSize = pPlatoon->GetScaledRate(pUnits, pDoc->GetDatabase());
    EXPECT_GT(fSize, 250.0f);
    EXPECT_LT(fSize, 350.0f);
    // ... and its company's an objective of about 800 m.
    CHierarchyPlatoon* pCompany = pUnits->FindElementByName("A Company");
    ASSERT_NE(pCompany, nullptr);
    const float fCompanySize = pCompany->GetScaledRate(pUnits, pDoc->GetDatabase());
    EXPECT_GT(fCompanySize, 650.0f);
    EXPECT_LT(fCompanySize, 950.0f);

    CStringArray names;
    pPlatoon->ListAIOrderNames(pUnits, names);
    int nMission = -1;
    for (int i = 0; i < names.GetSize(); ++i)
        if (names.GetAt(i) == kOrder)
            nMission = i;
    ASSERT_GE(nMission, 0);
    const float fCrossX = 2900.0f;
    const float fCrossY = 1800.0f;
    int px = 0, py = 0;
    pDoc->GetGameMap()->GetElevationMap()->MapToPixel(fCrossX, fCrossY, &px, &py);
    pView->CenterOnMapPoint(px, py);

    CTaskOrgArray list;
    ASSERT_EQ(pDoc->SetElementMission(nMission, &list, pPlatoon), 1);
    CUOrdAIOrderSheet* pSheet = pUnits->GetEditSheet();
    ASSERT_NE(pSheet, nullptr);
    EXPECT_EQ(pSheet->GetTitle(), "1st Tank- Seize the Crossing");
    EXPECT_EQ(pSheet->GetButtonText(IDOK), "Execute");
    ASSERT_TRUE(app.IsAIOrderPlacing());
    ASSERT_NE(pDoc->m_pMessageBox, nullptr);
    EXPECT_EQ(pDoc->m_pMessageBox->m_strCaption, "Crossing");
    EXPECT_EQ(pDoc->m_pMessageBox->m_strText, "Draw the objective around the crossing.");
    EXPECT_TRUE(pDoc->m_pMessageBox->m_bReportBack);

    // A drag from the crossing far to the north-east: the box stops at the
    // platoon's size.
    const CPoint from = ClientOf(*pView, pDoc->GetGameMap(), fCrossX, fCrossY);
    const CPoint to = ClientOf(*pView, pDoc->GetGameMap(), fCrossX + 360.0f, fCrossY + 360.0f);
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    ASSERT_TRUE(rcClient.PtInRect(from) && rcClient.PtInRect(to)) << "the drag leaves the view";
    pView->OnLButtonDown(MK_LBUTTON, from);
    pView->OnMouseMove(MK_LBUTTON, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    pView->OnMouseMove(MK_LBUTTON, to);
    pView->OnLButtonUp(0, to);
    const CAIOrderPlacement& placed = app.m_aiPlacement;
    EXPECT_TRUE(placed.m_bAIPlaced);
    EXPECT_NEAR(placed.m_fAIPoint1X, fCrossX, 10.0f);
    EXPECT_NEAR(placed.m_fAIPoint1Y, fCrossY, 10.0f);
    const int nLimit = static_cast<int>(fSize + 0.5f);
    EXPECT_NEAR(placed.m_fAIPoint2X - placed.m_fAIPoint1X, nLimit, 0.01f);
    EXPECT_NEAR(placed.m_fAIPoint2Y - placed.m_fAIPoint1Y, nLimit, 0.01f);
    EXPECT_TRUE(pSheet->IsApplyEnabled());
    const float fLeft = placed.m_fAIPoint1X;
    const float fBottom = placed.m_fAIPoint2Y;

    // OK on the prompt: the objective takes the box and the sheet comes
    // forward with its pages.
    ASSERT_TRUE(pDoc->m_pMessageBox->PressButton(IDOK));
    // The assault position comes next, already placed past the crossing:
    // OK keeps it.
    while (app.PumpWaitingMessage())
    {
    }
    ASSERT_TRUE(app.IsAIOrderPlacing());
    ASSERT_NE(pDoc->m_pMessageBox, nullptr);
    EXPECT_EQ(pDoc->m_pMessageBox->m_strCaption, "Assault Position");
    ASSERT_TRUE(pDoc->m_pMessageBox->PressButton(IDOK));
    while (app.PumpWaitingMessage())
    {
    }
    EXPECT_FALSE(app.IsAIOrderPlacing());
    ASSERT_EQ(pUnits->GetEditSheet(), pSheet);
    ASSERT_GE(pSheet->GetPageCount(), 2);
    EXPECT_EQ(pSheet->GetPageTabText(0), "Crossing");
    EXPECT_EQ(pSheet->GetPageTabText(1), "Travel Formation");
    ASSERT_TRUE(pSheet->SetActivePage(1));
    auto* pFormation = dynamic_cast<CUOrdAIOrderDataFormationPage*>(pSheet->GetActivePage());
    ASSERT_NE(pFormation, nullptr);
    CComboBox* pCombo = pFormation->GetDlgControl<CComboBox>(IDC_AIPAGE_PLATOON_COMBO);
    ASSERT_NE(pCombo, nullptr);
    const int nCount = pCombo->GetCount();
    ASSERT_GE(nCount, 4);
    bool bWedge = false;
    for (int i = 0; i < nCount - 3; ++i)
        bWedge = bWedge || pCombo->GetLBText(i) == "Wedge";
    EXPECT_TRUE(bWedge) << "the demo's platoon templates come first";
    EXPECT_EQ(pCombo->GetLBText(nCount - 3), ".None.");
    EXPECT_EQ(pCombo->GetLBText(nCount - 2), ".SBF/Defense.");
    EXPECT_EQ(pCombo->GetLBText(nCount - 1), ".Position Area.");
    int nRoutePage = -1;
    for (int i = 0; i < pSheet->GetPageCount(); ++i)
        nRoutePage = pSheet->GetPageTabText(i) == "Route" ? i : nRoutePage;
    ASSERT_GE(nRoutePage, 0) << "the route is the player's to edit";
    ASSERT_TRUE(pSheet->SetActivePage(nRoutePage));
    EXPECT_EQ(pSheet->GetActivePage()->GetDlgItemText(IDC_AIPAGE_TRAVEL_CHECK), "Use Current Path");
    EXPECT_EQ(pSheet->GetActivePage()->IsDlgButtonChecked(IDC_AIPAGE_TRAVEL_CHECK), 0u);

    // Execute: the platoon runs the order with the objective as drawn.
    ASSERT_TRUE(pSheet->PressButton(IDOK));
    EXPECT_EQ(pUnits->GetEditSheet(), nullptr);
    EXPECT_FALSE(pUnits->IsEditingAIOrder());
    CUOrdAIOrder* pRunning = pPlatoon->m_pOrders->GetAIOrder();
    ASSERT_NE(pRunning, nullptr);
    EXPECT_EQ(pRunning->m_strName, kOrder);
    auto* pObjective = dynamic_cast<CUOrdAIOrderDataObjective*>(pRunning->m_pData->FindByName("Crossing"));
    ASSERT_NE(pObjective, nullptr);
    EXPECT_EQ(pObjective->m_nLeft, static_cast<int>(fLeft + 0.5f));
    EXPECT_EQ(pObjective->m_nBottom, static_cast<int>(fBottom + 0.5f));
    EXPECT_EQ(pObjective->m_nRight - pObjective->m_nLeft, nLimit);

    // An own element picked for a unit placement takes the element's name.
    float fLeadX = 0.0f, fLeadY = 0.0f;
    ASSERT_TRUE(pPlatoon->GetLeaderPosition(fLeadX, fLeadY, pUnits));
    pDoc->GetGameMap()->GetElevationMap()->MapToPixel(fLeadX, fLeadY, &px, &py);
    pView->CenterOnMapPoint(px, py);
    pView->m_bShowPlatoons = TRUE;
    pView->RedrawMap(FALSE);
    pView->UpdateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(app.m_aiPlacement.ShowAIOrderMessage("Force", "Pick the platoon.", AIPLACE_ELEMENT, 30.0f, -99.0f,
                                                     fLeadX, fLeadY));
    pView->OnLButtonDown(MK_LBUTTON, ClientOf(*pView, pDoc->GetGameMap(), fLeadX, fLeadY));
    EXPECT_EQ(app.m_aiPlacement.m_strAIElementName, "1st Tank");
    EXPECT_TRUE(app.m_aiPlacement.m_bAIApplyEnabled);
}


// The whole of it as a player plays it, with the enemy firing: the mission
// from the platoon's map menu, the objective drawn around the crossing and
// confirmed, Execute, and Time/Start under the seeded random numbers and
// the hand-driven clock. The platoon reaches the crossing and reports the
// mission complete; the company on the saddle watches, defends and falls
// back once it is down to four vehicles.
TEST(AIOrderSheetDemo, ThePlatoonSeizesTheCrossingUnderTheEnemysFire)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("ai-order-run");
    ASSERT_TRUE(demo.Open());
    CKDRApp& app = demo.App();
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRView* pView = app.GetActiveView();
    ASSERT_NE(pView, nullptr);
    CKDRUnits* pUnits = pDoc->GetUnits();
    CHierarchyPlatoon* pPlatoon = pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    const int nMission = AIOrderIndexOf(pPlatoon, pUnits, kOrder);
    ASSERT_GE(nMission, 0);
    const float fCrossX = 2900.0f;
    const float fCrossY = 1800.0f;
    const float fHalf = 150.0f;
    int px = 0, py = 0;
    pDoc->GetGameMap()->GetElevationMap()->MapToPixel(fCrossX, fCrossY, &px, &py);
    pView->CenterOnMapPoint(px, py);

    CTaskOrgArray list;
    ASSERT_EQ(pDoc->SetElementMission(nMission, &list, pPlatoon), 1);
    CUOrdAIOrderSheet* pSheet = pUnits->GetEditSheet();
    ASSERT_NE(pSheet, nullptr);
    EXPECT_EQ(pSheet->GetTitle(), "1st Tank- Seize the Crossing");
    ASSERT_NE(pDoc->m_pMessageBox, nullptr);
    EXPECT_EQ(pDoc->m_pMessageBox->m_strText, "Draw the objective around the crossing.");
    const CPoint from = ClientOf(*pView, pDoc->GetGameMap(), fCrossX - fHalf, fCrossY - fHalf);
    const CPoint to = ClientOf(*pView, pDoc->GetGameMap(), fCrossX + fHalf, fCrossY + fHalf);
    pView->OnLButtonDown(MK_LBUTTON, from);
    pView->OnMouseMove(MK_LBUTTON, to);
    pView->OnLButtonUp(0, to);
    ASSERT_TRUE(app.m_aiPlacement.m_bAIPlaced);
    ASSERT_TRUE(pDoc->m_pMessageBox->PressButton(IDOK));
    while (app.PumpWaitingMessage())
    {
    }
    ASSERT_NE(pDoc->m_pMessageBox, nullptr);
    EXPECT_EQ(pDoc->m_pMessageBox->m_strCaption, "Assault Position");
    ASSERT_TRUE(pDoc->m_pMessageBox->PressButton(IDOK));
    while (app.PumpWaitingMessage())
    {
    }
    ASSERT_EQ(pUnits->GetEditSheet(), pSheet);
    ASSERT_TRUE(pSheet->PressButton(IDOK));
    ASSERT_EQ(PhaseOf(pPlatoon), "Move Out");
    CHierarchyPlatoon* pEnemy = pUnits->FindElementByName("Saddle Company");
    ASSERT_NE(pEnemy, nullptr);
    EXPECT_EQ(PhaseOf(pEnemy), "Watch");

    // Time/Start: three game seconds a pass.
    app.m_bWithdrawArenaPost = TRUE;
    app.m_nWithdrawPasses = -1;
    // A run in which the platoon wins: the own carriers told to dismount
    // on contact halt where the ridge's fire finds them and wait there for
    // orders, and under some seeds (7 among them) the fight they no longer
    // drive out of costs "1st Tank" half its tanks.
    CSeededRun clock(app, *pDoc, 8, 4.0f, 750);
    std::vector<std::string> enemy{"Watch"};
    int nLiveAtFallBack = -1;
    CString strCaption;
    CString strText;
    for (int i = 0; i < 200 && strCaption.IsEmpty(); ++i)
    {
        ASSERT_TRUE(clock.Pass()) << "pass " << i;
        pEnemy = pUnits->FindElementByName("Saddle Company");
        const std::string now = PhaseOf(pEnemy);
        if (now != enemy.back())
        {
            enemy.push_back(now);
            if (now == "-")
                nLiveAtFallBack = pEnemy->CountLiveVehicles(0, pUnits, pDoc->GetDatabase(), FALSE);
        }
        const CMessageBoxDlg* pBox = pDoc->m_pMessageBox;
        if (pBox != nullptr && CString(pBox->m_strCaption).Find("Mission") == 0)
        {
            strCaption = pBox->m_strCaption;
            strText = pBox->m_strText;
        }
    }
    EXPECT_EQ(strCaption, "Mission Complete!");
    EXPECT_EQ(strText, "1st Tank completed the mission, Seize the Crossing");
    ASSERT_GE(enemy.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(enemy.begin(), enemy.begin() + 3),
              (std::vector<std::string>{"Watch", "Defend", "-"}));
    EXPECT_GE(nLiveAtFallBack, 0);
    EXPECT_LE(nLiveAtFallBack, 4) << "the company falls back at four vehicles";
}

// Every road that ends an order's edit while its placement prompt is up
// takes the prompt with it, and with the prompt its hold on the map's edge
// scrolling: no prompt is left to end a later order on its OK.
TEST(AIOrderSheetDemo, EveryEndOfTheEditClosesItsPromptAndFreesTheEdgeScroll)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("ai-order-ends");
    ASSERT_TRUE(demo.Open());
    CKDRApp& app = demo.App();
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRView* pView = app.GetActiveView();
    ASSERT_NE(pView, nullptr);
    CKDRUnits* pUnits = pDoc->GetUnits();
    CHierarchyPlatoon* pPlatoon = pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    const int nMission = AIOrderIndexOf(pPlatoon, pUnits, kOrder);
    ASSERT_GE(nMission, 0);
    const float fCrossX = 2900.0f;
    const float fCrossY = 1800.0f;
    int px = 0, py = 0;
    pDoc->GetGameMap()->GetElevationMap()->MapToPixel(fCrossX, fCrossY, &px, &py);
    pView->CenterOnMapPoint(px, py);
    while (app.PumpWaitingMessage())
    {
    }
    const int nHoldBefore = app.m_nAutoScrollHold;

    enum class EEnd
    {
        Cancel,   // the sheet's Cancel
        Close,    // the sheet's own close button
        Prompt,   // the prompt's own Cancel
        Execute,  // the objective drawn, the sheet's Execute before the prompt's OK
    };
    const struct
    {
        EEnd end;
        const char* name;
    } ends[] = {
        {EEnd::Cancel, "Cancel"},
        {EEnd::Close, "close"},
        {EEnd::Prompt, "the prompt's Cancel"},
        {EEnd::Execute, "Execute"},
    };
    for (const auto& row : ends)
    {
        SCOPED_TRACE(row.name);
        pDoc = app.GetActiveDocument();
        pUnits = pDoc->GetUnits();
        pPlatoon = pUnits->FindElementByName("1st Tank");
        ASSERT_NE(pPlatoon, nullptr);
        CTaskOrgArray list;
        ASSERT_EQ(pDoc->SetElementMission(nMission, &list, pPlatoon), 1);
        CUOrdAIOrderSheet* pSheet = pUnits->GetEditSheet();
        ASSERT_NE(pSheet, nullptr);
        ASSERT_TRUE(app.IsAIOrderPlacing());
        ASSERT_NE(pDoc->m_pMessageBox, nullptr);
        ASSERT_EQ(pDoc->m_pMessageBox->m_strText, "Draw the objective around the crossing.");
        EXPECT_GT(app.m_nAutoScrollHold, nHoldBefore) << "the prompt and the sheet hold the map";

        switch (row.end)
        {
        case EEnd::Cancel: ASSERT_TRUE(pSheet->PressButton(IDCANCEL)); break;
        case EEnd::Close: pSheet->GetWidget()->close(); break;
        case EEnd::Prompt: ASSERT_TRUE(pDoc->m_pMessageBox->PressButton(IDCANCEL)); break;
        case EEnd::Execute:
        {
            const CPoint from = ClientOf(*pView, pDoc->GetGameMap(), fCrossX, fCrossY);
            const CPoint to = ClientOf(*pView, pDoc->GetGameMap(), fCrossX + 150.0f, fCrossY + 150.0f);
            pView->OnLButtonDown(MK_LBUTTON, from);
            pView->OnMouseMove(MK_LBUTTON, to);
            pView->OnLButtonUp(0, to);
            ASSERT_TRUE(pSheet->IsApplyEnabled());
            ASSERT_TRUE(pSheet->PressButton(IDOK));
            break;
        }
        }
        while (app.PumpWaitingMessage())
        {
        }
        pDoc = app.GetActiveDocument();
        ASSERT_NE(pDoc, nullptr);
        EXPECT_EQ(pDoc->GetUnits()->GetEditSheet(), nullptr);
        EXPECT_FALSE(pDoc->GetUnits()->IsEditingAIOrder());
        EXPECT_FALSE(app.IsAIOrderPlacing());
        EXPECT_TRUE(pDoc->m_pMessageBox == nullptr || !pDoc->m_pMessageBox->m_bReportBack)
            << "the prompt outlived its edit";
        EXPECT_EQ(app.m_nAutoScrollHold, nHoldBefore) << "the map's edge scroll is still held";
    }
}
