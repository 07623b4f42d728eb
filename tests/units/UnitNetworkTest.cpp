// The units component in a network game: the records of the own units it
// sends, the peer's records it applies, the peer's shots and kills, and
// the removal of a unit.

#include "CombatTestSupport.h"

#include "hierarchy/GlobalMap.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "units/UCapKinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace combat;

namespace
{
struct CSentMessage
{
    DWORD dwType;
    std::vector<BYTE> payload;
};

// Keeps what would go over the link.
class CSendingSession : public CMultiplayerSession
{
public:
    CSendingSession() { m_strScreenName = "Ulan"; }
    int SendGameMessage(const void* pPayload, int nLength, DWORD dwType, DWORD, const CString&) override
    {
        const BYTE* p = static_cast<const BYTE*>(pPayload);
        m_sent.push_back({dwType, std::vector<BYTE>(p, p + nLength)});
        return 1;
    }
    std::vector<CSentMessage> m_sent;
};

// A units component in a network game, its global map built from its
// arrays; the lent session goes when the world does.
class CNetworkWorld : public CCombatWorld
{
public:
    CNetworkWorld()
    {
        App().m_bMultiplayer = TRUE;
        App().m_pSession = &m_session;
    }
    ~CNetworkWorld()
    {
        App().m_pSession = nullptr;
        App().m_bMultiplayer = FALSE;
    }
    CUnit* Add(CUnitArray* pArray, int nType, float x, float y)
    {
        CUnit* pUnit = NewUnit(nType, pArray->m_nSide, x, y);
        pArray->Add(pUnit);
        return pUnit;
    }
    CSendingSession m_session;
};

std::vector<BYTE> ShotRecord(int nShooter, int nTarget, int nTargetKind, int nKill, int nSuppressRounds, int nRounds)
{
    CNetUpdateShot record;
    record.m_anShooter[0] = nShooter;
    record.m_anShooter[2] = 0;  // the peer's own unit
    record.m_anTarget[0] = nTarget;
    record.m_anTarget[2] = nTargetKind;
    record.m_nKill = nKill;
    record.m_nSuppressRounds = nSuppressRounds;
    record.m_nRounds = nRounds;
    int nSize = 0;
    const BYTE* p = record.Pack(nSize);
    return std::vector<BYTE>(p, p + nSize);
}

// The receiver's map: the peer's own units (first kind 0) are its kind 1,
// its own units the peer's kind 1.
void MapAsReceiver(CKDRUnits& units, int nOwn, int nRemote)
{
    CGlobalMap* pMap = units.GetGlobalMap();
    pMap->RemoveAll();
    for (int i = 0; i < nOwn; ++i)
        pMap->Add(new CGlobalIndex(i, 0, 1, i, 0, 0));
    for (int i = 0; i < nRemote; ++i)
        pMap->Add(new CGlobalIndex(i, 0, 0, i, 0, 1));
}
}  // namespace

