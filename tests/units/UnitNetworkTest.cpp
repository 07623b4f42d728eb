// The units component in a network game: the records of the own units it
// sends, the peer's records it applies, the peer's shots and kills, and
// the removal of a unit.

#include "CombatTestSupport.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Timer.h"
#include "net/MultiplayerSession.h"
#include "mission/ConditionKinds.h"
#include "mission/GameTime.h"
#include "net/NetUpdate.h"
#include "orders/UnitOrderArray.h"
#include "shell/ServiceSet.h"
#include "units/UCapKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace combat;

namespace
{
struct CSentMessage
{
    DWORD dwType;
    std::vector<BYTE> payload;
    CString strTo;  // empty: everybody
};

// Keeps what would go over the link.
class CSendingSession : public CMultiplayerSession
{
public:
    CSendingSession() { m_strScreenName = "Ulan"; }
    int SendGameMessage(const void* pPayload, int nLength, DWORD dwType, DWORD, const CString& strTo) override
    {
        const BYTE* p = static_cast<const BYTE*>(pPayload);
        m_sent.push_back({dwType, std::vector<BYTE>(p, p + nLength), strTo});
        return 1;
    }
    // A poll delivers what the test put on the link, if anything.
    BOOL ProcessMessages() override
    {
        if (!m_onPoll)
            return CMultiplayerSession::ProcessMessages();
        m_onPoll();
        return TRUE;
    }
    std::vector<CSentMessage> m_sent;
    std::function<void()> m_onPoll;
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

