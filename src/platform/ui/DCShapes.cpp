// The lines, shapes, fills and pixels of a DC.

#include "platform/ui/DC.h"

#include "platform/ui/DCPrivate.h"
#include "platform/ui/QtBridge.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// One pixel through a mix mode, on 24-bit colour (alpha kept opaque).
QRgb MixPixel(int rop2, QRgb pen, QRgb dst)
{
    // Both colours are cut to their 24 colour bits first, so alpha never enters the logic
    // operations. Each operation works bit by bit, so the channel order of QRgb against COLORREF
    // makes no difference. For example, R2_XORPEN with pen 0xFFFFFF over 0x123456 gives 0xEDCBA9.
    const unsigned p = pen & 0x00FFFFFF;
    const unsigned d = dst & 0x00FFFFFF;
    unsigned r = p;
    switch (rop2)
    {
    case R2_BLACK: r = 0; break;
    case R2_NOTMERGEPEN: r = ~(p | d); break;
    case R2_MASKNOTPEN: r = ~p & d; break;
    case R2_NOTCOPYPEN: r = ~p; break;
    case R2_MASKPENNOT: r = p & ~d; break;
    case R2_NOT: r = ~d; break;
    case R2_XORPEN: r = p ^ d; break;
    case R2_NOTMASKPEN: r = ~(p & d); break;
    case R2_MASKPEN: r = p & d; break;
    case R2_NOTXORPEN: r = ~(p ^ d); break;
    case R2_NOP: r = d; break;
    case R2_MERGENOTPEN: r = ~p | d; break;
    case R2_MERGEPENNOT: r = p | ~d; break;
    case R2_MERGEPEN: r = p | d; break;
    case R2_WHITE: r = 0xFFFFFF; break;
    // Any mode outside the sixteen draws the pen as R2_COPYPEN does.
    default: r = p; break;
    }
    // The negations set the top byte, so it is masked off before the opaque alpha is put in.
    return 0xFF000000u | (r & 0x00FFFFFFu);
}

// An image whose pixels are 32-bit words that a pixel read or write takes
// as they are (apart from the alpha that the mix keeps opaque anyway).
bool IsDirect32Bit(const QImage& image)
{
    // Images of any other format are written through QImage::pixel and setPixel, or through the
    // painter.
    switch (image.format())
    {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return true;
    default: return false;
    }
}

// The on and off runs of a one-pixel pen as a table over one period, so
// that a line looks its pattern up by a phase it carries along instead of
// dividing at every pixel. A pen with no runs (solid) is always on.
class CosmeticPattern
{
public:
    // The dash lengths alternate on and off, starting with on. For example, {3, 1} gives the table
    // 1,1,1,0 with a period of 4. A zero length adds nothing to the table.
    explicit CosmeticPattern(const std::vector<int>& dashes)
    {
        for (size_t i = 0; i < dashes.size(); ++i)
            for (int k = 0; k < dashes[i]; ++k)
                m_on.push_back((i % 2) == 0 ? 1 : 0);
    }
    // The phase of a pattern position counted from the start of a figure.
    int PhaseOf(int position) const { return m_on.empty() ? 0 : position % static_cast<int>(m_on.size()); }
    // phase must lie in 0..period-1 whenever the table is not empty.
    bool IsOn(int phase) const { return m_on.empty() || m_on[static_cast<size_t>(phase)] != 0; }
    void Advance(int& phase) const
    {
        // The phase wraps to 0 at the end of the period; a solid pen keeps phase 0.
        if (!m_on.empty() && ++phase == static_cast<int>(m_on.size()))
            phase = 0;
    }

private:
    std::vector<unsigned char> m_on;
};

// The points first..last-1 of a span that starts at start and moves by step
// (1 or -1) are cut to those inside 0..size-1.
void ClipSpan(int start, int step, int size, long long& first, long long& last)
{
    // Point i lies at start + step * i.
    long long lo = 0;
    long long hi = 0;
    // Example with step 1: start -3, size 10 and 20 points give lo 3 and hi 13, so points 3..12
    // land on pixels 0..9.
    if (step > 0)
    {
        lo = -static_cast<long long>(start);
        hi = static_cast<long long>(size) - start;
    }
    else
    {
        // Example with step -1: start 12 and size 10 give lo 3 and hi 13; point 3 lands on pixel 9
        // and point 12 on pixel 0. When first ends at or above last, the caller draws nothing.
        lo = static_cast<long long>(start) - (size - 1);
        hi = static_cast<long long>(start) + 1;
    }
    first = std::max(first, lo);
    last = std::min(last, hi);
}

