#pragma once
// The simple forms of a multiplayer game: the multiplayer menu, game
// creation, the side choice, the password prompt, the game list and the
// chat log. The set-up dialog, with its own messages, is in
// MultiplayerSetupDlg.h. Every dialog runs through the UI service.

#include "platform/core/Collections.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ExtentListBox.h"

#include <deque>
#include <functional>
#include <vector>

class CMultiplayerSession;

constexpr UINT IDD_MULTIPLAYER_MENU = 130;
constexpr UINT IDD_SELECT = 108;
constexpr UINT IDD_PASSWORD = 187;
constexpr UINT IDD_CHAT_LOG = 30742;
constexpr UINT IDD_CREATE_GAME = 30743;
constexpr UINT IDD_FRIEND_FOE = 30745;

constexpr UINT IDC_MENU_JOIN = 1060;
constexpr UINT IDC_MENU_CREATE = 1061;
constexpr UINT IDC_MENU_RECORD = 1062;
constexpr UINT IDC_MENU_SCENARIO_SETUP = 1063;
constexpr UINT IDC_MENU_NETWORK = 1064;
constexpr UINT IDC_MENU_MAIN_MENU = 1065;
constexpr UINT IDC_MENU_FIND_OPPONENT = 1066;
constexpr UINT IDC_CHAT_LOG = 1143;
constexpr UINT IDC_CHAT_MESSAGE = 1040;
constexpr UINT IDC_CHAT_SEND = 1085;
constexpr UINT IDC_CREATE_FRIENDLY = 1099;
constexpr UINT IDC_CREATE_ENEMY = 1098;
constexpr UINT IDC_CREATE_ENCRYPTED = 1102;
constexpr UINT IDC_CREATE_PASSWORD = 1103;
constexpr UINT IDC_CREATE_MISSION = 1187;
constexpr UINT IDC_FRIEND_FOE_FRIENDLY = 1096;
constexpr UINT IDC_FRIEND_FOE_ENEMY = 1097;
constexpr UINT IDC_PASSWORD_EDIT = 1143;
constexpr UINT IDC_SELECT_LIST = 1192;
constexpr UINT IDC_SELECT_REFRESH = 1193;

// An edit whose Enter runs its owner's Send instead of the dialog's
// default button.
class CKeyForwardEdit : public CEdit
{
public:
    std::function<void()> m_onEnter;
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

// The multiplayer menu: ends with the choice (MENU_*).
class CMultiplayerMenuDlg : public CDialog
{
public:
    static constexpr int MENU_MAIN_MENU = 0;
    static constexpr int MENU_JOIN = 1;
    static constexpr int MENU_CREATE = 2;
    static constexpr int MENU_RECORD = 4;
    static constexpr int MENU_SCENARIO_SETUP = 8;
    static constexpr int MENU_NETWORK = 16;

    explicit CMultiplayerMenuDlg(const CString& strCommandersLink);
    void BuildTemplate(CDialogTemplate& t) override;
    void OnCancel() override { EndDialog(MENU_MAIN_MENU); }
    void OnFindOpponent();

private:
    CString m_strCommandersLink;
};

// "Friend or Foe?": Friendly ends with FRIENDLY, Enemy with ENEMY, Cancel
// with IDCANCEL (a code of its own: the enemy side is not a cancel).
class CFriendFoeDlg : public CDialog
{
public:
    static constexpr int FRIENDLY = 1;
    static constexpr int ENEMY = 3;
    CFriendFoeDlg();
    void BuildTemplate(CDialogTemplate& t) override;
};

class CCreateMultiplayerGameDlg : public CDialog
{
public:
    // The missions offered are the "*.asc" files of the data folder.
    CCreateMultiplayerGameDlg(const CString& strDataDir);
    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nSide = 0;  // 0 friendly, 1 enemy
    BOOL m_bEncrypted = FALSE;
    CString m_strPassword;
    CString m_strMission;  // the scenario file

private:
    CString m_strDataDir;
};

class CPasswordDlg : public CDialog
{
public:
    CPasswordDlg();
    void BuildTemplate(CDialogTemplate& t) override;
    void OnOK() override;
    CString m_strPassword;
};

// A list to choose one line from; Refresh is hidden unless a subclass shows it.
class CSelectDlg : public CDialog
{
public:
    CSelectDlg();
    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    CStringArray m_astrItems;
    int m_nSelected = -1;
    CString m_strTitle = "Select";

protected:
    BOOL m_bShowRefresh = FALSE;
    // The lines to choose from; a line wider than the box can be scrolled to.
    CExtentListBox m_list;
};

// One posted game of the arena's list: a reply line of six "|" fields.
struct CArenaGame
{
    CString id;
    CString host;
    CString mission;
    CString address;
    BOOL passwordRequired = FALSE;
    CString password;  // the list's field: empty (the lobby keeps none); the one typed once chosen
    // FALSE for a line with fewer than six fields.
    static BOOL Parse(const CString& strLine, CArenaGame& game);
    // The list box's line: "Player:  alice\t\tMission:  demo.asc\t\t...".
    CString Describe() const;
};

// "Select a server": the arena's games; a game with a password asks for it
// and keeps the list open when it is wrong. The list carries no password:
// the checker asks the game's host, whose answer alone counts (FALSE only
// when the host refused the password). The chosen game carries the
// password typed.
class CServerListDlg : public CSelectDlg
{
public:
    using PasswordCheck = std::function<BOOL(const CArenaGame& game, const CString& strPassword)>;
    CServerListDlg(const std::vector<CArenaGame>& games, PasswordCheck check);
    void OnOK() override;
    CArenaGame m_chosen;

private:
    std::vector<CArenaGame> m_games;
    PasswordCheck m_check;
};

// The text of a chat log: lines appended to it and to its edit control as
// they come. It holds the last kMaxLines lines; past that the oldest half
// goes at once and the control is filled anew, so a flood of lines costs
// each line its own length and never grows the log without bound. Every
// line added is counted.
class CChatLogText
{
public:
    static constexpr int kMaxLines = 400;

    // Adds the line (which ends with its line break) to the text, and to
    // the control when one is given.
    void Add(const CString& strLine, CEdit* pEdit);
    // Puts the whole text into the control (a window just made).
    void Fill(CEdit* pEdit) const;
    const CString& GetText() const { return m_strText; }
    long long GetLinesAdded() const { return m_nAdded; }

private:
    CString m_strText;
    std::deque<int> m_lineLengths;
    long long m_nAdded = 0;
};

// The modeless chat log of a game in progress.
class CChatLogDlg : public CDialog
{
public:
    explicit CChatLogDlg(CMultiplayerSession& session);
    ~CChatLogDlg() override;
    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnInitDialog() override;
    void OnCancel() override { Close(); }
    void OnOK() override {}

    void Open();
    void Close();
    BOOL IsOpen() const { return IsWindow(); }
    // Appends a received or sent line and scrolls to the end.
    void AddLine(const CString& strLine);
    void OnSend();
    const CString& GetLog() const { return m_log.GetText(); }
    long long GetLinesAdded() const { return m_log.GetLinesAdded(); }

private:
    CMultiplayerSession& m_session;
    CKeyForwardEdit m_message;
    CChatLogText m_log;
    // Counted among the program's modeless windows while open.
    BOOL m_bCounted = FALSE;
};

// The chat line as shown ("name->  text\r\n") and as sent ("name->text\r\n").
CString ChatLineShown(const CString& strName, const CString& strText);
CString ChatLineSent(const CString& strName, const CString& strText);
