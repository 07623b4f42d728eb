// The map's one-key commands (G, S, R, H, L, M and Escape) against every
// field a player types into, modal or modeless, on the demo mission: a key
// the field takes stays in the field, and nothing else of the game changes.
// The same letters pressed over the map still act.

#include "AIOrderPhase.h"
#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "ai/UOrdAIOrderPages.h"
#include "ai/UOrdAIOrderSheet.h"
#include "app/FireOrderDlg.h"
#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/SaveGameDlg.h"
#include "battlefield/HoleDlg.h"
#include "battlefield/ObstacleDlg.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyDlg.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerDialogs.h"
#include "net/MultiplayerSession.h"
#include "net/PersonaDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Frame.h"
#include "units/KDRUnits.h"
#include "view/KDRView.h"

#include "support/OpenDemo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace
{
const char* const kDeploymentWarning =
    "Starting the clock will end\r\nthe deployment phase.\r\nYou will not be able to "
    "drag move\r\nunits, obstacles, or dug positions.\r\nDo you wish to continue?";

// The letters as a player types them into a name or a number.
const std::vector<std::pair<Qt::Key, const char*>> kMapLetters = {
    {Qt::Key_G, "g"}, {Qt::Key_S, "s"}, {Qt::Key_R, "r"}, {Qt::Key_H, "h"}, {Qt::Key_L, "l"}, {Qt::Key_M, "m"}};

void Settle(CKDRApp& app)
{
    while (app.PumpWaitingMessage())
    {
    }
}

void Press(CKDRApp& app, QWidget* target, Qt::Key key, const char* text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
    QCoreApplication::sendEvent(target, &up);
    Settle(app);
}

// What a key must not change: the clock, the phase, the windows shown and
// the prompts asked.
struct CGameState
{
    BOOL bClock = FALSE;
    BOOL bDeployment = FALSE;
    std::vector<std::string> windows;
    size_t nPrompts = 0;

    bool operator==(const CGameState&) const = default;
};

CGameState StateOf(CKDRApp& app, CScriptedUi& ui)
{
    CGameState state;
    state.bClock = app.IsClockRunning();
    state.bDeployment = app.IsDeploymentPhase();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            state.windows.push_back(w->windowTitle().toStdString());
    std::sort(state.windows.begin(), state.windows.end());
    state.nPrompts = ui.GetShown().size();
    return state;
}

std::string Describe(const CGameState& s)
{
    std::string text = std::string("clock ") + (s.bClock ? "running" : "stopped") +
                       (s.bDeployment ? ", deployment" : ", in play") + ", prompts " + std::to_string(s.nPrompts) +
                       ", windows:";
    for (const std::string& w : s.windows)
        text += " [" + w + "]";
    return text;
}

QString TextOf(QWidget* field)
{
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->currentText();
    auto* line = qobject_cast<QLineEdit*>(field);
    return line != nullptr ? line->text() : QString();
}

// Types the six letters at the end of the field's text: the field holds
// them and nothing else changes.
void TypeLetters(CKDRApp& app, CScriptedUi& ui, QWidget* field, const std::string& where)
{
    SCOPED_TRACE(where);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isEnabled());
    field->setFocus();
    Press(app, field, Qt::Key_End, "");
    const QString before = TextOf(field);
    const CGameState state = StateOf(app, ui);
    for (const auto& [key, text] : kMapLetters)
        Press(app, field, key, text);
    EXPECT_EQ(TextOf(field).toStdString(), (before + "gsrhlm").toStdString());
    const CGameState after = StateOf(app, ui);
    EXPECT_EQ(after, state) << "before: " << Describe(state) << "\nafter:  " << Describe(after);
}

