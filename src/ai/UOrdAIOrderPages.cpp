/*
 * Defines the property pages used to edit the items of an AI order, plus a Mission page that shows
 * the order itself. Each page lays out its controls in BuildTemplate on a CDialogTemplate and
 * exchanges member values with those controls in DoDataExchange. The data pages fill their
 * description text in OnInitDialog and then call Prepare, which relabels, shows or hides, or
 * refills controls from the members set before the window exists. The Specified Force page keeps
 * two name arrays that its buttons move names between, and turns the chosen names back into force
 * and unit-type bit masks in OnOK through the two global name tables.
 */
#include "ai/UOrdAIOrderPages.h"

#include "ai/UOrdAIOrder.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/FormationTemplateArray.h"
#include "orders/UnitOrderArray.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ListBox.h"
#include "units/InfoSheet.h"
#include "units/KDRUnits.h"

namespace
{
constexpr int kPageWidth = 280;
constexpr int kDescriptionHeight = 48;
// The description sits at y 10 and is 48 tall, followed by an 8 gap, so kTop is 66; with kRow 26,
// four rows land at 66, 92, 118 and 144.
constexpr int kTop = 10 + kDescriptionHeight + 8;  // first row under the description
constexpr int kRow = 26;

// The formation entries every element may take beside its templates.
const char* const kSpecialFormations[] = {".None.", ".SBF/Defense.", ".Position Area."};

// Looks the control up by id and does nothing if the page has no such control.
void SetText(CDialog& page, UINT nId, const CString& strText)
{
    if (CWnd* pControl = page.GetDlgItem(nId))
        pControl->SetWindowText(strText);
}

// Like SetText, a missing control is skipped silently.
void Show(CDialog& page, UINT nId, BOOL bShow)
{
    if (CWnd* pControl = page.GetDlgItem(nId))
        pControl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// The bit a name stands for in a list of names in bit order; 0 when none.
DWORD BitOfName(const CString& strName, const char* const* ppszNames, int nCount)
{
    // The bit index is the name's position in the array: "Support Force" is entry 3 of
    // g_aszAIForceNames, giving 0x8. Only an exact match counts, and the first match wins.
    for (int i = 0; i < nCount; ++i)
        if (strName == ppszNames[i])
            return DWORD{1} << i;
    return 0;
}
}  // namespace

// Entry i stands for bit i of the Specified Force page's m_dwForceMask, so reordering entries
// makes existing masks name other forces.
const char* const g_aszAIForceNames[11] = {"Platoons",       "Companies",   "Breach Force", "Support Force",
                                           "Assault Force",  "Defending Force", "Right Flank", "Left Flank",
                                           "Center",         "Reserve",     "Indirect Fire Force"};
// Entry i stands for bit i of m_dwUnitTypes; for example "Recon" is entry 5, bit 0x20.
const char* const g_aszAIUnitTypeNames[14] = {"Tank/Attack",
                                              "Indirect Fire",
                                              "Anti-Tank",
                                              "Dismount",
                                              "Intel Collection",
                                              "Recon",
                                              "Air Defense",
                                              "Fixed Wing Aircraft",
                                              "Rotary Wing Aircraft",
                                              "Personnel Carrier",
                                              "Engineer",
                                              "Combat Service Support",
                                              "Command and Control",
                                              "Observer"};

// ---------------------------------------------------------------------------

CUOrdAIOrderDataPage::CUOrdAIOrderDataPage(UINT nTemplate, const char* pszCaption)
    : CPropertyPage(nTemplate, pszCaption)
{
}

// The item name serves as both the stored name and the caption. The description reaches the window
// only in OnInitDialog, so it must be set before the page is created.
void CUOrdAIOrderDataPage::SetItem(const CString& strName, const CString& strDescription)
{
    m_strItemName = strName;
    m_strDescription = strDescription;
    m_strCaption = strName;
}

// Base initialisation runs first so the controls exist; only then can the description be written
// and Prepare adjust the controls.
BOOL CUOrdAIOrderDataPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    SetText(*this, IDC_AIPAGE_DESCRIPTION, m_strDescription);
    Prepare();
    return TRUE;
}

