/*
 * Binds each CWnd to a Qt widget and performs the program's window calls on that widget. A
 * registry maps each widget to its CWnd: Attach fills it, ReleaseWidget and WidgetDestroyed remove
 * entries, and FromWidget climbs parent widgets to find a window. CPlainWidget keeps an off-screen
 * image that the program draws into. Invalidate asks for a full OnPaint, PresentBackImage only
 * shows what was drawn, and paintEvent copies either the whole image or only changed tiles when
 * the backing store still holds the last frame. g_dispatchDepth, raised by CDispatchGuard around
 * calls into the program, makes ReleaseWidget delete widgets later, and m_children and m_pChildOf
 * keep the window tree used for item lookup and destroy notices.
 */
#include "platform/ui/Wnd.h"

#include "platform/ui/DC.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WndPrivate.h"

#include <QApplication>
#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <unordered_map>

// Only their addresses matter: SetWindowPos compares insertAfter against them.
const CWnd wndTop;
const CWnd wndTopMost;
const CWnd wndNoTopMost;

namespace
{
// How many CDispatchGuard scopes are currently open; ReleaseWidget reads it.
int g_dispatchDepth = 0;
}  // namespace

// Holds one entry per attached widget. A widget maps to at most one CWnd, because Attach moves the
// entry when another window takes the widget over.
std::unordered_map<const QWidget*, CWnd*>& Registry()
{
    static std::unordered_map<const QWidget*, CWnd*> map;
    return map;
}

// ---------------------------------------------------------------------------

CDispatchGuard::CDispatchGuard() { ++g_dispatchDepth; }
CDispatchGuard::~CDispatchGuard() { --g_dispatchDepth; }

