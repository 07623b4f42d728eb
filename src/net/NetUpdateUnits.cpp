// The unit records (a side's units, a destroyed unit, a shot), the breach,
// fire-mission and document records, and the kept list of received unit
// records. The layouts are told in NetUpdate.h.

#include "net/NetUpdate.h"

#include "battlefield/Breach.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/FireMission.h"
#include "battlefield/FireMissionArray.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "battlefield/SmokeArray.h"
#include "battlefield/Terrain.h"
#include "battlefield/TerrainArray.h"
#include "database/VCapKinds.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/TaskOrg.h"
#include "net/Message.h"
#include "net/MultiplayerSession.h"
#include "units/UnitCapsRead.h"
#include "net/PeerArchive.h"
#include "net/RecordBytes.h"
#include "platform/net/NetLog.h"
#include "orders/NodeArray.h"
#include "platform/core/Unset.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <numbers>
#include <type_traits>

using namespace record_bytes;

namespace
{
// The fixed records check their tag and their exact size.
BOOL IsFixedRecord(const BYTE* pData, int nSize, int nWant, DWORD dwType)
{
    return pData != nullptr && nSize == nWant && static_cast<DWORD>(GetLong(pData, 0)) == dwType;
}

// A received lane is the kept one whose start lies this near its own,
// metres: the record carries whole metres.
constexpr float kLaneStartSlack = 1.5f;
// The stop a received halt puts on a remote unit's first node, seconds.
constexpr LONG REMOTE_STOP_SECONDS = 999;

int OwnSideWord()
{
    const CPlayService* pPlay = GetPlayService();
    return pPlay != nullptr && pPlay->IsPlayingEnemySide() ? 1 : 0;
}
}  // namespace

// ---------------------------------------------------------------------------
// One unit from its sender's copy

namespace
{
// The capability kinds whose state a full unit element carries.
constexpr DWORD kRecordAbilities = VCAP_EMPLACE | VCAP_FIXED_WING | VCAP_ROTARY_WING | VCAP_MINE_LAYER | VCAP_BREACHER |
                                   VCAP_ENGINEER | VCAP_PERSONNEL_CARRIER;

// A field is set once on every way out rather than all cleared first. The
// side's loop runs this for every unit every pass: it is built into the
// loop, without a call. pEntry is the map's entry of the unit's current
// triple, null when the map has none.
[[gnu::always_inline]] inline void CaptureUnitInto(CNetUpdateUnit& e, const CUnit& unit, int nIndex, int nGroup,
                                                   int nKind, const CGlobalIndex* pEntry)
{
    // Words, as they go.
    const auto nFirstIndex = static_cast<short>(pEntry != nullptr ? pEntry->m_nFirstIndex : nIndex);
    const auto nFirstGroup = static_cast<short>(pEntry != nullptr ? pEntry->m_nFirstGroup : nGroup);
    const auto nFirstKind = static_cast<short>(pEntry != nullptr ? pEntry->m_nFirstKind : nKind);
    // The unit's abilities once: each question below is asked only of a
    // unit that has the capability it reads, as this runs for every unit
    // every pass.
    const SUnitCaps caps = ReadUnitCaps(unit);
    const DWORD dwAbilities = caps.dwAbilities;
    // IsCarried and HasDismounted in one look at the dismount capability.
    const CUCapDismount* pDismount = caps.pDismount;
    const BOOL bAssigned = pDismount != nullptr && pDismount->m_nCarrierUnit != kUnset;
    const BOOL bCarried = bAssigned && !pDismount->m_bDismounted;
    if (bCarried || unit.m_bDestroyed)
    {
        // The short elements: what they do not carry stays 0.
        static_cast<SNetUnitFields&>(e) = SNetUnitFields();
        e.m_nFirstIndex = nFirstIndex;
        e.m_nFirstGroup = nFirstGroup;
        e.m_nFirstKind = nFirstKind;
        if (bCarried)
        {
            e.m_wCarried = 1;
            return;
        }
        e.m_fX = unit.m_fX;
        e.m_fY = unit.m_fY;
        e.m_fHeading = unit.m_fHeading;
        e.m_wOut = 1;
        return;
    }
    e.m_nFirstIndex = nFirstIndex;
    e.m_nFirstGroup = nFirstGroup;
    e.m_nFirstKind = nFirstKind;
    e.m_wCarried = 0;
    e.m_fX = unit.m_fX;
    e.m_fY = unit.m_fY;
    e.m_fHeading = unit.m_fHeading;
    e.m_wOut = 0;
    e.m_wState = static_cast<WORD>(std::clamp(unit.m_nSuppression, 0, 0x7FFF));
    e.m_awFlag[0] = unit.m_bDefilade ? 1 : 0;
    e.m_awFlag[1] = unit.m_bDugIn ? 1 : 0;
    e.m_awFlag[2] =
        unit.m_bSuppressArea && unit.m_fSuppressRadius > 0.0f && unit.m_fSuppressX > 0.0f && unit.m_fSuppressY > 0.0f
            ? 1
            : 0;
    e.m_awFlag[3] = unit.m_bSprint ? 1 : 0;
    e.m_wFlagE = unit.m_bHoldFire ? 1 : 0;
    e.m_wFlagF = unit.m_bMaxRange ? 1 : 0;
    // Only a stopped unit's path is looked at.
    e.m_wStopped = unit.m_bStopped && unit.IsStoppedByOrder() ? 1 : 0;
    e.m_nValue40 = unit.m_nDefiladeTime;
    e.m_nValue48 = unit.m_bMaxRange ? unit.m_nMaxRange : 0;
    // The words of the capabilities: 0 for a unit that has none of them
    // (most tanks and teams), each asked only of a unit that has its kind.
    e.m_nIdentity = 0;
    e.m_wEmplaced = 0;
    e.m_wHeight = 0;
    e.m_wMineLayer = 0;
    e.m_wBreaching = 0;
    e.m_wDismounted = bAssigned && pDismount->m_bDismounted ? 1 : 0;
    e.m_wCarrierLoaded = 0;
    if ((dwAbilities & kRecordAbilities) == 0)
        return;
    e.m_wEmplaced = (dwAbilities & VCAP_EMPLACE) != 0 && unit.IsEmplaced(FALSE) ? 1 : 0;
    if ((dwAbilities & (VCAP_FIXED_WING | VCAP_ROTARY_WING)) != 0)
    {
        int nHeight = 0, nAltitude = 0;
        unit.GetFlightValues(nHeight, nAltitude);
        e.m_wHeight = static_cast<WORD>(std::clamp(nHeight, 0, 0x7FFF));
    }
    e.m_wMineLayer = (dwAbilities & VCAP_MINE_LAYER) != 0 && unit.IsLayingMines() ? 1 : 0;
    e.m_wBreaching = (dwAbilities & (VCAP_BREACHER | VCAP_ENGINEER)) != 0 && unit.IsBreaching() ? 1 : 0;
    if ((dwAbilities & VCAP_PERSONNEL_CARRIER) != 0)
    {
        if (e.m_wDismounted == 0 && unit.IsDisembarking())
            e.m_wDismounted = 1;
        e.m_wCarrierLoaded = unit.HasPassengers() ? 1 : 0;
    }
}
}  // namespace

