// The map view's commands: the gate that allows or refuses them, the
// pending interaction modes that the next clicks on the map complete, the
// cancelling of whatever is in progress, the multiple selection, and the
// handlers of the View, Edit, Actions, Orders and SOP menus.
//
// A command that only shows something acts at once. An order or SOP command
// leaves its mode pending (the toolbar shows the orders' buttons): the next
// click on a unit gives it the order, and choosing the command again leaves
// the mode. Every command that starts something new first ends what was in
// progress (CancelInteraction).

#include "view/KDRView.h"

#include "app/FireOrderDlg.h"
#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/MainFrame.h"
#include "battlefield/FireMission.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"
#include "platform/ui/Display.h"
#include "platform/ui/UiService.h"
#include "units/KDRUnits.h"
#include "units/SpotReport.h"
#include "units/Unit.h"
#include "units/UnitRemoval.h"
#include "view/Sound.h"
#include "view/ViewMouseSupport.h"
#include "view/ViewProperties.h"

#include <iterator>
#include <memory>

namespace
{
// The interaction-mode bits in their order of test.
constexpr DWORD kModeOrder[] = {
    CKDRView::kModeStop,
    CKDRView::kModeHoldFire,
    CKDRView::kModeDefilade,
    CKDRView::kModeSprint,
    CKDRView::kModeSmoke,
    CKDRView::kModeMaxRange,
    CKDRView::kModeFieldOfFire,
    CKDRView::kModeMarchSpeed,
    CKDRView::kModeHideOnContact,
    CKDRView::kModeEngageOnContact,
    CKDRView::kModeBypassObstacles,
    CKDRView::kModeDismountOnContact,
    CKDRView::kModeDoNotEmplace,
    CKDRView::kModeDismount,
    CKDRView::kModeSuppress,
};

// The order and SOP commands that toggle a mode.
struct ModeCommand
{
    // The command whose menu and toolbar item toggles the mode. GetPendingModeText also loads this
    // id's resource string to name the pending mode in the status text.
    UINT nId;
    // A single kMode bit. IsModePending and SetModePending route it either to m_dwPendingModes or
    // to one of the three members kept apart from it.
    DWORD dwBit;
};
// RegisterViewCommands maps each entry to ToggleOrderMode. GetPendingModeText takes the first
// entry whose bit equals the current mode. Actions/Dismount is listed here, so it leaves a pending
// mode like the orders instead of acting at once.
constexpr ModeCommand kModeCommands[] = {
    {ID_ORDERS_STOP, CKDRView::kModeStop},
    {ID_ORDERS_HOLD_FIRE, CKDRView::kModeHoldFire},
    {ID_ORDERS_DEFILADE, CKDRView::kModeDefilade},
    {ID_ORDERS_SPRINT, CKDRView::kModeSprint},
    {ID_ORDERS_SMOKE, CKDRView::kModeSmoke},
    {ID_SOP_MAX_RANGE, CKDRView::kModeMaxRange},
    {ID_SOP_FIELD_OF_FIRE, CKDRView::kModeFieldOfFire},
    {ID_SOP_MARCH_SPEED, CKDRView::kModeMarchSpeed},
    {ID_SOP_HIDE_ON_CONTACT, CKDRView::kModeHideOnContact},
    {ID_SOP_ENGAGE_ON_CONTACT, CKDRView::kModeEngageOnContact},
    {ID_SOP_BYPASS_OBSTACLES, CKDRView::kModeBypassObstacles},
    {ID_SOP_DISMOUNT_ON_CONTACT, CKDRView::kModeDismountOnContact},
    {ID_SOP_DO_NOT_EMPLACE, CKDRView::kModeDoNotEmplace},
    {ID_ACTIONS_DISMOUNT, CKDRView::kModeDismount},
    {ID_SOP_SUPPRESS, CKDRView::kModeSuppress},
};

// Any unit at all (the units component asked with -1).
constexpr int kAnyKind = -1;
// The index of the player's side. It is used in the units' per-side arrays (m_bHierarchy,
// m_pHierarchy) and is compared with the side of spot reports and fire-log entries.
constexpr int kOwnSide = 0;

// The map's display modes behind View/Map.
struct MapStyleCommand
{
    // The View/Map command id that selects this display mode.
    UINT nId;
    // The CKDRGameMap display mode. It is passed to SetMapDisplayMode and to the view properties,
    // and compared with GetMapDisplayMode for the check mark.
    int nMode;
};
// The update handler enables kModeColor only when colour tiles are named, kModeContour only when
// contour tiles are named, and the third mode only when both are.
constexpr MapStyleCommand kMapStyleCommands[] = {
    {ID_VIEW_MAP_COLOR, CKDRGameMap::kModeColor},
    {ID_VIEW_MAP_CONTOUR, CKDRGameMap::kModeContour},
    {ID_VIEW_MAP_CONTOUR_OVER_COLOR, CKDRGameMap::kModeContourOverColor},
};
}  // namespace

// ---------------------------------------------------------------------------
// Modes, the gate and the interaction state

BOOL CKDRView::SelectionHasOrder(DWORD dwBit)
{
    // Reports whether the multiple selection holds the order, so the Orders and SOP items can show
    // a tick. Without a document, or without a unit selection, the answer is FALSE.
    CKDRDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return FALSE;
    // The multiple selection only: the unit whose path is shown is asked
    // for nothing while the menus update between passes of the loop.
    return m_bSelectUnits && m_pSelection != nullptr && pDoc->SelectionHasOrder(m_pSelection, dwBit);
}

// Three modes are kept in their own members rather than in m_dwPendingModes, and this switch hides
// that split. Suppress counts as pending for any positive m_nSuppressMode, so a count of 2 is
// pending as well as 1.
BOOL CKDRView::IsModePending(DWORD dwBit) const
{
    switch (dwBit)
    {
    case kModeMaxRange: return m_bMaxRangeMode;
    case kModeFieldOfFire: return m_bFieldOfFireMode;
    case kModeSuppress: return m_nSuppressMode > 0;
    default: return (m_dwPendingModes & dwBit) != 0;
    }
}

// This mirrors IsModePending. Turning suppress on always sets its count to 1, and turning it off
// sets 0. Every other bit is set or cleared in m_dwPendingModes without touching the other bits.
void CKDRView::SetModePending(DWORD dwBit, BOOL bOn)
{
    switch (dwBit)
    {
    case kModeMaxRange: m_bMaxRangeMode = bOn; break;
    case kModeFieldOfFire: m_bFieldOfFireMode = bOn; break;
    case kModeSuppress: m_nSuppressMode = bOn ? 1 : 0; break;
    default:
        if (bOn)
            m_dwPendingModes |= dwBit;
        else
            m_dwPendingModes &= ~dwBit;
        break;
    }
}

// Returns the first pending bit in kModeOrder's order, so only one mode is reported even when
// several are pending. For example, with Stop and Smoke both pending the result is kModeStop. The
// result is 0 when no mode is pending.
DWORD CKDRView::GetInteractionMode() const
{
    for (DWORD dwBit : kModeOrder)
    {
        if (IsModePending(dwBit))
            return dwBit;
    }
    return 0;
}

// Any drag the view itself holds. Node marks count as dragging only while a path is being edited,
// so marks left on a shown path that is not being edited do not block commands.
BOOL CKDRView::IsViewDragging() const
{
    return m_bRubberBand || m_bDragUnit || !m_strDragElement.IsEmpty() || m_bDragObstacle || m_bDragHole ||
           m_bDragUnits || m_bDragObstacles || m_bDragHoles || (IsPathEdited() && (m_bNodeMark1 || m_bNodeMark2));
}

// Adds the application's hierarchy-tree drag to the view's own drags. A missing application counts
// as no tree drag.
BOOL CKDRView::IsDragInProgress() const
{
    CKDRApp* pApp = GetKDRApp();
    return IsViewDragging() || (pApp != nullptr && pApp->m_bTreeDragging);
}

// TRUE while anything is pending or in progress: a mode, a path shown or edited, a chosen unit or
// element, fire planning, the LOS fan, a two-step mode, a drag, or the application's placing of an
// AI order.
BOOL CKDRView::IsInteractionActive() const
{
    CKDRApp* pApp = GetKDRApp();
    return GetInteractionMode() != 0 || m_bPathEdit || m_bPathShown || m_nSelUnit != kUnset ||
           !m_strElementPath.IsEmpty() || m_bFireMissionPlanning || m_bLOSFan || m_bMountMode || m_bUploadMode ||
           m_bMinesMode || IsViewDragging() || (pApp != nullptr && pApp->IsAIOrderPlacing());
}

