// The questions movement, path building and the AI orders ask the help map.
#include "battlefield/AITerrainArray.h"

#include "battlefield/KDRGameMap.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/SegmentSteps.h"
#include "platform/core/Rounding.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pi and two pi in double precision, used by the route-heading comparison.
constexpr double kPi = 3.1415927;
constexpr double kTwoPi = 6.2831855;
// The windows of a route entry: within 45 degrees of the route's direction
// (60 for a marked route) joins it forward, within 45 degrees of the
// opposite (60 for a marked route) backward.
constexpr double kForwardWindow = 0.7853982;
constexpr double kForwardWindowMarked = 1.0471976;
constexpr double kBackwardWindow = 2.3561945;
constexpr double kBackwardWindowMarked = 2.0943952;

// Steps of the segment walk.
constexpr double kStep = SegmentSteps::kStepMetres;
// The obstacle test also runs halfway along each 10 m step, at this distance from the previous
// step point.
constexpr double kHalfStep = 5.0;

// Starts above both entry ranges, so the first entry that passes the checks always becomes the
// best.
constexpr float kNoBest = 99999.0f;

// A wide search for the support-by-fire searches: -pi..pi for the bearing
// differences, folding by whole turns.
constexpr float kSearchPi = 3.14159f;
constexpr float kSearchTwoPi = 6.283185f;

// The help map's own items of one kind, skipping null entries.
template <class Fn>
void ForEachItem(const CAITerrainArray& items, int kind, Fn fn)
{
    // The static_cast assumes that every non-null element is a CAITerrain. The kind test masks
    // bits, so a kind argument holding several kind bits would visit each of those kinds.
    for (CObject* pObject : items)
    {
        auto* pItem = static_cast<CAITerrain*>(pObject);
        if (pItem != nullptr && (pItem->GetKind() & kind) != 0)
            fn(pItem);
    }
}

// An angle difference brought into -pi..pi by whole turns.
float FoldDifference(float difference)
{
    // A wild angle would take forever to fold a turn at a time.
    if (!std::isfinite(difference))
        return difference;
    // Far outside -pi..pi, remainder first brings the value within about one turn. The loops then
    // fold by whole turns: 7.0 becomes 7.0 - 6.283185 = 0.716815.
    if (std::fabs(difference) > 64.0f * kSearchPi)
        difference = std::remainder(difference, kSearchTwoPi);
    while (difference < -kSearchPi)
        difference += kSearchTwoPi;
    while (difference > kSearchPi)
        difference -= kSearchTwoPi;
    return difference;
}

// The angle between a heading and a route's direction, 0 to pi.
double HeadingDifference(double heading, double direction)
{
    // The heading is raised until it is at least the direction, shifted so the direction is zero,
    // then folded into -pi..pi. For heading 0.1 and direction 6.0: 0.1 + 2pi = 6.383, minus 6.0
    // gives 0.383.
    double a = heading;
    if (std::isfinite(a) && std::isfinite(direction) && std::fabs(a - direction) > 64.0 * kPi)
        a = direction + std::remainder(a - direction, kTwoPi);
    while (a < direction)
        a += kTwoPi;
    a -= direction;
    while (a > kPi)
        a -= kTwoPi;
    return std::fabs(a);
}

float Distance(float x1, float y1, float x2, float y2)
{
    // The differences are taken in double before hypot, and only the result is narrowed to float.
    return static_cast<float>(std::hypot(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1));
}

// The map's point test as the route search asks it.
BOOL IsFree(const CKDRGameMap* pMap, float x, float y, CKDRObstacles* pObstacles, int moverFlags, int moverSide)
{
    // With no map every point counts as free, so the route search then filters only on distance
    // and heading.
    return pMap == nullptr || !pMap->IsPointBlocked(x, y, pObstacles, moverFlags, moverSide, kUnset);
}
}  // namespace

