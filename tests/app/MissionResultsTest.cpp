// The results page of the main mission: the outcome and debriefing chosen
// by the events, the objective and results lines, the unit counts, the
// modal "Mission Results" window showing it, and the page removed again.
#include "DocTestSupport.h"

#include "app/KDRMissions.h"
#include "app/MissionResultsDlg.h"
#include "mission/ConditionKinds.h"
#include "mission/EventArray.h"
#include "mission/Mission.h"
#include "platform/ui/PageView.h"
#include "units/HeldUnits.h"

#include "support/ResultsSentences.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Passed as the values argument of every WriteResultsPage call in this file; no field checked
// below is expected to show anything taken from it.
const int kNoValues[6] = {0, 0, 0, 0, 0, 0};
// Written as results.htm into the data directory before a test. WriteResultsPage swaps each *name*
// placeholder for its text and leaves the square brackets, so Fields can split a written page into
// eight fields in this order: picture, name, status, message, debriefing, objectives, results,
// counts.
const char* const kTemplate =
    "<HTML><BODY>[*picture*][*name*][*completeStatus*][*completeMessage*][*victoryLoss*][*objectives*]"
    "[*results*][*counts*]</BODY></HTML>";
// Opens every numbered objective or result line. OnlyLine strips it, together with the "1.  "
// after it.
const char* const kLine = "<FONT FACE=\"Arial,Helvetica,Monaco\"><FONT SIZE=\"2\">";
// Closes every numbered line. The CRLF is part of the text the pages are compared against.
const char* const kLineEnd = "</FONT></FONT><BR>\r\n";

// Reads the whole file in binary mode, so CRLF line ends come back unchanged for exact
// comparisons. A file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode, so the template is written byte for byte, with no newline translation.
void WriteText(const fs::path& path, const char* text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A mission named "Ridge" with its debriefing texts; its events are the
// test's.
std::unique_ptr<CMission> Ridge()
{
    // The events array is used as CMission creates it. The tests below take event 0 as the victory
    // event and event 1 as the loss event.
    auto pMission = std::make_unique<CMission>();
    pMission->m_strName = "Ridge";
    pMission->m_strVictoryText = "The ridge is ours.";
    pMission->m_strLossText = "The ridge was lost.";
    return pMission;
}

// The ridge mission with one condition alone in one of its events. A
// victory event with no conditions is won at once: a mission judged by its
// loss event alone has none.
std::unique_ptr<CMission> RidgeWith(CCondition* pCondition, bool bLossEvent)
{
    std::unique_ptr<CMission> pMission = Ridge();
    // The condition goes into event 1 (loss) or event 0 (victory) before anything is removed, so
    // index 1 still names the loss event at this point.
    pMission->m_pEvents->GetAt(bLossEvent ? 1 : 0)->GetConditions()->Add(pCondition);
    // Dropping the victory event moves the loss event to index 0. Without this, the empty victory
    // event would count as won at once and decide every page.
    if (bLossEvent)
        pMission->m_pEvents->RemoveAt(0);
    return pMission;
}

struct Shown
{
    std::string page;      // results.htm as written, read while the window is open
    CString location;      // the page the window's view shows
    // Set only inside the dialog callback, so it stays false if the results window never opened.
    bool bShown = false;
};

// Writes the page of the mission and answers the results window with OK,
// noting what it showed.
Shown WriteAndShow(CDocShell& shell, CMission& mission, CKDRUnits* pUnits, LONG nElapsed)
{
    Shown shown;
    // The written page is looked for in the savegame directory, while the template was put in the
    // data directory.
    const fs::path page = fs::path(shell.App().m_strSavegameDir.GetString()) / "results.htm";
    // Registered before WriteResultsPage because the window is modal. The callback runs while that
    // call is still inside, which is the only time the page file exists to be read.
    shell.Ui().ExpectDialog(IDD_MISSION_RESULTS, IDOK,
                            [&](CDialog& dialog)
                            {
                                shown.bShown = true;
                                shown.page = ReadText(page);
                                // Relies on the dialog shown under IDD_MISSION_RESULTS being a
                                // CMissionResultsDlg.
                                auto& results = static_cast<CMissionResultsDlg&>(dialog);
                                // With no browser view the location stays empty, and the first
                                // test's check for "results.htm" then fails.
                                if (CPageView* pView = results.GetBrowser())
                                    shown.location = pView->GetLocationName();
                            });
    // With all three count arrays null, the counts placeholder is written empty, as the last field
    // built by Expected shows.
    const int* apCounts[3] = {nullptr, nullptr, nullptr};
    // Start 05:30 on 14 June 2002. With the 3600 s limits used below, the deadline is 06:30 that
    // day, which is the 140630JUN02 in the time sentences.
    mission.WriteResultsPage(pUnits, nullptr, kNoValues, apCounts, CTimeSpan(nElapsed),
                             CTime(2002, 6, 14, 5, 30, 0));
    // The page must already be deleted when WriteResultsPage returns.
    EXPECT_FALSE(fs::exists(page)) << "the page outlived its window";
    return shown;
}

// Builds the whole page for the Ridge mission: the picture field is the logo's path in the data
// directory, and the counts field is empty.
std::string Expected(const CDocShell& shell, const char* status, const char* message, const char* debriefing,
                     const std::string& objectives, const std::string& results)
{
    return "<HTML><BODY>[" + (fs::path(shell.DataDir()) / "kdr_logo.jpg").string() + "][Ridge][" + status + "][" +
           message + "][" + debriefing + "][" + objectives + "][" + results + "][]</BODY></HTML>";
}
}  // namespace