// This is the gate that the gated handlers test in both their command and their update. All
// pointers are checked before use, so each case gives FALSE rather than failing when the document,
// units, map or clock is absent.
BOOL CKDRView::IsCommandAllowed(UINT nCommand)
{
    CKDRDoc* pDoc = GetDocument();
    CKDRApp* pApp = GetKDRApp();
    CKDRGameMap* pMap = GetGameMap();
    CKDRUnits* pUnits = pDoc != nullptr ? pDoc->GetUnits() : nullptr;
    const BOOL bDrag = IsViewDragging();
    const BOOL bClock = pApp != nullptr && pApp->GetGameClock() != nullptr;
    const BOOL bRunning = bClock && pApp->IsClockRunning();
    // A single unit's or element's path is on show. Copy and Cut need this; a multiple selection
    // does not count.
    const BOOL bUnitSelected = m_bPathShown && (m_nSelUnit != kUnset || !m_strElementPath.IsEmpty());
    switch (nCommand)
    {
    // Zoom in is allowed only below the map's maximum, and zoom out only above its minimum. When
    // the zoom sits exactly at a limit, that direction is refused.
    case ID_VIEW_ZOOM_IN: return pMap != nullptr && GetZoom() < CKDRGameMap::kMaxZoom;
    case ID_VIEW_ZOOM_OUT: return pMap != nullptr && GetZoom() > CKDRGameMap::kMinZoom;
    case ID_ACTIONS_FIRE_MISSION:
    case ID_EDIT_SHOW_PATH:
    // Fire missions, path display and the fire-mission log need loaded units of any kind, and no
    // drag in progress.
    case ID_ACTIONS_FM_LOG: return pUnits != nullptr && pDoc->HasUnitsOfKind(kAnyKind) && !bDrag;
    case ID_EDIT_PASTE_IN_LINE:
    case ID_EDIT_PASTE:
        // Paste needs a copied path and a target for it: the shown path of a chosen unit, a chosen
        // element, or a multiple selection of units. The targets are the same three the paste
        // handler tries, in its own order.
        return m_bPathCopied && m_pCopiedPath != nullptr &&
               ((m_bPathShown && m_nSelUnit != kUnset) || !m_strElementPath.IsEmpty() ||
                (m_bSelectUnits && m_pSelection != nullptr)) &&
               !bDrag;
    // Start needs a clock that is stopped. Stop needs a clock that is running, even during a drag.
    case ID_TIME_START: return bClock && !bRunning && !bDrag;
    case ID_TIME_STOP: return bClock && bRunning;
    // Without a clock the game counts as not running, so Options stays available.
    case ID_VIEW_OPTIONS: return !bRunning;
    case ID_VIEW_OVERVIEW_MAP: return HasMapPictures();
    case ID_VIEW_SPOT_REPORT_LOG: return pApp != nullptr && pApp->m_pSpotReports != nullptr;
    case ID_VIEW_HIERARCHY_TREE:
        return pUnits != nullptr && pDoc->GetDatabase() != nullptr && pDoc->HasUnitsOfKind(kOwnSide) &&
               pUnits->m_bHierarchy[kOwnSide] && pUnits->m_pHierarchy[kOwnSide] != nullptr &&
               pUnits->m_pHierarchy[kOwnSide]->m_pDialog != nullptr;
    // Escape is allowed only when the document holds no unit selection of its own.
    case ID_CANCEL_INTERACTION: return pUnits != nullptr && !pDoc->HasUnitSelection();
    case ID_EDIT_COPY:
    case ID_EDIT_CUT: return bUnitSelected && !bDrag;
    // Any command not listed here is refused. An id wrapped by gated in RegisterViewCommands must
    // therefore have a case here, or it can never run.
    default: return FALSE;
    }
}

// The view owns m_pSelection and frees it here. Before that, obstacle and hole selections are
// drawn once more by the document from the same list, so the list must still exist at that point.
void CKDRView::ClearSelection()
{
    CKDRDoc* pDoc = GetDocument();
    if (pDoc != nullptr && m_pSelection != nullptr)
    {
        if (m_bSelectObstacles)
            pDoc->DrawSelectedObstacles(m_pSelection);
        if (m_bSelectHoles)
            pDoc->DrawSelectedHoles(m_pSelection);
    }
    // All three kind flags drop together, so no flag can claim a selection after its list is gone.
    m_bSelectUnits = m_bSelectHoles = m_bSelectObstacles = FALSE;
    delete m_pSelection;
    m_pSelection = nullptr;
}

void CKDRView::HandOverEditedPath()
{
    CKDRDoc* pDoc = GetDocument();
    if (m_pShownPath == nullptr || pDoc == nullptr)
        return;
    // Handing a unit its own path unchanged would still take it out of its
    // platoon's formation or AI order: only a path the player changed goes.
    // An element's path goes to the document, which plans only a changed
    // one (the comparison there also knows how planning prepares a path).
    const CNodeArray* pOwnPath =
        m_nSelUnit != kUnset ? pDoc->GetUnitPath(m_nSelUnit, m_nSelArray, m_nSelKind) : nullptr;
    // The shown path goes to the unit whenever the unit has no stored path, or the stored one
    // differs. An unchanged path stays with the view and is dropped by the caller.
    if (m_nSelUnit != kUnset && (pOwnPath == nullptr || !pOwnPath->IsSamePath(*m_pShownPath)))
        pDoc->CancelPathEdit(m_nSelUnit, m_nSelArray, m_nSelKind, m_pShownPath);
    // An element's path is handed to the document whether or not it changed, and the document
    // decides whether to plan it.
    if (!m_strElementPath.IsEmpty())
        pDoc->ToggleUnitOverlay(m_strElementPath, m_pShownPath);
}

// The order matters: the path must be handed over before DiscardShownPath drops it, or the edit
// would be lost.
void CKDRView::EndPathEdit()
{
    HandOverEditedPath();
    DiscardShownPath();
}

// Does nothing unless a path is being edited. The node moving and adding flags and both node marks
// are cleared first, so no half-finished node drag outlives the edit.
void CKDRView::EndPathEditNow()
{
    if (!IsPathEdited())
        return;
    m_pShownPath->m_bMoving = m_pShownPath->m_bAdding = FALSE;
    m_bNodeMark1 = m_bNodeMark2 = FALSE;
    m_nNodeMark1 = m_nNodeMark2 = kUnset;
    EndPathEdit();
    RedrawMap(FALSE);
}

