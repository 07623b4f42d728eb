// The units component's work for a selection of units: what the Actions
// items can do for it, its fire mission spread over a sheaf, its overlays
// on the map, the overview's dots, the contacts counted in an area, and
// the carrier links checked after units load.
//
// Two rules here mend the plain reading of their task. The centre of the
// contacts in an area weighs each contact list's centre by its own count
// and divides by all the contacts taken, so two lists' centres average to
// the point between their contacts rather than past them. A team whose
// carrier is gone from a loaded file stands free on foot rather than
// riding in nothing.
#include "units/KDRUnits.h"

#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "database/VehicleCapability.h"
#include "hierarchy/TaskOrg.h"
#include "net/NetUpdate.h"
#include "platform/ui/DC.h"
#include "platform/ui/GdiObject.h"
#include "shell/DrawService.h"
#include "shell/PlayService.h"
#include "units/CarriedUnit.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArea.h"
#include "units/UnitArray.h"
#include "units/UnitRefArray.h"

#include <cmath>
#include <functional>

namespace
{
// The munitions a sheaf never spreads: a chemical cloud and a minefield
// take their own shape from the aim point.
constexpr int kUnspreadMunitions = 0x20 | 0x100;
constexpr int kSheafConverged = 0;
constexpr int kSheafLinear = 1;
constexpr double kRadiansPerMil = 0.000981747;
constexpr double kTwoPi = 6.283185307179586;
// The overview map's scale.
constexpr double kOverviewPixelsPerMetre = 0.05;

// The highlight bits that ask DrawSelectionOverlays for a unit's circle.
constexpr DWORD kOverlayCarrierRoom = 0x4;
constexpr DWORD kOverlayUpload = 0x200 | 0x400;
constexpr DWORD kOverlayMines = 0x4000;

// Each plain entry of the selection whose unit exists, in order, with its
// index in the selection; named platoons and companies are passed over.
void ForEachSelectedUnit(const CKDRUnits& units, const CTaskOrgArray* pSelection, const std::function<bool(CUnit&)>& fn)
{
    if (pSelection == nullptr)
        return;
    for (int i = 0; i < pSelection->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pSelection->GetAt(i);
        if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
            continue;
        CUnit* pUnit = units.GetUnit(pEntry->m_nUnit, pEntry->m_nArray, pSelection->m_nSide);
        if (pUnit != nullptr && !fn(*pUnit))
            return;
    }
}

// The overview's dots change colours with the map's frames and wrecks:
// playing the opposing side, the own units are red.
BOOL IsAlternateColours() { return IsSideSwapShown(); }

BOOL PassesTest(CUnit& unit, DWORD dwTests, CKDRDatabase* pDatabase)
{
    return ((dwTests & ACTION_TEST_DISMOUNT) != 0 && unit.CanMountOrDismount(pDatabase, 0, FALSE)) ||
           ((dwTests & ACTION_TEST_MOUNT) != 0 && unit.CanMountOrDismount(pDatabase, 1, FALSE)) ||
           ((dwTests & ACTION_TEST_BOARD) != 0 && unit.CanBoard(FALSE)) ||
           ((dwTests & ACTION_TEST_FIRE_MISSION) != 0 && unit.CanFireMission(pDatabase)) ||
           ((dwTests & ACTION_TEST_UPLOAD) != 0 && unit.CanUpload()) || (dwTests & ACTION_TEST_ANY_UNIT) != 0 ||
           ((dwTests & ACTION_TEST_TEAM) != 0 && unit.HasDismountCapability() != 0) ||
           ((dwTests & ACTION_TEST_DEPLOY_MINES) != 0 && unit.CanDeployMines());
}
}  // namespace

// ---------------------------------------------------------------------------
// What the selection can do

BOOL CKDRUnits::CanSelectionDoAction(DWORD dwTests, const CTaskOrgArray* pSelection, CKDRDatabase* pDatabase) const
{
    if (dwTests == 0 || pSelection == nullptr)
        return FALSE;
    BOOL bCan = FALSE;
    ForEachSelectedUnit(*this, pSelection,
                        [&](CUnit& unit)
                        {
                            bCan = PassesTest(unit, dwTests, pDatabase);
                            return !bCan;
                        });
    return bCan;
}

