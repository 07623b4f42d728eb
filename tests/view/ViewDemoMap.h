#pragma once
// The running program on the demo mission for tests of the map view: the
// application started in a start directory of its own with a scripted UI,
// the demo mission opened, and the view driven by Qt events sent to its
// window (mouse buttons and moves at client points, keys, menu commands).

#include "ViewTestSupport.h"

#include "app/KDRCommandIds.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/Hole.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "platform/core/Timer.h"
#include "platform/ui/Display.h"
#include "support/DemoInstall.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The warning Time/Start gives in the deployment phase.
inline constexpr const char* kDeploymentWarning =
    "Starting the clock will end\r\nthe deployment phase.\r\nYou will not be able to drag move\r\nunits, obstacles, "
    "or dug positions.\r\nDo you wish to continue?";

// The running application on the demo mission, with a scripted UI.
class CDemoMap
{
public:
    explicit CDemoMap(const char* tag) : m_demo(tag)
    {
        m_ui.SetFailureHandler([](const CString&) {});  // sound may be missing here
        m_pScope = std::make_unique<CUiServiceScope>(&m_ui);
        m_pApp = std::make_unique<CKDRApp>();
    }
    ~CDemoMap()
    {
        if (m_pApp != nullptr && m_pApp->m_pMainWnd != nullptr)
            m_pApp->m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
        m_pApp.reset();
        m_pScope.reset();
    }
    // Starts the program; with bOpen the demo mission is opened, or the
    // demo's scenario file of that name.
    bool Start(bool bOpen, const char* pszScenario = nullptr)
    {
        if (!m_demo.Write() || !m_pApp->InitInstance())
            return false;
        return !bOpen || OpenMission(pszScenario);
    }
    // Opens a mission of the demo's (its main one unless named) as File/Open
    // does, in the program started.
    bool OpenMission(const char* pszScenario = nullptr)
    {
        const std::filesystem::path scenario =
            pszScenario != nullptr ? m_demo.Root() / "Data" / pszScenario : m_demo.Scenario();
        return m_pApp->OpenDocumentFile(scenario.string().c_str()) != nullptr;
    }

    // Opens the demo mission as a single game in which the player chose the
    // enemy's side (Scenario Setup's Friend or Foe).
    bool OpenMissionAsEnemySide()
    {
        m_pApp->m_bEnemySideChosen = TRUE;
        m_pApp->m_bEnemySideInSession = TRUE;
        return m_pApp->IsPlayingEnemySide() && OpenMission();
    }

    CKDRApp& App() { return *m_pApp; }
    CKDRDoc& Doc() { return *m_pApp->GetActiveDocument(); }
    CKDRView& View() { return *m_pApp->GetActiveView(); }
    CMainFrame& Frame() { return *dynamic_cast<CMainFrame*>(m_pApp->GetMainFrame()); }
    QWidget* Widget() { return View().GetWidget(); }