// Runs after units leave the game. Each held unit reference is passed by reference to
// removal.Follow, which may renumber it; a reference whose unit left is cleared along with
// whatever depended on it.
void CKDRView::FollowUnitRemoval(const SUnitRemoval& removal)
{
    // One chosen unit: FALSE once it left, and the holder lets go.
    const auto follow = [&removal](int& nUnit, int nArray, int nKind)
    { return nUnit == kUnset || removal.Follow(nUnit, nArray, nKind); };
    // The selected path: the unit's, or the element's by name, which is
    // gone from its side's tree once its units left.
    CKDRDoc* pDoc = GetDocument();
    CKDRUnits* pUnits = pDoc != nullptr ? pDoc->GetUnits() : nullptr;
    // The side's hierarchy is looked up only when an element path is held, because only that case
    // needs the name search.
    const CHierarchyArray* pSide = pUnits != nullptr && !m_strElementPath.IsEmpty()
                                       ? pUnits->GetPresentHierarchy(m_nSelKind)
                                       : nullptr;
    // The shown path is dropped when its unit left, or when its element can no longer be found by
    // name in its side's present hierarchy. A missing hierarchy counts as the element being gone.
    if (!follow(m_nSelUnit, m_nSelArray, m_nSelKind) ||
        (!m_strElementPath.IsEmpty() && (pSide == nullptr || pSide->FindContainerByName(m_strElementPath) == nullptr)))
    {
        // Node marks point into the path being discarded, so they are cleared with it.
        m_bNodeMark1 = m_bNodeMark2 = FALSE;
        m_nNodeMark1 = m_nNodeMark2 = kUnset;
        DiscardShownPath();
    }
    if (!follow(m_nFireUnit, m_nFireArray, m_nFireKind))
    {
        // The fire-mission unit is cleared, and the mission goes back to waiting for a unit
        // choice.
        m_nFireUnit = m_nFireArray = m_nFireKind = kUnset;
        m_bFireUnitChosen = FALSE;
    }
    if (!follow(m_nLOSUnit, m_nLOSArray, m_nLOSKind))
    {
        m_nLOSUnit = m_nLOSArray = m_nLOSKind = kUnset;
        // The LOS fan stays on only if its point was already placed. Without a point it switches
        // off together with its unit.
        m_bLOSFan = m_fLOSX != kUnsetFloat;
    }
    if (!follow(m_nModeUnit, m_nModeArray, m_nModeKind))
        m_nModeUnit = m_nModeArray = m_nModeKind = kUnset;
    // A unit drag whose unit left is abandoned without moving anything back, since there is no
    // unit left to move.
    if (!follow(m_nDragUnit, m_nDragArray, m_nDragSide))
    {
        m_bDragUnit = FALSE;
        m_nDragUnit = m_nDragArray = m_nDragSide = kUnset;
    }
    if (!follow(m_nPopupUnit, m_nPopupArray, m_nPopupKind))
        m_nPopupUnit = m_nPopupArray = m_nPopupKind = kUnset;
    // A two-step mode whose chosen units all left waits for its first
    // choice again.
    struct SChosen
    {
        // These references bind straight to the view's members, so the assignments in the loop
        // body change the view itself, not a copy.
        int& nUnit;
        int& nArray;
        int& nSide;
        CTaskOrgArray*& pList;
        BOOL& bAwait;
    };
    // Each two-step mode holds a first-step unit and may hold a list of units from a band
    // selection. Mount, upload and mines are handled alike.
    for (SChosen chosen : {SChosen{m_nMountCarrier, m_nMountArray, m_nMountSide, m_pMountCarriers, m_bMountAwaitCarrier},
                           SChosen{m_nUploadCarrier, m_nUploadArray, m_nUploadSide, m_pUploadList, m_bUploadAwaitCarrier},
                           SChosen{m_nMinesLayer, m_nMinesArray, m_nMinesSide, m_pMinesList, m_bMinesAwaitLayer}})
    {
        // A kUnset unit counts as still present, so a mode that chose by list alone is judged by
        // its list.
        BOOL bLeft = !follow(chosen.nUnit, chosen.nArray, chosen.nSide);
        if (chosen.pList != nullptr)
        {
            // The list is followed as well, and an emptied list counts as gone. For example, a
            // carrier list whose two carriers both left has size 0, and the mode returns to
            // awaiting its carrier.
            removal.Follow(*chosen.pList);
            bLeft = bLeft || chosen.pList->GetSize() == 0;
        }
        if (!bLeft)
            continue;
        chosen.nUnit = chosen.nArray = chosen.nSide = kUnset;
        delete chosen.pList;
        chosen.pList = nullptr;
        // The mode itself stays on; only its first step is asked again.
        chosen.bAwait = TRUE;
    }
    // The selection keeps its list, which a command may be passing on.
    if (m_bSelectUnits && m_pSelection != nullptr)
        removal.Follow(*m_pSelection);
    // The pick menu's entries keep their places: one whose unit left
    // opens nothing.
    for (int i = 0; m_pPickList != nullptr && i < m_pPickList->GetSize(); ++i)
    {
        // Only unit entries are checked. An entry whose unit left gets kUnset in place, so the
        // indices of the other entries do not shift.
        CTaskOrg* pEntry = m_pPickList->GetAt(i);
        if (pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT &&
            !follow(pEntry->m_nUnit, pEntry->m_nArray, m_pPickList->m_nSide))
            pEntry->m_nUnit = kUnset;
    }
}

// Resets everything with bForStart FALSE, so an edited path is handed over and then discarded. The
// status line and the map are then updated to show no mode.
void CKDRView::CancelInteraction()
{
    ResetInteraction(FALSE);
    ShowModeInStatus();
    RedrawMap(FALSE);
}

// bForStart TRUE is used when the clock starts. In that case the edited path is handed over but
// stays shown with its node marks; otherwise path editing ends completely.
void CKDRView::ResetInteraction(BOOL bForStart)
{
    CKDRDoc* pDoc = GetDocument();
    // 1. The selection, with the document's highlights.
    ClearSelection();
    // 2. The toolbar of no mode.
    SetToolbarMode(kToolbarNormal);
    // 3. Path editing ends: the edited path goes to its unit or element.
    // At Time/Start the path stays shown with its node marks, and the loop
    // keeps them following its unit.
    m_bRubberBand = FALSE;
    if (bForStart)
    {
        HandOverEditedPath();
    }
    else
    {
        // The node flags and marks are cleared before EndPathEdit discards the path they refer to.
        if (m_pShownPath != nullptr)
            m_pShownPath->m_bMoving = m_pShownPath->m_bAdding = FALSE;
        m_bNodeMark1 = m_bNodeMark2 = FALSE;
        m_nNodeMark1 = m_nNodeMark2 = kUnset;
        EndPathEdit();
    }
    m_bPathEdit = FALSE;
    m_bDeleteNodes = FALSE;
    // 4. An element drag.
    m_strDragElement.Empty();
    // 5. The two-step modes and what they chose.
    m_bMountMode = m_bMountAwaitCarrier = FALSE;
    // Each two-step mode is cleared completely: mode flag, awaiting flag, chosen unit, and the
    // owned list, which is freed.
    m_nMountCarrier = m_nMountArray = m_nMountSide = kUnset;
    delete m_pMountCarriers;
    m_pMountCarriers = nullptr;
    m_bUploadMode = m_bUploadAwaitCarrier = FALSE;
    m_nUploadCarrier = m_nUploadArray = m_nUploadSide = kUnset;
    delete m_pUploadList;
    m_pUploadList = nullptr;
    m_bMinesMode = m_bMinesAwaitLayer = FALSE;
    m_nMinesLayer = m_nMinesArray = m_nMinesSide = kUnset;
    delete m_pMinesList;
    m_pMinesList = nullptr;
    // 6. A dragged object goes back where it started.
    if (pDoc != nullptr)
    {
        // The dragged unit, obstacle or hole is returned to the start point recorded when the drag
        // began. For a unit, the last argument passes FALSE.
        if (m_bDragUnit)
            pDoc->DragUnit(m_nDragUnit, m_nDragArray, m_nDragSide, m_fDragStartX, m_fDragStartY, FALSE);
        if (m_bDragObstacle)
            pDoc->MoveObstacle(m_nDragIndex, m_nDragSide, m_fDragStartX, m_fDragStartY);
        if (m_bDragHole)
            pDoc->MoveHole(m_nDragIndex, m_nDragSide, m_fDragStartX, m_fDragStartY);
    }
    m_bDragUnit = m_bDragObstacle = m_bDragHole = FALSE;
    m_bDragUnits = m_bDragObstacles = m_bDragHoles = FALSE;
    m_nDragUnit = m_nDragArray = m_nDragIndex = kUnset;
    // The drag side is reset to -1, where the other drag fields are reset to kUnset.
    m_nDragSide = -1;
    // 7. Every pending mode, with what it chose and placed.
    m_bFireMissionPlanning = m_bFireUnitChosen = FALSE;
    m_nFireUnit = m_nFireArray = m_nFireKind = kUnset;
    m_bLOSFan = FALSE;
    m_nLOSUnit = m_nLOSArray = m_nLOSKind = kUnset;
    // kUnsetFloat marks each point as not yet placed. FollowUnitRemoval tests m_fLOSX against it
    // to decide whether the fan may stay on.
    m_fLOSX = m_fLOSY = kUnsetFloat;
    m_fMaxRangeX = m_fMaxRangeY = kUnsetFloat;
    m_fFieldOfFireX = m_fFieldOfFireY = kUnsetFloat;
    // The bits and the three separate members are all cleared together, so IsModePending is FALSE
    // for every mode afterwards and GetInteractionMode returns 0.
    m_dwPendingModes = 0;
    m_bMaxRangeMode = m_bFieldOfFireMode = FALSE;
    m_nSuppressMode = 0;
    m_nModeUnit = m_nModeArray = m_nModeKind = kUnset;
    // Fire-control values copied with SOP/FC Copy do not survive a cancel, so Paste is disabled
    // until the next copy.
    m_bFCValid = FALSE;
}

