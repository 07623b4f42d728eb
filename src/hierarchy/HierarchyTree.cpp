// What the tree window and the information windows ask of a hierarchy:
// the tree's pictures, its filling, the item it has selected, drops and
// pastes, and the standing orders as text lines.
//
// The tree knows objects only by their names: an item's text is the name
// of its element, platoon or company, and the selection resolves by name,
// an element first. Names are unique within a side (renaming keeps them so).

#include "hierarchy/HierarchyArray.h"

#include "database/KDRDatabase.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyDlg.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyLevels.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/HierarchySupport.h"
#include "hierarchy/TaskOrg.h"
#include "orders/FormationOrder.h"
#include "orders/FormationTemplateArray.h"
#include "orders/UnitOrder.h"
#include "orders/UnitOrderArray.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/DC.h"
#include "platform/ui/Display.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeCtrl.h"
#include "shell/DrawService.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <algorithm>
#include <memory>

// Serves the hierarchy's tree window and its information windows. It builds the tree's image list
// from piece pictures, fills the tree, and answers questions about the selected item and acts on
// it. The selected item is found again from the item's text on every call: GetOpenTree,
// GetSelectedItemText, FindByName, then GetSelectedElement or GetSelectedContainer. Every call
// that works on the selection's orders, formations or task organisation starts from there, so all
// of them answer nothing while the tree window is hidden. FindChild is a depth-first search by
// name and level; it finds both ends of a drop and the container that holds a selected element for
// a paste. ApplyDrop and PasteHeldItem move objects between containers and then re-pick leaders.
void CHierarchyPlatoon::GetOrderDescriptions(CStringArray& texts) const
{
    // With no order array the call adds nothing and leaves texts as it was.
    if (m_pOrders != nullptr)
        m_pOrders->GetDescriptions(texts, 0, 0);
}

using hierarchy::IndexOfName;

namespace
{
constexpr const char* kSuffixVehicle = " vehicle";
// " platoon" and " company" are eight characters too, so one length parses all three: "Scout
// vehicle" (13 characters) has the level word "vehicle" as its last seven characters and the type
// "Scout" as its first five.
constexpr int kSuffixLength = 8;  // the space and the level word
// The colour key: DrawPieceFrame skips pixels of this colour, and the image list makes them
// transparent.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCheckerGrey = RGB(128, 128, 128);
constexpr const char* kLockMarker = "Echelon Locked Yellow";
constexpr const char* kMountedPicture = "Mounted Grey";
constexpr const char* kDestroyedPicture = "Destroyed Grey";
// The formation index of no formation.
constexpr int kNoFormation = -1;

// One frame of a piece drawn into a bitmap at (x, y) and scale, its colour
// key left out so what lies beneath shows.
void DrawPieceFrame(CDC& dc, CPiece* pPiece, int nFrame, int x, int y, int cx, int cy)
{
    CFrameSurface* pSurface = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    // A missing piece or surface, or a target with no width or height, draws nothing; the size
    // check also keeps the divisions below off zero.
    if (pSurface == nullptr || cx <= 0 || cy <= 0)
        return;
    const CRect rcFrame = pSurface->GetFrameRect(nFrame);
    CDC* pSource = pSurface->GetDC();
    if (pSource == nullptr || rcFrame.IsRectEmpty())
        return;
    for (int j = 0; j < cy; ++j)
    {
        for (int i = 0; i < cx; ++i)
        {
            // Nearest-pixel scaling: target column i reads source column left + i*W/cx, so a
            // 64-wide frame drawn 32 wide reads every second column (i = 5 reads left + 10).
            const int sx = rcFrame.left + i * rcFrame.Width() / cx;
            const int sy = rcFrame.top + j * rcFrame.Height() / cy;
            const COLORREF cr = pSource->GetPixel(sx, sy);
            // Key-coloured and unreadable pixels are left untouched, so the white fill or an
            // earlier picture shows through.
            if (cr != kMagenta && cr != CLR_INVALID)
                dc.SetPixel(x + i, y + j, cr);
        }
    }
    pSurface->ReleaseDC();
}

// A vehicle's picture is in the mission's equipment pieces; frames and
// markers are in the application's symbol catalogue.
CPiece* NamedPiece(CPieceArray* pCatalogue, const CString& strName, int& nFrame)
{
    nFrame = 0;
    const CPlayService* pPlay = GetPlayService();
    // A missing play service, database or piece array skips straight to the catalogue.
    const CKDRDatabase* pDatabase = pPlay != nullptr ? pPlay->GetDatabase() : nullptr;
    CPieceArray* pPieces = pDatabase != nullptr ? pDatabase->GetPieceArray() : nullptr;
    if (CPiece* pPiece = pPieces != nullptr ? pPieces->FindNamedPicture(strName, &nFrame) : nullptr)
        return pPiece;
    // The frame index is reset so that a failed search in the mission's pieces cannot leave its
    // value behind for the catalogue's answer.
    nFrame = 0;
    return pCatalogue != nullptr ? pCatalogue->FindNamedPicture(strName, &nFrame) : nullptr;
}

// A direct child of the container by name and kind, searched at every
// level below; the container that holds it and its index there.
struct SFoundChild
{
    // pParent is the container that holds the match, nIndex is its position there (kUnset until
    // found), and pChild is the match itself.
    CHierarchyPlatoon* pParent = nullptr;
    int nIndex = kUnset;
    CObject* pChild = nullptr;
};

// Depth first in child order, testing a sub-container itself before its children, so the first
// match wins. An element matches only when nLevel is the element level; a container matches only
// when its own level equals nLevel. On failure, found keeps whatever it held before.
bool FindChild(CHierarchyPlatoon& container, const CString& strName, int nLevel, SFoundChild& found)
{
    for (int i = 0; i < container.GetSize(); ++i)
    {
        CObject* pChild = container.GetChild(i);
        if (CHierarchyElement* pElement = AsElement(pChild))
        {
            if (nLevel == HIERARCHY_ELEMENT && pElement->m_strName == strName)
            {
                found = {&container, i, pChild};
                return true;
            }
        }
        else if (CHierarchyPlatoon* pSub = AsContainer(pChild))
        {
            if (pSub->GetLevel() == nLevel && pSub->m_strName == strName)
            {
                found = {&container, i, pChild};
                return true;
            }
            if (FindChild(*pSub, strName, nLevel, found))
                return true;
        }
    }
    return false;
}
}  // namespace

