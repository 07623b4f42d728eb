// The orders a player toggles on one unit (from its menus, the SOP toolbar,
// a selection or a node it reaches), the tests that enable their commands,
// the icons that show them, the fire controls, march speed and suppress
// area, and the small tests about emplacing, smoke, mines, ammunition and
// status that the menus and the hierarchy ask.
//
// Every operation refuses silently (0, -1 or no change) when the unit lacks
// the vehicle type, capability or database it needs, and a value that is
// not a number or lies outside its range changes nothing.

#include "units/Unit.h"

#include "database/KDRDatabase.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "database/VCapKinds.h"
#include "database/VCapTurret.h"
#include "database/Vehicle.h"
#include "database/VehicleCapability.h"
#include "database/VehicleWeapon.h"
#include "orders/NodeArray.h"
#include "platform/ui/Display.h"
#include "shell/DrawService.h"
#include "units/UCapIndirectFire.h"
#include "units/UCapKinds.h"
#include "units/UnitCapability.h"
#include "units/UnitMoveSupport.h"
#include "units/UnitWeapon.h"

#include <cmath>

using unit_move::FirstNode;
using unit_move::FirstNodeHasStop;
using unit_move::IsAircraft;
using unit_move::IsDeployment;
using unit_move::VehicleOf;

namespace
{
// A turret capability, told by its run-time record: no class derives from
// CVCapTurret, and the walks below ask this of every capability of every
// vehicle they sum.
const CVCapTurret* AsTurret(const CVehicleCapability* pCapability)
{
    return pCapability != nullptr && pCapability->GetRuntimeClass() == RUNTIME_CLASS(CVCapTurret)
               ? static_cast<const CVCapTurret*>(pCapability)
               : nullptr;
}

// The suppression radii of the mounts that the vehicle type's weapon list
// holds (those whose weapon the database knows: the chassis's, then each
// turret's and its own turrets'), summed without building the list: the
// suppress orders ask for them every pass. Whole numbers, so the order of
// the sum does not matter.
double SumSuppressionRadii(const CVehicleWeaponArray* pMounts, const CVehicleCapArray* pCapabilities,
                           CKDRDatabase* pDatabase)
{
    double dSum = 0.0;
    // The null test sits in the loop condition, so a missing mount list adds nothing and the
    // capability walk below still runs.
    for (int i = 0; pMounts != nullptr && i < pMounts->GetSize(); ++i)
    {
        const CVehicleWeapon* pMount = pMounts->GetAt(i);
        // A mount whose weapon the database cannot find is skipped, and its radius is left out of
        // the sum.
        if (pMount != nullptr && pMount->GetWeapon(pDatabase, nullptr) != nullptr)
            dSum += pMount->m_nSuppressionRadius;
    }
    for (int i = 0; pCapabilities != nullptr && i < pCapabilities->GetSize(); ++i)
    {
        // Recurses with each turret's own mounts and capabilities, so turrets on turrets are
        // summed at any depth; other capability kinds add nothing.
        if (const auto* pTurret = AsTurret(pCapabilities->GetAt(i)))
            dSum += SumSuppressionRadii(pTurret->GetMounts(), pTurret->GetCapabilities(), pDatabase);
    }
    return dSum;
}

// The icon of each order bit a unit holds, by its catalogue name.
struct OrderIcon
{
    DWORD dwBit;
    const char* pszName;
};
// Only the bits listed here have an icon; GetOrderIconIndex answers kNoIcon for any other bit,
// such as UNIT_ORDER_DISMOUNT.
constexpr OrderIcon kOrderIcons[] = {
    {UNIT_ORDER_STOP, "Stop Red"},
    {UNIT_ORDER_HOLD_FIRE, "Hold Fire Red"},
    {UNIT_ORDER_DEFILADE, "Defilade Grey"},
    {UNIT_ORDER_SPRINT, "Sprint Purple"},
    {UNIT_ORDER_SMOKE, "Smoke Grey"},
    {UNIT_ORDER_MAX_RANGE, "Max Range Blue"},
    {UNIT_ORDER_FIELD_OF_FIRE, "Field Of Fire Blue"},
    {UNIT_ORDER_MARCH_SPEED, "March Speed Green"},
    {UNIT_ORDER_HIDE_ON_CONTACT, "Hide On Contact Grey"},
    {UNIT_ORDER_ENGAGE_ON_CONTACT, "Engage On Contact Black"},
    // The catalogue's own spelling.
    {UNIT_ORDER_BYPASS_OBSTACLES, "Bypass Obastacles Green"},
    {UNIT_ORDER_DISMOUNT_ON_CONTACT, "Dismount On Contact Grey"},
    {UNIT_ORDER_DO_NOT_EMPLACE, "Do Not Emplace Blue"},
    {UNIT_ORDER_SUPPRESS, "Suppress Yellow"},
};
constexpr int kNoIcon = -1;

// Fire controls set from a map click: the farthest maximum range (metres),
// the mils per radian the field of fire is worked out with, and its
// half-width per metre of distance and its bounds (mils).
constexpr double kMaxRangeLimit = 1000.0;
constexpr double kMilsPerRadian = 1018.0;
// About 4 mils of half-width per metre: a click 100 m away gives 100 × 3.99875 ≈ 399.9 mils either
// side of the bearing, and from 800 m on the 3199 bound applies.
constexpr double kHalfWidthPerMetre = 0.00125 * 3199.0;
constexpr double kMinHalfWidth = 1.0;
constexpr double kMaxHalfWidth = 3199.0;
constexpr double kMilsInCircle = 6400.0;

template <class T>
T* Capability(const CUnit& unit, DWORD dwType)
{
    // dynamic_cast turns a found capability of another class, or a null result, into nullptr, so
    // every caller tests the result before use.
    return dynamic_cast<T*>(unit.FindCapability(dwType));
}

template <class T>
T* VehicleCapability(CVehicle* pVehicle, int nType)
{
    // A null vehicle or capability list yields nullptr, as does a capability of that type whose
    // class is not T.
    CVehicleCapArray* pCaps = pVehicle != nullptr ? pVehicle->GetCapabilities() : nullptr;
    return pCaps != nullptr ? dynamic_cast<T*>(pCaps->FindByType(nType)) : nullptr;
}

// A plain flag: set when clear unless bKeepClear, cleared when set unless
// bKeepSet.
void Toggle(BOOL& bFlag, BOOL bKeepSet, BOOL bKeepClear)
{
    // Example: bKeepSet TRUE leaves a set flag set, and bKeepClear TRUE leaves a clear flag clear;
    // with both FALSE the flag flips. So (TRUE, FALSE) forces the flag on and (FALSE, TRUE) forces
    // it off.
    if (bFlag)
    {
        if (!bKeepSet)
            bFlag = FALSE;
    }
    else if (!bKeepClear)
    {
        bFlag = TRUE;
    }
}

BOOL HasAmmunitionToGive(const CUCapDFAmmoCarrier* pCarrier)
{
    if (pCarrier == nullptr)
        return FALSE;
    // The carrier has something to give as soon as one entry holds a positive number; an empty
    // load gives FALSE.
    for (const CAmmoEntry& entry : pCarrier->m_load)
    {
        if (entry.m_nNumber > 0)
            return TRUE;
    }
    return FALSE;
}

// Ready for the work done standing: at a stop node, dug in when it digs
// in at all, in the open and alive.
BOOL IsReadyToWork(const CUnit& unit)
{
    // IsEmplaced(FALSE) answers TRUE for a unit with no emplace capability, so only units that can
    // dig in must be dug in.
    return unit.IsStoppedAtStopNode() && unit.IsEmplaced(FALSE) && !unit.IsCarried() && !unit.m_bDestroyed;
}
}  // namespace

