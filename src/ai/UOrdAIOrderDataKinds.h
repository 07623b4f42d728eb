#pragma once
// The fifteen kinds of AI order data item with their fields, defaults,
// copies and records. -99.0 marks an unset point or value. A record holding
// a unit group writes it through CHierarchyArray::Serialize.
//
// A breach lane's lanes need their breachers' names to be read back: an
// item holding lanes marks its travel-mode word and writes the names ahead
// of the lanes. A subordinate's lanes come from its superior and cannot be
// worked out again, so a saved game must keep them. Files without the mark
// read as before, with no lanes.

#include "ai/UOrdAIOrderData.h"
#include "platform/core/Time.h"

#include <vector>

class CAIPositionQueries;
class CHierarchyArray;
class CNodeArray;
class CPropertyPage;

class CUOrdAIOrderDataObjective : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataObjective)
public:
    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_OBJECTIVE; }
    CString GetTypeName() const override { return "Objective"; }
    // The centre of the area (AIDataMovement.cpp, as all six kinds' work).
    void GetCentre(float* pX, float* pY) override;
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;
    // Where the line from the centre toward the element's leader meets the
    // ellipse inside the area; without an element, units or leader the line
    // runs opposite to the direction setting of nDirectionIndex (a side).
    void GetBoundaryPoint(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, int nDirectionIndex, float& fX,
                          float& fY) const;
    // Sheet and map editing (AIDataEdit.cpp).
    CPropertyPage* CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement) override;
    void ReadPage(CPropertyPage* pPage) override;
    BOOL EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                   float y) override;
    BOOL FinishEditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                         float y, BOOL* pPlaceAgain, BOOL* pEndEdit) override;
    void Draw(CKDRGameMap* pTarget, CHierarchyPlatoon* pElement, int nValue, CKDRUnits* pUnits) override;

    CString m_strObjectiveText;
    int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;  // map metres, normalised
    int m_nAreaWidth = 0;
    int m_nAreaHeight = 0;
};

class CUOrdAIOrderDataModeOfTravel : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataModeOfTravel)
public:
    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_MODE_OF_TRAVEL; }
    CString GetTypeName() const override { return "Mode Of Travel"; }
    BOOL Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                   CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;
    // Sheet and map editing (AIDataEdit.cpp).
    CPropertyPage* CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement) override;
    void ReadPage(CPropertyPage* pPage) override;

    int m_nTravelMode = 0;
    DWORD m_dwTravelKinds = 0;
    BOOL m_bMoveDismounted = FALSE;
};

class CUOrdAIOrderDataFormation : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataFormation)
public:
    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_FORMATION; }
    CString GetTypeName() const override { return "Formation"; }
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;
    // Sheet and map editing (AIDataEdit.cpp).
    CPropertyPage* CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement) override;
    void ReadPage(CPropertyPage* pPage) override;

    CString m_strPlatoonFormation;
    CString m_strCompanyFormation;
};

class CUOrdAIOrderDataORP : public CUOrdAIOrderDataFormation
{
    DECLARE_SERIAL(CUOrdAIOrderDataORP)
public:
    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_ORP; }
    CString GetTypeName() const override { return "ORP"; }
    // Lays the rally point out from the nearest objective point toward the
    // element, at the standoff (half the distance when the element is
    // nearer), and slides it sideways off blocked ground.
    BOOL Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                   CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;
    // Map editing (AIDataEdit.cpp).
    BOOL EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                   float y) override;
    BOOL FinishEditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                         float y, BOOL* pPlaceAgain, BOOL* pEndEdit) override;
    void Draw(CKDRGameMap* pTarget, CHierarchyPlatoon* pElement, int nValue, CKDRUnits* pUnits) override;

    float m_fPointX = 0.0f;
    float m_fPointY = 0.0f;
    int m_nFirstWord = 0;  // stored and copied; read by no operation
    float m_fStandoff = kUnsetFloat;
    float m_fObjectiveX = kUnsetFloat;
    float m_fObjectiveY = kUnsetFloat;
    int m_nOrpParam = kUnset;
};

