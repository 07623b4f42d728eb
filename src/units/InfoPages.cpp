// The pages of the unit information sheet and the hierarchy page: each
// finds what it shows at every refresh and writes it to its controls.

#include "units/InfoSheet.h"

#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/DrawService.h"
#include "units/KDRUnits.h"
#include "units/UCapIndirectFire.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"

#include <algorithm>

namespace
{
// The narrowest page width: every page's template is laid out at this width, and the sheets' width
// functions never return less. Lists inside are 260 - 2 * 8 = 244 wide.
constexpr int kPageWidth = 260;
// Each page's lowest control ends one margin above this. For example, the weapons list starts at
// 162 and is 70 high, so it ends at 232, and 240 - 232 = 8.
constexpr int kPageHeight = 240;
// The inset on both sides of each list and on the right of a value, so a list's inner width is the
// page width minus twice this.
constexpr int kMargin = 8;
// Where a value stands right of its label.
constexpr int kValueLeft = 70;
// Names of a usual length, in letters, and a count of the most digits: the
// Unit window opens wide enough for lines that carry them, whichever unit
// it shows later, since it keeps the size it opened at. The sheets' pages
// start at the narrowest width and the sheets fit them to their lines.
constexpr int kTypicalNameLetters = 20;
// Five digits stand for the widest count a carrier's line is expected to show.
constexpr const char* kTypicalCount = "99999";
// These headings are shown over the ammunition lists and are also passed to the width measurement,
// so the measured columns match the drawn ones.
constexpr const char* kAmmunitionHeading = "Ammunition";
constexpr const char* kNumberHeading = "Number";

// Twenty copies of 'n', measured in place of any real name.
CString TypicalName() { return CString('n', kTypicalNameLetters); }

// Pixels of the widest line as a list not yet made will draw it: the
// default font, a tab stop every eight average characters.
int WidestListLine(const std::vector<CString>& lines)
{
    // This box is never created as a window and serves only to measure text.
    const CListBox unmade;
    int nWidest = 0;
    for (const CString& line : lines)
        nWidest = std::max(nWidest, unmade.MeasureText(line));
    return nWidest;
}

// The pages' width for a list line of the given pixels and the vehicle's
// name beside its label.
int PageWidthFor(int nWidestLine, const CString& strVehicle)
{
    // The list must hold the widest line, and the page adds a margin on each side of the list. The
    // vehicle's name must fit from kValueLeft to one margin before the right edge.
    const int nList = ControlWidthForLines(nWidestLine);
    const int nVehicle = kValueLeft + WidestListLine({strVehicle}) + kMargin;
    // The page takes the largest of the three. For example, a list needing 300 makes the page 316
    // if the vehicle's name needs less.
    return std::max({kPageWidth, nList + 2 * kMargin, nVehicle});
}
}  // namespace

// The widest line the Unit window is made for is a carrier's ammunition: a
// name, two tabs and the count; the vehicle's name stands beside its label.
int UnitWindowWidth()
{
    // A made-up carrier line stands in for the real ones. That line is the typical name, two tabs
    // and the five-digit count, and the vehicle's name is also taken as the typical name.
    const CString name = TypicalName();
    return PageWidthFor(WidestListLine({name + "\t\t" + kTypicalCount}), name);
}

namespace
{

// Copies the lines in list order into a vector, the form the refresh and measure functions take.
std::vector<CString> ToLines(const CStringList& list) { return std::vector<CString>(list.begin(), list.end()); }
// The same for an array, read by index from 0.
std::vector<CString> ToLines(const CStringArray& list)
{
    std::vector<CString> lines;
    for (int i = 0; i < list.GetSize(); ++i)
        lines.push_back(list.GetAt(i));
    return lines;
}

CString Decimal(int nValue)
{
    CString strText;
    strText.Format("%d", nValue);
    return strText;
}

// Speed is shown to the nearest whole metre per second.
CString SpeedText(const CUnit& unit) { return Decimal(static_cast<int>(unit.m_fSpeed + 0.5f)); }

// Returns null for a null unit, or when the capability found is not a T. Callers therefore test
// one pointer for both absence and wrong type.
template <class T>
T* CapabilityOf(const CUnit* pUnit, DWORD dwType)
{
    return pUnit != nullptr ? dynamic_cast<T*>(pUnit->FindCapability(dwType)) : nullptr;
}

}  // namespace

