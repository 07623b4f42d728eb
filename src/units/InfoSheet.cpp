// The unit information sheet, the Unit window and the hierarchy
// information sheet: creating, placing, refreshing and closing them.

#include "units/InfoSheet.h"

#include "ai/UOrdAIOrder.h"
#include "database/KDRDatabase.h"
#include "database/VehicleCapability.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "orders/UnitOrderArray.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/DrawService.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

namespace
{
// Role flags that rename a company's tab: artillery makes a battery,
// reconnaissance a troop.
constexpr DWORD kRoleBattery = 0x2;
constexpr DWORD kRoleTroop = 0x20;

// The window's top left: the left edge of the screen, its bottom on the
// bottom of the map view.
void PlaceAtMapBottom(CWnd& window)
{
    // Without a map view the window goes to the screen's top-left corner.
    const CDrawService* pDraw = GetDrawService();
    CWnd* pView = pDraw != nullptr ? pDraw->GetMapViewWnd() : nullptr;
    CRect rcWindow;
    window.GetWindowRect(&rcWindow);
    int nTop = 0;
    if (pView != nullptr && pView->IsWindow())
    {
        CRect rcView;
        pView->GetClientRect(&rcView);
        pView->ClientToScreen(&rcView);
        // The window's bottom meets the view's bottom. For example, a view ending at screen y 700
        // and a window 250 high give a top of 450.
        nTop = rcView.bottom - rcWindow.Height();
    }
    // The window is topmost at the left edge, keeps its size and is not activated.
    window.SetWindowPos(&wndTopMost, 0, nTop, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// A sheet is made on its first showing (and again once its window is gone),
// then placed and shown without taking the keys from the map.
void ShowSheetAtMapBottom(CPropertySheet& sheet, BOOL& bCreated, CWnd* pParent)
{
    // The sheet is created when it never was or when its window was destroyed by a close. If
    // creation fails, the function returns without placing or showing, and bCreated stays as it
    // was.
    if (!bCreated || !sheet.IsWindow())
    {
        if (!sheet.Create(pParent))
            return;
        bCreated = TRUE;
    }
    PlaceAtMapBottom(sheet);
    // SW_SHOWNA shows the window without activating it, so the map keeps the focus.
    sheet.ShowWindow(SW_SHOWNA);
}

CString Decimal(int nValue)
{
    CString strText;
    strText.Format("%d", nValue);
    return strText;
}
}  // namespace

// ---------------------------------------------------------------------------
// The unit sheet

CInfoSheet::CInfoSheet() : CPropertySheet("Unit"), m_ifCarrierPage(TRUE)
{
    // Only the Unit page exists from the start; UpdateSheet adds or removes the capability pages.
    AddPage(&m_unitPage);
    m_bShowInactive = true;
}

CInfoSheet::~CInfoSheet()
{
    // Destroys a window that is still open, so none outlives the object.
    if (IsWindow())
        DestroyWindow();
}

// Clearing m_bSized makes the next update re-measure the sheet for the new unit. Nothing is looked
// up or shown here.
void CInfoSheet::SetUnit(int nUnit, int nArray, int nKind)
{
    m_nUnit = nUnit;
    m_nArray = nArray;
    m_nKind = nKind;
    m_bSized = FALSE;
}

void CInfoSheet::ShowSheet(CWnd* pParent)
{
    m_bSized = FALSE;
    ShowSheetAtMapBottom(*this, m_bCreated, pParent);
}

void CInfoSheet::UpdateSheet(CKDRDatabase* pDatabase, CKDRUnits* pUnits)
{
    // Nothing is done until the sheet has been shown once and its window still exists.
    if (!m_bCreated || !IsWindow() || pDatabase == nullptr || pUnits == nullptr)
        return;
    // The unit is found by its address each time. A unit no longer found, or destroyed, closes the
    // window, and the object keeps its address for a later showing.
    CUnit* pUnit = pUnits->GetUnit(m_nUnit, m_nArray, m_nKind);
    if (pUnit == nullptr || pUnit->m_bDestroyed)
    {
        OnClose();
        return;
    }
    SetTitle(pUnit->m_strName);
    // Every page gets the inputs, including pages not in the sheet. A page added below therefore
    // has them before its first OnInitDialog refresh.
    CInfoPage* const apPages[] = {&m_unitPage,       &m_carrierPage,   &m_engineerPage, &m_mineLayerPage,
                                  &m_indirectFirePage, &m_dfCarrierPage, &m_ifCarrierPage};
    for (CInfoPage* pPage : apPages)
        pPage->SetInputs(pUnit, pDatabase, pUnits);

    struct CapabilityPage
    {
        CInfoPage* pPage;
        DWORD dwBit;
    };
    const CapabilityPage capabilityPages[] = {
        {&m_carrierPage, VCAP_PERSONNEL_CARRIER},   {&m_engineerPage, VCAP_ENGINEER},
        {&m_mineLayerPage, VCAP_MINE_LAYER},        {&m_indirectFirePage, VCAP_INDIRECT_FIRE},
        {&m_dfCarrierPage, VCAP_DF_AMMO_CARRIER},   {&m_ifCarrierPage, VCAP_IF_AMMO_CARRIER},
    };
    const DWORD dwMask = pUnit->GetCapabilityMask();
    for (const CapabilityPage& entry : capabilityPages)
    {
        // Each capability page is added when its bit is set and it is missing, and removed when
        // the bit is clear and it is present. For example, a unit with only the carrier bit has
        // every other capability page removed.
        const BOOL bPresent = GetPageIndex(entry.pPage) >= 0;
        if ((dwMask & entry.dwBit) != 0 && !bPresent)
            AddPage(entry.pPage);
        else if ((dwMask & entry.dwBit) == 0 && bPresent)
            RemovePage(entry.pPage);
    }
    // The IF page shares the DF page's template, whose caption it would show.
    if ((dwMask & VCAP_IF_AMMO_CARRIER) != 0 && GetPageIndex(&m_ifCarrierPage) >= 0)
        SetPageTabText(GetPageIndex(&m_ifCarrierPage), "IF Ammo Carrier");
    // As wide as the unit's names need, measured once per showing: its
    // lines change in their counts, not in their names.
    if (!m_bSized)
    {
        // Setting the width here, not on every refresh, stops the sheet resizing as counts change.
        SetPageWidth(UnitSheetWidth(pUnit, pDatabase, pUnits));
        m_bSized = TRUE;
    }

    // Only the active page is refreshed; the others refresh when activated.
    if (auto* pActive = dynamic_cast<CInfoPage*>(GetActivePage()))
        pActive->Refresh();
}

void CInfoSheet::OnClose()
{
    if (IsWindow())
        DestroyWindow();
    // Clearing the flag makes the next ShowSheet create the window again.
    m_bCreated = FALSE;
}

BOOL CInfoSheet::PreTranslateMessage(MSG* pMsg)
{
    if (CPropertySheet::PreTranslateMessage(pMsg))
        return TRUE;
    return PassKeyToMap(pMsg);
}

// ---------------------------------------------------------------------------
// The Unit window

CUnitDlg::CUnitDlg() : CDialog(IDD_UNIT_DLG)
{
    m_bForwardAccelerators = true;
    m_bShowInactive = true;
}

void CUnitDlg::BuildTemplate(CDialogTemplate& t)
{
    // The width is fixed when the template is built and does not follow later units.
    const int nWidth = UnitWindowWidth();
    t.Caption("Unit").Size(nWidth, 170);
    t.Static(IDC_STATIC, "Vehicle:", 8, 8, 60, 16);
    // The value spans from 70 to one margin (8) before the edge.
    t.Static(IDC_INFO_VEHICLE, "", 70, 8, nWidth - 78, 16);
    t.Static(IDC_STATIC, "Speed:", 8, 28, 60, 16);
    t.Static(IDC_INFO_SPEED, "", 70, 28, 60, 16);
    t.Static(IDC_STATIC, "m/s", 134, 28, 40, 16);
    t.Static(IDC_STATIC, "Status", 8, 50, 100, 16);
    t.ListBox(IDC_INFO_STATUS, 8, 68, nWidth - 16, 94, LBS_NOTIFY | WS_VSCROLL);
}

void CUnitDlg::SetUnit(int nUnit, int nArray, int nKind)
{
    m_nUnit = nUnit;
    m_nArray = nArray;
    m_nKind = nKind;
}

void CUnitDlg::ShowSheet(CWnd* pParent)
{
    // An existing window is only re-placed and shown again.
    if (m_bCreated && IsWindow())
    {
        PlaceAtMapBottom(*this);
        ShowWindow(SW_SHOWNA);
        return;
    }
    // Placement and the first fill happen in OnInitDialog; the flag is set only if creation
    // succeeded.
    if (Create(IDD_UNIT_DLG, pParent))
        m_bCreated = TRUE;
}

BOOL CUnitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // This uses the inputs saved by the last UpdateSheet; before any call they are null and the
    // update returns early.
    PlaceAtMapBottom(*this);
    UpdateSheet(m_pDatabase, m_pUnits);
    return TRUE;
}

void CUnitDlg::UpdateSheet(CKDRDatabase* pDatabase, CKDRUnits* pUnits)
{
    // The inputs are saved before the checks, so OnInitDialog can use them even if this call comes
    // before the window exists.
    m_pDatabase = pDatabase;
    m_pUnits = pUnits;
    if (!IsWindow() || pDatabase == nullptr || pUnits == nullptr)
        return;
    CUnit* pUnit = pUnits->GetUnit(m_nUnit, m_nArray, m_nKind);
    if (pUnit == nullptr || pUnit->m_bDestroyed)
    {
        OnClose();
        return;
    }
    const CVehicle* pVehicle = pDatabase->GetVehicle(pUnit->m_nVehicle);
    if (CWnd* pName = GetDlgItem(IDC_INFO_VEHICLE))
        pName->SetWindowText(pVehicle != nullptr ? pVehicle->m_strName : CString());
    if (CWnd* pSpeed = GetDlgItem(IDC_INFO_SPEED))
        pSpeed->SetWindowText(Decimal(static_cast<int>(pUnit->m_fSpeed + 0.5f)));
    CStringList status;
    pUnit->GetStatusStrings(&status, pDatabase);
    if (CListBox* pList = GetDlgControl<CListBox>(IDC_INFO_STATUS))
        RefreshListLines(*pList, std::vector<CString>(status.begin(), status.end()), EListRefresh::Always);
}

void CUnitDlg::OnClose()
{
    if (IsWindow())
        DestroyWindow();
    m_bCreated = FALSE;
}

BOOL CUnitDlg::PreTranslateMessage(MSG* pMsg)
{
    if (CDialog::PreTranslateMessage(pMsg))
        return TRUE;
    return PassKeyToMap(pMsg);
}

// ---------------------------------------------------------------------------
// The hierarchy sheet

CHierarchyInfoSheet::CHierarchyInfoSheet() : CPropertySheet("Hierarchy")
{
    // The order page is added only while the element has an AI order.
    AddPage(&m_hierarchyPage);
    m_bShowInactive = true;
}

CHierarchyInfoSheet::~CHierarchyInfoSheet()
{
    if (IsWindow())
        DestroyWindow();
}

void CHierarchyInfoSheet::ShowSheet(CWnd* pParent)
{
    // The next refresh fits the width afresh, which may also narrow the sheet.
    m_bSized = FALSE;
    ShowSheetAtMapBottom(*this, m_bCreated, pParent);
}

void CHierarchyInfoSheet::UpdateSheet(CKDRDatabase* pDatabase, CKDRUnits* pUnits)
{
    // An unset element name or an unshown window leaves the sheet untouched.
    if (m_strElement.IsEmpty() || !m_bCreated || !IsWindow() || pDatabase == nullptr || pUnits == nullptr)
        return;
    CHierarchyPlatoon* pElement = pUnits->FindElementByName(m_strElement);
    if (pElement == nullptr)
    {
        OnClose();
        return;
    }
    // The element's active AI order, or null when it has no orders or no AI order.
    CUOrdAIOrder* pOrder = pElement->m_pOrders != nullptr ? pElement->m_pOrders->GetAIOrder() : nullptr;
    SetTitle(m_strElement);

    CString strTab = "Platoon";
    if (pElement->GetLevel() == HIERARCHY_COMPANY)
    {
        strTab = "Company";
        if (pElement->m_dwRoleFlags & kRoleBattery)
            strTab = "Battery";
        // Troop is checked after Battery, so a company with both flags is labelled Troop.
        if (pElement->m_dwRoleFlags & kRoleTroop)
            strTab = "Troop";
    }
    SetPageTabText(0, strTab);

    m_hierarchyPage.m_strElement = m_strElement;
    m_hierarchyPage.m_pUnits = pUnits;
    m_hierarchyPage.m_pDatabase = pDatabase;
    // The page reads the hierarchy of the element's own side.
    m_hierarchyPage.m_pHierarchy = pUnits->GetPresentHierarchy(pElement->m_nSide);

    // The element's active AI order, on its Mission page.
    m_orderPage.m_pOrder = pOrder;
    if (pOrder != nullptr)
    {
        if (GetPageIndex(&m_orderPage) < 0)
            AddPage(&m_orderPage);
        // The order page's tab shows the order's name, set on every refresh.
        SetPageTabText(GetPageIndex(&m_orderPage), pOrder->m_strName);
    }
    else if (GetPageIndex(&m_orderPage) >= 0)
    {
        RemovePage(&m_orderPage);
    }

    if (GetActivePage() == &m_hierarchyPage)
    {
        // Refresh comes first because ContentWidth measures the lines just written.
        m_hierarchyPage.Refresh();
        const int nWidth = m_hierarchyPage.ContentWidth();
        // After the first sizing the sheet only widens. For example, it is first sized to 300; a
        // later 280 leaves 300, and 320 widens it.
        if (!m_bSized || nWidth > GetPageWidth())
            SetPageWidth(nWidth);
        m_bSized = TRUE;
    }
    else if (GetActivePage() == &m_orderPage)
        m_orderPage.ShowOrder();
}

void CHierarchyInfoSheet::OnClose()
{
    if (IsWindow())
        DestroyWindow();
    m_bCreated = FALSE;
}

BOOL CHierarchyInfoSheet::PreTranslateMessage(MSG* pMsg)
{
    if (CPropertySheet::PreTranslateMessage(pMsg))
        return TRUE;
    return PassKeyToMap(pMsg);
}
