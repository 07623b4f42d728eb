#pragma once
// The map view: the one view of the main window, a scroll view over the
// mission's map on whose window the display is created.
//
// Every paint puts all layers of the mission in one fixed order onto the
// display's back surface and presents it once; each layer is a document
// operation that draws only when its component is loaded, and a paint reads
// the mission's state without changing it. The static layers under the rest
// (picture, terrain, contour overlay, grid), and the operations order's
// graphics drawn first over them, are kept from the paint before and copied
// while nothing they show has changed (StaticLayers.h); the pixels are those
// of drawing them again. Redraw requests are coalesced:
// several before the next paint cost one paint.
//
// The view owns the display state: the zoom level (six scales from 0.25 to
// 8.0, changed around the window's centre), the scroll position (kept by
// the map picture in picture pixels and mirrored in client pixels on the
// scroll bars), which echelons and overlays are shown, and the per-level
// view properties that remember them. The back surface is made again at the
// client size whenever the window is resized, so client and back-surface
// pixels normally agree; the conversions still carry the factor between
// them, consistent with the present step.
//
// Without a game map every conversion yields -99 and zoom, scroll and
// centring do nothing.

#include "app/GamePass.h"
#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"
#include "platform/core/Unset.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class CDC;
class CDisplay;
class CKDRApp;
class CKDRDoc;
class CKDRGameMap;
class CMapPicture;
class CHierarchyArray;
class CHierarchyPlatoon;
class CNodeArray;
class CSpotReport;
struct SUnitRemoval;
struct SFireLogRecord;
class CDrawingLook;
class CStaticLayers;
class CTaskOrgArray;
class CMenu;
class CInfoSheet;
class CUnitDlg;
class CHierarchyInfoSheet;
class CUnit;
class CViewProperties;
class CFireOrderDlg;
class COverviewMapDlg;
class CDataTip;

class CKDRView : public CScrollView, private CGamePassObserver
{
public:
    CKDRView();
    ~CKDRView() override;

    CKDRDoc* GetDocument() const;

    // The result of a conversion without a map.

    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnInitialUpdate() override;
    // Hint 0: new scroll sizes from the map at the current zoom. The
    // document's own hints (KDR_HINT_..., KDRDoc.h) say what changed in the
    // mission; the view follows with what it shows.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // Makes the back surface again at the new client size.
    void OnSize(UINT nType, int cx, int cy) override;
    // Stores the current level's settings and saves them to disk.
    void OnDestroy() override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    // ---- Zoom, centring and conversions ----
    // The codes of CKDRGameMap::ChangeZoom: 1 or more doubles, any other
    // halves, and the three jumps to the least, greatest and normal scale.
    // 1 when the zoom changed; 0 without a map. The window's centre stays on
    // the same map point. Unless bKeepProperties is set the settings of the
    // old level are stored first; those of the new level are applied.
    BOOL SetZoom(int nCode, BOOL bKeepProperties);
    // The map's scale (1.0 without a map).
    float GetZoom() const;
    // Scrolls so that the map-picture point lies in the window's centre;
    // 0 without a map.
    BOOL CenterOnMapPoint(int x, int y);
    // The same for a map point in metres; 0 without a map.
    BOOL CenterOnMapPosition(float fX, float fY);
    // Client pixels to an offset in map-picture pixels from the scroll
    // position, and back; kUnset (nothing written, for PictureToClient)
    // without a map.
    void ClientToPicture(int x, int y, int* px, int* py) const;
    void PictureToClient(int px, int py, int* x, int* y) const;
    CViewProperties* GetViewProperties() const { return m_pViewProperties; }
    CFireOrderDlg* GetFireOrderDlg() const { return m_pFireOrderDlg; }

    virtual void SetScrollClamped(int x, int y);
    virtual void RedrawMap(BOOL bErase);
    // The next paint draws the map's static layers (picture, terrain,
    // contour overlay, grid) and the operations order's graphics again
    // instead of copying the kept ones; a change of zoom, scroll, size,
    // grid lines, of the map's look or of the graphics shown is seen
    // without it.
    void DropStaticLayers();
    const CStaticLayers& GetStaticLayers() const { return *m_pStaticLayers; }

