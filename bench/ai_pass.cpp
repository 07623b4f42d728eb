// The AI orders' share of a pass: 2 x 150 tanks on the demo's ground (as in
// combat_pass.cpp), in platoons of five, each platoon running a bench
// script: an AI order whose one phase never ends and whose step order is a
// phase order gated by a Distance and a Vehicle Count condition (both
// met), which hands an orient order and a suppress order down to the
// platoon through two hierarchy orders. An iteration is every platoon's
// per-tick order update under a hand-driven counter.
//
// The same run times the detection sweep (DetectAll, after emptying the
// contact lists) on the same units, one round of each in turn, both in the
// thread's processor time; the figure is the ratio of the two (goal: the
// AI pass at most 0.1 of the detection pass), beside the load average.
// Allocations are counted from the second pass on: every hierarchy order
// resolves its force into a group of its own each pass (a view that
// borrows the platoons), so that is what a pass may allocate.
#include "AllocationCount.h"
#include "BattleUpkeep.h"

#include "../tools/demo_terrain.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "database/KDRDatabase.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "mission/ConditionArray.h"
#include "mission/ConditionKinds.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"
#include "platform/core/Core.h"
#include "platform/core/Random.h"
#include "platform/core/Timer.h"
#include "shell/HeadlessShell.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitCapability.h"
#include "units/UnitRefArray.h"
#include "units/UnitWeapon.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>

