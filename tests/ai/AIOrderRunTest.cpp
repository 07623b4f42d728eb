// AI orders run pass by pass: phases that end when all their end
// conditions fired, phase orders, failure conditions, the reports at the
// leader, the hand-down of an order to the elements a hierarchy order
// names, and the items a hierarchy order lends for one pass.
//
// Conditions here fire from a pass number the test sets; orders count how
// often they ran. The order under test is updated in place, as the
// element's per-tick update would.

#include "ai/ForceView.h"
#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyLevels.h"
#include "mission/ConditionArray.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "shell/HeadlessShell.h"
#include "units/KDRUnits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Fires from a given pass on (never with 0).
class CPassCondition : public CCondition
{
public:
    CPassCondition(const int* pPass, int nFrom, const char* text) : m_pPass(pPass), m_nFrom(nFrom), m_strText(text) {}
    int Evaluate(CUOrdAIOrderDataArray*, CConditionArray*, CHierarchyPlatoon*, CKDRUnits*, CKDRObstacles*,
                 CKDRDatabase*, CKDRGameMap*) override
    {
        // A condition with m_nFrom 2 answers 0 on pass 1 and 1 from pass 2 on. A condition with
        // m_nFrom 0 never fires, whatever the pass.
        return m_nFrom > 0 && *m_pPass >= m_nFrom ? 1 : 0;
    }
    void GetDescription(CString& text, CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*, CKDRGameMap*) override
    {
        // This text is what the reports quote, such as "Below half strength" in the abort message
        // and "Crossing Force Present" in the failed-start message.
        text = m_strText;
    }
    DWORD GetType() const override { return 0x10; }

private:
    // The pass is read through this pointer at every evaluation, so the condition sees whatever
    // pass the test has set since it was built.
    const int* m_pPass;
    int m_nFrom;
    CString m_strText;
};

// Counts its runs.
class CCountingOrder : public CUnitOrder
{
public:
    // The counter belongs to the test and has to outlive the order.
    explicit CCountingOrder(int* pRuns) : m_pRuns(pRuns) {}
    int Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CHierarchyPlatoon*, CKDRUnits*, CKDRObstacles*,
                CKDRHoles*, CKDRDatabase*, CKDRGameMap*) override
    {
        // Each run adds one to the test's counter and answers 1, so the order never reports a
        // failed run.
        ++*m_pRuns;
        return 1;
    }

private:
    int* m_pRuns;
};

// One phase of a script: a name, the pass its end condition fires from
// (-1: no end condition, 0: never), and the step and start orders.
CUOrdAIOrderPhase* MakePhase(const char* name, const int* pPass, int nEndFrom)
{
    // The phase is returned unattached; every caller adds it to an order's phase array.
    auto* pPhase = new CUOrdAIOrderPhase;
    pPhase->m_strName = name;
    // With -1 no end condition is added. With 0 a condition is added that never fires, so the
    // phase never ends.
    if (nEndFrom >= 0)
        pPhase->m_pConditions->Add(new CPassCondition(pPass, nEndFrom, "End"));
    return pPhase;
}

// The phase at index 0 is taken as the current one. The tests expect "-" once the order has run
// out of phases, and "?" marks an entry at index 0 that is not a phase.
CString PhaseName(const CUOrdAIOrder& order)
{
    if (order.m_pPhases->GetSize() == 0)
        return "-";
    const auto* pPhase = dynamic_cast<const CUOrdAIOrderPhase*>(order.m_pPhases->GetAt(0));
    return pPhase != nullptr ? pPhase->m_strName : CString("?");
}

// Scripts are written as aggregates, so the initialisers follow the field order: what, phaseEnds,
// nFailFrom, nPhaseOrderFrom, bOnce, nSide, nWindow, nPasses, expected, nPhaseOrderRuns,
// nFailureOrderRuns, message.
struct SScript
{
    const char* what;
    std::vector<int> phaseEnds;  // one phase per entry: "A", "B", ...
    int nFailFrom = 0;           // failure condition's first pass; 0: none
    int nPhaseOrderFrom = -1;    // a phase order in phase A fired from this pass; -1: none
    // Copied to the phase order's m_bOnce.
    BOOL bOnce = FALSE;
    // Given to the platoon as its m_nSide. In the side-1 scripts no message box is expected.
    int nSide = 0;
    // The window passes are played in: 0 running, 1 deployment, 2 start of
    // play (pass 1 as its pass 0, pass 2 as its pass 1).
    int nWindow = 0;
    // The most updates played. The run stops earlier on the first update that answers 0.
    int nPasses = 4;
    // Per pass: the update's answer and the current phase after it.
    std::string expected;
    // How often the phase order's counting order should have run over the whole script.
    int nPhaseOrderRuns = 0;
    int nFailureOrderRuns = 0;
    const char* message = "";  // the one message box expected, "" none
};

