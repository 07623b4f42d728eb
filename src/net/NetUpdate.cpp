/*
 * Moves state records between the game's objects and byte payloads. The base class does the
 * multiplayer checks, the send and the receive, and subclasses override Capture, Pack, Unpack and
 * Apply. On sending, Capture fills elements from a side's array and Pack writes them. On
 * receiving, Unpack fills the same elements and Apply writes them onto this copy's objects.
 * Objects cross between copies by first identity, and each copy's global map turns that back into
 * its current place.
 */
#include "net/NetUpdate.h"

#include "battlefield/Breach.h"
#include "battlefield/FireMission.h"
#include "battlefield/FireMissionArray.h"
#include "battlefield/Hole.h"
#include "battlefield/HoleArray.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/KDRHoles.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "battlefield/SmokeArray.h"
#include "database/VehicleCapability.h"
#include "hierarchy/GlobalMap.h"
#include "net/MultiplayerSession.h"
#include "units/UnitCapsRead.h"
#include "net/RecordBytes.h"
#include "platform/core/Unset.h"
#include "platform/net/NetLog.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace record_bytes;

namespace
{
// The first identity of the object now at (index, group, kind); the current
// triple itself when the map does not hold it.
void FirstOf(const CGlobalMap* pMap, int nIndex, int nGroup, int nKind, int& nFirstIndex, int& nFirstGroup,
             int& nFirstKind)
{
    // With no map, or no entry for the current triple, the current triple stands as the first
    // identity, so the receiver finds the object only if both copies agree on it.
    const CGlobalIndex* pEntry = pMap != nullptr ? pMap->FindByCurrent(nIndex, nGroup, nKind) : nullptr;
    nFirstIndex = pEntry != nullptr ? pEntry->m_nFirstIndex : nIndex;
    nFirstGroup = pEntry != nullptr ? pEntry->m_nFirstGroup : nGroup;
    nFirstKind = pEntry != nullptr ? pEntry->m_nFirstKind : nKind;
}

}  // namespace

// ---------------------------------------------------------------------------
// The base

void CNetUpdate::Capture(CObject*, int, int, int, CGlobalMap*) {}

int CNetUpdate::Apply(CObject*, CGlobalMap*) { return 0; }

// The plain record's payload is its type alone, as a 4-byte long.
const BYTE* CNetUpdate::Pack(int& nSize)
{
    BYTE* p = Room(m_packed, 4);
    PutLong(p, 0, static_cast<LONG>(m_dwType));
    nSize = 4;
    return p;
}

void CNetUpdate::FreePack() {}

// Keeps nothing; any payload of at least the 4-byte tag passes.
BOOL CNetUpdate::Unpack(const BYTE* pData, int nSize) { return pData != nullptr && nSize >= 4; }

int CNetUpdate::SendPayload(const BYTE* pData, int nSize, DWORD dwType, const CString& strTo)
{
    const CPlayService* pPlay = GetPlayService();
    CMultiplayerSession* pSession = pPlay != nullptr ? pPlay->GetSession() : nullptr;
    // Outside a multiplayer game, or with no session or payload, nothing goes and the answer is 0.
    if (pPlay == nullptr || !pPlay->IsMultiplayer() || pSession == nullptr || pData == nullptr)
        return 0;
    return pSession->SendGameMessage(pData, nSize, dwType, SEND_TO_ALL, strTo) != 0 ? 1 : 0;
}

int CNetUpdate::Send(CObject* pSource, int nIndex, int nGroup, int nKind, CGlobalMap* pMap)
{
    const CPlayService* pPlay = GetPlayService();
    if (pPlay == nullptr || !pPlay->IsMultiplayer() || pPlay->GetSession() == nullptr)
        return 0;
    // Capture, Pack and FreePack run in this order on the record's own members, so the packed
    // bytes are always those of this capture.
    Capture(pSource, nIndex, nGroup, nKind, pMap);
    int nSize = 0;
    const BYTE* pData = Pack(nSize);
    // GetType is virtual, so a subclass may send under a type other than m_dwType.
    const int nSent = SendPayload(pData, nSize, GetType());
    FreePack();
    return nSent;
}

