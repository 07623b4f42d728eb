// Input from Qt into the windows: the program-wide key state and message
// filter, and the bridge that turns a widget's events into its window's
// handlers.

#include "platform/ui/Activation.h"
#include "platform/ui/DC.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ServedEvents.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndPrivate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace
{
// Grows with each key, mouse-button, move, wheel, close or timer event whose receiver is a widget;
// InputEventSerial reads it.
unsigned long g_inputSerial = 0;
// Grows with every event of any receiver that passes the program-wide filter, and with each posted
// item that NotePostedServed reports; ServedEventCount reads it.
unsigned long g_servedEvents = 0;
// Grows only when GetCursorPos asks the window system for the cursor, so callers can count how
// often that round trip happens.
unsigned long g_windowSystemQueries = 0;
// Indexed by virtual-key code and kept by the program-wide filter: set on a press, cleared on the
// release. Keys that map to 0 or to a code of 256 or more are not stored.
std::array<bool, 256> g_keyDown{};
// The cursor as the last mouse event gave it, in screen coordinates.
QPoint g_lastCursor;
// Stays false until the first mouse, enter or wheel event reaches a widget; until then
// GetLastCursorPos fails.
bool g_bLastCursorKnown = false;

// Each listed type is cast to a single-point event to read its screen position, so a type added
// here must carry one.
void NoteCursor(const QEvent* event)
{
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Wheel:
        g_lastCursor = static_cast<const QSinglePointEvent*>(event)->globalPosition().toPoint();
        g_bLastCursorKnown = true;
        break;
    default: break;
    }
}

// Keypad digits and operators map to the numpad codes only while Qt marks them with the keypad
// modifier. For example, keypad 7 gives VK_NUMPAD0 + 7, while 7 on the main row gives '7' through
// VirtualKeyFromQtKey. Keys with no mapping give 0.
UINT KeyFromEvent(const QKeyEvent* ke)
{
    const int key = ke->key();
    if (ke->modifiers() & Qt::KeypadModifier)
    {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0);
        switch (key)
        {
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Slash: return VK_DIVIDE;
        case Qt::Key_Period: return VK_DECIMAL;
        default: break;
        }
    }
    return VirtualKeyFromQtKey(key);
}

// Whether the focused widget is a field that uses the key itself: a
// character it types, or a key that edits or moves through its text (and,
// for a label edited in place in a list or tree, Enter and Escape, which
// keep or drop the new label); or, for a drop-down list, a list box, a list
// view or a tree, a character, which picks the entry it begins. Such a key
// is the field's in every window, modal or modeless: the windows around it
// never see it, so a letter typed into a name, a number or a list cannot
// become one of the map's one-key commands. Keys a field has no use for go
// on as before: a dialog's Enter and Escape, in a window that hands keys on
// the map's Escape, a list's arrows, and the other keys held with Control
// or Alt, which an accelerator may bind.
bool FieldTakesKey(QWidget* focus, const QKeyEvent* ke)
{
    // Shift and the keypad mark are dropped here, so a capital letter or a keypad digit still
    // counts as a character. Control, Alt or Meta make it a non-character.
    const Qt::KeyboardModifiers mods = ke->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString typed = ke->text();
    // A character is printable text typed with no other modifier. Control codes below space and
    // DEL (0x7F) do not count, so Backspace and Escape fall through to the key switch below.
    const bool bCharacter =
        mods == Qt::NoModifier && !typed.isEmpty() && typed.at(0).unicode() >= 0x20 && typed.at(0).unicode() != 0x7F;
    QWidget* field = focus;
    // A combo box that cannot be edited takes only characters, which pick an entry. An editable
    // one is judged as its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(focus))
    {
        if (!combo->isEditable())
            return bCharacter && combo->isEnabled();
        field = combo->lineEdit();
    }
    else if (qobject_cast<QAbstractItemView*>(focus) != nullptr)
    {
        // Lists and trees take only characters, so their arrows, Enter and Escape go on to the
        // windows around them.
        return bCharacter && focus->isEnabled();
    }
    if (field == nullptr || !field->isEnabled())
        return false;
    bool bMultiLine = false;
    bool bInPlace = false;
    if (auto* line = qobject_cast<QLineEdit*>(field))
    {
        if (line->isReadOnly())
            return false;
        QWidget* viewport = line->parentWidget();
        // An editor opened in place sits in a view's viewport, so its parent's parent is the item
        // view.
        bInPlace = viewport != nullptr && qobject_cast<QAbstractItemView*>(viewport->parentWidget()) != nullptr;
    }
    else if (auto* text = qobject_cast<QPlainTextEdit*>(field))
    {
        if (text->isReadOnly())
            return false;
        bMultiLine = true;
    }
    else
    {
        // Widgets other than line and text edits, such as buttons, never take a key.
        return false;
    }
    if (bCharacter)
        return true;
    switch (ke->key())
    {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    // Control is allowed so that word-wise moves and deletes stay in the field; with Shift
    // dropped, Shift+Left also stays.
    case Qt::Key_End: return mods == Qt::NoModifier || mods == Qt::ControlModifier;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    // Vertical moves belong to a text field only when it has several lines; in a one-line field
    // they go on to the window.
    case Qt::Key_PageDown: return bMultiLine && mods == Qt::NoModifier;
    case Qt::Key_Return:
    case Qt::Key_Enter: return (bMultiLine || bInPlace) && mods == Qt::NoModifier;
    case Qt::Key_Escape: return bInPlace && mods == Qt::NoModifier;
    default: return false;
    }
}

