// The captain of the demo's friendly side reorganises his tree in
// deployment (renames, a drop, a detach) and passes some of it to his
// team-mate. Two copies of the game, one after the other: the captain's,
// whose messages are kept as they went, and the team-mate's, which takes
// them through its session. The team-mate's tree of what came is the
// captain's as it stood before the pass; each copy's picture of the other
// player's side is that player's own tree; every unit has one element on
// each copy. On the captain's copy the number-key groups and the open
// information window follow their units, and an order being given to a
// platoon that leaves ends.
#include "units/UnitTestSupport.h"

#include "support/TeamGameCopy.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "app/MessageBoxDlg.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyDlg.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyTreeCtrl.h"
#include "hierarchy/TaskOrg.h"
#include "mission/ConditionArray.h"
#include "mission/ConditionKinds.h"
#include "orders/FormationOrder.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"
#include "platform/ui/ExtentListBox.h"
#include "platform/ui/Wnd.h"
#include "support/SavedForm.h"
#include "support/TreeItems.h"
#include "net/NetUpdate.h"
#include "units/CarriedUnit.h"
#include "units/InfoSheet.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitAddresses.h"
#include "units/UnitArray.h"
#include "units/UnitCapsRead.h"
#include "units/UCapKinds.h"
#include "view/KDRView.h"
#include "view/ViewPopupIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class CCopy : public CTeamGameCopy
{
public:
    using CTeamGameCopy::CTeamGameCopy;

    CHierarchyArray* Side(int nSide) { return m_pUnits->GetPresentHierarchy(nSide); }

    // The unit of that name on the side (own: array 0) and its index.
    CUnit* Unit(const char* name, int& nUnit, int nSide = 0)
    {
        for (int a = 0; a < std::max(1, m_pUnits->GetArrayCount(nSide)); ++a)
        {
            int nArray = a;
            const CUnitArray* pArray = m_pUnits->GetArrayOfKind(nSide, nArray);
            for (nUnit = 0; pArray != nullptr && nUnit < pArray->GetSize(); ++nUnit)
            {
                if (pArray->GetAt(nUnit)->m_strName == name)
                    return pArray->GetAt(nUnit);
            }
        }
        nUnit = kUnset;
        return nullptr;
    }
    CString UnitName(int nUnit, int nArray, int nSide)
    {
        const CUnit* pUnit = m_pUnits->GetUnit(nUnit, nSide == 0 ? 0 : nArray, nSide);
        return pUnit != nullptr ? pUnit->m_strName : CString("(none)");
    }

    // ---- The tree window, as the player works it ----
    CTreeCtrl* Tree()
    {
        if (!m_pDoc->IsHierarchyTreeOpen())
            m_pUnits->FillHierarchyTree(UNIT_KIND_OWN, m_app.m_pMainWnd);
        CHierarchyArray* pOwn = Side(0);
        return pOwn != nullptr && pOwn->m_pDialog != nullptr ? pOwn->m_pDialog->GetTreeCtrl() : nullptr;
    }
    static HTREEITEM Find(CTreeCtrl& tree, HTREEITEM hParent, const char* name)
    {
        return FindTreeItem(tree, hParent, name);
    }
    // A rename the tree refuses, telling the player what bears the name:
    // the old name stays.
    bool RenameRefused(const char* from, const char* to, const CString& bearer)
    {
        m_ui->ExpectMessage("Unit Hierarchy",
                            "\"" + CString(to) + "\" cannot be used: " + bearer +
                                " bears that name.\nNames are unique within a side.",
                            IDOK);
        Rename(from, to);
        int nLevel = 0;
        return Side(0)->FindByName(from, nLevel) != nullptr;
    }
    bool Rename(const char* from, const char* to)
    {
        CTreeCtrl* pTree = Tree();
        HTREEITEM hItem = pTree != nullptr ? Find(*pTree, TVI_ROOT, from) : nullptr;
        if (hItem == nullptr || !pTree->EditLabel(hItem))
            return false;
        pTree->SetEditText(to);
        pTree->EndEditLabelNow(FALSE);
        int nLevel = 0;
        return Side(0)->FindByName(to, nLevel) != nullptr;
    }
    bool Detach(const char* name)
    {
        CTreeCtrl* pTree = Tree();
        HTREEITEM hItem = pTree != nullptr ? Find(*pTree, TVI_ROOT, name) : nullptr;
        if (hItem == nullptr || !pTree->SelectItem(hItem))
            return false;
        m_pDoc->OnDetach();
        const CHierarchyElement* pElement = Side(0)->FindElementByName(name, FALSE);
        return pElement != nullptr && pElement->m_bDetached;
    }
    bool Drop(const char* dragged, const char* target)
    {
        CKDRGameMap* pMap = nullptr;
        CKDRObstacles* pObstacles = nullptr;
        CKDRHoles* pHoles = nullptr;
        m_app.GetTreeDropContext(pMap, pObstacles, pHoles);
        BOOL bToRoot = FALSE;
        return Side(0)->ApplyDrop(dragged, target, bToRoot, m_pUnits, pMap, m_pDoc->GetDatabase(), pObstacles,
                                  pHoles) != 0;
    }
    // An element naming the unit of that name, as a group inside an order
    // holds it.
    CHierarchyElement* ElementOf(const char* name)
    {
        int nUnit = kUnset;
        if (Unit(name, nUnit) == nullptr)
            return nullptr;
        auto* pElement = new CHierarchyElement;
        pElement->m_strName = name;
        pElement->m_nUnit = nUnit;
        pElement->m_nArray = 0;
        return pElement;
    }
    // The orders a platoon and its company hold once a mission's hierarchy
    // file gave them: "3rd Mech" a mount under way of Rifle Team 31 into
    // Carrier 31, waiting on the team; "A Company" an AI order whose force
    // division splits tanks of both tank platoons.
    bool GiveOrdersNamingUnits()
    {
        CHierarchyPlatoon* pMech = Side(0)->FindContainerByName("3rd Mech");
        CHierarchyPlatoon* pCompany = Side(0)->FindContainerByName("A Company");
        if (pMech == nullptr || pCompany == nullptr)
            return false;
        auto* pMount = new CUOrdMount;
        auto* pBoarding = new CHierarchyPlatoon;
        pBoarding->m_strName = "3rd Mech";
        for (const char* name : {"Carrier 31", "Rifle Team 31"})
        {
            CHierarchyElement* pElement = ElementOf(name);
            if (pElement == nullptr)
                return false;
            pBoarding->Add(pElement);
        }
        pMount->m_pCarriedUnits->Add(pBoarding);
        auto* pWaiting = new CConditionCallBack;
        int nTeam = kUnset;
        if (Unit("Rifle Team 31", nTeam) == nullptr)
            return false;
        auto* pRecord = new CConditionCallBackUnit;
        pRecord->m_nUnit = nTeam;
        pRecord->m_nGroup = 0;
        pRecord->m_nSide = 0;
        pWaiting->m_records.Add(pRecord);
        pMount->m_pConditions->Add(pWaiting);
        pMech->m_pOrders->AddOrder(pMount);

        auto* pOrder = new CUOrdAIOrder;
        pOrder->m_strName = "Seize the Crossing";
        auto* pDivide = new CUOrdAIOrderDataDivideForce;
        pDivide->m_strName = "Divide Force";
        const std::vector<std::vector<const char*>> groups{{"Tank 11", "Tank 12"}, {"Tank 21", "Tank 24"}, {"Carrier 31"}};
        for (size_t g = 0; g < groups.size(); ++g)
        {
            for (const char* name : groups[g])
            {
                CHierarchyElement* pElement = ElementOf(name);
                if (pElement == nullptr)
                    return false;
                pDivide->m_apGroups[g]->Add(pElement);
            }
        }
        pOrder->m_pData->Add(pDivide);
        pCompany->m_pAIOrders->AddOrder(pOrder);
        const std::string company = Describe("A Company", 0);
        return company.find("naming Tank 11 Tank 12 Tank 21 Tank 24 Carrier 31") != std::string::npos &&
               company.find("naming Rifle Team 31 Carrier 31 Rifle Team 31") != std::string::npos;
    }
    // The platoons, companies and units of those names, as one selection.
    int Pass(const std::vector<std::string>& names)
    {
        CTaskOrgArray selection;
        selection.m_nSide = 0;
        for (const std::string& name : names)
        {
            int nUnit = kUnset;
            if (Side(0)->FindContainerByName(name.c_str()) != nullptr)
            {
                auto* pNamed = new CHierarchyTaskOrg;
                pNamed->m_strName = name.c_str();
                selection.Add(pNamed);
            }
            else if (Unit(name.c_str(), nUnit) != nullptr)
                selection.Add(new CTaskOrg(nUnit, 0));
        }
        return m_pDoc->PassSelectionToPlayer(&selection, 0, TRUE, FALSE, FALSE);
    }

    // ---- What a tree holds ----
    // The element, platoon or company as the player reads it, every unit
    // by its name: members, leaders, detached and mounted marks, paths and
    // the orders held.
    std::string Describe(const CObject* pObject, int nSide)
    {
        std::ostringstream out;
        if (const auto* pElement = dynamic_cast<const CHierarchyElement*>(pObject))
        {
            out << "(" << pElement->m_strName.GetString() << " is "
                << UnitName(pElement->m_nUnit, pElement->m_nArray, nSide).GetString() << " rank "
                << pElement->m_nIndex << (pElement->m_bDetached ? " detached" : "")
                << (pElement->m_bMounted ? " mounted" : "") << (pElement->m_bDestroyed ? " destroyed" : "") << ")";
            return out.str();
        }
        const auto* pContainer = dynamic_cast<const CHierarchyPlatoon*>(pObject);
        if (pContainer == nullptr)
            return "?";
        out << "[" << (pContainer->GetLevel() == HIERARCHY_COMPANY ? "company " : "platoon ")
            << pContainer->m_strName.GetString() << (pContainer->m_bActive ? " active" : "") << " led by ";
        std::string leader = "nobody";
        for (int i = 0; i < pContainer->GetSize(); ++i)
        {
            const auto* pElement = dynamic_cast<const CHierarchyElement*>(pContainer->GetChild(i));
            if (pElement != nullptr && pElement->m_bLeader)
                leader = pElement->m_strName.GetString();
        }
        out << leader << " path";
        for (int i = 0; pContainer->m_pPath != nullptr && i < pContainer->m_pPath->GetSize(); ++i)
        {
            const CNode* pNode = pContainer->m_pPath->GetAt(i);
            out << " " << pNode->m_fX << "," << pNode->m_fY << (pNode->HasStop() ? "!" : "");
        }
        for (const CUnitOrderArray* pOrders : {pContainer->m_pOrders, pContainer->m_pAIOrders})
        {
            out << " orders";
            for (int i = 0; pOrders != nullptr && i < pOrders->GetSize(); ++i)
                out << " " << pOrders->GetAt(i)->GetRuntimeClass()->m_lpszClassName;
        }
        // Every unit the orders here and below name, by its name.
        out << " naming";
        VisitOrderAddresses(*const_cast<CHierarchyPlatoon*>(pContainer),
                            [&](int& nUnit, int& nArray)
                            {
                                out << " " << UnitName(nUnit, nArray, nSide).GetString();
                                return TRUE;
                            });
        for (int i = 0; i < pContainer->GetSize(); ++i)
            out << " " << Describe(pContainer->GetChild(i), nSide);
        out << "]";
        return out.str();
    }
    std::string Describe(const std::string& name, int nSide)
    {
        int nLevel = 0;
        const CObject* pObject = Side(nSide) != nullptr ? Side(nSide)->FindByName(name.c_str(), nLevel) : nullptr;
        return pObject != nullptr ? Describe(pObject, nSide) : "missing " + name;
    }
    // A whole side, its top-level children in their order.
    std::string DescribeSide(int nSide)
    {
        std::vector<std::string> children;
        CHierarchyArray* pSide = Side(nSide);
        for (int i = 0; pSide != nullptr && i < pSide->GetSize(); ++i)
            children.push_back(Describe(pSide->GetChild(i), nSide));
        std::string all;
        for (const std::string& child : children)
            all += child + "\n";
        return all;
    }
    // The saved form of an own platoon or company, each element naming its
    // unit by the first triple every copy shares.
    std::vector<BYTE> SavedFormOf(const std::string& name)
    {
        CHierarchyPlatoon* pContainer = Side(0)->FindContainerByName(name.c_str());
        if (pContainer == nullptr)
            return {};
        std::vector<std::pair<CHierarchyElement*, std::pair<int, int>>> kept;
        std::vector<CHierarchyPlatoon*> containers{pContainer};
        for (size_t k = 0; k < containers.size(); ++k)
        {
            for (int i = 0; i < containers[k]->GetSize(); ++i)
            {
                CObject* pChild = containers[k]->GetChild(i);
                if (auto* pElement = dynamic_cast<CHierarchyElement*>(pChild))
                {
                    kept.push_back({pElement, {pElement->m_nUnit, pElement->m_nArray}});
                    const CGlobalIndex* pEntry = m_pUnits->GetGlobalMap()->FindByCurrent(pElement->m_nUnit, 0, 0);
                    pElement->m_nUnit = pEntry != nullptr ? pEntry->m_nFirstIndex : kUnset;
                    pElement->m_nArray = pEntry != nullptr ? pEntry->m_nFirstGroup : kUnset;
                }
                else if (auto* pInner = dynamic_cast<CHierarchyPlatoon*>(pChild))
                    containers.push_back(pInner);
            }
        }
        // The orders' addresses likewise, each put back after.
        std::vector<std::pair<std::pair<int*, int*>, std::pair<int, int>>> held;
        VisitOrderAddresses(*pContainer,
                            [&](int& nUnit, int& nArray)
                            {
                                held.push_back({{&nUnit, &nArray}, {nUnit, nArray}});
                                const CGlobalIndex* pEntry = m_pUnits->GetGlobalMap()->FindByCurrent(nUnit, 0, 0);
                                nUnit = pEntry != nullptr ? pEntry->m_nFirstIndex : kUnset;
                                nArray = pEntry != nullptr ? pEntry->m_nFirstGroup : kUnset;
                                return TRUE;
                            });
        std::vector<BYTE> bytes = SavedForm(*pContainer);
        for (auto& [pElement, address] : kept)
        {
            pElement->m_nUnit = address.first;
            pElement->m_nArray = address.second;
        }
        for (auto& [fields, address] : held)
        {
            *fields.first = address.first;
            *fields.second = address.second;
        }
        return bytes;
    }
    // The faults of the sides' elements: a unit with none or more than
    // one, an element naming no unit.
    std::string ElementFaults()
    {
        std::ostringstream faults;
        for (int nSide : {0, 2})
        {
            std::map<std::pair<int, int>, int> counts;
            std::vector<const CHierarchyPlatoon*> containers;
            if (CHierarchyArray* pSide = Side(nSide))
                containers.push_back(pSide);
            for (size_t k = 0; k < containers.size(); ++k)
            {
                for (int i = 0; i < containers[k]->GetSize(); ++i)
                {
                    CObject* pChild = containers[k]->GetChild(i);
                    if (const auto* pElement = dynamic_cast<const CHierarchyElement*>(pChild))
                    {
                        const int nArray = nSide == 0 ? 0 : pElement->m_nArray;
                        ++counts[{nArray, pElement->m_nUnit}];
                        if (m_pUnits->GetUnit(pElement->m_nUnit, nArray, nSide) == nullptr)
                            faults << "side " << nSide << ": " << pElement->m_strName.GetString()
                                   << " names no unit; ";
                    }
                    else if (const auto* pInner = dynamic_cast<const CHierarchyPlatoon*>(pChild))
                        containers.push_back(pInner);
                }
            }
            for (int a = 0; a < std::max(1, m_pUnits->GetArrayCount(nSide)); ++a)
            {
                int nArray = a;
                const CUnitArray* pArray = m_pUnits->GetArrayOfKind(nSide, nArray);
                for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
                {
                    const int nCount = counts[{nSide == 0 ? 0 : a, i}];
                    if (nCount != 1)
                        faults << "side " << nSide << ": " << pArray->GetAt(i)->m_strName.GetString() << " has "
                               << nCount << " elements; ";
                }
            }
        }
        return faults.str();
    }

    // ---- The number-key groups and the information window ----
    void StoreGroup(int n, const std::vector<const char*>& names)
    {
        CTaskOrgArray group;
        group.m_nSide = 0;
        for (const char* name : names)
        {
            int nUnit = kUnset;
            if (Unit(name, nUnit) != nullptr)
                group.Add(new CTaskOrg(nUnit, 0));
        }
        ASSERT_EQ(group.GetSize(), static_cast<int>(names.size()));
        ASSERT_EQ(m_pDoc->StoreTaskOrgGroup(n, &group), 1);
    }
    std::vector<std::string> RecallGroup(int n)
    {
        std::vector<std::string> names;
        CTaskOrgArray* pList = nullptr;
        if (m_pDoc->RecallTaskOrgGroup(n, pList) == 0 || pList == nullptr)
            return names;
        for (int i = 0; i < pList->GetSize(); ++i)
            names.emplace_back(UnitName(pList->GetAt(i)->m_nUnit, 0, 0).GetString());
        delete pList;
        return names;
    }
    void OpenInfo(const char* name)
    {
        CKDRView* pView = m_app.GetActiveView();
        int nUnit = kUnset;
        ASSERT_NE(pView, nullptr);
        ASSERT_NE(Unit(name, nUnit), nullptr) << name;
        pView->m_nPopupUnit = nUnit;
        pView->m_nPopupArray = 0;
        pView->m_nPopupKind = 0;
        m_app.m_pMainWnd->SendCommand(ID_UNIT_INFO);
        ASSERT_EQ(InfoShows(), name);
    }
    // The unit the information window shows; empty while it is closed.
    std::string InfoShows()
    {
        CKDRView* pView = m_app.GetActiveView();
        CInfoSheet* pSheet = pView != nullptr ? pView->GetInfoSheet() : nullptr;
        if (pSheet == nullptr || !pSheet->IsOpen())
            return std::string();
        int nUnit = kUnset;
        int nArray = kUnset;
        int nKind = kUnset;
        pSheet->GetUnit(nUnit, nArray, nKind);
        return UnitName(nUnit, nArray, nKind).GetString();
    }

    // ---- The side's tree window, as the player sees it ----
    // The tree of the side, its window opened (the other side's closed).
    CHierarchyTreeCtrl* TreeOf(int nSide)
    {
        CHierarchyArray* pSide = Side(nSide);
        if (pSide == nullptr || pSide->m_pDialog == nullptr)
            return nullptr;
        if (!pSide->m_pDialog->IsShown())
            m_pUnits->FillHierarchyTree(nSide, m_app.m_pMainWnd);
        return pSide->m_pDialog->IsShown() ? &pSide->m_pDialog->GetTree() : nullptr;
    }
    // An item's picture: the symbol entry it is drawn from ("mounted",
    // "destroyed" for those groups) and its variant.
    static std::string Picture(int nImage, const CStringArray& names)
    {
        const int nNames = names.GetSize();
        std::string group = nImage >= 8 * nNames + 8 ? "destroyed"
                            : nImage >= 8 * nNames   ? "mounted"
                            : nImage >= 0            ? names[nImage / 8].GetString()
                                                     : "none";
        return group + "/" + std::to_string(nImage % 8);
    }
    void ShowItems(CTreeCtrl& tree, HTREEITEM hParent, const CStringArray& names, int nDepth, std::string& out)
    {
        for (HTREEITEM h = tree.GetChildItem(hParent); h != nullptr; h = tree.GetNextSiblingItem(h))
            ShowItem(tree, h, names, nDepth, out);
    }
    void ShowItem(CTreeCtrl& tree, HTREEITEM hItem, const CStringArray& names, int nDepth, std::string& out)
    {
        int nImage = kUnset;
        int nSelected = kUnset;
        tree.GetItemImage(hItem, nImage, nSelected);
        out += std::string(static_cast<size_t>(2 * nDepth), ' ') + tree.GetItemText(hItem).GetString() + " [" +
               Picture(nImage, names) + (nSelected != nImage ? " selected " + Picture(nSelected, names) : "") +
               "]\n";
        ShowItems(tree, hItem, names, nDepth + 1, out);
    }
    // Every item of the side's tree in its order, with its picture.
    std::string ShownTree(int nSide)
    {
        CHierarchyTreeCtrl* pTree = TreeOf(nSide);
        if (pTree == nullptr)
            return "no tree";
        std::string out;
        ShowItems(*pTree, TVI_ROOT, Side(nSide)->m_astrSymbolNames, 0, out);
        return out;
    }
    // The item of that name and everything under it.
    std::string ShownBranch(int nSide, const char* name)
    {
        CHierarchyTreeCtrl* pTree = TreeOf(nSide);
        HTREEITEM hItem = pTree != nullptr ? Find(*pTree, TVI_ROOT, name) : nullptr;
        if (hItem == nullptr)
            return std::string("no item ") + name;
        std::string out;
        ShowItem(*pTree, hItem, Side(nSide)->m_astrSymbolNames, 0, out);
        return out;
    }
    // How the element of that name shows mounted: in its label (the
    // platoon window's line) or its picture in the side's tree; empty when
    // it does not.
    std::string MountedShown(int nSide, const char* name)
    {
        const CHierarchyElement* pElement =
            Side(nSide) != nullptr ? Side(nSide)->FindElementByName(name, FALSE) : nullptr;
        if (pElement == nullptr)
            return std::string("no element ") + name;
        std::string shown;
        const CString strLabel = pElement->GetLabel(m_pDoc->GetDatabase(), m_pUnits, nSide);
        if (strLabel.Find("mounted") >= 0)
            shown += std::string("label ") + strLabel.GetString();
        const std::string branch = ShownBranch(nSide, name);
        if (branch.find("[mounted/") != std::string::npos)
            shown += " picture " + branch;
        return shown;
    }
    // Where the mouse takes the item in the own tree.
    static CPoint OnItem(CTreeCtrl& tree, HTREEITEM hItem)
    {
        tree.EnsureVisible(hItem);
        CRect rect;
        tree.GetItemRect(hItem, &rect, TRUE);
        return rect.CenterPoint();
    }
    // The own item of that name dragged with the mouse onto the other.
    bool DragInTree(const char* dragged, const char* target)
    {
        CHierarchyTreeCtrl* pTree = TreeOf(0);
        HTREEITEM hDragged = pTree != nullptr ? Find(*pTree, TVI_ROOT, dragged) : nullptr;
        HTREEITEM hTarget = pTree != nullptr ? Find(*pTree, TVI_ROOT, target) : nullptr;
        if (hDragged == nullptr || hTarget == nullptr)
            return false;
        pTree->OnBeginDrag(hDragged, OnItem(*pTree, hDragged));
        const CPoint to = OnItem(*pTree, hTarget);
        pTree->OnMouseMove(MK_LBUTTON, to);
        pTree->OnLButtonUp(0, to);
        const CHierarchyPlatoon* pTarget = Side(0)->FindContainerByName(target);
        const CHierarchyElement* pElement = Side(0)->FindElementByName(dragged, FALSE);
        return pTarget != nullptr && pElement != nullptr && pTarget->Find(pElement) >= 0;
    }
    // The own item of that name selected in the tree.
    bool Select(const char* name)
    {
        CHierarchyTreeCtrl* pTree = TreeOf(0);
        HTREEITEM hItem = pTree != nullptr ? Find(*pTree, TVI_ROOT, name) : nullptr;
        return hItem != nullptr && pTree->SelectItem(hItem) && pTree->GetSelectedItem() == hItem;
    }
};