BOOL CAITerrainArray::IsBlockedAt(float x, float y, CAITerrainRegion** ppItem, int moverFlags) const
{
    // Later blocking regions overwrite earlier ones, so the region reported is the last blocking
    // one in array order.
    CAITerrainRegion* pBlocking = nullptr;
    for (CObject* pObject : *this)
    {
        auto* pItem = static_cast<CAITerrain*>(pObject);
        if (pItem == nullptr)
            continue;
        const int kind = pItem->GetKind();
        // Regions are matched by a bit test, while routes must have exactly the route kind.
        if ((kind & CAITerrain::kKindRegion) != 0 && pItem->HitTest(x, y))
        {
            auto* pRegion = static_cast<CAITerrainRegion*>(pItem);
            if (pRegion->Blocks(moverFlags))
                pBlocking = pRegion;
        }
        else if (kind == CAITerrain::kKindRoute &&
                 (static_cast<CAITerrainRoute*>(pItem)->GetRouteFlags() & CAITerrain::kMoverAll) ==
                     CAITerrain::kMoverAll &&
                 (moverFlags & CAITerrain::kMoverAll) == CAITerrain::kMoverAll && pItem->HitTest(x, y))
        {
            // A route for every mover clears every region, before or after it.
            if (ppItem != nullptr)
                *ppItem = nullptr;
            // This returns at once, even when a blocking region was already found earlier in the
            // loop, and it clears the reported region.
            return FALSE;
        }
    }
    if (ppItem != nullptr)
        *ppItem = pBlocking;
    return pBlocking != nullptr;
}

BOOL CAITerrainArray::FindSegmentBlock(float startX, float startY, float endX, float endY, float* hitX, float* hitY,
                                       CKDRObstacles* pObstacles, const CKDRGameMap* pMap, int moverFlags,
                                       int moverSide, CAITerrainRegion** ppItem, CObstacle** ppObstacle, int* pMarker,
                                       int abilityMask) const
{
    // An unblockable mover returns before the steps are worked out, so no SegmentSteps is built
    // for it.
    if ((moverFlags & CAITerrain::kMoverUnblockable) != 0)
        return FALSE;
    return FindSegmentBlock(SegmentSteps(startX, startY, endX, endY), startX, startY, hitX, hitY, pObstacles, pMap,
                            moverFlags, moverSide, ppItem, ppObstacle, pMarker, abilityMask);
}

