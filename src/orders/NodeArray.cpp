/*
 * Keeps a unit's path as an ordered list of waypoint nodes, each with a position in metres and its
 * own list of node orders, such as stop, start time, formation and toggle orders. CNode owns its
 * order list and its icon. CNodeArray edits whole paths: it copies them, shifts them within the
 * map's extent, hit-tests them, truncates them, keeps a follower's copy in step with a lead path
 * and derives a formation member's path from its leader's. Node 0 is where the path begins: the
 * first leg, copy offsets and the halt released by ApplyNodeOrders are all measured from it. A
 * stop order marks a halt.
 */
#include "orders/NodeArray.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "platform/core/Archive.h"
#include "platform/ui/Display.h"
#include "units/Unit.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CNode, CObject, 1)
IMPLEMENT_SERIAL(CNodeArray, CObArray, 1)

namespace
{
// Distance of the extra node that turns a halted mover, in metres.
constexpr float ORIENT_STEP = 10.0f;
// The best distance a nearest-node search starts from.
constexpr double NEAREST_START = 999999.0;
// The unit toggle bit of Do Not Emplace.
constexpr DWORD DO_NOT_EMPLACE_BIT = 16384;

// Without a known map size the point is left as it is; otherwise each axis is held between 0 and
// the width or height, so x = -5 becomes 0.
void Clamp(float& x, float& y, const CKDRGameMap* pMap)
{
    float w = 0.0f;
    float h = 0.0f;
    if (!CNodeArray::GetMapSize(pMap, w, h))
        return;
    x = std::clamp(x, 0.0f, w);
    y = std::clamp(y, 0.0f, h);
}
}  // namespace

// ---------------------------------------------------------------------------
// CNode

CNode::CNode() : m_pOrders(&m_orders) { LoadNodeIcon(); }

// m_pOrders points at the node's own m_orders, and the orders of pOrders are copied in rather than
// shared.
CNode::CNode(float x, float y, const CNodeOrderArray* pOrders) : m_fX(x), m_fY(y), m_pOrders(&m_orders)
{
    if (pOrders != nullptr)
        m_orders.AppendCopies(*pOrders);
    LoadNodeIcon();
}

// Delegating instead of a memberwise copy keeps m_pOrders pointing at this node's own array, and
// loads a fresh icon rather than sharing the one the other node deletes.
CNode::CNode(const CNode& other) : CNode(other.m_fX, other.m_fY, other.m_pOrders) {}

CNode::~CNode() { delete m_pIcon; }

void CNode::LoadNodeIcon()
{
    // The frame is chosen again at every draw; the flag is set even when
    // the catalogue lacks the icon.
    static const CString kIcon("Go Node Red");
    m_pIcon = LoadCatalogueSprite(kIcon);
    m_bIconLoaded = TRUE;
}

void CNode::Serialize(CArchive& ar)
{
    m_pOrders->Serialize(ar);
    if (ar.IsStoring())
        ar << m_fX << m_fY;
    else
        ar >> m_fX >> m_fY;
}

// The first stop order answers, without the union of every order's type
// (each order is of one type bit; every halted unit asks this every pass).
void CNode::AddOrder(UINT nType) { m_pOrders->AddOrderOfType(nType); }

void CNode::RemoveOrdersOfType(UINT nType)
{
    // The start time is saved in m_tsStartCopy before it is removed, so EnableStartTimes can put
    // the same value back later.
    if (nType == NORD_START_TIME)
    {
        if (auto* pStart = static_cast<CNOrdStartTime*>(m_pOrders->FindOfType(NORD_START_TIME)))
            m_tsStartCopy = pStart->m_tsStart;
    }
    m_pOrders->RemoveOfType(nType);
}

void CNode::ClearStopAndStartTime()
{
    // The stop is removed directly, but the start time goes through RemoveOrdersOfType so that its
    // value is kept.
    m_pOrders->RemoveOfType(NORD_STOP);
    RemoveOrdersOfType(NORD_START_TIME);
}

