// Placing a company formation: one company place per platoon from the
// company template, platoons that share a template position stacked
// outward along its angle, and each platoon placed in its own formation
// inside its place.

#include "orders/FormationOrder.h"

#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/FormationTemplateArray.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderArray.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Angles are folded by whole turns into about -kFoldLimit to kFoldLimit before being compared with
// the bands below; both constants are rounded.
constexpr double kFoldLimit = 3.14159;
constexpr double kTwoPi = 6.283185;
// Angle bands of a template position: ahead or behind, and to a side.
constexpr double kAheadLimit = 0.392699;
constexpr double kBehindLimit = 2.748836;
constexpr double kSideLow = 1.178097;
constexpr double kSideHigh = 1.963495;

// Gives the platoon's own formation order, or null when the platoon or its orders are missing.
CUOrdPlatoonFormation* HeldFormation(CHierarchyPlatoon* pPlatoon)
{
    return pPlatoon != nullptr && pPlatoon->m_pOrders != nullptr ? pPlatoon->m_pOrders->GetFormationOrder() : nullptr;
}
}  // namespace

BOOL CUOrdCompanyFormation::GetExtents(float& fRadius, float& fWidth, float& fDepth, BOOL bSigned) const
{
    // The base counts a company place's own extents with it.
    return CUOrdPlatoonFormation::GetExtents(fRadius, fWidth, fDepth, bSigned);
}

// Takes the span from the lowest to the highest Y over the places, skipping set-1 places on
// request. A company place stretches half its platoon's held depth each way. Both bounds start at
// 0, so the span always includes Y 0. Example: a platoon place at y 10 whose platoon is 6 deep,
// and an own-vehicle place at y -4, give high 13, low -4, depth 17.
float CUOrdCompanyFormation::GetDepth(BOOL bExcludeSet1, CKDRUnits* pUnits) const
{
    float fHigh = 0.0f;
    float fLow = 0.0f;
    for (int i = 0; i < m_places.GetSize(); ++i)
    {
        const CUOrdPlatoonFormationPlace* pPlace = m_places.GetAt(i);
        if (pPlace == nullptr || (bExcludeSet1 && pPlace->m_bSet1))
            continue;
        float fHalf = 0.0f;
        if (pPlace->IsCompanyPlace() && pUnits != nullptr)
        {
            if (const CUOrdPlatoonFormation* pHeld = HeldFormation(pUnits->FindElementByName(pPlace->m_strMember)))
                fHalf = 0.5f * pHeld->GetDepth(bExcludeSet1, pUnits);
        }
        fHigh = std::max(fHigh, pPlace->m_fY + fHalf);
        fLow = std::min(fLow, pPlace->m_fY - fHalf);
    }
    return fHigh - fLow;
}

int CUOrdCompanyFormation::GetTemplateLevel() const { return FORMATION_LEVEL_COMPANY; }

// A weighted mean of Y over the set-0 places. A member place weighs 1; a company place weighs its
// platoon's size, or 0 when the platoon is not found. Example: a vehicle at y 0 and a platoon of 4
// at y 10 give 40 / 5 = 8. With no weight at all the mean is 0.
float CUOrdCompanyFormation::GetMeanY(CKDRUnits* pUnits) const
{
    double dSum = 0.0;
    double dWeight = 0.0;
    for (int i = 0; i < m_places.GetSize(); ++i)
    {
        const CUOrdPlatoonFormationPlace* pPlace = m_places.GetAt(i);
        if (pPlace == nullptr || pPlace->m_bSet1)
            continue;
        double w = 1.0;
        if (pPlace->IsCompanyPlace() && pUnits != nullptr)
        {
            const CHierarchyPlatoon* pPlatoon = pUnits->FindElementByName(pPlace->m_strMember);
            w = pPlatoon != nullptr ? pPlatoon->GetSize() : 0.0;
        }
        dSum += w * pPlace->m_fY;
        dWeight += w;
    }
    return dWeight > 0.0 ? static_cast<float>(dSum / dWeight) : 0.0f;
}