// Escape in a field of a window that hands keys on is the map's Escape:
// the field keeps its text, the window stays, the clock and the phase
// stay.
void EscapeStaysOut(CKDRApp& app, CScriptedUi& ui, QWidget* field, const std::string& where)
{
    SCOPED_TRACE(where);
    const QString before = TextOf(field);
    const CGameState state = StateOf(app, ui);
    Press(app, field, Qt::Key_Escape, "\x1b");
    EXPECT_EQ(TextOf(field).toStdString(), before.toStdString());
    const CGameState after = StateOf(app, ui);
    EXPECT_EQ(after, state) << "before: " << Describe(state) << "\nafter:  " << Describe(after);
}

std::vector<QWidget*> FieldsOf(CWnd& wnd, std::initializer_list<UINT> ids)
{
    std::vector<QWidget*> fields;
    for (UINT id : ids)
        if (CWnd* pItem = wnd.GetDlgItem(id); pItem != nullptr && pItem->GetWidget()->isEnabled())
            fields.push_back(pItem->GetWidget());
    return fields;
}

// A modal dialog opened by `road`: each field takes the letters, and
// Escape then cancels the dialog, with what was typed.
void TypeIntoModal(CKDRApp& app, CScriptedUi& ui, UINT nTemplate, std::initializer_list<UINT> ids,
                   const std::function<void()>& road, const char* where)
{
    SCOPED_TRACE(where);
    bool bTyped = false;
    ui.ExpectDialog(nTemplate, IDCANCEL,
                    [&](CDialog& d)
                    {
                        const std::vector<QWidget*> fields = FieldsOf(d, ids);
                        ASSERT_FALSE(fields.empty());
                        for (QWidget* field : fields)
                            TypeLetters(app, ui, field, where);
                        Press(app, fields.back(), Qt::Key_Escape, "\x1b");
                        EXPECT_TRUE(d.IsModalEnded()) << "Escape is the dialog's Cancel";
                        bTyped = true;
                    });
    road();
    EXPECT_TRUE(bTyped);
    Settle(app);
}
}  // namespace

