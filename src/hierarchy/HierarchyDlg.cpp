#include "hierarchy/HierarchyDlg.h"

#include "hierarchy/HierarchyArray.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ImageList.h"
#include "shell/DrawService.h"
#include "shell/ReportService.h"

#include <algorithm>
#include <set>

CHierarchyDlg::CHierarchyDlg(CHierarchyArray* pOwner) : CDialog(IDD_HIERARCHY_TREE), m_pOwner(pOwner)
{
    BindControl(IDC_HIERARCHY_TREE, m_tree);
    m_bForwardAccelerators = true;
    m_bShowInactive = true;
}

void CHierarchyDlg::OnDestroy()
{
    // The pictures belong to the tree and go with its window.
    if (m_tree.IsWindow())
        delete m_tree.SetImageList(nullptr, TVSIL_NORMAL);
    CDialog::OnDestroy();
}

CHierarchyDlg::~CHierarchyDlg()
{
    if (IsWindow())
        DestroyWindow();
    else
        delete m_tree.GetImageList(TVSIL_NORMAL);  // its window went with its owner's
}

namespace
{
// The window's size before its tree is filled; it widens to its items.
constexpr int TREE_WINDOW_WIDTH = 220;
constexpr int TREE_WINDOW_HEIGHT = 360;
}  // namespace

void CHierarchyDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Unit Hierarchy").Size(TREE_WINDOW_WIDTH, TREE_WINDOW_HEIGHT);
    t.TreeCtrl(IDC_HIERARCHY_TREE, 0, 0, TREE_WINDOW_WIDTH, TREE_WINDOW_HEIGHT,
               TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS);
}

