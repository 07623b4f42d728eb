// The units component's own container that a platoon or company stands
// for (CKDRUnits::FindOwnContainer): the plain look-up by name compared
// with it over hierarchies that change between the look-ups, and the one
// case where the two part: a name borne on both sides, where an element of
// the hierarchies answers for itself.
#include "HierarchyTestSupport.h"

#include "ai/ForceView.h"
#include "ai/UOrdAIOrder.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace hierarchytest;

namespace
{
// Every platoon and company in the hierarchy, at any depth.
void CollectContainers(const CHierarchyPlatoon& container, std::vector<CHierarchyPlatoon*>& out)
{
    for (int i = 0; i < container.GetSize(); ++i)
    {
        if (CHierarchyPlatoon* pInner = AsContainer(container.GetChild(i)))
        {
            out.push_back(pInner);
            CollectContainers(*pInner, out);
        }
    }
}

// A task organisation's entries hide the array's insertion of children.
void InsertChild(CHierarchyPlatoon& container, int nAt, CObject* pChild)
{
    static_cast<CObArray&>(container).InsertAt(nAt, pChild);
}

// Three sides of platoons, companies (one holding a company, which the
// look-up by name never enters) and elements, every name borne once;
// shaken between the look-ups as play and editing would: containers
// moved, deleted, renamed and added, elements put in front, sides hidden
// and rebuilt from copies of themselves. Beside them, containers that
// stand in no hierarchy: copies, and platoons made afresh under a name.
class CShakenWorld
{
public:
    explicit CShakenWorld(unsigned seed) : m_rng(seed)
    {
        for (int nSide = 0; nSide < 3; ++nSide)
        {
            auto* pSide = new CHierarchyArray;
            pSide->m_nSide = nSide;
            for (int i = 0; i < 4; ++i)
                pSide->Add(NewContainer(nSide, i % 2 == 0));
            pSide->Add(Element(NextName().c_str(), 0));
            units.SetHierarchy(nSide, pSide);
        }
        auto* pOuter = static_cast<CHierarchyCompany*>(NewContainer(0, true));
        pOuter->Add(NewContainer(0, true));  // a company in a company
        units.m_pHierarchy[0]->Add(pOuter);
    }
    ~CShakenWorld()
    {
        // The component deletes the hierarchies it holds as present.
        for (int nSide = 0; nSide < 3; ++nSide)
            units.m_bHierarchy[nSide] = units.m_pHierarchy[nSide] != nullptr;
    }
    CShakenWorld(const CShakenWorld&) = delete;
    CShakenWorld& operator=(const CShakenWorld&) = delete;

    std::vector<CHierarchyPlatoon*> Candidates() const
    {
        std::vector<CHierarchyPlatoon*> all;
        for (CHierarchyArray* pSide : units.m_pHierarchy)
        {
            if (pSide != nullptr)
                CollectContainers(*pSide, all);
        }
        for (const auto& pOutsider : m_outsiders)
            all.push_back(pOutsider.get());
        return all;
    }

