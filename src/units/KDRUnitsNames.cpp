// The names of a side's elements, platoons and companies. The tree finds
// each object by its name (selection, orders, drops, renames, Pass Units,
// the platoon window), so on every copy a name is borne once by all that
// copy holds of the side: the player's own and, in a network game, what
// it holds of his team-mates'. The two players never see each other's
// renames, so a platoon or element handed over may come under a name its
// receiver holds already; it takes the first free "name (2)", "name (3)"...
// and the receiver is told.

#include "units/KDRUnits.h"

#include "ai/UOrdAIOrderSheet.h"
#include "shell/PlayService.h"
#include "shell/ReportService.h"

#include "hierarchy/GlobalMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "platform/core/Unset.h"
#include "platform/net/NetLog.h"
#include "units/Unit.h"
#include "units/UnitAddresses.h"
#include "units/UnitArray.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The object and every element, platoon and company below it.
void ForEachNamed(CObject* pObject, const std::function<void(CObject&, CString&)>& visit)
{
    // An element is a leaf of the tree: it is visited and nothing lies below it.
    if (auto* pElement = dynamic_cast<CHierarchyElement*>(pObject))
    {
        visit(*pElement, pElement->m_strName);
        return;
    }
    // Anything that is neither an element nor a platoon (or a type derived from one) is skipped
    // together with whatever it holds.
    auto* pContainer = dynamic_cast<CHierarchyPlatoon*>(pObject);
    if (pContainer == nullptr)
        return;
    // The side's own hierarchy array is walked but not visited, because the side itself bears no
    // name.
    if (dynamic_cast<CHierarchyArray*>(pContainer) == nullptr)
        visit(*pContainer, pContainer->m_strName);
    for (int i = 0; i < pContainer->GetSize(); ++i)
        ForEachNamed(pContainer->GetChild(i), visit);
}

// Whether the name is the former one with the ending an arrival's rename
// gives, " (2)", " (3)"...
bool IsArrivalRenameOf(const CString& strName, const CString& strFormer)
{
    // Example: former "Alpha" and name "Alpha (3)" give the stem "Alpha (", the matching prefix,
    // the closing ')' and the number "3", so the result is true. "Alpha ()" is too short, and
    // "Alpha (02)" and "Alpha (1)" fail because numbering starts at 2 with no leading zero.
    const std::string name = strName.GetString();
    const std::string stem = std::string(strFormer.GetString()) + " (";
    if (name.size() <= stem.size() + 1 || name.compare(0, stem.size(), stem) != 0 || name.back() != ')')
        return false;
    const std::string number = name.substr(stem.size(), name.size() - stem.size() - 1);
    return number.find_first_not_of("0123456789") == std::string::npos && number.front() != '0' &&
           number != "1";
}
}  // namespace

// Finds the kind whose present hierarchy is this one; if several match, the last one counts. A
// kind outside the player's side checks only itself. A kind of the player's side checks every kind
// of that side, so names are unique across own and team-mates' holdings. An unknown hierarchy
// yields no kinds, so no name is found on it.
std::vector<int> CKDRUnits::KindsOfSide(const CHierarchyArray& hierarchy) const
{
    int nKind = kUnset;
    for (int k = 0; k < UNIT_KIND_COUNT; ++k)
    {
        if (GetPresentHierarchy(k) == &hierarchy)
            nKind = k;
    }
    if (nKind == kUnset)
        return {};
    if (!IsOfPlayersSide(nKind))
        return {nKind};
    std::vector<int> kinds;
    for (int k = 0; k < UNIT_KIND_COUNT; ++k)
    {
        if (IsOfPlayersSide(k))
            kinds.push_back(k);
    }
    return kinds;
}