TEST(FieldKeysDemo, LettersTypedIntoEveryFieldStayThereAndOverTheMapStillAct)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("field-keys");
    ASSERT_TRUE(demo.Open());
    CKDRApp& app = demo.App();
    CScriptedUi& ui = demo.Ui();
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRView* pView = app.GetActiveView();
    ASSERT_NE(pView, nullptr);
    CKDRUnits* pUnits = pDoc->GetUnits();
    CFrameWnd* pFrame = app.GetMainFrame();
    Settle(app);
    ASSERT_TRUE(app.IsDeploymentPhase());
    CHierarchyDlg* pTreeDlg = pUnits->m_pHierarchy[0]->m_pDialog;
    ASSERT_NE(pTreeDlg, nullptr);
    ASSERT_TRUE(pTreeDlg->IsWindowVisible());

    // The modeless windows, each opened as the player opens it.
    const struct
    {
        const char* window;
        std::function<std::vector<QWidget*>()> open;
    } modeless[] = {
        {"AI order sheet of 1st Tank's Seize the Crossing",
         [&]
         {
             std::vector<QWidget*> fields;
             CHierarchyPlatoon* pPlatoon = pUnits->FindElementByName("1st Tank");
             const int nMission = AIOrderIndexOf(pPlatoon, pUnits, "Seize the Crossing");
             CTaskOrgArray list;
             if (nMission < 0 || pDoc->SetElementMission(nMission, &list, pPlatoon) != 1)
                 return fields;
             Settle(app);
             CUOrdAIOrderSheet* pSheet = pUnits->GetEditSheet();
             for (int i = 0; pSheet != nullptr && i < pSheet->GetPageCount(); ++i)
             {
                 pSheet->SetActivePage(i);
                 for (QWidget* field : FieldsOf(*pSheet->GetActivePage(),
                                                {IDC_AIPAGE_OBJECTIVE_TEXT, IDC_AIPAGE_PERCENT_EDIT, IDC_AIPAGE_HOURS,
                                                 IDC_AIPAGE_MINUTES, IDC_AIPAGE_SECONDS}))
                     fields.push_back(field);
             }
             if (pSheet != nullptr)
                 pSheet->SetActivePage(0);
             return fields;
         }},
        {"Fire Order",
         [&]
         {
             pFrame->ExecuteCommand(ID_ACTIONS_FIRE_ORDER);
             Settle(app);
             CFireOrderDlg* pDlg = pView->GetFireOrderDlg();
             return FieldsOf(*pDlg, {IDC_FIRE_ATTITUDE, IDC_FIRE_LENGTH, IDC_FIRE_VOLLEYS, IDC_FIRE_DAY,
                                     IDC_FIRE_HOUR, IDC_FIRE_MINUTE, IDC_FIRE_SECOND});
         }},
        {"Chat Log",
         [&]
         {
             app.m_pSession = new CMultiplayerSession(&app);
             app.m_bMultiplayer = TRUE;
             pFrame->ExecuteCommand(ID_MULTIPLAYER_CHAT_LOG);
             Settle(app);
             return FieldsOf(app.m_pSession->GetChatLog(), {IDC_CHAT_MESSAGE});
         }},
    };
    for (const auto& row : modeless)
    {
        const std::vector<QWidget*> fields = row.open();
        ASSERT_FALSE(fields.empty()) << row.window;
        for (QWidget* field : fields)
        {
            TypeLetters(app, ui, field, row.window);
            EscapeStaysOut(app, ui, field, row.window);
        }
    }
    // Volleys keeps the letters after its number ("2g" once left "12").
    CFireOrderDlg* pFireOrder = pView->GetFireOrderDlg();
    EXPECT_EQ(pFireOrder->GetDlgItemText(IDC_FIRE_VOLLEYS).Right(6), "gsrhlm");

    // The multiplayer windows with a field of their own.
    TypeIntoModal(app, ui, IDD_EDIT_PERSONA, {IDC_PERSONA_NAME}, [&] { app.m_pSession->EditPersona(); },
                  "Edit Multiplayer Persona");
    TypeIntoModal(app, ui, IDD_CREATE_GAME, {IDC_CREATE_PASSWORD},
                  [&]
                  {
                      CCreateMultiplayerGameDlg create(app.m_strDataDir);
                      create.DoModal();
                  },
                  "Create Multiplayer Game");
    TypeIntoModal(app, ui, IDD_PASSWORD, {IDC_PASSWORD_EDIT},
                  [&]
                  {
                      CPasswordDlg password;
                      password.DoModal();
                  },
                  "Enter");

    // Once the order's sheet is closed (while it is open the map has no
    // interaction to cancel), Escape from a field is the map's Escape: a
    // pending mode ends.
    CUOrdAIOrderSheet* pSheet = pUnits->GetEditSheet();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_TRUE(pSheet->PressButton(IDCANCEL));
    Settle(app);
    pFrame->ExecuteCommand(ID_VIEW_LOS_FAN);
    ASSERT_TRUE(pView->m_bLOSFan);
    QWidget* pChatLine = app.m_pSession->GetChatLog().GetDlgItem(IDC_CHAT_MESSAGE)->GetWidget();
    Press(app, pChatLine, Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(pView->m_bLOSFan);
    EXPECT_TRUE(app.m_pSession->IsChatWindowShown());
    app.m_pSession->GetChatLog().Close();
    delete app.m_pSession;
    app.m_pSession = nullptr;
    app.m_bMultiplayer = FALSE;

    // The hierarchy tree's label edit: Escape there drops the new name.
    {
        CHierarchyTreeCtrl& tree = pTreeDlg->GetTree();
        HTREEITEM hItem = nullptr;
        std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM hFrom)
        {
            for (HTREEITEM h = tree.GetChildItem(hFrom); h != nullptr; h = tree.GetNextSiblingItem(h))
            {
                if (tree.GetItemText(h) == "2nd Tank")
                    return h;
                if (HTREEITEM hFound = find(h))
                    return hFound;
            }
            return static_cast<HTREEITEM>(nullptr);
        };
        hItem = find(TVI_ROOT);
        ASSERT_NE(hItem, nullptr);
        ASSERT_TRUE(tree.EditLabel(hItem));
        const QList<QLineEdit*> editors = tree.GetWidget()->findChildren<QLineEdit*>();
        ASSERT_FALSE(editors.isEmpty());
        QLineEdit* pEditor = editors.last();
        TypeLetters(app, ui, pEditor, "hierarchy label");
        Press(app, pEditor, Qt::Key_Escape, "\x1b");
        EXPECT_FALSE(tree.IsEditingLabel());
        EXPECT_NE(pUnits->FindElementByName("2nd Tank"), nullptr);
        EXPECT_TRUE(pTreeDlg->IsWindowVisible());
    }

    // The modal dialogs with fields.
    TypeIntoModal(app, ui, IDD_OBSTACLE, {IDC_OBSTACLE_ATTITUDE, IDC_OBSTACLE_DAYS, IDC_OBSTACLE_HOURS,
                                          IDC_OBSTACLE_MINUTES, IDC_OBSTACLE_SECONDS},
                  [&] { pDoc->EditObstacle(1, 0); }, "Obstacle Properties");
    TypeIntoModal(app, ui, IDD_HOLE_PROPERTIES, {IDC_HOLE_DIRECTION}, [&] { pDoc->EditHole(0, 0); },
                  "Hole Properties");
    TypeIntoModal(app, ui, IDD_SAVE_GAME, {IDC_SAVE_NAME},
                  [&]
                  {
                      CString strName;
                      app.ChooseSavedGame(strName, 0);
                  },
                  "Save Game");
    EXPECT_FALSE(app.IsClockRunning());
    EXPECT_TRUE(app.IsDeploymentPhase());

    // Over the map the same keys are the map's commands.
    QWidget* pMap = pView->GetWidget();
    pMap->setFocus();
    const struct
    {
        Qt::Key key;
        const char* text;
        std::function<bool()> state;  // what the key changes
    } overMap[] = {
        {Qt::Key_R, "r", [&] { return app.IsSpotReportWindowOpen() != FALSE; }},
        {Qt::Key_L, "l", [&] { return pDoc->IsFireMissionLogOpen() != FALSE; }},
        {Qt::Key_M, "m", [&] { return pView->m_bOverviewMapOpen != FALSE; }},
        {Qt::Key_H, "h", [&] { return pTreeDlg->IsWindowVisible() != FALSE; }},
        {Qt::Key_G, "g",
         [&] { return !ui.GetShown().empty() && ui.GetShown().back().text == kDeploymentWarning; }},
    };
    ui.ExpectMessage("Warning!", kDeploymentWarning, IDNO);
    for (const auto& key : overMap)
    {
        const bool bBefore = key.state();
        Press(app, pMap, key.key, key.text);
        EXPECT_NE(key.state(), bBefore) << key.text;
    }
    EXPECT_FALSE(app.IsClockRunning());
    pFrame->ExecuteCommand(ID_VIEW_LOS_FAN);
    ASSERT_TRUE(pView->m_bLOSFan);
    Press(app, pMap, Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(pView->m_bLOSFan);
}

