// The victory and loss events: which event decides, victory first, only the
// first of each kind, and the numbering of the objective and results lines.
#include "mission/EventArray.h"

#include "mission/ConditionKinds.h"
#include "shell/HeadlessShell.h"
#include "units/HeldUnits.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace
{
// Zeros for the document values that Evaluate passes down to the conditions.
const int kNoValues[CONDITION_DOC_VALUES] = {0, 0, 0, 0, 0, 0};

// A time limit: met once more than nSeconds have elapsed.
CCondition* After(LONG nSeconds)
{
    // For example, at 15 elapsed seconds After(10) is met and After(20) is not, so a victory that
    // needs both is not yet won.
    auto* p = new CConditionTimeLimit;
    p->m_tsLimit = CTimeSpan(nSeconds);
    return p;
}

template <class TEvent>
TEvent* EventOf(std::initializer_list<CCondition*> conditions)
{
    // Conditions are added in the order given, nulls included, and the objective lines are
    // numbered in that order.
    auto* pEvent = new TEvent;
    for (CCondition* pCondition : conditions)
        pEvent->GetConditions()->Add(pCondition);
    return pEvent;
}

struct Outcome
{
    int nEnded;
    int bVictory;
};

Outcome Evaluate(CEventArray& events, LONG nElapsed)
{
    // bVictory starts at 7 so that a 7 afterwards shows Evaluate left it unwritten; nEnded takes
    // Evaluate's return value.
    Outcome outcome{0, 7};
    outcome.nEnded = events.Evaluate(outcome.bVictory, nullptr, kNoValues, CTimeSpan(nElapsed));
    return outcome;
}
}  // namespace

TEST(EventArray, VictoryNeedsAllItsConditionsLossAnyAndVictoryIsTestedFirst)
{
    struct Case
    {
        const char* what;
        std::function<void(CEventArray&)> fill;
        LONG nElapsed;
        int nEnded;
        int bVictory;  // 7: untouched
    };
    // Each case gives the events, the elapsed seconds and the expected result for the author's
    // side; the loop below turns the victory round for the enemy side.
    const Case cases[] = {
        {"empty victory: met at once",
         [](CEventArray& e)
         {
             // An empty victory event is met at once, having no condition to fail, and it decides
             // before the loss.
             e.Add(new CEventPlayerVictory);
             e.Add(new CEventPlayerLoss);
         },
         0, 1, 1},
        {"empty loss alone: never met", [](CEventArray& e) { e.Add(new CEventPlayerLoss); }, 99999, 0, 7},
        {"no events", [](CEventArray&) {}, 99999, 0, 7},
        {"victory needs all",
         [](CEventArray& e) { e.Add(EventOf<CEventPlayerVictory>({After(10), After(20)})); }, 15, 0, 7},
        {"all victory conditions met",
         [](CEventArray& e) { e.Add(EventOf<CEventPlayerVictory>({After(10), After(20)})); }, 21, 1, 1},
        {"loss needs any",
         [](CEventArray& e)
         {
             // Loss needs only one condition: at 11 seconds After(10) is met though After(50) is
             // not, and the victory on After(100) is still unmet.
             e.Add(EventOf<CEventPlayerVictory>({After(100)}));
             e.Add(EventOf<CEventPlayerLoss>({After(50), After(10)}));
         },
         11, 1, 0},
        {"both met: won",
         [](CEventArray& e)
         {
             // The loss is added first, yet the result is a win because victory is tested before
             // loss.
             e.Add(EventOf<CEventPlayerLoss>({After(10)}));
             e.Add(EventOf<CEventPlayerVictory>({After(10)}));
         },
         11, 1, 1},
        {"only the first victory event counts",
         [](CEventArray& e)
         {
             // At 50 seconds the empty second victory event and the loss on After(0) would both be
             // met, but only the first event of each kind is read, and both of those wait for 100
             // seconds.
             e.Add(EventOf<CEventPlayerVictory>({After(100)}));
             e.Add(new CEventPlayerVictory);
             e.Add(EventOf<CEventPlayerLoss>({After(100)}));
             e.Add(EventOf<CEventPlayerLoss>({After(0)}));
         },
         50, 0, 7},
        {"a plain event decides nothing", [](CEventArray& e) { e.Add(new CEvent); }, 50, 0, 7},
    };
    // The events are the author's: on the copy of a player of the enemy
    // side the same events end the mission, turned round.
    for (const BOOL bEnemyPlayed : {FALSE, TRUE})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (bEnemyPlayed ? ", enemy side played" : ", author's side played"));
            CHeadlessShell shell;
            // The events read these shell flags: with the enemy side played in multiplayer, the
            // same events end the mission but award the other side.
            shell.m_bMultiplayer = bEnemyPlayed;
            shell.m_bPlayEnemySide = bEnemyPlayed;
            CEventArray events;
            c.fill(events);
            const Outcome outcome = Evaluate(events, c.nElapsed);
            EXPECT_EQ(outcome.nEnded, c.nEnded);
            // Victory is turned round only when the mission ended, so 7 is expected either way
            // otherwise; for "loss needs any" on the enemy side, the expected flag is 1 - 0 = 1.
            const int bPlayersVictory = c.nEnded != 0 && bEnemyPlayed ? 1 - c.bVictory : c.bVictory;
            EXPECT_EQ(outcome.bVictory, bPlayersVictory);
        }
}

