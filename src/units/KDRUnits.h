#pragma once
// CKDRUnits: the units component of a mission, one per document. It owns
// every unit array of every kind (0 the player's own units, one array; 1
// the opposing side and 2 the neutral side, a list of arrays each, one per
// unit file), each side's hierarchy, the formation templates and standing
// orders read with the units, the stored task-organisation lists, the six
// contact lists and the global unit index map. Every other component
// reaches a unit through it by its address: unit index, array index
// (ignored for kind 0) and kind.
//
// Scenario part (Serialize): the kind 2 and kind 1 file-name lists, the
// task-organisation lists, then the own unit file, the formation file, the
// standing-orders file, the name and the three hierarchy files as archive
// strings. The unit files themselves are read by LoadUnitFiles.
//
// Saved-game part (SerializeState): the scenario part; six 16-bit presence
// words (own array, kind 1, kind 2, hierarchies of sides 0, 1, 2); the own
// array, every kind 1 array, every kind 2 array; the present hierarchies.
// The number of arrays of a kind is not stored: it is the length of that
// kind's file-name list. A writer therefore first brings each list to its
// array count, and a reader reads a kind's arrays only when its presence
// word is set, so every saved state reads back. A part cut short or corrupt
// raises the archive exception with nothing half made left behind: each
// presence flag still matches what exists.
//
// Invariants: a presence flag is set exactly when its object exists; the
// lists of kinds 1 and 2 exist only while their flag is set.
//
// A few operations the document forwards to still do no work; they are
// named where they are declared. Mounting and dismounting live in
// KDRUnitsMount.cpp.
//
// The passes of detection and fire (KDRUnitsPasses.cpp) work on whatever
// arrays are present. Every side looks at the others into six contact
// lists, one per pair of observing and target kind:
//   0 own -> kind 1, 1 own -> kind 2 (always; the view draws from them),
//   2 kind 1 -> own, 3 kind 1 -> kind 2, 4 kind 2 -> kind 1 (single play
//   only; the indirect fire of those kinds reads them), 5 never filled.
// The lists live as long as the component and are emptied in place each
// pass, so the view's pointers to lists 0 and 1 stay good and a pass
// allocates nothing once the lists have grown to the battle's size.

#include "net/Holders.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"
#include "platform/core/Unset.h"

#include <functional>
#include <map>
#include <tuple>
#include <vector>

class CArchive;
class CBrush;
class CDC;
class CFireMission;
class CFireMissionArray;
class CFireMissionLogWindow;
class CFormationTemplateArray;
class CGlobalIndex;
class CGlobalMap;
class CHierarchyArray;
class CHierarchyElement;
class CHierarchyPlatoon;
class CKDRDatabase;
class CKDRGameMap;
class CKDRHoles;
class CKDRObstacles;
class CNetUpdateArray;
class CNetUpdateCarried;
class CNetUpdateHandOver;
class CNetUpdateHolders;
class CNetUpdateRenames;
class CNetUpdatePassedUnit;
class CNetUpdateUnits;
class CNodeArray;
class CSmokeArray;
class CTaskOrgArray;
class CTaskOrgArrayArray;
class CRect;
class CUnit;
class CUnitArray;
class CUnitOrderArray;
class CUnitRefArray;
class CUOrdAIOrder;
class CUOrdAIOrderSheet;
class CUOrdMount;
class CWnd;

// The kinds of units, also the hierarchy's side numbers.
constexpr int UNIT_KIND_OWN = 0;
constexpr int UNIT_KIND_OPPOSING = 1;
constexpr int UNIT_KIND_NEUTRAL = 2;
constexpr int UNIT_KIND_COUNT = 3;
// Whether units of a kind are of the player's side: his own (kind 0) and,
// in a network game, his team-mates' too, which every copy of a side played
// by a team holds as kind 2 (the fix-ups after opening leave no third force
// there). Every road that tells friend from foe asks this one answer: what
// is seen, reported, fired at, counted, and how it is drawn.
BOOL IsOfPlayersSide(int nKind);
// An element, platoon or company that took a name of this copy's on
// arrival: the name it came under and the one it bears now.
struct SArrivalRename
{
    const CObject* pItem = nullptr;
    CString strCame;
    CString strNow;
};
// The contact lists: what the own side sees of kind 1 and of kind 2 come
// first; six in all, one per observing and target kind.
constexpr int CONTACT_LIST_COUNT = 6;
constexpr int CONTACTS_OWN_OF_OPPOSING = 0;
constexpr int CONTACTS_OWN_OF_NEUTRAL = 1;
// The bit of a move step's event mask that asks for the fire-mission log
// to be filled again; the mounting bits are the carrier capabilities'
// (UCAP_EVENT_... in UCapKinds.h).
constexpr DWORD MOVE_EVENT_FIRE_MISSION_LOG = 0x80;
// The tests CanSelectionDoAction may ask, one bit each: a carrier can let
// its teams out, a carrier has room for a team, a team can board, a
// battery can fire the current fire order, a carrier can give ammunition,
// any unit at all, a dismount team, a mine layer can lay.
constexpr DWORD ACTION_TEST_DISMOUNT = 0x1;
constexpr DWORD ACTION_TEST_MOUNT = 0x2;
constexpr DWORD ACTION_TEST_BOARD = 0x4;
constexpr DWORD ACTION_TEST_FIRE_MISSION = 0x8;
constexpr DWORD ACTION_TEST_UPLOAD = 0x10;
constexpr DWORD ACTION_TEST_ANY_UNIT = 0x20;
constexpr DWORD ACTION_TEST_TEAM = 0x40;
constexpr DWORD ACTION_TEST_DEPLOY_MINES = 0x80;
// The Actions items a selection can do (GetSelectionActions).
constexpr int SELECTION_ACTION_DISMOUNT = 0x1;
constexpr int SELECTION_ACTION_MOUNT = 0x2;
constexpr int SELECTION_ACTION_FIRE_MISSION = 0x4;
constexpr int SELECTION_ACTION_UPLOAD = 0x8;
constexpr int SELECTION_ACTION_DEPLOY_MINES = 0x10;
// The reach of the selection's work on the spot: a carrier's boarding
// ring, an ammunition carrier's upload, drawn as the range circle.
constexpr double SELECTION_ACTION_REACH = 60.0;

class CKDRUnits : public CObject
{
    DECLARE_SERIAL(CKDRUnits)
public:
    CKDRUnits();
    ~CKDRUnits() override;
    CKDRUnits(const CKDRUnits&) = delete;
    CKDRUnits& operator=(const CKDRUnits&) = delete;

    void Serialize(CArchive& ar) override;