// Fails with perPlatoon left empty unless pCompany is a company and its template is found.
// Otherwise one perPlatoon entry is pushed for each company place added, in the same order, and
// PlaceCompany pairs them by that order.
BOOL CUOrdCompanyFormation::BuildCompanyPlaces(CHierarchyPlatoon* pCompany, CKDRUnits* pUnits,
                                               std::vector<FormationMembers>& perPlatoon)
{
    perPlatoon.clear();
    auto* pCompanyLevel = dynamic_cast<CHierarchyCompany*>(pCompany);
    if (pCompanyLevel == nullptr || pUnits == nullptr || pUnits->m_pFormations == nullptr)
        return FALSE;
    const auto* pTemplate = dynamic_cast<const CFormationCompanyTemplate*>(
        pUnits->m_pFormations->FindByName(m_strTemplate, FORMATION_LEVEL_COMPANY));
    if (pTemplate == nullptr)
        return FALSE;
    // The company's own vehicles' places stay; the platoons' are made anew.
    for (int i = m_places.GetSize() - 1; i >= 0; --i)
    {
        if (m_places.GetAt(i) == nullptr || m_places.GetAt(i)->IsCompanyPlace())
            m_places.RemoveAt(i);
    }
    const float fInterval = GetInterval(pCompany);
    // Platoons with dismount teams only make set 1.
    std::vector<CHierarchyPlatoon*> sets[2];
    for (int i = 0; i < pCompanyLevel->GetSize(); ++i)
    {
        CHierarchyPlatoon* pPlatoon = pCompanyLevel->GetPlatoon(i);
        if (pPlatoon == nullptr)
            continue;
        FormationMembers set0;
        FormationMembers set1;
        CollectMembers(pPlatoon, pUnits, set0, set1);
        sets[set0.empty() && !set1.empty() ? 1 : 0].push_back(pPlatoon);
    }
    for (int nSet = 0; nSet < 2; ++nSet)
    {
        // afStacked[k] is how far out along its angle template position k is already filled. It
        // restarts for each set, so set-0 and set-1 platoons stack separately.
        float afStacked[FORMATION_POSITIONS] = {};
        for (size_t i = 0; i < sets[nSet].size(); ++i)
        {
            CHierarchyPlatoon* pPlatoon = sets[nSet][i];
            // The slot comes from the platoon's index within its set, not from its index in the
            // company.
            const int s = CFormationPlatoonTemplate::SlotOf(static_cast<int>(i));
            const int k = nSet == 0 ? pTemplate->m_anSet0Position[s] : pTemplate->m_anSet1Position[s];
            // A slot the template maps to no valid position gives its platoon no place and no
            // perPlatoon entry.
            if (k < 0 || k >= FORMATION_POSITIONS)
                continue;
            const CFormationCompanyTemplate::Position& position =
                nSet == 0 ? pTemplate->m_set0Positions[k] : pTemplate->m_set1Positions[k];
            const CString& strPlatoonFormation =
                nSet == 0 ? pTemplate->m_astrSet0Formation[s] : pTemplate->m_astrSet1Formation[s];
            // Setting the company's formation cleared its platoons': each
            // takes the formation the template gives its place, so that its
            // vehicles are placed and its extents known.
            if (HeldFormation(pPlatoon) == nullptr && pPlatoon->m_pOrders != nullptr)
                pPlatoon->m_pOrders->SetFormation(
                    pUnits->m_pFormations->FindByName(strPlatoonFormation, FORMATION_LEVEL_PLATOON));
            const float baseX = fInterval * position.fX;
            const float baseY = fInterval * position.fY;
            double a = position.fThird;
            while (a > kFoldLimit)
                a -= kTwoPi;
            while (a < -kFoldLimit)
                a += kTwoPi;
            float fRadius = 0.0f;
            float fWidth = 0.0f;
            float fDepth = 0.0f;
            pPlatoon->GetFormationPlace(pUnits, fRadius, fWidth, fDepth);
            const double dAbs = std::fabs(a);
            float fStep = fRadius;
            // Sets the step by which platoons at one position are spaced. Example: an angle of 0.2
            // lies in the ahead band, so the step is half the platoon's depth. An angle of 1.5
            // lies in the side band, so it is half the width. An angle of 0.8 lies in neither
            // band, so it is the radius.
            if (dAbs < kAheadLimit || dAbs > kBehindLimit)
                fStep = 0.5f * fDepth;
            else if (dAbs > kSideLow && dAbs < kSideHigh)
                fStep = 0.5f * fWidth;

            float offX = 0.0f;
            float offY = 0.0f;
            float& d = afStacked[k];
            // The first platoon at a position sits on the template point. Each later one moves out
            // by its own step on top of the distance already used, along sin(a) in X and cos(a) in
            // Y. Example: at angle 0, platoons 40 and then 30 deep give the first at the point
            // with d 20. The second then gets d 20 + 15 = 35, an offset of (0, 35), and leaves d
            // at 50.
            if (d > 0.0f)
            {
                d += fStep;
                offX = d * static_cast<float>(std::sin(a));
                offY = d * static_cast<float>(std::cos(a));
                // Further out while the spot is taken by a place made before.
                for (int guard = 0; guard < m_places.GetSize(); ++guard)
                {
                    const CUOrdPlatoonFormationPlace* pNear = nullptr;
                    for (int p = 0; p < m_places.GetSize() && pNear == nullptr; ++p)
                    {
                        const CUOrdPlatoonFormationPlace* pOther = m_places.GetAt(p);
                        if (pOther != nullptr && pOther->IsNear(baseX + offX, baseY + offY, 0.0f, fStep,
                                                                static_cast<float>(a)))
                            pNear = pOther;
                    }
                    if (pNear == nullptr)
                        break;
                    d += static_cast<const CUOrdCompanyFormationPlace*>(pNear)->m_fRadius;
                    offX = d * static_cast<float>(std::sin(a));
                    offY = d * static_cast<float>(std::cos(a));
                }
            }
            // The far half of this platoon is added so that the next platoon stacked here starts
            // beyond it.
            d += fStep;

            auto* pPlace = new CUOrdCompanyFormationPlace;
            pPlace->m_strMember = pPlatoon->m_strName;
            pPlace->m_bSet1 = nSet == 1 ? TRUE : FALSE;
            pPlace->m_fX = baseX + offX;
            pPlace->m_fY = baseY + offY;
            pPlace->m_fRadius = fRadius;
            pPlace->m_fExtentX = fWidth;
            pPlace->m_fExtentY = fDepth;
            pPlace->m_strPlatoonFormation = strPlatoonFormation;
            pPlace->m_nPosition = k;
            m_places.Add(pPlace);
            // The platoon's members are kept as one list, set 0 first and set 1 after it, for
            // placing the platoon inside its place later.
            FormationMembers set0;
            FormationMembers set1;
            CollectMembers(pPlatoon, pUnits, set0, set1);
            set0.insert(set0.end(), set1.begin(), set1.end());
            perPlatoon.push_back(set0);
        }
    }
    // TRUE also when only the company's own vehicle places remain.
    return m_places.GetSize() > 0;
}

