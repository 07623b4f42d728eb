#pragma once
// The phase an AI order is in, as the demo tests follow it pass by pass.

#include "ai/UOrdAIOrder.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "orders/UnitOrderArray.h"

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
