// Two sessions, alice and bob, joined by a loopback link in one process:
// each message one sends is dispatched by the other's pass, with every
// prompt scripted and checked word for word.

#include "net/LoopbackLink.h"
#include "net/Message.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "net/MultiplayerSetupDlg.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "RecordingHost.h"
#include "support/NetLogCapture.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A loopback end whose one other player is a team-mate.
class CTeamLoopbackLink : public CLoopbackLink
{
public:
    BOOL ListPlayers(CStringArray& names, BOOL) override { return CLoopbackLink::ListPlayers(names, FALSE); }
};

class SessionPair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kdr_session_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_strDir = pattern;
        ASSERT_TRUE(CreateDir(JoinPath(m_strDir, "Data")));
        CFile mission;
        ASSERT_TRUE(mission.Open(JoinPath(m_strDir, "Data/demo.asc"), CFile::modeCreate | CFile::modeWrite));
        mission.Close();
        for (RecordingHost* host : {&aliceHost, &bobHost})
        {
            host->m_strSavegame = m_strDir;
            host->m_strData = JoinPath(m_strDir, "Data");
        }
        aliceHost.m_pSession = &alice;
        bobHost.m_pSession = &bob;
        alice.m_strScreenName = "alice";
        bob.m_strScreenName = "bob";
        // As a real game of two sets them: the joiner plays the other side.
        bob.m_bEnemySide = TRUE;
        Link();
        alice.SetVersionText("KDR 1.0");
        bob.SetVersionText("KDR 1.0");
    }
    void TearDown() override { std::system(("rm -rf '" + std::string(m_strDir.GetString()) + "'").c_str()); }

    // A new game on the same session: its set-up opens, then its mission.
    static void SetUpNewGame(CMultiplayerSession& session)
    {
        session.BeginSetUp();
        session.ClearGameFields();
    }

    // A fresh pair of layers between the two, joined.
    void Link()
    {
        auto a = std::make_unique<CLoopbackLink>();
        auto b = std::make_unique<CLoopbackLink>();
        CLoopbackLink::Join(*a, *b);
        aliceLink = a.get();
        alice.AttachMessageLayer(CMessage::Create(std::move(a), CMessage::kSessionLink),
                                 CMultiplayerSession::kDirectConnection);
        bob.AttachMessageLayer(CMessage::Create(std::move(b), CMessage::kSessionLink),
                               CMultiplayerSession::kDirectConnection);
    }

    // A fresh pair of layers between two team-mates: both on one side, and
    // each end's team lists the other, as the session's team group does.
    void LinkAsTeam()
    {
        bob.m_bEnemySide = alice.m_bEnemySide;
        auto a = std::make_unique<CTeamLoopbackLink>();
        auto b = std::make_unique<CTeamLoopbackLink>();
        CLoopbackLink::Join(*a, *b);
        aliceLink = a.get();
        alice.AttachMessageLayer(CMessage::Create(std::move(a), CMessage::kSessionLink),
                                 CMultiplayerSession::kDirectConnection);
        bob.AttachMessageLayer(CMessage::Create(std::move(b), CMessage::kSessionLink),
                               CMultiplayerSession::kDirectConnection);
    }

    // Sends a raw message from one session to the other.
    static void Send(CMultiplayerSession& from, DWORD type, const std::string& payload)
    {
        from.SendGameMessage(payload.data(), static_cast<int>(payload.size()), type, SEND_TO_ALL, CString());
    }
    // The types waiting in a session's layer, taken out.
    static std::vector<DWORD> TakeTypes(CMultiplayerSession& session)
    {
        std::vector<DWORD> types;
        std::vector<BYTE> buffer(CMultiplayerSession::kBufferSize);
        int length = 0;
        while (session.GetMessageLayer()->CountMessages(FALSE) > 0)
            types.push_back(session.GetMessageLayer()->GetNextMessage(buffer.data(), CMultiplayerSession::kBufferSize,
                                                                      &length));
        return types;
    }

    CString m_strDir;
    RecordingHost aliceHost;
    RecordingHost bobHost;
    CMultiplayerSession alice{&aliceHost};
    CMultiplayerSession bob{&bobHost};
    CLoopbackLink* aliceLink = nullptr;
};

TEST_F(SessionPair, StartRequestIsAskedAndTheAnswerEndsTheWait)
{
    struct Case
    {
        int answer;
        bool started;
    };
    for (const Case& c : {Case{IDYES, true}, Case{IDNO, false}})
    {
        SCOPED_TRACE(c.answer);
        aliceHost.calls.clear();
        bobHost.calls.clear();
        bobHost.m_bClockRunning = FALSE;
        ScopedScriptedUi ui;
        ASSERT_EQ(1, alice.BeginWaitForPlayers());
        EXPECT_TRUE(alice.m_bWaiting);
        ui->ExpectMessage("KDR Start", "alice requested to start the game.\nDo you concur?", c.answer);
        if (!c.started)
            ui->ExpectMessage(GetMessageBoxCaption(), "bob has refused your request to start.", IDOK);
        bob.ProcessMessages();
        // bob's clock waits for alice's go, which her last answer sends.
        EXPECT_FALSE(bobHost.m_bClockRunning);
        EXPECT_EQ(c.started, bob.IsAwaitingGo() != FALSE);
        alice.ProcessMessages();
        EXPECT_FALSE(alice.m_bWaiting);
        EXPECT_TRUE(alice.m_bAllAnswered);
        EXPECT_EQ(c.started, alice.m_bAnswerAgreed != FALSE);
        bob.ProcessMessages();
        EXPECT_FALSE(bob.IsAwaitingGo());
        EXPECT_EQ(c.started, bobHost.m_bClockRunning != FALSE);
        // Each side took the other's units record from the handshake.
        EXPECT_EQ("units U", bobHost.calls.front());
        if (c.started)
        {
            EXPECT_EQ(std::vector<std::string>{"units U"}, aliceHost.calls);
        }
    }
}

TEST_F(SessionPair, StartRequestWhileTheClockRunsIsAnsweredWithTheUnits)
{
    ScopedScriptedUi ui;
    bobHost.m_bClockRunning = TRUE;
    alice.BeginWaitForPlayers();
    bob.ProcessMessages();
    EXPECT_EQ(std::vector<std::string>{"send units"}, bobHost.calls);
    // A refusal when nobody waits is ignored: no message.
    Send(bob, MSG_START_REFUSED, std::string("bob", 4));
    alice.m_bWaiting = FALSE;
    alice.ProcessMessages();
}

