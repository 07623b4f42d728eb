// A whole pass of the 2 x 150 tank battle of combat_pass.cpp with each side
// organised: platoons of four under companies of three (the six tanks
// left over stand directly under the battalion), every platoon on a path
// of three legs towards the other side. Half the platoons drive it in
// Wedge, whose placement gives their tanks conditional starts at the leg
// ends; the other half keep no formation and follow their lead tank, each
// tank on the path from its own place. Every third platoon's second node carries a
// Sprint toggle, every fifth's third node a Hold Fire toggle.
//
// An iteration is one pass on a hand-driven counter: the movement pass
// (each unit's step and events, the conditional starts they meet, every
// platoon's standing orders, the node formations of the platoons that
// follow a lead), then the detection sweep and the direct-fire pass. The
// reference, timed in the same run one round of each in turn, is the same
// pass over a twin battle without hierarchies. Before each of its passes
// the twin's units are set where the organised battle's stand, on the same
// paths, halted, moving and having fired as they are (untimed): left to
// itself the twin would drive to the first leg end and stand there for
// good, since only the hierarchy releases a halted platoon, and a standing
// battle keeps its sight lines and sees less. Both are timed in the
// thread's processor time. The pass with hierarchies should cost at most 1.10 times
// the reference and, while no lead path changes, allocate nothing;
// allocations per pass of both, the middle round's ratio and the machine's
// load average are reported beside the ratio. A pass counts as one where a lead
// path changed when any unit of the organised battle ends it on a path
// that is not what was left of its path before (longer, or leading
// elsewhere): its allocations are reported apart from the other passes',
// which should be none.
//
// Every case runs the same passes whatever the machine's speed: a fixed
// number of untimed passes first, then a fixed number timed. Left to choose
// its own counts, the library ran the battle on for as many passes as its
// trial runs took, each run starting the clock again behind the units, so
// that a busier machine timed another stage of the battle.
//
// A second case runs the same pass with order conditions evaluated as an
// AI order's phase will: every platoon tests, each pass, a Vehicle Count,
// a Distance and an Event Box through TestOrderConditions, each resolving
// its force (the platoon) anew. It should cost at most 1.20 times the same
// reference; it reports the evaluations per second of processor time spent
// in them, their own cost beside the reference's, and the allocations per
// evaluation, which should be the resolved group and nothing more.
//
// Between iterations every unit is made whole and ready again (alive,
// unsuppressed, loaded and ready) and so is every element's mark, so each
// pass fires as the first did and no platoon loses its leader for good.
#include "AllocationCount.h"
#include "BattleUpkeep.h"

#include "../tools/demo_equipment.h"
#include "../tools/demo_orders.h"
#include "../tools/demo_terrain.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyElement.h"
#include "mission/ConditionKinds.h"
#include "orders/FormationOrder.h"
#include "orders/FormationTemplateArray.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "orders/UnitOrderArray.h"
#include "platform/core/Core.h"
#include "platform/core/Random.h"
#include "platform/core/Timer.h"
#include "platform/core/Unset.h"
#include "shell/HeadlessShell.h"
#include "units/KDRUnits.h"
#include "units/UCapTurret.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitCapability.h"
#include "units/UnitRefArray.h"
#include "units/UnitWeapon.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kUnitsPerSide = 150;
constexpr int kTankType = 0;  // the demo's main battle tank: a turret and kill tables
constexpr int kPlatoonSize = 4;
constexpr int kPlatoonsPerCompany = 3;
constexpr float kMapWidth = 4000.0f;
constexpr float kMapHeight = 3000.0f;
constexpr DWORD kSprint = 0x8;
constexpr DWORD kHoldFire = 0x2;
// About the stage the library's own trial runs used to reach, once the
// platoons are well on their way; then the passes timed.
constexpr int kWarmUpPasses = 60;
constexpr int kTimedPasses = 150;

// A unit, the weapon list of its turret and its element (none in the
// reference), found once: the upkeep between passes is then only stores.
struct SReadyUnit
{
    CUnit* pUnit;
    CUnitWeaponArray* pTurretWeapons;
    CHierarchyElement* pElement;
};

