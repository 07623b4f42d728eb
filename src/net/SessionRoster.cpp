// Leavings and goings: who is still in the game, and who takes what a
// gone player commanded.
//
// A leaving message names the leaver and his side: a team-mate's leaving
// (or one opponent's of several) is told as his own, all opponents have
// gone only when the last of the other side has, and whoever has left is
// awaited by no request. A player who drops from the session without a
// word (his program closed, killed or cut off) has gone as one who said so,
// by the same road, and what he commanded goes to the heir every copy finds
// by the same rule. The answer to a leaving is the leaver's alone: only it
// deafens, and only him.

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


void CMultiplayerSession::OnLeaving(const BYTE* pData, int nLength)
{
    int nUsed = 0;
    const CString strName = ReadPayloadName(pData, nLength, &nUsed);
    // A notice without the leaver's name and side (an older program's) is
    // read as the opponents' leaving, as that program meant it.
    if (strName.IsEmpty() || nLength - nUsed < 2)
    {
        m_bExitNotice = TRUE;
        SendGameMessage(nullptr, 0, MSG_LEAVING_SEEN, SEND_TO_ALL, CString());
        if (m_pHost != nullptr)
            m_pHost->OnOpponentsExited();
        return;
    }
    const WORD wSide = static_cast<WORD>(pData[nUsed] | (pData[nUsed + 1] << 8));
    if (IsDeparted(strName))
        return;
    // The answer is the leaver's alone, and names him: it reaches nobody
    // once he has gone from the session.
    SendGameMessage(strName.GetString(), strName.GetLength() + 1, MSG_LEAVING_SEEN, SEND_TO_ALL, strName);
    OnPlayerGone(strName, (wSide != 0) == (m_bEnemySide != FALSE), m_nFrameSenderId, FALSE);
}

BOOL CMultiplayerSession::AnswersOwnLeaving(const BYTE* pData, int nLength) const
{
    if (!m_bLeft || m_astrLeavingSaidTo.IsEmpty() || ReadPayloadName(pData, nLength) != m_strScreenName)
        return FALSE;
    // A link that stamps no sender has one peer, who was told.
    if (m_strFrameSender.IsEmpty())
        return TRUE;
    for (int i = 0; i < m_astrLeavingSaidTo.GetSize(); ++i)
    {
        if (m_astrLeavingSaidTo[i] == m_strFrameSender)
            return TRUE;
    }
    return FALSE;
}

void CMultiplayerSession::OnPlayerGone(const CString& strName, BOOL bTeamMate, DWORD nCopyId, BOOL bComesBack)
{
    if (IsDeparted(strName))
        return;
    // The heir is found while the gone player still counts as the side's:
    // a captain's heir is named among the others.
    const CString strHeir = bTeamMate ? HeirOf(strName) : CString();
    const BOOL bWasCaptain = bTeamMate && strName == GetSideCaptain();
    m_astrDeparted.Add(strName);
    m_departedIds.emplace_back(strName, nCopyId);
    // Whoever has gone answers no request any more, and what this copy
    // promised him lapses: a start he asked for sends no go, and is off as
    // after a refusal (any player may ask again); a surrender he asked for
    // is not this player's once he has gone, unless it was agreed.
    RemoveWaiting(strName);
    if (!bComesBack)
        EndAnsweredWaits();
    LetPromisesLapse(&strName, bComesBack ? nCopyId : 0);
    if (bWasCaptain && !strHeir.IsEmpty())
    {
        m_strCaptainName = strHeir;
        m_bTeamCaptain = strHeir == m_strScreenName ? TRUE : FALSE;
    }
    BOOL bOpponentsLeft = FALSE;
    if (!bTeamMate)
    {
        // The opponents still playing: everybody still here but the team.
        CStringArray all;
        CStringArray team;
        const BOOL bListed = ListPresentPlayers(all, FALSE) && ListPresentPlayers(team, TRUE);
        for (int i = 0; bListed && i < all.GetSize(); ++i)
        {
            BOOL bOwnSide = FALSE;
            for (int k = 0; k < team.GetSize(); ++k)
                bOwnSide = bOwnSide || team[k] == all[i];
            bOpponentsLeft = bOpponentsLeft || !bOwnSide;
        }
    }
    if (m_pHost == nullptr)
        return;
    // What he commanded has a player again before anybody is told: his
    // heir's copy moves it and rolls its kills from now on, and every other
    // copy of his side holds it as the heir's. The other side's copies hold
    // it as they did, the other side's.
    if (bTeamMate && strHeir == m_strScreenName)
    {
        // With nobody else of the side playing on, all held as
        // team-mates' was his, whatever this copy learnt of who held it.
        CStringArray team;
        m_pHost->TakeOverFrom(strName, bWasCaptain, ListPresentPlayers(team, TRUE) && team.IsEmpty());
    }
    else if (bTeamMate && !strHeir.IsEmpty())
        m_pHost->HandOnCommand(strName, bWasCaptain, strHeir);
    if (bTeamMate || bOpponentsLeft)
    {
        m_pHost->OnPlayerLeft(strName);
        return;
    }
    m_bExitNotice = TRUE;
    m_pHost->OnOpponentsExited();
}

