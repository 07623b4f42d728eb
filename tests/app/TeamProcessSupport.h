#pragma once
// A team game of three or four game processes on loopback, each the whole
// application on a demo install of its own with every prompt answered by
// its script. alice hosts through Network... and captains the friendly
// side; bob joins her and captains the enemy side; both open the mission
// through Multiplayer Setup. In deployment carol joins alice's side as her
// team-mate (alice is asked, carol told "Joined!"), and in a game of four
// dave joins bob's side. Every joiner reaches alice through a relay of the
// referee's own, so that the bytes each connection carries can be counted.
//
// The test's process is the referee: it runs the lobby and the relays, and
// talks to each copy by lines. A copy, once its mission is open, serves
// these lines from a timer the game loop serves (so that it answers while
// its game waits in a box or a wait of its own):
//   owners              -> "<name> owners <unit>:<kind> ..." (kind 0 its
//                          own, 1 the other side's, 2 a team-mate's; the
//                          unit named by its first triple)
//   clock               -> "<name> clock <game second> running|stopped"
//   boxes               -> "<name> boxes <caption>|<text>" of the game's
//                          own box last shown ("-" when none), then
//                          "|<count>" for each tolerated box, in the order
//                          they were tolerated
//   link                -> "<name> link up|down"
//   admit <player>      -> the player's request to join this copy's team
//                          is answered Yes when it comes
//   record              -> "<name> record <bytes>": the length of the
//                          copy's own units record as it stands
//   pass <company> <mate> -> the company chosen in the unit hierarchy and
//                          passed through Multiplayer/Pass Units:
//                          "<name> pass done <company>" or "<name> pass
//                          failed <why>"
//   start               -> Time/Start, its deployment warning answered Yes
//   concur <asker>      -> the asker's "KDR Start" question, when it comes,
//                          is held open ("<name> asked by <asker>") until
//                          "answer", then answered Yes
//   answer              -> answers the question held open
//   chat <text>         -> a chat line to all
//   save <file>         -> File/Save Game... under that name
//   save-too <saver> <file> -> the saver's question to save too answered Yes
//   tolerate <caption>|<text> -> such a box answered OK and counted
//                          (\n and \r written as backslash escapes)
// and tells, unasked:
//   "<name> running <ns>"        the clock ran for the first time, at that
//                                steady-clock instant
//   "<name> second <s> <ns>"     the clock came to the game second then
//   "<name> stopped <s>"         the clock stood after running
//   "<name> box <caption>|<text>" the game showed a box of its own
//   "<name> game file <file>"    the session's saved game changed

#include "MultiplayerProcessSupport.h"

#include "app/GameClock.h"
#include "app/KDRCommandIds.h"
#include "app/SaveGameDlg.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyDlg.h"
#include "hierarchy/HierarchyTreeCtrl.h"
#include "net/PlaySession.h"
#include "view/ViewPopupIds.h"

#include "support/ThrottledRelay.h"
#include "support/TreeItems.h"

#include <QElapsedTimer>

#include <memory>

