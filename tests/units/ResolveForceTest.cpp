// The group a force stands for: a division's groups chosen by the force
// kind bits, a named platoon or company, a side's hierarchy, the fallback
// element; the role filter; the view that borrows what a copy copies; and
// that the units component's own hierarchies never change.

#include "MountTestSupport.h"

#include "ai/ForceView.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyElement.h"
#include "units/KDRUnits.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

namespace
{
CHierarchyPlatoon* MakePlatoon(const char* name, int nElements, int nSide)
{
    auto* pPlatoon = new CHierarchyPlatoon;
    pPlatoon->m_strName = name;
    pPlatoon->m_nSide = nSide;
    for (int i = 0; i < nElements; ++i)
    {
        auto* pElement = new CHierarchyElement;
        pElement->m_strName.Format("%s %d", name, i + 1);
        pElement->m_nUnit = i;
        pPlatoon->Add(pElement);
    }
    return pPlatoon;
}

// Side 1: "Saddle Company" with two platoons of three vehicles.
struct ForceWorld
{
    CKDRUnits units;
    CHierarchyCompany* pCompany = new CHierarchyCompany;

    ForceWorld()
    {
        pCompany->m_strName = "Saddle Company";
        pCompany->m_nSide = 1;
        pCompany->Add(MakePlatoon("1st Platoon", 3, 1));
        pCompany->Add(MakePlatoon("2nd Platoon", 3, 1));
        auto* pSide = new CHierarchyArray;
        pSide->m_nSide = 1;
        pSide->Add(pCompany);
        units.m_pHierarchy[1] = pSide;
        units.m_bHierarchy[1] = TRUE;
    }
};

int CountElements(const CHierarchyPlatoon& container)
{
    int n = 0;
    for (int i = 0; i < container.GetSize(); ++i)
    {
        CObject* pChild = container.GetChild(i);
        if (auto* pInner = dynamic_cast<CHierarchyPlatoon*>(pChild))
            n += CountElements(*pInner);
        else if (dynamic_cast<CHierarchyElement*>(pChild) != nullptr)
            ++n;
    }
    return n;
}

// A division of side 1 with a support group and a reserve group.
void FillDivision(CUOrdAIOrderDataDivideForce& divide)
{
    divide.m_apGroups[1]->m_nSide = 1;
    divide.m_apGroups[1]->Add(MakePlatoon("Support Group", 2, 1));
    divide.m_apGroups[3]->m_nSide = 1;
    divide.m_apGroups[3]->Add(MakePlatoon("Reserve Group", 1, 1));
}
}  // namespace

