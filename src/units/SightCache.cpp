#include "units/SightCache.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
BOOL g_bSightCacheUsed = TRUE;
}  // namespace

void SetSightCacheUsed(BOOL bUsed) { g_bSightCacheUsed = bUsed; }

BOOL IsSightCacheUsed() { return g_bSightCacheUsed; }

int WorkOutSightLine(const CElevationMap& map, SSightEntry* pEntry, std::uint32_t nObserverStamp,
                     std::uint32_t nEndStamp, const SSightEnd& observer, const SSightEnd& target, float* pBearing,
                     float* pSlantRange, float* pVisibility)
{
    if (pEntry == nullptr)
        return map.HasLineOfSightEx(observer.fX, observer.fY, observer.nGround, target.fX, target.fY, target.nGround,
                                    observer.fHeight, target.fHeight, pBearing, pSlantRange, pVisibility);
    SSightEntry& e = *pEntry;
    e.nObserverStamp = nObserverStamp;
    e.nEndStamp = nEndStamp;
    // The outputs the sight line leaves alone on some paths keep the
    // values the caller would have had.
    e.fBearing = *pBearing;
    e.fSlantRange = *pSlantRange;
    e.fVisibility = *pVisibility;
    e.bVisible = map.HasLineOfSightEx(observer.fX, observer.fY, observer.nGround, target.fX, target.fY,
                                      target.nGround, observer.fHeight, target.fHeight, &e.fBearing, &e.fSlantRange,
                                      &e.fVisibility);
    *pBearing = e.fBearing;
    *pSlantRange = e.fSlantRange;
    *pVisibility = e.fVisibility;
    return e.bVisible;
}

std::uint32_t SSightRow::StampEnd(const SSightEnd& observer, std::uint64_t nSightGeneration)
{
    if (nEndStamp != 0 && nGeneration == nSightGeneration && end.IsSame(observer))
        return nEndStamp;
    // Stamps are never used again: before they would wrap, the row's lines
    // are forgotten and its stamps start afresh.
    if (nNextEndStamp == UINT32_MAX)
    {
        for (std::size_t j = 0; j < nEntries; ++j)
            Entry(j).nObserverStamp = 0;
        nNextEndStamp = 1;
    }
    end = observer;
    nGeneration = nSightGeneration;
    nEndStamp = nNextEndStamp++;
    if (pSettled != nullptr)
        ClearBits();
    return nEndStamp;
}

namespace
{
bool SameBits(float a, float b) { return IsSameFloat(a, b); }
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }
}  // namespace

bool SSightLooker::IsSame(const SSightLooker& other) const
{
    return SameBits(fX, other.fX) && SameBits(fY, other.fY) && SameBits(fViewRange, other.fViewRange) &&
           SameBits(fNightSight, other.fNightSight) &&
           SameBits(fMOPPDegradation, other.fMOPPDegradation) && SameBits(fLightFactor, other.fLightFactor) &&
           bStoppedByOrder == other.bStoppedByOrder && bSprint == other.bSprint && bMOPP4 == other.bMOPP4 &&
           SameBits(dChemical, other.dChemical);
}

bool SSightTarget::IsSame(const SSightTarget& other) const
{
    return SameBits(fX, other.fX) && SameBits(fY, other.fY) && SameBits(fIllumLight, other.fIllumLight) &&
           SameBits(dSizeDivisor, other.dSizeDivisor) && bLooks == other.bLooks &&
           bInDefilade == other.bInDefilade && bDugIn == other.bDugIn && bStoppedByOrder == other.bStoppedByOrder &&
           bHasFired == other.bHasFired;
}

CSightCache::STable& CSightCache::Table(int nTargetKind, int nTargetArray)
{
    for (STable& table : m_tables)
    {
        if (table.nTargetKind == nTargetKind && table.nTargetArray == nTargetArray)
            return table;
    }
    return m_tables.emplace_back(STable{nTargetKind, nTargetArray, {}, {}, 0, {}, {}, 1, {}, {}, 1, {}, {}, 0});
}

