// What the orient, detach, assign-path and suppress orders and the AI
// movement data ask of a platoon or company: the range at which its units
// engage a point and suppressing it, detaching a number of its
// elements, the spacing of a formation for the route builder and the count
// of its units by travel kind.
//
// The walks go down every level below the container (a company's platoons,
// a battalion's companies) and allocate nothing: the suppress order asks
// them every pass.

#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchySupport.h"
#include "database/KDRDatabase.h"
#include "database/VCapTurret.h"
#include "database/Vehicle.h"
#include "database/VehicleCapability.h"
#include "database/VehicleWeapon.h"
#include "database/Weapon.h"
#include "orders/FormationOrder.h"
#include "orders/FormationTemplateArray.h"
#include "orders/UnitOrderArray.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitLookup.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace hierarchy;

namespace
{
// Weapon ranges are kept in tens of metres.
constexpr float kMetresPerRangeUnit = 10.0f;

// Calls visit(element) for every element child of the container and of the
// containers below it, in child order. The children are told apart by
// their class records (what a dynamic cast would tell, without its cost:
// the suppress order walks its platoon twice a pass).
template <class Visit>
void ForEachElement(const CHierarchyPlatoon& container, Visit&& visit)
{
    const CRuntimeClass* pElementClass = RUNTIME_CLASS(CHierarchyElement);
    for (int i = 0; i < container.GetSize(); ++i)
    {
        CObject* pChild = container.GetChild(i);
        if (pChild == nullptr)
            continue;
        const CRuntimeClass* pClass = pChild->GetRuntimeClass();
        if (pClass == pElementClass || pClass->IsDerivedFrom(pElementClass))
            visit(*static_cast<CHierarchyElement*>(pChild));
        else if (pClass->IsDerivedFrom(RUNTIME_CLASS(CHierarchyPlatoon)))
            ForEachElement(*static_cast<const CHierarchyPlatoon*>(pChild), visit);
    }
}

// Calls visit(mount) for every weapon mount of the vehicle type: its own,
// then those of its turrets.
template <class Visit>
void ForEachMount(const CVehicle& vehicle, Visit&& visit)
{
    auto visitArray = [&](const CVehicleWeaponArray* pMounts)
    {
        for (int i = 0; pMounts != nullptr && i < pMounts->GetSize(); ++i)
        {
            if (const CVehicleWeapon* pMount = pMounts->GetAt(i))
                visit(*pMount);
        }
    };
    visitArray(vehicle.GetChassisMounts());
    const CVehicleCapArray* pCapabilities = vehicle.GetCapabilities();
    for (int i = 0; pCapabilities != nullptr && i < pCapabilities->GetSize(); ++i)
    {
        // A turret told by its class record, as a dynamic cast would.
        const CVehicleCapability* pCapability = pCapabilities->GetAt(i);
        if (pCapability != nullptr && pCapability->IsKindOf(RUNTIME_CLASS(CVCapTurret)))
            visitArray(static_cast<const CVCapTurret*>(pCapability)->GetMounts());
    }
}

// The unit of an available element when it is alive and rides in no carrier.
// In line: the suppress order asks it of every unit of its platoon twice a
// pass.
[[gnu::always_inline]] inline CUnit* AvailableUnit(const CHierarchyElement& element, CKDRUnits* pUnits, int nSide)
{
    if (!element.IsAvailable())
        return nullptr;
    CUnit* pUnit = element.GetUnit(pUnits, nSide);
    return IsLiveUncarried(pUnit) ? pUnit : nullptr;
}

// AvailableUnit with the unit looked up for a walk.
[[gnu::always_inline]] inline CUnit* AvailableUnit(const CHierarchyElement& element,
                                                   const unit_lookup::CUnitLookup& lookup, int nSide)
{
    if (!element.IsAvailable())
        return nullptr;
    CUnit* pUnit = lookup.Get(element.m_nUnit, element.m_nArray, nSide);
    return IsLiveUncarried(pUnit) ? pUnit : nullptr;
}

// A weapon mount's reach in metres; 0.0 for a weapon the database lacks.
float ReachOf(const CVehicleWeapon& mount, CKDRDatabase* pDatabase)
{
    const CWeapon* pWeapon = pDatabase->GetWeapon(mount.m_nWeapon);
    return pWeapon != nullptr ? static_cast<float>(pWeapon->m_nRange) * kMetresPerRangeUnit : 0.0f;
}

// Widens fRange to the reach of each of the unit's weapons that reach x, y
// (the plain form, which GetEngagementRange keeps).
void WidenToReach(const CUnit& unit, CKDRDatabase* pDatabase, float fX, float fY, float& fRange)
{
    const CVehicle* pVehicle = VehicleOf(&unit, pDatabase);
    if (pVehicle == nullptr)
        return;
    const float fDistance = std::hypot(unit.m_fX - fX, unit.m_fY - fY);
    ForEachMount(*pVehicle,
                 [&](const CVehicleWeapon& mount)
                 {
                     const float fReach = ReachOf(mount, pDatabase);
                     if (fReach >= fDistance)
                         fRange = std::max(fRange, fReach);
                 });
}

// WidenToReach for the units of one walk, their vehicle types' weapons
// read once per run of units of one type (a platoon is mostly one type).
// The weapons that reach the point widen the range to the longest of
// them, and that is the type's longest reach whenever any reaches it: so
// one number per type gives WidenToReach's range exactly (reaches are
// whole tens of metres, never NaN). The database does not change during
// a walk, so a type index stands for its vehicle throughout.
class CReachWidener
{
public:
    void Widen(const CUnit& unit, CKDRDatabase* pDatabase, float fX, float fY, float& fRange)
    {
        if (!m_bKnown || unit.m_nVehicle != m_nVehicle)
            Learn(unit, pDatabase);
        // A range already as long as the type's longest reach stays as it
        // is, whatever the distance.
        if (!m_bArmed || !(m_fLongest > fRange))
            return;
        const float fDistance = std::hypot(unit.m_fX - fX, unit.m_fY - fY);
        if (m_fLongest >= fDistance)
            fRange = std::max(fRange, m_fLongest);
    }

private:
    void Learn(const CUnit& unit, CKDRDatabase* pDatabase)
    {
        m_bKnown = true;
        m_nVehicle = unit.m_nVehicle;
        m_bArmed = false;
        m_fLongest = 0.0f;
        const CVehicle* pVehicle = VehicleOf(&unit, pDatabase);
        if (pVehicle == nullptr)
            return;
        ForEachMount(*pVehicle,
                     [&](const CVehicleWeapon& mount)
                     {
                         const float fReach = ReachOf(mount, pDatabase);
                         m_fLongest = m_bArmed ? std::max(m_fLongest, fReach) : fReach;
                         m_bArmed = true;
                     });
    }

