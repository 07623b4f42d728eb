// Sessions on loopback in one program: teams, refusals, time-outs and
// addresses (the programs-apart cases are in SessionProcessTest.cpp).
#include "net/Message.h"
#include "net/MultiplayerSession.h"
#include "net/NetLink.h"
#include "net/NetUpdate.h"
#include "net/NetShell.h"
#include "net/PlaySession.h"
#include "support/NetLogCapture.h"
#include "support/ScriptedUi.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

CString AddressOf(const CPlaySession& host) { return CString("127.0.0.1:") + CString(std::to_string(host.GetHostPort())); }

void Join(CPlaySession& session, const char* name, const CString& address)
{
    session.PlayerName() = name;
    session.HostAddress() = address;
    session.SetHost(FALSE);
    ASSERT_TRUE(session.ConnectByAddress()) << name;
}

// Alice hosts by address and Bob joins; a first message reaches him, so
// his receive road is running before the test ends the session.
void HostAndJoinTalking(CPlaySession& host, CPlaySession& bob)
{
    host.PlayerName() = "Alice";
    host.HostAddress() = ":0";
    ASSERT_TRUE(host.HostSession(CPlaySession::kAddressMaxPlayers));
    Join(bob, "Bob", AddressOf(host));
    const char hello[] = "hello";
    ASSERT_TRUE(host.SendToPlayer(hello, sizeof hello, FALSE, "Bob"));
    ASSERT_EQ(bob.Receive(), 1);
}

// A joiner's message layer over its own session, joining at the address;
// null when it could not.
std::unique_ptr<CMessage> OpenJoinerLayer(CPlaySession& session, const char* name, const CString& address)
{
    std::unique_ptr<CMessage> layer =
        CMessage::Create(std::make_unique<CNetAddressLink>(&session), CMessage::kAddressLink);
    layer->GetLink()->SetAddress(name, "", address);
    if (layer->Open(1) != 1 || layer->StartJoin(0) != 1)
        return nullptr;
    return layer;
}

