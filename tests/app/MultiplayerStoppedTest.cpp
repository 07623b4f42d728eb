// Two game processes on loopback whose clocks stand while each player's
// cursor rests where the map does not scroll: on his toolbar, or nowhere
// known, no mouse event having come since the mission opened. What one
// player does still reaches the other's screen: a chat line either way,
// alice's Time/Start (bob is asked) and her Time/Stop (bob is told), before
// the first start and after it. The second run goes at 8/1 with a tank of
// each side driving; once alice stops it, each copy's picture of the other
// side is what the other holds, with no pass after the stop.
//
// The test's own process is the referee: it runs the lobby and reads what
// the players say; alice and bob each play in a child of their own, and
// nothing in either moves the mouse once the cursor rests.

#include "MultiplayerProcessSupport.h"

#include "app/GameClock.h"
#include "app/KDROpord.h"
#include "battlefield/KDRGameMap.h"
#include "platform/ui/Command.h"

#include <QElapsedTimer>
#include <QCursor>

using namespace multiplayer_process;

namespace
{
constexpr const char* kRoleVariable = "KDR_TEST_STOPPED_ROLE";
constexpr const char* kRestVariable = "KDR_TEST_STOPPED_REST";
constexpr const char* kRestToolbar = "toolbar";
constexpr const char* kRestUnknown = "unknown";
// Each copy's own limit for what it waits for: far above a loaded
// machine's delay, and inside the referee's whole budget.
constexpr int kChildWaitMs = 90000;
// The referee's budget for the whole game, set-up included: the test ends
// well inside the suite's five minutes whatever a child does.
constexpr int kRefereeMs = 240000;
constexpr float kSecondRunRate = 8.0f;
// How long each run lasts, in game seconds: the first at the forced 1/1,
// the second at 8/1 (three real seconds).
constexpr long long kFirstRunSeconds = 2;
constexpr long long kSecondRunSeconds = 24;

constexpr const char* kReadyChat = "ready";
constexpr const char* kBeforeChat = "before the start";
constexpr const char* kBackChat = "back after the stop";
constexpr const char* kAfterChat = "after the start";
constexpr const char* kStartQuestion = "alice requested to start the game.\nDo you concur?";
constexpr const char* kStopText = "Clock Stopped by alice.";

std::string StoppedTag(long nTestPid, const char* name) { return KilledHostTag(nTestPid) + "-stopped-" + name; }

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Where a copy's cursor rests once its mission is open, and whether the
// copy's idle step then takes its edge-scroll road, which ends at once at
// the toolbar or with no cursor known: the road that kept the session
// unread.
class CRest
{
public:
    CRest(CKDRApp& app, bool bToolbar) : m_app(app), m_bToolbar(bToolbar) {}

    // The copy's main window active, as the window system makes the one
    // program a player looks at, and the mouse moved onto the middle of
    // the toolbar (the one mouse event of the mission) or left off every
    // window of the copy since it started (PutCursorAside). Empty when the
    // cursor rests so, else why not.
    std::string Place()
    {
        if (m_app.GetMainFrame() == nullptr)
            return "no main frame";
        Activate();
        QCoreApplication::processEvents();
        if (m_bToolbar)
        {
            CControlBar* pBar = FirstBar();
            if (pBar == nullptr)
                return "no toolbar shown";
            QWidget* pWidget = pBar->GetWidget();
            // The platform's own cursor moves, so that a window shown under
            // it later finds it where the player left it.
            const QPoint target = pWidget->mapToGlobal(QPoint(pWidget->width() / 2, pWidget->height() / 2));
            QCursor::setPos(target);
            const bool bMoved =
                PumpUntil([&] { return GetLastCursorPos(&m_ptRest) && m_ptRest == CPoint(target.x(), target.y()); },
                          kChildWaitMs);
            if (!bMoved)
                return "the mouse never came to the toolbar's middle, " + std::to_string(target.x()) + "," +
                       std::to_string(target.y()) + ", but rests at " + std::to_string(m_ptRest.x) + "," +
                       std::to_string(m_ptRest.y);
        }
        return Check();
    }

