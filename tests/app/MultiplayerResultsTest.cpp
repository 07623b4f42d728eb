// The results page of a network game on each copy, for every way the game
// ends: the end test of this copy finding the author's victory, his loss or
// the hour; the other copy's result arriving first; a surrender by either
// player, with the clock standing and with it running. Each copy is the
// real program with the demo open, its own game loop and its own session;
// the other copy is a message layer at the far end of a loopback link, whose
// messages the copy's session dispatches as it would the other program's
// (what this copy sends there is read away on a thread of its own, as the
// other program's link thread would). alice plays the company team, the
// side the author wrote the mission for; bob the enemy detachment, with the
// mission turned round on his copy. On each copy the outcome, the
// debriefing, the end's box and every sentence of the page agree, with the
// demo's events and with a victory event of two conditions. Two ends that
// cross on the link (the other copy found the other end and said so
// before this copy's result reached it) are settled as on the other copy:
// the author's victory is kept, and the box, the player record's line and
// the page name it, however late the other copy's result comes: the copy
// waits for it, its "Please Wait..." box up, before it writes its page.
// Every copy answers the result it is told with the end it then holds, so
// a copy that found the end waits for the other's answer. A shot that
// reaches a copy after its end kills nothing there: the page gives the
// counts its end was found at.

#include "app/GameClock.h"
#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "app/MissionResultsDlg.h"
#include "app/StartMenuDlg.h"
#include "mission/ConditionKinds.h"
#include "mission/EventArray.h"
#include "mission/Mission.h"
#include "net/LoopbackLink.h"
#include "net/Message.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "net/PlayerRecord.h"
#include "net/SendPiece.h"
#include "platform/core/Archive.h"
#include "platform/core/Core.h"
#include "platform/core/File.h"
#include "platform/core/Timer.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Wnd.h"
#include "units/KDRUnits.h"
#include "hierarchy/GlobalMap.h"
#include "platform/core/Unset.h"
#include "units/Unit.h"

#include "support/DemoInstall.h"
#include "support/FarCopy.h"
#include "support/ResultsSentences.h"

#include "MultiplayerProcessSupport.h"
#include "StandingUnits.h"

#include "../../tools/demo_mission.h"
#include "../../tools/demo_terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const char* const kDeploymentWarning = "Starting the clock will end\r\nthe deployment phase.\r\nYou will not be able "
                                       "to drag move\r\nunits, obstacles, or dug positions.\r\nDo you wish to continue?";
const char* const kSurrenderQuestion = "Are you sure you want to surrender?\r\nThis mission will be recorded as a loss.";
const char* const kOverWon = "The mission is over.\r\nAll mission objectives successfully completed.\r\n";
// The enemy side's win: one of his alternatives decided it.
const char* const kOverWonByTheEnemySide = "The mission is over.\r\nMission objectives successfully completed.\r\n";
const char* const kOverLost = "The mission is over.\r\nMission objectives not met.\r\n";
const char* const kOverSurrendered = "The mission is over.\r\nYour team has surrendered.\r\n";
const char* const kOverOpponentSurrendered =
    "The mission is over.\r\nOpponent surrendered prior to mission completion.\r\n\r\n";
const char* const kVictoryText = "The crossing is ours.";
const char* const kLossText = "The crossing was not taken.";

// The other program's words on the wire: its end test's result (what it
// found for itself) and its agreed surrender.
constexpr DWORD kResultMessage = MSG_GAME_OVER;
const char kResultWon[5] = "won ";
const char kResultLost[5] = "lost";

// A result as the other program sends it: its word, its side and the game
// second its end test found the end at.
std::string ResultOf(const char* word, bool bEnemySide, LONG nSecond)
{
    std::string bytes(word, 4);
    bytes.push_back('\0');
    bytes.push_back(bEnemySide ? '\1' : '\0');
    bytes.push_back('\0');
    for (int nShift = 0; nShift < 32; nShift += 8)
        bytes.push_back(static_cast<char>((static_cast<DWORD>(nSecond) >> nShift) & 0xFF));
    return bytes;
}

// A copy's whole game, from the start to the start menu it leaves, ends
// well inside this even on a loaded machine.
constexpr int kWaitMs = 5 * 60000;

enum class EEnd
{
    AuthorsVictoryFound,     // the detachment worn down to two, found by this copy's end test
    AuthorsLossFound,        // the company team worn below half, found here
    HourFound,               // the hour passed with neither, found here
    AuthorsVictoryReceived,  // the other copy's result came first, then this copy saw the losses
    HourReceivedShortOfIt,   // the other copy found the hour; this copy's clock stands short of it
    AuthorsLossCrossed,      // this copy finds the author's loss; the other's victory crossed it on the link
    AuthorsVictoryCrossed,   // this copy finds the author's victory; the other's loss crossed it
    AuthorsLossCrossedLate,  // as AuthorsLossCrossed, the other's victory coming only while this copy waits for it
    ShotAfterTheEnd,         // this copy finds the author's victory; a shot at its units comes after it
    OwnSurrenderStanding,    // this player surrenders with the clock stopped
    OwnSurrenderRunning,     // ... with it running
    OpponentSurrenderStanding,
    OpponentSurrenderRunning,
};

struct SCase
{
    EEnd end;
    const char* name;
    bool bEnemySide;  // bob's copy, else alice's
    // The author's victory needs a second condition: the valley cleared
    // down to two of the enemy and held.
    bool bTwoConditionVictory = false;
};

void PrintTo(const SCase& c, std::ostream* os) { *os << c.name; }

// Whether the local player won, by the end and his side.
bool Won(const SCase& c)
{
    switch (c.end)
    {
    case EEnd::AuthorsVictoryFound:
    case EEnd::AuthorsVictoryReceived:
    case EEnd::AuthorsLossCrossed:
    case EEnd::AuthorsVictoryCrossed:
    case EEnd::AuthorsLossCrossedLate:
    case EEnd::ShotAfterTheEnd:
        return !c.bEnemySide;
    case EEnd::AuthorsLossFound:
    case EEnd::HourFound:
    case EEnd::HourReceivedShortOfIt: return c.bEnemySide;
    case EEnd::OwnSurrenderStanding:
    case EEnd::OwnSurrenderRunning:
        return false;
    case EEnd::OpponentSurrenderStanding:
    case EEnd::OpponentSurrenderRunning:
        return true;
    }
    return false;
}

bool IsOwnSurrender(EEnd end) { return end == EEnd::OwnSurrenderStanding || end == EEnd::OwnSurrenderRunning; }
bool IsOpponentSurrender(EEnd end)
{
    return end == EEnd::OpponentSurrenderStanding || end == EEnd::OpponentSurrenderRunning;
}

const char* BoxOf(const SCase& c)
{
    if (IsOwnSurrender(c.end))
        return kOverSurrendered;
    if (IsOpponentSurrender(c.end))
        return kOverOpponentSurrendered;
    if (!Won(c))
        return kOverLost;
    return c.bEnemySide ? kOverWonByTheEnemySide : kOverWon;
}

