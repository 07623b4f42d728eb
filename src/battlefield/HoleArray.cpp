/*
 * Keeps one side's dug positions and carries out the jobs the component forwards: loading, picking
 * under the cursor, rectangle selection and moves, occupation by units, the nearest-position
 * search, and making and drawing the markers. Occupation runs in two passes: ReleaseUnits clears
 * every unit's dug state, then TakeOccupants lets each position take the first qualifying unit, so
 * a unit still standing on a position claims it afresh. Markers are made per position in the
 * side's colours, and the neutral-ground test swaps in the player's colours. Draw marks each
 * position it paints, so that FindDrawnHoleAt can limit picking to what the last paint showed.
 */
#include "battlefield/HoleArray.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/HoleDlg.h"
#include "battlefield/HoleUnits.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/ListedMove.h"
#include "battlefield/PlayersSide.h"
#include "database/DatabaseSupport.h"
#include "hierarchy/TaskOrg.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Rounding.h"
#include "platform/ui/UiService.h"
#include "shell/PlayService.h"
#include "units/UnitArray.h"
#include "units/UnitCapability.h"

#include <algorithm>
#include <functional>
#include <cmath>

IMPLEMENT_SERIAL(CHoleArray, CObArray, 1)

namespace
{
const char* const kDefaultName = "*.fho";
const char* const kOfferedName = "*.hoa";
const char* const kOfferedExt = "hoa";
const char* const kFileFilter = "Hole Array (*.hoa)|*.hoa|Hole Array (*.fho)|*.fho||";

// Divided by the zoom in FindHoleAt: at zoom 2 the reach is 6.5 m, at zoom 0.5 it is 26 m.
constexpr float kPickTolerance = 13.0f;  // metres at zoom 1
constexpr float kOccupyReach = 8.0f;     // metres on each axis
// The starting best distance in FindNearestHole; a position farther than this is never chosen,
// whatever maxDistance allows.
constexpr float kNoBest = 99999.0f;
constexpr double kPi = 3.14159265358979323846;
constexpr double kFacingWindow = 1.0471976;  // 60 degrees

// Bits of CUnit::GetCapabilityMask: the first decides which kind of position fits a unit
// (FitsKind), and a unit with either of the other two never occupies one.
constexpr DWORD kDismountAbility = 0x2;
constexpr DWORD kAircraftAbilities = 0x1000 | 0x2000;
// The side whose colours the player's own positions wear.
constexpr int kPlayersColours = 0;

// The difference folded into -pi..pi.
double FoldHalfTurn(double d)
{
    // A non-finite difference is passed through unchanged, and fabs of NaN is never within the
    // facing window, so such a position never matches.
    if (!std::isfinite(d))
        return d;
    // fmod keeps the sign, so the result lies strictly within -2pi..2pi and a single fold is
    // enough. For example, facing 6.0 and heading 0.2 give 5.8, which folds to about -0.48, inside
    // the 60-degree window.
    d = std::fmod(d, 2.0 * kPi);
    if (d < -kPi)
        d += 2.0 * kPi;
    else if (d > kPi)
        d -= 2.0 * kPi;
    return d;
}

// A dismount-capable unit fits only kind 1. Any other unit fits every kind but 1, including a kind
// other than 1 or 2 read from a file.
BOOL FitsKind(const CUnit& unit, const CHole& hole)
{
    const BOOL bDismount = (unit.GetCapabilityMask() & kDismountAbility) != 0;
    return bDismount ? hole.m_nKind == CHole::kDismount : hole.m_nKind != CHole::kDismount;
}
}  // namespace

CHoleArray::CHoleArray() : m_strName(kDefaultName) {}

// Null entries of the source are skipped, so the copy can be shorter and later indices move down.
CHoleArray::CHoleArray(const CHoleArray& other) : TypedObArray<CHole>(), m_strName(other.m_strName)
{
    for (int i = 0; i < other.GetSize(); ++i)
    {
        if (const CHole* pHole = other.GetAt(i))
            Add(new CHole(*pHole));
    }
}