BOOL CNode::SetStartTimeValue(CTimeSpan tsStart)
{
    // A start time is always paired with a stop here, and the result is always TRUE.
    m_pOrders->AddOrderOfType(NORD_STOP);
    m_pOrders->AddOrderOfType(NORD_START_TIME);
    if (auto* pStart = static_cast<CNOrdStartTime*>(m_pOrders->FindOfType(NORD_START_TIME)))
        pStart->m_tsStart = tsStart;
    return TRUE;
}

void CNode::SetStartTime(BOOL bWithStartTime, CTimeSpan tsStart)
{
    // The stop is added even when no start time is wanted; a hold request is turned into the hold
    // value before it is stored.
    m_pOrders->AddOrderOfType(NORD_STOP);
    if (!bWithStartTime)
        return;
    if (tsStart.GetTotalSeconds() == START_TIME_HOLD_REQUEST)
        tsStart = CTimeSpan(START_TIME_HOLD);
    SetStartTimeValue(tsStart);
}

void CNode::SetFormationOrder(const CString& formationName, const CString& iconName)
{
    // Any formation order already on the node is replaced, not added to; the icons load before the
    // order joins the list.
    m_pOrders->RemoveOfType(NORD_FORMATION);
    auto* pOrder = new CNOrdFormationOrder;
    pOrder->m_strFormation = formationName;
    pOrder->m_strIcon = iconName;
    pOrder->LoadIcons();
    m_pOrders->Add(pOrder);
}

void CNode::MergeOrders(const CNode* pOther, const void* pContextA, const void* pContextB, const void* pContextC)
{
    // Orders are appended only when every context is given; the contexts are not otherwise read.
    if (pOther != nullptr && pContextA != nullptr && pContextB != nullptr && pContextC != nullptr)
        m_pOrders->AppendCopies(*pOther->m_pOrders);
}

void CNode::ExecuteOrders(CUnit* pUnit, CKDRDatabase* pDatabase) const
{
    // Only a halted node acts: emplacement is allowed according to the unit's own CanEmplace, and
    // then its stop is cleared.
    if (pUnit == nullptr || !HasStop())
        return;
    pUnit->AllowEmplace(pDatabase, pUnit->CanEmplace());
    pUnit->ClearStop(pDatabase, FALSE);
}

// ---------------------------------------------------------------------------
// CNodeArray

CNodeArray::CNodeArray(const CNodeArray& other) : TypedObArray<CNode>() { CopyFrom(other); }

void CNodeArray::CopyFrom(const CNodeArray& source)
{
    RemoveAll();
    for (int i = 0; i < source.GetSize(); ++i)
    {
        if (const CNode* pNode = source.GetAt(i))
            Add(new CNode(*pNode));
    }
}

BOOL CNodeArray::GetMapSize(const CKDRGameMap* pMap, float& width, float& height)
{
    width = 0.0f;
    height = 0.0f;
    if (pMap == nullptr)
        return FALSE;
    // The elevation map's size is preferred; the picture is used only when there is no elevation
    // map, so a 1000-pixel-wide picture gives 2000 m.
    if (const CElevationMap* pElevation = pMap->GetElevationMap())
    {
        width = static_cast<float>(pElevation->GetWidth());
        height = static_cast<float>(pElevation->GetHeight());
        return TRUE;
    }
    if (const CMapPicture* pPicture = pMap->GetMapPicture())
    {
        // 2 m per picture pixel.
        width = 2.0f * static_cast<float>(pPicture->GetMapWidth());
        height = 2.0f * static_cast<float>(pPicture->GetMapHeight());
        return TRUE;
    }
    return FALSE;
}

void CNodeArray::ShiftStartTimes(LONG nSeconds)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CNode* pNode = GetAt(i);
        if (pNode == nullptr)
            continue;
        if (auto* pStart = static_cast<CNOrdStartTime*>(pNode->m_pOrders->FindOfType(NORD_START_TIME)))
        {
            // The sum is taken in 64 bits so a large shift cannot overflow, then held between 0
            // and 0x7FFFFFFF: 30 s moved 60 s earlier becomes 0. Nodes without a start time are
            // left alone.
            const long long nNew = static_cast<long long>(pStart->m_tsStart.GetTotalSeconds()) + nSeconds;
            pStart->m_tsStart = CTimeSpan(static_cast<LONG>(nNew < 0 ? 0 : std::min<long long>(nNew, 0x7FFFFFFF)));
        }
    }
}