BOOL CUnit::SetOrderState(DWORD dwBit, CKDRDatabase* pDatabase, BOOL bKeepSet, BOOL bKeepClear)
{
    // Without a vehicle type nothing changes and FALSE comes back, for every bit.
    CVehicle* pVehicle = VehicleOf(*this, pDatabase);
    if (pVehicle == nullptr)
        return FALSE;
    // With the flags forced to (FALSE, TRUE), each case below can only clear its state, never set
    // it.
    if (!CanExecuteOrder(dwBit, pDatabase))
    {
        // An order the unit cannot take may still be taken off it.
        bKeepSet = FALSE;
        bKeepClear = TRUE;
    }
    const DWORD dwAbilities = GetCapabilityMask();
    switch (dwBit)
    {
    case UNIT_ORDER_STOP:
        // The stop counts as held only with both the halted flag and a stop on node 0. Clearing
        // needs a non-empty path, and Stop runs only when the unit is not already stopped at a
        // stop node.
        if (IsStoppedAtStopNode())
        {
            if (!bKeepSet && m_pPath->GetSize() > 0)
                ClearStop(pDatabase, FALSE);
        }
        else if (!bKeepClear)
        {
            Stop(pDatabase);
        }
        return TRUE;
    case UNIT_ORDER_HOLD_FIRE: Toggle(m_bHoldFire, bKeepSet, bKeepClear); return TRUE;
    case UNIT_ORDER_SPRINT: Toggle(m_bSprint, bKeepSet, bKeepClear); return TRUE;
    case UNIT_ORDER_BYPASS_OBSTACLES: Toggle(m_bBypassObstacles, bKeepSet, bKeepClear); return TRUE;
    case UNIT_ORDER_DEFILADE:
        // The defilade delay is loaded only when the flag is about to go on: 0 in the deployment
        // phase, else the vehicle's time to defilade. Clearing leaves the old time.
        if (!m_bDefilade && !bKeepClear)
            m_nDefiladeTime = IsDeployment() ? 0 : pVehicle->m_nTimeToDefilade;
        Toggle(m_bDefilade, bKeepSet, bKeepClear);
        return TRUE;
    case UNIT_ORDER_HIDE_ON_CONTACT:
        Toggle(m_bHideOnContact, bKeepSet, bKeepClear);
        // Hide and engage on contact exclude each other: whichever ends up set clears the other,
        // while clearing one leaves the other as it was.
        if (m_bHideOnContact)
            m_bEngageOnContact = FALSE;
        return TRUE;
    case UNIT_ORDER_ENGAGE_ON_CONTACT:
        Toggle(m_bEngageOnContact, bKeepSet, bKeepClear);
        if (m_bEngageOnContact)
            m_bHideOnContact = FALSE;
        return TRUE;
    case UNIT_ORDER_SMOKE:
    {
        auto* pSmoker = Capability<CUCapSmoker>(*this, VCAP_SMOKER);
        const auto* pVehicleSmoker = VehicleCapability<CVCapSmoker>(pVehicle, VCAP_SMOKER);
        // A unit or vehicle type without a smoker still reports the order handled (TRUE), though
        // nothing changes.
        if (pSmoker == nullptr || pVehicleSmoker == nullptr)
            return TRUE;
        if (pSmoker->m_bSmoking)
        {
            if (!bKeepSet)
                pSmoker->SetSmoke(FALSE, pVehicleSmoker);
        }
        else if (!bKeepClear)
        {
            pSmoker->SetSmoke(TRUE, pVehicleSmoker);
        }
        return TRUE;
    }
    case UNIT_ORDER_DISMOUNT_ON_CONTACT:
        // The capability mask and the capability object must both be present for the flag to
        // change; the result is TRUE either way.
        if (dwAbilities & VCAP_PERSONNEL_CARRIER)
        {
            if (auto* pCarrier = Capability<CUCapPersonnelCarrier>(*this, VCAP_PERSONNEL_CARRIER))
                Toggle(pCarrier->m_bDismountOnContact, bKeepSet, bKeepClear);
        }
        return TRUE;
    case UNIT_ORDER_DO_NOT_EMPLACE:
        if (dwAbilities & VCAP_EMPLACE)
        {
            // The do-not-emplace flag is the state here. Setting it displaces a dug-in unit, and
            // clearing it lets a stopped unit dig in (see AllowEmplace).
            if (IsDoNotEmplace())
            {
                if (!bKeepSet)
                    AllowEmplace(pDatabase, TRUE);
            }
            else if (!bKeepClear)
            {
                AllowEmplace(pDatabase, FALSE);
            }
        }
        return TRUE;
    default:
        // Fire controls, march speed, suppression and dismounting have
        // their own setters.
        return FALSE;
    }
}

