// An AI order edited through the real map view on the demo mission: the
// edit belongs to its mission, so closing, reloading or replacing the
// mission closes the order's sheet and ends its placement and the
// placement's box, and the next mission's first press is the map's own; a
// message in the placement's box's place ends only the figure being drawn;
// and the player of the enemy side picks his own platoon for an order's
// force, never the opponent's.
#include "ViewDemoMap.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "ai/UOrdAIOrderPages.h"
#include "ai/UOrdAIOrderSheet.h"
#include "app/LoadGameDlg.h"
#include "app/MessageBoxDlg.h"
#include "app/MissionSelectDlg.h"
#include "app/SavedGameListDlg.h"
#include "app/StartMenuDlg.h"
#include "hierarchy/HierarchyLevels.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerSession.h"
#include "orders/UnitOrderArray.h"
#include "platform/core/Unset.h"
#include "platform/ui/ListBox.h"
#include "shell/AIOrderPlacement.h"
#include "view/ViewPopupIds.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace
{
const char* const kOrder = "Seize the Crossing";
const char* const kSavedGame = "before the order";
const CString kSaveQuestion = "Do you wish to save your game before exiting?";

class CEditMap : public CDemoMap
{
public:
    using CDemoMap::CDemoMap;

    void ShowLevel(UINT nCommand, BOOL bShown, BOOL bWanted)
    {
        if (bShown != bWanted)
            Command(nCommand);
    }
    // Vehicles and platoons on the map, as a player shows them to pick.
    void ShowVehiclesAndPlatoons()
    {
        ShowLevel(ID_VIEW_ECHELON_VEHICLES, View().m_bShowVehicles, TRUE);
        ShowLevel(ID_VIEW_ECHELON_PLATOONS, View().m_bShowPlatoons, TRUE);
        Paint();
    }
    // A client point on the element's symbol: where its leader stands,
    // brought to the middle of the view.
    QPointF OnElement(CHierarchyPlatoon* pElement)
    {
        float fX = 0.0f;
        float fY = 0.0f;
        EXPECT_TRUE(pElement->GetLeaderPosition(fX, fY, Doc().GetUnits())) << pElement->m_strName.GetString();
        CentreOn(fX, fY);
        Paint();
        return ClientOf(fX, fY);
    }
    void ClickAt(QPointF pt)
    {
        Press(pt);
        Release(pt);
    }
    // The element's map menu, opened by the view, with the named mission
    // chosen in it.
    void ChooseMission(const char* pszElement, const char* pszOrder)
    {
        CHierarchyPlatoon* pElement = Doc().GetSelectedElement(CString(pszElement));
        ASSERT_NE(pElement, nullptr) << pszElement;
        CStringArray names;
        pElement->ListAIOrderNames(Doc().GetUnits(), names);
        int nMission = -1;
        for (int i = 0; i < names.GetSize(); ++i)
            nMission = names.GetAt(i) == pszOrder ? i : nMission;
        ASSERT_GE(nMission, 0) << pszOrder;
        m_ui.ExpectPopupMenu(MAP_ELEMENT_IDS.nFirstMission + static_cast<UINT>(nMission));
        const QPointF at = OnElement(pElement);
        int px = 0;
        int py = 0;
        View().ClientToPicture(static_cast<int>(at.x()), static_cast<int>(at.y()), &px, &py);
        ASSERT_TRUE(View().ShowUnitPopup(pElement, CPoint(px, py)));
        CViewShell::Spin();
    }
    // A press on the map is the map's own: a rubber band over the own
    // carriers, which it selects, with no figure placed for an order.
    void ExpectPressIsTheMapsOwn()
    {
        CKDRView& view = View();
        ShowVehiclesAndPlatoons();
        CentreOn(700.0f, 1800.0f);
        Paint();
        const QPointF corner1 = ClientOf(700.0f, 1910.0f);
        const QPointF corner2 = ClientOf(800.0f, 1700.0f);
        Press(corner1);
        EXPECT_TRUE(view.m_bRubberBand);
        EXPECT_EQ(App().m_aiPlacement.m_fAIPoint1X, kUnsetFloat);
        MoveTo(corner2);
        Release(corner2);
        EXPECT_FALSE(view.m_bRubberBand);
        ASSERT_NE(view.m_pSelection, nullptr);
        EXPECT_GT(view.m_pSelection->GetSize(), 0);
    }
    void ExpectDemoChosen()
    {
        m_ui.ExpectDialog(IDD_MISSION_SELECT, IDOK,
                          [](CDialog& d)
                          {
                              auto& dialog = dynamic_cast<CMissionSelectDlg&>(d);
                              dialog.GetDlgControl<CListBox>(IDC_MISSION_LIST)->ClickItem(0);
                          });
    }
    void ExpectSavedGameChosen()
    {
        m_ui.ExpectDialog(IDD_LOAD_GAME, IDOK,
                          [](CDialog& d)
                          {
                              CListBox* pList = d.GetDlgControl<CListBox>(IDC_SAVED_GAME_LIST);
                              ASSERT_NE(pList, nullptr);
                              for (int i = 0; i < pList->GetCount(); ++i)
                                  if (pList->GetText(i) == kSavedGame)
                                      pList->ClickItem(i);
                          });
    }
};
}  // namespace

