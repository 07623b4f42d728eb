#pragma once
// CHierarchyPlatoon: a named group of hierarchy elements that moves and
// fights as one, and the base of the company and battalion levels. It holds
// the platoon's standing orders, the AI orders it was given and its path;
// every platoon-level command of the map's and the tree's context menus
// acts on it. Its side word is the third argument of every unit look-up for
// its elements.
//
// The three container levels share one table of virtual operations, in the
// order below (slots 1 to 94; the company adds 95 to 101). The company and
// the battalion override an operation by doing the platoon's work on their
// own elements and orders first and then repeating the request on each
// sub-unit (counts add, flags OR, finders stop at the first hit).
//
// Names used elsewhere for the same operations: GetMapPopupMenu and
// GetTreePopupMenu are GetMapMenuId and GetTreeMenuId, FillMapPopup and
// FillTreePopup are FillMapMenu and FillTreeMenu, CollectUnits is
// FillUnitList, PlanMountElement is CHierarchyArray::InsertUnitsInOrder,
// GetFireSupportFigures is GetWeaponSummary, CountForDivision is
// CHierarchyCompany::OrderPlatoons; the "formation-and-mission flag" is
// m_bActive.
//
// The orders, formations and paths live in HierarchyPlatoonPaths.cpp.
//
// Record (shared unchanged by the company and the battalion):
//   1. the children as a class-tagged object array, then the group id
//      (word); a platoon holds elements, a company also platoons, the
//      battalion also companies: any other class, a deeper nesting
//      included, raises the archive's class error before it is made;
//   2. the path, the standing orders, the AI orders given (each in place);
//   3. six strings: symbol type, text 2, text 5, text 3, text 4, name;
//   4. eight words: weight, category, capacity, role flags, active, side,
//      word 7, marked. Words are sign-extended; a zero word leaves active
//      and marked as they were, a nonzero one sets them to 1.
// A record that turns out bad leaves the container as it was and raises the
// archive exception.
//
// Vehicle values: value A of a vehicle type is its target value, value B
// its threat value.

#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyLevels.h"
#include "hierarchy/TaskOrg.h"
#include "platform/core/Collections.h"
#include "platform/core/Geometry.h"
#include "platform/core/Unset.h"
#include "platform/ui/TreeCtrl.h"

class CConditionCallBackUnit;
class CHierarchyArray;
class CHierarchyCompany;
class CKDRDatabase;
class CKDRGameMap;
class CKDRHoles;
class CKDRObstacles;
class CKDRUnits;
class CMenu;
class CNode;
class CNodeArray;
class CPieceArray;
class CSprite;
class CUnit;
class CUnitOrderArray;
class CUnitRefArray;
class CUOrdAIOrder;

// The resource ids of the platoon's and the company's menus.
constexpr int PLATOON_MAP_MENU = 281;
constexpr int PLATOON_TREE_MENU = 279;
constexpr int COMPANY_MAP_MENU = 282;
constexpr int COMPANY_TREE_MENU = 280;

// The states the status tally counts (TestInArea, TestCount).
constexpr DWORD HSTATUS_STOPPED = 0x1;            // halted by order at a stop node
constexpr DWORD HSTATUS_DESTROYED = 0x2;
constexpr DWORD HSTATUS_MOUNTED = 0x4;            // a team riding in a carrier
constexpr DWORD HSTATUS_STOPPED_8 = 0x8;          // as 0x1
constexpr DWORD HSTATUS_NEVER = 0x10;             // a count test that always fails
constexpr DWORD HSTATUS_NOT_MOUNTED = 0x40;       // a team on the ground
constexpr DWORD HSTATUS_NEAR_POINT = 0x80;        // within the radius of x, y
constexpr DWORD HSTATUS_NOT_BREACHING = 0x100;    // a breacher or engineer at rest
constexpr DWORD HSTATUS_CARRIERS_HALTED = 0x200;  // as 0x1 unless passengers still board
constexpr DWORD HSTATUS_TERRAIN_BLOCKED = 0x400;
constexpr DWORD HSTATUS_OBSTACLE_BLOCKED = 0x800;
constexpr DWORD HSTATUS_NO_AI_ORDER = 0x1000;     // the platoon runs no AI order
constexpr DWORD HSTATUS_DISEMBARKING = 0x2000;    // a carrier letting its teams out
constexpr DWORD HSTATUS_BREACHING = 0x4000;
constexpr DWORD HSTATUS_IN_AREA = 0x8000;         // inside the rectangle or its ellipse

// A scaled rating is the rating times this.
constexpr float HIERARCHY_RATE_SCALE = 0.000290023f;

// The watched-unit records a call-back condition keeps.
using CCallBackUnitArray = TypedObArray<CConditionCallBackUnit>;

// Told once per element by VisitElements.
class CElementVisitor
{
public:
    virtual ~CElementVisitor() = default;
    virtual void VisitElement(int nCode, int nUnit, int nArray, int nSide) = 0;
};

