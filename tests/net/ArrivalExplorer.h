#pragma once
// The explorer of arrival orders: two to four copies of the real session
// (CMultiplayerSession, the program around each recorded by RecordingHost)
// in one process, over the real relay's rules (CSessionRelay, fed without
// sockets), with every hop a message takes between two copies made a step
// that a seeded scheduler picks:
//
//   the copy's send  ->  upstream (its TCP to the relay)
//                    ->  the relay reads it: stamps the sender, routes it
//                    ->  downstream (the relay's TCP to each receiver)
//                    ->  the receiver's network thread: data to its queue,
//                        a roster taken at once (as the session layer does)
//                    ->  its receive thread: the frame, stamped, to the ring
//                    ->  its dispatch pass.
//
// A message box a copy shows is a pending answer: the scheduler goes on
// inside it (other copies' steps, this copy's own later passes, as the
// box's loop serves them) and answers it when it picks that step. Boxes
// nest as the one stack of the process does: only the innermost is
// answered. Beside the hops the scheduler has players act (the step
// table): ask to start, quit, close, crash, cut the link, join again
// under the same name. Whenever nothing is pending the invariants (the
// invariant table) are checked; a failure names the seed, the invariant
// and every step taken, and RunSchedule replays a seed exactly.
//
// To add a step or an invariant: append to the table built in
// CArrivalExplorer::DefaultSteps / DefaultInvariants (ArrivalExplorer.cpp).

#include "RecordingHost.h"

#include "net/CommLink.h"
#include "net/MultiplayerSession.h"
#include "net/SessionRecord.h"
#include "net/SessionRelay.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

class CArrivalExplorer;
struct CExplorerSeat;

// The program around one copy: what RecordingHost remembers, and which
// start started its clock.
class CExplorerHost : public RecordingHost
{
public:
    explicit CExplorerHost(CArrivalExplorer& explorer, CExplorerSeat& seat) : m_explorer(explorer), m_seat(seat) {}
    void StartClockFromNetwork() override;
    // The end's side of the application (ArrivalExplorerEnd.cpp): an end
    // stops the clock, and one told while it stood ends the mission.
    void StopClockAt(LONG nSecond) override;
    void OnSurrenderAccepted() override;

private:
    CArrivalExplorer& m_explorer;
    CExplorerSeat& m_seat;
};

// One player's copy: his link's queues, his roster as his session layer
// holds it, his session and its host.
struct CExplorerSeat
{
    CExplorerSeat(CArrivalExplorer& explorer, int nIndex, const std::string& strName, bool bEnemySide);
    ~CExplorerSeat();
    CExplorerSeat(const CExplorerSeat&) = delete;
    CExplorerSeat& operator=(const CExplorerSeat&) = delete;

    // A record on its way to the relay; bClosed: the connection ends there.
    struct SUpstream
    {
        std::vector<BYTE> bytes;
        bool bClosed = false;
    };

    int index;
    std::string name;
    bool bEnemy;
    int nPeer;  // the relay's number of this copy's connection
    DWORD nId = 0;
    // The copy's program runs (not crashed), its connection to the relay is
    // up, the relay still holds it.
    bool bAlive = true;
    bool bLinkUp = true;
    bool bRelayHolds = true;
    // What the session layer holds: the roster as last received, every
    // player ever named, the team's group.
    CSessionRoster roster;
    CSessionRoster readRoster;  // the roster the player lists answer
    std::map<DWORD, CString> named;
    DWORD nTeamGroup = 0;
    std::set<DWORD> ghostsAsked;
    // The queues of one message's road into this copy.
    std::deque<SUpstream> upstream;
    std::deque<std::vector<BYTE>> downstream;
    // What the network thread took for the receive road: a message, or a
    // roster that the lists take once the messages before it are handed
    // over.
    struct SReceived
    {
        DWORD nSender = 0;
        std::vector<BYTE> bytes;
        bool bRoster = false;
        CSessionRoster roster;
    };
    std::deque<SReceived> received;
    std::deque<BYTE> ring;
    // The listed roster changed since the last pass: a pass would look at it.
    bool bRosterNews = false;
    // The program around the session: a Time/Start that waits for the
    // answers, how often this player asked, and what started the clock.
    bool bStartWait = false;
    int nAsks = 0;
    int nClockStarts = 0;
    std::string strStartedBy;
    int nOpenBoxes = 0;
    // ---- The surrender, the end and the join (ArrivalExplorerEnd.cpp) ----
    // A joiner plays once his captain's Yes came and he took his seat;
    // until then he is in the session but on no side. The side he asked for.
    bool bSeated = true;
    int nAskedSide = -1;
    std::string strAskedCaptain;
    // The application's Surrender... waits for the team's answers; the
    // mission's end was scheduled (an end told while the clock stood).
    bool bSurrenderAsked = false;
    bool bMissionEndScheduled = false;