// Builds an order named "Probe" from the script, starts it for a platoon named "1st Tank" and
// updates it once per pass, recording each answer and the phase shown after it. nPass is declared
// before the order because the order's conditions keep a pointer to it, so it has to outlive them.
std::string RunScript(const SScript& s, CHeadlessShell& shell, int& nPhaseOrderRuns, int& nFailureOrderRuns)
{
    int nPass = 0;
    CUOrdAIOrder order;
    order.m_strName = "Probe";
    char chName = 'A';
    for (int nEnd : s.phaseEnds)
    {
        // Each phase gets a one-letter name, starting at 'A', so the first entry of phaseEnds
        // becomes "A" and the second "B".
        const char name[2] = {chName++, 0};
        order.m_pPhases->Add(MakePhase(name, &nPass, nEnd));
    }
    // With 0 the phase order has no condition; with a positive pass it gets a condition that fires
    // from that pass.
    if (s.nPhaseOrderFrom >= 0)
    {
        auto* pPhaseOrder = new CUOrdAIOrderPhaseOrder;
        if (s.nPhaseOrderFrom > 0)
            pPhaseOrder->m_pConditions->Add(new CPassCondition(&nPass, s.nPhaseOrderFrom, "Go"));
        pPhaseOrder->m_bOnce = s.bOnce;
        pPhaseOrder->m_pOrders->Add(new CCountingOrder(&nPhaseOrderRuns));
        // The phase order is attached to phase A's step orders. The cast holds because the first
        // entry was built by MakePhase.
        static_cast<CUOrdAIOrderPhase*>(order.m_pPhases->GetAt(0))->m_pStepOrders->Add(pPhaseOrder);
    }
    // Failure is only scripted when nFailFrom is positive. The failure order counts its own runs
    // apart from the phase order.
    if (s.nFailFrom > 0)
    {
        order.m_pFailureConditions->Add(new CPassCondition(&nPass, s.nFailFrom, "Below half strength"));
        order.m_pFailureOrders->Add(new CCountingOrder(&nFailureOrderRuns));
    }
    CHierarchyPlatoon platoon;
    platoon.m_strName = "1st Tank";
    platoon.m_nSide = s.nSide;
    // In the deployment window the clock stays stopped until the last pass, so every earlier pass
    // is played before the clock runs.
    if (s.nWindow != 1)
        shell.StartClock();
    // "start failed" never matches an expected transcript, so a refused start fails the script.
    if (order.Start(&platoon, nullptr, nullptr, nullptr, nullptr, nullptr) == 0)
        return "start failed";
    std::string got;
    // Passes are numbered from 1, so a condition that fires from pass 1 is met on the first
    // update.
    for (nPass = 1; nPass <= s.nPasses; ++nPass)
    {
        // In this window pass 1 runs as start-of-play pass 0, pass 2 as pass 1, pass 3 as pass 2,
        // and so on.
        if (s.nWindow == 2)
            shell.m_nStartOfPlayPass = nPass - 1;
        if (s.nWindow == 1 && nPass == s.nPasses)
            shell.StartClock();  // the last pass is played
        // Each entry is the answer followed by the current phase. For the first script, phase A
        // ends on pass 2, so the transcript reads "1A", then "1-", then "0-" when the order
        // completes on pass 3.
        const int nResult = order.Update(&platoon, nullptr, nullptr, nullptr, nullptr, nullptr);
        got += std::to_string(nResult) + std::string(PhaseName(order)) + " ";
        // Once the order answers 0 it is finished, so no further passes are played.
        if (nResult == 0)
            break;
    }
    return got;
}
}  // namespace

