/*
 * Runs randomized schedules of several copies of a play session against one session relay and
 * checks that they agree on the clock's start, on open waits and on who plays. Each copy is a
 * seat: its session sends through a CExplorerLink into the seat's upstream queue, the relay reads
 * that queue and answers into the downstream queue, TakeDownstream parses the answers into the
 * received queue, and TakeReceived moves messages into the ring that the session reads during a
 * pass. Step picks one enabled step for one seat by weight from a seeded generator, so a seed
 * replays the same run. Boxes a copy shows block while further steps run. Invariants are checked
 * whenever nothing is pending.
 */
#include "ArrivalExplorer.h"

#include "net/Message.h"
#include "net/PlaySession.h"
#include "platform/ui/UiService.h"

#include <algorithm>
#include <sstream>

namespace
{
using namespace SessionRecord;

// Seat names by index. Run puts odd indexes on the enemy side and makes the first name of each
// side its captain, so Able and Charlie are friends under Able, and Baker and Dog are enemies
// under Baker.
const char* const kNames[] = {"Able", "Baker", "Charlie", "Dog"};
// Names of the relay groups that stand for the two sides; a seat's team group is the one named for
// its side.
constexpr const char* kFriendTeam = "friend";
constexpr const char* kEnemyTeam = "enemy";

// Exact, case-sensitive linear search; used both to drop duplicate names and to test membership.
bool Listed(const CStringArray& names, const CString& strName)
{
    for (int i = 0; i < names.GetSize(); ++i)
    {
        if (names[i] == strName)
            return true;
    }
    return false;
}

// Formats names for failure texts: {"Able", "Baker"} gives "[Able, Baker]" and an empty list gives
// "[]".
std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return "[" + text + "]";
}

// Keeps a box's text on one step line; "\r\n" turns into two spaces.
std::string OneLine(const CString& strText)
{
    std::string text = strText.GetString();
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}
}  // namespace

// The link of one copy: what its session layer would do, over the seat's
// queues. Sends go upstream to the relay as the layer's records; reads come
// from the ring the receive step fills; the players are listed from the
// roster as the network step took it.
class CExplorerLink : public CCommLink
{
public:
    // Holds references only, so the seat must outlive the link.
    CExplorerLink(CArrivalExplorer& explorer, CExplorerSeat& seat) : m_explorer(explorer), m_seat(seat) {}

