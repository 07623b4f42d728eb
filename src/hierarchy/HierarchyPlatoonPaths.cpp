// The platoon's orders, formations and paths: the context menus'
// formation and mission lists, setting a formation, AI orders, handing the
// path to the units, following the lead vehicle's node formations, clearing
// a formation and recalling detached elements. The company and the
// battalion reuse these and pass them on to their sub-units.
//
// Whenever the path changes (a new plan, a received or shifted path, a
// Stop) ExecutePath hands it on: a platoon in formation places its units
// again; one without gives each unit the path from its own place, so the
// tanks keep their places relative to one another. A path whose first node
// holds a stop halts every unit; a path that leads on sets the march speed
// of the slowest vehicle and ends a sprint.

#include "hierarchy/HierarchyPlatoon.h"

#include "ai/UOrdAIOrder.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchySupport.h"
#include "orders/FormationOrder.h"
#include "orders/FormationTemplateArray.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "orders/UnitOrderArray.h"
#include "platform/core/Unset.h"
#include "platform/ui/Command.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <algorithm>

using namespace hierarchy;

namespace
{
// The two menus' layouts: the submenus' positions and the first ids.
struct MenuLayout
{
    // Index of the formations submenu inside the popup's first submenu, passed to GetSubMenu; the
    // other two menu indexes work the same way.
    int nFormationMenu;
    int nMissionMenu;
    int nSOPMenu;
    // When false, FillMenu carries on without the SOP submenu and leaves the SOP list unfilled.
    bool bSOPRequired;  // the tree's menu always has its TACSOP list
    // Id of the first formation name; AppendNames gives the names consecutive ids, so with
    // TREE_MENU the third name gets 33167 + 2 = 33169.
    UINT nFirstFormation;
    // Id of the SBF/Defense item, which is inserted at the top of the formations submenu rather
    // than appended.
    UINT nSBFDefense;
    UINT nPositionArea;
    // Id of the first mission name; the mission list is filled from the same AI order names as the
    // SOP list.
    UINT nFirstMission;
    // Id of the first SOP name; an SOP item and the mission item at the same index carry the same
    // name.
    UINT nFirstSOP;
};
// Layout used by FillTreeMenu.
constexpr MenuLayout TREE_MENU = {6, 7, 8, true, 33167, 33284, 33286, 33229, 33289};
// Layout used by FillMapMenu; each of its submenu positions is one higher than the tree layout's.
constexpr MenuLayout MAP_MENU = {7, 8, 9, false, 33187, 33287, 33288, 33249, 33309};

// At most this many formation, mission or SOP names go into one list.
constexpr int MENU_NAMES_MAX = 20;
// The roles that may support by fire or defend, and those that occupy a
// position area.
constexpr DWORD SBF_DEFENSE_ROLES = 0x72D;
// Both masks are ANDed with the platoon's m_dwRoleFlags, so sharing any one bit is enough to offer
// the item.
constexpr DWORD POSITION_AREA_ROLES = 0x42;

// Toggle bits passed to ApplyOrderToElement and ToggleOrderForSelection.
constexpr DWORD ORDER_BIT_STOP = 0x1;
constexpr DWORD ORDER_BIT_SPRINT = 0x8;
// GiveRouteToElement skips this bit when copying toggles to a recalled unit and sets it for the
// whole platoon instead.
constexpr DWORD ORDER_BIT_MARCH_SPEED = 0x200;

// False when there is no play service, so special formations then count as outside deployment.
BOOL IsDeployment()
{
    const CPlayService* pPlay = GetPlayService();
    return pPlay != nullptr && pPlay->IsDeploymentPhase();
}

// Exact comparison with the two special names; SetFormationByName and FormationFits accept these
// names even when no template has them.
BOOL IsSpecialName(const CString& strName) { return strName == SBF_DEFENSE_NAME || strName == POSITION_AREA_NAME; }

// The template of that name made for the level (a platoon and a company
// template may share a name); null when none.
const CFormationPlatoonTemplate* FindTemplate(const CKDRUnits* pUnits, const CString& strName, int nLevel)
{
    // The template list is used only when the units' formations flag is set and the list pointer
    // is non-null.
    if (pUnits == nullptr || !pUnits->m_bFormations || pUnits->m_pFormations == nullptr)
        return nullptr;
    // Linear search that returns the first template matching both the name and the level.
    for (int i = 0; i < pUnits->m_pFormations->GetSize(); ++i)
    {
        const CFormationPlatoonTemplate* pTemplate = pUnits->m_pFormations->GetAt(i);
        if (pTemplate != nullptr && pTemplate->m_strName == strName && pTemplate->GetLevel() == nLevel)
            return pTemplate;
    }
    return nullptr;
}

// The position of the first separator of a menu; past the end when none.
UINT PositionOfSeparator(const CMenu* pMenu)
{
    // GetMenuItemID returns 0 for a separator, so the loop stops at the first item whose id is 0.
    UINT i = 0;
    while (i < pMenu->GetMenuItemCount() && pMenu->GetMenuItemID(static_cast<int>(i)) != 0)
        ++i;
    return i;
}

// Removes the first separator of a menu.
void RemoveSeparator(CMenu* pMenu)
{
    const UINT nPosition = PositionOfSeparator(pMenu);
    // When the menu has no separator, the loop ran to the item count and nothing is removed.
    if (nPosition < pMenu->GetMenuItemCount())
        pMenu->RemoveMenu(nPosition, MF_BYPOSITION);
}

// Appends at most MENU_NAMES_MAX names with consecutive ids; FALSE when
// there were none.
BOOL AppendNames(CMenu* pMenu, const CStringArray& names, UINT nFirstId)
{
    // For example, 25 names give 20 items with ids nFirstId to nFirstId + 19; the names past the
    // cap are dropped.
    const int nCount = std::min(names.GetSize(), MENU_NAMES_MAX);
    for (int i = 0; i < nCount; ++i)
        pMenu->AppendMenu(MF_STRING, nFirstId + static_cast<UINT>(i), names.GetAt(i));
    return nCount > 0;
}

// The mask the AI orders' category masks are compared with: a platoon of
// no category takes every order.
int CategoryMask(int nCategory) { return nCategory > 0 ? nCategory : kUnset; }

// Applies one toggle bit to the whole element through ApplyOrderToElement with an empty task-org
// list; nOn 1 sets the toggle, 0 clears it, and the result is ApplyOrderToElement's.
int SetPlatoonToggle(CKDRUnits* pUnits, CHierarchyPlatoon* pElement, DWORD dwBit, int nOn, CKDRDatabase* pDatabase,
                     CKDRGameMap* pMap)
{
    CTaskOrgArray units;
    return pUnits->ApplyOrderToElement(dwBit, &units, pElement, pDatabase, pMap, nullptr, nullptr, 1, nOn, kUnsetFloat,
                                       kUnsetFloat, kUnsetFloat);
}
}  // namespace

