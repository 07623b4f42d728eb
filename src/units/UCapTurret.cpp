/*
 * A unit's turret capability: it holds the turret's own weapons, a nested array of further
 * capabilities, a damage list, a current direction and an offset from the hull heading, plus a
 * remembered target. Most events are passed to the nested capabilities after the turret updates
 * its own state. When aiming, on heading changes and when drawing, the turret hands down its own
 * direction as the heading the nested capabilities see. Loading counts nesting depth per thread so
 * that deeply nested turrets in a file are rejected. The turret sprite is rebuilt on each attach;
 * the direction arrow is loaded on first use.
 */
#include "units/UCapTurret.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "database/Damage.h"
#include "database/DatabaseSupport.h"
#include "database/KDRDatabase.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "database/VCapTurret.h"
#include "database/Vehicle.h"
#include "database/VehicleWeapon.h"
#include "orders/RecordIO.h"
#include "platform/ui/Display.h"
#include "orders/NodeOrder.h"
#include "units/UCapIndirectFire.h"
#include "units/Unit.h"
#include "units/UnitAngles.h"
#include "units/UnitWeapon.h"

// Registers the class with the archive machinery under schema 1, so a default-constructed turret
// can be created and then filled by Serialize.
IMPLEMENT_SERIAL(CUCapTurret, CUnitCapability, 1)

using record::SerializeValue;
using record::SerializeWord;

namespace
{
// How deep the turret being read lies inside other turrets.
thread_local int t_nLoadDepth = 0;

// Raises the load depth for one scope and lowers it in the destructor, so the count stays right
// even when ThrowBadFormat leaves Serialize by an exception.
struct CNestingGuard
{
    CNestingGuard() { ++t_nLoadDepth; }
    ~CNestingGuard() { --t_nLoadDepth; }
    CNestingGuard(const CNestingGuard&) = delete;
    CNestingGuard& operator=(const CNestingGuard&) = delete;
};
}  // namespace

// Used when loading from an archive: the three arrays start empty and Serialize fills them.
CUCapTurret::CUCapTurret()
    : m_pWeapons(new CUnitWeaponArray), m_pSubCaps(new CUnitCapArray), m_pDamage(new CDamageArray)
{
}

// Builds weapons from the turret's mounts and nested capabilities from its capability list; with
// no database, nullptr is passed as the weapon table.
CUCapTurret::CUCapTurret(CVCapTurret* pVehicleCap, CKDRDatabase* pDatabase)
    : m_pWeapons(
          new CUnitWeaponArray(pVehicleCap->GetMounts(), pDatabase != nullptr ? pDatabase->GetWeaponArray() : nullptr)),
      m_pSubCaps(new CUnitCapArray(pVehicleCap->GetCapabilities(), pDatabase)),
      m_pDamage(new CDamageArray)
{
}

// The turret owns all five pointers, including the lazily loaded arrow and the sprite rebuilt on
// each attach.
CUCapTurret::~CUCapTurret()
{
    delete m_pArrow;
    delete m_pSprite;
    delete m_pDamage;
    delete m_pSubCaps;
    delete m_pWeapons;
}

void CUCapTurret::Serialize(CArchive& ar)
{
    // The guard spans the whole body, so a turret read through m_pSubCaps->Serialize sees a depth
    // one higher; the outermost turret is at depth 1. Only loading is limited, not storing.
    CNestingGuard guard;
    if (ar.IsLoading() && t_nLoadDepth > MAX_NESTING)
        ThrowBadFormat(ar);
    // The order of these steps is the record layout; storing and loading must run through it
    // identically.
    m_pWeapons->Serialize(ar);
    m_pSubCaps->Serialize(ar);
    m_pDamage->Serialize(ar);
    SerializeValue(ar, m_fDirection);
    SerializeWord(ar, m_nTargetUnit);
    SerializeWord(ar, m_nTargetArray);
    SerializeWord(ar, m_nTargetKind);
    SerializeWord(ar, m_nStoredValue);
    SerializeValue(ar, m_fOffset);
}

// The icon of a turret that carries nothing with an icon of its own is no
// icon at all, so that the unit's later capabilities still have their say.
CString CUCapTurret::GetUnidentifiedName() const { return m_pSubCaps->FindUnidentifiedName(); }

CString CUCapTurret::GetUnidentifiedBitmap() const { return m_pSubCaps->FindUnidentifiedBitmap(); }

// Searches only the nested capabilities, never the turret itself.
CUnitCapability* CUCapTurret::FindCapability(DWORD dwType) { return m_pSubCaps->FindCapability(dwType); }