    CExplorerHost host;
    CMultiplayerSession session;
};

class CArrivalExplorer
{
public:
    struct SOptions
    {
        int nCopies = 2;
        std::uint64_t nSeed = 1;
        // Player actions are taken among the first nActionSteps steps; the
        // rest only deliver and answer, until nothing is pending.
        int nActionSteps = 40;
        int nMaxSteps = 4000;
    };

    struct SResult
    {
        bool bPassed = true;
        std::string strFailure;          // the invariant and what broke it
        std::vector<std::string> steps;  // every step taken, in order
        // The whole report: seed, failure, steps.
        std::string Describe(const SOptions& options) const;
    };

    // A step the scheduler may take for one seat: whether it may now, and
    // what it does. strVariant tells apart the forms of one step (an
    // answer's Yes and No).
    struct SStep
    {
        const char* name;
        int nWeight;
        bool bAction;  // a player's action: only in the action phase
        std::function<bool(CArrivalExplorer&, CExplorerSeat&)> enabled;
        std::function<void(CArrivalExplorer&, CExplorerSeat&, int nVariant)> run;
        int nVariants = 1;
    };

    // An invariant checked when nothing is pending: empty when it holds,
    // else what broke it.
    struct SInvariant
    {
        const char* name;
        std::function<std::string(CArrivalExplorer&)> check;
    };

    static std::vector<SStep> DefaultSteps();
    static std::vector<SInvariant> DefaultInvariants();

    explicit CArrivalExplorer(const SOptions& options);
    ~CArrivalExplorer();
    CArrivalExplorer(const CArrivalExplorer&) = delete;
    CArrivalExplorer& operator=(const CArrivalExplorer&) = delete;

    // Runs one schedule to its quiet end.
    SResult Run();
    // One schedule of a seed.
    static SResult RunSchedule(int nCopies, std::uint64_t nSeed, int nActionSteps = 40);