    // Empty while the cursor rests as placed and the idle step's edge
    // scroll would look at it; else what changed.
    std::string Check() const
    {
        if (CWnd::GetActiveWindow() == nullptr)
            return "no window of the copy is active";
        if (!m_app.m_bAutoScroll)
            return "the edge scroll is off";
        if (m_app.GetGameMap() == nullptr || !m_app.GetGameMap()->HasMapFiles())
            return "the map names no files";
        if (m_app.m_nAutoScrollHold != 0)
            return std::to_string(m_app.m_nAutoScrollHold) + " windows hold the edge scroll:" + OpenWindows();
        CPoint pt;
        const bool bKnown = GetLastCursorPos(&pt);
        if (!m_bToolbar)
            return bKnown ? "a mouse event came, at " + std::to_string(pt.x) + "," + std::to_string(pt.y) : "";
        if (!bKnown || pt != m_ptRest)
            return "the cursor moved";
        CControlBar* pBar = FirstBar();
        CRect rcBar;
        if (pBar != nullptr)
            pBar->GetWindowRect(&rcBar);
        return pBar != nullptr && rcBar.PtInRect(pt) ? "" : "the toolbar no longer holds the cursor";
    }

    // A window of the copy closed: the window system makes the main
    // window active again.
    void Activate() const
    {
        QApplication::setActiveWindow(m_app.GetMainFrame()->GetWidget());
    }

private:
    static std::string OpenWindows()
    {
        std::string titles;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (pWidget->isVisible())
                titles += " \"" + pWidget->windowTitle().toStdString() + "\"";
        return titles;
    }

    CControlBar* FirstBar() const
    {
        const std::vector<CControlBar*>& bars = m_app.GetMainFrame()->GetControlBars();
        CControlBar* pBar = bars.empty() ? nullptr : bars.front();
        return pBar != nullptr && pBar->IsWindow() && pBar->IsWindowVisible() ? pBar : nullptr;
    }

    CKDRApp& m_app;
    bool m_bToolbar;
    CPoint m_ptRest;
};

// The copy's own tank: "Tank 11" of the friendly side or "Enemy Tank 1",
// driving from where it stands towards the other side.
struct STank
{
    int nUnit = kUnset;
    int nArray = kUnset;
    CUnit* pUnit = nullptr;
};

STank OwnTank(CKDRApp& app)
{
    STank tank;
    CKDRUnits* pUnits = app.GetActiveDocument()->GetUnits();
    const CString name = app.m_bPlayEnemySide ? "Enemy Tank 1" : "Tank 11";
    for (int a = 0; a < pUnits->GetArrayCount(0) && tank.pUnit == nullptr; ++a)
    {
        int nArray = a;
        CUnitArray* pArray = pUnits->GetArrayOfKind(0, nArray);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            if (CUnit* pUnit = pArray->GetAt(i); pUnit != nullptr && pUnit->m_strName == name)
            {
                tank = STank{i, a, pUnit};
                break;
            }
    }
    return tank;
}

// The player's order, given while the clock stands: the tank drives 900 m
// towards the other side, its halt lifted.
bool SendTank(CKDRApp& app, const STank& tank)
{
    CKDRDoc* pDoc = app.GetActiveDocument();
    CNodeArray path;
    path.AddNode(tank.pUnit->m_fX, tank.pUnit->m_fY);
    path.AddNode(tank.pUnit->m_fX + (app.m_bPlayEnemySide ? -900.0f : 900.0f), tank.pUnit->m_fY);
    if (pDoc->PasteOrdersToUnit(&path, tank.nUnit, tank.nArray, 0, FALSE) == 0)
        return false;
    return !tank.pUnit->HasOrder(UNIT_ORDER_STOP) ||
           pDoc->ApplyOrderToSelection(tank.nUnit, tank.nArray, 0, UNIT_ORDER_STOP) != 0;
}

// Every unit of the copy's own side holds its fire: the pictures compared
// are of driving, not of a fight.
void HoldOwnFire(CKDRApp& app)
{
    CKDRUnits* pUnits = app.GetActiveDocument()->GetUnits();
    for (int a = 0; a < pUnits->GetArrayCount(0); ++a)
    {
        int nArray = a;
        CUnitArray* pArray = pUnits->GetArrayOfKind(0, nArray);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            if (CUnit* pUnit = pArray->GetAt(i))
                pUnit->m_bHoldFire = TRUE;
    }
}

// One copy's watch, run from a timer that the idle loop and the game loop
// both serve. It tells the referee, each with the time it came and whether
// the cursor still rests: every chat line of the other player's
// ("<name>: chat seen <line> at <ms> <rest>") and every "Clock Stopped" box
// ("<name>: stop seen <n> at <ms> <rest>"); it drives each run (alice stops
// it after its game seconds; the second goes at 8/1 on both copies) and
// tells each stop ("<name>: stopped <n> <moving|standing>"); and after the
// second stop it tells its own units and its picture of the other side
// whenever either changes, reading only what the game holds.
class CStoppedCopy
{
public:
    CStoppedCopy(CKDRApp& app, const char* name, const CRest& rest, const char* other)
        : m_app(app), m_name(name), m_rest(rest), m_other(other), m_pictures(name)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(5);
    }

