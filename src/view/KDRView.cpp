/*
 * Drives the map view: paints the game map on the display's back surface, keeps the scroll bars,
 * the zoom and the map picture's own scroll in step, and moves per-zoom-level view settings
 * between the view and its stored properties. OnDraw hands the static layers the look of the
 * operations order's graphics together with a callback that draws them. DrawLayers then puts
 * units, paths, selections and overlays on top before the display presents. Zoom and scroll
 * commands change the picture's scroll first and set the bars from it with PictureToClient and
 * SetScrollClamped. Document hints drop the kept layers and reset interaction as missions load,
 * open or empty.
 */
#include "view/KDRView.h"

#include "app/FireOrderDlg.h"
#include "app/GameClock.h"
#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/KDROpord.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "battlefield/MapPoint.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"
#include "platform/core/Rounding.h"
#include "platform/ui/DC.h"
#include "platform/ui/Display.h"
#include "units/InfoSheet.h"
#include "units/KDRUnits.h"
#include "units/SpotReportArray.h"
#include "view/DataTip.h"
#include "view/OverviewMapDlg.h"
#include "view/SelectionHighlight.h"
#include "view/Sound.h"
#include "view/StartPicture.h"
#include "view/StaticLayers.h"
#include "view/ViewProperties.h"

#include <algorithm>

namespace
{
// Scroll sizes while no map is loaded.
const CSize kBlankTotal(2500, 2500);
// Page and line are what a scroll press moves while no map is loaded.
const CSize kBlankPage(625, 312);
const CSize kBlankLine(25, 25);
// Room for the other scroll bar when only one direction scrolls.
constexpr int kScrollBarRoom = 63;

// The unit identifiers and coordinates meaning "none".

// The rubber band: drawn twice, with a wide dark pen and a thin light one,
// in a mix mode that shows on any ground.
constexpr int kRubberBandMode = R2_MASKPENNOT;
// Numbered pens of the game map, drawn in this order.
constexpr int kRubberBandPen1 = 1;
constexpr int kRubberBandPen2 = 2;

constexpr COLORREF kBlack = RGB(0, 0, 0);
// The unit drawing's arrow flags: hull direction and turret arrows.
constexpr int kArrowFlagDirection = 0x1;
constexpr int kArrowFlagTurret = 0x2;
}  // namespace

// Selections and node marks start unset with all three unit levels shown; the companion windows
// and view properties exist before the commands are registered.
CKDRView::CKDRView()
    : m_bOverviewMapOpen(FALSE),
      m_nIconStyle(0),
      m_fIconSize(0.0f),
      m_fStoredZoom(0.0f),
      m_bShowDestroyed(FALSE),
      m_bDirectionArrows(FALSE),
      m_bEnemySitTemp(FALSE),
      m_bFCExclude(FALSE),
      m_bGridLines(FALSE),
      m_bManeuverGraphics(FALSE),
      m_bRangeArcs(FALSE),
      m_bShowFireControls(FALSE),
      m_bSpotReportLog(FALSE),
      m_bUnitToolTips(FALSE),
      m_bTurretArrows(FALSE),
      m_bShowAllPaths(FALSE),
      m_bShowCompanies(TRUE),
      m_bShowPlatoons(TRUE),
      m_bShowVehicles(TRUE),
      m_bAtMaxZoomOut(FALSE),
      m_bAtMaxZoomIn(FALSE),
      m_bGroupLOS(FALSE),
      m_dwLoopTick(0),
      m_nLoopRemainder(0),
      m_dwLoopLastRedraw(0),
      m_nEndTestCountdown(0),
      m_bMissionOver(FALSE),
      m_bLoading(FALSE),
      m_bDragUnits(FALSE),
      m_bDragObstacles(FALSE),
      m_bDragHoles(FALSE),
      m_nSelUnit(kUnset),
      m_nSelArray(kUnset),
      m_nSelKind(kUnset),
      m_pShownPath(nullptr),
      m_bPathShown(FALSE),
      m_bNodeMark1(FALSE),
      m_nNodeMark1(kUnset),
      m_bNodeMark2(FALSE),
      m_nNodeMark2(kUnset),
      m_pContacts1(nullptr),
      m_pContacts2(nullptr),
      m_pViewProperties(new CViewProperties),
      m_pFireOrderDlg(new CFireOrderDlg),
      m_pStaticLayers(std::make_unique<CStaticLayers>()),
      m_pOverviewMap(std::make_unique<COverviewMapDlg>(this)),
      m_pDataTip(std::make_unique<CDataTip>())
{
    RegisterLoopCommands();
    RegisterViewCommands();
    RegisterPopupCommands();
}

CKDRView::~CKDRView()
{
    // The shown path is discarded before the raw pointers are deleted; the unique_ptr members go
    // with the object afterwards.
    DiscardShownPath();
    delete m_pSelection;
    delete m_pCopiedPath;
    delete m_pMountCarriers;
    delete m_pUploadList;
    delete m_pMinesList;
    delete m_pPickList;
    delete m_pViewProperties;
    delete m_pFireOrderDlg;
}

// Answers null when the frame's document is not a CKDRDoc; callers check for that.
CKDRDoc* CKDRView::GetDocument() const { return dynamic_cast<CKDRDoc*>(CScrollView::GetDocument()); }

// ---------------------------------------------------------------------------
// What the view draws on

CKDRGameMap* CKDRView::GetGameMap() const
{
    CKDRDoc* pDoc = GetDocument();
    // Each lookup passes null on, so a view without a document or map reaches its callers as null.
    return pDoc != nullptr ? pDoc->GetGameMap() : nullptr;
}

CMapPicture* CKDRView::GetMapPicture() const
{
    CKDRGameMap* pMap = GetGameMap();
    return pMap != nullptr ? pMap->GetMapPicture() : nullptr;
}

CDisplay* CKDRView::GetDisplay() const
{
    CKDRApp* pApp = GetKDRApp();
    return pApp != nullptr ? pApp->m_pDisplay : nullptr;
}

float CKDRView::GetZoom() const
{
    CKDRGameMap* pMap = GetGameMap();
    // Without a map the zoom counts as 1.
    return pMap != nullptr ? pMap->GetZoom() : 1.0f;
}

double CKDRView::GetClientFactorX() const
{
    CDisplay* pDisplay = GetDisplay();
    CRect rcClient;
    GetClientRect(&rcClient);
    if (pDisplay == nullptr || pDisplay->GetWidth() <= 0 || rcClient.Width() <= 0)
        return 1.0;
    // Client width over display width: a client 800 wide on a 1000-wide display gives 0.8. A
    // missing display or a zero size gives 1.0 instead of dividing by zero.
    return static_cast<double>(rcClient.Width()) / pDisplay->GetWidth();
}

double CKDRView::GetClientFactorY() const
{
    CDisplay* pDisplay = GetDisplay();
    CRect rcClient;
    GetClientRect(&rcClient);
    if (pDisplay == nullptr || pDisplay->GetHeight() <= 0 || rcClient.Height() <= 0)
        return 1.0;
    return static_cast<double>(rcClient.Height()) / pDisplay->GetHeight();
}

