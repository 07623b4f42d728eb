/*
 * Runs the lobby dialog two players share before a game. OnInitDialog starts the session's set-up,
 * sends this player's persona, record and version text, and starts a timer. On each tick Poll
 * takes a bounded number of queued messages and hands each to Dispatch, which updates the opponent
 * fields, the chat log and the controls. Starting needs a confirmed version, then a request the
 * other player accepts or refuses. Cancel, acceptance, a lost connection and a missing mission
 * file all finish through EndSetup.
 */
#include "net/MultiplayerSetupDlg.h"

#include "net/Message.h"
#include "net/MultiplayerSession.h"
#include "net/PeerArchive.h"
#include "net/SessionHost.h"
#include "net/SessionWaitDlg.h"
#include "platform/net/NetLog.h"

namespace
{
constexpr const char* kCannotVerify =
    "KDR can not verify that you have the same version as your opponent.\nStart aborted.";

// Only 0 reads as "Friendly"; any other value, such as 1, reads as "Enemy".
const char* SideText(int nSide) { return nSide == 0 ? "Friendly" : "Enemy"; }
}  // namespace

CMultiplayerSetupDlg::CMultiplayerSetupDlg(CMultiplayerSession& session, BOOL bHost)
    : CDialog(IDD_MULTIPLAYER_SETUP), m_session(session), m_bHost(bHost), m_buffer(kBufferSize)
{
    // Pressing Enter in the message edit and clicking Send both reach OnSend, so the two ways of
    // chatting behave the same.
    BindControl(IDC_SETUP_MESSAGE, m_message);
    m_message.m_onEnter = [this] { OnSend(); };
    MapCommand(IDC_SETUP_SEND, [this] { OnSend(); });
}

CMultiplayerSetupDlg::~CMultiplayerSetupDlg() = default;

void CMultiplayerSetupDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Multiplayer Setup").Size(460, 400);
    t.Static(IDC_STATIC, "Mission:", 10, 12, 90, 20);
    t.Static(IDC_SETUP_MISSION, "", 100, 12, 350, 20);
    t.Static(IDC_STATIC, "You will play as...", 10, 38, 140, 20);
    t.Static(IDC_SETUP_OWN_SIDE, "", 150, 38, 80, 20);
    t.Static(IDC_STATIC, "Opponent will play as...", 230, 38, 150, 20);
    t.Static(IDC_SETUP_OPPONENT_SIDE, "", 380, 38, 70, 20);
    t.Static(IDC_STATIC, "Opponent:", 10, 64, 90, 20);
    t.Static(IDC_SETUP_OPPONENT, "", 100, 64, 130, 20);
    t.Static(IDC_STATIC, "Wins:", 240, 64, 50, 20);
    t.Static(IDC_SETUP_WINS, "", 290, 64, 40, 20);
    t.Static(IDC_STATIC, "Losses:", 340, 64, 60, 20);
    t.Static(IDC_SETUP_LOSSES, "", 400, 64, 50, 20);
    t.Edit(IDC_SETUP_LOG, 10, 94, 440, 210, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL);
    t.Edit(IDC_SETUP_MESSAGE, 10, 314, 340, 26);
    t.PushButton(IDC_SETUP_SEND, "Send", 360, 314, 90, 26);
    t.DefPushButton(IDOK, "Start Game", 120, 354, 100, 30);
    t.PushButton(IDCANCEL, "Cancel", 240, 354, 100, 30);
}

BOOL CMultiplayerSetupDlg::OnInitDialog()
{
    // The session's set-up begins before the base initialisation runs, so it is already under way
    // when the controls are filled.
    m_session.BeginSetUp();
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_SETUP_MISSION, m_session.m_strMissionName);
    ShowSides();
    CenterWindow();
    // A failed send is only reported. The timer still starts, so a message from the other player
    // can still be received.
    if (!SendInit())
        GetUiService().MessageBox(this, "Could not send init message", "Error", MB_OK | MB_ICONSTOP);
    SetTimer(kPollTimer, kPollMs);
    return TRUE;
}