BOOL CHierarchyArray::ParseSymbolName(const CString& strEntry, CString& strType, int& nLevel)
{
    // strType is emptied first so that a failed parse leaves it empty; nLevel is set only when the
    // last seven characters are a known level word, and entries shorter than eight characters
    // fail.
    strType.Empty();
    if (strEntry.GetLength() < kSuffixLength)
        return FALSE;
    const CString strLevel = strEntry.Right(kSuffixLength - 1);
    if (strLevel == "vehicle")
        nLevel = HIERARCHY_ELEMENT;
    else if (strLevel == "platoon")
        nLevel = HIERARCHY_PLATOON;
    else if (strLevel == "company")
        nLevel = HIERARCHY_COMPANY;
    else
        return FALSE;
    strType = strEntry.Left(strEntry.GetLength() - kSuffixLength);
    return TRUE;
}

// Returns a new image list owned by the caller, or null when the catalogue or the name array is
// missing, no symbol names are found, or the list cannot be created. Images are added in pNames
// order, TREE_IMAGES_PER_NAME per name, with the mounted and destroyed pictures after the last
// name, so a name's images start at its index times TREE_IMAGES_PER_NAME.
CImageList* CHierarchyArray::BuildImageList(CPieceArray* pCatalogue, CStringArray* pNames)
{
    if (pCatalogue == nullptr || pNames == nullptr)
        return nullptr;
    // pNames is emptied first, so it ends holding exactly the names collected here, in the order
    // of their images.
    pNames->RemoveAll();
    CStringArray collected;
    for (int i = 0; i < GetSize(); ++i)
    {
        CObject* pChild = GetChild(i);
        if (const CHierarchyElement* pElement = AsElement(pChild))
        {
            // Top-level elements add their type with the vehicle suffix, once per distinct type;
            // containers add their own names through CollectSymbolNames.
            const CString strName = pElement->m_strSymbolType + kSuffixVehicle;
            if (IndexOfName(collected, strName) < 0)
                collected.Add(strName);
        }
        else if (const CHierarchyPlatoon* pContainer = AsContainer(pChild))
        {
            pContainer->CollectSymbolNames(collected);
        }
    }
    // The image size comes from the largest frame among the loaded pieces; unloaded or missing
    // pieces are not measured.
    int nFrameWidth = 0;
    int nFrameHeight = 0;
    for (int i = 0; i < collected.GetSize(); ++i)
    {
        pNames->Add(collected.GetAt(i));
        CString strType;
        int nLevel = 0;
        ParseSymbolName(collected.GetAt(i), strType, nLevel);
        int nFrame = 0;
        if (CPiece* pPiece = NamedPiece(pCatalogue, strType, nFrame); pPiece != nullptr && pPiece->IsLoaded())
        {
            CFrameSurface* pSurface = pPiece->GetSurface();
            nFrameWidth = std::max(nFrameWidth, pSurface->GetFrameWidth());
            nFrameHeight = std::max(nFrameHeight, pSurface->GetFrameHeight());
        }
    }
    const int n = pNames->GetSize();
    if (n == 0)
        return nullptr;
    // Images are half the largest frame, at least one pixel: frames of 64 by 48 give images of 32
    // by 24, and with no loaded piece the images are 1 by 1.
    const int cx = std::max(1, nFrameWidth / 2);
    const int cy = std::max(1, nFrameHeight / 2);
    auto pList = std::make_unique<CImageList>();
    // Starts with room for every name's images and grows by one name's worth at a time; if Create
    // fails, null is returned and the unique_ptr frees the list.
    if (!pList->Create(cx, cy, ILC_COLOR16 | ILC_MASK, TREE_IMAGES_PER_NAME * n + 9, TREE_IMAGES_PER_NAME))
        return nullptr;

    // Leader outlines draw a thick coloured pen first and a thin lighter one over the same
    // rectangle: yellow under white for the platoon leader, blue under cyan for the company
    // leader.
    CPen penYellow(PS_SOLID, 3, RGB(255, 255, 0));
    CPen penWhite(PS_SOLID, 1, kWhite);
    CPen penBlue(PS_SOLID, 3, RGB(0, 128, 255));
    CPen penCyan(PS_SOLID, 1, RGB(0, 255, 255));
    int nLockFrame = 0;
    CPiece* pLock = NamedPiece(pCatalogue, kLockMarker, nLockFrame);
    // The lock marker is a third of the largest frame, e.g. 21 by 16 for frames of 64 by 48, and
    // is capped to the image size when drawn.
    const int nLockWidth = std::max(1, nFrameWidth / 3);
    const int nLockHeight = std::max(1, nFrameHeight / 3);

    // Eight pictures of one kind: plain, the two leader frames, detached,
    // then the four again with the lock marker.
    auto addEntry = [&](const CString& strType, const CString& strFrame)
    {
        // Each piece is found, with its place in its list, before it is
        // drawn: the type's place must not stand in for the frame's.
        int nTypeFrame = 0;
        CPiece* pType = NamedPiece(pCatalogue, strType, nTypeFrame);
        int nEchelonFrame = 0;
        // With no frame name, as for the mounted and destroyed pictures, only the type's picture
        // is drawn, because DrawPieceFrame returns at once for a null piece.
        CPiece* pEchelon = strFrame.IsEmpty() ? nullptr : NamedPiece(pCatalogue, strFrame, nEchelonFrame);
        CBitmap bitmaps[TREE_IMAGES_PER_NAME];
        for (int k = 0; k < TREE_IMAGES_PER_NAME; ++k)
        {
            bitmaps[k].CreateBitmap(cx, cy);
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CBitmap* pOld = dc.SelectObject(&bitmaps[k]);
            // Each bitmap starts white, gets the type's picture, then the echelon frame drawn over
            // it.
            dc.FillSolidRect(0, 0, cx, cy, kWhite);
            DrawPieceFrame(dc, pType, nTypeFrame, 0, 0, cx, cy);
            DrawPieceFrame(dc, pEchelon, nEchelonFrame, 0, 0, cx, cy);
            // The variant repeats after TREE_IMAGE_MARKED, so the marked bitmaps get the same
            // plain, leader and detached drawing as the first ones.
            const int nVariant = k % TREE_IMAGE_MARKED;
            if (nVariant == TREE_IMAGE_PLATOON_LEADER || nVariant == TREE_IMAGE_COMPANY_LEADER)
            {
                // NULL_BRUSH keeps Rectangle from filling over the picture; the old pen and brush
                // are put back afterwards.
                CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
                const bool bPlatoon = nVariant == TREE_IMAGE_PLATOON_LEADER;
                CPen* pOldPen = dc.SelectObject(bPlatoon ? &penYellow : &penBlue);
                dc.Rectangle(1, 1, cx - 1, cy - 1);
                dc.SelectObject(bPlatoon ? &penWhite : &penCyan);
                dc.Rectangle(1, 1, cx - 1, cy - 1);
                dc.SelectObject(pOldPen);
                if (pOldBrush != nullptr)
                    dc.SelectObject(static_cast<CBrush*>(pOldBrush));
            }
            else if (nVariant == TREE_IMAGE_DETACHED)
            {
                // Checkerboard: each row starts at column y mod 2 and steps by two, so the grey
                // pixels alternate from row to row.
                for (int y = 0; y < cy; ++y)
                    for (int x = y % 2; x < cx; x += 2)
                        dc.SetPixel(x, y, kCheckerGrey);
            }
            // Only the bitmaps from TREE_IMAGE_MARKED on carry the lock marker, in the top-left
            // corner.
            if (k >= TREE_IMAGE_MARKED)
                DrawPieceFrame(dc, pLock, nLockFrame, 0, 0, std::min(cx, nLockWidth), std::min(cy, nLockHeight));
            // The bitmap is deselected before the DC goes out of scope and before it is added to
            // the list.
            dc.SelectObject(pOld);
        }
        // All of one kind's bitmaps are drawn before any is added, keeping them together and in
        // variant order; the colour key becomes the mask colour.
        for (CBitmap& bitmap : bitmaps)
            pList->Add(&bitmap, kMagenta);
    };
    for (int i = 0; i < n; ++i)
    {
        CString strType;
        int nLevel = 0;
        ParseSymbolName(pNames->GetAt(i), strType, nLevel);
        // Each name's type is drawn under the echelon frame for this side and the name's level.
        addEntry(strType, CHierarchyPlatoon::GetSymbolName(m_nSide, nLevel));
    }
    // Two pictures without frames follow the names, so their images come after the last name's.
    addEntry(kMountedPicture, CString());
    addEntry(kDestroyedPicture, CString());
    // Ownership passes to the caller.
    return pList.release();
}

