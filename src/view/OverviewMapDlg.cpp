/*
 * Runs the overview tool window. SetMap fixes the picture size from the elevation map. Show
 * rebuilds the shaded bitmap and creates the window beside the view. UpdateViewRect rescales the
 * view's visible part and asks for a repaint, and OnPaint copies the bitmap, outlines that part
 * and lets the units draw their dots. m_bShown tracks whether the window is up, and m_bReady
 * whether m_bitmap holds a finished picture.
 */
#include "view/OverviewMapDlg.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "platform/core/Rounding.h"
#include "shell/ReportService.h"
#include "units/KDRUnits.h"
#include "view/KDRView.h"

#include <algorithm>

namespace
{
// Overview pixels per metre, and per picture pixel (2 m each).
constexpr double kPixelsPerMetre = 0.05;
constexpr double kPixelsPerPicturePixel = 0.1;
// Metres between overview columns, and between the samples averaged.
constexpr float kCellMetres = 20.0f;
constexpr float kSampleStep = 10.0f;

constexpr COLORREF kShades[] = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(160, 160, 164), RGB(192, 192, 192),
                                RGB(255, 255, 255)};

// Adds one half before TruncToInt, so a positive size of 1990 m × 0.05 = 99.5 gives 100.
int RoundPlusHalf(double value) { return TruncToInt(value + 0.5); }
}  // namespace

COverviewMapDlg::COverviewMapDlg(CKDRView* pView)
    : m_pView(pView),
      m_penOuter(PS_SOLID, 3, RGB(128, 0, 128)),
      m_penInner(PS_SOLID, 1, RGB(255, 0, 255)),
      m_brushRed(RGB(255, 0, 0)),
      m_brushBlue(RGB(0, 0, 255)),
      m_brushGreen(RGB(0, 255, 0)),
      m_brushOrange(RGB(255, 128, 0)),
      m_brushYellow(RGB(255, 255, 0))
{
}

COverviewMapDlg::~COverviewMapDlg()
{
    if (IsWindow())
        DestroyWindow();
}

void COverviewMapDlg::SetMap(CKDRGameMap* pMap, CKDRUnits* pUnits)
{
    m_pMap = pMap;
    m_pUnits = pUnits;
    const CElevationMap* pElevation = pMap != nullptr ? pMap->GetElevationMap() : nullptr;
    // A 2000 m by 1500 m elevation map gives a 100 by 75 pixel picture. No map or no elevation
    // gives 0 by 0, which Show and BuildPicture treat as nothing to show.
    m_nWidth = pElevation != nullptr ? RoundPlusHalf(pElevation->GetWidth() * kPixelsPerMetre) : 0;
    m_nHeight = pElevation != nullptr ? RoundPlusHalf(pElevation->GetHeight() * kPixelsPerMetre) : 0;
    UpdateViewRect();
}

void COverviewMapDlg::UpdateViewRect()
{
    if (m_pMap == nullptr)
        return;
    CRect rcPicture;
    if (!m_pMap->GetVisiblePictureRect(&rcPicture))
        return;
    // Picture pixels are 2 m and overview pixels 20 m, so a visible left edge at picture pixel
    // 1200 lands at overview column 120.
    m_rcView = CRect(RoundPlusHalf(rcPicture.left * kPixelsPerPicturePixel),
                     RoundPlusHalf(rcPicture.top * kPixelsPerPicturePixel),
                     RoundPlusHalf(rcPicture.right * kPixelsPerPicturePixel),
                     RoundPlusHalf(rcPicture.bottom * kPixelsPerPicturePixel));
    // Many refreshes before the next turn of the event loop cost one paint.
    if (m_bShown && IsWindow())
        Invalidate(FALSE);
}