void CNetUpdateUnit::CaptureUnit(const CUnit& unit, int nIndex, int nGroup, int nKind, const CGlobalMap* pMap)
{
    const CGlobalIndex* pEntry =
        pMap != nullptr ? pMap->FindByCurrentNear(m_nMapPlace, nIndex, nGroup, nKind) : nullptr;
    CaptureUnitInto(*this, unit, nIndex, nGroup, nKind, pEntry);
}

// ---------------------------------------------------------------------------
// One unit onto its receiver's copy

namespace
{
// The side's loop runs this for every element every pass: it is built
// into the loop, without a call.
// The height over the ground the peer's aircraft flies at, and its
// altitude over the datum from this copy's ground at its new place.
template <class TFlight> void ApplyHeight(TFlight& flight, int nHeight, const CUnit& unit, const CKDRGameMap* pMap)
{
    flight.m_nHeight = nHeight;
    const CElevationMap* pElevation = pMap != nullptr ? pMap->GetElevationMap() : nullptr;
    flight.m_nAltitude = nHeight + (pElevation != nullptr ? pElevation->GetElevation(unit.m_fX, unit.m_fY) : 0);
}

// The peer's breach as its marker shows it: a breach in progress here never
// runs (the peer's units take no steps on this copy), and an engineer's
// never completes by itself.
void ApplyBreaching(CUCapBreacher& breacher, BOOL bBreaching, BOOL bEngineer)
{
    if (bBreaching == breacher.m_bBreaching)
        return;
    if (!bBreaching)
    {
        breacher.CancelBreach();
        return;
    }
    breacher.m_bBreaching = TRUE;
    if (bEngineer)
        static_cast<CUCapEngineer&>(breacher).m_nBreachLeft = REMOTE_STOP_SECONDS;
}

[[gnu::always_inline]] inline void ApplyUnitFrom(const CNetUpdateUnit& e, CUnit& unit, const CKDRGameMap* pMap)
{
    // Only the capabilities the unit has are looked for.
    const SUnitCaps caps = ReadUnitCaps(unit);
    const DWORD dwAbilities = caps.dwAbilities;
    CUCapDismount* pDismount = caps.pDismount;
    if (pDismount != nullptr)
    {
        // A team out of its carrier keeps a carrier, dismounted, as on the
        // peer; one that never rode has none.
        const BOOL bOut = e.m_wCarried != 1 && e.m_wOut != 1 && e.m_wDismounted != 0;
        const int nValue = e.m_wCarried == 1 || bOut ? NETUPDATE_REMOTE_CARRIER : kUnset;
        pDismount->m_nCarrierUnit = nValue;
        pDismount->m_nCarrierArray = nValue;
        pDismount->m_nCarrierKind = nValue;
        pDismount->m_bDismounted = bOut;
        pDismount->m_timeMount = CTimeSpan(NETUPDATE_REMOTE_MOUNT_NEVER_SECONDS);
    }
    if (e.m_wCarried == 1)
        return;
    unit.m_fPrevX = unit.m_fX;
    unit.m_fPrevY = unit.m_fY;
    unit.m_fX = e.m_fX;
    unit.m_fY = e.m_fY;
    unit.m_fHeading = e.m_fHeading;
    if (e.m_wOut == 1)
    {
        unit.m_bDestroyed = TRUE;
        return;
    }
    unit.m_nSuppression = e.m_wState;
    unit.m_bDefilade = e.m_awFlag[0] != 0;
    unit.m_bDugIn = e.m_awFlag[1] != 0;
    unit.m_bSuppressArea = e.m_awFlag[2] != 0;
    if (unit.m_bSuppressArea)
    {
        unit.m_fSuppressX = std::max(unit.m_fSuppressX, 1.0f);
        unit.m_fSuppressY = std::max(unit.m_fSuppressY, 1.0f);
        unit.m_fSuppressRadius = std::max(unit.m_fSuppressRadius, 1.0f);
    }
    unit.m_bSprint = e.m_awFlag[3] != 0;
    unit.m_bHoldFire = e.m_wFlagE != 0;
    unit.m_nDefiladeTime = e.m_nValue40;
    unit.m_bMaxRange = e.m_wFlagF != 0;
    if (unit.m_bMaxRange)
        unit.m_nMaxRange = e.m_nValue48;
    // The path is looked at only when the stop changes: a unit that is not
    // stopped has no stop of an order.
    const BOOL bStoppedByOrder = unit.m_bStopped && unit.IsStoppedByOrder();
    if ((e.m_wStopped != 0) != (bStoppedByOrder != FALSE))
    {
        CNode* pFirst =
            unit.m_pPath != nullptr && unit.m_pPath->GetSize() > 0 ? unit.m_pPath->GetAt(0) : nullptr;
        unit.m_bStopped = e.m_wStopped != 0;
        if (e.m_wStopped != 0)
            unit.m_fSpeed = 0.0f;
        if (pFirst != nullptr && e.m_wStopped != 0)
            pFirst->SetStartTime(TRUE, CTimeSpan(REMOTE_STOP_SECONDS));
        else if (pFirst != nullptr)
            pFirst->ClearStopAndStartTime();
    }
    // A unit without any of the kinds below (most tanks and teams) is done.
    if ((dwAbilities & kRecordAbilities) == 0)
        return;
    if (auto* pEmplace = UnitCapabilityOf<CUCapEmplace>(unit, dwAbilities, VCAP_EMPLACE))
        pEmplace->m_bEmplaced = e.m_wEmplaced != 0;
    // The mine layer acts on a change only: the peer's laying shows while
    // it lasts, and ends once.
    auto* pMineLayer = UnitCapabilityOf<CUCapMineLayer>(unit, dwAbilities, VCAP_MINE_LAYER);
    if (pMineLayer != nullptr)
    {
        if (e.m_wMineLayer != 0 && !pMineLayer->m_bDeploying)
            pMineLayer->m_bDeploying = TRUE;
        else if (e.m_wMineLayer == 0 && pMineLayer->m_bDeploying)
            pMineLayer->StopDeploying();
    }
    if (auto* pFixedWing = UnitCapabilityOf<CUCapFixedWing>(unit, dwAbilities, VCAP_FIXED_WING))
        ApplyHeight(*pFixedWing, e.m_wHeight, unit, pMap);
    else if (auto* pRotaryWing = UnitCapabilityOf<CUCapRotaryWing>(unit, dwAbilities, VCAP_ROTARY_WING))
        ApplyHeight(*pRotaryWing, e.m_wHeight, unit, pMap);
    if (auto* pEngineer = UnitCapabilityOf<CUCapEngineer>(unit, dwAbilities, VCAP_ENGINEER))
        ApplyBreaching(*pEngineer, e.m_wBreaching != 0, TRUE);
    else if (auto* pBreacher = UnitCapabilityOf<CUCapBreacher>(unit, dwAbilities, VCAP_BREACHER))
        ApplyBreaching(*pBreacher, e.m_wBreaching != 0, FALSE);
    if (auto* pCarrier = UnitCapabilityOf<CUCapPersonnelCarrier>(unit, dwAbilities, VCAP_PERSONNEL_CARRIER))
    {
        // The ramp's marker while the peer's teams get out.
        const BOOL bUnloading = e.m_wDismounted != 0;
        if (bUnloading != pCarrier->m_bDismounting)
        {
            pCarrier->m_bDismounting = bUnloading;
            if (bUnloading)
                pCarrier->DrawStateMarker();
        }
        // An empty carrier on the peer holds nobody here either: a kill of
        // it here must not take teams that are out on the peer's copy.
        if (e.m_wCarrierLoaded == 0 && pCarrier->m_pPassengers->GetSize() > 0)
            pCarrier->m_pPassengers->RemoveAll();
    }
}
}  // namespace

