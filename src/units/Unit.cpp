/*
 * Builds, frees and stores the unit, binds it to its vehicle type's picture, places it and its
 * path, answers hit tests, picks its picture frame and sets a few fire-control values. The
 * constructor makes every owned array and a first picture, and the destructor frees all of them.
 * Serialize reads and writes through the same sequence, so the arrays and fields keep one order in
 * both directions. After a load AttachVehicle must run to make the picture again. Hit tests count
 * only what the current paint drew, which ForgetDrawnPictures resets at each paint's start.
 */
#include "units/Unit.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "database/Damage.h"
#include "database/KDRDatabase.h"
#include "database/Piece.h"
#include "orders/NodeArray.h"
#include "orders/RecordIO.h"
#include "orders/UnitOrderArray.h"
#include "platform/ui/Display.h"
#include "units/UCapKinds.h"
#include "units/UnitCapability.h"
#include "units/UnitCapsRead.h"
#include "units/UnitRefArray.h"
#include "units/UnitWeapon.h"

#include <cmath>
#include <numbers>

IMPLEMENT_SERIAL(CUnit, CObject, 1)

CUnit::CUnit()
    : m_pWeapons(new CUnitWeaponArray),
      m_pCapabilities(new CUnitCapArray),
      m_pDamage(new CDamageArray),
      m_pOrders(new CUnitOrderArray),
      m_pOrders2(new CUnitOrderArray),
      m_pPath(new CNodeArray),
      m_pContacts(new CUnitRefArray),
      m_pSprite(new CSprite)
{
}

// Members that are still null here (the extra pictures, the order icon, or a picture dropped by a
// failed attach) are fine to delete.
CUnit::~CUnit()
{
    delete m_pSprite;
    delete m_pSprite2;
    delete m_pSprite3;
    delete m_pSprite4;
    delete m_pOrderIcon;
    delete m_pWeapons;
    delete m_pCapabilities;
    delete m_pDamage;
    delete m_pPath;
    delete m_pOrders;
    delete m_pOrders2;
    delete m_pContacts;
}

void CUnit::Serialize(CArchive& ar)
{
    // The six owned arrays go first and in this order; reading fills the arrays the constructor
    // already made.
    m_pWeapons->Serialize(ar);
    m_pCapabilities->Serialize(ar);
    m_pDamage->Serialize(ar);
    m_pPath->Serialize(ar);
    m_pOrders->Serialize(ar);
    m_pOrders2->Serialize(ar);

    using record::SerializeFlag;
    using record::SerializeValue;
    using record::SerializeWord;
    // Each line here is one field of the fixed record, so moving, adding or dropping a line
    // changes the file format for every field after it.
    SerializeValue(ar, m_fSpeed);
    SerializeFlag(ar, m_bSprint);
    SerializeFlag(ar, m_bStoredFlag1);
    SerializeValue(ar, m_nStoredValue1);
    SerializeValue(ar, m_strName);
    SerializeWord(ar, m_nMoveDelay);
    SerializeFlag(ar, m_bDefilade);
    SerializeWord(ar, m_nStoredValue2);
    SerializeWord(ar, m_nStoredValue3);
    SerializeWord(ar, m_nDefiladeTime);
    SerializeFlag(ar, m_bStoredFlag2);
    SerializeWord(ar, m_nSuppression);
    SerializeFlag(ar, m_bFieldOfFire);
    // The field of fire's end is stored before its start.
    SerializeWord(ar, m_nFieldOfFireTo);
    SerializeWord(ar, m_nFieldOfFireFrom);
    SerializeFlag(ar, m_bMarchSpeed);
    SerializeWord(ar, m_nMaxRange);
    SerializeFlag(ar, m_bMaxRange);
    SerializeFlag(ar, m_bHideOnContact);
    SerializeValue(ar, m_fMarchSpeed);
    SerializeFlag(ar, m_bBypassObstacles);
    SerializeFlag(ar, m_bEngageOnContact);
    SerializeFlag(ar, m_bDugIn);
    SerializeWord(ar, m_nDugPosition);
    SerializeFlag(ar, m_bDestroyed);
    SerializeWord(ar, m_nSide);
    SerializeWord(ar, m_nVehicle);
    SerializeValue(ar, m_fX);
    SerializeValue(ar, m_fY);
    SerializeFlag(ar, m_bHoldFire);
    SerializeFlag(ar, m_bStopped);
    SerializeValue(ar, m_fHeading);
    SerializeValue(ar, m_fStoredValue);
    SerializeWord(ar, m_nSuppressUnit);
    SerializeWord(ar, m_nSuppressArray);
    SerializeWord(ar, m_nSuppressKind);
    SerializeFlag(ar, m_bSuppressUnit);
    // The suppress area's Y is stored before its X.
    SerializeValue(ar, m_fSuppressY);
    SerializeValue(ar, m_fSuppressX);
    SerializeValue(ar, m_fSuppressRadius);
    SerializeFlag(ar, m_bSuppressArea);
    SerializeWord(ar, m_nStoredValue4);
    SerializeFlag(ar, m_bMOPP4);
    SerializeValue(ar, m_timeMOPP);
    SerializeValue(ar, m_fMOPPDegradation);
}