DWORD CUCapTurret::GetFlagMask() const { return m_pSubCaps->GetTypeMask(); }

// ---------------------------------------------------------------------------
// Operations passed on to the mounted capabilities

namespace
{
const char* const TURRET_ARROW = "Turret Direction Arrow Green";
// Marks an absent arc bound for OnHeadingChanged.
constexpr int NO_ARC = kUnset;
}  // namespace

void CUCapTurret::AddMenuItems(CMenu* pMenu) { m_pSubCaps->AddMemberMenuItems(pMenu); }
void CUCapTurret::OnMove(CKDRDatabase* pDatabase, int nVehicle) { m_pSubCaps->OnMove(pDatabase, nVehicle); }
void CUCapTurret::OnStop(CKDRDatabase* pDatabase, int nVehicle) { m_pSubCaps->OnStop(pDatabase, nVehicle); }

void CUCapTurret::OnDestroyed(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nCause1, int nCause2, int nCause3)
{
    m_pSubCaps->OnDestroyed(pUnits, pDatabase, nCause1, nCause2, nCause3);
}

int CUCapTurret::OnSideChanged(int nSide)
{
    m_pSubCaps->OnSideChanged(nSide);
    // Reports 1 whatever the nested capabilities did.
    return 1;
}

CObject* CUCapTurret::GetBreachTarget(CKDRObstacles* pObstacles)
{
    for (int i = 0; i < m_pSubCaps->GetSize(); ++i)
    {
        CUnitCapability* pCap = m_pSubCaps->GetAt(i);
        // Null entries are skipped; the first target found in array order wins.
        if (CObject* pTarget = pCap != nullptr ? pCap->GetBreachTarget(pObstacles) : nullptr)
            return pTarget;
    }
    return nullptr;
}

void CUCapTurret::OnObstacleDeleted(int nSide, int nIndex) { m_pSubCaps->OnObstacleDeleted(nSide, nIndex); }

BOOL CUCapTurret::OnPathAssigned(float x, float y, CKDRDatabase* pDatabase, CKDRGameMap* pMap, int nPassOn)
{
    // Dropping the target lets later heading changes re-aim the turret, since OnHeadingChanged
    // only aims when no target is held.
    m_nTargetUnit = kUnset;
    return m_pSubCaps->OnPathAssigned(x, y, pDatabase, pMap, nPassOn);
}

void CUCapTurret::OnFormationNode(int nValue)
{
    // With no offset the turret follows the hull heading again on the next heading change.
    m_fOffset = NO_OFFSET;
    m_pSubCaps->OnFormationNode(nValue);
}

void CUCapTurret::ApplyViewSetting(float fScale)
{
    if (m_pSprite != nullptr)
        m_pSprite->SetScale(fScale);
    m_pSubCaps->ApplyViewSetting(fScale);
}

BOOL CUCapTurret::HitTest(int x, int y)
{
    // The sprite counts only once it has been loaded and actually drawn; otherwise only the nested
    // capabilities are tested.
    if (m_bSpriteDrawn && m_bSpriteLoaded && m_pSprite != nullptr && m_pSprite->HitTest(x, y))
        return TRUE;
    return m_pSubCaps->HitTest(x, y);
}

void CUCapTurret::ForgetDrawnPictures()
{
    // HitTest ignores the sprite until the next Draw puts it on the back surface.
    m_bSpriteDrawn = FALSE;
    m_pSubCaps->ForgetDrawnPictures();
}

void CUCapTurret::GetWeaponLines(CStringList& lines, CVehicle* pVehicle, CKDRDatabase* pDatabase)
{
    m_pSubCaps->GetWeaponLines(lines, pVehicle, pDatabase);
    // Nested capabilities' lines come first, then this turret's own weapons.
    m_pWeapons->ListWeapons(lines, pVehicle, pDatabase, TRUE);
}

void CUCapTurret::AddWeaponsToList(int nVehicle, CUnitWeaponArray* pList, CKDRDatabase* pDatabase, int nDepth)
{
    m_pSubCaps->AddWeaponsToList(nVehicle, pList, pDatabase, nDepth);
    m_pWeapons->AddInEngagementOrder(nVehicle, pList, pDatabase, nDepth != 0);
}

void CUCapTurret::ResetForDeployment(int nValue, CKDRDatabase* pDatabase, CUnit* pUnit)
{
    // Without a unit the weapons are kept as they are; the nested capabilities are still reset.
    if (pUnit != nullptr)
        m_pWeapons->BuildFromVehicle(pUnit->m_nVehicle, pDatabase, TRUE);
    m_pSubCaps->ResetForDeployment(nValue, pDatabase, pUnit);
}