struct SPassRow
{
    const char* what;
    std::function<bool(CCopy&)> before;  // the captain's work in his tree
    std::vector<std::string> passed;     // the platoons, companies and units passed
    // A platoon left behind, whose leader both copies must agree on.
    const char* left;
};

const SPassRow kPassRows[] = {
    {"a renamed platoon", [](CCopy& c) { return c.Rename("1st Tank", "Bravo"); }, {"Bravo"}, nullptr},
    {"a renamed company", [](CCopy& c) { return c.Rename("A Company", "Able"); }, {"Able"}, nullptr},
    {"a vehicle dropped into another platoon", [](CCopy& c) { return c.Drop("Tank 11", "2nd Tank"); },
     {"2nd Tank"}, "1st Tank"},
    {"a vehicle detached", [](CCopy& c) { return c.Detach("Tank 21"); }, {"2nd Tank"}, nullptr},
    {"a platoon's leader alone", [](CCopy&) { return true; }, {"Tank 22"}, "2nd Tank"},
    {"a platoon and a vehicle of another", [](CCopy& c) { return c.Rename("3rd Mech", "Charlie"); },
     {"Charlie", "Tank 12"}, "1st Tank"},
    {"a company whose orders name its units", [](CCopy& c) { return c.GiveOrdersNamingUnits(); }, {"A Company"},
     nullptr},
    {"a vehicle before the platoon and company named after it", [](CCopy&) { return true; },
     {"Mortar 41", "1st Tank", "A Company"}, nullptr},
};
}  // namespace

