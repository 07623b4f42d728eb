// The names of a side's elements, platoons and companies. The tree finds
// each object by its name (selection, orders, drops, renames, Pass Units,
// the platoon window), so on every copy a name is borne once by all that
// copy holds of the side: the player's own and, in a network game, what
// it holds of his team-mates'. The two players never see each other's
// renames, so a platoon or element handed over may come under a name its
// receiver holds already; it takes the first free "name (2)", "name (3)"...
// and the receiver is told.

#include "units/KDRUnits.h"

#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace
{
// The object and every element, platoon and company below it.
void ForEachNamed(CObject* pObject, const std::function<void(CObject&, CString&)>& visit)
{
    if (auto* pElement = dynamic_cast<CHierarchyElement*>(pObject))
    {
        visit(*pElement, pElement->m_strName);
        return;
    }
    auto* pContainer = dynamic_cast<CHierarchyPlatoon*>(pObject);
    if (pContainer == nullptr)
        return;
    if (dynamic_cast<CHierarchyArray*>(pContainer) == nullptr)
        visit(*pContainer, pContainer->m_strName);
    for (int i = 0; i < pContainer->GetSize(); ++i)
        ForEachNamed(pContainer->GetChild(i), visit);
}
}  // namespace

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

BOOL CKDRUnits::IsNameOfSide(const CHierarchyArray& hierarchy, const CString& strName,
                             const std::vector<const CObject*>& except) const
{
    const std::vector<int> kinds = KindsOfSide(hierarchy);
    std::set<const CUnit*> exceptUnits;
    BOOL bHeld = FALSE;
    for (const int nKind : kinds)
    {
        CHierarchyArray* pSide = GetPresentHierarchy(nKind);
        if (pSide == nullptr)
            continue;
        ForEachNamed(pSide,
                     [&](CObject& object, CString& strBorne)
                     {
                         const BOOL bExcepted = std::find(except.begin(), except.end(), &object) != except.end();
                         if (!bExcepted)
                         {
                             bHeld = bHeld || strBorne == strName;
                             return;
                         }
                         if (const auto* pElement = dynamic_cast<const CHierarchyElement*>(&object))
                             exceptUnits.insert(
                                 GetUnit(pElement->m_nUnit, nKind == UNIT_KIND_OWN ? 0 : pElement->m_nArray, nKind));
                     });
    }
    for (const int nKind : kinds)
    {
        for (int a = 0; !bHeld && a < GetArrayCount(nKind); ++a)
        {
            int nArray = a;
            const CUnitArray* pArray = GetArrayOfKind(nKind, nArray);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize() && !bHeld; ++i)
            {
                const CUnit* pUnit = pArray->GetAt(i);
                bHeld = pUnit != nullptr && pUnit->m_strName == strName && exceptUnits.count(pUnit) == 0;
            }
        }
    }
    return bHeld;
}

CString CKDRUnits::NameArrivals(const CHierarchyArray& hierarchy, const std::vector<CObject*>& arrivals)
{
    CString strTold;
    for (CObject* pArrival : arrivals)
    {
        ForEachNamed(pArrival,
                     [&](CObject& object, CString& strName)
                     {
                         if (!IsNameOfSide(hierarchy, strName, {&object}))
                             return;
                         CString strFree;
                         for (int n = 2; strFree.IsEmpty() || IsNameOfSide(hierarchy, strFree, {&object}); ++n)
                         {
                             strFree.Format("%s (%d)", strName.GetString(), n);
                         }
                         strTold += "  \"" + strName + "\" is called \"" + strFree + "\" here: your side holds a \"" +
                                    strName + "\" already.";
                         strName = strFree;
                     });
    }
    return strTold;
}
