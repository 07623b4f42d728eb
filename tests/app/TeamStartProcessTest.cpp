// A team game of three real copies starts as one. alice hosts and captains
// the friendly side, bob captains the enemy side, carol joins alice's side
// in deployment and alice passes her A Company. alice presses Time/Start;
// bob answers "KDR Start" at once, carol a minute later (and in one row bob
// sends chat lines while they wait). The game starts on all three, no copy
// loses its link, what each connection carries during the wait stays
// within what the units record's pace allows, and every copy's clock comes
// to each of its first game seconds within a second of the others.

#include "TeamProcessSupport.h"

#include "net/NetUpdate.h"

using namespace team_process;

namespace
{
constexpr int kLateAnswerMs = 60000;
// How often bob says something while the start waits, in the row he chats.
constexpr int kChatEveryMs = 10000;
// The game seconds each copy's clock must reach alike.
constexpr long long kAlikeSeconds = 5;
constexpr long long kSecondNs = 1000000000LL;

struct SStartRow
{
    const char* name;
    bool bChat;
};

void PrintTo(const SStartRow& row, std::ostream* out) { *out << row.name; }

class TeamProcesses : public ::testing::TestWithParam<SStartRow>
{
};

// The steady-clock instant at which the copy told it came to the game
// second; 0 when it did not.
long long SecondAt(const std::vector<std::string>& lines, const std::string& name, long long nSecond)
{
    const std::string start = name + " second " + std::to_string(nSecond) + " ";
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0)
            return std::atoll(line.c_str() + start.size());
    return 0;
}

bool Said(const std::string& output, const char* text) { return output.find(text) != std::string::npos; }
}  // namespace

