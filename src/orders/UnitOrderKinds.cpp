/*
 * Implements the records, copies and per-pass work of several unit orders. The mount and dismount
 * orders here only manage their owned groups and path and read or write them. The orient, detach,
 * recalculate, assign-path and suppress orders collect their targets and data through AddData, act
 * through Execute, and orient and suppress also run through Update on each pass. Execute acts on
 * the element itself, or on each child of a battalion-level element that the units component
 * finds. Ownership flags decide which pointers a destructor or a load deletes. A shared helper
 * deep-copies unit groups by storing them in a memory archive and loading them back.
 */
#include "orders/UnitOrderKinds.h"

#include "ai/UOrdAIOrderDataKinds.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/TaskOrg.h"
#include "mission/ConditionArray.h"
#include "orders/NodeArray.h"
#include "orders/RecordIO.h"
#include "orders/UnitOrderArray.h"
#include "platform/core/File.h"
#include "platform/ui/DC.h"
#include "platform/ui/Display.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <cmath>
#include <vector>

// Each kind is registered at schema 1 under its C++ base, so an archive can create it by its
// runtime class. CUOrdDismount is registered under CUOrdMount.
IMPLEMENT_SERIAL(CUOrdMount, CUnitOrder, 1)
IMPLEMENT_SERIAL(CUOrdDismount, CUOrdMount, 1)
IMPLEMENT_SERIAL(CUOrdOrientDirection, CUnitOrder, 1)
IMPLEMENT_SERIAL(CUOrdDetachUnits, CUnitOrder, 1)
IMPLEMENT_SERIAL(CUOrdRecalculateData, CUnitOrder, 1)
IMPLEMENT_SERIAL(CUOrdAssignPath, CUnitOrder, 1)
IMPLEMENT_SERIAL(CUOrdSuppress, CUnitOrder, 1)

CHierarchyArray* CopyHierarchyGroup(const CHierarchyArray* pGroup)
{
    // A null group gives null, and callers decide what to put in its place. The mount copy
    // constructor, for example, puts an empty group there.
    if (pGroup == nullptr)
        return nullptr;
    // The copy holds exactly what Serialize writes and reads: the group is stored into a memory
    // file and then loaded into a new array.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Serialize is a non-const member, so the cast is needed to call it on the const source.
        const_cast<CHierarchyArray*>(pGroup)->Serialize(ar);
        // Close flushes the archive's buffer into the file. Without it, the rewind and load would
        // see an incomplete record.
        ar.Close();
    }
    file.SeekToBegin();
    auto* pCopy = new CHierarchyArray;
    // If loading throws, the half-built copy is deleted before the exception is rethrown, so
    // nothing leaks.
    try
    {
        CArchive ar(&file, CArchive::load);
        pCopy->Serialize(ar);
        ar.Close();
    }
    catch (const CException&)
    {
        delete pCopy;
        throw;
    }
    return pCopy;
}

// ---------------------------------------------------------------------------
// Mount and dismount

CUOrdMount::CUOrdMount()
    : m_pCarriedUnits(new CHierarchyArray),
      m_pForce(nullptr),
      m_bOwnsForce(FALSE),
      m_bSkipByTravelMode(FALSE),
      m_bOwnsIcon(FALSE),
      m_pIcon(nullptr)
{
}

// Copy constructor. The force is deep-copied only when the source owns it, and then the copy owns
// its own force. A borrowed force is not carried over, so the copy starts with none. The icon is
// never copied.
CUOrdMount::CUOrdMount(const CUOrdMount& other)
    : CUnitOrder(other),
      m_pCarriedUnits(CopyHierarchyGroup(other.m_pCarriedUnits)),
      m_pForce(other.m_bOwnsForce ? CopyHierarchyGroup(other.m_pForce) : nullptr),
      m_bOwnsForce(m_pForce != nullptr),
      m_bSkipByTravelMode(other.m_bSkipByTravelMode),
      m_bOwnsIcon(FALSE),
      m_pIcon(nullptr)
{
    // This keeps m_pCarriedUnits non-null even when the source's group pointer was null.
    if (m_pCarriedUnits == nullptr)
        m_pCarriedUnits = new CHierarchyArray;
}

