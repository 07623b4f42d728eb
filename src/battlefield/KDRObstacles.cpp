// The obstacle component: its sides, loading, the saved-game part, and the
// searches, draws and edits it forwards to the side arrays. The moves of
// obstacles between sides and the records of the other player are in
// KDRObstaclesSides.cpp.
#include "battlefield/KDRObstacles.h"

#include "battlefield/AITerrain.h"
#include "battlefield/MoverInfo.h"
#include "battlefield/ObstacleArray.h"
#include "battlefield/PlayersSide.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/TaskOrg.h"
#include "platform/core/Archive.h"
#include "platform/core/Rounding.h"
#include "platform/ui/App.h"
#include "platform/ui/UiService.h"

#include <memory>
#include <utility>

IMPLEMENT_SERIAL(CKDRObstacles, CSideFilesComponent, 1)

namespace
{
// The order of every search over the sides.
constexpr int kSearchOrder[] = {1, 0, 2};
// What a name gets when the point lies in one of the obstacle's lanes.
const char* const kLaneSuffix = " Breach Lane";
}  // namespace

CKDRObstacles::CKDRObstacles() : CSideArrayComponent("*.obs"), m_pIndexMap(new CGlobalMap) {}

// The side arrays are deleted before the index map; the map is made in the constructor and is
// never null while the component lives.
CKDRObstacles::~CKDRObstacles()
{
    DeleteSides();
    delete m_pIndexMap;
}

// ---------------------------------------------------------------------------
// Sides

CObstacleArray* CKDRObstacles::CreateSideArray(int nSide)
{
    // A side out of range yields null, and PlaceObstacle and PlaceChemArea then return 0 without
    // adding anything.
    if (!IsValidSide(nSide))
        return nullptr;
    // InstallSide puts a fresh empty array in the side's slot; the shown callers reach here only
    // when GetSideArray found none.
    InstallSide(nSide, new CObstacleArray);
    // The new array was not read from any file, so the side's file name is emptied.
    SideName(nSide).Empty();
    return m_apArrays[nSide];
}

// ---------------------------------------------------------------------------
// Loading and the saved game

BOOL CKDRObstacles::LoadByName(CKDRGameMap* pMap, const CString& strDataDir)
{
    return LoadNamedSides([&](int nSide, const CString& strName)
                          { return LoadObstacleArray(nSide, strName, pMap, strDataDir); });
}

BOOL CKDRObstacles::LoadObstacleArray(int nSide, const CString& strName, CKDRGameMap* pMap, const CString& strDataDir)
{
    // When the load fails, the side's old state is left as it was and no class change is tried.
    if (!LoadSideArray(nSide, strName, "obstacle array",
                       [&](CObstacleArray& array) { return array.LoadFromFile(strName, pMap, strDataDir); }))
        return FALSE;
    // A scenario's neutral file holds enemy objects, yet neutral ground is
    // known whole to every side.
    GiveSideItsClass(nSide, pMap);
    return TRUE;
}

void CKDRObstacles::SerializeState(CArchive& ar)
{
    // The base reads or writes the names, the presence words and each present array; the class
    // pass below runs only when reading.
    SerializeSides(ar);
    // A game saved before the neutral obstacles were plain has them as enemy
    // objects. The opposing side's array may hold the scenario's neutral
    // obstacles among the opponent's, and keeps the classes it was saved with.
    if (ar.IsLoading())
    {
        // No map is at hand while reading, so the class change is made with a null map.
        for (int nSide : {0, 2})
            GiveSideItsClass(nSide, nullptr);
    }
}

// Scans the side's obstacles for any whose enemy flag differs from what the side should hold. If
// one does, the whole array is swapped for a converted copy. For example, side 2 with one enemy
// obstacle among plain ones is replaced wholesale. If every obstacle already matches, the array is
// kept untouched.
void CKDRObstacles::GiveSideItsClass(int nSide, CKDRGameMap* pMap)
{
    const CObstacleArray* pArray = GetSideArray(nSide);
    if (pArray == nullptr)
        return;
    const BOOL bEnemy = !CObstacleArray::HoldsPlainObjects(nSide);
    BOOL bOther = FALSE;
    for (int i = 0; i < pArray->GetSize(); ++i)
    {
        if (const CObstacle* pObstacle = pArray->GetAt(i); pObstacle != nullptr && pObstacle->IsEnemy() != bEnemy)
            bOther = TRUE;
    }
    if (!bOther)
        return;
    // ConvertClass hands back a new array, and InstallSide puts it in the side's slot.
    CObstacleArray* pGiven = pArray->ConvertClass(bEnemy, pMap);
    // The copy keeps the old array's file name, so a later save still names the same file.
    pGiven->m_strName = pArray->m_strName;
    InstallSide(nSide, pGiven);
}

