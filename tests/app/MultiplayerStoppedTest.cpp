// Two game processes on loopback whose clocks stand while the joiner's
// cursor rests where the map does not scroll: on his toolbar, or nowhere
// known, no mouse event having come since his program started. What the
// host does reaches the joiner's screen as it comes: a chat line before
// the first start and after it, her Time/Start (he is asked) and her
// Time/Stop (he is told), three times over. After the second stop each
// copy's picture of the other side is what the other holds, with no pass
// after the stop. With the third run going, she surrenders: his box says
// so, his clock stops and his results page follows, with nothing but the
// box's OK pressed.
//
// The joiner is the copy waited on: his program runs its own loop
// (CKDRApp::Run) from its start to its end, with no timer, pump, posted
// event or input of the test inside it. What he sees is read from what his
// program shows: the prompts it puts to his script, and what it paints
// (a passive watch on the paint events, which wakes nothing). The host's
// copy is driven by the test's timer and pumps, as a player's hands.
//
// The test's own process is the referee: it runs the lobby, tells the host
// when to go on and reads what both players say.

#include "MultiplayerProcessSupport.h"

#include "app/AboutDlg.h"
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
// How long the referee waits for one thing the host did to show on the
// joiner's screen. A game that reads what arrives only when something else
// wakes it never shows it; one that is woken shows it in milliseconds.
constexpr int kShownWithinMs = 20000;
// What a player calls at once: the most a message may take from the
// host's word to the joiner's screen, on a loaded machine.
constexpr long long kServedMs = 2000;
// How long each of the first two runs lasts, in game seconds, and how
// long the third has run when the host surrenders. The host's second run
// goes at 8/1 (three real seconds), so that her tank is under way when it
// stops; a network game's start sets 1/1 again.
constexpr long long kFirstRunSeconds = 2;
constexpr long long kSecondRunSeconds = 24;
constexpr float kSecondRunRate = 8.0f;
constexpr long long kSurrenderAfterSeconds = 1;

// The first line, which the referee waits for before it times anything:
// by then bob's mission has finished opening.
constexpr const char* kHelloChat = "hello";
// A chat line that fills the largest frame the message layer sends, one
// byte more than the link's ring holds: sent after the first stop, before
// the next line.
constexpr int kLargestChatLetters = CMessage::kMaxPayload - 7 - 3;  // "alice->", "\r\n" and the end zero
// How long alice's program serves itself before she sends that line, for
// bob's to be done with what came before and wait for events again.
constexpr qint64 kQuietMs = 1000;
// How the watch tells a line too long to print.
constexpr size_t kLongLine = 200;
std::string LongLineSeen(size_t nLetters) { return "alice-><" + std::to_string(nLetters) + " letters>"; }
constexpr const char* kBeforeChat = "before the start";
constexpr const char* kAfterChat = "after the stop";
constexpr const char* kStartQuestion = "alice requested to start the game.\nDo you concur?";
constexpr const char* kStopText = "Clock Stopped by alice.";
constexpr const char* kOpponentSurrendered =
    "The mission is over.\r\nOpponent surrendered prior to mission completion.\r\n\r\n";
constexpr const char* kColorWarning =
    "Kedravin is designed for use with displays set to 24-bit color\r\nor below.  Your display is currently set to "
    "32-bit color.  For best\r\ngame play, reduce your color depth before playing Kedravin.\r\nTo do so, exit "
    "Kedravin, right-clicking on the Desktop, select\r\n'Properties' and the 'Settings' tab, and change the setting "
    "in 'Color\r\nQuality' to 24-bit or less.";
// The referee's words to the host.
constexpr const char* kGoHello = "go hello";
constexpr const char* kGoFirst = "go 1";
constexpr const char* kGoSecond = "go 2";
constexpr const char* kGoThird = "go 3";

std::string StoppedTag(long nTestPid, const char* name) { return KilledHostTag(nTestPid) + "-stopped-" + name; }

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

bool RestsOnToolbar() { return qEnvironmentVariable(kRestVariable) == kRestToolbar; }