BOOL CAITerrainArray::FindSegmentBlock(const SegmentSteps& steps, float startX, float startY, float* hitX,
                                       float* hitY, CKDRObstacles* pObstacles, const CKDRGameMap* pMap, int moverFlags,
                                       int moverSide, CAITerrainRegion** ppItem, CObstacle** ppObstacle, int* pMarker,
                                       int abilityMask) const
{
    // These early returns leave every output untouched. Past this point the outputs are first
    // reset, so a FALSE result still overwrites them.
    if ((moverFlags & CAITerrain::kMoverUnblockable) != 0 || steps.bShort)
        return FALSE;

    auto report = [&](float x, float y, CAITerrainRegion* pRegion, CObstacle* pObstacle, int marker)
    {
        if (hitX != nullptr)
            *hitX = x;
        if (hitY != nullptr)
            *hitY = y;
        if (ppItem != nullptr)
            *ppItem = pRegion;
        if (ppObstacle != nullptr)
            *ppObstacle = pObstacle;
        if (pMarker != nullptr)
            *pMarker = marker;
    };
    // The outputs are reset to unset coordinates, no region, no obstacle and marker 0, so a walk
    // that finds nothing reports that.
    report(kUnsetFloat, kUnsetFloat, nullptr, nullptr, 0);

    if (steps.nSteps <= 0)
        return FALSE;
    const double s = steps.dSin;
    const double c = steps.dCos;
    float cx = startX;
    float cy = startY;
    for (int i = 0; i < steps.nSteps; ++i)
    {
        // Sine moves x and cosine moves y, so the angle is measured from the +y axis. With s = 1
        // and c = 0 from (0,0), the step points are (10,0), (20,0) and so on, and the half-step
        // points are (5,0), (15,0) and so on.
        const float px = static_cast<float>(cx + kStep * s);
        const float py = static_cast<float>(cy + kStep * c);
        CAITerrainRegion* pRegion = nullptr;
        if (IsBlockedAt(px, py, &pRegion, moverFlags) && pRegion != nullptr)
        {
            report(px, py, pRegion, nullptr, pRegion->IsMarked());
            return TRUE;
        }
        if (pObstacles != nullptr)
        {
            // Within one step, the region test at the step point comes first, then obstacles at
            // the half-step point, then obstacles at the step point. A region at (10,0) is
            // therefore reported before an obstacle at (5,0).
            const float mx = static_cast<float>(cx + kHalfStep * s);
            const float my = static_cast<float>(cy + kHalfStep * c);
            CObstacle* pObstacle = nullptr;
            if (pObstacles->IsBlocked(mx, my, pMap, moverFlags, pObstacle, moverSide, abilityMask))
            {
                report(mx, my, nullptr, pObstacle, 0);
                return TRUE;
            }
            // The pointer is cleared again so the second obstacle test starts from null, like the
            // first.
            pObstacle = nullptr;
            if (pObstacles->IsBlocked(px, py, pMap, moverFlags, pObstacle, moverSide, abilityMask))
            {
                report(px, py, nullptr, pObstacle, 0);
                return TRUE;
            }
        }
        cx = px;
        cy = py;
    }
    return FALSE;
}

