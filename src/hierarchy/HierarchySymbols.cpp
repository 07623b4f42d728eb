// The map symbols of platoons and companies (slots 42 to 54 of the shared
// table). A symbol stands at its leader's position: the type picture, the
// echelon frame that tells side and level, in the echelon style also the
// icon of one toggle order, the hull arrow and the function picture. The
// sprites are made on the first drawing and kept until the style or the
// toggle bit changes. A platoon without a live, uncarried leader has no
// symbol: nothing is drawn and nothing is hit until a new leader is picked.

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "database/KDRDatabase.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchySupport.h"
#include "orders/FormationOrder.h"
#include "orders/NodeOrder.h"
#include "orders/UnitOrderArray.h"
#include "platform/core/Unset.h"
#include "platform/ui/Display.h"
#include "shell/DrawService.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <memory>

using namespace hierarchy;

namespace
{
// The frames by level, in the order own (not swapped), enemy (not swapped),
// neutral (not swapped), neutral (swapped). The enemy frames are one
// echelon up: an enemy platoon wears the company frame.
struct FrameNames
{
    // The level this row names frames for; GetSymbolName returns the first row whose level
    // matches, and an empty name when no row does.
    int nLevel;
    // GetSymbolName picks among these four by side and by IsSideSwapShown: side 0 takes this name,
    // or pszEnemy when swapped; side 1 the reverse; side 2 pszNeutral, or pszNeutralSwapped when
    // swapped.
    const char* pszFriendly;
    const char* pszEnemy;
    const char* pszNeutral;
    const char* pszNeutralSwapped;
};
// Three rows, one per level; LoadSymbolSprites asks only for the platoon and company rows, because
// it stops earlier for every other level.
constexpr FrameNames FRAME_NAMES[] = {
    {HIERARCHY_ELEMENT, "Friendly Vehicle", "Enemy Vehicle", "Friendly Neutral Vehicle", "Enemy Neutral Vehicle"},
    {HIERARCHY_PLATOON, "Friendly Platoon", "Enemy Company", "Friendly Neutral Platoon", "Enemy Neutral Company"},
    {HIERARCHY_COMPANY, "Friendly Company", "Enemy Battalion", "Friendly Neutral Company", "Enemy Neutral Battalion"},
};

// DrawTaskOrgMarker loads this marker for platoons and the blue one below for every other level
// that reaches it, which in practice is companies.
const char* const PLATOON_TASKORG_MARKER = "NATO TaskOrg Marker Yellow";
const char* const COMPANY_TASKORG_MARKER = "NATO TaskOrg Marker Blue";

// The task-organisation marker's scale: the type picture's frame width
// times this times its scale; outside the limits it falls back to the
// smallest (above the upper limit too).
constexpr float TASKORG_MARKER_WIDTH_FACTOR = 0.02f;
// Example: a 40-pixel-wide type frame at scale 1 gives 40 × 0.02 × 1 = 0.8, which is kept; at
// scale 2 it gives 1.6, above the upper limit, so 0.25 is used.
constexpr float MARKER_SCALE_MIN = 0.25f;
constexpr float MARKER_SCALE_MAX = 1.25f;

// The alternative style is drawn at twice the view's symbol scale.
constexpr float ALT_STYLE_SCALE_FACTOR = 2.0f;

// TRUE only when a platoon has platoons asked for, or a company has companies asked for; any other
// level is never wanted, so it is never drawn or hit.
BOOL IsLevelWanted(int nLevel, BOOL bPlatoons, BOOL bCompanies)
{
    return (nLevel == HIERARCHY_PLATOON && bPlatoons) || (nLevel == HIERARCHY_COMPANY && bCompanies);
}

// A sprite of the named piece of a catalogue: a list member (its position
// the frame) or a single piece (frame 0), keyed on magenta; null when the
// catalogue lacks it or its sheet is not loaded.
CSprite* MakePieceSprite(CPieceArray* pPieces, const CString& strName)
{
    // A null catalogue or an empty name gives null at once; the loaders then treat the slot as
    // absent.
    if (pPieces == nullptr || strName.IsEmpty())
        return nullptr;
    // The frame starts at 0, the frame a single piece uses.
    int nFrame = 0;
    CPiece* pPiece = pPieces->FindNamedPicture(strName, &nFrame);
    CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    if (pSheet == nullptr)
        return nullptr;
    // The caller gets a new sprite and owns it; when it is stored in m_apSprites, it is freed by
    // the next load of that slot or by DeleteSymbolSprites.
    auto* pSprite = new CSprite(pSheet);
    pSprite->SetFrame(nFrame);
    // The key is set on the sheet, so it applies to every sprite cut from that sheet, not only
    // this one.
    pSheet->SetColorKey(DDColorMatch(pSheet, SPRITE_COLOR_KEY));
    return pSprite;
}

// The view's visible rectangle: the back surface.
CRect VisibleRect(CKDRGameMap* pMap)
{
    // An empty rectangle when the map, display or back surface is missing, so any intersection
    // with it is empty and the callers draw nothing.
    CDisplay* pDisplay = pMap != nullptr ? pMap->GetDisplay() : nullptr;
    CSurface* pBack = pDisplay != nullptr ? pDisplay->GetBackSurface() : nullptr;
    return pBack != nullptr ? CRect(0, 0, pBack->GetWidth(), pBack->GetHeight()) : CRect(0, 0, 0, 0);
}

CSurface* BackSurface(CKDRGameMap* pMap)
{
    // This is the same chain as VisibleRect; it returns null at the first missing link.
    CDisplay* pDisplay = pMap != nullptr ? pMap->GetDisplay() : nullptr;
    return pDisplay != nullptr ? pDisplay->GetBackSurface() : nullptr;
}

CRect SpriteRect(const CSprite* pSprite)
{
    // The screen rectangle from the sprite's placed corner and size; it reflects the last
    // SetMapPosition and needs a non-null sprite.
    return CRect(pSprite->GetX(), pSprite->GetY(), pSprite->GetX() + pSprite->GetWidth(),
                 pSprite->GetY() + pSprite->GetHeight());
}

// A structure-only copy of a platoon or company for a list of hits.
CHierarchyPlatoon* CopyForList(const CHierarchyPlatoon* pContainer)
{
    // A company is copied as a company, so the list entry keeps its type; the TRUE argument asks
    // for the structure-only copy.
    if (const auto* pCompany = dynamic_cast<const CHierarchyCompany*>(pContainer))
        return new CHierarchyCompany(*pCompany, TRUE);
    return new CHierarchyPlatoon(*pContainer, TRUE);
}
}  // namespace