BOOL CMultiplayerSetupDlg::SendInit()
{
    // The side goes out as 0 or 1. For example, m_bEnemySide TRUE sends 1, and the joiner's
    // OnPersona then puts itself on side 0.
    const WORD wSide = m_session.m_bEnemySide ? 1 : 0;
    const std::vector<BYTE> persona = WritePeerArchive([&](CArchive& ar) {
        // The field order here must match the reads in OnPersona. Only the host fills in the
        // scenario file; a joiner sends an empty string, which OnPersona skips.
        ar << m_session.m_strScreenName << m_session.m_wWins << m_session.m_wLosses << wSide
           << (m_bHost ? m_session.m_strScenarioFile : CString());
    });
    const std::vector<BYTE> record = WritePeerArchive(
        [&](CArchive& ar) { ar << m_session.m_wWins << m_session.m_strScreenName << m_session.m_wLosses; });
    const CString& strVersion = m_session.GetVersionText();
    // The && chain stops at the first failed send, so a later message is not sent once an earlier
    // one fails. The version text is sent with its terminating null, so its length is GetLength()
    // + 1.
    return m_session.SendGameMessage(persona.data(), static_cast<int>(persona.size()), SETUP_PERSONA, SEND_TO_ALL,
                                     CString()) &&
           m_session.SendGameMessage(record.data(), static_cast<int>(record.size()), SETUP_RECORD, SEND_TO_ALL,
                                     CString()) &&
           m_session.SendGameMessage(strVersion.GetString(), strVersion.GetLength() + 1, SETUP_VERSION, SEND_TO_ALL,
                                     CString());
}

void CMultiplayerSetupDlg::ShowSides()
{
    SetDlgItemText(IDC_SETUP_OWN_SIDE, SideText(m_session.m_bEnemySide ? 1 : 0));
    // -1 means no persona has arrived yet, so the opponent's side stays blank until then.
    SetDlgItemText(IDC_SETUP_OPPONENT_SIDE, m_nOpponentSide < 0 ? "" : SideText(m_nOpponentSide));
}

void CMultiplayerSetupDlg::AddLog(const CString& strLine)
{
    m_log.Add(strLine, GetDlgControl<CEdit>(IDC_SETUP_LOG));
}

void CMultiplayerSetupDlg::EndSetup(int nResult)
{
    KillTimer(kPollTimer);
    m_pWait.reset();
    // This guard lets EndSetup run more than once, for example after a cancel that has already
    // ended the dialog, without ending the modal loop twice.
    if (IsModal() && !IsModalEnded())
        EndDialog(nResult);
}

void CMultiplayerSetupDlg::OnTimer(UINT_PTR id)
{
    if (id == kPollTimer)
        Poll();
}

BOOL CMultiplayerSetupDlg::Poll()
{
    CMessage* pLayer = m_session.GetMessageLayer();
    // After the dialog has ended, a late timer tick does nothing.
    if (IsModalEnded())
        return FALSE;
    if (m_bPolling)
        return TRUE;
    struct SPolling
    {
        BOOL& bFlag;
        explicit SPolling(BOOL& flag) : bFlag(flag) { bFlag = TRUE; }
        // The destructor clears the flag on every return path, including the early ones below.
        ~SPolling() { bFlag = FALSE; }
    } polling(m_bPolling);
    // The player asked for something that replaces the session: the set-up
    // is left as its Cancel leaves it.
    if (m_session.IsGameGoing())
    {
        OnCancel();
        return FALSE;
    }
    if (pLayer == nullptr || !pLayer->IsConnected())
    {
        // The timer is stopped before the message box opens, so no tick arrives while the box
        // waits for the player.
        KillTimer(kPollTimer);
        GetUiService().MessageBox(this, "Connection Lost", GetMessageBoxCaption(), MB_OK | MB_ICONSTOP);
        EndSetup(IDCANCEL);
        return FALSE;
    }
    // As much a tick as the game's dispatch pass serves: a flood of lines
    // leaves the dialog answering.
    for (int nServed = 0;
         CMultiplayerSession::MayServeMore(nServed) && !IsModalEnded() && pLayer->CountMessages(FALSE) > 0; ++nServed)
    {
        int nLength = 0;
        const DWORD dwType = pLayer->GetNextMessage(m_buffer.data(), kBufferSize, &nLength);
        // A zero type means no message was read, so the pass stops and waits for the next tick.
        if (dwType == 0)
            break;
        // FALSE from Dispatch ends the pass. It does so after a cancel, after an acceptance and
        // for an unknown type, and any remaining messages wait for the next tick.
        if (!Dispatch(dwType, m_buffer.data(), nLength))
            break;
    }
    return !IsModalEnded();
}

