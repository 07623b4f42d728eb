#include "CombatTestSupport.h"

#include "battlefield/FireMission.h"
#include "database/IFAmmo.h"
#include "platform/core/Timer.h"
#include "units/SightCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace combat;

namespace
{
// Every hit kills from every side, and every round hits within 1 km.
void MakeDeadly(CCombatWorld& world)
{
    world.Db()->GetWeapon(kGun)->m_nMagnification = 10;
    CWeaponPercentages* pKill = world.Vehicle(kTank)->GetKillPercentages()->GetAt(kGun);
    pKill->m_nFront = pKill->m_nBack = pKill->m_nRight = pKill->m_nLeft = 100;
}

void RunPass(CCombatWorld& world, float fLight = 1.0f)
{
    CUnitRefArray* pFirst = nullptr;
    CUnitRefArray* pSecond = nullptr;
    world.Units().ResetContactLists(pFirst, pSecond);
    world.Units().DetectAll(world.Map(), world.Db(), nullptr, fLight);
    world.Units().DirectFirePass(world.Map(), world.Db(), nullptr, nullptr);
    world.Units().ProcessIndirectFire(world.Db());
    world.App().ShowPendingSpotReport();
}

CSpotReport* Report(const char* text, int nCode, LONG nSeconds)
{
    auto* pReport = new CSpotReport;
    pReport->m_strText = text;
    pReport->m_nCode = nCode;
    pReport->m_time = CTimeSpan(nSeconds);
    return pReport;
}
}  // namespace

TEST(UnitPasses, TheSidesFireInTurnsOwnThenNeutralThenOpposing)
{
    // One own tank and three opposing ones, all within sight and certain
    // kills. The own tank kills the first opposing tank, which never gets
    // its turn; the second kills the own tank, and the third finds nobody.
    CCombatWorld world;
    MakeDeadly(world);
    CUnitArray* pOwn = world.AddArray(0);
    CUnitArray* pOpposing = world.AddArray(1);
    world.AddArray(2);  // a kind present without units takes no turns
    pOwn->Add(world.NewUnit(kTank, 0, 2000.0f, 500.0f, "Alpha 1"));
    pOpposing->Add(world.NewUnit(kTank, 1, 2000.0f, 1000.0f));
    pOpposing->Add(world.NewUnit(kTank, 1, 1900.0f, 1100.0f));
    pOpposing->Add(world.NewUnit(kTank, 1, 2100.0f, 1200.0f));

    RunPass(world);
    EXPECT_TRUE(pOwn->GetAt(0)->m_bDestroyed);
    EXPECT_TRUE(pOpposing->GetAt(0)->m_bDestroyed);
    EXPECT_FALSE(pOpposing->GetAt(1)->m_bDestroyed);
    EXPECT_FALSE(pOpposing->GetAt(2)->m_bDestroyed);
    EXPECT_EQ(pOwn->GetAt(0)->m_nShotUnit, -99);  // cleared by its destruction
    EXPECT_EQ(pOpposing->GetAt(1)->m_nShotKind, 0);
    EXPECT_EQ(pOpposing->GetAt(2)->m_nShotUnit, -99);

    // Both kills concern the own side; the loss came within the same
    // second as the own kill and is not more urgent, so the kill stands.
    CTestShell& app = world.App();
    ASSERT_NE(app.m_pShownSpotReport, nullptr);
    EXPECT_STREQ(app.m_pShownSpotReport->m_strText.GetString(), "Alpha 1 has destroyed an enemy Tank with Gun.");
    EXPECT_EQ(app.m_pShownSpotReport->m_nCode, 5 + 512);
    EXPECT_EQ(app.m_pShownSpotReport->m_nSide, 0);
}