void COverviewMapDlg::BuildPicture()
{
    // Cleared first so that OnPaint skips the blit whenever a return below leaves the bitmap
    // unfinished.
    m_bReady = FALSE;
    const CElevationMap* pElevation = m_pMap != nullptr ? m_pMap->GetElevationMap() : nullptr;
    if (pElevation == nullptr || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    m_bitmap.DeleteObject();
    if (!m_bitmap.CreateBitmap(m_nWidth, m_nHeight))
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&m_bitmap);

    const int nLow = pElevation->GetMinElevation();
    // Each shade covers one fifth of the range: a lowest of 100 and a highest of 350 give a step
    // of 50. A flat map gives a step of 0, so every threshold is met and every cell is white.
    const int nStep = RoundPlusHalf((pElevation->GetMaxElevation() - nLow) * 0.2);
    // The last sample on the map each way: a cell at the east or north edge
    // of a map that is no multiple of 20 m must not average in off-map ones.
    const float fLastX = kSampleStep * static_cast<float>(std::max(0, pElevation->GetColumns() - 1));
    const float fLastY = kSampleStep * static_cast<float>(std::max(0, pElevation->GetRows() - 1));
    auto sample = [&](float x, float y) { return pElevation->GetElevation(std::min(x, fLastX), std::min(y, fLastY)); };
    for (int i = 0; i < m_nWidth; ++i)
    {
        const float x = kCellMetres * static_cast<float>(i);
        for (int j = 0; j < m_nHeight; ++j)
        {
            const float y = kCellMetres * static_cast<float>(j);
            const double mean = (sample(x, y) + sample(x + kSampleStep, y) + sample(x + kSampleStep, y + kSampleStep) +
                                 sample(x, y + kSampleStep)) /
                                4.0;
            const int nElevation = TruncToInt(mean + 0.5);
            int nShade = 0;
            // Counts the thresholds the cell reaches, capped at the fifth shade. With a low of 100
            // and a step of 50, a cell at 230 passes 150 and 200 but not 250, so it takes shade 2.
            while (nShade < 4 && nElevation >= nLow + (nShade + 1) * nStep)
                ++nShade;
            // Row j counts northwards from the map's south edge, so it is flipped to put north at
            // the top of the bitmap.
            dc.SetPixel(i, m_nHeight - 1 - j, kShades[nShade]);
        }
    }
    dc.SelectObject(pOld);
    dc.DeleteDC();
    m_bReady = TRUE;
}

void COverviewMapDlg::Show()
{
    UpdateViewRect();
    if (m_pMap == nullptr || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    // Destroying the old window runs OnDestroy, which clears m_bShown, so m_bShown is set only
    // after this.
    if (IsWindow())
        DestroyWindow();
    m_bShown = TRUE;
    BuildPicture();
    CRect rcSpot(0, 0, m_nWidth, m_nHeight);
    if (m_pView != nullptr && m_pView->IsWindow())
    {
        CRect rcView;
        m_pView->GetClientRect(&rcView);
        m_pView->ClientToScreen(&rcView);
        rcSpot.OffsetRect(rcView.right - m_nWidth, rcView.top);
    }
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Overview Map", WS_POPUP | WS_CAPTION | WS_SYSMENU, rcSpot,
                  m_pView != nullptr ? m_pView->GetTopLevelParent() : nullptr, 0))
    {
        m_bShown = FALSE;
        return;
    }
    // SWP_NOACTIVATE here and SW_SHOWNA below show the window without taking activation from the
    // main window.
    SetWindowPos(&wndTopMost, rcSpot.left, rcSpot.top, m_nWidth, m_nHeight, SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNA);
    Invalidate(FALSE);
}

void COverviewMapDlg::Close()
{
    m_bShown = FALSE;
    if (IsWindow())
        DestroyWindow();
}

// Any destruction, whether from Show, Close or the destructor, marks the window as not shown.
void COverviewMapDlg::OnDestroy() { m_bShown = FALSE; }

void COverviewMapDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_bReady)
    {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* pOld = memory.SelectObject(&m_bitmap);
        dc.BitBlt(0, 0, m_nWidth, m_nHeight, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(pOld);
    }
    // The null brush keeps the rectangle hollow. The 3-pixel outer pen with the 1-pixel inner pen
    // drawn over it gives a two-tone outline.
    CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    CPen* pOldPen = dc.SelectObject(&m_penOuter);
    dc.Rectangle(&m_rcView);
    dc.SelectObject(&m_penInner);
    dc.Rectangle(&m_rcView);
    dc.SelectObject(pOldPen);
    dc.SelectObject(dynamic_cast<CBrush*>(pOldBrush));
    // Units are drawn last, so their dots lie over both the picture and the rectangle.
    if (m_pUnits != nullptr)
        m_pUnits->DrawOverviewUnits(&dc, m_nWidth, m_nHeight, &m_brushRed, &m_brushBlue, &m_brushOrange,
                                    &m_brushGreen, &m_brushYellow);
}

void COverviewMapDlg::OnLButtonDown(UINT, CPoint point)
{
    if (m_pView == nullptr)
        return;
    // Overview pixels are tenths of picture pixels (see UpdateViewRect), so multiplying by ten
    // goes back: a click at (12, 30) asks for picture point (120, 300).
    m_pView->CenterOnMapPoint(10 * point.x, 10 * point.y);
    // The keys go to the map again: its window becomes the active one.
    if (CWnd* pTop = m_pView->GetTopLevelParent())
        pTop->BringWindowToTop();
    m_pView->SetFocus();
}

void COverviewMapDlg::OnClose()
{
    // The application hears of the close first; then the window goes and the view takes the
    // keyboard back.
    if (CReportService* pReports = GetReportService())
        pReports->OnToolWindowClosed(OVERVIEW_MAP_TOOL_WINDOW);
    Close();
    if (m_pView != nullptr && m_pView->IsWindow())
        m_pView->SetFocus();
}
