/*
 * Holds one side's obstacles and chemical areas as CObArray entries and runs them as a group:
 * loading from file, point searches, the per-step timers, drawing, dialog edits, blocking and
 * crossing queries for movers, and making new objects. GetObstacle and GetChemArea share one index
 * space and answer null for the other family, so each loop that wants one family skips the other
 * with the same indices. The class of a new object (plain or enemy) is chosen from the side
 * through HoldsPlainObjects. Sprites are not saved, so every path that brings objects in (load,
 * add, convert) builds them at once.
 */
#include "battlefield/ObstacleArray.h"

#include "battlefield/AITerrain.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/ListedMove.h"
#include "battlefield/MoverInfo.h"
#include "battlefield/PlayersSide.h"
#include "battlefield/ObstacleDlg.h"
#include "database/DatabaseSupport.h"
#include "hierarchy/TaskOrg.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/ui/UiService.h"

#include <algorithm>
#include <cmath>
#include <memory>

IMPLEMENT_SERIAL(CObstacleArray, CObArray, 1)

namespace
{
// The array's name until a load renames it; it also serves as the pattern for the file dialog.
const char* const kDefaultName = "*.fob";
const char* const kFileFilter = "Friendly Obstacle Array (*.fob)|*.fob|Enemy or Neutral Obstacle Array (*.eob)|*.eob||";
constexpr float kNoBest = 99999.0f;

// The dialog starts from the obstacle's own values.
void ShowInDialog(const CObstacle& obstacle, CObstacleDlg& dialog)
{
    dialog.m_nAttitude = obstacle.m_nAttitude;
    dialog.m_nTimeToFire = static_cast<int>(obstacle.m_tsTime.GetTotalSeconds());
    dialog.m_nDensity = obstacle.m_nDensity;
    dialog.m_nLength = obstacle.m_nLength;
    dialog.m_nWidth = obstacle.m_nWidth;
    dialog.m_nType = obstacle.m_nType;
}
}  // namespace

CObstacleArray::CObstacleArray() : m_strName(kDefaultName) {}

// The base class writes the objects first and the name after them; reading expects the same order.
void CObstacleArray::Serialize(CArchive& ar)
{
    CObArray::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strName;
    else
        ar >> m_strName;
}

BOOL CObstacleArray::LoadFromFile(CString name, CKDRGameMap* pMap, const CString& strDataDir)
{
    if (!ReadFileAskingForAnother(*this, name, strDataDir, "fob", kDefaultName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                  kFileFilter))
        return FALSE;
    // The name changes only after a read that succeeded.
    m_strName = name;

    // A loaded centre may lie off this map, so it is clamped first; then the sprite is built at
    // the map's zoom, because sprites never come from the file.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CObstacle* pObstacle = GetAt(i))
        {
            pObstacle->ClampToMap(pMap);
            pObstacle->DrawOnMapSurface(pMap, FALSE);
        }
    }
    return TRUE;
}

// Null for empty slots and chemical areas, so every obstacle loop below passes chemical areas
// over.
CObstacle* CObstacleArray::GetObstacle(int i) const
{
    CObstacle* pObstacle = GetAt(i);
    return pObstacle != nullptr && !pObstacle->IsChemArea() ? pObstacle : nullptr;
}

CChem* CObstacleArray::GetChemArea(int i) const
{
    CObstacle* pObstacle = GetAt(i);
    return pObstacle != nullptr && pObstacle->IsChemArea() ? static_cast<CChem*>(pObstacle) : nullptr;
}

int CObstacleArray::FindObstacleAt(float x, float y, const CKDRGameMap* pMap, BOOL ignoreSprite) const
{
    // Searches from the end: UpdateAll lays objects in index order, so a higher index lies on top
    // and is the one the point hits.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        const CObstacle* pObstacle = GetObstacle(i);
        if (pObstacle != nullptr && pObstacle->HitTest(x, y, pMap, ignoreSprite) != kUnset)
            return i;
    }
    return kUnset;
}

// Only objects laid since the paint began count, so a point hits only what is shown.
int CObstacleArray::FindDrawnObstacleAt(float x, float y, const CKDRGameMap* pMap) const
{
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        const CObstacle* pObstacle = GetObstacle(i);
        if (pObstacle != nullptr && pObstacle->IsDrawn() && pObstacle->HitTest(x, y, pMap, FALSE) != kUnset)
            return i;
    }
    return kUnset;
}

void CObstacleArray::ForgetDrawn()
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CObstacle* pObstacle = GetAt(i))
            pObstacle->ForgetDrawn();
    }
}

int CObstacleArray::FindChemAt(float x, float y) const
{
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        const CChem* pChem = GetChemArea(i);
        // An area whose time is 0 is inactive and never found, even when the point lies inside its
        // circle.
        if (pChem != nullptr && pChem->IsActive() && pChem->ContainsInCircle(x, y))
            return i;
    }
    return kUnset;
}