// Each way of leaving the mission with the clock stopped, with the order's
// sheet open and its objective drawn on the map but not yet confirmed in
// its box: the sheet and the box go, no placement is left asked for, and
// in the mission that follows the first press starts the map's own
// rubber band. Under the sanitizers a sheet left behind reads the freed
// units when it goes.
TEST(AIOrderEditView, LeavingTheMissionEndsTheOrdersEditItsSheetAndItsPlacement)
{
    struct Case
    {
        const char* what;
        UINT nCommand;
        std::function<void(CEditMap&)> script;  // what the command asks, answered
    };
    const Case cases[] = {
        {"File/Quit Mission", ID_QUIT_MISSION,
         [](CEditMap& map)
         {
             map.m_ui.ExpectMessage("Save Game?", kSaveQuestion, IDNO);
             map.m_ui.ExpectDialog(IDD_START_MENU, IDCANCEL,
                                   [](CDialog& menu) { menu.PressButton(IDC_START_NEW_MISSION); });
             map.ExpectDemoChosen();
         }},
        {"Restart Mission", ID_FILE_RESTART_MISSION,
         [](CEditMap& map) { map.m_ui.ExpectMessage("Save Game?", kSaveQuestion, IDNO); }},
        {"File/Open", ID_FILE_OPEN_SCENARIO,
         [](CEditMap& map)
         {
             map.ExpectDemoChosen();
             map.m_ui.ExpectMessage("Save Game?", kSaveQuestion, IDNO);
         }},
        {"Open Saved Game", ID_FILE_OPEN_SAVED_GAME,
         [](CEditMap& map)
         {
             map.ExpectSavedGameChosen();
             map.m_ui.ExpectMessage("Save Game?", kSaveQuestion, IDNO);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CEditMap map("ai-edit-end");
        START_DEMO(map, true);
        CKDRApp& app = map.App();
        ASSERT_TRUE(map.Doc().OnSaveDocument(CString(kSavedGame) + ".asg"));

        map.ChooseMission("1st Tank", kOrder);
        ASSERT_TRUE(map.ScriptDone());
        CKDRUnits* pUnits = map.Doc().GetUnits();
        CUOrdAIOrderSheet* pSheet = pUnits->GetEditSheet();
        ASSERT_NE(pSheet, nullptr);
        EXPECT_EQ(pSheet->GetTitle(), "1st Tank- Seize the Crossing");
        ASSERT_TRUE(app.IsAIOrderPlacing());
        CMessageBoxDlg* pBox = map.Doc().m_pMessageBox;
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->m_strCaption, "Crossing");
        const QPointer<QWidget> sheetWidget(pSheet->GetWidget());
        const QPointer<QWidget> boxWidget(pBox->GetWidget());
        ASSERT_FALSE(sheetWidget.isNull());
        ASSERT_FALSE(boxWidget.isNull());

        // The objective drawn around the crossing, its box not answered.
        map.CentreOn(2900.0f, 1800.0f);
        map.Press(map.ClientOf(2800.0f, 1700.0f));
        map.MoveTo(map.ClientOf(2900.0f, 1800.0f));
        map.Release(map.ClientOf(3000.0f, 1900.0f));
        ASSERT_TRUE(app.m_aiPlacement.m_bAIPlaced);

        c.script(map);
        map.Command(c.nCommand);
        ASSERT_TRUE(map.ScriptDone());
        CWnd::FlushDeferredDeletes();

        EXPECT_TRUE(sheetWidget.isNull()) << "the order's sheet is still there";
        EXPECT_TRUE(boxWidget.isNull()) << "the placement's box is still there";
        EXPECT_FALSE(app.IsAIOrderPlacing());
        EXPECT_EQ(app.m_aiPlacement.m_nAIKind, kUnset);
        EXPECT_EQ(app.m_aiPlacement.m_fAIPoint1X, kUnsetFloat);
        ASSERT_NE(map.Doc().GetUnits(), nullptr) << "the next mission is open";
        EXPECT_EQ(map.Doc().GetUnits()->GetEditSheet(), nullptr);
        EXPECT_FALSE(map.Doc().GetUnits()->IsEditingAIOrder());
        EXPECT_EQ(map.Doc().m_pMessageBox, nullptr);

        // The next mission's first press is the map's.
        map.ExpectPressIsTheMapsOwn();
    }
}

// While the player draws the crossing's objective for "1st Tank", a
// message he did not ask for takes the place of the objective's box: "2nd
// Tank" reports its mission complete, the opponent stops the clock, or the
// report replaces another that had replaced the box. The figure being
// drawn ends and the map's next press is its own, but the order's sheet
// stays open with its pages as he set them; once he has read the message
// the objective is asked for again, and he carries the order out.
TEST(AIOrderEditView, AMessageThatReplacesThePlacementsBoxEndsTheDrawingAndKeepsTheSheet)
{
    auto missionComplete = [](CEditMap& map)
    {
        CKDRUnits* pUnits = map.Doc().GetUnits();
        CHierarchyPlatoon* pOther = pUnits->FindElementByName("2nd Tank");
        ASSERT_NE(pOther, nullptr);
        CUOrdAIOrder done;
        done.m_strName = "Hold the Line";
        EXPECT_EQ(done.Update(pOther, pUnits, map.Doc().GetGameMap(), map.Doc().GetDatabase(), nullptr, nullptr), 0);
    };
    auto clockStopped = [](CEditMap& map)
    { map.App().StopClockFromNetwork("The opponent stopped the clock.", CMultiplayerSession::kUnknownSecond); };
    const struct
    {
        const char* pszWhat;
        std::vector<std::function<void(CEditMap&)>> messages;
        const char* pszCaption;  // of the message left up
    } cases[] = {
        {"Mission Complete!", {missionComplete}, CUOrdAIOrder::COMPLETE_HEADING},
        {"Clock Stopped", {clockStopped}, "Clock Stopped"},
        {"a report over the clock's message", {clockStopped, missionComplete}, CUOrdAIOrder::COMPLETE_HEADING},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CEditMap map("ai-edit-report");
        START_DEMO(map, true);
        CKDRApp& app = map.App();
        CKDRUnits* pUnits = map.Doc().GetUnits();
        map.ChooseMission("1st Tank", kOrder);
        ASSERT_TRUE(map.ScriptDone());
        ASSERT_TRUE(app.IsAIOrderPlacing());
        ASSERT_NE(map.Doc().m_pMessageBox, nullptr);
        ASSERT_TRUE(map.Doc().m_pMessageBox->m_bReportBack);
        CUOrdAIOrderSheet* pSheet = pUnits->GetEditSheet();
        ASSERT_NE(pSheet, nullptr);
        const QPointer<QWidget> sheetWidget(pSheet->GetWidget());

        // The player's values on the objective's and the travel's pages.
        CPropertyPage* pObjectivePage = nullptr;
        CPropertyPage* pTravelPage = nullptr;
        for (int i = 0; i < pSheet->GetPageCount(); ++i)
        {
            ASSERT_TRUE(pSheet->SetActivePage(i));
            CPropertyPage* pPage = pSheet->GetActivePage();
            if (dynamic_cast<CUOrdAIOrderDataObjectivePage*>(pPage) != nullptr)
                pObjectivePage = pPage;
            const auto* pTravel = dynamic_cast<CUOrdAIOrderDataModeOfTravelPage*>(pPage);
            if (pTravel != nullptr && pTravel->m_strItemName == "Mode Of Travel")
                pTravelPage = pPage;
        }
        ASSERT_NE(pObjectivePage, nullptr);
        ASSERT_NE(pTravelPage, nullptr);
        pObjectivePage->SetDlgItemText(IDC_AIPAGE_OBJECTIVE_TEXT, "the saddle bridge");
        pTravelPage->CheckDlgButton(IDC_AIPAGE_TRAVEL_CHECK, 1);
        const int nActive = pSheet->GetActiveIndex();

        // The objective under way: pressed and dragged, not yet let go.
        map.CentreOn(2900.0f, 1800.0f);
        map.Press(map.ClientOf(2800.0f, 1700.0f));
        map.MoveTo(map.ClientOf(2900.0f, 1800.0f));
        ASSERT_TRUE(app.m_aiPlacement.m_bAIPlacing);

        for (const auto& message : c.messages)
            message(map);
        CMessageBoxDlg* pReport = map.Doc().m_pMessageBox;
        ASSERT_NE(pReport, nullptr);
        EXPECT_EQ(pReport->m_strCaption, c.pszCaption);
        EXPECT_FALSE(pReport->m_bReportBack);
        EXPECT_FALSE(app.IsAIOrderPlacing()) << "the drawing ended";
        EXPECT_EQ(app.m_aiPlacement.m_fAIPoint1X, kUnsetFloat);
        CWnd::FlushDeferredDeletes();
        EXPECT_TRUE(pUnits->IsEditingAIOrder());
        ASSERT_EQ(pUnits->GetEditSheet(), pSheet) << "the order's sheet stays";
        ASSERT_FALSE(sheetWidget.isNull());
        EXPECT_EQ(pSheet->GetActiveIndex(), nActive);
        EXPECT_EQ(pObjectivePage->GetDlgItemText(IDC_AIPAGE_OBJECTIVE_TEXT), "the saddle bridge");
        EXPECT_EQ(pTravelPage->IsDlgButtonChecked(IDC_AIPAGE_TRAVEL_CHECK), 1u);

        // The drag's release and the next press are the map's own.
        map.Release(map.ClientOf(3000.0f, 1900.0f));
        EXPECT_FALSE(app.m_aiPlacement.m_bAIPlaced);
        map.ExpectPressIsTheMapsOwn();
        ASSERT_EQ(map.Doc().m_pMessageBox, pReport) << "the message stays up until read";

        // Read, it gives the objective's box back, and the objective is
        // drawn again.
        ASSERT_TRUE(pReport->PressButton(IDOK));
        CWnd::FlushDeferredDeletes();
        ASSERT_TRUE(app.IsAIOrderPlacing());
        ASSERT_NE(map.Doc().m_pMessageBox, nullptr);
        EXPECT_TRUE(map.Doc().m_pMessageBox->m_bReportBack);
        EXPECT_EQ(map.Doc().m_pMessageBox->m_strCaption, "Crossing");
        map.CentreOn(2900.0f, 1800.0f);
        map.Press(map.ClientOf(2800.0f, 1700.0f));
        map.MoveTo(map.ClientOf(2900.0f, 1800.0f));
        map.Release(map.ClientOf(3000.0f, 1900.0f));
        ASSERT_TRUE(app.m_aiPlacement.m_bAIPlaced);
        ASSERT_TRUE(map.Doc().m_pMessageBox->PressButton(IDOK));

        // The sheet carries the order out.
        ASSERT_EQ(pUnits->GetEditSheet(), pSheet);
        ASSERT_TRUE(pSheet->PressButton(IDOK));
        CWnd::FlushDeferredDeletes();
        EXPECT_FALSE(pUnits->IsEditingAIOrder());
        CHierarchyPlatoon* pPlatoon = pUnits->FindElementByName("1st Tank");
        ASSERT_NE(pPlatoon, nullptr);
        const CUOrdAIOrder* pGiven = pPlatoon->m_pOrders->GetAIOrder();
        ASSERT_NE(pGiven, nullptr);
        EXPECT_EQ(pGiven->m_strName, kOrder);
    }
}

// A single game with the enemy side chosen: the player commands the
// scenario's enemy, whose platoons the open made his own. An order's
// Specified Force item asks him to pick a platoon on the map: a click on
// the opponent's "1st Tank" picks nothing, one on his own "Red Mech" picks
// it, and the order he carries out names it.
TEST(AIOrderEditView, ThePlayerOfTheEnemySidePicksHisOwnPlatoonForAnOrdersForce)
{
    CEditMap map("ai-edit-enemy-side");
    START_DEMO(map, false);
    ASSERT_TRUE(map.OpenMissionAsEnemySide());
    CKDRApp& app = map.App();
    map.ScriptDone();
    CKDRUnits* pUnits = map.Doc().GetUnits();
    ASSERT_NE(pUnits, nullptr);
    CHierarchyPlatoon* pCompany = pUnits->FindElementByName("Saddle Company");
    CHierarchyPlatoon* pOwn = pUnits->FindElementByName("Red Mech");
    CHierarchyPlatoon* pTheirs = pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pCompany, nullptr);
    ASSERT_NE(pOwn, nullptr);
    ASSERT_NE(pTheirs, nullptr);
    ASSERT_EQ(pOwn->m_nSide, 0) << "the open made the enemy's platoons the player's";
    ASSERT_EQ(pTheirs->m_nSide, 1);
    map.ShowVehiclesAndPlatoons();

    CUOrdAIOrder order;
    order.m_strName = "Screen the Saddle";
    order.m_nEchelonMask = HIERARCHY_COMPANY;
    auto* pForce = new CUOrdAIOrderDataSpecifiedForce;
    pForce->m_strName = "Screen";
    pForce->m_strPrompt = "Pick the platoon that screens.";
    pForce->m_bEditable = TRUE;
    pForce->m_bShown = TRUE;
    order.m_pData->Add(pForce);
    // Given where the company's platoons stand.
    float fX = 0.0f;
    float fY = 0.0f;
    ASSERT_TRUE(pOwn->GetLeaderPosition(fX, fY, pUnits));
    ASSERT_EQ(pUnits->BeginAIOrderEdit(&order, pCompany, fX, fY, map.Doc().GetGameMap(), FALSE), 1);
    CUOrdAIOrderSheet* pSheet = pUnits->GetEditSheet();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_TRUE(app.IsAIOrderPlacing());
    ASSERT_EQ(app.m_aiPlacement.m_nAIKind, AIPLACE_ELEMENT);
    ASSERT_NE(map.Doc().m_pMessageBox, nullptr);
    EXPECT_EQ(map.Doc().m_pMessageBox->m_strText, "Pick the platoon that screens.");

    // The opponent's platoon is no force of his.
    map.ClickAt(map.OnElement(pTheirs));
    EXPECT_EQ(app.m_aiPlacement.m_strAIElementName, "");
    EXPECT_FALSE(app.m_aiPlacement.m_bAIApplyEnabled);
    EXPECT_TRUE(app.IsAIOrderPlacing());

    map.ClickAt(map.OnElement(pOwn));
    EXPECT_EQ(app.m_aiPlacement.m_strAIElementName, "Red Mech");
    EXPECT_TRUE(app.m_aiPlacement.m_bAIApplyEnabled);
    EXPECT_TRUE(pSheet->IsApplyEnabled());

    ASSERT_TRUE(map.Doc().m_pMessageBox->PressButton(IDOK));
    while (app.PumpWaitingMessage())
    {
    }
    EXPECT_FALSE(app.IsAIOrderPlacing());
    ASSERT_EQ(pUnits->GetEditSheet(), pSheet);
    ASSERT_TRUE(pSheet->PressButton(IDOK));
    CUOrdAIOrder* pRunning = pCompany->m_pOrders->GetAIOrder();
    ASSERT_NE(pRunning, nullptr);
    EXPECT_EQ(pRunning->m_strName, "Screen the Saddle");
    auto* pScreen = dynamic_cast<CUOrdAIOrderDataSpecifiedForce*>(pRunning->m_pData->FindByName("Screen"));
    ASSERT_NE(pScreen, nullptr);
    EXPECT_EQ(pScreen->m_strUnitName, "Red Mech");
}

