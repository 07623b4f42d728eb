// The modeless windows of the demo mission, opened through the real menus
// and commands: each opens at a size that shows its lines whole at the
// default font (list lines as the lists draw them, tree items at their
// depth with every branch open, the unit's vehicle name, the sheets' tabs)
// and no wider than the screen; and the tables among them start every
// field of every line at the x of its column's heading.
#include "InfoDemoMap.h"

#include "../../tools/demo_equipment.h"
#include "app/FireMissionLogDlg.h"
#include "battlefield/FireMission.h"
#include "battlefield/FireMissionArray.h"
#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyDlg.h"
#include "platform/ui/QtBridge.h"
#include "support/ListRoom.h"
#include "units/InfoSheet.h"
#include "units/KDRUnits.h"
#include "units/UCapIndirectFire.h"
#include "units/Unit.h"
#include "view/ViewPopupIds.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kOwnSide = 0;
constexpr int kEnemySide = 1;
// What a list fitted to its lines may keep beside the widest of them.
constexpr int kSpareRoom = 24;

class CSizeMap : public CInfoMap
{
public:
    using CInfoMap::CInfoMap;

    // A mission of the current fire order from the battery, on a point
    // ahead of it, under the label the player gave it.
    void QueueMission(const char* name, const char* pszLabel)
    {
        CUnit* pUnit = Unit(name);
        ASSERT_NE(pUnit, nullptr) << name;
        auto* pBattery = dynamic_cast<CUCapIndirectFire*>(pUnit->FindCapability(VCAP_INDIRECT_FIRE));
        ASSERT_NE(pBattery, nullptr) << name;
        ASSERT_TRUE(pBattery->AddFireMission(pUnit->m_fX, pUnit->m_fY + 1500.0f, pUnit, Doc().GetDatabase()));
        pBattery->m_pMissions->GetAt(pBattery->m_pMissions->GetSize() - 1)->m_strLabel = pszLabel;
    }
};

// Every line whole as the list draws it; a box that keeps a horizontal
// extent needs no horizontal scroll bar either.
void ExpectLinesWhole(CListBox& box, const std::string& where)
{
    for (int i = 0; i < box.GetCount(); ++i)
        EXPECT_LE(box.CListBox::MeasureText(box.GetText(i)) + kListTextIndent, Room(box))
            << where << ": " << box.GetText(i).GetString();
    EXPECT_LE(box.GetHorizontalExtent(), Room(box)) << where;
}

void ExpectListWhole(CDialog& window, UINT nId, const std::string& where)
{
    auto* pBox = window.GetDlgControl<CListBox>(nId);
    ASSERT_NE(pBox, nullptr) << where;
    EXPECT_GT(pBox->GetCount(), 0) << where << ": the demo fills it";
    ExpectLinesWhole(*pBox, where);
}

void ExpectTabsWhole(CPropertySheet& sheet, const std::string& where)
{
    auto* pTabs = sheet.GetWidget()->findChild<QTabWidget*>();
    ASSERT_NE(pTabs, nullptr) << where;
    EXPECT_LE(pTabs->tabBar()->sizeHint().width(), pTabs->width()) << where;
}

// The list keeps no more room than its widest line needs, and a little.
void ExpectListFitsLines(CDialog& window, UINT nId, const std::string& where)
{
    auto* pBox = window.GetDlgControl<CListBox>(nId);
    ASSERT_NE(pBox, nullptr) << where;
    int nWidest = 0;
    for (int i = 0; i < pBox->GetCount(); ++i)
        nWidest = std::max(nWidest, pBox->CListBox::MeasureText(pBox->GetText(i)) + kListTextIndent);
    EXPECT_LE(Room(*pBox), nWidest + kSpareRoom) << where;
}

void ExpectWithinScreen(CWnd& window, const std::string& where)
{
    EXPECT_LE(window.GetOuterWidget()->width(), GetWorkArea().Width()) << where;
}