TEST(UnitPasses, TheContactListsAreFilledByPairOfSidesAndEmptiedInPlace)
{
    CCombatWorld world;
    world.Db()->GetWeapon(kGun)->m_nMagnification = 0;
    world.AddArray(0)->Add(world.NewUnit(kTank, 0, 2000.0f, 500.0f));
    world.AddArray(1)->Add(world.NewUnit(kTank, 1, 2000.0f, 1500.0f));
    world.AddArray(2)->Add(world.NewUnit(kTank, 2, 1500.0f, 1000.0f));
    CUnitRefArray* pFirst = nullptr;
    CUnitRefArray* pSecond = nullptr;
    world.Units().ResetContactLists(pFirst, pSecond);
    EXPECT_EQ(pFirst, world.Units().m_pContacts[0]);
    EXPECT_EQ(pSecond, world.Units().m_pContacts[1]);
    world.Units().DetectAll(world.Map(), world.Db(), nullptr, 1.0f);
    const int expected[CONTACT_LIST_COUNT] = {1, 1, 1, 1, 1, 0};
    for (int i = 0; i < CONTACT_LIST_COUNT; ++i)
        EXPECT_EQ(world.Units().m_pContacts[i]->GetSize(), expected[i]) << i;
    EXPECT_EQ(world.Units().m_pContacts[2]->GetAt(0)->m_nSide, 0);
    EXPECT_EQ(world.Units().m_pContacts[4]->GetAt(0)->m_nSide, 1);

    CUnitRefArray* pFirstAgain = nullptr;
    CUnitRefArray* pSecondAgain = nullptr;
    world.Units().ResetContactLists(pFirstAgain, pSecondAgain);
    EXPECT_EQ(pFirstAgain, pFirst);
    EXPECT_EQ(pFirst->GetSize(), 0);
}

TEST(UnitPasses, ADuelOfTheOtherSidesMakesNoReport)
{
    CCombatWorld world;
    MakeDeadly(world);
    world.AddArray(1)->Add(world.NewUnit(kTank, 1, 2000.0f, 500.0f));
    world.AddArray(2)->Add(world.NewUnit(kTank, 2, 2000.0f, 1000.0f));
    RunPass(world);
    EXPECT_TRUE(world.Units().GetUnit(0, 0, 1)->m_bDestroyed || world.Units().GetUnit(0, 0, 2)->m_bDestroyed);
    EXPECT_EQ(world.App().m_pShownSpotReport, nullptr);
    EXPECT_EQ(world.App().m_pSpotReports->GetSize(), 0);
}

TEST(UnitPasses, TheUnitAddressesResolveOnlyInsideTheArrays)
{
    CCombatWorld world;
    CUnitArray* pOwn = world.AddArray(0);
    pOwn->Add(world.NewUnit(kTank, 0, 100.0f, 100.0f));
    world.AddArray(1);
    CUnitArray* pSecond = world.AddArray(1);
    pSecond->Add(world.NewUnit(kTank, 1, 100.0f, 100.0f));
    CKDRUnits& units = world.Units();
    EXPECT_EQ(units.GetUnit(0, 7, 0), pOwn->GetAt(0));  // the array index is ignored for kind 0
    EXPECT_EQ(units.GetUnit(0, 1, 1), pSecond->GetAt(0));
    const int absent[][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 2, 1}, {0, -1, 1}, {0, 0, 2}, {0, 0, 3}};
    for (const auto& a : absent)
        EXPECT_EQ(units.GetUnit(a[0], a[1], a[2]), nullptr) << a[0] << " " << a[1] << " " << a[2];
}

TEST(SpotReports, TheLogKeepsTheNewest256)
{
    CSpotReportArray log;
    for (int i = 0; i < 257; ++i)
    {
        CString text;
        text.Format("Report %d", i);
        log.Add(Report(text, 1, i));
    }
    ASSERT_EQ(log.GetSize(), 256);
    EXPECT_STREQ(log.GetAt(0)->m_strText.GetString(), "Report 1");
    EXPECT_STREQ(log.GetAt(255)->m_strText.GetString(), "Report 256");
    const std::unique_ptr<CSpotReport> pSeen(Report("Seen.", 1, 90061));
    EXPECT_STREQ(CSpotReportArray::FormatLine(*pSeen).GetString(), "1, 01:01:01        Seen.");
}

