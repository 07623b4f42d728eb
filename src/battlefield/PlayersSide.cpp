#include "battlefield/PlayersSide.h"

#include "units/KDRUnits.h"

namespace players_side
{
BOOL IsOfPlayersSide(int nSide) { return ::IsOfPlayersSide(nSide); }

int ForceOf(int nSide) { return IsOfPlayersSide(nSide) ? 0 : nSide; }

BOOL AreOtherSides(int nMoverSide, int nObjectSide) { return ForceOf(nMoverSide) != ForceOf(nObjectSide); }
}  // namespace players_side
