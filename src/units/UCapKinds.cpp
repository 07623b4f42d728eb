/*
 * Stores and restores the plain state of each unit capability kind, and gives the marked kinds one
 * shared marker sprite. A marked kind loads its sprite from the symbol catalogue when it is built.
 * Each pass, PlaceMarker sizes and positions the sprite and BlitMarker draws it and records the
 * draw. HitTestMarker answers only for a marker drawn since ForgetDrawnPictures last cleared that
 * record. The observer's path, move, reset, side and deletion events all end in DropTarget, the
 * one place its target is cleared.
 */
#include "units/UCapKinds.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "database/KDRDatabase.h"
#include "database/VCapKinds.h"
#include "database/Vehicle.h"
#include "orders/NodeOrder.h"
#include "orders/RecordIO.h"
#include "platform/ui/Display.h"
#include "units/CarriedUnit.h"
#include "units/Unit.h"
#include "units/UnitMarkers.h"

#include <cmath>

// Each kind is registered for archiving at schema 1; the engineer names CUCapBreacher as its base,
// which matches its Serialize writing the breacher's fields first.
IMPLEMENT_SERIAL(CUCapDismount, CUnitCapability, 1)
IMPLEMENT_SERIAL(CUCapPersonnelCarrier, CUnitCapability, 1)
IMPLEMENT_SERIAL(CUCapEmplace, CUnitCapability, 1)
IMPLEMENT_SERIAL(CUCapBreacher, CUnitCapability, 1)
IMPLEMENT_SERIAL(CUCapEngineer, CUCapBreacher, 1)
IMPLEMENT_SERIAL(CUCapObserver, CUnitCapability, 1)
IMPLEMENT_SERIAL(CUCapFDC, CUnitCapability, 1)
IMPLEMENT_SERIAL(CUCapSmoker, CUnitCapability, 1)
IMPLEMENT_SERIAL(CUCapFixedWing, CUnitCapability, 1)
IMPLEMENT_SERIAL(CUCapRotaryWing, CUnitCapability, 1)
IMPLEMENT_SERIAL(CUCapMineLayer, CUnitCapability, 1)

using record::SerializeFlag;
using record::SerializeValue;
using record::SerializeWord;

namespace
{
// Catalogue names the riding kinds load their markers by; a name the catalogue lacks leaves the
// kind without a marker.
const char* const DISMOUNT_MARKER = "Dismount Mounting Grey";
// A carrier shows its mounting marker only while a team boards.
const char* const CARRIER_MARKER = "Carrier Dismounting Grey";
}  // namespace

// m_pMarker is declared before m_bMarkerLoaded, so it is already set when the second initializer
// tests it.
CUCapMarked::CUCapMarked(const char* markerName)
    : m_pMarker(LoadCatalogueSprite(markerName)), m_bMarkerLoaded(m_pMarker != nullptr)
{
}

// The marker is owned, so it is deleted with the kind.
CUCapMarked::~CUCapMarked() { delete m_pMarker; }

void CUCapMarked::PlaceMarker(CKDRGameMap* pMap, float x, float y, float fZoom)
{
    // Without a marker or a map, the sprite keeps its last scale and position.
    if (m_pMarker == nullptr || pMap == nullptr)
        return;
    const CFrameSurface* pSheet = m_pMarker->GetSheet();
    // A marker without a sheet counts as 0 wide, so its scale is whatever FunctionCircleScale
    // gives for 0.
    const int nWidth = pSheet != nullptr ? pSheet->GetFrameWidth() : 0;
    m_pMarker->SetScale(
        unit_markers::FunctionCircleScale(static_cast<float>(nWidth) * unit_markers::PIECE_WIDTH_SCALE * fZoom));
    // Truncated map coordinates are the fallback; with an elevation map, MapToPixel is handed px
    // and py to fill in.
    int px = static_cast<int>(x);
    int py = static_cast<int>(y);
    if (CElevationMap* pElevation = pMap->GetElevationMap())
        pElevation->MapToPixel(x, y, &px, &py);
    m_pMarker->SetMapPosition(px, py, pMap->GetMapPicture());
}

