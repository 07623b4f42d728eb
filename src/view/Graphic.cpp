/*
 * Implements the overlay drawings declared in Graphic.h. The kinds store their numbers as 16-bit
 * words, draw themselves on a device context lent by the game map, and answer the overlay editor's
 * centring, moving, containment and hit tests in picture pixels. Drawing converts picture points
 * to view pixels through the map and leaves out what falls outside the visible view rectangle.
 * Moves share the base class's reference point: MoveTo asks TakeReference for the offset since the
 * last reference and shifts by it, so m_nRefX and m_nRefY must hold the drag's starting point
 * before the first call. AddLook writes the fields Draw reads, kind first.
 */
#include "view/Graphic.h"

#include "battlefield/KDRGameMap.h"
#include "platform/ui/DC.h"
#include "view/DrawingLook.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

IMPLEMENT_SERIAL(CGraphic, CObject, 1)
IMPLEMENT_SERIAL(CStroke, CObject, 1)
IMPLEMENT_SERIAL(CStrokeArray, CGraphic, 1)
IMPLEMENT_SERIAL(CRectangle, CGraphic, 1)
IMPLEMENT_SERIAL(CCircle, CRectangle, 1)
IMPLEMENT_SERIAL(CText, CGraphic, 1)

namespace
{
// The game map's numbered pens that outline selection handles: a dark
// heavy one under a light thin one.
constexpr int kHandlePenOuter = 7;
constexpr int kHandlePenInner = 8;
// Half the side of a handle square, in view pixels.
constexpr int kHandleHalf = 4;
// Size of the buffer CRectangle::DrawHandles passes to GetHandlePoints; the rectangle and the
// ellipse each fill four entries.
constexpr int kMaxHandles = 4;

// Every number of a "*.gra" file is a signed 16-bit word.
void StoreWord(CArchive& ar, int value) { ar << static_cast<short>(value); }

// The stored short is widened with its sign, so a coordinate of 40000 saved through StoreWord
// comes back as 40000 − 65536 = −25536.
int LoadWord(CArchive& ar)
{
    short value = 0;
    ar >> value;
    return value;
}

// The visible part of the map view, in view pixels.
CRect VisibleRect(const CKDRGameMap* pMap)
{
    const CSize size = pMap->GetVisibleViewSize();
    return CRect(0, 0, size.cx, size.cy);
}

// IntersectRect answers zero when the common part is empty, so a rectangle with no width or height
// never counts as overlapping; this is why Draw widens flat stroke segments.
BOOL Overlaps(const CRect& rc, const CRect& rcVisible)
{
    CRect rcCommon;
    return rcCommon.IntersectRect(rc, rcVisible);
}

CPoint ToView(const CKDRGameMap* pMap, int x, int y)
{
    CPoint pt;
    // PictureToView writes the two view coordinates straight into the point's members.
    pMap->PictureToView(x, y, &pt.x, &pt.y);
    return pt;
}

// A picture rectangle in view pixels, normalised.
CRect ToView(const CKDRGameMap* pMap, const CRect& rc)
{
    // Each corner is converted on its own and the result normalised, so a picture rectangle stored
    // with right < left or bottom < top still gives a positive width and height.
    CRect rcView(ToView(pMap, rc.left, rc.top), ToView(pMap, rc.right, rc.bottom));
    rcView.NormalizeRect();
    return rcView;
}

// Outlines the handle squares twice, with the two handle pens.
void DrawHandleSquares(CKDRGameMap* pMap, const CPoint* pPoints, int nCount)
{
    // Without a lent context nothing is drawn and nothing needs returning.
    CDC* pDC = pMap->LendDC();
    if (pDC == nullptr)
        return;
    const CRect rcVisible = VisibleRect(pMap);
    // A null brush keeps each square hollow so the map shows through it.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    // Selecting the outer pen here captures the pen to restore; the loop selects each pass's pen
    // again itself.
    CPen* pOldPen = pDC->SelectObject(pMap->GetNumberedPen(kHandlePenOuter));
    // Every square gets the dark heavy pen in the first pass and the light thin one in the second,
    // so each light outline lies on top of its dark one.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        pDC->SelectObject(pMap->GetNumberedPen(nPass == 0 ? kHandlePenOuter : kHandlePenInner));
        for (int i = 0; i < nCount; ++i)
        {
            const CPoint pt = ToView(pMap, pPoints[i].x, pPoints[i].y);
            // Only the handle's centre is tested: a handle whose centre is just inside the view
            // edge is drawn although part of its 8-pixel square lies outside, and one whose centre
            // is just outside is not drawn at all.
            if (rcVisible.PtInRect(pt))
                pDC->Rectangle(pt.x - kHandleHalf, pt.y - kHandleHalf, pt.x + kHandleHalf, pt.y + kHandleHalf);
        }
    }
    // The old pen and brush go back into the context before it is returned to the map.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(dynamic_cast<CBrush*>(pOldBrush));
    pMap->ReturnDC();
}