// For each way the captain reorganised his tree before the pass, the
// team-mate's tree of what came is the captain's as it stood, and each
// copy's picture of the other's side is the other's tree.
TEST(PassedTreeDemo, TheTeamMateReceivesTheTreeTheCaptainHeldAndEachCopyOneElementPerUnit)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    for (const SPassRow& row : kPassRows)
    {
        SCOPED_TRACE(row.what);
        std::vector<SSent> sent;
        std::map<std::string, std::string> given;
        std::map<std::string, std::vector<BYTE>> givenForms;
        std::string captainOwn;
        std::string captainHeld;
        std::string captainLeft;
        {
            CCopy captain("passed-tree-captain", true, sent);
            ASSERT_TRUE(captain.IsOpen());
            ASSERT_TRUE(row.before(captain));
            ASSERT_EQ(captain.ElementFaults(), "");
            for (const std::string& name : row.passed)
            {
                given[name] = captain.Describe(name, 0);
                givenForms[name] = captain.SavedFormOf(name);
            }
            sent.clear();
            ASSERT_NE(captain.Pass(row.passed), 0);
            EXPECT_EQ(captain.ElementFaults(), "") << "the captain's copy";
            for (const std::string& name : row.passed)
                EXPECT_EQ(captain.Describe(name, 2), given[name]) << "the captain's copy holds it as the team-mate's";
            captainOwn = captain.DescribeSide(0);
            captainHeld = captain.DescribeSide(2);
            if (row.left != nullptr)
            {
                captainLeft = captain.Describe(row.left, 0);
                EXPECT_EQ(captainLeft.find("led by nobody"), std::string::npos) << captainLeft;
            }
        }
        ASSERT_FALSE(sent.empty());

        std::vector<SSent> mateSent;
        CCopy mate("passed-tree-mate", false, mateSent);
        ASSERT_TRUE(mate.IsOpen());
        mate.Take(sent);
        EXPECT_EQ(mate.ElementFaults(), "") << "the team-mate's copy";
        for (const std::string& name : row.passed)
        {
            EXPECT_EQ(mate.Describe(name, 0), given[name]) << name;
            if (!givenForms[name].empty())
            {
                EXPECT_TRUE(mate.SavedFormOf(name) == givenForms[name]) << name << ": its saved form differs";
            }
        }
        EXPECT_EQ(mate.DescribeSide(0), captainHeld) << "the team-mate's side on both copies";
        EXPECT_EQ(mate.DescribeSide(2), captainOwn) << "the captain's side on both copies";
        if (row.left != nullptr)
        {
            EXPECT_EQ(mate.Describe(row.left, 2), captainLeft);
        }
    }
}