TEST(SpotReports, TheBuildersWordEachCaseAndLeaveOtherSidesAlone)
{
    CCombatWorld world;
    std::unique_ptr<CUnit> pOwn(world.NewUnit(kTank, 0, 100.4f, 200.6f, "Alpha 1"));
    std::unique_ptr<CUnit> pEnemy(world.NewUnit(kTank, 1, 300.0f, 400.0f, "Enemy 1"));
    std::unique_ptr<CUnit> pNeutral(world.NewUnit(kTank, 2, 300.0f, 400.0f, "Neutral 1"));
    CVehicle* pTank = world.Vehicle(kTank);
    CWeapon* pGun = world.Db()->GetWeapon(kGun);
    const CTimeSpan t(61);
    struct CCase
    {
        std::unique_ptr<CSpotReport> pReport;
        const char* text;
        int nCode;
        int nUnit, nArray, nSide;
    } cases[] = {
        {std::unique_ptr<CSpotReport>(CSpotReportArray::AddFireReport(pOwn.get(), pTank, 3, 0, pEnemy.get(), pTank,
                                                                      pGun, t)),
         "Alpha 1 is firing on an enemy Tank with Gun.", 261, 3, 0, 0},
        {std::unique_ptr<CSpotReport>(CSpotReportArray::AddFireReport(pEnemy.get(), pTank, 0, 0, pOwn.get(), pTank,
                                                                      pGun, t)),
         "Alpha 1 is taking fire from an enemy Tank.", 261, 100, 201, -1},
        {std::unique_ptr<CSpotReport>(CSpotReportArray::AddDestroyedReport(pOwn.get(), pTank, 3, 0, pEnemy.get(),
                                                                           pTank, pGun, t)),
         "Alpha 1 has destroyed an enemy Tank with Gun.", 517, 3, 0, 0},
        {std::unique_ptr<CSpotReport>(CSpotReportArray::AddDestroyedReport(pEnemy.get(), pTank, 0, 0, pOwn.get(),
                                                                           pTank, pGun, t)),
         "Alpha 1 was destroyed by an enemy Tank.", 517, 100, 201, -1},
        {std::unique_ptr<CSpotReport>(CSpotReportArray::AddChemicalReport(pOwn.get(), pTank, t)),
         "Alpha 1 (Tank) was destroyed by chemical agents.", 517, 100, 201, -1},
        {std::unique_ptr<CSpotReport>(CSpotReportArray::AddDetectionReport(FALSE, pOwn.get(), pEnemy.get(), pTank, t)),
         "Alpha 1 has detected an enemy Tank.", 5, 300, 400, -1},
    };
    for (const CCase& c : cases)
    {
        ASSERT_NE(c.pReport, nullptr) << c.text;
        EXPECT_STREQ(c.pReport->m_strText.GetString(), c.text);
        EXPECT_EQ(c.pReport->m_nCode, c.nCode) << c.text;
        EXPECT_EQ(c.pReport->m_nUnit, c.nUnit) << c.text;
        EXPECT_EQ(c.pReport->m_nArray, c.nArray) << c.text;
        EXPECT_EQ(c.pReport->m_nSide, c.nSide) << c.text;
        EXPECT_EQ(c.pReport->m_time.GetTotalSeconds(), 61);
    }
    EXPECT_EQ(CSpotReportArray::AddFireReport(pEnemy.get(), pTank, 0, 0, pNeutral.get(), pTank, pGun, t), nullptr);
    EXPECT_EQ(CSpotReportArray::AddDestroyedReport(pNeutral.get(), pTank, 0, 0, pEnemy.get(), pTank, pGun, t),
              nullptr);
    EXPECT_EQ(CSpotReportArray::AddDetectionReport(TRUE, pEnemy.get(), pOwn.get(), pTank, t), nullptr);
    EXPECT_EQ(CSpotReportArray::AddChemicalReport(pEnemy.get(), pTank, t), nullptr);
}

