// The carried-teams record: which teams ride in which carrier of a side,
// as its owner's copy holds it. The layout is told in NetUpdate.h.

#include "net/NetUpdate.h"

#include "database/KDRDatabase.h"
#include "database/VCapKinds.h"
#include "database/Vehicle.h"
#include "hierarchy/GlobalMap.h"
#include "net/Message.h"
#include "net/RecordBytes.h"
#include "platform/core/Unset.h"
#include "shell/PlayService.h"
#include "units/CarriedLinks.h"
#include "units/CarriedUnit.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitCapsRead.h"

#include <algorithm>
#include <set>
#include <tuple>

using namespace record_bytes;

namespace
{
int CarrierBytes(const SNetCarried& carried)
{
    return NETUPDATE_CARRIED_HEAD_BYTES + NETUPDATE_CARRIED_TEAM_BYTES * static_cast<int>(carried.teams.size());
}

// The first identity of the unit at that current address; the address
// itself when the map has none.
SNetFirstIdentity FirstOf(const CGlobalMap* pMap, int nIndex, int nGroup, int nKind)
{
    // With no map, or no entry for this current address, the address itself serves as the
    // identity; each field is narrowed to short.
    const CGlobalIndex* pEntry = pMap != nullptr ? pMap->FindByCurrent(nIndex, nGroup, nKind) : nullptr;
    return SNetFirstIdentity{static_cast<short>(pEntry != nullptr ? pEntry->m_nFirstIndex : nIndex),
                             static_cast<short>(pEntry != nullptr ? pEntry->m_nFirstGroup : nGroup),
                             static_cast<short>(pEntry != nullptr ? pEntry->m_nFirstKind : nKind)};
}

// Writes six bytes at nAt: index, then group, then kind, one word each. GetIdentity reads the same
// order, so the two must change together.
void PutIdentity(BYTE* p, int nAt, const SNetFirstIdentity& id)
{
    PutWord(p, nAt, id.nIndex);
    PutWord(p, nAt + 2, id.nGroup);
    PutWord(p, nAt + 4, id.nKind);
}

SNetFirstIdentity GetIdentity(const BYTE* p, int nAt)
{
    return SNetFirstIdentity{static_cast<short>(GetWord(p, nAt)), static_cast<short>(GetWord(p, nAt + 2)),
                             static_cast<short>(GetWord(p, nAt + 4))};
}

// Turns an identity into a tuple, so a std::set can order and find duplicate identities.
auto Key(const SNetFirstIdentity& id) { return std::make_tuple(id.nIndex, id.nGroup, id.nKind); }

}  // namespace

// Clears the list, then builds one entry for each unit in the array that has a personnel-carrier
// cap. The list stays empty when the source is not a CUnitArray or the map is null. The two
// unnamed int parameters are ignored.
void CNetUpdateCarried::Capture(CObject* pSource, int, int, int nKind, CGlobalMap* pMap)
{
    m_carriers.clear();
    const auto* pArray = dynamic_cast<const CUnitArray*>(pSource);
    if (pArray == nullptr || pMap == nullptr)
        return;
    for (int i = 0; i < pArray->GetSize(); ++i)
    {
        const CUnit* pUnit = pArray->GetAt(i);
        const CUCapPersonnelCarrier* pCarrier = pUnit != nullptr ? CarrierOf(*pUnit) : nullptr;
        if (pCarrier == nullptr)
            continue;
        SNetCarried carried;
        // The carrier's current address is its position i in the array, with group 0 and the
        // caller's kind.
        carried.carrier = FirstOf(pMap, i, 0, nKind);
        std::set<int> told;
        // Only a team that rides in this carrier now: a record the list
        // still holds for a team that went is not told.
        for (int k = 0; k < pCarrier->m_pPassengers->GetSize(); ++k)
        {
            const CCarriedUnit* pRecord = pCarrier->m_pPassengers->GetAt(k);
            // A passenger record counts only when its kind matches nKind. Its m_nUnit is then used
            // as an index into the same array.
            const CUnit* pTeam = pRecord != nullptr && pRecord->m_nKind == nKind ? pArray->GetAt(pRecord->m_nUnit)
                                                                                   : nullptr;
            const CUCapDismount* pDismount = pTeam != nullptr ? DismountOf(*pTeam) : nullptr;
            // The team must still exist, be mounted, and have a dismount cap that points back at
            // this carrier's index and kind. The told set keeps a unit listed twice in this
            // carrier from being recorded twice.
            if (pDismount != nullptr && !pTeam->m_bDestroyed && !pDismount->m_bDismounted &&
                pDismount->m_nCarrierUnit == i && pDismount->m_nCarrierKind == nKind &&
                told.insert(pRecord->m_nUnit).second)
                carried.teams.push_back(FirstOf(pMap, pRecord->m_nUnit, 0, nKind));
        }
        m_carriers.push_back(std::move(carried));
    }
}

