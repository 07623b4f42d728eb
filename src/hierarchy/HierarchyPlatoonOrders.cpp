// The platoon level: orders, paths, the tree, the markers and the leader
// (slots 37 to 94 of the shared table and the container operations).

#include "hierarchy/HierarchyPlatoon.h"

#include "ai/UOrdAIOrder.h"
#include "database/KDRDatabase.h"
#include "database/VCapIndirectFire.h"
#include "database/VCapKinds.h"
#include "database/Vehicle.h"
#include "database/VehicleCapability.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchySupport.h"
#include "mission/ConditionKinds.h"
#include "orders/FormationOrder.h"
#include "orders/FormationTemplateArray.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "orders/UnitOrderArray.h"
#include "platform/core/Unset.h"
#include "platform/ui/Display.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeinfo>

using namespace hierarchy;

namespace
{
// Unit toggle bits of the fire controls.
constexpr DWORD UNIT_FC_MAX_RANGE = 0x80;
constexpr DWORD UNIT_FC_FIELD_OF_FIRE = 0x100;

// The two catalogue markers drawn at the leader's offset position: the first by DrawUnitSymbol
// once the action tests pass, the second by DrawCircleSymbol with no action test.
const char* const FUNCTION_UNIT_MARKER = "Function Unit Yellow";
const char* const FUNCTION_CIRCLE_MARKER = "Function Circle Blue";

// At most this many conditional starts fire in one check: each fired start
// is removed, so a set can hold no more, but a start that would not go must
// not hold the game loop.
constexpr int MAX_STARTS_PER_CHECK = 64;

// The formation order's offset, 0, 0 without one.
void FormationOffset(const CUnitOrderArray* pOrders, float& fX, float& fY)
{
    // The outputs are zeroed first, so a null order list or a list without a formation order
    // yields an offset of 0, 0 rather than leaving the caller's values in place.
    fX = 0.0f;
    fY = 0.0f;
    const CUOrdPlatoonFormation* pFormation = pOrders != nullptr ? pOrders->GetFormationOrder() : nullptr;
    if (pFormation != nullptr)
        pFormation->GetOffset(fX, fY);
}

// Draws a catalogue marker at a map point and lets it go again.
void DrawMarkerAt(const char* name, float fX, float fY, CKDRGameMap* pMap)
{
    // The unique_ptr owns the loaded sprite and deletes it on return, whether or not it was drawn;
    // a failed load draws nothing.
    std::unique_ptr<CSprite> pMarker(LoadCatalogueSprite(name));
    if (pMarker != nullptr)
        DrawSpriteAtMapPoint(pMarker.get(), fX, fY, pMap);
}
}  // namespace

// ---------------------------------------------------------------------------
// Slots 37 to 41: AI orders

void CHierarchyPlatoon::RemoveAIOrders()
{
    if (m_pOrders != nullptr)
        m_pOrders->RemoveAIOrders();
}

BOOL CHierarchyPlatoon::HasAIOrderNamed(const CString& strName) const
{
    return m_pOrders != nullptr && m_pOrders->HasAIOrderNamed(strName);
}

// ---------------------------------------------------------------------------
// Slots 42 to 54: the map symbols (50 is the unit list)

void CHierarchyPlatoon::SetSymbolStopped(BOOL) {}

// Returns 0 only for a null list and 1 otherwise, even when no element was added. The list's side
// is set on every fill.
int CHierarchyPlatoon::FillUnitList(CTaskOrgArray* pList, BOOL bWithName) const
{
    if (pList == nullptr)
        return 0;
    // A plain list that starts empty (the roads of the orders fill one for
    // every platoon on every pass) holds no unit but those this fill adds:
    // a unit is looked for in it only when one added before may have had
    // its words, told by a bit of its words that no earlier unit set.
    const bool bFreshPlainList = pList->GetSize() == 0 && typeid(*pList) == typeid(CTaskOrgArray);
    pList->m_nSide = m_nSide;
    // The named entry is added once per list. When AddUnique returns kUnset the list did not take
    // the new entry, so it is deleted here.
    if (bWithName && pList->FindHierarchyTaskOrg(m_strName) == kUnset)
    {
        auto* pNamed = new CHierarchyTaskOrg;
        pNamed->m_strName = m_strName;
        if (pList->AddUnique(pNamed) == kUnset)
            delete pNamed;
    }
    // A 64-bit filter over the words seen so far in this fill. A clear bit proves that no earlier
    // unit in this fill had these words. Because the list began empty, the search can then be
    // skipped.
    std::uint64_t nWordBitsSeen = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || !pElement->IsAvailable())
            continue;
        if (!bFreshPlainList)
        {
            pElement->AddToTaskOrg(pList);
            continue;
        }
        // CHierarchyElement::AddToTaskOrg's work (GetElement answers that
        // class only), its search left out where it cannot find anything.
        const unsigned nWords =
            static_cast<unsigned>(pElement->m_nUnit) + 31U * static_cast<unsigned>(pElement->m_nArray);
        // Words are folded to 0..63, so words 64 and 0 share bit 0. A shared bit only costs a
        // search.
        const std::uint64_t nWordBit = std::uint64_t{1} << (nWords & 63U);
        // The search runs only when the bit is already set. It is called through the base class
        // qualification, so no override of FindTaskOrg is used.
        if ((nWordBitsSeen & nWordBit) == 0 ||
            pList->CTaskOrgArray::FindTaskOrg(pElement->m_nUnit, pElement->m_nArray) == kUnset)
            pList->Add(pList->NewEntry(pElement->m_nUnit, pElement->m_nArray));
        // The bit is set after the test, so the first unit with any given words never searches.
        nWordBitsSeen |= nWordBit;
    }
    return 1;
}

