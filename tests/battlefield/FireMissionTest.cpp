// Indirect-fire missions on the demo's mortar carrier: the queue, the
// battery's step through its volleys, times on target, the traverse shifts,
// the spread and splash of a round, the log lines and the stored form laid
// out by hand. The battery's own cycle (its timers counting down) is run
// by hand here, as it would run between the steps.
#include "BattlefieldTestSupport.h"
#include "FireTestHost.h"
#include "units/UnitTestSupport.h"

#include "battlefield/FireMission.h"
#include "battlefield/FireMissionArray.h"
#include "database/IFAmmo.h"
#include "database/VCapIndirectFire.h"
#include "database/Vehicle.h"
#include "orders/NodeArray.h"
#include "platform/core/Random.h"
#include "platform/core/Unset.h"
#include "platform/ui/Display.h"
#include "units/KDRUnits.h"
#include "units/UCapIndirectFire.h"
#include "units/Unit.h"
#include "units/UnitCapability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using bftest::Bytes;
using bftest::StoreToBytes;

namespace
{
using demo_equipment::kMortarCarrier;
// Mission uses each of these numbers twice: as an index into its five-entry type table and as the
// database munition index. Any value passed to it must therefore lie from 0 to 4.
constexpr int kHE = demo_equipment::kMortarHE;
constexpr int kSmoke = demo_equipment::kMortarSmoke;
constexpr int kChemical = demo_equipment::kMortarChemical;
// The HE reach in metres that the range test measures against. A target at exactly this distance
// counts as out of range for the queue, and one metre further is refused by the step as well.
constexpr int kHERange = 7000;

// Only position, munition, method, volley count and impact time vary between tests; the remaining
// fields are the same for every mission built here. tImpact keeps CTime(0) except for
// time-on-target missions.
CFireMission* Mission(float x, float y, int nMunitionIndex, int nMethod, int nVolleys = 1, CTime tImpact = CTime(0))
{
    // The type is picked by the same index the mission carries. The unknown-munition test sets its
    // index to 99 after construction, so this table is never read with it.
    static const int types[] = {MUNITION_HE, MUNITION_SMOKE, MUNITION_ILLUM, MUNITION_FASCAM, MUNITION_CHEMICAL};
    return new CFireMission(x, y, types[nMunitionIndex], nMunitionIndex, CTime(0), tImpact, nVolleys, 0, 1600,
                            nMethod, 0, "AA0000");
}

// The demo mortar carrier standing at a point, heading north.
class Battery
{
public:
    Battery(CKDRDatabase* pDatabase, float x, float y) : m_pDatabase(pDatabase)
    {
        m_unit.m_nVehicle = kMortarCarrier;
        // Capabilities must be built from the vehicle before FindCapability runs below; otherwise
        // there is no indirect-fire capability to cast.
        m_unit.m_pCapabilities->BuildFromVehicle(pDatabase->GetVehicle(kMortarCarrier), pDatabase);
        m_unit.m_fX = x;
        m_unit.m_fY = y;
        // Halted at its stop: a battery fires only from one.
        m_unit.m_pPath->ResetToPoint(x, y, FALSE);
        m_unit.m_bStopped = TRUE;
        // Both pointers are kept for Process, which needs the unit's state and the vehicle's
        // limits together.
        m_pCap = dynamic_cast<CUCapIndirectFire*>(m_unit.FindCapability(VCAP_INDIRECT_FIRE));
        m_pVehicleCap = dynamic_cast<CVCapIndirectFire*>(
            pDatabase->GetVehicle(kMortarCarrier)->FindCapability(VCAP_INDIRECT_FIRE));
    }

    // Runs one step of the first queued mission and returns FIRE_STEP_ flags. m_fAzimuth receives
    // the laid direction in radians: a target due east of the battery gives about 1.5708. Passing
    // bReady as FALSE makes a ready mission wait.
    int Process(CTime tNow, BOOL bReady = TRUE)
    {
        return m_pCap->m_pMissions->ProcessFirst(1, tNow, m_unit.m_fHeading, m_unit.m_fX, m_unit.m_fY, m_pCap,
                                                 m_pVehicleCap, m_pDatabase, bReady, m_fAzimuth, 0, &m_unit, 0, 0, 0);
    }
    // The phases run out and the round is up the tube: the next step fires.
    void RunCycle()
    {
        // Stage 1 is what the next Process takes as a round leaving the tube. The volley test
        // later sets stage 2 to see the same step report busy instead.
        m_pCap->ClearCycle();
        m_pCap->m_bShot = TRUE;
        m_pCap->m_nShotStage = 1;
    }