TEST(ResolveForce, EachSourceInTurn)
{
    ForceWorld w;
    CUOrdAIOrderDataDivideForce divide;
    FillDivision(divide);
    std::unique_ptr<CHierarchyPlatoon> fallback(MakePlatoon("Lone Platoon", 4, 2));

    struct Case
    {
        CUOrdAIOrderDataDivideForce* pDivide;
        bool bUnits;
        CHierarchyPlatoon* pFallback;
        int nMask;
        const char* name;
        int nSide;
        int nElements;  // -1: no group
        int nGroupSide;
        const char* what;
    } cases[] = {
        {&divide, true, nullptr, 0x8, "", 0, 2, 1, "the support force: the division's second group"},
        {&divide, true, nullptr, 0x100 | 0x200, "", 0, 3, 1, "centre and reserve: the second and fourth groups"},
        {&divide, true, nullptr, 0x4, "2nd Platoon", 0, 0, 0, "the breach force's group is empty: still the force"},
        {&divide, true, nullptr, 0x3, "2nd Platoon", 0, 3, 1, "bits that select no group: the named platoon"},
        {&divide, true, nullptr, -1, "Saddle Company", 0, 6, 1, "no group asked: the named company"},
        {nullptr, true, nullptr, 0, "Nobody", 0, -1, 0, "an unknown name"},
        {nullptr, true, nullptr, 0, "", 1, 6, 1, "the side's hierarchy"},
        {nullptr, true, fallback.get(), 0, "", 2, 4, 2, "no hierarchy of side 2: the fallback"},
        {nullptr, true, nullptr, 0, "", 2, -1, 0, "neither"},
        {nullptr, false, fallback.get(), 0, "", 1, -1, 0, "no units component"},
        {&divide, false, nullptr, 0x8, "", 0, 2, 1, "the division needs no units"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CHierarchyArray> group(CUOrdAIOrderData::ResolveForce(
            c.pDivide, c.bUnits ? &w.units : nullptr, nullptr, c.pFallback, c.nMask, 0, c.name, c.nSide));
        if (c.nElements < 0)
        {
            EXPECT_EQ(group, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(group, nullptr) << c.what;
        EXPECT_EQ(CountElements(*group), c.nElements) << c.what;
        EXPECT_EQ(group->m_nSide, c.nGroupSide) << c.what;
        EXPECT_NE(group.get(), w.units.m_pHierarchy[1]) << c.what;
    }
    // A named platoon comes as a platoon, a company as a company.
    std::unique_ptr<CHierarchyArray> platoon(
        CUOrdAIOrderData::ResolveForce(nullptr, &w.units, nullptr, nullptr, 0, 0, "1st Platoon", 0));
    std::unique_ptr<CHierarchyArray> company(
        CUOrdAIOrderData::ResolveForce(nullptr, &w.units, nullptr, nullptr, 0, 0, "Saddle Company", 0));
    ASSERT_EQ(platoon->GetSize(), 1);
    ASSERT_EQ(company->GetSize(), 1);
    EXPECT_EQ(static_cast<CHierarchyPlatoon*>(platoon->GetChild(0))->GetLevel(), HIERARCHY_PLATOON);
    EXPECT_EQ(static_cast<CHierarchyPlatoon*>(company->GetChild(0))->GetLevel(), HIERARCHY_COMPANY);
}

TEST(ResolveForce, TheRoleFilterWorksOnTheCopyOnly)
{
    ForceWorld w;
    // None of these elements' units exists, so no vehicle has the role: the
    // filter leaves an empty, flat group.
    std::unique_ptr<CHierarchyArray> group(
        CUOrdAIOrderData::ResolveForce(nullptr, &w.units, nullptr, nullptr, 0, 0x8, "Saddle Company", 0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetSize(), 0);
    std::unique_ptr<CHierarchyArray> side(
        CUOrdAIOrderData::ResolveForce(nullptr, &w.units, nullptr, nullptr, 0, 0x8, "", 1));
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetSize(), 0);
    // The units component's hierarchy is as it was.
    EXPECT_EQ(w.units.m_pHierarchy[1]->GetSize(), 1);
    EXPECT_EQ(CountElements(*w.units.m_pHierarchy[1]), 6);
    EXPECT_EQ(w.pCompany->GetSize(), 2);
}

TEST(AIOrderDataArray, MapEditingGoesToTheNamedItem)
{
    CUOrdAIOrderDataArray items;
    auto* pItem = new CUOrdAIOrderData;
    pItem->m_strName = "Objective";
    items.Add(pItem);
    BOOL bAgain = 7;
    BOOL bEnd = 7;
    EXPECT_TRUE(items.EditOnMap("Objective", nullptr, nullptr, 0, nullptr, 0, 0));
    EXPECT_FALSE(items.EditOnMap("Route", nullptr, nullptr, 0, nullptr, 0, 0));
    EXPECT_FALSE(items.FinishEditOnMap("Route", nullptr, nullptr, 0, nullptr, 0, 0, &bAgain, &bEnd));
    EXPECT_EQ(bAgain, 7);  // untouched
    EXPECT_TRUE(items.FinishEditOnMap("Objective", nullptr, nullptr, 0, nullptr, 0, 0, &bAgain, &bEnd));
    EXPECT_EQ(bAgain, FALSE);
    EXPECT_EQ(bEnd, FALSE);
    items.Notify("Route", nullptr, nullptr, 0, nullptr, 0, 0);  // nothing to tell
}

TEST(ResolveForce, KindBitsSelectTheDivisionsGroups)
{
    const struct
    {
        int nKinds, nGroups;
    } cases[] = {
        {0x4, 0x1},   {0x40, 0x1},  {0x8, 0x2},     {0x100, 0x2}, {0x10, 0x4},        {0x80, 0x4},  {0x20, 0x8},
        {0x200, 0x8}, {0x400, 0x8}, {0x1 | 0x2, 0}, {0, 0},       {0x4 | 0x400, 0x9}, {0x7FF, 0xF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DivisionGroupsFor(c.nKinds), c.nGroups) << std::hex << c.nKinds;
}

namespace
{
// Side 0: a tank directly under the battalion, and a company with a
// tank and a team of its own and a platoon of a team and two tanks. Only
// the tanks are of the attack role.
struct RoleWorld
{
    mounttest::CMountWorld w;
    CHierarchyArray* pSide = new CHierarchyArray;

    RoleWorld()
    {
        using namespace mounttest;
        const VehicleType types[] = {kTank, kTank, kTeam, kTeam, kTank, kTank};
        for (VehicleType type : types)
            w.Add(type, 500.0f, 500.0f);
        w.Db()->GetVehicle(kTank)->m_nRoleMask = 0x1;
        w.Db()->GetVehicle(kTeam)->m_nRoleMask = 0x8;
        auto element = [](int nUnit)
        {
            auto* pElement = new CHierarchyElement;
            pElement->m_strName.Format("Vehicle %d", nUnit);
            pElement->m_nUnit = nUnit;
            pElement->m_nArray = 0;
            return pElement;
        };
        auto* pPlatoon = new CHierarchyPlatoon;
        pPlatoon->m_strName = "1st Platoon";
        for (int nUnit : {3, 4, 5})
            pPlatoon->Add(element(nUnit));
        auto* pCompany = new CHierarchyCompany;
        pCompany->m_strName = "A Company";
        pCompany->Add(pPlatoon);
        pCompany->Add(element(1));
        pCompany->Add(element(2));
        pSide->Add(pCompany);
        pSide->Add(element(0));
        w.Units().m_pHierarchy[0] = pSide;
        w.Units().m_bHierarchy[0] = TRUE;
    }

    // The units of the group's elements, in order, and whether every
    // element is the hierarchy's own.
    static std::vector<int> UnitsOf(const CHierarchyPlatoon& group)
    {
        std::vector<int> units;
        for (int i = 0; i < group.GetSize(); ++i)
        {
            if (auto* pElement = dynamic_cast<CHierarchyElement*>(group.GetChild(i)))
                units.push_back(pElement->m_nUnit);
        }
        return units;
    }
};
}  // namespace

TEST(ResolveForce, TheRoleFilterKeepsTheVehiclesOfCompaniesToo)
{
    RoleWorld r;
    const struct
    {
        const char* name;
        int nRoles;
        std::vector<int> units;
    } cases[] = {
        {"", 0x1, {0, 1, 4, 5}},  // the side: its own element, the company's, its platoon's
        {"A Company", 0x1, {1, 4, 5}},
        {"A Company", 0x8, {2, 3}},
        {"1st Platoon", 0x1 | 0x8, {3, 4, 5}},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<CHierarchyArray> copy(
            CUOrdAIOrderData::ResolveForce(nullptr, &r.w.Units(), r.w.Db(), nullptr, 0, c.nRoles, c.name, 0));
        std::unique_ptr<CForceView> view(ViewForce(nullptr, &r.w.Units(), r.w.Db(), nullptr, 0, c.nRoles, c.name, 0));
        ASSERT_NE(copy, nullptr) << c.name;
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(RoleWorld::UnitsOf(*copy), c.units) << c.name << " " << c.nRoles;
        EXPECT_EQ(RoleWorld::UnitsOf(*view), c.units) << c.name << " " << c.nRoles;
        for (int i = 0; i < copy->GetSize(); ++i)
        {
            int nIndex = 0;
            EXPECT_EQ(r.pSide->FindPlatoonOfElement(static_cast<CHierarchyElement*>(view->GetChild(i))->m_strName,
                                                    nIndex) != nullptr,
                      TRUE);
            EXPECT_NE(copy->GetChild(i), view->GetChild(i)) << "a copy holds copies";
        }
    }
    // Nothing was taken from the hierarchy.
    EXPECT_EQ(r.pSide->GetSize(), 2);
    EXPECT_EQ(CountElements(*r.pSide), 6);
}

TEST(ResolveForce, AViewBorrowsWhatACopyCopies)
{
    RoleWorld r;
    CObject* pCompany = r.pSide->GetChild(0);
    {
        std::unique_ptr<CForceView> named(ViewForce(nullptr, &r.w.Units(), r.w.Db(), nullptr, 0, 0, "A Company", 0));
        ASSERT_NE(named, nullptr);
        ASSERT_EQ(named->GetSize(), 1);
        EXPECT_EQ(named->GetChild(0), pCompany);
        EXPECT_EQ(named->CountLiveVehicles(0, &r.w.Units(), r.w.Db()), 5);
        // A view of a view holds the same, and both go without taking the
        // company with them.
        std::unique_ptr<CForceView> again(new CForceView(*named));
        EXPECT_EQ(again->GetChild(0), pCompany);
        EXPECT_EQ(again->m_nSide, named->m_nSide);
        // The side: its own children, side by side.
        std::unique_ptr<CForceView> side(ViewForce(nullptr, &r.w.Units(), r.w.Db(), nullptr, 0, 0, "", 0));
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->GetSize(), 2);
        EXPECT_EQ(side->CountLiveVehicles(0, &r.w.Units(), r.w.Db()), 6);
        EXPECT_EQ(side->m_pOrders, nullptr) << "a view has no orders of its own";
    }
    EXPECT_EQ(r.pSide->GetChild(0), pCompany);
    EXPECT_EQ(CountElements(*r.pSide), 6);
    // What no force stands for gives no view either.
    EXPECT_EQ(ViewForce(nullptr, &r.w.Units(), r.w.Db(), nullptr, 0, 0, "Nobody", 0), nullptr);
    EXPECT_EQ(ViewForce(nullptr, nullptr, r.w.Db(), nullptr, 0, 0, "", 0), nullptr);
}

TEST(ResolveForce, AWholePlatoonOrCompanyFallenBackOnIsAnsweredWithoutAView)
{
    ForceWorld f;
    CHierarchyPlatoon* pPlatoon = f.pCompany->GetPlatoon(0);
    auto* pGroup = new CHierarchyArray;  // a battalion-level grouping
    pGroup->m_nSide = 1;
    std::unique_ptr<CHierarchyArray> group(pGroup);
    // Each case: the fallback, the force name, the side asked, role flags;
    // whether the fallback is answered in place.
    const struct
    {
        CHierarchyPlatoon* pFallback;
        const char* pszName;
        int nSide;
        int nRoleFlags;
        bool bInPlace;
    } cases[] = {
        {pPlatoon, "", kUnset, 0, true},
        {f.pCompany, "", kUnset, kUnset, true},
        {pPlatoon, "", kUnset, ROLE_ATTACK, false},  // its vehicles of the role, not the platoon
        {pPlatoon, "2nd Platoon", kUnset, 0, false},  // a named force
        {pPlatoon, "", 1, 0, false},                  // the side's hierarchy
        {pGroup, "", kUnset, 0, false},               // a view of it counts nothing
        {nullptr, "", kUnset, 0, false},              // no force at all
    };
    for (const auto& c : cases)
    {
        CHierarchyPlatoon* pAnswered = pPlatoon;  // overwritten either way
        std::unique_ptr<CForceView> view(
            ViewForce(nullptr, &f.units, nullptr, c.pFallback, 0, c.nRoleFlags, c.pszName, c.nSide, &pAnswered));
        std::unique_ptr<CForceView> plain(
            ViewForce(nullptr, &f.units, nullptr, c.pFallback, 0, c.nRoleFlags, c.pszName, c.nSide));
        if (c.bInPlace)
        {
            EXPECT_EQ(view, nullptr);
            EXPECT_EQ(pAnswered, c.pFallback);
            ASSERT_NE(plain, nullptr);
            ASSERT_EQ(plain->GetSize(), 1);
            EXPECT_EQ(plain->GetChild(0), c.pFallback) << "the view would hold the element alone";
            continue;
        }
        EXPECT_EQ(pAnswered, nullptr);
        ASSERT_EQ(view == nullptr, plain == nullptr) << c.pszName;
        if (view != nullptr)
        {
            ASSERT_EQ(view->GetSize(), plain->GetSize());
            for (int i = 0; i < view->GetSize(); ++i)
                EXPECT_EQ(view->GetChild(i), plain->GetChild(i));
        }
    }
}

// A view kept and filled again holds, case after case, what a new view of
// the same force holds: the same children in the same order and the same
// side, or nothing where no force is found.
TEST(ResolveForce, AKeptViewIsFilledAsANewOne)
{
    ForceWorld f;
    CUOrdAIOrderDataDivideForce divide;
    FillDivision(divide);
    std::unique_ptr<CHierarchyPlatoon> lone(MakePlatoon("Lone Platoon", 4, 2));
    RoleWorld r;
    struct Case
    {
        CKDRUnits* pUnits;
        CKDRDatabase* pDatabase;
        CUOrdAIOrderDataDivideForce* pDivide;
        CHierarchyPlatoon* pFallback;
        int nMask, nRoles;
        const char* name;
        int nSide;
    } cases[] = {
        {&f.units, nullptr, &divide, nullptr, 0x8, 0, "", 0},
        {&f.units, nullptr, &divide, nullptr, 0x100 | 0x200, 0, "", 0},
        {&f.units, nullptr, &divide, nullptr, 0x4, 0, "2nd Platoon", 0},
        {&f.units, nullptr, &divide, nullptr, 0x3, 0, "2nd Platoon", 0},
        {&f.units, nullptr, nullptr, nullptr, 0, 0, "Nobody", 0},
        {&f.units, nullptr, nullptr, nullptr, 0, 0, "", 1},
        {&f.units, nullptr, nullptr, lone.get(), 0, 0, "", 2},
        {&f.units, nullptr, nullptr, f.pCompany, 0, 0, "", kUnset},
        {&f.units, nullptr, nullptr, nullptr, 0, 0, "", 2},
        {nullptr, nullptr, nullptr, lone.get(), 0, 0, "", 1},
        {&r.w.Units(), r.w.Db(), nullptr, nullptr, 0, 0x1, "", 0},
        {&r.w.Units(), r.w.Db(), nullptr, nullptr, 0, 0x8, "A Company", 0},
        {&r.w.Units(), r.w.Db(), nullptr, nullptr, 0, 0x1 | 0x8, "1st Platoon", 0},
        {&r.w.Units(), r.w.Db(), nullptr, nullptr, 0, 0, "A Company", 0},
    };
    CForceView kept(0);
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        for (size_t k = 0; k < std::size(cases); ++k)
        {
            const Case& c = cases[k];
            std::unique_ptr<CForceView> fresh(
                ViewForce(c.pDivide, c.pUnits, c.pDatabase, c.pFallback, c.nMask, c.nRoles, c.name, c.nSide));
            const BOOL bFound =
                ViewForceInto(kept, c.pDivide, c.pUnits, c.pDatabase, c.pFallback, c.nMask, c.nRoles, c.name, c.nSide);
            ASSERT_EQ(bFound != FALSE, fresh != nullptr) << "case " << k;
            if (fresh == nullptr)
            {
                EXPECT_EQ(kept.GetSize(), 0) << "case " << k;
                continue;
            }
            EXPECT_EQ(kept.m_nSide, fresh->m_nSide) << "case " << k;
            ASSERT_EQ(kept.GetSize(), fresh->GetSize()) << "case " << k;
            for (int i = 0; i < kept.GetSize(); ++i)
                EXPECT_EQ(kept.GetChild(i), fresh->GetChild(i)) << "case " << k << " child " << i;
        }
    }
}
