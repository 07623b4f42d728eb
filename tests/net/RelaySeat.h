#pragma once
// One player's program in a game of several sessions in this process, each
// with a session layer of its own over the host's real relay and TCP: his
// session layer, his game session and what it asked of the program around
// it (RecordingHost). The host's seat opens at a free port, the others at
// the host's address.

#include "RecordingHost.h"

#include "net/Message.h"
#include "net/NetLink.h"
#include "net/PlaySession.h"

#include <algorithm>
#include <memory>
#include <string>

// A session link over a session layer of its own: the host's at a free
// port, a joiner's at the host's address.
class CRelaySeatLink : public CNetLink
{
public:
    CRelaySeatLink(CPlaySession* pSession, int nHostPort) : CNetLink(pSession), m_nHostPort(nHostPort) {}

protected:
    int OpenSession() override
    {
        m_pSession->PlayerName() = m_strPlayerName;
        if (m_nHostPort == 0)
        {
            m_pSession->HostAddress() = ":0";
            return m_pSession->HostSession(CPlaySession::kDialogMaxPlayers) ? 1 : 0;
        }
        CString strAddress;
        strAddress.Format("127.0.0.1:%d", m_nHostPort);
        m_pSession->HostAddress() = strAddress;
        return m_pSession->ConnectByAddress() ? 1 : 0;
    }

private:
    int m_nHostPort;
};

struct CRelaySeat
{
    CRelaySeat(const char* name, bool bEnemy) : name(name), bEnemy(bEnemy), session(&host)
    {
        host.m_pSession = &session;
        session.m_strScreenName = name;
        session.m_bEnemySide = bEnemy ? TRUE : FALSE;
    }
    CRelaySeat(const CRelaySeat&) = delete;
    CRelaySeat& operator=(const CRelaySeat&) = delete;

    // Opens the session layer: the host's when nHostPort is 0.
    bool Open(int nHostPort)
    {
        std::unique_ptr<CMessage> layer =
            CMessage::Create(std::make_unique<CRelaySeatLink>(&play, nHostPort), CMessage::kSessionLink);
        if (!layer)
            return false;
        layer->GetLink()->SetAddress(name.c_str(), "");
        const bool bHost = nHostPort == 0;
        if (layer->Open(bHost ? 0 : 1) != 1 || (bHost ? layer->StartHost(0) : layer->StartJoin(0)) != 1)
            return false;
        session.AttachMessageLayer(std::move(layer), CMultiplayerSession::kDirectConnection);
        return true;
    }
    bool JoinTeam() { return session.GetMessageLayer()->GetLink()->JoinTeamGroup(bEnemy ? "enemy" : "friend"); }
    // The players of the game (in a team) this copy's session lists; -1
    // when it cannot list them.
    int Teamed()
    {
        CStringArray names;
        return session.GetMessageLayer() != nullptr && session.GetMessageLayer()->GetLink()->ListTeamedPlayers(names)
                   ? names.GetSize()
                   : -1;
    }
    // The player's program goes; with bSay its leaving is said first.
    void Go(bool bSay)
    {
        if (bSay)
            session.LeaveGame();
        session.AbortConnection();
        play.Close();
    }
    int Count(const std::string& call) const
    {
        return static_cast<int>(std::count(host.calls.begin(), host.calls.end(), call));
    }

    std::string name;
    bool bEnemy;
    CPlaySession play;
    RecordingHost host;
    CMultiplayerSession session;
};