// The copy's end of the link, which lets the test act the moment the copy
// sends a message of one type: what the other program had sent before
// that message reached it is in the copy's inbox when the send returns.
class CWatchedLink : public CLoopbackLink
{
public:
    using Action = std::function<void(const std::string& payload)>;
    int Send(const void* pData, int nSize, DWORD dwSelector, const CString& strName) override
    {
        const int nSent = CLoopbackLink::Send(pData, nSize, dwSelector, strName);
        const auto* pFrame = static_cast<const BYTE*>(pData);
        if (pFrame != nullptr && nSize >= kPayloadAt + kEndMarker)
            Seen(pFrame, nSize,
                 std::string(reinterpret_cast<const char*>(pFrame) + kPayloadAt,
                             static_cast<size_t>(nSize - kPayloadAt - kEndMarker)));
        return nSent;
    }
    // The frame's header, its payload and its end marker.
    int SendPieces(const CSendPiece* pPieces, int nCount, DWORD dwSelector, const CString& strName) override
    {
        const int nSent = CLoopbackLink::SendPieces(pPieces, nCount, dwSelector, strName);
        if (nCount >= 2)
            Seen(static_cast<const BYTE*>(pPieces[0].data), pPieces[0].size,
                 std::string(static_cast<const char*>(pPieces[1].data), static_cast<size_t>(pPieces[1].size)));
        return nSent;
    }
    // Once, when the copy sends a message of the type.
    void OnSend(DWORD dwType, Action action)
    {
        m_dwType = dwType;
        m_action = std::move(action);
    }

private:
    // The type stands in the frame's header as five digits, after the start
    // marker, the length, the checksum and the sequence.
    static constexpr int kTypeAt = 21;
    static constexpr int kPayloadAt = 33;
    static constexpr int kEndMarker = 3;
    void Seen(const BYTE* pHeader, int nSize, const std::string& payload)
    {
        if (!m_action || pHeader == nullptr || nSize < kTypeAt + 5)
            return;
        const std::string type(reinterpret_cast<const char*>(pHeader) + kTypeAt, 5);
        if (std::strtoul(type.c_str(), nullptr, 10) != m_dwType)
            return;
        Action action = std::move(m_action);
        m_action = nullptr;
        action(payload);
    }
    DWORD m_dwType = 0;
    Action m_action;
};

// This copy's clock when the other copy's result for the hour arrives: a
// link delay or two short of it.
constexpr LONG kBehindSeconds = 2;

// The valley: the ellipse the map's four sides touch.
CConditionObjectiveEllipse* Valley()
{
    auto* pValley = new CConditionObjectiveEllipse;
    pValley->m_nX1 = 0;
    pValley->m_nY1 = demo_terrain::kHeight;
    pValley->m_nX2 = demo_terrain::kWidth;
    pValley->m_nY2 = 0;
    pValley->m_nEnemyThreshold = demo_mission::kEnemyLeftForVictory;
    pValley->m_nFriendlyThreshold = 0;
    pValley->m_strName = "the valley";
    return pValley;
}

// Gives the demo's victory event its second condition.
bool AddValleyToVictory(const CDemoInstall& demo)
{
    const CString path = (demo.Root() / "Data" / "demo.msn").string().c_str();
    CMission mission;
    {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
            return false;
        CArchive ar(&file, CArchive::load);
        mission.Serialize(ar);
    }
    CEvent* pVictory = mission.m_pEvents != nullptr ? mission.m_pEvents->FindFirst(EVENT_PLAYER_VICTORY) : nullptr;
    if (pVictory == nullptr)
        return false;
    pVictory->GetConditions()->Add(Valley());
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    CArchive ar(&file, CArchive::store);
    mission.Serialize(ar);
    ar.Close();
    return true;
}

