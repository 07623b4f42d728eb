#pragma once
// The tree of the "Unit Hierarchy" window. Through it the player
// reorganises a side: an element or platoon dragged onto a platoon, a
// company or empty space moves there in the hierarchy (refused with a beep
// when the hierarchy refuses it); renaming an item renames its object; a
// right click opens the item's command menu; a click on the already
// selected platoon or company hands its units to the map's pending order.
// Every change goes to the hierarchy first and shows in the tree only
// when the hierarchy took it.
//
// While a label is edited the keys go to the editor (Enter ends it, Escape
// cancels it), not to the map; otherwise the map's keys work here too.

#include "platform/core/CString.h"
#include "platform/ui/TreeCtrl.h"

class CHierarchyArray;
class CImageList;
class CKDRUnits;

// The element menu of the tree, and the menu of a click on no item.
constexpr UINT IDR_TREE_ELEMENT_POPUP = 278;
constexpr UINT IDR_TREE_NOWHERE_POPUP = 284;
constexpr UINT ID_TREE_ELEMENT_INFO = 33216;
constexpr UINT ID_TREE_REJOIN = 33212;
constexpr UINT ID_TREE_DETACH = 33329;
// A container's menu id that means no menu.
constexpr int TREE_MENU_NONE = 999;

class CHierarchyTreeCtrl : public CTreeCtrl
{
public:
    CHierarchyTreeCtrl();
    ~CHierarchyTreeCtrl() override;

    // Registers the menus 278 and 284; calling it again changes nothing.
    static void RegisterMenus();

    BOOL OnBeginLabelEdit(HTREEITEM item) override;
    BOOL OnEndLabelEdit(HTREEITEM item, const CString* newText) override;
    void OnBeginDrag(HTREEITEM item, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnDestroy() override;

    // Copies the item under the new parent after hAfter (TVI_FIRST,
    // TVI_LAST or an item), its subtree in its order, deleting the old
    // items; the objects learn their new items.
    HTREEITEM CopyTreeBranch(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hAfter);
    // Where a tree made from the hierarchy shows the object of that name
    // among the new parent's children once a drop put it there: the item to
    // insert after, TVI_FIRST or TVI_LAST.
    HTREEITEM DropPlace(HTREEITEM hNewParent, const CString& strDragged);
    BOOL IsDragging() const { return m_bDragging; }

    CKDRUnits* m_pUnits = nullptr;         // not owned
    CHierarchyArray* m_pHierarchy = nullptr;  // not owned
    CString m_strBeforeEdit;
    CString m_strRightClicked;

private:
    // The click and the double click: the selection's units to the map.
    void HandOverSelection(BOOL bDouble);
    void EndDrag();

    BOOL m_bDragging = FALSE;
    HTREEITEM m_hDragItem = nullptr;
    HTREEITEM m_hDropTarget = nullptr;
    CImageList* m_pDragImage = nullptr;
    BOOL m_bEditing = FALSE;
};
