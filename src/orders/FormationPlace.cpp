// Placing a platoon formation: the places built from the template, turned
// to the element's heading, and every member given a drivable path to its
// slot; the formation order's AI data and AI phase step.

#include "orders/FormationOrder.h"

#include "ai/UOrdAIOrderDataKinds.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/FormationTemplateArray.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderArray.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <algorithm>
#include <cmath>

namespace
{
// A platoon whose scenario sets no interval spaces its members this far
// apart per template factor.
constexpr float kDefaultInterval = 50.0f;
// The unit order bits placement switches.
constexpr DWORD kMarchSpeedBit = 0x200;
constexpr DWORD kSprintBit = 0x8;

// Looks a member up by hierarchy name in set 0, then in set 1, skipping members without a unit.
// With duplicate names the first match wins, and nullptr means the place's member is no longer
// present.
CUnit* FindMemberUnit(const CString& name, const FormationMembers& set0, const FormationMembers& set1)
{
    for (const FormationMembers* pSet : {&set0, &set1})
    {
        for (const FormationMember& member : *pSet)
        {
            if (member.pUnit != nullptr && member.strName == name)
                return member.pUnit;
        }
    }
    return nullptr;
}
}  // namespace

// A positive seventh word takes precedence: with m_nWord7 = 30, a template factor of 1.5 becomes
// 45 m. Zero or a negative value falls back to 50 m per factor.
float CUOrdPlatoonFormation::GetInterval(const CHierarchyPlatoon* pElement)
{
    // The hierarchy's seventh word is the interval the scenario sets.
    if (pElement != nullptr && pElement->m_nWord7 > 0)
        return static_cast<float>(pElement->m_nWord7);
    return kDefaultInterval;
}

// Members keep hierarchy order within each set, and BuildPlaces takes a member's index in its set
// as its slot, so this order decides who gets which template slot. Unavailable children and
// destroyed or missing units are left out.
void CUOrdPlatoonFormation::CollectMembers(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, FormationMembers& set0,
                                           FormationMembers& set1)
{
    if (pElement == nullptr)
        return;
    for (int i = 0; i < pElement->GetSize(); ++i)
    {
        const CHierarchyElement* pChild = pElement->GetElement(i);
        if (pChild == nullptr || !pChild->IsAvailable())
            continue;
        CUnit* pUnit = pChild->GetUnit(pUnits, pElement->m_nSide);
        if (pUnit == nullptr || pUnit->m_bDestroyed)
            continue;
        FormationMember member{pUnit, pChild->m_strName, pChild->m_bLeader};
        (pUnit->HasDismountCapability() ? set1 : set0).push_back(member);
    }
}

// Returns the first place flagged as leader, or nullptr when there is none.
CUOrdPlatoonFormationPlace* CUOrdPlatoonFormation::GetLeaderPlace() const
{
    for (int i = 0; i < m_places.GetSize(); ++i)
    {
        if (CUOrdPlatoonFormationPlace* pPlace = m_places.GetAt(i); pPlace != nullptr && pPlace->m_bLeader)
            return pPlace;
    }
    return nullptr;
}