    // There is no handshake: the link counts as connected at once, and readiness to send comes
    // from Poll.
    int Open(int) override
    {
        m_bOpen = TRUE;
        m_bConnected = TRUE;
        return 1;
    }
    int StartJoin(int) override { return 1; }
    int StartHost(int) override { return 1; }
    int Close() override { return Hangup(); }
    // Only the first hangup while the link is up queues anything: a Bye record and then the closed
    // marker that makes the relay drop the peer. Downstream and received are dropped, but bytes
    // already in the ring stay readable.
    int Hangup() override
    {
        if (m_seat.bLinkUp)
        {
            // The session layer's farewell: the relay drops the player at once.
            CRecordWriter out;
            m_seat.upstream.push_back({out.Begin(Bye).Finish(), false});
            m_seat.upstream.push_back({{}, true});
            m_seat.bLinkUp = false;
            m_seat.downstream.clear();
            m_seat.received.clear();
        }
        m_bConnected = FALSE;
        m_bReady = FALSE;
        return 1;
    }
    // A single buffer is sent as a one-piece SendPieces call, so both paths build the same record.
    int Send(const void* pData, int nSize, DWORD dwSelector, const CString& strName) override
    {
        const CSendPiece whole{pData, nSize};
        return SendPieces(&whole, 1, dwSelector, strName);
    }
    // Fails with 0 before Poll has seen two live players, or when a named player is not live in
    // the latest roster. A name picks ToPlayer; otherwise a nonzero selector picks the seat's team
    // group when one is known, and anything else goes ToAll. For example, an empty name, selector
    // 1 and team group 7 give ToGroup 7, while team group 0 gives ToAll. All pieces are
    // concatenated into one Send record.
    int SendPieces(const CSendPiece* pPieces, int nCount, DWORD dwSelector, const CString& strName) override
    {
        if (!m_seat.bLinkUp || !m_bReady)
            return 0;
        BYTE target = ToAll;
        DWORD targetId = 0;
        const CSessionRoster::Player* pNamed = strName.IsEmpty() ? nullptr : m_seat.roster.FindLivePlayer(strName);
        if (!strName.IsEmpty() && pNamed == nullptr)
            return 0;
        if (pNamed != nullptr)
        {
            target = ToPlayer;
            targetId = pNamed->id;
        }
        else if (dwSelector != 0 && m_seat.nTeamGroup != 0)
        {
            target = ToGroup;
            targetId = m_seat.nTeamGroup;
        }
        CRecordWriter out;
        out.Begin(SessionRecord::Send).U8(target).U32(targetId);
        for (int i = 0; i < nCount; ++i)
            out.Bytes(pPieces[i].data, pPieces[i].size);
        m_seat.upstream.push_back({out.Finish(), false});
        return 1;
    }
    // Only the ring counts; messages still in the received queue are not yet visible to the layer.
    BOOL DataAvailable() override { return !m_seat.ring.empty(); }
    // nHeld is how much the caller's buffer of kBufferSize already holds, so at most kBufferSize -
    // nHeld bytes are copied, starting at pDestination. A full buffer gives -1 and an empty ring
    // gives 0.
    int Read(BYTE* pDestination, int nHeld) override
    {
        if (nHeld >= kBufferSize)
            return -1;
        int nRead = 0;
        while (nRead < kBufferSize - nHeld && !m_seat.ring.empty())
        {
            pDestination[nRead++] = m_seat.ring.front();
            m_seat.ring.pop_front();
        }
        return nRead;
    }
    int Poll() override
    {
        // Readiness needs the link up and at least two live players in the latest roster, which
        // counts the seat itself.
        if (m_seat.bLinkUp && m_seat.roster.CountLive() >= 2)
        {
            m_bReady = TRUE;
            return 1;
        }
        // What came before the loss is read before the loss is told.
        if (m_bReady && (!m_seat.received.empty() || !m_seat.ring.empty()))
            return 1;
        return 0;
    }
    BOOL ListPlayers(CStringArray& names, BOOL bTeam) override
    {
        // Lists come from readRoster, the roster as of the messages already handed on, not the
        // latest one taken.
        names.RemoveAll();
        if (!m_seat.bLinkUp)
            return FALSE;
        // Only the team listing asks the relay to remove ghosts first.
        if (bTeam)
            RemoveGhosts();
        return CArrivalExplorer::ListFromRoster(m_seat, names, bTeam ? CArrivalExplorer::kTeam : CArrivalExplorer::kAll)
                   ? TRUE
                   : FALSE;
    }
    BOOL ListTeamedPlayers(CStringArray& names) override
    {
        names.RemoveAll();
        if (!m_seat.bLinkUp)
            return FALSE;
        // Teamed means a member of any group, whichever side.
        return CArrivalExplorer::ListFromRoster(m_seat, names, CArrivalExplorer::kTeamed) ? TRUE : FALSE;
    }
    BOOL ListTeamedPlayerIds(CStringArray& names, std::vector<DWORD>& ids) override
    {
        names.RemoveAll();
        ids.clear();
        if (!m_seat.bLinkUp)
            return FALSE;
        return CArrivalExplorer::ListFromRoster(m_seat, names, CArrivalExplorer::kTeamed, &ids) ? TRUE : FALSE;
    }
    // The count is zeroed first, so a down link still leaves 0 in it. Unlike the lists, it counts
    // the latest roster.
    BOOL CountLivePlayers(int* pCount) override
    {
        if (pCount != nullptr)
            *pCount = 0;
        if (!m_seat.bLinkUp)
            return FALSE;
        RemoveGhosts();
        if (pCount != nullptr)
            *pCount = m_seat.roster.CountLive();
        return TRUE;
    }
    // Team groups are joined when the seat is made, so the application's join has nothing to do.
    BOOL JoinTeamGroup(const CString&) override { return TRUE; }
    BOOL NameOfSender(int nSender, CString& strName) override
    {
        // Senders are keyed by their stamp, a player id modulo CMessage::kSenderStampLimit as
        // takeRoster stores it; a zero or negative sender is never named.
        const auto found = m_seat.named.find(static_cast<DWORD>(nSender));
        if (nSender <= 0 || found == m_seat.named.end())
            return FALSE;
        strName = found->second;
        return TRUE;
    }

private:
    // The session layer removes the ghosts it sees, once each.
    void RemoveGhosts()
    {
        for (const CSessionRoster::Player& player : m_seat.roster.players)
        {
            // ghostsAsked lasts as long as the seat, so a ghost that stays in later rosters is
            // asked for only once.
            if (player.ghost && m_seat.ghostsAsked.insert(player.id).second)
            {
                CRecordWriter out;
                m_seat.upstream.push_back({out.Begin(DestroyPlayer).U32(player.id).Finish(), false});
            }
        }
    }

    CArrivalExplorer& m_explorer;
    CExplorerSeat& m_seat;
};

// Gives a link bound to the seat; Seat builds its link the same way.
std::unique_ptr<CCommLink> CArrivalExplorer::MakeLink(CExplorerSeat& seat)
{
    return std::make_unique<CExplorerLink>(*this, seat);
}

// Every box a copy shows goes to the explorer, which answers it when its
// scheduler picks that step.
class CExplorerUi : public CUiService
{
public:
    explicit CExplorerUi(CArrivalExplorer& explorer) : m_explorer(explorer) {}
    int MessageBox(CWnd*, const CString& text, const CString& caption, UINT type) override
    {
        return m_explorer.ShowBox(text, caption, type);
    }
    BOOL FileDialog(CWnd*, const CFileDialogRequest&, CString&) override
    {
        m_explorer.Fail("a copy asked for a file");
        return FALSE;
    }
    int RunModalDialog(CDialog&) override
    {
        m_explorer.Fail("a copy ran a modal dialog");
        return IDCANCEL;
    }
    UINT TrackPopupMenu(CMenu&, CPoint, CWnd*) override { return 0; }
    void Beep(UINT) override {}

private:
    CArrivalExplorer& m_explorer;
};

// The clock start is credited to the session's frame sender, so strStartedBy tells which of that
// player's asks started it.
void CExplorerHost::StartClockFromNetwork()
{
    RecordingHost::StartClockFromNetwork();
    // The application's Time/Start that follows: the start is taken.
    m_seat.session.m_bOtherAskedFirst = FALSE;
    m_explorer.NoteClockStart(m_seat, m_seat.session.GetFrameSender().GetString());
}

// The host is given the seat and the session is built over the host. The host's pointer back to
// the session, the screen name and the side are set once both exist.
CExplorerSeat::CExplorerSeat(CArrivalExplorer& explorer, int nIndex, const std::string& strName, bool bEnemySide)
    : index(nIndex), name(strName), bEnemy(bEnemySide), nPeer(0), host(explorer, *this), session(&host)
{
    host.m_pSession = &session;
    session.m_strScreenName = name.c_str();
    session.m_bEnemySide = bEnemy ? TRUE : FALSE;
}

CExplorerSeat::~CExplorerSeat() = default;