void CKDRView::SetToolbarMode(int nMode)
{
    // Only a CMainFrame parent can switch its toolbar. Under any other frame, or none, the call
    // does nothing.
    if (auto* pFrame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        pFrame->SetToolbarForMode(nMode);
}

void CKDRView::PlayPick()
{
    if (CKDRApp* pApp = GetKDRApp(); pApp != nullptr && pApp->m_pSoundManager != nullptr)
        pApp->m_pSoundManager->PlayPickSound();
}

// ---------------------------------------------------------------------------
// The multiple selection

int CKDRView::IssueOrderToSelection(CHierarchyPlatoon* pElement, CTaskOrgArray* pList, DWORD& dwMode, BOOL bCentre,
                                    BOOL bNoApply)
{
    // Takes ownership of pList by storing it as the selection. A different list first frees the
    // old selection; passing the current list keeps it. Returns 0 only for a null list, otherwise
    // 1.
    if (pList == nullptr)
        return 0;
    if (pList != m_pSelection)
        ClearSelection();
    // dwMode receives the mode that was pending before the selection is applied. The caller gets
    // it even when SetInteractionMode then completes an order.
    dwMode = GetInteractionMode();
    m_pSelection = pList;
    m_bSelectUnits = TRUE;
    if (!bNoApply)
        SetInteractionMode(pElement);
    CKDRDoc* pDoc = GetDocument();
    if (bCentre && pElement != nullptr && pDoc != nullptr && pDoc->GetUnits() != nullptr)
    {
        float fX = kUnsetFloat;
        float fY = kUnsetFloat;
        // The map is centred only when the leader's position is found and both coordinates are
        // positive. A position at zero or unset leaves the view where it is.
        if (pElement->GetLeaderPosition(fX, fY, pDoc->GetUnits()) && fX > 0 && fY > 0)
            CenterOnMapPosition(fX, fY);
    }
    RedrawMap(FALSE);
    return 1;
}

// Applies the pending mode to the whole multiple selection. Dismount, fire planning, mount, upload
// and mines are tested in that order, and the first that is on takes the selection; only when none
// is on does a plain order apply. The element argument is not used.
void CKDRView::SetInteractionMode(CHierarchyPlatoon*)
{
    CKDRDoc* pDoc = GetDocument();
    if (pDoc == nullptr || m_pSelection == nullptr || m_pSelection->GetSize() == 0)
        return;
    // Dismount is tested before GetInteractionMode is consulted, because it is handled per list
    // rather than through ToggleOrderBitForList.
    if (IsModePending(kModeDismount))
    {
        // The platoons and companies of the selection take the order too.
        if (pDoc->ToggleDismountForList(m_pSelection))
            RedrawMap(FALSE);
        return;
    }
    if (m_bFireMissionPlanning)
    {
        // A selection that can fire becomes the firing group; the clicks
        // then give its targets.
        if ((pDoc->GetSelectionActions(m_pSelection) & SELECTION_ACTION_FIRE_MISSION) != 0)
            m_bFireUnitChosen = TRUE;
        RedrawMap(FALSE);
        return;
    }
    // Each step of the two-step modes takes only a selection with a unit
    // fit for it: a band over others leaves the step waiting, so that the
    // next band or click can still give it.
    if (m_bMountMode)
    {
        // First step: a selection that can mount becomes the carrier list. Ownership moves from
        // m_pSelection to m_pMountCarriers, so the selection is emptied without being freed.
        if (m_bMountAwaitCarrier)
        {
            if (!pDoc->CanSelectionDoAction(ACTION_TEST_MOUNT, m_pSelection))
                return;
            delete m_pMountCarriers;
            m_pMountCarriers = m_pSelection;
            m_pSelection = nullptr;
            m_bSelectUnits = FALSE;
            m_bMountAwaitCarrier = FALSE;
        }
        else
        {
            // pOne owns any list the carrier lookup builds for this step, and the unique_ptr frees
            // it when the block ends. pCarriers may point into it or to the stored list.
            std::unique_ptr<CTaskOrgArray> pOne;
            CTaskOrgArray* pCarriers = GetMountCarriers(pOne);
            if (pCarriers == nullptr || !pDoc->CanSelectionDoAction(ACTION_TEST_BOARD, m_pSelection))
                return;
            // After a successful mount the mode waits for a new carrier, so each carrier's
            // passengers are chosen separately.
            if (pDoc->MountSelectionOnCarrier(m_pSelection, pCarriers))
            {
                m_bMountAwaitCarrier = TRUE;
                m_nMountCarrier = m_nMountArray = m_nMountSide = kUnset;
                delete m_pMountCarriers;
                m_pMountCarriers = nullptr;
                PlayPick();
            }
        }
        RedrawMap(FALSE);
        return;
    }
    if (m_bUploadMode)
    {
        if (m_bUploadAwaitCarrier)
        {
            // Like mount, a selection that can upload becomes the owned carrier list, and the
            // selection gives up its pointer rather than freeing it.
            if (!pDoc->CanSelectionDoAction(ACTION_TEST_UPLOAD, m_pSelection))
                return;
            delete m_pUploadList;
            m_pUploadList = m_pSelection;
            m_pSelection = nullptr;
            m_bSelectUnits = FALSE;
            m_bUploadAwaitCarrier = FALSE;
        }
        else
        {
            std::unique_ptr<CTaskOrgArray> pOne;
            CTaskOrgArray* pCarriers = GetUploadCarriers(pOne);
            // A failed upload leaves the carrier list and the awaiting flag untouched, so another
            // band can try other receivers.
            if (pCarriers != nullptr && pDoc->UploadToSelection(pCarriers, m_pSelection))
            {
                // The receivers are topped up: the next transfer starts
                // with its carrier.
                m_bUploadAwaitCarrier = TRUE;
                m_nUploadCarrier = m_nUploadArray = m_nUploadSide = kUnset;
                delete m_pUploadList;
                m_pUploadList = nullptr;
                PlayPick();
            }
        }
        RedrawMap(FALSE);
        return;
    }
    if (m_bMinesMode)
    {
        if (!pDoc->CanSelectionDoAction(ACTION_TEST_DEPLOY_MINES, m_pSelection))
            return;
        delete m_pMinesList;
        // The mines layers are copied rather than taken, so the selection stays as it is. The side
        // is set on the copy from the selection as well.
        m_pMinesList = new CTaskOrgArray(*m_pSelection);
        m_pMinesList->m_nSide = m_pSelection->m_nSide;
        RedrawMap(FALSE);
        return;
    }
    // A pending order that needs no point: the whole selection, with the
    // platoons and companies it names, takes it.
    const DWORD dwMode = GetInteractionMode();
    // Point modes wait for a click on the map to give their point, so a selection alone does not
    // complete them. The other modes toggle their order on the whole list, with no point.
    if (!view_mouse::IsPointMode(dwMode) && pDoc->ToggleOrderBitForList(m_pSelection, dwMode, kUnsetFloat, kUnsetFloat))
    {
        PlayPick();
        RedrawMap(FALSE);
    }
}

BOOL CKDRView::AddElementToSelection(CHierarchyPlatoon* pElement)
{
    CKDRDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pDoc->GetUnits() == nullptr || pElement == nullptr)
        return FALSE;
    // The element's units, collected into a local list; its side decides whether they may join the
    // selection.
    CTaskOrgArray units;
    pElement->FillUnitList(&units, FALSE);
    // With no selection, a new empty one is started on the element's side. The ClearSelection call
    // resets the kind flags left from an obstacle or hole selection.
    if (m_pSelection == nullptr)
    {
        ClearSelection();
        m_pSelection = new CTaskOrgArray;
        m_pSelection->m_nSide = units.m_nSide;
        m_bSelectUnits = TRUE;
    }
    BOOL bAdded = FALSE;
    // Units join only a unit selection of the same side. For example, a selection of side 0 takes
    // nothing from an element of side 1, and bAdded stays FALSE.
    if (m_bSelectUnits && units.m_nSide == m_pSelection->m_nSide)
    {
        const int nBefore = m_pSelection->GetSize();
        m_pSelection->AppendCopies(units);
        // bAdded reports only growth in the selection's size, so a call that adds no entry returns
        // FALSE.
        bAdded = m_pSelection->GetSize() > nBefore;
    }
    // A selection started here but left empty is dropped, so no empty selection stays behind.
    if (m_pSelection->GetSize() == 0)
        ClearSelection();
    return bAdded;
}