// ---------------------------------------------------------------------------
// Menus

namespace
{
// Fills the popup's formation, mission and SOP submenus for one layout; returns 0, with nothing
// changed, when the popup, the formations submenu, the missions submenu or a required SOP submenu
// is missing, and 1 otherwise.
int FillMenu(CHierarchyPlatoon& platoon, CMenu* pMenu, CKDRUnits* pUnits, const MenuLayout& layout)
{
    // All three submenus are looked up inside submenu 0 of the given menu.
    CMenu* pPopup = pMenu != nullptr ? pMenu->GetSubMenu(0) : nullptr;
    if (pPopup == nullptr || pUnits == nullptr)
        return 0;
    CMenu* pFormations = pPopup->GetSubMenu(layout.nFormationMenu);
    CMenu* pMissions = pPopup->GetSubMenu(layout.nMissionMenu);
    CMenu* pSOPs = pPopup->GetSubMenu(layout.nSOPMenu);
    // Only the tree layout requires the SOP submenu; for the map layout a missing one just skips
    // the SOP block.
    if (pFormations == nullptr || pMissions == nullptr || (layout.bSOPRequired && pSOPs == nullptr))
        return 0;
    // Without templates or standing orders there are no names: the lists'
    // placeholders go as they do for an element offered none.
    if (!platoon.m_bActive)
    {
        // An inactive platoon gets no formation names or special items, only the separator
        // removed.
        RemoveSeparator(pFormations);
    }
    else
    {
        // The special formations head the list, above "&None": Position
        // Area first, then SBF/Defense.
        const BOOL bTemplates = pUnits->m_bFormations && pUnits->m_pFormations != nullptr;
        // Each special item needs templates to be available as well as a matching role bit.
        if (bTemplates && (platoon.m_dwRoleFlags & SBF_DEFENSE_ROLES) != 0)
            pFormations->InsertMenu(0, MF_BYPOSITION | MF_STRING, layout.nSBFDefense, "&SBF/Defense");
        // Inserted at position 0 after SBF/Defense, which pushes SBF/Defense down to second place.
        if (bTemplates && (platoon.m_dwRoleFlags & POSITION_AREA_ROLES) != 0)
            pFormations->InsertMenu(0, MF_BYPOSITION | MF_STRING, layout.nPositionArea, "&Position Area");
        CStringArray names;
        platoon.ListFormationNames(pUnits, names);
        // The names are appended below the separator; when there are none the separator goes too.
        if (!AppendNames(pFormations, names, layout.nFirstFormation))
            RemoveSeparator(pFormations);
    }
    // This one list feeds both the mission and the SOP submenus, so their indexes line up with
    // AIOrderNameAt.
    CStringArray names;
    platoon.ListAIOrderNames(pUnits, names);
    // The short circuit means an inactive platoon never gets mission names appended.
    if (!platoon.m_bActive || !AppendNames(pMissions, names, layout.nFirstMission))
        RemoveSeparator(pMissions);
    // The SOP list is filled whether or not the platoon is active.
    if (pSOPs != nullptr)
    {
        // Drops the submenu's first item before appending the names.
        pSOPs->RemoveMenu(0, MF_BYPOSITION);
        // With no names the whole SOP submenu is removed from the popup by position, not just
        // emptied.
        if (!AppendNames(pSOPs, names, layout.nFirstSOP))
            pPopup->RemoveMenu(static_cast<UINT>(layout.nSOPMenu), MF_BYPOSITION);
    }
    return 1;
}
}  // namespace

// Appends the names of the templates for this level and category; nothing is added when templates
// are unavailable. SetFormationByIndex relies on this same order.
void CHierarchyPlatoon::ListFormationNames(const CKDRUnits* pUnits, CStringArray& names) const
{
    if (pUnits != nullptr && pUnits->m_bFormations && pUnits->m_pFormations != nullptr)
        pUnits->m_pFormations->GetNamesForLevel(GetLevel(), names, m_nCategory);
}

void CHierarchyPlatoon::ListAIOrderNames(const CKDRUnits* pUnits, CStringArray& names) const
{
    // The orders are filtered by level, by the category mask (kUnset when the category is 0 or
    // below) and by the role flags.
    if (pUnits != nullptr && pUnits->m_bSOP && pUnits->m_pSOP != nullptr)
        pUnits->m_pSOP->ListAIOrders(names, GetLevel(), CategoryMask(m_nCategory), static_cast<int>(m_dwRoleFlags));
}

