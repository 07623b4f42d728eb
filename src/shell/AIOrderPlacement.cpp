// The placement rules: a press starts a figure unless one is under way, the
// moving point follows the cursor inside the limits, the release finishes
// it. A limit holds only when it is positive, for the box and for the
// square alike: an order that sets no limit (0 or -99.0) gets a square as
// large as the player drags it, not one collapsed to its corner.
#include "shell/AIOrderPlacement.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "platform/core/Unset.h"
#include "platform/ui/App.h"
#include "platform/ui/DC.h"
#include "platform/ui/GdiObject.h"
#include "shell/DrawService.h"
#include "units/KDRUnits.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kArrowShaft = 50.0f;  // metres
constexpr float kArrowHead = 15.0f;   // metres
constexpr double kArrowHeadAngle = 2.35619;

// The four kinds placed by press, drag and release; a point or an element takes one press, so
// moves ignore them and CanPickUnitForAIOrder never holds for them.
BOOL IsDragKind(int nKind)
{
    return nKind == AIPLACE_ELLIPSE || nKind == AIPLACE_DIRECTION || nKind == AIPLACE_LINE || nKind == AIPLACE_SQUARE;
}

// A non-positive limit becomes 0, which the clamp and the square read as no limit: -99.0 gives 0,
// 250.0 stays 250.0.
float Limit(float fLimit) { return fLimit > 0.0f ? fLimit : 0.0f; }

// The game map's pens of a figure: outer (wide) then inner, and the pair of
// the figure being placed.
CPen* OuterPen(CKDRGameMap* pMap, BOOL bHighlighted) { return pMap->GetNumberedPen(bHighlighted ? 1 : 7); }
CPen* InnerPen(CKDRGameMap* pMap, BOOL bHighlighted) { return pMap->GetNumberedPen(bHighlighted ? 2 : 8); }
}  // namespace

// Every placement field starts at its reset value; the prompt fields have their own initialisers.
CAIOrderPlacement::CAIOrderPlacement() { ResetPlacement(); }

CAIOrderPlacement::~CAIOrderPlacement()
{
    // Posted hand-ons capture this, so any still waiting are cancelled before the object goes.
    if (CWinApp* pApp = AfxGetApp())
        pApp->CancelPosted(&m_postTarget);
}

// Only the placement state is reset; the prompt flag and queued hand-ons are left to the callers.
// With m_bAIEditing FALSE afterwards, mouse events are refused and EnableAIOrderButton does
// nothing.
void CAIOrderPlacement::ResetPlacement()
{
    m_bAIApplyEnabled = FALSE;
    m_bAIEditing = FALSE;
    m_bAIUnitPicked = FALSE;
    m_bAIRectPicked = FALSE;
    m_bAIPlaced = FALSE;
    m_bAIPlacing = FALSE;
    m_strAIElementName.Empty();
    m_fAIPoint2Y = m_fAIPoint2X = m_fAIPoint1Y = m_fAIPoint1X = kUnsetFloat;
    m_fAIHeading = kUnsetFloat;
    m_fAILimitY = m_fAILimitX = 0.0f;
    m_nAIKind = kUnset;
    m_strAIOrderName.Empty();
}

// Keeps point 2 inside the limit box around point 1, only when the X limit is positive. Example:
// point 1 (100, 200), limits 50 and 30, cursor (180, 150) gives point 2 (150, 170).
void CAIOrderPlacement::ClampPoint2()
{
    if (m_fAILimitX <= 0.0f)
        return;
    m_fAIPoint2X = std::clamp(m_fAIPoint2X, m_fAIPoint1X - m_fAILimitX, m_fAIPoint1X + m_fAILimitX);
    const float fLimitY = Limit(m_fAILimitY);
    m_fAIPoint2Y = std::clamp(m_fAIPoint2Y, m_fAIPoint1Y - fLimitY, m_fAIPoint1Y + fLimitY);
}

