// The start of the clock and its stop, between every copy of a game.
//
// A repeated start question is answered by name alone, and no units record
// answers a question. A player who concurs with a start starts his clock on
// the asker's go, once every player has answered, so every clock starts at
// one moment of the game; a stop carries the second its clock stopped at.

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


void CMultiplayerSession::OnStartRequestMessage(const BYTE* pData, int nLength, BOOL& bEndPass)
{
    int nUsed = 0;
    const CString strName = ReadPayloadName(pData, nLength, &nUsed);
    // The asker said a go would follow this request: a copy that concurs
    // starts its clock on that go, with every other copy.
    const BOOL bGoFollows = !strName.IsEmpty() && m_strGoAnnounced == strName;
    m_strGoAnnounced.Empty();
    if (m_pHost != nullptr && m_pHost->IsClockRunning())
    {
        m_pHost->SendUnitsUpdate();
        return;
    }
    if (m_pHost != nullptr)
    {
        m_pHost->CaptureUnitsUpdate(pData + nUsed, nLength - nUsed, CommanderFrom());
        m_pHost->UpdateOrderOnStart();
    }
    if (!OnStartRequest(strName))
    {
        SendScreenName(MSG_START_REFUSED, SEND_TO_ALL);
        return;
    }
    // The answer carries this player's units, as the request did.
    std::vector<BYTE> answer(m_strScreenName.GetString(), m_strScreenName.GetString() + m_strScreenName.GetLength());
    answer.push_back(0);
    if (m_pHost != nullptr)
        m_pHost->GetUnitsRecord(answer);
    SendGameMessage(answer.data(), static_cast<int>(answer.size()), MSG_START_ANSWER, SEND_TO_ALL, CString());
    m_bOtherAskedFirst = TRUE;
    if (bGoFollows)
    {
        // An asker who went while this player made up his mind sends no
        // go: the start is off, as after a refusal.
        if (IsDeparted(strName))
            m_bOtherAskedFirst = FALSE;
        else
            m_strGoFrom = strName;
        return;
    }
    m_bStarted = TRUE;
    bEndPass = TRUE;
    if (m_pHost != nullptr)
        m_pHost->StartClockFromNetwork();
}

void CMultiplayerSession::SendBareStartAnswer(const CString& strTo)
{
    SendScreenName(MSG_START_ANSWER, SEND_TO_ALL, strTo);
}

void CMultiplayerSession::OnStartGo(const BYTE* pData, int nLength)
{
    if (!IsAwaitingGo() || ReadPayloadName(pData, nLength) != m_strGoFrom)
        return;
    m_strGoFrom.Empty();
    m_bStarted = TRUE;
    if (m_pHost != nullptr)
        m_pHost->StartClockFromNetwork();
}

void CMultiplayerSession::OnStartRefused(const BYTE* pData, int nLength)
{
    // A refusal goes to all: the start a player concurred with is off.
    if (IsAwaitingGo())
    {
        m_strGoFrom.Empty();
        m_bOtherAskedFirst = FALSE;
    }
    if (!m_bWaiting)
        return;
    CloseWaitDialog();
    m_bWaiting = FALSE;
    m_bAllAnswered = TRUE;
    m_bAnswerAgreed = FALSE;
    ShowMessage(ReadPayloadName(pData, nLength) + " has refused your request to start.", nullptr,
                MB_OK | MB_ICONEXCLAMATION);
}

void CMultiplayerSession::OnStartAnswer(const BYTE* pData, int nLength)
{
    int nUsed = 0;
    const CString strName = ReadPayloadName(pData, nLength, &nUsed);
    // A bare answer (to a repeated question) carries no units.
    if (RemoveWaiting(strName) && m_pHost != nullptr && nUsed < nLength)
        m_pHost->CaptureUnitsUpdate(pData + nUsed, nLength - nUsed, CommanderFrom());
    EndAnsweredWaits();
}

void CMultiplayerSession::EndAnsweredWaits()
{
    if (!m_astrWaiting.IsEmpty())
        return;
    if (m_bWaiting)
    {
        CloseWaitDialog();
        m_bWaiting = FALSE;
        m_bAllAnswered = TRUE;
        m_bAnswerAgreed = TRUE;
        m_bStarted = TRUE;
        // Every copy that concurred starts its clock now, with the asker's.
        SendScreenName(MSG_START_GO, SEND_TO_ALL);
    }
    if (m_bSurrenderWait && !m_bSurrenderRefused)
    {
        m_bSurrenderWait = FALSE;
        m_bSurrenderReply = TRUE;
    }
}


void CMultiplayerSession::SendClockStopped(LONG nSecond)
{
    std::vector<BYTE> bytes(m_strScreenName.GetString(), m_strScreenName.GetString() + m_strScreenName.GetLength());
    bytes.push_back(0);
    AppendGameSecond(bytes, nSecond);
    SendGameMessage(bytes.data(), static_cast<int>(bytes.size()), MSG_CLOCK_STOPPED, SEND_TO_ALL, CString());
}

void CMultiplayerSession::OnClockStopped(const BYTE* pData, int nLength)
{
    int nUsed = 0;
    const CString strName = ReadPayloadName(pData, nLength, &nUsed);
    if (m_pHost != nullptr)
        m_pHost->StopClockFromNetwork("Clock Stopped by " + strName + ".",
                                      nUsed < nLength ? ReadGameSecond(pData + nUsed, nLength - nUsed)
                                                      : kUnknownSecond);
}
