// A player's request to join a team, the captain's answer and the version
// check that seats him.
//
// A join's mission file must be one of the local missions. The answers are
// the joiner's alone: the acceptance, the version text and a refusal go to
// him by name, and a joiner takes an acceptance only for the side he asked
// for and from the captain it names, the version only from the captain
// whose acceptance he took, and a refusal only from the player it names.
// Two players who ask at once are each answered by their own captain.

#include "net/Message.h"
#include "net/MultiplayerDialogs.h"
#include "net/MultiplayerSession.h"
#include "net/MultiplayerSetupDlg.h"
#include "net/NetShell.h"
#include "net/SessionHost.h"
#include "net/PeerArchive.h"
#include "net/SessionWire.h"
#include "platform/core/File.h"
#include "platform/net/NetLog.h"

#include <cstring>


void CMultiplayerSession::SendJoinRequest()
{
    const std::vector<BYTE> bytes = WritePeerArchive([&](CArchive& ar) {
        ar << m_wWins << m_strScreenName << m_wLosses << static_cast<WORD>(m_bEnemySide ? 1 : 0);
    });
    SendGameMessage(bytes.data(), static_cast<int>(bytes.size()), MSG_JOIN_REQUEST, SEND_TO_ALL, CString());
}

void CMultiplayerSession::SendJoinAcceptance(const CString& strJoiner)
{
    const std::vector<BYTE> bytes = WritePeerArchive([&](CArchive& ar) {
        ar << static_cast<WORD>(0) << m_wWins << m_wLosses << m_strScreenName << m_strMissionName
           << static_cast<WORD>(0) << static_cast<WORD>(m_bEnemySide ? 1 : 0) << m_strScenarioFile;
    });
    SendGameMessage(bytes.data(), static_cast<int>(bytes.size()), MSG_JOIN_ACCEPTED, SEND_TO_ALL, strJoiner);
    SendGameMessage(m_strVersionText.GetString(), m_strVersionText.GetLength() + 1, MSG_VERSION, SEND_TO_ALL,
                    strJoiner);
}

void CMultiplayerSession::OnJoinRequest(const BYTE* pData, int nLength)
{
    WORD wWins = 0;
    WORD wLosses = 0;
    WORD wSide = 0;
    CString strName;
    if (!ReadPeerArchive(pData, nLength, [&](CArchive& ar) { ar >> wWins >> strName >> wLosses >> wSide; }))
    {
        NetLog("join request dropped: its record is malformed");
        return;
    }
    if (!m_bTeamCaptain || (wSide != 0) != (m_bEnemySide != FALSE) || !SpeaksForSender(strName, "a join request"))
        return;
    // A team-mate commands only the units its captain passes it, and units
    // pass only before the clock first starts: once it has run there is
    // nothing to give him, so he is refused, told why, and the captain is
    // not disturbed in play.
    if (m_pHost != nullptr && !m_pHost->IsDeploymentPhase())
    {
        std::vector<BYTE> refusal(m_strScreenName.GetString(),
                                  m_strScreenName.GetString() + m_strScreenName.GetLength());
        refusal.push_back(0);
        refusal.push_back(static_cast<BYTE>(kRefusedUnderWay & 0xFF));
        refusal.push_back(static_cast<BYTE>(kRefusedUnderWay >> 8));
        SendGameMessage(refusal.data(), static_cast<int>(refusal.size()), MSG_JOIN_REFUSED, SEND_TO_ALL, strName);
        return;
    }
    if (m_pHost != nullptr)
        m_pHost->PlayNotifySound();
    const CString strText = strName + " (" + RecordText(wWins, wLosses) + ") would like to join the game on your team.";
    if (ShowMessage(strText, "Request", MB_YESNO | MB_ICONQUESTION) == IDYES)
        SendJoinAcceptance(strName);
    else
        SendScreenName(MSG_JOIN_REFUSED, SEND_TO_ALL, strName);
}

BOOL CMultiplayerSession::IsLocalMissionFile(const CString& strFile) const
{
    if (m_pHost == nullptr)
        return FALSE;
    for (const CString& strLocal : ListFiles(m_pHost->GetDataDir(), "*.asc"))
        if (strLocal.CompareNoCase(strFile) == 0)
            return TRUE;
    return FALSE;
}