TEST(UnitNetwork, ARemoteShotRollsOnlyForTheReceiversOwnTarget)
{
    struct CCase
    {
        const char* name;
        int nTargetKind;  // as the receiver names it
        int nKill;
        int nSuppressRounds;
        int nRounds;
        BOOL bSuppressing;
        BOOL bDestroyed;
        int nSuppression;
    } cases[] = {
        {"no rounds roll nothing", 1, 60, 0, 0, FALSE, FALSE, 0},
        {"no rounds, suppressing", 1, 60, 3, 0, TRUE, FALSE, 180},
        {"a negative count adds nothing", 1, 60, -4, 0, TRUE, FALSE, 0},
        {"a certain kill kills at once", 1, 100, 0, 1, FALSE, TRUE, 0},
        {"a remote target only draws the line", 0, 100, 0, 5, FALSE, FALSE, 0},
    };
    for (const CCase& c : cases)
    {
        CNetworkWorld world;
        CUnitArray* pOwn = world.AddArray(0);
        CUnitArray* pRemote = world.AddArray(1);
        CUnit* pTarget = world.Add(pOwn, kTank, 1000.0f, 1000.0f);
        CUnit* pRemoteTarget = world.Add(pRemote, kTank, 1000.0f, 1500.0f);
        CUnit* pShooter = world.Add(pRemote, kTank, 1000.0f, 2000.0f);
        pShooter->m_bSuppressArea = c.bSuppressing;
        MapAsReceiver(world.Units(), 1, 2);
        // The record names the target by its first triple: the receiver's
        // own unit 0 is the peer's kind 1 unit 0; the peer's unit 0 is its
        // own (kind 0).
        const std::vector<BYTE> record = ShotRecord(1, 0, c.nTargetKind, c.nKill, c.nSuppressRounds, c.nRounds);
        SRand(7);
        EXPECT_EQ(world.Units().ReceiveShotsFired(record.data(), static_cast<int>(record.size()), world.Map(),
                                                  world.Db()),
                  1)
            << c.name;
        CUnit* pHit = c.nTargetKind == 1 ? pTarget : pRemoteTarget;
        EXPECT_EQ(pHit->m_bDestroyed, c.bDestroyed) << c.name;
        EXPECT_EQ(pHit->m_nSuppression, c.nSuppression) << c.name;
        EXPECT_EQ(pShooter->m_nShotUnit, 0) << c.name;
        EXPECT_EQ(pShooter->m_nShotKind, c.nTargetKind == 1 ? 0 : 1) << c.name;
        EXPECT_EQ(pShooter->m_nShotLineTime, 2) << c.name;
    }
}

TEST(UnitNetwork, TheShotLineOfARemoteShooterGoesAfterTwoCountdowns)
{
    CNetworkWorld world;
    CUnitArray* pOwn = world.AddArray(0);
    CUnitArray* pRemote = world.AddArray(1);
    world.Add(pOwn, kTank, 1000.0f, 1000.0f);
    CUnit* pShooter = world.Add(pRemote, kTank, 1000.0f, 2000.0f);
    MapAsReceiver(world.Units(), 1, 1);
    const std::vector<BYTE> record = ShotRecord(0, 0, 1, 0, 0, 0);
    world.Units().ReceiveShotsFired(record.data(), static_cast<int>(record.size()), world.Map(), world.Db());
    pShooter->CountDownShotLine();
    EXPECT_EQ(pShooter->m_nShotUnit, 0);
    pShooter->CountDownShotLine();
    EXPECT_EQ(pShooter->m_nShotUnit, kUnset);
    EXPECT_EQ(pShooter->m_nShotKind, kUnset);
}

TEST(UnitNetwork, ADestroyedRecordKillsOnlyTheRemoteUnitItNames)
{
    CNetworkWorld world;
    CUnitArray* pOwn = world.AddArray(0);
    CUnitArray* pRemote = world.AddArray(1);
    CUnit* pMine = world.Add(pOwn, kTank, 1000.0f, 1000.0f);
    CUnit* pTheirs = world.Add(pRemote, kTank, 1000.0f, 2000.0f);
    MapAsReceiver(world.Units(), 1, 1);
    auto destroyed = [&](int nIndex, int nKind)
    {
        CNetUpdateUnitDestroyed record;
        record.m_nIndex = nIndex;
        record.m_nKind = nKind;
        int nSize = 0;
        const BYTE* p = record.Pack(nSize);
        return world.Units().ReceiveUnitDestroyed(p, nSize, world.Map(), world.Db());
    };
    // First kind 1 is the receiver's own unit: the peer never kills it so.
    EXPECT_EQ(destroyed(0, 1), 0);
    EXPECT_FALSE(pMine->m_bDestroyed);
    EXPECT_EQ(destroyed(5, 0), 0);
    EXPECT_EQ(destroyed(0, 0), 1);
    EXPECT_TRUE(pTheirs->m_bDestroyed);
    // A record cut short is dropped.
    const std::vector<BYTE> shortRecord(11, 0);
    EXPECT_EQ(world.Units().ReceiveUnitDestroyed(shortRecord.data(), 11, world.Map(), world.Db()), 0);
}

