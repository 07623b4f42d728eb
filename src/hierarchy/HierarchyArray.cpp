// The battalion level: construction, finding a unit's element, the marks
// kept with the units, the leaders and the overrides of the shared table.

#include "hierarchy/HierarchyArray.h"

#include "hierarchy/HierarchyDlg.h"
#include "hierarchy/HierarchySupport.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderArray.h"
#include "platform/core/Unset.h"
#include "shell/DrawService.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitRefArray.h"

#include <memory>

// Keeps the battalion level of the unit hierarchy: a company-level container whose children are
// companies, platoons and single elements, each company holding its own elements and platoons. A
// unit's element is found by unit and array, or by name, through maps of remembered places; every
// place is checked against the objects now standing there and, when it no longer matches, a full
// walk finds the element and the map is rebuilt. The mark setters find an element, change one flag
// and redraw its tree item through the dialog's tree control, which only battalions built with a
// dialog have. Most overrides run the company version on the battalion's own contents and then
// each company child, joining the results by sum, OR or first success. Picking leaders clears
// every leader first, then picks again, recomputes element states and redraws the view.
IMPLEMENT_SERIAL(CHierarchyArray, CHierarchyCompany, 1)

using namespace hierarchy;

namespace
{
// Class test handed to the archive for the children it reads: any element class, and any
// platoon-derived class except this one and classes derived from it. A company passes through the
// platoon test, since the code here uses a company wherever a platoon is expected. A battalion can
// therefore never be read in as a child of a battalion.
BOOL AcceptBattalionChild(const CRuntimeClass* pClass)
{
    return pClass->IsDerivedFrom(RUNTIME_CLASS(CHierarchyElement)) ||
           (pClass->IsDerivedFrom(RUNTIME_CLASS(CHierarchyPlatoon)) &&
            !pClass->IsDerivedFrom(RUNTIME_CLASS(CHierarchyArray)));
}
}  // namespace

// ---------------------------------------------------------------------------
// Construction

CHierarchyArray::CHierarchyArray() : m_pDialog(nullptr), m_nWord(0), m_nHeldKind(0), m_bHeld(FALSE), m_pHeld(nullptr)
{
    m_nId = kUnset;
    m_pDialog = new CHierarchyDlg(this);
}

// This constructor builds no dialog. With m_pDialog null, the refresh methods and
// RecallAllDetached find no tree and do nothing.
CHierarchyArray::CHierarchyArray(NoOrderSets)
    : CHierarchyCompany(NoOrderSets()), m_pDialog(nullptr), m_nWord(0), m_nHeldKind(0), m_bHeld(FALSE), m_pHeld(nullptr)
{
    m_nId = kUnset;
}

// The base copies the record's fields, and m_strText is copied. The held object, the word and both
// place maps start empty, so the copy's first look-ups always walk.
CHierarchyArray::CHierarchyArray(const CHierarchyArray& source, BOOL bStructureOnly)
    : CHierarchyCompany(source, bStructureOnly, FieldsOnly()),
      m_pDialog(nullptr),
      m_strText(source.m_strText),
      m_nWord(0),
      m_nHeldKind(0),
      m_bHeld(FALSE),
      m_pHeld(nullptr)
{
    // The base construction has already made order sets and a path. Each is deleted and set to
    // null here, so later checks such as m_pOrders != nullptr skip them.
    if (bStructureOnly)
    {
        // A shape only: no window, no orders, no path.
        m_nId = kUnset;
        delete m_pOrders;
        m_pOrders = nullptr;
        delete m_pAIOrders;
        m_pAIOrders = nullptr;
        delete m_pPath;
        m_pPath = nullptr;
    }
    else
    {
        m_pDialog = new CHierarchyDlg(this);
    }
    // Children are copied last, once this object's own order sets are settled. The bStructureOnly
    // flag is passed down so the children are shapes too.
    CopyChildren(source, bStructureOnly);
}

CHierarchyArray::~CHierarchyArray()
{
    // Deleting the dialog here matches its creation in the two constructors that make one; the
    // third leaves it null.
    delete m_pDialog;
    // The held object is deleted only when m_bHeld marks it as owned by this battalion; otherwise
    // the pointer is just dropped.
    if (m_bHeld)
        delete m_pHeld;
}

// Passes the battalion child filter above to whatever reads the children from an archive.
CArchive::ClassTest CHierarchyArray::GetChildTest() const { return AcceptBattalionChild; }

// The record and the battalion's own fields are swapped. The place maps are cleared on both sides
// rather than swapped, because their entries hold indexes and pointers into the old trees; the
// next look-up on either side walks and rebuilds them.
void CHierarchyArray::SwapContents(CHierarchyArray& other)
{
    SwapRecord(other);
    std::swap(m_strText, other.m_strText);
    std::swap(m_nWord, other.m_nWord);
    std::swap(m_astrSymbolNames, other.m_astrSymbolNames);
    std::swap(m_nHeldKind, other.m_nHeldKind);
    std::swap(m_bHeld, other.m_bHeld);
    std::swap(m_pHeld, other.m_pHeld);
    m_unitPlaces.clear();
    other.m_unitPlaces.clear();
    m_namePlaces.clear();
    other.m_namePlaces.clear();
}

// Null when the child at i is not a company; every caller here checks for null before using the
// result.
CHierarchyCompany* CHierarchyArray::GetCompany(int i) const { return AsCompany(GetChild(i)); }

// ---------------------------------------------------------------------------
// Finding a unit's element

int CHierarchyArray::FindElementIndex(int nUnit, int nArray, int& nPlatoon, int& nCompany)
{
    // The own side has one unit array: its array index says nothing.
    if (m_nSide == 0)
        nArray = 0;
    // A stale or shared entry gives kUnset here. On success the outputs describe the container:
    // both unset means the battalion's own elements, a company alone means that company's own
    // elements, a company and a platoon mean a platoon inside that company, and a platoon alone
    // means a battalion-level platoon.
    const int nRemembered = FindRememberedElement(nUnit, nArray, nPlatoon, nCompany);
    if (nRemembered != kUnset)
        return nRemembered;
    // The walk's outputs fill nPlatoon and nCompany in the same form a remembered place would.
    const int nIndex = WalkForElement(nUnit, nArray, nPlatoon, nCompany);
    // Found where nothing was remembered: the side has changed since the
    // places were taken. A unit without an element takes nothing afresh.
    if (nIndex != kUnset)
        RememberElementPlaces();
    // The result is an index into the container the outputs name, not into the battalion, unless
    // both outputs are unset.
    return nIndex;
}