// Where the text of a heading begins, in the window's pixels.
int HeadingLeft(CWnd& window, UINT nId)
{
    CWnd* pHeading = window.GetDlgItem(nId);
    auto* pLabel = pHeading != nullptr ? qobject_cast<QLabel*>(pHeading->GetWidget()) : nullptr;
    if (pLabel == nullptr)
    {
        ADD_FAILURE() << "no heading " << nId;
        return -1;
    }
    return pLabel->mapTo(window.GetWidget(), pLabel->contentsRect().topLeft()).x() + std::max(0, pLabel->indent());
}

// Where each tab-separated field of a line begins as the list draws it, in
// the window's pixels: the list's text edge and the line measured by the
// list up to the field's tab.
std::vector<int> FieldStarts(CWnd& window, CListBox& box, const CString& line)
{
    auto* pArea = qobject_cast<QAbstractScrollArea*>(box.GetWidget());
    const int nTextLeft = pArea->viewport()->mapTo(window.GetWidget(), QPoint(0, 0)).x() + kListTextIndent;
    std::vector<int> starts{nTextLeft};
    for (int nTab = line.Find('\t'); nTab >= 0; nTab = line.Find('\t', nTab + 1))
        starts.push_back(nTextLeft + box.CListBox::MeasureText(line.Left(nTab + 1)));
    return starts;
}

// Every line has a field per column, and each field starts at its
// heading's x (a column without a heading, 0, at the first line's x).
void ExpectColumnsLinedUp(CDialog& window, UINT nList, const std::vector<UINT>& headings, const std::string& where)
{
    auto* pBox = window.GetDlgControl<CListBox>(nList);
    ASSERT_NE(pBox, nullptr) << where;
    ASSERT_GT(pBox->GetCount(), 0) << where;
    const std::vector<int> first = FieldStarts(window, *pBox, pBox->GetText(0));
    for (int i = 0; i < pBox->GetCount(); ++i)
    {
        const CString line = pBox->GetText(i);
        const std::vector<int> starts = FieldStarts(window, *pBox, line);
        ASSERT_EQ(starts.size(), headings.size()) << where << ": " << line.GetString();
        for (size_t k = 0; k < headings.size(); ++k)
        {
            const int nColumn = headings[k] != 0 ? HeadingLeft(window, headings[k]) : first[k];
            EXPECT_EQ(starts[k], nColumn) << where << ", column " << k << ": " << line.GetString();
        }
    }
}

// The last field of every line (a weapon's rounds) starts at one x.
void ExpectLastFieldsLinedUp(CDialog& window, UINT nList, const std::string& where)
{
    auto* pBox = window.GetDlgControl<CListBox>(nList);
    ASSERT_NE(pBox, nullptr) << where;
    ASSERT_GT(pBox->GetCount(), 0) << where;
    const int nFirst = FieldStarts(window, *pBox, pBox->GetText(0)).back();
    for (int i = 1; i < pBox->GetCount(); ++i)
        EXPECT_EQ(FieldStarts(window, *pBox, pBox->GetText(i)).back(), nFirst)
            << where << ": " << pBox->GetText(i).GetString();
}