    // The client point of a map point (the back surface is the client
    // area's size; two metres to a picture pixel).
    QPointF ClientOf(float fX, float fY)
    {
        CMapPicture* pPicture = Doc().GetGameMap()->GetMapPicture();
        CElevationMap* pElevation = Doc().GetGameMap()->GetElevationMap();
        const double zoom = View().GetZoom();
        const double px = fX / 2.0 - pPicture->GetScrollX();
        const double py = (pElevation->GetHeight() - fY) / 2.0 - pPicture->GetScrollY();
        return QPointF(px * zoom, py * zoom);
    }
    // A point of the unit's picture as the last paint drew it, nearest its
    // middle; none (-1, -1) when that paint drew none.
    static QPointF OnDrawnPicture(const CUnit* pUnit)
    {
        const CSprite* pSprite = pUnit->m_pSprite;
        if (pSprite == nullptr || !pUnit->m_bPictureDrawn)
            return QPointF(-1.0, -1.0);
        const int cx = pSprite->GetX() + pSprite->GetWidth() / 2;
        const int cy = pSprite->GetY() + pSprite->GetHeight() / 2;
        for (int r = 0; r < 16; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if ((std::abs(dx) == r || std::abs(dy) == r) && pSprite->HitTest(cx + dx, cy + dy))
                        return QPointF(cx + dx, cy + dy);
        return QPointF(-1.0, -1.0);
    }
    // The map drawn now, as the back surface holds it.
    QImage Paint()
    {
        View().RedrawMap(FALSE);
        View().UpdateWindow();
        QCoreApplication::processEvents();
        const QImage* pImage = View().GetBackImage();
        return pImage != nullptr ? pImage->copy() : QImage();
    }
    // The map painted into the window at once, as the back surface holds it.
    QImage Repaint()
    {
        View().RedrawMap(FALSE);
        Widget()->repaint();
        const QImage* image = View().GetBackImage();
        return image != nullptr ? image->copy() : QImage();
    }
    // The client pixel nearest to the map point that changes when the
    // object is moved away (move(true)) and back (move(false)), the map
    // centred on the point; none when the map shows nothing of it. What the
    // player sees is found by painting, not by the hit test's arithmetic.
    std::optional<QPoint> SeenPixel(float fX, float fY, const std::function<void(bool)>& move)
    {
        CentreOn(fX, fY);
        const QImage shown = Repaint();
        move(true);
        const QImage hidden = Repaint();
        move(false);
        Repaint();
        const QPointF centre = ClientOf(fX, fY);
        std::optional<QPoint> best;
        double bestDistance = 1e9;
        if (shown.size() != hidden.size() || shown.format() != hidden.format())
            return best;
        // Rows are compared whole first: the object changes a few of them.
        const size_t rowBytes = (static_cast<size_t>(shown.width()) * static_cast<size_t>(shown.depth()) + 7) / 8;
        for (int y = 0; y < shown.height(); ++y)
        {
            if (std::memcmp(shown.constScanLine(y), hidden.constScanLine(y), rowBytes) == 0)
                continue;
            for (int x = 0; x < shown.width(); ++x)
            {
                if (shown.pixel(x, y) == hidden.pixel(x, y))
                    continue;
                const double d = std::hypot(x - centre.x(), y - centre.y());
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = QPoint(x, y);
                }
            }
        }
        return best;
    }
    // Scrolls so that the map point lies near the window's middle.
    void CentreOn(float fX, float fY)
    {
        int px = 0, py = 0;
        Doc().GetGameMap()->GetElevationMap()->MapToPixel(fX, fY, &px, &py);
        View().CenterOnMapPoint(px, py);
    }

    void Mouse(QEvent::Type type, QPointF pt, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, pt, Widget()->mapToGlobal(pt), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          mods);
        QCoreApplication::sendEvent(Widget(), &event);
    }
    void Press(QPointF pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, pt, Qt::LeftButton, mods);
    }
    void MoveTo(QPointF pt) { Mouse(QEvent::MouseMove, pt); }
    void Release(QPointF pt) { Mouse(QEvent::MouseButtonRelease, pt); }
    // After a press at the map point (fX, fY): a hundred moves of half a
    // metre east and half a metre south each (one client pixel at zoom 4),
    // then the release; (fX, fY) becomes the release point.
    void MoveHalfMetresAndRelease(float& fX, float& fY)
    {
        for (int i = 0; i < 100; ++i)
        {
            fX += 0.5f;
            fY -= 0.5f;
            MoveTo(ClientOf(fX, fY));
        }
        Release(ClientOf(fX, fY));
    }
    void Key(Qt::Key key, QEvent::Type type, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent event(type, key, mods);
        QCoreApplication::sendEvent(Widget(), &event);
    }
    void Click(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Key(key, QEvent::KeyPress, mods);
        Key(key, QEvent::KeyRelease, mods);
        CViewShell::Spin();  // commands of accelerators arrive as posted messages
    }
    void Command(UINT nId)
    {
        Frame().SendCommand(nId);
        CViewShell::Spin();
    }
    // The vehicles shown, the platoon and company markers hidden, at the
    // scale in use (each scale keeps its own); whether the view now shows so.
    bool ShowVehiclesOnly()
    {
        if (!View().m_bShowVehicles)
            Command(ID_VIEW_ECHELON_VEHICLES);
        if (View().m_bShowPlatoons)
            Command(ID_VIEW_ECHELON_PLATOONS);
        if (View().m_bShowCompanies)
            Command(ID_VIEW_ECHELON_COMPANIES);
        return View().m_bShowVehicles && !View().m_bShowPlatoons && !View().m_bShowCompanies;
    }
    // The update handler's answer for a command, as the menu shows it.
    CCmdUI Update(UINT nId)
    {
        CCmdUI ui(nId);
        ui.DoUpdate(&Frame(), TRUE);
        return ui;
    }

    // The index of a unit of a side (the player's own by default) by its
    // name, kUnset when there is none.
    int UnitIndex(const char* name, int nSide = 0)
    {
        CKDRUnits* pUnits = Doc().GetUnits();
        for (int i = 0; pUnits != nullptr; ++i)
        {
            CUnit* pUnit = pUnits->GetUnit(i, 0, nSide);
            if (pUnit == nullptr)
                break;
            if (pUnit->m_strName == name)
                return i;
        }
        return kUnset;
    }
    CUnit* Unit(const char* name, int nSide = 0)
    {
        const int nIndex = UnitIndex(name, nSide);
        return nIndex != kUnset ? Doc().GetUnits()->GetUnit(nIndex, 0, nSide) : nullptr;
    }

    CObstacle* OwnObstacle(int nIndex)
    {
        CObstacleArray* pArray = Doc().GetObstacles()->GetSideArray(0);
        return pArray != nullptr ? pArray->GetAt(nIndex) : nullptr;
    }

    // Time/Start on the main frame, the deployment warning answered, then
    // the steps one by one while the clock runs, each after the millisecond
    // counter moved on by a step's time, then Time/Stop. Every unit's move
    // step serves a waiting message, and so may a sound started before the
    // loop: each step waits for the running clock and posts the next.
    void RunClock(const std::vector<std::function<void()>>& steps)
    {
        SetManualTime(1000000);
        m_steps = steps;
        m_nNextStep = 0;
        m_nWaits = 0;
        App().PostCommand(&Frame(), ID_TIME_START);
        App().PostWork(&App(), [this] { ServeStep(); });
        if (App().IsDeploymentPhase())
            m_ui.ExpectMessage("Warning!", kDeploymentWarning, IDYES);
        while (m_nNextStep <= m_steps.size() || App().IsClockRunning())
        {
            if (!App().PumpWaitingMessage())
                break;
        }
        UseRealTime();
    }
    static std::vector<std::function<void()>> Seconds(int n)
    {
        return std::vector<std::function<void()>>(static_cast<size_t>(n) * 1000 / kStepMs, [] {});
    }
    // The milliseconds of a step; each unit moves by the time that passed
    // since its own last move step.
    static constexpr DWORD kStepMs = 20;
    // Whether every scripted prompt was shown, as a failure naming the rest
    // when not; the script is cleared either way for the next step.
    bool ScriptDone()
    {
        const bool bDone = m_ui.IsScriptDone();
        if (!bDone)
            ADD_FAILURE() << "not shown: " << m_ui.DescribeRemaining().GetString();
        m_ui.ClearScript();
        return bDone;
    }

    CScriptedUi m_ui;

