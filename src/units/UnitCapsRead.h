#pragma once
// A unit's capabilities as the units record (every unit, every pass) and
// IsCarried (nearly every walk over riders) read them: its abilities (the capability mask) and its dismount
// capability in one walk over the members, kept in the unit until a
// capability array changes, and any other kind as its own class without a
// dynamic_cast. Each kind is made by one class alone (only
// CUCapDismount answers VCAP_DISMOUNT, and so on), FindCapability answers
// only a capability of the kind asked, and a container shows the kinds it
// holds in its flag mask.

#include "platform/core/Types.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitCapability.h"

#include <cstdint>

template <class TCap>
TCap* UnitCapabilityOf(const CUnit& unit, DWORD dwAbilities, DWORD dwKind)
{
    if ((dwAbilities & dwKind) == 0)
        return nullptr;
    CUnitCapability* pCap = unit.FindCapability(dwKind);
    return pCap != nullptr && pCap->GetType() == dwKind ? static_cast<TCap*>(pCap) : nullptr;
}

struct SUnitCaps
{
    DWORD dwAbilities = 0;
    CUCapDismount* pDismount = nullptr;
};

// What CUnit::GetCapabilityMask and FindCapability(VCAP_DISMOUNT) answer,
// found together by walking the members: the first member of the kind, or a
// container before it that holds one.
inline SUnitCaps ReadUnitCapsPlain(const CUnit& unit)
{
    SUnitCaps caps;
    if (unit.m_pCapabilities == nullptr)
        return caps;
    const CUnitCapArray& members = *unit.m_pCapabilities;
    BOOL bFound = FALSE;
    for (int i = 0; i < members.GetSize(); ++i)
    {
        CUnitCapability* pCap = members.GetAt(i);
        if (pCap == nullptr)
            continue;
        const DWORD dwType = pCap->GetType();
        const DWORD dwHeld = pCap->GetFlagMask();
        caps.dwAbilities |= dwType | dwHeld;
        if (bFound)
            continue;
        // A member of the kind is one already asked; one a container gives
        // is asked its kind.
        if (dwType == VCAP_DISMOUNT)
        {
            caps.pDismount = static_cast<CUCapDismount*>(pCap);
            bFound = TRUE;
        }
        else if ((dwHeld & VCAP_DISMOUNT) != 0)
        {
            CUnitCapability* pHeld = pCap->FindCapability(VCAP_DISMOUNT);
            if (pHeld != nullptr)
            {
                bFound = TRUE;
                if (pHeld->GetType() == VCAP_DISMOUNT)
                    caps.pDismount = static_cast<CUCapDismount*>(pHeld);
            }
        }
    }
    return caps;
}

// The same answer, kept in the unit while no capability array of the
// program changes: the members (and their classes, which fix their kinds)
// are then those the walk saw, so is its answer.
inline SUnitCaps ReadUnitCaps(const CUnit& unit)
{
    SUnitCapsSeen& seen = unit.m_capsSeen;
    const std::uint64_t nChanges = CUnitCapArray::GetChangeCount();
    if (seen.pArray == nullptr || seen.pArray != unit.m_pCapabilities || seen.nChanges != nChanges)
    {
        const SUnitCaps caps = ReadUnitCapsPlain(unit);
        seen.pArray = unit.m_pCapabilities;
        seen.nChanges = nChanges;
        seen.dwAbilities = caps.dwAbilities;
        seen.pDismount = caps.pDismount;
        seen.pnCarrierUnit = caps.pDismount != nullptr ? &caps.pDismount->m_nCarrierUnit : nullptr;
        seen.pbDismounted = caps.pDismount != nullptr ? &caps.pDismount->m_bDismounted : nullptr;
        return caps;
    }
    SUnitCaps caps;
    caps.dwAbilities = seen.dwAbilities;
    caps.pDismount = static_cast<CUCapDismount*>(seen.pDismount);
    return caps;
}

// The unit's capability of each riding kind; null when it has none.
inline CUCapDismount* DismountOf(const CUnit& unit)
{
    return dynamic_cast<CUCapDismount*>(unit.FindCapability(VCAP_DISMOUNT));
}

inline CUCapPersonnelCarrier* CarrierOf(const CUnit& unit)
{
    return dynamic_cast<CUCapPersonnelCarrier*>(unit.FindCapability(VCAP_PERSONNEL_CARRIER));
}