// ---------------------------------------------------------------------------
// Conversions

void CKDRView::ClientToPicture(int x, int y, int* px, int* py) const
{
    // Without a map both outputs are set to kUnset; either pointer may be null.
    if (GetGameMap() == nullptr)
    {
        if (px != nullptr)
            *px = kUnset;
        if (py != nullptr)
            *py = kUnset;
        return;
    }
    const double zoom = GetZoom();
    // Dividing by the zoom and the client factor: x = 400 at zoom 2 and factor 0.8 gives 250, and
    // PictureToClient multiplies 250 back to 400.
    if (px != nullptr)
        *px = RoundHalfUp(x / zoom / GetClientFactorX());
    if (py != nullptr)
        *py = RoundHalfUp(y / zoom / GetClientFactorY());
}

void CKDRView::PictureToClient(int px, int py, int* x, int* y) const
{
    // Without a map the outputs are left as the caller set them.
    if (GetGameMap() == nullptr)
        return;
    const double zoom = GetZoom();
    if (x != nullptr)
        *x = RoundHalfUp(GetClientFactorX() * px * zoom);
    if (y != nullptr)
        *y = RoundHalfUp(GetClientFactorY() * py * zoom);
}

// ---------------------------------------------------------------------------
// Paint

void CKDRView::OnDraw(CDC* pDC)
{
    CKDRDoc* pDoc = GetDocument();
    CKDRGameMap* pMap = GetGameMap();
    CDisplay* pDisplay = GetDisplay();
    CSurface* pBack = pDisplay != nullptr ? pDisplay->GetBackSurface() : nullptr;
    // What this paint leaves out of the map answers no click or tip.
    if (pDoc != nullptr)
    {
        // Forgotten before any early return, so even a blank paint clears them.
        pDoc->ForgetDrawnUnitPictures();
        pDoc->ForgetDrawnObstaclesAndHoles();
    }
    if (pMap == nullptr || pBack == nullptr)
    {
        // With no map or no back surface the window itself is painted.
        if (pDC == nullptr)
            return;
        // Black beyond the picture, as the erase leaves it.
        CRect rc;
        GetClientRect(&rc);
        // Shifted by the scroll position so the rectangle covers the client area in the paint
        // context's coordinates.
        rc.OffsetRect(GetScrollPosition());
        pDC->FillSolidRect(&rc, kBlack);
        // No mission: the start picture at its own size in the top-left
        // corner, straight onto the window (nothing goes through the back
        // surface).
        CBitmap picture;
        // The start picture appears only when there is no map at all; a map without a back surface
        // leaves the window black.
        if (pMap == nullptr && RegisterStartPicture() && picture.LoadBitmap(IDB_START_PICTURE))
        {
            CDC memDC;
            if (memDC.CreateCompatibleDC(pDC))
            {
                CBitmap* pOld = memDC.SelectObject(&picture);
                pDC->BitBlt(0, 0, START_PICTURE_WIDTH, START_PICTURE_HEIGHT, &memDC, 0, 0, SRCCOPY);
                memDC.SelectObject(pOld);
            }
        }
        return;
    }

    CMapPicture* pPicture = pMap->GetMapPicture();
    // The picture covers the whole surface; without one nothing would clear
    // the last frame.
    if (pPicture == nullptr)
        pBack->ColorFill(CRect(0, 0, pBack->GetWidth(), pBack->GetHeight()), 0);
    // Without a picture, or while m_bLoading is set between the opening and open-ended hints,
    // neither the order's graphics nor the dynamic layers are drawn, and their look stays empty.
    const BOOL bLayers = pPicture != nullptr && !m_bLoading;
    // The operations order's graphics change only with the order and the
    // view's choice of them, not while the clock runs: kept with the static
    // layers they lie on.
    CDrawingLook opordLook;
    if (bLayers)
        AddOpordGraphicsLook(pDoc, opordLook);
    // The static layers get the grid choice for the current zoom, the look and the drawing
    // callback. What is drawn and what is described both come from GetShownOpordLayers.
    m_pStaticLayers->Draw(pMap, pBack, m_pViewProperties->IsGridShown(GetZoom()), opordLook,
                          [&]
                          {
                              if (bLayers)
                                  DrawOpordGraphics(pDoc);
                          });
    if (bLayers)
        DrawLayers(pDoc, pMap);
    // Presented even when only the static layers or the cleared surface were drawn.
    pDisplay->Present();
}

int CKDRView::GetShownOpordLayers(int* pLayers) const
{
    // Fills at most two entries, so callers pass a buffer of two. Layer 1 (m_bEnemySitTemp) comes
    // before layer 0 (m_bManeuverGraphics), so layer 0 is drawn over layer 1.
    int nLayers = 0;
    if (m_bEnemySitTemp)
        pLayers[nLayers++] = 1;
    if (m_bManeuverGraphics)
        pLayers[nLayers++] = 0;
    return nLayers;
}

void CKDRView::DrawOpordGraphics(CKDRDoc* pDoc)
{
    int anLayers[2];
    const int nLayers = GetShownOpordLayers(anLayers);
    for (int i = 0; i < nLayers; ++i)
        pDoc->DrawOpordGraphics(anLayers[i]);
}

void CKDRView::AddOpordGraphicsLook(CKDRDoc* pDoc, CDrawingLook& look) const
{
    int anLayers[2];
    const int nLayers = GetShownOpordLayers(anLayers);
    // The count goes first, so showing no layer gives a look different from any shown layer's.
    look.Add(nLayers);
    for (int i = 0; i < nLayers; ++i)
        pDoc->AddOpordGraphicsLook(anLayers[i], look);
}

