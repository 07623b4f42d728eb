/*
 * Draws onto a window's back image or a bitmap's image with QPainter, keeping the selected pen,
 * brush, font, colours, raster mode, viewport origin and clip as plain fields of the DC. Each
 * drawing call opens a painter through Begin, which carries over the clip, origin, background and
 * raster operation, and then sets the pen or brush from the selection through ApplyPen and
 * ApplyBrush. When a drawn-area tracker came with the image, drawing reports the device box it
 * touched through MarkBox. SaveDC pushes a copy of the settings onto a stack, and RestoreDC pops
 * back to one of them. CPaintDC and CClientDC attach a window's back image, and CClientDC presents
 * that image when it goes.
 */
#include "platform/ui/DC.h"

#include "platform/ui/DCPrivate.h"
#include "platform/ui/DrawnArea.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndPrivate.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <algorithm>

#include <vector>

namespace
{
// Process-wide and set only through SetPlainDrawing; IsPlainDrawing answers it as a BOOL.
bool g_bPlainDrawing = false;
}  // namespace

void SetPlainDrawing(BOOL bPlain) { g_bPlainDrawing = bPlain != FALSE; }

BOOL IsPlainDrawing() { return g_bPlainDrawing ? TRUE : FALSE; }

// Thin-pen dash lengths in pixels, alternating on and off. PS_DASHDOT, for example, draws 9 on, 6
// off, 3 on, 6 off, then repeats. An empty list means solid, and PS_SOLID and any unknown style
// get that.
std::vector<int> DashesOf(int style)
{
    switch (style)
    {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

namespace
{
// R2_COPYPEN, R2_BLACK, R2_WHITE and any code not listed here draw with plain source-over;
// ApplyPen turns R2_BLACK and R2_WHITE into a black or white pen instead.
QPainter::CompositionMode ModeForRop2(int rop2)
{
    switch (rop2)
    {
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// SRCCOPY and any code not listed copy the source as it is. BitBlt hands the pattern codes to
// PatBlt before reaching this, while StretchBlt passes its code straight in.
QPainter::CompositionMode ModeForRop(DWORD rop)
{
    switch (rop)
    {
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case MERGEPAINT: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_Source;
    }
}
}  // namespace

// ---------------------------------------------------------------------------

struct CDC::State
{
    // One entry of the SaveDC stack; the clip is a copy of its own, so clip changes made after the
    // save leave it as it was.
    CPen* pen;
    CBrush* brush;
    CFont* font;
    CBitmap* bitmap;
    int stockPen;
    int stockBrush;
    int bkMode;
    COLORREF bkColor;
    COLORREF textColor;
    int rop2;
    int polyFillMode;
    UINT textAlign;
    CPoint viewportOrg;
    CPoint current;
    std::unique_ptr<QRegion> clip;
};

CDC::CDC() = default;
CDC::~CDC() = default;

// Points the DC at an image it does not own. The tracker is kept only together with an image, so a
// DC without one marks nothing. Attaching clears the memory-DC flag, which SelectObject(CBitmap*)
// and GetDeviceCaps(BITSPIXEL) look at.
BOOL CDC::AttachImage(QImage* image, CDrawnArea* drawn)
{
    m_pImage = image;
    m_pDrawn = image ? drawn : nullptr;
    m_bMemoryDC = false;
    return image != nullptr;
}

// Hands the image back and forgets the tracker; selections, clip and saved states stay as they
// were.
QImage* CDC::DetachImage()
{
    QImage* image = m_pImage;
    m_pImage = nullptr;
    m_pDrawn = nullptr;
    return image;
}

// The DC has no image until a bitmap is selected into it; the argument is not looked at.
BOOL CDC::CreateCompatibleDC(CDC*)
{
    m_bMemoryDC = true;
    m_pImage = nullptr;
    m_pDrawn = nullptr;
    m_pBitmap = nullptr;
    return TRUE;
}

// Turns logical corners, given in any order, into a device box: the viewport origin shifts them,
// the margin widens each side, and right and bottom get one more because the box excludes them.
// With left 10, right 4, origin x 100 and margin 2, x0 = 4 + 100 - 2 = 102 and x1 = 10 + 100 + 2 +
// 1 = 113. The sums are done in long long so that large coordinates cannot overflow int.
void CDC::MarkBox(long long left, long long top, long long right, long long bottom, int margin)
{
    if (m_pDrawn == nullptr)
        return;
    // Far-off coordinates are cut to what an image can hold before they
    // become a rectangle.
    static constexpr long long kFar = 1LL << 30;
    // Each edge is clamped to plus or minus 2^30.
    const auto cut = [](long long v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    const long long x0 = std::min(left, right) + m_viewportOrg.x - margin;
    const long long y0 = std::min(top, bottom) + m_viewportOrg.y - margin;
    const long long x1 = std::max(left, right) + m_viewportOrg.x + margin + 1;
    const long long y1 = std::max(top, bottom) + m_viewportOrg.y + margin + 1;
    m_pDrawn->Add(CRect(cut(x0), cut(y0), cut(x1), cut(y1)));
}

// Marks the bounding box of the points; a null array or a count of zero or less marks nothing.
void CDC::MarkPoints(const CPoint* points, int count, int margin)
{
    if (m_pDrawn == nullptr || points == nullptr || count <= 0)
        return;
    long long left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i)
    {
        left = std::min<long long>(left, points[i].x);
        right = std::max<long long>(right, points[i].x);
        top = std::min<long long>(top, points[i].y);
        bottom = std::max<long long>(bottom, points[i].y);
    }
    MarkBox(left, top, right, bottom, margin);
}

void CDC::MarkDrawn(const CRect& rect) { MarkBox(rect.left, rect.top, rect.right, rect.bottom, 1); }

// The margin to mark around a stroke. A width of 6 gives 3 + 2 = 5, and widths 0 and 1 both give 0
// + 2 = 2.
int CDC::PenReach() const
{
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    PenOf(style, width, color);
    // Round ends and joins of a wide pen reach half its width; one more
    // pixel each way covers the rounding of where a pixel's centre lies.
    return std::max(width, 1) / 2 + 2;
}

// Drops the image, tracker and bitmap, but keeps the pen, brush, colours, clip and saved states.
BOOL CDC::DeleteDC()
{
    m_pImage = nullptr;
    m_pDrawn = nullptr;
    m_pBitmap = nullptr;
    m_bMemoryDC = false;
    return TRUE;
}

// Selecting a pen object resets the stock choice, so PenOf goes by this object, or by the default
// black pen when the object is not created.
CPen* CDC::SelectObject(CPen* pen)
{
    CPen* old = m_pPen;
    m_pPen = pen;
    m_nStockPen = 0;
    return old;
}

// Resets the stock brush; zero in m_nStockBrush means no stock brush, because stock brushes are
// stored as index plus one.
CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* old = m_pBrush;
    m_pBrush = brush;
    m_nStockBrush = 0;
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = m_pFont;
    m_pFont = font;
    return old;
}

// The DC switches to the bitmap's image when it is already a memory DC, has no image, or had a
// bitmap selected before. A DC that was attached to a window's image with no bitmap keeps drawing
// into that image and keeps its tracker. In every case the DC counts as a memory DC afterwards.
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    CBitmap* old = m_pBitmap;
    m_pBitmap = bitmap;
    if (m_bMemoryDC || !m_pImage || old)
    {
        m_pImage = bitmap ? bitmap->GetImage() : nullptr;
        m_pDrawn = nullptr;
    }
    m_bMemoryDC = true;
    return old;
}

// Answers the previous object of that kind, which is null when a stock object was selected.
// Brushes are stored as index plus one so that zero can stand for none whatever WHITE_BRUSH's
// value is, while pens store the index itself. A stock font only drops the font object. Any other
// index changes nothing and answers null.
CGdiObject* CDC::SelectStockObject(int index)
{
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH)
    {
        CBrush* old = m_pBrush;
        m_pBrush = nullptr;
        m_nStockBrush = index + 1;
        return old;
    }
    if (index >= WHITE_PEN && index <= NULL_PEN)
    {
        CPen* old = m_pPen;
        m_pPen = nullptr;
        m_nStockPen = index;
        return old;
    }
    if (index == ANSI_VAR_FONT || index == SYSTEM_FONT || index == DEFAULT_GUI_FONT)
    {
        CFont* old = m_pFont;
        m_pFont = nullptr;
        return old;
    }
    return nullptr;
}

// A mode other than TRANSPARENT or OPAQUE is ignored, but the old mode is still answered.
int CDC::SetBkMode(int mode)
{
    const int old = m_nBkMode;
    if (mode == TRANSPARENT || mode == OPAQUE)
        m_nBkMode = mode;
    return old;
}

// Only the low 24 bits are kept, so 0x02FF0000 is stored as 0x00FF0000.
COLORREF CDC::SetBkColor(COLORREF color)
{
    const COLORREF old = m_bkColor;
    m_bkColor = color & 0x00FFFFFF;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    const COLORREF old = m_textColor;
    m_textColor = color & 0x00FFFFFF;
    return old;
}

// Codes outside R2_BLACK..R2_WHITE are ignored.
int CDC::SetROP2(int mode)
{
    const int old = m_nRop2;
    if (mode >= R2_BLACK && mode <= R2_WHITE)
        m_nRop2 = mode;
    return old;
}

int CDC::SetPolyFillMode(int mode)
{
    const int old = m_nPolyFillMode;
    if (mode == ALTERNATE || mode == WINDING)
        m_nPolyFillMode = mode;
    return old;
}

UINT CDC::SetTextAlign(UINT flags)
{
    const UINT old = m_nTextAlign;
    m_nTextAlign = flags;
    return old;
}

// The mode is not stored: any non-zero mode answers COLORONCOLOR and 0 answers 0, and StretchBlt
// never looks at it.
int CDC::SetStretchBltMode(int mode) { return mode == 0 ? 0 : COLORONCOLOR; }

// The origin is in device pixels and is added to every logical coordinate, since Begin translates
// the painter by it; the previous origin is answered.
CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint old = m_viewportOrg;
    m_viewportOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const CPoint old = m_viewportOrg;
    m_viewportOrg.Offset(dx, dy);
    return old;
}

