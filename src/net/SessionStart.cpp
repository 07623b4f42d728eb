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
    BOOL bGoFollows = FALSE;
    DWORD nNumber = 0;
    DWORD nAskerId = 0;
    for (size_t i = 0; !strName.IsEmpty() && i < m_goNotices.size(); ++i)
    {
        if (m_goNotices[i].strAsker == strName)
        {
            bGoFollows = TRUE;
            nNumber = m_goNotices[i].nNumber;
            nAskerId = m_goNotices[i].nSenderId;
            m_goNotices.erase(m_goNotices.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // A game that ended here starts no clock again: the start is refused,
    // which also ends the wait of those who concurred.
    if (HasGameEnded())
    {
        SendStartReply(MSG_START_REFUSED, strName, nNumber, nullptr, CString());
        return;
    }
    if (m_pHost != nullptr && m_pHost->IsClockRunning())
    {
        // This clock runs on a start the asker has not heard of yet: he
        // is told it runs, as a repeated question is, so that his wait
        // ends and his clock runs with this one.
        m_pHost->SendUnitsUpdate();
        SendStartReply(MSG_START_ANSWER, strName, nNumber, nullptr, CString());
        return;
    }
    if (m_pHost != nullptr)
    {
        m_pHost->CaptureUnitsUpdate(pData + nUsed, nLength - nUsed, CommanderFrom());
        m_pHost->UpdateOrderOnStart();
    }
    // A Yes given after the game ended under the box is a No.
    if (!OnStartRequest(strName) || HasGameEnded())
    {
        SendStartReply(MSG_START_REFUSED, strName, nNumber, nullptr, CString());
        return;
    }
    // The answer carries this player's units, as the request did.
    std::vector<BYTE> units;
    if (m_pHost != nullptr)
        m_pHost->GetUnitsRecord(units);
    SendStartReply(MSG_START_ANSWER, strName, nNumber, &units, CString());
    m_bOtherAskedFirst = TRUE;
    if (bGoFollows)
    {
        // An asker who went while this player made up his mind sends no
        // go: the start is off, as after a refusal.
        if (IsDeparted(strName))
            m_bOtherAskedFirst = FALSE;
        else
        {
            m_strGoFrom = strName;
            m_nGoFromNumber = nNumber;
            m_nGoFromId = nAskerId;
        }
        return;
    }
    m_bStarted = TRUE;
    bEndPass = TRUE;
    if (m_pHost != nullptr)
        m_pHost->StartClockFromNetwork();
}

void CMultiplayerSession::SendBareStartAnswer(const CString& strTo)
{
    // The question repeated does not say which request it repeats: the
    // one whose go this player awaits, or (his clock runs) whichever the
    // asker has open.
    const CString strAsker = strTo.IsEmpty() ? m_strFrameSender : strTo;
    SendStartReply(MSG_START_ANSWER, strAsker, strTo.IsEmpty() ? 0 : m_nGoFromNumber, nullptr, strTo);
}

void CMultiplayerSession::SendStartTag(const CString& strAsker, DWORD nNumber, const CString& strTo)
{
    std::vector<BYTE> tag;
    AppendName(tag, m_strScreenName);
    AppendName(tag, strAsker);
    AppendNumber32(tag, nNumber);
    SendGameMessage(tag.data(), static_cast<int>(tag.size()), MSG_START_TAG, SEND_TO_ALL, strTo);
}

void CMultiplayerSession::SendStartReply(DWORD dwType, const CString& strAsker, DWORD nNumber,
                                         const std::vector<BYTE>* pBody, const CString& strTo)
{
    // An asker not known (a repeated question on a link that does not say
    // who asked) gets the untagged reply of older programs.
    if (!strAsker.IsEmpty())
        SendStartTag(strAsker, nNumber, strTo);
    std::vector<BYTE> reply;
    AppendName(reply, m_strScreenName);
    if (pBody != nullptr)
        reply.insert(reply.end(), pBody->begin(), pBody->end());
    SendGameMessage(reply.data(), static_cast<int>(reply.size()), dwType, SEND_TO_ALL, strTo);
}

void CMultiplayerSession::OnStartTag(const BYTE* pData, int nLength)
{
    int nUsed = 0;
    ReadPayloadName(pData, nLength, &nUsed);
    int nAskerUsed = 0;
    SStartTag tag;
    tag.strAsker = ReadPayloadName(pData + nUsed, nLength - nUsed, &nAskerUsed);
    tag.nNumber = ReadNumber32(pData + nUsed + nAskerUsed, nLength - nUsed - nAskerUsed);
    for (auto& [strSender, last] : m_startTags)
    {
        if (strSender == m_strFrameSender)
        {
            last = tag;
            return;
        }
    }
    m_startTags.emplace_back(m_strFrameSender, tag);
}

BOOL CMultiplayerSession::TakeStartTag(SStartTag& tag)
{
    for (size_t i = 0; i < m_startTags.size(); ++i)
    {
        if (m_startTags[i].first == m_strFrameSender)
        {
            tag = m_startTags[i].second;
            m_startTags.erase(m_startTags.begin() + static_cast<std::ptrdiff_t>(i));
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CMultiplayerSession::TagsOwnRequest(const SStartTag& tag) const
{
    return m_bWaiting && tag.strAsker == m_strScreenName && (tag.nNumber == 0 || tag.nNumber == m_nAskNumber);
}

void CMultiplayerSession::OnStartGo(const BYTE* pData, int nLength)
{
    SStartTag tag;
    const BOOL bTagged = TakeStartTag(tag);
    if (!IsAwaitingGo() || ReadPayloadName(pData, nLength) != m_strGoFrom)
        return;
    // A go of another request of the same asker (one this player refused,
    // or an older one) starts nothing here.
    if (bTagged && tag.nNumber != m_nGoFromNumber)
        return;
    m_strGoFrom.Empty();
    // Two requests that crossed were both agreed: this copy's clock
    // already runs, on its own go. A game that ended here meanwhile stays
    // ended.
    if ((m_pHost != nullptr && m_pHost->IsClockRunning()) || HasGameEnded())
        return;
    m_bStarted = TRUE;
    if (m_pHost != nullptr)
        m_pHost->StartClockFromNetwork();
}

void CMultiplayerSession::OnStartRefused(const BYTE* pData, int nLength)
{
    SStartTag tag;
    const BOOL bTagged = TakeStartTag(tag);
    // A refusal goes to all: the start a player concurred with is off. One
    // that names another request leaves this player's as it stands.
    if (IsAwaitingGo() && (!bTagged || (tag.strAsker == m_strGoFrom && tag.nNumber == m_nGoFromNumber)))
    {
        m_strGoFrom.Empty();
        m_bOtherAskedFirst = FALSE;
    }
    if (!m_bWaiting || (bTagged && !TagsOwnRequest(tag)))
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
    SStartTag tag;
    if (TakeStartTag(tag) && !TagsOwnRequest(tag))
        return;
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
        // This copy's clock starts on its own go: a go it awaited for a
        // request that crossed its own would start it twice.
        m_strGoFrom.Empty();
        // Every copy that concurred starts its clock now, with the asker's.
        SendStartTag(m_strScreenName, m_nAskNumber, CString());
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