// Where the joiner's cursor rests: moved onto the middle of his toolbar
// before his program's loop starts (the one mouse event of his game), or
// left off every window of his copy since it started (PutCursorAside).
class CRest
{
public:
    CRest(CKDRApp& app, bool bToolbar) : m_app(app), m_bToolbar(bToolbar) {}

    // The copy's main window active, as the window system makes the one
    // program a player looks at, and the cursor put to rest. Empty when it
    // rests so, else why not.
    std::string Place()
    {
        if (m_app.GetMainFrame() == nullptr)
            return "no main frame";
        Activate();
        QCoreApplication::processEvents();
        if (!m_bToolbar)
            return Check();
        CControlBar* pBar = FirstBar();
        if (pBar == nullptr)
            return "no toolbar shown";
        QWidget* pWidget = pBar->GetWidget();
        // The platform's own cursor moves, so that a window shown under it
        // later finds it where the player left it.
        const QPoint target = pWidget->mapToGlobal(QPoint(pWidget->width() / 2, pWidget->height() / 2));
        QCursor::setPos(target);
        const bool bMoved = PumpUntil(
            [&] { return GetLastCursorPos(&m_ptRest) && m_ptRest == CPoint(target.x(), target.y()); }, kChildWaitMs);
        if (!bMoved)
            return "the mouse never came to the toolbar's middle, " + std::to_string(target.x()) + "," +
                   std::to_string(target.y()) + ", but rests at " + std::to_string(m_ptRest.x) + "," +
                   std::to_string(m_ptRest.y);
        return Check();
    }

    // Empty while the cursor rests as placed; else what changed.
    std::string Check() const
    {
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
    void Activate() const { QApplication::setActiveWindow(m_app.GetMainFrame()->GetWidget()); }

private:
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

// The host's copy, driven from a timer that her idle loop and her game loop
// both serve, as her hands: it stops each of the first two runs after its
// game seconds ("alice: stop sent <n> at <ms>", "alice: stopped <n>
// <moving|standing>"), tells her own units and her picture of bob's side
// while the second stop stands, and surrenders once the third run has gone
// its second ("alice: surrender sent at <ms>").
class CHostHands
{
public:
    explicit CHostHands(CKDRApp& app) : m_app(app), m_pictures("alice")
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(5);
    }

    int Runs() const { return m_nRuns; }
    bool IsStopped() const { return !m_app.IsClockRunning() && !m_app.IsDeploymentPhase(); }
    void SetTank(const STank& tank) { m_tank = tank; }

private:
    void Tick()
    {
        // Once she has surrendered the mission goes; nothing here reads it.
        if (m_bSurrendered)
            return;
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
            if (m_nRuns == 3 && nSeconds >= m_nRunFrom + kSurrenderAfterSeconds)
            {
                m_bSurrendered = true;
                Say("alice: surrender sent at " + std::to_string(NowMs()));
                m_app.GetMainFrame()->ExecuteCommand(ID_MULTIPLAYER_SURRENDER);
                return;
            }
            if (m_nRuns == 2 && pClock->m_fRate != kSecondRunRate)
                pClock->SetRate(kSecondRunRate);
            const long long nRun = m_nRuns == 1 ? kFirstRunSeconds : kSecondRunSeconds;
            if (m_nRuns < 3 && !m_bStopAsked && nSeconds >= m_nRunFrom + nRun)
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
            Say("alice: stopped " + std::to_string(m_nRuns) + " " + (bMoving ? "moving" : "standing"));
        }
        if (m_nRuns == 2)
            m_pictures.Tell(m_app);
    }

    CKDRApp& m_app;
    QTimer m_timer;
    int m_nRuns = 0;
    bool m_bRunning = false;
    bool m_bStopAsked = false;
    bool m_bSurrendered = false;
    long long m_nRunFrom = 0;
    STank m_tank;
    float m_fTankFromX = 0.0f;
    CPicturesTold m_pictures;
};