void CNodeArray::ShiftStartTimesEarlier(LONG nSeconds) { ShiftStartTimes(-nSeconds); }

void CNodeArray::ShiftStartTimesLater(LONG nSeconds) { ShiftStartTimes(nSeconds); }

double CNodeArray::GetFirstLegHeading() const
{
    if (GetSize() < 2 || GetAt(0) == nullptr || GetAt(1) == nullptr)
        return static_cast<double>(kUnsetFloat);
    // atan2 of the x difference over the y difference measures the heading from +y toward +x, so a
    // second node 10 m along +x gives pi/2. Fewer than two nodes give kUnsetFloat.
    return std::atan2(static_cast<double>(GetAt(1)->m_fX) - GetAt(0)->m_fX,
                      static_cast<double>(GetAt(1)->m_fY) - GetAt(0)->m_fY);
}

int CNodeArray::HitTest(float x, float y, CKDRGameMap* pMap) const
{
    // The base tolerance of 10 is divided by the picture zoom and rounded: zoom 2 gives 5, and
    // zoom 0.5 gives 20.
    int nTolerance = 10;
    const CMapPicture* pPicture = pMap != nullptr ? pMap->GetMapPicture() : nullptr;
    if (pPicture != nullptr && pPicture->GetZoom() > 0.0f)
        nTolerance = static_cast<int>(10.0 / pPicture->GetZoom() + 0.5);

    int vx = kUnset;
    int vy = kUnset;
    // Map coordinates become picture pixels through the elevation map, or else the truncated
    // metres serve as pixels; they are then turned into view coordinates for the icon test.
    if (pMap != nullptr)
    {
        int px = static_cast<int>(x);
        int py = static_cast<int>(y);
        if (CElevationMap* pElevation = pMap->GetElevationMap())
            pElevation->MapToPixel(x, y, &px, &py);
        pMap->PictureToView(px, py, &vx, &vy);
    }
    // The search runs from the last node back, so where nodes overlap, the later one is hit.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        const CNode* pNode = GetAt(i);
        if (pNode == nullptr)
            continue;
        if (pMap != nullptr && pNode->GetIcon() != nullptr && pNode->GetIcon()->HitTest(vx, vy))
            return i;
        // Each axis is tested on its own, giving a square rather than a circle, and the difference
        // is truncated before abs, so 9.9 counts as 9.
        if (std::abs(static_cast<int>(pNode->m_fX - x)) < nTolerance &&
            std::abs(static_cast<int>(pNode->m_fY - y)) < nTolerance)
            return i;
    }
    return kUnset;
}

BOOL CNodeArray::RemoveNode(int nIndex)
{
    // A path is never cut below one node; a bad index or a lone node gives FALSE.
    if (nIndex < 0 || nIndex >= GetSize() || GetSize() <= 1)
        return FALSE;
    RemoveAt(nIndex);
    return TRUE;
}

BOOL CNodeArray::RemoveFirstNode(BOOL bWithStartTime)
{
    if (GetSize() == 0)
        return FALSE;
    RemoveAt(0);
    // When one node remains, it becomes a halt, with the never start time if start times are on.
    // The result says whether the new first node halts.
    if (GetSize() == 1 && GetAt(0) != nullptr)
    {
        GetAt(0)->AddOrder(NORD_STOP);
        if (bWithStartTime)
            GetAt(0)->SetStartTimeValue(CTimeSpan(START_TIME_NEVER));
    }
    return GetAt(0) != nullptr && GetAt(0)->HasStop();
}

void CNodeArray::ResetToPoint(float x, float y, BOOL bWithStartTime)
{
    RemoveAll();
    // The path becomes one halted node at the point, with a zero start time when start times are
    // on.
    auto* pNode = new CNode(x, y);
    pNode->AddOrder(NORD_STOP);
    if (bWithStartTime)
        pNode->SetStartTimeValue(CTimeSpan(0));
    Add(pNode);
}