// The program-wide filter: keeps the key state and offers keyboard and
// mouse-button messages to PreTranslateMessage before any widget sees them,
// except the keys that the focused field takes (FieldTakesKey).
class CAppFilter : public QObject
{
protected:
    // Events come from every object in the program; the first switch only counts them, and the
    // second picks the few that are offered.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        ++g_servedEvents;
        // Only events that reach widgets update the remembered cursor; the filter sees other
        // receivers too.
        if (watched->isWidgetType())
            NoteCursor(event);
        switch (event->type())
        {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::Close:
        case QEvent::Timer:
            if (watched->isWidgetType())
                ++g_inputSerial;
            break;
        default: break;
        }
        UINT message = 0;
        WPARAM wParam = 0;
        switch (event->type())
        {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        {
            auto* ke = static_cast<QKeyEvent*>(event);
            const UINT vk = KeyFromEvent(ke);
            // The key state is recorded before the field check below, so keys a field keeps still
            // show as held in GetAsyncKeyState.
            if (vk < g_keyDown.size())
                g_keyDown[vk] = event->type() == QEvent::KeyPress;
            message = event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
            wParam = vk;
            // Keys with no virtual-key code are recorded nowhere and are not offered.
            if (vk == 0)
                return false;
            if (auto* focus = qobject_cast<QWidget*>(watched); focus && FieldTakesKey(focus, ke))
                return false;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        {
            auto* me = static_cast<QMouseEvent*>(event);
            const bool dbl = event->type() == QEvent::MouseButtonDblClick;
            // Only the left button has its own double-click message; a right or middle double
            // click is offered as a plain press, and other buttons are not offered.
            if (me->button() == Qt::LeftButton)
                message = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
            else if (me->button() == Qt::RightButton)
                message = WM_RBUTTONDOWN;
            else if (me->button() == Qt::MiddleButton)
                message = WM_MBUTTONDOWN;
            else
                return false;
            wParam = MouseFlagsFromQt(me->buttons(), me->modifiers());
            // Only the innermost receiver: a press passed on to a parent
            // has already been offered.
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->childAt(me->position().toPoint()))
                return false;
            break;
        }
        // Releases, moves, wheels, closes and timers stop here: they were only counted above and
        // always reach their widget.
        default: return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        MSG msg;
        // Without a window for the receiver nothing is offered, and the event goes on to the
        // widget.
        msg.pWnd = CWnd::FromWidget(widget, true);
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = 1;
        // The event carries the cursor; asking the window system again
        // would cost a round trip per key and button.
        CPoint ptCursor(0, 0);
        // Before any mouse event has been seen, the point stays (0,0).
        GetLastCursorPos(&ptCursor);
        msg.pt = ptCursor;
        if (!msg.pWnd)
            return false;
        // Counts the PreTranslateMessage calls below as a dispatch under way.
        CDispatchGuard guard;
        // Offers the message to the innermost bound window first, then to each ancestor's window.
        // It stops at the top-level widget, so a dialog's keys never reach the window that owns
        // it.
        for (QWidget* w = widget; w; w = w->parentWidget())
        {
            CWnd* wnd = CWnd::FromWidget(w);
            if (wnd && wnd->PreTranslateMessage(&msg))
            {
                // Returning true swallows the event: no widget sees a message that a window has
                // translated.
                event->accept();
                return true;
            }
            if (w->isWindow())
                break;
        }
        return false;
    }
};
}  // namespace

