#pragma once
// The "Unit Hierarchy" window of one side's hierarchy, owned by that
// hierarchy: one tree of the side's elements, platoons and companies with
// their symbol pictures. The item selected in it is the target of the
// orders of the menus; the tree's own mouse and editing work is
// CHierarchyTreeCtrl's. The window is created when shown and destroyed when
// hidden (the object stays), so the tree is built afresh each time; it
// appears at the top left of the map without taking the focus from it,
// wide enough to show every item's name whole at its indentation.
// While one of its items is dragged it sets the application's tree-drag
// state, and the application's idle step lets it scroll its tree at the
// cursor (AutoScrollTree).

#include "hierarchy/HierarchyTreeCtrl.h"
#include "platform/core/CString.h"
#include "platform/ui/Dialog.h"

class CHierarchyArray;
class CKDRUnits;
class CWnd;

constexpr UINT IDD_HIERARCHY_TREE = 154;
constexpr UINT IDC_HIERARCHY_TREE = 1239;
// The tool-window bit the window reports when it closes.
constexpr int HIERARCHY_TREE_TOOL_WINDOW = 8;
// The auto-scroll band along each edge of the tree, in pixels.
constexpr int TREE_SCROLL_EDGE = 10;

class CHierarchyDlg : public CDialog
{
public:
    explicit CHierarchyDlg(CHierarchyArray* pOwner = nullptr);
    ~CHierarchyDlg() override;
    CHierarchyDlg(const CHierarchyDlg&) = delete;
    CHierarchyDlg& operator=(const CHierarchyDlg&) = delete;

    // Creates the window for the owner window with the hierarchy and the
    // units component.
    void Show(CWnd* pOwner, CHierarchyArray* pHierarchy, CKDRUnits* pUnits);
    // Destroys the window (the object stays).
    void Hide();
    BOOL IsShown() const { return m_bShown && IsWindow(); }
    // Destroyed and made again, so the tree is built afresh.
    void Recreate();
    // Whether a tree window can appear on the screen.
    virtual BOOL CanShowWindow() const { return TRUE; }

    // Scrolls the tree by one line or column when the screen point lies
    // within the edge band.
    void AutoScrollTree(int nScreenX, int nScreenY);
    // The tree while the window is open; null otherwise.
    CTreeCtrl* GetTreeCtrl() const;
    CHierarchyTreeCtrl& GetTree() { return m_tree; }
    // The text of the item the last right click in the tree hit; empty
    // when it hit none.
    CString GetRightClickedText() const { return m_tree.m_strRightClicked; }

    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnClose() override;
    void OnDestroy() override;

    CHierarchyArray* m_pOwner;  // not owned
    CWnd* m_pParent = nullptr;     // not owned
    CKDRUnits* m_pUnits = nullptr;  // not owned
    BOOL m_bShown = FALSE;

    // As wide as the tree's items need, within the screen.
    void FitToItems();

private:

    CHierarchyTreeCtrl m_tree;
};
