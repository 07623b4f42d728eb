#pragma once
// The link and session of one copy in a network game of three whose
// friendly side two players share: the link lists the one team-mate as the
// team and him and the opponent as the game, all there; the session keeps
// what the copy sends, for the other copy to take through its own session.
// Ann captains the friendly side with Carol, Bob the enemy side, alone or,
// in a game of four, with Dave. A copy takes its seat as the set-up leaves it, before the mission opens: a
// captain's game is under way from the set-up on, a team-mate's only once
// he has concurred with his captain's start and its go came.

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "hierarchy/TaskOrg.h"
#include "net/LoopbackLink.h"
#include "net/Message.h"
#include "net/MultiplayerSession.h"
#include "support/ScriptedUi.h"

#include <memory>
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

enum class ESeat
{
    kCaptain,  // Ann, the friendly side's captain
    kMate,     // Carol, his team-mate
    kEnemy,    // Bob, the enemy side's captain
    kEnemyMate,  // Dave, his team-mate in a game of four
};

inline const char* ScreenNameOf(ESeat seat)
{
    switch (seat)
    {
    case ESeat::kCaptain: return "Ann";
    case ESeat::kMate: return "Carol";
    case ESeat::kEnemy: return "Bob";
    case ESeat::kEnemyMate: return "Dave";
    }
    return "";
}

// The copy's session in the game, as the set-up leaves it for that seat;
// what it sends is kept in `sent`.
inline CKeptLinkSession& TakeSeat(CKDRApp& app, ESeat seat, std::vector<SSent>& sent)
{
    const bool bEnemy = seat == ESeat::kEnemy || seat == ESeat::kEnemyMate;
    app.m_bMultiplayer = TRUE;
    app.m_bPlayEnemySide = bEnemy ? TRUE : FALSE;
    auto* pSession = new CKeptLinkSession(&app, sent);
    app.m_pSession = pSession;
    pSession->m_strScreenName = ScreenNameOf(seat);
    pSession->m_bEnemySide = bEnemy ? TRUE : FALSE;
    if (seat == ESeat::kCaptain || seat == ESeat::kMate)
        pSession->m_astrTeamMates.Add(ScreenNameOf(seat == ESeat::kCaptain ? ESeat::kMate : ESeat::kCaptain));
    else if (seat == ESeat::kEnemyMate)
        pSession->m_astrTeamMates.Add(ScreenNameOf(ESeat::kEnemy));
    if (seat == ESeat::kMate || seat == ESeat::kEnemyMate)
        pSession->m_strCaptainName = ScreenNameOf(seat == ESeat::kMate ? ESeat::kCaptain : ESeat::kEnemy);
    else
        pSession->StartAsCaptain();
    return *pSession;
}

// The session's link joined to the other players' end, as a game whose
// clock runs has it: the game's passes ask it who is there. The far end
// must outlive the session.
inline CTeamPlayersLink& JoinPlayers(CMultiplayerSession& session, CLoopbackLink& far)
{
    auto pNear = std::make_unique<CTeamPlayersLink>(session.m_astrTeamMates[0]);
    CTeamPlayersLink& near = *pNear;
    CLoopbackLink::Join(near, far);
    session.AttachMessageLayer(CMessage::Create(std::move(pNear), CMessage::kSessionLink),
                               CMultiplayerSession::kDirectConnection);
    return near;
}

// The team-mate's copy takes Ann's start request (her units record aside:
// her copy ran before this one) and answers it; when he concurs he takes
// her go, which she sends once every player has answered, and his game is
// under way. His answer goes to Ann, whose copy is not running: it is not
// kept.
inline void AnswerCaptainsStart(CMultiplayerSession& session, CScriptedUi& ui, std::vector<SSent>& sent,
                                bool bConcur)
{
    const CString strCaptain = ScreenNameOf(ESeat::kCaptain);
    const std::vector<BYTE> name(strCaptain.GetString(), strCaptain.GetString() + strCaptain.GetLength() + 1);
    const size_t nKept = sent.size();
    ui.ExpectMessage("KDR Start", strCaptain + " requested to start the game.\nDo you concur?", bConcur ? IDYES : IDNO);
    for (const DWORD dwType : {MSG_START_GO_FOLLOWS, MSG_START_REQUEST})
        session.DispatchMessage(dwType, name.data(), static_cast<int>(name.size()));
    if (bConcur)
        session.DispatchMessage(MSG_START_GO, name.data(), static_cast<int>(name.size()));
    sent.resize(nKept);
}

// The copy takes what another copy sent, through its session's dispatch,
// in the order it went.
inline void Take(CMultiplayerSession& session, const std::vector<SSent>& sent)
{
    for (const SSent& message : sent)
        session.DispatchMessage(message.dwType, message.payload.data(), static_cast<int>(message.payload.size()));
}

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
