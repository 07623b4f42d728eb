#pragma once
// CCarriedLinks: who rides with whom, held by the units themselves while the
// units component moves them between arrays or sides. A team and its carrier
// name each other by address (CCarriedUnit, the dismount capability's
// carrier fields), and a unit's address and side change when it is merged
// into another array, handed to a team-mate or swapped to the other side; a
// change of side alone makes both capabilities forget the other side's
// units. Taken before such a move and put back after it, the links survive
// under the units' new addresses; only a team and a carrier (or its boarding
// team) that end on different sides part.
//
// A team is linked to the carrier whose list names it (the peer's teams
// carry a stand-in address from the units record), else to the carrier its
// fields name when that is a carrier of its own side. A carrier's list keeps only the teams that
// were riding when the links were taken: a list the peer's records never
// corrected loses the teams that got out since.

#include "platform/core/Types.h"

#include <vector>

class CKDRDatabase;
class CKDRUnits;
class CUnit;

// What one carrier holds as another copy tells it (the carried-teams record,
// a hand-over of units): the carrier and its teams as this copy resolves
// them, null for a unit it does not know.
struct SCarrierLoad
{
    const CUnit* pCarrier;
    std::vector<const CUnit*> teams;
};

// The one check of who rides where that a copy takes from another: FALSE
// when a known carrier is told to carry itself, or a unit that is no team
// (without the dismount capability), or one team twice, or more teams than
// its vehicle type seats (none when the database has no carrier of its
// type); or when one team is told aboard two carriers. A carrier this copy
// does not know is not judged; a team it does not know takes a place.
BOOL CarrierLoadsFit(const std::vector<SCarrierLoad>& loads, CKDRDatabase* pDatabase);

class CCarriedLinks
{
public:
    // Every link of every array of the component, as it stands now.
    explicit CCarriedLinks(const CKDRUnits& units);

    // Writes each link back under the units' current addresses; a team
    // whose link could not be resolved is left alone unless its side
    // changed, when it is set free.
    void Restore(CKDRUnits& units) const;

private:
    struct STeam
    {
        CUnit* pTeam;
        CUnit* pCarrier;  // null: not resolved
        int nKind;        // the team's kind when taken
        BOOL bDismounted;
    };
    struct SCarrier
    {
        CUnit* pCarrier;
        int nKind;                       // the carrier's kind when taken
        std::vector<CUnit*> passengers;  // riding when taken, in boarding order
        CUnit* pBoarding;                // null when none was boarding
    };

    std::vector<STeam> m_teams;
    std::vector<SCarrier> m_carriers;
};