// The objectives each side reads: the author's side needs them all, the
// enemy side's are two sets of alternatives.
std::vector<std::string> Objectives(const SCase& c)
{
    const std::string enemyCount = std::to_string(demo_mission::kEnemyLeftForVictory);
    const std::string threshold = std::to_string(demo_mission::kFriendlyLeftForLoss);
    std::vector<std::string> lines;
    if (c.bEnemySide)
    {
        lines.push_back("Maintain more than " + enemyCount + " vehicles or teams" +
                        (c.bTwoConditionVictory ? ", or\r\n" : ".\r\n"));
        if (c.bTwoConditionVictory)
            lines.push_back("Maintain more than " + enemyCount +
                            " vehicles or teams in the valley, or prevent it from being occupied by any of your "
                            "opponent's vehicles or teams.\r\n");
        lines.push_back("Attrit your opponent to fewer than " + threshold + " vehicles or teams, or\r\n");
        lines.push_back("Maintain mission objectives until 140630JUN02.\r\n");
    }
    else
    {
        lines.push_back("Attrit the enemy to " + enemyCount + " enemy vehicles or teams.\r\n");
        if (c.bTwoConditionVictory)
            lines.push_back("Eliminate all but " + enemyCount +
                            " of the vehicles or teams in the valley and occupy it with at least one friendly "
                            "vehicle or team.\r\n");
        lines.push_back("Maintain at least " + threshold + " friendly vehicles or teams in tact.\r\n");
        lines.push_back("Achieve mission objectives no later than 140630JUN02.\r\n");
    }
    return lines;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Contains(const std::string& page, const std::string& text)
{
    EXPECT_NE(page.find(text), std::string::npos) << "missing: " << text;
}

// What the other program sends when its player's surrender is agreed.
// The other copy's surrender as it says it: with the game second its clock
// stopped at, or (an older program's) with none.
void SendSurrender(CFarCopy& far, LONG nSecond = -1)
{
    std::string second;
    for (int nShift = 0; nSecond >= 0 && nShift < 32; nShift += 8)
        second.push_back(static_cast<char>((static_cast<DWORD>(nSecond) >> nShift) & 0xFF));
    far.Send(MSG_SURRENDER_AGREED, second.empty() ? nullptr : second.data(), static_cast<int>(second.size()));
    far.Send(MSG_SURRENDER_RESET, nullptr, 0);
}

// The second the other copy's clock stood at when its surrender came, ahead
// of this copy's: the surrender leaves this clock there too.
constexpr LONG kSurrenderSecond = 42;

// The page against the copy's outcome: completion, debriefing, objectives
// in the player's own words, and status lines that give the counts the
// end test took on this copy and, read against the objectives, tell the
// same end. A copy told of the hour by the other, its own clock short of
// it, reads the hour at the second the teller's clock found it.
void CheckPage(const SCase& c, const std::string& page, CKDRUnits* pUnits, LONG nElapsed)
{
    ASSERT_FALSE(page.empty());
    ASSERT_EQ(IsScenarioTurnedRound() != FALSE, c.bEnemySide);
    const bool bWon = Won(c);
    const bool bSurrender = IsOwnSurrender(c.end) || IsOpponentSurrender(c.end);
    if (IsOwnSurrender(c.end))
        Contains(page, "<FONT COLOR=\"RED\">You Surrendered!</FONT>");
    else if (IsOpponentSurrender(c.end))
        Contains(page, "<FONT COLOR=\"BLUE\">Opponent Surrendered!</FONT>");
    else
    {
        Contains(page,
                 bWon ? "<FONT COLOR=\"BLUE\">MISSION COMPLETE</FONT>" : "<FONT COLOR=\"RED\">MISSION FAILED</FONT>");
        Contains(page, CompletionMessage(bWon ? ETold::Won : ETold::Lost, c.bEnemySide));
        if (c.bEnemySide)
        {
            EXPECT_EQ(page.find("All mission objectives completed."), std::string::npos);
        }
    }
    // The author's texts are his own side's: the enemy side's player reads
    // the loss text when he won and none when he lost.
    const char* debriefing = c.bEnemySide ? (bWon ? kLossText : nullptr) : (bWon ? kVictoryText : kLossText);
    for (const char* text : {kVictoryText, kLossText})
        EXPECT_EQ(page.find(text) != std::string::npos, debriefing == text) << text;

    const SPageLines lines = PageLines(page);
    EXPECT_EQ(lines.objectives, Objectives(c));
    const size_t nVictoryLines = c.bTwoConditionVictory ? 2 : 1;
    // Every status line read against its objective tells the page's end;
    // a surrender comes before anything else decided.
    ETold told = ETold::Open;
    if (!bSurrender)
        told = bWon ? ETold::Won : ETold::Lost;
    EXPECT_EQ(ToldByLines(lines, nVictoryLines, c.bEnemySide), told);

    const int nDetachment = SentenceCount(page, c.bEnemySide ? "1\\.  You have" : "1\\.  The enemy has");
    const int nCompany = SentenceCount(page, c.bEnemySide ? "Your opponent has" : "Friendly forces have");
    EXPECT_EQ(nDetachment, pUnits->CountLiveUnits(KindOfScenarioSide(1)));
    EXPECT_EQ(nCompany, pUnits->CountLiveUnits(KindOfScenarioSide(0)));
    // Where two ends crossed, this copy holds the losses of both.
    const bool bCrossed = c.end == EEnd::AuthorsLossCrossed || c.end == EEnd::AuthorsVictoryCrossed ||
                          c.end == EEnd::AuthorsLossCrossedLate;
    const bool bAuthorsVictory = c.end == EEnd::AuthorsVictoryFound || c.end == EEnd::AuthorsVictoryReceived ||
                                 c.end == EEnd::ShotAfterTheEnd || bCrossed;
    EXPECT_EQ(nDetachment <= demo_mission::kEnemyLeftForVictory, bAuthorsVictory) << nDetachment;
    EXPECT_EQ(nCompany < demo_mission::kFriendlyLeftForLoss, c.end == EEnd::AuthorsLossFound || bCrossed)
        << nCompany;

    const bool bHourOnPage = c.end == EEnd::HourFound || c.end == EEnd::HourReceivedShortOfIt;
    if (c.end == EEnd::HourReceivedShortOfIt)
        EXPECT_EQ(nElapsed, demo_mission::kTimeLimitSeconds - kBehindSeconds);
    else
        EXPECT_EQ(nElapsed > demo_mission::kTimeLimitSeconds, bHourOnPage) << nElapsed;
    if (c.bEnemySide)
        Contains(page, bHourOnPage ? "Mission objectives were maintained beyond 140630JUN02.\r\n"
                                   : "The 'Maintain Until' time of 140630JUN02 has not yet elapsed.\r\n");
    else
        Contains(page, bHourOnPage ? "The 'No Later Than' time of 140630JUN02 elapsed without mission objectives "
                                     "having been achieved.\r\n"
                                   : "The 'No Later Than' time of 140630JUN02 has not yet elapsed.\r\n");
}

class MultiplayerResults : public ::testing::TestWithParam<SCase>
{
};

const SCase kCases[] = {
    {EEnd::AuthorsVictoryFound, "AliceFindsTheDetachmentWornDown", false},
    {EEnd::AuthorsVictoryFound, "BobFindsHisDetachmentWornDown", true},
    {EEnd::AuthorsLossFound, "AliceFindsHerCompanyTeamWornDown", false},
    {EEnd::AuthorsLossFound, "BobFindsTheCompanyTeamWornDown", true},
    {EEnd::HourFound, "AliceFindsTheHourPassed", false},
    {EEnd::HourFound, "BobFindsTheHourPassed", true},
    {EEnd::AuthorsVictoryReceived, "AliceIsToldOfBobsLossFirst", false},
    {EEnd::AuthorsVictoryReceived, "BobIsToldOfAlicesVictoryFirst", true},
    {EEnd::HourReceivedShortOfIt, "AliceIsToldOfTheHourWithHerClockShortOfIt", false},
    {EEnd::HourReceivedShortOfIt, "BobIsToldOfTheHourWithHisClockShortOfIt", true},
    {EEnd::AuthorsVictoryFound, "AliceFindsBothConditionsOfHerVictory", false, true},
    {EEnd::AuthorsVictoryFound, "BobFindsBothConditionsOfAlicesVictory", true, true},
    {EEnd::AuthorsLossFound, "AliceFindsHerCompanyTeamWornDownWithTheValleyUntaken", false, true},
    {EEnd::AuthorsLossFound, "BobFindsTheCompanyTeamWornDownWithTheValleyUntaken", true, true},
    {EEnd::HourFound, "AliceFindsTheHourPassedWithTheValleyUntaken", false, true},
    {EEnd::HourFound, "BobFindsTheHourPassedWithTheValleyUntaken", true, true},
    {EEnd::HourReceivedShortOfIt, "AliceIsToldOfTheHourShortOfItWithTheValleyUntaken", false, true},
    {EEnd::HourReceivedShortOfIt, "BobIsToldOfTheHourShortOfItWithTheValleyUntaken", true, true},
    {EEnd::AuthorsLossCrossed, "AliceFindsHerCompanyWornAndBobsDetachmentWornCrossesIt", false},
    {EEnd::AuthorsLossCrossed, "BobFindsTheCompanyWornAndAlicesVictoryCrossesIt", true},
    {EEnd::AuthorsVictoryCrossed, "AliceFindsBobsDetachmentWornAndHerLossCrossesIt", false},
    {EEnd::AuthorsVictoryCrossed, "BobFindsHisDetachmentWornAndAlicesLossCrossesIt", true},
    {EEnd::AuthorsLossCrossedLate, "AliceFindsHerCompanyWornAndBobsVictoryComesAfterHerBox", false},
    {EEnd::AuthorsLossCrossedLate, "BobFindsTheCompanyWornAndAlicesVictoryComesAfterHisBox", true},
    {EEnd::ShotAfterTheEnd, "AliceFindsTheDetachmentWornAndAShotOfBobsComesAfterIt", false},
    {EEnd::ShotAfterTheEnd, "BobFindsHisDetachmentWornAndAShotOfAlicesComesAfterIt", true},
    {EEnd::OwnSurrenderStanding, "AliceSurrendersWithTheClockStopped", false},
    {EEnd::OwnSurrenderStanding, "BobSurrendersWithTheClockStopped", true},
    {EEnd::OwnSurrenderRunning, "AliceSurrendersWithTheClockRunning", false},
    {EEnd::OwnSurrenderRunning, "BobSurrendersWithTheClockRunning", true},
    {EEnd::OpponentSurrenderStanding, "BobSurrendersToAliceWithHerClockStopped", false},
    {EEnd::OpponentSurrenderStanding, "AliceSurrendersToBobWithHisClockStopped", true},
    {EEnd::OpponentSurrenderRunning, "BobSurrendersToAliceWithHerClockRunning", false},
    {EEnd::OpponentSurrenderRunning, "AliceSurrendersToBobWithHisClockRunning", true},
};
// The copy's session in a game of two as the set-up leaves it once both
// players are in: alice plays the friendly side, bob the enemy side.
CMultiplayerSession* EnterGameOfTwo(CKDRApp& app, bool bEnemySide)
{
    app.m_bMultiplayer = TRUE;
    app.m_bPlayEnemySide = bEnemySide ? TRUE : FALSE;
    auto* pSession = new CMultiplayerSession(&app);
    pSession->m_strScreenName = bEnemySide ? "bob" : "alice";
    pSession->m_bEnemySide = bEnemySide ? TRUE : FALSE;
    pSession->StartAsCaptain();
    app.m_pSession = pSession;
    return pSession;
}
}  // namespace

