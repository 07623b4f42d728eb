#pragma once
// A map point in metres placed on the map's picture and on its view: the
// elevation map holds the scale between metres and picture pixels, so
// without one a point has no place to be drawn or centred on.

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"

// Map metres to picture pixels; FALSE without a map or an elevation map.
inline BOOL MapPointToPicture(const CKDRGameMap* pMap, float fX, float fY, int& px, int& py)
{
    const CElevationMap* pElevation = pMap != nullptr ? pMap->GetElevationMap() : nullptr;
    if (pElevation == nullptr)
        return FALSE;
    pElevation->MapToPixel(fX, fY, &px, &py);
    return TRUE;
}

// Map metres to view pixels; FALSE without a map or an elevation map.
inline BOOL MapPointToView(const CKDRGameMap* pMap, float fX, float fY, int& vx, int& vy)
{
    int px = 0;
    int py = 0;
    if (!MapPointToPicture(pMap, fX, fY, px, py))
        return FALSE;
    pMap->PictureToView(px, py, &vx, &vy);
    return TRUE;
}
