// Handing units over between team-mates. A team-mate's program holds the
// units of its side that it does not command as neutral units (kind 2);
// the captain passes it some, and both programs move them: the giver from
// its own array to its first neutral array, the receiver from the neutral
// side to its own array. Both name the units by their first triples, which
// never change, so the opponent's program and every record stay right.
//
// The giver moves its units out only once the hand-over went: a block that
// could not be sent leaves the units where they were. The hand-over
// carries each unit, its element and the platoons and companies handed
// over whole in the form a saved game keeps them: the team-mate's copy
// held them as another side's and knew only where they stood, and one
// road for all they hold leaves nothing behind that a saved game keeps
// (paths at every level, halts, AI and standing orders, fire missions,
// passengers). Once a unit has changed hands, nothing its former owner's
// records said of it acts again on either copy.

#include "units/KDRUnits.h"

#include "database/VCapKinds.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "net/PeerArchive.h"
#include "platform/core/Unset.h"
#include "platform/net/NetLog.h"
#include "platform/ui/Display.h"
#include "shell/DrawService.h"
#include "shell/PlayService.h"
#include "shell/ReportService.h"
#include "units/CarriedLinks.h"
#include "units/CarriedUnit.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitAddresses.h"
#include "units/UnitArray.h"
#include "units/UnitCapsRead.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
CString PassedUnitsText(const CString& strGiver)
{
    return "You have been passed units by the player, " + strGiver +
           ".  They have been added to your main map and hierarchy tree and are now under your control.";
}

// The platoons and companies of those names that go whole, in the order
// named: one inside another named goes with it, not on its own.
std::vector<CString> OutermostNamed(const CHierarchyArray& hierarchy, const CStringArray& names)
{
    std::vector<CString> outermost;
    for (int i = 0; i < names.GetSize(); ++i)
    {
        const CHierarchyPlatoon* pContainer = hierarchy.FindContainerByName(names[i]);
        BOOL bInside = FALSE;
        for (int k = 0; pContainer != nullptr && k < names.GetSize() && !bInside; ++k)
        {
            const CHierarchyPlatoon* pOuter = k != i ? hierarchy.FindContainerByName(names[k]) : nullptr;
            std::vector<const CHierarchyPlatoon*> inner;
            for (int j = 0; pOuter != nullptr && j < pOuter->GetSize(); ++j)
                inner.push_back(dynamic_cast<const CHierarchyPlatoon*>(pOuter->GetChild(j)));
            for (size_t j = 0; j < inner.size() && !bInside; ++j)
            {
                const CHierarchyPlatoon* pInner = inner[j];
                bInside = pInner == pContainer;
                for (int m = 0; pInner != nullptr && !bInside && m < pInner->GetSize(); ++m)
                    inner.push_back(dynamic_cast<const CHierarchyPlatoon*>(pInner->GetChild(m)));
            }
        }
        if (pContainer != nullptr && !bInside)
            outermost.push_back(names[i]);
    }
    return outermost;
}

// Takes the platoon or company of that name out of the hierarchy (looking
// inside companies too) without deleting it; null when none.
CHierarchyPlatoon* TakeContainer(CHierarchyPlatoon* pParent, const CString& strName)
{
    for (int i = 0; i < pParent->GetSize(); ++i)
    {
        auto* pChild = dynamic_cast<CHierarchyPlatoon*>(pParent->GetChild(i));
        if (pChild == nullptr)
            continue;
        if (pChild->m_strName == strName)
        {
            pParent->RemoveAtNoDelete(i);
            return pChild;
        }
        if (dynamic_cast<CHierarchyCompany*>(pChild) != nullptr)
        {
            if (CHierarchyPlatoon* pFound = TakeContainer(pChild, strName))
                return pFound;
        }
    }
    return nullptr;
}

// Whether the object is the container or stands anywhere inside it.
BOOL Holds(const CHierarchyPlatoon& container, const CObject* pObject)
{
    if (pObject == &container)
        return TRUE;
    for (int i = 0; i < container.GetSize(); ++i)
    {
        const auto* pInner = dynamic_cast<const CHierarchyPlatoon*>(container.GetChild(i));
        if (pInner != nullptr && Holds(*pInner, pObject))
            return TRUE;
    }
    return FALSE;
}

// Every element below the container, inside its platoons and companies.
void CollectElements(const CHierarchyPlatoon* pContainer, std::vector<const CHierarchyElement*>& elements)
{
    for (int i = 0; i < pContainer->GetSize(); ++i)
    {
        CObject* pChild = pContainer->GetChild(i);
        if (const auto* pElement = dynamic_cast<const CHierarchyElement*>(pChild))
            elements.push_back(pElement);
        else if (const auto* pInner = dynamic_cast<const CHierarchyPlatoon*>(pChild))
            CollectElements(pInner, elements);
    }
}

// One unit on its way: where it was, and what goes with it.
struct SMove
{
    CGlobalIndex* pEntry;  // the map's entry
    CUnit* pUnit;
    int nIndex;  // the old current triple
    int nGroup;
    int nKind;
    CHierarchyElement* pElement;  // in the source hierarchy; may be null
    BOOL bBrought;                // the hand-over brings the unit's element
};

using FirstTriple = std::tuple<int, int, int>;

FirstTriple FirstOf(const CGlobalIndex& entry)
{
    return {entry.m_nFirstIndex, entry.m_nFirstGroup, entry.m_nFirstKind};
}
}  // namespace