void MakeReady(const SReadyUnit& ready)
{
    CUnit& unit = *ready.pUnit;
    unit.m_bDestroyed = FALSE;
    unit.m_nSuppression = 0;
    unit.m_bHoldFire = FALSE;
    MakeReady(unit.m_pWeapons);
    MakeReady(ready.pTurretWeapons);
    if (ready.pElement != nullptr)
        ready.pElement->m_bDestroyed = FALSE;
}

CNodeOrder* NewToggle(DWORD dwToggle)
{
    auto* pToggle = new CNOrdToggleOrder;
    pToggle->m_dwToggle = dwToggle;
    pToggle->m_bOn = TRUE;
    return pToggle;
}

// The shared ground and equipment, and the shell whose game clock runs.
class CGround
{
public:
    CGround()
    {
        if (!WriteAndLoadDemoLists("kdr-hierarchy", m_dir, m_db))
            return;
        m_map.SetElevationMap(demo_terrain::BuildDemoElevationMap().release());
        m_bReady = true;
    }
    ~CGround()
    {
        std::error_code ec;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }
    CGround(const CGround&) = delete;
    CGround& operator=(const CGround&) = delete;

    std::filesystem::path m_dir;
    CHeadlessShell m_shell;
    CKDRDatabase m_db;
    CKDRGameMap m_map;
    bool m_bReady = false;
};

// One platoon's place and path: its four tanks stand in a loose row
// across the way they go.
struct SPlatoonPlan
{
    float x, y;
    std::vector<float> pathX, pathY;
};