TEST_F(SessionPair, RecordsWhileWaitingAskAgainOnceAPassAndAtAModestPace)
{
    // A pass full of records asks once, and only the player not yet
    // answered; the next pass, within the pace, asks nothing.
    ScopedScriptedUi ui;
    alice.m_bWaiting = TRUE;
    alice.m_astrWaiting.Add("bob");
    const auto asked = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
    {
        Send(bob, MSG_STATE_RECORD, "s");
        Send(bob, MSG_CHAT, "hello");
    }
    alice.ProcessMessages();
    EXPECT_EQ((std::vector<DWORD>{MSG_MAY_START}), TakeTypes(bob));
    EXPECT_EQ(aliceLink->GetLastName(), CString("bob"));
    Send(bob, MSG_STATE_RECORD, "s");
    alice.ProcessMessages();
    if (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(CMultiplayerSession::kRepeatGapMs))
    {
        EXPECT_TRUE(TakeTypes(bob).empty());
    }
}

TEST_F(SessionPair, ARepeatedStartQuestionIsAnsweredWithoutUnits)
{
    // Whoever concurred, waiting for the go or with his clock running,
    // says so again by name alone; a player never asked refuses. The
    // answer of one awaiting the go follows the tag of the request it
    // answers; the link of two ends does not say who asked the others.
    struct Case
    {
        const char* name;
        bool awaitingGo;
        bool running;
        DWORD answer;
        bool tagged;
    };
    const Case cases[] = {
        {"awaiting the go", true, false, MSG_START_ANSWER, true},
        {"clock running", false, true, MSG_START_ANSWER, false},
        {"never asked", false, false, MSG_START_REFUSED, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedUi ui;
        Link();
        bob.ClearGameFields();
        bobHost.m_bClockRunning = c.running ? TRUE : FALSE;
        if (c.awaitingGo)
        {
            Send(alice, MSG_START_GO_FOLLOWS, std::string("alice", 6));
            Send(alice, MSG_START_REQUEST, std::string("alice\0U", 7));
            ui->ExpectMessage("KDR Start", "alice requested to start the game.\nDo you concur?", IDYES);
            bob.ProcessMessages();
            ASSERT_TRUE(bob.IsAwaitingGo());
            TakeTypes(alice);
        }
        bobHost.calls.clear();
        for (int i = 0; i < 3; ++i)
            alice.SendGameMessage(nullptr, 0, MSG_MAY_START, SEND_TO_ALL, "bob");
        bob.ProcessMessages();
        std::vector<DWORD> expected;
        for (int i = 0; i < 3; ++i)
        {
            if (c.tagged)
                expected.push_back(MSG_START_TAG);
            expected.push_back(c.answer);
        }
        EXPECT_EQ(expected, TakeTypes(alice));
        EXPECT_EQ(std::find(bobHost.calls.begin(), bobHost.calls.end(), "send units"), bobHost.calls.end());
        EXPECT_EQ(c.awaitingGo, bob.IsAwaitingGo() != FALSE);
        EXPECT_EQ(c.running, bobHost.m_bClockRunning != FALSE) << "a repeat starts no clock";
    }
}

TEST_F(SessionPair, AConcurringPlayerWaitsForTheGoOrTheRefusal)
{
    struct Case
    {
        const char* name;
        DWORD then;  // what alice sends after bob's yes
        const char* from;
        bool started;
        bool stillAwaiting;
    };
    const Case cases[] = {
        {"alice's go", MSG_START_GO, "alice", true, false},
        {"a go of another asker", MSG_START_GO, "carol", false, true},
        {"a refusal", MSG_START_REFUSED, "carol", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedUi ui;
        Link();
        bob.ClearGameFields();
        bobHost.m_bClockRunning = FALSE;
        Send(alice, MSG_START_GO_FOLLOWS, std::string("alice", 6));
        Send(alice, MSG_START_REQUEST, std::string("alice\0U", 7));
        ui->ExpectMessage("KDR Start", "alice requested to start the game.\nDo you concur?", IDYES);
        bob.ProcessMessages();
        EXPECT_FALSE(bobHost.m_bClockRunning);
        EXPECT_TRUE(bob.m_bOtherAskedFirst);
        Send(alice, c.then, std::string(c.from) + '\0');
        bob.ProcessMessages();
        EXPECT_EQ(c.started, bobHost.m_bClockRunning != FALSE);
        EXPECT_EQ(c.stillAwaiting, bob.IsAwaitingGo() != FALSE);
        EXPECT_EQ(c.started || c.stillAwaiting, bob.m_bOtherAskedFirst != FALSE);
    }
    // An older asker says no go will follow: the clock starts on the yes.
    ScopedScriptedUi ui;
    Link();
    Send(alice, MSG_START_REQUEST, std::string("alice\0U", 7));
    ui->ExpectMessage("KDR Start", "alice requested to start the game.\nDo you concur?", IDYES);
    bob.ProcessMessages();
    EXPECT_TRUE(bobHost.m_bClockRunning);
    EXPECT_FALSE(bob.IsAwaitingGo());
}

TEST_F(SessionPair, ClockStoppedByTheOtherPlayer)
{
    ScopedScriptedUi ui;
    bobHost.m_bClockRunning = TRUE;
    alice.SendScreenName(MSG_CLOCK_STOPPED, SEND_TO_ALL);
    bob.ProcessMessages();
    EXPECT_EQ(std::vector<std::string>{"stop clock: Clock Stopped by alice."}, bobHost.calls);
    // An older program's stop says no second.
    EXPECT_EQ(bobHost.m_nStopSecond, CMultiplayerSession::kUnknownSecond);

    // The stopper's second goes with the stop.
    bobHost.m_bClockRunning = TRUE;
    alice.SendClockStopped(67);
    bob.ProcessMessages();
    EXPECT_EQ(bobHost.calls.back(), "stop clock: Clock Stopped by alice.");
    EXPECT_EQ(bobHost.m_nStopSecond, 67);
}

TEST_F(SessionPair, JoinHandshakeByTheCaptainsAnswer)
{
    struct Case
    {
        const char* name;
        int answer;
        const char* captainVersion;
        const char* file;
    };
    const Case cases[] = {
        {"accepted", IDYES, "KDR 1.0", "demo.asc"},
        {"refused", IDNO, "KDR 1.0", "demo.asc"},
        {"other version", IDYES, "KDR 2.0", "demo.asc"},
        {"missing mission", IDYES, "KDR 1.0", "other.asc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedUi ui;
        bob.m_bTeamCaptain = TRUE;
        bob.m_bEnemySide = FALSE;
        bob.m_wWins = 3;
        bob.m_wLosses = 1;
        bob.m_strMissionName = "Demo Mission";
        bob.m_strScenarioFile = c.file;
        bob.SetVersionText(c.captainVersion);
        alice.m_strScreenName = "carol";
        alice.m_wWins = 1;
        alice.m_wLosses = 0;
        alice.m_bEnemySide = FALSE;
        alice.m_bJoinPending = TRUE;
        alice.m_bVersionCheck = TRUE;
        alice.m_bVersionMismatch = TRUE;
        alice.SendJoinRequest();

        ui->ExpectMessage("Request", "carol (1 win, 0 losses) would like to join the game on your team.", c.answer);
        bob.ProcessMessages();
        if (c.answer == IDNO)
            ui->ExpectMessage("Request Denied!", "bob (team captain) has refused your request to join the game.",
                              IDOK);
        else if (std::string(c.file) != "demo.asc")
            ui->ExpectMessage("Error", "You do not have the file 'other.asc'.\nRequest Aborted.", IDOK);
        else
            ui->ExpectMessage("Joined!",
                              "You have joined the mission, Demo Mission, as a member of\r\nthe friendly team.  "
                              "Your team captain is bob (3 wins, 1 loss).",
                              IDOK);
        if (std::string(c.captainVersion) != "KDR 1.0")
            ui->ExpectMessage("Error", "KDR 2.0", IDOK);
        alice.ProcessMessages();
        EXPECT_FALSE(alice.m_bJoinPending);
        if (std::string(c.captainVersion) != "KDR 1.0")
        {
            EXPECT_TRUE(alice.m_bVersionMismatch);
            ui->ExpectMessage("Player Abort!", "carol could not join because he has the wrong version of KDR.",
                              IDOK);
            bob.ProcessMessages();
        }
        else if (c.answer == IDYES && std::string(c.file) == "demo.asc")
        {
            EXPECT_FALSE(alice.m_bVersionMismatch);
            EXPECT_FALSE(alice.m_bJoinRefused);
            EXPECT_EQ("bob", std::string(alice.m_strCaptainName.GetString()));
        }
        else
        {
            EXPECT_TRUE(alice.m_bJoinRefused);
        }
        alice.m_bVersionCheck = FALSE;
        TakeTypes(alice);
        TakeTypes(bob);
    }
}

// Once the captain's clock has run, Pass Units can give a team-mate
// nothing: the captain is not asked, and the asker is told why he is
// refused and stops waiting.
TEST_F(SessionPair, AJoinAfterTheClockHasRunIsRefusedWithoutAskingTheCaptain)
{
    for (const BOOL bRunning : {TRUE, FALSE})
    {
        SCOPED_TRACE(bRunning ? "clock running" : "clock stopped after it ran");
        ScopedScriptedUi ui;
        bob.m_bTeamCaptain = TRUE;
        bob.m_bEnemySide = FALSE;
        bobHost.m_bClockRunning = bRunning;
        bobHost.m_bDeployment = FALSE;
        bobHost.calls.clear();
        alice.m_strScreenName = "carol";
        alice.m_bEnemySide = FALSE;
        alice.m_bJoinPending = TRUE;
        alice.m_bVersionCheck = TRUE;
        alice.m_bJoinRefused = FALSE;
        alice.SendJoinRequest();
        bob.ProcessMessages();
        EXPECT_TRUE(bobHost.calls.empty());
        ui->ExpectMessage("Request Denied!",
                          "bob (team captain) has refused your request to join the game.\r\nThe game is already "
                          "under way: a player can join a team only before its clock first starts.",
                          IDOK);
        alice.ProcessMessages();
        EXPECT_FALSE(alice.m_bJoinPending);
        EXPECT_TRUE(alice.m_bJoinRefused);
        EXPECT_FALSE(alice.m_bVersionCheck);
        EXPECT_TRUE(TakeTypes(bob).empty());
    }
}

// Every copy that finds the end tells the others what it found for its own
// side: a team-mate takes that as the team's outcome, an opponent as the
// other; a result without a side is an opponent's. Each case is a game of
// its own, on a fresh pair.
struct SResultCase
{
    const char* name;
    BOOL bSenderWon;
    BOOL bSenderEnemy;
    BOOL bReceiverEnemy;
    const char* shown;
};

class SessionPairResult : public SessionPair, public ::testing::WithParamInterface<SResultCase>
{
};

TEST_P(SessionPairResult, AResultIsTheTeamsOwnOutcomeForATeamMateAndTheOtherForAnOpponent)
{
    const SResultCase& c = GetParam();
    ScopedScriptedUi ui;
    alice.m_bEnemySide = c.bSenderEnemy;
    bob.m_bEnemySide = c.bReceiverEnemy;
    ASSERT_FALSE(bob.HasGameEnded());
    alice.SendGameResult(c.bSenderWon, 600);
    bob.ProcessMessages();
    // His own units' last change goes before anything says the end.
    ASSERT_GE(bobHost.calls.size(), 2u);
    EXPECT_EQ("send held units", bobHost.calls[0]);
    EXPECT_EQ(c.shown, bobHost.calls[1]);
    EXPECT_TRUE(bob.HasGameEnded());
}

INSTANTIATE_TEST_SUITE_P(Ends, SessionPairResult,
                         ::testing::Values(SResultCase{"TeamMateLost", FALSE, FALSE, FALSE, "over: lost"},
                                           SResultCase{"TeamMateWon", TRUE, TRUE, TRUE, "over: won"},
                                           SResultCase{"OpponentLost", FALSE, TRUE, FALSE, "over: won"},
                                           SResultCase{"OpponentWon", TRUE, FALSE, TRUE, "over: lost"}),
                         [](const ::testing::TestParamInfo<SResultCase>& info) { return info.param.name; });

TEST_F(SessionPair, JoinRequestsNotForThisCaptainAreIgnored)
{
    ScopedScriptedUi ui;
    bob.m_bEnemySide = FALSE;  // bob captains the friendly side
    alice.m_bEnemySide = TRUE;
    bob.m_bTeamCaptain = TRUE;
    alice.SendJoinRequest();  // for the other side
    bob.ProcessMessages();
    bob.m_bTeamCaptain = FALSE;
    alice.m_bEnemySide = FALSE;
    alice.SendJoinRequest();  // to a player who is not captain
    bob.ProcessMessages();
    EXPECT_TRUE(bobHost.calls.empty());
}

// A third player (alice here) asks to join while bob is still in
// Multiplayer Setup: bob refuses, with the type the asker waits for, when
// the request is for his own side or his opponent is not known yet; the
// asker is told and stops waiting. A request for the known opponent's side
// is left to the opponent.
TEST_F(SessionPair, ASetUpRefusesAJoinForItsSideOrBeforeItHasAnOpponent)
{
    struct Case
    {
        const char* name;
        BOOL bAskedEnemy;
        const char* opponent;
        bool refused;
    };
    const Case cases[] = {
        {"own side, opponent known", FALSE, "dave", true},
        {"own side, no opponent yet", FALSE, "", true},
        {"other side, no opponent yet", TRUE, "", true},
        {"other side, opponent known", TRUE, "dave", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedUi ui;
        bob.m_bEnemySide = FALSE;
        CMultiplayerSetupDlg setup(bob, TRUE);
        setup.m_strOpponentName = c.opponent;
        alice.m_strScreenName = "carol";
        alice.m_bEnemySide = c.bAskedEnemy;
        alice.m_bJoinPending = TRUE;
        alice.m_bVersionCheck = TRUE;
        alice.m_bJoinRefused = FALSE;
        alice.SendJoinRequest();

        std::vector<BYTE> buffer(CMultiplayerSetupDlg::kBufferSize);
        int nLength = 0;
        ASSERT_GT(bob.GetMessageLayer()->CountMessages(FALSE), 0);
        const DWORD dwType =
            bob.GetMessageLayer()->GetNextMessage(buffer.data(), CMultiplayerSetupDlg::kBufferSize, &nLength);
        ASSERT_EQ(MSG_JOIN_REQUEST, dwType);
        EXPECT_TRUE(setup.Dispatch(dwType, buffer.data(), nLength)) << "the set-up goes on serving";

        if (c.refused)
            ui->ExpectMessage("Request Denied!", "bob (team captain) has refused your request to join the game.", IDOK);
        alice.ProcessMessages();
        EXPECT_EQ(c.refused, alice.m_bJoinPending == FALSE);
        EXPECT_EQ(c.refused, alice.m_bJoinRefused != FALSE);
        EXPECT_EQ(c.refused, alice.m_bVersionCheck == FALSE) << "the wait for the captain's version ends too";
    }
}

TEST_F(SessionPair, OneAgainstOneSurrenderReachesTheOpponent)
{
    ScopedScriptedUi ui;
    alice.RequestSurrender();
    // Nobody else on alice's team: agreed at once.
    EXPECT_FALSE(alice.m_bSurrenderWait);
    EXPECT_TRUE(alice.m_bSurrenderReply);
    // The announcement, its reset, and the announcement again.
    alice.SendGameMessage(nullptr, 0, MSG_SURRENDER_AGREED, SEND_TO_ALL, CString());
    alice.SendGameMessage(nullptr, 0, MSG_SURRENDER_RESET, SEND_TO_ALL, CString());
    alice.SendGameMessage(nullptr, 0, MSG_SURRENDER_AGREED, SEND_TO_ALL, CString());
    bob.ProcessMessages();
    // The results page asks after the reset: the opponent still gave up.
    EXPECT_TRUE(bob.HasOpponentSurrendered());
    EXPECT_FALSE(bob.m_bSurrendered);
    EXPECT_EQ((std::vector<std::string>{"over: won", "post: won", "end mission"}), bobHost.calls);

    // Said with the second it came at, it leaves every clock there.
    bob.ClearGameFields();
    bobHost.calls.clear();
    alice.SendSurrenderAgreed(75);
    bob.ProcessMessages();
    EXPECT_EQ((std::vector<std::string>{"clock at 75", "over: won", "post: won", "end mission"}), bobHost.calls);
}

TEST_F(SessionPair, ATeamMateWhoConcurredLosesWithTheTeam)
{
    // bob is alice's team-mate here: he concurs, then alice's team
    // surrender is announced and reset.
    ScopedScriptedUi ui;
    alice.m_bSurrenderWait = TRUE;
    alice.m_astrWaiting.Add("bob");
    alice.SendScreenName(MSG_SURRENDER_REQUEST, SEND_TO_TEAM);
    ui->ExpectMessage("Urgent!", "alice wishes to surrender.  Do you concur?", IDYES);
    bob.ProcessMessages();
    alice.ProcessMessages();
    ASSERT_TRUE(alice.m_bSurrenderReply);
    alice.SendGameMessage(nullptr, 0, MSG_SURRENDER_AGREED, SEND_TO_ALL, CString());
    alice.SendGameMessage(nullptr, 0, MSG_SURRENDER_RESET, SEND_TO_ALL, CString());
    bobHost.calls.clear();
    bob.ProcessMessages();
    EXPECT_EQ((std::vector<std::string>{"over: lost", "post: lost", "end mission"}), bobHost.calls);
    EXPECT_FALSE(bob.HasOpponentSurrendered());
    EXPECT_TRUE(bob.m_bSurrendered) << "his team surrendered";
    EXPECT_FALSE(bob.m_bSurrenderConcurred) << "the reset clears the handshake";
    // A new game starts with nothing settled.
    bob.ClearGameFields();
    EXPECT_FALSE(bob.m_bSurrenderSettled);
    EXPECT_FALSE(bob.HasOpponentSurrendered());
}

TEST_F(SessionPair, SurrenderRequestAskedOnceAndRefusalEndsTheWait)
{
    ScopedScriptedUi ui;
    alice.m_bSurrenderWait = TRUE;
    alice.m_astrWaiting.Add("bob");
    alice.SendScreenName(MSG_SURRENDER_REQUEST, SEND_TO_ALL);
    ui->ExpectMessage("Urgent!", "alice wishes to surrender.  Do you concur?", IDNO);
    bob.ProcessMessages();
    ui->ExpectMessage("Surrender Canceled!", "bob refused your request to surrender", IDOK);
    alice.ProcessMessages();
    EXPECT_FALSE(alice.m_bSurrenderWait);
    EXPECT_TRUE(alice.m_bSurrenderRefused);
    EXPECT_FALSE(alice.m_bSurrenderReply);

    // A concurring team-mate answers with its name, which ends the wait.
    alice.m_bSurrenderWait = TRUE;
    alice.m_bSurrenderRefused = FALSE;
    alice.m_astrWaiting.Add("bob");
    alice.SendScreenName(MSG_SURRENDER_REQUEST, SEND_TO_ALL);
    ui->ExpectMessage("Urgent!", "alice wishes to surrender.  Do you concur?", IDYES);
    bob.ProcessMessages();
    alice.ProcessMessages();
    EXPECT_FALSE(alice.m_bSurrenderWait);
    EXPECT_TRUE(alice.m_bSurrenderReply);
    // Having concurred, bob is not asked again.
    alice.SendScreenName(MSG_SURRENDER_REQUEST, SEND_TO_ALL);
    bob.ProcessMessages();
}

TEST_F(SessionPair, LeavingIsToldOnceAndAnswered)
{
    ScopedScriptedUi ui;
    alice.LeaveGame();
    alice.LeaveGame();
    bob.ProcessMessages();
    EXPECT_EQ(std::vector<std::string>{"opponents exited"}, bobHost.calls);
    EXPECT_EQ(1, bob.LeaveGame());  // the notice is cleared, nothing sent
    alice.ProcessMessages();
    EXPECT_TRUE(alice.m_bLeft);
    EXPECT_TRUE(TakeTypes(alice).empty());
}

// The leaver names himself and his side: his team-mate is told that he
// left and plays on; an opponent who was the last of the other side is
// told that all opponents have gone. Either way it is told once, and the
// leaver's units go to the team-mate he leaves behind: he hands them over
// himself, and the team-mate's copy takes whatever he held of his as well.
TEST_F(SessionPair, ALeavingIsToldAsTheLeaversOwn)
{
    struct SCase
    {
        bool bTeam;
        std::vector<std::string> leaver;  // what alice's copy was asked
        std::vector<std::string> stayer;  // what bob's copy was asked
        BOOL bExitNotice;
    } const cases[] = {
        {false, {}, {"opponents exited"}, TRUE},
        {true, {"hand over to 0"}, {"take over from alice", "left: alice"}, FALSE},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.bTeam ? "a team-mate leaves" : "the opponent leaves");
        ScopedScriptedUi ui;
        aliceHost.calls.clear();
        bobHost.calls.clear();
        if (c.bTeam)
            LinkAsTeam();
        else
            Link();
        alice.LeaveGame();
        alice.LeaveGame();
        bob.ProcessMessages();
        EXPECT_EQ(c.leaver, aliceHost.calls);
        EXPECT_EQ(c.stayer, bobHost.calls);
        EXPECT_EQ(c.bExitNotice, bob.m_bExitNotice);
        alice.ProcessMessages();
        EXPECT_TRUE(alice.m_bLeft);
        // bob, left alone, leaves telling nobody.
        bob.LeaveGame();
        EXPECT_TRUE(TakeTypes(alice).empty());
        EXPECT_FALSE(bob.m_bExitNotice);
    }
}

// A player who has left answers nothing: the start or surrender request
// that awaited him ends agreed by those who stay, a later one does not
// ask him, and he is no team-mate to pass units to.
TEST_F(SessionPair, APlayerWhoLeftIsAwaitedByNoRequest)
{
    ScopedScriptedUi ui;
    LinkAsTeam();
    ASSERT_EQ(1, alice.BeginWaitForPlayers());
    alice.RequestSurrender();
    ASSERT_TRUE(alice.m_bWaiting);
    ASSERT_TRUE(alice.m_bSurrenderWait);
    ASSERT_EQ(1, alice.m_astrWaiting.GetSize());
    bob.LeaveGame();
    alice.ProcessMessages();
    EXPECT_EQ((std::vector<std::string>{"take over from bob", "left: bob"}), aliceHost.calls);
    EXPECT_FALSE(alice.m_bWaiting);
    EXPECT_TRUE(alice.m_bAllAnswered);
    EXPECT_TRUE(alice.m_bAnswerAgreed);
    EXPECT_FALSE(alice.m_bSurrenderWait);
    EXPECT_TRUE(alice.m_bSurrenderReply);

    TakeTypes(bob);
    ASSERT_EQ(1, alice.BeginWaitForPlayers());
    EXPECT_FALSE(alice.m_bWaiting);
    EXPECT_TRUE(alice.m_bAnswerAgreed);
    alice.RequestSurrender();
    EXPECT_FALSE(alice.m_bSurrenderWait);
    EXPECT_TRUE(alice.m_bSurrenderReply);
    EXPECT_TRUE(TakeTypes(bob).empty());
    EXPECT_TRUE(alice.ListTeamMates());
    EXPECT_EQ(0, alice.m_astrTeamMates.GetSize());

    // A new game (a new layer) has nobody gone from it.
    LinkAsTeam();
    EXPECT_TRUE(alice.ListTeamMates());
    EXPECT_EQ(1, alice.m_astrTeamMates.GetSize());
}

// The save notice names who saved, not whom this player met in the set-up;
// a notice without the saver's name (an older program's) names that one.
TEST_F(SessionPair, TheSaveNoticeNamesWhoSaved)
{
    ScopedScriptedUi ui;
    bob.m_strOpponentName = "carol";
    alice.m_strGameFile = "demo\\teamsave.set";
    alice.SendSavedNotice();
    Send(alice, MSG_SAVED, std::string("teamsave", 9));
    for (const char* saver : {"alice", "carol"})
        ui->ExpectMessage("KDR Save",
                          CString(saver) +
                              " has saved this game with\n the file name 'teamsave'.\nDo you wish to do the same?\n"
                              "(Answering no may prevent you from\nresuming the game later.)",
                          IDNO);
    bob.ProcessMessages();
}

TEST_F(SessionPair, GameOverFromTheOpponentIsShownOnce)
{
    ScopedScriptedUi ui;
    bobHost.m_bClockRunning = TRUE;
    Send(alice, MSG_GAME_OVER, std::string("lost", 5));
    Send(alice, MSG_GAME_OVER, std::string("lost", 5));
    bob.ProcessMessages();
    // The result ends the mission on this copy too, its clock running or not.
    EXPECT_EQ((std::vector<std::string>{"send held units", "over: won", "post: won", "end mission"}), bobHost.calls);
}

// A shared time limit fires both copies' end tests: the game this player's
// own end recorded is not recorded again by the opponent's, and a new game
// set up on the same session hears the opponent's end again.
TEST_F(SessionPair, AGameEndsOnceWhenBothEndTestsFire)
{
    ScopedScriptedUi ui;
    bobHost.m_bClockRunning = TRUE;
    // bob's own end test found the time limit's win first.
    bob.SendGameResult(TRUE, 3600);
    Send(alice, MSG_GAME_OVER, std::string("lost", 5));
    bob.ProcessMessages();
    EXPECT_TRUE(bobHost.calls.empty());
    EXPECT_TRUE(bob.HasGameEnded());

    SetUpNewGame(bob);
    EXPECT_FALSE(bob.HasGameEnded());
    Send(alice, MSG_GAME_OVER, std::string("won", 4));
    bob.ProcessMessages();
    EXPECT_EQ((std::vector<std::string>{"send held units", "over: lost", "post: lost", "end mission"}), bobHost.calls);
}

// Two copies find opposite ends within the link's delay, each before the
// other's result came, each having said its own (box and record). Both
// ends put on the author's side, his victory is kept on every copy: the
// copy whose end it was not puts its box and record right and takes the
// second its teller found the end at; the other keeps what it said. The
// same for two copies of one team. Each case is a game of its own.
struct SCrossingCase
{
    const char* name;
    BOOL bAliceEnemy;
    BOOL bBobEnemy;
    BOOL bAliceFindsAuthorsVictory;  // else the author's loss; bob finds the other
    BOOL bAliceAmends;               // alice's end is the one overturned, else bob's
};

class SessionPairCrossing : public SessionPair, public ::testing::WithParamInterface<SCrossingCase>
{
};

TEST_P(SessionPairCrossing, EveryCopyKeepsTheAuthorsVictory)
{
    const SCrossingCase& c = GetParam();
    ScopedScriptedUi ui;
    alice.m_bEnemySide = c.bAliceEnemy;
    bob.m_bEnemySide = c.bBobEnemy;
    aliceHost.m_bClockRunning = TRUE;
    bobHost.m_bClockRunning = TRUE;
    // Each copy's own end, said as the game pass says it: the result goes,
    // then the box and the record.
    auto find = [](CMultiplayerSession& session, BOOL bAuthorsVictory, LONG nSecond)
    {
        const BOOL bWon = bAuthorsVictory == !session.m_bEnemySide;
        session.SendGameResult(bWon, nSecond);
        session.m_bEndAnnounced = TRUE;
    };
    find(alice, c.bAliceFindsAuthorsVictory, 900);
    find(bob, !c.bAliceFindsAuthorsVictory, 902);
    alice.ProcessMessages();
    bob.ProcessMessages();

    // The same end on both, in the author's terms: his victory.
    const BOOL bAliceAuthorsVictory = alice.m_bEndWon == !alice.m_bEnemySide;
    const BOOL bBobAuthorsVictory = bob.m_bEndWon == !bob.m_bEnemySide;
    EXPECT_TRUE(bAliceAuthorsVictory);
    EXPECT_TRUE(bBobAuthorsVictory);
    const LONG nKeptSecond = c.bAliceAmends ? 902 : 900;
    EXPECT_EQ(alice.GetEndSecond(), nKeptSecond);
    EXPECT_EQ(bob.GetEndSecond(), nKeptSecond);
    const std::vector<std::string> none;
    const std::vector<std::string> aliceAmend{alice.m_bEndWon ? "amend: won" : "amend: lost"};
    const std::vector<std::string> bobAmend{bob.m_bEndWon ? "amend: won" : "amend: lost"};
    EXPECT_EQ(aliceHost.calls, c.bAliceAmends ? aliceAmend : none);
    EXPECT_EQ(bobHost.calls, c.bAliceAmends ? none : bobAmend);
    EXPECT_TRUE(alice.HasGameEnded());
    EXPECT_TRUE(bob.HasGameEnded());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SessionPairCrossing,
    ::testing::Values(SCrossingCase{"AuthorFindsHisLossTheEnemyHisOwnLoss", FALSE, TRUE, FALSE, TRUE},
                      SCrossingCase{"AuthorFindsHisVictoryTheEnemyHisOwnVictory", FALSE, TRUE, TRUE, FALSE},
                      SCrossingCase{"EnemyFindsTheAuthorsLossTheAuthorHisVictory", TRUE, FALSE, FALSE, TRUE},
                      SCrossingCase{"TwoCopiesOfTheAuthorsTeam", FALSE, FALSE, FALSE, TRUE},
                      SCrossingCase{"TwoCopiesOfTheEnemyTeam", TRUE, TRUE, TRUE, FALSE}),
    [](const ::testing::TestParamInfo<SCrossingCase>& info) { return info.param.name; });

// A result that crossed this copy's own comes before its box was shown (the
// game pass serves what came once its own result has gone): the box and
// the record say the kept end at once, with nothing to put right. Two
// copies that found the same end keep its earlier second.
TEST_F(SessionPair, ACrossingEndComingBeforeTheBoxIsSettledBeforeAnythingSaysIt)
{
    ScopedScriptedUi ui;
    alice.m_bEnemySide = FALSE;
    bob.m_bEnemySide = TRUE;
    bob.SendGameResult(FALSE, 905);  // bob's copy: the author's victory
    alice.SendGameResult(FALSE, 903);  // alice's copy: the author's loss
    alice.ProcessMessages();
    EXPECT_TRUE(alice.m_bEndWon);
    EXPECT_EQ(alice.GetEndSecond(), 905);
    EXPECT_TRUE(aliceHost.calls.empty());

    bob.ProcessMessages();
    EXPECT_FALSE(bob.m_bEndWon);
    EXPECT_EQ(bob.GetEndSecond(), 905);
    EXPECT_TRUE(bobHost.calls.empty());

    // The same end found by both: the earlier second on each.
    alice.ClearGameFields();
    bob.ClearGameFields();
    alice.SendGameResult(TRUE, 910);
    bob.SendGameResult(FALSE, 908);
    alice.ProcessMessages();
    bob.ProcessMessages();
    EXPECT_TRUE(alice.m_bEndWon);
    EXPECT_FALSE(bob.m_bEndWon);
    EXPECT_EQ(alice.GetEndSecond(), 908);
    EXPECT_EQ(bob.GetEndSecond(), 908);
    EXPECT_TRUE(aliceHost.calls.empty());
    EXPECT_TRUE(bobHost.calls.empty());
}

// The result carries the second its sender found the end at; an older
// program's result, without it, leaves the second unknown, and the page
// speaks at the receiver's own clock.
TEST_F(SessionPair, AResultCarriesTheSecondItsEndWasFoundAt)
{
    ScopedScriptedUi ui;
    alice.m_bEnemySide = FALSE;
    bob.m_bEnemySide = TRUE;
    alice.SendGameResult(FALSE, 3601);
    bob.ProcessMessages();
    EXPECT_TRUE(bob.m_bEndWon);
    EXPECT_EQ(bob.GetEndSecond(), 3601);

    SetUpNewGame(bob);
    bobHost.calls.clear();
    Send(alice, MSG_GAME_OVER, std::string("lost\0\0\0", 7));
    bob.ProcessMessages();
    EXPECT_TRUE(bob.m_bEndWon);
    EXPECT_EQ(bob.GetEndSecond(), CMultiplayerSession::kUnknownSecond);
}

// A copy writes its page once every other copy's result for the game is
// in: the copy told of the end answers with the end it then holds (once,
// and saying what it was told, so nothing is put right), a player who
// left counts as in, and so does everybody once the link is gone. Each
// road is a game of its own on a fresh pair.
TEST_F(SessionPair, EveryCopyHearsEachOtherCopysResultOrItsGoing)
{
    ScopedScriptedUi ui;
    alice.m_bEnemySide = FALSE;
    bob.m_bEnemySide = TRUE;
    bobHost.m_bClockRunning = TRUE;

    // Told: bob's answer.
    alice.SendGameResult(TRUE, 700);
    EXPECT_FALSE(alice.HasEveryResult());
    bob.ProcessMessages();
    EXPECT_TRUE(bob.HasEveryResult());
    EXPECT_FALSE(bob.m_bEndWon);
    alice.ProcessMessages();
    EXPECT_TRUE(alice.HasEveryResult());
    EXPECT_TRUE(alice.m_bEndWon);
    EXPECT_EQ(alice.GetEndSecond(), 700);
    EXPECT_TRUE(aliceHost.calls.empty());
    // A second result that reaches bob is answered no more.
    Send(alice, MSG_GAME_OVER, std::string("won \0\0\0", 7));
    bob.ProcessMessages();
    EXPECT_TRUE(TakeTypes(alice).empty());

    // Gone: bob leaves without a word of the end (an older program's copy).
    for (CMultiplayerSession* pSession : {&alice, &bob})
    {
        SetUpNewGame(*pSession);
    }
    Link();
    aliceHost.calls.clear();
    alice.SendGameResult(TRUE, 710);
    EXPECT_FALSE(alice.HasEveryResult());
    bob.LeaveGame();
    alice.ProcessMessages();
    EXPECT_TRUE(alice.HasEveryResult());

    // The link goes before any answer.
    SetUpNewGame(alice);
    Link();
    alice.SendGameResult(TRUE, 720);
    EXPECT_FALSE(alice.HasEveryResult());
    bob.GetMessageLayer()->Hangup();
    EXPECT_TRUE(alice.HasEveryResult());
}

// An answer without a name (an older program's result) is counted as one
// player's: in a game of two, the other's.
TEST_F(SessionPair, AResultWithoutANameIsTheOnePlayersNotYetIn)
{
    ScopedScriptedUi ui;
    alice.SendGameResult(TRUE, 700);
    EXPECT_FALSE(alice.HasEveryResult());
    Send(bob, MSG_GAME_OVER, std::string("lost\0\1\0", 7));
    alice.ProcessMessages();
    EXPECT_TRUE(alice.HasEveryResult());
}

// A set-up chat line that only the game's dispatch takes (it was sent as
// the other player pressed Start Game) keeps its meaning: shown as chat,
// never read as the opponent's end of game.
TEST_F(SessionPair, ASetUpChatLineTakenInTheGameIsChat)
{
    ScopedScriptedUi ui;
    bobHost.m_bClockRunning = TRUE;
    Send(alice, SETUP_CHAT, std::string("alice->just in time\r\n", 22));
    Send(alice, SETUP_START_ACCEPTED, std::string(1, '\0'));
    bob.ProcessMessages();
    EXPECT_EQ((std::vector<std::string>{"notify"}), bobHost.calls);
    EXPECT_GE(bob.GetChatLog().GetLog().Find("alice->just in time"), 0);
    EXPECT_FALSE(bob.HasGameEnded());
    bob.ShowChatWindow(FALSE);
}

TEST_F(SessionPair, SavedGameNameMustBeBare)
{
    ScopedScriptedUi ui;
    CNetLogCapture log;
    for (const char* name : {"../x", "a/b", "..", "", "C:\\x"})
        Send(alice, MSG_SAVED, std::string(name) + '\0');
    bob.ProcessMessages();
    EXPECT_TRUE(bobHost.calls.empty());
    EXPECT_TRUE(log.Has("not a bare file name"));

    // alice's notice names her file without its extension; bob's Yes saves
    // his game under the same name, his No saves nothing.
    bob.m_strOpponentName = "alice";
    alice.m_strGameFile = "demo\\game1.set";
    const char* const kAsked =
        "alice has saved this game with\n the file name 'game1'.\nDo you wish to do the same?\n"
        "(Answering no may prevent you from\nresuming the game later.)";
    for (int nAnswer : {IDNO, IDYES})
    {
        alice.SendSavedNotice();
        ui->ExpectMessage("KDR Save", kAsked, nAnswer);
        bob.ProcessMessages();
    }
    EXPECT_EQ(std::vector<std::string>{"save demo\\game1.est"}, bobHost.calls);
}

TEST_F(SessionPair, MalformedPayloadsAreDroppedWithALogLine)
{
    ScopedScriptedUi ui;
    CNetLogCapture log;
    bob.m_bTeamCaptain = TRUE;
    alice.m_bJoinPending = TRUE;
    Send(alice, MSG_JOIN_REQUEST, std::string("\x01\x00\xff", 3));  // a string running past the end
    Send(bob, MSG_JOIN_ACCEPTED, std::string("\x00", 1));
    Send(alice, MSG_WRONG_VERSION, std::string("\x01", 1));
    // A name without its zero ends at the payload's end.
    Send(alice, MSG_CLOCK_STOPPED, "alice");
    bob.ProcessMessages();
    alice.ProcessMessages();
    EXPECT_TRUE(log.Has("join request dropped"));
    EXPECT_TRUE(log.Has("join acceptance dropped"));
    EXPECT_TRUE(log.Has("wrong-version notice dropped"));
    EXPECT_TRUE(alice.m_bJoinPending);
    EXPECT_EQ(std::vector<std::string>{"stop clock: Clock Stopped by alice."}, bobHost.calls);
}

// Whichever road finds the link gone first, the dispatch pass or the game
// loop's count of the players, the player is told once.
TEST_F(SessionPair, ALostLinkIsReportedOnceThenTheLayerIsGone)
{
    const struct
    {
        const char* road;
        bool bCountFirst;
    } cases[] = {{"the dispatch pass first", false}, {"the count of the players first", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.road);
        Link();
        bob.m_bConnectionBroken = FALSE;
        ScopedScriptedUi ui;
        aliceLink->Hangup();
        ui->ExpectMessage("Disconnected!", "Your connection has been broken!\r\nThe game will be terminated.",
                          IDOK);
        if (c.bCountFirst)
        {
            EXPECT_FALSE(bob.IsOpponentConnected());
            bob.ReportLinkLost();
            bob.ReportLinkLost();
        }
        EXPECT_FALSE(bob.ProcessMessages());
        EXPECT_FALSE(bob.ProcessMessages());
        EXPECT_EQ(nullptr, bob.GetMessageLayer());
        EXPECT_TRUE(bob.m_bConnectionBroken);
        EXPECT_FALSE(bob.IsOpponentConnected());
        bob.ReportLinkLost();
    }
}

TEST(SessionPayload, NamesEndAtTheirZeroOrThePayloadsEnd)
{
    struct Case
    {
        std::string bytes;
        const char* name;
        int used;
    };
    const Case cases[] = {
        {std::string("bob\0rest", 8), "bob", 4},
        {"bob", "bob", 3},
        {std::string("\0", 1), "", 1},
        {"", "", 0},
    };
    for (const Case& c : cases)
    {
        int used = -1;
        const CString name =
            ReadPayloadName(reinterpret_cast<const BYTE*>(c.bytes.data()), static_cast<int>(c.bytes.size()), &used);
        EXPECT_STREQ(c.name, name.GetString());
        EXPECT_EQ(c.used, used);
    }
}

// Bob's renames record as he sends it once Alice's "Bravo" came to him
// as "Bravo (2)".
std::vector<BYTE> BravoRenamedByBob()
{
    CNetUpdateRenames record;
    record.m_strReceiver = "bob";
    record.m_strGiver = "alice";
    record.m_renames.push_back({{0, 0, 0}, 1, "Bravo", "Bravo (2)"});
    int nSize = 0;
    const BYTE* pData = record.Pack(nSize);
    return std::vector<BYTE>(pData, pData + nSize);
}
}  // namespace

// A hand-over told to the side names its receiver as the holder from now
// on; one read after its receiver has gone names his heir, whom every
// copy finds by the same rule, as no block of it will be read.
TEST_F(SessionPair, AHandOverToldToTheSideNamesItsReceiverOrHisHeirOnceHeHasGone)
{
    ScopedScriptedUi ui;
    LinkAsTeam();
    CNetUpdateHolders record;
    record.m_strReceiver = "bob";
    record.m_wKind = HANDOVER_KIND_UNITS;
    record.m_objects.push_back({{0, 0, 0}, 1});
    int nSize = 0;
    const BYTE* pData = record.Pack(nSize);
    const std::vector<BYTE> told(pData, pData + nSize);
    aliceHost.calls.clear();
    alice.DispatchMessageFrom("carol", MSG_HOLDERS, told.data(), nSize);
    bob.LeaveGame();
    alice.ProcessMessages();
    alice.DispatchMessageFrom("carol", MSG_HOLDERS, told.data(), nSize);
    EXPECT_EQ((std::vector<std::string>{"holders: bob", "take over from bob", "left: bob", "holders: alice"}),
              aliceHost.calls);
}

// The names a hand-over's receiver gave what came are read only from him:
// one sent in another's name, or on its way from a player who has gone,
// renames nothing.
TEST_F(SessionPair, ArrivalRenamesAreReadOnlyFromTheReceiverTheyName)
{
    ScopedScriptedUi ui;
    LinkAsTeam();
    const std::vector<BYTE> told = BravoRenamedByBob();
    const int nSize = static_cast<int>(told.size());
    aliceHost.calls.clear();
    alice.DispatchMessageFrom("carol", MSG_ARRIVAL_RENAMES, told.data(), nSize);
    alice.DispatchMessageFrom("bob", MSG_ARRIVAL_RENAMES, told.data(), nSize);
    EXPECT_EQ(std::vector<std::string>{"renames"}, aliceHost.calls) << "carol's dropped, bob's read";
    bob.LeaveGame();
    alice.ProcessMessages();
    aliceHost.calls.clear();
    alice.DispatchMessageFrom("bob", MSG_ARRIVAL_RENAMES, told.data(), nSize);
    EXPECT_EQ(std::vector<std::string>{}, aliceHost.calls);
}

// A "leaving seen" that answers no leaving of this copy's (one forged, or
// one meant for an older copy of the same name) leaves it listening.
TEST_F(SessionPair, ALeavingSeenThatAnswersNoLeavingOfThisCopyDeafensNobody)
{
    ScopedScriptedUi ui;
    LinkAsTeam();
    static const char kAlice[] = "alice";
    const auto* pName = reinterpret_cast<const BYTE*>(kAlice);
    const std::vector<BYTE> told = BravoRenamedByBob();
    const int nSize = static_cast<int>(told.size());
    for (const char* sender : {"bob", "carol"})
    {
        alice.DispatchMessageFrom(sender, MSG_LEAVING_SEEN, pName, static_cast<int>(sizeof kAlice));
        aliceHost.calls.clear();
        alice.DispatchMessageFrom("bob", MSG_ARRIVAL_RENAMES, told.data(), nSize);
        EXPECT_EQ(std::vector<std::string>{"renames"}, aliceHost.calls) << "after " << sender << "'s leaving seen";
    }
}