void CHierarchyArray::FillTree(CTreeCtrl* pTree)
{
    if (pTree == nullptr)
        return;
    for (int i = 0; i < GetSize(); ++i)
    {
        CObject* pChild = GetChild(i);
        // Top-level elements are inserted at the root with the battalion level passed; containers
        // insert their own items at the root.
        if (CHierarchyElement* pElement = AsElement(pChild))
            pElement->InsertTreeItem(pTree, m_astrSymbolNames, TVI_ROOT, HIERARCHY_BATTALION);
        else if (CHierarchyPlatoon* pContainer = AsContainer(pChild))
            pContainer->InsertTreeItems(pTree, m_astrSymbolNames, TVI_ROOT);
    }
}

void CHierarchyArray::RebuildShownTree()
{
    // Nothing happens while the dialog is hidden.
    if (m_pDialog != nullptr && m_pDialog->IsShown())
        m_pDialog->Recreate();
}

// ---------------------------------------------------------------------------
// The selected item

CTreeCtrl* CHierarchyArray::GetOpenTree() const
{
    return m_pDialog != nullptr && m_pDialog->IsShown() ? m_pDialog->GetTreeCtrl() : nullptr;
}

CString CHierarchyArray::GetSelectedItemText() const
{
    CTreeCtrl* pTree = GetOpenTree();
    const HTREEITEM hItem = pTree != nullptr ? pTree->GetSelectedItem() : nullptr;
    // Empty when no tree is open or nothing is selected; FindByName then returns no object.
    return hItem != nullptr ? pTree->GetItemText(hItem) : CString();
}