// What the joiner's program shows, read as it paints: nothing here runs
// unless the program itself delivers a paint event, so the watch neither
// wakes the program nor serves anything for it. It tells the referee, each
// with the time it showed and how the cursor rested: when his mission is
// open ("bob: resting"), every chat line of alice's ("bob: chat seen <line>
// at <ms> <rest>"), every "Clock Stopped" box as it comes up ("bob: stop
// seen <n> at <ms> <rest> <text>"), and, while his clock stands after the
// second stop, his own units and his picture of alice's side.
class CPaintWatch : public QObject
{
public:
    CPaintWatch(CKDRApp& app, const CRest& rest) : m_app(app), m_rest(rest), m_pictures("bob")
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CPaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    CPaintWatch(const CPaintWatch&) = delete;
    CPaintWatch& operator=(const CPaintWatch&) = delete;

    int Stops() const { return m_nStopsSeen; }
    std::string Rest() const
    {
        const std::string why = m_rest.Check();
        return why.empty() ? "resting" : "moved (" + why + ")";
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Show)
            TellStopBox(pObject);
        if (pEvent->type() == QEvent::Paint && !m_bLooking)
        {
            m_bLooking = true;
            Look();
            m_bLooking = false;
        }
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    void Look()
    {
        CKDRDoc* pDoc = m_app.GetActiveDocument();
        CMultiplayerSession* pSession = m_app.m_pSession;
        if (pDoc == nullptr || pSession == nullptr || !m_app.m_bMultiplayer || pDoc->GetUnits() == nullptr)
            return;
        if (!m_bResting)
        {
            m_bResting = true;
            Say("bob: resting");
        }
        TellChat(*pSession);
        if (m_nStopsSeen == 2 && !m_app.IsClockRunning())
            m_pictures.Tell(m_app);
    }

    void TellChat(CMultiplayerSession& session)
    {
        std::istringstream log(session.GetChatLog().GetLog().GetString());
        for (std::string line; std::getline(log, line);)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("alice->", 0) != 0 || !m_seenChat.insert(line).second)
                continue;
            const std::string told = line.size() > kLongLine ? LongLineSeen(line.size() - 7) : line;
            Say("bob: chat seen " + told + " at " + std::to_string(NowMs()) + " " + Rest());
        }
    }

    // A "Clock Stopped" box coming up: each stop replaces the box of the
    // last, which bob leaves open, by a new one.
    void TellStopBox(QObject* pObject)
    {
        CKDRDoc* pDoc = m_app.GetActiveDocument();
        CMessageBoxDlg* pBox = pDoc != nullptr ? pDoc->m_pMessageBox : nullptr;
        if (pBox == nullptr || pObject != pBox->GetWidget() || pBox->m_strCaption != "Clock Stopped")
            return;
        ++m_nStopsSeen;
        Say("bob: stop seen " + std::to_string(m_nStopsSeen) + " at " + std::to_string(NowMs()) + " " + Rest() + " " +
            pBox->m_strText.GetString());
    }

    CKDRApp& m_app;
    const CRest& m_rest;
    CPicturesTold m_pictures;
    std::set<std::string> m_seenChat;
    int m_nStopsSeen = 0;
    bool m_bResting = false;
    bool m_bLooking = false;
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
void Settle(CPlayer& player, CRest& rest, CHostHands& hands)
{
    CKDRApp& app = player.App();
    CloseReadWindows(app, rest);
    HoldOwnFire(app);
    const STank tank = OwnTank(app);
    ASSERT_NE(tank.pUnit, nullptr) << "alice has no tank";
    hands.SetTank(tank);
    Say("alice: resting");
}

// Where the mouse rests off every window of the copy, from its start on:
// no window it shows comes under the cursor.
void PutCursorAside()
{
    if (!RestsOnToolbar())
        QCursor::setPos(-10000, -10000);
}