// Children are searched in array order: each company through FindElementAnywhere, which also
// reports the platoon inside it, and each battalion-level platoon through FindTaskOrg. The
// battalion's own elements are searched last.
int CHierarchyArray::WalkForElement(int nUnit, int nArray, int& nPlatoon, int& nCompany) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyCompany* pCompany = GetCompany(i))
        {
            int nInCompany = kUnset;
            const int nIndex = pCompany->FindElementAnywhere(nUnit, nArray, nInCompany);
            if (nIndex != kUnset)
            {
                nCompany = i;
                nPlatoon = nInCompany;
                return nIndex;
            }
        }
        else if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
        {
            const int nIndex = pPlatoon->FindTaskOrg(nUnit, nArray);
            if (nIndex != kUnset)
            {
                nCompany = kUnset;
                nPlatoon = i;
                return nIndex;
            }
        }
    }
    // Both outputs are reset before the battalion's own search, so a miss leaves them unset along
    // with the result.
    nPlatoon = kUnset;
    nCompany = kUnset;
    return FindTaskOrg(nUnit, nArray);
}

// Packs the array into the high 32 bits and the unit into the low 32. The unit goes through
// unsigned int so a negative unit cannot sign-extend over the array bits. For example, array 1
// with unit 5 gives 4294967301, and array 0 with unit -1 gives 4294967295 rather than -1.
long long CHierarchyArray::PlaceKey(int nUnit, int nArray)
{
    return (static_cast<long long>(nArray) << 32) | static_cast<unsigned int>(nUnit);
}

// Returns the container a remembered place names, or null when the place cannot be trusted, so
// that the caller falls back to the walk.
const CHierarchyPlatoon* CHierarchyArray::ContainerAt(const SElementPlace& place) const
{
    // Each object is checked to stand where it stood, and to be of the
    // level it was, before anything inside it is read.
    if (place.bShared)
        return nullptr;
    if (place.nCompany != kUnset)
    {
        const CHierarchyCompany* pCompany = GetCompany(place.nCompany);
        if (pCompany == nullptr || pCompany != place.pCompany)
            return nullptr;
        if (place.nPlatoon == kUnset)
            return pCompany;
        const CHierarchyPlatoon* pPlatoon = pCompany->GetPlatoon(place.nPlatoon);
        return pPlatoon != nullptr && pPlatoon == place.pPlatoon ? pPlatoon : nullptr;
    }
    if (place.nPlatoon != kUnset)
    {
        const CHierarchyPlatoon* pPlatoon = GetPlatoon(place.nPlatoon);
        return pPlatoon != nullptr && pPlatoon == place.pPlatoon ? pPlatoon : nullptr;
    }
    // No company and no platoon means the element sits directly in the battalion.
    return this;
}

// After the container, the element itself must still be the remembered object at the remembered
// index, with the same unit and array. Any mismatch gives kUnset, and the caller walks instead.
int CHierarchyArray::FindRememberedElement(int nUnit, int nArray, int& nPlatoon, int& nCompany) const
{
    const auto found = m_unitPlaces.find(PlaceKey(nUnit, nArray));
    if (found == m_unitPlaces.end())
        return kUnset;
    const SElementPlace& place = found->second;
    const CHierarchyPlatoon* pContainer = ContainerAt(place);
    const CHierarchyElement* pElement = pContainer != nullptr ? pContainer->GetElement(place.nIndex) : nullptr;
    if (pElement == nullptr || pElement != place.pElement || pElement->m_nUnit != nUnit ||
        pElement->m_nArray != nArray)
        return kUnset;
    nCompany = place.nCompany;
    nPlatoon = place.nPlatoon;
    return place.nIndex;
}

void CHierarchyArray::RememberElementPlaces()
{
    // The old map is dropped whole. Entries for units that no longer have an element disappear
    // rather than linger.
    m_unitPlaces.clear();
    // The walk's own order: a unit held twice keeps its first place and is
    // marked, so that its look-ups walk as before.
    auto remember = [&places = m_unitPlaces](const CHierarchyPlatoon& container, int nCompany, int nPlatoon, const CObject* pCompany,
                           const CObject* pPlatoon) {
        for (int i = 0; i < container.GetSize(); ++i)
        {
            const CHierarchyElement* pElement = container.GetElement(i);
            if (pElement == nullptr)
                continue;
            // try_emplace leaves an existing entry untouched, so the first place found in this
            // order is kept. Each further place only flags the entry as shared, which ContainerAt
            // then refuses to use.
            const auto [entry, bNew] = places.try_emplace(
                PlaceKey(pElement->m_nUnit, pElement->m_nArray),
                SElementPlace{nCompany, nPlatoon, i, pCompany, pPlatoon, pElement, FALSE});
            if (!bNew)
                entry->second.bShared = TRUE;
        }
    };
    // Each company's platoons are remembered before the company's own elements, then the
    // battalion-level platoons, and the battalion's own elements last.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyCompany* pCompany = GetCompany(i))
        {
            for (int k = 0; k < pCompany->GetSize(); ++k)
            {
                if (const CHierarchyPlatoon* pPlatoon = pCompany->GetPlatoon(k))
                    remember(*pPlatoon, i, k, pCompany, pPlatoon);
            }
            remember(*pCompany, i, kUnset, pCompany, nullptr);
        }
        else if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
        {
            remember(*pPlatoon, kUnset, i, nullptr, pPlatoon);
        }
    }
    remember(*this, kUnset, kUnset, nullptr, nullptr);
}