void CKDRView::DrawLayers(CKDRDoc* pDoc, CKDRGameMap* pMap)
{
    // A group selection exists only in select-units mode with a list present.
    const BOOL bGroup = m_bSelectUnits && m_pSelection != nullptr;
    CKDRUnits* pUnits = pDoc->GetUnits();

    // The operations order's graphics come with the static layers (OnDraw).
    if (pDoc->GetObstacles() != nullptr)
        pDoc->UpdateOwnSideObstacles();
    if (pDoc->GetHoles() != nullptr)
        pDoc->DrawHoles();
    if (pUnits != nullptr && m_bShowDestroyed)
        pDoc->DrawDestroyedUnits(m_nIconStyle, m_fIconSize);

    // With vehicles and markers shown the paths lie under the markers;
    // otherwise over the selection highlight.
    const BOOL bPathsUnderMarkers = m_bShowVehicles && (m_bShowPlatoons || m_bShowCompanies);
    const int nArrowFlags = (m_bDirectionArrows ? kArrowFlagDirection : 0) | (m_bTurretArrows ? kArrowFlagTurret : 0);
    if (pUnits != nullptr)
    {
        pDoc->DrawUnits(GetInteractionMode(), nArrowFlags, m_bShowVehicles);
        if (bPathsUnderMarkers)
            DrawPathBlock(pDoc);
        // With vehicles shown the group's labels go under the hierarchy symbols; otherwise they
        // are drawn after them, with FALSE for vehicles.
        if (m_bShowVehicles && bGroup)
            pDoc->DrawUnitLabels(m_pSelection, m_bShowVehicles, m_bShowPlatoons, m_bShowCompanies);
        pDoc->DrawHierarchySymbols(m_bShowVehicles, m_bShowPlatoons, m_bShowCompanies, m_nIconStyle, m_fIconSize,
                                   GetInteractionMode(), nArrowFlags);
        if (!m_bShowVehicles && bGroup)
            pDoc->DrawUnitLabels(m_pSelection, FALSE, m_bShowPlatoons, m_bShowCompanies);
    }
    if (pDoc->GetObstacles() != nullptr)
        pDoc->UpdateOtherSideObstacles();
    DrawSelection(pDoc);
    // Paths are drawn here exactly when they were not drawn above, including when there are no
    // units, so each paint draws them once.
    if (pUnits == nullptr || !bPathsUnderMarkers)
        DrawPathBlock(pDoc);

    // Links need a started fire mission: a group selection's links cover the whole list, otherwise
    // only the one fire unit's are drawn.
    if (m_bFireMissionPlanning && (m_nFireUnit != kUnset || bGroup))
    {
        if (bGroup)
            pDoc->DrawFireMissionLinksOfList(m_pSelection);
        else
            pDoc->DrawFireMissionLinks(m_nFireUnit, m_nFireArray, m_nFireKind, CString());
    }

    CKDRApp* pApp = GetKDRApp();
    // Impacts need the clock running and smoke needs a smoke component; both are drawn only after
    // deployment.
    const BOOL bAfterDeployment = pApp != nullptr && !pApp->IsDeploymentPhase();
    if (bAfterDeployment && pApp->IsClockRunning())
        pDoc->DrawFireMissionImpacts();
    if (pDoc->GetSmoke() != nullptr && bAfterDeployment)
        pDoc->DrawSmoke();
    if (m_pInfoSheet != nullptr && m_pInfoSheet->IsOpen() && pUnits != nullptr)
    {
        int nUnit = kUnset, nArray = kUnset, nKind = kUnset;
        m_pInfoSheet->GetUnit(nUnit, nArray, nKind);
        // Carrier links are drawn for the unit the open info sheet shows, when that unit is found.
        if (CUnit* pShown = pUnits->GetUnit(nUnit, nArray, nKind))
            pDoc->DrawCarrierLinks(pShown);
    }
    if (m_bRubberBand)
        DrawRubberBand(pMap);
    // The fan is drawn when either coordinate is set.
    if (m_bLOSFan && (m_fLOSX != kUnsetFloat || m_fLOSY != kUnsetFloat))
        DrawLOSOverlay(0);
    if (m_bGroupLOS && bGroup)
        pDoc->DrawFieldsOfFire(m_pSelection, m_bShowFireControls, m_bFCExclude, m_bRangeArcs);
    // Max range and field of fire modes share selector 1; DrawLOSOverlay picks between them.
    if ((m_bMaxRangeMode && (m_fMaxRangeX != kUnsetFloat || m_fMaxRangeY != kUnsetFloat)) ||
        (m_bFieldOfFireMode && (m_fFieldOfFireX != kUnsetFloat || m_fFieldOfFireY != kUnsetFloat)))
        DrawLOSOverlay(1);
    // The edited order's items stay drawn while its sheet is open.
    if (pApp != nullptr)
        pApp->m_aiPlacement.DrawAIOrderGraphics(pMap);
}

void CKDRView::DrawPathBlock(CKDRDoc* pDoc)
{
    // All paths when chosen; the links of the element or the selected unit are drawn independently
    // of that.
    if (m_bShowAllPaths)
        pDoc->DrawPaths(m_bShowVehicles, m_bShowPlatoons, m_bShowCompanies);
    if (!m_strElementPath.IsEmpty() || m_nSelUnit != kUnset)
    {
        // The shown path is drawn with the number of links just drawn, and is told whether an
        // element path is chosen.
        const int nLinks = pDoc->DrawUnitLinks(m_strElementPath);
        if (m_pShownPath != nullptr)
            m_pShownPath->Draw(GetGameMap(), nLinks, TRUE, !m_strElementPath.IsEmpty(), 0);
    }
}

void CKDRView::DrawSelection(CKDRDoc* pDoc)
{
    // The highlight marks what a pending order or Actions command involves.
    const BOOL bGroup = m_bSelectUnits && m_pSelection != nullptr;
    // The pending modes go into one description; GetHighlightCodes turns it into three codes, each
    // drawn only when nonzero.
    PendingHighlight pending;
    pending.bDismount = IsModePending(kModeDismount);
    pending.bMount = m_bMountMode;
    // A unit is chosen by a click, or a list of them by a band.
    pending.bCarrierChosen = m_nMountCarrier != kUnset || m_pMountCarriers != nullptr;
    pending.bUpload = m_bUploadMode;
    pending.bUploadSourceChosen = m_nUploadCarrier != kUnset || m_pUploadList != nullptr;
    pending.bFireMission = m_bFireMissionPlanning;
    pending.bFireMissionStarted = m_nFireUnit != kUnset || bGroup;
    pending.dwInteractionMode = GetInteractionMode();
    pending.bDeployMines = m_bMinesMode;
    pending.bMineLayerChosen = m_nMinesLayer != kUnset || m_pMinesList != nullptr;
    const HighlightCodes codes = GetHighlightCodes(pending);

    if (codes.dwFirst != 0)
        pDoc->DrawFunctionUnits(codes.dwFirst, m_bShowVehicles, m_bShowPlatoons, m_bShowCompanies);
    if (codes.dwSecond != 0)
    {
        // The chosen unit defaults to the mount carrier; the upload and mine-layer codes switch to
        // their own unit and list.
        int nUnit = m_nMountCarrier, nArray = m_nMountArray, nKind = m_nMountSide;
        CTaskOrgArray* pChosen = m_pMountCarriers;
        if (codes.dwSecond == HIGHLIGHT_CHOSEN_UPLOAD_SOURCE)
        {
            nUnit = m_nUploadCarrier;
            nArray = m_nUploadArray;
            nKind = m_nUploadSide;
            pChosen = m_pUploadList;
        }
        else if (codes.dwSecond == HIGHLIGHT_CHOSEN_MINE_LAYER)
        {
            nUnit = m_nMinesLayer;
            nArray = m_nMinesArray;
            nKind = m_nMinesSide;
            pChosen = m_pMinesList;
        }
        // The code's highlight is drawn for the group selection, or for none, together with the
        // chosen single unit, and again for the chosen list when there is one.
        pDoc->DrawSelectionOverlays(codes.dwSecond, bGroup ? m_pSelection : nullptr, nUnit, nArray, nKind);
        if (pChosen != nullptr)
            pDoc->DrawSelectionOverlays(codes.dwSecond, pChosen, kUnset, kUnset, kUnset);
    }
    if (codes.dwThird != 0)
    {
        // Function circles for every group member, otherwise for the single fire unit.
        if (bGroup)
            pDoc->DrawFunctionCirclesOfList(m_pSelection, codes.dwThird, m_bRangeArcs, m_bShowPlatoons,
                                            m_bShowCompanies);
        else
            pDoc->DrawFunctionCircle(m_nFireUnit, m_nFireArray, m_nFireKind, m_bRangeArcs);
    }
}

