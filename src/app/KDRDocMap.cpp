// The document facade over the game map, the smoke and illumination
// clouds, the rounds in flight, the operations order and the missions.

#include "app/KDRDocFacade.h"

#include "app/KDRMissions.h"
#include "app/KDROpord.h"
#include "app/MessageBoxDlg.h"
#include "battlefield/FireMission.h"
#include "battlefield/FireMissionArray.h"
#include "battlefield/MapPicture.h"
#include "battlefield/SmokeArray.h"
#include "database/KDRDatabase.h"
#include "net/NetUpdate.h"
#include "orders/Order.h"
#include "view/DrawingLook.h"
#include "view/GraphicArray.h"

using namespace doc_facade;

// ---------------------------------------------------------------------------
// Game map, smoke, fire missions, light and others

BOOL CKDRDoc::GetMapPictureRect(CRect& rc)
{
    // The rectangle is made empty before anything else, so a caller that gets FALSE because there
    // is no game map still reads an empty area rather than old values.
    rc.SetRectEmpty();
    CKDRGameMap* pMap = GetGameMap();
    if (pMap == nullptr)
        return FALSE;
    return pMap->GetPictureRect(&rc);
}

// Answers 0 without a game map; otherwise it answers whatever the map's own conversion answers,
// with the view point written through the two pointers.
int CKDRDoc::PictureToView(int nPX, int nPY, int* pVX, int* pVY)
{
    CKDRGameMap* pMap = GetGameMap();
    if (pMap == nullptr)
        return 0;
    return pMap->PictureToView(nPX, nPY, pVX, pVY);
}

BOOL CKDRDoc::HasMapPicture()
{
    CKDRGameMap* pMap = GetGameMap();
    // A picture counts as present when either tile set is named: colour tiles alone, contour tiles
    // alone, or both.
    return pMap != nullptr && (!pMap->m_strColorTiles.IsEmpty() || !pMap->m_strContourTiles.IsEmpty());
}

BOOL CKDRDoc::DrawSmoke()
{
    if (m_pSmoke == nullptr || GetGameMap() == nullptr)
        return FALSE;
    m_pSmoke->DrawAll(GetGameMap());
    return TRUE;
}

BOOL CKDRDoc::PrepareSmoke()
{
    if (m_pSmoke == nullptr || GetGameMap() == nullptr)
        return FALSE;
    m_pSmoke->PrepareAll(GetGameMap());
    return TRUE;
}

int CKDRDoc::AddSmokeFromImpact(CFireMission* pImpact)
{
    CKDRDatabase* pDatabase = GetDatabase();
    // Both kinds of impact cloud need the database's vehicle list. The game map is passed on
    // unchecked, so it may be null here.
    if (m_pSmoke == nullptr || pDatabase == nullptr || !pDatabase->HasVehicleList())
        return 0;
    return m_pSmoke->AddSmokeFromImpact(pImpact, pDatabase, GetGameMap());
}

int CKDRDoc::AddIllumFromImpact(CFireMission* pImpact)
{
    CKDRDatabase* pDatabase = GetDatabase();
    if (m_pSmoke == nullptr || pDatabase == nullptr || !pDatabase->HasVehicleList())
        return 0;
    return m_pSmoke->AddIllumFromImpact(pImpact, pDatabase, GetGameMap());
}

int CKDRDoc::AddSmokeAndSend(float fX, float fY, float fRadius, int nDuration, int nStrength)
{
    if (m_pSmoke == nullptr || GetGameMap() == nullptr)
        return 0;
    const int nResult = m_pSmoke->AddSmoke(fX, fY, fRadius, nDuration, nStrength, GetGameMap());
    // Only a cloud that was actually added goes to the other copies, and only in a multiplayer
    // game that has a session.
    if (nResult != 0 && IsMultiplayerWithSession(GetKDRApp()))
    {
        CNetUpdateDocument record;
        // The record holds whole numbers, so the position and radius are cut toward zero: a point
        // at 1234.7 with a radius of 50.9 travels as 1234 and 50.
        record.m_nX = static_cast<LONG>(fX);
        record.m_nY = static_cast<LONG>(fY);
        record.m_anWords[0] = static_cast<int>(fRadius);
        record.m_anWords[1] = nDuration;
        record.m_anWords[2] = nStrength;
        record.Send();
    }
    return nResult;
}

