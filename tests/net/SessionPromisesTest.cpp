// Games of three and four sessions in this process over the host's real
// relay: Alice hosts and captains the friendly side, Bob joins and captains
// the enemy side; Carol asks Alice to join her side and Dave asks Bob, each
// seated when his captain says Yes. What a copy awaits from a player and
// what it promised him (a Yes to his start, a Yes to his surrender) must
// not outlive him, a player who joins again under his name is a player
// again on every copy, and a message believed in a player's name must come
// from him: the relay stamps each one with its sender.

#include "RelaySeat.h"

#include "net/LoopbackLink.h"
#include "net/PeerArchive.h"
#include "platform/core/File.h"
#include "support/ChildRun.h"
#include "support/NetLogCapture.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWaitMs = 30000;
constexpr const char* kMission = "Demo Mission";

// A game whose players sit in the order Alice, Bob, Carol, Dave.
class CRelayGame
{
public:
    CRelayGame()
    {
        char pattern[] = "/tmp/kdr_promises_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        m_strDir = pattern;
        CFile mission;
        m_bMade = CreateDir(JoinPath(m_strDir, "Data")) &&
                  mission.Open(JoinPath(m_strDir, "Data/demo.asc"), CFile::modeCreate | CFile::modeWrite);
        mission.Close();
    }
    ~CRelayGame()
    {
        for (auto it = m_seats.rbegin(); it != m_seats.rend(); ++it)
        {
            if (IsPresent(**it))
                (*it)->Go(false);
        }
        m_seats.clear();
        if (!m_strDir.IsEmpty())
            std::system(("rm -rf '" + std::string(m_strDir.GetString()) + "'").c_str());
    }
    CRelayGame(const CRelayGame&) = delete;
    CRelayGame& operator=(const CRelayGame&) = delete;

    // The two captains meet, then each team-mate asks to join his side.
    bool Meet(int nPlayers, CScriptedUi& ui)
    {
        if (!m_bMade)
            return false;
        CRelaySeat& alice = Add("Alice", false);
        CRelaySeat& bob = Add("Bob", true);
        alice.session.m_strScenarioFile = "demo.asc";
        alice.session.m_strMissionName = kMission;
        if (!alice.Open(0) || !bob.Open(alice.play.GetHostPort()))
            return false;
        for (CRelaySeat* pCaptain : {&alice, &bob})
        {
            if (!pCaptain->JoinTeam())
                return false;
            pCaptain->session.StartAsCaptain();
        }
        bob.session.m_strScenarioFile = "demo.asc";
        bob.session.m_strMissionName = kMission;
        if (!AllSeeEachOther())
            return false;
        const char* mates[] = {"Carol", "Dave"};
        for (int i = 0; i + 2 < nPlayers; ++i)
        {
            if (!Join(mates[i], i == 1, ui))
                return false;
        }
        return true;
    }

    // A team-mate comes through the join road: his request, his captain's
    // Yes, the word that he joined; then he plays on that side.
    bool Join(const char* name, bool bEnemy, CScriptedUi& ui)
    {
        CRelaySeat& mate = Add(name, bEnemy);
        if (!mate.Open(Seat("Alice").play.GetHostPort()))
            return false;
        const char* captain = bEnemy ? "Bob" : "Alice";
        ui.ExpectMessage("Request",
                         CString(name) + " (0 wins, 0 losses) would like to join the game on your team.", IDYES);
        ui.ExpectMessage("Joined!",
                         CString("You have joined the mission, ") + kMission + ", as a member of\r\nthe " +
                             (bEnemy ? "enemy" : "friendly") + " team.  Your team captain is " + captain +
                             " (0 wins, 0 losses).",
                         IDOK);
        if (!ServeUntil([&] { return mate.session.GetMessageLayer()->IsConnected() != 0; }))
            return false;
        mate.session.AskToJoinSide(bEnemy ? TRUE : FALSE);
        return ServeUntil([&] { return !mate.session.IsJoinAwaited(); }) && mate.session.TakeJoinedSeat() == 1 &&
               AllSeeEachOther();
    }