BOOL CNodeArray::CopyOffset(const CNodeArray& source, float x, float y, CKDRGameMap* pMap)
{
    // Copying onto itself is refused, since CopyFrom empties this array first and would empty the
    // source with it.
    if (source.GetSize() == 0 || source.GetAt(0) == nullptr || &source == this)
        return FALSE;
    // The offset comes from the source's first node, taken before copying: a source starting at
    // (100, 50) placed at (110, 40) moves every node by (10, -10), each clamped to the map.
    const float dx = x - source.GetAt(0)->m_fX;
    const float dy = y - source.GetAt(0)->m_fY;
    CopyFrom(source);
    Offset(dx, dy, pMap);
    return TRUE;
}

BOOL CNodeArray::CopyWithStart(const CNodeArray& source, float x, float y, CKDRGameMap*)
{
    if (source.GetSize() == 0 || source.GetAt(0) == nullptr || &source == this)
        return FALSE;
    CopyFrom(source);
    // Only the first node moves, and it is not clamped; the map is unused.
    GetAt(0)->m_fX = x;
    GetAt(0)->m_fY = y;
    return TRUE;
}

void CNodeArray::Offset(float dx, float dy, CKDRGameMap* pMap)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CNode* pNode = GetAt(i);
        if (pNode == nullptr)
            continue;
        pNode->m_fX += dx;
        pNode->m_fY += dy;
        Clamp(pNode->m_fX, pNode->m_fY, pMap);
    }
}

float CNodeArray::GetFirstLegLength() const
{
    if (GetSize() < 2 || GetAt(0) == nullptr || GetAt(1) == nullptr)
        return 0.0f;
    return CKDRGameMap::Distance(GetAt(0)->m_fX, GetAt(0)->m_fY, GetAt(1)->m_fX, GetAt(1)->m_fY);
}

void CNodeArray::TruncateAtNearest(float x, float y, float& outX, float& outY)
{
    if (GetSize() == 0)
        return;
    // Ties keep the earlier node; if no node lies closer than the start distance, node 0 is kept.
    double dBest = NEAREST_START;
    int nBest = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CNode* pNode = GetAt(i);
        if (pNode == nullptr)
            continue;
        const double d = std::hypot(static_cast<double>(pNode->m_fX) - x, static_cast<double>(pNode->m_fY) - y);
        if (d < dBest)
        {
            dBest = d;
            nBest = i;
        }
    }
    // Everything after the nearest node is removed. outX and outY get the last remaining node, and
    // they stay unchanged for an empty path.
    if (nBest + 1 < GetSize())
        RemoveAt(nBest + 1, GetSize() - nBest - 1);
    if (const CNode* pLast = GetAt(GetSize() - 1))
    {
        outX = pLast->m_fX;
        outY = pLast->m_fY;
    }
}

void CNodeArray::AppendFrom(const CNodeArray& source)
{
    const int nCount = source.GetSize();
    // Index 0 of the source is skipped; the other nodes are copied, and null entries are dropped.
    for (int i = 1; i < nCount; ++i)
    {
        if (const CNode* pNode = source.GetAt(i))
            Add(new CNode(*pNode));
    }
}

BOOL CNodeArray::FollowPath(const CNodeArray& lead)
{
    for (int i = 0; i < lead.GetSize(); ++i)
    {
        // A lead with any null node is copied whole and reported as changed.
        if (lead.GetAt(i) == nullptr)
        {
            CopyFrom(lead);
            return TRUE;
        }
    }
    // The nodes the lead has left behind go from the front; a path that
    // grew is a new one, copied whole.
    BOOL bChanged = FALSE;
    while (GetSize() > lead.GetSize())
    {
        RemoveAt(0);
        bChanged = TRUE;
    }
    // A null node in this path empties it, so the length check below replaces it with a full copy.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i) == nullptr)
            RemoveAll();
    }
    if (GetSize() < lead.GetSize())
    {
        CopyFrom(lead);
        return TRUE;
    }
    // The rest is taken in place: a halt's stop and start time (which come
    // from fixed stores) cost no heap.
    for (int i = 0; i < GetSize(); ++i)
    {
        CNode* pNode = GetAt(i);
        const CNode* pLead = lead.GetAt(i);
        // A moved node 0 is taken over but does not count as a change. With five nodes following a
        // three-node lead, the first two go, and the result is TRUE.
        if (i > 0 && (pNode->m_fX != pLead->m_fX || pNode->m_fY != pLead->m_fY))
            bChanged = TRUE;
        pNode->m_fX = pLead->m_fX;
        pNode->m_fY = pLead->m_fY;
        if (!pNode->m_pOrders->HoldsSameOrders(*pLead->m_pOrders))
        {
            pNode->m_pOrders->RemoveAll();
            pNode->m_pOrders->AppendCopies(*pLead->m_pOrders);
            bChanged = TRUE;
        }
    }
    return bChanged;
}

