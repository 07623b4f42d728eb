// Where the rounds land among the units: a blast strikes every unit of
// every side near it, and a guided round looks for a target near its aim
// point that one of the firing side's observers holds in its laser, then
// strikes that target alone. The player hears of enemy rounds only: a
// round of the player's side, his own or a team-mate's, is no "enemy
// artillery impact". Uploads of
// ammunition from a carrier to the units standing by it live here too.
//
// A guided round's hit is applied at the target's own address, so the
// target's element in its hierarchy is the one marked destroyed, never the
// observer's.
#include "units/KDRUnits.h"

#include "battlefield/FireMission.h"
#include "database/IFAmmo.h"
#include "database/KDRDatabase.h"
#include "database/VCapKinds.h"
#include "database/Vehicle.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"
#include "shell/ReportService.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitRefArray.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// A carrier reaches units standing this close (metres).
constexpr double kUploadReach = 60.0;
// The contact lists a side's observers fill: side 0 list 0, side 1 lists 2
// and 3, side 2 list 4.
constexpr int kNoList = -1;
// Each side has two list slots; a kNoList slot is skipped when the lists are gathered, so side 0
// and side 2 search one list each and side 1 searches two.
constexpr int kSideLists[3][2] = {{0, kNoList}, {2, 3}, {4, kNoList}};

// A side outside 0 to UNIT_KIND_COUNT - 1 is never an enemy, so a round with a bad side raises no
// report.
BOOL IsEnemyRound(const CFireMission* pRound)
{
    const int nSide = pRound->GetSide();
    return nSide >= 0 && nSide < UNIT_KIND_COUNT && !IsOfPlayersSide(nSide);
}

// With no report service nothing is said, and the round itself is left unchanged either way.
void ReportImpact(CFireMission* pRound)
{
    if (CReportService* pReports = GetReportService(); pReports != nullptr && IsEnemyRound(pRound))
        pReports->ReportArtilleryImpact(pRound);
}

// Halted at a stop with its move delay run out: what a laser tracks best.
BOOL IsHalted(const CUnit& unit) { return unit.IsStoppedAtStopNode() && unit.m_nMoveDelay < 1; }
}  // namespace

// The three unnamed int parameters are ignored; only the round, the database and the game time
// reach the unit arrays.
void CKDRUnits::ApplyArtilleryImpact(CFireMission* pRound, CKDRDatabase* pDatabase, int, int, int,
                                     CTimeSpan tsGameTime)
{
    if (pRound == nullptr || pDatabase == nullptr)
        return;
    // Every array of sides 0, 1 and 2 takes the blast, so friendly units near the point are struck
    // as well as enemies.
    for (const int nKind : {0, 1, 2})
    {
        for (int i = 0; i < GetArrayCount(nKind); ++i)
        {
            int nArray = i;
            if (CUnitArray* pArray = GetArrayOfKind(nKind, nArray))
                pArray->ApplyArtilleryImpact(nKind == 0 ? 0 : i, pRound, pDatabase, this, tsGameTime);
        }
    }
    // One report per round, made after every array has taken the blast.
    ReportImpact(pRound);
}

void CKDRUnits::ApplyFireMissionToUnits(CFireMission* pRound, CKDRDatabase* pDatabase, int, int, int,
                                        CTimeSpan tsGameTime)
{
    if (pRound == nullptr || pDatabase == nullptr)
        return;
    // A round whose munition has no ammunition record, no PGM footprint, or a negative footprint
    // strikes nothing and raises no report.
    const CIFAmmo* pAmmo = pDatabase->GetIFAmmo(pRound->m_nMunitionIndex);
    int nFootPrint = kUnset;
    if (pAmmo == nullptr || !pAmmo->GetPGMFootPrint(&nFootPrint) || nFootPrint < 0)
        return;
    const int nSide = pRound->GetSide();
    CUnitRefArray candidates;
    // A side outside 0 to 2 gathers no candidates, so no target is found and the round falls
    // through to the plain report.
    if (nSide >= 0 && nSide < 3)
    {
        for (const int nList : kSideLists[nSide])
        {
            if (nList == kNoList)
                continue;
            CUnitRefArray inReach;
            // The footprint becomes the search radius around the round's aim point.
            m_pContacts[nList]->CollectInRange(&inReach, pRound->m_fX, pRound->m_fY, static_cast<float>(nFootPrint),
                                               this, TRUE);
            candidates.Merge(&inReach);
        }
    }
    OrderPGMTargets(&candidates, pDatabase);
    // When a target is struck, no report is raised here; a report comes only when no observer
    // could lay on any candidate.
    if (!FindDesignatedTarget(pRound, &candidates, pDatabase, tsGameTime))
        ReportImpact(pRound);
}

