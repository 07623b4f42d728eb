// The units component under the mouse: hit tests, selections and the data
// tips of the map. What the player may pick of another side is what the
// own side's contact lists hold, so the enemy is never found where nobody
// has seen it; a team-mate's units are no contacts, and every one of them
// answers as a unit of the player's side. The tip, the left and the right
// button ask one question, HitTestTop, so a press takes the picture the
// eye sees there and never one hidden beneath it.

#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/TaskOrg.h"
#include "platform/core/Unset.h"
#include "shell/DrawService.h"
#include "units/KDRUnits.h"
#include "units/UnitArray.h"
#include "units/UnitRefArray.h"

#include <memory>

namespace
{
// The data-tip colours (0xBBGGRR): blue for the own side, red for the
// opposing side, green for the neutral side; the alternate scheme swaps
// the first two and turns the neutral side yellow.
constexpr COLORREF TIP_OWN = 0xff8080;
constexpr COLORREF TIP_OPPOSING = 0x8080ff;
constexpr COLORREF TIP_NEUTRAL = 0x80ff80;
constexpr COLORREF TIP_NEUTRAL_ALTERNATE = 0x80ffff;

const char* const DESTROYED_PREFIX = "Destroyed ";
const char* const OWN_UNIT_SEPARATOR = ", ";

// The tips take the alternate scheme with the map's side-swap display, so
// that a player of the opposing side reads his own units in the red his
// frames and wrecks wear.
BOOL IsAlternateColors() { return IsSideSwapShown(); }

// The tip colour of a side's units under the colour scheme in use; a
// team-mate's are the player's.
COLORREF TipColourOfKind(int nKind, BOOL bAlternate)
{
    switch (IsOfPlayersSide(nKind) ? UNIT_KIND_OWN : nKind)
    {
    case UNIT_KIND_OWN: return bAlternate ? TIP_OPPOSING : TIP_OWN;
    case UNIT_KIND_OPPOSING: return bAlternate ? TIP_OWN : TIP_OPPOSING;
    default: return bAlternate ? TIP_NEUTRAL_ALTERNATE : TIP_NEUTRAL;
    }
}
}  // namespace

int CKDRUnits::HitTestTop(int x, int y, int& nArray, int& nKind, BOOL& bUnidentified)
{
    // Top first, as the paint lays them (DrawUnits): the own units over the
    // team-mates' or the neutral contacts, those over the opposing
    // contacts, and in an array or a list a later entry over an earlier
    // one. A picture drawn at the point goes before any symbol's box,
    // whatever layer the box lies in: the empty middle of a box shows what
    // is drawn beneath it. Every contact drawn counts, identified or not,
    // since it hides what lies beneath it.
    const BOOL bTeamMates = m_bNeutralUnits && IsOfPlayersSide(UNIT_KIND_NEUTRAL);
    const struct
    {
        int nKind;
        int nList;
    } contactLayers[] = {{UNIT_KIND_NEUTRAL, CONTACTS_OWN_OF_NEUTRAL}, {UNIT_KIND_OPPOSING, CONTACTS_OWN_OF_OPPOSING}};
    for (const bool bDrawnOnly : {true, false})
    {
        auto isHit = [&](CUnit* pUnit)
        {
            return pUnit != nullptr && !pUnit->IsCarried() && !pUnit->m_bDestroyed &&
                   (bDrawnOnly ? pUnit->HitTestDrawn(x, y) : pUnit->HitTest(x, y));
        };
        if (m_bOwnUnits && m_pOwnUnits != nullptr)
        {
            for (int i = m_pOwnUnits->GetSize() - 1; i >= 0; --i)
            {
                if (!isHit(m_pOwnUnits->GetAt(i)))
                    continue;
                nArray = 0;
                nKind = UNIT_KIND_OWN;
                bUnidentified = FALSE;
                return i;
            }
        }
        // The team-mates' arrays, drawn whole between the own units and the
        // opposing contacts.
        for (int a = bTeamMates ? GetArrayCount(UNIT_KIND_NEUTRAL) - 1 : -1; a >= 0; --a)
        {
            int nFound = a;
            const CUnitArray* pArray = GetArrayOfKind(UNIT_KIND_NEUTRAL, nFound);
            for (int i = pArray != nullptr ? pArray->GetSize() - 1 : -1; i >= 0; --i)
            {
                if (!isHit(pArray->GetAt(i)))
                    continue;
                nArray = a;
                nKind = UNIT_KIND_NEUTRAL;
                bUnidentified = FALSE;
                return i;
            }
        }
        for (const auto& layer : contactLayers)
        {
            if (bTeamMates && layer.nKind == UNIT_KIND_NEUTRAL)
                continue;
            const CUnitRefArray* pContacts = m_pContacts[layer.nList];
            for (int i = pContacts != nullptr ? pContacts->GetSize() - 1 : -1; i >= 0; --i)
            {
                const CUnitRef* pRef = pContacts->GetAt(i);
                if (pRef == nullptr || pRef->m_nSide != layer.nKind ||
                    !isHit(GetUnit(pRef->m_nUnit, pRef->m_nArray, pRef->m_nSide)))
                    continue;
                nArray = pRef->m_nArray;
                nKind = layer.nKind;
                bUnidentified = pRef->m_bUnidentified;
                return pRef->m_nUnit;
            }
        }
    }
    return kUnset;
}