// ---------------------------------------------------------------------------
// Names and the leader

CString CHierarchyPlatoon::GetSymbolName(int nSide, int nLevel)
{
    // The shown swap exchanges own and enemy frames and selects the swapped neutral frame; e.g.
    // side 1 at platoon level gives "Enemy Company" unswapped and "Friendly Platoon" swapped.
    const BOOL bSwapped = IsSideSwapShown();
    for (const FrameNames& names : FRAME_NAMES)
    {
        if (names.nLevel != nLevel)
            continue;
        switch (nSide)
        {
        case 0: return bSwapped ? names.pszEnemy : names.pszFriendly;
        case 1: return bSwapped ? names.pszFriendly : names.pszEnemy;
        case 2: return bSwapped ? names.pszNeutralSwapped : names.pszNeutral;
        // Sides other than 0, 1 and 2 get an empty name, and MakePieceSprite turns an empty name
        // into a null frame sprite.
        default: return CString();
        }
    }
    return CString();
}

CUnit* CHierarchyPlatoon::GetLiveLeaderUnit(CKDRUnits* pUnits)
{
    if (pUnits == nullptr)
        return nullptr;
    const CHierarchyElement* pLeader = GetLeaderElement();
    // The leader element resolves its unit on this container's side.
    CUnit* pUnit = pLeader != nullptr ? pLeader->GetUnit(pUnits, m_nSide) : nullptr;
    // A destroyed or carried leader counts as none, which removes the hull arrow, the task-org
    // marker and every hit on this symbol.
    return IsLiveUncarried(pUnit) ? pUnit : nullptr;
}

// ---------------------------------------------------------------------------
// Sprites

