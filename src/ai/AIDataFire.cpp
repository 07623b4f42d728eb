// Fire support items: the common weapon range of a force, and where the
// platoons of a supporting force fire from: support-by-fire locations (own
// firing positions or the help map's, facing one engagement area) and
// indirect-fire position areas (positions in a ring round the fire centre).

#include "ai/UOrdAIOrderDataKinds.h"

#include "ai/AIDataGeometry.h"
#include "ai/AIPositionQueries.h"
#include "battlefield/AITerrain.h"
#include "battlefield/AITerrainArray.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyLevels.h"
#include "orders/NodeArray.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace aidata;

namespace
{
constexpr float kNoBest = 99999.0f;
constexpr float kSideStep = 10.0f;
constexpr float kTenDegrees = 0.1745329f;
constexpr int kIFSideSteps = 19;
constexpr int kFlankDivision = 0x20;

// Ranges take part in the per-platoon steps as 16-bit unsigned values, so a
// platoon without a range (-99) reaches everything.
int AsWord(int nValue) { return static_cast<int>(static_cast<WORD>(nValue)); }

CUOrdAIOrderDataDivideForce* FirstDivision(CUOrdAIOrderDataArray* pArray)
{
    return pArray != nullptr ? dynamic_cast<CUOrdAIOrderDataDivideForce*>(pArray->FindByType(AIDATA_DIVIDE_FORCE))
                             : nullptr;
}

// The help map's support-by-fire item of the list nearest the point, kept
// only when strictly nearer than the best so far (whole metres with
// bWholeMetres) and when it suits the role flags; -1 when none.
int NearestSBFItem(const CAITerrainArray& list, float x, float y, BOOL bWholeMetres, DWORD dwRoles,
                   float& fBestDistance)
{
    int nBest = -1;
    fBestDistance = kNoBest;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const auto* pItem = dynamic_cast<const CAITerrainSBF*>(list.GetAt(i));
        if (pItem == nullptr || pItem->GetKind() != CAITerrain::kKindSBF)
            continue;
        const float fDistance = Distance(pItem->GetCenterX(), pItem->GetCenterY(), x, y);
        const float fLimit = bWholeMetres ? static_cast<float>(static_cast<int>(fBestDistance)) : fBestDistance;
        if (!(fDistance < fLimit))
            continue;
        const DWORD dwFlags = static_cast<DWORD>(pItem->GetCombinedFlags());
        if ((dwFlags & dwRoles) == 0 && dwFlags != 0 && dwRoles != 0)
            continue;
        nBest = i;
        fBestDistance = fDistance;
    }
    return nBest;
}

// A blocked position moves sideways, 10 m at a time out to either side,
// to the first free point; it stays when none is free.
void MoveOffBlockedGround(float& fX, float& fY, float fSide, int nSteps, const CAIPositionQueries& queries,
                          CKDRObstacles* pObstacles, int nTravelMode, int nSide)
{
    if (!queries.IsPointBlocked(fX, fY, pObstacles, nTravelMode, nSide, kUnset))
        return;
    const SDirection side(fSide);
    for (int j = 1; j < nSteps || j == 1; ++j)
    {
        for (float fSign : {1.0f, -1.0f})
        {
            float fCandidateX = 0.0f;
            float fCandidateY = 0.0f;
            PointAt(fX, fY, fSign * static_cast<float>(j) * kSideStep, side, fCandidateX, fCandidateY);
            if (!queries.IsPointBlocked(fCandidateX, fCandidateY, pObstacles, nTravelMode, nSide, kUnset))
            {
                fX = fCandidateX;
                fY = fCandidateY;
                return;
            }
        }
    }
}

float SideOf(float fDirection)
{
    float fSide = fDirection + kPi * 0.5f;
    while (fSide > kPi)
        fSide -= kTwoPi;
    return fSide;
}
}  // namespace

int aidata::SideDirectionMils(int nSide)
{
    const CPlayService* pPlay = GetPlayService();
    if (pPlay == nullptr || nSide < 0 || nSide > 2)
        return 0;
    return pPlay->GetDirectionMils(nSide);
}

CAITerrainArray* CAIPositionQueries::FindSBFPositionsNear(float x, float y, float radius, float targetX,
                                                          float targetY) const
{
    return GetMap() != nullptr ? GetMap()->FindSBFPositionsNear(x, y, radius, targetX, targetY) : nullptr;
}