    // What the other player wrote in the chat log so far.
    bool ChatSeen(const char* text) const { return m_seenChat.count(m_other + "->" + text) != 0; }
    int Stops() const { return m_nStopsSeen; }
    int Runs() const { return m_nRuns; }
    bool IsStopped() const { return !m_app.IsClockRunning() && !m_app.IsDeploymentPhase(); }
    // How the cursor rested at the copy's last look, before whatever
    // arrived since: the windows a message opens (the chat log, the
    // operations order at a start, the "Clock Stopped" box) hold the edge
    // scroll only once it has been read.
    const std::string& RestBefore() const { return m_restBefore; }
    void SetTank(const STank& tank) { m_tank = tank; }

private:
    void Tick()
    {
        TellChat();
        TellStopBox();
        Drive();
        // A window of the copy's closed: the window system makes the main
        // window active again.
        if (CWnd::GetActiveWindow() == nullptr)
            m_rest.Activate();
        const std::string why = m_rest.Check();
        m_restBefore = why.empty() ? "resting" : "moved (" + why + ")";
    }

    void Drive()
    {
        CGameClock* pClock = m_app.GetGameClock();
        const long long nSeconds = pClock->m_tsElapsed.GetTotalSeconds();
        if (m_app.IsClockRunning())
        {
            if (!m_bRunning)
            {
                m_bRunning = true;
                ++m_nRuns;
                m_nRunFrom = nSeconds;
                if (m_tank.pUnit != nullptr)
                    m_fTankFromX = m_tank.pUnit->m_fX;
            }
            if (m_nRuns == 2 && pClock->m_fRate != kSecondRunRate)
                pClock->SetRate(kSecondRunRate);
            const long long nRun = m_nRuns == 1 ? kFirstRunSeconds : kSecondRunSeconds;
            if (m_name == "alice" && !m_bStopAsked && nSeconds >= m_nRunFrom + nRun)
            {
                m_bStopAsked = true;
                Say("alice: stop sent " + std::to_string(m_nRuns) + " at " + std::to_string(NowMs()));
                m_app.GetActiveView()->OnTimeStop();
            }
            return;
        }
        if (m_bRunning)
        {
            m_bRunning = false;
            m_bStopAsked = false;
            const bool bMoving = m_tank.pUnit != nullptr && m_tank.pUnit->m_fX != m_fTankFromX &&
                                 m_tank.pUnit->m_fSpeed != 0.0f && !m_tank.pUnit->m_bDestroyed;
            Say(m_name + ": stopped " + std::to_string(m_nRuns) + " " + (bMoving ? "moving" : "standing"));
        }
        if (m_nRuns == 2)
            m_pictures.Tell(m_app);
    }

