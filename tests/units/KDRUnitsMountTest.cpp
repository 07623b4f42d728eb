// The units component's mounting and dismounting: the pairing of teams
// with carriers, the unloading walk and its mends, the events of the ramp
// cycle after a move step, and the demo's carriers through a whole cycle
// that a save interrupts.
#include "MountTestSupport.h"

#include "hierarchy/GlobalMap.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "shell/ServiceSet.h"

#include "../../tools/demo_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace mounttest;

namespace
{
constexpr float kStep = 6.281385f / 3.0f;
}  // namespace

TEST(KDRUnitsMount, PairingTable)
{
    // After the deployment phase a carrier takes a team within 60 m: the
    // team is on its way in, the carrier opening for it.
    for (const auto& [fDistance, bBoards] : {std::pair{60.0f, true}, std::pair{61.0f, false}})
    {
        CMountWorld w;
        const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f);
        const int nTeam = w.Add(kTeam, 500.0f + fDistance, 500.0f);
        w.StartClock();
        EXPECT_TRUE(w.Units().MountUnits(Selection({nTeam}).get(), Selection({nCarrier}).get(), w.Map(), w.Db()));
        EXPECT_EQ(w.Unit(nTeam)->IsMounting(), bBoards) << fDistance;
        EXPECT_EQ(w.Unit(nCarrier)->IsMounting(), bBoards) << fDistance;
        EXPECT_EQ(CarrierOfTeam(w, nTeam), bBoards ? nCarrier : -99) << fDistance;
    }
    // Two equal carriers take three teams in turn: first, second, first.
    {
        CMountWorld w;
        const int nFirst = w.Add(kCarrier, 500.0f, 500.0f);
        const int nSecond = w.Add(kCarrier, 520.0f, 500.0f);
        const int nTeams[] = {w.Add(kTeam, 510.0f, 510.0f), w.Add(kTeam, 510.0f, 520.0f), w.Add(kTeam, 510.0f, 530.0f)};
        w.Units().MountUnits(Selection({nTeams[0], nTeams[1], nTeams[2]}).get(), Selection({nFirst, nSecond}).get(),
                             w.Map(), w.Db());
        EXPECT_EQ(CarrierOfTeam(w, nTeams[0]), nFirst);
        EXPECT_EQ(CarrierOfTeam(w, nTeams[1]), nSecond);
        EXPECT_EQ(CarrierOfTeam(w, nTeams[2]), nFirst);
        EXPECT_TRUE(w.Unit(nTeams[2])->IsCarried());
    }
    // Protections 30 then 50: the 50 is offered first.
    {
        CMountWorld w;
        const int nThin = w.Add(kCarrier, 500.0f, 500.0f);
        const int nThick = w.Add(kArmoured, 520.0f, 500.0f);
        const int nTeam = w.Add(kTeam, 510.0f, 510.0f);
        w.Units().MountUnits(Selection({nTeam}).get(), Selection({nThin, nThick}).get(), w.Map(), w.Db());
        EXPECT_EQ(CarrierOfTeam(w, nTeam), nThick);
    }
    // A given carrier with room for two takes the two most valuable of
    // three; named entries of either selection are passed over.
    {
        CMountWorld w;
        const int nCarrier = w.Add(kPairCarrier, 500.0f, 500.0f);
        const int nCheap = w.Add(kCheapTeam, 510.0f, 500.0f);
        const int nValuable = w.Add(kValuableTeam, 520.0f, 500.0f);
        const int nPlain = w.Add(kTeam, 530.0f, 500.0f);
        auto pTeams = Selection({nCheap, nValuable, nPlain});
        auto* pNamed = new CHierarchyTaskOrg;
        pNamed->m_strName = "1st Platoon";
        pNamed->m_nUnit = nCheap;
        pTeams->InsertAt(0, pNamed);
        EXPECT_TRUE(w.Units().MountUnits(kUnset, kUnset, pTeams.get(), nCarrier, 0, 0, nullptr, FALSE, w.Db(), w.Map(),
                                         nullptr, nullptr, FALSE));
        EXPECT_TRUE(w.Unit(nValuable)->IsCarried());
        EXPECT_TRUE(w.Unit(nPlain)->IsCarried());
        EXPECT_FALSE(w.Unit(nCheap)->IsCarried());
        EXPECT_EQ(CarrierCap(w.Unit(nCarrier))->m_pPassengers->GetAt(0)->m_nUnit, nValuable);
    }
    // In the deployment phase a moving carrier 500 m off takes a team.
    {
        CMountWorld w;
        const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f);
        const int nTeam = w.Add(kTeam, 1000.0f, 500.0f);
        w.Unit(nCarrier)->m_bStopped = FALSE;
        w.Unit(nCarrier)->m_pPath->AddNode(500.0f, 900.0f);
        w.Units().MountUnits(Selection({nTeam}).get(), Selection({nCarrier}).get(), w.Map(), w.Db());
        EXPECT_TRUE(w.Unit(nTeam)->IsCarried());
    }
    // Later, a carrier letting teams out takes none, even at once.
    {
        CMountWorld w;
        const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f);
        const int nAboard = w.Add(kTeam, 500.0f, 500.0f);
        const int nTeam = w.Add(kTeam, 510.0f, 500.0f);
        w.Aboard(nAboard, nCarrier);
        w.StartClock();
        ASSERT_TRUE(w.Unit(nCarrier)->UnloadPassengers(w.Db(), nullptr, FALSE));
        EXPECT_TRUE(w.Units().MountUnits(nTeam, 0, nullptr, nCarrier, 0, 0, nullptr, FALSE, w.Db(), w.Map(), nullptr,
                                         nullptr, TRUE));
        EXPECT_EQ(CarrierOfTeam(w, nTeam), -99);
        // Without either selection there is nothing to pair.
        EXPECT_FALSE(w.Units().MountUnits(nTeam, 0, nullptr, kUnset, kUnset, 0, nullptr, TRUE, w.Db(), w.Map(),
                                          nullptr, nullptr, FALSE));
    }
}

TEST(KDRUnitsMount, BoardingMarksTheElementAndDismountingClearsIt)
{
    CMountWorld w;
    const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f);
    const int nTeam = w.Add(kTeam, 510.0f, 500.0f);
    CHierarchyArray* pHierarchy = w.MakeHierarchy();
    int nLevel = 0;
    CHierarchyElement* pElement = pHierarchy->FindElementOfUnit(nTeam, 0, 0, nLevel);
    ASSERT_NE(pElement, nullptr);
    w.Units().MountUnits(Selection({nTeam}).get(), Selection({nCarrier}).get(), w.Map(), w.Db());
    EXPECT_TRUE(pElement->m_bMounted);
    EXPECT_TRUE(w.Units().DismountUnits(Selection({nCarrier}).get(), w.Map(), w.Db()));
    EXPECT_FALSE(pElement->m_bMounted);
    EXPECT_FALSE(w.Unit(nTeam)->IsCarried());
}