// An order's Specified Force is picked by the platoon symbol the map draws:
// with the platoons hidden by View/Echelon/Platoons (the vehicles shown), a
// click at the place where "2nd Tank"'s symbol was last drawn picks
// nothing; with the platoons shown the same click picks it.
TEST(AIOrderEditView, TheForceIsPickedOnlyByAPlatoonSymbolTheMapDraws)
{
    // The edit refers to the order until the mission closes with the map.
    CUOrdAIOrder order;
    CEditMap map("ai-edit-force-levels");
    START_DEMO(map, true);
    CKDRApp& app = map.App();
    CKDRUnits* pUnits = map.Doc().GetUnits();
    ASSERT_NE(pUnits, nullptr);
    CHierarchyPlatoon* pCompany = pUnits->FindElementByName("A Company");
    CHierarchyPlatoon* pPlatoon = pUnits->FindElementByName("2nd Tank");
    ASSERT_NE(pCompany, nullptr);
    ASSERT_NE(pPlatoon, nullptr);
    map.ShowVehiclesAndPlatoons();
    map.ShowLevel(ID_VIEW_ECHELON_COMPANIES, map.View().m_bShowCompanies, FALSE);

    order.m_strName = "Screen the Crossing";
    order.m_nEchelonMask = HIERARCHY_COMPANY;
    auto* pForce = new CUOrdAIOrderDataSpecifiedForce;
    pForce->m_strName = "Screen";
    pForce->m_strPrompt = "Pick the platoon that screens.";
    pForce->m_bEditable = TRUE;
    pForce->m_bShown = TRUE;
    order.m_pData->Add(pForce);
    float fX = 0.0f;
    float fY = 0.0f;
    ASSERT_TRUE(pPlatoon->GetLeaderPosition(fX, fY, pUnits));
    ASSERT_EQ(pUnits->BeginAIOrderEdit(&order, pCompany, fX, fY, map.Doc().GetGameMap(), FALSE), 1);
    ASSERT_TRUE(app.IsAIOrderPlacing());
    ASSERT_EQ(app.m_aiPlacement.m_nAIKind, AIPLACE_ELEMENT);

    struct Step
    {
        const char* pszWhat;
        BOOL bPlatoonsShown;
        const char* pszPicked;
    };
    const Step steps[] = {
        {"platoons hidden", FALSE, ""},
        {"platoons shown", TRUE, "2nd Tank"},
    };
    const QPointF symbol = map.OnElement(pPlatoon);
    for (const Step& step : steps)
    {
        map.ShowLevel(ID_VIEW_ECHELON_PLATOONS, map.View().m_bShowPlatoons, step.bPlatoonsShown);
        map.Paint();
        ASSERT_EQ(map.View().m_bShowVehicles, TRUE) << step.pszWhat;
        map.ClickAt(symbol);
        EXPECT_EQ(app.m_aiPlacement.m_strAIElementName, step.pszPicked) << step.pszWhat;
        EXPECT_TRUE(app.IsAIOrderPlacing()) << step.pszWhat;
    }
    // The player drops the order: Cancel closes its sheet with its pages.
    auto* pSheet = pUnits->GetEditSheet();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_TRUE(pSheet->PressButton(IDCANCEL));
    while (app.PumpWaitingMessage())
    {
    }
    EXPECT_FALSE(app.IsAIOrderPlacing());
}