    CFireMissionArray& Queue() { return *m_pCap->m_pMissions; }
    CUCapIndirectFire& Cap() { return *m_pCap; }
    CVCapIndirectFire& VehicleCap() { return *m_pVehicleCap; }
    CUnit& Unit() { return m_unit; }
    // Written by Process on every call; starts at north.
    float m_fAzimuth = 0.0f;

private:
    CKDRDatabase* m_pDatabase;
    // Held by value, so each Battery is a separate unit; the two capability pointers refer into it
    // and into the database.
    CUnit m_unit;
    CUCapIndirectFire* m_pCap = nullptr;
    CVCapIndirectFire* m_pVehicleCap = nullptr;
};

// Each test gets a fresh fixture, so database edits (a range set to zero, a splash sound name)
// last only for that test. The host supplies the current time, the rounds in flight and the list
// of effects a splash produced.
class FireMissions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db.LoadDemo();
        m_pHost = std::make_unique<CFireTestHost>();
    }
    void TearDown() override { m_pHost.reset(); }

    CKDRDatabase* Db() { return m_db.Db(); }
    CFireTestHost& Host() { return *m_pHost; }

    CUnitTestDatabase m_db;
    std::unique_ptr<CFireTestHost> m_pHost;
};

// The log test compares tab counts so that a round's line keeps the same fields as a queued
// mission's line.
int CountTabs(const CString& line)
{
    const std::string text = line.GetString();
    return static_cast<int>(std::count(text.begin(), text.end(), '\t'));
}
}  // namespace

TEST_F(FireMissions, ImmediateGoesBeforeAMissionBeingLaid)
{
    Battery battery(Db(), 1000, 1000);
    EXPECT_EQ(battery.Queue().AddMission(Mission(1000, 3000, kHE, FIRE_WHEN_READY)), 0);
    EXPECT_EQ(battery.Queue().AddMission(Mission(1100, 3000, kHE, FIRE_AMC)), 1);
    // The first mission is laid and its computing starts, which is the state the immediate mission
    // must jump ahead of.
    EXPECT_EQ(battery.Process(Host().m_tNow), FIRE_STEP_AZIMUTH | FIRE_STEP_LAID);
    ASSERT_TRUE(battery.Cap().m_bComputing);
    // AddMission returns the slot the mission took. An immediate mission goes to the front even
    // while another is being computed, so the order becomes 1200, 1000, 1100.
    EXPECT_EQ(battery.Queue().AddMission(Mission(1200, 3000, kHE, FIRE_IMMEDIATE)), 0);
    ASSERT_EQ(battery.Queue().GetSize(), 3);
    EXPECT_EQ(battery.Queue().GetAt(0)->m_fX, 1200.0f);
    EXPECT_EQ(battery.Queue().GetAt(1)->m_fX, 1000.0f);
    EXPECT_EQ(battery.Queue().GetAt(2)->m_fX, 1100.0f);
}

TEST_F(FireMissions, ATargetExactlyAtRangeIsOutOfRangeForTheQueueButFiredByTheStep)
{
    Battery battery(Db(), 0, 0);
    // An empty queue reports nothing out of range.
    EXPECT_EQ(battery.Queue().IsFirstOutOfRange(0, 0, Db()), 0);  // empty
    battery.Queue().AddMission(Mission(0, kHERange, kHE, FIRE_WHEN_READY));
    EXPECT_EQ(battery.Queue().IsFirstOutOfRange(0, 0, Db()), 1);
    // Half a metre nearer, at 6999.5 m, the same target is in range.
    EXPECT_EQ(battery.Queue().IsFirstOutOfRange(0, 0.5f, Db()), 0);
    EXPECT_EQ(battery.Process(Host().m_tNow), FIRE_STEP_AZIMUTH | FIRE_STEP_LAID);
    EXPECT_EQ(battery.Queue().GetSize(), 1);

    // One metre further is beyond the step too: the mission ends.
    Battery far(Db(), 0, 0);
    far.Queue().AddMission(Mission(0, kHERange + 1.0f, kHE, FIRE_WHEN_READY));
    // Beyond reach, the step reports the mission laid and the queue empty, having removed the
    // mission.
    EXPECT_EQ(far.Process(Host().m_tNow), FIRE_STEP_LAID | FIRE_STEP_QUEUE_EMPTY);
    EXPECT_EQ(far.Queue().GetSize(), 0);

    // An unknown munition is out of range of nothing and ends at once.
    Battery unknown(Db(), 0, 0);
    unknown.Queue().AddMission(Mission(0, 100, kHE, FIRE_WHEN_READY));
    // IsFirstOutOfRange finds no range for index 99 and reports 0, yet the step still ends the
    // mission.
    unknown.Queue().GetAt(0)->m_nMunitionIndex = 99;
    EXPECT_EQ(unknown.Queue().IsFirstOutOfRange(0, 0, Db()), 0);
    EXPECT_EQ(unknown.Process(Host().m_tNow), FIRE_STEP_LAID | FIRE_STEP_QUEUE_EMPTY);
}