// The caller owns the returned list. A kind mask or capability mask of zero or less filters
// nothing. Destroyed units and carried units are always left out.
CTaskOrgArray* CKDRUnits::CollectUnitsOfKind(CKDRDatabase* pDatabase, int nSide, int nKindMask, int nCapabilityMask)
{
    auto* pList = new CTaskOrgArray;
    if (nSide >= 0)
        pList->m_nSide = nSide;
    // A negative side gives an empty list with its m_nSide left unset; a side above 2 gives an
    // empty list marked with that side.
    if (nSide < 0 || nSide > 2)
        return pList;
    for (int i = 0; i < GetArrayCount(nSide); ++i)
    {
        int nArray = i;
        CUnitArray* pArray = GetArrayOfKind(nSide, nArray);
        for (int j = 0; pArray != nullptr && j < pArray->GetSize(); ++j)
        {
            const CUnit* pUnit = pArray->GetAt(j);
            if (pUnit == nullptr || pUnit->m_bDestroyed || pUnit->IsCarried())
                continue;
            if (nCapabilityMask > 0 && (pUnit->GetCapabilityMask() & static_cast<DWORD>(nCapabilityMask)) == 0)
                continue;
            CVehicle* pVehicle = pDatabase != nullptr ? pDatabase->GetVehicle(pUnit->m_nVehicle) : nullptr;
            // When a kind mask is given, a unit whose vehicle has no database record is dropped,
            // because its kind cannot be tested.
            if (nKindMask > 0 && (pVehicle == nullptr || (pVehicle->GetKindCode() & nKindMask) == 0))
                continue;
            // Entries for side 0 carry array index 0 whatever i is, the same indexing that
            // ApplyArtilleryImpact passes to the arrays.
            pList->Add(new CTaskOrg(j, nSide == 0 ? 0 : i));
        }
    }
    return pList;
}

void CKDRUnits::OrderPGMTargets(CUnitRefArray* pCandidates, CKDRDatabase* pDatabase)
{
    if (pCandidates == nullptr || pDatabase == nullptr)
        return;
    // The candidates are copied out and the array is emptied, so the array can be refilled in the
    // new order.
    std::vector<CUnitRef> working;
    working.reserve(static_cast<size_t>(pCandidates->GetSize()));
    for (int i = 0; i < pCandidates->GetSize(); ++i)
        working.push_back(*pCandidates->GetAt(i));
    pCandidates->RemoveAll();

    // Each candidate goes once, before the first that threatens less than
    // it is worth: the most valuable targets are tried first.
    std::vector<CUnitRef> ordered;
    // threats runs in step with ordered and holds each placed unit's threat value, not its target
    // value.
    std::vector<int> threats;
    for (const CUnitRef& ref : working)
    {
        const CUnit* pUnit = GetUnit(ref.m_nUnit, ref.m_nArray, ref.m_nSide);
        CVehicle* pVehicle = pUnit != nullptr ? pDatabase->GetVehicle(pUnit->m_nVehicle) : nullptr;
        if (pUnit == nullptr || pUnit->m_bDestroyed || pUnit->IsCarried() || pVehicle == nullptr ||
            pVehicle->m_nPGMValue == 0)
            continue;
        // A new unit skips past every placed entry whose threat is at least its own target value.
        // For example, with threats [5, 2] and a target value of 3, the unit skips 5, stops at 2
        // and lands between them. Ties go after.
        size_t nAt = 0;
        while (nAt < ordered.size() && threats[nAt] >= pVehicle->m_nTargetValue)
            ++nAt;
        ordered.insert(ordered.begin() + static_cast<std::ptrdiff_t>(nAt), ref);
        threats.insert(threats.begin() + static_cast<std::ptrdiff_t>(nAt), pVehicle->m_nThreatValue);
    }
    for (const CUnitRef& ref : ordered)
        pCandidates->Add(ref);
}

