// The element menus of a platoon, company or the battalion: on the map
// (acting on the element the menu was opened for, found again by name) and
// in the hierarchy tree (acting on the tree's selection, which the document
// finds). Every order is given at once through the document, and the units
// that took it become the selection, so that the player sees who obeyed.
// Only the player's own elements get these menus.

#include "view/KDRView.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "battlefield/KDRHoles.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrder.h"
#include "platform/ui/Command.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "view/ViewPopupIds.h"

#include <functional>
#include <memory>

namespace
{
// Side number of the player's own elements. Each lookup in this file compares m_nSide against it,
// so elements of other sides get no menu and no orders.
constexpr int kOwnSide = 0;
// The element path's unit index: the path belongs to an element.
constexpr int kElementPath = kUnset;
}  // namespace

// ---------------------------------------------------------------------------
// Showing the menus

CHierarchyPlatoon* CKDRView::GetPopupElement() const
{
    // The popup element is kept only as a name and looked up again on every call. The result is
    // null when no name is stored, the document no longer finds that name, or the element is not
    // on the player's side.
    CKDRDoc* pDoc = GetDocument();
    if (pDoc == nullptr || m_strPopupElement.IsEmpty())
        return nullptr;
    // Because the lookup is by name, a command that arrives after the element has gone finds
    // nothing rather than using a stale pointer.
    CHierarchyPlatoon* pElement = pDoc->GetSelectedElement(m_strPopupElement);
    return pElement != nullptr && pElement->m_nSide == kOwnSide ? pElement : nullptr;
}

// Opens the pick list when several elements lie under a click. It returns TRUE only when a menu
// was actually tracked. FALSE means there is no own element here, no map pictures, no document or
// no units, and the caller handles the click.
BOOL CKDRView::ShowLevelPopup(CHierarchyArray* pElements, CPoint ptPicture)
{
    CKDRDoc* pDoc = GetDocument();
    if (pElements == nullptr || !HasMapPictures() || pDoc == nullptr || pDoc->GetUnits() == nullptr)
        return FALSE;
    // The other sides' elements take no orders from the player: they are
    // not offered, and a click on them goes on to the units there.
    std::vector<CString> names;
    // Children that are not CHierarchyPlatoon fail the dynamic_cast and are skipped. Only names
    // are collected, so the later lookups go through the document again.
    for (int i = 0; i < pElements->GetSize(); ++i)
    {
        const auto* pElement = dynamic_cast<const CHierarchyPlatoon*>(pElements->GetChild(i));
        if (pElement != nullptr && pElement->m_nSide == kOwnSide)
            names.push_back(pElement->m_strName);
    }
    if (names.empty())
        return FALSE;
    // A single own element skips the pick list and opens its own menu. For example, three elements
    // under the click with two of them enemy leaves one name, which goes straight to
    // ShowUnitPopup.
    if (names.size() == 1)
    {
        CHierarchyPlatoon* pElement = pDoc->GetSelectedElement(names.front());
        return pElement != nullptr && ShowUnitPopup(pElement, ptPicture);
    }
    CMenu menu;
    menu.CreateMenu();
    CMenu* pPopup = menu.AppendPopup("Elements");
    // At most PICK_LEVEL_MAX names become items. Item i gets id ID_PICK_LEVEL_FIRST + i, so an id
    // minus ID_PICK_LEVEL_FIRST is the index of its name in m_levelNames, which keeps the same
    // order.
    for (size_t i = 0; i < std::min(names.size(), static_cast<size_t>(PICK_LEVEL_MAX)); ++i)
        pPopup->AppendMenu(MF_STRING, ID_PICK_LEVEL_FIRST + static_cast<UINT>(i), names[i]);
    // The click point and the name list stay on the view together with the pending flag, so they
    // are still available after the menu has closed.
    m_ptPopup = ptPicture;
    TrackContextMenu(menu, PictureToScreen(ptPicture));
    m_levelNames = std::move(names);
    m_bLevelListPending = TRUE;
    return TRUE;
}