int CKDRUnits::PassUnits(CTaskOrgArray* pSelection, int nPlayer, CKDRGameMap*, CKDRDatabase* pDatabase)
{
    const CPlayService* pPlay = GetPlayService();
    CMultiplayerSession* pSession = pPlay != nullptr ? pPlay->GetSession() : nullptr;
    // Units pass in every phase of a game with a session: a team-mate who
    // leaves in deployment, before his first start, gives his back too.
    if (pSelection == nullptr || nPlayer < 0 || pPlay == nullptr || !pPlay->IsMultiplayer() || pSession == nullptr ||
        !m_bOwnUnits || m_pOwnUnits == nullptr || m_pGlobalMap == nullptr)
        return 0;
    // The team-mate takes the units where they stand now.
    SendUnitsUpdate();

    // The own units named: plain entries, then the units of named platoons
    // and companies, then the teams the carriers among them hold.
    CTaskOrgArray units;
    units.m_nSide = UNIT_KIND_OWN;
    // A unit named twice (by itself and by its platoon, or as a team of a
    // carrier named too) is taken once; the refused entry is ours to delete.
    const auto addUnit = [&units](int nUnit)
    {
        auto* pNew = new CTaskOrg(nUnit, 0);
        if (units.AddUnique(pNew) == kUnset)
            delete pNew;
    };
    CHierarchyArray* pOwnHierarchy = GetPresentHierarchy(UNIT_KIND_OWN);
    CStringArray names;
    for (int i = 0; i < pSelection->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pSelection->GetAt(i);
        if (pEntry == nullptr)
            continue;
        if (pEntry->GetType() == TASKORG_KIND_UNIT)
            addUnit(pEntry->m_nUnit);
        else if (pOwnHierarchy != nullptr && pEntry->GetType() == TASKORG_KIND_NAMED)
        {
            const CString& strName = static_cast<const CHierarchyTaskOrg*>(pEntry)->m_strName;
            // Every unit whose element the container holds goes with it,
            // a detached one and a wreck too: the element moves whole.
            if (const CHierarchyPlatoon* pContainer = pOwnHierarchy->FindContainerByName(strName))
            {
                std::vector<const CHierarchyElement*> held;
                CollectElements(pContainer, held);
                for (const CHierarchyElement* pHeld : held)
                {
                    if (GetUnit(pHeld->m_nUnit, 0, UNIT_KIND_OWN) != nullptr)
                        addUnit(pHeld->m_nUnit);
                }
            }
        }
    }
    if (pOwnHierarchy != nullptr)
    {
        CTaskOrgArray named(*pSelection);
        CDWordArray counts;
        pOwnHierarchy->ApplyTaskOrgNames(&named, &names, &counts);
    }
    for (int i = 0; i < units.GetSize(); ++i)
    {
        const CUnit* pUnit = GetUnit(units.GetAt(i)->m_nUnit, 0, UNIT_KIND_OWN);
        const auto* pCarrier =
            pUnit != nullptr ? dynamic_cast<const CUCapPersonnelCarrier*>(pUnit->FindCapability(VCAP_PERSONNEL_CARRIER))
                             : nullptr;
        for (int k = 0; pCarrier != nullptr && k < pCarrier->m_pPassengers->GetSize(); ++k)
        {
            const CCarriedUnit* pTeam = pCarrier->m_pPassengers->GetAt(k);
            const CUnit* pTeamUnit = pTeam != nullptr && pTeam->m_nKind == UNIT_KIND_OWN
                                         ? GetUnit(pTeam->m_nUnit, 0, UNIT_KIND_OWN)
                                         : nullptr;
            if (pTeamUnit != nullptr && !pTeamUnit->m_bDestroyed)
                addUnit(pTeam->m_nUnit);
        }
    }

    CNetUpdateHandOver record(nullptr, nPlayer);
    record.m_wKind = HANDOVER_KIND_UNITS;
    record.m_astrNames.Copy(names);
    for (int i = 0; i < units.GetSize(); ++i)
    {
        const int nUnit = units.GetAt(i)->m_nUnit;
        const CGlobalIndex* pEntry = GetUnit(nUnit, 0, UNIT_KIND_OWN) != nullptr
                                         ? m_pGlobalMap->FindByCurrent(nUnit, 0, UNIT_KIND_OWN)
                                         : nullptr;
        if (pEntry != nullptr)
            record.m_pEntries->Add(new CGlobalIndex(pEntry->m_nFirstIndex, pEntry->m_nFirstGroup,
                                                   pEntry->m_nFirstKind, pEntry->m_nIndex, pEntry->m_nGroup,
                                                   pEntry->m_nKind));
    }
    for (int i = 0; i < record.m_pEntries->GetSize(); ++i)
    {
        if (CNetUpdatePassedUnit* pPassed = CapturePassedUnit(record.m_pEntries->GetAt(i)->m_nIndex, *record.m_pEntries))
            record.m_units.Add(pPassed);
    }
    // The platoons and companies named, each once.
    for (const CString& strName :
         pOwnHierarchy != nullptr ? OutermostNamed(*pOwnHierarchy, names) : std::vector<CString>())
    {
        if (CHierarchyPlatoon* pCopy = CapturePassedContainer(strName, *record.m_pEntries))
            record.m_containers.Add(pCopy);
    }
    // The side is told first, so that every copy holds the units as his
    // in order with whatever this copy sends after, the block among it;
    // this copy holds them so from now on.
    if (record.m_pEntries->GetSize() == 0 || !TellHandOver(record, m_holders) ||
        !record.Send(nullptr, kUnset, kUnset, kUnset))
        return 0;
    ReceivePassedUnits(CString(), &record.m_astrNames, record.m_pEntries, TRUE, pDatabase);
    return 1;
}

void CKDRUnits::NoteCommander(const CNetUpdateUnits& record, const CString& strFrom)
{
    if (strFrom.IsEmpty() || m_pGlobalMap == nullptr)
        return;
    // Only the units this copy holds as team-mates': its own are its own,
    // and the other side's are told by their side.
    for (int i = 0; i < record.m_nCount && i < static_cast<int>(record.m_elements.size()); ++i)
    {
        const CNetUpdateUnit& element = record.m_elements[static_cast<size_t>(i)];
        const CGlobalIndex* pEntry =
            m_pGlobalMap->FindByFirst(element.m_nFirstIndex, element.m_nFirstGroup, element.m_nFirstKind);
        if (pEntry != nullptr && pEntry->m_nKind == UNIT_KIND_NEUTRAL)
            m_holders.Note(HANDOVER_KIND_UNITS, pEntry->m_nFirstIndex, pEntry->m_nFirstGroup, pEntry->m_nFirstKind,
                           strFrom);
    }
}

CString CKDRUnits::GetCommanderOf(int nFirstIndex, int nFirstGroup, int nFirstKind) const
{
    return m_holders.NameOf(HANDOVER_KIND_UNITS, nFirstIndex, nFirstGroup, nFirstKind);
}

BOOL CKDRUnits::IsCommandedBy(const CGlobalIndex& entry, const CString& strName, BOOL bCaptain) const
{
    return entry.m_nKind == UNIT_KIND_NEUTRAL &&
           m_holders.IsHeldBy(HANDOVER_KIND_UNITS, entry.m_nFirstIndex, entry.m_nFirstGroup, entry.m_nFirstKind,
                              strName, bCaptain);
}

