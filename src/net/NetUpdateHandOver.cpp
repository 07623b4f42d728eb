// The hand-over record: the units, obstacles and dug positions one player
// passes to a team-mate, each entry named by its first identity and its own
// side, so a list mixing own and merged neutral objects moves each one.

#include "net/NetUpdate.h"

#include "hierarchy/GlobalMap.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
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

// IMPLEMENT_SERIAL lets the archive create this class by its runtime class, as Unpack's typed
// array needs when it reads the records PackRange wrote through CObject pointers.
IMPLEMENT_SERIAL(CNetUpdatePassedUnit, CObject, 1)

namespace
{
// What one entry takes in the block after the first: a class tag of 2
// bytes and six words.
constexpr int kHandOverEntryBytes = 14;
// The longest delay a unit waits before it moves, game seconds: a day.
constexpr int kMostMoveDelay = 86400;
}  // namespace

// ---------------------------------------------------------------------------
// A passed unit

CNetUpdatePassedUnit::CNetUpdatePassedUnit() : m_pUnit(new CUnit) {}

// The record owns both its unit and its hierarchy element; the element may be null, which delete
// accepts.
CNetUpdatePassedUnit::~CNetUpdatePassedUnit()
{
    delete m_pUnit;
    delete m_pElement;
}

// Storing writes three short first-identity words, the unit, a 0/1 word and the element when there
// is one. Loading reads into locals and touches the members only after every check, so a thrown
// archive exception leaves the record as it was while the unique_ptrs free the half-read parts.
void CNetUpdatePassedUnit::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<short>(m_nFirstIndex) << static_cast<short>(m_nFirstGroup)
           << static_cast<short>(m_nFirstKind);
        m_pUnit->Serialize(ar);
        ar << static_cast<WORD>(m_pElement != nullptr ? 1 : 0);
        if (m_pElement != nullptr)
            m_pElement->Serialize(ar);
        return;
    }
    short nIndex = 0;
    short nGroup = 0;
    short nKind = 0;
    WORD wElement = 0;
    ar >> nIndex >> nGroup >> nKind;
    auto pUnit = std::make_unique<CUnit>();
    pUnit->Serialize(ar);
    ar >> wElement;
    std::unique_ptr<CHierarchyElement> pElement;
    // Only 0 and 1 are accepted, so any other word is refused rather than taken to mean an element
    // follows.
    if (wElement > 1)
        ar.ThrowArchiveException(CArchiveException::badIndex, "a passed unit's element word is neither 0 nor 1");
    if (wElement == 1)
    {
        pElement = std::make_unique<CHierarchyElement>();
        pElement->Serialize(ar);
    }
    const CNodeArray* pPath = pUnit->m_pPath;
    // A unit is taken only if its place, heading and march speed pass IsSaneCoordinate, its move
    // delay lies from 0 to kMostMoveDelay and its path has a node; a delay of 90000, for example,
    // refuses the record.
    BOOL bSane = IsSaneCoordinate(pUnit->m_fX) && IsSaneCoordinate(pUnit->m_fY) &&
                 IsSaneCoordinate(pUnit->m_fHeading) && IsSaneCoordinate(pUnit->m_fMarchSpeed) &&
                 pUnit->m_nMoveDelay >= 0 && pUnit->m_nMoveDelay <= kMostMoveDelay && pPath->GetSize() > 0;
    // Each node of the path must be present with sane coordinates; the loop stops at the first one
    // that fails.
    for (int i = 0; bSane && i < pPath->GetSize(); ++i)
    {
        const CNode* pNode = pPath->GetAt(i);
        bSane = pNode != nullptr && IsSaneCoordinate(pNode->m_fX) && IsSaneCoordinate(pNode->m_fY);
    }
    if (!bSane)
        ar.ThrowArchiveException(CArchiveException::badIndex, "a passed unit no copy could hold");
    m_nFirstIndex = nIndex;
    m_nFirstGroup = nGroup;
    m_nFirstKind = nKind;
    // The old unit and element are deleted only now, just before the checked ones take their
    // places.
    delete m_pUnit;
    m_pUnit = pUnit.release();
    delete m_pElement;
    m_pElement = pElement.release();
}