void CHierarchyPlatoon::RefreshUnitLists(CKDRUnits*) {}


// ---------------------------------------------------------------------------
// Slots 55 to 63: elements, tree items, positions

CHierarchyElement* CHierarchyPlatoon::FindElementByName(const CString& strName, BOOL bRemove)
{
    // The first element with the name wins; null entries are skipped. With bRemove, the element is
    // taken out through RemoveAtNoDelete before its pointer is returned.
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || pElement->m_strName != strName)
            continue;
        if (bRemove)
            RemoveAtNoDelete(i);
        return pElement;
    }
    return nullptr;
}

// The image is the name's entry times TREE_IMAGES_PER_NAME, plus fixed offsets for marked and
// detached. Example: entry 2, marked and not active gives 2 * TREE_IMAGES_PER_NAME +
// TREE_IMAGE_MARKED + TREE_IMAGE_DETACHED. An unknown name falls back to base 0.
int CHierarchyPlatoon::GetTreeImage(const CStringArray& names) const
{
    // Built the same way as in CollectSymbolNames, so the index found matches the order in which
    // that method filled the array.
    const int nEntry = IndexOfName(names, m_strSymbolType + GetSymbolSuffix());
    int nImage = nEntry >= 0 ? TREE_IMAGES_PER_NAME * nEntry : 0;
    if (m_bMarked)
        nImage += TREE_IMAGE_MARKED;
    if (!m_bActive)
        nImage += TREE_IMAGE_DETACHED;
    return nImage;
}

HTREEITEM CHierarchyPlatoon::InsertTreeItems(CTreeCtrl* pTree, const CStringArray& names, HTREEITEM hParent)
{
    if (pTree == nullptr)
        return nullptr;
    const int nImage = GetTreeImage(names);
    // The handle is kept for SetTreeItemHandle. Each element is inserted under it, at this
    // container's level.
    m_hTreeItem = pTree->InsertItem(m_strName, nImage, nImage, hParent, TVI_LAST);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyElement* pElement = GetElement(i))
            pElement->InsertTreeItem(pTree, names, m_hTreeItem, GetLevel());
    }
    return m_hTreeItem;
}

// Appends each symbol name once, keeping first-seen order, which is the index GetTreeImage uses.
// Element names always take SYMBOL_SUFFIX_VEHICLE. Null elements are skipped, but unavailable ones
// still add their names.
void CHierarchyPlatoon::CollectSymbolNames(CStringArray& names) const
{
    const CString strOwn = m_strSymbolType + GetSymbolSuffix();
    if (IndexOfName(names, strOwn) < 0)
        names.Add(strOwn);
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr)
            continue;
        const CString strName = pElement->m_strSymbolType + SYMBOL_SUFFIX_VEHICLE;
        if (IndexOfName(names, strName) < 0)
            names.Add(strName);
    }
}

// Averages the positions of available, live, uncarried units. Pass 0 counts only units whose role
// flags map to a nonzero category; pass 1 runs, over all units, only when pass 0 found none.
// Example: category units at (0,0), (10,0) and (20,30) give (10,10), count 3. With no unit at all,
// the result is 0, 0, count 0, and the return is 0.
int CHierarchyPlatoon::GetAveragePosition(float& fX, float& fY, int& nCount, CKDRDatabase* pDatabase,
                                          CKDRUnits* pUnits) const
{
    fX = 0.0f;
    fY = 0.0f;
    nCount = 0;
    // Vehicles of a role category first; only when there are none, all.
    for (int pass = 0; pass < 2 && nCount == 0; ++pass)
    {
        // The sums start fresh on each pass. nCount is still 0 on entering pass 1, since the loop
        // runs only while it is.
        float fSumX = 0.0f;
        float fSumY = 0.0f;
        for (int i = 0; i < GetSize(); ++i)
        {
            const CHierarchyElement* pElement = GetElement(i);
            if (pElement == nullptr || !pElement->IsAvailable())
                continue;
            const CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
            if (!IsLiveUncarried(pUnit))
                continue;
            if (pass == 0 && CVehicle::RoleFlagsToCategory(RoleFlagsOf(pUnit, pDatabase)) == 0)
                continue;
            fSumX += pUnit->m_fX;
            fSumY += pUnit->m_fY;
            ++nCount;
        }
        if (nCount > 0)
        {
            fX = fSumX / static_cast<float>(nCount);
            fY = fSumY / static_cast<float>(nCount);
        }
    }
    return nCount > 0 ? 1 : 0;
}