CAITerrainArray* CAIPositionQueries::FindIFPositions(float x, float y, float lo, float hi, float nearDistance,
                                                     float farDistance) const
{
    return GetMap() != nullptr ? GetMap()->FindIFPositions(x, y, lo, hi, nearDistance, farDistance) : nullptr;
}

// ---------------------------------------------------------------------------
// Common Weapon Range

BOOL CUOrdAIOrderDataCommonWeaponRange::Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                                  CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                                  CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate)
{
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr)
        return FALSE;
    if (!bRecalculate)
        m_fCommonRange = 0.0f;
    delete m_pGroup;
    m_pGroup = nullptr;
    m_bHasGroup = FALSE;
    if (!CUOrdAIOrderData::Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate))
        return FALSE;
    if (m_pGroup == nullptr)
    {
        m_pGroup = ResolveForce(FirstDivision(pArray), pUnits, pDatabase, pElement, m_nForceMask, m_nUnitTypes,
                                m_strForceName, m_nSide);
        m_bHasGroup = m_pGroup != nullptr;
    }
    m_fCommonRange = 0.0f;
    if (m_pGroup != nullptr)
    {
        int nCount = 0;
        const float fSum = m_pGroup->SumWeaponRanges(m_nUnitTypes, m_nWeaponKind, pUnits, pDatabase, nCount);
        m_fCommonRange = nCount != 0 ? fSum / static_cast<float>(nCount) : fSum;
    }
    if (m_fRangeFactor > 0.0f)
        m_fCommonRange *= m_fRangeFactor;
    return TRUE;
}

BOOL CUOrdAIOrderDataCommonWeaponRange::ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray*,
                                                       CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                                       CKDRDatabase* pDatabase, CKDRGameMap*, BOOL)
{
    if (auto* pDivision = dynamic_cast<CUOrdAIOrderDataDivideForce*>(pReferenced))
    {
        delete m_pGroup;
        m_pGroup = ResolveForce(pDivision, pUnits, pDatabase, pElement, m_nForceMask, m_nUnitTypes, m_strForceName,
                                m_nSide);
        m_bHasGroup = m_pGroup != nullptr;
    }
    return TRUE;
}

BOOL CUOrdAIOrderDataCommonWeaponRange::TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent,
                                                       CHierarchyPlatoon* pSubordinate, int, CKDRUnits* pUnits,
                                                       CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                                                       CKDRGameMap* pMap, int*)
{
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataCommonWeaponRange*>(pParent);
    if (pSource == nullptr || pParent->GetType() != GetType())
        return FALSE;
    m_nSide = pSource->m_nSide;
    m_nWeaponKind = pSource->m_nWeaponKind;
    m_fRangeFactor = pSource->m_fRangeFactor;
    m_nForceMask = pSource->m_nForceMask;
    m_nUnitTypes = pSource->m_nUnitTypes;
    m_strForceName = pSource->m_strForceName;
    m_fCommonRange = pSource->m_fCommonRange;
    delete m_pGroup;
    m_pGroup = nullptr;
    m_bHasGroup = FALSE;
    if (pSource->m_bHasGroup && pSource->m_pGroup != nullptr)
        Calculate(pArray, pSubordinate, pUnits, pObstacles, pDatabase, pMap, TRUE);
    return TRUE;
}

// ---------------------------------------------------------------------------
// SBF Location

BOOL CUOrdAIOrderDataSBFLocation::GetPositionFor(const CString& strUnitName, float& fX, float& fY,
                                                 float& fThird) const
{
    for (int i = 0; i < m_astrUnitNames.GetSize() && i < static_cast<int>(m_positions.size()); ++i)
    {
        if (m_astrUnitNames.GetAt(i) == strUnitName)
        {
            const UnitPosition& p = m_positions[static_cast<size_t>(i)];
            fX = p.fPosX;
            fY = p.fPosY;
            fThird = p.fPosZ;
            return TRUE;
        }
    }
    return FALSE;
}