BOOL CUOrdPlatoonFormation::GetExtents(float& fRadius, float& fWidth, float& fDepth, BOOL bSigned) const
{
    fRadius = fWidth = fDepth = 0.0f;
    // Decides which set is measured: set 0 if any set-0 place exists, otherwise set 1.
    BOOL bAnySet0 = FALSE;
    for (int i = 0; i < m_places.GetSize(); ++i)
        bAnySet0 |= m_places.GetAt(i) != nullptr && !m_places.GetAt(i)->m_bSet1;
    BOOL bCounted = FALSE;
    for (int i = 0; i < m_places.GetSize(); ++i)
    {
        const CUOrdPlatoonFormationPlace* pPlace = m_places.GetAt(i);
        // Skips a place whose set flag equals "set 0 present". With set-0 places it skips set 1;
        // without them it skips set 0.
        if (pPlace == nullptr || (pPlace->m_bSet1 != 0) == (bAnySet0 != 0))
            continue;
        float fX = std::fabs(pPlace->m_fX);
        // Place (3, -4) gives width 3, distance 5 and depth 4, or -4 when signed. A company place
        // adds its own extents and radius to these.
        float fY = bSigned ? pPlace->m_fY : std::fabs(pPlace->m_fY);
        float fDistance = std::hypot(pPlace->m_fX, pPlace->m_fY);
        if (pPlace->IsCompanyPlace())
        {
            const auto* pCompany = static_cast<const CUOrdCompanyFormationPlace*>(pPlace);
            fX += pCompany->m_fExtentX;
            fY += pCompany->m_fExtentY;
            fDistance += pCompany->m_fRadius;
        }
        // The first counted place seeds all three maxima, so with bSigned and every y negative,
        // the depth stays negative instead of being clamped to zero.
        if (!bCounted)
        {
            fRadius = fDistance;
            fWidth = fX;
            fDepth = fY;
            bCounted = TRUE;
            continue;
        }
        fRadius = std::max(fRadius, fDistance);
        fWidth = std::max(fWidth, fX);
        fDepth = std::max(fDepth, fY);
    }
    return bCounted;
}

BOOL CUOrdPlatoonFormation::BuildPlaces(const FormationMembers& set0, const FormationMembers& set1,
                                        CNodeArray** ppLeaderPath, CHierarchyPlatoon* pElement, CKDRUnits* pUnits)
{
    if (pElement == nullptr || pUnits == nullptr || pUnits->m_pFormations == nullptr)
        return FALSE;
    const CFormationPlatoonTemplate* pTemplate = pUnits->m_pFormations->FindByName(m_strTemplate, GetTemplateLevel());
    if (pTemplate == nullptr)
        return FALSE;
    // Any earlier places are dropped, and the rebuild starts from the template afresh, which
    // undoes any turning PlaceMember did.
    m_places.RemoveAll();
    const float fInterval = GetInterval(pElement);
    // An empty first set leaves the second to be placed as set 0.
    const bool bOnlySecond = set0.empty();
    // With set 0 empty, the loop starts at set 1 and marks its places as set 0, taking the set-0
    // template slots.
    for (int nSet = bOnlySecond ? 1 : 0; nSet < 2; ++nSet)
    {
        const FormationMembers& members = nSet == 0 ? set0 : set1;
        const bool bAsSet0 = nSet == 0 || bOnlySecond;
        for (size_t i = 0; i < members.size(); ++i)
        {
            const FormationMember& member = members[i];
            // A member without a unit is skipped but still uses up its index, so the members after
            // it keep their slots.
            if (member.pUnit == nullptr)
                continue;
            const int s = CFormationPlatoonTemplate::SlotOf(static_cast<int>(i));
            auto* pPlace = new CUOrdPlatoonFormationPlace;
            pPlace->m_strMember = member.strName;
            pPlace->m_bLeader = member.bLeader;
            pPlace->m_bSet1 = bAsSet0 ? FALSE : TRUE;
            pPlace->m_fX = fInterval * (bAsSet0 ? pTemplate->m_afSet0X[s] : pTemplate->m_afSet1X[s]);
            pPlace->m_fY = fInterval * (bAsSet0 ? pTemplate->m_afSet0Y[s] : pTemplate->m_afSet1Y[s]);
            pPlace->m_nSlotCode = bAsSet0 ? pTemplate->m_anSet0Slot[s] : pTemplate->m_anSet1Slot[s];
            // Any path already in *ppLeaderPath is deleted before the copy. With several leaders,
            // the last one's path is the one kept.
            if (member.bLeader && ppLeaderPath != nullptr)
            {
                delete *ppLeaderPath;
                *ppLeaderPath = member.pUnit->m_pPath != nullptr ? new CNodeArray(*member.pUnit->m_pPath) : nullptr;
            }
            m_places.Add(pPlace);
        }
    }
    return TRUE;
}

int CUOrdPlatoonFormation::GetTemplateLevel() const { return FORMATION_LEVEL_PLATOON; }