BOOL CAIOrderPlacement::TrackAIOrderMouse(int nPhase, float fX, float fY, BOOL bPlatoons, BOOL bCompanies)
{
    if (!m_bAIEditing)
        return FALSE;
    // A drag begun by a press and not yet released.
    const BOOL bUnderWay = m_bAIPlacing && !m_bAIPlaced;
    switch (nPhase)
    {
    case 1:
        if (IsDragKind(m_nAIKind))
        {
            // A second press during a drag is refused, so the figure keeps its first point.
            if (bUnderWay)
                return FALSE;
            // Both points start at the cursor, and the heading is cleared. The work flags drop
            // because the figure is now the player's, not one handed in, and the button stays off
            // until release.
            m_fAIPoint1X = m_fAIPoint2X = fX;
            m_fAIPoint1Y = m_fAIPoint2Y = fY;
            m_fAIHeading = kUnsetFloat;
            m_bAIPlacing = TRUE;
            m_bAIPlaced = FALSE;
            m_bAIUnitPicked = m_bAIRectPicked = FALSE;
            EnableAIOrderButton(FALSE);
        }
        else if (m_nAIKind == AIPLACE_POINT)
        {
            // Each press moves the point, with no under-way check. m_bAIPlaced stays FALSE, so the
            // release still counts as under way and marks it placed.
            m_fAIPoint1X = m_fAIPoint2X = fX;
            m_fAIPoint1Y = m_fAIPoint2Y = fY;
            m_bAIPlacing = TRUE;
            m_bAIPlaced = FALSE;
            m_bAIUnitPicked = m_bAIRectPicked = FALSE;
            EnableAIOrderButton(TRUE);
        }
        else if (m_nAIKind == AIPLACE_ELEMENT)
        {
            CKDRUnits* pUnits = GetEditUnits();
            CKDRGameMap* pMap = GetEditMap();
            // Map metres reach view pixels only through the elevation map, so without it no
            // element can be hit.
            if (pUnits == nullptr || pMap == nullptr || pMap->GetElevationMap() == nullptr)
                return FALSE;
            int nViewX = 0;
            int nViewY = 0;
            pMap->MapToView(fX, fY, &nViewX, &nViewY);
            // The player's own elements are kind 0 whichever side he plays:
            // the open moved the enemy side's force there. A level the view
            // hides keeps its symbols where they were last drawn.
            int nSide = UNIT_KIND_OWN;
            CHierarchyPlatoon* pHit = pUnits->HitTestElements(nViewX, nViewY, nSide, bPlatoons, bCompanies);
            // A miss answers FALSE and keeps any element picked earlier.
            if (pHit == nullptr)
                return FALSE;
            // Only the name is stored; the points stay unset, and drawing finds the element by its
            // name.
            m_strAIElementName = pHit->m_strName;
            m_bAIPlacing = TRUE;
            m_bAIPlaced = FALSE;
            m_bAIUnitPicked = m_bAIRectPicked = FALSE;
            EnableAIOrderButton(TRUE);
        }
        else
        {
            return FALSE;
        }
        break;
    case 2:
        // Moves apply only to a drag under way.
        if (!IsDragKind(m_nAIKind) || !bUnderWay)
            return FALSE;
        m_fAIPoint2X = fX;
        m_fAIPoint2Y = fY;
        ClampPoint2();
        break;
    case 3:
        // A release with no press before it is refused; for a point or an element it only marks
        // the figure placed.
        if (!bUnderWay)
            return FALSE;
        if (m_nAIKind == AIPLACE_ELLIPSE || m_nAIKind == AIPLACE_LINE)
        {
            m_fAIPoint2X = fX;
            m_fAIPoint2Y = fY;
            ClampPoint2();
        }
        else if (m_nAIKind == AIPLACE_DIRECTION)
        {
            // Only the heading comes from the release; point 2 stays where the last move left it.
            // The angle runs from north (+Y) toward +X: a release 10 m due east gives about
            // 1.5708.
            m_fAIHeading = static_cast<float>(std::atan2(fX - m_fAIPoint1X, fY - m_fAIPoint1Y));
        }
        else if (m_nAIKind == AIPLACE_SQUARE)
        {
            // The side is the larger offset, capped by a positive X limit and laid into the
            // cursor's quadrant. Point 1 (0, 0), release (30, -80), limit 50: side 80 becomes 50
            // and point 2 is (50, -50). The Y limit plays no part.
            const float fDX = fX - m_fAIPoint1X;
            const float fDY = fY - m_fAIPoint1Y;
            float fSide = std::max(std::fabs(fDX), std::fabs(fDY));
            if (m_fAILimitX > 0.0f)
                fSide = std::min(fSide, m_fAILimitX);
            m_fAIPoint2X = m_fAIPoint1X + (fDX < 0.0f ? -fSide : fSide);
            m_fAIPoint2Y = m_fAIPoint1Y + (fDY < 0.0f ? -fSide : fSide);
        }
        m_bAIPlaced = TRUE;
        m_bAIUnitPicked = m_bAIRectPicked = FALSE;
        EnableAIOrderButton(TRUE);
        break;
    default:
        return FALSE;
    }
    // Every event that is taken redraws the view.
    RedrawAIOrderView();
    return TRUE;
}

