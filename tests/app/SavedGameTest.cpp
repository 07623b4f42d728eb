// Saved games: the archive laid out by hand, the demo mission saved and
// opened again, saved games cut short or missing, a save that fails, and
// the ways the player saves and reopens a game.

#include "DocTestSupport.h"
#include "SeededPasses.h"
#include "support/SavedForm.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "app/GameClock.h"
#include "app/LoadGameDlg.h"
#include "app/MissionResultsDlg.h"
#include "app/FireOrderDlg.h"
#include "app/SaveGameDlg.h"
#include "app/StartMenuDlg.h"
#include "battlefield/FireMissionArray.h"
#include "battlefield/Hole.h"
#include "battlefield/HoleArray.h"
#include "battlefield/KDREnvironment.h"
#include "battlefield/KDRHoles.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "battlefield/FireMission.h"
#include "battlefield/SmokeArray.h"
#include "database/KDRDatabase.h"
#include "hierarchy/HierarchyArray.h"
#include "mission/ConditionArray.h"
#include "mission/ConditionKinds.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "orders/UnitOrderArray.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "../../tools/demo_fire.h"
#include "../../tools/demo_obstacles.h"
#include "../../tools/demo_orders.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
int* Block(const std::vector<int>& values)
{
    int* pBlock = new int[values.size() * 2]();
    int i = 0;
    for (int v : values)
        pBlock[i++] = v;
    return pBlock;
}

// Gives the document force counts of its own, as if counted.
void SetCounts(CKDRDoc& doc, const std::vector<int>& own, const std::vector<int>& opposing)
{
    delete[] doc.m_pOwnCounts;
    delete[] doc.m_pOpposingCounts;
    delete[] doc.m_pThirdCounts;
    doc.m_pOwnCounts = Block(own);
    doc.m_pOpposingCounts = Block(opposing);
    doc.m_pThirdCounts = nullptr;
    doc.m_bOwnCounts = 1;
    doc.m_bOpposingCounts = 1;
    doc.m_bThirdCounts = 0;
    doc.m_nVehicleTypeCount = static_cast<int>(own.size());
}

std::vector<BYTE> SaveToBytes(CKDRDoc& doc)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    doc.SerializeSavedGame(ar);
    ar.Close();
    return file.GetData();
}

void LoadFromBytes(CKDRDoc& doc, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    doc.SerializeSavedGame(ar);
}

// A saved game without components: its header, laid out by hand.
CScenarioBytes SmallSavedGame(const char* scenario, unsigned nTypes)
{
    CScenarioBytes b;
    b.Word(0).Word(0);  // no smoke, no fire missions
    b.Str(scenario);
    b.Word(0).Word(0).Word(0).Word(0);
    b.Str("Alt.unt").Str("").Str("").Str("Alt.fho").Str("").Str("");
    b.Word(40000).Word(3).Word(0).Word(0).Word(7).Word(0xFFFF);  // own, third, opposing
    b.DWord(600);
    b.Word(1).Word(1).Word(0);  // own and opposing counts
    b.Word(nTypes);
    return b;
}

// What a saved game must bring back of every unit: where it stands, where
// it heads, whether it lives and which dug position it holds.
struct UnitState
{
    std::string name;
    float x, y, heading;
    BOOL bDestroyed, bDugIn;
    int nDugPosition;
    bool operator==(const UnitState&) const = default;
};

void PrintTo(const UnitState& u, std::ostream* os)
{
    *os << u.name << " (" << u.x << ", " << u.y << ") heading " << u.heading << (u.bDestroyed ? " destroyed" : "")
        << (u.bDugIn ? " dug in " + std::to_string(u.nDugPosition) : std::string());
}

std::vector<UnitState> UnitStates(CKDRDoc& doc)
{
    std::vector<UnitState> states;
    for (int nKind : {0, 1})
        for (int i = 0; CUnit* pUnit = doc.GetUnits()->GetUnit(i, 0, nKind); ++i)
            states.push_back({pUnit->m_strName.GetString(), pUnit->m_fX, pUnit->m_fY, pUnit->m_fHeading,
                              pUnit->m_bDestroyed, pUnit->m_bDugIn, pUnit->m_nDugPosition});
    return states;
}

// Every object a saved game holds, each under a name, in the form a saved
// game writes it: a difference after a round trip names the object.
using ObjectForms = std::map<std::string, std::vector<BYTE>>;

void AddForm(ObjectForms& forms, const std::string& name, CObject* pObject)
{
    if (pObject != nullptr)
        forms[name] = SavedForm(*pObject);
}

ObjectForms FormsOf(CKDRDoc& doc)
{
    ObjectForms forms;
    for (int i = 0; doc.GetSmoke() != nullptr && i < doc.GetSmoke()->GetSize(); ++i)
        AddForm(forms, "cloud " + std::to_string(i), doc.GetSmoke()->GetAt(i));
    for (int i = 0; doc.GetFireMissions() != nullptr && i < doc.GetFireMissions()->GetSize(); ++i)
        AddForm(forms, "round " + std::to_string(i), doc.GetFireMissions()->GetAt(i));
    for (int nSide = 0; nSide < 3; ++nSide)
    {
        const std::string side = " of side " + std::to_string(nSide);
        const CObstacleArray* pObstacles = doc.GetObstacles() != nullptr ? doc.GetObstacles()->GetSideArray(nSide) : nullptr;
        for (int i = 0; pObstacles != nullptr && i < pObstacles->GetSize(); ++i)
            AddForm(forms, "obstacle " + std::to_string(i) + side, pObstacles->GetAt(i));
        for (int i = 0; doc.GetHoles() != nullptr && doc.GetHoles()->GetHole(i, nSide) != nullptr; ++i)
            AddForm(forms, "dug position " + std::to_string(i) + side, doc.GetHoles()->GetHole(i, nSide));
        if (doc.GetUnits() != nullptr)
            AddForm(forms, "hierarchy" + side, doc.GetUnits()->GetPresentHierarchy(nSide));
    }
    for (int nKind = 0; doc.GetUnits() != nullptr && nKind < 3; ++nKind)
        for (int i = 0; CUnit* pUnit = doc.GetUnits()->GetUnit(i, 0, nKind); ++i)
            AddForm(forms, "unit " + std::string(pUnit->m_strName.GetString()) + " of kind " + std::to_string(nKind),
                    pUnit);
    AddForm(forms, "light", doc.GetEnvironment());
    return forms;
}

