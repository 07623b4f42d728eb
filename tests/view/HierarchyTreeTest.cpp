// The "Unit Hierarchy" window on the demo mission, driven through the real
// tree: it opens with the mission, its pictures follow the elements'
// states, items dragged with the mouse move in the hierarchy or are
// refused with a beep, labels are renamed, the tree scrolls at its edge
// during a drag, and its menu's orders reach the selected platoon.
#include "ViewDemoMap.h"

#include "database/KDRDatabase.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyDlg.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyLevels.h"
#include "hierarchy/TaskOrg.h"
#include "orders/UnitOrderArray.h"
#include "platform/ui/DC.h"
#include "platform/ui/Display.h"
#include "platform/ui/ImageList.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "view/ViewPopupIds.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

namespace
{
class CTreeMap : public CDemoMap
{
public:
    using CDemoMap::CDemoMap;

    CHierarchyArray& Own() { return *Doc().GetUnits()->m_pHierarchy[0]; }
    CHierarchyDlg& Dialog() { return *Own().m_pDialog; }
    CHierarchyTreeCtrl& Tree() { return Dialog().GetTree(); }

    HTREEITEM Item(const char* name, HTREEITEM hFrom = TVI_ROOT)
    {
        for (HTREEITEM h = Tree().GetChildItem(hFrom); h != nullptr; h = Tree().GetNextSiblingItem(h))
        {
            if (Tree().GetItemText(h) == name)
                return h;
            if (HTREEITEM hFound = Item(name, h))
                return hFound;
        }
        return nullptr;
    }
    QWidget* Viewport() { return static_cast<QTreeWidget*>(Tree().GetWidget())->viewport(); }
    QPoint Centre(HTREEITEM h)
    {
        Tree().EnsureVisible(h);
        CRect rc;
        Tree().GetItemRect(h, &rc, TRUE);
        return QPoint(rc.left + 6, (rc.top + rc.bottom) / 2);
    }
    void Send(QEvent::Type type, QPoint pt, Qt::MouseButtons held, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(type, pt, Viewport()->mapToGlobal(pt), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(Viewport(), &event);
    }
    // A right click on the item; the items of its menu's submenu of that
    // caption as the menu was shown (nothing chosen).
    std::vector<CString> RightClickSubmenu(HTREEITEM h, const char* pszSubmenu)
    {
        std::vector<CString> items;
        m_ui.ExpectPopupMenu(0,
                             [&items, pszSubmenu](CMenu& menu)
                             {
                                 for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
                                 {
                                     CMenu* pSub = menu.GetSubMenu(static_cast<int>(i));
                                     if (pSub == nullptr || menu.GetMenuString(i, MF_BYPOSITION) != pszSubmenu)
                                         continue;
                                     for (UINT k = 0; k < pSub->GetMenuItemCount(); ++k)
                                     {
                                         if (pSub->GetMenuItemID(static_cast<int>(k)) != 0)
                                             items.push_back(pSub->GetMenuString(k, MF_BYPOSITION));
                                     }
                                 }
                             });
        const QPoint pt = Centre(h);
        Send(QEvent::MouseButtonPress, pt, Qt::RightButton, Qt::RightButton);
        Send(QEvent::MouseButtonRelease, pt, Qt::NoButton, Qt::RightButton);
        CViewShell::Spin();
        return items;
    }
    // Presses on the item, moves to the target (an item, or empty space
    // below the last item) and releases there. A target out of view comes
    // into it while the item is dragged, as the tree scrolls at its edge.
    void Drag(const char* dragged, const char* target)
    {
        const QPoint start = Centre(Item(dragged));
        Send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        Send(QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 2), Qt::LeftButton);
        const QPoint to = target != nullptr ? Centre(Item(target)) : QPoint(start.x(), Viewport()->height() - 2);
        Send(QEvent::MouseMove, to, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // Every item resolves to an object whose container is the item's
    // parent's, and every object of the hierarchy has an item.
    void ExpectAgreement(HTREEITEM hParent = TVI_ROOT)
    {
        const CString strParent = hParent == TVI_ROOT ? CString() : Tree().GetItemText(hParent);
        for (HTREEITEM h = Tree().GetChildItem(hParent); h != nullptr; h = Tree().GetNextSiblingItem(h))
        {
            int nLevel = 0;
            CObject* pObject = Own().FindByName(Tree().GetItemText(h), nLevel);
            ASSERT_NE(pObject, nullptr) << Tree().GetItemText(h).GetString();
            const CHierarchyPlatoon* pContainer = hParent == TVI_ROOT ? &Own() : Own().FindContainerByName(strParent);
            ASSERT_NE(pContainer, nullptr) << strParent.GetString();
            bool bHeld = false;
            for (int i = 0; i < pContainer->GetSize(); ++i)
                bHeld = bHeld || pContainer->GetChild(i) == pObject;
            EXPECT_TRUE(bHeld) << Tree().GetItemText(h).GetString() << " under " << strParent.GetString();
            ExpectAgreement(h);
        }
    }
    int Beeps() { return m_ui.GetBeepCount(); }
};

int IndexIn(const CStringArray& names, const CString& strName)
{
    for (int i = 0; i < names.GetSize(); ++i)
        if (names.GetAt(i) == strName)
            return i;
    return -1;
}

int Image(CTreeCtrl& tree, HTREEITEM h)
{
    int nImage = 0;
    int nSelected = 0;
    tree.GetItemImage(h, nImage, nSelected);
    return nImage;
}

// A catalogue picture halved to the tree's image size as the tree draws
// it: one source pixel per image pixel, in RGB, transparent ones as -1.
std::vector<long> Halved(CPiece* pPiece, int nFrame, int cx, int cy)
{
    std::vector<long> pixels(static_cast<size_t>(cx) * cy, -1);
    CFrameSurface* pSurface = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    CDC* pSource = pSurface != nullptr ? pSurface->GetDC() : nullptr;
    if (pSource == nullptr)
        return pixels;
    const CRect rc = pSurface->GetFrameRect(nFrame);
    for (int j = 0; j < cy; ++j)
        for (int i = 0; i < cx; ++i)
        {
            const COLORREF cr = pSource->GetPixel(rc.left + i * rc.Width() / cx, rc.top + j * rc.Height() / cy);
            if (cr != RGB(255, 0, 255) && cr != CLR_INVALID)
                pixels[static_cast<size_t>(j) * cx + i] = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
        }
    pSurface->ReleaseDC();
    return pixels;
}

// Every own element of the open tree, by the mission's pictures: the
// picture it shows (a mounted team: its type's plain picture, since the
// tree shows the mounted one) holds every pixel of the friendly vehicle
// frame, and of its type's symbol where the frame leaves it free; the
// leader frames' border and a detached one's checkerboard are left out.
void ExpectEveryOwnElementFramedAsFriendly(CTreeMap& map, const std::string& when)
{
    CHierarchyArray& own = map.Own();
    CTreeCtrl& tree = map.Tree();
    CImageList* pImages = tree.GetImageList();
    ASSERT_NE(pImages, nullptr) << when;
    const CSize size = pImages->GetImageSize();
    int nFrame = 0;
    CPiece* pFriendly = map.App().GetSymbolCatalogue()->FindNamedPicture("Friendly Vehicle", &nFrame);
    ASSERT_NE(pFriendly, nullptr);
    const std::vector<long> frame = Halved(pFriendly, nFrame, size.cx, size.cy);
    CPieceArray* pPieces = map.Doc().GetDatabase()->GetPieceArray();
    ASSERT_NE(pPieces, nullptr);
    constexpr int kBorder = 3;
    int nElements = 0;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM hParent)
    {
        for (HTREEITEM h = tree.GetChildItem(hParent); h != nullptr; h = tree.GetNextSiblingItem(h))
        {
            walk(h);
            int nLevel = 0;
            const auto* pElement = dynamic_cast<CHierarchyElement*>(own.FindByName(tree.GetItemText(h), nLevel));
            if (pElement == nullptr || nLevel != HIERARCHY_ELEMENT)
                continue;
            ++nElements;
            const std::string name = when + ": " + pElement->m_strName.GetString();
            const int nEntry = IndexIn(own.m_astrSymbolNames, pElement->m_strSymbolType + " vehicle");
            ASSERT_GE(nEntry, 0) << name;
            ASSERT_FALSE(pElement->m_bDestroyed) << name;
            int nImage = Image(tree, h);
            if (pElement->m_bMounted)
                nImage = 8 * nEntry;
            ASSERT_EQ(nImage / 8, nEntry) << name;
            const QImage* pImage = pImages->GetImage(nImage);
            ASSERT_NE(pImage, nullptr) << name;
            int nTypeFrame = 0;
            CPiece* pType = pPieces->FindNamedPicture(pElement->m_strSymbolType, &nTypeFrame);
            ASSERT_NE(pType, nullptr) << name;
            const std::vector<long> type = Halved(pType, nTypeFrame, size.cx, size.cy);
            // A detached element's checkerboard covers every second pixel.
            const bool bChecked = nImage % 4 == 3;
            int nWrong = 0;
            int nFramePixels = 0;
            for (int y = kBorder; y < size.cy - kBorder; ++y)
                for (int x = kBorder + (bChecked && (kBorder + y) % 2 == 0 ? 1 : 0); x < size.cx - kBorder;
                     x += bChecked ? 2 : 1)
                {
                    const size_t k = static_cast<size_t>(y) * size.cx + x;
                    const long wanted = frame[k] >= 0 ? frame[k] : type[k];
                    nFramePixels += frame[k] >= 0 ? 1 : 0;
                    if (wanted >= 0 && static_cast<long>(pImage->pixel(x, y) & 0xFFFFFF) != wanted)
                        ++nWrong;
                }
            EXPECT_GT(nFramePixels, 0) << name;
            EXPECT_EQ(nWrong, 0) << name;
        }
    };
    walk(TVI_ROOT);
    EXPECT_GT(nElements, 10) << when;
}
}  // namespace

TEST(HierarchyTree, OpensWithTheMissionWithPicturesThatFollowTheStates)
{
    CTreeMap map("tree-images");
    START_DEMO(map, true);
    ASSERT_TRUE(map.Dialog().IsShown()) << "the view properties open the tree with the mission";
    CTreeCtrl& tree = map.Tree();
    ASSERT_NE(map.Item("A Company"), nullptr);
    ASSERT_NE(map.Item("1st Tank"), nullptr);
    ASSERT_NE(map.Item("Mortar 41"), nullptr);
    const int n = map.Own().m_astrSymbolNames.GetSize();
    ASSERT_GT(n, 0);
    CImageList* pImages = tree.GetImageList();
    ASSERT_NE(pImages, nullptr);
    EXPECT_EQ(pImages->GetImageCount(), 8 * n + 16);
    EXPECT_EQ(CWnd::GetFocus() == map.Dialog().GetTreeCtrl(), false) << "the tree does not take the focus";

    // The picture rules, one element through its states.
    CHierarchyElement* pElement = map.Own().FindElementByName("Tank 12", FALSE);
    ASSERT_NE(pElement, nullptr);
    const HTREEITEM hItem = map.Item("Tank 12");
    const int nEntry = IndexIn(map.Own().m_astrSymbolNames, pElement->m_strSymbolType + " vehicle");
    ASSERT_GE(nEntry, 0);
    const struct
    {
        const char* pszCase;
        BOOL bDestroyed, bMounted, bDetached, bLeader, bMarked;
        int nLevel;
        int nImage;
    } cases[] = {
        {"plain in a platoon", 0, 0, 0, 0, 0, HIERARCHY_PLATOON, 8 * nEntry},
        {"platoon leader", 0, 0, 0, 1, 0, HIERARCHY_PLATOON, 8 * nEntry + 1},
        {"company leader", 0, 0, 0, 1, 0, HIERARCHY_COMPANY, 8 * nEntry + 2},
        {"detached leader", 0, 0, 1, 1, 0, HIERARCHY_PLATOON, 8 * nEntry + 3},
        {"marked", 0, 0, 0, 0, 1, HIERARCHY_PLATOON, 8 * nEntry + 4},
        {"destroyed whatever else", 1, 1, 1, 1, 0, HIERARCHY_COMPANY, 8 * n + 8},
        {"marked destroyed", 1, 0, 0, 0, 1, HIERARCHY_PLATOON, 8 * n + 12},
        {"mounted company leader", 0, 1, 0, 1, 0, HIERARCHY_COMPANY, 8 * n + 2},
        {"mounted detached", 0, 1, 1, 0, 0, HIERARCHY_PLATOON, 8 * n + 3},
    };
    for (const auto& c : cases)
    {
        pElement->m_bDestroyed = c.bDestroyed;
        pElement->m_bMounted = c.bMounted;
        pElement->m_bDetached = c.bDetached;
        pElement->m_bLeader = c.bLeader;
        pElement->m_bMarked = c.bMarked;
        map.Own().RefreshElementItem(pElement, c.nLevel, CString());
        EXPECT_EQ(Image(tree, hItem), c.nImage) << c.pszCase;
    }
    // A type with no picture keeps the one shown.
    pElement->m_bDestroyed = pElement->m_bMounted = pElement->m_bMarked = FALSE;
    const CString strType = pElement->m_strSymbolType;
    pElement->m_strSymbolType = "No Such Type";
    map.Own().RefreshElementItem(pElement, HIERARCHY_PLATOON, CString());
    EXPECT_EQ(Image(tree, hItem), 8 * n + 3) << "kept from the last state";
    pElement->m_strSymbolType = strType;

    // Containers: marked +4, without a leader +3.
    CHierarchyPlatoon* pPlatoon = map.Own().FindContainerByName("1st Tank");
    const int nPlatoonEntry = IndexIn(map.Own().m_astrSymbolNames, pPlatoon->m_strSymbolType + " platoon");
    ASSERT_GE(nPlatoonEntry, 0);
    pPlatoon->m_bMarked = TRUE;
    pPlatoon->m_bActive = FALSE;
    map.Own().RefreshContainerItem(pPlatoon, CString());
    EXPECT_EQ(Image(tree, map.Item("1st Tank")), 8 * nPlatoonEntry + 7);
    pPlatoon->m_bMarked = FALSE;
    pPlatoon->m_bActive = TRUE;

    // One built picture: half the symbol's size, the platoon leader's
    // frame yellow outside and white inside, the detached one's
    // checkerboard.
    const QImage* pLeader = pImages->GetImage(8 * nEntry + 1);
    const QImage* pDetached = pImages->GetImage(8 * nEntry + 3);
    ASSERT_NE(pLeader, nullptr);
    ASSERT_NE(pDetached, nullptr);
    const int cy = pLeader->height();
    EXPECT_EQ(pLeader->pixelColor(1, cy / 2).rgb() & 0xFFFFFF, 0xFFFFFFu) << "the white inner line";
    EXPECT_EQ(pLeader->pixelColor(2, cy / 2).rgb() & 0xFFFFFF, 0xFFFF00u) << "the yellow frame";
    EXPECT_EQ(pDetached->pixelColor(0, 0).rgb() & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(pDetached->pixelColor(1, 1).rgb() & 0xFFFFFF, 0x808080u);

    // No symbol names: no picture list, and a hierarchy without children
    // fills nothing.
    CHierarchyArray empty;
    CStringArray names;
    EXPECT_EQ(empty.BuildImageList(map.App().GetSymbolCatalogue(), &names), nullptr);
    EXPECT_EQ(names.GetSize(), 0);

    // A name both an element's and a platoon's means the element.
    pElement->m_strName = "2nd Tank";
    int nLevel = 0;
    EXPECT_EQ(map.Own().FindByName("2nd Tank", nLevel), pElement);
    EXPECT_EQ(nLevel, HIERARCHY_ELEMENT);
    pElement->m_strName = "Tank 12";
}

// In both demo missions, as a new player opens them: every own element
// wears the friendly frame in the tree as it does on the map, before the
// clock starts and after, whatever its type's place among the pictures.
TEST(HierarchyTree, EveryOwnElementWearsTheFriendlyFrameBeforeAndAfterTheStart)
{
    for (const char* pszScenario : {"demo.asc", "reserve.asc"})
    {
        SCOPED_TRACE(pszScenario);
        CTreeMap map("tree-frames");
        if (!CDemoInstall::WriterBuilt())
            GTEST_SKIP() << "the demo writer is not built";
        ASSERT_TRUE(map.Start(true, pszScenario));
        ASSERT_TRUE(map.Dialog().IsShown());
        ExpectEveryOwnElementFramedAsFriendly(map, "before the start");
        map.RunClock({});  // Time/Start, then Time/Stop
        ASSERT_FALSE(map.App().IsDeploymentPhase());
        ASSERT_TRUE(map.Dialog().IsShown());
        ExpectEveryOwnElementFramedAsFriendly(map, "after the start");
    }
}

TEST(HierarchyTree, DropsByTheMouseMoveOrBeepAndTheTreeAgreesWithTheHierarchy)
{
    CTreeMap map("tree-drops");
    START_DEMO(map, true);
    CHierarchyArray& own = map.Own();
    map.Tree().Expand(map.Item("A Company"), TVE_EXPAND);
    map.Tree().Expand(map.Item("1st Tank"), TVE_EXPAND);
    map.Tree().Expand(map.Item("2nd Tank"), TVE_EXPAND);
    CHierarchyPlatoon* pFirst = own.FindContainerByName("1st Tank");
    CHierarchyPlatoon* pSecond = own.FindContainerByName("2nd Tank");
    ASSERT_EQ(pFirst->GetSize(), 4);
    ASSERT_EQ(pFirst->m_nCapacity, 5);
    const int nSecond = pSecond->GetSize();

    // A company never drags.
    map.Drag("A Company", "1st Tank");
    EXPECT_FALSE(map.Tree().IsDragging());
    EXPECT_NE(own.FindContainerByName("A Company"), nullptr);

    // Onto its own platoon: refused with a beep.
    int nBeeps = map.Beeps();
    map.Drag("Tank 22", "2nd Tank");
    EXPECT_EQ(map.Beeps(), nBeeps + 1);
    EXPECT_EQ(pSecond->GetSize(), nSecond);

    // A tank to the other platoon: it moves; a second finds it full.
    map.Drag("Tank 22", "1st Tank");
    EXPECT_EQ(pFirst->GetSize(), 5);
    EXPECT_EQ(pSecond->GetSize(), nSecond - 1);
    EXPECT_EQ(map.Tree().GetItemText(map.Tree().GetParentItem(map.Item("Tank 22"))), "1st Tank");
    map.ExpectAgreement();
    nBeeps = map.Beeps();
    map.Drag("Tank 23", "1st Tank");
    EXPECT_EQ(map.Beeps(), nBeeps + 1) << "full, inside a company";
    EXPECT_EQ(pFirst->GetSize(), 5);

    // A platoon onto a platoon inside a company: refused.
    nBeeps = map.Beeps();
    map.Drag("2nd Tank", "1st Tank");
    EXPECT_EQ(map.Beeps(), nBeeps + 1);

    // Empty space: the top level.
    map.Drag("3rd Mech", nullptr);
    CHierarchyPlatoon* pMech = own.FindContainerByName("3rd Mech");
    ASSERT_NE(pMech, nullptr);
    EXPECT_EQ(own.TakePlatoonByName("3rd Mech", FALSE), pMech) << "a direct child of the battalion";
    EXPECT_EQ(map.Tree().GetParentItem(map.Item("3rd Mech")), nullptr);
    map.ExpectAgreement();

    // A platoon onto a top-level platoon goes to the top level itself.
    map.Drag("2nd Tank", "3rd Mech");
    EXPECT_EQ(own.TakePlatoonByName("2nd Tank", FALSE), pSecond);
    map.ExpectAgreement();

    // A full top-level platoon sends the element to the top; a capacity of
    // -99 is never full.
    pMech->m_nCapacity = pMech->GetSize();
    map.Drag("Tank 13", "3rd Mech");
    int nLevel = 0;
    SCOPED_TRACE("Tank 13");
    EXPECT_EQ(map.Tree().GetParentItem(map.Item("Tank 13")), nullptr);
    pMech->m_nCapacity = kUnset;
    const int nMech = pMech->GetSize();
    map.Drag("Tank 14", "3rd Mech");
    EXPECT_EQ(pMech->GetSize(), nMech + 1);
    map.ExpectAgreement();

    // A name longer than any cut still finds its object after the move.
    const CString strLong = "Tank 11 of the first platoon, with a name of sixty letters..";
    ASSERT_EQ(strLong.GetLength(), 60);
    CHierarchyElement* pTank = own.FindElementByName("Tank 11", FALSE);
    ASSERT_NE(pTank, nullptr);
    pTank->m_strName = strLong;
    map.Tree().SetItemText(map.Item("Tank 11"), strLong);
    map.Drag(strLong, "3rd Mech");
    EXPECT_EQ(own.FindByName(strLong, nLevel), pTank);
    EXPECT_NE(map.Item(strLong), nullptr);
    EXPECT_EQ(map.Tree().GetItemText(map.Tree().GetParentItem(map.Item(strLong))), "3rd Mech");
    map.ExpectAgreement();
}

TEST(HierarchyTree, RenamingScrollingAndTheMenusOrders)
{
    CTreeMap map("tree-rename");
    START_DEMO(map, true);
    CHierarchyArray& own = map.Own();
    CHierarchyTreeCtrl& tree = map.Tree();

    // A platoon's name, or nothing but blanks: refused, the label kept;
    // the player is told which item bears the name.
    map.m_ui.ExpectMessage("Unit Hierarchy",
                           "\"1st Tank\" cannot be used: your platoon \"1st Tank\" bears that name.\n"
                           "Names are unique within a side.",
                           IDOK);
    for (const char* pszName : {"1st Tank", "", "   "})
    {
        ASSERT_TRUE(tree.EditLabel(map.Item("Mortar 41")));
        tree.SetEditText(pszName);
        tree.EndEditLabelNow(FALSE);
        EXPECT_NE(map.Item("Mortar 41"), nullptr) << "'" << pszName << "'";
        EXPECT_NE(own.FindElementByName("Mortar 41", FALSE), nullptr);
    }
    EXPECT_TRUE(map.ScriptDone());

    // Typed into a label, "Gun Group" goes to the editor, not the map's
    // keys: the clock stays stopped.
    CViewShell::Spin();  // the closed editors go
    ASSERT_TRUE(tree.EditLabel(map.Item("Mortar 41")));
    const QList<QLineEdit*> editors = tree.GetWidget()->findChildren<QLineEdit*>();
    ASSERT_FALSE(editors.isEmpty());
    QLineEdit* pEditor = editors.last();
    pEditor->clear();
    for (const QChar c : QString("Gun Group"))
    {
        const int key = c == ' ' ? Qt::Key_Space : Qt::Key_A + (c.toUpper().unicode() - 'A');
        QKeyEvent press(QEvent::KeyPress, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(pEditor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(pEditor, &release);
    }
    CViewShell::Spin();
    EXPECT_FALSE(map.App().IsClockRunning());
    tree.EndEditLabelNow(FALSE);
    EXPECT_NE(own.FindElementByName("Gun Group", FALSE), nullptr);
    EXPECT_NE(map.Item("Gun Group"), nullptr);

    // The edge band scrolls by a line: 10 px above the bottom, not 11.
    for (const char* pszName : {"A Company", "1st Tank", "2nd Tank", "3rd Mech"})
        tree.Expand(map.Item(pszName), TVE_EXPAND);
    ASSERT_GT(tree.GetScrollLimit(SB_VERT), 0);
    tree.EnsureVisible(tree.GetRootItem());
    CRect rc;
    tree.GetClientRect(&rc);
    const int nTop = tree.GetScrollPos(SB_VERT);
    CPoint pt(rc.Width() / 2, rc.bottom - 11);
    tree.ClientToScreen(&pt);
    map.Dialog().AutoScrollTree(pt.x, pt.y);
    EXPECT_EQ(tree.GetScrollPos(SB_VERT), nTop);
    pt = CPoint(rc.Width() / 2, rc.bottom - 10);
    tree.ClientToScreen(&pt);
    map.Dialog().AutoScrollTree(pt.x, pt.y);
    EXPECT_GT(tree.GetScrollPos(SB_VERT), nTop);

    // "1st Tank" selected, Stop from its menu: its tanks stop and become
    // the map's selection.
    tree.SelectItem(map.Item("1st Tank"));
    CHierarchyPlatoon* pFirst = own.FindContainerByName("1st Tank");
    ASSERT_EQ(own.GetSelectedContainer(), pFirst);
    map.Command(TREE_ELEMENT_IDS.nStop);
    CTaskOrgArray* pSelection = map.View().m_pSelection;
    ASSERT_NE(pSelection, nullptr);
    EXPECT_EQ(pSelection->GetSize(), pFirst->GetSize());
    for (int i = 0; i < pFirst->GetSize(); ++i)
    {
        const CHierarchyElement* pElement = pFirst->GetElement(i);
        const CUnit* pUnit = map.Doc().GetUnits()->GetUnit(pElement->m_nUnit, 0, 0);
        ASSERT_NE(pUnit, nullptr);
        EXPECT_TRUE(pUnit->m_bStopped) << pUnit->m_strName.GetString();
    }

    // H hides the window and shows it again.
    map.Command(ID_VIEW_HIERARCHY_TREE);
    EXPECT_FALSE(map.Dialog().IsShown());
    map.Command(ID_VIEW_HIERARCHY_TREE);
    EXPECT_TRUE(map.Dialog().IsShown());
}

// The tree's Mission and TACSOP items on "1st Tank" answer as its map
// menu's do: offered while the demo's standing orders are loaded and no
// order is being edited, the mission the platoon holds ticked, TACSOP never.
TEST(HierarchyTree, MissionAndTacSopItemsAnswerAsTheMapMenusDo)
{
    CTreeMap map("tree-missions");
    START_DEMO(map, true);
    CHierarchyArray& own = map.Own();
    CKDRUnits* pUnits = map.Doc().GetUnits();
    map.Tree().SelectItem(map.Item("1st Tank"));
    CHierarchyPlatoon* pFirst = own.FindContainerByName("1st Tank");
    ASSERT_EQ(own.GetSelectedContainer(), pFirst);
    CStringArray names;
    pFirst->ListAIOrderNames(pUnits, names);
    const int nSeize = IndexIn(names, "Seize the Crossing");
    ASSERT_GE(nSeize, 0);
    ASSERT_TRUE(pUnits->m_bSOP);

    // Each item against the map menu's query for the same platoon.
    auto expectAsTheMap = [&](const char* what)
    {
        for (int k = 0; k < names.GetSize(); ++k)
        {
            int nChecked = 0;
            const BOOL bOffered = map.Doc().GetMissionNames(k, pFirst, nChecked);
            const CCmdUI mission = map.Update(TREE_ELEMENT_IDS.nFirstMission + static_cast<UINT>(k));
            const CCmdUI tacsop = map.Update(TREE_ELEMENT_IDS.nFirstTACSOP + static_cast<UINT>(k));
            EXPECT_EQ(mission.m_bEnabled, bOffered) << what << " " << k;
            EXPECT_EQ(mission.m_nCheck, bOffered && nChecked ? 1 : 0) << what << " " << k;
            EXPECT_EQ(tacsop.m_bEnabled, bOffered) << what << " " << k;
            EXPECT_EQ(tacsop.m_nCheck, 0) << what << " " << k;
        }
    };
    expectAsTheMap("no mission");
    EXPECT_TRUE(map.Update(TREE_ELEMENT_IDS.nFirstTACSOP + static_cast<UINT>(nSeize)).m_bEnabled);
    EXPECT_EQ(map.Update(TREE_ELEMENT_IDS.nFirstMission + static_cast<UINT>(nSeize)).m_nCheck, 0);

    // While it runs "Seize the Crossing", that mission is ticked.
    pFirst->m_pOrders->SetAIOrder(CKDRUnits::FindAIOrderByName(pUnits->m_pSOP, "Seize the Crossing"));
    expectAsTheMap("seizing");
    EXPECT_EQ(map.Update(TREE_ELEMENT_IDS.nFirstMission + static_cast<UINT>(nSeize)).m_nCheck, 1);
    EXPECT_TRUE(map.Update(TREE_ELEMENT_IDS.nFirstTACSOP + static_cast<UINT>(nSeize)).m_bEnabled);

    // An order being edited, or no standing orders: nothing is offered.
    pUnits->m_bEditingOrder = TRUE;
    expectAsTheMap("editing");
    EXPECT_FALSE(map.Update(TREE_ELEMENT_IDS.nFirstMission + static_cast<UINT>(nSeize)).m_bEnabled);
    pUnits->m_bEditingOrder = FALSE;
    pUnits->m_bSOP = FALSE;
    expectAsTheMap("no standing orders");
    EXPECT_FALSE(map.Update(TREE_ELEMENT_IDS.nFirstTACSOP + static_cast<UINT>(nSeize)).m_bEnabled);
    pUnits->m_bSOP = TRUE;
}

// The tree's Formation submenu on every platoon and company of the demo:
// the special formations its roles allow head the list, "&Position Area"
// above "&SBF/Defense", both above "&None"; the level's templates follow.
// (The demo's files give no roles: each case lends one.)
TEST(HierarchyTree, TheFormationListHeadsWithTheSpecialFormationsOfEachElement)
{
    CTreeMap map("tree-formations");
    START_DEMO(map, true);
    CKDRUnits* pUnits = map.Doc().GetUnits();
    ASSERT_TRUE(pUnits->m_bFormations);
    const struct
    {
        const char* name;
        DWORD dwRoles;
    } roles[] = {
        {"A Company", 0x3},  // attack and artillery: both
        {"1st Tank", 0x1},   // attack: SBF/Defense
        {"3rd Mech", 0x40},  // air defense: Position Area
        {"2nd Tank", 0x0},   // none: neither
    };
    for (const auto& r : roles)
    {
        CHierarchyPlatoon* pContainer = map.Own().FindContainerByName(r.name);
        ASSERT_NE(pContainer, nullptr) << r.name;
        pContainer->m_dwRoleFlags = r.dwRoles;
    }
    std::vector<const CHierarchyPlatoon*> containers;
    std::vector<const CHierarchyPlatoon*> open = {&map.Own()};
    while (!open.empty())
    {
        const CHierarchyPlatoon* pLevel = open.back();
        open.pop_back();
        for (int i = 0; i < pLevel->GetSize(); ++i)
        {
            const auto* pChild = dynamic_cast<const CHierarchyPlatoon*>(pLevel->GetChild(i));
            if (pChild != nullptr)
            {
                containers.push_back(pChild);
                open.push_back(pChild);
            }
        }
    }
    ASSERT_GE(containers.size(), std::size(roles));
    for (const CHierarchyPlatoon* pContainer : containers)
    {
        const char* pszName = pContainer->m_strName.GetString();
        ASSERT_TRUE(pContainer->m_bActive) << pszName;
        std::vector<CString> expected;
        if ((pContainer->m_dwRoleFlags & 0x42) != 0)
            expected.push_back("&Position Area");
        if ((pContainer->m_dwRoleFlags & 0x72D) != 0)
            expected.push_back("&SBF/Defense");
        expected.push_back("&None");
        CStringArray templates;
        pContainer->ListFormationNames(pUnits, templates);
        EXPECT_GT(templates.GetSize(), 0) << pszName;
        for (int i = 0; i < templates.GetSize(); ++i)
            expected.push_back(templates.GetAt(i));
        const HTREEITEM hItem = map.Item(pszName);
        ASSERT_NE(hItem, nullptr) << pszName;
        EXPECT_EQ(map.RightClickSubmenu(hItem, "&Formation"), expected) << pszName;
        EXPECT_TRUE(map.m_ui.IsScriptDone()) << pszName << ": its menu was shown";
        map.m_ui.ClearScript();
    }
}
