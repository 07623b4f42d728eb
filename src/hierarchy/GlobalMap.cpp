/*
 * Implements the matching rule, the entry record and the hashed lookup of the global index map.
 * Entries come from AddUnits, and current triples are rewritten in place by SetCurrent, MoveGroup
 * and CloseGap, which no index sees. FindPlace therefore rechecks each indexed place against its
 * entry, and after a miss it rebuilds the index and walks the list. The two mutable indices and
 * their loose flags are shared by all searches.
 */
#include "hierarchy/GlobalMap.h"

#include "orders/RecordIO.h"

IMPLEMENT_SERIAL(CGlobalIndex, CObject, 1)
IMPLEMENT_SERIAL(CGlobalMap, CObArray, 1)

namespace
{
// The wanted group is ignored when either group is negative or the kind is 0: entry (3, -1, 2)
// matches a search for (3, 5, 2), but (3, 4, 2) does not.
BOOL TripleMatches(int nIndex, int nGroup, int nKind, int nWantIndex, int nWantGroup, int nWantKind)
{
    if (nIndex != nWantIndex || nKind != nWantKind)
        return FALSE;
    return nWantGroup < 0 || nGroup < 0 || nWantKind == 0 || nGroup == nWantGroup;
}
}  // namespace

void CGlobalIndex::Serialize(CArchive& ar)
{
    record::SerializeWord(ar, m_nFirstIndex);
    record::SerializeWord(ar, m_nFirstGroup);
    record::SerializeWord(ar, m_nFirstKind);
    record::SerializeWord(ar, m_nIndex);
    record::SerializeWord(ar, m_nGroup);
    record::SerializeWord(ar, m_nKind);
}

BOOL CGlobalIndex::MatchesFirst(int nIndex, int nGroup, int nKind) const
{
    return TripleMatches(m_nFirstIndex, m_nFirstGroup, m_nFirstKind, nIndex, nGroup, nKind);
}

BOOL CGlobalIndex::MatchesCurrent(int nIndex, int nGroup, int nKind) const
{
    return TripleMatches(m_nIndex, m_nGroup, m_nKind, nIndex, nGroup, nKind);
}

void CGlobalIndex::SetCurrent(int nIndex, int nGroup, int nKind)
{
    m_nIndex = nIndex;
    m_nGroup = nGroup;
    m_nKind = nKind;
}

void CGlobalMap::AddUnits(int n, int nGroup, int nKind, int nCurrentGroup, int nCurrentKind)
{
    for (int i = 0; i < n; ++i)
        Add(new CGlobalIndex(i, nGroup, nKind, i, nCurrentGroup, nCurrentKind));
}

// Linear probing starts at the top bits of the hashed key and wraps through the power-of-two mask.
// It ends at a free slot, which a table of at least twice the entries always leaves. A key already
// held keeps its place and does not raise nKeys, so nKeys equals the map's size only when no two
// entries share a key.
void CGlobalMap::CTripleIndex::Insert(std::uint64_t key, int nPlace)
{
    const size_t nMask = cells.size() - 1;
    for (size_t at = static_cast<size_t>((key * kHashFactor) >> nShift);; at = (at + 1) & nMask)
    {
        CTripleSlot& slot = cells[at];
        if (slot.nPlace >= 0 && slot.key != key)
            continue;
        if (slot.nPlace < 0)
        {
            slot.key = key;
            slot.nPlace = nPlace;
            ++nKeys;
        }
        return;
    }
}