int CHierarchyPlatoon::LoadSymbolSprites(CPieceArray* pPieces, int nSide, DWORD)
{
    // Both style slots are freed first, so a failed load leaves no sprite of the other style
    // behind; the toggle and function slots are left untouched.
    for (int nSlot : {FRAME_SPRITE, TYPE_SPRITE})
    {
        delete m_apSprites[nSlot];
        m_apSprites[nSlot] = nullptr;
        m_abSprites[nSlot] = FALSE;
    }
    // Both style flags drop, so DrawSymbol reloads whichever style it needs next.
    m_bEchelonStyleLoaded = FALSE;
    m_bAltStyleLoaded = FALSE;
    const int nLevel = GetLevel();
    // Only platoons and companies on sides 0 to 2 get sprites; returning 0 makes DrawSymbol stop,
    // and the flag stays FALSE, so the load is tried again on the next draw.
    if ((nLevel != HIERARCHY_PLATOON && nLevel != HIERARCHY_COMPANY) || nSide < 0 || nSide > 2)
        return 0;
    // The type picture comes from the database pieces named by m_strSymbolType; without it the
    // whole symbol fails.
    m_apSprites[TYPE_SPRITE] = MakePieceSprite(pPieces, m_strSymbolType);
    if (m_apSprites[TYPE_SPRITE] == nullptr)
        return 0;
    m_abSprites[TYPE_SPRITE] = TRUE;
    const CDrawService* pDraw = GetDrawService();
    // The frame comes from the draw service's symbol catalogue, by side and level; a missing frame
    // still counts as loaded, and the symbol is drawn unframed.
    m_apSprites[FRAME_SPRITE] =
        MakePieceSprite(pDraw != nullptr ? pDraw->GetSymbolCatalogue() : nullptr, GetSymbolName(nSide, nLevel));
    m_abSprites[FRAME_SPRITE] = m_apSprites[FRAME_SPRITE] != nullptr;
    // The style is marked loaded even without a frame, so it is not reloaded on every draw.
    m_bEchelonStyleLoaded = TRUE;
    return 1;
}

int CHierarchyPlatoon::LoadAltSymbolSprites(CPieceArray* pPieces)
{
    for (int nSlot : {FRAME_SPRITE, TYPE_SPRITE})
    {
        delete m_apSprites[nSlot];
        m_apSprites[nSlot] = nullptr;
        m_abSprites[nSlot] = FALSE;
    }
    m_bEchelonStyleLoaded = FALSE;
    m_bAltStyleLoaded = FALSE;
    const int nLevel = GetLevel();
    // Unlike the echelon style, this style has no side check, and both pictures come from the
    // database pieces named by m_strText2 and m_strText5.
    if (nLevel != HIERARCHY_PLATOON && nLevel != HIERARCHY_COMPANY)
        return 0;
    m_apSprites[TYPE_SPRITE] = MakePieceSprite(pPieces, m_strText2);
    if (m_apSprites[TYPE_SPRITE] == nullptr)
        return 0;
    m_abSprites[TYPE_SPRITE] = TRUE;
    m_apSprites[FRAME_SPRITE] = MakePieceSprite(pPieces, m_strText5);
    m_abSprites[FRAME_SPRITE] = m_apSprites[FRAME_SPRITE] != nullptr;
    // Each loader clears the other style's flag, so switching styles back and forth reloads both
    // slots on every switch.
    m_bAltStyleLoaded = TRUE;
    return 1;
}

int CHierarchyPlatoon::LoadToggleIcon(DWORD dwToggle)
{
    delete m_apSprites[TOGGLE_SPRITE];
    m_apSprites[TOGGLE_SPRITE] = nullptr;
    m_abSprites[TOGGLE_SPRITE] = FALSE;
    // The asked toggle is recorded even when loading fails, so DrawSymbol retries on each draw
    // while the slot stays empty.
    m_dwToggleIcon = dwToggle;
    const CDrawService* pDraw = GetDrawService();
    CPieceArray* pCatalogue = pDraw != nullptr ? pDraw->GetSymbolCatalogue() : nullptr;
    if (pCatalogue == nullptr)
        return 0;
    int nFrame = 0;
    // The order's icon list and frame come from the unit class; a negative list is treated as no
    // icon.
    const int nList = CUnit::GetOrderIconIndex(dwToggle, nFrame);
    CPiece* pPiece = nList >= 0 ? pCatalogue->GetPiece(nList) : nullptr;
    CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    if (pSheet == nullptr)
        return 0;
    m_apSprites[TOGGLE_SPRITE] = new CSprite(pSheet);
    m_apSprites[TOGGLE_SPRITE]->SetFrame(nFrame);
    pSheet->SetColorKey(DDColorMatch(pSheet, SPRITE_COLOR_KEY));
    m_abSprites[TOGGLE_SPRITE] = TRUE;
    return 1;
}