class CUOrdAIOrderDataRoute : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataRoute)
public:
    CUOrdAIOrderDataRoute();
    // A deep copy of the path; the formation names start empty.
    CUOrdAIOrderDataRoute(const CUOrdAIOrderDataRoute& other);
    CUOrdAIOrderDataRoute& operator=(const CUOrdAIOrderDataRoute&) = delete;
    ~CUOrdAIOrderDataRoute() override;

    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_ROUTE; }
    CString GetTypeName() const override { return "Route"; }
    // The end and face points from the named items, then the path from the
    // element's leader (or on from its present path) to the end.
    BOOL Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                   CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;
    // Sheet and map editing (AIDataEdit.cpp).
    CPropertyPage* CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement) override;
    void ReadPage(CPropertyPage* pPage) override;

    CNodeArray* m_pPath;  // owned, never null
    float m_fEndX = kUnsetFloat;
    float m_fEndY = kUnsetFloat;
    float m_fFaceX = kUnsetFloat;
    float m_fFaceY = kUnsetFloat;
    CStringArray m_astrFormationNames;
    CString m_strFormationName;
    int m_nTravelKinds = 0;
    BOOL m_bUseCurrentPath = FALSE;
    BOOL m_bEndFromORP = FALSE;  // not stored
};

class CUOrdAIOrderDataTime : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataTime)
public:
    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_TIME; }
    CString GetTypeName() const override { return "Time"; }
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;
    // Sheet and map editing (AIDataEdit.cpp).
    CPropertyPage* CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement) override;
    void ReadPage(CPropertyPage* pPage) override;

    CTimeSpan m_tsTime;
};

class CUOrdAIOrderDataDivideForce : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataDivideForce)
public:
    CUOrdAIOrderDataDivideForce();
    CUOrdAIOrderDataDivideForce(const CUOrdAIOrderDataDivideForce& other);
    CUOrdAIOrderDataDivideForce& operator=(const CUOrdAIOrderDataDivideForce&) = delete;
    ~CUOrdAIOrderDataDivideForce() override;

    // The four groups, the four "not wanted" flags, the division mode.
    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_DIVIDE_FORCE; }
    CString GetTypeName() const override { return "Divide Force"; }
    // Sheet and map editing (AIDataEdit.cpp).
    CPropertyPage* CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement) override;
    void ReadPage(CPropertyPage* pPage) override;
    BOOL Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                   CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;
    // A new array (the caller's) of copies of the groups the force mask
    // selects; null when the mask selects none.
    CHierarchyArray* BuildGroup(DWORD dwForceMask) const;

    int m_nDivisionMode = 0;
    BOOL m_abNoGroup[4] = {FALSE, FALSE, FALSE, FALSE};
    CHierarchyArray* m_apGroups[4];  // owned, never null
};

class CUOrdAIOrderDataForcePercentage : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataForcePercentage)
public:
    CUOrdAIOrderDataForcePercentage() = default;
    CUOrdAIOrderDataForcePercentage(const CUOrdAIOrderDataForcePercentage& other);
    CUOrdAIOrderDataForcePercentage& operator=(const CUOrdAIOrderDataForcePercentage&) = delete;
    ~CUOrdAIOrderDataForcePercentage() override;

    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_FORCE_PERCENTAGE; }
    CString GetTypeName() const override { return "Force Percentage"; }
    // Sheet and map editing (AIDataEdit.cpp).
    CPropertyPage* CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement) override;
    void ReadPage(CPropertyPage* pPage) override;
    // Resolves the force and counts its live vehicles.
    BOOL Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                   CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;

    int m_nPercentage = 0;
    DWORD m_dwForceMask = 0;
    DWORD m_dwUnitTypes = 0;
    CString m_strForceName;
    int m_nVehicleCount = 0;
    int m_nPercentCount = 0;
    CHierarchyArray* m_pGroup = nullptr;
    BOOL m_bHasGroup = FALSE;
};

class CUOrdAIOrderDataNumberOfVehicles : public CUOrdAIOrderDataForcePercentage
{
    DECLARE_SERIAL(CUOrdAIOrderDataNumberOfVehicles)
public:
    CUOrdAIOrderDataNumberOfVehicles() = default;
    CUOrdAIOrderDataNumberOfVehicles(const CUOrdAIOrderDataNumberOfVehicles& other) = default;

    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_NUMBER_OF_VEHICLES; }
    CString GetTypeName() const override { return "Number Of Vehicles"; }

    int m_nVehicleNumber = 0;
};