void CHoleArray::Serialize(CArchive& ar)
{
    CObArray::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strName;
    else
        ar >> m_strName;
}

BOOL CHoleArray::Load(CString name, CKDRGameMap* pMap, const CString& strDataDir, int nSide)
{
    // On failure the function returns before the name, the clamp and the markers, so none of them
    // is touched.
    if (!ReadFileAskingForAnother(*this, name, strDataDir, kOfferedExt, kOfferedName,
                                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileFilter))
        return FALSE;
    m_strName = name;
    // Clamping comes before PrepareMarkers, so each marker is made at a position already on the
    // map.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHole* pHole = GetAt(i))
            pHole->ClampToMap(pMap);
    }
    PrepareMarkers(nSide, pMap);
    return TRUE;
}

int CHoleArray::FindHoleAt(float x, float y, const CKDRGameMap* pMap, BOOL bDrawnOnly) const
{
    // With no map, or a zoom that is not positive, the full 13 m tolerance applies.
    const float zoom = pMap != nullptr ? pMap->GetZoom() : 1.0f;
    const float tolerance = zoom > 0.0f ? kPickTolerance / zoom : kPickTolerance;
    int nViewX = kUnset, nViewY = kUnset;
    BOOL bView = FALSE;
    // The marker test is only possible when there is an elevation map and PictureToView succeeds;
    // otherwise only the distance test picks.
    if (pMap != nullptr && pMap->GetElevationMap() != nullptr)
    {
        int px = 0, py = 0;
        pMap->GetElevationMap()->MapToPixel(x, y, &px, &py);
        bView = pMap->PictureToView(px, py, &nViewX, &nViewY) != 0;
    }
    // The search runs backwards because DrawHoles paints in index order, so the last position is
    // the one on top.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        const CHole* pHole = GetAt(i);
        if (pHole == nullptr || (bDrawnOnly && !pHole->IsDrawn()))
            continue;
        // The difference is truncated before the comparison. At zoom 1 a difference of 12.9 m
        // becomes 12 and passes; at zoom 2 a difference of 6.9 m becomes 6, which is below 6.5,
        // and also passes.
        const float dx = std::fabs(std::trunc(pHole->m_fX - x));
        const float dy = std::fabs(std::trunc(pHole->m_fY - y));
        if (dx < tolerance && dy < tolerance)
            return i;
        if (bView && pHole->MarkerContains(nViewX, nViewY))
            return i;
    }
    return kUnset;
}

int CHoleArray::FindHoleAtViewPoint(float x, float y, const CKDRGameMap* pMap) const
{
    return FindHoleAt(x, y, pMap, FALSE);
}

int CHoleArray::FindDrawnHoleAt(float x, float y, const CKDRGameMap* pMap) const
{
    return FindHoleAt(x, y, pMap, TRUE);
}

void CHoleArray::ForgetDrawn()
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHole* pHole = GetAt(i))
            pHole->ForgetDrawn();
    }
}

CTaskOrgArray* CHoleArray::SelectHolesInRect(float x1, float y1, float x2, float y2) const
{
    // The getter reports null entries as absent, so they are never selected.
    return SelectIndicesInRect(GetSize(), x1, y1, x2, y2,
                               [this](int i, float& x, float& y)
                               {
                                   const CHole* pHole = GetAt(i);
                                   if (pHole == nullptr)
                                       return false;
                                   x = pHole->m_fX;
                                   y = pHole->m_fY;
                                   return true;
                               });
}

void CHoleArray::MoveSelected(const CTaskOrgArray* pList, float fromX, float fromY, float toX, float toY,
                              const CKDRGameMap* pMap)
{
    MoveListedBy(pList, fromX, fromY, toX, toY, pMap, [this](int i) { return GetAt(i); });
}