TEST_P(MultiplayerResults, TheOutcomeTheDebriefingAndEverySentenceAgreeOnTheCopy)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const SCase& c = GetParam();
    const std::string tag =
        std::string(c.bEnemySide ? "results-bob" : "results-alice") + (c.bTwoConditionVictory ? "-valley" : "");
    const CDemoInstall demo(tag.c_str());
    ASSERT_TRUE(demo.Write());
    fs::create_directories(demo.Root() / "Savegame");
    if (c.bTwoConditionVictory)
    {
        ASSERT_TRUE(AddValleyToVictory(demo));
    }

    CScriptedUi ui;
    ui.SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.GetString(); });
    CUiServiceScope scope(&ui);
    CKDRApp app;
    ASSERT_TRUE(app.InitInstance());
    CMultiplayerSession* pSession = EnterGameOfTwo(app, c.bEnemySide);
    auto pWatched = std::make_unique<CWatchedLink>();
    CWatchedLink* pLink = pWatched.get();
    CFarCopy far(*pSession, std::move(pWatched));
    // The player record the end writes its line into.
    const CString strPlayer = pSession->m_strScreenName;
    {
        CPlayerRecord record;
        ASSERT_TRUE(record.Save((demo.Root() / "Savegame").string().c_str(), strPlayer));
    }
    ASSERT_TRUE(app.IsNetworkGame());
    ASSERT_NE(app.OpenDocumentFile(demo.Scenario().string().c_str()), nullptr);
    CKDRDoc* pDoc = app.GetActiveDocument();
    ASSERT_NE(pDoc, nullptr);

    // The scenario's sides on this copy: the detachment, and the company team.
    const int nDetachmentKind = KindOfScenarioSide(1);
    const int nCompanyKind = KindOfScenarioSide(0);
    SetManualTime(1000000);
    const LONG nStepSeconds = 600;
    const LONG kBehindClock = demo_mission::kTimeLimitSeconds - kBehindSeconds;

    std::string page;
    LONG nElapsed = 0;
    CKDRUnits* pPageUnits = nullptr;
    ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    if (IsOwnSurrender(c.end))
        ui.ExpectMessage("Warning!", kSurrenderQuestion, IDYES);
    if (c.end == EEnd::AuthorsLossCrossedLate)
    {
        // The box says this copy's own end; the other's, come while the
        // copy waits for it, puts it right.
        ui.ExpectMessage("Attention", c.bEnemySide ? kOverWonByTheEnemySide : kOverLost, IDOK);
    }
    ui.ExpectMessage("Attention", BoxOf(c), IDOK);
    const size_t nBoxPrompt = IsOwnSurrender(c.end) ? 3 : 2;
    // The own side's count when this copy's end went, and the unit a
    // later shot aims at.
    int nOwnAtEnd = -1;
    CUnit* pShotTarget = nullptr;
    ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK,
                    [&](CDialog&)
                    {
                        page = ReadText(demo.Root() / "Savegame" / "results.htm");
                        nElapsed = static_cast<LONG>(app.GetGameClock()->m_tsElapsed.GetTotalSeconds());
                        if (c.end == EEnd::OpponentSurrenderRunning)
                        {
                            EXPECT_EQ(nElapsed, kSurrenderSecond) << "the clock ran on past the surrender";
                        }
                        pPageUnits = pDoc->GetUnits();
                        if (pPageUnits != nullptr)
                            CheckPage(c, page, pPageUnits, nElapsed);
                        if (c.end == EEnd::ShotAfterTheEnd && pPageUnits != nullptr)
                        {
                            // The shot after the end killed nothing: the page
                            // counts what the end was found at.
                            EXPECT_EQ(pPageUnits->CountLiveUnits(UNIT_KIND_OWN), nOwnAtEnd);
                            ASSERT_NE(pShotTarget, nullptr);
                            EXPECT_FALSE(pShotTarget->m_bDestroyed);
                            const int nOwnOnPage = SentenceCount(
                                page, c.bEnemySide ? "1\\.  You have" : "Friendly forces have");
                            EXPECT_EQ(nOwnOnPage, nOwnAtEnd);
                        }
                    });
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });

    // Steps served by the copy's game loop, each in its turn, as a
    // player's commands are.
    CFrameWnd* pFrame = app.GetMainFrame();
    auto boxShown = [&] { return ui.GetShown().size() >= nBoxPrompt; };
    std::function<void()> waitForClock;  // serves until the clock stands where the case needs it
    std::function<void()> afterBox;      // served once the end's box was shown
    std::function<void()> waitForBox = [&]
    {
        if (!boxShown())
        {
            app.PostWork(&app, waitForBox);
            return;
        }
        if (afterBox)
            afterBox();
    };
    app.PostCommand(pFrame, ID_TIME_START);
    // Only the hand decides: neither side fires. The other program's
    // player is listed in the game once it runs.
    app.PostWork(&app,
                 [&]
                 {
                     HoldFireOfKind(*pDoc, 0);
                     HoldFireOfKind(*pDoc, 1);
                     far.Name(c.bEnemySide ? "alice" : "bob");
                     AdvanceManualTime(1000);
                 });
    // The other program, told this copy's result, answers with the end it
    // then holds: the same, from its side.
    auto answerHeld = [&]
    {
        const bool bFarWon = !Won(c);
        const LONG nSecond = static_cast<LONG>(app.GetGameClock()->m_tsElapsed.GetTotalSeconds());
        const std::string result = ResultOf(bFarWon ? kResultWon : kResultLost, !c.bEnemySide, nSecond);
        far.Send(kResultMessage, result.data(), static_cast<int>(result.size()));
    };
    if (c.end == EEnd::AuthorsVictoryFound || c.end == EEnd::AuthorsLossFound || c.end == EEnd::HourFound)
        pLink->OnSend(kResultMessage, [&](const std::string&) { answerHeld(); });
    bool bLateSent = false;
    std::function<void()> sendWhenWaiting;  // sends the late result once the copy waits for it
    bool bStoppedForSurrender = false;
    switch (c.end)
    {
    case EEnd::AuthorsVictoryFound:
        app.PostWork(&app, [&] { DestroyUntilStanding(*pDoc, nDetachmentKind, demo_mission::kEnemyLeftForVictory); });
        app.PostWork(&app, [] { AdvanceManualTime(1000); });
        break;
    case EEnd::AuthorsLossFound:
        app.PostWork(&app, [&] { DestroyUntilStanding(*pDoc, nCompanyKind, demo_mission::kFriendlyLeftForLoss - 1); });
        app.PostWork(&app, [] { AdvanceManualTime(1000); });
        break;
    case EEnd::HourFound:
        for (LONG s = 0; s < demo_mission::kTimeLimitSeconds; s += nStepSeconds)
            app.PostWork(&app, [] { AdvanceManualTime(600000); });
        app.PostWork(&app, [] { AdvanceManualTime(1000); });
        break;
    case EEnd::HourReceivedShortOfIt:
        // The other copy's clock, a delay or two ahead, passed the hour:
        // its result arrives while this copy's stands short of it.
        // A second is already gone: ten minutes at a time, then the rest.
        for (LONG n = 0; n < (kBehindClock - 1) / nStepSeconds; ++n)
            app.PostWork(&app, [] { AdvanceManualTime(600000); });
        app.PostWork(&app, [] { AdvanceManualTime(static_cast<DWORD>((kBehindClock - 1) % nStepSeconds) * 1000); });
        waitForClock = [&]
        {
            if (app.GetGameClock()->m_tsElapsed.GetTotalSeconds() < kBehindClock)
            {
                app.PostWork(&app, waitForClock);
                return;
            }
            // The other copy's result says the second its clock found the
            // hour at.
            const std::string result =
                ResultOf(c.bEnemySide ? kResultLost : kResultWon, !c.bEnemySide, demo_mission::kTimeLimitSeconds + 1);
            far.Send(kResultMessage, result.data(), static_cast<int>(result.size()));
        };
        app.PostWork(&app, waitForClock);
        break;
    case EEnd::AuthorsVictoryReceived:
        // The other copy found the end and said so; the losses it saw reach
        // this copy after its result, before this copy's own end test.
        app.PostWork(&app,
                     [&]
                     {
                         if (c.bEnemySide)
                             far.Send(kResultMessage, kResultWon, sizeof kResultWon);
                         else
                             far.Send(kResultMessage, kResultLost, sizeof kResultLost);
                     });
        afterBox = [&]
        {
            DestroyUntilStanding(*pDoc, nDetachmentKind, demo_mission::kEnemyLeftForVictory);
            AdvanceManualTime(1000);
        };
        app.PostWork(&app, waitForBox);
        break;
    case EEnd::AuthorsLossCrossed:
    case EEnd::AuthorsVictoryCrossed:
    {
        // This copy's own end, found by its end test.
        const bool bLossHere = c.end == EEnd::AuthorsLossCrossed;
        app.PostWork(&app,
                     [&, bLossHere]
                     {
                         if (bLossHere)
                             DestroyUntilStanding(*pDoc, nCompanyKind, demo_mission::kFriendlyLeftForLoss - 1);
                         else
                             DestroyUntilStanding(*pDoc, nDetachmentKind, demo_mission::kEnemyLeftForVictory);
                     });
        app.PostWork(&app, [] { AdvanceManualTime(1000); });
        // The other copy found the other end a moment before, on losses
        // this copy sees only now, and said so: its result is on the way
        // as this copy's goes.
        pLink->OnSend(kResultMessage,
                      [&, bLossHere](const std::string&)
                      {
                          if (bLossHere)
                              DestroyUntilStanding(*pDoc, nDetachmentKind, demo_mission::kEnemyLeftForVictory);
                          else
                              DestroyUntilStanding(*pDoc, nCompanyKind, demo_mission::kFriendlyLeftForLoss - 1);
                          // The author's side said his victory, the other his loss.
                          const bool bFarAuthorsVictory = bLossHere;
                          const bool bFarEnemy = !c.bEnemySide;
                          const bool bFarWon = bFarAuthorsVictory != bFarEnemy;
                          const LONG nSecond = static_cast<LONG>(app.GetGameClock()->m_tsElapsed.GetTotalSeconds());
                          const std::string result = ResultOf(bFarWon ? kResultWon : kResultLost, bFarEnemy, nSecond);
                          far.Send(kResultMessage, result.data(), static_cast<int>(result.size()));
                      });
        break;
    }
    case EEnd::AuthorsLossCrossedLate:
    {
        app.PostWork(&app, [&] { DestroyUntilStanding(*pDoc, nCompanyKind, demo_mission::kFriendlyLeftForLoss - 1); });
        app.PostWork(&app, [] { AdvanceManualTime(1000); });
        // The other copy's victory was on the way when this copy's loss
        // went, and comes after its box has closed: once the copy waits
        // for it, the losses it saw come first, then its result.
        sendWhenWaiting = [&]
        {
            if (!page.empty())
                return;
            bool bWaitShown = false;
            for (QWidget* pWidget : QApplication::topLevelWidgets())
                bWaitShown = bWaitShown || (pWidget->isVisible() && pWidget->windowTitle() == "Please Wait...");
            if (!bWaitShown)
            {
                app.PostWork(&app, sendWhenWaiting);
                return;
            }
            bLateSent = true;
            DestroyUntilStanding(*pDoc, nDetachmentKind, demo_mission::kEnemyLeftForVictory);
            const bool bFarEnemy = !c.bEnemySide;
            const bool bFarWon = !bFarEnemy;
            const LONG nSecond = static_cast<LONG>(app.GetGameClock()->m_tsElapsed.GetTotalSeconds());
            const std::string result = ResultOf(bFarWon ? kResultWon : kResultLost, bFarEnemy, nSecond);
            far.Send(kResultMessage, result.data(), static_cast<int>(result.size()));
        };
        pLink->OnSend(kResultMessage, [&](const std::string&) { app.PostWork(&app, sendWhenWaiting); });
        break;
    }
    case EEnd::ShotAfterTheEnd:
        app.PostWork(&app, [&] { DestroyUntilStanding(*pDoc, nDetachmentKind, demo_mission::kEnemyLeftForVictory); });
        app.PostWork(&app, [] { AdvanceManualTime(1000); });
        // One of the other program's units fired in its pass after this
        // copy's end, a sure kill: its shot comes before its answer.
        pLink->OnSend(kResultMessage,
                      [&](const std::string&)
                      {
                          CKDRUnits* pUnits = pDoc->GetUnits();
                          const CGlobalMap* pMap = pUnits->GetGlobalMap();
                          ASSERT_NE(pMap, nullptr);
                          nOwnAtEnd = pUnits->CountLiveUnits(UNIT_KIND_OWN);
                          const CGlobalIndex* pShooter = nullptr;
                          ForEachUnitOfKind(*pDoc, UNIT_KIND_OPPOSING,
                                            [&](CUnit& unit, int nUnit, int nArray)
                                            {
                                                if (pShooter == nullptr && !unit.m_bDestroyed && !unit.IsCarried() &&
                                                    unit.m_fX != kUnsetFloat)
                                                    pShooter = pMap->FindByCurrent(nUnit, nArray, UNIT_KIND_OPPOSING);
                                            });
                          const CGlobalIndex* pTarget = nullptr;
                          ForEachUnitOfKind(*pDoc, UNIT_KIND_OWN,
                                            [&](CUnit& unit, int nUnit, int)
                                            {
                                                if (pTarget == nullptr && !unit.m_bDestroyed && !unit.IsCarried())
                                                {
                                                    pTarget = pMap->FindByCurrent(nUnit, 0, UNIT_KIND_OWN);
                                                    pShotTarget = &unit;
                                                }
                                            });
                          ASSERT_NE(pShooter, nullptr);
                          ASSERT_NE(pTarget, nullptr);
                          CNetUpdateShot shot;
                          shot.SetPair(*pShooter, *pTarget);
                          shot.m_nWeapon = 0;
                          shot.m_nKill = 100;
                          shot.m_nRounds = 1;
                          int nSize = 0;
                          const BYTE* pBytes = shot.Pack(nSize);
                          far.Send(MSG_SHOTS_FIRED, pBytes, nSize);
                          answerHeld();
                      });
        break;
    case EEnd::OwnSurrenderRunning:
        app.PostCommand(pFrame, ID_MULTIPLAYER_SURRENDER);
        break;
    case EEnd::OpponentSurrenderRunning:
        // The box's OK is all the winner does: the surrender stops his
        // clock and his results page follows.
        app.PostWork(&app, [&] { SendSurrender(far, kSurrenderSecond); });
        break;
    case EEnd::OwnSurrenderStanding:
    case EEnd::OpponentSurrenderStanding:
        app.PostCommand(pFrame, ID_TIME_STOP);
        bStoppedForSurrender = true;
        break;
    }

    // The copy's idle loop; the surrender with the clock stopped comes once
    // the game loop has returned.
    bool bSurrendered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!ui.IsScriptDone() && std::chrono::steady_clock::now() < deadline)
    {
        multiplayer_process::IdleOnce(app);
        if (bStoppedForSurrender && !bSurrendered && !app.IsClockRunning() && !app.IsDeploymentPhase())
        {
            bSurrendered = true;
            if (IsOwnSurrender(c.end))
                app.PostCommand(pFrame, ID_MULTIPLAYER_SURRENDER);
            else
                SendSurrender(far);
        }
    }
    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
    EXPECT_FALSE(page.empty()) << "no results page";
    if (c.end == EEnd::AuthorsLossCrossedLate)
    {
        EXPECT_TRUE(bLateSent) << "the copy never waited for the other copy's result";
    }
    // The record's line of this game names the page's end.
    if (!IsOwnSurrender(c.end) && !IsOpponentSurrender(c.end))
    {
        CPlayerRecord record;
        ASSERT_TRUE(record.Load((demo.Root() / "Savegame").string().c_str(), strPlayer));
        ASSERT_EQ(record.m_astrLines.GetSize(), 1);
        EXPECT_EQ(record.m_astrLines[0], CPlayerRecord::GameLine(Won(c), "Crossing at Kedravin", c.bEnemySide));
    }
    UseRealTime();
    if (app.m_pMainWnd != nullptr)
        app.m_pMainWnd->DestroyWindow();
    CWnd::FlushDeferredDeletes();
}