int CKDRUnits::GetSelectionActions(const CTaskOrgArray* pSelection, CKDRDatabase* pDatabase) const
{
    if (pSelection == nullptr)
        return 0;
    struct SItem
    {
        int nAction;
        DWORD dwTests;
    };
    static constexpr SItem kItems[] = {
        {SELECTION_ACTION_DISMOUNT, ACTION_TEST_DISMOUNT},
        {SELECTION_ACTION_MOUNT, ACTION_TEST_MOUNT | ACTION_TEST_BOARD},
        {SELECTION_ACTION_FIRE_MISSION, ACTION_TEST_FIRE_MISSION},
        {SELECTION_ACTION_UPLOAD, ACTION_TEST_UPLOAD},
        {SELECTION_ACTION_DEPLOY_MINES, ACTION_TEST_DEPLOY_MINES},
    };
    int nActions = 0;
    for (const SItem& item : kItems)
    {
        if (CanSelectionDoAction(item.dwTests, pSelection, pDatabase))
            nActions |= item.nAction;
    }
    return nActions;
}

// ---------------------------------------------------------------------------
// Drawing

void CKDRUnits::DrawFieldsOfFire(const CTaskOrgArray* pSelection, BOOL bShowFireControls, BOOL bFCExclude,
                                 BOOL bRangeArcs, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    ForEachSelectedUnit(*this, pSelection,
                        [&](CUnit& unit)
                        {
                            unit.DrawFieldOfView(pMap, pDatabase, bShowFireControls, bFCExclude, bRangeArcs);
                            return true;
                        });
}

void CKDRUnits::DrawSelectionOverlays(DWORD dwBits, const CTaskOrgArray* pSelection, CKDRGameMap* pMap,
                                      CKDRDatabase* pDatabase)
{
    ForEachSelectedUnit(*this, pSelection,
                        [&](CUnit& unit)
                        {
                            const BOOL bQualifies =
                                ((dwBits & kOverlayCarrierRoom) != 0 && unit.CanMountOrDismount(pDatabase, 1, FALSE)) ||
                                ((dwBits & kOverlayUpload) != 0 && unit.CanUpload()) ||
                                ((dwBits & kOverlayMines) != 0 && unit.CanDeployMines());
                            if (bQualifies)
                                unit.DrawRangeCircles(dwBits, pMap, pDatabase, SELECTION_ACTION_REACH);
                            return true;
                        });
}

void CKDRUnits::DrawOverviewUnits(CDC* pDC, int, int nHeight, CBrush* pBrushA, CBrush* pBrushB, CBrush* pBrushC,
                                  CBrush* pBrushD, CBrush* pUnidentifiedBrush)
{
    if (pDC == nullptr)
        return;
    const BOOL bAlternate = IsAlternateColours();
    auto dot = [&](const CUnit& unit, CBrush* pBrush)
    {
        if (pBrush == nullptr)
            return;
        const int nColumn = static_cast<int>(unit.m_fX * kOverviewPixelsPerMetre + 0.5);
        const int nRow = static_cast<int>(nHeight - (unit.m_fY * kOverviewPixelsPerMetre + 0.5) - 1.0);
        CBrush* pOld = pDC->SelectObject(pBrush);
        pDC->PatBlt(nColumn, nRow, 1, 1, PATCOPY);
        pDC->SelectObject(pOld);
    };
    // The player's side, his team-mates' units with his own, all of it.
    const BOOL bTeamMates = IsOfPlayersSide(UNIT_KIND_NEUTRAL);
    for (const int nKind : {UNIT_KIND_OWN, UNIT_KIND_NEUTRAL})
    {
        if (!IsOfPlayersSide(nKind))
            continue;
        for (int a = 0; a < GetArrayCount(nKind); ++a)
        {
            int nArray = a;
            const CUnitArray* pArray = GetArrayOfKind(nKind, nArray);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            {
                const CUnit* pUnit = pArray->GetAt(i);
                if (pUnit != nullptr && !pUnit->IsCarried())
                    dot(*pUnit, bAlternate ? pBrushA : pBrushB);
            }
        }
    }
    // What the own side sees of the others: kind 1 in list 0, kind 2 in
    // list 1 when it is no team-mates', each with its identified brush.
    const struct
    {
        int nList;
        CBrush* pIdentified;
    } lists[] = {{CONTACTS_OWN_OF_OPPOSING, bAlternate ? pBrushB : pBrushA},
                 {CONTACTS_OWN_OF_NEUTRAL, bAlternate ? pBrushC : pBrushD}};
    for (const auto& list : lists)
    {
        if (bTeamMates && list.nList == CONTACTS_OWN_OF_NEUTRAL)
            continue;
        const CUnitRefArray* pContacts = m_pContacts[list.nList];
        for (int i = 0; pContacts != nullptr && i < pContacts->GetSize(); ++i)
        {
            const CUnitRef* pRef = pContacts->GetAt(i);
            const CUnit* pUnit = pRef != nullptr ? GetUnit(pRef->m_nUnit, pRef->m_nArray, pRef->m_nSide) : nullptr;
            if (pUnit != nullptr && !pUnit->m_bDestroyed && !pUnit->IsCarried())
                dot(*pUnit, pRef->m_bUnidentified ? pUnidentifiedBrush : list.pIdentified);
        }
    }
}