void CHierarchyPlatoon::DeleteSymbolSprites()
{
    // All four slots, the same ones PlaceSymbol walks, are freed and flagged empty.
    for (int i = 0; i < 4; ++i)
    {
        delete m_apSprites[i];
        m_apSprites[i] = nullptr;
        m_abSprites[i] = FALSE;
    }
    m_bEchelonStyleLoaded = FALSE;
    m_bAltStyleLoaded = FALSE;
    // A zeroed toggle makes the next draw with a non-zero toggle reload its icon.
    m_dwToggleIcon = 0;
}

BOOL CHierarchyPlatoon::GetSymbolRect(CRect& rect) const
{
    // Only the type picture gives the symbol's extent, for culling as well as hit tests.
    if (!m_abSprites[TYPE_SPRITE] || m_apSprites[TYPE_SPRITE] == nullptr)
    {
        rect = CRect(0, 0, 0, 0);
        return FALSE;
    }
    rect = SpriteRect(m_apSprites[TYPE_SPRITE]);
    return TRUE;
}

int CHierarchyPlatoon::PlaceSymbol(CKDRGameMap* pMap, CKDRUnits* pUnits, float fScale)
{
    CElevationMap* pElevation = pMap != nullptr ? pMap->GetElevationMap() : nullptr;
    float fX = 0.0f;
    float fY = 0.0f;
    // Without an elevation map or a leader position, 0 is returned and the sprites keep their last
    // placement.
    if (pElevation == nullptr || !GetLeaderPosition(fX, fY, pUnits))
        return 0;
    int px = 0;
    int py = 0;
    // The leader's map position becomes one pixel, and every loaded sprite is given that same
    // anchor and scale, so the pictures stack.
    pElevation->MapToPixel(fX, fY, &px, &py);
    for (int i = 0; i < 4; ++i)
    {
        if (!m_abSprites[i] || m_apSprites[i] == nullptr)
            continue;
        int sx = px;
        int sy = py;
        m_apSprites[i]->SetScale(fScale);
        // pMap is not null here, because pElevation was taken from it.
        m_apSprites[i]->SetMapPosition(sx, sy, pMap->GetMapPicture());
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Drawing

void CHierarchyPlatoon::DrawSymbol(CKDRGameMap* pMap, CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nStyle,
                                   float fScale, BOOL bPlatoons, BOOL bCompanies, DWORD dwToggle, DWORD dwFlags)
{
    CPieceArray* pPieces = pDatabase != nullptr ? pDatabase->GetPieceArray() : nullptr;
    // An early return leaves m_bSymbolDrawn as it was; only ForgetDrawnSymbols clears it, so it
    // must run before a drawing pass for hit tests to follow that pass.
    if (pMap == nullptr || !pMap->HasElevationMap() || pPieces == nullptr || pUnits == nullptr ||
        !IsLevelWanted(GetLevel(), bPlatoons, bCompanies))
        return;
    // Style 0 is the echelon style; any other value draws the alternative style at twice the
    // scale.
    const BOOL bEchelon = nStyle == 0;
    if (bEchelon && !m_bEchelonStyleLoaded && !LoadSymbolSprites(pPieces, m_nSide, dwToggle))
        return;
    if (!bEchelon && !m_bAltStyleLoaded && !LoadAltSymbolSprites(pPieces))
        return;
    // The toggle icon is reloaded when the toggle changes or its last load failed; a zero toggle
    // loads nothing.
    if (dwToggle != 0 && (dwToggle != m_dwToggleIcon || !m_abSprites[TOGGLE_SPRITE]))
        LoadToggleIcon(dwToggle);
    if (bEchelon)
        LoadSymbolSprite(pUnits);
    // Without a placement, the symbol and its orders are skipped.
    if (!PlaceSymbol(pMap, pUnits, bEchelon ? fScale : fScale * ALT_STYLE_SCALE_FACTOR))
        return;
    CRect rcSymbol;
    CRect rcShown;
    // The symbol is culled when the type picture's rectangle misses the view, even if another
    // picture would reach into it.
    if (!GetSymbolRect(rcSymbol) || !rcShown.IntersectRect(rcSymbol, VisibleRect(pMap)))
        return;
    CSurface* pBack = BackSurface(pMap);
    if (pBack == nullptr)
        return;
    // The drawing order is type, then frame on top; in echelon style the toggle icon, hull arrow
    // and function picture follow. Drawing the type picture is what makes the symbol hittable.
    m_apSprites[TYPE_SPRITE]->Draw(pBack);
    m_bSymbolDrawn = TRUE;
    if (m_abSprites[FRAME_SPRITE])
        m_apSprites[FRAME_SPRITE]->Draw(pBack);
    if (bEchelon)
    {
        // The toggle icon shows only while this container holds an order of that type.
        if (m_abSprites[TOGGLE_SPRITE] && m_dwToggleIcon != 0 && HasOrderOfType(m_dwToggleIcon))
            m_apSprites[TOGGLE_SPRITE]->Draw(pBack);
        if ((dwFlags & UNIT_DRAW_HULL_ARROW) != 0)
            DrawSymbolHullArrow(pMap, pUnits);
        if (m_abSprites[FUNCTION_SPRITE])
            m_apSprites[FUNCTION_SPRITE]->Draw(pBack);
    }
    if (m_pOrders != nullptr)
        m_pOrders->DrawOrders(this, pUnits, pDatabase, pMap, nullptr, dwToggle, static_cast<int>(dwFlags), bPlatoons,
                              bCompanies);
}

void CHierarchyPlatoon::DrawSymbolHullArrow(CKDRGameMap* pMap, CKDRUnits* pUnits)
{
    CUnit* pLeader = GetLiveLeaderUnit(pUnits);
    float fX = 0.0f;
    float fY = 0.0f;
    // The arrow starts from the same leader position the symbol is placed at.
    if (pLeader != nullptr && GetLeaderPosition(fX, fY, pUnits))
        pLeader->DrawHullArrowFrom(pMap, fX, fY);
}

void CHierarchyPlatoon::DrawTaskOrgMarker(CKDRGameMap* pMap, CKDRUnits* pUnits, BOOL bPlatoons, BOOL bCompanies)
{
    const int nLevel = GetLevel();
    const CUnit* pLeader = GetLiveLeaderUnit(pUnits);
    // A marker needs a loaded type sprite, because its scale is taken from that sprite.
    if (pMap == nullptr || !m_abSprites[TYPE_SPRITE] || !IsLevelWanted(nLevel, bPlatoons, bCompanies) ||
        pLeader == nullptr)
        return;
    // The marker is loaded from the catalogue on each call and freed on return by the unique_ptr.
    std::unique_ptr<CSprite> pMarker(
        LoadCatalogueSprite(nLevel == HIERARCHY_PLATOON ? PLATOON_TASKORG_MARKER : COMPANY_TASKORG_MARKER));
    const CSprite* pType = m_apSprites[TYPE_SPRITE];
    const CFrameSurface* pSheet = pType->GetSheet();
    if (pMarker == nullptr || pSheet == nullptr)
        return;
    // The scale uses the type sprite's scale from its last placement.
    float fScale = static_cast<float>(pSheet->GetFrameWidth()) * TASKORG_MARKER_WIDTH_FACTOR * pType->GetScale();
    if (fScale < MARKER_SCALE_MIN || fScale > MARKER_SCALE_MAX)
        fScale = MARKER_SCALE_MIN;
    pMarker->SetScale(fScale);
    // The marker stands at the leader unit's own position, moved by the formation order's offset
    // when there is one.
    float fX = pLeader->m_fX;
    float fY = pLeader->m_fY;
    if (const CUOrdPlatoonFormation* pFormation = m_pOrders != nullptr ? m_pOrders->GetFormationOrder() : nullptr)
    {
        float fOffsetX = 0.0f;
        float fOffsetY = 0.0f;
        pFormation->GetOffset(fOffsetX, fOffsetY);
        fX += fOffsetX;
        fY += fOffsetY;
    }
    CElevationMap* pElevation = pMap->GetElevationMap();
    CSurface* pBack = BackSurface(pMap);
    if (pElevation == nullptr || pBack == nullptr)
        return;
    int px = 0;
    int py = 0;
    pElevation->MapToPixel(fX, fY, &px, &py);
    pMarker->SetMapPosition(px, py, pMap->GetMapPicture());
    CRect rcShown;
    // The marker is drawn only where its rectangle meets the view.
    if (rcShown.IntersectRect(SpriteRect(pMarker.get()), VisibleRect(pMap)))
        pMarker->Draw(pBack);
}

// ---------------------------------------------------------------------------
// Hit tests

CHierarchyPlatoon* CHierarchyPlatoon::HitTestSymbol(int nX, int nY, BOOL bPlatoons, BOOL bCompanies, int,
                                                    CKDRUnits* pUnits)
{
    // There is a hit only if the symbol was drawn since the last forget, its level is wanted, its
    // type is loaded and its leader is still live and uncarried now.
    if (!m_bSymbolDrawn || !IsLevelWanted(GetLevel(), bPlatoons, bCompanies) || !m_abSprites[TYPE_SPRITE] ||
        GetLiveLeaderUnit(pUnits) == nullptr)
        return nullptr;
    // Only the type picture is tested; the frame, toggle and function pictures take no hits.
    return m_apSprites[TYPE_SPRITE]->HitTest(nX, nY) ? this : nullptr;
}

void CHierarchyPlatoon::ForgetDrawnSymbols() { m_bSymbolDrawn = FALSE; }

int CHierarchyPlatoon::CollectHitSymbols(int nX, int nY, BOOL bPlatoons, BOOL bCompanies, CHierarchyArray* pHits,
                                         CKDRUnits* pUnits)
{
    // Only this container's own symbol: its children collect themselves.
    if (pHits == nullptr || CHierarchyPlatoon::HitTestSymbol(nX, nY, bPlatoons, bCompanies, m_nSide, pUnits) == nullptr)
        return 0;
    // The qualified call above tests only this level's own symbol, even for a company, whose
    // override would also search its platoons. A new copy goes into the list, not this object.
    pHits->Add(CopyForList(this));
    return 1;
}

// ---------------------------------------------------------------------------
// The company: its platoons, then itself (on top)

void CHierarchyCompany::DrawSymbol(CKDRGameMap* pMap, CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nStyle,
                                   float fScale, BOOL bPlatoons, BOOL bCompanies, DWORD dwToggle, DWORD dwFlags)
{
    // Platoons are drawn first and the company last, so the company's symbol covers theirs.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->DrawSymbol(pMap, pUnits, pDatabase, nStyle, fScale, bPlatoons, bCompanies, dwToggle, dwFlags);
    }
    CHierarchyPlatoon::DrawSymbol(pMap, pUnits, pDatabase, nStyle, fScale, bPlatoons, bCompanies, dwToggle, dwFlags);
}

void CHierarchyCompany::DrawTaskOrgMarker(CKDRGameMap* pMap, CKDRUnits* pUnits, BOOL bPlatoons, BOOL bCompanies)
{
    // Each flag gates its own level here, on top of the level check inside each marker draw.
    if (bPlatoons)
    {
        for (int i = 0; i < GetSize(); ++i)
        {
            if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
                pPlatoon->DrawTaskOrgMarker(pMap, pUnits, bPlatoons, bCompanies);
        }
    }
    if (bCompanies)
        CHierarchyPlatoon::DrawTaskOrgMarker(pMap, pUnits, bPlatoons, bCompanies);
}

CHierarchyPlatoon* CHierarchyCompany::HitTestSymbol(int nX, int nY, BOOL bPlatoons, BOOL bCompanies, int nSide,
                                                    CKDRUnits* pUnits)
{
    // The company is tested first because it is drawn on top; its platoons are then tried from
    // last to first, the reverse of drawing, so the topmost symbol wins.
    if (CHierarchyPlatoon* pHit = CHierarchyPlatoon::HitTestSymbol(nX, nY, bPlatoons, bCompanies, nSide, pUnits))
        return pHit;
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        CHierarchyPlatoon* pHit =
            pPlatoon != nullptr ? pPlatoon->HitTestSymbol(nX, nY, bPlatoons, bCompanies, nSide, pUnits) : nullptr;
        if (pHit != nullptr)
            return pHit;
    }
    return nullptr;
}