BOOL CUnit::HasOrder(DWORD dwBit) const
{
    switch (dwBit)
    {
    // Stop is read from node 0 of the path, not from the halted flag, so it holds even while
    // m_bStopped is clear.
    case UNIT_ORDER_STOP: return FirstNodeHasStop(m_pPath);
    case UNIT_ORDER_HOLD_FIRE: return m_bHoldFire;
    case UNIT_ORDER_DEFILADE: return m_bDefilade;
    case UNIT_ORDER_SPRINT: return m_bSprint;
    // Smoke, dismount on contact and do not emplace are read from the capability objects; each is
    // FALSE when the unit lacks that capability.
    case UNIT_ORDER_SMOKE: return IsSmoking();
    case UNIT_ORDER_MAX_RANGE: return m_bMaxRange;
    case UNIT_ORDER_FIELD_OF_FIRE: return m_bFieldOfFire;
    case UNIT_ORDER_MARCH_SPEED: return m_bMarchSpeed;
    case UNIT_ORDER_HIDE_ON_CONTACT: return m_bHideOnContact;
    case UNIT_ORDER_ENGAGE_ON_CONTACT: return m_bEngageOnContact;
    case UNIT_ORDER_BYPASS_OBSTACLES: return m_bBypassObstacles;
    case UNIT_ORDER_DISMOUNT_ON_CONTACT:
    {
        const auto* pCarrier = Capability<CUCapPersonnelCarrier>(*this, VCAP_PERSONNEL_CARRIER);
        return pCarrier != nullptr && pCarrier->m_bDismountOnContact;
    }
    case UNIT_ORDER_DO_NOT_EMPLACE: return IsDoNotEmplace();
    case UNIT_ORDER_SUPPRESS: return m_bSuppressArea;
    default: return FALSE;
    }
}

