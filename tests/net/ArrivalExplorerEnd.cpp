// The explorer's steps and invariants of the surrender, the end and the
// join: a player asks to surrender (the application's Surrender... and its
// wait for the team), a copy's own end test ends the game (the game loop's
// end test, its box and its record line), a player asks to join a side
// (the join road's request and wait, then his seat). The captain answers a
// join, and a team-mate a surrender, by the answer step of every box.

#include "ArrivalExplorer.h"

#include "net/Message.h"
#include "net/PlaySession.h"
#include "net/SessionRecord.h"
#include "platform/core/File.h"
#include "platform/ui/UiService.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The joiners' names, after the seated players'.
const char* const kJoiners[] = {"Easy", "Fox"};
constexpr const char* kMissionFile = "demo.asc";
constexpr const char* kMissionName = "Demo Mission";
constexpr const char* kSurrenderedText = "The mission is over.\r\nYour team has surrendered.\r\n";

// A data folder that holds the mission every joiner is offered, made once
// for the process and removed when it ends.
class CExplorerMissionDir
{
public:
    CExplorerMissionDir()
    {
        char pattern[] = "/tmp/kdr_explorer_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        m_strDir = pattern;
        CFile mission;
        if (mission.Open(JoinPath(m_strDir, kMissionFile), CFile::modeCreate | CFile::modeWrite))
            mission.Close();
    }
    ~CExplorerMissionDir()
    {
        if (!m_strDir.IsEmpty())
            std::system(("rm -rf '" + std::string(m_strDir.GetString()) + "'").c_str());
    }
    const CString& Dir() const { return m_strDir; }

private:
    CString m_strDir;
};

const CString& MissionDir()
{
    static const CExplorerMissionDir dir;
    return dir.Dir();
}

int Count(const std::vector<std::string>& calls, const std::string& strPrefix)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& call) { return call.rfind(strPrefix, 0) == 0; }));
}

// The end a copy holds at last, as its boxes said it: the last end box or
// the last box that put it right. -1 when none was said.
int FinalEnd(const std::vector<std::string>& calls)
{
    int nEnd = -1;
    for (const std::string& call : calls)
    {
        if (call == "over: won" || call == "amend: won")
            nEnd = 1;
        else if (call == "over: lost" || call == "amend: lost")
            nEnd = 0;
    }
    return nEnd;
}

bool Idle(const CExplorerSeat& seat) { return CArrivalExplorer::IsPresent(seat) && seat.nOpenBoxes == 0; }

// The captain of the side who can still answer a join: present, his game
// not over, and (when named) the one who was captain when it was asked.
bool CaptainAnswers(CArrivalExplorer& explorer, int nSide, const std::string& strAsked = std::string())
{
    for (auto& pSeat : explorer.Seats())
    {
        if (CArrivalExplorer::IsPresent(*pSeat) && (pSeat->bEnemy ? 1 : 0) == nSide && pSeat->session.m_bTeamCaptain &&
            !pSeat->session.HasGameEnded() && (strAsked.empty() || pSeat->name == strAsked))
            return true;
    }
    return false;
}

// Who captained the side when the joiner asked.
std::string CaptainOf(CArrivalExplorer& explorer, int nSide)
{
    for (auto& pSeat : explorer.Seats())
    {
        if (CArrivalExplorer::IsPresent(*pSeat) && (pSeat->bEnemy ? 1 : 0) == nSide && pSeat->session.m_bTeamCaptain)
            return pSeat->name;
    }
    return std::string();
}

LONG GameSecond(const CArrivalExplorer& explorer) { return 100 + explorer.StepCount(); }
}  // namespace

bool CArrivalExplorer::MissionEnded(const CExplorerSeat& seat)
{
    return FinalEnd(seat.host.calls) >= 0 || seat.bMissionEndScheduled || seat.session.HasGameEnded();
}

bool CArrivalExplorer::AnyEndTold() const
{
    // An end said (a surrender agreed, a result sent) counts with the box
    // that tells it still up: a copy that comes later never hears it.
    for (const auto& pSeat : m_seats)
    {
        if (MissionEnded(*pSeat))
            return true;
    }
    return false;
}

void CExplorerHost::StopClockAt(LONG nSecond)
{
    RecordingHost::StopClockAt(nSecond);
    m_bClockRunning = FALSE;
}

void CExplorerHost::OnSurrenderAccepted()
{
    RecordingHost::OnSurrenderAccepted();
    // A running game loop ends the mission itself once the clock stands;
    // a standing clock has the end scheduled.
    if (m_bClockRunning)
        m_bClockRunning = FALSE;
    else
        m_seat.bMissionEndScheduled = true;
}