void CNetUpdateUnit::ApplyToUnit(CUnit& unit, CKDRGameMap* pMap, CKDRDatabase*) const
{
    ApplyUnitFrom(*this, unit, pMap);
}

// The element's bytes sit beside the record's loops over them, so that a
// pass packs or unpacks a side without a call per unit.

// The fields lie where the layout puts them.
static_assert(std::is_trivially_copyable_v<SNetUnitFields> && std::is_standard_layout_v<SNetUnitFields>);
static_assert(sizeof(SNetUnitFields) == NETUPDATE_UNIT_FULL_BYTES);
static_assert(offsetof(SNetUnitFields, m_nFirstIndex) == 4 && offsetof(SNetUnitFields, m_nFirstGroup) == 6 &&
              offsetof(SNetUnitFields, m_nFirstKind) == 8 && offsetof(SNetUnitFields, m_wCarried) == 10);
static_assert(offsetof(SNetUnitFields, m_fX) == 12 && offsetof(SNetUnitFields, m_fY) == 16 &&
              offsetof(SNetUnitFields, m_fHeading) == 20 && offsetof(SNetUnitFields, m_wOut) == 24);
static_assert(offsetof(SNetUnitFields, m_wState) == 26 && offsetof(SNetUnitFields, m_awFlag) == 28 &&
              offsetof(SNetUnitFields, m_wStopped) == 36 && offsetof(SNetUnitFields, m_wFlagE) == 38 &&
              offsetof(SNetUnitFields, m_nValue40) == 40 && offsetof(SNetUnitFields, m_wFlagF) == 44 &&
              offsetof(SNetUnitFields, m_wZero46) == 46);
static_assert(offsetof(SNetUnitFields, m_nValue48) == 48 && offsetof(SNetUnitFields, m_nIdentity) == 52 &&
              offsetof(SNetUnitFields, m_wEmplaced) == 56 && offsetof(SNetUnitFields, m_wHeight) == 58 &&
              offsetof(SNetUnitFields, m_wMineLayer) == 60 && offsetof(SNetUnitFields, m_wBreaching) == 62 &&
              offsetof(SNetUnitFields, m_wDismounted) == 64 && offsetof(SNetUnitFields, m_wCarrierLoaded) == 66 &&
              offsetof(SNetUnitFields, m_nZero68) == 68);

int CNetUpdateUnit::GetLength() const
{
    if (m_wCarried == 1)
        return NETUPDATE_UNIT_CARRIED_BYTES;
    if (m_wOut == 1)
        return NETUPDATE_UNIT_OUT_BYTES;
    return NETUPDATE_UNIT_FULL_BYTES;
}

int CNetUpdateUnit::PackInto(BYTE* p) const
{
    if constexpr (!kRecordOrderIsNative)
        return PackIntoByFields(p);
    // One copy of a constant length, and the zeros of the layout written
    // over it whatever the fields hold: the packed buffer is not cleared
    // first.
    const SNetUnitFields& fields = *this;
    if (m_wCarried == 1)
    {
        std::memcpy(p, &fields, NETUPDATE_UNIT_CARRIED_BYTES);
        PutLong(p, 0, 0);
        return NETUPDATE_UNIT_CARRIED_BYTES;
    }
    if (m_wOut == 1)
    {
        std::memcpy(p, &fields, NETUPDATE_UNIT_OUT_BYTES);
        PutLong(p, 0, 0);
        return NETUPDATE_UNIT_OUT_BYTES;
    }
    std::memcpy(p, &fields, NETUPDATE_UNIT_FULL_BYTES);
    PutLong(p, 0, 0);
    PutWord(p, 46, 0);
    PutLong(p, 68, 0);
    return NETUPDATE_UNIT_FULL_BYTES;
}

int CNetUpdateUnit::PackIntoByFields(BYTE* p) const
{
    // Every byte is written, the zeros of the layout too: the packed
    // buffer is not cleared first.
    const int nLength = GetLength();
    PutLong(p, 0, 0);
    PutWord(p, 4, m_nFirstIndex);
    PutWord(p, 6, m_nFirstGroup);
    PutWord(p, 8, m_nFirstKind);
    PutWord(p, 10, m_wCarried);
    if (nLength == NETUPDATE_UNIT_CARRIED_BYTES)
        return nLength;
    PutFloat(p, 12, m_fX);
    PutFloat(p, 16, m_fY);
    PutFloat(p, 20, m_fHeading);
    PutWord(p, 24, m_wOut);
    if (nLength == NETUPDATE_UNIT_OUT_BYTES)
        return nLength;
    PutWord(p, 26, m_wState);
    PutWord(p, 28, m_awFlag[0]);
    PutWord(p, 30, m_awFlag[1]);
    PutWord(p, 32, m_awFlag[2]);
    PutWord(p, 34, m_awFlag[3]);
    PutWord(p, 36, m_wStopped);
    PutWord(p, 38, m_wFlagE);
    PutLong(p, 40, m_nValue40);
    PutWord(p, 44, m_wFlagF);
    PutWord(p, 46, 0);
    PutLong(p, 48, m_nValue48);
    PutLong(p, 52, m_nIdentity);
    PutWord(p, 56, m_wEmplaced);
    PutWord(p, 58, m_wHeight);
    PutWord(p, 60, m_wMineLayer);
    PutWord(p, 62, m_wBreaching);
    PutWord(p, 64, m_wDismounted);
    PutWord(p, 66, m_wCarrierLoaded);
    PutLong(p, 68, 0);
    return nLength;
}

int CNetUpdateUnit::UnpackFrom(const BYTE* p, int nLeft)
{
    // Most elements are whole ones that check out: those are one copy,
    // the layout's zeros kept 0. Anything else goes field by field, which
    // leaves what it does not read at 0.
    if constexpr (kRecordOrderIsNative)
    {
        if (p != nullptr && nLeft >= NETUPDATE_UNIT_FULL_BYTES && GetLong(p, 0) == 0 && GetUWord(p, 10) != 1 &&
            GetUWord(p, 24) != 1 && IsSaneCoordinate(GetFloat(p, 12)) && IsSaneCoordinate(GetFloat(p, 16)) &&
            std::isfinite(GetFloat(p, 20)))
        {
            SNetUnitFields& fields = *this;
            std::memcpy(&fields, p, NETUPDATE_UNIT_FULL_BYTES);
            m_wZero46 = 0;
            m_nZero68 = 0;
            return NETUPDATE_UNIT_FULL_BYTES;
        }
    }
    return UnpackFromByFields(p, nLeft);
}