namespace
{
constexpr int kTankType = 0;
constexpr int kPlatoonSize = 5;

CUOrdAIHierarchyOrder* HandDown(CUnitOrder* pOrder, const char* item)
{
    auto* pHierarchyOrder = new CUOrdAIHierarchyOrder;
    delete pHierarchyOrder->m_pContained;
    pHierarchyOrder->m_pContained = pOrder;
    pHierarchyOrder->m_dwContainedType = pOrder->GetOrderType();
    pHierarchyOrder->m_astrDataNames.Add(item);
    return pHierarchyOrder;
}

// The bench script, facing and suppressing the other side's centre.
CUOrdAIOrder* BenchScript(int nSide)
{
    const float fTargetX = nSide == 0 ? 2900.0f : 1100.0f;
    const float fTargetY = 1500.0f;
    auto* pOrder = new CUOrdAIOrder;
    pOrder->m_strName = "Bench Script";
    auto* pObjective = new CUOrdAIOrderDataObjective;
    pObjective->m_strName = "Enemy Centre";
    pObjective->m_nLeft = static_cast<int>(fTargetX) - 100;
    pObjective->m_nRight = static_cast<int>(fTargetX) + 100;
    pObjective->m_nTop = static_cast<int>(fTargetY) - 100;
    pObjective->m_nBottom = static_cast<int>(fTargetY) + 100;
    pObjective->m_bCalculated = TRUE;
    pOrder->m_pData->Add(pObjective);

    auto* pPhase = new CUOrdAIOrderPhase;
    pPhase->m_strName = "Hold";
    auto* pNever = new CConditionDistance;  // within a metre of a point nobody reaches
    pNever->m_fX = -5000.0f;
    pNever->m_fY = -5000.0f;
    pNever->m_dwRelation = RELATION_LESS;
    pNever->m_fDistance = 0.1f;
    pPhase->m_pConditions->Add(pNever);

    auto* pGate = new CUOrdAIOrderPhaseOrder;
    auto* pInRange = new CConditionDistance;
    pInRange->m_astrDataNames.Add("Enemy Centre");
    pInRange->m_dwRelation = RELATION_LESS | RELATION_EQUAL;
    pInRange->m_fDistance = 400.0f;  // tens of metres
    pGate->m_pConditions->Add(pInRange);
    auto* pStrong = new CConditionVehicleCount;
    pStrong->m_nThreshold = 1;
    pGate->m_pConditions->Add(pStrong);
    auto* pOrient = new CUOrdOrientDirection;
    pGate->m_pOrders->Add(HandDown(pOrient, "Enemy Centre"));
    auto* pSuppress = new CUOrdSuppress;
    pSuppress->m_fTargetX = fTargetX;
    pSuppress->m_fTargetY = fTargetY;
    pSuppress->m_fRange = 150.0f;
    pGate->m_pOrders->Add(HandDown(pSuppress, "Enemy Centre"));
    pPhase->m_pStepOrders->Add(pGate);
    pOrder->m_pPhases->Add(pPhase);
    return pOrder;
}

class CAIBattle
{
public:
    explicit CAIBattle(int nUnitsPerSide)
    {
        if (!WriteAndLoadDemoLists("kdr-aipass", m_dir, m_db))
            return;
        m_map.SetElevationMap(demo_terrain::BuildDemoElevationMap().release());
        std::mt19937 rng(26);
        std::uniform_real_distribution<float> west(700.0f, 1500.0f);
        std::uniform_real_distribution<float> east(2500.0f, 3300.0f);
        std::uniform_real_distribution<float> north(600.0f, 2400.0f);
        m_units.m_pOwnUnits = new CUnitArray;
        m_units.m_bOwnUnits = TRUE;
        m_units.m_pOpposingArrays = new TypedObArray<CUnitArray>;
        m_units.m_pOpposingArrays->Add(new CUnitArray);
        m_units.m_bOpposingUnits = TRUE;
        for (int i = 0; i < nUnitsPerSide; ++i)
        {
            m_units.m_pOwnUnits->Add(NewTank(0, west(rng), north(rng), 1.5708f));
            m_units.m_pOpposingArrays->GetAt(0)->Add(NewTank(1, east(rng), north(rng), -1.5708f));
        }
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            auto* pSide = new CHierarchyArray;
            pSide->m_nSide = nSide;
            for (int nFirst = 0; nFirst + kPlatoonSize <= nUnitsPerSide; nFirst += kPlatoonSize)
            {
                auto* pPlatoon = new CHierarchyPlatoon;
                pPlatoon->m_strName.Format("Side %d Platoon %d", nSide, nFirst / kPlatoonSize + 1);
                pPlatoon->m_nSide = nSide;
                for (int k = 0; k < kPlatoonSize; ++k)
                {
                    auto* pElement = new CHierarchyElement;
                    pElement->m_strName.Format("%s Tank %d", pPlatoon->m_strName.GetString(), k + 1);
                    pElement->m_nUnit = nFirst + k;
                    pElement->m_nArray = 0;
                    pElement->m_nIndex = k;
                    pElement->m_bPlatoonLeader = TRUE;
                    pElement->m_bLeader = k == 0;
                    pPlatoon->Add(pElement);
                }
                std::unique_ptr<CUOrdAIOrder> pScript(BenchScript(nSide));
                pPlatoon->m_pOrders->SetAIOrder(pScript.get());
                pSide->Add(pPlatoon);
            }
            m_units.m_pHierarchy[nSide] = pSide;
            m_units.m_bHierarchy[nSide] = TRUE;
        }
        m_shell.StartClock();
        m_bReady = true;
    }
    ~CAIBattle()
    {
        std::error_code ec;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }
    CAIBattle(const CAIBattle&) = delete;
    CAIBattle& operator=(const CAIBattle&) = delete;

    bool IsReady() const { return m_bReady; }

    void AIPass()
    {
        const long long nAllocations = g_allocations.load();
        AdvanceManualTime(100);
        for (CHierarchyArray* pSide : {m_units.m_pHierarchy[0], m_units.m_pHierarchy[1]})
        {
            for (int i = 0; i < pSide->GetSize(); ++i)
            {
                auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(pSide->GetChild(i));
                if (pPlatoon != nullptr)
                    pPlatoon->m_pOrders->UpdateOrders(pPlatoon, &m_units, &m_map, &m_db, nullptr, nullptr);
            }
        }
        if (m_nPasses++ > 0)
            m_nAllocationsAfterFirst += g_allocations.load() - nAllocations;
    }

    void Detect()
    {
        CUnitRefArray* pFirst = nullptr;
        CUnitRefArray* pSecond = nullptr;
        m_units.ResetContactLists(pFirst, pSecond);
        m_units.DetectAll(&m_map, &m_db, nullptr, 1.0f);
    }

    double AllocationsPerPass() const
    {
        return m_nPasses > 1 ? static_cast<double>(m_nAllocationsAfterFirst) / static_cast<double>(m_nPasses - 1)
                             : 0.0;
    }

