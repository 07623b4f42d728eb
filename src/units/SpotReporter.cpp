/*
 * Carries out the spot-report posting rule and the report operations of the report service. Each
 * operation first filters on the units' sides (an own unit involved, never two friends) and, where
 * it can, asks WillAcceptSpotReport before building. A builder then writes into the spare report,
 * and OfferSpareReport swaps the spare into the shown place. ShowPendingSpotReport later copies
 * the shown report into the log, because the shown object will be written over as the next spare.
 * Without a game clock every report is refused.
 */
#include "units/SpotReporter.h"

#include "database/Vehicle.h"
#include "mission/GameTime.h"
#include "units/KDRUnits.h"
#include "units/SpotReport.h"
#include "units/SpotReportArray.h"
#include "units/Unit.h"

#include <utility>

namespace
{
// Two spot reports of no greater priority within this many game seconds:
// only the first is shown.
constexpr LONG SPOT_REPORT_QUIET_SECONDS = 1;

// A unit is own when its side equals UNIT_KIND_OWN; a null unit is never own.
BOOL IsOwn(const CUnit* pUnit) { return pUnit != nullptr && pUnit->m_nSide == UNIT_KIND_OWN; }

// Whether a report between two units would name a friend as the enemy: a
// team-mate's unit is of the player's side like his own.
BOOL AreFriends(const CUnit* pFirst, const CUnit* pSecond)
{
    // With either unit null they are not friends, so a detection with no target unit still passes
    // this test.
    return pFirst != nullptr && pSecond != nullptr && IsOfPlayersSide(pFirst->m_nSide) &&
           IsOfPlayersSide(pSecond->m_nSide);
}
}  // namespace

CSpotReporter::CSpotReporter()
    : m_pSpotReports(new CSpotReportArray),
      m_pShownSpotReport(nullptr),
      m_bSpotReportPending(FALSE),
      m_pSpareSpotReport(new CSpotReport)
{
}

CSpotReporter::~CSpotReporter()
{
    delete m_pSpareSpotReport;
    delete m_pShownSpotReport;
    delete m_pSpotReports;
}

BOOL CSpotReporter::WillAcceptSpotReport(int nPriority) const
{
    // With no clock every report is refused, which is also what lets callers read
    // GetGameClock()->m_tsElapsed after an accepted check.
    const CGameTime* pClock = GetGameClock();
    if (pClock == nullptr)
        return FALSE;
    // A strictly higher priority is always taken; otherwise the quiet time decides. With the shown
    // report at 100 s, an equal or lower one is refused at 101 s (1 is not more than 1) and taken
    // at 102 s.
    if (m_pShownSpotReport == nullptr || nPriority > m_pShownSpotReport->GetPriority())
        return TRUE;
    const LONG now = pClock->m_tsElapsed.GetTotalSeconds();
    return now - m_pShownSpotReport->m_time.GetTotalSeconds() > SPOT_REPORT_QUIET_SECONDS;
}

void CSpotReporter::PostSpotReport(CSpotReport* pReport)
{
    if (pReport == nullptr)
        return;
    if (!WillAcceptSpotReport(pReport->GetPriority()))
    {
        // A refused report is deleted here, because the caller has already given up ownership.
        delete pReport;
        return;
    }
    delete m_pShownSpotReport;
    m_pShownSpotReport = pReport;
    m_bSpotReportPending = TRUE;
}

void CSpotReporter::OfferSpareReport(CSpotReport* pReport)
{
    // For the artillery-effect and chemical reports, which build without asking first, this is the
    // only priority check.
    if (pReport == nullptr || !WillAcceptSpotReport(pReport->GetPriority()))
        return;
    // The shown report becomes the next one to write into, so a battle's
    // reports reuse two objects and their texts' storage.
    if (m_pShownSpotReport == nullptr)
    {
        // With nothing shown, the spare itself becomes the shown report and a fresh spare is made;
        // this is the one branch here that allocates.
        m_pShownSpotReport = pReport;
        m_pSpareSpotReport = new CSpotReport;
    }
    else
    {
        // Otherwise the old shown report becomes the spare and will be written over by the next
        // builder.
        std::swap(m_pShownSpotReport, m_pSpareSpotReport);
    }
    m_bSpotReportPending = TRUE;
}

void CSpotReporter::ShowPendingSpotReport()
{
    if (!m_bSpotReportPending || m_pShownSpotReport == nullptr || m_pSpotReports == nullptr)
        return;
    // A copy is logged because the shown object will turn into the spare; the log owns the copy.
    // Clearing the flag keeps the next loop from logging the same report twice.
    m_pSpotReports->Add(new CSpotReport(*m_pShownSpotReport));
    m_bSpotReportPending = FALSE;
}