void CKDRView::DrawRubberBand(CKDRGameMap* pMap)
{
    CKDRApp* pApp = GetKDRApp();
    // The band goes on the surface context the application lends, not on one lent by the map, and
    // that context is released at the end.
    CDC* pDC = pApp != nullptr ? pApp->GetSurfaceDC() : nullptr;
    if (pDC == nullptr)
        return;
    // Both corners are converted from picture to view pixels; the start corner fills left and top
    // even when the drag went up or left.
    CRect rcBand;
    pMap->PictureToView(m_ptRubberStart.x, m_ptRubberStart.y, &rcBand.left, &rcBand.top);
    pMap->PictureToView(m_ptRubberEnd.x, m_ptRubberEnd.y, &rcBand.right, &rcBand.bottom);
    // SaveDC and RestoreDC put back the mix mode, brush and pen in one step.
    const int nSaved = pDC->SaveDC();
    pDC->SetROP2(kRubberBandMode);
    pDC->SelectStockObject(NULL_BRUSH);
    for (int nPen : {kRubberBandPen1, kRubberBandPen2})
    {
        // A pen the map does not have is skipped; the other one is still drawn.
        if (CPen* pPen = pMap->GetNumberedPen(nPen))
        {
            pDC->SelectObject(pPen);
            pDC->Rectangle(&rcBand);
        }
    }
    pDC->RestoreDC(nSaved);
    pApp->ReleaseSurfaceDC();
}

void CKDRView::DrawLOSOverlay(int nSelector)
{
    CKDRDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    // The fan of a unit shows its fire controls as the options say; while
    // the player sets one of them it is always shown.
    if (nSelector == 0)
    {
        pDoc->DrawSightOfUnit(m_fLOSX, m_fLOSY, m_nLOSKind, m_nLOSArray, m_nLOSUnit, m_bShowFireControls, m_bFCExclude,
                              m_bRangeArcs);
        return;
    }
    // Max range mode wins when both modes are set, and both force the fire controls on.
    if (m_bMaxRangeMode)
        pDoc->DrawSightOfUnit(m_fMaxRangeX, m_fMaxRangeY, m_nModeKind, m_nModeArray, m_nModeUnit, TRUE, m_bFCExclude,
                              m_bRangeArcs);
    else if (m_bFieldOfFireMode)
        pDoc->DrawSightOfUnit(m_fFieldOfFireX, m_fFieldOfFireY, m_nModeKind, m_nModeArray, m_nModeUnit, TRUE,
                              m_bFCExclude, m_bRangeArcs);
}

BOOL CKDRView::OnEraseBkgnd(CDC* pDC)
{
    // With a map nothing is erased here, because OnDraw fills the back surface itself; TRUE
    // reports the erase as handled either way.
    if (GetGameMap() != nullptr || pDC == nullptr)
        return TRUE;
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    pDC->FillSolidRect(&rcClip, kBlack);
    return TRUE;
}

void CKDRView::DropStaticLayers() { m_pStaticLayers->Drop(); }

void CKDRView::RedrawMap(BOOL bErase)
{
    // The overview map follows the view only when there is a picture; the whole client area is
    // then invalidated.
    if (GetMapPicture() != nullptr)
        RefreshOverviewMap();
    RefreshInfoWindows();
    if (IsWindow())
        InvalidateRect(nullptr, bErase);
}

// ---------------------------------------------------------------------------
// Scroll sizes, resize and destruction

void CKDRView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    // The data tip needs the view's window, so it is created only once that window exists.
    if (IsWindow())
        m_pDataTip->Create(this);
    if (GetGameMap() == nullptr)
    {
        // No map: fixed blank scroll sizes.
        SetScrollSizes(MM_TEXT, kBlankTotal, kBlankPage, kBlankLine);
        return;
    }
    // A new map starts where its picture is scrolled, whatever the bars
    // showed for the last one.
    if (CMapPicture* pPicture = GetMapPicture())
    {
        int x = 0;
        int y = 0;
        // The picture's scroll is converted to client pixels for the bars, then clamped to the
        // scrollable range.
        PictureToClient(pPicture->GetScrollX(), pPicture->GetScrollY(), &x, &y);
        SetScrollClamped(x, y);
    }
}

void CKDRView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    if (lHint != 0)
    {
        // A nonzero hint is handled by OnDocumentHint alone and does not reach the base OnUpdate.
        OnDocumentHint(lHint);
        return;
    }
    CKDRDoc* pDoc = GetDocument();
    CDisplay* pDisplay = GetDisplay();
    CRect rcPicture;
    if (pDoc != nullptr && GetGameMap() != nullptr && pDisplay != nullptr && pDoc->GetMapPictureRect(rcPicture))
    {
        const double zoom = GetZoom();
        // Example: a 2000 × 1500 picture at zoom 0.5 gives 1000 × 750. On an 800 × 800 display
        // only the width scrolls, so it becomes 1063. With z2 = 0.25 a line is 1063 / 25 = 42.52 →
        // 43 by 750 / 25 = 30, and a page is 1063 by 375; each is at least 1.
        int nWidth = TruncToInt(rcPicture.Width() * zoom);
        int nHeight = TruncToInt(rcPicture.Height() * zoom);
        const BOOL bWide = nWidth > pDisplay->GetWidth();
        const BOOL bTall = nHeight > pDisplay->GetHeight();
        if (bWide && !bTall)
            nWidth += kScrollBarRoom;
        else if (bTall && !bWide)
            nHeight += kScrollBarRoom;
        const double z2 = zoom * zoom;
        auto size = [](double v) { return std::max(1, RoundHalfUp(v)); };
        const CSize line(size(nWidth / (100.0 * z2)), size(nHeight / (100.0 * z2)));
        const CSize page(size(nWidth / (4.0 * z2)), size(nHeight / (8.0 * z2)));
        SetScrollSizes(MM_TEXT, CSize(nWidth, nHeight), page, line);
        // Both bars are shown after every resizing.
        ShowScrollBar(SB_BOTH);
    }
    CScrollView::OnUpdate(pSender, lHint, pHint);
}

