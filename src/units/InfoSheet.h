#pragma once
// The view's modeless unit windows: the unit information sheet (titled
// with the unit's name, a "Unit" page and one page per capability worth
// showing), the small Unit window that is all an enemy unit gets, and the
// hierarchy information sheet of one platoon or company.
//
// The view makes each object once (again when the document deletes its
// contents), points it at its unit (by address) or element (by name),
// shows it and refreshes it on every redraw of the map. A window whose
// unit is destroyed, or whose element can no longer be found, closes on
// its next refresh; the object stays, so a later Show brings it back.
// The unit is looked up by its address at every refresh, never kept by
// pointer: a unit handed over or removed meanwhile is simply not found.
//
// Lists are refreshed without flicker: one whose lines have not changed
// keeps its scroll position and selection, and one that is refilled keeps
// the line it showed first. Every key pressed in these windows goes to
// the map view as if typed there, so the map's keys keep working.
//
// Windows appear at the left edge of the screen, their bottom on the
// bottom of the map, without taking the focus from the map.

#include "ai/UOrdAIOrderPages.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ExtentListBox.h"
#include "platform/ui/PropertySheet.h"

#include <vector>

class CHierarchyArray;
class CKDRDatabase;
class CKDRUnits;
class CUnit;
class CWnd;

// Template ids and control ids of the windows.
constexpr UINT IDD_UNIT_PAGE = 102;
constexpr UINT IDD_CARRIER_PAGE = 279;
constexpr UINT IDD_ENGINEER_PAGE = 280;
constexpr UINT IDD_INDIRECT_FIRE_PAGE = 281;
constexpr UINT IDD_UNIT_DLG = 282;
constexpr UINT IDD_HIERARCHY_PAGE = 286;
constexpr UINT IDD_AMMO_CARRIER_PAGE = 320;
constexpr UINT IDD_MINE_LAYER_PAGE = 321;
constexpr UINT IDC_INFO_VEHICLE = 1238;
constexpr UINT IDC_INFO_STATUS = 1239;
constexpr UINT IDC_INFO_SPEED = 1240;
constexpr UINT IDC_INFO_WEAPONS = 1241;
constexpr UINT IDC_INFO_CARRIED = 1243;
constexpr UINT IDC_INFO_BREACHES = 1244;
constexpr UINT IDC_INFO_ENGINEER_STATUS = 1245;
constexpr UINT IDC_INFO_CARRIER_STATUS = 1246;
constexpr UINT IDC_INFO_AMMUNITION = 1247;
constexpr UINT IDC_INFO_BATTERY_STATUS = 1248;
// The headings over an ammunition list: "Ammunition", and "Number" on the
// carriers' pages.
constexpr UINT IDC_INFO_AMMUNITION_HEADING = 1249;
constexpr UINT IDC_INFO_NUMBER_HEADING = 1250;
constexpr UINT IDC_INFO_SUBORDINATES = 1259;
constexpr UINT IDC_INFO_MINEFIELDS = 1457;
constexpr UINT IDC_INFO_MINE_LAYER_STATUS = 1458;

// How a list decides that its new lines are already shown.
enum class EListRefresh
{
    Always,         // refill every time
    SamePositions,  // unchanged when every line equals the one at its place
    AnyPosition,    // unchanged when every new line is somewhere in the box
};
// Refills the box with the lines unless the rule finds them shown already;
// the first visible line stays where it was either way.
void RefreshListLines(CListBox& box, const std::vector<CString>& lines, EListRefresh rule);
void RefreshListLines(CExtentListBox& box, const std::vector<CString>& lines, EListRefresh rule);

// The Unit window's width, enough for its lines with names of a usual
// length: it keeps the size it opened at while its unit changes.
int UnitWindowWidth();
// The width of the unit sheet's pages for the lines they list of this
// unit, at least the pages' own layout needs.
int UnitSheetWidth(CUnit* pUnit, CKDRDatabase* pDatabase, CKDRUnits* pUnits);

// The map view takes the focus and the key (WM_KEYDOWN only); TRUE when
// it went there.
BOOL PassKeyToMap(const MSG* pMsg);

// A page of the unit sheet: the unit it shows and how to find it.
class CInfoPage : public CPropertyPage
{
public:
    CInfoPage(UINT templateId, const char* pszCaption) : CPropertyPage(templateId, pszCaption) {}
    void SetInputs(CUnit* pUnit, CKDRDatabase* pDatabase, CKDRUnits* pUnits)
    {
        m_pUnit = pUnit;
        m_pDatabase = pDatabase;
        m_pUnits = pUnits;
    }
    // Writes the unit's state into the controls (only while the page's
    // window exists).
    virtual void Refresh() = 0;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // Lines the ammunition list's fields up under their headings (a
    // control id per column, 0 for a column without one).
    void LineUpAmmunition(const std::vector<UINT>& headings);

    CUnit* m_pUnit = nullptr;
    CKDRDatabase* m_pDatabase = nullptr;
    CKDRUnits* m_pUnits = nullptr;

private:
    std::vector<int> m_ammunitionStops;  // dialog units, as last set
};

class CUnitPage : public CInfoPage
{
public:
    CUnitPage();
    void BuildTemplate(CDialogTemplate& t) override;
    void Refresh() override;
    CListBox* StatusList() const { return GetDlgControl<CListBox>(IDC_INFO_STATUS); }
    CListBox* WeaponList() const { return GetDlgControl<CListBox>(IDC_INFO_WEAPONS); }
};

