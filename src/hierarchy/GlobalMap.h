#pragma once
// The global index map: for each object of a component (a unit, an
// obstacle, a dug position) the address it had when the game began (its
// first triple: index, group, kind) beside the address it has now (its
// current triple). Network records name objects by their first triple, so
// both players still name the same object after hand-overs, side swaps and
// removals have moved it; hand-over and deletion keep the current triples up
// to date. The units component owns one for its units (group = array
// index), the obstacle and dug-position components one each.
//
// Matching rule of every search: a triple matches (index, group, kind) when
// its index and kind are equal, and the groups are equal unless either
// group is negative or the kind is 0 (kind 0 has a single group). A search
// takes the first matching entry in list order.
//
// Entry record: the six values in declaration order, each as a 16-bit word,
// sign-extended when read. The map owns its entries.
//
// The searches are asked once per unit of every network record, every
// pass: each keeps an index from the exact triple to the entry's place, an
// open-addressed table of a power-of-two size, so a search costs a multiply
// and a probe or two rather than a division and a walk of hash nodes.
// A place found there is checked against the entry before it is answered,
// and a miss builds the index afresh and then walks the list, so entries
// changed behind the map's back (SetCurrent, CloseGap, a group matching
// any) are still found as the rule says. A search allocates nothing while
// the map stands as its index saw it.

#include "platform/core/Collections.h"
#include "platform/core/Object.h"
#include "platform/core/Unset.h"

#include <cstdint>
#include <vector>

class CGlobalIndex : public CObject
{
    DECLARE_SERIAL(CGlobalIndex)
public:
    CGlobalIndex() = default;
    CGlobalIndex(int nFirstIndex, int nFirstGroup, int nFirstKind, int nIndex, int nGroup, int nKind)
        : m_nFirstIndex(nFirstIndex),
          m_nFirstGroup(nFirstGroup),
          m_nFirstKind(nFirstKind),
          m_nIndex(nIndex),
          m_nGroup(nGroup),
          m_nKind(nKind)
    {
    }

    void Serialize(CArchive& ar) override;

    // The matching rule on the first and on the current triple.
    BOOL MatchesFirst(int nIndex, int nGroup, int nKind) const;
    BOOL MatchesCurrent(int nIndex, int nGroup, int nKind) const;
    // The current triple becomes (index, group, kind).
    void SetCurrent(int nIndex, int nGroup, int nKind);

    int m_nFirstIndex = kUnset;
    int m_nFirstGroup = kUnset;
    int m_nFirstKind = kUnset;
    int m_nIndex = kUnset;
    int m_nGroup = kUnset;
    int m_nKind = kUnset;
};

class CGlobalMap : public TypedObArray<CGlobalIndex>
{
    DECLARE_SERIAL(CGlobalMap)
public:
    CGlobalMap() = default;

    // Appends n entries: first (i, group, kind), current (i, currentGroup,
    // currentKind) for i = 0 .. n - 1. A count below 1 adds nothing.
    void AddUnits(int n, int nGroup, int nKind, int nCurrentGroup, int nCurrentKind);
    // The first entry matching on its first (current) triple; null when none.
    // Inline: the indexed answer is a hash, a probe and three compares,
    // asked for every unit of every record; anything else goes the long way.
    CGlobalIndex* FindByFirst(int nIndex, int nGroup, int nKind) const
    {
        int nPlace = -1;
        return FindNear<true>(nPlace, nIndex, nGroup, nKind);
    }
    CGlobalIndex* FindByCurrent(int nIndex, int nGroup, int nKind) const
    {
        int nPlace = -1;
        return FindNear<false>(nPlace, nIndex, nGroup, nKind);
    }
    // The same searches for a caller that asks after the same objects every
    // pass: nPlace holds where it found the triple before (-1: nowhere),
    // and the entry there is answered when it matches while the map holds
    // one entry per triple, without the index; nPlace is set to the place
    // of the entry answered (-1 when none).
    CGlobalIndex* FindByFirstNear(int& nPlace, int nIndex, int nGroup, int nKind) const
    {
        return FindNear<true>(nPlace, nIndex, nGroup, nKind);
    }
    CGlobalIndex* FindByCurrentNear(int& nPlace, int nIndex, int nGroup, int nKind) const
    {
        return FindNear<false>(nPlace, nIndex, nGroup, nKind);
    }
    // The near searches of one walk over many objects (a record's units),
    // the map unchanged meanwhile. What lets a place found before answer
    // (one entry per triple, and none that matches more than its own) is
    // read once, and again after each search that went the long way, which
    // may rebuild the index. The answers are those of FindByFirstNear
    // (bFirst) and FindByCurrentNear.
    template <bool bFirst>
    class CNearWalk
    {
    public:
        explicit CNearWalk(const CGlobalMap& map) : m_map(map) { Reread(); }
        CGlobalIndex* Find(int& nPlace, int nIndex, int nGroup, int nKind)
        {
            if (m_bPlacesAnswer && (nGroup >= 0 || nKind == 0))
            {
                if (CGlobalIndex* pEntry = m_map.MatchingAt<bFirst>(nPlace, nIndex, nGroup, nKind))
                    return pEntry;
            }
            CGlobalIndex* pEntry = m_map.FindNear<bFirst>(nPlace, nIndex, nGroup, nKind);
            Reread();
            return pEntry;
        }

