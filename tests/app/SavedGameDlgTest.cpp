// The load and save dialogs of saved games and set-ups, the positioned
// message box, worked through the scripted UI.

#include "DocTestSupport.h"

#include "app/LoadGameDlg.h"
#include "app/MessageBoxDlg.h"
#include "app/MissionResultsDlg.h"
#include "app/SaveGameDlg.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageView.h"

namespace fs = std::filesystem;

namespace
{
// Tests write their saved games and set-up folders under this path, which is where the dialogs
// look for them.
fs::path SavegameDir(CDocShell& shell) { return fs::path(shell.App().m_strSavegameDir.GetString()); }

// The document names a scenario "demo.asc" of the data directory.
void NameScenario(CDocShell& shell)
{
    // The scenario's base name, "demo", becomes the set-up folder name that the set-up tests
    // expect. The FALSE keeps the path off the recent-file list.
    shell.Doc().SetPathName((shell.DataDir() / "demo.asc").string().c_str(), FALSE);
}

// Friendly (enemy FALSE) or enemy set-ups outside a multiplayer game.
void ChooseSetUps(CKDRApp& app, BOOL bEnemy)
{
    // With a side chosen, ChooseSavedGame deals in set-ups rather than games. FALSE gives friendly
    // ".set" files and TRUE gives enemy ones, as the tests below show.
    app.m_bEnemySideChosen = TRUE;
    app.m_bEnemySideInSession = bEnemy;
}

// The returned callback only types the name into the save field; the scripted OK then presses the
// button. The name must outlive the dialog run, which string literals do.
auto Type(const char* name)
{
    return [name](CDialog& d) { d.SetDlgItemText(IDC_SAVE_NAME, name); };
}
}  // namespace

TEST(SaveGameDialog, BadNamesAreRefusedNamingTheCharacter)
{
    CDocShell shell;
    // Each refused name is paired with the single character that the error message must quote,
    // e.g. "c:d" must quote ":".
    const struct
    {
        const char* name;
        const char* character;
    } refused[] = {{"a.b", "."}, {"a/b", "/"}, {"a\\b", "\\"}, {"x?", "?"}, {"*", "*"}, {"c:d", ":"}};
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDOK,
                            [&](CDialog& d)
                            {
                                EXPECT_EQ(d.GetWindowText(), "Save Game");
                                for (const auto& r : refused)
                                {
                                    d.SetDlgItemText(IDC_SAVE_NAME, r.name);
                                    EXPECT_TRUE(d.PressButton(IDOK));
                                    // A refused name leaves the dialog open with the typed text
                                    // still in the field, so the player can correct it.
                                    EXPECT_FALSE(d.IsModalEnded()) << r.name;
                                    EXPECT_EQ(d.GetDlgItemText(IDC_SAVE_NAME), r.name);
                                }
                                // An empty name stays too.
                                d.SetDlgItemText(IDC_SAVE_NAME, "");
                                EXPECT_TRUE(d.PressButton(IDOK));
                                EXPECT_FALSE(d.IsModalEnded());
                                d.SetDlgItemText(IDC_SAVE_NAME, "Good Game");
                            });
    // One error message is expected for each table entry, in table order, each answered with OK.
    for (const auto& r : refused)
        shell.Ui().ExpectMessage(
            "Error", CString("This is not a valid save name\n The character '") + r.character + "' is not allowed",
            IDOK);
    CString strName;
    // Mode 0 runs the save dialog; the load tests use mode 1 for the load dialog.
    ASSERT_TRUE(shell.App().ChooseSavedGame(strName, 0));
    // The ".asg" extension is appended to the typed name.
    EXPECT_EQ(strName, "Good Game.asg");
    // Entry 0 of the shown list is the dialog itself, so entry 1 is the first error message.
    EXPECT_EQ(shell.Ui().GetShown()[1].type, MB_OK | MB_ICONSTOP);
    // Running the dialog must leave the working directory at the data directory.
    EXPECT_EQ(GetCurrentDir(), shell.App().m_strDataDir);
}

