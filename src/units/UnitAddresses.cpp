// The addresses of other units that a unit's saved state holds. Each copy
// of a network game numbers its arrays its own way, so a unit's state that
// goes to another copy must have them rewritten on the way out and again
// on the way in; one list of them, here, keeps a field that names a unit
// from being carried over under the wrong number.

#include "units/Unit.h"

#include "units/CarriedUnit.h"
#include "units/UCapKinds.h"
#include "units/UCapTurret.h"
#include "units/UnitCapability.h"
#include "units/UnitCapsRead.h"

namespace
{
// The turrets of the array, and those inside them.
void VisitTurrets(CUnitCapArray* pCaps, const CUnit::UnitAddressVisitor& visit)
{
    for (int i = 0; pCaps != nullptr && i < pCaps->GetSize(); ++i)
    {
        auto* pTurret = dynamic_cast<CUCapTurret*>(pCaps->GetAt(i));
        if (pTurret == nullptr)
            continue;
        // -88: laid on a fire mission's bearing, not on a unit.
        if (pTurret->m_nTargetUnit >= 0 &&
            !visit(pTurret->m_nTargetUnit, pTurret->m_nTargetArray, pTurret->m_nTargetKind, FALSE))
        {
            pTurret->m_nTargetUnit = kUnset;
            pTurret->m_nTargetArray = kUnset;
            pTurret->m_nTargetKind = kUnset;
        }
        VisitTurrets(pTurret->GetSubCapabilities(), visit);
    }
}
}  // namespace

void CUnit::VisitUnitAddresses(const UnitAddressVisitor& visit)
{
    if (m_nSuppressUnit != kUnset && !visit(m_nSuppressUnit, m_nSuppressArray, m_nSuppressKind, FALSE))
    {
        m_bSuppressUnit = FALSE;
        m_nSuppressUnit = kUnset;
        m_nSuppressArray = kUnset;
        m_nSuppressKind = kUnset;
    }
    if (CUCapDismount* pDismount = DismountOf(*this); pDismount != nullptr && pDismount->HasCarrier())
    {
        if (!visit(pDismount->m_nCarrierUnit, pDismount->m_nCarrierArray, pDismount->m_nCarrierKind, TRUE))
            pDismount->DetachFromCarrier();
    }
    if (CUCapPersonnelCarrier* pCarrier = CarrierOf(*this))
    {
        for (int i = 0; i < pCarrier->m_pPassengers->GetSize();)
        {
            CCarriedUnit* pTeam = pCarrier->m_pPassengers->GetAt(i);
            if (pTeam == nullptr || !visit(pTeam->m_nUnit, pTeam->m_nArray, pTeam->m_nKind, TRUE))
            {
                pCarrier->m_pPassengers->RemoveAt(i);
                continue;
            }
            ++i;
        }
        if (pCarrier->m_bMounting && pCarrier->m_nMountingUnit != kUnset &&
            !visit(pCarrier->m_nMountingUnit, pCarrier->m_nMountingArray, pCarrier->m_nMountingKind, TRUE))
        {
            pCarrier->m_bMounting = FALSE;
            pCarrier->m_nMountingUnit = kUnset;
        }
    }
    for (int i = 0; i < m_pCapabilities->GetSize(); ++i)
    {
        auto* pObserver = dynamic_cast<CUCapObserver*>(m_pCapabilities->GetAt(i));
        if (pObserver != nullptr && pObserver->m_nTargetUnit != kUnset &&
            !visit(pObserver->m_nTargetUnit, pObserver->m_nTargetArray, pObserver->m_nTargetKind, FALSE))
            pObserver->DropTarget();
    }
    VisitTurrets(m_pCapabilities, visit);
}
