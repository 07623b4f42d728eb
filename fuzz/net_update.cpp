// The state-update records of a network game, one target per record kind:
// this source is built once per kind with NETUPDATE_FUZZ_KIND fixed (the
// kinds listed below), and each build sends its input down that record's
// receive road into a small mission of a network game: units of the own
// and the opposing side with a global map, an obstacle of each side, the
// rounds in flight and the smoke. Nothing may crash, leak or apply half a
// record; each run ends with the mission still consistent.

#include "FuzzSupport.h"
#include "SmallMap.h"
#include "battlefield/FireMissionArray.h"
#include "battlefield/KDRHoles.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/SmokeArray.h"
#include "database/KDRDatabase.h"
#include "database/VCapKinds.h"
#include "database/Vehicle.h"
#include "database/VehicleArray.h"
#include "database/Weapon.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "shell/HeadlessShell.h"
#include "units/CarriedUnit.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitCapsRead.h"

#include <cstdlib>
#include <set>

#ifndef NETUPDATE_FUZZ_KIND
#define NETUPDATE_FUZZ_KIND 0
#endif

namespace
{
enum FuzzKind
{
    KIND_UNITS = 0,
    KIND_HOLES,
    KIND_OBSTACLES,
    KIND_DESTROYED,
    KIND_SHOT,
    KIND_BREACH,
    KIND_FIRE_MISSION,
    KIND_DOCUMENT,
    KIND_HAND_OVER,
    KIND_CARRIED,
    KIND_HOLDERS,
    KIND_RENAMES
};

// A session without a link: whatever the roads send is dropped.
class CQuietSession : public CMultiplayerSession
{
public:
    int SendGameMessage(const void*, int, DWORD, DWORD, const CString&) override { return 1; }
};

// The types of the carried-teams record's units, loaded once from lists
// the game's own writers put in the scratch folder: a carrier with a
// single place (type 0) and a team (type 1).
constexpr int kCarrierType = 0;
constexpr int kTeamType = 1;
CKDRDatabase* CarrierDatabase()
{
    static CKDRDatabase* pDatabase = []
    {
        const CString dir = fuzz::Setup();
        const auto store = [&](CObject& list, const char* name)
        {
            CFile file;
            if (!file.Open(JoinPath(dir, name), CFile::modeCreate | CFile::modeWrite))
                std::abort();
            CArchive ar(&file, CArchive::store);
            list.Serialize(ar);
            ar.Close();
            file.Close();
        };
        CWeaponArray weapons;
        weapons.m_strFileName = "carried.wep";
        store(weapons, "carried.wep");
        CVehicleArray vehicles;
        vehicles.m_strWeaponListName = "carried.wep";
        vehicles.m_strVehicleListName = "carried.veh";
        auto* pCarrier = new CVehicle;
        pCarrier->m_strName = "carrier";
        auto* pPlaces = new CVCapPersonnelCarrier;
        pPlaces->m_nNumberOfDismounts = 1;
        pCarrier->GetCapabilities()->Add(pPlaces);
        vehicles.Add(pCarrier);
        auto* pTeam = new CVehicle;
        pTeam->m_strName = "team";
        vehicles.Add(pTeam);
        store(vehicles, "carried.veh");
        auto* pLoaded = new CKDRDatabase;
        pLoaded->SetDirectories(dir, dir);
        if (!pLoaded->LoadVehicleList("carried.veh"))
            std::abort();
        return pLoaded;
    }();
    return pDatabase;
}

CUnitArray* NewArray(int nKind, int nUnits)
{
    auto* pArray = new CUnitArray;
    pArray->SetSide(nKind);
    for (int i = 0; i < nUnits; ++i)
    {
        auto* pUnit = new CUnit;
        pUnit->m_fX = 100.0f + 10.0f * i;
        pUnit->m_fY = 100.0f;
        pArray->Add(pUnit);
    }
    return pArray;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    CKDRGameMap* pMap = fuzz::SmallDrawnMap();
    CHeadlessShell shell;
    CQuietSession session;
    shell.m_bMultiplayer = TRUE;
    shell.m_pSession = &session;

    CKDRUnits units;
    units.m_pOwnUnits = NewArray(0, 3);
    units.m_bOwnUnits = TRUE;
    units.m_pOpposingArrays = new TypedObArray<CUnitArray>;
    units.m_pOpposingArrays->Add(NewArray(1, 3));
    units.m_bOpposingUnits = TRUE;
    // A team-mate's units the hand-over may take over.
    units.m_pNeutralArrays = new TypedObArray<CUnitArray>;
    units.m_pNeutralArrays->Add(NewArray(2, 2));
    units.m_bNeutralUnits = TRUE;
    if (NETUPDATE_FUZZ_KIND == KIND_CARRIED || NETUPDATE_FUZZ_KIND == KIND_HAND_OVER)
    {
        // A carrier and teams on each side the records may name.
        for (CUnitArray* pArray : {units.m_pOpposingArrays->GetAt(0), units.m_pNeutralArrays->GetAt(0),
                                   units.m_pOwnUnits})
        {
            pArray->GetAt(0)->m_pCapabilities->Add(new CUCapPersonnelCarrier);
            pArray->GetAt(0)->m_nVehicle = kCarrierType;
            for (int i = 1; i < pArray->GetSize(); ++i)
            {
                pArray->GetAt(i)->m_pCapabilities->Add(new CUCapDismount);
                pArray->GetAt(i)->m_nVehicle = kTeamType;
            }
        }
    }
    // The own carrier holds the own first team: a unit the receiver of a
    // hand-over already commands, which a block's carrier may name.
    constexpr int kOwnAboard = NETUPDATE_FUZZ_KIND == KIND_HAND_OVER ? 1 : 0;
    if (kOwnAboard > 0)
    {
        CarrierOf(*units.m_pOwnUnits->GetAt(0))->m_pPassengers->Add(new CCarriedUnit(1, 0, 0));
        CUCapDismount* pAboard = DismountOf(*units.m_pOwnUnits->GetAt(1));
        pAboard->m_nCarrierUnit = 0;
        pAboard->m_nCarrierArray = 0;
        pAboard->m_nCarrierKind = 0;
    }
    units.RebuildGlobalMap();
    CKDRObstacles obstacles;
    int nIndex = 0;
    int nSide = 0;
    obstacles.PlaceObstacle(50.0f, 50.0f, 5, 200.0f, 200.0f, 0.0f, 0, pMap, nIndex, nSide);
    obstacles.PlaceObstacle(50.0f, 50.0f, 5, 300.0f, 300.0f, 0.0f, 1, pMap, nIndex, nSide);
    obstacles.ResetIndexMap();
    CKDRHoles holes;
    CFireMissionArray rounds;
    CSmokeArray smoke;

    const auto* p = reinterpret_cast<const BYTE*>(data);
    const int n = static_cast<int>(size);
    switch (NETUPDATE_FUZZ_KIND)
    {
    case KIND_UNITS:
        // Named by its sender, as the session hands it over: the units it
        // names are noted as his.
        units.CaptureUnitsUpdate(p, n, pMap, nullptr, "Carol");
        units.ApplyNetUpdates(pMap, nullptr);
        break;
    case KIND_HOLES: holes.ApplyHoleRecord(p, n); break;
    case KIND_OBSTACLES: obstacles.ApplyObstacleRecord(p, n); break;
    case KIND_DESTROYED: units.ReceiveUnitDestroyed(p, n, pMap, nullptr); break;
    case KIND_SHOT: units.ReceiveShotsFired(p, n, pMap, nullptr); break;
    case KIND_BREACH:
        obstacles.ApplyBreachRecord(p, n, pMap);
        pMap->ApplyBreachRecord(p, n);
        break;
    case KIND_FIRE_MISSION: rounds.ApplyFireRecord(p, n, nullptr); break;
    case KIND_DOCUMENT:
    {
        CNetUpdateDocument record;
        record.Receive(p, n, &smoke, nullptr);
        obstacles.ApplyStateRecord(p, n, pMap);
        break;
    }
    case KIND_HAND_OVER:
    {
        // The giver captains the side: the team-mate's units, which no
        // record has named, are his to give. The hand-over's carriers pass
        // the carried-teams record's check, which asks the database for
        // their places.
        CNetUpdateHandOver block(nullptr, 0);
        if (block.Unpack(p, n))
            session.m_strCaptainName = block.m_strGiver;
        units.ReceivePassedUnitsMessage(p, n, CarrierDatabase());
        obstacles.UnpackPassedObstacles(p, n, pMap);
        holes.UnpackPassedHoles(p, n, pMap);
        break;
    }
    case KIND_CARRIED: units.ReceiveCarriedTeams(p, n, CarrierDatabase()); break;
    case KIND_HOLDERS:
    {
        // Read by this copy's player (the session's name), a record that
        // names Carol as one whose receiver has gone with this player his
        // heir: the units it hands him are taken over, as the document
        // does; his own stay his.
        CNetUpdateHolders record;
        if (!record.Unpack(p, n))
            break;
        CGlobalMap toTake;
        CGlobalMap toGive;
        units.TakeHolders(record, record.m_strReceiver == "Carol" ? session.m_strScreenName : record.m_strReceiver,
                          session.m_strScreenName, toTake, toGive);
        units.ReceivePassedUnits(record.m_strReceiver, nullptr, &toTake, FALSE, nullptr);
        break;
    }
    case KIND_RENAMES:
    {
        // Read by Carol's team-mate, who holds her units (the neutral
        // array, which no record has named, as the captain's) in a tree:
        // a platoon of both with an element each.
        if (units.m_pHierarchy[2] == nullptr)
        {
            units.m_pHierarchy[2] = new CHierarchyArray;
            units.m_pHierarchy[2]->SetSide(2);
            units.m_bHierarchy[2] = TRUE;
            auto* pPlatoon = new CHierarchyPlatoon;
            pPlatoon->m_strName = "Bravo";
            for (int i = 0; i < 2; ++i)
            {
                auto* pElement = new CHierarchyElement;
                pElement->m_strName.Format("Tank %d", i + 1);
                pElement->m_nUnit = i;
                pElement->m_nArray = 0;
                pPlatoon->Add(pElement);
            }
            units.m_pHierarchy[2]->AddWithSide(pPlatoon);
        }
        session.m_strCaptainName = "Carol";
        CNetUpdateRenames record;
        if (record.Unpack(p, n))
            units.TakeArrivalRenames(record);
        // The side still bears each name once.
        const CHierarchyPlatoon* pPlatoon =
            dynamic_cast<const CHierarchyPlatoon*>(units.m_pHierarchy[2]->GetChild(0));
        if (pPlatoon == nullptr || pPlatoon->GetSize() != 2)
            __builtin_trap();
        std::set<CString> names{pPlatoon->m_strName};
        for (int i = 0; i < pPlatoon->GetSize(); ++i)
        {
            const auto* pElement = dynamic_cast<const CHierarchyElement*>(pPlatoon->GetChild(i));
            if (pElement == nullptr || !names.insert(pElement->m_strName).second)
                __builtin_trap();
        }
        break;
    }
    default: break;
    }
    // The own units are never the peer's to change (a hand-over may add
    // units after them).
    for (int i = 0; i < 3; ++i)
    {
        if (units.m_pOwnUnits->GetAt(i)->m_fX != 100.0f + 10.0f * i)
            __builtin_trap();
    }
    // Nor does it fill the own carrier.
    const auto* pOwnCarrier =
        dynamic_cast<const CUCapPersonnelCarrier*>(units.m_pOwnUnits->GetAt(0)->m_pCapabilities->GetSize() > 0
                                                       ? units.m_pOwnUnits->GetAt(0)->m_pCapabilities->GetAt(0)
                                                       : nullptr);
    if (pOwnCarrier != nullptr && pOwnCarrier->m_pPassengers->GetSize() != kOwnAboard)
        __builtin_trap();
    // Every own carrier, those a hand-over brought too, carries own teams
    // alone, each in one carrier only.
    std::set<int> aboard;
    for (int i = 0; i < units.m_pOwnUnits->GetSize(); ++i)
    {
        const CUCapPersonnelCarrier* pCarrier = CarrierOf(*units.m_pOwnUnits->GetAt(i));
        for (int k = 0; pCarrier != nullptr && k < pCarrier->m_pPassengers->GetSize(); ++k)
        {
            const CCarriedUnit* pTeam = pCarrier->m_pPassengers->GetAt(k);
            if (pTeam->m_nKind != 0)
                continue;
            const CUnit* pUnit = units.m_pOwnUnits->GetAt(pTeam->m_nUnit);
            if (pUnit == nullptr || DismountOf(*pUnit) == nullptr || !aboard.insert(pTeam->m_nUnit).second)
                __builtin_trap();
        }
    }
    // No carrier of the peer's takes more teams than its type has places.
    if (NETUPDATE_FUZZ_KIND == KIND_CARRIED)
    {
        for (CUnitArray* pArray : {units.m_pOpposingArrays->GetAt(0), units.m_pNeutralArrays->GetAt(0)})
        {
            const auto* pCarrier =
                dynamic_cast<const CUCapPersonnelCarrier*>(pArray->GetAt(0)->m_pCapabilities->GetAt(0));
            if (pCarrier == nullptr || pCarrier->m_pPassengers->GetSize() > 1)
                __builtin_trap();
        }
    }
    shell.m_pSession = nullptr;
    return 0;
}
