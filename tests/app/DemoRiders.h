#pragma once
// The demo's teams that ride in carriers: as its tables put them aboard,
// and as a copy of the game holds them, both as "name;" lists sorted by
// name, so that the two compare as text.

#include "database/VCapKinds.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include "../../tools/demo_units.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace demo_riders
{
inline std::string Listed(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    std::string line;
    for (const std::string& name : names)
        line += name + ";";
    return line;
}

// The teams a side's table puts aboard; bEarlyOnly keeps only the teams of
// the carriers the scenario lets out early, bLeaveEarly leaves them out.
inline std::string TableRiders(const demo_units::Placement* rows, int nCount, bool bEarlyOnly, bool bLeaveEarly)
{
    std::vector<std::string> names;
    for (int i = 0; i < nCount; ++i)
    {
        if (rows[i].carrier == demo_units::kOnFoot)
            continue;
        const std::string carrier = rows[rows[i].carrier].name;
        const bool bEarly =
            std::find(std::begin(demo_units::kEarlyDismountCarriers), std::end(demo_units::kEarlyDismountCarriers),
                      carrier) != std::end(demo_units::kEarlyDismountCarriers);
        if ((bEarlyOnly && !bEarly) || (bLeaveEarly && bEarly))
            continue;
        names.push_back(rows[i].name);
    }
    return Listed(std::move(names));
}

// The teams of one kind that are out of their carriers (or, bAboard, that
// ride in one).
inline std::string TeamsOut(CKDRUnits& units, int nKind, bool bAboard = false)
{
    std::vector<std::string> names;
    for (int a = 0; a < units.GetArrayCount(nKind); ++a)
    {
        int nArray = a;
        CUnitArray* pArray = units.GetArrayOfKind(nKind, nArray);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        {
            const CUnit* pUnit = pArray->GetAt(i);
            if (pUnit != nullptr && pUnit->FindCapability(VCAP_DISMOUNT) != nullptr &&
                (pUnit->IsCarried() != FALSE) == bAboard)
                names.push_back(pUnit->m_strName.GetString());
        }
    }
    return Listed(std::move(names));
}
}  // namespace demo_riders