TEST(MissionResults, OutcomeDebriefingObjectivesAndResultsOfTheEvents)
{
    CDocShell shell;
    // Written once. Each case writes and then loses its own results.htm in the savegame directory,
    // so the template serves them all.
    WriteText(shell.DataDir() / "results.htm", kTemplate);
    // Objectives are numbered in event order: the enemy-numbers condition of the victory event is
    // 1, and the time limit of the loss event is 2.
    const std::string enemyObjective = std::string(kLine) + "1.  Destroy all enemy vehicles or teams.\r\n" + kLineEnd;
    const std::string timeObjective =
        std::string(kLine) + "2.  Achieve mission objectives no later than 140630JUN02.\r\n" + kLineEnd;
    const std::string objectives = enemyObjective + timeObjective;

    struct Case
    {
        const char* what;
        LONG nElapsed;
        BOOL bEnemyLeft;
        const char* status;
        const char* message;
        const char* debriefing;
        const char* enemyStatus;
        const char* timeStatus;
    };
    // "won": the enemy destroyed at 60 s meets the victory event. "lost": 3601 s passes the 3600 s
    // limit of the loss event. "going on": neither is met, so there is no debriefing.
    const Case cases[] = {
        {"won", 60, FALSE, "<FONT COLOR=\"BLUE\">MISSION COMPLETE</FONT>", "All mission objectives completed.",
         "The ridge is ours.", "The enemy has no vehicles or teams remaining.\r\n",
         "The 'No Later Than' time of 140630JUN02 has not yet elapsed.\r\n"},
        {"lost", 3601, TRUE, "<FONT COLOR=\"RED\">MISSION FAILED</FONT>", "All mission objectives were not completed.",
         "The ridge was lost.", "The enemy has 1 vehicle or team remaining.\r\n",
         "The 'No Later Than' time of 140630JUN02 elapsed without mission objectives having been achieved.\r\n"},
        {"going on", 60, TRUE, "<FONT COLOR=\"GREEN\">MISSION NOT COMPLETE</FONT>",
         "Mission ended prior to mission completion.", "", "The enemy has 1 vehicle or team remaining.\r\n",
         "The 'No Later Than' time of 140630JUN02 has not yet elapsed.\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CMission> pMission = Ridge();
        // Left at its default threshold. The expected objective wording is the one for destroying
        // all enemy vehicles or teams.
        pMission->m_pEvents->GetAt(0)->GetConditions()->Add(new CConditionEnemyNumbers);
        auto* pTime = new CConditionTimeLimit;
        pTime->m_tsLimit = CTimeSpan(3600);
        pMission->m_pEvents->GetAt(1)->GetConditions()->Add(pTime);
        CHeldUnits units;
        // Kind 1 is the enemy when the author's side is played, as in the later tests.
        CUnit* pEnemy = units.Place(1, 0, 0.0f, 0.0f);
        // Destroying the only enemy unit brings the enemy count to zero and meets the victory
        // condition.
        if (!c.bEnemyLeft)
            pEnemy->Destroy(0, 0, &units, nullptr);

        const Shown shown = WriteAndShow(shell, *pMission, &units, c.nElapsed);
        ASSERT_TRUE(shown.bShown);
        // The result lines follow the same numbering as the objectives: enemy status first, then
        // time status.
        const std::string results = std::string(kLine) + "1.  " + c.enemyStatus + kLineEnd + kLine + "2.  " +
                                    c.timeStatus + kLineEnd;
        EXPECT_EQ(shown.page, Expected(shell, c.status, c.message, c.debriefing, objectives, results));
        EXPECT_EQ(shown.location, "results.htm");
    }
}

namespace
{
// The outcome a page tells its reader.
enum class EOutcome
{
    Open,
    Won,
    Lost,
};

// Indexed by static_cast<int> of an outcome, so the order must match EOutcome.
const char* const kStatusOf[] = {"<FONT COLOR=\"GREEN\">MISSION NOT COMPLETE</FONT>",
                                 "<FONT COLOR=\"BLUE\">MISSION COMPLETE</FONT>",
                                 "<FONT COLOR=\"RED\">MISSION FAILED</FONT>"};

// The bracketed fields of a page written from kTemplate.
std::vector<std::string> Fields(const std::string& page)
{
    std::vector<std::string> fields;
    // Each field runs from a '[' to the first ']' after it. For example, "[a][b]" gives {"a",
    // "b"}. A '[' with no closing ']' ends the scan.
    size_t at = page.find('[');
    while (at != std::string::npos)
    {
        const size_t end = page.find(']', at);
        if (end == std::string::npos)
            break;
        fields.push_back(page.substr(at + 1, end - at - 1));
        at = page.find('[', end);
    }
    return fields;
}

// The sentence of a page's only numbered line.
std::string OnlyLine(const std::string& field)
{
    const std::string head = std::string(kLine) + "1.  ";
    // A field that does not start with kLine and "1.  ", or is too short, comes back as a marker
    // that quotes it, so the failing EXPECT prints what was written.
    if (field.rfind(head, 0) != 0 || field.size() < head.size() + std::strlen(kLineEnd))
        return "(not one line: " + field + ")";
    // The last kLineEnd-length characters are cut off without comparing them to kLineEnd. A second
    // numbered line would stay inside the returned text and fail the comparisons.
    return field.substr(head.size(), field.size() - head.size() - std::strlen(kLineEnd));
}

// The author's debriefing each player reads for his outcome.
const char* DebriefingFor(EOutcome outcome, bool bEnemySide)
{
    // No outcome, no debriefing, on either side.
    if (outcome == EOutcome::Open)
        return "";
    // The enemy side's win is the author's loss, so it reads the loss text. The enemy side's loss
    // is the author's victory, and it reads nothing.
    if (bEnemySide)
        return outcome == EOutcome::Won ? "The ridge was lost." : "";
    return outcome == EOutcome::Won ? "The ridge is ours." : "The ridge was lost.";
}

// Inside the ellipse (100, 50), inside the box (1500, 500), elsewhere (5000, 5000).
CConditionObjectiveEllipse* Ellipse(int nFriendly, int nEnemy)
{
    auto* p = new CConditionObjectiveEllipse;
    // The bounding corners (0,100) and (200,0) put kInEllipse (100,50) at the centre, while
    // kElsewhere lies far outside.
    p->m_nX1 = 0;
    p->m_nY1 = 100;
    p->m_nX2 = 200;
    p->m_nY2 = 0;
    p->m_nFriendlyThreshold = nFriendly;
    p->m_nEnemyThreshold = nEnemy;
    return p;
}

template <class T>
T* Numbers(int nThreshold)
{
    // Works for any condition class with an m_nThreshold member, here the enemy and friendly
    // numbers conditions.
    auto* p = new T;
    p->m_nThreshold = nThreshold;
    return p;
}

CConditionPreventPenetrationBox* Box(int nThreshold)
{
    auto* p = new CConditionPreventPenetrationBox;
    // The corners (1000,1000) and (2000,0) contain kInBox (1500,500), and the ellipse's centre
    // lies outside.
    p->m_nX1 = 1000;
    p->m_nY1 = 1000;
    p->m_nX2 = 2000;
    p->m_nY2 = 0;
    p->m_nThreshold = nThreshold;
    return p;
}

struct SPlace
{
    float x, y;
};
// Positions passed to CHeldUnits::Place as x and y.
constexpr SPlace kInEllipse{100.0f, 50.0f};
constexpr SPlace kInBox{1500.0f, 500.0f};
constexpr SPlace kElsewhere{5000.0f, 5000.0f};
}  // namespace

TEST(MissionResults, EverySentenceAgreesWithItsTestAndTheOutcomeOnBothSidesAroundEachThreshold)
{
    CDocShell shell;
    WriteText(shell.DataDir() / "results.htm", kTemplate);
    // Each kind alone in the event its author would put it in, the
    // scenario's sides counted below (enemy, friendly) at its threshold and
    // one either side of it.
    const struct
    {
        const char* what;
        std::function<CCondition*()> make;
        bool bLossEvent;
        SPlace enemyAt, friendlyAt;
        int nEnemy, nFriendly;
        // 1 when the condition holds for these counts, else 0. It is given for the author's event,
        // not for either player.
        int nMet;
        const char* objectiveAuthor;
        const char* objectiveEnemy;
    } cases[] = {
        {"enemy numbers 2, one below", [] { return Numbers<CConditionEnemyNumbers>(2); }, false, kElsewhere,
         kElsewhere, 1, 5, 1, "Attrit the enemy to 2 enemy vehicles or teams.\r\n",
         "Maintain more than 2 vehicles or teams.\r\n"},
        {"enemy numbers 2, at", [] { return Numbers<CConditionEnemyNumbers>(2); }, false, kElsewhere, kElsewhere, 2,
         5, 1, "Attrit the enemy to 2 enemy vehicles or teams.\r\n", "Maintain more than 2 vehicles or teams.\r\n"},
        {"enemy numbers 2, one above", [] { return Numbers<CConditionEnemyNumbers>(2); }, false, kElsewhere,
         kElsewhere, 3, 5, 0, "Attrit the enemy to 2 enemy vehicles or teams.\r\n",
         "Maintain more than 2 vehicles or teams.\r\n"},
        {"enemy numbers 0, at", [] { return Numbers<CConditionEnemyNumbers>(0); }, false, kElsewhere, kElsewhere, 0,
         5, 1, "Destroy all enemy vehicles or teams.\r\n", "Maintain at least one vehicle or team.\r\n"},
        {"enemy numbers 0, one above", [] { return Numbers<CConditionEnemyNumbers>(0); }, false, kElsewhere,
         kElsewhere, 1, 5, 0, "Destroy all enemy vehicles or teams.\r\n", "Maintain at least one vehicle or team.\r\n"},
        {"friendly numbers 2, one below", [] { return Numbers<CConditionFriendlyNumbers>(2); }, true, kElsewhere,
         kElsewhere, 5, 1, 1, "Maintain at least 2 friendly vehicles or teams in tact.\r\n",
         "Attrit your opponent to fewer than 2 vehicles or teams.\r\n"},
        {"friendly numbers 2, at", [] { return Numbers<CConditionFriendlyNumbers>(2); }, true, kElsewhere, kElsewhere,
         5, 2, 0, "Maintain at least 2 friendly vehicles or teams in tact.\r\n",
         "Attrit your opponent to fewer than 2 vehicles or teams.\r\n"},
        {"friendly numbers 2, one above", [] { return Numbers<CConditionFriendlyNumbers>(2); }, true, kElsewhere,
         kElsewhere, 5, 3, 0, "Maintain at least 2 friendly vehicles or teams in tact.\r\n",
         "Attrit your opponent to fewer than 2 vehicles or teams.\r\n"},
        {"friendly numbers 1, one below", [] { return Numbers<CConditionFriendlyNumbers>(1); }, true, kElsewhere,
         kElsewhere, 5, 0, 1, "Maintain at least 1 friendly vehicle or team in tact.\r\n",
         "Destroy all opponent vehicles or teams.\r\n"},
        {"friendly numbers 1, at", [] { return Numbers<CConditionFriendlyNumbers>(1); }, true, kElsewhere, kElsewhere,
         5, 1, 0, "Maintain at least 1 friendly vehicle or team in tact.\r\n",
         "Destroy all opponent vehicles or teams.\r\n"},
        {"friendly numbers 0, at", [] { return Numbers<CConditionFriendlyNumbers>(0); }, true, kElsewhere, kElsewhere,
         5, 0, 0, "Maintain at least 0 friendly vehicles or teams in tact.\r\n",
         "Attrit your opponent to fewer than 0 vehicles or teams.\r\n"},
        {"box 1, one below", [] { return Box(1); }, true, kInBox, kInBox, 0, 3, 0,
         "Prevent penetration of the 'No Penetration' line by more than 1 enemy vehicles or teams.\r\n",
         "Penetrate your opponent's 'No Penetration' line with more than 1 vehicles or teams.\r\n"},
        {"box 1, at", [] { return Box(1); }, true, kInBox, kInBox, 1, 3, 0,
         "Prevent penetration of the 'No Penetration' line by more than 1 enemy vehicles or teams.\r\n",
         "Penetrate your opponent's 'No Penetration' line with more than 1 vehicles or teams.\r\n"},
        {"box 1, one above", [] { return Box(1); }, true, kInBox, kInBox, 2, 3, 1,
         "Prevent penetration of the 'No Penetration' line by more than 1 enemy vehicles or teams.\r\n",
         "Penetrate your opponent's 'No Penetration' line with more than 1 vehicles or teams.\r\n"},
        {"box 0, at", [] { return Box(0); }, true, kInBox, kInBox, 0, 3, 0,
         "Prevent penetration of the 'No Penetration' line by any enemy vehicle or team.\r\n",
         "Penetrate your opponent's 'No Penetration' line with at least one vehicle or team.\r\n"},
        {"box 0, one above", [] { return Box(0); }, true, kInBox, kInBox, 1, 3, 1,
         "Prevent penetration of the 'No Penetration' line by any enemy vehicle or team.\r\n",
         "Penetrate your opponent's 'No Penetration' line with at least one vehicle or team.\r\n"},
        {"ellipse 1/1, enemy one below", [] { return Ellipse(1, 1); }, false, kInEllipse, kInEllipse, 0, 2, 1,
         "Eliminate all but 1 of the vehicles or teams in the objective and occupy it with more than 1 friendly "
         "vehicles or teams.\r\n",
         "Maintain more than 1 vehicles or teams in the objective, or prevent it from being occupied by more than 1 "
         "of your opponent's vehicles or teams.\r\n"},
        {"ellipse 1/1, enemy at", [] { return Ellipse(1, 1); }, false, kInEllipse, kInEllipse, 1, 2, 1,
         "Eliminate all but 1 of the vehicles or teams in the objective and occupy it with more than 1 friendly "
         "vehicles or teams.\r\n",
         "Maintain more than 1 vehicles or teams in the objective, or prevent it from being occupied by more than 1 "
         "of your opponent's vehicles or teams.\r\n"},
        {"ellipse 1/1, enemy one above", [] { return Ellipse(1, 1); }, false, kInEllipse, kInEllipse, 2, 2, 0,
         "Eliminate all but 1 of the vehicles or teams in the objective and occupy it with more than 1 friendly "
         "vehicles or teams.\r\n",
         "Maintain more than 1 vehicles or teams in the objective, or prevent it from being occupied by more than 1 "
         "of your opponent's vehicles or teams.\r\n"},
        {"ellipse 1/1, friendly one below", [] { return Ellipse(1, 1); }, false, kInEllipse, kInEllipse, 0, 0, 0,
         "Eliminate all but 1 of the vehicles or teams in the objective and occupy it with more than 1 friendly "
         "vehicles or teams.\r\n",
         "Maintain more than 1 vehicles or teams in the objective, or prevent it from being occupied by more than 1 "
         "of your opponent's vehicles or teams.\r\n"},
        {"ellipse 1/1, friendly at", [] { return Ellipse(1, 1); }, false, kInEllipse, kInEllipse, 0, 1, 0,
         "Eliminate all but 1 of the vehicles or teams in the objective and occupy it with more than 1 friendly "
         "vehicles or teams.\r\n",
         "Maintain more than 1 vehicles or teams in the objective, or prevent it from being occupied by more than 1 "
         "of your opponent's vehicles or teams.\r\n"},
        {"ellipse 0/0, empty", [] { return Ellipse(0, 0); }, false, kInEllipse, kInEllipse, 0, 0, 0,
         "Eliminate all vehicles or teams in the objective and occupy it with at least one friendly vehicle or "
         "team.\r\n",
         "Maintain at least one vehicle or team in the objective, or prevent it from being occupied by any of your "
         "opponent's vehicles or teams.\r\n"},
        {"ellipse 0/0, held by one", [] { return Ellipse(0, 0); }, false, kInEllipse, kInEllipse, 0, 1, 1,
         "Eliminate all vehicles or teams in the objective and occupy it with at least one friendly vehicle or "
         "team.\r\n",
         "Maintain at least one vehicle or team in the objective, or prevent it from being occupied by any of your "
         "opponent's vehicles or teams.\r\n"},
        {"ellipse 0/0, contested", [] { return Ellipse(0, 0); }, false, kInEllipse, kInEllipse, 1, 1, 0,
         "Eliminate all vehicles or teams in the objective and occupy it with at least one friendly vehicle or "
         "team.\r\n",
         "Maintain at least one vehicle or team in the objective, or prevent it from being occupied by any of your "
         "opponent's vehicles or teams.\r\n"},
    };
    // Each case runs twice, once on each side, so every sentence is checked in both wordings.
    for (const auto& c : cases)
        for (const bool bEnemySide : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (bEnemySide ? ", the enemy side played" : ", the author's side played"));
            // Both flags are set together. The next line checks that IsScenarioTurnedRound follows
            // them.
            shell.App().m_bEnemySideChosen = bEnemySide ? TRUE : FALSE;
            shell.App().m_bEnemySideInSession = bEnemySide ? TRUE : FALSE;
            ASSERT_EQ(IsScenarioTurnedRound() != FALSE, bEnemySide);
            // On the enemy side's copy the scenario's friendly side is kind 1.
            const int nFriendlyKind = bEnemySide ? 1 : 0;
            CHeldUnits units;
            for (int i = 0; i < c.nEnemy; ++i)
                units.Place(1 - nFriendlyKind, 0, c.enemyAt.x, c.enemyAt.y);
            for (int i = 0; i < c.nFriendly; ++i)
                units.Place(nFriendlyKind, 0, c.friendlyAt.x, c.friendlyAt.y);
            // A fresh mission each pass, because RidgeWith hands the new condition to that
            // mission's event.
            std::unique_ptr<CMission> pMission = RidgeWith(c.make(), c.bLossEvent);

            const std::vector<std::string> fields = Fields(WriteAndShow(shell, *pMission, &units, 60).page);
            ASSERT_EQ(fields.size(), 8u);
            // The author's event met: his victory or loss, the other player's
            // the other way round.
            EOutcome outcome = EOutcome::Open;
            // Worked example: "box 1, one above" (loss event, met) on the enemy side gives true !=
            // true, which is false, so Won. On the author's side it gives Lost.
            if (c.nMet != 0)
                outcome = c.bLossEvent != bEnemySide ? EOutcome::Lost : EOutcome::Won;
            EXPECT_EQ(fields[2], kStatusOf[static_cast<int>(outcome)]);
            EXPECT_EQ(fields[4], DebriefingFor(outcome, bEnemySide));
            const std::string objective = OnlyLine(fields[5]);
            EXPECT_EQ(objective, bEnemySide ? c.objectiveEnemy : c.objectiveAuthor);
            const std::string status = OnlyLine(fields[6]);
            const std::vector<int> counts = StatusCounts(status);
            // The status gives the counts the test took, and the objective
            // read against them says what the page's outcome says.
            const bool bFriendlyCounted = std::string(c.what).rfind("friendly numbers", 0) == 0;
            // Two numbers, as in the ellipse sentences, are expected in the order enemy, then
            // friendly.
            if (counts.size() == 2)
                EXPECT_EQ(counts, (std::vector<int>{c.nEnemy, c.nFriendly})) << status;
            else
                EXPECT_EQ(counts, std::vector<int>{bFriendlyCounted ? c.nFriendly : c.nEnemy}) << status;
            // For a goal, reaching it must mean victory. For an objective to maintain, keeping it
            // must mean the mission was not lost.
            const bool bAchieved = ObjectiveAchieved(objective, counts);
            if (IsGoal(objective))
                EXPECT_EQ(bAchieved, outcome == EOutcome::Won) << objective << status;
            else
                EXPECT_EQ(bAchieved, outcome != EOutcome::Lost) << objective << status;
        }
    // Set back to the author's side, which the other tests take for granted.
    shell.App().m_bEnemySideChosen = FALSE;
    shell.App().m_bEnemySideInSession = FALSE;
}