// May be called many times: the filter is made once, and only after a QCoreApplication exists.
void EnsureAppFilter()
{
    static CAppFilter* filter = nullptr;
    if (!filter && QCoreApplication::instance())
    {
        filter = new CAppFilter;
        // Parented to the application, so the filter is deleted with it.
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

// ---------------------------------------------------------------------------

unsigned long InputEventSerial() { return g_inputSerial; }

void NotePostedServed() { ++g_servedEvents; }

unsigned long ServedEventCount() { return g_servedEvents; }

// Alt has no flag and is dropped. For example, a drag with the left button and Shift held gives
// MK_LBUTTON | MK_SHIFT.
UINT MouseFlagsFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// Letters map to their capital codes, so Qt::Key_C gives 'C'. Digits map to '0' to '9', and F1 to
// F24 to consecutive codes from VK_F1.
UINT VirtualKeyFromQtKey(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + static_cast<UINT>(key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + static_cast<UINT>(key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key)
    {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab and is reported as Tab, with Shift read from the key state.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Plus:
    // Plus and Equal give the same code.
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    // Unmapped keys give 0, which callers treat as no key.
    default: return 0;
    }
}

// Only the high bit is ever reported; there is no toggle bit or pressed-since bit. Mouse buttons
// come from Qt's current state. Shift, Control and Alt count as down if either Qt reports the
// modifier or the filter saw the key go down.
SHORT GetAsyncKeyState(int vk)
{
    bool down = false;
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    switch (vk)
    {
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = buttons & Qt::MiddleButton; break;
    case VK_SHIFT: down = (mods & Qt::ShiftModifier) || g_keyDown[VK_SHIFT]; break;
    case VK_CONTROL: down = (mods & Qt::ControlModifier) || g_keyDown[VK_CONTROL]; break;
    case VK_MENU: down = (mods & Qt::AltModifier) || g_keyDown[VK_MENU]; break;
    // The range check keeps negative and too-large codes out of the array; they read as up.
    default: down = vk >= 0 && vk < 256 && g_keyDown[static_cast<size_t>(vk)]; break;
    }
    return down ? static_cast<SHORT>(0x8000) : 0;
}

// The same answer as GetAsyncKeyState: this layer keeps no separate per-message key state.
SHORT GetKeyState(int vk) { return GetAsyncKeyState(vk); }

CPoint GetCursorPos()
{
    // Each call is a query to the window system and is counted; GetLastCursorPos answers without
    // one.
    ++g_windowSystemQueries;
    return FromQPoint(QCursor::pos());
}

BOOL GetLastCursorPos(CPoint* pPoint)
{
    // Fails, leaving *pPoint untouched, before any mouse event or when given null.
    if (!g_bLastCursorKnown || pPoint == nullptr)
        return FALSE;
    *pPoint = FromQPoint(g_lastCursor);
    return TRUE;
}

unsigned long WindowSystemQueryCount() { return g_windowSystemQueries; }

int GetSystemMetrics(int index)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed 1024×768 rectangle stands in, so the sizes below stay
    // positive.
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    switch (index)
    {
    case SM_CXSCREEN: return full.width();
    case SM_CYSCREEN: return full.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CYCAPTION: return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    case SM_CYMENU: return QApplication::style()->pixelMetric(QStyle::PM_MenuBarItemSpacing) + 20;
    // Metrics not handled here give 0.
    default: return 0;
    }
}

CRect GetWorkArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // availableGeometry leaves out the areas the desktop reserves, such as panels and docks.
    return FromQRect(screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768));
}

int ControlWidthForLines(int nWidest)
{
    // The frame and the margins a list or tree keeps beside its items.
    constexpr int kFrameAndMargins = 16;
    // A negative widest line counts as 0. For example, a widest line of 200 with a scroll bar 16
    // wide asks for 200 + 16 + 16 = 232.
    const int nWanted = std::max(0, nWidest) + GetSystemMetrics(SM_CXVSCROLL) + kFrameAndMargins;
    // Never wider than the work area; the floor of 1 keeps the result positive even if the screen
    // reports a zero width.
    return std::min(nWanted, std::max(1, GetWorkArea().Width()));
}

// ---------------------------------------------------------------------------

CWndBridge::CWndBridge(CWnd* wnd, QWidget* widget) : QObject(widget), m_pWnd(wnd), m_pWidget(widget)
{
    // The bridge is also the widget's QObject child, so it is destroyed together with the widget.
    widget->installEventFilter(this);
}

CWndBridge::~CWndBridge()
{
    // Dropping the registry entry first means no lookup can find this widget's window once the
    // bridge is gone.
    Registry().erase(m_pWidget);
    // The window may already have been unbound through SetWnd(nullptr).
    if (m_pWnd)
        m_pWnd->WidgetDestroyed();
}