void CUCapTurret::Reset(float fHeading, int nValue1, int nValue2)
{
    m_fDirection = fHeading;
    m_nTargetUnit = kUnset;
    m_nTargetArray = kUnset;
    m_nTargetKind = kUnset;
    m_nStoredValue = 0;
    m_fOffset = NO_OFFSET;
    delete m_pDamage;
    // Damage is discarded by replacing the array rather than clearing it.
    m_pDamage = new CDamageArray;
    m_pWeapons->ResetTimers();
    m_pSubCaps->Reset(fHeading, nValue1, nValue2);
}

BOOL CUCapTurret::ReceiveAmmunition(CUnitCapability* pCarrier, CVehicle* pVehicle, CKDRDatabase* pDatabase)
{
    BOOL bTook = FALSE;
    // Only a direct-fire ammunition carrier refills the turret's own weapons, matched against the
    // mounts of the vehicle's turret.
    if (pCarrier != nullptr && pCarrier->GetType() == VCAP_DF_AMMO_CARRIER)
    {
        const CVCapTurret* pTurret = pVehicle != nullptr ? CUnitWeaponArray::FindVehicleTurret(pVehicle) : nullptr;
        if (pTurret != nullptr)
            bTook = m_pWeapons->ResupplyFrom(pCarrier, pTurret->GetMounts(), pDatabase);
    }
    // The nested capabilities are asked even when the turret already took ammunition, so both may
    // take some; the result is TRUE if either did.
    const BOOL bSubTook = m_pSubCaps->ReceiveAmmunition(pCarrier, pVehicle, pDatabase);
    return bTook || bSubTook;
}

BOOL CUCapTurret::AttachVehicleCapability(CVehicleCapability* pVehicleCap, CKDRDatabase* pDatabase,
                                          CVehicle* pVehicle)
{
    // A new picture keeps the size the view gave the old one (1 at first),
    // as a rotor's does: a unit re-binds its capabilities whenever its
    // picture changes during play (a contact identified, a ramp closed),
    // and a turret at full size would dwarf its hull until the next zoom.
    const float fScale = m_pSprite != nullptr ? m_pSprite->GetScale() : 1.0f;
    delete m_pSprite;
    m_pSprite = nullptr;
    m_bSpriteLoaded = FALSE;
    // The new picture stands nowhere until a paint places and draws it.
    m_bSpriteDrawn = FALSE;
    auto* pTurret = dynamic_cast<CVCapTurret*>(pVehicleCap);
    CPieceArray* pPieces = pDatabase != nullptr ? pDatabase->GetPieceArray() : nullptr;
    if (pTurret != nullptr && pPieces != nullptr)
    {
        // A negative index means the piece name was not found.
        const int nPiece = pPieces->FindPiece(pTurret->m_strPiece);
        CPiece* pPiece = nPiece >= 0 ? pPieces->GetPiece(nPiece) : nullptr;
        if (CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr)
        {
            pSheet->SetColorKey(DDColorMatch(pSheet, SPRITE_COLOR_KEY));
            m_pSprite = new CSprite(pSheet);
            m_pSprite->SetScale(fScale);
            m_bSpriteLoaded = TRUE;
        }
    }
    // The nested capabilities are re-attached whether or not a sprite was made.
    m_pSubCaps->AttachToVehicle(pVehicle, pDatabase, TRUE);
    // A turret that names no piece has no picture to miss.
    return m_bSpriteLoaded || (pTurret != nullptr && pTurret->m_strPiece.IsEmpty());
}

BOOL CUCapTurret::Validate(CVehicle* pVehicle, CVehicleCapability* pVehicleCap, CKDRDatabase* pDatabase,
                           CString& report)
{
    auto* pTurret = dynamic_cast<CVCapTurret*>(pVehicleCap);
    if (pTurret == nullptr)
        return FALSE;
    // Aligned nested capabilities end the check at once. Otherwise the weapons are rebuilt if
    // their count no longer matches the mounts, and the check still fails.
    if (m_pSubCaps->CheckAlignment(pVehicle, pTurret->GetCapabilities(), pDatabase, report))
        return TRUE;
    if (m_pWeapons->GetSize() != pTurret->GetMounts()->GetSize())
        RebuildWeapons(pVehicle, pDatabase);
    return FALSE;
}

void CUCapTurret::RebuildWeapons(CVehicle* pVehicle, CKDRDatabase* pDatabase)
{
    const CVCapTurret* pTurret = pVehicle != nullptr ? CUnitWeaponArray::FindVehicleTurret(pVehicle) : nullptr;
    if (pTurret == nullptr || pDatabase == nullptr)
        return;
    auto* pWeapons = new CUnitWeaponArray(pTurret->GetMounts(), pDatabase->GetWeaponArray());
    delete m_pWeapons;
    m_pWeapons = pWeapons;
}

