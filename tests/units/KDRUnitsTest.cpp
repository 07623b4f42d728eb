// The units component: look-ups by address, the units part of a saved game
// (every state written reads back, also when the scenario's name lists no
// longer match the arrays; one cut short leaves nothing half made), the
// unit files with a cancelled dialog, a force variant's unit file taking
// the place of its kind's arrays, the hierarchy windows, the global
// unit map and the report of units rebuilt against the database.
#include "UnitTestSupport.h"

#include "hierarchy/GlobalMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyDlg.h"
#include "platform/core/Archive.h"
#include "platform/ui/Wnd.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds a heap unit with only its name and vehicle index set; every caller here hands the result
// straight to an array's Add.
CUnit* NamedUnit(const char* name, int nVehicle = 0)
{
    auto* pUnit = new CUnit;
    pUnit->m_strName = name;
    pUnit->m_nVehicle = nVehicle;
    return pUnit;
}

// Units go in list order, so index i of the array holds the i-th name; SetSide runs after the
// adds, once the array holds every unit it will be given.
CUnitArray* MakeArray(const char* fileName, int nKind, std::initializer_list<const char*> names)
{
    auto* pArray = new CUnitArray;
    pArray->m_strFileName = fileName;
    for (const char* name : names)
        pArray->Add(NamedUnit(name));
    pArray->SetSide(nKind);
    return pArray;
}

// Own: "Own 0", "Own 1". Opposing: "A.unt" with "A0", then "B.unt" with
// "B0", "B1". The own side's hierarchy is present.
void Fill(CKDRUnits& units)
{
    // Each pointer is set together with its presence flag, so ExpectFlagsMatch holds for a filled
    // component before any test changes it.
    units.m_pOwnUnits = MakeArray("Own.unt", 0, {"Own 0", "Own 1"});
    units.m_bOwnUnits = TRUE;
    units.m_strUnitFile = "Own.unt";
    units.m_pOpposingArrays = new TypedObArray<CUnitArray>;
    units.m_pOpposingArrays->Add(MakeArray("A.unt", 1, {"A0"}));
    units.m_pOpposingArrays->Add(MakeArray("B.unt", 1, {"B0", "B1"}));
    units.m_bOpposingUnits = TRUE;
    // The opposing names follow the array order one to one: index 0 names A.unt and index 1 names
    // B.unt.
    units.m_pOpposingFileNames->AddTail("A.unt");
    units.m_pOpposingFileNames->AddTail("B.unt");
    // Only side 0 gets a hierarchy; sides 1 and 2 keep a null pointer and a clear flag.
    units.m_pHierarchy[0] = new CHierarchyArray;
    units.m_pHierarchy[0]->m_strName = "Blue Battalion";
    units.m_bHierarchy[0] = TRUE;
}

std::vector<BYTE> StoreState(CKDRUnits& units)
{
    // The archive writes through its own buffer, so Close must come before GetData or the last
    // bytes written could be missing from the result.
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    units.SerializeState(ar);
    ar.Close();
    return file.GetData();
}

void LoadState(CKDRUnits& units, const std::vector<BYTE>& bytes)
{
    // An archive exception from SerializeState is not caught here: it passes out of this helper,
    // skipping Close, so the cut-short test can catch it.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    units.SerializeState(ar);
    ar.Close();
}

CString NameAt(const CKDRUnits& units, int nUnit, int nArray, int nKind)
{
    const CUnit* pUnit = units.GetUnit(nUnit, nArray, nKind);
    return pUnit != nullptr ? pUnit->m_strName : CString("(none)");
}

// Every presence flag says whether its object exists.
void ExpectFlagsMatch(const CKDRUnits& units)
{
    EXPECT_EQ(units.m_bOwnUnits != 0, units.m_pOwnUnits != nullptr);
    EXPECT_EQ(units.m_bOpposingUnits != 0, units.m_pOpposingArrays != nullptr);
    EXPECT_EQ(units.m_bNeutralUnits != 0, units.m_pNeutralArrays != nullptr);
    for (int nSide = 0; nSide < 3; ++nSide)
        EXPECT_EQ(units.m_bHierarchy[nSide] != 0, units.m_pHierarchy[nSide] != nullptr) << nSide;
}
}  // namespace