namespace
{
// The entry a list shows as chosen: a drop-down list's text, a list box's
// or a tree's current entry.
std::string EntryOf(QWidget* list)
{
    if (auto* combo = qobject_cast<QComboBox*>(list))
        return combo->currentText().toStdString();
    if (auto* box = qobject_cast<QListWidget*>(list))
        return box->currentItem() != nullptr ? box->currentItem()->text().toStdString() : std::string();
    if (auto* tree = qobject_cast<QTreeWidget*>(list))
        return tree->currentItem() != nullptr ? tree->currentItem()->text(0).toStdString() : std::string();
    return std::string();
}

// A letter typed into a focused list picks the first entry after the
// chosen one that it begins; then each of the map's letters typed there
// leaves the game as it was. (Letters typed in quick succession search for
// the word they spell, so only the first one's entry is certain.)
void TypeIntoList(CKDRApp& app, CScriptedUi& ui, QWidget* list, char letter, const std::string& expected,
                  const std::string& where)
{
    SCOPED_TRACE(where);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEnabled());
    list->setFocus();
    const CGameState state = StateOf(app, ui);
    const char text[2] = {letter, 0};
    Press(app, list, static_cast<Qt::Key>(Qt::Key_A + (letter - 'a')), text);
    EXPECT_EQ(EntryOf(list), expected) << "after " << text;
    for (const auto& [key, typed] : kMapLetters)
        Press(app, list, key, typed);
    const CGameState after = StateOf(app, ui);
    EXPECT_EQ(after, state) << "before: " << Describe(state) << "\nafter:  " << Describe(after);
}