void CKDRUnits::ListCommandedBy(const CString& strName, BOOL bCaptain, CGlobalMap& list) const
{
    for (int i = 0; m_pGlobalMap != nullptr && i < m_pGlobalMap->GetSize(); ++i)
    {
        const CGlobalIndex* p = m_pGlobalMap->GetAt(i);
        if (p == nullptr || p->m_nKind != UNIT_KIND_NEUTRAL || GetUnit(p->m_nIndex, p->m_nGroup, p->m_nKind) == nullptr)
            continue;
        if (strName.IsEmpty() || IsCommandedBy(*p, strName, bCaptain))
            list.Add(new CGlobalIndex(p->m_nFirstIndex, p->m_nFirstGroup, p->m_nFirstKind, p->m_nIndex, p->m_nGroup,
                                      p->m_nKind));
    }
}

void CKDRUnits::HandOnCommand(const CString& strName, BOOL bCaptain, const CString& strHeir)
{
    CGlobalMap held;
    ListCommandedBy(strName, bCaptain, held);
    for (int i = 0; i < held.GetSize(); ++i)
    {
        const CGlobalIndex* pEntry = held.GetAt(i);
        m_holders.Rename(HANDOVER_KIND_UNITS, pEntry->m_nFirstIndex, pEntry->m_nFirstGroup, pEntry->m_nFirstKind,
                         strHeir);
    }
    // The obstacles and dug positions named his, and every unit named his
    // that this copy holds no longer (given on, or its own now).
    m_holders.HandOn(strName, FALSE, strHeir);
}

void CKDRUnits::TakeHolders(const CNetUpdateHolders& record, const CString& strHolder, const CString& strSelf,
                            CGlobalMap& toTake, CGlobalMap& toGive)
{
    for (const SNetHeld& held : record.m_objects)
    {
        const CGlobalIndex* pEntry =
            record.m_wKind == HANDOVER_KIND_UNITS && m_pGlobalMap != nullptr
                ? m_pGlobalMap->FindByFirst(held.first.nIndex, held.first.nGroup, held.first.nKind)
                : nullptr;
        if (pEntry != nullptr && GetUnit(pEntry->m_nIndex, pEntry->m_nGroup, pEntry->m_nKind) == nullptr)
            pEntry = nullptr;
        const auto add = [pEntry](CGlobalMap& list)
        {
            list.Add(new CGlobalIndex(pEntry->m_nFirstIndex, pEntry->m_nFirstGroup, pEntry->m_nFirstKind,
                                      pEntry->m_nIndex, pEntry->m_nGroup, pEntry->m_nKind));
        };
        // A unit this copy commands leaves it only by its own hand-over:
        // one a record gives to another is named to the caller, who keeps
        // it.
        if (pEntry != nullptr && pEntry->m_nKind == UNIT_KIND_OWN && strHolder != strSelf)
        {
            add(toGive);
            continue;
        }
        if (!m_holders.Tell(record.m_wKind, held.first.nIndex, held.first.nGroup, held.first.nKind, strHolder,
                            held.nHands))
            continue;
        // A unit handed to a player who has gone before he read it is his
        // heir's, and the heir takes it here, as no block will bring it; a
        // live receiver's own block follows the record.
        if (pEntry != nullptr && pEntry->m_nKind == UNIT_KIND_NEUTRAL && strHolder == strSelf &&
            strHolder != record.m_strReceiver)
            add(toTake);
    }
}