// alice, in her child: hosts; at the referee's word writes, starts and
// stops the clock; at the next writes again and starts and stops it with
// her tank driving; at the third starts it and surrenders while it runs.
void PlayStoppedHost()
{
    PutCursorAside();
    CPlayer alice("alice", qEnvironmentVariable(kLobbyVariable).toStdString(),
                  StoppedTag(static_cast<long>(::getppid()), "alice"));
    ASSERT_NO_FATAL_FAILURE(HostUntilBobStarts(alice));
    CKDRApp& app = alice.App();
    CRest rest(app, false);
    CHostHands hands(app);
    CRefereeInbox inbox;
    ASSERT_NO_FATAL_FAILURE(Settle(alice, rest, hands));
    CMultiplayerSession& session = *app.m_pSession;
    IdleUntil(app, [&] { return inbox.Take(kGoHello); }, "the referee's word that bob rests");
    session.SendChatLine(kHelloChat);
    IdleUntil(app, [&] { return inbox.Take(kGoFirst); }, "the referee's word that bob read the first line");

    Say("alice: chat sent " + std::string(kBeforeChat) + " at " + std::to_string(NowMs()));
    session.SendChatLine(kBeforeChat);
    alice.Ui().ExpectMessage("Warning!", kDeploymentWarning, IDYES);
    Say("alice: start sent 1 at " + std::to_string(NowMs()));
    alice.View()->OnTimeStart();
    ASSERT_TRUE(hands.IsStopped()) << "alice's first run never ran";
    CloseReadWindows(app, rest);

    IdleUntil(app, [&] { return inbox.Take(kGoSecond); }, "the referee's word that bob saw the first stop");
    const STank tank = OwnTank(app);
    ASSERT_TRUE(SendTank(app, tank)) << "alice's tank took no path";
    // The largest line goes as a chat line goes, its one message filling
    // the largest frame, once bob's program has had a second to read what
    // her order sent and to wait again; the next line follows it.
    QElapsedTimer quiet;
    quiet.start();
    IdleUntil(app, [&] { return quiet.elapsed() >= kQuietMs; }, "a quiet second");
    const std::string largest = "alice->" + std::string(kLargestChatLetters, 'x') + "\r\n";
    Say("alice: chat sent largest at " + std::to_string(NowMs()));
    ASSERT_EQ(session.SendGameMessage(largest.c_str(), static_cast<int>(largest.size()) + 1, MSG_CHAT, SEND_TO_ALL,
                                      CString()),
              1);
    Say("alice: chat sent " + std::string(kAfterChat) + " at " + std::to_string(NowMs()));
    session.SendChatLine(kAfterChat);
    Say("alice: start sent 2 at " + std::to_string(NowMs()));
    alice.View()->OnTimeStart();
    ASSERT_EQ(hands.Runs(), 2) << "alice's second run never ran";
    CloseReadWindows(app, rest);

    IdleUntil(app, [&] { return inbox.Take(kGoThird); }, "the referee's word that both pictures agree");
    CScriptedUi& ui = alice.Ui();
    ui.ExpectMessage("Warning!", "Are you sure you want to surrender?\r\nThis mission will be recorded as a loss.",
                     IDYES);
    ui.ExpectMessage("Attention", "The mission is over.\r\nYour team has surrendered.\r\n", IDOK);
    ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK);
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
    ToleratePeerLoss(alice);
    Say("alice: start sent 3 at " + std::to_string(NowMs()));
    alice.View()->OnTimeStart();
    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
    Say("alice: surrendered");
    // The referee ends the game once it has read bob's end.
    IdleUntil(app, [] { return false; }, "the referee's end");
}