// Averages y over set-0 places only and returns 0 when there are none. After a set-1-only build,
// those places count as set 0.
float CUOrdPlatoonFormation::GetMeanY(CKDRUnits*) const
{
    double dSum = 0.0;
    int nCount = 0;
    for (int i = 0; i < m_places.GetSize(); ++i)
    {
        const CUOrdPlatoonFormationPlace* pPlace = m_places.GetAt(i);
        if (pPlace != nullptr && !pPlace->m_bSet1)
        {
            dSum += pPlace->m_fY;
            ++nCount;
        }
    }
    return nCount > 0 ? static_cast<float>(dSum / nCount) : 0.0f;
}

BOOL CUOrdPlatoonFormation::BuildCentred(const FormationMembers& set0, const FormationMembers& set1,
                                         CHierarchyPlatoon* pElement, CKDRUnits* pUnits, float& fRadius,
                                         float& fWidth, float& fDepth)
{
    fRadius = fWidth = fDepth = 0.0f;
    if (!BuildPlaces(set0, set1, nullptr, pElement, pUnits))
        return FALSE;
    // Example: set-0 ys of 0, -20 and -40 give a mean of -20 and become 20, 0 and -20. Set-1
    // places are shifted by the same amount.
    const float fMean = GetMeanY(pUnits);
    for (int i = 0; i < m_places.GetSize(); ++i)
    {
        if (CUOrdPlatoonFormationPlace* pPlace = m_places.GetAt(i))
            pPlace->m_fY -= fMean;
    }
    return GetExtents(fRadius, fWidth, fDepth, TRUE);
}

// Both bounds start at 0, so the reference point is always inside the span: ys of 10 and -30 give
// 40, and ys of -10 and -30 give 30.
float CUOrdPlatoonFormation::GetDepth(BOOL bExcludeSet1, CKDRUnits*) const
{
    float fHigh = 0.0f;
    float fLow = 0.0f;
    for (int i = 0; i < m_places.GetSize(); ++i)
    {
        const CUOrdPlatoonFormationPlace* pPlace = m_places.GetAt(i);
        if (pPlace == nullptr || (bExcludeSet1 && pPlace->m_bSet1))
            continue;
        fHigh = std::max(fHigh, pPlace->m_fY);
        fLow = std::min(fLow, pPlace->m_fY);
    }
    return fHigh - fLow;
}

// Zero unless the element's path has a first leg that does not begin with a stop. Otherwise it is
// half that leg, capped at twice the set-0 depth: a 200 m leg and a 40 m depth give min(100, 80) =
// 80.
float CUOrdPlatoonFormation::GetLeadDistance(CHierarchyPlatoon* pElement, CKDRUnits* pUnits) const
{
    if (pElement == nullptr || pElement->m_pPath == nullptr || pElement->m_pPath->GetSize() < 2 ||
        pElement->m_pPath->GetAt(0) == nullptr || pElement->m_pPath->GetAt(0)->HasStop())
        return 0.0f;
    return std::min(0.5f * pElement->m_pPath->GetFirstLegLength(), 2.0f * GetDepth(TRUE, pUnits));
}

