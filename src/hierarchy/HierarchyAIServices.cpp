// What the AI orders ask of a hierarchy element when they work out fire
// positions, obstacle lines and lanes: weapon reach, the ground the element
// covers, its indirect-fire reach, its point in an objective and the mover
// class its vehicles give the map's blocking tests.
//
// Weapon ranges are kept in tens of metres by the equipment records; every
// answer here is in metres.

#include "hierarchy/HierarchyPlatoon.h"

#include "database/IFAmmo.h"
#include "database/KDRDatabase.h"
#include "database/VCapIndirectFire.h"
#include "database/Vehicle.h"
#include "database/VehicleCapability.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyLevels.h"
#include "hierarchy/HierarchySupport.h"
#include "units/Unit.h"
#include "units/UnitLookup.h"

#include <algorithm>

using namespace hierarchy;

namespace
{
constexpr float kMetresPerRangeStep = 10.0f;

// The mover class bits of the map's blocking tests, most bound first.
constexpr int kClassGround = 0x1;
constexpr int kClassDismount = 0x2;
constexpr int kClassRotary = 0x4;
constexpr int kClassFixedWing = 0x8;

// The longest reach (metres) of the munitions an indirect-fire unit holds;
// 0 when it holds none.
float LongestMunitionReach(const CVehicle* pVehicle, CKDRDatabase* pDatabase)
{
    // Told by its run-time record: no class derives from CVCapIndirectFire.
    const CVehicleCapability* pFound = pVehicle->GetCapabilities()->FindByType(VCAP_INDIRECT_FIRE);
    if (pFound == nullptr || pFound->GetRuntimeClass() != RUNTIME_CLASS(CVCapIndirectFire))
        return 0.0f;
    const auto* pCap = static_cast<const CVCapIndirectFire*>(pFound);
    int nLongest = 0;
    for (const CAmmoEntry& entry : pCap->m_ammo)
    {
        if (const CIFAmmo* pAmmo = pDatabase->GetIFAmmo(entry.m_nIndex))
            nLongest = std::max(nLongest, pAmmo->m_nRange);
    }
    return static_cast<float>(nLongest);
}
}  // namespace

float CHierarchyPlatoon::SumWeaponRanges(int nRoleFlags, int nWeaponKind, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                         int& nCount) const
{
    float fSum = 0.0f;
    for (int i = 0; i < GetSize(); ++i)
    {
        CObject* pChild = GetChild(i);
        if (const auto* pContainer = AsContainer(pChild))
        {
            fSum += pContainer->SumWeaponRanges(nRoleFlags, nWeaponKind, pUnits, pDatabase, nCount);
            continue;
        }
        const auto* pElement = AsElement(pChild);
        if (pElement == nullptr || !pElement->IsAvailable() || !IsLiveUncarried(pElement->GetUnit(pUnits, m_nSide)))
            continue;
        float fSteps = 0.0f;
        pElement->SumWeaponValue(nRoleFlags, nWeaponKind, m_nSide, pUnits, pDatabase, fSteps, nCount);
        fSum += fSteps * kMetresPerRangeStep;
    }
    return fSum;
}

float CHierarchyPlatoon::GetAreaSize(CKDRUnits* pUnits, CKDRDatabase* pDatabase, float fX, float fY) const
{
    if (pUnits == nullptr || pDatabase == nullptr)
        return 0.0f;
    return SumDefaultSuppressRadius(pUnits, pDatabase, fX, fY);
}

int CHierarchyPlatoon::GetAverageIndirectFireRange(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int& nRange,
                                                   float& fArea) const
{
    nRange = kUnset;
    fArea = kUnsetFloat;
    if (pUnits == nullptr || pDatabase == nullptr)
        return 0;
    fArea = 0.0f;
    double dReach = 0.0;
    int nFiring = 0;
    // A type's reach and suppression radius depend on the type alone, and
    // a platoon's vehicles are mostly of one type: the last type's are
    // kept (the radius once a unit of the type fires).
    const CVehicle* pLastType = nullptr;
    float fLastReach = 0.0f;
    float fLastRadius = 0.0f;
    bool bLastRadius = false;
    const unit_lookup::CUnitLookup lookup(pUnits);
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyElement* pElement = GetElement(i);
        if (pElement == nullptr || !pElement->IsAvailable())
            continue;
        const CUnit* pUnit = lookup.Get(pElement->m_nUnit, pElement->m_nArray, m_nSide);
        const CVehicle* pVehicle = IsLiveUncarried(pUnit) ? VehicleOf(pUnit, pDatabase) : nullptr;
        if (pVehicle == nullptr)
            continue;
        if (pVehicle != pLastType)
        {
            pLastType = pVehicle;
            fLastReach = LongestMunitionReach(pVehicle, pDatabase);
            bLastRadius = false;
        }
        const float fReach = fLastReach;
        if (!(fReach > 0.0f))
            continue;
        dReach += fReach;
        if (!bLastRadius)
        {
            fLastRadius = pUnit->GetDefaultSuppressRadius(pDatabase);
            bLastRadius = true;
        }
        fArea += fLastRadius;
        ++nFiring;
    }
    if (nFiring > 0)
        nRange = static_cast<int>(dReach / nFiring + 0.5);
    return nFiring;
}

BOOL CHierarchyPlatoon::GetObjectivePoint(const CRect& objective, int, CKDRUnits*, CKDRDatabase*, float& fX,
                                          float& fY) const
{
    fX = kUnsetFloat;
    fY = kUnsetFloat;
    if (objective.left == objective.right && objective.top == objective.bottom)
        return FALSE;
    fX = (static_cast<float>(objective.left) + static_cast<float>(objective.right)) * 0.5f;
    fY = (static_cast<float>(objective.top) + static_cast<float>(objective.bottom)) * 0.5f;
    return TRUE;
}

int CHierarchyPlatoon::GetBlockingClass(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    int nKinds = 0;
    const unit_lookup::CUnitLookup lookup(pUnits);
    for (int i = 0; i < GetSize(); ++i)
    {
        CObject* pChild = GetChild(i);
        const auto* pElement = AsElement(pChild);
        if (pElement == nullptr)
        {
            if (const auto* pContainer = AsContainer(pChild))
                nKinds |= pContainer->GetBlockingClass(pUnits, pDatabase);
            // Ground vehicles are the most bound: no other can change the answer.
            if ((nKinds & kClassGround) != 0)
                return kClassGround;
            continue;
        }
        if (!pElement->IsAvailable())
            continue;
        const CUnit* pUnit = lookup.Get(pElement->m_nUnit, pElement->m_nArray, m_nSide);
        const CVehicle* pVehicle = IsLiveUncarried(pUnit) ? VehicleOf(pUnit, pDatabase) : nullptr;
        if (pVehicle == nullptr)
            continue;
        const int nRoles = pVehicle->m_nRoleMask;
        if ((nRoles & ROLE_FIXED_WING) != 0)
            nKinds |= kClassFixedWing;
        else if ((nRoles & ROLE_ROTARY_WING) != 0)
            nKinds |= kClassRotary;
        else if ((nRoles & ROLE_DISMOUNT) != 0)
            nKinds |= kClassDismount;
        else
            return kClassGround;
    }
    // The most bound kind present is what blocks the element as a whole.
    for (int nClass : {kClassGround, kClassDismount, kClassRotary, kClassFixedWing})
    {
        if ((nKinds & nClass) != 0)
            return nClass;
    }
    return 0;
}
