// Drawing a path: its legs with the two pens of its table row, each node's
// icon with the icons of its orders over it (formation, toggles, start
// time) and, when asked, the first blocked point of each leg.
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "database/PieceArray.h"
#include "orders/NodeArray.h"
#include "platform/ui/DC.h"
#include "platform/ui/Display.h"
#include "shell/DrawService.h"

namespace
{
// The hierarchy level of a platoon, whose paths are drawn in yellow.
constexpr int PLATOON_LEVEL = 2;

// One row of the drawing table: the game map's numbered pens and the node icons.
struct PathStyle
{
    // This pen is drawn first along each leg; the narrow pen is then drawn over the same line.
    int nWidePen;
    int nNarrowPen;
    // These are the catalogue names of the node icon. The stop name is used for a node whose
    // orders hold a stop, the go name otherwise.
    const char* pszStopIcon;
    const char* pszGoIcon;
};

// Selection picks the strong colours. A path not drawn for an element is red when selected and
// grey when not, at any level. An element's path is yellow at the platoon level and blue at any
// other. For example, unselected, for an element, level 2 gives pens 13 and 14 with the light
// yellow icons.
PathStyle StyleFor(BOOL bSelected, BOOL bForElement, int nLevel)
{
    if (bSelected)
    {
        if (!bForElement)
            return {1, 2, "Stop Node Red", "Go Node Red"};
        if (nLevel == PLATOON_LEVEL)
            return {15, 14, "Stop Node Yellow", "Go Node Yellow"};
        return {7, 8, "Stop Node Blue", "Go Node Blue"};
    }
    if (!bForElement)
        return {3, 4, "Stop Node Grey", "Go Node Grey"};
    if (nLevel == PLATOON_LEVEL)
        return {13, 14, "Stop Node Light Yellow", "Go Node Light Yellow"};
    return {12, 14, "Stop Node Light Blue", "Go Node Light Blue"};
}

// The map point goes through the elevation map's pixel conversion, then into view coordinates.
// Without an elevation map the pixel stays (0, 0), so every point lands on the picture's origin.
void MapToView(const CKDRGameMap* pMap, float x, float y, int& vx, int& vy)
{
    int px = 0;
    int py = 0;
    if (const CElevationMap* pElevation = pMap->GetElevationMap())
        pElevation->MapToPixel(x, y, &px, &py);
    pMap->PictureToView(px, py, &vx, &vy);
}

// The back surface's device context, lent by the draw service when the map
// draws on its display.
CDC* LendDC(const CKDRGameMap* pMap)
{
    CDisplay* pDisplay = pMap->GetDisplay();
    CDrawService* pDraw = GetDrawService();
    // The draw service's surface is used only when that service draws on this map's display.
    // Otherwise the display lends its own surface DC, and there is none without a display.
    if (pDraw != nullptr && pDisplay != nullptr && pDraw->GetDisplay() == pDisplay)
        return pDraw->GetSurfaceDC();
    return pDisplay != nullptr ? pDisplay->GetSurfaceDC() : nullptr;
}

// Call this only after a DC was lent by LendDC. It takes the same branch, so the DC goes back to
// whichever surface lent it.
void ReturnDC(const CKDRGameMap* pMap)
{
    CDisplay* pDisplay = pMap->GetDisplay();
    CDrawService* pDraw = GetDrawService();
    if (pDraw != nullptr && pDisplay != nullptr && pDraw->GetDisplay() == pDisplay)
        pDraw->ReleaseSurfaceDC();
    else if (pDisplay != nullptr)
        pDisplay->ReleaseSurfaceDC();
}

// Places the sprite on the map point and draws it when it meets the picture.
void DrawClipped(CSprite* pSprite, float x, float y, CKDRGameMap* pMap)
{
    CDisplay* pDisplay = pMap->GetDisplay();
    CRect picture;
    if (pDisplay == nullptr || pDisplay->GetBackSurface() == nullptr || !pMap->GetPictureRect(&picture))
        return;
    // Without an elevation map the metres are truncated and used as pixels directly.
    int px = static_cast<int>(x);
    int py = static_cast<int>(y);
    if (CElevationMap* pElevation = pMap->GetElevationMap())
        pElevation->MapToPixel(x, y, &px, &py);
    pSprite->SetMapPosition(px, py, pMap->GetMapPicture());
    // This is the sprite's screen extent with its scale applied. A sprite that misses the picture
    // keeps its new position but is not drawn.
    const CRect sprite(pSprite->GetX(), pSprite->GetY(),
                       pSprite->GetX() + static_cast<int>(pSprite->GetWidth() * pSprite->GetScale()),
                       pSprite->GetY() + static_cast<int>(pSprite->GetHeight() * pSprite->GetScale()));
    CRect visible;
    if (!visible.IntersectRect(sprite, picture) || visible.IsRectEmpty())
        return;
    pSprite->Draw(pDisplay->GetBackSurface());
}
}  // namespace

