// What a unit does when it is fired on, in seeded headless battles under
// the hand-driven counter: hiding or engaging halts it where it stands,
// it stays halted while the fire goes on and it reaches cover after its
// vehicle's time to defilade; cover halves the hits it takes; its smoke
// starts when it hides and stops when it engages.
#include "CombatTestSupport.h"
#include "UnitMoveTestSupport.h"

#include "database/VCapIndirectFire.h"
#include "platform/core/Timer.h"
#include "units/UCapKinds.h"

#include <gtest/gtest.h>

#include <memory>

using namespace combat;

namespace
{
constexpr int kTimeToCover = 20;
constexpr int kTimeToMove = 5;

BOOL InCover(const CUnit& unit) { return unit.m_bDefilade && unit.m_nDefiladeTime == 0; }

BOOL ShowsLine(const CUnit& unit, CKDRDatabase* pDatabase, const char* pszLine)
{
    CStringList lines;
    unit.GetStatusStrings(&lines, pDatabase);
    return lines.Find(pszLine) >= 0;
}

// An own turret tank driving north toward an enemy tank that waits 1300 m
// ahead, facing it. The own tank is hard to kill (1 percent a hit), so
// that it lives through the fire it reacts to.
class CContactBattle
{
public:
    explicit CContactBattle(float fRate = 1.0f)
    {
        CVehicle* pOwnType = world.Vehicle(kTurretTank);
        pOwnType->m_nTimeToDefilade = kTimeToCover;
        pOwnType->m_nTimeToMove = kTimeToMove;
        pOwnType->m_fSpeed = 50.0f;
        CWeaponPercentages* pKill = pOwnType->GetKillPercentages()->GetAt(kGun);
        pKill->m_nFront = pKill->m_nBack = pKill->m_nRight = pKill->m_nLeft = 1;
        pOwn = world.AddArray(0);
        pEnemy = world.AddArray(1);
        pTank = world.NewUnit(kTurretTank, 0, 2000.0f, 500.0f, "Alpha 1");
        pOwn->Add(pTank);
        pEnemyTank = world.NewUnit(kTank, 1, 2000.0f, 1800.0f, "Enemy 1");
        pEnemyTank->m_fHeading = static_cast<float>(kPi);
        pEnemy->Add(pEnemyTank);
        world.App().GetGameClock()->SetRate(fRate);
    }
    ~CContactBattle()
    {
        world.App().StopClock();
        UseRealTime();
    }
    CContactBattle(const CContactBattle&) = delete;
    CContactBattle& operator=(const CContactBattle&) = delete;

    // The own tank drives north on a path to the point (its last node).
    void DriveNorth(float fToY = 2900.0f)
    {
        pTank->m_pPath->ResetToPoint(pTank->m_fX, pTank->m_fY, FALSE);
        pTank->m_pPath->GetAt(0)->ClearStopAndStartTime();
        pTank->m_pPath->Add(new CNode(pTank->m_fX, fToY));
        pTank->m_bStopped = FALSE;
    }

    void Start(unsigned seed)
    {
        SetManualTime(1000);
        SRand(seed);
        world.App().StartClock();
        pOwn->PrepareUnits(timeGetTime(), world.Map(), world.Db());
        pEnemy->PrepareUnits(timeGetTime(), world.Map(), world.Db());
    }

    // One pass of the game loop: moves and orders, contacts, fire.
    void Pass(DWORD dwMs = 500)
    {
        AdvanceManualTime(dwMs);
        CKDRUnits& units = world.Units();
        units.MoveAll(world.Map(), world.Db(), nullptr, nullptr, kUnset, kUnset, kUnset, nullptr);
        CUnitRefArray* pFirst = nullptr;
        CUnitRefArray* pSecond = nullptr;
        units.ResetContactLists(pFirst, pSecond);
        units.DetectAll(world.Map(), world.Db(), nullptr, 1.0f);
        units.DirectFirePass(world.Map(), world.Db(), nullptr, nullptr);
    }

    LONG Elapsed() { return world.App().GetGameClock()->m_tsElapsed.GetTotalSeconds(); }

    CCombatWorld world;
    CUnitArray* pOwn = nullptr;
    CUnitArray* pEnemy = nullptr;
    CUnit* pTank = nullptr;       // owned by pOwn
    CUnit* pEnemyTank = nullptr;  // owned by pEnemy
};
}  // namespace

