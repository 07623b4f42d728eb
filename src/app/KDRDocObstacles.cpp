// The document facade over the dug positions and obstacles: drawing,
// look-ups and drags of the deployment phase, edits, impacts that lay
// mines or chemicals, and the records received from the other player.

#include "app/KDRDocFacade.h"

#include "battlefield/FireMission.h"
#include "battlefield/KDRHoles.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/SmokeArray.h"
#include "database/KDRDatabase.h"
#include "net/NetUpdate.h"
#include "units/KDRUnits.h"

#include <cstring>
#include <vector>

using namespace doc_facade;

namespace
{
// Kinds of received update records.
constexpr WORD RECORD_KIND_OBSTACLES = 2;
constexpr WORD RECORD_KIND_HOLES = 4;
// Message types of passed obstacles and dug positions.
constexpr int PASSED_OBJECTS_FIRST_TYPE = 21;
constexpr int PASSED_OBJECTS_LAST_TYPE = 25;

// Received records: the first double word is the record type, the second
// tells which component the record belongs to. The type alone is enough for
// the obstacle and dug-position records; the others are read only when both
// double words are there.
constexpr int RECORD_TYPE_BYTES = 4;
constexpr int RECORD_ROUTING_BYTES = 8;

DWORD SecondDoubleWord(const BYTE* pData)
{
    DWORD dw = 0;
    std::memcpy(&dw, pData + RECORD_TYPE_BYTES, sizeof dw);
    return dw;
}
}  // namespace

// ---------------------------------------------------------------------------
// Dug positions and obstacles

BOOL CKDRDoc::DrawHoles()
{
    CKDRHoles* pHoles = GetHoles();
    if (pHoles == nullptr || GetGameMap() == nullptr)
        return FALSE;
    pHoles->DrawHoles(GetUnits(), GetGameMap());
    return TRUE;
}

BOOL CKDRDoc::DrawSelectedHoles(CTaskOrgArray* pList)
{
    CKDRHoles* pHoles = GetHoles();
    if (pHoles == nullptr || GetGameMap() == nullptr)
        return FALSE;
    pHoles->DrawSelected(pList, GetGameMap(), 0);
    return TRUE;
}

BOOL CKDRDoc::HighlightSelectedHoles(CTaskOrgArray* pList)
{
    CKDRHoles* pHoles = GetHoles();
    if (pHoles == nullptr || GetGameMap() == nullptr)
        return FALSE;
    pHoles->DrawSelected(pList, GetGameMap(), 1);
    return TRUE;
}

BOOL CKDRDoc::DrawObstacles()
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr || GetGameMap() == nullptr)
        return FALSE;
    pObstacles->DrawAllOnMapSurface(GetGameMap());
    return TRUE;
}

BOOL CKDRDoc::DrawSelectedObstacles(CTaskOrgArray* pList)
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr || GetGameMap() == nullptr)
        return FALSE;
    pObstacles->DrawSelected(pList, GetGameMap(), 0);
    return TRUE;
}

BOOL CKDRDoc::HighlightSelectedObstacles(CTaskOrgArray* pList)
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr || GetGameMap() == nullptr)
        return FALSE;
    pObstacles->DrawSelected(pList, GetGameMap(), 1);
    return TRUE;
}

namespace
{
// The local player's objects: side 0 whichever side he plays, since the
// open turned the sides round for the player of the enemy side.
constexpr int kOwnSide = UNIT_KIND_OWN;

BOOL InDeploymentPhase()
{
    CKDRApp* pApp = GetKDRApp();
    return pApp != nullptr && pApp->IsDeploymentPhase();
}

// The sides whose objects the local player places in deployment, in the
// order a press searches them. Alone against the computer the neutral
// objects are his as well: a scenario opened for its own side keeps them
// neutral. In a network game the neutral side holds his team-mates', which
// are theirs to move: the open gave the scenario's neutral objects to one
// side on every copy.
std::vector<int> PlacedSides()
{
    if (IsOfPlayersSide(UNIT_KIND_NEUTRAL))
        return {kOwnSide};
    return {kOwnSide, UNIT_KIND_NEUTRAL};
}
}  // namespace

int CKDRDoc::FindHoleAt(float fX, float fY, int& nSide)
{
    CKDRHoles* pHoles = GetHoles();
    if (pHoles == nullptr || GetGameMap() == nullptr || !InDeploymentPhase())
        return kUnset;
    // Another side's positions are his to place, and the map hides those
    // whose occupant nobody has seen.
    for (int nPlaced : PlacedSides())
    {
        const int nIndex = pHoles->FindDrawnHoleAt(fX, fY, nPlaced, GetGameMap());
        if (nIndex != kUnset)
        {
            nSide = nPlaced;
            return nIndex;
        }
    }
    return kUnset;
}

