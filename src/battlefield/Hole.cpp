/*
 * Keeps a dug position: its map place, kind, facing, three kept words and a list of capabilities,
 * with two marker sprites drawn from the symbol catalogue. PrepareMarker must run before Draw or
 * MarkerContains, because both do nothing without ready markers. Draw turns the base marker to the
 * facing by choosing a frame of its sheet, places both markers on the map picture and skips them
 * when they lie wholly off the back surface. SetPosition and ClampToMap keep the place inside the
 * elevation map. Edit lets the player change only the facing.
 */
#include "battlefield/Hole.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/HoleDlg.h"
#include "battlefield/KDRGameMap.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "platform/core/Archive.h"
#include "platform/core/Rounding.h"
#include "platform/ui/Display.h"
#include "shell/DrawService.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CHoleCapability, CObject, 1)
IMPLEMENT_SERIAL(CHoleCapArray, CObArray, 1)
IMPLEMENT_SERIAL(CHole, CObject, 1)

namespace
{
// Facing is in radians; one turn is 2π, and kTurnsPerRadian is its reciprocal.
constexpr double kTwoPi = 6.283185307179586;
// The base marker's frame 0 starts 5 degrees left of north.
constexpr double kFrameOffset = 0.087266;
constexpr double kTurnsPerRadian = 0.15915483;

// A coordinate clamped to 0..extent; a value that is no number lands on 0.
float ClampToExtent(float value, int extent)
{
    // Zero, negative and NaN values all fail this test and become 0; anything above the extent
    // becomes the extent.
    if (!(value > 0.0f))
        return 0.0f;
    return std::min(value, static_cast<float>(extent));
}

const char* ColourOf(BOOL bHighlighted, BOOL bForeign)
{
    if (bHighlighted)
        return "Blue";
    return bForeign ? "Orange" : "Green";
}

// A sprite of the catalogue piece of that name at frame 0, keyed on magenta.
CSprite* PieceSprite(CPieceArray* pCatalogue, const CString& name)
{
    const int nPiece = pCatalogue->FindPiece(name);
    CPiece* pPiece = nPiece != kUnset ? pCatalogue->GetPiece(nPiece) : nullptr;
    CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    if (pSheet == nullptr || !pSheet->IsLoaded())
        return nullptr;
    // The sheet's colour key is set before the sprite is built, so magenta pixels draw as
    // transparent.
    pSheet->SetColorKey(DDColorMatch(pSheet, SPRITE_COLOR_KEY));
    return new CSprite(pSheet);
}

// A sprite of the member of that name inside a catalogue list.
CSprite* MemberSprite(CPieceArray* pCatalogue, const CString& name)
{
    int nFrame = 0;
    // FindInLists also gives the member's frame in its list's sheet, and the sprite is set to that
    // frame.
    const int nList = pCatalogue->FindInLists(name, &nFrame);
    CPiece* pPiece = nList != kUnset ? pCatalogue->GetPiece(nList) : nullptr;
    CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    if (pSheet == nullptr || !pSheet->IsLoaded())
        return nullptr;
    pSheet->SetColorKey(DDColorMatch(pSheet, SPRITE_COLOR_KEY));
    auto* pSprite = new CSprite(pSheet);
    pSprite->SetFrame(nFrame);
    return pSprite;
}

// Places the sprite centred on the map point; FALSE without a picture.
BOOL PlaceAtMapPoint(CSprite* pSprite, float x, float y, const CKDRGameMap* pMap)
{
    const CElevationMap* pElevation = pMap->GetElevationMap();
    // Without an elevation map or a map picture, nothing is placed and the caller stops drawing.
    if (pElevation == nullptr || pMap->GetMapPicture() == nullptr)
        return FALSE;
    int px = 0, py = 0;
    pElevation->MapToPixel(x, y, &px, &py);
    pSprite->SetMapPosition(px, py, pMap->GetMapPicture());
    return TRUE;
}
}  // namespace

void CHoleCapability::Serialize(CArchive&) {}

