// The document facade over the units: drawing, look-ups at a point and
// queries, for the view's paint, its mouse and its menus.

#include "app/KDRDocFacade.h"

#include "database/KDRDatabase.h"
#include "units/Unit.h"

using namespace doc_facade;

namespace
{
// Radius of the sight rays drawn from a point that is no unit's.
constexpr int SIGHT_RAYS_RADIUS = 400;

// Background of tool tips (the system's info-background colour).
constexpr COLORREF TOOLTIP_BACKGROUND = RGB(255, 255, 225);
}  // namespace

// ---------------------------------------------------------------------------
// Units: drawing

void CKDRDoc::ForgetDrawnUnitPictures()
{
    // Without units there are no drawn pictures to forget, so the call does nothing and reports
    // nothing.
    if (CKDRUnits* pUnits = GetUnits())
        pUnits->ForgetDrawnPictures();
}

// The mode word is handed on as an int. TRUE only says the readiness check passed, not that any
// unit was drawn.
BOOL CKDRDoc::DrawUnits(DWORD dwMode, int nArrowFlags, BOOL bVehicles)
{
    auto c = Ready(*this);
    if (!c)
        return FALSE;
    c.pUnits->DrawUnits(c.pMap, c.pDatabase, static_cast<int>(dwMode), nArrowFlags, bVehicles);
    return TRUE;
}

// Both arguments are ignored: the wrecks are drawn from the map and database alone.
BOOL CKDRDoc::DrawDestroyedUnits(int, float)
{
    // The wreck markers keep the scale the icon size gave the units' pictures.
    auto c = Ready(*this);
    if (!c)
        return FALSE;
    c.pUnits->DrawDestroyedUnits(c.pMap, c.pDatabase);
    return TRUE;
}

BOOL CKDRDoc::DrawFieldsOfFire(const CTaskOrgArray* pSelection, BOOL bShowFireControls, BOOL bFCExclude,
                               BOOL bRangeArcs)
{
    auto c = Ready(*this);
    // A null selection is refused with the same FALSE as a document that is not ready, so the
    // caller cannot tell the two apart.
    if (!c || pSelection == nullptr)
        return FALSE;
    c.pUnits->DrawFieldsOfFire(pSelection, bShowFireControls, bFCExclude, bRangeArcs, c.pMap, c.pDatabase);
    return TRUE;
}

// The first BOOL is unnamed and ignored; only the platoon and company switches choose which
// echelons get symbols.
BOOL CKDRDoc::DrawHierarchySymbols(BOOL, BOOL bPlatoons, BOOL bCompanies, int nIconStyle, float fIconSize,
                                   DWORD dwMode, int nArrowFlags)
{
    auto c = Ready(*this);
    if (!c)
        return FALSE;
    // NATO icons take the echelon symbols, picture icons the alternative ones.
    const int nStyle = nIconStyle == ICON_STYLE_NATO ? 0 : 1;
    // The arrow flags go on as a DWORD here, while DrawUnits hands its mode word on as an int.
    c.pUnits->DrawHierarchySymbols(nStyle, fIconSize, bPlatoons, bCompanies, dwMode, static_cast<DWORD>(nArrowFlags),
                                   c.pMap, c.pDatabase);
    return TRUE;
}

BOOL CKDRDoc::DrawPaths(BOOL bVehicles, BOOL bPlatoons, BOOL bCompanies)
{
    CKDRUnits* pUnits = GetUnits();
    // Paths need only units and map; no database is asked for.
    if (pUnits == nullptr || GetGameMap() == nullptr)
        return FALSE;
    pUnits->DrawPaths(bVehicles, bPlatoons, bCompanies, GetGameMap());
    return TRUE;
}

BOOL CKDRDoc::DrawUnitLabels(const CTaskOrgArray* pSelection, BOOL bVehicles, BOOL bPlatoons, BOOL bCompanies)
{
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr)
        return FALSE;
    // Only the units are required: the selection, map and database are passed on as they are, null
    // included.
    pUnits->DrawUnitLabels(pSelection, bVehicles, bPlatoons, bCompanies, GetGameMap(), GetDatabase());
    return TRUE;
}