// Every page of the unit sheet, each made active as the player would.
void ExpectUnitSheetWhole(CSizeMap& map, const char* name)
{
    map.Info(name);
    CInfoSheet* pSheet = map.View().GetInfoSheet();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_TRUE(pSheet->IsOpen());
    ExpectTabsWhole(*pSheet, name);
    ExpectWithinScreen(*pSheet, name);
    for (int i = 0; i < pSheet->GetPageCount(); ++i)
    {
        pSheet->SetActivePage(i);
        map.View().RedrawMap(FALSE);
        CPropertyPage* pPage = pSheet->GetPage(i);
        const std::string where = std::string(name) + ", page " + pSheet->GetPageTabText(i).GetString();
        if (pPage == &pSheet->m_unitPage)
        {
            ExpectListWhole(*pPage, IDC_INFO_STATUS, where + ", status");
            ExpectListWhole(*pPage, IDC_INFO_WEAPONS, where + ", weapons");
            ExpectLastFieldsLinedUp(*pPage, IDC_INFO_WEAPONS, where + ", weapons");
            CWnd* pVehicle = pPage->GetDlgItem(IDC_INFO_VEHICLE);
            ASSERT_NE(pVehicle, nullptr);
            CRect rc;
            pVehicle->GetClientRect(&rc);
            const CString strVehicle = pVehicle->GetWindowText();
            EXPECT_FALSE(strVehicle.IsEmpty()) << where;
            EXPECT_LE(pVehicle->GetWidget()->fontMetrics().horizontalAdvance(ToQString(strVehicle)), rc.Width())
                << where << ": " << strVehicle.GetString();
        }
        else if (pPage == &pSheet->m_carrierPage)
            ExpectListWhole(*pPage, IDC_INFO_CARRIED, where);
        else
        {
            ExpectListWhole(*pPage, IDC_INFO_AMMUNITION, where);
            // A carrier's lines: a name, two tabs, the count under "Number";
            // a battery's: a name, a tab, the rounds.
            if (pPage->GetDlgItem(IDC_INFO_NUMBER_HEADING) != nullptr)
                ExpectColumnsLinedUp(*pPage, IDC_INFO_AMMUNITION,
                                     {IDC_INFO_AMMUNITION_HEADING, 0, IDC_INFO_NUMBER_HEADING}, where);
            else
                ExpectColumnsLinedUp(*pPage, IDC_INFO_AMMUNITION, {IDC_INFO_AMMUNITION_HEADING, 0}, where);
        }
    }
}

// The first item of the greatest depth below the parent, whose children
// lie at nDepth.
void FindDeepest(CTreeCtrl& tree, HTREEITEM hParent, int nDepth, HTREEITEM& hDeepest, int& nDeepest)
{
    for (HTREEITEM h = tree.GetChildItem(hParent); h != nullptr; h = tree.GetNextSiblingItem(h))
    {
        if (hDeepest == nullptr || nDepth > nDeepest)
        {
            hDeepest = h;
            nDeepest = nDepth;
        }
        FindDeepest(tree, h, nDepth + 1, hDeepest, nDeepest);
    }
}

struct SWindowCase
{
    const char* pszWindow;
    std::function<void(CSizeMap&)> check;
};
}  // namespace