// Returns kUnset when no element has the name. NameExists relies on that.
int CHierarchyPlatoon::IndexOfElementByName(const CString& strName) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement != nullptr && pElement->m_strName == strName)
            return i;
    }
    return kUnset;
}

// The first leg's heading wins when the path has at least two nodes and the heading is set.
// Otherwise the leader unit's heading is used, and 0 when there is no living leader unit.
// GetLeaderElement may clear stale leader flags on the way.
float CHierarchyPlatoon::GetHeading(CKDRUnits* pUnits)
{
    if (m_pPath != nullptr && m_pPath->GetSize() >= 2)
    {
        const double dHeading = m_pPath->GetFirstLegHeading();
        if (dHeading != kUnsetFloat)
            return static_cast<float>(dHeading);
    }
    const CHierarchyElement* pLeader = GetLeaderElement();
    const CUnit* pUnit = pLeader != nullptr ? pLeader->GetUnit(pUnits, m_nSide) : nullptr;
    return pUnit != nullptr && !pUnit->m_bDestroyed ? pUnit->m_fHeading : 0.0f;
}

// Keeps the function sprite in step with the formation icon name. With no orders, or with
// formations off, the sprite is freed and the name emptied, so a later call reloads it. Returns
// nonzero only when a new sprite has just loaded.
int CHierarchyPlatoon::LoadSymbolSprite(CKDRUnits* pUnits)
{
    const CFormationTemplateArray* pTemplates =
        pUnits != nullptr && pUnits->m_bFormations ? pUnits->m_pFormations : nullptr;
    if (m_pOrders == nullptr || pTemplates == nullptr)
    {
        delete m_apSprites[FUNCTION_SPRITE];
        m_apSprites[FUNCTION_SPRITE] = nullptr;
        m_abSprites[FUNCTION_SPRITE] = FALSE;
        m_strSymbolName.Empty();
        return 0;
    }
    const CString strName = m_pOrders->GetFormationIconName(pTemplates, GetLevel());
    // Same icon name with a sprite already held: nothing to do. A failed earlier load left the
    // slot null, so the same name is tried again.
    if (strName == m_strSymbolName && m_apSprites[FUNCTION_SPRITE] != nullptr)
        return 0;
    // The slot owns its sprite: the old one is deleted before it is replaced.
    delete m_apSprites[FUNCTION_SPRITE];
    m_apSprites[FUNCTION_SPRITE] = LoadCatalogueSprite(strName);
    m_abSprites[FUNCTION_SPRITE] = m_apSprites[FUNCTION_SPRITE] != nullptr;
    m_strSymbolName = strName;
    return m_abSprites[FUNCTION_SPRITE];
}

// ---------------------------------------------------------------------------
// Slots 64 to 84: menus, recall, paths

BOOL CHierarchyPlatoon::HasFormationNamed(const CString& strName) const
{
    return m_pOrders != nullptr && m_pOrders->HasFormationNamed(strName);
}

BOOL CHierarchyPlatoon::HasDetachedAliveElement() const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement != nullptr && pElement->IsDetachedAlive())
            return TRUE;
    }
    return FALSE;
}

// IsGroundForce picks how the path is drawn. Nothing is drawn without a path.
void CHierarchyPlatoon::DrawPath(CKDRGameMap* pMap, BOOL bSelected)
{
    if (m_pPath != nullptr)
        m_pPath->Draw(pMap, IsGroundForce(), bSelected, TRUE, GetLevel());
}