BOOL CKDRView::AddUnitToSelection(int nUnit, int nArray, int nSide)
{
    CKDRDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pDoc->GetUnits() == nullptr || nUnit == kUnset)
        return FALSE;
    if (m_pSelection == nullptr)
    {
        ClearSelection();
        m_pSelection = new CTaskOrgArray;
        m_pSelection->m_nSide = nSide;
        m_bSelectUnits = TRUE;
    }
    BOOL bAdded = FALSE;
    if (m_bSelectUnits && nSide == m_pSelection->m_nSide)
    {
        auto* pEntry = new CTaskOrg(nUnit, nArray);
        // AddUnique returns kUnset for a unit already selected. The new entry is then freed here,
        // since the list did not take it.
        if (m_pSelection->AddUnique(pEntry) == kUnset)
            delete pEntry;
        else
            bAdded = TRUE;
    }
    if (m_pSelection->GetSize() == 0)
        ClearSelection();
    return bAdded;
}

// ---------------------------------------------------------------------------
// Small services

void CKDRView::ShowSpotReport(const CSpotReport* pReport)
{
    // CancelInteraction ends any mode before the report is shown, so the report cannot complete a
    // pending order.
    CancelInteraction();
    ClearSelection();
    CKDRDoc* pDoc = GetDocument();
    if (pReport == nullptr || pDoc == nullptr)
        return;
    float fX = kUnsetFloat;
    float fY = kUnsetFloat;
    // A report with side -1 carries a map point in its unit and array fields. That point becomes
    // the centre, and no unit is looked up.
    if (pReport->m_nSide == -1)
    {
        fX = static_cast<float>(pReport->m_nUnit);
        fY = static_cast<float>(pReport->m_nArray);
    }
    else
    {
        CUnit* pUnit = pDoc->GetUnitForPopup(pReport->m_nUnit, pReport->m_nArray, pReport->m_nSide);
        // A carried unit, or one the document cannot find, ends the call without centring or
        // redrawing.
        if (pUnit == nullptr || pUnit->IsCarried())
            return;
        // An own unit that is not destroyed becomes a one-unit selection owned by the view, and
        // the modes are applied to it. Units of the other side are only centred on.
        if (pReport->m_nSide == kOwnSide && !pUnit->m_bDestroyed)
        {
            auto* pList = new CTaskOrgArray;
            pList->m_nSide = pReport->m_nSide;
            pList->Add(new CTaskOrg(pReport->m_nUnit, pReport->m_nArray));
            m_pSelection = pList;
            m_bSelectUnits = TRUE;
            SetInteractionMode(nullptr);
        }
        fX = pUnit->m_fX;
        fY = pUnit->m_fY;
    }
    CenterOnMapPosition(fX, fY);
    RedrawMap(FALSE);
}

int CKDRView::ShowFireMission(const SFireLogRecord& entry, int nSide)
{
    // A round already on its way names no unit: there is nothing left to
    // plan for it.
    if (entry.nUnit < 0)
        return 0;
    // Any pending interaction ends before the checks below, so a refused entry still returns the
    // view to no mode.
    CancelInteraction();
    CKDRDoc* pDoc = GetDocument();
    CKDRDatabase* pDatabase = pDoc != nullptr ? pDoc->GetDatabase() : nullptr;
    CUnit* pUnit = pDoc != nullptr ? pDoc->GetUnitForPopup(entry.nUnit, entry.nArray, nSide) : nullptr;
    // Only the player's own units take fire missions from the map.
    if (nSide != kOwnSide || pUnit == nullptr || pDatabase == nullptr || pUnit->m_bDestroyed || pUnit->IsCarried() ||
        !pUnit->CanFireMission(pDatabase))
        return 0;
    // The unit from the log is already the firing unit, so planning starts at the target step with
    // the fire-mission toolbar. The return value 1 reports that planning began.
    m_bFireMissionPlanning = TRUE;
    m_bFireUnitChosen = TRUE;
    m_nFireUnit = entry.nUnit;
    m_nFireArray = entry.nArray;
    m_nFireKind = nSide;
    SetToolbarMode(kToolbarFireMission);
    CenterOnMapPosition(static_cast<float>(entry.nX), static_cast<float>(entry.nY));
    RedrawMap(FALSE);
    return 1;
}

void CKDRView::CancelDragOfUnit(const CString& strName)
{
    // The element's drag is cancelled only when the named element is both the one whose path is
    // shown and the one being dragged.
    if (!m_strElementPath.IsEmpty() && m_strElementPath == strName && m_strDragElement == strName)
        m_strDragElement.Empty();
}

// ---------------------------------------------------------------------------
// Command handlers

void CKDRView::ToggleOrderMode(DWORD dwBit)
{
    // The state is read before CancelInteraction clears every mode. For example, with Stop
    // pending, choosing Stop again finds bWasSet TRUE, cancels, and leaves Stop off.
    const BOOL bWasSet = IsModePending(dwBit);
    CancelInteraction();
    if (!bWasSet)
    {
        SetModePending(dwBit, TRUE);
        SetToolbarMode(kToolbarOrders);
        ClearSelection();
    }
    ShowModeInStatus();
    RedrawMap(FALSE);
}

CString CKDRView::GetPendingModeText() const
{
    // With no pending mode the status text is empty.
    const DWORD dwMode = GetInteractionMode();
    if (dwMode == 0)
        return CString();
    for (const ModeCommand& c : kModeCommands)
    {
        if (c.dwBit != dwMode)
            continue;
        // The command's short name, as its toolbar button shows it.
        const CString strText = LoadResourceString(c.nId);
        // The part after the first newline is the short name. For example, text "A\nB" gives "B",
        // and text with no newline is used whole.
        const int nBreak = strText.Find('\n');
        const CString strName = nBreak >= 0 ? strText.Mid(nBreak + 1) : strText;
        // Max range, field of fire and suppress are the modes whose text asks for a second click
        // on a point.
        const BOOL bTwoClicks = dwMode == kModeMaxRange || dwMode == kModeFieldOfFire || dwMode == kModeSuppress;
        return strName + (bTwoClicks ? " pending: click a unit, then the point (Esc ends)."
                                     : " pending: click units to give or take the order (Esc ends).");
    }
    return CString();
}