    CRelaySeat& Seat(const char* name)
    {
        CRelaySeat* pFound = nullptr;
        for (auto& pSeat : m_seats)
        {
            if (pSeat->name == name && IsPresent(*pSeat))
                pFound = pSeat.get();
        }
        return *pFound;
    }
    std::vector<CRelaySeat*> Present()
    {
        std::vector<CRelaySeat*> present;
        for (auto& pSeat : m_seats)
        {
            if (IsPresent(*pSeat))
                present.push_back(pSeat.get());
        }
        return present;
    }
    // The player goes without a word: his program is killed (its session
    // and layer close under it) or his link alone is cut.
    void Drop(CRelaySeat& seat, bool bKilled)
    {
        if (bKilled)
            seat.Go(false);
        else
            seat.play.Close();
        m_gone.push_back(&seat);
    }

    // Runs every present copy's dispatch until the condition holds.
    bool ServeUntil(const std::function<bool()>& done)
    {
        return ServeEventsUntil(
            [&]
            {
                for (CRelaySeat* pSeat : Present())
                {
                    CMessage* pLayer = pSeat->session.GetMessageLayer();
                    if (pLayer != nullptr && pLayer->IsConnected())
                        pSeat->session.ProcessMessages();
                }
                return done();
            },
            kWaitMs);
    }
    // Every present copy lists every other as playing, and has looked.
    bool AllSeeEachOther()
    {
        const int nOthers = static_cast<int>(Present().size()) - 1;
        return ServeUntil(
            [&]
            {
                for (CRelaySeat* pSeat : Present())
                {
                    if (pSeat->Teamed() != nOthers)
                        return false;
                }
                return true;
            });
    }

private:
    CRelaySeat& Add(const char* name, bool bEnemy)
    {
        m_seats.push_back(std::make_unique<CRelaySeat>(name, bEnemy));
        CRelaySeat& seat = *m_seats.back();
        seat.host.m_strSavegame = m_strDir;
        seat.host.m_strData = JoinPath(m_strDir, "Data");
        return seat;
    }
    bool IsPresent(const CRelaySeat& seat) const
    {
        for (const CRelaySeat* pGone : m_gone)
        {
            if (pGone == &seat)
                return false;
        }
        return true;
    }

    CString m_strDir;
    bool m_bMade = false;
    std::vector<std::unique_ptr<CRelaySeat>> m_seats;
    std::vector<CRelaySeat*> m_gone;
};

CString StartQuestion(const std::string& asker)
{
    return CString(asker.c_str()) + " requested to start the game.\nDo you concur?";
}

// The copies that concur with the asker's start read it and answer Yes.
bool Concur(CScriptedUi& ui, const std::string& asker, const std::vector<CRelaySeat*>& answerers)
{
    for (size_t i = 0; i < answerers.size(); ++i)
        ui.ExpectMessage("KDR Start", StartQuestion(asker), IDYES);
    return ServeEventsUntil(
        [&]
        {
            bool bAll = true;
            for (CRelaySeat* pSeat : answerers)
            {
                pSeat->session.ProcessMessages();
                bAll = bAll && pSeat->session.IsAwaitingGo();
            }
            return bAll;
        },
        kWaitMs);
}