    // Per-zoom-level view properties. InitViewProperties reads "view.vpl"
    // at start-up: 1 when read, or when the data directory is missing (the
    // defaults stay); 0 when the file could not be read and the defaults
    // replace it.
    int InitViewProperties();
    void ApplyViewProperties();
    void StoreViewProperties(BOOL bSave);
    void ApplyStoredZoom();

    void SetHierarchyTreeShown(BOOL bShown);
    void StoreFMLogShown();
    void SetFMLogShown(BOOL bShown);
    void SetSpotReportLogShown(BOOL bShown);
    void RefreshOverviewMap();
    // Closes the overview map window when it is open; with bStore the
    // level's settings remember it closed (not saved).
    void CloseOverviewMap(BOOL bStore = FALSE);
    void UpdateOverviewMap();
    void OnOverviewMapClosed();
    // The overview map and data tip windows, made with the view.
    COverviewMapDlg* GetOverviewMap() const { return m_pOverviewMap.get(); }
    CDataTip* GetDataTip() const { return m_pDataTip.get(); }
    void HideDataTip();
    // A map is loaded with its pictures, and one of its two picture names is
    // not empty.
    BOOL HasMapPictures() const;
    // A titled modeless message at a map point (-99, -99: no particular
    // point); 0 without a map. The second form ends any interaction first
    // and uses the document's other message box (the AI-order pages').
    int ShowMessageAtPoint(const CString& strTitle, const CString& strText, float fX, float fY);
    int ShowOrderMessageAtPoint(const CString& strTitle, const CString& strText, float fX, float fY);
    // The spot-report log's and the last report's way to the map: any
    // interaction ends; an own, living, uncarried reported unit becomes the
    // selection; the view centres on the report (or its unit).
    void ShowSpotReport(const CSpotReport* pReport);
    // The fire-mission log's way to the map: a queued mission's unit (of
    // the player's side, alive, uncarried and able to fire) becomes the
    // firing unit of fire-mission planning, and the view centres on the
    // mission's target, so that the next clicks add targets from there.
    // A round already fired gives 0 and changes nothing; otherwise what was
    // in progress ends first, and a unit that cannot fire gives 0.
    int ShowFireMission(const SFireLogRecord& entry, int nSide);
    // An element drag of the named element ends (the element went away).
    void CancelDragOfUnit(const CString& strName);
    void HandleKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // The information windows the Info commands show; null before the
    // first Info.
    CInfoSheet* GetInfoSheet() const { return m_pInfoSheet.get(); }
    CUnitDlg* GetUnitDlg() const { return m_pUnitDlg.get(); }
    CHierarchyInfoSheet* GetHierarchyInfo() const { return m_pHierarchyInfo.get(); }

    // ---- Commands and interaction modes (KDRViewCommands.cpp) ----
    // The menus' commands either act at once or leave a mode pending that
    // the next clicks on the map complete. The pending order and SOP
    // commands each have one bit; GetInteractionMode gives the first one
    // set, in rising order of the bits (0 when none). The bits are the
    // orders' own: the click hands the bit to the unit.
    static constexpr DWORD kModeStop = 0x1;
    static constexpr DWORD kModeHoldFire = 0x2;
    static constexpr DWORD kModeDefilade = 0x4;
    static constexpr DWORD kModeSprint = 0x8;
    static constexpr DWORD kModeSmoke = 0x20;
    static constexpr DWORD kModeMaxRange = 0x80;
    static constexpr DWORD kModeFieldOfFire = 0x100;
    static constexpr DWORD kModeMarchSpeed = 0x200;
    static constexpr DWORD kModeHideOnContact = 0x400;
    static constexpr DWORD kModeEngageOnContact = 0x800;
    static constexpr DWORD kModeBypassObstacles = 0x1000;
    static constexpr DWORD kModeDismountOnContact = 0x2000;
    static constexpr DWORD kModeDoNotEmplace = 0x4000;
    static constexpr DWORD kModeDismount = 0x8000;
    static constexpr DWORD kModeSuppress = 0x10000;
    // The toolbar's button sets (CMainFrame::SetToolbarForMode).
    static constexpr int kToolbarNormal = 0;
    static constexpr int kToolbarPathEdit = 1;
    static constexpr int kToolbarFireMission = 2;
    static constexpr int kToolbarOrders = 4;