// Runs two passes. The tree pass names the first element, platoon or company that bears the name,
// and keeps walking to note what each unit's element is shown as. The array pass runs only if the
// tree found nothing, and catches a unit whose own name still matches after its element was
// renamed. Objects in except, and their units, bear nothing.
CString CKDRUnits::BearerOfName(const CHierarchyArray& hierarchy, const CString& strName,
                                const std::vector<const CObject*>& except) const
{
    const std::vector<int> kinds = KindsOfSide(hierarchy);
    std::set<const CUnit*> exceptUnits;
    // Units whose element bears another name now: the player renamed it.
    std::map<const CUnit*, CString> shownAs;
    CString strBearer;
    for (const int nKind : kinds)
    {
        CHierarchyArray* pSide = GetPresentHierarchy(nKind);
        if (pSide == nullptr)
            continue;
        // The wording depends only on the kind: "your" for the own kind or a side that is not the
        // player's, "your team-mate's" otherwise.
        const CString strWhose = nKind == UNIT_KIND_OWN || !IsOfPlayersSide(nKind) ? "your" : "your team-mate's";
        ForEachNamed(pSide,
                     [&](CObject& object, CString& strBorne)
                     {
                         const auto* pElement = dynamic_cast<const CHierarchyElement*>(&object);
                         const CUnit* pUnit =
                             pElement != nullptr
                                 ? GetUnit(pElement->m_nUnit, nKind == UNIT_KIND_OWN ? 0 : pElement->m_nArray, nKind)
                                 : nullptr;
                         if (std::find(except.begin(), except.end(), &object) != except.end())
                         {
                             // The excepted object's unit is also left out of the array pass, so a
                             // renamed element does not clash with its own unit's name.
                             exceptUnits.insert(pUnit);
                             return;
                         }
                         if (pUnit != nullptr)
                             shownAs[pUnit] = strBorne;
                         if (!strBearer.IsEmpty() || strBorne != strName)
                             return;
                         const auto* pContainer = dynamic_cast<const CHierarchyPlatoon*>(&object);
                         const char* level = pContainer == nullptr                          ? "unit"
                                             : pContainer->GetLevel() == HIERARCHY_COMPANY ? "company"
                                                                                           : "platoon";
                         // For example, `your platoon "Alpha"`; whether the object is a company or
                         // a platoon comes from the container's level.
                         strBearer = strWhose + " " + level + " \"" + strName + "\"";
                     });
    }
    for (const int nKind : kinds)
    {
        const CString strWhose = nKind == UNIT_KIND_OWN || !IsOfPlayersSide(nKind) ? "your" : "your team-mate's";
        // Both loops stop as soon as a bearer is found; the tree's bearer takes precedence.
        for (int a = 0; strBearer.IsEmpty() && a < GetArrayCount(nKind); ++a)
        {
            int nArray = a;
            const CUnitArray* pArray = GetArrayOfKind(nKind, nArray);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize() && strBearer.IsEmpty(); ++i)
            {
                const CUnit* pUnit = pArray->GetAt(i);
                if (pUnit == nullptr || pUnit->m_strName != strName || exceptUnits.count(pUnit) != 0)
                    continue;
                strBearer = strWhose + " unit \"" + strName + "\"";
                // For example: your unit "Alpha", shown in the tree as "Recon",.
                if (const auto shown = shownAs.find(pUnit); shown != shownAs.end())
                    strBearer += ", shown in the tree as \"" + shown->second + "\",";
            }
        }
    }
    return strBearer;
}

BOOL CKDRUnits::IsNameOfSide(const CHierarchyArray& hierarchy, const CString& strName,
                             const std::vector<const CObject*>& except) const
{
    // True when anything other than the excepted objects bears the name on this side.
    return BearerOfName(hierarchy, strName, except).IsEmpty() ? FALSE : TRUE;
}

void CKDRUnits::FollowRename(const CHierarchyArray& hierarchy, const CString& strOld, const CString& strNew)
{
    // The single rename goes through the map form, so orders and windows follow the same way.
    FollowRename(hierarchy, {{strOld, strNew}});
}

void CKDRUnits::FollowRename(const CHierarchyArray& hierarchy, const std::map<CString, CString>& renames)
{
    // Every hierarchy of the side's kinds holds orders that may name the old name.
    std::vector<CObject*> holders;
    for (const int nKind : KindsOfSide(hierarchy))
    {
        if (CHierarchyArray* pSide = GetPresentHierarchy(nKind))
            holders.push_back(pSide);
    }
    FollowRenames(holders, renames);
    for (const auto& [strOld, strNew] : renames)
        WindowsFollowRename(strOld, strNew);
}