void CUOrdPlatoonFormation::PlaceMember(CUOrdPlatoonFormationPlace* pPlace, const FormationMembers& set0,
                                        const FormationMembers& set1, float fAnchorX, float fAnchorY,
                                        double dHeading, float fMeanY, CHierarchyPlatoon* pElement,
                                        const FormationContext& context)
{
    // Turns (x, y - mean) by the heading: at h = 0 the offset is unchanged, and at h = π/2 the
    // forward y becomes +x while x becomes -y. The place is overwritten with the turned offset, so
    // each place must be turned only once per BuildPlaces.
    const double dy = static_cast<double>(pPlace->m_fY) - fMeanY;
    const double x = pPlace->m_fX;
    const float fTurnedX = static_cast<float>(dy * std::sin(dHeading) + x * std::cos(dHeading));
    const float fTurnedY = static_cast<float>(dy * std::cos(dHeading) - x * std::sin(dHeading));
    pPlace->m_fX = fTurnedX;
    pPlace->m_fY = fTurnedY;
    // The reference offset is the anchor as seen from the leader's slot, which GetOffset hands
    // back.
    if (pPlace->m_bLeader)
    {
        m_fReferenceX = -fTurnedX;
        m_fReferenceY = -fTurnedY;
    }

    CUnit* pUnit = FindMemberUnit(pPlace->m_strMember, set0, set1);
    if (pUnit == nullptr)
        return;
    // The member's path restarts where the unit stands, with no stop or start time on that first
    // node.
    pUnit->m_pPath->ResetToPoint(pUnit->m_fX, pUnit->m_fY, FALSE);
    pUnit->m_pPath->GetAt(0)->ClearStopAndStartTime();
    const float fSlotX = fAnchorX + fTurnedX;
    const float fSlotY = fAnchorY + fTurnedY;
    // In deployment, AssignPath takes the unit to its slot. Otherwise the slot is appended as a
    // node and the unit's stop is cleared so it can move off.
    if (context.bDeployment)
    {
        pUnit->AssignPath(fSlotX, fSlotY, context.pDatabase, context.pMap, FALSE, 0);
    }
    else
    {
        pUnit->m_pPath->AddNode(fSlotX, fSlotY);
        pUnit->ClearStop(context.pDatabase, FALSE);
    }

    // When the element has no path, the first member placed builds one, and that path's node 0 is
    // moved to this member's position.
    if (!pElement->HasPath())
    {
        pElement->BuildPath(context.pUnits, context.pMap, context.pDatabase, FALSE);
        if (pElement->m_pPath != nullptr && pElement->m_pPath->GetSize() > 0)
        {
            pElement->m_pPath->GetAt(0)->m_fX = pUnit->m_fX;
            pElement->m_pPath->GetAt(0)->m_fY = pUnit->m_fY;
        }
    }
    // The member's step against the element's first node: a stop there
    // lets it dig in at its slot and lifts its own halt.
    if (pElement->m_pPath != nullptr && pElement->m_pPath->GetSize() > 0)
        pUnit->FormationStep(pElement->m_pPath, pElement->m_pPath->GetAt(0), pUnit, context.pDatabase, TRUE, FALSE);
    pUnit->PlaceInFormation(pElement->m_pPath, fTurnedX, fTurnedY, context.pMap);
    if (!context.bDeployment)
    {
        // The member halts at its slot and at every node of the platoon's
        // path: the platoon's conditional starts release it when all its
        // members stand there, so that it drives leg by leg and no member
        // runs ahead of the others. Marked before the route is built: a
        // detour point of one member alone is not a place to wait.
        for (int n = 1; n < pUnit->m_pPath->GetSize(); ++n)
        {
            if (CNode* pNode = pUnit->m_pPath->GetAt(n))
                pNode->SetStartTime(pUnit->m_nSide != 0, CTimeSpan(START_TIME_HOLD_REQUEST));
        }
    }
    float fLastX = 0.0f;
    float fLastY = 0.0f;
    // The route is built after the holds are marked. The last argument is true only when the path
    // has more nodes than the start and the slot.
    pUnit->m_pPath->BuildRoute(kUnset, 0.0f, 0.0f, &fLastX, &fLastY, context.pUnits, context.pObstacles, pElement,
                               nullptr, context.pMap, nullptr, CString(), pUnit->GetMoverClass(),
                               pUnit->GetBreachMask(context.pDatabase), FALSE, kUnsetFloat,
                               pUnit->m_pPath->GetSize() > 2);
    if (!context.bDeployment)
    {
        // The member waits at its slot for the next order; 999 asks for a
        // start time only on the sides that keep them.
        pUnit->m_pPath->GetAt(pUnit->m_pPath->GetSize() - 1)->SetStartTime(pUnit->m_nSide != 0,
                                                                            CTimeSpan(START_TIME_HOLD_REQUEST));
        // The element's path carries no time of its own yet to match.
        pUnit->OffsetPathTime(0);
        // The member steers by its heading, which is still that of its halt
        // (a tank at rest faces north): it turns to its slot before it
        // drives, or it would drive away from it.
        const CNode* pFrom = pUnit->m_pPath->GetAt(0);
        const CNode* pTo = pUnit->m_pPath->GetSize() > 1 ? pUnit->m_pPath->GetAt(1) : nullptr;
        // The heading is updated only when the first leg has length, so a member already at its
        // slot keeps its heading.
        if (pFrom != nullptr && pTo != nullptr && (pTo->m_fX != pFrom->m_fX || pTo->m_fY != pFrom->m_fY))
            pUnit->UpdateHeading(context.pDatabase);
    }
}

