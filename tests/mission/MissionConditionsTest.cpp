// The five mission conditions: when each is met, and the objective and
// status sentences of each, from the player's side and, in a multiplayer
// game, from the enemy side's.
#include "database/DatabaseTestSupport.h"
#include "units/HeldUnits.h"

#include "mission/ConditionKinds.h"
#include "units/UCapKinds.h"
#include "units/UnitCapability.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Passed as the document values to every IsMet and GetStatusSentence call in these tests; the
// initializer fills six entries, and any further ones are zero.
const int kNoValues[CONDITION_DOC_VALUES] = {0, 0, 0, 0, 0, 0};
// The unit kinds given as the first argument of Place; which side each stands for depends on the
// copy played, as the multiplayer tests below show.
constexpr int FRIENDLY = 0;
constexpr int ENEMY = 1;

// Dawn on 14 June 2002; an hour later is written "140630JUN02".
CTime Start() { return CTime(2002, 6, 14, 5, 30, 0); }

// Runs IsMet with nElapsed seconds of game time, zero unless given; pUnits may be null, and the
// tests compare the result with 0 or 1.
int Met(CCondition& c, CKDRUnits* pUnits, LONG nElapsed = 0)
{
    return c.IsMet(pUnits, kNoValues, CTimeSpan(nElapsed));
}

// Builds an objective ellipse from the corners (0, 100) and (200, 0); the tests' points at x 100
// to 120, y 50 fall inside it, and x 500 falls outside. The caller owns the result.
CConditionObjectiveEllipse* Ellipse(int nFriendly, int nEnemy, const char* name = "")
{
    auto* p = new CConditionObjectiveEllipse;
    p->m_nX1 = 0;
    p->m_nY1 = 100;
    p->m_nX2 = 200;
    p->m_nY2 = 0;
    p->m_nFriendlyThreshold = nFriendly;
    p->m_nEnemyThreshold = nEnemy;
    p->m_strName = name;
    return p;
}

// Serves both CConditionFriendlyNumbers and CConditionEnemyNumbers, which share these two fields;
// a TRUE maneuver flag adds "maneuver" to their sentences.
template <class T>
T* Numbers(int nThreshold, BOOL bManeuver = FALSE)
{
    auto* p = new T;
    p->m_nThreshold = nThreshold;
    p->m_bManeuver = bManeuver;
    return p;
}

// The box spans x 1000 to 2000 and y 0 to 1000; a unit at (1500, 500) is inside, and the test
// shows one at (1999.4, 0), on its edge, counted inside too.
CConditionPreventPenetrationBox* Box(int nThreshold, const char* name = "")
{
    auto* p = new CConditionPreventPenetrationBox;
    p->m_nX1 = 1000;
    p->m_nY1 = 1000;
    p->m_nX2 = 2000;
    p->m_nY2 = 0;
    p->m_nThreshold = nThreshold;
    p->m_strName = name;
    return p;
}

// With Start at 05:30, a limit of 3600 seconds ends an hour later, the time the expected sentences
// write out.
CConditionTimeLimit* TimeLimit(LONG nSeconds)
{
    auto* p = new CConditionTimeLimit;
    p->m_tsLimit = CTimeSpan(nSeconds);
    return p;
}

// One row of a sentence table: make builds a fresh condition, place puts units (an empty place
// leaves none), bLossEvent goes to both sentence calls and nElapsed only to the status sentence.
struct SentenceCase
{
    const char* what;
    std::function<CCondition*()> make;
    std::function<void(CHeldUnits&)> place;
    BOOL bLossEvent;
    LONG nElapsed;
    const char* objective;
    const char* status;
};