int CNetUpdateUnit::UnpackFromByFields(const BYTE* p, int nLeft)
{
    static_cast<SNetUnitFields&>(*this) = SNetUnitFields();
    if (p == nullptr || nLeft < NETUPDATE_UNIT_CARRIED_BYTES || GetLong(p, 0) != 0)
        return 0;
    m_nFirstIndex = static_cast<short>(GetWord(p, 4));
    m_nFirstGroup = static_cast<short>(GetWord(p, 6));
    m_nFirstKind = static_cast<short>(GetWord(p, 8));
    m_wCarried = GetUWord(p, 10);
    if (m_wCarried == 1)
        return NETUPDATE_UNIT_CARRIED_BYTES;
    if (nLeft < NETUPDATE_UNIT_OUT_BYTES)
        return 0;
    m_fX = GetFloat(p, 12);
    m_fY = GetFloat(p, 16);
    m_fHeading = GetFloat(p, 20);
    m_wOut = GetUWord(p, 24);
    if (!IsSaneCoordinate(m_fX) || !IsSaneCoordinate(m_fY) || !std::isfinite(m_fHeading))
        return 0;
    if (m_wOut == 1)
        return NETUPDATE_UNIT_OUT_BYTES;
    if (nLeft < NETUPDATE_UNIT_FULL_BYTES)
        return 0;
    m_wState = GetUWord(p, 26);
    m_awFlag[0] = GetUWord(p, 28);
    m_awFlag[1] = GetUWord(p, 30);
    m_awFlag[2] = GetUWord(p, 32);
    m_awFlag[3] = GetUWord(p, 34);
    m_wStopped = GetUWord(p, 36);
    m_wFlagE = GetUWord(p, 38);
    m_nValue40 = GetLong(p, 40);
    m_wFlagF = GetUWord(p, 44);
    m_nValue48 = GetLong(p, 48);
    m_nIdentity = GetLong(p, 52);
    m_wEmplaced = GetUWord(p, 56);
    m_wHeight = GetUWord(p, 58);
    m_wMineLayer = GetUWord(p, 60);
    m_wBreaching = GetUWord(p, 62);
    m_wDismounted = GetUWord(p, 64);
    m_wCarrierLoaded = GetUWord(p, 66);
    return NETUPDATE_UNIT_FULL_BYTES;
}

// ---------------------------------------------------------------------------
// A side's units

void CNetUpdateUnits::Capture(CObject* pSource, int, int, int nKind, CGlobalMap* pMap)
{
    m_nCount = 0;
    auto* pArray = dynamic_cast<CUnitArray*>(pSource);
    if (pArray == nullptr || pMap == nullptr)
        return;
    const int nUnits = pArray->GetSize();
    if (static_cast<int>(m_elements.size()) < nUnits)
        m_elements.resize(static_cast<size_t>(nUnits));
    // The units and the elements are read and written through locals: the
    // elements' stores could otherwise be taken to change the arrays'
    // sizes and places, read again for every unit.
    CObject* const* ppUnits = pArray->m_pUnits->begin();
    CNetUpdateUnit* pElements = m_elements.data();
    CGlobalMap::CNearWalk<false> walk(*pMap);
    int nCount = 0;
    for (int i = 0; i < nUnits; ++i)
    {
        const auto* pUnit = static_cast<const CUnit*>(ppUnits[i]);
        if (pUnit == nullptr)
            continue;
        CNetUpdateUnit& e = pElements[nCount++];
        CaptureUnitInto(e, *pUnit, i, 0, nKind, walk.Find(e.m_nMapPlace, i, 0, nKind));
    }
    m_nCount = nCount;
}

const BYTE* CNetUpdateUnits::PackRange(int nFirst, int nCount, int& nSize)
{
    nFirst = std::clamp(nFirst, 0, m_nCount);
    nCount = std::clamp(nCount, 0, m_nCount - nFirst);
    // Room for every element at full length, so one pass writes them; each
    // element writes all its bytes.
    BYTE* p = RoomUncleared(m_packed, 2 + nCount * NETUPDATE_UNIT_FULL_BYTES);
    PutWord(p, 0, nCount);
    int nAt = 2;
    for (int i = 0; i < nCount; ++i)
        nAt += m_elements[static_cast<size_t>(nFirst + i)].PackInto(p + nAt);
    nSize = nAt;
    return p;
}

const BYTE* CNetUpdateUnits::Pack(int& nSize) { return PackRange(0, m_nCount, nSize); }

BOOL CNetUpdateUnits::Unpack(const BYTE* pData, int nSize)
{
    m_nCount = 0;
    if (pData == nullptr || nSize < 2)
        return FALSE;
    const int nUnits = GetUWord(pData, 0);
    // Each element takes at least its carried length.
    if (nUnits > (nSize - 2) / NETUPDATE_UNIT_CARRIED_BYTES)
        return FALSE;
    if (static_cast<int>(m_elements.size()) < nUnits)
        m_elements.resize(static_cast<size_t>(nUnits));
    int nAt = 2;
    for (int i = 0; i < nUnits; ++i)
    {
        const int nLength = m_elements[static_cast<size_t>(i)].UnpackFrom(pData + nAt, nSize - nAt);
        if (nLength == 0)
            return FALSE;
        nAt += nLength;
    }
    if (nAt != nSize)
        return FALSE;
    m_nCount = nUnits;
    return TRUE;
}

int CNetUpdateUnits::Apply(CObject* pTarget, CGlobalMap* pMap)
{
    auto* pUnits = dynamic_cast<CKDRUnits*>(pTarget);
    if (pUnits == nullptr || pMap == nullptr)
        return 0;
    int nApplied = 0;
    // A side's units mostly lie in one array: it is looked up again only
    // when an element names another.
    const CUnitArray* pArray = nullptr;
    int nArrayGroup = kUnset;
    int nArrayKind = kUnset;
    // The elements and the game map through locals: the units' stores could
    // otherwise be taken to change them, read again for every element.
    CNetUpdateUnit* const pElements = m_elements.data();
    const int nCount = m_nCount;
    const CKDRGameMap* const pGameMap = m_pGameMap;
    CGlobalMap::CNearWalk<true> walk(*pMap);
    for (int i = 0; i < nCount; ++i)
    {
        CNetUpdateUnit& e = pElements[i];
        const CGlobalIndex* pEntry = walk.Find(e.m_nMapPlace, e.m_nFirstIndex, e.m_nFirstGroup, e.m_nFirstKind);
        // The peer never moves this player's own units.
        if (pEntry == nullptr || pEntry->m_nKind == UNIT_KIND_OWN || pEntry->m_nKind == kUnset)
            continue;
        if (pEntry->m_nKind != nArrayKind || pEntry->m_nGroup != nArrayGroup)
        {
            nArrayKind = pEntry->m_nKind;
            nArrayGroup = pEntry->m_nGroup;
            int nArray = nArrayGroup;
            pArray = pUnits->GetArrayOfKind(nArrayKind, nArray);
        }
        CUnit* pUnit = pArray != nullptr ? pArray->GetAt(pEntry->m_nIndex) : nullptr;
        if (pUnit == nullptr)
            continue;
        ApplyUnitFrom(e, *pUnit, pGameMap);
        ++nApplied;
    }
    return nApplied > 0 ? 1 : 0;
}

