#pragma once
// Who holds each object of a side that its players pass among themselves:
// units, obstacles and dug positions, by their kind (the hand-over kinds of
// NetUpdate.h) and first triple.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <map>
#include <tuple>

// What one copy knows of who holds the objects its side's players pass:
// the player named by the last hand-over it took of each (a hand-over
// this copy made, one told to it, or a going that handed a gone player's
// objects on), and how many hand-overs of it were told. Before any is
// told an object is named by its holder's own records (an older program
// tells no hand-over), and one named by nothing is the side captain's,
// who held the side when the game was set up. Not stored: a saved game
// opened again starts from its holders' records.
class CHolders
{
public:
    struct SHolder
    {
        CString strName;
        LONG nHands = 0;
    };
    // The player named as holding the object; empty when none is.
    CString NameOf(WORD wKind, int nIndex, int nGroup, int nKind) const;
    LONG HandsOf(WORD wKind, int nIndex, int nGroup, int nKind) const;
    // A hand-over told (or made here) counting nHands: TRUE when it is
    // newer than the last one taken, and the object is the holder's now.
    BOOL Tell(WORD wKind, int nIndex, int nGroup, int nKind, const CString& strHolder, LONG nHands);
    // The holder's own record names the object: taken only while no
    // hand-over of it was told.
    void Note(WORD wKind, int nIndex, int nGroup, int nKind, const CString& strHolder);
    // The object goes to another holder by a rule every copy applies
    // alike (a going, a take-over): the count stays.
    void Rename(WORD wKind, int nIndex, int nGroup, int nKind, const CString& strHolder);
    // Every object named as held by the player (with bCaptain, every one
    // named by nothing too) is named as the heir's.
    void HandOn(const CString& strName, BOOL bCaptain, const CString& strHeir);
    // Whether the copy holds the object as the player's: named his, or
    // named by nothing when he captains the side.
    BOOL IsHeldBy(WORD wKind, int nIndex, int nGroup, int nKind, const CString& strName, BOOL bCaptain) const;
    const std::map<std::tuple<WORD, int, int, int>, SHolder>& All() const { return m_held; }

private:
    std::map<std::tuple<WORD, int, int, int>, SHolder> m_held;
};

