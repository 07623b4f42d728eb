/*
 * Holds a list of equal-sized ARGB images cut from bitmaps, draws them into a CDC's image, and
 * shows one drag image that every list shares. Create fixes the cell size and must come before
 * Add, which otherwise refuses. Each Add cuts a bitmap strip into cells of that width, making
 * pixels of the key colour, or pixels under a non-black mask, transparent and every other pixel
 * opaque. The drag functions share one static DragState: BeginDrag makes a frameless label,
 * DragEnter ties points to a window and shows the label, DragMove places it, and EndDrag deletes
 * it.
 */
#include "platform/ui/ImageList.h"

#include "platform/ui/DC.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Wnd.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>

// ---------------------------------------------------------------------------

namespace
{
struct DragState
{
    // QPointer fields turn null by themselves if the label or the window is destroyed elsewhere.
    QPointer<QLabel> label;
    QPoint hotSpot;
    QPointer<QWidget> lock;
};
DragState& Drag()
{
    // A function-local static, made on first use and shared by every image list.
    static DragState state;
    return state;
}
}  // namespace

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

// The flags and grow arguments are ignored; initial only reserves room.
BOOL CImageList::Create(int cx, int cy, UINT, int initial, int)
{
    if (cx <= 0 || cy <= 0)
        return FALSE;
    m_cx = cx;
    m_cy = cy;
    m_images.clear();
    if (initial > 0)
        m_images.reserve(static_cast<size_t>(initial));
    m_bCreated = true;
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    const BOOL was = m_bCreated;
    m_images.clear();
    m_bCreated = false;
    return was;
}

int CImageList::Add(CBitmap* bitmap, COLORREF maskColor)
{
    if (!m_bCreated || !bitmap || !bitmap->GetImage())
        return -1;
    const QImage& source = *bitmap->GetImage();
    // Cells are strip width / cx, at least one: a 64-pixel strip with cx 16 gives four images, and
    // a strip narrower than cx gives one image, transparent where the strip ends.
    const int count = std::max(1, source.width() / m_cx);
    const int first = static_cast<int>(m_images.size());
    // Alpha is dropped on both sides, so only the colour is compared.
    const QRgb key = ToQColor(maskColor).rgb() & 0x00FFFFFF;
    for (int i = 0; i < count; ++i)
    {
        auto image = std::make_unique<QImage>(m_cx, m_cy, QImage::Format_ARGB32);
        image->fill(Qt::transparent);
        for (int y = 0; y < m_cy && y < source.height(); ++y)
        {
            for (int x = 0; x < m_cx && i * m_cx + x < source.width(); ++x)
            {
                const QRgb px = source.pixel(i * m_cx + x, y);
                // A pixel of the key colour becomes fully transparent (0); every other pixel is
                // made opaque.
                image->setPixel(x, y, (px & 0x00FFFFFF) == key ? 0u : (px | 0xFF000000));
            }
        }
        m_images.push_back(std::move(image));
    }
    return first;
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask)
{
    if (!m_bCreated || !bitmap || !bitmap->GetImage())
        return -1;
    const QImage& source = *bitmap->GetImage();
    const QImage* maskImage = mask ? mask->GetImage() : nullptr;
    const int count = std::max(1, source.width() / m_cx);
    const int first = static_cast<int>(m_images.size());
    for (int i = 0; i < count; ++i)
    {
        auto image = std::make_unique<QImage>(m_cx, m_cy, QImage::Format_ARGB32);
        image->fill(Qt::transparent);
        for (int y = 0; y < m_cy && y < source.height(); ++y)
        {
            for (int x = 0; x < m_cx && i * m_cx + x < source.width(); ++x)
            {
                const int sx = i * m_cx + x;
                // White mask pixels are transparent.
                const bool clear = maskImage && maskImage->valid(sx, y) && (maskImage->pixel(sx, y) & 0x00FFFFFF) != 0;
                // Mask pixels outside the mask fail valid() and leave the bitmap pixel opaque; any
                // mask pixel that is not black clears it, not only pure white.
                image->setPixel(x, y, clear ? 0u : (source.pixel(sx, y) | 0xFF000000));
            }
        }
        m_images.push_back(std::move(image));
    }
    return first;
}