// The box a closed shape is drawn in: the normalised rectangle less its
// right and bottom edge; none when the rectangle has no area.
std::optional<QRect> ShapeBox(int left, int top, int right, int bottom)
{
    // Normalising lets reversed corners draw the same shape. A rectangle of (0, 0, 10, 5) gives a
    // 9 by 4 QRect at the origin, and left equal to right gives none.
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    if (r.Width() < 1 || r.Height() < 1)
        return std::nullopt;
    return QRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
}

// Degrees counter-clockwise (as seen on screen) from the centre to a point.
double AngleOf(const QRectF& box, int x, int y)
{
    const QPointF c = box.center();
    // y is negated because image rows grow downward, so angles grow counter-clockwise on screen as
    // the painter's arc angles do. A point straight above the centre gives 90.
    return std::atan2(-(y - c.y()), x - c.x()) * 180.0 / kPi;
}
}  // namespace

void CDC::MarkRegion(const QRegion& region)
{
    // An empty region marks nothing.
    if (region.isEmpty())
        return;
    const QRect box = region.boundingRect();
    MarkBox(box.left(), box.top(), box.right() + 1, box.bottom() + 1, 1);
}

CPoint CDC::MoveTo(int x, int y)
{
    // Only the position changes: nothing is drawn or marked.
    const CPoint old = m_current;
    m_current = CPoint(x, y);
    return old;
}