// The objective sentence is built without units or elapsed time, the status sentence with both;
// which side the sentences address comes from the CDatabaseTestApp that the caller keeps alive.
void CheckSentences(const SentenceCase& c)
{
    // Every row runs in one loop, so the trace names the row that failed.
    SCOPED_TRACE(c.what);
    std::unique_ptr<CCondition> pCondition(c.make());
    CHeldUnits units;
    // Calling an empty std::function would throw, so rows without units skip placement.
    if (c.place)
        c.place(units);
    CString objective;
    pCondition->GetObjectiveSentence(objective, c.bLossEvent, Start());
    EXPECT_EQ(objective, c.objective);
    CString status;
    pCondition->GetStatusSentence(status, &units, kNoValues, CTimeSpan(c.nElapsed), Start(), c.bLossEvent);
    EXPECT_EQ(status, c.status);
}
}  // namespace

TEST(MissionConditions, ObjectiveEllipseTakesTheEnemyCountFirst)
{
    std::unique_ptr<CCondition> pEasy(Ellipse(0, 0));
    CHeldUnits units;
    // With no unit at all the ellipse is not met: friendly threshold 0 still asks for one friendly
    // inside.
    EXPECT_EQ(Met(*pEasy, &units), 0);
    units.Place(FRIENDLY, 0, 100.0f, 50.0f);
    units.Place(FRIENDLY, 0, 500.0f, 50.0f);  // outside
    // One friendly inside passes threshold 0 and no enemy is inside, so it is met; the unit at x
    // 500 plays no part.
    EXPECT_EQ(Met(*pEasy, &units), 1);
    // One enemy inside at enemy threshold 0: not met, however many friends.
    units.Place(FRIENDLY, 0, 110.0f, 50.0f);
    units.Place(ENEMY, 0, 120.0f, 50.0f);
    EXPECT_EQ(Met(*pEasy, &units), 0);
    std::unique_ptr<CCondition> pOneEnemyLeft(Ellipse(1, 1));
    // With enemy threshold 1 the single enemy inside is allowed, and the two friendlies inside are
    // more than friendly threshold 1: met.
    EXPECT_EQ(Met(*pOneEnemyLeft, &units), 1);
    // The friendly count must pass its threshold.
    std::unique_ptr<CCondition> pThree(Ellipse(2, 1));
    // The same two friendlies are not more than 2, so the same units fail here.
    EXPECT_EQ(Met(*pThree, &units), 0);
}

TEST(MissionConditions, NumbersBoxesAndTimeLimitsAreMetAtTheirThresholds)
{
    CHeldUnits units;
    std::unique_ptr<CCondition> pFriendlyNone(Numbers<CConditionFriendlyNumbers>(0));
    std::unique_ptr<CCondition> pFriendlyTwo(Numbers<CConditionFriendlyNumbers>(2));
    std::unique_ptr<CCondition> pEnemyNone(Numbers<CConditionEnemyNumbers>(0));
    std::unique_ptr<CCondition> pBox(Box(1));

    // Friendly Numbers 0 is never met, not even with no unit at all.
    EXPECT_EQ(Met(*pFriendlyNone, &units), 0);
    // A null unit list is accepted and gives not met.
    EXPECT_EQ(Met(*pFriendlyNone, nullptr), 0);
    // Met while the live friendly count is below the threshold: zero units against 2 gives met,
    // which is why threshold 0 can never be met.
    EXPECT_EQ(Met(*pFriendlyTwo, &units), 1);
    units.Place(FRIENDLY, 0, 0.0f, 0.0f);
    units.Place(FRIENDLY, 0, 0.0f, 0.0f);
    // Two live friendlies are not below 2.
    EXPECT_EQ(Met(*pFriendlyTwo, &units), 0);
    units.KillAllBut(FRIENDLY, 1);
    // After KillAllBut the live friendly count is below 2 again.
    EXPECT_EQ(Met(*pFriendlyTwo, &units), 1);

    // Enemy Numbers 0: met once no live enemy is left.
    CUnit* pEnemy = units.Place(ENEMY, 0, 1500.0f, 500.0f);
    // One live enemy against threshold 0: not met, since it is met only when the count is at or
    // below the threshold.
    EXPECT_EQ(Met(*pEnemyNone, &units), 0);
    // The box: the first enemy inside does not pass threshold 1, the second does.
    EXPECT_EQ(Met(*pBox, &units), 0);
    // On the box's edge, this second enemy counts inside, making two, more than 1.
    units.Place(ENEMY, 1, 1999.4f, 0.0f);
    EXPECT_EQ(Met(*pBox, &units), 1);
    // A destroyed unit no longer counts: back to one enemy in the box, not more than 1.
    pEnemy->m_bDestroyed = TRUE;
    EXPECT_EQ(Met(*pBox, &units), 0);
    units.KillAllBut(ENEMY, 0);
    // No live enemy is left: zero, at threshold 0.
    EXPECT_EQ(Met(*pEnemyNone, &units), 1);

    std::unique_ptr<CCondition> pHour(TimeLimit(3600));
    // The limit passes only once elapsed time exceeds it: exactly 3600 seconds is not met, 3601
    // is.
    EXPECT_EQ(Met(*pHour, &units, 3600), 0);
    EXPECT_EQ(Met(*pHour, &units, 3601), 1);
}