// ---------------------------------------------------------------------------
// Fire missions of a selection

int CKDRUnits::AssignFireMissionAtPoint(CTaskOrgArray* pSelection, float fX, float fY, CKDRGameMap* pMap,
                                        CKDRDatabase* pDatabase)
{
    if (pSelection == nullptr)
        return 0;
    const CPlayService* pPlay = GetPlayService();
    const SFireOrder order = pPlay != nullptr ? pPlay->GetFireOrder() : SFireOrder();
    int nTaken = 0;
    if (order.nSheaf != kSheafConverged && (order.nMunition & kUnspreadMunitions) == 0)
        nTaken = DistributeFireMission(pSelection, fX, fY, pDatabase, order.nSheaf, order.nAttitude, order.nLength);
    else
    {
        ForEachSelectedUnit(*this, pSelection,
                            [&](CUnit& unit)
                            {
                                if (unit.AcceptsAction(0, pDatabase) && unit.AssignFireMissionTarget(fX, fY, pDatabase))
                                    nTaken = 1;
                                return true;
                            });
    }
    if (nTaken != 0)
        RefreshFireMissionLog(pMap);
    return nTaken;
}

int CKDRUnits::DistributeFireMission(const CTaskOrgArray* pSelection, float fX, float fY, CKDRDatabase* pDatabase,
                                     int nSheaf, int nAttitudeMils, int nLengthMetres)
{
    auto isBattery = [pDatabase](CUnit& unit)
    { return unit.AcceptsAction(0, pDatabase) && (unit.GetCapabilityMask() & VCAP_INDIRECT_FIRE) != 0; };
    int nBatteries = 0;
    ForEachSelectedUnit(*this, pSelection,
                        [&](CUnit& unit)
                        {
                            if (isBattery(unit))
                                ++nBatteries;
                            return true;
                        });
    if (nBatteries == 0)
        return 0;
    const double dWidth = nLengthMetres;
    const double dHalf = dWidth * 0.5;
    int nTaken = 0;
    if (nSheaf == kSheafLinear || nBatteries == 1)
    {
        const double dAttitude = nAttitudeMils * kRadiansPerMil;
        const double dStep = dWidth / (nBatteries + 1);
        double dAimX = fX - std::sin(dAttitude) * dHalf;
        double dAimY = fY - std::cos(dAttitude) * dHalf;
        ForEachSelectedUnit(
            *this, pSelection,
            [&](CUnit& unit)
            {
                if (!isBattery(unit))
                    return true;
                dAimX += std::sin(dAttitude) * dStep;
                dAimY += std::cos(dAttitude) * dStep;
                if (unit.AssignFireMissionTarget(static_cast<float>(dAimX), static_cast<float>(dAimY), pDatabase))
                    nTaken = 1;
                return true;
            });
        return nTaken;
    }
    // The ring: the first battery due south of the point, each next one a
    // turn of 2 pi / n further on.
    double dAngle = 0.0;
    ForEachSelectedUnit(*this, pSelection,
                        [&](CUnit& unit)
                        {
                            if (!isBattery(unit))
                                return true;
                            const auto fAimX = static_cast<float>(fX - std::sin(dAngle) * dHalf);
                            const auto fAimY = static_cast<float>(fY - std::cos(dAngle) * dHalf);
                            if (unit.AssignFireMissionTarget(fAimX, fAimY, pDatabase))
                                nTaken = 1;
                            dAngle += kTwoPi / nBatteries;
                            return true;
                        });
    return nTaken;
}

