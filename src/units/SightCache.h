#pragma once
// CSightCache: the sight line's answers for the observer and target pairs
// of one observing unit array, kept from pass to pass of the detection
// sweep. Most units stand still most of the time, and the sight line
// (the walk over the elevation samples) is nearly the whole cost of a
// sweep; a pair whose ends have not moved gets the answer it had.
//
// Exact by construction: each end of a line (position, ground word and
// height, bit for bit) carries a stamp that changes whenever the end
// changes, the observer's also whenever the elevation map's sight
// generation does (anything the line reads from the map: samples, tall
// features). An entry keeps the two stamps its answer was worked out for
// and is used only while both are current, so the answer is the one the
// sight line would give now. The look's effective distance (light, flares,
// defilade, dug positions, halts, sprints, firing) is kept beside the
// answer in the same way, under stamps of what it takes of the two units
// (CSightCache below); smoke on the bearing and the contact itself are
// worked out afresh each pass. A slot that now holds another unit (arrays
// changed) simply misses unless that unit stands exactly as the last one
// did, when the answer is the same anyway.
//
// The stamps keep an entry to 32 bytes: a large battle's pairs are swept
// every pass, and an entry that held every argument of its line made the
// sweep wait on memory once the pairs outgrew the processor's caches.
//
// Owned by the observing CUnitArray; derived only, never saved. Storage
// grows with the arrays and is then kept, so a sweep allocates nothing
// once the first has run. Brute force (the sight line every time) is kept
// as the reference path: SetSightCacheUsed(FALSE) turns the cache off for
// the whole program, and tests compare the two.

#include "battlefield/ElevationMap.h"
#include "platform/core/Memory.h"
#include "platform/core/Types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// One end of a sight line: where it stands, its ground word
// (kElevationLookUp on the ground, an aircraft's altitude) and its height
// in tenths of a metre.
struct SSightEnd
{
    float fX = 0.0f;
    float fY = 0.0f;
    int nGround = 0;
    float fHeight = 0.0f;

    // Bit for bit.
    bool IsSame(const SSightEnd& other) const { return std::memcmp(this, &other, sizeof(SSightEnd)) == 0; }
};
static_assert(sizeof(SSightEnd) == 16, "no padding between the fields compared bit for bit");

// One pair's remembered sight line.
struct SSightEntry
{
    // The stamps of the observer's and the target's ends the answer was
    // worked out for; 0 (never a stamp) is empty.
    std::uint32_t nObserverStamp = 0;
    std::uint32_t nEndStamp = 0;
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
static_assert(sizeof(SSightEntry) == 32, "two entries to a cache line");

// The entries of two neighbouring rows for one target, on one cache line.
// A target that moves or fires is looked at again from every row, and the
// sweep walks the rows in order: the second row finds its entry on the
// line the first one brought in, where rows laid end to end would cost a
// line for each. A moving observer's row then spans twice the lines, but
// walks them in order, which the processor fetches ahead.
struct alignas(64) SSightPair
{
    SSightEntry rows[2];
};

// What a look's effective distance takes of the observer, and the light;
// and the view range the distance is held against.
struct SSightLooker
{
    float fX = 0.0f;
    float fY = 0.0f;
    float fViewRange = 0.0f;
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

// One observer's entries against a target array, the looker their
// effective distances were worked out for (unknown until a row has been
// swept in full), and the observer's end with its stamp.
//
// A bit per entry marks the pairs whose look is settled: it saw nothing,
// the target beyond reach or too faint at its effective distance or the
// line masked, and what it saw nothing by is current (the stamps of both
// ends and both units, and the row's looker, are those it was worked out
// for). Such a pair sees nothing again, so the sweep passes it by
// without reading its entry; most pairs of a battle are settled. The bit
// is set by the sweep and cleared whenever a stamp of either end changes
// or the looker does (for the row), or a target's stamps change (for its
// column in every row of the table). The bits of all rows of a table lie
// together, so that clearing a column reads a few cache lines rather than
// one line of every row.
//
// A second bit per entry marks the pairs whose look gave a contact in the
// row's last sweep, cleared as the settled bits are. While it stands and
// no smoke is about, the look would give the same contact again: the
// observer's contact list holds it from that sweep (CUnitRefArray's
// refill), and the sweep takes it from there without reading the entry,
// so long as the list has been emptied exactly once since (nFill).
struct SSightRow
{
    SSightLooker looker;
    bool bLookerKnown = false;
    SSightEnd end;
    std::uint64_t nGeneration = 0;
    std::uint32_t nEndStamp = 0;  // 0 until an end was stamped
    std::uint32_t nNextEndStamp = 1;
    // The row's entries, one per target index below nEntries, as
    // CSightCache::Row last placed them: good for the sweep that asked for
    // the row.
    SSightPair* pPairs = nullptr;
    std::size_t nSide = 0;  // which of a pair's entries is this row's
    std::size_t nEntries = 0;
    // This row's words of its table's settled bits (bit j % 64 of word
    // j / 64 for entry j), as CSightCache::Row last placed them: good for
    // the sweep that asked for the row.
    std::uint64_t* pSettled = nullptr;
    std::size_t nSettledWords = 0;
    // The words of the contact bits, laid out as the settled ones.
    std::uint64_t* pSeen = nullptr;
    // The fill of the observer's contact list that the row's last sweep
    // added to (CUnitRefArray::GetFill); 0 before any.
    std::uint64_t nFill = 0;