BOOL CUnit::CanExecuteOrder(DWORD dwBit, CKDRDatabase* pDatabase)
{
    const DWORD dwAbilities = GetCapabilityMask();
    switch (dwBit)
    {
    // Bits not listed in this switch are always allowed (default TRUE).
    case UNIT_ORDER_DISMOUNT_ON_CONTACT: return (dwAbilities & VCAP_PERSONNEL_CARRIER) != 0;
    case UNIT_ORDER_DO_NOT_EMPLACE: return (dwAbilities & VCAP_EMPLACE) != 0;
    case UNIT_ORDER_DISMOUNT:
    {
        // In the deployment phase passengers alone are enough. In play the unit must also be
        // halted at a stop node, and its carrier must be neither mounting nor dismounting.
        if (IsDeployment())
            return HasPassengers();
        const auto* pCarrier = Capability<CUCapPersonnelCarrier>(*this, VCAP_PERSONNEL_CARRIER);
        const BOOL bBusy = pCarrier != nullptr && (pCarrier->m_bMounting || pCarrier->m_bDismounting);
        return IsStoppedAtStopNode() && !bBusy && HasPassengers();
    }
    // IsFixedWingRestricted is asked with TRUE for march speed and with FALSE for stop; the order
    // is refused when it answers TRUE.
    case UNIT_ORDER_MARCH_SPEED: return !IsFixedWingRestricted(pDatabase, TRUE);
    case UNIT_ORDER_STOP: return !IsFixedWingRestricted(pDatabase, FALSE);
    // Defilade needs a halt at a stop node and is never open to fixed-wing units; sprint is
    // refused to units with the dismount capability.
    case UNIT_ORDER_DEFILADE: return IsStoppedAtStopNode() && (dwAbilities & VCAP_FIXED_WING) == 0;
    case UNIT_ORDER_SPRINT: return (dwAbilities & VCAP_DISMOUNT) == 0;
    case UNIT_ORDER_SMOKE: return CanSmoke();
    default: return TRUE;
    }
}

int CUnit::GetOrderIconIndex(DWORD dwBit, int* pPosition)
{
    // Linear search of the fourteen-entry table; the first match decides, and only then is the
    // catalogue consulted.
    for (const OrderIcon& icon : kOrderIcons)
    {
        if (icon.dwBit != dwBit)
            continue;
        const CDrawService* pDraw = GetDrawService();
        CPieceArray* pCatalogue = pDraw != nullptr ? pDraw->GetSymbolCatalogue() : nullptr;
        if (pCatalogue == nullptr)
            return kNoIcon;
        int nPosition = 0;
        // FindInLists gives the index of the list holding the name, and its position in that list
        // comes back through nPosition; a negative index means not found.
        const int nList = pCatalogue->FindInLists(icon.pszName, &nPosition);
        if (nList < 0)
            return kNoIcon;
        // *pPosition is written only on success, so the caller's value is left as it was when
        // kNoIcon is returned.
        if (pPosition != nullptr)
            *pPosition = nPosition;
        return nList;
    }
    return kNoIcon;
}

int CUnit::GetOrderIcon(DWORD dwBit, int* pPosition) const
{
    // An order the unit does not hold has no icon, so a shown icon always agrees with HasOrder.
    return HasOrder(dwBit) ? GetOrderIconIndex(dwBit, pPosition) : kNoIcon;
}

void CUnit::UpdateOrderIcon(DWORD dwBit, BOOL& bShown)
{
    int nPosition = 0;
    const int nList = GetOrderIcon(dwBit, &nPosition);
    // With no icon, the current sprite is left in place and only bShown tells the caller to hide
    // it.
    if (nList < 0)
    {
        bShown = FALSE;
        return;
    }
    bShown = TRUE;
    // The old sprite is freed before the new one is made. From here m_pOrderIcon is either the new
    // sprite or nullptr, when there is no unit sprite, catalogue piece or sheet.
    delete m_pOrderIcon;
    m_pOrderIcon = nullptr;
    const CDrawService* pDraw = GetDrawService();
    CPieceArray* pCatalogue = pDraw != nullptr ? pDraw->GetSymbolCatalogue() : nullptr;
    // The piece is looked up only when the unit has its own sprite, whose scale the icon copies.
    CPiece* pPiece = m_pSprite != nullptr && pCatalogue != nullptr ? pCatalogue->GetPiece(nList) : nullptr;
    CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    if (pSheet == nullptr)
        return;
    m_pOrderIcon = new CSprite(pSheet);
    m_pOrderIcon->SetScale(m_pSprite->GetScale());
    m_pOrderIcon->SetFrame(nPosition);
    pSheet->SetColorKey(DDColorMatch(pSheet, SPRITE_COLOR_KEY));
    // The bit is recorded only once a sprite exists, so it names the order that the current sprite
    // shows.
    m_dwOrderIconBit = dwBit;
}

