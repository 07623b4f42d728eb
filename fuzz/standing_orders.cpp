// The standing orders ("*.sop"): an order set of unit orders with their
// conditions, phases and AI data, nested as the file says; what loads is
// written back. An AI order's data items hold one entry of each per-unit
// and per-lane list for each name they hold.

#include "FuzzSupport.h"
#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "orders/UnitOrderArray.h"

#include <cstdlib>

namespace
{
void CheckListsMatchTheirNames(const CUnitOrderArray& orders)
{
    for (int i = 0; i < orders.GetSize(); ++i)
    {
        const auto* pOrder = dynamic_cast<const CUOrdAIOrder*>(orders.GetAt(i));
        if (pOrder == nullptr)
            continue;
        for (int j = 0; j < pOrder->m_pData->GetSize(); ++j)
        {
            const CUOrdAIOrderData* pItem = pOrder->m_pData->GetAt(j);
            if (const auto* pSbf = dynamic_cast<const CUOrdAIOrderDataSBFLocation*>(pItem))
            {
                const int nNames = pSbf->m_astrUnitNames.GetSize();
                if (static_cast<int>(pSbf->m_positions.size()) != nNames || pSbf->m_astrSecondNames.GetSize() != nNames)
                    std::abort();
            }
            if (const auto* pLanes = dynamic_cast<const CUOrdAIOrderDataBreachLane*>(pItem))
            {
                if (static_cast<int>(pLanes->m_lanes.size()) != pLanes->m_astrBreacherNames.GetSize())
                    std::abort();
            }
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CUnitOrderArray orders;
    bool loaded = false;
    fuzz::ReadArchive(data, size,
                      [&](CArchive& ar)
                      {
                          orders.Serialize(ar);
                          loaded = true;
                      });
    if (loaded)
    {
        CheckListsMatchTheirNames(orders);
        fuzz::WriteBack(orders);
    }
    return 0;
}