    // A count no unit fires is a bad record: refused whole, nothing drawn,
    // nothing suppressed.
    CNetworkWorld world;
    CUnitArray* pOwn = world.AddArray(0);
    CUnitArray* pRemote = world.AddArray(1);
    CUnit* pTarget = world.Add(pOwn, kTank, 1000.0f, 1000.0f);
    world.Add(pRemote, kTank, 1000.0f, 1500.0f);
    CUnit* pShooter = world.Add(pRemote, kTank, 1000.0f, 2000.0f);
    pShooter->m_bSuppressArea = TRUE;
    MapAsReceiver(world.Units(), 1, 2);
    const std::vector<BYTE> record = ShotRecord(1, 0, 1, 60, -4, 0);
    EXPECT_EQ(world.Units().ReceiveShotsFired(record.data(), static_cast<int>(record.size()), world.Map(), world.Db()),
              0);
    EXPECT_EQ(pTarget->m_nSuppression, 0);
    EXPECT_EQ(pShooter->m_nShotUnit, -99);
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

// A unit that leaves an array (deleted, or handed over) renumbers the
// units after it. A shot line drawn from the peer's shooter to its target,
// and the contacts an own unit's last detection pass listed, still name the
// same units after it, or let go of the one that left.
TEST(UnitNetwork, AShotLineAndTheContactsFollowTheUnitsARemovalRenumbers)
{
    struct CCase
    {
        const char* name;
        int nKind;  // of the unit removed
        int nUnit;
        int nShotAfter;  // the shooter's line: the target's place after, or -99
    } cases[] = {
        {"a unit before the target", 1, 0, 1},
        {"the target itself", 1, 2, kUnset},
        {"an own unit", 0, 1, 2},
    };
    for (const CCase& c : cases)
    {
        CNetworkWorld world;
        CUnitArray* pOwn = world.AddArray(0);
        CUnitArray* pRemote = world.AddArray(1);
        world.Add(pOwn, kTank, 1000.0f, 1000.0f);
        world.Add(pOwn, kTank, 1100.0f, 1000.0f);
        for (int i = 0; i < 3; ++i)
            world.Add(pRemote, kTank, 1000.0f + 100.0f * static_cast<float>(i), 1600.0f);
        CUnit* pShooter = world.Add(pRemote, kTank, 1000.0f, 2000.0f);
        MapAsReceiver(world.Units(), 2, 4);
        const CUnit* pTarget = pRemote->GetAt(2);
        const std::vector<BYTE> record = ShotRecord(3, 2, 0, 0, 0, 0);
        ASSERT_EQ(world.Units().ReceiveShotsFired(record.data(), static_cast<int>(record.size()), world.Map(),
                                                  world.Db()),
                  1)
            << c.name;
        ASSERT_EQ(pShooter->m_nShotUnit, 2) << c.name;
        world.Units().DetectAll(world.Map(), world.Db(), nullptr, 1.0f);
        // The units each own unit sees, as the objects they are.
        const auto seen = [&]
        {
            std::vector<std::vector<const CUnit*>> units;
            for (int i = 0; i < pOwn->GetSize(); ++i)
            {
                std::vector<const CUnit*> contacts;
                const CUnitRefArray* pContacts = pOwn->GetAt(i)->m_pContacts;
                for (int k = 0; k < pContacts->GetSize(); ++k)
                {
                    const CUnitRef* pRef = pContacts->GetAt(k);
                    contacts.push_back(world.Units().GetUnit(pRef->m_nUnit, pRef->m_nArray, pRef->m_nSide));
                }
                units.push_back(contacts);
            }
            return units;
        };
        std::vector<std::vector<const CUnit*>> expected = seen();
        ASSERT_FALSE(expected.front().empty()) << c.name << ": nothing seen";
        const CUnit* pLeaving = world.Units().GetUnit(c.nUnit, 0, c.nKind);
        if (c.nKind == 0)
            expected.erase(expected.begin() + c.nUnit);
        for (std::vector<const CUnit*>& contacts : expected)
            contacts.erase(std::remove(contacts.begin(), contacts.end(), pLeaving), contacts.end());
        ASSERT_EQ(world.Units().DeleteUnit(c.nUnit, 0, c.nKind, FALSE, TRUE), 1) << c.name;
        EXPECT_EQ(pShooter->m_nShotUnit, c.nShotAfter) << c.name;
        if (c.nShotAfter != kUnset)
        {
            EXPECT_EQ(world.Units().GetUnit(pShooter->m_nShotUnit, pShooter->m_nShotArray, pShooter->m_nShotKind),
                      pTarget)
                << c.name;
        }
        EXPECT_EQ(seen(), expected) << c.name;
        delete pLeaving;
    }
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

namespace
{
// A side of named units, each with its element in the side's hierarchy,
// the array read from the file named.
CUnitArray* AddNamedArray(CNetworkWorld& world, int nKind, const char* file, std::initializer_list<const char*> names)
{
    CUnitArray* pArray = world.AddArray(nKind);
    pArray->m_strFileName = file;
    CKDRUnits& units = world.Units();
    if (nKind != 0)
        (nKind == 1 ? units.m_pOpposingFileNames : units.m_pNeutralFileNames)->AddTail(file);
    if (units.m_pHierarchy[nKind] == nullptr)
    {
        units.m_pHierarchy[nKind] = new CHierarchyArray;
        units.m_pHierarchy[nKind]->SetSide(nKind);
        units.m_bHierarchy[nKind] = TRUE;
    }
    const int nArray = nKind == 0 ? 0 : units.GetArrayCount(nKind) - 1;
    for (const char* name : names)
    {
        CUnit* pUnit = world.NewUnit(kTank, nKind, 10.0f, 10.0f, name);
        auto* pElement = new CHierarchyElement;
        pElement->m_strName = name;
        pElement->m_nUnit = pArray->Add(pUnit);
        pElement->m_nArray = nArray;
        units.m_pHierarchy[nKind]->Add(pElement);
    }
    return pArray;
}

CString Names(const CUnitArray* pArray)
{
    CString text;
    for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        text += (i > 0 ? "," : "") + pArray->GetAt(i)->m_strName;
    return text;
}

// Every unit stands where the map's current triple of its first address
// says, carries its kind as its side, and is found through its kind's
// hierarchy under its own name.
void ExpectUnitsWhereTheMapSays(CKDRUnits& units, const std::map<std::tuple<int, int, int>, CString>& byFirst,
                                const char* label)
{
    const CGlobalMap* pMap = units.GetGlobalMap();
    ASSERT_NE(pMap, nullptr) << label;
    ASSERT_EQ(pMap->GetSize(), static_cast<int>(byFirst.size())) << label;
    for (int i = 0; i < pMap->GetSize(); ++i)
    {
        const CGlobalIndex* p = pMap->GetAt(i);
        const CUnit* pUnit = units.GetUnit(p->m_nIndex, p->m_nGroup, p->m_nKind);
        ASSERT_NE(pUnit, nullptr) << label << " entry " << i;
        EXPECT_EQ(pUnit->m_strName, byFirst.at({p->m_nFirstIndex, p->m_nFirstGroup, p->m_nFirstKind}))
            << label << " entry " << i;
        EXPECT_EQ(pUnit->m_nSide, p->m_nKind) << label << " " << pUnit->m_strName.GetString();
        CHierarchyArray* pHierarchy = units.GetPresentHierarchy(p->m_nKind);
        ASSERT_NE(pHierarchy, nullptr) << label;
        int nLevel = 0;
        const CHierarchyElement* pElement =
            pHierarchy->FindElementOfUnit(p->m_nIndex, p->m_nGroup, p->m_nKind, nLevel);
        ASSERT_NE(pElement, nullptr) << label << " " << pUnit->m_strName.GetString();
        EXPECT_EQ(pElement->m_strName, pUnit->m_strName) << label;
    }
    for (int nKind : {1, 2})
    {
        const CStringList* pNames = nKind == 1 ? units.m_pOpposingFileNames : units.m_pNeutralFileNames;
        EXPECT_EQ(pNames->GetCount(), units.GetArrayCount(nKind)) << label << " kind " << nKind;
    }
}
}  // namespace

TEST(UnitNetwork, AfterOpeningEveryUnitStandsWhereTheMapAndItsHierarchySayAndTheStateReadsBack)
{
    struct CCase
    {
        const char* name;
        BOOL bEnemySide;
        BOOL bOwnToNeutral;
        const char* own;
        const char* opposing;  // array 0
        int nOpposingArrays;
        const char* neutral;  // array 0
    } cases[] = {
        {"the scenario's own side", FALSE, FALSE, "O0,O1,N0,N1", "E0,E1", 2, ""},
        {"the opposing side", TRUE, FALSE, "E0,E1,F0", "O0,O1,N0,N1", 1, ""},
        {"a team-mate waiting for units", FALSE, TRUE, "", "E0,E1", 2, "O0,O1,N0,N1"},
    };
    for (const CCase& c : cases)
    {
        CNetworkWorld world;
        world.App().m_bPlayEnemySide = c.bEnemySide;
        AddNamedArray(world, 0, "O.unt", {"O0", "O1"});
        AddNamedArray(world, 1, "E.unt", {"E0", "E1"});
        AddNamedArray(world, 1, "F.unt", {"F0"});
        AddNamedArray(world, 2, "N.unt", {"N0", "N1"});
        const std::map<std::tuple<int, int, int>, CString> byFirst = {
            {{0, 0, 0}, "O0"}, {{1, 0, 0}, "O1"}, {{0, 0, 1}, "E0"}, {{1, 0, 1}, "E1"},
            {{0, 1, 1}, "F0"}, {{0, 0, 2}, "N0"}, {{1, 0, 2}, "N1"}};

        CKDRUnits& units = world.Units();
        units.FixUpAfterOpen(world.Db(), world.Map(), c.bOwnToNeutral);

        EXPECT_EQ(Names(units.GetUnitArray(0, 0)), CString(c.own)) << c.name;
        EXPECT_EQ(Names(units.GetUnitArray(0, 1)), CString(c.opposing)) << c.name;
        EXPECT_EQ(units.GetArrayCount(1), c.nOpposingArrays) << c.name;
        EXPECT_EQ(Names(units.GetUnitArray(0, 2)), CString(c.neutral)) << c.name;
        ExpectUnitsWhereTheMapSays(units, byFirst, c.name);

        // A game saved now reopens and saves to the same bytes.
        const std::vector<BYTE> saved = StoredState(units);
        CKDRUnits reopened;
        {
            CMemFile file(saved.data(), static_cast<UINT>(saved.size()));
            CArchive ar(&file, CArchive::load);
            reopened.SerializeState(ar);
        }
        EXPECT_EQ(StoredState(reopened), saved) << c.name;
        EXPECT_EQ(Names(reopened.GetUnitArray(0, 1)), CString(c.opposing)) << c.name;
        world.App().m_bPlayEnemySide = FALSE;
    }
}

namespace
{
// The same scenario (own units A to D, each in one platoon "1st" but D,
// which stands alone) as a program holds it after opening: the captain
// commands the units, a team-mate waiting for units holds them as neutral
// units, the opponent as its kind 1.
enum class EProgram
{
    Captain,
    TeamMate,
    Opponent
};

void OpenScenario(CNetworkWorld& world, EProgram program)
{
    world.App().m_bPlayEnemySide = program == EProgram::Opponent;
    AddNamedArray(world, 0, "O.unt", {"A", "B", "C", "D"});
    AddNamedArray(world, 1, "E.unt", {"X"});
    CKDRUnits& units = world.Units();
    // A, B and C form the platoon "1st".
    auto* pPlatoon = new CHierarchyPlatoon;
    pPlatoon->m_strName = "1st";
    CHierarchyArray* pOwn = units.m_pHierarchy[0];
    for (int i = 0; i < 3; ++i)
        pPlatoon->Add(pOwn->FindElementByName(CString(static_cast<char>('A' + i)), TRUE));
    pOwn->AddWithSide(pPlatoon);
    units.FixUpAfterOpen(world.Db(), world.Map(), program == EProgram::TeamMate);
    world.App().m_bPlayEnemySide = FALSE;
    world.m_session.m_bStarted = TRUE;
    // Ulan captains the side; Bob is his team-mate.
    world.m_session.m_bTeamCaptain = program == EProgram::Captain ? TRUE : FALSE;
    world.m_session.m_strCaptainName = "Ulan";
    if (program == EProgram::TeamMate)
        world.m_session.m_strScreenName = "Bob";
    world.m_session.m_astrTeamMates.Add(program == EProgram::TeamMate ? "Ulan" : "Bob");
}

std::unique_ptr<CTaskOrgArray> Selection(std::initializer_list<int> units, std::initializer_list<const char*> named)
{
    auto pList = std::make_unique<CTaskOrgArray>();
    pList->m_nSide = 0;
    for (int nUnit : units)
        pList->AddUnique(new CTaskOrg(nUnit, 0));
    for (const char* name : named)
    {
        auto* pNamed = new CHierarchyTaskOrg;
        pNamed->m_strName = name;
        pList->AddUnique(pNamed);
    }
    return pList;
}
}  // namespace

// A scenario whose neutral side holds a platoon and a vehicle named as the
// own side's are: opened by the captain, by his team-mate and by the
// opponent, the neutral side joins its friends with each second item
// named as a hand-over's arrival is, the same on every copy, and the
// neutral platoon's order, which names its own platoon, follows it.
TEST(UnitNetwork, TheNeutralSideJoinsItsFriendsUnderNamesOfItsOwnAndItsOrdersFollow)
{
    for (const EProgram program : {EProgram::Captain, EProgram::TeamMate, EProgram::Opponent})
    {
        CNetworkWorld world;
        world.App().m_bPlayEnemySide = program == EProgram::Opponent;
        AddNamedArray(world, 0, "O.unt", {"O0", "O1"});
        AddNamedArray(world, 1, "E.unt", {"E0"});
        AddNamedArray(world, 2, "N.unt", {"N0", "N1", "O1"});
        CKDRUnits& units = world.Units();
        for (const int nKind : {0, 2})
        {
            CHierarchyArray* pSide = units.m_pHierarchy[nKind];
            auto* pPlatoon = new CHierarchyPlatoon;
            pPlatoon->m_strName = "1st";
            for (const char* name : {nKind == 0 ? "O0" : "N0", nKind == 0 ? "O1" : "N1"})
                pPlatoon->Add(pSide->FindElementByName(name, TRUE));
            if (nKind == 2)
            {
                auto* pOrder = new CUOrdAIOrder;
                pOrder->m_strName = "Screen";
                auto* pForce = new CUOrdAIOrderDataSpecifiedForce;
                pForce->m_strName = "Screening Force";
                pForce->m_strUnitName = "1st";
                pOrder->m_pData->Add(pForce);
                pPlatoon->m_pAIOrders->AddOrder(pOrder);
            }
            pSide->AddWithSide(pPlatoon);
        }
        units.FixUpAfterOpen(world.Db(), world.Map(), program == EProgram::TeamMate);
        world.App().m_bPlayEnemySide = FALSE;

        const char* label = program == EProgram::Captain    ? "the captain"
                            : program == EProgram::TeamMate ? "the team-mate"
                                                            : "the opponent";
        // The units of the platoon found by that name, as every order
        // finds it.
        const auto unitsOf = [&](const char* name)
        {
            const CHierarchyPlatoon* pFound = units.FindElementByName(name);
            CString text;
            for (int i = 0; pFound != nullptr && i < pFound->GetSize(); ++i)
            {
                const auto* pElement = dynamic_cast<const CHierarchyElement*>(pFound->GetChild(i));
                const CUnit* pUnit = pElement != nullptr
                                         ? units.GetUnit(pElement->m_nUnit, pFound->m_nSide == 0 ? 0 : pElement->m_nArray,
                                                         pFound->m_nSide)
                                         : nullptr;
                text += (text.IsEmpty() ? "" : ",") + (pUnit != nullptr ? pUnit->m_strName : CString("?"));
            }
            return text;
        };
        EXPECT_EQ(unitsOf("1st"), "O0,O1") << label;
        EXPECT_EQ(unitsOf("1st (2)"), "N0,N1") << label;
        const CHierarchyPlatoon* pNeutral = units.FindElementByName("1st (2)");
        ASSERT_NE(pNeutral, nullptr) << label;
        const auto* pOrder = dynamic_cast<const CUOrdAIOrder*>(pNeutral->m_pAIOrders->GetAt(0));
        ASSERT_NE(pOrder, nullptr) << label;
        const auto* pForce = dynamic_cast<const CUOrdAIOrderDataSpecifiedForce*>(pOrder->m_pData->GetAt(0));
        ASSERT_NE(pForce, nullptr) << label;
        EXPECT_EQ(pForce->m_strUnitName, "1st (2)") << label << ": the order names its own platoon";
        // The vehicle named as an own one: its element is the second.
        int nLevel = 0;
        const int nFriends = program == EProgram::Opponent ? 1 : program == EProgram::TeamMate ? 2 : 0;
        const CHierarchyArray* pFriends = units.GetPresentHierarchy(nFriends);
        ASSERT_NE(pFriends, nullptr) << label;
        EXPECT_NE(pFriends->FindByName("O1", nLevel), nullptr) << label;
        EXPECT_NE(pFriends->FindByName("O1 (2)", nLevel), nullptr) << label;
    }
}

TEST(UnitNetwork, PassedUnitsLeaveTheGiverOnceSentAndJoinTheTeamMateOnly)
{
    struct CCase
    {
        const char* name;
        std::initializer_list<int> units;
        std::initializer_list<const char*> named;
        const char* giverKeeps;
        const char* giverNeutral;
        const char* mateOwn;
        const char* mateNeutral;
        const char* mateOwnHierarchy;  // the top level of the team-mate's own hierarchy
    } cases[] = {
        // Two entries of one array: after the first is taken out the
        // second's index is lowered, so the right unit goes.
        {"units 1 and 3", {1, 3}, {}, "A,C", "B,D", "B,D", "A,C", "B,D"},
        {"the platoon 1st", {}, {"1st"}, "D", "A,B,C", "A,B,C", "D", "1st"},
    };
    for (const CCase& c : cases)
    {
        CNetworkWorld giver;
        OpenScenario(giver, EProgram::Captain);
        auto pSelection = Selection(c.units, c.named);
        ASSERT_EQ(giver.Units().PassUnits(pSelection.get(), 0, giver.Map(), giver.Db()), 1) << c.name;
        // The positions first, then the hand-over told to the side, then
        // the hand-over to the team-mate by name.
        ASSERT_EQ(giver.m_session.m_sent.size(), 3u) << c.name;
        EXPECT_EQ(giver.m_session.m_sent[0].dwType, NETUPDATE_UNITS) << c.name;
        EXPECT_EQ(giver.m_session.m_sent[1].dwType, NETUPDATE_HOLDERS) << c.name;
        EXPECT_EQ(giver.m_session.m_sent[1].strTo, CString()) << c.name;
        const CSentMessage& block = giver.m_session.m_sent[2];
        EXPECT_EQ(block.dwType, NETUPDATE_HANDOVER) << c.name;
        EXPECT_EQ(block.strTo, CString("Bob")) << c.name;
        // Outgoing: into the first neutral array, with no message.
        EXPECT_EQ(Names(giver.Units().GetUnitArray(0, 0)), CString(c.giverKeeps)) << c.name;
        EXPECT_EQ(Names(giver.Units().GetUnitArray(0, 2)), CString(c.giverNeutral)) << c.name;
        EXPECT_TRUE(giver.App().m_shownMessages.empty()) << c.name;

        CNetworkWorld mate;
        OpenScenario(mate, EProgram::TeamMate);
        EXPECT_EQ(mate.Units().GetUnitArray(0, 0), nullptr) << c.name;
        ASSERT_GE(mate.Units().ReceivePassedUnitsMessage(block.payload.data(), static_cast<int>(block.payload.size()),
                                                         mate.Db()),
                  1)
            << c.name;
        EXPECT_EQ(Names(mate.Units().GetUnitArray(0, 0)), CString(c.mateOwn)) << c.name;
        EXPECT_EQ(Names(mate.Units().GetUnitArray(0, 2)), CString(c.mateNeutral)) << c.name;
        ASSERT_EQ(mate.App().m_shownMessages.size(), 1u) << c.name;
        EXPECT_EQ(mate.App().m_shownMessages[0],
                  CString("Units Received\nYou have been passed units by the player, Ulan.  They have been added to "
                          "your main map and hierarchy tree and are now under your control."));
        CString top;
        const CHierarchyArray* pMateOwn = mate.Units().GetPresentHierarchy(0);
        ASSERT_NE(pMateOwn, nullptr);
        for (int i = 0; i < pMateOwn->GetSize(); ++i)
        {
            const auto* pElement = dynamic_cast<const CHierarchyElement*>(pMateOwn->GetChild(i));
            const auto* pContainer = dynamic_cast<const CHierarchyPlatoon*>(pMateOwn->GetChild(i));
            top += (i > 0 ? "," : "") + (pElement != nullptr ? pElement->m_strName : pContainer->m_strName);
        }
        EXPECT_EQ(top, CString(c.mateOwnHierarchy)) << c.name;
        const std::map<std::tuple<int, int, int>, CString> byFirst = {
            {{0, 0, 0}, "A"}, {{1, 0, 0}, "B"}, {{2, 0, 0}, "C"}, {{3, 0, 0}, "D"}, {{0, 0, 1}, "X"}};
        ExpectUnitsWhereTheMapSays(giver.Units(), byFirst, c.name);
        ExpectUnitsWhereTheMapSays(mate.Units(), byFirst, c.name);

        // A game saved after the hand-over reopens and saves to the same bytes.
        const std::vector<BYTE> saved = StoredState(mate.Units());
        CKDRUnits reopened;
        {
            CMemFile file(saved.data(), static_cast<UINT>(saved.size()));
            CArchive ar(&file, CArchive::load);
            reopened.SerializeState(ar);
        }
        EXPECT_EQ(StoredState(reopened), saved) << c.name;

        // The same block reaching the opponent changes nothing there.
        CNetworkWorld opponent;
        OpenScenario(opponent, EProgram::Opponent);
        EXPECT_EQ(opponent.Units().ReceivePassedUnitsMessage(block.payload.data(),
                                                             static_cast<int>(block.payload.size()), opponent.Db()),
                  0)
            << c.name;
        EXPECT_EQ(Names(opponent.Units().GetUnitArray(0, 0)), CString("X")) << c.name;
        EXPECT_EQ(Names(opponent.Units().GetUnitArray(0, 1)), CString("A,B,C,D")) << c.name;
    }
}

// The names a receiver gave what came, told back: the giver's copy, and
// every other copy of the side, calls the platoon so when the record comes
// from the player holding its units and every unit it names is his; an
// item a copy calls otherwise, or a name the side bears there, keeps its
// name. The giver alone is told.
TEST(UnitNetwork, AReceiversRenamesActOnTheGiversCopyOnlyWhenHeCommandsAllTheyName)
{
    struct SRename
    {
        short nUnit;  // first index (group 0, kind 0: the captain's units)
        int nDepth;
        const char* came;
        const char* now;
    };
    struct SRow
    {
        const char* name;
        const char* receiver;
        const char* giver;
        std::vector<SRename> renames;
        const char* platoon;  // what the giver's copy calls "1st" then
        const char* told;     // the box shown ("": none), or null when nothing is renamed
    } rows[] = {
        {"the receiver's", "Bob", "Ulan", {{0, 1, "1st", "1st (2)"}}, "1st (2)",
         "Units Renamed\nThe units you passed to the player, Bob, have been renamed on his map and hierarchy tree, "
         "and bear the same names here.  \"1st\" is now called \"1st (2)\"."},
        {"by way of another unit of it", "Bob", "Ulan", {{2, 1, "1st", "Alpha"}}, "Alpha",
         "Units Renamed\nThe units you passed to the player, Bob, have been renamed on his map and hierarchy tree, "
         "and bear the same names here.  \"1st\" is now called \"Alpha\"."},
        {"from a player who does not hold them", "Cid", "Ulan", {{0, 1, "1st", "1st (2)"}}, "1st", nullptr},
        {"naming a unit the giver kept too", "Bob", "Ulan", {{0, 1, "1st", "1st (2)"}, {3, 0, "D", "D (2)"}}, "1st",
         nullptr},
        {"to a name the side bears here", "Bob", "Ulan", {{0, 1, "1st", "D"}}, "1st", nullptr},
        {"of a name this copy does not call it", "Bob", "Ulan", {{0, 1, "Alpha", "1st (2)"}}, "1st", nullptr},
        // On a third copy of the side, whose player gave nothing.
        {"another's hand-over", "Bob", "Ann", {{0, 1, "1st", "1st (2)"}}, "1st (2)", ""},
        {"deeper than the tree here", "Bob", "Ulan", {{0, 2, "1st", "1st (2)"}}, "1st", nullptr},
    };
    for (const SRow& row : rows)
    {
        CNetworkWorld giver;
        OpenScenario(giver, EProgram::Captain);
        auto pSelection = Selection({}, {"1st"});
        ASSERT_EQ(giver.Units().PassUnits(pSelection.get(), 0, giver.Map(), giver.Db()), 1) << row.name;
        CNetUpdateRenames record;
        record.m_strReceiver = row.receiver;
        record.m_strGiver = row.giver;
        for (const SRename& rename : row.renames)
            record.m_renames.push_back({{rename.nUnit, 0, 0}, rename.nDepth, rename.came, rename.now});
        EXPECT_EQ(giver.Units().TakeArrivalRenames(record), row.told != nullptr ? 1 : 0) << row.name;
        const CHierarchyArray* pHeld = giver.Units().GetPresentHierarchy(2);
        ASSERT_NE(pHeld, nullptr) << row.name;
        int nLevel = 0;
        EXPECT_NE(pHeld->FindByName(row.platoon, nLevel), nullptr) << row.name;
        if (row.told != nullptr && *row.told != 0)
        {
            ASSERT_EQ(giver.App().m_shownMessages.size(), 1u) << row.name;
            EXPECT_EQ(giver.App().m_shownMessages[0], CString(row.told)) << row.name;
        }
        else
            EXPECT_TRUE(giver.App().m_shownMessages.empty()) << row.name;
    }
}

// A side played by a team is one side on every copy: whichever copy
// commands a unit, the mission's numbers count it for its side on the
// captain's, the team-mate's and the opponent's copies alike, and a unit
// the team-mate loses is lost to the side on every copy.
//
// The three copies share the shell made last (each world installs its own
// over the one before): each acts right after it is made, and from then on
// the last shell's session carries every copy's sends and its side flag
// tells which side the copy being judged plays.
TEST(UnitNetwork, EveryCopyCountsATeamsSideWhicheverCopyCommandsItsUnits)
{
    struct CCase
    {
        const char* name;
        std::initializer_list<int> units;
        std::initializer_list<const char*> named;
    } cases[] = {
        {"units 1 and 3", {1, 3}, {}},
        {"the platoon 1st", {}, {"1st"}},
    };
    for (const CCase& c : cases)
    {
        CNetworkWorld giver;
        OpenScenario(giver, EProgram::Captain);
        auto pSelection = Selection(c.units, c.named);
        ASSERT_EQ(giver.Units().PassUnits(pSelection.get(), 0, giver.Map(), giver.Db()), 1) << c.name;
        const CSentMessage block = giver.m_session.m_sent.back();
        CNetworkWorld mate;
        OpenScenario(mate, EProgram::TeamMate);
        ASSERT_GE(mate.Units().ReceivePassedUnitsMessage(block.payload.data(), static_cast<int>(block.payload.size()),
                                                         mate.Db()),
                  1)
            << c.name;
        CNetworkWorld opponent;
        OpenScenario(opponent, EProgram::Opponent);

        // The scenario's numbers as one copy finds them: its friendly side
        // (A to D) and its enemy side (X), each tested below and at the
        // count.
        auto judged = [&opponent](CNetworkWorld& world, BOOL bEnemyPlayer, int nFriendly)
        {
            opponent.App().m_bPlayEnemySide = bEnemyPlayer;
            CConditionFriendlyNumbers below;
            below.m_nThreshold = nFriendly;
            CConditionFriendlyNumbers above;
            above.m_nThreshold = nFriendly + 1;
            CConditionEnemyNumbers enemyGone;
            CConditionEnemyNumbers enemyOne;
            enemyOne.m_nThreshold = 1;
            CString text;
            text.Format("friendly<%d %d, friendly<%d %d, enemy<=0 %d, enemy<=1 %d", nFriendly,
                        below.IsMet(&world.Units(), nullptr, CTimeSpan()), nFriendly + 1,
                        above.IsMet(&world.Units(), nullptr, CTimeSpan()),
                        enemyGone.IsMet(&world.Units(), nullptr, CTimeSpan()),
                        enemyOne.IsMet(&world.Units(), nullptr, CTimeSpan()));
            opponent.App().m_bPlayEnemySide = FALSE;
            return std::string(text.GetString());
        };
        const std::string whole = "friendly<4 0, friendly<5 1, enemy<=0 0, enemy<=1 1";
        EXPECT_EQ(judged(giver, FALSE, 4), whole) << c.name;
        EXPECT_EQ(judged(mate, FALSE, 4), whole) << c.name;
        EXPECT_EQ(judged(opponent, TRUE, 4), whole) << c.name;

        // The team-mate's first unit is destroyed on its own copy; its
        // record reaches the others.
        std::vector<CSentMessage>& sent = opponent.m_session.m_sent;
        sent.clear();
        mate.Units().GetUnit(0, 0, 0)->Destroy(0, 0, &mate.Units(), mate.Db());
        ASSERT_EQ(sent.size(), 1u) << c.name;
        const std::vector<BYTE> record = sent[0].payload;
        for (CNetworkWorld* pWorld : {&giver, &opponent})
            EXPECT_EQ(pWorld->Units().ReceiveUnitDestroyed(record.data(), static_cast<int>(record.size()),
                                                           pWorld->Map(), pWorld->Db()),
                      1)
                << c.name;
        const std::string lessOne = "friendly<3 0, friendly<4 1, enemy<=0 0, enemy<=1 1";
        EXPECT_EQ(judged(giver, FALSE, 3), lessOne) << c.name;
        EXPECT_EQ(judged(mate, FALSE, 3), lessOne) << c.name;
        EXPECT_EQ(judged(opponent, TRUE, 3), lessOne) << c.name;
    }
}

namespace
{
// The scenario laid out for a look across the map: "D" at one end, the
// platoon "1st" 2500 m away (seen there, but too far to be identified), the
// enemy "X" beyond every unit's sight.
constexpr float kDX = 100.0f;
constexpr float kDY = 100.0f;
constexpr float kPlatoonX = 100.0f;
constexpr float kPlatoonY = 2600.0f;

void LayOut(CNetworkWorld& world)
{
    for (int nKind = 0; nKind < UNIT_KIND_COUNT; ++nKind)
    {
        for (int nArray = 0; CUnitArray* pArray = world.Units().GetUnitArray(nArray, nKind); ++nArray)
        {
            for (int i = 0; i < pArray->GetSize(); ++i)
            {
                CUnit* pUnit = pArray->GetAt(i);
                const CString& name = pUnit->m_strName;
                const float fX = name == "D" ? kDX : name == "X" ? 3950.0f : kPlatoonX;
                const float fY = name == "D" ? kDY : name == "X" ? 1350.0f : kPlatoonY;
                pUnit->m_fX = fX;
                pUnit->m_fY = fY;
                pUnit->m_pPath->ResetToPoint(fX, fY, nKind != 0);
            }
            if (nKind == 0)
                break;
        }
    }
}

// One detection pass and one direct-fire pass of a copy whose own unit of
// that name was told to suppress the ground where its team-mate's units
// stand; what the copy then lists, reports and fires.
std::string LookAndFire(CNetworkWorld& world, const char* shooter, float fX, float fY)
{
    CKDRUnits& units = world.Units();
    CUnit* pShooter = nullptr;
    for (int i = 0; i < units.GetUnitArray(0, 0)->GetSize(); ++i)
        if (units.GetUnitArray(0, 0)->GetAt(i)->m_strName == shooter)
            pShooter = units.GetUnitArray(0, 0)->GetAt(i);
    if (pShooter == nullptr)
        return "no shooter";
    pShooter->SetSuppressArea(world.Db(), fX, fY, 100.0f);
    world.m_session.m_sent.clear();
    units.DetectAll(world.Map(), world.Db(), nullptr, 1.0f);
    units.DirectFirePass(world.Map(), world.Db(), nullptr, nullptr);
    std::string text;
    for (int i = 0; i < units.GetUnitArray(0, 0)->GetSize(); ++i)
    {
        const CUnitRefArray* pContacts = units.GetUnitArray(0, 0)->GetAt(i)->m_pContacts;
        for (int k = 0; k < pContacts->GetSize(); ++k)
            text += "contact of kind " + std::to_string(pContacts->GetAt(k)->m_nSide) + "; ";
    }
    for (int nList = 0; nList < CONTACT_LIST_COUNT; ++nList)
        if (units.m_pContacts[nList]->GetSize() > 0)
            text += "list " + std::to_string(nList) + "; ";
    if (world.App().m_pShownSpotReport != nullptr)
        text += std::string("report \"") + world.App().m_pShownSpotReport->m_strText.GetString() + "\"; ";
    for (const CSentMessage& message : world.m_session.m_sent)
        if (message.dwType == NETUPDATE_SHOT)
            text += "shot sent; ";
    if (pShooter->m_nShotUnit != kUnset)
        text += "shot line; ";
    return text;
}
}  // namespace

// A team-mate's units are friends on every copy of the side. After the
// captain passes the platoon "1st", with the enemy out of everybody's
// sight, one detection pass on each copy lists none of the team's units as
// a contact and reports nothing, and an own unit told to suppress the
// ground where the team-mate's units stand (beyond identification, where
// area fire would take an unknown contact) fires no round.
TEST(UnitNetwork, ATeamMatesUnitsAreNeitherSeenReportedNorFiredAtOnAnyCopy)
{
    std::vector<BYTE> handOver;
    {
        CNetworkWorld giver;
        OpenScenario(giver, EProgram::Captain);
        LayOut(giver);
        auto pSelection = Selection({}, {"1st"});
        ASSERT_EQ(giver.Units().PassUnits(pSelection.get(), 0, giver.Map(), giver.Db()), 1);
        handOver = giver.m_session.m_sent.back().payload;
        ASSERT_EQ(Names(giver.Units().GetUnitArray(0, 2)), CString("A,B,C"));
        EXPECT_EQ(LookAndFire(giver, "D", kPlatoonX, kPlatoonY), "") << "the captain's copy";
    }
    CNetworkWorld mate;
    OpenScenario(mate, EProgram::TeamMate);
    LayOut(mate);
    ASSERT_GE(mate.Units().ReceivePassedUnitsMessage(handOver.data(), static_cast<int>(handOver.size()), mate.Db()),
              1);
    ASSERT_EQ(Names(mate.Units().GetUnitArray(0, 0)), CString("A,B,C"));
    EXPECT_EQ(LookAndFire(mate, "A", kDX, kDY), "") << "the team-mate's copy";
}

TEST(UnitNetwork, AHandOverEntryAlreadyOfTheTargetKindOrUnknownIsDroppedAndNothingMovesForIt)
{
    CNetworkWorld mate;
    OpenScenario(mate, EProgram::TeamMate);
    CGlobalMap entries;
    // B arrives first; then B again (now own), a unit no map knows, and D.
    for (int nFirst : {1, 1, 9, 3})
        entries.Add(new CGlobalIndex(nFirst, 0, 0, nFirst, 0, 0));
    EXPECT_EQ(mate.Units().ReceivePassedUnits("Ulan", nullptr, &entries, FALSE, mate.Db()), 2);
    EXPECT_EQ(entries.GetSize(), 2);
    EXPECT_EQ(Names(mate.Units().GetUnitArray(0, 0)), CString("B,D"));
    EXPECT_EQ(Names(mate.Units().GetUnitArray(0, 2)), CString("A,C"));
    CGlobalMap again;
    again.Add(new CGlobalIndex(3, 0, 0, 3, 0, 0));
    EXPECT_EQ(mate.Units().ReceivePassedUnits("Ulan", nullptr, &again, FALSE, mate.Db()), 0);
    EXPECT_EQ(again.GetSize(), 0);
    EXPECT_EQ(Names(mate.Units().GetUnitArray(0, 0)), CString("B,D"));
}

TEST(UnitNetwork, UnitsPassedToAPlayerWhoIsNoTeamMateStayAndNothingIsSent)
{
    CNetworkWorld giver;
    OpenScenario(giver, EProgram::Captain);
    auto pSelection = Selection({0}, {});
    EXPECT_EQ(giver.Units().PassUnits(pSelection.get(), 1, giver.Map(), giver.Db()), 0);
    for (const CSentMessage& sent : giver.m_session.m_sent)
        EXPECT_NE(sent.dwType, NETUPDATE_HANDOVER);
    EXPECT_EQ(Names(giver.Units().GetUnitArray(0, 0)), CString("A,B,C,D"));
}

namespace
{
// A receiver with a tank of its own and one of the peer's, addressed as the
// peer's records address it, and the records the peer sends of that tank.
struct SPeerRecords
{
    SPeerRecords()
    {
        receiver.Add(receiver.AddArray(0), kTank, 10.0f, 20.0f);
        pRemote = receiver.Add(receiver.AddArray(1), kTank, 100.0f, 200.0f);
        MapAsReceiver(receiver.Units(), 1, 1);
        pMoved = new CUnit(receiver.Db(), kTank);
        owner.Add(pMoved);
        ownerMap.Add(new CGlobalIndex(0, 0, 0, 0, 0, 0));
    }
    // The peer's record with its tank at (fX, fY).
    std::vector<BYTE> RecordAt(float fX, float fY)
    {
        pMoved->m_fX = fX;
        pMoved->m_fY = fY;
        CNetUpdateUnits update;
        update.Capture(&owner, 0, 0, 0, &ownerMap);
        int nSize = 0;
        const BYTE* pBytes = update.Pack(nSize);
        return std::vector<BYTE>(pBytes, pBytes + nSize);
    }

    CNetworkWorld receiver;
    CUnit* pRemote = nullptr;
    CUnitArray owner;
    CGlobalMap ownerMap;
    CUnit* pMoved = nullptr;
};
}  // namespace

// The pass polls the session after the own units moved and their record
// went; a record of the peer's that arrives in that poll puts the peer's
// unit where it says in the same pass, not the next.
TEST(UnitNetwork, ARecordReceivedInThePassesPollActsInThatPass)
{
    SPeerRecords peer;
    CNetworkWorld& receiver = peer.receiver;
    const CUnit* pRemote = peer.pRemote;
    const std::vector<BYTE> record = peer.RecordAt(700.0f, 900.0f);

    int nPolls = 0;
    receiver.m_session.m_onPoll = [&]
    {
        ++nPolls;
        receiver.Units().CaptureUnitsUpdate(record.data(), static_cast<int>(record.size()), receiver.Map(),
                                            receiver.Db());
    };
    receiver.Units().MoveAll(receiver.Map(), receiver.Db(), nullptr, nullptr, kUnset, kUnset, kUnset, nullptr);
    EXPECT_EQ(nPolls, 1);
    EXPECT_EQ(pRemote->m_fX, 700.0f);
    EXPECT_EQ(pRemote->m_fY, 900.0f);
    // The own units' record went before the poll.
    EXPECT_FALSE(receiver.m_session.m_sent.empty());
    receiver.m_session.m_onPoll = nullptr;
}


namespace
{
// Where the receiver's clock stands when a record or a shot of the peer's
// arrives; the clock is driven as the loop drives it, on manual time.
enum class EClockAt
{
    Deployment,
    Running,
    StoppedAfterRunning,
};

struct SClockCase
{
    const char* name;
    EClockAt at;
};

constexpr SClockCase kClockCases[] = {
    {"in the deployment phase", EClockAt::Deployment},
    {"while the clock runs", EClockAt::Running},
    {"with the clock stopped after it ran", EClockAt::StoppedAfterRunning},
};

// Puts the world's clock where the case says: started, run two real
// seconds on, and stopped again where the case stands stopped.
class CClockAt
{
public:
    CClockAt(CNetworkWorld& world, EClockAt at)
    {
        SetManualTime(100000);
        if (at == EClockAt::Deployment)
            return;
        DWORD dwStamp = world.App().StartClock();
        AdvanceManualTime(2000);
        CTimeSpan tsElapsed;
        int nGameMs = 0;
        int nRemainder = 0;
        int nWholeSeconds = 0;
        world.App().AdvanceClock(tsElapsed, nGameMs, nRemainder, dwStamp, nWholeSeconds);
        if (at == EClockAt::StoppedAfterRunning)
            world.App().StopClock();
    }
    ~CClockAt() { UseRealTime(); }
    CClockAt(const CClockAt&) = delete;
    CClockAt& operator=(const CClockAt&) = delete;
};
}  // namespace

// No movement pass comes while the clock stands: a record of the peer's
// received then shows at once, before the first start and after a stop
// alike (the map, and a game saved meanwhile, hold the peer's own state).
// While the clock runs the record waits for the pass.
TEST(UnitNetwork, ARecordReceivedWhileTheClockStandsShowsAtOnce)
{
    for (const SClockCase& c : kClockCases)
    {
        SPeerRecords peer;
        CNetworkWorld& receiver = peer.receiver;
        const CClockAt clock(receiver, c.at);
        ASSERT_EQ(receiver.App().IsDeploymentPhase(), c.at == EClockAt::Deployment) << c.name;
        const std::vector<BYTE> record = peer.RecordAt(700.0f, 900.0f);
        receiver.Units().TakeMapChanged();
        ASSERT_EQ(receiver.Units().CaptureUnitsUpdate(record.data(), static_cast<int>(record.size()), receiver.Map(),
                                                      receiver.Db()),
                  1)
            << c.name;
        const BOOL bShownAtOnce = c.at != EClockAt::Running;
        EXPECT_EQ(peer.pRemote->m_fX == 700.0f && peer.pRemote->m_fY == 900.0f, bShownAtOnce) << c.name;
        EXPECT_EQ(receiver.Units().TakeMapChanged(), bShownAtOnce) << c.name;
        // The pass's poll brings nothing more.
        receiver.m_session.m_onPoll = [] {};
        receiver.Units().MoveAll(receiver.Map(), receiver.Db(), nullptr, nullptr, kUnset, kUnset, kUnset, nullptr);
        EXPECT_EQ(peer.pRemote->m_fX, 700.0f) << c.name << ", after a pass";
    }
}

// A shot the peer fired in its last pass may land after the receiver's
// last record went: while the clock stands, what it changed on the
// receiver's own units goes at once, as no pass will send it; while the
// clock runs, the next pass does.
TEST(UnitNetwork, AShotLandingWhileTheClockStandsSendsTheOwnUnitsChangeAtOnce)
{
    for (const SClockCase& c : kClockCases)
    {
        CNetworkWorld world;
        CUnitArray* pOwn = world.AddArray(0);
        CUnitArray* pRemote = world.AddArray(1);
        CUnit* pTarget = world.Add(pOwn, kTank, 1000.0f, 1000.0f);
        world.Add(pRemote, kTank, 1000.0f, 1500.0f);
        world.Add(pRemote, kTank, 1000.0f, 2000.0f);
        MapAsReceiver(world.Units(), 1, 2);
        const CClockAt clock(world, c.at);
        // The own units as the peer last heard of them.
        ASSERT_EQ(world.Units().SendChangedUnitsUpdate(TRUE), 1) << c.name;
        const size_t nBefore = world.m_session.m_sent.size();
        const std::vector<BYTE> shot = ShotRecord(1, 0, 1, 100, 0, 1);
        ASSERT_EQ(world.Units().ReceiveShotsFired(shot.data(), static_cast<int>(shot.size()), world.Map(), world.Db()),
                  1)
            << c.name;
        ASSERT_TRUE(pTarget->m_bDestroyed) << c.name;
        std::vector<DWORD> types;
        for (size_t i = nBefore; i < world.m_session.m_sent.size(); ++i)
            types.push_back(world.m_session.m_sent[i].dwType);
        const std::vector<DWORD> expected =
            c.at == EClockAt::Running ? std::vector<DWORD>{NETUPDATE_UNIT_DESTROYED}
                                      : std::vector<DWORD>{NETUPDATE_UNIT_DESTROYED, NETUPDATE_UNITS};
        EXPECT_EQ(types, expected) << c.name;
        if (c.at == EClockAt::Running)
            continue;
        CNetUpdateUnits sent;
        const std::vector<BYTE>& payload = world.m_session.m_sent.back().payload;
        ASSERT_TRUE(sent.Unpack(payload.data(), static_cast<int>(payload.size()))) << c.name;
        ASSERT_EQ(sent.m_nCount, 1) << c.name;
        EXPECT_EQ(sent.m_elements[0].m_wOut, 1) << c.name;
    }
}

// In play the own units' record goes only when it differs from what last
// went, and at most once a gap: a change made sooner is held and goes with
// the first call after the gap, or at once when the loop ends. A record
// sent outside play (a start answer, a dispatch's send) counts as what went.
TEST(UnitNetwork, InPlayTheOwnRecordGoesWhenItChangedAtMostOnceAGap)
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    CNetworkWorld world;
    CUnitArray* pOwn = world.AddArray(0);
    CUnit* pTank = world.Add(pOwn, kTank, 500.0f, 600.0f);
    world.Add(pOwn, kTank, 700.0f, 800.0f);
    world.Units().RebuildGlobalMap();
    CNetUpdateUnits record;
    const std::vector<CSentMessage>& sent = world.m_session.m_sent;
    const Clock::time_point t0 = Clock::now();
    // The x the last record that went gives the tank.
    const auto sentX = [&]
    {
        CNetUpdateUnits last;
        EXPECT_TRUE(last.Unpack(sent.back().payload.data(), static_cast<int>(sent.back().payload.size())));
        return last.m_elements[0].m_fX;
    };
    struct SStep
    {
        int nAtMs;
        float fX;  // the tank's x before the call
        BOOL bNow;
        size_t nSentAfter;
        BOOL bHeldAfter;
    };
    const SStep steps[] = {
        {0, 500.0f, FALSE, 1, FALSE},                           // the first always goes
        {5, 500.0f, FALSE, 1, FALSE},                           // unchanged: nothing
        {10, 510.0f, FALSE, 1, TRUE},                           // changed within the gap: held
        {NETUPDATE_UNITS_GAP_MS - 1, 520.0f, FALSE, 1, TRUE},   // still within it
        {NETUPDATE_UNITS_GAP_MS, 520.0f, FALSE, 2, FALSE},      // the gap passed: the change goes
        {NETUPDATE_UNITS_GAP_MS + 1, 530.0f, TRUE, 3, FALSE},   // the loop ends: at once
        {NETUPDATE_UNITS_GAP_MS + 2, 530.0f, TRUE, 3, FALSE},   // and nothing twice
        {10 * NETUPDATE_UNITS_GAP_MS, 530.0f, FALSE, 3, FALSE}, // long after, unchanged: nothing
    };
    for (const SStep& step : steps)
    {
        pTank->m_fX = step.fX;
        record.SendWhenChanged(pOwn, 0, world.Units().GetGlobalMap(), t0 + milliseconds(step.nAtMs), step.bNow);
        ASSERT_EQ(sent.size(), step.nSentAfter) << "at " << step.nAtMs << " ms";
        EXPECT_EQ(record.IsChangeHeld(), step.bHeldAfter) << "at " << step.nAtMs << " ms";
        EXPECT_EQ(sent.back().dwType, NETUPDATE_UNITS);
        if (!step.bHeldAfter)
        {
            EXPECT_EQ(sentX(), step.fX) << "at " << step.nAtMs << " ms";
        }
    }

    // A plain send is what went: the same state does not go again.
    pTank->m_fX = 540.0f;
    ASSERT_EQ(record.Send(pOwn, 0, 0, 0, world.Units().GetGlobalMap()), 1);
    ASSERT_EQ(sent.size(), 4u);
    record.SendWhenChanged(pOwn, 0, world.Units().GetGlobalMap(), t0 + milliseconds(20 * NETUPDATE_UNITS_GAP_MS),
                           FALSE);
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_FALSE(record.IsChangeHeld());
}

// The passes between two of the peer's records apply the kept one again
// and change nothing on the map, so the loop may pause in them; the pass
// that received a record changed the map.
TEST(UnitNetwork, OnlyThePassThatReceivedAPeerRecordCountsItAsAChange)
{
    SPeerRecords peer;
    CNetworkWorld& receiver = peer.receiver;
    const CUnit* pRemote = peer.pRemote;
    const auto recordAt = [&](float fX) { return peer.RecordAt(fX, 900.0f); };
    std::vector<BYTE> arriving;
    receiver.m_session.m_onPoll = [&]
    {
        if (!arriving.empty())
            receiver.Units().CaptureUnitsUpdate(arriving.data(), static_cast<int>(arriving.size()), receiver.Map(),
                                                receiver.Db());
        arriving.clear();
    };
    const auto pass = [&]
    {
        return receiver.Units().MoveAll(receiver.Map(), receiver.Db(), nullptr, nullptr, kUnset, kUnset, kUnset,
                                        nullptr);
    };
    // The first pass sends the own record once; the own tank stands.
    pass();
    arriving = recordAt(700.0f);
    EXPECT_EQ(pass(), 1);
    EXPECT_EQ(pRemote->m_fX, 700.0f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pass(), 0) << "pass " << i << " after the record";
        EXPECT_EQ(pRemote->m_fX, 700.0f);
    }
    arriving = recordAt(710.0f);
    EXPECT_EQ(pass(), 1);
    EXPECT_EQ(pRemote->m_fX, 710.0f);
    // The own tank never moved: its record went once.
    size_t nOwnRecords = 0;
    for (const CSentMessage& message : receiver.m_session.m_sent)
        nOwnRecords += message.dwType == NETUPDATE_UNITS ? 1 : 0;
    EXPECT_EQ(nOwnRecords, 1u);
    receiver.m_session.m_onPoll = nullptr;
}

namespace
{
// Two copies of one game alive at once: the one a step acts on serves the
// shell's services while it acts, as each program serves its own.
class CActingCopy
{
public:
    explicit CActingCopy(CNetworkWorld& copy)
        : m_installed{&copy.App(), &copy.App(), &copy.App(), &copy.App()},
          m_previous(InstallServiceSet(m_installed))
    {
        copy.App().m_pSession = &copy.m_session;
    }
    ~CActingCopy() { RestoreServiceSet(m_installed, m_previous); }
    CActingCopy(const CActingCopy&) = delete;
    CActingCopy& operator=(const CActingCopy&) = delete;

private:
    CServiceSet m_installed;
    CServiceSet m_previous;
};

// The unit of that name in the kind's first array, or null.
CUnit* Named(CKDRUnits& units, int nKind, const char* name)
{
    CUnitArray* pArray = units.GetUnitArray(0, nKind);
    for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        if (pArray->GetAt(i)->m_strName == name)
            return pArray->GetAt(i);
    return nullptr;
}

int IndexOf(CKDRUnits& units, int nKind, const char* name)
{
    CUnitArray* pArray = units.GetUnitArray(0, nKind);
    for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        if (pArray->GetAt(i)->m_strName == name)
            return i;
    return kUnset;
}

// Passes the own unit of that name to the copy's team-mate 0 and hands
// the other copy what went to it, in the order it went: the units record,
// then the hand-over block.
void PassUnitTo(CNetworkWorld& from, CNetworkWorld& to, const char* name)
{
    std::vector<CSentMessage> sent;
    {
        const CActingCopy acting(from);
        from.m_session.m_sent.clear();
        auto pSelection = Selection({IndexOf(from.Units(), 0, name)}, {});
        ASSERT_EQ(from.Units().PassUnits(pSelection.get(), 0, from.Map(), from.Db()), 1) << name;
        sent = from.m_session.m_sent;
    }
    const CActingCopy acting(to);
    for (const CSentMessage& message : sent)
    {
        if (message.dwType == NETUPDATE_UNITS)
            to.Units().CaptureUnitsUpdate(message.payload.data(), static_cast<int>(message.payload.size()), to.Map(),
                                          to.Db());
        else if (message.dwType == NETUPDATE_HANDOVER)
        {
            ASSERT_EQ(to.Units().ReceivePassedUnitsMessage(message.payload.data(),
                                                           static_cast<int>(message.payload.size()), to.Db()),
                      1)
                << name;
        }
    }
}

// One movement pass of the copy, its session's poll bringing nothing.
void MovementPass(CNetworkWorld& copy)
{
    const CActingCopy acting(copy);
    copy.m_session.m_onPoll = [] {};
    copy.Units().MoveAll(copy.Map(), copy.Db(), nullptr, nullptr, kUnset, kUnset, kUnset, nullptr);
    copy.m_session.m_onPoll = nullptr;
}
}  // namespace

// In deployment the captain gives his units paths, halts and places; the
// team-mate's copy learns from his units records only where they stand.
// Passed, each unit holds on the team-mate's copy the path, the halt and
// the place its giver gave it, and no longer the path that copy held for
// it since the mission opened.
TEST(UnitNetwork, PassedUnitsTakeThePathsHaltsAndPlacesTheirGiverGaveThem)
{
    struct CCase
    {
        const char* name;
        const char* unit;
        std::function<void(CNetworkWorld&, CUnit&)> give;
    } cases[] = {
        {"a path of its own", "A",
         [](CNetworkWorld& world, CUnit& unit)
         {
             ASSERT_TRUE(world.Units().DragUnit(IndexOf(world.Units(), 0, "A"), 0, 0, 400.0f, 300.0f, world.Map(),
                                                world.Db()));
             CNodeArray route;
             for (const auto& [x, y] : {std::pair{400.0f, 300.0f}, {800.0f, 300.0f}, {800.0f, 900.0f}})
                 route.AddNode(x, y);
             ASSERT_TRUE(unit.SetRoute(&route, world.Db(), world.Map(), TRUE));
         }},
        {"halted, with a timed stop ahead", "B",
         [](CNetworkWorld& world, CUnit& unit)
         {
             CNodeArray route;
             for (const auto& [x, y] : {std::pair{10.0f, 10.0f}, {600.0f, 10.0f}, {600.0f, 1200.0f}})
                 route.AddNode(x, y);
             route.GetAt(1)->SetStartTime(TRUE, CTimeSpan(600));
             ASSERT_TRUE(unit.SetRoute(&route, world.Db(), world.Map(), TRUE));
             unit.Stop(world.Db());
         }},
        {"dragged only", "D",
         [](CNetworkWorld& world, CUnit&)
         {
             ASSERT_TRUE(world.Units().DragUnit(IndexOf(world.Units(), 0, "D"), 0, 0, 1200.0f, 1500.0f, world.Map(),
                                                world.Db()));
         }},
    };
    for (const CCase& c : cases)
    {
        CNetworkWorld giver;
        OpenScenario(giver, EProgram::Captain);
        CNetworkWorld mate;
        OpenScenario(mate, EProgram::TeamMate);
        CUnit* pGiven = Named(giver.Units(), 0, c.unit);
        ASSERT_NE(pGiven, nullptr) << c.name;
        {
            const CActingCopy acting(giver);
            c.give(giver, *pGiven);
        }
        const CUnit* pHeld = Named(mate.Units(), 2, c.unit);
        ASSERT_NE(pHeld, nullptr) << c.name;
        ASSERT_FALSE(pHeld->m_pPath->IsSamePath(*pGiven->m_pPath) && pHeld->m_fX == pGiven->m_fX)
            << c.name << ": the team-mate's copy holds what the mission opened with";
        // The unit as its giver left it (held as the team-mate's, his copy
        // puts start times on its stops, as on every side but the own).
        const CNodeArray givenPath(*pGiven->m_pPath);
        const float fX = pGiven->m_fX;
        const float fY = pGiven->m_fY;
        const float fHeading = pGiven->m_fHeading;
        const BOOL bStopped = pGiven->m_bStopped;
        const BOOL bStoppedByOrder = pGiven->IsStoppedByOrder();
        const int nMoveDelay = pGiven->m_nMoveDelay;

        PassUnitTo(giver, mate, c.unit);
        const CUnit* pTaken = Named(mate.Units(), 0, c.unit);
        ASSERT_NE(pTaken, nullptr) << c.name;
        EXPECT_EQ(pTaken->m_fX, fX) << c.name;
        EXPECT_EQ(pTaken->m_fY, fY) << c.name;
        EXPECT_EQ(pTaken->m_fHeading, fHeading) << c.name;
        EXPECT_TRUE(pTaken->m_pPath->IsSamePath(givenPath)) << c.name;
        EXPECT_EQ(pTaken->m_bStopped, bStopped) << c.name;
        EXPECT_EQ(pTaken->IsStoppedByOrder(), bStoppedByOrder) << c.name;
        EXPECT_EQ(pTaken->m_nMoveDelay, nMoveDelay) << c.name;
        // The giver's copy, holding it as the team-mate's now, keeps it where
        // it stood.
        const CUnit* pLeft = Named(giver.Units(), 2, c.unit);
        ASSERT_EQ(pLeft, pGiven) << c.name;
        EXPECT_EQ(pLeft->m_fX, fX) << c.name;
        EXPECT_EQ(pLeft->m_fY, fY) << c.name;
    }
}

// A unit goes from the captain to his team-mate and back, and to the
// team-mate again, each owner dragging it elsewhere before he passes it.
// Once a copy has handed the unit on, what the unit's former owner last
// said of it never acts again there: the unit stays where its new owner
// has it, pass after pass, until his own records move it.
TEST(UnitNetwork, ARecordKeptFromAUnitsFormerOwnerNeverMovesItAgain)
{
    CNetworkWorld giver;
    OpenScenario(giver, EProgram::Captain);
    CNetworkWorld mate;
    OpenScenario(mate, EProgram::TeamMate);
    const auto drag = [](CNetworkWorld& copy, float fX, float fY)
    {
        const CActingCopy acting(copy);
        ASSERT_TRUE(copy.Units().DragUnit(IndexOf(copy.Units(), 0, "B"), 0, 0, fX, fY, copy.Map(), copy.Db()));
    };
    struct CStep
    {
        const char* name;
        CNetworkWorld* pFrom;
        CNetworkWorld* pTo;
        float fX;  // where the giver drags B before he passes it
        float fY;
    } steps[] = {
        {"the captain passes B", &giver, &mate, 300.0f, 400.0f},
        {"the team-mate passes it back", &mate, &giver, 900.0f, 1100.0f},
        {"the captain passes it again", &giver, &mate, 1500.0f, 200.0f},
    };
    for (const CStep& step : steps)
    {
        drag(*step.pFrom, step.fX, step.fY);
        PassUnitTo(*step.pFrom, *step.pTo, "B");
        const CUnit* pLeft = Named(step.pFrom->Units(), 2, "B");
        const CUnit* pTaken = Named(step.pTo->Units(), 0, "B");
        ASSERT_NE(pLeft, nullptr) << step.name;
        ASSERT_NE(pTaken, nullptr) << step.name;
        EXPECT_EQ(pTaken->m_fX, step.fX) << step.name;
        for (int nPass = 0; nPass < 3; ++nPass)
        {
            MovementPass(*step.pFrom);
            MovementPass(*step.pTo);
            EXPECT_EQ(pLeft->m_fX, step.fX) << step.name << ", pass " << nPass << " of the copy that passed it";
            EXPECT_EQ(pLeft->m_fY, step.fY) << step.name << ", pass " << nPass << " of the copy that passed it";
            EXPECT_EQ(pTaken->m_fX, step.fX) << step.name << ", pass " << nPass << " of the copy that took it";
        }
    }
}

namespace
{
// A side of three: Ulan captains it, Bob and Cid play with him; each copy
// knows the others of the side as the session lists them.
void OpenSideOfThree(CNetworkWorld& world, const char* name)
{
    const bool bCaptain = std::string(name) == "Ulan";
    OpenScenario(world, bCaptain ? EProgram::Captain : EProgram::TeamMate);
    world.m_session.m_strScreenName = name;
    world.m_session.m_astrTeamMates.RemoveAll();
    for (const char* other : {"Ulan", "Bob", "Cid"})
    {
        if (std::string(other) != name)
            world.m_session.m_astrTeamMates.Add(other);
    }
}

// What the copy's document does with a hand-over told to the side, its
// holder as the session found him (the receiver, or his heir once he has
// gone): the units it hands this player as a gone receiver's heir are
// taken over.
void ReadTold(CNetworkWorld& copy, const CSentMessage& told, const char* holder)
{
    const CActingCopy acting(copy);
    CNetUpdateHolders record;
    ASSERT_TRUE(record.Unpack(told.payload.data(), static_cast<int>(told.payload.size())));
    CGlobalMap toTake;
    CGlobalMap toGive;
    copy.Units().TakeHolders(record, holder, copy.m_session.m_strScreenName, toTake, toGive);
    EXPECT_EQ(toGive.GetSize(), 0);
    if (toTake.GetSize() > 0)
        copy.Units().ReceivePassedUnits(record.m_strReceiver, nullptr, &toTake, FALSE, copy.Db());
}

// What the copy's document does when a player of its side goes: the heir
// takes over what his copy holds as the gone player's, and every copy
// names it the heir's.
void ReadGoing(CNetworkWorld& copy, const char* gone, const char* heir)
{
    const CActingCopy acting(copy);
    if (copy.m_session.m_strScreenName == heir)
    {
        CGlobalMap held;
        copy.Units().ListCommandedBy(gone, FALSE, held);
        if (held.GetSize() > 0)
            copy.Units().ReceivePassedUnits(gone, nullptr, &held, FALSE, copy.Db());
    }
    copy.Units().HandOnCommand(gone, FALSE, heir);
}

// The messages the copy sent while it passed the own units of those names
// to its team-mate of that index.
std::vector<CSentMessage> Pass(CNetworkWorld& from, std::initializer_list<const char*> names, int nMate)
{
    const CActingCopy acting(from);
    from.m_session.m_sent.clear();
    auto pSelection = std::make_unique<CTaskOrgArray>();
    pSelection->m_nSide = 0;
    for (const char* name : names)
        pSelection->AddUnique(new CTaskOrg(IndexOf(from.Units(), 0, name), 0));
    EXPECT_EQ(from.Units().PassUnits(pSelection.get(), nMate, from.Map(), from.Db()), 1);
    return from.m_session.m_sent;
}

const CSentMessage& SentOfType(const std::vector<CSentMessage>& sent, DWORD dwType)
{
    const auto found =
        std::find_if(sent.begin(), sent.end(), [dwType](const CSentMessage& m) { return m.dwType == dwType; });
    EXPECT_NE(found, sent.end());
    return found != sent.end() ? *found : sent.front();
}

// The copy reads the hand-over block: the two units it names move.
void ReadBlock(CNetworkWorld& copy, const std::vector<CSentMessage>& sent)
{
    const CActingCopy acting(copy);
    const CSentMessage& block = SentOfType(sent, NETUPDATE_HANDOVER);
    EXPECT_EQ(copy.Units().ReceivePassedUnitsMessage(block.payload.data(), static_cast<int>(block.payload.size()),
                                                     copy.Db()),
              2);
}
}  // namespace

// On a side of three the captain passes A and B to Bob, and Bob passes
// them on to Cid. The giver tells the side before his block goes, so the
// captain's copy learns the new holder from Bob's own stream, whichever
// way it reads the going that follows: Cid going before he read the block
// leaves A and B to his heir, the captain, on every copy (and to nobody
// else); Bob going before Cid's records reach the captain leaves them
// Cid's.
TEST(UnitNetwork, AHandOverToldToTheSideLeavesEachUnitWithOnePresentHolderWhoeverGoes)
{
    struct SRow
    {
        const char* name;
        const char* gone;
        bool bGoingFirst;       // the captain's copy reads the going before Bob's told hand-over
        bool bCidReads;         // Cid's copy reads Bob's block before the going
        const char* captainOwn;  // the captain's own units at the end
        const char* holder;     // who every copy of the side holds A and B as
    } rows[] = {
        {"Cid goes before he reads; the captain reads Bob's hand-over first", "Cid", false, false, "C,D,A,B", "Ulan"},
        {"Cid goes before he reads; the captain reads the going first", "Cid", true, false, "C,D,A,B", "Ulan"},
        {"Bob goes just after he passed; Cid read the block", "Bob", false, true, "C,D", "Cid"},
    };
    for (const SRow& row : rows)
    {
        CNetworkWorld ulan;
        OpenSideOfThree(ulan, "Ulan");
        CNetworkWorld bob;
        OpenSideOfThree(bob, "Bob");
        CNetworkWorld cid;
        OpenSideOfThree(cid, "Cid");
        const std::vector<CSentMessage> toBob = Pass(ulan, {"A", "B"}, 0);
        ReadTold(cid, SentOfType(toBob, NETUPDATE_HOLDERS), "Bob");
        ReadTold(bob, SentOfType(toBob, NETUPDATE_HOLDERS), "Bob");
        ReadBlock(bob, toBob);
        const std::vector<CSentMessage> toCid = Pass(bob, {"A", "B"}, 1);
        ASSERT_EQ(SentOfType(toCid, NETUPDATE_HOLDERS).strTo, CString()) << row.name;
        ReadTold(cid, SentOfType(toCid, NETUPDATE_HOLDERS), "Cid");
        if (row.bCidReads)
            ReadBlock(cid, toCid);
        const char* heir = "Ulan";
        if (row.bGoingFirst)
        {
            ReadGoing(ulan, row.gone, heir);
            ReadTold(ulan, SentOfType(toCid, NETUPDATE_HOLDERS), heir);
        }
        else
        {
            ReadTold(ulan, SentOfType(toCid, NETUPDATE_HOLDERS), "Cid");
            ReadGoing(ulan, row.gone, heir);
        }
        for (CNetworkWorld* pCopy : {&bob, &cid})
        {
            if (pCopy->m_session.m_strScreenName != row.gone)
                ReadGoing(*pCopy, row.gone, heir);
        }
        EXPECT_EQ(Names(ulan.Units().GetUnitArray(0, 0)), CString(row.captainOwn)) << row.name;
        for (CNetworkWorld* pCopy : {&ulan, &bob, &cid})
        {
            const CString self = pCopy->m_session.m_strScreenName;
            if (self == row.gone)
                continue;
            for (int nFirst : {0, 1})
            {
                const CGlobalIndex* pEntry = pCopy->Units().GetGlobalMap()->FindByFirst(nFirst, 0, 0);
                ASSERT_NE(pEntry, nullptr) << row.name;
                const CString holder = pEntry->m_nKind == 0 ? self : pCopy->Units().GetCommanderOf(nFirst, 0, 0);
                EXPECT_EQ(holder, CString(row.holder)) << row.name << ", " << self << "'s copy, unit " << nFirst;
                // The holder's copy alone moves it and rolls its kills.
                EXPECT_EQ(pEntry->m_nKind == 0, self == row.holder) << row.name << ", " << self << "'s copy";
            }
        }
    }
}
