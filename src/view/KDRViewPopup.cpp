// The map's context menus: which menu a right click opens, the two pick
// menus for several things under the cursor, the vehicle menu's commands
// and the Pass Units family. The element menus' commands are in
// KDRViewElementPopup.cpp.
//
// A menu's command arrives as a message after the menu has closed, and the
// game loop may have run in between: every handler finds its unit again by
// its address (a destroyed unit counts as gone) and does nothing when it is
// gone. Only the player's own units get orders; another side's unit offers
// its information and its vehicle type's page.

#include "view/KDRView.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "battlefield/MapPicture.h"
#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerSession.h"
#include "platform/ui/Command.h"
#include "platform/ui/Frame.h"
#include "units/InfoSheet.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "view/ViewPopupIds.h"

#include <memory>

namespace
{
// Side number that counts as the player's own: a unit whose m_nSide differs gets the foreign
// vehicle menu in ShowVehiclePopup and the unit dialog instead of the info sheet in
// ShowUnitWindows.
constexpr int kOwnSide = 0;
}  // namespace

// ---------------------------------------------------------------------------
// Showing the menus

CPoint CKDRView::PictureToScreen(CPoint ptPicture)
{
    CPoint pt(0, 0);
    // Subtracting the picture's scroll offsets first gives a position in the visible picture.
    // Without a map picture, pt stays at the client origin and the result is that origin in screen
    // coordinates.
    if (CMapPicture* pPicture = GetMapPicture())
        PictureToClient(ptPicture.x - pPicture->GetScrollX(), ptPicture.y - pPicture->GetScrollY(), &pt.x, &pt.y);
    ClientToScreen(&pt);
    return pt;
}

// Shows the first submenu of a loaded menu and returns FALSE when there is none. The chosen
// command goes as a message to the owner, which is the parent frame when there is one and the view
// otherwise, so it is handled after the menu has closed.
BOOL CKDRView::TrackContextMenu(CMenu& menu, CPoint ptScreen)
{
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return FALSE;
    CWnd* pOwner = GetParentFrame();
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y,
                           pOwner != nullptr ? pOwner : this);
    return TRUE;
}

// Looks up the stored unit, array and kind each time, so command handlers see the unit's current
// state. Returns null when no unit has been stored (a negative index), when the lookup fails, or
// when the unit is destroyed.
CUnit* CKDRView::GetPopupUnit() const
{
    CKDRDoc* pDoc = GetDocument();
    CKDRUnits* pUnits = pDoc != nullptr ? pDoc->GetUnits() : nullptr;
    if (pUnits == nullptr || m_nPopupUnit < 0)
        return nullptr;
    CUnit* pUnit = pUnits->GetUnit(m_nPopupUnit, m_nPopupArray, m_nPopupKind);
    return pUnit != nullptr && !pUnit->m_bDestroyed ? pUnit : nullptr;
}

BOOL CKDRView::ShowVehiclePopup(int nUnit, int nArray, int nSide, CPoint ptScreen)
{
    CKDRDoc* pDoc = GetDocument();
    CKDRUnits* pUnits = pDoc != nullptr ? pDoc->GetUnits() : nullptr;
    if (!HasMapPictures() || pUnits == nullptr)
        return FALSE;
    CUnit* pUnit = pUnits->GetUnit(nUnit, nArray, nSide);
    if (pUnit == nullptr || pUnit->m_bDestroyed)
        return FALSE;
    // These must be stored before the menu is tracked, because the command that arrives later
    // finds its unit again through GetPopupUnit.
    m_nPopupUnit = nUnit;
    m_nPopupArray = nArray;
    m_nPopupKind = nSide;
    CMenu menu;
    // Another side's unit gets the fixed foreign menu. An own unit gets the standard menu plus
    // whatever items the unit itself adds.
    if (pUnit->m_nSide != kOwnSide)
        menu.LoadMenu(IDR_FOREIGN_VEHICLE_POPUP);
    else
    {
        menu.LoadMenu(IDR_VEHICLE_POPUP);
        pUnit->AddMenuItems(&menu);
    }
    return TrackContextMenu(menu, ptScreen);
}