// How many orders of each class an order list holds, with those inside
// them: an AI order's phases and failure orders, a phase's start and step
// orders, a phase order's orders and the order an AI hierarchy order
// carries.
void CountOrders(const CUnitOrderArray* pOrders, std::map<std::string, int>& counts);

void CountConditions(const CConditionArray* pConditions, std::map<std::string, int>& counts)
{
    for (int i = 0; pConditions != nullptr && i < pConditions->GetSize(); ++i)
        if (const CCondition* pCondition = pConditions->GetAt(i))
            ++counts[pCondition->GetRuntimeClass()->m_lpszClassName];
}

void CountOrder(const CUnitOrder& order, std::map<std::string, int>& counts)
{
    ++counts[order.GetRuntimeClass()->m_lpszClassName];
    CountConditions(order.m_pConditions, counts);
    if (const auto* pAIOrder = dynamic_cast<const CUOrdAIOrder*>(&order))
    {
        for (int i = 0; i < pAIOrder->m_pData->GetSize(); ++i)
            if (const CUOrdAIOrderData* pItem = pAIOrder->m_pData->GetAt(i))
                ++counts[pItem->GetRuntimeClass()->m_lpszClassName];
        CountConditions(pAIOrder->m_pFailureConditions, counts);
        CountOrders(pAIOrder->m_pPhases, counts);
        CountOrders(pAIOrder->m_pFailureOrders, counts);
    }
    else if (const auto* pPhase = dynamic_cast<const CUOrdAIOrderPhase*>(&order))
    {
        CountOrders(pPhase->m_pStartOrders, counts);
        CountOrders(pPhase->m_pStepOrders, counts);
    }
    else if (const auto* pPhaseOrder = dynamic_cast<const CUOrdAIOrderPhaseOrder*>(&order))
    {
        CountOrders(pPhaseOrder->m_pOrders, counts);
    }
    else if (const auto* pHierarchyOrder = dynamic_cast<const CUOrdAIHierarchyOrder*>(&order))
    {
        if (pHierarchyOrder->m_pContained != nullptr)
            CountOrder(*pHierarchyOrder->m_pContained, counts);
    }
}

void CountOrders(const CUnitOrderArray* pOrders, std::map<std::string, int>& counts)
{
    for (int i = 0; pOrders != nullptr && i < pOrders->GetSize(); ++i)
        if (const CUnitOrder* pOrder = pOrders->GetAt(i))
            CountOrder(*pOrder, counts);
}

// How many orders, conditions and AI order data of each class the
// hierarchies' elements hold, in their standing orders and their AI orders.
void CountOrders(const CHierarchyPlatoon& element, std::map<std::string, int>& counts)
{
    CountOrders(element.m_pOrders, counts);
    CountOrders(element.m_pAIOrders, counts);
    for (int i = 0; i < element.GetSize(); ++i)
        if (const auto* pChild = dynamic_cast<const CHierarchyPlatoon*>(element.GetChild(i)))
            CountOrders(*pChild, counts);
}

// How many orders of each class the nodes of a path hold.
void CountNodeOrders(const CNodeArray* pPath, std::map<std::string, int>& counts)
{
    for (int i = 0; pPath != nullptr && i < pPath->GetSize(); ++i)
        for (int j = 0; pPath->GetAt(i) != nullptr && j < pPath->GetAt(i)->m_pOrders->GetSize(); ++j)
            if (const CNodeOrder* pOrder = pPath->GetAt(i)->m_pOrders->GetAt(j))
                ++counts[pOrder->GetRuntimeClass()->m_lpszClassName];
}

std::map<std::string, int> OrdersOf(CKDRDoc& doc)
{
    std::map<std::string, int> orders;
    for (int nSide = 0; nSide < 3; ++nSide)
        if (const CHierarchyArray* pHierarchy = doc.GetUnits()->GetPresentHierarchy(nSide))
            CountOrders(*pHierarchy, orders);
    // The own units are one array; each other kind lists its arrays.
    for (int nKind = 0; nKind < 3; ++nKind)
        for (int nArray = 0, nAt = 0; doc.GetUnits()->GetArrayOfKind(nKind, nAt = nArray) != nullptr &&
                                      (nKind != 0 || nArray == 0);
             ++nArray)
            for (int i = 0; const CUnit* pUnit = doc.GetUnits()->GetUnit(i, nArray, nKind); ++i)
                CountNodeOrders(pUnit->m_pPath, orders);
    return orders;
}

// Every kind of a base a saved game can hold: each class an archive can
// create that derives from it, the plain base aside (no road gives one).
std::vector<std::string> KindsOf(const CRuntimeClass* pBase)
{
    std::vector<std::string> kinds;
    for (const CRuntimeClass* pClass : CRuntimeClass::Registered())
        if (pClass->IsDerivedFrom(pBase) && pClass != pBase)
            kinds.push_back(pClass->m_lpszClassName);
    return kinds;
}

bool HoldsLanesAside(const std::vector<BYTE>& form)
{
    static const std::string kAside = "CBreachAside";
    return std::search(form.begin(), form.end(), kAside.begin(), kAside.end()) != form.end();
}