TEST(SpotReports, ABuilderWritesOverAGivenReportAndLeavesItAloneWithNothingToSay)
{
    CCombatWorld world;
    std::unique_ptr<CUnit> pOwn(world.NewUnit(kTank, 0, 100.4f, 200.6f, "Alpha 1"));
    std::unique_ptr<CUnit> pEnemy(world.NewUnit(kTank, 1, 300.0f, 400.0f, "Enemy 1"));
    CVehicle* pTank = world.Vehicle(kTank);
    CWeapon* pGun = world.Db()->GetWeapon(kGun);
    CSpotReport into;
    ASSERT_EQ(CSpotReportArray::AddFireReport(pOwn.get(), pTank, 3, 0, pEnemy.get(), pTank, pGun, CTimeSpan(61), &into),
              &into);
    EXPECT_STREQ(into.m_strText.GetString(), "Alpha 1 is firing on an enemy Tank with Gun.");
    // A shorter sentence at a position replaces every field of the longer one.
    ASSERT_EQ(CSpotReportArray::AddDetectionReport(FALSE, pOwn.get(), pEnemy.get(), pTank, CTimeSpan(62), &into),
              &into);
    EXPECT_STREQ(into.m_strText.GetString(), "Alpha 1 has detected an enemy Tank.");
    EXPECT_EQ(into.m_nCode, 5);
    EXPECT_EQ(into.m_nUnit, 300);
    EXPECT_EQ(into.m_nArray, 400);
    EXPECT_EQ(into.m_nSide, -1);
    EXPECT_EQ(into.m_time.GetTotalSeconds(), 62);
    EXPECT_EQ(CSpotReportArray::AddChemicalReport(pEnemy.get(), pTank, CTimeSpan(63), &into), nullptr);
    EXPECT_STREQ(into.m_strText.GetString(), "Alpha 1 has detected an enemy Tank.");
    EXPECT_EQ(into.m_time.GetTotalSeconds(), 62);
}

TEST(SpotReports, TheShownReportOutlivesAReportRefusedAfterItWasWritten)
{
    CCombatWorld world;
    std::unique_ptr<CUnit> pFirst(world.NewUnit(kTank, 0, 100.0f, 200.0f, "Alpha 1"));
    std::unique_ptr<CUnit> pSecond(world.NewUnit(kTank, 0, 150.0f, 200.0f, "Alpha 2"));
    std::unique_ptr<CUnit> pEnemy(world.NewUnit(kTank, 1, 300.0f, 400.0f, "Enemy 1"));
    CVehicle* pTank = world.Vehicle(kTank);
    CWeapon* pGun = world.Db()->GetWeapon(kGun);
    CTestShell& app = world.App();
    app.GetGameClock()->m_tsElapsed = CTimeSpan(100);

    app.ReportDetection(FALSE, pFirst.get(), pEnemy.get(), pTank);
    app.ShowPendingSpotReport();
    app.ReportKill(pFirst.get(), pTank, 0, 0, pEnemy.get(), pTank, pGun);  // more urgent: taken at once
    app.ShowPendingSpotReport();
    // As urgent as the kill and within its second: written, then refused.
    app.ReportChemicalKill(pSecond.get(), pTank);
    ASSERT_NE(app.m_pShownSpotReport, nullptr);
    EXPECT_STREQ(app.m_pShownSpotReport->m_strText.GetString(), "Alpha 1 has destroyed an enemy Tank with Gun.");
    EXPECT_FALSE(app.m_bSpotReportPending);

    app.GetGameClock()->m_tsElapsed = CTimeSpan(102);
    app.ReportChemicalKill(pSecond.get(), pTank);
    app.ShowPendingSpotReport();
    EXPECT_STREQ(app.m_pShownSpotReport->m_strText.GetString(), "Alpha 2 (Tank) was destroyed by chemical agents.");
    ASSERT_EQ(app.m_pSpotReports->GetSize(), 3);
    EXPECT_STREQ(app.m_pSpotReports->GetAt(0)->m_strText.GetString(), "Alpha 1 has detected an enemy Tank.");
    EXPECT_STREQ(app.m_pSpotReports->GetAt(1)->m_strText.GetString(), "Alpha 1 has destroyed an enemy Tank with Gun.");
    EXPECT_STREQ(app.m_pSpotReports->GetAt(2)->m_strText.GetString(),
                 "Alpha 2 (Tank) was destroyed by chemical agents.");
    EXPECT_EQ(app.m_pSpotReports->GetAt(2)->m_time.GetTotalSeconds(), 102);
}