TEST(UnitContact, AnOwnTankFiredOnHaltsStaysHaltedAndReachesCoverAfterItsTime)
{
    struct CCase
    {
        const char* what;
        BOOL bHide;
        BOOL bEngage;
    } cases[] = {
        {"Hide On Contact", TRUE, FALSE},
        {"Engage On Contact", FALSE, TRUE},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CContactBattle battle;
        CUnit& tank = *battle.pTank;
        battle.DriveNorth();
        tank.m_bHideOnContact = c.bHide;
        tank.m_bEngageOnContact = c.bEngage;
        battle.Start(7070);

        LONG nHalted = -1;
        LONG nInCover = -1;
        float fHaltX = 0.0f;
        float fHaltY = 0.0f;
        int nShotsAfterHalt = 0;
        for (int nPass = 0; nPass < 240; ++nPass)
        {
            const int nShotLine = battle.pEnemyTank->m_nShotLineTime;
            battle.Pass();
            ASSERT_FALSE(tank.m_bDestroyed);
            if (nHalted >= 0)
            {
                // Halted where the fire found it, under fire on.
                ASSERT_TRUE(tank.IsStoppedAtStopNode()) << "pass " << nPass;
                ASSERT_EQ(tank.m_fX, fHaltX);
                ASSERT_EQ(tank.m_fY, fHaltY);
                if (battle.pEnemyTank->m_nShotLineTime > nShotLine)
                    ++nShotsAfterHalt;
            }
            else if (tank.IsStoppedAtStopNode())
            {
                nHalted = battle.Elapsed();
                fHaltX = tank.m_fX;
                fHaltY = tank.m_fY;
                // It drove some way before the enemy's first round came.
                EXPECT_GT(fHaltY, 500.0f);
                EXPECT_FALSE(InCover(tank));
            }
            if (nHalted >= 0 && nInCover < 0 && InCover(tank))
                nInCover = battle.Elapsed();
            if (nInCover >= 0 && battle.Elapsed() > nInCover + 10)
                break;
        }
        ASSERT_GE(nHalted, 0) << "never fired on";
        ASSERT_GE(nInCover, 0) << "never reached cover";
        EXPECT_GE(nInCover - nHalted, kTimeToCover);
        EXPECT_LE(nInCover - nHalted, kTimeToCover + 1);
        // The enemy kept firing while it went into cover: every round did
        // not start the count over.
        EXPECT_GE(nShotsAfterHalt, 3);
        EXPECT_TRUE(ShowsLine(tank, battle.world.Db(), "Defilade"));
        EXPECT_EQ(tank.m_bHoldFire, c.bHide);
    }
}

TEST(UnitContact, ADefiladeOrderAtMinuteTwoIsReachedOnceItsTimeRunsOut)
{
    // No enemy: a tank that drives 500 m north and halts at its last node
    // at about 100 s, ten game seconds a pass.
    CContactBattle battle(10.0f);
    CUnit& tank = *battle.pTank;
    const int nLongCover = 300;
    battle.world.Vehicle(kTurretTank)->m_nTimeToDefilade = nLongCover;
    battle.pEnemy->RemoveAll();  // the array deletes its units
    battle.pEnemyTank = nullptr;
    battle.DriveNorth(1000.0f);
    battle.Start(1);
    while (battle.Elapsed() < 120)
        battle.Pass(1000);
    ASSERT_EQ(battle.Elapsed(), 120);
    ASSERT_EQ(tank.m_fY, 1000.0f);
    ASSERT_TRUE(tank.IsStoppedAtStopNode());
    ASSERT_FALSE(InCover(tank));
    ASSERT_GT(tank.m_nDefiladeTime, 0);
    ASSERT_TRUE(tank.CanExecuteOrder(UNIT_ORDER_DEFILADE, battle.world.Db()));
    ASSERT_TRUE(tank.SetOrderState(UNIT_ORDER_DEFILADE, battle.world.Db(), TRUE, FALSE));
    EXPECT_TRUE(tank.HasOrder(UNIT_ORDER_DEFILADE));
    EXPECT_EQ(tank.m_nDefiladeTime, nLongCover);

    while (battle.Elapsed() < 120 + nLongCover - 10)
    {
        battle.Pass(1000);
        ASSERT_FALSE(ShowsLine(tank, battle.world.Db(), "Defilade")) << battle.Elapsed();
    }
    for (int i = 0; i < 2; ++i)
        battle.Pass(1000);
    EXPECT_TRUE(InCover(tank));
    EXPECT_TRUE(ShowsLine(tank, battle.world.Db(), "Defilade"));
    EXPECT_TRUE(tank.IsStoppedAtStopNode());
}