// Deletes the force and icon only when ownership flags say so. Borrowed ones belong to someone
// else.
CUOrdMount::~CUOrdMount()
{
    delete m_pCarriedUnits;
    if (m_bOwnsForce)
        delete m_pForce;
    if (m_bOwnsIcon)
        delete m_pIcon;
}

// Record layout: the base record, then the passenger groups, a WORD (1 when a force follows), then
// the force's record. A borrowed force is written like an owned one.
void CUOrdMount::Serialize(CArchive& ar)
{
    CUnitOrder::Serialize(ar);
    m_pCarriedUnits->Serialize(ar);
    if (ar.IsStoring())
    {
        const BOOL bForce = m_pForce != nullptr;
        ar << static_cast<WORD>(bForce ? 1 : 0);
        if (bForce)
            m_pForce->Serialize(ar);
    }
    else
    {
        // On load, a zero word leaves the current force pointer and its ownership flag untouched.
        WORD wForce = 0;
        ar >> wForce;
        if (wForce != 0)
        {
            // A force owned before is deleted before it is replaced. A borrowed one is only
            // dropped.
            if (m_bOwnsForce)
                delete m_pForce;
            m_pForce = new CHierarchyArray;
            m_bOwnsForce = TRUE;
            m_pForce->Serialize(ar);
        }
    }
}

CString CUOrdMount::GetDescription(int, int) { return "Mount Dismounts"; }

CUOrdDismount::CUOrdDismount() : m_pPath(new CNodeArray) {}

// The dismount path is copied through CNodeArray's copy constructor, so each order keeps its own
// path.
CUOrdDismount::CUOrdDismount(const CUOrdDismount& other) : CUOrdMount(other), m_pPath(new CNodeArray(*other.m_pPath)) {}

CUOrdDismount::~CUOrdDismount() { delete m_pPath; }

// Record layout: the whole mount record, then the path.
void CUOrdDismount::Serialize(CArchive& ar)
{
    CUOrdMount::Serialize(ar);
    m_pPath->Serialize(ar);
}

CString CUOrdDismount::GetDescription(int, int) { return "Dismount Mounted Personnel"; }

// ---------------------------------------------------------------------------
// Orient, detach, assign path, suppress

void CUOrdOrientDirection::Serialize(CArchive& ar)
{
    CUnitOrder::Serialize(ar);
    if (ar.IsStoring())
    {
        // The side flag is written as a WORD. On load it is read by record::ReadFlag at the same
        // place in the sequence.
        ar << m_fDirection << static_cast<WORD>(m_bUseSideDirection ? 1 : 0) << m_fTargetX << m_fTargetY;
    }
    else
    {
        ar >> m_fDirection;
        record::ReadFlag(ar, m_bUseSideDirection);
        ar >> m_fTargetX >> m_fTargetY;
    }
}

void CUOrdDetachUnits::Serialize(CArchive& ar)
{
    CUnitOrder::Serialize(ar);
    if (ar.IsStoring())
    {
        // The count is stored in 16 bits and read back as a signed short, so it round-trips only
        // for values 0 to 32767.
        ar << static_cast<WORD>(m_nDetachCount) << static_cast<WORD>(m_bDetachFlag ? 1 : 0);
    }
    else
    {
        short nCount = 0;
        ar >> nCount;
        m_nDetachCount = nCount;
        record::ReadFlag(ar, m_bDetachFlag);
    }
}

CUOrdAssignPath::CUOrdAssignPath() : m_pPath(new CNodeArray), m_pLocation(nullptr) {}