int CNetUpdate::Receive(const BYTE* pData, int nSize, CObject* pTarget, CGlobalMap* pMap)
{
    if (pData == nullptr)
        return 0;
    if (!Unpack(pData, nSize))
    {
        // A payload that fails Unpack never reaches Apply, so a malformed record changes no
        // object.
        LogDropped("malformed");
        return 0;
    }
    return Apply(pTarget, pMap);
}

void CNetUpdate::LogDropped(const char* pWhat) const
{
    NetLog("state record of type 0x%X dropped: %s", static_cast<unsigned>(GetType()), pWhat);
}

// ---------------------------------------------------------------------------
// Dug positions

void CNetUpdateHoles::Capture(CObject* pSource, int, int, int nKind, CGlobalMap* pMap)
{
    m_elements.clear();
    // A source of another class, or a missing map, leaves the record empty; Pack then writes a
    // count of 0, which is 2 bytes.
    auto* pSide = dynamic_cast<CHoleArray*>(pSource);
    if (pSide == nullptr || pMap == nullptr)
        return;
    for (int i = 0; i < pSide->GetSize(); ++i)
    {
        const CHole* pHole = pSide->GetAt(i);
        if (pHole == nullptr)
            continue;
        int nFirst = 0, nGroup = 0, nFirstKind = 0;
        // The group found is discarded: a hole element carries only index and kind.
        FirstOf(pMap, i, NETUPDATE_ANY_GROUP, nKind, nFirst, nGroup, nFirstKind);
        m_elements.push_back({nFirst, nFirstKind, pHole->m_fX, pHole->m_fY, pHole->m_fFacing});
    }
}

const BYTE* CNetUpdateHoles::Pack(int& nSize)
{
    // The count travels as a word. Elements past 0x7FFF are not packed.
    const int nCount = std::min<int>(static_cast<int>(m_elements.size()), 0x7FFF);
    // Three holes, for example, make 2 + 3 × 20 = 62 bytes.
    nSize = 2 + nCount * NETUPDATE_HOLE_BYTES;
    BYTE* p = Room(m_packed, nSize);
    PutWord(p, 0, nCount);
    for (int i = 0; i < nCount; ++i)
    {
        const SNetHole& e = m_elements[static_cast<size_t>(i)];
        // Element i starts after the 2-byte count: element 0 at 2, element 1 at 22.
        const int o = 2 + i * NETUPDATE_HOLE_BYTES;
        PutLong(p, o, static_cast<LONG>(NETUPDATE_HOLES));
        PutWord(p, o + 4, e.nIndex);
        PutWord(p, o + 6, e.nKind);
        PutFloat(p, o + 8, e.fX);
        PutFloat(p, o + 12, e.fY);
        PutFloat(p, o + 16, e.fFacing);
    }
    return p;
}

BOOL CNetUpdateHoles::Unpack(const BYTE* pData, int nSize)
{
    m_elements.clear();
    if (pData == nullptr || nSize < 2)
        return FALSE;
    // The count is read unsigned, so a negative count cannot occur; the size check below bounds
    // every element read.
    const int nCount = GetUWord(pData, 0);
    // Any missing or extra byte drops the whole payload. A count of 3 needs exactly 62 bytes.
    if (nSize != 2 + nCount * NETUPDATE_HOLE_BYTES)
        return FALSE;
    for (int i = 0; i < nCount; ++i)
    {
        const int o = 2 + i * NETUPDATE_HOLE_BYTES;
        const SNetHole e{GetWord(pData, o + 4), GetWord(pData, o + 6), GetFloat(pData, o + 8),
                         GetFloat(pData, o + 12), GetFloat(pData, o + 16)};
        // Each element's tag must be the holes type. Positions must be sane coordinates and the
        // facing finite.
        if (static_cast<DWORD>(GetLong(pData, o)) != NETUPDATE_HOLES || !IsSaneCoordinate(e.fX) ||
            !IsSaneCoordinate(e.fY) || !std::isfinite(e.fFacing))
        {
            // One bad element empties the record, so Apply never sees a partly read one.
            m_elements.clear();
            return FALSE;
        }
        m_elements.push_back(e);
    }
    return TRUE;
}