    DWORD GetInteractionMode() const;
    // 1 when the command may run now. A command not allowed during a drag is
    // refused while any drag or placement is in progress; without a map
    // every command that needs one is refused; unknown commands are refused.
    virtual BOOL IsCommandAllowed(UINT nCommand);
    // Ends whatever interaction is in progress: the selection (with the
    // document's highlights), the toolbar's mode, path editing, drags (the
    // dragged object goes back where it started), every pending mode and
    // what it chose; then redraws.
    virtual void CancelInteraction();
    // The list (taken over) becomes the selection of units; the mode pending
    // before is written to dwMode. Unless bNoApply, the pending two-step
    // modes take the selection; with bCentre the view centres on the
    // element's leader. 0 for no list.
    int IssueOrderToSelection(CHierarchyPlatoon* pElement, CTaskOrgArray* pList, DWORD& dwMode, BOOL bCentre,
                              BOOL bNoApply);
    // The pending two-step modes (dismount, fire mission, mount, upload,
    // deploy mines) take the current selection.
    void SetInteractionMode(CHierarchyPlatoon* pElement);
    // The upload mode's ammunition carriers: the selection taken as
    // carriers, else a list of the one chosen carrier (held in pOne); null
    // while none is chosen.
    CTaskOrgArray* GetUploadCarriers(std::unique_ptr<CTaskOrgArray>& pOne) const;
    // The mount mode's carriers likewise: the banded ones, else the one
    // clicked.
    CTaskOrgArray* GetMountCarriers(std::unique_ptr<CTaskOrgArray>& pOne) const;
    // Grow the selection by an element's units or one unit of the
    // selection's side; 1 when something was added.
    BOOL AddElementToSelection(CHierarchyPlatoon* pElement);
    BOOL AddUnitToSelection(int nUnit, int nArray, int nSide);
    // A drag or placement is in progress, or the AI-order editor drags.
    BOOL IsDragInProgress() const;
    // Any pending mode, path edit or placement, or AI-order editing. The
    // multiple selection does not count: it is what a drag moves.
    BOOL IsInteractionActive() const;
    // Clears the selection: the document drops its highlights, the list goes.
    void ClearSelection();

    // ---- Context menus (KDRViewPopup.cpp, KDRViewElementPopup.cpp) ----
    // The context menus of a right click, shown at the screen point of a
    // map-picture point (the vehicle menu at a screen point). Each answers
    // TRUE when a menu was shown. The level pick menu offers the own
    // platoons and companies of the list (several: a pick menu, one: its
    // menu); the unit pick menu the first eight units of the list it takes
    // over (one: its menu at once).
    BOOL ShowLevelPopup(CHierarchyArray* pElements, CPoint ptPicture);
    BOOL ShowUnitPopup(CHierarchyPlatoon* pElement, CPoint ptPicture);
    BOOL ShowUnitPickPopup(CTaskOrgArray* pUnits, CPoint ptPicture);  // takes the list over
    BOOL ShowVehiclePopup(int nUnit, int nArray, int nSide, CPoint ptScreen);