TEST(SaveGameDialog, ANameListedInAnotherCaseIsReplacedOnlyWhenConfirmed)
{
    CDocShell shell;
    WriteBytes(SavegameDir(shell) / "alpha.asg", {0});
    WriteBytes(SavegameDir(shell) / "beta.asg", {0});
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDOK,
                            [](CDialog& d)
                            {
                                CListBox* pList = d.GetDlgControl<CListBox>(IDC_SAVED_GAME_LIST);
                                ASSERT_EQ(pList->GetCount(), 2);
                                // Picking from the list fills the name.
                                pList->ClickItem(1);
                                EXPECT_EQ(d.GetDlgItemText(IDC_SAVE_NAME), "beta");
                                // "ALPHA" matches the listed "alpha" only when case is ignored,
                                // but it still counts as an existing file.
                                d.SetDlgItemText(IDC_SAVE_NAME, "ALPHA");
                                EXPECT_TRUE(d.PressButton(IDOK));
                                EXPECT_FALSE(d.IsModalEnded());
                            });
    const CString question = "The file 'ALPHA' already exists.\nDo you want to replace it?";
    // The first question, answered No, keeps the dialog open inside the script. The scripted OK
    // that closes the dialog raises the second question, and Yes accepts the name.
    shell.Ui().ExpectMessage("Warning", question, IDNO);
    shell.Ui().ExpectMessage("Warning", question, IDYES);
    CString strName;
    ASSERT_TRUE(shell.App().ChooseSavedGame(strName, 0));
    // The name keeps the case as typed, not the listed one.
    EXPECT_EQ(strName, "ALPHA.asg");
    EXPECT_EQ(shell.Ui().GetShown()[1].type, MB_YESNO | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

TEST(SaveGameDialog, ASetUpFolderMadeForACancelledSaveGoesAgain)
{
    CDocShell shell;
    NameScenario(shell);
    ChooseSetUps(shell.App(), FALSE);
    const fs::path folder = SavegameDir(shell) / "demo";

    // The scenario's set-up folder already exists while the dialog is open, before any name is
    // chosen.
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDCANCEL, [&](CDialog&) { EXPECT_TRUE(fs::is_directory(folder)); });
    CString strName;
    EXPECT_FALSE(shell.App().ChooseSavedGame(strName, 0));
    // Cancelling removes a folder that this same call created.
    EXPECT_FALSE(fs::exists(folder));

    // Chosen, the set-up is named within its folder, which stays.
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDOK, Type("Line"));
    ASSERT_TRUE(shell.App().ChooseSavedGame(strName, 0));
    // A set-up name is relative to the save directory, with a backslash before the file name.
    EXPECT_EQ(strName, "demo\\Line.set");
    EXPECT_TRUE(fs::is_directory(folder));

    // A folder that was there before is never removed.
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDCANCEL);
    EXPECT_FALSE(shell.App().ChooseSavedGame(strName, 0));
    EXPECT_TRUE(fs::is_directory(folder));

    // Enemy set-ups in a multiplayer game as the enemy side.
    shell.App().m_bEnemySideChosen = FALSE;
    shell.App().m_bMultiplayer = TRUE;
    shell.App().m_bPlayEnemySide = TRUE;
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDOK, Type("Screen"));
    ASSERT_TRUE(shell.App().ChooseSavedGame(strName, 0));
    EXPECT_EQ(strName, "demo\\Screen.est");
    shell.App().m_bMultiplayer = FALSE;
}

TEST(LoadGameDialog, ListsTheGamesOfItsKindAndWarnsOfMissingSetUps)
{
    CDocShell shell;
    NameScenario(shell);
    WriteBytes(SavegameDir(shell) / "b.asg", {0});
    WriteBytes(SavegameDir(shell) / "a.asg", {0});
    // Only ".asg" files are listed, so the text file is left out and the count stays 2.
    WriteBytes(SavegameDir(shell) / "notes.txt", {0});

    // Nothing chosen: OK does nothing.
    shell.Ui().ExpectDialog(IDD_LOAD_GAME, IDCANCEL,
                            [](CDialog& d)
                            {
                                // With no item selected, OK neither closes the dialog nor picks a
                                // game.
                                EXPECT_TRUE(d.PressButton(IDOK));
                                EXPECT_FALSE(d.IsModalEnded());
                            });
    CString strName;
    EXPECT_FALSE(shell.App().ChooseSavedGame(strName, 1));
    shell.Ui().ExpectDialog(IDD_LOAD_GAME, IDOK,
                            [](CDialog& d)
                            {
                                CListBox* pList = d.GetDlgControl<CListBox>(IDC_SAVED_GAME_LIST);
                                ASSERT_EQ(pList->GetCount(), 2);
                                // Names are listed sorted and without extension, even though
                                // "b.asg" was written first.
                                EXPECT_EQ(pList->GetText(0), "a");
                                // A double-click both picks the item and ends the dialog.
                                pList->DoubleClickItem(1);
                                EXPECT_TRUE(d.IsModalEnded());
                            });
    ASSERT_TRUE(shell.App().ChooseSavedGame(strName, 1));
    EXPECT_EQ(strName, "b.asg");

    // Set-ups without a folder of the scenario are not offered.
    ChooseSetUps(shell.App(), TRUE);
    // Without the scenario's folder no dialog runs; an error is shown and the call returns false.
    shell.Ui().ExpectMessage("Error", "There are no saved enemy setups\r\navailable for this scenario.", IDOK);
    EXPECT_FALSE(shell.App().ChooseSavedGame(strName, 1));
    ChooseSetUps(shell.App(), FALSE);
    shell.Ui().ExpectMessage("Error", "There are no saved setups\r\navailable for this scenario.", IDOK);
    EXPECT_FALSE(shell.App().ChooseSavedGame(strName, 1));

    // With the folder, its friendly set-ups are listed.
    fs::create_directories(SavegameDir(shell) / "demo");
    WriteBytes(SavegameDir(shell) / "demo" / "Ridge.set", {0});
    // The enemy file is skipped when friendly set-ups are wanted, leaving one item.
    WriteBytes(SavegameDir(shell) / "demo" / "Other.est", {0});
    shell.Ui().ExpectDialog(IDD_LOAD_GAME, IDOK,
                            [](CDialog& d)
                            {
                                CListBox* pList = d.GetDlgControl<CListBox>(IDC_SAVED_GAME_LIST);
                                ASSERT_EQ(pList->GetCount(), 1);
                                pList->ClickItem(0);
                            });
    ASSERT_TRUE(shell.App().ChooseSavedGame(strName, 1));
    EXPECT_EQ(strName, "demo\\Ridge.set");
    EXPECT_EQ(GetCurrentDir(), shell.App().m_strDataDir);
}