int CNetUpdateHoles::Apply(CObject* pTarget, CGlobalMap* pMap)
{
    auto* pHoles = dynamic_cast<CKDRHoles*>(pTarget);
    if (pHoles == nullptr || pMap == nullptr)
        return 0;
    int nApplied = 0;
    for (const SNetHole& e : m_elements)
    {
        // The first identity leads to the entry's current triple. Its kind chooses the side array
        // and its index the hole in it.
        const CGlobalIndex* pEntry = pMap->FindByFirst(e.nIndex, NETUPDATE_ANY_GROUP, e.nKind);
        CHoleArray* pSide = pEntry != nullptr ? pHoles->GetSideArray(pEntry->m_nKind) : nullptr;
        // An index outside this copy's array skips the element instead of reading past the array.
        CHole* pHole = pSide != nullptr && pEntry->m_nIndex >= 0 && pEntry->m_nIndex < pSide->GetSize()
                           ? pSide->GetAt(pEntry->m_nIndex)
                           : nullptr;
        if (pHole == nullptr)
            continue;
        pHole->m_fX = e.fX;
        pHole->m_fY = e.fY;
        pHole->m_fFacing = e.fFacing;
        ++nApplied;
    }
    // 1 when at least one hole took the values; elements naming unknown holes are skipped
    // silently.
    return nApplied > 0 ? 1 : 0;
}

int CNetUpdateHoles::Send(CHoleArray* pSide, int nIndex, int nGroup, int nKind, CGlobalMap* pMap)
{
    return CNetUpdate::Send(pSide, nIndex, nGroup, nKind, pMap);
}

int CNetUpdateHoles::Receive(const BYTE* pData, int nLength, CKDRHoles* pHoles, CGlobalMap* pMap)
{
    return CNetUpdate::Receive(pData, nLength, pHoles, pMap);
}

// ---------------------------------------------------------------------------
// Obstacles

void CNetUpdateObstacles::Capture(CObject* pSource, int, int, int nKind, CGlobalMap* pMap)
{
    m_elements.clear();
    auto* pSide = dynamic_cast<CObstacleArray*>(pSource);
    if (pSide == nullptr || pMap == nullptr)
        return;
    for (int i = 0; i < pSide->GetSize(); ++i)
    {
        const CObstacle* pObstacle = pSide->GetAt(i);
        // Chemical areas are never sent, so a receiver never changes one through this record.
        if (pObstacle == nullptr || pObstacle->m_nType == CObstacle::kChemArea)
            continue;
        int nFirst = 0, nGroup = 0, nFirstKind = 0;
        FirstOf(pMap, i, NETUPDATE_ANY_GROUP, nKind, nFirst, nGroup, nFirstKind);
        m_elements.push_back({nFirst, nFirstKind, pObstacle->m_fX, pObstacle->m_fY, pObstacle->m_nDensity,
                              static_cast<LONG>(pObstacle->m_tsTime.GetTotalSeconds()), pObstacle->m_nAttitude});
    }
}