class CBattle
{
public:
    // The twin battles are drawn from the same plans.
    CBattle(CGround& ground, const std::vector<SPlatoonPlan> (&plans)[2], const std::vector<float> (&loose)[2])
        : m_ground(ground)
    {
        m_units.m_pOwnUnits = new CUnitArray;
        m_units.m_bOwnUnits = TRUE;
        m_units.m_pOpposingArrays = new TypedObArray<CUnitArray>;
        m_units.m_pOpposingArrays->Add(new CUnitArray);
        m_units.m_bOpposingUnits = TRUE;
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            CUnitArray* pArray = Array(nSide);
            const float fHeading = nSide == 0 ? 1.5708f : -1.5708f;
            for (const SPlatoonPlan& plan : plans[nSide])
            {
                for (int k = 0; k < kPlatoonSize; ++k)
                    pArray->Add(NewTank(nSide, plan.x, plan.y + 40.0f * static_cast<float>(k), fHeading));
            }
            for (size_t k = 0; k + 1 < loose[nSide].size(); k += 2)
                pArray->Add(NewTank(nSide, loose[nSide][k], loose[nSide][k + 1], fHeading));
        }
    }
    CBattle(const CBattle&) = delete;
    CBattle& operator=(const CBattle&) = delete;

    CUnitArray* Array(int nSide) { return nSide == 0 ? m_units.m_pOwnUnits : m_units.m_pOpposingArrays->GetAt(0); }
    const CUnitArray* Array(int nSide) const
    {
        return nSide == 0 ? m_units.m_pOwnUnits : m_units.m_pOpposingArrays->GetAt(0);
    }

    // Each side's battalion: companies of three platoons of four, the
    // loose tanks directly under it. Even platoons take Wedge, odd ones
    // follow their lead; both hand their paths to their units.
    void Organise(const std::vector<SPlatoonPlan> (&plans)[2])
    {
        auto* pTemplates = new CFormationTemplateArray;
        demo_orders::BuildTemplates(*pTemplates);
        m_units.m_pFormations = pTemplates;
        m_units.m_bFormations = TRUE;
        CKDRDatabase* pDb = &m_ground.m_db;
        CKDRGameMap* pMap = &m_ground.m_map;
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            auto* pBattalion = new CHierarchyArray;
            pBattalion->m_nSide = nSide;
            pBattalion->m_strName = nSide == 0 ? "Blue" : "Red";
            m_units.m_pHierarchy[nSide] = pBattalion;
            m_units.m_bHierarchy[nSide] = TRUE;
            CHierarchyCompany* pCompany = nullptr;
            int nUnit = 0;
            for (size_t p = 0; p < plans[nSide].size(); ++p)
            {
                if (p % kPlatoonsPerCompany == 0)
                {
                    pCompany = new CHierarchyCompany;
                    pCompany->m_strName.Format("Company %d-%d", nSide, static_cast<int>(p) / kPlatoonsPerCompany);
                    pCompany->m_nSide = nSide;
                    pCompany->m_bActive = TRUE;
                    pBattalion->Add(pCompany);
                }
                auto* pPlatoon = new CHierarchyPlatoon;
                pPlatoon->m_strName.Format("Platoon %d-%d", nSide, static_cast<int>(p));
                pPlatoon->m_nSide = nSide;
                pPlatoon->m_bActive = TRUE;
                for (int k = 0; k < kPlatoonSize; ++k)
                    pPlatoon->Add(NewElement(nSide, nUnit + k, k));
                pCompany->Add(pPlatoon);
                const SPlatoonPlan& plan = plans[nSide][p];
                CNodeArray path;
                for (size_t n = 0; n < plan.pathX.size(); ++n)
                    path.AddNode(plan.pathX[n], plan.pathY[n]);
                if (p % 3 == 0)
                    path.GetAt(1)->m_pOrders->Add(NewToggle(kSprint));
                if (p % 5 == 0)
                    path.GetAt(2)->m_pOrders->Add(NewToggle(kHoldFire));
                pPlatoon->m_pPath->RemoveAll();
                pPlatoon->m_pPath->AppendFrom(path);
                if (p % 2 == 0)
                {
                    pPlatoon->SetFormationByName("Wedge", &m_units, pMap, pDb);
                }
                else
                {
                    // Each tank, the lead too, takes the path from its own
                    // place; the platoon follows its lead's nodes.
                    pPlatoon->ExecutePath(&m_units, pMap, pDb, kUnsetFloat, kUnsetFloat, FALSE);
                }
                nUnit += kPlatoonSize;
            }
            for (; nUnit < Array(nSide)->GetSize(); ++nUnit)
                pBattalion->Add(NewElement(nSide, nUnit, kUnset));
        }
    }

    // The units stand where the twin's stand, on the same paths, halted,
    // moving and having fired as they are: each reference pass starts from
    // the organised battle as it stands.
    void MirrorStateOf(const CBattle& twin)
    {
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            CUnitArray* pOwn = Array(nSide);
            const CUnitArray* pTwin = twin.Array(nSide);
            for (int i = 0; i < pOwn->GetSize() && i < pTwin->GetSize(); ++i)
            {
                CUnit& unit = *pOwn->GetAt(i);
                const CUnit& other = *pTwin->GetAt(i);
                unit.m_pPath->RemoveAll();
                unit.m_pPath->AppendFrom(*other.m_pPath);
                unit.m_fX = other.m_fX;
                unit.m_fY = other.m_fY;
                unit.m_fPrevX = other.m_fPrevX;
                unit.m_fPrevY = other.m_fPrevY;
                unit.m_fHeading = other.m_fHeading;
                unit.m_fSpeed = other.m_fSpeed;
                unit.m_bStopped = other.m_bStopped;
                unit.m_bSprint = other.m_bSprint;
                unit.m_nMoveDelay = other.m_nMoveDelay;
                unit.m_bDefilade = other.m_bDefilade;
                unit.m_nDefiladeTime = other.m_nDefiladeTime;
                unit.m_moveLastTick = other.m_moveLastTick;
                unit.m_moveRemainderMs = other.m_moveRemainderMs;
                unit.m_nShotUnit = other.m_nShotUnit;
                unit.m_nShotArray = other.m_nShotArray;
                unit.m_nShotKind = other.m_nShotKind;
                unit.m_nShotLineTime = other.m_nShotLineTime;
            }
        }
    }

    // The clock runs for every unit from now on.
    void Start(DWORD dwTick)
    {
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            CUnitArray* pArray = Array(nSide);
            for (int i = 0; i < pArray->GetSize(); ++i)
            {
                CUnit* pUnit = pArray->GetAt(i);
                pUnit->m_nMoveDelay = 0;
                pUnit->StartClock(dwTick, &m_ground.m_db);
                auto* pTurret = dynamic_cast<CUCapTurret*>(pUnit->FindCapability(VCAP_TURRET));
                m_ready.push_back({pUnit, pTurret != nullptr ? pTurret->GetWeapons() : nullptr, ElementOf(nSide, i)});
            }
        }
    }

    void Pass()
    {
        for (const SReadyUnit& ready : m_ready)
            MakeReady(ready);
        m_units.MoveAll(&m_ground.m_map, &m_ground.m_db, nullptr, nullptr, kUnset, kUnset, kUnset, nullptr);
        CUnitRefArray* pFirst = nullptr;
        CUnitRefArray* pSecond = nullptr;
        m_units.ResetContactLists(pFirst, pSecond);
        m_units.DetectAll(&m_ground.m_map, &m_ground.m_db, nullptr, 1.0f);
        m_units.DirectFirePass(&m_ground.m_map, &m_ground.m_db, nullptr, nullptr);
    }

    // Every platoon's three conditions: at least two live tanks, within
    // 300 m of its path's end, at least one tank in the 400 m square there.
    void AddConditions()
    {
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            CHierarchyArray* pBattalion = m_units.m_pHierarchy[nSide];
            for (int c = 0; c < pBattalion->GetSize(); ++c)
            {
                auto* pCompany = dynamic_cast<CHierarchyCompany*>(pBattalion->GetChild(c));
                for (int p = 0; pCompany != nullptr && p < pCompany->GetSize(); ++p)
                {
                    auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(pCompany->GetChild(p));
                    if (pPlatoon == nullptr || pPlatoon->GetLevel() != HIERARCHY_PLATOON)
                        continue;
                    const CNode* pEnd = pPlatoon->m_pPath->GetAt(pPlatoon->m_pPath->GetSize() - 1);
                    auto pConditions = std::make_unique<CConditionArray>();
                    auto* pCount = new CConditionVehicleCount;
                    pCount->m_nThreshold = 2;
                    pConditions->Add(pCount);
                    auto* pDistance = new CConditionDistance;
                    pDistance->m_fX = pEnd->m_fX;
                    pDistance->m_fY = pEnd->m_fY;
                    pDistance->m_fDistance = 30.0f;
                    pDistance->m_dwRelation = RELATION_LESS;
                    pConditions->Add(pDistance);
                    auto* pBox = new CConditionEventBox;
                    pBox->m_strForceName = pPlatoon->m_strName;
                    pBox->m_nX1 = static_cast<int>(pEnd->m_fX) - 200;
                    pBox->m_nY1 = static_cast<int>(pEnd->m_fY) - 200;
                    pBox->m_nX2 = static_cast<int>(pEnd->m_fX) + 200;
                    pBox->m_nY2 = static_cast<int>(pEnd->m_fY) + 200;
                    pBox->m_nThreshold = 1;
                    pBox->m_dwRelation = RELATION_GREATER | RELATION_EQUAL;
                    pConditions->Add(pBox);
                    m_conditions.push_back({pPlatoon, std::move(pConditions)});
                }
            }
        }
    }

    // Every platoon tests its conditions; how many were evaluated and how
    // many fired.
    int EvaluateConditions(int& nFired)
    {
        int nEvaluated = 0;
        for (SPlatoonConditions& entry : m_conditions)
        {
            const DWORD dwFired = entry.pConditions->TestOrderConditions(nullptr, entry.pPlatoon, &m_units, nullptr,
                                                                         &m_ground.m_db, &m_ground.m_map, nullptr,
                                                                         FALSE);
            nFired += dwFired != 0 ? 1 : 0;
            nEvaluated += entry.pConditions->GetSize();
        }
        return nEvaluated;
    }

    // How many contacts the units hold after a pass: the twins cost alike
    // only while they see alike, so both figures are reported.
    long long CountContacts() const
    {
        long long n = 0;
        for (const SReadyUnit& ready : m_ready)
            n += ready.pUnit->m_pContacts != nullptr ? ready.pUnit->m_pContacts->GetSize() : 0;
        return n;
    }

    // Where every unit's path leads and how long it is, kept so that
    // HasNewPaths can tell after a pass whether any unit took a new path.
    void NotePaths()
    {
        m_paths.resize(m_ready.size());
        for (size_t i = 0; i < m_ready.size(); ++i)
            m_paths[i] = PathEnd(*m_ready[i].pUnit->m_pPath);
    }

    // Whether any unit's path is now longer than at NotePaths or leads
    // elsewhere: a lead that changed hands or took a new path, a platoon on
    // to its next leg. A path that only lost the nodes its unit passed is
    // the same path.
    bool HasNewPaths() const
    {
        for (size_t i = 0; i < m_ready.size() && i < m_paths.size(); ++i)
        {
            const SPathEnd now = PathEnd(*m_ready[i].pUnit->m_pPath);
            const SPathEnd& before = m_paths[i];
            if (now.nSize > before.nSize || now.x != before.x || now.y != before.y)
                return true;
        }
        return false;
    }

    // What the set-up gave: units with a path that leads on, conditional
    // starts in the platoons' standing orders.
    int CountMoving() const
    {
        int n = 0;
        for (const SReadyUnit& ready : m_ready)
            n += ready.pUnit->m_pPath->GetSize() > 1 ? 1 : 0;
        return n;
    }