void CKDRView::OnDocumentHint(LPARAM lHint)
{
    // Whatever the document reports may have changed the map under the
    // kept static layers.
    DropStaticLayers();
    switch (lHint)
    {
    case KDR_HINT_CONTENTS_DELETED:
        // Once the contents are gone, the kept layers are released as well, interaction is
        // cancelled and the overview map lets go of the mission.
        m_pStaticLayers->Release();
        CancelInteraction();
        CloseOverviewMap();
        ReplaceInfoWindows();
        break;
    case KDR_HINT_DOCUMENT_EMPTIED:
        if (CKDRApp* pApp = GetKDRApp(); pApp != nullptr && pApp->GetGameClock() != nullptr)
            pApp->GetGameClock()->HideClockWindow();
        // Scrolled back to the origin only while the view is visible.
        if (IsWindow() && IsWindowVisible())
            SetScrollClamped(0, 0);
        break;
    // m_bLoading keeps OnDraw from drawing the layers until KDR_HINT_OPEN_ENDED clears it.
    case KDR_HINT_OPENING: m_bLoading = TRUE; break;
    case KDR_HINT_LOADING_COMPONENTS:
        CloseOverviewMap();
        CancelInteraction();
        break;
    case KDR_HINT_OBJECTS_REPLACED: CancelInteraction(); break;
    case KDR_HINT_UNITS_LEAVING: EndPathEditNow(); break;
    case KDR_HINT_MISSION_OPENED: OnMissionOpened(); break;
    case KDR_HINT_OPEN_ENDED: m_bLoading = FALSE; break;
    case KDR_HINT_HIERARCHY_TREE_CLOSED: SetHierarchyTreeShown(FALSE); break;
    case KDR_HINT_STATE_RECEIVED: RedrawMap(FALSE); break;
    default: break;
    }
}

void CKDRView::OnMissionOpened()
{
    CKDRApp* pApp = GetKDRApp();
    if (pApp != nullptr && pApp->GetGameClock() != nullptr)
        pApp->GetGameClock()->ShowClockWindow();
    // The end-of-mission state starts afresh for the new mission.
    m_bMissionOver = FALSE;
    m_nEndTestCountdown = 0;
    // The overview map is bound to the new map before it is refreshed. The stored zoom is reached
    // before the properties of that level are applied.
    UpdateOverviewMap();
    RefreshOverviewMap();
    ApplyStoredZoom();
    ApplyViewProperties();

    CKDRDoc* pDoc = GetDocument();
    CKDROpord* pOpord = pDoc != nullptr ? pDoc->GetOpord() : nullptr;
    // A saved game reopened after the clock ran shows no order.
    if (pOpord != nullptr && (pApp == nullptr || (!pApp->IsPlayingEnemySide() && pApp->IsDeploymentPhase())))
        pOpord->ShowOrder();
}

void CKDRView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    // The back surface follows the new client size first, then OnUpdate recomputes the scroll
    // sizes for it.
    ResizeBackSurface(cx, cy);
    OnUpdate(nullptr, 0, nullptr);
}

void CKDRView::ResizeBackSurface(int cx, int cy)
{
    CDisplay* pDisplay = GetDisplay();
    // Only the display that draws into this view is resized, and only for a positive size that
    // differs from the current one.
    if (pDisplay == nullptr || pDisplay->GetWindow() != this || cx <= 0 || cy <= 0)
        return;
    if (pDisplay->GetWidth() == cx && pDisplay->GetHeight() == cy)
        return;
    // No context may stay lent on the surface that goes away.
    if (CKDRApp* pApp = GetKDRApp())
        pApp->ReleaseSurfaceDC();
    // When Init fails, the picture and the bars are left as they were.
    if (!pDisplay->Init(this, cx, cy))
        return;
    if (CMapPicture* pPicture = GetMapPicture())
    {
        // The picture learns the new display size and sets its own scroll again, so its limits
        // follow the size; the bars then follow its scroll.
        pPicture->SetDisplaySize(cx, cy);
        pPicture->SetScroll(pPicture->GetScrollX(), pPicture->GetScrollY());
        int x = 0;
        int y = 0;
        PictureToClient(pPicture->GetScrollX(), pPicture->GetScrollY(), &x, &y);
        SetScrollClamped(x, y);
    }
    RedrawMap(FALSE);
}

void CKDRView::OnDestroy()
{
    // Properties are stored and saved while the document and companion windows can still be
    // reached.
    StoreViewProperties(TRUE);
    CScrollView::OnDestroy();
}

// ---------------------------------------------------------------------------
// Zoom and centring

BOOL CKDRView::SetZoom(int nCode, BOOL bKeepProperties)
{
    CKDRGameMap* pMap = GetGameMap();
    CMapPicture* pPicture = GetMapPicture();
    CKDRDoc* pDoc = GetDocument();
    CDisplay* pDisplay = GetDisplay();
    if (pMap == nullptr || pPicture == nullptr || pDoc == nullptr || pDisplay == nullptr)
        return FALSE;

    // Cleared first, so they stay cleared if the zoom change fails.
    m_bAtMaxZoomOut = FALSE;
    m_bAtMaxZoomIn = FALSE;
    CRect rcClient;
    GetClientRect(&rcClient);
    int nOldVisibleX = 0;
    int nOldVisibleY = 0;
    // Visible extent in picture pixels at the old zoom, kept with the old scroll for holding the
    // centre.
    ClientToPicture(rcClient.Width(), rcClient.Height(), &nOldVisibleX, &nOldVisibleY);
    const int nOldScrollX = pPicture->GetScrollX();
    const int nOldScrollY = pPicture->GetScrollY();

    // Unless told to keep them, the current level's settings are stored before the level changes.
    if (!bKeepProperties)
        StoreViewProperties(FALSE);

    int nLimit = 0;
    // nLimit reports reaching an end: negative at the widest view, positive at the closest.
    if (!pMap->ChangeZoom(nCode, &nLimit))
        return FALSE;

    // Scroll sizes are recomputed for the new zoom before the new visible extent is measured.
    OnUpdate(nullptr, 0, nullptr);
    GetClientRect(&rcClient);
    int nNewVisibleX = 0;
    int nNewVisibleY = 0;
    ClientToPicture(rcClient.Width(), rcClient.Height(), &nNewVisibleX, &nNewVisibleY);

    // The window's centre stays on the same map point.
    const double zoom = GetZoom();
    int nScrollX = 0;
    int nScrollY = 0;
    // Example: scroll 1000 with 800 pixels visible; zooming in so that 400 show gives 1000 + (800
    // − 400) / 2 = 1200, and the centre stays at 1400. In a direction where the scaled picture
    // fits the display, the scroll is 0.
    if (RoundHalfUp(pPicture->GetMapWidth() * zoom) > pDisplay->GetWidth())
        nScrollX = nOldScrollX + (nOldVisibleX - nNewVisibleX) / 2;
    if (RoundHalfUp(pPicture->GetMapHeight() * zoom) > pDisplay->GetHeight())
        nScrollY = nOldScrollY + (nOldVisibleY - nNewVisibleY) / 2;
    // The picture may clamp the scroll, so the bars are set from its scroll as read back.
    pPicture->SetScroll(nScrollX, nScrollY);
    int x = 0;
    int y = 0;
    PictureToClient(pPicture->GetScrollX(), pPicture->GetScrollY(), &x, &y);
    SetScrollClamped(x, y);

    RefreshOverviewMap();
    // The new level's settings apply, and obstacles and smoke are prepared again for the new
    // scale.
    ApplyViewProperties();
    pDoc->DrawObstacles();
    pDoc->PrepareSmoke();

    if (nLimit < 0)
        m_bAtMaxZoomOut = TRUE;
    else if (nLimit > 0)
        m_bAtMaxZoomIn = TRUE;
    RedrawMap(FALSE);
    return TRUE;
}

