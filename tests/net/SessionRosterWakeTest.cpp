// A player who drops without a word sends nothing: the copies that stay
// learn of it from the session's players alone, on the network thread.
// A copy whose clock stands waits for events, and one that said Yes to the
// dropped player's start has nothing else coming: the change of the
// players must wake it, or it learns of the going only when some other
// message or the mouse happens to wake it (half a minute and more, seen).
// The explorer of arrival orders cannot show this: it has no program loop
// that sleeps, every copy's pass is a step it may take at any time.
//
// Alice and Carol play the friendly side, Bob the enemy side, each a
// session of its own over the host's real relay and TCP. Bob asks to
// start, announcing his go; both say Yes and wait for it; Bob's program
// dies. Nothing serves Alice's session until her session layer says the
// players changed; one pass then tells her that all opponents have gone,
// and she waits for no go.

#include "RelaySeat.h"

#include "support/ChildRun.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
constexpr int kWaitMs = 30000;

std::atomic<int> g_nRosterChanges{0};
void CountRosterChange() { ++g_nRosterChanges; }

// Serves every copy still playing until done says so; false on time out.
bool ServeUntil(const std::vector<CRelaySeat*>& seats, const std::function<bool()>& done)
{
    return ServeEventsUntil(
        [&]
        {
            for (CRelaySeat* pSeat : seats)
                pSeat->session.ProcessMessages();
            return done();
        },
        kWaitMs);
}
}  // namespace

TEST(SessionRosterWake, ADropWithAYesWaitingForTheDroppedPlayersGoWakesTheCopyThatSaidYes)
{
    CRelaySeat alice("Alice", false);
    CRelaySeat bob("Bob", true);
    CRelaySeat carol("Carol", false);
    alice.session.m_bTeamCaptain = TRUE;
    bob.session.m_bTeamCaptain = TRUE;
    carol.session.m_strCaptainName = "Alice";
    ASSERT_TRUE(alice.Open(0));
    ASSERT_TRUE(bob.Open(alice.play.GetHostPort()));
    ASSERT_TRUE(carol.Open(alice.play.GetHostPort()));
    for (CRelaySeat* pSeat : {&alice, &bob, &carol})
        ASSERT_TRUE(pSeat->JoinTeam());
    const std::vector<CRelaySeat*> all = {&alice, &bob, &carol};
    // Every copy lists the two others before it first looks: a copy that
    // looked while it listed nobody else would take its link as broken.
    ASSERT_TRUE(ServeEventsUntil(
        [&]
        {
            for (CRelaySeat* pSeat : all)
                if (pSeat->Teamed() != 2 || pSeat->session.GetMessageLayer()->IsConnected() == 0)
                    return false;
            return true;
        },
        kWaitMs));
    for (CRelaySeat* pSeat : all)
        ASSERT_TRUE(pSeat->session.ProcessMessages());

    ScopedScriptedUi ui;
    ui->ExpectMessage("KDR Start", "Bob requested to start the game.\nDo you concur?", IDYES);
    ui->ExpectMessage("KDR Start", "Bob requested to start the game.\nDo you concur?", IDYES);
    bob.session.SendScreenName(MSG_START_GO_FOLLOWS, SEND_TO_ALL);
    std::vector<BYTE> request(bob.name.begin(), bob.name.end());
    request.push_back(0);
    request.push_back('U');
    bob.session.SendGameMessage(request.data(), static_cast<int>(request.size()), MSG_START_REQUEST, SEND_TO_ALL,
                                CString());
    ASSERT_TRUE(ServeUntil({&alice, &carol},
                           [&] { return alice.session.IsAwaitingGo() && carol.session.IsAwaitingGo(); }));

    // The session layer the program's loop is woken by: counted here.
    alice.play.SetRosterChanged(&CountRosterChange);
    const int nBefore = g_nRosterChanges.load();
    bob.play.Close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (g_nRosterChanges.load() == nBefore && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GT(g_nRosterChanges.load(), nBefore) << "Alice's copy is not woken by Bob's drop";

    // The pass the wake runs tells the going.
    ASSERT_TRUE(ServeEventsUntil(
        [&]
        {
            alice.session.ProcessMessages();
            return alice.Count("opponents exited") == 1;
        },
        kWaitMs));
    EXPECT_FALSE(alice.session.IsAwaitingGo());
    alice.play.SetRosterChanged(nullptr);
}