TEST(AIOrderRun, ScriptedPasses)
{
    // Traced examples. The fifth script has A ending from pass 2, B never ending, and failure from
    // pass 2. Both fire on pass 2, the order answers 0 while still in A, and the failure order
    // runs once. In the third and fourth scripts the phase order fires from pass 2 over 4 passes,
    // so it runs 3 times without the once flag and 1 time with it.
    const SScript scripts[] = {
        {"the last phase ends: complete one pass later", {2}, 0, -1, FALSE, 0, 0, 4, "1A 1- 0- ", 0, 0,
         "Mission Complete!\n1st Tank completed the mission, Probe"},
        {"a phase without end conditions lasts one step", {-1, 0}, 0, -1, FALSE, 0, 0, 3, "1B 1B 1B ", 0, 0, ""},
        {"a phase order without its once flag runs every pass", {0}, 0, 2, FALSE, 0, 0, 4, "1A 1A 1A 1A ", 3, 0, ""},
        {"a phase order with its once flag runs once", {0}, 0, 2, TRUE, 0, 0, 4, "1A 1A 1A 1A ", 1, 0, ""},
        {"failure and phase end on one pass abort", {2, 0}, 2, -1, FALSE, 0, 0, 4, "1A 0A ", 0, 1,
         "Mission Aborted!\nMission aborted because following condition was met:\r\n\r\n\tBelow half strength\r\n"},
        {"in the deployment phase an ended phase stays", {1, 0}, 0, -1, FALSE, 0, 1, 4, "1A 1A 1A 1B ", 0, 0, ""},
        {"in the start-of-play window an ended phase stays", {1, 0}, 0, -1, FALSE, 0, 2, 4, "1A 1A 1B 1B ", 0, 0,
         ""},
        {"a side-1 element reports nothing", {1}, 0, -1, FALSE, 1, 0, 4, "1- 0- ", 0, 0, ""},
        {"a side-1 element is aborted without a word", {0}, 1, -1, FALSE, 1, 0, 4, "0A ", 0, 1, ""},
    };
    // A new shell for each script keeps message boxes and clock state from carrying over to the
    // next script.
    for (const SScript& s : scripts)
    {
        CHeadlessShell shell;
        int nPhaseOrderRuns = 0;
        int nFailureOrderRuns = 0;
        EXPECT_EQ(RunScript(s, shell, nPhaseOrderRuns, nFailureOrderRuns), s.expected) << s.what;
        EXPECT_EQ(nPhaseOrderRuns, s.nPhaseOrderRuns) << s.what;
        EXPECT_EQ(nFailureOrderRuns, s.nFailureOrderRuns) << s.what;
        // An empty expected message means no box at all.
        if (*s.message == 0)
            EXPECT_TRUE(shell.m_shownMessages.empty()) << s.what;
        else
        {
            // A failing ASSERT returns from the whole test, so the scripts after this one are not
            // run. It also keeps the [0] on the next line from reading an empty list.
            ASSERT_EQ(shell.m_shownMessages.size(), 1u) << s.what;
            EXPECT_EQ(std::string(shell.m_shownMessages[0]), s.message) << s.what;
        }
    }
}