int CKDRDoc::FindObstacleAt(float fX, float fY, int& nSide)
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr || GetGameMap() == nullptr || !InDeploymentPhase())
        return kUnset;
    for (int nPlaced : PlacedSides())
    {
        const int nIndex = pObstacles->FindDrawnObstacleAt(fX, fY, nPlaced, GetGameMap());
        if (nIndex != kUnset)
        {
            nSide = nPlaced;
            return nIndex;
        }
    }
    return kUnset;
}

void CKDRDoc::ForgetDrawnObstaclesAndHoles()
{
    if (CKDRObstacles* pObstacles = GetObstacles())
        pObstacles->ForgetDrawnPictures();
    if (CKDRHoles* pHoles = GetHoles())
        pHoles->ForgetDrawnMarkers();
}

int CKDRDoc::MoveHole(int nIndex, int nSide, float fX, float fY)
{
    CKDRHoles* pHoles = GetHoles();
    if (pHoles == nullptr || GetGameMap() == nullptr || !InDeploymentPhase())
        return 0;
    return MovedUnits(*this, pHoles->MoveHole(nIndex, nSide, fX, fY, GetGameMap()));
}

int CKDRDoc::MoveObstacle(int nIndex, int nSide, float fX, float fY)
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr || GetGameMap() == nullptr || !InDeploymentPhase())
        return 0;
    return Modified(*this, pObstacles->MoveObstacle(nIndex, nSide, fX, fY, GetGameMap()));
}

CTaskOrgArray* CKDRDoc::SelectHolesInRect(const CRect& rcPicture)
{
    CKDRHoles* pHoles = GetHoles();
    if (pHoles == nullptr || GetGameMap() == nullptr || !InDeploymentPhase())
        return nullptr;
    float fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
    if (!RectToMap(GetGameMap(), rcPicture, fLeft, fTop, fRight, fBottom))
        return nullptr;
    CTaskOrgArray* pList = pHoles->SelectHolesInRect(fLeft, fTop, fRight, fBottom);
    // A band that took none of his positions (empty ground, or only what
    // is not his) leaves the mission as it was.
    MovedUnits(*this, pList != nullptr && pList->GetSize() > 0);
    return pList;
}

CTaskOrgArray* CKDRDoc::SelectObstaclesInRect(const CRect& rcPicture)
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr || GetGameMap() == nullptr || !InDeploymentPhase())
        return nullptr;
    float fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
    if (!RectToMap(GetGameMap(), rcPicture, fLeft, fTop, fRight, fBottom))
        return nullptr;
    CTaskOrgArray* pList = pObstacles->SelectObstaclesInRect(fLeft, fTop, fRight, fBottom);
    Modified(*this, pList != nullptr && pList->GetSize() > 0);
    return pList;
}

int CKDRDoc::PlaceHolesOfSelection(CTaskOrgArray* pList, float fFromX, float fFromY, float fToX, float fToY)
{
    CKDRHoles* pHoles = GetHoles();
    if (pHoles == nullptr || GetGameMap() == nullptr)
        return 0;
    return MovedUnits(*this, pHoles->PlaceHolesOfSelection(pList, fFromX, fFromY, fToX, fToY, GetGameMap()));
}

int CKDRDoc::EditSelectedHole(CTaskOrgArray* pList)
{
    CKDRHoles* pHoles = GetHoles();
    if (pHoles == nullptr || GetGameMap() == nullptr)
        return 0;
    return MovedUnits(*this, pHoles->EditSelectedHole(pList));
}

int CKDRDoc::EditHole(int nIndex, int nSide)
{
    CKDRHoles* pHoles = GetHoles();
    if (pHoles == nullptr || GetGameMap() == nullptr)
        return 0;
    return MovedUnits(*this, pHoles->EditHole(nIndex, nSide, GetGameMap()));
}

int CKDRDoc::EditSelectedObstacle(CTaskOrgArray* pList)
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr || GetGameMap() == nullptr)
        return 0;
    return Modified(*this, pObstacles->EditSelectedObstacle(pList, GetGameMap()));
}

int CKDRDoc::EditObstacle(int nIndex, int nSide)
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr || GetGameMap() == nullptr)
        return 0;
    const int nResult = pObstacles->EditObstacle(nIndex, nSide, GetGameMap());
    // The application keeps what was confirmed, and the view its settings.
    CKDRApp* pApp = GetKDRApp();
    if (const CObstacle* pObstacle = pObstacles->GetObstacle(nIndex, nSide); nResult && pApp != nullptr && pObstacle)
    {
        pApp->m_nObstacleAttitude = pObstacle->m_nAttitude;
        pApp->m_tsObstacleTimeToFire = pObstacle->m_tsTime;
        pApp->StoreViewSettings();
    }
    return Modified(*this, nResult);
}