BOOL CUOrdCompanyFormation::PlaceCompany(CHierarchyPlatoon* pCompany, const FormationContext& context,
                                         float fOffsetX, float fOffsetY, float fAnchorX, float fAnchorY,
                                         float fHeading)
{
    auto* pCompanyLevel = dynamic_cast<CHierarchyCompany*>(pCompany);
    if (pCompanyLevel == nullptr || context.pUnits == nullptr)
        return FALSE;
    float ax = fAnchorX;
    float ay = fAnchorY;
    // An anchor is taken as given only when both coordinates are positive. Otherwise it comes from
    // the leader, or failing that from a platoon, and the offset is added only in this case.
    if (!(ax > 0.0f && ay > 0.0f))
    {
        if (!pCompany->GetLeaderPosition(ax, ay, context.pUnits) &&
            !pCompanyLevel->FindPlatoonPosition(ax, ay, context.pUnits))
            return FALSE;
        ax += fOffsetX;
        ay += fOffsetY;
    }
    // The company's own vehicles (a commander's tank) take the template's
    // member slots first; the platoons' places follow.
    FormationMembers own0;
    FormationMembers own1;
    CollectMembers(pCompany, context.pUnits, own0, own1);
    std::vector<FormationMembers> perPlatoon;
    // The own vehicles' places are built first. BuildCompanyPlaces keeps those and appends the
    // platoon places after them.
    if (!BuildPlaces(own0, own1, nullptr, pCompany, context.pUnits) ||
        !BuildCompanyPlaces(pCompany, context.pUnits, perPlatoon))
        return FALSE;
    // The mean is taken before the loop below overwrites each place's Y with its turned value.
    const float fMeanY = GetMeanY(context.pUnits);
    if (pCompany->m_pPath != nullptr && pCompany->m_pPath->GetSize() > 0)
    {
        pCompany->m_pPath->GetAt(0)->m_fX = ax;
        pCompany->m_pPath->GetAt(0)->m_fY = ay;
    }
    double dHeading = fHeading;
    if (fHeading == kUnsetFloat)
    {
        dHeading = pCompany->GetHeading(context.pUnits);
        if (dHeading == kUnsetFloat)
            dHeading = 0.0;
    }
    // Outside deployment the anchor moves ahead by the lead distance. A heading of 0 points along
    // +Y.
    if (!context.bDeployment)
    {
        const float d = GetLeadDistance(pCompany, context.pUnits);
        ax += d * static_cast<float>(std::sin(dHeading));
        ay += d * static_cast<float>(std::cos(dHeading));
    }
    // The own vehicles drive to their places; a company place is turned
    // as a member place is, its platoon placed inside it below.
    std::vector<std::pair<const CUOrdPlatoonFormationPlace*, const FormationMembers*>> platoonPlaces;
    for (int i = 0; i < m_places.GetSize(); ++i)
    {
        CUOrdPlatoonFormationPlace* pPlace = m_places.GetAt(i);
        if (pPlace == nullptr)
            continue;
        if (!pPlace->IsCompanyPlace())
        {
            PlaceMember(pPlace, own0, own1, ax, ay, dHeading, fMeanY, pCompany, context);
            continue;
        }
        // The place's offset, taken from the mean Y, is turned by the heading and stored back in
        // the place. At heading 0, x stays as it is and y becomes y minus the mean.
        const double dy = static_cast<double>(pPlace->m_fY) - fMeanY;
        const double x = pPlace->m_fX;
        pPlace->m_fX = static_cast<float>(dy * std::sin(dHeading) + x * std::cos(dHeading));
        pPlace->m_fY = static_cast<float>(dy * std::cos(dHeading) - x * std::sin(dHeading));
        // The nth company place met is paired with the nth perPlatoon entry. This holds because
        // company places sit in m_places in the order BuildCompanyPlaces added them.
        if (platoonPlaces.size() < perPlatoon.size())
            platoonPlaces.emplace_back(pPlace, &perPlatoon[platoonPlaces.size()]);
    }
    if (pCompany->m_pOrders != nullptr)
        pCompany->m_pOrders->RemoveConditionalStarts(kUnset);

    for (const auto& [pPlace, pMembers] : platoonPlaces)
    {
        CHierarchyPlatoon* pPlatoon = context.pUnits->FindElementByName(pPlace->m_strMember);
        if (pPlatoon == nullptr)
            continue;
        // Each platoon's point is the anchor plus its turned place offset.
        const float px = ax + pPlace->m_fX;
        const float py = ay + pPlace->m_fY;
        // The platoon follows the company's path shifted to its point when both have paths;
        // otherwise it builds its own path.
        if (pCompany->m_pPath != nullptr && pCompany->m_pPath->GetSize() > 0 && pPlatoon->m_pPath != nullptr)
            pPlatoon->m_pPath->CopyOffset(*pCompany->m_pPath, px, py, context.pMap);
        else
            pPlatoon->BuildPath(context.pUnits, context.pMap, context.pDatabase, FALSE);
        CUOrdPlatoonFormation* pHeld = HeldFormation(pPlatoon);
        // The platoon's held formation is rebuilt from its merged member list with an empty second
        // set. Each member is then placed around the platoon's point with a mean Y of 0, so the
        // platoon's places are not re-centred.
        if (pHeld != nullptr && pHeld->BuildPlaces(*pMembers, {}, nullptr, pPlatoon, context.pUnits))
        {
            const FormationMembers none;
            for (int p = 0; p < pHeld->m_places.GetSize(); ++p)
            {
                if (CUOrdPlatoonFormationPlace* pMemberPlace = pHeld->m_places.GetAt(p))
                    pHeld->PlaceMember(pMemberPlace, *pMembers, none, px, py, dHeading, 0.0f, pPlatoon, context);
            }
        }
        if (pPlatoon->m_pOrders != nullptr)
            pPlatoon->m_pOrders->RemoveConditionalStarts(kUnset);
    }
    FinishPlacement(pCompany, context);
    return TRUE;
}