int CUnit::SetFireControls(BOOL bMaxRangeOn, int nMaxRange, BOOL bFieldOfFireOn, int nFrom, int nTo)
{
    // The on flags are always written, but range and arc only when their control is on, so
    // switching a control off keeps its last values. Always returns 1.
    m_bMaxRange = bMaxRangeOn;
    if (bMaxRangeOn)
        m_nMaxRange = nMaxRange;
    m_bFieldOfFire = bFieldOfFireOn;
    if (bFieldOfFireOn)
    {
        m_nFieldOfFireFrom = nFrom;
        m_nFieldOfFireTo = nTo;
    }
    return 1;
}

BOOL CUnit::SetFireControlAtPoint(float x, float y, BOOL bMaxRangeMode, CKDRDatabase* pDatabase)
{
    const double dx = static_cast<double>(x) - m_fX;
    const double dy = static_cast<double>(y) - m_fY;
    const double d = std::hypot(dx, dy);
    // A click on the unit itself (distance 0), or one whose distance is not a finite number,
    // changes nothing.
    if (!(d > 0.0) || !std::isfinite(d))
        return FALSE;
    if (bMaxRangeMode)
    {
        // The range is kept in tens of metres, as it is read; a click
        // farther than the limit (to the metre) is refused.
        if (std::lround(d) > std::lround(kMaxRangeLimit))
            return FALSE;
        // Example: a click 437.6 m away rounds to 438, which is within the limit, and stores 44
        // (from 43.76). A click at 1000.4 m rounds to 1000 and is accepted as 100; one at 1000.6 m
        // is refused.
        m_bMaxRange = TRUE;
        m_nMaxRange = static_cast<int>(std::lround(d / 10.0));
        return TRUE;
    }
    // atan2(dx, dy) measures from the +y axis towards +x, so a point straight along +x gives π/2 ×
    // 1018 ≈ 1599 mils. A negative angle is lifted by adding a full circle.
    double dBearing = std::atan2(dx, dy) * kMilsPerRadian;
    if (dBearing < 0.0)
        dBearing += kMilsInCircle;
    // Example: a click 100 m along +x gives a half-width of 399.875 mils, so the arc runs from
    // 1199.15 to 1998.9, stored as 1199 and 1999.
    double dHalfWidth = d * kHalfWidthPerMetre;
    dHalfWidth = dHalfWidth < kMinHalfWidth ? kMinHalfWidth : dHalfWidth;
    dHalfWidth = dHalfWidth > kMaxHalfWidth ? kMaxHalfWidth : dHalfWidth;
    // Each end is wrapped once, so an arc that crosses north has From greater than To: bearing 100
    // with half-width 400 gives From 6100 and To 500.
    double dFrom = dBearing - dHalfWidth;
    if (dFrom < 0.0)
        dFrom += kMilsInCircle;
    double dTo = dBearing + dHalfWidth;
    if (dTo > kMilsInCircle)
        dTo -= kMilsInCircle;
    m_bFieldOfFire = TRUE;
    m_nFieldOfFireFrom = static_cast<int>(std::lround(dFrom));
    m_nFieldOfFireTo = static_cast<int>(std::lround(dTo));
    // As in ClearFireControl, the heading is updated only when the field of fire changes; the
    // max-range branch does not call this.
    UpdateHeading(pDatabase);
    return TRUE;
}

int CUnit::ClearFireControl(int nControl, CKDRDatabase* pDatabase)
{
    // Control 1 is max range, and any other value clears the field of fire. Returns 1 when the
    // control was on, 0 when it was already off.
    if (nControl == 1)
    {
        const BOOL bWasOn = m_bMaxRange;
        m_bMaxRange = FALSE;
        return bWasOn ? 1 : 0;
    }
    const BOOL bWasOn = m_bFieldOfFire;
    m_bFieldOfFire = FALSE;
    UpdateHeading(pDatabase);
    return bWasOn ? 1 : 0;
}

BOOL CUnit::SetMarchSpeed(float fSpeed, CKDRDatabase* pDatabase)
{
    if (pDatabase == nullptr || !pDatabase->HasVehicleList())
        return FALSE;
    const CVehicle* pVehicle = VehicleOf(*this, pDatabase);
    // Written negated so that a speed which is not a number is refused too. The accepted range is
    // 0 to the vehicle's m_fSpeed, both ends included.
    if (pVehicle == nullptr || !(fSpeed >= 0.0f && fSpeed <= pVehicle->m_fSpeed))
        return FALSE;
    m_bMarchSpeed = TRUE;
    m_fMarchSpeed = fSpeed;
    return TRUE;
}

void CUnit::ClearMarchSpeed()
{
    m_bMarchSpeed = FALSE;
    // kUnsetFloat marks the speed as unset, unlike 0, which SetMarchSpeed accepts as a real speed.
    m_fMarchSpeed = kUnsetFloat;
}