// The first entry after `from` (in the order a list shows them) whose text
// begins with the letter, as a player's eye finds it.
std::string NextEntryBeginning(const std::vector<std::string>& entries, size_t from, char letter)
{
    for (size_t k = 1; k <= entries.size(); ++k)
    {
        const std::string& entry = entries[(from + k) % entries.size()];
        if (!entry.empty() && std::tolower(static_cast<unsigned char>(entry[0])) == letter)
            return entry;
    }
    return entries[from];
}
}  // namespace

// A drop-down list, a list box and a tree take a letter for themselves: it
// picks the entry it begins, as the player expects of a list, and none of
// the map's one-key commands acts. Over the map the letters still act.
TEST(FieldKeysDemo, ALetterTypedIntoAListPicksItsEntryAndLeavesTheMapAlone)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("list-keys");
    ASSERT_TRUE(demo.Open());
    CKDRApp& app = demo.App();
    CScriptedUi& ui = demo.Ui();
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRView* pView = app.GetActiveView();
    ASSERT_NE(pView, nullptr);
    CKDRUnits* pUnits = pDoc->GetUnits();
    Settle(app);
    CHierarchyDlg* pTreeDlg = pUnits->m_pHierarchy[0]->m_pDialog;
    ASSERT_NE(pTreeDlg, nullptr);
    ASSERT_TRUE(pTreeDlg->IsWindowVisible());

    // 1st Tank's Seize the Crossing, from the platoon's map menu.
    CHierarchyPlatoon* pPlatoon = pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    const int nMission = AIOrderIndexOf(pPlatoon, pUnits, "Seize the Crossing");
    ASSERT_GE(nMission, 0);
    CTaskOrgArray list;
    ASSERT_EQ(pDoc->SetElementMission(nMission, &list, pPlatoon), 1);
    Settle(app);
    CUOrdAIOrderSheet* pSheet = pUnits->GetEditSheet();
    ASSERT_NE(pSheet, nullptr);
    int nFormations = 0;
    for (int i = 0; i < pSheet->GetPageCount(); ++i)
    {
        const CString strTab = pSheet->GetPageTabText(i);
        if (strTab != "Travel Formation" && strTab != "Narrow Formation")
            continue;
        // The formations the platoon may travel in, L picking Line.
        pSheet->SetActivePage(i);
        CPropertyPage* pPage = pSheet->GetActivePage();
        auto* combo = qobject_cast<QComboBox*>(pPage->GetDlgItem(IDC_AIPAGE_PLATOON_COMBO)->GetWidget());
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(combo->findText("Line"), -1);
        combo->setCurrentIndex(combo->findText("Wedge"));
        TypeIntoList(app, ui, combo, 'l', "Line", strTab.GetString());
        ++nFormations;
    }
    EXPECT_EQ(nFormations, 2);
    ASSERT_TRUE(pSheet->PressButton(IDCANCEL));
    Settle(app);

    // An order whose force the player specifies on its sheet, begun as the
    // platoon's menu begins one.
    CUOrdAIOrder forceOrder;
    forceOrder.m_strName = "Screen the Crossing";
    forceOrder.m_nEchelonMask = pPlatoon->GetLevel();
    forceOrder.m_nCategoryMask = -1;
    auto* pForceItem = new CUOrdAIOrderDataSpecifiedForce;
    pForceItem->m_strName = "Screening Force";
    pForceItem->m_bEditable = TRUE;
    pForceItem->m_dwForceMask = 0x4;
    forceOrder.m_pData->Add(pForceItem);
    ASSERT_EQ(pUnits->BeginAIOrderEdit(&forceOrder, pPlatoon, 2900.0f, 1800.0f, pDoc->GetGameMap(), FALSE), 1);
    Settle(app);
    pSheet = pUnits->GetEditSheet();
    ASSERT_NE(pSheet, nullptr);
    QWidget* pForce = nullptr;
    for (int i = 0; i < pSheet->GetPageCount() && pForce == nullptr; ++i)
    {
        pSheet->SetActivePage(i);
        if (dynamic_cast<CUOrdAIOrderDataSpecifiedForcePage*>(pSheet->GetActivePage()) != nullptr)
            pForce = pSheet->GetActivePage()->GetDlgItem(IDC_AIPAGE_NOT_CHOSEN)->GetWidget();
    }
    ASSERT_NE(pForce, nullptr) << "no Specified Force page";
    auto* box = qobject_cast<QListWidget*>(pForce);
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->count(), 1);
    box->setCurrentRow(0);
    std::vector<std::string> entries;
    for (int k = 0; k < box->count(); ++k)
        entries.push_back(box->item(k)->text().toStdString());
    // The letter of the last entry, which is not the first's.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(entries.back()[0])));
    TypeIntoList(app, ui, pForce, letter, NextEntryBeginning(entries, 0, letter), "Specified Force");
    ASSERT_TRUE(pSheet->PressButton(IDCANCEL));
    Settle(app);
    EXPECT_FALSE(pUnits->IsEditingAIOrder());

    // The Unit Hierarchy with A Company chosen and the Overview Map open:
    // M goes to Mortar 41, and the map stays open.
    QWidget* pMap = pView->GetWidget();
    pMap->setFocus();
    if (!pView->m_bOverviewMapOpen)
        Press(app, pMap, Qt::Key_M, "m");
    ASSERT_TRUE(pView->m_bOverviewMapOpen);
    CHierarchyTreeCtrl& tree = pTreeDlg->GetTree();
    std::function<HTREEITEM(HTREEITEM, const char*)> find = [&](HTREEITEM hFrom, const char* name)
    {
        for (HTREEITEM h = tree.GetChildItem(hFrom); h != nullptr; h = tree.GetNextSiblingItem(h))
        {
            if (tree.GetItemText(h) == name)
                return h;
            if (HTREEITEM hFound = find(h, name))
                return hFound;
        }
        return static_cast<HTREEITEM>(nullptr);
    };
    HTREEITEM hCompany = find(TVI_ROOT, "A Company");
    ASSERT_NE(hCompany, nullptr);
    ASSERT_NE(find(TVI_ROOT, "Mortar 41"), nullptr);
    ASSERT_TRUE(tree.SelectItem(hCompany));
    Settle(app);
    QWidget* pTree = tree.GetWidget();
    pTree->setFocus();
    const CGameState state = StateOf(app, ui);
    Press(app, pTree, Qt::Key_M, "m");
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "Mortar 41");
    EXPECT_TRUE(pView->m_bOverviewMapOpen);
    const CGameState after = StateOf(app, ui);
    EXPECT_EQ(after, state) << "before: " << Describe(state) << "\nafter:  " << Describe(after);

    // Over the map M is the map's again.
    pMap->setFocus();
    Press(app, pMap, Qt::Key_M, "m");
    EXPECT_FALSE(pView->m_bOverviewMapOpen);
}