// Fires the conditional starts that the event satisfies, at most MAX_STARTS_PER_CHECK of them. For
// each fired start, every start of its number is removed, and the start itself too if it is still
// listed. Number 0, or no formation order, just clears the stops. Otherwise the path drops its
// first node, the new first node's orders apply, the view selection of this name is cleared, the
// path is reset to the platoon's position, and the same formation is placed again unless the path
// has ended. Returns 1 if any start fired.
int CHierarchyPlatoon::CheckConditionalStarts(DWORD dwEvent, DWORD id1, DWORD id2, DWORD id3, DWORD id4, DWORD id5,
                                              DWORD id6, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    if (m_pOrders == nullptr)
        return 0;
    int nFired = 0;
    for (int n = 0; n < MAX_STARTS_PER_CHECK; ++n)
    {
        CUOrdConditionalStart* pStart = m_pOrders->CheckConditionalStart(dwEvent, id1, id2, id3, id4, id5, id6);
        if (pStart == nullptr)
            break;
        nFired = 1;
        // The arrival was the fired start's: the next start (the next leg's,
        // or the fresh ones of a placement made below) is only asked whether
        // its members already all stand at their stops, and does not count
        // this member as arrived at a stop it has yet to reach.
        dwEvent = UNIT_EVENT_STOP_NODE;
        id1 = static_cast<DWORD>(kUnset);
        id2 = 0;
        id4 = id5 = id6 = 0;
        // The number is read before the removal below takes the starts of that number out of the
        // list.
        const int nNumber = pStart->m_nNumber;
        m_pOrders->RemoveConditionalStarts(nNumber);
        const int nLeft = m_pOrders->FindOrder(pStart);
        if (nLeft >= 0)
            m_pOrders->RemoveAt(nLeft);

        const CUOrdPlatoonFormation* pFormation = m_pOrders->GetFormationOrder();
        if (nNumber == 0 || pFormation == nullptr)
        {
            ClearStops(pUnits);
            continue;
        }
        // The template name is copied before the node orders may change the formation order. It is
        // compared at the re-placement, so a formation that a node order put in place is not
        // overwritten.
        const CString strFormation = pFormation->m_strTemplate;
        if (m_pPath != nullptr && m_pPath->GetSize() > 1)
        {
            // Nodes are removed only while more than one is left, and orders apply only when a leg
            // remains after the removal.
            m_pPath->RemoveFirstNode(m_nSide != 0);
            if (m_pPath->GetSize() > 1)
                ApplyNodeOrders(m_pPath->GetAt(0), pUnits, pMap, pDatabase);
        }
        if (CPlayService* pPlay = GetPlayService())
            pPlay->ClearViewSelectionByName(m_strName);
        ResetPath(pUnits);
        // At the path's last node the members already stand in their places,
        // turned to the leg they came along. Placed again there, the
        // formation would take the heading of a leader at rest and wheel
        // round; the platoon holds at the node instead.
        const BOOL bPathEnds = m_pPath == nullptr || m_pPath->GetSize() < 2;
        const CUOrdPlatoonFormation* pAfter = m_pOrders->GetFormationOrder();
        if (!bPathEnds && pAfter != nullptr && pAfter->m_strTemplate == strFormation)
            SetFormationByName(strFormation, pUnits, pMap, pDatabase);
    }
    return nFired;
}

// Adds one watch record per available, live, uncarried unit that passes the role test and is not
// already recorded for the same unit, group and side. Returns the number added, so a repeated call
// adds 0.
int CHierarchyPlatoon::AttachCallBackUnits(CCallBackUnitArray* pRecords, int nFirstWord, CKDRUnits* pUnits,
                                           CKDRDatabase* pDatabase) const
{
    if (pRecords == nullptr || pUnits == nullptr)
        return 0;
    int nAdded = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || !pElement->IsAvailable())
            continue;
        const CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
        if (!IsLiveUncarried(pUnit))
            continue;
        // With a database the first word is a role mask (negative: every
        // role, 0: none); without one every live unit is watched.
        if (pDatabase != nullptr &&
            (nFirstWord == 0 || (nFirstWord > 0 && (RoleFlagsOf(pUnit, pDatabase) & nFirstWord) == 0)))
            continue;
        BOOL bWatched = FALSE;
        // A linear search over the existing records. It stops at the first match.
        for (int k = 0; k < pRecords->GetSize() && !bWatched; ++k)
        {
            const CConditionCallBackUnit* pRecord = pRecords->GetAt(k);
            bWatched = pRecord != nullptr && pRecord->m_nUnit == pElement->m_nUnit &&
                       pRecord->m_nGroup == pElement->m_nArray && pRecord->m_nSide == m_nSide;
        }
        if (bWatched)
            continue;
        auto* pRecord = new CConditionCallBackUnit;
        pRecord->m_nUnit = pElement->m_nUnit;
        pRecord->m_nGroup = pElement->m_nArray;
        pRecord->m_nSide = m_nSide;
        pRecords->Add(pRecord);
        ++nAdded;
    }
    return nAdded;
}

// Needs an existing path; it does not create one. The given path is copied first, so it is read
// unchanged even when pPath is m_pPath itself. bFromStart chooses between CopyWithStart and
// CopyOffset.
int CHierarchyPlatoon::CopyPath(float fX, float fY, const CNodeArray* pPath, CKDRUnits*, CKDRGameMap* pMap,
                                BOOL bFromStart)
{
    if (pPath == nullptr || m_pPath == nullptr)
        return 0;
    const CNodeArray given(*pPath);
    if (bFromStart)
        m_pPath->CopyWithStart(given, fX, fY, pMap);
    else
        m_pPath->CopyOffset(given, fX, fY, pMap);
    return 1;
}

