/*
 * Implements the tree control of the hierarchy window: label edits rename the matching hierarchy
 * object after a check over the whole side, drags move a branch once the hierarchy's ApplyDrop
 * accepts the move, and clicks or right clicks hand the selection to the play service or open a
 * menu. A tree item is tied to its object only by its label text, so nearly every handler looks
 * the object up with FindByName on m_pHierarchy. The m_bEditing and m_bDragging states are
 * mirrored into the play service through ChangeTreeLabelEdits and SetTreeDrag, and each path that
 * ends an edit or a drag undoes that mirroring exactly once. The hierarchy is changed first, and
 * the tree follows only when the hierarchy accepted the change.
 */
#include "hierarchy/HierarchyTreeCtrl.h"

#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyDlg.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyLevels.h"
#include "hierarchy/TaskOrg.h"
#include "platform/ui/App.h"
#include "platform/ui/Command.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/UiService.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"

#include <memory>

CHierarchyTreeCtrl::CHierarchyTreeCtrl() = default;

CHierarchyTreeCtrl::~CHierarchyTreeCtrl()
{
    // If the control dies while m_bEditing is still set, the edit count taken in OnBeginLabelEdit
    // is given back here; otherwise the play service would keep counting an edit that no longer
    // exists.
    delete m_pDragImage;
    if (m_bEditing)
    {
        if (CPlayService* pPlay = GetPlayService())
            pPlay->ChangeTreeLabelEdits(-1);
    }
}

void CHierarchyTreeCtrl::RegisterMenus()
{
    // The function-local flag makes registration happen once per process, so OnRButtonDown can
    // call this before every menu load at no cost.
    static bool bDone = false;
    if (bDone)
        return;
    bDone = true;
    CMenu::RegisterMenuResource(
        IDR_TREE_ELEMENT_POPUP,
        {MenuPopup("Element", {MenuItem("&Info...", ID_TREE_ELEMENT_INFO), MenuItem("&Rejoin", ID_TREE_REJOIN),
                               MenuItem("&Detach", ID_TREE_DETACH)})});
    CMenu::RegisterMenuResource(IDR_TREE_NOWHERE_POPUP,
                                {MenuPopup("Hierarchy", {MenuItem("&Recall Detached", ID_TREE_REJOIN)})});
}

// ---------------------------------------------------------------------------
// Renaming

BOOL CHierarchyTreeCtrl::OnBeginLabelEdit(HTREEITEM item)
{
    // The old label is the key that OnEndLabelEdit uses to find the object, because the item
    // carries no other link to it.
    m_strBeforeEdit = GetItemText(item);
    // The guard keeps a second begin without an end from raising the play service's count twice.
    if (!m_bEditing)
    {
        m_bEditing = TRUE;
        if (CPlayService* pPlay = GetPlayService())
            pPlay->ChangeTreeLabelEdits(+1);
    }
    return TRUE;
}

