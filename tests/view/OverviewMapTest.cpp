// The overview map window: its size and shading from the elevation map,
// the edge of a map that is no multiple of 20 m, and on the running demo
// its place, the view rectangle, the unit dots and the click that moves
// the map.

#include "ViewDemoMap.h"
#include "battlefield/ObstacleTestSupport.h"

#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "view/DataTip.h"
#include "view/OverviewMapDlg.h"

#include <QImage>

namespace
{
constexpr COLORREF kShade[] = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(160, 160, 164), RGB(192, 192, 192),
                               RGB(255, 255, 255)};

// A map scene with a window-less overview of it, its picture built.
struct OverviewOf
{
    obstest::Scene scene;
    COverviewMapDlg overview{nullptr};

    OverviewOf(int nWidth, int nHeight, const std::function<short(int, int)>& ground) : scene(nWidth, nHeight)
    {
        CElevationMap* pElevation = scene.map.GetElevationMap();
        for (int c = 0; c < pElevation->GetColumns(); ++c)
            for (int r = 0; r < pElevation->GetRows(); ++r)
                pElevation->SetElevation(c, r, ground(c, r));
        pElevation->UpdateElevationRange();
        overview.SetMap(&scene.map, nullptr);
        overview.Show();
    }
    COLORREF At(int x, int y) const { return overview.GetPicture()->GetPixel(x, y); }
};
}  // namespace

TEST(OverviewMap, SizeAndShadingFollowTheElevationMap)
{
    OverviewOf flat(4000, 3000, [](int, int) { return short(1000); });
    EXPECT_EQ(flat.overview.GetPictureWidth(), 200);
    EXPECT_EQ(flat.overview.GetPictureHeight(), 150);
    ASSERT_NE(flat.overview.GetPicture(), nullptr);
    CRect rcClient;
    flat.overview.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Size(), CSize(200, 150)) << "the client area is the picture";
    for (const CPoint& pt : {CPoint(0, 0), CPoint(199, 149), CPoint(100, 75), CPoint(0, 149)})
        EXPECT_EQ(flat.At(pt.x, pt.y), kShade[4]) << pt.x << "," << pt.y;

    // Rising eastward, ten units a metre: the five bands in equal fifths.
    OverviewOf slope(1000, 400, [](int c, int) { return short(c * 100); });
    struct Case
    {
        int column;
        int band;
    };
    for (const Case& c : {Case{5, 0}, Case{15, 1}, Case{25, 2}, Case{35, 3}, Case{45, 4}})
    {
        EXPECT_EQ(slope.At(c.column, 3), kShade[c.band]) << "column " << c.column;
        EXPECT_EQ(slope.At(c.column, 17), kShade[c.band]) << "column " << c.column;
    }

    // North is up: rising northward, the top row is the highest.
    OverviewOf north(400, 1000, [](int, int r) { return short(r * 100); });
    EXPECT_EQ(north.At(5, 0), kShade[4]);
    EXPECT_EQ(north.At(5, 49), kShade[0]);
}

TEST(OverviewMap, TheLastColumnAndRowOfAnOddSizedMapAreNotBlack)
{
    // Neither size is a multiple of 20 m: the last column's and row's
    // samples past the edge take the edge's.
    for (const CSize& size : {CSize(1010, 610), CSize(1030, 590), CSize(995, 1005)})
    {
        OverviewOf odd(size.cx, size.cy, [](int, int) { return short(500); });
        const int w = odd.overview.GetPictureWidth();
        const int h = odd.overview.GetPictureHeight();
        for (int i = 0; i < w; ++i)
            ASSERT_EQ(odd.At(i, 0), kShade[4]) << size.cx << " x " << size.cy << " column " << i;
        for (int j = 0; j < h; ++j)
            ASSERT_EQ(odd.At(w - 1, j), kShade[4]) << size.cx << " x " << size.cy << " row " << j;
    }
}