// Edges may lie on the bounds; any side beyond them fails. Callers pass normalised rectangles.
BOOL Inside(const CRect& rc, int left, int top, int right, int bottom)
{
    return rc.left >= left && rc.right <= right && rc.top >= top && rc.bottom <= bottom;
}

// Whether (x, y) lies inside the ellipse inscribed in the rectangle.
BOOL InEllipse(const CRect& rc, int x, int y)
{
    // Semi-axes of the inscribed ellipse; the point is scaled so that the ellipse becomes a unit
    // circle.
    const double rx = (rc.right - rc.left) / 2.0;
    const double ry = (rc.bottom - rc.top) / 2.0;
    // An ellipse with no width or height has no inside. CCircle::HitTest relies on this when the
    // pen width is half the size or more: the deflated inner rectangle then has negative size, so
    // the whole outer ellipse counts as outline.
    if (rx <= 0.0 || ry <= 0.0)
        return FALSE;
    const double dx = (x - (rc.left + rc.right) / 2.0) / rx;
    const double dy = (y - (rc.top + rc.bottom) / 2.0) / ry;
    // Example: rectangle (0,0)-(20,10), point (15,5): rx = 10, ry = 5, dx = 0.5, dy = 0, sum 0.25
    // ≤ 1, so the point is inside.
    return dx * dx + dy * dy <= 1.0;
}
}  // namespace

// ---------------------------------------------------------------------------
// CGraphic

void CGraphic::Draw(CKDRGameMap*, int) {}
// The base drawing draws nothing and does not move. It is never hit or contained, and its look is
// its kind code 0 alone.
void CGraphic::CenterOn(int, int) {}
void CGraphic::DrawHandles(CKDRGameMap*) {}
void CGraphic::MoveTo(int, int) {}
BOOL CGraphic::IsInRect(int, int, int, int) const { return FALSE; }
BOOL CGraphic::HitTest(int, int) const { return FALSE; }
void CGraphic::SetPenWidth(int) {}
void CGraphic::AddLook(CDrawingLook& look) const { look.Add(GetType()); }

CPoint CGraphic::TakeReference(int x, int y)
{
    // Example: reference (10,10) and a call with (13,8) give the offset (3,−2), and the reference
    // becomes (13,8). A second call with the same point answers (0,0), so a drag's successive
    // moves add up to the whole distance only once.
    const CPoint offset(x - m_nRefX, y - m_nRefY);
    m_nRefX = x;
    m_nRefY = y;
    return offset;
}

// ---------------------------------------------------------------------------
// CStroke

void CStroke::Serialize(CArchive& ar)
{
    // x then y, each as a 16-bit word; loading reads them in the same order.
    if (ar.IsStoring())
    {
        StoreWord(ar, m_x);
        StoreWord(ar, m_y);
    }
    else
    {
        m_x = LoadWord(ar);
        m_y = LoadWord(ar);
    }
}

// ---------------------------------------------------------------------------
// CStrokeArray

void CStrokeArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The pen width precedes the points, which go through the point array's own Serialize; the
        // load branch must keep this order.
        StoreWord(ar, m_nPenWidth);
        m_points.Serialize(ar);
    }
    else
    {
        m_nPenWidth = LoadWord(ar);
        m_points.Serialize(ar);
    }
}