BOOL CMultiplayerSetupDlg::Dispatch(DWORD dwType, const BYTE* pData, int nLength)
{
    switch (dwType)
    {
    case SETUP_PERSONA:
        OnPersona(pData, nLength);
        break;
    case SETUP_CANCELED:
        GetUiService().MessageBox(this, m_strOpponentName + " has canceled.", GetMessageBoxCaption(),
                                  MB_OK | MB_ICONEXCLAMATION);
        EndSetup(IDCANCEL);
        return FALSE;
    case SETUP_READY:
        // Each message flips the flag rather than setting it, so two READY messages leave m_bReady
        // FALSE.
        m_bReady = !m_bReady;
        break;
    case SETUP_START_REQUEST:
        OnStartRequest();
        break;
    case MSG_JOIN_REQUEST:
        OnJoinRequest(pData, nLength);
        break;
    case SETUP_READY_TWO:
        m_bReadyTwo = !m_bReadyTwo;
        break;
    case SETUP_STATE_TWO:
        m_nStateWord = 2;
        break;
    case SETUP_STATE_ONE:
        m_nStateWord = 1;
        break;
    case SETUP_STATE_ZERO:
        m_nStateWord = 0;
        break;
    case SETUP_START_REFUSED:
        m_pWait.reset();
        GetUiService().MessageBox(this, m_strOpponentName + " has refused your request to start.",
                                  GetMessageBoxCaption(), MB_OK | MB_ICONEXCLAMATION);
        break;
    case SETUP_START_ACCEPTED:
        EndSetup(IDOK);
        return FALSE;
    case SETUP_RECORD:
        OnRecord(pData, nLength);
        break;
    case SETUP_VERSION:
    {
        int nUsed = 0;
        const CString strText = ReadPayloadName(pData, nLength, &nUsed);
        // Only an exact match of the version text confirms the version. A different text is
        // written to the log, and the flag keeps its earlier value.
        if (strText == m_session.GetVersionText())
            m_bVersionConfirmed = TRUE;
        else
            AddLog(strText + "\r\n");
        break;
    }
    case SETUP_CHAT:
        AddLog(ReadPayloadName(pData, nLength));
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

void CMultiplayerSetupDlg::OnPersona(const BYTE* pData, int nLength)
{
    CString strName;
    CString strFile;
    WORD wWins = 0;
    WORD wLosses = 0;
    WORD wSide = 0;
    if (!ReadPeerArchive(pData, nLength,
                         [&](CArchive& ar) { ar >> strName >> wWins >> wLosses >> wSide >> strFile; }))
    {
        NetLog("set-up persona dropped: its record is malformed");
        return;
    }
    m_strOpponentName = strName;
    m_session.m_strOpponentName = strName;
    m_wOpponentWins = wWins;
    m_wOpponentLosses = wLosses;
    // The host chose its side with the mission, and the joiner plays the
    // other one. The joiner's persona leaves before it has heard the
    // host's, so its side is not the host's to take: taking it would put
    // both players on one side.
    if (m_bHost)
    {
        // The host keeps the side it chose and gives the opponent the other one: m_bEnemySide TRUE
        // makes the opponent side 0 ("Friendly").
        m_nOpponentSide = m_session.m_bEnemySide ? 0 : 1;
    }
    else
    {
        // For example, a host sending wSide 1 makes m_nOpponentSide 1, and m_bEnemySide becomes
        // FALSE.
        m_nOpponentSide = wSide != 0 ? 1 : 0;
        m_session.m_bEnemySide = m_nOpponentSide == 0;
    }
    if (!m_bHost && !strFile.IsEmpty())
    {
        if (!m_session.IsLocalMissionFile(strFile))
        {
            // The host is told before the dialog closes, so its own Dispatch ends its set-up on
            // SETUP_CANCELED.
            m_session.SendGameMessage(nullptr, 0, SETUP_CANCELED, SEND_TO_ALL, CString());
            KillTimer(kPollTimer);
            GetUiService().MessageBox(this, "You do not have the file '" + strFile + "'.\nRequest Aborted.", "Error",
                                      MB_OK | MB_ICONSTOP);
            EndSetup(IDCANCEL);
            return;
        }
        m_session.m_strScenarioFile = strFile;
        // The mission name is looked up only when a host object exists. Otherwise the current name
        // stays in place and is redisplayed.
        if (m_session.GetHost() != nullptr)
            m_session.m_strMissionName = m_session.GetHost()->GetScenarioMissionName(strFile);
        SetDlgItemText(IDC_SETUP_MISSION, m_session.m_strMissionName);
    }
    SetDlgItemText(IDC_SETUP_OPPONENT, strName);
    SetDlgItemInt(IDC_SETUP_WINS, wWins);
    SetDlgItemInt(IDC_SETUP_LOSSES, wLosses);
    ShowSides();
}

void CMultiplayerSetupDlg::OnJoinRequest(const BYTE* pData, int nLength)
{
    WORD wWins = 0;
    WORD wLosses = 0;
    WORD wSide = 0;
    CString strName;
    if (!ReadPeerArchive(pData, nLength, [&](CArchive& ar) { ar >> wWins >> strName >> wLosses >> wSide; }))
    {
        NetLog("set-up join request dropped: its record is malformed");
        return;
    }
    // The asker is in no team yet, so the refusal goes to it by name: sent
    // to this player's team it would reach nobody but this player, and the
    // asker would wait on. A request for the opponent's side, once the
    // opponent is known, is the opponent's to refuse.
    if ((wSide != 0) == (m_session.m_bEnemySide != FALSE) || m_strOpponentName.IsEmpty())
        m_session.SendScreenName(MSG_JOIN_REFUSED, SEND_TO_TEAM, strName);
}

void CMultiplayerSetupDlg::OnRecord(const BYTE* pData, int nLength)
{
    CString strName;
    WORD wWins = 0;
    WORD wLosses = 0;
    if (!ReadPeerArchive(pData, nLength, [&](CArchive& ar) { ar >> wWins >> strName >> wLosses; }))
    {
        NetLog("set-up record dropped: it is malformed");
        return;
    }
    // A record sets the name and the win and loss counts but not the side, so the side shown stays
    // as the persona left it.
    m_strOpponentName = strName;
    m_wOpponentWins = wWins;
    m_wOpponentLosses = wLosses;
    SetDlgItemText(IDC_SETUP_OPPONENT, strName);
    SetDlgItemInt(IDC_SETUP_WINS, wWins);
    SetDlgItemInt(IDC_SETUP_LOSSES, wLosses);
}

void CMultiplayerSetupDlg::OnStartRequest()
{
    // Without a confirmed version the request is refused at once, and the player is never asked.
    if (!m_bVersionConfirmed)
    {
        GetUiService().MessageBox(this, kCannotVerify, "Error", MB_OK | MB_ICONSTOP);
        m_session.SendGameMessage(nullptr, 0, SETUP_START_REFUSED, SEND_TO_TEAM, CString());
        return;
    }
    const CString strText = m_strOpponentName + " requested to start the game.\nDo you concur?";
    if (GetUiService().MessageBox(this, strText, GetMessageBoxCaption(), MB_YESNO | MB_ICONQUESTION) == IDYES)
    {
        // Acceptance is sent before the dialog ends, so the requester's Dispatch ends its own
        // set-up on SETUP_START_ACCEPTED.
        m_session.SendGameMessage(nullptr, 0, SETUP_START_ACCEPTED, SEND_TO_ALL, CString());
        EndSetup(IDOK);
    }
    else
    {
        m_session.SendGameMessage(nullptr, 0, SETUP_START_REFUSED, SEND_TO_ALL, CString());
    }
}

void CMultiplayerSetupDlg::OnOK()
{
    if (!m_bVersionConfirmed)
    {
        GetUiService().MessageBox(this, kCannotVerify, "Error", MB_OK | MB_ICONSTOP);
        return;
    }
    // The base OnOK is not called, so the dialog stays open. It closes only when
    // SETUP_START_ACCEPTED arrives, and a refusal or EndSetup drops the wait dialog.
    m_session.SendGameMessage(nullptr, 0, SETUP_START_REQUEST, SEND_TO_ALL, CString());
    m_pWait = std::make_unique<CSessionWaitDlg>("Waiting for " + m_strOpponentName + " to answer your request.",
                                                FALSE);
}

void CMultiplayerSetupDlg::OnCancel()
{
    m_session.SendGameMessage(nullptr, 0, SETUP_CANCELED, SEND_TO_ALL, CString());
    EndSetup(IDCANCEL);
}

void CMultiplayerSetupDlg::OnSend()
{
    const CString strText = GetDlgItemText(IDC_SETUP_MESSAGE);
    if (strText.IsEmpty())
        return;
    AddLog(ChatLineShown(m_session.m_strScreenName, strText));
    CString strName = m_session.m_strScreenName;
    // When both players have the same screen name, " [HIM]" is added to the outgoing line, so the
    // other player can tell it apart from their own. The local log shows the name without it.
    if (m_strOpponentName == m_session.m_strScreenName)
        strName += " [HIM]";
    const CString strLine = ChatLineSent(strName, strText);
    // The chat line is sent with its terminating null, so its length is GetLength() + 1.
    m_session.SendGameMessage(strLine.GetString(), strLine.GetLength() + 1, SETUP_CHAT, SEND_TO_ALL, CString());
    SetDlgItemText(IDC_SETUP_MESSAGE, "");
}