TEST(MissionConditions, SentencesOfThePlayersSide)
{
    // (100, 50) lies inside the ellipse that Ellipse builds.
    auto oneEnemyInside = [](CHeldUnits& u) { u.Place(ENEMY, 0, 100.0f, 50.0f); };
    // Each row goes through CheckSentences; a count of 1 takes the singular "vehicle or team", 0
    // is written "no", and the box's objective keeps the plural after its threshold even at 1.
    // Unnamed boxes and ellipses are called "the 'No Penetration' line" and "the objective".
    const SentenceCase cases[] = {
        {"enemy numbers 0, maneuver", [] { return Numbers<CConditionEnemyNumbers>(0, TRUE); }, {}, FALSE, 0,
         "Destroy all enemy maneuver vehicles or teams.\r\n", "The enemy has no maneuver vehicles or teams remaining.\r\n"},
        {"enemy numbers 2", [] { return Numbers<CConditionEnemyNumbers>(2); }, oneEnemyInside, FALSE, 0,
         "Attrit the enemy to 2 enemy vehicles or teams.\r\n", "The enemy has 1 vehicle or team remaining.\r\n"},
        {"enemy numbers 1", [] { return Numbers<CConditionEnemyNumbers>(1); }, {}, FALSE, 0,
         "Attrit the enemy to 1 enemy vehicle or team.\r\n", "The enemy has no vehicles or teams remaining.\r\n"},
        {"friendly numbers 1", [] { return Numbers<CConditionFriendlyNumbers>(1); },
         [](CHeldUnits& u) { u.Place(FRIENDLY, 0, 0.0f, 0.0f); }, FALSE, 0,
         "Maintain at least 1 friendly vehicle or team in tact.\r\n",
         "Friendly forces have 1 vehicle or team remaining.\r\n"},
        {"friendly numbers 12, maneuver", [] { return Numbers<CConditionFriendlyNumbers>(12, TRUE); }, {}, TRUE, 0,
         "Maintain at least 12 friendly maneuver vehicles or teams in tact.\r\n",
         "Friendly forces have no maneuver vehicles or teams remaining.\r\n"},
        {"unnamed box", [] { return Box(1); }, {}, FALSE, 0,
         "Prevent penetration of the 'No Penetration' line by more than 1 enemy vehicles or teams.\r\n",
         "The enemy has penetrated the 'No Penetration' line with no vehicles or teams.\r\n"},
        {"named box", [] { return Box(3, "Phase Line Gold"); },
         [](CHeldUnits& u) { u.Place(ENEMY, 0, 1500.0f, 500.0f); }, FALSE, 0,
         "Prevent penetration of Phase Line Gold by more than 3 enemy vehicles or teams.\r\n",
         "The enemy has penetrated Phase Line Gold with 1 vehicle or team.\r\n"},
        {"named ellipse", [] { return Ellipse(1, 0, "Hill 112"); }, oneEnemyInside, FALSE, 0,
         "Eliminate all vehicles or teams in Hill 112 and occupy it with more than 1 friendly vehicles or teams.\r\n",
         "1 enemy vehicle or team remains in the objective, Hill 112.  The objective is not occupied by any friendly "
         "vehicles or teams.\r\n"},
        {"ellipse, maneuver both sides",
         []
         {
             // Both maneuver flags are set after Ellipse, so "maneuver" enters both halves of the
             // objective sentence; the status still counts the one friendly placed.
             CConditionObjectiveEllipse* p = Ellipse(3, 2);
             p->m_bEnemyManeuver = TRUE;
             p->m_bFriendlyManeuver = TRUE;
             return p;
         },
         [](CHeldUnits& u) { u.Place(FRIENDLY, 0, 100.0f, 50.0f); }, FALSE, 0,
         "Eliminate all but 2 of the maneuver vehicles or teams in the objective and occupy it with more than 3 "
         "friendly maneuver vehicles or teams.\r\n",
         "No enemy maneuver vehicles or teams remain in the objective.  The objective is occupied by 1 friendly "
         "vehicle or team.\r\n"},
        {"ellipse, no friendly threshold", [] { return Ellipse(0, 0); }, {}, FALSE, 0,
         "Eliminate all vehicles or teams in the objective and occupy it with at least one friendly vehicle or "
         "team.\r\n",
         "No enemy vehicles or teams remain in the objective.  The objective is not occupied by any friendly "
         "vehicles or teams.\r\n"},
        {"time limit, victory, at the limit", [] { return TimeLimit(3600); }, {}, FALSE, 3600,
         "Maintain mission objectives until 140630JUN02.\r\n",
         "The 'Maintain Until' time of 140630JUN02 has not yet elapsed.\r\n"},
        {"time limit, victory, passed", [] { return TimeLimit(3600); }, {}, FALSE, 3601,
         "Maintain mission objectives until 140630JUN02.\r\n",
         "Mission objectives were maintained beyond 140630JUN02.\r\n"},
        {"time limit, loss", [] { return TimeLimit(3600); }, {}, TRUE, 60,
         "Achieve mission objectives no later than 140630JUN02.\r\n",
         "The 'No Later Than' time of 140630JUN02 has not yet elapsed.\r\n"},
        {"time limit, loss, passed", [] { return TimeLimit(3600); }, {}, TRUE, 3700,
         "Achieve mission objectives no later than 140630JUN02.\r\n",
         "The 'No Later Than' time of 140630JUN02 elapsed without mission objectives having been achieved.\r\n"},
    };
    // With this app's defaults the sentences are the player's side's; the time-limit rows show a
    // victory event reads "Maintain Until", a loss event "No Later Than", and the status turns
    // only once elapsed time exceeds 3600.
    CDatabaseTestApp app;  // a single-player game
    for (const SentenceCase& c : cases)
        CheckSentences(c);
}