TEST(ToolWindowSize, EveryModelessWindowOpensShowingItsLinesWhole)
{
    const SWindowCase cases[] = {
        {"Unit Hierarchy",
         [](CSizeMap& map)
         {
             CHierarchyDlg* pDialog = map.Doc().GetUnits()->m_pHierarchy[kOwnSide]->m_pDialog;
             ASSERT_TRUE(pDialog != nullptr && pDialog->IsShown()) << "it opens with the mission";
             // The deepest vehicle renamed by the player as long names go,
             // then the window closed and opened from the menu.
             CTreeCtrl& tree = pDialog->GetTree();
             HTREEITEM hDeepest = nullptr;
             int nDepth = 0;
             FindDeepest(tree, TVI_ROOT, 0, hDeepest, nDepth);
             ASSERT_NE(hDeepest, nullptr);
             ASSERT_GE(nDepth, 2) << "a vehicle of a platoon of a company";
             ASSERT_TRUE(tree.EditLabel(hDeepest));
             tree.SetEditText("Lieutenant Aldermann's Tank");
             tree.EndEditLabelNow(FALSE);
             EXPECT_EQ(tree.GetItemText(hDeepest), "Lieutenant Aldermann's Tank");
             EXPECT_LE(tree.GetWidestItemWidth(), Room(tree)) << "shown whole as soon as it is named";
             map.Command(ID_VIEW_HIERARCHY_TREE);
             ASSERT_FALSE(pDialog->IsShown());
             map.Command(ID_VIEW_HIERARCHY_TREE);
             ASSERT_TRUE(pDialog->IsShown());
             CTreeCtrl& reopened = pDialog->GetTree();
             ASSERT_GT(reopened.GetCount(), 0u);
             EXPECT_LE(reopened.GetWidestItemWidth(), Room(reopened));
             ExpectWithinScreen(*pDialog, "Unit Hierarchy");
         }},
        {"unit sheet of a tank", [](CSizeMap& map) { ExpectUnitSheetWhole(map, "Tank 11"); }},
        {"unit sheet of a carrier", [](CSizeMap& map) { ExpectUnitSheetWhole(map, "Carrier 31"); }},
        {"unit sheet of a mortar", [](CSizeMap& map) { ExpectUnitSheetWhole(map, "Mortar 41"); }},
        {"unit sheet of an ammunition carrier", [](CSizeMap& map) { ExpectUnitSheetWhole(map, "Ammunition 91"); }},
        {"unit sheet of a tank of a long name",
         [](CSizeMap& map)
         {
             // A vehicle's name of twice the usual length opens the sheet
             // wide enough for it, and no wider.
             CVehicle* pVehicle = map.Doc().GetDatabase()->GetVehicle(map.Unit("Tank 11")->m_nVehicle);
             ASSERT_NE(pVehicle, nullptr);
             const CString strUsual = pVehicle->m_strName;
             pVehicle->m_strName = "Main Battle Tank of the Third Guards Armoured Regiment of the North";
             ExpectUnitSheetWhole(map, "Tank 11");
             CInfoSheet* pSheet = map.View().GetInfoSheet();
             pSheet->SetActivePage(0);
             CWnd* pName = pSheet->m_unitPage.GetDlgItem(IDC_INFO_VEHICLE);
             ASSERT_NE(pName, nullptr);
             CRect rc;
             pName->GetClientRect(&rc);
             EXPECT_LE(rc.Width() - pName->GetWidget()->fontMetrics().horizontalAdvance(ToQString(pVehicle->m_strName)),
                       kSpareRoom);
             pVehicle->m_strName = strUsual;
         }},
        {"Unit window of an enemy",
         [](CSizeMap& map)
         {
             const CUnit* pEnemy = map.Doc().GetUnits()->GetUnit(0, 0, kEnemySide);
             ASSERT_NE(pEnemy, nullptr);
             map.Info(pEnemy->m_strName, kEnemySide);
             CUnitDlg* pDialog = map.View().GetUnitDlg();
             ASSERT_TRUE(pDialog != nullptr && pDialog->IsOpen());
             ExpectListWhole(*pDialog, IDC_INFO_STATUS, "Unit window");
             ExpectWithinScreen(*pDialog, "Unit window");
         }},
        {"hierarchy sheet of a company",
         [](CSizeMap& map)
         {
             map.ElementInfo("A Company");
             CHierarchyInfoSheet* pSheet = map.View().GetHierarchyInfo();
             ASSERT_TRUE(pSheet != nullptr && pSheet->IsOpen());
             ExpectListWhole(pSheet->m_hierarchyPage, IDC_INFO_SUBORDINATES, "A Company");
             ExpectListFitsLines(pSheet->m_hierarchyPage, IDC_INFO_SUBORDINATES, "A Company");
             ExpectTabsWhole(*pSheet, "A Company");
             ExpectWithinScreen(*pSheet, "A Company");
         }},
        {"Fire Mission Log",
         [](CSizeMap& map)
         {
             // A label fills the name column: twenty of the widest letters.
             map.QueueMission("Mortar 41", "WWWWWWWWWWWWWWWWWWWW");
             map.QueueMission("Mortar 42", "AA0001");
             // Rounds of a short and a long munition in the air.
             CFireMissionArray* pRounds = map.Doc().GetFireMissions();
             ASSERT_NE(pRounds, nullptr);
             const CUnit* pMortar = map.Unit("Mortar 41");
             ASSERT_NE(pMortar, nullptr);
             pRounds->AddRoundInFlight(CFireMission::NewInFlight(pMortar->m_fX, pMortar->m_fY + 1000.0f, 1600,
                                                                 demo_equipment::kMortarHE, MUNITION_HE, CTime(60),
                                                                 kOwnSide),
                                       map.Doc().GetDatabase());
             pRounds->AddRoundInFlight(CFireMission::NewInFlight(pMortar->m_fX, pMortar->m_fY + 1200.0f, 1600,
                                                                 demo_equipment::kMortarSmoke, MUNITION_SMOKE,
                                                                 CTime(90), kOwnSide),
                                       map.Doc().GetDatabase());
             map.Command(ID_ACTIONS_FM_LOG);
             auto* pLog = dynamic_cast<CFireMissionLogDlg*>(map.Doc().GetUnits()->GetFireMissionLog());
             ASSERT_TRUE(pLog != nullptr && pLog->IsOpen());
             ASSERT_GE(pLog->GetList().GetCount(), 4);
             ExpectLinesWhole(pLog->GetList(), "Fire Mission Log");
             ExpectWithinScreen(*pLog, "Fire Mission Log");
             // A queued mission's count and munition share a field: "##"
             // heads it, "Ammo" stands where the munition after the count
             // and its space begins, right of the count's heading.
             const UINT nCount = IDC_FIRE_LOG_HEADING + 2;
             const UINT nAmmo = IDC_FIRE_LOG_HEADING + 3;
             const std::vector<UINT> headings = {IDC_FIRE_LOG_HEADING, IDC_FIRE_LOG_HEADING + 1, nCount,
                                                 IDC_FIRE_LOG_HEADING + 4};
             ExpectColumnsLinedUp(*pLog, IDC_FIRE_MISSION_LIST, headings, "Fire Mission Log");
             EXPECT_EQ(pLog->GetDlgItem(nAmmo)->GetWindowText(), "Ammo");
             CListBox& list = pLog->GetList();
             int nQueued = 0;
             for (int i = 0; i < list.GetCount(); ++i)
             {
                 const CString line = list.GetText(i);
                 const int nField = FieldStarts(*pLog, list, line)[2];
                 const CString field = line.Mid(line.Find('\t', line.Find('\t') + 1) + 1);
                 if (field.GetLength() < 3 || field[1] < '0' || field[1] > '9' || field[2] != ' ')
                     continue;  // a round in flight: no count before its munition
                 ++nQueued;
                 // The count's digits may be a pixel or two apart in width.
                 const int nMunition = nField + list.CListBox::MeasureText(field.Left(3));
                 EXPECT_NEAR(HeadingLeft(*pLog, nAmmo), nMunition, 2) << line.GetString();
                 EXPECT_GT(HeadingLeft(*pLog, nAmmo), HeadingLeft(*pLog, nCount)) << line.GetString();
             }
             EXPECT_EQ(nQueued, 2);
             CWnd* pLast = pLog->GetDlgItem(IDC_FIRE_LOG_HEADING + 4);
             ASSERT_NE(pLast, nullptr);
             EXPECT_EQ(pLast->GetWindowText(), "Time to Splash");
             CRect rcLast;
             pLast->GetWindowRect(&rcLast);
             pLog->ScreenToClient(&rcLast);
             CRect rcClient;
             pLog->GetClientRect(&rcClient);
             EXPECT_LE(rcLast.right, rcClient.right) << "the last heading shows whole";
         }},
    };
    CSizeMap map("tool-window-size");
    START_DEMO(map, true);
    for (const SWindowCase& entry : cases)
    {
        SCOPED_TRACE(entry.pszWindow);
        entry.check(map);
    }
}