// kTop is derived from this static's position and height, so the two must change together.
void CUOrdAIOrderDataPage::AddDescription(CDialogTemplate& t, int nWidth)
{
    t.Static(IDC_AIPAGE_DESCRIPTION, "", 10, 10, nWidth - 20, kDescriptionHeight);
}

// ---- Objective ------------------------------------------------------------

CUOrdAIOrderDataObjectivePage::CUOrdAIOrderDataObjectivePage()
    : CUOrdAIOrderDataPage(IDD_AIPAGE_OBJECTIVE, "Objective")
{
}

// The edit box spans y 66 to 90 on a 110-tall page.
void CUOrdAIOrderDataObjectivePage::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Objective").Size(kPageWidth, 110);
    AddDescription(t, kPageWidth);
    t.Edit(IDC_AIPAGE_OBJECTIVE_TEXT, 10, kTop, kPageWidth - 20, 24);
}

void CUOrdAIOrderDataObjectivePage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_AIPAGE_OBJECTIVE_TEXT, m_strObjectiveText);
}

// ---- Divide Force ---------------------------------------------------------

CUOrdAIOrderDataDivideForcePage::CUOrdAIOrderDataDivideForcePage()
    : CUOrdAIOrderDataPage(IDD_AIPAGE_DIVIDE_FORCE, "Divide Force")
{
}

// Height is 66 + 4 * 26 + 10 = 180.
void CUOrdAIOrderDataDivideForcePage::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Divide Force").Size(kPageWidth, kTop + 4 * kRow + 10);
    AddDescription(t, kPageWidth);
    t.CheckBox(IDC_AIPAGE_GROUP1, "Breach Or Right Flank", 10, kTop, kPageWidth - 20, 22);
    t.CheckBox(IDC_AIPAGE_GROUP2, "Support Or Center", 10, kTop + kRow, kPageWidth - 20, 22);
    t.CheckBox(IDC_AIPAGE_GROUP3, "Assault Or Left Flank", 10, kTop + 2 * kRow, kPageWidth - 20, 22);
    t.CheckBox(IDC_AIPAGE_GROUP4, "Defend Or Res or IF", 10, kTop + 3 * kRow, kPageWidth - 20, 22);
}

// Relies on IDC_AIPAGE_GROUP2 to GROUP4 being GROUP1 plus 1 to 3. Check box i is bound to
// m_anWanted[i].
void CUOrdAIOrderDataDivideForcePage::DoDataExchange(CDataExchange* pDX)
{
    for (int i = 0; i < 4; ++i)
        DDX_Check(pDX, IDC_AIPAGE_GROUP1 + static_cast<UINT>(i), m_anWanted[i]);
}