// The captain's number-key groups and his open information window name the
// same units after he passes "2nd Tank" as before, or have let go of those
// that left; the Mission he was giving "2nd Tank" ends with its sheet when
// he passes its company, and the company comes back whole.
TEST(PassedTreeDemo, GroupsWindowsAndAnOrderBeingGivenFollowTheUnitsOnThePassingCopy)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    {
        std::vector<SSent> sent;
        CCopy captain("passed-groups-captain", true, sent);
        ASSERT_TRUE(captain.IsOpen());
        captain.StoreGroup(1, {"Mortar 41", "Mortar 42"});
        captain.StoreGroup(2, {"Tank 21", "Tank 23"});
        captain.StoreGroup(3, {"Tank 24", "Mine Layer 71", "Observer 19"});
        captain.OpenInfo("Mine Layer 71");
        // His tree open, "A Company" expanded, "Mortar 41" selected.
        CTreeCtrl* pTree = captain.Tree();
        ASSERT_NE(pTree, nullptr);
        ASSERT_TRUE(pTree->Expand(CCopy::Find(*pTree, TVI_ROOT, "A Company"), TVE_EXPAND));
        ASSERT_TRUE(pTree->SelectItem(CCopy::Find(*pTree, TVI_ROOT, "Mortar 41")));
        ASSERT_NE(captain.Pass({"2nd Tank"}), 0);
        pTree = captain.Tree();
        ASSERT_NE(pTree, nullptr);
        EXPECT_EQ(CCopy::Find(*pTree, TVI_ROOT, "2nd Tank"), nullptr);
        EXPECT_TRUE(pTree->IsItemExpanded(CCopy::Find(*pTree, TVI_ROOT, "A Company"))) << "the tree keeps its place";
        ASSERT_NE(pTree->GetSelectedItem(), nullptr);
        EXPECT_EQ(pTree->GetItemText(pTree->GetSelectedItem()), "Mortar 41");
        EXPECT_EQ(captain.RecallGroup(1), (std::vector<std::string>{"Mortar 41", "Mortar 42"}));
        EXPECT_TRUE(captain.RecallGroup(2).empty()) << "its units left the captain's command";
        EXPECT_EQ(captain.RecallGroup(3), (std::vector<std::string>{"Mine Layer 71", "Observer 19"}));
        EXPECT_EQ(captain.InfoShows(), "Mine Layer 71");

        captain.OpenInfo("Tank 12");
        // A rename under way in the tree ends with the tree made again.
        pTree = captain.Tree();
        ASSERT_TRUE(pTree->EditLabel(CCopy::Find(*pTree, TVI_ROOT, "Mortar 42")));
        ASSERT_EQ(captain.App().m_nTreeLabelEdits, 1);
        ASSERT_NE(captain.Pass({"Tank 12"}), 0);
        EXPECT_EQ(captain.InfoShows(), "") << "the window of a unit passed closes";
        EXPECT_EQ(captain.App().m_nTreeLabelEdits, 0) << "no rename stands in a tree made again";
        pTree = captain.Tree();
        ASSERT_NE(pTree, nullptr);
        ASSERT_TRUE(pTree->EditLabel(CCopy::Find(*pTree, TVI_ROOT, "Mortar 42")));
        EXPECT_EQ(captain.App().m_nTreeLabelEdits, 1) << "the next rename counts as one";
        pTree->EndEditLabelNow(TRUE);
        EXPECT_EQ(captain.App().m_nTreeLabelEdits, 0);
    }

    // The Mission for "2nd Tank" under way, its sheet open, the captain
    // passes "A Company"; the team-mate passes it back; the captain, with
    // the same work done again on a copy of his own, takes it.
    const auto giveMissionAndPass = [](CCopy& captain)
    {
        CHierarchyPlatoon* pPlatoon = captain.Side(0)->FindContainerByName("2nd Tank");
        ASSERT_NE(pPlatoon, nullptr);
        CStringArray orders;
        pPlatoon->ListAIOrderNames(&captain.Units(), orders);
        ASSERT_GT(orders.GetSize(), 0);
        ASSERT_EQ(pPlatoon->IssueAIOrderByIndex(0, &captain.Units(), captain.Doc().GetGameMap(),
                                                captain.Doc().GetDatabase()),
                  1);
        ASSERT_EQ(captain.Units().m_pEditElement, pPlatoon);
        ASSERT_NE(captain.Pass({"A Company"}), 0);
        EXPECT_EQ(captain.Units().m_pEditElement, nullptr) << "the order being given ends with the pass";
        EXPECT_EQ(captain.Units().GetEditSheet(), nullptr) << "its sheet closes";
    };
    std::vector<SSent> sent;
    {
        CCopy captain("passed-edit-captain", true, sent);
        ASSERT_TRUE(captain.IsOpen());
        giveMissionAndPass(captain);
    }
    std::vector<SSent> back;
    std::string mateCompany;
    {
        CCopy mate("passed-edit-mate", false, back);
        ASSERT_TRUE(mate.IsOpen());
        mate.Take(sent);
        mateCompany = mate.Describe("A Company", 0);
        back.clear();
        ASSERT_NE(mate.Pass({"A Company"}), 0);
        EXPECT_EQ(mate.ElementFaults(), "");
    }
    std::vector<SSent> again;
    CCopy captain("passed-edit-captain-again", true, again);
    ASSERT_TRUE(captain.IsOpen());
    giveMissionAndPass(captain);
    captain.Take(back);
    EXPECT_EQ(captain.Describe("A Company", 0), mateCompany);
    EXPECT_EQ(captain.ElementFaults(), "");
    EXPECT_EQ(captain.Units().m_pEditElement, nullptr);
}