namespace
{
// The object takes the saved form of the other, as a saved game would
// write the one and read it back into the other.
template <class T>
BOOL TakeSavedForm(const T& from, T& to)
{
    const std::vector<BYTE> bytes = WritePeerArchive([&](CArchive& ar) { const_cast<T&>(from).Serialize(ar); });
    return ReadPeerArchive(bytes.data(), static_cast<int>(bytes.size()), [&](CArchive& ar) { to.Serialize(ar); });
}

// Every element below the container, inside its platoons and companies,
// with the container that holds it.
void ForEachElement(CHierarchyPlatoon& container,
                    const std::function<void(CHierarchyPlatoon&, int, CHierarchyElement&)>& visit)
{
    for (int i = 0; i < container.GetSize(); ++i)
    {
        CObject* pChild = container.GetChild(i);
        if (auto* pElement = dynamic_cast<CHierarchyElement*>(pChild))
            visit(container, i, *pElement);
        else if (auto* pInner = dynamic_cast<CHierarchyPlatoon*>(pChild))
            ForEachElement(*pInner, visit);
    }
}

// The entry of the block at that place, or null.
const CGlobalIndex* BlockEntry(const CGlobalMap& block, int nPlace)
{
    return nPlace >= 0 && nPlace < block.GetSize() ? block.GetAt(nPlace) : nullptr;
}

// The names each unit's element and the platoons and companies above it
// bear in the hierarchy, the element's first, by the unit's first triple.
using NameChains = std::map<FirstTriple, std::vector<CString>>;

void CollectNameChains(const CHierarchyPlatoon& container, int nKind, const CGlobalMap& map,
                       std::vector<CString>& above, NameChains& chains)
{
    for (int i = 0; i < container.GetSize(); ++i)
    {
        CObject* pChild = container.GetChild(i);
        if (const auto* pElement = dynamic_cast<const CHierarchyElement*>(pChild))
        {
            const CGlobalIndex* pEntry =
                map.FindByCurrent(pElement->m_nUnit, nKind == UNIT_KIND_OWN ? 0 : pElement->m_nArray, nKind);
            if (pEntry == nullptr)
                continue;
            std::vector<CString>& chain = chains[FirstOf(*pEntry)];
            chain.assign(1, pElement->m_strName);
            chain.insert(chain.end(), above.rbegin(), above.rend());
        }
        else if (const auto* pInner = dynamic_cast<const CHierarchyPlatoon*>(pChild))
        {
            above.push_back(pInner->m_strName);
            CollectNameChains(*pInner, nKind, map, above, chains);
            above.pop_back();
        }
    }
}

// The name each arrival (and each element, platoon and company inside it)
// bore on this copy before it left: an element by its unit, a platoon or
// company by the first element below it. Arrivals this copy never held
// have none.
void FormerNamesOf(CObject* pArrival, const CGlobalMap& map, const NameChains& chains,
                   std::map<const CObject*, CString>& former)
{
    std::vector<CObject*> path{pArrival};
    std::function<void(CObject*)> walk = [&](CObject* pObject)
    {
        if (auto* pElement = dynamic_cast<CHierarchyElement*>(pObject))
        {
            const CGlobalIndex* pEntry = map.FindByCurrent(pElement->m_nUnit, 0, UNIT_KIND_OWN);
            const auto found = pEntry != nullptr ? chains.find(FirstOf(*pEntry)) : chains.end();
            // Each holder on the path, the element last, takes the name at
            // its depth above the element when it has none yet.
            for (size_t d = 0; found != chains.end() && d < path.size(); ++d)
            {
                const size_t nUp = path.size() - 1 - d;
                if (nUp < found->second.size() && former.count(path[d]) == 0)
                    former[path[d]] = found->second[nUp];
            }
            return;
        }
        auto* pContainer = dynamic_cast<CHierarchyPlatoon*>(pObject);
        for (int i = 0; pContainer != nullptr && i < pContainer->GetSize(); ++i)
        {
            path.push_back(pContainer->GetChild(i));
            walk(pContainer->GetChild(i));
            path.pop_back();
        }
    };
    walk(pArrival);
}

// Whether the carriers and teams of the block agree on who rides where:
// every link names a unit of the block (the giver's capture drops every
// other: one the receiver would resolve to a unit he holds would put a
// team of his in two carriers, a tank aboard, or a team of the block in a
// carrier of his that does not list it); the carriers' lists pass the
// check the carried-teams record passes (CarrierLoadsFit); and a team
// whose own link names a carrier rides in no other, nor names itself or a
// unit that carries nobody. Every unit names the others by first triple.
BOOL LinksAgree(const CNetUpdateHandOver& block, CKDRDatabase* pDatabase)
{
    std::map<FirstTriple, const CUnit*> units;
    for (int i = 0; i < block.m_units.GetSize(); ++i)
    {
        const CNetUpdatePassedUnit* pPassed = block.m_units.GetAt(i);
        units[{pPassed->m_nFirstIndex, pPassed->m_nFirstGroup, pPassed->m_nFirstKind}] = pPassed->m_pUnit;
    }
    std::vector<SCarrierLoad> loads;
    std::map<FirstTriple, FirstTriple> aboard;  // team, its carrier
    for (const auto& [carrier, pUnit] : units)
    {
        const CUCapPersonnelCarrier* pCarrier = pUnit != nullptr ? CarrierOf(*pUnit) : nullptr;
        if (pCarrier == nullptr)
            continue;
        SCarrierLoad load{pUnit, {}};
        for (int k = 0; k < pCarrier->m_pPassengers->GetSize(); ++k)
        {
            const CCarriedUnit* pTeam = pCarrier->m_pPassengers->GetAt(k);
            if (pTeam == nullptr)
                continue;
            const FirstTriple team{pTeam->m_nUnit, pTeam->m_nArray, pTeam->m_nKind};
            if (units.count(team) == 0)
                return FALSE;
            // Two carriers naming one team: the first's claim stands for
            // the links below, the check refuses the second.
            aboard.emplace(team, carrier);
            load.teams.push_back(units.at(team));
        }
        loads.push_back(std::move(load));
    }
    if (!CarrierLoadsFit(loads, pDatabase))
        return FALSE;
    for (const auto& [team, pUnit] : units)
    {
        const CUCapDismount* pDismount = pUnit != nullptr ? DismountOf(*pUnit) : nullptr;
        if (pDismount == nullptr || !pDismount->HasCarrier())
            continue;
        const FirstTriple carrier{pDismount->m_nCarrierUnit, pDismount->m_nCarrierArray, pDismount->m_nCarrierKind};
        if (carrier == team)
            return FALSE;
        const auto listed = aboard.find(team);
        if (listed != aboard.end() && listed->second != carrier)
            return FALSE;
        const auto named = units.find(carrier);
        if (named == units.end() || named->second == nullptr || CarrierOf(*named->second) == nullptr)
            return FALSE;
    }
    return TRUE;
}
}  // namespace

CNetUpdatePassedUnit* CKDRUnits::CapturePassedUnit(int nUnit, const CGlobalMap& block)
{
    CUnit* pUnit = GetUnit(nUnit, 0, UNIT_KIND_OWN);
    const CGlobalIndex* pEntry =
        pUnit != nullptr && m_pGlobalMap != nullptr ? m_pGlobalMap->FindByCurrent(nUnit, 0, UNIT_KIND_OWN) : nullptr;
    if (pEntry == nullptr)
        return nullptr;
    auto pPassed = std::make_unique<CNetUpdatePassedUnit>();
    pPassed->m_nFirstIndex = pEntry->m_nFirstIndex;
    pPassed->m_nFirstGroup = pEntry->m_nFirstGroup;
    pPassed->m_nFirstKind = pEntry->m_nFirstKind;
    if (!TakeSavedForm(*pUnit, *pPassed->m_pUnit))
        return nullptr;
    pPassed->m_pUnit->VisitUnitAddresses(
        [&](int& nIndex, int& nArray, int& nKind, BOOL bLink)
        {
            const CGlobalIndex* pNamed =
                m_pGlobalMap->FindByCurrent(nIndex, nKind == UNIT_KIND_OWN ? 0 : nArray, nKind);
            if (pNamed == nullptr)
                return FALSE;
            if (bLink && block.FindByFirst(pNamed->m_nFirstIndex, pNamed->m_nFirstGroup, pNamed->m_nFirstKind) == nullptr)
                return FALSE;
            nIndex = pNamed->m_nFirstIndex;
            nArray = pNamed->m_nFirstGroup;
            nKind = pNamed->m_nFirstKind;
            return TRUE;
        });
    int nLevel = 0;
    CHierarchyArray* pOwn = GetPresentHierarchy(UNIT_KIND_OWN);
    if (const CHierarchyElement* pElement =
            pOwn != nullptr ? pOwn->FindElementOfUnit(nUnit, 0, UNIT_KIND_OWN, nLevel) : nullptr)
    {
        pPassed->m_pElement = new CHierarchyElement;
        if (!TakeSavedForm(*pElement, *pPassed->m_pElement))
            return nullptr;
        pPassed->m_pElement->m_nUnit = kUnset;
        pPassed->m_pElement->m_nArray = kUnset;
    }
    return pPassed.release();
}