TEST(EventArray, ObjectiveAndResultsLinesNumberOnFromVictoryToLoss)
{
    CEventArray events;
    auto* pEnemy = new CConditionEnemyNumbers;
    pEnemy->m_nThreshold = 2;
    events.Add(EventOf<CEventPlayerVictory>({pEnemy, After(3600)}));
    auto* pFriendly = new CConditionFriendlyNumbers;
    pFriendly->m_nThreshold = 1;
    events.Add(EventOf<CEventPlayerLoss>({pFriendly}));
    events.Add(EventOf<CEventPlayerLoss>({After(10)}));  // never read

    CHeldUnits units;
    units.Place(1, 0, 0.0f, 0.0f);
    // The 3600-second limit lands one hour after this 0530 start, so the lines read 0630.
    const CTime tStart(2002, 6, 14, 5, 30, 0);
    const CString start = "<FONT FACE=\"Arial,Helvetica,Monaco\"><FONT SIZE=\"2\">";
    const CString end = "</FONT></FONT><BR>\r\n";

    // Both texts start as "stale" to show that they are replaced, not appended to.
    CString objectives("stale");
    events.GetObjectiveText(objectives, tStart);
    EXPECT_EQ(objectives, start + "1.  Attrit the enemy to 2 enemy vehicles or teams.\r\n" + end + start +
                              "2.  Maintain mission objectives until 140630JUN02.\r\n" + end + start +
                              "3.  Maintain at least 1 friendly vehicle or team in tact.\r\n" + end);

    CString results("stale");
    // The single placed unit is counted as the enemy's one remaining, and friendly forces have
    // none; 4000 elapsed seconds is past the 3600-second limit, so the objectives were maintained
    // beyond it.
    events.GetResultsText(results, &units, kNoValues, tStart, CTimeSpan(4000));
    EXPECT_EQ(results, start + "1.  The enemy has 1 vehicle or team remaining.\r\n" + end + start +
                           "2.  Mission objectives were maintained beyond 140630JUN02.\r\n" + end + start +
                           "3.  Friendly forces have no vehicles or teams remaining.\r\n" + end);

    // Each kind's events answer for themselves.
    CString name;
    events.GetAt(0)->GetName(name);
    EXPECT_EQ(name, "Player Victory");
    events.GetAt(1)->GetName(name);
    EXPECT_EQ(name, "Player Loss");
    EXPECT_EQ(events.GetAt(1)->GetUsage(), CONDITION_MISSION);
    // Exactly two event-type names are listed, and there are no other names.
    EXPECT_EQ(events.m_astrEventTypeNames.GetSize(), 2);
    EXPECT_EQ(events.m_astrOtherNames.GetSize(), 0);
}

TEST(EventArray, TheEnemySideReadsEachEventsObjectivesAsAlternatives)
{
    CEventArray events;
    auto* pEnemy = new CConditionEnemyNumbers;
    pEnemy->m_nThreshold = 2;
    events.Add(EventOf<CEventPlayerVictory>({pEnemy, nullptr, After(1800)}));
    auto* pFriendly = new CConditionFriendlyNumbers;
    pFriendly->m_nThreshold = 4;
    events.Add(EventOf<CEventPlayerLoss>({pFriendly, After(3600)}));
    const CTime tStart(2002, 6, 14, 5, 30, 0);
    const CString start = "<FONT FACE=\"Arial,Helvetica,Monaco\"><FONT SIZE=\"2\">";
    // From the 0530 start, 1800 seconds gives 0600 and 3600 seconds gives 0630. For the author, a
    // victory time limit reads as maintain-until and a loss time limit as achieve-no-later-than.
    const CString end = "</FONT></FONT><BR>\r\n";
    struct Case
    {
        BOOL bEnemyPlayed;
        // Four lines per side in the same order; on the enemy side each event's first line ends in
        // "or", joining it to the next as an alternative.
        const char* lines[4];
    };
    // The author's side needs every objective; the enemy side loses only
    // when all he is to maintain fail, and wins by any one of the rest.
    const Case cases[] = {
        {FALSE,
         {"1.  Attrit the enemy to 2 enemy vehicles or teams.\r\n",
          "2.  Maintain mission objectives until 140600JUN02.\r\n",
          "3.  Maintain at least 4 friendly vehicles or teams in tact.\r\n",
          "4.  Achieve mission objectives no later than 140630JUN02.\r\n"}},
        {TRUE,
         {"1.  Maintain more than 2 vehicles or teams, or\r\n",
          "2.  Achieve mission objectives no later than 140600JUN02.\r\n",
          "3.  Attrit your opponent to fewer than 4 vehicles or teams, or\r\n",
          "4.  Maintain mission objectives until 140630JUN02.\r\n"}},
    };
    // The same events serve both cases, so the wording depends only on the shell's flags at the
    // time of the call.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bEnemyPlayed ? "enemy side played" : "author's side played");
        CHeadlessShell shell;
        shell.m_bMultiplayer = c.bEnemyPlayed;
        shell.m_bPlayEnemySide = c.bEnemyPlayed;
        CString objectives;
        events.GetObjectiveText(objectives, tStart);
        CString expected;
        for (const char* line : c.lines)
            expected += start + line + end;
        EXPECT_EQ(objectives, expected);
    }
}
