#pragma once
// The link and session of one copy in a network game of three whose
// friendly side two players share: the link lists the one team-mate as the
// team and him and the opponent as the game, all there; the session keeps
// what the copy sends, for the other copy to take through its own session.

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "hierarchy/TaskOrg.h"
#include "net/LoopbackLink.h"
#include "net/MultiplayerSession.h"

#include <vector>

namespace team_link
{
struct SSent
{
    DWORD dwType;
    std::vector<BYTE> payload;
};

class CTeamPlayersLink : public CLoopbackLink
{
public:
    explicit CTeamPlayersLink(const CString& strMate) : m_strMate(strMate) {}
    BOOL ListPlayers(CStringArray& names, BOOL bTeam) override
    {
        names.RemoveAll();
        if (!m_bMateGone)
            names.Add(m_strMate);
        if (!bTeam)
            names.Add("Bob");
        return TRUE;
    }
    BOOL CountLivePlayers(int* pCount) override
    {
        *pCount = m_bMateGone ? 2 : 3;
        return TRUE;
    }
    // The team-mate drops from the session without a word, as when his
    // program is killed or his network is cut.
    void DropMate() { m_bMateGone = TRUE; }

private:
    CString m_strMate;
    BOOL m_bMateGone = FALSE;
};

class CKeptLinkSession : public CMultiplayerSession
{
public:
    CKeptLinkSession(CKDRApp* pApp, std::vector<SSent>& sent) : CMultiplayerSession(pApp), m_sent(sent) {}
    int SendGameMessage(const void* pPayload, int nLength, DWORD dwType, DWORD, const CString&) override
    {
        const BYTE* p = static_cast<const BYTE*>(pPayload);
        m_sent.push_back({dwType, std::vector<BYTE>(p, p + nLength)});
        return 1;
    }

private:
    std::vector<SSent>& m_sent;
};

// Passes the own platoon or company of that name to the team-mate, as the
// player's pass of a selection does; the document's answer.
inline int PassNamedToMate(CKDRDoc& doc, const char* name)
{
    CTaskOrgArray selection;
    selection.m_nSide = 0;
    auto* pNamed = new CHierarchyTaskOrg;
    pNamed->m_strName = name;
    selection.Add(pNamed);
    return doc.PassSelectionToPlayer(&selection, 0, TRUE, FALSE, FALSE);
}
}  // namespace team_link