TEST(MissionResults, TheTimeLimitsSentencesAgreeWithTheOutcomeInEitherEventOnBothSides)
{
    CDocShell shell;
    WriteText(shell.DataDir() / "results.htm", kTemplate);
    const char* const kMaintain = "Maintain mission objectives until 140630JUN02.\r\n";
    const char* const kAchieve = "Achieve mission objectives no later than 140630JUN02.\r\n";
    // Each status sentence tells one outcome of a limit alone in its event.
    const std::pair<const char*, EOutcome> kTold[] = {
        {"Mission objectives were maintained beyond 140630JUN02.\r\n", EOutcome::Won},
        {"The 'Maintain Until' time of 140630JUN02 has not yet elapsed.\r\n", EOutcome::Open},
        {"The 'No Later Than' time of 140630JUN02 elapsed without mission objectives having been achieved.\r\n",
         EOutcome::Lost},
        {"The 'No Later Than' time of 140630JUN02 has not yet elapsed.\r\n", EOutcome::Open},
    };
    // Two events, two sides and three times give twelve pages.
    for (const bool bLossEvent : {false, true})
        for (const bool bEnemySide : {false, true})
            for (const LONG nElapsed : std::initializer_list<LONG>{3599, 3600, 3601})
            {
                SCOPED_TRACE(std::string(bLossEvent ? "loss event" : "victory event") +
                             (bEnemySide ? ", the enemy side played, " : ", the author's side played, ") +
                             std::to_string(nElapsed) + " s");
                shell.App().m_bEnemySideChosen = bEnemySide ? TRUE : FALSE;
                shell.App().m_bEnemySideInSession = bEnemySide ? TRUE : FALSE;
                auto* pTime = new CConditionTimeLimit;
                pTime->m_tsLimit = CTimeSpan(3600);
                std::unique_ptr<CMission> pMission = RidgeWith(pTime, bLossEvent);
                // No units, so only the time limit can decide the page.
                CHeldUnits units;
                const std::vector<std::string> fields = Fields(WriteAndShow(shell, *pMission, &units, nElapsed).page);
                ASSERT_EQ(fields.size(), 8u);
                EOutcome outcome = EOutcome::Open;
                if (nElapsed > 3600)
                    outcome = bLossEvent != bEnemySide ? EOutcome::Lost : EOutcome::Won;
                EXPECT_EQ(fields[2], kStatusOf[static_cast<int>(outcome)]);
                EXPECT_EQ(fields[4], DebriefingFor(outcome, bEnemySide));
                // The player whose side the passing hour decides against must
                // achieve his objectives before it; the other maintains his.
                EXPECT_EQ(OnlyLine(fields[5]), bLossEvent != bEnemySide ? kAchieve : kMaintain);
                const std::string status = OnlyLine(fields[6]);
                // The status must be one of the four known sentences, and the outcome it stands
                // for must be the headline's.
                const auto told = std::find_if(std::begin(kTold), std::end(kTold),
                                               [&](const auto& t) { return status == t.first; });
                ASSERT_NE(told, std::end(kTold)) << status;
                EXPECT_EQ(told->second, outcome) << status;
            }
    shell.App().m_bEnemySideChosen = FALSE;
    shell.App().m_bEnemySideInSession = FALSE;
}