BOOL CUnit::AttachVehicle(CKDRDatabase* pDatabase, float fScale)
{
    // The old picture goes first, so every FALSE answer below leaves the unit unattached and
    // without a picture.
    delete m_pSprite;
    m_pSprite = nullptr;
    // A new picture stands nowhere the player has seen it yet.
    m_bPictureDrawn = m_bFrameDrawn = FALSE;
    m_bAttached = FALSE;
    if (pDatabase == nullptr || !pDatabase->HasVehicleList() || !pDatabase->HasWeaponList() ||
        pDatabase->GetPieceArray() == nullptr || m_nVehicle == kUnset)
        return FALSE;
    CPiece* pPiece = pDatabase->GetVehiclePiece(m_nVehicle);
    CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    if (pSheet == nullptr)
        return FALSE;

    m_pSprite = new CSprite(pSheet);
    m_pSprite->SetScale(fScale);
    pSheet->SetColorKey(DDColorMatch(pSheet, SPRITE_COLOR_KEY));
    m_nWork1 = 0;
    // The new sprite is the plain picture, so no state picture is marked as shown.
    m_bCarrierOpenShown = m_bEmplacedShown = m_bEngineerShown = m_bUnidentifiedShown = FALSE;
    m_nPieceValue = pPiece->GetFlag();

    CVehicle* pVehicle = pDatabase->GetVehicle(m_nVehicle);
    // Without a vehicle type the picture just made is dropped again, so an unattached unit never
    // keeps one.
    if (pVehicle == nullptr)
    {
        delete m_pSprite;
        m_pSprite = nullptr;
        return FALSE;
    }
    m_bAttached = TRUE;
    // m_bAttached is set before the capabilities bind, so a refusal there answers FALSE but leaves
    // the unit attached with its picture.
    return m_pCapabilities->AttachToVehicle(pVehicle, pDatabase, FALSE);
}

CUnitCapability* CUnit::FindCapability(DWORD dwType) const { return m_pCapabilities->FindCapability(dwType); }

// Kept in the unit while no capability array changes: asked of every unit
// several times a pass (its sight view, the fire choices), and the walk
// over the members reads objects spread over the heap.
DWORD CUnit::GetCapabilityMask() const { return ReadUnitCaps(*this).dwAbilities; }

BOOL CUnit::AssignPath(float x, float y, CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bPositionOnly, int nPassOn)
{
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    // When the map's size is unknown only the lower bound below applies.
    const BOOL bSized = CNodeArray::GetMapSize(pMap, fWidth, fHeight);
    // Written so that a point that is not a number lands at 0 as well.
    x = x >= 0.0f ? x : 0.0f;
    y = y >= 0.0f ? y : 0.0f;
    if (bSized)
    {
        // For example, on a map 5000 m wide x = 5200 becomes 5000, and x = -3 has already become
        // 0.
        x = x > fWidth ? fWidth : x;
        y = y > fHeight ? fHeight : y;
    }
    // The previous position is set to the same point, so no earlier position survives the jump.
    m_fX = m_fPrevX = x;
    m_fY = m_fPrevY = y;
    if (bPositionOnly)
        return TRUE;

    if (m_pPath->GetSize() > 0)
    {
        // The old path is copied first because CopyWithStart rebuilds m_pPath from it, and m_pPath
        // would otherwise be read while it is being rewritten.
        const CNodeArray oldPath(*m_pPath);
        m_pPath->CopyWithStart(oldPath, x, y, pMap);
    }
    else
    {
        // The unit's side decides whether the one stopped node carries a start time.
        m_pPath->ResetToPoint(x, y, m_nSide != 0);
    }
    m_nSuppression = 0;
    UpdateHeading(pDatabase);
    // The capabilities' answer is the result, but by now the position, path and heading have
    // already changed.
    return m_pCapabilities->OnPathAssigned(x, y, pDatabase, pMap, nPassOn);
}

void CUnit::SetSide(int nSide)
{
    m_nSide = nSide;
    m_pPath->EnableStartTimes(nSide != 0);
    m_pCapabilities->OnSideChanged(nSide);
}

BOOL CUnit::HitTestDrawn(int x, int y)
{
    // With no picture, or while unattached, nothing is hit, not even the capabilities' pictures.
    if (m_pSprite == nullptr || !m_bAttached)
        return FALSE;
    // ForgetDrawnPictures clears this flag at each paint's start, so a picture the paint left out
    // is not hit at its old place.
    if (m_bPictureDrawn && m_pSprite->HitTest(x, y))
        return TRUE;
    // In symbol style the frame around the symbol is drawn with it.
    if (m_bFrameDrawn && m_bSprite2 && m_pSprite2 != nullptr && m_pSprite2->HitTest(x, y))
        return TRUE;
    return m_pCapabilities->HitTest(x, y);
}

void CUnit::ForgetDrawnPictures()
{
    m_bPictureDrawn = FALSE;
    m_bFrameDrawn = FALSE;
    m_pCapabilities->ForgetDrawnPictures();
}