// The path is copied by value. The location goes through CUOrdAIOrderData::CopyItem, and the copy
// owns the result.
CUOrdAssignPath::CUOrdAssignPath(const CUOrdAssignPath& other)
    : CUnitOrder(other),
      m_pPath(new CNodeArray(*other.m_pPath)),
      m_pLocation(CUOrdAIOrderData::CopyItem(other.m_pLocation))
{
}

CUOrdAssignPath::~CUOrdAssignPath()
{
    delete m_pPath;
    delete m_pLocation;
}

void CUOrdAssignPath::Serialize(CArchive& ar)
{
    CUnitOrder::Serialize(ar);
    m_pPath->Serialize(ar);
}

// The location is copied only when one exists, and the copy always owns it. m_reached and its
// in-use flag start fresh.
CUOrdSuppress::CUOrdSuppress(const CUOrdSuppress& other)
    : CUnitOrder(other),
      m_fTargetX(other.m_fTargetX),
      m_fTargetY(other.m_fTargetY),
      m_fRange(other.m_fRange),
      m_pLocation(other.m_pLocation != nullptr ? new CUOrdAIOrderDataSBFLocation(*other.m_pLocation) : nullptr),
      m_bOwnsLocation(m_pLocation != nullptr)
{
}

CUOrdSuppress::~CUOrdSuppress()
{
    if (m_bOwnsLocation)
        delete m_pLocation;
}

void CUOrdSuppress::Serialize(CArchive& ar)
{
    // The suppress record alone does not begin with the conditions.
    if (ar.IsStoring())
    {
        // A borrowed location is not written: the word is 0 and no location record follows.
        const BOOL bLocation = m_pLocation != nullptr && m_bOwnsLocation;
        ar << m_fTargetX << m_fTargetY << m_fRange << static_cast<WORD>(bLocation ? 1 : 0);
        if (bLocation)
            m_pLocation->Serialize(ar);
    }
    else
    {
        WORD wLocation = 0;
        ar >> m_fTargetX >> m_fTargetY >> m_fRange >> wLocation;
        // A zero word leaves any current location and its ownership as they were. Otherwise an
        // owned location replaces the old one.
        if (wLocation != 0)
        {
            if (m_bOwnsLocation)
                delete m_pLocation;
            m_pLocation = new CUOrdAIOrderDataSBFLocation;
            m_bOwnsLocation = TRUE;
            m_pLocation->Serialize(ar);
        }
    }
}

CString CUOrdSuppress::GetDescription(int, int) { return "Suppress with Direct Fire"; }

// ---------------------------------------------------------------------------
// The direct orders' work