TEST(MessageBoxDialog, StaysOnTheScreenNearItsEdgesAndClearsItsHolder)
{
    CDocShell shell;
    CWnd* pOwner = shell.App().m_pMainWnd;
    CPoint origin(0, 0);
    // The box takes a point relative to the owner's client area. The screen points are converted
    // by subtracting this origin, e.g. a screen x of 40 with an origin x of 10 becomes 30.
    pOwner->ClientToScreen(&origin);
    const int nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    const struct
    {
        const char* what;
        int x, y;  // screen points
    } places[] = {{"near the right and bottom edges", nScreenWidth - 5, nScreenHeight - 5},
                  {"in the open", 40, 40},
                  {"without a point", kUnset, kUnset}};
    for (const auto& place : places)
    {
        CMessageBoxDlg* pHolder = nullptr;
        // The box is given the holder's address; closing it must reset the holder to null.
        auto* pBox = new CMessageBoxDlg(pOwner, &pHolder);
        pHolder = pBox;
        pBox->m_strCaption = "Holes Received";
        pBox->m_strText = "A message";
        pBox->m_nX = place.x == kUnset ? kUnset : place.x - origin.x;
        pBox->m_nY = place.y == kUnset ? kUnset : place.y - origin.y;
        ASSERT_TRUE(pBox->CreateBox()) << place.what;
        // A second create on an existing box returns TRUE and the hold count stays 1.
        EXPECT_TRUE(pBox->CreateBox()) << place.what;  // a second create does nothing
        // While the box is open it holds auto-scroll once; closing it releases the hold.
        EXPECT_EQ(shell.App().m_nAutoScrollHold, 1) << place.what;
        EXPECT_EQ(pBox->GetWindowText(), "Holes Received");
        EXPECT_EQ(pBox->GetDlgItemText(IDC_MESSAGE_BOX_TEXT), "A message");
        CRect rc;
        pBox->GetWindowRect(&rc);
        EXPECT_GE(rc.left, 0) << place.what;
        EXPECT_GE(rc.top, 0) << place.what;
        EXPECT_LE(rc.right, nScreenWidth) << place.what;
        EXPECT_LE(rc.bottom, nScreenHeight) << place.what;
        // The exact spot is checked only when the owner's origin is on screen, so that (40, 40)
        // was not clamped.
        if (place.x == 40 && origin.x >= 0 && origin.y >= 0)
        {
            EXPECT_EQ(rc.left, 40);
            EXPECT_EQ(rc.top, 40);
        }
        EXPECT_TRUE(pBox->PressButton(IDOK));
        // Pending deletions are run before the holder and the hold count are checked.
        CWnd::FlushDeferredDeletes();
        EXPECT_EQ(pHolder, nullptr) << place.what;
        EXPECT_EQ(shell.App().m_nAutoScrollHold, 0) << place.what;
    }
}

TEST(MissionResultsDialog, ShowsTheResultsPageOfTheSavedGameDirectory)
{
    CDocShell shell;
    const std::string page = "<html><head><title>results</title></head><body>Victory</body></html>";
    WriteBytes(SavegameDir(shell) / "results.htm", std::vector<BYTE>(page.begin(), page.end()));
    // The dialog is given the save directory, where the results page was written, and the data
    // directory.
    CMissionResultsDlg dialog(shell.App().m_strSavegameDir, shell.App().m_strDataDir, shell.App().m_pMainWnd);
    shell.Ui().ExpectDialog(IDD_MISSION_RESULTS, IDOK,
                            [](CDialog& d)
                            {
                                auto& results = dynamic_cast<CMissionResultsDlg&>(d);
                                ASSERT_NE(results.GetBrowser(), nullptr);
                                EXPECT_EQ(results.GetBrowser()->GetLocationName(), "results.htm");
                                // The window caption is taken from the page's title element.
                                EXPECT_EQ(d.GetWindowText(), "results");
                                // With no history yet, both back and forward are disabled.
                                EXPECT_FALSE(d.GetDlgItem(IDC_RESULTS_BACK)->IsWindowEnabled());
                                EXPECT_FALSE(d.GetDlgItem(IDC_RESULTS_FORWARD)->IsWindowEnabled());
                            });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Showing the page must leave the working directory at the data directory.
    EXPECT_EQ(GetCurrentDir(), shell.App().m_strDataDir);
}