TEST(UnitContact, AHaltedTankInTheOpenIsHitMoreOftenThanInCover)
{
    CCombatWorld world;
    std::unique_ptr<CUnit> pShooter(world.NewUnit(kTank, 0, 2000.0f, 500.0f, "Alpha 1"));
    std::unique_ptr<CUnit> pTarget(world.NewUnit(kTank, 1, 2000.0f, 1500.0f, "Enemy 1"));
    pTarget->m_fHeading = static_cast<float>(kPi);
    CUnitWeapon* pGun = pShooter->m_pWeapons->GetAt(0);
    ASSERT_NE(pGun, nullptr);
    const CUnitRef contact = Contact(0, 0, 1, 0.0f, 100);

    auto hits = [&](BOOL bCover)
    {
        SRand(909);
        pTarget->m_bDefilade = bCover;
        pTarget->m_nDefiladeTime = 0;
        int nHits = 0;
        for (int nShot = 0; nShot < 600; ++nShot)
        {
            pTarget->m_bDestroyed = FALSE;
            pTarget->m_nSuppression = 0;
            pGun->m_nRounds = 100;
            pGun->m_nFireCountdown = 0;
            // One round: no game second since the last engagement.
            EXPECT_EQ(pShooter->FireAt(0, 0, pTarget.get(), contact, world.Db(), &world.Units(), 0), 1);
            // A hit kills or suppresses; a miss does neither.
            nHits += pTarget->m_bDestroyed || pTarget->m_nSuppression > 0 ? 1 : 0;
        }
        return nHits;
    };
    const int nOpen = hits(FALSE);
    const int nCover = hits(TRUE);
    // A hit chance of 20 in the open, 10 in cover.
    EXPECT_GT(nOpen, 90);
    EXPECT_LT(nOpen, 150);
    EXPECT_GT(nCover, 30);
    EXPECT_GT(nOpen, nCover * 3 / 2);
}

TEST(UnitContact, ASmokerThatHidesLaysSmokeAndOneThatEngagesStopsIt)
{
    CCombatWorld world;
    auto* pKit = new CVCapSmoker;
    pKit->m_fRadius = 60.0f;
    pKit->m_nTimeToLive = 240;
    pKit->m_nPercentIR = 70;
    pKit->m_nNumberOfSmoke = 10;
    pKit->m_nTimeToRelease = 30;
    world.Vehicle(kTank)->GetCapabilities()->Add(pKit);
    movetest::CTestMission mission(nullptr, world.Map());
    std::unique_ptr<CUnit> pUnit(world.NewUnit(kTank, 0, 2000.0f, 500.0f, "Alpha 1"));
    ASSERT_NE(pUnit->FindCapability(VCAP_SMOKER), nullptr);
    std::unique_ptr<CUnit> pPlain(world.NewUnit(kTeam, 0, 2100.0f, 500.0f, "Team 1"));

    // Hiding: the smoke starts and the first cloud goes up at the unit.
    ASSERT_TRUE(pUnit->SetOrderState(UNIT_ORDER_HIDE_ON_CONTACT, world.Db(), TRUE, FALSE));
    pUnit->ReactToFire(world.Vehicle(kTank), world.Vehicle(kTank), world.Db(), kFront, 100);
    EXPECT_TRUE(pUnit->IsSmoking());
    pUnit->UpdatePerSecond(30, CTimeSpan(30), world.Db(), world.Map(), 0, 0, 0);
    ASSERT_EQ(mission.m_clouds.size(), 1u);
    EXPECT_EQ(mission.m_clouds[0].x, 2000.0f);
    EXPECT_EQ(mission.m_clouds[0].fRadius, 60.0f);
    // Fired on again, it smokes on as it was: the release time runs on.
    pUnit->UpdatePerSecond(20, CTimeSpan(50), world.Db(), world.Map(), 0, 0, 0);
    pUnit->ReactToFire(world.Vehicle(kTank), world.Vehicle(kTank), world.Db(), kFront, 100);
    pUnit->UpdatePerSecond(10, CTimeSpan(60), world.Db(), world.Map(), 0, 0, 0);
    EXPECT_EQ(mission.m_clouds.size(), 2u);

    // Engaging: the smoke stops and no cloud follows.
    ASSERT_TRUE(pUnit->SetOrderState(UNIT_ORDER_ENGAGE_ON_CONTACT, world.Db(), TRUE, FALSE));
    EXPECT_FALSE(pUnit->m_bHideOnContact);
    pUnit->ReactToFire(world.Vehicle(kTank), world.Vehicle(kTank), world.Db(), kFront, 100);
    EXPECT_FALSE(pUnit->IsSmoking());
    pUnit->UpdatePerSecond(60, CTimeSpan(120), world.Db(), world.Map(), 0, 0, 0);
    EXPECT_EQ(mission.m_clouds.size(), 2u);

    // A unit without a smoker hides without one.
    pPlain->m_bHideOnContact = TRUE;
    pPlain->ReactToFire(world.Vehicle(kTank), world.Vehicle(kTeam), world.Db(), kFront, 100);
    EXPECT_TRUE(pPlain->m_bHoldFire);
    EXPECT_FALSE(pPlain->IsSmoking());
}

