// The running demo's frames restore the map under them only where the
// frame before last drew, and put into Qt's backing store only what changed
// since the frame shown last: every frame must still show exactly what a
// frame drawn from scratch shows. The game runs on the demo mission with its
// units moving, a band selection shown, a band being dragged, a scroll and a
// zoom on the way; every few steps the window's image and what the backing
// store holds of the view are compared with the plain paint of the same
// moment (every layer drawn again, every copy in its plain form, the window
// image copied, not flipped) put into the store whole. The same holds on
// screens of other scales, and for a window moved between them while the
// clock runs.
#include "ViewDemoMap.h"

#include "platform/ui/Display.h"
#include "support/ChildRun.h"

#include <QBackingStore>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintDevice>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <cmath>
#include <string>

namespace
{
// What Qt's backing store holds of the widget: on the offscreen platform the
// store paints into an image.
QImage StoreOf(QWidget* pWidget)
{
    QBackingStore* pStore = pWidget->window()->backingStore();
    QPaintDevice* pDevice = pStore != nullptr ? pStore->paintDevice() : nullptr;
    if (pDevice == nullptr || pDevice->devType() != QInternal::Image)
        return QImage();
    // The store's image is in device pixels.
    const QImage& all = *static_cast<const QImage*>(pDevice);
    const qreal ratio = all.devicePixelRatio();
    const QPoint origin = pWidget->mapTo(pWidget->window(), QPoint(0, 0));
    const QRect place(static_cast<int>(std::round(origin.x() * ratio)), static_cast<int>(std::round(origin.y() * ratio)),
                      static_cast<int>(std::round(pWidget->width() * ratio)),
                      static_cast<int>(std::round(pWidget->height() * ratio)));
    return all.copy(place).convertToFormat(QImage::Format_RGB32);
}

struct Frame
{
    QImage shown;   // the window's image
    QImage stored;  // the view in the backing store
};

// A redraw as the game asks for one, painted at once.
Frame PaintFrame(CDemoMap& map)
{
    map.View().RedrawMap(FALSE);
    map.View().UpdateWindow();
    return {map.View().GetBackImage()->copy(), StoreOf(map.Widget())};
}

// The same moment drawn from scratch and put into the store whole (a paint
// the program did not ask for shows the whole image).
Frame PlainFrame(CDemoMap& map)
{
    SetPlainDrawing(TRUE);
    map.View().DropStaticLayers();
    map.View().RedrawMap(FALSE);
    map.View().UpdateWindow();
    SetPlainDrawing(FALSE);
    map.View().DropStaticLayers();
    map.Widget()->repaint();
    return {map.View().GetBackImage()->copy(), StoreOf(map.Widget())};
}

int CountDifferent(const QImage& one, const QImage& other)
{
    if (one.size() != other.size())
        return one.width() * one.height() + 1;
    int nCount = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            nCount += one.pixel(x, y) != other.pixel(x, y) ? 1 : 0;
    return nCount;
}
}  // namespace