// Picks labels from m_nDivisionMode, testing bits in a fixed priority: 0x1 without 0x2 hides all
// four boxes; otherwise 0x4, then 0x8, then 0x10; if none of these apply, the flank labels are
// used. For example, mode 0x5 hides everything even though 0x4 is set, while mode 0x3 falls
// through to the later tests.
void CUOrdAIOrderDataDivideForcePage::Prepare()
{
    if (GetWidget() == nullptr)
        return;
    struct Label
    {
        UINT nId;
        const char* pszText;  // null: hidden
    };
    std::vector<Label> labels;
    if ((m_nDivisionMode & 0x1) != 0 && (m_nDivisionMode & 0x2) == 0)
        labels = {{IDC_AIPAGE_GROUP1, nullptr},
                  {IDC_AIPAGE_GROUP2, nullptr},
                  {IDC_AIPAGE_GROUP3, nullptr},
                  {IDC_AIPAGE_GROUP4, nullptr}};
    else if ((m_nDivisionMode & 0x4) != 0)
        labels = {{IDC_AIPAGE_GROUP1, "Breach Force"},
                  {IDC_AIPAGE_GROUP3, "Assault Force"},
                  {IDC_AIPAGE_GROUP4, "Indirect Fire Force"},
                  {IDC_AIPAGE_GROUP2, "Support Force"}};
    else if ((m_nDivisionMode & 0x8) != 0)
        labels = {{IDC_AIPAGE_GROUP3, nullptr},
                  {IDC_AIPAGE_GROUP1, nullptr},
                  {IDC_AIPAGE_GROUP4, "Indirect Fire Force"},
                  {IDC_AIPAGE_GROUP2, "Support Force"}};
    else if ((m_nDivisionMode & 0x10) != 0)
        labels = {{IDC_AIPAGE_GROUP3, "Assault Force"},
                  {IDC_AIPAGE_GROUP1, nullptr},
                  {IDC_AIPAGE_GROUP4, "Indirect Fire Force"},
                  {IDC_AIPAGE_GROUP2, nullptr}};
    else
        labels = {{IDC_AIPAGE_GROUP3, "Left Flank"},
                  {IDC_AIPAGE_GROUP1, "Right Flank"},
                  {IDC_AIPAGE_GROUP4, "Reserve"},
                  {IDC_AIPAGE_GROUP2, "Center"}};
    // A null text hides the box and keeps its old caption; otherwise the box is shown and
    // relabelled.
    for (const Label& label : labels)
    {
        Show(*this, label.nId, label.pszText != nullptr);
        if (label.pszText != nullptr)
            SetText(*this, label.nId, label.pszText);
    }
    // Pushes m_anWanted into the check boxes after the relabelling.
    UpdateData(FALSE);
}

// ---- Obstacle line --------------------------------------------------------

CUOrdAIOrderDataObstacleLinePage::CUOrdAIOrderDataObstacleLinePage()
    : CUOrdAIOrderDataPage(IDD_AIPAGE_OBSTACLE_LINE, "Obstacle line")
{
}

void CUOrdAIOrderDataObstacleLinePage::BuildTemplate(CDialogTemplate& t)
{
    // Same 180 height as the Divide Force page.
    t.Caption("Obstacle line").Size(kPageWidth, kTop + 4 * kRow + 10);
    AddDescription(t, kPageWidth);
    t.CheckBox(IDC_AIPAGE_MINE, "Mine", 10, kTop, 120, 22);
    t.CheckBox(IDC_AIPAGE_TANK_DITCH, "Tank Ditch", 10, kTop + kRow, 120, 22);
    t.CheckBox(IDC_AIPAGE_ROAD_CRATER, "Road Crater", 10, kTop + 2 * kRow, 120, 22);
    t.CheckBox(IDC_AIPAGE_WIRE, "Wire", 10, kTop + 3 * kRow, 120, 22);
}

// Bit i of m_dwObstacleTypes maps to kIds[i]: Mine 0x1, Tank Ditch 0x2, Road Crater 0x4, Wire 0x8.
// For example, a mask of 0x5 checks Mine and Road Crater.
void CUOrdAIOrderDataObstacleLinePage::DoDataExchange(CDataExchange* pDX)
{
    static const UINT kIds[4] = {IDC_AIPAGE_MINE, IDC_AIPAGE_TANK_DITCH, IDC_AIPAGE_ROAD_CRATER, IDC_AIPAGE_WIRE};
    DWORD dwTypes = 0;
    for (int i = 0; i < 4; ++i)
    {
        int nChecked = (m_dwObstacleTypes & (DWORD{1} << i)) != 0 ? 1 : 0;
        DDX_Check(pDX, kIds[i], nChecked);
        if (nChecked != 0)
            dwTypes |= DWORD{1} << i;
    }
    // The mask is assigned only when saving, so loading never changes it. A save rebuilds the mask
    // from the four boxes alone, which clears any bit above 0x8.
    if (pDX->m_bSaveAndValidate)
        m_dwObstacleTypes = dwTypes;
}

// ---- Mode of travel (and a route's current-path choice) -------------------