TEST(SpotReports, AnImpactIsReportedOnceLandedWithItsMunitionsCode)
{
    CCombatWorld world;
    // An enemy round of smoke at (1200.4, 800.6), still in the air.
    CFireMission smoke;
    smoke.m_fX = 1200.4f;
    smoke.m_fY = 800.6f;
    smoke.m_nMunitionType = MUNITION_SMOKE;
    smoke.m_nSheaf = 1;
    EXPECT_EQ(CSpotReportArray::AddArtilleryImpactReport(&smoke, world.Db(), CTimeSpan(100)), nullptr)
        << "no impact before the round lands";
    smoke.m_nVolleys = 1;  // splashed
    const std::unique_ptr<CSpotReport> pReport(
        CSpotReportArray::AddArtilleryImpactReport(&smoke, world.Db(), CTimeSpan(100)));
    ASSERT_NE(pReport, nullptr);
    EXPECT_STREQ(pReport->m_strText.GetString(), "Enemy artillery impact detected.");
    EXPECT_EQ(pReport->m_nCode, MUNITION_SMOKE + 128);
    EXPECT_EQ(pReport->m_nUnit, 1200);
    EXPECT_EQ(pReport->m_nArray, 801);
    EXPECT_EQ(pReport->m_nSide, -1);

    // The one-second filter weighs each impact by its own code: after the
    // smoke (144) an HE impact (129) in the same second is dropped, a
    // scatterable-mine impact (384) is taken.
    CTestShell& app = world.App();
    app.m_pDatabase = world.Db();
    app.GetGameClock()->m_tsElapsed = CTimeSpan(100);
    app.ReportArtilleryImpact(&smoke);
    app.ShowPendingSpotReport();
    CFireMission he;
    he.m_nMunitionType = MUNITION_HE;
    he.m_nVolleys = 1;
    app.ReportArtilleryImpact(&he);
    EXPECT_FALSE(app.m_bSpotReportPending);
    CFireMission mines;
    mines.m_nMunitionType = MUNITION_FASCAM;
    mines.m_nVolleys = 1;
    app.ReportArtilleryImpact(&mines);
    EXPECT_TRUE(app.m_bSpotReportPending);
    ASSERT_NE(app.m_pShownSpotReport, nullptr);
    EXPECT_EQ(app.m_pShownSpotReport->m_nCode, MUNITION_FASCAM + 128);
    app.ShowPendingSpotReport();
    EXPECT_EQ(app.m_pSpotReports->GetSize(), 2);
}

TEST(SpotReports, ALogCutShortFailsWithTheArchiveErrorAndLeavesTheLogAsItWas)
{
    CSpotReportArray written;
    written.Add(Report("First.", 5, 10));
    written.Add(Report("Second.", 261, 12));
    const std::vector<BYTE> bytes = StoreBytes(written);

    CSpotReportArray log;
    log.Add(Report("Kept.", 7, 3));
    for (size_t cut = 1; cut < bytes.size(); ++cut)
    {
        std::vector<BYTE> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_THROW(LoadFromBytes(log, shorter), CArchiveException) << cut;
        ASSERT_EQ(log.GetSize(), 1);
        EXPECT_STREQ(log.GetAt(0)->m_strText.GetString(), "Kept.");
    }
    LoadFromBytes(log, bytes);
    ASSERT_EQ(log.GetSize(), 2);
    EXPECT_STREQ(log.GetAt(1)->m_strText.GetString(), "Second.");
    EXPECT_EQ(log.GetAt(1)->m_nCode, 261);
    EXPECT_EQ(StoreBytes(log), bytes);
}

