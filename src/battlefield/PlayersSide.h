#pragma once
// The one answer to "is this of the player's side" for what lies on the
// battlefield: the units component gives it for units (kind 0 the player's
// own, kind 2 his team-mates' in a network game), and the obstacles, their
// lanes and the dug positions take the same answer for their sides, so
// that a team-mate's copy draws, names and plans around the side's objects
// as its captain's copy does. Kept apart so that the battlefield needs
// nothing else of the units.

#include "platform/core/Types.h"

namespace players_side
{
// The third side's arrays: what the player's team-mates command in a
// network game, the neutral ground's otherwise (the units' neutral kind).
constexpr int kTeamMatesSide = 2;

// Whether objects of the side (0 own, 1 opposing, 2 neutral or team-mates)
// are of the player's side.
BOOL IsOfPlayersSide(int nSide);
// The force a side fights for: 0 for every side of the player's, else the
// side itself (kUnset and other values stay as they are).
int ForceOf(int nSide);
// Whether a mover of one side meets the objects of another side's array as
// another side's: the two fight for different forces.
BOOL AreOtherSides(int nMoverSide, int nObjectSide);
// Whether the side's objects are seen whole, as the player's own are: the
// player's side, and the third side's whatever it holds (the neutral
// ground outside a network game). Only an opposing side's are known
// through contacts.
BOOL IsSeenWhole(int nSide);
}  // namespace players_side