    // ---- Mouse and keyboard (KDRViewMouse.cpp) ----
    // Each handler tries its cases in a fixed order; the first that applies
    // acts and ends the handling. Without a map, outside the client area or
    // without a map picture they do nothing.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDblClk(UINT nFlags, CPoint point) override;
    // The main menu's shortcut keys work while the map has the focus.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- Display state ----
    BOOL m_bOverviewMapOpen;
    int m_nIconStyle;     // 0 picture icons, 1 NATO symbols
    float m_fIconSize;    // fraction of the full symbol size
    float m_fStoredZoom;  // scale of the level last stored in the view properties
    // Overlays, copied from the view properties of the current level.
    BOOL m_bShowDestroyed;
    BOOL m_bDirectionArrows;
    BOOL m_bEnemySitTemp;
    BOOL m_bFCExclude;
    BOOL m_bGridLines;
    BOOL m_bManeuverGraphics;
    BOOL m_bRangeArcs;
    BOOL m_bShowFireControls;
    BOOL m_bSpotReportLog;
    BOOL m_bUnitToolTips;
    BOOL m_bTurretArrows;
    BOOL m_bShowAllPaths;
    // Echelons shown.
    BOOL m_bShowCompanies;
    BOOL m_bShowPlatoons;
    BOOL m_bShowVehicles;
    // Set by SetZoom from the game map's answer, cleared at every change.
    BOOL m_bAtMaxZoomOut;
    BOOL m_bAtMaxZoomIn;
    BOOL m_bGroupLOS;

    // ---- Selection and interaction state ----
    // Set by the map's commands and mouse handling; all off at construction
    // and after CancelInteraction. Unit references are (unit, array, side)
    // triples as CKDRUnits::GetUnit takes them, -99 in the unit for none;
    // points are map metres, -99.0 for none.
    DWORD m_dwPendingModes = 0;             // the pending order and SOP bits but the three below
    int m_nSuppressMode = 0;                // SOP/Suppress pending while above 0
    BOOL m_bSelectUnits = FALSE;            // a multiple selection of units ...
    BOOL m_bSelectHoles = FALSE;            // ... of dug positions ...
    BOOL m_bSelectObstacles = FALSE;        // ... or of obstacles, in m_pSelection
    CTaskOrgArray* m_pSelection = nullptr;  // owned
    BOOL m_bFireMissionPlanning = FALSE;
    // The firing unit, or the selection as the firing group, is chosen:
    // the next clicks give targets.
    BOOL m_bFireUnitChosen = FALSE;
    int m_nFireUnit = kUnset;  // the firing unit, -99 while none or a group is chosen
    int m_nFireArray = kUnset;
    int m_nFireKind = kUnset;
    BOOL m_bRubberBand = FALSE;
    CPoint m_ptMouseSurface;  // the back-surface pixel of the mouse event being handled
    CString m_strHoverText;   // what the last mouse move found under the cursor
    CPoint m_ptRubberStart;   // picture pixels
    CPoint m_ptRubberEnd;
    BOOL m_bLOSFan = FALSE;       // the line-of-sight fan is shown ...
    float m_fLOSX = kUnsetFloat;  // ... from this point (-99.0: none)
    float m_fLOSY = kUnsetFloat;
    int m_nLOSUnit = kUnset;  // ... or from this unit
    int m_nLOSArray = kUnset;
    int m_nLOSKind = kUnset;
    BOOL m_bMaxRangeMode = FALSE;      // SOP/Fire Control/Max Range pending, placing toward ...
    float m_fMaxRangeX = kUnsetFloat;  // ... this point (-99.0: none)
    float m_fMaxRangeY = kUnsetFloat;
    BOOL m_bFieldOfFireMode = FALSE;      // SOP/Fire Control/Field of Fire pending, from ...
    float m_fFieldOfFireX = kUnsetFloat;  // ... this first point (-99.0: none)
    float m_fFieldOfFireY = kUnsetFloat;
    int m_nModeUnit = kUnset;  // the unit chosen in Max Range, Field of Fire or Suppress
    int m_nModeArray = kUnset;
    int m_nModeKind = kUnset;
    // Path editing (Edit/Show Path): the mode, the delete-nodes sub-mode.
    // The edited unit or element and the view's copy of its path are the
    // selected path's fields below.
    BOOL m_bPathEdit = FALSE;
    BOOL m_bDeleteNodes = FALSE;
    BOOL m_bPathCopied = FALSE;           // Edit/Copy took ...
    CNodeArray* m_pCopiedPath = nullptr;  // ... this copy (owned)
    // Drags from button-down to button-up. A single drag remembers where
    // the object started, so that cancelling puts it back; a selection drag
    // moves the selection by each step from the last drag point.
    BOOL m_bDragUnit = FALSE;
    int m_nDragUnit = kUnset;
    int m_nDragArray = kUnset;
    int m_nDragSide = kUnset;
    BOOL m_bDragObstacle = FALSE;
    BOOL m_bDragHole = FALSE;
    int m_nDragIndex = kUnset;  // the dragged obstacle or dug position
    float m_fDragStartX = kUnsetFloat;
    float m_fDragStartY = kUnsetFloat;
    float m_fDragLastX = kUnsetFloat;   // the selection drags' last point; y keeps its fraction
    float m_fDragLastY = kUnsetFloat;   // like x, or the selection would drift from the cursor
    float m_fDragFirstX = kUnsetFloat;  // where the selection drag began
    float m_fDragFirstY = kUnsetFloat;
    CString m_strDragElement;  // an element drag, by name (empty: none)
    // Two-step modes: the first click chooses a unit, the next ones act.
    BOOL m_bMountMode = FALSE;
    BOOL m_bMountAwaitCarrier = FALSE;
    int m_nMountCarrier = kUnset;  // -99: not chosen
    int m_nMountArray = kUnset;
    int m_nMountSide = kUnset;
    CTaskOrgArray* m_pMountCarriers = nullptr;  // owned: the selection taken as carriers
    BOOL m_bUploadMode = FALSE;
    BOOL m_bUploadAwaitCarrier = FALSE;
    int m_nUploadCarrier = kUnset;  // -99: not chosen
    int m_nUploadArray = kUnset;
    int m_nUploadSide = kUnset;
    CTaskOrgArray* m_pUploadList = nullptr;  // owned: the selection taken as ammunition carriers
    BOOL m_bMinesMode = FALSE;
    BOOL m_bMinesAwaitLayer = FALSE;
    int m_nMinesLayer = kUnset;  // -99: not chosen
    int m_nMinesArray = kUnset;
    int m_nMinesSide = kUnset;
    CTaskOrgArray* m_pMinesList = nullptr;  // owned: the selection taken as layers
    // SOP/Fire Control/FC Copy's copy.
    BOOL m_bFCValid = FALSE;
    BOOL m_bFCMaxRangeSet = FALSE;
    int m_nFCMaxRange = kUnset;
    BOOL m_bFCFieldOfFireSet = FALSE;
    int m_nFCRightLimit = kUnset;
    int m_nFCLeftLimit = kUnset;
    // A right button-down that did something: its button-up opens no menu.
    BOOL m_bRightConsumed = FALSE;
    // The context menus (KDRViewPopup.cpp, KDRViewElementPopup.cpp). Their
    // commands run after the menu has closed, and the game loop may run in
    // between: the handlers find the unit again by its address and the
    // element by its name, and what is gone by then gets nothing.
    CPoint m_ptPopup;  // the last pick menu's point: on the screen for units, on the picture for elements
    CTaskOrgArray* m_pPickList = nullptr;  // owned: the units the unit pick menu offered
    BOOL m_bPickListPending = FALSE;
    std::vector<CString> m_levelNames;  // the elements the level pick menu offered
    BOOL m_bLevelListPending = FALSE;
    int m_nPopupUnit = kUnset;  // the vehicle menu's unit (-99: none)
    int m_nPopupArray = kUnset;
    int m_nPopupKind = kUnset;
    CString m_strPopupElement;  // the map element menu's platoon or company (empty: none)

