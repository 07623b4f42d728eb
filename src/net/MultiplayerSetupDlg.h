#pragma once
// "Multiplayer Setup": the small lobby both players meet in before a game.
// Each sees the other's screen name, record and side, they chat, check
// that they run the same version and agree to start. It has its own
// meanings of the message types while it runs (SETUP_*), polled between
// window messages; a set-up message is at most kBufferSize bytes, and a
// larger one is dropped.
//
// The joiner takes the host's mission and plays the other side; a mission
// file the joiner lacks ends the set-up with a message. The dialog ends
// with IDOK when the game starts, IDCANCEL otherwise.

#include "net/MultiplayerDialogs.h"

#include <memory>
#include <vector>

class CMultiplayerSession;
class CSessionWaitDlg;

constexpr UINT IDD_MULTIPLAYER_SETUP = 30741;
constexpr UINT IDC_SETUP_SEND = 1011;
constexpr UINT IDC_SETUP_MESSAGE = 1120;
constexpr UINT IDC_SETUP_LOG = 1121;
constexpr UINT IDC_SETUP_MISSION = 1122;
constexpr UINT IDC_SETUP_OWN_SIDE = 1123;
constexpr UINT IDC_SETUP_OPPONENT_SIDE = 1124;
constexpr UINT IDC_SETUP_OPPONENT = 1125;
constexpr UINT IDC_SETUP_WINS = 1126;
constexpr UINT IDC_SETUP_LOSSES = 1127;

// The set-up dialog's message types. Each is its own type, apart from
// every game message's (the mark lies above them all), so that a message
// keeps the meaning it was sent with: a chat line sent as the other player
// starts the game, and taken only by the game's dispatch, is still a chat
// line there. A join request is the exception: it comes from a third
// player, who is not in the set-up, with the game's type, and is refused
// with the game's type that the asker waits for.
constexpr DWORD SETUP_MARK = 0x10000;
enum : DWORD
{
    SETUP_PERSONA = SETUP_MARK | 1,
    SETUP_CANCELED = SETUP_MARK | 2,
    SETUP_READY = SETUP_MARK | 4,
    SETUP_START_REQUEST = SETUP_MARK | 8,
    SETUP_READY_TWO = SETUP_MARK | 0x20,
    SETUP_STATE_TWO = SETUP_MARK | 0x40,
    SETUP_STATE_ONE = SETUP_MARK | 0x80,
    SETUP_STATE_ZERO = SETUP_MARK | 0x100,
    SETUP_START_REFUSED = SETUP_MARK | 0x400,
    SETUP_START_ACCEPTED = SETUP_MARK | 0x800,
    SETUP_RECORD = SETUP_MARK | 0x1000,
    SETUP_VERSION = SETUP_MARK | 0x2000,
    SETUP_CHAT = SETUP_MARK | 0x4000
};

class CMultiplayerSetupDlg : public CDialog
{
public:
    static constexpr int kBufferSize = 2000;
    static constexpr UINT_PTR kPollTimer = 1;
    static constexpr UINT kPollMs = 50;

    // bHost: this player chose the mission (the joiner takes it).
    CMultiplayerSetupDlg(CMultiplayerSession& session, BOOL bHost);
    ~CMultiplayerSetupDlg() override;

    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void OnSend();
    // Takes every queued message; FALSE when the dialog has ended.
    BOOL Poll();
    // One set-up message; FALSE when the receive pass ends.
    BOOL Dispatch(DWORD dwType, const BYTE* pData, int nLength);

    CString m_strOpponentName;
    WORD m_wOpponentWins = 0;
    WORD m_wOpponentLosses = 0;
    int m_nOpponentSide = -1;  // unknown until its persona arrives
    BOOL m_bVersionConfirmed = FALSE;
    BOOL m_bReady = FALSE;
    BOOL m_bReadyTwo = FALSE;
    int m_nStateWord = 0;

private:
    BOOL SendInit();
    void ShowSides();
    void AddLog(const CString& strLine);
    void EndSetup(int nResult);
    void OnPersona(const BYTE* pData, int nLength);
    void OnRecord(const BYTE* pData, int nLength);
    // A third player's request to join: refused when it asks for this
    // player's side or before the opponent is known.
    void OnJoinRequest(const BYTE* pData, int nLength);
    void OnStartRequest();

    CMultiplayerSession& m_session;
    BOOL m_bHost;
    // A poll is under way: the timer that fires inside one of its message
    // boxes does not start another.
    BOOL m_bPolling = FALSE;
    CKeyForwardEdit m_message;
    CChatLogText m_log;
    std::unique_ptr<CSessionWaitDlg> m_pWait;
    std::vector<BYTE> m_buffer;
};