// The edit sheet and the shell both keep names of their own and are told of each rename.
void CKDRUnits::WindowsFollowRename(const CString& strOld, const CString& strNew)
{
    if (m_pEditSheet != nullptr)
        m_pEditSheet->FollowRename(strOld, strNew);
    if (CPlayService* pPlay = GetPlayService())
        pPlay->OnElementRenamed(strOld, strNew);
}

// For every arrival, and every named object below it, there are three outcomes. An object
// returning under an arrival suffix whose stem is free here takes its stem back. An object whose
// name is taken takes the first free "stem (n)" from n=2. Any other object keeps its name. The
// function collects the renames for the arrivals' orders, the list for telling the giver, the
// windows' renames, and the text returned to the player.
CString CKDRUnits::NameArrivals(const CHierarchyArray& hierarchy, const std::vector<CObject*>& arrivals,
                                const std::map<const CObject*, CString>& former,
                                std::vector<SArrivalRename>* pRenamed)
{
    CString strTold;
    std::map<CString, CString> renames;
    std::vector<std::pair<CString, CString>> windows;
    for (CObject* pArrival : arrivals)
    {
        ForEachNamed(pArrival,
                     [&](CObject& object, CString& strName)
                     {
                         // The name it came with, which is the key its orders and the giver's copy
                         // use.
                         const CString strCame = strName;
                         // One that comes back renamed by an arrival on the
                         // copy it left: its name here is the stem.
                         const auto found = former.find(&object);
                         // Only an object recorded in former can be returning, and only when its
                         // name is that former name plus an arrival suffix.
                         const BOOL bReturning =
                             found != former.end() && IsArrivalRenameOf(strName, found->second);
                         if (bReturning && !IsNameOfSide(hierarchy, found->second, {&object}))
                         {
                             strName = found->second;
                             strTold += "  \"" + strCame + "\" is called \"" + strName +
                                        "\" here again: the name it bore here is free.";
                         }
                         else if (IsNameOfSide(hierarchy, strName, {&object}))
                         {
                             // A returning object is numbered from its stem, not from its suffixed
                             // name. For example, "Alpha (2)" returning while "Alpha" is taken
                             // tries "Alpha (2)" first; since the object itself is excepted, that
                             // name may still be free, and it keeps it.
                             const CString strStem = bReturning ? found->second : strName;
                             CString strFree;
                             // strFree starts empty, so the loop always formats at least once,
                             // starting at 2, and counts up until the side has no bearer.
                             for (int n = 2; strFree.IsEmpty() || IsNameOfSide(hierarchy, strFree, {&object}); ++n)
                             {
                                 strFree.Format("%s (%d)", strStem.GetString(), n);
                             }
                             strTold += "  \"" + strName + "\" is called \"" + strFree +
                                        "\" here: your side holds a \"" + strName + "\" already.";
                             strName = strFree;
                         }
                         if (strName != strCame)
                         {
                             // These are keyed by the name the object came with, which is what its
                             // orders still hold.
                             renames[strCame] = strName;
                             if (pRenamed != nullptr)
                                 pRenamed->push_back({&object, strCame, strName});
                         }
                         // This copy's windows name it as this copy did.
                         if (found != former.end() && found->second != strName)
                             windows.emplace_back(found->second, strName);
                     });
    }
    // The windows follow only once every name is decided, from this copy's former name to the new
    // one.
    for (const auto& [strWas, strNow] : windows)
        WindowsFollowRename(strWas, strNow);
    // The arrivals' orders named them as their giver's copy did.
    FollowRenames(arrivals, renames);
    // The text is empty when nothing was renamed, and each sentence begins with two spaces.
    return strTold;
}

void CKDRUnits::FollowRenames(const std::vector<CObject*>& holders, const std::map<CString, CString>& renames)
{
    // With no renames there is nothing to visit.
    if (renames.empty())
        return;
    for (CObject* pHolder : holders)
    {
        // Only platoons, and the hierarchy arrays walked as platoons, hold the names visited here;
        // other holders are passed over.
        if (auto* pContainer = dynamic_cast<CHierarchyPlatoon*>(pHolder))
        {
            VisitHeldNames(*pContainer,
                           [&](CString& strName)
                           {
                               const auto found = renames.find(strName);
                               if (found != renames.end())
                                   strName = found->second;
                           });
        }
    }
}