namespace
{
// The hand-over block among the messages a copy sent, unpacked; its place.
int FindHandOver(const std::vector<SSent>& sent, CNetUpdateHandOver& block)
{
    for (size_t i = 0; i < sent.size(); ++i)
    {
        if (block.Unpack(sent[i].payload.data(), static_cast<int>(sent[i].payload.size())) &&
            block.m_wKind == HANDOVER_KIND_UNITS)
            return static_cast<int>(i);
    }
    return kUnset;
}

const CNetUpdatePassedUnit* PassedNamed(const CNetUpdateHandOver& block, const char* name)
{
    for (int i = 0; i < block.m_units.GetSize(); ++i)
    {
        if (block.m_units.GetAt(i)->m_pUnit->m_strName == name)
            return block.m_units.GetAt(i);
    }
    return nullptr;
}
}  // namespace

// A hand-over whose carriers and teams disagree on who rides where, or
// whose carrier holds a unit that is no team or more teams than it seats,
// or whose carriers and teams name a unit outside it that the team-mate
// already commands (a team aboard his own carrier, his own tank), is
// refused whole, as the carried-teams record refuses one: nothing moves.
// Untouched, the same hand-over is taken.
TEST(PassedTreeDemo, AHandOverWhoseCarriersAndTeamsDisagreeIsRefused)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    // The captain first passes a tank and a carrier with its team aboard;
    // the hand-over tampered with comes after.
    std::vector<SSent> first;
    std::vector<SSent> sent;
    {
        CCopy captain("passed-links-captain", true, sent);
        ASSERT_TRUE(captain.IsOpen());
        int nTeam = kUnset;
        const CUnit* pTeam = captain.Unit("Rifle Team 31", nTeam);
        ASSERT_NE(pTeam, nullptr);
        ASSERT_TRUE(pTeam->IsCarried());
        sent.clear();
        ASSERT_NE(captain.Pass({"Tank 12", "Carrier 34"}), 0);
        first = sent;
        sent.clear();
        ASSERT_NE(captain.Pass({"3rd Mech", "Tank 11"}), 0);
    }
    // The units of the first pass, by the first triples the blocks name
    // units by.
    CNetUpdateHandOver firstBlock(nullptr, 0);
    ASSERT_NE(FindHandOver(first, firstBlock), kUnset);
    const CNetUpdatePassedUnit* pHisTeam = PassedNamed(firstBlock, "Rifle Team 34");
    const CNetUpdatePassedUnit* pHisCarrier = PassedNamed(firstBlock, "Carrier 34");
    const CNetUpdatePassedUnit* pHisTank = PassedNamed(firstBlock, "Tank 12");
    ASSERT_TRUE(pHisTeam != nullptr && pHisCarrier != nullptr && pHisTank != nullptr)
        << "the carrier went with its team aboard";
    const auto aboard = [](const CNetUpdatePassedUnit& unit)
    { return new CCarriedUnit(unit.m_nFirstIndex, unit.m_nFirstGroup, unit.m_nFirstKind); };
    const std::function<void(CNetUpdateHandOver&)> tamperings[] = {
        // Carrier 31 carries itself.
        [&](CNetUpdateHandOver& block)
        {
            const CNetUpdatePassedUnit* pCarrier = PassedNamed(block, "Carrier 31");
            ASSERT_NE(pCarrier, nullptr);
            CarrierOf(*pCarrier->m_pUnit)->m_pPassengers->Add(aboard(*pCarrier));
        },
        // Rifle Team 31, listed aboard Carrier 31, rides Tank 11.
        [](CNetUpdateHandOver& block)
        {
            const CNetUpdatePassedUnit* pTeam = PassedNamed(block, "Rifle Team 31");
            const CNetUpdatePassedUnit* pTank = PassedNamed(block, "Tank 11");
            ASSERT_TRUE(pTeam != nullptr && pTank != nullptr);
            CUCapDismount* pDismount = DismountOf(*pTeam->m_pUnit);
            ASSERT_TRUE(pDismount != nullptr && pDismount->HasCarrier());
            pDismount->m_nCarrierUnit = pTank->m_nFirstIndex;
            pDismount->m_nCarrierArray = pTank->m_nFirstGroup;
            pDismount->m_nCarrierKind = pTank->m_nFirstKind;
        },
        // Carrier 31 carries Tank 11, which is no team.
        [&](CNetUpdateHandOver& block)
        {
            const CNetUpdatePassedUnit* pCarrier = PassedNamed(block, "Carrier 31");
            const CNetUpdatePassedUnit* pTank = PassedNamed(block, "Tank 11");
            ASSERT_TRUE(pCarrier != nullptr && pTank != nullptr);
            CarrierOf(*pCarrier->m_pUnit)->m_pPassengers->Add(aboard(*pTank));
        },
        // Every team of the platoon rides Carrier 31, each named aboard it
        // and naming it: more than it seats.
        [&](CNetUpdateHandOver& block)
        {
            const CNetUpdatePassedUnit* pCarrier = PassedNamed(block, "Carrier 31");
            ASSERT_NE(pCarrier, nullptr);
            CUCapPersonnelCarrier* pSeats = CarrierOf(*pCarrier->m_pUnit);
            pSeats->m_pPassengers->RemoveAll();
            for (int i = 0; i < block.m_units.GetSize(); ++i)
            {
                const CNetUpdatePassedUnit* pPassed = block.m_units.GetAt(i);
                if (CUCapPersonnelCarrier* pOther = CarrierOf(*pPassed->m_pUnit))
                    pOther->m_pPassengers->RemoveAll();
            }
            int nTeams = 0;
            for (int i = 0; i < block.m_units.GetSize(); ++i)
            {
                const CNetUpdatePassedUnit* pPassed = block.m_units.GetAt(i);
                CUCapDismount* pDismount = DismountOf(*pPassed->m_pUnit);
                if (pDismount == nullptr)
                    continue;
                pDismount->m_nCarrierUnit = pCarrier->m_nFirstIndex;
                pDismount->m_nCarrierArray = pCarrier->m_nFirstGroup;
                pDismount->m_nCarrierKind = pCarrier->m_nFirstKind;
                pSeats->m_pPassengers->Add(aboard(*pPassed));
                ++nTeams;
            }
            ASSERT_GT(nTeams, 3) << "the demo's carriers seat three";
        },
        // Carrier 31 also lists Rifle Team 34, which rides the team-mate's
        // own Carrier 34: one team in two carriers.
        [&](CNetUpdateHandOver& block)
        {
            const CNetUpdatePassedUnit* pCarrier = PassedNamed(block, "Carrier 31");
            ASSERT_NE(pCarrier, nullptr);
            CarrierOf(*pCarrier->m_pUnit)->m_pPassengers->Add(aboard(*pHisTeam));
        },
        // Carrier 31 also lists Tank 12, the team-mate's own tank.
        [&](CNetUpdateHandOver& block)
        {
            const CNetUpdatePassedUnit* pCarrier = PassedNamed(block, "Carrier 31");
            ASSERT_NE(pCarrier, nullptr);
            CarrierOf(*pCarrier->m_pUnit)->m_pPassengers->Add(aboard(*pHisTank));
        },
        // Rifle Team 31, off Carrier 31's list, rides the team-mate's own
        // Carrier 34, whose list does not name it.
        [&](CNetUpdateHandOver& block)
        {
            const CNetUpdatePassedUnit* pCarrier = PassedNamed(block, "Carrier 31");
            const CNetUpdatePassedUnit* pTeam = PassedNamed(block, "Rifle Team 31");
            ASSERT_TRUE(pCarrier != nullptr && pTeam != nullptr);
            CarrierOf(*pCarrier->m_pUnit)->m_pPassengers->RemoveAll();
            CUCapDismount* pDismount = DismountOf(*pTeam->m_pUnit);
            ASSERT_TRUE(pDismount != nullptr && pDismount->HasCarrier());
            pDismount->m_nCarrierUnit = pHisCarrier->m_nFirstIndex;
            pDismount->m_nCarrierArray = pHisCarrier->m_nFirstGroup;
            pDismount->m_nCarrierKind = pHisCarrier->m_nFirstKind;
        },
        // Untouched: taken.
        nullptr,
    };
    for (const auto& tamper : tamperings)
    {
        std::vector<SSent> tampered = sent;
        CNetUpdateHandOver block(nullptr, 0);
        const int nAt = FindHandOver(tampered, block);
        ASSERT_NE(nAt, kUnset);
        ASSERT_EQ(block.m_wFollowing, 0) << "the pass goes in one block";
        if (tamper)
            tamper(block);
        if (HasFatalFailure())
            return;
        int nSize = 0;
        const BYTE* pData = block.Pack(nSize);
        tampered[static_cast<size_t>(nAt)].payload.assign(pData, pData + nSize);

        std::vector<SSent> mateSent;
        CCopy mate("passed-links-mate", false, mateSent);
        ASSERT_TRUE(mate.IsOpen());
        mate.Take(first);
        int nUnit = kUnset;
        ASSERT_NE(mate.Unit("Carrier 34", nUnit), nullptr) << "the first pass came";
        const std::string before = mate.DescribeSide(0) + mate.DescribeSide(2);
        mate.Take(tampered);
        if (!tamper)
        {
            EXPECT_NE(mate.Unit("Carrier 31", nUnit), nullptr) << "the hand-over untouched came";
            EXPECT_NE(mate.Unit("Tank 11", nUnit), nullptr) << "the hand-over untouched came";
            continue;
        }
        EXPECT_EQ(mate.Unit("Carrier 31", nUnit), nullptr) << "nothing came";
        EXPECT_EQ(mate.Unit("Tank 11", nUnit), nullptr) << "nothing came";
        EXPECT_EQ(mate.DescribeSide(0) + mate.DescribeSide(2), before);
        EXPECT_EQ(mate.ElementFaults(), "");
    }
}