void CSpotReporter::ClearSpotReports()
{
    delete m_pSpotReports;
    // The spare is kept; the log is replaced by an empty one, and nothing is left shown or
    // pending.
    m_pSpotReports = new CSpotReportArray;
    delete m_pShownSpotReport;
    m_pShownSpotReport = nullptr;
    m_bSpotReportPending = FALSE;
}

void CSpotReporter::ReportDetection(BOOL bUnidentified, CUnit* pObserver, CUnit* pTarget, CVehicle* pTargetVehicle)
{
    if (!IsOwn(pObserver) || pTargetVehicle == nullptr || AreFriends(pObserver, pTarget))
        return;
    // An unidentified contact has priority 30 whatever the vehicle is; an identified one has its
    // vehicle's target value.
    const int nCode = bUnidentified ? CSpotReportArray::CODE_UNIDENTIFIED : pTargetVehicle->m_nTargetValue;
    if (WillAcceptSpotReport(nCode))
        OfferSpareReport(CSpotReportArray::AddDetectionReport(bUnidentified, pObserver, pTarget, pTargetVehicle,
                                                              GetGameClock()->m_tsElapsed, m_pSpareSpotReport));
}

void CSpotReporter::ReportEngagement(CUnit* pShooter, CVehicle* pShooterVehicle, int nShooterUnit, int nShooterArray,
                                     CUnit* pTarget, CVehicle* pTargetVehicle, CWeapon* pWeapon)
{
    // Either side may be the own unit. A target value of 40 gives 296 for an engagement and 552
    // for a kill, so a kill outranks a running engagement on the same target and is shown at once.
    if ((!IsOwn(pShooter) && !IsOwn(pTarget)) || pTargetVehicle == nullptr || AreFriends(pShooter, pTarget) ||
        !WillAcceptSpotReport(pTargetVehicle->m_nTargetValue + CSpotReportArray::CODE_ENGAGEMENT))
        return;
    OfferSpareReport(CSpotReportArray::AddFireReport(pShooter, pShooterVehicle, nShooterUnit, nShooterArray, pTarget,
                                                     pTargetVehicle, pWeapon, GetGameClock()->m_tsElapsed,
                                                     m_pSpareSpotReport));
}

void CSpotReporter::ReportKill(CUnit* pShooter, CVehicle* pShooterVehicle, int nShooterUnit, int nShooterArray,
                               CUnit* pTarget, CVehicle* pTargetVehicle, CWeapon* pWeapon)
{
    if ((!IsOwn(pShooter) && !IsOwn(pTarget)) || pTargetVehicle == nullptr || AreFriends(pShooter, pTarget) ||
        !WillAcceptSpotReport(pTargetVehicle->m_nTargetValue + CSpotReportArray::CODE_KILL))
        return;
    OfferSpareReport(CSpotReportArray::AddDestroyedReport(pShooter, pShooterVehicle, nShooterUnit, nShooterArray,
                                                          pTarget, pTargetVehicle, pWeapon, GetGameClock()->m_tsElapsed,
                                                          m_pSpareSpotReport));
}

void CSpotReporter::ReportArtilleryImpact(CFireMission* pImpact)
{
    // There is no own-unit test, so any landed impact may be reported.
    if (pImpact != nullptr && WillAcceptSpotReport(CSpotReportArray::ImpactCode(pImpact)))
        OfferSpareReport(CSpotReportArray::AddArtilleryImpactReport(pImpact, GetDatabase(), GetGameClock()->m_tsElapsed,
                                                                    m_pSpareSpotReport));
}

void CSpotReporter::ReportArtilleryEffect(BOOL bDestroyed, CUnit* pUnit, int nUnit, int nArray, CFireMission* pImpact)
{
    // No priority test comes before building, so the clock is checked here instead.
    if (IsOwn(pUnit) && GetGameClock() != nullptr)
        OfferSpareReport(CSpotReportArray::AddArtilleryEffectReport(
            bDestroyed, pUnit, nUnit, nArray, pImpact, GetDatabase(), GetGameClock()->m_tsElapsed, m_pSpareSpotReport));
}

void CSpotReporter::ReportChemicalKill(CUnit* pUnit, CVehicle* pVehicle)
{
    if (IsOwn(pUnit) && GetGameClock() != nullptr)
        OfferSpareReport(
            CSpotReportArray::AddChemicalReport(pUnit, pVehicle, GetGameClock()->m_tsElapsed, m_pSpareSpotReport));
}