CHole::CHole() : m_pCapabilities(new CHoleCapArray) {}

// The copy gets fresh default capabilities, as many as the source has, and no marker sprites; it
// must prepare its own markers before it can be drawn.
CHole::CHole(const CHole& other)
    : CObject(),
      m_fX(other.m_fX),
      m_fY(other.m_fY),
      m_nKind(other.m_nKind),
      m_fFacing(other.m_fFacing),
      m_pCapabilities(new CHoleCapArray),
      m_bOccupied(other.m_bOccupied),
      m_nOccupant(other.m_nOccupant),
      m_nOccupantArray(other.m_nOccupantArray)
{
    std::copy(std::begin(other.m_adwKept), std::end(other.m_adwKept), std::begin(m_adwKept));
    for (int i = 0; i < other.m_pCapabilities->GetSize(); ++i)
        m_pCapabilities->Add(new CHoleCapability);
}

CHole::~CHole()
{
    DeleteMarkers();
    delete m_pCapabilities;
}

void CHole::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The kind is written as a word, and loading reads it back as a sign-extended short.
        ar << m_fX << m_fY << static_cast<WORD>(m_nKind) << m_fFacing;
        for (DWORD dw : m_adwKept)
            ar << dw;
        return;
    }
    // Loading reads into locals and assigns only after the finiteness check, so a throw leaves
    // this position unchanged.
    float x = 0.0f, y = 0.0f, facing = 0.0f;
    short kind = 0;
    DWORD adwKept[3] = {};
    ar >> x >> y >> kind >> facing;
    for (DWORD& dw : adwKept)
        ar >> dw;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(facing))
        ar.ThrowArchiveException(CArchiveException::generic, "a dug position's place or facing is no number");
    m_fX = x;
    m_fY = y;
    m_nKind = kind;
    m_fFacing = facing;
    std::copy(std::begin(adwKept), std::end(adwKept), std::begin(m_adwKept));
}

void CHole::ClampToMap(const CKDRGameMap* pMap)
{
    const CElevationMap* pElevation = pMap != nullptr ? pMap->GetElevationMap() : nullptr;
    // With no elevation map, the bound is INT_MAX, so only zero, negative and NaN values are
    // changed.
    const int width = pElevation != nullptr ? pElevation->GetWidth() : INT_MAX;
    const int height = pElevation != nullptr ? pElevation->GetHeight() : INT_MAX;
    m_fX = ClampToExtent(m_fX, width);
    m_fY = ClampToExtent(m_fY, height);
}

void CHole::SetPosition(float x, float y, const CKDRGameMap* pMap)
{
    m_fX = x;
    m_fY = y;
    ClampToMap(pMap);
}

void CHole::DeleteMarkers()
{
    delete m_pBaseMarker;
    m_pBaseMarker = nullptr;
    delete m_pKindMarker;
    m_pKindMarker = nullptr;
    // The ready flags and m_bDrawn are cleared with the sprites, so a stale pointer is never drawn
    // or hit-tested.
    m_bBaseMarkerReady = FALSE;
    m_bKindMarkerReady = FALSE;
    m_bDrawn = FALSE;
}

void CHole::PrepareMarker(int nSide, const CKDRGameMap* /*pMap*/, BOOL bHighlighted)
{
    // Old markers are freed first, so if either lookup fails, that marker stays null and Draw
    // skips the position.
    DeleteMarkers();
    const CDrawService* pDraw = GetDrawService();
    CPieceArray* pCatalogue = pDraw != nullptr ? pDraw->GetSymbolCatalogue() : nullptr;
    if (pCatalogue == nullptr)
        return;
    // The colours are the side's, the own positions green and the enemy's
    // orange, like the obstacles beside them. Chosen by whether the own
    // units have map pieces, the own positions would be orange and the
    // enemy's green in nearly every mission. The player of the opposing
    // side sees them turned round, as his units are.
    const BOOL bForeign = (nSide == 1) != (IsSideSwapShown() != FALSE);
    // Highlighting overrides the side colour with blue.
    const CString colour = ColourOf(bHighlighted, bForeign);
    m_pBaseMarker = PieceSprite(pCatalogue, "Hole Marker " + colour);
    m_bBaseMarkerReady = m_pBaseMarker != nullptr;
    const CString kindName = m_nKind == kDismount ? "Dismount Hole Marker " : "Vehicle Hole Marker ";
    m_pKindMarker = MemberSprite(pCatalogue, kindName + colour);
    m_bKindMarkerReady = m_pKindMarker != nullptr;
}

