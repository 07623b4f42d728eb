#pragma once
// The terrain and help-map questions the fire-position, obstacle-line and
// breach-lane calculations ask. They go through this interface so that a
// benchmark can record what a calculation asks and replay it bare; the
// plain form forwards to the game map unchanged.

#include "orders/RouteQueries.h"

class CAITerrainArray;

class CAIPositionQueries : public CRouteQueries
{
public:
    explicit CAIPositionQueries(CKDRGameMap* pMap) : CRouteQueries(pMap) {}

    // New arrays the caller owns, borrowing the help map's items; null
    // without a map.
    virtual CAITerrainArray* FindSBFPositionsNear(float x, float y, float radius, float targetX,
                                                  float targetY) const;
    virtual CAITerrainArray* FindIFPositions(float x, float y, float lo, float hi, float nearDistance,
                                             float farDistance) const;
};