// Sets nLevel to 0 when the side differs or nothing is found. Otherwise nLevel is the level of the
// container that holds the element: battalion, company or platoon.
CHierarchyElement* CHierarchyArray::FindElementOfUnit(int nUnit, int nArray, int nSide, int& nLevel)
{
    nLevel = 0;
    // Only this battalion's side is searched, so a call for another side never touches the place
    // maps.
    if (nSide != m_nSide)
        return nullptr;
    int nPlatoon = kUnset;
    int nCompany = kUnset;
    const int nIndex = FindElementIndex(nUnit, nArray, nPlatoon, nCompany);
    if (nIndex == kUnset)
        return nullptr;
    CHierarchyPlatoon* pContainer = this;
    nLevel = HIERARCHY_BATTALION;
    if (nCompany != kUnset)
    {
        CHierarchyCompany* pCompany = GetCompany(nCompany);
        pContainer = pCompany;
        nLevel = HIERARCHY_COMPANY;
        if (nPlatoon != kUnset)
        {
            pContainer = pCompany->GetPlatoon(nPlatoon);
            nLevel = HIERARCHY_PLATOON;
        }
    }
    else if (nPlatoon != kUnset)
    {
        pContainer = GetPlatoon(nPlatoon);
        nLevel = HIERARCHY_PLATOON;
    }
    // Null when the company or platoon the index points into is no longer there.
    return pContainer != nullptr ? pContainer->GetElement(nIndex) : nullptr;
}

CHierarchyPlatoon* CHierarchyArray::FindContainerByName(const CString& strName) const
{
    // The AI orders find their targets again by name, several times for
    // every platoon on every pass: this walk is theirs, kept to the
    // children's class records (as AsPlatoon and AsCompany tell them) and
    // the names' bytes. The name's length and last letter are taken once,
    // and each array's bounds once: reading a class record changes no
    // array and no name.
    const std::string& name = strName.str();
    const std::size_t nLength = name.size();
    // For an empty name, cLast is never compared: bears matches only containers whose name is also
    // empty.
    const char cLast = nLength > 0 ? name.back() : '\0';
    // Names that differ mostly differ in their last letter (the platoon's
    // number): that letter is compared before the rest.
    auto bears = [&name, nLength, cLast](const CHierarchyPlatoon& container)
    {
        const std::string& own = container.m_strName.str();
        return own.size() == nLength && (nLength == 0 || (own.back() == cLast && own == name));
    };
    // Classes are compared for identity, so only objects whose class is exactly platoon or exactly
    // company match. Objects of derived classes, this battalion class included, are passed over,
    // as are elements.
    const CRuntimeClass* pPlatoonClass = RUNTIME_CLASS(CHierarchyPlatoon);
    const CRuntimeClass* pCompanyClass = RUNTIME_CLASS(CHierarchyCompany);
    // The raw child pointers are read straight from the array, without the per-child class
    // helpers.
    for (CObject* pChild : static_cast<const CObArray&>(*this))
    {
        if (pChild == nullptr)
            continue;
        const CRuntimeClass* pClass = pChild->GetRuntimeClass();
        if (pClass == pPlatoonClass)
        {
            auto* pPlatoon = static_cast<CHierarchyPlatoon*>(pChild);
            if (bears(*pPlatoon))
                return pPlatoon;
        }
        else if (pClass == pCompanyClass)
        {
            auto* pCompany = static_cast<CHierarchyCompany*>(pChild);
            // A company's own name is tried before any of its platoons. The first match in child
            // order wins, so a company and a battalion-level platoon with the same name resolve to
            // whichever comes first.
            if (bears(*pCompany))
                return pCompany;
            // Its platoons as CHierarchyCompany::FindPlatoonByName takes them.
            for (CObject* pInside : static_cast<const CObArray&>(*pCompany))
            {
                if (pInside == nullptr || pInside->GetRuntimeClass() != pPlatoonClass)
                    continue;
                auto* pPlatoon = static_cast<CHierarchyPlatoon*>(pInside);
                if (bears(*pPlatoon))
                    return pPlatoon;
            }
        }
    }
    return nullptr;
}

// Returns the first company in child order with that exact name.
CHierarchyCompany* CHierarchyArray::GetCompanyByName(const CString& strName, BOOL bRemove)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyCompany* pCompany = GetCompany(i);
        if (pCompany == nullptr || pCompany->m_strName != strName)
            continue;
        // With bRemove, the company is taken out of the array with RemoveAtNoDelete rather than
        // RemoveAt, and the same pointer is still returned.
        if (bRemove)
            RemoveAtNoDelete(i);
        return pCompany;
    }
    return nullptr;
}

// Battalion-level platoons are searched before any company's. pCompany is set only when the
// platoon lies inside a company, and stays null for a battalion-level platoon or a miss.
CHierarchyPlatoon* CHierarchyArray::FindPlatoonByName(const CString& strName, CHierarchyCompany*& pCompany) const
{
    pCompany = nullptr;
    if (CHierarchyPlatoon* pPlatoon = CHierarchyCompany::FindPlatoonByName(strName))
        return pPlatoon;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyCompany* pChild = GetCompany(i);
        CHierarchyPlatoon* pPlatoon = pChild != nullptr ? pChild->FindPlatoonByName(strName) : nullptr;
        if (pPlatoon != nullptr)
        {
            pCompany = pChild;
            return pPlatoon;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Marks kept in step with the units

int CHierarchyArray::SetElementMounted(int nUnit, int nArray, int nSide)
{
    // Returns 1 when the element was found and marked, and 0 when the side differs or the unit has
    // no element.
    int nLevel = 0;
    CHierarchyElement* pElement = FindElementOfUnit(nUnit, nArray, nSide, nLevel);
    if (pElement == nullptr)
        return 0;
    pElement->m_bMounted = TRUE;
    // An empty text leaves the item's label as it is; only its picture is redone.
    RefreshElementItem(pElement, nLevel, CString());
    return 1;
}

int CHierarchyArray::ClearElementMounted(int nUnit, int nArray, int nSide)
{
    int nLevel = 0;
    CHierarchyElement* pElement = FindElementOfUnit(nUnit, nArray, nSide, nLevel);
    if (pElement == nullptr)
        return 0;
    pElement->m_bMounted = FALSE;
    RefreshElementItem(pElement, nLevel, CString());
    return 1;
}

int CHierarchyArray::SetElementDestroyed(int nUnit, int nArray, int nSide, BOOL bMarkStates, CKDRUnits* pUnits,
                                         CKDRDatabase* pDatabase)
{
    int nLevel = 0;
    CHierarchyElement* pElement = FindElementOfUnit(nUnit, nArray, nSide, nLevel);
    if (pElement == nullptr)
        return 0;
    pElement->m_bDestroyed = TRUE;
    RefreshElementItem(pElement, nLevel, CString());
    // Losing a leader repicks every leader in the battalion. That pass also recomputes the states
    // and redraws the view.
    if (pElement->m_bLeader)
        RepickLeaders(bMarkStates, pUnits, pDatabase);
    return 1;
}

// Returns 0 when the unit has no element, or when its element is destroyed or detached; otherwise
// it returns the stored state.
int CHierarchyArray::GetElementState(int nUnit, int nArray, int nSide)
{
    int nLevel = 0;
    const CHierarchyElement* pElement = FindElementOfUnit(nUnit, nArray, nSide, nLevel);
    if (pElement == nullptr || pElement->m_bDestroyed || pElement->m_bDetached)
        return 0;
    return pElement->m_nState;
}

void CHierarchyArray::RemoveUnitElement(int nUnit, int nArray, int nSide, BOOL bKeep)
{
    if (nSide != m_nSide)
        return;
    int nPlatoon = kUnset;
    int nCompany = kUnset;
    // When the unit is not found, nIndex stays kUnset and nothing is removed, but the renumbering
    // below still runs.
    const int nIndex = FindElementIndex(nUnit, nArray, nPlatoon, nCompany);
    CHierarchyPlatoon* pContainer = this;
    if (nCompany != kUnset)
        pContainer = nPlatoon != kUnset ? GetCompany(nCompany)->GetPlatoon(nPlatoon) : GetCompany(nCompany);
    else if (nPlatoon != kUnset)
        pContainer = GetPlatoon(nPlatoon);
    if (nIndex != kUnset && pContainer != nullptr)
    {
        // bKeep takes the element out with RemoveAtNoDelete; otherwise RemoveAt is used.
        // Remembered places past the removed index no longer match their pointers, so later
        // look-ups walk and rebuild.
        if (bKeep)
            pContainer->RemoveAtNoDelete(nIndex);
        else
            pContainer->RemoveAt(nIndex);
    }
    RenumberAfterRemoval(nUnit, nArray, nSide);
}

// ---------------------------------------------------------------------------
// Leaders

void CHierarchyArray::ClearLeaders(CHierarchyArray* pHierarchy)
{
    // The platoon version is called directly, so the company level's own override is skipped for
    // the battalion's own elements. Each container child then clears its own leaders.
    CHierarchyPlatoon::ClearLeaders(pHierarchy);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pContainer = AsContainer(GetChild(i)))
            pContainer->ClearLeaders(pHierarchy);
    }
}