namespace
{
// The window holding the mouse. Kept here as well as in Qt: some platforms
// (the offscreen one of the tests) cannot grab the mouse.
QPointer<QWidget> g_capture;

// A rectangle of a widget of that size grown to the edges of the tiles of
// the widget's drawn-area record it touches.
QRect WidenToTiles(const QRect& rect, const QSize& size)
{
    // Example with a tile size of T: a rectangle from x = T+1 to x = 2T+1 widens to run from T to
    // 3T-1, with its right edge clipped to the widget's width.
    constexpr int kTile = CDrawnArea::kTileSize;
    const int left = rect.left() / kTile * kTile;
    const int top = rect.top() / kTile * kTile;
    const int right = std::min(size.width(), (rect.right() / kTile + 1) * kTile);
    const int bottom = std::min(size.height(), (rect.bottom() / kTile + 1) * kTile);
    // A QRect built from two points includes both corners, hence the -1.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Whether a length of that many pixels of the widget is a whole number of
// device pixels at that scale.
bool IsWholeInDevicePixels(int length, qreal ratio)
{
    // Example: 3 pixels at ratio 1.5 make 4.5 device pixels, which is not whole; 4 pixels make 6,
    // which is.
    const qreal device = static_cast<qreal>(length) * ratio;
    return std::abs(device - std::round(device)) < 1e-6;
}

// On the offscreen and minimal platforms no grab is attempted, and g_capture alone records the
// capture.
bool CanGrabMouse()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
}  // namespace

// Clears both Qt's grab and this file's own record of it.
void ReleaseCapture()
{
    if (QWidget* w = QWidget::mouseGrabber())
        w->releaseMouse();
    g_capture = nullptr;
}

// ---------------------------------------------------------------------------

CPlainWidget::CPlainWidget(QWidget* parent) : QWidget(parent)
{
    // The image fills every pixel, so Qt need not erase first. Mouse tracking delivers moves even
    // with no button held.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // m_unshown is made the follower of m_drawn. paintEvent reads m_unshown's rectangles as the
    // parts not yet put on screen, and clears them after a whole paint.
    m_drawn.SetFollower(&m_unshown);
}

// When the size changes, the old pixels are kept at the top left, new area is white, and both area
// records are reset to the new size. The size is at least 1 by 1, so a widget of zero size still
// has an image.
QImage* CPlainWidget::EnsureImage()
{
    const QSize want(std::max(1, width()), std::max(1, height()));
    if (m_image.size() != want)
    {
        QImage next = NewPixelImage(want.width(), want.height(), QImage::Format_RGB32);
        next.fill(Qt::white);
        if (!m_image.isNull())
        {
            QPainter p(&next);
            p.drawImage(0, 0, m_image);
        }
        m_image = std::move(next);
        m_unshown.Reset(want.width(), want.height());
        m_drawn.Reset(want.width(), want.height());
    }
    return &m_image;
}

void CPlainWidget::showEvent(QShowEvent* event)
{
    // After showing or hiding, the backing store can no longer be assumed to hold the last frame.
    m_bStoreHeld = false;
    QWidget::showEvent(event);
}

void CPlainWidget::hideEvent(QHideEvent* event)
{
    m_bStoreHeld = false;
    QWidget::hideEvent(event);
}

// The application-wide filter is installed once, and only after a caller has asked for the
// drawn-area record.
void CPlainWidget::TrackDrawing()
{
    if (m_bTracked)
        return;
    m_bTracked = true;
    // Widgets of the window shown, hidden, moved or resized may uncover
    // part of this one, which Qt then paints again: the application's
    // events tell of them.
    qApp->installEventFilter(this);
}

// Any such change of another widget in the same window, or a screen change of this one, makes the
// next paint a whole one. Events are never swallowed here.
bool CPlainWidget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::ScreenChangeInternal:
        // On another screen Qt makes the store anew, at that screen's scale.
        if (watched == this)
            m_bStoreHeld = false;
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange:
        if (auto* other = qobject_cast<QWidget*>(watched); other != nullptr && other != this && !other->isWindow() &&
                                                            other->window() == window())
            m_bStoreHeld = false;
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// Answers, in this widget's coordinates and widened to tiles, the parts covered by other visible
// widgets of the same window. This includes this widget's own children, but not its ancestors or
// separate windows.
QRegion CPlainWidget::OverlappedPart() const
{
    const QWidget* top = window();
    const QPoint origin = mapTo(top, QPoint(0, 0));
    const QRect place(origin, size());
    QRegion part;
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (const QWidget* other : all)
    {
        if (other == this || other->isWindow() || !other->isVisible() || other->isAncestorOf(this))
            continue;
        const QRect over = QRect(other->mapTo(top, QPoint(0, 0)), other->size()).intersected(place);
        if (!over.isEmpty())
            part += WidenToTiles(over.translated(-origin), size());
    }
    return part;
}

// True only for a paint that goes into the window's backing store; a grab or a render to another
// device answers false.
bool CPlainWidget::PaintsToStore() const
{
    // Qt paints a widget into its window's backing store through a
    // redirection to the store's device; a grab or render paints elsewhere.
    QBackingStore* store = window()->backingStore();
    return store != nullptr && redirected(nullptr) == store->paintDevice() && sharedPainter() == nullptr;
}

// The place, window size and ratio are saved on every call, so any change costs one whole paint
// before changes-only paints resume. Tiles must also fall on whole device pixels, and a record
// that is entirely unshown is painted whole anyway.
bool CPlainWidget::CanPutChangesOnly()
{
    const QWidget* top = window();
    const QRect place(mapTo(top, QPoint(0, 0)), size());
    const qreal ratio = devicePixelRatioF();
    const bool held =
        m_bStoreHeld && place == m_lastPlace && top->size() == m_lastWindowSize && ratio == m_lastRatio;
    m_lastPlace = place;
    m_lastWindowSize = top->size();
    m_lastRatio = ratio;
    const bool onDevicePixels = IsWholeInDevicePixels(CDrawnArea::kTileSize, ratio) &&
                                IsWholeInDevicePixels(place.x(), ratio) && IsWholeInDevicePixels(place.y(), ratio);
    return held && onDevicePixels && !m_unshown.IsWhole();
}

// Records that OnPaint must run, and whether erasing was asked for, then schedules a paint.
void CPlainWidget::RequestFullPaint(bool erase)
{
    m_bFullPaintPending = true;
    if (erase)
        m_bErasePending = true;
    update();
}

void CPlainWidget::RequestPresent()
{
    // A full paint asked for earlier stays asked for: only the paint clears it.
    m_bPresentPending = true;
    update();
}

void CPlainWidget::paintEvent(QPaintEvent* event)
{
    EnsureImage();
    // Only a paint asked for by nothing but a present shows the image as it
    // is; any other (a full paint asked for, or the window system's own)
    // draws it again.
    const bool blitOnly = m_bPresentPending && !m_bFullPaintPending;
    // A paint that neither request asked for came from the window system, and it always draws the
    // whole image.
    const bool asked = m_bPresentPending || m_bFullPaintPending;
    m_bPresentPending = false;
    m_bFullPaintPending = false;
    if (!blitOnly)
    {
        if (CWnd* wnd = CWnd::FromWidget(this))
        {
            CDispatchGuard guard;
            wnd->OnPaint();
        }
    }
    QPainter p(this);
    const bool toStore = PaintsToStore();
    const bool wholePaint = event->region() == QRegion(rect());
    // Asked whether the backing store holds the last frame at every paint
    // into it, so that what it remembers of the paint before stays true.
    const bool held = toStore && wholePaint && CanPutChangesOnly();
    // Changes-only drawing needs all of the following: tracking turned on, a paint the program
    // asked for, and a store still holding the previous frame.
    if (m_bTracked && asked && held)
    {
        // Under the window's other widgets that lie over this one the image
        // goes in whole: Qt paints them again over it, and one that does
        // not cover all its pixels must find this frame under it. They
        // stay where they are while the store is held (any change of them
        // makes the next paint whole), so the part is found once a streak.
        if (!m_bOverlapKnown)
        {
            m_overlap = OverlappedPart();
            m_bOverlapKnown = true;
        }
        QRegion parts = m_overlap;
        // m_parts is a reused buffer that receives the unshown rectangles.
        m_unshown.GetRects(m_parts);
        for (const CRect& part : m_parts)
            parts += ToQRect(part);
        for (const QRect& part : parts)
            p.drawImage(part.topLeft(), m_image, part);
    }
    else
    {
        p.drawImage(0, 0, m_image);
        // The overlap is worked out again when the next changes-only streak begins.
        m_bOverlapKnown = false;
    }
    if (toStore)
    {
        // After a paint of part of the widget the rest of the store holds
        // an older image.
        m_bStoreHeld = wholePaint;
        // After a whole paint, nothing is left unshown.
        if (wholePaint)
            m_unshown.Clear();
    }
}

// ---------------------------------------------------------------------------

CWnd::CWnd() { EnsureAppFilter(); }

// Children lose their parent pointer instead of being destroyed, this window leaves its own
// parent's list, and the widget is deleted only if this window owns it.
CWnd::~CWnd()
{
    for (CWnd* child : m_children)
        child->m_pChildOf = nullptr;
    m_children.clear();
    if (m_pChildOf)
        m_pChildOf->RemoveChild(this);
    ReleaseWidget(m_bOwnsWidget);
}

int CWnd::DispatchDepth() { return g_dispatchDepth; }

// Runs deleteLater deletions that are waiting, straight away.
void CWnd::FlushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// With searchParents, answers the window of the nearest registered ancestor; without it, only the
// widget itself is looked up.
CWnd* CWnd::FromWidget(const QWidget* widget, bool searchParents)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
    {
        auto it = Registry().find(w);
        if (it != Registry().end())
            return it->second;
        if (!searchParents)
            break;
    }
    return nullptr;
}