void CArrivalExplorer::EndSurrenderWaitIfSettled(CExplorerSeat& seat)
{
    if (!seat.bSurrenderAsked)
        return;
    CMultiplayerSession& session = seat.session;
    if (session.m_bSurrenderWait && session.IsOpponentConnected() && !seat.bMissionEndScheduled)
        return;
    seat.bSurrenderAsked = false;
    if (seat.bMissionEndScheduled)
    {
        session.m_bSurrenderWait = FALSE;
        return;
    }
    // The game ended meanwhile by another road: that road said the end.
    if (session.HasGameEnded())
    {
        session.m_bSurrenderWait = FALSE;
        session.m_bSurrenderReply = FALSE;
        if (!session.m_bSurrenderSettled || session.m_bOpponentSurrendered)
            session.m_bSurrendered = FALSE;
        return;
    }
    const bool bAgreed = session.m_bSurrenderReply != FALSE;
    if (bAgreed)
    {
        seat.host.PostArenaResults(FALSE);
        seat.host.m_bClockRunning = FALSE;
        session.SendSurrenderAgreed(GameSecond(*this));
        session.SendGameMessage(nullptr, 0, MSG_SURRENDER_RESET, SEND_TO_ALL, CString());
        session.m_bStarted = FALSE;
        // The end is said, and recorded, before its box: the other side's
        // surrender read under the box puts both right after it.
        seat.host.Note("over: lost");
    }
    seat.host.m_bClockRunning = FALSE;
    GetUiService().MessageBox(nullptr, kSurrenderedText, "Attention", MB_OK | MB_ICONINFORMATION);
    if (bAgreed)
        return;
    // Refused: the asker's mission ends on his copy alone, and he leaves.
    session.LeaveGame();
    session.AbortConnection();
}

void CArrivalExplorer::EndJoinWaitIfSettled(CExplorerSeat& seat)
{
    CMultiplayerSession& session = seat.session;
    if (seat.bSeated || session.GetMessageLayer() == nullptr || session.IsJoinAwaited())
        return;
    // The join's wait gives up on a link that is gone: no seat.
    if (session.m_bConnectionBroken || !session.GetMessageLayer()->IsConnected())
    {
        session.AbortConnection();
        return;
    }
    if (session.TakeJoinedSeat() != 1)
    {
        Note(seat.name + " is not seated: his connection ends");
        return;
    }
    seat.bEnemy = session.m_bEnemySide != FALSE;
    seat.bSeated = true;
    const CString strTeam = seat.bEnemy ? "enemy" : "friend";
    const CSessionRoster::Group* pGroup = seat.roster.FindGroup(strTeam);
    Note(seat.name + " takes his seat on the " + strTeam.GetString() + " side");
    if (pGroup != nullptr)
    {
        CRecordWriter out;
        seat.upstream.push_back({out.Begin(SessionRecord::JoinGroup).U32(pGroup->id).Finish(), false});
    }
    // He sits on the side he asked for, accepted by its captain.
    const std::string strCaptain = session.m_strCaptainName.GetString();
    if ((seat.bEnemy ? 1 : 0) != seat.nAskedSide)
        m_strSeatFault = seat.name + " asked for side " + std::to_string(seat.nAskedSide) + " and sits on side " +
                         std::to_string(seat.bEnemy ? 1 : 0);
    else if (m_joinsAccepted.count({strCaptain, seat.name}) == 0)
        m_strSeatFault = seat.name + " sits under " + strCaptain + ", who never said Yes to him";
}

void CArrivalExplorer::NoteJoinAnswer(const CExplorerSeat& captain, const SBox& box)
{
    const std::string strAsks = " would like to join the game on your team.";
    if (box.strCaption != "Request" || box.nAnswer != IDYES || box.strText.find(strAsks) == std::string::npos)
        return;
    m_joinsAccepted.insert({captain.name, box.strText.substr(0, box.strText.find(" ("))});
}

CExplorerSeat& CArrivalExplorer::UnseatedCopy(const std::string& strName)
{
    m_seats.push_back(std::make_unique<CExplorerSeat>(*this, static_cast<int>(m_seats.size()), strName, false));
    CExplorerSeat& seat = *m_seats.back();
    seat.bSeated = false;
    seat.nPeer = m_nNextPeer++;
    seat.host.m_strData = MissionDir();
    std::unique_ptr<CMessage> pLayer = CMessage::Create(MakeLink(seat), CMessage::kSessionLink);
    pLayer->Open(0);
    seat.session.AttachMessageLayer(std::move(pLayer), CMultiplayerSession::kDirectConnection);
    m_pRelay->OnConnected(seat.nPeer);
    CRecordWriter out;
    const std::vector<BYTE>& hello = out.Begin(SessionRecord::Hello)
                                         .Bytes(kSessionAppId, SessionRecord::kAppIdSize)
                                         .Text(CString())
                                         .Text(CString(strName.c_str()))
                                         .Finish();
    m_pRelay->OnBytes(seat.nPeer, hello.data(), static_cast<int>(hello.size()));
    while (!seat.downstream.empty())
        TakeDownstream(seat);
    return seat;
}