TEST(KDRUnitsMount, ATeamThatIsGoneNoLongerStrandsTheTeamsAfterIt)
{
    CMountWorld w;
    const int nCarrier = w.Add(kCarrier, 1000.0f, 1000.0f);
    const int nFirst = w.Add(kTeam, 1.0f, 1.0f);
    const int nThird = w.Add(kTeam, 1.0f, 1.0f);
    w.Aboard(nFirst, nCarrier);
    // The second record names a team no array holds any more.
    CarrierCap(w.Unit(nCarrier))->m_pPassengers->Add(new CCarriedUnit(42, 0, 0));
    w.Aboard(nThird, nCarrier);

    EXPECT_FALSE(w.Units().DismountUnits(nCarrier, 0, 0, w.Db(), w.Map(), FALSE));
    for (const auto& [nTeam, fAngle] : {std::pair{nFirst, 0.0f}, std::pair{nThird, kStep}})
    {
        CUnit* pTeam = w.Unit(nTeam);
        EXPECT_FALSE(pTeam->IsCarried()) << nTeam;
        EXPECT_NEAR(pTeam->m_fX, 1000.0f + 30.0f * std::sin(fAngle), 1e-3) << nTeam;
        EXPECT_NEAR(pTeam->m_fY, 1000.0f + 30.0f * std::cos(fAngle), 1e-3) << nTeam;
    }
    EXPECT_EQ(CarrierCap(w.Unit(nCarrier))->m_pPassengers->GetSize(), 0);
}

TEST(KDRUnitsMount, AComputerSideTeamGetsOutAtItsMountTimeButOneThatBoardsStaysAboard)
{
    CMountWorld w;
    const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f, 1);
    const int nRider = w.Add(kTeam, 500.0f, 500.0f, 1);
    const int nWalker = w.Add(kTeam, 530.0f, 500.0f, 1);
    w.Aboard(nRider, nCarrier, 1);
    TeamCap(w.Unit(nRider, 1))->m_timeMount = CTimeSpan(10);
    w.StartClock();

    // The rider's time comes after ten seconds: the ramp opens, and it is
    // out 20 s later.
    for (int i = 0; i < 10; ++i)
        w.Pass();
    EXPECT_TRUE(w.Unit(nRider, 1)->IsCarried());
    w.Pass();
    EXPECT_TRUE(w.Unit(nCarrier, 1)->IsDisembarking());
    for (int i = 0; i < kTimeToOpen + kTimeToDismount; ++i)
        w.Pass();
    EXPECT_FALSE(w.Unit(nRider, 1)->IsCarried());
    for (int i = 0; i < kTimeToClose; ++i)
        w.Pass();
    EXPECT_FALSE(CarrierCap(w.Unit(nCarrier, 1))->m_bOpen);

    // The walker, whose mount time (0) is long gone, boards and stays.
    EXPECT_TRUE(w.Units().MountUnits(Selection({nWalker}, 1).get(), Selection({nCarrier}, 1).get(), w.Map(),
                                     w.Db()));
    for (int i = 0; i < kTimeToOpen + kTimeToMount; ++i)
        w.Pass();
    EXPECT_TRUE(w.Unit(nWalker, 1)->IsCarried());
    for (int i = 0; i < 30; ++i)
        w.Pass();
    EXPECT_TRUE(w.Unit(nWalker, 1)->IsCarried());
    EXPECT_FALSE(w.Unit(nCarrier, 1)->IsDisembarking());
    EXPECT_EQ(TeamCap(w.Unit(nWalker, 1))->m_timeMount.GetTotalSeconds(), 86313600);
}

TEST(KDRUnitsMount, ACarrierGivenANewPathFreesTheTeamOnItsWayIn)
{
    CMountWorld w;
    const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f);
    const int nTeam = w.Add(kTeam, 530.0f, 500.0f);
    w.StartClock();
    w.Units().MountUnits(Selection({nTeam}).get(), Selection({nCarrier}).get(), w.Map(), w.Db());
    ASSERT_TRUE(w.Unit(nTeam)->IsMounting());
    w.Unit(nCarrier)->AssignPath(600.0f, 600.0f, w.Db(), w.Map(), FALSE, 0);
    w.Pass();
    EXPECT_FALSE(w.Unit(nTeam)->IsMounting());
    EXPECT_EQ(CarrierOfTeam(w, nTeam), -99);
    EXPECT_FALSE(w.Unit(nCarrier)->IsMounting());
}

TEST(KDRUnitsMount, ADemoCarrierRunsItsCycleAcrossASavedGame)
{
    CUnitTestDatabase db;
    db.LoadDemo(true);
    CKDRGameMap map;
    demo_units::LoadDemoGround(map);
    CString errorText;
    CKDRUnits units;
    units.m_pOwnUnits = new CUnitArray;
    units.m_bOwnUnits = TRUE;
    ASSERT_TRUE(demo_units::BuildFriendlyUnits(*units.m_pOwnUnits, *db.Db(), map, errorText)) << errorText.GetString();
    int nCarrier = kUnset;
    for (int i = 0; i < units.m_pOwnUnits->GetSize(); ++i)
    {
        if (units.m_pOwnUnits->GetAt(i)->m_strName == "Carrier 31")
            nCarrier = i;
    }
    ASSERT_NE(nCarrier, kUnset);
    CTestShell& app = db.App().App();
    SetManualTime(500000);
    units.PrepareUnits(app.StartClock(), &map, db.Db());

    std::vector<std::string> seen;
    auto pass = [&]
    {
        AdvanceManualTime(1000);
        BOOL bChanged = FALSE;
        units.MoveUnitArray(0, 0, units.m_pOwnUnits, &map, db.Db(), nullptr, nullptr, kUnset, bChanged);
        const std::string text = units.GetUnit(nCarrier, 0, 0)->GetCarrierStatusText(db.Db(), &units).GetString();
        if (seen.empty() || seen.back() != text)
            seen.push_back(text);
    };
    auto carried = [&]
    {
        int n = 0;
        for (int i = 0; i < units.m_pOwnUnits->GetSize(); ++i)
            n += units.m_pOwnUnits->GetAt(i)->IsCarried() ? 1 : 0;
        return n;
    };
    const int nAboardAtStart = carried();
    ASSERT_TRUE(units.DismountUnits(Selection({nCarrier}).get(), &map, db.Db()));
    for (int i = 0; i < 25; ++i)
        pass();
    EXPECT_EQ(carried(), nAboardAtStart - 1);

    // Saved between its two teams, and opened again: the clock stops and
    // starts again after the load.
    app.StopClock();
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        units.m_pOwnUnits->Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    auto* pReopened = new CUnitArray;
    {
        CArchive ar(&file, CArchive::load);
        pReopened->Serialize(ar);
        ar.Close();
    }
    delete units.m_pOwnUnits;
    units.m_pOwnUnits = pReopened;
    pReopened->AttachVehicles(db.Db());
    pReopened->PrepareUnits(app.StartClock(), &map, db.Db());
    for (int i = 0; i < 25; ++i)
        pass();
    EXPECT_EQ(carried(), nAboardAtStart - 2);
    const std::vector<std::string> expected = {
        "- Carrier contains personnel\r\n- Carrier is opening to allow personnel to disembark\r\n",
        "- Carrier contains personnel\r\n- All personnel are dismembarking from this carrier\r\n",
        "- Carrier empty\r\n- Carrier is closing\r\n",
        "- Carrier empty\r\n- Carrier is closed\r\n",
    };
    EXPECT_EQ(seen, expected);
}