CHierarchyPlatoon* CKDRUnits::CapturePassedContainer(const CString& strName, const CGlobalMap& block)
{
    CHierarchyArray* pOwn = GetPresentHierarchy(UNIT_KIND_OWN);
    const CHierarchyPlatoon* pContainer = pOwn != nullptr ? pOwn->FindContainerByName(strName) : nullptr;
    if (pContainer == nullptr || m_pGlobalMap == nullptr)
        return nullptr;
    // A company is saved as what it is.
    CObject* pMade = pContainer->GetRuntimeClass()->CreateObject();
    std::unique_ptr<CHierarchyPlatoon> pCopy(dynamic_cast<CHierarchyPlatoon*>(pMade));
    if (pCopy == nullptr)
    {
        delete pMade;
        return nullptr;
    }
    if (!TakeSavedForm(*pContainer, *pCopy))
        return nullptr;
    // The block's place of an own unit; kUnset when it is not passed.
    const auto placeInBlock = [&](int nUnit)
    {
        const CGlobalIndex* pEntry = m_pGlobalMap->FindByCurrent(nUnit, 0, UNIT_KIND_OWN);
        for (int k = 0; pEntry != nullptr && k < block.GetSize(); ++k)
        {
            const CGlobalIndex* p = block.GetAt(k);
            if (p->m_nFirstIndex == pEntry->m_nFirstIndex && p->m_nFirstGroup == pEntry->m_nFirstGroup &&
                p->m_nFirstKind == pEntry->m_nFirstKind)
                return k;
        }
        return kUnset;
    };
    ForEachElement(*pCopy,
                   [&](CHierarchyPlatoon&, int, CHierarchyElement& element)
                   {
                       element.m_nUnit = placeInBlock(element.m_nUnit);
                       element.m_nArray = 0;
                   });
    // The orders name their units as the elements do; one that names a
    // unit kept here names nothing the receiver holds.
    VisitOrderAddresses(*pCopy,
                        [&](int& nUnit, int& nArray)
                        {
                            nUnit = placeInBlock(nUnit);
                            nArray = 0;
                            return nUnit != kUnset;
                        });
    return pCopy.release();
}

