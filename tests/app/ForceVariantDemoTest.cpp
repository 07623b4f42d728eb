// The demo's second mission, whose enemy has a force variant with a unit
// file and a hierarchy of its own: opened under several seeds of the random
// numbers, it comes up with either the scenario's enemy or the variant's,
// each with the hierarchy that names its units; the variant's battle runs,
// and a set-up saved with it opens with the same force, not a new draw.
#include "DocTestSupport.h"
#include "SeededPasses.h"

#include "app/GameClock.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "platform/core/Random.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
bool WriteDemo(CDocShell& shell)
{
    const std::filesystem::path tool = std::filesystem::path(KDR_BINARY_DIR) / "kdrdemo";
    if (!std::filesystem::exists(tool))
        return false;
    const std::string command = "\"" + tool.string() + "\" \"" + shell.StartDir().string() + "\" >/dev/null";
    return std::system(command.c_str()) == 0;
}

// The opposing side's units by name, in array order.
std::vector<std::string> EnemyNames(CKDRUnits& units)
{
    std::vector<std::string> names;
    for (int i = 0; const CUnit* pUnit = units.GetUnit(i, 0, UNIT_KIND_OPPOSING); ++i)
        names.push_back(pUnit->m_strName.GetString());
    return names;
}

// Every enemy unit has its element in the side's hierarchy, and the
// element names that unit.
void ExpectHierarchyNamesTheUnits(CKDRUnits& units)
{
    ASSERT_TRUE(units.m_bHierarchy[UNIT_KIND_OPPOSING]);
    CHierarchyArray* pHierarchy = units.m_pHierarchy[UNIT_KIND_OPPOSING];
    for (const std::string& name : EnemyNames(units))
    {
        const CHierarchyElement* pElement = pHierarchy->FindElementByName(name.c_str(), FALSE);
        ASSERT_NE(pElement, nullptr) << name;
        const CUnit* pUnit = pElement->GetUnit(&units, UNIT_KIND_OPPOSING);
        ASSERT_NE(pUnit, nullptr) << name;
        EXPECT_EQ(pUnit->m_strName.GetString(), name);
    }
}
}  // namespace

TEST(ForceVariantDemo, TheReserveMissionOpensWithTheDrawnForceAndItsHierarchy)
{
    CDocShell shell;
    if (!WriteDemo(shell))
        GTEST_SKIP() << "the demo writer is not built";
    CKDRDoc& doc = shell.Doc();
    // The first number drawn after a small seed is small: seeds spread
    // over the range draw both halves.
    constexpr unsigned SEED_STEP = 1777;
    unsigned nVariantSeed = 0;
    unsigned nNoneSeed = 0;
    for (unsigned seed = 1; seed < 12 * SEED_STEP && (nVariantSeed == 0 || nNoneSeed == 0); seed += SEED_STEP)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SRand(seed);
        ASSERT_TRUE(shell.Open("reserve.asc"));
        EXPECT_EQ(doc.GetMissionTitle(), "Crossing at Kedravin: the Reserve");
        CKDRUnits& units = *doc.GetUnits();
        ASSERT_EQ(units.GetArrayCount(UNIT_KIND_OPPOSING), 1);
        const std::vector<std::string> names = EnemyNames(units);
        ASSERT_FALSE(names.empty());
        if (doc.m_strVariantUnits1 == "Reserve.unt")
        {
            nVariantSeed = nVariantSeed == 0 ? seed : nVariantSeed;
            EXPECT_EQ(names.size(), 10u);
            EXPECT_EQ(names.front(), "Reserve Tank 1");
            EXPECT_EQ(names.back(), "Reserve Mortar 2");
            EXPECT_EQ(units.m_pHierarchy[UNIT_KIND_OPPOSING]->m_strName, "Kedravin Reserve");
            EXPECT_EQ(units.GetUnit(9, 0, UNIT_KIND_OPPOSING)->m_nSide, UNIT_KIND_OPPOSING);
        }
        else
        {
            nNoneSeed = nNoneSeed == 0 ? seed : nNoneSeed;
            EXPECT_TRUE(doc.m_strVariantUnits1.IsEmpty());
            EXPECT_EQ(names.front(), "Enemy Tank 1");
            EXPECT_EQ(units.m_pHierarchy[UNIT_KIND_OPPOSING]->m_strName, "Saddle Detachment");
        }
        ExpectHierarchyNamesTheUnits(units);
    }
    ASSERT_NE(nVariantSeed, 0u) << "the variant was never drawn";
    EXPECT_NE(nNoneSeed, 0u) << "the scenario's own enemy was never drawn";

    // With the reserve set up (its first tank moved): a set-up saved in the
    // deployment phase opens with that force as it was set up, whichever
    // force a new draw would give.
    SRand(nVariantSeed);
    ASSERT_TRUE(shell.Open("reserve.asc"));
    ASSERT_EQ(doc.m_strVariantUnits1, "Reserve.unt");
    CUnit* pMoved = doc.GetUnits()->GetUnit(0, 0, UNIT_KIND_OPPOSING);
    ASSERT_NE(pMoved, nullptr);
    const float fSetUpX = pMoved->m_fX - 40.0f;
    pMoved->m_fX = fSetUpX;
    ASSERT_TRUE(doc.OnSaveDocument("reserve.set"));
    for (unsigned seed : {nVariantSeed, nNoneSeed})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SRand(seed);
        ASSERT_TRUE(doc.OpenSavedGame("reserve.set"));
        EXPECT_TRUE(shell.App().IsDeploymentPhase());
        EXPECT_EQ(doc.m_strVariantUnits1, "Reserve.unt");
        ASSERT_EQ(EnemyNames(*doc.GetUnits()).front(), "Reserve Tank 1");
        EXPECT_EQ(doc.GetUnits()->GetUnit(0, 0, UNIT_KIND_OPPOSING)->m_fX, fSetUpX);
        ExpectHierarchyNamesTheUnits(*doc.GetUnits());
    }

    // And it plays: five game minutes of battle against the reserve.
    RunSeededPasses(shell.App(), doc, 77, 4.0f, 75, 1000);
    EXPECT_EQ(shell.App().GetGameClock()->m_tsElapsed.GetTotalSeconds(), 300);
    EXPECT_EQ(EnemyNames(*doc.GetUnits()).size(), 10u);
}