    void TellChat()
    {
        CMultiplayerSession* pSession = m_app.m_pSession;
        if (pSession == nullptr)
            return;
        std::istringstream log(pSession->GetChatLog().GetLog().GetString());
        bool bRead = false;
        for (std::string line; std::getline(log, line);)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind(m_other + "->", 0) != 0 || !m_seenChat.insert(line).second)
                continue;
            Say(m_name + ": chat seen " + line + " at " + std::to_string(NowMs()) + " " + m_restBefore);
            bRead = true;
        }
        // The player reads the line and closes the log, which leaves the
        // edge scroll to the idle step again.
        if (bRead)
            pSession->ShowChatWindow(FALSE);
    }

    void TellStopBox()
    {
        CKDRDoc* pDoc = m_app.GetActiveDocument();
        CMessageBoxDlg* pBox = pDoc != nullptr ? pDoc->m_pMessageBox : nullptr;
        // A box closed may leave its place to the next one.
        if (pBox == nullptr)
            m_pLastBox = nullptr;
        if (pBox == nullptr || pBox == m_pLastBox || pBox->m_strCaption != "Clock Stopped")
            return;
        m_pLastBox = pBox;
        const std::string rest = m_restBefore;
        ++m_nStopsSeen;
        Say(m_name + ": stop seen " + std::to_string(m_nStopsSeen) + " at " + std::to_string(NowMs()) + " " + rest +
            " " + pBox->m_strText.GetString());
    }

    CKDRApp& m_app;
    std::string m_name;
    const CRest& m_rest;
    std::string m_other;
    QTimer m_timer;
    std::set<std::string> m_seenChat;
    const CMessageBoxDlg* m_pLastBox = nullptr;
    int m_nStopsSeen = 0;
    int m_nRuns = 0;
    bool m_bRunning = false;
    bool m_bStopAsked = false;
    long long m_nRunFrom = 0;
    STank m_tank;
    float m_fTankFromX = 0.0f;
    CPicturesTold m_pictures;
    std::string m_restBefore;
};

// Serves the copy as its idle loop does until `done`, at most the child's
// own limit; a failure names the step.
void IdleUntil(CKDRApp& app, const std::function<bool()>& done, const std::string& step)
{
    const bool bDone = PumpUntil(
        [&]
        {
            IdleOnce(app);
            return done();
        },
        kChildWaitMs);
    ASSERT_TRUE(bDone) << "waited " << kChildWaitMs / 1000 << " s for " << step;
}

// What the player closes once he has read it: the operations order the
// mission (or a start) opened, the chat log and a "Clock Stopped" box.
// Each would hold the edge scroll, and so keep the idle step off the road
// that left the session unread. The keys close them, not the mouse.
void CloseReadWindows(CKDRApp& app, const CRest& rest)
{
    CKDRDoc* pDoc = app.GetActiveDocument();
    if (CKDROpord* pOpord = pDoc->GetOpord(); pOpord != nullptr && pOpord->m_bOrder && pOpord->m_pOrder != nullptr)
        pOpord->CloseOrderWindow();
    if (app.m_pSession != nullptr)
        app.m_pSession->ShowChatWindow(FALSE);
    if (CMessageBoxDlg* pBox = pDoc->m_pMessageBox)
        pBox->OnOK();
    rest.Activate();
}

// The copy's cursor put to rest and its tank found: the state every step
// starts from.
void Settle(CPlayer& player, CRest& rest, CStoppedCopy& copy, const char* name)
{
    CKDRApp& app = player.App();
    CloseReadWindows(app, rest);
    HoldOwnFire(app);
    const STank tank = OwnTank(app);
    ASSERT_NE(tank.pUnit, nullptr) << name << " has no tank";
    copy.SetTank(tank);
    const std::string why = rest.Place();
    ASSERT_TRUE(why.empty()) << name << "'s cursor does not rest: " << why;
    Say(std::string(name) + ": resting");
}

bool RestsOnToolbar() { return qEnvironmentVariable(kRestVariable) == kRestToolbar; }

// Where the mouse rests off every window of the copy, from its start on:
// no window it shows comes under the cursor.
void PutCursorAside()
{
    if (!RestsOnToolbar())
        QCursor::setPos(-10000, -10000);
}