// ---------------------------------------------------------------------------
// Time and drawing

BOOL CKDRObstacles::Step(CTimeSpan tsNow)
{
    // Reports TRUE when any side's array says its obstacles changed this tick.
    BOOL bChanged = FALSE;
    for (int nSide = 0; nSide < kSideCount; ++nSide)
    {
        // The loop does not stop at the first change, so every present side is stepped on each
        // call.
        if (CObstacleArray* pArray = GetSideArray(nSide); pArray != nullptr && pArray->StepAll(tsNow))
            bChanged = TRUE;
    }
    return bChanged;
}

void CKDRObstacles::DrawAllOnMapSurface(CKDRGameMap* pMap)
{
    for (int nSide = 0; nSide < kSideCount; ++nSide)
    {
        if (CObstacleArray* pArray = GetSideArray(nSide))
            pArray->DrawAllOnMapSurface(pMap);
    }
}

void CKDRObstacles::DrawSelected(CTaskOrgArray* pList, CKDRGameMap* pMap, int nHighlight)
{
    if (pList == nullptr)
        return;
    if (CObstacleArray* pArray = GetSideArray(pList->m_nSide))
        pArray->DrawSelected(pList, pMap, nHighlight);
}

void CKDRObstacles::UpdateOwnSide(CKDRGameMap* pMap)
{
    // The player's side's obstacles lie under the units wherever their
    // array is (a team-mate's copy holds the captain's on side 2), and so
    // does neutral ground.
    for (int nSide : {0, 1, 2})
    {
        if (CObstacleArray* pArray = GetSideArray(nSide))
            pArray->UpdateAll(pMap, CObstacleArray::Shown::kPlain);
    }
}

// This is the same sweep as UpdateOwnSide, with every present side drawn in the enemy showing
// instead of the plain one.
void CKDRObstacles::UpdateOtherSides(CKDRGameMap* pMap)
{
    for (int nSide : {0, 1, 2})
    {
        if (CObstacleArray* pArray = GetSideArray(nSide))
            pArray->UpdateAll(pMap, CObstacleArray::Shown::kEnemy);
    }
}

// ---------------------------------------------------------------------------
// Look-ups

CObstacle* CKDRObstacles::GetObstacle(int nIndex, int nSide) const
{
    const CObstacleArray* pArray = GetSideArray(nSide);
    return pArray != nullptr ? pArray->GetObstacle(nIndex) : nullptr;
}

CChem* CKDRObstacles::GetChemArea(int nIndex, int nSide) const
{
    const CObstacleArray* pArray = GetSideArray(nSide);
    return pArray != nullptr ? pArray->GetChemArea(nIndex) : nullptr;
}

// Sides are tried in the order 1, 0, 2, and the first hit wins. For example, with nSide -1 and
// obstacles of sides 1 and 0 both under the point, side 1's index is returned and nSide becomes 1.
// On a miss, nSide keeps the value it came in with.
int CKDRObstacles::FindObstacleAt(float fX, float fY, int& nSide, CKDRGameMap* pMap, int bIgnoreSprite)
{
    for (int nCandidate : kSearchOrder)
    {
        if (nSide != -1 && nSide != nCandidate)
            continue;
        const CObstacleArray* pArray = GetSideArray(nCandidate);
        if (pArray == nullptr)
            continue;
        const int nIndex = pArray->FindObstacleAt(fX, fY, pMap, bIgnoreSprite);
        if (nIndex != kUnset)
        {
            nSide = nCandidate;
            return nIndex;
        }
    }
    return kUnset;
}

int CKDRObstacles::FindDrawnObstacleAt(float fX, float fY, int nSide, CKDRGameMap* pMap) const
{
    const CObstacleArray* pArray = GetSideArray(nSide);
    return pArray != nullptr ? pArray->FindDrawnObstacleAt(fX, fY, pMap) : kUnset;
}

void CKDRObstacles::ForgetDrawnPictures()
{
    for (int nSide : {0, 1, 2})
    {
        if (CObstacleArray* pArray = GetSideArray(nSide))
            pArray->ForgetDrawn();
    }
}