int CKDRUnits::ReceivePassedUnitsMessage(const BYTE* pData, int nLength, CKDRDatabase* pDatabase)
{
    auto pBlock = std::make_unique<CNetUpdateHandOver>(nullptr, 0);
    if (!pBlock->Unpack(pData, nLength) || pBlock->m_wKind != HANDOVER_KIND_UNITS)
    {
        NetLog("hand-over of units of %d bytes dropped: malformed", nLength);
        return 0;
    }
    // A block that does not go on the hand-over begun starts a new one: the
    // rest of the old never came.
    if (m_pPendingHandOver == nullptr || !m_pPendingHandOver->Append(*pBlock))
    {
        delete m_pPendingHandOver;
        m_pPendingHandOver = pBlock.release();
    }
    if (m_pPendingHandOver->m_wFollowing != 0)
        return 0;
    const std::unique_ptr<CNetUpdateHandOver> pWhole(m_pPendingHandOver);
    m_pPendingHandOver = nullptr;
    CNetUpdateHandOver& record = *pWhole;
    // The giver gives only what he commands as this copy holds it: a block
    // that names anything else (another player's unit, this player's own)
    // would leave one unit commanded on two copies, and moves nothing. The
    // giver is the block's sender, which the session checked. A giver
    // tells his side of the hand-over just before the block, so a unit
    // passed to this player is held here as his already; an older giver
    // tells nothing, and sends his units record before his block, so a
    // unit just passed to him is held here as his.
    const CPlayService* pPlay = GetPlayService();
    const CMultiplayerSession* pSession = pPlay != nullptr ? pPlay->GetSession() : nullptr;
    const BOOL bCaptain =
        pSession != nullptr && !record.m_strGiver.IsEmpty() && record.m_strGiver == pSession->GetSideCaptain();
    const CString strSelf = pSession != nullptr ? pSession->m_strScreenName : CString();
    for (int i = 0; i < record.m_pEntries->GetSize(); ++i)
    {
        const CGlobalIndex* pNamed = record.m_pEntries->GetAt(i);
        const CGlobalIndex* pEntry =
            pNamed != nullptr && m_pGlobalMap != nullptr
                ? m_pGlobalMap->FindByFirst(pNamed->m_nFirstIndex, pNamed->m_nFirstGroup, pNamed->m_nFirstKind)
                : nullptr;
        if (pEntry == nullptr ||
            !(IsCommandedBy(*pEntry, record.m_strGiver, bCaptain) ||
              (!strSelf.IsEmpty() && IsCommandedBy(*pEntry, strSelf, FALSE))))
        {
            NetLog("hand-over of units from '%s' dropped: it names a unit he does not command",
                   record.m_strGiver.GetString());
            return 0;
        }
    }
    if (!LinksAgree(record, pDatabase))
    {
        NetLog("hand-over of units dropped: its carriers and teams disagree on who rides where");
        return 0;
    }

    // The entries as they came: the elements of the platoons name their
    // units by their places among them, and the move drops entries.
    CGlobalMap named;
    for (int i = 0; i < record.m_pEntries->GetSize(); ++i)
    {
        const CGlobalIndex* p = record.m_pEntries->GetAt(i);
        named.Add(new CGlobalIndex(p->m_nFirstIndex, p->m_nFirstGroup, p->m_nFirstKind, p->m_nIndex, p->m_nGroup,
                                   p->m_nKind));
    }
    // The names this copy gave what it held of the giver's before they go
    // in the move: an element that comes back takes its name again.
    NameChains chains;
    if (const CHierarchyArray* pHeld = GetPresentHierarchy(UNIT_KIND_NEUTRAL); pHeld != nullptr && m_pGlobalMap)
    {
        std::vector<CString> above;
        CollectNameChains(*pHeld, UNIT_KIND_NEUTRAL, *m_pGlobalMap, above, chains);
    }
    std::vector<CObject*> arrivals;
    const int nMoved = ReceivePassedUnits(record.m_strGiver, &record.m_astrNames, record.m_pEntries, FALSE, pDatabase,
                                          &record, &arrivals);
    if (nMoved == 0)
        return 0;
    // This copy holds them as its own from now on, an older giver's too.
    for (int i = 0; !strSelf.IsEmpty() && i < record.m_pEntries->GetSize(); ++i)
    {
        const CGlobalIndex* p = record.m_pEntries->GetAt(i);
        m_holders.Rename(HANDOVER_KIND_UNITS, p->m_nFirstIndex, p->m_nFirstGroup, p->m_nFirstKind, strSelf);
    }
    CHierarchyArray* pOwnHierarchy = GetPresentHierarchy(UNIT_KIND_OWN);
    // The own unit of that first triple, and its index; null when it is
    // not one now.
    const auto ownUnit = [this](int nIndex, int nGroup, int nKind, int& nUnit) -> CUnit*
    {
        const CGlobalIndex* pEntry = m_pGlobalMap->FindByFirst(nIndex, nGroup, nKind);
        nUnit = pEntry != nullptr ? pEntry->m_nIndex : kUnset;
        return pEntry != nullptr && pEntry->m_nKind == UNIT_KIND_OWN ? GetUnit(pEntry->m_nIndex, 0, UNIT_KIND_OWN)
                                                                     : nullptr;
    };
    // Each unit taken over is what its giver's copy held, under this
    // copy's addresses.
    for (int i = 0; i < record.m_units.GetSize(); ++i)
    {
        const CNetUpdatePassedUnit* pPassed = record.m_units.GetAt(i);
        int nUnit = kUnset;
        CUnit* pUnit = ownUnit(pPassed->m_nFirstIndex, pPassed->m_nFirstGroup, pPassed->m_nFirstKind, nUnit);
        if (pUnit == nullptr)
            continue;
        // The pictures are this copy's: drawn at its scale and style.
        const float fScale = pUnit->m_pSprite != nullptr ? pUnit->m_pSprite->GetScale() : 1.0f;
        const BOOL bSymbols = pUnit->m_bSprite2;
        if (!TakeSavedForm(*pPassed->m_pUnit, *pUnit))
            continue;
        pUnit->VisitUnitAddresses(
            [&](int& nIndex, int& nArray, int& nKind, BOOL bLink)
            {
                const CGlobalIndex* pEntry = m_pGlobalMap->FindByFirst(nIndex, nArray, nKind);
                if (pEntry == nullptr || (bLink && pEntry->m_nKind != UNIT_KIND_OWN))
                    return FALSE;
                nIndex = pEntry->m_nIndex;
                nArray = pEntry->m_nGroup;
                nKind = pEntry->m_nKind;
                return TRUE;
            });
        if (pDatabase != nullptr)
        {
            pUnit->AttachVehicle(pDatabase, fScale);
            pUnit->SetIconScale(fScale);
            if (bSymbols)
                pUnit->SetSymbolStyle(TRUE, pDatabase, CString());
        }
    }
    // The tree of what came is the giver's, from the block alone: the
    // platoons and companies handed over whole as his tree holds them,
    // then the element of each unit that came without them. Only a unit
    // that moved now takes an element, and only one: what this copy held
    // of the giver's side went in the move.
    std::set<FirstTriple> moved;
    for (int i = 0; i < record.m_pEntries->GetSize(); ++i)
        moved.insert(FirstOf(*record.m_pEntries->GetAt(i)));
    std::set<FirstTriple> placed;
    while (pOwnHierarchy != nullptr && record.m_containers.GetSize() > 0)
    {
        std::unique_ptr<CHierarchyPlatoon> pGiven(record.m_containers.Detach(0));
        const int nLevel = pGiven->GetLevel();
        if (dynamic_cast<CHierarchyArray*>(pGiven.get()) != nullptr ||
            (nLevel != HIERARCHY_PLATOON && nLevel != HIERARCHY_COMPANY))
            continue;
        VisitOrderAddresses(*pGiven,
                            [&](int& nUnit, int& nArray)
                            {
                                const CGlobalIndex* pEntry = BlockEntry(named, nUnit);
                                int nOwn = kUnset;
                                if (pEntry == nullptr || moved.count(FirstOf(*pEntry)) == 0 ||
                                    ownUnit(pEntry->m_nFirstIndex, pEntry->m_nFirstGroup, pEntry->m_nFirstKind,
                                            nOwn) == nullptr)
                                    return FALSE;
                                nUnit = nOwn;
                                nArray = 0;
                                return TRUE;
                            });
        std::vector<std::pair<CHierarchyPlatoon*, int>> strays;
        ForEachElement(*pGiven,
                       [&](CHierarchyPlatoon& holder, int nChild, CHierarchyElement& element)
                       {
                           const CGlobalIndex* pEntry = BlockEntry(named, element.m_nUnit);
                           int nUnit = kUnset;
                           if (pEntry == nullptr || moved.count(FirstOf(*pEntry)) == 0 ||
                               !placed.insert(FirstOf(*pEntry)).second ||
                               ownUnit(pEntry->m_nFirstIndex, pEntry->m_nFirstGroup, pEntry->m_nFirstKind, nUnit) ==
                                   nullptr)
                           {
                               strays.emplace_back(&holder, nChild);
                               return;
                           }
                           element.m_nUnit = nUnit;
                           element.m_nArray = 0;
                       });
        for (auto it = strays.rbegin(); it != strays.rend(); ++it)
            it->first->RemoveAt(it->second);
        arrivals.push_back(pGiven.get());
        pOwnHierarchy->AddWithSide(pGiven.release());
    }
    for (int i = 0; pOwnHierarchy != nullptr && i < record.m_units.GetSize(); ++i)
    {
        CNetUpdatePassedUnit* pPassed = record.m_units.GetAt(i);
        const FirstTriple first{pPassed->m_nFirstIndex, pPassed->m_nFirstGroup, pPassed->m_nFirstKind};
        int nUnit = kUnset;
        if (pPassed->m_pElement == nullptr || moved.count(first) == 0 || placed.count(first) != 0 ||
            ownUnit(pPassed->m_nFirstIndex, pPassed->m_nFirstGroup, pPassed->m_nFirstKind, nUnit) == nullptr)
            continue;
        placed.insert(first);
        CHierarchyElement* pElement = std::exchange(pPassed->m_pElement, nullptr);
        pElement->m_nUnit = nUnit;
        pElement->m_nArray = 0;
        pOwnHierarchy->Add(pElement);
        arrivals.push_back(pElement);
    }
    std::map<const CObject*, CString> former;
    for (CObject* pArrival : arrivals)
        FormerNamesOf(pArrival, *m_pGlobalMap, chains, former);
    std::vector<SArrivalRename> renamed;
    FinishHandOver(record.m_strGiver, FALSE, UNIT_KIND_OWN, arrivals, pDatabase, former, &renamed);
    TellArrivalRenames(record.m_strGiver, renamed);
    return nMoved;
}