    // ---- The game loop (KDRViewLoop.cpp) ----
    // Time/Start runs the game loop in place: it returns only once the clock
    // has stopped (Time/Stop, the end of the mission, or the loss of the
    // other player). Menus, dialogs and Time/Stop keep working while it runs
    // because each pass serves the waiting window messages.
    void OnTimeStart();
    // Stops the clock; the running loop ends at the end of its pass.
    void OnTimeStop();
    void OnUpdateTimeStart(CCmdUI* pCmdUI);
    void OnUpdateTimeStop(CCmdUI* pCmdUI);
    // One pass of the loop; FALSE when the loop must end at once.
    BOOL RunGamePass();
    // Maps the Time commands to the handlers above (the constructor calls it).
    void RegisterLoopCommands();
    // Drops the shown copy of the selected path and the selection it belongs to.
    void DiscardShownPath();
    // A unit left its array: every unit the map holds (the path shown or
    // edited, the chosen units of its modes, its selections and menus)
    // names the unit it named, or lets go of it. A path whose unit or
    // element left is dropped, never handed to another.
    void FollowUnitRemoval(const SUnitRemoval& removal);

protected:
    // Time/Start in a multiplayer game: sends the start request and serves
    // messages until every player has answered; FALSE when the command ends.
    BOOL WaitForStartAnswers();
    // Time/Start's body under its guard: the start wait, then the loop.
    void RunTimeStart(CKDRApp* pApp, CKDRDoc* pDoc);
    // The selected path display, refreshed once per pass.
    void RefreshSelectedPath(int nChanged);
    // The view's part of a pass (CGamePassObserver).
    void GetSelectedUnit(int& nUnit, int& nArray, int& nKind) const override;
    void OnSimulationStepped(int nChanged) override;
    void OnContactsUpdated(CUnitRefArray* pFirst, CUnitRefArray* pSecond) override;
    // A shown path whose unit was destroyed or mounted goes, with the selection.
    void OnDirectFireDone() override;
    CWnd* GetPromptOwner() override;
    // After the loop: the clock window, a redraw and, for a finished
    // mission, the results and the way back to the start menu.
    void FinishGameLoop();

public:
    // Game-loop state.
    BOOL m_bInTimeStart = FALSE;  // Time/Start is running (waiting for the start answers or looping)
    BOOL m_bInGameLoop = FALSE;   // the loop's passes run
    // The player stopped the clock inside the loop: the stop goes to the
    // other copies once the loop has sent its units, with this second.
    LONG m_nStopSecondToSend = kUnset;
    DWORD m_dwLoopTick;
    int m_nLoopRemainder;
    // Real time of the loop's last redraw: passes come far faster than a
    // screen can show them, so the loop repaints at most once a frame.
    DWORD m_dwLoopLastRedraw;
    // A pass changed what the map shows and the redraw waits for its frame.
    BOOL m_bLoopRedrawDue = FALSE;
    int m_nEndTestCountdown;
    BOOL m_bMissionOver;
    BOOL m_bLoading;  // a mission is opening (the document's hints); drawing suppressed
    // Selection drags: the selection of units, obstacles or dug positions
    // follows the mouse.
    BOOL m_bDragUnits;
    BOOL m_bDragObstacles;
    BOOL m_bDragHoles;
    // The selected path: the unit (or the element by name) whose path the
    // view shows and edits, and the view's copy of it. While the clock runs
    // every edit goes to the unit at once and each pass copies the unit's
    // path again; while it is stopped the copy goes to the unit when the
    // edit ends.
    int m_nSelUnit;  // -99: none
    int m_nSelArray;
    int m_nSelKind;
    CNodeArray* m_pShownPath;  // owned
    BOOL m_bPathShown;         // a unit is selected
    CString m_strElementPath;
    BOOL m_bNodeMark1;  // a node is being dragged ...
    int m_nNodeMark1;   // ... this one (-99: none)
    BOOL m_bNodeMark2;  // a node is being added at the end ...
    int m_nNodeMark2;   // ... this one
    // The contact display's two values from the units' contact lists.
    void* m_pContacts1;
    void* m_pContacts2;

private:
    void OnDocumentHint(LPARAM lHint);
    // A fresh mission: the Clock window, the loop's fields, the overview
    // map, the stored zoom and view properties, and the written order.
    void OnMissionOpened();
    CKDRGameMap* GetGameMap() const;
    CMapPicture* GetMapPicture() const;
    CDisplay* GetDisplay() const;
    // Client pixels per back-surface pixel, across and down.
    double GetClientFactorX() const;
    double GetClientFactorY() const;
    // The layers over the kept ones (everything between the operations
    // order's graphics and the present).
    void DrawLayers(CKDRDoc* pDoc, CKDRGameMap* pMap);
    // The operations order's graphics shown (the enemy's under the own),
    // drawn with the static layers; their look is everything they read.
    int GetShownOpordLayers(int* pLayers) const;
    void DrawOpordGraphics(CKDRDoc* pDoc);
    void AddOpordGraphicsLook(CKDRDoc* pDoc, CDrawingLook& look) const;
    void DrawPathBlock(CKDRDoc* pDoc);
    void DrawSelection(CKDRDoc* pDoc);
    void DrawRubberBand(CKDRGameMap* pMap);
    void DrawLOSOverlay(int nSelector);
    // The scroll bar handlers' work for one direction.
    void ScrollPicture(BOOL bHorizontal, UINT nSBCode, UINT nPos);
    // The back surface follows the client size.
    void ResizeBackSurface(int cx, int cy);
    void OpenOverviewMap();
    // Mouse move's tip step: the text under the cursor (not the position
    // text) is asked for while tips are on and nothing is dragged or
    // pending; otherwise the tip goes.
    void UpdateDataTip(CPoint point, const CString& strText, COLORREF crTip, BOOL bPositionText);

