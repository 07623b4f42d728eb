// One observer's look at one target. The cheap effective-distance test
// comes before the sight line, which walks the elevation samples and is the
// cost of the whole sweep, so the sweep hands in the pair's remembered
// answer (SightCache.h); nothing here allocates once the observer's
// contact list has grown.

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/SmokeArray.h"
#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "platform/core/Rounding.h"
#include "shell/ReportService.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/SightCache.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitCapability.h"
#include "units/UnitRefArray.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace
{
// The view range is stored in tens of metres.
constexpr float METRES_PER_VIEW_UNIT = 10.0f;
// The sight line takes heights and gives its distance in tenths of a
// metre; contacts keep their range in tens of metres.
constexpr float TENTHS_PER_METRE = 10.0f;
constexpr float TENS_OF_METRES_PER_TENTH = 0.01f;
// A target 2.2 m tall has the size factor 1.
constexpr double SIZE_PER_METRE = 0.45454544;
constexpr double SIZE_WEIGHT = 0.8333333;
constexpr float FULL_DAYLIGHT = 1.0f;

// The aircraft's altitude word handed to the sight line, kElevationLookUp
// for a unit on the ground.
int AltitudeOf(const CUnit& unit)
{
    if (const auto* pFixed = dynamic_cast<CUCapFixedWing*>(unit.FindCapability(VCAP_FIXED_WING)))
        return pFixed->m_nHeight;
    if (const auto* pRotary = dynamic_cast<CUCapRotaryWing*>(unit.FindCapability(VCAP_ROTARY_WING)))
        return pRotary->m_nHeight;
    return kElevationLookUp;
}

// The parts of a look that depend on one of the two units only.
struct SRangeTerms
{
    double sizeDivisor;  // SizeDivisor of the target
    BOOL bTargetInDefilade;
    BOOL bTargetDugIn;
    BOOL bTargetStoppedByOrder;
    BOOL bTargetHasFired;
    BOOL bObserverStoppedByOrder;
    BOOL bObserverSprints;
    BOOL bObserverInMOPP4;
    double c;  // the observer vehicle's chemical value
    float fMOPPDegradation;
};

// What a target's size divides its effective distance by.
double SizeDivisor(float fTotalHeight, BOOL bDismount)
{
    double size = fTotalHeight * SIZE_PER_METRE;
    if (bDismount)
        size *= size;
    return (size - 1.0) * SIZE_WEIGHT + 1.0;
}

// A target in defilade counts once it has settled there; an aircraft never.
BOOL IsInDefilade(const CUnit& target, BOOL bAircraft)
{
    return target.m_bDefilade && target.m_nDefiladeTime == 0 && !bAircraft;
}

inline int EffectiveRange(const SRangeTerms& t, float fDistance, float fLight)
{
    const double d = fDistance;
    double e = d;
    if (fLight < FULL_DAYLIGHT)
        e = d + 0.15 / fLight * d;
    if (t.bTargetInDefilade)
        e += 0.25 * d;
    if (t.bTargetDugIn)
        e += 0.125 * d;
    if (!t.bObserverStoppedByOrder)
        e += 0.125 * d;
    if (t.bObserverSprints)
        e += 0.125 * d;
    const double c = t.c;
    if (t.bObserverInMOPP4 && c != 0.0)
        e += d * c * c * t.fMOPPDegradation * 0.0001;
    e /= t.sizeDivisor;
    if (!t.bTargetStoppedByOrder)
        e -= 0.25 * d;
    if (t.bTargetHasFired)
        e -= 0.25 * d;
    return TruncToInt(e + 0.5);
}
}  // namespace

BOOL CUnit::IsAircraft() const { return (GetCapabilityMask() & (VCAP_FIXED_WING | VCAP_ROTARY_WING)) != 0; }