// Element, then platoon, then company: the first kind that has the name wins, and nLevel tells
// callers which cast to use. An empty or unknown name gives null and level 0. The const_cast lets
// the element and company lookups run on a non-const this.
CObject* CHierarchyArray::FindByName(const CString& strName, int& nLevel) const
{
    auto* pSelf = const_cast<CHierarchyArray*>(this);
    nLevel = 0;
    if (strName.IsEmpty())
        return nullptr;
    if (CHierarchyElement* pElement = pSelf->FindElementByName(strName, FALSE))
    {
        nLevel = HIERARCHY_ELEMENT;
        return pElement;
    }
    CHierarchyCompany* pCompany = nullptr;
    if (CHierarchyPlatoon* pPlatoon = FindPlatoonByName(strName, pCompany))
    {
        nLevel = HIERARCHY_PLATOON;
        return pPlatoon;
    }
    if (CHierarchyCompany* pFound = pSelf->GetCompanyByName(strName, FALSE))
    {
        nLevel = HIERARCHY_COMPANY;
        return pFound;
    }
    return nullptr;
}

CObject* CHierarchyArray::GetSelectedItem(int& nLevel) const
{
    nLevel = 0;
    if (GetOpenTree() == nullptr)
        return nullptr;
    return FindByName(GetSelectedItemText(), nLevel);
}

