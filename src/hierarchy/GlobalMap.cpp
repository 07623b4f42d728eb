#include "hierarchy/GlobalMap.h"

#include "orders/RecordIO.h"

IMPLEMENT_SERIAL(CGlobalIndex, CObject, 1)
IMPLEMENT_SERIAL(CGlobalMap, CObArray, 1)

namespace
{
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

std::uint64_t CGlobalMap::Key(int nIndex, int nGroup, int nKind)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(nIndex)) << 32) ^
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(nGroup)) << 16) ^
           static_cast<std::uint16_t>(nKind);
}

void CGlobalMap::RebuildIndex(CTripleIndex& index, BOOL bFirst) const
{
    index.clear();
    BOOL& bLoose = bFirst ? m_bLooseFirst : m_bLooseCurrent;
    bLoose = FALSE;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CGlobalIndex* pEntry = GetAt(i);
        if (pEntry == nullptr)
            continue;
        const int nGroup = bFirst ? pEntry->m_nFirstGroup : pEntry->m_nGroup;
        const int nKind = bFirst ? pEntry->m_nFirstKind : pEntry->m_nKind;
        if (nGroup < 0 || (nKind == 0 && nGroup != 0))
            bLoose = TRUE;
        // The first entry of a triple is the one a search answers.
        index.emplace(bFirst ? Key(pEntry->m_nFirstIndex, pEntry->m_nFirstGroup, pEntry->m_nFirstKind)
                             : Key(pEntry->m_nIndex, pEntry->m_nGroup, pEntry->m_nKind),
                      i);
    }
}

CGlobalIndex* CGlobalMap::Find(CTripleIndex& index, BOOL bFirst, int nIndex, int nGroup, int nKind) const
{
    auto matches = [&](const CGlobalIndex* pEntry)
    {
        return pEntry != nullptr &&
               (bFirst ? pEntry->MatchesFirst(nIndex, nGroup, nKind) : pEntry->MatchesCurrent(nIndex, nGroup, nKind));
    };
    // The exact triple: only a search whose group can match one group.
    const BOOL bExact = nGroup >= 0 && nKind != 0;
    if (bExact || nKind == 0)
    {
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            if (nPass == 1)
                RebuildIndex(index, bFirst);
            // Kind 0 has a single group: its entries are indexed by the
            // group they hold, 0 almost always.
            const auto found = index.find(Key(nIndex, bExact ? nGroup : 0, nKind));
            if (found != index.end() && found->second < GetSize() && matches(GetAt(found->second)))
            {
                // Only when no earlier entry matches too.
                BOOL bEarlier = FALSE;
                if (bFirst ? m_bLooseFirst : m_bLooseCurrent)
                    for (int i = 0; i < found->second && !bEarlier; ++i)
                        bEarlier = matches(GetAt(i));
                if (!bEarlier)
                    return GetAt(found->second);
                break;
            }
            if (found == index.end() && nPass == 0 && static_cast<int>(index.size()) == GetSize())
                break;
        }
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        CGlobalIndex* pEntry = GetAt(i);
        if (matches(pEntry))
            return pEntry;
    }
    return nullptr;
}

CGlobalIndex* CGlobalMap::FindByFirst(int nIndex, int nGroup, int nKind) const
{
    return Find(m_byFirst, TRUE, nIndex, nGroup, nKind);
}

CGlobalIndex* CGlobalMap::FindByCurrent(int nIndex, int nGroup, int nKind) const
{
    return Find(m_byCurrent, FALSE, nIndex, nGroup, nKind);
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
        const BOOL bGroup = nKind == 0 || pEntry->m_nGroup == nGroup || pEntry->m_nGroup == kUnset;
        if (bGroup && pEntry->m_nIndex >= nRemovedIndex)
            --pEntry->m_nIndex;
    }
}