// alice, in her child: hosts; once both rest, writes, starts and stops the
// clock, writes again after the stop, and starts and stops it again at 8/1
// with her tank driving.
void PlayStoppedHost()
{
    PutCursorAside();
    CPlayer alice("alice", qEnvironmentVariable(kLobbyVariable).toStdString(),
                  StoppedTag(static_cast<long>(::getppid()), "alice"));
    ASSERT_NO_FATAL_FAILURE(HostUntilBobStarts(alice));
    CKDRApp& app = alice.App();
    CRest rest(app, RestsOnToolbar());
    CStoppedCopy copy(app, "alice", rest, "bob");
    ASSERT_NO_FATAL_FAILURE(Settle(alice, rest, copy, "alice"));
    CMultiplayerSession& session = *app.m_pSession;
    IdleUntil(app, [&] { return copy.ChatSeen(kReadyChat); }, "bob's chat line that he rests");

    Say("alice: chat sent " + std::string(kBeforeChat) + " at " + std::to_string(NowMs()));
    session.SendChatLine(kBeforeChat);
    alice.Ui().ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    Say("alice: start sent 1 at " + std::to_string(NowMs()));
    alice.View()->OnTimeStart();
    ASSERT_TRUE(copy.IsStopped()) << "alice's first run never ran";
    CloseReadWindows(app, rest);

    IdleUntil(app, [&] { return copy.ChatSeen(kBackChat); }, "bob's chat line after the first stop");
    const STank tank = OwnTank(app);
    ASSERT_TRUE(SendTank(app, tank)) << "alice's tank took no path";
    Say("alice: chat sent " + std::string(kAfterChat) + " at " + std::to_string(NowMs()));
    session.SendChatLine(kAfterChat);
    Say("alice: start sent 2 at " + std::to_string(NowMs()));
    alice.View()->OnTimeStart();
    ASSERT_EQ(copy.Runs(), 2) << "alice's second run never ran";
    // The referee ends the game once it has read both pictures.
    IdleUntil(app, [] { return false; }, "the referee's end");
}

// bob, in his child: joins; once resting, is asked and told by alice's
// words while his cursor stays where it rests.
void PlayStoppedJoiner()
{
    const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
    PutCursorAside();
    CPlayer bob("bob", lobbyBase, StoppedTag(static_cast<long>(::getppid()), "bob"));
    ASSERT_TRUE(bob.Start());
    ASSERT_TRUE(WaitForListedGame(lobbyBase, "alice")) << "alice's game was never listed";
    ASSERT_NO_FATAL_FAILURE(JoinAlicesGame(bob));
    CKDRApp& app = bob.App();
    CRest rest(app, RestsOnToolbar());
    CStoppedCopy copy(app, "bob", rest, "alice");
    ASSERT_NO_FATAL_FAILURE(Settle(bob, rest, copy, "bob"));
    CMultiplayerSession& session = *app.m_pSession;
    const auto expectStart = [&](int nRun)
    {
        bob.Unordered().HoldNext("KDR Start", kStartQuestion,
                                 [&copy, nRun]
                                 {
                                     Say("bob: start seen " + std::to_string(nRun) + " at " +
                                         std::to_string(NowMs()) + " " + copy.RestBefore());
                                 });
        bob.Ui().ExpectMessage("KDR Start", kStartQuestion, IDYES);
    };
    session.SendChatLine(kReadyChat);

    expectStart(1);
    IdleUntil(app, [&] { return copy.Stops() == 1 && copy.IsStopped(); },
              "alice's first start and stop to reach bob's screen");
    CloseReadWindows(app, rest);
    const STank tank = OwnTank(app);
    ASSERT_TRUE(SendTank(app, tank)) << "bob's tank took no path";
    session.SendChatLine(kBackChat);

    expectStart(2);
    IdleUntil(app, [&] { return copy.Stops() == 2 && copy.IsStopped() && copy.Runs() == 2; },
              "alice's second start and stop to reach bob's screen");
    CloseReadWindows(app, rest);
    IdleUntil(app, [] { return false; }, "the referee's end");
}