    void Shake()
    {
        std::vector<CHierarchyPlatoon*> own;
        for (CHierarchyArray* pSide : units.m_pHierarchy)
            CollectContainers(*pSide, own);
        if (own.empty())
        {
            units.m_pHierarchy[0]->Add(NewContainer(0, false));
            return;
        }
        CHierarchyPlatoon* pSome = own[Pick(own.size())];
        CHierarchyArray* pSide = units.m_pHierarchy[Pick(3)];
        switch (Pick(9))
        {
        case 0:  // moved to the front of a side, or into one of its companies
        case 1:
            if (TakeOut(pSome))
            {
                CHierarchyPlatoon* pInto = pSide;
                if (AsPlatoon(pSome) != nullptr)
                {
                    for (int i = 0; i < pSide->GetSize(); ++i)
                    {
                        if (AsCompany(pSide->GetChild(i)) != nullptr && Pick(2) == 0)
                            pInto = static_cast<CHierarchyPlatoon*>(pSide->GetChild(i));
                    }
                }
                InsertChild(*pInto, static_cast<int>(Pick(static_cast<size_t>(pInto->GetSize()) + 1)), pSome);
            }
            break;
        case 2:  // deleted
            if (TakeOut(pSome))
                delete pSome;
            break;
        case 3: pSome->m_strName = NextName().c_str(); break;
        case 4: InsertChild(*pSide, 0, NewContainer(pSide->m_nSide, Pick(2) == 0)); break;
        case 5: InsertChild(*pSide, 0, Element(NextName().c_str(), 1)); break;
        case 6:
        {
            const int nSide = pSide->m_nSide;
            units.m_bHierarchy[nSide] = !units.m_bHierarchy[nSide];
            break;
        }
        case 7:
        {
            // Rebuilt from copies of itself: the same names, new objects.
            const int nSide = pSide->m_nSide;
            const BOOL bPresent = units.m_bHierarchy[nSide];
            auto* pRebuilt = new CHierarchyArray;
            pRebuilt->m_nSide = nSide;
            pRebuilt->CopyStructure(pSide);
            units.SetHierarchy(nSide, pRebuilt);
            units.m_bHierarchy[nSide] = bPresent;
            break;
        }
        default:
        {
            // An outsider: a copy, whole or its shape only, or a platoon
            // made afresh under an own container's name.
            const BOOL bStructureOnly = Pick(2) == 0;
            if (auto* pCompany = AsCompany(pSome); pCompany != nullptr && Pick(3) > 0)
                m_outsiders.emplace_back(new CHierarchyCompany(*pCompany, bStructureOnly));
            else if (auto* pPlatoon = AsPlatoon(pSome); pPlatoon != nullptr && Pick(3) > 0)
                m_outsiders.emplace_back(new CHierarchyPlatoon(*pPlatoon, bStructureOnly));
            else
            {
                auto* pNamed = new CHierarchyPlatoon;
                pNamed->m_strName = pSome->m_strName;
                m_outsiders.emplace_back(pNamed);
            }
            break;
        }
        }
    }

    CArrayUnits units;

private:
    size_t Pick(size_t nCount) { return std::uniform_int_distribution<size_t>(0, nCount - 1)(m_rng); }
    std::string NextName() { return "Unit " + std::to_string(++m_nNames); }

    CHierarchyPlatoon* NewContainer(int nSide, bool bCompany)
    {
        if (!bCompany)
            return Holding<CHierarchyPlatoon>(NextName().c_str(), nSide, {Element(NextName().c_str(), 2)});
        auto* pCompany = Holding<CHierarchyCompany>(NextName().c_str(), nSide, {Element(NextName().c_str(), 3)});
        pCompany->Add(Holding<CHierarchyPlatoon>(NextName().c_str(), nSide, {}));
        pCompany->Add(Holding<CHierarchyPlatoon>(NextName().c_str(), nSide, {}));
        return pCompany;
    }

    // Out of its container, wherever that stands; FALSE when it stands in
    // no hierarchy.
    bool TakeOut(CHierarchyPlatoon* pContainer)
    {
        for (CHierarchyArray* pSide : units.m_pHierarchy)
        {
            std::vector<CHierarchyPlatoon*> holders{pSide};
            CollectContainers(*pSide, holders);
            for (CHierarchyPlatoon* pHolder : holders)
            {
                const int nAt = pHolder->Find(pContainer);
                if (nAt >= 0)
                {
                    pHolder->RemoveAtNoDelete(nAt);
                    return true;
                }
            }
        }
        return false;
    }

    std::mt19937 m_rng;
    int m_nNames = 0;
    std::vector<std::unique_ptr<CHierarchyPlatoon>> m_outsiders;
};

// Sides 0 and 1, each with a platoon called "Twin" of one tank.
struct TwinWorld
{
    CUnitTestDatabase db;
    CArrayUnits units;
    CHierarchyPlatoon* apTwin[2] = {};