TEST(UnitNetwork, TheOwnUnitsRecordCarriesWhatThePeerDrawsAndFightsBy)
{
    CNetworkWorld sender;
    CUnitArray* pOwn = sender.AddArray(0);
    CUnit* pCarrier = sender.Add(pOwn, kTank, 500.0f, 600.0f);
    CUnit* pTeam = sender.Add(pOwn, kTeam, 500.0f, 600.0f);
    auto* pDismount = static_cast<CUCapDismount*>(pTeam->FindCapability(VCAP_DISMOUNT));
    ASSERT_NE(pDismount, nullptr);
    pDismount->m_nCarrierUnit = 0;
    pDismount->m_nCarrierArray = 0;
    pDismount->m_nCarrierKind = 0;
    CUnit* pWreck = sender.Add(pOwn, kTank, 700.0f, 800.0f);
    pWreck->m_bDestroyed = TRUE;
    pCarrier->m_fHeading = 1.25f;
    pCarrier->m_nSuppression = 35;
    pCarrier->m_bDefilade = TRUE;
    pCarrier->m_bHoldFire = TRUE;
    pCarrier->m_bMaxRange = TRUE;
    pCarrier->m_nMaxRange = 180;
    pCarrier->m_nDefiladeTime = 9;
    pCarrier->m_bStopped = TRUE;
    sender.Units().RebuildGlobalMap();
    ASSERT_EQ(sender.Units().SendUnitsUpdate(), 1);
    ASSERT_EQ(sender.m_session.m_sent.size(), 1u);
    const CSentMessage& sent = sender.m_session.m_sent[0];
    EXPECT_EQ(sent.dwType, NETUPDATE_UNITS);
    // The wreck-free order: full, carried, destroyed.
    EXPECT_EQ(sent.payload.size(), 2u + 72u + 12u + 26u);

    CNetworkWorld receiver;
    receiver.AddArray(0);
    CUnitArray* pRemote = receiver.AddArray(1);
    CUnit* pCopy = receiver.Add(pRemote, kTank, 0.0f, 0.0f);
    CUnit* pTeamCopy = receiver.Add(pRemote, kTeam, 0.0f, 0.0f);
    CUnit* pWreckCopy = receiver.Add(pRemote, kTank, 0.0f, 0.0f);
    MapAsReceiver(receiver.Units(), 0, 3);
    ASSERT_EQ(receiver.Units().CaptureUnitsUpdate(sent.payload.data(), static_cast<int>(sent.payload.size()),
                                                  receiver.Map(), receiver.Db()),
              1);
    // Before the clock starts, in deployment, the record applies at once.
    EXPECT_EQ(pCopy->m_fX, 500.0f);
    EXPECT_EQ(pCopy->m_fY, 600.0f);
    EXPECT_EQ(pCopy->m_fHeading, 1.25f);
    EXPECT_EQ(pCopy->m_nSuppression, 35);
    EXPECT_TRUE(pCopy->m_bDefilade);
    EXPECT_TRUE(pCopy->m_bHoldFire);
    EXPECT_TRUE(pCopy->m_bMaxRange);
    EXPECT_EQ(pCopy->m_nMaxRange, 180);
    EXPECT_EQ(pCopy->m_nDefiladeTime, 9);
    EXPECT_TRUE(pCopy->IsStoppedByOrder());
    EXPECT_TRUE(pTeamCopy->IsCarried());
    EXPECT_EQ(pTeamCopy->m_fX, 0.0f);
    EXPECT_TRUE(pWreckCopy->m_bDestroyed);
    EXPECT_EQ(pWreckCopy->m_fX, 700.0f);

    // The halt lifted on the sender lifts it on the receiver.
    pCarrier->m_bStopped = FALSE;
    pCarrier->m_fX = 550.0f;
    // The receiver's shell is the one installed now: its session carries
    // what either copy sends.
    sender.Units().SendUnitsUpdate();
    const std::vector<BYTE> next = receiver.m_session.m_sent.at(0).payload;
    receiver.Units().CaptureUnitsUpdate(next.data(), static_cast<int>(next.size()), receiver.Map(), receiver.Db());
    EXPECT_EQ(pCopy->m_fX, 550.0f);
    EXPECT_FALSE(pCopy->IsStoppedByOrder());
    EXPECT_FALSE(pCopy->m_bStopped);
}