    // ---- What steps and invariants use ----
    std::vector<std::unique_ptr<CExplorerSeat>>& Seats() { return m_seats; }
    CSessionRelay& Relay() { return *m_pRelay; }
    void Note(const std::string& strStep);
    void Fail(const std::string& strWhy);
    bool InActionPhase() const { return m_nSteps < m_options.nActionSteps; }
    std::mt19937_64& Random() { return m_random; }
    // The seat whose code runs now (a pass, an action), for the boxes.
    CExplorerSeat* Active() const { return m_pActive; }
    // Runs f as the seat's code: boxes it shows are its boxes.
    void RunAs(CExplorerSeat& seat, const std::function<void()>& f);
    // The seat's dispatch pass, then the program around it: a Time/Start
    // waiting for answers starts the clock or gives up.
    void RunPass(CExplorerSeat& seat);
    // The player presses Time/Start.
    void PressTimeStart(CExplorerSeat& seat);
    // The seat plays in the game now: his program runs, his link is up,
    // he has not left it.
    static bool IsPresent(const CExplorerSeat& seat);
    // A new copy for a player of that name and side, connected and seated.
    CExplorerSeat& Seat(const std::string& strName, bool bEnemySide);
    // Whether any clock of a present copy has run.
    bool AnyClockRan() const;
    // The message box shown by the active seat: the scheduler runs on
    // until it picks the answer.
    int ShowBox(const CString& strText, const CString& strCaption, UINT nType);
    // The innermost open box.
    struct SBox
    {
        CExplorerSeat* pSeat;
        std::string strCaption;
        std::string strText;
        UINT nType;
        int nAnswer = 0;
    };
    std::vector<SBox*>& Boxes() { return m_boxes; }
    // The relay's record for the peer, queued downstream.
    void OnRelaySend(int nPeer, const std::vector<BYTE>& record);
    // The hops: the relay reads the seat's next record; the seat's network
    // thread takes the relay's next record; its receive thread moves the
    // next message, stamped, into the ring.
    void RelayReads(CExplorerSeat& seat);
    void TakeDownstream(CExplorerSeat& seat);
    void TakeReceived(CExplorerSeat& seat);
    // A pass would find something: a message, a roster, the link's loss.
    bool PassWanted(CExplorerSeat& seat);
    // The seat's clock started, on the start the asker asked last.
    void NoteClockStart(CExplorerSeat& seat, const std::string& strAsker);
    // The application's Time/Start wait, after a pass: the answers are all
    // in, or the link is gone.
    void EndStartWaitIfSettled(CExplorerSeat& seat);
    // The players the seat's session layer lists, without side effects:
    // the others of the game, of the own team, or of any team; their ids
    // in *pIds when asked.
    enum EListing
    {
        kAll,
        kTeam,
        kTeamed
    };
    static bool ListFromRoster(const CExplorerSeat& seat, CStringArray& names, EListing listing,
                               std::vector<DWORD>* pIds = nullptr);
    void OnRelayDrop(int nPeer);
    CExplorerSeat* SeatOfPeer(int nPeer);

    // ---- The surrender, the end and the join (ArrivalExplorerEnd.cpp) ----
    // The steps: ask to surrender, the copy's own end test ending the game,
    // ask to join a side; the captain's answer is the answer step's.
    static void AddEndAndJoinSteps(std::vector<SStep>& steps);
    // (3) one end, and the joins' half of (4).
    static SInvariant EndInvariant();
    static SInvariant JoinInvariant();
    // The application around the seat after a pass: its Surrender... wait
    // and its join wait end as the application's do.
    void EndSurrenderWaitIfSettled(CExplorerSeat& seat);
    void EndJoinWaitIfSettled(CExplorerSeat& seat);
    // A copy in the session on no side yet: a joiner.
    CExplorerSeat& UnseatedCopy(const std::string& strName);
    // The link of a copy over the seat's queues.
    std::unique_ptr<CCommLink> MakeLink(CExplorerSeat& seat);
    // The captain's Yes to a joiner's request, as the captain answered it.
    void NoteJoinAnswer(const CExplorerSeat& captain, const SBox& box);
    int StepCount() const { return m_nSteps; }
    // The game ended on the seat's copy: its end was told, scheduled, or
    // said by the session.
    static bool MissionEnded(const CExplorerSeat& seat);
    // Some copy ended the game or was told its end: nobody joins it again.
    bool AnyEndTold() const;
    // The side whose victory every end test of this schedule finds.
    int EndTestWinner() const { return static_cast<int>(m_options.nSeed % 2); }
    // Who each captain said Yes to: (captain, joiner).
    std::set<std::pair<std::string, std::string>> m_joinsAccepted;
    // Failures found when a joiner took his seat.
    std::string m_strSeatFault;

private:
    // One step picked among the enabled ones; false when none is.
    bool Step();
    bool NothingPending();
    void CheckInvariants();

    SOptions m_options;
    std::mt19937_64 m_random;
    std::vector<SStep> m_steps;
    std::vector<SInvariant> m_invariants;
    std::unique_ptr<CSessionRelay> m_pRelay;
    std::vector<std::unique_ptr<CExplorerSeat>> m_seats;
    std::vector<SBox*> m_boxes;
    CExplorerSeat* m_pActive = nullptr;
    SResult m_result;
    int m_nSteps = 0;
    int m_nNextPeer = 1;
    // How often each player (by name) asked to start.
    std::map<std::string, int> m_asks;
    std::unique_ptr<class CExplorerUi> m_pUi;
    class CUiService* m_pPreviousUi = nullptr;
};
