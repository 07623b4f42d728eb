#pragma once
// The phase an AI order is in, as the demo tests follow it pass by pass,
// and where an order stands in a platoon's Mission menu.

#include "ai/UOrdAIOrder.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/UnitOrderArray.h"
#include "units/KDRUnits.h"

#include <string>

// "-" without an order, "(done)" once its last phase ended.
inline std::string PhaseOf(const CUOrdAIOrder* pOrder)
{
    if (pOrder == nullptr)
        return "-";
    if (pOrder->m_pPhases->GetSize() == 0)
        return "(done)";
    const auto* pPhase = dynamic_cast<const CUOrdAIOrderPhase*>(pOrder->m_pPhases->GetAt(0));
    return pPhase != nullptr ? std::string(pPhase->m_strName) : "?";
}

// The phase of the element's current AI order.
inline std::string PhaseOf(const CHierarchyPlatoon* pElement)
{
    return PhaseOf(pElement != nullptr ? pElement->m_pOrders->GetAIOrder() : nullptr);
}

// The index of the named order among the platoon's AI orders (its Mission
// menu), or -1 where it has none of that name.
inline int AIOrderIndexOf(CHierarchyPlatoon* pPlatoon, CKDRUnits* pUnits, const char* pszOrder)
{
    CStringArray names;
    pPlatoon->ListAIOrderNames(pUnits, names);
    int nMission = -1;
    for (int i = 0; i < names.GetSize(); ++i)
        nMission = names.GetAt(i) == pszOrder ? i : nMission;
    return nMission;
}
