#pragma once
// What the hierarchy levels' sources share: unit and vehicle look-ups and
// name searches. Not part of the hierarchy's interface. The records' word
// forms are the equipment records' (StoreWord, LoadFlag ...).

#include "database/DatabaseSupport.h"
#include "database/KDRDatabase.h"
#include "hierarchy/HierarchyElement.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

// The look-ups are in line: the hierarchy's walks ask them of every
// element they pass.
namespace hierarchy
{
// The unit an entry names on that side; null without units or unit.
inline CUnit* FindUnit(CKDRUnits* pUnits, int nUnit, int nArray, int nSide)
{
    return pUnits != nullptr ? pUnits->GetUnit(nUnit, nArray, nSide) : nullptr;
}
// The unit exists, is not destroyed and rides in no carrier.
inline BOOL IsLiveUncarried(const CUnit* pUnit)
{
    return pUnit != nullptr && !pUnit->m_bDestroyed && !pUnit->IsCarried();
}
// VehicleOf, the vehicle type of a unit, is in HierarchyElement.h.
// The vehicle type's role flags, 0 without a type.
int RoleFlagsOf(const CUnit* pUnit, CKDRDatabase* pDatabase);
// A mask of 0 or less takes every role; otherwise the flags must share a bit.
BOOL RoleMatches(int nRoleFlags, int nMask);

// The index of the first entry equal to the name, or -1.
int IndexOfName(const CStringArray& names, const CString& strName);
}  // namespace hierarchy