BOOL CNetUpdatePassedUnit::Names(int nIndex, int nGroup, int nKind) const
{
    // Index and kind must match; the group counts only when the kind is nonzero. So an entry (5,
    // 3, 0) names a record (5, 7, 0), but (5, 3, 2) does not name (5, 7, 2).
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
    // With no selection the block holds only its player and kind, with no entries.
    if (pSelection == nullptr)
        return;
    for (int i = 0; i < pSelection->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pSelection->GetAt(i);
        // Only unit entries of the selection are taken; null entries and other types are skipped.
        if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
            continue;
        // The first identity starts equal to the current one, both on the selection's side;
        // NameByFirst can later replace it with the map's first identity.
        m_pEntries->Add(new CGlobalIndex(pEntry->m_nUnit, pEntry->m_nArray, pSelection->m_nSide, pEntry->m_nUnit,
                                         pEntry->m_nArray, pSelection->m_nSide));
    }
}

CNetUpdateHandOver::~CNetUpdateHandOver() { delete m_pEntries; }

DWORD CNetUpdateHandOver::GetType() const
{
    // Any kind other than obstacles or holes goes out as the plain units hand-over type.
    switch (m_wKind)
    {
    case HANDOVER_KIND_OBSTACLES: return NETUPDATE_HANDOVER_OBSTACLES;
    case HANDOVER_KIND_HOLES: return NETUPDATE_HANDOVER_HOLES;
    default: return NETUPDATE_HANDOVER;
    }
}

// The returned pointer is into m_packed, which the next pack replaces.
const BYTE* CNetUpdateHandOver::PackRange(int nFirst, int nCount, int& nSize)
{
    const CString strGiver = m_strGiver;
    // The range is the last one when it reaches the end of the entries: with 30 entries packed as
    // 0 to 19 and 20 to 29, only the second carries the containers.
    const BOOL bLast = nFirst + nCount >= m_pEntries->GetSize();
    m_packed = WritePeerArchive(
        [&](CArchive& ar)
        {
            // Giver, names and the three words open every block alike, so Append on the receiving
            // side can match the blocks of one hand-over.
            ar << strGiver;
            CStringArray names;
            names.Copy(m_astrNames);
            names.Serialize(ar);
            CWordArray words;
            words.Add(m_wPlayer);
            words.Add(m_wKind);
            words.Add(m_wFollowing);
            words.Serialize(ar);
            // The entries are written as an object array of their own; the
            // map's entries stay with the map.
            ar.WriteCount(static_cast<DWORD>(nCount));
            for (int i = nFirst; i < nFirst + nCount; ++i)
                ar << static_cast<CObject*>(m_pEntries->GetAt(i));
            // Obstacle and hole blocks end after the entries; Unpack reads the unit and container
            // arrays only for the units kind.
            if (m_wKind != HANDOVER_KIND_UNITS)
                return;
            // Each record is written once even when several entries name it; an entry with no
            // record adds nothing here, and Unpack then refuses the block.
            std::vector<const CNetUpdatePassedUnit*> units;
            for (int i = nFirst; i < nFirst + nCount; ++i)
            {
                const CGlobalIndex* p = m_pEntries->GetAt(i);
                const CNetUpdatePassedUnit* pUnit =
                    FindPassedUnit(p->m_nFirstIndex, p->m_nFirstGroup, p->m_nFirstKind);
                if (pUnit != nullptr && std::find(units.begin(), units.end(), pUnit) == units.end())
                    units.push_back(pUnit);
            }
            ar.WriteCount(static_cast<DWORD>(units.size()));
            for (const CNetUpdatePassedUnit* pUnit : units)
                ar << static_cast<const CObject*>(pUnit);
            // The count is written even when it is 0, so the reader always finds it.
            ar.WriteCount(static_cast<DWORD>(bLast ? m_containers.GetSize() : 0));
            for (int i = 0; bLast && i < m_containers.GetSize(); ++i)
                ar << static_cast<const CObject*>(m_containers.GetAt(i));
        });
    nSize = static_cast<int>(m_packed.size());
    return m_packed.data();
}

// The whole list as one range.
const BYTE* CNetUpdateHandOver::Pack(int& nSize) { return PackRange(0, m_pEntries->GetSize(), nSize); }

