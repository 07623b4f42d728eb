#pragma once
// A unit that left its array (deleted, or handed over to or from a
// team-mate), as the one renumbering after the removal tells it to every
// holder of a unit's address outside the units' arrays: each later unit of
// that array moves down one place, and an address of the unit that left
// names nothing now. The own side has one array, whatever array index an
// address of it bears.

#include "hierarchy/TaskOrg.h"

struct SUnitRemoval
{
    int nKind;
    int nArray;
    int nUnit;

    // Moves a held address (unit, array, kind) onto the place its unit has
    // now; FALSE when it named the unit that left, which the holder lets go.
    BOOL Follow(int& nAt, int nAtArray, int nAtKind) const
    {
        if (nAt < 0 || nAtKind != nKind || (nKind != 0 && nAtArray != nArray) || nAt < nUnit)
            return TRUE;
        if (nAt == nUnit)
            return FALSE;
        --nAt;
        return TRUE;
    }
    // A list of units of its side follows: the entry of the unit that left
    // goes, the named platoons and companies stay as they are.
    void Follow(CTaskOrgArray& list) const
    {
        for (int k = list.GetSize() - 1; k >= 0; --k)
        {
            CTaskOrg* pEntry = list.GetAt(k);
            if (pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT &&
                !Follow(pEntry->m_nUnit, pEntry->m_nArray, list.m_nSide))
                list.RemoveAt(k);
        }
    }
};