void CDC::CosmeticLine(CPoint from, CPoint to, int& stylePos)
{
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    PenOf(style, width, color);
    // The dash table is rebuilt from the pen's style on each call.
    CosmeticPattern pattern(DashesOf(style));
    // The area is marked in logical units, before the viewport origin is added below.
    MarkBox(from.x, from.y, to.x, to.y, 1);
    const QRgb pen = ToQColor(color).rgb();
    const QRgb back = ToQColor(m_bkColor).rgb();
    const bool opaque = m_nBkMode == OPAQUE;
    // From here on the coordinates are device pixels, the units the clip region is kept in.
    int x = from.x + m_viewportOrg.x;
    int y = from.y + m_viewportOrg.y;
    const int x1 = to.x + m_viewportOrg.x;
    const int y1 = to.y + m_viewportOrg.y;
    // dy is kept negative, as the error-term form of Bresenham's walk below needs.
    const int dx = std::abs(x1 - x);
    const int dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1;
    const int sy = y < y1 ? 1 : -1;

    // The fast path needs a 32-bit image, no clip and no plain drawing, and the line must be level
    // or upright. A line from a point to itself has a count of 0 and draws nothing.
    if (!IsPlainDrawing() && IsDirect32Bit(*m_pImage) && !m_pClip && (dx == 0 || dy == 0))
    {
        // A level or upright line is one span along a row or a column: only
        // its part inside the image is walked, the pattern taken up where
        // that part starts.
        const int count = dx == 0 ? -dy : dx;
        const int imageWidth = m_pImage->width();
        const int imageHeight = m_pImage->height();
        long long first = 0;
        long long last = count;  // one past the last point drawn
        if (dy == 0)
        {
            // A row outside the image draws nothing, yet stylePos still moves on by count below.
            if (y < 0 || y >= imageHeight)
                first = last;
            else
                ClipSpan(x, sx, imageWidth, first, last);
        }
        else if (x < 0 || x >= imageWidth)
            first = last;
        else
            ClipSpan(y, sy, imageHeight, first, last);
        if (first < last)
        {
            // The stride is counted in pixels, since each pixel of these formats is one QRgb word.
            const qsizetype stride = m_pImage->bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
            // p starts at point first, the first point that lies inside the image.
            QRgb* p = reinterpret_cast<QRgb*>(m_pImage->bits()) + (y + (dx == 0 ? sy * first : 0)) * stride + x +
                      (dy == 0 ? sx * first : 0);
            const qsizetype step = dy == 0 ? sx : sy * stride;
            // The phase is taken at stylePos + first, so a clipped start keeps the same dashes the
            // plain walk would draw.
            int phase = pattern.PhaseOf(stylePos + static_cast<int>(first));
            // With R2_COPYPEN, MixPixel would give the pen with opaque alpha, so that value is
            // stored without the switch.
            const bool copy = m_nRop2 == R2_COPYPEN;
            for (long long i = first; i < last; ++i, p += step)
            {
                const bool on = pattern.IsOn(phase);
                pattern.Advance(phase);
                // In transparent mode the off pixels leave the image as it is.
                if (!on && !opaque)
                    continue;
                const QRgb value = on ? pen : back;
                *p = copy ? (0xFF000000u | value) : MixPixel(m_nRop2, value, *p);
            }
        }
        // stylePos moves on by the whole line, clipped points included, just as the plain walk
        // counts every point.
        stylePos += count;
        return;
    }

    // The general walk serves lines at any slope, clipped DCs and plain drawing.
    const bool direct = !IsPlainDrawing() && IsDirect32Bit(*m_pImage);
    const int imageWidth = m_pImage->width();
    const int imageHeight = m_pImage->height();
    uchar* bits = direct ? m_pImage->bits() : nullptr;
    const qsizetype bytesPerLine = m_pImage->bytesPerLine();
    int phase = pattern.PhaseOf(stylePos);
    // err holds dx + dy with dy negative; its sign, doubled, decides which axis steps next.
    int err = dx + dy;
    // Bresenham from the first point; the last point is not drawn.
    while (x != x1 || y != y1)
    {
        const bool on = pattern.IsOn(phase);
        pattern.Advance(phase);
        // Every point counts toward the pattern, including points off the image or outside the
        // clip.
        ++stylePos;
        // Bounds and clip are tested pixel by pixel here, unlike the span clipping of the fast
        // path.
        if ((on || opaque) && x >= 0 && y >= 0 && x < imageWidth && y < imageHeight &&
            (!m_pClip || m_pClip->contains(QPoint(x, y))))
        {
            if (direct)
            {
                QRgb* p = reinterpret_cast<QRgb*>(bits + y * bytesPerLine) + x;
                *p = MixPixel(m_nRop2, on ? pen : back, *p);
            }
            else
            {
                m_pImage->setPixel(x, y, MixPixel(m_nRop2, on ? pen : back, m_pImage->pixel(x, y)));
            }
        }
        // Both tests can pass on one step, which moves the point diagonally.
        const int e2 = 2 * err;
        if (e2 >= dy)
        {
            err += dy;
            x += sx;
        }
        if (e2 <= dx)
        {
            err += dx;
            y += sy;
        }
    }
}

bool CDC::IsCosmeticPen() const
{
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    PenOf(style, width, color);
    // Widths 0 and 1 both count as one-pixel pens.
    return width <= 1;
}

BOOL CDC::LineTo(int x, int y)
{
    if (!m_pImage)
        return FALSE;
    if (HasPen())
    {
        if (IsCosmeticPen())
        {
            // The pattern restarts at each LineTo, whereas Polyline carries it on from segment to
            // segment.
            int stylePos = 0;
            CosmeticLine(m_current, CPoint(x, y), stylePos);
        }
        else
        {
            // Wide lines are marked with the pen's reach as margin, since they spread beyond their
            // end points.
            MarkBox(m_current.x, m_current.y, x, y, PenReach());
            QPainter p;
            Begin(p);
            ApplyPen(p);
            p.drawLine(QPoint(m_current.x, m_current.y), QPoint(x, y));
        }
    }
    // The position moves even when there is no pen.
    m_current = CPoint(x, y);
    return TRUE;
}