// Same filling as the tree menu but with the map layout's positions and ids.
int CHierarchyPlatoon::FillMapMenu(CMenu* pMenu, CKDRUnits* pUnits) { return FillMenu(*this, pMenu, pUnits, MAP_MENU); }

int CHierarchyPlatoon::FillTreeMenu(CMenu* pMenu, CKDRUnits* pUnits)
{
    return FillMenu(*this, pMenu, pUnits, TREE_MENU);
}

// ---------------------------------------------------------------------------
// Formations

int CHierarchyPlatoon::SetFormationByIndex(int nIndex, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    // Turns a formation menu index into a name and applies it by name; returns 0 for an index no
    // name matches.
    if (m_pOrders == nullptr || pUnits == nullptr || !pUnits->m_bFormations || pUnits->m_pFormations == nullptr)
        return 0;
    CString strName;
    // The special indexes are checked before the range test, so they resolve to names without
    // consulting the template list.
    if (nIndex == FORMATION_SBF_DEFENSE || nIndex == FORMATION_POSITION_AREA)
        strName = CUnitOrder::SpecialFormationName(nIndex);
    else if (nIndex < 0)
        return 0;
    else
    {
        CStringArray names;
        pUnits->m_pFormations->GetNamesForLevel(GetLevel(), names, m_nCategory);
        // The list is rebuilt as ListFormationNames builds it; with three names, index 3 returns
        // 0.
        if (nIndex >= names.GetSize())
            return 0;
        strName = names.GetAt(nIndex);
    }
    return SetFormationByName(strName, pUnits, pMap, pDatabase);
}

int CHierarchyPlatoon::SetFormationByName(const CString& strName, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                          CKDRDatabase* pDatabase)
{
    // Clears the current formation, then builds the named one around a reference point; an empty
    // name only clears. Returns 1 whenever orders and units exist, even when the name matched
    // nothing.
    if (m_pOrders == nullptr || pUnits == nullptr)
        return 0;
    // The formation's reference point: its order keeps it as an offset
    // from the leader, so it stands where the leader stands plus that
    // offset (GetLeaderPosition); without a formation or a live leader the
    // units' middle serves.
    float fRefX = kUnsetFloat;
    float fRefY = kUnsetFloat;
    // The leader position is tried only while a formation order exists, and must succeed to be
    // used.
    const BOOL bReference = m_pOrders->GetFormationOrder() != nullptr && GetLeaderPosition(fRefX, fRefY, pUnits);
    if (!bReference)
    {
        int nCount = 0;
        // Fallback reference point; the count is not needed.
        GetAveragePosition(fRefX, fRefY, nCount, pDatabase, pUnits);
    }
    // TRUE keeps ResetFormation from re-sending the path, since the empty-name branch below
    // re-sends it itself.
    ResetFormation(pUnits, pMap, pDatabase, TRUE);
    if (strName.IsEmpty())
    {
        if (m_pPath != nullptr)
        {
            // ReceivePath takes this copy, shifts it to the platoon's position and executes it.
            const CNodeArray copy(*m_pPath);
            ReceivePath(&copy, pUnits, pMap, pDatabase, fRefX, fRefY, FALSE);
        }
    }
    else if (GetLevel() == HIERARCHY_COMPANY && FindTemplate(pUnits, strName, FORMATION_LEVEL_COMPANY) != nullptr)
    {
        pUnits->CreateCompanyFromUnits(strName, this, pMap, pDatabase, fRefX, fRefY);
    }
    else if (FindTemplate(pUnits, strName, FORMATION_LEVEL_PLATOON) != nullptr || IsSpecialName(strName))
    {
        // Platoon templates are built only at platoon level; special names are built at any level.
        // A company given a platoon-only name is left without a formation.
        if (GetLevel() == HIERARCHY_PLATOON || IsSpecialName(strName))
            pUnits->CreatePlatoonFromUnits(strName, this, pMap, pDatabase, fRefX, fRefY);
    }
    // Runs after every branch, including the one that only cleared the formation.
    ResetPath(pUnits);
    return 1;
}

// Clears the formation order and the march speed, re-applies each unit's own formation node, moves
// the path's first node to the units' average position, and re-sends the path unless bKeepPath is
// set.
int CHierarchyPlatoon::ResetFormation(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, BOOL bKeepPath)
{
    // The march speed is cleared only when there were orders to clear.
    if (m_pOrders != nullptr && m_pOrders->GetSize() > 0)
    {
        m_pOrders->ClearFormation();
        if (pUnits != nullptr)
            SetPlatoonToggle(pUnits, this, ORDER_BIT_MARCH_SPEED, 0, pDatabase, pMap);
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        CUnit* pUnit = pElement != nullptr ? pElement->GetUnit(pUnits, m_nSide) : nullptr;
        // The element's detached flag is passed on, so detached units are told apart from attached
        // ones.
        if (pUnit != nullptr)
            pUnit->ApplyFormationNode(pElement->m_bDetached, pDatabase);
    }
    if (m_pPath == nullptr)
        return 1;
    float fX = kUnsetFloat;
    float fY = kUnsetFloat;
    int nCount = 0;
    // A failed or negative average leaves the first node where it was.
    if (GetAveragePosition(fX, fY, nCount, pDatabase, pUnits) && fX >= 0.0f && fY >= 0.0f)
    {
        // An empty path, or one with a null first node, is reset to a single point at the average
        // position.
        if (m_pPath->GetSize() == 0 || m_pPath->GetAt(0) == nullptr)
            m_pPath->ResetToPoint(fX, fY, m_nSide != 0);
        else
        {
            m_pPath->GetAt(0)->m_fX = fX;
            m_pPath->GetAt(0)->m_fY = fY;
        }
    }
    // With bKeepPath FALSE the path is re-sent from a copy, and fX and fY may still be unset if no
    // average was found.
    if (!bKeepPath)
    {
        const CNodeArray copy(*m_pPath);
        ReceivePath(&copy, pUnits, pMap, pDatabase, fX, fY, FALSE);
    }
    return 1;
}

