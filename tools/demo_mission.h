#pragma once
// The demo mission's events. Victory: the enemy worn down to two vehicles
// or teams. Loss: the player's side down to a third of the company team's
// units, or an hour gone by without the victory. The count leaves out the
// teams aboard carriers, and it is the player's own side that it counts:
// the player of the enemy side starts with 13 vehicles standing, his teams
// aboard, which half the company team would already have lost him.

#include "demo_units.h"
#include "mission/ConditionKinds.h"
#include "mission/EventArray.h"
#include "mission/Mission.h"

#include <iterator>

namespace demo_mission
{
constexpr int kEnemyLeftForVictory = 2;
constexpr int kFriendlyLeftForLoss = static_cast<int>(std::size(demo_units::kFriendly)) / 3;
constexpr LONG kTimeLimitSeconds = 3600;

// Replaces the mission's events with the demo's.
inline void BuildEvents(CMission& mission)
{
    auto* pEvents = new CEventArray;
    auto* pVictory = new CEventPlayerVictory;
    auto* pEnemy = new CConditionEnemyNumbers;
    pEnemy->m_nThreshold = kEnemyLeftForVictory;
    pVictory->GetConditions()->Add(pEnemy);
    pEvents->Add(pVictory);

    auto* pLoss = new CEventPlayerLoss;
    auto* pFriendly = new CConditionFriendlyNumbers;
    pFriendly->m_nThreshold = kFriendlyLeftForLoss;
    pLoss->GetConditions()->Add(pFriendly);
    auto* pTime = new CConditionTimeLimit;
    pTime->m_tsLimit = CTimeSpan(kTimeLimitSeconds);
    pLoss->GetConditions()->Add(pTime);
    pEvents->Add(pLoss);

    delete mission.m_pEvents;
    mission.m_pEvents = pEvents;
}
// The events the demo file carries: won when the enemy is worn down, lost
// with a third of the company team or after an hour.
inline void WriteDemoEvents(CMission& mission) { BuildEvents(mission); }
}  // namespace demo_mission