// Every present copy asks nothing more of a gone player and keeps no Yes
// it gave him; then the first of them presses Time/Start, every other
// concurs, and every clock starts on the one go.
void ExpectNextStartStartsEveryClock(CRelayGame& game, CScriptedUi& ui)
{
    const std::vector<CRelaySeat*> present = game.Present();
    for (CRelaySeat* pSeat : present)
    {
        EXPECT_FALSE(pSeat->session.IsAwaitingGo()) << pSeat->name << " waits for no go";
        EXPECT_FALSE(pSeat->session.m_bOtherAskedFirst) << pSeat->name;
        EXPECT_EQ(0, pSeat->Count("start clock")) << pSeat->name;
    }
    CRelaySeat& starter = *present.front();
    ASSERT_EQ(1, starter.session.BeginWaitForPlayers());
    ASSERT_EQ(static_cast<int>(present.size()) - 1, starter.session.m_astrWaiting.GetSize());
    for (size_t i = 1; i < present.size(); ++i)
        ui.ExpectMessage("KDR Start", StartQuestion(starter.name), IDYES);
    ASSERT_TRUE(game.ServeUntil(
        [&]
        {
            for (size_t i = 1; i < present.size(); ++i)
            {
                if (present[i]->Count("start clock") != 1)
                    return false;
            }
            return !starter.session.m_bWaiting;
        }))
        << "every clock starts on " << starter.name << "'s go";
    EXPECT_TRUE(starter.session.m_bAnswerAgreed);
    for (CRelaySeat* pSeat : present)
    {
        EXPECT_TRUE(pSeat->session.m_bStarted) << pSeat->name;
        EXPECT_FALSE(pSeat->session.IsAwaitingGo()) << pSeat->name;
    }
}

// Which present copy takes over what the gone player commanded: his side's
// other player, or nobody when none is left; each copy that stays is told.
void ExpectGoneTold(CRelayGame& game, const CRelaySeat& gone, int nTimes)
{
    int nHeirs = 0;
    bool bSideLeft = false;
    for (CRelaySeat* pSeat : game.Present())
    {
        const bool bOwnSide = pSeat->bEnemy == gone.bEnemy;
        bSideLeft = bSideLeft || bOwnSide;
        nHeirs += pSeat->Count("take over from " + gone.name);
        const int nTold = pSeat->Count("left: " + gone.name) + pSeat->Count("opponents exited");
        EXPECT_EQ(nTimes, nTold) << pSeat->name << " is told each time " << gone.name << " goes";
    }
    EXPECT_EQ(bSideLeft ? nTimes : 0, nHeirs) << "one player takes over what " << gone.name << " commanded";
}

bool AllTold(CRelayGame& game, const std::string& gone, int nTimes)
{
    return game.ServeUntil(
        [&]
        {
            for (CRelaySeat* pSeat : game.Present())
            {
                if (pSeat->Count("left: " + gone) + pSeat->Count("opponents exited") < nTimes)
                    return false;
            }
            return true;
        });
}

// The whole frame a message layer sends for the message, at a sequence no
// player of these games reaches.
std::vector<BYTE> Framed(DWORD dwType, const std::vector<BYTE>& payload)
{
    constexpr int kFreshSequence = 9000;
    CLoopbackLink far;
    auto pNear = std::make_unique<CLoopbackLink>();
    CLoopbackLink::Join(*pNear, far);
    std::unique_ptr<CMessage> layer = CMessage::Create(std::move(pNear), CMessage::kSessionLink);
    layer->SetSendSequence(kFreshSequence);
    layer->SendLinkMessage(payload.data(), static_cast<int>(payload.size()), dwType, SEND_TO_ALL, CString());
    std::vector<BYTE> bytes(CMessage::kBufferSize);
    bytes.resize(static_cast<size_t>(std::max(0, far.Read(bytes.data(), 0))));
    return bytes;
}

enum class EAnswered
{
    None,   // the asker goes before anybody answered
    One,    // after one Yes
    Every,  // after every Yes, before his go
};

struct SStartRow
{
    const char* name;
    int nPlayers;
    const char* asker;
    EAnswered answered;
    bool bKilled;  // his program is killed; else his link is cut
};

