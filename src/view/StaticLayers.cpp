/*
 * Caches the map's static layers. Draw builds a Key of everything they depend on. When that key
 * equals the kept one and neither surface is lost, Draw copies the kept surface onto the back
 * surface. Otherwise it draws the map and drawOver afresh, counts the draw, and copies the result
 * into the kept surface. Drop only clears m_bKept; Release also frees the surface.
 */
#include "view/StaticLayers.h"

#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "platform/ui/Display.h"

CStaticLayers::CStaticLayers() = default;

CStaticLayers::~CStaticLayers() = default;

CStaticLayers::Key CStaticLayers::KeyOf(const CKDRGameMap* pMap, const CSurface* pBack, BOOL bGrid,
                                        const CDrawingLook& overLook)
{
    Key key;
    key.pMap = pMap;
    key.dwLook = pMap->GetLookRevision();
    key.pBack = pBack;
    key.nBackWidth = pBack->GetWidth();
    key.nBackHeight = pBack->GetHeight();
    key.nMode = pMap->GetMapDisplayMode();
    key.pTiles = pMap->GetTileSurface();
    key.pOverlay = pMap->GetOverlaySurface();
    key.bGrid = bGrid;
    key.over = overLook;
    // Without a map picture these fields keep their defaults, though Draw never builds a key for
    // such a map.
    if (const CMapPicture* pPicture = pMap->GetMapPicture())
    {
        key.fZoom = pPicture->GetZoom();
        key.nScrollX = pPicture->GetScrollX();
        key.nScrollY = pPicture->GetScrollY();
        key.nOriginX = pPicture->GetOriginX();
        key.nOriginY = pPicture->GetOriginY();
        key.nDisplayWidth = pPicture->GetDisplayWidth();
        key.nDisplayHeight = pPicture->GetDisplayHeight();
    }
    return key;
}

void CStaticLayers::Drop() { m_bKept = FALSE; }

void CStaticLayers::Release()
{
    Drop();
    m_pKept.reset();
}

void CStaticLayers::Draw(CKDRGameMap* pMap, CSurface* pBack, BOOL bGrid, const CDrawingLook& overLook,
                         const std::function<void()>& drawOver)
{
    if (pMap == nullptr || pBack == nullptr)
        return;
    const int nFlags = bGrid ? CKDRGameMap::kDrawGrid : 0;
    const CMapPicture* pPicture = pMap->GetMapPicture();
    // With no picture, the map is drawn every time and nothing is kept.
    if (pPicture == nullptr)
    {
        pMap->DrawMap(pBack, nFlags);
        if (drawOver)
            drawOver();
        return;
    }
    const CRect rcWhole(0, 0, pBack->GetWidth(), pBack->GetHeight());
    const Key key = KeyOf(pMap, pBack, bGrid, overLook);
    // If the copy fails, Draw falls through to a full draw.
    if (m_bKept && key == m_key && !m_pKept->IsLost() && !pBack->IsLost() &&
        m_pKept->BltOverDrawn(pBack) == DD_OK)
        return;

    // Lost surfaces restore themselves while they are drawn, but what is
    // drawn then misses them: such a drawing is shown once and not kept.
    const CSurface* pTiles = pPicture->GetTileSheet();
    const CSurface* pOverlay = pMap->GetOverlaySurface();
    const BOOL bWhole =
        !pBack->IsLost() && (pTiles == nullptr || !pTiles->IsLost()) && (pOverlay == nullptr || !pOverlay->IsLost());
    // Cleared before drawing, so any return below leaves the old copy unused.
    m_bKept = FALSE;
    ++m_nDrawn;
    pMap->DrawMap(pBack, nFlags);
    if (drawOver)
        drawOver();
    if (!bWhole || rcWhole.IsRectEmpty())
        return;
    // A surface for another display or another size is made again. If making it fails, the surface
    // is dropped and nothing is kept.
    if (m_pKept == nullptr || m_pKept->GetDisplay() != pBack->GetDisplay() || m_pKept->GetWidth() != rcWhole.right ||
        m_pKept->GetHeight() != rcWhole.bottom)
    {
        m_pKept = std::make_unique<CSurface>();
        if (!m_pKept->Create(pBack->GetDisplay(), rcWhole.right, rcWhole.bottom))
        {
            m_pKept.reset();
            return;
        }
    }
    if (pBack->Blt(rcWhole, m_pKept.get(), rcWhole, FALSE) != DD_OK)
        return;
    // The key is stored only after the copy succeeds, so while m_bKept is set, m_key describes
    // what m_pKept holds.
    m_key = key;
    m_bKept = TRUE;
}