void CUnit::SetSuppressArea(CKDRDatabase* pDatabase, float x, float y, float fRadius)
{
    // The centre must be positive and finite on both axes, so a coordinate of 0 or below is
    // refused as well as one that is not a number.
    if (!(x > 0.0f) || !(y > 0.0f) || !std::isfinite(x) || !std::isfinite(y))
        return;
    // A missing radius needs the default one, which needs the database; with neither, nothing
    // changes.
    if (!(fRadius > 0.0f) && pDatabase == nullptr)
        return;
    // A radius that is not positive or not finite drops any suppress-unit target and uses the
    // vehicle's default radius instead. If that default is not positive either, the area is
    // cleared.
    if (!(fRadius > 0.0f) || !std::isfinite(fRadius))
    {
        m_bSuppressUnit = FALSE;
        m_nSuppressUnit = kUnset;
        m_nSuppressArray = kUnset;
        m_nSuppressKind = kUnset;
        fRadius = GetDefaultSuppressRadius(pDatabase);
        if (!(fRadius > 0.0f))
        {
            ClearSuppressArea();
            return;
        }
    }
    SetPlainSuppressArea(x, y, fRadius);
}

int CUnit::ClearSuppressArea()
{
    // Always returns 1, whether or not an area was set; the suppress-unit fields are left as they
    // are.
    m_bSuppressArea = FALSE;
    m_fSuppressRadius = kUnsetFloat;
    m_fSuppressY = kUnsetFloat;
    m_fSuppressX = kUnsetFloat;
    return 1;
}

float CUnit::GetDefaultSuppressRadius(CKDRDatabase* pDatabase) const
{
    CVehicle* pVehicle = VehicleOf(*this, pDatabase);
    if (pVehicle == nullptr)
        return 0.0f;
    const double dSum = SumSuppressionRadii(pVehicle->GetChassisMounts(), pVehicle->GetCapabilities(), pDatabase);
    // The summed mount radii are scaled by a tenth. Mounts of 30 and 20 on the chassis and 50 on a
    // turret sum to 100 and give 10.0; with no vehicle the result is 0.
    return static_cast<float>(dSum * 0.1);
}

BOOL CUnit::IsEmplaced(BOOL bAnyState) const
{
    const auto* pEmplace = Capability<CUCapEmplace>(*this, VCAP_EMPLACE);
    // With no emplace capability the plain test answers TRUE, so units that never dig in count as
    // dug in, but the bAnyState test answers FALSE.
    if (pEmplace == nullptr)
        return bAnyState ? FALSE : TRUE;
    // bAnyState also counts the transitions, so a unit half-way in or out reads as emplaced.
    if (bAnyState)
        return pEmplace->m_bEmplaced || pEmplace->m_bEmplacing || pEmplace->m_bDisplacing;
    return pEmplace->m_bEmplaced;
}

BOOL CUnit::IsDoNotEmplace() const
{
    const auto* pEmplace = Capability<CUCapEmplace>(*this, VCAP_EMPLACE);
    return pEmplace != nullptr && pEmplace->m_bDoNotEmplace;
}

void CUnit::AllowEmplace(CKDRDatabase* pDatabase, BOOL bAllow)
{
    auto* pEmplace = Capability<CUCapEmplace>(*this, VCAP_EMPLACE);
    // Both the unit's emplace state and the vehicle type's emplace data are needed; the latter
    // drives the transition.
    const auto* pVehicleEmplace = VehicleCapability<CVCapEmplace>(VehicleOf(*this, pDatabase), VCAP_EMPLACE);
    if (pEmplace == nullptr || pVehicleEmplace == nullptr)
        return;
    if (!bAllow)
    {
        pEmplace->m_bDoNotEmplace = TRUE;
        // Refusing to emplace also undoes an emplacement already made: at once in the deployment
        // phase, else by starting the displacing transition.
        if (pEmplace->m_bEmplaced)
        {
            if (IsDeployment())
                pEmplace->SetEmplaced(FALSE);
            else
                pEmplace->StartTransition(pVehicleEmplace, FALSE);
        }
        return;
    }
    pEmplace->m_bDoNotEmplace = FALSE;
    // Allowing emplacement again digs in only a unit that is halted at a stop node and not already
    // emplaced; otherwise only the flag clears.
    if (IsStoppedAtStopNode() && (GetCapabilityMask() & VCAP_EMPLACE) != 0 && !pEmplace->m_bEmplaced)
    {
        if (IsDeployment())
            pEmplace->SetEmplaced(TRUE);
        else
            pEmplace->StartTransition(pVehicleEmplace, TRUE);
    }
}

BOOL CUnit::IsSmoking() const
{
    const auto* pSmoker = Capability<CUCapSmoker>(*this, VCAP_SMOKER);
    return pSmoker != nullptr && pSmoker->m_bSmoking;
}

