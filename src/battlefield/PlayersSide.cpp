/*
 * Reduces side numbers to forces: every side that IsOfPlayersSide accepts becomes force 0 and any
 * other keeps its number, so two sides oppose only when their forces differ.
 */
#include "battlefield/PlayersSide.h"

#include "units/KDRUnits.h"

namespace players_side
{
static_assert(kTeamMatesSide == UNIT_KIND_NEUTRAL);

BOOL IsOfPlayersSide(int nSide) { return ::IsOfPlayersSide(nSide); }

int ForceOf(int nSide) { return IsOfPlayersSide(nSide) ? 0 : nSide; }

BOOL AreOtherSides(int nMoverSide, int nObjectSide) { return ForceOf(nMoverSide) != ForceOf(nObjectSide); }

BOOL IsSeenWhole(int nSide) { return IsOfPlayersSide(nSide) || nSide == kTeamMatesSide; }
}  // namespace players_side