int CKDRUnits::FindDesignatedTarget(CFireMission* pRound, CUnitRefArray* pCandidates, CKDRDatabase* pDatabase,
                                    CTimeSpan tsGameTime)
{
    if (pRound == nullptr || pCandidates == nullptr || pDatabase == nullptr)
        return 0;
    const int nSide = pRound->GetSide();
    // Only observers of the firing side can designate. The unique_ptr frees their list on every
    // return.
    const std::unique_ptr<CTaskOrgArray> pDesignators(CollectUnitsOfKind(pDatabase, nSide, 0, VCAP_OBSERVER));
    if (pDesignators->GetSize() == 0)
        return 0;
    // The candidates are tried in the order OrderPGMTargets gave them. The first candidate that
    // any observer can reach takes the hit, and at most one unit is struck.
    for (int c = 0; c < pCandidates->GetSize(); ++c)
    {
        const CUnitRef* pRef = pCandidates->GetAt(c);
        CUnit* pTarget = GetUnit(pRef->m_nUnit, pRef->m_nArray, pRef->m_nSide);
        if (pTarget == nullptr)
            continue;
        // A halted target is measured against the sight's m_nMovingRange; any other target is
        // measured against m_nRange.
        const BOOL bHalted = IsHalted(*pTarget);
        for (int d = 0; d < pDesignators->GetSize(); ++d)
        {
            const CTaskOrg* pEntry = pDesignators->GetAt(d);
            CUnit* pObserver = pEntry != nullptr ? GetUnit(pEntry->m_nUnit, pEntry->m_nArray, nSide) : nullptr;
            if (pObserver == nullptr || pObserver->m_bDestroyed || pObserver->IsCarried())
                continue;
            // bUnidentified starts as TRUE, so an observer counts only if it holds the contact and
            // reports it identified.
            BOOL bUnidentified = TRUE;
            if (!pObserver->m_pContacts->Find(pRef->m_nUnit, pRef->m_nArray, pRef->m_nSide, &bUnidentified) ||
                bUnidentified)
                continue;
            // The observer lays its laser on what it holds.
            if (auto* pLaser = dynamic_cast<CUCapObserver*>(pObserver->FindCapability(VCAP_OBSERVER)))
                pLaser->Observe(pRef->m_nUnit, pRef->m_nArray, pRef->m_nSide);
            // The laser is laid before the sight and range are checked, so an observer that is too
            // far away still marks the target.
            CVehicle* pVehicle = pDatabase->GetVehicle(pObserver->m_nVehicle);
            const auto* pSight =
                pVehicle != nullptr ? dynamic_cast<const CVCapObserver*>(pVehicle->FindCapability(VCAP_OBSERVER))
                                    : nullptr;
            if (pSight == nullptr)
                continue;
            const int nReach = bHalted ? pSight->m_nMovingRange : pSight->m_nRange;
            const double dDistance = std::hypot(static_cast<double>(pObserver->m_fX) - pTarget->m_fX,
                                                static_cast<double>(pObserver->m_fY) - pTarget->m_fY);
            // The distance is rounded half up to a whole number before the comparison. With a
            // reach of 100, a distance of 100.4 rounds to 100 and hits, but 100.5 rounds to 101
            // and is passed over.
            if (std::trunc(dDistance + 0.5) > nReach)
                continue;
            pTarget->TakeArtilleryHit(pRound, pDatabase, this, pRef->m_nUnit, pRef->m_nArray, tsGameTime);
            // The round is moved onto the target, so anything that reads it afterwards sees the
            // impact at the unit struck rather than at the aim point.
            pRound->m_fX = pTarget->m_fX;
            pRound->m_fY = pTarget->m_fY;
            return 1;
        }
    }
    return 0;
}