BOOL CHierarchyTreeCtrl::OnEndLabelEdit(HTREEITEM item, const CString* newText)
{
    // The count is released before any early return, so a cancelled, unchanged or refused edit
    // still undoes the increment made by OnBeginLabelEdit.
    if (m_bEditing)
    {
        m_bEditing = FALSE;
        if (CPlayService* pPlay = GetPlayService())
            pPlay->ChangeTreeLabelEdits(-1);
    }
    if (newText == nullptr)
        return TRUE;  // cancelled: nothing changes
    // Returning FALSE keeps the old label in the tree; an unchanged name needs no work.
    if (*newText == m_strBeforeEdit || m_pHierarchy == nullptr)
        return FALSE;
    // A blank name would leave the item linked to nothing.
    CString strTrimmed = *newText;
    strTrimmed.Trim();
    if (strTrimmed.IsEmpty())
        return FALSE;
    int nLevel = 0;
    // The lookup uses the label as it was before the edit; nLevel then decides which cast below
    // applies.
    CObject* pObject = m_pHierarchy->FindByName(m_strBeforeEdit, nLevel);
    if (pObject == nullptr)
        return FALSE;
    // The name must be free on the whole side this copy holds: the
    // player's team-mates' elements and units are found by name here too.
    // What bears it may be nowhere in this tree (a team-mate's platoon, a
    // unit renamed in the tree), so the player is told what it is.
    CString strBearer;
    // BearerOfName skips pObject, so the item never collides with its own name; without units only
    // the hierarchy is checked, and the message falls back to a generic description.
    if (m_pUnits != nullptr)
        strBearer = m_pUnits->BearerOfName(*m_pHierarchy, *newText, {pObject});
    else if (m_pHierarchy->NameInUse(*newText, pObject))
        strBearer = "another item of this side";
    if (!strBearer.IsEmpty())
    {
        GetUiService().MessageBox(this, "\"" + *newText + "\" cannot be used: " + strBearer +
                                            " bears that name.\nNames are unique within a side.",
                                  "Unit Hierarchy", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Every level that is not an element, companies included, is written through
    // CHierarchyPlatoon.
    if (nLevel == HIERARCHY_ELEMENT)
        static_cast<CHierarchyElement*>(pObject)->m_strName = *newText;
    else
        static_cast<CHierarchyPlatoon*>(pObject)->m_strName = *newText;
    // The orders that name it find it by its new name.
    if (m_pUnits != nullptr)
        m_pUnits->FollowRename(*m_pHierarchy, m_strBeforeEdit, *newText);
    else
        CKDRUnits::FollowRenames({m_pHierarchy}, {{m_strBeforeEdit, *newText}});
    // The label changes only after the object and its orders carry the new name, so the label and
    // the object name stay equal for later lookups.
    SetItemText(item, *newText);
    // A longer name is shown whole at once, not at the window's next opening.
    if (CHierarchyDlg* pDialog = m_pHierarchy->m_pDialog; pDialog != nullptr && pDialog->IsWindow())
        pDialog->FitToItems();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Dragging

void CHierarchyTreeCtrl::OnBeginDrag(HTREEITEM item, CPoint point)
{
    m_bDragging = TRUE;
    m_hDragItem = item;
    m_hDropTarget = nullptr;
    int nLevel = 0;
    CObject* pObject = m_pHierarchy != nullptr ? m_pHierarchy->FindByName(GetItemText(item), nLevel) : nullptr;
    const BOOL bMarked = (nLevel == HIERARCHY_ELEMENT && static_cast<CHierarchyElement*>(pObject)->m_bMarked) ||
                         (nLevel == HIERARCHY_PLATOON && static_cast<CHierarchyPlatoon*>(pObject)->m_bMarked);
    // Companies and marked elements or platoons cannot be dragged; once the state is cleared,
    // OnMouseMove and OnLButtonUp fall through to the base control.
    if (pObject == nullptr || nLevel == HIERARCHY_COMPANY || bMarked)
    {
        m_bDragging = FALSE;
        m_hDragItem = nullptr;
        return;
    }
    // Any image left over from an earlier drag is freed before a new one replaces it.
    delete m_pDragImage;
    m_pDragImage = CreateDragImage(item);
    // Without an image the drag still runs, only without the moving picture.
    if (m_pDragImage != nullptr)
    {
        CImageList::DragShowNolock(TRUE);
        m_pDragImage->BeginDrag(0, CPoint(0, 0));
        CImageList::DragEnter(this, point);
    }
    // SetTreeDrag marks a drag from this dialog as under way; EndDrag clears the mark again.
    if (CPlayService* pPlay = GetPlayService())
        pPlay->SetTreeDrag(m_pHierarchy->m_pDialog);
    // Capturing the mouse keeps moves and the button-up coming here even outside the tree.
    SetCapture();
}

void CHierarchyTreeCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_bDragging)
    {
        CTreeCtrl::OnMouseMove(flags, point);
        return;
    }
    CImageList::DragMove(point);
    // The target is cleared on every move, so a release over empty space gives ApplyDrop an empty
    // target name.
    m_hDropTarget = nullptr;
    UINT nHit = 0;
    const HTREEITEM hItem = HitTest(point, &nHit);
    if (hItem != nullptr && (nHit & TVHT_ONITEM) != 0)
    {
        // The drag image is hidden while the highlight changes and is shown again afterwards, so
        // the tree can repaint underneath it.
        CImageList::DragLeave(this);
        SelectDropTarget(hItem);
        m_hDropTarget = hItem;
        CImageList::DragEnter(this, point);
    }
    else
    {
        SelectDropTarget(nullptr);
    }
}

void CHierarchyTreeCtrl::EndDrag()
{
    // This is the shared tail of a finished or aborted drag; the callers end the image-list drag
    // and free the image themselves.
    ReleaseCapture();
    m_bDragging = FALSE;
    SelectDropTarget(nullptr);
    if (CPlayService* pPlay = GetPlayService())
        pPlay->SetTreeDrag(nullptr);
}

void CHierarchyTreeCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_bDragging)
    {
        CTreeCtrl::OnLButtonUp(flags, point);
        return;
    }
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    delete m_pDragImage;
    m_pDragImage = nullptr;

    // Onto itself, into its own subtree, or where it already is: refused.
    BOOL bRefused = m_hDropTarget == m_hDragItem || GetParentItem(m_hDragItem) == m_hDropTarget;
    // Walking up from the target finds whether the dragged item is one of its ancestors. For
    // example, dragging platoon P onto its own element E gives h=E and then h=P, so the drop is
    // refused.
    for (HTREEITEM h = m_hDropTarget; h != nullptr && !bRefused; h = GetParentItem(h))
        bRefused = h == m_hDragItem;
    BOOL bToRoot = FALSE;
    if (!bRefused && m_pHierarchy != nullptr)
    {
        CKDRGameMap* pMap = nullptr;
        CKDRObstacles* pObstacles = nullptr;
        CKDRHoles* pHoles = nullptr;
        CKDRDatabase* pDatabase = nullptr;
        // With no play service the map, obstacle, hole and database pointers stay null and are
        // passed to ApplyDrop as null.
        if (const CPlayService* pPlay = GetPlayService())
        {
            pPlay->GetTreeDropContext(pMap, pObstacles, pHoles);
            pDatabase = pPlay->GetDatabase();
        }
        const CString strTarget = m_hDropTarget != nullptr ? GetItemText(m_hDropTarget) : CString();
        // The hierarchy moves the object first; bToRoot reports whether it went to the top level,
        // which makes TVI_ROOT the new parent in the tree.
        if (m_pHierarchy->ApplyDrop(GetItemText(m_hDragItem), strTarget, bToRoot, m_pUnits, pMap, pDatabase,
                                    pObstacles, pHoles))
        {
            const HTREEITEM hNewParent = bToRoot ? TVI_ROOT : m_hDropTarget;
            // The branch is copied before the original is deleted, because CopyTreeBranch reads
            // the old subtree while it copies.
            CopyTreeBranch(m_hDragItem, hNewParent, DropPlace(hNewParent, GetItemText(m_hDragItem)));
            DeleteItem(m_hDragItem);
        }
        else
        {
            // A move the hierarchy refuses leaves both the hierarchy and the tree unchanged and
            // ends in a beep.
            bRefused = TRUE;
        }
    }
    if (bRefused)
        MessageBeep(MB_BEEP_DEFAULT);
    // The handles are cleared on every path, so a later mouse move cannot point at a deleted item.
    m_hDragItem = nullptr;
    m_hDropTarget = nullptr;
    EndDrag();
}

