#pragma once
// A communication link: moves raw bytes between the game programs of a
// multiplayer game. The message layer (Message.h) owns one and sees only
// this base; the serial link (SerialLink.h) and the session links
// (NetLink.h) do the work.
//
// Read contract, for every link: the count given is the number of bytes
// the destination already holds (its capacity is kBufferSize); the link
// copies at most the space left and leaves the rest for the next read, and
// answers the number copied (-1 only when the destination is already full).

#include "net/SendPiece.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

#include <atomic>
#include <memory>
#include <vector>

class CCommLink
{
public:
    static constexpr int kBufferSize = 15000;

    CCommLink();
    virtual ~CCommLink();
    CCommLink(const CCommLink&) = delete;
    CCommLink& operator=(const CCommLink&) = delete;

    virtual int Open(int nArgument);
    virtual int Close();
    virtual int StartJoin(int nArgument);
    virtual int StartHost(int nArgument);
    virtual int Hangup();
    virtual CString GetLocalAddress();
    // Nonzero when sent. The selector and name choose the recipients on the
    // session links: a player by name, else the team (nonzero) or all (0).
    virtual int Send(const void* pData, int nSize, DWORD dwSelector, const CString& strName);
    // Sends the pieces as one run, as Send sends them joined. A link that
    // copies what it sends into a store of its own takes them as they lie;
    // the others get them joined in a buffer kept for the purpose (at most
    // kBufferSize bytes, nothing allocated after the first send).
    virtual int SendPieces(const CSendPiece* pPieces, int nCount, DWORD dwSelector, const CString& strName);
    virtual BOOL DataAvailable();
    virtual int Read(BYTE* pDestination, int nHeld);
    // Nonzero once the peer is there and the link is ready for data.
    virtual int Poll();
    virtual int SetMode(int nMode);
    // The other players' names: the whole game's, or (bTeam) the own
    // team's. FALSE when they cannot be listed. A link to one peer whose
    // name it does not know lists nobody.
    virtual BOOL ListPlayers(CStringArray& names, BOOL bTeam);
    // The other players who play in the game: those of the whole game who
    // have joined a team, not one still asking to join. A link without
    // teams lists the whole game's.
    virtual BOOL ListTeamedPlayers(CStringArray& names);
    // The same players with their session ids, in one look: a player who
    // joined again under his name has a new id. A link that knows no ids
    // gives 0 for each.
    virtual BOOL ListTeamedPlayerIds(CStringArray& names, std::vector<DWORD>& ids);
    // Removes players who are gone and counts those left, this one
    // included; FALSE when the link cannot tell.
    virtual BOOL CountLivePlayers(int* pCount);
    // Joins the team group of that name, making it when it is not there;
    // a link to one peer has no groups and answers TRUE.
    virtual BOOL JoinTeamGroup(const CString& strTeam);
    // The name of the player whose id a received frame was stamped with
    // (Message.h); FALSE when this link stamps no sender (a link of two
    // ends) or never knew that player.
    virtual BOOL NameOfSender(int nSender, CString& strName);

    void SetAddress(const CString& strPlayerName, const CString& strPassword);
    void SetAddress(const CString& strPlayerName, const CString& strPassword, const CString& strHostAddress);
    // The message layer saw the modem's "NO CARRIER".
    void SetCarrierLost(BOOL bLost) { m_bCarrierLost = bLost; }
    BOOL IsCarrierLost() const { return m_bCarrierLost; }
    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsReady() const { return m_bReady; }

protected:
    CString m_strHostAddress;
    CString m_strPassword;
    CString m_strPlayerName;
    std::atomic<BOOL> m_bConnected{FALSE};  // written by a waiting thread
    BOOL m_bReady = FALSE;
    BOOL m_bCarrierLost = FALSE;
    BOOL m_bOpen = FALSE;
    BOOL m_bJoinStarted = FALSE;
    BOOL m_bHostStarted = FALSE;
    // The serial link's handshake buffer; the session links use their ring.
    std::unique_ptr<BYTE[]> m_pInBuffer;

private:
    std::unique_ptr<BYTE[]> m_pJoined;
};