// What a hand-over moves shows the same on both copies, in its order and
// with its pictures: each copy's tree of what the team-mate now commands
// is the team-mate's own, whole; a team passed without its carrier stands
// on the map and is mounted on neither copy; a tank the captain dropped
// onto a platoon in his tree stands where it did there, in the team-mate's.
TEST(PassedTreeDemo, WhatAHandOverMovesShowsItsPlaceAndMarksAlikeOnBothCopies)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    struct SRow
    {
        const char* what;
        std::function<bool(CCopy&)> before;  // the captain's work in his tree
        std::vector<std::string> passed;
        const char* parted;  // a team that parts from its carrier
    };
    const SRow rows[] = {
        {"a team passed without its carrier", [](CCopy&) { return true; }, {"Rifle Team 31"}, "Rifle Team 31"},
        {"a tank dropped onto a platoon in the tree", [](CCopy& c) { return c.DragInTree("Tank 11", "2nd Tank"); },
         {"2nd Tank"}, nullptr},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::vector<SSent> sent;
        std::map<std::string, std::string> shownBefore;
        std::string captainOwn;
        std::string captainHeld;
        {
            CCopy captain("passed-marks-captain", true, sent);
            ASSERT_TRUE(captain.IsOpen());
            ASSERT_TRUE(row.before(captain));
            for (const std::string& name : row.passed)
                shownBefore[name] = captain.ShownBranch(0, name.c_str());
            if (row.parted != nullptr)
            {
                int nTeam = kUnset;
                const CUnit* pTeam = captain.Unit(row.parted, nTeam);
                ASSERT_TRUE(pTeam != nullptr && pTeam->IsCarried());
                EXPECT_NE(shownBefore[row.parted].find("[mounted/"), std::string::npos) << shownBefore[row.parted];
            }
            sent.clear();
            ASSERT_NE(captain.Pass(row.passed), 0);
            captainOwn = captain.ShownTree(0);
            captainHeld = captain.ShownTree(2);
            if (row.parted != nullptr)
            {
                EXPECT_EQ(captain.MountedShown(2, row.parted), "") << "the captain's copy";
            }
        }
        ASSERT_FALSE(sent.empty());

        std::vector<SSent> mateSent;
        CCopy mate("passed-marks-mate", false, mateSent);
        ASSERT_TRUE(mate.IsOpen());
        mate.Take(sent);
        EXPECT_EQ(mate.ShownTree(0), captainHeld) << "the team-mate's tree on both copies";
        EXPECT_EQ(mate.ShownTree(2), captainOwn) << "the captain's tree on both copies";
        for (const std::string& name : row.passed)
        {
            if (row.parted == nullptr)
            {
                EXPECT_EQ(mate.ShownBranch(0, name.c_str()), shownBefore[name])
                    << "the team-mate's tree of " << name << " is the captain's as he passed it";
            }
        }
        if (row.parted != nullptr)
        {
            int nTeam = kUnset;
            const CUnit* pTeam = mate.Unit(row.parted, nTeam);
            ASSERT_NE(pTeam, nullptr);
            EXPECT_FALSE(pTeam->IsCarried());
            EXPECT_EQ(mate.MountedShown(0, row.parted), "") << "the team-mate's copy";
        }
    }
}

