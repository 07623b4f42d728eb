/*
 * Defines the symbol-name suffixes and container class names, the run-time class tests the
 * hierarchy walks use, and the role-mask and name-lookup helpers. AsPlatoon and AsCompany accept
 * only that exact class, AsContainer the platoon class or any class derived from it, and
 * HasClassName compares names.
 */
#include "hierarchy/HierarchyLevels.h"

#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchySupport.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <cstring>

const char* const SYMBOL_SUFFIX_VEHICLE = " vehicle";
const char* const SYMBOL_SUFFIX_PLATOON = " platoon";
const char* const SYMBOL_SUFFIX_COMPANY = " company";

const char* const CLASS_NAME_ELEMENT = "CHierarchyElement";
const char* const CLASS_NAME_PLATOON = "CHierarchyPlatoon";
const char* const CLASS_NAME_COMPANY = "CHierarchyCompany";

BOOL HasClassName(const CObject* pObject, const char* className)
{
    return pObject != nullptr && std::strcmp(pObject->GetRuntimeClass()->m_lpszClassName, className) == 0;
}

CHierarchyPlatoon* AsPlatoon(CObject* pObject)
{
    return pObject != nullptr && pObject->GetRuntimeClass() == RUNTIME_CLASS(CHierarchyPlatoon)
               ? static_cast<CHierarchyPlatoon*>(pObject)
               : nullptr;
}

CHierarchyCompany* AsCompany(CObject* pObject)
{
    return pObject != nullptr && pObject->GetRuntimeClass() == RUNTIME_CLASS(CHierarchyCompany)
               ? static_cast<CHierarchyCompany*>(pObject)
               : nullptr;
}

CHierarchyPlatoon* AsContainer(CObject* pObject)
{
    return pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(CHierarchyPlatoon))
               ? static_cast<CHierarchyPlatoon*>(pObject)
               : nullptr;
}

namespace hierarchy
{
int RoleFlagsOf(const CUnit* pUnit, CKDRDatabase* pDatabase)
{
    const CVehicle* pVehicle = VehicleOf(pUnit, pDatabase);
    return pVehicle != nullptr ? pVehicle->m_nRoleMask : 0;
}

// A mask of 0 or less matches any flags. Example: flags 6 with mask 4 share a bit and match; with
// mask 8 they do not.
BOOL RoleMatches(int nRoleFlags, int nMask) { return nMask <= 0 || (nRoleFlags & nMask) != 0; }

// An exact, case-sensitive match answers the first equal entry; -1 when none, which GetTreeImage
// turns into picture group 0.
int IndexOfName(const CStringArray& names, const CString& strName)
{
    for (int i = 0; i < names.GetSize(); ++i)
    {
        if (names.GetAt(i) == strName)
            return i;
    }
    return -1;
}
}  // namespace hierarchy
