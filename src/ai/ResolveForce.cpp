// The unit group a force stands for, and the array's forwarding of map
// editing to the named item.
//
// A force is found once and then either copied (ResolveForce: a group of
// its own, which the role filter and the flattening may cut, and which
// outlives changes to the hierarchy) or borrowed (ViewForce: the order
// conditions' group of one evaluation). Neither ever changes the units
// component's own hierarchies.

#include "ai/UOrdAIOrderData.h"

#include "ai/ForceView.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "units/KDRUnits.h"

namespace
{
constexpr int kDivisionGroups = 4;

// Where the force's units stand: the division's groups that the kind bits
// select, else the named platoon or company, else the side's hierarchy,
// else the fallback element.
struct SForce
{
    const CHierarchyArray* apGroups[kDivisionGroups] = {};
    int nGroups = 0;
    CHierarchyPlatoon* pContainer = nullptr;
    const CHierarchyArray* pSide = nullptr;
    int nSide = 0;
    BOOL bFallback = FALSE;  // pContainer is the fallback element
};

BOOL FindForce(CUOrdAIOrderDataDivideForce* pDivideForce, CKDRUnits* pUnits, CHierarchyPlatoon* pFallback,
               int nGroupMask, const CString& forceName, int nSide, SForce& force)
{
    if (pDivideForce != nullptr && nGroupMask >= 0)
    {
        // A selected group is the force even when it is empty.
        const int nSelected = DivisionGroupsFor(nGroupMask);
        for (int i = 0; i < kDivisionGroups; ++i)
        {
            const CHierarchyArray* pGroup = pDivideForce->m_apGroups[i];
            if ((nSelected & (1 << i)) == 0 || pGroup == nullptr)
                continue;
            force.apGroups[force.nGroups++] = pGroup;
            force.nSide = pGroup->m_nSide;
        }
        if (force.nGroups > 0)
            return TRUE;
    }
    if (pUnits == nullptr)
        return FALSE;
    if (!forceName.IsEmpty())
    {
        force.pContainer = pUnits->FindElementByName(forceName);
        if (force.pContainer == nullptr)
            return FALSE;
        force.nSide = force.pContainer->m_nSide;
        return TRUE;
    }
    BOOL* pPresent = nullptr;
    const CHierarchyArray* pSide = pUnits->GetHierarchyArray(nSide, pPresent);
    if (pSide != nullptr && pPresent != nullptr && *pPresent)
    {
        force.pSide = pSide;
        force.nSide = pSide->m_nSide;
        return TRUE;
    }
    if (pFallback == nullptr)
        return FALSE;
    force.pContainer = pFallback;
    force.nSide = pFallback->m_nSide;
    force.bFallback = TRUE;
    return TRUE;
}

// Whether the element's vehicle has one of the roles; an element whose
// roles cannot be found stays, as the hierarchy's role filter keeps it.
BOOL HasRole(const CHierarchyElement& element, int nRoleFlags, CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nSide)
{
    const int nRoles = element.GetVehicleRoleFlags(pUnits, pDatabase, nSide);
    return nRoles < 0 || (nRoles & nRoleFlags) != 0;
}

// The vehicle elements of the roles in and under the container, each
// container's own elements before those of the platoons and companies it
// holds, as the flattening of a copy leaves them.
void AddElementsOfRoles(CHierarchyArray& group, const CHierarchyPlatoon& container, int nRoleFlags, CKDRUnits* pUnits,
                        CKDRDatabase* pDatabase)
{
    for (int i = 0; i < container.GetSize(); ++i)
    {
        CHierarchyElement* pElement = AsElement(container.GetChild(i));
        if (pElement != nullptr && HasRole(*pElement, nRoleFlags, pUnits, pDatabase, container.m_nSide))
            group.Add(pElement);
    }
    for (int i = 0; i < container.GetSize(); ++i)
    {
        if (const CHierarchyPlatoon* pInner = AsContainer(container.GetChild(i)))
            AddElementsOfRoles(group, *pInner, nRoleFlags, pUnits, pDatabase);
    }
}

// The force's platoons, companies and elements (with role flags above 0
// only its vehicle elements of those roles) added to the group as they are.
void Borrow(CHierarchyArray& group, const SForce& force, int nRoleFlags, CKDRUnits* pUnits, CKDRDatabase* pDatabase)
{
    const CHierarchyPlatoon* apSources[kDivisionGroups] = {};
    int nSources = 0;
    if (force.pContainer != nullptr)
    {
        if (nRoleFlags > 0)
        {
            AddElementsOfRoles(group, *force.pContainer, nRoleFlags, pUnits, pDatabase);
            return;
        }
        group.Add(force.pContainer);
        return;
    }
    if (force.pSide != nullptr)
        apSources[nSources++] = force.pSide;
    for (int i = 0; i < force.nGroups; ++i)
        apSources[nSources++] = force.apGroups[i];
    for (int s = 0; s < nSources; ++s)
    {
        const CHierarchyPlatoon& source = *apSources[s];
        if (nRoleFlags > 0)
        {
            AddElementsOfRoles(group, source, nRoleFlags, pUnits, pDatabase);
            continue;
        }
        for (int i = 0; i < source.GetSize(); ++i)
        {
            CObject* pChild = source.GetChild(i);
            if (AsElement(pChild) != nullptr || AsContainer(pChild) != nullptr)
                group.Add(pChild);
        }
    }
}

// A copy of a platoon, company or element; null for anything else.
CObject* CopyChild(CObject* pChild, BOOL bStructureOnly)
{
    if (const CHierarchyElement* pElement = AsElement(pChild))
        return new CHierarchyElement(*pElement, bStructureOnly);
    if (const CHierarchyCompany* pCompany = AsCompany(pChild))
        return new CHierarchyCompany(*pCompany, bStructureOnly);
    if (const CHierarchyPlatoon* pPlatoon = AsPlatoon(pChild))
        return new CHierarchyPlatoon(*pPlatoon, bStructureOnly);
    return nullptr;
}
}  // namespace

