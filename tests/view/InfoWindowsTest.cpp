// The unit and hierarchy information windows on the demo mission, opened
// by the Info commands of the real view: their pages and tabs as the
// unit's capabilities change, closing when the unit is gone, the lists
// refreshed without losing their place, and keys passed on to the map.
#include "InfoDemoMap.h"

#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "units/InfoSheet.h"
#include "units/KDRUnits.h"
#include "units/UCapIndirectFire.h"
#include "units/Unit.h"
#include "units/UnitCapability.h"
#include "view/ViewPopupIds.h"

#include <string>
#include <vector>

namespace
{
constexpr int kOwnSide = 0;
constexpr int kEnemySide = 1;

std::vector<std::string> Tabs(const CPropertySheet& sheet)
{
    std::vector<std::string> tabs;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        tabs.emplace_back(sheet.GetPageTabText(i).GetString());
    return tabs;
}

std::vector<std::string> Lines(CListBox& box)
{
    std::vector<std::string> lines;
    for (int i = 0; i < box.GetCount(); ++i)
        lines.emplace_back(box.GetText(i).GetString());
    return lines;
}
}  // namespace

static void PagesFollowTheCapabilitiesOnEachRedraw(CInfoMap& map)
{
    map.Info("Tank 11");
    CInfoSheet* pSheet = map.View().GetInfoSheet();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_TRUE(pSheet->IsOpen());
    EXPECT_EQ(pSheet->GetTitle(), "Tank 11");
    EXPECT_EQ(Tabs(*pSheet), (std::vector<std::string>{"Unit"}));
    CListBox* pStatus = pSheet->m_unitPage.StatusList();
    ASSERT_NE(pStatus, nullptr);
    EXPECT_FALSE(Lines(*pStatus).empty());

    // A capability gained while the sheet is open: its page at the end on
    // the next redraw, gone again with the capability.
    CUnit* pTank = map.Unit("Tank 11");
    auto* pGained = new CUCapDFAmmoCarrier;
    pTank->m_pCapabilities->Add(pGained);
    map.Redraw();
    EXPECT_EQ(Tabs(*pSheet), (std::vector<std::string>{"Unit", "DF Ammo Carrier"}));
    pTank->m_pCapabilities->RemoveAt(pTank->m_pCapabilities->GetSize() - 1);  // deletes it
    map.Redraw();
    EXPECT_EQ(Tabs(*pSheet), (std::vector<std::string>{"Unit"}));

    // Both ammunition bits: two pages of one template, the second told apart.
    map.Info("Ammunition 91");
    EXPECT_EQ(pSheet->GetTitle(), "Ammunition 91");
    EXPECT_EQ(Tabs(*pSheet), (std::vector<std::string>{"Unit", "DF Ammo Carrier", "IF Ammo Carrier"}));
    pSheet->SetActivePage(2);
    map.Redraw();
    CListBox* pRounds = pSheet->m_ifCarrierPage.GetDlgControl<CListBox>(IDC_INFO_AMMUNITION);
    ASSERT_NE(pRounds, nullptr);
    EXPECT_EQ(pRounds->GetCount(), 5) << "the mortar rounds it carries";

    // A carrier shows its teams; the mortar its ammunition.
    map.Info("Carrier 31");
    EXPECT_EQ(Tabs(*pSheet), (std::vector<std::string>{"Unit", "Carrier"}));
    map.Info("Mortar 41");
    EXPECT_EQ(Tabs(*pSheet), (std::vector<std::string>{"Unit", "Indirect Fire"}));
}

static void ADestroyedUnitsWindowsCloseOnTheNextRedraw(CInfoMap& map)
{
    map.Info("Tank 12");
    CInfoSheet* pSheet = map.View().GetInfoSheet();
    ASSERT_TRUE(pSheet != nullptr && pSheet->IsOpen());
    map.Info("Enemy Tank 1", kEnemySide);
    CUnitDlg* pDlg = map.View().GetUnitDlg();
    ASSERT_TRUE(pDlg != nullptr && pDlg->IsOpen());
    EXPECT_FALSE(pSheet->IsOpen()) << "one unit window at a time";
    CListBox* pStatus = pDlg->GetDlgControl<CListBox>(IDC_INFO_STATUS);
    ASSERT_NE(pStatus, nullptr);

    map.Unit("Enemy Tank 1", kEnemySide)->m_bDestroyed = TRUE;
    map.Redraw();
    EXPECT_FALSE(pDlg->IsOpen());
    map.Info("Tank 12");
    ASSERT_TRUE(pSheet->IsOpen()) << "the object stays for the next Show";
    map.Unit("Tank 12")->m_bDestroyed = TRUE;
    map.Redraw();
    EXPECT_FALSE(pSheet->IsOpen());
}