// ---------------------------------------------------------------------------
// Contacts in an area

int CKDRUnits::CountContactsInArea(int nLeft, int nTop, int nRight, int nBottom, BOOL bEllipse, int nRoleMask,
                                   CKDRDatabase* pDatabase, BOOL bEnable, int nSide)
{
    if (!bEnable || pDatabase == nullptr)
        return 0;
    CRect box(nLeft, nTop, nRight, nBottom);
    box.NormalizeRect();
    auto inArea = [&](const CUnit& unit)
    {
        const int x = unit_area::WholeMetres(unit.m_fX);
        const int y = unit_area::WholeMetres(unit.m_fY);
        return bEllipse ? unit_area::InEllipse(x, y, nLeft, nTop, nRight, nBottom)
                        : static_cast<bool>(box.PtInRect(CPoint(x, y)));
    };
    // The contact lists the side keeps of its enemies.
    std::vector<int> lists;
    switch (nSide)
    {
    case UNIT_KIND_OWN: lists = {0}; break;
    case UNIT_KIND_OPPOSING: lists = {2, 3}; break;
    case UNIT_KIND_NEUTRAL: lists = {4}; break;
    default: return 0;
    }
    // One working list, so a unit both lists hold counts once.
    CUnitRefArray collected;
    for (int nList : lists)
    {
        const CUnitRefArray* pContacts = m_pContacts[nList];
        for (int i = 0; pContacts != nullptr && i < pContacts->GetSize(); ++i)
        {
            const CUnitRef* pRef = pContacts->GetAt(i);
            const CUnit* pUnit = GetUnit(pRef->m_nUnit, pRef->m_nArray, pRef->m_nSide);
            const CVehicle* pVehicle = pDatabase->GetVehicle(pRef->m_nVehicle);
            if (pUnit == nullptr || pUnit->m_bDestroyed || pUnit->IsCarried() || pVehicle == nullptr ||
                (nRoleMask >= 1 && (pVehicle->m_nRoleMask & nRoleMask) == 0) || !inArea(*pUnit))
                continue;
            collected.InsertSorted(*pRef);
        }
    }
    return collected.GetSize();
}