// A moving element (more than one node and no stop at node 0) gets a conditional start numbered 1,
// plus one numbered 0 outside deployment. A single-node path instead holds at that node. Both
// unit-order bits then go through one shared reached list, the march-speed bit with final flag 1
// and the sprint bit with 0.
void CUOrdPlatoonFormation::FinishPlacement(CHierarchyPlatoon* pElement, const FormationContext& context)
{
    CNodeArray* pPath = pElement->m_pPath;
    if (pPath != nullptr && pPath->GetSize() > 1 && pPath->GetAt(0) != nullptr && !pPath->GetAt(0)->HasStop())
    {
        if (!context.bDeployment)
            pElement->AddConditionalStart(0, context.pUnits);
        pElement->AddConditionalStart(1, context.pUnits);
    }
    else if (pPath != nullptr && pPath->GetSize() == 1 && pPath->GetAt(0) != nullptr)
    {
        pPath->GetAt(0)->SetStartTime(pElement->m_nSide != 0, CTimeSpan(START_TIME_HOLD_REQUEST));
    }
    if (context.pUnits != nullptr)
    {
        CTaskOrgArray reached;
        context.pUnits->ApplyOrderToElement(kMarchSpeedBit, &reached, pElement, context.pDatabase, context.pMap,
                                            context.pObstacles, context.pHoles, 1, 1, kUnsetFloat, kUnsetFloat,
                                            kUnsetFloat);
        context.pUnits->ApplyOrderToElement(kSprintBit, &reached, pElement, context.pDatabase, context.pMap,
                                            context.pObstacles, context.pHoles, 1, 0, kUnsetFloat, kUnsetFloat,
                                            kUnsetFloat);
    }
}

BOOL CUOrdPlatoonFormation::Place(const FormationMembers& set0, const FormationMembers& set1, float fOffsetX,
                                  float fOffsetY, CHierarchyPlatoon* pElement, const FormationContext& context,
                                  BOOL bUsePosition, float fAnchorX, float fAnchorY, float fHeading)
{
    if (pElement == nullptr || context.pUnits == nullptr || (set0.empty() && set1.empty()))
        return FALSE;
    float ax = fAnchorX;
    float ay = fAnchorY;
    // A given anchor counts only when both coordinates are above zero. Otherwise the anchor comes
    // from the leader's unit at the front of set 0, then of set 1, plus the offset; with
    // bUsePosition it comes from the element's leader position instead.
    if (!(ax > 0.0f && ay > 0.0f))
    {
        ax = ay = kUnsetFloat;
        if (!bUsePosition)
        {
            for (const FormationMembers* pSet : {&set0, &set1})
            {
                if (!pSet->empty() && pSet->front().bLeader && pSet->front().pUnit != nullptr)
                {
                    ax = pSet->front().pUnit->m_fX + fOffsetX;
                    ay = pSet->front().pUnit->m_fY + fOffsetY;
                    break;
                }
            }
        }
        else
        {
            pElement->GetLeaderPosition(ax, ay, context.pUnits);
        }
    }
    // Fails only when both coordinates are negative.
    if (ax < 0.0f && ay < 0.0f)
        return FALSE;
    // Node 0 of the element's path is moved to the anchor before any lead shift.
    if (pElement->m_pPath != nullptr && pElement->m_pPath->GetSize() > 0)
    {
        pElement->m_pPath->GetAt(0)->m_fX = ax;
        pElement->m_pPath->GetAt(0)->m_fY = ay;
    }
    double dHeading = fHeading;
    // An unset heading falls back to the element's heading, and to 0 when that is unset too.
    if (fHeading == kUnsetFloat)
    {
        dHeading = pElement->GetHeading(context.pUnits);
        if (dHeading == kUnsetFloat)
            dHeading = 0.0;
    }
    // Special formations are placed by PlaceSpecial and never build template places here.
    if (IsSpecial())
        return PlaceSpecial(set0, set1, pElement, context, ax, ay, dHeading);

    if (!BuildPlaces(set0, set1, nullptr, pElement, context.pUnits) || m_places.GetSize() == 0)
        return FALSE;
    // The mean is taken before the loop below because PlaceMember overwrites each place's y with
    // its turned value.
    const float fMeanY = GetMeanY(context.pUnits);
    // Outside deployment, the anchor moves along the heading by the lead distance: with d = 80 and
    // heading 0, only y changes, growing by 80.
    if (!context.bDeployment)
    {
        const float d = GetLeadDistance(pElement, context.pUnits);
        ax += d * static_cast<float>(std::sin(dHeading));
        ay += d * static_cast<float>(std::cos(dHeading));
    }
    // Old conditional starts are removed before members are placed, so the new ones from
    // FinishPlacement do not stack on them.
    if (pElement->m_pOrders != nullptr)
        pElement->m_pOrders->RemoveConditionalStarts(kUnset);
    for (int i = 0; i < m_places.GetSize(); ++i)
    {
        if (CUOrdPlatoonFormationPlace* pPlace = m_places.GetAt(i))
            PlaceMember(pPlace, set0, set1, ax, ay, dHeading, fMeanY, pElement, context);
    }
    FinishPlacement(pElement, context);
    return TRUE;
}

