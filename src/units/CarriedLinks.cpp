/*
 * Records which teams ride in, or are boarding, which personnel carriers by the units' identities
 * rather than by their array addresses, then writes those addresses back on both sides from where
 * the units now sit. The constructor makes three passes over all units: it maps each unit to its
 * kind, collects each carrier's riding passengers and boarding team, and then finds each team's
 * carrier. Restore rebuilds the address map and rewrites the teams first, then the carriers.
 * CarrierLoadsFit separately checks a planned spread of teams over carriers against their seats.
 */
#include "units/CarriedLinks.h"

#include "database/KDRDatabase.h"
#include "database/VCapKinds.h"
#include "database/Vehicle.h"
#include "platform/core/Unset.h"
#include "units/CarriedUnit.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitCapsRead.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

namespace
{
// nUnit is the index within the array, nArray the array number and nKind the unit kind.
struct SAddress
{
    int nUnit;
    int nArray;
    int nKind;
};

// Every unit with the address it has now; the own array is array 0.
void ForEachUnit(const CKDRUnits& units, const std::function<void(CUnit&, const SAddress&)>& fn)
{
    // Kinds are walked own, opposing, neutral; null slots are skipped and never reach fn.
    for (int nKind : {UNIT_KIND_OWN, UNIT_KIND_OPPOSING, UNIT_KIND_NEUTRAL})
    {
        for (int a = 0; a < units.GetArrayCount(nKind); ++a)
        {
            int nArray = a;
            CUnitArray* pArray = const_cast<CKDRUnits&>(units).GetArrayOfKind(nKind, nArray);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            {
                if (CUnit* pUnit = pArray->GetAt(i))
                    fn(*pUnit, SAddress{i, nKind == UNIT_KIND_OWN ? 0 : a, nKind});
            }
        }
    }
}

// The teams the unit's vehicle type seats; 0 when the database has no
// carrier of that type.
int PlacesOf(const CUnit& unit, CKDRDatabase* pDatabase)
{
    // A null database, an unknown vehicle or a type without the carrier capability gives 0 seats;
    // a negative dismount count is clamped to 0.
    CVehicle* pVehicle = pDatabase != nullptr ? pDatabase->GetVehicle(unit.m_nVehicle) : nullptr;
    const auto* pType =
        pVehicle != nullptr
            ? dynamic_cast<const CVCapPersonnelCarrier*>(pVehicle->FindCapability(VCAP_PERSONNEL_CARRIER))
            : nullptr;
    return pType != nullptr ? std::max(pType->m_nNumberOfDismounts, 0) : 0;
}

BOOL IsRiding(const CUnit& team)
{
    const CUCapDismount* pDismount = DismountOf(team);
    return pDismount != nullptr && pDismount->HasCarrier() && !pDismount->m_bDismounted;
}
}  // namespace

// TRUE only when no load has more entries than its carrier seats, and every team has the dismount
// capability, is not its own carrier and sits in at most one load. Loads with a null carrier are
// skipped, and an empty list passes.
BOOL CarrierLoadsFit(const std::vector<SCarrierLoad>& loads, CKDRDatabase* pDatabase)
{
    std::set<const CUnit*> aboard;
    for (const SCarrierLoad& load : loads)
    {
        if (load.pCarrier == nullptr)
            continue;
        // Null entries still count toward the size. For example, a carrier seating 2 with three
        // entries fails here.
        if (static_cast<int>(load.teams.size()) > PlacesOf(*load.pCarrier, pDatabase))
            return FALSE;
        for (const CUnit* pTeam : load.teams)
        {
            if (pTeam == nullptr)
                continue;
            if (pTeam == load.pCarrier || DismountOf(*pTeam) == nullptr || !aboard.insert(pTeam).second)
                return FALSE;
        }
    }
    return TRUE;
}