namespace team_process
{
using namespace multiplayer_process;

// The child's part: alice, bob, carol or dave.
inline constexpr const char* kTeamRoleVariable = "KDR_TEST_TEAM_ROLE";
// The address a joiner types in Join Session (the referee's relay to alice).
inline constexpr const char* kTeamAddressVariable = "KDR_TEST_TEAM_ADDRESS";
inline constexpr const char* kTeamMission = "Crossing at Kedravin";
// How long a copy serves its game before the referee must have ended it.
inline constexpr int kTeamGameMs = 15 * 60 * 1000;
// The relays carry what comes as fast as it comes: they only count.
inline constexpr long long kCountingRelayBytesPerSecond = 1LL << 30;

inline bool IsCaptain(const std::string& name) { return name == "alice" || name == "bob"; }
inline bool IsFriendly(const std::string& name) { return name == "alice" || name == "carol"; }
inline std::string CaptainOf(const std::string& name) { return IsFriendly(name) ? "alice" : "bob"; }

inline std::string StartQuestion(const std::string& asker)
{
    return asker + " requested to start the game.\nDo you concur?";
}
inline std::string JoinRequestText(const std::string& joiner)
{
    return joiner + " (0 wins, 0 losses) would like to join the game on your team.";
}
inline std::string JoinedText(const std::string& joiner)
{
    return std::string("You have joined the mission, ") + kTeamMission + ", as a member of\r\nthe " +
           (IsFriendly(joiner) ? "friendly" : "enemy") + " team.  Your team captain is " + CaptainOf(joiner) +
           " (0 wins, 0 losses).";
}
inline std::string SaveQuestion(const std::string& saver, const std::string& file)
{
    return saver + " has saved this game with\n the file name '" + file +
           "'.\nDo you wish to do the same?\n(Answering no may prevent you from\nresuming the game later.)";
}

// A line's backslash escapes (\n, \r, \\) as the characters they stand for.
inline std::string Unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\' || i + 1 == text.size())
        {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// Line ends written as backslash escapes, so that a text stays one line.
inline std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\n'   ? std::string("\\n")
               : c == '\r' ? std::string("\\r")
               : c == '\\' ? std::string("\\\\")
                           : std::string(1, c);
    return out;
}

inline long long SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Every unit this copy holds, named by its first triple as SideState names
// them, with the kind of array it stands in.
inline std::map<std::string, int> UnitKinds(CKDRApp& app)
{
    std::map<std::string, int> kinds;
    CKDRDoc* pDoc = app.GetActiveDocument();
    CKDRUnits* pUnits = pDoc != nullptr ? pDoc->GetUnits() : nullptr;
    const CGlobalMap* pMap = pUnits != nullptr ? pUnits->GetGlobalMap() : nullptr;
    if (pMap == nullptr)
        return kinds;
    for (int nKind = 0; nKind < 3; ++nKind)
    {
        ForEachUnitOfKind(*pUnits, nKind,
                          [&](const CUnit&, int i, int a)
                          {
                              const CGlobalIndex* pEntry = pMap->FindByCurrent(i, a, nKind);
                              if (pEntry == nullptr)
                                  return;
                              kinds[std::to_string(pEntry->m_nFirstIndex) + "." + std::to_string(pEntry->m_nFirstKind) +
                                    "." + std::to_string(pEntry->m_nFirstKind == 0 ? 0 : pEntry->m_nFirstGroup)] = nKind;
                          });
    }
    return kinds;
}

// One copy's side of the referee's lines, once its mission is open: served
// from a timer the game loop serves, so that the copy answers while its
// game waits. Whatever may open a box or a wait of the game's own runs
// from a timer of its own, leaving this one free to serve queries.
class CTeamCopy
{
public:
    CTeamCopy(CPlayer& player, std::string name) : m_player(player), m_app(player.App()), m_name(std::move(name))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(5);
    }
    CTeamCopy(const CTeamCopy&) = delete;
    CTeamCopy& operator=(const CTeamCopy&) = delete;

    // Serves the copy as its idle loop does until the referee ends it.
    void Play()
    {
        PumpUntil(
            [&]
            {
                IdleOnce(m_app);
                return false;
            },
            kTeamGameMs);
    }

private:
    void Tell(const std::string& line) { Say(m_name + " " + line); }

    void Tick()
    {
        TellClock();
        TellBox();
        TellGameFile();
        std::string line;
        while (m_inbox.TakeAny(line))
            Serve(line);
    }

    void TellClock()
    {
        const long long nSeconds = m_app.GetGameClock()->m_tsElapsed.GetTotalSeconds();
        if (m_app.IsClockRunning())
        {
            if (!m_bRan)
            {
                m_bRan = true;
                Tell("running " + std::to_string(SteadyNs()));
            }
            m_bStoppedTold = false;
            if (nSeconds != m_nSecond)
            {
                m_nSecond = nSeconds;
                Tell("second " + std::to_string(nSeconds) + " " + std::to_string(SteadyNs()));
            }
            return;
        }
        if (m_bRan && !m_bStoppedTold)
        {
            m_bStoppedTold = true;
            Tell("stopped " + std::to_string(nSeconds));
        }
    }