TEST(KDRUnitsMount, ACarrierToldToDismountOnContactLetsItsTeamsOutWhenFiredOn)
{
    for (BOOL bOnContact : {TRUE, FALSE})
    {
        CMountWorld w;
        const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f);
        const int nTeam = w.Add(kTeam, 1.0f, 1.0f);
        w.Aboard(nTeam, nCarrier);
        CUnit* pCarrier = w.Unit(nCarrier);
        w.StartClock();
        // On the move when the fire comes.
        pCarrier->m_pPath->AddNode(500.0f, 900.0f);
        pCarrier->ClearStop(w.Db(), TRUE);
        ASSERT_TRUE(pCarrier->SetOrderState(UNIT_ORDER_DISMOUNT_ON_CONTACT, w.Db(), bOnContact, !bOnContact));
        EXPECT_EQ(pCarrier->IsDismountOnContact(), bOnContact);
        CVehicle* pShooter = w.Db()->GetVehicle(kTank);
        pCarrier->ReactToFire(pShooter, w.Db()->GetVehicle(kCarrier), w.Db(), 0, 100);
        EXPECT_EQ(pCarrier->IsDisembarking(), bOnContact);
        EXPECT_EQ(pCarrier->m_bStopped, bOnContact);
        if (!bOnContact)
            continue;
        // Fired on again while they get out: the unload goes on as it was.
        for (int i = 0; i < 3; ++i)
            w.Pass();
        const int nLeft = CarrierCap(pCarrier)->m_nRampLeft;
        pCarrier->ReactToFire(pShooter, w.Db()->GetVehicle(kCarrier), w.Db(), 0, 100);
        EXPECT_EQ(CarrierCap(pCarrier)->m_nRampLeft, nLeft);
        int nSeconds = 3;
        while (nSeconds < 60 && w.Unit(nTeam)->IsCarried())
        {
            w.Pass();
            ++nSeconds;
        }
        EXPECT_EQ(nSeconds, kTimeToOpen + kTimeToDismount);
        EXPECT_NEAR(std::hypot(w.Unit(nTeam)->m_fX - pCarrier->m_fX, w.Unit(nTeam)->m_fY - pCarrier->m_fY), 30.0f,
                    1e-3);
    }
}

namespace
{
// Keeps what would go to the peer.
class CKeptSession : public CMultiplayerSession
{
public:
    int SendGameMessage(const void* pPayload, int nLength, DWORD dwType, DWORD, const CString&) override
    {
        const BYTE* p = static_cast<const BYTE*>(pPayload);
        m_sent.emplace_back(dwType, std::vector<BYTE>(p, p + nLength));
        return 1;
    }
    std::vector<std::pair<DWORD, std::vector<BYTE>>> m_sent;
};

// The destroyed record naming the peer's own unit of that index.
std::vector<BYTE> DestroyedRecord(int nIndex)
{
    CNetUpdateUnitDestroyed record;
    record.m_nIndex = nIndex;
    record.m_nKind = 0;
    int nSize = 0;
    const BYTE* p = record.Pack(nSize);
    return std::vector<BYTE>(p, p + nSize);
}
}  // namespace

// A carrier with a team that rode in it when the mission opened; the
// carrier dies on the move. On its owner's copy the team dies with it
// when still aboard, and the peer hears of each loss. On the peer's copy
// the carrier still lists the team it had at the start, whatever the team
// did since: the team lives or dies there only on its owner's word.
TEST(KDRUnitsMount, InANetworkedGameATeamDiesWithItsCarrierOnlyOnItsOwnersWord)
{
    struct CCase
    {
        const char* name;
        int nKind;             // of the carrier and the team on this copy
        BOOL bTeamGotOut;      // on the owner's copy, before the carrier died
        BOOL bTeamDiesWithIt;  // on this copy, when the carrier dies
    } cases[] = {
        {"own carrier, team aboard", 0, FALSE, TRUE},
        {"peer's carrier, team out", 1, TRUE, FALSE},
        {"peer's carrier, team aboard", 1, FALSE, FALSE},
    };
    for (const CCase& c : cases)
    {
        CMountWorld w;
        CKeptSession session;
        w.App().m_bMultiplayer = TRUE;
        w.App().m_pSession = &session;
        const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f, c.nKind);
        const int nTeam = w.Add(kTeam, 1.0f, 1.0f, c.nKind);
        w.Aboard(nTeam, nCarrier, c.nKind);
        w.Units().RebuildGlobalMap();
        CGlobalMap* pMap = w.Units().GetGlobalMap();
        if (c.nKind != 0)
        {
            // The peer names its units as its own (kind 0).
            pMap->RemoveAll();
            for (int i : {nCarrier, nTeam})
                pMap->Add(new CGlobalIndex(i, 0, 0, i, 0, c.nKind));
        }
        w.StartClock();
        CUnit* pCarrier = w.Unit(nCarrier, c.nKind);
        CUnit* pTeam = w.Unit(nTeam, c.nKind);
        // On the move: a halted carrier's teams are let go before it dies.
        pCarrier->m_pPath->AddNode(500.0f, 900.0f);
        pCarrier->ClearStop(w.Db(), TRUE);
        ASSERT_FALSE(pCarrier->IsStoppedByOrder()) << c.name;

        if (c.nKind == 0)
        {
            ASSERT_TRUE(pTeam->IsCarried()) << c.name;
            pCarrier->Destroy(nCarrier, 0, &w.Units(), w.Db());
        }
        else
        {
            // The owner's picture of the two, as its records bring it.
            CUnitArray owner;
            CGlobalMap ownerMap;
            for (int i : {nCarrier, nTeam})
            {
                auto* pUnit = new CUnit(w.Db(), i == nCarrier ? kCarrier : kTeam);
                pUnit->m_fX = 500.0f;
                pUnit->m_fY = i == nCarrier ? 500.0f : 530.0f;
                pUnit->m_bStopped = FALSE;
                owner.Add(pUnit);
                ownerMap.Add(new CGlobalIndex(i, 0, 0, i, 0, 0));
            }
            if (!c.bTeamGotOut)
            {
                TeamCap(owner.GetAt(nTeam))->m_nCarrierUnit = nCarrier;
                CarrierCap(owner.GetAt(nCarrier))->m_pPassengers->Add(new CCarriedUnit(nTeam, 0, 0));
            }
            CNetUpdateUnits update;
            update.Capture(&owner, 0, 0, 0, &ownerMap);
            int nSize = 0;
            const BYTE* pRecord = update.Pack(nSize);
            ASSERT_EQ(w.Units().CaptureUnitsUpdate(pRecord, nSize, w.Map(), w.Db()), 1) << c.name;
            w.Units().ApplyNetUpdates(w.Map(), w.Db());
            ASSERT_EQ(pTeam->IsCarried(), !c.bTeamGotOut) << c.name;
            // The carrier the owner holds empty is empty here too.
            ASSERT_EQ(CarrierCap(pCarrier)->m_pPassengers->GetSize(), c.bTeamGotOut ? 0 : 1) << c.name;
            ASSERT_FALSE(pCarrier->CanMountOrDismount(w.Db(), 0, FALSE)) << c.name;
            const std::vector<BYTE> record = DestroyedRecord(nCarrier);
            ASSERT_EQ(w.Units().ReceiveUnitDestroyed(record.data(), static_cast<int>(record.size()), w.Map(), w.Db()),
                      1)
                << c.name;
        }
        EXPECT_TRUE(pCarrier->m_bDestroyed) << c.name;
        EXPECT_EQ(pTeam->m_bDestroyed, c.bTeamDiesWithIt) << c.name;
        // Only the owner tells, once for each unit it lost.
        EXPECT_EQ(session.m_sent.size(), c.nKind == 0 ? (c.bTeamDiesWithIt ? 2u : 1u) : 0u) << c.name;
        if (c.nKind != 0 && !c.bTeamGotOut)
        {
            const std::vector<BYTE> record = DestroyedRecord(nTeam);
            w.Units().ReceiveUnitDestroyed(record.data(), static_cast<int>(record.size()), w.Map(), w.Db());
            EXPECT_TRUE(pTeam->m_bDestroyed) << c.name;
        }
        w.App().m_pSession = nullptr;
        w.App().m_bMultiplayer = FALSE;
    }
}