static void HierarchySheetListsAPlatoonInsideACompanyAndNamesTheLevel(CInfoMap& map)
{
    CKDRView& view = map.View();
    map.ElementInfo("3rd Mech");
    CHierarchyInfoSheet* pSheet = view.GetHierarchyInfo();
    ASSERT_TRUE(pSheet != nullptr && pSheet->IsOpen());
    EXPECT_EQ(pSheet->GetTitle(), "3rd Mech");
    EXPECT_EQ(Tabs(*pSheet), (std::vector<std::string>{"Platoon"}));
    const std::vector<std::string> subordinates = Lines(pSheet->m_hierarchyPage.m_subordinates);
    EXPECT_EQ(subordinates.size(), 12u) << "four carriers and eight teams";
    CListBox* pOrders = pSheet->m_hierarchyPage.GetDlgControl<CListBox>(IDC_INFO_STATUS);
    ASSERT_NE(pOrders, nullptr);

    // A company's tab: Battery for artillery, Troop for reconnaissance,
    // Troop winning when it is both.
    CHierarchyPlatoon* pCompany = map.Doc().GetUnits()->FindElementByName("A Company");
    ASSERT_NE(pCompany, nullptr);
    map.ElementInfo("A Company");
    EXPECT_EQ(Tabs(*pSheet), (std::vector<std::string>{"Company"}));
    const struct
    {
        DWORD dwRoles;
        const char* pszTab;
    } cases[] = {{0x2, "Battery"}, {0x20, "Troop"}, {0x22, "Troop"}};
    for (const auto& c : cases)
    {
        pCompany->m_dwRoleFlags = c.dwRoles;
        map.Redraw();
        EXPECT_EQ(Tabs(*pSheet), (std::vector<std::string>{c.pszTab})) << c.dwRoles;
    }

    // An element that can no longer be found closes the window.
    pCompany->m_strName = "Renamed Company";
    map.Redraw();
    EXPECT_FALSE(pSheet->IsOpen());
}

static void AnUnchangedListKeepsItsPlaceAndARefilledOneItsFirstLine(CInfoMap& map)
{
    map.ElementInfo("3rd Mech");
    CHierarchyInfoSheet* pSheet = map.View().GetHierarchyInfo();
    ASSERT_TRUE(pSheet != nullptr && pSheet->IsOpen());
    CExtentListBox& box = pSheet->m_hierarchyPage.m_subordinates;
    ASSERT_EQ(box.GetCount(), 12);
    std::vector<CString> lines;
    for (int i = 0; i < box.GetCount(); ++i)
        lines.push_back(box.GetText(i));

    box.SetCurSel(7);
    box.SetTopIndex(5);
    const int nTop = box.GetTopIndex();
    ASSERT_GT(nTop, 0) << "the list must be short enough to scroll";
    // The same lines in another order are already shown (found anywhere).
    std::vector<CString> shuffled(lines.rbegin(), lines.rend());
    RefreshListLines(box, shuffled, EListRefresh::AnyPosition);
    EXPECT_EQ(box.GetCurSel(), 7);
    EXPECT_EQ(box.GetTopIndex(), nTop);
    EXPECT_EQ(box.GetText(0), lines.front()) << "not refilled";

    // In place only: the same order is shown, another is refilled.
    RefreshListLines(box, lines, EListRefresh::SamePositions);
    EXPECT_EQ(box.GetCurSel(), 7);
    RefreshListLines(box, shuffled, EListRefresh::SamePositions);
    EXPECT_EQ(box.GetText(0), lines.back());
    EXPECT_EQ(box.GetTopIndex(), nTop);

    // One more line: refilled, the same first line shown.
    lines.push_back("One more");
    box.SetTopIndex(nTop);
    RefreshListLines(box, lines, EListRefresh::AnyPosition);
    EXPECT_EQ(box.GetCount(), 13);
    EXPECT_EQ(box.GetCurSel(), LB_ERR);
    EXPECT_EQ(box.GetTopIndex(), nTop);
}

static void AKeyInAnyPageActsOnTheMap(CInfoMap& map)
{
    CKDRView& view = map.View();
    map.Info("Ammunition 91");
    CInfoSheet* pSheet = view.GetInfoSheet();
    ASSERT_TRUE(pSheet != nullptr && pSheet->IsOpen());

    // Each page's list passes Down to the map, which scrolls a line.
    for (int nPage = 0; nPage < pSheet->GetPageCount(); ++nPage)
    {
        pSheet->SetActivePage(nPage);
        CWnd* pList = pSheet->GetActivePage()->GetDlgItem(nPage == 0 ? IDC_INFO_STATUS : IDC_INFO_AMMUNITION);
        ASSERT_NE(pList, nullptr) << nPage;
        view.OnVScroll(SB_TOP, 0, nullptr);
        const CPoint before = view.GetScrollPosition();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(pList->GetWidget(), &press);
        EXPECT_GT(view.GetScrollPosition().y, before.y) << nPage;
        EXPECT_EQ(CWnd::GetFocus(), &view) << "the map takes the focus with the key";
    }
}

// Each opening of the demo costs seconds: one per window kind.
TEST(InfoWindows, UnitSheetAndUnitWindow)
{
    CInfoMap map("info-unit");
    START_DEMO(map, true);
    PagesFollowTheCapabilitiesOnEachRedraw(map);
    AKeyInAnyPageActsOnTheMap(map);
    ADestroyedUnitsWindowsCloseOnTheNextRedraw(map);
}

TEST(InfoWindows, HierarchySheet)
{
    CInfoMap map("info-hierarchy");
    START_DEMO(map, true);
    AnUnchangedListKeepsItsPlaceAndARefilledOneItsFirstLine(map);
    HierarchySheetListsAPlatoonInsideACompanyAndNamesTheLevel(map);
}