BOOL CAITerrainArray::FindRouteEntry(float x, float y, float heading, int moverFlags, int moverSide,
                                     const CKDRGameMap* pMap, CKDRObstacles* pObstacles, float* entryX, float* entryY,
                                     int* pReverse, int* pEntryIndex, CAITerrainRoute** ppRoute, BOOL bWide) const
{
    const float range = bWide ? kRouteEntryWideRange : kRouteEntryRange;
    float best = kNoBest;
    float bestX = kUnsetFloat;
    float bestY = kUnsetFloat;
    int bestIndex = -1;
    int bestReverse = 0;
    CAITerrainRoute* pBest = nullptr;

    ForEachItem(*this, CAITerrain::kKindRoute,
                [&](CAITerrain* pItem)
                {
                    auto* pRoute = static_cast<CAITerrainRoute*>(pItem);
                    const std::vector<AIRoutePoint>& points = pRoute->GetPoints();
                    const int n = static_cast<int>(points.size());
                    // The route's direction runs from its first point to its last, with atan2(dx,
                    // dy) matching the walk's sine-for-x convention. A route with no points yields
                    // no entries, because the index loop below needs at least two points.
                    const double direction = n > 0 ? std::atan2(static_cast<double>(points.back().x) - points.front().x,
                                                                static_cast<double>(points.back().y) - points.front().y)
                                                   : static_cast<double>(kUnsetFloat);
                    const double a = HeadingDifference(heading, direction);
                    const BOOL marked = pRoute->IsMarked();
                    // A heading difference of at most 45 degrees (60 degrees for a marked route)
                    // allows a forward join. A difference of at least 135 degrees (more than 120
                    // degrees for a marked route) allows a backward join. A route outside both
                    // windows is skipped, even in the wide search.
                    const BOOL forward = a <= kForwardWindow || (a <= kForwardWindowMarked && marked);
                    const BOOL backward = a >= kBackwardWindow || (a > kBackwardWindowMarked && marked);
                    if (!forward && !backward)
                        return;

                    // Pass 0 looks for forward entries and pass 1 for backward ones. Without
                    // bWide, a pass runs only when its window matched.
                    for (int pass = 0; pass < 2; ++pass)
                    {
                        const BOOL reverse = pass == 1;
                        if (!bWide && (reverse ? !backward : !forward))
                            continue;
                        for (int i = 0; i <= n - 2; ++i)
                        {
                            // Neither pass takes the point that ends the route in its direction of
                            // travel. With four points, forward entries are indices 0, 1 and 2,
                            // and backward entries are 3, 2 and 1. The far end is then point 0.
                            const int index = reverse ? std::max(n - 1 - i, 0) : i;
                            const AIRoutePoint& entry = points[static_cast<size_t>(index)];
                            const AIRoutePoint& farEnd = reverse ? points.front() : points.back();
                            const float ex = static_cast<float>(entry.x);
                            const float ey = static_cast<float>(entry.y);
                            // A point with a negative coordinate is never taken as an entry. This
                            // is also why the found test below can rely on the sign of the best
                            // coordinates.
                            if (ex < 0.0f || ey < 0.0f)
                                continue;
                            const float d = Distance(x, y, ex, ey);
                            // The negated comparison also rejects a NaN distance. Because the test
                            // is strict, a later entry at the same distance does not replace an
                            // earlier one.
                            if (!(d < best) || d > range)
                                continue;
                            // Both the entry and the far end of the route in the joining direction
                            // must pass the map's point test before the candidate is kept.
                            if (!IsFree(pMap, ex, ey, pObstacles, moverFlags, moverSide) ||
                                !IsFree(pMap, static_cast<float>(farEnd.x), static_cast<float>(farEnd.y), pObstacles,
                                        moverFlags, moverSide))
                                continue;
                            best = d;
                            bestX = ex;
                            bestY = ey;
                            bestIndex = index;
                            bestReverse = reverse ? 1 : 0;
                            pBest = pRoute;
                        }
                    }
                });

    // Recorded entries always have non-negative coordinates, so this is FALSE only when no entry
    // was recorded. In that case the index stays -1 and the reverse flag stays 0.
    const BOOL found = bestX >= 0.0f && bestY >= 0.0f && pBest != nullptr;
    if (!found)
    {
        bestX = kUnsetFloat;
        bestY = kUnsetFloat;
        pBest = nullptr;
    }
    if (entryX != nullptr)
        *entryX = bestX;
    if (entryY != nullptr)
        *entryY = bestY;
    if (pEntryIndex != nullptr)
        *pEntryIndex = bestIndex;
    if (pReverse != nullptr)
        *pReverse = bestReverse;
    if (ppRoute != nullptr)
        *ppRoute = pBest;
    return found;
}

void CAITerrainArray::FindSBFPositionsNear(CAITerrainArray* pResult, float x, float y, float maxDistance, float targetX,
                                           float targetY) const
{
    if (pResult == nullptr)
        return;
    // The result is marked as borrowing before anything is added, so emptying or deleting it never
    // deletes the help map's items.
    pResult->SetBorrowsItems(TRUE);
    ForEachItem(*this, CAITerrain::kKindSBF,
                [&](CAITerrain* pItem)
                {
                    auto* pSBF = static_cast<CAITerrainSBF*>(pItem);
                    const float cx = pSBF->GetCenterX();
                    const float cy = pSBF->GetCenterY();
                    if (Distance(x, y, cx, cy) > maxDistance)
                        return;
                    // This is the bearing from the item's centre to the target. It is compared
                    // with the item's facing after folding.
                    const float bearing = static_cast<float>(
                        std::atan2(static_cast<double>(targetX) - cx, static_cast<double>(targetY) - cy));
                    if (std::fabs(FoldDifference(pSBF->GetFacing() - bearing)) > kSBFFacingTolerance)
                        return;
                    // A range of 0 means the range is not checked. For a target 400 m away with
                    // range 300, 0.75 × 400 = 300 ≤ 300, so the item is added.
                    if (pSBF->GetRange() == 0.0f || 0.75f * Distance(cx, cy, targetX, targetY) <= pSBF->GetRange())
                        pResult->Add(pSBF);
                });
}

