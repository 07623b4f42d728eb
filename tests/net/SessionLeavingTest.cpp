// Games of three and of four sessions in this process, each with a session
// layer of its own over the host's real relay and TCP: Alice hosts and
// captains the friendly side, Bob captains the enemy side, Carol plays
// with Alice and, in a game of four, Dave with Bob. One player goes, by
// quitting (his leaving said, then his program gone) or by dropping from
// the session without a word (his program closed under him, killed, or
// cut off), and the copies that stay read it only once he is gone, as a
// copy does that holds a box open or runs on a slower machine. Every copy
// that stays must be told, await him in no request, find the same heir for
// what he commanded, and go on hearing the others.

#include "RelaySeat.h"

#include "support/ChildRun.h"
#include "support/NetLogCapture.h"
#include "support/ScriptedUi.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kWaitMs = 30000;

struct SSeat
{
    const char* name;
    bool bEnemy;
    bool bCaptain;
};

constexpr SSeat kSeats[] = {
    {"Alice", false, true},
    {"Bob", true, true},
    {"Carol", false, false},
    {"Dave", true, false},
};

// One player's program, seated as the set-up leaves him.
struct CSeat : CRelaySeat
{
    explicit CSeat(const SSeat& seat) : CRelaySeat(seat.name, seat.bEnemy), seat(seat)
    {
        session.m_bTeamCaptain = seat.bCaptain ? TRUE : FALSE;
        session.m_strCaptainName = seat.bCaptain ? "" : (seat.bEnemy ? "Bob" : "Alice");
    }

    SSeat seat;
};

struct SRoad
{
    const char* name;
    int nPlayers;
    const char* gone;
    bool bSaid;
    // What each copy that stays is told, and who takes over his units.
    const char* told;  // "left" or "exited" (all opponents have gone)
    const char* heir;  // empty when his side has nobody left
};

constexpr SRoad kRoads[] = {
    {"ThreeTeamMateQuits", 3, "Carol", true, "left", "Alice"},
    {"ThreeTeamMateDrops", 3, "Carol", false, "left", "Alice"},
    {"ThreeLastOpponentQuits", 3, "Bob", true, "exited", ""},
    {"ThreeLastOpponentDrops", 3, "Bob", false, "exited", ""},
    {"FourCaptainQuits", 4, "Bob", true, "left", "Dave"},
    {"FourCaptainDrops", 4, "Bob", false, "left", "Dave"},
    {"FourTeamMateDrops", 4, "Dave", false, "left", "Bob"},
    {"FourFriendlyMateQuits", 4, "Carol", true, "left", "Alice"},
};

class SessionLeaving : public ::testing::TestWithParam<SRoad>
{
};
}  // namespace