// What the referee read of one copy: the last lines of its own units and of
// its picture of the other side.
struct SPictures
{
    std::string own;
    std::string picture;
};

void ReadPictures(CChildProcess& child, const std::string& name, SPictures& pictures)
{
    std::string line;
    while (child.ReadLine(line, 1))
    {
        if (line.rfind(name + " own ", 0) == 0)
            pictures.own = line.substr(name.size() + 5);
        else if (line.rfind(name + " pic ", 0) == 0)
            pictures.picture = line.substr(name.size() + 5);
    }
}

// The number written after `prefix` on the child's line that begins so;
// -1 when there is none.
long long NumberAfter(const std::string& output, const std::string& prefix)
{
    const size_t at = output.find(prefix);
    return at == std::string::npos ? -1 : std::atoll(output.c_str() + at + prefix.size());
}

// The rest of the child's line that begins with `prefix`.
std::string LineAfter(const std::string& output, const std::string& prefix)
{
    const size_t at = output.find(prefix);
    if (at == std::string::npos)
        return std::string();
    const size_t end = output.find('\n', at);
    return output.substr(at + prefix.size(), end == std::string::npos ? std::string::npos : end - at - prefix.size());
}
}  // namespace

class MultiplayerStopped : public ::testing::TestWithParam<const char*>
{
};