class CHierarchyPlatoon : public CTaskOrgArray
{
    DECLARE_SERIAL(CHierarchyPlatoon)
public:
    // Empty, with empty standing orders, AI orders given and path.
    CHierarchyPlatoon();
    // Name, weight, side, role flags, category, word 7 and marked; a full
    // copy (bStructureOnly clear) also texts 2 to 5, symbol type, capacity,
    // active, group id and deep copies of both order sets and the path; a
    // structure-only copy gets empty ones. Then a copy of every element.
    CHierarchyPlatoon(const CHierarchyPlatoon& source, BOOL bStructureOnly);
    CHierarchyPlatoon(const CHierarchyPlatoon&) = delete;
    CHierarchyPlatoon& operator=(const CHierarchyPlatoon&) = delete;
    ~CHierarchyPlatoon() override;

    void Serialize(CArchive& ar) override;

    // ---- Children (any kind, told apart by run-time class name) ----
    CObject* GetChild(int i) const { return CObArray::GetAt(i); }
    // Appends the child (the container takes it); its index.
    int Add(CObject* pChild);
    // Gives a platoon or company this container's side (SetSide, down to
    // its platoons), then appends it.
    int AddWithSide(CHierarchyPlatoon* pChild);
    // Children are not entries: reach them through GetChild or GetElement.
    CTaskOrg* GetAt(int) const = delete;