void CUCapTurret::OnUnitDeleted(int nOwnSide, int nKind, int nArray, int nUnit)
{
    // A target matches when the kind agrees and, for kinds other than 0, the array too. Deleting
    // the target or the whole array (nUnit kUnset) clears it; deleting a lower index shifts it
    // down, e.g. target 5 with unit 2 deleted becomes 4.
    if (m_nTargetUnit >= 0 && nKind == m_nTargetKind && (nKind == 0 || nArray == m_nTargetArray))
    {
        if (nUnit == kUnset || nUnit == m_nTargetUnit)
        {
            m_nTargetUnit = kUnset;
            m_nTargetArray = kUnset;
            m_nTargetKind = kUnset;
        }
        else if (nUnit >= 0 && nUnit < m_nTargetUnit)
        {
            --m_nTargetUnit;
        }
    }
    m_pSubCaps->OnUnitDeleted(nOwnSide, nKind, nArray, nUnit);
}

// ---------------------------------------------------------------------------
// Aiming

void CUCapTurret::AimAt(CVehicle* pVehicle, float fHullHeading, float fBearing, BOOL bReset)
{
    BOOL bPassReset = bReset;
    // Aiming straight along the hull counts as a reset and is passed down as one.
    if (fBearing == fHullHeading)
    {
        bPassReset = TRUE;
        m_fOffset = NO_OFFSET;
        m_fDirection = fHullHeading;
    }
    else if (bReset)
    {
        m_fOffset = NO_OFFSET;
        m_fDirection = fHullHeading;
    }
    else if (const CVCapTurret* pTurret =
                 pVehicle != nullptr ? CUnitWeaponArray::FindVehicleTurret(pVehicle) : nullptr)
    {
        // d is the bearing relative to the hull; zero or above is checked against the right limit,
        // below zero against the left. A negative limit, in mils, leaves that side free.
        const double b = FoldAngle(fBearing);
        double d = FoldAngle(b - fHullHeading);
        double direction = b;
        if (d >= 0.0 && pTurret->m_nRightLimit >= 0)
        {
            const double right = pTurret->m_nRightLimit * RADIANS_PER_MIL;
            if (d > right)
            {
                // Pulls the direction back by the overshoot: with d = right + 0.2 rad the turret
                // stops 0.2 rad short of the bearing and the offset is clamped to the limit.
                direction = b - (d - right);
                d = right;
            }
        }
        else if (d < 0.0 && pTurret->m_nLeftLimit >= 0)
        {
            const double left = pTurret->m_nLeftLimit * RADIANS_PER_MIL;
            if (-d > left)
            {
                // Mirror of the right case: the turret is turned back toward the hull by the
                // amount past the left limit.
                direction = -d - left + b;
                d = -left;
            }
        }
        m_fDirection = static_cast<float>(direction);
        m_fOffset = static_cast<float>(d);
    }
    // The nested capabilities treat the turret's direction as their hull heading. If no turret is
    // found, the previous direction is passed.
    m_pSubCaps->AimAt(pVehicle, m_fDirection, fBearing, bPassReset);
}

void CUCapTurret::OnHeadingChanged(CVehicle* pVehicle, float fHeading, CKDRDatabase* pDatabase, int nArcFrom,
                                   int nArcTo)
{
    // A held target, including a fire mission, keeps the turret where it is.
    if (m_nTargetUnit == kUnset)
    {
        double wanted = fHeading;
        if (m_fOffset != NO_OFFSET)
            wanted += m_fOffset;
        // A given arc replaces the hull-relative aim with the arc's middle as an absolute bearing.
        // With T = MILS_PER_TURN, from 0.75T and to 0.25T average 0.5T; since from > to the arc
        // wraps, so half a turn is added, giving T, which the loops fold to 0.
        if (nArcFrom != NO_ARC && nArcTo != NO_ARC)
        {
            double middle = (nArcFrom + nArcTo) * 0.5;
            if (nArcFrom > nArcTo)
                middle += MILS_PER_TURN / 2;
            while (middle > MILS_PER_TURN / 2)
                middle -= MILS_PER_TURN;
            while (middle < -MILS_PER_TURN / 2)
                middle += MILS_PER_TURN;
            wanted = middle * RADIANS_PER_MIL;
        }
        AimAt(pVehicle, fHeading, static_cast<float>(wanted), FALSE);
    }
    m_pSubCaps->OnHeadingChanged(pVehicle, m_fDirection, pDatabase, nArcFrom, nArcTo);
}