// The demo's obstacle files with more in them: the wire has a lane of its
// own like the mine field's, the neutral ditch two, and the enemy a second
// chemical area; written through the arrays' own Serialize, as the demo
// writer writes them.
void WriteObstaclesOfEveryKindTwice(CDocShell& shell)
{
    namespace obstacles = demo_obstacles;
    std::unique_ptr<CObstacleArray> pFriendly = obstacles::BuildFriendlyObstacles();
    pFriendly->GetAt(1)->m_lanes.Add(new CBreach(obstacles::kWireX - 50.0f, obstacles::kWireY - 20.0f,
                                                 obstacles::kWireX - 50.0f, obstacles::kWireY + 20.0f, 8.0f, 0.0f,
                                                 FALSE));
    std::unique_ptr<CObstacleArray> pNeutral = obstacles::BuildNeutralObstacles();
    for (float fX : {obstacles::kDitchX - 30.0f, obstacles::kDitchX + 30.0f})
        pNeutral->GetAt(0)->m_lanes.Add(
            new CBreach(fX, obstacles::kDitchY - 15.0f, fX, obstacles::kDitchY + 15.0f, 6.0f, 0.0f, TRUE));
    std::unique_ptr<CObstacleArray> pEnemy = obstacles::BuildEnemyObstacles();
    auto* pChem = new CEnemyChem;
    pChem->m_fX = obstacles::kChemX - 250.0f;
    pChem->m_fY = obstacles::kChemY;
    pChem->m_nWidth = obstacles::kChemRadius / 2;
    pChem->m_nDensity = obstacles::kChemDensity / 2;
    pChem->m_tsTime = CTimeSpan(obstacles::kChemEndsAt);
    pEnemy->Add(pChem);
    WriteBytes(shell.DataDir() / obstacles::kFriendlyFile, SavedForm(*pFriendly));
    WriteBytes(shell.DataDir() / obstacles::kNeutralFile, SavedForm(*pNeutral));
    WriteBytes(shell.DataDir() / obstacles::kEnemyFile, SavedForm(*pEnemy));
}


// The demo's standing orders with one more AI order, "Every Order", for
// platoons and companies: it holds "Hold" until ten hours have passed, then
// "Every Order", whose start orders hold one of every order the factory
// makes by its code, a hierarchy order handing a detach down and a phase
// order holding a toggle and an orient; written through the array's own
// Serialize, as the demo writer writes it.
constexpr const char* kEveryOrder = "Every Order";

void WriteStandingOrdersWithEveryKind(CDocShell& shell)
{
    CUnitOrderArray orders;
    demo_orders::BuildStandingOrders(orders);
    auto* pOrder = new CUOrdAIOrder;
    pOrder->m_strName = kEveryOrder;
    pOrder->m_nEchelonMask = FORMATION_LEVEL_PLATOON | FORMATION_LEVEL_COMPANY;
    auto* pHold = new CUOrdAIOrderPhase;
    pHold->m_strName = "Hold";
    auto* pLater = new CConditionTimeLimit;
    pLater->m_tsLimit = CTimeSpan(10 * 3600);
    pHold->m_pConditions->Add(pLater);
    pOrder->m_pPhases->Add(pHold);
    auto* pEvery = new CUOrdAIOrderPhase;
    pEvery->m_strName = kEveryOrder;
    const DWORD kFirstToggle = 8;
    for (DWORD dwCode : UORD_CLASS_BITS)
        if (dwCode != UORD_AI_ORDER && dwCode != UORD_AI_PHASE && dwCode != UORD_AI_PHASE_ORDER &&
            dwCode != UORD_AI_HIERARCHY)
            pEvery->m_pStartOrders->Add(CUnitOrder::CreateForCode(
                dwCode == UORD_TOGGLE || dwCode == UORD_CANCEL_TOGGLE ? dwCode | kFirstToggle : dwCode));
    pEvery->m_pStartOrders->Add(demo_orders::HandDown(new CUOrdDetachUnits, {}));
    auto* pPhaseOrder = new CUOrdAIOrderPhaseOrder;
    pPhaseOrder->m_strName = "Turn and Button Up";
    pPhaseOrder->m_pOrders->Add(new CUOrdToggleOrder(kFirstToggle));
    pPhaseOrder->m_pOrders->Add(new CUOrdOrientDirection);
    pEvery->m_pStepOrders->Add(pPhaseOrder);
    // The phase the ten hours keep the element from reaching waits on one
    // condition of every kind; the order holds one item of data of every
    // kind, neither shown nor worked out, so it is given as it stands.
    for (const std::string& kind : KindsOf(RUNTIME_CLASS(CCondition)))
        pEvery->m_pConditions->Add(static_cast<CCondition*>(CRuntimeClass::CreateObject(kind.c_str())));
    for (const std::string& kind : KindsOf(RUNTIME_CLASS(CUOrdAIOrderData)))
    {
        auto* pItem = static_cast<CUOrdAIOrderData*>(CRuntimeClass::CreateObject(kind.c_str()));
        pItem->m_strName = kind.c_str();
        if (auto* pForce = dynamic_cast<CUOrdAIOrderDataSpecifiedForce*>(pItem))
            pForce->m_strUnitName = "1st Tank";
        pOrder->m_pData->Add(pItem);
    }
    pOrder->m_pPhases->Add(pEvery);
    orders.Add(pOrder);
    WriteBytes(shell.DataDir() / demo_orders::SOP_FILE, SavedForm(orders));
}

// The player gives the element the AI order from its menu of missions; with
// nothing to fill in on a page it goes as confirmed when the program's loop
// comes round.
void GiveMission(CDocShell& shell, CHierarchyPlatoon& element, const char* name)
{
    CKDRDoc& doc = shell.Doc();
    CStringArray names;
    element.ListAIOrderNames(doc.GetUnits(), names);
    int nMission = -1;
    for (int i = 0; i < names.GetSize(); ++i)
        nMission = names.GetAt(i) == name ? i : nMission;
    ASSERT_GE(nMission, 0) << name << " is not on " << element.m_strName.GetString() << "'s menu";
    CTaskOrgArray list;
    ASSERT_EQ(doc.SetElementMission(nMission, &list, &element), 1);
    while (shell.App().PumpWaitingMessage())
    {
    }
    bool bHeld = false;
    for (int i = 0; element.m_pAIOrders != nullptr && i < element.m_pAIOrders->GetSize(); ++i)
        if (const auto* pOrder = dynamic_cast<const CUOrdAIOrder*>(element.m_pAIOrders->GetAt(i)))
            bHeld = bHeld || pOrder->m_strName == name;
    EXPECT_TRUE(bHeld) << element.m_strName.GetString() << " does not hold " << name;
}

}  // namespace