TEST(UnitsComponent, GetUnitAnswersOnlyForAnAddressThatExists)
{
    CKDRUnits units;
    Fill(units);
    // Kind 0 is the own array, 1 the opposing arrays and 2 the neutral ones, which Fill leaves
    // empty. For kind 1 the array index picks the file: {1, 1, 1} is B.unt's second unit, B1,
    // while {1, 0, 1} runs past A.unt's single unit.
    const struct
    {
        int nUnit, nArray, nKind;
        const char* expected;
    } cases[] = {
        {0, 0, 0, "Own 0"},    {1, 7, 0, "Own 1"},   // kind 0 ignores the array index
        {2, 0, 0, "(none)"},   {-1, 0, 0, "(none)"}, // out of range, negative
        {0, 0, 1, "A0"},       {1, 1, 1, "B1"},      {1, 0, 1, "(none)"},
        {0, 2, 1, "(none)"},                         // array index equal to the count
        {0, -1, 1, "(none)"},  {0, 0, 2, "(none)"},  // kind 2 absent
        {0, 0, 3, "(none)"},   {0, 0, -1, "(none)"}, // no such kind
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameAt(units, c.nUnit, c.nArray, c.nKind), c.expected) << c.nUnit << "," << c.nArray << "," << c.nKind;

    // GetUnit reads the arrays itself: it answers as GetArrayOfKind's
    // array would, also for a kind whose arrays are there but whose
    // presence flag is clear.
    auto expectAsArrayOfKind = [&](const char* state)
    {
        for (const auto& c : cases)
        {
            // GetArrayOfKind gets a copy of the case's array index, so whatever it does with its
            // second argument leaves the table untouched.
            int nArray = c.nArray;
            const CUnitArray* pArray = units.GetArrayOfKind(c.nKind, nArray);
            // The expected unit is read straight from the array GetArrayOfKind chose, so GetUnit
            // must agree with it on both the array and the unit within it, absent cases included.
            EXPECT_EQ(units.GetUnit(c.nUnit, c.nArray, c.nKind), pArray != nullptr ? pArray->GetAt(c.nUnit) : nullptr)
                << state << ": " << c.nUnit << "," << c.nArray << "," << c.nKind;
        }
    };
    expectAsArrayOfKind("all present");
    // Only the flags change; the own and opposing arrays stay allocated and filled.
    units.m_bOwnUnits = FALSE;
    units.m_bOpposingUnits = FALSE;
    expectAsArrayOfKind("flags clear");
    // Both look-ups expect null for units that exist, so with the flags clear GetArrayOfKind, and
    // GetUnit with it, gives nothing for kinds 0 and 1.
    EXPECT_EQ(units.GetUnit(0, 0, 0), nullptr);
    EXPECT_EQ(units.GetUnit(0, 0, 1), nullptr);
    units.m_bOwnUnits = TRUE;
    units.m_bOpposingUnits = TRUE;

    // Kind -1 is answered true here, and kind 2, with no neutral array, false.
    EXPECT_TRUE(units.HasUnitsOfKind(-1));
    EXPECT_TRUE(units.HasUnitsOfKind(1));
    EXPECT_FALSE(units.HasUnitsOfKind(2));
    // GetHierarchyArray returns the side's hierarchy and points its out-parameter at that side's
    // flag; for side 3, outside 0 to 2, it returns null and also sets the out-parameter back to
    // null.
    BOOL* pPresent = nullptr;
    EXPECT_EQ(units.GetHierarchyArray(0, pPresent), units.m_pHierarchy[0]);
    EXPECT_EQ(pPresent, &units.m_bHierarchy[0]);
    EXPECT_EQ(units.GetHierarchyArray(3, pPresent), nullptr);
    EXPECT_EQ(pPresent, nullptr);

    // A scenario without an own unit file holds no own unit at any index.
    CKDRUnits empty;
    for (int i = -1; i < 3; ++i)
        EXPECT_EQ(empty.GetUnit(i, 0, 0), nullptr);
}