int CHole::FrameForFacing(double dFacing, int nFrames)
{
    // For example, with a 9-frame sheet: facing π gives (π + 0.0873) · 0.159155 · 8 + 0.5 ≈ 4.61,
    // which is frame 4; facing 0 gives ≈ 0.61, which is frame 0.
    double dTurned = std::fmod(dFacing + kFrameOffset, kTwoPi);
    // A negative remainder from a negative facing is moved into 0..2π; a NaN facing becomes 0.
    if (!(dTurned >= 0.0))
        dTurned = std::isfinite(dTurned) ? dTurned + kTwoPi : 0.0;
    const int nFrame = TruncToInt(dTurned * kTurnsPerRadian * (nFrames - 1) + 0.5);
    // The clamp keeps the frame inside the sheet, and a sheet of zero frames still gives frame 0.
    return std::clamp(nFrame, 0, std::max(nFrames - 1, 0));
}

void CHole::Draw(CKDRGameMap* pMap, int /*nSide*/)
{
    // Both markers must be ready; one without the other draws nothing.
    if (!m_bBaseMarkerReady || !m_bKindMarkerReady || m_pBaseMarker == nullptr || m_pKindMarker == nullptr ||
        pMap == nullptr)
        return;
    CDisplay* pDisplay = pMap->GetDisplay();
    CSurface* pBack = pDisplay != nullptr ? pDisplay->GetBackSurface() : nullptr;
    if (pBack == nullptr)
        return;
    if (const CFrameSurface* pSheet = m_pBaseMarker->GetSheet())
        m_pBaseMarker->SetFrame(FrameForFacing(m_fFacing, pSheet->GetFrameCount()));
    if (!PlaceAtMapPoint(m_pBaseMarker, m_fX, m_fY, pMap) || !PlaceAtMapPoint(m_pKindMarker, m_fX, m_fY, pMap))
        return;
    const CRect rcMarker(m_pBaseMarker->GetX(), m_pBaseMarker->GetY(),
                         m_pBaseMarker->GetX() + m_pBaseMarker->GetWidth(),
                         m_pBaseMarker->GetY() + m_pBaseMarker->GetHeight());
    // A marker wholly left of, above, right of or below the back surface is not drawn, and
    // m_bDrawn keeps its last value.
    if (rcMarker.right <= 0 || rcMarker.bottom <= 0 || rcMarker.left >= pBack->GetWidth() ||
        rcMarker.top >= pBack->GetHeight())
        return;
    m_pBaseMarker->Draw(pBack);
    m_pKindMarker->Draw(pBack);
    m_bDrawn = TRUE;
}

BOOL CHole::MarkerContains(int nViewX, int nViewY) const
{
    // A hit on either marker counts, so the kind marker can be picked where it reaches past the
    // base.
    return (m_bBaseMarkerReady && m_pBaseMarker != nullptr && m_pBaseMarker->HitTest(nViewX, nViewY)) ||
           (m_bKindMarkerReady && m_pKindMarker != nullptr && m_pKindMarker->HitTest(nViewX, nViewY));
}

BOOL CHole::Edit()
{
    CHoleDlg dialog;
    dialog.m_fFacing = m_fFacing;
    // The kind is shown in the dialog but not read back, so only the facing can change; on cancel
    // the position is left as it was.
    dialog.m_nKind = m_nKind;
    dialog.m_bSeveral = FALSE;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    m_fFacing = dialog.m_fFacing;
    return TRUE;
}
