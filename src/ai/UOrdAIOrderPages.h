#pragma once
// The pages of the AI order sheet: one page class per kind of editable data
// item, each laid out from its own template, plus the read-only Mission
// page that shows an order and its current phase.
//
// A data page is made by its item's CreatePage with the item's values and
// remembers the item's name (its tab title) and description. Prepare fills
// the controls from the values; before the page's window exists it only
// converts values (the Time page splits its seconds, the Specified Force
// page sorts its names into the two lists), and the window's first showing
// runs it again. The page's OK handling (data exchange with its range
// checks) brings the controls back into the values, and the item's
// ReadPage takes them from there.

#include "platform/core/Collections.h"
#include "platform/ui/PropertySheet.h"

#include <vector>

class CHierarchyPlatoon;
class CKDRUnits;
class CUOrdAIOrder;

// Templates and controls.
constexpr UINT IDD_AIPAGE_DIVIDE_FORCE = 159;
constexpr UINT IDD_AIPAGE_OBJECTIVE = 311;
constexpr UINT IDD_AIPAGE_OBSTACLE_LINE = 312;
constexpr UINT IDD_AIPAGE_MODE_OF_TRAVEL = 313;
constexpr UINT IDD_AIPAGE_FORMATION = 314;
constexpr UINT IDD_AIPAGE_FORCE_PERCENTAGE = 315;
constexpr UINT IDD_AIPAGE_TIME = 316;
constexpr UINT IDD_AIPAGE_SPECIFIED_FORCE = 317;
constexpr UINT IDD_AIPAGE_MISSION = 319;

constexpr UINT IDC_AIPAGE_DESCRIPTION = 1445;
constexpr UINT IDC_AIPAGE_OBJECTIVE_TEXT = 1229;
constexpr UINT IDC_AIPAGE_GROUP1 = 1441;  // "Breach Or Right Flank"
constexpr UINT IDC_AIPAGE_GROUP2 = 1442;  // "Support Or Center"
constexpr UINT IDC_AIPAGE_GROUP3 = 1443;  // "Assault Or Left Flank"
constexpr UINT IDC_AIPAGE_GROUP4 = 1444;  // "Defend Or Res or IF"
constexpr UINT IDC_AIPAGE_MINE = 1077;
constexpr UINT IDC_AIPAGE_TANK_DITCH = 1078;
constexpr UINT IDC_AIPAGE_ROAD_CRATER = 1079;
constexpr UINT IDC_AIPAGE_WIRE = 1080;
constexpr UINT IDC_AIPAGE_TRAVEL_CHECK = 1446;
constexpr UINT IDC_AIPAGE_COMPANY_COMBO = 1447;
constexpr UINT IDC_AIPAGE_PLATOON_COMBO = 1448;
constexpr UINT IDC_AIPAGE_PLATOON_LABEL = 1449;
constexpr UINT IDC_AIPAGE_COMPANY_LABEL = 1450;
constexpr UINT IDC_AIPAGE_PERCENT_EDIT = 1401;
constexpr UINT IDC_AIPAGE_PERCENT_LABEL = 1451;
constexpr UINT IDC_AIPAGE_PERCENT_UNIT = 1452;
constexpr UINT IDC_AIPAGE_HOURS = 1088;
constexpr UINT IDC_AIPAGE_MINUTES = 1089;
constexpr UINT IDC_AIPAGE_SECONDS = 1090;
constexpr UINT IDC_AIPAGE_NOT_CHOSEN = 1453;
constexpr UINT IDC_AIPAGE_CHOSEN = 1027;
constexpr UINT IDC_AIPAGE_CHOOSE = 1005;
constexpr UINT IDC_AIPAGE_UNCHOOSE = 1007;
constexpr UINT IDC_AIPAGE_PHASE_BUTTON = 1455;
constexpr UINT IDC_AIPAGE_ORDER_TEXT = 1094;
constexpr UINT IDC_AIPAGE_PHASE_TEXT = 1456;

// The names of the force and unit-type masks in bit order; a name stands
// for its bit wherever a page lists or reads it.
extern const char* const g_aszAIForceNames[11];
extern const char* const g_aszAIUnitTypeNames[14];

class CUOrdAIOrderDataPage : public CPropertyPage
{
public:
    CUOrdAIOrderDataPage(UINT nTemplate, const char* pszCaption);