TEST(SpotReports, ADoubleClickedLineFindsItsReports)
{
    CSpotReportArray log;
    log.Add(Report("Same.", 5, 10));
    log.Add(Report("Other.", 5, 10));
    log.Add(Report("Same.", 6, 10));
    EXPECT_EQ(log.ShowReportWithLine("0, 00:00:10        Same."), 2);
    EXPECT_EQ(log.ShowReportWithLine(""), 0);
    EXPECT_EQ(log.ShowReportWithLine("0, 00:00:11        Same."), 0);
}

namespace
{
// A seeded battle of three tanks a side under the hand-driven counter:
// the bytes of its report log and which units died.
std::pair<std::vector<BYTE>, std::string> RunBattle(unsigned seed)
{
    CCombatWorld world;
    CTestShell& app = world.App();
    CUnitArray* pOwn = world.AddArray(0);
    CUnitArray* pOpposing = world.AddArray(1);
    for (int i = 0; i < 3; ++i)
    {
        CString name;
        name.Format("Alpha %d", i + 1);
        pOwn->Add(world.NewUnit(kTank, 0, 1500.0f + 300.0f * i, 500.0f, name));
        pOpposing->Add(world.NewUnit(kTank, 1, 1600.0f + 250.0f * i, 2300.0f));
        pOpposing->GetAt(i)->m_fHeading = static_cast<float>(kPi);
    }
    SetManualTime(1000);
    SRand(seed);
    app.StartClock();
    pOwn->PrepareUnits(timeGetTime(), world.Map(), world.Db());
    pOpposing->PrepareUnits(timeGetTime(), world.Map(), world.Db());
    DWORD dwStamp = timeGetTime();
    int nRemainder = 0;
    for (int nPass = 0; nPass < 120; ++nPass)
    {
        AdvanceManualTime(500);
        CTimeSpan tsNow;
        int nGameMs = 0;
        int nWhole = 0;
        app.AdvanceClock(tsNow, nGameMs, nRemainder, dwStamp, nWhole);
        // The weapons come ready again as the move step would count them.
        for (CUnitArray* pArray : {pOwn, pOpposing})
            for (int i = 0; i < pArray->GetSize(); ++i)
                for (int k = 0; k < nWhole; ++k)
                    pArray->GetAt(i)->m_pWeapons->CountDown(1);
        RunPass(world);
    }
    app.StopClock();
    UseRealTime();
    std::string dead;
    for (CUnitArray* pArray : {pOwn, pOpposing})
        for (int i = 0; i < pArray->GetSize(); ++i)
            dead += pArray->GetAt(i)->m_bDestroyed ? 'X' : '-';
    return {StoreBytes(*app.m_pSpotReports), dead};
}
}  // namespace

TEST(UnitPasses, ASeededBattleRunsTheSameTwice)
{
    const auto first = RunBattle(4242);
    const auto second = RunBattle(4242);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_NE(first.second, "------");  // somebody was hit
    EXPECT_GT(first.first.size(), 40u);  // and the log holds reports
}

namespace
{
struct SSeen
{
    int nUnit;
    int nSide;
    BOOL bUnidentified;
    int nRange;
    int nTargetValue;
    int nThreatValue;
    bool operator==(const SSeen&) const = default;
};

std::vector<SSeen> Seen(const CUnit& observer)
{
    std::vector<SSeen> seen;
    for (int i = 0; i < observer.m_pContacts->GetSize(); ++i)
    {
        const CUnitRef* pRef = observer.m_pContacts->GetAt(i);
        seen.push_back({pRef->m_nUnit, pRef->m_nSide, pRef->m_bUnidentified, pRef->m_nRange, pRef->m_nTargetValue,
                        pRef->m_nThreatValue});
    }
    return seen;
}

std::vector<SSeen> Detect(CCombatWorld& world, const CUnit& observer, float fLight)
{
    CUnitRefArray* pFirst = nullptr;
    CUnitRefArray* pSecond = nullptr;
    world.Units().ResetContactLists(pFirst, pSecond);
    world.Units().DetectAll(world.Map(), world.Db(), nullptr, fLight);
    return Seen(observer);
}

// Detect with every sight line and distance worked out afresh.
std::vector<SSeen> DetectAfresh(CCombatWorld& world, const CUnit& observer, float fLight)
{
    SetSightCacheUsed(FALSE);
    std::vector<SSeen> seen = Detect(world, observer, fLight);
    SetSightCacheUsed(TRUE);
    return seen;
}

// An own tank on open ground, one enemy tank 1800 m north of it and
// another 2200 m west.
struct SLookout
{
    CCombatWorld world;
    CUnit* pObserver = world.NewUnit(kTank, 0, 2500.0f, 500.0f);
    CUnit* pNear = world.NewUnit(kTank, 1, 2500.0f, 2300.0f);
    CUnit* pFar = world.NewUnit(kTank, 1, 300.0f, 500.0f);