private:
    CUnit* NewTank(int nSide, float x, float y, float fHeading)
    {
        return NewStandingUnit(m_ground.m_db, kTankType, nSide, x, y, fHeading, FALSE);
    }

    CHierarchyElement* NewElement(int nSide, int nUnit, int nIndex)
    {
        auto* pElement = new CHierarchyElement;
        pElement->m_nUnit = nUnit;
        pElement->m_nArray = 0;
        pElement->m_strName.Format("Tank %d-%d", nSide, nUnit);
        pElement->m_nIndex = nIndex;
        pElement->m_bPlatoonLeader = nIndex >= 0;
        pElement->m_bLeader = nIndex == 0;
        m_elements[nSide].resize(static_cast<size_t>(std::max(nUnit + 1, static_cast<int>(m_elements[nSide].size()))));
        m_elements[nSide][static_cast<size_t>(nUnit)] = pElement;
        return pElement;
    }

    CHierarchyElement* ElementOf(int nSide, int nUnit) const
    {
        const auto& elements = m_elements[nSide];
        return static_cast<size_t>(nUnit) < elements.size() ? elements[static_cast<size_t>(nUnit)] : nullptr;
    }

    struct SPathEnd
    {
        int nSize;
        float x, y;
    };
    static SPathEnd PathEnd(const CNodeArray& path)
    {
        const CNode* pLast = path.GetSize() > 0 ? path.GetAt(path.GetSize() - 1) : nullptr;
        return pLast != nullptr ? SPathEnd{path.GetSize(), pLast->m_fX, pLast->m_fY} : SPathEnd{path.GetSize(), 0.0f, 0.0f};
    }

    struct SPlatoonConditions
    {
        CHierarchyPlatoon* pPlatoon;
        std::unique_ptr<CConditionArray> pConditions;
    };

    CGround& m_ground;
    CKDRUnits m_units;
    std::vector<SPlatoonConditions> m_conditions;
    std::vector<SReadyUnit> m_ready;
    std::vector<SPathEnd> m_paths;
    std::vector<CHierarchyElement*> m_elements[2];
};