// Always takes the special placement, whatever the template name. The anchor falls back to the
// leader position, and the call fails when that cannot be found.
BOOL CUOrdPlatoonFormation::ApplyToPlatoon(CHierarchyPlatoon* pElement, const FormationContext& context,
                                           float fAnchorX, float fAnchorY, float fHeading)
{
    if (pElement == nullptr || context.pUnits == nullptr)
        return FALSE;
    FormationMembers set0;
    FormationMembers set1;
    CollectMembers(pElement, context.pUnits, set0, set1);
    if (set0.empty() && set1.empty())
        return FALSE;
    float ax = fAnchorX;
    float ay = fAnchorY;
    if (!(ax > 0.0f && ay > 0.0f) && !pElement->GetLeaderPosition(ax, ay, context.pUnits))
        return FALSE;
    if (pElement->m_pPath != nullptr && pElement->m_pPath->GetSize() > 0)
    {
        pElement->m_pPath->GetAt(0)->m_fX = ax;
        pElement->m_pPath->GetAt(0)->m_fY = ay;
    }
    double dHeading = fHeading;
    if (fHeading == kUnsetFloat)
    {
        dHeading = pElement->GetHeading(context.pUnits);
        if (dHeading == kUnsetFloat)
            dHeading = 0.0;
    }
    if (!PlaceSpecial(set0, set1, pElement, context, ax, ay, dHeading))
        return FALSE;
    if (context.pUnits != nullptr)
    {
        CTaskOrgArray reached;
        // Both bits are applied with the same final flag 0 here, unlike FinishPlacement, which
        // passes 1 for the march-speed bit.
        for (DWORD dwBit : {kMarchSpeedBit, kSprintBit})
            context.pUnits->ApplyOrderToElement(dwBit, &reached, pElement, context.pDatabase, context.pMap,
                                                context.pObstacles, context.pHoles, 1, 0, kUnsetFloat, kUnsetFloat,
                                                kUnsetFloat);
    }
    return TRUE;
}

// Returns 0 only when there is no element. An item of another kind leaves the template name as it
// was and still returns 1.
int CUOrdPlatoonFormation::AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement,
                                   CKDRUnits*, CKDRDatabase*, CKDRGameMap*)
{
    if (pElement == nullptr)
        return 0;
    if (pItem != nullptr && pItem->GetType() == AIDATA_FORMATION)
        m_strTemplate = static_cast<CUOrdAIOrderDataFormation*>(pItem)->m_strPlatoonFormation;
    return 1;
}