// This uses the same side order and in/out side as FindObstacleAt, but tests the chemical areas
// with no map.
int CKDRObstacles::FindChemAt(float fX, float fY, int& nSide)
{
    for (int nCandidate : kSearchOrder)
    {
        if (nSide != -1 && nSide != nCandidate)
            continue;
        const CObstacleArray* pArray = GetSideArray(nCandidate);
        if (pArray == nullptr)
            continue;
        const int nIndex = pArray->FindChemAt(fX, fY);
        if (nIndex != kUnset)
        {
            nSide = nCandidate;
            return nIndex;
        }
    }
    return kUnset;
}

CString CKDRObstacles::GetObstacleName(float fX, float fY, CKDRGameMap* pMap)
{
    int nSide = -1;
    // Sprites are not ignored here, so a drawn picture under the point counts as a hit.
    const int nIndex = FindObstacleAt(fX, fY, nSide, pMap, FALSE);
    const CObstacle* pObstacle = nIndex != kUnset ? GetObstacle(nIndex, nSide) : nullptr;
    // The opponent's obstacles are not named to the player; his side's, on
    // whichever side their array is, and neutral ground are.
    if (pObstacle == nullptr || pObstacle->IsEnemy())
        return CString();
    CString strName = CObstacleArray::GetTypeName(pObstacle);
    // When the point lies in one of the obstacle's breach lanes, the type name gets " Breach Lane"
    // added.
    if (pObstacle != nullptr && pObstacle->m_lanes.FindBreachAt(fX, fY) != kUnset)
        strName += kLaneSuffix;
    return strName;
}

// Returns 1 at the first side, in the order 1, 0, 2, whose array blocks the point. Each array is
// told whether it belongs to a side other than the mover's.
int CKDRObstacles::IsBlocked(float fX, float fY, const CKDRGameMap* pMap, int nMoverMask, CObstacle*& pObstacle,
                             int nMoverSide, int nAbilityMask) const
{
    pObstacle = nullptr;
    for (int nSide : kSearchOrder)
    {
        const CObstacleArray* pArray = GetSideArray(nSide);
        if (pArray != nullptr &&
            pArray->IsBlocked(fX, fY, pMap, nMoverMask, &pObstacle, players_side::AreOtherSides(nMoverSide, nSide),
                              nAbilityMask))
            return 1;
    }
    // Cleared again so that a 0 answer always leaves pObstacle null, whatever the arrays' tests
    // wrote into it.
    pObstacle = nullptr;
    return 0;
}