int CUnit::GetEffectiveDetectionRange(const CUnit* pTarget, CVehicle* pTargetVehicle, CVehicle* pObserverVehicle,
                                      float fDistance, float fLight) const
{
    if (pTarget == nullptr || pTargetVehicle == nullptr || pObserverVehicle == nullptr)
        return 0;
    const BOOL bTargetAircraft = pTarget->IsAircraft();
    const SRangeTerms terms{SizeDivisor(pTargetVehicle->GetTotalHeight(), (pTarget->GetCapabilityMask() & VCAP_DISMOUNT) != 0),
                            IsInDefilade(*pTarget, bTargetAircraft),
                            pTarget->m_bDugIn,
                            pTarget->IsStoppedByOrder(),
                            pTarget->m_nShotUnit != kUnset,
                            IsStoppedByOrder(),
                            m_bSprint,
                            m_bMOPP4,
                            static_cast<double>(pObserverVehicle->m_nChemicalValue),
                            m_fMOPPDegradation};
    return EffectiveRange(terms, fDistance, fLight);
}

void CUnit::TakeSightView(SSightView& view, CKDRDatabase* pDatabase, const CSmokeArray* pSmoke) const
{
    view = SSightView{};
    view.fX = m_fX;
    view.fY = m_fY;
    if (pSmoke != nullptr)
        pSmoke->FindIllumAt(m_fX, m_fY, view.fIllumLight);
    view.nVehicle = m_nVehicle;
    view.pVehicle = pDatabase != nullptr ? pDatabase->GetVehicle(m_nVehicle) : nullptr;
    view.bLooks = !m_bDestroyed && !IsCarried() && view.pVehicle != nullptr;
    view.nGround = kElevationLookUp;
    if (!view.bLooks)
        return;
    view.fTotalHeight = view.pVehicle->GetTotalHeight();
    view.fNightSight = static_cast<float>(view.pVehicle->GetMaxSightPercent(false)) * 0.01f;
    view.nThermalSight = view.pVehicle->GetMaxSightPercent(true);
    view.fViewRange = static_cast<float>(view.pVehicle->m_nViewRange) * METRES_PER_VIEW_UNIT;
    const DWORD dwMask = GetCapabilityMask();
    view.bAircraft = (dwMask & (VCAP_FIXED_WING | VCAP_ROTARY_WING)) != 0;
    // A unit that is no aircraft has no altitude either.
    if (view.bAircraft)
        view.nGround = AltitudeOf(*this);
    view.fSizeDivisor = SizeDivisor(view.fTotalHeight, (dwMask & VCAP_DISMOUNT) != 0);
    view.bStoppedByOrder = IsStoppedByOrder();
    view.bInDefilade = IsInDefilade(*this, view.bAircraft);
    view.bDugIn = m_bDugIn;
    view.bHasFired = m_nShotUnit != kUnset;
}

void CUnit::DetectPair(CUnit* pTarget, CKDRGameMap* pMap, CKDRDatabase* pDatabase, CSmokeArray* pSmoke,
                       float fLightFactor, int nTargetUnit, int nTargetArray, int nTargetKind)
{
    if (pTarget == nullptr || pDatabase == nullptr)
        return;
    SSightView self;
    SSightView target;
    TakeSightView(self, pDatabase);
    pTarget->TakeSightView(target, pDatabase, pSmoke);
    CSmokeSight sight;
    sight.Take(pSmoke, m_fX, m_fY);
    DetectPair(self, pTarget, target, pMap, &sight, fLightFactor, nTargetUnit, nTargetArray, nTargetKind);
}

namespace
{
// What the effective distance takes of the observer, the same for all its
// targets.
struct SLooker
{
    float fX;
    float fY;
    float fNightSight;
    BOOL bStoppedByOrder;
    BOOL bSprint;
    BOOL bMOPP4;
    double c;
    float fMOPPDegradation;
};

inline int EffectiveRangeFor(const SLooker& looker, const CUnit::SSightView& target, float fLightFactor)
{
    float fLight = fLightFactor;
    if (target.fIllumLight > fLight)
        fLight = target.fIllumLight;
    if (fLight < FULL_DAYLIGHT && looker.fNightSight > fLight)
        fLight = looker.fNightSight;
    const float fDistance = CKDRGameMap::Distance(looker.fX, looker.fY, target.fX, target.fY);
    const SRangeTerms terms{target.fSizeDivisor,   target.bInDefilade, target.bDugIn,
                            target.bStoppedByOrder, target.bHasFired,   looker.bStoppedByOrder,
                            looker.bSprint,         looker.bMOPP4,      looker.c,
                            looker.fMOPPDegradation};
    return EffectiveRange(terms, fDistance, fLight);
}
}  // namespace