BOOL CDC::Polyline(const CPoint* points, int count)
{
    if (!m_pImage || !points || count < 2)
        return FALSE;
    if (!HasPen())
        return TRUE;
    if (IsCosmeticPen())
    {
        // One stylePos runs through all the segments, so dashes carry on round corners. Each
        // segment leaves out its end point, which the next segment draws as its start; only the
        // final point stays undrawn.
        int stylePos = 0;
        for (int i = 0; i + 1 < count; ++i)
            CosmeticLine(points[i], points[i + 1], stylePos);
        return TRUE;
    }
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << ToQPoint(points[i]);
    MarkPoints(points, count, PenReach());
    QPainter p;
    Begin(p);
    ApplyPen(p);
    p.drawPolyline(polygon);
    return TRUE;
}

// Fewer than two points, a null array or no image answers FALSE without drawing.
BOOL CDC::Polygon(const CPoint* points, int count)
{
    if (!m_pImage || !points || count < 2)
        return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << ToQPoint(points[i]);
    MarkPoints(points, count, PenReach());
    QPainter p;
    Begin(p);
    // The fill goes first, without a pen, using the fill rule of the poly fill mode. The closed
    // outline is then drawn over it.
    if (HasBrush())
    {
        p.setPen(Qt::NoPen);
        ApplyBrush(p);
        p.drawPolygon(polygon, m_nPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    }
    if (HasPen())
    {
        ApplyPen(p);
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(polygon);
    }
    return TRUE;
}

BOOL CDC::PolyBezier(const CPoint* points, int count)
{
    // The count must be one start point plus three points for each curve: 4, 7, 10 and so on.
    if (!m_pImage || !points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    if (!HasPen())
        return TRUE;
    QPainterPath path;
    path.moveTo(points[0].x, points[0].y);
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
    if (IsCosmeticPen())
    {
        // The curve flattened into short lines, drawn as a polyline is.
        const QPolygonF flat = path.toSubpathPolygons().value(0);
        std::vector<CPoint> line;
        for (const QPointF& q : flat)
        {
            const CPoint pt(static_cast<int>(std::lround(q.x())), static_cast<int>(std::lround(q.y())));
            if (line.empty() || !(line.back() == pt))
                line.push_back(pt);
        }
        // A curve that rounds to a single point draws nothing. Going through Polyline keeps the
        // dash pattern running along the whole curve.
        if (line.size() >= 2)
            Polyline(line.data(), static_cast<int>(line.size()));
        return TRUE;
    }
    // A cubic curve stays inside the hull of its points.
    MarkPoints(points, count, PenReach());
    QPainter p;
    Begin(p);
    ApplyPen(p);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    return TRUE;
}

void CDC::ApplyPenAndBrush(QPainter& p, bool fill) const
{
    if (HasPen())
        ApplyPen(p);
    else
        p.setPen(Qt::NoPen);
    if (fill && HasBrush())
        ApplyBrush(p);
    else
        p.setBrush(Qt::NoBrush);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!m_pImage)
        return FALSE;
    const std::optional<QRect> box = ShapeBox(left, top, right, bottom);
    if (!box)
        return TRUE;
    // The marked area spans the normalised rectangle, widened by the pen's reach.
    MarkBox(box->left(), box->top(), box->right() + 1, box->bottom() + 1, PenReach());
    QPainter p;
    Begin(p);
    const QRect& inner = *box;
    // Example: (0, 0, 10, 5) gives an inner box of 9 by 4. With a pen the fill grows back to 10 by
    // 5, and the outline is then drawn over its edge.
    if (HasBrush())
    {
        ApplyBrush(p);
        // Without a pen the filled area is one pixel smaller each way.
        p.fillRect(HasPen() ? inner.adjusted(0, 0, 1, 1) : inner, p.brush());
    }
    if (HasPen())
    {
        ApplyPen(p);
        // The brush is cleared so that drawRect strokes the outline without filling it a second
        // time.
        p.setBrush(Qt::NoBrush);
        p.drawRect(inner);
    }
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    if (!m_pImage)
        return FALSE;
    // A rectangle with no area answers TRUE and draws nothing.
    const std::optional<QRect> box = ShapeBox(left, top, right, bottom);
    if (!box)
        return TRUE;
    MarkBox(box->left(), box->top(), box->right() + 1, box->bottom() + 1, PenReach());
    QPainter p;
    Begin(p);
    ApplyPenAndBrush(p, true);
    p.drawEllipse(*box);
    return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    if (!m_pImage)
        return FALSE;
    const std::optional<QRect> box = ShapeBox(left, top, right, bottom);
    if (!box)
        return TRUE;
    MarkBox(box->left(), box->top(), box->right() + 1, box->bottom() + 1, PenReach());
    QPainter p;
    Begin(p);
    ApplyPenAndBrush(p, true);
    // The painter takes radii, so each corner ellipse's width and height are halved.
    p.drawRoundedRect(*box, ellipseWidth / 2.0, ellipseHeight / 2.0);
    return TRUE;
}

BOOL CDC::ArcShape(int kind, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!m_pImage)
        return FALSE;
    const std::optional<QRect> box = ShapeBox(left, top, right, bottom);
    if (!box)
        return TRUE;
    const double a0 = AngleOf(QRectF(*box), xStart, yStart);
    const double a1 = AngleOf(QRectF(*box), xEnd, yEnd);
    // The span is brought into the range above 0 up to 360. For example, a start at 90 and an end
    // at 0 give -90, which becomes 270: counter-clockwise from the top round to the right.
    double span = a1 - a0;
    while (span <= 0.0)
        span += 360.0;
    // Identical start and end points are set to a full turn outright, so rounding in the angles
    // cannot spoil it.
    if (xStart == xEnd && yStart == yEnd)
        span = 360.0;
    // The painter measures angles in sixteenths of a degree, so 90 degrees becomes 1440.
    const int start16 = static_cast<int>(std::lround(a0 * 16.0));
    const int span16 = static_cast<int>(std::lround(span * 16.0));
    MarkBox(box->left(), box->top(), box->right() + 1, box->bottom() + 1, PenReach());
    QPainter p;
    Begin(p);
    // Only a pie or a chord is filled with the brush; an arc is outline only.
    ApplyPenAndBrush(p, kind != kArc);
    if (kind == kArc)
        p.drawArc(*box, start16, span16);
    else if (kind == kPie)
        p.drawPie(*box, start16, span16);
    else
        p.drawChord(*box, start16, span16);
    return TRUE;
}