DWORD CUCapTurret::Update(int nVehicle, int nElapsed, CTimeSpan timeNow, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                          int nPass1, int nPass2, CUnit* pUnit, int nPass3, int nPass4, int nPass5)
{
    CVehicle* pVehicle = pDatabase != nullptr ? pDatabase->GetVehicle(nVehicle) : nullptr;
    if (pUnit == nullptr || pVehicle == nullptr)
        return 0;
    // Weapon timers run down before the nested capabilities update, and only when both unit and
    // vehicle exist.
    m_pWeapons->CountDown(nElapsed);
    DWORD dwFlags =
        m_pSubCaps->Update(nVehicle, nElapsed, timeNow, pMap, pDatabase, nPass1, nPass2, pUnit, nPass3, nPass4, nPass5);
    if (dwFlags & FLAG_FIRING_BEARING)
    {
        // A firing bearing points the turret along the indirect-fire azimuth without limit checks
        // and marks a fire-mission target so heading changes leave it.
        if (const auto* pFire = dynamic_cast<const CUCapIndirectFire*>(m_pSubCaps->FindCapability(VCAP_INDIRECT_FIRE)))
        {
            m_nTargetUnit = FIRE_MISSION_TARGET;
            m_fDirection = pFire->m_fAzimuth;
        }
    }
    if (dwFlags & FLAG_RELEASE)
    {
        m_nTargetUnit = kUnset;
        // On release the turret re-aims from the unit's heading with no arc.
        OnHeadingChanged(pVehicle, pUnit->m_fHeading, pDatabase, NO_ARC, NO_ARC);
    }
    // Both signals are consumed here and not reported upward; only the low 16 bits are returned.
    dwFlags &= ~(FLAG_FIRING_BEARING | FLAG_RELEASE);
    return dwFlags & 0xFFFF;
}

// ---------------------------------------------------------------------------
// Pictures

void CUCapTurret::UpdateSprite(int, CKDRDatabase*, CKDRGameMap* pMap, float x, float y, float, float)
{
    if (m_pSprite == nullptr || pMap == nullptr)
        return;
    // Without an elevation map the map coordinates are simply truncated to pixels.
    int px = static_cast<int>(x);
    int py = static_cast<int>(y);
    if (CElevationMap* pElevation = pMap->GetElevationMap())
        pElevation->MapToPixel(x, y, &px, &py);
    m_pSprite->SetMapPosition(px, py, pMap->GetMapPicture());
    const CFrameSurface* pSheet = m_pSprite->GetSheet();
    // The frame follows the turret's direction; the passed heading and scale are ignored.
    m_pSprite->SetFrame(CUnit::FrameForHeading(m_fDirection, pSheet != nullptr ? pSheet->GetFrameCount() : 0));
}

void CUCapTurret::Draw(int nVehicle, CKDRDatabase* pDatabase, CKDRGameMap* pMap, float x, float y, float fScale,
                       BOOL bVisible, BOOL bSecondPicture, float fHeading)
{
    // The second picture skips the turret sprite but still draws the nested capabilities.
    if (!bSecondPicture && m_pSprite != nullptr && pMap != nullptr)
    {
        UpdateSprite(nVehicle, pDatabase, pMap, x, y, fHeading, fScale);
        CDisplay* pDisplay = pMap->GetDisplay();
        if (pDisplay != nullptr && pDisplay->GetBackSurface() != nullptr)
        {
            m_pSprite->Draw(pDisplay->GetBackSurface());
            // Marked drawn only once it reaches the back surface, which HitTest relies on.
            m_bSpriteDrawn = TRUE;
        }
    }
    m_pSubCaps->Draw(nVehicle, pDatabase, pMap, x, y, fScale, bVisible, bSecondPicture, m_fDirection);
}

void CUCapTurret::DrawMarker(CKDRGameMap* pMap, float x, float y)
{
    // Loading is tried once; a failed load leaves m_pArrow null and is not retried.
    if (!m_bArrowLoaded)
    {
        m_pArrow = LoadCatalogueSprite(TURRET_ARROW);
        m_bArrowLoaded = TRUE;
    }
    if (m_pArrow == nullptr)
        return;
    const CFrameSurface* pSheet = m_pArrow->GetSheet();
    m_pArrow->SetFrame(CUnit::FrameForHeading(m_fDirection, pSheet != nullptr ? pSheet->GetFrameCount() : 0));
    DrawSpriteAtMapPoint(m_pArrow, x, y, pMap);
}