TEST_F(FireMissions, AMunitionWithNoRangeEndsItsMissionBeforeTheFlightIsTimed)
{
    CIFAmmo* pAmmo = Db()->GetIFAmmo(kHE);
    ASSERT_NE(pAmmo, nullptr);
    for (int range : {0, -5})
    {
        // The target sits on the battery itself, so only the zero or negative range can end the
        // mission. Computing is set first to show that the step clears it.
        pAmmo->m_nRange = range;
        Battery battery(Db(), 0, 0);
        battery.Queue().AddMission(Mission(0, 0, kHE, FIRE_WHEN_READY));
        battery.Cap().m_bComputing = TRUE;
        EXPECT_EQ(battery.Process(Host().m_tNow), FIRE_STEP_LAID | FIRE_STEP_QUEUE_EMPTY) << range;
        EXPECT_FALSE(battery.Cap().m_bComputing) << range;
    }
}

TEST_F(FireMissions, ATimeOnTargetTooNearIsDroppedAndOneInReachWaitsForItsTime)
{
    // 3500 m north: 19 s of flight, inside the arc; 5 + 30 + 19 s of lead.
    const int lead = 5 + 30 + 19;
    const CTime now = Host().m_tNow;
    Battery late(Db(), 1000, 1000);
    // The impact is asked for one second sooner than the lead allows (now + 53 against a lead of
    // 54), so the mission is dropped when first stepped.
    late.Queue().AddMission(Mission(1000, 4500, kHE, FIRE_TOT, 1, now + CTimeSpan(lead - 1)));
    EXPECT_EQ(late.Process(now), FIRE_STEP_LAID | FIRE_STEP_QUEUE_EMPTY);

    Battery timely(Db(), 1000, 1000);
    timely.Queue().AddMission(Mission(1000, 4500, kHE, FIRE_TOT, 1, now + CTimeSpan(lead + 10)));
    EXPECT_EQ(timely.Process(now), FIRE_STEP_WAITING);
    // The fire time is the impact time less the lead: (now + 64) − 54 = now + 10. The steps at 9 s
    // wait, and the one at 10 s lays.
    EXPECT_EQ(timely.Queue().GetAt(0)->m_tFireTime, now + CTimeSpan(10));
    EXPECT_EQ(timely.Process(now + CTimeSpan(9)), FIRE_STEP_WAITING);
    EXPECT_EQ(timely.Process(now + CTimeSpan(10)), FIRE_STEP_AZIMUTH | FIRE_STEP_LAID);
    EXPECT_EQ(timely.Queue().GetAt(0)->m_tImpactTime, now + CTimeSpan(10 + lead));
}