// ---------------------------------------------------------------------------
// The names a receiver gave what came, told to the side and taken there

namespace
{
// The first element below the item (the item itself when it is one), and
// how many levels it stands below it.
const CHierarchyElement* FirstElementBelow(const CObject* pItem, int& nDepth)
{
    // The search is depth-first and takes the first child that yields an element. Example: a
    // company holding a platoon holding an element gives depth 0 at the element, 1 at the platoon
    // and 2 at the company.
    if (const auto* pElement = dynamic_cast<const CHierarchyElement*>(pItem))
    {
        nDepth = 0;
        return pElement;
    }
    const auto* pContainer = dynamic_cast<const CHierarchyPlatoon*>(pItem);
    for (int i = 0; pContainer != nullptr && i < pContainer->GetSize(); ++i)
    {
        if (const CHierarchyElement* pFound = FirstElementBelow(pContainer->GetChild(i), nDepth))
        {
            ++nDepth;
            return pFound;
        }
    }
    return nullptr;
}

// This returns the name field itself, so a caller can rename through it; it is null for anything
// without a name.
CString* NameOfItem(CObject& item)
{
    if (auto* pElement = dynamic_cast<CHierarchyElement*>(&item))
        return &pElement->m_strName;
    if (auto* pContainer = dynamic_cast<CHierarchyPlatoon*>(&item))
        return &pContainer->m_strName;
    return nullptr;
}

CString PassedRenamedText(const CString& strReceiver)
{
    return "The units you passed to the player, " + strReceiver +
           ", have been renamed on his map and hierarchy tree, and bear the same names here.";
}
}  // namespace

int CKDRUnits::TellArrivalRenames(const CString& strGiver, const std::vector<SArrivalRename>& renamed)
{
    // Nothing is sent without a session and its screen name, a giver, the global map and at least
    // one rename.
    const CPlayService* pPlay = GetPlayService();
    CMultiplayerSession* pSession = pPlay != nullptr ? pPlay->GetSession() : nullptr;
    if (renamed.empty() || strGiver.IsEmpty() || pSession == nullptr || pSession->m_strScreenName.IsEmpty() ||
        m_pGlobalMap == nullptr)
        return 0;
    CNetUpdateRenames record;
    record.m_strReceiver = pSession->m_strScreenName;
    record.m_strGiver = strGiver;
    for (const SArrivalRename& rename : renamed)
    {
        // The giver's copy holds what came as this copy's tree holds it,
        // so the item stands as far above its first element there.
        int nDepth = 0;
        // The item is named to the team by the first triple of its first element's map entry, plus
        // how far above that element it stands.
        const CHierarchyElement* pElement = FirstElementBelow(rename.pItem, nDepth);
        const CGlobalIndex* pEntry =
            pElement != nullptr ? m_pGlobalMap->FindByCurrent(pElement->m_nUnit, 0, UNIT_KIND_OWN) : nullptr;
        // An item with no element, no map entry or too deep a level is left out of the record.
        if (pEntry == nullptr || nDepth > NETUPDATE_RENAME_MAX_DEPTH)
            continue;
        record.m_renames.push_back({SNetFirstIdentity{static_cast<short>(pEntry->m_nFirstIndex),
                                                      static_cast<short>(pEntry->m_nFirstGroup),
                                                      static_cast<short>(pEntry->m_nFirstKind)},
                                    nDepth, rename.strCame, rename.strNow});
    }
    if (record.m_renames.empty())
        return 0;
    int nSize = 0;
    const BYTE* pData = record.Pack(nSize);
    // The record goes to the team, and the result is 1 only when the session reports the send.
    return pSession->SendGameMessage(pData, nSize, NETUPDATE_RENAMES, SEND_TO_TEAM, CString()) != 0 ? 1 : 0;
}