void CStrokeArray::Draw(CKDRGameMap* pMap, int nSet)
{
    // Nothing is drawn without a map or with no points.
    if (pMap == nullptr || m_points.GetSize() == 0)
        return;
    CDC* pDC = pMap->LendDC();
    if (pDC == nullptr)
        return;
    const CRect rcVisible = VisibleRect(pMap);
    // The pen comes from the map by width and colour set; the previous pen is restored after the
    // loop.
    CPen* pOldPen = pDC->SelectObject(pMap->GetPen(m_nPenWidth, nSet));
    CPoint ptLast;
    BOOL bFirst = TRUE;
    for (const CObject* pObject : m_points)
    {
        const auto* pPoint = static_cast<const CStroke*>(pObject);
        // A null entry is skipped without breaking the line: the next real point joins the last
        // one drawn.
        if (pPoint == nullptr)
            continue;
        const CPoint pt = ToView(pMap, pPoint->m_x, pPoint->m_y);
        // The first real point only places the pen; every later one ends a segment from ptLast.
        if (bFirst)
        {
            pDC->MoveTo(pt);
            bFirst = FALSE;
        }
        else
        {
            // The segment's bounding rectangle in view pixels decides whether the segment is
            // drawn.
            CRect rcSegment(ptLast, pt);
            rcSegment.NormalizeRect();
            // A level or upright segment has no area: give it one pixel.
            if (rcSegment.Width() == 0)
                ++rcSegment.right;
            if (rcSegment.Height() == 0)
                ++rcSegment.bottom;
            // A segment outside the visible view is not drawn, but the pen is still moved to its
            // end so the next visible segment starts from the right point.
            if (Overlaps(rcSegment, rcVisible))
                pDC->LineTo(pt);
            else
                pDC->MoveTo(pt);
        }
        ptLast = pt;
    }
    pDC->SelectObject(pOldPen);
    pMap->ReturnDC();
}

void CStrokeArray::AddLook(CDrawingLook& look) const
{
    CGraphic::AddLook(look);
    // Pen width, then the count of real points ahead of their coordinates, so arrays with
    // different point counts cannot give the same bytes.
    look.Add(m_nPenWidth);
    // Draw passes over missing points.
    int nPoints = 0;
    for (const CObject* pObject : m_points)
        nPoints += pObject != nullptr ? 1 : 0;
    look.Add(nPoints);
    for (const CObject* pObject : m_points)
    {
        if (const auto* pPoint = static_cast<const CStroke*>(pObject))
        {
            look.Add(pPoint->m_x);
            look.Add(pPoint->m_y);
        }
    }
}

void CStrokeArray::Offset(int dx, int dy)
{
    for (const CObject* pObject : m_points)
    {
        // Points are changed through the array's const view; null entries are left alone.
        auto* pPoint = const_cast<CStroke*>(static_cast<const CStroke*>(pObject));
        if (pPoint == nullptr)
            continue;
        pPoint->m_x += dx;
        pPoint->m_y += dy;
    }
}