// The leader's position plus the formation offset. On failure, both outputs become kUnsetFloat and
// FALSE is returned.
BOOL CHierarchyPlatoon::GetPosition(float& fX, float& fY, CKDRUnits* pUnits)
{
    if (GetLeaderPosition(fX, fY, pUnits))
        return TRUE;
    fX = kUnsetFloat;
    fY = kUnsetFloat;
    return FALSE;
}

// ---------------------------------------------------------------------------
// Slots 85 to 90: selection, labels, markers, fire direction

CTaskOrgArray* CHierarchyPlatoon::SelectInRectangle(float fX1, float fY1, float fX2, float fY2, BOOL bWanted,
                                                    CKDRUnits* pUnits)
{
    // A new list is always returned, carrying the platoon's side. It is empty unless bWanted is
    // set and the leader's offset position lies inside the rectangle.
    auto* pList = new CTaskOrgArray;
    pList->m_nSide = m_nSide;
    if (!bWanted)
        return pList;
    float fX = kUnsetFloat;
    float fY = kUnsetFloat;
    if (!GetFormationPosition(fX, fY, pUnits, FALSE))
        return pList;
    // Corners may come in any order, and the edges count as inside. Example: corners (10,5) and
    // (0,20) accept x from 0 to 10 and y from 5 to 20.
    if (fX >= std::min(fX1, fX2) && fX <= std::max(fX1, fX2) && fY >= std::min(fY1, fY2) && fY <= std::max(fY1, fY2))
        FillUnitList(pList, TRUE);
    return pList;
}

CString CHierarchyPlatoon::GetLabel(CKDRDatabase* pDatabase, CKDRUnits* pUnits) const
{
    if (pDatabase == nullptr || pUnits == nullptr)
        return CString();
    // The company and the battalion share this label: each names its own
    // echelon.
    const char* pszEchelon = "Platoon";
    // Example: a company named "1st" gives "1st\t\t(Company)". Any level other than company or
    // battalion reads "Platoon".
    if (GetLevel() == HIERARCHY_COMPANY)
        pszEchelon = "Company";
    else if (GetLevel() == HIERARCHY_BATTALION)
        pszEchelon = "Battalion";
    return m_strName + "\t\t(" + pszEchelon + ")";
}

void CHierarchyPlatoon::GetElementLabels(CStringArray& labels, CKDRDatabase* pDatabase, CKDRUnits* pUnits) const
{
    // Appends one label per non-null element; the array is not cleared first.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyElement* pElement = GetElement(i))
            labels.Add(pElement->GetLabel(pDatabase, pUnits, m_nSide));
    }
}

namespace
{
// Only the level the caller draws: platoons with bPlatoons, companies with
// bCompanies.
BOOL LevelWanted(int nLevel, BOOL bPlatoons, BOOL bCompanies)
{
    // Battalions are never drawn here.
    return (nLevel == HIERARCHY_PLATOON && bPlatoons) || (nLevel == HIERARCHY_COMPANY && bCompanies);
}
}  // namespace

namespace
{
// The tests a function marker asks of the platoon's units: the highlight
// bits of the mount, board, fire, upload and team functions each name one;
// laying mines is always asked.
DWORD FunctionTests(DWORD dwOptions)
{
    // Mine laying is always tested. Bits 0x1, 0x2, 0x4, 0x8, 0x20 and 0x40 add one test each, and
    // bit 0x10 adds none. Example: options 0x9 test dismount, fire mission and mine laying.
    DWORD dwTests = ACTION_TEST_DEPLOY_MINES;
    const struct
    {
        DWORD dwOption;
        DWORD dwTest;
    } kTests[] = {{0x1, ACTION_TEST_DISMOUNT},     {0x2, ACTION_TEST_MOUNT},   {0x4, ACTION_TEST_BOARD},
                  {0x8, ACTION_TEST_FIRE_MISSION}, {0x20, ACTION_TEST_UPLOAD}, {0x40, ACTION_TEST_TEAM}};
    for (const auto& test : kTests)
    {
        if ((dwOptions & test.dwOption) != 0)
            dwTests |= test.dwTest;
    }
    return dwTests;
}
}  // namespace