// Answers the new depth, counted from 1, which RestoreDC takes.
int CDC::SaveDC()
{
    auto state = std::make_unique<State>();
    state->pen = m_pPen;
    state->brush = m_pBrush;
    state->font = m_pFont;
    state->bitmap = m_pBitmap;
    state->stockPen = m_nStockPen;
    state->stockBrush = m_nStockBrush;
    state->bkMode = m_nBkMode;
    state->bkColor = m_bkColor;
    state->textColor = m_textColor;
    state->rop2 = m_nRop2;
    state->polyFillMode = m_nPolyFillMode;
    state->textAlign = m_nTextAlign;
    state->viewportOrg = m_viewportOrg;
    state->current = m_current;
    if (m_pClip)
        state->clip = std::make_unique<QRegion>(*m_pClip);
    m_saved.push_back(std::move(state));
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int savedDC)
{
    // A negative number counts back from the top. With three saves, -1 gives index 3 and -3 gives
    // index 1. Restoring index k removes that save and every later one, leaving k - 1 on the
    // stack.
    int index = savedDC < 0 ? static_cast<int>(m_saved.size()) + savedDC + 1 : savedDC;
    if (index < 1 || index > static_cast<int>(m_saved.size()))
        return FALSE;
    std::unique_ptr<State> state = std::move(m_saved[static_cast<size_t>(index - 1)]);
    m_saved.resize(static_cast<size_t>(index - 1));
    m_pPen = state->pen;
    m_pBrush = state->brush;
    m_pFont = state->font;
    // The bitmap is selected again only on a memory DC, so the image follows it; on any other DC
    // the current bitmap stays.
    if (state->bitmap != m_pBitmap && m_bMemoryDC)
        SelectObject(state->bitmap);
    m_nStockPen = state->stockPen;
    m_nStockBrush = state->stockBrush;
    m_nBkMode = state->bkMode;
    m_bkColor = state->bkColor;
    m_textColor = state->textColor;
    m_nRop2 = state->rop2;
    m_nPolyFillMode = state->polyFillMode;
    m_nTextAlign = state->textAlign;
    m_viewportOrg = state->viewportOrg;
    m_current = state->current;
    // The clip moves out of the saved state, so a save taken without a clip turns clipping off.
    m_pClip = std::move(state->clip);
    return TRUE;
}