class CUOrdAIOrderDataSpecifiedForce : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataSpecifiedForce)
public:
    CUOrdAIOrderDataSpecifiedForce() = default;
    CUOrdAIOrderDataSpecifiedForce(const CUOrdAIOrderDataSpecifiedForce& other);
    CUOrdAIOrderDataSpecifiedForce& operator=(const CUOrdAIOrderDataSpecifiedForce&) = delete;
    ~CUOrdAIOrderDataSpecifiedForce() override;

    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_SPECIFIED_FORCE; }
    CString GetTypeName() const override { return "Specified Force"; }
    // Sheet and map editing (AIDataEdit.cpp).
    CPropertyPage* CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement) override;
    void ReadPage(CPropertyPage* pPage) override;
    BOOL EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                   float y) override;
    BOOL FinishEditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                         float y, BOOL* pPlaceAgain, BOOL* pEndEdit) override;
    void Draw(CKDRGameMap* pTarget, CHierarchyPlatoon* pElement, int nValue, CKDRUnits* pUnits) override;
    BOOL Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                   CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;

    DWORD m_dwForceMask = 0;
    DWORD m_dwUnitTypes = 0;
    CString m_strUnitName;
    CHierarchyArray* m_pGroup = nullptr;
    BOOL m_bHasGroup = FALSE;
};

class CUOrdAIOrderDataCommonWeaponRange : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataCommonWeaponRange)
public:
    CUOrdAIOrderDataCommonWeaponRange() = default;
    CUOrdAIOrderDataCommonWeaponRange(const CUOrdAIOrderDataCommonWeaponRange& other);
    CUOrdAIOrderDataCommonWeaponRange& operator=(const CUOrdAIOrderDataCommonWeaponRange&) = delete;
    ~CUOrdAIOrderDataCommonWeaponRange() override;

    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_COMMON_WEAPON_RANGE; }
    CString GetTypeName() const override { return "Common Weapon Range"; }
    // The mean weapon range of the force in metres (times the factor).
    BOOL Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                   CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;

    int m_nSide = 0;
    int m_nWeaponKind = 0;
    float m_fRangeFactor = 0.0f;
    int m_nForceMask = 0;
    int m_nUnitTypes = 0;
    CString m_strForceName;
    float m_fCommonRange = 0.0f;
    CHierarchyArray* m_pGroup = nullptr;
    BOOL m_bHasGroup = FALSE;
};

class CUOrdAIOrderDataSBFLocation : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataSBFLocation)
public:
    // One unit's firing position and engagement area.
    struct UnitPosition
    {
        float fFireX = kUnsetFloat;
        float fFireY = kUnsetFloat;
        float fFireFacing = kUnsetFloat;
        float fPosX = 0.0f;
        float fPosY = 0.0f;
        float fPosZ = 0.0f;
    };

    CUOrdAIOrderDataSBFLocation() = default;
    // Copies everything but the placement stage, which starts at 0.
    CUOrdAIOrderDataSBFLocation(const CUOrdAIOrderDataSBFLocation& other);
    CUOrdAIOrderDataSBFLocation& operator=(const CUOrdAIOrderDataSBFLocation&) = delete;

    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_SBF_LOCATION; }
    CString GetTypeName() const override { return "SBF Location"; }
    // Map editing (AIDataEdit.cpp).
    BOOL EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                   float y) override;
    BOOL FinishEditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                         float y, BOOL* pPlaceAgain, BOOL* pEndEdit) override;
    void Draw(CKDRGameMap* pTarget, CHierarchyPlatoon* pElement, int nValue, CKDRUnits* pUnits) override;
    // The engagement area and each supporting platoon's firing position.
    BOOL Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                   CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    // The same, asking the terrain and the help map through the queries.
    virtual BOOL CalculateWith(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                               CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                               BOOL bRecalculate, const CAIPositionQueries& queries);
    BOOL ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    // Keeps of the superior's positions only the subordinate's entry.
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;
    // The engagement area of the first entry of that name; FALSE (outs
    // untouched) when none.
    BOOL GetPositionFor(const CString& strUnitName, float& fX, float& fY, float& fThird) const;
    // The supporting platoons of the group appended to the unit names by
    // ascending weapon range (indirect-fire range with bIndirect).
    void AppendSupportingPlatoons(const CHierarchyArray* pGroup, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                  BOOL bIndirect);

    CStringArray m_astrUnitNames;
    CStringArray m_astrSecondNames;
    std::vector<UnitPosition> m_positions;  // one per unit name
    float m_afPlacedPoint[3] = {0.0f, 0.0f, 0.0f};
    float m_afPlacedArea[3] = {0.0f, 0.0f, 0.0f};
    CString m_strSbfText;
    int m_nSbfValue = 0;
    float m_fSbfStartX = kUnsetFloat;
    float m_fSbfStartY = kUnsetFloat;
    int m_nSbfTravelMode = 0;
    float m_fSbfTargetX = kUnsetFloat;
    float m_fSbfTargetY = kUnsetFloat;
    BOOL m_bPlacedStage = FALSE;  // not stored

