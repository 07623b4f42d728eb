/*
 * Shows a hover tip after a delay. Show records the requested screen point and text and starts a
 * 500 ms timer. OnTimer displays the tip only if the last cursor position still equals that point,
 * and Display then sizes, places and shows the window. All tips share s_pShown, the one tip on
 * screen across every instance, so displaying one hides any other. s_nTips counts live tips so
 * that the first adds the key watch and the last removes it.
 */
#include "view/DataTip.h"

#include "platform/ui/DC.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/KeyWatch.h"

#include <algorithm>

namespace
{
// The system's tip colours.
constexpr COLORREF kInfoBackground = RGB(255, 255, 225);
constexpr COLORREF kInfoText = RGB(0, 0, 0);
constexpr COLORREF kFrame = RGB(0, 0, 0);
// The tip's place relative to the cursor, and its margins around the text.
constexpr int kOffsetX = 10;
constexpr int kOffsetY = 5;
constexpr int kMarginX = 4;
constexpr int kMarginY = 2;
// How far the cursor may stray before the tip goes.
constexpr int kHoverSlack = 2;

// Uses the same stock font that OnPaint draws with, so the window fits the painted text.
CSize MeasureText(const CString& strText)
{
    CDC dc;
    dc.SelectStockObject(ANSI_VAR_FONT);
    return dc.GetTextExtent(strText);
}
}  // namespace

CDataTip* CDataTip::s_pShown = nullptr;
int CDataTip::s_nTips = 0;
int CDataTip::s_nKeyWatch = 0;

CDataTip::CDataTip() : m_crBackground(kInfoBackground)
{
    // The post-increment makes only the first tip add the watch; the lambda captures nothing and
    // reaches the shown tip through the static pointer.
    if (s_nTips++ == 0)
        s_nKeyWatch = AddKeyWatch(
            [](UINT)
            {
                if (s_pShown != nullptr)
                    s_pShown->Hide();
            });
}

CDataTip::~CDataTip()
{
    // Clears s_pShown if it names this tip, so the key watch never reaches a deleted tip.
    DestroyWindow();
    if (--s_nTips == 0)
    {
        RemoveKeyWatch(s_nKeyWatch);
        s_nKeyWatch = 0;
    }
}

BOOL CDataTip::Create(CWnd* pParent)
{
    DestroyWindow();
    m_pParent = pParent;
    // The 10-pixel rectangle is a placeholder; Display sets the real size and place.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, "",
                    WS_POPUP | WS_BORDER, CRect(0, 0, 10, 10), pParent, 0);
}

BOOL CDataTip::DestroyWindow()
{
    if (s_pShown == this)
        s_pShown = nullptr;
    m_bWaiting = FALSE;
    m_bHasLast = FALSE;
    if (!IsWindow())
        return FALSE;
    KillTimer(kTimerId);
    return CWnd::DestroyWindow();
}

void CDataTip::Show(CPoint ptClient, const CString& strText)
{
    if (!m_bOn || !IsWindow() || m_pParent == nullptr || !m_pParent->IsWindow())
        return;
    CRect rcClient;
    m_pParent->GetClientRect(&rcClient);
    if (!rcClient.PtInRect(ptClient))
        return;
    CPoint ptScreen = ptClient;
    m_pParent->ClientToScreen(&ptScreen);
    // Points are compared in screen coordinates, and m_bHasLast keeps the first request from
    // matching an unset point.
    if (m_bHasLast && ptScreen == m_ptLast)
        return;
    m_strText = strText;
    m_ptLast = ptScreen;
    m_bHasLast = TRUE;
    KillTimer(kTimerId);
    SetTimer(kTimerId, kDelayMs);
    m_bWaiting = TRUE;
    ++m_nDelayStarts;
}

void CDataTip::OnTimer(UINT_PTR nId)
{
    if (nId != kTimerId)
    {
        CWnd::OnTimer(nId);
        return;
    }
    KillTimer(kTimerId);
    m_bWaiting = FALSE;
    // The last mouse event tells where the cursor rests, without asking
    // the window system.
    CPoint ptCursor;
    // If the cursor has moved on, nothing shows, and the next Show at a new point starts another
    // delay.
    if (GetLastCursorPos(&ptCursor) && ptCursor == m_ptLast)
        Display();
}

void CDataTip::Display()
{
    if (s_pShown != nullptr)
        s_pShown->Hide();
    const CSize extent = MeasureText(m_strText);
    CRect rc(m_ptLast, extent);
    rc.InflateRect(kMarginX, kMarginY);
    // Example: a cursor at (100,50) and text 60 by 14 give (100,50,160,64), inflated to
    // (96,48,164,66), then offset to (106,53,174,71).
    rc.OffsetRect(kOffsetX, kOffsetY);
    // Near the screen's right or bottom edge the tip moves in to stay whole.
    const int nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (nScreenWidth > 0 && rc.right > nScreenWidth)
        rc.OffsetRect(std::max(nScreenWidth - rc.right, -rc.left), 0);
    if (nScreenHeight > 0 && rc.bottom > nScreenHeight)
        rc.OffsetRect(0, std::max(nScreenHeight - rc.bottom, -rc.top));
    SetWindowPos(&wndTopMost, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate(FALSE);
    // The hover rectangle surrounds the cursor point, not the tip window; with TrackMouse's
    // inclusive test it is a 5 by 5 pixel square.
    m_rcHover = CRect(m_ptLast.x - kHoverSlack, m_ptLast.y - kHoverSlack, m_ptLast.x + kHoverSlack,
                      m_ptLast.y + kHoverSlack);
    s_pShown = this;
}

void CDataTip::Hide()
{
    if (!IsWindow())
        return;
    ShowWindow(SW_HIDE);
    KillTimer(kTimerId);
    m_bWaiting = FALSE;
    if (s_pShown == this)
        s_pShown = nullptr;
}

void CDataTip::TrackMouse(CPoint ptScreen)
{
    if (s_pShown != this)
        return;
    const BOOL bInside = ptScreen.x >= m_rcHover.left && ptScreen.x <= m_rcHover.right &&
                         ptScreen.y >= m_rcHover.top && ptScreen.y <= m_rcHover.bottom;
    if (!bInside)
        Hide();
}

void CDataTip::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CPen pen(PS_SOLID, 1, kFrame);
    CBrush brush(m_crBackground);
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&rc);
    CGdiObject* pOldFont = dc.SelectStockObject(ANSI_VAR_FONT);
    const COLORREF crOldBack = dc.SetBkColor(m_crBackground);
    const COLORREF crOldText = dc.SetTextColor(kInfoText);
    // With centre alignment, an x of half the width centres the text across the box.
    const UINT nOldAlign = dc.SetTextAlign(TA_CENTER);
    dc.TextOut(rc.Width() / 2, 1, m_strText);
    dc.SetTextAlign(nOldAlign);
    dc.SetTextColor(crOldText);
    dc.SetBkColor(crOldBack);
    dc.SelectObject(dynamic_cast<CFont*>(pOldFont));
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}
