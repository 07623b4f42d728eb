// The vehicle menu's commands. The order items give their order to the
// menu's unit at once and leave the order's mode on, so that the next clicks
// give it to other units; the interaction items only arm their mode with
// the unit chosen, and the next click supplies the target.
//
// Two commands differ from how the menu once worked: Mount and Dismount
// never touch the mine layer (a loaded carrier used to toggle it), Mount
// arms the mode with this unit as the chosen carrier so that the next click
// on a team boards it, and Dismount really unloads the carrier.

#include "view/KDRView.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "database/KDRDatabase.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"
#include "platform/ui/Command.h"
#include "units/InfoSheet.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "view/ViewPopupIds.h"

#include <memory>

namespace
{
// Compared with the menu unit's m_nSide in ownUnit below. Every command that goes through ownUnit
// does nothing for a unit of any other side.
constexpr int kOwnSide = 0;
// CUnit::CanMountOrDismount: room for one more team (1), someone aboard (0).
constexpr int kCanTakePassengers = 1;
constexpr int kHasPassengers = 0;

// An order item of the vehicle menu: its bit, whether it clicks, and how
// the unit shows that it holds the order.
struct OrderItem
{
    // The command id that both the item's command handler and its update handler are mapped to.
    UINT nId;
    // One bit serves four calls: SetModePending, ApplyOrderToSelection, CanExecuteOrder and
    // HoldsOrder. It therefore drives the command, its enabling and its check mark together.
    DWORD dwBit;
    // TRUE plays the pick sound after ApplyOrderToSelection succeeds. Rows with FALSE apply the
    // order silently.
    BOOL bSound;
};
// Walked once by RegisterVehiclePopupCommands, which maps one command handler and one update
// handler for each row. A new immediate order item needs only a row here and, if its state is not
// read by HasOrder, a case in HoldsOrder.
const OrderItem kOrderItems[] = {
    {ID_UNIT_STOP, UNIT_ORDER_STOP, TRUE},
    {ID_UNIT_SPRINT, UNIT_ORDER_SPRINT, TRUE},
    {ID_UNIT_HOLD_FIRE, UNIT_ORDER_HOLD_FIRE, TRUE},
    {ID_UNIT_DEFILADE, UNIT_ORDER_DEFILADE, FALSE},
    {33023, UNIT_ORDER_SMOKE, FALSE},  // the smoker's item
    {ID_UNIT_HIDE_ON_CONTACT, UNIT_ORDER_HIDE_ON_CONTACT, TRUE},
    {ID_UNIT_BYPASS_OBSTACLES, UNIT_ORDER_BYPASS_OBSTACLES, FALSE},
    {ID_UNIT_ENGAGE_ON_CONTACT, UNIT_ORDER_ENGAGE_ON_CONTACT, FALSE},
    {33020, UNIT_ORDER_DISMOUNT_ON_CONTACT, FALSE},  // the carrier's item
    {33221, UNIT_ORDER_DO_NOT_EMPLACE, FALSE},       // the emplacing weapon's item
};

// Gives the order items their check marks. Four bits are answered from dedicated unit state, and
// any other bit falls back to HasOrder.
BOOL HoldsOrder(const CUnit& unit, DWORD dwBit)
{
    switch (dwBit)
    {
    case UNIT_ORDER_STOP: return unit.IsStoppedByOrder();
    case UNIT_ORDER_SMOKE: return unit.IsSmoking();
    case UNIT_ORDER_DISMOUNT_ON_CONTACT: return unit.IsDismountOnContact();
    case UNIT_ORDER_DO_NOT_EMPLACE: return unit.IsDoNotEmplace();
    default: return unit.HasOrder(dwBit);
    }
}
}  // namespace