void CUOrdAIOrderDataSBFLocation::AppendSupportingPlatoons(const CHierarchyArray* pGroup, CKDRUnits* pUnits,
                                                           CKDRDatabase* pDatabase, BOOL bIndirect)
{
    if (pGroup == nullptr || pUnits == nullptr)
        return;
    // While a calculation runs, the figures stay beside the names for the
    // placing; the group is only read, so its names serve as they are
    // while the platoons are put in order.
    std::vector<PlatoonFigures> scratch;
    const BOOL bKeep = m_bKeepFigures && m_unitFigures.size() == static_cast<size_t>(m_astrUnitNames.GetSize());
    std::vector<PlatoonFigures>& platoons = bKeep ? m_unitFigures : scratch;
    const size_t nFirst = platoons.size();
    for (int i = 0; i < pGroup->GetSize(); ++i)
    {
        const CHierarchyPlatoon* pPlatoon = AsContainer(pGroup->GetChild(i));
        if (pPlatoon == nullptr || pPlatoon->GetLevel() != HIERARCHY_PLATOON)
            continue;
        PlatoonFigures figures;
        figures.pName = &pPlatoon->m_strName;
        figures.nRange = kUnset;
        if (bIndirect)
        {
            pUnits->GetIndirectFireFiguresOf(pUnits->FindOwnContainer(*pPlatoon), pDatabase, figures.nRange,
                                             figures.fArea);
            // The platoon's order value (CKDRUnits::GetPlatoonOrderValue)
            // from the figures the placing takes too.
            figures.nKey = AsWord(CKDRUnits::PlatoonOrderValueOf(figures.nRange));
        }
        else
        {
            int nA = 0;
            int nB = 0;
            pUnits->LookupAIOrderElement(pUnits->FindOwnContainer(*pPlatoon), pDatabase, figures.nRange, nA, nB,
                                         figures.fArea, figures.dwRoles);
            figures.nKey = AsWord(figures.nRange);
        }
        platoons.push_back(figures);
    }
    // A handful of platoons: a stable insertion sort, without the scratch
    // list that std::stable_sort makes.
    for (size_t i = nFirst + 1; i < platoons.size(); ++i)
    {
        const PlatoonFigures platoon = platoons[i];
        size_t j = i;
        for (; j > nFirst && platoons[j - 1].nKey > platoon.nKey; --j)
            platoons[j] = platoons[j - 1];
        platoons[j] = platoon;
    }
    for (size_t i = nFirst; i < platoons.size(); ++i)
    {
        m_astrUnitNames.Add(*platoons[i].pName);
        platoons[i].pName = nullptr;
    }
}

void CUOrdAIOrderDataSBFLocation::EnsureUnitFigures(CKDRUnits* pUnits, CKDRDatabase* pDatabase, BOOL bIndirect)
{
    const int nNames = m_astrUnitNames.GetSize();
    if (m_bKeepFigures && m_unitFigures.size() == static_cast<size_t>(nNames))
        return;
    m_unitFigures.clear();
    for (int i = 0; i < nNames; ++i)
    {
        PlatoonFigures figures;
        figures.nRange = kUnset;
        if (bIndirect)
            pUnits->GetIndirectFireFigures(m_astrUnitNames.GetAt(i), pDatabase, figures.nRange, figures.fArea);
        else
        {
            int nA = 0;
            int nB = 0;
            pUnits->LookupAIOrderUnit(m_astrUnitNames.GetAt(i), pDatabase, figures.nRange, nA, nB, figures.fArea,
                                      figures.dwRoles);
        }
        m_unitFigures.push_back(figures);
    }
}

CUOrdAIOrderDataSBFLocation::CFiguresOfOneCalculation::CFiguresOfOneCalculation(CUOrdAIOrderDataSBFLocation& item)
    : m_item(item), m_bKeptBefore(item.m_bKeepFigures)
{
    m_item.m_unitFigures.clear();
    m_item.m_bKeepFigures = TRUE;
}

CUOrdAIOrderDataSBFLocation::CFiguresOfOneCalculation::~CFiguresOfOneCalculation()
{
    m_item.m_unitFigures.clear();
    m_item.m_bKeepFigures = m_bKeptBefore;
}