TEST(SavedGame, ASmallSavedGamesBytesAreThoseOfItsLayout)
{
    CDocShell shell;
    CKDRDoc& doc = shell.Doc();
    doc.SetPathName((shell.DataDir() / "tiny.asc").string().c_str(), FALSE);
    doc.m_strVariantUnits1 = "Alt.unt";
    doc.m_strVariantHoles2 = "Alt.fho";
    doc.m_nOwnTotalA = 40000;
    doc.m_nOwnTotalB = 3;
    doc.m_nOpposingTotalA = 7;
    doc.m_nOpposingTotalB = -1;
    doc.m_tsElapsed = CTimeSpan(600);
    SetCounts(doc, {5, -1}, {2, 40000});

    CScenarioBytes expected = SmallSavedGame("tiny.asc", 2);
    expected.Word(5).Word(0xFFFF).Word(2).Word(40000);
    EXPECT_EQ(SaveToBytes(doc), expected.Get());

    // Read back: a bare scenario name is the data directory's, and the
    // words come back sign-extended.
    CDocShell other;
    CKDRDoc& read = other.Doc();
    LoadFromBytes(read, expected.Get());
    EXPECT_EQ(read.GetPathName(), other.App().m_strDataDir + "\\tiny.asc");
    EXPECT_EQ(read.m_nOwnTotalA, -25536);
    EXPECT_EQ(read.m_nOpposingTotalB, -1);
    EXPECT_EQ(read.m_tsElapsed.GetTotalSeconds(), 600);
    EXPECT_EQ(read.m_strVariantHoles2, "Alt.fho");
    ASSERT_TRUE(read.m_bOwnCounts && read.m_bOpposingCounts);
    EXPECT_FALSE(read.m_bThirdCounts);
    EXPECT_EQ(read.m_nVehicleTypeCount, 2);
    EXPECT_EQ(read.m_pOwnCounts[1], -1);
    EXPECT_EQ(read.m_pOpposingCounts[1], -25536);
    EXPECT_EQ(read.m_pOpposingCounts[3], 0);

    // A name with a directory in it stands as it is.
    CScenarioBytes elsewhere = SmallSavedGame("/elsewhere/x.asc", 0);
    LoadFromBytes(read, elsewhere.Get());
    EXPECT_EQ(read.GetPathName(), "/elsewhere/x.asc");
    EXPECT_EQ(read.m_nVehicleTypeCount, 0);

    // A negative type count, or one the file has no room for, is refused.
    for (unsigned nTypes : {0xFFFFu, 30000u})
    {
        CScenarioBytes bad = SmallSavedGame("tiny.asc", nTypes);
        bad.Word(1).Word(2);
        EXPECT_THROW(LoadFromBytes(read, bad.Get()), CArchiveException) << nTypes;
    }
}

TEST(SavedGame, TheDemoSavedInPlayReopensAndSavesAgainToTheSameBytes)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRDoc& doc = shell.Doc();
    ASSERT_NE(doc.GetHoles(), nullptr);
    ASSERT_NE(doc.GetObstacles(), nullptr);
    ASSERT_NE(doc.GetEnvironment(), nullptr);
    ASSERT_EQ(doc.MoveHole(0, 0, 900.0f, 1700.0f), 1);
    ASSERT_EQ(doc.MoveObstacle(1, 0, 1700.0f, 1100.0f), 1);
    // Ten minutes of battle: the advancing tanks drove off, the covering
    // ones took the positions they stand on (the first was moved away from
    // under its tank), and the forces fought.
    const std::vector<UnitState> before = UnitStates(doc);
    RunSeededPasses(shell.App(), doc, 2903, 4.0f, 150, 1000);
    ASSERT_EQ(shell.App().GetGameClock()->m_tsElapsed.GetTotalSeconds(), 600);
    const std::vector<UnitState> played = UnitStates(doc);
    ASSERT_NE(played, before);
    int nDugIn = 0;
    for (const UnitState& unit : played)
        nDugIn += unit.bDugIn ? 1 : 0;
    EXPECT_EQ(nDugIn, 3);
    const float fLight = doc.GetEnvironment()->GetLightFactor();
    doc.m_nOwnTotalA = 40000;
    // One count per vehicle type of the demo's list, as a mission counts.
    std::vector<int> own(static_cast<size_t>(doc.GetDatabase()->GetVehicleCount()));
    std::vector<int> opposing(own.size());
    for (size_t i = 0; i < own.size(); ++i)
    {
        own[i] = static_cast<int>(i) + 1;
        opposing[i] = static_cast<int>(i) + 4;
    }
    SetCounts(doc, own, opposing);
    doc.SetModifiedFlag(TRUE);

    ASSERT_TRUE(doc.OnSaveDocument("round.asg"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(fs::exists(SavegameFolder(shell) / "round.asg.part"));
    const std::vector<BYTE> first = ReadBytes(SavegameFolder(shell) / "round.asg");
    ASSERT_FALSE(first.empty());

    // Opened again, the mission stands where it was saved.
    ASSERT_TRUE(doc.OpenSavedGame("round.asg"));
    EXPECT_TRUE(doc.m_bOpenedFromSavedGame);
    EXPECT_EQ(doc.GetTitle(), "Crossing at Kedravin");
    EXPECT_EQ(shell.App().GetGameClock()->m_tsElapsed.GetTotalSeconds(), 600);
    EXPECT_FALSE(shell.App().IsDeploymentPhase());
    ASSERT_NE(doc.GetGameMap(), nullptr);
    ASSERT_NE(doc.GetDatabase(), nullptr);
    ASSERT_NE(doc.GetMissions(), nullptr);
    const CHole* pHole = doc.GetHoles()->GetHole(0, 0);
    ASSERT_NE(pHole, nullptr);
    EXPECT_EQ(pHole->m_fX, 900.0f);
    EXPECT_EQ(doc.GetHoles()->GetSideArray(0)->GetSize(), 6);
    const CObstacle* pWire = doc.GetObstacles()->GetObstacle(1, 0);
    ASSERT_NE(pWire, nullptr);
    EXPECT_EQ(pWire->m_fY, 1100.0f);
    EXPECT_EQ(doc.m_nOwnTotalA, -25536);
    ASSERT_TRUE(doc.m_bOpposingCounts);
    EXPECT_EQ(doc.m_pOpposingCounts[2], 6);
    EXPECT_NE(doc.GetSmoke(), nullptr);
    EXPECT_NE(doc.GetFireMissions(), nullptr);
    EXPECT_EQ(UnitStates(doc), played);
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(doc.GetHoles()->GetHole(i, 0)->m_bOccupied) << i;
    EXPECT_FALSE(pHole->m_bOccupied);
    EXPECT_EQ(doc.GetEnvironment()->GetLightFactor(), fLight);

    ASSERT_TRUE(doc.OnSaveDocument("again.asg"));
    EXPECT_EQ(ReadBytes(SavegameFolder(shell) / "again.asg"), first);
}

TEST(SavedGame, ADeploymentSaveReopensInDeploymentWithItsCountsTakenAgain)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRDoc& doc = shell.Doc();
    SetCounts(doc, {9, 9, 9}, {4, 5, 6});
    ASSERT_TRUE(doc.OnSaveDocument("deploy.asg"));
    ASSERT_TRUE(doc.OpenSavedGame("deploy.asg"));
    EXPECT_TRUE(shell.App().IsDeploymentPhase());
    // The opposing side's counts stay as saved; the own side's are taken
    // again from the units as they stand.
    ASSERT_TRUE(doc.m_bOpposingCounts);
    EXPECT_EQ(doc.m_pOpposingCounts[0], 4);
    int nA = 0, nB = 0;
    int* pRecount = nullptr;
    const int bCounted = doc.GetUnits()->CountUnits(1, doc.GetDatabase(), nA, nB, pRecount);
    EXPECT_EQ(doc.m_bOwnCounts, bCounted);
    if (bCounted && doc.m_pOwnCounts != nullptr)
    {
        EXPECT_EQ(doc.m_pOwnCounts[0], pRecount[0]);
    }
    delete[] pRecount;
}