namespace
{
// The element's carriers have all halted (unless passengers still board),
// asked of every one of them.
constexpr DWORD kStateCarriersHalted = 0x200;
constexpr int kAllOfThem = 100;
constexpr int kNoCountLimit = 99999;
// The two pens of the range circle, drawn one over the other.
constexpr int kRangeCirclePens[] = {12, 14};

// A point counts as set only when both coordinates are above 0. For example, (0, 500) and (-99,
// 300) are both unset.
BOOL IsSet(float fX, float fY) { return fX > 0.0f && fY > 0.0f; }

// The platoons and companies an order acts on: the element itself, or each
// child of a battalion-level element as the units component holds it: the
// child itself when it is one of the hierarchies' own (a view of the force
// borrows them), else the one of its name (a grouping's copies hold no
// orders). The orders run every pass act on each as it is found: what they
// do changes no name or child.
template <class Act>
void ForEachTarget(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, Act&& act)
{
    // Any level other than battalion is acted on directly.
    if (pElement->GetLevel() != HIERARCHY_BATTALION)
    {
        act(pElement);
        return;
    }
    for (int i = 0; i < pElement->GetSize(); ++i)
    {
        // A child that is not a container, or that the units component cannot find, is skipped.
        const CHierarchyPlatoon* pChild = AsContainer(pElement->GetChild(i));
        if (CHierarchyPlatoon* pFound = pChild != nullptr ? pUnits->FindOwnContainer(*pChild) : nullptr)
            act(pFound);
    }
}

// Collects the targets into a vector, so callers can loop over them or take only the first.
std::vector<CHierarchyPlatoon*> TargetsOf(CHierarchyPlatoon* pElement, CKDRUnits* pUnits)
{
    std::vector<CHierarchyPlatoon*> targets;
    ForEachTarget(pElement, pUnits, [&targets](CHierarchyPlatoon* pTarget) { targets.push_back(pTarget); });
    return targets;
}

// Matches when the order type shares any bit with dwCode. A null order array holds nothing.
BOOL HoldsOrderOfCode(const CHierarchyPlatoon& element, DWORD dwCode)
{
    for (int i = 0; element.m_pOrders != nullptr && i < element.m_pOrders->GetSize(); ++i)
    {
        const CUnitOrder* pOrder = element.m_pOrders->GetAt(i);
        if (pOrder != nullptr && (pOrder->GetOrderType() & dwCode) != 0)
            return TRUE;
    }
    return FALSE;
}

// The entry of a support-by-fire location that belongs to the element; -1.
int EntryOf(const CUOrdAIOrderDataSBFLocation& location, const CHierarchyPlatoon& element)
{
    // The loop is bounded by the shorter of the two lists, so the index returned is valid for
    // both. The first name that matches wins.
    const int nEntries = std::min(static_cast<int>(location.m_astrUnitNames.GetSize()),
                                  static_cast<int>(location.m_positions.size()));
    for (int i = 0; i < nEntries; ++i)
    {
        if (location.m_astrUnitNames[i] == element.m_strName)
            return i;
    }
    return -1;
}

// Map metres to the view's pixels; FALSE without an elevation map.
BOOL MapToViewPoint(CKDRGameMap* pMap, float fX, float fY, int& vx, int& vy)
{
    // Without an elevation map, vx and vy are left untouched and the caller gets FALSE.
    if (pMap->GetElevationMap() == nullptr)
        return FALSE;
    pMap->MapToView(fX, fY, &vx, &vy);
    return TRUE;
}
}  // namespace

// ---- Orient direction ----

int CUOrdOrientDirection::Update(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                 CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRHoles*)
{
    if (pElement == nullptr || pUnits == nullptr || pMap == nullptr || pDatabase == nullptr)
        return 0;
    // Returns 1 to keep waiting until the TestCount check passes and no dismount order is held.
    if (!pElement->TestCount(kStateCarriersHalted, pUnits, pObstacles, pDatabase, pMap, kNoCountLimit, kAllOfThem,
                             kUnsetFloat, kUnsetFloat, kUnsetFloat) ||
        HoldsOrderOfCode(*pElement, UORD_DISMOUNT))
        return 1;
    const CNodeArray* pPath = pElement->m_pPath;
    // With no path or no first node there is nothing to turn, so the order ends.
    if (pPath == nullptr || pPath->GetSize() == 0 || pPath->GetAt(0) == nullptr)
        return 0;
    // A target takes priority, and atan2(dx, dy) measures the bearing from the +y axis towards +x.
    // For example, a target 100 m east of the first node (dx 100, dy 0) gives π/2, and one due
    // north (0, 100) gives 0.
    if (m_fTargetX != kUnsetFloat && m_fTargetY != kUnsetFloat)
        m_fDirection = static_cast<float>(
            std::atan2(double(m_fTargetX) - pPath->GetAt(0)->m_fX, double(m_fTargetY) - pPath->GetAt(0)->m_fY));
    else if (m_bUseSideDirection)
        m_fDirection = static_cast<float>(GetSideDirectionRadians(pElement->m_nSide));
    // With no target, no side direction and no stored direction, the order ends without turning.
    if (m_fDirection == kUnsetFloat)
        return 0;
    // A copy of the element's path is turned. A new plan is made only when OrientAtStop reports it
    // turned the stop.
    CNodeArray turned(*pPath);
    if (turned.OrientAtStop(m_fDirection, pMap, pElement->m_nSide != 0))
        pElement->PlanPath(&turned, pUnits, pMap, pDatabase, kUnsetFloat, kUnsetFloat);
    return 0;
}