BOOL CNodeArray::IsSamePath(const CNodeArray& other) const
{
    if (GetSize() != other.GetSize())
        return FALSE;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CNode* pNode = GetAt(i);
        const CNode* pOther = other.GetAt(i);
        // Nodes at the same index match when both are null, or when neither is null and their
        // positions and orders agree.
        const bool bSame = pNode == nullptr || pOther == nullptr
                               ? pNode == pOther
                               : pNode->m_fX == pOther->m_fX && pNode->m_fY == pOther->m_fY &&
                                     pNode->m_pOrders->HoldsSameOrders(*pOther->m_pOrders);
        if (!bSame)
            return FALSE;
    }
    return TRUE;
}

void CNodeArray::EnableStartTimes(BOOL bEnabled)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CNode* pNode = GetAt(i);
        if (pNode == nullptr)
            continue;
        CNodeOrderArray& orders = *pNode->m_pOrders;
        // The current start time is saved first, so switching off and on again restores it: a node
        // at 120 s still has 120 s after EnableStartTimes(FALSE) then TRUE.
        if (auto* pStart = static_cast<CNOrdStartTime*>(orders.FindOfType(NORD_START_TIME)))
            pNode->m_tsStartCopy = pStart->m_tsStart;
        for (int k = 0; k < orders.GetSize(); ++k)
        {
            if (orders.GetAt(k) != nullptr)
                orders.GetAt(k)->EnableStartTime(bEnabled);
        }
        // Start time orders are added or removed only on halted nodes.
        if (pNode->HasStop())
        {
            if (!bEnabled)
                orders.RemoveOfType(NORD_START_TIME);
            else
                orders.AddOrderOfType(NORD_START_TIME);
        }
        if (auto* pStart = static_cast<CNOrdStartTime*>(orders.FindOfType(NORD_START_TIME)))
            pStart->m_tsStart = pNode->m_tsStartCopy;
    }
}

BOOL CNodeArray::OrientAtStop(double dHeading, CKDRGameMap* pMap, BOOL bWithStartTime)
{
    if (GetSize() == 0 || pMap == nullptr)
        return FALSE;
    // The first halted node is oriented, or the last node when none halts, in which case that node
    // is made a halt.
    int nStop = GetSize() - 1;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i) != nullptr && GetAt(i)->HasStop())
        {
            nStop = i;
            break;
        }
    }
    CNode* pNode = GetAt(nStop);
    if (pNode == nullptr)
        return FALSE;
    if (!pNode->HasStop())
        pNode->SetStartTime(bWithStartTime, CTimeSpan(START_TIME_HOLD_REQUEST));
    if (const CNode* pNext = GetAt(nStop + 1))
    {
        const double dNext =
            std::atan2(static_cast<double>(pNext->m_fX) - pNode->m_fX, static_cast<double>(pNext->m_fY) - pNode->m_fY);
        // Nothing is inserted when the next node already lies exactly on that heading.
        if (dNext == dHeading)
            return TRUE;
    }
    // A node 10 m out along the heading, clamped to the map, is placed after the halt: heading 0
    // from (100, 100) gives (100, 110).
    float x = pNode->m_fX + ORIENT_STEP * static_cast<float>(std::sin(dHeading));
    float y = pNode->m_fY + ORIENT_STEP * static_cast<float>(std::cos(dHeading));
    Clamp(x, y, pMap);
    InsertAt(nStop + 1, new CNode(x, y));
    return TRUE;
}

