#include "app/StartMenuDlg.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "app/MissionSelectDlg.h"
#include "battlefield/KDRGameMap.h"
#include "database/KDRDatabase.h"
#include "net/MultiplayerSession.h"
#include "platform/core/File.h"
#include "platform/ui/Command.h"
#include "platform/ui/Shell.h"
#include "units/KDRUnits.h"
#include "view/KDRView.h"

const char* const SCENARIO_BUILDER_PROGRAM = "kdrbuild.exe";

namespace
{
// A shell result above this is success.
constexpr HINSTANCE SHELL_FAILURE_LIMIT = 32;
}  // namespace

CStartMenuDlg::CStartMenuDlg(CWnd* pParent) : CDialog(IDD_START_MENU, pParent)
{
    MapCommand(IDC_START_NEW_MISSION, [this] { Choose(START_NEW_MISSION); });
    MapCommand(IDC_START_LOAD_MISSION, [this] { Choose(START_LOAD_MISSION); });
    MapCommand(IDC_START_MULTIPLAYER, [this] { Choose(START_MULTIPLAYER); });
    MapCommand(IDC_START_EXIT, [this] { Choose(START_EXIT); });
    MapCommand(IDC_START_BUILDER, [this] { OnScenarioBuilder(); });
}

void CStartMenuDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("").Style(DS_MODALFRAME).Size(240, 236);
    t.DefPushButton(IDC_START_NEW_MISSION, "Begin a New Mission", 20, 16, 200, 32);
    t.PushButton(IDC_START_LOAD_MISSION, "Load a Saved Mission", 20, 58, 200, 32);
    t.PushButton(IDC_START_BUILDER, "Scenario Builder...", 20, 100, 200, 32);
    t.PushButton(IDC_START_MULTIPLAYER, "Multiplayer...", 20, 142, 200, 32);
    t.PushButton(IDC_START_EXIT, "Exit", 20, 184, 200, 32);
}

void CStartMenuDlg::Choose(int nChoice)
{
    m_nChoice = nChoice;
    EndDialog(IDOK);
}

void CStartMenuDlg::OnScenarioBuilder()
{
    const HINSTANCE result = ShellExecute(nullptr, "open", SCENARIO_BUILDER_PROGRAM, nullptr, nullptr, SW_SHOWNORMAL);
    if (result <= SHELL_FAILURE_LIMIT)
        return;
    // The builder runs on its own: the mission is quit (the framework's
    // exit command).
    if (CWinApp* pApp = AfxGetApp())
        pApp->OnCmdMsg(ID_APP_EXIT, nullptr);
}

namespace
{
// The mission selection on the data directory, then the chosen scenario.
void SelectAndOpenScenario(CKDRApp& app)
{
    CString strFile;
    if (RunMissionSelect(app.m_strDataDir, app.m_pMainWnd, strFile))
        app.OpenScenarioFile(strFile);
}
}  // namespace

BOOL StartMultiplayer(CKDRApp& app)
{
    delete app.m_pSession;
    app.m_pSession = new CMultiplayerSession(&app);
    CMultiplayerSession& session = *app.m_pSession;
    session.SetVersionText(app.m_strVersionMessage);
    session.m_links.postGame = app.m_strArenaPostGameLink;
    session.m_links.talkPost = app.m_strArenaTalkPostLink;
    session.m_links.chatPost = app.m_strArenaChatPostLink;
    session.m_links.deletePost = app.m_strArenaDeletePostLink;
    session.m_links.deleteTalk = app.m_strArenaDeleteTalkLink;
    session.m_links.getList = app.m_strArenaGetListLink;
    session.m_links.commandersList = app.m_strArenaCommandersListLink;
    session.m_links.postResults = app.m_strArenaPostResultsLink;
    app.m_bOpponentsExited = FALSE;
    // A new game: no end of it has decided its outcome yet.
    app.m_bMultiplayerWon = FALSE;
    session.RunSetup(app.m_strDataDir);
    const int nState = session.GetState();
    if (nState == CMultiplayerSession::STATE_SINGLE_ENEMY_SIDE)
    {
        app.m_bMultiplayer = FALSE;
        app.m_bEnemySideChosen = TRUE;
        app.m_bEnemySideInSession = session.m_bEnemySideInSession;
        delete app.m_pSession;
        app.m_pSession = nullptr;
        return TRUE;
    }
    if (nState == CMultiplayerSession::STATE_GIVEN_UP)
    {
        delete app.m_pSession;
        app.m_pSession = nullptr;
        app.m_bMultiplayer = FALSE;
        app.m_bEnemySideChosen = FALSE;
        return FALSE;
    }
    app.m_bEnemySideChosen = FALSE;
    app.m_bMultiplayer = TRUE;
    app.m_bPlayEnemySide = session.m_bEnemySide;
    return TRUE;
}

int RunStartMenu(CKDRApp& app)
{
    // Its roads replace the mission and the session: nothing that would do
    // the same may run inside them.
    CKDRApp::CStartMenuScope scope(app);
    CStartMenuDlg dialog(app.m_pMainWnd);
    app.m_bMultiplayer = FALSE;
    // The side chosen in Scenario Setup was for the one scenario opened
    // under it: the next game is the scenario's own side again, with its
    // saved games, Restart Mission and force variants, unless the set-up
    // chooses the side once more.
    app.m_bEnemySideChosen = FALSE;
    app.m_bEnemySideInSession = FALSE;

    for (;;)
    {
        // What was asked of the mission this menu replaces (inside a road
        // given up, say) is answered by the menu.
        app.DropScheduledMissionEnd();
        const int nAnswer = dialog.DoModal();
        // So is what was asked while the menu was up (the Scenario
        // Builder's Quit Mission): the road chosen next must not take it
        // for its own, nor the mission it opens.
        app.DropScheduledMissionEnd();
        if (nAnswer != IDOK)
            continue;

        if (dialog.m_nChoice == START_NEW_MISSION)
        {
            app.m_bDocumentOpened = FALSE;
            SelectAndOpenScenario(app);
            if (app.m_bDocumentOpened)
                break;
        }
        else if (dialog.m_nChoice == START_LOAD_MISSION)
        {
            app.m_bDocumentOpened = FALSE;
            CString strName;
            CKDRDoc* pDoc = app.GetActiveDocument();
            if (app.ChooseSavedGame(strName, 1) && pDoc != nullptr && pDoc->OpenSavedGame(strName))
                app.m_bDocumentOpened = TRUE;
            if (app.m_bDocumentOpened)
                break;
        }
        else if (dialog.m_nChoice == START_MULTIPLAYER)
        {
            if (!StartMultiplayer(app))
                continue;
            if (app.m_bMultiplayer && app.m_pSession != nullptr)
            {
                // The mission both players agreed on, from the data folder.
                app.OpenScenarioFile(JoinPath(app.m_strDataDir, app.m_pSession->m_strScenarioFile));
            }
            if (app.m_bEnemySideChosen && !app.m_bMultiplayer)
                SelectAndOpenScenario(app);
            break;
        }
        else if (dialog.m_nChoice == START_EXIT)
        {
            return 0;
        }
    }

    app.RefreshPiecesShown();
    return 1;
}