CTaskOrgArray* CObstacleArray::SelectInRect(float x1, float y1, float x2, float y2) const
{
    // The callback gives each obstacle's centre; chemical areas answer false and are never
    // selected.
    return SelectIndicesInRect(GetSize(), x1, y1, x2, y2,
                               [this](int i, float& x, float& y)
                               {
                                   const CObstacle* pObstacle = GetObstacle(i);
                                   if (pObstacle == nullptr)
                                       return false;
                                   x = pObstacle->m_fX;
                                   y = pObstacle->m_fY;
                                   return true;
                               });
}

void CObstacleArray::UpdateAll(CKDRGameMap* pMap, Shown shown)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CObstacle* pObstacle = GetAt(i);
        // kPlain lays only plain objects, kEnemy only enemy ones; any other value lays both.
        if (pObstacle == nullptr || (shown == Shown::kPlain && pObstacle->IsEnemy()) ||
            (shown == Shown::kEnemy && !pObstacle->IsEnemy()))
            continue;
        // An inactive chemical area is never laid, whatever the filter.
        if (const CChem* pChem = GetChemArea(i); pChem != nullptr && !pChem->IsActive())
            continue;
        pObstacle->Update(pMap);
    }
}

BOOL CObstacleArray::StepAll(CTimeSpan tsNow)
{
    BOOL bChanged = FALSE;
    for (int i = 0; i < GetSize(); ++i)
    {
        // Every object steps, with no early stop, so the timers of all craters and areas advance
        // even after one has reported a change.
        if (CObstacle* pObstacle = GetAt(i); pObstacle != nullptr && pObstacle->Step(tsNow))
            bChanged = TRUE;
    }
    return bChanged;
}

void CObstacleArray::DrawAllOnMapSurface(CKDRGameMap* pMap)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CObstacle* pObstacle = GetAt(i))
            pObstacle->DrawOnMapSurface(pMap, FALSE);
    }
}

CString CObstacleArray::GetTypeName(const CObstacle* pObstacle)
{
    // Empty for null, for a chemical area, or for a type the dialog has no name for.
    if (pObstacle == nullptr || pObstacle->IsChemArea())
        return CString();
    const char* pszName = CObstacleDlg::TypeName(pObstacle->GetObstacleType());
    return pszName != nullptr ? CString(pszName) : CString();
}

void CObstacleArray::DrawSelected(const CTaskOrgArray* pList, CKDRGameMap* pMap, BOOL highlight)
{
    if (pList == nullptr)
        return;
    for (int k = 0; k < pList->GetSize(); ++k)
    {
        const CTaskOrg* pEntry = pList->GetAt(k);
        // m_nUnit is an index into this array; entries that name a chemical area are skipped.
        CObstacle* pObstacle = pEntry != nullptr ? GetObstacle(pEntry->m_nUnit) : nullptr;
        if (pObstacle == nullptr)
            continue;
        pObstacle->m_bHighlight = highlight;
        pObstacle->DrawOnMapSurface(pMap, highlight);
    }
}

BOOL CObstacleArray::EditSelected(const CTaskOrgArray* pList, CKDRGameMap* pMap)
{
    const CTaskOrg* pFirstEntry = pList != nullptr ? pList->GetAt(0) : nullptr;
    const CObstacle* pFirst = pFirstEntry != nullptr ? GetObstacle(pFirstEntry->m_nUnit) : nullptr;
    if (pFirst == nullptr)
        return FALSE;
    // The dialog shows the first obstacle's values read-only. Only the attitude is taken back, and
    // it is applied to every listed obstacle, each redrawn highlighted.
    CObstacleDlg dialog;
    ShowInDialog(*pFirst, dialog);
    dialog.m_bReadOnly = TRUE;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    for (int k = 0; k < pList->GetSize(); ++k)
    {
        const CTaskOrg* pEntry = pList->GetAt(k);
        CObstacle* pObstacle = pEntry != nullptr ? GetObstacle(pEntry->m_nUnit) : nullptr;
        if (pObstacle == nullptr)
            continue;
        pObstacle->m_nAttitude = dialog.m_nAttitude;
        pObstacle->DrawOnMapSurface(pMap, TRUE);
    }
    return TRUE;
}

BOOL CObstacleArray::EditObstacle(CObstacle* pObstacle)
{
    if (pObstacle == nullptr || pObstacle->IsChemArea())
        return FALSE;
    CObstacleDlg dialog;
    ShowInDialog(*pObstacle, dialog);
    dialog.m_bReadOnly = FALSE;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // Attitude and time to fire are taken back, but nothing is redrawn here; the other fields stay
    // as they were.
    pObstacle->m_nAttitude = dialog.m_nAttitude;
    pObstacle->m_tsTime = CTimeSpan(dialog.m_nTimeToFire);
    return TRUE;
}

void CObstacleArray::MoveSelected(const CTaskOrgArray* pList, float fromX, float fromY, float toX, float toY,
                                  const CKDRGameMap* pMap)
{
    // Chemical areas are left out of the move through GetObstacle.
    MoveListedBy(pList, fromX, fromY, toX, toY, pMap, [this](int i) { return GetObstacle(i); });
}