CPoint CStrokeArray::GetCenter() const
{
    // The bounds start inverted so the first real point sets all four.
    CRect rcBounds(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    BOOL bAny = FALSE;
    for (const CObject* pObject : m_points)
    {
        const auto* pPoint = static_cast<const CStroke*>(pObject);
        if (pPoint == nullptr)
            continue;
        rcBounds.left = std::min(rcBounds.left, pPoint->m_x);
        rcBounds.top = std::min(rcBounds.top, pPoint->m_y);
        rcBounds.right = std::max(rcBounds.right, pPoint->m_x);
        rcBounds.bottom = std::max(rcBounds.bottom, pPoint->m_y);
        bAny = TRUE;
    }
    // An array with no real points reports (0,0).
    if (!bAny)
        return CPoint(0, 0);
    // Centre of the bounding box, not the mean of the points: (0,0), (10,0) and (10,4) give bounds
    // 0..10 by 0..4 and centre (5,2). Integer division truncates, so bounds −3..0 give −1.
    return CPoint((rcBounds.left + rcBounds.right) / 2, (rcBounds.top + rcBounds.bottom) / 2);
}

void CStrokeArray::CenterOn(int x, int y)
{
    if (m_points.GetSize() == 0)
        return;
    // Shifts every point by the distance from the current centre to (x,y): centre (5,2) and target
    // (20,20) give an offset of (15,18).
    const CPoint ptCenter = GetCenter();
    Offset(x - ptCenter.x, y - ptCenter.y);
}

void CStrokeArray::MoveTo(int x, int y)
{
    // Shifts by the offset since the last reference; see TakeReference.
    const CPoint offset = TakeReference(x, y);
    Offset(offset.x, offset.y);
}

void CStrokeArray::DrawHandles(CKDRGameMap* pMap)
{
    if (pMap == nullptr)
        return;
    // One handle square per real point, each drawn with its own loan of the context.
    for (const CObject* pObject : m_points)
    {
        const auto* pPoint = static_cast<const CStroke*>(pObject);
        if (pPoint != nullptr)
        {
            const CPoint pt(pPoint->m_x, pPoint->m_y);
            DrawHandleSquares(pMap, &pt, 1);
        }
    }
}

BOOL CStrokeArray::IsInRect(int left, int top, int right, int bottom) const
{
    // Every real point must lie within the bounds, edges included; an array with no real points
    // counts as contained.
    for (const CObject* pObject : m_points)
    {
        const auto* pPoint = static_cast<const CStroke*>(pObject);
        if (pPoint != nullptr &&
            (pPoint->m_x < left || pPoint->m_x > right || pPoint->m_y < top || pPoint->m_y > bottom))
            return FALSE;
    }
    return TRUE;
}

BOOL CStrokeArray::HitTest(int x, int y) const
{
    // Tests each segment between consecutive real points, so an array with a single point is never
    // hit.
    const double w = m_nPenWidth;
    const CStroke* pLast = nullptr;
    for (const CObject* pObject : m_points)
    {
        const auto* pPoint = static_cast<const CStroke*>(pObject);
        if (pPoint == nullptr)
            continue;
        if (pLast != nullptr)
        {
            const double x0 = pLast->m_x;
            const double y0 = pLast->m_y;
            const double x1 = pPoint->m_x;
            const double y1 = pPoint->m_y;
            // An upright segment has no y for a given x and would divide by zero, so it is tested
            // by horizontal distance instead.
            if (x0 != x1)
            {
                // The line's y at x: the test takes the vertical distance to it within the pen
                // width, while x lies in the segment's span widened by the pen width. Example:
                // segment (0,0)-(10,10), width 1, point (5,6): yLine = 5, distance 1, x inside
                // −1..11, so a hit.
                const double yLine = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
                if (x >= std::min(x0, x1) - w && x <= std::max(x0, x1) + w && std::abs(y - yLine) <= w)
                    return TRUE;
            }
            else if (y >= std::min(y0, y1) - w && y <= std::max(y0, y1) + w && std::abs(x - x0) <= w)
                return TRUE;
        }
        pLast = pPoint;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// CRectangle and CCircle

void CRectangle::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // Five words: left, top, right, bottom, pen width; CCircle uses the same layout.
        StoreWord(ar, m_rect.left);
        StoreWord(ar, m_rect.top);
        StoreWord(ar, m_rect.right);
        StoreWord(ar, m_rect.bottom);
        StoreWord(ar, m_nPenWidth);
    }
    else
    {
        m_rect.left = LoadWord(ar);
        m_rect.top = LoadWord(ar);
        m_rect.right = LoadWord(ar);
        m_rect.bottom = LoadWord(ar);
        m_nPenWidth = LoadWord(ar);
    }
}

void CRectangle::DrawShape(CDC* pDC, const CRect& rcView) const { pDC->Rectangle(&rcView); }

void CCircle::DrawShape(CDC* pDC, const CRect& rcView) const { pDC->Ellipse(&rcView); }

void CRectangle::Draw(CKDRGameMap* pMap, int nSet)
{
    if (pMap == nullptr)
        return;
    // Visibility is tested before a context is borrowed, so a rectangle wholly off the view costs
    // no loan.
    const CRect rcView = ToView(pMap, m_rect);
    if (!Overlaps(rcView, VisibleRect(pMap)))
        return;
    CDC* pDC = pMap->LendDC();
    if (pDC == nullptr)
        return;
    // With the null brush only the outline is drawn, which matches HitTest counting only the
    // outline.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    CPen* pOldPen = pDC->SelectObject(pMap->GetPen(m_nPenWidth, nSet));
    // The virtual DrawShape draws a rectangle here, or an ellipse for CCircle, with the same pen
    // and brush.
    DrawShape(pDC, rcView);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(dynamic_cast<CBrush*>(pOldBrush));
    pMap->ReturnDC();
}

// The kind tells the ellipse from the rectangle.
void CRectangle::AddLook(CDrawingLook& look) const
{
    CGraphic::AddLook(look);
    look.Add(m_rect.left);
    look.Add(m_rect.top);
    look.Add(m_rect.right);
    look.Add(m_rect.bottom);
    look.Add(m_nPenWidth);
}

CPoint CRectangle::GetCenter() const
{
    // Integer division truncates: (0,0)-(9,5) gives the centre (4,2).
    return CPoint((m_rect.left + m_rect.right) / 2, (m_rect.top + m_rect.bottom) / 2);
}

void CRectangle::CenterOn(int x, int y)
{
    const CPoint ptCenter = GetCenter();
    Offset(x - ptCenter.x, y - ptCenter.y);
}

void CRectangle::MoveTo(int x, int y)
{
    const CPoint offset = TakeReference(x, y);
    Offset(offset.x, offset.y);
}

int CRectangle::GetHandlePoints(CPoint* pPoints) const
{
    // Corners clockwise on the y-down picture, starting top-left.
    pPoints[0] = CPoint(m_rect.left, m_rect.top);
    pPoints[1] = CPoint(m_rect.right, m_rect.top);
    pPoints[2] = CPoint(m_rect.right, m_rect.bottom);
    pPoints[3] = CPoint(m_rect.left, m_rect.bottom);
    return 4;
}

int CCircle::GetHandlePoints(CPoint* pPoints) const
{
    const CPoint ptCenter = GetCenter();
    // The four points where the ellipse touches its rectangle: the middles of the top, right,
    // bottom and left sides.
    pPoints[0] = CPoint(ptCenter.x, m_rect.top);
    pPoints[1] = CPoint(m_rect.right, ptCenter.y);
    pPoints[2] = CPoint(ptCenter.x, m_rect.bottom);
    pPoints[3] = CPoint(m_rect.left, ptCenter.y);
    return 4;
}

void CRectangle::DrawHandles(CKDRGameMap* pMap)
{
    if (pMap == nullptr)
        return;
    // GetHandlePoints fills the buffer and answers how many points it wrote, which bounds the
    // drawing loop.
    CPoint points[kMaxHandles];
    DrawHandleSquares(pMap, points, GetHandlePoints(points));
}

BOOL CRectangle::IsInRect(int left, int top, int right, int bottom) const
{
    // Normalised so a rectangle stored with swapped corners is still tested by its real extent.
    CRect rc = m_rect;
    rc.NormalizeRect();
    return Inside(rc, left, top, right, bottom);
}

BOOL CRectangle::HitTest(int x, int y) const
{
    CRect rc = m_rect;
    rc.NormalizeRect();
    const int w = m_nPenWidth;
    // A point is near the left or right side within w, along that side's length widened by w;
    // bOnSideY does the same for top and bottom. Example: rectangle 0..100 by 0..50, width 2:
    // (50,1) is 1 from the top with x in −2..102, so a hit; (50,25) is far from every side and
    // misses.
    const BOOL bOnSideX = (std::abs(x - rc.left) <= w || std::abs(x - rc.right) <= w) && y >= rc.top - w &&
                          y <= rc.bottom + w;
    const BOOL bOnSideY = (std::abs(y - rc.top) <= w || std::abs(y - rc.bottom) <= w) && x >= rc.left - w &&
                          x <= rc.right + w;
    return bOnSideX || bOnSideY;
}

BOOL CCircle::HitTest(int x, int y) const
{
    CRect rcOuter = m_rect;
    rcOuter.NormalizeRect();
    CRect rcInner = rcOuter;
    // A ring from the ellipse inflated by the pen width to the one deflated by it. Example:
    // (0,0)-(100,100), width 2: outer radius 52 and inner 48 around (50,50); (50,1) lies 49 from
    // the centre, so a hit, while (50,50) lies inside the inner ellipse and misses.
    rcOuter.InflateRect(m_nPenWidth, m_nPenWidth);
    rcInner.DeflateRect(m_nPenWidth, m_nPenWidth);
    return InEllipse(rcOuter, x, y) && !InEllipse(rcInner, x, y);
}

// ---------------------------------------------------------------------------
// CText

void CText::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The string goes through the archive's own string operator, not a 16-bit word; only the
        // position uses StoreWord.
        ar << m_strText;
        StoreWord(ar, m_x);
        StoreWord(ar, m_y);
    }
    else
    {
        ar >> m_strText;
        m_x = LoadWord(ar);
        m_y = LoadWord(ar);
    }
}

