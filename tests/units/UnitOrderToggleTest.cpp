// The orders toggled on one unit, the tests that enable their commands,
// their icons, the fire controls set from a map point, march speed and the
// suppress area; bad values change nothing.
#include "UnitMoveTestSupport.h"

#include "database/Piece.h"
#include "database/PieceArray.h"
#include "database/VehicleWeapon.h"
#include "units/UCapKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace movetest;

namespace
{
// Both coordinates sit well inside the map and away from 0, so any refusal in these tests comes
// from the value under test and not from the unit's own place.
constexpr float kX = 1000.0f;
constexpr float kY = 1000.0f;
// Used wherever a float input must be refused or replaced: NaN fails every comparison, so a range
// check written as a plain less-than or greater-than would let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}  // namespace

// Toggling one contact order clears the other, and toggling a held order again clears it, so at
// most one of the two is held after any step.
TEST(UnitOrderToggle, EngageAndHideOnContactExcludeEachOther)
{
    CMoveWorld w;
    auto pUnit = w.MakeUnit(kTank, kX, kY);
    // Each row toggles dwBit and gives the state both contact orders must then be in, in the order
    // the rows run.
    struct Step
    {
        DWORD dwBit;
        BOOL bHide;
        BOOL bEngage;
    } steps[] = {
        {UNIT_ORDER_HIDE_ON_CONTACT, TRUE, FALSE},
        {UNIT_ORDER_ENGAGE_ON_CONTACT, FALSE, TRUE},
        {UNIT_ORDER_HIDE_ON_CONTACT, TRUE, FALSE},
        {UNIT_ORDER_HIDE_ON_CONTACT, FALSE, FALSE},  // a second toggle clears it
        {UNIT_ORDER_ENGAGE_ON_CONTACT, FALSE, TRUE},
        {UNIT_ORDER_ENGAGE_ON_CONTACT, FALSE, FALSE},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        // With both trailing flags FALSE this is the plain toggle; the last two arguments select
        // the selection-wide set and clear tested further down.
        EXPECT_TRUE(pUnit->SetOrderState(steps[i].dwBit, w.Db(), FALSE, FALSE)) << "step " << i;
        EXPECT_EQ(pUnit->HasOrder(UNIT_ORDER_HIDE_ON_CONTACT), steps[i].bHide) << "step " << i;
        EXPECT_EQ(pUnit->HasOrder(UNIT_ORDER_ENGAGE_ON_CONTACT), steps[i].bEngage) << "step " << i;
    }
}

// Before the clock starts the unit is in the deployment phase, where clearing the stop also ends
// the halt and zeroes the move delay; in battle only the order bit goes and the unit stays stopped
// until its delay runs out.
TEST(UnitOrderToggle, ClearingStopLiftsTheHaltAtOnceOnlyInTheDeploymentPhase)
{
    for (BOOL bDeployment : {TRUE, FALSE})
    {
        CMoveWorld w;
        auto pUnit = w.MakeUnit(kTank, kX, kY);
        DWORD dwTick = 0;
        if (!bDeployment)
        {
            // Starting both the world's clock and the unit's own is what takes the unit out of the
            // deployment phase.
            dwTick = w.StartClock();
            pUnit->StartClock(dwTick, w.Db());
        }
        // A nonzero delay, so the test can see whether clearing the stop resets it to 0 or leaves
        // it at 4.
        pUnit->m_nMoveDelay = 4;
        ASSERT_TRUE(pUnit->IsStoppedAtStopNode());
        // A node 500 m north gives the released unit a leg to drive, so the step below can show it
        // moving.
        pUnit->m_pPath->AddNode(kX, kY + 500.0f);

        EXPECT_TRUE(pUnit->SetOrderState(UNIT_ORDER_STOP, w.Db(), FALSE, FALSE));
        EXPECT_FALSE(pUnit->HasOrder(UNIT_ORDER_STOP));
        EXPECT_EQ(pUnit->m_bStopped, !bDeployment);
        EXPECT_EQ(pUnit->m_nMoveDelay, bDeployment ? 0 : 4);
        if (bDeployment)
            continue;
        // With its wait over, the unit moves on in its next step.
        pUnit->m_nMoveDelay = 0;
        w.Step(*pUnit, 1000);
        EXPECT_FALSE(pUnit->m_bStopped);
        // The one-second step carries the unit 4 m north along its new leg.
        EXPECT_NEAR(pUnit->m_fY - kY, 4.0f, 1e-3);
        // Set again, it halts.
        EXPECT_TRUE(pUnit->SetOrderState(UNIT_ORDER_STOP, w.Db(), FALSE, FALSE));
        EXPECT_TRUE(pUnit->IsStoppedAtStopNode());
        // Setting the stop again in battle restarts the full move delay, not the leftover one.
        EXPECT_EQ(pUnit->m_nMoveDelay, kTimeToMove);
    }
}

// In the deployment phase defilade is reached at once (time 0); in battle it takes
// kTimeToDefilade, and clearing the order leaves that time as it was.
TEST(UnitOrderToggle, DefiladeIsReachedAtOnceWhenSetInTheDeploymentPhase)
{
    for (BOOL bDeployment : {TRUE, FALSE})
    {
        CMoveWorld w;
        auto pUnit = w.MakeUnit(kTank, kX, kY);
        if (!bDeployment)
            pUnit->StartClock(w.StartClock(), w.Db());
        // Set to a value neither branch expects, so both branches show that setting the order
        // overwrites it.
        pUnit->m_nDefiladeTime = 77;
        EXPECT_TRUE(pUnit->SetOrderState(UNIT_ORDER_DEFILADE, w.Db(), FALSE, FALSE));
        EXPECT_TRUE(pUnit->HasOrder(UNIT_ORDER_DEFILADE));
        EXPECT_EQ(pUnit->m_nDefiladeTime, bDeployment ? 0 : kTimeToDefilade);
        // Clearing only clears the flag.
        EXPECT_TRUE(pUnit->SetOrderState(UNIT_ORDER_DEFILADE, w.Db(), FALSE, FALSE));
        EXPECT_FALSE(pUnit->HasOrder(UNIT_ORDER_DEFILADE));
        EXPECT_EQ(pUnit->m_nDefiladeTime, bDeployment ? 0 : kTimeToDefilade);
    }
}

// CanExecuteOrder decides from the unit's vehicle and state alone; each row pairs one unit with
// one bit.
TEST(UnitOrderToggle, CommandsEnabledByTheUnitsState)
{
    CMoveWorld w;
    auto pTank = w.MakeUnit(kTank, kX, kY);
    auto pJet = w.MakeUnit(kJet, kX, kY);
    auto pTeam = w.MakeUnit(kTeam, kX, kY);
    auto pSmoker = w.MakeUnit(kSmoker, kX, kY);
    auto pCarrier = w.MakeUnit(kCarrier, kX, kY);
    auto pMoving = w.MakeUnit(kTank, kX, kY);
    // ClearStop with TRUE leaves the tank off its stop node, which is what disables defilade for
    // it.
    pMoving->ClearStop(w.Db(), TRUE);
    ASSERT_FALSE(pMoving->IsStoppedAtStopNode());

    struct Case
    {
        const char* what;
        CUnit* pUnit;
        DWORD dwBit;
        BOOL bEnabled;
    } cases[] = {
        {"defilade at a stop node", pTank.get(), UNIT_ORDER_DEFILADE, TRUE},
        {"defilade away from a stop node", pMoving.get(), UNIT_ORDER_DEFILADE, FALSE},
        {"defilade for fixed wing", pJet.get(), UNIT_ORDER_DEFILADE, FALSE},
        {"sprint for a tank", pTank.get(), UNIT_ORDER_SPRINT, TRUE},
        {"sprint for a team", pTeam.get(), UNIT_ORDER_SPRINT, FALSE},
        {"smoke without a smoker", pTank.get(), UNIT_ORDER_SMOKE, FALSE},
        {"smoke with releases left", pSmoker.get(), UNIT_ORDER_SMOKE, TRUE},
        {"dismount on contact, carrier", pCarrier.get(), UNIT_ORDER_DISMOUNT_ON_CONTACT, TRUE},
        {"dismount on contact, tank", pTank.get(), UNIT_ORDER_DISMOUNT_ON_CONTACT, FALSE},
        {"dismount from an empty carrier", pCarrier.get(), UNIT_ORDER_DISMOUNT, FALSE},
        {"do not emplace without emplacing", pTank.get(), UNIT_ORDER_DO_NOT_EMPLACE, FALSE},
        {"hold fire always", pTeam.get(), UNIT_ORDER_HOLD_FIRE, TRUE},
        {"stop for a jet in the deployment phase", pJet.get(), UNIT_ORDER_STOP, TRUE},
        {"march speed for a jet in the deployment phase", pJet.get(), UNIT_ORDER_MARCH_SPEED, TRUE},
    };
    // Every row runs against the same world, still in the deployment phase, where a jet may halt
    // and take a march speed.
    for (const Case& c : cases)
        EXPECT_EQ(c.pUnit->CanExecuteOrder(c.dwBit, w.Db()), c.bEnabled) << c.what;

    // Once the battle runs a jet off its station may neither halt nor
    // slow to a march speed.
    w.StartClock();
    auto* pWing = dynamic_cast<CUCapFixedWing*>(pJet->FindCapability(VCAP_FIXED_WING));
    ASSERT_NE(pWing, nullptr);
    // The station 100 m east of the jet puts it off station; once the clock runs, that is what
    // forbids both orders.
    pWing->m_fStationX = kX + 100.0f;
    pWing->m_fStationY = kY;
    EXPECT_FALSE(pJet->CanExecuteOrder(UNIT_ORDER_STOP, w.Db()));
    EXPECT_FALSE(pJet->CanExecuteOrder(UNIT_ORDER_MARCH_SPEED, w.Db()));
    pWing->m_fStationX = kX;  // on its station it may halt
    EXPECT_TRUE(pJet->CanExecuteOrder(UNIT_ORDER_STOP, w.Db()));
    // Told to halt away from its station, it flies on.
    pWing->m_fStationX = kX + 100.0f;
    // Stop on an off-station jet neither halts it nor sets the stop bit.
    pJet->Stop(w.Db());
    EXPECT_FALSE(pJet->m_bStopped);
    EXPECT_FALSE(pJet->HasOrder(UNIT_ORDER_STOP));
}

// With the fourth argument TRUE the call only clears, and with the third TRUE it only sets, so a
// mixed selection can be brought to one state without flipping units that already hold it.
TEST(UnitOrderToggle, ASelectionWideClearNeverSetsABit)
{
    const DWORD bits[] = {UNIT_ORDER_HOLD_FIRE,         UNIT_ORDER_DEFILADE,          UNIT_ORDER_SPRINT,
                          UNIT_ORDER_SMOKE,             UNIT_ORDER_HIDE_ON_CONTACT,   UNIT_ORDER_ENGAGE_ON_CONTACT,
                          UNIT_ORDER_BYPASS_OBSTACLES,  UNIT_ORDER_DISMOUNT_ON_CONTACT, UNIT_ORDER_DO_NOT_EMPLACE};
    // These four vehicles between them carry the smoke, dismount and emplace capabilities, so
    // capability-bound bits are tried on units that can and cannot hold them.
    for (VehicleType type : {kTank, kSmoker, kCarrier, kEmplacer})
    {
        CMoveWorld w;
        auto pUnit = w.MakeUnit(type, kX, kY);
        for (DWORD dwBit : bits)
        {
            ASSERT_FALSE(pUnit->HasOrder(dwBit)) << type << " bit " << dwBit;
            // A clear of a bit that is not held still answers TRUE.
            EXPECT_TRUE(pUnit->SetOrderState(dwBit, w.Db(), FALSE, TRUE)) << type << " bit " << dwBit;
            EXPECT_FALSE(pUnit->HasOrder(dwBit)) << type << " bit " << dwBit;
            // And a selection-wide set never clears one.
            pUnit->SetOrderState(dwBit, w.Db(), FALSE, FALSE);
            // Records whatever the plain toggle left, so the check holds whether or not this
            // vehicle could take the bit.
            const BOOL bHeld = pUnit->HasOrder(dwBit);
            pUnit->SetOrderState(dwBit, w.Db(), TRUE, FALSE);
            EXPECT_EQ(pUnit->HasOrder(dwBit), bHeld) << type << " bit " << dwBit;
            pUnit->SetOrderState(dwBit, w.Db(), FALSE, TRUE);
            EXPECT_FALSE(pUnit->HasOrder(dwBit)) << type << " bit " << dwBit;
        }
        // A unit that is moving is not stopped by a clear.
        pUnit->ClearStop(w.Db(), TRUE);
        pUnit->SetOrderState(UNIT_ORDER_STOP, w.Db(), FALSE, TRUE);
        EXPECT_FALSE(pUnit->m_bStopped);
    }
}

TEST(UnitOrderToggle, BitsWithTheirOwnSettersAndUnitsWithoutAVehicleAreNotHandled)
{
    CMoveWorld w;
    auto pUnit = w.MakeUnit(kTank, kX, kY);
    // Range, field of fire, march speed, dismount and suppress have setters of their own, and 0x10
    // and 0x40000 are not order bits here; SetOrderState answers FALSE for each and changes
    // nothing.
    for (DWORD dwBit : {UNIT_ORDER_MAX_RANGE, UNIT_ORDER_FIELD_OF_FIRE, UNIT_ORDER_MARCH_SPEED, UNIT_ORDER_DISMOUNT,
                        UNIT_ORDER_SUPPRESS, static_cast<DWORD>(0x10), static_cast<DWORD>(0x40000)})
        EXPECT_FALSE(pUnit->SetOrderState(dwBit, w.Db(), FALSE, FALSE)) << dwBit;
    // A default-built unit has no vehicle, so the toggle is refused and the hold-fire flag stays
    // off; a null database is refused the same way.
    CUnit bare;
    EXPECT_FALSE(bare.SetOrderState(UNIT_ORDER_HOLD_FIRE, w.Db(), FALSE, FALSE));
    EXPECT_FALSE(bare.m_bHoldFire);
    EXPECT_FALSE(pUnit->SetOrderState(UNIT_ORDER_HOLD_FIRE, nullptr, FALSE, FALSE));
}

TEST(UnitOrderToggle, SmokeAndEmplacingAreToldToTheirCapabilities)
{
    CMoveWorld w;
    auto pSmoker = w.MakeUnit(kSmoker, kX, kY);
    // Each toggle of smoke turns the smoker's release on or off, seen through IsSmoking.
    EXPECT_TRUE(pSmoker->SetOrderState(UNIT_ORDER_SMOKE, w.Db(), FALSE, FALSE));
    EXPECT_TRUE(pSmoker->IsSmoking());
    EXPECT_TRUE(pSmoker->SetOrderState(UNIT_ORDER_SMOKE, w.Db(), FALSE, FALSE));
    EXPECT_FALSE(pSmoker->IsSmoking());

    // Dug in during the deployment phase, told not to emplace it comes out
    // at once; allowed again while at its stop node it digs in again.
    auto pGun = w.MakeUnit(kEmplacer, kX, kY);
    auto* pEmplace = dynamic_cast<CUCapEmplace*>(pGun->FindCapability(VCAP_EMPLACE));
    ASSERT_NE(pEmplace, nullptr);
    // Marks the gun dug in directly, as if it had emplaced during deployment.
    pEmplace->m_bEmplaced = TRUE;
    EXPECT_TRUE(pGun->SetOrderState(UNIT_ORDER_DO_NOT_EMPLACE, w.Db(), FALSE, FALSE));
    EXPECT_TRUE(pGun->HasOrder(UNIT_ORDER_DO_NOT_EMPLACE));
    EXPECT_FALSE(pGun->IsEmplaced(TRUE));
    // The second toggle clears the bit, which is why the battle part can assert it is not held.
    EXPECT_TRUE(pGun->SetOrderState(UNIT_ORDER_DO_NOT_EMPLACE, w.Db(), FALSE, FALSE));
    EXPECT_TRUE(pGun->IsEmplaced(FALSE));
    // In battle the change takes its time.
    pGun->StartClock(w.StartClock(), w.Db());
    // Re-emplaced after the clock starts, so the next toggle must go through the timed
    // displacement.
    pEmplace->SetEmplaced(TRUE);
    ASSERT_FALSE(pGun->HasOrder(UNIT_ORDER_DO_NOT_EMPLACE));
    EXPECT_TRUE(pGun->SetOrderState(UNIT_ORDER_DO_NOT_EMPLACE, w.Db(), FALSE, FALSE));
    EXPECT_TRUE(pEmplace->m_bDisplacing);
    // In battle the gun starts displacing with 20 left on its count rather than coming out at
    // once.
    EXPECT_EQ(pEmplace->m_nDisplaceLeft, 20);
}

// Max range is kept in tens of metres: 455 m gives 46, so halves round up, and 1000.4 m gives 100
// and is accepted while 1000.6 m is refused. A point on the unit or a NaN point is refused for
// either control.
TEST(UnitFireControl, SetFromAMapPoint)
{
    struct Case
    {
        const char* what;
        float dx, dy;
        BOOL bMaxRange;
        BOOL bResult;
        // The field-of-fire bounds use 6400 units to the circle: east is 1599, and the arc widens
        // with distance, ±400 at 100 m and ±16 at 4 m, while 2 km gives 1602 to 1600, nearly all
        // round.
        int nMaxRange;  // tens of metres
        int nFrom, nTo;
    } cases[] = {
        {"max range 1000.4 m", 1000.4f, 0.0f, TRUE, TRUE, 100, kUnset, kUnset},
        {"max range 1000.6 m", 1000.6f, 0.0f, TRUE, FALSE, kUnset, kUnset, kUnset},
        {"max range 455 m", 0.0f, -455.0f, TRUE, TRUE, 46, kUnset, kUnset},
        {"max range on the unit", 0.0f, 0.0f, TRUE, FALSE, kUnset, kUnset, kUnset},
        {"field of fire 100 m due east", 100.0f, 0.0f, FALSE, TRUE, kUnset, 1199, 1999},
        {"field of fire 4 m due north", 0.0f, 4.0f, FALSE, TRUE, kUnset, 6384, 16},
        {"field of fire 2 km west: all round", -2000.0f, 0.0f, FALSE, TRUE, kUnset, 1602, 1600},
        {"field of fire on the unit", 0.0f, 0.0f, FALSE, FALSE, kUnset, kUnset, kUnset},
        {"a point that is not a number", kNaN, 0.0f, FALSE, FALSE, kUnset, kUnset, kUnset},
    };
    for (const Case& c : cases)
    {
        CMoveWorld w;
        auto pUnit = w.MakeUnit(kTank, kX, 1000.0f);
        // On success exactly one of the two controls is on, chosen by bMaxRange; on failure both
        // stay off and every value stays kUnset.
        EXPECT_EQ(pUnit->SetFireControlAtPoint(kX + c.dx, 1000.0f + c.dy, c.bMaxRange, w.Db()), c.bResult) << c.what;
        EXPECT_EQ(pUnit->m_nMaxRange, c.nMaxRange) << c.what;
        EXPECT_EQ(pUnit->m_bMaxRange, c.bResult && c.bMaxRange) << c.what;
        EXPECT_EQ(pUnit->m_nFieldOfFireFrom, c.nFrom) << c.what;
        EXPECT_EQ(pUnit->m_nFieldOfFireTo, c.nTo) << c.what;
        EXPECT_EQ(pUnit->m_bFieldOfFire, c.bResult && !c.bMaxRange) << c.what;
    }
}

TEST(UnitFireControl, AUnitWithoutALegFacesTheMiddleOfItsFieldOfFire)
{
    CMoveWorld w;
    auto pUnit = w.MakeUnit(kTank, kX, kY);
    ASSERT_TRUE(pUnit->SetFireControlAtPoint(kX + 100.0f, kY, FALSE, w.Db()));
    // 0.0009817478 is 2π/6400 radians, so the expected heading is the arc's middle, 1599 units, a
    // little short of due east.
    EXPECT_NEAR(pUnit->m_fHeading, 1599 * 0.0009817478, 1e-5);
    // An arc across north: 6000 to 400 faces north.
    pUnit->SetFireControls(FALSE, 0, TRUE, 6000, 400);
    pUnit->UpdateHeading(w.Db());
    EXPECT_NEAR(pUnit->m_fHeading, 0.0, 1e-6);
    // Off again, it faces north as well; the answer says it was on.
    EXPECT_EQ(pUnit->ClearFireControl(0, w.Db()), 1);
    EXPECT_EQ(pUnit->ClearFireControl(0, w.Db()), 0);
    EXPECT_EQ(pUnit->ClearFireControl(1, w.Db()), 0);
}

TEST(UnitMarchSpeedAndSuppress, BadValuesChangeNothing)
{
    CMoveWorld w;
    auto pUnit = w.MakeUnit(kTank, kX, kY);
    // A speed just above kSpeed, a negative one and NaN are each refused, leaving the flag off and
    // the speed at kUnsetFloat.
    for (float fSpeed : {kSpeed + 0.5f, -1.0f, kNaN})
    {
        EXPECT_FALSE(pUnit->SetMarchSpeed(fSpeed, w.Db())) << fSpeed;
        EXPECT_FALSE(pUnit->m_bMarchSpeed) << fSpeed;
        EXPECT_FLOAT_EQ(pUnit->m_fMarchSpeed, kUnsetFloat) << fSpeed;
    }
    // Without a database the speed cannot be checked and is refused; kSpeed itself is the highest
    // accepted.
    EXPECT_FALSE(pUnit->SetMarchSpeed(10.0f, nullptr));
    EXPECT_TRUE(pUnit->SetMarchSpeed(kSpeed, w.Db()));
    pUnit->ClearMarchSpeed();
    EXPECT_FALSE(pUnit->HasOrder(UNIT_ORDER_MARCH_SPEED));

    struct Case
    {
        const char* what;
        float x, y, r;
        BOOL bDatabase;
        BOOL bSet;
        float fRadius;
    } cases[] = {
        {"x = 0", 0.0f, 500.0f, 50.0f, TRUE, FALSE, kUnsetFloat},
        {"x not a number", kNaN, 500.0f, 50.0f, TRUE, FALSE, kUnsetFloat},
        {"y below 0", 500.0f, -3.0f, 50.0f, TRUE, FALSE, kUnsetFloat},
        {"no radius and no database", 500.0f, 500.0f, 0.0f, FALSE, FALSE, kUnsetFloat},
        {"a radius of its own", 500.0f, 600.0f, 50.0f, FALSE, TRUE, 50.0f},
        {"radius 0 takes the weapons' (20 x 0.1)", 500.0f, 600.0f, 0.0f, TRUE, TRUE, 2.0f},
        {"radius not a number takes the weapons'", 500.0f, 600.0f, kNaN, TRUE, TRUE, 2.0f},
    };
    for (const Case& c : cases)
    {
        auto pGunner = w.MakeUnit(kTank, kX, kY);
        // Preset as if the unit were suppressing another unit, so a set area can be seen to clear
        // that target and a refused one to leave it.
        pGunner->m_bSuppressUnit = TRUE;
        pGunner->m_nSuppressUnit = 3;
        pGunner->SetSuppressArea(c.bDatabase ? w.Db() : nullptr, c.x, c.y, c.r);
        EXPECT_EQ(pGunner->HasOrder(UNIT_ORDER_SUPPRESS), c.bSet) << c.what;
        EXPECT_FLOAT_EQ(pGunner->m_fSuppressRadius, c.fRadius) << c.what;
        EXPECT_EQ(pGunner->m_bSuppressUnit, !c.bSet) << c.what;
        if (c.bSet)
        {
            EXPECT_FLOAT_EQ(pGunner->m_fSuppressX, c.x) << c.what;
            EXPECT_EQ(pGunner->m_nSuppressUnit, kUnset) << c.what;
        }
    }
    // A vehicle without weapon mounts has no radius of its own: the area goes.
    auto pUnarmed = w.MakeUnit(kTank, kX, kY);
    pUnarmed->SetSuppressArea(nullptr, 500.0f, 500.0f, 40.0f);
    ASSERT_TRUE(pUnarmed->HasOrder(UNIT_ORDER_SUPPRESS));
    // This empties the mounts of the tank type in this world, so the recomputed radius is 0 and
    // the area already set is dropped rather than kept.
    w.Vehicle(kTank)->GetChassisMounts()->RemoveAll();
    pUnarmed->SetSuppressArea(w.Db(), 500.0f, 500.0f, 0.0f);
    EXPECT_FALSE(pUnarmed->HasOrder(UNIT_ORDER_SUPPRESS));
    EXPECT_FLOAT_EQ(pUnarmed->m_fSuppressRadius, kUnsetFloat);
}

// The in-line setter the platoon orders use for an area they checked once
// sets exactly what SetSuppressArea sets, with or without a database, for
// every point and radius the check lets through; the check lets through
// none that SetSuppressArea would refuse or replace by the weapons' radius.
TEST(UnitMarchSpeedAndSuppress, ThePlainSetterSetsWhatSetSuppressAreaSets)
{
    // Denormal and maximum floats must pass the check, while 0, -0, negative, infinite and NaN
    // values must fail it.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    constexpr float kHuge = std::numeric_limits<float>::max();
    CMoveWorld w;
    struct Case
    {
        float x, y, r;
        bool bPlain;
    } cases[] = {
        {500.0f, 600.0f, 50.0f, true},  {kTiny, kTiny, kTiny, true},   {kHuge, kHuge, kHuge, true},
        {500.0f, 600.0f, 0.0f, false},  {500.0f, 600.0f, -1.0f, false}, {500.0f, 600.0f, kNaN, false},
        {500.0f, 600.0f, kInf, false},  {0.0f, 600.0f, 50.0f, false},  {500.0f, -0.0f, 50.0f, false},
        {kInf, 600.0f, 50.0f, false},   {500.0f, kNaN, 50.0f, false},  {-kInf, 600.0f, 50.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " radius " << c.r);
        EXPECT_EQ(CUnit::IsPlainSuppressArea(c.x, c.y, c.r), c.bPlain);
        // Both calls are compared with and without a database, since SetSuppressArea only consults
        // it when the radius must be replaced.
        for (CKDRDatabase* pDatabase : {w.Db(), static_cast<CKDRDatabase*>(nullptr)})
        {
            auto pChecked = w.MakeUnit(kTank, kX, kY);
            auto pPlain = w.MakeUnit(kTank, kX, kY);
            for (CUnit* pUnit : {pChecked.get(), pPlain.get()})
            {
                // Both units start with the same suppress-unit target, so any field one setter
                // clears and the other keeps shows up in the comparisons.
                pUnit->m_bSuppressUnit = TRUE;
                pUnit->m_nSuppressUnit = 3;
                pUnit->m_nSuppressArray = 1;
                pUnit->m_nSuppressKind = 1;
            }
            pChecked->SetSuppressArea(pDatabase, c.x, c.y, c.r);
            if (!c.bPlain)
            {
                // Refused, or given the weapons' radius in place of the one asked.
                EXPECT_TRUE(!pChecked->m_bSuppressArea || pChecked->m_fSuppressRadius != c.r);
                continue;
            }
            pPlain->SetPlainSuppressArea(c.x, c.y, c.r);
            EXPECT_EQ(pPlain->m_bSuppressArea, pChecked->m_bSuppressArea);
            EXPECT_EQ(pPlain->m_bSuppressUnit, pChecked->m_bSuppressUnit);
            EXPECT_EQ(pPlain->m_nSuppressUnit, pChecked->m_nSuppressUnit);
            EXPECT_EQ(pPlain->m_nSuppressArray, pChecked->m_nSuppressArray);
            EXPECT_EQ(pPlain->m_nSuppressKind, pChecked->m_nSuppressKind);
            EXPECT_EQ(pPlain->m_fSuppressRadius, pChecked->m_fSuppressRadius);
            EXPECT_EQ(pPlain->m_fSuppressX, pChecked->m_fSuppressX);
            EXPECT_EQ(pPlain->m_fSuppressY, pChecked->m_fSuppressY);
            EXPECT_TRUE(pPlain->m_bSuppressArea);
        }
    }
}

// The weapons' radius sums the suppression radii of known weapons over chassis and nested turret
// mounts and scales by 0.1: 20 + 30 + 50 = 100 gives 10 m, while the 1000 of the unknown weapon
// adds nothing.
TEST(UnitMarchSpeedAndSuppress, TheWeaponsRadiusCountsEveryTurretsMountsOfKnownWeapons)
{
    // The chassis's gun (20), a turret's (30) and the turret's own
    // turret's (50); a mount of a weapon the database lacks counts nothing.
    CMoveWorld w;
    CVehicle* pTank = w.Vehicle(kTank);
    auto* pUnknown = MakeMount(7);
    pUnknown->m_nSuppressionRadius = 1000;
    pTank->GetChassisMounts()->Add(pUnknown);
    auto* pInner = MakeTurretWith({});
    pInner->GetMounts()->Add(MakeMount(0));
    pInner->GetMounts()->GetAt(0)->m_nSuppressionRadius = 50;
    auto* pOuter = MakeTurretWith({pInner});
    pOuter->GetMounts()->Add(MakeMount(0));
    pOuter->GetMounts()->GetAt(0)->m_nSuppressionRadius = 30;
    pTank->GetCapabilities()->Add(pOuter);
    auto pGunner = w.MakeUnit(kTank, kX, kY);
    EXPECT_FLOAT_EQ(pGunner->GetDefaultSuppressRadius(w.Db()), 10.0f);
    pGunner->SetSuppressArea(w.Db(), 500.0f, 600.0f, 0.0f);
    EXPECT_FLOAT_EQ(pGunner->m_fSuppressRadius, 10.0f);
    // Without a database no weapon is known, so the radius is 0.
    EXPECT_FLOAT_EQ(pGunner->GetDefaultSuppressRadius(nullptr), 0.0f);
}

TEST(UnitOrderIcon, TheIconOfABitTheUnitHolds)
{
    CMoveWorld w;
    CTestShell& app = w.App();
    // The test deletes the catalogue in place before installing its own, so the icons come only
    // from the two pieces added below.
    delete app.m_pSymbolCatalogue;
    app.m_pSymbolCatalogue = new CPieceArray;
    CStringArray members;
    for (const char* name : {"Other", "Hold Fire Red", "Bypass Obastacles Green"})
        members.Add(name);
    app.m_pSymbolCatalogue->Add(new CPiece("single.bmp", "Single", 1, 1, 1, 0));
    // The icon index is the piece's place in the catalogue and the position is the member's place
    // in its list: Markers is piece 1, with hold fire at member 1.
    app.m_pSymbolCatalogue->Add(new CPieceList("markers.bmp", "Markers", 1, 3, 3, 0, &members));

    auto pUnit = w.MakeUnit(kTank, kX, kY);
    int nPosition = kUnset;
    // A bit the unit does not hold has no icon, and UpdateOrderIcon then reports it not shown.
    EXPECT_EQ(pUnit->GetOrderIcon(UNIT_ORDER_HOLD_FIRE, &nPosition), -1);  // not held
    BOOL bShown = TRUE;
    pUnit->UpdateOrderIcon(UNIT_ORDER_HOLD_FIRE, bShown);
    EXPECT_FALSE(bShown);
    pUnit->m_bHoldFire = TRUE;
    EXPECT_EQ(pUnit->GetOrderIcon(UNIT_ORDER_HOLD_FIRE, &nPosition), 1);
    EXPECT_EQ(nPosition, 1);
    pUnit->UpdateOrderIcon(UNIT_ORDER_HOLD_FIRE, bShown);
    EXPECT_TRUE(bShown);
    // Regardless of any unit, as the hierarchy's symbols ask.
    EXPECT_EQ(CUnit::GetOrderIconIndex(UNIT_ORDER_BYPASS_OBSTACLES, &nPosition), 1);
    EXPECT_EQ(nPosition, 2);
    // A held bit whose icon the catalogue lacks, and bits outside the table.
    EXPECT_EQ(pUnit->GetOrderIcon(UNIT_ORDER_STOP, &nPosition), -1);
    EXPECT_EQ(CUnit::GetOrderIconIndex(UNIT_ORDER_DISMOUNT, &nPosition), -1);
    EXPECT_EQ(CUnit::GetOrderIconIndex(0x3, &nPosition), -1);
}