// Only the positions are cleared; the units keep m_bDugIn and m_nDugPosition until ReleaseUnits.
void CHoleArray::ClearOccupants()
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHole* pHole = GetAt(i))
        {
            pHole->m_bOccupied = FALSE;
            pHole->m_nOccupant = kUnset;
        }
    }
}

void CHoleArray::AssignOccupants(CUnitArray* pUnits, CKDRGameMap* /*pMap*/, int nArrayIndex)
{
    // The release comes first, so a unit that has moved off is freed before the positions choose
    // again.
    ReleaseUnits(pUnits);
    TakeOccupants(pUnits, nArrayIndex);
}

void CHoleArray::ReleaseUnits(CUnitArray* pUnits)
{
    // A unit that held a position turns back to its path.
    for (int u = 0; pUnits != nullptr && u < pUnits->GetSize(); ++u)
    {
        CUnit* pUnit = pUnits->GetAt(u);
        if (pUnit == nullptr)
            continue;
        // Only a unit that both was dug in and named a position turns back; every other unit just
        // has both fields reset.
        if (pUnit->m_bDugIn && pUnit->m_nDugPosition != kUnset)
            pUnit->UpdateHeading();
        pUnit->m_bDugIn = FALSE;
        pUnit->m_nDugPosition = kUnset;
    }
}

void CHoleArray::TakeOccupants(CUnitArray* pUnits, int nArrayIndex)
{
    if (pUnits == nullptr)
        return;
    // The units' capabilities follow a new heading through the vehicle types.
    const CPlayService* pPlay = GetPlayService();
    // With no play service the database is null and is passed to SetHeading as it is.
    CKDRDatabase* pDatabase = pPlay != nullptr ? pPlay->GetDatabase() : nullptr;
    // The outer loop runs over positions and the inner over units; the break means each position
    // takes the first qualifying unit in unit-array order.
    for (int i = 0; i < GetSize(); ++i)
    {
        CHole* pHole = GetAt(i);
        if (pHole == nullptr)
            continue;
        for (int u = 0; u < pUnits->GetSize(); ++u)
        {
            CUnit* pUnit = pUnits->GetAt(u);
            if (pUnit == nullptr || !pUnit->IsStoppedByOrder() || pUnit->IsCarried() || pUnit->HasDismounted())
                continue;
            if ((pUnit->GetCapabilityMask() & kAircraftAbilities) != 0)
                continue;
            // The comparisons are negated, so a NaN coordinate fails the reach test. The reach is
            // strict on each axis: a unit 7.9 m east and 3 m north is within it, one exactly 8 m
            // away is not.
            if (!(std::fabs(pUnit->m_fX - pHole->m_fX) < kOccupyReach) ||
                !(std::fabs(pUnit->m_fY - pHole->m_fY) < kOccupyReach) || !FitsKind(*pUnit, *pHole))
                continue;
            pUnit->ClaimDugPosition(i);
            pHole->m_bOccupied = TRUE;
            pHole->m_nOccupant = u;
            pHole->m_nOccupantArray = nArrayIndex;
            pUnit->SetHeading(pHole->m_fFacing, pDatabase);
            break;
        }
    }
}

int CHoleArray::FindNearestHole(float x, float y, float heading, float maxDistance, BOOL bDismount,
                                BOOL bEnabled) const
{
    // When the search is disabled or there are no positions, kUnset is returned before any work.
    if (!bEnabled || GetSize() == 0)
        return kUnset;
    // A position of any kind other than 1 or 2 is never found here.
    const int nWantedKind = bDismount ? CHole::kDismount : CHole::kVehicle;
    float best = kNoBest;
    int nBest = kUnset;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHole* pHole = GetAt(i);
        if (pHole == nullptr || pHole->m_nKind != nWantedKind)
            continue;
        const float d = CKDRGameMap::Distance(x, y, pHole->m_fX, pHole->m_fY);
        // The negated tests also skip a NaN distance.
        if (!(d <= maxDistance) || !(d <= best))
            continue;
        // With facing 0.5 and heading 1.4 the turn is -0.9, which is accepted; with heading 1.6 it
        // is -1.1, which is rejected. A nearer position that fails the window does not lower best,
        // so a farther one inside the window can still win.
        const double dTurn = FoldHalfTurn(static_cast<double>(pHole->m_fFacing) - heading);
        if (std::fabs(dTurn) <= kFacingWindow)
        {
            best = d;
            nBest = i;
        }
    }
    return nBest;
}