int CUOrdOrientDirection::Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CHierarchyPlatoon*,
                                  CKDRUnits* pUnits, CKDRObstacles*, CKDRHoles*, CKDRDatabase*, CKDRGameMap*)
{
    if (pElement == nullptr || pUnits == nullptr)
        return 0;
    ForEachTarget(pElement, pUnits,
                  [this](CHierarchyPlatoon* pTarget)
                  {
                      // A set holding this very order would delete it in the
                      // replacement.
                      if (pTarget->m_pOrders != nullptr && pTarget->m_pOrders->FindOrder(this) < 0)
                          pTarget->m_pOrders->AddOrder(new CUOrdOrientDirection(*this));
                  });
    // Always 1 once copies are handed out, even when no target was found.
    return 1;
}

int CUOrdOrientDirection::AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement,
                                  CKDRUnits*, CKDRDatabase*, CKDRGameMap*)
{
    if (pElement == nullptr)
        return 0;
    // A null item is accepted and changes nothing.
    if (pItem == nullptr)
        return 1;
    switch (pItem->GetType())
    {
    // Both kinds are read as a support-by-fire location. If the cast fails, the target stays as it
    // was.
    case AIDATA_IF_POSITION_AREA:
    case AIDATA_SBF_LOCATION:
    {
        const auto* pLocation = dynamic_cast<const CUOrdAIOrderDataSBFLocation*>(pItem);
        if (pLocation == nullptr)
            break;
        m_fTargetX = pLocation->m_fSbfTargetX;
        m_fTargetY = pLocation->m_fSbfTargetY;
        // A location without a target faces the area placed for it.
        if (pItem->GetType() == AIDATA_SBF_LOCATION && (m_fTargetX < 0.0f || m_fTargetY < 0.0f))
        {
            // Elements 0 and 1 of the placed area are used as the facing point.
            m_fTargetX = pLocation->m_afPlacedArea[0];
            m_fTargetY = pLocation->m_afPlacedArea[1];
        }
        break;
    }
    case AIDATA_OBJECTIVE:
    // Objectives and obstacle lines are faced at their centre.
    case AIDATA_OBSTACLE_LINE: pItem->GetCentre(&m_fTargetX, &m_fTargetY); break;
    default: break;
    }
    return 1;
}

// ---- Detach units ----

int CUOrdDetachUnits::Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CHierarchyPlatoon*,
                              CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase,
                              CKDRGameMap* pMap)
{
    if (pElement == nullptr || pUnits == nullptr)
        return 0;
    // m_bSkip is set only by AddData, so the order succeeds without detaching anything.
    if (m_bSkip)
        return 1;
    for (CHierarchyPlatoon* pTarget : TargetsOf(pElement, pUnits))
        pTarget->DetachUnits(pUnits, pDatabase, pObstacles, pHoles, pMap, m_nDetachCount, m_bDetachFlag);
    return 1;
}

int CUOrdDetachUnits::AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CKDRUnits*,
                              CKDRDatabase*, CKDRGameMap*)
{
    const auto* pMode = dynamic_cast<const CUOrdAIOrderDataModeOfTravel*>(pItem);
    // Skipping applies only when exactly one unit is to be detached and the travel mode has bit
    // 0x2 set. Once set, m_bSkip stays set for this order.
    if (pMode != nullptr && m_nDetachCount == 1 && (pMode->m_nTravelMode & 0x2) != 0)
        m_bSkip = TRUE;
    return 1;
}

// ---- Recalculate data ----