// Gives, for example, "seed 7 over 3 copies failed: why", then "steps:" and each step on its own
// line, numbered from 1.
std::string CArrivalExplorer::SResult::Describe(const SOptions& options) const
{
    std::ostringstream text;
    text << "seed " << options.nSeed << " over " << options.nCopies << " copies";
    if (!bPassed)
        text << " failed: " << strFailure;
    text << "\nsteps:\n";
    for (size_t i = 0; i < steps.size(); ++i)
        text << "  " << i + 1 << ". " << steps[i] << "\n";
    return text.str();
}

// Skips ghosts, the seat itself (nId) and names already listed, so the first player of a name
// wins. kTeam fails only when the side's group is missing; it lists members of that group. kTeamed
// lists members of any group, and kAll lists every other live player. Otherwise the result is true
// even when empty. Ids are appended in the same order as names but pIds is not cleared here;
// callers clear it.
bool CArrivalExplorer::ListFromRoster(const CExplorerSeat& seat, CStringArray& names, EListing listing,
                                      std::vector<DWORD>* pIds)
{
    names.RemoveAll();
    const CSessionRoster& roster = seat.readRoster;
    const CSessionRoster::Group* pTeam = roster.FindGroup(CString(seat.bEnemy ? kEnemyTeam : kFriendTeam));
    if (listing == kTeam && pTeam == nullptr)
        return false;
    for (const CSessionRoster::Player& player : roster.players)
    {
        if (player.ghost || player.id == seat.nId || Listed(names, player.name))
            continue;
        bool bGrouped = false;
        for (const CSessionRoster::Group& group : roster.groups)
            bGrouped = bGrouped || std::find(group.members.begin(), group.members.end(), player.id) != group.members.end();
        const bool bInTeam =
            pTeam != nullptr && std::find(pTeam->members.begin(), pTeam->members.end(), player.id) != pTeam->members.end();
        if ((listing == kTeam && !bInTeam) || (listing == kTeamed && !bGrouped))
            continue;
        names.Add(player.name);
        if (pIds != nullptr)
            pIds->push_back(player.id);
    }
    return true;
}

// The generator is seeded from the options, so one seed always gives one schedule. The relay's
// send and drop callbacks are routed to seats by peer number. The UI service is replaced for the
// explorer's lifetime.
CArrivalExplorer::CArrivalExplorer(const SOptions& options)
    : m_options(options), m_random(options.nSeed), m_steps(DefaultSteps()), m_invariants(DefaultInvariants())
{
    CSessionSettings settings;
    std::copy(kSessionAppId, kSessionAppId + kAppIdSize, settings.appId);
    settings.name = "KDR";
    settings.maxPlayers = CPlaySession::kDialogMaxPlayers;
    m_pRelay = std::make_unique<CSessionRelay>(
        settings, [this](int nPeer, const std::vector<BYTE>& record) { OnRelaySend(nPeer, record); },
        [this](int nPeer) { OnRelayDrop(nPeer); });
    m_pUi = std::make_unique<CExplorerUi>(*this);
    m_pPreviousUi = SetUiService(m_pUi.get());
}

CArrivalExplorer::~CArrivalExplorer()
{
    // With every link down before the seats go, any Hangup made while they are destroyed queues
    // nothing, and the relay's sends find no seat to fill.
    for (auto& pSeat : m_seats)
        pSeat->bLinkUp = false;
    m_seats.clear();
    SetUiService(m_pPreviousUi);
}

// Other options keep their defaults, among them nMaxSteps.
CArrivalExplorer::SResult CArrivalExplorer::RunSchedule(int nCopies, std::uint64_t nSeed, int nActionSteps)
{
    SOptions options;
    options.nCopies = nCopies;
    options.nSeed = nSeed;
    options.nActionSteps = nActionSteps;
    CArrivalExplorer explorer(options);
    return explorer.Run();
}

void CArrivalExplorer::Note(const std::string& strStep) { m_result.steps.push_back(strStep); }

// Only the first failure is kept; later calls record neither the reason nor a step.
void CArrivalExplorer::Fail(const std::string& strWhy)
{
    if (!m_result.bPassed)
        return;
    m_result.bPassed = false;
    m_result.strFailure = strWhy;
    Note("FAILED: " + strWhy);
}

// The seat counts as playing only if its program lives, its link is up, the relay still holds it,
// it has a message layer, it has not left, and it has been seated.
bool CArrivalExplorer::IsPresent(const CExplorerSeat& seat)
{
    return seat.bAlive && seat.bLinkUp && seat.bRelayHolds && seat.session.GetMessageLayer() != nullptr &&
           !seat.session.m_bLeft && seat.bSeated;
}

// Peer numbers come from m_nNextPeer and are unique among seats; an unknown peer gives null.
CExplorerSeat* CArrivalExplorer::SeatOfPeer(int nPeer)
{
    for (auto& pSeat : m_seats)
    {
        if (pSeat->nPeer == nPeer)
            return pSeat.get();
    }
    return nullptr;
}

void CArrivalExplorer::OnRelaySend(int nPeer, const std::vector<BYTE>& record)
{
    CExplorerSeat* pSeat = SeatOfPeer(nPeer);
    // Records for a crashed seat or a cut link are dropped, as a dead connection would lose them.
    if (pSeat != nullptr && pSeat->bAlive && pSeat->bLinkUp)
        pSeat->downstream.push_back(record);
}

// Only marks the seat; its queues are left as they are.
void CArrivalExplorer::OnRelayDrop(int nPeer)
{
    if (CExplorerSeat* pSeat = SeatOfPeer(nPeer))
        pSeat->bRelayHolds = false;
}