INSTANTIATE_TEST_SUITE_P(Ends, MultiplayerResults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCase>& info) { return std::string(info.param.name); });

namespace
{
// A stop as the other program sends it: its player's name and the second
// its clock stands at.
std::string StopOf(const char* name, LONG nSecond)
{
    std::string bytes(name);
    bytes.push_back('\0');
    for (int nShift = 0; nShift < 32; nShift += 8)
        bytes.push_back(static_cast<char>((static_cast<DWORD>(nSecond) >> nShift) & 0xFF));
    return bytes;
}

LONG SecondOfStop(const std::string& payload)
{
    const size_t nAt = payload.find('\0');
    if (nAt == std::string::npos || payload.size() < nAt + 5)
        return -1;
    DWORD dwSecond = 0;
    for (int i = 0; i < 4; ++i)
        dwSecond |= static_cast<DWORD>(static_cast<unsigned char>(payload[nAt + 1 + i])) << (8 * i);
    return static_cast<LONG>(dwSecond);
}
}  // namespace

// A stop leaves every copy's clock at the same game second, whoever stops
// it. This copy (alice's, her clock a little ahead) is stopped by the other
// player: her clock stands at his second. She stops it herself: her stop
// carries her second. Two stops that cross on the link leave both clocks
// at the later of the two seconds, on each copy alike.
TEST(MultiplayerClockStop, AStopLeavesEveryClockAtTheSameSecond)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const CDemoInstall demo("clock-stop");
    ASSERT_TRUE(demo.Write());
    fs::create_directories(demo.Root() / "Savegame");

    CScriptedUi ui;
    ui.SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.GetString(); });
    CUiServiceScope scope(&ui);
    CKDRApp app;
    ASSERT_TRUE(app.InitInstance());
    CMultiplayerSession* pSession = EnterGameOfTwo(app, false);
    auto pWatched = std::make_unique<CWatchedLink>();
    CWatchedLink* pLink = pWatched.get();
    CFarCopy far(*pSession, std::move(pWatched));
    ASSERT_NE(app.OpenDocumentFile(demo.Scenario().string().c_str()), nullptr);
    CKDRDoc* pDoc = app.GetActiveDocument();
    ASSERT_NE(pDoc, nullptr);
    CFrameWnd* pFrame = app.GetMainFrame();
    SetManualTime(1000000);

    auto serveUntil = [&](const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            multiplayer_process::IdleOnce(app);
        }
        return done();
    };
    auto seconds = [&] { return static_cast<LONG>(app.GetGameClock()->m_tsElapsed.GetTotalSeconds()); };
    // Runs the clock on to the second, then does what the step asks from
    // inside the running game loop, as the player's commands come.
    auto runTo = [&](LONG nSecond, std::function<void()> then)
    {
        bool bDone = false;
        std::function<void()> wait;
        wait = [&, nSecond, then]
        {
            if (!app.IsClockRunning() || seconds() < nSecond)
            {
                if (app.IsClockRunning())
                    AdvanceManualTime(1000);
                app.PostWork(&app, wait);
                return;
            }
            then();
            bDone = true;
        };
        app.PostWork(&app, wait);
        ASSERT_TRUE(serveUntil([&] { return bDone && app.IsClockRunning() == FALSE; })) << "the clock never stopped";
    };

    // He stops it at his 67; her clock ran on to 69.
    ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    app.PostCommand(pFrame, ID_TIME_START);
    app.PostWork(&app,
                 [&]
                 {
                     HoldFireOfKind(*pDoc, 0);
                     HoldFireOfKind(*pDoc, 1);
                 });
    runTo(69,
          [&]
          {
              const std::string stop = StopOf("bob", 67);
              far.Send(MSG_CLOCK_STOPPED, stop.data(), static_cast<int>(stop.size()));
          });
    EXPECT_EQ(seconds(), 67);

    // Her own stop, at her 80: it says 80.
    LONG nSentSecond = -1;
    pLink->OnSend(MSG_CLOCK_STOPPED, [&](const std::string& payload) { nSentSecond = SecondOfStop(payload); });
    app.PostCommand(pFrame, ID_TIME_START);
    runTo(80, [&] { app.PostCommand(pFrame, ID_TIME_STOP); });
    EXPECT_EQ(nSentSecond, seconds());
    const LONG nHerStop = seconds();

    // His stop crossed hers: he had stopped at a later second, and his
    // clock stands at the later of the two, so hers does.
    {
        const std::string stop = StopOf("bob", nHerStop + 2);
        far.Send(MSG_CLOCK_STOPPED, stop.data(), static_cast<int>(stop.size()));
    }
    ASSERT_TRUE(serveUntil([&] { return seconds() == nHerStop + 2; })) << seconds();
    // A crossing stop of an earlier second leaves hers at the later.
    {
        const std::string stop = StopOf("bob", nHerStop);
        far.Send(MSG_CLOCK_STOPPED, stop.data(), static_cast<int>(stop.size()));
        const std::string old("bob", 4);
        far.Send(MSG_CLOCK_STOPPED, old.data(), static_cast<int>(old.size()));
    }
    serveUntil([&] { return !pSession->HasWaitingMessages(); });
    EXPECT_EQ(seconds(), nHerStop + 2);

    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
    UseRealTime();
    if (app.m_pMainWnd != nullptr)
        app.m_pMainWnd->DestroyWindow();
    CWnd::FlushDeferredDeletes();
}