int CUOrdRecalculateData::Execute(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CHierarchyPlatoon*,
                                  CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRHoles*, CKDRDatabase* pDatabase,
                                  CKDRGameMap* pMap)
{
    if (pElement == nullptr || pUnits == nullptr || pData == nullptr)
        return 0;
    CHierarchyPlatoon* pFor = pElement;
    // A battalion uses its first child that is found. If none is found, the order returns 1
    // without recalculating.
    if (pElement->GetLevel() == HIERARCHY_BATTALION)
    {
        const std::vector<CHierarchyPlatoon*> children = TargetsOf(pElement, pUnits);
        pFor = children.empty() ? nullptr : children.front();
    }
    if (pFor == nullptr)
        return 1;
    // The loop runs over a copy, so any change to m_astrDataNames during Calculate does not
    // disturb it.
    const CStringArray names(m_astrDataNames);
    for (const CString& name : names)
    {
        // A name that is missing from the data is skipped.
        if (CUOrdAIOrderData* pItem = pData->FindByName(name))
            pItem->Calculate(pData, pFor, pUnits, pObstacles, pDatabase, pMap, FALSE);
    }
    return 1;
}

int CUOrdRecalculateData::AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CKDRUnits*,
                                  CKDRDatabase*, CKDRGameMap*)
{
    // Duplicate names are appended again, so such an item is calculated once for each time it was
    // added.
    if (pItem != nullptr)
        m_astrDataNames.Add(pItem->m_strName);
    return 1;
}

// ---- Assign path ----

int CUOrdAssignPath::Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CHierarchyPlatoon*,
                             CKDRUnits* pUnits, CKDRObstacles*, CKDRHoles*, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    if (pElement == nullptr || pUnits == nullptr)
        return 0;
    // Only a support-by-fire location redirects the order. Any other stored item leaves the plain
    // path in use.
    const auto* pLocation = dynamic_cast<const CUOrdAIOrderDataSBFLocation*>(m_pLocation);
    // With neither a path nor a location, there is nothing to assign, so the order returns 0.
    if (m_pPath->GetSize() == 0 && pLocation == nullptr)
        return 0;
    for (CHierarchyPlatoon* pTarget : TargetsOf(pElement, pUnits))
    {
        if (pLocation == nullptr)
        {
            // Without a location, each target plans the order's stored path.
            pTarget->PlanPath(m_pPath, pUnits, pMap, pDatabase, kUnsetFloat, kUnsetFloat);
            continue;
        }
        // The platoon's own firing position, else the location's point.
        const int nEntry = EntryOf(*pLocation, *pTarget);
        // The fallback is the location's placed point, with element 2 as the heading. A matching
        // entry overrides all three values.
        float fX = pLocation->m_afPlacedPoint[0];
        float fY = pLocation->m_afPlacedPoint[1];
        double dHeading = pLocation->m_afPlacedPoint[2];
        if (nEntry >= 0)
        {
            const CUOrdAIOrderDataSBFLocation::UnitPosition& position = pLocation->m_positions[nEntry];
            fX = position.fFireX;
            fY = position.fFireY;
            dHeading = position.fFireFacing;
        }
        if (!IsSet(fX, fY))
            continue;  // no place to go to
        float fFromX = kUnsetFloat;
        float fFromY = kUnsetFloat;
        // A target whose current position cannot be found is skipped.
        if (!pTarget->GetPosition(fFromX, fFromY, pUnits))
            continue;
        // Makes sure the target has a path object before PlanPath runs.
        if (pTarget->m_pPath == nullptr)
            pTarget->m_pPath = new CNodeArray;
        // The path has two nodes, from the target's current position to its destination. The stop
        // is turned to the heading unless the heading is unset.
        CNodeArray path;
        path.AddNode(fFromX, fFromY);
        path.AddNode(fX, fY);
        if (dHeading != kUnsetFloat)
            path.OrientAtStop(dHeading, pMap, pTarget->m_nSide != 0);
        pTarget->PlanPath(&path, pUnits, pMap, pDatabase, kUnsetFloat, kUnsetFloat);
    }
    return 1;
}