BOOL CKDRUnits::GetContactsCentre(const CRect& area, int nRoleMask, CKDRDatabase* pDatabase,
                                  const CTaskOrgArray* pSelection, float& fX, float& fY)
{
    fX = 0.0f;
    fY = 0.0f;
    if (pSelection == nullptr || area.IsRectEmpty() ||
        (area.left == 0 && area.top == 0 && area.right == 0 && area.bottom == 0))
        return FALSE;
    const int nSide = pSelection->m_nSide;
    if (nSide < UNIT_KIND_OWN || nSide > UNIT_KIND_NEUTRAL)
        return FALSE;
    double dSumX = 0.0;
    double dSumY = 0.0;
    int nTotal = 0;
    for (int nList : {nSide * 2, nSide * 2 + 1})
    {
        const CUnitRefArray* pContacts = m_pContacts[nList];
        float fCentreX = 0.0f;
        float fCentreY = 0.0f;
        int nCount = 0;
        if (pContacts == nullptr ||
            !pContacts->CentroidInEllipse(area.left, area.top, area.right, area.bottom, nRoleMask, pDatabase, this,
                                          fCentreX, fCentreY, nCount, FALSE))
            continue;
        dSumX += static_cast<double>(nCount) * fCentreX;
        dSumY += static_cast<double>(nCount) * fCentreY;
        nTotal += nCount;
    }
    if (nTotal <= 0 || dSumX <= 0.0 || dSumY <= 0.0)
        return FALSE;
    fX = static_cast<float>(dSumX / nTotal);
    fY = static_cast<float>(dSumY / nTotal);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Links between units

void CKDRUnits::ForEachUnitMineAction(int nObstacleSide, int nObstacleIndex)
{
    ForEachArray([&](CUnitArray* pArray, int, int) { pArray->ForEachCapability(nObstacleSide, nObstacleIndex); });
}

void CKDRUnits::ValidateCarrierLinks()
{
    // Whether a carrier of the team's kind lists the team at its address.
    const auto listedAboard = [this](int nUnit, int nArray, int nKind)
    {
        BOOL bListed = FALSE;
        ForEachArray(
            [&](CUnitArray* pArray, int nArrayKind, int)
            {
                for (int i = 0; i < pArray->GetSize() && !bListed && nArrayKind == nKind; ++i)
                {
                    const CUnit* pUnit = pArray->GetAt(i);
                    const auto* pCarrier =
                        pUnit != nullptr
                            ? dynamic_cast<const CUCapPersonnelCarrier*>(pUnit->FindCapability(VCAP_PERSONNEL_CARRIER))
                            : nullptr;
                    for (int k = 0; pCarrier != nullptr && k < pCarrier->m_pPassengers->GetSize() && !bListed; ++k)
                    {
                        const CCarriedUnit* pRecord = pCarrier->m_pPassengers->GetAt(k);
                        bListed = pRecord != nullptr && pRecord->m_nUnit == nUnit && pRecord->m_nKind == nKind &&
                                  (nKind == UNIT_KIND_OWN || pRecord->m_nArray == nArray);
                    }
                }
            });
        return bListed;
    };
    ForEachArray(
        [&](CUnitArray* pArray, int nKind, int nArray)
        {
            for (int i = 0; i < pArray->GetSize(); ++i)
            {
                CUnit* pTeam = pArray->GetAt(i);
                auto* pDismount =
                    pTeam != nullptr ? dynamic_cast<CUCapDismount*>(pTeam->FindCapability(VCAP_DISMOUNT)) : nullptr;
                if (pDismount == nullptr || !pDismount->HasCarrier())
                    continue;
                const CUnit* pCarrier =
                    GetUnit(pDismount->m_nCarrierUnit, pDismount->m_nCarrierArray, pDismount->m_nCarrierKind);
                if (pCarrier != nullptr && pCarrier->m_pCapabilities->GetSize() > 0 &&
                    pCarrier->FindCapability(VCAP_PERSONNEL_CARRIER) != nullptr)
                    continue;
                // A team of the other player's names its carrier by the
                // stand-in that his units record gives: the carrier whose
                // list names the team is its own.
                const BOOL bStandIn = pDismount->m_nCarrierUnit == NETUPDATE_REMOTE_CARRIER &&
                                      pDismount->m_nCarrierArray == NETUPDATE_REMOTE_CARRIER &&
                                      pDismount->m_nCarrierKind == NETUPDATE_REMOTE_CARRIER;
                if (!bStandIn || !listedAboard(i, nArray, nKind))
                    pDismount->DetachFromCarrier();
            }
        });
}

BOOL CKDRUnits::DragUnit(int nUnit, int nArray, int nKind, float fX, float fY, CKDRGameMap* pMap,
                         CKDRDatabase* pDatabase)
{
    CUnit* pUnit = GetUnit(nUnit, nArray, nKind);
    if (pUnit == nullptr || !pUnit->AssignPath(fX, fY, pDatabase, pMap, FALSE, 1))
        return FALSE;
    // A carrier taking in a team that is gone would wait for it forever.
    auto* pCarrier = dynamic_cast<CUCapPersonnelCarrier*>(pUnit->FindCapability(VCAP_PERSONNEL_CARRIER));
    if (pCarrier != nullptr && pCarrier->m_nMountingUnit != kUnset &&
        GetUnit(pCarrier->m_nMountingUnit, pCarrier->m_nMountingArray, pCarrier->m_nMountingKind) == nullptr)
        pCarrier->m_nMountingUnit = kUnset;
    return TRUE;
}