int CKDRUnits::HitTestContact(int x, int y, int& nArray, int& nKind, BOOL bIncludeOwn, BOOL bIncludeUnidentified)
{
    int nTopArray = kUnset;
    int nTopKind = kUnset;
    BOOL bUnidentified = FALSE;
    const int nUnit = HitTestTop(x, y, nTopArray, nTopKind, bUnidentified);
    if (nUnit == kUnset || (IsOfPlayersSide(nTopKind) && !bIncludeOwn) || (nKind != -1 && nKind != nTopKind) ||
        (bUnidentified && !bIncludeUnidentified))
        return kUnset;
    nArray = nTopArray;
    nKind = nTopKind;
    return nUnit;
}

int CKDRUnits::HitTestDestroyed(int x, int y, int& nArray, int& nKind)
{
    // The paint draws every wreck before the live units: a live unit drawn
    // at the point hides any wreck there.
    for (int nSearch : {UNIT_KIND_NEUTRAL, UNIT_KIND_OPPOSING, UNIT_KIND_OWN})
    {
        for (int i = 0; i < GetArrayCount(nSearch); ++i)
        {
            int nIndex = i;
            CUnitArray* pArray = GetArrayOfKind(nSearch, nIndex);
            if (pArray != nullptr && pArray->HitTest(x, y, FALSE) != kUnset)
                return kUnset;
        }
    }
    for (int nSearch : {UNIT_KIND_NEUTRAL, UNIT_KIND_OPPOSING, UNIT_KIND_OWN})
    {
        for (int i = 0; i < GetArrayCount(nSearch); ++i)
        {
            int nIndex = i;
            CUnitArray* pArray = GetArrayOfKind(nSearch, nIndex);
            const int nUnit = pArray != nullptr ? pArray->HitTest(x, y, TRUE) : kUnset;
            if (nUnit == kUnset)
                continue;
            nArray = nSearch == UNIT_KIND_OWN ? 0 : i;
            nKind = nSearch;
            return nUnit;
        }
    }
    return kUnset;
}

int CKDRUnits::HitTestOwnUnit(int x, int y, DWORD dwAction, int& nArray, int& nKind, BOOL bEnable,
                              CKDRDatabase* pDatabase)
{
    if (!bEnable || !m_bOwnUnits || m_pOwnUnits == nullptr || (nKind != -1 && nKind != UNIT_KIND_OWN))
        return kUnset;
    int nTopArray = kUnset;
    int nTopKind = kUnset;
    BOOL bUnidentified = FALSE;
    const int nUnit = HitTestTop(x, y, nTopArray, nTopKind, bUnidentified);
    CUnit* pUnit = nUnit != kUnset && nTopKind == UNIT_KIND_OWN ? m_pOwnUnits->GetAt(nUnit) : nullptr;
    if (pUnit == nullptr || !pUnit->AcceptsAction(dwAction, pDatabase))
        return kUnset;
    nArray = 0;
    nKind = UNIT_KIND_OWN;
    return nUnit;
}