// The timed passes, each in a function of its own (never in line, never
// folded into the other), so that a profile under callgrind gives each its
// own inclusive count and the ratio of instructions beside the timed one.
[[gnu::noipa]] void ReferencePass(CBattle& battle) { battle.Pass(); }
[[gnu::noipa]] void OrganisedPass(CBattle& battle) { battle.Pass(); }

// Processor time of this thread, in nanoseconds.
double ThreadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The middle value (the mean of the two middle ones for an even count), or
// 0 for none.
double Median(std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t k = values.size() / 2;
    return values.size() % 2 == 1 ? values[k] : (values[k - 1] + values[k]) / 2.0;
}

// One round's two passes, each battle's processor time and allocations.
struct SRoundCost
{
    double referenceNs = 0.0;
    double organisedNs = 0.0;
    long long referenceAllocations = 0;
    long long organisedAllocations = 0;
};

// The reference's pass, then the organised battle's.
SRoundCost TimeRound(CBattle& reference, CBattle& organised)
{
    SRoundCost cost;
    auto timed = [](void (*pass)(CBattle&), CBattle& battle, double& ns, long long& allocations)
    {
        const long long a0 = g_allocations.load();
        const double t0 = ThreadNs();
        pass(battle);
        ns = ThreadNs() - t0;
        allocations = g_allocations.load() - a0;
    };
    timed(ReferencePass, reference, cost.referenceNs, cost.referenceAllocations);
    timed(OrganisedPass, organised, cost.organisedNs, cost.organisedAllocations);
    return cost;
}