BOOL CUOrdAIOrderDataSBFLocation::ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray*,
                                                 CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                                 CKDRDatabase* pDatabase, CKDRGameMap*, BOOL bRecalculate)
{
    if (pElement == nullptr || pReferenced == nullptr)
        return FALSE;
    switch (pReferenced->GetType())
    {
    case AIDATA_MODE_OF_TRAVEL:
        m_nSbfTravelMode = static_cast<CUOrdAIOrderDataModeOfTravel*>(pReferenced)->m_nTravelMode;
        break;
    case AIDATA_OBJECTIVE:
        if (!bRecalculate)
        {
            float fX = kUnsetFloat;
            float fY = kUnsetFloat;
            pReferenced->GetCentre(&fX, &fY);
            if (fX > 0.0f || fY > 0.0f)
            {
                m_fSbfTargetX = fX;
                m_fSbfTargetY = fY;
            }
        }
        break;
    case AIDATA_DIVIDE_FORCE:
        if (!bRecalculate)
        {
            const auto* pDivision = static_cast<CUOrdAIOrderDataDivideForce*>(pReferenced);
            if ((pDivision->m_nDivisionMode & kFlankDivision) != 0)
            {
                for (int i = 0; i < 3; ++i)
                    AppendSupportingPlatoons(pDivision->m_apGroups[i], pUnits, pDatabase, FALSE);
            }
            else
                AppendSupportingPlatoons(pDivision->m_apGroups[1], pUnits, pDatabase, FALSE);
        }
        break;
    case AIDATA_ROUTE:
        if (!bRecalculate)
        {
            const auto* pRoute = static_cast<CUOrdAIOrderDataRoute*>(pReferenced);
            if (!IsSet(m_fSbfTargetX, m_fSbfTargetY))
            {
                m_fSbfTargetX = pRoute->m_fFaceX;
                m_fSbfTargetY = pRoute->m_fFaceY;
            }
            if (!IsSet(m_fSbfStartX, m_fSbfStartY))
            {
                m_fSbfStartX = pRoute->m_fEndX;
                m_fSbfStartY = pRoute->m_fEndY;
            }
        }
        break;
    case AIDATA_ORP:
        if (!bRecalculate)
        {
            const auto* pOrp = static_cast<CUOrdAIOrderDataORP*>(pReferenced);
            if (pOrp->m_fPointX > 0.0f)
            {
                m_fSbfStartX = pOrp->m_fPointX;
                m_fSbfStartY = pOrp->m_fPointY;
            }
        }
        break;
    default: break;
    }
    return TRUE;
}

BOOL CUOrdAIOrderDataSBFLocation::Calculate(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                            CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRDatabase* pDatabase,
                                            CKDRGameMap* pMap, BOOL bRecalculate)
{
    const CAIPositionQueries plain(pMap);
    return CalculateWith(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate, plain);
}