TEST_F(FireMissions, ThreeVolleysTraverseOnceThenFireOnTheShotPhaseAlone)
{
    // Due east of a battery facing north: outside the arc by 800 mils, so
    // three shifts of 6 s; 3500 m gives 19 s of flight.
    Battery battery(Db(), 1000, 1000);
    battery.Queue().AddMission(Mission(4500, 1000, kHE, FIRE_AMC, 3));
    battery.Queue().AddMission(Mission(1000, 2000, kHE, FIRE_WHEN_READY));
    // Slot 0 of the battery's ammunition holds the HE rounds that the three volleys draw down.
    const int heBefore = battery.Cap().GetRoundsAt(0);
    CTime now = Host().m_tNow;

    EXPECT_EQ(battery.Process(now), FIRE_STEP_AZIMUTH | FIRE_STEP_LAID);
    EXPECT_NEAR(battery.m_fAzimuth, 1.5708f, 1e-3);
    EXPECT_TRUE(battery.Cap().m_bTraversing);
    EXPECT_EQ(battery.Cap().m_nTraverseLeft, 18);
    EXPECT_FALSE(battery.Cap().m_bComputing);
    EXPECT_EQ(battery.Cap().m_nComputeLeft, 30);
    EXPECT_FALSE(battery.Cap().m_bLoading);
    EXPECT_EQ(battery.Cap().m_nLoadLeft, 5);
    // The impact time is the sum of the phases: 18 s of traverse (three shifts of 6 s), 30 s of
    // computing, 5 s of loading and 19 s of flight, giving now + 72.
    EXPECT_EQ(battery.Queue().GetAt(0)->m_tImpactTime, now + CTimeSpan(19 + 18 + 30 + 5));
    // At the same instant the timers are still counting, so the step only reports busy.
    EXPECT_EQ(battery.Process(now), FIRE_STEP_BUSY);

    for (int volley = 1; volley <= 3; ++volley)
    {
        now += CTimeSpan(20);
        battery.RunCycle();
        const int result = battery.Process(now);
        EXPECT_EQ(static_cast<int>(Host().m_rounds.GetSize()), volley);
        // Each volley fires when its step runs, so each round lands 19 s after the moment it left.
        EXPECT_EQ(Host().m_rounds.GetAt(volley - 1)->m_tImpactTime, now + CTimeSpan(19)) << volley;
        if (volley < 3)
        {
            // The following volleys go through the shot phase only.
            EXPECT_EQ(result, FIRE_STEP_LAID) << volley;
            EXPECT_FALSE(battery.Cap().m_bTraversing);
            EXPECT_FALSE(battery.Cap().m_bComputing);
            EXPECT_TRUE(battery.Cap().m_bLoading);
            // After its first volley an adjust-fire mission is carried on as fire-when-ready,
            // which is why later volleys skip traverse and computing.
            EXPECT_EQ(battery.Queue().GetAt(0)->m_nMethod, FIRE_WHEN_READY);
            battery.Cap().m_nShotStage = 2;
            EXPECT_EQ(battery.Process(now), FIRE_STEP_BUSY);
        }
        else
        {
            EXPECT_EQ(result, FIRE_STEP_LAID);
            // The three-volley mission is gone; only the fire-when-ready mission at 1000, 2000 is
            // left.
            EXPECT_EQ(battery.Queue().GetSize(), 1);
            // The laying is over; the last shot's flash still runs out.
            EXPECT_FALSE(battery.Cap().m_bLoading);
            EXPECT_TRUE(battery.Cap().m_bShot);
        }
    }
    EXPECT_EQ(battery.Cap().GetRoundsAt(0), heBefore - 3);

    // The next mission lies inside the arc: it computes at once.
    battery.Cap().m_bShot = FALSE;
    EXPECT_EQ(battery.Process(now), FIRE_STEP_AZIMUTH | FIRE_STEP_LAID);
    EXPECT_FALSE(battery.Cap().m_bTraversing);
    EXPECT_TRUE(battery.Cap().m_bComputing);
}

TEST_F(FireMissions, AUnitNotReadyWaitsAndOneWithoutRoundsEndsTheMission)
{
    Battery battery(Db(), 1000, 1000);
    battery.Queue().AddMission(Mission(1000, 2000, kSmoke, FIRE_WHEN_READY));
    // A unit that is not ready keeps its mission waiting rather than dropping it.
    EXPECT_EQ(battery.Process(Host().m_tNow, FALSE), FIRE_STEP_WAITING);
    // Emptying ammunition slot 1, the one this smoke mission draws on, ends the mission on the
    // next step.
    battery.Cap().m_ammo[1].m_nNumber = 0;
    EXPECT_EQ(battery.Process(Host().m_tNow), FIRE_STEP_LAID | FIRE_STEP_QUEUE_EMPTY);

    // A destroyed unit may not start firing.
    Battery wreck(Db(), 1000, 1000);
    wreck.Unit().m_bDestroyed = TRUE;
    wreck.Queue().AddMission(Mission(1000, 2000, kHE, FIRE_WHEN_READY));
    // The destroyed unit is refused the munition, and the step ends its mission the same way as
    // running out of rounds.
    EXPECT_FALSE(wreck.Unit().CanFireMunition(0, 0, 0, MUNITION_HE, Db(), nullptr));
    EXPECT_EQ(wreck.Process(Host().m_tNow), FIRE_STEP_LAID | FIRE_STEP_QUEUE_EMPTY);
}