void CHierarchyArray::RepickLeaders(BOOL bMarkStates, CKDRUnits* pUnits, CKDRDatabase* pDatabase)
{
    // Every leader is cleared first, so no old leader survives into the new pick.
    ClearLeaders(this);
    for (int i = 0; i < GetSize(); ++i)
    {
        // Only container children pick a leader here; the battalion's own elements get none in
        // this pass.
        if (CHierarchyPlatoon* pContainer = AsContainer(GetChild(i)))
            pContainer->PickLeader(this);
    }
    // States are recomputed after the new leaders are in place, because MarkServedElements reads
    // each container's leader.
    UpdateElementStates(bMarkStates, pUnits, pDatabase);
    if (CDrawService* pDraw = GetDrawService())
        pDraw->RedrawView();
}

namespace
{
// Marks the live, attached elements of one container that its
// fire-direction centre serves, when the container has a live, attached leader.
void MarkServedElements(CHierarchyPlatoon& container, CKDRUnits* pUnits, CKDRDatabase* pDatabase, BOOL bMarkStates)
{
    const CHierarchyElement* pLeader = container.GetLeaderElement();
    const CUnit* pLeaderUnit = pLeader != nullptr ? pLeader->GetUnit(pUnits, container.m_nSide) : nullptr;
    // A container without a leader, or whose leader's unit is gone or destroyed, marks nothing.
    if (pLeaderUnit == nullptr || pLeaderUnit->m_bDestroyed)
        return;
    for (int i = 0; i < container.GetSize(); ++i)
    {
        CHierarchyElement* pElement = container.GetElement(i);
        if (pElement == nullptr || pElement->m_bDestroyed || pElement->m_bDetached)
            continue;
        const CUnit* pUnit = pElement->GetUnit(pUnits, container.m_nSide);
        if (pUnit == nullptr || pUnit->m_bDestroyed)
            continue;
        // Only the state 1 is ever set here. An element that is not served keeps whatever state it
        // had before.
        if (container.HasFireDirectionFor(pElement->m_nUnit, pElement->m_nArray, pUnits, pDatabase, bMarkStates))
            pElement->m_nState = 1;
    }
}
}  // namespace

void CHierarchyArray::UpdateElementStates(BOOL bMarkStates, CKDRUnits* pUnits, CKDRDatabase* pDatabase)
{
    // Nothing is marked when there are no units or when marking is switched off.
    if (pUnits == nullptr || !bMarkStates)
        return;
    for (int i = 0; i < GetSize(); ++i)
    {
        // Battalion-level platoons, each company, and each platoon inside a company are marked.
        // The battalion's own elements are not marked here.
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
        {
            MarkServedElements(*pPlatoon, pUnits, pDatabase, bMarkStates);
        }
        else if (CHierarchyCompany* pCompany = GetCompany(i))
        {
            MarkServedElements(*pCompany, pUnits, pDatabase, bMarkStates);
            for (int k = 0; k < pCompany->GetSize(); ++k)
            {
                if (CHierarchyPlatoon* pInside = pCompany->GetPlatoon(k))
                    MarkServedElements(*pInside, pUnits, pDatabase, bMarkStates);
            }
        }
    }
}

void CHierarchyArray::RefreshElementItem(CHierarchyElement* pElement, int nLevel, const CString& strText)
{
    // Without a dialog or a tree, as after the NoOrderSets constructor, nothing is refreshed.
    CTreeCtrl* pTree = m_pDialog != nullptr ? m_pDialog->GetTreeCtrl() : nullptr;
    if (pTree == nullptr || pElement == nullptr || pElement->m_hTreeItem == nullptr)
        return;
    if (!strText.IsEmpty())
        pTree->SetItemText(pElement->m_hTreeItem, pElement->m_strName);
    // A type without a picture of its own keeps the one it shows.
    if (!pElement->m_bDestroyed && !pElement->m_bMounted &&
        hierarchy::IndexOfName(m_astrSymbolNames, pElement->m_strSymbolType + " vehicle") < 0)
        return;
    // The picture comes from the symbol names and the level found for the element. The same index
    // is used for both the normal and the selected image.
    const int nImage = pElement->GetTreeImage(m_astrSymbolNames, nLevel);
    pTree->SetItemImage(pElement->m_hTreeItem, nImage, nImage);
}