BOOL CAIOrderPlacement::CanPickUnitForAIOrder() const
{
    return m_bAIEditing && IsDragKind(m_nAIKind) && m_bAIPlacing && !m_bAIPlaced;
}

// While a placement is requested, a point may be picked whenever a unit may not.
BOOL CAIOrderPlacement::CanPickPointForAIOrder() const { return m_bAIEditing && !CanPickUnitForAIOrder(); }

BOOL CAIOrderPlacement::ShowAIOrderMessage(const CString& strName, const CString& strPrompt, int nKind, float fSize,
                                           float fHeading, float fX, float fY)
{
    // A negative kind is refused before any box opens, and a box that fails to open leaves the
    // state unchanged.
    if (nKind < 0)
        return FALSE;
    if (!OpenAIOrderMessageBox(strName, strPrompt, fX, fY))
        return FALSE;
    m_bAIEditing = TRUE;
    m_strAIOrderName = strName;
    m_nAIKind = nKind;
    // The objective hands its box's height in place of a direction.
    m_fAILimitX = Limit(fSize);
    // Ellipse, size 200 and heading 100: limits 200 by 100. Any other kind uses the size both
    // ways, so -99.0 gives 0 and 0.
    m_fAILimitY = Limit(nKind == AIPLACE_ELLIPSE ? fHeading : fSize);
    m_fAIHeading = kUnsetFloat;
    m_fAIPoint2Y = m_fAIPoint2X = m_fAIPoint1Y = m_fAIPoint1X = kUnsetFloat;
    m_strAIElementName.Empty();
    m_bAIPlacing = m_bAIPlaced = FALSE;
    m_bAIUnitPicked = m_bAIRectPicked = FALSE;
    RedrawAIOrderView();
    return TRUE;
}

// The base only records the prompt, ignores the map point and always succeeds.
BOOL CAIOrderPlacement::OpenAIOrderMessageBox(const CString& strCaption, const CString& strPrompt, float, float)
{
    m_strPromptCaption = strCaption;
    m_strPromptText = strPrompt;
    m_bPromptShown = TRUE;
    return TRUE;
}

void CAIOrderPlacement::ClosePlacementPrompt() { m_bPromptShown = FALSE; }

void CAIOrderPlacement::HandOnAIOrderEdit(const CString& strName)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->PostWork(&m_postTarget, [this, strName] { OnMessageBoxClosed(strName); });
    else
        m_pendingHandOns.push_back(strName);
}

int CAIOrderPlacement::ServePendingHandOns()
{
    int nServed = 0;
    while (!m_pendingHandOns.empty())
    {
        // The name is copied before the pop destroys it. A hand-on queued while one runs is served
        // by the same loop and counted.
        const CString strName = m_pendingHandOns.front();
        m_pendingHandOns.pop_front();
        OnMessageBoxClosed(strName);
        ++nServed;
    }
    return nServed;
}