BOOL CImageList::Replace(int index, CBitmap* bitmap, CBitmap* mask)
{
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    // The replacement is cut by a throwaway list of the same cell size, so it matches what Add
    // makes; only the first cell of the bitmap is used.
    CImageList temp;
    temp.Create(m_cx, m_cy, 0, 1, 1);
    if (temp.Add(bitmap, mask) < 0)
        return FALSE;
    m_images[static_cast<size_t>(index)] = std::move(temp.m_images.front());
    return TRUE;
}

BOOL CImageList::Remove(int index)
{
    // -1 removes every image and always succeeds.
    if (index == -1)
    {
        m_images.clear();
        return TRUE;
    }
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    m_images.erase(m_images.begin() + index);
    return TRUE;
}

int CImageList::GetImageCount() const { return static_cast<int>(m_images.size()); }

BOOL CImageList::Draw(CDC* pDC, int index, CPoint point, UINT)
{
    if (!pDC || !pDC->GetImage() || index < 0 || index >= GetImageCount())
        return FALSE;
    const QImage& image = *m_images[static_cast<size_t>(index)];
    // The marked rectangle is in logical coordinates, while the drawing below is shifted by the
    // viewport origin.
    pDC->MarkDrawn(CRect(point.x, point.y, point.x + image.width(), point.y + image.height()));
    QPainter p(pDC->GetImage());
    const CPoint org = pDC->GetViewportOrg();
    p.drawImage(QPoint(point.x + org.x, point.y + org.y), image);
    return TRUE;
}

const QImage* CImageList::GetImage(int index) const
{
    if (index < 0 || index >= GetImageCount())
        return nullptr;
    return m_images[static_cast<size_t>(index)].get();
}

BOOL CImageList::BeginDrag(int index, CPoint hotSpot)
{
    const QImage* image = GetImage(index);
    if (!image)
        return FALSE;
    // Any earlier drag image is deleted first, so at most one exists.
    EndDrag();
    // A top-level label with no parent; being transparent for input, it lets the mouse events
    // reach the window beneath the cursor.
    auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setPixmap(QPixmap::fromImage(*image));
    label->resize(image->size());
    Drag().label = label;
    Drag().hotSpot = QPoint(hotSpot.x, hotSpot.y);
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point)
{
    // Points are then taken in the lock window's coordinates; without a lock they are used as
    // screen coordinates.
    Drag().lock = lock ? lock->GetOuterWidget() : nullptr;
    if (!Drag().label)
        return FALSE;
    DragMove(point);
    Drag().label->show();
    return TRUE;
}

BOOL CImageList::DragMove(CPoint point)
{
    if (!Drag().label)
        return FALSE;
    QPoint global(point.x, point.y);
    if (Drag().lock)
        global = Drag().lock->mapToGlobal(global);
    // The label's top-left corner lies hotSpot back from the point, so the hot spot sits under the
    // point.
    Drag().label->move(global - Drag().hotSpot);
    return TRUE;
}

BOOL CImageList::DragLeave(CWnd*)
{
    if (!Drag().label)
        return FALSE;
    Drag().label->hide();
    return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL show)
{
    if (!Drag().label)
        return FALSE;
    Drag().label->setVisible(show != FALSE);
    return TRUE;
}

void CImageList::EndDrag()
{
    if (Drag().label)
    {
        Drag().label->hide();
        // The label has no parent, so nothing else deletes it; both pointers are cleared
        // afterwards.
        delete Drag().label.data();
    }
    Drag().label = nullptr;
    Drag().lock = nullptr;
}

bool CImageList::IsDragging() { return Drag().label != nullptr; }