BOOL CUnit::HitTest(int x, int y)
{
    if (HitTestDrawn(x, y))
        return TRUE;
    // A symbol is read as the box it is drawn in: its middle shows the map
    // through, and at the smallest scales its strokes are a pixel wide.
    if (!m_bPictureDrawn || !m_bSprite2 || m_pSprite == nullptr || !m_bAttached)
        return FALSE;
    // PtInRect leaves out the right and bottom edges, so a 32x32 sprite with its corner at
    // (100,100) takes x and y from 100 to 131.
    const CRect box(m_pSprite->GetX(), m_pSprite->GetY(), m_pSprite->GetX() + m_pSprite->GetWidth(),
                    m_pSprite->GetY() + m_pSprite->GetHeight());
    return box.PtInRect(CPoint(x, y));
}

int CUnit::FrameForHeading(double dHeading, int nFrames)
{
    constexpr double kCircle = 2.0 * std::numbers::pi;
    // fmod keeps the sign of its argument, so a negative result is raised by a full circle into
    // [0, 2π).
    double h = std::fmod(dHeading + kFrameHeadingOffset, kCircle);
    if (h < 0.0)
        h += kCircle;
    if (!(h >= 0.0 && h < kCircle))  // a heading that is not a number
        h = 0.0;
    // There are nFrames-1 steps, so a heading just short of a circle rounds to the last frame. For
    // 33 frames and heading π: (π+0.087266)/2π·32 = 16.44, which rounds to frame 16. A sheet of 0
    // or 1 frames always gives frame 0.
    const int nSteps = nFrames > 1 ? nFrames - 1 : 0;
    return static_cast<int>(h / kCircle * nSteps + 0.5);
}

void CUnit::PlaceSprite(CKDRGameMap* pMap)
{
    if (pMap == nullptr)
        return;
    // Without an elevation map the metre values themselves serve as the pixel point.
    int px = static_cast<int>(m_fX);
    int py = static_cast<int>(m_fY);
    if (CElevationMap* pElevation = pMap->GetElevationMap())
        pElevation->MapToPixel(m_fX, m_fY, &px, &py);
    for (CSprite* pSprite : {m_pSprite, m_pSprite2, m_pSprite3, m_pSprite4})
    {
        if (pSprite == nullptr)
            continue;
        // SetMapPosition turns the point into the sprite's corner in place.
        int sx = px;
        int sy = py;
        pSprite->SetMapPosition(sx, sy, pMap->GetMapPicture());
    }
    // A shown symbol (m_bSprite2) is not turned to the heading.
    if (m_pSprite != nullptr && !m_bSprite2)
    {
        const CFrameSurface* pSheet = m_pSprite->GetSheet();
        // A sprite without a sheet counts 0 frames and shows frame 0.
        m_pSprite->SetFrame(FrameForHeading(m_fHeading, pSheet != nullptr ? pSheet->GetFrameCount() : 0));
    }
}

void CUnit::ClaimDugPosition(int nPosition)
{
    m_bDugIn = TRUE;
    m_nDugPosition = nPosition;
    m_bStoredFlag2 = TRUE;
    m_nStoredValue3 = 0;
}

BOOL CUnit::IsStoppedByOrder() const
{
    // A moving unit (most, in a running battle) is answered before its path
    // is looked at.
    if (!m_bStopped || m_pPath == nullptr)
        return FALSE;
    // Node 0 is the unit's own position, and a halt ordered there is its stop; a null first node
    // answers FALSE.
    const CNode* pFirst = m_pPath->GetAt(0);
    return pFirst != nullptr && pFirst->HasStop();
}

void CUnit::InsertFormationNode(const CNode* pLeaderNode, CKDRDatabase* pDatabase)
{
    // Nothing happens unless the leader's node holds a formation order.
    if (pLeaderNode == nullptr || pLeaderNode->m_pOrders == nullptr ||
        pLeaderNode->m_pOrders->FindOfType(NORD_FORMATION) == nullptr)
        return;
    ApplyFormationNode(FALSE, pDatabase);
}

int CUnit::DeleteFireControl()
{
    // Only the switches change; the range and arc values stay as they stood.
    m_bFieldOfFire = FALSE;
    m_bMaxRange = FALSE;
    return 1;
}

int CUnit::PasteFireControl(const SFireControl& copied, CKDRDatabase* pDatabase)
{
    SetFireControls(copied.bMaxRange, copied.nMaxRange, copied.bFieldOfFire, copied.nLeftLimit, copied.nRightLimit);
    // Re-aiming lets the unit face its new arc when no leg lies ahead.
    UpdateHeading(pDatabase);
    return 1;
}

int CUnit::SetSuppressAreaAt(float fX, float fY, CKDRDatabase* pDatabase)
{
    // The unset radius makes SetSuppressArea take the radius of the unit's weapons.
    SetSuppressArea(pDatabase, fX, fY, kUnsetFloat);
    // Success is read back from the state: 1 only when an area is now set at exactly this point;
    // no area, or an area at any other point, gives 0.
    return m_bSuppressArea && m_fSuppressX == fX && m_fSuppressY == fY ? 1 : 0;
}