void CHierarchyArray::RefreshContainerItem(CHierarchyPlatoon* pContainer, const CString& strText)
{
    CTreeCtrl* pTree = m_pDialog != nullptr ? m_pDialog->GetTreeCtrl() : nullptr;
    if (pTree == nullptr || pContainer == nullptr || pContainer->m_hTreeItem == nullptr)
        return;
    if (!strText.IsEmpty())
        pTree->SetItemText(pContainer->m_hTreeItem, pContainer->m_strName);
    // Only platoons and companies get a picture. For any other level the suffix is null, and the
    // item is left as it is.
    const int nLevel = pContainer->GetLevel();
    const char* pszSuffix = nLevel == HIERARCHY_PLATOON ? " platoon" : nLevel == HIERARCHY_COMPANY ? " company" : nullptr;
    // The lookup name is the symbol type plus the level's suffix. For example, symbol type X at
    // platoon level looks for "X platoon", and the picture changes only when that name is among
    // the symbol names.
    if (pszSuffix == nullptr || hierarchy::IndexOfName(m_astrSymbolNames, pContainer->m_strSymbolType + pszSuffix) < 0)
        return;
    const int nImage = pContainer->GetTreeImage(m_astrSymbolNames);
    pTree->SetItemImage(pContainer->m_hTreeItem, nImage, nImage);
}

// ---------------------------------------------------------------------------
// Overrides: the company's work on the battalion, then each company child

void CHierarchyArray::RenumberAfterRemoval(int nUnit, int nArray, int nSide)
{
    // The company version works on the battalion's own contents first, then each company child
    // renumbers its own.
    CHierarchyCompany::RenumberAfterRemoval(nUnit, nArray, nSide);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->RenumberAfterRemoval(nUnit, nArray, nSide);
    }
}

CHierarchyPlatoon* CHierarchyArray::FindPlatoonOfElement(const CString& strName, int& nIndex)
{
    // The map is searched with a view of the name's bytes, without building a std::string for the
    // look-up.
    const auto found = m_namePlaces.find(std::string_view(strName.GetString(), strName.GetLength()));
    if (found != m_namePlaces.end())
    {
        const SElementPlace& place = found->second;
        const CHierarchyPlatoon* pContainer = ContainerAt(place);
        const CHierarchyElement* pElement = pContainer != nullptr ? pContainer->GetElement(place.nIndex) : nullptr;
        // The element must still be the remembered object and still bear the name; otherwise the
        // walk below runs.
        if (pElement != nullptr && pElement == place.pElement && pElement->m_strName == strName)
        {
            nIndex = place.nIndex;
            return const_cast<CHierarchyPlatoon*>(pContainer);
        }
    }
    CHierarchyPlatoon* pFound = WalkForNamedElement(strName, nIndex);
    // The map is rebuilt only when the walk finds something, so a name that is missing everywhere
    // causes no rebuild.
    if (pFound != nullptr)
        RememberNamePlaces();
    return pFound;
}

CHierarchyPlatoon* CHierarchyArray::WalkForNamedElement(const CString& strName, int& nIndex)
{
    // The company version covers the battalion's own elements and its platoons; companies are
    // searched only after it misses.
    if (CHierarchyPlatoon* pFound = CHierarchyCompany::FindPlatoonOfElement(strName, nIndex))
        return pFound;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyCompany* pCompany = GetCompany(i);
        CHierarchyPlatoon* pFound = pCompany != nullptr ? pCompany->FindPlatoonOfElement(strName, nIndex) : nullptr;
        if (pFound != nullptr)
            return pFound;
    }
    // On a miss, nIndex is set to kUnset.
    nIndex = kUnset;
    return nullptr;
}

void CHierarchyArray::RememberNamePlaces()
{
    m_namePlaces.clear();
    // The walk's own order: the battalion's elements, its platoons', then
    // each company's own and its platoons'.
    auto remember = [&places = m_namePlaces](const CHierarchyPlatoon& container, int nCompany, int nPlatoon,
                                             const CObject* pCompany, const CObject* pPlatoon) {
        for (int i = 0; i < container.GetSize(); ++i)
        {
            const CHierarchyElement* pElement = container.GetElement(i);
            if (pElement == nullptr)
                continue;
            // Keys are built from the CString's bytes and length. An empty name is stored like any
            // other name.
            const auto [entry, bNew] =
                places.try_emplace(std::string(pElement->m_strName.GetString(), pElement->m_strName.GetLength()),
                                   SElementPlace{nCompany, nPlatoon, i, pCompany, pPlatoon, pElement, FALSE});
            // A name held by more than one element keeps its first place but is flagged shared.
            // Its look-ups then always walk and find whichever the walk reaches first.
            if (!bNew)
                entry->second.bShared = TRUE;
        }
    };
    remember(*this, kUnset, kUnset, nullptr, nullptr);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            remember(*pPlatoon, kUnset, i, nullptr, pPlatoon);
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyCompany* pCompany = GetCompany(i);
        if (pCompany == nullptr)
            continue;
        remember(*pCompany, i, kUnset, pCompany, nullptr);
        for (int k = 0; k < pCompany->GetSize(); ++k)
        {
            if (const CHierarchyPlatoon* pPlatoon = pCompany->GetPlatoon(k))
                remember(*pPlatoon, i, k, pCompany, pPlatoon);
        }
    }
}

int CHierarchyArray::CollectTaskOrgNames(CStringArray& names, CDWordArray& counts, int nPosition, int& nInsert,
                                         int& nRemoved, CTaskOrgArray* pList)
{
    // nInsert and nRemoved are passed by reference through every call, so each company continues
    // from where the battalion's own pass left them. The return value is the sum of what each call
    // removed.
    int nRemovedHere = CHierarchyCompany::CollectTaskOrgNames(names, counts, nPosition, nInsert, nRemoved, pList);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            nRemovedHere += pCompany->CollectTaskOrgNames(names, counts, nPosition, nInsert, nRemoved, pList);
    }
    return nRemovedHere;
}

void CHierarchyArray::SetSide(int nSide)
{
    // The new side reaches the battalion's own contents and each company child.
    CHierarchyCompany::SetSide(nSide);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->SetSide(nSide);
    }
}

void CHierarchyArray::ResetOrders()
{
    CHierarchyCompany::ResetOrders();
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->ResetOrders();
    }
}

