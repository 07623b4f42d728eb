#pragma once
// COverviewMapDlg: the small "Overview Map" tool window: the whole map as
// an elevation-shaded picture at one pixel per 20 m (north up), the part
// the map view shows as a purple rectangle, and the units as dots. A click
// centres the map view on that place and gives it the keyboard focus.
//
// The map view owns one and opens, refreshes and closes it. The picture is
// built once each time the window opens (not per paint); a refresh only
// moves the rectangle and asks for one paint, which also draws the dots
// where the units now are. Its client area is exactly the picture. The
// close box tells the application (OVERVIEW_MAP_TOOL_WINDOW), which lets
// the view forget it was open.
//
// Five shades from black (lowest fifth) to white (highest) split the range
// between the lowest and highest sample in equal steps; a flat map is all
// white. A cell's height is the mean of four samples 10 m apart; a sample
// that would lie off the map (a map whose size is not a multiple of 20 m)
// takes the nearest one on it.

#include "platform/ui/Bitmap.h"
#include "platform/ui/DC.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/Wnd.h"

class CKDRGameMap;
class CKDRUnits;
class CKDRView;

// The kind the application hears when the window's close box closes it.
constexpr int OVERVIEW_MAP_TOOL_WINDOW = 4;

class COverviewMapDlg : public CWnd
{
public:
    // The view the window sits beside, centres and gives the focus to.
    explicit COverviewMapDlg(CKDRView* pView);
    ~COverviewMapDlg() override;

    // Stores the map and units and takes the picture size from the map.
    void SetMap(CKDRGameMap* pMap, CKDRUnits* pUnits);
    // The rectangle follows the view's visible part; a shown window repaints.
    void UpdateViewRect();
    // Creates the window at the view's top right, with a new picture.
    void Show();
    void Close();

    BOOL IsShown() const { return m_bShown; }
    int GetPictureWidth() const { return m_nWidth; }
    int GetPictureHeight() const { return m_nHeight; }
    const CRect& GetViewRect() const { return m_rcView; }
    // The built picture (null before the window first opened with a map).
    const CBitmap* GetPicture() const { return m_bReady ? &m_bitmap : nullptr; }

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnClose() override;
    void OnDestroy() override;

private:
    void BuildPicture();

    CKDRView* m_pView;
    CKDRGameMap* m_pMap = nullptr;
    CKDRUnits* m_pUnits = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CRect m_rcView;
    CBitmap m_bitmap;
    BOOL m_bShown = FALSE;
    BOOL m_bReady = FALSE;
    CPen m_penOuter;
    CPen m_penInner;
    CBrush m_brushRed;
    CBrush m_brushBlue;
    CBrush m_brushGreen;
    CBrush m_brushOrange;
    CBrush m_brushYellow;
};