CUOrdAIOrderDataModeOfTravelPage::CUOrdAIOrderDataModeOfTravelPage()
    : CUOrdAIOrderDataPage(IDD_AIPAGE_MODE_OF_TRAVEL, "Mode Of Travel")
{
}

void CUOrdAIOrderDataModeOfTravelPage::BuildTemplate(CDialogTemplate& t)
{
    // Height is 66 + 26 + 10 = 102.
    t.Caption("Mode Of Travel").Size(kPageWidth, kTop + kRow + 10);
    AddDescription(t, kPageWidth);
    t.CheckBox(IDC_AIPAGE_TRAVEL_CHECK, "Move Dismounted", 10, kTop, kPageWidth - 20, 22);
}

void CUOrdAIOrderDataModeOfTravelPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_AIPAGE_TRAVEL_CHECK, m_nChecked);
}

// The check box caption comes from m_strCheckLabel, so the same page can present a different
// yes/no choice.
void CUOrdAIOrderDataModeOfTravelPage::Prepare()
{
    if (GetWidget() == nullptr)
        return;
    SetText(*this, IDC_AIPAGE_TRAVEL_CHECK, m_strCheckLabel);
    UpdateData(FALSE);
}

// ---- Formation ------------------------------------------------------------

CUOrdAIOrderDataFormationPage::CUOrdAIOrderDataFormationPage()
    : CUOrdAIOrderDataPage(IDD_AIPAGE_FORMATION, "Formation")
{
}

void CUOrdAIOrderDataFormationPage::BuildTemplate(CDialogTemplate& t)
{
    // Height is 66 + 2 * 26 + 150 = 268.
    t.Caption("Formation").Size(kPageWidth, kTop + 2 * kRow + 150);
    AddDescription(t, kPageWidth);
    t.Static(IDC_AIPAGE_PLATOON_LABEL, "Platoon", 10, kTop + 4, 70, 20);
    t.ComboBox(IDC_AIPAGE_PLATOON_COMBO, 84, kTop, kPageWidth - 94, 140);
    t.Static(IDC_AIPAGE_COMPANY_LABEL, "Company", 10, kTop + kRow + 4, 70, 20);
    t.ComboBox(IDC_AIPAGE_COMPANY_COMBO, 84, kTop + kRow, kPageWidth - 94, 140);
}

void CUOrdAIOrderDataFormationPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_AIPAGE_PLATOON_COMBO, m_strPlatoonFormation);
    DDX_CBString(pDX, IDC_AIPAGE_COMPANY_COMBO, m_strCompanyFormation);
}

// Without units, an element or a formation array, the page returns and leaves both lists and
// combos as they were.
void CUOrdAIOrderDataFormationPage::Prepare()
{
    if (m_pUnits == nullptr || m_pElement == nullptr || m_pUnits->m_pFormations == nullptr)
        return;
    // Clearing first keeps a repeated Prepare from duplicating entries.
    m_platoonNames.clear();
    m_companyNames.clear();
    // Level 2 fills the platoon list and level 4 the company list, both filtered by the element's
    // category.
    for (const int nLevel : {2, 4})
    {
        CStringArray names;
        m_pUnits->m_pFormations->GetNamesForLevel(nLevel, names, m_pElement->m_nCategory);
        std::vector<CString>& list = nLevel == 2 ? m_platoonNames : m_companyNames;
        for (int i = 0; i < names.GetSize(); ++i)
            list.push_back(names.GetAt(i));
        // The special entries follow the templates; for example, templates A and B give A, B,
        // .None., .SBF/Defense., .Position Area.
        for (const char* pszSpecial : kSpecialFormations)
            list.emplace_back(pszSpecial);
    }
    // The name lists are built even before the window exists; the combos are filled only once it
    // does.
    if (GetWidget() == nullptr)
        return;
    for (const UINT nId : {IDC_AIPAGE_PLATOON_COMBO, IDC_AIPAGE_COMPANY_COMBO})
    {
        CComboBox* pCombo = GetDlgControl<CComboBox>(nId);
        if (pCombo == nullptr)
            continue;
        pCombo->ResetContent();
        for (const CString& strName : nId == IDC_AIPAGE_PLATOON_COMBO ? m_platoonNames : m_companyNames)
            pCombo->AddString(strName);
    }
    // Selects the current formation strings in the freshly filled combos.
    UpdateData(FALSE);
}