BOOL CKDRDoc::DrawFunctionUnits(DWORD dwCode, BOOL bVehicles, BOOL bPlatoons, BOOL bCompanies)
{
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr)
        return FALSE;
    // Function units are always drawn for UNIT_KIND_OWN, whatever side the view shows.
    pUnits->DrawFunctionUnits(dwCode, UNIT_KIND_OWN, bVehicles, bPlatoons, bCompanies, GetGameMap(), GetDatabase());
    return TRUE;
}

namespace
{
// Calls fn for the unit found by index, or for every unit of the named
// element when a name is given; TRUE when at least one unit was found.
template <class Fn>
BOOL ForUnitOrElement(CKDRUnits* pUnits, int nUnit, int nArray, int nKind, const CString& strElement, Fn fn)
{
    BOOL bFound = FALSE;
    // A given element name takes precedence, and nUnit and nArray are then ignored. A name that
    // matches no element gives FALSE without trying the index.
    if (!strElement.IsEmpty())
    {
        const CHierarchyPlatoon* pElement = pUnits->FindElementByName(strElement);
        if (pElement == nullptr)
            return FALSE;
        // The element's unit list is owned here and freed on every return.
        std::unique_ptr<CTaskOrgArray> pList = UnitsOfElement(pElement);
        for (int i = 0; i < pList->GetSize(); ++i)
        {
            const CTaskOrg* pEntry = pList->GetAt(i);
            // Only entries of type 0 are looked up; other entries and null slots are skipped.
            if (pEntry == nullptr || pEntry->GetType() != 0)
                continue;
            // The side comes from the caller's nKind, not from the entry. Entries whose unit is
            // not found are skipped silently.
            if (CUnit* pUnit = pUnits->GetUnit(pEntry->m_nUnit, pEntry->m_nArray, nKind))
            {
                fn(pUnit);
                bFound = TRUE;
            }
        }
        return bFound;
    }
    if (CUnit* pUnit = pUnits->GetUnit(nUnit, nArray, nKind))
    {
        fn(pUnit);
        bFound = TRUE;
    }
    return bFound;
}
}  // namespace

BOOL CKDRDoc::DrawFunctionCircles(int nUnit, int nArray, int nKind, const CString& strElement)
{
    CKDRUnits* pUnits = GetUnits();
    CKDRGameMap* pMap = GetGameMap();
    CKDRDatabase* pDatabase = GetDatabase();
    // FALSE covers both a missing component and a unit or element that matched nothing.
    if (pUnits == nullptr || pMap == nullptr || pDatabase == nullptr)
        return FALSE;
    return ForUnitOrElement(pUnits, nUnit, nArray, nKind, strElement,
                            [&](CUnit* pUnit) { pUnit->DrawFunctionCircle(pMap, pDatabase); });
}

BOOL CKDRDoc::DrawFireMissionLinks(int nUnit, int nArray, int nKind, const CString& strElement)
{
    CKDRUnits* pUnits = GetUnits();
    CKDRGameMap* pMap = GetGameMap();
    CKDRDatabase* pDatabase = GetDatabase();
    if (pUnits == nullptr || pMap == nullptr || pDatabase == nullptr)
        return FALSE;
    return ForUnitOrElement(pUnits, nUnit, nArray, nKind, strElement,
                            [&](CUnit* pUnit) { pUnit->DrawFireMissionLinks(pMap, pDatabase); });
}

BOOL CKDRDoc::DrawFunctionCircle(int nUnit, int nArray, int nKind, BOOL bRangeCircles)
{
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr)
        return FALSE;
    // Only the units are required here; the map and database are passed on even when null.
    CUnit* pUnit = pUnits->GetUnit(nUnit, nArray, nKind);
    if (pUnit == nullptr)
        return FALSE;
    pUnit->DrawFunctionCircle(GetGameMap(), GetDatabase(), bRangeCircles);
    return TRUE;
}

BOOL CKDRDoc::DrawCarrierLinks(CUnit* pUnit)
{
    CKDRUnits* pUnits = GetUnits();
    // The unit is given directly, not looked up, but the document's units are still needed to find
    // its carriers.
    if (pUnits == nullptr || GetGameMap() == nullptr || pUnit == nullptr)
        return FALSE;
    pUnit->DrawCarrierLinks(pUnits, GetGameMap());
    return TRUE;
}