// A null widget just releases the current one. A widget that another CWnd holds is taken over from
// that window. Any other widget gets a new bridge and a registry entry, and joins the window of
// its nearest registered ancestor as a child unless it already has a parent window.
void CWnd::Attach(QWidget* widget, bool owns)
{
    EnsureAppFilter();
    if (m_pWidget)
        ReleaseWidget(m_bOwnsWidget);
    if (!widget)
        return;
    auto it = Registry().find(widget);
    if (it != Registry().end() && it->second != this)
    {
        // Take the widget over from its present window (a template control
        // becoming a dialog's member control).
        CWnd* old = it->second;
        CWndBridge* bridge = old->m_pBridge;
        const bool oldOwns = old->m_bOwnsWidget;
        // The new window takes the old one's id, bridge and place among its parent's children. The
        // old window keeps nothing, so its destructor will not delete the widget.
        m_nID = old->m_nID;
        old->m_pBridge = nullptr;
        old->m_pWidget = nullptr;
        old->m_bOwnsWidget = false;
        if (old->m_pChildOf)
        {
            CWnd* parent = old->m_pChildOf;
            parent->RemoveChild(old);
            parent->AddChild(this);
        }
        m_pBridge = bridge;
        bridge->SetWnd(this);
        m_pWidget = widget;
        // The widget is owned if either window owned it.
        m_bOwnsWidget = owns || oldOwns;
        Registry()[widget] = this;
        // Lets a subclass copy its state from the old window; CTreeCtrl overrides this.
        TakeOverFrom(*old);
        return;
    }
    m_pWidget = widget;
    m_bOwnsWidget = owns;
    m_pBridge = new CWndBridge(this, widget);
    Registry()[widget] = this;
    if (!m_pChildOf && widget->parentWidget())
    {
        if (CWnd* parent = FromWidget(widget->parentWidget(), true))
            parent->AddChild(this);
    }
}