int CUnit::EffectiveRangeOf(const SSightView& self, const SSightView& target, float fLightFactor) const
{
    const SLooker looker{m_fX,     m_fY,     self.fNightSight, self.bStoppedByOrder,
                         m_bSprint, m_bMOPP4, static_cast<double>(self.pVehicle->m_nChemicalValue),
                         m_fMOPPDegradation};
    return EffectiveRangeFor(looker, target, fLightFactor);
}

namespace
{
// CUnit::DetectWithin, built into the sweep's row loop as well: the row
// asks it of nearly every pair, and most pairs answer from their kept sight
// line at once. The line runs from the observer's end to the target's; the
// entry, when not null, keeps it under the ends' stamps. pReports: the
// report service when the observer is of the own side.
enum class ELook
{
    kContact,
    // Nothing seen for a reason that holds while the line and the distance
    // do (masked, or too faint).
    kSettled,
    // Hidden by smoke, which drifts.
    kObscured,
};
[[gnu::always_inline]] inline ELook LookWithin(CUnit& observer, const CUnit::SSightView& self, CUnit* pTarget,
                                              const CUnit::SSightView& target, int nEffective,
                                              const CElevationMap& elevation, const CSmokeSight* pSmokeSight,
                                              int nTargetUnit, int nTargetArray, int nTargetKind, SSightEntry* pSight,
                                              std::uint32_t nObserverStamp, std::uint32_t nEndStamp,
                                              const SSightEnd& from, const SSightEnd& to, CReportService* pReports)
{
    CVehicle* pTargetVehicle = target.pVehicle;
    const float fViewRange = self.fViewRange;

    float fBearing = 0.0f;
    float fSlantRange = 0.0f;
    float fVisibility = 1.0f;
    const int bVisible = SightLineOf(elevation, pSight, nObserverStamp, nEndStamp, from, to, &fBearing, &fSlantRange,
                                     &fVisibility);
    if (!bVisible)
        return ELook::kSettled;

    const float fRange = fSlantRange * TENS_OF_METRES_PER_TENTH;
    // A visibility factor of 0 hides the target completely.
    const float fSeen = fVisibility > 0.0f ? static_cast<float>(nEffective) / fVisibility : 2.0f * fViewRange + 1.0f;
    if (!(fSeen <= 2.0f * fViewRange))
        return ELook::kSettled;
    const BOOL bUnidentified = fSeen > fViewRange;
    // No cloud in sight obscures nothing, whatever the bearing.
    const float fObscuration =
        pSmokeSight != nullptr && !pSmokeSight->IsEmpty() ? pSmokeSight->GetObscuration(fBearing) : 0.0f;
    if (static_cast<float>(self.nThermalSight) < fObscuration)
        return ELook::kObscured;

    CUnitRef ref;
    ref.m_nUnit = nTargetUnit;
    ref.m_nArray = nTargetArray;
    ref.m_nSide = nTargetKind;
    ref.m_nVehicle = target.nVehicle;
    ref.m_nTargetValue = bUnidentified ? 0 : pTargetVehicle->m_nTargetValue;
    ref.m_nThreatValue = bUnidentified ? 0 : pTargetVehicle->m_nThreatValue;
    ref.m_fBearing = fBearing;
    ref.m_nRange = RoundHalfUp(fRange);
    ref.m_bUnidentified = bUnidentified;
    observer.m_pContacts->InsertSorted(ref);

    if (pReports != nullptr)
        pReports->ReportDetection(bUnidentified, &observer, pTarget, pTargetVehicle);
    return ELook::kContact;
}

// The contact a look gave in the observer's last sweep, met again while
// nothing it was worked out from has changed: taken again from where the
// contact list's refill keeps it, and reported as it was. False, with
// nothing done, unless the refill's next slot is that contact for this
// target's vehicle and values; the look is then made in full.
[[gnu::always_inline]] inline bool LookAgain(CUnit& observer, CUnit* pTarget, const CUnit::SSightView& target,
                                             int nTargetUnit, int nTargetArray, int nTargetKind,
                                             CReportService* pReports)
{
    CUnitRefArray& contacts = *observer.m_pContacts;
    const CUnitRef* pSlot = contacts.NextRefill(nTargetUnit, nTargetArray, nTargetKind);
    if (pSlot == nullptr || pTarget == nullptr || pSlot->m_nVehicle != target.nVehicle)
        return false;
    CVehicle* pTargetVehicle = target.pVehicle;
    const BOOL bUnidentified = pSlot->m_bUnidentified;
    if (pSlot->m_nTargetValue != (bUnidentified ? 0 : pTargetVehicle->m_nTargetValue) ||
        pSlot->m_nThreatValue != (bUnidentified ? 0 : pTargetVehicle->m_nThreatValue))
        return false;
    contacts.TakeRefill();
    if (pReports != nullptr)
        pReports->ReportDetection(bUnidentified, &observer, pTarget, pTargetVehicle);
    return true;
}

// The report service for an observer of the own side looking at another
// side, which reports what it sees; null for the others.
CReportService* ReportsFor(const CUnit& observer, int nTargetKind)
{
    return observer.m_nSide == UNIT_KIND_OWN && !IsOfPlayersSide(nTargetKind) ? GetReportService() : nullptr;
}

// The observer's end of its sight lines: the view's vehicle height from
// where the unit stands.
SSightEnd ObserverEnd(const CUnit& observer, const CUnit::SSightView& self)
{
    return {observer.m_fX, observer.m_fY, self.nGround, self.fTotalHeight * TENTHS_PER_METRE};
}
}  // namespace