// Rebuilds the current formation from its template name; the two floats are unused and nothing
// happens without a formation order.
void CHierarchyPlatoon::ReapplyFormation(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, float,
                                         float)
{
    const CUOrdPlatoonFormation* pFormation = m_pOrders != nullptr ? m_pOrders->GetFormationOrder() : nullptr;
    if (pFormation == nullptr || pUnits == nullptr)
        return;
    // The name is copied before the call because SetFormationByName clears the formation order
    // that holds it.
    const CString strTemplate = pFormation->m_strTemplate;
    SetFormationByName(strTemplate, pUnits, pMap, pDatabase);
}

// Returns 0 for an empty name or no units; otherwise returns what PlaceFormationFromTemplate
// returns.
int CHierarchyPlatoon::PlaceByFormationTemplate(const CString& strName, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                                CKDRDatabase* pDatabase)
{
    if (strName.IsEmpty() || pUnits == nullptr)
        return 0;
    return pUnits->PlaceFormationFromTemplate(strName, this, pMap, pDatabase);
}

// ---------------------------------------------------------------------------
// AI orders

int CHierarchyPlatoon::IssueAIOrderByName(const CString& strName, const CString& strAlternative, CKDRUnits* pUnits,
                                          CKDRGameMap* pMap, CKDRDatabase*)
{
    // Opens an AI order's edit sheet for the platoon rather than assigning the order at once.
    if (m_pOrders == nullptr || pUnits == nullptr || !pUnits->m_bSOP)
        return 0;
    // The alternative name is tried only when the first name finds nothing.
    const CUOrdAIOrder* pOrder = CKDRUnits::FindAIOrderByName(pUnits->m_pSOP, strName);
    if (pOrder == nullptr)
        pOrder = CKDRUnits::FindAIOrderByName(pUnits->m_pSOP, strAlternative);
    // The platoon's level is ANDed with the order's echelon mask, so an order not made for this
    // echelon returns 0.
    if (pOrder == nullptr || (pOrder->m_nEchelonMask & GetLevel()) == 0)
        return 0;
    float fX = 0.0f;
    float fY = 0.0f;
    // If no leader position is found, the sheet opens at 0, 0.
    GetLeaderPosition(fX, fY, pUnits);
    // A TACSOP: its sheet saves the order for the platoon.
    return pUnits->BeginAIOrderEdit(pOrder, this, fX, fY, pMap, TRUE) != 0 ? 1 : 0;
}

namespace
{
// The name of the AI order at a menu index of the level's list; empty.
CString AIOrderNameAt(const CHierarchyPlatoon& platoon, int nIndex, const CKDRUnits* pUnits)
{
    // Indexes the same list the mission menu shows, so a menu position maps straight to its order
    // name; empty for a negative or too-large index.
    if (nIndex < 0)
        return CString();
    CStringArray names;
    platoon.ListAIOrderNames(pUnits, names);
    return nIndex < names.GetSize() ? names.GetAt(nIndex) : CString();
}
}  // namespace

int CHierarchyPlatoon::IssueAIOrderByIndex(int nIndex, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    const CString strName = AIOrderNameAt(*this, nIndex, pUnits);
    // An index that names nothing returns 0 and no alternative name is tried.
    return strName.IsEmpty() ? 0 : IssueAIOrderByName(strName, CString(), pUnits, pMap, pDatabase);
}

// Assigns an order straight away, without the edit sheet; an empty name removes the platoon's AI
// orders and returns 1.
int CHierarchyPlatoon::AssignAIOrderByName(const CString& strName, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                           CKDRDatabase*)
{
    if (m_pOrders == nullptr || pUnits == nullptr)
        return 0;
    if (strName.IsEmpty())
    {
        RemoveAIOrders();
        return 1;
    }
    // Without the SOP flag no order is looked up and the call returns 0.
    const CUOrdAIOrder* pOrder = pUnits->m_bSOP ? CKDRUnits::FindAIOrderByName(pUnits->m_pSOP, strName) : nullptr;
    if (pOrder == nullptr || (pOrder->m_nEchelonMask & GetLevel()) == 0)
        return 0;
    float fX = 0.0f;
    float fY = 0.0f;
    GetLeaderPosition(fX, fY, pUnits);
    // As in IssueAIOrderByName, a missing leader position leaves the order placed at 0, 0.
    return pUnits->AssignAIOrder(pOrder, this, fX, fY, pMap) != 0 ? 1 : 0;
}

// Unlike IssueAIOrderByIndex, a negative index here clears the missions and returns 1.
int CHierarchyPlatoon::AssignAIOrderByIndex(int nIndex, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    if (nIndex < 0)
        return AssignAIOrderByName(CString(), pUnits, pMap, pDatabase);
    const CString strName = AIOrderNameAt(*this, nIndex, pUnits);
    return strName.IsEmpty() ? 0 : AssignAIOrderByName(strName, pUnits, pMap, pDatabase);
}