HTREEITEM CHierarchyTreeCtrl::DropPlace(HTREEITEM hNewParent, const CString& strDragged)
{
    // Root-level drops, and every case that is not an element moving into a company, append the
    // item at the end.
    if (m_pHierarchy == nullptr || hNewParent == TVI_ROOT)
        return TVI_LAST;
    // A company shows its own elements first, then its platoons; every
    // other holder its children in their order, the moved one last.
    int nLevel = 0;
    int nParentLevel = 0;
    if (m_pHierarchy->FindByName(strDragged, nLevel) == nullptr || nLevel != HIERARCHY_ELEMENT ||
        m_pHierarchy->FindByName(GetItemText(hNewParent), nParentLevel) == nullptr ||
        nParentLevel != HIERARCHY_COMPANY)
        return TVI_LAST;
    // For a company whose children are E1, E2, P1 and P2, hAfter ends at E2, so the moved element
    // lands between E2 and P1. With no element children it stays TVI_FIRST and goes before all
    // platoons.
    HTREEITEM hAfter = TVI_FIRST;
    for (HTREEITEM h = GetChildItem(hNewParent); h != nullptr; h = GetNextSiblingItem(h))
    {
        int nChildLevel = 0;
        if (m_pHierarchy->FindByName(GetItemText(h), nChildLevel) != nullptr && nChildLevel == HIERARCHY_ELEMENT)
            hAfter = h;
    }
    return hAfter;
}

