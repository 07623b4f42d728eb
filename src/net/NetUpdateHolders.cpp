// Who holds what a side's players pass among themselves, and the record
// by which a giver tells his whole side of a hand-over. The layout is told
// in NetUpdate.h.

#include "net/NetUpdate.h"

#include "hierarchy/GlobalMap.h"
#include "net/Holders.h"
#include "net/MultiplayerSession.h"
#include "net/RecordBytes.h"
#include "shell/PlayService.h"

#include <cstring>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

using namespace record_bytes;

// Layout: the receiver with its zero, a head with the kind word at 0 and the count word at 2, then
// for each object its index, group and kind words and a hands long at 6. The buffer is zero-filled
// first, so head bytes beyond these stay 0. A three-letter receiver gives nName 4.
const BYTE* CNetUpdateHolders::Pack(int& nSize)
{
    const int nName = m_strReceiver.GetLength() + 1;
    nSize = nName + NETUPDATE_HOLDERS_HEAD_BYTES + NETUPDATE_HOLDERS_OBJECT_BYTES * static_cast<int>(m_objects.size());
    m_packed.assign(static_cast<size_t>(nSize), 0);
    BYTE* p = m_packed.data();
    std::memcpy(p, m_strReceiver.GetString(), static_cast<size_t>(nName));
    PutWord(p, nName, m_wKind);
    PutWord(p, nName + 2, static_cast<int>(m_objects.size()));
    int nAt = nName + NETUPDATE_HOLDERS_HEAD_BYTES;
    for (const SNetHeld& held : m_objects)
    {
        PutWord(p, nAt, held.first.nIndex);
        PutWord(p, nAt + 2, held.first.nGroup);
        PutWord(p, nAt + 4, held.first.nKind);
        PutLong(p, nAt + 6, held.nHands);
        nAt += NETUPDATE_HOLDERS_OBJECT_BYTES;
    }
    // The pointer is into m_packed, which the next Pack replaces.
    return p;
}

BOOL CNetUpdateHolders::Unpack(const BYTE* pData, int nSize)
{
    // The members are cleared first, so a refused record leaves them empty; read values are
    // committed only at the end.
    m_strReceiver.Empty();
    m_wKind = 0;
    m_objects.clear();
    if (pData == nullptr || nSize <= 0)
        return FALSE;
    // The name must end with a zero inside the data and must not be empty.
    const auto* pEnd = static_cast<const BYTE*>(std::memchr(pData, 0, static_cast<size_t>(nSize)));
    if (pEnd == nullptr || pEnd == pData)
        return FALSE;
    const int nName = static_cast<int>(pEnd - pData) + 1;
    if (nSize - nName < NETUPDATE_HOLDERS_HEAD_BYTES)
        return FALSE;
    const WORD wKind = GetUWord(pData, nName);
    const int nCount = GetUWord(pData, nName + 2);
    // The size must hold exactly the counted objects. A count of 3 needs nName, the head and 3
    // object lengths, no byte more or less.
    if ((wKind != HANDOVER_KIND_UNITS && wKind != HANDOVER_KIND_OBSTACLES && wKind != HANDOVER_KIND_HOLES) ||
        nSize - nName - NETUPDATE_HOLDERS_HEAD_BYTES != nCount * NETUPDATE_HOLDERS_OBJECT_BYTES)
        return FALSE;
    std::vector<SNetHeld> objects;
    std::set<std::tuple<short, short, short>> named;
    for (int i = 0, nAt = nName + NETUPDATE_HOLDERS_HEAD_BYTES; i < nCount; ++i, nAt += NETUPDATE_HOLDERS_OBJECT_BYTES)
    {
        SNetHeld held;
        held.first = SNetFirstIdentity{static_cast<short>(GetWord(pData, nAt)),
                                       static_cast<short>(GetWord(pData, nAt + 2)),
                                       static_cast<short>(GetWord(pData, nAt + 4))};
        held.nHands = GetLong(pData, nAt + 6);
        // Each object needs at least one hand, and a first identity that no earlier object in the
        // record has.
        if (held.nHands < 1 || !named.insert({held.first.nIndex, held.first.nGroup, held.first.nKind}).second)
            return FALSE;
        objects.push_back(held);
    }
    // The receiver is read from the data up to its zero, which the memchr above found.
    m_strReceiver = CString(reinterpret_cast<const char*>(pData));
    m_wKind = wKind;
    m_objects = std::move(objects);
    return TRUE;
}

// One object is made per entry of the block. It is told with one hand more than the holders
// already know, and the record is sent to the team. Only if the send succeeds are the new holder
// and hands kept locally. Without a session, a team-mate at the block's player, an entries map or
// a receiver name, nothing is sent and 0 is returned.
int TellHandOver(const CNetUpdateHandOver& block, CHolders& holders)
{
    const CPlayService* pPlay = GetPlayService();
    CMultiplayerSession* pSession = pPlay != nullptr ? pPlay->GetSession() : nullptr;
    if (pPlay == nullptr || !pPlay->IsMultiplayer() || pSession == nullptr ||
        block.m_wPlayer >= pSession->m_astrTeamMates.GetSize() || block.m_pEntries == nullptr)
        return 0;
    CNetUpdateHolders record;
    record.m_strReceiver = pSession->m_astrTeamMates[block.m_wPlayer];
    record.m_wKind = block.m_wKind;
    if (record.m_strReceiver.IsEmpty())
        return 0;
    for (int i = 0; i < block.m_pEntries->GetSize(); ++i)
    {
        const CGlobalIndex* pEntry = block.m_pEntries->GetAt(i);
        SNetHeld held;
        held.first = SNetFirstIdentity{static_cast<short>(pEntry->m_nFirstIndex),
                                       static_cast<short>(pEntry->m_nFirstGroup),
                                       static_cast<short>(pEntry->m_nFirstKind)};
        // An object held twice before is told with 3 hands.
        held.nHands = holders.HandsOf(block.m_wKind, held.first.nIndex, held.first.nGroup, held.first.nKind) + 1;
        record.m_objects.push_back(held);
    }
    int nSize = 0;
    const BYTE* pData = record.Pack(nSize);
    // The record goes to the whole team, with no single receiver name.
    if (pSession->SendGameMessage(pData, nSize, NETUPDATE_HOLDERS, SEND_TO_TEAM, CString()) == 0)
        return 0;
    // The local holders change only after a successful send, so they stay as the team heard them.
    for (const SNetHeld& held : record.m_objects)
        holders.Tell(block.m_wKind, held.first.nIndex, held.first.nGroup, held.first.nKind, record.m_strReceiver,
                     held.nHands);
    return 1;
}