// Saved games whose count blocks name fewer or more vehicle types than the
// list the mission reads now (one saved before the list changed, or one
// made by hand): the counts come back one per type of the list, the types
// the file lacks counting 0, so the results page and the next save read no
// further than the blocks hold. In the deployment phase the own side is
// counted again, the opposing side kept.
TEST(SavedGame, CountsOfAnotherVehicleListComeBackOnePerTypeOfTheList)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRDoc& doc = shell.Doc();
    const int nListed = doc.GetDatabase()->GetVehicleCount();
    ASSERT_EQ(nListed, 17);
    const struct
    {
        int nTypes;
        LONG nElapsed;
    } cases[] = {{3, 600}, {40, 600}, {3, 0}, {40, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nTypes) + " types at " + std::to_string(c.nElapsed) + " s");
        std::vector<int> own(static_cast<size_t>(c.nTypes));
        std::vector<int> opposing(own.size());
        for (int i = 0; i < c.nTypes; ++i)
        {
            own[static_cast<size_t>(i)] = i + 1;
            opposing[static_cast<size_t>(i)] = 100 + i;
        }
        SetCounts(doc, own, opposing);
        shell.App().GetGameClock()->m_tsElapsed = CTimeSpan(c.nElapsed);
        ASSERT_TRUE(doc.OnSaveDocument("other.asg"));

        ASSERT_TRUE(doc.OpenSavedGame("other.asg"));
        EXPECT_EQ(doc.m_nVehicleTypeCount, nListed);
        ASSERT_TRUE(doc.m_bOwnCounts && doc.m_bOpposingCounts);
        for (int i = 0; i < nListed; ++i)
        {
            EXPECT_EQ(doc.m_pOpposingCounts[i], i < c.nTypes ? 100 + i : 0) << i;
            if (c.nElapsed > 0)
            {
                EXPECT_EQ(doc.m_pOwnCounts[i], i < c.nTypes ? i + 1 : 0) << i;
            }
        }
        if (c.nElapsed > 0)
        {
            shell.Ui().ExpectDialog(IDD_MISSION_RESULTS, IDOK);
            EXPECT_EQ(doc.OfferResults(CTimeSpan(c.nElapsed), 1), 1);
        }

        // Saved again, it holds the list's number of counts.
        ASSERT_TRUE(doc.OnSaveDocument("next.asg"));
        ASSERT_TRUE(doc.OpenSavedGame("next.asg"));
        EXPECT_EQ(doc.m_nVehicleTypeCount, nListed);
        ASSERT_TRUE(doc.m_bOpposingCounts);
        EXPECT_EQ(doc.m_pOpposingCounts[nListed - 1], c.nTypes >= nListed ? 100 + nListed - 1 : 0);
    }
}

TEST(SavedGame, ASavedGameCutShortLeavesAnEmptyDocumentAndAMissingOneNothing)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRDoc& doc = shell.Doc();
    ASSERT_TRUE(doc.OnSaveDocument("whole.asg"));
    const std::vector<BYTE> whole = ReadBytes(SavegameFolder(shell) / "whole.asg");

    // A file that is not there: 0 and the mission as it was.
    const CString strTitle = doc.GetTitle();
    const CString strPath = doc.GetPathName();
    EXPECT_FALSE(doc.OpenSavedGame("none.asg"));
    EXPECT_NE(doc.GetGameMap(), nullptr);
    EXPECT_EQ(doc.GetTitle(), strTitle);
    EXPECT_EQ(doc.GetPathName(), strPath);

    shell.CollectUnscripted();
    for (size_t cut : {size_t{1}, size_t{12}, whole.size() / 2, whole.size() - 1})
    {
        WriteBytes(SavegameFolder(shell) / "cut.asg", std::vector<BYTE>(whole.begin(), whole.begin() + cut));
        EXPECT_FALSE(doc.OpenSavedGame("cut.asg")) << cut;
        ASSERT_FALSE(shell.Ui().GetShown().empty());
        const auto& shown = shell.Ui().GetShown().back();
        EXPECT_EQ(shown.caption, "Error") << cut;
        EXPECT_EQ(shown.text.Find("The saved game, cut.asg, could not be read."), 0) << shown.text.GetString();
        EXPECT_EQ(doc.GetGameMap(), nullptr) << cut;
        EXPECT_EQ(doc.GetUnits(), nullptr) << cut;
        EXPECT_EQ(doc.GetHoles(), nullptr) << cut;
        EXPECT_TRUE(doc.GetPathName().IsEmpty()) << cut;
        EXPECT_NE(doc.GetSmoke(), nullptr) << cut;
    }
}