// ---- Force percentage (and number of vehicles) ----------------------------

CUOrdAIOrderDataForcePercentagePage::CUOrdAIOrderDataForcePercentagePage()
    : CUOrdAIOrderDataPage(IDD_AIPAGE_FORCE_PERCENTAGE, "Force Percentage")
{
}

void CUOrdAIOrderDataForcePercentagePage::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Force Percentage").Size(kPageWidth, kTop + kRow + 10);
    AddDescription(t, kPageWidth);
    t.Static(IDC_AIPAGE_PERCENT_LABEL, "Percentage", 10, kTop + 4, 140, 20);
    t.Edit(IDC_AIPAGE_PERCENT_EDIT, 154, kTop, 60, 24);
    t.Static(IDC_AIPAGE_PERCENT_UNIT, "%", 220, kTop + 4, 30, 20);
}

void CUOrdAIOrderDataForcePercentagePage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_AIPAGE_PERCENT_EDIT, m_nValue);
    // The 0 to 100 range also applies when the field holds a number of vehicles.
    DDV_MinMaxInt(pDX, m_nValue, 0, 100);
}

// Only relabels the field, and only in vehicle-number mode; otherwise the template's "Percentage"
// and "%" stay. It does not call UpdateData.
void CUOrdAIOrderDataForcePercentagePage::Prepare()
{
    if (GetWidget() == nullptr || !m_bVehicleNumber)
        return;
    SetText(*this, IDC_AIPAGE_PERCENT_LABEL, "Number Of Vehicles");
    SetText(*this, IDC_AIPAGE_PERCENT_UNIT, "");
}

// ---- Time -----------------------------------------------------------------

CUOrdAIOrderDataTimePage::CUOrdAIOrderDataTimePage() : CUOrdAIOrderDataPage(IDD_AIPAGE_TIME, "Time") {}

void CUOrdAIOrderDataTimePage::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Time").Size(kPageWidth, kTop + kRow + 10);
    AddDescription(t, kPageWidth);
    t.Edit(IDC_AIPAGE_HOURS, 10, kTop, 60, 24);
    t.Edit(IDC_AIPAGE_MINUTES, 80, kTop, 60, 24);
    t.Edit(IDC_AIPAGE_SECONDS, 150, kTop, 60, 24);
}

// The total is recomputed only when saving, after all three range checks.
void CUOrdAIOrderDataTimePage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_AIPAGE_HOURS, m_nHours);
    DDV_MinMaxInt(pDX, m_nHours, 0, 999);
    DDX_Text(pDX, IDC_AIPAGE_MINUTES, m_nMinutes);
    DDV_MinMaxInt(pDX, m_nMinutes, 0, 59);
    DDX_Text(pDX, IDC_AIPAGE_SECONDS, m_nSeconds);
    DDV_MinMaxInt(pDX, m_nSeconds, 0, 59);
    if (pDX->m_bSaveAndValidate)
        m_lTotalSeconds = GetTotalSeconds();
}

// Splits the stored total: 3725 gives 1 h, 2 min, 5 s. Hours are not limited here; the 0 to 999
// range is checked only on save.
void CUOrdAIOrderDataTimePage::Prepare()
{
    m_nHours = static_cast<int>(m_lTotalSeconds / 3600);
    m_nMinutes = static_cast<int>((m_lTotalSeconds / 60) % 60);
    m_nSeconds = static_cast<int>(m_lTotalSeconds % 60);
    if (GetWidget() != nullptr)
        UpdateData(FALSE);
}