private:
    void ServeStep()
    {
        if (!App().IsClockRunning() && m_nNextStep == 0)
        {
            // A clock that never starts ends the run (the test then fails
            // on what did not happen).
            if (++m_nWaits < 10000)
                App().PostWork(&App(), [this] { ServeStep(); });
            else
                m_nNextStep = m_steps.size() + 1;
            return;
        }
        if (m_nNextStep < m_steps.size())
        {
            AdvanceManualTime(kStepMs);
            m_steps[m_nNextStep++]();
            App().PostWork(&App(), [this] { ServeStep(); });
            return;
        }
        ++m_nNextStep;
        App().PostCommand(&Frame(), ID_TIME_STOP);
    }

    CDemoInstall m_demo;
    std::unique_ptr<CUiServiceScope> m_pScope;
    std::unique_ptr<CKDRApp> m_pApp;
    std::vector<std::function<void()>> m_steps;
    size_t m_nNextStep = 0;
    int m_nWaits = 0;
};


// A point of a dug position's drawn marker, searched in rings outwards from
// centre (its client point), where no unit's picture is on top; none (-1,
// -1) when there is none within 30 pixels.
inline QPointF OnBareHoleMarker(CKDRUnits& units, const CHole& hole, QPointF centre)
{
    for (int r = 0; r < 30; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
            {
                if (std::abs(dx) != r && std::abs(dy) != r)
                    continue;
                const int x = static_cast<int>(std::lround(centre.x())) + dx;
                const int y = static_cast<int>(std::lround(centre.y())) + dy;
                int nArray = kUnset;
                int nKind = kUnset;
                BOOL bUnidentified = FALSE;
                if (hole.MarkerContains(x, y) && units.HitTestTop(x, y, nArray, nKind, bUnidentified) == kUnset)
                    return QPointF(x, y);
            }
    return QPointF(-1.0, -1.0);
}

#define START_DEMO(map, open)                                                                                          \
    if (!CDemoInstall::WriterBuilt())                                                                                  \
        GTEST_SKIP() << "the demo writer is not built";                                                                \
    ASSERT_TRUE(map.Start(open))