// Returns 1 when the current order is kept or the new one starts; 0 when pointers are null or the
// replacement fails to start.
int CHierarchyPlatoon::SetAIOrder(const CUOrdAIOrder* pOrder, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                  CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    if (pOrder == nullptr || m_pOrders == nullptr)
        return 0;
    // Recorded before the keep check, so a repeated order is recorded too.
    RecordAIOrderGiven(pOrder);
    if (KeepsAIOrder(pOrder, pUnits, pMap, pDatabase, pObstacles, pHoles))
        return 1;
    return ReplaceAIOrder(pOrder, pUnits, pMap, pDatabase, pObstacles, pHoles);
}

BOOL CHierarchyPlatoon::KeepsAIOrder(const CUOrdAIOrder* pOrder, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                     CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // The same mission with other data (a new objective, another force)
    // is a new mission: only the very same one goes on.
    CUOrdAIOrder* pCurrent = m_pOrders != nullptr ? m_pOrders->GetAIOrder() : nullptr;
    // Start runs only after the name and data match; if it fails, SetAIOrder falls through to
    // ReplaceAIOrder.
    return pCurrent != nullptr && pOrder != nullptr && pCurrent->m_strName == pOrder->m_strName &&
           pCurrent->HasSameData(*pOrder) && pCurrent->Start(this, pUnits, pObstacles, pHoles, pDatabase, pMap) != 0;
}

int CHierarchyPlatoon::ReplaceAIOrder(const CUOrdAIOrder* pOrder, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                      CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // The old order goes first, so the platoon holds at most the new one.
    m_pOrders->RemoveAIOrders();
    // The stored order, not the argument, is started and later removed on failure.
    CUOrdAIOrder* pGiven = m_pOrders->SetAIOrder(pOrder);
    if (pGiven == nullptr)
        return 0;
    if (pGiven->Start(this, pUnits, pObstacles, pHoles, pDatabase, pMap) != 0)
        return 1;
    // A mission that could not start is not kept (its first phase's start
    // orders have run all the same).
    m_pOrders->RemoveAIOrders();
    return 0;
}

// ---------------------------------------------------------------------------
// Paths

int CHierarchyPlatoon::ExecutePath(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, float fX, float fY,
                                   BOOL bNoReformation)
{
    // Returns 0 without units, map, database or path, and 1 otherwise.
    if (pUnits == nullptr || pMap == nullptr || pDatabase == nullptr || m_pPath == nullptr)
        return 0;
    BOOL* pPresent = nullptr;
    // pPresent is set by the call and tells whether the side's hierarchy is present.
    CHierarchyArray* pHierarchy = pUnits->GetHierarchyArray(m_nSide, pPresent);
    // Re-forming and the company event happen only while the path is neither being added to nor
    // moved, and the hierarchy is present.
    const BOOL bFresh = !m_pPath->m_bAdding && !m_pPath->m_bMoving && pHierarchy != nullptr && pPresent != nullptr &&
                        *pPresent;
    const CNode* pFirst = m_pPath->GetSize() > 0 ? m_pPath->GetAt(0) : nullptr;
    // A stop on the first node decides the stop toggle, the march speed and the symbol further
    // down.
    const BOOL bFirstStop = pFirst != nullptr && pFirst->HasStop();
    // Cleared only when a formation will place the units itself.
    BOOL bHandOut = TRUE;
    if (bFresh)
    {
        if (!bNoReformation)
        {
            // The march speed is dropped before re-forming, and the hand-out branch sets it again
            // for a path that leads on.
            SetPlatoonToggle(pUnits, this, ORDER_BIT_MARCH_SPEED, 0, pDatabase, pMap);
            // A platoon of a company in formation leaves the company's
            // watch: whatever waited for its units waits no longer.
            CHierarchyCompany* pCompany = nullptr;
            // The platoon must be the very one found by its name; a mere name match in another
            // place does not count.
            const CUnitOrderArray* pCompanyOrders =
                GetLevel() == HIERARCHY_PLATOON && pHierarchy->FindPlatoonByName(m_strName, pCompany) == this &&
                        pCompany != nullptr
                    ? pCompany->m_pOrders
                    : nullptr;
            if (pCompanyOrders != nullptr && pCompanyOrders->GetFormationOrder() != nullptr)
                pHierarchy->OfferElementsEvent(UNIT_EVENT_NEW_PATH, *this, pUnits, pMap, pDatabase);
        }
        const CUOrdPlatoonFormation* pFormation = m_pOrders != nullptr ? m_pOrders->GetFormationOrder() : nullptr;
        if (pFormation != nullptr && m_pPath->GetSize() > 0)
        {
            const BOOL bSpecial = pFormation->IsSpecial();
            // Cases: a normal formation, or a special one during deployment, is re-formed; a
            // special formation outside deployment lets each unit take the path instead.
            if (!(bSpecial && !IsDeployment()))
            {
                bHandOut = FALSE;
                // With bNoReformation the units are neither re-formed nor handed the path.
                if (!bNoReformation)
                {
                    const CString strTemplate = pFormation->m_strTemplate;
                    // Copied because SetFormationByName clears the formation order that holds the
                    // name.
                    SetFormationByName(strTemplate, pUnits, pMap, pDatabase);
                }
            }
            // Applies to special formations in both of those cases.
            if (bSpecial && !bFirstStop)
                StopUnits(pUnits, pDatabase);
        }
    }
    if (bHandOut)
    {
        // Every unit takes the path from its own place.
        const float fStartX = pFirst != nullptr ? pFirst->m_fX : 0.0f;
        const float fStartY = pFirst != nullptr ? pFirst->m_fY : 0.0f;
        for (int i = 0; i < GetSize(); ++i)
        {
            const CHierarchyElement* pElement = GetElement(i);
            if (pElement == nullptr || !pElement->IsAvailable())
                continue;
            CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
            if (!IsLiveUncarried(pUnit))
                continue;
            // The unit's own path is reset to its current place before the offset path is laid on
            // it.
            pUnit->m_pPath->ResetToPoint(pUnit->m_fX, pUnit->m_fY, m_nSide != 0);
            pUnit->PlaceInFormation(m_pPath, pUnit->m_fX - fStartX, pUnit->m_fY - fStartY, pMap);
            pUnit->SyncStopWithPath(pDatabase);
        }
        if (m_pOrders != nullptr)
            m_pOrders->RemoveConditionalStarts(kUnset);
        if (m_pPath->GetSize() > 0)
        {
            CTaskOrgArray units;
            FillUnitList(&units, FALSE);
            // The stop toggle is set on when the first node holds a stop and off otherwise, for
            // every unit on the list.
            pUnits->ToggleOrderForSelection(&units, ORDER_BIT_STOP, pDatabase, pMap, TRUE, bFirstStop, fX, fY,
                                            kUnsetFloat);
            // A single-node path, or one starting with a stop, leaves the march speed and sprint
            // as they are.
            if (m_pPath->GetSize() > 1 && !bFirstStop)
            {
                // With bNoReformation the march speed is not turned on, but the sprint still ends.
                if (!bNoReformation)
                    SetPlatoonToggle(pUnits, this, ORDER_BIT_MARCH_SPEED, 1, pDatabase, pMap);
                SetPlatoonToggle(pUnits, this, ORDER_BIT_SPRINT, 0, pDatabase, pMap);
            }
        }
    }
    // The symbol follows the first node's stop on every path through this method.
    SetSymbolStopped(bFirstStop);
    return 1;
}