CCarriedLinks::CCarriedLinks(const CKDRUnits& units)
{
    // The first pass maps each unit to its kind, so the later passes can refuse links that cross
    // kinds or name units in no array.
    std::unordered_map<const CUnit*, int> kinds;
    ForEachUnit(units, [&](CUnit& unit, const SAddress& at) { kinds[&unit] = at.nKind; });
    // A null unit maps to end and is treated as not found.
    const auto kindOf = [&](const CUnit* pUnit) { return pUnit != nullptr ? kinds.find(pUnit) : kinds.end(); };
    ForEachUnit(units,
                [&](CUnit& unit, const SAddress& at)
                {
                    const CUCapPersonnelCarrier* pCarrier = CarrierOf(unit);
                    if (pCarrier == nullptr)
                        return;
                    // A carrier is recorded even when it holds nobody, so Restore can still empty
                    // or fix its list.
                    SCarrier held{&unit, at.nKind, {}, nullptr};
                    for (int k = 0; k < pCarrier->m_pPassengers->GetSize(); ++k)
                    {
                        const CCarriedUnit* pRecord = pCarrier->m_pPassengers->GetAt(k);
                        CUnit* pTeam = pRecord != nullptr
                                           ? units.GetUnit(pRecord->m_nUnit, pRecord->m_nArray, pRecord->m_nKind)
                                           : nullptr;
                        const auto found = kindOf(pTeam);
                        // A passenger record is kept only if it resolves to a unit of the
                        // carrier's kind that still rides, so dismounted teams drop out of the
                        // snapshot.
                        if (found != kinds.end() && found->second == at.nKind && IsRiding(*pTeam))
                            held.passengers.push_back(pTeam);
                    }
                    // The boarding team is taken without the riding check, since it is not aboard
                    // yet.
                    if (pCarrier->m_bMounting && pCarrier->m_nMountingUnit != kUnset)
                    {
                        CUnit* pTeam = units.GetUnit(pCarrier->m_nMountingUnit, pCarrier->m_nMountingArray,
                                                     pCarrier->m_nMountingKind);
                        const auto found = kindOf(pTeam);
                        if (found != kinds.end() && found->second == at.nKind)
                            held.pBoarding = pTeam;
                    }
                    m_carriers.push_back(std::move(held));
                });
    ForEachUnit(units,
                [&](CUnit& unit, const SAddress& at)
                {
                    const CUCapDismount* pDismount = DismountOf(unit);
                    if (pDismount == nullptr || !pDismount->HasCarrier())
                        return;
                    // The list that names the team first: the peer's teams
                    // name their carrier by a stand-in.
                    CUnit* pCarrier = nullptr;
                    // The first carrier in m_carriers order that lists the team, as a passenger or
                    // as boarding, wins.
                    for (const SCarrier& held : m_carriers)
                    {
                        if (pCarrier == nullptr &&
                            (held.pBoarding == &unit ||
                             std::find(held.passengers.begin(), held.passengers.end(), &unit) != held.passengers.end()))
                            pCarrier = held.pCarrier;
                    }
                    // Otherwise the team's own stored carrier address is used, and only if it
                    // names a unit of the same kind that has the carrier capability.
                    if (pCarrier == nullptr)
                    {
                        pCarrier = units.GetUnit(pDismount->m_nCarrierUnit, pDismount->m_nCarrierArray,
                                                 pDismount->m_nCarrierKind);
                        const auto found = kindOf(pCarrier);
                        if (found == kinds.end() || found->second != at.nKind || CarrierOf(*pCarrier) == nullptr)
                            pCarrier = nullptr;
                    }
                    // Each team with a carrier address is recorded, even when no carrier was
                    // found, together with its kind at snapshot time.
                    m_teams.push_back({&unit, pCarrier, at.nKind, pDismount->m_bDismounted});
                });
}

void CCarriedLinks::Restore(CKDRUnits& units) const
{
    // Addresses are read again now; a unit that has left every array finds none.
    std::unordered_map<const CUnit*, SAddress> addresses;
    ForEachUnit(units, [&](CUnit& unit, const SAddress& at) { addresses[&unit] = at; });
    const auto addressOf = [&](const CUnit* pUnit) -> const SAddress*
    {
        const auto found = pUnit != nullptr ? addresses.find(pUnit) : addresses.end();
        return found != addresses.end() ? &found->second : nullptr;
    };
    for (const STeam& team : m_teams)
    {
        const SAddress* pTeamAt = addressOf(team.pTeam);
        CUCapDismount* pDismount = pTeamAt != nullptr ? DismountOf(*team.pTeam) : nullptr;
        // A team that is gone, or has lost its dismount capability, is skipped.
        if (pDismount == nullptr)
            continue;
        const SAddress* pCarrierAt = addressOf(team.pCarrier);
        if (pCarrierAt != nullptr && pCarrierAt->nKind == pTeamAt->nKind)
        {
            pDismount->m_nCarrierUnit = pCarrierAt->nUnit;
            pDismount->m_nCarrierArray = pCarrierAt->nArray;
            pDismount->m_nCarrierKind = pCarrierAt->nKind;
            pDismount->m_bDismounted = team.bDismounted;
        }
        else if (team.pCarrier != nullptr || pTeamAt->nKind != team.nKind)
        {
            pDismount->DetachFromCarrier();
        }
    }
    for (const SCarrier& held : m_carriers)
    {
        const SAddress* pCarrierAt = addressOf(held.pCarrier);
        CUCapPersonnelCarrier* pCarrier = pCarrierAt != nullptr ? CarrierOf(*held.pCarrier) : nullptr;
        if (pCarrier == nullptr)
            continue;
        // The list is rebuilt from the snapshot, so passengers that are gone or have changed kind
        // are dropped.
        pCarrier->m_pPassengers->RemoveAll();
        for (const CUnit* pTeam : held.passengers)
        {
            const SAddress* pTeamAt = addressOf(pTeam);
            if (pTeamAt != nullptr && pTeamAt->nKind == pCarrierAt->nKind)
                pCarrier->m_pPassengers->Add(new CCarriedUnit(pTeamAt->nUnit, pTeamAt->nArray, pTeamAt->nKind));
        }
        const SAddress* pBoardingAt = addressOf(held.pBoarding);
        if (pBoardingAt != nullptr && pBoardingAt->nKind == pCarrierAt->nKind)
        {
            pCarrier->m_bMounting = TRUE;
            pCarrier->m_nMountingUnit = pBoardingAt->nUnit;
            pCarrier->m_nMountingArray = pBoardingAt->nArray;
            pCarrier->m_nMountingKind = pBoardingAt->nKind;
        }
        else if (pCarrier->m_bMounting && (held.pBoarding != nullptr || pCarrierAt->nKind != held.nKind))
        {
            pCarrier->m_bMounting = FALSE;
            pCarrier->m_nMountingUnit = kUnset;
        }
    }
}