void CKDRView::ApplyStoredZoom()
{
    // The stored scale is one of the six levels or nothing: a value from a
    // bad file must neither step for ever nor step at all.
    const int nTarget = CViewProperties::GetZoomLevel(m_fStoredZoom);
    if (nTarget == kUnset)
        return;
    // At most kLevelCount steps, one level at a time: current level 1 and target 3 take two steps
    // of +1.
    for (int nStep = 0; nStep < CViewProperties::kLevelCount; ++nStep)
    {
        const int nLevel = CViewProperties::GetZoomLevel(GetZoom());
        if (nLevel == nTarget || nLevel == kUnset)
            return;
        // Steps keep the stored properties, so the levels passed on the way do not overwrite them;
        // a step that fails ends the walk.
        if (!SetZoom(nLevel < nTarget ? 1 : -1, TRUE))
            return;
    }
}

BOOL CKDRView::CenterOnMapPoint(int x, int y)
{
    CMapPicture* pPicture = GetMapPicture();
    CDisplay* pDisplay = GetDisplay();
    if (GetGameMap() == nullptr || pPicture == nullptr || pDisplay == nullptr)
        return FALSE;
    // The pick sound plays before the scroll changes.
    if (CKDRApp* pApp = GetKDRApp(); pApp != nullptr && pApp->m_pSoundManager != nullptr)
        pApp->m_pSoundManager->PlayPickSound();
    const double zoom = GetZoom();
    // The point is placed half a display in picture pixels, plus one, from the scroll origin: a
    // display 800 wide at zoom 2 gives x − 201.
    const int nScrollX = x - TruncToInt(pDisplay->GetWidth() / (2.0 * zoom) + 1);
    const int nScrollY = y - TruncToInt(pDisplay->GetHeight() / (2.0 * zoom) + 1);
    pPicture->SetScroll(nScrollX, nScrollY);
    // The bars get the requested scroll scaled by the zoom; SetScrollClamped limits it to the
    // scrollable range.
    SetScrollClamped(RoundHalfUp(nScrollX * zoom), RoundHalfUp(nScrollY * zoom));
    RedrawMap(FALSE);
    return TRUE;
}

BOOL CKDRView::CenterOnMapPosition(float fX, float fY)
{
    int px = 0;
    int py = 0;
    // A position that does not convert to picture pixels centres nothing and answers FALSE.
    if (!MapPointToPicture(GetGameMap(), fX, fY, px, py))
        return FALSE;
    return CenterOnMapPoint(px, py);
}

// ---------------------------------------------------------------------------
// Scrolling

void CKDRView::SetScrollClamped(int x, int y)
{
    CKDRDoc* pDoc = GetDocument();
    CRect rcPicture;
    // Without a map or picture rectangle, only negative positions are raised to 0.
    if (GetGameMap() == nullptr || pDoc == nullptr || !pDoc->GetMapPictureRect(rcPicture))
    {
        ScrollToPosition(CPoint(std::max(0, x), std::max(0, y)));
        return;
    }
    const double zoom = GetZoom();
    CRect rcClient;
    GetClientRect(&rcClient);
    // The largest position is the scaled picture extent less the client size, and not below 0.
    // Example: right edge 2000 at zoom 0.5 with an 800-wide client gives 200.
    const int nMaxX = std::max(0, RoundHalfUp(rcPicture.right * zoom) - rcClient.Width());
    const int nMaxY = std::max(0, RoundHalfUp(rcPicture.bottom * zoom) - rcClient.Height());
    ScrollToPosition(CPoint(std::min(x, nMaxX), std::min(y, nMaxY)));
    if (GetMapPicture() != nullptr)
        RefreshOverviewMap();
}

void CKDRView::OnHScroll(UINT nSBCode, UINT nPos, CWnd*) { ScrollPicture(TRUE, nSBCode, nPos); }

void CKDRView::OnVScroll(UINT nSBCode, UINT nPos, CWnd*) { ScrollPicture(FALSE, nSBCode, nPos); }

void CKDRView::ScrollPicture(BOOL bHorizontal, UINT nSBCode, UINT nPos)
{
    CKDRDoc* pDoc = GetDocument();
    CKDRGameMap* pMap = GetGameMap();
    CMapPicture* pPicture = GetMapPicture();
    CRect rcPicture;
    // Needs a document, map, picture, tile grid and picture rectangle; otherwise the scroll
    // message is ignored.
    if (pDoc == nullptr || pMap == nullptr || pPicture == nullptr || pMap->m_strTileGrid.IsEmpty() ||
        !pDoc->GetMapPictureRect(rcPicture))
        return;

    CRect rcClient;
    GetClientRect(&rcClient);
    int nVisibleX = 0;
    int nVisibleY = 0;
    // The visible extent in picture pixels, no larger than the map, gives the largest scroll nMax
    // in the scrolled direction.
    ClientToPicture(rcClient.Width(), rcClient.Height(), &nVisibleX, &nVisibleY);
    nVisibleX = std::min(nVisibleX, pPicture->GetMapWidth());
    nVisibleY = std::min(nVisibleY, pPicture->GetMapHeight());
    const int nMax = std::max(0, bHorizontal ? rcPicture.right - nVisibleX : rcPicture.bottom - nVisibleY);
    const int nCurrent = bHorizontal ? pPicture->GetScrollX() : pPicture->GetScrollY();
    int nThumbX = 0;
    int nThumbY = 0;
    // The thumb position nPos is in client pixels; it is converted on both axes and the scrolled
    // axis is used.
    ClientToPicture(static_cast<int>(nPos), static_cast<int>(nPos), &nThumbX, &nThumbY);
    const int nThumb = bHorizontal ? nThumbX : nThumbY;

    int nMapMode = MM_TEXT;
    CSize total, page, line;
    // Line and page come from the bars' own sizes set in OnUpdate, and are used here as steps of
    // the picture's scroll.
    GetDeviceScrollSizes(nMapMode, total, page, line);
    const int nLine = bHorizontal ? line.cx : line.cy;
    const int nPage = bHorizontal ? page.cx : page.cy;

    // Steps back and jumps go through the picture's clamp; steps forward
    // are cut at the largest scroll here and added.
    int nNext = nCurrent;
    BOOL bForward = FALSE;
    switch (nSBCode)
    {
    case SB_LINEUP: nNext = std::max(0, nCurrent - nLine); break;
    case SB_LINEDOWN:
        nNext = std::min(nCurrent + nLine, nMax);
        bForward = TRUE;
        break;
    case SB_PAGEUP: nNext = std::max(0, nCurrent - nPage); break;
    case SB_PAGEDOWN:
        nNext = std::min(nCurrent + nPage, nMax);
        bForward = TRUE;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nNext = std::min(nThumb, nMax); break;
    case SB_TOP: nNext = 0; break;
    case SB_BOTTOM: nNext = nMax; break;
    // Any other code, such as the end of a scroll, changes nothing and redraws nothing.
    default: return;
    }
    // Forward steps move the picture relative to where it is, by the difference already cut at
    // nMax; the other codes set an absolute position.
    if (bForward)
    {
        if (bHorizontal)
            pPicture->ScrollX(nNext - nCurrent);
        else
            pPicture->ScrollY(nNext - nCurrent);
    }
    else if (bHorizontal)
        pPicture->SetScroll(nNext, pPicture->GetScrollY());
    else
        pPicture->SetScroll(pPicture->GetScrollX(), nNext);

    int x = 0;
    int y = 0;
    // The bars then follow the picture's scroll as it ended up.
    PictureToClient(pPicture->GetScrollX(), pPicture->GetScrollY(), &x, &y);
    SetScrollClamped(x, y);
    RedrawMap(FALSE);
}

