// A team game of three or four real copies, each the whole application in
// a process of its own on a demo install of its own, every prompt answered
// by its script, and the arena lobby as a process beside them. alice hosts
// through Network... (her copy serves the session and its relay) and
// captains the friendly side; bob joins her and captains the enemy; carol
// joins alice's side in deployment, and in a game of four dave joins bob's.
// Each captain passes his company to his team-mate. Then one player goes,
// by one road of a table: File/Quit Mission in deployment before the first
// start or with the clock stopped after it, his program closed through its
// window, his process killed, or his link cut between his copy and the
// relay; the gone player a team-mate, a captain (whose team-mate is his
// heir) or the last opponent. In one row alice holds her start warning up
// while the team-mate goes, and reads the going only once it is answered.
//
// For each row, every copy that stays shows its box ("Player Left", the
// heir "Units Received", or "All opponents have exitted KDR." when the last
// opponent went); a start asked after the going awaits nobody who went and
// runs every clock that stays, and a stop stops them; every unit of a side
// still playing is owned by exactly one copy that stays, and a unit the
// heir took over, destroyed on his copy, is destroyed on every other; the
// game saved by alice and by every copy that agrees holds, on every copy,
// the same owner for every unit.
//
// The test's own process is the referee: it plays no part, starts the
// players, speaks to them through their standard input and reads what they
// tell on their standard output.

#include "MultiplayerProcessSupport.h"

#include "app/GameClock.h"
#include "app/KDRDoc.h"
#include "app/KDRCommandIds.h"
#include "app/SaveGameDlg.h"
#include "hierarchy/TaskOrg.h"
#include "net/PlaySession.h"
#include "platform/ui/Frame.h"
#include "view/KDRView.h"

#include "support/ThrottledRelay.h"

#include <QTimer>

#include <regex>
#include <thread>

using namespace multiplayer_process;