// Maps each first identity to the unit at its current address and hands the whole set of loads to
// CarrierLoadsFit, which gives the answer. An identity that does not resolve goes in as a null
// pointer. A null map gives FALSE.
BOOL CNetUpdateCarried::Fits(CKDRUnits& units, const CGlobalMap* pMap, CKDRDatabase* pDatabase) const
{
    if (pMap == nullptr)
        return FALSE;
    const auto unitOf = [&](const SNetFirstIdentity& id) -> const CUnit*
    {
        const CGlobalIndex* pEntry = pMap->FindByFirst(id.nIndex, id.nGroup, id.nKind);
        return pEntry != nullptr ? units.GetUnit(pEntry->m_nIndex, pEntry->m_nGroup, pEntry->m_nKind) : nullptr;
    };
    std::vector<SCarrierLoad> loads;
    for (const SNetCarried& carried : m_carriers)
    {
        SCarrierLoad load{unitOf(carried.carrier), {}};
        for (const SNetFirstIdentity& team : carried.teams)
            load.teams.push_back(unitOf(team));
        loads.push_back(std::move(load));
    }
    return CarrierLoadsFit(loads, pDatabase);
}

// Rebuilds the passenger list of each remote carrier named in the record. Returns 1 if at least
// one carrier was rewritten, or 0 when none could be found or the target or map is missing.
int CNetUpdateCarried::Apply(CObject* pTarget, CGlobalMap* pMap)
{
    auto* pUnits = dynamic_cast<CKDRUnits*>(pTarget);
    if (pUnits == nullptr || pMap == nullptr)
        return 0;
    // The peer never changes this player's own units.
    const auto remoteUnit = [&](const SNetFirstIdentity& id, const CGlobalIndex*& pEntry) -> CUnit*
    {
        pEntry = pMap->FindByFirst(id.nIndex, id.nGroup, id.nKind);
        // Entries of kind UNIT_KIND_OWN or kUnset resolve to null, so carriers and teams of that
        // kind are skipped.
        if (pEntry == nullptr || pEntry->m_nKind == UNIT_KIND_OWN || pEntry->m_nKind == kUnset)
            return nullptr;
        return pUnits->GetUnit(pEntry->m_nIndex, pEntry->m_nGroup, pEntry->m_nKind);
    };
    int nApplied = 0;
    for (const SNetCarried& carried : m_carriers)
    {
        const CGlobalIndex* pCarrierEntry = nullptr;
        CUnit* pCarrierUnit = remoteUnit(carried.carrier, pCarrierEntry);
        CUCapPersonnelCarrier* pCarrier = pCarrierUnit != nullptr ? CarrierOf(*pCarrierUnit) : nullptr;
        if (pCarrier == nullptr)
            continue;
        // The list is emptied before the rebuild. A carrier sent with no teams therefore ends up
        // empty.
        pCarrier->m_pPassengers->RemoveAll();
        for (const SNetFirstIdentity& id : carried.teams)
        {
            const CGlobalIndex* pTeamEntry = nullptr;
            CUnit* pTeam = remoteUnit(id, pTeamEntry);
            CUCapDismount* pDismount = pTeam != nullptr ? DismountOf(*pTeam) : nullptr;
            // A team rides only in a carrier of its own side, once.
            if (pDismount == nullptr || pTeam == pCarrierUnit || pTeamEntry->m_nKind != pCarrierEntry->m_nKind)
                continue;
            BOOL bListed = FALSE;
            // A team already added in this pass is matched by index and group and skipped.
            for (int k = 0; k < pCarrier->m_pPassengers->GetSize() && !bListed; ++k)
            {
                const CCarriedUnit* pRecord = pCarrier->m_pPassengers->GetAt(k);
                bListed = pRecord->m_nUnit == pTeamEntry->m_nIndex && pRecord->m_nArray == pTeamEntry->m_nGroup;
            }
            if (bListed)
                continue;
            pCarrier->m_pPassengers->Add(
                new CCarriedUnit(pTeamEntry->m_nIndex, pTeamEntry->m_nGroup, pTeamEntry->m_nKind));
            // All three carrier fields get NETUPDATE_REMOTE_CARRIER rather than the carrier's
            // address. The team is marked mounted, with its mount time set from
            // NETUPDATE_REMOTE_MOUNT_NEVER_SECONDS.
            pDismount->m_nCarrierUnit = NETUPDATE_REMOTE_CARRIER;
            pDismount->m_nCarrierArray = NETUPDATE_REMOTE_CARRIER;
            pDismount->m_nCarrierKind = NETUPDATE_REMOTE_CARRIER;
            pDismount->m_bDismounted = FALSE;
            pDismount->m_timeMount = CTimeSpan(NETUPDATE_REMOTE_MOUNT_NEVER_SECONDS);
        }
        // A carrier is counted even when none of its teams could be added.
        ++nApplied;
    }
    return nApplied > 0 ? 1 : 0;
}