void CAIOrderPlacement::OnMessageBoxClosed(const CString& strName)
{
    // The request ends before the units go on, so a placement that ContinueAIOrderEdit asks for
    // next is not cleared afterwards. The points are kept, so the figure can still be read through
    // the getters.
    m_bAIEditing = FALSE;
    m_bPromptShown = FALSE;
    if (CKDRUnits* pUnits = GetEditUnits())
        pUnits->ContinueAIOrderEdit(strName, GetEditMap(), 0);
    RedrawAIOrderView();
}

void CAIOrderPlacement::SuspendPlacement()
{
    if (!m_bAIEditing)
        return;
    // A press disabled the button until the figure is finished.
    EnableAIOrderButton(TRUE);
    ResetPlacement();
    m_bPromptShown = FALSE;
    RedrawAIOrderView();
}

void CAIOrderPlacement::ResumePlacement()
{
    // Nothing happens while a request is active; the item is chosen by the units'
    // EditNextDataItem, and only while they still edit.
    if (m_bAIEditing)
        return;
    if (CKDRUnits* pUnits = GetEditUnits(); pUnits != nullptr && pUnits->IsEditingAIOrder())
        pUnits->EditNextDataItem(GetEditMap(), 0);
    RedrawAIOrderView();
}

void CAIOrderPlacement::EnableAIOrderButton(BOOL bEnable)
{
    // Outside a request the sheet's button is left alone.
    if (!m_bAIEditing)
        return;
    m_bAIApplyEnabled = bEnable;
    if (CKDRUnits* pUnits = GetEditUnits())
        pUnits->EnableAIOrderSheetButton(bEnable);
}

// The raw points come back unsorted, so after a leftward drag left is greater than right; unset
// points come back as kUnsetFloat.
void CAIOrderPlacement::GetAIOrderRect(float& fLeft, float& fTop, float& fRight, float& fBottom) const
{
    fLeft = m_fAIPoint1X;
    fTop = m_fAIPoint1Y;
    fRight = m_fAIPoint2X;
    fBottom = m_fAIPoint2Y;
}

void CAIOrderPlacement::SetAIOrderRect(float fLeft, float fTop, float fRight, float fBottom)
{
    // No request is checked. Marking the figure placed means a later press starts afresh instead
    // of being refused.
    m_fAIPoint1X = fLeft;
    m_fAIPoint1Y = fTop;
    m_fAIPoint2X = fRight;
    m_fAIPoint2Y = fBottom;
    m_bAIPlacing = m_bAIPlaced = TRUE;
    m_bAIRectPicked = TRUE;
}

void CAIOrderPlacement::GetAIOrderPoint(float& fX, float& fY, float& fHeading) const
{
    fX = m_fAIPoint1X;
    fY = m_fAIPoint1Y;
    fHeading = m_fAIHeading;
}

void CAIOrderPlacement::SetAIOrderPoint(float fX, float fY, float fHeading)
{
    // Both points are set alike, so drawing finds point 2 too; the box flag also marks a handed-in
    // point.
    m_fAIPoint1X = m_fAIPoint2X = fX;
    m_fAIPoint1Y = m_fAIPoint2Y = fY;
    m_fAIHeading = fHeading;
    m_bAIPlacing = m_bAIPlaced = TRUE;
    m_bAIRectPicked = TRUE;
}

void CAIOrderPlacement::SetAIOrderUnitName(const CString& strName)
{
    // The points are left as they are, so with point 1 unset the element is drawn at its leader.
    m_strAIElementName = strName;
    m_bAIPlacing = m_bAIPlaced = TRUE;
    m_bAIUnitPicked = TRUE;
}

int CAIOrderPlacement::ApplyAIOrder(CHierarchyPlatoon* pElement)
{
    // The prompt goes first, so that a report of the order starting finds
    // no placement's box to give up under the running edit.
    ClosePlacementPrompt();
    CKDRUnits* pUnits = GetEditUnits();
    // Without units the answer is 0; the placement is reset afterwards whatever the units answer.
    const int nAnswer = pUnits != nullptr ? pUnits->ApplyAIOrder(pElement, GetEditMap(), GetEditDatabase()) : 0;
    ResetPlacement();
    RedrawAIOrderView();
    return nAnswer;
}