void CUCapMarked::BlitMarker(CKDRGameMap* pMap)
{
    CDisplay* pDisplay = pMap != nullptr ? pMap->GetDisplay() : nullptr;
    // The drawn flag is set only after a real draw on a back surface, so a skipped draw leaves the
    // marker unpressable.
    if (m_pMarker != nullptr && pDisplay != nullptr && pDisplay->GetBackSurface() != nullptr)
    {
        m_pMarker->Draw(pDisplay->GetBackSurface());
        m_bMarkerDrawn = TRUE;
    }
}

// A marker that was placed but not drawn in this paint answers no hit, even if its sprite covers
// the point.
BOOL CUCapMarked::HitTestMarker(int x, int y) const
{
    return m_bMarkerDrawn && m_pMarker != nullptr && m_pMarker->HitTest(x, y);
}

void CUCapMarked::ForgetDrawnPictures() { m_bMarkerDrawn = FALSE; }

// The old sprite is deleted before loading, so a failed load leaves no marker and m_bMarkerLoaded
// FALSE; clearing the drawn flag keeps the old screen place from answering for the new marker.
void CUCapMarked::ReplaceMarker(const char* markerName)
{
    delete m_pMarker;
    m_pMarker = LoadCatalogueSprite(markerName);
    m_bMarkerLoaded = m_pMarker != nullptr;
    m_bMarkerDrawn = FALSE;
}

// ---------------------------------------------------------------------------

CUCapDismount::CUCapDismount() : CUCapMarked(DISMOUNT_MARKER) {}

// The order of these calls is the stored form, so reordering or inserting a field changes what
// existing archives read back.
void CUCapDismount::Serialize(CArchive& ar)
{
    SerializeValue(ar, m_timeMount);
    SerializeWord(ar, m_nCarrierUnit);
    SerializeWord(ar, m_nCarrierArray);
    SerializeWord(ar, m_nCarrierKind);
    SerializeFlag(ar, m_bDismounted);
}

// ---------------------------------------------------------------------------

CUCapPersonnelCarrier::CUCapPersonnelCarrier()
    : CUCapMarked(CARRIER_MARKER), m_pPassengers(new TypedObArray<CCarriedUnit>)
{
}

CUCapPersonnelCarrier::~CUCapPersonnelCarrier() { delete m_pPassengers; }

void CUCapPersonnelCarrier::Serialize(CArchive& ar)
{
    // The passengers come first, through the array's own Serialize; m_bFreeBoarding is
    // deliberately left out.
    m_pPassengers->Serialize(ar);
    SerializeFlag(ar, m_bDismounting);
    SerializeFlag(ar, m_bMounting);
    SerializeFlag(ar, m_bOpen);
    SerializeWord(ar, m_nDismountLeft);
    SerializeWord(ar, m_nMountLeft);
    SerializeWord(ar, m_nRampLeft);
    SerializeWord(ar, m_nMountingUnit);
    SerializeWord(ar, m_nMountingArray);
    SerializeWord(ar, m_nMountingKind);
    SerializeValue(ar, m_fPlaceAngle);
    SerializeValue(ar, m_fPlaceStep);
    SerializeFlag(ar, m_bDismountOnContact);
}

// ---------------------------------------------------------------------------

void CUCapEmplace::Serialize(CArchive& ar)
{
    SerializeFlag(ar, m_bEmplaced);
    SerializeWord(ar, m_nEmplaceLeft);
    SerializeFlag(ar, m_bEmplacing);
    SerializeWord(ar, m_nDisplaceLeft);
    SerializeFlag(ar, m_bDisplacing);
    SerializeFlag(ar, m_bDoNotEmplace);
}

// ---------------------------------------------------------------------------

void CUCapBreacher::Serialize(CArchive& ar)
{
    SerializeWord(ar, m_nLane);
    SerializeWord(ar, m_nObstacle);
    SerializeWord(ar, m_nObstacleSide);
    SerializeValue(ar, m_fBreachDirection);
    SerializeFlag(ar, m_bBreaching);
}

void CUCapEngineer::Serialize(CArchive& ar)
{
    // The base fields go first, so an engineer's record begins with a full breacher record.
    CUCapBreacher::Serialize(ar);
    SerializeFlag(ar, m_bWholeObstacle);
    SerializeWord(ar, m_nBreachesLeft);
    SerializeWord(ar, m_nBreachLeft);
}

// ---------------------------------------------------------------------------