BOOL CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    // Without a pen an arc has nothing to draw, so the answer only says whether an image is
    // attached. Pie and Chord still draw their fill without a pen.
    if (!HasPen())
        return m_pImage != nullptr;
    return ArcShape(kArc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CDC::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return ArcShape(kPie, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CDC::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return ArcShape(kChord, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

void CDC::FillSolidRect(const CRect* rect, COLORREF color)
{
    // A null rectangle returns before the background colour is set.
    if (!rect)
        return;
    FillSolidRect(rect->left, rect->top, rect->Width(), rect->Height(), color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // Like the framework's, this leaves the colour as background colour.
    m_bkColor = color & 0x00FFFFFF;
    // The background colour has already changed, even when nothing is drawn.
    if (!m_pImage || cx <= 0 || cy <= 0)
        return;
    // The sums are widened to long long so that a large position plus a large size cannot
    // overflow.
    MarkBox(x, y, static_cast<long long>(x) + cx, static_cast<long long>(y) + cy, 1);
    QPainter p;
    Begin(p);
    // Source mode writes the colour as it is instead of blending it over the pixels.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(x, y, cx, cy), ToQColor(color));
}

void CDC::FillRect(const CRect* rect, CBrush* brush)
{
    // A null, uncreated or BS_NULL brush draws nothing.
    if (!m_pImage || !rect || !brush || !brush->IsCreated() || brush->GetStyle() == BS_NULL)
        return;
    CRect r = *rect;
    if (r.IsRectEmpty())
        return;
    // The given brush stands in as the current one while ApplyBrush reads it. The brush and the
    // stock index are then put back.
    CBrush* old = m_pBrush;
    const int oldStock = m_nStockBrush;
    m_pBrush = brush;
    MarkDrawn(r);
    QPainter p;
    Begin(p);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    ApplyBrush(p);
    p.fillRect(ToQRect(r), p.brush());
    m_pBrush = old;
    m_nStockBrush = oldStock;
}

void CDC::FrameRect(const CRect* rect, CBrush* brush)
{
    if (!rect || rect->IsRectEmpty())
        return;
    const CRect& r = *rect;
    // The frame is four one-pixel strips. For example, (0,0,4,3) fills row 0, row 2, column 0 and
    // column 3 of that rectangle.
    CRect top(r.left, r.top, r.right, r.top + 1);
    CRect bottom(r.left, r.bottom - 1, r.right, r.bottom);
    CRect left(r.left, r.top, r.left + 1, r.bottom);
    CRect right(r.right - 1, r.top, r.right, r.bottom);
    FillRect(&top, brush);
    FillRect(&bottom, brush);
    FillRect(&left, brush);
    FillRect(&right, brush);
}

void CDC::Draw3dRect(const CRect* rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (!rect)
        return;
    // FillSolidRect overwrites the background colour, so it is saved here and put back at the end.
    const COLORREF bk = m_bkColor;
    const CRect& r = *rect;
    // The top and left edges stop one pixel short, so the bottom-right colour owns the top-right
    // and bottom-left corners. For (0,0,4,3), pixels (3,0) and (0,2) take bottomRight.
    FillSolidRect(r.left, r.top, r.Width() - 1, 1, topLeft);
    FillSolidRect(r.left, r.top, 1, r.Height() - 1, topLeft);
    FillSolidRect(r.right - 1, r.top, 1, r.Height(), bottomRight);
    FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, bottomRight);
    m_bkColor = bk;
}

void CDC::InvertRect(const CRect* rect)
{
    if (!m_pImage || !rect || rect->IsRectEmpty())
        return;
    MarkDrawn(*rect);
    QPainter p;
    Begin(p);
    // NotDestination inverts each pixel and ignores the black source colour.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(ToQRect(*rect), Qt::black);
}

void CDC::DrawFocusRect(const CRect* rect)
{
    if (!m_pImage || !rect || rect->IsRectEmpty())
        return;
    MarkDrawn(*rect);
    QPainter p;
    Begin(p);
    // XOR with white inverts the dots, so drawing the same focus rectangle twice restores the
    // image. The transparent background leaves the gaps untouched.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white);
    pen.setDashPattern({1, 1});
    pen.setWidth(1);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(pen);
    p.drawRect(QRect(rect->left, rect->top, rect->Width() - 1, rect->Height() - 1));
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    if (!m_pImage || !region || !region->GetRegion() || !brush || !brush->IsCreated())
        return FALSE;
    // A BS_NULL brush answers TRUE and draws nothing.
    if (brush->GetStyle() == BS_NULL)
        return TRUE;
    // The given brush stands in as the current one while the region is filled, and is restored
    // afterwards.
    CBrush* old = m_pBrush;
    const int oldStock = m_nStockBrush;
    m_pBrush = brush;
    MarkRegion(*region->GetRegion());
    QPainter p;
    Begin(p);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    ApplyBrush(p);
    // The region is in logical units like every other shape.
    for (const QRect& r : *region->GetRegion())
        p.fillRect(r, p.brush());
    m_pBrush = old;
    m_nStockBrush = oldStock;
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region)
{
    if (!m_pImage || !region || !region->GetRegion())
        return FALSE;
    // With no current brush the region is left as it is, and the answer is TRUE.
    if (!HasBrush())
        return TRUE;
    int style = BS_SOLID;
    int hatch = 0;
    COLORREF color = 0;
    BrushOf(style, hatch, color);
    MarkRegion(*region->GetRegion());
    // A solid brush, or a hatch over a transparent background: the
    // region's rows filled as the painter fills them, without the painter's
    // cost for each of a polygon's many rectangles.
    const unsigned char* hatchRows = style == BS_HATCHED && m_nBkMode == TRANSPARENT ? HatchRows(hatch) : nullptr;
    // The direct fill needs R2_COPYPEN, no clip, no plain drawing and a 32-bit image. Any other
    // case uses the painter below.
    if ((style == BS_SOLID || hatchRows != nullptr) && m_nRop2 == R2_COPYPEN && !m_pClip && !IsPlainDrawing() &&
        IsDirect32Bit(*m_pImage))
    {
        const QRgb value = ToQColor(color).rgb();
        const QRect bounds = m_pImage->rect();
        uchar* const bits = m_pImage->bits();
        const qsizetype bytesPerLine = m_pImage->bytesPerLine();
        for (const QRect& r : *region->GetRegion())
        {
            // Each rectangle is moved to device pixels by the viewport origin and cut to the
            // image, so no write falls outside it.
            const QRect box = r.translated(m_viewportOrg.x, m_viewportOrg.y).intersected(bounds);
            for (int y = box.top(); y <= box.bottom(); ++y)
            {
                QRgb* const row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
                if (hatchRows == nullptr)
                {
                    std::fill_n(row + box.left(), box.width(), value);
                    continue;
                }
                // The 8 by 8 hatch is indexed by device row and column, so the pattern lines up
                // with device pixel (0, 0).
                const unsigned pattern = hatchRows[y & 7];
                if (pattern == 0)
                    continue;
                for (int x = box.left(); x <= box.right(); ++x)
                    if ((pattern >> (x & 7)) & 1u)
                        row[x] = value;
            }
        }
        return TRUE;
    }
    QPainter p;
    Begin(p);
    ApplyBrush(p);
    for (const QRect& r : *region->GetRegion())
        p.fillRect(r, p.brush());
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height)
{
    if (!m_pImage || !region || !region->GetRegion() || !brush || !brush->IsCreated())
        return FALSE;
    const QRegion& full = *region->GetRegion();
    // inner keeps the pixels whose neighbours width to each side and height up and down all lie in
    // the region. For a 10 by 10 square with width 2 and height 1, inner spans x 2..7 and y 1..8.
    // The ring is two columns on each side plus one row at the top and one at the bottom.
    const QRegion inner = full.intersected(full.translated(width, 0))
                              .intersected(full.translated(-width, 0))
                              .intersected(full.translated(0, height))
                              .intersected(full.translated(0, -height));
    const QRegion ring = full.subtracted(inner);
    // The given brush stands in as the current one and is restored afterwards.
    CBrush* old = m_pBrush;
    const int oldStock = m_nStockBrush;
    m_pBrush = brush;
    MarkRegion(ring);
    QPainter p;
    Begin(p);
    ApplyBrush(p);
    for (const QRect& r : ring)
        p.fillRect(r, p.brush());
    m_pBrush = old;
    m_nStockBrush = oldStock;
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    if (!m_pImage)
        return FALSE;
    QRect r(x, y, width, height);
    // Normalising lets a negative width or height draw as well; an empty rectangle answers TRUE
    // and draws nothing.
    r = r.normalized();
    if (r.isEmpty())
        return TRUE;
    MarkBox(r.left(), r.top(), r.right() + 1, r.bottom() + 1, 1);
    QPainter p;
    Begin(p);
    // Only four operations are handled on their own. Every other one, PATCOPY included, lays the
    // current brush over the area, and draws nothing when there is no brush.
    switch (rop)
    {
    case BLACKNESS:
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(r, Qt::black);
        break;
    case WHITENESS:
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(r, Qt::white);
        break;
    case DSTINVERT:
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(r, Qt::black);
        break;
    case PATINVERT:
        ApplyBrush(p);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(r, p.brush());
        break;
    default:
        ApplyBrush(p);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (HasBrush())
            p.fillRect(r, p.brush());
        break;
    }
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    const int dx = x + m_viewportOrg.x;
    const int dy = y + m_viewportOrg.y;
    // A point off the image or outside the clip answers CLR_INVALID and leaves the image unmarked.
    if (!m_pImage || !m_pImage->valid(dx, dy))
        return CLR_INVALID;
    if (m_pClip && !m_pClip->contains(QPoint(dx, dy)))
        return CLR_INVALID;
    MarkBox(x, y, x, y, 1);
    // The pixel is written as it is, whatever the mix mode.
    m_pImage->setPixel(dx, dy, ToQColor(color).rgb());
    // The answer is the requested colour with its top byte cleared, not a read-back of the stored
    // pixel.
    return color & 0x00FFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const int dx = x + m_viewportOrg.x;
    const int dy = y + m_viewportOrg.y;
    // Reading takes no account of the clip region; only the image bounds are tested.
    if (!m_pImage || !m_pImage->valid(dx, dy))
        return CLR_INVALID;
    return FromQColor(QColor::fromRgb(m_pImage->pixel(dx, dy)));
}
