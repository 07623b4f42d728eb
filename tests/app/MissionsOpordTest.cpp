// The missions and operations-order components: loading their files into
// slots and layers, the replacement questions, and turning the overlays
// round for the enemy side.

#include "DocTestSupport.h"

#include "app/KDRMissions.h"
#include "app/KDROpord.h"
#include "mission/Mission.h"
#include "orders/Order.h"
#include "view/GraphicArray.h"

namespace
{
// Text the warning box is expected to show before a loaded order is replaced; the tests match it
// exactly.
const char* const kOrderQuestion = "This operation will erase the currently loaded Order.\nDo you wish to continue?";
// Text the warning box is expected to show before a loaded graphics layer is replaced.
const char* const kGraphicsQuestion =
    "This operation will erase the currently loaded Graphics.\nDo you wish to continue?";
}  // namespace

// With no slot file names set, loading succeeds and leaves every slot empty. The end test then
// reports 0, the main name is empty, and the force variant clears the three paths but leaves the
// hierarchy path alone.
TEST(Missions, EmptyComponentLoadsAndHoldsNoMission)
{
    CDocShell shell;
    CKDRMissions missions;
    EXPECT_TRUE(missions.LoadMissionFiles(shell.Doc().GetDataDir()));
    for (int slot = 0; slot < CKDRMissions::kSlotCount; ++slot)
        EXPECT_EQ(missions.GetMission(slot), nullptr);
    int bWon = 7;
    const int anTotals[6] = {};
    EXPECT_EQ(missions.TestMissionEnd(nullptr, anTotals, CTimeSpan(0), bWon), 0);
    EXPECT_EQ(missions.GetMainMissionName(), "");
    // Each output starts non-empty so that clearing shows up; "keep" surviving shows the hierarchy
    // argument is not written.
    CString units("u"), holes("h"), obstacles("o"), hierarchy("keep");
    missions.GetForceVariant(1, units, holes, obstacles, hierarchy);
    EXPECT_EQ(units, "");
    EXPECT_EQ(holes, "");
    EXPECT_EQ(obstacles, "");
    EXPECT_EQ(hierarchy, "keep");
}

// Slots load in index order, and a failed slot stops the rest. Slot 0 loads, slot 1's file is
// missing and its dialog is cancelled, so the call returns FALSE. Slot 2 is never read, even
// though third.msn exists.
TEST(Missions, SlotsLoadInOrderAndTheFirstFailureStopsTheRest)
{
    CDocShell shell;
    shell.WriteData("main.msn", MissionFileBytes("Main", "First.", 100));
    shell.WriteData("third.msn", MissionFileBytes("Third", "Last.", 300));
    CKDRMissions missions;
    missions.m_strSlot0File = "main.msn";
    missions.m_strSlot1File = "gone.msn";
    missions.m_strSlot2File = "third.msn";
    // The second slot's file is missing: its file dialog is cancelled.
    shell.Ui().ExpectFileDialog(TRUE, "");

    EXPECT_FALSE(missions.LoadMissionFiles(shell.Doc().GetDataDir()));
    ASSERT_NE(missions.GetMission(0), nullptr);
    EXPECT_EQ(missions.GetMission(1), nullptr);
    EXPECT_EQ(missions.GetMission(2), nullptr);
    // A cancelled dialog leaves the slot's file name as it was.
    EXPECT_EQ(missions.m_strSlot1File, "gone.msn");
    EXPECT_EQ(missions.GetMainMissionName(), "Main");
    // The third argument of the file bytes (100) ends up as the application's direction for slot
    // 0.
    EXPECT_EQ(shell.App().m_anDirection[0], 100);
    // Only one dialog is shown, so no dialog appeared for slot 2 after slot 1 failed.
    ASSERT_EQ(shell.Ui().GetShown().size(), 1u);
    EXPECT_EQ(shell.Ui().GetShown()[0].file.defaultExt, "msn");
    EXPECT_EQ(shell.Ui().GetShown()[0].file.fileName, "*.msn");
}