// ---------------------------------------------------------------------------
// View properties

int CKDRView::InitViewProperties()
{
    CKDRApp* pApp = GetKDRApp();
    // Answers 1 when there is no application or its data directory cannot be made current, leaving
    // the properties untouched, and also when loading succeeds.
    if (pApp == nullptr || !SetCurrentDir(pApp->m_strDataDir))
        return 1;
    // A failed load resets the properties to defaults; only then is 0 answered.
    if (m_pViewProperties->Load())
        return 1;
    *m_pViewProperties = CViewProperties();
    return 0;
}

void CKDRView::StoreViewProperties(BOOL bSave)
{
    CViewProperties& props = *m_pViewProperties;
    CKDRDoc* pDoc = GetDocument();
    CKDRApp* pApp = GetKDRApp();
    // Per-level entries are written only while the zoom is one of the known levels.
    if (GetGameMap() != nullptr)
    {
        const int nLevel = CViewProperties::GetZoomLevel(GetZoom());
        if (nLevel != kUnset)
        {
            props.m_nCurrentLevel = nLevel;
            props.m_abOverviewMap[nLevel] = m_bOverviewMapOpen;
            // A window whose component is not loaded has no state to give;
            // the level keeps what it had.
            if (pDoc != nullptr && pDoc->GetUnits() != nullptr)
            {
                props.m_abFMLog[nLevel] = pDoc->IsFireMissionLogOpen();
                props.m_abHierarchyTree[nLevel] = pDoc->IsHierarchyTreeOpen();
            }
            if (pApp != nullptr && pApp->m_pSpotReports != nullptr)
                props.m_abSpotReportLog[nLevel] = pApp->m_pSpotReports->IsLogShown();
            props.m_abVehicles[nLevel] = m_bShowVehicles;
            props.m_abPlatoons[nLevel] = m_bShowPlatoons;
            props.m_abCompanies[nLevel] = m_bShowCompanies;
        }
    }
    if (pApp != nullptr)
    {
        if (pApp->m_pSoundManager != nullptr)
            props.m_bSoundOn = pApp->m_pSoundManager->IsSoundOn();
        props.m_bAutoScroll = pApp->m_bAutoScroll;
        // Display settings map onto the stored words with a gap: settings 0–5 go to words 0–5,
        // setting 6 to the time span in seconds, and settings 7 onward to words 6 onward;
        // ApplyViewProperties undoes the same mapping.
        for (int i = 0; i < 6; ++i)
            props.m_anAppWords[i] = pApp->m_anDisplaySettings[i];
        props.m_tsAppTime = CTimeSpan(pApp->m_anDisplaySettings[6]);
        for (int i = 6; i < CViewProperties::kAppWordCount; ++i)
            props.m_anAppWords[i] = pApp->m_anDisplaySettings[i + 1];
        props.m_strLabel = pApp->m_strDisplayLabel;
    }
    // Only TRUE writes the properties out; otherwise they are kept in memory.
    if (bSave)
        props.Save();
}

void CKDRView::ApplyViewProperties()
{
    CViewProperties& props = *m_pViewProperties;
    CKDRDoc* pDoc = GetDocument();
    CKDRApp* pApp = GetKDRApp();
    CKDRGameMap* pMap = GetGameMap();
    const float fScale = pMap != nullptr ? GetZoom() : 1.0f;
    const int nLevel = CViewProperties::GetZoomLevel(fScale);
    // The zoom to restore is the stored current level's scale. It is recorded only when the
    // present zoom, or 1 without a map, is itself a known level.
    if (nLevel != kUnset)
        m_fStoredZoom = CViewProperties::GetZoomScale(props.m_nCurrentLevel);

    if (pApp != nullptr)
    {
        if (pApp->m_pSoundManager != nullptr)
            pApp->m_pSoundManager->SetSoundOn(props.m_bSoundOn);
        pApp->m_bAutoScroll = props.m_bAutoScroll;
        for (int i = 0; i < 6; ++i)
            pApp->m_anDisplaySettings[i] = props.m_anAppWords[i];
        pApp->m_anDisplaySettings[6] = static_cast<int>(props.m_tsAppTime.GetTotalSeconds());
        for (int i = 6; i < CViewProperties::kAppWordCount; ++i)
            pApp->m_anDisplaySettings[i + 1] = props.m_anAppWords[i];
        pApp->m_strDisplayLabel = props.m_strLabel;
    }
    // Application-wide settings apply at any zoom; everything after this needs a known level.
    if (nLevel == kUnset)
        return;

    m_bShowDestroyed = props.m_abDestroyedVehicles[nLevel];
    m_bDirectionArrows = props.m_abDirectionArrows[nLevel];
    m_bEnemySitTemp = props.m_abEnemySitTemp[nLevel];
    m_bFCExclude = props.m_abFCExclude[nLevel];
    m_bGridLines = props.m_abGridLines[nLevel];
    m_bManeuverGraphics = props.m_abManeuverGraphics[nLevel];
    m_bRangeArcs = props.m_abRangeArcs[nLevel];
    m_bShowFireControls = props.m_abShowFireControls[nLevel];
    m_bSpotReportLog = props.m_abSpotReportLog[nLevel];
    m_bUnitToolTips = props.m_abUnitToolTips[nLevel];
    // The data tip follows the tool-tip setting and is hidden at once when tips are off.
    m_pDataTip->m_bOn = m_bUnitToolTips;
    if (!m_bUnitToolTips)
        m_pDataTip->Hide();
    m_bShowAllPaths = props.m_abShowAllPaths[nLevel];
    m_bTurretArrows = props.m_abTurretArrows[nLevel];
    m_bShowVehicles = props.m_abVehicles[nLevel];
    m_bShowPlatoons = props.m_abPlatoons[nLevel];
    m_bShowCompanies = props.m_abCompanies[nLevel];

    if (pMap != nullptr)
    {
        const int nStyle = props.m_anMapStyle[nLevel];
        const BOOL bColor = !pMap->m_strColorTiles.IsEmpty();
        const BOOL bContour = !pMap->m_strContourTiles.IsEmpty();
        // A style is used only when its tiles exist: colour needs colour tiles, contour needs
        // contour tiles, and the overlay needs both.
        const BOOL bPictures = (nStyle == CViewProperties::styleColor && bColor) ||
                               (nStyle == CViewProperties::styleContour && bContour) ||
                               (nStyle == CViewProperties::styleContourOverlay && bColor && bContour);
        // The style is switched only when it differs and the map accepts it; the style is then
        // recorded for this scale and the map redrawn.
        if (bPictures && nStyle != pMap->GetMapDisplayMode() && pMap->SetMapDisplayMode(nStyle, GetDisplay()))
        {
            props.SetMapStyle(nStyle, fScale);
            RedrawMap(FALSE);
        }
    }

    // A window is toggled only when its state differs from the level's setting and the component
    // behind it is loaded.
    if (pDoc != nullptr && pDoc->GetUnits() != nullptr && pDoc->IsFireMissionLogOpen() != props.m_abFMLog[nLevel])
        pDoc->ToggleFireMissionLog();
    if (pDoc != nullptr && pDoc->GetUnits() != nullptr &&
        pDoc->IsHierarchyTreeOpen() != props.m_abHierarchyTree[nLevel])
        pDoc->OnViewHierarchyTree();
    if (pApp != nullptr && pApp->m_pSpotReports != nullptr &&
        pApp->m_pSpotReports->IsLogShown() != props.m_abSpotReportLog[nLevel])
        pApp->m_pSpotReports->ToggleLog();

    // The overview map follows the level's setting only when its command is allowed; the new state
    // is stored without saving.
    if (props.m_abOverviewMap[nLevel] != m_bOverviewMapOpen && IsCommandAllowed(ID_VIEW_OVERVIEW_MAP))
    {
        if (props.m_abOverviewMap[nLevel])
            OpenOverviewMap();
        else
            CloseOverviewMap();
        m_bOverviewMapOpen = props.m_abOverviewMap[nLevel];
        StoreViewProperties(FALSE);
    }

    m_nIconStyle = props.m_anIconStyle[nLevel];
    m_fIconSize = props.m_afIconSize[nLevel];
    // Icon style and size are kept even without units and are passed on when units exist.
    if (pDoc != nullptr && pDoc->GetUnits() != nullptr)
    {
        pDoc->ApplyIconStyle(m_nIconStyle);
        pDoc->ApplyIconSize(m_fIconSize);
    }
    if (GetMapPicture() != nullptr)
        RefreshOverviewMap();
}