namespace
{
constexpr const char* kSeatVariable = "KDR_TEST_SEAT";
constexpr const char* kAddressVariable = "KDR_TEST_HOST_ADDRESS";
constexpr const char* kSaveName = "leaving";
// How long a player's copy plays its part at most: the referee ends it
// long before.
constexpr int kPlayMs = 10 * 60 * 1000;
// The cut link carries as fast as loopback does until it is cut.
constexpr long long kUnthrottledBytesPerSecond = 1LL << 30;

enum class ERoad
{
    QuitMission,  // File/Quit Mission
    Close,        // the program's window closed
    Killed,       // the process killed
    LinkCut       // the link between his copy and the relay cut
};

enum class EGone
{
    TeamMate,     // carol
    Captain,      // bob, with dave his heir
    LastOpponent  // bob, the only player of his side
};

struct SRow
{
    const char* name;
    int nCopies;
    EGone gone;
    ERoad road;
    bool bStopped;  // the clock has run and stands again; else deployment before the first start
    bool bHeldBox;  // alice holds her start warning up while he goes
};

constexpr SRow kRows[] = {
    {"QuitInDeploymentTeamMateOfThree", 3, EGone::TeamMate, ERoad::QuitMission, false, false},
    {"QuitWithTheClockStoppedCaptainOfFour", 4, EGone::Captain, ERoad::QuitMission, true, false},
    {"ClosedInDeploymentTeamMateOfThree", 3, EGone::TeamMate, ERoad::Close, false, false},
    {"KilledWithTheClockStoppedLastOpponentOfThree", 3, EGone::LastOpponent, ERoad::Killed, true, false},
    {"KilledInDeploymentCaptainOfFour", 4, EGone::Captain, ERoad::Killed, false, false},
    {"CutWithTheClockStoppedTeamMateOfFour", 4, EGone::TeamMate, ERoad::LinkCut, true, false},
    {"CutInDeploymentLastOpponentOfThree", 3, EGone::LastOpponent, ERoad::LinkCut, false, false},
    {"ClosedWhileTheCaptainHoldsHisStartWarningOfFour", 4, EGone::TeamMate, ERoad::Close, false, true},
};

struct SSeat
{
    const char* name;
    bool bEnemy;
    bool bCaptain;
    const char* company;  // what a captain passes to his team-mate
};

constexpr SSeat kSeats[] = {
    {"alice", false, true, "A Company"},
    {"bob", true, true, "Saddle Company"},
    {"carol", false, false, ""},
    {"dave", true, false, ""},
};

const SSeat& SeatOf(const std::string& name)
{
    for (const SSeat& seat : kSeats)
    {
        if (name == seat.name)
            return seat;
    }
    return kSeats[0];
}

const char* GoneOf(const SRow& row) { return row.gone == EGone::TeamMate ? "carol" : "bob"; }

// Who takes over what the gone player commanded: his captain, a captain's
// team-mate; nobody when his side has gone.
const char* HeirOf(const SRow& row)
{
    switch (row.gone)
    {
    case EGone::TeamMate: return "alice";
    case EGone::Captain: return "dave";
    case EGone::LastOpponent: return "";
    }
    return "";
}

std::vector<std::string> SeatsOf(const SRow& row)
{
    std::vector<std::string> seats{"alice", "bob", "carol"};
    if (row.nCopies == 4)
        seats.push_back("dave");
    return seats;
}

// A unit as every copy names it: its first address (index, kind, and group
// where the kind has groups), as SideState names it.
std::string UnitName(const CGlobalMap& map, int nIndex, int nArray, int nKind)
{
    const CGlobalIndex* pEntry = map.FindByCurrent(nIndex, nArray, nKind);
    if (pEntry == nullptr)
        return "?" + std::to_string(nKind) + "." + std::to_string(nArray) + "." + std::to_string(nIndex);
    return std::to_string(pEntry->m_nFirstIndex) + "." + std::to_string(pEntry->m_nFirstKind) + "." +
           std::to_string(pEntry->m_nFirstKind == 0 ? 0 : pEntry->m_nFirstGroup);
}

// What a copy holds: its own units, those it holds for a team-mate, those
// of the other side, and the destroyed among all of them.
struct SHeld
{
    std::set<std::string> own;
    std::set<std::string> held;
    std::set<std::string> other;
    std::set<std::string> dead;
};

SHeld HeldBy(CKDRUnits* pUnits)
{
    SHeld held;
    const CGlobalMap* pMap = pUnits != nullptr ? pUnits->GetGlobalMap() : nullptr;
    if (pMap == nullptr)
        return held;
    std::set<std::string>* const apSets[] = {&held.own, &held.other, &held.held};
    for (int nKind = 0; nKind < 3; ++nKind)
    {
        ForEachUnitOfKind(*pUnits, nKind,
                          [&](const CUnit& unit, int i, int a)
                          {
                              const std::string name = UnitName(*pMap, i, a, nKind);
                              apSets[nKind]->insert(name);
                              if (unit.m_bDestroyed)
                                  held.dead.insert(name);
                          });
    }
    return held;
}

SHeld HeldBy(CKDRApp& app)
{
    CKDRDoc* pDoc = app.GetActiveDocument();
    return HeldBy(pDoc != nullptr ? pDoc->GetUnits() : nullptr);
}

// What a network saved game holds: its units as the copy that saved it
// held them, named by the map of the file's network part.
std::optional<SHeld> HeldInFile(const std::string& path)
{
    CKDRDoc scratch;
    CFile file;
    if (!file.Open(CString(path.c_str()), CFile::modeRead | CFile::typeBinary))
        return std::nullopt;
    try
    {
        CArchive ar(&file, CArchive::load);
        scratch.SerializeSavedGame(ar);
        CNetworkSaveWords words;
        scratch.SerializeNetworkPart(ar, words);
        if (ar.GetBytesLeft() != 0)
            return std::nullopt;
    }
    catch (const CException&)
    {
        return std::nullopt;
    }
    return HeldBy(scratch.GetUnits());
}

// The side a unit's name gives: 0 friendly, 1 enemy.
int KindOf(const std::string& name)
{
    const size_t dot = name.find('.');
    return dot == std::string::npos ? -1 : std::atoi(name.c_str() + dot + 1);
}

std::string Joined(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

std::set<std::string> Split(const std::string& text)
{
    std::set<std::string> names;
    std::istringstream in(text);
    std::string name;
    while (std::getline(in, name, ','))
    {
        if (!name.empty())
            names.insert(name);
    }
    return names;
}

std::string HeldLine(const SHeld& held)
{
    return "own=" + Joined(held.own) + " held=" + Joined(held.held) + " other=" + Joined(held.other) +
           " dead=" + Joined(held.dead);
}

SHeld ParseHeld(const std::string& line)
{
    SHeld held;
    std::istringstream in(line);
    std::string field;
    while (in >> field)
    {
        const size_t equals = field.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = field.substr(0, equals);
        const std::set<std::string> names = Split(field.substr(equals + 1));
        if (key == "own")
            held.own = names;
        else if (key == "held")
            held.held = names;
        else if (key == "other")
            held.other = names;
        else if (key == "dead")
            held.dead = names;
    }
    return held;
}

// Destroys this copy's own unit of that name as a kill roll does; false
// when this copy owns no such unit.
bool DestroyOwnUnit(CKDRApp& app, const std::string& name)
{
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRUnits* pUnits = pDoc != nullptr ? pDoc->GetUnits() : nullptr;
    const CGlobalMap* pMap = pUnits != nullptr ? pUnits->GetGlobalMap() : nullptr;
    int nArray = 0;
    CUnitArray* pArray = pUnits != nullptr ? pUnits->GetArrayOfKind(0, nArray) : nullptr;
    for (int i = 0; pMap != nullptr && pArray != nullptr && i < pArray->GetSize(); ++i)
    {
        CUnit* pUnit = pArray->GetAt(i);
        if (pUnit != nullptr && UnitName(*pMap, i, 0, 0) == name)
        {
            pUnit->Destroy(i, 0, pUnits, app.GetDatabase());
            return true;
        }
    }
    return false;
}

// The captain passes his company to his one team-mate.
bool PassCompany(CKDRApp& app, const char* company)
{
    CKDRDoc* pDoc = app.GetActiveDocument();
    if (pDoc == nullptr || app.m_pSession == nullptr || !app.m_pSession->ListTeamMates() ||
        app.m_pSession->m_astrTeamMates.GetSize() != 1)
        return false;
    CTaskOrgArray selection;
    selection.m_nSide = 0;
    auto* pCompany = new CHierarchyTaskOrg;
    pCompany->m_strName = company;
    selection.Add(pCompany);
    return pDoc->PassSelectionToPlayer(&selection, 0, TRUE, FALSE, FALSE) != 0;
}

// One line of text for a box's text: its line breaks as " / ".
std::string OneLine(const CString& text)
{
    std::string line = text.GetString();
    std::string flat;
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] == '\r')
            continue;
        flat += line[i] == '\n' ? std::string(" / ") : std::string(1, line[i]);
    }
    return flat;
}