    TwinWorld()
    {
        db.LoadDemo(true);
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            units.AddUnit(db.Db(), nSide, 0, kTank);
            apTwin[nSide] = Holding<CHierarchyPlatoon>("Twin", nSide, {Element("Twin Tank", 0, 0, 0, TRUE)});
            auto* pSide = new CHierarchyArray;
            pSide->m_nSide = nSide;
            pSide->Add(apTwin[nSide]);
            units.SetHierarchy(nSide, pSide);
        }
    }
};

int CountOrders(const CHierarchyPlatoon& platoon, DWORD dwCode)
{
    int n = 0;
    for (int i = 0; i < platoon.m_pOrders->GetSize(); ++i)
        n += platoon.m_pOrders->GetAt(i)->GetOrderType() == dwCode ? 1 : 0;
    return n;
}
}  // namespace

TEST(OwnContainer, AnswersAsTheLookUpByNameWhileNamesAreUnique)
{
    for (unsigned seed : {1u, 2u, 3u, 4u})
    {
        CShakenWorld world(seed);
        for (int nRound = 0; nRound < 150; ++nRound)
        {
            // Each asked twice: once found, a container is known by its place.
            for (int nAsk = 0; nAsk < 2; ++nAsk)
            {
                for (CHierarchyPlatoon* pContainer : world.Candidates())
                {
                    ASSERT_EQ(world.units.FindOwnContainer(*pContainer),
                              world.units.FindElementByName(pContainer->m_strName))
                        << "seed " << seed << " round " << nRound << " " << pContainer->m_strName.GetString();
                }
            }
            world.Shake();
        }
    }
}

TEST(OwnContainer, CopiesAreMarkedAndPlacesAreNeitherCopiedNorTrustedBlindly)
{
    CArrayUnits units;
    auto* pSide = new CHierarchyArray;
    pSide->m_nSide = 1;
    CHierarchyPlatoon* pPlatoon = Holding<CHierarchyPlatoon>("Scout", 1, {Element("Scout 1", 0)});
    pSide->Add(pPlatoon);
    units.SetHierarchy(1, pSide);
    EXPECT_FALSE(pPlatoon->m_bMadeAsCopy);
    ASSERT_EQ(units.FindOwnContainer(*pPlatoon), pPlatoon);
    EXPECT_EQ(pPlatoon->m_ownPlace.nSide, 1);

    CHierarchyPlatoon copy(*pPlatoon, TRUE);
    EXPECT_TRUE(copy.m_bMadeAsCopy);
    EXPECT_EQ(copy.m_ownPlace.nSide, kUnset) << "a place belongs to the object found there";
    EXPECT_EQ(units.FindOwnContainer(copy), pPlatoon) << "a copy names the one it was made from";

    // Taken out, the platoon is no longer found at its place, nor by name.
    pSide->RemoveAtNoDelete(0);
    std::unique_ptr<CHierarchyPlatoon> taken(pPlatoon);
    EXPECT_EQ(units.FindOwnContainer(*pPlatoon), nullptr);
    EXPECT_EQ(units.FindOwnContainer(copy), nullptr);
    // Another side's hierarchy hidden or shown decides as it does by name.
    pSide->Add(taken.release());
    units.m_bHierarchy[1] = FALSE;
    EXPECT_EQ(units.FindOwnContainer(*pPlatoon), nullptr);
    units.m_bHierarchy[1] = TRUE;
    EXPECT_EQ(units.FindOwnContainer(*pPlatoon), pPlatoon);
}