void CWndBridge::AddEventSource(QWidget* source)
{
    // The bound widget is already filtered by the constructor.
    if (source && source != m_pWidget)
        source->installEventFilter(this);
}

void CWndBridge::Call(const std::function<void(CWnd*)>& fn)
{
    if (!m_pWnd)
        return;
    CDispatchGuard guard;
    fn(m_pWnd);
}

void CWndBridge::RunDefault()
{
    // Works only while Dispatch is handling an event, and runs Qt's own handling at most once for
    // that event.
    if (!m_pCurrentEvent || m_bDefaultDone)
        return;
    m_bDefaultDone = true;
    // While set, this bridge's filter lets the event it sent pass straight to the target.
    m_bPassThrough = true;
    QCoreApplication::sendEvent(m_pCurrentTarget, m_pCurrentEvent);
    m_bPassThrough = false;
}

bool CWndBridge::eventFilter(QObject* watched, QEvent* event)
{
    // A resent event from RunDefault, or one arriving after the window is unbound, goes straight
    // to Qt.
    if (m_bPassThrough || !m_pWnd)
        return false;
    if (m_preFilter && m_preFilter(watched, event))
        return true;
    // Checked again because the pre-filter may have left the bridge without a window.
    if (!m_pWnd)
        return false;
    return Dispatch(watched, event);
}