constexpr SStartRow kStartRows[] = {
    {"JoinerGoesBeforeAnyAnswer", 3, "Bob", EAnswered::None, true},
    {"JoinerGoesAfterOneYes", 3, "Bob", EAnswered::One, false},
    {"JoinerGoesAfterEveryYes", 4, "Bob", EAnswered::Every, true},
    {"TeamMateGoesBeforeAnyAnswer", 4, "Carol", EAnswered::None, false},
    {"TeamMateGoesAfterOneYes", 3, "Carol", EAnswered::One, true},
    {"TeamMateGoesAfterEveryYes", 3, "Carol", EAnswered::Every, false},
    {"OpponentsTeamMateGoesAfterEveryYes", 4, "Dave", EAnswered::Every, true},
    {"OpponentsTeamMateGoesAfterOneYes", 4, "Dave", EAnswered::One, false},
};

class SessionStartAskerGoes : public ::testing::TestWithParam<SStartRow>
{
};
}  // namespace

TEST_P(SessionStartAskerGoes, NobodyWaitsForHisGoAndTheNextStartStartsEveryClock)
{
    const SStartRow& row = GetParam();
    CNetLogCapture log;
    ScopedScriptedUi ui;
    CRelayGame game;
    ASSERT_TRUE(game.Meet(row.nPlayers, *ui));
    CRelaySeat& asker = game.Seat(row.asker);
    std::vector<CRelaySeat*> others;
    for (CRelaySeat* pSeat : game.Present())
    {
        if (pSeat != &asker)
            others.push_back(pSeat);
    }
    ASSERT_EQ(1, asker.session.BeginWaitForPlayers());
    ASSERT_EQ(row.nPlayers - 1, asker.session.m_astrWaiting.GetSize());
    const size_t nEarly = row.answered == EAnswered::None ? 0 : row.answered == EAnswered::One ? 1 : others.size();
    const std::vector<CRelaySeat*> early(others.begin(), others.begin() + static_cast<long>(nEarly));
    ASSERT_TRUE(Concur(*ui, asker.name, early));

    // He goes before he reads any answer: no go comes from him. Those who
    // had not answered read his question late, and concur.
    game.Drop(asker, row.bKilled);
    for (size_t i = nEarly; i < others.size(); ++i)
        ui->ExpectMessage("KDR Start", StartQuestion(asker.name), IDYES);
    ASSERT_TRUE(AllTold(game, asker.name, 1));
    EXPECT_TRUE(ui->IsScriptDone());
    ExpectGoneTold(game, asker, 1);
    ExpectNextStartStartsEveryClock(game, *ui);
}

INSTANTIATE_TEST_SUITE_P(Rows, SessionStartAskerGoes, ::testing::ValuesIn(kStartRows),
                         [](const ::testing::TestParamInfo<SStartRow>& info) { return std::string(info.param.name); });

namespace
{
class SessionSurrenderAskerGoes : public ::testing::TestWithParam<int>
{
};
}  // namespace