void CArrivalExplorer::TakeDownstream(CExplorerSeat& seat)
{
    const std::vector<BYTE> record = std::move(seat.downstream.front());
    seat.downstream.pop_front();
    // The record's kind is at offset 4 and its body starts at offset 5; anything shorter is
    // dropped. Kinds other than Welcome, Roster and Data are ignored.
    if (record.size() < 5)
        return;
    const BYTE kind = record[4];
    CRecordParser in(record.data() + 5, static_cast<int>(record.size()) - 5);
    // As the session layer takes a roster: at once for its sends and
    // counts, for its lists once the messages before it are handed over.
    const auto takeRoster = [&seat](const CSessionRoster& roster)
    {
        // The latest roster drives sends, counts, sender names and the team group id at once.
        seat.roster = roster;
        for (const CSessionRoster::Player& player : roster.players)
            seat.named[player.id % CMessage::kSenderStampLimit] = player.name;
        const CSessionRoster::Group* pTeam = roster.FindGroup(CString(seat.bEnemy ? kEnemyTeam : kFriendTeam));
        seat.nTeamGroup = pTeam != nullptr ? pTeam->id : 0;
        // The read roster may change only in order with messages. With nothing queued it changes
        // now; after a roster marker the marker is replaced, so the latest roster wins; after a
        // message a new marker is queued. For example, with [message A] queued, R1 gives [A, R1],
        // R2 then gives [A, R2], and readRoster becomes R2 only once A is handed on.
        if (seat.received.empty())
        {
            seat.readRoster = roster;
            seat.bRosterNews = true;
        }
        else if (seat.received.back().bRoster)
            seat.received.back().roster = roster;
        else
        {
            CExplorerSeat::SReceived marker;
            marker.bRoster = true;
            marker.roster = roster;
            seat.received.push_back(std::move(marker));
        }
    };
    CSessionRoster roster;
    if (kind == Welcome)
    {
        // A Welcome carries the seat's own player id before the roster; ListFromRoster uses that
        // id to leave the seat out.
        seat.nId = in.U32();
        if (in.Roster(roster))
            takeRoster(roster);
    }
    else if (kind == SessionRecord::Roster)
    {
        if (in.Roster(roster))
            takeRoster(roster);
    }
    else if (kind == Data)
    {
        const DWORD nSender = in.U32();
        int nSize = 0;
        const BYTE* pBytes = in.Rest(nSize);
        // Only a payload that is one whole frame is queued; anything else, or a record that parses
        // short, is dropped.
        if (in.Ok() && CMessage::WholeFrameType(pBytes, nSize) != 0)
        {
            CExplorerSeat::SReceived message;
            message.nSender = nSender;
            message.bytes.assign(pBytes, pBytes + nSize);
            seat.received.push_back(std::move(message));
        }
    }
}

void CArrivalExplorer::TakeReceived(CExplorerSeat& seat)
{
    CExplorerSeat::SReceived front = std::move(seat.received.front());
    seat.received.pop_front();
    // A roster marker only replaces the read roster and raises the news flag, so the next pass
    // sees it.
    if (front.bRoster)
    {
        seat.readRoster = std::move(front.roster);
        seat.bRosterNews = true;
        return;
    }
    // The sender's stamp is written into the frame before it joins the ring, so the reader learns
    // who sent it from the bytes.
    CMessage::StampSender(front.bytes.data(), static_cast<int>(front.bytes.size()), front.nSender);
    seat.ring.insert(seat.ring.end(), front.bytes.begin(), front.bytes.end());
}

void CArrivalExplorer::RelayReads(CExplorerSeat& seat)
{
    const CExplorerSeat::SUpstream record = std::move(seat.upstream.front());
    seat.upstream.pop_front();
    // The closed marker ends the peer at the relay. The seat also stops counting as held, even
    // before the relay's own drop call.
    if (record.bClosed)
    {
        m_pRelay->OnClosed(seat.nPeer);
        seat.bRelayHolds = false;
        return;
    }
    m_pRelay->OnBytes(seat.nPeer, record.bytes.data(), static_cast<int>(record.bytes.size()));
}

// The seat's index is its position in m_seats, so a player who joins again gets a higher index
// than his earlier copies.
CExplorerSeat& CArrivalExplorer::Seat(const std::string& strName, bool bEnemySide)
{
    m_seats.push_back(std::make_unique<CExplorerSeat>(*this, static_cast<int>(m_seats.size()), strName, bEnemySide));
    CExplorerSeat& seat = *m_seats.back();
    seat.nPeer = m_nNextPeer++;
    std::unique_ptr<CMessage> pLayer =
        CMessage::Create(std::make_unique<CExplorerLink>(*this, seat), CMessage::kSessionLink);
    pLayer->Open(0);
    seat.session.AttachMessageLayer(std::move(pLayer), CMultiplayerSession::kDirectConnection);
    // The hello and the team's group go to the relay at once: the player
    // is seated when his copy first runs.
    m_pRelay->OnConnected(seat.nPeer);
    CRecordWriter out;
    const std::vector<BYTE>& hello =
        out.Begin(Hello).Bytes(kSessionAppId, kAppIdSize).Text(CString()).Text(CString(strName.c_str())).Finish();
    m_pRelay->OnBytes(seat.nPeer, hello.data(), static_cast<int>(hello.size()));
    while (!seat.downstream.empty())
        TakeDownstream(seat);
    const CString strTeam = bEnemySide ? kEnemyTeam : kFriendTeam;
    // Only the first seat of a side creates the side's group; later ones find it in the roster and
    // join it.
    if (seat.roster.FindGroup(strTeam) == nullptr)
    {
        const std::vector<BYTE>& create = out.Begin(CreateGroup).Text(strTeam).Finish();
        m_pRelay->OnBytes(seat.nPeer, create.data(), static_cast<int>(create.size()));
        while (!seat.downstream.empty())
            TakeDownstream(seat);
    }
    const std::vector<BYTE>& join = out.Begin(JoinGroup).U32(seat.roster.FindGroup(strTeam)->id).Finish();
    m_pRelay->OnBytes(seat.nPeer, join.data(), static_cast<int>(join.size()));
    return seat;
}