void CKDRUnits::FinishHandOver(const CString& strGiver, BOOL bOutgoing, int nKind,
                               const std::vector<CObject*>& arrivals, CKDRDatabase* pDatabase,
                               const std::map<const CObject*, CString>& former,
                               std::vector<SArrivalRename>* pRenamed)
{
    CString strRenamed;
    if (const CHierarchyArray* pTarget = GetPresentHierarchy(nKind))
        strRenamed = NameArrivals(*pTarget, arrivals, former, pRenamed);
    // A team that parted from its carrier in the move (passed without it,
    // or left behind by it) stands on the map, and one that came riding
    // rides: the marks follow the units as they now are.
    FollowRiding();
    if (!bOutgoing)
    {
        if (CReportService* pReports = GetReportService())
            pReports->ShowMessageBoxDlg("Units Received", PassedUnitsText(strGiver) + strRenamed, kUnset, kUnset);
    }
    SettleHandOver(bOutgoing, pDatabase);
}

void CKDRUnits::SettleHandOver(BOOL bOutgoing, CKDRDatabase* pDatabase)
{
    // The platoons and companies that elements left or joined pick their
    // leaders again, on both sides, as a drop in the tree has them pick.
    for (int nSide : {UNIT_KIND_NEUTRAL, UNIT_KIND_OWN})
    {
        if (CHierarchyArray* pHierarchy = GetPresentHierarchy(nSide))
            pHierarchy->RepickLeaders(FALSE, this, pDatabase);
    }
    // Each open tree shows what its side now commands.
    for (int nSide : {UNIT_KIND_NEUTRAL, UNIT_KIND_OWN})
    {
        if (CHierarchyArray* pHierarchy = GetPresentHierarchy(nSide))
            pHierarchy->RebuildShownTree();
    }
    if (!bOutgoing)
    {
        if (CDrawService* pDraw = GetDrawService())
            pDraw->SetPiecesShown(OwnUnitsHavePieces(pDatabase));
    }
}