float Clamp(float v, float fMax) { return std::min(std::max(v, 10.0f), fMax - 10.0f); }

// The own side in the west third heading east, the other in the east third
// heading west, in loose rows as in the combat pass; each platoon's path
// goes three legs of 300 m towards the other side, the middle one slanting.
struct SPlans
{
    std::vector<SPlatoonPlan> platoons[2];
    std::vector<float> loose[2];

    SPlans()
    {
        std::mt19937 rng(26);
        std::uniform_real_distribution<float> west(700.0f, 1500.0f);
        std::uniform_real_distribution<float> east(2500.0f, 3300.0f);
        std::uniform_real_distribution<float> north(600.0f, 2280.0f);
        const int nPlatoons = kUnitsPerSide / (kPlatoonSize * kPlatoonsPerCompany) * kPlatoonsPerCompany;
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            const float fAhead = nSide == 0 ? 300.0f : -300.0f;
            for (int p = 0; p < nPlatoons; ++p)
            {
                SPlatoonPlan plan;
                plan.x = nSide == 0 ? west(rng) : east(rng);
                plan.y = north(rng);
                const float fSlant = (p % 2 == 0 ? 1.0f : -1.0f) * 100.0f;
                const float dx[] = {0.0f, fAhead, 2.0f * fAhead, 3.0f * fAhead};
                const float dy[] = {0.0f, 0.0f, fSlant, fSlant};
                for (int n = 0; n < 4; ++n)
                {
                    plan.pathX.push_back(Clamp(plan.x + dx[n], kMapWidth));
                    plan.pathY.push_back(Clamp(plan.y + dy[n], kMapHeight));
                }
                platoons[nSide].push_back(plan);
            }
            for (int k = nPlatoons * kPlatoonSize; k < kUnitsPerSide; ++k)
            {
                loose[nSide].push_back(nSide == 0 ? west(rng) : east(rng));
                loose[nSide].push_back(north(rng));
            }
        }
    }
};

struct SWorld
{
    CGround ground;
    SPlans plans;
    std::unique_ptr<CBattle> pOrganised;
    std::unique_ptr<CBattle> pConditioned;
    std::unique_ptr<CBattle> pReference;
    bool bReady = false;

