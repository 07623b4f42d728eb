// The results page of the demo mission at a scripted end, read while its
// window is open, with units destroyed on both sides and teams riding in
// their carriers: each side's count in the results sentences is the count
// its numbers condition tests (the units not aboard a carrier), each
// table's "Alive" column sums every live unit, teams aboard included, and
// the page says which counts which.
#include "ViewDemoMap.h"
#include "support/ResultsSentences.h"

#include "app/GameClock.h"
#include "app/MissionResultsDlg.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace
{
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sum of one count column of the table that follows a heading, up to
// the table's end: 0 the counts at the start, 1 the "Alive" ones.
constexpr int kStartColumn = 0;
constexpr int kRemainingColumn = 1;
int ColumnSum(const std::string& page, const std::string& heading, int nColumn)
{
    const size_t from = page.find(heading);
    if (from == std::string::npos)
        return -1;
    const size_t to = page.find("</TABLE>", from);
    const std::string table = page.substr(from, to - from);
    const std::regex cell("<TD WIDTH=\"14%\"[^>]*>\\s*<P ALIGN=CENTER>\\s*<FONT[^>]*><FONT SIZE=\"2\">([0-9]+)</FONT>");
    int sum = 0;
    int n = 0;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), cell); it != std::sregex_iterator(); ++it, ++n)
        if (n % 2 == nColumn)
            sum += std::stoi((*it)[1]);
    return sum;
}

int RemainingSum(const std::string& page, const std::string& heading)
{
    return ColumnSum(page, heading, kRemainingColumn);
}

CUnit* UnitNamed(CKDRUnits& units, int nSide, const char* name, int* pIndex)
{
    for (int i = 0; CUnit* pUnit = units.GetUnit(i, 0, nSide); ++i)
        if (pUnit->m_strName == name)
        {
            *pIndex = i;
            return pUnit;
        }
    return nullptr;
}

// Every live unit of a kind, teams aboard their carriers included.
int EveryLiveUnit(CKDRUnits& units, CKDRDatabase* pDatabase, int nKind)
{
    int nAlive = 0;
    int nTotal = 0;
    int* pBlock = nullptr;
    units.CountUnits(nKind, pDatabase, nAlive, nTotal, pBlock);
    delete[] pBlock;
    return nAlive;
}
}  // namespace

TEST(ResultsPageDemo, EachSidesSentenceCountsWhatItsConditionTestsAndItsTableEveryLiveUnit)
{
    CDemoMap map("results-page");
    START_DEMO(map, true);
    CKDRUnits* pUnits = map.Doc().GetUnits();
    ASSERT_NE(pUnits, nullptr);
    // A minute of play in which a tank of each side and an enemy carrier
    // with its teams still aboard were lost.
    for (const auto& [nSide, name] : {std::pair{0, "Tank 11"}, std::pair{1, "Enemy Tank 1"},
                                      std::pair{1, "Enemy Carrier 1"}})
    {
        int nIndex = 0;
        CUnit* pUnit = UnitNamed(*pUnits, nSide, name, &nIndex);
        ASSERT_NE(pUnit, nullptr) << name;
        pUnit->Destroy(nIndex, 0, pUnits, map.Doc().GetDatabase());
    }
    CKDRDatabase* pDatabase = map.Doc().GetDatabase();
    // The friendly teams still ride in their carriers.
    const int nFriendlyAboard = EveryLiveUnit(*pUnits, pDatabase, 0) - pUnits->CountLiveUnits(0);
    const int nEnemyAboard = EveryLiveUnit(*pUnits, pDatabase, 1) - pUnits->CountLiveUnits(1);
    ASSERT_GT(nFriendlyAboard, 0);
    map.App().GetGameClock()->m_tsElapsed = CTimeSpan(60);

    const std::filesystem::path page = std::filesystem::path(map.App().m_strSavegameDir.GetString()) / "results.htm";
    std::string shown;
    map.m_ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK, [&](CDialog&) { shown = ReadText(page); });
    ASSERT_EQ(map.Doc().OfferResults(CTimeSpan(60), 1), 1);
    ASSERT_FALSE(shown.empty()) << "the results window was not shown";

    const int nFriendly = SentenceCount(shown, "Friendly forces have");
    const int nEnemy = SentenceCount(shown, "The enemy has");
    ASSERT_GE(nFriendly, 0) << shown;
    ASSERT_GE(nEnemy, 0) << shown;
    EXPECT_EQ(nFriendly, pUnits->CountLiveUnits(0));
    EXPECT_EQ(nEnemy, pUnits->CountLiveUnits(1));
    EXPECT_EQ(RemainingSum(shown, "<H3>Friendly</H3>"), nFriendly + nFriendlyAboard);
    EXPECT_EQ(RemainingSum(shown, "<H3>Enemy</H3>"), nEnemy + nEnemyAboard);
    EXPECT_NE(shown.find("teams aboard their carriers included. The results above count only the vehicles and "
                         "teams not aboard a carrier."),
              std::string::npos)
        << "the page says what its tables count beside its sentences";
}

// Before anything is lost every table's start counts are its remaining
// ones, whichever side the player commands: for the player of the enemy
// side the open turned the sides round, and each table still counts one
// side's units at the start and at the end.
TEST(ResultsPageDemo, EachTablesStartCountsAreItsOwnSidesWhicheverSideIsPlayed)
{
    for (const bool bEnemySide : {false, true})
    {
        SCOPED_TRACE(bEnemySide ? "the enemy side chosen" : "the friendly side");
        CDemoMap map("results-page-sides");
        START_DEMO(map, false);
        map.App().m_bEnemySideChosen = bEnemySide ? TRUE : FALSE;
        map.App().m_bEnemySideInSession = bEnemySide ? TRUE : FALSE;
        ASSERT_EQ(map.App().IsPlayingEnemySide() != FALSE, bEnemySide);
        ASSERT_TRUE(map.OpenMission());
        map.App().GetGameClock()->m_tsElapsed = CTimeSpan(60);

        const std::filesystem::path page =
            std::filesystem::path(map.App().m_strSavegameDir.GetString()) / "results.htm";
        std::string shown;
        map.m_ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK, [&](CDialog&) { shown = ReadText(page); });
        ASSERT_EQ(map.Doc().OfferResults(CTimeSpan(60), 1), 1);
        ASSERT_FALSE(shown.empty()) << "the results window was not shown";
        for (const char* heading : {"<H3>Friendly</H3>", "<H3>Enemy</H3>"})
        {
            SCOPED_TRACE(heading);
            const int nRemaining = ColumnSum(shown, heading, kRemainingColumn);
            EXPECT_GT(nRemaining, 0);
            EXPECT_EQ(ColumnSum(shown, heading, kStartColumn), nRemaining);
        }
    }
}