    private:
        void Reread()
        {
            const CTripleIndex& index = bFirst ? m_map.m_byFirst : m_map.m_byCurrent;
            m_bPlacesAnswer = !(bFirst ? m_map.m_bLooseFirst : m_map.m_bLooseCurrent) && index.nKeys == m_map.GetSize();
        }

        const CGlobalMap& m_map;
        bool m_bPlacesAnswer = false;
    };
    // For i = 0 .. n - 1: the first entry matching (i, group, kind) on its
    // current triple (bByCurrent) or on its first triple takes the current
    // triple (i, newGroup, newKind). Indices absent from the map are skipped.
    void MoveGroup(int n, int nGroup, int nKind, int nNewGroup, int nNewKind, BOOL bByCurrent);
    // An object left its group at removedIndex: every entry now of that kind
    // and of that group (or of the unset group, or of any group for kind 0)
    // whose index is removedIndex or more moves down by one.
    void CloseGap(int nRemovedIndex, int nGroup, int nKind);

private:
    // The table's cells; a place of -1 is an empty slot. Its size is a
    // power of two, at least twice the entries, so a probe ends soon.
    struct CTripleSlot
    {
        std::uint64_t key = 0;
        int nPlace = -1;
    };
    struct CTripleIndex
    {
        std::vector<CTripleSlot> cells;
        int nShift = 64;  // 64 less the table's bits
        int nKeys = 0;    // distinct triples held
        // The place of the triple's first entry; -1 when none.
        int Find(std::uint64_t key) const
        {
            if (cells.empty())
                return -1;
            const size_t nMask = cells.size() - 1;
            for (size_t at = static_cast<size_t>((key * kHashFactor) >> nShift);; at = (at + 1) & nMask)
            {
                const CTripleSlot& slot = cells[at];
                if (slot.nPlace < 0 || slot.key == key)
                    return slot.nPlace;
            }
        }
        // Keeps the first place given for a triple.
        void Insert(std::uint64_t key, int nPlace);
    };
    // Fibonacci hashing: the product's top bits spread neighbouring triples.
    static constexpr std::uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;
    static std::uint64_t Key(int nIndex, int nGroup, int nKind)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(nIndex)) << 32) ^
               (static_cast<std::uint64_t>(static_cast<std::uint16_t>(nGroup)) << 16) ^
               static_cast<std::uint16_t>(nKind);
    }
    // The entry at nPlace when it matches a search that names one group (or
    // kind 0); null when there is none or it does not.
    template <bool bFirst>
    CGlobalIndex* MatchingAt(int nPlace, int nIndex, int nGroup, int nKind) const
    {
        CGlobalIndex* pEntry = GetAt(nPlace);
        if (pEntry == nullptr)
            return nullptr;
        const int nHasIndex = bFirst ? pEntry->m_nFirstIndex : pEntry->m_nIndex;
        const int nHasGroup = bFirst ? pEntry->m_nFirstGroup : pEntry->m_nGroup;
        const int nHasKind = bFirst ? pEntry->m_nFirstKind : pEntry->m_nKind;
        return nHasIndex == nIndex && nHasKind == nKind && (nKind == 0 || nHasGroup < 0 || nHasGroup == nGroup)
                   ? pEntry
                   : nullptr;
    }
    // While no entry of the index last built can match more than its own
    // key, the entry the index holds for the exact triple is the answer when
    // it matches (and, the index holding as many triples as the map holds
    // entries, so is the one entry at the place given that matches). Anything
    // else goes the long way, which may rebuild the index.
    template <bool bFirst>
    CGlobalIndex* FindNear(int& nPlace, int nIndex, int nGroup, int nKind) const
    {
        const CTripleIndex& index = bFirst ? m_byFirst : m_byCurrent;
        if ((nGroup >= 0 || nKind == 0) && !(bFirst ? m_bLooseFirst : m_bLooseCurrent))
        {
            if (index.nKeys == GetSize())
            {
                if (CGlobalIndex* pEntry = MatchingAt<bFirst>(nPlace, nIndex, nGroup, nKind))
                    return pEntry;
            }
            const int nFound = index.Find(Key(nIndex, nKind == 0 ? 0 : nGroup, nKind));
            if (CGlobalIndex* pEntry = MatchingAt<bFirst>(nFound, nIndex, nGroup, nKind))
            {
                nPlace = nFound;
                return pEntry;
            }
        }
        nPlace = FindPlace(bFirst ? m_byFirst : m_byCurrent, bFirst, nIndex, nGroup, nKind);
        return GetAt(nPlace);
    }
    // The place of the first entry matching; -1 when none.
    int FindPlace(CTripleIndex& index, BOOL bFirst, int nIndex, int nGroup, int nKind) const;
    void RebuildIndex(CTripleIndex& index, BOOL bFirst) const;

    mutable CTripleIndex m_byFirst;
    mutable CTripleIndex m_byCurrent;
    // The index last built held an entry that may match more than its own
    // key (a negative group of a kind other than 0; kind 0 is kept under
    // group 0, where every search of kind 0 looks).
    mutable BOOL m_bLooseFirst = FALSE;
    mutable BOOL m_bLooseCurrent = FALSE;
};
