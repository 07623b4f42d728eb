/*
 * The base link does no transfer itself: most virtuals are stubs that answer success, zero or
 * nothing. Poll reports readiness from m_bConnected, and the player queries build on Poll.
 * SendPieces joins its pieces into a buffer that is allocated once and passes the result to the
 * virtual Send.
 */
#include "net/CommLink.h"

#include "net/NetShell.h"
#include "platform/net/NetLog.h"
#include "platform/ui/UiService.h"

#include <cstring>
#include <new>

CCommLink::CCommLink()
{
    // The buffer is zeroed. If allocation fails, the message is shown and m_pInBuffer stays null.
    m_pInBuffer.reset(new (std::nothrow) BYTE[kBufferSize]());
    if (!m_pInBuffer)
        NetShowMessage("inBuffer malloc error", nullptr, MB_OK);
}

CCommLink::~CCommLink() = default;

int CCommLink::Open(int) { return 1; }
int CCommLink::Close() { return 1; }
int CCommLink::StartJoin(int) { return 1; }
int CCommLink::StartHost(int) { return 1; }
int CCommLink::Hangup() { return 1; }
CString CCommLink::GetLocalAddress() { return CString(); }
int CCommLink::Send(const void*, int, DWORD, const CString&) { return 0; }

int CCommLink::SendPieces(const CSendPiece* pPieces, int nCount, DWORD dwSelector, const CString& strName)
{
    int total = 0;
    for (int i = 0; i < nCount; ++i)
        total += pPieces[i].size;
    // The total is checked before any copying, so the joined data always fits; pieces of 10000 and
    // 6000 bytes (16000) are refused.
    if (total > kBufferSize)
    {
        NetLog("send of %d bytes refused: more than %d", total, kBufferSize);
        return 0;
    }
    if (!m_pJoined)
    {
        // It is allocated on the first send and reused afterwards. It is not zeroed, because only
        // the first total bytes are ever passed on.
        m_pJoined.reset(new (std::nothrow) BYTE[kBufferSize]);
        if (!m_pJoined)
        {
            NetLog("no room to join a send of %d bytes", total);
            return 0;
        }
    }
    int at = 0;
    for (int i = 0; i < nCount; ++i)
    {
        // Pieces of zero size are not passed to memcpy.
        if (pPieces[i].size > 0)
            std::memcpy(m_pJoined.get() + at, pPieces[i].data, static_cast<size_t>(pPieces[i].size));
        at += pPieces[i].size;
    }
    return Send(m_pJoined.get(), total, dwSelector, strName);
}
BOOL CCommLink::DataAvailable() { return FALSE; }
int CCommLink::Read(BYTE*, int) { return 0; }

int CCommLink::Poll()
{
    if (!m_bConnected)
        return 0;
    // Poll marks the link ready as a side effect, based on the flag that another thread sets.
    m_bReady = TRUE;
    return 1;
}

int CCommLink::SetMode(int) { return 0; }

void CCommLink::SetAddress(const CString& strPlayerName, const CString& strPassword)
{
    m_strPlayerName = strPlayerName;
    m_strPassword = strPassword;
}

void CCommLink::SetAddress(const CString& strPlayerName, const CString& strPassword, const CString& strHostAddress)
{
    SetAddress(strPlayerName, strPassword);
    m_strHostAddress = strHostAddress;
}

BOOL CCommLink::ListPlayers(CStringArray& names, BOOL)
{
    names.RemoveAll();
    // The list is always left empty; the result only reports whether the link is up.
    return Poll() != 0;
}

BOOL CCommLink::ListTeamedPlayers(CStringArray& names) { return ListPlayers(names, FALSE); }

BOOL CCommLink::ListTeamedPlayerIds(CStringArray& names, std::vector<DWORD>& ids)
{
    const BOOL bListed = ListTeamedPlayers(names);
    // Each listed name gets an id of 0, so both arrays have the same length.
    ids.assign(static_cast<size_t>(names.GetSize()), 0);
    return bListed;
}

BOOL CCommLink::CountLivePlayers(int* pCount)
{
    // A link to one peer: both are there while it is up.
    const BOOL bUp = Poll() != 0;
    if (pCount)
        *pCount = bUp ? 2 : 0;
    return bUp;
}

BOOL CCommLink::JoinTeamGroup(const CString&) { return TRUE; }

BOOL CCommLink::NameOfSender(int, CString&) { return FALSE; }