TEST(UnitNetwork, AReceivedRecordNeverMovesTheReceiversOwnUnits)
{
    CNetworkWorld sender;
    CUnitArray* pOwn = sender.AddArray(0);
    sender.Add(pOwn, kTank, 500.0f, 600.0f);
    sender.Units().RebuildGlobalMap();
    sender.Units().SendUnitsUpdate();
    const std::vector<BYTE>& payload = sender.m_session.m_sent.at(0).payload;

    CNetworkWorld receiver;
    CUnit* pMine = receiver.Add(receiver.AddArray(0), kTank, 10.0f, 20.0f);
    // A map in which the first triple names the receiver's own unit.
    receiver.Units().RebuildGlobalMap();
    receiver.Units().CaptureUnitsUpdate(payload.data(), static_cast<int>(payload.size()), receiver.Map(),
                                        receiver.Db());
    EXPECT_EQ(pMine->m_fX, 10.0f);
}

TEST(UnitNetwork, ALargeSideGoesAsSeveralCompleteRecords)
{
    CNetworkWorld world;
    CUnitArray* pOwn = world.AddArray(0);
    constexpr int kUnits = 450;
    for (int i = 0; i < kUnits; ++i)
        world.Add(pOwn, kTank, 10.0f + i, 20.0f);
    world.Units().RebuildGlobalMap();
    ASSERT_EQ(world.Units().SendUnitsUpdate(), 1);
    ASSERT_EQ(world.m_session.m_sent.size(), 3u);
    int nTotal = 0;
    for (const CSentMessage& message : world.m_session.m_sent)
    {
        EXPECT_EQ(message.dwType, NETUPDATE_UNITS);
        CNetUpdateUnits record;
        ASSERT_TRUE(record.Unpack(message.payload.data(), static_cast<int>(message.payload.size())));
        EXPECT_LE(record.m_nCount, NETUPDATE_MAX_UNITS_PER_RECORD);
        EXPECT_EQ(record.m_elements[0].m_nFirstIndex, nTotal);
        nTotal += record.m_nCount;
    }
    EXPECT_EQ(nTotal, kUnits);
}

TEST(UnitNetwork, AnOwnUnitDestroyedAndItsShotsAreSentByFirstIdentity)
{
    CNetworkWorld world;
    CUnitArray* pOwn = world.AddArray(0);
    CUnitArray* pRemote = world.AddArray(1);
    world.Add(pOwn, kTank, 1000.0f, 1000.0f);
    CUnit* pShooter = world.Add(pOwn, kTank, 2000.0f, 500.0f);
    CUnit* pTarget = world.Add(pRemote, kTank, 2000.0f, 1500.0f);
    pTarget->m_fHeading = static_cast<float>(kPi);
    world.Units().RebuildGlobalMap();
    // The second own unit, once the first is gone from the map's view.
    world.Units().GetGlobalMap()->GetAt(1)->m_nFirstIndex = 7;
    SRand(3);
    ASSERT_EQ(pShooter->FireAt(1, 0, pTarget, Contact(0, 0, 1, 0.0f, 100), world.Db(), &world.Units(), 10), 1);
    // The target is the peer's to roll for.
    EXPECT_FALSE(pTarget->m_bDestroyed);
    ASSERT_EQ(world.m_session.m_sent.size(), 1u);
    CNetUpdateShot shot;
    const CSentMessage& sent = world.m_session.m_sent[0];
    EXPECT_EQ(sent.dwType, NETUPDATE_SHOT);
    ASSERT_TRUE(shot.Unpack(sent.payload.data(), static_cast<int>(sent.payload.size())));
    EXPECT_EQ(shot.m_anShooter[0], 7);
    EXPECT_EQ(shot.m_anShooter[2], 0);
    EXPECT_EQ(shot.m_anTarget[0], 0);
    EXPECT_EQ(shot.m_anTarget[2], 1);
    EXPECT_EQ(shot.m_nKill, kFront);
    EXPECT_GE(shot.m_nSuppressRounds, 1);

    world.m_session.m_sent.clear();
    pShooter->Destroy(1, 0, &world.Units(), world.Db());
    ASSERT_EQ(world.m_session.m_sent.size(), 1u);
    CNetUpdateUnitDestroyed destroyed;
    ASSERT_TRUE(destroyed.Unpack(world.m_session.m_sent[0].payload.data(), 12));
    EXPECT_EQ(destroyed.m_nIndex, 7);
    EXPECT_EQ(destroyed.m_nKind, 0);
    // The peer's unit going sends nothing.
    world.m_session.m_sent.clear();
    pTarget->Destroy(0, 0, &world.Units(), world.Db());
    EXPECT_TRUE(world.m_session.m_sent.empty());
}