// Each setter records the window's state for the current zoom level.
void CKDRView::SetHierarchyTreeShown(BOOL bShown) { m_pViewProperties->SetHierarchyTreeShown(bShown, GetZoom()); }

void CKDRView::StoreFMLogShown()
{
    CKDRDoc* pDoc = GetDocument();
    if (pDoc != nullptr && pDoc->GetUnits() != nullptr)
        m_pViewProperties->SetFMLogShown(pDoc->IsFireMissionLogOpen(), GetZoom());
}

void CKDRView::SetFMLogShown(BOOL bShown) { m_pViewProperties->SetFMLogShown(bShown, GetZoom()); }

void CKDRView::SetSpotReportLogShown(BOOL bShown) { m_pViewProperties->SetSpotReportLogShown(bShown, GetZoom()); }

// ---------------------------------------------------------------------------
// Companion windows and interaction

void CKDRView::OpenOverviewMap()
{
    // The window is given the map before it is shown.
    UpdateOverviewMap();
    m_pOverviewMap->Show();
}

void CKDRView::RefreshOverviewMap() { m_pOverviewMap->UpdateViewRect(); }

void CKDRView::UpdateOverviewMap()
{
    CKDRDoc* pDoc = GetDocument();
    // Bound only when the map has pictures and an elevation map; otherwise the window gets no map
    // and no units.
    const BOOL bMap = HasMapPictures() && GetGameMap()->GetElevationMap() != nullptr;
    m_pOverviewMap->SetMap(bMap ? GetGameMap() : nullptr, bMap && pDoc != nullptr ? pDoc->GetUnits() : nullptr);
}

void CKDRView::CloseOverviewMap(BOOL bStore)
{
    // The window lets go of the mission too: the document may be about to
    // delete it.
    const BOOL bWasShown = m_pOverviewMap->IsShown();
    // Closing also unbinds the map and units.
    m_pOverviewMap->Close();
    m_pOverviewMap->SetMap(nullptr, nullptr);
    // Focus comes back to the view only if the window had been shown.
    if (bWasShown && IsWindow())
        SetFocus();
    // The flag changes only when the view thought the window was open, and the properties are
    // stored only when bStore is also set.
    if (!m_bOverviewMapOpen)
        return;
    m_bOverviewMapOpen = FALSE;
    if (bStore)
        StoreViewProperties(FALSE);
}

void CKDRView::OnOverviewMapClosed()
{
    // The window closed itself: the view records that, without saving to file.
    m_bOverviewMapOpen = FALSE;
    StoreViewProperties(FALSE);
}

void CKDRView::HideDataTip() { m_pDataTip->Hide(); }

void CKDRView::UpdateDataTip(CPoint point, const CString& strText, COLORREF crTip, BOOL bPositionText)
{
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // The tip tracks the mouse in screen coordinates even when it is hidden.
    m_pDataTip->TrackMouse(ptScreen);
    // Shown only for unit text, with tips on and no drag or interaction going on; otherwise
    // hidden.
    if (!bPositionText && m_bUnitToolTips && !IsDragInProgress() && !IsInteractionActive())
    {
        m_pDataTip->m_crBackground = crTip;
        m_pDataTip->Show(point, strText);
    }
    else
        m_pDataTip->Hide();
}

BOOL CKDRView::HasMapPictures() const
{
    CKDRGameMap* pMap = GetGameMap();
    // A map has pictures when it has a picture object and at least one kind of tiles.
    return pMap != nullptr && pMap->GetMapPicture() != nullptr &&
           (!pMap->m_strColorTiles.IsEmpty() || !pMap->m_strContourTiles.IsEmpty());
}

int CKDRView::ShowMessageAtPoint(const CString& strTitle, const CString& strText, float fX, float fY)
{
    CKDRDoc* pDoc = GetDocument();
    // Answers 0 without a document or map, and 1 once the message box has been shown and the map
    // redrawn.
    if (pDoc == nullptr || GetGameMap() == nullptr)
        return 0;
    pDoc->ShowMessageBoxDlg(strTitle, strText, fX, fY);
    RedrawMap(FALSE);
    return 1;
}

int CKDRView::ShowOrderMessageAtPoint(const CString& strTitle, const CString& strText, float fX, float fY)
{
    // The current interaction is cancelled even when no message can be shown.
    CancelInteraction();
    CKDRDoc* pDoc = GetDocument();
    if (pDoc == nullptr || GetGameMap() == nullptr)
        return 0;
    pDoc->ShowAIOrderMessageBox(strTitle, strText, fX, fY);
    RedrawMap(FALSE);
    return 1;
}

void CKDRView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { CScrollView::OnChar(nChar, nRepCnt, nFlags); }