// Counts every seat ever made, including those that left or crashed, so one start anywhere blocks
// joining again for the rest of the run.
bool CArrivalExplorer::AnyClockRan() const
{
    for (const auto& pSeat : m_seats)
    {
        if (pSeat->nClockStarts > 0)
            return true;
    }
    return false;
}

// The previous active seat is restored, so steps run inside a box's wait give boxes to the right
// copy and the box's copy is active again afterwards.
void CArrivalExplorer::RunAs(CExplorerSeat& seat, const std::function<void()>& f)
{
    CExplorerSeat* pBefore = m_pActive;
    m_pActive = &seat;
    f();
    m_pActive = pBefore;
}

void CArrivalExplorer::NoteClockStart(CExplorerSeat& seat, const std::string& strAsker)
{
    ++seat.nClockStarts;
    // "Able#2" means the start of Able's second ask. An asker who never pressed Time/Start is
    // counted as 0, as in "Able (no question)#0".
    seat.strStartedBy = strAsker + "#" + std::to_string(m_asks[strAsker]);
    Note(seat.name + "'s clock starts (the start " + seat.strStartedBy + ")");
    // A second start on one seat fails at once, without waiting for a quiet point.
    if (seat.nClockStarts > 1)
        Fail("(1) one go: " + seat.name + "'s clock started a second time");
}

void CArrivalExplorer::EndStartWaitIfSettled(CExplorerSeat& seat)
{
    // The checks run in order: a mission end gives the wait up, all answers settle it, and a lost
    // opponent gives it up. If none holds, the wait stays open for a later pass.
    if (!seat.bStartWait)
        return;
    CMultiplayerSession& session = seat.session;
    // The application gives the wait up once the mission's end is
    // scheduled (a surrender or a result came instead of the answer).
    if (MissionEnded(seat))
    {
        seat.bStartWait = false;
        session.EndStartWait();
        return;
    }
    if (session.m_bAllAnswered)
    {
        seat.bStartWait = false;
        session.m_bOtherAskedFirst = FALSE;
        // The clock starts only on an agreed answer and only if it is not running yet. A refusal
        // just ends the wait with the clock standing.
        if (session.m_bAnswerAgreed && !seat.host.m_bClockRunning)
        {
            seat.host.m_bClockRunning = TRUE;
            NoteClockStart(seat, seat.name);
        }
        return;
    }
    if (!session.IsOpponentConnected())
    {
        // The application's wait gives up on a link that is gone.
        seat.bStartWait = false;
        session.EndStartWait();
    }
}

void CArrivalExplorer::RunPass(CExplorerSeat& seat)
{
    // The news flag is cleared before the pass, so a roster taken during it raises the flag again
    // for the next pass.
    seat.bRosterNews = false;
    RunAs(seat,
          [&]
          {
              seat.session.ProcessMessages();
              EndStartWaitIfSettled(seat);
              EndSurrenderWaitIfSettled(seat);
              EndJoinWaitIfSettled(seat);
          });
}

void CArrivalExplorer::PressTimeStart(CExplorerSeat& seat)
{
    RunAs(seat,
          [&]
          {
              CMultiplayerSession& session = seat.session;
              // This branch never asks the others or touches m_asks; the clock starts at once.
              if (session.m_bOtherAskedFirst)
              {
                  // The start of an older program's request this player
                  // concurred with: no question, the clock runs.
                  session.m_bOtherAskedFirst = FALSE;
                  seat.host.m_bClockRunning = TRUE;
                  NoteClockStart(seat, seat.name + " (no question)");
                  return;
              }
              // The ask is counted before the wait begins, so a start caused by this ask is
              // credited with its number.
              ++m_asks[seat.name];
              session.BeginWaitForPlayers();
              seat.bStartWait = true;
              // The answers may already be settled, so the wait is checked at once rather than
              // left for the next pass.
              EndStartWaitIfSettled(seat);
          });
}

