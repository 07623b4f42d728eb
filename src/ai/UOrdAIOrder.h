#pragma once
// AI orders: a scripted mission (CUOrdAIOrder) with typed parameters (data
// items), phases (CUOrdAIOrderPhase) that run start orders once and step
// orders every pass, condition-gated bundles of orders
// (CUOrdAIOrderPhaseOrder) and orders handed down to a named force
// (CUOrdAIHierarchyOrder). All four live in order sets and nest freely; they
// have no file of their own and are stored in order-set records.
//
// Running a script: the element's per-tick order update calls the AI
// order's Update, which watches the failure conditions first, then steps
// the current phase (entry 0) and starts the next one when all the phase's
// end conditions fired. While the game is in its deployment phase or in
// the start-of-play window (the first two passes after it) nothing that
// finished is taken away: scripts settle there without moving on.
//
// An AI order inside a phase or a hierarchy order hands a copy of the
// library order of its name down to the elements it acts on, passing its
// data items on. Items a hierarchy order lends (AddData) stay the lender's:
// the borrower lets go of them whenever it returns, and never copies,
// stores or deletes them.
//
// The hierarchy order's contained order is stored without a class tag: its
// class comes from the contained type code's first class bit. The code
// written is always the contained order's own, so the record reads back.

#include "orders/UnitOrder.h"

#include <memory>
#include <vector>

class CForceView;
class CHierarchyArray;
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

    // ---- Running ----
    // A unit event goes to the failure conditions, then to the current
    // phase (a null current phase is removed instead). Always 1.
    int CheckConditions(DWORD dwEvent, DWORD id1, DWORD id2, DWORD id3, DWORD id4, DWORD id5, DWORD id6) override;
    // The order's picture at the leader, when the draw flag is 0.
    void Draw(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
              CWnd* pView, DWORD dwOverlay, int nFlag, BOOL bPlatoonOverlays, BOOL bCompanyOverlays) override;
    // One pass of the mission; 0 when it completed, was aborted or could
    // not go on (the caller deletes it). Reports go to the message box at
    // the leader unless the report is off or the element is not the
    // player's side.
    int Update(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
               CKDRObstacles* pObstacles, CKDRHoles* pHoles) override;
    // Hands a copy of the library order of this name to the acting element
    // (or each child of a battalion-level group) that the masks allow,
    // passing this order's data items on; 1 once done.
    int Execute(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CHierarchyPlatoon* pOwner, CKDRUnits* pUnits,
                CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap) override;
    // Lends an item to this order until its next return (0 for null).
    int AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                CKDRDatabase* pDatabase, CKDRGameMap* pMap) override;
    // Lets go of every lent item, deleting none.
    void ReleaseBorrowedData();
    int GetBorrowedCount() const { return static_cast<int>(m_borrowed.size()); }

    // Works the data out for the element, then tests the start conditions
    // and starts phase 0 (whose start orders run even when the start
    // fails). 1 when the mission started; a failure is reported as
    // "Mission Failed!".
    int Start(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRHoles* pHoles,
              CKDRDatabase* pDatabase, CKDRGameMap* pMap);
    // Every data item worked out; 0 when one fails.
    int CalculateData(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                      CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRestart);
    // This order's items take the author-set values of the other's.
    int TakeOverData(const CUOrdAIOrder* pOther);
    // Whether the other's data items are this order's: the same names and
    // kinds, and the values the other's author set already this order's.
    BOOL HasSameData(const CUOrdAIOrder& other) const;

    // The report texts.
    static const char* const FAILED_HEADING;     // "Mission Failed!"
    static const char* const ABORTED_HEADING;    // "Mission Aborted!"
    static const char* const COMPLETE_HEADING;   // "Mission Complete!"
    static const char* const SCRIPT_ERROR_TEXT;  // "Script error.  This order has incomplete instructions"

    // ---- Editing before the order is given (the units component's edit) ----
    // A working copy of the same class.
    virtual CUOrdAIOrder* CopyForEdit() const { return new CUOrdAIOrder(*this); }
    // Opens the order's sheet for the element at the map point (the units
    // component's edit; UOrdAIOrderSheet.cpp), or brings the edit's open
    // sheet to the front. An order without pages goes, once no item is
    // left to place, to the document's launch (or save) hook instead, run
    // after this returns (it gives the order and ends the edit, deleting
    // the copy being edited). FALSE when nothing could be done.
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

private:
    void Report(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, const CString& strHeading, const CString& strText) const;
    // Starts entry 0 of the phases; 0 when the start failed.
    int StartFirstPhase(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRHoles* pHoles,
                        CKDRDatabase* pDatabase, CKDRGameMap* pMap);

    std::vector<CUOrdAIOrderData*> m_borrowed;  // in m_pData, not owned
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

    // A unit event to the end conditions, then to the step orders; 1 when
    // there are step orders.
    int CheckConditions(DWORD dwEvent, DWORD id1, DWORD id2, DWORD id3, DWORD id4, DWORD id5, DWORD id6) override;
    // Asks the start orders (stopping at the first refusal), re-arms the
    // end conditions; always 1.
    int Prepare(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap) override;
    // One step: the step orders, then the end conditions; 0 when all fired
    // (a phase without end conditions lasts one step).
    int Execute(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CHierarchyPlatoon* pOwner, CKDRUnits* pUnits,
                CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap) override;
    // Prepares, then runs the start orders once; 0 when Prepare refused.
    int Start(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRObstacles* pObstacles,
              CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap);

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

    // Each order's Prepare in turn; 0 at the first refusal.
    int Prepare(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap) override;
    // Waits (1) until all its conditions fired, then runs its orders:
    // 0 with the once flag (finished), else 1 (again next pass).
    int Execute(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CHierarchyPlatoon* pOwner, CKDRUnits* pUnits,
                CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap) override;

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

    // Lends the named items to the contained order, resolves the force and
    // has the contained order act on it (on null when no force was found);
    // the contained order's answer.
    int Execute(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CHierarchyPlatoon* pOwner, CKDRUnits* pUnits,
                CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap) override;
    // Passed on to the contained order.
    int AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                CKDRDatabase* pDatabase, CKDRGameMap* pMap) override;
    // Deletes the contained order (leaving none) and the conditions and
    // empties the item names.
    void Clear();

    CStringArray m_astrDataNames;
    CString m_strForceName;
    CUnitOrder* m_pContained;  // owned; a plain order at creation
    DWORD m_dwContainedType = 0;
    // The force kinds the order acts on, in the force-mask encoding that
    // ForceTypesToRoleFlags reads (its result is the division-group mask):
    //   group bit 0x1 <- 0x1000, 0x2 <- 0x2000, 0x4 <- 0x8, 0x8 <- 0x4,
    //   0x10 <- 0x10, 0x20 <- 0x40, 0x40 <- 0x100, 0x80 <- 0x200,
    //   0x100 <- 0x80, 0x200 <- 0x400, 0x400 <- 0x20.
    // 0 selects no group: the force name, else the side, else the acting
    // element stands for the force.
    int m_nForceType = 0;
    CHierarchyArray* m_pGroup = nullptr;  // this pass's force, borrowed (a view); not stored, not copied
    BOOL m_bOwnsGroup = FALSE;

private:
    void DropGroup();

    // The view kept for a contained order that looks at its force only
    // through the force's children (KeepsItsView in UOrdAIOrder.cpp):
    // emptied and filled again each pass, so that a pass makes no view of
    // its own. Not stored, not copied.
    std::unique_ptr<CForceView> m_pKeptView;
};