int CAIOrderPlacement::ApplyAIOrderSheet(CHierarchyPlatoon* pElement)
{
    ClosePlacementPrompt();
    CKDRUnits* pUnits = GetEditUnits();
    // As for ApplyAIOrder, the prompt closes first; the answer is 0 without units, and the reset
    // follows in any case.
    const int nAnswer = pUnits != nullptr ? pUnits->ApplyAIOrderSheet(pElement) : 0;
    ResetPlacement();
    RedrawAIOrderView();
    return nAnswer;
}

void CAIOrderPlacement::ResetAIOrderEdit()
{
    CKDRUnits* pUnits = GetEditUnits();
    if (pUnits != nullptr)
        pUnits->ResetAIOrderEdit();
    // The units' end tells the placement when an edit was under way; a
    // placement left over without one ends here all the same.
    OnAIOrderEditEnded(pUnits);
}

void CAIOrderPlacement::OnAIOrderEditEnded(const CKDRUnits* pUnits)
{
    // An end reported by other units leaves this placement as it is.
    if (pUnits != GetEditUnits())
        return;
    // A hand-on still waiting belongs to the edit that ended: run later, it
    // would end the next edit's placement or step its items.
    if (CWinApp* pApp = AfxGetApp())
        pApp->CancelPosted(&m_postTarget);
    // Hand-ons that have no application object were never posted, so the queue is emptied as well.
    m_pendingHandOns.clear();
    ResetPlacement();
    ClosePlacementPrompt();
    RedrawAIOrderView();
}

void CAIOrderPlacement::DrawAIOrderGraphics(CKDRGameMap* pMap)
{
    if (pMap == nullptr)
        return;
    // The live figure is drawn only while a request has begun placing; the units then draw their
    // items over it.
    if (m_bAIEditing && m_bAIPlacing)
        DrawAIOrderGraphic(pMap, m_fAIPoint1X, m_fAIPoint1Y, m_fAIPoint2X, m_fAIPoint2Y, m_nAIKind, m_fAILimitX,
                           m_fAIHeading, m_strAIElementName, TRUE);
    if (CKDRUnits* pUnits = GetEditUnits())
        pUnits->DrawAIOrderEdit(pMap, 0);
}

