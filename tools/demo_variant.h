#pragma once
// The demo's second mission, "Crossing at Kedravin: the Reserve": the same
// ground, company team and scenario parts as the first, but the mission's
// enemy has a force variant. When the mission opens, the game draws one of
// the variants or none, one chance in two each: either the "Saddle
// Detachment" of "Enemy.unt" holds the saddle as in the first mission, or
// the "Kedravin Reserve" of "Reserve.unt" stands there in its place, with
// its own hierarchy ("Reserve.hra"): "Reserve Company" of two tank
// platoons, "Blue Ridge" and "Grey Ridge", and the two mortars behind the
// saddle under the battalion. The reserve has more tanks and no infantry,
// engineers or mine layer. Its units stand on the detachment's ground, so
// the dug positions and obstacles of the scenario serve them too.

#include "demo_hierarchy.h"
#include "demo_mission.h"
#include "demo_units.h"
#include "hierarchy/HierarchyArray.h"
#include "mission/Mission.h"
#include "units/UnitArray.h"

#include <iterator>

namespace demo_variant
{
const char* const kScenarioFile = "reserve.asc";
const char* const kMissionFile = "reserve.msn";
const char* const kUnitFile = "Reserve.unt";
const char* const kHierarchyFile = "Reserve.hra";
const char* const kForceName = "Kedravin Reserve";
const char* const kMissionName = "Crossing at Kedravin: the Reserve";
const char* const kMissionDescription =
    "The crossing east of Kedravin again, but the scouts lost the enemy in the night: the saddle may be held by "
    "the detachment they reported, or by the reserve seen moving up, all tanks.\r\n\r\nWhich one you meet is "
    "drawn when the mission opens.";

// The mission's variant lists: file kind (unit, dug-position, obstacle,
// hierarchy) times the two sides, the sides of a kind side by side.
constexpr int kVariantSides = 2;
constexpr int kVariantUnits = 0;
constexpr int kVariantHierarchy = 3;
// The variant belongs to the mission's first side.
constexpr int kVariantSide = 1;

using demo_units::Placement;
using namespace demo_equipment;

// Eight tanks and the two mortars, on the places of the detachment's
// vehicles (its tanks, carriers and mortars).
const Placement kReserve[] = {
    {"Reserve Tank 1", kEnemyTank, 2950.0f, 1700.0f, demo_units::kOnFoot},
    {"Reserve Tank 2", kEnemyTank, 2960.0f, 1750.0f, demo_units::kOnFoot},
    {"Reserve Tank 3", kEnemyTank, 3040.0f, 1710.0f, demo_units::kOnFoot},
    {"Reserve Tank 4", kEnemyTank, 3050.0f, 1760.0f, demo_units::kOnFoot},
    {"Reserve Tank 5", kEnemyTank, 2980.0f, 1860.0f, demo_units::kOnFoot},
    {"Reserve Tank 6", kEnemyTank, 2990.0f, 1910.0f, demo_units::kOnFoot},
    {"Reserve Tank 7", kEnemyTank, 3070.0f, 1880.0f, demo_units::kOnFoot},
    {"Reserve Tank 8", kEnemyTank, 3080.0f, 1930.0f, demo_units::kOnFoot},
    {"Reserve Mortar 1", kEnemyMortarCarrier, 3250.0f, 1760.0f, demo_units::kOnFoot},
    {"Reserve Mortar 2", kEnemyMortarCarrier, 3250.0f, 1840.0f, demo_units::kOnFoot},
};
constexpr int kFirstMortar = 8;

inline BOOL BuildUnits(CUnitArray& array, CKDRDatabase& database, CKDRGameMap& map, CString& errorText)
{
    array.m_strFileName = kUnitFile;
    array.m_strName = kForceName;
    return demo_units::BuildArray(array, kReserve, static_cast<int>(std::size(kReserve)), demo_units::kEnemySide,
                                  demo_units::kFacingWest, CTimeSpan(START_TIME_NEVER), database, map, errorText);
}

inline void BuildHierarchy(CHierarchyArray& hierarchy)
{
    using namespace demo_hierarchy;
    const int nSide = demo_units::kEnemySide;
    hierarchy.m_strName = kForceName;
    hierarchy.m_nSide = nSide;
    CHierarchyCompany* pCompany = MakeCompany("Reserve Company", kSymbolEnemyTank, nSide);
    PlaceAtLeader(*pCompany, kReserve[0], nSide);
    pCompany->Add(MakePlatoon(kReserve, "Blue Ridge", kSymbolEnemyTank, 0, 3, 4, nSide));
    pCompany->Add(MakePlatoon(kReserve, "Grey Ridge", kSymbolEnemyTank, 4, 7, 4, nSide));
    // It holds the saddle as the detachment would.
    std::unique_ptr<CUOrdAIOrder> pHold(demo_orders::BuildHoldTheSaddle());
    pCompany->m_pOrders->SetAIOrder(pHold.get());
    pCompany->RecordAIOrderGiven(pHold.get());
    hierarchy.Add(pCompany);
    for (int nUnit = kFirstMortar; nUnit < static_cast<int>(std::size(kReserve)); ++nUnit)
        hierarchy.Add(MakeElement(kReserve, nUnit, kUnset));
}

// The mission: the first mission's events, and the reserve as the one
// force variant of its first side.
inline void BuildMission(CMission& mission, const char* victoryText, const char* lossText)
{
    mission.m_strName = kMissionName;
    mission.m_strDescription = kMissionDescription;
    mission.m_strVictoryText = victoryText;
    mission.m_strLossText = lossText;
    demo_mission::WriteDemoEvents(mission);
    mission.m_astrVariantFiles[kVariantUnits * kVariantSides + kVariantSide - 1].AddTail(kUnitFile);
    mission.m_astrVariantFiles[kVariantHierarchy * kVariantSides + kVariantSide - 1].AddTail(kHierarchyFile);
}
}  // namespace demo_variant