TEST_P(SessionLeaving, EveryCopyThatStaysIsToldAwaitsHimNoMoreAndHearsTheOthers)
{
    const SRoad& road = GetParam();
    CNetLogCapture log;
    ScopedScriptedUi ui;
    std::vector<std::unique_ptr<CSeat>> seats;
    for (int i = 0; i < road.nPlayers; ++i)
        seats.push_back(std::make_unique<CSeat>(kSeats[i]));
    ASSERT_TRUE(seats[0]->Open(0));
    const int nPort = seats[0]->play.GetHostPort();
    ASSERT_GT(nPort, 0);
    for (size_t i = 1; i < seats.size(); ++i)
        ASSERT_TRUE(seats[i]->Open(nPort)) << seats[i]->seat.name;
    for (auto& seat : seats)
        ASSERT_TRUE(seat->JoinTeam()) << seat->seat.name;
    ASSERT_TRUE(ServeEventsUntil(
        [&]
        {
            for (auto& seat : seats)
            {
                if (seat->Teamed() != road.nPlayers - 1 || seat->session.GetMessageLayer()->IsConnected() == 0)
                    return false;
            }
            return true;
        },
        kWaitMs));
    // Each copy has looked at who plays.
    for (auto& seat : seats)
        ASSERT_TRUE(seat->session.ProcessMessages());

    CSeat* pGone = nullptr;
    CSeat* pAsker = seats[0].get();
    std::vector<CSeat*> staying;
    for (auto& seat : seats)
    {
        if (std::string(seat->seat.name) == road.gone)
            pGone = seat.get();
        else
            staying.push_back(seat.get());
    }
    ASSERT_NE(nullptr, pGone);
    // Alice asks to start: she awaits everybody. Those who stay concur
    // when they read it, before they read that he has gone.
    ASSERT_EQ(1, pAsker->session.BeginWaitForPlayers());
    ASSERT_EQ(road.nPlayers - 1, pAsker->session.m_astrWaiting.GetSize());
    for (size_t i = 1; i < staying.size(); ++i)
        ui->ExpectMessage("KDR Start", "Alice requested to start the game.\nDo you concur?", IDYES);

    pGone->Go(road.bSaid);
    // Read only once he has gone from every roster.
    ASSERT_TRUE(ServeEventsUntil(
        [&]
        {
            for (CSeat* pSeat : staying)
            {
                if (pSeat->Teamed() != road.nPlayers - 2)
                    return false;
            }
            return true;
        },
        kWaitMs));
    const std::string gone = road.gone;
    const std::string told = std::string(road.told) == "left" ? "left: " + gone : "opponents exited";
    for (CSeat* pSeat : staying)
    {
        ASSERT_TRUE(ServeEventsUntil(
            [&]
            {
                pSeat->session.ProcessMessages();
                return pSeat->Count(told) > 0;
            },
            kWaitMs))
            << pSeat->seat.name << " is told";
    }
    // Whatever came late is read too.
    for (int nPass = 0; nPass < 3; ++nPass)
    {
        for (CSeat* pSeat : staying)
            pSeat->session.ProcessMessages();
    }
    for (CSeat* pSeat : staying)
    {
        const std::string name = pSeat->seat.name;
        EXPECT_EQ(1, pSeat->Count(told)) << name << " is told once";
        EXPECT_EQ(0, pSeat->Count(std::string(road.told) == "left" ? "opponents exited" : "left: " + gone)) << name;
        EXPECT_EQ(name == road.heir ? 1 : 0, pSeat->Count("take over from " + gone)) << name;
        EXPECT_FALSE(pSeat->session.m_bLeft) << name << " is not deafened";
        for (int i = 0; i < pSeat->session.m_astrWaiting.GetSize(); ++i)
            EXPECT_NE(gone, pSeat->session.m_astrWaiting[i].GetString()) << name;
    }
    // A captain's heir captains his side from now on, on every copy of it.
    for (CSeat* pSeat : staying)
    {
        if (pGone->seat.bCaptain && pSeat->seat.bEnemy == pGone->seat.bEnemy)
        {
            const CString strCaptain = pSeat->session.m_bTeamCaptain ? pSeat->session.m_strScreenName
                                                                       : pSeat->session.m_strCaptainName;
            EXPECT_EQ(std::string(road.heir), strCaptain.GetString()) << pSeat->seat.name;
        }
    }

    // Everybody who stays still hears everybody who stays.
    for (CSeat* pSeat : staying)
    {
        const std::string record = std::string("S") + pSeat->seat.name;
        pSeat->session.SendGameMessage(record.data(), static_cast<int>(record.size()), MSG_STATE_RECORD, SEND_TO_ALL,
                                       CString());
    }
    for (CSeat* pSeat : staying)
    {
        EXPECT_TRUE(ServeEventsUntil(
            [&]
            {
                pSeat->session.ProcessMessages();
                return pSeat->Count("state") == static_cast<int>(staying.size()) - 1;
            },
            kWaitMs))
            << pSeat->seat.name << " hears the others";
    }

    // The start awaits those who stay alone: their answers, whenever they
    // come, start the game.
    EXPECT_TRUE(ServeEventsUntil(
        [&]
        {
            for (CSeat* pSeat : staying)
                pSeat->session.ProcessMessages();
            return !pAsker->session.m_bWaiting;
        },
        kWaitMs));
    EXPECT_TRUE(pAsker->session.m_bAnswerAgreed);
    EXPECT_TRUE(ui->IsScriptDone());

    for (auto it = seats.rbegin(); it != seats.rend(); ++it)
        (*it)->Go(false);
}

INSTANTIATE_TEST_SUITE_P(Roads, SessionLeaving, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<SRoad>& info) { return std::string(info.param.name); });