const BYTE* CNetUpdateObstacles::Pack(int& nSize)
{
    const int nCount = std::min<int>(static_cast<int>(m_elements.size()), 0x7FFF);
    // Five obstacles, for example, make 2 + 5 × 28 = 142 bytes.
    nSize = 2 + nCount * NETUPDATE_OBSTACLE_BYTES;
    BYTE* p = Room(m_packed, nSize);
    PutWord(p, 0, nCount);
    for (int i = 0; i < nCount; ++i)
    {
        const SNetObstacle& e = m_elements[static_cast<size_t>(i)];
        const int o = 2 + i * NETUPDATE_OBSTACLE_BYTES;
        PutLong(p, o, static_cast<LONG>(NETUPDATE_OBSTACLES));
        PutWord(p, o + 4, e.nIndex);
        PutWord(p, o + 6, e.nKind);
        PutFloat(p, o + 8, e.fX);
        PutFloat(p, o + 12, e.fY);
        PutLong(p, o + 16, e.nDensity);
        PutLong(p, o + 20, e.nTime);
        PutLong(p, o + 24, e.nAttitude);
    }
    return p;
}

BOOL CNetUpdateObstacles::Unpack(const BYTE* pData, int nSize)
{
    m_elements.clear();
    if (pData == nullptr || nSize < 2)
        return FALSE;
    const int nCount = GetUWord(pData, 0);
    if (nSize != 2 + nCount * NETUPDATE_OBSTACLE_BYTES)
        return FALSE;
    for (int i = 0; i < nCount; ++i)
    {
        const int o = 2 + i * NETUPDATE_OBSTACLE_BYTES;
        const SNetObstacle e{GetWord(pData, o + 4),   GetWord(pData, o + 6),  GetFloat(pData, o + 8),
                             GetFloat(pData, o + 12), GetLong(pData, o + 16), GetLong(pData, o + 20),
                             GetLong(pData, o + 24)};
        // An obstacle's file and saved game hold its attitude as a word.
        if (static_cast<DWORD>(GetLong(pData, o)) != NETUPDATE_OBSTACLES || !IsSaneCoordinate(e.fX) ||
            !IsSaneCoordinate(e.fY) || e.nAttitude < SHRT_MIN || e.nAttitude > SHRT_MAX)
        {
            m_elements.clear();
            return FALSE;
        }
        m_elements.push_back(e);
    }
    return TRUE;
}

int CNetUpdateObstacles::Apply(CObject* pTarget, CGlobalMap* pMap)
{
    auto* pObstacles = dynamic_cast<CKDRObstacles*>(pTarget);
    if (pObstacles == nullptr || pMap == nullptr)
        return 0;
    int nApplied = 0;
    for (const SNetObstacle& e : m_elements)
    {
        const CGlobalIndex* pEntry = pMap->FindByFirst(e.nIndex, NETUPDATE_ANY_GROUP, e.nKind);
        CObstacleArray* pSide = pEntry != nullptr ? pObstacles->GetSideArray(pEntry->m_nKind) : nullptr;
        CObstacle* pObstacle = pSide != nullptr && pEntry->m_nIndex >= 0 && pEntry->m_nIndex < pSide->GetSize()
                                   ? pSide->GetAt(pEntry->m_nIndex)
                                   : nullptr;
        if (pObstacle == nullptr)
            continue;
        // Moved in the sender's deployment: placed anew, so its picture is
        // made again where it now lies.
        if (pObstacle->m_fX != e.fX || pObstacle->m_fY != e.fY)
            pObstacle->SetPosition(e.fX, e.fY, nullptr);
        pObstacle->SetAttitude(e.nAttitude);
        pObstacle->m_nDensity = e.nDensity;
        // The time travels as whole seconds, so any fraction of a second is lost on the way.
        pObstacle->m_tsTime = CTimeSpan(e.nTime);
        ++nApplied;
    }
    // Like the holes record, 1 when any obstacle was found and updated.
    return nApplied > 0 ? 1 : 0;
}

int CNetUpdateObstacles::Send(CObstacleArray* pSide, int nIndex, int nGroup, int nKind, CGlobalMap* pMap)
{
    return CNetUpdate::Send(pSide, nIndex, nGroup, nKind, pMap);
}

int CNetUpdateObstacles::Receive(const BYTE* pData, int nLength, CKDRObstacles* pObstacles, CGlobalMap* pMap)
{
    return CNetUpdate::Receive(pData, nLength, pObstacles, pMap);
}