private:
    // A supporting platoon's weapon figures, looked up once per
    // calculation: ordering the platoons and placing them both need them.
    struct PlatoonFigures
    {
        const CString* pName = nullptr;  // the group's name, only while ordering
        int nKey = 0;                    // the 16-bit ordering value
        int nRange = 0;
        float fArea = 0.0f;
        DWORD dwRoles = 0;
    };
    // While a calculation runs, the figures of each unit name it appended,
    // index for index with the names; kept only then (the hierarchy may
    // change between two calculations), not stored, not copied. The list
    // keeps its room from one calculation to the next.
    std::vector<PlatoonFigures> m_unitFigures;
    BOOL m_bKeepFigures = FALSE;  // a calculation runs

protected:
    // The figures of every unit name (CKDRUnits::LookupAIOrderUnit, or with
    // bIndirect CKDRUnits::GetIndirectFireFigures): those the names came
    // with in this calculation, else each looked up by name.
    void EnsureUnitFigures(CKDRUnits* pUnits, CKDRDatabase* pDatabase, BOOL bIndirect);
    // Unit i's figures, after EnsureUnitFigures.
    int UnitRange(int i) const { return m_unitFigures[static_cast<size_t>(i)].nRange; }
    float UnitArea(int i) const { return m_unitFigures[static_cast<size_t>(i)].fArea; }
    DWORD UnitRoles(int i) const { return m_unitFigures[static_cast<size_t>(i)].dwRoles; }
    // Empties the look-ups when a calculation starts and when it ends,
    // whichever way it returns.
    class CFiguresOfOneCalculation
    {
    public:
        explicit CFiguresOfOneCalculation(CUOrdAIOrderDataSBFLocation& item);
        ~CFiguresOfOneCalculation();
        CFiguresOfOneCalculation(const CFiguresOfOneCalculation&) = delete;
        CFiguresOfOneCalculation& operator=(const CFiguresOfOneCalculation&) = delete;

    private:
        CUOrdAIOrderDataSBFLocation& m_item;
        BOOL m_bKeptBefore;
    };
};

class CUOrdAIOrderDataIFPositionArea : public CUOrdAIOrderDataSBFLocation
{
    DECLARE_SERIAL(CUOrdAIOrderDataIFPositionArea)
public:
    CUOrdAIOrderDataIFPositionArea() = default;
    CUOrdAIOrderDataIFPositionArea(const CUOrdAIOrderDataIFPositionArea& other) = default;

    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_IF_POSITION_AREA; }
    CString GetTypeName() const override { return "IF Position Area"; }
    // Sheet and map editing (AIDataEdit.cpp).
    CPropertyPage* CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement) override;
    void ReadPage(CPropertyPage* pPage) override;
    BOOL CalculateWith(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                       CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate,
                       const CAIPositionQueries& queries) override;
    BOOL ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;

    CString m_strPlatoonFormation;
    CString m_strCompanyFormation;
    float m_fFireCentreX = kUnsetFloat;
    float m_fFireCentreY = kUnsetFloat;
};