// Measures every line each page of this unit would list and returns the page width. It returns
// kPageWidth when the unit, the database or the unit's vehicle is missing.
int UnitSheetWidth(CUnit* pUnit, CKDRDatabase* pDatabase, CKDRUnits* pUnits)
{
    CVehicle* pVehicle = pUnit != nullptr && pDatabase != nullptr ? pDatabase->GetVehicle(pUnit->m_nVehicle) : nullptr;
    if (pVehicle == nullptr)
        return kPageWidth;
    // The lines of every page the unit has, as the pages list them.
    CStringList plain;
    // Status, weapon and passenger lines go into one list because only the widest of them counts.
    pUnit->GetStatusStrings(&plain, pDatabase);
    pUnit->GetWeaponLines(&plain, pVehicle, pDatabase);
    // Passenger names count only when the unit has the personnel carrier capability.
    if (const auto* pCarrier = CapabilityOf<CUCapPersonnelCarrier>(pUnit, VCAP_PERSONNEL_CARRIER))
        pCarrier->GetPassengerNames(plain, pUnits);
    int nWidest = WidestListLine(ToLines(plain));
    const CListBox unmade;
    struct SAmmunitionPage
    {
        DWORD dwType;
        std::vector<CString> headings;
    };
    // The headings match what the pages' LineUpAmmunition calls pass. The indirect-fire list has a
    // name column and an unheaded rounds column; the carriers' lists have a third column under
    // "Number".
    const SAmmunitionPage pages[] = {{VCAP_INDIRECT_FIRE, {kAmmunitionHeading, ""}},
                                     {VCAP_DF_AMMO_CARRIER, {kAmmunitionHeading, "", kNumberHeading}},
                                     {VCAP_IF_AMMO_CARRIER, {kAmmunitionHeading, "", kNumberHeading}}};
    for (const SAmmunitionPage& page : pages)
    {
        // Only capabilities the unit has are measured; a missing one leaves nWidest unchanged.
        if (auto* pCapability = CapabilityOf<CUnitCapability>(pUnit, page.dwType))
        {
            CStringList ammunition;
            pCapability->GetAmmunitionLines(ammunition, pDatabase);
            // Tabbed lines are measured as laid out in columns under their headings, not as plain
            // text, and the result competes with the plain lines' width.
            nWidest = std::max(nWidest, unmade.MeasureColumns(ToLines(ammunition), page.headings));
        }
    }
    // The real vehicle name is measured here, unlike the Unit window, which assumes a typical one.
    return PageWidthFor(nWidest, pVehicle->m_strName);
}

namespace
{
// A control missing from the page is skipped without error.
void SetText(CDialog& dialog, UINT nId, const CString& strText)
{
    if (CWnd* pControl = dialog.GetDlgItem(nId))
        pControl->SetWindowText(strText);
}

// The same skip applies when the list box is missing.
void RefreshBox(CDialog& dialog, UINT nId, const std::vector<CString>& lines, EListRefresh rule)
{
    if (CListBox* pBox = dialog.GetDlgControl<CListBox>(nId))
        RefreshListLines(*pBox, lines, rule);
}
}  // namespace

namespace
{
// Works on the box's own class: an extent box keeps its horizontal extent.
template <class Box>
void RefreshLines(Box& box, const std::vector<CString>& lines, EListRefresh rule)
{
    // The first visible line is saved before any refill and restored at the end, so a refill does
    // not scroll the list back to the top.
    const int nTop = box.GetTopIndex();
    // Always never counts as shown, and a different line count always means refill.
    bool bShown = rule != EListRefresh::Always && box.GetCount() == static_cast<int>(lines.size());
    for (size_t i = 0; bShown && i < lines.size(); ++i)
    {
        // The loop stops at the first line that fails the rule. SamePositions compares line i with
        // the box's line i; AnyPosition searches the whole box from -1, so a reordering alone does
        // not refill.
        if (rule == EListRefresh::SamePositions)
            bShown = box.GetText(static_cast<int>(i)) == lines[i];
        else
            bShown = box.FindStringExact(-1, lines[i]) != LB_ERR;
    }
    if (!bShown)
    {
        // A refill clears the box and adds the new lines in order.
        box.ResetContent();
        for (const CString& line : lines)
            box.AddString(line);
    }
    box.SetTopIndex(nTop);
}
}  // namespace

// The plain-list overload, used by the unit sheet's pages and the Unit window.
void RefreshListLines(CListBox& box, const std::vector<CString>& lines, EListRefresh rule)
{
    RefreshLines(box, lines, rule);
}

