#pragma once
// AI orders: a scripted mission (CUOrdAIOrder) with typed parameters (data
// items), phases (CUOrdAIOrderPhase) that run start orders once and step
// orders every pass, condition-gated bundles of orders
// (CUOrdAIOrderPhaseOrder) and orders handed down to a named force
// (CUOrdAIHierarchyOrder). All four live in order sets and nest freely; they
// have no file of their own and are stored in order-set records.
//
// Here they carry their fields, deep copies, codes, names and records; the
// running of a script is the base order's until the hierarchy that runs it
// exists.
//
// The hierarchy order's contained order is stored without a class tag: its
// class comes from the contained type code's first class bit. The code
// written is always the contained order's own, so the record reads back.

#include "orders/UnitOrder.h"

class CHierarchyPlatoon;
class CKDRGameMap;
class CKDRUnits;
class CSprite;
class CStringList;
class CUnitOrderArray;

class CUOrdAIOrder : public CUnitOrder
{
    DECLARE_SERIAL(CUOrdAIOrder)
public:
    CUOrdAIOrder();
    CUOrdAIOrder(const CUOrdAIOrder& other);
    CUOrdAIOrder& operator=(const CUOrdAIOrder&) = delete;
    ~CUOrdAIOrder() override;

    // Start conditions, data, phases, failure conditions, failure orders,
    // name, second text, graphic name, the echelon, category and type masks
    // (words), third text, no-report flag, excluded-type mask (word).
    void Serialize(CArchive& ar) override;
    CString GetDescription(int, int) override { return m_strName; }
    DWORD GetOrderType() const override { return UORD_AI_ORDER; }
    CString GetOrderName() const override { return "AI Order"; }

    // ---- Editing before the order is given (the units component's edit) ----
    // A working copy of the same class.
    virtual CUOrdAIOrder* CopyForEdit() const { return new CUOrdAIOrder(*this); }
    // Opens the order's sheet for the element at the map point (the units
    // component's edit; UOrdAIOrderSheet.cpp), or brings the edit's open
    // sheet to the front. Without pages, once no item is left to place,
    // the order is carried out or saved at once, which ends the edit and
    // deletes this working copy. FALSE when nothing could be done.
    virtual BOOL Edit(CHierarchyPlatoon* pElement, CKDRGameMap* pMap, float fX, float fY, CKDRUnits* pUnits);
    // The names of the data items shown to the player, in order.
    virtual void GetDataNames(CStringList& names) const;
    // The named item's placement on the map, its placement's end (the two
    // outs: place it again, end the whole edit; untouched and FALSE when no
    // item has the name), a word to it, and the shown items' drawing; all
    // go to the data items.
    virtual BOOL EditDataOnMap(const CString& strName, CKDRGameMap* pMap, CKDRUnits* pUnits, int nValue,
                               CHierarchyPlatoon* pElement, float fX, float fY);
    virtual BOOL FinishEditOnMap(const CString& strName, CKDRGameMap* pMap, CKDRUnits* pUnits, int nValue,
                                 CHierarchyPlatoon* pElement, float fX, float fY, BOOL* pPlaceAgain, BOOL* pEndEdit);
    virtual void Notify(const CString& strName, CKDRGameMap* pMap, CKDRUnits* pUnits, int nValue,
                        CHierarchyPlatoon* pElement, float fX, float fY);
    virtual void DrawData(CKDRGameMap* pMap, CHierarchyPlatoon* pElement, int nValue, CKDRUnits* pUnits);

    CString m_strName;
    CString m_strText2;
    CString m_strGraphic;
    CUOrdAIOrderDataArray* m_pData;         // owned, never null
    CUnitOrderArray* m_pPhases;             // owned, never null; entry 0 is current
    CConditionArray* m_pFailureConditions;  // owned, never null
    CUnitOrderArray* m_pFailureOrders;      // owned, never null
    int m_nEchelonMask = 0;
    int m_nCategoryMask = 0;
    int m_nTypeMask = 0;
    CString m_strText3;
    BOOL m_bNoReport = FALSE;
    int m_nExcludedTypeMask = 0;
    BOOL m_bGraphicLoaded = FALSE;  // not stored
    CSprite* m_pGraphic = nullptr;  // not stored
    BOOL m_bRestart = FALSE;        // not stored
};

class CUOrdAIOrderPhase : public CUnitOrder
{
    DECLARE_SERIAL(CUOrdAIOrderPhase)
public:
    CUOrdAIOrderPhase();
    CUOrdAIOrderPhase(const CUOrdAIOrderPhase& other);
    CUOrdAIOrderPhase& operator=(const CUOrdAIOrderPhase&) = delete;
    ~CUOrdAIOrderPhase() override;

    // End conditions, start orders, step orders, name, text.
    void Serialize(CArchive& ar) override;
    DWORD GetOrderType() const override { return UORD_AI_PHASE; }
    CString GetOrderName() const override { return "AI Order Phase"; }

    CString m_strName;
    CString m_strText;
    CUnitOrderArray* m_pStartOrders;  // owned, never null
    CUnitOrderArray* m_pStepOrders;   // owned, never null
};

class CUOrdAIOrderPhaseOrder : public CUnitOrder
{
    DECLARE_SERIAL(CUOrdAIOrderPhaseOrder)
public:
    CUOrdAIOrderPhaseOrder();
    CUOrdAIOrderPhaseOrder(const CUOrdAIOrderPhaseOrder& other);
    CUOrdAIOrderPhaseOrder& operator=(const CUOrdAIOrderPhaseOrder&) = delete;
    ~CUOrdAIOrderPhaseOrder() override;

    // Conditions, orders, once flag (word), name.
    void Serialize(CArchive& ar) override;
    DWORD GetOrderType() const override { return UORD_AI_PHASE_ORDER; }
    CString GetOrderName() const override { return "AI Order Phase Order"; }

    CUnitOrderArray* m_pOrders;  // owned, never null
    BOOL m_bOnce = FALSE;
    CString m_strName;
};

class CUOrdAIHierarchyOrder : public CUnitOrder
{
    DECLARE_SERIAL(CUOrdAIHierarchyOrder)
public:
    CUOrdAIHierarchyOrder();
    CUOrdAIHierarchyOrder(const CUOrdAIHierarchyOrder& other);
    CUOrdAIHierarchyOrder& operator=(const CUOrdAIHierarchyOrder&) = delete;
    ~CUOrdAIHierarchyOrder() override;

    // Conditions, data-item names, force name, contained type code (32
    // bits), force type (word), then the contained order's own fields.
    void Serialize(CArchive& ar) override;
    DWORD GetOrderType() const override { return UORD_AI_HIERARCHY; }
    CString GetOrderName() const override { return "AI Hierarchy Order"; }

    CStringArray m_astrDataNames;
    CString m_strForceName;
    CUnitOrder* m_pContained;  // owned; a plain order at creation
    DWORD m_dwContainedType = 0;
    int m_nForceType = 0;
};