BOOL CUnit::CanSmoke()
{
    const auto* pSmoker = Capability<CUCapSmoker>(*this, VCAP_SMOKER);
    // Any non-zero smoke count allows smoke, and a carried or destroyed unit never smokes.
    return !IsCarried() && !m_bDestroyed && pSmoker != nullptr && pSmoker->m_nSmokeLeft != 0;
}

BOOL CUnit::IsLayingMines() const
{
    const auto* pMineLayer = Capability<CUCapMineLayer>(*this, VCAP_MINE_LAYER);
    return pMineLayer != nullptr && pMineLayer->m_bDeploying;
}

void CUnit::DeployMines()
{
    // Stops the mine layer's deploying; a unit without a mine layer is left alone.
    if (auto* pMineLayer = Capability<CUCapMineLayer>(*this, VCAP_MINE_LAYER))
        pMineLayer->StopDeploying();
}

BOOL CUnit::CanDeployMines()
{
    const auto* pMineLayer = Capability<CUCapMineLayer>(*this, VCAP_MINE_LAYER);
    // Needs the unit ready to work (see IsReadyToWork) and at least one minefield left.
    return IsReadyToWork(*this) && pMineLayer != nullptr && pMineLayer->m_nMinefieldsLeft > 0;
}

BOOL CUnit::DeployMinesAt(float x, float y, CKDRDatabase* pDatabase)
{
    if (!CanDeployMines())
        return FALSE;
    // CanDeployMines has just found the mine layer, so it is not tested again here.
    auto* pMineLayer = Capability<CUCapMineLayer>(*this, VCAP_MINE_LAYER);
    // Clicking the exact target already being mined returns FALSE without calling SetTarget; the
    // comparison is exact, so any other point goes on to SetTarget.
    if (pMineLayer->m_bDeploying && pMineLayer->m_fTargetX == x && pMineLayer->m_fTargetY == y)
        return FALSE;
    return pMineLayer->SetTarget(pDatabase, this, TRUE, x, y);
}

void CUnit::StartMineLaying()
{
    // The mine layer starts on the target it holds; the database it needs
    // for the vehicle's values is the play service's.
    auto* pMineLayer = Capability<CUCapMineLayer>(*this, VCAP_MINE_LAYER);
    const CPlayService* pPlay = GetPlayService();
    if (pMineLayer != nullptr && pPlay != nullptr)
        pMineLayer->SetTarget(pPlay->GetDatabase(), this, TRUE, pMineLayer->m_fTargetX, pMineLayer->m_fTargetY);
}

BOOL CUnit::CanUpload()
{
    if (!IsReadyToWork(*this))
        return FALSE;
    // Either carrier is enough. Both are read as CUCapDFAmmoCarrier, so a capability of another
    // class reads as having nothing to give.
    return HasAmmunitionToGive(Capability<CUCapDFAmmoCarrier>(*this, VCAP_DF_AMMO_CARRIER)) ||
           HasAmmunitionToGive(Capability<CUCapDFAmmoCarrier>(*this, VCAP_IF_AMMO_CARRIER));
}

BOOL CUnit::Upload(CUnit* pReceiver, CKDRDatabase* pDatabase)
{
    if (pReceiver == nullptr || pDatabase == nullptr)
        return FALSE;
    CVehicle* pReceiverVehicle = VehicleOf(*pReceiver, pDatabase);
    // The receiver needs its vehicle type, weapon list and capability list before anything is
    // given.
    if (pReceiverVehicle == nullptr || pReceiver->m_pWeapons == nullptr || pReceiver->m_pCapabilities == nullptr)
        return FALSE;
    BOOL bTaken = FALSE;
    // The direct-fire carrier goes first, then the indirect-fire one. Each is offered first to the
    // receiver's weapons on its chassis mounts, then to its capabilities.
    for (DWORD dwType : {static_cast<DWORD>(VCAP_DF_AMMO_CARRIER), static_cast<DWORD>(VCAP_IF_AMMO_CARRIER)})
    {
        CUnitCapability* pCarrier = FindCapability(dwType);
        if (pCarrier == nullptr)
            continue;
        if (pReceiver->m_pWeapons->ResupplyFrom(pCarrier, pReceiverVehicle->GetChassisMounts(), pDatabase))
            bTaken = TRUE;
        if (pReceiver->m_pCapabilities->ReceiveAmmunition(pCarrier, pReceiverVehicle, pDatabase))
            bTaken = TRUE;
    }
    // TRUE when any of the up to four transfers took something; FALSE also when this unit carries
    // neither kind of ammunition.
    return bTaken;
}

BOOL CUnit::IsBreaching() const
{
    const DWORD dwAbilities = GetCapabilityMask();
    DWORD dwType = 0;
    // A breacher capability takes precedence; the engineer is consulted only when the mask lacks
    // the breacher bit.
    if (dwAbilities & VCAP_BREACHER)
        dwType = VCAP_BREACHER;
    else if (dwAbilities & VCAP_ENGINEER)
        dwType = VCAP_ENGINEER;
    const auto* pBreacher = dwType != 0 ? Capability<CUCapBreacher>(*this, dwType) : nullptr;
    return pBreacher != nullptr && pBreacher->m_bBreaching;
}