BOOL CKDRView::ShowUnitPickPopup(CTaskOrgArray* pList, CPoint ptPicture)
{
    // Ownership of pList is taken at once, so every early return below deletes it, including a
    // null or empty list.
    std::unique_ptr<CTaskOrgArray> pOwned(pList);
    CKDRDoc* pDoc = GetDocument();
    CKDRUnits* pUnits = pDoc != nullptr ? pDoc->GetUnits() : nullptr;
    CKDRDatabase* pDatabase = pDoc != nullptr ? pDoc->GetDatabase() : nullptr;
    if (pList == nullptr || !HasMapPictures() || pUnits == nullptr || pDatabase == nullptr || pList->GetSize() == 0)
        return FALSE;
    const CPoint ptScreen = PictureToScreen(ptPicture);
    const int nSide = pList->m_nSide;
    // With a single entry, no pick menu is shown: the vehicle menu opens directly. The function
    // still returns FALSE, and the list is freed on return.
    if (pList->GetSize() == 1)
    {
        const CTaskOrg* pEntry = pList->GetAt(0);
        if (pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT)
            ShowVehiclePopup(pEntry->m_nUnit, pEntry->m_nArray, nSide, ptScreen);
        return FALSE;
    }
    CMenu menu;
    menu.CreateMenu();
    CMenu* pPopup = menu.AppendPopup("Units");
    // Entries past PICK_UNIT_MAX are not offered. A skipped entry leaves a gap in the IDs, so each
    // ID still equals ID_PICK_UNIT_FIRST plus the list position. For example, the third entry gets
    // ID_PICK_UNIT_FIRST + 2 even when the second was skipped.
    for (int i = 0; i < std::min(pList->GetSize(), PICK_UNIT_MAX); ++i)
    {
        const CTaskOrg* pEntry = pList->GetAt(i);
        const CUnit* pUnit = pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT
                                 ? pUnits->GetUnit(pEntry->m_nUnit, pEntry->m_nArray, nSide)
                                 : nullptr;
        if (pUnit == nullptr)
            continue;
        // Another side's unit is known only by its vehicle type; a
        // team-mate's by its name, as the tip names it.
        CString strText = pUnit->m_strName;
        if (!IsOfPlayersSide(pUnit->m_nSide))
        {
            const CVehicle* pVehicle = pDatabase->GetVehicle(pUnit->m_nVehicle);
            strText = pVehicle != nullptr ? pVehicle->m_strName : CString();
        }
        pPopup->AppendMenu(MF_STRING, ID_PICK_UNIT_FIRST + static_cast<UINT>(i), strText);
    }
    // Saved so the vehicle menu for the chosen unit opens at the same screen point.
    m_ptPopup = ptScreen;
    TrackContextMenu(menu, ptScreen);
    // The list is handed to the view only after tracking; any earlier pending list is deleted. The
    // pending flag tells the pick handler that a list is waiting for its command.
    delete m_pPickList;
    m_pPickList = pOwned.release();
    m_bPickListPending = TRUE;
    return TRUE;
}

// Sets each window's unit from the stored popup triple, not from pUnit, so callers must set
// m_nPopupUnit, m_nPopupArray and m_nPopupKind first. Afterwards at most one of the three
// information windows is open.
void CKDRView::ShowUnitWindows(const CUnit* pUnit)
{
    CKDRDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pUnit == nullptr)
        return;
    // The window objects are created on first use and kept, so later calls reuse them.
    if (!m_pInfoSheet)
        m_pInfoSheet = std::make_unique<CInfoSheet>();
    if (!m_pUnitDlg)
        m_pUnitDlg = std::make_unique<CUnitDlg>();
    if (m_pHierarchyInfo && m_pHierarchyInfo->IsOpen())
        m_pHierarchyInfo->Close();
    if (pUnit->m_nSide != kOwnSide)
    {
        if (m_pInfoSheet->IsOpen())
            m_pInfoSheet->Close();
        m_pUnitDlg->SetUnit(m_nPopupUnit, m_nPopupArray, m_nPopupKind);
        if (!m_pUnitDlg->IsOpen())
            m_pUnitDlg->ShowSheet(GetParentFrame());
        m_pUnitDlg->UpdateSheet(pDoc->GetDatabase(), pDoc->GetUnits());
        return;
    }
    if (m_pUnitDlg->IsOpen())
        m_pUnitDlg->Close();
    m_pInfoSheet->SetUnit(m_nPopupUnit, m_nPopupArray, m_nPopupKind);
    if (!m_pInfoSheet->IsOpen())
        m_pInfoSheet->ShowSheet(GetParentFrame());
    m_pInfoSheet->UpdateSheet(pDoc->GetDatabase(), pDoc->GetUnits());
}