CRect CText::GetTextBox() const
{
    CDC dc;
    // Measured on a fresh context, so the box does not depend on what a lent context has selected.
    const CSize extent = dc.GetTextExtent(m_strText);
    // The halves truncate: a 41 × 13 text at (100,50) starts at (80,44) and covers 80..121 by
    // 44..57.
    const CPoint ptTopLeft(m_x - extent.cx / 2, m_y - extent.cy / 2);
    return CRect(ptTopLeft, extent);
}

void CText::Draw(CKDRGameMap* pMap, int nSet)
{
    if (pMap == nullptr)
        return;
    // Visibility and placement come from the box converted to view pixels; the text is output at
    // the box's top-left.
    const CRect rcView = ToView(pMap, GetTextBox());
    if (!Overlaps(rcView, VisibleRect(pMap)))
        return;
    CDC* pDC = pMap->LendDC();
    if (pDC == nullptr)
        return;
    // The colour set picks the side's colour, and the transparent mode lets the map show between
    // the letters; both are restored before the context is returned.
    const COLORREF crOld = pDC->SetTextColor(CKDRGameMap::GetSideColor(nSet));
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(rcView.left, rcView.top, m_strText);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(crOld);
    pMap->ReturnDC();
}

// The text's box comes from the text in the surface font, which does not
// change.
void CText::AddLook(CDrawingLook& look) const
{
    CGraphic::AddLook(look);
    look.Add(m_strText);
    look.Add(m_x);
    look.Add(m_y);
}