int CKDRUnits::ReceivePassedUnits(const CString& strGiver, const CStringArray* pNames, CGlobalMap* pEntries,
                                  BOOL bOutgoing, CKDRDatabase* pDatabase, const CNetUpdateHandOver* pBlock,
                                  std::vector<CObject*>* pArrivals)
{
    if (pEntries == nullptr || m_pGlobalMap == nullptr)
        return 0;
    // The units whose elements the block brings, by first triple, read
    // before the entries are dropped from: this copy's own picture of the
    // giver's side never learnt what he did in his tree (a rename, a drop,
    // a detach), so what it holds of them only goes.
    std::set<FirstTriple> brought;
    if (pBlock != nullptr && !bOutgoing)
    {
        for (int i = 0; i < pBlock->m_units.GetSize(); ++i)
        {
            const CNetUpdatePassedUnit* pPassed = pBlock->m_units.GetAt(i);
            if (pPassed->m_pElement != nullptr)
                brought.insert({pPassed->m_nFirstIndex, pPassed->m_nFirstGroup, pPassed->m_nFirstKind});
        }
        for (int i = 0; i < pBlock->m_containers.GetSize(); ++i)
        {
            std::vector<const CHierarchyElement*> held;
            CollectElements(pBlock->m_containers.GetAt(i), held);
            for (const CHierarchyElement* pHeld : held)
            {
                if (const CGlobalIndex* pEntry = BlockEntry(*pBlock->m_pEntries, pHeld->m_nUnit))
                    brought.insert(FirstOf(*pEntry));
            }
        }
    }
    else
        pBlock = nullptr;
    // The containers both ends need.
    for (int nSide : {UNIT_KIND_NEUTRAL, UNIT_KIND_OWN})
    {
        if (m_pHierarchy[nSide] == nullptr)
        {
            m_pHierarchy[nSide] = new CHierarchyArray;
            m_pHierarchy[nSide]->SetSide(nSide);
        }
        m_bHierarchy[nSide] = TRUE;
    }
    if (m_pOwnUnits == nullptr)
    {
        m_pOwnUnits = new CUnitArray;
        m_pOwnUnits->SetSide(UNIT_KIND_OWN);
    }
    m_bOwnUnits = TRUE;
    if (m_pNeutralArrays == nullptr)
        m_pNeutralArrays = new TypedObArray<CUnitArray>;
    m_bNeutralUnits = TRUE;
    if (m_pNeutralArrays->GetSize() == 0 || m_pNeutralArrays->GetAt(0) == nullptr)
    {
        auto* pArray = new CUnitArray;
        pArray->SetSide(UNIT_KIND_NEUTRAL);
        if (m_pNeutralArrays->GetSize() == 0)
            m_pNeutralArrays->Add(pArray);
        else
            m_pNeutralArrays->SetAt(0, pArray);
    }
    SyncFileNames(UNIT_KIND_NEUTRAL);

    const int nSource = bOutgoing ? UNIT_KIND_OWN : UNIT_KIND_NEUTRAL;
    const int nTarget = bOutgoing ? UNIT_KIND_NEUTRAL : UNIT_KIND_OWN;
    CHierarchyArray* pSourceHierarchy = m_pHierarchy[nSource];
    CHierarchyArray* pTargetHierarchy = m_pHierarchy[nTarget];
    CUnitArray* pTargetArray = bOutgoing ? m_pNeutralArrays->GetAt(0) : m_pOwnUnits;

    // Every entry resolved before anything moves: a renumbered element
    // could otherwise answer for a later unit. Only a unit on the source
    // side moves: a block that reached the wrong program (the opponent's
    // units are its kind 1) changes nothing.
    std::vector<SMove> moves;
    for (int k = 0; k < pEntries->GetSize();)
    {
        const CGlobalIndex* pNamed = pEntries->GetAt(k);
        CGlobalIndex* pEntry = pNamed != nullptr ? m_pGlobalMap->FindByFirst(pNamed->m_nFirstIndex,
                                                                              pNamed->m_nFirstGroup,
                                                                              pNamed->m_nFirstKind)
                                                 : nullptr;
        CUnit* pUnit = pEntry != nullptr && pEntry->m_nKind == nSource
                           ? GetUnit(pEntry->m_nIndex, pEntry->m_nGroup, pEntry->m_nKind)
                           : nullptr;
        BOOL bTwice = FALSE;
        for (const SMove& move : moves)
            bTwice = bTwice || move.pUnit == pUnit;
        if (pUnit == nullptr || bTwice)
        {
            pEntries->RemoveAt(k);
            continue;
        }
        const int nGroup = nSource == UNIT_KIND_OWN ? 0 : pEntry->m_nGroup;
        int nLevel = 0;
        CHierarchyElement* pElement = pSourceHierarchy->FindElementOfUnit(pEntry->m_nIndex, nGroup, nSource, nLevel);
        moves.push_back({pEntry, pUnit, pEntry->m_nIndex, nGroup, nSource, pElement,
                         brought.count(FirstOf(*pEntry)) != 0 ? TRUE : FALSE});
        ++k;
    }
    if (moves.empty())
        return 0;
    // An order being given to a platoon or company would land on one whose
    // units are no longer all there once any of them leaves, however they
    // were picked (the element by name, its vehicles by a band, one alone):
    // it ends as Cancel ends it, before anything moves.
    if (m_pEditElement != nullptr)
    {
        std::vector<const CHierarchyElement*> edited;
        CollectElements(m_pEditElement, edited);
        for (const SMove& move : moves)
        {
            if (std::find(edited.begin(), edited.end(), move.pElement) != edited.end())
            {
                ResetAIOrderEdit();
                break;
            }
        }
    }
    // A carrier and its teams pass together and ride on under their new
    // addresses; a team passed without its carrier, or a carrier without
    // its teams, parts from the other.
    const CCarriedLinks links(*this);
    // What comes into the target hierarchy, to be given names of its own.
    std::vector<CObject*> arrivals;
    // The elements that move with a whole platoon or company named; a
    // block brings its own.
    const CStringArray* pWholeNames = pBlock == nullptr ? pNames : nullptr;
    std::vector<const CHierarchyElement*> whole;
    for (int i = 0; pWholeNames != nullptr && i < pWholeNames->GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pContainer = pSourceHierarchy->FindContainerByName((*pWholeNames)[i]))
        {
            CollectElements(pContainer, whole);
            // An order being given to a platoon that leaves would land on
            // one this player no longer commands: it ends as Cancel ends it.
            if (m_pEditElement != nullptr && Holds(*pContainer, m_pEditElement))
                ResetAIOrderEdit();
        }
    }
    // Each moved unit's address on the side it leaves, and its new one.
    std::map<std::pair<int, int>, int> renumbered;
    // The elements that move without a whole platoon or company, in the
    // order of their units.
    std::vector<CHierarchyElement*> loose;
    for (SMove& move : moves)
    {
        const int nNew = pTargetArray->Add(move.pUnit);
        renumbered[{move.nIndex, move.nGroup}] = nNew;
        if (move.pElement != nullptr && pBlock != nullptr)
        {
            // Out of this copy's picture of the giver's side, with the
            // platoons and companies it leaves empty.
            std::vector<CHierarchyPlatoon*> chain;
            int nIndex = kUnset;
            if (!FindHolder(*pSourceHierarchy, move.pElement, chain, nIndex))
                move.pElement = nullptr;
            else
            {
                chain.back()->RemoveAtNoDelete(nIndex);
                for (size_t k = chain.size() - 1; k > 0 && chain[k]->GetSize() == 0; --k)
                {
                    if (m_pEditElement == chain[k])
                        ResetAIOrderEdit();
                    chain[k - 1]->RemoveAt(chain[k - 1]->Find(chain[k]));
                }
            }
            if (move.pElement != nullptr && move.bBrought)
                delete std::exchange(move.pElement, nullptr);
            else if (move.pElement != nullptr)
            {
                move.pElement->m_nUnit = nNew;
                move.pElement->m_nArray = 0;
                pTargetHierarchy->Add(move.pElement);
                arrivals.push_back(move.pElement);
            }
        }
        else if (move.pElement != nullptr)
        {
            move.pElement->m_nUnit = nNew;
            move.pElement->m_nArray = 0;
            if (std::find(whole.begin(), whole.end(), move.pElement) == whole.end())
                loose.push_back(move.pElement);
        }
        move.pUnit->SetSide(nTarget);
        move.pEntry->SetCurrent(nNew, 0, nTarget);
        // What the old owner's records said of the unit is done with.
        if (m_pNetUpdates != nullptr)
            m_pNetUpdates->Forget(move.pEntry->m_nFirstIndex, move.pEntry->m_nFirstGroup, move.pEntry->m_nFirstKind);
    }
    // Whole platoons and companies, each once, then the elements that
    // came without them in the order of their units, follow: the order a
    // block's receiver gives what it brings, so both copies list it alike.
    for (const CString& strName :
         pWholeNames != nullptr ? OutermostNamed(*pSourceHierarchy, *pWholeNames) : std::vector<CString>())
    {
        if (CHierarchyPlatoon* pContainer = TakeContainer(pSourceHierarchy, strName))
        {
            // Its orders name the units where they now are; one named
            // that stays behind is not the new commander's.
            VisitOrderAddresses(*pContainer,
                                [&](int& nUnit, int& nArray)
                                {
                                    const auto found =
                                        renumbered.find({nUnit, nSource == UNIT_KIND_OWN ? 0 : nArray});
                                    if (found == renumbered.end())
                                        return FALSE;
                                    nUnit = found->second;
                                    nArray = 0;
                                    return TRUE;
                                });
            pTargetHierarchy->AddWithSide(pContainer);
            arrivals.push_back(pContainer);
        }
    }
    for (CHierarchyElement* pElement : loose)
    {
        pTargetHierarchy->HandOverElement(pElement, pSourceHierarchy);
        arrivals.push_back(pElement);
    }

    // The units leave their old array; each removal moves the later units
    // of that array down, the entries still to come with them.
    for (size_t k = 0; k < moves.size(); ++k)
    {
        const SMove& move = moves[k];
        if (DeleteUnit(move.nIndex, move.nGroup, move.nKind, FALSE, TRUE) == 0)
            continue;
        for (size_t j = k + 1; j < moves.size(); ++j)
        {
            SMove& later = moves[j];
            if (later.nKind == move.nKind && (later.nGroup == move.nGroup || move.nKind == UNIT_KIND_OWN) &&
                later.nIndex >= move.nIndex)
                --later.nIndex;
        }
    }
    links.Restore(*this);
    // A block's elements are yet to be placed: its reader finishes.
    if (pBlock == nullptr)
        FinishHandOver(strGiver, bOutgoing, nTarget, arrivals, pDatabase);
    else if (pArrivals != nullptr)
        pArrivals->insert(pArrivals->end(), arrivals.begin(), arrivals.end());
    return static_cast<int>(moves.size());
}
