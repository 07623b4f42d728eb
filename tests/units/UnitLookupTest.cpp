// The walks' in-line unit look-up against the units component's own
// GetUnit: the same unit (or null) for every address, present or absent
// kind, index in or out of range; and a component of a class made from
// CKDRUnits is asked through its own GetUnit.
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitLookup.h"

#include <gtest/gtest.h>

namespace
{
// Own units (three), two opposing arrays (two units, then none), one
// neutral array with a hole in it.
void Fill(CKDRUnits& units)
{
    units.m_pOwnUnits = new CUnitArray;
    for (int i = 0; i < 3; ++i)
        units.m_pOwnUnits->Add(new CUnit);
    units.m_pOpposingArrays = new TypedObArray<CUnitArray>;
    units.m_pOpposingArrays->Add(new CUnitArray);
    units.m_pOpposingArrays->GetAt(0)->Add(new CUnit);
    units.m_pOpposingArrays->GetAt(0)->Add(new CUnit);
    units.m_pOpposingArrays->Add(new CUnitArray);
    units.m_pNeutralArrays = new TypedObArray<CUnitArray>;
    units.m_pNeutralArrays->Add(new CUnitArray);
    units.m_pNeutralArrays->GetAt(0)->Add(new CUnit);
    units.m_pNeutralArrays->GetAt(0)->Add(nullptr);
    units.m_pNeutralArrays->GetAt(0)->Add(new CUnit);
}

// Answers every address with the first own unit.
class CFirstUnitOnly : public CKDRUnits
{
public:
    CUnit* GetUnit(int, int, int) const override { return m_pOwnUnits != nullptr ? m_pOwnUnits->GetAt(0) : nullptr; }
};
}  // namespace

TEST(UnitLookup, TheInLineAnswerIsGetUnitsForEveryAddress)
{
    CKDRUnits units;
    Fill(units);
    const unit_lookup::CUnitLookup lookup(&units);
    EXPECT_TRUE(lookup.IsInLine());
    int nChecked = 0;
    int nFound = 0;
    // Each kind present or absent (bit 0 own, bit 1 opposing, bit 2 neutral).
    for (int nPresent = 0; nPresent < 8; ++nPresent)
    {
        units.m_bOwnUnits = (nPresent & 1) != 0;
        units.m_bOpposingUnits = (nPresent & 2) != 0;
        units.m_bNeutralUnits = (nPresent & 4) != 0;
        for (int nKind = -1; nKind <= 3; ++nKind)
        {
            for (int nArray = -2; nArray <= 3; ++nArray)
            {
                for (int nUnit = -2; nUnit <= 4; ++nUnit)
                {
                    SCOPED_TRACE(testing::Message() << "present " << nPresent << " unit " << nUnit << " array "
                                                    << nArray << " kind " << nKind);
                    CUnit* pExpected = units.GetUnit(nUnit, nArray, nKind);
                    EXPECT_EQ(unit_lookup::UnitAt(units, nUnit, nArray, nKind), pExpected);
                    EXPECT_EQ(lookup.Get(nUnit, nArray, nKind), pExpected);
                    nFound += pExpected != nullptr ? 1 : 0;
                    ++nChecked;
                }
            }
        }
    }
    EXPECT_EQ(nChecked, 8 * 5 * 6 * 7);
    EXPECT_GT(nFound, 0);
    // A missing list answers null however present its kind says it is.
    delete units.m_pOpposingArrays;
    units.m_pOpposingArrays = nullptr;
    units.m_bOpposingUnits = TRUE;
    EXPECT_EQ(lookup.Get(0, 0, UNIT_KIND_OPPOSING), nullptr);
    EXPECT_EQ(units.GetUnit(0, 0, UNIT_KIND_OPPOSING), nullptr);
}

TEST(UnitLookup, AClassMadeFromTheComponentIsAskedThroughItsOwnGetUnit)
{
    CFirstUnitOnly units;
    Fill(units);
    units.m_bOwnUnits = TRUE;
    units.m_bNeutralUnits = TRUE;
    const unit_lookup::CUnitLookup lookup(&units);
    EXPECT_FALSE(lookup.IsInLine());
    EXPECT_EQ(lookup.Get(2, 0, UNIT_KIND_NEUTRAL), units.m_pOwnUnits->GetAt(0));
    EXPECT_NE(unit_lookup::UnitAt(units, 2, 0, UNIT_KIND_NEUTRAL), units.m_pOwnUnits->GetAt(0));
    // No component: nothing.
    EXPECT_EQ(unit_lookup::CUnitLookup(nullptr).Get(0, 0, UNIT_KIND_OWN), nullptr);
}