    void TellBox()
    {
        CKDRDoc* pDoc = m_app.GetActiveDocument();
        CMessageBoxDlg* pBox = pDoc != nullptr ? pDoc->m_pMessageBox : nullptr;
        const std::string box = pBox == nullptr
                                    ? std::string()
                                    : std::string(pBox->m_strCaption.GetString()) + "|" + pBox->m_strText.GetString();
        if (box != m_box && !box.empty())
            Tell("box " + Escaped(box));
        m_box = box;
    }

    void TellGameFile()
    {
        const std::string file = m_app.m_pSession != nullptr ? m_app.m_pSession->m_strGameFile.GetString() : "";
        if (file != m_gameFile)
            Tell("game file " + file);
        m_gameFile = file;
    }

    // Runs `action` from a timer of its own, once this tick has returned.
    void Later(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    void Serve(const std::string& line)
    {
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        CScriptedUi& ui = m_player.Ui();
        if (word == "owners")
        {
            std::string text;
            for (const auto& [unit, kind] : UnitKinds(m_app))
                text += " " + unit + ":" + std::to_string(kind);
            Tell("owners" + text);
        }
        else if (word == "clock")
        {
            Tell("clock " + std::to_string(m_app.GetGameClock()->m_tsElapsed.GetTotalSeconds()) +
                 (m_app.IsClockRunning() ? " running" : " stopped"));
        }
        else if (word == "boxes")
        {
            std::string text = m_box.empty() ? std::string("-") : Escaped(m_box);
            for (const std::string& tolerated : m_tolerated)
            {
                const size_t bar = tolerated.find('|');
                text += "|" + std::to_string(m_player.Unordered().Count(tolerated.substr(0, bar).c_str(),
                                                                        tolerated.substr(bar + 1).c_str()));
            }
            Tell("boxes " + text);
        }
        else if (word == "link")
        {
            CMultiplayerSession* pSession = m_app.m_pSession;
            CMessage* pLayer = pSession != nullptr ? pSession->GetMessageLayer() : nullptr;
            Tell(std::string("link ") +
                 (m_app.IsMultiplayer() && pLayer != nullptr && pLayer->IsConnected() ? "up" : "down"));
        }
        else if (word == "record")
        {
            std::vector<BYTE> record;
            m_app.GetUnitsRecord(record);
            Tell("record " + std::to_string(record.size()));
        }
        else if (word == "admit")
        {
            ui.ExpectMessage("Request", JoinRequestText(rest).c_str(), IDYES);
        }
        else if (word == "pass")
        {
            const size_t last = rest.rfind(' ');
            const std::string company = rest.substr(0, last);
            const std::string mate = last == std::string::npos ? std::string() : rest.substr(last + 1);
            Later([this, company, mate] { Pass(company, mate); });
        }
        else if (word == "start")
        {
            ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
            Later([this] { m_app.GetMainFrame()->ExecuteCommand(ID_TIME_START); });
        }
        else if (word == "concur")
        {
            const std::string question = StartQuestion(rest);
            m_player.Unordered().HoldNext("KDR Start", question.c_str(),
                                          [this, rest]
                                          {
                                              m_bAnswer = false;
                                              Tell("asked by " + rest);
                                              CModalLoopScope modal;
                                              PumpUntil([this] { return m_bAnswer; }, kTeamGameMs);
                                          });
            ui.ExpectMessage("KDR Start", question.c_str(), IDYES);
        }
        else if (word == "answer")
        {
            m_bAnswer = true;
        }
        else if (word == "chat")
        {
            if (m_app.m_pSession != nullptr)
                m_app.m_pSession->SendChatLine(rest.c_str());
        }
        else if (word == "save")
        {
            ui.ExpectDialog(IDD_SAVE_GAME, IDOK,
                            [rest](CDialog& dialog) { dialog.SetDlgItemText(IDC_SAVE_NAME, rest.c_str()); });
            Later([this] { m_app.GetMainFrame()->ExecuteCommand(ID_FILE_SAVE_GAME); });
        }
        else if (word == "save-too")
        {
            const size_t at = rest.find(' ');
            ui.ExpectMessage("KDR Save", SaveQuestion(rest.substr(0, at), rest.substr(at + 1)).c_str(), IDYES);
        }
        else if (word == "tolerate")
        {
            const std::string box = Unescaped(rest);
            const size_t bar = box.find('|');
            m_player.Unordered().Tolerate(box.substr(0, bar).c_str(), box.substr(bar + 1).c_str());
            m_tolerated.push_back(box);
        }
        else
        {
            Tell("unknown " + line);
        }
    }

    // The company chosen as a player chooses it (a double click on its row
    // of the unit hierarchy makes its units the map's selection) and given
    // to the team-mate through Multiplayer/Pass Units.
    void Pass(const std::string& company, const std::string& mate)
    {
        CKDRDoc* pDoc = m_app.GetActiveDocument();
        CKDRUnits* pUnits = pDoc != nullptr ? pDoc->GetUnits() : nullptr;
        if (pUnits == nullptr || m_app.m_pSession == nullptr)
            return Tell("pass failed no mission");
        if (pUnits->m_pHierarchy[0] == nullptr || pUnits->m_pHierarchy[0]->m_pDialog == nullptr)
            m_app.GetMainFrame()->ExecuteCommand(ID_VIEW_HIERARCHY_TREE);
        CHierarchyDlg* pTreeDlg = pUnits->m_pHierarchy[0] != nullptr ? pUnits->m_pHierarchy[0]->m_pDialog : nullptr;
        if (pTreeDlg == nullptr)
            return Tell("pass failed no unit hierarchy");
        CHierarchyTreeCtrl& tree = pTreeDlg->GetTree();
        const HTREEITEM hCompany = FindTreeItem(tree, TVI_ROOT, company.c_str());
        CRect rect;
        if (hCompany == nullptr || !tree.SelectItem(hCompany) || !tree.GetItemRect(hCompany, &rect, TRUE))
            return Tell("pass failed no row " + company);
        tree.OnLButtonDblClk(0, rect.CenterPoint());
        CKDRView* pView = m_app.GetActiveView();
        if (pView == nullptr || pView->m_pSelection == nullptr || !pView->m_bSelectUnits)
            return Tell("pass failed " + company + " not selected");
        m_app.RefreshPassUnitsMenu();
        const CStringArray& mates = m_app.m_pSession->m_astrTeamMates;
        int nMate = -1;
        for (int i = 0; i < mates.GetSize(); ++i)
            if (mates[i] == mate.c_str())
                nMate = i;
        if (nMate < 0)
            return Tell("pass failed no team-mate " + mate);
        m_app.GetMainFrame()->ExecuteCommand(ID_PASS_UNITS_FIRST + static_cast<UINT>(nMate));
        Tell("pass done " + company);
    }

    CPlayer& m_player;
    CKDRApp& m_app;
    std::string m_name;
    CRefereeInbox m_inbox;
    QTimer m_timer;
    bool m_bRan = false;
    bool m_bStoppedTold = false;
    long long m_nSecond = -1;
    std::string m_box;
    std::string m_gameFile;
    std::vector<std::string> m_tolerated;
    bool m_bAnswer = false;
};

// The copy's road into the game, by its part: the mission open when it
// returns, "<name>: in the mission" told.
inline void EnterTeamGame(CPlayer& player, const std::string& name)
{
    ASSERT_TRUE(player.Start());
    CScriptedUi& ui = player.Ui();
    const CString address(qEnvironmentVariable(kTeamAddressVariable).toUtf8().constData());
    if (name == "alice")
    {
        ExpectServingThroughNetwork(ui);
        ui.ExpectMessage(GetMessageBoxCaption(), StartQuestion("bob").c_str(), IDYES);
    }
    else if (name == "bob")
    {
        ExpectNetworkJoin(ui, address);
        ui.ExpectDialog(IDD_MULTIPLAYER_SETUP, IDCANCEL,
                        [](CDialog& setup)
                        {
                            ASSERT_TRUE(PumpUntil([&] { return setup.GetDlgItemText(IDC_SETUP_OPPONENT) == "alice"; },
                                                  4 * kStepMs));
                            setup.PressButton(IDOK);
                            EXPECT_TRUE(PumpUntil([&] { return setup.IsModalEnded(); }, 4 * kStepMs))
                                << "alice never concurred";
                        });
    }
    else
    {
        ExpectNetworkJoin(ui, address);
        const UINT nSide = IsFriendly(name) ? IDC_FRIEND_FOE_FRIENDLY : IDC_FRIEND_FOE_ENEMY;
        ui.ExpectDialog(IDD_FRIEND_FOE, IDCANCEL, [nSide](CDialog& side) { side.PressButton(nSide); });
        ui.ExpectMessage("Joined!", JoinedText(name).c_str(), IDOK);
    }
    ASSERT_EQ(RunStartMenu(player.App()), 1);
    Say(name + ": in the mission");
}

// In a test's child: plays the part the environment names until the
// referee ends it. Answers whether this process is the child.
inline bool PlayedTeamPartInChild()
{
    if (!IsTestChild())
        return false;
    const std::string name = qEnvironmentVariable(kTeamRoleVariable).toStdString();
    // The install is named after the referee's process, which removes it:
    // the referee kills its copies.
    CPlayer player(name.c_str(), qEnvironmentVariable(kLobbyVariable).toStdString(),
                   KilledHostTag(static_cast<long>(::getppid())) + "-" + name);
    EnterTeamGame(player, name);
    if (::testing::Test::HasFatalFailure())
        return true;
    CTeamCopy copy(player, name);
    copy.Play();
    return true;
}

// ---------------------------------------------------------------------------
// The referee's side.

// One copy as the referee sees it: its child and every line it wrote.
struct STeamCopy
{
    std::string name;
    CChildProcess child;
    std::vector<std::string> lines;
    // The relay the copy reaches alice through (none for alice).
    std::unique_ptr<CThrottledRelay> line;
    bool bStarted = false;
};

// A game of three (alice, bob, carol) or four (and dave), each in a child
// of the test's own, taken into deployment with every team-mate joined.
class CTeamGame
{
public:
    explicit CTeamGame(int nPlayers) : m_nPlayers(nPlayers) {}
    ~CTeamGame()
    {
        for (auto& copy : m_copies)
            copy->child.Kill();
    }
    CTeamGame(const CTeamGame&) = delete;
    CTeamGame& operator=(const CTeamGame&) = delete;