// Nothing is drawn until the node's icon has been loaded. The one sprite's sheet and frame are
// switched to the style's stop or go icon on each call, so it serves every colour and both stop
// states.
void CNode::Draw(CKDRGameMap* pMap, BOOL bSelected, BOOL bForElement, int nLevel)
{
    if (!m_bIconLoaded || m_pIcon == nullptr || pMap == nullptr)
        return;
    const CDrawService* pDraw = GetDrawService();
    CPieceArray* pCatalogue = pDraw != nullptr ? pDraw->GetSymbolCatalogue() : nullptr;
    if (pCatalogue == nullptr)
        return;
    const PathStyle style = StyleFor(bSelected, bForElement, nLevel);
    int nFrame = 0;
    const int nList = pCatalogue->FindInLists(HasStop() ? style.pszStopIcon : style.pszGoIcon, &nFrame);
    if (nList == kUnset)
        return;
    CPiece* pPiece = pCatalogue->GetPiece(nList);
    if (pPiece == nullptr || pPiece->GetSurface() == nullptr)
        return;
    if (m_pIcon->GetSheet() != pPiece->GetSurface())
        m_pIcon->SetSheet(pPiece->GetSurface());
    m_pIcon->SetFrame(nFrame);
    DrawClipped(m_pIcon, m_fX, m_fY, pMap);
}

// The path is drawn in two passes: every leg through the lent DC first, then node icons, blocked
// marks and order icons on the back surface, so the icons lie over the lines.
void CNodeArray::Draw(CKDRGameMap* pMap, BOOL bCheckBlocked, BOOL bSelected, BOOL bForElement, int nLevel)
{
    if (GetSize() == 0 || pMap == nullptr)
        return;
    const PathStyle style = StyleFor(bSelected, bForElement, nLevel);
    CRect picture;
    pMap->GetPictureRect(&picture);

    if (CDC* pDC = LendDC(pMap))
    {
        CPen* pOldPen = pDC->GetCurrentPen();
        for (int i = 0; i < GetSize(); ++i)
        {
            const CNode* pNode = GetAt(i);
            // For node 0 the previous node is itself, which gives a leg of zero length at its
            // point.
            const CNode* pPrevious = GetAt(i > 0 ? i - 1 : 0);
            if (pNode == nullptr || pPrevious == nullptr)
                continue;
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            MapToView(pMap, pPrevious->m_fX, pPrevious->m_fY, x1, y1);
            MapToView(pMap, pNode->m_fX, pNode->m_fY, x2, y2);
            // A leg is skipped only when both of its ends lie beyond the same edge. The left and
            // top edges are taken as 0, not as the picture rectangle's left and top.
            if ((x1 < 0 && x2 < 0) || (x1 >= picture.right && x2 >= picture.right) || (y1 < 0 && y2 < 0) ||
                (y1 >= picture.bottom && y2 >= picture.bottom))
                continue;
            for (int nPen : {style.nWidePen, style.nNarrowPen})
            {
                pDC->SelectObject(pMap->GetNumberedPen(nPen));
                pDC->MoveTo(x1, y1);
                pDC->LineTo(x2, y2);
            }
        }
        // The old pen is put back before the DC is returned, since the last leg's narrow pen is
        // still selected.
        pDC->SelectObject(pOldPen);
        ReturnDC(pMap);
    }

    // While a node is being added, the last node follows the mouse and gets no icon, though the
    // first pass still drew its leg.
    const int nDrawn = m_bAdding ? GetSize() - 1 : GetSize();
    CSprite* pBlocked = nullptr;
    CElevationMap* pElevation = pMap->GetElevationMap();
    for (int i = 0; i < nDrawn; ++i)
    {
        CNode* pNode = GetAt(i);
        if (pNode == nullptr)
            continue;
        const CNode* pPrevious = GetAt(i - 1);
        // Only legs from node 1 on are checked, and only when an elevation map exists.
        if (bCheckBlocked && i > 0 && pPrevious != nullptr && pElevation != nullptr)
        {
            int bx = 0;
            int by = 0;
            // Leg ends are rounded to the nearest whole metre.
            if (pElevation->FindBlockedPoint(
                    static_cast<int>(pPrevious->m_fX + 0.5f), static_cast<int>(pPrevious->m_fY + 0.5f),
                    static_cast<int>(pNode->m_fX + 0.5f), static_cast<int>(pNode->m_fY + 0.5f), &bx, &by))
            {
                // One marker sprite is loaded on the first blocked leg and reused for every later
                // one; it is deleted when the call ends.
                if (pBlocked == nullptr)
                    pBlocked = LoadCatalogueSprite("Blocked Path Green");
                if (pBlocked != nullptr)
                    DrawClipped(pBlocked, static_cast<float>(bx), static_cast<float>(by), pMap);
            }
        }
        pNode->Draw(pMap, bSelected, bForElement, nLevel);
        // What the node tells its mover shows over the node: formation,
        // toggles and the time a stop waits for.
        for (int k = 0; k < pNode->m_pOrders->GetSize(); ++k)
        {
            if (CNodeOrder* pOrder = pNode->m_pOrders->GetAt(k))
                pOrder->DrawIcon(pNode->m_fX, pNode->m_fY, pMap, TRUE);
        }
    }
    delete pBlocked;
}