void CUCapObserver::Serialize(CArchive& ar)
{
    SerializeWord(ar, m_nTargetUnit);
    SerializeWord(ar, m_nTargetArray);
    SerializeWord(ar, m_nTargetKind);
    SerializeValue(ar, m_dwTargetX);
    SerializeValue(ar, m_dwTargetY);
    SerializeFlag(ar, m_bObserving);
    SerializeFlag(ar, m_bPointTarget);
    SerializeFlag(ar, m_bStoredFlag);
    SerializeWord(ar, m_nStoredValue);
}

// Observing a unit clears the point-target flag but leaves the stored target coordinates as they
// were.
void CUCapObserver::Observe(int nUnit, int nArray, int nKind)
{
    m_nTargetUnit = nUnit;
    m_nTargetArray = nArray;
    m_nTargetKind = nKind;
    m_bObserving = TRUE;
    m_bPointTarget = FALSE;
}

// Clears the unit address and the point target and stored value together, so no trace of the old
// target survives.
void CUCapObserver::DropTarget()
{
    m_nTargetUnit = kUnset;
    m_nTargetArray = kUnset;
    m_nTargetKind = kUnset;
    m_dwTargetX = 0;
    m_dwTargetY = 0;
    m_bObserving = FALSE;
    m_bPointTarget = FALSE;
    m_bStoredFlag = FALSE;
    m_nStoredValue = 0;
}

// The arguments are ignored; any new path drops the target.
BOOL CUCapObserver::OnPathAssigned(float, float, CKDRDatabase*, CKDRGameMap*, int)
{
    DropTarget();
    return TRUE;
}

void CUCapObserver::OnMove(CKDRDatabase*, int) { DropTarget(); }

void CUCapObserver::Reset(float, int, int) { DropTarget(); }

// Drops the target only if a unit or point is held and the new side equals the target's kind:
// target kind 1, turning to side 1 drops it, turning to side 2 keeps it.
int CUCapObserver::OnSideChanged(int nSide)
{
    if ((m_nTargetUnit != kUnset || m_bPointTarget) && nSide == m_nTargetKind)
        DropTarget();
    return 1;
}

void CUCapObserver::OnUnitDeleted(int, int nKind, int nArray, int nUnit)
{
    // Kind 0 matches in any array; for other kinds the array must also match.
    if (m_nTargetUnit == kUnset || nKind != m_nTargetKind || (nKind != 0 && nArray != m_nTargetArray))
        return;
    // kUnset means the whole array went, so the target goes too. Otherwise, with the target at
    // index 5, deleting unit 2 moves it to 4 and deleting unit 7 leaves it at 5.
    if (nUnit == kUnset || nUnit == m_nTargetUnit)
        DropTarget();
    else if (nUnit < m_nTargetUnit)
        --m_nTargetUnit;
}

// ---------------------------------------------------------------------------

void CUCapSmoker::Serialize(CArchive& ar)
{
    SerializeWord(ar, m_nReleaseLeft);
    SerializeWord(ar, m_nSmokeLeft);
    SerializeFlag(ar, m_bSmoking);
}

// ---------------------------------------------------------------------------

void CUCapFixedWing::Serialize(CArchive& ar)
{
    SerializeWord(ar, m_nAltitude);
    SerializeWord(ar, m_nHeight);
    SerializeValue(ar, m_fStationX);
    SerializeValue(ar, m_fStationY);
}

// ---------------------------------------------------------------------------

CUCapRotaryWing::~CUCapRotaryWing() { delete m_pRotor; }

void CUCapRotaryWing::Serialize(CArchive& ar)
{
    // Only the numbers are stored; the rotor sprite is made again when the vehicle capability is
    // attached.
    SerializeWord(ar, m_nAltitude);
    SerializeWord(ar, m_nHeight);
    SerializeWord(ar, m_nRotorFrame);
}

// ---------------------------------------------------------------------------

void CUCapMineLayer::Serialize(CArchive& ar)
{
    SerializeWord(ar, m_nDeployLeft);
    SerializeWord(ar, m_nMinefieldsLeft);
    SerializeValue(ar, m_fTargetX);
    SerializeValue(ar, m_fTargetY);
    SerializeFlag(ar, m_bDeploying);
    SerializeValue(ar, m_timeDeploy);
}