int CNetUpdateUnits::Send(CObject* pSource, int nIndex, int nGroup, int nKind, CGlobalMap* pMap)
{
    const CPlayService* pPlay = GetPlayService();
    if (pPlay == nullptr || !pPlay->IsMultiplayer() || pPlay->GetSession() == nullptr)
        return 0;
    Capture(pSource, nIndex, nGroup, nKind, pMap);
    return SendCaptured(nIndex, nGroup, std::chrono::steady_clock::now());
}

int CNetUpdateUnits::SendWhenChanged(CObject* pSource, int nKind, CGlobalMap* pMap,
                                     std::chrono::steady_clock::time_point now, BOOL bNow)
{
    const CPlayService* pPlay = GetPlayService();
    if (pPlay == nullptr || !pPlay->IsMultiplayer() || pPlay->GetSession() == nullptr)
        return 0;
    Capture(pSource, 0, 0, nKind, pMap);
    ++m_nPacedLooks;
    int nSize = 0;
    const BYTE* pData = Pack(nSize);
    m_bChangeHeld = !m_bAnySent || nSize != static_cast<int>(m_lastSent.size()) ||
                    std::memcmp(pData, m_lastSent.data(), static_cast<size_t>(nSize)) != 0;
    if (!m_bChangeHeld)
        return 0;
    if (!bNow && m_bAnySent && now - m_lastSentAt < std::chrono::milliseconds(NETUPDATE_UNITS_GAP_MS))
        return 0;
    return SendCaptured(0, 0, now);
}

int CNetUpdateUnits::SendCaptured(int nIndex, int nGroup, std::chrono::steady_clock::time_point now)
{
    const CPlayService* pPlay = GetPlayService();
    CMultiplayerSession* pSession = pPlay != nullptr ? pPlay->GetSession() : nullptr;
    if (pSession == nullptr)
        return 0;
    int nWhole = 0;
    const BYTE* pWhole = Pack(nWhole);
    m_lastSent.assign(pWhole, pWhole + nWhole);
    m_lastSentAt = now;
    m_bAnySent = TRUE;
    m_bChangeHeld = FALSE;
    int nSent = 1;
    int nFirst = 0;
    if (nIndex != 0)
    {
        // The start request or answer: the screen name, then what fits.
        const CString& strName = pSession->m_strScreenName;
        const int nTake = std::min(m_nCount, NETUPDATE_MAX_UNITS_PER_RECORD);
        int nSize = 0;
        const BYTE* pUnitsPayload = PackRange(0, nTake, nSize);
        std::vector<BYTE> message(strName.GetString(), strName.GetString() + strName.GetLength());
        message.push_back(0);
        message.insert(message.end(), pUnitsPayload, pUnitsPayload + nSize);
        const DWORD dwType = nGroup != 0 ? NETUPDATE_START_ANSWER : NETUPDATE_START_REQUEST;
        nSent &= SendPayload(message.data(), static_cast<int>(message.size()), dwType);
        nFirst = nTake;
        if (nFirst >= m_nCount)
            return nSent;
    }
    do
    {
        const int nTake = std::min(m_nCount - nFirst, NETUPDATE_MAX_UNITS_PER_RECORD);
        int nSize = 0;
        const BYTE* pData = PackRange(nFirst, nTake, nSize);
        nSent &= SendPayload(pData, nSize, NETUPDATE_UNITS);
        nFirst += nTake;
    } while (nFirst < m_nCount);
    FreePack();
    return nSent;
}