// Binds each command id to its handler and its menu update. The lambdas capture this, so the
// handlers stay valid only as long as the view does.
void CKDRView::RegisterViewCommands()
{
    // Installs an update handler only; the command itself, if any, is mapped separately.
    auto enableIf = [this](UINT nId, std::function<BOOL()> test)
    { MapUpdate(nId, [test](CCmdUI* pCmdUI) { pCmdUI->Enable(test()); }); };
    // Installs both handlers. The command tests IsCommandAllowed again itself, so it does nothing
    // when called while refused, whatever the menu last showed.
    auto gated = [this](UINT nId, std::function<void()> fn)
    {
        MapCommand(nId,
                   [this, nId, fn]
                   {
                       if (IsCommandAllowed(nId))
                           fn();
                   });
        MapUpdate(nId, [this, nId](CCmdUI* pCmdUI) { pCmdUI->Enable(IsCommandAllowed(nId)); });
    };
    // TRUE when a document with loaded units has units of any kind.
    auto unitsOfAllKinds = [this]
    {
        CKDRDoc* pDoc = GetDocument();
        return pDoc != nullptr && pDoc->GetUnits() != nullptr && pDoc->HasUnitsOfKind(kAnyKind);
    };
    // TRUE when a document has its units loaded, whether or not any exist.
    auto unitsLoaded = [this]
    {
        CKDRDoc* pDoc = GetDocument();
        return pDoc != nullptr && pDoc->GetUnits() != nullptr;
    };
    // With units selected, an Actions item offers itself only when one of
    // them can do it now; without a selection the clicks choose the units.
    auto selectionCanDo = [this](int nAction)
    {
        CKDRDoc* pDoc = GetDocument();
        if (!m_bSelectUnits || m_pSelection == nullptr || pDoc == nullptr)
            return TRUE;
        return (pDoc->GetSelectionActions(m_pSelection) & nAction) != 0 ? TRUE : FALSE;
    };

    // ---- View/Echelon ----
    struct Echelon
    {
        // The View/Echelon command id.
        UINT nId;
        // A pointer to the BOOL member this command toggles, which lets one loop serve all three
        // commands.
        BOOL CKDRView::*pFlag;
        // TRUE when the command also needs the own side's hierarchy with at least one element.
        BOOL bNeedsElements;
    };
    for (const Echelon& e : {Echelon{ID_VIEW_ECHELON_COMPANIES, &CKDRView::m_bShowCompanies, TRUE},
                             Echelon{ID_VIEW_ECHELON_PLATOONS, &CKDRView::m_bShowPlatoons, TRUE},
                             Echelon{ID_VIEW_ECHELON_VEHICLES, &CKDRView::m_bShowVehicles, FALSE}})
    {
        BOOL CKDRView::*pFlag = e.pFlag;
        MapCommand(e.nId,
                   [this, pFlag]
                   {
                       this->*pFlag = !(this->*pFlag);
                       PlayPick();
                       RedrawMap(FALSE);
                       // The changed flag is stored with the view properties.
                       StoreViewProperties(FALSE);
                   });
        const BOOL bNeedsElements = e.bNeedsElements;
        MapUpdate(e.nId,
                  [this, pFlag, bNeedsElements, unitsOfAllKinds](CCmdUI* pCmdUI)
                  {
                      BOOL bEnable = unitsOfAllKinds();
                      if (bEnable && bNeedsElements)
                      {
                          // No null check is needed here: unitsOfAllKinds returned TRUE, so the
                          // document and its units exist.
                          CKDRUnits* pUnits = GetDocument()->GetUnits();
                          CHierarchyArray* pOwn = pUnits->m_pHierarchy[kOwnSide];
                          bEnable = pUnits->m_bHierarchy[kOwnSide] && pOwn != nullptr && pOwn->GetSize() > 0;
                      }
                      pCmdUI->Enable(bEnable);
                      pCmdUI->SetCheck(this->*pFlag ? 1 : 0);
                  });
    }

    // ---- View/Map ----
    for (const MapStyleCommand& c : kMapStyleCommands)
    {
        // The mode is copied into the lambdas, because the loop's entry is not kept beyond the
        // loop.
        const int nMode = c.nMode;
        MapCommand(c.nId,
                   [this, nMode]
                   {
                       CKDRGameMap* pMap = GetGameMap();
                       if (pMap == nullptr)
                           return;
                       pMap->SetMapDisplayMode(nMode, GetDisplay());
                       // The chosen style is recorded in the view properties together with the
                       // current zoom.
                       m_pViewProperties->SetMapStyle(nMode, GetZoom());
                       RedrawMap(FALSE);
                   });
        MapUpdate(c.nId,
                  [this, nMode](CCmdUI* pCmdUI)
                  {
                      CKDRGameMap* pMap = GetGameMap();
                      const BOOL bColor = pMap != nullptr && !pMap->m_strColorTiles.IsEmpty();
                      const BOOL bContour = pMap != nullptr && !pMap->m_strContourTiles.IsEmpty();
                      BOOL bEnable = FALSE;
                      switch (nMode)
                      {
                      case CKDRGameMap::kModeColor: bEnable = bColor; break;
                      case CKDRGameMap::kModeContour: bEnable = bContour; break;
                      default: bEnable = bColor && bContour; break;
                      }
                      pCmdUI->Enable(bEnable);
                      pCmdUI->SetCheck(pMap != nullptr && pMap->GetMapDisplayMode() == nMode ? 1 : 0);
                  });
    }

    // ---- View/Zoom ----
    MapCommand(ID_VIEW_ZOOM_MAX_IN, [this] { SetZoom(CKDRGameMap::kZoomToMaximum, FALSE); });
    MapCommand(ID_VIEW_ZOOM_MAX_OUT, [this] { SetZoom(CKDRGameMap::kZoomToMinimum, FALSE); });
    MapCommand(ID_VIEW_ZOOM_NORMAL, [this] { SetZoom(CKDRGameMap::kZoomToNormal, FALSE); });
    enableIf(ID_VIEW_ZOOM_MAX_IN, [this] { return GetGameMap() != nullptr && GetZoom() < CKDRGameMap::kMaxZoom; });
    enableIf(ID_VIEW_ZOOM_MAX_OUT, [this] { return GetGameMap() != nullptr && GetZoom() > CKDRGameMap::kMinZoom; });
    // Normal zoom is enabled only when the zoom is not exactly 1.0.
    enableIf(ID_VIEW_ZOOM_NORMAL, [this] { return GetGameMap() != nullptr && GetZoom() != 1.0f; });
    // The gated steps pass 1 and -1, where the other zoom commands pass named targets.
    gated(ID_VIEW_ZOOM_IN, [this] { SetZoom(1, FALSE); });
    gated(ID_VIEW_ZOOM_OUT, [this] { SetZoom(-1, FALSE); });

    // ---- View/Overview Map ----
    gated(ID_VIEW_OVERVIEW_MAP,
          [this]
          {
              // An open overview map closes. A closed one opens only when map pictures exist.
              if (m_bOverviewMapOpen)
                  CloseOverviewMap();
              else if (HasMapPictures())
              {
                  OpenOverviewMap();
                  m_bOverviewMapOpen = TRUE;
              }
              RefreshOverviewMap();
              StoreViewProperties(FALSE);
          });
    MapUpdate(ID_VIEW_OVERVIEW_MAP,
              [this](CCmdUI* pCmdUI)
              {
                  pCmdUI->Enable(IsCommandAllowed(ID_VIEW_OVERVIEW_MAP));
                  pCmdUI->SetCheck(m_bOverviewMapOpen ? 1 : 0);
              });

    // ---- View/LOS ----
    auto groupLOSPossible = [this, unitsOfAllKinds] { return HasMapPictures() && unitsOfAllKinds(); };
    MapCommand(ID_VIEW_GROUP_LOS,
               [this, groupLOSPossible]
               {
                   if (!groupLOSPossible())
                       return;
                   m_bGroupLOS = !m_bGroupLOS;
                   RedrawMap(FALSE);
               });
    MapUpdate(ID_VIEW_GROUP_LOS,
              [this, groupLOSPossible](CCmdUI* pCmdUI)
              {
                  pCmdUI->Enable(groupLOSPossible());
                  pCmdUI->SetCheck(m_bGroupLOS ? 1 : 0);
              });
    MapCommand(ID_VIEW_LOS_FAN,
               [this]
               {
                   // The state is read before CancelInteraction clears m_bLOSFan. The fan then
                   // starts with no point and no unit, and the next clicks choose them.
                   const BOOL bWasOn = m_bLOSFan;
                   CancelInteraction();
                   m_bLOSFan = !bWasOn;
                   m_fLOSX = m_fLOSY = kUnsetFloat;
                   m_nLOSUnit = m_nLOSArray = m_nLOSKind = kUnset;
                   RedrawMap(FALSE);
               });
    MapUpdate(ID_VIEW_LOS_FAN,
              [this](CCmdUI* pCmdUI)
              {
                  pCmdUI->Enable(HasMapPictures());
                  pCmdUI->SetCheck(m_bLOSFan ? 1 : 0);
              });

    // ---- View/Options ----
    gated(ID_VIEW_OPTIONS,
          [this]
          {
              const float fScale = GetGameMap() != nullptr ? GetZoom() : 1.0f;
              // A zoom that matches no level opens the dialog at level 2.
              const int nLevel = CViewProperties::GetZoomLevel(fScale);
              CViewPropertiesDlg dlg(*m_pViewProperties, nLevel == kUnset ? 2 : nLevel, this);
              if (dlg.DoModal() != IDOK)
                  return;
              *m_pViewProperties = dlg.m_props;
              ApplyViewProperties();
              RedrawMap(FALSE);
          });

    // ---- Edit ----
    gated(ID_EDIT_COPY,
          [this]
          {
              // The copied path is a copy owned by the view, independent of the shown path.
              // m_bPathCopied follows whether a copy exists.
              delete m_pCopiedPath;
              m_pCopiedPath = m_pShownPath != nullptr ? new CNodeArray(*m_pShownPath) : nullptr;
              m_bPathCopied = m_pCopiedPath != nullptr;
              PlayPick();
          });
    gated(ID_EDIT_CUT,
          [this]
          {
              // Cut replaces the shown path with a single node at the element's point or the
              // unit's position. That node reaches the unit or element when the edit ends and
              // HandOverEditedPath passes it on.
              CKDRDoc* pDoc = GetDocument();
              if (pDoc == nullptr || pDoc->GetUnits() == nullptr)
                  return;
              float fX = kUnsetFloat;
              float fY = kUnsetFloat;
              if (!m_strElementPath.IsEmpty())
                  pDoc->GetElementPoint(m_strElementPath, fX, fY);
              else if (CUnit* pUnit = pDoc->GetUnitForPopup(m_nSelUnit, m_nSelArray, m_nSelKind))
              {
                  fX = pUnit->m_fX;
                  fY = pUnit->m_fY;
              }
              // A position that is not found, or has a negative coordinate, leaves the shown path
              // as it was.
              if (fX >= 0 && fY >= 0)
              {
                  delete m_pShownPath;
                  m_pShownPath = new CNodeArray;
                  m_pShownPath->AddNode(fX, fY);
              }
              PlayPick();
              RedrawMap(FALSE);
          });
    MapCommand(ID_EDIT_DELETE_NODES,
               [this]
               {
                   // Toggling node deletion clears the node moving flags, the node marks and the
                   // LOS fan, so no other click mode competes for the next click on the path.
                   m_bDeleteNodes = !m_bDeleteNodes;
                   if (m_pShownPath != nullptr)
                       m_pShownPath->m_bMoving = m_pShownPath->m_bAdding = FALSE;
                   m_bNodeMark1 = m_bNodeMark2 = FALSE;
                   m_nNodeMark1 = m_nNodeMark2 = kUnset;
                   m_bLOSFan = FALSE;
                   m_nLOSUnit = m_nLOSArray = m_nLOSKind = kUnset;
                   m_fLOSX = m_fLOSY = kUnsetFloat;
                   RedrawMap(FALSE);
               });
    MapUpdate(ID_EDIT_DELETE_NODES,
              [this](CCmdUI* pCmdUI)
              {
                  pCmdUI->Enable(m_bPathShown && !IsViewDragging());
                  pCmdUI->SetCheck(m_bDeleteNodes ? 1 : 0);
              });
    // Both paste commands share one handler. bInColumn is TRUE only for ID_EDIT_PASTE_IN_LINE.
    for (UINT nId : {ID_EDIT_PASTE, ID_EDIT_PASTE_IN_LINE})
    {
        const BOOL bInColumn = nId == ID_EDIT_PASTE_IN_LINE;
        gated(nId,
              [this, bInColumn]
              {
                  CKDRDoc* pDoc = GetDocument();
                  if (pDoc == nullptr || m_pCopiedPath == nullptr)
                      return;
                  // A unit selection takes precedence over a chosen element, and an element over a
                  // single unit. Each unit entry of the selection is pasted to separately, and
                  // other entries are skipped.
                  if (m_bSelectUnits && m_pSelection != nullptr)
                  {
                      for (int i = 0; i < m_pSelection->GetSize(); ++i)
                      {
                          const CTaskOrg* pEntry = m_pSelection->GetAt(i);
                          if (pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT)
                              pDoc->PastePathToUnit(pEntry->m_nUnit, pEntry->m_nArray, m_pSelection->m_nSide,
                                                    *m_pCopiedPath, bInColumn);
                      }
                  }
                  else if (!m_strElementPath.IsEmpty())
                  {
                      // The element is looked up before pasting. Its new path then replaces the
                      // shown path, but only when the paste succeeded.
                      CHierarchyPlatoon* pElement = pDoc->GetSelectedElement(m_strElementPath);
                      if (pDoc->PastePathToElement(m_strElementPath, *m_pCopiedPath, bInColumn) &&
                          pElement != nullptr && pElement->m_pPath != nullptr)
                      {
                          delete m_pShownPath;
                          m_pShownPath = new CNodeArray(*pElement->m_pPath);
                      }
                  }
                  else if (m_nSelUnit != kUnset)
                  {
                      pDoc->PastePathToUnit(m_nSelUnit, m_nSelArray, m_nSelKind, *m_pCopiedPath, bInColumn);
                      // The shown path is refreshed from the unit's stored path, so the view shows
                      // what the document now holds.
                      if (CNodeArray* pPath = pDoc->GetUnitPath(m_nSelUnit, m_nSelArray, m_nSelKind))
                      {
                          delete m_pShownPath;
                          m_pShownPath = new CNodeArray(*pPath);
                      }
                  }
                  PlayPick();
                  RedrawMap(FALSE);
              });
    }
    gated(ID_EDIT_SHOW_PATH,
          [this]
          {
              // Path editing starts from no other mode, with the path-edit toolbar.
              CancelInteraction();
              m_bPathEdit = TRUE;
              SetToolbarMode(kToolbarPathEdit);
              RedrawMap(FALSE);
          });
    MapUpdate(ID_EDIT_SHOW_PATH,
              [this](CCmdUI* pCmdUI)
              {
                  pCmdUI->Enable(IsCommandAllowed(ID_EDIT_SHOW_PATH));
                  pCmdUI->SetCheck(m_bPathEdit ? 1 : 0);
              });
    MapCommand(ID_EDIT_UNDO,
               [this]
               {
                   // Undo drops every change to the shown path not yet handed over, restoring a
                   // copy of the unit's or element's stored path.
                   CKDRDoc* pDoc = GetDocument();
                   if (pDoc == nullptr || (m_nSelUnit == kUnset && m_strElementPath.IsEmpty()))
                       return;
                   CNodeArray* pSource = nullptr;
                   if (!m_strElementPath.IsEmpty())
                   {
                       if (CHierarchyPlatoon* pElement = pDoc->GetSelectedElement(m_strElementPath))
                           pSource = pElement->m_pPath;
                   }
                   else
                       pSource = pDoc->GetUnitPath(m_nSelUnit, m_nSelArray, m_nSelKind);
                   delete m_pShownPath;
                   // With no stored path, the shown path is left null.
                   m_pShownPath = pSource != nullptr ? new CNodeArray(*pSource) : nullptr;
                   PlayPick();
                   RedrawMap(FALSE);
               });
    enableIf(ID_EDIT_UNDO, [this]
             { return m_bPathShown && (m_nSelUnit != kUnset || !m_strElementPath.IsEmpty()) && !IsViewDragging(); });

    // ---- Actions ----
    gated(ID_ACTIONS_FIRE_MISSION,
          [this]
          {
              // A selected group that can fire is the firing group: it
              // outlives the cancelling of what was pending before.
              CKDRDoc* pDoc = GetDocument();
              // A selected group able to fire is detached from m_pSelection before
              // CancelInteraction, whose ClearSelection would otherwise free it. It is put back
              // afterwards.
              CTaskOrgArray* pGroup =
                  m_bSelectUnits && m_pSelection != nullptr && pDoc != nullptr &&
                          (pDoc->GetSelectionActions(m_pSelection) & SELECTION_ACTION_FIRE_MISSION) != 0
                      ? m_pSelection
                      : nullptr;
              if (pGroup != nullptr)
                  m_pSelection = nullptr;
              CancelInteraction();
              m_bFireMissionPlanning = TRUE;
              if (pGroup != nullptr)
              {
                  m_pSelection = pGroup;
                  m_bSelectUnits = TRUE;
              }
              // With the group restored, SetInteractionMode marks the firing unit as chosen.
              // Without a group, the next click chooses the firing unit.
              SetInteractionMode(nullptr);
              SetToolbarMode(kToolbarFireMission);
              RedrawMap(FALSE);
          });
    MapUpdate(ID_ACTIONS_FIRE_MISSION,
              [this, selectionCanDo](CCmdUI* pCmdUI)
              {
                  pCmdUI->Enable(IsCommandAllowed(ID_ACTIONS_FIRE_MISSION) &&
                                 selectionCanDo(SELECTION_ACTION_FIRE_MISSION));
                  pCmdUI->SetCheck(m_bFireMissionPlanning ? 1 : 0);
              });
    // The fire-order dialog is modeless; its item is disabled while the dialog is open.
    MapCommand(ID_ACTIONS_FIRE_ORDER, [this] { m_pFireOrderDlg->CreateModeless(this); });
    MapUpdate(ID_ACTIONS_FIRE_ORDER, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(!m_pFireOrderDlg->IsOpen()); });
    struct TwoStep
    {
        // The Actions command id.
        UINT nId;
        // The mode flag the command toggles.
        BOOL CKDRView::*pMode;
        // The flag for the first step's choice, set together with the mode, so each mode starts by
        // waiting for its carrier or layer.
        BOOL CKDRView::*pAwait;
        // TRUE for upload only, which is refused during the deployment phase.
        BOOL bAfterDeployment;
        // The selection action that a selected group must offer for the item to be enabled.
        int nAction;
    };
    for (const TwoStep& t : {TwoStep{ID_ACTIONS_MOUNT, &CKDRView::m_bMountMode, &CKDRView::m_bMountAwaitCarrier, FALSE,
                                     SELECTION_ACTION_MOUNT},
                             TwoStep{ID_ACTIONS_UPLOAD, &CKDRView::m_bUploadMode, &CKDRView::m_bUploadAwaitCarrier,
                                     TRUE, SELECTION_ACTION_UPLOAD},
                             TwoStep{ID_ACTIONS_DEPLOY_MINES, &CKDRView::m_bMinesMode, &CKDRView::m_bMinesAwaitLayer,
                                     FALSE, SELECTION_ACTION_DEPLOY_MINES}})
    {
        BOOL CKDRView::*pMode = t.pMode;
        BOOL CKDRView::*pAwait = t.pAwait;
        const BOOL bAfterDeployment = t.bAfterDeployment;
        const int nAction = t.nAction;
        auto possible = [this, unitsOfAllKinds, bAfterDeployment]
        {
            CKDRApp* pApp = GetKDRApp();
            return unitsOfAllKinds() && !IsViewDragging() &&
                   (!bAfterDeployment || (pApp != nullptr && !pApp->IsDeploymentPhase()));
        };
        MapCommand(t.nId,
                   [this, pMode, pAwait, possible]
                   {
                       if (!possible())
                           return;
                       // The state is read before CancelInteraction clears it. Turning the mode on
                       // also sets its awaiting flag, and turning it off clears both.
                       const BOOL bWasOn = this->*pMode;
                       CancelInteraction();
                       this->*pMode = !bWasOn;
                       this->*pAwait = !bWasOn;
                       RedrawMap(FALSE);
                   });
        MapUpdate(t.nId,
                  [this, pMode, possible, selectionCanDo, nAction](CCmdUI* pCmdUI)
                  {
                      pCmdUI->Enable(possible() && selectionCanDo(nAction));
                      pCmdUI->SetCheck(this->*pMode ? 1 : 0);
                  });
    }

    // ---- Orders and SOP ----
    for (const ModeCommand& c : kModeCommands)
    {
        const DWORD dwBit = c.dwBit;
        // Dismount needs units of any kind; the other orders need only loaded units.
        const BOOL bAllKinds = dwBit == kModeDismount;
        MapCommand(c.nId, [this, dwBit] { ToggleOrderMode(dwBit); });
        MapUpdate(c.nId,
                  [this, dwBit, bAllKinds, unitsLoaded, unitsOfAllKinds, selectionCanDo](CCmdUI* pCmdUI)
                  {
                      // Dismount is also enabled only when the selection, if one exists, can
                      // dismount.
                      pCmdUI->Enable((bAllKinds ? unitsOfAllKinds() : unitsLoaded()) && !IsViewDragging() &&
                                     (dwBit != kModeDismount || selectionCanDo(SELECTION_ACTION_DISMOUNT)));
                      // Ticked while the mode is pending, and while the
                      // selected units all hold the order.
                      pCmdUI->SetCheck(IsModePending(dwBit) || SelectionHasOrder(dwBit) ? 1 : 0);
                  });
    }
    // Creep is always disabled and gets no command handler.
    enableIf(ID_ORDERS_CREEP, [] { return FALSE; });

    MapCommand(ID_SOP_FC_COPY,
               [this]
               {
                   // The field-of-fire mode's unit wins when both modes are set.
                   CKDRDoc* pDoc = GetDocument();
                   CUnit* pUnit = pDoc != nullptr && (m_bFieldOfFireMode || m_bMaxRangeMode)
                                      ? pDoc->GetUnitForPopup(m_nModeUnit, m_nModeArray, m_nModeKind)
                                      : nullptr;
                   // Copy needs a unit with a max range or a field of fire set. Both settings are
                   // stored with their set flags, and m_bFCValid enables Paste.
                   if (pUnit == nullptr || (!pUnit->m_bMaxRange && !pUnit->m_bFieldOfFire))
                       return;
                   m_bFCMaxRangeSet = pUnit->m_bMaxRange;
                   m_nFCMaxRange = pUnit->m_nMaxRange;
                   m_bFCFieldOfFireSet = pUnit->m_bFieldOfFire;
                   m_nFCRightLimit = pUnit->m_nFieldOfFireTo;
                   m_nFCLeftLimit = pUnit->m_nFieldOfFireFrom;
                   m_bFCValid = TRUE;
               });
    enableIf(ID_SOP_FC_COPY,
             [this]
             {
                 CKDRDoc* pDoc = GetDocument();
                 CUnit* pUnit = pDoc != nullptr && (m_bFieldOfFireMode || m_bMaxRangeMode)
                                    ? pDoc->GetUnitForPopup(m_nModeUnit, m_nModeArray, m_nModeKind)
                                    : nullptr;
                 return pUnit != nullptr && (pUnit->m_bMaxRange || pUnit->m_bFieldOfFire);
             });
    // TRUE with a single chosen unit or a multiple selection of units, the two targets of SOP/FC
    // Paste and Delete.
    auto unitOrGroup = [this] { return m_nSelUnit != kUnset || (m_bSelectUnits && m_pSelection != nullptr); };
    MapCommand(ID_SOP_FC_PASTE,
               [this]
               {
                   CKDRDoc* pDoc = GetDocument();
                   if (pDoc == nullptr || !m_bFCValid)
                       return;
                   // The multiple selection takes precedence over the single unit. SFireControl
                   // gets the left limit before the right, while PasteFireControl takes the right
                   // before the left.
                   if (m_bSelectUnits && m_pSelection != nullptr)
                       pDoc->PasteFireControlToSelection(m_pSelection,
                                                         SFireControl{m_bFCMaxRangeSet, m_nFCMaxRange,
                                                                      m_bFCFieldOfFireSet, m_nFCLeftLimit,
                                                                      m_nFCRightLimit});
                   else if (m_nSelUnit != kUnset)
                       pDoc->PasteFireControl(m_nSelUnit, m_nSelArray, m_nSelKind, m_bFCMaxRangeSet, m_nFCMaxRange,
                                              m_bFCFieldOfFireSet, m_nFCRightLimit, m_nFCLeftLimit);
                   PlayPick();
                   RedrawMap(FALSE);
               });
    // Paste needs copied values, a target, and no drag in progress.
    enableIf(ID_SOP_FC_PASTE, [this, unitOrGroup] { return m_bFCValid && unitOrGroup() && !IsViewDragging(); });
    MapCommand(ID_SOP_FC_DELETE,
               [this]
               {
                   CKDRDoc* pDoc = GetDocument();
                   if (pDoc == nullptr)
                       return;
                   // The selection takes precedence over the single unit. With neither, only the
                   // pick sound and the redraw happen.
                   if (m_bSelectUnits && m_pSelection != nullptr)
                       pDoc->DeleteFireControlOfSelection(m_pSelection);
                   else if (m_nSelUnit != kUnset)
                       pDoc->DeleteFireControl(m_nSelUnit, m_nSelArray, m_nSelKind);
                   PlayPick();
                   RedrawMap(FALSE);
               });
    enableIf(ID_SOP_FC_DELETE, [this, unitOrGroup] { return unitOrGroup() && !IsViewDragging(); });

    // ---- Escape ----
    gated(ID_CANCEL_INTERACTION,
          [this]
          {
              // Escape passes the gate only when the document holds no unit selection. It ends
              // every mode and drops the view's selection.
              CancelInteraction();
              ClearSelection();
              PlayPick();
              RedrawMap(FALSE);
          });
}