int CArrivalExplorer::ShowBox(const CString& strText, const CString& strCaption, UINT nType)
{
    if (m_pActive == nullptr)
    {
        Fail("a box outside any copy: " + OneLine(strText));
        return IDNO;
    }
    // The box lives on this stack frame, and m_boxes keeps a pointer to it only until it is
    // answered and popped.
    SBox box{m_pActive, strCaption.GetString(), OneLine(strText), nType};
    CExplorerSeat* pSeat = m_pActive;
    ++pSeat->nOpenBoxes;
    m_boxes.push_back(&box);
    Note(pSeat->name + " sees \"" + box.strCaption + ": " + box.strText + "\"");
    // Other steps run while the box is open. They can open boxes of their own, and only the
    // innermost box is answerable. When Step gives up, because the run failed, hit its step limit
    // or had nothing enabled, a Yes/No box is answered No and any other box OK.
    while (box.nAnswer == 0)
    {
        m_pActive = nullptr;
        if (!Step())
            box.nAnswer = (nType & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    }
    m_boxes.pop_back();
    --pSeat->nOpenBoxes;
    m_pActive = pSeat;
    return box.nAnswer;
}

bool CArrivalExplorer::PassWanted(CExplorerSeat& seat)
{
    // A crashed copy or one without a message layer never runs a pass.
    if (!seat.bAlive || seat.session.GetMessageLayer() == nullptr)
        return false;
    if (!seat.ring.empty() || seat.bRosterNews || seat.session.HasWaitingMessages())
        return true;
    // The loss is there to be found.
    return seat.received.empty() && (!seat.bLinkUp || seat.roster.CountLive() < 2);
}

bool CArrivalExplorer::Step()
{
    if (!m_result.bPassed)
        return false;
    // The limit turns a schedule that never goes quiet into a failure instead of an endless loop.
    if (m_nSteps >= m_options.nMaxSteps)
    {
        Fail("no quiet end after " + std::to_string(m_nSteps) + " steps");
        return false;
    }
    struct SChoice
    {
        const SStep* pStep;
        CExplorerSeat* pSeat;
        int nVariant;
    };
    // Every enabled step, seat and variant is one choice carrying its step's weight. For example,
    // relay reads (3) and the two answer variants (4 each) give a total of 11; a pick of 5 passes
    // relay reads (5-3=2), and since 2 < 4 it lands on the Yes answer. Action steps take part only
    // in the action phase, and a weight of zero or less removes a step.
    std::vector<SChoice> choices;
    int nTotal = 0;
    for (const SStep& step : m_steps)
    {
        if ((step.bAction && !InActionPhase()) || step.nWeight <= 0)
            continue;
        for (auto& pSeat : m_seats)
        {
            if (!step.enabled(*this, *pSeat))
                continue;
            for (int v = 0; v < step.nVariants; ++v)
            {
                choices.push_back({&step, pSeat.get(), v});
                nTotal += step.nWeight;
            }
        }
    }
    if (choices.empty())
        return false;
    int nPick = static_cast<int>(m_random() % static_cast<std::uint64_t>(nTotal));
    size_t i = 0;
    while (nPick >= choices[i].pStep->nWeight)
        nPick -= choices[i++].pStep->nWeight;
    ++m_nSteps;
    choices[i].pStep->run(*this, *choices[i].pSeat, choices[i].nVariant);
    return true;
}

bool CArrivalExplorer::NothingPending()
{
    // A box that is still open means a copy is blocked in ShowBox, so the run is never quiet then.
    if (!m_boxes.empty())
        return false;
    for (auto& pSeat : m_seats)
    {
        // Ring bytes of a living seat count through PassWanted.
        if (!pSeat->upstream.empty() || !pSeat->downstream.empty() || !pSeat->received.empty() ||
            PassWanted(*pSeat))
            return false;
    }
    return true;
}

void CArrivalExplorer::CheckInvariants()
{
    // Only the first broken invariant is reported, since Fail keeps only the first failure anyway.
    for (const SInvariant& invariant : m_invariants)
    {
        const std::string strWhy = invariant.check(*this);
        if (!strWhy.empty())
        {
            Fail(std::string(invariant.name) + ": " + strWhy);
            return;
        }
    }
}

CArrivalExplorer::SResult CArrivalExplorer::Run()
{
    // Each schedule weighs the steps its own way (a player who never
    // quits, a relay that reads slowly, boxes answered late), so that the
    // seeds together reach orders no one weighting makes likely.
    static const int kHopWeights[] = {1, 3, 8};
    // An action weight of 0 takes that action out of this schedule entirely.
    static const int kActionWeights[] = {0, 1, 2, 5};
    for (SStep& step : m_steps)
    {
        // Each step's weight is multiplied once per run by a factor drawn from its kind's table,
        // so the same steps weigh differently from seed to seed.
        step.nWeight *= step.bAction ? kActionWeights[m_random() % std::size(kActionWeights)]
                                    : kHopWeights[m_random() % std::size(kHopWeights)];
    }
    // The action budget is rescaled per schedule: 10 becomes 5 plus a draw below 30, so from 5 to
    // 34.
    m_options.nActionSteps = static_cast<int>(m_options.nActionSteps / 2 + m_random() % (m_options.nActionSteps * 3));
    // Even indexes are friends and odd indexes enemies.
    for (int i = 0; i < m_options.nCopies; ++i)
        Seat(kNames[i], i % 2 == 1);
    // The captains are the first of each side; the others know theirs.
    for (auto& pSeat : m_seats)
    {
        const std::string strCaptain = kNames[pSeat->bEnemy ? 1 : 0];
        pSeat->session.m_bTeamCaptain = pSeat->name == strCaptain ? TRUE : FALSE;
        pSeat->session.m_strCaptainName = strCaptain.c_str();
    }
    // Every copy takes the roster the others' seats made before play.
    for (auto& pSeat : m_seats)
    {
        // Each seat first drains the join answers Seat left queued, then runs one pass so its
        // session takes the roster.
        while (!pSeat->downstream.empty())
            TakeDownstream(*pSeat);
        RunPass(*pSeat);
    }
    // Invariants are checked only at quiet points, where every message has arrived and every box
    // is answered.
    while (Step())
    {
        if (NothingPending())
            CheckInvariants();
    }
    // The loop also ends when no step is enabled; a passed run that ends with work still queued
    // fails here.
    if (m_result.bPassed && !NothingPending())
        Fail("steps left that none could take");
    return m_result;
}

// ---- The steps ----

std::vector<CArrivalExplorer::SStep> CArrivalExplorer::DefaultSteps()
{
    std::vector<SStep> steps;
    // The hops of a message.
    steps.push_back({"relay reads", 3, false, [](CArrivalExplorer&, CExplorerSeat& s) { return !s.upstream.empty(); },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         e.Note("the relay reads " + s.name + "'s next record" +
                                (s.upstream.front().bClosed ? " (his connection's end)" : ""));
                         e.RelayReads(s);
                     }});
    steps.push_back({"network takes", 3, false,
                     [](CArrivalExplorer&, CExplorerSeat& s) { return s.bAlive && !s.downstream.empty(); },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         const BYTE kind = s.downstream.front().size() > 4 ? s.downstream.front()[4] : 0;
                         e.Note(s.name + "'s network takes " +
                                (kind == Data ? std::string("a message")
                                              : kind == SessionRecord::Roster ? std::string("a roster") : "a record"));
                         e.TakeDownstream(s);
                     }});
    // The hand-over from the received queue to the ring is a separate step, so other steps can run
    // between a message's arrival and its reading.
    steps.push_back({"receive thread moves", 3, false,
                     [](CArrivalExplorer&, CExplorerSeat& s) { return s.bAlive && !s.received.empty(); },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         const CExplorerSeat::SReceived& front = s.received.front();
                         if (front.bRoster)
                             e.Note(s.name + "'s receive thread hands on a roster");
                         else
                             e.Note(s.name + "'s receive thread moves type " +
                                    std::to_string(CMessage::WholeFrameType(front.bytes.data(),
                                                                             static_cast<int>(front.bytes.size()))) +
                                    " from " + std::string(s.named[front.nSender].GetString()));
                         e.TakeReceived(s);
                     }});
    // Runs the copy's message processing whenever PassWanted finds work for it.
    steps.push_back({"pass", 3, false, [](CArrivalExplorer& e, CExplorerSeat& s) { return e.PassWanted(s); },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         e.Note(s.name + " runs a pass");
                         e.RunPass(s);
                     }});
    // The innermost box is answered, Yes or No (an OK box by either).
    steps.push_back(
        {"answer", 4, false,
         [](CArrivalExplorer& e, CExplorerSeat& s) { return !e.Boxes().empty() && e.Boxes().back()->pSeat == &s; },
         [](CArrivalExplorer& e, CExplorerSeat& s, int nVariant)
         {
             SBox& box = *e.Boxes().back();
             if ((box.nType & MB_TYPEMASK) == MB_YESNO)
                 box.nAnswer = nVariant == 0 ? IDYES : IDNO;
             else
                 box.nAnswer = IDOK;
             e.Note(s.name + " answers \"" + box.strCaption + "\" " +
                    (box.nAnswer == IDYES ? "Yes" : box.nAnswer == IDNO ? "No" : "OK"));
             e.NoteJoinAnswer(s, box);
         },
         2});
    // The players' actions.
    const auto idle = [](CArrivalExplorer&, CExplorerSeat& s) { return IsPresent(s) && s.nOpenBoxes == 0; };
    steps.push_back({"asks to start", 2, true,
                     [idle](CArrivalExplorer& e, CExplorerSeat& s)
                     {
                         // A mission that ended has no clock to start.
                         return idle(e, s) && !s.host.m_bClockRunning && !s.bStartWait && !s.bSurrenderAsked &&
                                !s.session.IsAwaitingGo() && s.session.m_pLink != nullptr && !MissionEnded(s);
                     },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         e.Note(s.name + " asks to start");
                         e.PressTimeStart(s);
                     }});
    // Unlike the other actions, quitting needs neither a seat nor the relay's hold, only a living
    // program with a link and a layer.
    steps.push_back({"quits", 2, true,
                     [](CArrivalExplorer&, CExplorerSeat& s)
                     { return s.bAlive && s.bLinkUp && s.nOpenBoxes == 0 && s.session.GetMessageLayer() != nullptr; },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         // Quit Mission and the window's close alike: the
                         // leaving is said, and the session goes with the
                         // mission (the start menu opens without it).
                         e.Note(s.name + " quits");
                         e.RunAs(s,
                                 [&]
                                 {
                                     // An open start wait is ended before leaving, so no wait
                                     // outlives the session.
                                     if (s.bStartWait)
                                         s.session.EndStartWait();
                                     s.bStartWait = false;
                                     s.session.LeaveGame();
                                     s.session.AbortConnection();
                                 });
                     }});
    steps.push_back({"crashes", 1, true, [](CArrivalExplorer&, CExplorerSeat& s) { return s.bAlive && s.bLinkUp; },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         e.Note(s.name + "'s program dies");
                         // Everything the program held is lost, its ring included. The closed
                         // marker is queued for the relay to read in its own step, so the relay
                         // learns of the crash late.
                         s.bAlive = false;
                         s.bLinkUp = false;
                         s.upstream.push_back({{}, true});
                         s.downstream.clear();
                         s.received.clear();
                         s.ring.clear();
                     }});
    steps.push_back({"cuts his link", 1, true,
                     [](CArrivalExplorer&, CExplorerSeat& s) { return IsPresent(s); },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         e.Note(s.name + "'s link is cut");
                         // The program lives on and keeps its ring, so it can still read what came
                         // before and then find the loss.
                         s.bLinkUp = false;
                         s.upstream.push_back({{}, true});
                         s.downstream.clear();
                         s.received.clear();
                     }});
    steps.push_back({"joins again", 1, true,
                     [](CArrivalExplorer& e, CExplorerSeat& s)
                     {
                         // Joining again needs an earlier seat that the relay no longer holds and
                         // that no longer plays, no clock started and no end told anywhere, and
                         // fewer than nCopies + 2 seats in all, which allows two new copies per
                         // run.
                         if (IsPresent(s) || !s.bSeated || s.bRelayHolds || e.AnyClockRan() || e.AnyEndTold() ||
                             e.Seats().size() >= static_cast<size_t>(e.m_options.nCopies + 2))
                             return false;
                         // His latest copy only, and none of his name plays.
                         for (auto& pOther : e.Seats())
                         {
                             // Only the newest copy of a name may join again, so one departed
                             // player gives at most one new seat.
                             if (pOther->name == s.name && pOther->index > s.index)
                                 return false;
                         }
                         return true;
                     },
                     [](CArrivalExplorer& e, CExplorerSeat& s, int)
                     {
                         e.Note(s.name + " joins again under his name");
                         const std::string strName = s.name;
                         const bool bEnemy = s.bEnemy;
                         // He learns his captain as a join's acceptance
                         // tells it: the one his side's present copies know.
                         CString strCaptain;
                         // The first present copy on his side supplies the captain. With none
                         // present he becomes his own captain.
                         for (auto& pOther : e.Seats())
                         {
                             if (IsPresent(*pOther) && pOther->bEnemy == bEnemy && strCaptain.IsEmpty())
                                 strCaptain = pOther->session.GetSideCaptain();
                         }
                         // Seat makes a new copy with a new peer; the old seat stays in m_seats,
                         // so its index and history remain.
                         CExplorerSeat& seat = e.Seat(strName, bEnemy);
                         seat.session.m_strCaptainName = strCaptain.IsEmpty() ? CString(strName.c_str()) : strCaptain;
                         seat.session.m_bTeamCaptain = seat.session.m_strCaptainName == strName.c_str() ? TRUE : FALSE;
                         // One pass at once takes the roster his join brought, as the first passes
                         // in Run do for the first seats.
                         e.RunPass(seat);
                     }});
    AddEndAndJoinSteps(steps);
    return steps;
}