// The captain and his team-mate each rename a platoon "Bravo", neither
// seeing the other's rename; the captain passes his. On the team-mate's
// copy both are reached, each by its own name: the one that came is told
// and called "Bravo (2)", and the tree's selection, its orders, its
// information window, a rename and Pass Units each reach the platoon
// named, and the other stays as it was. A rename to a name the side bears
// on the copy, a team-mate's too, is refused.
TEST(PassedTreeDemo, TwoPlatoonsRenamedAlikeOnTwoCopiesAreEachReachedByItsOwnName)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    std::vector<SSent> sent;
    std::vector<SSent> first;
    std::string given;
    {
        CCopy captain("passed-names-captain", true, sent);
        ASSERT_TRUE(captain.IsOpen());
        sent.clear();
        ASSERT_NE(captain.Pass({"2nd Tank"}), 0);
        first = sent;
        EXPECT_TRUE(captain.RenameRefused("Tank 11", "Tank 21", "your team-mate's unit \"Tank 21\"")) << "a tank of the team-mate's bears it";
        EXPECT_TRUE(captain.RenameRefused("Tank 11", "2nd Tank", "your team-mate's platoon \"2nd Tank\"")) << "a platoon of the team-mate's bears it";
        EXPECT_TRUE(captain.RenameRefused("1st Tank", "Mortar 41", "your unit \"Mortar 41\"")) << "a vehicle of his own bears it";
        ASSERT_TRUE(captain.Rename("1st Tank", "Bravo"));
        given = captain.Describe("Bravo", 0);
        sent.clear();
        ASSERT_NE(captain.Pass({"Bravo"}), 0);
    }
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(sent.empty());

    std::vector<SSent> mateSent;
    CCopy mate("passed-names-mate", false, mateSent);
    ASSERT_TRUE(mate.IsOpen());
    mate.Take(first);
    ASSERT_TRUE(mate.Rename("2nd Tank", "Bravo"));
    const std::string own = mate.Describe("Bravo", 0);
    mate.Take(sent);
    ASSERT_EQ(mate.ElementFaults(), "");
    EXPECT_EQ(mate.Describe("Bravo", 0), own) << "his own keeps its name";
    std::string arrived = given;
    const std::string header = "[platoon Bravo ";
    ASSERT_EQ(arrived.rfind(header, 0), 0u) << arrived;
    arrived.replace(0, header.size(), "[platoon Bravo (2) ");
    EXPECT_EQ(mate.Describe("Bravo (2)", 0), arrived) << "the one that came";
    ASSERT_NE(mate.Doc().m_pMessageBox, nullptr);
    EXPECT_EQ(mate.Doc().m_pMessageBox->m_strCaption, "Units Received");
    EXPECT_NE(mate.Doc().m_pMessageBox->m_strText.Find(
                  "\"Bravo\" is called \"Bravo (2)\" here: your side holds a \"Bravo\" already."),
              -1)
        << mate.Doc().m_pMessageBox->m_strText.GetString();

    // The tree's selection and its orders.
    ASSERT_TRUE(mate.Select("Bravo (2)"));
    const CHierarchyPlatoon* pSelected = mate.Side(0)->GetSelectedContainer();
    ASSERT_NE(pSelected, nullptr);
    EXPECT_EQ(mate.Describe(pSelected, 0), arrived);
    mate.App().m_pMainWnd->SendCommand(TREE_ELEMENT_IDS.nStop);
    EXPECT_NE(mate.Describe("Bravo (2)", 0), arrived) << "Stop reached the one selected";
    EXPECT_EQ(mate.Describe("Bravo", 0), own);

    // Its information window.
    mate.App().m_pMainWnd->SendCommand(TREE_ELEMENT_IDS.nInfo);
    CKDRView* pView = mate.App().GetActiveView();
    ASSERT_NE(pView, nullptr);
    CHierarchyInfoSheet* pWindow = pView->GetHierarchyInfo();
    ASSERT_TRUE(pWindow != nullptr && pWindow->IsOpen());
    EXPECT_EQ(pWindow->GetElementName(), "Bravo (2)");
    CExtentListBox& lines = pWindow->m_hierarchyPage.m_subordinates;
    ASSERT_GT(lines.GetCount(), 0);
    for (int i = 0; i < lines.GetCount(); ++i)
        EXPECT_EQ(lines.GetText(i).Find("Tank 1"), 0) << lines.GetText(i).GetString();

    // A rename.
    EXPECT_TRUE(mate.RenameRefused("Bravo (2)", "Bravo", "your platoon \"Bravo\""));
    ASSERT_TRUE(mate.Rename("Bravo (2)", "Charlie"));
    EXPECT_NE(mate.Describe("Charlie", 0).find("(Tank 11 is Tank 11"), std::string::npos);
    EXPECT_EQ(pWindow->GetElementName(), "Charlie") << "the window open on it follows";
    EXPECT_EQ(mate.Describe("Bravo", 0), own);

    // Pass Units: the platoon double-clicked in the tree goes to the
    // captain through the menu.
    CHierarchyTreeCtrl* pTree = mate.TreeOf(0);
    ASSERT_NE(pTree, nullptr);
    HTREEITEM hCharlie = CCopy::Find(*pTree, TVI_ROOT, "Charlie");
    ASSERT_NE(hCharlie, nullptr);
    ASSERT_TRUE(pTree->SelectItem(hCharlie));
    pTree->OnLButtonDblClk(0, CCopy::OnItem(*pTree, hCharlie));
    ASSERT_TRUE(pView->m_pSelection != nullptr && pView->m_bSelectUnits);
    mateSent.clear();
    mate.App().m_pMainWnd->SendCommand(ID_PASS_UNITS_FIRST);
    CNetUpdateHandOver block(nullptr, 0);
    ASSERT_NE(FindHandOver(mateSent, block), kUnset);
    for (const char* name : {"Tank 11", "Tank 12", "Tank 13", "Tank 14"})
        EXPECT_NE(PassedNamed(block, name), nullptr) << name;
    for (const char* name : {"Tank 21", "Tank 22", "Tank 23", "Tank 24"})
        EXPECT_EQ(PassedNamed(block, name), nullptr) << name;
    EXPECT_EQ(mate.Describe("Bravo", 0), own);
    EXPECT_EQ(mate.Side(0)->FindContainerByName("Charlie"), nullptr);
    EXPECT_EQ(mate.ElementFaults(), "");
}

// ---------------------------------------------------------------------------
// Names that orders hold

