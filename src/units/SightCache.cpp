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

int WorkOutSightLine(const CElevationMap& map, SSightEntry* pEntry, float x1, float y1, int nGround1, float x2,
                     float y2, int nGround2, float fHeight1, float fHeight2, float* pBearing, float* pSlantRange,
                     float* pVisibility)
{
    if (pEntry == nullptr)
        return map.HasLineOfSightEx(x1, y1, nGround1, x2, y2, nGround2, fHeight1, fHeight2, pBearing, pSlantRange,
                                    pVisibility);
    SSightEntry& e = *pEntry;
    e.fX1 = x1;
    e.fY1 = y1;
    e.fX2 = x2;
    e.fY2 = y2;
    e.fHeight1 = fHeight1;
    e.fHeight2 = fHeight2;
    e.nGround1 = nGround1;
    e.nGround2 = nGround2;
    e.nGeneration = map.GetSightGeneration();
    // The outputs the sight line leaves alone on some paths keep the
    // values the caller would have had.
    e.fBearing = *pBearing;
    e.fSlantRange = *pSlantRange;
    e.fVisibility = *pVisibility;
    e.bVisible = map.HasLineOfSightEx(x1, y1, nGround1, x2, y2, nGround2, fHeight1, fHeight2, &e.fBearing,
                                      &e.fSlantRange, &e.fVisibility);
    *pBearing = e.fBearing;
    *pSlantRange = e.fSlantRange;
    *pVisibility = e.fVisibility;
    return e.bVisible;
}

namespace
{
bool SameBits(float a, float b) { return IsSameFloat(a, b); }
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }
}  // namespace

bool SSightLooker::IsSame(const SSightLooker& other) const
{
    return SameBits(fX, other.fX) && SameBits(fY, other.fY) && SameBits(fNightSight, other.fNightSight) &&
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
    return m_tables.emplace_back(STable{nTargetKind, nTargetArray, {}, {}, {}, 1});
}

SSightRow* CSightCache::Row(int nTargetKind, int nTargetArray, int nObserver, int nTargets)
{
    if (!g_bSightCacheUsed || nObserver < 0 || nTargets <= 0)
        return nullptr;
    auto& rows = Table(nTargetKind, nTargetArray).rows;
    if (rows.size() <= static_cast<size_t>(nObserver))
        rows.resize(static_cast<size_t>(nObserver) + 1);
    SSightRow& row = rows[static_cast<size_t>(nObserver)];
    if (row.entries.size() < static_cast<size_t>(nTargets))
        row.entries.resize(static_cast<size_t>(nTargets));
    return &row;
}

const std::uint32_t* CSightCache::StampTargets(int nTargetKind, int nTargetArray, const SSightTarget* pTargets,
                                               int nTargets)
{
    if (!g_bSightCacheUsed || nTargets <= 0)
        return nullptr;
    STable& table = Table(nTargetKind, nTargetArray);
    const auto n = static_cast<size_t>(nTargets);
    if (table.targets.size() < n)
    {
        table.targets.resize(n);
        table.stamps.resize(n, 0);
    }
    // Stamps are never used again: before they would wrap, every kept
    // distance is forgotten and the stamps start afresh.
    const bool bAfresh = table.nNextStamp > UINT32_MAX - n;
    if (bAfresh)
    {
        for (SSightRow& row : table.rows)
        {
            for (SSightEntry& entry : row.entries)
                entry.nTargetStamp = 0;
        }
        std::fill(table.stamps.begin(), table.stamps.end(), 0);
        table.nNextStamp = 1;
    }
    for (size_t j = 0; j < n; ++j)
    {
        if (table.stamps[j] == 0 || !pTargets[j].IsSame(table.targets[j]))
        {
            table.targets[j] = pTargets[j];
            table.stamps[j] = table.nNextStamp++;
        }
    }
    return table.stamps.data();
}