TEST_P(MultiplayerStopped, WhatOnePlayerDoesReachesTheOthersScreenWhereverHisCursorRests)
{
    if (!CDemoInstall::WriterBuilt() || !LobbyBuilt())
        GTEST_SKIP() << "the demo writer or the lobby is not built";
    if (PlayedPartInChild(kRoleVariable, "alice", PlayStoppedHost, PlayStoppedJoiner))
        return;
    QElapsedTimer budget;
    budget.start();
    const auto left = [&] { return std::max<int>(0, kRefereeMs - static_cast<int>(budget.elapsed())); };
    CLobbyProcess lobby;
    ASSERT_TRUE(lobby.Start());
    const SKilledHostInstallRemoval cleanUp;
    const QString rest = QString::fromUtf8(GetParam());
    CChildProcess alice;
    ASSERT_TRUE(alice.Start({{kLobbyVariable, QString::fromStdString(lobby.Base())},
                             {kRoleVariable, "alice"},
                             {kRestVariable, rest}}));
    CChildProcess bob;
    ASSERT_TRUE(bob.Start(
        {{kLobbyVariable, QString::fromStdString(lobby.Base())}, {kRoleVariable, "bob"}, {kRestVariable, rest}}));
    const auto both = [&]
    {
        alice.TakeOutput();
        bob.TakeOutput();
        return "alice:\n" + OtherLines(alice.Output(), "alice") + "bob:\n" + OtherLines(bob.Output(), "bob");
    };

    // Each step as the copy that sees it tells it, in order, within the
    // referee's budget.
    struct SStep
    {
        CChildProcess* pChild;
        std::string line;
        const char* what;
    };
    const SStep steps[] = {
        {&alice, "alice: resting", "alice's cursor to rest in her mission"},
        {&bob, "bob: resting", "bob's cursor to rest in his mission"},
        {&alice, "alice: chat seen bob->ready at ", "bob's chat line to reach alice before the first start"},
        {&bob, "bob: chat seen alice->before the start at ", "alice's chat line to reach bob before the first start"},
        {&bob, "bob: start seen 1 at ", "alice's first Time/Start to ask bob"},
        {&bob, "bob: stop seen 1 at ", "alice's first Time/Stop to reach bob"},
        {&alice, "alice: chat seen bob->back after the stop at ", "bob's chat line to reach alice after the stop"},
        {&bob, "bob: chat seen alice->after the start at ", "alice's chat line to reach bob after the first start"},
        {&bob, "bob: start seen 2 at ", "alice's second Time/Start to ask bob"},
        {&alice, "alice: stopped 2 ", "alice's second run at 8/1 to stop"},
        {&bob, "bob: stop seen 2 at ", "alice's second Time/Stop to reach bob"},
        {&bob, "bob: stopped 2 ", "bob's second run to stop"},
    };
    for (const SStep& step : steps)
    {
        ASSERT_TRUE(step.pChild->WaitForOutput(step.line, left()))
            << "waited " << budget.elapsed() / 1000 << " s in all for " << step.what << "\n"
            << both();
    }

    // Every message came while the cursor rested as it was put; how long
    // each took from the sender's word to the other screen.
    alice.TakeOutput();
    bob.TakeOutput();
    const std::string aliceSays = alice.Output();
    const std::string bobSays = bob.Output();
    struct SDelay
    {
        const std::string* pSent;
        std::string sent;
        const std::string* pSeen;
        std::string seen;
        const char* what;
    };
    const SDelay delays[] = {
        {&aliceSays, "alice: chat sent before the start at ", &bobSays, "bob: chat seen alice->before the start at ",
         "chat before the first start"},
        {&aliceSays, "alice: start sent 1 at ", &bobSays, "bob: start seen 1 at ", "first Time/Start"},
        {&aliceSays, "alice: stop sent 1 at ", &bobSays, "bob: stop seen 1 at ", "first Time/Stop"},
        {&aliceSays, "alice: chat sent after the start at ", &bobSays, "bob: chat seen alice->after the start at ",
         "chat after the first start"},
        {&aliceSays, "alice: start sent 2 at ", &bobSays, "bob: start seen 2 at ", "second Time/Start"},
        {&aliceSays, "alice: stop sent 2 at ", &bobSays, "bob: stop seen 2 at ", "second Time/Stop"},
    };
    for (const SDelay& delay : delays)
    {
        const std::string seen = LineAfter(*delay.pSeen, delay.seen);
        EXPECT_NE(seen.find(" resting"), std::string::npos) << delay.what << ": " << seen;
        const long long nMs = NumberAfter(*delay.pSeen, delay.seen) - NumberAfter(*delay.pSent, delay.sent);
        std::printf("%s reached bob's screen in %lld ms\n", delay.what, nMs);
    }
    for (const char* line : {"alice: chat seen bob->ready at ", "alice: chat seen bob->back after the stop at "})
    {
        const std::string seen = LineAfter(aliceSays, line);
        EXPECT_NE(seen.find(" resting"), std::string::npos) << line << seen;
    }
    EXPECT_NE(LineAfter(bobSays, "bob: stop seen 2 at ").find(kStopText), std::string::npos) << both();

    // Stopped at 8/1 with both tanks driving: each copy's picture of the
    // other side comes to what the other holds, with no pass after the stop.
    EXPECT_EQ(LineAfter(aliceSays, "alice: stopped 2 "), "moving") << both();
    EXPECT_EQ(LineAfter(bobSays, "bob: stopped 2 "), "moving") << both();
    SPictures alicePictures;
    SPictures bobPictures;
    QElapsedTimer settling;
    settling.start();
    bool bAlike = false;
    while (!bAlike && static_cast<int>(budget.elapsed()) < kRefereeMs)
    {
        ReadPictures(alice, "alice", alicePictures);
        ReadPictures(bob, "bob", bobPictures);
        bAlike = !alicePictures.own.empty() && !bobPictures.own.empty() &&
                 alicePictures.own == bobPictures.picture && bobPictures.own == alicePictures.picture;
    }
    EXPECT_TRUE(bAlike) << "waited " << settling.elapsed() / 1000 << " s for each picture to come to the other's own"
                        << "\nalice: " << alicePictures.own << "\nbob sees: " << bobPictures.picture
                        << "\nbob: " << bobPictures.own << "\nalice sees: " << alicePictures.picture << "\n"
                        << both();
    alice.Kill();
    bob.Kill();
}

INSTANTIATE_TEST_SUITE_P(Rests, MultiplayerStopped, ::testing::Values(kRestToolbar, kRestUnknown),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             return std::string(info.param) == kRestToolbar ? "CursorOnTheToolbar"
                                                                             : "NoMouseEventSinceTheMissionOpened";
                         });