BOOL CKDRDoc::DrawFireMissionImpacts()
{
    CFireMissionArray* pRounds = GetFireMissions();
    if (pRounds == nullptr || GetGameMap() == nullptr)
        return FALSE;
    // The database is passed on unchecked and may be null. Only the fire missions and the game map
    // are required.
    pRounds->DrawImpacts(GetGameMap(), GetDatabase());
    return TRUE;
}

int CKDRDoc::ReceiveFireMission(const BYTE* pData, int nLength)
{
    CFireMissionArray* pRounds = GetFireMissions();
    // Receiving needs the database but not the game map.
    if (pRounds == nullptr || GetDatabase() == nullptr)
        return 0;
    return pRounds->ApplyFireRecord(pData, nLength, GetDatabase());
}

BOOL CKDRDoc::ShowVehicleSpecs(int nVehicle)
{
    CKDRDatabase* pDatabase = GetDatabase();
    if (pDatabase == nullptr || !pDatabase->HasVehicleList())
        return FALSE;
    pDatabase->ShowVehiclePage(nVehicle);
    return TRUE;
}

CGraphicArray* CKDRDoc::GetDrawnOpordGraphics(int nLayer)
{
    CKDROpord* pOpord = GetOpord();
    // A layer is offered only while the mission has a map picture and the order marks that layer
    // as shown. Any layer number other than 0 or 1 gives nullptr.
    if (pOpord == nullptr || !HasMapPicture())
        return nullptr;
    if (nLayer == 0 && pOpord->m_bGraphics0)
        return pOpord->m_pGraphics0;
    if (nLayer == 1 && pOpord->m_bGraphics1)
        return pOpord->m_pGraphics1;
    return nullptr;
}

BOOL CKDRDoc::DrawOpordGraphics(int nLayer)
{
    CGraphicArray* pLayer = GetDrawnOpordGraphics(nLayer);
    if (pLayer == nullptr)
        return FALSE;
    pLayer->Draw(GetGameMap(), nLayer);
    return TRUE;
}

void CKDRDoc::AddOpordGraphicsLook(int nLayer, CDrawingLook& look)
{
    const CGraphicArray* pLayer = GetDrawnOpordGraphics(nLayer);
    // The layer number and a 0 or 1 for its presence always go in. A hidden layer 1 therefore adds
    // 1, 0 and still gives a look that differs from the shown layer, whose own look follows.
    look.Add(nLayer);
    look.Add(pLayer != nullptr ? 1 : 0);
    if (pLayer != nullptr)
        pLayer->AddLook(look, nLayer);
}

CString CKDRDoc::GetMainMissionName()
{
    CKDRMissions* pMissions = GetMissions();
    // Without missions the name is an empty string.
    return pMissions != nullptr ? pMissions->GetMainMissionName() : CString();
}

BOOL CKDRDoc::IsOrderWindowOpen()
{
    CKDROpord* pOpord = GetOpord();
    // The order window is asked only when the order flag is set and the order object exists;
    // otherwise the answer is FALSE.
    if (pOpord == nullptr || !pOpord->m_bOrder || pOpord->m_pOrder == nullptr)
        return FALSE;
    return pOpord->m_pOrder->IsWindowOpen();
}

int CKDRDoc::ShowAIOrderMessageBox(const CString& strTitle, const CString& strText, float fX, float fY)
{
    // The next item's prompt takes the placement over from the box it
    // replaces, which therefore ends nothing as it goes.
    if (GetGameMap() == nullptr || !OpenMessageBox(strTitle, strText, fX, fY))
        return 0;
    // The box's OK hands the item's placement back to the application.
    if (m_pMessageBox != nullptr)
        m_pMessageBox->m_bReportBack = TRUE;
    // 1 means the box opened; the report-back flag is set if the box object exists.
    return 1;
}