// The player of the opposing side takes the opposing array as its own and
// gives its own to the other side. Each carrier of both still listed its
// teams under the kind they had in the file: once the arrays had changed
// sides, the player's carrier that died took the other side's units of the
// same indices with it. Then the change of side set every team on foot.
// Each carrier now names its own team where it stands after the swap, the
// team names it back, and only the player's team dies with his carrier.
TEST(KDRUnitsMount, ACarrierOfAnArrayThatChangesSidesNamesNoUnitOfTheOtherSide)
{
    CMountWorld w;
    CKeptSession session;
    w.App().m_bMultiplayer = TRUE;
    w.App().m_pSession = &session;
    w.App().m_bPlayEnemySide = TRUE;
    for (int nKind : {0, 1})
    {
        const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f + 100.0f * nKind, nKind);
        const int nTeam = w.Add(kTeam, 1.0f, 1.0f, nKind);
        w.Aboard(nTeam, nCarrier, nKind);
    }
    CUnit* pTheirCarrier = w.Unit(0, 0);
    CUnit* pTheirTeam = w.Unit(1, 0);
    CUnit* pMyCarrier = w.Unit(0, 1);
    CUnit* pMyTeam = w.Unit(1, 1);
    w.Units().FixUpAfterOpen(w.Db(), w.Map());
    ASSERT_EQ(w.Unit(0, 0), pMyCarrier);
    ASSERT_EQ(w.Unit(0, 1), pTheirCarrier);
    for (auto [pCarrier, pTeam] : {std::pair{pMyCarrier, pMyTeam}, std::pair{pTheirCarrier, pTheirTeam}})
    {
        const int nKind = pCarrier == pMyCarrier ? 0 : 1;
        ASSERT_EQ(CarrierCap(pCarrier)->m_pPassengers->GetSize(), 1) << nKind;
        const CCarriedUnit* pRecord = CarrierCap(pCarrier)->m_pPassengers->GetAt(0);
        EXPECT_EQ(pRecord->m_nKind, nKind);
        EXPECT_EQ(w.Units().GetUnit(pRecord->m_nUnit, pRecord->m_nArray, pRecord->m_nKind), pTeam) << nKind;
        EXPECT_TRUE(pTeam->IsCarried()) << nKind;
        const CUCapDismount* pDismount = TeamCap(pTeam);
        EXPECT_EQ(w.Units().GetUnit(pDismount->m_nCarrierUnit, pDismount->m_nCarrierArray, pDismount->m_nCarrierKind),
                  pCarrier)
            << nKind;
    }
    w.StartClock();
    pMyCarrier->Destroy(0, 0, &w.Units(), w.Db());
    EXPECT_TRUE(pMyTeam->m_bDestroyed);
    EXPECT_FALSE(pTheirCarrier->m_bDestroyed);
    EXPECT_FALSE(pTheirTeam->m_bDestroyed);
    w.App().m_bPlayEnemySide = FALSE;
    w.App().m_pSession = nullptr;
    w.App().m_bMultiplayer = FALSE;
}