TEST(MissionConditions, SentencesOfTheEnemySideInAMultiplayerGameWithTheSameTests)
{
    CDatabaseTestApp app;
    // Setting both flags makes the sentences address the enemy-side player as "you" and the
    // scenario's friendly side as "your opponent".
    app.App().m_bMultiplayer = TRUE;
    app.App().m_bPlayEnemySide = TRUE;
    // On this copy kind 0 is the player's own force, which the conditions count as the scenario's
    // enemy: one unit in the ellipse, one in the box.
    auto twoOwn = [](CHeldUnits& u)
    {
        u.Place(FRIENDLY, 0, 100.0f, 50.0f);
        u.Place(FRIENDLY, 0, 1500.0f, 500.0f);
    };
    // Beside the changed subjects, the time-limit wording swaps: a victory event now reads "No
    // Later Than" and a loss event "Maintain Until".
    const SentenceCase cases[] = {
        {"enemy numbers 0", [] { return Numbers<CConditionEnemyNumbers>(0); }, twoOwn, FALSE, 0,
         "Maintain at least one vehicle or team.\r\n", "You have 2 vehicles or teams remaining.\r\n"},
        {"enemy numbers 3", [] { return Numbers<CConditionEnemyNumbers>(3, TRUE); }, {}, FALSE, 0,
         "Maintain more than 3 maneuver vehicles or teams.\r\n", "You have no maneuver vehicles or teams remaining.\r\n"},
        {"friendly numbers 0", [] { return Numbers<CConditionFriendlyNumbers>(0); }, twoOwn, FALSE, 0,
         "Attrit your opponent to fewer than 0 vehicles or teams.\r\n", "Your opponent has no vehicles or teams remaining.\r\n"},
        {"friendly numbers 1", [] { return Numbers<CConditionFriendlyNumbers>(1); }, {}, FALSE, 0,
         "Destroy all opponent vehicles or teams.\r\n", "Your opponent has no vehicles or teams remaining.\r\n"},
        {"unnamed box", [] { return Box(1); }, twoOwn, FALSE, 0,
         "Penetrate your opponent's 'No Penetration' line with more than 1 vehicles or teams.\r\n",
         "Your forces have penetrated the 'No Penetration' line with 1 vehicle or team.\r\n"},
        {"ellipse", [] { return Ellipse(1, 0); }, twoOwn, FALSE, 0,
         "Maintain at least one vehicle or team in the objective, or prevent it from being occupied by more than 1 "
         "of your opponent's vehicles or teams.\r\n",
         "1 of your vehicles or teams remain in the objective.  The objective is not occupied by any of your "
         "opponent's vehicles or teams.\r\n"},
        {"ellipse, none left", [] { return Ellipse(2, 3, "Hill 112"); }, {}, FALSE, 0,
         "Maintain more than 3 vehicles or teams in Hill 112, or prevent it from being occupied by more than 2 of "
         "your opponent's vehicles or teams.\r\n",
         "None of your vehicles or teams remain in the objective, Hill 112.  The objective is not occupied by any of "
         "your opponent's vehicles or teams.\r\n"},
        {"time limit, victory event", [] { return TimeLimit(3600); }, {}, FALSE, 0,
         "Achieve mission objectives no later than 140630JUN02.\r\n",
         "The 'No Later Than' time of 140630JUN02 has not yet elapsed.\r\n"},
        {"time limit, loss event", [] { return TimeLimit(3600); }, {}, TRUE, 0,
         "Maintain mission objectives until 140630JUN02.\r\n",
         "The 'Maintain Until' time of 140630JUN02 has not yet elapsed.\r\n"},
    };
    for (const SentenceCase& c : cases)
        CheckSentences(c);

    // The tests count the scenario's sides: the player's own unit in the
    // ellipse is the scenario's enemy there, and holds it against the
    // author's side.
    std::unique_ptr<CCondition> pEllipse(Ellipse(0, 0));
    CHeldUnits units;
    units.Place(FRIENDLY, 0, 100.0f, 50.0f);
    EXPECT_EQ(Met(*pEllipse, &units), 0);
}