    // Per-tick passes, called once per pass of the game loop. Movement and
    // detection serve one waiting window message after each unit and each
    // observer (the play service's ServeWaitingMessage).
    virtual int MoveAll(CKDRGameMap* pMap, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRHoles* pHoles,
                        int nUnit, int nArray, int nKind, CFireMissionArray* pFireMissions);
    virtual void PrepareUnits(DWORD dwTick, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // The movement pass over one array (nArrayIndex its place in the
    // kind's list, 0 for kind 0): every unit's move step in index order,
    // each unit looked up again by index (a message served by the step
    // before may have changed the array), nSelectedUnit marked (kUnset:
    // none). bChanged is set when a unit moved, turned or arrived.
    void MoveUnitArray(int nArrayIndex, int nKind, CUnitArray* pArray, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                       CKDRObstacles* pObstacles, CKDRHoles* pHoles, int nSelectedUnit, BOOL& bChanged);
    // Empties the six contact lists and hands out lists 0 and 1.
    virtual void ResetContactLists(CUnitRefArray*& pFirst, CUnitRefArray*& pSecond);
    // Every side looks at the others (the own side always; kinds 1 and 2
    // only outside a network game), each observer's contacts emptied first.
    virtual void DetectAll(CKDRGameMap* pMap, CKDRDatabase* pDatabase, CSmokeArray* pSmoke, float fLightFactor);
    // After the own side's sweep: a map change when lists 0 and 1 hold
    // other contacts than after the last sweep, or identify them otherwise.
    void NoteContactsSwept();
    // Every unit engages once, the sides taking turns one unit at a time:
    // own, kind 2, kind 1 (the document's DirectFire step calls it).
    virtual void DirectFirePass(CKDRGameMap* pMap, CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                                CKDRHoles* pHoles);
    // Kinds 2 and 1 choose indirect-fire targets from their contact lists;
    // the own side fires on the player's orders only.
    virtual void ProcessIndirectFire(CKDRDatabase* pDatabase);
    // One unit's indirect-fire target choice from its kind's lists.
    void ProcessUnitIndirectFire(int nKind, CUnit* pUnit, CKDRDatabase* pDatabase);
    // The work a unit's move step asks for in its event mask, in this
    // order: a boarding over, the next team out, the boarding team in (or,
    // when it cannot get in, freed), a computer side's team whose mount
    // time came starting its carrier's unload, a boarding team freed, the
    // fire-mission log; nothing for a unit that is gone
    // (KDRUnitsMount.cpp).
    void HandleMoveEvents(DWORD dwMask, int nUnit, int nArray, int nKind, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // Whether anything the map shows of the units changed since the last
    // call (a unit fired, was hit or destroyed, a contact was gained, lost
    // or identified, a shot line ran out), and clears it; the game loop
    // redraws the map only after passes that changed it (what the movement
    // pass reports it reports itself).
    virtual BOOL TakeMapChanged();
    // A unit's change that the map shows; the next TakeMapChanged answers it.
    void NoteMapChanged() { m_bMapChanged = TRUE; }

    // Queries.
    // The unit at the address; null for an absent kind, a kind other than
    // 0, 1 and 2, or an index out of range (negative included).
    virtual CUnit* GetUnit(int nUnit, int nArray, int nKind) const;
    virtual CNodeArray* GetUnitPath(int nUnit, int nArray, int nKind) const;
    // The array of a kind: kind 0 gives the own array (nArray becomes -99,
    // no list); kinds 1 and 2 the array at nArray of their list. pList and
    // ppFlag (either may be null) receive the kind's list and presence
    // flag. Null when the kind is absent, the index outside the list or the
    // kind not 0, 1 or 2.
    CUnitArray* GetArrayOfKind(int nKind, int& nArray, TypedObArray<CUnitArray>** ppList = nullptr,
                               BOOL** ppFlag = nullptr) const;
    // The side's hierarchy (null for another side) and the address of its
    // presence flag (null for another side); callers test the flag.
    CHierarchyArray* GetHierarchyArray(int nSide, BOOL*& pPresent);
    // The side's hierarchy when present, else null.
    CHierarchyArray* GetPresentHierarchy(int nSide) const;
    // The number of arrays of kind 1 or 2 (0 while absent; 1 for kind 0
    // when present).
    int GetArrayCount(int nKind) const;
    // Whether the own array holds units of which more than half have a
    // loaded map piece: the own units can be drawn as pictures.
    BOOL OwnUnitsHavePieces(CKDRDatabase* pDatabase) const;
    // At least one unit in that kind (-1: in any kind).
    BOOL HasUnitsOfKind(int nKind) const;
    virtual int IsOrderItemChecked(int nItem, int& nValue) const;
    // The platoon or company of that name in the hierarchy of side 0, 1 or
    // 2, asked in that order; null when none.
    CHierarchyPlatoon* FindElementByName(const CString& strName) const;
    // The platoon or company of these hierarchies that the container stands
    // for: the container itself when it stands in one of them where
    // FindElementByName looks; for a group's copy, the container it was
    // made from while that stands there under the copy's name; else
    // FindElementByName of its name; null when none. While the hierarchies'
    // names are unique this is FindElementByName of its name; where a name
    // is borne twice, a container of the hierarchies (or a copy's original)
    // answers for itself and not the first of its name, which may be
    // another side's.
    CHierarchyPlatoon* FindOwnContainer(const CHierarchyPlatoon& container) const;
    // The map marker of a formation: that of a special formation, else
    // the marker of the template of that name; empty for a name of no
    // template (KDRUnitsFormation.cpp).
    CString GetFormationGraphic(const CString& strFormation) const;
    // The element holding the unit in the hierarchy of its kind; null when
    // that hierarchy is absent or holds no element of the unit.
    virtual CHierarchyElement* FindUnitElement(int nUnit, int nArray, int nKind) const;
    // A unit's element was detached or its unit destroyed: the side's
    // conditional starts hear it (detached, with mounted and destroyed as
    // the unit is found). 1 when a start fired.
    int NotifyElementOfUnit(int nUnit, int nArray, int nKind, BOOL bNewlyDetached, CKDRDatabase* pDatabase = nullptr);
    // Whether a unit named by the selection (its named platoons and
    // companies passed over) passes one of the ACTION_TEST_ tests asked;
    // FALSE when none is asked or without a selection.
    BOOL CanSelectionDoAction(DWORD dwTests, const CTaskOrgArray* pSelection, CKDRDatabase* pDatabase) const;

    // ---- The element selected in the shown hierarchy window
    // (KDRUnitsOrders.cpp) ----
    // The tree hierarchy: while a hierarchy window is shown, the hierarchy
    // of its side when that hierarchy has its window object; else null, and
    // every operation below finds no target and answers 0, FALSE or an
    // empty text.
    CHierarchyArray* GetTreeHierarchy() const;
    // nState: whether the selected item holds the toggle; TRUE when asked.
    BOOL IsSOPSetForPlatoon(int nItem, int& nState) const;
    // With the formation templates: nItem whether the selected item stands
    // in formation nIndex (negative: a special formation); TRUE when asked.
    BOOL GetPlatoonFormation(int nIndex, int& nItem) const;
    virtual BOOL DetachElement(CKDRDatabase* pDatabase, CKDRGameMap* pMap, CKDRObstacles* pObstacles,
                               CKDRHoles* pHoles);
    virtual BOOL RecallDetached(CKDRDatabase* pDatabase, CKDRGameMap* pMap, CKDRObstacles* pObstacles,
                                CKDRHoles* pHoles);
    virtual BOOL CanDetachElement() const;
    virtual BOOL CanRecallDetached() const;

    // ---- Orders of elements and selections (KDRUnitsOrders.cpp) ----
    // The road of an order: one unit toggle bit (Do Not Emplace also in the
    // order encoding) given to a platoon or company, or through a battalion
    // to each of its platoon and company children found by name. Each
    // target's standing orders take the toggle (nApplyState 0 flips it,
    // otherwise nOn says on or off), Stop also halts or releases the
    // target's first path node and hands the path on again, Dismount and
    // Suppress add or remove their orders (Suppress needs fX and fY above
    // 0, fZ the least radius); then the units the element holds, which
    // pList receives, take the bit. 0 without a list or element; else the
    // units' answer.
    virtual int ApplyOrderToElement(DWORD dwBit, CTaskOrgArray* pList, CHierarchyPlatoon* pElement,
                                    CKDRDatabase* pDatabase, CKDRGameMap* pMap, CKDRObstacles* pObstacles,
                                    CKDRHoles* pHoles, int nApplyState, int nOn, float fX, float fY, float fZ);
    // 1 when every unit of a list that names units has the toggle, else 0.
    virtual int AllUnitsHaveToggle(const CTaskOrgArray* pList, int nToggle) const;
    // The same for the units the element's FillUnitList would give (its
    // available elements', its platoons' and companies'), walked in place:
    // a toggle order asks it on every pass and fills no list for it.
    virtual int AllUnitsHaveToggle(const CHierarchyPlatoon* pElement, int nToggle) const;
    // Sets or clears one toggle bit on every unit of the list: explicitly
    // by nValue, else cleared when all have it and set when not. The fire
    // controls are only cleared here (explicit, value 0); March Speed takes
    // the slowest speed of the list and changes nothing when none is found;
    // Dismount lets the carriers' teams out; Suppress sets (fA, fB, fC) as
    // the area. 0 for an empty list, without the vehicles, or when a unit
    // refuses; else 1.
    int ToggleOrderForSelection(const CTaskOrgArray* pList, DWORD dwBit, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                                BOOL bExplicit, int nValue, float fA, float fB, float fC);
    // The slowest vehicle speed of the list's live, uncarried units;
    // 10000.0 when none gives one.
    float GetSlowestSpeed(const CTaskOrgArray* pList, CKDRDatabase* pDatabase) const;
    // The OR of the kind codes (CVehicle::kKind...) of the live units' types.
    int GetUnitListVehicleValue(const CTaskOrgArray* pList, CKDRDatabase* pDatabase) const;
    // The unit's own answer when the address names one; else whether the
    // named element is a ground force; 1 when neither exists.
    int IsGroundVehicleOrElement(const CString& strName, int nUnit, int nArray, int nKind) const;
    // The unit's detached element goes home: the first platoon or company
    // of the battalion that takes it back by its name, else it re-attaches
    // where it stands. 0 for a bad address or without the map.
    int RejoinUnit(int nUnit, int nArray, int nKind, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // The unit takes a copy of the path as its route (CUnitArray::
    // AssignRoute) and, when it took it, leaves its platoon's formation or
    // AI order as UpdateElementOrders decides. FALSE for a bad address or a
    // path without nodes.
    BOOL AssignUnitRoute(int nUnit, int nArray, int nKind, const CNodeArray* pPath, CKDRGameMap* pMap,
                         CKDRDatabase* pDatabase);
    // A unit given its own route: when its platoon, or failing that its
    // company, moves in formation or under an AI order, its element is
    // detached (1); otherwise nothing changes (0).
    int UpdateElementOrders(int nUnit, int nArray, int nKind, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // The named element plans a copy of the path (PlanPath's answer); 0
    // without the element or the path. A path that is the element's own
    // (IsElementsOwnPath) plans nothing and answers 1.
    int ReplanElementPath(const CString& strName, const CNodeArray* pPath, CKDRGameMap* pMap,
                          CKDRDatabase* pDatabase);
    // Whether the path is the named element's own, as it stands or as
    // planning would take it: an edit that only looked at the path.
    // FALSE without the element, its path or the given one.
    BOOL IsElementsOwnPath(const CString& strName, const CNodeArray* pPath) const;
    // The named element's fire-support figures (GetWeaponSummary) with the
    // range in metres; -99, -99.0 and no roles without the element.
    int LookupAIOrderUnit(const CString& strName, CKDRDatabase* pDatabase, int& nRange, int& nValueA, int& nValueB,
                          float& fArea, DWORD& dwRoles);
    // The named element's mean indirect-fire reach in metres and its area
    // figure (GetAverageIndirectFireRange); -99 and -99.0 without the
    // element (UnitsAIServices.cpp).
    int GetIndirectFireFigures(const CString& strName, CKDRDatabase* pDatabase, int& nRange, float& fArea);
    // Those two of an element already found (null: none).
    int LookupAIOrderElement(const CHierarchyPlatoon* pElement, CKDRDatabase* pDatabase, int& nRange, int& nValueA,
                             int& nValueB, float& fArea, DWORD& dwRoles);
    int GetIndirectFireFiguresOf(const CHierarchyPlatoon* pElement, CKDRDatabase* pDatabase, int& nRange,
                                 float& fArea);
    // The order in which indirect-fire position areas take their
    // platoons: the platoon's indirect-fire reach in metres, held in 16
    // bits; -99 without the platoon or a unit that fires indirectly.
    int GetPlatoonOrderValue(const CString& strName, CKDRDatabase* pDatabase);
    // That order value from the range GetIndirectFireFigures gave, for a
    // caller that holds the figures already.
    static int PlatoonOrderValueOf(int nIndirectRange) { return nIndirectRange < 32767 ? nIndirectRange : 32767; }
    // The first AI order of the list with exactly that name; null.
    static CUOrdAIOrder* FindAIOrderByName(const CUnitOrderArray* pOrders, const CString& strName);
    // A mission: the order's edit, whose sheet carries it out.
    int AssignAIOrder(const CUOrdAIOrder* pOrder, CHierarchyPlatoon* pElement, float fX, float fY,
                      CKDRGameMap* pMap = nullptr);

    // ---- Editing an AI order before it is given (KDRUnitsAIEdit.cpp) ----
    // One edit at a time: a working copy of the order whose shown data
    // items the player places on the map one after the other, with the
    // order's sheet between, until the element receives it. Every step
    // that fails or is declined ends the edit (the copy deleted, the
    // element never).
    //
    // Starts an edit of the order for the element from the map point:
    // 0, and an edit in progress left alone, when the order does not allow
    // the element's level. The standing orders' order of the same name is
    // taken in place of the template; an edit in progress ends first; the
    // order's sheet opens and the first placement starts. 1 whenever the
    // order fitted the element.
    // With bSave the order is only stored when confirmed (a TACSOP).
    int BeginAIOrderEdit(const CUOrdAIOrder* pOrder, CHierarchyPlatoon* pElement, float fX, float fY,
                         CKDRGameMap* pMap = nullptr, BOOL bSave = FALSE);
    // The next item still to place is offered for placement; when none is
    // left or it declines, the sheet opens again (a sheet that cannot
    // open ends the edit).
    void EditNextDataItem(CKDRGameMap* pMap, int nValue);
    // A placement's message box closed for the named item: the item takes
    // the placement; asked to place again it is told and placed again,
    // asked to stop the edit ends; otherwise the name leaves the list and
    // the next item follows. A name not in the list ends the edit.
    void ContinueAIOrderEdit(const CString& strItem, CKDRGameMap* pMap, int nValue);
    // The element receives the edited order (SetAIOrder, or only records
    // it with ApplyAIOrderSheet); the edit then ends. The element's answer.
    int ApplyAIOrder(CHierarchyPlatoon* pElement, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    int ApplyAIOrderSheet(CHierarchyPlatoon* pElement);
    // Ends the edit; answers 1.
    int ResetAIOrderEdit();
    // The working order draws its shown items while an edit runs.
    void DrawAIOrderEdit(CKDRGameMap* pMap, int nValue);
    BOOL IsEditingAIOrder() const { return m_bEditingOrder; }
    // The edited order's sheet while it is open (it owns itself and
    // reports its closing with null); the edit ending closes it as
    // cancelled.
    CUOrdAIOrderSheet* GetEditSheet() const { return m_pEditSheet; }
    BOOL IsEditSaveMode() const { return m_bEditSaveMode; }
    // Items of the edit still wait for their placement.
    BOOL HasAIOrderItemsToPlace() const { return m_bEditingOrder && !m_editDataNames.IsEmpty(); }
    void SetEditSheet(CUOrdAIOrderSheet* pSheet) { m_pEditSheet = pSheet; }
    // The open sheet's confirm button follows the placement.
    void EnableAIOrderSheetButton(BOOL bEnable);

    // ---- Formations built from units (KDRUnitsFormation.cpp) ----
    // The element's available live, uncarried vehicles, split into the
    // template's two sets (dismount teams in the second), each led by the
    // leader and then by role category and protection, higher first.
    // CreatePlatoonFromUnits sets the platoon's formation order and places
    // it; CreateCompanyFromUnits the company's, each platoon in its own
    // formation; PlaceFormationFromTemplate only places. A special name
    // takes the special placement. 0 when the template does not allow the
    // element's level or nobody could be placed.
    int CreatePlatoonFromUnits(const CString& strTemplate, CHierarchyPlatoon* pElement, CKDRGameMap* pMap,
                               CKDRDatabase* pDatabase, float fX, float fY);
    int CreateCompanyFromUnits(const CString& strTemplate, CHierarchyPlatoon* pElement, CKDRGameMap* pMap,
                               CKDRDatabase* pDatabase, float fX, float fY);
    int PlaceFormationFromTemplate(const CString& strTemplate, CHierarchyPlatoon* pElement, CKDRGameMap* pMap,
                                   CKDRDatabase* pDatabase);

    // Windows.
    // Shows the side's hierarchy window, or hides it when shown; the other
    // sides' windows are hidden first, so at most one shows. 0 without an
    // owner or without the side's hierarchy and its window, else 1.
    BOOL FillHierarchyTree(int nSide, CWnd* pOwner);
    // Opens the fire-mission log on the side when it is closed and the
    // side has units, closes it when it shows that side, else switches it
    // to the side.
    void ShowFireMissionLog(int nSide, CKDRGameMap* pMap, CFireMissionArray* pRoundsInFlight);
    // Refills the log for the side it shows, while it is open. Without a
    // list of rounds the open mission's, through the play service.
    void RefreshFireMissionLog(CKDRGameMap* pMap = nullptr, CFireMissionArray* pRoundsInFlight = nullptr);
    // The side's rounds in flight, then the queued missions of every array
    // of the side, into the log window.
    void FillFireMissionLog(int nSide, CKDRGameMap* pMap, CFireMissionArray* pRoundsInFlight);
    // The log window object (made on first use); null only before then.
    CFireMissionLogWindow* GetFireMissionLog() const { return m_pFireMissionLog; }

    // Loading and set-up.
    // After the scenario part was read: the own array, the kind 1 and kind
    // 2 arrays, the formation templates, the standing orders and the three
    // hierarchies, from the data directory, in that order. The first step
    // that fails deletes what it made and answers 0; what earlier steps
    // loaded stays. A unit file that does not open and whose file dialog is
    // cancelled fails its step.
    int LoadUnitFiles(const CString& strDataDir);
    // When a scenario or saved game opens: every array rebuilds the units
    // whose vehicle no longer fits the database and takes its pictures;
    // every present hierarchy picks its leaders. When units were rebuilt one
    // report window lists them, per kind under its heading.
    void CheckUnitsAgainstDatabase(CKDRDatabase* pDatabase, CKDRGameMap* pMap);
    // The report CheckUnitsAgainstDatabase shows; empty when no unit was
    // rebuilt.
    CString BuildRebuildReport(CKDRDatabase* pDatabase);
    // Every array takes the text as its name: the database's name.
    void SetArrayNames(CKDRDatabase* pDatabase);
    void UpdateAllHeadings(CKDRDatabase* pDatabase);
    // A new global map of every unit: the own array (group 0, kind 0), then
    // each kind 1 array i (group i), then each kind 2 array i; first and
    // current triples equal.
    void RebuildGlobalMap();
    CGlobalMap* GetGlobalMap() const { return m_pGlobalMap; }
    // After a multiplayer mission or one played from the opposing side
    // opens (KDRUnitsNetwork.cpp): the global map rebuilt; for the player of
    // the opposing side its arrays merged into one and taken as the own
    // array, the scenario's own array becoming opposing array 0; the
    // neutral arrays merged into the scenario's own side (which the
    // opposing player sees as kind 1) and their list and hierarchy
    // deleted. With bOwnToNeutral (a team-mate whose session has not
    // started, outside a game from the opposing side) the own units then
    // go to the neutral side, to be passed back by the captain. The map's
    // first triples never change; each kind's file-name list keeps the
    // length of its array list.
    void FixUpAfterOpen(CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bOwnToNeutral = FALSE);
    // Appends every unit of the source array (kind nSourceKind, place
    // nSourceArray in its list) to the first array of nTargetSide (own,
    // opposing or neutral; the array, list and hierarchy made when
    // missing): each unit's element in the source hierarchy (a new one when
    // it has none) takes the new address, and unless bSkipMap the global
    // map entry of the old address its new current triple. The source
    // array is left empty, its units not deleted, and the source
    // hierarchy's structure copied into the target's (nothing when they
    // are one). Unless bKeepSide the source hierarchy first takes the
    // target side. The units' own side words are the caller's. The number
    // of units moved.
    int MergeArrayInto(int nTargetSide, CUnitArray* pSource, CHierarchyArray* pSourceHierarchy, int nSourceArray,
                       int nSourceKind, BOOL bKeepSide, BOOL bSkipMap);
    // The kind 1 or 2 file-name list as long as the kind's array list: the
    // names of the arrays present, a merged one's gone with it.
    void SyncFileNames(int nKind);

    // ---- Mounting and dismounting (KDRUnitsMount.cpp) ----
    // The carrier lets its teams out (with bOneOnly only the last to
    // board) and each released team stands on the ring around it, its
    // element no longer marked mounted. 0 without the carrier, when it
    // refuses, or when a released team cannot be found or placed (the
    // others are placed all the same; one that cannot be placed is freed
    // where it stands).
    int DismountUnits(int nCarrierUnit, int nCarrierArray, int nKind, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                      BOOL bOneOnly);
    // Pairs teams with carriers and boards them: the given team (or, for
    // a negative index, each team of the team selection, most valuable
    // first) into the given carrier (or, with bUseSelections, the carriers
    // of the carrier selection in turn, best protected first). A carrier
    // takes a team within 60 m, both halted at stop nodes, after the
    // deployment phase; in it, anywhere. bImmediate boards at once (the
    // end of a timed boarding). 0 when what was asked for is missing;
    // otherwise 1, also when nobody could board.
    int MountUnits(int nTeamUnit, int nTeamArray, CTaskOrgArray* pTeamSelection, int nCarrierUnit, int nCarrierArray,
                   int nKind, CTaskOrgArray* pCarrierSelection, BOOL bUseSelections, CKDRDatabase* pDatabase,
                   CKDRGameMap* pMap, CObject* pContext2, CObject* pContext3, BOOL bImmediate);
    // The selection forms of the Actions menu: each carrier of the
    // selection lets its teams out (one already doing so stops its cycle
    // instead); the teams board the carriers. Nonzero when anything
    // changed.
    int DismountUnits(CTaskOrgArray* pSelection, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    int MountUnits(CTaskOrgArray* pCarried, CTaskOrgArray* pCarrier, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // The element of a unit shows it mounted exactly while its unit has a
    // carrier, from the start of its boarding until it stands on the
    // ground again; the tree item follows. Every road that changes who
    // rides (the own orders, the peer's records, hand-overs and
    // take-overs) ends here: the one unit's element, or every element of
    // every side.
    void FollowRiding(int nUnit, int nArray, int nKind);
    void FollowRiding();
    // After the deployment phase: the teams become the force of a mount
    // order planned over the carriers, and a copy of it replaces the mount
    // orders of each carrier's platoon or company (the battalion's for a
    // carrier directly under it). Nonzero when an order was given.
    int IssueMountOrder(CHierarchyArray* pCarried, CHierarchyArray* pCarrier, CUOrdMount* pOrder, CKDRGameMap* pMap,
                        CKDRDatabase* pDatabase);

    // ---- Counts (KDRUnitsCounts.cpp) ----
    // The counts of the mission conditions take the live units that ride in
    // no carrier, over all the arrays of one kind (0 own, 1 opposing, 2
    // neutral); the count tables take every live unit (CountUnits). A
    // position is taken rounded half up to whole metres. In a network game
    // kind 2 holds the team-mates' units of the own side: a count of kind 0
    // takes them too, and kind 2 counts as absent.
    //
    // The arrays of a kind in list order: kind 0 has one (array index 0).
    // Null past the last array, for an absent kind or any other kind.
    virtual CUnitArray* GetUnitArray(int nArray, int nKind) const;
    int CountLiveUnits(int nKind) const;
    // Inside the ellipse inscribed in the rectangle (corners in any order);
    // a rectangle without width or height holds nobody.
    int CountUnitsInRegion(int nKind, const CRect& ellipseBounds) const;
    // Inside the box, corners in any order; the right and bottom edges lie
    // outside.
    int CountUnitsInBox(int nKind, int nLeft, int nTop, int nRight, int nBottom) const;
    // Counts a kind's live units, teams aboard their carriers included, by
    // vehicle type into a new zeroed block of two integers per vehicle
    // type, the first half used (the caller deletes it with delete[]);
    // both totals are set to that live count. 0, and no block, without the
    // database's vehicles or for an absent kind.
    int CountUnits(int nKind, CKDRDatabase* pDatabase, int& nAlive, int& nTotal, int*& pBlock);
    // The unit-count tables of the results page from the data directory's
    // "counts.htm" (its body only): "*enemy*", "*friendly*" and "*neutral*"
    // take the rows of kinds 1, 0 and 2. A row per vehicle type whose start
    // count is not 0: the type's name linked to its page of figures,
    // the start count, the live count. The start counts are the ones the
    // document took when the mission opened, one number per vehicle type.
    // The document keeps them under its own side names: its "own-side"
    // block is counted with kind 1 and is passed first, so each table
    // pairs one kind's start and live counts. A kind without start counts
    // or units gets no rows. Empty without the database's vehicles or the
    // template.
    CString WriteCountsPage(CKDRDatabase* pDatabase, const int* pStartCounts1, const int* pStartCounts0,
                            const int* pStartCounts2);
    // A force variant's unit file (read with the data directory current):
    // the kind the file's array holds, 1 or 2, decides which kind's arrays
    // its units replace, so that the variant's hierarchy, loaded over that
    // side, names units that exist. 0, with everything left as it was, when
    // the file does not load or holds the own kind or no kind at all.
    int MergeUnitFile(const CString& strFile, const CString& strDataDir);
    // Loads a unit file as the only array of kind 1 or 2 (the kind's list
    // made when missing, every array of it deleted, the file-name list
    // holding the one name the file opened under). 0 for another kind or a
    // file that does not load, and the arrays stay as they were.
    int ReplaceArrayFromFile(int nKind, const CString& strFile, const CString& strDataDir);
    // The units part of a saved game (see the header).
    void SerializeState(CArchive& ar);
    void ValidateTaskOrgs(CTaskOrgArrayArray* pGroups);
    virtual void ValidateTaskOrg(CTaskOrgArray* pList);

    // ---- Fire effects (KDRUnitsArtillery.cpp) ----
    // A blast: every unit of the own, opposing and neutral arrays in turn
    // takes its share; a round of sides 1 and 2 is reported as an enemy
    // impact.
    void ApplyArtilleryImpact(CFireMission* pRound, CKDRDatabase* pDatabase, int nPass1, int nPass2, int nPass3,
                              CTimeSpan tsGameTime);
    // A guided round: the firing side's contacts within the munition's foot
    // print (metres) of the aim point, in order, are offered to its
    // observers; the first target one of them holds identified within its
    // laser's reach (the moving range for a halted target, else the range,
    // metres) takes the hit and the impact moves onto it. Undesignated, an
    // enemy round is reported where it was aimed. Nothing for a munition
    // without a foot print.
    void ApplyFireMissionToUnits(CFireMission* pRound, CKDRDatabase* pDatabase, int nPass1, int nPass2, int nPass3,
                                 CTimeSpan tsGameTime);
    // A new list (the caller's) of the side's live, uncarried units whose
    // abilities meet the capability mask and whose vehicle's kind code meets
    // the kind mask (a mask of 0 or less takes all); its side set when
    // nSide is 0 or more.
    CTaskOrgArray* CollectUnitsOfKind(CKDRDatabase* pDatabase, int nSide, int nKindMask, int nCapabilityMask);
    // Keeps the live, uncarried candidates whose vehicle has a guided-round
    // value, each once before the first whose threat is below its value.
    void OrderPGMTargets(CUnitRefArray* pCandidates, CKDRDatabase* pDatabase);
    // 1 when a designated candidate took the round.
    int FindDesignatedTarget(CFireMission* pRound, CUnitRefArray* pCandidates, CKDRDatabase* pDatabase,
                             CTimeSpan tsGameTime);

    // ---- Operations the document forwards to ----
    void DrawAIOrderGraphics(CKDRGameMap* pMap, CKDRDatabase* pDatabase);

    // Menu states.
    BOOL IsFireMissionLogOpen() const;
    BOOL IsHierarchyTreeOpen() const;
    CString GetSelectedInfo() const;
    CString GetSelectedSOP() const;

    // Orders of the selection or of an element; nonzero on success.
    virtual int SetSelectionTACSOP(int nItem, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    int SetSelectionMission(int nMission, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    int SetPlatoonFormation(int nFormation, CKDRGameMap* pMap, CKDRDatabase* pDatabase);

    // ---- The context menus' orders to one element or unit
    // (KDRUnitsPopup.cpp) ----
    // Each acts on the element it is given (the map's element menu), fills
    // pList with the element's units and answers nonzero when the order was
    // given; 0 without an element, a list or what the order needs. The
    // queries answer TRUE when the item applies to the element, with the
    // tick in nChecked.
    // One toggle bit, flipped (a company or the battalion passes it on).
    int ApplyOrderToCompany(DWORD dwBit, CTaskOrgArray* pList, CHierarchyPlatoon* pElement, CKDRDatabase* pDatabase,
                            CKDRGameMap* pMap, CKDRObstacles* pObstacles, CKDRHoles* pHoles);
    BOOL IsSOPSetForCompany(DWORD dwBit, const CHierarchyPlatoon* pElement, int& nChecked) const;
    // Formation nIndex of the element's level (0..19 in the order of the
    // menu's names, -1 none, -99 support by fire, -88 position area); the
    // list must come out with at least one unit.
    int SetCompanyFormation(int nIndex, CTaskOrgArray* pList, CHierarchyPlatoon* pElement, CKDRGameMap* pMap,
                            CKDRDatabase* pDatabase);
    BOOL GetCompanyFormationNames(int nIndex, const CHierarchyPlatoon* pElement, int& nChecked) const;
    // AI order nIndex of those the element is offered (-1 none) as its
    // mission, or as its TACSOP (no none).
    int SetElementMission(int nIndex, CTaskOrgArray* pList, CHierarchyPlatoon* pElement, CKDRGameMap* pMap,
                          CKDRDatabase* pDatabase);
    int SetElementTACSOP(int nIndex, CTaskOrgArray* pList, CHierarchyPlatoon* pElement, CKDRGameMap* pMap,
                         CKDRDatabase* pDatabase);
    // nChecked whether the element holds the AI order at nIndex of the
    // orders fitting it (at -1, whether it holds none); FALSE (not allowed)
    // while an AI order is being edited.
    BOOL GetMissionNames(int nIndex, const CHierarchyPlatoon* pElement, int& nChecked) const;
    // The detached elements of a given platoon or company come back.
    BOOL RecallDetachedCompany(CHierarchyPlatoon* pElement, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                               CKDRObstacles* pObstacles, CKDRHoles* pHoles);
    BOOL CanRecallDetachedCompany(const CHierarchyPlatoon* pElement) const;
    // The unit's own element stops taking its higher level's orders; not
    // for the battalion's own elements nor one already detached.
    BOOL DetachUnit(int nUnit, int nArray, int nKind, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                    CKDRObstacles* pObstacles, CKDRHoles* pHoles);
    BOOL CanDetachUnit(int nUnit, int nArray, int nKind) const;
    BOOL CanRejoin(int nUnit, int nArray, int nKind) const;
    // Deployment drags: one unit to the point (brought onto the map; a
    // carrier whose passenger is gone forgets it), FALSE when it refuses;
    // every live, uncarried unit of a selection by the difference of two
    // points, and the paths of the platoons and companies it names.
    virtual BOOL DragUnit(int nUnit, int nArray, int nKind, float fX, float fY, CKDRGameMap* pMap,
                          CKDRDatabase* pDatabase);
    int MoveSelectionBy(CTaskOrgArray* pSelection, float fFromX, float fFromY, float fToX, float fToY,
                        CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // A path for a selection: with bToPlatoons or bToCompanies the
    // platoons and companies it names take it (through their own
    // ReceivePath); with bPerUnit each of its units takes it as its route
    // and, when it does, leaves a formation or AI order of its element.
    // Nonzero when anything took it.
    int PasteUnits(const CNodeArray* pPath, CTaskOrgArray* pSelection, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                   BOOL bPerUnit, BOOL bToPlatoons, BOOL bToCompanies, BOOL bInLine);
    // Only while a hierarchy window is shown: the order goes to the
    // platoon or company selected in it (pElement), through the hierarchy
    // (ApplyOrderToCompany: its standing order, then its units, which fill
    // pList); whether anything was applied.
    int ApplyOrderToSelection(DWORD dwOrder, CTaskOrgArray* pList, CHierarchyPlatoon*& pElement,
                              CKDRDatabase* pDatabase, CKDRGameMap* pMap, CKDRObstacles* pObstacles, CKDRHoles* pHoles);
    // The first mine layer of the selection that takes the point; 1 then.
    int DeployMinesAtPoint(CTaskOrgArray* pSelection, float fX, float fY, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // Every carrier of the selection that can upload gives to each unit of
    // its side standing on the point within 60 m of it; the number of
    // uploads that moved rounds.
    int UploadAtPoint(CTaskOrgArray* pSelection, float fX, float fY, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // Every carrier of pCarriers that can upload gives to each unit of the
    // receivers' list (of the carriers' side) within 60 m of it; the number
    // of uploads that moved rounds.
    int UploadToSelection(const CTaskOrgArray* pCarriers, const CTaskOrgArray* pReceivers, CKDRDatabase* pDatabase);
    // ---- Hand-over to a team-mate (KDRUnitsHandOver.cpp) ----
    // In a multiplayer game whose session has started: the own units the
    // selection names (its named platoons and companies whole, with the
    // teams their carriers hold) go to the team-mate of that index as one
    // hand-over (type 11) after the own units' record; once it went they
    // leave this player's command for the neutral side. 1 when it went.
    int PassUnits(CTaskOrgArray* pSelection, int nPlayer, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // A received hand-over block of units: its units taken over from the
    // giver ("Units Received"). 0 for a block that is not wholly valid,
    // not of units, or that names a unit this copy does not hold as its
    // giver's (IsCommandedBy; the captain is the session's): it moves
    // nothing.
    int ReceivePassedUnitsMessage(const BYTE* pData, int nLength, CKDRDatabase* pDatabase);
    // What a hand-over carries of an own unit and its element: their saved
    // forms, every other unit the unit names written by its first triple
    // (a team or carrier only when the hand-over holds it too: else they
    // part). block holds the hand-over's entries. The caller owns the
    // record; null when the unit or the global map is missing.
    CNetUpdatePassedUnit* CapturePassedUnit(int nUnit, const CGlobalMap& block);
    // The saved form of the own platoon or company of that name, each
    // element's address its unit's place among the block's entries (-99
    // when it holds none). The caller owns it; null when there is none.
    CHierarchyPlatoon* CapturePassedContainer(const CString& strName, const CGlobalMap& block);
    // Moves the units the entries name by first triple: with bOutgoing 0
    // from the neutral side to the own array (the giver named in the
    // "Units Received" message), with bOutgoing 1 from the own array to
    // the first neutral array, silently. An entry the map does not know,
    // whose unit is not on the source side or is missing, is dropped from
    // the list. Elements named in pNames move whole with their platoon or
    // company; the others one by one. With the block the units came in,
    // what this copy held of their elements and of the platoons and
    // companies those leave empty goes instead, for the caller to place
    // the block's (and to finish after, FinishHandOver). An edit
    // of an order under way on a platoon or company that leaves, or goes,
    // ends as Cancel ends it. The number of units moved.
    // With the block, the elements of this copy placed in the move are
    // added to pArrivals for the caller's FinishHandOver; without it the
    // hand-over is finished here.
    int ReceivePassedUnits(const CString& strGiver, const CStringArray* pNames, CGlobalMap* pEntries,
                           BOOL bOutgoing, CKDRDatabase* pDatabase, const CNetUpdateHandOver* pBlock = nullptr,
                           std::vector<CObject*>* pArrivals = nullptr);
    // After a hand-over: both sides' leaders picked again, their open trees
    // made again, and on the receiving end the symbol style.
    void SettleHandOver(BOOL bOutgoing, CKDRDatabase* pDatabase);
    // The end of a hand-over on either copy, once every unit and element
    // stands where it goes: the elements and platoons that came into the
    // hierarchy of that kind (arrivals) take names of their own there
    // (NameArrivals), every mounted mark follows its unit (a team that
    // parted from its carrier is mounted no longer), the receiver is told
    // ("Units Received", with the names given) and the sides settle.
    // The renames are added to pRenamed when it is given.
    void FinishHandOver(const CString& strGiver, BOOL bOutgoing, int nKind, const std::vector<CObject*>& arrivals,
                        CKDRDatabase* pDatabase, const std::map<const CObject*, CString>& former = {},
                        std::vector<SArrivalRename>* pRenamed = nullptr);

    // ---- Names (KDRUnitsNames.cpp) ----
    // The kinds whose units and elements make up the side of the hierarchy
    // on this copy: for the player's side every kind of it (IsOfPlayersSide:
    // his own, and his team-mates' in a network game), else its own kind;
    // none for a hierarchy this component does not hold.
    std::vector<int> KindsOfSide(const CHierarchyArray& hierarchy) const;
    // Whether an element, platoon or company of the hierarchy's side on
    // this copy, or a unit of it, bears the name; the objects given, and
    // the units of the elements among them, do not count.
    BOOL IsNameOfSide(const CHierarchyArray& hierarchy, const CString& strName,
                      const std::vector<const CObject*>& except) const;
    // What bears the name on that side as IsNameOfSide finds it, told as
    // the player knows it ("your team-mate's platoon "Bravo"", "your unit
    // "Tank 11", shown in the tree as "Alpha 1","); empty when nothing does.
    CString BearerOfName(const CHierarchyArray& hierarchy, const CString& strName,
                         const std::vector<const CObject*>& except) const;
    // The player renamed an element, platoon or company of the side: every
    // name the side's orders hold of it follows.
    void FollowRename(const CHierarchyArray& hierarchy, const CString& strOld, const CString& strNew);
    // Several renames at once (old name to new), as one.
    void FollowRename(const CHierarchyArray& hierarchy, const std::map<CString, CString>& renames);
    // The windows that name an element this copy called strOld (the AI
    // order sheet, and through the play service the shell's) name it
    // strNew.
    void WindowsFollowRename(const CString& strOld, const CString& strNew);
    // Each of the arrivals, and each element, platoon and company inside
    // them, whose name the side already holds here takes the first free
    // "name (2)", "name (3)"... in their order. One that comes back under
    // its former name here (former) with such an ending, an arrival's
    // rename on the copy it left, takes that name again when it is free.
    // Every name the arrivals' orders hold of one renamed follows it. The
    // sentences that tell the renames (empty when none); each rename is
    // added to pRenamed when it is given.
    CString NameArrivals(const CHierarchyArray& hierarchy, const std::vector<CObject*>& arrivals,
                         const std::map<const CObject*, CString>& former = {},
                         std::vector<SArrivalRename>* pRenamed = nullptr);
    // Every name that the orders of the containers hold of an element
    // renamed (renames: old name to new) follows it.
    static void FollowRenames(const std::vector<CObject*>& holders, const std::map<CString, CString>& renames);

    // The names this copy gave what strGiver's block brought (renamed)
    // told to the side, so that the giver's copy and every other copy of
    // the side call each item by the name it bears here. 1 when it went.
    int TellArrivalRenames(const CString& strGiver, const std::vector<SArrivalRename>& renamed);
    // A team-mate's renames record: each item it names, found by a unit
    // this copy holds as the sender's and the depth above its element,
    // takes the new name when it still bears the one it came under and
    // no other item or unit of the side bears the new; every name the
    // side's orders and windows hold of it follows, and when this copy's
    // player gave it he is told. A record that names a unit the sender
    // does not command here renames nothing. 1 when anything was renamed.
    int TakeArrivalRenames(const CNetUpdateRenames& record);

    // ---- Who commands the units held as team-mates' ----
    // On a side of several players each copy holds every unit of its side
    // that another player commands on the neutral side, whoever he is. The
    // player who commands each is the one whose units record named it last
    // (every copy sends its own units' records to all), or the one this
    // copy handed it to; a unit nothing has named yet is the captain's, who
    // held the side's units when the game was set up. Every copy of the
    // side learns the same from the same records, so each finds by itself
    // what a player who goes commanded.
    //
    // The units named in a units record just read are commanded by its
    // sender (empty when not known: nothing changes).
    void NoteCommander(const CNetUpdateUnits& record, const CString& strFrom);
    // The player this copy holds as commanding the unit of that first
    // triple: the one named, empty when none is (the captain's, see above).
    CString GetCommanderOf(int nFirstIndex, int nFirstGroup, int nFirstKind) const;
    // Whether this copy holds the unit of that map entry as commanded by
    // the player: a team-mate's unit named as his, or one nothing has named
    // when he is the side's captain (bCaptain).
    BOOL IsCommandedBy(const CGlobalIndex& entry, const CString& strName, BOOL bCaptain) const;
    // The units held as team-mates' that the player commands (with
    // bCaptain, those nothing has named too; with no name, all of them),
    // as map entries to hand over.
    void ListCommandedBy(const CString& strName, BOOL bCaptain, CGlobalMap& list) const;
    // What the gone player commanded (by the same rule) is the heir's from
    // now on: the heir's own copy takes it over, every other copy of the
    // side holds it as his.
    void HandOnCommand(const CString& strName, BOOL bCaptain, const CString& strHeir);
    // A hand-over told to the side (type 26), its objects held from now on
    // by strHolder (its receiver, or his heir when he has gone before he
    // read it), unless this copy took a later hand-over of them. Of the
    // units it names: those strHolder, this player (strSelf), holds as
    // the gone receiver's heir are added to toTake, for the caller to take
    // over; those this copy commands though strHolder is another are
    // added to toGive, for the caller to tell (they stay: only this
    // player's own hand-over gives them).
    void TakeHolders(const CNetUpdateHolders& record, const CString& strHolder, const CString& strSelf,
                     CGlobalMap& toTake, CGlobalMap& toGive);
    CHolders& GetHolders() { return m_holders; }
    const CHolders& GetHolders() const { return m_holders; }
    // The hierarchy tree window of the own side was closed.
    void ClearHierarchyTreeShown();

    // ---- Network records (KDRUnitsNetwork.cpp) ----
    // Every received record is checked whole before anything changes; a
    // bad one is dropped with a log line.
    //
    // With the own array and the global map: the own units' state record
    // captured and sent (type 10, split when large). 1 when it went.
    int SendUnitsUpdate();
    // The same record in play (KDRUnitsMove.cpp): sent only when it
    // changed since it last went, at most once in NETUPDATE_UNITS_GAP_MS
    // (at once when bNow: the loop ends). 1 when it went.
    int SendChangedUnitsUpdate(BOOL bNow);
    // The own units' state record appended to a start request or answer.
    void AppendUnitsRecord(std::vector<BYTE>& message);
    // Which own teams ride in which own carrier (type 23), sent beside
    // the units record whenever it changed since it last went. 1 when it
    // went.
    int SendCarriedTeams();
    // A received carried-teams record onto the peer's carriers and teams,
    // at once: a hand-over that follows it finds the teams aboard. A
    // record that puts a team aboard two carriers, or more teams aboard a
    // carrier than its type has places, is dropped whole.
    int ReceiveCarriedTeams(const BYTE* pData, int nLength, CKDRDatabase* pDatabase);
    // A received units record (type 10, or the tail of a start request or
    // answer) kept in the record list; applied at once while the clock
    // stands, else by the movement pass once it has polled the session
    // (the pass whose poll received it). strFrom is the player who sent
    // it, as the session named him (empty when not known).
    int CaptureUnitsUpdate(const BYTE* pData, int nLength, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                           const CString& strFrom = CString());
    // The kept records onto the remote units (once per pass).
    int ApplyNetUpdates(CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // A shot of a remote unit: the shooter first moved to where its kept
    // record puts it, then the shot resolved on the target.
    int ReceiveShotsFired(const BYTE* pData, int nLength, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    int ApplyRemoteShot(const BYTE* pData, int nLength, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
    {
        return ReceiveShotsFired(pData, nLength, pMap, pDatabase);
    }
    // A remote unit was destroyed by its owner's rolls; nothing for an own
    // unit or one the map does not know.
    int ReceiveUnitDestroyed(const BYTE* pData, int nLength, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    int ApplyRemoteDestroyed(const BYTE* pData, int nLength, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
    {
        return ReceiveUnitDestroyed(pData, nLength, pMap, pDatabase);
    }
    // Removes the unit at that address (after the question "This will
    // permanently delete this unit..." when bWarn): its object deleted
    // unless bKeepObject, every other array's addresses renumbered, its
    // hierarchy element removed and, in a multiplayer game, the global
    // map's gap closed. 0 for an index outside the array, a missing array
    // or hierarchy, or an answer other than Yes; 1 once removed.
    int DeleteUnit(int nUnit, int nArray, int nKind, BOOL bWarn, BOOL bKeepObject);
    // Every unit of every array adjusts the addresses it holds for the
    // removal of that unit.
    void RenumberAfterRemoval(int nKind, int nArray, int nUnit);
    CNetUpdateArray* GetNetUpdates() const { return m_pNetUpdates; }

    // ---- The map: drawing (KDRUnitsDraw.cpp) ----
    // Points are the view's screen points; map pictures come from the
    // game map, pieces from the database and the application's catalogue.
    // Kind 1 units are drawn only as contact list 0 holds them and kind 2
    // units only as list 1 does; then, with bDrawOwn, the own units; then,
    // after the deployment phase while the clock runs, every shot line.
    // nOrder is the order whose icon own units show (the view's interaction
    // mode), nFlags the drawing flags (0x1 hull arrows, 0x2 turret arrows).
    // TRUE when any array was drawn.
    BOOL DrawUnits(CKDRGameMap* pMap, CKDRDatabase* pDatabase, int nOrder, int nFlags, BOOL bDrawOwn);
    // A paint of the map begins: every unit of every array forgets the
    // pictures the last paint drew, its own, its wreck's and its
    // capabilities' (CUnit::ForgetDrawnPictures), so that the hit tests
    // find only what this paint shows. The wrecks are drawn before the
    // live units, so this comes before either.
    void ForgetDrawnPictures();
    // Each reference's unit, labelled with the name of its element in the
    // hierarchy of its kind, drawn unidentified when the reference is.
    void DrawContacts(const CUnitRefArray* pList, CKDRGameMap* pMap, CKDRDatabase* pDatabase, int nOrder, int nFlags);
    // The own array, the kind 2 arrays, the kind 1 arrays; nothing without
    // a game map ready to draw.
    void DrawShotLines(CKDRGameMap* pMap);
    // The destroyed-unit markers of the own array, the kind 1 arrays and
    // the kind 2 arrays.
    void DrawDestroyedUnits(CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // For the own side (nSide 0 or -1) with an own array: with bUnits the
    // own units able to do a function of dwFunctions get its marker; else,
    // with platoons or companies wanted, the own hierarchy marks its
    // platoons and companies.
    void DrawFunctionUnits(DWORD dwFunctions, int nSide, BOOL bUnits, BOOL bPlatoons, BOOL bCompanies,
                           CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // A change of the view settings for every array, own first, then kind
    // 1, then kind 2: the symbol style (framed symbols) or plain pictures,
    // and the icon scale.
    void RebuildUnitSymbols(BOOL bSymbolStyle, CKDRDatabase* pDatabase);
    void SetUnitSpriteValue(float fScale);
    // With bDrawMarks the marks of the selection's units; else, with
    // platoons or companies wanted, the labels of its named elements.
    void DrawUnitLabels(const CTaskOrgArray* pSelection, BOOL bDrawMarks, BOOL bPlatoons, BOOL bCompanies,
                        CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // The labels of the list's named elements, found in its side's hierarchy.
    void DrawNamedElementLabels(const CTaskOrgArray* pList, BOOL bPlatoons, BOOL bCompanies, CKDRGameMap* pMap,
                                CKDRDatabase* pDatabase);
    // The function circles of the list's named platoons and companies
    // (those of the levels wanted), with the circle's option word.
    void DrawNamedCircleSymbols(const CTaskOrgArray* pList, BOOL bPlatoons, BOOL bCompanies, DWORD dwOptions,
                                CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // Each platoon or company that a named entry of the list names in its
    // side's hierarchy.
    void ForEachNamedContainer(const CTaskOrgArray* pList,
                               const std::function<void(CHierarchyPlatoon&)>& visit) const;
    // The own hierarchy's platoon and company symbols: nStyle 0 the
    // echelon style, otherwise the alternative style; dwToggle the order
    // whose icon they show, dwFlags the drawing flags; fScale the symbols'
    // scale.
    void DrawHierarchySymbols(int nStyle, float fScale, BOOL bPlatoons, BOOL bCompanies, DWORD dwToggle,
                              DWORD dwFlags, CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // With bUnits the own units' paths; then, with platoons or companies
    // wanted, the own hierarchy's element paths.
    void DrawPaths(BOOL bUnits, BOOL bPlatoons, BOOL bCompanies, CKDRGameMap* pMap);

    // ---- The map: hit tests, selections and hover texts (KDRUnitsPick.cpp) ----
    // Every answer is a unit index, kUnset when none; nArray and nKind
    // receive the rest of the address of what was found.
    // Only what the last paint of the map drew answers (CUnit::HitTest),
    // and of that only the picture the player sees on top at the point
    // (HitTestTop): every road that asks what lies under the cursor (the
    // tip, the left and the right button) gets the same answer, or none
    // when what is on top is not what it asks for.
    // The topmost unit drawn at the point, any kind, an unidentified
    // contact too (bUnidentified tells): in the paint's order from the top
    // the own array, then the kind 2 arrays when they are the team-mates'
    // (else the kind 2 contacts), then the kind 1 contacts, each array or
    // list from its last entry; first by the pictures drawn, then by the
    // boxes of the symbols, whose empty middles show what is drawn beneath
    // them.
    int HitTestTop(int x, int y, int& nArray, int& nKind, BOOL& bUnidentified);
    // The top unit (HitTestTop) when it is wanted: nKind in -1 any, else
    // only that kind; a unit of the player's side (IsOfPlayersSide) only
    // with bIncludeOwn, an unidentified
    // contact only with bIncludeUnidentified.
    int HitTestContact(int x, int y, int& nArray, int& nKind, BOOL bIncludeOwn, BOOL bIncludeUnidentified);
    // The topmost wreck in kind 2, kind 1, then the own array; none where a
    // live unit is drawn, since the live units are drawn over the wrecks.
    int HitTestDestroyed(int x, int y, int& nArray, int& nKind);
    // With bEnable, an own array and nKind -1 or 0: the top unit when it is
    // an own one that accepts the action.
    int HitTestOwnUnit(int x, int y, DWORD dwAction, int& nArray, int& nKind, BOOL bEnable, CKDRDatabase* pDatabase);
    // A new list (the caller's) for the right button's menus, of the side
    // whose picture is on top: the live, uncarried own units under the
    // point (id 0), the team-mates' (id 2), or the identified ones of that
    // contact list (id 2 or 1); empty where nothing is drawn or an
    // unidentified contact is on top.
    CTaskOrgArray* GetUnitsAtPoint(int x, int y);
    // The live, uncarried units of the team-mates' arrays under the point;
    // a new list of id and side 2.
    CTaskOrgArray* CollectTeamMatesAtPoint(int x, int y);
    // The identified, live, uncarried units of a kind under the point that
    // the contact list holds; a new list of id nKind.
    CTaskOrgArray* CollectContactsAtPoint(int x, int y, int nList, int nKind);
    // A new list (id 0) of the own units inside the rectangle of map
    // metres (bUnits) and of the own hierarchy's elements found in it
    // (platoons or companies wanted); empty without an own array.
    CTaskOrgArray* SelectInRect(float x1, float y1, float x2, float y2, BOOL bUnits, BOOL bPlatoons, BOOL bCompanies);
    // The data tip of a wreck under the point: "Destroyed " and its vehicle
    // type's name, coloured by kind; otherwise empty and crColour as given.
    CString GetHoverUnitText(int x, int y, CKDRDatabase* pDatabase, COLORREF& crColour);
    // The data tip of the map: a hierarchy symbol's label when platoons or
    // companies are wanted and one is hit; else the unit under the point
    // (own units included): its name and type, a contact's type name, or
    // an unidentified contact's identification text.
    CString GetHoverText(int x, int y, CKDRDatabase* pDatabase, BOOL bIncludeUnidentified, BOOL bPlatoons,
                         BOOL bCompanies, COLORREF& crColour);
    // The two parts of that tip: a hierarchy symbol's label at the point,
    // and the text of a unit the map draws (an address HitTestTop gave):
    // empty for none.
    CString GetElementTipText(int x, int y, CKDRDatabase* pDatabase, BOOL bPlatoons, BOOL bCompanies,
                              COLORREF& crColour);
    CString GetUnitTipText(int nUnit, int nArray, int nKind, CKDRDatabase* pDatabase, COLORREF& crColour);
    // Sides 0, 1, 2 in turn (only nSide when it is 0, 1 or 2): the first
    // hierarchy whose symbols are hit sets nSide and gives the container.
    CHierarchyPlatoon* HitTestElements(int x, int y, int& nSide, BOOL bPlatoons, BOOL bCompanies);
    // The first non-empty list of containers under the point of sides 0,
    // 1, 2; else a new empty one. The caller owns it.
    CHierarchyArray* GetElementsAtPoint(int x, int y, BOOL bPlatoons, BOOL bCompanies);

    // ---- Selections: actions, fire missions, overlays and areas
    // (KDRUnitsSelection.cpp) ----
    // The Actions items (SELECTION_ACTION_) some unit of the selection
    // can do now; 0 without a selection.
    int GetSelectionActions(const CTaskOrgArray* pSelection, CKDRDatabase* pDatabase) const;
    // Each unit the selection names draws its field of fire and view fan,
    // with the view's three options (CUnit::DrawFieldOfView).
    void DrawFieldsOfFire(const CTaskOrgArray* pSelection, BOOL bShowFireControls, BOOL bFCExclude, BOOL bRangeArcs,
                          CKDRGameMap* pMap, CKDRDatabase* pDatabase);
    // The range circles (SELECTION_ACTION_REACH) of the selection's units
    // that can do the highlighted work: with 0x4 a carrier with room, with
    // 0x200 or 0x400 a carrier that can give ammunition, with 0x4000 a mine
    // layer that can lay (its own deploy circle).
    void DrawSelectionOverlays(DWORD dwBits, const CTaskOrgArray* pSelection, CKDRGameMap* pMap,
                               CKDRDatabase* pDatabase);
    // The units as dots on the overview map (0.05 pixel a metre, north
    // up): the uncarried own units, then the live, uncarried contacts of
    // lists 0 and 1, an unidentified one with its own brush. Own units take
    // brushB, opposing ones brushA, identified neutral ones brushD; the
    // alternate colours swap A with B and D with C.
    void DrawOverviewUnits(CDC* pDC, int nWidth, int nHeight, CBrush* pBrushA, CBrush* pBrushB, CBrush* pBrushC,
                           CBrush* pBrushD, CBrush* pUnidentifiedBrush);
    // The player's fire mission on a point for a selection: spread over
    // the fire order's sheaf (unless it is converged or the munition is
    // chemical or scatterable mines), else every unit of it takes the
    // point. The log is refilled when a unit took a target; 1 then.
    int AssignFireMissionAtPoint(CTaskOrgArray* pSelection, float fX, float fY, CKDRGameMap* pMap,
                                 CKDRDatabase* pDatabase);
    // The sheaf: the selection's n batteries take points along a line of
    // the order's length across the point at its attitude (linear, or a
    // single battery), each w / (n + 1) on from the last; or (open) on the
    // circle of half the length around it, the first due south, then
    // clockwise 2 pi / n apart. 0 when none took its point.
    int DistributeFireMission(const CTaskOrgArray* pSelection, float fX, float fY, CKDRDatabase* pDatabase, int nSheaf,
                              int nAttitudeMils, int nLengthMetres);
    // Contacts of the side (side 0: list 0; side 1: lists 2 and 3; side
    // 2: list 4) whose units are alive, ride in no carrier and stand in
    // the area (the ellipse inscribed in the rectangle, or the rectangle
    // with its right and bottom edges outside), of a role in the mask (0
    // or less: any); 0 without bEnable or a database.
    int CountContactsInArea(int nLeft, int nTop, int nRight, int nBottom, BOOL bEllipse, int nRoleMask,
                            CKDRDatabase* pDatabase, BOOL bEnable, int nSide);
    // The centre of the contacts of the selection's side inside the
    // ellipse of the rectangle, over both of its lists, each list's centre
    // weighted by its count. FALSE (both 0) when no contact is there.
    BOOL GetContactsCentre(const CRect& area, int nRoleMask, CKDRDatabase* pDatabase, const CTaskOrgArray* pSelection,
                           float& fX, float& fY);
    // An obstacle of a side went: every unit of every array hears it, the
    // own array first, then the opposing, then the neutral arrays.
    void ForEachUnitMineAction(int nObstacleSide, int nObstacleIndex);
    // After units load: a team whose carrier is missing, has no
    // capabilities or no personnel-carrier capability stands free; but a
    // team of the other player's that names its carrier by the stand-in of
    // the network records rides on while a carrier of its kind lists it.
    void ValidateCarrierLinks();

    // ---- Fields, in declaration order ----
    CString m_strName;  // stored and saved with the file names
    CStringList* m_pNeutralFileNames;   // owned; kind 2 unit files, in array order
    CStringList* m_pOpposingFileNames;  // owned; kind 1 unit files
    CString m_strUnitFile;              // kind 0 unit file; empty: no own array
    CString m_strFormationFile;         // "*.frm"
    CString m_strSOPFile;               // "*.sop"
    CTaskOrgArrayArray* m_pTaskOrgLists;  // owned; the stored task-organisation lists
    CString m_strHierarchyFile[UNIT_KIND_COUNT];  // "*.hra" of sides 0, 1, 2
    CGlobalMap* m_pGlobalMap;                     // owned
    BOOL m_bHierarchy[UNIT_KIND_COUNT];
    CHierarchyArray* m_pHierarchy[UNIT_KIND_COUNT];  // owned while its flag is set
    BOOL m_bOwnUnits;
    BOOL m_bNeutralUnits;
    BOOL m_bOpposingUnits;
    BOOL m_bFormations;
    BOOL m_bSOP;
    CUnitArray* m_pOwnUnits;                      // owned; kind 0
    TypedObArray<CUnitArray>* m_pNeutralArrays;   // owned; kind 2
    TypedObArray<CUnitArray>* m_pOpposingArrays;  // owned; kind 1
    CFormationTemplateArray* m_pFormations;       // owned
    CUnitOrderArray* m_pSOP;                      // owned; the standing orders of the SOP file
    CUnitRefArray* m_pContacts[CONTACT_LIST_COUNT];  // owned; rebuilt every tick
    // Not stored, for the map only: a change not yet taken, and the
    // contacts the player's units held after the last sweep (lists 0 and
    // 1), to tell a sweep that changed them from one that found the same.
    struct SShownContact
    {
        int nUnit;
        int nArray;
        int nKind;
        BOOL bUnidentified;
        auto operator<=>(const SShownContact&) const = default;
    };
    BOOL m_bMapChanged = FALSE;
    std::vector<SShownContact> m_shownContacts;
    std::vector<SShownContact> m_sweptContacts;
    int m_nTreeSide;    // side whose hierarchy window was last shown
    BOOL m_bTreeShown;  // a hierarchy window is shown
    CFireMissionLogWindow* m_pFireMissionLog = nullptr;  // owned; made on first use
    // The network records (not stored): those received for the remote
    // units, the own units' record sent every pass, and the record a
    // received one is read into; each made on first use and kept.
    CNetUpdateArray* m_pNetUpdates = nullptr;      // owned
    CNetUpdateUnits* m_pUnitsUpdate = nullptr;     // owned
    CNetUpdateUnits* m_pReceivedUpdate = nullptr;  // owned
    CNetUpdateCarried* m_pCarriedUpdate = nullptr;  // owned
    // The blocks of a hand-over received so far, until its last is in;
    // owned.
    CNetUpdateHandOver* m_pPendingHandOver = nullptr;
    // Who holds each unit, obstacle and dug position of the side that its
    // players pass among themselves, as hand-overs and records named him
    // (see NoteCommander).
    CHolders m_holders;
    // The AI order being edited (none while idle); not stored.
    CUOrdAIOrder* m_pEditOrder = nullptr;  // owned working copy
    BOOL m_bEditingOrder = FALSE;
    float m_fEditX = kUnsetFloat;  // the map point the edit started from
    float m_fEditY = kUnsetFloat;
    CStringList m_editDataNames;                  // items still to place, in order
    CHierarchyPlatoon* m_pEditElement = nullptr;  // receives the order; not owned
    CUOrdAIOrderSheet* m_pEditSheet = nullptr;    // not owned
    BOOL m_bEditSaveMode = FALSE;                 // confirming stores the order

private:
    // ReplaceArrayFromFile's second half: the loaded array becomes the
    // kind's only one.
    void InstallOnlyArray(int nKind, CUnitArray* pArray);
    // FindOwnContainer's answer for a copy whose original may still stand
    // in a hierarchy (KDRUnits.cpp); null when it does not, or not under
    // the copy's name.
    CHierarchyPlatoon* FindOriginal(const CHierarchyPlatoon& copy, BOOL bPlatoon) const;
    // ToggleOrderForSelection without the side's toggle-order update.
    int ToggleOrderForUnits(const CTaskOrgArray* pList, DWORD dwBit, CKDRDatabase* pDatabase, CKDRGameMap* pMap,
                            BOOL bExplicit, int nValue, float fA, float fB, float fC);
    // SerializeState's halves.
    void StoreState(CArchive& ar);
    void LoadState(CArchive& ar);
    // Deletes every array of a kind's list and the list; clears its flag.
    void DeleteArrayList(int nKind);
    // Every array in the order own, kind 1, kind 2, with its kind and index.
    void ForEachArray(const std::function<void(CUnitArray*, int, int)>& fn) const;
};