void CMultiplayerSession::OnJoinAccepted(const BYTE* pData, int nLength)
{
    if (!m_bJoinPending)
        return;
    WORD wZero = 0;
    WORD wWins = 0;
    WORD wLosses = 0;
    WORD wSide = 0;
    CString strCaptain;
    CString strMission;
    CString strFile;
    if (!ReadPeerArchive(pData, nLength, [&](CArchive& ar) {
            ar >> wZero >> wWins >> wLosses >> strCaptain >> strMission >> wZero >> wSide >> strFile;
        }))
    {
        NetLog("join acceptance dropped: its record is malformed");
        return;
    }
    // The answer of the side's captain to this player's own request: an
    // acceptance for another side, or in another's name, seats nobody.
    if ((wSide != 0) != (m_bEnemySide != FALSE) || !SpeaksForSender(strCaptain, "a join acceptance"))
        return;
    m_strJoinCaptain = m_strFrameSender;
    if (!IsLocalMissionFile(strFile))
    {
        ShowMessage("You do not have the file '" + strFile + "'.\nRequest Aborted.", "Error", MB_OK | MB_ICONSTOP);
        m_bJoinPending = FALSE;
        m_bJoinRefused = TRUE;
        m_bVersionCheck = FALSE;
        return;
    }
    m_strMissionName = strMission;
    m_strScenarioFile = strFile;
    m_bEnemySide = wSide != 0;
    m_strCaptainName = strCaptain;
    CString strText = "You have joined the mission, ";
    strText += strMission;
    strText += ", as a member of\r\nthe ";
    strText += m_bEnemySide ? "enemy" : "friendly";
    strText += " team.  Your team captain is ";
    strText += strCaptain + " (" + RecordText(wWins, wLosses) + ").";
    // The join is answered before its box: the captain's version, read
    // while the box is up, is the answer's second half, not dropped.
    m_bJoinPending = FALSE;
    m_bJoinRefused = FALSE;
    ShowMessage(strText, "Joined!", MB_OK | MB_ICONEXCLAMATION);
}

void CMultiplayerSession::OnVersion(const BYTE* pData, int nLength)
{
    // The version text of the captain who accepted this player, after his
    // acceptance, and nobody else's.
    if (!m_bVersionCheck || m_bJoinPending || m_strJoinCaptain != m_strFrameSender)
        return;
    m_bVersionCheck = FALSE;
    const CString strText = ReadPayloadName(pData, nLength);
    if (strText == m_strVersionText)
    {
        m_bVersionMismatch = FALSE;
        return;
    }
    std::vector<BYTE> reply(2);
    const WORD wSide = m_bEnemySide ? 1 : 0;
    reply[0] = static_cast<BYTE>(wSide & 0xFF);
    reply[1] = static_cast<BYTE>(wSide >> 8);
    reply.insert(reply.end(), m_strScreenName.GetString(), m_strScreenName.GetString() + m_strScreenName.GetLength());
    reply.push_back(0);
    SendGameMessage(reply.data(), static_cast<int>(reply.size()), MSG_WRONG_VERSION, SEND_TO_ALL, CString());
    m_bJoinPending = FALSE;
    m_bJoinRefused = FALSE;
    m_bVersionMismatch = TRUE;
    ShowMessage(strText, "Error", MB_OK | MB_ICONSTOP);
}

void CMultiplayerSession::OnWrongVersion(const BYTE* pData, int nLength)
{
    if (nLength < 2)
    {
        NetLog("wrong-version notice dropped: %d bytes", nLength);
        return;
    }
    const WORD wSide = static_cast<WORD>(pData[0] | (pData[1] << 8));
    if (!m_bTeamCaptain || (wSide != 0) != (m_bEnemySide != FALSE))
        return;
    ShowMessage(ReadPayloadName(pData + 2, nLength - 2) + " could not join because he has the wrong version of KDR.",
                "Player Abort!", MB_OK | MB_ICONSTOP);
}

void CMultiplayerSession::OnJoinRefused(const BYTE* pData, int nLength)
{
    if (!m_bJoinPending)
        return;
    int nUsed = 0;
    const CString strCaptain = ReadPayloadName(pData, nLength, &nUsed);
    if (!SpeaksForSender(strCaptain, "a join refusal"))
        return;
    m_bJoinPending = FALSE;
    m_bJoinRefused = TRUE;
    m_bVersionCheck = FALSE;
    m_bVersionMismatch = FALSE;
    CString strText = strCaptain + " (team captain) has refused your request to join the game.";
    if (nLength - nUsed >= 2 && static_cast<WORD>(pData[nUsed] | (pData[nUsed + 1] << 8)) == kRefusedUnderWay)
        strText += kUnderWayText;
    ShowMessage(strText, "Request Denied!", MB_OK | MB_ICONSTOP);
}