namespace
{
// A side of three live units: a carrier with its team aboard, and a tank.
void CarrierWithTeamAboardAndATank(CHeldUnits& units, int nKind)
{
    // The first unit of this kind; the dismount capability below gives its carrier as 0.
    units.Place(nKind, 0, 100.0f, 50.0f);
    CUnit* pTeam = units.Place(nKind, 0, 100.0f, 50.0f);
    // A dismount capability not yet dismounted puts the team aboard, so IsCarried holds for it and
    // the numbers conditions count only the two other units.
    auto* pDismount = new CUCapDismount;
    pDismount->m_nCarrierUnit = 0;
    pDismount->m_bDismounted = FALSE;
    pTeam->m_pCapabilities->Add(pDismount);
    // The tank stands at (300, 50), apart from the carrier.
    units.Place(nKind, 0, 300.0f, 50.0f);
}
}  // namespace

TEST(MissionConditions, NumbersSentencesCountTheUnitsTheirTestsCount)
{
    // With a team aboard its carrier, the status sentence gives the number
    // that decided the test: the two live units not aboard, never three
    // beside an outcome that three would have turned.
    const struct
    {
        const char* what;
        std::function<CCondition*()> make;
        // The kind all three units are placed on.
        int nKind;
        // Sets both the multiplayer and the play-enemy-side flags for the row.
        BOOL bEnemyPlayed;
        // The expected IsMet result from two counted units: friendly 3 is met at 2, enemy 2 is met
        // at 2, enemy 1 is not.
        int nMet;
        const char* status;
    } cases[] = {
        {"friendly numbers 3", [] { return Numbers<CConditionFriendlyNumbers>(3); }, FRIENDLY, FALSE, 1,
         "Friendly forces have 2 vehicles or teams remaining.\r\n"},
        {"enemy numbers 2", [] { return Numbers<CConditionEnemyNumbers>(2); }, ENEMY, FALSE, 1,
         "The enemy has 2 vehicles or teams remaining.\r\n"},
        {"enemy numbers 1", [] { return Numbers<CConditionEnemyNumbers>(1); }, ENEMY, FALSE, 0,
         "The enemy has 2 vehicles or teams remaining.\r\n"},
        {"enemy numbers 2, enemy side played", [] { return Numbers<CConditionEnemyNumbers>(2); }, ENEMY, TRUE, 1,
         "You have no vehicles or teams remaining.\r\n"},
        // The scenario's friendly side is kind 1 on this copy: its two.
        {"friendly numbers 3, enemy side played", [] { return Numbers<CConditionFriendlyNumbers>(3); }, ENEMY, TRUE, 1,
         "Your opponent has 2 vehicles or teams remaining.\r\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh app per row, so one row's flags never carry into the next.
        CDatabaseTestApp app;
        app.App().m_bMultiplayer = c.bEnemyPlayed;
        app.App().m_bPlayEnemySide = c.bEnemyPlayed;
        CHeldUnits units;
        CarrierWithTeamAboardAndATank(units, c.nKind);
        // Every expected count rests on the team being aboard; an assert here ends the whole test
        // at the first row where it is not.
        ASSERT_TRUE(units.GetUnit(1, 0, c.nKind)->IsCarried());
        std::unique_ptr<CCondition> pCondition(c.make());
        // On the enemy-played rows kind 1 is the scenario's friendly side, so enemy numbers 2 sees
        // no enemy and is met, and friendly numbers 3 sees the two uncarried units, below 3.
        EXPECT_EQ(Met(*pCondition, &units), c.nMet);
        CString status;
        pCondition->GetStatusSentence(status, &units, kNoValues, CTimeSpan(0), Start(), FALSE);
        EXPECT_EQ(status, c.status);
    }
}

namespace
{
// The copies a mission is judged on: the author's side played, and the
// enemy side played (the joiner of a network game), whose own force is
// kind 0 and the scenario's friendly force kind 1.
struct SCopy
{
    const char* what;
    BOOL bEnemyPlayed;
};
// Every case of the test below runs once on each copy, with the same forces placed by scenario
// side.
const SCopy kCopies[] = {{"the author's side played", FALSE}, {"the enemy side played", TRUE}};

// Units of the scenario's friendly and enemy sides, placed on the kinds
// they have on the copy.
struct SScenarioForces
{
    // The held units the forces are placed into; the struct only refers to them.
    CHeldUnits& units;
    // The kind the scenario's friendly side has on this copy: 0 with the author's side played, 1
    // with the enemy side played.
    int nFriendlyKind;
    int nEnemyKind;
    // All nCount units go on one point; Enemy does the same on nEnemyKind.
    void Friendly(int nCount, float x, float y)
    {
        for (int i = 0; i < nCount; ++i)
            units.Place(nFriendlyKind, 0, x, y);
    }
    void Enemy(int nCount, float x, float y)
    {
        for (int i = 0; i < nCount; ++i)
            units.Place(nEnemyKind, 0, x, y);
    }
};
}  // namespace

TEST(MissionConditions, EveryKindCountsTheScenariosSidesOnTheCopiesOfBothPlayedSides)
{
    // Inside the ellipse (100, 50), inside the box (1500, 500), elsewhere (5000, 5000).
    const struct
    {
        const char* what;
        std::function<CCondition*()> make;
        std::function<void(SScenarioForces&)> place;
        // Given to the status sentence only; IsMet does not take it.
        BOOL bLossEvent;
        // Elapsed seconds given to both IsMet and the status sentence.
        LONG nElapsed;
        // The expected IsMet result, the same on both copies.
        int nMet;
        const char* statusAuthor;  // the author's side played
        const char* statusEnemy;   // the enemy side played
    } cases[] = {
        {"ellipse held by the friendly side", [] { return Ellipse(0, 0); },
         [](SScenarioForces& f)
         {
             // One friendly inside and the three enemies far off at (5000, 5000): the ellipse is
             // met.
             f.Friendly(1, 100.0f, 50.0f);
             f.Enemy(3, 5000.0f, 5000.0f);
         },
         FALSE, 0, 1,
         "No enemy vehicles or teams remain in the objective.  The objective is occupied by 1 friendly vehicle or "
         "team.\r\n",
         "None of your vehicles or teams remain in the objective.  The objective is occupied by 1 of your "
         "opponent's vehicles or teams.\r\n"},
        {"ellipse held by the enemy side", [] { return Ellipse(0, 0); },
         [](SScenarioForces& f)
         {
             // Two friendlies inside cannot make up for the one enemy inside at enemy threshold 0.
             f.Friendly(2, 100.0f, 50.0f);
             f.Enemy(1, 100.0f, 50.0f);
         },
         FALSE, 0, 0,
         "1 enemy vehicle or team remains in the objective.  The objective is occupied by 2 friendly vehicles or "
         "teams.\r\n",
         "1 of your vehicles or teams remain in the objective.  The objective is occupied by 2 of your opponent's "
         "vehicles or teams.\r\n"},
        {"enemy worn down to the count", [] { return Numbers<CConditionEnemyNumbers>(2); },
         [](SScenarioForces& f)
         {
             // Two enemies at threshold 2 meet the count; the five friendlies are not counted.
             f.Friendly(5, 5000.0f, 5000.0f);
             f.Enemy(2, 5000.0f, 5000.0f);
         },
         FALSE, 0, 1, "The enemy has 2 vehicles or teams remaining.\r\n",
         "You have 2 vehicles or teams remaining.\r\n"},
        {"enemy above the count", [] { return Numbers<CConditionEnemyNumbers>(2); },
         [](SScenarioForces& f) { f.Enemy(3, 5000.0f, 5000.0f); }, FALSE, 0, 0,
         "The enemy has 3 vehicles or teams remaining.\r\n", "You have 3 vehicles or teams remaining.\r\n"},
        {"friendly side below its threshold", [] { return Numbers<CConditionFriendlyNumbers>(3); },
         [](SScenarioForces& f)
         {
             // Two friendlies, below 3: met, and the enemy's five do not count.
             f.Friendly(2, 5000.0f, 5000.0f);
             f.Enemy(5, 5000.0f, 5000.0f);
         },
         TRUE, 0, 1, "Friendly forces have 2 vehicles or teams remaining.\r\n",
         "Your opponent has 2 vehicles or teams remaining.\r\n"},
        {"friendly side at its threshold", [] { return Numbers<CConditionFriendlyNumbers>(3); },
         [](SScenarioForces& f) { f.Friendly(3, 5000.0f, 5000.0f); }, TRUE, 0, 0,
         "Friendly forces have 3 vehicles or teams remaining.\r\n",
         "Your opponent has 3 vehicles or teams remaining.\r\n"},
        {"box penetrated by the enemy side", [] { return Box(1); },
         [](SScenarioForces& f)
         {
             // The three friendlies inside the box are not counted; the two enemies are more than
             // 1: met.
             f.Friendly(3, 1500.0f, 500.0f);
             f.Enemy(2, 1500.0f, 500.0f);
         },
         TRUE, 0, 1, "The enemy has penetrated the 'No Penetration' line with 2 vehicles or teams.\r\n",
         "Your forces have penetrated the 'No Penetration' line with 2 vehicles or teams.\r\n"},
        {"box entered by the friendly side only", [] { return Box(1); },
         [](SScenarioForces& f)
         {
             // Only the one enemy counts, and one is not more than 1.
             f.Friendly(3, 1500.0f, 500.0f);
             f.Enemy(1, 1500.0f, 500.0f);
         },
         TRUE, 0, 0, "The enemy has penetrated the 'No Penetration' line with 1 vehicle or team.\r\n",
         "Your forces have penetrated the 'No Penetration' line with 1 vehicle or team.\r\n"},
        {"loss event's hour passed",
         [] { return TimeLimit(3600); },
         {},
         TRUE,
         3601,
         1,
         "The 'No Later Than' time of 140630JUN02 elapsed without mission objectives having been achieved.\r\n",
         "Mission objectives were maintained beyond 140630JUN02.\r\n"},
        {"loss event's hour not passed",
         [] { return TimeLimit(3600); },
         {},
         TRUE,
         3600,
         0,
         "The 'No Later Than' time of 140630JUN02 has not yet elapsed.\r\n",
         "The 'Maintain Until' time of 140630JUN02 has not yet elapsed.\r\n"},
    };
    // Every case runs on both copies: the met result must match, and only the sentence differs.
    for (const auto& c : cases)
        for (const SCopy& copy : kCopies)
        {
            SCOPED_TRACE(std::string(c.what) + ", " + copy.what);
            // A fresh app per run, as the flags differ between copies.
            CDatabaseTestApp app;
            app.App().m_bMultiplayer = copy.bEnemyPlayed;
            app.App().m_bPlayEnemySide = copy.bEnemyPlayed;
            // The kinds chosen below rest on this: the scenario counts as turned round exactly
            // when the enemy side is played.
            ASSERT_EQ(IsScenarioTurnedRound(), copy.bEnemyPlayed);
            CHeldUnits units;
            // Friendly kind, then enemy kind: on the enemy copy the scenario's friendly side is
            // kind 1 and its enemy kind 0.
            SScenarioForces forces{units, copy.bEnemyPlayed ? ENEMY : FRIENDLY, copy.bEnemyPlayed ? FRIENDLY : ENEMY};
            if (c.place)
                c.place(forces);
            std::unique_ptr<CCondition> pCondition(c.make());
            // Both copies of one game test the same forces alike.
            EXPECT_EQ(Met(*pCondition, &units, c.nElapsed), c.nMet);
            CString status;
            // The same elapsed time as the IsMet call; on the enemy copy a loss event's passed
            // hour reads as the player's objectives maintained.
            pCondition->GetStatusSentence(status, &units, kNoValues, CTimeSpan(c.nElapsed), Start(), c.bLossEvent);
            EXPECT_EQ(status, copy.bEnemyPlayed ? c.statusEnemy : c.statusAuthor);
        }
}