// Expects a refused start to answer 0 and show the failed-start report, yet still run phase A's
// start orders. With m_bNoReport set, the start orders run again but no second box appears.
TEST(AIOrderRun, ARefusedStartReportsTheConditionAndStillRunsThePhasesStartOrders)
{
    CHeadlessShell shell;
    shell.StartClock();
    int nPass = 0;
    int nStartRuns = 0;
    CUOrdAIOrder order;
    order.m_strName = "Probe";
    // Built with 0, so this start condition is never met.
    order.m_pConditions->Add(new CPassCondition(&nPass, 0, "Crossing Force Present"));
    // Phase A never ends, because its end condition also uses 0.
    CUOrdAIOrderPhase* pPhase = MakePhase("A", &nPass, 0);
    pPhase->m_pStartOrders->Add(new CCountingOrder(&nStartRuns));
    order.m_pPhases->Add(pPhase);
    CHierarchyPlatoon platoon;
    platoon.m_strName = "1st Tank";

    EXPECT_EQ(order.Start(&platoon, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(nStartRuns, 1);
    ASSERT_EQ(shell.m_shownMessages.size(), 1u);
    EXPECT_EQ(std::string(shell.m_shownMessages[0]),
              "Mission Failed!\nCould not execute mission because following condition was not met:\r\n\r\n"
              "\tCrossing Force Present\r\n");

    // The no-report flag silences it.
    order.m_bNoReport = TRUE;
    EXPECT_EQ(order.Start(&platoon, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(nStartRuns, 2);
    EXPECT_EQ(shell.m_shownMessages.size(), 1u);
}

// Phase arrays are given a phase order where a phase belongs. As the first entry, it makes Start
// answer 0 with a "Mission Failed!" script error. As the entry after A, which has no end condition
// and so ends on the first update, it makes Update answer 0 with a "Mission Aborted!" script
// error.
TEST(AIOrderRun, AScriptThatCannotStartItsNextPhaseIsAScriptError)
{
    CHeadlessShell shell;
    shell.StartClock();
    int nPass = 0;
    CHierarchyPlatoon platoon;
    platoon.m_strName = "1st Tank";

    // At the start: phase 0 is no phase.
    CUOrdAIOrder broken;
    broken.m_pPhases->Add(new CUOrdAIOrderPhaseOrder);
    EXPECT_EQ(broken.Start(&platoon, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // Moving on: the phase after A is none.
    CUOrdAIOrder order;
    order.m_pPhases->Add(MakePhase("A", &nPass, -1));
    order.m_pPhases->Add(new CUOrdAIOrderPhaseOrder);
    EXPECT_EQ(order.Start(&platoon, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(order.Update(&platoon, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    const std::vector<CString> expected = {
        "Mission Failed!\nScript error.  This order has incomplete instructions",
        "Mission Aborted!\nScript error.  This order has incomplete instructions"};
    // Both reports are expected in this order, one from each order.
    EXPECT_EQ(shell.m_shownMessages, expected);
}

// Start is expected to remove the null entry and still succeed. The first update, with no phase to
// run, then completes the order and reports its completion.
TEST(AIOrderRun, NullPhasesAreDroppedAndAnOrderWithoutPhasesCompletes)
{
    CHeadlessShell shell;
    shell.StartClock();
    CHierarchyPlatoon platoon;
    platoon.m_strName = "2nd Tank";
    CUOrdAIOrder order;
    order.m_strName = "Wait";
    order.m_pPhases->Add(nullptr);
    EXPECT_EQ(order.Start(&platoon, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(order.m_pPhases->GetSize(), 0);
    EXPECT_EQ(order.Update(&platoon, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    const std::vector<CString> expected = {"Mission Complete!\n2nd Tank completed the mission, Wait"};
    EXPECT_EQ(shell.m_shownMessages, expected);
}

// Update is called without Start here. With the start-of-play pass at 0 the item stays
// uncalculated; at pass 1 it is worked out.
TEST(AIOrderRun, TheStartOfPlayWindowsSecondPassWorksTheItemsOut)
{
    // An item marked to be calculated, left for the start of play.
    CHeadlessShell shell;
    shell.StartClock();
    CHierarchyPlatoon platoon;
    CUOrdAIOrder order;
    auto* pTime = new CUOrdAIOrderDataTime;
    pTime->m_strName = "H Hour";
    order.m_pData->Add(pTime);
    order.m_pPhases->Add(new CUOrdAIOrderPhase);
    // The item is marked for calculation only after it has been added to the order's data.
    pTime->m_bCalculate = TRUE;
    shell.m_nStartOfPlayPass = 0;
    EXPECT_EQ(order.Update(&platoon, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_FALSE(pTime->m_bCalculated);
    shell.m_nStartOfPlayPass = 1;
    EXPECT_EQ(order.Update(&platoon, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(pTime->m_bCalculated);
}

// ---------------------------------------------------------------------------
// Hand-down

namespace
{
// The platoon is built with one element named after it plus " 1". It is returned unattached, and
// HandDownWorld places it in a company or a side array.
CHierarchyPlatoon* MakePlatoon(const char* name, int nSide)
{
    auto* pPlatoon = new CHierarchyPlatoon;
    pPlatoon->m_strName = name;
    pPlatoon->m_nSide = nSide;
    auto* pElement = new CHierarchyElement;
    pElement->m_strName = CString(name) + " 1";
    pPlatoon->Add(pElement);
    return pPlatoon;
}

// The archive lives in its own block and is closed there, so everything it wrote is flushed to the
// memory file before the bytes are copied out.
std::vector<BYTE> Store(CObject& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return file.GetData();
}

// The inverse of Store: it reads an object's record back from the bytes Store produced.
void Load(CObject& object, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
    ar.Close();
}

// Side 0 "Own Company" with "1st Tank" and "2nd Tank"; side 1 "Red
// Platoon". The library holds "Hold", which shows one item, "H Hour".
struct HandDownWorld
{
    // Members are built in declaration order, so the shell exists before the units, and the
    // default initialisers below run before the constructor body.
    CHeadlessShell shell;
    CKDRUnits units;
    CHierarchyCompany* pCompany = new CHierarchyCompany;
    CHierarchyPlatoon* pFirst = MakePlatoon("1st Tank", 0);
    CHierarchyPlatoon* pSecond = MakePlatoon("2nd Tank", 0);
    CHierarchyPlatoon* pRed = MakePlatoon("Red Platoon", 1);

    HandDownWorld()
    {
        shell.StartClock();
        pCompany->m_strName = "Own Company";
        pCompany->Add(pFirst);
        pCompany->Add(pSecond);
        // Each side gets a hierarchy array carrying its side number. Side 0 holds the company with
        // both tank platoons and side 1 holds "Red Platoon". The m_bHierarchy flag is set next to
        // each array.
        for (int nSide : {0, 1})
        {
            auto* pSide = new CHierarchyArray;
            pSide->m_nSide = nSide;
            // The cast gives both branches of the conditional the same type, CObject*.
            pSide->Add(nSide == 0 ? static_cast<CObject*>(pCompany) : pRed);
            units.m_pHierarchy[nSide] = pSide;
            units.m_bHierarchy[nSide] = TRUE;
        }
        auto* pHold = new CUOrdAIOrder;
        pHold->m_strName = "Hold";
        // With this echelon mask the library order is meant for platoons. The mask test overwrites
        // it case by case.
        pHold->m_nEchelonMask = HIERARCHY_PLATOON;
        auto* pTime = new CUOrdAIOrderDataTime;
        pTime->m_strName = "H Hour";
        // The item is marked shown. The first hand-down test expects the player's platoon to be
        // refused "Hold" while this item is unfilled.
        pTime->m_bShown = TRUE;
        pHold->m_pData->Add(pTime);
        pHold->m_pPhases->Add(new CUOrdAIOrderPhase);
        // The SOP array already present is deleted and replaced with one holding only "Hold", and
        // m_bSOP is set.
        delete units.m_pSOP;
        units.m_pSOP = new CUnitOrderArray;
        units.m_pSOP->Add(pHold);
        units.m_bSOP = TRUE;
    }

    // The library's "Hold" entry. The tests change its masks and items to steer who receives the
    // order.
    CUOrdAIOrder* Library() const { return static_cast<CUOrdAIOrder*>(units.m_pSOP->GetAt(0)); }

    // A hierarchy order handing "Hold" to the named force, lending the
    // named items.
    static std::unique_ptr<CUOrdAIHierarchyOrder> HandHold(const char* force, std::vector<const char*> items)
    {
        // The contained order only carries the name "Hold". The tests set who may receive it, and
        // which items it needs, on the library entry.
        auto pOrder = std::make_unique<CUOrdAIHierarchyOrder>();
        auto* pHold = new CUOrdAIOrder;
        pHold->m_strName = "Hold";
        delete pOrder->m_pContained;
        pOrder->m_pContained = pHold;
        pOrder->m_strForceName = force;
        for (const char* item : items)
            pOrder->m_astrDataNames.Add(item);
        return pOrder;
    }

    int Run(CUOrdAIHierarchyOrder& order, CUOrdAIOrderDataArray* pData)
    {
        // "1st Tank" is passed as both platoon arguments, making it the owner of the hand-down.
        return order.Execute(pData, pFirst, pFirst, &units, nullptr, nullptr, nullptr, nullptr);
    }
};

// Tests by order name only, so any "Hold" counts, whoever gave it.
BOOL Holds(const CHierarchyPlatoon* pPlatoon) { return pPlatoon->m_pOrders->HasAIOrderNamed("Hold"); }
}  // namespace

// Expects an unfilled shown item to block only the side-0 platoon. Red Platoon still gets "Hold"
// with reporting turned off. Once a calculated "H Hour" is lent, the player's second platoon takes
// it too. The owner never gets the order, and no box is shown at any point.
TEST(AIOrderHandDown, UnfilledItemsStopOnlyThePlayersElements)
{
    HandDownWorld w;
    CUOrdAIOrderDataArray lender;
    auto pToOwn = HandDownWorld::HandHold("2nd Tank", {});
    auto pToRed = HandDownWorld::HandHold("Red Platoon", {});

    EXPECT_EQ(w.Run(*pToOwn, &lender), 1);
    EXPECT_FALSE(Holds(w.pSecond)) << "H Hour was not filled";
    EXPECT_EQ(w.Run(*pToRed, &lender), 1);
    ASSERT_TRUE(Holds(w.pRed));
    EXPECT_TRUE(w.pRed->m_pOrders->GetAIOrder()->m_bNoReport);

    // Lent an "H Hour", the player's element takes it too.
    auto* pTime = new CUOrdAIOrderDataTime;
    pTime->m_strName = "H Hour";
    pTime->m_bCalculated = TRUE;
    lender.Add(pTime);
    auto pLending = HandDownWorld::HandHold("2nd Tank", {"H Hour"});
    EXPECT_EQ(w.Run(*pLending, &lender), 1);
    EXPECT_TRUE(Holds(w.pSecond));
    EXPECT_TRUE(w.pSecond->m_pOrders->GetAIOrder()->m_bNoReport);
    EXPECT_FALSE(Holds(w.pFirst)) << "the owner never receives its own hand-down";
    EXPECT_TRUE(w.shell.m_shownMessages.empty());
}

// Each case sets the library's four masks and the target's category and flags. It then expects
// "2nd Tank" to receive "Hold" or not, as the case says.
TEST(AIOrderHandDown, MasksDecideWhoReceivesAndAStoredAllOnesMaskRestrictsNothing)
{
    struct Case
    {
        int nEchelon, nCategory, nType, nExcluded;
        int nTargetCategory;
        DWORD dwTargetStatus;
        bool bReceives;
        const char* what;
    } cases[] = {
        {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 3, 0x10, true, "all masks stored as 0xFFFF"},
        {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, true, "0xFFFF against a bare platoon"},
        {HIERARCHY_COMPANY, 0, 0, 0, 0, 0, false, "the echelon mask names companies only"},
        {HIERARCHY_PLATOON, 0, 0, 0, 0, 0, true, "category 0 against category 0"},
        {HIERARCHY_PLATOON, 0x4, 0, 0, 0x3, 0, false, "no common category bit"},
        {HIERARCHY_PLATOON, 0x4, 0, 0, 0x6, 0, true, "a common category bit"},
        {HIERARCHY_PLATOON, 0, 0x10, 0, 0, 0x20, false, "the type mask shares no status bit"},
        {HIERARCHY_PLATOON, 0, 0, 0x20, 0, 0x20, false, "an excluded status bit"},
        {HIERARCHY_PLATOON, 0, 0, 0, 0, 0x20, true, "an excluded-type mask of 0 excludes nothing"},
    };
    for (const Case& c : cases)
    {
        HandDownWorld w;
        CUOrdAIOrder* pLibrary = w.Library();
        // The items are removed so that an unfilled item cannot block the hand-down; only the
        // masks decide.
        pLibrary->m_pData->RemoveAll();
        pLibrary->m_nEchelonMask = c.nEchelon;
        pLibrary->m_nCategoryMask = c.nCategory;
        pLibrary->m_nTypeMask = c.nType;
        pLibrary->m_nExcludedTypeMask = c.nExcluded;
        // Through the record, as a library file gives it.
        auto* pLoaded = new CUOrdAIOrder;
        Load(*pLoaded, Store(*pLibrary));
        w.units.m_pSOP->SetAt(0, pLoaded);
        w.pSecond->m_nCategory = c.nTargetCategory;
        // The target's flags are what the type and excluded-type masks are checked against, as the
        // case names show.
        w.pSecond->m_dwRoleFlags = c.dwTargetStatus;

        CUOrdAIOrderDataArray lender;
        auto pOrder = HandDownWorld::HandHold("2nd Tank", {});
        w.Run(*pOrder, &lender);
        EXPECT_EQ(Holds(w.pSecond) != FALSE, c.bReceives) << c.what;
    }
}

// Expects lent items to leave the contained order on every path. That covers a missing force, a
// full hand-down, a copy of the order, deletion of the order, and a store of its record.
TEST(AIOrderHandDown, LentItemsGoBackOnEveryWayOut)
{
    HandDownWorld w;
    CUOrdAIOrderDataArray lender;
    auto* pTime = new CUOrdAIOrderDataTime;
    pTime->m_strName = "H Hour";
    pTime->m_bCalculated = TRUE;
    lender.Add(pTime);

    // A force that is not there: the contained order returns at once.
    auto pLost = HandDownWorld::HandHold("Nobody", {"H Hour"});
    // A plain pointer to the contained order is kept so its data can be inspected after each run.
    auto* pContained = static_cast<CUOrdAIOrder*>(pLost->m_pContained);
    for (int nPass = 0; nPass < 3; ++nPass)
    {
        // Run three times over, so lent items that were not returned would pile up and the size
        // checks below would catch them.
        EXPECT_EQ(w.Run(*pLost, &lender), 0);
        EXPECT_EQ(pContained->m_pData->GetSize(), 0) << "pass " << nPass;
        EXPECT_EQ(pContained->GetBorrowedCount(), 0);
    }
    // The full path gives them back as well.
    auto pFound = HandDownWorld::HandHold("2nd Tank", {"H Hour"});
    EXPECT_EQ(w.Run(*pFound, &lender), 1);
    EXPECT_EQ(static_cast<CUOrdAIOrder*>(pFound->m_pContained)->m_pData->GetSize(), 0);

    // Lent items held at a copy or a store stay out of them, and the
    // borrower deleted while holding them leaves them to the lender.
    auto* pOwn = new CUOrdAIOrderDataTime;
    pOwn->m_strName = "Own";
    pContained->m_pData->Add(pOwn);
    // The contained order now holds its own item "Own" and a borrowed "H Hour".
    pContained->AddData(pTime, &lender, w.pFirst, &w.units, nullptr, nullptr);
    // The copy is expected to carry only the contained order's own item.
    const CUOrdAIHierarchyOrder copy(*pLost);
    const auto* pCopied = static_cast<const CUOrdAIOrder*>(copy.m_pContained);
    ASSERT_EQ(pCopied->m_pData->GetSize(), 1);
    EXPECT_EQ(pCopied->m_pData->GetAt(0)->m_strName, "Own");
    // This destroys the hierarchy order while its contained order still holds the borrowed item.
    // The lender is expected to keep "H Hour" exactly once.
    pLost.reset();
    ASSERT_EQ(lender.GetSize(), 1);
    EXPECT_EQ(lender.GetAt(0)->m_strName, "H Hour");
    // The pointer pointed into the order destroyed above, so it is cleared.
    pContained = nullptr;

    auto pStored = HandDownWorld::HandHold("Nobody", {});
    pStored->m_pContained->AddData(pTime, &lender, w.pFirst, &w.units, nullptr, nullptr);
    CUOrdAIHierarchyOrder loaded;
    // The borrowed item is expected to be absent from the stored record.
    Load(loaded, Store(*pStored));
    EXPECT_EQ(static_cast<CUOrdAIOrder*>(loaded.m_pContained)->m_pData->GetSize(), 0);
}

// A calculated specified-force item replaces the named force "Nobody" with its unit name "2nd
// Tank", and the order sets a view of that force. After Clear the order has no contained order or
// item names and does nothing, yet a store and load still yields a contained order.
TEST(AIOrderHandDown, ASpecifiedForceNamesTheForceAndAClearedOrderDoesNothing)
{
    HandDownWorld w;
    w.Library()->m_pData->RemoveAll();
    CUOrdAIOrderDataArray lender;
    auto* pForce = new CUOrdAIOrderDataSpecifiedForce;
    pForce->m_strName = "Support";
    pForce->m_strUnitName = "2nd Tank";
    pForce->m_bCalculated = TRUE;
    lender.Add(pForce);
    auto pOrder = HandDownWorld::HandHold("Nobody", {"Support"});
    EXPECT_EQ(w.Run(*pOrder, &lender), 1);
    EXPECT_EQ(pOrder->m_strForceName, "2nd Tank");
    EXPECT_TRUE(Holds(w.pSecond));
    EXPECT_NE(pOrder->m_pGroup, nullptr);

    pOrder->Clear();
    EXPECT_EQ(pOrder->m_pContained, nullptr);
    EXPECT_EQ(pOrder->m_astrDataNames.GetSize(), 0);
    EXPECT_EQ(w.Run(*pOrder, &lender), 0);
    // Its record still carries a contained order.
    CUOrdAIHierarchyOrder loaded;
    Load(loaded, Store(*pOrder));
    EXPECT_NE(loaded.m_pContained, nullptr);
}

TEST(AIOrderHandDown, ACompanyHoldingTheOwnerIsNotGivenTheOrder)
{
    // Given to the company, the order would take the owner's running
    // mission away while that mission is handing it down.
    HandDownWorld w;
    // An all-ones echelon mask, so only the check on the owner can keep the company from receiving
    // the order.
    w.Library()->m_nEchelonMask = -1;
    w.Library()->m_pData->RemoveAll();
    CUOrdAIOrder running;
    running.m_strName = "Probe";
    // "1st Tank" is running "Probe" while the hand-down runs. The test expects it to keep that
    // mission.
    w.pFirst->m_pOrders->SetAIOrder(&running);
    CUOrdAIOrderDataArray lender;
    auto pToCompany = HandDownWorld::HandHold("Own Company", {});
    EXPECT_EQ(w.Run(*pToCompany, &lender), 1);
    EXPECT_FALSE(w.pCompany->m_pOrders->HasAIOrderNamed("Hold"));
    EXPECT_TRUE(w.pFirst->m_pOrders->HasAIOrderNamed("Probe"));
    // The owner's sister platoon takes it.
    auto pToSister = HandDownWorld::HandHold("2nd Tank", {});
    EXPECT_EQ(w.Run(*pToSister, &lender), 1);
    EXPECT_TRUE(Holds(w.pSecond));
}

// The orient and suppress orders are handed a view their hierarchy order
// keeps and fills again each pass: pass after pass, whatever force the
// pass finds, it holds what a new view holds and the orders reach the
// same platoons. Another contained order gets a new view of its own.
TEST(AIOrderHandDown, AKeptViewHoldsEachPassWhatANewViewWould)
{
    // Looks through a container's order list for an orient order.
    auto HoldsOrient = [](const CHierarchyPlatoon& container)
    {
        for (int i = 0; i < container.m_pOrders->GetSize(); ++i)
        {
            if (container.m_pOrders->GetAt(i)->GetOrderType() == UORD_ORIENT)
                return true;
        }
        return false;
    };
    HandDownWorld w;
    CUOrdAIHierarchyOrder handDown;
    // The default contained order is replaced by an orient order.
    delete handDown.m_pContained;
    auto* pOrient = new CUOrdOrientDirection;
    pOrient->m_fDirection = 0.5f;
    handDown.m_pContained = pOrient;
    const struct
    {
        const char* force;
        CHierarchyPlatoon* pReached;  // the platoon or company given the orient order
    } passes[] = {
        {"Own Company", w.pCompany}, {"Nobody", nullptr},      {"", w.pFirst},
        {"Red Platoon", w.pRed},     {"2nd Tank", w.pSecond}, {"Nobody", nullptr},
    };
    for (const auto& pass : passes)
    {
        // Orient orders from the previous pass are removed from every container, so the check
        // below only sees what this pass handed down.
        for (CHierarchyPlatoon* pContainer : {static_cast<CHierarchyPlatoon*>(w.pCompany), w.pFirst, w.pSecond, w.pRed})
            pContainer->m_pOrders->RemoveOrdersOfType(UORD_ORIENT);
        handDown.m_strForceName = pass.force;
        EXPECT_EQ(handDown.Execute(nullptr, w.pFirst, w.pFirst, &w.units, nullptr, nullptr, nullptr, nullptr),
                  pass.pReached != nullptr ? 1 : 0)
            << pass.force;
        // A fresh view of the same force, seen from the owner, is built to compare against the
        // kept one.
        std::unique_ptr<CForceView> fresh(
            ViewForce(nullptr, &w.units, nullptr, w.pFirst, 0, kUnset, pass.force, kUnset));
        // The kept view and the fresh view must both exist or both be missing for a pass to be
        // compared.
        ASSERT_EQ(handDown.m_pGroup == nullptr, fresh == nullptr) << pass.force;
        EXPECT_FALSE(handDown.m_bOwnsGroup) << "the kept view is the order's for good";
        if (fresh != nullptr)
        {
            EXPECT_EQ(handDown.m_pGroup->m_nSide, fresh->m_nSide) << pass.force;
            // The kept view must hold the same children, in the same order, as the fresh view.
            ASSERT_EQ(handDown.m_pGroup->GetSize(), fresh->GetSize()) << pass.force;
            for (int i = 0; i < fresh->GetSize(); ++i)
                EXPECT_EQ(handDown.m_pGroup->GetChild(i), fresh->GetChild(i)) << pass.force;
        }
        for (CHierarchyPlatoon* pContainer : {static_cast<CHierarchyPlatoon*>(w.pCompany), w.pFirst, w.pSecond, w.pRed})
            EXPECT_EQ(HoldsOrient(*pContainer), pContainer == pass.pReached)
                << pass.force << " " << pContainer->m_strName.GetString();
    }
    // Handing down an AI order, the order makes a new view each pass.
    auto pHold = HandDownWorld::HandHold("2nd Tank", {});
    CUOrdAIOrderDataArray lender;
    w.Run(*pHold, &lender);
    ASSERT_NE(pHold->m_pGroup, nullptr);
    EXPECT_TRUE(pHold->m_bOwnsGroup);
}