int CUOrdAssignPath::AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CKDRUnits*,
                             CKDRDatabase*, CKDRGameMap*)
{
    if (pElement == nullptr)
        return 0;
    if (pItem == nullptr)
        return 1;
    // The route's path is copied before the old one is deleted, so a failed copy leaves the old
    // path in place.
    if (const auto* pRoute = pItem->GetType() == AIDATA_ROUTE ? dynamic_cast<const CUOrdAIOrderDataRoute*>(pItem)
                                                              : nullptr)
    {
        auto* pPath = new CNodeArray(*pRoute->m_pPath);
        delete m_pPath;
        m_pPath = pPath;
    }
    else if (pItem->GetType() == AIDATA_SBF_LOCATION)
    {
        // A new location copy replaces any earlier one. Items of other types are ignored.
        CUOrdAIOrderData* pCopy = CUOrdAIOrderData::CopyItem(pItem);
        delete m_pLocation;
        m_pLocation = pCopy;
    }
    return 1;
}

// ---- Suppress ----

void CUOrdSuppress::Draw(CHierarchyPlatoon* pElement, CKDRUnits*, CKDRDatabase*, CKDRGameMap* pMap, CWnd*,
                         DWORD dwOverlay, int nFlag, BOOL bPlatoonOverlays, BOOL bCompanyOverlays)
{
    // Draws only for the suppress overlay and only when nFlag is 0.
    if (ToggleToOrderCode(dwOverlay) != UORD_SUPPRESS || pElement == nullptr || pMap == nullptr || nFlag != 0)
        return;
    const int nLevel = pElement->GetLevel();
    // Platoon and company levels follow their own overlay switches. Other levels are not gated
    // here.
    if ((nLevel == HIERARCHY_PLATOON && !bPlatoonOverlays) || (nLevel == HIERARCHY_COMPANY && !bCompanyOverlays))
        return;
    if (!IsSet(m_fTargetX, m_fTargetY) || !(m_fRange > 0.0f))
        return;
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
    // These are opposite corners of the square round the target, with sides twice the range. For
    // example, target (1000, 2000) with range 300 maps the points (700, 2300) and (1300, 1700).
    if (!MapToViewPoint(pMap, m_fTargetX - m_fRange, m_fTargetY + m_fRange, nLeft, nTop) ||
        !MapToViewPoint(pMap, m_fTargetX + m_fRange, m_fTargetY - m_fRange, nRight, nBottom))
        return;
    const CRect circle(nLeft, nTop, nRight, nBottom);
    const CSize view = pMap->GetVisibleViewSize();
    CRect shown;
    // Nothing is drawn when the square misses the visible view. Otherwise the full, unclipped
    // square bounds the ellipse.
    if (!shown.IntersectRect(circle, CRect(0, 0, view.cx, view.cy)))
        return;
    // Every successful LendDC is matched by ReturnDC. SaveDC and RestoreDC undo the brush and pen
    // selections before the DC goes back.
    CDC* pDC = pMap->LendDC();
    if (pDC == nullptr)
        return;
    const int nSaved = pDC->SaveDC();
    // The null brush leaves the ellipse unfilled, so only its outline is drawn.
    pDC->SelectStockObject(NULL_BRUSH);
    // Both pens draw the same ellipse in turn. A pen the map cannot supply is skipped.
    for (int nPen : kRangeCirclePens)
    {
        if (CPen* pPen = pMap->GetNumberedPen(nPen))
        {
            pDC->SelectObject(pPen);
            pDC->Ellipse(&circle);
        }
    }
    pDC->RestoreDC(nSaved);
    pMap->ReturnDC();
}

int CUOrdSuppress::Update(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRGameMap*, CKDRDatabase* pDatabase,
                          CKDRObstacles*, CKDRHoles*)
{
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return 0;
    // The engagement range, and the area suppressed with it when it is not
    // 0.0 (SuppressArea reads nothing of the order).
    const float fRange = pElement->SuppressInReach(pUnits, pDatabase, m_fTargetX, m_fTargetY);
    // A range of 0.0 ends the order. Any other value becomes the order's range.
    if (fRange == 0.0f)
        return 0;
    m_fRange = fRange;
    return 1;
}