// Draws the yellow marker only when the platoon's units, as a selection, can do the tested actions
// and a leader position exists. With the fire mission option, each element's fire range circle
// follows.
void CHierarchyPlatoon::DrawUnitSymbol(DWORD dwOptions, BOOL bPlatoons, BOOL bCompanies, CKDRGameMap* pMap,
                                       CKDRDatabase* pDatabase, CKDRUnits* pUnits)
{
    if (!LevelWanted(GetLevel(), bPlatoons, bCompanies) || !m_abSprites[TYPE_SPRITE] || pUnits == nullptr ||
        pDatabase == nullptr)
        return;
    // A local, empty, plain list, so FillUnitList takes its fast path. Only unit entries are
    // wanted, so no name entry is added.
    CTaskOrgArray units;
    FillUnitList(&units, FALSE);
    if (!pUnits->CanSelectionDoAction(FunctionTests(dwOptions), &units, pDatabase))
        return;
    float fX = 0.0f;
    float fY = 0.0f;
    if (!GetLeaderPosition(fX, fY, pUnits))
        return;
    DrawMarkerAt(FUNCTION_UNIT_MARKER, fX, fY, pMap);
    if ((dwOptions & FUNCTION_OPTION_FIRE_MISSION) != 0)
        DrawElementFireRanges(pUnits, pDatabase, pMap);
}

// The munition is asked for once and used for every element. Each element with a unit draws its
// circle; availability is not checked here.
void CHierarchyPlatoon::DrawElementFireRanges(CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    const int nMunition = CUnit::GetFireOrderMunition();
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (CUnit* pUnit = pElement != nullptr ? pElement->GetUnit(pUnits, m_nSide) : nullptr)
            pUnit->DrawFireRangeCircle(nMunition, pDatabase, pMap);
    }
}

// Unlike DrawUnitSymbol, no action test is made. The circle marker needs only the level, the type
// sprite and a leader position.
void CHierarchyPlatoon::DrawCircleSymbol(BOOL bPlatoons, BOOL bCompanies, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                         CKDRGameMap* pMap, DWORD dwOptions)
{
    if (!LevelWanted(GetLevel(), bPlatoons, bCompanies) || !m_abSprites[TYPE_SPRITE] || pUnits == nullptr ||
        pDatabase == nullptr)
        return;
    float fX = 0.0f;
    float fY = 0.0f;
    if (!GetLeaderPosition(fX, fY, pUnits))
        return;
    DrawMarkerAt(FUNCTION_CIRCLE_MARKER, fX, fY, pMap);
    if ((dwOptions & FUNCTION_OPTION_FIRING) != 0)
        DrawElementFireRanges(pUnits, pDatabase, pMap);
}

// TRUE when the unit has indirect fire and some non-detached, non-destroyed element with a live
// unit holds a fire direction centre for the gun's angle. Example: a high-angle gun is directed by
// a high-angle centre, or by a centre with any angle value other than the two constants. A
// low-angle centre does not direct it.
BOOL CHierarchyPlatoon::HasFireDirectionFor(int nUnit, int nArray, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                            BOOL) const
{
    CVehicle* pGunType = VehicleOf(FindUnit(pUnits, nUnit, nArray, m_nSide), pDatabase);
    auto* pGun =
        pGunType != nullptr ? dynamic_cast<CVCapIndirectFire*>(pGunType->FindCapability(VCAP_INDIRECT_FIRE)) : nullptr;
    if (pGun == nullptr)
        return FALSE;
    const int nGunAngle = pGun->m_bHighAngle ? CVCapFDC::kHighAngle : CVCapFDC::kLowAngle;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || pElement->m_bDetached || pElement->m_bDestroyed)
            continue;
        CVehicle* pType = VehicleOf(pElement->GetUnit(pUnits, m_nSide), pDatabase);
        auto* pCentre = pType != nullptr ? dynamic_cast<CVCapFDC*>(pType->FindCapability(VCAP_FDC)) : nullptr;
        if (pCentre == nullptr || pElement->GetUnit(pUnits, m_nSide)->m_bDestroyed)
            continue;
        // A centre whose angle is neither low nor high directs both.
        const BOOL bBoth =
            pCentre->m_nFireAngle != CVCapFDC::kLowAngle && pCentre->m_nFireAngle != CVCapFDC::kHighAngle;
        if (bBoth || pCentre->m_nFireAngle == nGunAngle)
            return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Container operations

int CHierarchyPlatoon::ToggleStandingOrder(DWORD dwToggle, int* pState, BOOL bForce)
{
    // Returns 0 without an order list and 1 otherwise.
    if (m_pOrders == nullptr)
        return 0;
    // With no state pointer, a local state starting at 1 is used. With one given and bForce off,
    // the caller's state is set to 1 before SetToggle. The state SetToggle leaves decides whether
    // an order is added.
    int nState = 1;
    if (pState == nullptr)
        pState = &nState;
    else if (!bForce)
        *pState = 1;
    m_pOrders->SetToggle(dwToggle, pState, bForce);
    // The fire controls and the suppression keep their own settings: no
    // order of their code follows the toggle.
    if (*pState != 0 && dwToggle != UNIT_FC_MAX_RANGE && dwToggle != UNIT_FC_FIELD_OF_FIRE && dwToggle != UNIT_SUPPRESS)
        m_pOrders->AddOrderOfType(CUnitOrder::ToggleToOrderCode(dwToggle));
    return 1;
}