TEST(UnitsComponent, ASavedStateWithTwoOpposingArraysReadsBothBackInOrder)
{
    CKDRUnits units;
    Fill(units);
    const std::vector<BYTE> bytes = StoreState(units);

    CKDRUnits loaded;
    LoadState(loaded, bytes);
    ExpectFlagsMatch(loaded);
    ASSERT_TRUE(loaded.m_bOpposingUnits);
    ASSERT_EQ(loaded.GetArrayCount(1), 2);
    EXPECT_EQ(NameAt(loaded, 0, 0, 1), "A0");
    EXPECT_EQ(NameAt(loaded, 1, 1, 1), "B1");  // the second array
    EXPECT_EQ(NameAt(loaded, 1, 0, 0), "Own 1");
    EXPECT_FALSE(loaded.m_bNeutralUnits);
    ASSERT_TRUE(loaded.m_bHierarchy[0]);
    EXPECT_EQ(loaded.m_pHierarchy[0]->m_strName, "Blue Battalion");
    EXPECT_FALSE(loaded.m_bHierarchy[1]);
    EXPECT_EQ(loaded.m_strUnitFile, "Own.unt");
    // Written again, the state is the same bytes.
    EXPECT_EQ(StoreState(loaded), bytes);
}

TEST(UnitsComponent, EveryStateReadsBackWhateverTheScenarioNamesSaid)
{
    // The name lists disagree with what is loaded: one opposing name for two
    // arrays, and neutral names without any neutral array.
    CKDRUnits units;
    Fill(units);
    // One opposing name now stands for two arrays, and two neutral names for none.
    units.m_pOpposingFileNames->RemoveAll();
    units.m_pOpposingFileNames->AddTail("A.unt");
    units.m_pNeutralFileNames->AddTail("Ghost.unt");
    units.m_pNeutralFileNames->AddTail("Phantom.unt");

    CKDRUnits loaded;
    LoadState(loaded, StoreState(units));
    ExpectFlagsMatch(loaded);
    EXPECT_EQ(loaded.GetArrayCount(1), 2);
    EXPECT_EQ(NameAt(loaded, 0, 1, 1), "B0");
    EXPECT_FALSE(loaded.m_bNeutralUnits);
    // The lists now name the arrays there are.
    ASSERT_EQ(loaded.m_pOpposingFileNames->GetCount(), 2);
    EXPECT_EQ(loaded.m_pOpposingFileNames->GetAt(1), "B.unt");
    EXPECT_EQ(loaded.m_pNeutralFileNames->GetCount(), 0);
}

TEST(UnitsComponent, AStateCutShortRaisesTheArchiveErrorAndLeavesNothingHalfMade)
{
    CKDRUnits units;
    Fill(units);
    // Side 2's hierarchy adds one more object to the state, so the cuts run through it too.
    units.m_pHierarchy[2] = new CHierarchyArray;
    units.m_bHierarchy[2] = TRUE;
    const std::vector<BYTE> bytes = StoreState(units);
    // Every prefix is tried, from no bytes up to one byte short of the whole state; the full
    // length is left out since it loads.
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        CKDRUnits loaded;
        EXPECT_THROW(LoadState(loaded, cut), CArchiveException) << n;
        ExpectFlagsMatch(loaded);
        // However late the cut falls, neither the own array, the opposing arrays nor side 0's
        // hierarchy is kept after the throw.
        EXPECT_FALSE(loaded.m_bOwnUnits) << n;
        EXPECT_FALSE(loaded.m_bOpposingUnits) << n;
        EXPECT_FALSE(loaded.m_bHierarchy[0]) << n;
    }
}