    // Lobby, alice, bob: both in the mission; then carol (and dave), each
    // admitted by the captain. Fails (with every copy's words) when any
    // step does not come.
    void Start()
    {
        ASSERT_TRUE(m_lobby.Start());
        STeamCopy& alice = Add("alice");
        ASSERT_TRUE(alice.bStarted = alice.child.Start(Environment("alice", QString())));
        std::string port;
        ASSERT_TRUE(WaitForLine("alice", "port ", port, kOtherProcessMs)) << Words();
        const std::string hostAddress = "127.0.0.1:" + port;
        const std::vector<std::string> joiners = m_nPlayers >= 4 ? std::vector<std::string>{"bob", "carol", "dave"}
                                                                 : std::vector<std::string>{"bob", "carol"};
        for (const std::string& name : joiners)
        {
            STeamCopy& copy = Add(name);
            copy.line = std::make_unique<CThrottledRelay>(kCountingRelayBytesPerSecond);
            ASSERT_TRUE(copy.line->Start(hostAddress));
            if (name != "bob")
            {
                Tell(CaptainOf(name), "admit " + name);
                // The captain takes the word before the joiner asks.
                std::string ignored;
                ASSERT_TRUE(Ask(CaptainOf(name), "clock", ignored)) << Words();
            }
            ASSERT_TRUE(copy.bStarted =
                            copy.child.Start(Environment(name, QString::fromStdString(copy.line->Address()))));
            if (name == "bob")
            {
                ASSERT_TRUE(WaitForLine("alice", ": in the mission", m_ignored, 4 * kStepMs, "")) << Words();
            }
            ASSERT_TRUE(WaitForLine(name, ": in the mission", m_ignored, 4 * kStepMs, "")) << Words();
        }
    }