BOOL CNodeArray::ApplyNodeOrders(CTimeSpan tsNow, CObject* pContext)
{
    if (GetSize() == 0)
        return FALSE;
    // The result is TRUE only when the first node halted before the update and no longer does,
    // meaning its halt was released on this pass.
    const BOOL bHadStop = GetAt(0) != nullptr && GetAt(0)->HasStop();
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CNode* pNode = GetAt(i))
            pNode->m_pOrders->UpdateStartTimes(tsNow, pContext);
    }
    return bHadStop && GetAt(0) != nullptr && !GetAt(0)->HasStop();
}

int CNodeArray::BuildFormationPath(const CNodeArray* pLeaderPath, CUnit* pFollower, CKDRUnits* pUnits,
                                   CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bKeepPositions)
{
    if (pLeaderPath == nullptr || pFollower == nullptr || pMap == nullptr || pLeaderPath->GetSize() == 0 ||
        pLeaderPath->GetAt(0) == nullptr || pLeaderPath == this)
        return 0;
    const CNode* pLeader0 = pLeaderPath->GetAt(0);
    // The follower's offset from the leader's start is added to each later leader node unless
    // bKeepPositions is set: leader (0, 0), follower (5, -3) and leader node (100, 0) give (105,
    // -3).
    const float dx = pFollower->m_fX - pLeader0->m_fX;
    const float dy = pFollower->m_fY - pLeader0->m_fY;

    RemoveAll();
    // Node 0 sits at the follower's position, with copies of the leader's first orders.
    Add(new CNode(pFollower->m_fX, pFollower->m_fY, pLeader0->m_pOrders));
    pFollower->InsertFormationNode(pLeader0, pDatabase);
    BOOL bWaiting = FALSE;
    // A follower that does not start halted gets Do Not Emplace switched on and keeps it until the
    // toggle added below switches it off.
    if (!GetAt(0)->HasStop())
    {
        pFollower->SetOrderState(DO_NOT_EMPLACE_BIT, pDatabase, TRUE, FALSE);
        bWaiting = TRUE;
    }
    else
    {
        pFollower->SetOrderState(DO_NOT_EMPLACE_BIT, pDatabase, FALSE, TRUE);
    }

    // The toggle order that switches Do Not Emplace off where the follower
    // halts at last.
    auto makeOff = []
    {
        auto* pToggle = new CNOrdToggleOrder;
        pToggle->SetToggle(DO_NOT_EMPLACE_BIT, FALSE);
        return pToggle;
    };
    for (int i = 1; i < pLeaderPath->GetSize(); ++i)
    {
        const CNode* pSource = pLeaderPath->GetAt(i);
        if (pSource == nullptr)
            continue;
        float x = pSource->m_fX;
        float y = pSource->m_fY;
        if (!bKeepPositions)
        {
            x += dx;
            y += dy;
        }
        Clamp(x, y, pMap);
        auto* pNode = new CNode(x, y, pSource->m_pOrders);
        pNode->MergeOrders(pSource, pUnits, pDatabase, pMap);
        Add(pNode);
        // The off toggle goes on the first halted node only.
        if (bWaiting && pNode->HasStop())
        {
            pNode->m_pOrders->Add(makeOff());
            bWaiting = FALSE;
        }
    }
    // With no halt along the way, the toggle goes on the last node; for a one-node leader path,
    // the setting is switched off at once instead.
    if (bWaiting)
    {
        if (pLeaderPath->GetSize() > 1)
        {
            if (CNode* pNode = GetAt(pLeaderPath->GetSize() - 1))
                pNode->m_pOrders->Add(makeOff());
        }
        else
        {
            pFollower->SetOrderState(DO_NOT_EMPLACE_BIT, pDatabase, FALSE, TRUE);
        }
    }
    // The result is 1 once the path is built, and 0 for missing input, an empty leader path or a
    // leader path that is this one.
    return 1;
}