// Everything is read into locals; a failed read or check returns FALSE and leaves the block
// unchanged.
BOOL CNetUpdateHandOver::Unpack(const BYTE* pData, int nSize)
{
    CString strGiver;
    CStringArray names;
    CWordArray words;
    auto entries = std::make_unique<CGlobalMap>();
    TypedObArray<CNetUpdatePassedUnit> units;
    TypedObArray<CHierarchyPlatoon> containers;
    const BOOL bRead = ReadPeerArchive(pData, nSize,
                                       [&](CArchive& ar)
                                       {
                                           ar >> strGiver;
                                           names.Serialize(ar);
                                           words.Serialize(ar);
                                           entries->Serialize(ar);
                                           // Same condition as PackRange: the two arrays follow
                                           // only in a units block with three words.
                                           if (words.GetSize() == 3 && words[1] == HANDOVER_KIND_UNITS)
                                           {
                                               units.Serialize(ar);
                                               containers.Serialize(ar);
                                           }
                                           if (ar.GetBytesLeft() != 0)
                                               ar.ThrowArchiveException(CArchiveException::badIndex,
                                                                        "bytes after the hand-over block");
                                       });
    // There must be exactly the player, kind and following words, and the kind must be one of the
    // three.
    if (!bRead || words.GetSize() != 3 ||
        (words[1] != HANDOVER_KIND_UNITS && words[1] != HANDOVER_KIND_OBSTACLES && words[1] != HANDOVER_KIND_HOLES))
        return FALSE;
    for (int i = 0; i < entries->GetSize(); ++i)
    {
        if (entries->GetAt(i) == nullptr)
            return FALSE;
    }
    // Each record is of a unit the block names, each unit has one.
    for (int i = 0; i < units.GetSize(); ++i)
    {
        // A null record is never named, so it refuses the block.
        const CNetUpdatePassedUnit* pUnit = units.GetAt(i);
        BOOL bNamed = FALSE;
        for (int k = 0; pUnit != nullptr && k < entries->GetSize() && !bNamed; ++k)
        {
            const CGlobalIndex* p = entries->GetAt(k);
            bNamed = pUnit->Names(p->m_nFirstIndex, p->m_nFirstGroup, p->m_nFirstKind);
        }
        if (!bNamed)
            return FALSE;
    }
    // In a units block every entry also needs a record, so no unit arrives without its state.
    for (int k = 0; k < entries->GetSize() && words[1] == HANDOVER_KIND_UNITS; ++k)
    {
        const CGlobalIndex* p = entries->GetAt(k);
        BOOL bHeld = FALSE;
        for (int i = 0; i < units.GetSize() && !bHeld; ++i)
            bHeld = units.GetAt(i)->Names(p->m_nFirstIndex, p->m_nFirstGroup, p->m_nFirstKind);
        if (!bHeld)
            return FALSE;
    }
    for (int i = 0; i < containers.GetSize(); ++i)
    {
        if (containers.GetAt(i) == nullptr)
            return FALSE;
    }
    // Commit: the old map is deleted and the arrays are emptied before the received ones are
    // swapped in.
    m_strGiver = strGiver;
    m_astrNames.Copy(names);
    m_wPlayer = words[0];
    m_wKind = words[1];
    m_wFollowing = words[2];
    delete m_pEntries;
    m_pEntries = entries.release();
    m_units.RemoveAll();
    m_units.Swap(units);
    m_containers.RemoveAll();
    m_containers.Swap(containers);
    return TRUE;
}

// The first record whose Names matches is returned; null when there is none.
const CNetUpdatePassedUnit* CNetUpdateHandOver::FindPassedUnit(int nIndex, int nGroup, int nKind) const
{
    for (int i = 0; i < m_units.GetSize(); ++i)
    {
        const CNetUpdatePassedUnit* pUnit = m_units.GetAt(i);
        if (pUnit != nullptr && pUnit->Names(nIndex, nGroup, nKind))
            return pUnit;
    }
    return nullptr;
}

// A block with m_wFollowing 0 expects nothing more, so appending to it fails. A block with 2
// following accepts only one with 1, and then only one with 0.
BOOL CNetUpdateHandOver::Append(CNetUpdateHandOver& next)
{
    // The blocks of one hand-over come in order, each with one block fewer
    // to follow, from one giver, of one kind, with the same names.
    if (m_wFollowing == 0 || next.m_wFollowing + 1 != m_wFollowing || next.m_strGiver != m_strGiver ||
        next.m_wKind != m_wKind || next.m_astrNames.GetSize() != m_astrNames.GetSize())
        return FALSE;
    for (int i = 0; i < m_astrNames.GetSize(); ++i)
    {
        if (next.m_astrNames[i] != m_astrNames[i])
            return FALSE;
    }
    // Taking index 0 each time keeps next's order and leaves next empty.
    while (next.m_pEntries->GetSize() > 0)
        m_pEntries->Add(next.m_pEntries->Detach(0));
    while (next.m_units.GetSize() > 0)
        m_units.Add(next.m_units.Detach(0));
    while (next.m_containers.GetSize() > 0)
        m_containers.Add(next.m_containers.Detach(0));
    // The count now says what still follows; at 0 the hand-over is whole.
    m_wFollowing = next.m_wFollowing;
    return TRUE;
}