// When a slot's file is missing, the file chosen in the dialog is loaded instead. The slot keeps
// that file's bare name ("other.msn", not the full path). Each slot's direction goes to the
// matching index: 100, 200 and 4800.
TEST(Missions, EachSlotTakesTheNameItWasReallyLoadedFromAndItsDirection)
{
    CDocShell shell;
    shell.WriteData("main.msn", MissionFileBytes("Main", "First.", 100));
    shell.WriteData("second.msn", MissionFileBytes("Second", "Next.", 200));
    shell.WriteData("other.msn", MissionFileBytes("Other", "Chosen instead.", 4800));
    CKDRMissions missions;
    missions.m_strSlot0File = "main.msn";
    missions.m_strSlot1File = "second.msn";
    missions.m_strSlot2File = "renamed.msn";
    shell.Ui().ExpectFileDialog(TRUE, (shell.DataDir() / "other.msn").string().c_str());

    EXPECT_TRUE(missions.LoadMissionFiles(shell.Doc().GetDataDir()));
    EXPECT_EQ(missions.m_strSlot2File, "other.msn");
    EXPECT_EQ(missions.GetMission(2)->m_strName, "Other");
    EXPECT_EQ(missions.GetMission(1)->m_strDescription, "Next.");
    EXPECT_EQ(shell.App().m_anDirection[0], 100);
    EXPECT_EQ(shell.App().m_anDirection[1], 200);
    EXPECT_EQ(shell.App().m_anDirection[2], 4800);
}

// Loading into an occupied slot replaces its mission and file name without asking. Indices 3 and
// -1 are refused with FALSE and leave slot 0 as it was.
TEST(Missions, LoadingASlotReplacesItsMissionAndOtherSlotsAreRefused)
{
    CDocShell shell;
    shell.WriteData("a.msn", MissionFileBytes("A", "a"));
    shell.WriteData("b.msn", MissionFileBytes("B", "b"));
    CKDRMissions missions;
    ASSERT_TRUE(missions.LoadMission(0, "a.msn", shell.Doc().GetDataDir()));
    ASSERT_TRUE(missions.LoadMission(0, "b.msn", shell.Doc().GetDataDir()));
    EXPECT_EQ(missions.GetMainMissionName(), "B");
    EXPECT_EQ(missions.m_strSlot0File, "b.msn");
    // A slot outside the three asks nothing, even for a missing file.
    EXPECT_FALSE(missions.LoadMission(3, "gone.msn", shell.Doc().GetDataDir()));
    EXPECT_FALSE(missions.LoadMission(-1, "a.msn", shell.Doc().GetDataDir()));
    EXPECT_EQ(missions.GetMainMissionName(), "B");
}

// A file cut 3 bytes short, and one whose pair count runs past its end, both throw
// CArchiveException. The slot keeps the mission and file name it had before.
TEST(Missions, MalformedMissionFileRaisesAndKeepsTheSlot)
{
    CDocShell shell;
    shell.WriteData("a.msn", MissionFileBytes("A", "a"));
    CScenarioBytes cut = MissionFileBytes("Cut", "cut");
    std::vector<BYTE> bytes = cut.Get();
    bytes.resize(bytes.size() - 3);
    WriteBytes(shell.DataDir() / "cut.msn", bytes);
    // A pair list that claims more pairs than the file holds.
    CScenarioBytes huge;
    // The leading words and strings are zeros or short text, so the final count of 0x7FFF pairs is
    // the only thing wrong: no pair bytes follow it.
    for (int i = 0; i < 9; ++i)
        huge.Word(0);
    huge.Str("").Str("H").Str("").Str("").Str("").Word(0).Word(0).Word(0).Word(0).Word(0x7FFF);
    shell.WriteData("huge.msn", huge);

    CKDRMissions missions;
    ASSERT_TRUE(missions.LoadMission(0, "a.msn", shell.Doc().GetDataDir()));
    EXPECT_THROW(missions.LoadMission(0, "cut.msn", shell.Doc().GetDataDir()), CArchiveException);
    EXPECT_THROW(missions.LoadMission(0, "huge.msn", shell.Doc().GetDataDir()), CArchiveException);
    EXPECT_EQ(missions.GetMainMissionName(), "A");
    EXPECT_EQ(missions.m_strSlot0File, "a.msn");
}