namespace
{
// A unit of the type in array nArray of kind 1 or 2, the kind's list made
// as needed; its index there.
int AddInArray(CMountWorld& w, VehicleType type, int nKind, int nArray, const char* name)
{
    CKDRUnits& units = w.Units();
    TypedObArray<CUnitArray>*& pList = nKind == 1 ? units.m_pOpposingArrays : units.m_pNeutralArrays;
    if (pList == nullptr)
        pList = new TypedObArray<CUnitArray>;
    (nKind == 1 ? units.m_bOpposingUnits : units.m_bNeutralUnits) = TRUE;
    while (pList->GetSize() <= nArray)
    {
        auto* pArray = new CUnitArray;
        pArray->SetSide(nKind);
        pList->Add(pArray);
    }
    auto* pUnit = new CUnit(w.Db(), type);
    pUnit->m_strName = name;
    pUnit->SetSide(nKind);
    pUnit->AssignPath(500.0f, 500.0f, w.Db(), w.Map(), FALSE, 0);
    pUnit->m_bStopped = TRUE;
    return pList->GetAt(nArray)->Add(pUnit);
}

// The team rides in the carrier of its array (or, bOut, has got out of it
// and keeps it), as a unit file holds it.
void Ride(CMountWorld& w, int nTeam, int nCarrier, int nKind, int nArray, BOOL bOut = FALSE)
{
    CUCapDismount* pTeam = TeamCap(w.Units().GetUnit(nTeam, nArray, nKind));
    pTeam->m_nCarrierUnit = nCarrier;
    pTeam->m_nCarrierArray = nArray;
    pTeam->m_nCarrierKind = nKind;
    pTeam->m_bDismounted = bOut;
    if (!bOut)
        CarrierCap(w.Units().GetUnit(nCarrier, nArray, nKind))
            ->m_pPassengers->Add(new CCarriedUnit(nTeam, nArray, nKind));
}

// Who rides with whom, by kind and name and checked both ways, sorted:
// "kind:carrier>team,team" for a carrier with teams in its list, a team
// that does not ride or does not name that carrier back marked "?";
// "kind:team(out of carrier)" for a team on foot that keeps its carrier;
// "kind:team(names carrier)" for a team riding in a carrier whose list
// leaves it out.
std::string Rides(const CKDRUnits& units)
{
    const auto nameOf = [](const CUnit* pUnit)
    { return pUnit != nullptr ? std::string(pUnit->m_strName.GetString()) : std::string("(none)"); };
    std::vector<std::string> items;
    for (int nKind : {0, 1, 2})
    {
        for (int a = 0; a < units.GetArrayCount(nKind); ++a)
        {
            int nArray = a;
            const CUnitArray* pArray = const_cast<CKDRUnits&>(units).GetArrayOfKind(nKind, nArray);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            {
                CUnit* pUnit = pArray->GetAt(i);
                const std::string prefix = std::to_string(nKind) + ":" + nameOf(pUnit);
                if (CUCapPersonnelCarrier* pCarrier = CarrierCap(pUnit);
                    pCarrier != nullptr && pCarrier->m_pPassengers->GetSize() > 0)
                {
                    std::string item = prefix + ">";
                    for (int k = 0; k < pCarrier->m_pPassengers->GetSize(); ++k)
                    {
                        const CCarriedUnit* pRecord = pCarrier->m_pPassengers->GetAt(k);
                        CUnit* pTeam = units.GetUnit(pRecord->m_nUnit, pRecord->m_nArray, pRecord->m_nKind);
                        const CUCapDismount* pBack = pTeam != nullptr ? TeamCap(pTeam) : nullptr;
                        const BOOL bBack = pBack != nullptr && pTeam->IsCarried() &&
                                           units.GetUnit(pBack->m_nCarrierUnit, pBack->m_nCarrierArray,
                                                         pBack->m_nCarrierKind) == pUnit;
                        item += (k > 0 ? "," : "") + nameOf(pTeam) + (bBack ? "" : "?");
                    }
                    items.push_back(item);
                }
                const CUCapDismount* pTeam = TeamCap(pUnit);
                if (pTeam == nullptr || !pTeam->HasCarrier())
                    continue;
                CUnit* pRide = units.GetUnit(pTeam->m_nCarrierUnit, pTeam->m_nCarrierArray, pTeam->m_nCarrierKind);
                if (pTeam->m_bDismounted)
                {
                    items.push_back(prefix + "(out of " + nameOf(pRide) + ")");
                    continue;
                }
                BOOL bListed = FALSE;
                const CUCapPersonnelCarrier* pRideCap = pRide != nullptr ? CarrierCap(pRide) : nullptr;
                for (int k = 0; pRideCap != nullptr && k < pRideCap->m_pPassengers->GetSize(); ++k)
                {
                    const CCarriedUnit* pRecord = pRideCap->m_pPassengers->GetAt(k);
                    bListed = bListed || units.GetUnit(pRecord->m_nUnit, pRecord->m_nArray, pRecord->m_nKind) == pUnit;
                }
                if (!bListed)
                    items.push_back(prefix + "(names " + nameOf(pRide) + ")");
            }
        }
    }
    std::sort(items.begin(), items.end());
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : " ") + item;
    return text;
}

// The scenario's three sides with carriers in several arrays: the own
// side's carrier with a team aboard and one that got out, the opposing
// side's two carriers in two arrays (the second's team before it), and a
// neutral carrier.
void OpenThreeSides(CMountWorld& w)
{
    const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f, 0, "F Carrier");
    w.Aboard(w.Add(kTeam, 500.0f, 500.0f, 0, "F Team"), nCarrier);
    Ride(w, w.Add(kTeam, 530.0f, 500.0f, 0, "F Walker"), nCarrier, 0, 0, TRUE);
    AddInArray(w, kArmoured, 1, 0, "E Tank");
    const int nFirst = AddInArray(w, kCarrier, 1, 0, "E Carrier 1");
    Ride(w, AddInArray(w, kTeam, 1, 0, "E Team 1"), nFirst, 1, 0);
    const int nTeam = AddInArray(w, kTeam, 1, 1, "E Team 2");
    Ride(w, nTeam, AddInArray(w, kCarrier, 1, 1, "E Carrier 2"), 1, 1);
    const int nNeutral = AddInArray(w, kCarrier, 2, 0, "N Carrier");
    Ride(w, AddInArray(w, kTeam, 2, 0, "N Team"), nNeutral, 2, 0);
    for (int nKind : {0, 1, 2})
    {
        w.Units().m_pHierarchy[nKind] = new CHierarchyArray;
        w.Units().m_pHierarchy[nKind]->SetSide(nKind);
        w.Units().m_bHierarchy[nKind] = TRUE;
    }
}
}  // namespace

// Whichever program opens the scenario, every array merged and every side
// swapped, each team rides on in its carrier (or stays out of it) under
// the addresses both now have, and a game saved then reopens so.
TEST(KDRUnitsMount, TeamsRideOnWithTheirCarriersWhereverTheOpeningPutsThemAndAcrossASavedGame)
{
    struct SCase
    {
        const char* name;
        BOOL bEnemySide;
        BOOL bOwnToNeutral;
        char cOwn;  // the kinds the scenario's sides end in
        char cOpposing;
        char cNeutral;
    } cases[] = {
        {"the scenario's own side", FALSE, FALSE, '0', '1', '0'},
        {"the opposing side", TRUE, FALSE, '1', '0', '1'},
        {"a team-mate waiting for units", FALSE, TRUE, '2', '1', '2'},
    };
    for (const SCase& c : cases)
    {
        CMountWorld w;
        CKeptSession session;
        w.App().m_bMultiplayer = TRUE;
        w.App().m_pSession = &session;
        w.App().m_bPlayEnemySide = c.bEnemySide;
        OpenThreeSides(w);
        const std::string own(1, c.cOwn);
        const std::string opposing(1, c.cOpposing);
        const std::string neutral(1, c.cNeutral);
        std::vector<std::string> want = {own + ":F Carrier>F Team", own + ":F Walker(out of F Carrier)",
                                         opposing + ":E Carrier 1>E Team 1", opposing + ":E Carrier 2>E Team 2",
                                         neutral + ":N Carrier>N Team"};
        std::sort(want.begin(), want.end());
        std::string expected;
        for (const std::string& item : want)
            expected += (expected.empty() ? "" : " ") + item;

        w.Units().FixUpAfterOpen(w.Db(), w.Map(), c.bOwnToNeutral);
        EXPECT_EQ(Rides(w.Units()), expected) << c.name;

        CKDRUnits reopened;
        const std::vector<BYTE> saved = StoredState(w.Units());
        {
            CMemFile file(saved.data(), static_cast<UINT>(saved.size()));
            CArchive ar(&file, CArchive::load);
            reopened.SerializeState(ar);
        }
        EXPECT_EQ(Rides(reopened), expected) << c.name;
        w.App().m_bPlayEnemySide = FALSE;
        w.App().m_pSession = nullptr;
        w.App().m_bMultiplayer = FALSE;
    }
}