int DivisionGroupsFor(int nForceKinds)
{
    static const int GROUP_KINDS[kDivisionGroups] = {0x4 | 0x40, 0x8 | 0x100, 0x10 | 0x80, 0x20 | 0x200 | 0x400};
    int nGroups = 0;
    for (int i = 0; i < kDivisionGroups; ++i)
    {
        if ((nForceKinds & GROUP_KINDS[i]) != 0)
            nGroups |= 1 << i;
    }
    return nGroups;
}

CForceView::CForceView(int nSide) : CHierarchyArray(NoOrderSets()) { m_nSide = nSide; }

CForceView::CForceView(const CForceView& other) : CForceView(other.m_nSide)
{
    for (int i = 0; i < other.GetSize(); ++i)
        Add(other.GetChild(i));
}

CForceView::~CForceView() { RemoveAllNoDelete(); }

CForceView* ViewForce(CUOrdAIOrderDataDivideForce* pDivideForce, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                      CHierarchyPlatoon* pFallback, int nGroupMask, int nRoleFlags, const CString& forceName, int nSide,
                      CHierarchyPlatoon** ppFallback)
{
    if (ppFallback != nullptr)
        *ppFallback = nullptr;
    SForce force;
    if (!FindForce(pDivideForce, pUnits, pFallback, nGroupMask, forceName, nSide, force))
        return nullptr;
    // Only a platoon or a company is taken whole (Borrow), and only those
    // two does a view's count reach (its GetPlatoon and GetCompany). Told
    // by class record, as AsPlatoon and AsCompany tell them: the order
    // conditions ask this of every platoon on every pass.
    if (ppFallback != nullptr && force.bFallback && nRoleFlags <= 0)
    {
        const CRuntimeClass* pClass = force.pContainer->GetRuntimeClass();
        if (pClass == RUNTIME_CLASS(CHierarchyPlatoon) || pClass == RUNTIME_CLASS(CHierarchyCompany))
        {
            *ppFallback = force.pContainer;
            return nullptr;
        }
    }
    auto* pView = new CForceView(force.nSide);
    Borrow(*pView, force, nRoleFlags, pUnits, pDatabase);
    return pView;
}

BOOL ViewForceInto(CForceView& view, CUOrdAIOrderDataDivideForce* pDivideForce, CKDRUnits* pUnits,
                   CKDRDatabase* pDatabase, CHierarchyPlatoon* pFallback, int nGroupMask, int nRoleFlags,
                   const CString& forceName, int nSide)
{
    view.RemoveAllNoDelete();
    SForce force;
    if (!FindForce(pDivideForce, pUnits, pFallback, nGroupMask, forceName, nSide, force))
        return FALSE;
    view.m_nSide = force.nSide;
    Borrow(view, force, nRoleFlags, pUnits, pDatabase);
    return TRUE;
}

CHierarchyArray* CUOrdAIOrderData::ResolveForce(CUOrdAIOrderDataDivideForce* pDivideForce, CKDRUnits* pUnits,
                                                CKDRDatabase* pDatabase, CHierarchyPlatoon* pFallback, int nGroupMask,
                                                int nRoleFlags, const CString& forceName, int nSide)
{
    SForce force;
    if (!FindForce(pDivideForce, pUnits, pFallback, nGroupMask, forceName, nSide, force))
        return nullptr;
    // The copy is made of what a view would hold; a whole side is copied
    // as its shape only, without the orders and paths a group never uses.
    CForceView view(force.nSide);
    Borrow(view, force, nRoleFlags, pUnits, pDatabase);
    const BOOL bStructureOnly = force.pSide != nullptr;
    auto* pGroup = new CHierarchyArray;
    pGroup->m_nSide = force.nSide;
    for (int i = 0; i < view.GetSize(); ++i)
    {
        if (CObject* pCopy = CopyChild(view.GetChild(i), bStructureOnly))
            pGroup->Add(pCopy);
    }
    return pGroup;
}

BOOL CUOrdAIOrderDataArray::EditOnMap(const CString& name, CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue,
                                      CHierarchyPlatoon* pElement, float x, float y)
{
    CUOrdAIOrderData* pItem = FindByName(name);
    return pItem != nullptr ? pItem->EditOnMap(pTarget, pUnits, nValue, pElement, x, y) : FALSE;
}

BOOL CUOrdAIOrderDataArray::FinishEditOnMap(const CString& name, CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue,
                                            CHierarchyPlatoon* pElement, float x, float y, BOOL* pPlaceAgain,
                                            BOOL* pEndEdit)
{
    CUOrdAIOrderData* pItem = FindByName(name);
    return pItem != nullptr ? pItem->FinishEditOnMap(pTarget, pUnits, nValue, pElement, x, y, pPlaceAgain, pEndEdit)
                            : FALSE;
}

void CUOrdAIOrderDataArray::Notify(const CString& name, CKDRGameMap* pTarget, CKDRUnits* pUnits, int nValue,
                                   CHierarchyPlatoon* pElement, float x, float y)
{
    if (CUOrdAIOrderData* pItem = FindByName(name))
        pItem->Notify(pTarget, pUnits, nValue, pElement, x, y);
}