SSightEnd CUnit::SightEndOf(const SSightView& view)
{
    return {view.fX, view.fY, view.nGround, view.fTotalHeight * TENTHS_PER_METRE};
}

SSightTarget CUnit::SightTargetOf(const SSightView& view)
{
    SSightTarget target;
    target.fX = view.fX;
    target.fY = view.fY;
    target.fIllumLight = view.fIllumLight;
    target.dSizeDivisor = view.fSizeDivisor;
    target.bLooks = view.bLooks;
    target.bInDefilade = view.bInDefilade;
    target.bDugIn = view.bDugIn;
    target.bStoppedByOrder = view.bStoppedByOrder;
    target.bHasFired = view.bHasFired;
    return target;
}

void CUnit::DetectRow(const SSightView& self, CUnitArray& targets, const SSightView* pViews, const SSightEnd* pEnds,
                      int nTargets, CKDRGameMap* pMap, const CSmokeSight* pSmokeSight, float fLightFactor,
                      int nTargetArray, int nTargetKind, SSightRow* pRow, const SSightStamps& stamps)
{
    if (!self.bLooks || pMap == nullptr || pMap->GetElevationMap() == nullptr || nTargets <= 0)
        return;
    const CElevationMap& elevation = *pMap->GetElevationMap();
    const SLooker looker{m_fX,     m_fY,     self.fNightSight, self.bStoppedByOrder,
                         m_bSprint, m_bMOPP4, static_cast<double>(self.pVehicle->m_nChemicalValue),
                         m_fMOPPDegradation};
    const SSightEnd from = ObserverEnd(*this, self);
    CReportService* pReports = ReportsFor(*this, nTargetKind);
    const float fReach = 2.0f * self.fViewRange;
    // The effective distances first, all of them: they do not wait on one
    // another, so the processor works on several at once; with each pair's
    // sight line and contact between them it waits on every one.
    static thread_local std::vector<int> effective;
    static thread_local std::vector<std::uint32_t> looked;
    static thread_local std::vector<std::uint32_t> fresh;
    if (effective.size() < static_cast<size_t>(nTargets))
    {
        effective.resize(static_cast<size_t>(nTargets));
        looked.resize(static_cast<size_t>(nTargets));
        fresh.resize(static_cast<size_t>(nTargets));
    }
    int* pEffective = effective.data();
    if (pRow == nullptr || stamps.pLooks == nullptr || stamps.pEnds == nullptr)
    {
        for (int j = 0; j < nTargets; ++j)
            pEffective[j] = pViews[j].bLooks ? EffectiveRangeFor(looker, pViews[j], fLightFactor) : 0;
        for (int j = 0; j < nTargets; ++j)
        {
            if (!pViews[j].bLooks || fReach < static_cast<float>(pEffective[j]))
                continue;
            if (CUnit* pTarget = targets.GetAt(j))
                LookWithin(*this, self, pTarget, pViews[j], pEffective[j], elevation, pSmokeSight, j, nTargetArray,
                           nTargetKind, nullptr, 0, 0, from, pEnds[j], pReports);
        }
        return;
    }

    SSightLooker kept;
    kept.fX = looker.fX;
    kept.fY = looker.fY;
    kept.fViewRange = self.fViewRange;
    kept.fNightSight = looker.fNightSight;
    kept.fMOPPDegradation = looker.fMOPPDegradation;
    kept.fLightFactor = fLightFactor;
    kept.bStoppedByOrder = looker.bStoppedByOrder;
    kept.bSprint = looker.bSprint;
    kept.bMOPP4 = looker.bMOPP4;
    kept.dChemical = looker.c;
    // A pair keeps its distance while the looker and its target's stamp
    // are those it was worked out for.
    const bool bSameLooker = pRow->bLookerKnown && kept.IsSame(pRow->looker);
    const std::uint32_t nObserverStamp = pRow->StampEnd(from, elevation.GetSightGeneration());
    std::uint64_t* pSettled = pRow->pSettled;
    std::uint64_t* pSeen = pRow->pSeen;
    const int nWords = (nTargets + 63) / 64;
    if (!bSameLooker)
    {
        pRow->ClearBits();
        // The distances of the entries past this sweep's targets were
        // worked out for the looker they knew: forgotten.
        for (size_t j = static_cast<size_t>(nTargets); j < pRow->nEntries; ++j)
            pRow->Entry(j).nTargetStamp = 0;
    }
    pRow->looker = kept;
    pRow->bLookerKnown = true;
    // The contacts of the last sweep are taken again only from the fill
    // that sweep added to, and only where no smoke may hide them now.
    const std::uint64_t nPreviousFill = m_pContacts->GetPreviousFill();
    const bool bLookAgain = pRow->nFill != 0 && pRow->nFill == nPreviousFill &&
                            (pSmokeSight == nullptr || pSmokeSight->IsEmpty());
    pRow->nFill = m_pContacts->GetFill();
    if (!bLookAgain)
        std::fill(pSeen, pSeen + pRow->nSettledWords, 0);
    // The pairs to look at: all but the settled ones, each with its
    // contact bit (j * 2 + bit). Most pairs of a battle are settled or
    // gave a contact, and the row then reads little more than their bits.
    std::uint32_t* pLooked = looked.data();
    std::uint32_t* pFresh = fresh.data();
    std::uint32_t nLooked = 0;
    std::uint32_t nFresh = 0;
    for (std::uint32_t w = 0; w < static_cast<std::uint32_t>(nWords); ++w)
    {
        std::uint64_t open = ~pSettled[w];
        if (const int nLeft = nTargets - 64 * static_cast<int>(w); nLeft < 64)
            open &= (std::uint64_t{1} << nLeft) - 1;
        const std::uint64_t seen = pSeen[w];
        for (; open != 0; open &= open - 1)
        {
            const auto nBit = static_cast<std::uint32_t>(std::countr_zero(open));
            const auto nSeen = static_cast<std::uint32_t>(seen >> nBit) & 1;
            pFresh[nFresh] = nLooked;
            nFresh += nSeen ^ 1;
            pLooked[nLooked++] = (w * 64 + nBit) * 2 + nSeen;
        }
    }
    // The entry's effective distance while its target's view and the
    // looker are those it was worked out for; else worked out afresh, and
    // kept in the entry by the second loop (keepEffective), next to the
    // pair's sight line. A target whose view changed in this sweep's
    // stamping (a moving one) has a stamp no entry holds yet: its entries,
    // one to a row, are not read here, where each would be waited on, but
    // asked for in the second loop a few sight lines ahead.
    const std::uint32_t nFirstNewLook = stamps.nFirstNewLook;
    const auto mayBeKept = [&](std::uint32_t j) { return bSameLooker && stamps.pLooks[j] < nFirstNewLook; };
    const auto effectiveOf = [&](std::uint32_t j)
    {
        if (mayBeKept(j))
        {
            const SSightEntry& entry = pRow->Entry(j);
            if (entry.nTargetStamp == stamps.pLooks[j])
                return entry.nEffective;
        }
        return pViews[j].bLooks ? EffectiveRangeFor(looker, pViews[j], fLightFactor) : 0;
    };
    const auto keepEffective = [&](std::uint32_t j, int nEffective)
    {
        SSightEntry& entry = pRow->Entry(j);
        if (!mayBeKept(j) || entry.nTargetStamp != stamps.pLooks[j])
        {
            entry.nEffective = nEffective;
            entry.nTargetStamp = stamps.pLooks[j];
        }
    };
    // The entries whose kept distance is read here are asked for a few
    // pairs ahead.
    constexpr std::uint32_t kAhead = 8;
    for (std::uint32_t f = 0; f < nFresh; ++f)
    {
        if (f + kAhead < nFresh && mayBeKept(pLooked[pFresh[f + kAhead]] / 2))
            __builtin_prefetch(&pRow->Entry(pLooked[pFresh[f + kAhead]] / 2));
        const std::uint32_t k = pFresh[f];
        pEffective[k] = effectiveOf(pLooked[k] / 2);
    }
    // Most pairs looked at afresh walk a sight line: the entries of the
    // next ones are asked for while it is walked.
    constexpr std::uint32_t kFreshAhead = 2;
    for (std::uint32_t f = 0; f < kFreshAhead && f < nFresh; ++f)
        __builtin_prefetch(&pRow->Entry(pLooked[pFresh[f]] / 2));
    std::uint32_t nFreshMet = 0;
    for (std::uint32_t k = 0; k < nLooked; ++k)
    {
        if ((pLooked[k] & 1) == 0 && ++nFreshMet + kFreshAhead <= nFresh)
            __builtin_prefetch(&pRow->Entry(pLooked[pFresh[nFreshMet + kFreshAhead - 1]] / 2));
        const std::uint32_t j = pLooked[k] / 2;
        const auto nTarget = static_cast<int>(j);
        std::uint64_t& settledWord = pSettled[j / 64];
        std::uint64_t& seenWord = pSeen[j / 64];
        const std::uint64_t bit = std::uint64_t{1} << (j % 64);
        if ((pLooked[k] & 1) != 0)
        {
            if (LookAgain(*this, targets.GetAt(nTarget), pViews[j], nTarget, nTargetArray, nTargetKind, pReports))
                continue;
            seenWord &= ~bit;
            pEffective[k] = effectiveOf(j);
        }
        keepEffective(j, pEffective[k]);
        if (!pViews[j].bLooks)
            continue;
        ELook look = fReach < static_cast<float>(pEffective[k]) ? ELook::kSettled : ELook::kObscured;
        if (look != ELook::kSettled)
        {
            CUnit* pTarget = targets.GetAt(nTarget);
            if (pTarget == nullptr)
                continue;
            look = LookWithin(*this, self, pTarget, pViews[j], pEffective[k], elevation, pSmokeSight, nTarget,
                              nTargetArray, nTargetKind, &pRow->Entry(j), nObserverStamp, stamps.pEnds[j], from,
                              pEnds[j], pReports);
        }
        if (look == ELook::kSettled)
            settledWord |= bit;
        else if (look == ELook::kContact)
            seenWord |= bit;
    }
}