// A team gets out at its mount time only when the computer moves it: the
// player lets his own teams out himself, whichever side he plays, and a
// time of 0 is no time, so the scenario's own side, which keeps none,
// stays aboard also when the computer moves it for a player of the other
// side. Each team rides a carrier of its own.
TEST(KDRUnitsMount, OnlyTheComputersTeamsGetOutAtTheirMountTimeAndATimeOf0IsNone)
{
    struct STeam
    {
        const char* name;
        int nScenarioSide;
        LONG nMountTime;
        bool bOutPlayingOwnSide;
        bool bOutPlayingEnemySide;
    } teams[] = {
        {"own side, no time", 0, 0, false, false},
        {"own side, timed", 0, 10, false, true},
        {"opposing side, timed", 1, 10, true, false},
        {"opposing side, no time", 1, 0, false, false},
    };
    for (const BOOL bEnemySide : {FALSE, TRUE})
    {
        CMountWorld w;
        // A game from the opposing side played alone: no session, every
        // side moves here.
        w.App().m_bMultiplayer = TRUE;
        w.App().m_bPlayEnemySide = bEnemySide;
        std::vector<CUnit*> riders;
        const auto RowY = [](size_t nRow) { return 500.0f + 100.0f * static_cast<float>(nRow); };
        for (const STeam& t : teams)
        {
            const int nCarrier = w.Add(kCarrier, 500.0f, RowY(riders.size()), t.nScenarioSide, "Carrier");
            const int nTeam = w.Add(kTeam, 500.0f, RowY(riders.size()), t.nScenarioSide, t.name);
            w.Aboard(nTeam, nCarrier, t.nScenarioSide);
            TeamCap(w.Unit(nTeam, t.nScenarioSide))->m_timeMount = CTimeSpan(t.nMountTime);
            riders.push_back(w.Unit(nTeam, t.nScenarioSide));
        }
        w.Units().FixUpAfterOpen(w.Db(), w.Map());
        ASSERT_EQ(riders[2]->m_nSide, bEnemySide ? 0 : 1);
        w.StartClock();
        for (int i = 0; i < 11 + kTimeToOpen + kTimeToDismount + 60; ++i)
            w.Pass();
        for (size_t k = 0; k < std::size(teams); ++k)
        {
            const bool bOut = bEnemySide ? teams[k].bOutPlayingEnemySide : teams[k].bOutPlayingOwnSide;
            EXPECT_EQ(riders[k]->IsCarried() == FALSE, bOut)
                << teams[k].name << (bEnemySide ? ", playing the enemy side" : ", playing the own side");
        }
        w.App().m_bPlayEnemySide = FALSE;
        w.App().m_bMultiplayer = FALSE;
    }
}

namespace
{
// The captain's and the team-mate's copies of one scenario: the own units
// Tank, Carrier, Team A and Team B (both aboard), and the opponent's X.
// The captain commands them; the team-mate holds them as neutral units
// until they are passed to him.
void OpenTeamScenario(CMountWorld& w, CKeptSession& session, BOOL bTeamMate)
{
    w.App().m_bMultiplayer = TRUE;
    w.App().m_pSession = &session;
    session.m_bStarted = TRUE;
    // Alice captains; Bob is her team-mate.
    session.m_strScreenName = bTeamMate ? "Bob" : "Alice";
    session.m_bTeamCaptain = bTeamMate ? FALSE : TRUE;
    session.m_strCaptainName = "Alice";
    session.m_astrTeamMates.Add(bTeamMate ? "Alice" : "Bob");
    w.Add(kArmoured, 400.0f, 500.0f, 0, "Tank");
    const int nCarrier = w.Add(kCarrier, 500.0f, 500.0f, 0, "Carrier");
    w.Aboard(w.Add(kTeam, 500.0f, 500.0f, 0, "Team A"), nCarrier);
    w.Aboard(w.Add(kTeam, 500.0f, 500.0f, 0, "Team B"), nCarrier);
    w.Add(kArmoured, 900.0f, 500.0f, 1, "X");
    w.Units().FixUpAfterOpen(w.Db(), w.Map(), bTeamMate);
}
}  // namespace

// A carrier passed to a team-mate takes its teams with it: on the captain's
// copy they leave together, and on the team-mate's, whose picture of them
// came from the captain's units record, the carrier arrives with its teams
// aboard under their new addresses, and they die with it. A team passed
// without its carrier parts from it on both copies.
TEST(KDRUnitsMount, ALoadedCarrierPassedToATeamMateArrivesLoaded)
{
    struct SCase
    {
        const char* name;
        int nPassed;
        const char* giver;
        const char* mate;
    } cases[] = {
        {"the carrier", 1, "2:Carrier>Team A,Team B", "0:Carrier>Team A,Team B"},
        {"a team alone", 2, "0:Carrier>Team B", "2:Carrier>Team B"},
    };
    for (const SCase& c : cases)
    {
        std::vector<std::pair<DWORD, std::vector<BYTE>>> sent;
        {
            CMountWorld giver;
            CKeptSession session;
            OpenTeamScenario(giver, session, FALSE);
            ASSERT_EQ(giver.Units().PassUnits(Selection({c.nPassed}).get(), 0, giver.Map(), giver.Db()), 1) << c.name;
            EXPECT_EQ(Rides(giver.Units()), c.giver) << c.name;
            sent = session.m_sent;
            giver.App().m_pSession = nullptr;
            giver.App().m_bMultiplayer = FALSE;
        }
        // The units record, who rides where, the hand-over told to the
        // side, then the hand-over.
        ASSERT_EQ(sent.size(), 4u) << c.name;
        ASSERT_EQ(sent[0].first, NETUPDATE_UNITS) << c.name;
        ASSERT_EQ(sent[1].first, NETUPDATE_CARRIED) << c.name;
        ASSERT_EQ(sent[2].first, NETUPDATE_HOLDERS) << c.name;
        ASSERT_EQ(sent[3].first, NETUPDATE_HANDOVER) << c.name;

        CMountWorld mate;
        CKeptSession session;
        OpenTeamScenario(mate, session, TRUE);
        ASSERT_EQ(mate.Units().CaptureUnitsUpdate(sent[0].second.data(), static_cast<int>(sent[0].second.size()),
                                                  mate.Map(), mate.Db()),
                  1)
            << c.name;
        ASSERT_EQ(mate.Units().ReceiveCarriedTeams(sent[1].second.data(), static_cast<int>(sent[1].second.size()),
                                                    mate.Db()),
                  1)
            << c.name;
        ASSERT_GE(mate.Units().ReceivePassedUnitsMessage(sent[3].second.data(), static_cast<int>(sent[3].second.size()),
                                                         mate.Db()),
                  1)
            << c.name;
        EXPECT_EQ(Rides(mate.Units()), c.mate) << c.name;
        if (c.nPassed == 1)
        {
            CUnit* pCarrier = mate.Unit(0, 0);
            ASSERT_NE(pCarrier, nullptr);
            mate.StartClock();
            pCarrier->Destroy(0, 0, &mate.Units(), mate.Db());
            for (int i = 1; i <= 2; ++i)
                EXPECT_TRUE(mate.Unit(i, 0)->m_bDestroyed) << mate.Unit(i, 0)->m_strName.GetString();
        }
        mate.App().m_pSession = nullptr;
        mate.App().m_bMultiplayer = FALSE;
    }
}