// ---------------------------------------------------------------------------
// A player's part, in his child.

// The road from the start menu into the game: alice hosts, bob joins her
// and both meet in the set-up, a team-mate joins his captain's side.
void ExpectRoadIn(CPlayer& player, const SSeat& seat, const CString& address)
{
    CScriptedUi& ui = player.Ui();
    if (std::string(seat.name) == "alice")
    {
        ExpectServingThroughNetwork(ui);
        ui.ExpectMessage(GetMessageBoxCaption(), "bob requested to start the game.\nDo you concur?", IDYES);
        return;
    }
    ExpectNetworkJoin(ui, address);
    if (std::string(seat.name) == "bob")
    {
        ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                        [](CDialog& setup)
                        {
                            ASSERT_TRUE(PumpUntil([&] { return setup.GetDlgItemText(IDC_SETUP_OPPONENT) == "alice"; }));
                            setup.PressButton(IDOK);
                            EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); })) << "alice never concurred";
                        });
        return;
    }
    ui.ExpectDialog(IDD_FRIEND_FOE, IDCANCEL,
                    [enemy = seat.bEnemy](CDialog& side)
                    { side.PressButton(enemy ? IDC_FRIEND_FOE_ENEMY : IDC_FRIEND_FOE_FRIENDLY); });
}

