// The operations order ("*.ord"): three archive strings; what loads is
// written back.

#include "FuzzSupport.h"
#include "orders/Order.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    COrder order;
    bool loaded = false;
    fuzz::ReadArchive(data, size,
                      [&](CArchive& ar)
                      {
                          order.Serialize(ar);
                          loaded = true;
                      });
    if (loaded)
        fuzz::WriteBack(order);
    return 0;
}