    SLookout()
    {
        world.AddArray(0)->Add(pObserver);
        CUnitArray* pTargets = world.AddArray(1);
        pTargets->Add(pNear);
        pTargets->Add(pFar);
    }
};
}  // namespace

// Nobody moves, so every sight line is kept; what the look's effective
// distance takes of the two units or of the light changes, and the sweep
// must see as the sweep that works everything out afresh does. Each change
// turns a target 1800 m or 2200 m away between identified and not.
TEST(UnitPasses, AKeptLookGivesWayWhenTheUnitsOrTheLightChangeWithNobodyMoving)
{
    struct Case
    {
        const char* what;
        void (*change)(CUnit& observer, CUnit& nearTarget, CUnit& farTarget);
        float fLightAfter;
    } cases[] = {
        {"the far target fires", [](CUnit&, CUnit&, CUnit& farTarget) { farTarget.m_nShotUnit = 0; }, 1.0f},
        {"the light falls", [](CUnit&, CUnit&, CUnit&) {}, 0.5f},
        {"the near target settles in defilade",
         [](CUnit&, CUnit& nearTarget, CUnit&)
         {
             nearTarget.m_bDefilade = TRUE;
             nearTarget.m_nDefiladeTime = 0;
         },
         1.0f},
        {"the near target digs in", [](CUnit&, CUnit& nearTarget, CUnit&) { nearTarget.m_bDugIn = TRUE; }, 1.0f},
        {"the observer sprints", [](CUnit& observer, CUnit&, CUnit&) { observer.m_bSprint = TRUE; }, 1.0f},
    };
    for (const Case& c : cases)
    {
        SLookout lookout;
        CCombatWorld& world = lookout.world;
        CUnit* pObserver = lookout.pObserver;

        const std::vector<SSeen> before = Detect(world, *pObserver, 1.0f);
        c.change(*pObserver, *lookout.pNear, *lookout.pFar);
        const std::vector<SSeen> kept = Detect(world, *pObserver, c.fLightAfter);
        const std::vector<SSeen> afresh = DetectAfresh(world, *pObserver, c.fLightAfter);

        EXPECT_NE(afresh, before) << c.what << ": the change turns no target";
        EXPECT_EQ(kept, afresh) << c.what;
    }
}