namespace
{
// Sets the order's formation on one element of the level, after clearing
// a template name the element is not offered.
void SetFormationOn(CString& strTemplate, CHierarchyPlatoon* pTarget, CKDRUnits* pUnits, CKDRGameMap* pMap,
                    CKDRDatabase* pDatabase)
{
    if (pTarget == nullptr)
        return;
    // Empty and special names skip the offer check. Any other name must be among the names for the
    // target's level and category.
    if (!strTemplate.IsEmpty() && strTemplate != SBF_DEFENSE_NAME && strTemplate != POSITION_AREA_NAME)
    {
        CStringArray offered;
        pUnits->m_pFormations->GetNamesForLevel(pTarget->GetLevel(), offered, pTarget->m_nCategory);
        bool bOffered = false;
        for (const CString& name : offered)
            bOffered = bOffered || name == strTemplate;
        if (!bOffered)
            strTemplate.Empty();
    }
    pTarget->SetFormationByName(strTemplate, pUnits, pMap, pDatabase);
}

// Returns 1 whenever the element is at the level or is a battalion, even if no target was set. Any
// other level returns 0.
int ExecuteAtLevel(CString& strTemplate, int nLevel, CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                   CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    if (pElement == nullptr || pUnits == nullptr || pUnits->m_pFormations == nullptr)
        return 0;
    if (pElement->GetLevel() == nLevel)
    {
        SetFormationOn(strTemplate, pElement, pUnits, pMap, pDatabase);
        return 1;
    }
    if (pElement->GetLevel() != HIERARCHY_BATTALION)
        return 0;
    // A battalion-level group: each of its platoons (companies). A group a
    // force stood for holds copies: the formation goes to the element of
    // that name.
    for (int i = 0; i < pElement->GetSize(); ++i)
    {
        CObject* pChild = pElement->GetChild(i);
        auto* pSub = dynamic_cast<CHierarchyPlatoon*>(pChild);
        if (pSub == nullptr)
            continue;
        // A child that has a same-named element in pUnits is replaced by that element before its
        // level is checked.
        if (CHierarchyPlatoon* pOwn = pUnits->FindElementByName(pSub->m_strName))
            pSub = pOwn;
        if (pSub->GetLevel() == nLevel)
            SetFormationOn(strTemplate, pSub, pUnits, pMap, pDatabase);
        else if (nLevel == HIERARCHY_PLATOON)
        {
            // For a platoon order, a child at another level passes the formation to each of its
            // own platoon-level children. Deeper levels are not searched.
            for (int k = 0; k < pSub->GetSize(); ++k)
            {
                auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(pSub->GetChild(k));
                if (pPlatoon != nullptr && pPlatoon->GetLevel() == HIERARCHY_PLATOON)
                    SetFormationOn(strTemplate, pPlatoon, pUnits, pMap, pDatabase);
            }
        }
    }
    return 1;
}
}  // namespace

int CUOrdPlatoonFormation::Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CHierarchyPlatoon*,
                                   CKDRUnits* pUnits, CKDRObstacles*, CKDRHoles*, CKDRDatabase* pDatabase,
                                   CKDRGameMap* pMap)
{
    return ExecuteAtLevel(m_strTemplate, HIERARCHY_PLATOON, pElement, pUnits, pMap, pDatabase);
}

int CUOrdCompanyFormation::Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CHierarchyPlatoon*,
                                   CKDRUnits* pUnits, CKDRObstacles*, CKDRHoles*, CKDRDatabase* pDatabase,
                                   CKDRGameMap* pMap)
{
    return ExecuteAtLevel(m_strTemplate, HIERARCHY_COMPANY, pElement, pUnits, pMap, pDatabase);
}

// Works like the platoon AddData but takes the company formation name from the item.
int CUOrdCompanyFormation::AddData(CUOrdAIOrderData* pItem, CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement,
                                   CKDRUnits*, CKDRDatabase*, CKDRGameMap*)
{
    if (pElement == nullptr)
        return 0;
    if (pItem != nullptr && pItem->GetType() == AIDATA_FORMATION)
        m_strTemplate = static_cast<CUOrdAIOrderDataFormation*>(pItem)->m_strCompanyFormation;
    return 1;
}