// The widget stays alive and is answered to the caller.
QWidget* CWnd::Detach()
{
    QWidget* w = m_pWidget;
    ReleaseWidget(false);
    return w;
}

// This window takes over the dialog item's widget through Attach's take-over path. It owns the
// widget only if the item did.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent)
        return FALSE;
    CWnd* item = parent->GetDlgItem(id);
    if (!item || !item->m_pWidget)
        return FALSE;
    if (item == this)
        return TRUE;
    Attach(item->m_pWidget, false);
    return TRUE;
}

void CWnd::ReleaseWidget(bool destroy)
{
    // Timers are deleted even when no widget is attached.
    for (auto& [id, timer] : m_timers)
        delete timer;
    m_timers.clear();
    QWidget* w = m_pWidget;
    QWidget* outer = m_pOuter;
    if (!w)
        return;
    // The registry entry and the bridge link are cut before any deletion, so events during the
    // deletion find no CWnd.
    Registry().erase(w);
    if (m_pBridge)
    {
        m_pBridge->SetWnd(nullptr);
        m_pBridge = nullptr;
    }
    m_pWidget = nullptr;
    m_pOuter = nullptr;
    m_bOwnsWidget = false;
    if (!destroy)
    {
        // The bridge stays with the widget, inert; nothing else to undo.
        return;
    }
    // An outer widget, when one is set, is the one that is hidden and deleted.
    QWidget* victim = outer ? outer : w;
    // Windows inside this one let go of their widgets now, even when the
    // widgets themselves are deleted only later.
    DetachDescendants(victim);
    victim->hide();
    // Deletion waits while any dispatch is running, or while the widget holds the mouse grab, so
    // the code handling the current event still has its widget.
    if (g_dispatchDepth > 0 || QWidget::mouseGrabber() == victim)
        victim->deleteLater();
    else
        delete victim;
}

// Only children whose widgets lie inside root are released, each after its own descendants.
void CWnd::DetachDescendants(QWidget* root)
{
    std::vector<CWnd*> children = m_children;
    for (CWnd* child : children)
    {
        QWidget* cw = child->GetOuterWidget();
        if (cw && root->isAncestorOf(cw))
        {
            child->DetachDescendants(cw);
            child->ReleaseWidget(false);
        }
    }
}

// Called when the widget is already gone, so it only forgets the widget and deletes nothing.
void CWnd::WidgetDestroyed()
{
    Registry().erase(m_pWidget);
    m_pBridge = nullptr;
    m_pWidget = nullptr;
    m_pOuter = nullptr;
    m_bOwnsWidget = false;
    for (auto& [id, timer] : m_timers)
        delete timer;
    m_timers.clear();
}

// With WS_CHILD the widget is placed inside the parent's widget. Otherwise it is top-level, and an
// owner turns it into a Qt::Tool window. A null rect leaves Qt's default geometry.
QWidget* CWnd::CreatePlainWidget(CWnd* parent, DWORD style, const CRect& rect)
{
    QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
    auto* w = new CPlainWidget((style & WS_CHILD) ? parentWidget : nullptr);
    if (!(style & WS_CHILD) && parentWidget)
    {
        // An owned top-level window: stays above its owner.
        w->setParent(parentWidget, Qt::Tool);
    }
    if (!rect.IsRectNull())
        w->setGeometry(ToQRect(rect));
    if (style & WS_DISABLED)
        w->setEnabled(false);
    return w;
}