void CAIOrderPlacement::DrawAIOrderGraphic(CKDRGameMap* pMap, float fX1, float fY1, float fX2, float fY2, int nKind,
                                           float fSize, float fHeading, const CString& strName, BOOL bHighlighted)
{
    CDrawService* pDraw = GetDrawService();
    // Map metres reach the view through the elevation map's pixels.
    if (pMap == nullptr || pDraw == nullptr || pMap->GetElevationMap() == nullptr)
        return;
    // An element is drawn where its leader stands.
    if (nKind == AIPLACE_ELEMENT && fX1 == kUnsetFloat && !strName.IsEmpty())
    {
        CKDRUnits* pUnits = GetEditUnits();
        CHierarchyPlatoon* pElement = pUnits != nullptr ? pUnits->FindElementByName(strName) : nullptr;
        if (pElement == nullptr || !pElement->GetLeaderPosition(fX1, fY1, pUnits))
            return;
    }
    if (fX1 == kUnsetFloat || fY1 == kUnsetFloat)
        return;
    // A direction needs only point 1; its point 2 may still be unset.
    const BOOL bTwoPoints = nKind == AIPLACE_ELLIPSE || nKind == AIPLACE_LINE || nKind == AIPLACE_SQUARE;
    if (bTwoPoints && (fX2 == kUnsetFloat || fY2 == kUnsetFloat))
        return;
    CPen* pOuter = OuterPen(pMap, bHighlighted);
    CPen* pInner = InnerPen(pMap, bHighlighted);
    if (pOuter == nullptr || pInner == nullptr)
        return;

    auto toView = [pMap](float fX, float fY)
    {
        int nX = 0;
        int nY = 0;
        pMap->MapToView(fX, fY, &nX, &nY);
        return CPoint(nX, nY);
    };
    CDC* pDC = pDraw->GetSurfaceDC();
    if (pDC == nullptr)
        return;
    // The hollow brush draws outlines only; the previous pen and brush are restored at the end.
    CGdiObject* pOldBrush = pDC->SelectStockObject(HOLLOW_BRUSH);
    CPen* pOldPen = pDC->SelectObject(pOuter);
    // Each figure is drawn twice, the wide outer pen first and the inner one over it.
    for (CPen* pPen : {pOuter, pInner})
    {
        pDC->SelectObject(pPen);
        switch (nKind)
        {
        case AIPLACE_ELLIPSE:
        case AIPLACE_SQUARE:
        {
            const CPoint a = toView(fX1, fY1);
            const CPoint b = toView(fX2, fY2);
            // A square is drawn as the ellipse inside its box. The corners are sorted because the
            // points can lie in any quadrant.
            pDC->Ellipse(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
            break;
        }
        case AIPLACE_LINE:
        {
            pDC->MoveTo(toView(fX1, fY1));
            pDC->LineTo(toView(fX2, fY2));
            break;
        }
        case AIPLACE_DIRECTION:
        {
            // While the drag is under way the direction is the cursor's.
            double dHeading = fHeading;
            // Coincident or unset points give heading 0, north.
            if (fHeading == kUnsetFloat)
            {
                if (fX2 == kUnsetFloat || (fX2 == fX1 && fY2 == fY1))
                    dHeading = 0.0;
                else
                    dHeading = std::atan2(fX2 - fX1, fY2 - fY1);
            }
            const float fHalf = Limit(fSize) / 2.0f;
            // The bar runs at right angles to the heading. Heading 0, size 100: from 50 m west to
            // 50 m east of point 1; without a size it has no length.
            const float fAcrossX = static_cast<float>(std::cos(dHeading)) * fHalf;
            const float fAcrossY = static_cast<float>(-std::sin(dHeading)) * fHalf;
            pDC->MoveTo(toView(fX1 - fAcrossX, fY1 - fAcrossY));
            pDC->LineTo(toView(fX1 + fAcrossX, fY1 + fAcrossY));
            // The shaft is 50 m long along the heading, from point 1 to the tip.
            const float fTipX = fX1 + kArrowShaft * static_cast<float>(std::sin(dHeading));
            const float fTipY = fY1 + kArrowShaft * static_cast<float>(std::cos(dHeading));
            pDC->MoveTo(toView(fX1, fY1));
            pDC->LineTo(toView(fTipX, fTipY));
            // Two 15 m strokes from the tip, at plus and minus kArrowHeadAngle from the heading.
            for (const double dSide : {kArrowHeadAngle, -kArrowHeadAngle})
            {
                pDC->MoveTo(toView(fTipX, fTipY));
                pDC->LineTo(toView(fTipX + kArrowHead * static_cast<float>(std::sin(dHeading + dSide)),
                                   fTipY + kArrowHead * static_cast<float>(std::cos(dHeading + dSide))));
            }
            break;
        }
        case AIPLACE_POINT:
        case AIPLACE_ELEMENT:
        {
            // A circle whose diameter is the size, centred on point 1; without a size it shrinks
            // to a dot.
            const float fRadius = Limit(fSize) / 2.0f;
            const CPoint a = toView(fX1 - fRadius, fY1 + fRadius);
            const CPoint b = toView(fX1 + fRadius, fY1 - fRadius);
            pDC->Ellipse(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
            break;
        }
        default:
            break;
        }
    }
    if (nKind == AIPLACE_ELEMENT && !strName.IsEmpty())
    {
        const CPoint at = toView(fX1, fY1);
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        // The name sits 4 pixels right of and below the point, on a transparent background; the
        // old background mode is put back.
        pDC->TextOut(at.x + 4, at.y + 4, strName);
        pDC->SetBkMode(nOldMode);
    }
    // The pen and brush are restored before the surface context is given back.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(dynamic_cast<CBrush*>(pOldBrush));
    pDraw->ReleaseSurfaceDC();
}