// The platoon's own handle is checked first, then each element's; only the first match is changed.
// Returns 1 on a change and 0 when no handle matched.
int CHierarchyPlatoon::SetTreeItemHandle(HTREEITEM hOld, HTREEITEM hNew)
{
    if (m_hTreeItem == hOld)
    {
        m_hTreeItem = hNew;
        return 1;
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyElement* pElement = GetElement(i);
        if (pElement != nullptr && pElement->m_hTreeItem == hOld)
        {
            pElement->m_hTreeItem = hNew;
            return 1;
        }
    }
    return 0;
}

// Picks, among the live, attached elements with a non-negative index, the qualified one with the
// smallest index. Companies test m_bCompanyLeader; every other level tests m_bPlatoonLeader.
// Example: qualified indices 3, 1, 1 pick the first element with index 1. Existing leader flags
// are left as they are; ClearLeaders resets them. When no one qualifies, nothing changes.
void CHierarchyPlatoon::PickLeader(CHierarchyArray* pHierarchy)
{
    if (pHierarchy == nullptr)
        return;
    CHierarchyElement* pLeader = nullptr;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || pElement->m_bDestroyed || pElement->m_bDetached || pElement->m_nIndex < 0)
            continue;
        const BOOL bQualified =
            GetLevel() == HIERARCHY_COMPANY ? pElement->m_bCompanyLeader : pElement->m_bPlatoonLeader;
        // The smallest index leads; an equal one does not push out the earlier.
        if (bQualified && (pLeader == nullptr || pElement->m_nIndex < pLeader->m_nIndex))
            pLeader = pElement;
    }
    if (pLeader == nullptr)
        return;
    // Marking the leader also makes the platoon active, and both tree items are refreshed to show
    // it.
    pLeader->m_bLeader = TRUE;
    m_bActive = TRUE;
    pHierarchy->RefreshElementItem(pLeader, GetLevel(), CString());
    pHierarchy->RefreshContainerItem(this, CString());
}

void CHierarchyPlatoon::ClearLeaders(CHierarchyArray* pHierarchy)
{
    // Every non-null element loses its leader flag and its state, and the platoon becomes
    // inactive. Tree items are refreshed only when a hierarchy is given.
    m_bActive = FALSE;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr)
            continue;
        pElement->m_bLeader = FALSE;
        pElement->m_nState = 0;
        if (pHierarchy != nullptr)
            pHierarchy->RefreshElementItem(pElement, GetLevel(), CString());
    }
    if (pHierarchy != nullptr)
        pHierarchy->RefreshContainerItem(this, CString());
}

BOOL CHierarchyPlatoon::NameExists(const CString& strName) const { return IndexOfElementByName(strName) != kUnset; }

// ---------------------------------------------------------------------------
// Non-virtual operations

BOOL CHierarchyPlatoon::HasPath() const { return m_pPath != nullptr && m_pPath->GetSize() > 0; }

BOOL CHierarchyPlatoon::HasAvailableElement() const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement != nullptr && pElement->IsAvailable())
            return TRUE;
    }
    return FALSE;
}

// Battalions have no leader element. The first flagged element decides: a destroyed or detached
// one loses its flag and the search goes on. One no longer qualified for this level loses its flag
// and ends the search with null. So every caller, GetHeading and GetLeadUnit among them, may clear
// flags.
CHierarchyElement* CHierarchyPlatoon::GetLeaderElement()
{
    if (GetLevel() == HIERARCHY_BATTALION)
        return nullptr;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || !pElement->m_bLeader)
            continue;
        if (pElement->m_bDestroyed || pElement->m_bDetached)
        {
            pElement->m_bLeader = FALSE;
            continue;
        }
        const BOOL bQualified =
            GetLevel() == HIERARCHY_COMPANY ? pElement->m_bCompanyLeader : pElement->m_bPlatoonLeader;
        if (!bQualified)
        {
            pElement->m_bLeader = FALSE;
            return nullptr;
        }
        return pElement;
    }
    return nullptr;
}