TEST(FireMissionShifts, AnArcAcrossNorthHoldsItsAzimuthsAndOthersCountTheShorterWay)
{
    CVCapIndirectFire gun;
    gun.m_nLeftLimit = -800;
    gun.m_nRightLimit = 800;
    // The rows fit one shift, plus one more for each whole 400 mils beyond a limit, counted the
    // shorter way round. For example, 1000 is 200 past 800 and needs 1 shift; 1200 is 400 past and
    // needs 2; 3200 is 2400 past and needs 7; facing south, 100 is 3100 away, 2300 past the limit,
    // and needs 6.
    const struct
    {
        float heading;
        int azimuth;
        int shifts;
    } cases[] = {
        {0.0f, 100, 0},  {0.0f, 6300, 0},  {0.0f, 0, 0},      {0.0f, 6400, 0},   {0.0f, 800, 0},
        {0.0f, 1000, 1}, {0.0f, 1199, 1},  {0.0f, 1200, 2},   {0.0f, 5000, 2},   {0.0f, 3200, 7},
        {3.14159265f, 3200, 0}, {3.14159265f, 100, 6}, {3.14159265f, 6300, 6}, {3.14159265f, 2100, 1}, {3.14159265f, 2000, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gun.GetShiftCount(c.heading, c.azimuth), c.shifts) << c.heading << " " << c.azimuth;
    // An all-round mount never shifts, and neither does one whose right limit is unset.
    gun.m_bAllRound = TRUE;
    EXPECT_EQ(gun.GetShiftCount(0.0f, 3200), 0);
    gun.m_bAllRound = FALSE;
    gun.m_nRightLimit = kUnset;
    EXPECT_EQ(gun.GetShiftCount(0.0f, 3200), 0);
}

TEST(FireMissionRounds, ARoundLandsUpToFiveMetresEastAndNoneOrFiveNorth)
{
    bool sawNorth = false;
    bool sawNone = false;
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        // The seed is reset after the two draws so that NewInFlight makes the same draws. East
        // adds draw / 32767 × 5 m (16384 gives about 2.5 m); north adds 5 m only when the second
        // draw is at least half of 32767.
        SRand(seed);
        const int east = Rand();
        const int north = Rand();
        SRand(seed);
        std::unique_ptr<CFireMission> round(
            CFireMission::NewInFlight(100.0f, 200.0f, 1600, 0, MUNITION_HE, CTime(50), 1));
        EXPECT_FLOAT_EQ(round->m_fX, static_cast<float>(100.0 + east / 32767.0 * 5.0)) << seed;
        EXPECT_GE(round->m_fX, 100.0f);
        EXPECT_LE(round->m_fX, 105.0f);
        const float expectedY = north * 2 >= 32767 ? 205.0f : 200.0f;
        EXPECT_EQ(round->m_fY, expectedY) << seed;
        sawNorth |= round->m_fY == 205.0f;
        sawNone |= round->m_fY == 200.0f;
        // The side, a splash counter of zero and the impact time are kept as given.
        EXPECT_EQ(round->GetSide(), 1);
        EXPECT_EQ(round->GetSplashCounter(), 0);
        EXPECT_EQ(round->m_tImpactTime, CTime(50));
    }
    EXPECT_TRUE(sawNorth);
    EXPECT_TRUE(sawNone);
}