bool CWndBridge::Dispatch(QObject* target, QEvent* event)
{
    const QEvent::Type type = event->type();
    switch (type)
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Close:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::FocusIn:
    case QEvent::FocusOut: break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Drag events are left to Qt unless the window accepts drops.
        if (!m_bAcceptDrops)
            return false;
        break;
    default: return false;
    }

    // A handler may cause another event to be dispatched here. Saving and restoring the current
    // event keeps RunDefault aimed at the outer event afterwards.
    QObject* prevTarget = m_pCurrentTarget;
    QEvent* prevEvent = m_pCurrentEvent;
    const bool prevDone = m_bDefaultDone;
    m_pCurrentTarget = target;
    m_pCurrentEvent = event;
    m_bDefaultDone = false;
    bool passOn = false;  // observed only: Qt goes on with its own handling

    CDispatchGuard guard;
    CWnd* wnd = m_pWnd;
    // Points on the bound widget are moved by the client origin. For example, with an origin of
    // (0,20), a press at (10,30) becomes (10,10). Points on an added source are used as they come.
    auto clientPoint = [&](QPointF pos)
    {
        const QPoint p = pos.toPoint();
        if (target != m_pWidget)
            return CPoint(p.x(), p.y());  // a viewport: its coordinates are the client area
        const CPoint origin = wnd->ClientOrigin();
        return CPoint(p.x() - origin.x, p.y() - origin.y);
    };

    switch (type)
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    {
        auto* me = static_cast<QMouseEvent*>(event);
        const UINT flags = MouseFlagsFromQt(me->buttons(), me->modifiers());
        const CPoint pt = clientPoint(me->position());
        const bool down = type == QEvent::MouseButtonPress;
        const bool dbl = type == QEvent::MouseButtonDblClick;
        switch (me->button())
        {
        case Qt::LeftButton:
            if (dbl)
                wnd->OnLButtonDblClk(flags, pt);
            else if (down)
                wnd->OnLButtonDown(flags, pt);
            else
                wnd->OnLButtonUp(flags, pt);
            break;
        case Qt::RightButton:
            if (dbl)
                wnd->OnRButtonDblClk(flags, pt);
            else if (down)
                wnd->OnRButtonDown(flags, pt);
            else
                wnd->OnRButtonUp(flags, pt);
            break;
        case Qt::MiddleButton:
            // A middle double click is reported as a second press.
            if (down || dbl)
                wnd->OnMButtonDown(flags, pt);
            else
                wnd->OnMButtonUp(flags, pt);
            break;
        // Other buttons go on to Qt unhandled.
        default: passOn = true; break;
        }
        break;
    }
    case QEvent::MouseMove:
    {
        auto* me = static_cast<QMouseEvent*>(event);
        wnd->OnMouseMove(MouseFlagsFromQt(me->buttons(), me->modifiers()), clientPoint(me->position()));
        break;
    }
    case QEvent::Wheel:
    {
        auto* we = static_cast<QWheelEvent*>(event);
        // Only the vertical delta is passed. The point is in screen coordinates, not client ones.
        const short delta = static_cast<short>(we->angleDelta().y());
        if (!wnd->OnMouseWheel(MouseFlagsFromQt(we->buttons(), we->modifiers()), delta,
                               FromQPoint(we->globalPosition().toPoint())))
            passOn = !m_bDefaultDone;
        break;
    }
    case QEvent::KeyPress:
    {
        auto* ke = static_cast<QKeyEvent*>(event);
        const UINT vk = KeyFromEvent(ke);
        // Qt may report a count of 0; the handlers always get at least 1.
        const UINT repeat = static_cast<UINT>(ke->count() > 0 ? ke->count() : 1);
        if (vk)
            wnd->OnKeyDown(vk, repeat, ke->isAutoRepeat() ? 0x4000u : 0u);
        const QString text = ke->text();
        // OnChar is skipped if OnKeyDown left the bridge without a window.
        if (m_pWnd && !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F)
        {
            const CString ch = FromQString(text.left(1));
            // Only the first character of the text reaches OnChar.
            wnd->OnChar(static_cast<unsigned char>(ch.GetAt(0)), repeat, 0);
        }
        else if (m_pWnd && (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB))
        {
            // These keys have no printable text, so they reach OnChar with their key code.
            wnd->OnChar(vk, repeat, 0);
        }
        // Keys with no code go on to Qt, unless RunDefault already ran.
        if (!vk && !m_bDefaultDone)
            passOn = true;
        break;
    }
    case QEvent::KeyRelease:
    {
        auto* ke = static_cast<QKeyEvent*>(event);
        const UINT vk = KeyFromEvent(ke);
        if (vk)
            wnd->OnKeyUp(vk, 1, 0xC000);
        else
            passOn = true;
        break;
    }
    case QEvent::Close:
        // A close aimed at an added source is left to Qt.
        if (target != m_pWidget)
        {
            passOn = true;
            break;
        }
        // Ignored so that Qt does not close the widget by itself; whether to close is up to
        // OnClose.
        event->ignore();
        wnd->OnClose();
        break;
    case QEvent::Resize:
        if (target == m_pWidget)
        {
            QWidget* top = m_pWidget->window();
            UINT sizeType = SIZE_RESTORED;
            // Only a top-level widget can report maximized or minimized; a child window always
            // reports restored.
            if (top == m_pWidget && m_pWidget->isMaximized())
                sizeType = SIZE_MAXIMIZED;
            else if (top == m_pWidget && m_pWidget->isMinimized())
                sizeType = SIZE_MINIMIZED;
            CRect rc;
            // The size passed to OnSize is the window's client rectangle, not the size carried by
            // the event.
            wnd->GetClientRect(&rc);
            wnd->OnSize(sizeType, rc.Width(), rc.Height());
        }
        // Passed on as well, so Qt's own resize handling and layouts still run.
        passOn = true;
        break;
    case QEvent::Move:
        if (target == m_pWidget)
            wnd->OnMove(m_pWidget->x(), m_pWidget->y());
        passOn = true;
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (target == m_pWidget)
            wnd->OnShowWindow(type == QEvent::Show);
        if (target == m_pWidget && type == QEvent::Hide)
            ReactivateAfterHiding(m_pWidget);
        passOn = true;
        break;
    case QEvent::FocusIn:
        // No other window is named on a focus change, so both handlers get null.
        wnd->OnSetFocus(nullptr);
        passOn = true;
        break;
    case QEvent::FocusOut:
        wnd->OnKillFocus(nullptr);
        passOn = true;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    {
        auto* de = static_cast<QDropEvent*>(event);
        // Only drags carrying URLs are accepted. Either way the event is swallowed, so Qt's own
        // drag handling does not run.
        if (de->mimeData() && de->mimeData()->hasUrls())
            de->acceptProposedAction();
        break;
    }
    case QEvent::Drop:
    {
        auto* de = static_cast<QDropEvent*>(event);
        std::vector<CString> files;
        if (de->mimeData())
        {
            for (const QUrl& url : de->mimeData()->urls())
                if (url.isLocalFile())
                    files.push_back(FromQString(url.toLocalFile()));
        }
        // The drop is accepted even when it held no local file, but OnDropFiles is called only
        // with a non-empty list.
        de->acceptProposedAction();
        if (!files.empty())
            wnd->OnDropFiles(files);
        break;
    }
    default: passOn = true; break;
    }

    m_pCurrentTarget = prevTarget;
    m_pCurrentEvent = prevEvent;
    m_bDefaultDone = prevDone;
    // True swallows the event; false lets Qt go on with its own handling after the handler has
    // run.
    return !passOn;
}