void CHoleArray::DrawHoles(CKDRUnits* pUnits, CKDRGameMap* pMap, int nSide, const NeutralGroundTest& isNeutralGround)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CHole* pHole = GetAt(i);
        if (pHole == nullptr)
            continue;
        // The positions are seen whole as the obstacles of their side are:
        // the player's side's, a team-mate's and the neutral ground's, also
        // where the opponent places it; only the opponent's own show where
        // the player sees their occupant.
        if (!players_side::IsSeenWhole(nSide) && !(isNeutralGround && isNeutralGround(i)) &&
            !hole_units::IsInContacts(pUnits, nSide, pHole->m_nOccupant, pHole->m_nOccupantArray))
            continue;
        pHole->Draw(pMap, nSide);
    }
}

void CHoleArray::DrawSelected(const CTaskOrgArray* pList, CKDRGameMap* pMap, int nSide, BOOL bHighlight,
                              const NeutralGroundTest& isNeutralGround)
{
    // A null list does nothing; an entry's m_nUnit is taken as a position index.
    if (pList == nullptr)
        return;
    for (int k = 0; k < pList->GetSize(); ++k)
    {
        // Only the markers are made again here; drawing them is left to DrawHoles.
        if (const CTaskOrg* pEntry = pList->GetAt(k))
            PrepareMarker(pEntry->m_nUnit, nSide, pMap, bHighlight, isNeutralGround);
    }
}

void CHoleArray::PrepareMarkers(int nSide, const CKDRGameMap* pMap, const NeutralGroundTest& isNeutralGround)
{
    // The markers are made unhighlighted.
    for (int i = 0; i < GetSize(); ++i)
        PrepareMarker(i, nSide, pMap, FALSE, isNeutralGround);
}

void CHoleArray::PrepareMarker(int nIndex, int nSide, const CKDRGameMap* pMap, BOOL bHighlight,
                               const NeutralGroundTest& isNeutralGround)
{
    CHole* pHole = GetAt(nIndex);
    if (pHole == nullptr)
        return;
    // The neutral ground is the player's to see as his own on every map:
    // the opponent's copy holds it on the opponent's side only because the
    // other player moves it there.
    const BOOL bNeutralGround = isNeutralGround && isNeutralGround(nIndex);
    pHole->PrepareMarker(bNeutralGround ? kPlayersColours : nSide, pMap, bHighlight);
}

BOOL CHoleArray::EditSelected(const CTaskOrgArray* pList)
{
    // The first selected position sets the dialog's starting facing and kind; only the facing is
    // written back, so every position keeps its kind.
    const CTaskOrg* pFirstEntry = pList != nullptr ? pList->GetAt(0) : nullptr;
    const CHole* pFirst = pFirstEntry != nullptr ? GetAt(pFirstEntry->m_nUnit) : nullptr;
    if (pFirst == nullptr)
        return FALSE;
    CHoleDlg dialog;
    dialog.m_fFacing = pFirst->m_fFacing;
    dialog.m_nKind = pFirst->m_nKind;
    dialog.m_bSeveral = TRUE;
    // Cancel leaves every facing as it was.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    for (int k = 0; k < pList->GetSize(); ++k)
    {
        const CTaskOrg* pEntry = pList->GetAt(k);
        if (CHole* pHole = pEntry != nullptr ? GetAt(pEntry->m_nUnit) : nullptr)
            pHole->m_fFacing = dialog.m_fFacing;
    }
    return TRUE;
}
