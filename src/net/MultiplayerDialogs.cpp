/*
 * Builds the multiplayer forms: each dialog lays out its controls in BuildTemplate, loads its
 * stored choices in OnInitDialog, and in OnOK copies what was picked into public members before
 * ending with a code the caller reads. The menu and side-choice buttons map straight to EndDialog
 * codes. CArenaGame turns arena reply lines into records that the server list shows; choosing a
 * game with a password runs the password prompt, and an optional checker can refuse it. The chat
 * log is modeless: Open and Close pair its window with a count of held modeless windows, and
 * CChatLogText keeps its text bounded while feeding the edit control.
 */
#include "net/MultiplayerDialogs.h"

#include "net/MultiplayerSession.h"
#include "net/NetShell.h"
#include "platform/core/File.h"
#include "platform/ui/Shell.h"

// Enter is taken here, before the dialog's own key handling, only when a handler is set; returning
// TRUE stops it there, so the dialog's default button does not fire. Without a handler Enter goes
// on as usual.
BOOL CKeyForwardEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_onEnter)
    {
        m_onEnter();
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

// The shown form puts two spaces after the arrow and the sent form none: "bob" and "hi" give
// "bob->  hi\r\n" and "bob->hi\r\n".
CString ChatLineShown(const CString& strName, const CString& strText) { return strName + "->  " + strText + "\r\n"; }

CString ChatLineSent(const CString& strName, const CString& strText) { return strName + "->" + strText + "\r\n"; }

// ---------------------------------------------------------------------------
// The multiplayer menu

CMultiplayerMenuDlg::CMultiplayerMenuDlg(const CString& strCommandersLink)
    : CDialog(IDD_MULTIPLAYER_MENU), m_strCommandersLink(strCommandersLink)
{
    // Each button but Find Opponent ends the menu with its MENU_* code; Find Opponent keeps the
    // menu open.
    MapCommand(IDC_MENU_JOIN, [this] { EndDialog(MENU_JOIN); });
    MapCommand(IDC_MENU_CREATE, [this] { EndDialog(MENU_CREATE); });
    MapCommand(IDC_MENU_RECORD, [this] { EndDialog(MENU_RECORD); });
    MapCommand(IDC_MENU_SCENARIO_SETUP, [this] { EndDialog(MENU_SCENARIO_SETUP); });
    MapCommand(IDC_MENU_NETWORK, [this] { EndDialog(MENU_NETWORK); });
    MapCommand(IDC_MENU_MAIN_MENU, [this] { EndDialog(MENU_MAIN_MENU); });
    MapCommand(IDC_MENU_FIND_OPPONENT, [this] { OnFindOpponent(); });
}

void CMultiplayerMenuDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Multiplayer").Size(220, 300);
    // Buttons stack 38 units apart from y 14 and are 30 tall, so the seventh ends at 14 + 6*38 +
    // 30 = 272, inside the height of 300.
    int y = 14;
    const std::pair<UINT, const char*> buttons[] = {
        {IDC_MENU_JOIN, "Join Game..."},         {IDC_MENU_CREATE, "Create Game..."},
        {IDC_MENU_NETWORK, "Network..."},        {IDC_MENU_FIND_OPPONENT, "Find Opponent..."},
        {IDC_MENU_RECORD, "Record..."},          {IDC_MENU_SCENARIO_SETUP, "Scenario Setup..."},
        {IDC_MENU_MAIN_MENU, "Main Menu..."},
    };
    for (const auto& [id, text] : buttons)
    {
        t.PushButton(id, text, 30, y, 160, 30);
        y += 38;
    }
}

void CMultiplayerMenuDlg::OnFindOpponent()
{
    // ShellExecute reports success with a value above 32, and then no message is shown. An empty
    // link skips the attempt, so the error box appears with a blank address line.
    if (!m_strCommandersLink.IsEmpty() && ShellExecute(nullptr, "open", m_strCommandersLink, nullptr, nullptr, 1) > 32)
        return;
    CString strText = "There was an error while attempting to access the KDR Commander's List.\nGo to:\n\n";
    strText += "    ";
    strText += m_strCommandersLink;
    strText += "\n\nTo find players to compete against in the KDR Arena.";
    GetUiService().MessageBox(this, strText, "Error", MB_OK | MB_ICONSTOP);
}

// ---------------------------------------------------------------------------
// Friend or Foe?