const CNetUpdateUnit* CNetUpdateUnits::FindRecord(int nIndex, int nGroup, int nKind) const
{
    for (int i = 0; i < m_nCount; ++i)
    {
        const CNetUpdateUnit& e = m_elements[static_cast<size_t>(i)];
        if (e.m_nFirstIndex == nIndex && e.m_nFirstKind == nKind && (nKind == 0 || e.m_nFirstGroup == nGroup))
            return &e;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// A destroyed unit

void CNetUpdateUnitDestroyed::Capture(CObject*, int nIndex, int nGroup, int nKind, CGlobalMap* pMap)
{
    const CGlobalIndex* pEntry = pMap != nullptr ? pMap->FindByCurrent(nIndex, nGroup, nKind) : nullptr;
    m_nIndex = pEntry != nullptr ? pEntry->m_nFirstIndex : nIndex;
    m_nGroup = pEntry != nullptr ? pEntry->m_nFirstGroup : nGroup;
    m_nKind = pEntry != nullptr ? pEntry->m_nFirstKind : nKind;
}

const BYTE* CNetUpdateUnitDestroyed::Pack(int& nSize)
{
    nSize = NETUPDATE_DESTROYED_BYTES;
    BYTE* p = Room(m_packed, nSize);
    PutLong(p, 0, static_cast<LONG>(NETUPDATE_UNIT_DESTROYED));
    PutWord(p, 4, m_nIndex);
    PutWord(p, 6, m_nGroup);
    PutWord(p, 8, m_nKind);
    return p;
}

BOOL CNetUpdateUnitDestroyed::Unpack(const BYTE* pData, int nSize)
{
    if (!IsFixedRecord(pData, nSize, NETUPDATE_DESTROYED_BYTES, NETUPDATE_UNIT_DESTROYED))
        return FALSE;
    m_nIndex = GetWord(pData, 4);
    m_nGroup = GetWord(pData, 6);
    m_nKind = GetWord(pData, 8);
    return TRUE;
}

// ---------------------------------------------------------------------------
// A shot

void CNetUpdateShot::SetPair(const CGlobalIndex& shooter, const CGlobalIndex& target)
{
    m_anShooter[0] = shooter.m_nFirstIndex;
    m_anShooter[1] = shooter.m_nFirstGroup;
    m_anShooter[2] = shooter.m_nFirstKind;
    m_anTarget[0] = target.m_nFirstIndex;
    m_anTarget[1] = target.m_nFirstGroup;
    m_anTarget[2] = target.m_nFirstKind;
}

const BYTE* CNetUpdateShot::Pack(int& nSize)
{
    nSize = NETUPDATE_SHOT_BYTES;
    BYTE* p = Room(m_packed, nSize);
    PutLong(p, 0, static_cast<LONG>(NETUPDATE_SHOT));
    const int anWords[10] = {m_anShooter[0], m_anShooter[1], m_anShooter[2], m_anTarget[0], m_anTarget[1],
                             m_anTarget[2],  m_nWeapon,      m_nKill,        m_nSuppressRounds, m_nRounds};
    for (int i = 0; i < 10; ++i)
        PutWord(p, 4 + 2 * i, anWords[i]);
    return p;
}

BOOL CNetUpdateShot::Unpack(const BYTE* pData, int nSize)
{
    if (!IsFixedRecord(pData, nSize, NETUPDATE_SHOT_BYTES, NETUPDATE_SHOT))
        return FALSE;
    for (int i = 0; i < 3; ++i)
    {
        m_anShooter[i] = GetWord(pData, 4 + 2 * i);
        m_anTarget[i] = GetWord(pData, 10 + 2 * i);
    }
    m_nWeapon = GetWord(pData, 16);
    m_nKill = GetWord(pData, 18);
    m_nSuppressRounds = GetWord(pData, 20);
    m_nRounds = GetWord(pData, 22);
    // A chance beyond certainty or a count below none is no shot a unit
    // fired: the receiver would roll on it or pile it onto suppression.
    if (m_nKill < 0 || m_nKill > 100 || m_nSuppressRounds < 0 || m_nRounds < 0)
    {
        NetLog("shot record refused: kill %d%%, %d suppressing rounds, %d rounds", m_nKill, m_nSuppressRounds,
               m_nRounds);
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Breach progress

const BYTE* CNetUpdateBreach::Pack(int& nSize)
{
    nSize = NETUPDATE_BREACH_BYTES;
    BYTE* p = Room(m_packed, nSize);
    PutLong(p, 0, static_cast<LONG>(NETUPDATE_BREACH));
    PutLong(p, 4, m_nOwnerIsObstacle);
    PutWord(p, 8, m_nOwnerIndex);
    PutWord(p, 10, m_nOwnerKind);
    PutWord(p, 12, m_nBreach);
    PutLong(p, 16, m_nX1);
    PutLong(p, 20, m_nX2);
    PutLong(p, 24, m_nY1);
    PutFloat(p, 28, m_fY2);
    PutLong(p, 32, m_nWidth);
    return p;
}

BOOL CNetUpdateBreach::Unpack(const BYTE* pData, int nSize)
{
    if (!IsFixedRecord(pData, nSize, NETUPDATE_BREACH_BYTES, NETUPDATE_BREACH))
        return FALSE;
    m_nOwnerIsObstacle = GetLong(pData, 4);
    m_nOwnerIndex = GetWord(pData, 8);
    m_nOwnerKind = GetWord(pData, 10);
    m_nBreach = GetWord(pData, 12);
    m_nX1 = GetLong(pData, 16);
    m_nX2 = GetLong(pData, 20);
    m_nY1 = GetLong(pData, 24);
    m_fY2 = GetFloat(pData, 28);
    m_nWidth = GetLong(pData, 32);
    // A breach index is a list position, and the values place a lane on
    // the map.
    return m_nBreach >= 0 && IsSaneCoordinate(m_fY2) && std::abs(m_nX1) < 10000000 &&
           std::abs(m_nX2) < 10000000 && std::abs(m_nY1) < 10000000 && std::abs(m_nWidth) < 10000000;
}

CBreach* CNetUpdateBreach::ApplyToLanes(CBreachArray& lanes) const
{
    // A lane keeps its start while it grows. Both players may cut lanes
    // through one obstacle, each copy numbering them in the order it heard
    // of them: a lane of another start at the record's place is another
    // lane, and the record's is found by its start or appended.
    const auto startsHere = [this](const CBreach* pLane)
    {
        return pLane != nullptr && std::fabs(pLane->m_fX1 - static_cast<float>(m_nX1)) <= kLaneStartSlack &&
               std::fabs(pLane->m_fY1 - static_cast<float>(m_nY1)) <= kLaneStartSlack;
    };
    CBreach* pBreach = m_nBreach < lanes.GetSize() ? lanes.GetAt(m_nBreach) : nullptr;
    if (pBreach != nullptr && !startsHere(pBreach))
    {
        pBreach = nullptr;
        for (int i = 0; i < lanes.GetSize() && pBreach == nullptr; ++i)
            if (startsHere(lanes.GetAt(i)))
                pBreach = lanes.GetAt(i);
    }
    if (pBreach == nullptr)
    {
        pBreach = new CBreach;
        lanes.Add(pBreach);
    }
    pBreach->m_fX1 = static_cast<float>(m_nX1);
    pBreach->m_fX2 = static_cast<float>(m_nX2);
    pBreach->m_fY1 = static_cast<float>(m_nY1);
    pBreach->m_fY2 = m_fY2;
    pBreach->m_fWidth = static_cast<float>(m_nWidth);
    // The lane's direction in mils, clockwise from north.
    const double dRadians = std::atan2(static_cast<double>(m_nX2 - m_nX1), static_cast<double>(m_fY2) - m_nY1);
    double dMils = dRadians * 3200.0 / std::numbers::pi;
    if (dMils < 0.0)
        dMils += 6400.0;
    pBreach->m_fDirection = static_cast<float>(dMils);
    return pBreach;
}

int CNetUpdateBreach::Apply(const BYTE* pData, int nLength, CKDRGameMap* pMap)
{
    // A terrain region's lane: the region is named by its place in the
    // map's terrain, the same on every copy of the mission.
    if (pMap == nullptr || !Unpack(pData, nLength) || m_nOwnerIsObstacle != 0)
        return 0;
    CElevationMap* pElevation = pMap->GetElevationMap();
    CTerrainArray* pTerrain = pElevation != nullptr ? pElevation->GetTerrain() : nullptr;
    CTerrain* pRegion = pTerrain != nullptr && m_nOwnerIndex >= 0 && m_nOwnerIndex < pTerrain->GetFeatureCount()
                            ? pTerrain->GetFeature(m_nOwnerIndex)
                            : nullptr;
    if (pRegion == nullptr)
        return 0;
    ApplyToLanes(pRegion->GetBreaches());
    return 1;
}

CObstacle* CNetUpdateBreach::ApplyToObstacles(CKDRObstacles* pObstacles)
{
    if (pObstacles == nullptr || m_nOwnerIsObstacle == 0)
        return nullptr;
    CGlobalMap* pMap = pObstacles->GetIndexMap();
    const CGlobalIndex* pEntry =
        pMap != nullptr ? pMap->FindByFirst(m_nOwnerIndex, NETUPDATE_ANY_GROUP, m_nOwnerKind) : nullptr;
    CObstacleArray* pSide = pEntry != nullptr ? pObstacles->GetSideArray(pEntry->m_nKind) : nullptr;
    CObstacle* pObstacle = pSide != nullptr && pEntry->m_nIndex >= 0 && pEntry->m_nIndex < pSide->GetSize()
                               ? pSide->GetAt(pEntry->m_nIndex)
                               : nullptr;
    if (pObstacle == nullptr)
        return nullptr;
    ApplyToLanes(pObstacle->m_lanes);
    return pObstacle;
}

int CNetUpdateBreach::SendLane(CKDRObstacles* pObstacles, int nOwner, int nSide, int nLane, const CBreach& lane)
{
    const CPlayService* pPlay = GetPlayService();
    if (pPlay == nullptr || !pPlay->IsMultiplayer() || nLane < 0)
        return 0;
    if (nSide < 0)
    {
        m_nOwnerIsObstacle = 0;
        m_nOwnerIndex = nOwner;
        m_nOwnerKind = NETUPDATE_LANE_KIND;
    }
    else
    {
        // An obstacle goes by the place it was first loaded at: the
        // other copy holds it on another side after the turn of the sides.
        CGlobalMap* pMap = pObstacles != nullptr ? pObstacles->GetIndexMap() : nullptr;
        const CGlobalIndex* pEntry = pMap != nullptr ? pMap->FindByCurrent(nOwner, 0, nSide) : nullptr;
        if (pEntry == nullptr)
            return 0;
        m_nOwnerIsObstacle = 1;
        m_nOwnerIndex = pEntry->m_nFirstIndex;
        m_nOwnerKind = pEntry->m_nFirstKind;
    }
    m_nBreach = nLane;
    m_nX1 = static_cast<LONG>(lane.m_fX1);
    m_nX2 = static_cast<LONG>(lane.m_fX2);
    m_nY1 = static_cast<LONG>(lane.m_fY1);
    m_fY2 = lane.m_fY2;
    m_nWidth = static_cast<LONG>(lane.m_fWidth);
    int nSize = 0;
    const BYTE* pData = Pack(nSize);
    return SendPayload(pData, nSize, GetType());
}

// ---------------------------------------------------------------------------
// A round of a fire mission

const BYTE* CNetUpdateFireMission::Pack(int& nSize)
{
    // The text goes with its zero: an empty one as L = 1.
    const int nText = std::min(m_strFiringSound.GetLength(), 0x7FFE) + 1;
    nSize = NETUPDATE_FIRE_MISSION_HEAD_BYTES + nText;
    BYTE* p = Room(m_packed, nSize);
    PutLong(p, 0, static_cast<LONG>(NETUPDATE_FIRE_MISSION));
    PutFloat(p, 4, m_fX);
    PutFloat(p, 8, m_fY);
    PutWord(p, 12, m_nMunitionType);
    PutWord(p, 14, m_nMunitionIndex);
    PutWord(p, 16, m_nAttitude);
    PutWord(p, 18, m_nSide);
    PutLong(p, 20, m_nImpactTime);
    PutWord(p, 24, nText);
    std::memcpy(p + NETUPDATE_FIRE_MISSION_HEAD_BYTES, m_strFiringSound.GetString(), static_cast<size_t>(nText - 1));
    return p;
}

BOOL CNetUpdateFireMission::Unpack(const BYTE* pData, int nSize)
{
    if (pData == nullptr || nSize < NETUPDATE_FIRE_MISSION_HEAD_BYTES + 1 ||
        static_cast<DWORD>(GetLong(pData, 0)) != NETUPDATE_FIRE_MISSION)
        return FALSE;
    const int nText = GetUWord(pData, 24);
    if (nText < 1 || nSize != NETUPDATE_FIRE_MISSION_HEAD_BYTES + nText ||
        pData[NETUPDATE_FIRE_MISSION_HEAD_BYTES + nText - 1] != 0)
        return FALSE;
    m_fX = GetFloat(pData, 4);
    m_fY = GetFloat(pData, 8);
    if (!IsSaneCoordinate(m_fX) || !IsSaneCoordinate(m_fY))
        return FALSE;
    m_nMunitionType = GetWord(pData, 12);
    m_nMunitionIndex = GetWord(pData, 14);
    m_nAttitude = GetWord(pData, 16);
    m_nSide = GetWord(pData, 18);
    m_nImpactTime = GetLong(pData, 20);
    // A zero inside the text ends it.
    m_strFiringSound = CString(reinterpret_cast<const char*>(pData + NETUPDATE_FIRE_MISSION_HEAD_BYTES));
    return TRUE;
}

int CNetUpdateFireMission::Send(CFireMission* pRound, int, int, int, int)
{
    if (pRound == nullptr)
        return 0;
    m_fX = pRound->m_fX;
    m_fY = pRound->m_fY;
    m_nMunitionType = pRound->m_nMunitionType;
    m_nMunitionIndex = pRound->m_nMunitionIndex;
    m_nAttitude = pRound->m_nAttitude;
    m_nSide = OwnSideWord();
    m_nImpactTime = static_cast<LONG>(pRound->m_tImpactTime.GetTime());
    int nSize = 0;
    const BYTE* pData = Pack(nSize);
    const int nSent = SendPayload(pData, nSize, GetType());
    FreePack();
    return nSent;
}

int CNetUpdateFireMission::Receive(const BYTE* pData, int nLength, CFireMissionArray* pRoundsInFlight,
                                   CKDRDatabase* pDatabase)
{
    if (pData == nullptr || pRoundsInFlight == nullptr)
        return 0;
    if (!Unpack(pData, nLength))
    {
        LogDropped("malformed");
        return 0;
    }
    // The round belongs to the sender's side as the receiver sees it.
    const int nSide = m_nSide == OwnSideWord() ? UNIT_KIND_NEUTRAL : UNIT_KIND_OPPOSING;
    CFireMission* pRound = CFireMission::NewInFlight(m_fX, m_fY, m_nAttitude, m_nMunitionIndex, m_nMunitionType,
                                                     CTime(static_cast<time_t>(m_nImpactTime)), nSide);
    if (pRound == nullptr)
        return 0;
    return pRoundsInFlight->AddRoundInFlight(pRound, pDatabase);
}

// ---------------------------------------------------------------------------
// A placement on the document: a smoke or an obstacle

const BYTE* CNetUpdateDocument::Pack(int& nSize)
{
    nSize = NETUPDATE_DOCUMENT_BYTES;
    BYTE* p = Room(m_packed, nSize);
    PutLong(p, 0, static_cast<LONG>(NETUPDATE_DOCUMENT));
    PutLong(p, 4, m_nObjectKind);
    PutLong(p, 8, m_nX);
    PutLong(p, 12, m_nY);
    for (int i = 0; i < 5; ++i)
        PutWord(p, 16 + 2 * i, m_anWords[i]);
    PutLong(p, 28, m_nValue);
    PutWord(p, 32, m_nSide);
    return p;
}

BOOL CNetUpdateDocument::Unpack(const BYTE* pData, int nSize)
{
    if (!IsFixedRecord(pData, nSize, NETUPDATE_DOCUMENT_BYTES, NETUPDATE_DOCUMENT))
        return FALSE;
    m_nObjectKind = GetLong(pData, 4);
    m_nX = GetLong(pData, 8);
    m_nY = GetLong(pData, 12);
    for (int i = 0; i < 5; ++i)
        m_anWords[i] = GetWord(pData, 16 + 2 * i);
    m_nValue = GetLong(pData, 28);
    m_nSide = GetWord(pData, 32);
    return std::abs(m_nX) < 10000000 && std::abs(m_nY) < 10000000;
}

int CNetUpdateDocument::Send()
{
    m_nSide = OwnSideWord();
    int nSize = 0;
    const BYTE* pData = Pack(nSize);
    const int nSent = SendPayload(pData, nSize, GetType());
    FreePack();
    return nSent;
}

int CNetUpdateDocument::Receive(const BYTE* pData, int nLength, CObject* pTarget, CGlobalMap*)
{
    if (pData == nullptr || pTarget == nullptr)
        return 0;
    if (!Unpack(pData, nLength))
    {
        LogDropped("malformed");
        return 0;
    }
    if (m_nObjectKind == 0)
    {
        auto* pSmoke = dynamic_cast<CSmokeArray*>(pTarget);
        if (pSmoke == nullptr)
            return 0;
        // Words: radius, duration, strength.
        return pSmoke->AddSmoke(static_cast<float>(m_nX), static_cast<float>(m_nY),
                                static_cast<float>(std::max(m_anWords[0], 1)), std::max(m_anWords[1], 0),
                                std::max(m_anWords[2], 0), nullptr);
    }
    auto* pObstacles = dynamic_cast<CKDRObstacles*>(pTarget);
    return pObstacles != nullptr ? PlaceOn(*pObstacles, nullptr) : 0;
}

int CNetUpdateDocument::PlaceOn(CKDRObstacles& obstacles, CKDRGameMap* pMap) const
{
    if (m_nObjectKind == 0)
        return 0;
    const int nSide = m_nSide == OwnSideWord() ? UNIT_KIND_NEUTRAL : UNIT_KIND_OPPOSING;
    int nIndex = kUnset;
    int nFoundSide = kUnset;
    return obstacles.PlaceObstacle(static_cast<float>(m_anWords[0]), static_cast<float>(m_anWords[1]), m_anWords[2],
                                   static_cast<float>(m_nX), static_cast<float>(m_nY),
                                   static_cast<float>(m_anWords[3]), nSide, pMap, nIndex, nFoundSide);
}

// ---------------------------------------------------------------------------
// The kept records

BOOL CNetUpdateArray::TakeFresh()
{
    const BOOL bFresh = m_bFresh;
    m_bFresh = FALSE;
    return bFresh;
}

CNetUpdateUnits& CNetUpdateArray::Kept()
{
    if (GetSize() == 0 || dynamic_cast<CNetUpdateUnits*>(GetAt(0)) == nullptr)
        InsertAt(0, new CNetUpdateUnits);
    return *static_cast<CNetUpdateUnits*>(GetAt(0));
}

std::uint64_t CNetUpdateArray::KeptKey(int nIndex, int nGroup, int nKind)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(nIndex)) << 32) ^
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(nKind == 0 ? 0 : nGroup)) << 16) ^
           static_cast<std::uint16_t>(nKind);
}

