#pragma once
// The demo open in a network game of three whose friendly side two players
// share: the captain's copy (its game under way from the set-up on) or his
// team-mate's (not yet started, so it holds the captain's units as its
// neutral ones until he concurs with a start). What a copy sends over the
// link is kept, for the other copy to take through its session.

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "net/LoopbackLink.h"
#include "platform/ui/Display.h"
#include "platform/ui/Wnd.h"
#include "support/DemoInstall.h"
#include "support/ScriptedUi.h"
#include "support/TeamLink.h"
#include "units/KDRUnits.h"

#include <vector>

using team_link::CKeptLinkSession;
using team_link::CTeamPlayersLink;
using team_link::SSent;

class CTeamGameCopy
{
public:
    CTeamGameCopy(const char* tag, bool bCaptain, std::vector<SSent>& sent) : m_demo(tag), m_sent(sent)
    {
        if (!m_demo.Write() || !m_app.InitInstance())
            return;
        team_link::TakeSeat(m_app, bCaptain ? team_link::ESeat::kCaptain : team_link::ESeat::kMate, sent);
        if (m_app.OpenDocumentFile(m_demo.Scenario().string().c_str()) == nullptr)
            return;
        m_pDoc = m_app.GetActiveDocument();
        m_pUnits = m_pDoc != nullptr ? m_pDoc->GetUnits() : nullptr;
    }
    ~CTeamGameCopy()
    {
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
    }
    CTeamGameCopy(const CTeamGameCopy&) = delete;
    CTeamGameCopy& operator=(const CTeamGameCopy&) = delete;

    bool IsOpen() const { return m_pUnits != nullptr; }
    CKDRApp& App() { return m_app; }
    CKDRDoc& Doc() { return *m_pDoc; }
    CKDRUnits& Units() { return *m_pUnits; }

    // The link joined to the other players, as a game whose clock runs has
    // it: the game's passes ask it who is there.
    CTeamPlayersLink& JoinPlayers() { return team_link::JoinPlayers(*m_app.m_pSession, m_far); }
    // Takes what another copy sent, through the session.
    void Take(const std::vector<SSent>& sent) { team_link::Take(*m_app.m_pSession, sent); }
    // The team-mate is asked to start by his captain and answers.
    void AnswerStart(bool bConcur) { team_link::AnswerCaptainsStart(*m_app.m_pSession, *m_ui, m_sent, bConcur); }
    CScriptedUi& Ui() { return *m_ui; }

protected:
    // Whether the sprite shows the catalogue picture of that name.
    bool Shows(const CSprite* pSprite, const char* name) const
    {
        int nFrame = 0;
        const int nList = m_app.m_pSymbolCatalogue->FindInLists(name, &nFrame);
        const CPiece* pPiece = m_app.m_pSymbolCatalogue->GetPiece(nList);
        return pSprite != nullptr && pPiece != nullptr && pSprite->GetSheet() == pPiece->GetSurface() &&
               pSprite->GetFrame() == nFrame;
    }

    CDemoInstall m_demo;
    CLoopbackLink m_far;  // the other players' end of the link; outlives the session's
    ScopedScriptedUi m_ui;
    std::vector<SSent>& m_sent;
    CKDRApp m_app;
    CKDRDoc* m_pDoc = nullptr;
    CKDRUnits* m_pUnits = nullptr;
};