BOOL CKDRDoc::DrawSelectionOverlays(DWORD dwBits, CTaskOrgArray* pSelection, int nUnit, int nArray, int nKind)
{
    CKDRGameMap* pMap = GetGameMap();
    CKDRDatabase* pDatabase = GetDatabase();
    CKDRUnits* pUnits = GetUnits();
    // All three components are needed even when only one of the two parts below runs.
    if (pMap == nullptr || pDatabase == nullptr || pUnits == nullptr)
        return FALSE;
    // The two parts are independent. A null selection together with an index no unit has draws
    // nothing, and TRUE still comes back.
    if (pSelection != nullptr)
        pUnits->DrawSelectionOverlays(dwBits, pSelection, pMap, pDatabase);
    if (CUnit* pUnit = pUnits->GetUnit(nUnit, nArray, nKind))
        pUnit->DrawRangeCircles(dwBits, pMap, pDatabase, SELECTION_ACTION_REACH);
    return TRUE;
}

namespace
{
// Calls fn for each unit a list names by a plain entry (entries that name a
// whole element are drawn by their units' own entries).
template <class Fn>
void ForEachListedUnit(CKDRUnits* pUnits, const CTaskOrgArray* pList, Fn fn)
{
    // pList must not be null; both callers check it before calling.
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pList->GetAt(i);
        // Only TASKORG_KIND_UNIT entries are drawn, so a unit is not drawn twice through its
        // element.
        if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
            continue;
        // Every unit is looked up on the side the list itself records.
        if (CUnit* pUnit = pUnits->GetUnit(pEntry->m_nUnit, pEntry->m_nArray, pList->m_nSide))
            fn(pUnit);
    }
}
}  // namespace

BOOL CKDRDoc::DrawFunctionCirclesOfList(const CTaskOrgArray* pList, DWORD dwOptions, BOOL bRangeCircles, BOOL bPlatoons,
                                        BOOL bCompanies)
{
    CKDRUnits* pUnits = GetUnits();
    CKDRGameMap* pMap = GetGameMap();
    CKDRDatabase* pDatabase = GetDatabase();
    if (pUnits == nullptr || pMap == nullptr || pDatabase == nullptr || pList == nullptr)
        return FALSE;
    ForEachListedUnit(pUnits, pList, [&](CUnit* pUnit) { pUnit->DrawFunctionCircle(pMap, pDatabase, bRangeCircles); });
    // The named circle symbols are drawn after the per-unit circles.
    pUnits->DrawNamedCircleSymbols(pList, bPlatoons, bCompanies, dwOptions, pMap, pDatabase);
    return TRUE;
}

BOOL CKDRDoc::DrawFireMissionLinksOfList(const CTaskOrgArray* pList)
{
    CKDRUnits* pUnits = GetUnits();
    CKDRGameMap* pMap = GetGameMap();
    CKDRDatabase* pDatabase = GetDatabase();
    if (pUnits == nullptr || pMap == nullptr || pDatabase == nullptr || pList == nullptr)
        return FALSE;
    ForEachListedUnit(pUnits, pList, [&](CUnit* pUnit) { pUnit->DrawFireMissionLinks(pMap, pDatabase); });
    return TRUE;
}

BOOL CKDRDoc::DrawSightOfUnit(float fX, float fY, int nSide, int nArray, int nUnit, BOOL bShowFireControls,
                              BOOL bFCExclude, BOOL bRangeArcs)
{
    CKDRGameMap* pMap = GetGameMap();
    if (pMap == nullptr)
        return FALSE;
    // kUnset as the side means a bare point. Rays of radius 400 go out from fX, fY, and only the
    // map is needed; nArray and nUnit are unused.
    if (nSide == kUnset)
    {
        pMap->DrawSightRays(fX, fY, SIGHT_RAYS_RADIUS, kUnset);
        return TRUE;
    }
    CKDRUnits* pUnits = GetUnits();
    CKDRDatabase* pDatabase = GetDatabase();
    if (pUnits == nullptr || pDatabase == nullptr)
        return FALSE;
    // For a real side the point is unused, and the unit's own field of view is drawn instead.
    CUnit* pUnit = pUnits->GetUnit(nUnit, nArray, nSide);
    if (pUnit == nullptr)
        return FALSE;
    pUnit->DrawFieldOfView(pMap, pDatabase, bShowFireControls, bFCExclude, bRangeArcs);
    return TRUE;
}