// bob, in his child: his whole program, from the splash to the Exit of the
// start menu after his results page, in its own loop. His script joins
// alice's game and answers what he is asked; his watch reads what he sees.
void PlayStoppedJoiner()
{
    const std::string lobbyBase = qEnvironmentVariable(kLobbyVariable).toStdString();
    PutCursorAside();
    CPlayer bob("bob", lobbyBase, StoppedTag(static_cast<long>(::getppid()), "bob"));
    ASSERT_TRUE(bob.Start());
    ASSERT_TRUE(WaitForListedGame(lobbyBase, "alice")) << "alice's game was never listed";
    CKDRApp& app = bob.App();
    CRest rest(app, RestsOnToolbar());
    // The player puts his mouse on the toolbar before he starts; the
    // program's start menu and his mission come up under it.
    const std::string why = rest.Place();
    ASSERT_TRUE(why.empty()) << "bob's cursor does not rest: " << why;
    CPaintWatch watch(app, rest);

    CScriptedUi& ui = bob.Ui();
    ui.ExpectMessage("Warning!", kColorWarning, IDOK);
    ui.ExpectDialog(IDD_ABOUTBOX, IDOK);
    ExpectJoiningAlice(ui);
    // Each start question, when it is put to him.
    std::function<void(int)> holdStart = [&](int nRun)
    {
        bob.Unordered().HoldNext("KDR Start", kStartQuestion,
                                 [&, nRun]
                                 {
                                     Say("bob: start seen " + std::to_string(nRun) + " at " +
                                         std::to_string(NowMs()) + " " + watch.Rest());
                                     if (nRun < 3)
                                         holdStart(nRun + 1);
                                 });
    };
    holdStart(1);
    for (int i = 0; i < 3; ++i)
        ui.ExpectMessage("KDR Start", kStartQuestion, IDYES);
    bob.Unordered().HoldNext("Attention", kOpponentSurrendered,
                             [&]
                             {
                                 Say("bob: surrender seen at " + std::to_string(NowMs()) + " " + watch.Rest());
                             });
    ui.ExpectMessage("Attention", kOpponentSurrendered, IDOK);
    ui.ExpectDialog(IDD_MISSION_RESULTS, IDOK,
                    [&app, &watch](CDialog&)
                    {
                        const long long nSeconds = app.GetGameClock()->m_tsElapsed.GetTotalSeconds();
                        Say("bob: results at " + std::to_string(NowMs()) + " " +
                            (app.IsClockRunning() ? "running" : "stopped") + " " + std::to_string(nSeconds) + " s " +
                            watch.Rest());
                        EXPECT_NE(ResultsPage(app).find("Opponent Surrendered!"), std::string::npos);
                    });
    ui.ExpectDialog(IDD_START_MENU, IDCANCEL, [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
    ToleratePeerLoss(bob);
    bob.Unordered().Tolerate("Connection Ended.", "All opponents have exitted KDR.");

    const int nExit = app.Run();
    EXPECT_TRUE(ui.IsScriptDone()) << ui.DescribeRemaining().GetString();
    Say("bob: ended " + std::to_string(nExit));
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

TEST_P(MultiplayerStopped, WhatOnePlayerDoesReachesTheOthersScreenAtOnceWhereverHisCursorRests)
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

    // Each step as the copy that sees it tells it, in order; what bob sees
    // within the time a woken game takes many times over, the rest within
    // the referee's budget. After some, the referee lets alice go on.
    struct SStep
    {
        CChildProcess* pChild;
        std::string line;
        const char* what;
        const char* go;  // the word to alice once it is seen
    };
    const SStep steps[] = {
        {&alice, "alice: resting", "alice's mission to open", nullptr},
        {&bob, "bob: resting", "bob's mission to open", kGoHello},
        {&bob, "bob: chat seen alice->hello at ", "alice's first chat line to reach bob", kGoFirst},
        {&bob, "bob: chat seen alice->before the start at ", "alice's chat line to reach bob before the start", nullptr},
        {&bob, "bob: start seen 1 at ", "alice's first Time/Start to ask bob", nullptr},
        {&bob, "bob: stop seen 1 at ", "alice's first Time/Stop to reach bob", kGoSecond},
        {&bob, "bob: chat seen " + LongLineSeen(kLargestChatLetters) + " at ",
         "alice's largest chat line to reach bob after the stop", nullptr},
        {&bob, "bob: chat seen alice->after the stop at ", "alice's chat line after the stop to reach bob", nullptr},
        {&bob, "bob: start seen 2 at ", "alice's second Time/Start to ask bob", nullptr},
        {&alice, "alice: stopped 2 ", "alice's second run to stop", nullptr},
        {&bob, "bob: stop seen 2 at ", "alice's second Time/Stop to reach bob", nullptr},
    };
    for (const SStep& step : steps)
    {
        const int nWait = step.pChild == &bob && step.line != "bob: resting" ? std::min(left(), kShownWithinMs) : left();
        ASSERT_TRUE(step.pChild->WaitForOutput(step.line, nWait))
            << "waited " << budget.elapsed() / 1000 << " s in all for " << step.what << "\n"
            << both();
        if (step.go != nullptr)
            alice.WriteLine(step.go);
    }

    // Stopped with alice's tank driving: each copy's picture of the other
    // side comes to what the other holds, with no pass after the stop.
    EXPECT_EQ(LineAfter(alice.Output(), "alice: stopped 2 "), "moving") << both();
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
    ASSERT_TRUE(bAlike) << "waited " << settling.elapsed() / 1000 << " s for each picture to come to the other's own"
                        << "\nalice: " << alicePictures.own << "\nbob sees: " << bobPictures.picture
                        << "\nbob: " << bobPictures.own << "\nalice sees: " << alicePictures.picture << "\n"
                        << both();

    // The third run, and alice's surrender while it goes: bob's box, his
    // clock stopped and his results page, his program then left by Exit.
    alice.WriteLine(kGoThird);
    const SStep ends[] = {
        {&bob, "bob: start seen 3 at ", "alice's third Time/Start to ask bob", nullptr},
        {&bob, "bob: surrender seen at ", "alice's surrender to reach bob while his clock runs", nullptr},
        {&bob, "bob: results at ", "bob's results page after the surrender", nullptr},
    };
    for (const SStep& step : ends)
        ASSERT_TRUE(step.pChild->WaitForOutput(step.line, std::min(left(), kShownWithinMs)))
            << "waited " << budget.elapsed() / 1000 << " s in all for " << step.what << "\n"
            << both();
    ASSERT_TRUE(bob.WaitForOutput("bob: ended ", left())) << both();
    EXPECT_TRUE(alice.WaitForOutput("alice: surrendered", left())) << both();

    // Every message came while bob's cursor rested as it was put, and
    // reached his screen at once.
    alice.TakeOutput();
    bob.TakeOutput();
    const std::string aliceSays = alice.Output();
    const std::string bobSays = bob.Output();
    struct SDelay
    {
        std::string sent;
        std::string seen;
        const char* what;
    };
    const SDelay delays[] = {
        {"alice: chat sent largest at ", "bob: chat seen " + LongLineSeen(kLargestChatLetters) + " at ",
         "largest chat line"},
        {"alice: chat sent before the start at ", "bob: chat seen alice->before the start at ", "chat before the start"},
        {"alice: start sent 1 at ", "bob: start seen 1 at ", "first Time/Start"},
        {"alice: stop sent 1 at ", "bob: stop seen 1 at ", "first Time/Stop"},
        {"alice: chat sent after the stop at ", "bob: chat seen alice->after the stop at ", "chat after the stop"},
        {"alice: start sent 2 at ", "bob: start seen 2 at ", "second Time/Start"},
        {"alice: stop sent 2 at ", "bob: stop seen 2 at ", "second Time/Stop"},
        {"alice: start sent 3 at ", "bob: start seen 3 at ", "third Time/Start"},
        {"alice: surrender sent at ", "bob: surrender seen at ", "surrender with the clock running"},
    };
    for (const SDelay& delay : delays)
    {
        const std::string seen = LineAfter(bobSays, delay.seen);
        EXPECT_NE(seen.find(" resting"), std::string::npos) << delay.what << ": " << seen;
        const long long nMs = NumberAfter(bobSays, delay.seen) - NumberAfter(aliceSays, delay.sent);
        EXPECT_GE(nMs, 0) << delay.what;
        EXPECT_LE(nMs, kServedMs) << delay.what << " took " << nMs << " ms to reach bob's screen";
        std::printf("%s reached bob's screen in %lld ms\n", delay.what, nMs);
    }
    EXPECT_NE(LineAfter(bobSays, "bob: stop seen 2 at ").find(kStopText), std::string::npos) << both();
    // The results page followed the box's OK, his clock stopped by the
    // surrender, not by anything he did.
    const std::string results = LineAfter(bobSays, "bob: results at ");
    EXPECT_NE(results.find(" stopped "), std::string::npos) << results;
    EXPECT_EQ(LineAfter(bobSays, "bob: ended "), "0") << both();
    const CChildRun bobRun = bob.Finish(left());
    EXPECT_TRUE(bobRun.Passed()) << "bob's program ended with " << bobRun.exitCode << "\n" << both();
    alice.Kill();
}

INSTANTIATE_TEST_SUITE_P(Rests, MultiplayerStopped, ::testing::Values(kRestToolbar, kRestUnknown),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             return std::string(info.param) == kRestToolbar ? "CursorOnTheToolbar"
                                                                             : "NoMouseEventSinceTheProgramStarted";
                         });