int CKDRDoc::HandleObstacleSelection(CTaskOrgArray* pList, float fFromX, float fFromY, float fToX, float fToY)
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr || GetGameMap() == nullptr)
        return 0;
    return Modified(*this, pObstacles->MoveSelected(pList, fFromX, fFromY, fToX, fToY, GetGameMap()));
}

CString CKDRDoc::GetObstacleName(float fX, float fY)
{
    // A name asked for changes nothing: the document stays as it was.
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr || GetGameMap() == nullptr)
        return CString();
    return pObstacles->GetObstacleName(fX, fY, GetGameMap());
}

BOOL CKDRDoc::UpdateOwnSideObstacles()
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr)
        return FALSE;
    pObstacles->UpdateOwnSide(GetGameMap());
    return TRUE;
}

BOOL CKDRDoc::UpdateOtherSideObstacles()
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr)
        return FALSE;
    pObstacles->UpdateOtherSides(GetGameMap());
    return TRUE;
}

namespace
{
// The obstacle component, made (present) when the mission has none yet.
CKDRObstacles* ObstaclesCreatedWhenAbsent(CKDRDoc& doc)
{
    if (doc.GetObstacles() == nullptr)
        doc.SetObstacles(new CKDRObstacles);
    return doc.GetObstacles();
}
}  // namespace

int CKDRDoc::PlaceObstacleAndSend(float fWidth, float fLength, int nDensity, float fX, float fY, float fAttitude,
                                  int nSide)
{
    CKDRGameMap* pMap = GetGameMap();
    if (pMap == nullptr)
        return 0;
    CKDRObstacles* pObstacles = ObstaclesCreatedWhenAbsent(*this);
    const BOOL bSend = IsMultiplayerWithSession(GetKDRApp());
    // The record carries whole metres: the field lies there on both copies.
    if (bSend)
    {
        fX = static_cast<float>(static_cast<LONG>(fX));
        fY = static_cast<float>(static_cast<LONG>(fY));
    }
    int nIndex = kUnset;
    int nFoundSide = kUnset;
    const int nResult =
        pObstacles->PlaceObstacle(fWidth, fLength, nDensity, fX, fY, fAttitude, nSide, pMap, nIndex, nFoundSide);
    if (bSend)
    {
        CNetUpdateDocument record;
        record.m_nObjectKind = 1;
        record.m_nX = static_cast<LONG>(fX);
        record.m_nY = static_cast<LONG>(fY);
        record.m_anWords[0] = static_cast<int>(fWidth);
        record.m_anWords[1] = static_cast<int>(fLength);
        record.m_anWords[2] = nDensity;
        record.m_anWords[3] = static_cast<int>(fAttitude);
        record.Send();
    }
    return nResult;
}

int CKDRDoc::ApplyFASCAMImpact(CFireMission* pMission)
{
    CKDRGameMap* pMap = GetGameMap();
    CKDRDatabase* pDatabase = GetDatabase();
    if (pMap == nullptr || pDatabase == nullptr || pMission == nullptr)
        return 0;
    float fWidth = 0, fLength = 0;
    int nDensity = 0, bLimited = 0, nDuration = 0;
    if (!pMission->GetFASCAMParameters(pDatabase, fWidth, fLength, nDensity, bLimited, nDuration))
        return 0;
    CKDRObstacles* pObstacles = ObstaclesCreatedWhenAbsent(*this);
    int nIndex = kUnset;
    int nFoundSide = kUnset;
    const int nResult = pObstacles->PlaceObstacle(fWidth, fLength, nDensity, pMission->m_fX, pMission->m_fY,
                                                  static_cast<float>(pMission->m_nAttitude), pMission->GetSide(), pMap,
                                                  nIndex, nFoundSide);
    return nResult;
}

int CKDRDoc::ApplyChemicalImpact(CFireMission* pMission)
{
    CKDRGameMap* pMap = GetGameMap();
    CKDRDatabase* pDatabase = GetDatabase();
    if (pMap == nullptr || pDatabase == nullptr || pMission == nullptr)
        return 0;
    float fRadius = 0;
    int nDensity = 0, nDuration = 0;
    if (!pMission->GetChemParameters(pDatabase, fRadius, nDensity, nDuration))
        return 0;
    CKDRObstacles* pObstacles = ObstaclesCreatedWhenAbsent(*this);
    return pObstacles->PlaceChemArea(fRadius, nDensity, nDuration, pMission->m_fX, pMission->m_fY,
                                     pMission->GetSide(), GameTimeElapsed(), pMap);
}

int CKDRDoc::ReceiveObstacles(const BYTE* pData, int nLength)
{
    CKDRObstacles* pObstacles = GetObstacles();
    if (pObstacles == nullptr || GetGameMap() == nullptr || pData == nullptr || nLength < RECORD_TYPE_BYTES)
        return 0;
    if (pObstacles->ApplyObstacleRecord(pData, nLength) == 0)
        return 0;
    // The peer's obstacles stand where its deployment left them.
    UpdateAllViews(nullptr, KDR_HINT_STATE_RECEIVED);
    return 1;
}