// The player's copy in the game: it tells every box it shows, its clock's
// every change and what it holds when asked, and does what the referee
// says, each in its own turn of the event loop (a start or a quit runs a
// loop of its own inside it).
void PlaySeat()
{
    const std::string name = qEnvironmentVariable(kSeatVariable).toStdString();
    const SSeat& seat = SeatOf(name);
    CPlayer player(seat.name, qEnvironmentVariable(kLobbyVariable).toStdString(),
                   KilledHostTag(static_cast<long>(::getppid())));
    ASSERT_TRUE(player.Start());
    CRefereeInbox inbox;
    bool bHoldWarning = false;
    CUnorderedMessages& boxes = player.Unordered();
    boxes.Observe(
        [&](const CString& caption, const CString& text)
        {
            Say(name + " box " + caption.GetString() + "|" + OneLine(text));
            if (!bHoldWarning || caption != "Warning!")
                return;
            bHoldWarning = false;
            Say(name + " holds the warning");
            CModalLoopScope modal;
            EXPECT_TRUE(PumpUntil([&] { return inbox.Take("release"); }, kPlayMs));
        });
    // What any copy may be asked while others come and go: each is told
    // and checked by the referee.
    for (const char* caption : {"Request", "KDR Start", "KDR Save", "Warning!"})
        boxes.Answer(caption, IDYES);
    // "This mission is not complete": the results are not looked at.
    boxes.Answer("Question", IDNO);
    for (const char* caption : {"Joined!", "Player Left", "Connection Ended.", "Clock Stopped", "Disconnected!",
                                "DirectPlay Error", "Error!", "Units Received"})
        boxes.Answer(caption, IDOK);
    ExpectRoadIn(player, seat, CString(qEnvironmentVariable(kAddressVariable).toUtf8().constData()));
    ASSERT_EQ(RunStartMenu(player.App()), 1);
    CKDRApp& app = player.App();
    Say(name + " in the mission");

    bool bDone = false;
    bool bRunning = false;
    std::string dead;
    const CMessageBoxDlg* pToldBox = nullptr;
    bool bSaveTold = false;
    const auto later = [](std::function<void()> work) { QTimer::singleShot(0, std::move(work)); };
    QTimer watch;
    QObject::connect(
        &watch, &QTimer::timeout,
        [&]
        {
            if (app.IsClockRunning() != bRunning)
            {
                bRunning = !bRunning;
                Say(name + (bRunning ? " clock running" : " clock stopped"));
            }
            // The modeless boxes (a hand-over's, a clock stopped by
            // another) are told as the modal ones, and closed.
            CKDRDoc* pDoc = app.GetActiveDocument();
            if (pDoc == nullptr || pDoc->m_pMessageBox == nullptr)
                pToldBox = nullptr;
            else if (pDoc->m_pMessageBox != pToldBox)
            {
                pToldBox = pDoc->m_pMessageBox;
                Say(name + " box " + pDoc->m_pMessageBox->m_strCaption.GetString() + "|" +
                    OneLine(pDoc->m_pMessageBox->m_strText));
                pDoc->m_pMessageBox->OnOK();
            }
            const std::string nowDead = Joined(HeldBy(app).dead);
            if (nowDead != dead)
                Say(name + " dead " + (dead = nowDead));
            if (inbox.Take("report"))
                Say(name + " holds " + HeldLine(HeldBy(app)));
            if (inbox.Take("pass"))
                Say(name + (PassCompany(app, seat.company) ? " passed" : " could not pass"));
            if (inbox.Take("start"))
                later([&] { app.GetActiveView()->OnTimeStart(); });
            if (inbox.Take("hold start"))
            {
                bHoldWarning = true;
                later([&] { app.GetActiveView()->OnTimeStart(); });
            }
            if (inbox.Take("stop"))
                app.GetActiveView()->OnTimeStop();
            if (inbox.Take("quit"))
            {
                player.Ui().ExpectDialog(IDD_START_MENU, IDCANCEL,
                                         [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
                later([&] { app.GetMainFrame()->ExecuteCommand(ID_QUIT_MISSION); });
            }
            if (inbox.Take("close"))
                later([&] { app.m_pMainWnd->GetWidget()->close(); });
            if (inbox.Take("save"))
            {
                player.Ui().ExpectDialog(IDD_SAVE_GAME, IDOK,
                                         [](CDialog& dialog) { dialog.SetDlgItemText(IDC_SAVE_NAME, kSaveName); });
                later([&] { app.GetMainFrame()->ExecuteCommand(ID_FILE_SAVE_GAME); });
            }
            if (const std::optional<std::string> unit = inbox.TakeAfter("destroy "))
                Say(name + (DestroyOwnUnit(app, *unit) ? " destroyed " : " owns no unit ") + *unit);
            const std::string saved = std::string(app.m_strSavegameDir.GetString()) + "/demo/" + kSaveName +
                                      (seat.bEnemy ? ".est" : ".set");
            if (!bSaveTold && std::filesystem::exists(saved))
            {
                bSaveTold = true;
                Say(name + " saved " + saved);
            }
            if (app.m_pMainWnd == nullptr || app.IsQuitPosted())
                bDone = true;
        });
    watch.start(20);
    PumpUntil(
        [&]
        {
            if (!bDone)
                IdleOnce(app);
            return bDone;
        },
        kPlayMs);
    Say(name + " left the game");
}

// ---------------------------------------------------------------------------
// The referee's side.

// The players' children and what each has told since a mark.
class CTable
{
public:
    explicit CTable(const std::string& lobby) : m_lobby(lobby) {}

    bool Start(const std::string& name, const std::string& address)
    {
        return m_children[name].Start({{kLobbyVariable, QString::fromStdString(m_lobby)},
                                       {kSeatVariable, QString::fromStdString(name)},
                                       {kAddressVariable, QString::fromStdString(address)}});
    }
    CChildProcess& Child(const std::string& name) { return m_children[name]; }
    void Say(const std::string& name, const std::string& line) { m_children[name].WriteLine(line); }

    // Output from the mark on.
    void Mark()
    {
        for (auto& [name, child] : m_children)
        {
            child.TakeOutput();
            m_marks[name] = child.Output().size();
        }
    }
    std::string Since(const std::string& name)
    {
        CChildProcess& child = m_children[name];
        child.TakeOutput();
        const size_t nMark = m_marks.count(name) ? m_marks[name] : 0;
        return nMark < child.Output().size() ? child.Output().substr(nMark) : std::string();
    }
    // Waits until every named child has told the line since the mark.
    bool WaitForAll(const std::vector<std::string>& names, const std::function<std::string(const std::string&)>& line,
                    int timeoutMs = 4 * kStepMs)
    {
        return PumpUntil(
            [&]
            {
                for (const std::string& name : names)
                {
                    if (Since(name).find(line(name)) == std::string::npos)
                        return false;
                }
                return true;
            },
            timeoutMs);
    }
    // The last line the child told that begins with "<name> <prefix>",
    // after the prefix; asked anew and waited for.
    std::optional<std::string> Ask(const std::string& name, const std::string& question, const std::string& prefix)
    {
        CChildProcess& child = m_children[name];
        child.TakeOutput();
        const size_t nAsked = child.Output().size();
        Say(name, question);
        std::optional<std::string> answer;
        PumpUntil(
            [&]
            {
                child.TakeOutput();
                const std::string told = child.Output().substr(nAsked);
                const size_t at = told.rfind(name + " " + prefix);
                if (at == std::string::npos)
                    return false;
                const size_t end = told.find('\n', at);
                if (end == std::string::npos)
                    return false;
                answer = told.substr(at + name.size() + 1 + prefix.size(), end - at - name.size() - 1 - prefix.size());
                return true;
            });
        return answer;
    }
    std::string Describe()
    {
        std::string text;
        for (auto& [name, child] : m_children)
        {
            child.TakeOutput();
            text += name + ":\n" + OtherLines(child.Output(), name);
        }
        return text;
    }

private:
    std::string m_lobby;
    std::map<std::string, CChildProcess> m_children;
    std::map<std::string, size_t> m_marks;
};

class MultiplayerTeamLeaving : public ::testing::TestWithParam<SRow>
{
};
}  // namespace

TEST_P(MultiplayerTeamLeaving, EveryCopyThatStaysIsToldAwaitsHimNoMoreAndOwnsEveryUnitOnce)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (IsTestChild())
    {
        PlaySeat();
        return;
    }
    const SRow& row = GetParam();
    const std::string gone = GoneOf(row);
    const std::string heir = HeirOf(row);
    const std::vector<std::string> seats = SeatsOf(row);
    std::vector<std::string> stayers;
    for (const std::string& name : seats)
    {
        if (name != gone)
            stayers.push_back(name);
    }
    SKilledHostInstallRemoval removal;
    CLobbyProcess lobby;
    ASSERT_TRUE(lobby.Start());
    CTable table(lobby.Base());

    // alice serves the session; the others join it, the gone player through
    // the forwarder whose cut is his lost network.
    ASSERT_TRUE(table.Start("alice", std::string()));
    ASSERT_TRUE(table.Child("alice").WaitForOutput("alice port ", kOtherProcessMs)) << table.Describe();
    const std::string told = table.Child("alice").Output();
    const int nPort = std::atoi(told.c_str() + told.find("alice port ") + std::strlen("alice port "));
    ASSERT_GT(nPort, 0);
    const std::string address = "127.0.0.1:" + std::to_string(nPort);
    std::optional<CThrottledRelay> forwarder;
    if (row.road == ERoad::LinkCut)
    {
        forwarder.emplace(kUnthrottledBytesPerSecond);
        ASSERT_TRUE(forwarder->Start(address));
    }
    const auto addressOf = [&](const std::string& name)
    { return forwarder && name == gone ? forwarder->Address() : address; };
    const auto line = [](const std::string& text) { return [text](const std::string& name) { return name + text; }; };
    ASSERT_TRUE(table.Start("bob", addressOf("bob")));
    ASSERT_TRUE(table.WaitForAll({"alice", "bob"}, line(" in the mission"), 2 * kOtherProcessMs)) << table.Describe();
    for (const std::string& name : {std::string("carol"), std::string("dave")})
    {
        if (std::find(seats.begin(), seats.end(), name) == seats.end())
            continue;
        table.Mark();
        ASSERT_TRUE(table.Start(name, addressOf(name)));
        ASSERT_TRUE(table.WaitForAll({name}, line(" in the mission"), 2 * kOtherProcessMs)) << table.Describe();
    }

    // Each captain gives his company to his team-mate.
    for (const auto& [captain, mate] : {std::pair<std::string, std::string>{"alice", "carol"}, {"bob", "dave"}})
    {
        if (std::find(seats.begin(), seats.end(), mate) == seats.end())
            continue;
        table.Mark();
        table.Say(captain, "pass");
        ASSERT_TRUE(table.WaitForAll({captain}, line(" passed"))) << table.Describe();
        ASSERT_TRUE(table.WaitForAll({mate}, line(" box Units Received|"))) << table.Describe();
    }
    if (row.bStopped)
    {
        table.Mark();
        table.Say("alice", "start");
        ASSERT_TRUE(table.WaitForAll(seats, line(" clock running"))) << table.Describe();
        table.Say("alice", "stop");
        ASSERT_TRUE(table.WaitForAll(seats, line(" clock stopped"))) << table.Describe();
    }
    const std::optional<std::string> goneHeld = table.Ask(gone, "report", "holds ");
    ASSERT_TRUE(goneHeld.has_value()) << table.Describe();
    const SHeld before = ParseHeld(*goneHeld);
    ASSERT_FALSE(before.own.empty()) << gone << " commands units before he goes";

    // He goes; with alice's warning held up, she reads it only once she has
    // answered it.
    if (row.bHeldBox)
    {
        table.Mark();
        table.Say("alice", "hold start");
        ASSERT_TRUE(table.WaitForAll({"alice"}, line(" holds the warning"))) << table.Describe();
    }
    table.Mark();
    switch (row.road)
    {
    case ERoad::QuitMission: table.Say(gone, "quit"); break;
    case ERoad::Close: table.Say(gone, "close"); break;
    case ERoad::Killed: table.Child(gone).Kill(); break;
    case ERoad::LinkCut: forwarder->Cut(); break;
    }
    if (row.road == ERoad::QuitMission || row.road == ERoad::Close)
    {
        const CChildRun run = table.Child(gone).Finish(4 * kStepMs);
        EXPECT_TRUE(run.Passed()) << gone << " did not leave cleanly: exit code " << run.exitCode << "\n"
                                  << run.output;
    }
    std::vector<std::string> reading = stayers;
    if (row.bHeldBox)
        reading.erase(std::find(reading.begin(), reading.end(), "alice"));
    const auto boxOf = [&](const std::string& name)
    {
        if (row.gone == EGone::LastOpponent)
            return name + " box Connection Ended.|All opponents have exitted KDR.";
        return name + " box Player Left|" + gone + " has exitted KDR.";
    };
    EXPECT_TRUE(table.WaitForAll(reading, boxOf)) << table.Describe();
    if (row.bHeldBox)
    {
        table.Say("alice", "release");
        EXPECT_TRUE(table.WaitForAll({"alice"}, boxOf)) << table.Describe();
    }
    // The heir is told what he was passed: the units' box, or the box of
    // the obstacles or dug positions that came after them and took its
    // place.
    if (!heir.empty())
    {
        const std::regex passed(heir + " box (Units|Obstacles|Holes) Received\\|You have been passed \\w+ by the player, " +
                                gone + "\\.");
        EXPECT_TRUE(PumpUntil([&] { return std::regex_search(table.Since(heir), passed); }, 4 * kStepMs))
            << table.Describe();
    }
    if (row.road == ERoad::LinkCut)
        table.Child(gone).Kill();

    // Nobody waits for him: a start runs every clock that stays (alice's
    // held start is that start), and a stop stops them. When the last
    // opponent went, the clock stood from his going on, and the team may
    // still start it.
    if (row.gone == EGone::LastOpponent)
    {
        for (const std::string& name : stayers)
            EXPECT_EQ(table.Since(name).rfind(" clock running"), std::string::npos) << name;
    }
    if (!row.bHeldBox)
        table.Say("alice", "start");
    EXPECT_TRUE(table.WaitForAll(stayers, line(" clock running"))) << table.Describe();
    table.Say("alice", "stop");
    EXPECT_TRUE(table.WaitForAll(stayers, line(" clock stopped"))) << table.Describe();
    for (const std::string& name : stayers)
    {
        const std::string since = table.Since(name);
        for (const char* lost : {" box Disconnected!|", " box Error!|", " box DirectPlay Error|"})
        {
            EXPECT_EQ(since.find(name + lost), std::string::npos) << name << " lost his link:\n" << since;
        }
        if (row.gone != EGone::LastOpponent)
        {
            EXPECT_EQ(since.find(name + " box Connection Ended.|"), std::string::npos) << since;
        }
    }

    // Every unit of a side still playing has one owner among those who
    // stay; the heir owns what the gone player commanded.
    std::map<std::string, SHeld> held;
    for (const std::string& name : stayers)
    {
        const std::optional<std::string> answer = table.Ask(name, "report", "holds ");
        ASSERT_TRUE(answer.has_value()) << name << "\n" << table.Describe();
        held[name] = ParseHeld(*answer);
    }
    const bool bEnemyGone = row.gone == EGone::LastOpponent;
    std::set<std::string> all;
    for (const std::set<std::string>* pNames : {&held["alice"].own, &held["alice"].held, &held["alice"].other})
    {
        for (const std::string& unit : *pNames)
        {
            if (!(KindOf(unit) == 1 && bEnemyGone))
                all.insert(unit);
        }
    }
    std::map<std::string, std::vector<std::string>> owners;
    for (const std::string& name : stayers)
    {
        for (const std::string& unit : held[name].own)
            owners[unit].push_back(name);
    }
    for (const std::string& unit : all)
    {
        const auto found = owners.find(unit);
        EXPECT_TRUE(found != owners.end() && found->second.size() == 1u)
            << unit << " is owned by " << (found == owners.end() ? 0 : found->second.size()) << " copies";
    }
    for (const auto& [unit, names] : owners)
        EXPECT_EQ(all.count(unit), 1u) << unit << " is owned by " << names.front() << " but not on alice's map";
    for (const std::string& name : stayers)
    {
        for (const std::string& unit : held[name].held)
        {
            const auto found = owners.find(unit);
            EXPECT_TRUE(found != owners.end() && found->second.front() != name)
                << name << " holds " << unit << " for a team-mate who is gone";
        }
    }
    std::string taken;
    if (!heir.empty())
    {
        for (const std::string& unit : before.own)
            EXPECT_EQ(held[heir].own.count(unit), 1u) << gone << "'s " << unit << " is not " << heir << "'s";
        taken = *before.own.begin();
    }
    else
    {
        taken = *held["alice"].own.begin();
    }

    // A unit he left, destroyed on its new owner's copy, is destroyed on
    // every copy that stays.
    const std::string owner = heir.empty() ? "alice" : heir;
    table.Mark();
    table.Say(owner, "destroy " + taken);
    ASSERT_TRUE(table.WaitForAll({owner}, line(" destroyed " + taken))) << table.Describe();
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            for (const std::string& name : stayers)
            {
                const std::string since = table.Since(name);
                const size_t at = since.rfind(name + " dead ");
                if (at == std::string::npos)
                    return false;
                const std::string list = since.substr(at, since.find('\n', at) - at);
                if (list.find(taken) == std::string::npos)
                    return false;
            }
            return true;
        },
        4 * kStepMs))
        << taken << " is not destroyed on every copy\n"
        << table.Describe();
    // alice saves the game, and every copy that stays agrees to save it
    // too: each file names the same owner for every unit of the sides
    // still playing (a team-mate's units held in it are the other
    // stayer's of that side), and what each copy owns in its file is what
    // it owns in play.
    table.Mark();
    table.Say("alice", "save");
    ASSERT_TRUE(table.WaitForAll(stayers, line(" saved "))) << table.Describe();
    std::map<std::string, std::string> ownerInFiles;
    for (const std::string& name : stayers)
    {
        const std::string since = table.Since(name);
        const size_t at = since.find(name + " saved ") + name.size() + std::strlen(" saved ");
        const std::string path = since.substr(at, since.find('\n', at) - at);
        const std::optional<SHeld> file = HeldInFile(path);
        ASSERT_TRUE(file.has_value()) << name << "'s saved game " << path << " could not be read";
        EXPECT_EQ(file->own, held[name].own) << name << "'s saved game holds other units as his than his copy";
        const bool bEnemy = SeatOf(name).bEnemy;
        std::string mate;
        for (const std::string& other : stayers)
        {
            if (other != name && SeatOf(other).bEnemy == bEnemy)
                mate = other;
        }
        for (const auto& [pNames, strOwner] : {std::pair<const std::set<std::string>*, std::string>{&file->own, name},
                                               {&file->held, mate.empty() ? "a player gone" : mate}})
        {
            for (const std::string& unit : *pNames)
            {
                const auto [entry, bNew] = ownerInFiles.emplace(unit, strOwner);
                EXPECT_EQ(entry->second, strOwner) << unit << " is " << entry->second << "'s in one saved game and "
                                                   << strOwner << "'s in " << name << "'s";
            }
        }
        for (const std::string& unit : file->other)
        {
            const auto found = owners.find(unit);
            if (found != owners.end())
            {
                EXPECT_NE(SeatOf(found->second.front()).bEnemy, bEnemy)
                    << name << "'s saved game holds " << unit << " as the other side's";
            }
        }
    }
    for (const std::string& unit : all)
    {
        const auto found = ownerInFiles.find(unit);
        EXPECT_TRUE(found != ownerInFiles.end() && found->second == owners[unit].front())
            << unit << " is " << (found == ownerInFiles.end() ? std::string("nobody") : found->second)
            << "'s in the saved games but " << owners[unit].front() << "'s in play";
    }

    for (const std::string& name : stayers)
    {
        const std::string output = table.Since(name);
        EXPECT_EQ(output.find("Failure"), std::string::npos) << name << ":\n" << output;
        table.Child(name).Kill();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, MultiplayerTeamLeaving, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SRow>& info) { return std::string(info.param.name); });