void CNetUpdateArray::Store(CNetUpdateUnits& record, const CGlobalMap* pMap)
{
    CNetUpdateUnits& kept = Kept();
    m_bFresh = TRUE;
    if (kept.m_nCount == 0)
        m_keptPlace.clear();
    // A side sends its units in the same order every pass: when the record
    // names the kept units one for one, its elements are taken whole and the
    // kept ones left to it for the next unpack, rather than copied.
    if (record.m_nCount == kept.m_nCount && record.m_nCount > 0)
    {
        BOOL bSame = TRUE;
        for (int i = 0; i < record.m_nCount && bSame; ++i)
        {
            const CNetUpdateUnit& e = record.m_elements[static_cast<size_t>(i)];
            const CNetUpdateUnit& same = kept.m_elements[static_cast<size_t>(i)];
            bSame = same.m_nFirstIndex == e.m_nFirstIndex && same.m_nFirstGroup == e.m_nFirstGroup &&
                    same.m_nFirstKind == e.m_nFirstKind;
        }
        if (bSame)
        {
            // The places where the map held these units go with them.
            for (int i = 0; i < record.m_nCount; ++i)
                record.m_elements[static_cast<size_t>(i)].m_nMapPlace =
                    kept.m_elements[static_cast<size_t>(i)].m_nMapPlace;
            kept.m_elements.swap(record.m_elements);
            return;
        }
    }
    int nDropped = 0;
    for (int i = 0; i < record.m_nCount; ++i)
    {
        const CNetUpdateUnit& e = record.m_elements[static_cast<size_t>(i)];
        const std::uint64_t key = KeptKey(e.m_nFirstIndex, e.m_nFirstGroup, e.m_nFirstKind);
        const auto found = m_keptPlace.find(key);
        if (found != m_keptPlace.end())
        {
            CNetUpdateUnit& slot = kept.m_elements[static_cast<size_t>(found->second)];
            const int nPlace = slot.m_nMapPlace;
            slot = e;
            slot.m_nMapPlace = nPlace;
            continue;
        }
        int nPlace = -1;
        const CGlobalIndex* pEntry =
            pMap != nullptr ? pMap->FindByFirstNear(nPlace, e.m_nFirstIndex, e.m_nFirstGroup, e.m_nFirstKind)
                            : nullptr;
        if (pEntry == nullptr || pEntry->m_nKind == UNIT_KIND_OWN || pEntry->m_nKind == kUnset)
        {
            ++nDropped;
            continue;
        }
        if (static_cast<int>(kept.m_elements.size()) <= kept.m_nCount)
            kept.m_elements.resize(static_cast<size_t>(kept.m_nCount) + 1);
        CNetUpdateUnit& slot = kept.m_elements[static_cast<size_t>(kept.m_nCount)];
        slot = e;
        slot.m_nMapPlace = nPlace;
        m_keptPlace.emplace(key, kept.m_nCount++);
    }
    if (nDropped > 0)
        NetLog("units record: %d of its %d units name no unit of the other side; dropped", nDropped,
               record.m_nCount);
}