// The outputs are left untouched on failure. Example: a leader unit at (100,200) with a formation
// offset of (5,-3) gives (105,197).
BOOL CHierarchyPlatoon::GetLeaderPosition(float& fX, float& fY, CKDRUnits* pUnits)
{
    const CHierarchyElement* pLeader = GetLeaderElement();
    const CUnit* pUnit = pLeader != nullptr ? pLeader->GetUnit(pUnits, m_nSide) : nullptr;
    if (pUnit == nullptr || pUnit->m_bDestroyed)
        return FALSE;
    float fOffsetX = 0.0f;
    float fOffsetY = 0.0f;
    FormationOffset(m_pOrders, fOffsetX, fOffsetY);
    fX = pUnit->m_fX + fOffsetX;
    fY = pUnit->m_fY + fOffsetY;
    return TRUE;
}

// Unlike GetLeaderPosition, this reads m_bLeader directly and clears nothing. bAny takes the first
// available, live, uncarried element's unit. On failure both outputs are kUnsetFloat.
BOOL CHierarchyPlatoon::GetFormationPosition(float& fX, float& fY, CKDRUnits* pUnits, BOOL bAny) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || !pElement->IsAvailable() || (!bAny && !pElement->m_bLeader))
            continue;
        const CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
        if (!IsLiveUncarried(pUnit))
            continue;
        float fOffsetX = 0.0f;
        float fOffsetY = 0.0f;
        FormationOffset(m_pOrders, fOffsetX, fOffsetY);
        fX = pUnit->m_fX + fOffsetX;
        fY = pUnit->m_fY + fOffsetY;
        return TRUE;
    }
    fX = kUnsetFloat;
    fY = kUnsetFloat;
    return FALSE;
}

BOOL CHierarchyPlatoon::IsGroundForce() const
{
    // Any of the dismount, fixed-wing or rotary-wing role bits makes the force not a ground force.
    return (m_dwRoleFlags & (ROLE_DISMOUNT | ROLE_FIXED_WING | ROLE_ROTARY_WING)) == 0;
}

CUnit* CHierarchyPlatoon::GetLeadUnit(CKDRUnits* pUnits)
{
    // The leader element's unit is returned whenever GetUnit finds one. Only without it does the
    // search fall back to the first available element whose unit IsLiveUncarried accepts.
    if (const CHierarchyElement* pLeader = GetLeaderElement())
    {
        if (CUnit* pUnit = pLeader->GetUnit(pUnits, m_nSide))
            return pUnit;
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || !pElement->IsAvailable())
            continue;
        CUnit* pUnit = pElement->GetUnit(pUnits, m_nSide);
        if (IsLiveUncarried(pUnit))
            return pUnit;
    }
    return nullptr;
}

void CHierarchyPlatoon::ResetPath(CKDRUnits* pUnits)
{
    float fX = kUnsetFloat;
    float fY = kUnsetFloat;
    // Nothing changes without a path or a known position, or when either coordinate is negative.
    if (m_pPath == nullptr || !GetPosition(fX, fY, pUnits) || fX < 0.0f || fY < 0.0f)
        return;
    // An empty path, or one whose first node is null, is rebuilt as a single node at the position.
    // Otherwise only the first node moves, and the rest of the path stays. Example: a first node
    // at (0,0) with the platoon at (40,60) becomes (40,60).
    if (m_pPath->GetSize() == 0 || m_pPath->GetAt(0) == nullptr)
    {
        m_pPath->RemoveAll();
        m_pPath->AddNode(fX, fY);
        return;
    }
    m_pPath->GetAt(0)->m_fX = fX;
    m_pPath->GetAt(0)->m_fY = fY;
}

// Returns 0 without a position. With bPlan and both a map and a database, the result of PlanPath
// is returned and m_pPath is not replaced here. Otherwise m_pPath becomes a copy of the one-point
// path and 1 is returned.
int CHierarchyPlatoon::BuildPath(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase, BOOL bPlan)
{
    float fX = kUnsetFloat;
    float fY = kUnsetFloat;
    if (!GetPosition(fX, fY, pUnits))
        return 0;
    CNodeArray path;
    path.ResetToPoint(fX, fY, m_nSide != 0);
    if (bPlan && pMap != nullptr && pDatabase != nullptr)
        return PlanPath(&path, pUnits, pMap, pDatabase, fX, fY);
    // The platoon owns m_pPath: the old path is deleted before the copy replaces it.
    delete m_pPath;
    m_pPath = new CNodeArray(path);
    return 1;
}

BOOL CHierarchyPlatoon::HasOrderOfType(DWORD dwToggle) const
{
    if (m_pOrders == nullptr)
        return FALSE;
    // The same toggle-to-code mapping ToggleStandingOrder uses when it adds an order, so that
    // method's orders are found here.
    const DWORD dwCode = CUnitOrder::ToggleToOrderCode(dwToggle);
    for (int i = 0; i < m_pOrders->GetSize(); ++i)
    {
        const CUnitOrder* pOrder = m_pOrders->GetAt(i);
        if (pOrder != nullptr && pOrder->GetOrderType() == dwCode)
            return TRUE;
    }
    return FALSE;
}