int CKDRUnits::TakeArrivalRenames(const CNetUpdateRenames& record)
{
    const CPlayService* pPlay = GetPlayService();
    const CMultiplayerSession* pSession = pPlay != nullptr ? pPlay->GetSession() : nullptr;
    // On the receiving copy, a team-mate's units are held under the neutral kind, and renames are
    // taken only there.
    CHierarchyArray* pHeld = GetPresentHierarchy(UNIT_KIND_NEUTRAL);
    if (pSession == nullptr || pHeld == nullptr || m_pGlobalMap == nullptr)
        return 0;
    // The captain check is passed on to IsCommandedBy with the receiver's name.
    const BOOL bCaptain = record.m_strReceiver == pSession->GetSideCaptain() ? TRUE : FALSE;
    // Every item found before any is renamed: a record that names a unit
    // its sender does not command here (his own copy's units are never
    // this copy's team-mates') renames nothing.
    std::vector<std::pair<CObject*, const SNetRename*>> items;
    for (const SNetRename& rename : record.m_renames)
    {
        const CGlobalIndex* pEntry =
            m_pGlobalMap->FindByFirst(rename.first.nIndex, rename.first.nGroup, rename.first.nKind);
        // A single entry that fails this check drops the whole record before anything is renamed.
        if (pEntry == nullptr || !IsCommandedBy(*pEntry, record.m_strReceiver, bCaptain) ||
            GetUnit(pEntry->m_nIndex, pEntry->m_nGroup, pEntry->m_nKind) == nullptr)
        {
            NetLog("renames record from '%s' dropped: it names a unit he does not command",
                   record.m_strReceiver.GetString());
            return 0;
        }
        int nLevel = 0;
        CHierarchyElement* pElement =
            pHeld->FindElementOfUnit(pEntry->m_nIndex, pEntry->m_nGroup, UNIT_KIND_NEUTRAL, nLevel);
        std::vector<CHierarchyPlatoon*> chain;
        int nIndex = kUnset;
        // An element not held, or whose holders cannot be found, just skips its rename.
        if (pElement == nullptr || !FindHolder(*pHeld, pElement, chain, nIndex))
            continue;
        // The first of the chain is the side itself, which bears no name.
        const size_t nDepth = static_cast<size_t>(rename.nDepth);
        // The chain runs from the side down to the element's direct holder. Example: chain [side,
        // company, platoon] with depth 1 picks the platoon and depth 2 the company; depth 3 needs
        // a fourth link, so the side itself is never picked.
        if (nDepth == 0)
            items.emplace_back(pElement, &rename);
        else if (chain.size() > nDepth)
            items.emplace_back(chain[chain.size() - nDepth], &rename);
    }
    std::map<CString, CString> renames;
    CString strTold;
    for (const auto& [pItem, pRename] : items)
    {
        CString* pName = NameOfItem(*pItem);
        // One this copy calls otherwise keeps its name: the record spoke
        // of what it knew.
        if (pName == nullptr || *pName != pRename->strCame)
            continue;
        // The new name is refused when anything else on this side already bears it; the item is
        // excepted so it does not clash with itself.
        if (IsNameOfSide(*pHeld, pRename->strNow, {pItem}))
        {
            NetLog("rename of '%s' to '%s' by '%s' not taken: the side bears that name here",
                   pRename->strCame.GetString(), pRename->strNow.GetString(), record.m_strReceiver.GetString());
            continue;
        }
        *pName = pRename->strNow;
        // Only renames actually taken go on to orders, windows and the message.
        renames[pRename->strCame] = pRename->strNow;
        strTold += "  \"" + pRename->strCame + "\" is now called \"" + pRename->strNow + "\".";
    }
    // When nothing was taken, no orders, windows or trees change.
    if (renames.empty())
        return 0;
    // The held hierarchy's whole side follows the renames: orders in every hierarchy of the
    // player's side, then the windows.
    FollowRename(*pHeld, renames);
    // Only the player who gave the units is shown the message box; other team-mates only follow
    // the renames.
    if (record.m_strGiver == pSession->m_strScreenName)
    {
        if (CReportService* pReports = GetReportService())
            pReports->ShowMessageBoxDlg("Units Renamed", PassedRenamedText(record.m_strReceiver) + strTold, kUnset,
                                        kUnset);
    }
    // Both trees are rebuilt because a renamed item may be shown in either.
    for (int nSide : {UNIT_KIND_NEUTRAL, UNIT_KIND_OWN})
    {
        if (CHierarchyArray* pHierarchy = GetPresentHierarchy(nSide))
            pHierarchy->RebuildShownTree();
    }
    return 1;
}