// Mirrors ShowUnitWindows: it closes both unit windows, then opens or refreshes the hierarchy
// window for the named element.
void CKDRView::ShowHierarchyInfo(const CString& strElement)
{
    CKDRDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    if (m_pUnitDlg && m_pUnitDlg->IsOpen())
        m_pUnitDlg->Close();
    if (m_pInfoSheet && m_pInfoSheet->IsOpen())
        m_pInfoSheet->Close();
    if (!m_pHierarchyInfo)
        m_pHierarchyInfo = std::make_unique<CHierarchyInfoSheet>();
    m_pHierarchyInfo->SetElementName(strElement);
    if (!m_pHierarchyInfo->IsOpen())
        m_pHierarchyInfo->ShowSheet(GetParentFrame());
    m_pHierarchyInfo->UpdateSheet(pDoc->GetDatabase(), pDoc->GetUnits());
}

void CKDRView::ShowTreeUnitWindows()
{
    CKDRDoc* pDoc = GetDocument();
    CKDRUnits* pUnits = pDoc != nullptr ? pDoc->GetUnits() : nullptr;
    CHierarchyArray* pTree = pUnits != nullptr ? pUnits->GetTreeHierarchy() : nullptr;
    const CHierarchyElement* pElement = pTree != nullptr ? pTree->GetSelectedElement() : nullptr;
    // Nothing happens unless the tree has both a selected element and a unit for it, and the
    // document has a database.
    CUnit* pUnit = pTree != nullptr ? pTree->GetSelectedUnit(pUnits) : nullptr;
    if (pElement == nullptr || pUnit == nullptr || pDoc->GetDatabase() == nullptr)
        return;
    m_nPopupUnit = pElement->m_nUnit;
    m_nPopupArray = pElement->m_nArray;
    m_nPopupKind = pTree->m_nSide;
    ShowUnitWindows(pUnit);
    PlayPick();
    RedrawMap(FALSE);
}

// Only window objects that already exist are replaced with fresh ones; any that were never created
// stay null.
void CKDRView::ReplaceInfoWindows()
{
    if (m_pInfoSheet)
        m_pInfoSheet = std::make_unique<CInfoSheet>();
    if (m_pUnitDlg)
        m_pUnitDlg = std::make_unique<CUnitDlg>();
    if (m_pHierarchyInfo)
        m_pHierarchyInfo = std::make_unique<CHierarchyInfoSheet>();
}

void CKDRView::RefreshInfoWindows()
{
    CKDRDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pDoc->GetDatabase() == nullptr || pDoc->GetUnits() == nullptr)
        return;
    // A line-of-sight point counts only when the fan is on and m_fLOSX is above zero.
    const BOOL bLOSPoint = m_bLOSFan && m_fLOSX > 0.0f;
    // No window is refreshed during a drag, fire mission planning, a line-of-sight point, or
    // editing of an AI order.
    if (IsDragInProgress() || m_bFireMissionPlanning || bLOSPoint || pDoc->GetUnits()->IsEditingAIOrder())
        return;
    if (m_pInfoSheet && m_pInfoSheet->IsOpen())
        m_pInfoSheet->UpdateSheet(pDoc->GetDatabase(), pDoc->GetUnits());
    if (m_pUnitDlg && m_pUnitDlg->IsOpen())
        m_pUnitDlg->UpdateSheet(pDoc->GetDatabase(), pDoc->GetUnits());
    if (m_pHierarchyInfo && m_pHierarchyInfo->IsOpen())
        m_pHierarchyInfo->UpdateSheet(pDoc->GetDatabase(), pDoc->GetUnits());
}

// ---------------------------------------------------------------------------
// The pick commands