CTaskOrgArray* CKDRUnits::GetUnitsAtPoint(int x, int y)
{
    // The side of the picture on top is the side whose menus open; an
    // unidentified contact has none, and what it covers stays hidden.
    int nTopArray = kUnset;
    int nTopKind = kUnset;
    BOOL bUnidentified = FALSE;
    const int nTop = HitTestTop(x, y, nTopArray, nTopKind, bUnidentified);
    if (nTop != kUnset && !bUnidentified)
    {
        if (nTopKind == UNIT_KIND_OWN)
            return m_pOwnUnits->GetUnitsAtPoint(x, y, UNIT_KIND_OWN, 0);
        if (IsOfPlayersSide(nTopKind))
            return CollectTeamMatesAtPoint(x, y);
        return CollectContactsAtPoint(
            x, y, nTopKind == UNIT_KIND_OPPOSING ? CONTACTS_OWN_OF_OPPOSING : CONTACTS_OWN_OF_NEUTRAL, nTopKind);
    }
    auto* pEmpty = new CTaskOrgArray;
    pEmpty->m_nId = UNIT_KIND_OWN;
    return pEmpty;
}

CTaskOrgArray* CKDRUnits::CollectContactsAtPoint(int x, int y, int nList, int nKind)
{
    auto pList = std::make_unique<CTaskOrgArray>();
    pList->m_nId = nKind;
    pList->m_nSide = nKind;
    const CUnitRefArray* pContacts = nList >= 0 && nList < CONTACT_LIST_COUNT ? m_pContacts[nList] : nullptr;
    for (int i = 0; pContacts != nullptr && i < pContacts->GetSize(); ++i)
    {
        const CUnitRef* pRef = pContacts->GetAt(i);
        if (pRef == nullptr || pRef->m_nSide != nKind || pRef->m_bUnidentified)
            continue;
        CUnit* pUnit = GetUnit(pRef->m_nUnit, pRef->m_nArray, pRef->m_nSide);
        if (pUnit == nullptr || pUnit->m_bDestroyed || pUnit->IsCarried() || !pUnit->HitTest(x, y))
            continue;
        auto* pEntry = new CTaskOrg(pRef->m_nUnit, pRef->m_nArray);
        if (pList->AddUnique(pEntry) == kUnset)
            delete pEntry;
    }
    return pList.release();
}

CTaskOrgArray* CKDRUnits::CollectTeamMatesAtPoint(int x, int y)
{
    auto pList = std::make_unique<CTaskOrgArray>();
    pList->m_nId = UNIT_KIND_NEUTRAL;
    pList->m_nSide = UNIT_KIND_NEUTRAL;
    for (int a = 0; a < GetArrayCount(UNIT_KIND_NEUTRAL); ++a)
    {
        int nFound = a;
        CUnitArray* pArray = GetArrayOfKind(UNIT_KIND_NEUTRAL, nFound);
        const std::unique_ptr<CTaskOrgArray> pHere(pArray != nullptr ? pArray->GetUnitsAtPoint(x, y, UNIT_KIND_NEUTRAL, a)
                                                                      : nullptr);
        while (pHere != nullptr && !pHere->IsEmpty())
        {
            auto* pEntry = static_cast<CTaskOrg*>(pHere->Detach(0));
            if (pList->AddUnique(pEntry) == kUnset)
                delete pEntry;
        }
    }
    return pList.release();
}

CTaskOrgArray* CKDRUnits::SelectInRect(float x1, float y1, float x2, float y2, BOOL bUnits, BOOL bPlatoons,
                                       BOOL bCompanies)
{
    auto pList = std::make_unique<CTaskOrgArray>();
    pList->m_nId = UNIT_KIND_OWN;
    if (!m_bOwnUnits || m_pOwnUnits == nullptr)
        return pList.release();
    if (bUnits)
        pList.reset(m_pOwnUnits->SelectInRect(x1, y1, x2, y2, UNIT_KIND_OWN, 0));
    if (bPlatoons || bCompanies)
    {
        if (CHierarchyArray* pHierarchy = GetPresentHierarchy(UNIT_KIND_OWN))
        {
            std::unique_ptr<CTaskOrgArray> pFound(pHierarchy->SelectInRectangle(x1, y1, x2, y2, TRUE, this));
            while (pFound != nullptr && !pFound->IsEmpty())
            {
                CTaskOrg* pEntry = static_cast<CTaskOrg*>(pFound->Detach(0));
                if (pList->AddUnique(pEntry) == kUnset)
                    delete pEntry;
            }
        }
    }
    return pList.release();
}

CString CKDRUnits::GetHoverUnitText(int x, int y, CKDRDatabase* pDatabase, COLORREF& crColour)
{
    int nArray = kUnset;
    int nKind = kUnset;
    const int nUnit = HitTestDestroyed(x, y, nArray, nKind);
    const CUnit* pUnit = nUnit != kUnset ? GetUnit(nUnit, nArray, nKind) : nullptr;
    CVehicle* pVehicle = pUnit != nullptr && pDatabase != nullptr ? pDatabase->GetVehicle(pUnit->m_nVehicle) : nullptr;
    if (pVehicle == nullptr)
        return CString();
    crColour = TipColourOfKind(nKind, IsAlternateColors());
    return CString(DESTROYED_PREFIX) + pVehicle->m_strName;
}