int CKDRDoc::DrawUnitLinks(const CString& strElement)
{
    CKDRUnits* pUnits = GetUnits();
    // Without units the answer is 1. Otherwise it is the units' IsGroundVehicleOrElement with all
    // three indices kUnset, and nothing is drawn here.
    if (pUnits == nullptr)
        return 1;
    return pUnits->IsGroundVehicleOrElement(strElement, kUnset, kUnset, kUnset);
}

BOOL CKDRDoc::DrawAIOrderGraphics() { return RunWithAll(*this, &CKDRUnits::DrawAIOrderGraphics); }

// ---------------------------------------------------------------------------
// Units: look-ups at a point

namespace
{
// A picture point as the view point the units hit-test; FALSE without
// units or map.
BOOL ViewPoint(const CKDRDoc& doc, int nX, int nY, int& vx, int& vy)
{
    CKDRGameMap* pMap = doc.GetGameMap();
    // Units are required although only the map converts the point. Each caller can therefore use
    // GetUnits() unchecked once this returns TRUE.
    if (doc.GetUnits() == nullptr || pMap == nullptr)
        return FALSE;
    pMap->PictureToView(nX, nY, &vx, &vy);
    return TRUE;
}
}  // namespace

CHierarchyPlatoon* CKDRDoc::HitTestElements(int nX, int nY, int& nSide, BOOL bPlatoons, BOOL bCompanies)
{
    int vx = 0, vy = 0;
    if (!ViewPoint(*this, nX, nY, vx, vy))
        return nullptr;
    // GetUnits() is non-null here because ViewPoint returns TRUE only when units exist.
    return GetUnits()->HitTestElements(vx, vy, nSide, bPlatoons, bCompanies);
}

CHierarchyArray* CKDRDoc::GetElementsAtPoint(int nX, int nY, BOOL bPlatoons, BOOL bCompanies)
{
    int vx = 0, vy = 0;
    if (!ViewPoint(*this, nX, nY, vx, vy))
        return nullptr;
    return GetUnits()->GetElementsAtPoint(vx, vy, bPlatoons, bCompanies);
}

CTaskOrgArray* CKDRDoc::GetUnitsAtPoint(int nX, int nY)
{
    int vx = 0, vy = 0;
    if (!ViewPoint(*this, nX, nY, vx, vy))
        return nullptr;
    return GetUnits()->GetUnitsAtPoint(vx, vy);
}

int CKDRDoc::HitTestUnitValue(int nX, int nY, int& nArray, int& nSide)
{
    // Both outputs are reset first, so a miss or a missing map leaves them kUnset.
    nArray = nSide = kUnset;
    int vx = 0, vy = 0;
    if (!ViewPoint(*this, nX, nY, vx, vy))
        return kUnset;
    int nFoundArray = kUnset;
    // nKind starts at UNIT_KIND_OWN, and the hit test may change it. It is copied to nSide only on
    // a hit.
    int nKind = UNIT_KIND_OWN;
    const int nUnit = GetUnits()->HitTestOwnUnit(vx, vy, 0, nFoundArray, nKind, TRUE, GetDatabase());
    if (nUnit != kUnset)
    {
        nArray = nFoundArray;
        nSide = nKind;
    }
    return nUnit;
}

CString CKDRDoc::GetHoverText(int nX, int nY, int nUnit, int nArray, int nKind, BOOL bPlatoons, BOOL bCompanies,
                             COLORREF& crBack)
{
    // The background is set before any early return, so callers always get a colour; the units may
    // overwrite it.
    crBack = TOOLTIP_BACKGROUND;
    int vx = 0, vy = 0;
    if (!ViewPoint(*this, nX, nY, vx, vy))
        return CString();
    const CString strElement = GetUnits()->GetElementTipText(vx, vy, GetDatabase(), bPlatoons, bCompanies, crBack);
    // An element tip wins over a unit tip. With no unit index the element text is returned even
    // when empty.
    if (!strElement.IsEmpty() || nUnit == kUnset)
        return strElement;
    // Unidentified contacts have a tip of their own: what they might be.
    return GetUnits()->GetUnitTipText(nUnit, nArray, nKind, GetDatabase(), crBack);
}

CString CKDRDoc::GetHoverUnitText(int nX, int nY, COLORREF& crBack)
{
    crBack = TOOLTIP_BACKGROUND;
    int vx = 0, vy = 0;
    if (!ViewPoint(*this, nX, nY, vx, vy))
        return CString();
    return GetUnits()->GetHoverUnitText(vx, vy, GetDatabase(), crBack);
}