// A saved game whose smoke cloud has a negative radius (it would screen
// every line of sight of every observer) is refused with the file named,
// and the mission it held is not half opened.
TEST(SavedGame, ACloudWithANegativeRadiusIsRefusedWithTheFileNamed)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRDoc& doc = shell.Doc();
    ASSERT_NE(doc.GetSmoke(), nullptr);
    ASSERT_EQ(doc.GetSmoke()->AddSmoke(1234.5f, 2345.25f, 37.5f, 600, 55, doc.GetGameMap()), 1);
    ASSERT_TRUE(doc.OnSaveDocument("cloud.asg"));
    std::vector<BYTE> bytes = ReadBytes(SavegameFolder(shell) / "cloud.asg");

    // The cloud's place and radius, as the archive writes three floats.
    const float afCloud[] = {1234.5f, 2345.25f, 37.5f};
    std::vector<BYTE> pattern(sizeof(afCloud));
    std::memcpy(pattern.data(), afCloud, sizeof(afCloud));
    const auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    ASSERT_NE(at, bytes.end());
    const float fNegative = -37.5f;
    std::memcpy(&*(at + 2 * sizeof(float)), &fNegative, sizeof(float));
    WriteBytes(SavegameFolder(shell) / "negative.asg", bytes);

    shell.CollectUnscripted();
    EXPECT_FALSE(doc.OpenSavedGame("negative.asg"));
    ASSERT_FALSE(shell.Ui().GetShown().empty());
    const auto& shown = shell.Ui().GetShown().back();
    EXPECT_EQ(shown.caption, "Error");
    EXPECT_EQ(shown.text.Find("The saved game, negative.asg, could not be read."), 0) << shown.text.GetString();
    EXPECT_GE(shown.text.Find("negative radius"), 0) << shown.text.GetString();
    EXPECT_EQ(doc.GetGameMap(), nullptr);
    EXPECT_EQ(doc.GetUnits(), nullptr);

    // The game as saved opens.
    EXPECT_TRUE(doc.OpenSavedGame("cloud.asg"));
    ASSERT_NE(doc.GetSmoke(), nullptr);
    EXPECT_GE(doc.GetSmoke()->GetSize(), 1);
}

TEST(SavedGame, AFailedSaveSaysSoAndKeepsTheGameSavedBefore)
{
    CDocShell shell;
    const fs::path dir = SavegameFolder(shell);
    WriteBytes(dir / "kept.asg", {1, 2, 3});
    fs::create_directories(dir / "kept.asg.part");  // the new file cannot be made
    shell.CollectUnscripted();
    EXPECT_FALSE(shell.Doc().OnSaveDocument("kept.asg"));
    ASSERT_FALSE(shell.Ui().GetShown().empty());
    const auto& shown = shell.Ui().GetShown().back();
    EXPECT_EQ(shown.caption, "Error");
    EXPECT_EQ(shown.type, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(shown.text.Find("The game could not be saved.\n"), 0) << shown.text.GetString();
    EXPECT_EQ(ReadBytes(dir / "kept.asg"), (std::vector<BYTE>{1, 2, 3}));
}

// Save names are the game's code-page text and UTF-8 on disk; a name with a
// character the code page lacks is refused with that character shown.
TEST(SavedGame, AnAccentedSaveNameIsAUtf8FileAndAGreekOneIsRefusedByItsLetter)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    // Only this test's saves in the directory: the demo brings one of its own.
    for (const fs::directory_entry& entry : fs::directory_iterator(SavegameFolder(shell)))
        fs::remove(entry.path());
    ASSERT_TRUE(shell.Open("demo.asc"));
    shell.App().GetGameClock()->m_tsElapsed = CTimeSpan(75);
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDOK,
                            [](CDialog& d)
                            {
                                auto* pLine = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_SAVE_NAME)->GetWidget());
                                ASSERT_NE(pLine, nullptr);
                                pLine->setText(QString::fromUtf8("\xCE\xA9mega"));  // Omega
                                EXPECT_TRUE(d.PressButton(IDOK));
                                EXPECT_FALSE(d.IsModalEnded());
                                d.SetDlgItemText(IDC_SAVE_NAME, "caf\xE9");
                            });
    shell.Ui().ExpectMessage("Error", "This is not a valid save name\n The character '\xCE\xA9' is not allowed", IDOK);
    EXPECT_TRUE(shell.Doc().DoSave(nullptr, TRUE));
    EXPECT_EQ(shell.Ui().GetShown()[1].type, MB_OK | MB_ICONSTOP | MB_TEXT_UTF8);
    std::vector<std::string> onDisk;
    for (const fs::directory_entry& entry : fs::directory_iterator(SavegameFolder(shell)))
        if (entry.path().extension() == ".asg" && entry.path().filename() != demo_fire::SAVED_GAME)
            onDisk.push_back(entry.path().filename().string());
    EXPECT_EQ(onDisk, std::vector<std::string>{"caf\xC3\xA9.asg"}) << "beside the demo's own saved game";

    shell.App().GetGameClock()->m_tsElapsed = CTimeSpan(0);
    shell.Ui().ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& d) { d.PressButton(IDC_START_LOAD_MISSION); });
    shell.Ui().ExpectDialog(IDD_LOAD_GAME, IDOK,
                            [](CDialog& d)
                            {
                                CListBox* pList = d.GetDlgControl<CListBox>(IDC_SAVED_GAME_LIST);
                                int nCafe = -1;
                                for (int i = 0; i < pList->GetCount(); ++i)
                                    nCafe = pList->GetText(i) == "caf\xE9" ? i : nCafe;
                                ASSERT_GE(nCafe, 0) << "listed under its code-page name";
                                pList->ClickItem(nCafe);
                            });
    ASSERT_EQ(RunStartMenu(shell.App()), 1);
    EXPECT_TRUE(shell.App().m_bDocumentOpened);
    EXPECT_EQ(shell.App().GetGameClock()->m_tsElapsed.GetTotalSeconds(), 75);
    EXPECT_EQ(shell.Doc().GetTitle(), "Crossing at Kedravin");
}