// A look that saw nothing (the line masked, the target beyond reach) is
// passed by while nothing it depends on changes; each change here lets the
// observer see a target it could not, with the observer standing still, and
// the sweep must see as the sweep that works everything out afresh does.
TEST(UnitPasses, ALookThatSawNothingGivesWayWhenTheGroundTheTargetOrTheLightChange)
{
    // A ridge 50 m high across the line from the observer to the first
    // target; the second target about 4.3 km off, beyond twice the 2 km view
    // range until it fires.
    constexpr short kRidge = 500;
    struct Case
    {
        const char* what;
        float fFirstX, fFirstY;  // where the first target stands
        void (*change)(CCombatWorld& world, CUnit& first, CUnit& second);
        float fLightBefore;
        float fLightAfter;
    } cases[] = {
        {"the ridge is razed", 1900.0f, 100.0f,
         [](CCombatWorld& world, CUnit&, CUnit&) { world.Map()->GetElevationMap()->SetElevation(100, 10, 0); }, 1.0f,
         1.0f},
        {"the masked target steps out from behind the ridge", 1900.0f, 100.0f,
         [](CCombatWorld&, CUnit& first, CUnit&) { first.m_fY = 1500.0f; }, 1.0f, 1.0f},
        {"the far target fires", 1900.0f, 100.0f, [](CCombatWorld&, CUnit&, CUnit& second) { second.m_nShotUnit = 0; },
         1.0f, 1.0f},
        // The first target in the open, beyond reach in the dusk.
        {"the dusk lifts", 2500.0f, 1500.0f, [](CCombatWorld&, CUnit&, CUnit&) {}, 0.3f, 1.0f},
    };
    for (const Case& c : cases)
    {
        CCombatWorld world;
        world.Map()->GetElevationMap()->SetElevation(100, 10, kRidge);
        CUnit* pObserver = world.NewUnit(kTank, 0, 100.0f, 100.0f);
        world.AddArray(0)->Add(pObserver);
        CUnitArray* pTargets = world.AddArray(1);
        CUnit* pFirst = world.NewUnit(kTank, 1, c.fFirstX, c.fFirstY);
        CUnit* pSecond = world.NewUnit(kTank, 1, 3700.0f, 2400.0f);
        pTargets->Add(pFirst);
        pTargets->Add(pSecond);

        // Twice, so that the second sweep passes by what the first settled.
        Detect(world, *pObserver, c.fLightBefore);
        const std::vector<SSeen> before = Detect(world, *pObserver, c.fLightBefore);
        c.change(world, *pFirst, *pSecond);
        const std::vector<SSeen> kept = Detect(world, *pObserver, c.fLightAfter);
        const std::vector<SSeen> afresh = DetectAfresh(world, *pObserver, c.fLightAfter);

        EXPECT_GT(afresh.size(), before.size()) << c.what << ": the change shows no target";
        EXPECT_EQ(kept, afresh) << c.what;
    }
}

// A look that gave a contact takes it again from the observer's list while
// its ends, its target and its looker stay as they were. Each change here
// alters the contact all the same, with both units standing where they
// stood, and the sweep must see as the sweep that works everything out
// afresh does.
TEST(UnitPasses, AContactTakenAgainGivesWayToWhatChangedWithTheUnitsStandingStill)
{
    struct Case
    {
        const char* what;
        void (*change)(CCombatWorld& world, CUnit& observer, CUnit& target);
        bool bAlters;  // whether the contacts differ from the ones before
    } cases[] = {
        {"the target's type is worth more",
         [](CCombatWorld& world, CUnit&, CUnit&) { world.Vehicle(kTank)->m_nTargetValue = 9; }, true},
        {"the target's type threatens more",
         [](CCombatWorld& world, CUnit&, CUnit&) { world.Vehicle(kTank)->m_nThreatValue = 8; }, true},
        // The sweep in between fills the list with the target 600 m
        // nearer; it stands where it stood before the next one.
        {"a sweep afresh saw the target elsewhere",
         [](CCombatWorld& world, CUnit& observer, CUnit& target)
         {
             const float fY = target.m_fY;
             target.m_fY = fY - 600.0f;
             DetectAfresh(world, observer, 1.0f);
             target.m_fY = fY;
         },
         false},
    };
    for (const Case& c : cases)
    {
        SLookout lookout;
        CCombatWorld& world = lookout.world;
        CUnit* pObserver = lookout.pObserver;

        // Twice, so that the third sweep takes the second one's contacts.
        Detect(world, *pObserver, 1.0f);
        const std::vector<SSeen> before = Detect(world, *pObserver, 1.0f);
        c.change(world, *pObserver, *lookout.pNear);
        const std::vector<SSeen> kept = Detect(world, *pObserver, 1.0f);
        const std::vector<SSeen> afresh = DetectAfresh(world, *pObserver, 1.0f);

        ASSERT_EQ(before.size(), 2u) << c.what << ": the observer does not see both targets";
        EXPECT_EQ(afresh != before, c.bAlters) << c.what;
        EXPECT_EQ(kept, afresh) << c.what;
    }
}