void CGlobalMap::RebuildIndex(CTripleIndex& index, BOOL bFirst) const
{
    // The table has the smallest power of two from 16 up that is at least twice the entries: 20
    // entries need 40 slots, so 6 bits give 64 cells and a shift of 58.
    int nBits = 4;
    while ((size_t{1} << nBits) < 2 * static_cast<size_t>(GetSize()))
        ++nBits;
    // The table keeps its memory: a rebuild of the same map allocates nothing.
    index.cells.assign(size_t{1} << nBits, CTripleSlot());
    index.nShift = 64 - nBits;
    index.nKeys = 0;
    BOOL& bLoose = bFirst ? m_bLooseFirst : m_bLooseCurrent;
    bLoose = FALSE;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CGlobalIndex* pEntry = GetAt(i);
        // Null entries are not indexed, which keeps nKeys below the map's size and turns off the
        // place shortcuts.
        if (pEntry == nullptr)
            continue;
        const int nGroup = bFirst ? pEntry->m_nFirstGroup : pEntry->m_nGroup;
        const int nKind = bFirst ? pEntry->m_nFirstKind : pEntry->m_nKind;
        // Kind 0 matches whatever the group (its units hold the unset group
        // as often as 0): its entries are indexed under group 0, where the
        // search looks. A negative group of another kind matches every
        // group, which no single key can hold.
        if (nKind != 0 && nGroup < 0)
            bLoose = TRUE;
        // The first entry of a triple is the one a search answers.
        index.Insert(Key(bFirst ? pEntry->m_nFirstIndex : pEntry->m_nIndex, nKind == 0 ? 0 : nGroup, nKind), i);
    }
}

int CGlobalMap::FindPlace(CTripleIndex& index, BOOL bFirst, int nIndex, int nGroup, int nKind) const
{
    auto matches = [&](const CGlobalIndex* pEntry)
    {
        return pEntry != nullptr &&
               (bFirst ? pEntry->MatchesFirst(nIndex, nGroup, nKind) : pEntry->MatchesCurrent(nIndex, nGroup, nKind));
    };
    // The exact triple: only a search whose group can match one group.
    const BOOL bExact = nGroup >= 0 && nKind != 0;
    // A search with a negative group of a kind other than 0 can match any group, so it goes
    // straight to the walk.
    if (bExact || nKind == 0)
    {
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            if (nPass == 1)
                RebuildIndex(index, bFirst);
            // Kind 0 has a single group: its entries are indexed under 0.
            const int nFound = index.Find(Key(nIndex, bExact ? nGroup : 0, nKind));
            if (nFound >= 0 && nFound < GetSize() && matches(GetAt(nFound)))
            {
                // Only when no earlier entry matches too.
                BOOL bEarlier = FALSE;
                // With a loose entry indexed, an earlier entry with a negative group can match as
                // well; finding one sends the search to the walk, which answers that earlier
                // entry.
                if (bFirst ? m_bLooseFirst : m_bLooseCurrent)
                    for (int i = 0; i < nFound && !bEarlier; ++i)
                        bEarlier = matches(GetAt(i));
                if (!bEarlier)
                    return nFound;
                break;
            }
            // A miss on pass 0 with one key per entry goes to the walk without a rebuild. An index
            // never built holds no keys, so it is rebuilt first unless the map is empty.
            if (nFound < 0 && nPass == 0 && index.nKeys == GetSize())
                break;
        }
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        if (matches(GetAt(i)))
            return i;
    }
    return -1;
}

void CGlobalMap::MoveGroup(int n, int nGroup, int nKind, int nNewGroup, int nNewKind, BOOL bByCurrent)
{
    for (int i = 0; i < n; ++i)
    {
        CGlobalIndex* pEntry = bByCurrent ? FindByCurrent(i, nGroup, nKind) : FindByFirst(i, nGroup, nKind);
        if (pEntry != nullptr)
            pEntry->SetCurrent(i, nNewGroup, nNewKind);
    }
}

void CGlobalMap::CloseGap(int nRemovedIndex, int nGroup, int nKind)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CGlobalIndex* pEntry = GetAt(i);
        if (pEntry == nullptr || pEntry->m_nKind != nKind)
            continue;
        // A group counts as met when it is equal, unset, or any group for kind 0; removing index 2
        // of group 4 turns indices 3 and 5 there into 2 and 4.
        const BOOL bGroup = nKind == 0 || pEntry->m_nGroup == nGroup || pEntry->m_nGroup == kUnset;
        if (bGroup && pEntry->m_nIndex >= nRemovedIndex)
            --pEntry->m_nIndex;
    }
}
