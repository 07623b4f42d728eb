// The hand-over record: the units, obstacles and dug positions one player
// passes to a team-mate, each entry named by its first identity and its own
// side, so a list mixing own and merged neutral objects moves each one.

#include "net/NetUpdate.h"

#include "hierarchy/GlobalMap.h"
#include "hierarchy/TaskOrg.h"
#include "net/Message.h"
#include "net/MultiplayerSession.h"
#include "net/PeerArchive.h"
#include "net/RecordBytes.h"
#include "orders/NodeArray.h"
#include "platform/net/NetLog.h"
#include "shell/PlayService.h"
#include "units/Unit.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace record_bytes;

IMPLEMENT_SERIAL(CNetUpdateUnitRoute, CObject, 1)

namespace
{
// What one entry takes in the block after the first: a class tag of 2
// bytes and six words.
constexpr int kHandOverEntryBytes = 14;
// The longest delay a unit waits before it moves, game seconds: a day.
constexpr int kMostMoveDelay = 86400;
}  // namespace

// ---------------------------------------------------------------------------
// What a passed unit drives by

CNetUpdateUnitRoute::CNetUpdateUnitRoute() : m_pPath(new CNodeArray) {}

CNetUpdateUnitRoute::~CNetUpdateUnitRoute() { delete m_pPath; }

void CNetUpdateUnitRoute::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<short>(m_nFirstIndex) << static_cast<short>(m_nFirstGroup)
           << static_cast<short>(m_nFirstKind);
        ar << m_fX << m_fY << m_fHeading;
        ar << static_cast<WORD>(m_bStopped ? 1 : 0) << m_nMoveDelay;
        ar << static_cast<WORD>(m_bMarchSpeed ? 1 : 0) << m_fMarchSpeed;
        m_pPath->Serialize(ar);
        return;
    }
    short nIndex = 0;
    short nGroup = 0;
    short nKind = 0;
    WORD wStopped = 0;
    WORD wMarchSpeed = 0;
    ar >> nIndex >> nGroup >> nKind;
    ar >> m_fX >> m_fY >> m_fHeading;
    ar >> wStopped >> m_nMoveDelay;
    ar >> wMarchSpeed >> m_fMarchSpeed;
    m_pPath->Serialize(ar);
    m_nFirstIndex = nIndex;
    m_nFirstGroup = nGroup;
    m_nFirstKind = nKind;
    m_bStopped = wStopped != 0;
    m_bMarchSpeed = wMarchSpeed != 0;
    BOOL bSane = IsSaneCoordinate(m_fX) && IsSaneCoordinate(m_fY) && IsSaneCoordinate(m_fHeading) &&
                 IsSaneCoordinate(m_fMarchSpeed) && m_nMoveDelay >= 0 && m_nMoveDelay <= kMostMoveDelay &&
                 m_pPath->GetSize() > 0;
    for (int i = 0; bSane && i < m_pPath->GetSize(); ++i)
    {
        const CNode* pNode = m_pPath->GetAt(i);
        bSane = pNode != nullptr && IsSaneCoordinate(pNode->m_fX) && IsSaneCoordinate(pNode->m_fY);
    }
    if (!bSane)
        ar.ThrowArchiveException(CArchiveException::badIndex, "a passed unit's route no unit could drive");
}

void CNetUpdateUnitRoute::CaptureFrom(const CUnit& unit, int nFirstIndex, int nFirstGroup, int nFirstKind)
{
    m_nFirstIndex = nFirstIndex;
    m_nFirstGroup = nFirstGroup;
    m_nFirstKind = nFirstKind;
    m_fX = unit.m_fX;
    m_fY = unit.m_fY;
    m_fHeading = unit.m_fHeading;
    m_bStopped = unit.m_bStopped;
    m_nMoveDelay = unit.m_nMoveDelay;
    m_bMarchSpeed = unit.m_bMarchSpeed;
    m_fMarchSpeed = unit.m_fMarchSpeed;
    delete m_pPath;
    m_pPath = new CNodeArray(*unit.m_pPath);
}

void CNetUpdateUnitRoute::ApplyTo(CUnit& unit, CKDRDatabase* pDatabase) const
{
    unit.m_fX = m_fX;
    unit.m_fY = m_fY;
    unit.SetPath(m_pPath, pDatabase);
    // Taking the path re-aims the unit and reads its halt from node 0; the
    // giver's copy says how it stood.
    unit.m_fHeading = m_fHeading;
    unit.m_bStopped = m_bStopped;
    if (m_bStopped)
        unit.m_fSpeed = 0.0f;
    unit.m_nMoveDelay = m_nMoveDelay;
    unit.m_bMarchSpeed = m_bMarchSpeed;
    unit.m_fMarchSpeed = m_fMarchSpeed;
}

BOOL CNetUpdateUnitRoute::Names(int nIndex, int nGroup, int nKind) const
{
    return m_nFirstIndex == nIndex && m_nFirstKind == nKind && (nKind == 0 || m_nFirstGroup == nGroup);
}