long CUOrdAIOrderDataTimePage::GetTotalSeconds() const
{
    // Widened to long before multiplying; (1 * 60 + 2) * 60 + 5 = 3725, the inverse of Prepare.
    return (static_cast<long>(m_nHours) * 60 + m_nMinutes) * 60 + m_nSeconds;
}

// ---- Specified force ------------------------------------------------------

CUOrdAIOrderDataSpecifiedForcePage::CUOrdAIOrderDataSpecifiedForcePage()
    : CUOrdAIOrderDataPage(IDD_AIPAGE_SPECIFIED_FORCE, "Specified Force")
{
}

void CUOrdAIOrderDataSpecifiedForcePage::BuildTemplate(CDialogTemplate& t)
{
    // The page is 60 wider (340) to fit two lists and the buttons.
    t.Caption("Specified Force").Size(kPageWidth + 60, kTop + 200);
    AddDescription(t, kPageWidth + 60);
    t.ListBox(IDC_AIPAGE_NOT_CHOSEN, 10, kTop, 130, 190);
    t.PushButton(IDC_AIPAGE_CHOOSE, ">>", 150, kTop + 50, 40, 26);
    t.PushButton(IDC_AIPAGE_UNCHOOSE, "<<", 150, kTop + 90, 40, 26);
    t.ListBox(IDC_AIPAGE_CHOSEN, 200, kTop, 130, 190);
}

// Sorts every force name and then every unit-type name into chosen or not chosen by its bit. For
// example, force mask 0x3 and unit types 0x1 give chosen = Platoons, Companies, Tank/Attack.
void CUOrdAIOrderDataSpecifiedForcePage::Prepare()
{
    m_astrNotChosen.RemoveAll();
    m_astrChosen.RemoveAll();
    for (int i = 0; i < 11; ++i)
        ((m_dwForceMask & (DWORD{1} << i)) != 0 ? m_astrChosen : m_astrNotChosen).Add(g_aszAIForceNames[i]);
    for (int i = 0; i < 14; ++i)
        ((m_dwUnitTypes & (DWORD{1} << i)) != 0 ? m_astrChosen : m_astrNotChosen).Add(g_aszAIUnitTypeNames[i]);
    LoadLists();
}

// Refills both list boxes from the arrays; without a window only the arrays hold the state.
void CUOrdAIOrderDataSpecifiedForcePage::LoadLists()
{
    if (GetWidget() == nullptr)
        return;
    for (const UINT nId : {IDC_AIPAGE_NOT_CHOSEN, IDC_AIPAGE_CHOSEN})
    {
        CListBox* pBox = GetDlgControl<CListBox>(nId);
        if (pBox == nullptr)
            continue;
        const CStringArray& names = nId == IDC_AIPAGE_CHOSEN ? m_astrChosen : m_astrNotChosen;
        pBox->ResetContent();
        for (int i = 0; i < names.GetSize(); ++i)
            pBox->AddString(names.GetAt(i));
    }
}

// Moving to chosen reads the selection from the not-chosen box, and the reverse for moving back. A
// missing box counts as no selection, and with no selection FALSE is returned with nothing
// changed.
BOOL CUOrdAIOrderDataSpecifiedForcePage::MoveSelected(BOOL bToChosen)
{
    CListBox* pBox = GetDlgControl<CListBox>(bToChosen ? IDC_AIPAGE_NOT_CHOSEN : IDC_AIPAGE_CHOSEN);
    const int nIndex = pBox != nullptr ? pBox->GetCurSel() : LB_ERR;
    if (nIndex == LB_ERR)
        return FALSE;
    const CString strName = pBox->GetText(nIndex);
    CStringArray& from = bToChosen ? m_astrNotChosen : m_astrChosen;
    CStringArray& to = bToChosen ? m_astrChosen : m_astrNotChosen;
    // Removes only the first equal name. The name is appended to the end of the target array.
    for (int i = 0; i < from.GetSize(); ++i)
    {
        if (from.GetAt(i) == strName)
        {
            from.RemoveAt(i);
            break;
        }
    }
    to.Add(strName);
    // Refilling both boxes drops the current selections.
    LoadLists();
    return TRUE;
}

