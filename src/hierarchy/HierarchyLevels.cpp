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

namespace
{
// Every lookup of a unit's element walks the children of a whole side
// through these tests, and a kill asks several times: an object of one
// of the four levels answers by its class record alone, and only a class
// from elsewhere has its name compared.
struct SLevelRecords
{
    const CRuntimeClass* pElement = RUNTIME_CLASS(CHierarchyElement);
    const CRuntimeClass* pPlatoon = RUNTIME_CLASS(CHierarchyPlatoon);
    const CRuntimeClass* pCompany = RUNTIME_CLASS(CHierarchyCompany);
    const CRuntimeClass* pBattalion = RUNTIME_CLASS(CHierarchyArray);
};

const SLevelRecords& LevelRecords()
{
    static const SLevelRecords s_records;
    return s_records;
}

BOOL IsOfLevel(const CObject* pObject, const CRuntimeClass* pLevel)
{
    if (pObject == nullptr)
        return FALSE;
    const CRuntimeClass* pClass = pObject->GetRuntimeClass();
    if (pClass == pLevel)
        return TRUE;
    const SLevelRecords& records = LevelRecords();
    if (pClass == records.pElement || pClass == records.pPlatoon || pClass == records.pCompany ||
        pClass == records.pBattalion)
        return FALSE;
    return std::strcmp(pClass->m_lpszClassName, pLevel->m_lpszClassName) == 0;
}
}  // namespace

CHierarchyElement* AsElement(CObject* pObject)
{
    return IsOfLevel(pObject, LevelRecords().pElement) ? static_cast<CHierarchyElement*>(pObject) : nullptr;
}

CHierarchyPlatoon* AsPlatoon(CObject* pObject)
{
    return IsOfLevel(pObject, LevelRecords().pPlatoon) ? static_cast<CHierarchyPlatoon*>(pObject) : nullptr;
}

CHierarchyCompany* AsCompany(CObject* pObject)
{
    return IsOfLevel(pObject, LevelRecords().pCompany) ? static_cast<CHierarchyCompany*>(pObject) : nullptr;
}

CHierarchyPlatoon* AsContainer(CObject* pObject)
{
    return pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(CHierarchyPlatoon))
               ? static_cast<CHierarchyPlatoon*>(pObject)
               : nullptr;
}

namespace hierarchy
{
CUnit* FindUnit(CKDRUnits* pUnits, int nUnit, int nArray, int nSide)
{
    return pUnits != nullptr ? pUnits->GetUnit(nUnit, nArray, nSide) : nullptr;
}

BOOL IsLiveUncarried(const CUnit* pUnit) { return pUnit != nullptr && !pUnit->m_bDestroyed && !pUnit->IsCarried(); }

CVehicle* VehicleOf(const CUnit* pUnit, CKDRDatabase* pDatabase)
{
    if (pUnit == nullptr || pDatabase == nullptr || pDatabase->GetVehicleArray() == nullptr)
        return nullptr;
    return pDatabase->GetVehicle(pUnit->m_nVehicle);
}

int RoleFlagsOf(const CUnit* pUnit, CKDRDatabase* pDatabase)
{
    const CVehicle* pVehicle = VehicleOf(pUnit, pDatabase);
    return pVehicle != nullptr ? pVehicle->m_nRoleMask : 0;
}

BOOL RoleMatches(int nRoleFlags, int nMask) { return nMask <= 0 || (nRoleFlags & nMask) != 0; }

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
