// The unit's steps that the unit array runs over every unit.

#include "units/Unit.h"

#include "database/VehicleCapability.h"
#include "units/UCapIndirectFire.h"

void CUnit::Prepare(DWORD dwTick, CKDRGameMap*, CKDRDatabase* pDatabase) { StartClock(dwTick, pDatabase); }

BOOL CUnit::CountDownShotLine()
{
    if (m_nShotUnit < 0)
        return FALSE;
    --m_nShotLineTime;
    if (m_nShotLineTime >= 1)
        return FALSE;
    m_nShotUnit = kUnset;
    m_nShotArray = kUnset;
    m_nShotKind = kUnset;
    return TRUE;
}


// A click with no action in progress (0) picks any own unit that stands on
// the map; with an order bit, only a unit that can carry the order out.
BOOL CUnit::AcceptsAction(DWORD dwAction, CKDRDatabase* pDatabase)
{
    if (m_bDestroyed || IsCarried())
        return FALSE;
    return dwAction == 0 || CanExecuteOrder(dwAction, pDatabase);
}