SSightRow* CSightCache::Row(int nTargetKind, int nTargetArray, int nObserver, int nTargets)
{
    if (!g_bSightCacheUsed || nObserver < 0 || nTargets <= 0)
        return nullptr;
    STable& table = Table(nTargetKind, nTargetArray);
    auto& rows = table.rows;
    if (rows.size() <= static_cast<size_t>(nObserver))
        rows.resize(static_cast<size_t>(nObserver) + 1);
    SSightRow& row = rows[static_cast<size_t>(nObserver)];
    // More targets than a row had room for: the entries are laid out
    // afresh and empty, which only makes their lines be worked out again.
    if (static_cast<size_t>(nTargets) > table.nColumns)
    {
        table.nColumns = static_cast<size_t>(nTargets);
        table.pairs.assign((rows.size() + 1) / 2 * table.nColumns, SSightPair{});
    }
    else if (table.pairs.size() < (rows.size() + 1) / 2 * table.nColumns)
        table.pairs.resize((rows.size() + 1) / 2 * table.nColumns);
    row.pPairs = table.pairs.data() + static_cast<size_t>(nObserver) / 2 * table.nColumns;
    row.nSide = static_cast<size_t>(nObserver) % 2;
    row.nEntries = table.nColumns;
    // Bits for more targets than a row had room for: every look is looked
    // at again, which is always right.
    const size_t nWords = (static_cast<size_t>(nTargets) + 63) / 64;
    if (nWords > table.nSettledWords)
    {
        table.nSettledWords = nWords;
        table.settled.assign(rows.size() * nWords, 0);
        table.seen.assign(rows.size() * nWords, 0);
    }
    else if (table.settled.size() < rows.size() * table.nSettledWords)
    {
        table.settled.resize(rows.size() * table.nSettledWords, 0);
        table.seen.resize(rows.size() * table.nSettledWords, 0);
    }
    const size_t nFirstWord = static_cast<size_t>(nObserver) * table.nSettledWords;
    row.pSettled = table.settled.data() + nFirstWord;
    row.pSeen = table.seen.data() + nFirstWord;
    row.nSettledWords = table.nSettledWords;
    return &row;
}

namespace
{
// Gives each target whose key differs from the one kept (or that has no
// stamp yet) the next stamp, and tells changed(j); the first stamp it may
// give. Stamps are never used again: before they would wrap, forget()
// clears every kept use of them and they start afresh.
template <class Key, class Forget, class Changed>
std::uint32_t Restamp(const Key* pKeys, size_t n, std::vector<Key>& kept, std::vector<std::uint32_t>& stamps,
             std::uint32_t& nNext, Forget forget, Changed changed)
{
    if (kept.size() < n)
    {
        kept.resize(n);
        stamps.resize(n, 0);
    }
    if (nNext > UINT32_MAX - n)
    {
        forget();
        std::fill(stamps.begin(), stamps.end(), 0);
        nNext = 1;
    }
    const std::uint32_t nFirst = nNext;
    for (size_t j = 0; j < n; ++j)
    {
        if (stamps[j] == 0 || !pKeys[j].IsSame(kept[j]))
        {
            kept[j] = pKeys[j];
            stamps[j] = nNext++;
            changed(j);
        }
    }
    return nFirst;
}
}  // namespace

SSightStamps CSightCache::StampTargets(int nTargetKind, int nTargetArray, const SSightTarget* pTargets,
                                       const SSightEnd* pEnds, int nTargets)
{
    if (!g_bSightCacheUsed || nTargets <= 0)
        return {};
    STable& table = Table(nTargetKind, nTargetArray);
    const auto n = static_cast<size_t>(nTargets);
    // No row's look at a target whose view or end changed is settled.
    const auto unsettle = [&table](size_t j)
    {
        if (j / 64 >= table.nSettledWords)
            return;
        const std::uint64_t keep = ~(std::uint64_t{1} << (j % 64));
        for (size_t w = j / 64; w < table.settled.size(); w += table.nSettledWords)
        {
            table.settled[w] &= keep;
            table.seen[w] &= keep;
        }
    };
    // Every kept use of one kind of stamp forgotten, and with it every
    // settled look.
    const auto forget = [&table](std::uint32_t SSightEntry::*pStamp)
    {
        return [&table, pStamp]
        {
            for (SSightPair& pair : table.pairs)
            {
                for (SSightEntry& entry : pair.rows)
                    entry.*pStamp = 0;
            }
            std::fill(table.settled.begin(), table.settled.end(), 0);
            std::fill(table.seen.begin(), table.seen.end(), 0);
        };
    };
    const std::uint32_t nFirstNewLook = Restamp(pTargets, n, table.targets, table.stamps, table.nNextStamp,
                                                forget(&SSightEntry::nTargetStamp), unsettle);
    Restamp(pEnds, n, table.ends, table.endStamps, table.nNextEndStamp, forget(&SSightEntry::nEndStamp), unsettle);
    return {table.stamps.data(), table.endStamps.data(), nFirstNewLook};
}