// Takes a copy of the given path as the platoon's own and executes it; returns 0 for a null or
// empty path.
int CHierarchyPlatoon::PlanPath(const CNodeArray* pPath, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                float fX, float fY)
{
    // Passing the platoon's own path is refused, since it would be deleted below before being
    // copied.
    if (pPath == nullptr || pPath->GetSize() == 0 || pPath == m_pPath)
        return 0;
    delete m_pPath;
    // The platoon owns m_pPath and deletes it when a new plan replaces it.
    m_pPath = new CNodeArray(*pPath);
    return ExecutePath(pUnits, pMap, pDatabase, fX, fY, FALSE);
}

// Copies a path onto the platoon's position and executes it; returns 0 when the platoon has no
// non-negative position or the copy fails.
int CHierarchyPlatoon::ReceivePath(const CNodeArray* pPath, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                   CKDRDatabase* pDatabase, float fX, float fY, BOOL bFromStart)
{
    float fPosX = kUnsetFloat;
    float fPosY = kUnsetFloat;
    GetPosition(fPosX, fPosY, pUnits);
    if (pPath == nullptr || m_pPath == nullptr || fPosX < 0.0f || fPosY < 0.0f)
        return 0;
    const CNodeArray given(*pPath);  // the given path may be this one
    // bFromStart chooses CopyWithStart, otherwise CopyOffset; both take the platoon's position.
    const BOOL bCopied =
        bFromStart ? m_pPath->CopyWithStart(given, fPosX, fPosY, pMap) : m_pPath->CopyOffset(given, fPosX, fPosY, pMap);
    if (!bCopied)
        return 0;
    return ExecutePath(pUnits, pMap, pDatabase, fX, fY, FALSE);
}

// Moves the path so its first node sits at the platoon's position, then re-executes it only if
// that changed anything that matters.
int CHierarchyPlatoon::ShiftPath(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, float fX2, float fY2,
                                 BOOL bSkip)
{
    if (pUnits == nullptr || pMap == nullptr || pDatabase == nullptr || m_pPath == nullptr ||
        m_pPath->GetSize() == 0 || m_pPath->GetAt(0) == nullptr)
        return 0;
    // bSkip returns success without moving the path.
    if (bSkip)
        return 1;
    float fX = kUnsetFloat;
    float fY = kUnsetFloat;
    // A platoon without a position keeps its path where it is.
    if (!GetPosition(fX, fY, pUnits))
        return 0;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    if (CNodeArray::GetMapSize(pMap, fWidth, fHeight))
    {
        // When the map size is known the position is clamped into it; with a width of 5000, an x
        // of 5100 becomes 5000 and -3 becomes 0.
        fX = std::clamp(fX, 0.0f, fWidth);
        fY = std::clamp(fY, 0.0f, fHeight);
    }
    const double dBefore = m_pPath->GetFirstLegHeading();
    // The offset is the distance from the first node to the platoon's position, so the whole path
    // moves by it.
    m_pPath->Offset(fX - m_pPath->GetAt(0)->m_fX, fY - m_pPath->GetAt(0)->m_fY, pMap);
    const double dAfter = m_pPath->GetFirstLegHeading();
    const CUOrdPlatoonFormation* pFormation = m_pOrders != nullptr ? m_pOrders->GetFormationOrder() : nullptr;
    const BOOL bSpecial = pFormation != nullptr && pFormation->IsSpecial();
    // If the first leg's heading is unchanged and the formation is not special, only the AI order
    // is restarted and the path is not re-executed.
    if (dBefore == dAfter && !bSpecial)
    {
        RestartAIOrder(pUnits, pMap, pDatabase, nullptr, nullptr);
        return 1;
    }
    return ExecutePath(pUnits, pMap, pDatabase, fX2, fY2, FALSE);
}