// Where a name is borne on both sides, the look-up by name finds side 0's
// first: an order acting on side 1's platoon used to act on its twin, and
// the twin's orders answered for it. Now each acts on and answers for
// itself, and a group's copy answers as the platoon it was made from.
TEST(OwnContainer, TwinsOnBothSidesEachActForThemselves)
{
    TwinWorld w;
    CHierarchyPlatoon* pRed = w.apTwin[1];
    CHierarchyPlatoon* pBlue = w.apTwin[0];

    // A hierarchy order handing an orient order to side 1's platoon.
    CUOrdAIHierarchyOrder handDown;
    delete handDown.m_pContained;
    auto* pOrient = new CUOrdOrientDirection;
    pOrient->m_fDirection = 1.0f;
    handDown.m_pContained = pOrient;
    handDown.Execute(nullptr, pRed, pRed, &w.units, nullptr, nullptr, w.db.Db(), nullptr);
    EXPECT_EQ(CountOrders(*pRed, UORD_ORIENT), 1);
    EXPECT_EQ(CountOrders(*pBlue, UORD_ORIENT), 0) << "the enemy's twin is not given it";

    // "Has completed all subordinate missions": side 1's platoon runs an
    // AI order, its twin none.
    CUOrdAIOrder mission;
    mission.m_strName = "Probe";
    pRed->m_pOrders->SetAIOrder(&mission);
    int nCounted = 0;
    EXPECT_EQ(pRed->TestInArea(HSTATUS_NO_AI_ORDER, FALSE, FALSE, &w.units, nullptr, w.db.Db(), nullptr, nCounted,
                               kUnsetFloat, kUnsetFloat, kUnsetFloat, CRect(), FALSE),
              0);
    EXPECT_EQ(nCounted, 1);
    nCounted = 0;
    EXPECT_EQ(pBlue->TestInArea(HSTATUS_NO_AI_ORDER, FALSE, FALSE, &w.units, nullptr, w.db.Db(), nullptr, nCounted,
                                kUnsetFloat, kUnsetFloat, kUnsetFloat, CRect(), FALSE),
              1);
    // A copy of side 1's platoon, and a copy of that copy, answer as the
    // platoon they were made from while it bears their name; once it is
    // renamed they go by their name, to its first bearer.
    CHierarchyPlatoon copy(*pRed, TRUE);
    CHierarchyPlatoon copyOfCopy(copy, TRUE);
    for (CHierarchyPlatoon* pCopy : {&copy, &copyOfCopy})
    {
        EXPECT_EQ(w.units.FindOwnContainer(*pCopy), pRed);
        nCounted = 0;
        EXPECT_EQ(pCopy->TestInArea(HSTATUS_NO_AI_ORDER, FALSE, FALSE, &w.units, nullptr, w.db.Db(), nullptr,
                                    nCounted, kUnsetFloat, kUnsetFloat, kUnsetFloat, CRect(), FALSE),
                  0);
    }
    pRed->m_strName = "Renamed";
    EXPECT_EQ(w.units.FindOwnContainer(copy), pBlue);
    nCounted = 0;
    EXPECT_EQ(copy.TestInArea(HSTATUS_NO_AI_ORDER, FALSE, FALSE, &w.units, nullptr, w.db.Db(), nullptr, nCounted,
                              kUnsetFloat, kUnsetFloat, kUnsetFloat, CRect(), FALSE),
              1);
    pRed->m_strName = "Twin";

    // Passengers boarding: side 1's platoon holds a mount order, its twin
    // none; with its carriers halted only side 1's still waits.
    pRed->m_pOrders->AddOrder(new CUOrdMount);
    EXPECT_TRUE(pRed->PassengersBoarding(&w.units, w.db.Db()));
    EXPECT_FALSE(pBlue->PassengersBoarding(&w.units, w.db.Db()));

    // A standing order given through a view of side 1's force reaches side
    // 1's platoon, not its twin.
    CForceView view(1);
    view.Add(pRed);
    CTaskOrgArray reached;
    const DWORD dwStop = CUnitOrder::ToggleToOrderCode(UNIT_ORDER_STOP);
    const int nRedStops = CountOrders(*pRed, dwStop);
    w.units.ApplyOrderToElement(UNIT_ORDER_STOP, &reached, &view, w.db.Db(), nullptr, nullptr, nullptr, 1, 1,
                                kUnsetFloat, kUnsetFloat, kUnsetFloat);
    EXPECT_EQ(CountOrders(*pRed, dwStop), nRedStops + 1);
    EXPECT_EQ(CountOrders(*pBlue, dwStop), 0);
}