void CArrivalExplorer::AddEndAndJoinSteps(std::vector<SStep>& steps)
{
    steps.push_back({"asks to surrender", 2, true,
                     [](CArrivalExplorer&, CExplorerSeat& s)
                     { return Idle(s) && !s.bSurrenderAsked && !s.session.HasGameEnded(); },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         e.Note(s.name + " asks to surrender");
                         e.RunAs(s,
                                 [&]
                                 {
                                     // Surrender..., its Yes: the wait for the team.
                                     CMultiplayerSession& session = s.session;
                                     s.bMissionEndScheduled = false;
                                     session.m_bSurrendered = TRUE;
                                     session.m_bSurrenderReply = FALSE;
                                     session.m_bSurrenderWait = TRUE;
                                     session.RequestSurrender();
                                     s.bSurrenderAsked = true;
                                     e.EndSurrenderWaitIfSettled(s);
                                 });
                     }});
    steps.push_back({"end test ends the game", 4, true,
                     [](CArrivalExplorer&, CExplorerSeat& s)
                     {
                         return Idle(s) && s.host.m_bClockRunning && !s.bSurrenderAsked &&
                                !s.session.HasGameEnded();
                     },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         e.RunAs(s,
                                 [&]
                                 {
                                     // The game loop's end test, as it tells a
                                     // multiplayer end.
                                     CMultiplayerSession& session = s.session;
                                     BOOL bWon = (s.bEnemy ? 1 : 0) == e.EndTestWinner();
                                     e.Note(s.name + "'s end test finds the game " + (bWon ? "won" : "lost"));
                                     session.SendGameResult(bWon, GameSecond(e));
                                     session.ProcessMessages();
                                     bWon = session.m_bEndWon;
                                     s.host.m_bClockRunning = FALSE;
                                     s.host.Note(bWon ? "over: won" : "over: lost");
                                     GetUiService().MessageBox(nullptr, "The mission is over.", "Attention",
                                                               MB_OK | MB_ICONINFORMATION);
                                     // A result that crossed this one came
                                     // while the box was up: the box says the
                                     // end kept.
                                     if ((session.m_bEndWon != FALSE) != (bWon != FALSE))
                                     {
                                         bWon = session.m_bEndWon;
                                         s.host.Note(bWon ? "amend: won" : "amend: lost");
                                     }
                                     s.host.PostArenaResults(bWon);
                                     session.m_bEndAnnounced = TRUE;
                                 });
                     }});
    // The joiner whose side has no captain left to answer him cancels his
    // request, as the join's wait lets him.
    steps.push_back({"gives up his join", 1, false,
                     [](CArrivalExplorer& e, CExplorerSeat& s)
                     {
                         return !s.bSeated && s.bAlive && s.nOpenBoxes == 0 &&
                                s.session.GetMessageLayer() != nullptr && s.session.IsJoinAwaited() &&
                                !CaptainAnswers(e, s.nAskedSide, s.strAskedCaptain);
                     },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         e.Note(s.name + " cancels his join: the captain he asked is gone");
                         e.RunAs(s,
                                 [&]
                                 {
                                     s.session.AbortConnection();
                                     s.session.m_bJoinPending = FALSE;
                                     s.session.m_bVersionCheck = FALSE;
                                 });
                     }});
    // A program that announces its side's surrender without asking anybody
    // (an older one, or one that forges): a bare agreed surrender, no
    // second. Its own copy holds the surrender it announced.
    steps.push_back({"surrenders alone", 1, true,
                     [](CArrivalExplorer&, CExplorerSeat& s)
                     { return Idle(s) && !s.bSurrenderAsked && !s.session.HasGameEnded(); },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         e.Note(s.name + " announces his side's surrender without asking");
                         e.RunAs(s,
                                 [&]
                                 {
                                     CMultiplayerSession& session = s.session;
                                     session.SendGameMessage(nullptr, 0, MSG_SURRENDER_AGREED, SEND_TO_ALL, CString());
                                     session.m_bSurrendered = TRUE;
                                     session.m_bEnded = TRUE;
                                     session.m_bSurrenderSettled = TRUE;
                                     s.host.m_bClockRunning = FALSE;
                                     s.host.PostArenaResults(FALSE);
                                     s.host.Note("over: lost");
                                 });
                     }});
    steps.push_back({"asks to join a side", 3, true,
                     [](CArrivalExplorer& e, CExplorerSeat& s)
                     {
                         // The first copy stands for the joiners' programs
                         // starting: two joiners at most, before any clock ran.
                         int nJoiners = 0;
                         for (auto& pSeat : e.Seats())
                             nJoiners += pSeat->nAskedSide >= 0 ? 1 : 0;
                         if (s.index != 0 || nJoiners >= 2 || e.AnyClockRan() || !CaptainAnswers(e, 0) ||
                             !CaptainAnswers(e, 1))
                             return false;
                         return true;
                     },
                     [](CArrivalExplorer& e, CExplorerSeat&, int nVariant)
                     {
                         int nJoiners = 0;
                         for (auto& pSeat : e.Seats())
                             nJoiners += pSeat->nAskedSide >= 0 ? 1 : 0;
                         for (auto& pSeat : e.Seats())
                         {
                             pSeat->session.m_strScenarioFile = kMissionFile;
                             pSeat->session.m_strMissionName = kMissionName;
                         }
                         CExplorerSeat& joiner = e.UnseatedCopy(kJoiners[nJoiners]);
                         joiner.nAskedSide = nVariant;
                         joiner.strAskedCaptain = CaptainOf(e, nVariant);
                         e.Note(joiner.name + " asks to join the " + (nVariant == 1 ? "enemy" : "friend") + " side");
                         // The join road asks once the link is up.
                         e.RunAs(joiner,
                                 [&]
                                 {
                                     if (joiner.session.GetMessageLayer()->IsConnected())
                                         joiner.session.AskToJoinSide(nVariant == 1 ? TRUE : FALSE);
                                 });
                     },
                     2});
}