TEST(UnitsComponent, AMissingEnemyFileWithTheDialogCancelledKeepsTheOwnArray)
{
    CDatabaseTestApp app;
    {
        CUnitArray own;
        own.Add(NamedUnit("Lead"));
        // The array lives only in this block; once WriteList has put it in the data directory, the
        // component reads the units from the file.
        WriteList(app, "Own.unt", own);
    }
    CKDRUnits units;
    units.m_strUnitFile = "Own.unt";
    // The opposing list names a file that exists first and one that does not second.
    units.m_pOpposingFileNames->AddTail("Own.unt");
    units.m_pOpposingFileNames->AddTail("Missing.unt");
    // The missing opposing file opens a file dialog; this arranges for it to come back with an
    // empty name, the cancelled case.
    app.Ui().ExpectFileDialog(TRUE, "");
    // The call reports 0, yet the own array stays loaded while no opposing array is kept, not even
    // the one from Own.unt that did read.
    EXPECT_EQ(units.LoadUnitFiles(app.DataDir().string().c_str()), 0);
    ExpectFlagsMatch(units);
    ASSERT_TRUE(units.m_bOwnUnits);
    EXPECT_EQ(NameAt(units, 0, 0, 0), "Lead");
    EXPECT_EQ(units.m_pOwnUnits->m_nSide, 0);
    EXPECT_FALSE(units.m_bOpposingUnits);
}

TEST(UnitsComponent, TheUnitFilesLoadWithTheirKinds)
{
    CDatabaseTestApp app;
    {
        CUnitArray file;
        file.Add(NamedUnit("Lead"));
        file.Add(NamedUnit("Wing"));
        WriteList(app, "Units.unt", file);
    }
    CKDRUnits units;
    units.m_strUnitFile = "Units.unt";
    // One file serves as the own file, one opposing file and two neutral ones, so each array's
    // kind follows the list it came from, not the file.
    units.m_pOpposingFileNames->AddTail("Units.unt");
    units.m_pNeutralFileNames->AddTail("Units.unt");
    units.m_pNeutralFileNames->AddTail("Units.unt");
    ASSERT_EQ(units.LoadUnitFiles(app.DataDir().string().c_str()), 1);
    ExpectFlagsMatch(units);
    EXPECT_EQ(units.GetArrayCount(1), 1);
    EXPECT_EQ(units.GetArrayCount(2), 2);
    // Wing, unit 1 of the second neutral array, carries side 2; the opposing and own units checked
    // carry 1 and 0.
    EXPECT_EQ(units.GetUnit(1, 1, 2)->m_nSide, 2);
    EXPECT_EQ(units.GetUnit(0, 0, 1)->m_nSide, 1);
    EXPECT_EQ(units.GetUnit(1, 0, 0)->m_nSide, 0);

    units.RebuildGlobalMap();
    CGlobalMap* pMap = units.GetGlobalMap();
    // Two own units, one opposing array of two and two neutral arrays of two each: 2 + 2 + 4 = 8
    // entries.
    ASSERT_EQ(pMap->GetSize(), 2 + 2 + 4);
    const CGlobalIndex* pEntry = pMap->FindByFirst(1, 1, 2);
    ASSERT_NE(pEntry, nullptr);
    // Wing of neutral array 1 sits at index 7, the last, which fits own, opposing and neutral
    // entries in that order, with arrays and units each in their own order.
    EXPECT_EQ(pMap->GetAt(7), pEntry);
    EXPECT_EQ(pEntry->m_nIndex, 1);
    EXPECT_EQ(pEntry->m_nGroup, 1);
    EXPECT_EQ(pEntry->m_nKind, 2);
}