TEST(FrameRecordDemo, EveryFrameOfTheRunningDemoShowsWhatAPaintFromScratchShows)
{
    CDemoMap map("frame-record");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    // The frame shown, as the game shows it, has a backing store.
    map.Frame().GetOuterWidget()->show();
    CViewShell::Spin();
    ASSERT_NE(StoreOf(map.Widget()), QImage()) << "the offscreen backing store paints into an image";
    if (!view.m_bShowVehicles)
        map.Command(ID_VIEW_ECHELON_VEHICLES);
    if (!view.m_bShowPlatoons)
        map.Command(ID_VIEW_ECHELON_PLATOONS);
    map.Command(ID_TIME_COMPRESSION_8);

    // A band drawn round the own tanks selects them: their labels and
    // highlight are drawn over the map.
    CUnit* pTank = map.Unit("Tank 12");
    ASSERT_NE(pTank, nullptr);
    map.CentreOn(pTank->m_fX, pTank->m_fY);
    const QPointF tank = map.ClientOf(pTank->m_fX, pTank->m_fY);
    map.Press(tank + QPointF(-150, -150));
    for (int i = 1; i <= 10; ++i)
        map.MoveTo(tank + QPointF(-150 + 30 * i, -150 + 30 * i));
    map.Release(tank + QPointF(150, 150));
    CViewShell::Spin();
    ASSERT_NE(view.m_pSelection, nullptr) << "the band selected the tanks";

    CDisplay& display = *map.App().m_pDisplay;
    const QPointF bandStart(40, 40);
    int nCompared = 0;
    int nRestoredInPart = 0;
    std::string failure;
    const auto compare = [&](const char* what)
    {
        if (!failure.empty())
            return;
        // The back surface holds the frame before last, drawn over the kept
        // layers only where its record says.
        const CDrawnArea& drawn = display.GetBackSurface()->GetDrawnArea();
        nRestoredInPart += !drawn.IsWhole() && !drawn.IsEmpty() ? 1 : 0;
        const Frame frame = PaintFrame(map);
        const Frame plain = PlainFrame(map);
        const int nShown = CountDifferent(frame.shown, plain.shown);
        const int nStored = CountDifferent(frame.stored, plain.stored);
        if (nShown != 0 || nStored != 0)
            failure = std::string(what) + ", comparison " + std::to_string(nCompared) + ": " + std::to_string(nShown) +
                      " pixels of the window's image and " + std::to_string(nStored) +
                      " of the backing store differ from the paint from scratch";
        ++nCompared;
    };

    // The steps keep the application's queue busy and the counter moves on
    // by steps, so the loop would redraw and Qt paint seldom: each step
    // redraws as the loop does and has Qt deliver the paint it asked for.
    const auto deliver = [&map]
    {
        map.View().RedrawMap(FALSE);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    };
    std::vector<std::function<void()>> steps(CDemoMap::Seconds(20).size(), deliver);
    for (size_t i = 0; i < steps.size(); ++i)
    {
        if (i % 40 == 39)
            steps[i] = [&] { compare("moving units"); };
    }
    // A scroll by the arrow keys, a zoom by its command, and a band dragged
    // over the moving units for a while.
    steps[200] = [&]
    {
        map.Key(Qt::Key_Right, QEvent::KeyPress);
        map.Key(Qt::Key_Right, QEvent::KeyRelease);
        map.Key(Qt::Key_Down, QEvent::KeyPress);
        map.Key(Qt::Key_Down, QEvent::KeyRelease);
    };
    steps[201] = [&] { compare("right after the scroll"); };
    steps[400] = [&] { map.App().PostCommand(&map.Frame(), ID_VIEW_ZOOM_IN); };
    steps[402] = [&] { compare("right after the zoom"); };
    steps[500] = [&] { map.Press(bandStart); };
    for (size_t i = 501; i < 640; ++i)
    {
        const double d = static_cast<double>(i - 500) * 3.0;
        const auto drag = [&map, bandStart, d, deliver]
        {
            map.MoveTo(bandStart + QPointF(d, d * 0.6));
            deliver();
        };
        steps[i] = i % 40 == 39 ? std::function<void()>([&, drag] {
            drag();
            compare("while a band is dragged");
        })
                                : std::function<void()>(drag);
    }
    steps[640] = [&] { map.Release(bandStart + QPointF(420, 252)); };
    const auto ownPlaces = [&map]
    {
        std::vector<std::pair<float, float>> places;
        for (int i = 0; CUnit* pUnit = map.Doc().GetUnits()->GetUnit(i, 0, 0); ++i)
            places.emplace_back(pUnit->m_fX, pUnit->m_fY);
        return places;
    };
    const std::vector<std::pair<float, float>> before = ownPlaces();
    map.RunClock(steps);
    const std::vector<std::pair<float, float>> after = ownPlaces();
    int nMoved = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        nMoved += before[i] != after[i] ? 1 : 0;

    EXPECT_EQ(failure, "");
    EXPECT_GE(nCompared, 25);
    EXPECT_GE(nMoved, 3) << "the own units moved";
    // Most comparisons came after frames that restored only part of the map.
    EXPECT_GE(nRestoredInPart * 2, nCompared) << nRestoredInPart << " of " << nCompared;
    EXPECT_TRUE(map.ScriptDone());
}