// The obstacle the mover is already at is tried first, then each side in search order. A try
// counts only when both coordinates are non-negative and a route came back. On 1 the caller
// receives pRoute; every failed try deletes its route and resets the point before the next one.
int CKDRObstacles::FindCrossing(const MoverInfo& mover, const CKDRGameMap* pMap, CObstacle* pCurrent, float& fX,
                                float& fY, CAITerrainRoute*& pRoute) const
{
    fX = fY = kUnsetFloat;
    pRoute = nullptr;
    auto usable = [&] { return fX >= 0.0f && fY >= 0.0f && pRoute != nullptr; };
    auto discard = [&]
    {
        delete pRoute;
        pRoute = nullptr;
        fX = fY = kUnsetFloat;
    };
    if (pCurrent != nullptr)
    {
        pCurrent->FindCrossing(mover, FALSE, pMap, &fX, &fY, &pRoute);
        if (usable())
            return 1;
        discard();
    }
    for (int nSide : kSearchOrder)
    {
        const CObstacleArray* pArray = GetSideArray(nSide);
        if (pArray == nullptr)
            continue;
        pArray->FindCrossing(mover, players_side::AreOtherSides(mover.nSide, nSide), pMap, &fX, &fY, &pRoute);
        if (usable())
            return 1;
        discard();
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Edits

int CKDRObstacles::MoveObstacle(int nIndex, int nSide, float fX, float fY, CKDRGameMap* pMap)
{
    // Returns 0 when the side or the index names no obstacle; otherwise the obstacle is moved and
    // 1 comes back.
    CObstacle* pObstacle = GetObstacle(nIndex, nSide);
    if (pObstacle == nullptr)
        return 0;
    pObstacle->SetPosition(fX, fY, pMap);
    return 1;
}

// Only side 0's obstacles can be picked. When side 0 has no array, a new empty list is made, and
// the list is always stamped with side 0.
CTaskOrgArray* CKDRObstacles::SelectObstaclesInRect(float fLeft, float fTop, float fRight, float fBottom)
{
    const CObstacleArray* pArray = GetSideArray(0);
    CTaskOrgArray* pList = pArray != nullptr ? pArray->SelectInRect(fLeft, fTop, fRight, fBottom) : new CTaskOrgArray;
    pList->m_nSide = 0;
    return pList;
}

int CKDRObstacles::MoveSelected(CTaskOrgArray* pList, float fFromX, float fFromY, float fToX, float fToY,
                                CKDRGameMap* pMap)
{
    // The list's own side picks the array the move goes to.
    if (pList == nullptr)
        return 0;
    CObstacleArray* pArray = GetSideArray(pList->m_nSide);
    if (pArray == nullptr)
        return 0;
    pArray->MoveSelected(pList, fFromX, fFromY, fToX, fToY, pMap);
    return 1;
}

int CKDRObstacles::EditSelectedObstacle(CTaskOrgArray* pList, CKDRGameMap* pMap)
{
    if (pList == nullptr)
        return 0;
    CObstacleArray* pArray = GetSideArray(pList->m_nSide);
    return pArray != nullptr && pArray->EditSelected(pList, pMap) ? 1 : 0;
}

// On OK the obstacle is drawn again onto the map surface, keeping its current highlight.
int CKDRObstacles::EditObstacle(int nIndex, int nSide, CKDRGameMap* pMap)
{
    CObstacleArray* pArray = GetSideArray(nSide);
    CObstacle* pObstacle = pArray != nullptr ? pArray->GetObstacle(nIndex) : nullptr;
    if (pObstacle == nullptr || !pArray->EditObstacle(pObstacle))
        return 0;
    pObstacle->DrawOnMapSurface(pMap, pObstacle->m_bHighlight);
    return 1;
}

// When any side's obstacle already lies under the point (sprites ignored), that obstacle is
// strengthened. Its index and side are handed back, and no new obstacle is added. A newly added
// obstacle leaves nIndex and nSideOut at kUnset.
int CKDRObstacles::PlaceObstacle(float fWidth, float fLength, int nDensity, float fX, float fY, float fAttitude,
                                 int nSide, CKDRGameMap* pMap, int& nIndex, int& nSideOut)
{
    nIndex = kUnset;
    nSideOut = kUnset;
    const int nWidth = TruncToInt(fWidth);
    const int nLength = TruncToInt(fLength);
    const int nAttitude = TruncToInt(fAttitude);
    int nFoundSide = -1;
    const int nFound = FindObstacleAt(fX, fY, nFoundSide, pMap, TRUE);
    if (CObstacle* pObstacle = nFound != kUnset ? GetObstacle(nFound, nFoundSide) : nullptr)
    {
        pObstacle->Strengthen(nAttitude, nWidth, nLength, nDensity, pMap);
        nIndex = nFound;
        nSideOut = nFoundSide;
        return 1;
    }
    CObstacleArray* pArray = GetSideArray(nSide);
    // A side with no array gets one made here, so the first obstacle placed for a side works too.
    if (pArray == nullptr)
        pArray = CreateSideArray(nSide);
    if (pArray == nullptr)
        return 0;
    pArray->AddObstacle(fX, fY, nAttitude, nWidth, nLength, nDensity, nSide, pMap);
    return 1;
}

// When a chemical area of any side lies under the point, it is strengthened rather than a second
// area being added. Its new end is tsNow plus nDuration seconds.
int CKDRObstacles::PlaceChemArea(float fRadius, int nDensity, int nDuration, float fX, float fY, int nSide,
                                 CTimeSpan tsNow, CKDRGameMap* pMap)
{
    int nFoundSide = -1;
    const int nFound = FindChemAt(fX, fY, nFoundSide);
    if (CChem* pChem = nFound != kUnset ? GetChemArea(nFound, nFoundSide) : nullptr)
    {
        pChem->Strengthen(nDensity, tsNow + CTimeSpan(nDuration), pMap);
        return 1;
    }
    CObstacleArray* pArray = GetSideArray(nSide);
    if (pArray == nullptr)
        pArray = CreateSideArray(nSide);
    if (pArray == nullptr)
        return 0;
    // The radius is passed on as a whole number.
    pArray->AddChemArea(fX, fY, TruncToInt(fRadius), nDensity, nDuration, nSide, tsNow, pMap);
    return 1;
}