// Halts the platoon: units on the list stop at once, while each named group gets a hold-request
// start time on its first node and a stopped symbol.
int CHierarchyPlatoon::StopUnits(CKDRUnits* pUnits, CKDRDatabase* pDatabase)
{
    if (pUnits == nullptr)
        return 0;
    CTaskOrgArray units;
    // TRUE here, where ExecutePath and GetUnitListValue pass FALSE to FillUnitList.
    FillUnitList(&units, TRUE);
    for (int i = 0; i < units.GetSize(); ++i)
    {
        const CTaskOrg* pEntry = units.GetAt(i);
        if (pEntry == nullptr)
            continue;
        if (pEntry->GetType() == TASKORG_KIND_UNIT)
        {
            if (CUnit* pUnit = pUnits->GetUnit(pEntry->m_nUnit, pEntry->m_nArray, m_nSide))
                pUnit->Stop(pDatabase);
            continue;
        }
        // Entries that are neither units nor named hierarchy entries are skipped.
        const auto* pNamed = dynamic_cast<const CHierarchyTaskOrg*>(pEntry);
        CHierarchyPlatoon* pGroup = pNamed != nullptr ? pUnits->FindElementByName(pNamed->m_strName) : nullptr;
        if (pGroup == nullptr)
            continue;
        // A group with an empty path, or a null first node, still gets its symbol set to stopped.
        if (pGroup->m_pPath != nullptr && pGroup->m_pPath->GetSize() > 0 && pGroup->m_pPath->GetAt(0) != nullptr)
            pGroup->m_pPath->GetAt(0)->SetStartTime(pGroup->m_nSide != 0, CTimeSpan(START_TIME_HOLD_REQUEST));
        pGroup->SetSymbolStopped(TRUE);
    }
    return 1;
}

// Clears the stop on the first node of each live, uncarried, available unit; returns 1 if any stop
// was cleared and 0 otherwise.
int CHierarchyPlatoon::ClearStops(CKDRUnits* pUnits)
{
    int nCleared = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || !pElement->IsAvailable())
            continue;
        CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
        if (!IsLiveUncarried(pUnit) || pUnit->m_pPath->GetSize() == 0 || pUnit->m_pPath->GetAt(0) == nullptr ||
            !pUnit->m_pPath->GetAt(0)->HasStop())
            continue;
        pUnit->ClearStop(nullptr, FALSE);
        nCleared = 1;
    }
    return nCleared;
}

// Adds up the default suppress radius of each available unit; the two floats are unused. Units of
// 50, 50 and 100 give 200.
float CHierarchyPlatoon::SumDefaultSuppressRadius(CKDRUnits* pUnits, CKDRDatabase* pDatabase, float, float) const
{
    float fSum = 0.0f;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        const CUnit* pUnit =
            pElement != nullptr && pElement->IsAvailable() ? pElement->GetUnit(pUnits, m_nSide) : nullptr;
        if (pUnit != nullptr)
            fSum += pUnit->GetDefaultSuppressRadius(pDatabase);
    }
    return fSum;
}

// The int argument is unused; the value comes from the units on the FALSE unit list.
int CHierarchyPlatoon::GetUnitListValue(int, CKDRUnits* pUnits, CKDRDatabase* pDatabase)
{
    if (pUnits == nullptr)
        return 0;
    CTaskOrgArray units;
    FillUnitList(&units, FALSE);
    return pUnits->GetUnitListVehicleValue(&units, pDatabase);
}

// ---------------------------------------------------------------------------
// Node orders and node formations

namespace
{
// Whether a node formation names a template of the level or a special
// formation (an empty name clears the formation).
BOOL FormationFits(const CKDRUnits* pUnits, const CString& strName, int nLevel)
{
    // An empty name fits, so a node may clear the formation.
    return strName.IsEmpty() || IsSpecialName(strName) || FindTemplate(pUnits, strName, nLevel) != nullptr;
}
}  // namespace

// Applies a node's orders: each toggle is applied to the whole platoon once and removed from the
// node, then the first fitting formation order is applied. Returns 1 whenever the node has orders
// and units exist.
int CHierarchyPlatoon::ApplyNodeOrders(CNode* pNode, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    if (pNode == nullptr || pNode->m_pOrders == nullptr || pUnits == nullptr)
        return 0;
    CNodeOrderArray* pOrders = pNode->m_pOrders;
    // Walks backwards because RemoveAt shifts the later entries down.
    for (int i = pOrders->GetSize() - 1; i >= 0; --i)
    {
        const auto* pToggle = dynamic_cast<const CNOrdToggleOrder*>(pOrders->GetAt(i));
        if (pToggle == nullptr)
            continue;
        const DWORD dwBit = pToggle->m_dwToggle;
        const int nOn = pToggle->m_bOn ? 1 : 0;
        pOrders->RemoveAt(i);
        SetPlatoonToggle(pUnits, this, dwBit, nOn, pDatabase, pMap);
    }
    // Only the first fitting formation is applied; later formation orders stay on the node.
    for (int i = 0; i < pOrders->GetSize(); ++i)
    {
        const auto* pFormation = dynamic_cast<const CNOrdFormationOrder*>(pOrders->GetAt(i));
        if (pFormation == nullptr || !FormationFits(pUnits, pFormation->m_strFormation, GetLevel()))
            continue;
        const CString strName = pFormation->m_strFormation;
        SetFormationByName(strName, pUnits, pMap, pDatabase);
        return 1;
    }
    return 1;
}