void CAITerrainArray::FindSBFPositionsFacing(CAITerrainArray* pResult, float x, float y, float maxDistance,
                                             float bearing, int mask) const
{
    if (pResult == nullptr)
        return;
    pResult->SetBorrowsItems(TRUE);
    ForEachItem(*this, CAITerrain::kKindSBF,
                [&](CAITerrain* pItem)
                {
                    auto* pSBF = static_cast<CAITerrainSBF*>(pItem);
                    const float d = Distance(x, y, pSBF->GetCenterX(), pSBF->GetCenterY());
                    if (d > maxDistance)
                        return;
                    if (std::fabs(FoldDifference(pSBF->GetFacing() - bearing)) > kSBFFacingTolerance)
                        return;
                    if (pSBF->GetPositionCount() > 0)
                    {
                        const int combined = pSBF->GetCombinedFlags();
                        // The mask is applied only when the item has positions and both the
                        // combined flags and the mask are positive. Otherwise the item passes.
                        if (combined > 0 && mask > 0 && (combined & mask) == 0)
                            return;
                    }
                    // Items already in the result, including those from earlier calls, are
                    // skipped, so each item appears once.
                    if (pResult->Find(pSBF) >= 0)
                        return;
                    // Nearest first; an item as near as one found earlier goes before it.
                    int at = pResult->GetSize();
                    // The new item goes before the first support-by-fire entry at least as far as
                    // d, and other kinds are passed over. With entries at 50 m and 120 m, a new
                    // item at 120 m is inserted at index 1.
                    for (int i = 0; i < pResult->GetSize(); ++i)
                    {
                        const CAITerrain* pOther = pResult->GetAt(i);
                        if (pOther == nullptr || pOther->GetKind() != CAITerrain::kKindSBF)
                            continue;
                        const auto* pOtherSBF = static_cast<const CAITerrainSBF*>(pOther);
                        if (Distance(x, y, pOtherSBF->GetCenterX(), pOtherSBF->GetCenterY()) >= d)
                        {
                            at = i;
                            break;
                        }
                    }
                    pResult->InsertAt(at, pSBF);
                });
}

void CAITerrainArray::FindIFPositions(CAITerrainArray* pResult, float x, float y, float lo, float hi,
                                      float nearDistance, float farDistance) const
{
    // The indirect-fire position bit of a support-by-fire position.
    constexpr int kIndirectFirePosition = 0x2;
    if (pResult == nullptr)
        return;
    pResult->SetBorrowsItems(TRUE);
    // The window bounds are folded once, outside the loop, to match atan2's -pi..pi range.
    const float from = FoldDifference(lo);
    const float to = FoldDifference(hi);
    ForEachItem(*this, CAITerrain::kKindSBF,
                [&](CAITerrain* pItem)
                {
                    auto* pSBF = static_cast<CAITerrainSBF*>(pItem);
                    if ((pSBF->GetCombinedFlags() & kIndirectFirePosition) == 0)
                        return;
                    const float cx = pSBF->GetCenterX();
                    const float cy = pSBF->GetCenterY();
                    const float d = Distance(x, y, cx, cy);
                    if (d < nearDistance || d > farDistance)
                        return;
                    // This is the bearing from (x, y) to the item's centre, in the same atan2(dx,
                    // dy) convention as the bounds.
                    const float bearing =
                        static_cast<float>(std::atan2(static_cast<double>(cx) - x, static_cast<double>(cy) - y));
                    // When from > to, the window wraps through ±pi. For lo 3.0 and hi -3.0, a
                    // bearing of 3.1 is in the window, while a bearing of 0 is not.
                    const BOOL inWindow =
                        from <= to ? bearing >= from && bearing <= to : bearing >= from || bearing <= to;
                    if (inWindow)
                        pResult->Add(pSBF);
                });
}