    // ---- The table of virtual operations, slots 1 to 94 ----
    // The element child with both words, else kUnset.
    int FindTaskOrg(int nUnit, int nArray) const override;
    // The first named entry child with that name, else kUnset.
    int FindHierarchyTaskOrg(const CString& strName) const override;
    // A unit of nSide left its array: every element of that side with a
    // unit index at or above it moves down by one (on sides other than 0
    // only with the same array index or kUnset).
    virtual void RenumberAfterRemoval(int nUnit, int nArray, int nSide);
    // The container holding the element of that name, with the element's
    // index; null when none.
    virtual CHierarchyPlatoon* FindPlatoonOfElement(const CString& strName, int& nIndex);
    // Appends the container's name and how many of its elements the list
    // names; removes the named entries of the container from the list.
    virtual int CollectTaskOrgNames(CStringArray& names, CDWordArray& counts, int nPosition, int& nInsert,
                                    int& nRemoved, CTaskOrgArray* pList);
    // The side word, also handed to the path (its start-time flag).
    virtual void SetSide(int nSide);
    // New empty order sets and a one-node path at 0, 0; every element's
    // mounted flag cleared.
    virtual void ResetOrders();
    // The visitor hears each element's unit index, array index and side.
    virtual void VisitElements(int nCode, CElementVisitor& visitor) const;
    // The current AI order marked restarted and started again; 1 when
    // it started.
    virtual int RestartAIOrder(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                               CKDRHoles* pHoles);
    // Records an AI order in the AI orders given unless present.
    virtual void RecordAIOrderGiven(const CUOrdAIOrder* pOrder);
    // An AI order of the standing-orders file (by name, else the
    // alternative; by menu index) whose level mask holds this level is
    // launched by the units component at the leader's position; 1 when
    // it was.
    virtual int IssueAIOrderByName(const CString& strName, const CString& strAlternative, CKDRUnits* pUnits,
                                   CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    virtual int IssueAIOrderByIndex(int nIndex, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // Answers 8 when the live air and dismount vehicles are all the live ones,
    // else 9.
    virtual int GetMobilityCode(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const;
    // Runs the suppress order's step; removes it when it is finished.
    virtual int UpdateToggleOrder(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                  CKDRObstacles* pObstacles, CKDRHoles* pHoles);
    // Units suppressing the area centred on x, y take the radius, and so
    // does the first suppress order centred there.
    virtual int SetSuppressRadius(float fX, float fY, float fRadius, CKDRUnits* pUnits);
    // OR of the role flags of the available elements' live, uncarried units.
    virtual DWORD GetRoleFlags(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const;
    // For a list of this side: removes the named entries of this name and
    // the plain entry of every element.
    virtual void RemoveFromTaskOrg(CTaskOrgArray* pList) const;
    // The status tally (HierarchyTally.cpp): of the elements whose unit
    // and vehicle type exist, those that qualify for the status add 1 to
    // nCounted, those that also meet it 1 to the answer. The scan ends
    // at the first that meets with bStopAtFirstMet, as soon as the tally
    // falls short of the counted with bStopWhenShort. 0 without units.
    virtual int TestInArea(DWORD dwStatus, BOOL bStopAtFirstMet, BOOL bStopWhenShort, CKDRUnits* pUnits,
                           CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, int& nCounted,
                           float fRadius, float fX, float fY, const CRect& area, BOOL bElliptic);
    // Whether the tally reaches nNumber; a number above the live
    // vehicles with a percent from 0 to 100 asks for that share of them
    // instead (0: any one, 100: all); a number of 0 or less: any one.
    virtual int TestCount(DWORD dwStatus, CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                          CKDRGameMap* pMap, int nNumber, int nPercent, float fRadius, float fX, float fY);
    // Detaches (or re-attaches) the element of every live, uncarried
    // dismount team.
    virtual int DetachDismounts(BOOL bDetach, CHierarchyArray* pHierarchy, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                BOOL bMarkStates);
    // 1 when every attached, not destroyed element's unit is alive and
    // passes the test, else 0.
    virtual int AllElementsSatisfy(BOOL (CUnit::*pfnTest)() const, CKDRUnits* pUnits) const;
    // Per pass: without a live vehicle the AI orders go and the formation
    // is cleared; then the standing orders take their step.
    virtual int UpdateOrders(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                             CKDRHoles* pHoles);
    // Structure-only copies of the available elements whose live,
    // uncarried units are dismount teams (carriers) appended to the
    // list; their number.
    virtual int CollectDismountElements(CTaskOrgArray* pList, CKDRUnits* pUnits) const;
    virtual int CollectCarrierElements(CTaskOrgArray* pList, CKDRUnits* pUnits) const;
    // Available elements whose live, uncarried unit can breach the
    // obstacle type (0 or less: any breacher).
    virtual int CountBreachers(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nObstacleType) const;
    // A new list (the caller's) of the live, uncarried contacts of the
    // available elements' units whose role flags meet the mask (0 or
    // less: any) and that stand in the area (empty: anywhere).
    virtual CUnitRefArray* CollectContacts(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nRoleMask,
                                           const CRect& area) const;
    // Every element moves to the target's end.
    virtual void MoveAllElementsTo(CTaskOrgArray& target);
    // Deletes every element whose unit's role flags share no bit with
    // the mask (negative role flags stay).
    virtual void RemoveElementsWithoutRole(int nRoleMask, CKDRUnits* pUnits, CKDRDatabase* pDatabase);
    // Average weapon range, average vehicle values, weapon value and
    // role flags of the available live units (see the definition).
    virtual int GetWeaponSummary(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int& nRange, int& nValueA, int& nValueB,
                                 float& fWeaponValue, DWORD& dwRoles) const;
    // The units component places the units by the template; 0 for an
    // empty name. The OR of the units' vehicle kind codes.
    virtual int PlaceByFormationTemplate(const CString& strName, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                         CKDRDatabase* pDatabase);
    virtual int GetUnitListValue(int nFlags, CKDRUnits* pUnits, CKDRDatabase* pDatabase);
    // Every element's SumWeaponValue into the sum and count; the sum.
    virtual float SumWeaponValue(int nRoleMask, int nMinPenetration, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                 float& fSum, int& nCount) const;
    // Attached elements whose unit exists, is alive (or, with
    // bIncludeDead, destroyed too) and has a vehicle type whose role flags
    // meet the mask (0 or less: any).
    virtual int CountLiveVehicles(DWORD dwMask, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                  BOOL bIncludeDead = FALSE) const;
    // Whether CountLiveVehicles(dwMask, ..., FALSE) reaches nAtLeast, by
    // the same rule; a plain platoon stops at the vehicle that reaches it
    // (the orders ask this of every platoon on every pass), any class that
    // counts otherwise is counted whole.
    BOOL HasLiveVehicles(DWORD dwMask, int nAtLeast, CKDRUnits* pUnits, CKDRDatabase* pDatabase) const;
    // The sum of the available units' default suppression radii.
    virtual float SumDefaultSuppressRadius(CKDRUnits* pUnits, CKDRDatabase* pDatabase, float fX, float fY) const;
    // Weight times the largest live count of the attack, anti-tank,
    // dismount, rotary wing and troop carrier roles.
    virtual int GetRoleStrength(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const;
    // Sum over live, attached elements of value A x value B (0 counts
    // as 1) x weight (0 counts as 1).
    virtual int RateValue(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const;
    // Records the AI order given; unless the same order (name and data
    // items) runs already and starts again, the current AI orders go
    // and a copy becomes current and starts. 1 when it is current; a
    // copy that could not start is dropped.
    virtual int SetAIOrder(const CUOrdAIOrder* pOrder, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                           CKDRObstacles* pObstacles, CKDRHoles* pHoles);
    // Removes the AI orders from the standing orders.
    virtual void RemoveAIOrders();
    virtual BOOL HasAIOrderNamed(const CString& strName) const;
    // Assigns an AI order by name (menu index) through the units
    // component; an empty name (negative index) removes the AI orders.
    virtual int AssignAIOrderByName(const CString& strName, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                    CKDRDatabase* pDatabase);
    virtual int AssignAIOrderByIndex(int nIndex, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // The map symbols (HierarchySymbols.cpp): a platoon or
    // company is drawn at its leader's position as a type picture in an
    // echelon frame (side and level), with the icon of one toggle order,
    // a hull arrow and its function picture; a symbol is hit where its
    // type picture is not transparent. Nothing is drawn or hit without a
    // live, uncarried leader. Searches run from the last drawn to the
    // first, so the symbol on top wins.
    // Appends structure-only copies of the hit containers to pHits; how
    // many were appended.
    virtual int CollectHitSymbols(int nX, int nY, BOOL bPlatoons, BOOL bCompanies, CHierarchyArray* pHits,
                                  CKDRUnits* pUnits);
    virtual void DrawTaskOrgMarker(CKDRGameMap* pMap, CKDRUnits* pUnits, BOOL bPlatoons, BOOL bCompanies);
    virtual CHierarchyPlatoon* HitTestSymbol(int nX, int nY, BOOL bPlatoons, BOOL bCompanies, int nSide,
                                             CKDRUnits* pUnits);
    // Before a paint of the map: no symbol counts as drawn until the paint
    // draws it again, so a symbol left out (a side's hierarchy not drawn, a
    // container handed over, a level hidden) answers no hit test where it
    // was last seen. Reaches every sub-unit.
    virtual void ForgetDrawnSymbols();
    // nStyle 0 the echelon style, otherwise the alternative one (drawn at
    // twice the scale); dwToggle the toggle order whose icon to show;
    // dwFlags bit 0x1 the hull arrow.
    virtual void DrawSymbol(CKDRGameMap* pMap, CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nStyle, float fScale,
                            BOOL bPlatoons, BOOL bCompanies, DWORD dwToggle, DWORD dwFlags);
    // The echelon style: the type picture (the symbol type) from the given
    // pieces, the frame of side and level from the application's
    // catalogue; 0 when the type picture is missing.
    virtual int LoadSymbolSprites(CPieceArray* pPieces, int nSide, DWORD dwToggle);
    // The alternative style: type picture text 2, frame text 5, both from
    // the given pieces.
    virtual int LoadAltSymbolSprites(CPieceArray* pPieces);
    virtual int LoadToggleIcon(DWORD dwToggle);
    virtual void SetSymbolStopped(BOOL bStopped);
    // The list takes this side; with bWithName a named entry of this
    // container unless one is present; then every available element's
    // unit. 0 for a null list, else 1.
    virtual int FillUnitList(CTaskOrgArray* pList, BOOL bWithName) const;
    // Puts every present sprite at the leader's position (plus the
    // formation offset) at the scale; 0 when there is no such position.
    virtual int PlaceSymbol(CKDRGameMap* pMap, CKDRUnits* pUnits, float fScale);
    virtual void RefreshUnitLists(CKDRUnits* pUnits);
    virtual void DeleteSymbolSprites();
    // The type picture's screen rectangle; FALSE without one.
    virtual BOOL GetSymbolRect(CRect& rect) const;
    // Child i when it is an element (at platoon level every child is).
    // The same at every level, so final and in line: the hierarchy's
    // walks ask it of every child they pass.
    virtual CHierarchyElement* GetElement(int i) const final { return AsElement(GetChild(i)); }
    // The element of that name, taken out of the array (not deleted)
    // with bRemove; null when none.
    virtual CHierarchyElement* FindElementByName(const CString& strName, BOOL bRemove);
    // The container's item, then its elements' items under it; the item.
    virtual HTREEITEM InsertTreeItems(CTreeCtrl* pTree, const CStringArray& names, HTREEITEM hParent);
    // The container's and its elements' picture names, each once.
    virtual void CollectSymbolNames(CStringArray& names) const;
    // Average position of the available live, uncarried units (those of
    // a vehicle role category first); 0 and 0, 0 when none.
    virtual int GetAveragePosition(float& fX, float& fY, int& nCount, CKDRDatabase* pDatabase, CKDRUnits* pUnits) const;
    // Clears the formation (March Speed off), gives each unit back its
    // own formation state, puts node 0 at the average position and,
    // unless bKeepPath, hands the path on again.
    virtual int ResetFormation(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, BOOL bKeepPath);
    // Index of the element of that name, else kUnset.
    virtual int IndexOfElementByName(const CString& strName) const;
    // Heading of the path's first leg, else the live leader's unit's, else 0.
    virtual float GetHeading(CKDRUnits* pUnits);
    // The function picture of the current orders at this level, kept
    // as a sprite; 1 when one was made.
    virtual int LoadSymbolSprite(CKDRUnits* pUnits);
    // Fills the map (tree) context menu's formation and mission
    // lists (the tree's also its SOP list): an inactive platoon offers
    // only "&None"; at most 20 names each. 0 when a submenu is missing.
    virtual int FillMapMenu(CMenu* pMenu, CKDRUnits* pUnits);
    virtual int FillTreeMenu(CMenu* pMenu, CKDRUnits* pUnits);
    // The names those menus list, in their order: the formation templates
    // of this level (none without templates) and the AI orders of the
    // standing orders that fit this platoon (none without them).
    void ListFormationNames(const CKDRUnits* pUnits, CStringArray& names) const;
    void ListAIOrderNames(const CKDRUnits* pUnits, CStringArray& names) const;
    // Re-attaches every detached element, which takes the platoon's
    // route, and puts node 0 of the path at the platoon's position.
    virtual int RecallDetached(CHierarchyArray* pHierarchy, CKDRUnits* pUnits, CKDRGameMap* pMap,
                               CKDRDatabase* pDatabase, int nLevel);
    virtual BOOL HasFormationNamed(const CString& strName) const;
    // Sets a formation by template name (empty: none, the path
    // handed on again) or by menu index (-99 support by fire, -88
    // position area); 0 without standing orders or for an index past
    // the names.
    virtual int SetFormationByName(const CString& strName, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                   CKDRDatabase* pDatabase);
    virtual int SetFormationByIndex(int nIndex, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // Re-attaches every detached element and re-applies the formation.
    virtual int RecallAllDetached(CHierarchyArray* pHierarchy, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                  CKDRDatabase* pDatabase, int nLevel);
    // The same for the one element of that name; 1 when it re-attached.
    virtual int RecallDetachedByName(const CString& strName, CHierarchyArray* pHierarchy, CKDRUnits* pUnits,
                                     CKDRGameMap* pMap, CKDRDatabase* pDatabase, int nLevel);
    // Whether any element answers IsDetachedAlive.
    virtual BOOL HasDetachedAliveElement() const;
    // Per pass, without a formation: a formation order met on the lead
    // vehicle's first node is taken up and the lead path handed on;
    // otherwise node 0 follows the platoon's position.
    virtual int ApplyNodeFormations(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                    CKDRObstacles* pObstacles, CKDRHoles* pHoles);
    // Draws the path with the ground-force flag and the level code.
    virtual void DrawPath(CKDRGameMap* pMap, BOOL bSelected);
    // Releases the stop of every available unit halted at a stop node;
    // 1 when one was released.
    virtual int ClearStops(CKDRUnits* pUnits);
    // Fires the conditional starts whose conditions the event meets;
    // 1 when any fired.
    virtual int CheckConditionalStarts(DWORD dwEvent, DWORD id1, DWORD id2, DWORD id3, DWORD id4, DWORD id5, DWORD id6,
                                       CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // One watched-unit record per qualifying live unit not yet watched.
    virtual int AttachCallBackUnits(CCallBackUnitArray* pRecords, int nFirstWord, CKDRUnits* pUnits,
                                    CKDRDatabase* pDatabase) const;
    // Moves the whole path to start at the platoon's position (taken
    // into the map); a pure translation restarts the AI order, any other
    // change hands the path on. A platoon without a position keeps its
    // path (0).
    virtual int ShiftPath(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, float fX2, float fY2,
                          BOOL bSkip);
    // With the platoon's position known the path becomes a copy of the
    // given one placed there (from the start point with bFromStart) and
    // is handed on; 0 without a position.
    virtual int ReceivePath(const CNodeArray* pPath, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                            float fX, float fY, BOOL bFromStart);
    // The path becomes a copy of the given one placed at x, y; nothing
    // runs. 0 without a path of the platoon's own.
    virtual int CopyPath(float fX, float fY, const CNodeArray* pPath, CKDRUnits* pUnits, CKDRGameMap* pMap,
                         BOOL bFromStart);
    // The leader's unit's position plus the formation's offset;
    // kUnsetFloat in both and FALSE without a live leader.
    virtual BOOL GetPosition(float& fX, float& fY, CKDRUnits* pUnits);
    // Hands the path to the units (see HierarchyPlatoonPaths.cpp);
    // bNoReformation keeps the formation and the march speed as they
    // are. 0 without units, map or database.
    virtual int ExecutePath(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, float fX, float fY,
                            BOOL bNoReformation);
    // The path becomes a deep copy of a path with nodes (0 for one
    // without) and is handed on.
    virtual int PlanPath(const CNodeArray* pPath, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                         float fX, float fY);
    // A node's toggle orders reach the whole platoon (and leave the
    // node), then its first fitting formation order is set.
    virtual int ApplyNodeOrders(CNode* pNode, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // A new list of this side, filled with the units when asked and the
    // formation position lies in the rectangle (corners in either
    // order, edges included).
    virtual CTaskOrgArray* SelectInRectangle(float fX1, float fY1, float fX2, float fY2, BOOL bWanted,
                                             CKDRUnits* pUnits);
    // The name, two tabs and "(Platoon)"; empty without database or units.
    virtual CString GetLabel(CKDRDatabase* pDatabase, CKDRUnits* pUnits) const;
    // One label per element.
    virtual void GetElementLabels(CStringArray& labels, CKDRDatabase* pDatabase, CKDRUnits* pUnits) const;
    // The standing orders' descriptions, one line per order that has one.
    void GetOrderDescriptions(CStringArray& texts) const;
    // The function markers "Function Unit Yellow" (when a unit
    // can do an asked action) and "Function Circle Blue" at the
    // leader's position; with the fire-mission bit (0x8 of the unit
    // marker's options, 0x10 of the circle's) every element's unit
    // then draws the range circle of the fire order's munition.
    virtual void DrawUnitSymbol(DWORD dwOptions, BOOL bPlatoons, BOOL bCompanies, CKDRGameMap* pMap,
                                CKDRDatabase* pDatabase, CKDRUnits* pUnits);
    virtual void DrawCircleSymbol(BOOL bPlatoons, BOOL bCompanies, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                  CKDRGameMap* pMap, DWORD dwOptions);
    // The option bits of the two markers that add the range circles: the
    // fire mission being planned (the unit marker) and started (the circle).
    static constexpr DWORD FUNCTION_OPTION_FIRE_MISSION = 0x8;
    static constexpr DWORD FUNCTION_OPTION_FIRING = 0x10;
    // Every element's unit draws the range circle of the munition of the
    // player's current fire order.
    void DrawElementFireRanges(CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap);
    // For a unit with an indirect-fire capability: whether an attached,
    // live element's unit is a fire-direction centre for its fire angle
    // (a centre of neither the low nor the high angle serves both).
    virtual BOOL HasFireDirectionFor(int nUnit, int nArray, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                     BOOL bFlag) const;
    virtual int GetLevel() const { return HIERARCHY_PLATOON; }
    virtual int GetType() const { return TASKORG_KIND_UNIT; }
    virtual int GetMapMenuId() const { return PLATOON_MAP_MENU; }
    virtual int GetTreeMenuId() const { return PLATOON_TREE_MENU; }

    // ---- Container operations (each level has its own) ----
    // With standing orders: adds or removes the toggle order of the bit;
    // 0 without standing orders, else 1.
    virtual int ToggleStandingOrder(DWORD dwToggle, int* pState, BOOL bForce);
    // The element, platoon or company whose item is hOld takes hNew; 1 when found.
    virtual int SetTreeItemHandle(HTREEITEM hOld, HTREEITEM hNew);
    // The leader among the direct elements that qualify for this level;
    // nothing without a hierarchy.
    virtual void PickLeader(CHierarchyArray* pHierarchy);
    // Clears active and every leader mark and state word below.
    virtual void ClearLeaders(CHierarchyArray* pHierarchy);
    // Whether an element (for a company, also a platoon) of that name exists below.
    virtual BOOL NameExists(const CString& strName) const;

    // ---- Non-virtual operations ----
    BOOL HasPath() const;
    // An element's unit of a known vehicle type that is alive and rides in
    // no carrier.
    BOOL HasLiveVehicle(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const;
    // Whether this platoon or company (with a live vehicle) still takes
    // passengers aboard, as the units component's own holds its orders
    // (CKDRUnits::FindOwnContainer): its carriers are not halted yet.
    BOOL PassengersBoarding(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const;
    // Whether TestCount's tally for the status is the stopped tally it
    // takes first (a platoon's own scan of the stopped states).
    BOOL RepeatsStoppedTally(DWORD dwStatus) const;
    BOOL HasAvailableElement() const;
    // The first element with the leader flag that is neither destroyed nor
    // detached (one met on the way loses the flag); at platoon and company
    // level it must also qualify for the level, else it loses the flag and
    // the answer is null. Null at battalion level.
    CHierarchyElement* GetLeaderElement();
    // The leader's position plus the formation's offset; FALSE without one.
    BOOL GetLeaderPosition(float& fX, float& fY, CKDRUnits* pUnits);
    // The first available leader (or, with bAny, any available element)
    // with a live, uncarried unit: its position plus the formation's
    // reference offset; kUnsetFloat in both and FALSE when none.
    BOOL GetFormationPosition(float& fX, float& fY, CKDRUnits* pUnits, BOOL bAny) const;
    // The average value B of the available live units' vehicle types, and
    // their average nonzero role category into nCategory (both rounded).
    int GetAverageVehicleValues(int& nCategory, CKDRUnits* pUnits, CKDRDatabase* pDatabase) const;
    // RateValue (0 counts as 1.0) times HIERARCHY_RATE_SCALE.
    float GetScaledRate(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const;
    // GetScaledRate when that is not above fEnough; otherwise some value
    // above fEnough, found by rating only as many elements as it takes: a
    // rated element adds at least 1, so the rating only grows. For callers
    // that treat every rate above a bound alike.
    float GetScaledRateUpTo(CKDRUnits* pUnits, CKDRDatabase* pDatabase, float fEnough) const;
    // 0 when the role flags hold dismount, fixed wing or rotary wing.
    BOOL IsGroundForce() const;
    // ---- What the AI orders ask of an element (HierarchyAIServices.cpp) ----
    // The weapon ranges, in metres, of every weapon whose penetration
    // reaches nWeaponKind on the available live vehicles (of the roles when
    // nRoleFlags is above 0), here and in the containers below: the sum,
    // with the number of ranges summed added to nCount.
    float SumWeaponRanges(int nRoleFlags, int nWeaponKind, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                          int& nCount) const;
    // The ground the element covers when it fires: the sum of its available
    // units' default suppression radii in metres; 0 without units. The
    // point is not used yet.
    float GetAreaSize(CKDRUnits* pUnits, CKDRDatabase* pDatabase, float fX, float fY) const;
    // The rounded mean indirect-fire reach in metres (the longest munition
    // each unit holds) of the available live, uncarried units that fire
    // indirectly, kUnset when none; their area figures summed into fArea
    // (kUnsetFloat without units or database). The number of such units.
    int GetAverageIndirectFireRange(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int& nRange, float& fArea) const;
    // The element's point in an objective rectangle (map metres, corners in
    // either order): its centre; kUnsetFloat in both and FALSE for an
    // empty rectangle. nValue is not used yet.
    BOOL GetObjectivePoint(const CRect& objective, int nValue, CKDRUnits* pUnits, CKDRDatabase* pDatabase, float& fX,
                           float& fY) const;
    // The mover class bits the map's blocking tests take for the element:
    // 1 for ground vehicles, 2 for dismount teams only, 4 rotary wing, 8
    // fixed wing (the most bound kind present wins); 0 without live units.
    int GetBlockingClass(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const;
    // The leader's unit, else the first available element's live, uncarried unit.
    CUnit* GetLeadUnit(CKDRUnits* pUnits);
    // With the position known and not negative: node 0 of the path moves
    // there (an empty path gets one node there).
    void ResetPath(CKDRUnits* pUnits);
    // Re-applies the current formation by its template name.
    void ReapplyFormation(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, float fX, float fY);
    // Every plain unit of the platoon halts; every named group's first node
    // takes a stop.
    int StopUnits(CKDRUnits* pUnits, CKDRDatabase* pDatabase);
    // A returning element's unit takes the platoon's toggles and, without a
    // formation, the platoon's path (March Speed again when it was set).
    void GiveRouteToElement(CHierarchyElement* pElement, CKDRUnits* pUnits, CKDRGameMap* pMap,
                            CKDRDatabase* pDatabase);
    // A path of one node at the container's position (none without one):
    // with bPlan and a map and database it is planned (PlanPath, whose
    // answer this is), otherwise it becomes the container's path (1).
    int BuildPath(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, BOOL bPlan);
    // Whether the standing orders hold an order of the toggle bit's code.
    BOOL HasOrderOfType(DWORD dwToggle) const;
    // ---- Formation services (HierarchyFormation.cpp) ----
    // For a number of 0 or more and standing orders: a conditional start of
    // that number (formation flag: a formation order is held) unless one of
    // that number is there. 1 when added.
    int AddConditionalStart(int nNumber, CKDRUnits* pUnits);
    // The radius, width and depth of the element's own formation (its
    // formation order's places built for its members); 0 and zeros
    // without a formation order or places.
    BOOL GetFormationPlace(CKDRUnits* pUnits, float& fRadius, float& fWidth, float& fDepth);
    // Deletes every child without looking at its kind.
    void DeleteAllChildren();

    // ---- Services of the direct orders and AI movement data
    //      (HierarchyDirectOrders.cpp); each walks every element below ----
    // The range in metres at which the available, live, uncarried units
    // engage x, y: the longest weapon range (kept in tens of metres) among
    // the weapons that reach the point. 0.0 when none reaches it.
    float GetEngagementRange(CKDRUnits* pUnits, CKDRDatabase* pDatabase, float fX, float fY);
    // Every available, live, uncarried unit suppresses the circle of
    // fRange round x, y (its suppress area); the number of units given it.
    int SuppressArea(CKDRUnits* pUnits, float fX, float fY, float fRange);
    // GetEngagementRange, then, when that is not 0.0, SuppressArea with it,
    // in one walk where it can (the suppress order's every pass); the range.
    float SuppressInReach(CKDRUnits* pUnits, CKDRDatabase* pDatabase, float fX, float fY);
    // Detaches up to nCount available elements other than the leader,
    // from the last one back; with bDismountsOnly only dismount teams are
    // taken. The number detached (0 for a count of 0 or less).
    int DetachUnits(CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRHoles* pHoles,
                    CKDRGameMap* pMap, int nCount, BOOL bDismountsOnly);
    // What the route builder takes for the named formation template: the
    // frontage (the spread of the members' x factors times the formation
    // interval), the standoff (one interval) and the depth (the spread of
    // their y factors times the interval). All 0 and FALSE without the
    // template.
    BOOL GetFormationSpacing(const CString& strFormation, float& fFrontage, float& fStandoff, float& fDepth,
                             CKDRUnits* pUnits, CKDRDatabase* pDatabase);
    // The frontage of the formation the element stands in now (its
    // formation order's template); 0 without a formation order or when its
    // template is gone.
    float GetFrontage(CKDRUnits* pUnits, CKDRDatabase* pDatabase);
    // The number of live, uncarried units of an available element whose
    // vehicle kind code (CVehicle::GetKindCode) is nKind.
    int GetTravelKindCount(int nKind, CKDRUnits* pUnits, CKDRDatabase* pDatabase);

    // The picture index of the container's own tree item.
    int GetTreeImage(const CStringArray& names) const;
    // The picture word of this level: " platoon" or " company".
    virtual const char* GetSymbolSuffix() const { return SYMBOL_SUFFIX_PLATOON; }
    // The echelon frame's piece for a side (0 own, 1 enemy, 2 neutral) and
    // a level (1 vehicle, 2 platoon, 4 company), friendly and enemy
    // exchanged while the application shows the sides swapped; enemy
    // frames are one echelon up. Empty for any other side or level.
    static CString GetSymbolName(int nSide, int nLevel);
    // The leader's unit when it exists, is alive and rides in no carrier.
    CUnit* GetLiveLeaderUnit(CKDRUnits* pUnits);

    CString m_strSymbolType;  // tree picture: this word and the level's suffix
    CString m_strText2;
    CString m_strText3;
    CString m_strText4;
    CString m_strName;
    CUnitOrderArray* m_pOrders;    // owned; null in groups built from a task organisation
    CUnitOrderArray* m_pAIOrders;  // owned; the AI orders given
    CNodeArray* m_pPath;           // owned; node 0 stays at the container's position
    int m_nCapacity;               // most children a drop takes; kUnset: no limit
    int m_nWeight;                 // multiplier of the ratings; 0 counts as 1
    int m_nCategory;
    DWORD m_dwRoleFlags;
    int m_nWord7;
    BOOL m_bMarked;
    int m_nWork1;
    int m_nWork2;
    CSprite* m_apSprites[4];  // owned when present: the map symbol's pictures
    BOOL m_abSprites[4];
    // Display only: the symbol was drawn since the paint of the map began.
    BOOL m_bSymbolDrawn = FALSE;
    CString m_strSymbolName;  // piece of the function sprite
    // The symbol style whose sprites are loaded, and the toggle bit whose
    // icon is (not stored).
    BOOL m_bEchelonStyleLoaded = FALSE;
    BOOL m_bAltStyleLoaded = FALSE;
    DWORD m_dwToggleIcon = 0;
    CString m_strText5;
    BOOL m_bActive;  // takes formations and missions; a leader was picked
    HTREEITEM m_hTreeItem;

    // Whether this container is one of the units component's own is asked
    // by the orders for every platoon on every pass (CKDRUnits::
    // FindOwnContainer); a search of every side by name for each would
    // cost more than the orders' own work. The fields below are derived:
    // never saved, and none is copied as it stands.
    //
    // Where the units component last found this container in one of its
    // hierarchies: the side, the index of the company holding it (kUnset
    // at the top level) and its index there. Trusted only while this very
    // container still stands there, which is checked before every use.
    struct SOwnPlace
    {
        int nSide = kUnset;
        int nCompany = kUnset;
        int nIndex = kUnset;
    };
    mutable SOwnPlace m_ownPlace;
    // Made by copying another container (the copy constructors): a group's
    // copy, found again through its original (below) or by its name. One
    // that later joins a hierarchy (a copied structure, a pasted item) is
    // then found by its name once, and by its place from then on.
    BOOL m_bMadeAsCopy = FALSE;
    // A copy's original: the container it was made from (a copy of a copy
    // keeps the first one's), and where that was last found standing. The
    // pointer is only compared, never followed, until the original is
    // found standing there again under the copy's name; null once it is
    // known gone.
    mutable const CObject* m_pCopiedFrom = nullptr;
    mutable SOwnPlace m_copiedFromPlace;

protected:
    // A copy of the container's own fields only; the derived level copies
    // the children by kind.
    struct FieldsOnly
    {
    };
    CHierarchyPlatoon(const CHierarchyPlatoon& source, BOOL bStructureOnly, FieldsOnly);
    // Empty, without order sets and path: a grouping that only looks at
    // units costs one allocation.
    struct NoOrderSets
    {
    };
    explicit CHierarchyPlatoon(NoOrderSets);
    // Child i's share of this container's RateValue: 0 unless it is an
    // element neither destroyed nor detached, with a vehicle type.
    int RateElement(int i, CKDRUnits* pUnits, CKDRDatabase* pDatabase) const;
    // Whether every share of this container's rating (with the company's
    // platoon children when pCompany is this) is at least 1 and the whole
    // sum stays within an int: GetScaledRateUpTo may then stop early.
    BOOL RatingOnlyGrows(const CHierarchyCompany* pCompany, CKDRDatabase* pDatabase) const;
    // Whether the current AI order is the given one, name and data items
    // alike, and starts again: then it is kept as it is.
    BOOL KeepsAIOrder(const CUOrdAIOrder* pOrder, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                      CKDRObstacles* pObstacles, CKDRHoles* pHoles);
    // The current AI orders go; a copy of the order becomes current and
    // starts, and is dropped again when it cannot. 1 when it started.
    int ReplaceAIOrder(const CUOrdAIOrder* pOrder, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                       CKDRObstacles* pObstacles, CKDRHoles* pHoles);
    // The class test of this level's children in a record.
    virtual CArchive::ClassTest GetChildTest() const;
    // Exchanges every stored field and the children with the other's.
    void SwapRecord(CHierarchyPlatoon& other);
    // The symbol's sprite slots: the echelon frame, the type picture, the
    // toggle icon, the function picture.
    static constexpr int FRAME_SPRITE = 0;
    static constexpr int TYPE_SPRITE = 1;
    static constexpr int TOGGLE_SPRITE = 2;
    static constexpr int FUNCTION_SPRITE = 3;
    // Draws the leader's hull arrow from the symbol's position.
    void DrawSymbolHullArrow(CKDRGameMap* pMap, CKDRUnits* pUnits);
};