class CUCapPersonnelCarrierPage : public CInfoPage
{
public:
    CUCapPersonnelCarrierPage();
    void BuildTemplate(CDialogTemplate& t) override;
    void Refresh() override;
};

class CUCapEngineerPage : public CInfoPage
{
public:
    CUCapEngineerPage();
    void BuildTemplate(CDialogTemplate& t) override;
    void Refresh() override;
};

class CUCapMineLayerPage : public CInfoPage
{
public:
    CUCapMineLayerPage();
    void BuildTemplate(CDialogTemplate& t) override;
    void Refresh() override;
};

class CUCapIndirectFirePage : public CInfoPage
{
public:
    CUCapIndirectFirePage();
    void BuildTemplate(CDialogTemplate& t) override;
    void Refresh() override;
};

// The ammunition a carrier holds; with the IF flag the indirect-fire
// rounds, else the direct-fire ones. Both share one template.
class CUCapDFAmmoCarrierPage : public CInfoPage
{
public:
    explicit CUCapDFAmmoCarrierPage(BOOL bIndirect = FALSE);
    void BuildTemplate(CDialogTemplate& t) override;
    void Refresh() override;
    BOOL m_bIndirect;
};

class CInfoSheet : public CPropertySheet
{
public:
    CInfoSheet();
    ~CInfoSheet() override;

    BOOL IsOpen() const { return m_bCreated; }
    void SetUnit(int nUnit, int nArray, int nKind);
    // The unit the sheet shows (kUnset each before any).
    void GetUnit(int& nUnit, int& nArray, int& nKind) const
    {
        nUnit = m_nUnit;
        nArray = m_nArray;
        nKind = m_nKind;
    }
    // Creates the window the first time, then places and shows it.
    void ShowSheet(CWnd* pParent);
    // Pages come and go with the unit's capabilities; only the active page
    // is refreshed. A destroyed unit closes the window.
    void UpdateSheet(CKDRDatabase* pDatabase, CKDRUnits* pUnits);
    void OnClose() override;
    void Close() { OnClose(); }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnLButtonDown(UINT, CPoint) override {}
    void OnLButtonDblClk(UINT, CPoint) override {}

    CUnitPage m_unitPage;
    CUCapPersonnelCarrierPage m_carrierPage;
    CUCapEngineerPage m_engineerPage;
    CUCapMineLayerPage m_mineLayerPage;
    CUCapIndirectFirePage m_indirectFirePage;
    CUCapDFAmmoCarrierPage m_dfCarrierPage;
    CUCapDFAmmoCarrierPage m_ifCarrierPage;

private:
    BOOL m_bCreated = FALSE;
    // Fitted to the unit's lines since it was set.
    BOOL m_bSized = FALSE;
    int m_nUnit = kUnset;
    int m_nArray = kUnset;
    int m_nKind = kUnset;
};

class CUnitDlg : public CDialog
{
public:
    CUnitDlg();
    BOOL IsOpen() const { return m_bCreated; }
    void SetUnit(int nUnit, int nArray, int nKind);
    // The unit the window shows (kUnset each before any).
    void GetUnit(int& nUnit, int& nArray, int& nKind) const
    {
        nUnit = m_nUnit;
        nArray = m_nArray;
        nKind = m_nKind;
    }
    void ShowSheet(CWnd* pParent);
    // Vehicle, speed and status lines; a destroyed unit closes the window.
    void UpdateSheet(CKDRDatabase* pDatabase, CKDRUnits* pUnits);
    void Close() { OnClose(); }

    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { OnClose(); }
    void OnClose() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    BOOL m_bCreated = FALSE;
    int m_nUnit = kUnset;
    int m_nArray = kUnset;
    int m_nKind = kUnset;
    CKDRDatabase* m_pDatabase = nullptr;
    CKDRUnits* m_pUnits = nullptr;
};

// The element's subordinates and its standing orders.
class CHierarchyInfoPage : public CPropertyPage
{
public:
    CHierarchyInfoPage();
    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void Refresh();
    // The page's width for the lines it lists now, at least its layout's.
    int ContentWidth() const;

    CString m_strElement;
    CHierarchyArray* m_pHierarchy = nullptr;
    CKDRDatabase* m_pDatabase = nullptr;
    CKDRUnits* m_pUnits = nullptr;
    CExtentListBox m_subordinates;
};

class CHierarchyInfoSheet : public CPropertySheet
{
public:
    CHierarchyInfoSheet();
    ~CHierarchyInfoSheet() override;

    BOOL IsOpen() const { return m_bCreated; }
    // The sheet fits its next refresh's lines, narrower too.
    void SetElementName(const CString& strName)
    {
        m_strElement = strName;
        m_bSized = FALSE;
    }
    const CString& GetElementName() const { return m_strElement; }
    void ShowSheet(CWnd* pParent);
    // The tab names the element's level; an element no longer found
    // closes the window.
    void UpdateSheet(CKDRDatabase* pDatabase, CKDRUnits* pUnits);
    void OnClose() override;
    void Close() { OnClose(); }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnLButtonDown(UINT, CPoint) override {}
    void OnLButtonDblClk(UINT, CPoint) override {}

    CHierarchyInfoPage m_hierarchyPage;
    CUOrdAIOrderPage m_orderPage;

private:
    BOOL m_bCreated = FALSE;
    // Fitted to the element's lines since it was set; later refreshes
    // only widen the sheet, so it does not jump as states change.
    BOOL m_bSized = FALSE;
    CString m_strElement;
};