CHierarchyElement* CHierarchyArray::GetSelectedElement() const
{
    int nLevel = 0;
    CObject* pItem = GetSelectedItem(nLevel);
    // Only the element level returns an object; a container or no selection gives null.
    return nLevel == HIERARCHY_ELEMENT ? static_cast<CHierarchyElement*>(pItem) : nullptr;
}

CHierarchyPlatoon* CHierarchyArray::GetSelectedContainer() const
{
    int nLevel = 0;
    CObject* pItem = GetSelectedItem(nLevel);
    // Platoons and companies both come back as containers; an element or no selection gives null.
    return nLevel == HIERARCHY_PLATOON || nLevel == HIERARCHY_COMPANY ? static_cast<CHierarchyPlatoon*>(pItem)
                                                                      : nullptr;
}

CUnit* CHierarchyArray::GetSelectedUnit(CKDRUnits* pUnits) const
{
    const CHierarchyElement* pElement = GetSelectedElement();
    // The unit is looked up by the element's unit number and array on this hierarchy's side.
    return pElement != nullptr && pUnits != nullptr ? pUnits->GetUnit(pElement->m_nUnit, pElement->m_nArray, m_nSide)
                                                    : nullptr;
}

// A selected element is added to pList only when bTakeElements is set, and pContainer stays null.
// A selected container fills the list and is returned in pContainer, with 1 only if the list then
// holds something.
int CHierarchyArray::SelectedToTaskOrg(CHierarchyPlatoon*& pContainer, CTaskOrgArray* pList, BOOL bTakeElements) const
{
    pContainer = nullptr;
    if (pList == nullptr)
        return 0;
    if (CHierarchyElement* pElement = GetSelectedElement())
        return bTakeElements && pElement->AddToTaskOrg(pList) ? 1 : 0;
    CHierarchyPlatoon* pSelected = GetSelectedContainer();
    if (pSelected == nullptr || !pSelected->FillUnitList(pList, TRUE))
        return 0;
    pContainer = pSelected;
    return pList->GetSize() > 0 ? 1 : 0;
}

int CHierarchyArray::ToggleOrderOnSelected(CHierarchyPlatoon*& pContainer, CTaskOrgArray* pList, DWORD dwToggle,
                                           int& nState, BOOL bForce) const
{
    pContainer = nullptr;
    CHierarchyPlatoon* pSelected = GetSelectedContainer();
    // The toggle reports its new state in nState, and the container's units are listed with that
    // state.
    if (pSelected == nullptr || !pSelected->ToggleStandingOrder(dwToggle, &nState, bForce))
        return 0;
    pContainer = pSelected;
    if (pList != nullptr)
        pSelected->FillUnitList(pList, nState);
    return 1;
}