void CHierarchyCompany::ForgetDrawnSymbols()
{
    // Clearing here as well as in every platoon keeps hit tests limited to what the next pass
    // draws.
    CHierarchyPlatoon::ForgetDrawnSymbols();
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->ForgetDrawnSymbols();
    }
}

int CHierarchyCompany::CollectHitSymbols(int nX, int nY, BOOL bPlatoons, BOOL bCompanies, CHierarchyArray* pHits,
                                         CKDRUnits* pUnits)
{
    int nFound = 0;
    // Platoon hits are added from last to first, then the company's own; the sum counts the
    // entries appended to pHits.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nFound += pPlatoon->CollectHitSymbols(nX, nY, bPlatoons, bCompanies, pHits, pUnits);
    }
    return nFound + CHierarchyPlatoon::CollectHitSymbols(nX, nY, bPlatoons, bCompanies, pHits, pUnits);
}

// ---------------------------------------------------------------------------
// The battalion: its platoons, then its companies; no symbol of its own

void CHierarchyArray::DrawSymbol(CKDRGameMap* pMap, CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nStyle,
                                 float fScale, BOOL bPlatoons, BOOL bCompanies, DWORD dwToggle, DWORD dwFlags)
{
    // A first pass draws the platoons and a second the companies, so companies and their platoons
    // are drawn over the platoons held directly here.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->DrawSymbol(pMap, pUnits, pDatabase, nStyle, fScale, bPlatoons, bCompanies, dwToggle, dwFlags);
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->DrawSymbol(pMap, pUnits, pDatabase, nStyle, fScale, bPlatoons, bCompanies, dwToggle, dwFlags);
    }
}