    SSightEntry& Entry(std::size_t j) const { return pPairs[j].rows[nSide]; }

    // No look of the row is settled or seen.
    void ClearBits()
    {
        std::fill(pSettled, pSettled + nSettledWords, 0);
        std::fill(pSeen, pSeen + nSettledWords, 0);
    }

    // The stamp of the observer's end on the map of that sight generation:
    // the one it had while both are as they were, a new one when not.
    std::uint32_t StampEnd(const SSightEnd& observer, std::uint64_t nSightGeneration);
};

// The targets' stamps, one per target index: of what the effective
// distance takes of each (pLooks) and of its end (pEnds).
struct SSightStamps
{
    const std::uint32_t* pLooks = nullptr;
    const std::uint32_t* pEnds = nullptr;
    // The first look stamp this stamping gave: no entry can hold it or a
    // later one before this sweep's look at the pair (stamps are never
    // given twice), so the sweep works such a distance out without reading
    // the entry.
    std::uint32_t nFirstNewLook = 0;
};

// The sight line worked out, and kept in the entry under the two stamps
// when there is one.
int WorkOutSightLine(const CElevationMap& map, SSightEntry* pEntry, std::uint32_t nObserverStamp,
                     std::uint32_t nEndStamp, const SSightEnd& observer, const SSightEnd& target, float* pBearing,
                     float* pSlantRange, float* pVisibility);

// Bit for bit, so that -0 and 0, or two NaNs, are told apart exactly as
// the sight line could tell them apart.
inline bool IsSameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// The sight line (CElevationMap::HasLineOfSightEx) from the observer's end
// to the target's, answered from the entry when it was worked out for the
// ends of these stamps and worked out (and kept in it) when not; a null
// entry always works it out. Inline: the sweep asks it of nearly every
// pair and most are kept.
inline int SightLineOf(const CElevationMap& map, SSightEntry* pEntry, std::uint32_t nObserverStamp,
                       std::uint32_t nEndStamp, const SSightEnd& observer, const SSightEnd& target, float* pBearing,
                       float* pSlantRange, float* pVisibility)
{
    if (pEntry == nullptr || pEntry->nObserverStamp != nObserverStamp || pEntry->nEndStamp != nEndStamp)
        return WorkOutSightLine(map, pEntry, nObserverStamp, nEndStamp, observer, target, pBearing, pSlantRange,
                                pVisibility);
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
// as the sight lines are. The targets' ends are stamped the same way.
class CSightCache
{
public:
    // The row of observer nObserver against the nTargets units of the
    // target array (nTargetKind, nTargetArray), an entry per target index;
    // null while the cache is turned off.
    SSightRow* Row(int nTargetKind, int nTargetArray, int nObserver, int nTargets);
    // The targets' stamps, one per target index, after comparing what the
    // distance takes of each and its end with what they were last; null
    // stamps while the cache is turned off.
    SSightStamps StampTargets(int nTargetKind, int nTargetArray, const SSightTarget* pTargets,
                              const SSightEnd* pEnds, int nTargets);

private:
    struct STable
    {
        int nTargetKind;
        int nTargetArray;
        std::vector<SSightRow> rows;
        // The rows' entries, nColumns pairs for each two rows in turn
        // (SSightPair). A large battle's table spans megabytes, read all
        // over on every pass: on large pages, on which those reads miss
        // the processor's address translations far less often.
        std::vector<SSightPair, LargePageAllocator<SSightPair>> pairs;
        std::size_t nColumns = 0;
        std::vector<SSightTarget> targets;
        std::vector<std::uint32_t> stamps;
        std::uint32_t nNextStamp = 1;
        std::vector<SSightEnd> ends;
        std::vector<std::uint32_t> endStamps;
        std::uint32_t nNextEndStamp = 1;
        // The rows' settled bits, row after row, nSettledWords a row, and
        // their contact bits the same way.
        std::vector<std::uint64_t> settled;
        std::vector<std::uint64_t> seen;
        std::size_t nSettledWords = 0;
    };
    STable& Table(int nTargetKind, int nTargetArray);
    std::vector<STable> m_tables;
};

// Whether detection uses the kept answers (the default) or works out every
// sight line afresh (the reference path).
void SetSightCacheUsed(BOOL bUsed);
BOOL IsSightCacheUsed();