// Binds each vehicle-menu id to a handler, and all but the line-of-sight fan and path edit to an
// update handler. The handlers read m_nPopupUnit, m_nPopupArray and m_nPopupKind when they run,
// not at registration. So each handler acts on the unit the menu was last opened on.
void CKDRView::RegisterVehiclePopupCommands()
{
    // The menu's unit when it is one of the player's own: only those take orders.
    auto ownUnit = [this]() -> CUnit*
    {
        // The popup unit is looked up on every call, so commands and updates see the popup fields
        // as they are at that moment.
        CUnit* pUnit = GetPopupUnit();
        return pUnit != nullptr && pUnit->m_nSide == kOwnSide ? pUnit : nullptr;
    };
    auto database = [this]() -> CKDRDatabase*
    {
        CKDRDoc* pDoc = GetDocument();
        // A null document yields a null database, which makes canExecute false for every item that
        // uses it.
        return pDoc != nullptr ? pDoc->GetDatabase() : nullptr;
    };
    // The drags that hold the order items back (a selection drag of units
    // does not).
    auto orderDrag = [this]
    {
        // Consulted only by the order items' update handler. The mode items and the actions stay
        // enabled during these drags.
        return m_bDragUnit || m_bRubberBand || m_bNodeMark1 || m_bDragHoles || m_bDragObstacles || m_bDragHole ||
               m_bDragObstacle;
    };
    auto canExecute = [ownUnit, database](DWORD dwBit)
    {
        CUnit* pUnit = ownUnit();
        CKDRDatabase* pDatabase = database();
        // Short-circuits, so CanExecuteOrder is reached only with a player-owned unit and a
        // non-null database.
        return pUnit != nullptr && pDatabase != nullptr && pUnit->CanExecuteOrder(dwBit, pDatabase);
    };
    auto arm = [this]
    {
        // Callers run this before setting their own mode fields. This ends whatever interaction
        // was pending and drops the selection.
        CancelInteraction();
        ClearSelection();
    };

    // ---- Orders and SOP that act at once ----
    for (const OrderItem& item : kOrderItems)
    {
        // Copied into locals so the lambdas capture plain values by copy.
        const DWORD dwBit = item.dwBit;
        const BOOL bSound = item.bSound;
        MapCommand(item.nId,
                   [this, ownUnit, arm, dwBit, bSound]
                   {
                       CKDRDoc* pDoc = GetDocument();
                       // Without a document or a player-owned menu unit, nothing is armed and no
                       // order is given.
                       if (pDoc == nullptr || ownUnit() == nullptr)
                           return;
                       arm();
                       // The mode is set pending before the order is applied. It therefore stays
                       // on even when ApplyOrderToSelection returns FALSE; in that case only the
                       // sound and the redraw are skipped.
                       SetModePending(dwBit, TRUE);
                       SetToolbarMode(kToolbarOrders);
                       ShowModeInStatus();
                       // Gives the bit to the menu's unit. Later clicks in the still-pending mode
                       // give the same order to further units.
                       if (!pDoc->ApplyOrderToSelection(m_nPopupUnit, m_nPopupArray, m_nPopupKind, dwBit))
                           return;
                       if (bSound)
                           PlayPick();
                       RedrawMap(FALSE);
                   });
        MapUpdate(item.nId,
                  [ownUnit, canExecute, orderDrag, dwBit](CCmdUI* pCmdUI)
                  {
                      CUnit* pUnit = ownUnit();
                      // Enabling and the check mark are independent: a disabled item can still
                      // show checked when the unit holds the order.
                      pCmdUI->Enable(canExecute(dwBit) && !orderDrag());
                      pCmdUI->SetCheck(pUnit != nullptr && HoldsOrder(*pUnit, dwBit) ? 1 : 0);
                  });
    }

    // ---- Interaction items: the mode is armed with this unit ----
    struct ModeItem
    {
        UINT nId;
        DWORD dwBit;
        BOOL bSound;
    };
    // The list's temporaries live only for the loop. The values copied out below keep the stored
    // lambdas independent of them.
    for (const ModeItem& item : {ModeItem{ID_UNIT_MAX_RANGE, kModeMaxRange, TRUE},
                                 ModeItem{ID_UNIT_FIELD_OF_FIRE, kModeFieldOfFire, TRUE},
                                 ModeItem{ID_UNIT_SUPPRESS, kModeSuppress, FALSE}})
    {
        const DWORD dwBit = item.dwBit;
        const BOOL bSound = item.bSound;
        MapCommand(item.nId,
                   [this, ownUnit, arm, dwBit, bSound]
                   {
                       if (ownUnit() == nullptr)
                           return;
                       arm();
                       SetModePending(dwBit, TRUE);
                       // These are the mode fields that OnRButtonDown reads. In Field of Fire or
                       // Max Range mode, a right click with m_nModeUnit set only forgets this
                       // unit. In Suppress mode it also clears the selection.
                       m_nModeUnit = m_nPopupUnit;
                       m_nModeArray = m_nPopupArray;
                       m_nModeKind = m_nPopupKind;
                       SetToolbarMode(kToolbarOrders);
                       ShowModeInStatus();
                       if (bSound)
                           PlayPick();
                       RedrawMap(FALSE);
                   });
        MapUpdate(item.nId,
                  [ownUnit, canExecute, database, dwBit](CCmdUI* pCmdUI)
                  {
                      CUnit* pUnit = ownUnit();
                      // Suppress is offered even before a database is loaded.
                      const BOOL bNoDatabase = dwBit == kModeSuppress && database() == nullptr;
                      // Without a database, Suppress is enabled for any own unit, while Max Range
                      // and Field of Fire stay disabled because canExecute fails.
                      pCmdUI->Enable(pUnit != nullptr && (bNoDatabase || canExecute(dwBit)));
                      // HasOrder is asked with the mode bit itself.
                      pCmdUI->SetCheck(pUnit != nullptr && pUnit->HasOrder(dwBit) ? 1 : 0);
                  });
    }
    MapCommand(ID_UNIT_MARCH_SPEED,
               [this, ownUnit, arm]
               {
                   CKDRDoc* pDoc = GetDocument();
                   if (pDoc == nullptr || ownUnit() == nullptr)
                       return;
                   arm();
                   // Unlike the three items above, no chosen unit is stored in the m_nMode fields.
                   // The mode is simply armed for the next clicks.
                   SetModePending(kModeMarchSpeed, TRUE);
                   SetToolbarMode(kToolbarOrders);
                   ShowModeInStatus();
                   // The item takes the order back from a unit that holds it.
                   CUnit* pUnit = ownUnit();
                   // Only this branch changes the document, so only it sets the modified flag.
                   if (pUnit != nullptr && pUnit->m_bMarchSpeed)
                   {
                       pUnit->ClearMarchSpeed();
                       PlayPick();
                       pDoc->SetModifiedFlag(TRUE);
                       RedrawMap(FALSE);
                   }
               });
    MapUpdate(ID_UNIT_MARCH_SPEED,
              [ownUnit, canExecute](CCmdUI* pCmdUI)
              {
                  CUnit* pUnit = ownUnit();
                  // canExecute already requires an own unit and a database, so no further test is
                  // needed for enabling.
                  pCmdUI->Enable(canExecute(kModeMarchSpeed));
                  pCmdUI->SetCheck(pUnit != nullptr && pUnit->m_bMarchSpeed ? 1 : 0);
              });
    MapCommand(ID_UNIT_LOS_FAN,
               [this]
               {
                   // Uses GetPopupUnit rather than ownUnit, so a unit of any side can get a fan.
                   if (GetPopupUnit() == nullptr)
                       return;
                   CancelInteraction();
                   m_bLOSFan = TRUE;
                   m_nLOSUnit = m_nPopupUnit;
                   m_nLOSArray = m_nPopupArray;
                   m_nLOSKind = m_nPopupKind;
                   // Both coordinates are set to kUnsetFloat and the unit fields are set. The
                   // drag-time fan in OnRButtonDown does the reverse: unit fields kUnset and a
                   // cursor position.
                   m_fLOSX = m_fLOSY = kUnsetFloat;
                   PlayPick();
                   RedrawMap(FALSE);
               });
    MapCommand(ID_UNIT_PATH_EDIT,
               [this, ownUnit]
               {
                   CKDRDoc* pDoc = GetDocument();
                   if (pDoc == nullptr || ownUnit() == nullptr)
                       return;
                   CancelInteraction();
                   // Runs before m_pShownPath is reassigned below.
                   DiscardShownPath();
                   const CNodeArray* pPath = pDoc->GetUnitPath(m_nPopupUnit, m_nPopupArray, m_nPopupKind);
                   m_bPathEdit = TRUE;
                   m_nSelUnit = m_nPopupUnit;
                   m_nSelArray = m_nPopupArray;
                   // OnRButtonDown compares m_nSelKind with kOwnSide when a stop is removed. For
                   // any other value it also drops the node's start-time order.
                   m_nSelKind = m_nPopupKind;
                   m_strElementPath.Empty();
                   // The editor works on a copy. Node changes made in OnRButtonDown reach the
                   // document only through ApplyEditedPath, called after each change.
                   m_pShownPath = pPath != nullptr ? new CNodeArray(*pPath) : nullptr;
                   // A unit with no path still enters path edit, with nothing shown.
                   m_bPathShown = m_pShownPath != nullptr;
                   SetToolbarMode(kToolbarPathEdit);
                   PlayPick();
                   RedrawMap(FALSE);
               });

    // ---- Actions: the two-step modes with this unit chosen ----
    MapCommand(33019,  // Fire Mission
               [this, ownUnit, database, arm]
               {
                   CUnit* pUnit = ownUnit();
                   CKDRDatabase* pDatabase = database();
                   // The update handler's conditions are rechecked here, so the command does
                   // nothing when any of them fails.
                   if (pUnit == nullptr || pDatabase == nullptr || !pUnit->CanFireMission(pDatabase))
                       return;
                   arm();
                   // With both flags set, OnRButtonDown's fire-mission branch takes over the right
                   // button. It asks the document about this unit's mission at the cursor, or
                   // about the selection's when units are selected.
                   m_bFireMissionPlanning = m_bFireUnitChosen = TRUE;
                   m_nFireUnit = m_nPopupUnit;
                   m_nFireArray = m_nPopupArray;
                   m_nFireKind = m_nPopupKind;
                   SetToolbarMode(kToolbarFireMission);
                   PlayPick();
                   RedrawMap(FALSE);
               });
    MapUpdate(33019,
              [this, ownUnit, database](CCmdUI* pCmdUI)
              {
                  CUnit* pUnit = ownUnit();
                  CKDRDatabase* pDatabase = database();
                  pCmdUI->Enable(pUnit != nullptr && pDatabase != nullptr && pUnit->CanFireMission(pDatabase));
                  // Checked only while planning with this exact unit, matched on all three
                  // identifiers.
                  pCmdUI->SetCheck(m_bFireMissionPlanning && m_nFireUnit == m_nPopupUnit &&
                                           m_nFireArray == m_nPopupArray && m_nFireKind == m_nPopupKind
                                       ? 1
                                       : 0);
              });
    MapCommand(33339,  // Upload
               [this, ownUnit, database, arm]
               {
                   CUnit* pUnit = ownUnit();
                   // The database is only a gate here; CanUpload takes no arguments.
                   if (pUnit == nullptr || database() == nullptr || !pUnit->CanUpload())
                       return;
                   arm();
                   m_bUploadMode = TRUE;
                   m_nUploadCarrier = m_nPopupUnit;
                   m_nUploadArray = m_nPopupArray;
                   m_nUploadSide = m_nPopupKind;
                   // The carrier is already known, so the mode does not wait for one.
                   m_bUploadAwaitCarrier = FALSE;
                   PlayPick();
                   RedrawMap(FALSE);
               });
    MapUpdate(33339,
              [this, ownUnit, database](CCmdUI* pCmdUI)
              {
                  CUnit* pUnit = ownUnit();
                  CKDRApp* pApp = GetKDRApp();
                  // A missing app counts as deployment, so the item is disabled when the phase
                  // cannot be determined.
                  const BOOL bDeployment = pApp == nullptr || pApp->IsDeploymentPhase();
                  pCmdUI->Enable(pUnit != nullptr && database() != nullptr && !bDeployment && pUnit->CanUpload());
                  pCmdUI->SetCheck(m_bUploadMode && m_nUploadCarrier == m_nPopupUnit &&
                                           m_nUploadArray == m_nPopupArray && m_nUploadSide == m_nPopupKind
                                       ? 1
                                       : 0);
              });
    MapCommand(33342,  // Deploy Mines
               [this, ownUnit, database, arm]
               {
                   CUnit* pUnit = ownUnit();
                   if (pUnit == nullptr || database() == nullptr || !pUnit->CanDeployMines())
                       return;
                   // Read before arm(). It chooses between stopping the layer and making this unit
                   // the layer.
                   const BOOL bLaying = pUnit->IsLayingMines();
                   arm();
                   // Set in both branches. The cancel branch of OnRButtonDown leaves this mode on
                   // any right click.
                   m_bMinesMode = TRUE;
                   if (bLaying)
                   {
                       // A layer at work stops; the next click chooses the
                       // layer afresh.
                       pUnit->DeployMines();
                       // With m_bMinesAwaitLayer TRUE the next click must choose a layer. With
                       // FALSE, this unit already is the layer.
                       m_bMinesAwaitLayer = TRUE;
                   }
                   else
                   {
                       m_nMinesLayer = m_nPopupUnit;
                       m_nMinesArray = m_nPopupArray;
                       m_nMinesSide = m_nPopupKind;
                       m_bMinesAwaitLayer = FALSE;
                   }
                   PlayPick();
                   RedrawMap(FALSE);
               });
    MapUpdate(33342,
              [ownUnit, database](CCmdUI* pCmdUI)
              {
                  CUnit* pUnit = ownUnit();
                  pCmdUI->Enable(pUnit != nullptr && database() != nullptr && pUnit->CanDeployMines());
                  // The check mark follows the unit's laying state, not m_bMinesMode.
                  pCmdUI->SetCheck(pUnit != nullptr && pUnit->IsLayingMines() ? 1 : 0);
              });
    MapCommand(33016,  // Mount
               [this, ownUnit, database, arm]
               {
                   CUnit* pUnit = ownUnit();
                   CKDRDatabase* pDatabase = database();
                   if (pUnit == nullptr || pDatabase == nullptr ||
                       !pUnit->CanMountOrDismount(pDatabase, kCanTakePassengers, FALSE))
                       return;
                   arm();
                   // Mount uses its own m_bMountMode flag and carrier fields rather than
                   // SetModePending.
                   m_bMountMode = TRUE;
                   m_nMountCarrier = m_nPopupUnit;
                   m_nMountArray = m_nPopupArray;
                   m_nMountSide = m_nPopupKind;
                   m_bMountAwaitCarrier = FALSE;
                   PlayPick();
                   RedrawMap(FALSE);
               });
    MapUpdate(33016,
              [this, ownUnit, database](CCmdUI* pCmdUI)
              {
                  CUnit* pUnit = ownUnit();
                  CKDRDatabase* pDatabase = database();
                  pCmdUI->Enable(pUnit != nullptr && pDatabase != nullptr &&
                                 pUnit->CanMountOrDismount(pDatabase, kCanTakePassengers, FALSE));
                  // Checked only while the mount mode holds this exact carrier.
                  pCmdUI->SetCheck(m_bMountMode && m_nMountCarrier == m_nPopupUnit &&
                                           m_nMountArray == m_nPopupArray && m_nMountSide == m_nPopupKind
                                       ? 1
                                       : 0);
              });
    MapCommand(33018,  // Dismount
               [this, ownUnit, database, arm]
               {
                   CKDRDoc* pDoc = GetDocument();
                   CUnit* pUnit = ownUnit();
                   CKDRDatabase* pDatabase = database();
                   if (pDoc == nullptr || pUnit == nullptr || pDatabase == nullptr ||
                       !pUnit->CanMountOrDismount(pDatabase, kHasPassengers, FALSE))
                       return;
                   arm();
                   // The dismount mode is armed for later clicks, and this carrier is also
                   // unloaded at once below.
                   SetModePending(kModeDismount, TRUE);
                   ShowModeInStatus();
                   // A one-entry list whose m_nSide is the popup kind. Only get() is passed, so
                   // the unique_ptr still frees the list when the handler returns.
                   auto pList = std::make_unique<CTaskOrgArray>();
                   pList->m_nSide = m_nPopupKind;
                   pList->Add(new CTaskOrg(m_nPopupUnit, m_nPopupArray));
                   pDoc->DismountUnits(pList.get());
                   PlayPick();
                   RedrawMap(FALSE);
               });
    // Enabled through CanExecuteOrder with the dismount mode bit; no check mark is kept.
    MapUpdate(33018, [canExecute](CCmdUI* pCmdUI) { pCmdUI->Enable(canExecute(kModeDismount)); });

    // ---- Information ----
    MapCommand(ID_UNIT_INFO,
               [this]
               {
                   CKDRDoc* pDoc = GetDocument();
                   CUnit* pUnit = GetPopupUnit();
                   // Works for a unit of any side. Without a database the command returns
                   // silently.
                   if (pDoc == nullptr || pUnit == nullptr || pDoc->GetDatabase() == nullptr)
                       return;
                   ShowUnitWindows(pUnit);
                   PlayPick();
                   RedrawMap(FALSE);
               });
    MapUpdate(ID_UNIT_INFO, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    MapCommand(ID_UNIT_VEHICLE_SPECS,
               [this]
               {
                   CKDRDoc* pDoc = GetDocument();
                   CUnit* pUnit = GetPopupUnit();
                   // The specs are looked up by the unit's vehicle index, not by the unit.
                   if (pDoc != nullptr && pUnit != nullptr)
                       pDoc->ShowVehicleSpecs(pUnit->m_nVehicle);
               });
    MapUpdate(ID_UNIT_VEHICLE_SPECS,
              [database](CCmdUI* pCmdUI)
              {
                  CKDRDatabase* pDatabase = database();
                  // Enabled only when a loaded database holds a vehicle list.
                  pCmdUI->Enable(pDatabase != nullptr && pDatabase->HasVehicleList());
              });

    // ---- Fire control ----
    auto hasFireControl = [ownUnit]
    {
        CUnit* pUnit = ownUnit();
        // True when either control is set; Copy and Delete are disabled for a unit with neither.
        return pUnit != nullptr && (pUnit->m_bFieldOfFire || pUnit->m_bMaxRange);
    };
    MapCommand(ID_UNIT_FC_COPY,
               [this, ownUnit]
               {
                   CUnit* pUnit = ownUnit();
                   if (pUnit == nullptr)
                       return;
                   // The copy lives in view members, so it survives across menus and units until
                   // the next Copy overwrites it.
                   m_bFCFieldOfFireSet = pUnit->m_bFieldOfFire;
                   m_nFCLeftLimit = pUnit->m_nFieldOfFireFrom;
                   m_nFCRightLimit = pUnit->m_nFieldOfFireTo;
                   m_nFCMaxRange = pUnit->m_nMaxRange;
                   m_bFCMaxRangeSet = pUnit->m_bMaxRange;
                   // A unit without controls leaves the last good copy usable.
                   if (pUnit->m_bFieldOfFire || pUnit->m_bMaxRange)
                       m_bFCValid = TRUE;
                   PlayPick();
               });
    MapUpdate(ID_UNIT_FC_COPY, [hasFireControl](CCmdUI* pCmdUI) { pCmdUI->Enable(hasFireControl()); });
    MapCommand(ID_UNIT_FC_PASTE,
               [this, ownUnit]
               {
                   CKDRDoc* pDoc = GetDocument();
                   // Paste needs m_bFCValid. It stays FALSE until a copy is made from a unit
                   // holding at least one control.
                   if (pDoc == nullptr || ownUnit() == nullptr || !m_bFCValid)
                       return;
                   // The argument order is right limit before left limit.
                   if (pDoc->PasteFireControl(m_nPopupUnit, m_nPopupArray, m_nPopupKind, m_bFCMaxRangeSet,
                                              m_nFCMaxRange, m_bFCFieldOfFireSet, m_nFCRightLimit, m_nFCLeftLimit))
                   {
                       PlayPick();
                       RedrawMap(FALSE);
                   }
               });
    MapUpdate(ID_UNIT_FC_PASTE,
              [this, ownUnit](CCmdUI* pCmdUI) { pCmdUI->Enable(ownUnit() != nullptr && m_bFCValid); });
    MapCommand(ID_UNIT_FC_DELETE,
               [this, ownUnit]
               {
                   CKDRDoc* pDoc = GetDocument();
                   if (pDoc == nullptr || ownUnit() == nullptr)
                       return;
                   // The sound and the redraw follow only when the document reports a deletion.
                   if (pDoc->DeleteFireControl(m_nPopupUnit, m_nPopupArray, m_nPopupKind))
                   {
                       PlayPick();
                       RedrawMap(FALSE);
                   }
               });
    MapUpdate(ID_UNIT_FC_DELETE, [hasFireControl](CCmdUI* pCmdUI) { pCmdUI->Enable(hasFireControl()); });

    // ---- The unit's element ----
    MapCommand(ID_UNIT_DETACH,
               [this, ownUnit]
               {
                   CKDRDoc* pDoc = GetDocument();
                   // When DetachUnit returns FALSE there is no sound and no redraw.
                   if (pDoc == nullptr || ownUnit() == nullptr ||
                       !pDoc->DetachUnit(m_nPopupUnit, m_nPopupArray, m_nPopupKind))
                       return;
                   PlayPick();
                   RedrawMap(FALSE);
               });
    MapUpdate(ID_UNIT_DETACH,
              [this, ownUnit](CCmdUI* pCmdUI)
              {
                  CKDRDoc* pDoc = GetDocument();
                  // Beyond an own unit, enabling rests on the document's own detach test for the
                  // menu's unit.
                  pCmdUI->Enable(ownUnit() != nullptr && pDoc->CanDetachUnit(m_nPopupUnit, m_nPopupArray, m_nPopupKind));
              });
    MapCommand(ID_UNIT_REJOIN,
               [this, ownUnit]
               {
                   CKDRDoc* pDoc = GetDocument();
                   // As with Detach, a FALSE from RejoinUnit leaves the map and sound untouched.
                   if (pDoc == nullptr || ownUnit() == nullptr ||
                       !pDoc->RejoinUnit(m_nPopupUnit, m_nPopupArray, m_nPopupKind))
                       return;
                   PlayPick();
                   RedrawMap(FALSE);
               });
    MapUpdate(ID_UNIT_REJOIN,
              [this, ownUnit](CCmdUI* pCmdUI)
              {
                  CKDRDoc* pDoc = GetDocument();
                  // The enabling comes from CanRejoin, the document's test paired with RejoinUnit.
                  pCmdUI->Enable(ownUnit() != nullptr && pDoc->CanRejoin(m_nPopupUnit, m_nPopupArray, m_nPopupKind));
              });
}