// Fails if a widget is already attached. A top-level window with WS_EX_NOACTIVATE becomes a
// frameless tool-tip type window that never takes focus, and WS_EX_TRANSPARENT also lets the mouse
// pass through it.
BOOL CWnd::CreateEx(DWORD exStyle, const char* windowName, DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (m_pWidget)
        return FALSE;
    QWidget* w = CreatePlainWidget(parent, style, rect);
    if (!(style & WS_CHILD) && (exStyle & WS_EX_NOACTIVATE))
    {
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setFocusPolicy(Qt::NoFocus);
        Qt::WindowFlags flags = (w->windowFlags() & ~Qt::WindowType_Mask) | Qt::ToolTip | Qt::FramelessWindowHint |
                                Qt::WindowDoesNotAcceptFocus;
        if (exStyle & WS_EX_TRANSPARENT)
            flags |= Qt::WindowTransparentForInput;
        w->setWindowFlags(flags);
        if (exStyle & WS_EX_TRANSPARENT)
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_nID = id;
    m_pParentWnd = parent;
    // Adding the child first means Attach skips its search for a parent window.
    if (parent && (style & WS_CHILD))
        parent->AddChild(this);
    Attach(w, true);
    if (windowName)
        w->setWindowTitle(ToQString(windowName));
    {
        CDispatchGuard guard;
        // If OnCreate answers -1, the window is destroyed and creation fails. Only after OnCreate
        // is the window shown.
        if (OnCreate() == -1)
        {
            DestroyWindow();
            return FALSE;
        }
    }
    if (style & WS_VISIBLE)
        w->show();
    return TRUE;
}

// The window's own OnDestroy runs first, then each child whose widget lies inside this one;
// windows outside it, such as owned top-level windows, are not notified.
void CWnd::NotifyDestroy()
{
    OnDestroy();
    // Child windows die with this one; they hear of it after their parent.
    std::vector<CWnd*> children = m_children;
    for (CWnd* child : children)
        if (child->m_pWidget && m_pWidget && m_pWidget->isAncestorOf(child->m_pWidget))
            child->NotifyDestroy();
}

// Order: destroy notices under a guard, then release and deletion of the widget, then
// PostNcDestroy last.
BOOL CWnd::DestroyWindow()
{
    if (!m_pWidget)
        return FALSE;
    {
        CDispatchGuard guard;
        NotifyDestroy();
    }
    ReleaseWidget(true);
    PostNcDestroy();
    return TRUE;
}

// The parent is found through the widget's parents first; m_pParentWnd serves when none of them is
// registered.
CWnd* CWnd::GetParent() const
{
    if (m_pWidget && m_pWidget->parentWidget())
    {
        if (CWnd* p = FromWidget(m_pWidget->parentWidget(), true))
            return p;
    }
    return m_pParentWnd;
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (!m_pWidget)
        return nullptr;
    return FromWidget(m_pWidget->window(), false);
}

// Direct children are searched first, then each child's subtree in turn; only windows that have a
// widget count.
CWnd* CWnd::GetDlgItem(UINT id) const
{
    for (CWnd* child : m_children)
        if (child->m_nID == id && child->m_pWidget)
            return child;
    // Controls of pages and group containers are searched too.
    for (CWnd* child : m_children)
        if (CWnd* found = child->GetDlgItem(id))
            if (found->m_pWidget)
                return found;
    return nullptr;
}

// Moves the child out of any earlier parent's list; adding the same child twice changes nothing.
void CWnd::AddChild(CWnd* child)
{
    if (!child || child->m_pChildOf == this)
        return;
    if (child->m_pChildOf)
        child->m_pChildOf->RemoveChild(child);
    child->m_pChildOf = this;
    m_children.push_back(child);
}

void CWnd::RemoveChild(CWnd* child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
    {
        if (*it == child)
        {
            m_children.erase(it);
            child->m_pChildOf = nullptr;
            return;
        }
    }
}

void CWnd::SetWindowText(const char* text)
{
    if (m_pWidget)
        m_pWidget->setWindowTitle(ToQString(text));
}

CString CWnd::GetWindowText() const { return m_pWidget ? FromQString(m_pWidget->windowTitle()) : CString(); }

void CWnd::SetDlgItemText(UINT id, const char* text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

CString CWnd::GetDlgItemText(UINT id) const
{
    CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : CString();
}

int CWnd::GetDlgItemText(UINT id, CString& text) const
{
    text = GetDlgItemText(id);
    return text.GetLength();
}

void CWnd::SetDlgItemInt(UINT id, UINT value, BOOL bSigned)
{
    CString s;
    // In signed mode the bits are read as an int, so 0xFFFFFFFF shows as "-1".
    if (bSigned)
        s.Format("%d", static_cast<int>(value));
    else
        s.Format("%u", value);
    SetDlgItemText(id, s);
}

UINT CWnd::GetDlgItemInt(UINT id, BOOL* translated, BOOL bSigned) const
{
    // Surrounding spaces are trimmed. Text that does not parse answers 0 with *translated set to
    // FALSE. In signed mode "-5" comes back as the UINT with the same bits.
    CString s = GetDlgItemText(id);
    s.Trim();
    bool ok = false;
    const QString q = ToQString(s);
    UINT value = bSigned ? static_cast<UINT>(q.toInt(&ok)) : q.toUInt(&ok);
    if (translated)
        *translated = ok ? TRUE : FALSE;
    return ok ? value : 0;
}

// Answers whether the window was visible before the call, not whether the call succeeded.
BOOL CWnd::ShowWindow(int cmdShow)
{
    QWidget* w = GetOuterWidget();
    if (!w)
        return FALSE;
    const BOOL wasVisible = w->isVisible();
    CDispatchGuard guard;
    switch (cmdShow)
    {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMAXIMIZED:
        // Without a window manager (a bare X server) the maximised state is
        // never applied, so the window is also given the screen's work area.
        if (w->isWindow() && w->screen())
            w->setGeometry(w->screen()->availableGeometry());
        w->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: w->showMinimized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: w->showNormal(); break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->show();
        break;
    default: w->show(); break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = GetOuterWidget();
    return w && w->isVisible();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pWidget)
        return FALSE;
    // Answers whether the window was disabled before; the outer widget is the one that changes.
    const BOOL wasDisabled = !m_pWidget->isEnabled();
    GetOuterWidget()->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_pWidget && m_pWidget->isEnabled(); }
BOOL CWnd::IsIconic() const { return m_pWidget && m_pWidget->window()->isMinimized(); }
BOOL CWnd::IsZoomed() const { return m_pWidget && m_pWidget->window()->isMaximized(); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL)
{
    if (QWidget* w = GetOuterWidget())
        w->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

void CWnd::MoveWindow(const CRect& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* w = GetOuterWidget();
    if (!w)
        return FALSE;
    if (!(flags & SWP_NOMOVE))
        w->move(x, y);
    if (!(flags & SWP_NOSIZE))
    {
        // The program sizes a window the user may not resize.
        if (w->minimumSize() == w->maximumSize())
            w->setFixedSize(std::max(0, cx), std::max(0, cy));
        else
            w->resize(std::max(0, cx), std::max(0, cy));
    }
    // Z order applies to top-level windows only. Any insertAfter raises the window. wndTopMost and
    // wndNoTopMost also turn stay-on-top on or off, and the window is shown again if it was
    // visible, because changing flags hides it.
    if (!(flags & SWP_NOZORDER) && insertAfter && w->isWindow())
    {
        if (insertAfter == &wndTopMost || insertAfter == &wndNoTopMost)
        {
            const bool visible = w->isVisible();
            w->setWindowFlag(Qt::WindowStaysOnTopHint, insertAfter == &wndTopMost);
            if (visible)
                w->show();
        }
        w->raise();
    }
    if (flags & SWP_SHOWWINDOW)
        w->show();
    if (flags & SWP_HIDEWINDOW)
        w->hide();
    return TRUE;
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    QWidget* w = GetOuterWidget();
    if (!w)
        return;
    QRect area;
    QWidget* owner = alternateOwner ? alternateOwner->GetOuterWidget() : nullptr;
    if (!owner && m_pParentWnd)
        owner = m_pParentWnd->GetOuterWidget();
    // A top-level window is centred, frame included, over its visible owner or else the screen's
    // work area; a child is centred in its parent's rectangle.
    if (w->isWindow())
    {
        if (owner && owner->isVisible())
            area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        else if (QScreen* screen = w->screen())
            area = screen->availableGeometry();
        QRect frame = w->frameGeometry();
        frame.moveCenter(area.center());
        w->move(frame.topLeft());
    }
    else if (w->parentWidget())
    {
        QRect g = w->geometry();
        g.moveCenter(w->parentWidget()->rect().center());
        w->move(g.topLeft());
    }
}

void CWnd::BringWindowToTop()
{
    if (QWidget* w = GetOuterWidget())
    {
        w->raise();
        if (w->isWindow())
            w->activateWindow();
    }
}

void CWnd::GetClientRect(CRect* rect) const
{
    if (!rect)
        return;
    if (!m_pWidget)
    {
        rect->SetRectEmpty();
        return;
    }
    const CPoint origin = ClientOrigin();
    // The client area is the widget's size minus ClientOrigin, with each side at least 0.
    rect->SetRect(0, 0, std::max(0, m_pWidget->width() - origin.x), std::max(0, m_pWidget->height() - origin.y));
}

void CWnd::GetWindowRect(CRect* rect) const
{
    if (!rect)
        return;
    QWidget* w = GetOuterWidget();
    if (!w)
    {
        rect->SetRectEmpty();
        return;
    }
    // A top-level window's rectangle includes its frame; a child's covers only the widget.
    const QPoint tl = w->isWindow() ? w->frameGeometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
    const QSize size = w->isWindow() ? w->frameGeometry().size() : w->size();
    rect->SetRect(tl.x(), tl.y(), tl.x() + size.width(), tl.y() + size.height());
}

void CWnd::ClientToScreen(CPoint* point) const
{
    if (!point || !m_pWidget)
        return;
    const CPoint origin = ClientOrigin();
    // Client coordinates are offset by ClientOrigin here, and ScreenToClient subtracts the same
    // offset.
    const QPoint g = m_pWidget->mapToGlobal(QPoint(point->x + origin.x, point->y + origin.y));
    point->x = g.x();
    point->y = g.y();
}

void CWnd::ClientToScreen(CRect* rect) const
{
    if (!rect)
        return;
    CPoint tl = rect->TopLeft();
    CPoint br = rect->BottomRight();
    ClientToScreen(&tl);
    ClientToScreen(&br);
    rect->SetRect(tl.x, tl.y, br.x, br.y);
}

void CWnd::ScreenToClient(CPoint* point) const
{
    if (!point || !m_pWidget)
        return;
    const CPoint origin = ClientOrigin();
    const QPoint l = m_pWidget->mapFromGlobal(QPoint(point->x, point->y));
    point->x = l.x() - origin.x;
    point->y = l.y() - origin.y;
}

void CWnd::ScreenToClient(CRect* rect) const
{
    if (!rect)
        return;
    CPoint tl = rect->TopLeft();
    CPoint br = rect->BottomRight();
    ScreenToClient(&tl);
    ScreenToClient(&br);
    rect->SetRect(tl.x, tl.y, br.x, br.y);
}

// Answers this window when the point is on no child, or on a child that has no CWnd.
CWnd* CWnd::ChildWindowFromPoint(CPoint clientPoint) const
{
    if (!m_pWidget)
        return nullptr;
    const CPoint origin = ClientOrigin();
    QWidget* child = m_pWidget->childAt(clientPoint.x + origin.x, clientPoint.y + origin.y);
    if (!child)
        return const_cast<CWnd*>(this);
    CWnd* found = FromWidget(child, true);
    return found ? found : const_cast<CWnd*>(this);
}

void CWnd::Invalidate(BOOL erase)
{
    // For a plain widget this asks for a full OnPaint; any other widget simply gets a Qt update.
    if (auto* plain = dynamic_cast<CPlainWidget*>(m_pWidget))
        plain->RequestFullPaint(erase != FALSE);
    else if (m_pWidget)
        m_pWidget->update();
}

void CWnd::InvalidateRect(const CRect*, BOOL erase)
{
    // The whole back image is drawn again: the program's windows draw
    // everything in one pass anyway.
    Invalidate(erase);
}

void CWnd::UpdateWindow()
{
    // repaint paints at once, before returning, unlike Invalidate.
    if (m_pWidget && m_pWidget->isVisible())
        m_pWidget->repaint();
}

void CWnd::RedrawWindow()
{
    Invalidate(TRUE);
    UpdateWindow();
}

QImage* CWnd::GetBackImage()
{
    if (auto* plain = dynamic_cast<CPlainWidget*>(m_pWidget))
        return plain->EnsureImage();
    return nullptr;
}

CDrawnArea* CWnd::GetBackImageDrawn()
{
    if (auto* plain = dynamic_cast<CPlainWidget*>(m_pWidget))
    {
        // Asking for the drawn-area record turns on tracking, which is what allows changes-only
        // paints.
        plain->TrackDrawing();
        return plain->GetDrawn();
    }
    return nullptr;
}

void CWnd::PresentBackImage()
{
    // Shows the image without running OnPaint again.
    if (auto* plain = dynamic_cast<CPlainWidget*>(m_pWidget))
        plain->RequestPresent();
}

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    if (m_pWidget)
        m_pWidget->setFocus(Qt::OtherFocusReason);
    return old;
}

CWnd* CWnd::GetFocus() { return FromWidget(QApplication::focusWidget(), true); }

CWnd* CWnd::SetCapture()
{
    CWnd* old = GetCapture();
    if (!m_pWidget)
        return old;
    // g_capture is always set; the Qt grab happens only for a visible widget on a platform that
    // can grab. Answers the previous capture.
    g_capture = m_pWidget;
    if (m_pWidget->isVisible() && CanGrabMouse())
        m_pWidget->grabMouse();
    return old;
}

CWnd* CWnd::GetCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        return FromWidget(grabber, true);
    return g_capture ? FromWidget(g_capture, true) : nullptr;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs)
{
    if (!m_pWidget)
        return 0;
    // There is one QTimer per id, so calling again with the same id restarts it at the new
    // interval. The bridge is the connection's context, and OnTimer runs inside a dispatch guard.
    // Answers 0 when there is no widget.
    QTimer*& timer = m_timers[id];
    if (!timer)
    {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, m_pBridge,
                         [this, id]
                         {
                             CDispatchGuard guard;
                             OnTimer(id);
                         });
    }
    timer->start(static_cast<int>(elapseMs));
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    auto it = m_timers.find(id);
    // Answers FALSE for an id that has no timer.
    if (it == m_timers.end())
        return FALSE;
    delete it->second;
    m_timers.erase(it);
    return TRUE;
}

