// What the tree window and the information windows ask of a hierarchy:
// the standing orders as text lines.

#include "hierarchy/HierarchyPlatoon.h"

#include "orders/UnitOrderArray.h"

void CHierarchyPlatoon::GetOrderDescriptions(CStringArray& texts) const
{
    if (m_pOrders != nullptr)
        m_pOrders->GetDescriptions(texts, 0, 0);
}