TEST(MissionResults, WithoutEventsTheMissionIsNotCompleteAndItsPlaceholdersStay)
{
    CDocShell shell;
    WriteText(shell.DataDir() / "results.htm", kTemplate);
    std::unique_ptr<CMission> pMission = Ridge();
    // Deleting the events and setting the pointer to null checks that WriteResultsPage copes with
    // a mission that has none.
    delete pMission->m_pEvents;
    pMission->m_pEvents = nullptr;
    // No units either. The objectives and results placeholders are expected to stay in the page as
    // written in the template.
    const Shown shown = WriteAndShow(shell, *pMission, nullptr, 60);
    EXPECT_EQ(shown.page, Expected(shell, "<FONT COLOR=\"GREEN\">MISSION NOT COMPLETE</FONT>",
                                   "Mission ended prior to mission completion.", "", "*objectives*", "*results*"));
}

TEST(MissionResults, WithoutTheTemplateNothingIsWrittenOrShown)
{
    CDocShell shell;
    // No template has been written to the data directory in this test.
    std::unique_ptr<CMission> pMission = Ridge();
    const int* apCounts[3] = {nullptr, nullptr, nullptr};
    pMission->WriteResultsPage(nullptr, nullptr, kNoValues, apCounts, CTimeSpan(0), CTime());
    // No window was opened and no page was left behind.
    EXPECT_TRUE(shell.Ui().GetShown().empty());
    EXPECT_FALSE(fs::exists(fs::path(shell.App().m_strSavegameDir.GetString()) / "results.htm"));
}