    // ---- Interaction helpers (KDRViewCommands.cpp, KDRViewMouse.cpp) ----
    void RegisterViewCommands();
    BOOL IsModePending(DWORD dwBit) const;
    // The units of the multiple selection all hold the order of a mode bit.
    BOOL SelectionHasOrder(DWORD dwBit);
    void SetModePending(DWORD dwBit, BOOL bOn);
    void SetToolbarMode(int nMode);
    void PlayPick();
    // A drag or placement of the view's own (the gate's "not during a drag").
    BOOL IsViewDragging() const;
    // Toggles one pending order or SOP mode (the second choice leaves it).
    void ToggleOrderMode(DWORD dwBit);
    // The edited path goes to its element, and to its unit when it is no
    // longer the unit's own path; EndPathEdit also ends the edit.
    void HandOverEditedPath();
    void EndPathEdit();
    // The edit of a path ends at once, a node dragged or added stopping
    // where it is: its path goes to its unit or element.
    void EndPathEditNow();
    // CancelInteraction's work without its redraw. For Time/Start
    // (bForStart) the edited path is handed over and stays shown.
    void ResetInteraction(BOOL bForStart);
    // Hands the edited path to its unit or element while the clock runs;
    // FALSE when a hand-over failed.
    BOOL ApplyEditedPath();
    // The prologue of the button and move handlers: the picture pixel and
    // the map point of the client point. FALSE when the handler must do
    // nothing more; without a map or outside the client area the default
    // handler has then run.
    enum class MouseEvent
    {
        kLeftDown,
        kLeftUp,
        kLeftDouble,
        kMove,
        kRightDown,
        kRightUp
    };
    BOOL PrepareMousePoint(UINT nFlags, CPoint point, MouseEvent eEvent, CPoint& ptPicture, float& fX, float& fY);
    // The framework's own handling of the event.
    void DefaultMouse(MouseEvent eEvent, UINT nFlags, CPoint point);
    // A selection drag moves its selection from the last drag point to the
    // point (bFinal: the release); FALSE when none is in progress.
    BOOL StepSelectionDrag(float fX, float fY, BOOL bFinal);
    // Hit tests at a point. Units are tested at the surface pixel under
    // the cursor (m_ptMouseSurface), which PrepareMousePoint keeps: the
    // round trip through whole picture pixels would miss thin strokes when
    // zoomed in; obstacles and dug positions at the map point (fX, fY).
    // The unit of any side the player sees on top under the cursor, the
    // one answer that the tip and every press ask: the top picture the
    // last paint drew there (CKDRUnits::HitTestTop), so that an own unit
    // the echelon shown hides answers nothing while a team-mate's or a
    // contact drawn over it answers as it is drawn; none where only a
    // symbol's box holds the cursor and an obstacle or a dug position
    // shows through its empty middle.
    int UnitOnTopAt(float fX, float fY, int& nArray, int& nKind, BOOL& bUnidentified);
    // That unit when the player commands it and units may be picked.
    int HitTestUnit(float fX, float fY, int& nArray, int& nSide);
    // The unit paints the pixel under the cursor (not only its symbol's box).
    BOOL IsUnitDrawnAt(int nUnit, int nArray, int nSide);
    // An obstacle lies at the map point, or a dug position's marker is
    // drawn under the cursor.
    BOOL IsOtherThingAt(float fX, float fY);
    // A unit of any side is on top under the cursor (UnitOnTopAt) and
    // hides what lies beneath it there.
    BOOL IsUnitOnTopAt(float fX, float fY);
    // The units whose menus the right button offers under the cursor, of
    // the side of the one on top there (UnitOnTopAt), all at the same
    // surface pixel; null when none is on top. New, owned by the caller.
    CTaskOrgArray* UnitsOnTopAt(float fX, float fY);
    CHierarchyPlatoon* HitTestElement(CPoint ptPicture, int& nSide);
    // The hit tests pick units and symbols (not while an AI order item is
    // placed, unless its started drag may pick one).
    BOOL IsUnitPickAllowed() const;
    int HitTestNode(float fX, float fY);
    // The free-for-dragging test of the deployment phase.
    BOOL IsFreeForDragging();
    // The message pane shows what lies under the cursor, after the name of
    // the pending order mode while one is pending (ShowModeInStatus
    // rewrites it when a mode begins or ends).
    void ShowStatusText(const CString& strText);
    void ShowModeInStatus();
    CString GetPendingModeText() const;
    // A path is being edited: the view holds its copy and its unit or element.
    BOOL IsPathEdited() const;
    // The map point lies on the map (rounded to whole metres).
    BOOL IsOnMap(float fX, float fY) const;
    BOOL GetObstaclePoint(int nIndex, int nSide, float& fX, float& fY);
    // A selection drag starts at the map point.
    void StartSelectionDrag(BOOL CKDRView::*pFlag, float fX, float fY);
    CPoint PictureToScreen(CPoint ptPicture);
    // Tracks the first submenu of a loaded menu, owned by the main frame
    // so that its commands take the frame's route.
    BOOL TrackContextMenu(CMenu& menu, CPoint ptScreen);
    // The vehicle menu's unit and the map element menu's element as they
    // are now; null when gone (a destroyed unit included).
    CUnit* GetPopupUnit() const;
    CHierarchyPlatoon* GetPopupElement() const;
    void RegisterPopupCommands();
    // The information windows: a unit of this player gets the information
    // sheet, another side's the Unit dialog; an element by name the
    // hierarchy sheet. Each closes the windows of the other kinds.
    void ShowUnitWindows(const CUnit* pUnit);
    void ShowHierarchyInfo(const CString& strElement);
    // Each open information window shows its unit or element again; not
    // while a drag, the rubber band, fire planning, a LOS point or an AI
    // order edit is under way (KDRViewPopup.cpp).
    void RefreshInfoWindows();
    // The information windows that exist are replaced by fresh, closed ones.
    void ReplaceInfoWindows();
    // Info on the tree's selected vehicle or team: its unit's windows.
    void ShowTreeUnitWindows();
    // Closes the unit sheet, else the Unit window, else the hierarchy
    // sheet; FALSE when none was open.
    BOOL CloseFirstInfoWindow();
    void RegisterVehiclePopupCommands();
    void RegisterElementPopupCommands();
    // Digits of the main keyboard and the keypad: 0 to 9, else -1.
    static int DigitOfKey(UINT nChar);
    // Shift stores the selection as the digit's group, the digit alone
    // recalls it; FALSE when the key did nothing.
    BOOL OnDigitKey(int nDigit);

    CViewProperties* m_pViewProperties;  // owned
    CFireOrderDlg* m_pFireOrderDlg;      // owned; the modeless Fire Order window
    std::unique_ptr<CStaticLayers> m_pStaticLayers;
    std::unique_ptr<CInfoSheet> m_pInfoSheet;
    std::unique_ptr<CUnitDlg> m_pUnitDlg;
    std::unique_ptr<CHierarchyInfoSheet> m_pHierarchyInfo;
    std::unique_ptr<COverviewMapDlg> m_pOverviewMap;
    std::unique_ptr<CDataTip> m_pDataTip;
};