CArrivalExplorer::SInvariant CArrivalExplorer::EndInvariant()
{
    return {"(3) one end",
            [](CArrivalExplorer& e)
            {
                // The side whose victory each copy holds, and the side whose
                // surrender it holds, where it holds one.
                int nWinner = -1;
                std::string strWinnerSeen;
                int nSurrendered = -1;
                bool bAnyEnded = false;
                for (auto& pSeat : e.Seats())
                {
                    const std::vector<std::string>& calls = pSeat->host.calls;
                    const int nOver = Count(calls, "over: ");
                    const int nLines = Count(calls, "post: ");
                    if (nOver > 1)
                        return pSeat->name + " was told the end " + std::to_string(nOver) + " times";
                    if (nLines != nOver)
                        return pSeat->name + "'s record holds " + std::to_string(nLines) + " lines for " +
                               std::to_string(nOver) + " end";
                    // A copy that has gone learns nothing more: the ends
                    // agree among the copies still playing.
                    const int nEnd = FinalEnd(calls);
                    if (nEnd < 0 || !IsPresent(*pSeat))
                        continue;
                    bAnyEnded = true;
                    const int nOwn = pSeat->bEnemy ? 1 : 0;
                    const int nSeatWinner = nEnd == 1 ? nOwn : 1 - nOwn;
                    if (nWinner >= 0 && nSeatWinner != nWinner)
                        return "the ends disagree: " + strWinnerSeen + " holds side " + std::to_string(nWinner) +
                               "'s victory, " + pSeat->name + " side " + std::to_string(nSeatWinner) + "'s";
                    nWinner = nSeatWinner;
                    strWinnerSeen = pSeat->name;
                    const CMultiplayerSession& session = pSeat->session;
                    if (!session.m_bSurrenderSettled && !session.m_bEnded)
                        continue;
                    const int nGaveUp = session.HasOpponentSurrendered() ? 1 - nOwn : nOwn;
                    if (nGaveUp == nWinner)
                        return pSeat->name + " holds side " + std::to_string(nGaveUp) + "'s surrender as its victory";
                    if (nSurrendered >= 0 && nSurrendered != nGaveUp)
                        return std::string("the surrenders disagree");
                    nSurrendered = nGaveUp;
                }
                // An end one copy holds every copy still playing holds.
                for (auto& pSeat : e.Seats())
                {
                    if (bAnyEnded && IsPresent(*pSeat) && FinalEnd(pSeat->host.calls) < 0)
                        return pSeat->name + " plays on after the game ended";
                }
                return std::string();
            }};
}

CArrivalExplorer::SInvariant CArrivalExplorer::JoinInvariant()
{
    return {"(4) one roster: the joins",
            [](CArrivalExplorer& e)
            {
                if (!e.m_strSeatFault.empty())
                    return e.m_strSeatFault;
                for (auto& pSeat : e.Seats())
                {
                    if (!pSeat->bSeated && pSeat->bAlive && pSeat->session.GetMessageLayer() != nullptr &&
                        pSeat->session.IsJoinAwaited() && CaptainAnswers(e, pSeat->nAskedSide, pSeat->strAskedCaptain))
                        return pSeat->name + " still waits for the answer to his join";
                }
                return std::string();
            }};
}