void CWnd::DragAcceptFiles(BOOL accept)
{
    if (!m_pWidget || !m_pBridge)
        return;
    m_pWidget->setAcceptDrops(accept != FALSE);
    m_pBridge->SetDropAccepted(accept != FALSE);
}

CWnd* CWnd::GetActiveWindow() { return FromWidget(QApplication::activeWindow(), false); }

BOOL CWnd::IsChild(const CWnd* other) const
{
    // True only for a widget that strictly descends from this one, and never for the same widget.
    return other && m_pWidget && other->m_pWidget && m_pWidget != other->m_pWidget &&
           m_pWidget->isAncestorOf(other->m_pWidget);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    CDispatchGuard guard;
    return GetUiService().MessageBox(this, CString(text), caption ? CString(caption) : GetMessageBoxCaption(), type);
}

BOOL CWnd::SendNotify(UINT controlId, UINT code)
{
    CDispatchGuard guard;
    return HandleNotify(controlId, code);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::OnClose() { DestroyWindow(); }

// The default only opens and closes a paint DC.
void CWnd::OnPaint() { CPaintDC dc(this); }

BOOL CWnd::OnEraseBkgnd(CDC* pDC)
{
    if (!pDC)
        return FALSE;
    CRect rc;
    GetClientRect(&rc);
    // The default background is white.
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    return TRUE;
}

void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnMove(int, int) {}
void CWnd::OnShowWindow(BOOL) {}
// The default mouse and key handlers pass the event back to the bridge's RunDefault.
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    Default();
    return FALSE;
}
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) {}
void CWnd::OnKillFocus(CWnd*) {}
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {}
void CWnd::OnDropFiles(const std::vector<CString>&) {}

void CWnd::Default()
{
    if (m_pBridge)
        m_pBridge->RunDefault();
}
