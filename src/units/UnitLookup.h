#pragma once
// CKDRUnits::GetUnit read in line, for the walks that ask it of every unit
// of a platoon on every pass (the suppress order's range walk, the status
// tally, the live-vehicle count, the road of an order's unit list): the
// call through the virtual costs as much as the rest of such a walk's step.
//
// The in-line answer is CKDRUnits's own, so CUnitLookup gives it only for
// an object of that very class; one of a class made from it (the tests'
// stand-ins) is asked through its own GetUnit. Nothing is allocated.

#include "units/KDRUnits.h"
#include "units/UnitArray.h"

#include <typeinfo>

namespace unit_lookup
{
// CKDRUnits::GetUnit's own answer (its body): null for an absent kind, a
// kind other than 0, 1 and 2, or an index out of range (negative included).
inline CUnit* UnitAt(const CKDRUnits& units, int nUnit, int nArray, int nKind)
{
    const CUnitArray* pArray = nullptr;
    if (nKind == UNIT_KIND_OWN)
        pArray = units.m_bOwnUnits ? units.m_pOwnUnits : nullptr;
    else if (nKind == UNIT_KIND_OPPOSING)
        pArray = units.m_bOpposingUnits && units.m_pOpposingArrays != nullptr ? units.m_pOpposingArrays->GetAt(nArray)
                                                                              : nullptr;
    else if (nKind == UNIT_KIND_NEUTRAL)
        pArray = units.m_bNeutralUnits && units.m_pNeutralArrays != nullptr ? units.m_pNeutralArrays->GetAt(nArray)
                                                                            : nullptr;
    return pArray != nullptr ? pArray->GetAt(nUnit) : nullptr;
}

// The units component's GetUnit for one walk: in line for a CKDRUnits
// itself, through the virtual for anything else; null without a component.
class CUnitLookup
{
public:
    explicit CUnitLookup(const CKDRUnits* pUnits)
        : m_pUnits(pUnits), m_bInLine(pUnits != nullptr && typeid(*pUnits) == typeid(CKDRUnits))
    {
    }

    CUnit* Get(int nUnit, int nArray, int nKind) const
    {
        if (m_bInLine)
            return UnitAt(*m_pUnits, nUnit, nArray, nKind);
        return m_pUnits != nullptr ? m_pUnits->GetUnit(nUnit, nArray, nKind) : nullptr;
    }
    bool IsInLine() const { return m_bInLine; }

private:
    const CKDRUnits* m_pUnits;
    bool m_bInLine;
};
}  // namespace unit_lookup