TEST_P(TeamProcesses, AStartAnsweredAMinuteApartStartsEveryCopyTogetherWithoutAStorm)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (PlayedTeamPartInChild())
        return;
    const SStartRow row = GetParam();
    CTeamGame game(3);
    ASSERT_NO_FATAL_FAILURE(game.Start());

    // alice passes A Company to carol: carol is told, and the company's
    // units are carol's on her copy and her team-mate's on alice's.
    const std::map<std::string, int> aliceBefore = game.Owners("alice");
    std::string answer;
    ASSERT_TRUE(game.Ask("alice", "pass A Company carol", answer, 2 * kStepMs)) << game.Words();
    ASSERT_EQ(answer, "done A Company") << game.Words();
    ASSERT_TRUE(game.WaitForLine("carol", "box Units Received|", answer, 2 * kStepMs)) << game.Words();
    const std::map<std::string, int> aliceAfter = game.Owners("alice");
    const std::map<std::string, int> carolHolds = game.Owners("carol");
    std::set<std::string> passed;
    for (const auto& [unit, kind] : aliceAfter)
        if (kind == 2 && aliceBefore.count(unit) != 0 && aliceBefore.at(unit) == 0)
            passed.insert(unit);
    ASSERT_FALSE(passed.empty()) << "alice passed nothing\n" << game.Words();
    std::set<std::string> carolsOwn;
    for (const auto& [unit, kind] : carolHolds)
        if (kind == 0)
            carolsOwn.insert(unit);
    EXPECT_EQ(carolsOwn, passed);

    // What a connection may carry while the start waits: every copy's
    // units record at its pace, and a few messages besides.
    long long nRecordBytes = 0;
    for (const std::string& name : game.Names())
    {
        ASSERT_TRUE(game.Ask(name, "record", answer)) << game.Words();
        nRecordBytes += std::atoll(answer.c_str());
    }
    ASSERT_GT(nRecordBytes, 0);

    // bob and carol will be asked; each copy has taken its word once it
    // answers the next.
    for (const char* name : {"bob", "carol"})
    {
        game.Tell(name, "concur alice");
        ASSERT_TRUE(game.Ask(name, "clock", answer)) << game.Words();
        ASSERT_EQ(answer, "0 stopped");
    }
    std::map<std::string, long long> carriedBefore;
    for (const char* name : {"bob", "carol"})
        carriedBefore[name] = game.Copy(name).line->ToTarget() + game.Copy(name).line->FromTarget();
    const Clock::time_point asked = Clock::now();
    game.Tell("alice", "start");
    ASSERT_TRUE(game.WaitForLine("bob", "asked by alice", answer, 2 * kStepMs)) << game.Words();
    ASSERT_TRUE(game.WaitForLine("carol", "asked by alice", answer, 2 * kStepMs)) << game.Words();
    game.Tell("bob", "answer");
    const Clock::time_point firstAnswer = Clock::now();

    // The minute carol takes: nobody's clock runs before she answers.
    int nChats = 0;
    Clock::time_point nextChat = firstAnswer;
    std::set<std::string> ranEarly;
    while (Clock::now() < firstAnswer + std::chrono::milliseconds(kLateAnswerMs))
    {
        game.Read();
        if (game.AnyEnded())
        {
            ADD_FAILURE() << "a copy ended while the start waited\n" << game.Words();
            break;
        }
        for (const std::string& name : game.Names())
        {
            std::string ran;
            if (ranEarly.count(name) == 0 && game.WaitForLine(name, "running ", ran, 0))
            {
                ranEarly.insert(name);
                ADD_FAILURE() << name << "'s clock ran before carol answered";
            }
        }
        if (row.bChat && Clock::now() >= nextChat)
        {
            game.Tell("bob", "chat while we wait " + std::to_string(++nChats));
            nextChat += std::chrono::milliseconds(kChatEveryMs);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    game.Tell("carol", "answer");

    // The game starts on every copy; what each connection carried from the
    // question to the start is within the pace.
    std::map<std::string, long long> runningNs;
    for (const std::string& name : game.Names())
    {
        std::string ran;
        if (game.WaitForLine(name, "running ", ran, 2 * kStepMs))
            runningNs[name] = std::atoll(ran.c_str());
    }
    const long long nWaitMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
    const long long nBound = (nWaitMs / NETUPDATE_UNITS_GAP_MS + 8) * nRecordBytes;
    for (const char* name : {"bob", "carol"})
    {
        const long long nCarried =
            game.Copy(name).line->ToTarget() + game.Copy(name).line->FromTarget() - carriedBefore[name];
        std::printf("%s's connection carried %lld bytes in the %lld ms of the wait (at most %lld)\n", name, nCarried,
                    nWaitMs, nBound);
        EXPECT_LE(nCarried, nBound) << name << "'s connection carried a storm while the start waited";
    }
    ASSERT_EQ(runningNs.size(), game.Names().size()) << "not every clock ran\n" << game.Words();
    ASSERT_TRUE(ranEarly.empty()) << game.Words();

    // Every clock comes to each of its first seconds within a second of
    // the others.
    for (long long nSecond = 1; nSecond <= kAlikeSeconds; ++nSecond)
    {
        long long nFirst = 0;
        long long nLast = 0;
        for (const std::string& name : game.Names())
        {
            std::string ignored;
            ASSERT_TRUE(game.WaitForLine(name, "second " + std::to_string(nSecond) + " ", ignored, 2 * kStepMs))
                << name << "'s clock never came to " << nSecond << " s\n"
                << game.Words();
            const long long nAt = SecondAt(game.Copy(name).lines, name, nSecond);
            nFirst = nFirst == 0 ? nAt : std::min(nFirst, nAt);
            nLast = std::max(nLast, nAt);
        }
        EXPECT_LT(nLast - nFirst, kSecondNs)
            << "the clocks came to game second " << nSecond << " " << (nLast - nFirst) / 1000000 << " ms apart";
    }
    long long nFirstRan = runningNs.begin()->second;
    long long nLastRan = nFirstRan;
    for (const auto& [name, nAt] : runningNs)
    {
        nFirstRan = std::min(nFirstRan, nAt);
        nLastRan = std::max(nLastRan, nAt);
    }
    EXPECT_LT(nLastRan - nFirstRan, kSecondNs)
        << "the clocks started " << (nLastRan - nFirstRan) / 1000000 << " ms apart";

    // No copy lost its link, and none was told of a loss or wrote one.
    for (const std::string& name : game.Names())
    {
        ASSERT_TRUE(game.Ask(name, "link", answer)) << game.Words();
        EXPECT_EQ(answer, "up") << name << "\n" << game.Words();
    }
    EXPECT_FALSE(game.AnyEnded()) << game.Words();
    const std::string words = game.Words();
    for (const std::string& name : game.Names())
        for (const char* loss : {"Opponent disconnected", "connection has been broken", "You are not connected!",
                                 "reads nothing", "is lost"})
            EXPECT_FALSE(Said(game.Copy(name).child.Output(), loss)) << name << ": " << loss << "\n" << words;
    if (row.bChat)
    {
        EXPECT_GE(nChats, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TeamProcesses,
                         ::testing::Values(SStartRow{"LateAnswer", false}, SStartRow{"LateAnswerWithChat", true}),
                         [](const ::testing::TestParamInfo<SStartRow>& info) { return std::string(info.param.name); });