TEST_F(FireMissions, ASplashMakesEachEffectOnceInOrderAndTheRoundGoesAfterThreeFrames)
{
    CKDRUnits units;
    auto* pRound = CFireMission::NewInFlight(500, 500, 1600, kHE, MUNITION_HE, Host().m_tNow + CTimeSpan(2), 0);
    // Every munition bit is set on one round so that a single splash shows the order of all its
    // effects.
    pRound->m_nMunitionType =
        MUNITION_CHEMICAL | MUNITION_FASCAM | MUNITION_ILLUM | MUNITION_SMOKE | MUNITION_HE | MUNITION_PGM;
    Host().m_rounds.AddRoundInFlight(pRound, Db());
    // Named so that the splash's sound shows in the host's effect list as "sound Mortar Splash".
    Db()->GetIFAmmo(kHE)->m_strSplashSound = "Mortar Splash";

    // No whole second: nothing moves.
    Host().NextStep(400, 0);
    EXPECT_EQ(Host().m_rounds.StepRoundsInFlight(0, 0, 0, Db(), &units), 0);
    Host().NextStep(1000, 1);
    EXPECT_EQ(Host().m_rounds.StepRoundsInFlight(0, 0, 0, Db(), &units), 0);
    EXPECT_TRUE(Host().m_events.empty());

    // The splash step returns 1 and produces its effects once; HE and PGM add no entry to the
    // list.
    EXPECT_EQ(Host().m_rounds.StepRoundsInFlight(0, 0, 0, Db(), &units), 1);
    const std::vector<std::string> expected = {"sound Mortar Splash", "smoke", "illum", "fascam", "chemical"};
    EXPECT_EQ(Host().m_events, expected);
    for (int frame = 2; frame <= 3; ++frame)
    {
        // Frames two and three only advance the splash counter, add no effects and keep the round.
        EXPECT_EQ(Host().m_rounds.StepRoundsInFlight(0, 0, 0, Db(), &units), 0) << frame;
        ASSERT_EQ(Host().m_rounds.GetSize(), 1);
        EXPECT_EQ(Host().m_rounds.GetAt(0)->GetSplashCounter(), frame);
    }
    // The fourth step removes the round without repeating any effect.
    EXPECT_EQ(Host().m_rounds.StepRoundsInFlight(0, 0, 0, Db(), &units), 1);
    EXPECT_EQ(Host().m_rounds.GetSize(), 0);
    EXPECT_EQ(Host().m_events, expected);

    // Without the units a round goes with no effect at all.
    Host().m_rounds.AddRoundInFlight(
        CFireMission::NewInFlight(500, 500, 1600, kSmoke, MUNITION_SMOKE, Host().m_tNow, 0), Db());
    // Without the units the round is removed at once, returns 0 and adds no effect.
    EXPECT_EQ(Host().m_rounds.StepRoundsInFlight(0, 0, 0, Db(), nullptr), 0);
    EXPECT_EQ(Host().m_rounds.GetSize(), 0);
    EXPECT_EQ(Host().m_events, expected);
}

TEST_F(FireMissions, LogLinesShowTheStateGridAmmoAndTime)
{
    CFireMissionArray rounds;
    rounds.Add(CFireMission::NewInFlight(500, 500, 1600, kHE, MUNITION_HE, CTime(1024050600), 0));
    rounds.Add(CFireMission::NewInFlight(500, 500, 1600, kSmoke, MUNITION_SMOKE, CTime(1024050660), 0));
    // The last argument is the side. This round is on side 1, so a log written for side 0 shows
    // only the first two rounds.
    rounds.Add(CFireMission::NewInFlight(500, 500, 1600, kChemical, MUNITION_CHEMICAL, CTime(1024050600), 1));
    // A splash counter of 1 makes the line read "Splash!" where a counter of 0 reads "In the
    // air...".
    rounds.GetAt(1)->m_nVolleys = 1;
    CStringList lines;
    std::vector<SFireLogRecord> records;
    rounds.FormatLog(0, nullptr, lines, records);
    ASSERT_EQ(lines.GetCount(), 2);
    ASSERT_EQ(records.size(), 2u);
    // A round has no count of its own: its munition opens the field where a
    // queued mission shows its count and munition.
    EXPECT_EQ(lines.GetAt(0), "In the air...       \t\tHE      \t11852, 10:30:00");
    EXPECT_EQ(lines.GetAt(1), "Splash!             \t\tSmoke   \t11852, 10:31:00");
    EXPECT_EQ(CountTabs(lines.GetAt(0)), CountTabs(lines.GetAt(1)));
    // The grid is rounded to the nearest metre. A round belongs to no unit or array, so both of
    // those fields are −1.
    EXPECT_EQ(records[0].nX, static_cast<int>(rounds.GetAt(0)->m_fX + 0.5f));
    EXPECT_EQ(records[0].nUnit, -1);
    EXPECT_EQ(records[0].nArray, -1);
    EXPECT_EQ(CFireMission::GetMunitionName(0x30), "");
    // Munition names are padded to eight characters, as "HE      " is in the lines above.
    EXPECT_EQ(CFireMission::GetMunitionName(MUNITION_BBDPICM), "BBDPICM ");
}