// Size comes from the image, and is 0 when there is none. Depth comes from the primary screen for
// a non-memory DC when a screen exists, and is 32 otherwise. The resolution is always 96 dpi, and
// any other index answers 0.
int CDC::GetDeviceCaps(int index) const
{
    switch (index)
    {
    case HORZRES: return m_pImage ? m_pImage->width() : 0;
    case VERTRES: return m_pImage ? m_pImage->height() : 0;
    case BITSPIXEL:
        if (!m_bMemoryDC)
        {
            if (QScreen* screen = QGuiApplication::primaryScreen())
                return screen->depth();
        }
        return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

// A null or empty region clears the clip. The region is copied as given, in device coordinates,
// and the viewport origin is not applied to it.
int CDC::SelectClipRgn(CRgn* region)
{
    if (!region || !region->GetRegion())
    {
        m_pClip.reset();
        return SIMPLEREGION;
    }
    m_pClip = std::make_unique<QRegion>(*region->GetRegion());
    return KindOf(*m_pClip);
}

// The logical rectangle is normalized and shifted into device pixels: with origin (10, 0), the
// rectangle (0,0)-(50,20) becomes (10,0)-(60,20). A first clip starts as that rectangle cut to the
// image's bounds.
int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    r.OffsetRect(m_viewportOrg);
    QRegion rect(ToQRect(r));
    if (m_pClip)
        *m_pClip = m_pClip->intersected(rect);
    else if (m_pImage)
        m_pClip = std::make_unique<QRegion>(rect.intersected(QRegion(m_pImage->rect())));
    else
        m_pClip = std::make_unique<QRegion>(rect);
    return KindOf(*m_pClip);
}

int CDC::IntersectClipRect(const CRect* rect)
{
    return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

// Answers the box in logical coordinates, the device box minus the origin. With neither a clip nor
// an image, an empty box is shifted by the negated origin.
int CDC::GetClipBox(CRect* rect) const
{
    if (!rect)
        return RGN_ERROR;
    QRect box;
    if (m_pClip)
        box = m_pClip->boundingRect();
    else if (m_pImage)
        box = m_pImage->rect();
    *rect = FromQRect(box);
    rect->OffsetRect(-m_viewportOrg.x, -m_viewportOrg.y);
    return m_pClip ? KindOf(*m_pClip) : SIMPLEREGION;
}

// Anti-aliasing is turned off so that lines and text land on whole pixels. BitBlt and StretchBlt
// call this only after checking that there is an image, and then override the composition mode.
void CDC::Begin(QPainter& p) const
{
    p.begin(m_pImage);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_pClip)
        p.setClipRegion(*m_pClip);
    p.translate(m_viewportOrg.x, m_viewportOrg.y);
    // Hatches and dots are laid out from the device's origin.
    p.setBrushOrigin(-m_viewportOrg.x, -m_viewportOrg.y);
    p.setBackgroundMode(m_nBkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(QBrush(ToQColor(m_bkColor)));
    p.setCompositionMode(ModeForRop2(m_nRop2));
}

// A created pen object decides; otherwise any pen but the null stock pen draws, and that includes
// the default when nothing is selected.
bool CDC::HasPen() const
{
    if (m_pPen && m_pPen->IsCreated())
        return m_pPen->GetStyle() != PS_NULL;
    return m_nStockPen != NULL_PEN;
}

// A brush object that is selected but not created counts as no selection.
bool CDC::HasBrush() const
{
    if (m_pBrush && m_pBrush->IsCreated())
        return m_pBrush->GetStyle() != BS_NULL;
    if (m_nStockBrush)
        return StockBrushOf(m_nStockBrush - 1).style != BS_NULL;
    return true;  // the default brush is white
}

// Defaults to a solid black pen of width 0. Stock pens other than the white and null ones leave
// that default in place.
void CDC::PenOf(int& style, int& width, COLORREF& color) const
{
    style = PS_SOLID;
    width = 0;
    color = RGB(0, 0, 0);
    if (m_pPen && m_pPen->IsCreated())
    {
        style = m_pPen->GetStyle();
        width = m_pPen->GetWidth();
        color = m_pPen->GetColor();
    }
    else if (m_nStockPen == WHITE_PEN)
    {
        color = RGB(255, 255, 255);
    }
    else if (m_nStockPen == NULL_PEN)
    {
        style = PS_NULL;
    }
}

void CDC::ApplyPen(QPainter& p) const
{
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    PenOf(style, width, color);
    if (style == PS_NULL)
    {
        p.setPen(Qt::NoPen);
        return;
    }
    if (m_nRop2 == R2_BLACK)
        color = RGB(0, 0, 0);
    else if (m_nRop2 == R2_WHITE)
        color = RGB(255, 255, 255);
    QPen pen(ToQColor(color));
    // Widths 0 and 1 both draw one pixel wide, with flat ends, mitred joins and the style's
    // dashes.
    if (width <= 1)
    {
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        const std::vector<int> dashes = DashesOf(style);
        if (!dashes.empty())
            pen.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
    }
    else
    {
        // Wide pens are solid whatever their style, with round ends.
        pen.setWidth(width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    p.setPen(pen);
}

// Defaults to solid white. Only a brush object supplies a hatch; a stock brush is looked up with
// its stored index minus one.
void CDC::BrushOf(int& style, int& hatch, COLORREF& color) const
{
    style = BS_SOLID;
    hatch = 0;
    color = RGB(255, 255, 255);
    if (m_pBrush && m_pBrush->IsCreated())
    {
        style = m_pBrush->GetStyle();
        hatch = m_pBrush->GetHatch();
        color = m_pBrush->GetColor();
    }
    else if (m_nStockBrush)
    {
        const StockBrush stock = StockBrushOf(m_nStockBrush - 1);
        style = stock.style;
        color = stock.color;
    }
}

// Hatch indexes 0 to 5 map in order to horizontal, vertical, forward diagonal, backward diagonal,
// cross and diagonal cross.
Qt::BrushStyle HatchStyle(int hatch)
{
    static const Qt::BrushStyle patterns[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                              Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return patterns[hatch];
}

// Gives an 8x8 pattern with one byte per row, where bit x stands for pixel x. It answers null for
// an index outside 0..5, and for a pattern whose 16x16 tile is not an exact repeat of its top-left
// 8x8 corner. The table is built once, on the first call.
const unsigned char* HatchRows(int hatch)
{
    // Each pattern is drawn once by the painter itself, over two periods
    // each way, so that the rows are its pixels whatever they are.
    static const auto rows = []
    {
        std::array<std::array<unsigned char, 8>, 6> table{};
        std::array<bool, 6> repeats{};
        for (int k = 0; k < 6; ++k)
        {
            QImage tile(16, 16, QImage::Format_ARGB32_Premultiplied);
            tile.fill(0);
            {
                QPainter p(&tile);
                p.setBrushOrigin(0, 0);
                p.fillRect(tile.rect(), QBrush(Qt::black, HatchStyle(k)));
            }
            repeats[static_cast<size_t>(k)] = true;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                {
                    const bool on = qAlpha(tile.pixel(x, y)) != 0;
                    // Each pixel is compared with the pixel at the same place in the first period.
                    if (on != (qAlpha(tile.pixel(x % 8, y % 8)) != 0))
                        repeats[static_cast<size_t>(k)] = false;
                    if (on && x < 8 && y < 8)
                        table[static_cast<size_t>(k)][static_cast<size_t>(y)] |= static_cast<unsigned char>(1u << x);
                }
        }
        return std::make_pair(table, repeats);
    }();
    if (hatch < 0 || hatch >= 6 || !rows.second[static_cast<size_t>(hatch)])
        return nullptr;
    return rows.first[static_cast<size_t>(hatch)].data();
}

void CDC::ApplyBrush(QPainter& p) const
{
    int style = BS_SOLID;
    int hatch = 0;
    COLORREF color = 0;
    BrushOf(style, hatch, color);
    if (style == BS_NULL)
    {
        p.setBrush(Qt::NoBrush);
        return;
    }
    if (style == BS_HATCHED)
    {
        // With OPAQUE background mode, Begin's background colour fills the gaps between the hatch
        // lines.
        p.setBrush(QBrush(ToQColor(color), HatchStyle(hatch)));
        return;
    }
    p.setBrush(QBrush(ToQColor(color)));
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    if (!m_pImage)
        return FALSE;
    // These codes need no source, so they go to PatBlt before the source is checked.
    if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY || rop == PATINVERT)
        return PatBlt(x, y, width, height, rop);
    if (!source || !source->m_pImage || width <= 0 || height <= 0)
        return FALSE;
    // The source rectangle is in the source's logical coordinates, shifted by its own origin.
    const QRect from(xSrc + source->m_viewportOrg.x, ySrc + source->m_viewportOrg.y, width, height);
    MarkBox(x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + height, 1);
    QPainter p;
    Begin(p);
    p.setCompositionMode(ModeForRop(rop));
    // When source and destination share an image, the part is copied first, so an overlapping move
    // reads pixels before any of them are overwritten.
    if (source->m_pImage == m_pImage)
    {
        const QImage copy = m_pImage->copy(from);
        p.drawImage(QPoint(x, y), copy);
    }
    else
    {
        p.drawImage(QPoint(x, y), *source->m_pImage, from);
    }
    return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth, int srcHeight,
                     DWORD rop)
{
    if (!m_pImage)
        return FALSE;
    if (!source || !source->m_pImage || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return FALSE;
    const QRect from(xSrc + source->m_viewportOrg.x, ySrc + source->m_viewportOrg.y, srcWidth, srcHeight);
    QImage part = source->m_pImage->copy(from.normalized());
    // Exactly one negative width flips left to right: -50 against 50 mirrors, and -50 against -50
    // does not.
    const bool mirrorX = (width < 0) != (srcWidth < 0);
    const bool mirrorY = (height < 0) != (srcHeight < 0);
    if (mirrorX || mirrorY)
        part = part.mirrored(mirrorX, mirrorY);
    const QRect to = QRect(x, y, width, height).normalized();
    MarkBox(x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + height, 1);
    QPainter p;
    Begin(p);
    p.setCompositionMode(ModeForRop(rop));
    p.drawImage(to, part);
    return TRUE;
}

// ---------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd) : m_pWnd(wnd)
{
    if (!wnd)
        return;
    // The tracker comes only from a CPlainWidget; other widgets draw without marking.
    auto* plain = dynamic_cast<CPlainWidget*>(wnd->GetWidget());
    AttachImage(wnd->GetBackImage(), plain ? plain->GetDrawn() : nullptr);
    // When TakeErase answers true and there is an image, OnEraseBkgnd runs with this DC before the
    // caller paints.
    if (plain && plain->TakeErase() && m_pImage)
        wnd->OnEraseBkgnd(this);
}

CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* wnd) : m_pWnd(wnd)
{
    if (!wnd)
        return;
    auto* plain = dynamic_cast<CPlainWidget*>(wnd->GetWidget());
    AttachImage(wnd->GetBackImage(), plain ? plain->GetDrawn() : nullptr);
}

// Presents the back image so that the window shows what was drawn; without a window or an image
// there is nothing to present.
CClientDC::~CClientDC()
{
    if (m_pWnd && m_pImage)
        m_pWnd->PresentBackImage();
}