int CObstacleArray::IsBlocked(float x, float y, const CKDRGameMap* pMap, int moverMask, CObstacle** ppObstacle,
                              BOOL otherSide, int abilityMask) const
{
    if (ppObstacle != nullptr)
        *ppObstacle = nullptr;
    // A mover with neither of the two low mask bits set is never blocked.
    if ((moverMask & 0x3) == 0)
        return 0;
    // The first blocking object in index order is reported, not the nearest.
    for (int i = 0; i < GetSize(); ++i)
    {
        CObstacle* pObstacle = GetAt(i);
        if (pObstacle == nullptr)
            continue;
        // An obstacle whose type bit is in a positive abilityMask is passed over: with mask 9
        // (mine field and wire), a wire (8) is skipped but a tank ditch (2) is tested. A mask of
        // zero or less skips nothing.
        if (abilityMask > 0 && (pObstacle->GetObstacleType() & abilityMask) != 0)
            continue;
        if (pObstacle->IsBlockingAt(x, y, pMap, otherSide))
        {
            if (ppObstacle != nullptr)
                *ppObstacle = pObstacle;
            return 1;
        }
    }
    return 0;
}

int CObstacleArray::FindCrossing(const MoverInfo& mover, BOOL useContacts, const CKDRGameMap* pMap, float* entryX,
                                 float* entryY, CAITerrainRoute** ppRoute) const
{
    float bestX = kUnsetFloat;
    float bestY = kUnsetFloat;
    // An entry must lie closer than this to be taken at all.
    float best = kNoBest;
    CAITerrainRoute* pBest = nullptr;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CObstacle* pObstacle = GetAt(i);
        if (pObstacle == nullptr)
            continue;
        float x = 0, y = 0;
        CAITerrainRoute* pRoute = nullptr;
        if (!pObstacle->FindCrossing(mover, useContacts, pMap, &x, &y, &pRoute))
            continue;
        // Keeps the crossing whose entry is nearest the mover and deletes every other route.
        // Example: entries at 300 m and then 120 m; the first is taken, then the second replaces
        // it and the first route is deleted.
        const float d = CKDRGameMap::Distance(mover.x, mover.y, x, y);
        if (d < best)
        {
            best = d;
            bestX = x;
            bestY = y;
            delete pBest;
            pBest = pRoute;
        }
        else
        {
            delete pRoute;
        }
    }
    // Without any crossing the entry stays (kUnsetFloat, kUnsetFloat).
    if (entryX != nullptr)
        *entryX = bestX;
    if (entryY != nullptr)
        *entryY = bestY;
    const BOOL found = pBest != nullptr;
    // The caller owns the route only when it asks for it; otherwise it is deleted here.
    if (ppRoute != nullptr)
        *ppRoute = pBest;
    else
        delete pBest;
    return found ? 1 : 0;
}

BOOL CObstacleArray::HoldsPlainObjects(int side)
{
    // Sides seen whole hold plain objects; every other side holds enemy ones.
    return players_side::IsSeenWhole(side);
}

CObstacle* CObstacleArray::AddObstacle(float x, float y, int attitude, int width, int length, int density, int side,
                                       CKDRGameMap* pMap)
{
    // The array owns the new object. It is always a mine field with time 0, added before its
    // sprite is built.
    CObstacle* pObstacle = HoldsPlainObjects(side) ? new CObstacle : new CEnemyObstacle;
    pObstacle->m_fX = x;
    pObstacle->m_fY = y;
    pObstacle->m_nAttitude = attitude;
    pObstacle->m_nWidth = width;
    pObstacle->m_nLength = length;
    pObstacle->m_nDensity = density;
    pObstacle->m_nType = CObstacle::kMineField;
    pObstacle->m_tsTime = CTimeSpan(0);
    Add(pObstacle);
    pObstacle->DrawOnMapSurface(pMap, FALSE);
    return pObstacle;
}

CChem* CObstacleArray::AddChemArea(float x, float y, int radius, int density, int duration, int side, CTimeSpan tsNow,
                                   CKDRGameMap* pMap)
{
    CChem* pChem = HoldsPlainObjects(side) ? new CChem : new CEnemyChem;
    pChem->m_fX = x;
    pChem->m_fY = y;
    pChem->m_nWidth = radius;
    pChem->m_nDensity = density;
    // The expiry is the current game time plus the duration in seconds: with tsNow 600 and
    // duration 300 the area expires at 900. With duration 0 at time 0 the area is inactive at
    // once.
    pChem->m_tsTime = tsNow + CTimeSpan(duration);
    Add(pChem);
    pChem->DrawOnMapSurface(pMap, FALSE);
    return pChem;
}

CObstacleArray* CObstacleArray::ConvertClass(BOOL toEnemy, CKDRGameMap* pMap) const
{
    // The caller owns the new array. It keeps the default name, and empty slots are dropped, so
    // indices after a null slot move down.
    auto* pConverted = new CObstacleArray;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CObstacle* pObstacle = GetAt(i))
        {
            CObstacle* pCopy = pObstacle->CopyAs(toEnemy);
            pConverted->Add(pCopy);
            pCopy->DrawOnMapSurface(pMap, FALSE);
        }
    }
    return pConverted;
}