    bool m_bKnown = false;
    int m_nVehicle = 0;
    bool m_bArmed = false;  // the type is known and has a weapon mount
    float m_fLongest = 0.0f;
};
}  // namespace

float CHierarchyPlatoon::GetEngagementRange(CKDRUnits* pUnits, CKDRDatabase* pDatabase, float fX, float fY)
{
    if (pUnits == nullptr || pDatabase == nullptr || !(fX > 0.0f) || !(fY > 0.0f))
        return 0.0f;
    float fRange = 0.0f;
    ForEachElement(*this,
                   [&](const CHierarchyElement& element)
                   {
                       if (const CUnit* pUnit = AvailableUnit(element, pUnits, m_nSide))
                           WidenToReach(*pUnit, pDatabase, fX, fY, fRange);
                   });
    return fRange;
}

int CHierarchyPlatoon::SuppressArea(CKDRUnits* pUnits, float fX, float fY, float fRange)
{
    if (pUnits == nullptr || !(fX > 0.0f) || !(fY > 0.0f) || !(fRange > 0.0f))
        return 0;
    int nGiven = 0;
    ForEachElement(*this,
                   [&](const CHierarchyElement& element)
                   {
                       if (CUnit* pUnit = AvailableUnit(element, pUnits, m_nSide))
                       {
                           pUnit->SetSuppressArea(nullptr, fX, fY, fRange);
                           ++nGiven;
                       }
                   });
    return nGiven;
}

float CHierarchyPlatoon::SuppressInReach(CKDRUnits* pUnits, CKDRDatabase* pDatabase, float fX, float fY)
{
    if (pUnits == nullptr || pDatabase == nullptr || !(fX > 0.0f) || !(fY > 0.0f))
        return 0.0f;
    // The units the range walk finds available are the ones SuppressArea's
    // walk would find: finding the range changes nothing it reads. A
    // company's or battalion's many units are walked for again.
    constexpr int kHeld = 16;
    CUnit* apHeld[kHeld];
    int nHeld = 0;
    bool bAllHeld = true;
    float fRange = 0.0f;
    CReachWidener widener;
    const unit_lookup::CUnitLookup lookup(pUnits);
    ForEachElement(*this,
                   [&](const CHierarchyElement& element)
                   {
                       CUnit* pUnit = AvailableUnit(element, lookup, m_nSide);
                       if (pUnit == nullptr)
                           return;
                       if (nHeld < kHeld)
                           apHeld[nHeld++] = pUnit;
                       else
                           bAllHeld = false;
                       widener.Widen(*pUnit, pDatabase, fX, fY, fRange);
                   });
    if (fRange == 0.0f)
        return 0.0f;
    if (!bAllHeld)
    {
        SuppressArea(pUnits, fX, fY, fRange);
        return fRange;
    }
    // A range found is above 0 and finite (whole tens of metres): only a
    // point off the map's finite numbers takes the checking setter.
    if (CUnit::IsPlainSuppressArea(fX, fY, fRange))
    {
        for (int i = 0; i < nHeld; ++i)
            apHeld[i]->SetPlainSuppressArea(fX, fY, fRange);
        return fRange;
    }
    for (int i = 0; i < nHeld; ++i)
        apHeld[i]->SetSuppressArea(nullptr, fX, fY, fRange);
    return fRange;
}