// A force variant's unit file replaces every array of the kind the file
// holds; ReplaceArrayFromFile does the same for the kind it is given. A
// file that does not load, holds the own kind, or is asked for as the own
// kind changes nothing.
TEST(UnitsComponent, AVariantsUnitFileReplacesTheArraysOfItsKind)
{
    CDatabaseTestApp app;
    // Each file holds two units marked with its kind, so a merge can take the kind from the file
    // itself.
    for (int nKind : {0, 1, 2})
    {
        CUnitArray file;
        file.Add(NamedUnit("Reserve 1"));
        file.Add(NamedUnit("Reserve 2"));
        file.SetSide(nKind);
        WriteList(app, ("Kind" + std::to_string(nKind) + ".unt").c_str(), file);
    }
    const CString strDataDir = app.DataDir().string().c_str();
    const struct
    {
        const char* what;
        std::function<int(CKDRUnits&)> load;
        int nKind;  // the kind replaced; -1 none
    } cases[] = {
        {"merged, kind 1", [&](CKDRUnits& u) { return u.MergeUnitFile("Kind1.unt", strDataDir); }, 1},
        {"merged, kind 2", [&](CKDRUnits& u) { return u.MergeUnitFile("Kind2.unt", strDataDir); }, 2},
        {"merged, own kind", [&](CKDRUnits& u) { return u.MergeUnitFile("Kind0.unt", strDataDir); }, -1},
        {"replaced as kind 1", [&](CKDRUnits& u) { return u.ReplaceArrayFromFile(1, "Kind2.unt", strDataDir); }, 1},
        {"replaced as kind 2", [&](CKDRUnits& u) { return u.ReplaceArrayFromFile(2, "Kind1.unt", strDataDir); }, 2},
        {"replaced as kind 0", [&](CKDRUnits& u) { return u.ReplaceArrayFromFile(0, "Kind1.unt", strDataDir); }, -1},
        {"missing, dialog cancelled",
         [&](CKDRUnits& u)
         {
             // The dialog expectation is set inside the call, so it is armed only for the case
             // that opens the dialog.
             app.Ui().ExpectFileDialog(TRUE, "");
             return u.MergeUnitFile("Missing.unt", strDataDir);
         },
         -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CKDRUnits units;
        Fill(units);
        const int nResult = c.load(units);
        ExpectFlagsMatch(units);
        // The own array is untouched in every case, including when the own kind is the one asked
        // for.
        EXPECT_EQ(NameAt(units, 1, 0, 0), "Own 1");
        // Unchanged cases return 0 and keep both opposing arrays, B1 in place, with no neutral
        // array appearing.
        if (c.nKind < 0)
        {
            EXPECT_EQ(nResult, 0);
            EXPECT_EQ(units.GetArrayCount(1), 2);
            EXPECT_EQ(NameAt(units, 1, 1, 1), "B1");
            EXPECT_FALSE(units.m_bNeutralUnits);
            continue;
        }
        EXPECT_EQ(nResult, 1);
        // The kind now holds one array with the file's two units; ReplaceArrayFromFile gives them
        // the kind asked for, since Kind2.unt's units were written as side 2 yet read back as side
        // 1.
        ASSERT_EQ(units.GetArrayCount(c.nKind), 1);
        EXPECT_EQ(NameAt(units, 0, 0, c.nKind), "Reserve 1");
        ASSERT_NE(units.GetUnit(1, 0, c.nKind), nullptr);
        EXPECT_EQ(units.GetUnit(1, 0, c.nKind)->m_nSide, c.nKind);
        const CStringList* pNames = c.nKind == 1 ? units.m_pOpposingFileNames : units.m_pNeutralFileNames;
        ASSERT_EQ(pNames->GetCount(), 1);
        EXPECT_NE(pNames->GetHead().Find(".unt"), -1);
        // A state saved now reads back with the one array.
        CKDRUnits loaded;
        LoadState(loaded, StoreState(units));
        EXPECT_EQ(loaded.GetArrayCount(c.nKind), 1);
        EXPECT_EQ(NameAt(loaded, 1, 0, c.nKind), "Reserve 2");
        if (c.nKind == 2)
        {
            EXPECT_EQ(units.GetArrayCount(1), 2) << "the other kind stays";
        }
    }
}

TEST(UnitsComponent, AtMostOneSidesHierarchyWindowShows)
{
    CKDRUnits units;
    for (int nSide : {0, 1})
    {
        units.m_pHierarchy[nSide] = new CHierarchyArray;
        units.m_bHierarchy[nSide] = TRUE;
    }
    CWnd owner;
    // A null owner window is refused even for a side that has a hierarchy.
    EXPECT_FALSE(units.FillHierarchyTree(0, nullptr));
    EXPECT_FALSE(units.FillHierarchyTree(2, &owner));  // no hierarchy there
    ASSERT_TRUE(units.FillHierarchyTree(0, &owner));
    EXPECT_TRUE(units.m_pHierarchy[0]->m_pDialog->IsShown());
    EXPECT_TRUE(units.IsHierarchyTreeOpen());

    // Filling another side hides the first side's window, records the new side in m_nTreeSide and
    // parents its dialog to the owner.
    ASSERT_TRUE(units.FillHierarchyTree(1, &owner));
    EXPECT_FALSE(units.m_pHierarchy[0]->m_pDialog->IsShown());
    EXPECT_TRUE(units.m_pHierarchy[1]->m_pDialog->IsShown());
    EXPECT_EQ(units.m_nTreeSide, 1);
    EXPECT_EQ(units.m_pHierarchy[1]->m_pDialog->m_pParent, &owner);

    // Shown again: hidden.
    ASSERT_TRUE(units.FillHierarchyTree(1, &owner));
    EXPECT_FALSE(units.m_pHierarchy[1]->m_pDialog->IsShown());
    EXPECT_FALSE(units.IsHierarchyTreeOpen());
    // No window shown: no order goes anywhere.
    CTaskOrgArray reached;
    CHierarchyPlatoon* pElement = nullptr;
    EXPECT_EQ(units.ApplyOrderToSelection(0x2, &reached, pElement, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(pElement, nullptr);
    EXPECT_EQ(reached.GetSize(), 0);
}

TEST(UnitsComponent, UnitsThatNoLongerFitTheDatabaseAreListedUnderTheirSidesHeading)
{
    CUnitTestDatabase db;
    db.LoadDemo(true);
    // Units built from the database's first type.
    const auto arrayOf = [&db](int nKind, std::initializer_list<const char*> names)
    {
        auto* pArray = new CUnitArray;
        for (const char* name : names)
        {
            auto* pUnit = new CUnit(db.Db(), 0);
            pUnit->m_strName = name;
            pArray->Add(pUnit);
        }
        pArray->SetSide(nKind);
        return pArray;
    };
    CKDRUnits units;
    units.m_pOwnUnits = arrayOf(0, {"Own 0", "Own 1"});
    units.m_bOwnUnits = TRUE;
    units.m_pOpposingArrays = new TypedObArray<CUnitArray>;
    units.m_pOpposingArrays->Add(arrayOf(1, {"A0"}));
    units.m_pOpposingArrays->Add(arrayOf(1, {"B0", "B1"}));
    units.m_bOpposingUnits = TRUE;
    EXPECT_TRUE(units.BuildRebuildReport(db.Db()).IsEmpty());

    // The test treats vehicle indexes 500 and 600 as undefined in the demo database, so Own 1 and
    // B0 are the only units reported.
    units.m_pOwnUnits->GetAt(1)->m_nVehicle = 500;
    units.m_pOpposingArrays->GetAt(1)->GetAt(0)->m_nVehicle = 600;
    const CString report = units.BuildRebuildReport(db.Db());
    const std::string text = report.GetString();
    // The friendly heading starts the report at position 0 with Own 1 right after it; the enemy
    // heading follows on a later line, and units with defined vehicles are not named.
    EXPECT_EQ(text.find("UNDEFINED VEHICLES FOUND IN FRIENDLY UNIT ARRAY!\r\n\r\nThe unit, Own 1, was erased"), 0u)
        << text;
    const size_t enemy = text.find("\r\nUNDEFINED VEHICLES FOUND IN ENEMY UNIT ARRAY!\r\n\r\nThe unit, B0, was");
    EXPECT_NE(enemy, std::string::npos) << text;
    EXPECT_EQ(text.find("Own 0"), std::string::npos);
    EXPECT_EQ(text.find("A0"), std::string::npos);
}