BOOL CKDRView::ShowUnitPopup(CHierarchyPlatoon* pElement, CPoint ptPicture)
{
    CKDRDoc* pDoc = GetDocument();
    if (pElement == nullptr || pElement->m_nSide != kOwnSide || !HasMapPictures() || pDoc == nullptr)
        return FALSE;
    // The name is stored before the menu loads. The map commands below find their element through
    // GetPopupElement, which reads this name.
    m_strPopupElement = pElement->m_strName;
    CMenu menu;
    // Only the low 16 bits of the element's map menu id are used as the resource id to load.
    if (!menu.LoadMenu(static_cast<UINT>(pElement->GetMapMenuId() & 0xFFFF)))
        return FALSE;
    // The menu is filled from the units only when the document has them; otherwise the loaded
    // resource is shown unchanged.
    if (CKDRUnits* pUnits = pDoc->GetUnits())
        pElement->FillMapMenu(&menu, pUnits);
    return TrackContextMenu(menu, PictureToScreen(ptPicture));
}

// ---------------------------------------------------------------------------
// The commands

void CKDRView::RegisterElementPopupCommands()
{
    // One id set's element: the map menu's element, or the tree's selection.
    struct Family
    {
        // Points to the command ids of one menu family.
        const ElementPopupIds* pIds;
        // TRUE for the map menu family, which acts on the popup element and uses the company-level
        // document calls. FALSE for the tree family, which acts on the tree selection and uses the
        // platoon-level calls.
        BOOL bMap;
    };
    // Both families get the same set of handlers, differing only in their ids and in bMap.
    const Family families[] = {{&MAP_ELEMENT_IDS, TRUE}, {&TREE_ELEMENT_IDS, FALSE}};
    // The tree's element comes from the document's tree selection, filtered to the player's side
    // just like the map menu's element.
    auto treeElement = [this]() -> CHierarchyPlatoon*
    {
        CKDRDoc* pDoc = GetDocument();
        CHierarchyPlatoon* pElement = pDoc != nullptr ? pDoc->GetTreeSelectedElement() : nullptr;
        return pElement != nullptr && pElement->m_nSide == kOwnSide ? pElement : nullptr;
    };
    // The units that took an order become the selection (the list is taken over).
    auto showUnits = [this](CHierarchyPlatoon* pElement, CTaskOrgArray* pList, BOOL bSound)
    {
        // The selection is cleared first, so after the order only the units in pList are selected.
        ClearSelection();
        DWORD dwMode = 0;
        IssueOrderToSelection(pElement, pList, dwMode, FALSE, TRUE);
        if (bSound)
            PlayPick();
        RedrawMap(FALSE);
    };

    // Each pass registers the full set of order, formation, mission and information handlers for
    // one family.
    for (const Family& family : families)
    {
        const ElementPopupIds& ids = *family.pIds;
        const BOOL bMap = family.bMap;
        // The element is fetched anew each time a handler runs, never captured once. Map commands
        // therefore follow the latest m_strPopupElement, and tree commands follow the current tree
        // selection.
        auto element = [this, bMap, treeElement]() { return bMap ? GetPopupElement() : treeElement(); };

        // ---- Orders and SOP: given at once, the mode left on ----
        struct OrderItem
        {
            UINT nId;
            DWORD dwBit;
        };
        // Each entry pairs a menu id with the mode bit that the document applies and that
        // IsModePending tests.
        const OrderItem orders[] = {
            {ids.nStop, kModeStop},
            {ids.nSprint, kModeSprint},
            {ids.nHoldFire, kModeHoldFire},
            {ids.nDefilade, kModeDefilade},
            {ids.nSmoke, kModeSmoke},
            {ids.nMarchSpeed, kModeMarchSpeed},
            {ids.nHideOnContact, kModeHideOnContact},
            {ids.nBypassObstacles, kModeBypassObstacles},
            {ids.nEngageOnContact, kModeEngageOnContact},
            {ids.nDismountOnContact, kModeDismountOnContact},
            {ids.nDoNotEmplace, kModeDoNotEmplace},
        };
        for (const OrderItem& item : orders)
        {
            const DWORD dwBit = item.dwBit;
            MapCommand(item.nId,
                       [this, bMap, element, showUnits, dwBit]
                       {
                           CKDRDoc* pDoc = GetDocument();
                           CHierarchyPlatoon* pElement = element();
                           if (pDoc == nullptr || pElement == nullptr)
                               return;
                           auto pList = std::make_unique<CTaskOrgArray>();
                           // The document reports how many units took the order. Zero ends the
                           // command before any mode or selection changes, so a refused order
                           // leaves the view as it was.
                           const int nDone = bMap ? pDoc->ApplyOrderToCompany(dwBit, pList.get(), pElement)
                                                  : pDoc->ApplyOrderToPlatoon(pElement, dwBit, pList.get());
                           if (!nDone)
                               return;
                           // A mode already on stays on, and what it was doing goes on.
                           if (!IsModePending(dwBit))
                           {
                               // This sequence runs only when the mode is newly entered: the
                               // current interaction is dropped, the mode is armed, the toolbar
                               // switches to orders and the status line shows the mode.
                               CancelInteraction();
                               SetModePending(dwBit, TRUE);
                               SetToolbarMode(kToolbarOrders);
                               ClearSelection();
                               ShowModeInStatus();
                           }
                           showUnits(pElement, pList.release(), TRUE);
                       });
            // The update handler enables an item only when the document says the bit applies to
            // the element, and ticks it when the document also reports it set. The tree query
            // takes no element and relies on the document's own selection.
            MapUpdate(item.nId,
                      [this, bMap, element, dwBit](CCmdUI* pCmdUI)
                      {
                          CKDRDoc* pDoc = GetDocument();
                          int nChecked = 0;
                          BOOL bApplies = FALSE;
                          if (pDoc != nullptr)
                              bApplies = bMap ? pDoc->IsSOPSetForCompany(dwBit, element(), nChecked)
                                              : pDoc->IsSOPSetForPlatoon(static_cast<int>(dwBit), nChecked);
                          pCmdUI->Enable(bApplies);
                          pCmdUI->SetCheck(bApplies && nChecked ? 1 : 0);
                      });
        }
        // Suppress: the target comes with the next clicks.
        MapCommand(ids.nSuppress,
                   [this, element, showUnits]
                   {
                       CHierarchyPlatoon* pElement = element();
                       if (pElement == nullptr)
                           return;
                       auto pList = std::make_unique<CTaskOrgArray>();
                       // The list is filled from the element. It can hold the element's own entry
                       // as well as its units.
                       pElement->FillUnitList(pList.get(), TRUE);
                       // The element's own named entry is no unit to suppress with.
                       BOOL bUnits = FALSE;
                       // The scan stops at the first unit-kind entry. A list holding only the
                       // element's own entry leaves bUnits FALSE, and the command does nothing.
                       for (int i = 0; i < pList->GetSize() && !bUnits; ++i)
                           bUnits = pList->GetAt(i) != nullptr && pList->GetAt(i)->GetType() == TASKORG_KIND_UNIT;
                       if (!bUnits)
                           return;
                       if (!IsModePending(kModeSuppress))
                       {
                           CancelInteraction();
                           SetModePending(kModeSuppress, TRUE);
                           m_nModeUnit = kUnset;
                           SetToolbarMode(kToolbarOrders);
                           // The selection is cleared here only when m_bSelectUnits is set.
                           // showUnits below clears it in either case before selecting the listed
                           // units.
                           if (m_bSelectUnits)
                               ClearSelection();
                           ShowModeInStatus();
                       }
                       showUnits(pElement, pList.release(), TRUE);
                   });
        MapUpdate(ids.nSuppress,
                  [this, bMap, element](CCmdUI* pCmdUI)
                  {
                      CKDRDoc* pDoc = GetDocument();
                      int nChecked = 0;
                      BOOL bApplies = FALSE;
                      if (pDoc != nullptr)
                          bApplies = bMap ? pDoc->IsSOPSetForCompany(kModeSuppress, element(), nChecked)
                                          : pDoc->IsSOPSetForPlatoon(static_cast<int>(kModeSuppress), nChecked);
                      pCmdUI->Enable(bApplies);
                      pCmdUI->SetCheck(bApplies && nChecked ? 1 : 0);
                  });

        // ---- Formations ----
        // The enable query with its tick for a formation index.
        auto formationState = [this, bMap, element](int nIndex, int& nChecked) -> BOOL
        {
            CKDRDoc* pDoc = GetDocument();
            nChecked = 0;
            if (pDoc == nullptr)
                return FALSE;
            return bMap ? pDoc->GetCompanyFormationNames(nIndex, element(), nChecked)
                        : pDoc->GetPlatoonFormation(nIndex, nChecked);
        };
        // The formation is set through the document. The units that took it are selected only when
        // at least one did.
        auto setFormation = [this, bMap, element, showUnits](int nIndex, BOOL bSound)
        {
            CKDRDoc* pDoc = GetDocument();
            CHierarchyPlatoon* pElement = element();
            if (pDoc == nullptr || pElement == nullptr)
                return;
            auto pList = std::make_unique<CTaskOrgArray>();
            const int nDone = bMap ? pDoc->SetCompanyFormation(nIndex, pList.get(), pElement)
                                   : pDoc->SetPlatoonFormation(pElement, nIndex, pList.get());
            if (nDone)
                showUnits(pElement, pList.release(), bSound);
        };
        // Choosing the formation the element already holds takes it back.
        auto chooseFormation = [this, formationState, setFormation](int nIndex, BOOL bSound)
        {
            CancelInteraction();
            int nChecked = 0;
            const BOOL bApplies = formationState(nIndex, nChecked);
            // For example, if index 2 applies and is ticked, the call becomes
            // setFormation(FORMATION_INDEX_NONE). If index 2 is not ticked, the element is set to
            // formation 2.
            setFormation(bApplies && nChecked ? FORMATION_INDEX_NONE : nIndex, bSound);
        };
        auto formationUpdate = [formationState](int nIndex)
        {
            return [formationState, nIndex](CCmdUI* pCmdUI)
            {
                int nChecked = 0;
                const BOOL bApplies = formationState(nIndex, nChecked);
                pCmdUI->Enable(bApplies);
                pCmdUI->SetCheck(bApplies && nChecked ? 1 : 0);
            };
        };
        const UINT nFirstFormation = ids.nFirstFormation;
        // One handler covers ELEMENT_NAMES_MAX consecutive ids. The id minus nFirstFormation is
        // the formation index, so nFirstFormation + 3 chooses index 3.
        MapCommandRange(nFirstFormation, nFirstFormation + ELEMENT_NAMES_MAX - 1,
                        [chooseFormation, nFirstFormation](UINT nId)
                        { chooseFormation(static_cast<int>(nId - nFirstFormation), TRUE); });
        MapUpdateRange(nFirstFormation, nFirstFormation + ELEMENT_NAMES_MAX - 1,
                       [formationUpdate, nFirstFormation](CCmdUI* pCmdUI)
                       { formationUpdate(static_cast<int>(pCmdUI->m_nID - nFirstFormation))(pCmdUI); });
        // The two fixed formations also toggle through chooseFormation, but without the pick
        // sound.
        MapCommand(ids.nSBFDefense, [chooseFormation] { chooseFormation(FORMATION_SBF_DEFENSE, FALSE); });
        MapUpdate(ids.nSBFDefense, formationUpdate(FORMATION_SBF_DEFENSE));
        MapCommand(ids.nPositionArea, [chooseFormation] { chooseFormation(FORMATION_POSITION_AREA, FALSE); });
        MapUpdate(ids.nPositionArea, formationUpdate(FORMATION_POSITION_AREA));
        // None calls setFormation directly, so it neither toggles nor cancels the current
        // interaction.
        MapCommand(ids.nFormationNone, [setFormation] { setFormation(FORMATION_INDEX_NONE, TRUE); });
        MapUpdate(ids.nFormationNone, formationUpdate(FORMATION_INDEX_NONE));

        // ---- Missions and TACSOP: no toggling back to none ----
        auto missionState = [this, bMap, element](int nIndex, int& nChecked) -> BOOL
        {
            CKDRDoc* pDoc = GetDocument();
            nChecked = 0;
            if (pDoc == nullptr)
                return FALSE;
            // Both document answers are reduced to a BOOL with != 0.
            return bMap ? pDoc->GetMissionNames(nIndex, element(), nChecked) != 0
                        : pDoc->IsOrderItemChecked(nIndex, nChecked) != 0;
        };
        auto setMission = [this, bMap, element, showUnits](int nIndex, BOOL bTACSOP)
        {
            CKDRDoc* pDoc = GetDocument();
            CHierarchyPlatoon* pElement = element();
            if (pDoc == nullptr || pElement == nullptr)
                return;
            auto pList = std::make_unique<CTaskOrgArray>();
            int nDone = 0;
            // bTACSOP and bMap together choose one of four document calls. Each fills pList with
            // the units that took the change.
            if (bTACSOP)
                nDone = bMap ? pDoc->SetElementTACSOP(nIndex, pList.get(), pElement)
                             : pDoc->SetSelectionTACSOP(pElement, nIndex, pList.get());
            else
                nDone = bMap ? pDoc->SetElementMission(nIndex, pList.get(), pElement)
                             : pDoc->SetSelectionMission(pElement, nIndex, pList.get());
            if (nDone)
                showUnits(pElement, pList.release(), FALSE);
        };
        const UINT nFirstMission = ids.nFirstMission;
        // Mission and TACSOP items drop the current interaction before setting. The Mission None
        // item does not.
        MapCommandRange(nFirstMission, nFirstMission + ELEMENT_NAMES_MAX - 1,
                        [this, setMission, nFirstMission](UINT nId)
                        {
                            CancelInteraction();
                            setMission(static_cast<int>(nId - nFirstMission), FALSE);
                        });
        MapUpdateRange(nFirstMission, nFirstMission + ELEMENT_NAMES_MAX - 1,
                       [missionState, nFirstMission](CCmdUI* pCmdUI)
                       {
                           int nChecked = 0;
                           const BOOL bApplies = missionState(static_cast<int>(pCmdUI->m_nID - nFirstMission), nChecked);
                           pCmdUI->Enable(bApplies);
                           pCmdUI->SetCheck(bApplies && nChecked ? 1 : 0);
                       });
        MapCommand(ids.nMissionNone, [setMission] { setMission(MISSION_INDEX_NONE, FALSE); });
        MapUpdate(ids.nMissionNone,
                  [missionState](CCmdUI* pCmdUI)
                  {
                      int nChecked = 0;
                      const BOOL bApplies = missionState(MISSION_INDEX_NONE, nChecked);
                      pCmdUI->Enable(bApplies);
                      pCmdUI->SetCheck(bApplies && nChecked ? 1 : 0);
                  });
        const UINT nFirstTACSOP = ids.nFirstTACSOP;
        MapCommandRange(nFirstTACSOP, nFirstTACSOP + ELEMENT_NAMES_MAX - 1,
                        [this, setMission, nFirstTACSOP](UINT nId)
                        {
                            CancelInteraction();
                            setMission(static_cast<int>(nId - nFirstTACSOP), TRUE);
                        });
        // The tree's TACSOP items are enabled by the document's own handler.
        if (bMap)
        {
            // Map TACSOP items are enabled by missionState, but their tick is always cleared, so
            // they never show as checked.
            MapUpdateRange(nFirstTACSOP, nFirstTACSOP + ELEMENT_NAMES_MAX - 1,
                           [missionState, nFirstTACSOP](CCmdUI* pCmdUI)
                           {
                               int nChecked = 0;
                               pCmdUI->Enable(missionState(static_cast<int>(pCmdUI->m_nID - nFirstTACSOP), nChecked));
                               pCmdUI->SetCheck(0);
                           });
        }

        // ---- Information ----
        MapCommand(ids.nInfo,
                   [this, bMap, element]
                   {
                       CKDRDoc* pDoc = GetDocument();
                       // Nothing happens without the document's database and units, even for the
                       // tree's unit windows.
                       if (pDoc == nullptr || pDoc->GetDatabase() == nullptr || pDoc->GetUnits() == nullptr)
                           return;
                       CHierarchyPlatoon* pElement = element();
                       if (pElement == nullptr)
                       {
                           // The tree's vehicle or team: its unit's windows.
                           if (!bMap)
                               ShowTreeUnitWindows();
                           return;
                       }
                       // The information shown is looked up by the element's name.
                       ShowHierarchyInfo(pElement->m_strName);
                       PlayPick();
                       RedrawMap(FALSE);
                   });
        // Information is always enabled, even when no own element is found, since the tree case
        // then falls back to the unit's windows.
        MapUpdate(ids.nInfo, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    }

    // ---- The map menu's own items ----
    MapCommand(ID_ELEMENT_PATH_EDIT,
               [this]
               {
                   CKDRDoc* pDoc = GetDocument();
                   CHierarchyPlatoon* pElement = GetPopupElement();
                   // The interaction is cancelled before the path lookup succeeds, so even a
                   // failed attempt ends the current interaction.
                   CancelInteraction();
                   // An element that is gone, or has no path, arms nothing.
                   const CNodeArray* pPath = pElement != nullptr && pDoc != nullptr
                                                 ? pDoc->ResetElementPath(pElement->m_strName)
                                                 : nullptr;
                   if (pPath == nullptr)
                       return;
                   // The previously shown path is discarded before m_pShownPath takes a copy of
                   // the document's path.
                   DiscardShownPath();
                   m_bPathEdit = TRUE;
                   // kElementPath in m_nSelUnit marks the path being edited as an element's, named
                   // by m_strElementPath. m_nSelKind takes the element's side, which
                   // GetPopupElement has already limited to the player's own.
                   m_nSelUnit = kElementPath;
                   m_nSelArray = kUnset;
                   m_nSelKind = pElement->m_nSide;
                   m_strElementPath = pElement->m_strName;
                   m_pShownPath = new CNodeArray(*pPath);
                   m_bPathShown = TRUE;
                   SetToolbarMode(kToolbarPathEdit);
                   RedrawMap(FALSE);
               });
    MapCommand(MAP_ELEMENT_IDS.nRecall,
               [this]
               {
                   CKDRDoc* pDoc = GetDocument();
                   CHierarchyPlatoon* pElement = GetPopupElement();
                   // Sound and redraw follow only when the document reports that the company was
                   // recalled.
                   if (pDoc == nullptr || pElement == nullptr || !pDoc->RecallDetachedCompany(pElement))
                       return;
                   PlayPick();
                   RedrawMap(FALSE);
               });
    MapUpdate(MAP_ELEMENT_IDS.nRecall,
              [this](CCmdUI* pCmdUI)
              {
                  CKDRDoc* pDoc = GetDocument();
                  // GetPopupElement may return null here. The enabled state is then whatever
                  // CanRecallDetachedCompany answers for null.
                  pCmdUI->Enable(pDoc != nullptr && pDoc->CanRecallDetachedCompany(GetPopupElement()));
              });
}