CFriendFoeDlg::CFriendFoeDlg() : CDialog(IDD_FRIEND_FOE)
{
    MapCommand(IDC_FRIEND_FOE_FRIENDLY, [this] { EndDialog(FRIENDLY); });
    MapCommand(IDC_FRIEND_FOE_ENEMY, [this] { EndDialog(ENEMY); });
}

void CFriendFoeDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Friend or Foe?").Size(320, 110);
    t.Static(IDC_STATIC, "Do you wish to set up friendly or enemy forces for this scenario?", 10, 12, 300, 36);
    t.PushButton(IDC_FRIEND_FOE_FRIENDLY, "Friendly", 20, 64, 80, 28);
    t.PushButton(IDC_FRIEND_FOE_ENEMY, "Enemy", 120, 64, 80, 28);
    t.PushButton(IDCANCEL, "Cancel", 220, 64, 80, 28);
}

// ---------------------------------------------------------------------------
// Create Multiplayer Game

CCreateMultiplayerGameDlg::CCreateMultiplayerGameDlg(const CString& strDataDir)
    : CDialog(IDD_CREATE_GAME), m_strDataDir(strDataDir)
{
}

void CCreateMultiplayerGameDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Create Multiplayer Game").Size(320, 220);
    t.Static(IDC_STATIC, "Mission:", 10, 14, 70, 20);
    t.ComboBox(IDC_CREATE_MISSION, 80, 10, 230, 24);
    t.GroupBox(IDC_STATIC, "Play as...", 10, 44, 300, 54);
    t.RadioButton(IDC_CREATE_FRIENDLY, "Friendly", 24, 66, 100, 22);
    t.RadioButton(IDC_CREATE_ENEMY, "Enemy", 150, 66, 100, 22);
    t.CheckBox(IDC_CREATE_ENCRYPTED, "Password Encrypted", 10, 110, 160, 22);
    t.Edit(IDC_CREATE_PASSWORD, 180, 108, 130, 24, ES_AUTOHSCROLL | ES_PASSWORD);
    t.DefPushButton(IDOK, "OK", 70, 170, 80, 28);
    t.PushButton(IDCANCEL, "Cancel", 170, 170, 80, 28);
}

BOOL CCreateMultiplayerGameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CComboBox* pMissions = GetDlgControl<CComboBox>(IDC_CREATE_MISSION))
    {
        for (const CString& strFile : ListFiles(m_strDataDir, "*.asc"))
            pMissions->AddString(strFile);
        // Reselects the mission kept from an earlier run when it is still listed; otherwise, or
        // when none was kept, the first entry.
        const int nFound = m_strMission.IsEmpty() ? -1 : pMissions->FindStringExact(-1, m_strMission);
        pMissions->SetCurSel(nFound >= 0 ? nFound : 0);
    }
    // A side of 1 checks Enemy; any other value checks Friendly.
    CheckDlgButton(m_nSide == 1 ? IDC_CREATE_ENEMY : IDC_CREATE_FRIENDLY, 1);
    CheckDlgButton(IDC_CREATE_ENCRYPTED, m_bEncrypted ? 1 : 0);
    SetDlgItemText(IDC_CREATE_PASSWORD, m_strPassword);
    CenterWindow();
    return TRUE;
}

void CCreateMultiplayerGameDlg::OnOK()
{
    // Read from the combo box, so it is empty when the data folder held no "*.asc" file; the
    // dialog then stays open.
    const CString strMission = GetDlgItemText(IDC_CREATE_MISSION);
    if (strMission.IsEmpty())
    {
        GetUiService().MessageBox(this, "There is no mission to play.", "Error", MB_OK | MB_ICONSTOP);
        return;
    }
    m_strMission = strMission;
    m_nSide = IsDlgButtonChecked(IDC_CREATE_ENEMY) ? 1 : 0;
    m_bEncrypted = IsDlgButtonChecked(IDC_CREATE_ENCRYPTED) ? TRUE : FALSE;
    m_strPassword = GetDlgItemText(IDC_CREATE_PASSWORD);
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// Password

CPasswordDlg::CPasswordDlg() : CDialog(IDD_PASSWORD) {}

void CPasswordDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Enter").Size(260, 130);
    t.Static(IDC_STATIC, "This sever is encrypted.\nPlease enter the password.", 10, 10, 240, 36);
    t.Edit(IDC_PASSWORD_EDIT, 10, 50, 240, 24, ES_AUTOHSCROLL | ES_PASSWORD);
    t.DefPushButton(IDOK, "OK", 40, 88, 80, 28);
    t.PushButton(IDCANCEL, "Cancel", 140, 88, 80, 28);
}