int CHierarchyPlatoon::DetachUnits(CKDRUnits* pUnits, CKDRDatabase* pDatabase, CKDRObstacles*, CKDRHoles*,
                                   CKDRGameMap*, int nCount, BOOL bDismountsOnly)
{
    if (pUnits == nullptr || nCount <= 0)
        return 0;
    BOOL* pPresent = nullptr;
    CHierarchyArray* pHierarchy = pUnits->GetHierarchyArray(m_nSide, pPresent);
    std::vector<CHierarchyElement*> candidates;
    ForEachElement(*this,
                   [&](CHierarchyElement& element)
                   {
                       if (element.m_bLeader || AvailableUnit(element, pUnits, m_nSide) == nullptr)
                           return;
                       if (bDismountsOnly)
                       {
                           CVehicle* pVehicle = element.GetVehicle(pUnits, pDatabase, m_nSide);
                           if (pVehicle == nullptr || pVehicle->GetKindCode() != CVehicle::kKindDismount)
                               return;
                       }
                       candidates.push_back(&element);
                   });
    int nDetached = 0;
    for (auto it = candidates.rbegin(); it != candidates.rend() && nDetached < nCount; ++it)
    {
        (*it)->Detach(pHierarchy, pUnits, pDatabase, TRUE);
        ++nDetached;
    }
    return nDetached;
}

BOOL CHierarchyPlatoon::GetFormationSpacing(const CString& strFormation, float& fFrontage, float& fStandoff,
                                            float& fDepth, CKDRUnits* pUnits, CKDRDatabase*)
{
    fFrontage = fStandoff = fDepth = 0.0f;
    if (pUnits == nullptr || pUnits->m_pFormations == nullptr || strFormation.IsEmpty())
        return FALSE;
    const CFormationPlatoonTemplate* pTemplate = pUnits->m_pFormations->FindByName(strFormation);
    if (pTemplate == nullptr)
        return FALSE;
    // One slot per member: the elements of a platoon, the platoons of a company.
    const int nMembers = std::clamp(static_cast<int>(GetSize()), 1, FORMATION_SLOTS);
    float fMinX = pTemplate->m_afSet0X[0];
    float fMaxX = fMinX;
    float fMinY = pTemplate->m_afSet0Y[0];
    float fMaxY = fMinY;
    for (int i = 1; i < nMembers; ++i)
    {
        fMinX = std::min(fMinX, pTemplate->m_afSet0X[i]);
        fMaxX = std::max(fMaxX, pTemplate->m_afSet0X[i]);
        fMinY = std::min(fMinY, pTemplate->m_afSet0Y[i]);
        fMaxY = std::max(fMaxY, pTemplate->m_afSet0Y[i]);
    }
    const float fInterval = CUOrdPlatoonFormation::GetInterval(this);
    fFrontage = (fMaxX - fMinX) * fInterval;
    fStandoff = fInterval;
    fDepth = (fMaxY - fMinY) * fInterval;
    return TRUE;
}

float CHierarchyPlatoon::GetFrontage(CKDRUnits* pUnits, CKDRDatabase* pDatabase)
{
    const CUOrdPlatoonFormation* pFormation = m_pOrders != nullptr ? m_pOrders->GetFormationOrder() : nullptr;
    float fFrontage = 0.0f;
    float fStandoff = 0.0f;
    float fDepth = 0.0f;
    if (pFormation != nullptr)
        GetFormationSpacing(pFormation->m_strTemplate, fFrontage, fStandoff, fDepth, pUnits, pDatabase);
    return fFrontage;
}

int CHierarchyPlatoon::GetTravelKindCount(int nKind, CKDRUnits* pUnits, CKDRDatabase* pDatabase)
{
    if (pUnits == nullptr || pDatabase == nullptr)
        return 0;
    int nCount = 0;
    ForEachElement(*this,
                   [&](const CHierarchyElement& element)
                   {
                       CVehicle* pVehicle = VehicleOf(AvailableUnit(element, pUnits, m_nSide), pDatabase);
                       if (pVehicle != nullptr && pVehicle->GetKindCode() == nKind)
                           ++nCount;
                   });
    return nCount;
}