BOOL CUnit::MeetsStatus(CKDRDatabase* pDatabase, int nStatus)
{
    if (pDatabase == nullptr)
        return FALSE;
    // For every listed status, a unit that lacks the capability concerned counts as meeting it, so
    // the test holds back only the units it applies to; unlisted statuses are never met.
    const DWORD dwAbilities = GetCapabilityMask();
    const auto* pCarrier = Capability<CUCapPersonnelCarrier>(*this, VCAP_PERSONNEL_CARRIER);
    // The passenger count serves both carrier cases; it is 0 when there is no carrier or no
    // passenger list.
    const int nCarried = pCarrier != nullptr && pCarrier->m_pPassengers != nullptr ? pCarrier->m_pPassengers->GetSize() : 0;
    switch (nStatus)
    {
    // A unit that does not dismount always counts as mounted; a dismounting team counts as mounted
    // only while carried.
    case UNIT_STATUS_MOUNTED: return (dwAbilities & VCAP_DISMOUNT) == 0 || IsCarried();
    case UNIT_STATUS_DISMOUNTED:
        // A team on its way into a carrier is no longer on foot.
        return (dwAbilities & VCAP_DISMOUNT) == 0 || (!IsCarried() && !IsMounting());
    case UNIT_STATUS_CARRIER_FULL:
    {
        if ((dwAbilities & VCAP_PERSONNEL_CARRIER) == 0)
            return TRUE;
        const auto* pVehicleCarrier =
            VehicleCapability<CVCapPersonnelCarrier>(VehicleOf(*this, pDatabase), VCAP_PERSONNEL_CARRIER);
        // Full means the carried count has reached the vehicle's dismount capacity: with
        // m_nNumberOfDismounts 2, two passengers are full and one is not. Without the vehicle's
        // carrier data the carrier is never full.
        return pVehicleCarrier != nullptr && nCarried >= pVehicleCarrier->m_nNumberOfDismounts;
    }
    case UNIT_STATUS_EMPLACED:
        // Units without the emplace bit, or without its capability object, count as emplaced.
        return (dwAbilities & VCAP_EMPLACE) == 0 || Capability<CUCapEmplace>(*this, VCAP_EMPLACE) == nullptr ||
               IsEmplaced(FALSE);
    // Met while breaching, or by a unit with neither breacher nor engineer.
    case UNIT_STATUS_BREACHING: return IsBreaching() || (dwAbilities & (VCAP_BREACHER | VCAP_ENGINEER)) == 0;
    case UNIT_STATUS_BREACHES_USED:
    {
        const auto* pEngineer = Capability<CUCapEngineer>(*this, VCAP_ENGINEER);
        // An engineer unit whose capability object is missing is not counted as used up.
        return (dwAbilities & VCAP_ENGINEER) == 0 || (pEngineer != nullptr && pEngineer->m_nBreachesLeft <= 0);
    }
    case UNIT_STATUS_CARRIER_EMPTY: return (dwAbilities & VCAP_PERSONNEL_CARRIER) == 0 || nCarried == 0;
    default: return FALSE;
    }
}

// Needs both the halted flag and a stop on node 0; either alone is not enough.
BOOL CUnit::IsStoppedAtStopNode() const { return m_bStopped && FirstNodeHasStop(m_pPath); }

// A move delay of 0 or less means ready.
BOOL CUnit::IsReadyAtNode() const { return IsStoppedAtStopNode() && m_nMoveDelay < 1; }

BOOL CUnit::IsGroundVehicle() const
{
    // A unit without a capability list counts as a ground vehicle; otherwise it must be neither
    // fixed-wing, rotary-wing nor dismounting.
    if (m_pCapabilities == nullptr)
        return TRUE;
    return (GetCapabilityMask() & (VCAP_FIXED_WING | VCAP_ROTARY_WING | VCAP_DISMOUNT)) == 0;
}

void CUnit::GetFlightValues(int& nHeight, int& nAltitude) const
{
    // Fixed-wing values take precedence over rotary-wing ones; a unit with neither gets kUnset in
    // both outputs.
    if (const auto* pFixedWing = Capability<CUCapFixedWing>(*this, VCAP_FIXED_WING))
    {
        nHeight = pFixedWing->m_nHeight;
        nAltitude = pFixedWing->m_nAltitude;
        return;
    }
    if (const auto* pRotaryWing = Capability<CUCapRotaryWing>(*this, VCAP_ROTARY_WING))
    {
        nHeight = pRotaryWing->m_nHeight;
        nAltitude = pRotaryWing->m_nAltitude;
        return;
    }
    nHeight = kUnset;
    nAltitude = kUnset;
}
