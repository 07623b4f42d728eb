#pragma once
// CSightCache: the sight line's answers for the observer and target pairs
// of one observing unit array, kept from pass to pass of the detection
// sweep. Most units stand still most of the time, and the sight line
// (the walk over the elevation samples) is nearly the whole cost of a
// sweep; a pair whose ends have not moved gets the answer it had.
//
// Exact by construction: an entry keeps every argument of the sight line
// (both positions, heights and ground words) bit for bit, with the
// elevation map's sight generation, which changes with anything the line
// reads from the map (samples, tall features). The answer is used only
// when all of them match, so it is the one the sight line would give now.
// The look's effective distance (light, flares, defilade, dug positions,
// halts, sprints, firing) is kept beside the answer in the same way, under
// stamps of what it takes of the two units (CSightCache below); smoke on
// the bearing and the contact itself are worked out afresh each pass. A
// slot that now holds another unit (arrays changed) simply misses.
//
// Owned by the observing CUnitArray; derived only, never saved. Storage
// grows with the arrays and is then kept, so a sweep allocates nothing
// once the first has run. Brute force (the sight line every time) is kept
// as the reference path: SetSightCacheUsed(FALSE) turns the cache off for
// the whole program, and tests compare the two.

#include "battlefield/ElevationMap.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <cstring>
#include <vector>

// One pair's remembered sight line.
struct SSightEntry
{
    // The arguments, bit for bit; generation 0 (no map has it) is empty.
    float fX1 = 0.0f;
    float fY1 = 0.0f;
    float fX2 = 0.0f;
    float fY2 = 0.0f;
    float fHeight1 = 0.0f;
    float fHeight2 = 0.0f;
    int nGround1 = 0;
    int nGround2 = 0;
    std::uint64_t nGeneration = 0;
    // The answer.
    int bVisible = 0;
    float fBearing = 0.0f;
    float fSlantRange = 0.0f;
    float fVisibility = 0.0f;
    // The look's effective distance, worked out for the target's view of
    // this stamp (0: none) and the row's looker (SSightRow).
    std::uint32_t nTargetStamp = 0;
    int nEffective = 0;
};

// What a look's effective distance takes of the observer, and the light.
struct SSightLooker
{
    float fX = 0.0f;
    float fY = 0.0f;
    float fNightSight = 0.0f;
    float fMOPPDegradation = 0.0f;
    float fLightFactor = 0.0f;
    BOOL bStoppedByOrder = FALSE;
    BOOL bSprint = FALSE;
    BOOL bMOPP4 = FALSE;
    double dChemical = 0.0;

    bool IsSame(const SSightLooker& other) const;
};

// What a look's effective distance takes of the target.
struct SSightTarget
{
    float fX = 0.0f;
    float fY = 0.0f;
    float fIllumLight = 0.0f;
    double dSizeDivisor = 0.0;
    BOOL bLooks = FALSE;
    BOOL bInDefilade = FALSE;
    BOOL bDugIn = FALSE;
    BOOL bStoppedByOrder = FALSE;
    BOOL bHasFired = FALSE;

    bool IsSame(const SSightTarget& other) const;
};

// One observer's entries against a target array, and the looker their
// effective distances were worked out for; unknown until a row has been
// swept in full.
struct SSightRow
{
    SSightLooker looker;
    bool bLookerKnown = false;
    std::vector<SSightEntry> entries;
};

// The sight line worked out, and kept in the entry when there is one.
int WorkOutSightLine(const CElevationMap& map, SSightEntry* pEntry, float x1, float y1, int nGround1, float x2,
                     float y2, int nGround2, float fHeight1, float fHeight2, float* pBearing, float* pSlantRange,
                     float* pVisibility);

// Bit for bit, so that -0 and 0, or two NaNs, are told apart exactly as
// the sight line could tell them apart.
inline bool IsSameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// The sight line (CElevationMap::HasLineOfSightEx) from (x1, y1) to
// (x2, y2), answered from the entry when its arguments are the same and
// worked out (and kept in it) when not; a null entry always works it out.
// Inline: the sweep asks it of nearly every pair and most are kept.
inline int SightLineOf(const CElevationMap& map, SSightEntry* pEntry, float x1, float y1, int nGround1, float x2,
                       float y2, int nGround2, float fHeight1, float fHeight2, float* pBearing, float* pSlantRange,
                       float* pVisibility)
{
    if (pEntry == nullptr || pEntry->nGeneration != map.GetSightGeneration() || !IsSameFloat(pEntry->fX1, x1) ||
        !IsSameFloat(pEntry->fY1, y1) || !IsSameFloat(pEntry->fX2, x2) || !IsSameFloat(pEntry->fY2, y2) ||
        !IsSameFloat(pEntry->fHeight1, fHeight1) || !IsSameFloat(pEntry->fHeight2, fHeight2) ||
        pEntry->nGround1 != nGround1 || pEntry->nGround2 != nGround2)
        return WorkOutSightLine(map, pEntry, x1, y1, nGround1, x2, y2, nGround2, fHeight1, fHeight2, pBearing,
                                pSlantRange, pVisibility);
    *pBearing = pEntry->fBearing;
    *pSlantRange = pEntry->fSlantRange;
    *pVisibility = pEntry->fVisibility;
    return pEntry->bVisible;
}

// The effective distance depends on the observer, the target and the light
// alone, and most of them stay as they were from pass to pass: each target
// array's views get a stamp that changes whenever what the distance takes of
// a view changes, and a pair's kept distance is used while its stamp and its
// row's looker are the ones it was worked out for. Exact by construction,
// as the sight lines are.
class CSightCache
{
public:
    // The row of observer nObserver against the nTargets units of the
    // target array (nTargetKind, nTargetArray), an entry per target index;
    // null while the cache is turned off.
    SSightRow* Row(int nTargetKind, int nTargetArray, int nObserver, int nTargets);
    // The targets' stamps, one per target index, after comparing what the
    // distance takes of each with what it took last; null while the cache
    // is turned off.
    const std::uint32_t* StampTargets(int nTargetKind, int nTargetArray, const SSightTarget* pTargets, int nTargets);

private:
    struct STable
    {
        int nTargetKind;
        int nTargetArray;
        std::vector<SSightRow> rows;
        std::vector<SSightTarget> targets;
        std::vector<std::uint32_t> stamps;
        std::uint32_t nNextStamp = 1;
    };
    STable& Table(int nTargetKind, int nTargetArray);
    std::vector<STable> m_tables;
};

// Whether detection uses the kept answers (the default) or works out every
// sight line afresh (the reference path).
void SetSightCacheUsed(BOOL bUsed);
BOOL IsSightCacheUsed();