CString CMultiplayerSession::GetSideCaptain() const
{
    return m_bTeamCaptain ? m_strScreenName : m_strCaptainName;
}

CString CMultiplayerSession::HeirOf(const CString& strName) const
{
    const CString strCaptain = GetSideCaptain();
    if (!strCaptain.IsEmpty() && strCaptain != strName)
        return strCaptain;
    CStringArray team;
    if (!ListPresentPlayers(team, TRUE))
        team.RemoveAll();
    team.Add(m_strScreenName);
    CString strHeir;
    for (int i = 0; i < team.GetSize(); ++i)
    {
        if (team[i] != strName && !team[i].IsEmpty() && (strHeir.IsEmpty() || team[i] < strHeir))
            strHeir = team[i];
    }
    return strHeir;
}

void CMultiplayerSession::NoticeGonePlayers()
{
    if (m_pLink == nullptr || m_pLink->GetLink() == nullptr)
        return;
    // With nobody else left the link itself is lost, which the pass tells
    // as a broken connection once the last messages are read.
    CStringArray all;
    std::vector<DWORD> ids;
    CStringArray team;
    if (!m_pLink->GetLink()->ListTeamedPlayerIds(all, ids) || all.IsEmpty() ||
        ids.size() != static_cast<size_t>(all.GetSize()) || !m_pLink->GetLink()->ListPlayers(team, TRUE))
        return;
    // The lists are those of the messages the link has handed over: one
    // that came before a going is read before the going is taken.
    if (HasWaitingMessages())
        return;
    const auto listed = [](const CStringArray& names, const CString& strName)
    {
        for (int i = 0; i < names.GetSize(); ++i)
        {
            if (names[i] == strName)
                return TRUE;
        }
        return FALSE;
    };
    // A player listed under a name seen at the last look with another id
    // dropped and joined again between the two looks: he went, and came.
    const auto back = [&](int i)
    {
        const DWORD nSeen = SeenIdOf(all[i]);
        return nSeen != 0 && nSeen != ids[static_cast<size_t>(i)];
    };
    BOOL bSame = all.GetSize() == m_astrSeenTeam.GetSize() + m_astrSeenOthers.GetSize();
    for (int i = 0; bSame && i < all.GetSize(); ++i)
        bSame = (listed(m_astrSeenTeam, all[i]) || listed(m_astrSeenOthers, all[i])) && !back(i);
    if (bSame)
        return;
    // The gone are taken from the last look, the team-mates first: a
    // box that one of them opens may run later passes of the session.
    CStringArray gone;
    CStringArray goneTeam;
    CStringArray came;
    CStringArray returned;
    std::vector<DWORD> returnedFrom;
    for (int i = 0; m_bRosterSeen && i < all.GetSize(); ++i)
    {
        if (!listed(m_astrSeenTeam, all[i]) && !listed(m_astrSeenOthers, all[i]))
            came.Add(all[i]);
        else if (back(i))
        {
            returned.Add(all[i]);
            returnedFrom.push_back(SeenIdOf(all[i]));
        }
    }
    m_bRosterSeen = TRUE;
    std::vector<DWORD> goneTeamIds;
    std::vector<DWORD> goneIds;
    for (int i = 0; i < m_astrSeenTeam.GetSize(); ++i)
    {
        if (!listed(all, m_astrSeenTeam[i]))
        {
            goneTeam.Add(m_astrSeenTeam[i]);
            goneTeamIds.push_back(SeenIdOf(m_astrSeenTeam[i]));
        }
    }
    for (int i = 0; i < m_astrSeenOthers.GetSize(); ++i)
    {
        if (!listed(all, m_astrSeenOthers[i]))
        {
            gone.Add(m_astrSeenOthers[i]);
            goneIds.push_back(SeenIdOf(m_astrSeenOthers[i]));
        }
    }
    m_astrSeenTeam.RemoveAll();
    m_astrSeenOthers.RemoveAll();
    m_seenIds.clear();
    for (int i = 0; i < all.GetSize(); ++i)
    {
        if (listed(team, all[i]))
            m_astrSeenTeam.Add(all[i]);
        else
            m_astrSeenOthers.Add(all[i]);
        m_seenIds.emplace_back(all[i], ids[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < came.GetSize(); ++i)
        OnPlayerCame(came[i]);
    for (int i = 0; i < goneTeam.GetSize(); ++i)
        OnPlayerGone(goneTeam[i], TRUE, goneTeamIds[static_cast<size_t>(i)], FALSE);
    for (int i = 0; i < gone.GetSize(); ++i)
        OnPlayerGone(gone[i], FALSE, goneIds[static_cast<size_t>(i)], FALSE);
    // One who came back is asked anew before any wait he was in can end
    // without him.
    for (int i = 0; i < returned.GetSize(); ++i)
    {
        OnPlayerGone(returned[i], listed(team, returned[i]), returnedFrom[static_cast<size_t>(i)], TRUE);
        OnPlayerCame(returned[i]);
    }
    if (!returned.IsEmpty())
        EndAnsweredWaits();
}

void CMultiplayerSession::LetPromisesLapse(const CString* pName, DWORD nGoneId)
{
    const auto his = [pName](const CString& strName) { return !strName.IsEmpty() && (pName == nullptr || strName == *pName); };
    // A promise to a copy of him that is still here (he came back, and it
    // spoke already) holds.
    const auto toGone = [nGoneId](DWORD nId) { return nGoneId == 0 || nId == 0 || nId == nGoneId; };
    if (his(m_strGoFrom) && toGone(m_nGoFromId))
    {
        m_strGoFrom.Empty();
        m_bOtherAskedFirst = FALSE;
    }
    for (size_t i = m_goNotices.size(); i-- > 0;)
    {
        if (his(m_goNotices[i].strAsker) && toGone(m_goNotices[i].nSenderId))
            m_goNotices.erase(m_goNotices.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (his(m_strSurrenderAsker) && !m_bSurrenderSettled)
    {
        m_bSurrenderConcurred = FALSE;
        m_strSurrenderAsker.Empty();
    }
}

DWORD CMultiplayerSession::SeenIdOf(const CString& strName) const
{
    for (const auto& [strSeen, nId] : m_seenIds)
    {
        if (strSeen == strName)
            return nId;
    }
    return 0;
}

void CMultiplayerSession::NoticeReturnBySender()
{
    if (m_nFrameSenderId == 0 || !IsDeparted(m_strFrameSender))
        return;
    DWORD nGoneId = 0;
    for (const auto& [strName, nId] : m_departedIds)
    {
        if (strName == m_strFrameSender)
            nGoneId = nId;
    }
    if (nGoneId == 0 || nGoneId == m_nFrameSenderId)
        return;
    // This copy is the one the next look will list: it is not a second
    // return.
    for (auto& [strSeen, nId] : m_seenIds)
    {
        if (strSeen == m_strFrameSender)
            nId = m_nFrameSenderId;
    }
    OnPlayerCame(m_strFrameSender);
}

void CMultiplayerSession::OnPlayerCame(const CString& strName)
{
    for (int i = m_astrDeparted.GetSize() - 1; i >= 0; --i)
    {
        if (m_astrDeparted[i] == strName)
            m_astrDeparted.RemoveAt(i);
    }
    for (size_t i = m_departedIds.size(); i-- > 0;)
    {
        if (m_departedIds[i].first == strName)
            m_departedIds.erase(m_departedIds.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // A player seated while this player's start is asked is asked too: the
    // go starts his clock with every other.
    if (!m_bWaiting)
        return;
    RemoveWaiting(strName);
    m_astrWaiting.Add(strName);
    SendStartQuestion(strName);
}