// ---------------------------------------------------------------------------
// The block

CNetUpdateHandOver::CNetUpdateHandOver(const CTaskOrgArray* pSelection, int nPlayer)
    : CNetUpdate(NETUPDATE_HANDOVER),
      m_wPlayer(static_cast<WORD>(nPlayer)),
      m_wKind(HANDOVER_KIND_UNITS),
      m_pEntries(new CGlobalMap)
{
    if (pSelection == nullptr)
        return;
    for (int i = 0; i < pSelection->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pSelection->GetAt(i);
        if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
            continue;
        m_pEntries->Add(new CGlobalIndex(pEntry->m_nUnit, pEntry->m_nArray, pSelection->m_nSide, pEntry->m_nUnit,
                                         pEntry->m_nArray, pSelection->m_nSide));
    }
}

CNetUpdateHandOver::~CNetUpdateHandOver() { delete m_pEntries; }

DWORD CNetUpdateHandOver::GetType() const
{
    switch (m_wKind)
    {
    case HANDOVER_KIND_OBSTACLES: return NETUPDATE_HANDOVER_OBSTACLES;
    case HANDOVER_KIND_HOLES: return NETUPDATE_HANDOVER_HOLES;
    default: return NETUPDATE_HANDOVER;
    }
}

const BYTE* CNetUpdateHandOver::PackRange(int nFirst, int nCount, int& nSize)
{
    const CString strGiver = m_strGiver;
    m_packed = WritePeerArchive(
        [&](CArchive& ar)
        {
            ar << strGiver;
            CStringArray names;
            names.Copy(m_astrNames);
            names.Serialize(ar);
            CWordArray words;
            words.Add(m_wPlayer);
            words.Add(m_wKind);
            words.Serialize(ar);
            // The entries are written as an object array of their own; the
            // map's entries stay with the map.
            ar.WriteCount(static_cast<DWORD>(nCount));
            for (int i = nFirst; i < nFirst + nCount; ++i)
                ar << static_cast<CObject*>(m_pEntries->GetAt(i));
            // The records of this block's units, when any has one; a block
            // without ends here, as blocks always did.
            std::vector<const CNetUpdateUnitRoute*> routes;
            for (int i = nFirst; i < nFirst + nCount; ++i)
            {
                const CGlobalIndex* p = m_pEntries->GetAt(i);
                const CNetUpdateUnitRoute* pRoute = FindRoute(p->m_nFirstIndex, p->m_nFirstGroup, p->m_nFirstKind);
                if (pRoute != nullptr && std::find(routes.begin(), routes.end(), pRoute) == routes.end())
                    routes.push_back(pRoute);
            }
            if (!routes.empty())
            {
                ar.WriteCount(static_cast<DWORD>(routes.size()));
                for (const CNetUpdateUnitRoute* pRoute : routes)
                    ar << static_cast<const CObject*>(pRoute);
            }
        });
    nSize = static_cast<int>(m_packed.size());
    return m_packed.data();
}

const BYTE* CNetUpdateHandOver::Pack(int& nSize) { return PackRange(0, m_pEntries->GetSize(), nSize); }

BOOL CNetUpdateHandOver::Unpack(const BYTE* pData, int nSize)
{
    CString strGiver;
    CStringArray names;
    CWordArray words;
    auto entries = std::make_unique<CGlobalMap>();
    TypedObArray<CNetUpdateUnitRoute> routes;
    const BOOL bRead = ReadPeerArchive(pData, nSize,
                                       [&](CArchive& ar)
                                       {
                                           ar >> strGiver;
                                           names.Serialize(ar);
                                           words.Serialize(ar);
                                           entries->Serialize(ar);
                                           if (ar.GetBytesLeft() != 0)
                                               routes.Serialize(ar);
                                           if (ar.GetBytesLeft() != 0)
                                               ar.ThrowArchiveException(CArchiveException::badIndex,
                                                                        "bytes after the hand-over block");
                                       });
    if (!bRead || words.GetSize() != 2 ||
        (words[1] != HANDOVER_KIND_UNITS && words[1] != HANDOVER_KIND_OBSTACLES && words[1] != HANDOVER_KIND_HOLES))
        return FALSE;
    for (int i = 0; i < entries->GetSize(); ++i)
    {
        if (entries->GetAt(i) == nullptr)
            return FALSE;
    }
    // Records go with units only, each for a unit the block names.
    for (int i = 0; i < routes.GetSize(); ++i)
    {
        const CNetUpdateUnitRoute* pRoute = routes.GetAt(i);
        BOOL bNamed = FALSE;
        for (int k = 0; pRoute != nullptr && k < entries->GetSize() && !bNamed; ++k)
        {
            const CGlobalIndex* p = entries->GetAt(k);
            bNamed = pRoute->Names(p->m_nFirstIndex, p->m_nFirstGroup, p->m_nFirstKind);
        }
        if (!bNamed || words[1] != HANDOVER_KIND_UNITS)
            return FALSE;
    }
    m_strGiver = strGiver;
    m_astrNames.Copy(names);
    m_wPlayer = words[0];
    m_wKind = words[1];
    delete m_pEntries;
    m_pEntries = entries.release();
    m_routes.RemoveAll();
    m_routes.Swap(routes);
    return TRUE;
}