void CNetUpdateArray::Forget(int nIndex, int nGroup, int nKind)
{
    const auto found = m_keptPlace.find(KeptKey(nIndex, nGroup, nKind));
    if (GetSize() == 0 || found == m_keptPlace.end())
        return;
    CNetUpdateUnits& kept = Kept();
    const int nPlace = found->second;
    m_keptPlace.erase(found);
    if (nPlace >= kept.m_nCount)
        return;
    // The later elements close up in their order, so a sender's next
    // record still finds its units one for one.
    kept.m_elements.erase(kept.m_elements.begin() + nPlace);
    --kept.m_nCount;
    for (auto& [key, nAt] : m_keptPlace)
    {
        if (nAt > nPlace)
            --nAt;
    }
}

const CNetUpdateUnit* CNetUpdateArray::FindRecord(int nIndex, int nGroup, int nKind) const
{
    if (GetSize() == 0)
        return nullptr;
    const auto* pKept = dynamic_cast<const CNetUpdateUnits*>(GetAt(0));
    const auto found = m_keptPlace.find(KeptKey(nIndex, nGroup, nKind));
    if (pKept == nullptr || found == m_keptPlace.end() || found->second >= pKept->m_nCount)
        return nullptr;
    const CNetUpdateUnit& e = pKept->m_elements[static_cast<size_t>(found->second)];
    return e.m_nFirstIndex == nIndex && e.m_nFirstKind == nKind && (nKind == 0 || e.m_nFirstGroup == nGroup)
               ? &e
               : nullptr;
}

int CNetUpdateArray::ApplyAll(CObject* pTarget, CGlobalMap* pMap)
{
    int nApplied = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CNetUpdate* pRecord = GetAt(i))
            nApplied |= pRecord->Apply(pTarget, pMap);
    }
    return nApplied;
}