namespace
{
// The copy's shell serves the units component while the object lives: each
// of the three copies below has its own, as each program has.
class CActingAs
{
public:
    explicit CActingAs(CMountWorld& w) : m_set{&w.App(), &w.App(), &w.App(), &w.App()}, m_previous(InstallServiceSet(m_set))
    {
    }
    ~CActingAs() { RestoreServiceSet(m_set, m_previous); }
    CActingAs(const CActingAs&) = delete;
    CActingAs& operator=(const CActingAs&) = delete;

private:
    CServiceSet m_set;
    CServiceSet m_previous;
};

enum class ETeamRole
{
    kCaptain,
    kTeamMate,
    kOpponent
};

// One copy of a team game: the scenario's own side has a Carrier, empty,
// and Team A on foot beside it; the opposing side has X, far off. The
// captain commands the own side; the team-mate holds it as neutral units;
// the opponent plays the opposing side.
void OpenTeamCopy(CMountWorld& w, CKeptSession& session, ETeamRole role)
{
    CActingAs acting(w);
    w.App().m_bMultiplayer = TRUE;
    w.App().m_pSession = &session;
    w.App().m_bPlayEnemySide = role == ETeamRole::kOpponent ? TRUE : FALSE;
    session.m_bStarted = TRUE;
    // Alice captains; Bob is her team-mate.
    session.m_strScreenName = role == ETeamRole::kCaptain ? "Alice" : "Bob";
    session.m_bTeamCaptain = role == ETeamRole::kCaptain ? TRUE : FALSE;
    session.m_strCaptainName = "Alice";
    session.m_astrTeamMates.Add(role == ETeamRole::kCaptain ? "Bob" : "Alice");
    w.Add(kCarrier, 500.0f, 500.0f, 0, "Carrier");
    w.Add(kTeam, 560.0f, 500.0f, 0, "Team A");
    w.Add(kTank, 1500.0f, 1500.0f, 1, "X");
    w.Units().FixUpAfterOpen(w.Db(), w.Map(), role == ETeamRole::kTeamMate);
    w.StartClock();
}

// Where the unit of that name stands on the copy, any kind.
bool FindNamed(CMountWorld& w, const char* name, int& nUnit, int& nArray, int& nKind)
{
    for (nKind = 0; nKind < 3; ++nKind)
    {
        for (int a = 0; a < w.Units().GetArrayCount(nKind); ++a)
        {
            nArray = a;
            CUnitArray* pArray = w.Units().GetArrayOfKind(nKind, nArray);
            for (nUnit = 0; pArray != nullptr && nUnit < pArray->GetSize(); ++nUnit)
            {
                if (pArray->GetAt(nUnit)->m_strName == name)
                {
                    nArray = a;
                    return true;
                }
            }
        }
    }
    return false;
}

CUnit* Named(CMountWorld& w, const char* name)
{
    int nUnit = 0, nArray = 0, nKind = 0;
    return FindNamed(w, name, nUnit, nArray, nKind) ? w.Units().GetUnit(nUnit, nArray, nKind) : nullptr;
}

// The copy's picture of the carrier and the team: the carrier's kind, its
// place in whole metres and the teams its list names; then the team,
// aboard or on foot with its place.
std::string TeamPicture(CMountWorld& w)
{
    int nUnit = 0, nArray = 0, nKind = 0;
    if (!FindNamed(w, "Carrier", nUnit, nArray, nKind))
        return "no carrier";
    const CUnit* pCarrier = w.Units().GetUnit(nUnit, nArray, nKind);
    char text[160];
    std::snprintf(text, sizeof text, "%d:Carrier@%.0f,%.0f>", nKind, pCarrier->m_fX, pCarrier->m_fY);
    std::string picture = text;
    const CUCapPersonnelCarrier* pList = CarrierCap(const_cast<CUnit*>(pCarrier));
    for (int k = 0; k < pList->m_pPassengers->GetSize(); ++k)
    {
        const CCarriedUnit* pRecord = pList->m_pPassengers->GetAt(k);
        const CUnit* pTeam = w.Units().GetUnit(pRecord->m_nUnit, pRecord->m_nArray, pRecord->m_nKind);
        picture += (k > 0 ? "," : "") + std::string(pTeam != nullptr ? pTeam->m_strName.GetString() : "(none)");
    }
    const CUnit* pTeam = Named(w, "Team A");
    if (pTeam == nullptr)
        return picture + " no team";
    if (pTeam->IsCarried())
        return picture + " Team A aboard";
    std::snprintf(text, sizeof text, " Team A on foot@%.0f,%.0f", pTeam->m_fX, pTeam->m_fY);
    return picture + text;
}

// What one copy sent since it was last asked, taken by another copy as its
// session hands the records on: a units record kept and applied by the
// next pass, a carried-teams record at once, a hand-over only by the
// team-mate it went to.
void Deliver(CKeptSession& from, std::initializer_list<std::pair<CMountWorld*, bool>> to)
{
    for (const auto& [pTo, bTeamMate] : to)
    {
        CActingAs acting(*pTo);
        for (const auto& [dwType, bytes] : from.m_sent)
        {
            const int nSize = static_cast<int>(bytes.size());
            if (dwType == NETUPDATE_UNITS)
            {
                EXPECT_EQ(pTo->Units().CaptureUnitsUpdate(bytes.data(), nSize, pTo->Map(), pTo->Db()), 1);
                pTo->Units().ApplyNetUpdates(pTo->Map(), pTo->Db());
            }
            else if (dwType == NETUPDATE_CARRIED)
            {
                EXPECT_EQ(pTo->Units().ReceiveCarriedTeams(bytes.data(), nSize, pTo->Db()), 1);
            }
            else if (dwType == NETUPDATE_HANDOVER && bTeamMate)
            {
                EXPECT_GE(pTo->Units().ReceivePassedUnitsMessage(bytes.data(), nSize, pTo->Db()), 1);
            }
        }
    }
    from.m_sent.clear();
}

// Passes of the copy until the check holds; false when it did not within
// the bound.
template <class TCheck> bool PassUntil(CMountWorld& w, TCheck check, int nPasses = 200)
{
    CActingAs acting(w);
    for (int i = 0; i < nPasses && !check(); ++i)
        w.Pass();
    return check();
}
}  // namespace