int CHierarchyArray::RestartAIOrder(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                    CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // Results are ORed together, and every company restarts even after another returned nonzero.
    int nResult = CHierarchyCompany::RestartAIOrder(pUnits, pMap, pDatabase, pObstacles, pHoles);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            nResult |= pCompany->RestartAIOrder(pUnits, pMap, pDatabase, pObstacles, pHoles);
    }
    return nResult;
}

int CHierarchyArray::UpdateToggleOrder(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                       CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // The children's results are not used, and the method always returns 1.
    CHierarchyCompany::UpdateToggleOrder(pUnits, pMap, pDatabase, pObstacles, pHoles);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->UpdateToggleOrder(pUnits, pMap, pDatabase, pObstacles, pHoles);
    }
    return 1;
}

DWORD CHierarchyArray::GetRoleFlags(CKDRUnits* pUnits, CKDRDatabase* pDatabase) const
{
    // The battalion's role flags are the OR of its own and every company's.
    DWORD dwRoles = CHierarchyCompany::GetRoleFlags(pUnits, pDatabase);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyCompany* pCompany = GetCompany(i))
            dwRoles |= pCompany->GetRoleFlags(pUnits, pDatabase);
    }
    return dwRoles;
}

int CHierarchyArray::TestInArea(DWORD dwStatus, BOOL bStopAtFirstMet, BOOL bStopWhenShort, CKDRUnits* pUnits,
                                CKDRObstacles* pObstacles, CKDRDatabase* pDatabase, CKDRGameMap* pMap, int& nCounted,
                                float fRadius, float fX, float fY, const CRect& area, BOOL bElliptic)
{
    // A separate counter gathers the base's count and every company's. It is added to the caller's
    // nCounted only once, at the end.
    int nOwnCounted = 0;
    int nTally = CHierarchyCompany::TestInArea(dwStatus, bStopAtFirstMet, bStopWhenShort, pUnits, pObstacles, pDatabase,
                                               pMap, nOwnCounted, fRadius, fX, fY, area, bElliptic);
    // With bStopAtFirstMet, a nonzero tally from the battalion's own contents skips every company.
    if (!(bStopAtFirstMet && nTally != 0))
    {
        for (int i = 0; i < GetSize(); ++i)
        {
            CHierarchyCompany* pCompany = GetCompany(i);
            if (pCompany == nullptr)
                continue;
            // With bStopWhenShort, the loop stops before the next company once the tally falls
            // below the count so far. For example, a tally of 2 against a count of 5 stops the
            // loop.
            if (bStopWhenShort && nTally < nOwnCounted)
                break;
            nTally += pCompany->TestInArea(dwStatus, bStopAtFirstMet, bStopWhenShort, pUnits, pObstacles, pDatabase,
                                           pMap, nOwnCounted, fRadius, fX, fY, area, bElliptic);
            // With bStopAtFirstMet, the loop stops at the first company that brings the tally
            // above 0.
            if (bStopAtFirstMet && nTally != 0)
                break;
        }
    }
    nCounted += nOwnCounted;
    return nTally;
}

int CHierarchyArray::DetachDismounts(BOOL bDetach, CHierarchyArray* pHierarchy, CKDRUnits* pUnits,
                                     CKDRDatabase* pDatabase, BOOL bMarkStates)
{
    // The return values are not used, and the method always returns 1.
    CHierarchyCompany::DetachDismounts(bDetach, pHierarchy, pUnits, pDatabase, bMarkStates);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->DetachDismounts(bDetach, pHierarchy, pUnits, pDatabase, bMarkStates);
    }
    return 1;
}

int CHierarchyArray::AllElementsSatisfy(BOOL (CUnit::*pfnTest)() const, CKDRUnits* pUnits) const
{
    // Returns 0 at the first level that fails, so later companies are not tested. pfnTest is a
    // const member function of CUnit, passed down unchanged.
    if (!CHierarchyCompany::AllElementsSatisfy(pfnTest, pUnits))
        return 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyCompany* pCompany = GetCompany(i);
        if (pCompany != nullptr && !pCompany->AllElementsSatisfy(pfnTest, pUnits))
            return 0;
    }
    return 1;
}

int CHierarchyArray::UpdateOrders(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                  CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // Companies update first, then battalion-level platoons. The battalion's own orders come last,
    // after every child's.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->UpdateOrders(pUnits, pMap, pDatabase, pObstacles, pHoles);
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->UpdateOrders(pUnits, pMap, pDatabase, pObstacles, pHoles);
    }
    // This call goes through this class's CountLiveVehicles, which includes the companies. When no
    // live vehicle is left anywhere, the battalion's AI orders are removed and its formation
    // reset, before its own orders update.
    if (CountLiveVehicles(0, pUnits, pDatabase) == 0)
    {
        RemoveAIOrders();
        ResetFormation(pUnits, pMap, pDatabase, FALSE);
    }
    if (m_pOrders != nullptr)
        m_pOrders->UpdateOrders(this, pUnits, pMap, pDatabase, pObstacles, pHoles);
    return 1;
}

int CHierarchyArray::CollectDismountElements(CTaskOrgArray* pList, CKDRUnits* pUnits) const
{
    // A null list collects nothing and returns 0. Otherwise the count is the sum over the
    // battalion and its companies.
    if (pList == nullptr)
        return 0;
    int nCount = CHierarchyCompany::CollectDismountElements(pList, pUnits);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyCompany* pCompany = GetCompany(i))
            nCount += pCompany->CollectDismountElements(pList, pUnits);
    }
    return nCount;
}

int CHierarchyArray::CollectCarrierElements(CTaskOrgArray* pList, CKDRUnits* pUnits) const
{
    if (pList == nullptr)
        return 0;
    int nCount = CHierarchyCompany::CollectCarrierElements(pList, pUnits);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyCompany* pCompany = GetCompany(i))
            nCount += pCompany->CollectCarrierElements(pList, pUnits);
    }
    return nCount;
}

int CHierarchyArray::CountBreachers(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nObstacleType) const
{
    // Without units or a database the count is 0, and no child is asked.
    if (pUnits == nullptr || pDatabase == nullptr)
        return 0;
    int nCount = CHierarchyCompany::CountBreachers(pUnits, pDatabase, nObstacleType);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyCompany* pCompany = GetCompany(i))
            nCount += pCompany->CountBreachers(pUnits, pDatabase, nObstacleType);
    }
    return nCount;
}

