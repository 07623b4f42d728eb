/*
 * Pairs two in-process links so that what one end sends lands in the other end's byte ring, where
 * that end reads it as from a real connection. Join must come first: until then m_pPeer is null
 * and sends and player lists fail, and a Hangup from either end unpairs both.
 */
#include "net/LoopbackLink.h"

void CLoopbackLink::Join(CLoopbackLink& first, CLoopbackLink& second)
{
    first.m_pPeer = &second;
    second.m_pPeer = &first;
    first.m_bOpen = second.m_bOpen = TRUE;
    first.m_bConnected = second.m_bConnected = TRUE;
}

int CLoopbackLink::Send(const void* pData, int nSize, DWORD dwSelector, const CString& strName)
{
    if (!m_pPeer || !m_bConnected || m_bCarrierLost)
        return 0;
    m_dwLastSelector = dwSelector;
    m_strLastName = strName;
    // The bytes go into the peer's ring, not this end's; the last selector and name are kept for
    // tests to read back.
    return m_pPeer->m_ring.Write(static_cast<const BYTE*>(pData), nSize) ? 1 : 0;
}

int CLoopbackLink::SendPieces(const CSendPiece* pPieces, int nCount, DWORD dwSelector, const CString& strName)
{
    if (!m_pPeer || !m_bConnected || m_bCarrierLost)
        return 0;
    m_dwLastSelector = dwSelector;
    m_strLastName = strName;
    for (int i = 0; i < nCount; ++i)
        if (!m_pPeer->m_ring.Write(static_cast<const BYTE*>(pPieces[i].data), pPieces[i].size))
            return 0;
    return 1;
}

int CLoopbackLink::Read(BYTE* pDestination, int nHeld)
{
    // nHeld is how much of the caller's kBufferSize-byte buffer is already filled, so at most
    // kBufferSize - nHeld bytes are read; a full buffer gives -1.
    if (nHeld >= kBufferSize)
        return -1;
    return m_ring.Read(pDestination, kBufferSize - nHeld);
}

int CLoopbackLink::Poll()
{
    if (!m_bConnected || m_bCarrierLost)
        return 0;
    m_bReady = TRUE;
    return 1;
}

int CLoopbackLink::Hangup()
{
    m_bConnected = FALSE;
    m_bReady = FALSE;
    if (m_pPeer)
    {
        m_pPeer->m_bConnected = FALSE;
        m_pPeer->m_pPeer = nullptr;
        m_pPeer = nullptr;
    }
    return 1;
}

BOOL CLoopbackLink::ListPlayers(CStringArray& names, BOOL bTeam)
{
    names.RemoveAll();
    if (!m_pPeer || !m_bConnected)
        return FALSE;
    // A team list stays empty; otherwise only a named peer is listed, and TRUE still means
    // connected.
    if (!bTeam && !m_pPeer->m_strPlayerName.IsEmpty())
        names.Add(m_pPeer->m_strPlayerName);
    return TRUE;
}