// Both buttons report the command as handled even when nothing was selected; other commands go to
// the base page.
BOOL CUOrdAIOrderDataSpecifiedForcePage::OnCommand(UINT id, UINT code)
{
    if (id == IDC_AIPAGE_CHOOSE || id == IDC_AIPAGE_UNCHOOSE)
    {
        MoveSelected(id == IDC_AIPAGE_CHOOSE);
        return TRUE;
    }
    return CUOrdAIOrderDataPage::OnCommand(id, code);
}

// The masks are rebuilt only here, from the chosen names; moving names alone never touches them.
// For example, chosen Recon and Reserve give unit types 0x20 and force mask 0x200.
void CUOrdAIOrderDataSpecifiedForcePage::OnOK()
{
    m_dwForceMask = 0;
    m_dwUnitTypes = 0;
    for (int i = 0; i < m_astrChosen.GetSize(); ++i)
    {
        m_dwForceMask |= BitOfName(m_astrChosen.GetAt(i), g_aszAIForceNames, 11);
        m_dwUnitTypes |= BitOfName(m_astrChosen.GetAt(i), g_aszAIUnitTypeNames, 14);
    }
    CUOrdAIOrderDataPage::OnOK();
}

// ---- Mission (an order, not an item) --------------------------------------

CUOrdAIOrderPage::CUOrdAIOrderPage() : CPropertyPage(IDD_AIPAGE_MISSION, "Mission") {}

// This page has no description area, so its rows use fixed offsets rather than kTop.
void CUOrdAIOrderPage::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Mission").Size(kPageWidth, 200);
    t.Static(IDC_AIPAGE_ORDER_TEXT, "", 10, 10, kPageWidth - 20, 60);
    t.PushButton(IDC_AIPAGE_PHASE_BUTTON, "Current Phase", 10, 80, kPageWidth - 20, 26);
    t.Static(IDC_AIPAGE_PHASE_TEXT, "", 10, 114, kPageWidth - 20, 76);
}

// The button's caption carries the phase name, and the two statics carry the order and phase
// texts.
void CUOrdAIOrderPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_AIPAGE_ORDER_TEXT, m_strOrderText);
    DDX_Text(pDX, IDC_AIPAGE_PHASE_BUTTON, m_strPhaseName);
    DDX_Text(pDX, IDC_AIPAGE_PHASE_TEXT, m_strPhaseText);
}

BOOL CUOrdAIOrderPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    ShowOrder();
    return TRUE;
}

// A message the base page does not consume goes to PassKeyToMap, and its result is returned.
BOOL CUOrdAIOrderPage::PreTranslateMessage(MSG* pMsg)
{
    if (CPropertyPage::PreTranslateMessage(pMsg))
        return TRUE;
    return PassKeyToMap(pMsg);
}

// With no order the strings keep their previous values and are only pushed to the window.
// Otherwise only the first phase is shown, and only if it is a CUOrdAIOrderPhase; if not, "Current
// Phase" and "None." remain.
void CUOrdAIOrderPage::ShowOrder()
{
    if (m_pOrder != nullptr)
    {
        m_strOrderText = m_pOrder->GetDescription(0, 0);
        m_strPhaseName = "Current Phase";
        m_strPhaseText = "None.";
        if (m_pOrder->m_pPhases != nullptr && m_pOrder->m_pPhases->GetSize() > 0)
        {
            if (const auto* pPhase = dynamic_cast<const CUOrdAIOrderPhase*>(m_pOrder->m_pPhases->GetAt(0)))
            {
                m_strPhaseName = pPhase->m_strName;
                m_strPhaseText = pPhase->m_strText;
            }
        }
    }
    // The window may not exist yet; OnInitDialog calls this again once it does.
    if (GetWidget() != nullptr)
        UpdateData(FALSE);
}