    // Fills the controls from the values (only converts them while the
    // window does not exist).
    virtual void Prepare() {}
    BOOL OnInitDialog() override;
    // The tab title and the stored item name.
    void SetItem(const CString& strName, const CString& strDescription);

    CString m_strItemName;
    CString m_strDescription;

protected:
    // The description static every template holds.
    void AddDescription(CDialogTemplate& t, int nWidth);
};

class CUOrdAIOrderDataObjectivePage : public CUOrdAIOrderDataPage
{
public:
    CUOrdAIOrderDataObjectivePage();
    void BuildTemplate(CDialogTemplate& t) override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strObjectiveText;
};

class CUOrdAIOrderDataDivideForcePage : public CUOrdAIOrderDataPage
{
public:
    CUOrdAIOrderDataDivideForcePage();
    void BuildTemplate(CDialogTemplate& t) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void Prepare() override;

    int m_anWanted[4] = {0, 0, 0, 0};  // check boxes 1441 .. 1444
    int m_nDivisionMode = 0;
};

class CUOrdAIOrderDataObstacleLinePage : public CUOrdAIOrderDataPage
{
public:
    CUOrdAIOrderDataObstacleLinePage();
    void BuildTemplate(CDialogTemplate& t) override;
    void DoDataExchange(CDataExchange* pDX) override;

    DWORD m_dwObstacleTypes = 0;  // 1 mine, 2 tank ditch, 4 road crater, 8 wire
};

class CUOrdAIOrderDataModeOfTravelPage : public CUOrdAIOrderDataPage
{
public:
    CUOrdAIOrderDataModeOfTravelPage();
    void BuildTemplate(CDialogTemplate& t) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void Prepare() override;

    int m_nChecked = 0;
    CString m_strCheckLabel = "Move Dismounted";
};

class CUOrdAIOrderDataFormationPage : public CUOrdAIOrderDataPage
{
public:
    CUOrdAIOrderDataFormationPage();
    void BuildTemplate(CDialogTemplate& t) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void Prepare() override;

    CString m_strPlatoonFormation;
    CString m_strCompanyFormation;
    // What the combos list: the element's templates of the two levels.
    CKDRUnits* m_pUnits = nullptr;
    CHierarchyPlatoon* m_pElement = nullptr;
    std::vector<CString> m_platoonNames;
    std::vector<CString> m_companyNames;
};

class CUOrdAIOrderDataForcePercentagePage : public CUOrdAIOrderDataPage
{
public:
    CUOrdAIOrderDataForcePercentagePage();
    void BuildTemplate(CDialogTemplate& t) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void Prepare() override;

    int m_nValue = 0;
    BOOL m_bVehicleNumber = FALSE;  // labels for a number of vehicles
};

class CUOrdAIOrderDataTimePage : public CUOrdAIOrderDataPage
{
public:
    CUOrdAIOrderDataTimePage();
    void BuildTemplate(CDialogTemplate& t) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void Prepare() override;
    // The three fields joined again, in seconds.
    long GetTotalSeconds() const;

    long m_lTotalSeconds = 0;
    int m_nHours = 0;
    int m_nMinutes = 0;
    int m_nSeconds = 0;
};

class CUOrdAIOrderDataSpecifiedForcePage : public CUOrdAIOrderDataPage
{
public:
    CUOrdAIOrderDataSpecifiedForcePage();
    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnCommand(UINT id, UINT code) override;
    void OnOK() override;
    void Prepare() override;
    // One entry between the lists, as the two buttons do: the selected
    // entry of the other list; FALSE when none is selected.
    BOOL MoveSelected(BOOL bToChosen);

    DWORD m_dwForceMask = 0;
    DWORD m_dwUnitTypes = 0;
    CStringArray m_astrNotChosen;
    CStringArray m_astrChosen;

private:
    void LoadLists();
};

class CUOrdAIOrderPage : public CPropertyPage
{
public:
    CUOrdAIOrderPage();
    void BuildTemplate(CDialogTemplate& t) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Keys go on to the map, as on the information sheets it sits in.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The order's description and its current phase, into the controls.
    void ShowOrder();

    CUOrdAIOrder* m_pOrder = nullptr;  // not owned
    CString m_strOrderText;
    CString m_strPhaseName;
    CString m_strPhaseText;
};