void CHierarchyDlg::FitToItems()
{
    // Every name whole at its depth, even in a branch opened later: a name
    // cut short hides which platoon or vehicle the player is ordering.
    const int nWidth = std::max(TREE_WINDOW_WIDTH, ControlWidthForLines(m_tree.GetWidestItemWidth()));
    CRect rc;
    GetClientRect(&rc);
    if (nWidth == rc.Width())
        return;
    SetWindowPos(nullptr, 0, 0, nWidth, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_tree.MoveWindow(0, 0, nWidth, rc.Height());
}

void CHierarchyDlg::Show(CWnd* pOwner, CHierarchyArray* pHierarchy, CKDRUnits* pUnits)
{
    m_pParent = pOwner;
    m_pOwner = pHierarchy;
    m_pUnits = pUnits;
    if (IsWindow())
        return;
    m_bShown = Create(IDD_HIERARCHY_TREE, pOwner);
}

void CHierarchyDlg::Hide()
{
    if (IsWindow())
        DestroyWindow();
    m_bShown = FALSE;
}

namespace
{
// The texts of the open branches below the item.
void CollectExpanded(const CTreeCtrl& tree, HTREEITEM hFirst, std::set<CString>& texts)
{
    for (HTREEITEM h = hFirst; h != nullptr; h = tree.GetNextSiblingItem(h))
    {
        if (tree.IsItemExpanded(h))
            texts.insert(tree.GetItemText(h));
        CollectExpanded(tree, tree.GetChildItem(h), texts);
    }
}

// Opens the branches of those texts below the item; the item of the
// selected text to hSelected.
void ExpandAgain(CTreeCtrl& tree, HTREEITEM hFirst, const std::set<CString>& texts, const CString& strSelected,
                 HTREEITEM& hSelected)
{
    for (HTREEITEM h = hFirst; h != nullptr; h = tree.GetNextSiblingItem(h))
    {
        const CString strText = tree.GetItemText(h);
        if (texts.count(strText) != 0)
            tree.Expand(h, TVE_EXPAND);
        if (!strSelected.IsEmpty() && strText == strSelected)
            hSelected = h;
        ExpandAgain(tree, tree.GetChildItem(h), texts, strSelected, hSelected);
    }
}
}  // namespace

void CHierarchyDlg::Recreate()
{
    // The player keeps his place: the branches he opened and the item he
    // selected, where they still stand.
    std::set<CString> expanded;
    CString strSelected;
    if (CTreeCtrl* pTree = GetTreeCtrl())
    {
        // A rename under way is taken as Enter takes it, before the tree goes.
        if (pTree->IsEditingLabel())
            pTree->EndEditLabelNow(FALSE);
        CollectExpanded(*pTree, pTree->GetRootItem(), expanded);
        if (const HTREEITEM hSelected = pTree->GetSelectedItem())
            strSelected = pTree->GetItemText(hSelected);
    }
    Hide();
    Show(m_pParent, m_pOwner, m_pUnits);
    if (CTreeCtrl* pTree = GetTreeCtrl())
    {
        HTREEITEM hSelected = nullptr;
        ExpandAgain(*pTree, pTree->GetRootItem(), expanded, strSelected, hSelected);
        if (hSelected != nullptr)
            pTree->SelectItem(hSelected);
    }
}

CTreeCtrl* CHierarchyDlg::GetTreeCtrl() const
{
    return IsShown() && m_tree.IsWindow() ? const_cast<CHierarchyTreeCtrl*>(&m_tree) : nullptr;
}

BOOL CHierarchyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CHierarchyTreeCtrl::RegisterMenus();
    const CDrawService* pDraw = GetDrawService();
    CWnd* pView = pDraw != nullptr ? pDraw->GetMapViewWnd() : nullptr;
    int nTop = 0;
    if (pView != nullptr && pView->IsWindow())
    {
        CRect rcView;
        pView->GetClientRect(&rcView);
        pView->ClientToScreen(&rcView);
        nTop = rcView.top;
    }
    if (m_pOwner != nullptr)
    {
        m_tree.m_pHierarchy = m_pOwner;
        m_tree.m_pUnits = m_pUnits;
        CImageList* pImages =
            m_pOwner->BuildImageList(pDraw != nullptr ? pDraw->GetSymbolCatalogue() : nullptr, &m_pOwner->m_astrSymbolNames);
        if (pImages != nullptr)
        {
            delete m_tree.SetImageList(pImages, TVSIL_NORMAL);
            m_pOwner->FillTree(&m_tree);
        }
    }
    FitToItems();
    SetWindowPos(&wndTopMost, 0, nTop, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return FALSE;
}

void CHierarchyDlg::OnCancel()
{
    // Escape ends a label edit in the tree, never the window.
    if (m_tree.IsEditingLabel())
        return;
    OnClose();
}

void CHierarchyDlg::OnClose()
{
    if (CReportService* pReports = GetReportService())
        pReports->OnToolWindowClosed(HIERARCHY_TREE_TOOL_WINDOW);
    Hide();
}

void CHierarchyDlg::AutoScrollTree(int nScreenX, int nScreenY)
{
    if (!m_tree.IsWindow() || !m_tree.IsWindowEnabled())
        return;
    CPoint pt(nScreenX, nScreenY);
    m_tree.ScreenToClient(&pt);
    CRect rc;
    m_tree.GetClientRect(&rc);
    BOOL bScrolled = FALSE;
    if (pt.y >= rc.bottom - TREE_SCROLL_EDGE && m_tree.GetScrollPos(SB_VERT) < m_tree.GetScrollLimit(SB_VERT))
        bScrolled = m_tree.ScrollLine(SB_VERT, TRUE);
    else if (pt.y < rc.top + TREE_SCROLL_EDGE + 1 && m_tree.GetScrollPos(SB_VERT) > 0)
        bScrolled = m_tree.ScrollLine(SB_VERT, FALSE);
    if (pt.x >= rc.right - TREE_SCROLL_EDGE && m_tree.GetScrollPos(SB_HORZ) < m_tree.GetScrollLimit(SB_HORZ))
        bScrolled = m_tree.ScrollLine(SB_HORZ, TRUE) || bScrolled;
    else if (pt.x < rc.left + TREE_SCROLL_EDGE + 1 && m_tree.GetScrollPos(SB_HORZ) > 0)
        bScrolled = m_tree.ScrollLine(SB_HORZ, FALSE) || bScrolled;
    if (bScrolled)
        m_tree.UpdateWindow();
}