TEST(SavedGame, ThePlayerSavesFromTheMenuAndTheQuitQuestionAndReopensFromTheStartMenu)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRDoc& doc = shell.Doc();
    auto typeName = [](const char* name)
    { return [name](CDialog& d) { d.SetDlgItemText(IDC_SAVE_NAME, name); }; };

    // File/Save Game...: the save dialog names the game.
    shell.App().GetGameClock()->m_tsElapsed = CTimeSpan(125);
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDOK, typeName("menu"));
    EXPECT_TRUE(doc.DoSave(nullptr, TRUE));
    EXPECT_TRUE(fs::exists(SavegameFolder(shell) / "menu.asg"));

    // Yes to "Save Game?" saves too; Cancel in the dialog keeps the mission.
    doc.SetModifiedFlag(TRUE);
    shell.Ui().ExpectMessage("Save Game?", "Do you wish to save your game before exiting?", IDYES);
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDOK, typeName("quit"));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(fs::exists(SavegameFolder(shell) / "quit.asg"));
    doc.SetModifiedFlag(TRUE);
    shell.Ui().ExpectMessage("Save Game?", "Do you wish to save your game before exiting?", IDYES);
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDCANCEL);
    EXPECT_FALSE(doc.SaveModified());

    // The start menu's saved mission lists the games and reopens one at
    // its time.
    shell.App().GetGameClock()->m_tsElapsed = CTimeSpan(0);
    shell.Ui().ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& d) { d.PressButton(IDC_START_LOAD_MISSION); });
    shell.Ui().ExpectDialog(IDD_LOAD_GAME, IDOK,
                            [](CDialog& d)
                            {
                                EXPECT_EQ(d.GetWindowText(), "Load Saved Game");
                                CListBox* pList = d.GetDlgControl<CListBox>(IDC_SAVED_GAME_LIST);
                                // The demo's own "Fire at dawn" stands first.
                                ASSERT_EQ(pList->GetCount(), 3);
                                EXPECT_EQ(pList->GetText(0), "Fire at dawn");
                                EXPECT_EQ(pList->GetText(1), "menu");
                                EXPECT_EQ(pList->GetText(2), "quit");
                                pList->ClickItem(1);
                            });
    ASSERT_EQ(RunStartMenu(shell.App()), 1);
    EXPECT_TRUE(shell.App().m_bDocumentOpened);
    EXPECT_EQ(shell.App().GetGameClock()->m_tsElapsed.GetTotalSeconds(), 125);
    EXPECT_EQ(doc.GetTitle(), "Crossing at Kedravin");
    EXPECT_EQ(GetCurrentDir(), shell.App().m_strDataDir);
}