TEST(FireMissionFile, AMissionIsReadAndWrittenByteForByte)
{
    Bytes bytes;
    bytes.f32(1234.5f).f32(-20.25f).w16(MUNITION_FASCAM).w16(3);
    // Each time is stored as two 16-bit words, low word first.
    bytes.w16(0x0064).w16(0x3D0A);  // fire time 0x3D0A0064
    bytes.w16(0x00C8).w16(0x3D0A);  // impact time
    // The attitude word 0xFFFF reads back as −1, so that field is signed 16-bit. The label closes
    // the record.
    bytes.w16(3).w16(1).w16(0xFFFF).w16(4).w16(FIRE_TOT).str("AB1234");
    CFireMission mission;
    LoadFromBytes(mission, bytes.data());
    EXPECT_EQ(mission.m_fX, 1234.5f);
    EXPECT_EQ(mission.m_fY, -20.25f);
    EXPECT_EQ(mission.m_nMunitionType, MUNITION_FASCAM);
    EXPECT_EQ(mission.m_nMunitionIndex, 3);
    EXPECT_EQ(mission.m_tFireTime.GetTime(), 0x3D0A0064);
    EXPECT_EQ(mission.m_tImpactTime.GetTime(), 0x3D0A00C8);
    EXPECT_EQ(mission.m_nVolleys, 3);
    EXPECT_EQ(mission.m_nSheaf, 1);
    EXPECT_EQ(mission.m_nAttitude, -1);
    EXPECT_EQ(mission.m_nOption, 4);
    EXPECT_EQ(mission.m_nMethod, FIRE_TOT);
    EXPECT_EQ(mission.m_strLabel, "AB1234");
    // Storing writes back exactly the bytes that were read.
    EXPECT_EQ(StoreToBytes(mission), bytes.data());

    Bytes bad;
    // A NaN position makes the load throw a CArchiveException.
    bad.f32(std::nanf("")).f32(0.0f).w16(1).w16(0).w16(0).w16(0).w16(0).w16(0);
    bad.w16(0).w16(0).w16(0).w16(0).w16(0).str("");
    CFireMission refused;
    EXPECT_THROW(LoadFromBytes(refused, bad.data()), CArchiveException);
}

TEST(FireMissionPictures, TheImpactShowsThreeFramesAndNoneBeyondTheSheet)
{
    CUnitTestDatabase db;
    db.LoadDemo(true);
    CFireMission round;
    round.m_nMunitionIndex = kHE;
    round.m_nVolleys = 0;
    // A splash counter of 0 shows no impact picture.
    EXPECT_EQ(round.PrepareSprite(db.Db(), nullptr, FIRE_SPRITE_IMPACT), 0);
    int firstFrame = -1;
    for (int counter = 1; counter <= 3; ++counter)
    {
        round.m_nVolleys = counter;
        ASSERT_EQ(round.PrepareSprite(db.Db(), nullptr, FIRE_SPRITE_IMPACT), 1) << counter;
        if (counter == 1)
            firstFrame = round.GetSprite()->GetFrame();
        // Counters 1 to 3 pick three frames one after another from the first.
        EXPECT_EQ(round.GetSprite()->GetFrame(), firstFrame + counter - 1);
    }
    // The last munition's pictures end the sheet: a fourth frame is none.
    round.m_nMunitionIndex = demo_equipment::kMunitionCount - 1;
    round.m_nVolleys = 3;
    ASSERT_EQ(round.PrepareSprite(db.Db(), nullptr, FIRE_SPRITE_IMPACT), 1);
    const CFrameSurface* pSheet = round.GetSprite()->GetSheet();
    ASSERT_NE(pSheet, nullptr);
    round.m_nVolleys = 4;
    // For the last munition a fourth frame would lie past the sheet, so no picture is shown and
    // the sprite is cleared.
    EXPECT_EQ(round.PrepareSprite(db.Db(), nullptr, FIRE_SPRITE_IMPACT), 0);
    EXPECT_EQ(round.GetSprite(), nullptr);
}