int CHierarchyArray::SelectedHasToggle(DWORD dwToggle) const
{
    const CHierarchyPlatoon* pSelected = GetSelectedContainer();
    if (pSelected == nullptr || pSelected->m_pOrders == nullptr)
        return 0;
    // The toggle is turned into its order code; any order of that type in the selected container
    // answers 1.
    const DWORD dwCode = CUnitOrder::ToggleToOrderCode(dwToggle);
    for (int i = 0; i < pSelected->m_pOrders->GetSize(); ++i)
    {
        const CUnitOrder* pOrder = pSelected->m_pOrders->GetAt(i);
        if (pOrder != nullptr && pOrder->GetOrderType() == dwCode)
            return 1;
    }
    return 0;
}

namespace
{
// Whether the selected container holds what its menu lists at the index:
// the names come from the lister, the holding from the test.
int SelectedHoldsListed(const CHierarchyPlatoon* pSelected, int nIndex, const CKDRUnits* pUnits,
                        void (CHierarchyPlatoon::*pfnList)(const CKDRUnits*, CStringArray&) const,
                        BOOL (CHierarchyPlatoon::*pfnHolds)(const CString&) const)
{
    // The index is read against the names the lister gives now, so it must come from a menu built
    // by the same lister; a negative index or one past the end answers 0.
    if (pSelected == nullptr || pUnits == nullptr || nIndex < 0)
        return 0;
    CStringArray names;
    (pSelected->*pfnList)(pUnits, names);
    return nIndex < names.GetSize() && (pSelected->*pfnHolds)(names.GetAt(nIndex)) ? 1 : 0;
}
}  // namespace

int CHierarchyArray::IsSelectedFormation(int nIndex, const CKDRUnits* pUnits) const
{
    return SelectedHoldsListed(GetSelectedContainer(), nIndex, pUnits, &CHierarchyPlatoon::ListFormationNames,
                               &CHierarchyPlatoon::HasFormationNamed);
}

int CHierarchyArray::SelectedHasAIOrder(int nIndex, const CKDRUnits* pUnits) const
{
    return SelectedHoldsListed(GetSelectedContainer(), nIndex, pUnits, &CHierarchyPlatoon::ListAIOrderNames,
                               &CHierarchyPlatoon::HasAIOrderNamed);
}

int CHierarchyArray::SelectedIsInSpecialFormation(int nIndex) const
{
    const CHierarchyPlatoon* pSelected = GetSelectedContainer();
    if (pSelected == nullptr || pSelected->m_pOrders == nullptr)
        return 0;
    const CUOrdPlatoonFormation* pFormation = pSelected->m_pOrders->GetFormationOrder();
    // With no formation order, only kNoFormation (-1) matches.
    if (pFormation == nullptr)
        return nIndex == kNoFormation ? 1 : 0;
    // Only the two special formations are checked, by comparing their template name.
    if (nIndex != FORMATION_SBF_DEFENSE && nIndex != FORMATION_POSITION_AREA)
        return 0;
    return pFormation->m_strTemplate == CUnitOrder::SpecialFormationName(nIndex) ? 1 : 0;
}

// The second argument is ignored.
int CHierarchyArray::SetFormationOfSelected(int nFormation, int, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                            CKDRDatabase* pDatabase)
{
    CHierarchyPlatoon* pSelected = GetSelectedContainer();
    return pSelected != nullptr ? pSelected->SetFormationByIndex(nFormation, pUnits, pMap, pDatabase) : 0;
}

int CHierarchyArray::AssignAIOrderToSelected(int nMission, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                             CKDRDatabase* pDatabase)
{
    CHierarchyPlatoon* pSelected = GetSelectedContainer();
    return pSelected != nullptr ? pSelected->AssignAIOrderByIndex(nMission, pUnits, pMap, pDatabase) : 0;
}

int CHierarchyArray::IssueAIOrderToSelected(int nItem, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    CHierarchyPlatoon* pSelected = GetSelectedContainer();
    return pSelected != nullptr ? pSelected->IssueAIOrderByIndex(nItem, pUnits, pMap, pDatabase) : 0;
}