HTREEITEM CHierarchyTreeCtrl::CopyTreeBranch(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hAfter)
{
    // The whole label: it is the item's only link to its object, and a
    // name cut short would find nothing.
    const CString strText = GetItemText(hItem);
    int nImage = 0;
    int nSelected = 0;
    GetItemImage(hItem, nImage, nSelected);
    // Where the tree made again from the hierarchy shows it: the copies of
    // a side agree on the order of every tree, whichever made its own.
    const HTREEITEM hNew = InsertItem(strText, nImage, nSelected, hNewParent, hAfter);
    // The next sibling is read before hChild is copied and deleted, because the handle is gone
    // afterwards. Each child is rebuilt under hNew, appended, so the original order is kept.
    for (HTREEITEM hChild = GetChildItem(hItem); hChild != nullptr;)
    {
        const HTREEITEM hNext = GetNextSiblingItem(hChild);
        CopyTreeBranch(hChild, hNew, TVI_LAST);
        DeleteItem(hChild);
        hChild = hNext;
    }
    // The hierarchy's object is moved from the old handle to the new one before the caller deletes
    // the old item.
    if (m_pHierarchy != nullptr)
        m_pHierarchy->SetTreeItemHandle(hItem, hNew);
    return hNew;
}

// ---------------------------------------------------------------------------
// Clicks and the menu

void CHierarchyTreeCtrl::HandOverSelection(BOOL bDouble)
{
    if (m_pHierarchy == nullptr)
        return;
    // The list is owned here until IssueOrderFromTree succeeds, and every early return frees it
    // through the unique_ptr.
    auto pList = std::make_unique<CTaskOrgArray>();
    pList->m_nSide = m_pHierarchy->m_nSide;
    CHierarchyPlatoon* pContainer = nullptr;
    // Nothing is handed over when the hierarchy cannot build a selection or the selection is
    // empty.
    if (!m_pHierarchy->SelectedToTaskOrg(pContainer, pList.get(), bDouble) || pList->GetSize() == 0)
        return;
    CHierarchyPlatoon* pElement = pContainer;
    CPlayService* pPlay = GetPlayService();
    DWORD dwToggle = 0;
    if (pPlay == nullptr || !pPlay->IssueOrderFromTree(pList.get(), pElement, bDouble, dwToggle))
        return;
    // The view holds the list now.
    CTaskOrgArray* pTaken = pList.release();
    pPlay->ToggleOrderFromTree(dwToggle, pTaken, bDouble);
}

void CHierarchyTreeCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    // The selection is saved before the base handler runs, so only a click on an item that was
    // already selected hands over its units; the click that first selects an item, and
    // Ctrl-clicks, do nothing more.
    const HTREEITEM hBefore = GetSelectedItem();
    CTreeCtrl::OnLButtonDown(flags, point);
    UINT nHit = 0;
    const HTREEITEM hItem = HitTest(point, &nHit);
    if (hItem == nullptr || (nHit & TVHT_ONITEM) == 0 || hItem != hBefore || hItem != GetSelectedItem() ||
        (flags & MK_CONTROL) != 0)
        return;
    HandOverSelection(FALSE);
}

void CHierarchyTreeCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    CTreeCtrl::OnLButtonDblClk(flags, point);
    UINT nHit = 0;
    const HTREEITEM hItem = HitTest(point, &nHit);
    // A double click counts only on the item it left selected, and never with Ctrl held.
    if (hItem == nullptr || (nHit & TVHT_ONITEM) == 0 || hItem != GetSelectedItem() || (flags & MK_CONTROL) != 0)
        return;
    HandOverSelection(TRUE);
}

void CHierarchyTreeCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    // RegisterMenus ensures that the element menu and the menu for a click on no item exist before
    // LoadMenu asks for them.
    CTreeCtrl::OnRButtonDown(flags, point);
    RegisterMenus();
    UINT nHit = 0;
    const HTREEITEM hItem = HitTest(point, &nHit);
    UINT nMenu = IDR_TREE_NOWHERE_POPUP;
    // The name is cleared first, so a click on empty space leaves no stale name from an earlier
    // click.
    m_strRightClicked.Empty();
    if (hItem != nullptr && (nHit & TVHT_ONITEM) != 0)
    {
        SelectItem(hItem);
        m_strRightClicked = GetItemText(hItem);
        int nLevel = 0;
        CObject* pObject = m_pHierarchy != nullptr ? m_pHierarchy->FindByName(m_strRightClicked, nLevel) : nullptr;
        // An item whose label matches no object gets no menu at all.
        if (pObject == nullptr)
            return;
        if (nLevel == HIERARCHY_ELEMENT)
        {
            nMenu = IDR_TREE_ELEMENT_POPUP;
        }
        else
        {
            auto* pContainer = static_cast<CHierarchyPlatoon*>(pObject);
            // A container supplies its own menu id and fills the menu using m_pUnits;
            // TREE_MENU_NONE or a failed fill opens nothing.
            const int nId = pContainer->GetTreeMenuId();
            if (nId == TREE_MENU_NONE)
                return;
            CMenu menu;
            if (!menu.LoadMenu(static_cast<UINT>(nId)) || !pContainer->FillTreeMenu(&menu, m_pUnits))
                return;
            CPoint ptScreen = point;
            ClientToScreen(&ptScreen);
            if (CMenu* pPopup = menu.GetSubMenu(0))
                pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, AfxGetMainWnd());
            return;
        }
    }
    // This is reached for elements and for clicks on no item, with nMenu choosing between the two
    // fixed popups.
    CMenu menu;
    if (!menu.LoadMenu(nMenu))
        return;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, AfxGetMainWnd());
}

void CHierarchyTreeCtrl::OnDestroy()
{
    // A rename or a drag under way ends with the window: the map's keys
    // and tips wait on them otherwise, and the window made again would
    // find them standing.
    if (m_bEditing)
    {
        m_bEditing = FALSE;
        if (CPlayService* pPlay = GetPlayService())
            pPlay->ChangeTreeLabelEdits(-1);
    }
    // An open drag is torn down as OnLButtonUp would tear it down, but no drop is applied.
    if (m_bDragging)
    {
        CImageList::DragLeave(this);
        CImageList::EndDrag();
        delete m_pDragImage;
        m_pDragImage = nullptr;
        m_hDragItem = nullptr;
        m_hDropTarget = nullptr;
        EndDrag();
    }
    // The previous normal image list returned by SetImageList is deleted, so the tree owns that
    // list.
    delete SetImageList(nullptr, TVSIL_NORMAL);
    CTreeCtrl::OnDestroy();
}
