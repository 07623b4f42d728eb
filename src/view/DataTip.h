#pragma once
// CDataTip: the small hover window that names the unit, element or
// obstacle under the resting mouse. The map view owns one, makes its window
// in its initial update, copies its tool-tip setting into m_bOn and asks for
// a tip on every mouse move; the tip appears when the cursor has rested on
// the same point for half a second, 10 pixels right of and 5 below it,
// moved left or up where it would leave the screen.
//
// The tip never takes the keyboard focus, a click or the mouse capture:
// a press goes to the map as usual (the view hides the tip there), and
// the view's own mouse move hides it once the cursor is more than 2 pixels
// from where it appeared. Any key of the program hides it (one key watch
// serves every tip). Asking again for the same point keeps the running
// delay; any other point starts it again.

#include "platform/core/CString.h"
#include "platform/ui/Wnd.h"

class CDataTip : public CWnd
{
public:
    // The delay before showing, and the timer that counts it.
    static constexpr UINT kDelayMs = 500;
    static constexpr UINT_PTR kTimerId = 1010;

    CDataTip();
    ~CDataTip() override;

    // Makes the hidden window, owned by the parent (the map view); an
    // earlier window of this tip goes first. Whether it was made.
    BOOL Create(CWnd* pParent);
    // Asks for the tip at a point of the parent's client area (only while
    // on).
    void Show(CPoint ptClient, const CString& strText);
    // Hides the tip at once and stops a running delay.
    void Hide();
    // Hides the tip shown when the screen point has left its hover
    // rectangle (2 pixels around where it appeared).
    void TrackMouse(CPoint ptScreen);

    BOOL IsShown() const { return s_pShown == this; }
    BOOL IsWaiting() const { return m_bWaiting; }
    // How many times the delay has been started (for the tests that check
    // that the same point does not restart it).
    int GetDelayStarts() const { return m_nDelayStarts; }
    const CString& GetText() const { return m_strText; }
    // The tip shown at present, of any view (null when none).
    static CDataTip* GetShownTip() { return s_pShown; }

    BOOL DestroyWindow() override;
    void OnTimer(UINT_PTR nId) override;
    void OnPaint() override;

    BOOL m_bOn = FALSE;
    COLORREF m_crBackground;

private:
    void Display();

    CWnd* m_pParent = nullptr;
    CString m_strText;
    CPoint m_ptLast;
    BOOL m_bHasLast = FALSE;
    BOOL m_bWaiting = FALSE;
    int m_nDelayStarts = 0;
    CRect m_rcHover;

    static CDataTip* s_pShown;
    static int s_nTips;
    static int s_nKeyWatch;
};