const CNetUpdateUnitRoute* CNetUpdateHandOver::FindRoute(int nIndex, int nGroup, int nKind) const
{
    for (int i = 0; i < m_routes.GetSize(); ++i)
    {
        const CNetUpdateUnitRoute* pRoute = m_routes.GetAt(i);
        if (pRoute != nullptr && pRoute->Names(nIndex, nGroup, nKind))
            return pRoute;
    }
    return nullptr;
}

int CNetUpdateHandOver::Send(const CTaskOrgArray* pSelection, int, int, int)
{
    const CPlayService* pPlay = GetPlayService();
    CMultiplayerSession* pSession = pPlay != nullptr ? pPlay->GetSession() : nullptr;
    if (pPlay == nullptr || !pPlay->IsMultiplayer() || pSession == nullptr)
        return 0;
    // Only to a team-mate, by name: a name the session does not know would
    // send the block to everybody, the opponent among them.
    if (m_wPlayer >= pSession->m_astrTeamMates.GetSize())
        return 0;
    const CString strTo = pSession->m_astrTeamMates[m_wPlayer];
    if (strTo.IsEmpty())
        return 0;
    if (pSelection != nullptr)
    {
        CNetUpdateHandOver copy(pSelection, m_wPlayer);
        delete m_pEntries;
        m_pEntries = copy.m_pEntries;
        copy.m_pEntries = new CGlobalMap;
    }
    m_strGiver = pSession->m_strScreenName;
    // As many entries a block as a frame holds beside the names.
    int nNamesBytes = m_strGiver.GetLength() + 16;
    for (int i = 0; i < m_astrNames.GetSize(); ++i)
        nNamesBytes += m_astrNames[i].GetLength() + 5;
    const int nRoom = CMessage::kMaxPayload - nNamesBytes - 64;
    if (nRoom < kHandOverEntryBytes * 8)
        return 0;
    const int nPerBlock = nRoom / kHandOverEntryBytes - 1;
    const int nTotal = m_pEntries->GetSize();
    int nFirst = 0;
    do
    {
        // The units' records make blocks of fewer entries: halved until
        // the block fits. A unit whose record alone fills a frame goes
        // without it.
        int nCount = std::min(nPerBlock, nTotal - nFirst);
        int nSize = 0;
        const BYTE* pData = PackRange(nFirst, nCount, nSize);
        while (nSize > CMessage::kMaxPayload && nCount > 1)
        {
            nCount = std::max(1, nCount / 2);
            pData = PackRange(nFirst, nCount, nSize);
        }
        if (nSize > CMessage::kMaxPayload)
        {
            const CGlobalIndex* p = m_pEntries->GetAt(nFirst);
            for (int i = 0; i < m_routes.GetSize(); ++i)
            {
                if (m_routes.GetAt(i)->Names(p->m_nFirstIndex, p->m_nFirstGroup, p->m_nFirstKind))
                {
                    NetLog("hand-over: the path of unit %d of kind %d is too long to go; it goes without it",
                           p->m_nFirstIndex, p->m_nFirstKind);
                    m_routes.RemoveAt(i);
                    break;
                }
            }
            pData = PackRange(nFirst, nCount, nSize);
        }
        if (pSession->SendGameMessage(pData, nSize, GetType(), SEND_TO_ALL, strTo) == 0)
            return 0;
        nFirst += nCount;
    } while (nFirst < nTotal);
    return 1;
}

void CNetUpdateHandOver::NameByFirst(const CGlobalMap* pMap, int nGroup)
{
    for (int i = 0; i < m_pEntries->GetSize();)
    {
        CGlobalIndex* p = m_pEntries->GetAt(i);
        const CGlobalIndex* pFound =
            pMap != nullptr ? pMap->FindByCurrent(p->m_nIndex, nGroup < 0 ? p->m_nKind : nGroup, p->m_nKind) : nullptr;
        if (pFound == nullptr)
        {
            m_pEntries->RemoveAt(i);
            continue;
        }
        p->m_nFirstIndex = pFound->m_nFirstIndex;
        p->m_nFirstGroup = pFound->m_nFirstGroup;
        p->m_nFirstKind = pFound->m_nFirstKind;
        ++i;
    }
}

void CNetUpdateHandOver::FillList(CTaskOrgArray& list, std::vector<int>& firstKinds) const
{
    list.RemoveAll();
    firstKinds.clear();
    for (int i = 0; i < m_pEntries->GetSize(); ++i)
    {
        const CGlobalIndex* p = m_pEntries->GetAt(i);
        if (i == 0)
            list.m_nSide = p->m_nFirstKind;
        list.Add(new CTaskOrg(p->m_nFirstIndex, p->m_nFirstGroup));
        firstKinds.push_back(p->m_nFirstKind);
    }
}