int CHierarchyArray::NameInUse(const CString& strName, const CObject* pExcept) const
{
    int nLevel = 0;
    // Each level is searched separately, so an element and a container with the same name both
    // count; pExcept lets a rename skip the object being renamed.
    for (const int nWanted : {HIERARCHY_ELEMENT, HIERARCHY_PLATOON, HIERARCHY_COMPANY})
    {
        SFoundChild found;
        if (FindChild(*const_cast<CHierarchyArray*>(this), strName, nWanted, found) && found.pChild != pExcept)
            return 1;
    }
    (void)nLevel;
    return 0;
}

// ---------------------------------------------------------------------------
// Dropping an item of the tree on another

int CHierarchyArray::ApplyDrop(const CString& strDragged, const CString& strTarget, BOOL& bToRoot, CKDRUnits* pUnits,
                               CKDRGameMap* pMap, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // bToRoot starts false and reports whether the top level was chosen as the target.
    bToRoot = FALSE;
    // 1. The dragged element, else platoon; a marked one stays.
    SFoundChild dragged;
    int nDraggedLevel = HIERARCHY_ELEMENT;
    // Only elements and platoons can be dragged; a company's name finds nothing here and the drop
    // is refused.
    if (!FindChild(*this, strDragged, HIERARCHY_ELEMENT, dragged))
    {
        nDraggedLevel = HIERARCHY_PLATOON;
        if (!FindChild(*this, strDragged, HIERARCHY_PLATOON, dragged))
            return 0;
    }
    CHierarchyElement* pDraggedElement = AsElement(dragged.pChild);
    CHierarchyPlatoon* pDraggedPlatoon = AsPlatoon(dragged.pChild);
    if ((pDraggedElement != nullptr && pDraggedElement->m_bMarked) ||
        (pDraggedPlatoon != nullptr && pDraggedPlatoon->m_bMarked))
        return 0;

    // 2. The target.
    CHierarchyPlatoon* pTarget = this;
    int nTargetLevel = HIERARCHY_BATTALION;
    BOOL bTopLevel = TRUE;
    // An empty target name means the top level.
    if (strTarget.IsEmpty())
    {
        bToRoot = TRUE;
    }
    else
    {
        SFoundChild target;
        if (FindChild(*this, strTarget, HIERARCHY_ELEMENT, target))
        {
            // An element is a target only at the top, and then means the top.
            if (target.pParent != this)
                return 0;
            bToRoot = TRUE;
        }
        else if (FindChild(*this, strTarget, HIERARCHY_PLATOON, target) ||
                 FindChild(*this, strTarget, HIERARCHY_COMPANY, target))
        {
            pTarget = static_cast<CHierarchyPlatoon*>(target.pChild);
            if (pTarget->m_bMarked)
                return 0;
            nTargetLevel = pTarget->GetLevel();
            // A company target, or a platoon directly at the top, can hand a refused drop on to
            // the top level; a platoon inside a company cannot.
            bTopLevel = nTargetLevel == HIERARCHY_COMPANY || target.pParent == this;
        }
        else
        {
            return 0;
        }
    }
    // 3. A target no higher than the dragged item, and 4. a full one: the
    // top level instead, when the target is at the top.
    const BOOL bFull = !bToRoot && pTarget->m_nCapacity != kUnset && pTarget->GetSize() >= pTarget->m_nCapacity;
    // Example: a platoon dropped on another platoon has an equal level, so it goes to the top if
    // that platoon is at the top and is refused otherwise. An element dropped on a platoon of
    // capacity 4 that already holds 4 is handled the same way; kUnset capacity means no limit.
    if (!bToRoot && (nTargetLevel <= nDraggedLevel || bFull))
    {
        if (!bTopLevel)
            return 0;
        bToRoot = TRUE;
    }
    if (bToRoot)
        pTarget = this;
    // Dropping an item into the container it is already in changes nothing.
    if (pTarget == dragged.pParent)
        return 0;

    // 5. Out of the old container.
    CHierarchyPlatoon* pOldContainer = dragged.pParent;
    // An element cannot leave a marked container. All refusals come before anything is removed, so
    // a refused drop leaves the tree as it was.
    if (pDraggedElement != nullptr && pOldContainer->m_bMarked)
        return 0;
    // The object is removed without being freed, so the same pointer can be added to the target.
    pOldContainer->RemoveAtNoDelete(dragged.nIndex);
    // Whatever waited on the moved units waits no longer.
    if (pDraggedElement != nullptr)
        OfferElementEvent(UNIT_EVENT_NEW_PATH, *pDraggedElement, pUnits, pMap, pDatabase);
    else
        OfferElementsEvent(UNIT_EVENT_NEW_PATH, *pDraggedPlatoon, pUnits, pMap, pDatabase);
    // A moved element stops being a leader; RepickLeaders below chooses the leaders again.
    if (pDraggedElement != nullptr)
        pDraggedElement->m_bLeader = FALSE;

    // 6. Into the new one; 7. each attached element rejoins it.
    if (pDraggedElement != nullptr)
    {
        pTarget->Add(pDraggedElement);
        if (!pDraggedElement->m_bDetached)
            pTarget->RecallDetachedByName(pDraggedElement->m_strName, this, pUnits, pMap, pDatabase, kUnset);
    }
    else
    {
        pTarget->AddWithSide(pDraggedPlatoon);
        for (int i = 0; i < pDraggedPlatoon->GetSize(); ++i)
        {
            CHierarchyElement* pElement = pDraggedPlatoon->GetElement(i);
            if (pElement != nullptr && !pElement->m_bDetached)
                pDraggedPlatoon->RecallDetachedByName(pElement->m_strName, this, pUnits, pMap, pDatabase, kUnset);
        }
    }
    // 8. Leaders again, the old and new containers' AI orders restarted.
    RepickLeaders(FALSE, pUnits, pDatabase);
    // The container the item left restarts its AI order, and so does the target.
    pOldContainer->RestartAIOrder(pUnits, pMap, pDatabase, pObstacles, pHoles);
    if (pTarget != pOldContainer)
        pTarget->RestartAIOrder(pUnits, pMap, pDatabase, pObstacles, pHoles);
    // The view is redrawn so the units' new grouping shows at once.
    if (CDrawService* pDraw = GetDrawService())
        pDraw->RedrawView();
    return 1;
}