int CKDRDoc::ReceiveHoles(const BYTE* pData, int nLength)
{
    CKDRHoles* pHoles = GetHoles();
    if (pHoles == nullptr || GetGameMap() == nullptr || pData == nullptr || nLength < RECORD_TYPE_BYTES)
        return 0;
    if (pHoles->ApplyHoleRecord(pData, nLength) == 0)
        return 0;
    // The markers follow the places and facings received.
    pHoles->PrepareAll(GetGameMap());
    UpdateAllViews(nullptr, KDR_HINT_STATE_RECEIVED);
    return 1;
}

int CKDRDoc::ReceiveStateRecord(const BYTE* pData, int nLength)
{
    // The routing word is the second double word: a record too short to
    // hold it is not read at all.
    if (GetGameMap() == nullptr || pData == nullptr || nLength < RECORD_ROUTING_BYTES)
        return 0;
    if (SecondDoubleWord(pData) == 0)
    {
        if (m_pSmoke == nullptr)
            return 0;
        CNetUpdateDocument record;
        return record.Receive(pData, nLength, m_pSmoke, nullptr);
    }
    // The other player's mine field: its component is made when the
    // mission had no obstacles.
    if (ObstaclesCreatedWhenAbsent(*this)->ApplyStateRecord(pData, nLength, GetGameMap()) == 0)
        return 0;
    UpdateAllViews(nullptr, KDR_HINT_STATE_RECEIVED);
    return 1;
}

int CKDRDoc::ReceiveBreach(const BYTE* pData, int nLength)
{
    CKDRGameMap* pMap = GetGameMap();
    if (pMap == nullptr || pData == nullptr || nLength < RECORD_ROUTING_BYTES)
        return 0;
    int nApplied = 0;
    if (SecondDoubleWord(pData) == 0)
        nApplied = pMap->ApplyBreachRecord(pData, nLength);
    else if (CKDRObstacles* pObstacles = GetObstacles())
        nApplied = pObstacles->ApplyBreachRecord(pData, nLength, pMap);
    // The lane shows on this player's map, and its units may use it.
    if (nApplied != 0)
        UpdateAllViews(nullptr, KDR_HINT_STATE_RECEIVED);
    return nApplied;
}

int CKDRDoc::ReceivePassedObjects(const BYTE* pData, int nLength, int nType)
{
    if (GetGameMap() == nullptr || pData == nullptr)
        return 0;
    if (nType == static_cast<int>(NETUPDATE_HANDOVER))
    {
        CKDRUnits* pUnits = GetUnits();
        if (pUnits == nullptr)
            return 0;
        // The giver sent his units record just before: while the clock
        // runs it waits for the next pass, and once the units are this
        // player's own no record of the giver's moves them. They come over
        // as the giver's copy last held them.
        pUnits->ApplyNetUpdates(GetGameMap(), GetDatabase());
        if (pUnits->ReceivePassedUnitsMessage(pData, nLength, GetDatabase()) == 0)
            return 0;
        // The side's other copies learn from this copy's record that the
        // units are this player's now: the block came to him alone.
        pUnits->SendUnitsUpdate();
        SettleUnitsChangedHands();
        return 1;
    }
    if (nType < PASSED_OBJECTS_FIRST_TYPE || nType > PASSED_OBJECTS_LAST_TYPE)
        return 0;
    // Each component unpacks only the hand-over records of its own kind.
    if (CKDRObstacles* pObstacles = GetObstacles())
        pObstacles->UnpackPassedObstacles(pData, nLength, GetGameMap());
    if (CKDRHoles* pHoles = GetHoles())
        pHoles->UnpackPassedHoles(pData, nLength, GetGameMap());
    ReassignOccupants();
    UpdateAllViews(nullptr, KDR_HINT_OBJECTS_REPLACED);
    return 1;
}

int CKDRDoc::ApplyReceivedState(CNetUpdate* pRecord)
{
    if (pRecord == nullptr)
        return 0;
    CObject* pTarget = nullptr;
    switch (pRecord->GetKind())
    {
    case RECORD_KIND_OBSTACLES: pTarget = GetObstacles(); break;
    case RECORD_KIND_HOLES: pTarget = GetHoles(); break;
    default: pTarget = GetUnits(); break;
    }
    if (pTarget == nullptr)
        return 0;
    pRecord->ApplyTo(pTarget);
    UpdateAllViews(nullptr, KDR_HINT_OBJECTS_REPLACED);
    ReassignOccupants();
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, KDR_HINT_STATE_RECEIVED);
    return 1;
}