    SWorld()
    {
        if (!ground.m_bReady)
            return;
        SetManualTime(1000);
        SRand(26);
        // Out of deployment first, so the formations send the tanks on
        // their way rather than putting them down at their places.
        const DWORD dwTick = ground.m_shell.StartClock();
        pOrganised = std::make_unique<CBattle>(ground, plans.platoons, plans.loose);
        pOrganised->Organise(plans.platoons);
        pConditioned = std::make_unique<CBattle>(ground, plans.platoons, plans.loose);
        pConditioned->Organise(plans.platoons);
        pConditioned->AddConditions();
        pReference = std::make_unique<CBattle>(ground, plans.platoons, plans.loose);
        pReference->MirrorStateOf(*pOrganised);
        pOrganised->Start(dwTick);
        pConditioned->Start(dwTick);
        pReference->Start(dwTick);
        bReady = pOrganised->CountMoving() > kUnitsPerSide;
    }
};

SWorld& World()
{
    static SWorld world;
    return world;
}

void BM_HierarchyPass(benchmark::State& state)
{
    SWorld& world = World();
    if (!world.bReady)
    {
        state.SkipWithError("the demo equipment did not load or the platoons did not move off");
        return;
    }
    CBattle& organised = *world.pOrganised;
    CBattle& reference = *world.pReference;
    SetManualTime(1000);
    SRand(26);
    // The first passes grow the lists and set the platoons on their way.
    for (int i = 0; i < kWarmUpPasses; ++i)
    {
        AdvanceManualTime(100);
        reference.MirrorStateOf(organised);
        reference.Pass();
        organised.Pass();
    }

    long long passes = 0;
    double referenceNs = 0.0;
    double organisedNs = 0.0;
    long long referenceAllocations = 0;
    long long organisedAllocations = 0;
    long long newPathPasses = 0;
    long long newPathAllocations = 0;
    long long referenceContacts = 0;
    long long organisedContacts = 0;
    std::vector<double> roundRatios;
    roundRatios.reserve(kTimedPasses);
    for (auto _ : state)
    {
        AdvanceManualTime(100);
        reference.MirrorStateOf(organised);
        organised.NotePaths();
        const SRoundCost cost = TimeRound(reference, organised);
        referenceNs += cost.referenceNs;
        organisedNs += cost.organisedNs;
        referenceAllocations += cost.referenceAllocations;
        organisedAllocations += cost.organisedAllocations;
        if (cost.referenceNs > 0.0)
            roundRatios.push_back(cost.organisedNs / cost.referenceNs);
        if (organised.HasNewPaths())
        {
            ++newPathPasses;
            newPathAllocations += cost.organisedAllocations;
        }
        referenceContacts += reference.CountContacts();
        organisedContacts += organised.CountContacts();
        ++passes;
    }
    UseRealTime();

    const double n = passes > 0 ? static_cast<double>(passes) : 1.0;
    const double nsPerPass = organisedNs / n;
    const double referenceNsPerPass = referenceNs / n;
    state.counters["passes_per_s"] = nsPerPass > 0.0 ? 1e9 / nsPerPass : 0.0;
    state.counters["reference_passes_per_s"] = referenceNsPerPass > 0.0 ? 1e9 / referenceNsPerPass : 0.0;
    state.counters["pass_over_reference"] = referenceNsPerPass > 0.0 ? nsPerPass / referenceNsPerPass : 0.0;
    // The middle round's ratio: a burst of the machine's other work in a
    // few rounds moves it much less than the ratio of the sums, which ran
    // from 0.97 to 1.14 over runs of the same passes at load 6 while this
    // stayed within 1.02 and 1.03.
    state.counters["median_round_over_reference"] = Median(roundRatios);
    state.counters["allocs_per_pass"] = static_cast<double>(organisedAllocations) / n;
    state.counters["reference_allocs_per_pass"] = static_cast<double>(referenceAllocations) / n;
    // The passes where a lead path changed, and the allocations of the
    // others, which should be none.
    state.counters["new_lead_path_passes"] = static_cast<double>(newPathPasses);
    state.counters["allocs_per_new_lead_path_pass"] =
        newPathPasses > 0 ? static_cast<double>(newPathAllocations) / static_cast<double>(newPathPasses) : 0.0;
    state.counters["allocs_per_same_lead_path_pass"] =
        passes > newPathPasses ? static_cast<double>(organisedAllocations - newPathAllocations) /
                                     static_cast<double>(passes - newPathPasses)
                               : 0.0;
    state.counters["contacts_per_pass"] = static_cast<double>(organisedContacts) / n;
    state.counters["reference_contacts_per_pass"] = static_cast<double>(referenceContacts) / n;
    double load[1] = {0.0};
    state.counters["load_average_1min"] = getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

void BM_HierarchyPassWithOrderConditions(benchmark::State& state)
{
    SWorld& world = World();
    if (!world.bReady)
    {
        state.SkipWithError("the demo equipment did not load or the platoons did not move off");
        return;
    }
    CBattle& conditioned = *world.pConditioned;
    CBattle& reference = *world.pReference;
    SetManualTime(1000);
    SRand(26);
    int nFired = 0;
    for (int i = 0; i < kWarmUpPasses; ++i)
    {
        AdvanceManualTime(100);
        reference.MirrorStateOf(conditioned);
        reference.Pass();
        conditioned.Pass();
        conditioned.EvaluateConditions(nFired);
    }
    nFired = 0;

    long long passes = 0;
    long long evaluations = 0;
    double referenceNs = 0.0;
    double passNs = 0.0;
    double conditionNs = 0.0;
    long long referenceAllocations = 0;
    long long passAllocations = 0;
    long long conditionAllocations = 0;
    std::vector<double> roundRatios;
    roundRatios.reserve(kTimedPasses);
    for (auto _ : state)
    {
        AdvanceManualTime(100);
        reference.MirrorStateOf(conditioned);
        const SRoundCost cost = TimeRound(reference, conditioned);
        const long long a0 = g_allocations.load();
        const double t0 = ThreadNs();
        evaluations += conditioned.EvaluateConditions(nFired);
        const double t1 = ThreadNs();
        const long long a1 = g_allocations.load();
        referenceNs += cost.referenceNs;
        passNs += cost.organisedNs;
        conditionNs += t1 - t0;
        referenceAllocations += cost.referenceAllocations;
        passAllocations += cost.organisedAllocations;
        conditionAllocations += a1 - a0;
        if (cost.referenceNs > 0.0)
            roundRatios.push_back((cost.organisedNs + t1 - t0) / cost.referenceNs);
        ++passes;
    }
    UseRealTime();

    const double n = passes > 0 ? static_cast<double>(passes) : 1.0;
    const double e = evaluations > 0 ? static_cast<double>(evaluations) : 1.0;
    const double nsPerPass = (passNs + conditionNs) / n;
    const double referenceNsPerPass = referenceNs / n;
    state.counters["pass_over_reference"] = referenceNsPerPass > 0.0 ? nsPerPass / referenceNsPerPass : 0.0;
    state.counters["median_round_over_reference"] = Median(roundRatios);
    state.counters["evaluations_per_s"] = conditionNs > 0.0 ? e * 1e9 / conditionNs : 0.0;
    // The conditions' own share beside the pass's: what they add to the ratio.
    state.counters["conditions_over_reference"] = referenceNs > 0.0 ? conditionNs / referenceNs : 0.0;
    state.counters["pass_only_over_reference"] = referenceNs > 0.0 ? passNs / referenceNs : 0.0;
    state.counters["allocs_per_evaluation"] = static_cast<double>(conditionAllocations) / e;
    state.counters["allocs_per_pass"] = static_cast<double>(passAllocations + conditionAllocations) / n;
    state.counters["reference_allocs_per_pass"] = static_cast<double>(referenceAllocations) / n;
    state.counters["platoons_fired"] = static_cast<double>(nFired) / n;
    double load[1] = {0.0};
    state.counters["load_average_1min"] = getloadavg(load, 1) == 1 ? load[0] : -1.0;
}
}  // namespace

BENCHMARK(BM_HierarchyPass)->Unit(benchmark::kMillisecond)->Iterations(kTimedPasses);
BENCHMARK(BM_HierarchyPassWithOrderConditions)->Unit(benchmark::kMillisecond)->Iterations(kTimedPasses);