    STeamCopy& Copy(const std::string& name)
    {
        for (auto& copy : m_copies)
            if (copy->name == name)
                return *copy;
        ADD_FAILURE() << "no copy " << name;
        return *m_copies.front();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& copy : m_copies)
            names.push_back(copy->name);
        return names;
    }
    CLobbyProcess& Lobby() { return m_lobby; }

    void Tell(const std::string& name, const std::string& line) { Copy(name).child.WriteLine(line); }

    // Takes in what every copy has written so far.
    void Read()
    {
        for (auto& copy : m_copies)
        {
            if (!copy->bStarted)
                continue;
            std::string line;
            while (copy->child.ReadLine(line, 0))
                copy->lines.push_back(line);
        }
    }

    // Waits for a line of the copy's that begins "<name><separator><prefix>"
    // among those written after line `nFrom`; its rest in `rest`. False at
    // the time-out or when any copy has ended.
    bool WaitForLine(const std::string& name, const std::string& prefix, std::string& rest, int timeoutMs,
                     const std::string& separator = " ", size_t nFrom = 0)
    {
        const std::string start = name + separator + prefix;
        QElapsedTimer timer;
        timer.start();
        const int nLimit = WithinTestBudget(timeoutMs);
        for (;;)
        {
            Read();
            const std::vector<std::string>& lines = Copy(name).lines;
            for (size_t i = nFrom; i < lines.size(); ++i)
                if (lines[i].rfind(start, 0) == 0)
                {
                    rest = lines[i].substr(start.size());
                    return true;
                }
            if (timer.elapsed() > nLimit || AnyEnded())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Asks the copy (a line whose first word the answer repeats) and waits
    // for its answer, the answer's rest in `answer`.
    bool Ask(const std::string& name, const std::string& query, std::string& answer, int timeoutMs = kStepMs)
    {
        Read();
        const size_t nFrom = Copy(name).lines.size();
        Tell(name, query);
        const std::string word = query.substr(0, query.find(' '));
        return WaitForLine(name, word + " ", answer, timeoutMs, " ", nFrom);
    }

    // The kind of array each unit stands in on the copy (0 its own, 1 the
    // other side's, 2 a team-mate's); empty when the copy did not answer.
    std::map<std::string, int> Owners(const std::string& name)
    {
        std::map<std::string, int> kinds;
        std::string answer;
        if (!Ask(name, "owners", answer))
            return kinds;
        std::istringstream in(answer);
        for (std::string unit; in >> unit;)
        {
            const size_t colon = unit.rfind(':');
            kinds[unit.substr(0, colon)] = std::atoi(unit.c_str() + colon + 1);
        }
        return kinds;
    }

    bool AnyEnded() const
    {
        for (const auto& copy : m_copies)
            if (copy->bStarted && !copy->child.IsRunning())
                return true;
        return false;
    }

    // What each copy wrote besides its clock lines: its failures and the
    // words that came before them.
    std::string Words()
    {
        std::string words;
        for (auto& copy : m_copies)
        {
            if (!copy->bStarted)
                continue;
            copy->child.TakeOutput();
            std::string output;
            std::istringstream in(copy->child.Output());
            for (std::string line; std::getline(in, line);)
                if (line.rfind(copy->name + " second ", 0) != 0)
                    output += line + "\n";
            words += copy->name + (copy->child.IsRunning() ? "" : " (ended)") + ":\n" + OtherLines(output, copy->name);
        }
        return words;
    }

private:
    STeamCopy& Add(const std::string& name)
    {
        m_copies.push_back(std::make_unique<STeamCopy>());
        m_copies.back()->name = name;
        return *m_copies.back();
    }
    std::vector<std::pair<QString, QString>> Environment(const std::string& name, const QString& address) const
    {
        return {{kLobbyVariable, QString::fromStdString(m_lobby.Base())},
                {kTeamRoleVariable, QString::fromStdString(name)},
                {kTeamAddressVariable, address}};
    }

    int m_nPlayers;
    const SKilledHostInstallRemoval m_cleanUp;
    CLobbyProcess m_lobby;
    std::vector<std::unique_ptr<STeamCopy>> m_copies;
    std::string m_ignored;
};
}  // namespace team_process