TEST(OverviewMap, OnTheDemoItOpensTopRightFollowsTheViewAndMovesTheMap)
{
    CDemoMap map("kdr-overview-");
    START_DEMO(map, true);
    COverviewMapDlg* pOverview = map.View().GetOverviewMap();
    ASSERT_NE(pOverview, nullptr);
    ASSERT_TRUE(pOverview->IsShown()) << "opened with the mission";
    EXPECT_TRUE(map.View().m_bOverviewMapOpen);
    EXPECT_EQ(pOverview->GetPictureWidth(), 200);
    EXPECT_EQ(pOverview->GetPictureHeight(), 150);
    CRect rcView;
    map.View().GetClientRect(&rcView);
    map.View().ClientToScreen(&rcView);
    // Its client area at the view's top right (the window system may keep
    // a few pixels for the frame).
    CRect rcOverview;
    pOverview->GetClientRect(&rcOverview);
    pOverview->ClientToScreen(&rcOverview);
    EXPECT_NEAR(rcOverview.right, rcView.right, 8);
    EXPECT_NEAR(rcOverview.top, rcView.top, 8);

    // The rectangle is the view's visible part at a tenth.
    auto expectRect = [&](const char* when)
    {
        CRect rcPicture;
        ASSERT_TRUE(map.Doc().GetGameMap()->GetVisiblePictureRect(&rcPicture));
        const CRect& rc = pOverview->GetViewRect();
        EXPECT_EQ(rc.left, static_cast<int>(rcPicture.left * 0.1 + 0.5)) << when;
        EXPECT_EQ(rc.right, static_cast<int>(rcPicture.right * 0.1 + 0.5)) << when;
        EXPECT_EQ(rc.bottom, static_cast<int>(rcPicture.bottom * 0.1 + 0.5)) << when;
    };
    map.CentreOn(2000.0f, 1500.0f);
    expectRect("scrolled");
    const CRect rcBefore = pOverview->GetViewRect();
    map.Command(ID_VIEW_ZOOM_IN);
    expectRect("zoomed in");
    EXPECT_LT(pOverview->GetViewRect().Width(), rcBefore.Width());

    // An own unit's dot at its column and row.
    const CUnit* pUnit = map.Doc().GetUnits()->m_pOwnUnits->GetAt(0);
    ASSERT_NE(pUnit, nullptr);
    pOverview->UpdateWindow();
    CViewShell::Spin();
    const QImage* pImage = pOverview->GetBackImage();
    ASSERT_NE(pImage, nullptr);
    const int nColumn = static_cast<int>(pUnit->m_fX * 0.05 + 0.5);
    const int nRow = static_cast<int>(150 - (pUnit->m_fY * 0.05 + 0.5) - 1.0);
    EXPECT_EQ(pImage->pixel(nColumn, nRow) & 0xFFFFFF, 0x0000FFu) << "own units are blue";

    // A click on the top-left pixel centres the view on picture pixel (0, 0).
    QWidget* pWidget = pOverview->GetWidget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), pWidget->mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &press);
    CViewShell::Spin();
    CMapPicture* pPicture = map.Doc().GetGameMap()->GetMapPicture();
    EXPECT_EQ(pPicture->GetScrollX(), 0);
    EXPECT_EQ(pPicture->GetScrollY(), 0);
    EXPECT_EQ(pOverview->GetViewRect().TopLeft(), CPoint(0, 0));
    EXPECT_EQ(QApplication::focusWidget(), map.View().GetWidget()) << "the map takes the keyboard focus";

    // M closes it (the focus stays with the map) and opens it again.
    map.Command(ID_VIEW_OVERVIEW_MAP);
    EXPECT_FALSE(pOverview->IsShown());
    EXPECT_FALSE(map.View().m_bOverviewMapOpen);
    EXPECT_EQ(map.Update(ID_VIEW_OVERVIEW_MAP).m_nCheck, 0);
    map.Command(ID_VIEW_OVERVIEW_MAP);
    EXPECT_TRUE(pOverview->IsShown());

    // Its close box tells the view, which forgets it was open.
    pOverview->OnClose();
    EXPECT_FALSE(pOverview->IsShown());
    EXPECT_FALSE(map.View().m_bOverviewMapOpen);
}