// The game's end writes its result into the player's record. A record
// file that does not read as one (here the bytes of another file) is not
// written over and the result is not lost: the player is told, the old
// file is kept aside byte for byte, and a new record begins with this
// game, whose counts the session takes. A record that reads gets the
// game's line after its own, and nothing is said. The end is alice's
// surrender with the clock stopped.
TEST(MultiplayerRecord, TheGamesEndKeepsARecordItCannotReadAsideAndBeginsANewOne)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const std::string damaged = "GIF89a, the bytes of a picture where the record was";
    const char* const kLine = "Loss in mission 'Crossing at Kedravin' playing as friendly.";
    const char* const kEarlierWin = "Win in mission 'Crossing at Kedravin' playing as enemy.";
    for (const bool bDamaged : {true, false})
    {
        SCOPED_TRACE(bDamaged ? "damaged" : "readable");
        const CDemoInstall demo("record-alice");
        ASSERT_TRUE(demo.Write());
        fs::create_directories(demo.Root() / "Savegame");

        CScriptedUi ui;
        ui.SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.GetString(); });
        CUiServiceScope scope(&ui);
        CKDRApp app;
        ASSERT_TRUE(app.InitInstance());
        const fs::path recordPath = CPlayerRecord::PathOf(app.m_strSavegameDir, "alice").GetString();
        if (bDamaged)
        {
            std::ofstream(recordPath, std::ios::binary) << damaged;
        }
        else
        {
            CPlayerRecord earlier;
            earlier.m_astrLines.Add(kEarlierWin);
            ASSERT_TRUE(earlier.Save(app.m_strSavegameDir, "alice"));
        }
        CMultiplayerSession* pSession = EnterGameOfTwo(app, false);
        CFarCopy far(*pSession);
        ASSERT_NE(app.OpenDocumentFile(demo.Scenario().string().c_str()), nullptr);

        ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
        ui.ExpectMessage("Warning!", kSurrenderQuestion, IDYES);
        if (bDamaged)
            ui.ExpectMessage(GetMessageBoxCaption(),
                             CString("Your record \"") + recordPath.string().c_str() +
                                 "\" could not be read.\r\nIt was kept as \"" + recordPath.string().c_str() +
                                 ".damaged\",\r\nand a new record was begun.",
                             IDOK);
        ui.ExpectMessage("Attention", kOverSurrendered, IDOK);
        ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK);
        ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });

        CFrameWnd* pFrame = app.GetMainFrame();
        app.PostCommand(pFrame, ID_TIME_START);
        app.PostCommand(pFrame, ID_TIME_STOP);
        bool bSurrendered = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!ui.IsScriptDone() && std::chrono::steady_clock::now() < deadline)
        {
            multiplayer_process::IdleOnce(app);
            if (!bSurrendered && !app.IsClockRunning() && !app.IsDeploymentPhase())
            {
                bSurrendered = true;
                app.PostCommand(pFrame, ID_MULTIPLAYER_SURRENDER);
            }
        }
        EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();

        CPlayerRecord after;
        ASSERT_TRUE(after.Load(app.m_strSavegameDir, "alice"));
        std::vector<std::string> lines;
        for (int i = 0; i < after.m_astrLines.GetSize(); ++i)
            lines.emplace_back(after.m_astrLines[i].GetString());
        std::vector<std::string> expected;
        if (!bDamaged)
            expected.emplace_back(kEarlierWin);
        expected.emplace_back(kLine);
        EXPECT_EQ(lines, expected);
        if (bDamaged)
        {
            EXPECT_EQ(ReadText(recordPath.string() + ".damaged"), damaged) << "the damaged record, kept as it was";
        }
        else
        {
            EXPECT_FALSE(fs::exists(recordPath.string() + ".damaged"));
        }
        EXPECT_EQ(pSession->m_wWins, bDamaged ? 0 : 1);
        EXPECT_EQ(pSession->m_wLosses, 1);
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
    }
}