class CUOrdAIOrderDataObstacleLine : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataObstacleLine)
public:
    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_OBSTACLE_LINE; }
    CString GetTypeName() const override { return "Obstacle Line"; }
    // Sheet and map editing (AIDataEdit.cpp).
    CPropertyPage* CreatePage(CKDRUnits* pUnits, CHierarchyPlatoon* pElement) override;
    void ReadPage(CPropertyPage* pPage) override;
    BOOL EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                   float y) override;
    BOOL FinishEditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                         float y, BOOL* pPlaceAgain, BOOL* pEndEdit) override;
    void Draw(CKDRGameMap* pTarget, CHierarchyPlatoon* pElement, int nValue, CKDRUnits* pUnits) override;
    // A 600 m line across the approach to the objective, moved along
    // itself until its centre stands on free ground.
    BOOL Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                   CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL CalculateWith(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                       CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate,
                       const CAIPositionQueries& queries);
    BOOL ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;
    // The line's midpoint.
    void GetCentre(float* pX, float* pY) override;

    int m_nX1 = 0, m_nY1 = 0, m_nX2 = 0, m_nY2 = 0;
    float m_fObjectiveY = 0.0f;
    float m_fObjectiveX = 0.0f;
    float m_fOrpY = 0.0f;
    float m_fOrpX = 0.0f;
    float m_fLineRange = 200.0f;
    int m_nRangeValue = 0;
    DWORD m_dwObstacleTypes = 0;  // 1 mine, 2 tank ditch, 4 road crater, 8 wire
};

class CUOrdAIOrderDataBreachLane : public CUOrdAIOrderData
{
    DECLARE_SERIAL(CUOrdAIOrderDataBreachLane)
public:
    // One breacher's lane: its two end points (negative: no lane) and flags.
    struct Lane
    {
        float fX1 = 0.0f;
        float fY1 = 0.0f;
        float fX2 = 0.0f;
        float fY2 = 0.0f;
        BOOL bFlagA = FALSE;
        BOOL bFlagB = FALSE;
    };

    CUOrdAIOrderDataBreachLane() = default;
    CUOrdAIOrderDataBreachLane(const CUOrdAIOrderDataBreachLane& other) = default;

    void Serialize(CArchive& ar) override;
    DWORD GetType() const override { return AIDATA_BREACH_LANE; }
    CString GetTypeName() const override { return "Breach Location"; }
    // Map editing (AIDataEdit.cpp).
    BOOL EditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                   float y) override;
    BOOL FinishEditOnMap(CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue, CHierarchyPlatoon* pElement, float x,
                         float y, BOOL* pPlaceAgain, BOOL* pEndEdit) override;
    void Draw(CKDRGameMap* pTarget, CHierarchyPlatoon* pElement, int nValue, CKDRUnits* pUnits) override;
    // One 200 m lane per breacher across the obstacle line, 20 m apart.
    BOOL Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                   CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    BOOL CalculateWith(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                       CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate,
                       const CAIPositionQueries& queries);
    BOOL ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                        CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate) override;
    // The superior's lanes of the subordinate's breachers; pOut grows by
    // the lanes taken.
    BOOL TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent, CHierarchyPlatoon* pSubordinate,
                        int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                        CKDRGameMap* pMap, int* pOut) override;
    BOOL AssignFrom(const CUOrdAIOrderData* pOther) override;
    // The lane end nearest the point into the outs and its distance;
    // kUnsetFloat in all three when there is none. Lanes with a negative
    // coordinate are none; of ends at the same distance the first met wins.
    float GetNearestLaneEnd(float fX, float fY, float& fEndX, float& fEndY) const;
    // Flattens the hierarchy (it is the caller's, and changes) and appends
    // the names of its engineer vehicle elements to the breachers.
    void CollectBreachers(CHierarchyArray* pHierarchy, CKDRUnits* pUnits, CKDRDatabase* pDatabase);

    float m_afBreachPoint[3] = {0.0f, 0.0f, 0.0f};
    CStringArray m_astrBreacherNames;
    std::vector<Lane> m_lanes;  // one per breacher name
    float m_fStartX = kUnsetFloat;
    float m_fStartY = kUnsetFloat;
    float m_fBreachTargetX = kUnsetFloat;
    float m_fBreachTargetY = kUnsetFloat;
    float m_fLaneAngle = kUnsetFloat;
    int m_nLaneTravelMode = 0;
    float m_fLaneHeading = kUnsetFloat;
};
