// AI orders run as read: an order set through its Serialize (a "*.sop"
// file), which also serves as the library of orders handed down; each AI
// order in it is given to a platoon of a small headless mission (a company
// of two platoons per side on a flat map, the clock running), started and
// updated for 30 passes, the order set's per-pass step run beside it. Every
// pass must return; nothing may leak.

#include "FuzzSupport.h"
#include "SmallMap.h"
#include "ai/UOrdAIOrder.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyElement.h"
#include "orders/UnitOrderArray.h"
#include "shell/HeadlessShell.h"
#include "units/KDRUnits.h"

#include <memory>

namespace
{
constexpr int kPasses = 30;

CHierarchyPlatoon* MakePlatoon(const char* name, int nSide)
{
    auto* pPlatoon = new CHierarchyPlatoon;
    pPlatoon->m_strName = name;
    pPlatoon->m_nSide = nSide;
    for (int i = 0; i < 2; ++i)
    {
        auto* pElement = new CHierarchyElement;
        pElement->m_strName.Format("%s %d", name, i + 1);
        pElement->m_nUnit = i;
        pPlatoon->Add(pElement);
    }
    return pPlatoon;
}

// Side 0 "A Company" ("1st Tank", "2nd Tank"), side 1 "Saddle Company"
// ("Red Tank", "Red Mech").
void BuildSides(CKDRUnits& units)
{
    const char* const names[2][3] = {{"A Company", "1st Tank", "2nd Tank"},
                                     {"Saddle Company", "Red Tank", "Red Mech"}};
    for (int nSide = 0; nSide < 2; ++nSide)
    {
        auto* pCompany = new CHierarchyCompany;
        pCompany->m_strName = names[nSide][0];
        pCompany->m_nSide = nSide;
        pCompany->Add(MakePlatoon(names[nSide][1], nSide));
        pCompany->Add(MakePlatoon(names[nSide][2], nSide));
        auto* pSide = new CHierarchyArray;
        pSide->m_nSide = nSide;
        pSide->Add(pCompany);
        units.m_pHierarchy[nSide] = pSide;
        units.m_bHierarchy[nSide] = TRUE;
    }
}

void RunOrder(const CUOrdAIOrder& order, CUnitOrderArray* pLibrary, int nSide)
{
    CHeadlessShell shell;
    shell.StartClock();
    CKDRUnits units;
    BuildSides(units);
    delete units.m_pSOP;
    units.m_pSOP = pLibrary;
    units.m_bSOP = TRUE;
    CKDRGameMap* pMap = fuzz::SmallDrawnMap();
    CHierarchyPlatoon* pPlatoon = units.FindElementByName(nSide == 0 ? "1st Tank" : "Red Tank");
    pPlatoon->SetAIOrder(&order, &units, pMap, nullptr, nullptr, nullptr);
    for (int nPass = 0; nPass < kPasses; ++nPass)
    {
        CUOrdAIOrder* pRunning = pPlatoon->m_pOrders->GetAIOrder();
        if (pRunning == nullptr)
            break;
        if (pRunning->Update(pPlatoon, &units, pMap, nullptr, nullptr, nullptr) == 0)
            pPlatoon->m_pOrders->RemoveAIOrders();
    }
    // The library is the caller's.
    units.m_pSOP = nullptr;
    units.m_bSOP = FALSE;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto pOrders = std::make_unique<CUnitOrderArray>();
    bool loaded = false;
    fuzz::ReadArchive(data, size,
                      [&](CArchive& ar)
                      {
                          pOrders->Serialize(ar);
                          loaded = true;
                      });
    if (!loaded)
        return 0;
    for (int i = 0; i < pOrders->GetSize(); ++i)
    {
        const auto* pOrder = dynamic_cast<const CUOrdAIOrder*>(pOrders->GetAt(i));
        if (pOrder == nullptr)
            continue;
        // Once for each side: the computer's elements take what the
        // player's refuse.
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            const std::unique_ptr<CUOrdAIOrder> pCopy(pOrder->CopyForEdit());
            RunOrder(*pCopy, pOrders.get(), nSide);
        }
    }
    return 0;
}