TEST(UnitContact, ACarrierToldToDismountOnContactHaltsEmptyOrNot)
{
    CCombatWorld world;
    world.Vehicle(kTurretTank)->GetCapabilities()->Add(new CVCapPersonnelCarrier);
    std::unique_ptr<CUnit> pCarrier(world.NewUnit(kTurretTank, 0, 2000.0f, 500.0f, "Carrier 1"));
    pCarrier->m_pPath->GetAt(0)->ClearStopAndStartTime();
    pCarrier->m_pPath->Add(new CNode(2000.0f, 1500.0f));
    pCarrier->m_bStopped = FALSE;
    ASSERT_FALSE(pCarrier->HasPassengers());
    ASSERT_TRUE(pCarrier->SetOrderState(UNIT_ORDER_DISMOUNT_ON_CONTACT, world.Db(), TRUE, FALSE));
    ASSERT_TRUE(pCarrier->IsDismountOnContact());
    // Out of its gun's range, so only the order halts it.
    pCarrier->ReactToFire(world.Vehicle(kTank), world.Vehicle(kTurretTank), world.Db(), kFront, 400);
    EXPECT_TRUE(pCarrier->IsStoppedAtStopNode());
}

TEST(UnitContact, ATeamOnItsWayIntoACarrierIsNotDismounted)
{
    CCombatWorld world;
    std::unique_ptr<CUnit> pTeam(world.NewUnit(kTeam, 0, 2000.0f, 500.0f, "Team 1"));
    std::unique_ptr<CUnit> pTank(world.NewUnit(kTank, 0, 2100.0f, 500.0f, "Tank 1"));
    auto* pDismount = dynamic_cast<CUCapDismount*>(pTeam->FindCapability(VCAP_DISMOUNT));
    ASSERT_NE(pDismount, nullptr);
    struct CCase
    {
        const char* what;
        int nCarrier;
        BOOL bOut;
        BOOL bDismounted;
        BOOL bMounted;
    } cases[] = {
        {"on foot, free", kUnset, FALSE, TRUE, FALSE},
        {"on its way in", 1, TRUE, FALSE, FALSE},
        {"carried", 1, FALSE, FALSE, TRUE},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        pDismount->m_nCarrierUnit = c.nCarrier;
        pDismount->m_nCarrierArray = c.nCarrier;
        pDismount->m_nCarrierKind = c.nCarrier == kUnset ? kUnset : 0;
        pDismount->m_bDismounted = c.bOut;
        EXPECT_EQ(pTeam->MeetsStatus(world.Db(), UNIT_STATUS_DISMOUNTED), c.bDismounted);
        EXPECT_EQ(pTeam->MeetsStatus(world.Db(), UNIT_STATUS_MOUNTED), c.bMounted);
    }
    // A vehicle is neither kind of team: it meets both.
    EXPECT_TRUE(pTank->MeetsStatus(world.Db(), UNIT_STATUS_DISMOUNTED));
    EXPECT_TRUE(pTank->MeetsStatus(world.Db(), UNIT_STATUS_MOUNTED));
}

TEST(UnitContact, ADestroyedBatteryHasTheShellCheckWhatTheViewHolds)
{
    CCombatWorld world;
    CTestShell& app = world.App();
    std::unique_ptr<CUnit> pTank(world.NewUnit(kTank, 0, 2000.0f, 500.0f, "Tank 1"));
    pTank->Destroy(0, 0, &world.Units(), world.Db());
    EXPECT_EQ(app.m_nCarriedUnitChecks, 0);

    world.Vehicle(kTeam)->GetCapabilities()->Add(new CVCapIndirectFire);
    std::unique_ptr<CUnit> pBattery(world.NewUnit(kTeam, 0, 2100.0f, 500.0f, "Mortar 1"));
    ASSERT_NE(pBattery->FindCapability(VCAP_INDIRECT_FIRE), nullptr);
    pBattery->Destroy(1, 0, &world.Units(), world.Db());
    EXPECT_EQ(app.m_nCarriedUnitChecks, 1);
}