namespace
{
// The offscreen platform's screens for a child run: side by side, each
// kScreenWidth x kScreenHeight pixels of its widgets wide and high, at its
// scale (device pixels to a widget's pixel). Window system events are
// served at once, as a real window system answers a move before the next
// paint.
constexpr int kScreenWidth = 2400;
constexpr int kScreenHeight = 1600;
const std::vector<double> kScales = {1.0, 2.0, 1.1, 1.25, 1.4};
constexpr int kBaseDpi = 100;

int ScreenLeft(size_t nScreen)
{
    int nLeft = 0;
    for (size_t i = 0; i < nScreen; ++i)
        nLeft += static_cast<int>(std::lround(kScreenWidth * kScales[i]));
    return nLeft;
}

bool WriteScreens(const QString& path)
{
    QJsonArray screens;
    for (size_t i = 0; i < kScales.size(); ++i)
    {
        QJsonObject screen;
        screen["name"] = QStringLiteral("Screen%1").arg(i);
        screen["x"] = ScreenLeft(i);
        screen["y"] = 0;
        screen["width"] = static_cast<int>(std::lround(kScreenWidth * kScales[i]));
        screen["height"] = static_cast<int>(std::lround(kScreenHeight * kScales[i]));
        // The platform reads whole dots per inch.
        screen["logicalDpi"] = static_cast<int>(std::lround(kBaseDpi * kScales[i]));
        screen["logicalBaseDpi"] = kBaseDpi;
        screen["dpr"] = 1.0;
        screens.append(screen);
    }
    QJsonObject config;
    config["synchronousWindowSystemEvents"] = true;
    config["screens"] = screens;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(config).toJson()) > 0;
}
}  // namespace

TEST(FrameRecordDemo, AWindowMovedToScreensOfOtherScalesWhileTheClockRunsShowsWhatAPaintFromScratchShows)
{
    if (!IsTestChild())
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("screens.json");
        ASSERT_TRUE(WriteScreens(path));
        const CChildRun run =
            RunCurrentTestInChild({{"QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(path)}}, 480000);
        EXPECT_TRUE(run.Passed()) << run.output;
        if (run.skipped)
            GTEST_SKIP() << run.output;
        return;
    }
    ASSERT_EQ(QGuiApplication::screens().size(), static_cast<qsizetype>(kScales.size()));

    CDemoMap map("frame-scales");
    START_DEMO(map, true);
    QWidget* pOuter = map.Frame().GetOuterWidget();
    pOuter->move(40, 40);
    pOuter->show();
    CViewShell::Spin();
    ASSERT_NE(StoreOf(map.Widget()), QImage()) << "the offscreen backing store paints into an image";
    if (!map.View().m_bShowVehicles)
        map.Command(ID_VIEW_ECHELON_VEHICLES);
    map.Command(ID_TIME_COMPRESSION_8);

    std::string failure;
    int nCompared = 0;
    std::vector<double> ratios;
    const auto compare = [&](const char* what)
    {
        if (!failure.empty())
            return;
        const Frame frame = PaintFrame(map);
        const Frame plain = PlainFrame(map);
        const int nStored = CountDifferent(frame.stored, plain.stored);
        const int nShown = CountDifferent(frame.shown, plain.shown);
        if (nShown != 0 || nStored != 0)
            failure = std::string(what) + " at scale " + std::to_string(map.Widget()->devicePixelRatioF()) + ": " +
                      std::to_string(nShown) + " pixels of the window's image and " + std::to_string(nStored) +
                      " of the backing store differ from the paint from scratch";
        ++nCompared;
    };
    const auto deliver = [&map]
    {
        map.View().RedrawMap(FALSE);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    };
    // Each screen in turn for a while: the window goes there while a paint
    // is asked for, and the store is compared at once and then every few
    // frames put in part.
    constexpr size_t kStepsOnAScreen = 60;
    std::vector<std::function<void()>> steps(kScales.size() * kStepsOnAScreen, deliver);
    for (size_t nScreen = 0; nScreen < kScales.size(); ++nScreen)
    {
        const size_t first = nScreen * kStepsOnAScreen;
        steps[first] = [&, nScreen]
        {
            map.View().RedrawMap(FALSE);
            pOuter->move(ScreenLeft(nScreen) + 40, 40);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            ratios.push_back(map.Widget()->devicePixelRatioF());
        };
        steps[first + 1] = [&] { compare("right after the move"); };
        for (size_t i = first + 15; i < first + kStepsOnAScreen; i += 15)
            steps[i] = [&] { compare("while the units move"); };
    }
    map.RunClock(steps);

    EXPECT_EQ(failure, "");
    EXPECT_EQ(nCompared, static_cast<int>(kScales.size()) * 4);
    ASSERT_EQ(ratios.size(), kScales.size());
    for (size_t i = 0; i < kScales.size(); ++i)
        EXPECT_NEAR(ratios[i], kScales[i], 1e-4) << "the window went to the screen of scale " << kScales[i];
    EXPECT_TRUE(map.ScriptDone());
}
