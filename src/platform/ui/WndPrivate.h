#pragma once
// Internals shared by the graphical half of the platform layer: the object
// that carries a widget's events to its CWnd, and the plain widget with a
// back image that every program-made window uses.

#include "platform/ui/DrawnArea.h"
#include "platform/ui/Wnd.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <unordered_map>
#include <vector>

// The window each bound widget belongs to.
std::unordered_map<const QWidget*, CWnd*>& Registry();

// Installs, once there is an application, the program-wide filter that keeps the key state and
// offers mouse presses and keys (not those a focused field takes) to PreTranslateMessage.
void EnsureAppFilter();

// Counts handler calls under way (see CWnd::DispatchDepth).
class CDispatchGuard
{
public:
    CDispatchGuard();
    ~CDispatchGuard();
    CDispatchGuard(const CDispatchGuard&) = delete;
    CDispatchGuard& operator=(const CDispatchGuard&) = delete;
};

// One per bound widget, as the widget's child. Filters the widget's events
// (and those of extra widgets such as a scroll area's viewport) into the
// CWnd's handlers. Lives as long as the widget.
class CWndBridge : public QObject
{
public:
    CWndBridge(CWnd* wnd, QWidget* widget);
    ~CWndBridge() override;

    CWnd* Wnd() const { return m_pWnd; }
    void SetWnd(CWnd* wnd) { m_pWnd = wnd; }
    QWidget* Widget() const { return m_pWidget; }
    // Also route events of this widget (a viewport) to the window.
    void AddEventSource(QWidget* source);
    // Calls fn with the window when one is bound, inside a dispatch guard.
    void Call(const std::function<void(CWnd*)>& fn);
    void RunDefault();
    bool IsDropAccepted() const { return m_bAcceptDrops; }
    void SetDropAccepted(bool accept) { m_bAcceptDrops = accept; }

    // Hook for control classes: called with every event of the widget or
    // an event source before the generic handling; answers true to swallow.
    std::function<bool(QObject*, QEvent*)> m_preFilter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Dispatch(QObject* target, QEvent* event);

    CWnd* m_pWnd;
    QWidget* m_pWidget;
    QObject* m_pCurrentTarget = nullptr;
    QEvent* m_pCurrentEvent = nullptr;
    bool m_bDefaultDone = false;
    bool m_bPassThrough = false;
    bool m_bAcceptDrops = false;
};

// The widget of a plain window: paints its back image; OnPaint fills it.
//
// Every drawing on the back image marks its record (GetDrawn); the record's
// follower gathers what changed since the image last went into Qt's backing
// store. Once a display draws into the window (TrackDrawing), a paint of the
// whole widget that the program asked for puts only that part, and the part
// that other widgets lie over, into the backing store while the store is
// known to hold the last frame: the last paint went there whole, the widget
// kept its size and place in its window, the window its size and its scale
// (a move to a screen of another scale has Qt make the store anew), and no
// other widget of the window was shown, hidden, moved or resized since. A
// paint elsewhere (a grab) and any other paint put the whole image.
//
// The parts are tiles of the record, and the part under other widgets is
// widened to whole tiles, so that every edge between two parts lies on the
// grid of tiles. At a scale where that grid, or the widget's place in its
// window, falls between device pixels (a tile of 32 pixels at 110% is 35.2
// device pixels), parts put side by side would not meet as the whole image
// does: there every paint puts the whole image.
class CPlainWidget : public QWidget
{
public:
    explicit CPlainWidget(QWidget* parent);

    QImage* EnsureImage();
    CDrawnArea* GetDrawn()
    {
        EnsureImage();
        return &m_drawn;
    }
    void TrackDrawing();
    void RequestFullPaint(bool erase);
    void RequestPresent();
    bool TakeErase()
    {
        const bool e = m_bErasePending;
        m_bErasePending = false;
        return e;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool PaintsToStore() const;
    // Whether a paint of the whole widget into the backing store can put
    // only what changed: see above. Notes the widget's place for the next.
    bool CanPutChangesOnly();
    // The part of this widget that other widgets of its window (its
    // children among them, its ancestors not) lie over, widened to whole
    // tiles of the record.
    QRegion OverlappedPart() const;

    QImage m_image;
    CDrawnArea m_drawn;
    CDrawnArea m_unshown;  // follower of m_drawn
    bool m_bTracked = false;
    bool m_bStoreHeld = false;  // the backing store holds the image as last put
    QRect m_lastPlace;          // in the window, at the last paint
    QSize m_lastWindowSize;
    qreal m_lastRatio = 0.0;  // device pixels to a pixel of the widget, at the last paint
    std::vector<CRect> m_parts;
    QRegion m_overlap;  // OverlappedPart, while m_bOverlapKnown
    bool m_bOverlapKnown = false;
    bool m_bFullPaintPending = false;
    bool m_bPresentPending = false;
    bool m_bErasePending = true;
};

// Grows with every input event delivered to a widget (keys, mouse, close,
// timers): tells the message pump whether anything was served.
unsigned long InputEventSerial();
// Counts a posted command or work item served (ServedEvents.h).
void NotePostedServed();

// Mouse key flags from the current Qt state.
UINT MouseFlagsFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