void CPasswordDlg::OnOK()
{
    m_strPassword = GetDlgItemText(IDC_PASSWORD_EDIT);
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// Select

CSelectDlg::CSelectDlg() : CDialog(IDD_SELECT) { BindControl(IDC_SELECT_LIST, m_list); }

void CSelectDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption(m_strTitle).Size(460, 260);
    t.ListBox(IDC_SELECT_LIST, 10, 10, 440, 190, LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER);
    t.DefPushButton(IDOK, "OK", 90, 214, 80, 28);
    t.PushButton(IDC_SELECT_REFRESH, "Refresh", 190, 214, 80, 28);
    t.PushButton(IDCANCEL, "Cancel", 290, 214, 80, 28);
}

BOOL CSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Items are loaded only when the bound list has a window; the first is selected, or none when
    // there are no items.
    if (m_list.IsWindow())
    {
        for (int i = 0; i < m_astrItems.GetSize(); ++i)
            m_list.AddString(m_astrItems[i]);
        m_list.SetCurSel(m_astrItems.IsEmpty() ? -1 : 0);
    }
    if (CWnd* pRefresh = GetDlgItem(IDC_SELECT_REFRESH))
        pRefresh->ShowWindow(m_bShowRefresh ? SW_SHOW : SW_HIDE);
    CenterWindow();
    return TRUE;
}