CTaskOrgArray* CKDRDoc::SelectUnitsInRect(const CRect& rcPicture, BOOL bVehicles, BOOL bPlatoons, BOOL bCompanies)
{
    CKDRUnits* pUnits = GetUnits();
    CKDRGameMap* pMap = GetGameMap();
    if (pUnits == nullptr || pMap == nullptr)
        return nullptr;
    float fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
    // A rectangle the map cannot convert selects nothing and returns nullptr.
    if (!RectToMap(pMap, rcPicture, fLeft, fTop, fRight, fBottom))
        return nullptr;
    return pUnits->SelectInRect(fLeft, fTop, fRight, fBottom, bVehicles, bPlatoons, bCompanies);
}

// ---------------------------------------------------------------------------
// Units: queries

CUnit* CKDRDoc::GetUnitForPopup(int nUnit, int nArray, int nKind)
{
    CKDRUnits* pUnits = GetUnits();
    // The database is required though the lookup itself does not use it; GetUnitPath below does
    // the same.
    if (pUnits == nullptr || GetDatabase() == nullptr)
        return nullptr;
    return pUnits->GetUnit(nUnit, nArray, nKind);
}

CNodeArray* CKDRDoc::GetUnitPath(int nUnit, int nArray, int nKind)
{
    CKDRUnits* pUnits = GetUnits();
    if (pUnits == nullptr || GetDatabase() == nullptr)
        return nullptr;
    return pUnits->GetUnitPath(nUnit, nArray, nKind);
}

// The answer is CKDRUnits::IsEditingAIOrder, not a count of selected units.
BOOL CKDRDoc::HasUnitSelection() { return AskUnits(*this, false, &CKDRUnits::IsEditingAIOrder); }

BOOL CKDRDoc::IsFireMissionLogOpen() { return AskUnits(*this, false, &CKDRUnits::IsFireMissionLogOpen); }

BOOL CKDRDoc::IsHierarchyTreeOpen() { return AskUnits(*this, false, &CKDRUnits::IsHierarchyTreeOpen); }

BOOL CKDRDoc::HasUnitsOfKind(int nKind) { return AskUnits(*this, false, &CKDRUnits::HasUnitsOfKind, nKind); }

int CKDRDoc::GetSelectionActions(const CTaskOrgArray* pSelection)
{
    const CKDRUnits* pUnits = GetUnits();
    // Without units no action is possible and 0 comes back. The database is passed on even when
    // null.
    return pUnits != nullptr ? pUnits->GetSelectionActions(pSelection, GetDatabase()) : 0;
}

BOOL CKDRDoc::CanSelectionDoAction(DWORD dwTests, const CTaskOrgArray* pSelection)
{
    const CKDRUnits* pUnits = GetUnits();
    // The units answer with the database as it is, which may be null.
    return pUnits != nullptr && pUnits->CanSelectionDoAction(dwTests, pSelection, GetDatabase());
}

CString CKDRDoc::GetSelectedInfo() { return AskUnits(*this, CString(), &CKDRUnits::GetSelectedInfo); }

CString CKDRDoc::GetSelectedSOP() { return AskUnits(*this, CString(), &CKDRUnits::GetSelectedSOP); }

BOOL CKDRDoc::GetPlatoonFormation(int nIndex, int& nItem)
{
    // nItem is zeroed first so it holds a defined value when there are no units.
    nItem = 0;
    const CKDRUnits* pUnits = GetUnits();
    return pUnits != nullptr && pUnits->GetPlatoonFormation(nIndex, nItem);
}

BOOL CKDRDoc::IsSOPSetForPlatoon(int nItem, int& nState)
{
    // nState is zeroed first so a document without units still yields 0.
    nState = 0;
    const CKDRUnits* pUnits = GetUnits();
    return pUnits != nullptr && pUnits->IsSOPSetForPlatoon(nItem, nState);
}

int CKDRDoc::IsOrderItemChecked(int nItem, int& nValue)
{
    // nValue is zeroed first, and the result is 0 without units.
    nValue = 0;
    CKDRUnits* pUnits = GetUnits();
    return pUnits != nullptr ? pUnits->IsOrderItemChecked(nItem, nValue) : 0;
}