namespace
{
// The carriers of a list that can upload now, each given to fn.
template <class Fn>
void ForEachUploadingCarrier(CKDRUnits& units, const CTaskOrgArray* pCarriers, Fn fn)
{
    for (int i = 0; pCarriers != nullptr && i < pCarriers->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pCarriers->GetAt(i);
        // Only unit entries can upload; other task-organisation entries are skipped.
        if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
            continue;
        // The list's own side locates each carrier.
        CUnit* pCarrier = units.GetUnit(pEntry->m_nUnit, pEntry->m_nArray, pCarriers->m_nSide);
        if (pCarrier != nullptr && pCarrier->CanUpload())
            fn(*pCarrier);
    }
}

// One transfer: a live, uncarried receiver within the carrier's reach.
BOOL UploadInReach(CUnit& carrier, CUnit* pReceiver, CKDRDatabase* pDatabase)
{
    // A carrier never uploads to itself, nor to a destroyed or carried unit.
    if (pReceiver == nullptr || pReceiver == &carrier || pReceiver->m_bDestroyed || pReceiver->IsCarried())
        return FALSE;
    const double dDistance = std::hypot(static_cast<double>(pReceiver->m_fX) - carrier.m_fX,
                                        static_cast<double>(pReceiver->m_fY) - carrier.m_fY);
    // Upload is called only within kUploadReach, because the && short-circuits once the distance
    // check fails.
    return dDistance <= kUploadReach && carrier.Upload(pReceiver, pDatabase);
}
}  // namespace

// The result is the count of successful transfers. Each uploading carrier tries every receiver, so
// one receiver can be counted once for each carrier that reaches it.
int CKDRUnits::UploadAtPoint(CTaskOrgArray* pSelection, float fX, float fY, CKDRGameMap*, CKDRDatabase* pDatabase)
{
    if (pSelection == nullptr || pDatabase == nullptr)
        return 0;
    const int nSide = pSelection->m_nSide;
    int nUploads = 0;
    ForEachUploadingCarrier(*this, pSelection,
                            [&](CUnit& carrier)
                            {
                                // The receivers are the side's units standing on the point picked.
                                for (int a = 0; a < GetArrayCount(nSide); ++a)
                                {
                                    int nArray = a;
                                    CUnitArray* pArray = GetArrayOfKind(nSide, nArray);
                                    for (int j = 0; pArray != nullptr && j < pArray->GetSize(); ++j)
                                    {
                                        CUnit* pReceiver = pArray->GetAt(j);
                                        // Position must equal the picked point exactly, as a
                                        // float, and the unit must also be within the carrier's
                                        // reach.
                                        if (pReceiver != nullptr && pReceiver->m_fX == fX && pReceiver->m_fY == fY &&
                                            UploadInReach(carrier, pReceiver, pDatabase))
                                            ++nUploads;
                                    }
                                }
                            });
    return nUploads;
}

int CKDRUnits::UploadToSelection(const CTaskOrgArray* pCarriers, const CTaskOrgArray* pReceivers,
                                 CKDRDatabase* pDatabase)
{
    // Carriers and receivers of different sides give no uploads at all.
    if (pCarriers == nullptr || pReceivers == nullptr || pDatabase == nullptr ||
        pCarriers->m_nSide != pReceivers->m_nSide)
        return 0;
    int nUploads = 0;
    ForEachUploadingCarrier(*this, pCarriers,
                            [&](CUnit& carrier)
                            {
                                for (int i = 0; i < pReceivers->GetSize(); ++i)
                                {
                                    const CTaskOrg* pEntry = pReceivers->GetAt(i);
                                    if (pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT &&
                                        UploadInReach(carrier,
                                                      GetUnit(pEntry->m_nUnit, pEntry->m_nArray, pReceivers->m_nSide),
                                                      pDatabase))
                                        ++nUploads;
                                }
                            });
    return nUploads;
}
