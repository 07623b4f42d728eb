// What one copy knows of who holds what its side's players pass.

#include "net/Holders.h"

CString CHolders::NameOf(WORD wKind, int nIndex, int nGroup, int nKind) const
{
    // find, unlike operator[], adds no entry, so asking about an object never makes a record of
    // it, and an unknown object gives an empty name.
    const auto found = m_held.find({wKind, nIndex, nGroup, nKind});
    return found != m_held.end() ? found->second.strName : CString();
}

LONG CHolders::HandsOf(WORD wKind, int nIndex, int nGroup, int nKind) const
{
    const auto found = m_held.find({wKind, nIndex, nGroup, nKind});
    return found != m_held.end() ? found->second.nHands : 0;
}

BOOL CHolders::Tell(WORD wKind, int nIndex, int nGroup, int nKind, const CString& strHolder, LONG nHands)
{
    // operator[] makes a record with nHands 0 for an unknown object, and the record stays even
    // when the hand-over is refused.
    SHolder& held = m_held[{wKind, nIndex, nGroup, nKind}];
    // Only a strictly larger count wins: with 3 taken, a Tell counting 3 returns FALSE and one
    // counting 4 replaces both name and count.
    if (nHands <= held.nHands)
        return FALSE;
    held.strName = strHolder;
    held.nHands = nHands;
    return TRUE;
}

void CHolders::Note(WORD wKind, int nIndex, int nGroup, int nKind, const CString& strHolder)
{
    SHolder& held = m_held[{wKind, nIndex, nGroup, nKind}];
    // Once any hand-over was taken the count is above 0, and the holder's own record no longer
    // changes the name.
    if (held.nHands == 0)
        held.strName = strHolder;
}

void CHolders::Rename(WORD wKind, int nIndex, int nGroup, int nKind, const CString& strHolder)
{
    m_held[{wKind, nIndex, nGroup, nKind}].strName = strHolder;
}

void CHolders::HandOn(const CString& strName, BOOL bCaptain, const CString& strHeir)
{
    for (auto& [key, held] : m_held)
    {
        // An unnamed object matches only when bCaptain is set; counts stay as they were.
        if (held.strName.IsEmpty() ? bCaptain : held.strName == strName)
            held.strName = strHeir;
    }
}

BOOL CHolders::IsHeldBy(WORD wKind, int nIndex, int nGroup, int nKind, const CString& strName, BOOL bCaptain) const
{
    const CString strHolder = NameOf(wKind, nIndex, nGroup, nKind);
    return strHolder.IsEmpty() ? bCaptain : strHolder == strName;
}