namespace
{
// The zero-ended text at nAt, which must end before nSize; nAt moves past
// its zero. FALSE when it does not end there.
BOOL ReadText(const BYTE* pData, int nSize, int& nAt, CString& strText)
{
    // From data "ab", zero, "cd", zero at nAt 0, the text is "ab" and nAt becomes 3.
    if (nAt >= nSize)
        return FALSE;
    const auto* pEnd = static_cast<const BYTE*>(std::memchr(pData + nAt, 0, static_cast<size_t>(nSize - nAt)));
    if (pEnd == nullptr)
        return FALSE;
    strText = CString(reinterpret_cast<const char*>(pData + nAt));
    nAt = static_cast<int>(pEnd - pData) + 1;
    return TRUE;
}

void AppendText(std::vector<BYTE>& bytes, const CString& strText)
{
    const auto* p = reinterpret_cast<const BYTE*>(strText.GetString());
    // The text goes with its zero, which ReadText needs in order to find its end.
    bytes.insert(bytes.end(), p, p + strText.GetLength() + 1);
}
}  // namespace

// Layout: receiver, giver, a count word, then for each rename the index, group, kind and depth
// words and two zero-ended texts. Lengths vary with the texts, so the buffer is built by
// appending.
const BYTE* CNetUpdateRenames::Pack(int& nSize)
{
    m_packed.clear();
    AppendText(m_packed, m_strReceiver);
    AppendText(m_packed, m_strGiver);
    const auto appendWord = [this](int nValue)
    {
        BYTE word[2] = {};
        PutWord(word, 0, nValue);
        m_packed.insert(m_packed.end(), word, word + 2);
    };
    appendWord(static_cast<int>(m_renames.size()));
    for (const SNetRename& rename : m_renames)
    {
        appendWord(rename.first.nIndex);
        appendWord(rename.first.nGroup);
        appendWord(rename.first.nKind);
        appendWord(rename.nDepth);
        AppendText(m_packed, rename.strCame);
        AppendText(m_packed, rename.strNow);
    }
    nSize = static_cast<int>(m_packed.size());
    return m_packed.data();
}

BOOL CNetUpdateRenames::Unpack(const BYTE* pData, int nSize)
{
    // Cleared first, so a refused record leaves the members empty; the locals are committed only
    // at the end.
    m_strReceiver.Empty();
    m_strGiver.Empty();
    m_renames.clear();
    if (pData == nullptr || nSize <= 0)
        return FALSE;
    int nAt = 0;
    CString strReceiver;
    CString strGiver;
    // Both names must be present and non-empty, with room left for the count word.
    if (!ReadText(pData, nSize, nAt, strReceiver) || !ReadText(pData, nSize, nAt, strGiver) ||
        strReceiver.IsEmpty() || strGiver.IsEmpty() || nSize - nAt < NETUPDATE_RENAMES_HEAD_BYTES)
        return FALSE;
    const int nCount = GetUWord(pData, nAt);
    nAt += NETUPDATE_RENAMES_HEAD_BYTES;
    std::vector<SNetRename> renames;
    std::set<std::tuple<short, short, short, int>> named;
    for (int i = 0; i < nCount; ++i)
    {
        // Each rename's fixed words must fit before they are read.
        if (nSize - nAt < NETUPDATE_RENAME_ANCHOR_BYTES)
            return FALSE;
        SNetRename rename;
        rename.first = SNetFirstIdentity{static_cast<short>(GetWord(pData, nAt)),
                                         static_cast<short>(GetWord(pData, nAt + 2)),
                                         static_cast<short>(GetWord(pData, nAt + 4))};
        rename.nDepth = GetWord(pData, nAt + 6);
        nAt += NETUPDATE_RENAME_ANCHOR_BYTES;
        // The depth must lie from 0 to NETUPDATE_RENAME_MAX_DEPTH, and the two texts must be
        // non-empty and differ. No two renames may share a first identity and depth, though one
        // object may appear at several depths.
        if (rename.nDepth < 0 || rename.nDepth > NETUPDATE_RENAME_MAX_DEPTH ||
            !ReadText(pData, nSize, nAt, rename.strCame) || !ReadText(pData, nSize, nAt, rename.strNow) ||
            rename.strCame.IsEmpty() || rename.strNow.IsEmpty() || rename.strCame == rename.strNow ||
            !named.insert({rename.first.nIndex, rename.first.nGroup, rename.first.nKind, rename.nDepth}).second)
            return FALSE;
        renames.push_back(std::move(rename));
    }
    // Every byte must be used: trailing bytes refuse the record.
    if (nAt != nSize)
        return FALSE;
    m_strReceiver = strReceiver;
    m_strGiver = strGiver;
    m_renames = std::move(renames);
    return TRUE;
}