// The overview's dots and the map's data tips wear the colours the map's
// frames wear: blue for the player's own units in the friendly side's
// game, red when he plays the enemy's side (single game, Friend or Foe),
// whose units are his own then.
TEST(OverviewMap, TheDotsAndTipsOfThePlayersOwnUnitsWearHisSidesColour)
{
    const struct
    {
        bool bEnemySide;
        QRgb dot;
        COLORREF tip;
    } cases[] = {{false, 0x0000FFu, 0xff8080u}, {true, 0xFF0000u, 0x8080ffu}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bEnemySide ? "the enemy's side" : "the friendly side");
        CDemoMap map(c.bEnemySide ? "kdr-overview-enemy-" : "kdr-overview-friend-");
        START_DEMO(map, false);
        ASSERT_TRUE(c.bEnemySide ? map.OpenMissionAsEnemySide() : map.OpenMission());
        ASSERT_EQ(map.App().IsPlayingEnemySide() != FALSE, c.bEnemySide);
        COverviewMapDlg* pOverview = map.View().GetOverviewMap();
        ASSERT_NE(pOverview, nullptr);
        ASSERT_TRUE(pOverview->IsShown());

        // Every own unit not riding in a carrier has its dot in his colour.
        pOverview->UpdateWindow();
        CViewShell::Spin();
        const QImage* pImage = pOverview->GetBackImage();
        ASSERT_NE(pImage, nullptr);
        CUnitArray* pOwn = map.Doc().GetUnits()->m_pOwnUnits;
        ASSERT_TRUE(pOwn != nullptr && pOwn->GetSize() > 0);
        for (int i = 0; i < pOwn->GetSize(); ++i)
        {
            const CUnit* pUnit = pOwn->GetAt(i);
            if (pUnit->IsCarried())
                continue;
            const int nColumn = static_cast<int>(pUnit->m_fX * 0.05 + 0.5);
            const int nRow = static_cast<int>(pOverview->GetPictureHeight() - (pUnit->m_fY * 0.05 + 0.5) - 1.0);
            EXPECT_EQ(pImage->pixel(nColumn, nRow) & 0xFFFFFF, c.dot) << pUnit->m_strName.GetString();
        }

        // The data tip of an own vehicle.
        CKDRView& view = map.View();
        if (!view.m_bShowVehicles)
            map.Command(ID_VIEW_ECHELON_VEHICLES);
        if (view.m_bShowPlatoons)
            map.Command(ID_VIEW_ECHELON_PLATOONS);
        if (view.m_bShowCompanies)
            map.Command(ID_VIEW_ECHELON_COMPANIES);
        CUnit* pUnit = nullptr;
        for (int i = 0; i < pOwn->GetSize() && pUnit == nullptr; ++i)
            pUnit = pOwn->GetAt(i)->IsCarried() ? nullptr : pOwn->GetAt(i);
        ASSERT_NE(pUnit, nullptr);
        map.CentreOn(pUnit->m_fX, pUnit->m_fY);
        view.RedrawMap(FALSE);
        CViewShell::Spin();
        const CSprite* pSprite = pUnit->m_pSprite;
        QPointF pt(-1.0, -1.0);
        for (int y = pSprite->GetY(); y < pSprite->GetY() + pSprite->GetHeight() && pt.x() < 0; ++y)
            for (int x = pSprite->GetX(); x < pSprite->GetX() + pSprite->GetWidth() && pt.x() < 0; ++x)
                if (pSprite->HitTest(x, y))
                    pt = QPointF(x, y);
        ASSERT_GE(pt.x(), 0.0);
        map.MoveTo(pt + QPointF(1.0, 0.0));
        map.MoveTo(pt);
        ASSERT_TRUE(view.GetDataTip()->IsWaiting()) << view.m_strHoverText.GetString();
        EXPECT_EQ(view.GetDataTip()->GetText().Find(pUnit->m_strName + ", "), 0);
        EXPECT_EQ(view.GetDataTip()->m_crBackground, c.tip);
    }
}