// A team the captain boards in play rides in its carrier on every copy: the
// team-mate's and the opponent's pictures of the carrier name it as the
// captain's does. Passed to the team-mate, the carrier arrives with the
// team aboard at its place on every copy, under its new owner; the
// team-mate orders the team out, and every copy shows it on foot there.
TEST(KDRUnitsMount, ATeamBoardedInPlayRidesOnEveryCopyAndArrivesAboardWithItsPassedCarrier)
{
    CMountWorld captain;
    CMountWorld mate;
    CMountWorld opponent;
    CKeptSession captainLink;
    CKeptSession mateLink;
    CKeptSession opponentLink;
    OpenTeamCopy(captain, captainLink, ETeamRole::kCaptain);
    OpenTeamCopy(mate, mateLink, ETeamRole::kTeamMate);
    OpenTeamCopy(opponent, opponentLink, ETeamRole::kOpponent);
    ASSERT_EQ(TeamPicture(captain), "0:Carrier@500,500> Team A on foot@560,500");
    ASSERT_EQ(TeamPicture(mate), "2:Carrier@500,500> Team A on foot@560,500");
    ASSERT_EQ(TeamPicture(opponent), "1:Carrier@500,500> Team A on foot@560,500");

    // The captain boards the team, then drives the carrier north.
    CUnit* pCarrier = Named(captain, "Carrier");
    CUnit* pTeam = Named(captain, "Team A");
    {
        CActingAs acting(captain);
        ASSERT_TRUE(captain.Units().MountUnits(Selection({1}).get(), Selection({0}).get(), captain.Map(),
                                               captain.Db()));
    }
    ASSERT_TRUE(PassUntil(captain, [&] { return pTeam->IsCarried() && !pCarrier->IsMounting(); }))
        << TeamPicture(captain);
    pCarrier->m_pPath->GetAt(pCarrier->m_pPath->AddNode(500.0f, 800.0f))->SetStartTime(FALSE, CTimeSpan(0));
    {
        CActingAs acting(captain);
        pCarrier->ClearStop(captain.Db(), TRUE);
    }
    ASSERT_TRUE(PassUntil(captain, [&] { return pCarrier->IsStoppedByOrder() && pCarrier->m_fY > 700.0f; }))
        << TeamPicture(captain);
    {
        CActingAs acting(captain);
        captain.Units().SendChangedUnitsUpdate(TRUE);
    }
    ASSERT_EQ(captainLink.m_sent.size(), 2u);
    EXPECT_EQ(captainLink.m_sent[1].first, NETUPDATE_CARRIED);
    Deliver(captainLink, {{&mate, false}, {&opponent, false}});
    EXPECT_EQ(TeamPicture(captain), "0:Carrier@500,800>Team A Team A aboard");
    EXPECT_EQ(TeamPicture(mate), "2:Carrier@500,800>Team A Team A aboard");
    EXPECT_EQ(TeamPicture(opponent), "1:Carrier@500,800>Team A Team A aboard");

    // Passed to the team-mate: the carrier arrives loaded.
    {
        CActingAs acting(captain);
        ASSERT_EQ(captain.Units().PassUnits(Selection({0}).get(), 0, captain.Map(), captain.Db()), 1);
    }
    Deliver(captainLink, {{&mate, true}, {&opponent, false}});
    EXPECT_EQ(TeamPicture(captain), "2:Carrier@500,800>Team A Team A aboard");
    EXPECT_EQ(TeamPicture(mate), "0:Carrier@500,800>Team A Team A aboard");
    EXPECT_EQ(TeamPicture(opponent), "1:Carrier@500,800>Team A Team A aboard");
    // On its new owner's copy the team names its carrier back.
    CUnit* pMatesCarrier = Named(mate, "Carrier");
    CUnit* pMatesTeam = Named(mate, "Team A");
    ASSERT_NE(pMatesTeam, nullptr);
    const CUCapDismount* pBack = TeamCap(pMatesTeam);
    EXPECT_EQ(mate.Units().GetUnit(pBack->m_nCarrierUnit, pBack->m_nCarrierArray, pBack->m_nCarrierKind),
              pMatesCarrier);

    // The team-mate orders the team out; every copy shows it on foot there.
    int nCarrier = 0, nArray = 0, nKind = 0;
    ASSERT_TRUE(FindNamed(mate, "Carrier", nCarrier, nArray, nKind));
    ASSERT_EQ(nKind, 0);
    {
        CActingAs acting(mate);
        ASSERT_TRUE(mate.Units().DismountUnits(Selection({nCarrier}).get(), mate.Map(), mate.Db()));
    }
    ASSERT_TRUE(PassUntil(mate, [&] { return !pMatesTeam->IsCarried(); })) << TeamPicture(mate);
    {
        CActingAs acting(mate);
        mate.Units().SendChangedUnitsUpdate(TRUE);
    }
    Deliver(mateLink, {{&captain, false}, {&opponent, false}});
    const std::string out = TeamPicture(mate);
    EXPECT_NE(out.find("0:Carrier@500,800> Team A on foot@"), std::string::npos) << out;
    EXPECT_LE(std::hypot(pMatesTeam->m_fX - 500.0f, pMatesTeam->m_fY - 800.0f), 31.0f) << out;
    EXPECT_EQ(TeamPicture(captain), "2" + out.substr(1));
    EXPECT_EQ(TeamPicture(opponent), "1" + out.substr(1));

    for (CMountWorld* pWorld : {&captain, &mate, &opponent})
    {
        pWorld->App().m_pSession = nullptr;
        pWorld->App().m_bMultiplayer = FALSE;
        pWorld->App().m_bPlayEnemySide = FALSE;
    }
}