// Works in two passes: the first sums sizes, the second writes into m_packed. The layout is a
// count word, then for each carrier its identity, a team-count word at +6, and that many team
// identities. For example, one carrier with two teams takes 2 + HEAD + 2×TEAM bytes. The returned
// pointer is into m_packed, so the next pack overwrites it.
const BYTE* CNetUpdateCarried::PackRange(size_t nFirst, size_t nCount, int& nSize)
{
    nSize = 2;
    for (size_t i = nFirst; i < nFirst + nCount; ++i)
        nSize += CarrierBytes(m_carriers[i]);
    BYTE* p = Room(m_packed, nSize);
    PutWord(p, 0, static_cast<int>(nCount));
    int nAt = 2;
    for (size_t i = nFirst; i < nFirst + nCount; ++i)
    {
        const SNetCarried& carried = m_carriers[i];
        PutIdentity(p, nAt, carried.carrier);
        PutWord(p, nAt + 6, static_cast<int>(carried.teams.size()));
        nAt += NETUPDATE_CARRIED_HEAD_BYTES;
        for (const SNetFirstIdentity& team : carried.teams)
        {
            PutIdentity(p, nAt, team);
            nAt += NETUPDATE_CARRIED_TEAM_BYTES;
        }
    }
    return p;
}

const BYTE* CNetUpdateCarried::Pack(int& nSize) { return PackRange(0, m_carriers.size(), nSize); }

// Clears first, so any rejected buffer leaves the list empty. m_carriers is replaced only when the
// whole buffer parses exactly.
BOOL CNetUpdateCarried::Unpack(const BYTE* pData, int nSize)
{
    m_carriers.clear();
    if (pData == nullptr || nSize < 2)
        return FALSE;
    const int nCarriers = GetUWord(pData, 0);
    // Each carrier needs at least a head. A count larger than the remaining bytes could hold is
    // rejected before the vector is allocated.
    if (nCarriers > (nSize - 2) / NETUPDATE_CARRIED_HEAD_BYTES)
        return FALSE;
    std::vector<SNetCarried> carriers(static_cast<size_t>(nCarriers));
    // A team rides in one carrier, once.
    std::set<std::tuple<short, short, short>> aboard;
    int nAt = 2;
    for (SNetCarried& carried : carriers)
    {
        if (nSize - nAt < NETUPDATE_CARRIED_HEAD_BYTES)
            return FALSE;
        carried.carrier = GetIdentity(pData, nAt);
        const int nTeams = GetUWord(pData, nAt + 6);
        nAt += NETUPDATE_CARRIED_HEAD_BYTES;
        // Rejects a team count the remaining bytes cannot hold, so every later GetIdentity stays
        // inside nSize.
        if (nTeams > (nSize - nAt) / NETUPDATE_CARRIED_TEAM_BYTES)
            return FALSE;
        carried.teams.reserve(static_cast<size_t>(nTeams));
        for (int k = 0; k < nTeams; ++k)
        {
            carried.teams.push_back(GetIdentity(pData, nAt));
            // The set spans every carrier in the record, so a team named twice anywhere rejects
            // the whole buffer. Capture, by contrast, only removes repeats within one carrier.
            if (!aboard.insert(Key(carried.teams.back())).second)
                return FALSE;
            nAt += NETUPDATE_CARRIED_TEAM_BYTES;
        }
    }
    // Trailing bytes after the last carrier are rejected.
    if (nAt != nSize)
        return FALSE;
    m_carriers = std::move(carriers);
    return TRUE;
}

// Runs only in a multiplayer game with a session. It captures the side, and if that differs from
// m_lastSent it sends the list in frames of whole carriers. Returns 0 when nothing was sent or any
// frame failed.
int CNetUpdateCarried::SendWhenChanged(CObject* pSource, int nKind, CGlobalMap* pMap)
{
    const CPlayService* pPlay = GetPlayService();
    if (pPlay == nullptr || !pPlay->IsMultiplayer() || pPlay->GetSession() == nullptr)
        return 0;
    Capture(pSource, 0, 0, nKind, pMap);
    // A side without carriers has nothing to tell.
    if (m_carriers == m_lastSent)
        return 0;
    // Whole carriers a record, as many as a frame holds.
    int nSent = 1;
    // The do-while sends at least one record. When every carrier has gone since the last send, an
    // empty record (count 0) still goes out.
    size_t nFirst = 0;
    do
    {
        int nBytes = 2;
        size_t nCount = 0;
        // Carriers are added while they fit in kMaxPayload and the count word stays under 0x7FFF.
        // The nCount == 0 clause lets a single oversized carrier go alone, so the loop always
        // moves forward.
        while (nFirst + nCount < m_carriers.size() && nCount < 0x7FFF &&
               (nCount == 0 || nBytes + CarrierBytes(m_carriers[nFirst + nCount]) <= CMessage::kMaxPayload))
            nBytes += CarrierBytes(m_carriers[nFirst + nCount++]);
        int nSize = 0;
        const BYTE* pData = PackRange(nFirst, nCount, nSize);
        // Results are combined with a bitwise and, so a zero from any frame leaves nSent at zero.
        nSent &= SendPayload(pData, nSize, GetType());
        nFirst += nCount;
    } while (nFirst < m_carriers.size());
    // After a failed send m_lastSent keeps the old list, so the next call finds a difference and
    // sends every carrier again.
    if (nSent != 0)
        m_lastSent = m_carriers;
    return nSent;
}