CUnitRefArray* CHierarchyArray::CollectContacts(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nRoleMask,
                                                const CRect& area) const
{
    if (pUnits == nullptr || pDatabase == nullptr)
        return nullptr;
    // The returned array is new and belongs to the caller. It is null only when the units or the
    // database are missing.
    auto* pAll = new CUnitRefArray;
    std::unique_ptr<CUnitRefArray> pOwn(CHierarchyCompany::CollectContacts(pUnits, pDatabase, nRoleMask, area));
    pAll->Merge(pOwn.get());
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyCompany* pCompany = GetCompany(i);
        if (pCompany == nullptr)
            continue;
        // Each company's partial array is freed by unique_ptr once it has been merged.
        std::unique_ptr<CUnitRefArray> pTheirs(pCompany->CollectContacts(pUnits, pDatabase, nRoleMask, area));
        if (pTheirs != nullptr)
            pAll->Merge(pTheirs.get());
    }
    return pAll;
}

void CHierarchyArray::MoveAllElementsTo(CTaskOrgArray& target)
{
    // The platoon version is called directly for the battalion's own elements. Battalion-level
    // platoons come next, then the companies.
    CHierarchyPlatoon::MoveAllElementsTo(target);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pPlatoon = GetPlatoon(i))
            pPlatoon->MoveAllElementsTo(target);
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->MoveAllElementsTo(target);
    }
    // The emptied containers go; the elements live on in the target.
    DeleteAllChildren();
}

void CHierarchyArray::RemoveElementsWithoutRole(int nRoleMask, CKDRUnits* pUnits, CKDRDatabase* pDatabase)
{
    // The filter runs on the battalion's own contents, then on each company.
    CHierarchyCompany::RemoveElementsWithoutRole(nRoleMask, pUnits, pDatabase);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->RemoveElementsWithoutRole(nRoleMask, pUnits, pDatabase);
    }
}

float CHierarchyArray::SumWeaponValue(int nRoleMask, int nMinPenetration, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                      float& fSum, int& nCount) const
{
    // fSum and nCount are passed by reference and keep growing through each call. The return value
    // is the sum of what each call added.
    float fAdded = CHierarchyCompany::SumWeaponValue(nRoleMask, nMinPenetration, pUnits, pDatabase, fSum, nCount);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyCompany* pCompany = GetCompany(i))
            fAdded += pCompany->SumWeaponValue(nRoleMask, nMinPenetration, pUnits, pDatabase, fSum, nCount);
    }
    return fAdded;
}

int CHierarchyArray::CountLiveVehicles(DWORD dwMask, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                       BOOL bIncludeDead) const
{
    // bIncludeDead and the mask pass unchanged to every level, and the counts are summed.
    int nCount = CHierarchyCompany::CountLiveVehicles(dwMask, pUnits, pDatabase, bIncludeDead);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CHierarchyCompany* pCompany = GetCompany(i))
            nCount += pCompany->CountLiveVehicles(dwMask, pUnits, pDatabase, bIncludeDead);
    }
    return nCount;
}

int CHierarchyArray::FillUnitList(CTaskOrgArray* pList, BOOL bWithName) const
{
    // When the base fill fails, the method returns 0 without asking any company or setting the
    // list's side.
    if (!CHierarchyCompany::FillUnitList(pList, bWithName))
        return 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        // The companies' results are not checked. After the base has filled the list, the method
        // always returns 1.
        if (const CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->FillUnitList(pList, bWithName);
    }
    pList->m_nSide = m_nSide;
    return 1;
}

CHierarchyElement* CHierarchyArray::FindElementByName(const CString& strName, BOOL bRemove)
{
    // The first match wins: battalion-level contents first, then companies in child order. bRemove
    // is passed to whichever level finds the element.
    if (CHierarchyElement* pElement = CHierarchyCompany::FindElementByName(strName, bRemove))
        return pElement;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyCompany* pCompany = GetCompany(i);
        CHierarchyElement* pElement = pCompany != nullptr ? pCompany->FindElementByName(strName, bRemove) : nullptr;
        if (pElement != nullptr)
            return pElement;
    }
    return nullptr;
}

int CHierarchyArray::RecallAllDetached(CHierarchyArray* pHierarchy, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                       CKDRDatabase* pDatabase, int)
{
    // Without a tree, as after the NoOrderSets constructor, nothing is recalled and the method
    // returns 0. The last parameter is not used.
    CTreeCtrl* pTree = m_pDialog != nullptr ? m_pDialog->GetTreeCtrl() : nullptr;
    if (pTree == nullptr)
        return 0;
    // A null hierarchy means this battalion.
    if (pHierarchy == nullptr)
        pHierarchy = this;
    if (m_pDialog->GetRightClickedText().IsEmpty())
    {
        // The click hit no item: everything comes back.
        for (int i = 0; i < GetSize(); ++i)
        {
            CObject* pChild = GetChild(i);
            if (CHierarchyPlatoon* pContainer = AsContainer(pChild))
                pContainer->RecallAllDetached(pHierarchy, pUnits, pMap, pDatabase, HIERARCHY_BATTALION);
            else if (CHierarchyElement* pElement = AsElement(pChild))
                pElement->Refresh(pHierarchy, pUnits, HIERARCHY_BATTALION);
        }
        return 1;
    }
    // With a right-clicked text, the selected item is used. A missing selection gives 0.
    const HTREEITEM hSelected = pTree->GetSelectedItem();
    if (hSelected == nullptr)
        return 0;
    const CString strName = pTree->GetItemText(hSelected);
    // The selected item's name is tried as a company first, then as a platoon, both without
    // removing anything. A match recalls that container's detached elements.
    CHierarchyPlatoon* pContainer = GetCompanyByName(strName, FALSE);
    if (pContainer == nullptr)
        pContainer = TakePlatoonByName(strName, FALSE);
    if (pContainer != nullptr)
        return pContainer->RecallAllDetached(pHierarchy, pUnits, pMap, pDatabase, HIERARCHY_BATTALION);
    CHierarchyElement* pElement = FindElementByName(strName, FALSE);
    if (pElement == nullptr)
        return 0;
    // For an element's name, each container child is offered the recall by name, and the first one
    // that reports a recall ends the search with 1.
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pChild = AsContainer(GetChild(i));
        if (pChild != nullptr &&
            pChild->RecallDetachedByName(strName, pHierarchy, pUnits, pMap, pDatabase, HIERARCHY_BATTALION) != 0)
            return 1;
    }
    // When no container recalled it, the element itself is refreshed, and its result is returned.
    return pElement->Refresh(pHierarchy, pUnits, HIERARCHY_BATTALION);
}