// Without a formation order the platoon follows its lead unit's path, and takes up a formation
// found on the lead's first node; in every other case the path is only reset.
int CHierarchyPlatoon::ApplyNodeFormations(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                           CKDRObstacles*, CKDRHoles*)
{
    if (pUnits == nullptr || m_pPath == nullptr)
        return 0;
    if (m_pOrders == nullptr || m_pOrders->GetFormationOrder() == nullptr)
    {
        CUnit* pLead = GetLeadUnit(pUnits);
        if (pLead != nullptr && pLead->m_pPath != nullptr && pLead->m_pPath->GetSize() > 0)
        {
            // The platoon's path is its lead's, every node, so that it is
            // drawn and headed as the lead goes; copied only when it changed.
            m_pPath->FollowPath(*pLead->m_pPath);
            CNode* pLeadFirst = pLead->m_pPath->GetAt(0);
            // Only the lead's first node is searched for a formation order.
            const auto* pFormation = pLeadFirst != nullptr ? dynamic_cast<const CNOrdFormationOrder*>(
                                                                 pLeadFirst->m_pOrders->FindOfType(NORD_FORMATION))
                                                           : nullptr;
            if (pFormation != nullptr && FormationFits(pUnits, pFormation->m_strFormation, GetLevel()))
            {
                const CString strName = pFormation->m_strFormation;
                // The copy is taken before the order is removed, so only the name kept above still
                // carries it.
                CNodeArray second(*pLead->m_pPath);
                // The lead vehicle's own node keeps no formation to meet again.
                pLeadFirst->m_pOrders->RemoveOfType(NORD_FORMATION);
                second.GetAt(0)->m_pOrders->RemoveOfType(NORD_FORMATION);
                // The formation is set first, then the copied path is sent through ReceivePath
                // with unset coordinates.
                SetFormationByName(strName, pUnits, pMap, pDatabase);
                ReceivePath(&second, pUnits, pMap, pDatabase, kUnsetFloat, kUnsetFloat, FALSE);
                return 1;
            }
        }
    }
    // Reached when a formation exists, there is no usable lead path, or the lead's first node
    // holds no fitting formation.
    ResetPath(pUnits);
    return 1;
}

// ---------------------------------------------------------------------------
// Recalling detached elements

void CHierarchyPlatoon::GiveRouteToElement(CHierarchyElement* pElement, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                           CKDRDatabase* pDatabase)
{
    // Gives a recalled unit the platoon's toggles and, when there is no formation, the platoon's
    // path as its route.
    CUnit* pUnit = pElement != nullptr ? pElement->GetUnit(pUnits, m_nSide) : nullptr;
    if (pUnit == nullptr || m_pOrders == nullptr)
        return;
    // The unit takes the platoon's toggles.
    for (int i = 0; i < m_pOrders->GetSize(); ++i)
    {
        const CUnitOrder* pOrder = m_pOrders->GetAt(i);
        // Only orders that carry the toggle flag are copied.
        if (pOrder == nullptr || (pOrder->GetOrderType() & UORD_TOGGLE) == 0)
            continue;
        const int nToggle = CUnitOrder::OrderCodeToToggle(pOrder->GetOrderType());
        // Toggles of 0 or below are skipped, as is the march speed, which is set for the whole
        // platoon further down.
        if (nToggle > 0 && static_cast<DWORD>(nToggle) != ORDER_BIT_MARCH_SPEED)
            pUnit->SetOrderState(static_cast<DWORD>(nToggle), pDatabase, TRUE, FALSE);
    }
    // With a formation the unit gets no route here; ReapplyFormation places it when all detached
    // elements are recalled.
    if (m_pOrders->GetFormationOrder() == nullptr && HasPath())
    {
        pUnit->SetRoute(m_pPath, pDatabase, pMap, FALSE);
        // Re-applied to the platoon so the recalled unit joins the march speed.
        if (HasOrderOfType(ORDER_BIT_MARCH_SPEED))
            SetPlatoonToggle(pUnits, this, ORDER_BIT_MARCH_SPEED, 1, pDatabase, pMap);
    }
}

// Re-attaches each detached element whose Refresh returns 1, then refreshes the unit lists and the
// path; the int is unused and the result is always 1.
int CHierarchyPlatoon::RecallDetached(CHierarchyArray* pHierarchy, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                      CKDRDatabase* pDatabase, int)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyElement* pElement = GetElement(i);
        if (pElement != nullptr && pElement->m_bDetached && pElement->Refresh(pHierarchy, pUnits, GetLevel()) == 1)
            GiveRouteToElement(pElement, pUnits, pMap, pDatabase);
    }
    RefreshUnitLists(pUnits);
    ResetPath(pUnits);
    return 1;
}

int CHierarchyPlatoon::RecallAllDetached(CHierarchyArray* pHierarchy, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                         CKDRDatabase* pDatabase, int nLevel)
{
    // The formation is rebuilt after all elements are back, so it takes in the recalled units.
    const int nResult = RecallDetached(pHierarchy, pUnits, pMap, pDatabase, nLevel);
    ReapplyFormation(pUnits, pMap, pDatabase, kUnsetFloat, kUnsetFloat);
    return nResult;
}

// Recalls only the first element with that name and returns its Refresh result, or 0 when no
// element has the name; the lists, path and formation are refreshed only when Refresh returns 1.
int CHierarchyPlatoon::RecallDetachedByName(const CString& strName, CHierarchyArray* pHierarchy, CKDRUnits* pUnits,
                                            CKDRGameMap* pMap, CKDRDatabase* pDatabase, int)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || pElement->m_strName != strName)
            continue;
        const int nResult = pElement->Refresh(pHierarchy, pUnits, GetLevel());
        if (nResult == 1)
        {
            GiveRouteToElement(pElement, pUnits, pMap, pDatabase);
            RefreshUnitLists(pUnits);
            ResetPath(pUnits);
            ReapplyFormation(pUnits, pMap, pDatabase, kUnsetFloat, kUnsetFloat);
        }
        return nResult;
    }
    return 0;
}