void CHierarchyArray::DrawTaskOrgMarker(CKDRGameMap* pMap, CKDRUnits* pUnits, BOOL bPlatoons, BOOL bCompanies)
{
    // Markers are asked only of the entries GetPlatoon returns, and only when platoons are wanted.
    if (!bPlatoons)
        return;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->DrawTaskOrgMarker(pMap, pUnits, bPlatoons, bCompanies);
    }
}

CHierarchyPlatoon* CHierarchyArray::HitTestSymbol(int nX, int nY, BOOL bPlatoons, BOOL bCompanies, int nSide,
                                                  CKDRUnits* pUnits)
{
    // Companies are searched before platoons, each from last to first, the reverse of drawing, so
    // the symbol drawn last wins.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        CHierarchyCompany* pCompany = GetCompany(i);
        CHierarchyPlatoon* pHit =
            pCompany != nullptr ? pCompany->HitTestSymbol(nX, nY, bPlatoons, bCompanies, nSide, pUnits) : nullptr;
        if (pHit != nullptr)
            return pHit;
    }
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        CHierarchyPlatoon* pPlatoon = GetPlatoon(i);
        CHierarchyPlatoon* pHit =
            pPlatoon != nullptr ? pPlatoon->HitTestSymbol(nX, nY, bPlatoons, bCompanies, nSide, pUnits) : nullptr;
        if (pHit != nullptr)
            return pHit;
    }
    return nullptr;
}

void CHierarchyArray::ForgetDrawnSymbols()
{
    for (int i = 0; i < GetSize(); ++i)
    {
        // An entry is handled as a company when GetCompany returns one, otherwise as a platoon, so
        // each entry is cleared once.
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->ForgetDrawnSymbols();
        else if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->ForgetDrawnSymbols();
    }
}

int CHierarchyArray::CollectHitSymbols(int nX, int nY, BOOL bPlatoons, BOOL bCompanies, CHierarchyArray* pHits,
                                       CKDRUnits* pUnits)
{
    int nFound = 0;
    // Entries go from last to first; a company's walk also collects its platoons, and the total
    // counts every copy appended.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            nFound += pCompany->CollectHitSymbols(nX, nY, bPlatoons, bCompanies, pHits, pUnits);
        else if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            nFound += pPlatoon->CollectHitSymbols(nX, nY, bPlatoons, bCompanies, pHits, pUnits);
    }
    return nFound;
}