CString CKDRUnits::GetHoverText(int x, int y, CKDRDatabase* pDatabase, BOOL bIncludeUnidentified, BOOL bPlatoons,
                                BOOL bCompanies, COLORREF& crColour)
{
    const CString strElement = GetElementTipText(x, y, pDatabase, bPlatoons, bCompanies, crColour);
    if (!strElement.IsEmpty())
        return strElement;
    int nArray = kUnset;
    int nKind = -1;
    const int nUnit = HitTestContact(x, y, nArray, nKind, TRUE, bIncludeUnidentified);
    return nUnit != kUnset ? GetUnitTipText(nUnit, nArray, nKind, pDatabase, crColour) : CString();
}

CString CKDRUnits::GetElementTipText(int x, int y, CKDRDatabase* pDatabase, BOOL bPlatoons, BOOL bCompanies,
                                     COLORREF& crColour)
{
    if (!bPlatoons && !bCompanies)
        return CString();
    int nSide = -1;
    CHierarchyPlatoon* pContainer = HitTestElements(x, y, nSide, bPlatoons, bCompanies);
    if (pContainer == nullptr)
        return CString();
    crColour = TipColourOfKind(UNIT_KIND_OWN, IsAlternateColors());
    return pContainer->GetLabel(pDatabase, this);
}

CString CKDRUnits::GetUnitTipText(int nUnit, int nArray, int nKind, CKDRDatabase* pDatabase, COLORREF& crColour)
{
    const BOOL bAlternate = IsAlternateColors();
    const CUnit* pUnit = nUnit != kUnset ? GetUnit(nUnit, nArray, nKind) : nullptr;
    CVehicle* pVehicle = pUnit != nullptr && pDatabase != nullptr ? pDatabase->GetVehicle(pUnit->m_nVehicle) : nullptr;
    if (pVehicle == nullptr)
        return CString();
    // A unit of the player's side is known by its name, whoever commands it.
    if (IsOfPlayersSide(nKind))
    {
        crColour = TipColourOfKind(nKind, bAlternate);
        return pUnit->m_strName + OWN_UNIT_SEPARATOR + pVehicle->m_strName;
    }
    const int nList = nKind == UNIT_KIND_OPPOSING ? CONTACTS_OWN_OF_OPPOSING : CONTACTS_OWN_OF_NEUTRAL;
    BOOL bUnidentified = FALSE;
    m_pContacts[nList]->Find(nUnit, nArray, nKind, &bUnidentified);
    if (bUnidentified)
        return pVehicle->GetIdentifiedName();
    crColour = TipColourOfKind(nKind, bAlternate);
    return pVehicle->m_strName;
}

CHierarchyPlatoon* CKDRUnits::HitTestElements(int x, int y, int& nSide, BOOL bPlatoons, BOOL bCompanies)
{
    for (int nTry = 0; nTry < UNIT_KIND_COUNT; ++nTry)
    {
        if (nSide >= 0 && nSide < UNIT_KIND_COUNT && nSide != nTry)
            continue;
        CHierarchyArray* pHierarchy = GetPresentHierarchy(nTry);
        if (pHierarchy == nullptr)
            continue;
        if (CHierarchyPlatoon* pHit = pHierarchy->HitTestSymbol(x, y, bPlatoons, bCompanies, nTry, this))
        {
            nSide = nTry;
            return pHit;
        }
    }
    return nullptr;
}

CHierarchyArray* CKDRUnits::GetElementsAtPoint(int x, int y, BOOL bPlatoons, BOOL bCompanies)
{
    for (int nSide = 0; nSide < UNIT_KIND_COUNT; ++nSide)
    {
        CHierarchyArray* pHierarchy = GetPresentHierarchy(nSide);
        if (pHierarchy == nullptr)
            continue;
        auto pHits = std::make_unique<CHierarchyArray>(nullptr, this);
        pHits->m_nSide = nSide;
        pHierarchy->CollectHitSymbols(x, y, bPlatoons, bCompanies, pHits.get(), this);
        if (pHits->GetSize() > 0)
            return pHits.release();
    }
    return new CHierarchyArray(nullptr, this);
}