    // The contacts the last detection sweep listed (the sweep really
    // detects) and the units suppressing an area (the scripts really hand
    // their suppress order down); both counted after the timing.
    int Contacts() const
    {
        int n = 0;
        for (const CUnitRefArray* pList : m_units.m_pContacts)
            n += pList != nullptr ? pList->GetSize() : 0;
        return n;
    }
    int SuppressingUnits() const
    {
        int n = 0;
        for (const CUnitArray* pArray : {m_units.m_pOwnUnits, m_units.m_pOpposingArrays->GetAt(0)})
        {
            for (int i = 0; i < pArray->GetSize(); ++i)
                n += pArray->GetAt(i) != nullptr && pArray->GetAt(i)->m_bSuppressArea ? 1 : 0;
        }
        return n;
    }

    // The platoons still running their script (none may have dropped it).
    int RunningScripts() const
    {
        int n = 0;
        for (CHierarchyArray* pSide : {m_units.m_pHierarchy[0], m_units.m_pHierarchy[1]})
        {
            for (int i = 0; i < pSide->GetSize(); ++i)
            {
                auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(pSide->GetChild(i));
                n += pPlatoon != nullptr && pPlatoon->m_pOrders->GetAIOrder() != nullptr ? 1 : 0;
            }
        }
        return n;
    }

private:
    CUnit* NewTank(int nSide, float x, float y, float fHeading)
    {
        return NewStandingUnit(m_db, kTankType, nSide, x, y, fHeading, nSide != 0);
    }

    std::filesystem::path m_dir;
    CHeadlessShell m_shell;
    CKDRDatabase m_db;
    CKDRGameMap m_map;
    CKDRUnits m_units;
    long long m_nPasses = 0;
    long long m_nAllocationsAfterFirst = 0;
    bool m_bReady = false;
};

double ThreadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

void BM_AIOrderPass(benchmark::State& state)
{
    static std::unique_ptr<CAIBattle> s_pBattle;
    static int s_nUnits = 0;
    const int nUnits = static_cast<int>(state.range(0));
    if (s_pBattle == nullptr || s_nUnits != nUnits)
    {
        s_pBattle.reset();
        SetManualTime(1000);
        SRand(26);
        s_pBattle = std::make_unique<CAIBattle>(nUnits);
        s_nUnits = nUnits;
        if (s_pBattle->IsReady())
        {
            s_pBattle->Detect();
            s_pBattle->AIPass();
        }
    }
    if (!s_pBattle->IsReady())
    {
        state.SkipWithError("the demo equipment did not load");
        return;
    }
    CAIBattle& battle = *s_pBattle;
    if (!IsManualTime())
        SetManualTime(1000);
    long long passes = 0;
    double aiNs = 0.0;
    double detectNs = 0.0;
    for (auto _ : state)
    {
        const double t0 = ThreadNs();
        battle.Detect();
        const double t1 = ThreadNs();
        battle.AIPass();
        const double t2 = ThreadNs();
        detectNs += t1 - t0;
        aiNs += t2 - t1;
        ++passes;
    }
    const double aiPerPass = passes > 0 ? aiNs / static_cast<double>(passes) : 0.0;
    const double detectPerPass = passes > 0 ? detectNs / static_cast<double>(passes) : 0.0;
    state.counters["ai_pass_ms"] = aiPerPass * 1e-6;
    state.counters["detect_pass_ms"] = detectPerPass * 1e-6;
    state.counters["ai_over_detect"] = detectPerPass > 0.0 ? aiPerPass / detectPerPass : 0.0;
    state.counters["allocs_per_pass"] = battle.AllocationsPerPass();
    state.counters["running_scripts"] = static_cast<double>(battle.RunningScripts());
    state.counters["contacts"] = static_cast<double>(battle.Contacts());
    state.counters["suppressing_units"] = static_cast<double>(battle.SuppressingUnits());
    double load[1] = {0.0};
    state.counters["load_average_1min"] = getloadavg(load, 1) == 1 ? load[0] : -1.0;
}
}  // namespace

// Tanks per side.
BENCHMARK(BM_AIOrderPass)->Arg(150)->Unit(benchmark::kMillisecond);