void CSelectDlg::OnOK()
{
    const CListBox* pList = GetDlgControl<CListBox>(IDC_SELECT_LIST);
    // With no line selected, OK leaves the dialog open.
    m_nSelected = pList != nullptr ? pList->GetCurSel() : -1;
    if (m_nSelected >= 0)
        EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// The arena's game list

BOOL CArenaGame::Parse(const CString& strLine, CArenaGame& game)
{
    // Trailing CR/LF and every leading bar are removed, then the text is split at bars into at
    // most six fields, and anything after the sixth bar is ignored.
    // "|1|host1|demo.asc|addr|yes|\r\n" becomes 1, host1, demo.asc, addr, yes and an empty sixth
    // field. A line with only four bars stops at five fields and fails.
    CString strRest = strLine;
    strRest.TrimRight("\r\n");
    strRest.TrimLeft("|");
    CString fields[6];
    int nField = 0;
    int nStart = 0;
    while (nField < 6)
    {
        const int nBar = strRest.Find('|', nStart);
        if (nBar < 0)
        {
            fields[nField++] = strRest.Mid(nStart);
            break;
        }
        fields[nField++] = strRest.Mid(nStart, nBar - nStart);
        nStart = nBar + 1;
    }
    if (nField < 6)
        return FALSE;
    game.id = fields[0];
    game.host = fields[1];
    game.mission = fields[2];
    game.address = fields[3];
    // Only the exact text "yes" marks a password as required.
    game.passwordRequired = fields[4] == "yes";
    game.password = fields[5];
    return TRUE;
}

CString CArenaGame::Describe() const
{
    CString strLine = "Player:  " + host + "\t\tMission:  " + mission + "\t\t";
    if (passwordRequired)
        strLine += "Password Required";
    return strLine;
}

CServerListDlg::CServerListDlg(const std::vector<CArenaGame>& games, PasswordCheck check)
    : m_games(games), m_check(std::move(check))
{
    m_strTitle = "Select a server";
    for (const CArenaGame& game : m_games)
        m_astrItems.Add(game.Describe());
}

void CServerListDlg::OnOK()
{
    const CListBox* pList = GetDlgControl<CListBox>(IDC_SELECT_LIST);
    const int nSelected = pList != nullptr ? pList->GetCurSel() : -1;
    if (nSelected < 0 || nSelected >= static_cast<int>(m_games.size()))
        return;
    // The record is copied so the list keeps its own entries unchanged. Its password is emptied so
    // the chosen game carries only what the user types.
    CArenaGame game = m_games[static_cast<size_t>(nSelected)];
    game.password.Empty();
    if (game.passwordRequired)
    {
        CPasswordDlg password;
        if (password.DoModal() != IDOK)
            return;
        // With no checker, any typed password is accepted. A refused one shows the message and
        // keeps the list open for another choice.
        if (m_check && !m_check(game, password.m_strPassword))
        {
            GetUiService().MessageBox(this, "The password you entered was incorrect.", GetMessageBoxCaption(),
                                      MB_OK | MB_ICONSTOP);
            return;
        }
        game.password = password.m_strPassword;
    }
    m_nSelected = nSelected;
    m_chosen = game;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// Chat Log

CChatLogDlg::CChatLogDlg(CMultiplayerSession& session) : CDialog(IDD_CHAT_LOG), m_session(session)
{
    // Enter in the message box and the Send button both lead to OnSend.
    BindControl(IDC_CHAT_MESSAGE, m_message);
    m_message.m_onEnter = [this] { OnSend(); };
    MapCommand(IDC_CHAT_SEND, [this] { OnSend(); });
}

// Closing here gives back the modeless hold if Open took one.
CChatLogDlg::~CChatLogDlg() { Close(); }

void CChatLogDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Chat Log").Size(400, 300);
    t.Edit(IDC_CHAT_LOG, 10, 10, 380, 220, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL);
    t.Edit(IDC_CHAT_MESSAGE, 10, 240, 290, 26);
    t.PushButton(IDC_CHAT_SEND, "Send", 310, 240, 80, 26);
}

void CChatLogText::Add(const CString& strLine, CEdit* pEdit)
{
    if (strLine.IsEmpty())
        return;
    // Counted before any trimming, so the total includes lines that were later dropped.
    ++m_nAdded;
    m_strText += strLine;
    m_lineLengths.push_back(strLine.GetLength());
    // While the log holds at most kMaxLines lines, the new line is only appended to the control.
    if (static_cast<int>(m_lineLengths.size()) <= kMaxLines)
    {
        if (pEdit != nullptr)
            pEdit->AppendText(strLine);
        return;
    }
    // Past kMaxLines the oldest lines go until half remain. On the 401st line, 201 lengths are
    // popped, leaving 200 lines including the new one. Their summed lengths are cut from the front
    // of the text, and the control is refilled because its contents no longer match.
    int nDropped = 0;
    while (static_cast<int>(m_lineLengths.size()) > kMaxLines / 2)
    {
        nDropped += m_lineLengths.front();
        m_lineLengths.pop_front();
    }
    m_strText = m_strText.Mid(nDropped);
    Fill(pEdit);
}

void CChatLogText::Fill(CEdit* pEdit) const
{
    if (pEdit == nullptr)
        return;
    pEdit->SetWindowText(m_strText);
    // Scrolls down by the whole line count so the newest line is in view.
    pEdit->LineScroll(pEdit->GetLineCount());
}

BOOL CChatLogDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Lines gathered while the window was closed are shown here.
    m_log.Fill(GetDlgControl<CEdit>(IDC_CHAT_LOG));
    return TRUE;
}

void CChatLogDlg::Open()
{
    // The flag keeps a second Open from counting twice. The hold is taken only once a window
    // exists, whether it was already there or was just created.
    if (m_bCounted)
        return;
    if (IsWindow() || Create(IDD_CHAT_LOG, nullptr))
    {
        m_bCounted = TRUE;
        NetHoldModeless(1);
    }
}

void CChatLogDlg::Close()
{
    if (IsWindow())
        DestroyWindow();
    // The hold is released only when Open took it, so calling Close again changes nothing more.
    if (m_bCounted)
    {
        m_bCounted = FALSE;
        NetHoldModeless(-1);
    }
}

void CChatLogDlg::AddLine(const CString& strLine)
{
    // While the window is closed, lines go to the text alone and appear the next time OnInitDialog
    // fills the control.
    m_log.Add(strLine, IsWindow() ? GetDlgControl<CEdit>(IDC_CHAT_LOG) : nullptr);
}

void CChatLogDlg::OnSend()
{
    const CString strText = GetDlgItemText(IDC_CHAT_MESSAGE);
    if (strText.IsEmpty())
        return;
    // The line is shown locally in the shown form, while the session is handed the bare text. The
    // box is cleared only after sending, and empty text sends nothing.
    AddLine(ChatLineShown(m_session.m_strScreenName, strText));
    m_session.SendChatLine(strText);
    SetDlgItemText(IDC_CHAT_MESSAGE, "");
}