void CKDRView::RegisterPopupCommands()
{
    RegisterViewPopupMenus();
    MapCommandRange(ID_PICK_UNIT_FIRST, ID_PICK_UNIT_FIRST + PICK_UNIT_MAX - 1,
                    [this](UINT nId)
                    {
                        // A command that arrives with no pending list, for example a second one,
                        // is ignored.
                        if (!m_bPickListPending || m_pPickList == nullptr)
                            return;
                        // The list goes whatever the choice: the next right
                        // click builds its own.
                        std::unique_ptr<CTaskOrgArray> pList(m_pPickList);
                        m_pPickList = nullptr;
                        m_bPickListPending = FALSE;
                        const int nEntry = static_cast<int>(nId - ID_PICK_UNIT_FIRST);
                        // The ID offset is checked against the list size before it is used as an
                        // index.
                        const CTaskOrg* pEntry = nEntry < pList->GetSize() ? pList->GetAt(nEntry) : nullptr;
                        if (pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT)
                            ShowVehiclePopup(pEntry->m_nUnit, pEntry->m_nArray, pList->m_nSide, m_ptPopup);
                    });
    MapUpdateRange(ID_PICK_UNIT_FIRST, ID_PICK_UNIT_FIRST + PICK_UNIT_MAX - 1,
                   [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    MapCommandRange(ID_PICK_LEVEL_FIRST, ID_PICK_LEVEL_FIRST + PICK_LEVEL_MAX - 1,
                    [this](UINT nId)
                    {
                        if (!m_bLevelListPending)
                            return;
                        // Moving the names out and then clearing the member leaves it empty, since
                        // a moved-from vector's contents are unspecified. A later command then
                        // finds no stale names.
                        const std::vector<CString> names = std::move(m_levelNames);
                        m_levelNames.clear();
                        m_bLevelListPending = FALSE;
                        const size_t nEntry = nId - ID_PICK_LEVEL_FIRST;
                        CKDRDoc* pDoc = GetDocument();
                        CHierarchyPlatoon* pElement = pDoc != nullptr && nEntry < names.size()
                                                          ? pDoc->GetSelectedElement(names[nEntry])
                                                          : nullptr;
                        if (pElement != nullptr)
                            ShowUnitPopup(pElement, m_ptPopup);
                    });
    MapUpdateRange(ID_PICK_LEVEL_FIRST, ID_PICK_LEVEL_FIRST + PICK_LEVEL_MAX - 1,
                   [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });

    // ---- Pass Units ----
    auto session = []() -> CMultiplayerSession*
    {
        CKDRApp* pApp = GetKDRApp();
        return pApp != nullptr && pApp->IsMultiplayer() ? pApp->GetSession() : nullptr;
    };
    // The offset of the command ID from ID_PASS_UNITS_FIRST is the player index given to
    // PassSelectionToPlayer. Outside a multiplayer game the command does nothing.
    MapCommandRange(ID_PASS_UNITS_FIRST, ID_PASS_UNITS_FIRST + PASS_UNITS_MAX - 1,
                    [this, session](UINT nId)
                    {
                        CMultiplayerSession* pSession = session();
                        CKDRDoc* pDoc = GetDocument();
                        if (pSession == nullptr || pDoc == nullptr)
                            return;
                        pDoc->PassSelectionToPlayer(m_pSelection, static_cast<int>(nId - ID_PASS_UNITS_FIRST), m_bSelectUnits,
                                                    m_bSelectObstacles, m_bSelectHoles);
                        // The selection is cleared only when at least one kind of selection was
                        // switched on, since only those kinds were passed.
                        if (m_bSelectUnits || m_bSelectObstacles || m_bSelectHoles)
                            ClearSelection();
                        // Marks the session as having output to send.
                        pSession->SetOutputPending();
                    });
    MapUpdateRange(ID_PASS_UNITS_FIRST, ID_PASS_UNITS_FIRST + PASS_UNITS_MAX - 1,
                   [this, session](CCmdUI* pCmdUI)
                   {
                       CKDRApp* pApp = GetKDRApp();
                       // pApp is dereferenced only after session() returned non-null, which cannot
                       // happen when pApp is null. Passing is therefore allowed only in a
                       // multiplayer deployment phase with the clock stopped and something
                       // selected.
                       pCmdUI->Enable(session() != nullptr && pApp->IsDeploymentPhase() && !pApp->IsClockRunning() &&
                                      (m_bSelectUnits || m_bSelectObstacles || m_bSelectHoles) &&
                                      m_pSelection != nullptr);
                   });

    RegisterVehiclePopupCommands();
    RegisterElementPopupCommands();
}