BOOL CHierarchyArray::HasDetachedAliveElement() const
{
    // Returns TRUE as soon as any level reports a detached live element.
    if (CHierarchyCompany::HasDetachedAliveElement())
        return TRUE;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CHierarchyCompany* pCompany = GetCompany(i);
        if (pCompany != nullptr && pCompany->HasDetachedAliveElement())
            return TRUE;
    }
    return FALSE;
}

int CHierarchyArray::ApplyNodeFormations(CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                                         CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // The return values are not used, and the method always returns 1.
    CHierarchyCompany::ApplyNodeFormations(pUnits, pMap, pDatabase, pObstacles, pHoles);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->ApplyNodeFormations(pUnits, pMap, pDatabase, pObstacles, pHoles);
    }
    return 1;
}

void CHierarchyArray::DrawPath(CKDRGameMap* pMap, BOOL bSelected)
{
    // The battalion's path is drawn first, then each company's.
    CHierarchyCompany::DrawPath(pMap, bSelected);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CHierarchyCompany* pCompany = GetCompany(i))
            pCompany->DrawPath(pMap, bSelected);
    }
}

int CHierarchyArray::CheckConditionalStarts(DWORD dwEvent, DWORD id1, DWORD id2, DWORD id3, DWORD id4, DWORD id5,
                                            DWORD id6, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    // Returns 1 at the first level whose conditional starts fire; later companies are not checked.
    if (CHierarchyCompany::CheckConditionalStarts(dwEvent, id1, id2, id3, id4, id5, id6, pUnits, pMap, pDatabase))
        return 1;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyCompany* pCompany = GetCompany(i);
        if (pCompany != nullptr &&
            pCompany->CheckConditionalStarts(dwEvent, id1, id2, id3, id4, id5, id6, pUnits, pMap, pDatabase))
            return 1;
    }
    return 0;
}

namespace
{
// Hands each visited element's unit to the hierarchy's conditional starts.
class CConditionalStartVisitor : public CElementVisitor
{
public:
    // Holds references only; the visitor lives on the stack of the method that uses it.
    CConditionalStartVisitor(CHierarchyArray& hierarchy, CKDRUnits* pUnits, CKDRGameMap* pMap,
                             CKDRDatabase* pDatabase)
        : m_hierarchy(hierarchy), m_pUnits(pUnits), m_pMap(pMap), m_pDatabase(pDatabase)
    {
    }
    // The event code, unit, array and side fill the first four id slots, and the last two are 0.
    // Each call's result is ORed into m_nFired.
    void VisitElement(int nCode, int nUnit, int nArray, int nSide) override
    {
        m_nFired |= m_hierarchy.CheckConditionalStarts(static_cast<DWORD>(nCode), static_cast<DWORD>(nUnit),
                                                       static_cast<DWORD>(nArray), static_cast<DWORD>(nSide), 0, 0,
                                                       0, m_pUnits, m_pMap, m_pDatabase);
    }
    int m_nFired = 0;

private:
    CHierarchyArray& m_hierarchy;
    CKDRUnits* m_pUnits;
    CKDRGameMap* m_pMap;
    CKDRDatabase* m_pDatabase;
};
}  // namespace

int CHierarchyArray::OfferElementsEvent(DWORD dwEvent, const CHierarchyPlatoon& platoon, CKDRUnits* pUnits,
                                        CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    CConditionalStartVisitor visitor(*this, pUnits, pMap, pDatabase);
    // Each element the platoon visits is checked against the whole battalion's conditional starts.
    // The result is 1 if any of them fired.
    platoon.VisitElements(static_cast<int>(dwEvent), visitor);
    return visitor.m_nFired;
}

int CHierarchyArray::OfferElementEvent(DWORD dwEvent, const CHierarchyElement& element, CKDRUnits* pUnits,
                                       CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    CConditionalStartVisitor visitor(*this, pUnits, pMap, pDatabase);
    // One element is checked with the battalion's side, through the same path the platoon visit
    // uses.
    visitor.VisitElement(static_cast<int>(dwEvent), element.m_nUnit, element.m_nArray, m_nSide);
    return visitor.m_nFired;
}

CTaskOrgArray* CHierarchyArray::SelectInRectangle(float fX1, float fY1, float fX2, float fY2, BOOL bWanted,
                                                  CKDRUnits* pUnits)
{
    // The returned list is new, belongs to the caller and carries the battalion's side.
    auto* pList = new CTaskOrgArray;
    pList->m_nSide = m_nSide;
    for (int i = 0; i < GetSize(); ++i)
    {
        CHierarchyPlatoon* pContainer = AsContainer(GetChild(i));
        if (pContainer == nullptr)
            continue;
        // Each container child's selection is copied into the list and then freed. The battalion's
        // own elements are not tested here.
        std::unique_ptr<CTaskOrgArray> pTheirs(pContainer->SelectInRectangle(fX1, fY1, fX2, fY2, bWanted, pUnits));
        pList->AppendCopies(*pTheirs);
    }
    return pList;
}

void CHierarchyArray::DrawUnitSymbol(DWORD dwOptions, BOOL bPlatoons, BOOL bCompanies, CKDRGameMap* pMap,
                                     CKDRDatabase* pDatabase, CKDRUnits* pUnits)
{
    // The battalion has no marker of its own.
    if (!bPlatoons && !bCompanies)
        return;
    for (int i = 0; i < GetSize(); ++i)
    {
        CObject* pChild = GetChild(i);
        // A child is drawn only when the flag for its kind is set. Both flags are passed down so
        // each child can decide about its own contents.
        if (CHierarchyPlatoon* pPlatoon = AsPlatoon(pChild); pPlatoon != nullptr && bPlatoons)
            pPlatoon->DrawUnitSymbol(dwOptions, bPlatoons, bCompanies, pMap, pDatabase, pUnits);
        else if (CHierarchyCompany* pCompany = AsCompany(pChild); pCompany != nullptr && bCompanies)
            pCompany->DrawUnitSymbol(dwOptions, bPlatoons, bCompanies, pMap, pDatabase, pUnits);
    }
}
