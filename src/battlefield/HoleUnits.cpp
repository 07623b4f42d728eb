/*
 * Answers the dug positions' questions of the units component by reading its unit arrays and
 * contact lists; a null component, or an own-side array index other than 0, answers null or FALSE.
 */
#include "battlefield/HoleUnits.h"

#include "units/KDRUnits.h"
#include "units/UnitRefArray.h"

namespace hole_units
{
CUnitArray* GetUnitArray(const CKDRUnits* pUnits, int nKind, int nArray)
{
    // The own side is one array: no index past it names it again.
    if (pUnits == nullptr || (nKind == UNIT_KIND_OWN && nArray != 0))
        return nullptr;
    return pUnits->GetArrayOfKind(nKind, nArray);
}

BOOL IsOfPlayersSide(int nKind) { return ::IsOfPlayersSide(nKind); }

BOOL IsInContacts(const CKDRUnits* pUnits, int nSide, int nUnit, int nArray)
{
    if (pUnits == nullptr)
        return FALSE;
    // Side 1 reads the opposing-contacts list and side 2 the neutral one; any other side, 0
    // included, has no list and answers FALSE.
    const CUnitRefArray* pContacts = nSide == 1 ? pUnits->m_pContacts[CONTACTS_OWN_OF_OPPOSING] : nSide == 2 ? pUnits->m_pContacts[CONTACTS_OWN_OF_NEUTRAL] : nullptr;
    return pContacts != nullptr && pContacts->Find(nUnit, nArray, nSide);
}
}  // namespace hole_units