// The extent-box overload, used by the hierarchy page's subordinates list.
void RefreshListLines(CExtentListBox& box, const std::vector<CString>& lines, EListRefresh rule)
{
    RefreshLines(box, lines, rule);
}

BOOL PassKeyToMap(const MSG* pMsg)
{
    // Messages other than key-downs return FALSE so the window handles them itself; so does any
    // key when no map view window exists.
    if (pMsg == nullptr || pMsg->message != WM_KEYDOWN)
        return FALSE;
    const CDrawService* pDraw = GetDrawService();
    CWnd* pView = pDraw != nullptr ? pDraw->GetMapViewWnd() : nullptr;
    if (pView == nullptr || !pView->IsWindow())
        return FALSE;
    // The focus moves first, so keys that follow go straight to the map.
    pView->SetFocus();
    // A positive lParam is passed on as the second argument, and a zero or negative one becomes 1;
    // the flags argument is always 0.
    pView->OnKeyDown(static_cast<UINT>(pMsg->wParam), pMsg->lParam > 0 ? static_cast<UINT>(pMsg->lParam) : 1, 0);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The pages' common part

BOOL CInfoPage::OnInitDialog()
{
    // Controls are filled as soon as the page's window exists.
    CPropertyPage::OnInitDialog();
    Refresh();
    return TRUE;
}

BOOL CInfoPage::OnSetActive()
{
    // Refreshes on becoming active, because the sheet's update refreshes only the page that is
    // active; a page switched to would otherwise show stale lines until the next redraw.
    CPropertyPage::OnSetActive();
    Refresh();
    return TRUE;
}

// Reads back the lines the box holds, which the caller has just refreshed, and sets the tab stops
// and headings from them. It does nothing when the box is missing.
void CInfoPage::LineUpAmmunition(const std::vector<UINT>& headings)
{
    CListBox* pBox = GetDlgControl<CListBox>(IDC_INFO_AMMUNITION);
    if (pBox == nullptr)
        return;
    std::vector<CString> lines;
    for (int i = 0; i < pBox->GetCount(); ++i)
        lines.push_back(pBox->GetText(i));
    // Set only when they change: the page refreshes on every redraw.
    const std::vector<int> stops = pBox->ColumnStops(lines, headings);
    // Tab stops are set only when they differ from the last ones set, because the page refreshes
    // on every map redraw.
    if (stops != m_ammunitionStops)
    {
        m_ammunitionStops = stops;
        pBox->SetTabStops(static_cast<int>(stops.size()), stops.data());
    }
    // Headings are placed on every call, whether or not the stops changed.
    pBox->PlaceColumnHeadings(headings);
}

BOOL CInfoPage::PreTranslateMessage(MSG* pMsg)
{
    // Keys the page itself handles are consumed; only the rest go to the map.
    if (CPropertyPage::PreTranslateMessage(pMsg))
        return TRUE;
    return PassKeyToMap(pMsg);
}

// ---------------------------------------------------------------------------
// Unit

CUnitPage::CUnitPage() : CInfoPage(IDD_UNIT_PAGE, "Unit") {}

void CUnitPage::BuildTemplate(CDialogTemplate& t)
{
    const int nWidth = kPageWidth;
    const int nInner = nWidth - 2 * kMargin;
    t.Caption("Unit").Size(nWidth, kPageHeight);
    t.Static(IDC_STATIC, "Vehicle:", 8, 8, 60, 16);
    // The value runs from kValueLeft to one margin from the right edge: 260 - 70 - 8 = 182 wide.
    t.Static(IDC_INFO_VEHICLE, "", kValueLeft, 8, nWidth - kValueLeft - kMargin, 16);
    t.Static(IDC_STATIC, "Speed:", 8, 28, 60, 16);
    t.Static(IDC_INFO_SPEED, "", kValueLeft, 28, 60, 16);
    // The speed value ends at 70 + 60 = 130, and the unit label follows at 134.
    t.Static(IDC_STATIC, "m/s", 134, 28, 40, 16);
    t.Static(IDC_STATIC, "Status", 8, 50, 100, 16);
    t.ListBox(IDC_INFO_STATUS, kMargin, 68, nInner, 70, LBS_NOTIFY | WS_VSCROLL);
    t.Static(IDC_STATIC, "Weapons", 8, 144, 100, 16);
    t.ListBox(IDC_INFO_WEAPONS, kMargin, 162, nInner, 70, LBS_NOTIFY | WS_VSCROLL);
}

void CUnitPage::Refresh()
{
    // Nothing happens before the window exists or while an input is unset; the controls keep what
    // they last showed.
    if (!IsWindow() || m_pUnit == nullptr || m_pDatabase == nullptr)
        return;
    CVehicle* pVehicle = m_pDatabase->GetVehicle(m_pUnit->m_nVehicle);
    // An unknown vehicle leaves every control as it was.
    if (pVehicle == nullptr)
        return;
    SetText(*this, IDC_INFO_VEHICLE, pVehicle->m_strName);
    SetText(*this, IDC_INFO_SPEED, SpeedText(*m_pUnit));
    CStringList status;
    m_pUnit->GetStatusStrings(&status, m_pDatabase);
    // Status and weapon lists are refilled on every refresh, since they use the Always rule.
    RefreshBox(*this, IDC_INFO_STATUS, ToLines(status), EListRefresh::Always);
    CStringList weapons;
    m_pUnit->GetWeaponLines(&weapons, pVehicle, m_pDatabase);
    RefreshBox(*this, IDC_INFO_WEAPONS, ToLines(weapons), EListRefresh::Always);
}

// ---------------------------------------------------------------------------
// Carrier

CUCapPersonnelCarrierPage::CUCapPersonnelCarrierPage() : CInfoPage(IDD_CARRIER_PAGE, "Carrier") {}

void CUCapPersonnelCarrierPage::BuildTemplate(CDialogTemplate& t)
{
    const int nWidth = kPageWidth;
    const int nInner = nWidth - 2 * kMargin;
    t.Caption("Carrier").Size(nWidth, kPageHeight);
    t.Static(IDC_STATIC, "Carried Units", 8, 8, 120, 16);
    t.ListBox(IDC_INFO_CARRIED, kMargin, 26, nInner, 100, LBS_NOTIFY | WS_VSCROLL);
    t.GroupBox(IDC_STATIC, "Status", kMargin, 132, nInner, 100);
    // This sample text shows only until the first Refresh writes the real status.
    t.Static(IDC_INFO_CARRIER_STATUS,
             "- Carrier contains personnel\r\n- Carrier is opening to allow personnel to dismount", 2 * kMargin,
             150, nInner - 2 * kMargin, 76);
}

void CUCapPersonnelCarrierPage::Refresh()
{
    // The capability is looked up afresh each refresh. A null unit yields a null capability, so
    // m_pUnit is never read below when it is null.
    const auto* pCarrier = CapabilityOf<CUCapPersonnelCarrier>(m_pUnit, VCAP_PERSONNEL_CARRIER);
    if (!IsWindow() || pCarrier == nullptr)
        return;
    CStringList names;
    pCarrier->GetPassengerNames(names, m_pUnits);
    RefreshBox(*this, IDC_INFO_CARRIED, ToLines(names), EListRefresh::Always);
    CString strStatus;
    // The carrier's status depends on the vehicle type, the database and the other units.
    pCarrier->GetStatusText(strStatus, m_pUnit->m_nVehicle, m_pDatabase, m_pUnits);
    SetText(*this, IDC_INFO_CARRIER_STATUS, strStatus);
}

// ---------------------------------------------------------------------------
// Engineer and mine layer

CUCapEngineerPage::CUCapEngineerPage() : CInfoPage(IDD_ENGINEER_PAGE, "Engineer") {}

void CUCapEngineerPage::BuildTemplate(CDialogTemplate& t)
{
    const int nWidth = kPageWidth;
    const int nInner = nWidth - 2 * kMargin;
    t.Caption("Engineer").Size(nWidth, kPageHeight);
    t.Static(IDC_STATIC, "Breaches Remaining:", 8, 8, 140, 16);
    // "####" is sample text until Refresh writes the count.
    t.Static(IDC_INFO_BREACHES, "####", 150, 8, 60, 16);
    t.GroupBox(IDC_STATIC, "Status", kMargin, 32, nInner, 100);
    t.Static(IDC_INFO_ENGINEER_STATUS, "- Engineer is breaching\r\n- Time to Breach: 40 s", 2 * kMargin, 50,
             nInner - 2 * kMargin, 76);
}

void CUCapEngineerPage::Refresh()
{
    const auto* pEngineer = CapabilityOf<CUCapEngineer>(m_pUnit, VCAP_ENGINEER);
    if (!IsWindow() || pEngineer == nullptr)
        return;
    // The breach count is written as a plain decimal.
    SetText(*this, IDC_INFO_BREACHES, Decimal(pEngineer->m_nBreachesLeft));
    CString strStatus;
    pEngineer->GetStatusText(strStatus);
    SetText(*this, IDC_INFO_ENGINEER_STATUS, strStatus);
}

CUCapMineLayerPage::CUCapMineLayerPage() : CInfoPage(IDD_MINE_LAYER_PAGE, "Mine Layer") {}

void CUCapMineLayerPage::BuildTemplate(CDialogTemplate& t)
{
    const int nWidth = kPageWidth;
    const int nInner = nWidth - 2 * kMargin;
    t.Caption("Mine Layer").Size(nWidth, kPageHeight);
    t.Static(IDC_STATIC, "Minefields Remaining:", 8, 8, 140, 16);
    t.Static(IDC_INFO_MINEFIELDS, "####", 150, 8, 60, 16);
    t.GroupBox(IDC_STATIC, "Status", kMargin, 32, nInner, 100);
    t.Static(IDC_INFO_MINE_LAYER_STATUS, "- Mine Layer is deploying mines\r\n- Time to deploy: 40 s", 2 * kMargin,
             50, nInner - 2 * kMargin, 76);
}

void CUCapMineLayerPage::Refresh()
{
    const auto* pMineLayer = CapabilityOf<CUCapMineLayer>(m_pUnit, VCAP_MINE_LAYER);
    if (!IsWindow() || pMineLayer == nullptr)
        return;
    // The minefield count is written as a plain decimal.
    SetText(*this, IDC_INFO_MINEFIELDS, Decimal(pMineLayer->m_nMinefieldsLeft));
    CString strStatus;
    pMineLayer->GetStatusText(strStatus);
    SetText(*this, IDC_INFO_MINE_LAYER_STATUS, strStatus);
}

// ---------------------------------------------------------------------------
// Indirect fire and ammunition carriers

CUCapIndirectFirePage::CUCapIndirectFirePage() : CInfoPage(IDD_INDIRECT_FIRE_PAGE, "Indirect Fire") {}

void CUCapIndirectFirePage::BuildTemplate(CDialogTemplate& t)
{
    const int nWidth = kPageWidth;
    const int nInner = nWidth - 2 * kMargin;
    t.Caption("Indirect Fire").Size(nWidth, kPageHeight);
    t.Static(IDC_INFO_AMMUNITION_HEADING, kAmmunitionHeading, 8, 8, 120, 16);
    t.ListBox(IDC_INFO_AMMUNITION, kMargin, 26, nInner, 100, LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL);
    t.GroupBox(IDC_STATIC, "Status", kMargin, 132, nInner, 100);
    t.Static(IDC_INFO_BATTERY_STATUS, "- Loading next round\r\n- Fire mission is pending", 2 * kMargin, 150,
             nInner - 2 * kMargin, 76);
}

void CUCapIndirectFirePage::Refresh()
{
    auto* pGun = CapabilityOf<CUCapIndirectFire>(m_pUnit, VCAP_INDIRECT_FIRE);
    if (!IsWindow() || pGun == nullptr)
        return;
    CStringList lines;
    pGun->GetAmmunitionLines(lines, m_pDatabase);
    // SamePositions keeps the selection and scroll position while every line reads the same. A
    // change in any count changes its line text, which causes a refill.
    RefreshBox(*this, IDC_INFO_AMMUNITION, ToLines(lines), EListRefresh::SamePositions);
    // A munition's name, a tab, its rounds.
    LineUpAmmunition({IDC_INFO_AMMUNITION_HEADING, 0});
    CString strStatus;
    pGun->GetStatusText(strStatus, m_pUnit, m_pDatabase);
    SetText(*this, IDC_INFO_BATTERY_STATUS, strStatus);
}

// One class serves both carrier pages; bIndirect chooses which capability it reads.
CUCapDFAmmoCarrierPage::CUCapDFAmmoCarrierPage(BOOL bIndirect)
    : CInfoPage(IDD_AMMO_CARRIER_PAGE, "DF Ammo Carrier"), m_bIndirect(bIndirect)
{
}

void CUCapDFAmmoCarrierPage::BuildTemplate(CDialogTemplate& t)
{
    const int nWidth = kPageWidth;
    t.Caption("DF Ammo Carrier").Size(nWidth, kPageHeight);
    t.Static(IDC_INFO_AMMUNITION_HEADING, kAmmunitionHeading, 8, 8, 160, 16);
    t.Static(IDC_INFO_NUMBER_HEADING, kNumberHeading, 180, 8, 70, 16);
    // The list runs from 26 down to 26 + 206 = 232, one margin above the page's bottom.
    t.ListBox(IDC_INFO_AMMUNITION, kMargin, 26, nWidth - 2 * kMargin, 206,
              LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL);
}

void CUCapDFAmmoCarrierPage::Refresh()
{
    // The IF flag selects the indirect-fire carrier capability; otherwise the direct-fire one is
    // used.
    auto* pCarrier =
        CapabilityOf<CUnitCapability>(m_pUnit, m_bIndirect ? VCAP_IF_AMMO_CARRIER : VCAP_DF_AMMO_CARRIER);
    if (!IsWindow() || pCarrier == nullptr)
        return;
    CStringList lines;
    pCarrier->GetAmmunitionLines(lines, m_pDatabase);
    RefreshBox(*this, IDC_INFO_AMMUNITION, ToLines(lines), EListRefresh::SamePositions);
    // A name, two tabs, the count under "Number".
    LineUpAmmunition({IDC_INFO_AMMUNITION_HEADING, 0, IDC_INFO_NUMBER_HEADING});
}

// ---------------------------------------------------------------------------
// Hierarchy

CHierarchyInfoPage::CHierarchyInfoPage() : CPropertyPage(IDD_HIERARCHY_PAGE, "Hierarchy")
{
    // Binds the member to the subordinates control, so refreshes act on the extent box and its
    // horizontal extent.
    BindControl(IDC_INFO_SUBORDINATES, m_subordinates);
}

void CHierarchyInfoPage::BuildTemplate(CDialogTemplate& t)
{
    // The sheet fits the page to the lines it lists.
    const int nWidth = kPageWidth;
    const int nInner = nWidth - 2 * kMargin;
    t.Caption("Hierarchy").Size(nWidth, kPageHeight);
    t.Static(IDC_STATIC, "Subordinate Units", 8, 8, 160, 16);
    // The horizontal scroll bar lets subordinate labels wider than the page be scrolled.
    t.ListBox(IDC_INFO_SUBORDINATES, kMargin, 26, nInner, 110,
              LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_HSCROLL);
    t.Static(IDC_STATIC, "Status", 8, 142, 160, 16);
    t.ListBox(IDC_INFO_STATUS, kMargin, 160, nInner, 72, LBS_NOTIFY | WS_VSCROLL);
}

int CHierarchyInfoPage::ContentWidth() const
{
    // The width is the larger of the subordinate list's widest extent and the widest status line.
    // For example, a widest line of 300 pixels gives ControlWidthForLines(300) + 16, or kPageWidth
    // if that is more.
    int nWidest = m_subordinates.GetWidestExtent();
    if (const CListBox* pStatus = GetDlgControl<CListBox>(IDC_INFO_STATUS))
        for (int i = 0; i < pStatus->GetCount(); ++i)
            nWidest = std::max(nWidest, pStatus->MeasureText(pStatus->GetText(i)));
    return std::max(kPageWidth, ControlWidthForLines(nWidest) + 2 * kMargin);
}

BOOL CHierarchyInfoPage::OnInitDialog()
{
    // This page has no OnSetActive refresh; the sheet refreshes it whenever it is the active page.
    CPropertyPage::OnInitDialog();
    Refresh();
    return TRUE;
}

BOOL CHierarchyInfoPage::PreTranslateMessage(MSG* pMsg)
{
    if (CPropertyPage::PreTranslateMessage(pMsg))
        return TRUE;
    return PassKeyToMap(pMsg);
}

void CHierarchyInfoPage::Refresh()
{
    // All four inputs are set by the sheet's update before it calls Refresh; until then nothing is
    // shown.
    if (!IsWindow() || m_pHierarchy == nullptr || m_pUnits == nullptr || m_pDatabase == nullptr)
        return;
    // Found at any level: a platoon inside a company has subordinates too.
    CHierarchyPlatoon* pElement = m_pHierarchy->FindContainerByName(m_strElement);
    if (pElement == nullptr)
        return;
    CStringArray labels;
    pElement->GetElementLabels(labels, m_pDatabase, m_pUnits);
    // AnyPosition means labels that only change order keep the list, its scroll position and its
    // selection.
    RefreshListLines(m_subordinates, ToLines(labels), EListRefresh::AnyPosition);
    CStringArray orders;
    pElement->GetOrderDescriptions(orders);
    RefreshBox(*this, IDC_INFO_STATUS, ToLines(orders), EListRefresh::AnyPosition);
}