// A record that cannot be written is told at the game's end and at a
// crossing end's rewrite, and what the session counts and the arena lobby
// (kdrlobby, a real process) is posted are the totals the file holds. The
// roads are the application's own, called as the game loop calls the end's
// and the session a crossing end's rewrite, with the mission open; writing
// is stopped as it is for any user, root too: where the record's new copy
// is made stands a folder with a file in it. alice played the company team
// and had won one game before this one; this one she lost, and a crossing
// result made it a win.
TEST(MultiplayerRecord, ARecordThatCannotBeWrittenIsToldAndTheLobbyGetsWhatItHolds)
{
    if (!CDemoInstall::WriterBuilt() || !multiplayer_process::LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    const char* const kEarlierWin = "Win in mission 'Crossing at Kedravin' playing as enemy.";
    const char* const kLost = "Loss in mission 'Crossing at Kedravin' playing as friendly.";
    const char* const kWon = "Win in mission 'Crossing at Kedravin' playing as friendly.";
    const std::string damaged = "GIF89a, the bytes of a picture where the record was";
    enum class EBlocked
    {
        None,       // both writes go through
        AtTheEnd,   // from before the end
        AtRewrite,  // from after the end's write
        AtTheEndOnly,  // at the end, and no longer at the rewrite
    };
    struct SRecordCase
    {
        const char* name;
        EBlocked blocked;
        bool bDamaged;
        const char* earlier;  // the game alice played before
        std::vector<std::string> linesAfterEnd;
        std::vector<std::string> linesAfterRewrite;
        const char* lobbyAfterEnd;      // alice's row, or null when nothing was posted and it stays
        const char* lobbyAfterRewrite;
    };
    const char* const kOneWinNoLoss = "<tr><td>alice</td><td>1</td><td>0</td></tr>";
    const char* const kOneWinOneLoss = "<tr><td>alice</td><td>1</td><td>1</td></tr>";
    const char* const kTwoWins = "<tr><td>alice</td><td>2</td><td>0</td></tr>";
    const char* const kEarlierTotals = "<tr><td>alice</td><td>7</td><td>3</td></tr>";
    const char* const kNoWinOneLoss = "<tr><td>alice</td><td>0</td><td>1</td></tr>";
    const SRecordCase cases[] = {
        {"written", EBlocked::None, false, kEarlierWin, {kEarlierWin, kLost}, {kEarlierWin, kWon}, kOneWinOneLoss,
         kTwoWins},
        // The end could not be written: nothing of this game is in the
        // record, so the rewrite has nothing to put right, not even a game
        // before it that reads the same once the record can be written.
        {"end blocked", EBlocked::AtTheEnd, false, kEarlierWin, {kEarlierWin}, {kEarlierWin}, kOneWinNoLoss,
         kOneWinNoLoss},
        {"end blocked, an older game reads the same", EBlocked::AtTheEndOnly, false, kLost, {kLost}, {kLost},
         kNoWinOneLoss, kNoWinOneLoss},
        {"rewrite blocked", EBlocked::AtRewrite, false, kEarlierWin, {kEarlierWin, kLost}, {kEarlierWin, kLost},
         kOneWinOneLoss, kOneWinOneLoss},
        // Neither read nor written: no totals are known, none are posted.
        {"damaged, end blocked", EBlocked::AtTheEnd, true, kEarlierWin, {}, {}, nullptr, nullptr},
    };
    for (const SRecordCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        multiplayer_process::CLobbyProcess lobby;
        ASSERT_TRUE(lobby.Start());
        const CDemoInstall demo("record-blocked");
        ASSERT_TRUE(demo.Write());
        fs::create_directories(demo.Root() / "Savegame");

        CScriptedUi ui;
        ui.SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.GetString(); });
        CUiServiceScope scope(&ui);
        CKDRApp app;
        ASSERT_TRUE(app.InitInstance());
        const CString strPath = CPlayerRecord::PathOf(app.m_strSavegameDir, "alice");
        const fs::path recordPath = strPath.GetString();
        if (c.bDamaged)
        {
            std::ofstream(recordPath, std::ios::binary) << damaged;
        }
        else
        {
            CPlayerRecord earlier;
            earlier.m_astrLines.Add(c.earlier);
            ASSERT_TRUE(earlier.Save(app.m_strSavegameDir, "alice"));
        }
        const fs::path part = recordPath.string() + ".part";
        auto block = [&]
        {
            fs::create_directories(part);
            std::ofstream(part / "x") << "x";
        };
        auto lines = [&]
        {
            std::vector<std::string> held;
            CPlayerRecord record;
            if (record.Load(app.m_strSavegameDir, "alice"))
                for (int i = 0; i < record.m_astrLines.GetSize(); ++i)
                    held.emplace_back(record.m_astrLines[i].GetString());
            return held;
        };
        auto expectLobbyAndSession = [&](const char* row)
        {
            const std::string page = lobby.Get("/commanders");
            if (row == nullptr)
            {
                EXPECT_NE(page.find(kEarlierTotals), std::string::npos) << page;
                return;
            }
            EXPECT_NE(page.find(row), std::string::npos) << page;
            const std::vector<std::string> held = lines();
            const auto nWins = std::count_if(held.begin(), held.end(), [](const std::string& line)
                                             { return line.rfind("Win", 0) == 0; });
            EXPECT_EQ(app.m_pSession->m_wWins, nWins);
            EXPECT_EQ(app.m_pSession->m_wLosses, static_cast<WORD>(held.size() - nWins));
        };

        CMultiplayerSession* pSession = EnterGameOfTwo(app, false);
        // alice's game is posted on the lobby: its results go with the key
        // the post answered.
        CString strKey;
        ASSERT_TRUE(CMultiplayerSession::ReplyValue(
            lobby
                .Get(CMultiplayerSession::ArenaUrl(
                         "/post_game", {{"name", "alice"}, {"file", "demo.asc"}, {"pass", "no"}, {"ip", "127.0.0.1:1"}})
                         .GetString())
                .c_str(),
            strKey));
        pSession->m_links.postResults = (lobby.Base() + "/post_results").c_str();
        pSession->m_strPostKey = strKey + ".gam";
        // What the lobby had from alice before: a game posting nothing
        // leaves it so.
        lobby.Get(CMultiplayerSession::ArenaUrl(
                      "/post_results", {{"screen_name", "alice"}, {"wins", "7"}, {"losses", "3"}, {"file", strKey + ".gam"}})
                      .GetString());
        ASSERT_NE(lobby.Get("/commanders").find(kEarlierTotals), std::string::npos);
        pSession->m_nArenaPosted = 1;
        ASSERT_NE(app.OpenDocumentFile(demo.Scenario().string().c_str()), nullptr);

        // The end: alice lost.
        if (c.blocked == EBlocked::AtTheEnd || c.blocked == EBlocked::AtTheEndOnly)
        {
            block();
            CString strTold = "Your record \"" + strPath + "\" could not be written.";
            strTold += c.bDamaged ? "\r\nIt could not be read either; it was left as it was."
                                  : "\r\nIt keeps the games it held before.";
            ui.ExpectMessage(GetMessageBoxCaption(), strTold, IDOK);
        }
        app.PostArenaResults(FALSE);
        EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
        EXPECT_EQ(lines(), c.linesAfterEnd);
        expectLobbyAndSession(c.lobbyAfterEnd);
        if (c.bDamaged)
        {
            EXPECT_EQ(ReadText(recordPath), damaged);
        }
        else
        {
            // A crossing result: the end kept is alice's win.
            if (c.blocked == EBlocked::AtTheEndOnly)
                fs::remove_all(part);
            ui.ExpectMessage("Attention", kOverWon, IDOK);
            if (c.blocked == EBlocked::AtRewrite)
            {
                block();
                ui.ExpectMessage(GetMessageBoxCaption(),
                                 "Your record \"" + strPath +
                                     "\" could not be written.\r\nIt keeps the games it held before.",
                                 IDOK);
            }
            app.AmendGameResult(TRUE);
            EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
            EXPECT_EQ(lines(), c.linesAfterRewrite);
            expectLobbyAndSession(c.lobbyAfterRewrite);
        }

        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
    }
}