// Returns 1 only when every block went out. It sends nothing and returns 0 without a multiplayer
// session, without a team-mate at m_wPlayer, with an empty name, with too little room, or when a
// block cannot fit; a failed send stops at that block.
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
        // The temporary's map is taken and replaced with a fresh one, so its destructor does not
        // delete the map now held here.
        CNetUpdateHandOver copy(pSelection, m_wPlayer);
        delete m_pEntries;
        m_pEntries = copy.m_pEntries;
        copy.m_pEntries = new CGlobalMap;
    }
    // The giver must be set before measuring, since its length takes room from the entries.
    m_strGiver = pSession->m_strScreenName;
    // As many entries a block as a frame holds beside the names.
    int nNamesBytes = m_strGiver.GetLength() + 16;
    for (int i = 0; i < m_astrNames.GetSize(); ++i)
        nNamesBytes += m_astrNames[i].GetLength() + 5;
    const int nRoom = CMessage::kMaxPayload - nNamesBytes - 64;
    // With room for fewer than eight entries, nothing is sent.
    if (nRoom < kHandOverEntryBytes * 8)
        return 0;
    const int nPerBlock = nRoom / kHandOverEntryBytes - 1;
    const int nTotal = m_pEntries->GetSize();
    // The blocks are cut first, so that each can say how many follow it:
    // the units' records make blocks of fewer entries, halved until the
    // block fits; the last block carries the platoons and companies too.
    std::vector<std::pair<int, int>> blocks;
    // The loop runs at least once, so an empty list still makes one block of 0 entries; the check
    // at the end stops it there.
    for (int nFirst = 0; nFirst < nTotal || blocks.empty();)
    {
        int nCount = std::min(nPerBlock, nTotal - nFirst);
        int nSize = 0;
        // Each block is measured with following 0; the sending loop packs it again with the real
        // count.
        m_wFollowing = 0;
        PackRange(nFirst, nCount, nSize);
        // An oversized block of 99 entries is tried again at 49, 24, 12 and so on, until it fits
        // or holds one entry.
        while (nSize > CMessage::kMaxPayload && nCount > 1)
        {
            nCount = std::max(1, nCount / 2);
            PackRange(nFirst, nCount, nSize);
        }
        // A unit whose record alone fills a frame cannot go: nothing goes,
        // and the giver keeps his units.
        if (nSize > CMessage::kMaxPayload)
        {
            NetLog("hand-over: a block of %d entries from entry %d is %d bytes, more than a message holds; "
                   "nothing was sent",
                   nCount, nFirst, nSize);
            return 0;
        }
        blocks.emplace_back(nFirst, nCount);
        nFirst += nCount;
        if (nTotal == 0)
            break;
    }
    for (size_t k = 0; k < blocks.size(); ++k)
    {
        // Three blocks carry 2, 1 and 0 in turn; the size is checked again because this word is
        // now packed too.
        m_wFollowing = static_cast<WORD>(blocks.size() - 1 - k);
        int nSize = 0;
        const BYTE* pData = PackRange(blocks[k].first, blocks[k].second, nSize);
        if (nSize > CMessage::kMaxPayload || pSession->SendGameMessage(pData, nSize, GetType(), SEND_TO_ALL, strTo) == 0)
            return 0;
    }
    // Reset, so a later pack or Append sees no blocks following.
    m_wFollowing = 0;
    return 1;
}

// Each current identity is looked up in pMap under nGroup, or under the entry's own kind when
// nGroup is negative. Entries the map lacks are removed, and all of them are removed when pMap is
// null. Each one found takes the map's first identity.
void CNetUpdateHandOver::NameByFirst(const CGlobalMap* pMap, int nGroup)
{
    for (int i = 0; i < m_pEntries->GetSize();)
    {
        CGlobalIndex* p = m_pEntries->GetAt(i);
        const CGlobalIndex* pFound =
            pMap != nullptr ? pMap->FindByCurrent(p->m_nIndex, nGroup < 0 ? p->m_nKind : nGroup, p->m_nKind) : nullptr;
        if (pFound == nullptr)
        {
            // RemoveAt moves the later entries down, so i stays put.
            m_pEntries->RemoveAt(i);
            continue;
        }
        p->m_nFirstIndex = pFound->m_nFirstIndex;
        p->m_nFirstGroup = pFound->m_nFirstGroup;
        p->m_nFirstKind = pFound->m_nFirstKind;
        ++i;
    }
}

// The list is rebuilt from first identities, with firstKinds parallel to it. The list's side comes
// from the first entry, and an empty block leaves it as it was.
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
