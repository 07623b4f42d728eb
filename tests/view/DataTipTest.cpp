// The data tip on the running demo, driven by events on the real view: the
// delay and when it restarts, what hides the tip, where none is asked for,
// and the click on a tipped unit that still reaches the map.

#include "ViewDemoMap.h"

#include "platform/core/Timer.h"
#include "view/DataTip.h"

#include <QElapsedTimer>

#include <cmath>

namespace
{
// "Tank 11" of the demo, well inside its picture.
constexpr float kTankX = 760.0f;
constexpr float kTankY = 1730.0f;

class CTipMap : public CDemoMap
{
public:
    using CDemoMap::CDemoMap;

    CDataTip& Tip() { return *View().GetDataTip(); }
    // The vehicles alone, the map drawn round the tank, the tip hidden.
    void Prepare()
    {
        ShowVehiclesOnly();
        CentreOn(kTankX, kTankY);
        View().RedrawMap(FALSE);
        CViewShell::Spin();
        Tip().Hide();
    }
    // Whole client pixels, so that the view and the cursor agree on them.
    QPointF Tank(double dx = 0.0)
    {
        const QPointF pt = ClientOf(kTankX, kTankY);
        return QPointF(std::round(pt.x()) + dx, std::round(pt.y()));
    }
    // The delay runs out now (the last mouse event tells where the cursor is).
    void DelayEnds() { Tip().OnTimer(CDataTip::kTimerId); }
    // Rests the mouse on the tank until the tip shows.
    void ShowOnTank(double dx = 0.0)
    {
        MoveTo(Tank(dx));
        DelayEnds();
    }
};
}  // namespace

TEST(DataTip, TheDelayRestartsOnlyForAnotherPoint)
{
    CTipMap map("kdr-tip-delay-");
    START_DEMO(map, true);
    map.Prepare();
    ASSERT_TRUE(map.Tip().m_bOn) << "the demo's levels have tips on";

    map.MoveTo(map.Tank());
    ASSERT_TRUE(map.Tip().IsWaiting());
    EXPECT_FALSE(map.Tip().GetText().IsEmpty());
    const int nStarts = map.Tip().GetDelayStarts();
    map.MoveTo(map.Tank());
    EXPECT_EQ(map.Tip().GetDelayStarts(), nStarts) << "the same point keeps the delay";
    map.MoveTo(map.Tank(1.0));
    EXPECT_EQ(map.Tip().GetDelayStarts(), nStarts + 1) << "one pixel starts it again";

    // Shown only when the cursor is at the requested point when it ends.
    map.Tip().Hide();
    map.MoveTo(map.Tank());
    map.MoveTo(map.Tank(1.0));
    map.Tip().Show(CPoint(static_cast<int>(map.Tank().x()), static_cast<int>(map.Tank().y())), "Tank 11");
    map.DelayEnds();
    EXPECT_FALSE(map.Tip().IsShown()) << "the cursor has moved on";

    // The real timer shows it half a second after the mouse came to rest.
    map.Tip().Hide();
    map.MoveTo(map.Tank(-1.0));
    map.MoveTo(map.Tank());
    QElapsedTimer clock;
    clock.start();
    while (!map.Tip().IsShown() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(map.Tip().IsShown());
    EXPECT_GE(clock.elapsed(), 400) << "not before the delay";
    EXPECT_TRUE(map.Tip().IsWindowVisible());
    CRect rcTip;
    map.Tip().GetWindowRect(&rcTip);
    const QPoint ptCursor = map.Widget()->mapToGlobal(map.Tank().toPoint());
    EXPECT_NEAR(rcTip.left, ptCursor.x() + 10 - 4, 1);
    EXPECT_NEAR(rcTip.top, ptCursor.y() + 5 - 2, 1);
    EXPECT_NE(QApplication::focusWidget(), map.Tip().GetWidget()) << "the tip never takes the focus";
}

TEST(DataTip, KeysClicksAndMovesHideIt)
{
    CTipMap map("kdr-tip-hide-");
    START_DEMO(map, true);
    map.Prepare();

    struct Case
    {
        const char* what;
        double dx;
        bool shown;
    };
    for (const Case& c : {Case{"two pixels keep it", 2.0, true}, Case{"three pixels hide it", 3.0, false}})
    {
        map.ShowOnTank();
        ASSERT_TRUE(map.Tip().IsShown());
        map.MoveTo(map.Tank(c.dx));
        EXPECT_EQ(map.Tip().IsShown() != FALSE, c.shown) << c.what;
        map.Tip().Hide();
    }

    map.ShowOnTank(-2.0);
    ASSERT_TRUE(map.Tip().IsShown());
    map.Key(Qt::Key_Shift, QEvent::KeyPress);
    map.Key(Qt::Key_Shift, QEvent::KeyRelease);
    EXPECT_FALSE(map.Tip().IsShown()) << "a key";

    // A click on the tipped tank hides the tip and reaches the map: in the
    // deployment phase it starts dragging the tank.
    map.ShowOnTank(2.0);
    ASSERT_TRUE(map.Tip().IsShown());
    ASSERT_TRUE(map.App().IsDeploymentPhase());
    map.Press(map.Tank());
    EXPECT_FALSE(map.Tip().IsShown()) << "a click";
    EXPECT_TRUE(map.View().IsDragInProgress()) << "the click reached the map";
    // No tip is asked for during the drag.
    map.MoveTo(map.Tank(1.0));
    EXPECT_FALSE(map.Tip().IsWaiting());
    map.Release(map.Tank(1.0));
}

TEST(DataTip, NoneOverBareGroundOrWithTheSettingOff)
{
    CTipMap map("kdr-tip-none-");
    START_DEMO(map, true);
    map.Prepare();

    // Bare ground north-east of the tank, clear of the company.
    map.MoveTo(map.ClientOf(kTankX + 150.0f, kTankY + 60.0f));
    EXPECT_FALSE(map.Tip().IsWaiting());
    map.DelayEnds();
    EXPECT_FALSE(map.Tip().IsShown());

    map.View().m_bUnitToolTips = FALSE;
    map.MoveTo(map.Tank());
    EXPECT_FALSE(map.Tip().IsWaiting());
    map.DelayEnds();
    EXPECT_FALSE(map.Tip().IsShown());
}