// LoadFiles loads the order and both layers from the names set beforehand. The order's own name
// replaces m_strOrderFile, and the order file name becomes its mission name. With no names set,
// LoadFiles returns TRUE and loads nothing.
TEST(Opord, LoadsTheOrderAndBothLayersUnderTheirLoadedNames)
{
    CDocShell shell;
    WriteOpordFiles(shell);
    CKDROpord opord;
    opord.m_strOrderFile = "attack.ord";
    opord.m_strGraphicsFile0 = "blue.gra";
    opord.m_strGraphicsFile1 = "red.gra";
    EXPECT_TRUE(opord.LoadFiles());
    ASSERT_TRUE(opord.m_bOrder && opord.m_bGraphics0 && opord.m_bGraphics1);
    EXPECT_EQ(opord.m_strOrderFile, opord.m_pOrder->m_strName);
    EXPECT_EQ(opord.m_pOrder->m_strMissionName, "attack.ord");
    EXPECT_EQ(opord.m_pGraphics0->m_strFileName, "blue.gra");
    EXPECT_EQ(opord.m_pGraphics1->m_strFileName, "red.gra");

    CKDROpord empty;
    EXPECT_TRUE(empty.LoadFiles());
    EXPECT_FALSE(empty.m_bOrder || empty.m_bGraphics0 || empty.m_bGraphics1);
}

// The first order loads without a question. The second asks first: IDNO keeps the same order
// object and file name, and IDYES replaces it.
TEST(Opord, ReplacingALoadedOrderOrLayerAsksFirst)
{
    CDocShell shell;
    WriteOpordFiles(shell);
    CKDROpord opord;
    ASSERT_TRUE(opord.LoadOrder("first.ord"));
    COrder* pFirst = opord.m_pOrder;

    shell.Ui().ExpectMessage("Warning!", kOrderQuestion, IDNO);
    EXPECT_FALSE(opord.LoadOrder("second.ord"));
    EXPECT_EQ(opord.m_pOrder, pFirst);
    EXPECT_EQ(opord.m_strOrderFile, "first.ord");

    shell.Ui().ExpectMessage("Warning!", kOrderQuestion, IDYES);
    EXPECT_TRUE(opord.LoadOrder("second.ord"));
    EXPECT_EQ(opord.m_strOrderFile, "second.ord");

    // Any layer other than 0 is layer 1.
    ASSERT_TRUE(opord.LoadGraphics(5, "red.gra"));
    EXPECT_TRUE(opord.m_bGraphics1);
    EXPECT_FALSE(opord.m_bGraphics0);
    EXPECT_EQ(opord.m_strGraphicsFile1, "red.gra");
    shell.Ui().ExpectMessage("Warning!", kGraphicsQuestion, IDNO);
    EXPECT_FALSE(opord.LoadGraphics(1, "other.gra"));
    EXPECT_EQ(opord.m_pGraphics1->m_strFileName, "red.gra");
    // Three boxes were shown: the two order questions and the one graphics question. Loading
    // red.gra into the empty layer asked nothing.
    ASSERT_EQ(shell.Ui().GetShown().size(), 3u);
    EXPECT_EQ(shell.Ui().GetShown()[0].type, MB_YESNO | MB_ICONEXCLAMATION);
}

// The swap does nothing unless both the multiplayer and enemy-side flags are set. With both set,
// layer 0's graphics move to layer 1. m_strGraphicsFile0 still names blue.gra and
// m_strGraphicsFile1 stays empty.
TEST(Opord, OverlaysTurnRoundOnlyForTheEnemySide)
{
    CDocShell shell;
    WriteOpordFiles(shell);
    CKDROpord opord;
    opord.m_strGraphicsFile0 = "blue.gra";
    ASSERT_TRUE(opord.LoadFiles());

    opord.SwapSidesForPlayer();
    EXPECT_TRUE(opord.m_bGraphics0);
    EXPECT_FALSE(opord.m_bGraphics1);

    shell.App().m_bMultiplayer = TRUE;
    shell.App().m_bPlayEnemySide = TRUE;
    opord.SwapSidesForPlayer();
    EXPECT_FALSE(opord.m_bGraphics0);
    ASSERT_TRUE(opord.m_bGraphics1);
    EXPECT_EQ(opord.m_pGraphics1->m_strFileName, "blue.gra");
    EXPECT_EQ(opord.m_strGraphicsFile0, "blue.gra");
    EXPECT_EQ(opord.m_strGraphicsFile1, "");
    shell.App().m_bMultiplayer = FALSE;
}