int CHierarchyArray::PasteHeldItem(BOOL bMarkStates, CKDRUnits* pUnits, BOOL bUseSelection)
{
    // There is nothing to paste unless an item is held and its kind is element, platoon or
    // company.
    if (!m_bHeld || m_pHeld == nullptr)
        return 0;
    if (m_nHeldKind != HIERARCHY_ELEMENT && m_nHeldKind != HIERARCHY_PLATOON && m_nHeldKind != HIERARCHY_COMPANY)
        return 0;
    CHierarchyPlatoon* pInto = this;
    // A company always goes to the top. An element goes into the selected platoon or company, or
    // into the container of the selected element unless that is the top. A platoon goes only into
    // a selected company. Anything else goes to the top.
    if (bUseSelection && m_nHeldKind != HIERARCHY_COMPANY)
    {
        // The selected platoon or company, or the one holding the selected element.
        CHierarchyPlatoon* pSelected = GetSelectedContainer();
        if (pSelected == nullptr)
        {
            if (const CHierarchyElement* pElement = GetSelectedElement())
            {
                SFoundChild found;
                if (FindChild(*this, pElement->m_strName, HIERARCHY_ELEMENT, found) && found.pParent != this)
                    pSelected = found.pParent;
            }
        }
        if (pSelected != nullptr && m_nHeldKind == HIERARCHY_ELEMENT)
            pInto = pSelected;
        else if (pSelected != nullptr && pSelected->GetLevel() == HIERARCHY_COMPANY)
            pInto = pSelected;
    }
    if (m_nHeldKind == HIERARCHY_ELEMENT)
        pInto->Add(m_pHeld);
    else
        pInto->AddWithSide(static_cast<CHierarchyPlatoon*>(m_pHeld));
    // The held state is cleared, so the container now holds the object and it cannot be pasted
    // twice.
    m_pHeld = nullptr;
    m_bHeld = FALSE;
    m_nHeldKind = 0;
    // Leaders are re-picked with no database passed, then the tree is rebuilt if it is shown.
    RepickLeaders(bMarkStates, pUnits, nullptr);
    RebuildShownTree();
    return 1;
}