int CUOrdSuppress::Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CHierarchyPlatoon*, CKDRUnits* pUnits,
                           CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase, CKDRGameMap* pMap)
{
    // Checked before the null checks: with no target and no location, the order returns 1 without
    // acting.
    if (!IsSet(m_fTargetX, m_fTargetY) && m_pLocation == nullptr)
        return 1;
    if (pElement == nullptr || pUnits == nullptr)
        return 0;
    ForEachTarget(pElement, pUnits,
                  [&](CHierarchyPlatoon* pTarget)
                  {
                      float fX = m_fTargetX;
                      float fY = m_fTargetY;
                      float fRange = m_fRange;
                      // A platoon's own entry in the location replaces the target with that
                      // entry's position, and uses the entry's fPosZ as the range.
                      const int nEntry = m_pLocation != nullptr ? EntryOf(*m_pLocation, *pTarget) : -1;
                      if (nEntry >= 0)
                      {
                          const CUOrdAIOrderDataSBFLocation::UnitPosition& area = m_pLocation->m_positions[nEntry];
                          fX = area.fPosX;
                          fY = area.fPosY;
                          fRange = area.fPosZ;
                      }
                      // A target with an unset point or a range that is not positive is skipped.
                      if (!IsSet(fX, fY) || !(fRange > 0.0f))
                          return;
                      auto apply = [&](CTaskOrgArray& reached)
                      {
                          pUnits->ApplyOrderToElement(UNIT_ORDER_SUPPRESS, &reached, pTarget, pDatabase, pMap,
                                                      pObstacles, pHoles, 1, 1, fX, fY, fRange);
                      };
                      // The bit's road starts from an empty list, as a new
                      // one is; an order reached again on that road (never
                      // seen) takes a list of its own.
                      if (m_bReachedInUse)
                      {
                          CTaskOrgArray reached;
                          apply(reached);
                          return;
                      }
                      // This guard marks m_reached as busy. When the scope ends, even through an
                      // exception, it recycles the entries and clears the mark, so the next target
                      // reuses an empty list.
                      struct SInUse
                      {
                          CUOrdSuppress& order;
                          explicit SInUse(CUOrdSuppress& o) : order(o) { order.m_bReachedInUse = TRUE; }
                          ~SInUse()
                          {
                              order.m_reached.RecycleAll();
                              order.m_bReachedInUse = FALSE;
                          }
                          SInUse(const SInUse&) = delete;
                          SInUse& operator=(const SInUse&) = delete;
                      } inUse(*this);
                      apply(m_reached);
                  });
    return 1;
}

int CUOrdSuppress::AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CKDRUnits*,
                           CKDRDatabase*, CKDRGameMap*)
{
    if (pElement == nullptr)
        return 0;
    const auto* pLocation =
        pItem != nullptr && pItem->GetType() == AIDATA_SBF_LOCATION
            ? dynamic_cast<const CUOrdAIOrderDataSBFLocation*>(pItem)
            : nullptr;
    if (pLocation == nullptr)
        return 1;
    // The new copy is made before the old owned location is deleted. A borrowed location is only
    // dropped.
    auto* pCopy = new CUOrdAIOrderDataSBFLocation(*pLocation);
    if (m_bOwnsLocation)
        delete m_pLocation;
    m_pLocation = pCopy;
    m_bOwnsLocation = TRUE;
    // Elements 0 and 1 of the placed area become the target, and element 2 becomes the range.
    m_fTargetX = pLocation->m_afPlacedArea[0];
    m_fTargetY = pLocation->m_afPlacedArea[1];
    m_fRange = pLocation->m_afPlacedArea[2];
    return 1;
}