// A mission that holds every kind of object a saved game keeps, two or
// more of each: obstacles with lanes in force and lanes set aside (two
// fields dragged off their lanes in deployment), chemical areas, dug
// positions, rounds in flight, smoke clouds and flares, the units, the
// standing and AI orders of both sides' elements, and among them every
// kind of order, condition and AI order data the archive can create (two
// platoons are given an AI order that holds one of each): a kind added
// later that the mission lacks fails the test. Saved,
// opened and compared object by object, it saves again to the same bytes. Every obstacle writes its own lanes: a lane
// written and then let go would lend its place in memory to the next
// obstacle's, which the file would then name as the first one's again.
TEST(SavedGame, EveryKindOfObjectTwiceComesBackObjectByObjectAndSavesToTheSameBytes)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    WriteObstaclesOfEveryKindTwice(shell);
    WriteStandingOrdersWithEveryKind(shell);
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRDoc& doc = shell.Doc();
    ASSERT_TRUE(shell.App().IsDeploymentPhase());
    ASSERT_NE(doc.GetObstacles(), nullptr);

    // In deployment the player drags both fields off their lanes, and a
    // dug position to where a tank will take it.
    int nDragged = 0;
    for (int i = 0; CObstacle* pObstacle = doc.GetObstacles()->GetObstacle(i, 0); ++i)
    {
        if (pObstacle->m_lanes.IsEmpty() || pObstacle->IsChemArea())
            continue;
        ASSERT_EQ(doc.MoveObstacle(i, 0, pObstacle->m_fX, pObstacle->m_fY + 400.0f), 1) << i;
        EXPECT_TRUE(pObstacle->m_lanes.IsEmpty()) << i;
        ++nDragged;
    }
    ASSERT_EQ(nDragged, 2);
    ASSERT_EQ(doc.MoveHole(0, 0, 900.0f, 1700.0f), 1);

    // The player turns the fire order to two volleys of illumination in its
    // window and calls them over the saddle from a mortar.
    {
        CKDRView* pView = shell.App().GetActiveView();
        ASSERT_NE(pView, nullptr);
        CFireOrderDlg* pFireOrder = pView->GetFireOrderDlg();
        ASSERT_NE(pFireOrder, nullptr);
        ASSERT_TRUE(pFireOrder->CreateModeless(pView));
        ASSERT_TRUE(pFireOrder->PressButton(IDC_FIRE_ILLUM));
        pFireOrder->SetDlgItemText(IDC_FIRE_VOLLEYS, "2");
        pFireOrder->PressButton(IDOK);
        ASSERT_EQ(shell.App().GetFireOrder().nMunition, MUNITION_ILLUM);
        const float fSaddleY = static_cast<float>(demo_terrain::kSaddleY);
        int nCalled = 0;
        for (int i = 0; nCalled == 0 && doc.GetUnits()->GetUnit(i, 0, 0) != nullptr; ++i)
            nCalled += doc.AssignFireMissionTarget(i, 0, 0, 2800.0f, fSaddleY) == 1 ? 1 : 0;
        ASSERT_EQ(nCalled, 1);
    }
    // The battle runs until both flares burn and two rounds are in the air.
    {
        const auto flares = [&doc]
        {
            int nFlares = 0;
            for (int i = 0; i < doc.GetSmoke()->GetSize(); ++i)
                nFlares += doc.GetSmoke()->GetAt(i)->IsKindOf(RUNTIME_CLASS(CIllum)) ? 1 : 0;
            return nFlares;
        };
        CSeededRun run(shell.App(), doc, 127, 4.0f, 1000);
        for (int nPass = 0; nPass < 900 && (doc.GetFireMissions()->GetSize() < 2 || flares() < 2); ++nPass)
            ASSERT_TRUE(run.Pass()) << "pass " << nPass;
        ASSERT_GE(flares(), 2);
    }
    // Two platoons are given the order that holds every kind of order, and
    // two clouds of smoke drift over the field.
    for (const char* element : {"1st Tank", "2nd Tank"})
    {
        CHierarchyPlatoon* pElement = doc.GetUnits()->FindElementByName(element);
        ASSERT_NE(pElement, nullptr) << element;
        GiveMission(shell, *pElement, kEveryOrder);
    }
    ASSERT_EQ(doc.AddSmokeAndSend(2600.0f, 1500.0f, 60.0f, 300, 80), 1);
    ASSERT_EQ(doc.AddSmokeAndSend(3100.0f, 1900.0f, 45.0f, 240, 60), 1);
    const ObjectForms before = FormsOf(doc);
    std::map<std::string, int> kinds;
    for (const auto& [name, form] : before)
        kinds[name.substr(0, name.find(' '))] += 1;
    int nAside = 0;
    int nChem = 0;
    int nLanesInForce = 0;
    for (int nSide = 0; nSide < 3; ++nSide)
        for (int i = 0; CObstacle* pObstacle = doc.GetObstacles()->GetSideArray(nSide)->GetAt(i); ++i)
        {
            nAside += HoldsLanesAside(SavedForm(*pObstacle)) ? 1 : 0;
            nChem += pObstacle->IsChemArea() ? 1 : 0;
            nLanesInForce += pObstacle->m_lanes.GetSize();
        }
    EXPECT_GE(nAside, 2);
    EXPECT_GE(nChem, 2);
    EXPECT_GE(nLanesInForce, 2);
    EXPECT_GE(kinds["round"], 2);
    EXPECT_GE(kinds["cloud"], 2);
    EXPECT_GE(kinds["dug"], 2);
    EXPECT_GE(kinds["unit"], 2);
    const std::map<std::string, int> orders = OrdersOf(doc);
    std::vector<std::string> orderKinds = KindsOf(RUNTIME_CLASS(CUnitOrder));
    EXPECT_GE(orderKinds.size(), 16u);
    const std::vector<std::string> conditionKinds = KindsOf(RUNTIME_CLASS(CCondition));
    EXPECT_GE(conditionKinds.size(), 19u);
    const std::vector<std::string> dataKinds = KindsOf(RUNTIME_CLASS(CUOrdAIOrderData));
    EXPECT_GE(dataKinds.size(), 15u);
    orderKinds.insert(orderKinds.end(), conditionKinds.begin(), conditionKinds.end());
    orderKinds.insert(orderKinds.end(), dataKinds.begin(), dataKinds.end());
    std::vector<std::string> nodeOrderKinds = KindsOf(RUNTIME_CLASS(CNodeOrder));
    EXPECT_GE(nodeOrderKinds.size(), 4u);
    for (const char* notDriven : {
             "CNOrdFormationOrder",  // set only by an AI order's route detouring round an obstacle: none here
             "CNOrdToggleOrder",     // set only on a follower's path built from its leader's: none here
         })
        std::erase(nodeOrderKinds, std::string(notDriven));
    orderKinds.insert(orderKinds.end(), nodeOrderKinds.begin(), nodeOrderKinds.end());
    for (const std::string& kind : orderKinds)
    {
        const auto it = orders.find(kind);
        EXPECT_GE(it != orders.end() ? it->second : 0, 2) << kind;
    }

    // A unit on the move takes its speed afresh when the game opens, as
    // when the clock starts again: the units are compared between the game
    // opened and the game opened from its own save.
    ASSERT_TRUE(doc.OnSaveDocument("every.asg"));
    ASSERT_TRUE(doc.OpenSavedGame("every.asg"));
    const ObjectForms opened = FormsOf(doc);
    EXPECT_EQ(opened.size(), before.size());
    EXPECT_EQ(OrdersOf(doc), orders);
    for (const auto& [name, form] : before)
    {
        const auto it = opened.find(name);
        ASSERT_NE(it, opened.end()) << name << " did not come back";
        if (name.rfind("unit ", 0) != 0)
        {
            EXPECT_EQ(it->second, form) << name;
        }
    }
    ASSERT_TRUE(doc.OnSaveDocument("again.asg"));
    const std::vector<BYTE> again = ReadBytes(SavegameFolder(shell) / "again.asg");
    ASSERT_TRUE(doc.OpenSavedGame("again.asg"));
    const ObjectForms reopened = FormsOf(doc);
    for (const auto& [name, form] : opened)
    {
        const auto it = reopened.find(name);
        ASSERT_NE(it, reopened.end()) << name << " did not come back";
        EXPECT_EQ(it->second, form) << name;
    }
    EXPECT_EQ(reopened.size(), opened.size());
    ASSERT_TRUE(doc.OnSaveDocument("third.asg"));
    EXPECT_EQ(ReadBytes(SavegameFolder(shell) / "third.asg"), again);
}