TEST(UnitNetwork, DeletingAUnitClosesTheGapOnlyInAMultiplayerGame)
{
    struct CCase
    {
        const char* name;
        int nUnit;
        BOOL bMultiplayer;
        int nResult;
        int nLeft;
        int nSecondIndex;  // the map's current index of the second unit
    } cases[] = {
        {"outside the array", 5, TRUE, 0, 2, 1},
        {"a negative index", -1, TRUE, 0, 2, 1},
        {"the first, multiplayer", 0, TRUE, 1, 1, 0},
        {"the first, single play", 0, FALSE, 1, 1, 1},
    };
    for (const CCase& c : cases)
    {
        CNetworkWorld world;
        world.App().m_bMultiplayer = c.bMultiplayer;
        CUnitArray* pRemote = world.AddArray(1);
        world.Add(pRemote, kTank, 10.0f, 10.0f);
        world.Add(pRemote, kTank, 20.0f, 10.0f);
        world.Units().RebuildGlobalMap();
        EXPECT_EQ(world.Units().DeleteUnit(c.nUnit, 0, 1, FALSE, FALSE), c.nResult) << c.name;
        EXPECT_EQ(pRemote->GetSize(), c.nLeft) << c.name;
        EXPECT_EQ(world.Units().GetGlobalMap()->FindByFirst(1, 0, 1)->m_nIndex, c.nSecondIndex) << c.name;
        world.App().m_bMultiplayer = TRUE;
    }
}

TEST(UnitNetwork, ThePlayerOfTheOpposingSideTakesItsUnitsAsItsOwn)
{
    CNetworkWorld world;
    world.App().m_bPlayEnemySide = TRUE;
    CUnitArray* pOwn = world.AddArray(0);
    CUnitArray* pOpposing = world.AddArray(1);
    world.Add(pOwn, kTank, 10.0f, 10.0f);
    CUnit* pTheirs = world.Add(pOpposing, kTank, 20.0f, 20.0f);
    world.Add(pOpposing, kTank, 30.0f, 30.0f);
    world.Units().FixUpAfterOpen(world.Db(), world.Map());
    EXPECT_EQ(world.Units().GetUnitArray(0, 0), pOpposing);
    EXPECT_EQ(world.Units().GetUnitArray(0, 1), pOwn);
    EXPECT_EQ(pTheirs->m_nSide, 0);
    const CGlobalIndex* pEntry = world.Units().GetGlobalMap()->FindByFirst(0, 0, 1);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->m_nKind, 0);
    EXPECT_EQ(world.Units().GetGlobalMap()->FindByFirst(0, 0, 0)->m_nKind, 1);
    world.App().m_bPlayEnemySide = FALSE;
}

TEST(UnitNetwork, TheMineLayerWordCarriesTheLayingAndActsOnAChange)
{
    CNetworkWorld world;
    std::unique_ptr<CUnit> pSender(world.NewUnit(kTank, 0, 10.0f, 10.0f));
    auto* pSenderLayer = new CUCapMineLayer;
    pSender->m_pCapabilities->Add(pSenderLayer);
    std::unique_ptr<CUnit> pCopy(world.NewUnit(kTank, 1, 10.0f, 10.0f));
    auto* pCopyLayer = new CUCapMineLayer;
    pCopy->m_pCapabilities->Add(pCopyLayer);
    CNetUpdateUnit element;
    for (const BOOL bLaying : {TRUE, TRUE, FALSE, FALSE, TRUE})
    {
        pSenderLayer->m_bDeploying = bLaying;
        element.CaptureUnit(*pSender, 0, 0, 0, nullptr);
        EXPECT_EQ(element.m_wMineLayer, bLaying ? 1 : 0);
        element.ApplyToUnit(*pCopy, world.Map(), world.Db());
        EXPECT_EQ(pCopyLayer->m_bDeploying, bLaying);
    }
}