// Alice's end of the session goes; once the relay's end reaches Bob he
// hangs up too, and his blocked receive answers the loss.
void HostGoesAndBobHangsUp(CPlaySession& host, CPlaySession& bob)
{
    host.Close();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (bob.CountPlayers(nullptr) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(bob.CountPlayers(nullptr)) << "the relay's end never reached bob";
    bob.Close();
    EXPECT_EQ(bob.Receive(), 0);
}

// Serves what was posted to the user-interface thread for a while.
void ServeEvents(std::chrono::milliseconds span)
{
    const Clock::time_point until = Clock::now() + span;
    while (Clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
}  // namespace

TEST(PlaySession, TheOwnGroupIsTheTargetAlsoWhenBothGroupsExist)
{
    CNetLogCapture log;
    CPlaySession host;
    host.PlayerName() = "Alice";
    host.HostAddress() = ":0";
    ASSERT_TRUE(host.HostSession(CPlaySession::kDialogMaxPlayers));
    CPlaySession bob;
    Join(bob, "Bob", AddressOf(host));
    host.TeamName() = "friend";
    ASSERT_TRUE(host.CreateTeam());
    bob.TeamName() = "enemy";
    ASSERT_TRUE(bob.CreateTeam());
    CPlaySession carol;
    Join(carol, "Carol", AddressOf(host));
    carol.TeamName() = "enemy";
    ASSERT_TRUE(carol.CreateTeam());
    EXPECT_EQ(bob.GetDefaultTarget(), carol.GetDefaultTarget());
    EXPECT_NE(0u, carol.GetDefaultTarget());
}

TEST(PlaySession, AJoinRefusedOrTimedOutSaysWhyAndEnds)
{
    CNetLogCapture log;
    CPlaySession host;
    host.PlayerName() = "Alice";
    host.Password() = "secret";
    host.HostAddress() = ":0";
    ASSERT_TRUE(host.HostSession(CPlaySession::kAddressMaxPlayers));
    {
        ScopedScriptedUi ui;
        ui->ExpectMessage("Error", "Could not join session.", IDOK);
        CPlaySession wrong;
        wrong.Password() = "guess";
        wrong.PlayerName() = "Bob";
        wrong.HostAddress() = AddressOf(host);
        EXPECT_FALSE(wrong.ConnectByAddress());
    }
    CPlaySession bob;
    bob.Password() = "secret";
    Join(bob, "Bob", AddressOf(host));
    {
        // The by-address session takes two players.
        ScopedScriptedUi ui;
        ui->ExpectMessage("Error", "Could not join session.", IDOK);
        CPlaySession carol;
        carol.Password() = "secret";
        carol.PlayerName() = "Carol";
        carol.HostAddress() = AddressOf(host);
        EXPECT_FALSE(carol.ConnectByAddress());
    }
    const int port = host.GetHostPort();
    host.Close();
    {
        // Nobody listens any more: the join gives up at its time-out.
        ScopedScriptedUi ui;
        ui->ExpectMessage("Error", "Could not join session.", IDOK);
        CPlaySession late;
        late.PlayerName() = "Dan";
        late.HostAddress() = CString("127.0.0.1:") + CString(std::to_string(port));
        late.SetJoinTimeout(600);
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(late.ConnectByAddress());
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    }
}

TEST(PlaySession, AddressesWithAndWithoutAPort)
{
    struct Case
    {
        const char* text;
        BOOL ok;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"10.0.0.7", TRUE, "10.0.0.7", CPlaySession::kDefaultPort},
        {"10.0.0.7:4000", TRUE, "10.0.0.7", 4000},
        {":0", TRUE, "", 0},
        {"10.0.0.7:", FALSE, "", 0},
        {"10.0.0.7:65536", FALSE, "", 0},
        {"10.0.0.7:4x", FALSE, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CString host;
        int port = -1;
        EXPECT_EQ(c.ok, ParseSessionAddress(c.text, host, port));
        if (c.ok)
        {
            EXPECT_EQ(CString(c.host), host);
            EXPECT_EQ(c.port, port);
        }
    }
}

TEST(PlaySession, AHostLostBeforeTheReceiveThreadWakesIsToldOnceWhenWeHangUp)
{
    // The user thread can see the broken link and close the session before
    // the blocked receive wakes; the loss is still told, once.
    CNetLogCapture log;
    CPlaySession host;
    CPlaySession bob;
    ASSERT_NO_FATAL_FAILURE(HostAndJoinTalking(host, bob));

    ScopedScriptedUi ui;
    ui->ExpectMessage("DirectPlay Error", "Opponent disconnected", IDOK);
    ASSERT_NO_FATAL_FAILURE(HostGoesAndBobHangsUp(host, bob));
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (!ui->IsScriptDone() && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(ui->IsScriptDone());
}

TEST(PlaySession, ALossStillOnItsWayIsNotToldInTheNextSessionOfTheSameObject)
{
    // The program keeps one session object from game to game: a notice of
    // the last game's loss that the event loop has not yet served must not
    // show in the next game's set-up.
    CNetLogCapture log;
    CPlaySession host;
    CPlaySession bob;
    ASSERT_NO_FATAL_FAILURE(HostAndJoinTalking(host, bob));

    ScopedScriptedUi ui;
    // The notice is posted, and not yet served.
    ASSERT_NO_FATAL_FAILURE(HostGoesAndBobHangsUp(host, bob));

    bob.PlayerName() = "Bob";
    bob.HostAddress() = ":0";
    ASSERT_TRUE(bob.HostSession(CPlaySession::kAddressMaxPlayers));
    ServeEvents(std::chrono::milliseconds(200));
    EXPECT_TRUE(ui->IsScriptDone());
    bob.Close();
}

TEST(PlaySession, NoticesPostedBeforeTheMultiplayerSessionWentAreDroppedAndLaterOnesShow)
{
    ScopedScriptedUi ui;
    NetPostMessage("Opponent disconnected", "DirectPlay Error", MB_OK);
    NetDropPostedMessages();
    ServeEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(ui->IsScriptDone());

    ui->ExpectMessage("DirectPlay Error", "Opponent disconnected", IDOK);
    NetPostMessage("Opponent disconnected", "DirectPlay Error", MB_OK);
    ServeEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(ui->IsScriptDone());
}

TEST(PlaySession, ALossTheUserThreadFindsIsShownAtOnceAndOnlyOnce)
{
    // The user thread may find the session gone before the receive thread
    // wakes, or while the receive thread's notice waits in the event queue
    // behind the dialogs that end the game: the notice shows when the user
    // thread asks, and never a second time. A session we closed first
    // tells nothing.
    struct Case
    {
        const char* name;
        bool receiveFirst;  // the receive road notices the loss before the user thread asks
        bool closeFirst;    // we hang up before the host goes
    } cases[] = {
        {"the user thread first", false, false},
        {"the receive road first", true, false},
        {"our own close first", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNetLogCapture log;
        CPlaySession host;
        CPlaySession bob;
        ASSERT_NO_FATAL_FAILURE(HostAndJoinTalking(host, bob));

        ScopedScriptedUi ui;
        if (c.closeFirst)
            bob.Close();
        else
            ui->ExpectMessage("DirectPlay Error", "Opponent disconnected", IDOK);
        host.Close();
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
        while (!c.closeFirst && bob.CountPlayers(nullptr) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_FALSE(bob.CountPlayers(nullptr)) << "the relay's end never reached bob";
        if (c.receiveFirst)
        {
            EXPECT_EQ(bob.Receive(), 0);
        }
        bob.ShowLossNotice();
        EXPECT_TRUE(ui->IsScriptDone()) << "shown at once, with no event served";
        if (!c.receiveFirst)
        {
            EXPECT_EQ(bob.Receive(), 0);
        }
        // Whatever was posted is served now: nothing more shows.
        ServeEvents(std::chrono::milliseconds(200));
        bob.ShowLossNotice();
    }
}

TEST(PlaySession, WhatAPeerSentJustBeforeItWentIsHandedOutBeforeTheLoss)
{
    // Bob's last messages (a leaving notice, sent as his program closes)
    // reach the relay just before his connection ends. Alice's layer may
    // find him gone before her receive road has written them into the
    // ring: they are handed out all the same, in order, and only then is
    // the link lost.
    CNetLogCapture log;
    CPlaySession hostSession;
    CPlaySession bobSession;
    std::unique_ptr<CMessage> alice =
        CMessage::Create(std::make_unique<CNetAddressLink>(&hostSession), CMessage::kAddressLink);
    ASSERT_TRUE(alice);
    alice->GetLink()->SetAddress("Alice", "", ":0");
    ASSERT_EQ(alice->Open(0), 1);
    ASSERT_EQ(alice->StartHost(0), 1);
    std::unique_ptr<CMessage> bob = OpenJoinerLayer(bobSession, "Bob", AddressOf(hostSession));
    ASSERT_TRUE(bob);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while ((!alice->IsConnected() || !bob->IsConnected()) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(alice->IsConnected() && bob->IsConnected());

    const char* const words[] = {"chat", "leaving", "bye"};
    for (const char* word : words)
        ASSERT_EQ(bob->SendLinkMessage(word, static_cast<int>(std::strlen(word)) + 1, 6, 0, CString()), 1);
    bob->Hangup();
    int nCount = 2;
    while (hostSession.CountPlayers(&nCount) && nCount >= 2 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_LT(nCount, 2) << "bob's leaving never reached alice";

    ScopedScriptedUi ui;
    ui->ExpectMessage("DirectPlay Error", "Opponent disconnected", IDOK);
    std::vector<std::string> got;
    BYTE buffer[CMessage::kBufferSize];
    while (alice->IsConnected() && Clock::now() < deadline)
    {
        int nLength = 0;
        if (alice->GetNextMessage(buffer, sizeof buffer, &nLength) == 6 && nLength > 0)
            got.emplace_back(reinterpret_cast<const char*>(buffer));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(got, std::vector<std::string>({"chat", "leaving", "bye"}));
    EXPECT_EQ(alice->IsConnected(), 0) << "the loss is told once the last message is out";
    while (!ui->IsScriptDone() && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    alice->Hangup();
}

namespace
{
// A message of the replacement test: its kind ('S' a state, 'E' an event)
// and its number.
std::vector<BYTE> Numbered(char chKind, int nNumber, int nSize)
{
    std::vector<BYTE> bytes(static_cast<size_t>(nSize), 0x5A);
    bytes[0] = static_cast<BYTE>(chKind);
    std::memcpy(bytes.data() + 1, &nNumber, sizeof nNumber);
    return bytes;
}

std::string NameOf(const BYTE* pData, int nSize)
{
    if (nSize < 5)
        return "short";
    int nNumber = 0;
    std::memcpy(&nNumber, pData + 1, sizeof nNumber);
    return std::string(1, static_cast<char>(pData[0])) + std::to_string(nNumber);
}

// Bob's joining Alice's team reaches her behind all he sent: once the
// roster she received seats him there, every message he sent waits in her
// queue. (Her lists show him only once she has read them.)
void JoinAlicesTeamBehindAllSent(CPlaySession& alice, CPlaySession& bob)
{
    bob.TeamName() = "enemy";
    ASSERT_TRUE(bob.JoinTeam());
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    while (!alice.RosterSeats(bob.PlayerName(), "enemy") && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(alice.RosterSeats(bob.PlayerName(), "enemy")) << "bob's joining never reached alice";
}
}  // namespace

TEST(PlaySession, AStateToldAgainReplacesItsUnreadForerunnerAndEverythingElseKeepsItsOrder)
{
    // Bob tells his whole state thousands of times (more bytes than the
    // queue may hold) with an event after every hundredth, while Alice's
    // game reads nothing (a player holding a menu open): her session keeps
    // the link, every event in its order, and of the states only the last,
    // where it came.
    constexpr int kStates = 9000;
    constexpr int kStateSize = 2000;
    constexpr int kEventEvery = 100;
    constexpr int kRound = 1000;  // states sent before Carol echoes, so no sender runs far ahead
    static_assert(static_cast<long long>(kStates) * kStateSize > CPlaySession::kMaxQueuedBytes);
    CNetLogCapture log;
    CPlaySession alice;
    alice.PlayerName() = "Alice";
    alice.HostAddress() = ":0";
    ASSERT_TRUE(alice.HostSession(CPlaySession::kDialogMaxPlayers));
    alice.SetStateKey(
        [](const BYTE* pData, int nSize, std::string& key)
        {
            key = "S";
            return nSize > 0 && pData[0] == 'S' ? TRUE : FALSE;
        });
    alice.TeamName() = "enemy";
    ASSERT_TRUE(alice.JoinTeam());
    CPlaySession bob;
    Join(bob, "Bob", AddressOf(alice));
    CPlaySession carol;
    Join(carol, "Carol", AddressOf(alice));

    std::vector<std::string> expected;
    for (int i = 0; i < kStates; ++i)
    {
        const std::vector<BYTE> state = Numbered('S', i, kStateSize);
        ASSERT_TRUE(bob.SendToPlayer(state.data(), kStateSize, FALSE, "Alice")) << i;
        if (i == kStates - 1)
            expected.push_back(NameOf(state.data(), kStateSize));
        if (i % kEventEvery == kEventEvery - 1)
        {
            const std::vector<BYTE> event = Numbered('E', i, 5);
            ASSERT_TRUE(bob.SendToPlayer(event.data(), 5, FALSE, "Alice")) << i;
            expected.push_back(NameOf(event.data(), 5));
        }
        if (i % kRound == kRound - 1)
        {
            // Everything Bob sent before has passed the relay once Carol
            // has her echo.
            const std::vector<BYTE> echo = Numbered('C', i, 5);
            ASSERT_TRUE(bob.SendToPlayer(echo.data(), 5, FALSE, "Carol"));
            ASSERT_EQ(carol.Receive(), 1);
            EXPECT_EQ(NameOf(echo.data(), 5), NameOf(carol.GetReceivedData(), carol.GetReceivedSize()));
        }
    }
    ASSERT_NO_FATAL_FAILURE(JoinAlicesTeamBehindAllSent(alice, bob));

    std::vector<std::string> got;
    while (got.size() < expected.size())
    {
        ASSERT_EQ(alice.Receive(), 1) << "the session was lost after " << got.size() << " messages";
        got.push_back(NameOf(alice.GetReceivedData(), alice.GetReceivedSize()));
        EXPECT_EQ(alice.GetReceivedSize(), got.back()[0] == 'S' ? kStateSize : 5);
    }
    EXPECT_EQ(got, expected);
    int nPlayers = 0;
    EXPECT_TRUE(alice.CountPlayers(&nPlayers));
    EXPECT_EQ(nPlayers, 3);
}

namespace
{
// One round of a side's units record as its sender's loop makes it: every
// unit at a place that tells the round.
CNetUpdateUnits SideInRound(int nUnits, int nRound)
{
    CNetUpdateUnits side;
    side.m_elements.resize(static_cast<size_t>(nUnits));
    side.m_nCount = nUnits;
    for (int i = 0; i < nUnits; ++i)
    {
        CNetUpdateUnit& unit = side.m_elements[static_cast<size_t>(i)];
        unit.m_nFirstIndex = static_cast<short>(i);
        unit.m_nFirstKind = 1;
        unit.m_fX = 1000.0f + static_cast<float>(nRound);
        unit.m_fY = 2000.0f + static_cast<float>(i);
    }
    return side;
}
}  // namespace

TEST(PlaySession, ALargeSidesPartsEachKeepTheirNewestUnreadRecord)
{
    // Bob's side of 450 units goes as records of at most 200 units each,
    // round after round, while Alice's game reads nothing: more bytes than
    // her queue may hold. She keeps the link, and once she reads, every
    // unit shows the place of the last round: each part's newest record
    // waits for her, none in place of another part.
    constexpr int kUnits = 450;
    constexpr int kRounds = 600;
    constexpr int kParts = (kUnits + NETUPDATE_MAX_UNITS_PER_RECORD - 1) / NETUPDATE_MAX_UNITS_PER_RECORD;
    constexpr int kRound = 25;  // rounds sent before Carol echoes, so no sender runs far ahead
    static_assert(static_cast<long long>(kRounds) * kUnits * NETUPDATE_UNIT_FULL_BYTES > CPlaySession::kMaxQueuedBytes);
    CNetLogCapture log;
    CPlaySession alice;
    alice.PlayerName() = "Alice";
    alice.HostAddress() = ":0";
    ASSERT_TRUE(alice.HostSession(CPlaySession::kDialogMaxPlayers));
    alice.SetStateKey(CMultiplayerSession::UnitsRecordState);
    alice.TeamName() = "enemy";
    ASSERT_TRUE(alice.JoinTeam());
    CPlaySession bobSession;
    std::unique_ptr<CMessage> bob = OpenJoinerLayer(bobSession, "Bob", AddressOf(alice));
    ASSERT_TRUE(bob);
    const Clock::time_point connectBy = Clock::now() + std::chrono::seconds(60);
    while (!bob->IsConnected() && Clock::now() < connectBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(bob->IsConnected()) << "bob's link never found alice";
    CPlaySession carol;
    Join(carol, "Carol", AddressOf(alice));

    for (int nRound = 0; nRound < kRounds; ++nRound)
    {
        CNetUpdateUnits side = SideInRound(kUnits, nRound);
        for (int nFirst = 0; nFirst < kUnits; nFirst += NETUPDATE_MAX_UNITS_PER_RECORD)
        {
            int nSize = 0;
            const BYTE* pPart =
                side.PackRange(nFirst, std::min(kUnits - nFirst, NETUPDATE_MAX_UNITS_PER_RECORD), nSize);
            ASSERT_EQ(bob->SendLinkMessage(pPart, nSize, MSG_UNITS_RECORD, 0, "Alice"), 1)
                << "round " << nRound << "\n"
                << ::testing::PrintToString(log.Lines());
        }
        if (nRound % kRound == kRound - 1)
        {
            const char echo[] = "echo";
            ASSERT_TRUE(bobSession.SendToPlayer(echo, sizeof echo, FALSE, "Carol"));
            ASSERT_EQ(carol.Receive(), 1) << "round " << nRound << " never passed the relay";
        }
    }
    const char done[] = "done";
    ASSERT_EQ(bob->SendLinkMessage(done, sizeof done, MSG_CHAT, 0, "Alice"), 1);
    ASSERT_NO_FATAL_FAILURE(JoinAlicesTeamBehindAllSent(alice, bobSession));

    std::map<int, float> shown;
    int nRecords = 0;
    for (;;)
    {
        ASSERT_EQ(alice.Receive(), 1) << "the session was lost after " << nRecords << " units records";
        const BYTE* pFrame = alice.GetReceivedData();
        const int nFrame = alice.GetReceivedSize();
        if (CMessage::WholeFrameType(pFrame, nFrame) == MSG_CHAT)
            break;
        ASSERT_EQ(CMessage::WholeFrameType(pFrame, nFrame), static_cast<DWORD>(MSG_UNITS_RECORD));
        int nLength = 0;
        const BYTE* pPayload = CMessage::WholeFramePayload(pFrame, nFrame, nLength);
        CNetUpdateUnits record;
        ASSERT_TRUE(record.Unpack(pPayload, nLength));
        ++nRecords;
        for (int i = 0; i < record.m_nCount; ++i)
            shown[record.m_elements[static_cast<size_t>(i)].m_nFirstIndex] = record.m_elements[static_cast<size_t>(i)].m_fX;
    }
    EXPECT_EQ(nRecords, kParts);
    ASSERT_EQ(shown.size(), static_cast<size_t>(kUnits));
    for (const auto& [nUnit, fX] : shown)
        EXPECT_EQ(fX, 1000.0f + static_cast<float>(kRounds - 1)) << "unit " << nUnit;
    bob->Hangup();
}