// Carol asks her side to surrender, Alice concurs, Carol goes before she
// reads it; then the enemy side surrenders. Alice won: the Yes she gave
// lapsed with Carol, and every copy names one end.
TEST_P(SessionSurrenderAskerGoes, HisTeamMatesYesLapsesAndTheOpponentsSurrenderIsTheirs)
{
    const int nPlayers = GetParam();
    CNetLogCapture log;
    ScopedScriptedUi ui;
    CRelayGame game;
    ASSERT_TRUE(game.Meet(nPlayers, *ui));
    CRelaySeat& alice = game.Seat("Alice");
    CRelaySeat& bob = game.Seat("Bob");
    CRelaySeat& carol = game.Seat("Carol");

    carol.session.RequestSurrender();
    ui->ExpectMessage("Urgent!", "Carol wishes to surrender.  Do you concur?", IDYES);
    ASSERT_TRUE(ServeEventsUntil(
        [&]
        {
            alice.session.ProcessMessages();
            return alice.Count("send units") == 1;
        },
        kWaitMs));
    game.Drop(carol, true);
    ASSERT_TRUE(AllTold(game, "Carol", 1));

    // Bob asks his side, which concurs (Dave, in a game of four), and tells
    // every copy the surrender as his program does: the second his clock
    // stopped at, then the reset.
    bob.session.RequestSurrender();
    if (nPlayers == 4)
        ui->ExpectMessage("Urgent!", "Bob wishes to surrender.  Do you concur?", IDYES);
    ASSERT_TRUE(game.ServeUntil([&] { return bob.session.m_bSurrenderReply != FALSE; }));
    constexpr LONG kSecond = 315;
    bob.session.SendSurrenderAgreed(kSecond);
    bob.session.SendGameMessage(nullptr, 0, MSG_SURRENDER_RESET, SEND_TO_ALL, CString());
    std::vector<CRelaySeat*> told;
    for (CRelaySeat* pSeat : game.Present())
    {
        if (pSeat != &bob)
            told.push_back(pSeat);
    }
    ASSERT_TRUE(game.ServeUntil(
        [&]
        {
            for (CRelaySeat* pSeat : told)
            {
                if (pSeat->Count("end mission") != 1)
                    return false;
            }
            return true;
        }));
    for (CRelaySeat* pSeat : told)
    {
        const std::string end = pSeat->bEnemy ? "over: lost" : "over: won";
        const std::string other = pSeat->bEnemy ? "over: won" : "over: lost";
        EXPECT_EQ(1, pSeat->Count(end)) << pSeat->name;
        EXPECT_EQ(0, pSeat->Count(other)) << pSeat->name;
        // The clock stands at the surrender's second before the end box.
        const auto& calls = pSeat->host.calls;
        const auto at = std::find(calls.begin(), calls.end(), "clock at " + std::to_string(kSecond));
        const auto box = std::find(calls.begin(), calls.end(), end);
        EXPECT_TRUE(at != calls.end() && at < box) << pSeat->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Players, SessionSurrenderAskerGoes, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 3 ? std::string("Three") : std::string("Four"); });

// Carol goes, then joins again under her name before the first start:
// every copy holds her as a player again. Alice's Pass Units offers her,
// the start awaits her, and when she goes again every copy is told and
// Alice takes over what she commanded once more.
TEST(SessionPlayerComesBack, HeIsAPlayerAgainOnEveryCopyAndHisNextGoingIsTold)
{
    CNetLogCapture log;
    ScopedScriptedUi ui;
    CRelayGame game;
    ASSERT_TRUE(game.Meet(3, *ui));
    game.Drop(game.Seat("Carol"), true);
    ASSERT_TRUE(AllTold(game, "Carol", 1));
    ASSERT_TRUE(game.Join("Carol", false, *ui));

    CRelaySeat& alice = game.Seat("Alice");
    ASSERT_TRUE(alice.session.ListTeamMates());
    ASSERT_EQ(1, alice.session.m_astrTeamMates.GetSize());
    EXPECT_EQ(CString("Carol"), alice.session.m_astrTeamMates[0]);
    CRelaySeat& carol = game.Seat("Carol");
    ExpectNextStartStartsEveryClock(game, *ui);
    EXPECT_EQ(1, carol.Count("start clock")) << "Alice's start awaited Carol";

    game.Drop(carol, false);
    ASSERT_TRUE(AllTold(game, "Carol", 2));
    ExpectGoneTold(game, carol, 2);
}