// ---- The invariants ----

std::vector<CArrivalExplorer::SInvariant> CArrivalExplorer::DefaultInvariants()
{
    std::vector<SInvariant> invariants;
    invariants.push_back(
        {"(1) one go",
         [](CArrivalExplorer& e)
         {
             // Among present copies the clocks must all run or all stand; absent copies are not
             // counted.
             std::vector<std::string> running;
             std::vector<std::string> standing;
             for (auto& pSeat : e.Seats())
             {
                 if (!IsPresent(*pSeat))
                     continue;
                 if (pSeat->host.m_bClockRunning)
                 {
                     running.push_back(pSeat->name + " (" + pSeat->strStartedBy + ")");
                 }
                 else
                     standing.push_back(pSeat->name);
             }
             if (!running.empty() && !standing.empty())
                 return "clocks run on " + Joined(running) + " and stand on " + Joined(standing);
             return std::string();
         }});
    invariants.push_back(
        {"(2) no wait left open",
         [](CArrivalExplorer& e)
         {
             for (auto& pSeat : e.Seats())
             {
                 if (!IsPresent(*pSeat))
                     continue;
                 const CMultiplayerSession& session = pSeat->session;
                 std::vector<std::string> awaited;
                 for (int i = 0; i < session.m_astrWaiting.GetSize(); ++i)
                     awaited.push_back(session.m_astrWaiting[i].GetString());
                 // Any open wait at a quiet point has no answer left to come, so it would stay
                 // open. A refused surrender is allowed to remain.
                 if (session.m_bWaiting || pSeat->bStartWait)
                     return pSeat->name + " still waits for answers to his start from " + Joined(awaited);
                 if (session.IsAwaitingGo())
                     return pSeat->name + " still waits for a go";
                 if (session.m_bSurrenderWait && !session.m_bSurrenderRefused)
                     return pSeat->name + " still waits for answers to his surrender from " + Joined(awaited);
                 if (session.IsJoinAwaited())
                     return pSeat->name + " still waits for the answer to his join";
             }
             return std::string();
         }});
    invariants.push_back(EndInvariant());
    invariants.push_back(
        {"(4) one roster",
         [](CArrivalExplorer& e)
         {
             // Who plays, by side, as the seats are.
             std::set<std::string> side[2];
             // The truth is taken from the seats: present copies by side.
             for (auto& pSeat : e.Seats())
             {
                 if (IsPresent(*pSeat))
                     side[pSeat->bEnemy ? 1 : 0].insert(pSeat->name);
             }
             std::map<int, std::string> captains;
             for (auto& pSeat : e.Seats())
             {
                 if (!IsPresent(*pSeat))
                     continue;
                 const int nOwn = pSeat->bEnemy ? 1 : 0;
                 CStringArray all;
                 CStringArray team;
                 // Who plays sits on a side: a joiner not yet seated is in
                 // the session only.
                 ListFromRoster(*pSeat, all, kTeamed);
                 ListFromRoster(*pSeat, team, kTeam);
                 std::set<std::string> seen[2];
                 seen[nOwn].insert(pSeat->name);
                 for (int i = 0; i < all.GetSize(); ++i)
                 {
                     if (!Listed(pSeat->session.m_astrDeparted, all[i]))
                         seen[Listed(team, all[i]) ? nOwn : 1 - nOwn].insert(all[i].GetString());
                 }
                 for (int s = 0; s < 2; ++s)
                 {
                     if (seen[s] != side[s])
                         return pSeat->name + " lists " +
                                Joined(std::vector<std::string>(seen[s].begin(), seen[s].end())) + " on side " +
                                std::to_string(s) + " where " +
                                Joined(std::vector<std::string>(side[s].begin(), side[s].end())) + " play";
                 }
                 // Each copy's captain must play on its side, and every copy of a side must name
                 // the same captain.
                 const std::string strCaptain = pSeat->session.GetSideCaptain().GetString();
                 if (side[nOwn].count(strCaptain) == 0)
                     return pSeat->name + "'s captain " + strCaptain + " does not play";
                 if (captains.count(nOwn) != 0 && captains[nOwn] != strCaptain)
                     return pSeat->name + "'s captain is " + strCaptain + ", another's " + captains[nOwn];
                 captains[nOwn] = strCaptain;
             }
             return std::string();
         }});
    invariants.push_back(JoinInvariant());
    return invariants;
}