void CUnit::DetectPair(const SSightView& self, CUnit* pTarget, const SSightView& target, CKDRGameMap* pMap,
                       const CSmokeSight* pSmokeSight, float fLightFactor, int nTargetUnit, int nTargetArray,
                       int nTargetKind)
{
    if (!self.bLooks || pTarget == nullptr || pMap == nullptr || !target.bLooks)
        return;
    const CElevationMap* pElevation = pMap->GetElevationMap();
    if (pElevation == nullptr)
        return;
    const int nEffective = EffectiveRangeOf(self, target, fLightFactor);
    if (2.0f * self.fViewRange < static_cast<float>(nEffective))
        return;
    DetectWithin(self, pTarget, target, nEffective, *pElevation, pSmokeSight, nTargetUnit, nTargetArray, nTargetKind);
}

void CUnit::DetectWithin(const SSightView& self, CUnit* pTarget, const SSightView& target, int nEffective,
                         const CElevationMap& elevation, const CSmokeSight* pSmokeSight, int nTargetUnit,
                         int nTargetArray, int nTargetKind)
{
    LookWithin(*this, self, pTarget, target, nEffective, elevation, pSmokeSight, nTargetUnit, nTargetArray,
               nTargetKind, nullptr, 0, 0, ObserverEnd(*this, self), SightEndOf(target),
               ReportsFor(*this, nTargetKind));
}