// Dave sends a leaving, a start answer and a hand-over in Carol's name,
// and a start answer behind another frame of one record, stamped as
// Carol's: no copy believes them, and each is logged. Alice's start still awaits
// Carol, Carol still plays on every copy, and what Carol sends herself is
// taken.
TEST(SessionMessageInAnothersName, IsRefusedAndLogged)
{
    CNetLogCapture log;
    ScopedScriptedUi ui;
    CRelayGame game;
    ASSERT_TRUE(game.Meet(4, *ui));
    CRelaySeat& alice = game.Seat("Alice");
    CRelaySeat& bob = game.Seat("Bob");
    CRelaySeat& carol = game.Seat("Carol");
    CRelaySeat& dave = game.Seat("Dave");
    ASSERT_EQ(1, alice.session.BeginWaitForPlayers());

    const char kCarol[] = "Carol";
    const std::vector<BYTE> answer(kCarol, kCarol + sizeof kCarol);
    std::vector<BYTE> leaving = answer;
    leaving.push_back(0);  // the friendly side
    leaving.push_back(0);
    const std::vector<BYTE> handOver = WritePeerArchive([](CArchive& ar) { ar << CString("Carol"); });
    const auto sendAll = [](CRelaySeat& from, const std::vector<BYTE>& payload, DWORD dwType)
    {
        return from.session.SendGameMessage(payload.data(), static_cast<int>(payload.size()), dwType, SEND_TO_ALL,
                                            CString());
    };
    ASSERT_EQ(1, sendAll(dave, answer, MSG_START_ANSWER));
    ASSERT_EQ(1, sendAll(dave, leaving, MSG_LEAVING));
    ASSERT_EQ(1, sendAll(dave, handOver, MSG_HAND_OVER_UNITS));
    // A frame behind another in one record, its stamp Carol's own.
    std::vector<BYTE> record = Framed(MSG_CHAT, answer);
    std::vector<BYTE> behind = Framed(MSG_START_ANSWER, answer);
    ASSERT_FALSE(record.empty());
    ASSERT_FALSE(behind.empty());
    CMessage::StampSender(behind.data(), static_cast<int>(behind.size()), carol.play.GetLocalPlayerId());
    record.insert(record.end(), behind.begin(), behind.end());
    ASSERT_TRUE(dave.play.SendToPlayer(record.data(), static_cast<int>(record.size()), FALSE, CString()));
    ASSERT_TRUE(Concur(*ui, "Alice", {&bob, &dave}));
    // Alice reads Bob's and Dave's answers, and Dave's forgeries before them.
    const auto awaits = [&](const char* name)
    {
        for (int i = 0; i < alice.session.m_astrWaiting.GetSize(); ++i)
        {
            if (alice.session.m_astrWaiting[i] == name)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(ServeEventsUntil(
        [&]
        {
            alice.session.ProcessMessages();
            bob.session.ProcessMessages();
            return !awaits("Bob") && !awaits("Dave");
        },
        kWaitMs));
    EXPECT_TRUE(alice.session.m_bWaiting);
    EXPECT_TRUE(awaits("Carol")) << "Alice's start awaits Carol's own answer";
    for (CRelaySeat* pSeat : {&alice, &bob})
    {
        EXPECT_EQ(0, pSeat->Count("left: Carol")) << pSeat->name;
        EXPECT_EQ(0, pSeat->Count("hand-over")) << pSeat->name;
    }
    EXPECT_TRUE(log.Has("names 'Carol' but came from 'Dave'"));
    EXPECT_TRUE(log.Has("it is not one whole frame"));

    // Carol, who heard nothing of it, answers herself: every clock starts.
    ASSERT_TRUE(Concur(*ui, "Alice", {&carol}));
    EXPECT_FALSE(carol.session.m_bLeft) << "nobody answered a leaving for Carol";
    ASSERT_TRUE(game.ServeUntil(
        [&]
        {
            return !alice.session.m_bWaiting && bob.Count("start clock") == 1 && carol.Count("start clock") == 1 &&
                   dave.Count("start clock") == 1;
        }));
    EXPECT_TRUE(alice.session.m_bAnswerAgreed);
    ASSERT_TRUE(alice.session.ListTeamMates());
    EXPECT_EQ(1, alice.session.m_astrTeamMates.GetSize());

    ASSERT_EQ(1, sendAll(carol, handOver, MSG_HAND_OVER_UNITS));
    EXPECT_TRUE(game.ServeUntil(
        [&] { return alice.Count("hand-over") == 1 && bob.Count("hand-over") == 1 && dave.Count("hand-over") == 1; }))
        << "a hand-over in its sender's name is taken";
}