void CText::DrawHandles(CKDRGameMap* pMap)
{
    if (pMap == nullptr)
        return;
    // When no part of the box overlaps the view, no outline is drawn at all.
    const CRect rcView = ToView(pMap, GetTextBox());
    if (!Overlaps(rcView, VisibleRect(pMap)))
        return;
    CDC* pDC = pMap->LendDC();
    if (pDC == nullptr)
        return;
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    // The box is outlined twice in place, with the dark heavy pen first and the light thin one
    // over it.
    CPen* pOldPen = pDC->SelectObject(pMap->GetNumberedPen(kHandlePenOuter));
    pDC->Rectangle(&rcView);
    pDC->SelectObject(pMap->GetNumberedPen(kHandlePenInner));
    pDC->Rectangle(&rcView);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(dynamic_cast<CBrush*>(pOldBrush));
    pMap->ReturnDC();
}

void CText::CenterOn(int x, int y)
{
    // The position is the text's centre, so centring on a point sets it directly.
    m_x = x;
    m_y = y;
}

void CText::MoveTo(int x, int y)
{
    const CPoint offset = TakeReference(x, y);
    m_x += offset.x;
    m_y += offset.y;
}

BOOL CText::IsInRect(int left, int top, int right, int bottom) const
{
    // Uses the measured box, so changing the text changes what counts as contained.
    return Inside(GetTextBox(), left, top, right, bottom);
}

// PtInRect includes the left and top edges but not the right and bottom ones.
BOOL CText::HitTest(int x, int y) const { return GetTextBox().PtInRect(CPoint(x, y)); }