TEST(MissionResults, EventsOfTwoConditionsTellOneOutcomeInEveryLineOnBothSides)
{
    CDocShell shell;
    WriteText(shell.DataDir() / "results.htm", kTemplate);
    // The author's victory needs both: the enemy down to two, and the
    // objective cleared of the enemy and held. His loss comes with either:
    // fewer than two of his own left, or the hour gone by.
    auto ridge = []
    {
        std::unique_ptr<CMission> pMission = Ridge();
        CConditionArray* pVictory = pMission->m_pEvents->GetAt(0)->GetConditions();
        pVictory->Add(Numbers<CConditionEnemyNumbers>(2));
        pVictory->Add(Ellipse(0, 0));
        CConditionArray* pLoss = pMission->m_pEvents->GetAt(1)->GetConditions();
        pLoss->Add(Numbers<CConditionFriendlyNumbers>(2));
        auto* pTime = new CConditionTimeLimit;
        pTime->m_tsLimit = CTimeSpan(3600);
        pLoss->Add(pTime);
        return pMission;
    };
    // How many of the four objective lines belong to the victory event. ToldByLines uses it to
    // read the victory lines apart from the loss lines.
    constexpr size_t kVictoryLines = 2;
    // The scenario's sides placed (enemy in the objective and elsewhere,
    // friendly likewise) and the time; the author's outcome they give.
    const struct
    {
        const char* what;
        int nEnemyIn, nEnemyOut, nFriendlyIn, nFriendlyOut;
        LONG nElapsed;
        ETold authors;
    } cases[] = {
        {"both victory conditions", 0, 2, 1, 2, 60, ETold::Won},
        {"the enemy worn down, the objective not held", 0, 2, 0, 3, 60, ETold::Open},
        {"the objective held, the enemy not worn down", 0, 3, 1, 2, 60, ETold::Open},
        {"the objective contested", 1, 1, 1, 2, 60, ETold::Open},
        {"the company worn down", 0, 5, 0, 1, 60, ETold::Lost},
        {"the hour", 0, 5, 0, 3, 3601, ETold::Lost},
        {"the hour and the company worn down", 0, 5, 0, 1, 3601, ETold::Lost},
        {"one condition of each", 0, 2, 0, 1, 3601, ETold::Lost},
    };
    for (const auto& c : cases)
        for (const bool bEnemySide : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (bEnemySide ? ", the enemy side played" : ", the author's side played"));
            shell.App().m_bEnemySideChosen = bEnemySide ? TRUE : FALSE;
            shell.App().m_bEnemySideInSession = bEnemySide ? TRUE : FALSE;
            ASSERT_EQ(IsScenarioTurnedRound() != FALSE, bEnemySide);
            const int nFriendlyKind = bEnemySide ? 1 : 0;
            CHeldUnits units;
            for (int i = 0; i < c.nEnemyIn; ++i)
                units.Place(1 - nFriendlyKind, 0, kInEllipse.x, kInEllipse.y);
            for (int i = 0; i < c.nEnemyOut; ++i)
                units.Place(1 - nFriendlyKind, 0, kElsewhere.x, kElsewhere.y);
            for (int i = 0; i < c.nFriendlyIn; ++i)
                units.Place(nFriendlyKind, 0, kInEllipse.x, kInEllipse.y);
            for (int i = 0; i < c.nFriendlyOut; ++i)
                units.Place(nFriendlyKind, 0, kElsewhere.x, kElsewhere.y);
            std::unique_ptr<CMission> pMission = ridge();

            const std::string page = WriteAndShow(shell, *pMission, &units, c.nElapsed).page;
            const std::vector<std::string> fields = Fields(page);
            ASSERT_EQ(fields.size(), 8u);
            ETold outcome = c.authors;
            // Open stays open. Won and Lost swap for the player of the enemy side.
            if (bEnemySide && c.authors != ETold::Open)
                outcome = c.authors == ETold::Won ? ETold::Lost : ETold::Won;
            EXPECT_EQ(fields[2], kStatusOf[static_cast<int>(outcome)]);
            EXPECT_EQ(fields[3], CompletionMessage(outcome, bEnemySide));
            EXPECT_EQ(fields[4], DebriefingFor(static_cast<EOutcome>(outcome), bEnemySide));
            // Every line read against its status says what the headline says.
            const SPageLines lines = PageLines(page);
            ASSERT_EQ(lines.objectives.size(), 4u);
            // The outcome read from every objective line against its status must match the page's
            // headline.
            EXPECT_EQ(ToldByLines(lines, kVictoryLines, bEnemySide), outcome);
        }
    // Set back to the author's side, which the other tests take for granted.
    shell.App().m_bEnemySideChosen = FALSE;
    shell.App().m_bEnemySideInSession = FALSE;
}