namespace
{
// The orders "A Company" holds once a mission's file gave them, each
// naming the platoon by name: an AI order whose Specified Force, weapon
// range and support-by-fire positions name it, a phase handing an order
// down to it on a condition of its status, a failure when it is near an
// objective; a company formation placing it.
bool GiveOrdersNamingPlatoon(CCopy& copy, const char* platoon)
{
    CHierarchyPlatoon* pCompany = copy.Side(0)->FindContainerByName("A Company");
    if (pCompany == nullptr || copy.Side(0)->FindContainerByName(platoon) == nullptr)
        return false;
    auto* pOrder = new CUOrdAIOrder;
    pOrder->m_strName = "Screen the Crossing";
    auto* pForce = new CUOrdAIOrderDataSpecifiedForce;
    pForce->m_strName = "Screening Force";
    pForce->m_strUnitName = platoon;
    pOrder->m_pData->Add(pForce);
    auto* pRange = new CUOrdAIOrderDataCommonWeaponRange;
    pRange->m_strName = "Screen Range";
    pRange->m_strForceName = platoon;
    pOrder->m_pData->Add(pRange);
    auto* pFire = new CUOrdAIOrderDataSBFLocation;
    pFire->m_strName = "Screen Position";
    pFire->m_astrUnitNames.Add(platoon);
    pFire->m_astrSecondNames.Add("");
    pOrder->m_pData->Add(pFire);
    auto* pPhase = new CUOrdAIOrderPhase;
    pPhase->m_strName = "Screen";
    auto* pHandDown = new CUOrdAIHierarchyOrder;
    pHandDown->m_strForceName = platoon;
    auto* pStatus = new CConditionUnitStatus;
    pStatus->m_strForceName = platoon;
    pHandDown->m_pConditions->Add(pStatus);
    pPhase->m_pStartOrders->AddOrder(pHandDown);
    pOrder->m_pPhases->AddOrder(pPhase);
    auto* pNear = new CConditionDistance;
    pNear->m_strForceName = platoon;
    pOrder->m_pFailureConditions->Add(pNear);
    pCompany->m_pAIOrders->AddOrder(pOrder);
    auto* pFormation = new CUOrdCompanyFormation("Wedge");
    auto* pPlace = new CUOrdCompanyFormationPlace;
    pPlace->m_strMember = platoon;
    pFormation->m_places.Add(pPlace);
    pCompany->m_pOrders->AddOrder(pFormation);
    return true;
}

// Each name "A Company"'s orders hold, on that copy, with the units of
// the platoon or company the copy finds by it (own side first, as every
// order finds it).
std::vector<std::string> NamesHeld(CCopy& copy)
{
    std::vector<std::string> held;
    CHierarchyPlatoon* pCompany = copy.Units().FindElementByName("A Company");
    if (pCompany == nullptr)
        return {"no A Company"};
    VisitHeldNames(*pCompany,
                   [&](CString& strName)
                   {
                       std::string line = std::string(strName.GetString()) + " reaches";
                       const CHierarchyPlatoon* pFound = copy.Units().FindElementByName(strName);
                       std::vector<std::string> units;
                       for (int i = 0; pFound != nullptr && i < pFound->GetSize(); ++i)
                       {
                           if (const auto* pElement = dynamic_cast<const CHierarchyElement*>(pFound->GetChild(i)))
                               units.push_back(
                                   copy.UnitName(pElement->m_nUnit, pElement->m_nArray, pFound->m_nSide).GetString());
                       }
                       std::sort(units.begin(), units.end());
                       for (const std::string& unit : units)
                           line += " " + unit;
                       held.push_back(line);
                   });
    return held;
}

// The first tank platoon's units: the platoon every order names.
const std::vector<std::string> kFirstTanks{"Tank 11", "Tank 12", "Tank 13", "Tank 14"};

void ExpectEveryNameReachesTheFirstTanks(CCopy& copy, const char* name, const char* where)
{
    const std::vector<std::string> held = NamesHeld(copy);
    // An AI order's three items, its phase's order and condition, its
    // failure condition, the formation's place.
    EXPECT_EQ(held.size(), 7u) << where;
    for (const std::string& line : held)
        EXPECT_EQ(line, std::string(name) + " reaches Tank 11 Tank 12 Tank 13 Tank 14") << where;
}

enum class ENameRoad
{
    kPlayerRename,  // the captain renames the platoon, then passes the company
    kArrival,       // ... to a team-mate who holds a platoon of that name
    kPassBack,      // ... who passes it back
    kPassBackTold,  // ... who tells the name he gave it, then passes it back
};

struct SNameRow
{
    const char* what;
    ENameRoad road;
    const char* captainCalls;   // the platoon on the captain's copy at the end
    const char* mateCalls;      // ... on the team-mate's
    const char* mateTold;       // the team-mate's "Units Received" tells
    const char* captainCaption; // the captain's box, when something came back
    const char* captainTold;    // ... and what it tells
};

const SNameRow kNameRows[] = {
    {"a rename by the player", ENameRoad::kPlayerRename, "Bravo", "Bravo", nullptr, nullptr, nullptr},
    // The team-mate's rename comes back to the captain's copy.
    {"an arrival's (2)", ENameRoad::kArrival, "Bravo (2)", "Bravo (2)",
     "\"Bravo\" is called \"Bravo (2)\" here: your side holds a \"Bravo\" already.", "Units Renamed",
     "The units you passed to the player, Carol, have been renamed on his map and hierarchy tree, and bear the "
     "same names here.  \"Bravo\" is now called \"Bravo (2)\"."},
    // The company comes back to a copy that never learnt the rename (an
    // older team-mate's program tells none).
    {"a pass back", ENameRoad::kPassBack, "Bravo", "Bravo (2)",
     "\"Bravo\" is called \"Bravo (2)\" here: your side holds a \"Bravo\" already.", "Units Received",
     "\"Bravo (2)\" is called \"Bravo\" here again: the name it bore here is free."},
    // The company comes back to a copy that learnt the rename: it keeps
    // the name both copies call it by.
    {"a pass back after the rename came back", ENameRoad::kPassBackTold, "Bravo (2)", "Bravo (2)",
     "\"Bravo\" is called \"Bravo (2)\" here: your side holds a \"Bravo\" already.", "Units Received",
     "You have been passed units by the player, Carol.  They have been added to your main map and hierarchy tree "
     "and are now under your control."},
};

class NameHoldersDemo : public ::testing::TestWithParam<SNameRow>
{
};

// The captain's road up to the company's pass: the orders, the rename in
// the tree, and (but for a rename alone) "2nd Tank" passed first.
void CaptainGives(CCopy& captain, const SNameRow& row, std::vector<SSent>& sent, std::vector<SSent>& first)
{
    ASSERT_TRUE(GiveOrdersNamingPlatoon(captain, "1st Tank"));
    ExpectEveryNameReachesTheFirstTanks(captain, "1st Tank", "the captain's, as the mission gave them");
    if (row.road != ENameRoad::kPlayerRename)
    {
        sent.clear();
        ASSERT_NE(captain.Pass({"2nd Tank"}), 0);
        first = sent;
    }
    ASSERT_TRUE(captain.Rename("1st Tank", "Bravo"));
    ExpectEveryNameReachesTheFirstTanks(captain, "Bravo", "the captain's, renamed in his tree");
    sent.clear();
    ASSERT_NE(captain.Pass({"A Company"}), 0);
}
}  // namespace

// Every name that "A Company"'s orders hold of its first tank platoon
// reaches that platoon on both copies, whatever road renamed it: a
// rename in the tree, an arrival beside a platoon of that name (told
// back to the giver's copy, which then calls the company's tree as the
// receiver's does), a pass back to the copy where the name is free
// again; and every rename the player did not make is told.
TEST_P(NameHoldersDemo, EveryNameAnOrderHoldsReachesItsPlatoonOnBothCopies)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const SNameRow& row = GetParam();
    std::vector<SSent> sent;
    std::vector<SSent> first;
    {
        CCopy captain("names-captain", true, sent);
        ASSERT_TRUE(captain.IsOpen());
        CaptainGives(captain, row, sent, first);
        if (HasFatalFailure())
            return;
        ExpectEveryNameReachesTheFirstTanks(captain, "Bravo", "the captain's, held as his team-mate's");
    }
    std::vector<SSent> back;
    std::vector<SSent> toldBack;
    std::string mateTree;
    {
        CCopy mate("names-mate", false, back);
        ASSERT_TRUE(mate.IsOpen());
        if (!first.empty())
        {
            mate.Take(first);
            ASSERT_TRUE(mate.Rename("2nd Tank", "Bravo"));
        }
        back.clear();
        mate.Take(sent);
        mateTree = mate.Describe("A Company", 0);
        ASSERT_EQ(mate.ElementFaults(), "");
        ExpectEveryNameReachesTheFirstTanks(mate, row.mateCalls, "the team-mate's");
        ASSERT_NE(mate.Doc().m_pMessageBox, nullptr);
        EXPECT_EQ(mate.Doc().m_pMessageBox->m_strCaption, "Units Received");
        if (row.mateTold != nullptr)
            EXPECT_NE(mate.Doc().m_pMessageBox->m_strText.Find(row.mateTold), -1)
                << mate.Doc().m_pMessageBox->m_strText.GetString();
        else
            EXPECT_EQ(mate.Doc().m_pMessageBox->m_strText.Find("is called"), -1)
                << mate.Doc().m_pMessageBox->m_strText.GetString();
        if (row.road == ENameRoad::kPlayerRename)
            return;
        if (row.road == ENameRoad::kPassBack || row.road == ENameRoad::kPassBackTold)
        {
            if (row.road == ENameRoad::kPassBackTold)
                toldBack = back;
            back.clear();
            ASSERT_NE(mate.Pass({"A Company"}), 0);
            ExpectEveryNameReachesTheFirstTanks(mate, row.mateCalls, "the team-mate's, held as his captain's");
            mateTree = mate.Describe("A Company", 2);
        }
    }
    // The captain's copy, again from the start, takes what came back.
    std::vector<SSent> again;
    std::vector<SSent> againFirst;
    CCopy captain("names-captain-back", true, again);
    ASSERT_TRUE(captain.IsOpen());
    CaptainGives(captain, row, again, againFirst);
    if (HasFatalFailure())
        return;
    captain.Take(toldBack);
    captain.Take(back);
    ASSERT_EQ(captain.ElementFaults(), "");
    ExpectEveryNameReachesTheFirstTanks(captain, row.captainCalls, "the captain's, back");
    if (row.road == ENameRoad::kArrival)
    {
        EXPECT_EQ(captain.Describe("A Company", 2), mateTree) << "both copies name the company's tree alike";
    }
    else if (row.road == ENameRoad::kPassBackTold)
    {
        EXPECT_EQ(captain.Describe("A Company", 0), mateTree) << "both copies name the company's tree alike";
        EXPECT_EQ(captain.Doc().m_pMessageBox->m_strText.Find("is called"), -1);
    }
    ASSERT_NE(captain.Doc().m_pMessageBox, nullptr);
    EXPECT_EQ(captain.Doc().m_pMessageBox->m_strCaption, row.captainCaption);
    EXPECT_NE(captain.Doc().m_pMessageBox->m_strText.Find(row.captainTold), -1)
        << captain.Doc().m_pMessageBox->m_strText.GetString();
}

INSTANTIATE_TEST_SUITE_P(Roads, NameHoldersDemo, ::testing::ValuesIn(kNameRows));