BOOL CUOrdAIOrderDataSBFLocation::CalculateWith(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                                CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                                CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate,
                                                const CAIPositionQueries& queries)
{
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr || pArray == nullptr)
        return FALSE;
    const CFiguresOfOneCalculation oneCalculation(*this);
    if (!bRecalculate)
    {
        if (!m_bShown)
        {
            std::fill(std::begin(m_afPlacedPoint), std::end(m_afPlacedPoint), 0.0f);
            std::fill(std::begin(m_afPlacedArea), std::end(m_afPlacedArea), 0.0f);
        }
        m_nSbfValue = 0;
        m_fSbfStartX = m_fSbfStartY = kUnsetFloat;
        m_fSbfTargetX = m_fSbfTargetY = kUnsetFloat;
    }
    m_astrUnitNames.RemoveAll();
    m_astrSecondNames.RemoveAll();
    m_positions.clear();
    m_nSbfTravelMode = 0;
    if (!CUOrdAIOrderData::Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate))
        return FALSE;
    if (!IsSet(m_fSbfStartX, m_fSbfStartY))
        pElement->GetLeaderPosition(m_fSbfStartX, m_fSbfStartY, pUnits);
    if (bRecalculate || m_astrUnitNames.GetSize() == 0)
        return TRUE;
    if (m_nSbfTravelMode == 0)
        m_nSbfTravelMode = 1;
    if (!IsSet(m_fSbfTargetX, m_fSbfTargetY) && m_afPlacedArea[0] > 0.0f && m_afPlacedArea[1] > 0.0f)
    {
        m_fSbfTargetX = m_afPlacedArea[0];
        m_fSbfTargetY = m_afPlacedArea[1];
    }

    // The direction from the start towards the target, else the side's
    // setting.
    const float fStartX = m_fSbfStartX;
    const float fStartY = m_fSbfStartY;
    const bool bTarget =
        IsSet(m_fSbfTargetX, m_fSbfTargetY) && (m_fSbfTargetX != fStartX || m_fSbfTargetY != fStartY);
    float fDirection = 0.0f;
    if (bTarget)
        fDirection = Bearing(fStartX, fStartY, m_fSbfTargetX, m_fSbfTargetY);
    else
    {
        int nMils = SideDirectionMils(pElement->m_nSide);
        if (nMils < 0)
            nMils += kMilsPerCircle;
        else if (nMils > kMilsPerCircle)
            nMils -= kMilsPerCircle;
        fDirection = static_cast<float>(nMils) * kRadiansPerMil;
    }
    float fBack = fDirection + kPi;
    while (fBack > kPi)
        fBack -= kTwoPi;

    // Each platoon's range, area and roles.
    const int nPlatoons = m_astrUnitNames.GetSize();
    EnsureUnitFigures(pUnits, pDatabase, FALSE);
    int nShortest = 99999;
    int nLongest = 0;
    float fWidth = 0.0f;
    for (int i = 0; i < nPlatoons; ++i)
    {
        nShortest = std::min(nShortest, UnitRange(i));
        nLongest = std::max(nLongest, UnitRange(i));
        fWidth += UnitArea(i);
    }

    // The engagement area: far enough for every platoon's weapons, and
    // round the target when it lies well nearer or farther.
    float fDepth = static_cast<float>(nShortest + nLongest);
    if (fDepth < 2.0f * fWidth)
        fDepth = 2.0f * fWidth;
    if (bTarget)
    {
        const float fToTarget = Distance(m_fSbfTargetX, m_fSbfTargetY, fStartX, fStartY);
        if (fToTarget < fDepth - fWidth)
            fDepth = fToTarget + 0.75f * fWidth;
        else if (fToTarget > fDepth + fWidth)
            fDepth = fToTarget - 0.75f * fWidth;
    }
    float fCentreX = 0.0f;
    float fCentreY = 0.0f;
    const SDirection towards(fDirection);
    PointAt(fStartX, fStartY, fDepth, towards, fCentreX, fCentreY);
    m_afPlacedArea[0] = fCentreX;
    m_afPlacedArea[1] = fCentreY;
    m_afPlacedArea[2] = fWidth;

    // The help map's positions half way out, facing the area.
    const float fHalf = (fDepth - fWidth) * 0.5f;
    float fSearchX = 0.0f;
    float fSearchY = 0.0f;
    PointAt(fStartX, fStartY, fHalf, towards, fSearchX, fSearchY);
    // Every rate above a quarter of the depth gives a radius of half the
    // depth, however far above.
    float fRadius = 2.0f * pElement->GetScaledRateUpTo(pUnits, pDatabase, fDepth * 0.25f);
    if (fRadius > fDepth * 0.5f)
        fRadius = fDepth * 0.5f;
    if (fRadius < fHalf)
        fRadius = fHalf;
    std::unique_ptr<CAITerrainArray> candidates(
        queries.FindSBFPositionsNear(fSearchX, fSearchY, fRadius, fCentreX, fCentreY));
    if (candidates == nullptr)
        return m_bShown ? TRUE : FALSE;

    m_positions.assign(static_cast<size_t>(nPlatoons), UnitPosition{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    float fSign = 1.0f;
    float fOffset = 0.0f;
    int nOwn = 0;
    for (int i = 0; i < nPlatoons; ++i)
    {
        const float fRange = static_cast<float>(AsWord(UnitRange(i)));
        UnitPosition& p = m_positions[static_cast<size_t>(i)];
        p.fPosX = fCentreX;
        p.fPosY = fCentreY;
        p.fPosZ = fWidth;
        float fBest = kNoBest;
        const int nBest = NearestSBFItem(*candidates, fCentreX, fCentreY, TRUE, UnitRoles(i), fBest);
        if (nBest >= 0 && fBest <= fRange)
        {
            // Each help-map position serves one platoon.
            p.fFireX = p.fFireY = p.fFireFacing = kUnsetFloat;
            m_astrSecondNames.Add(candidates->GetAt(nBest)->GetName());
            candidates->RemoveAtNoDelete(nBest);
            continue;
        }
        // Own positions fan out behind the area: b, b - 10, b + 10, b + 20 ...
        if (nOwn % 2 == 0)
            fSign = -fSign;
        else
            fOffset += kTenDegrees;
        const float fBearing = fBack + fOffset * fSign;
        const float fReach = fRange < fHalf ? 0.75f * fRange : fHalf;
        PointAt(fCentreX, fCentreY, 1.5f * fReach, fBearing, p.fFireX, p.fFireY);
        float fFacing = fBearing - kPi;
        while (fFacing > kPi)
            fFacing -= kTwoPi;
        while (fFacing <= -kPi)
            fFacing += kTwoPi;
        p.fFireFacing = fFacing;
        m_astrSecondNames.Add(CString());
        ++nOwn;
        const int nSteps = std::max(1, static_cast<int>(fReach * 0.1f + 0.5f));
        MoveOffBlockedGround(p.fFireX, p.fFireY, SideOf(fBearing), nSteps, queries, pObstacles, m_nSbfTravelMode,
                             pElement->m_nSide);
    }
    candidates->RemoveAllNoDelete();
    return TRUE;
}

BOOL CUOrdAIOrderDataSBFLocation::TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent,
                                                 CHierarchyPlatoon* pSubordinate, int, CKDRUnits* pUnits,
                                                 CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRGameMap* pMap,
                                                 int*)
{
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataSBFLocation*>(pParent);
    if (pSource == nullptr || pParent->GetType() != GetType() || pSubordinate == nullptr)
        return FALSE;
    std::copy(std::begin(pSource->m_afPlacedPoint), std::end(pSource->m_afPlacedPoint), m_afPlacedPoint);
    std::copy(std::begin(pSource->m_afPlacedArea), std::end(pSource->m_afPlacedArea), m_afPlacedArea);
    m_nSbfValue = pSource->m_nSbfValue;
    m_fSbfStartX = pSource->m_fSbfStartX;
    m_fSbfStartY = pSource->m_fSbfStartY;
    m_fSbfTargetX = pSource->m_fSbfTargetX;
    m_fSbfTargetY = pSource->m_fSbfTargetY;
    m_bPlacedStage = FALSE;
    Calculate(pArray, pSubordinate, pUnits, pObstacles, pDatabase, pMap, TRUE);

    // The subordinate keeps its own entry of the superior's positions.
    m_astrUnitNames.RemoveAll();
    m_astrSecondNames.RemoveAll();
    m_positions.clear();
    const int nIndex = [&]
    {
        for (int i = 0; i < pSource->m_astrUnitNames.GetSize(); ++i)
        {
            if (pSource->m_astrUnitNames.GetAt(i) == pSubordinate->m_strName)
                return i;
        }
        return -1;
    }();
    if (nIndex >= 0 && static_cast<size_t>(nIndex) < pSource->m_positions.size())
    {
        m_astrUnitNames.Add(pSource->m_astrUnitNames.GetAt(nIndex));
        m_astrSecondNames.Add(nIndex < pSource->m_astrSecondNames.GetSize() ? pSource->m_astrSecondNames.GetAt(nIndex)
                                                                           : CString());
        m_positions.push_back(pSource->m_positions[static_cast<size_t>(nIndex)]);
    }
    else
    {
        m_astrUnitNames.Add("");
        m_astrSecondNames.Add(CString());
        m_positions.push_back(UnitPosition{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    }
    return TRUE;
}

BOOL CUOrdAIOrderDataSBFLocation::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataSBFLocation*>(pOther);
    if (pSource == nullptr)
        return FALSE;
    if (TakesAuthorValues())
    {
        std::copy(std::begin(pSource->m_afPlacedPoint), std::end(pSource->m_afPlacedPoint), m_afPlacedPoint);
        std::copy(std::begin(pSource->m_afPlacedArea), std::end(pSource->m_afPlacedArea), m_afPlacedArea);
        m_nSbfValue = pSource->m_nSbfValue;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// IF Position Area

BOOL CUOrdAIOrderDataIFPositionArea::ApplyReference(CUOrdAIOrderData* pReferenced, CUOrdAIOrderDataArray*,
                                                    CHierarchyPlatoon* pElement, CKDRUnits* pUnits,
                                                    CKDRDatabase* pDatabase, CKDRGameMap*, BOOL bRecalculate)
{
    if (pElement == nullptr || pReferenced == nullptr)
        return FALSE;
    const DWORD dwKind = pReferenced->GetType();
    // The travel mode is taken on every calculation; the other references are taken only on the
    // first.
    if (dwKind == AIDATA_MODE_OF_TRAVEL)
    {
        m_nSbfTravelMode = static_cast<CUOrdAIOrderDataModeOfTravel*>(pReferenced)->m_nTravelMode;
        return TRUE;
    }
    if (bRecalculate)
        return TRUE;
    switch (dwKind)
    {
    case AIDATA_ROUTE:
    {
        const auto* pRoute = static_cast<CUOrdAIOrderDataRoute*>(pReferenced);
        if (!IsSet(m_fSbfTargetX, m_fSbfTargetY))
        {
            m_fSbfTargetX = pRoute->m_fFaceX;
            m_fSbfTargetY = pRoute->m_fFaceY;
        }
        if (!IsSet(m_fFireCentreX, m_fFireCentreY))
        {
            m_fFireCentreX = pRoute->m_fEndX;
            m_fFireCentreY = pRoute->m_fEndY;
        }
        if (pRoute->m_pPath->GetSize() > 0 && pRoute->m_pPath->GetAt(0) != nullptr)
        {
            m_fSbfStartX = pRoute->m_pPath->GetAt(0)->m_fX;
            m_fSbfStartY = pRoute->m_pPath->GetAt(0)->m_fY;
        }
        break;
    }
    case AIDATA_DIVIDE_FORCE:
        AppendSupportingPlatoons(static_cast<CUOrdAIOrderDataDivideForce*>(pReferenced)->m_apGroups[3], pUnits,
                                 pDatabase, TRUE);
        break;
    case AIDATA_ORP:
    {
        const auto* pOrp = static_cast<CUOrdAIOrderDataORP*>(pReferenced);
        if (pOrp->m_fPointX > 0.0f)
        {
            m_fFireCentreX = pOrp->m_fPointX;
            m_fFireCentreY = pOrp->m_fPointY;
        }
        break;
    }
    case AIDATA_SBF_LOCATION:
    {
        const auto* pSbf = static_cast<CUOrdAIOrderDataSBFLocation*>(pReferenced);
        if (pSbf->m_afPlacedArea[0] > 0.0f)
        {
            m_fFireCentreX = pSbf->m_afPlacedArea[0];
            m_fFireCentreY = pSbf->m_afPlacedArea[1];
        }
        break;
    }
    default: break;
    }
    return TRUE;
}

BOOL CUOrdAIOrderDataIFPositionArea::CalculateWith(CUOrdAIOrderDataArray* pArray, CHierarchyPlatoon* pElement,
                                                   CKDRUnits* pUnits, CKDRObstacles* pObstacles,
                                                   CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bRecalculate,
                                                   const CAIPositionQueries& queries)
{
    if (pElement == nullptr || pUnits == nullptr || pDatabase == nullptr || pArray == nullptr)
        return FALSE;
    const CFiguresOfOneCalculation oneCalculation(*this);
    if (!bRecalculate)
    {
        if (!m_bShown)
        {
            std::fill(std::begin(m_afPlacedPoint), std::end(m_afPlacedPoint), 0.0f);
            std::fill(std::begin(m_afPlacedArea), std::end(m_afPlacedArea), 0.0f);
        }
        m_nSbfValue = 0;
        m_fSbfStartX = m_fSbfStartY = kUnsetFloat;
        m_fSbfTargetX = m_fSbfTargetY = kUnsetFloat;
        m_fFireCentreX = m_fFireCentreY = kUnsetFloat;
        m_nSbfTravelMode = 0;
    }
    m_astrUnitNames.RemoveAll();
    m_astrSecondNames.RemoveAll();
    m_positions.clear();
    if (!CUOrdAIOrderData::Calculate(pArray, pElement, pUnits, pObstacles, pDatabase, pMap, bRecalculate))
        return FALSE;
    if (bRecalculate)
        return TRUE;
    if (!IsSet(m_fSbfStartX, m_fSbfStartY))
        pElement->GetLeaderPosition(m_fSbfStartX, m_fSbfStartY, pUnits);
    if (!IsSet(m_fFireCentreX, m_fFireCentreY))
        return m_bShown ? TRUE : FALSE;
    if (m_astrUnitNames.GetSize() == 0)
        return TRUE;
    if (m_nSbfTravelMode == 0)
        m_nSbfTravelMode = 1;

    const float fCentreX = m_fFireCentreX;
    const float fCentreY = m_fFireCentreY;
    const bool bTarget =
        IsSet(m_fSbfTargetX, m_fSbfTargetY) && (m_fSbfTargetX != fCentreX || m_fSbfTargetY != fCentreY);
    const float fBack = Fold(Bearing(m_fSbfStartX, m_fSbfStartY, fCentreX, fCentreY) - kPi);
    const float fTargetGap = bTarget ? Distance(m_fSbfTargetX, m_fSbfTargetY, fCentreX, fCentreY) : 0.0f;
    const float fStartGap = Distance(m_fSbfStartX, m_fSbfStartY, fCentreX, fCentreY);

    const int nPlatoons = m_astrUnitNames.GetSize();
    EnsureUnitFigures(pUnits, pDatabase, TRUE);
    float fWidth = 0.0f;
    for (int i = 0; i < nPlatoons; ++i)
        fWidth += UnitArea(i);
    const float fAreaX = bTarget ? m_fSbfTargetX : fCentreX;
    const float fAreaY = bTarget ? m_fSbfTargetY : fCentreY;
    m_afPlacedArea[0] = fAreaX;
    m_afPlacedArea[1] = fAreaY;
    m_afPlacedArea[2] = fWidth;

    m_positions.assign(static_cast<size_t>(nPlatoons), UnitPosition{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    float fSign = 1.0f;
    int nOwn = 0;
    for (int i = 0; i < nPlatoons; ++i)
    {
        // The ring in which the platoon reaches the target area.
        const float fRange = static_cast<float>(AsWord(UnitRange(i)));
        float fNear = 0.5f * fRange - fTargetGap;
        float fFar = 0.8f * fRange - fTargetGap;
        if (fNear < 0.0f)
            fNear = 0.0f;
        if (fFar < fNear)
            fFar = fNear;
        if (fFar > fStartGap)
            fFar = fStartGap;
        if (fNear > fFar)
            fNear = fFar;
        float fWindow = kPi * 0.5f;
        if (fFar > 0.0f)
            fWindow = std::min(200.0f / fFar, kPi * 0.5f);
        float fLo = fBack - fWindow;
        while (fLo < -kPi)
            fLo += kTwoPi;
        float fHi = fBack + fWindow;
        while (fHi > kPi)
            fHi -= kTwoPi;
        std::unique_ptr<CAITerrainArray> candidates(
            queries.FindIFPositions(fCentreX, fCentreY, fLo, fHi, fNear, fFar));
        UnitPosition& p = m_positions[static_cast<size_t>(i)];
        p.fPosX = fAreaX;
        p.fPosY = fAreaY;
        p.fPosZ = fWidth;
        float fBest = kNoBest;
        const int nBest =
            candidates != nullptr ? NearestSBFItem(*candidates, fAreaX, fAreaY, FALSE, 0, fBest) : -1;
        if (nBest >= 0)
        {
            // Guns may share a position area: each platoon searches its own list.
            p.fFireX = p.fFireY = p.fFireFacing = kUnsetFloat;
            m_astrSecondNames.Add(candidates->GetAt(nBest)->GetName());
        }
        else
        {
            if (nOwn % 2 == 1)
                fSign = -fSign;
            const float fBearing = fSign < 0.0f ? fLo : fHi;
            PointAt(fCentreX, fCentreY, (fNear + fFar) * 0.5f, fBearing, p.fFireX, p.fFireY);
            m_astrSecondNames.Add(CString());
            ++nOwn;
            MoveOffBlockedGround(p.fFireX, p.fFireY, SideOf(fBearing), kIFSideSteps + 1, queries, pObstacles,
                                 m_nSbfTravelMode, pElement->m_nSide);
            p.fFireFacing = Bearing(p.fFireX, p.fFireY, fAreaX, fAreaY);
        }
        if (candidates != nullptr)
            candidates->RemoveAllNoDelete();
    }
    return TRUE;
}

BOOL CUOrdAIOrderDataIFPositionArea::TakeFromParent(CUOrdAIOrderDataArray* pArray, CUOrdAIOrderData* pParent,
                                                    CHierarchyPlatoon* pSubordinate, int nValue, CKDRUnits* pUnits,
                                                    CKDRDatabase* pDatabase, CKDRObstacles* pObstacles,
                                                    CKDRGameMap* pMap, int* pOut)
{
    if (!CUOrdAIOrderDataSBFLocation::TakeFromParent(pArray, pParent, pSubordinate, nValue, pUnits, pDatabase,
                                                     pObstacles, pMap, pOut))
        return FALSE;
    const auto* pSource = static_cast<const CUOrdAIOrderDataIFPositionArea*>(pParent);
    m_strPlatoonFormation = pSource->m_strPlatoonFormation;
    m_strCompanyFormation = pSource->m_strCompanyFormation;
    m_fFireCentreX = pSource->m_fFireCentreX;
    m_fFireCentreY = pSource->m_fFireCentreY;
    return TRUE;
}

BOOL CUOrdAIOrderDataIFPositionArea::AssignFrom(const CUOrdAIOrderData* pOther)
{
    const auto* pSource = dynamic_cast<const CUOrdAIOrderDataIFPositionArea*>(pOther);
    if (pSource == nullptr || !CUOrdAIOrderDataSBFLocation::AssignFrom(pOther))
        return FALSE;
    if (TakesAuthorValues())
    {
        m_strPlatoonFormation = pSource->m_strPlatoonFormation;
        m_strCompanyFormation = pSource->m_strCompanyFormation;
    }
    return TRUE;
}
