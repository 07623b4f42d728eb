// Paths drawn offscreen on the application's back surface: each row of the
// drawing table gives its two pens and its stop and go node icons, and each
// node shows its orders' icons over its own, from the symbol catalogue the
// application builds from the demo bitmaps.
#include "../../../tools/demo_map.h"
#include "../../../tools/demo_sounds.h"
#include "../../../tools/demo_symbols.h"
#include "../../../tools/demo_terrain.h"
#include "app/StartDirTestSupport.h"
#include "app/KDRApp.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/ui/DC.h"
#include "platform/ui/Display.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

namespace
{
constexpr COLORREF kBackground = RGB(10, 20, 30);

class PathDrawTest : public StartDirTest
{
protected:
    PathDrawTest() : StartDirTest("kdr-path-draw-") {}

    void SetUp() override
    {
        StartDirTest::SetUp();
        if (HasFatalFailure())
            return;
        const CString data = (m_root / "Data").string().c_str();
        CString errorText;
        ASSERT_TRUE(demo_symbols::WriteDemoSymbols(data, errorText)) << errorText.GetString();
        ASSERT_TRUE(demo_sounds::WriteDemoSounds(data, errorText)) << errorText.GetString();
        ASSERT_TRUE(demo_terrain::WriteDemoElevationMap(JoinPath(data, "Demo.emp"), errorText))
            << errorText.GetString();
        ASSERT_TRUE(demo_map::WriteDemoMapFiles(data, "Demo.emp", errorText)) << errorText.GetString();
        ASSERT_TRUE(m_app.InitInstance());
        ASSERT_TRUE(SetCurrentDir(m_app.m_strDataDir));
        ASSERT_TRUE(LoadObjectFromFile(demo_map::kGameMapFile, m_map, errorText)) << errorText.GetString();
        ASSERT_TRUE(m_map.LoadMapFiles(m_app.m_pDisplay, m_app.m_strDataDir));
        ASSERT_EQ(m_map.GetDisplay(), m_app.m_pDisplay);
    }

    // A path along the map's top edge: a stop node and two go nodes.
    void MakePath(CNodeArray& path)
    {
        for (float x : {100.0f, 500.0f, 900.0f})
            path.AddNode(x, 2900.0f);
        path.GetAt(0)->AddOrder(NORD_STOP);
    }

    CPoint ViewOf(const CNode& node) const
    {
        int px = 0, py = 0, vx = 0, vy = 0;
        m_map.GetElevationMap()->MapToPixel(node.m_fX, node.m_fY, &px, &py);
        m_map.PictureToView(px, py, &vx, &vy);
        return CPoint(vx, vy);
    }

    COLORREF Pixel(CPoint p) { return m_app.m_pDisplay->GetBackSurface()->GetPixel(p.x, p.y); }

    int CountAround(CPoint p, COLORREF colour, int nHalf = 16)
    {
        int n = 0;
        for (int y = p.y - nHalf; y < p.y + nHalf; ++y)
            for (int x = p.x - nHalf; x < p.x + nHalf; ++x)
                n += m_app.m_pDisplay->GetBackSurface()->GetPixel(x, y) == colour ? 1 : 0;
        return n;
    }

    void Clear()
    {
        CDC* pDC = m_app.GetSurfaceDC();
        ASSERT_NE(pDC, nullptr);
        pDC->FillSolidRect(0, 0, m_app.m_pDisplay->GetWidth(), m_app.m_pDisplay->GetHeight(), kBackground);
        m_app.ReleaseSurfaceDC();
    }

    CKDRApp m_app;
    CKDRGameMap m_map;
};
}  // namespace

TEST_F(PathDrawTest, EachRowDrawsWithItsPensAndNodeIcons)
{
    struct Row
    {
        BOOL bSelected;
        BOOL bForElement;
        int nLevel;
        COLORREF wide;
        COLORREF narrow;
        COLORREF icon;  // the demo bitmaps' colour of the row's icons
    };
    const Row rows[] = {
        {TRUE, FALSE, -1, RGB(128, 0, 0), RGB(255, 128, 128), RGB(215, 30, 30)},
        {TRUE, TRUE, 2, RGB(255, 255, 0), RGB(255, 255, 255), RGB(235, 200, 0)},
        {TRUE, TRUE, 4, RGB(0, 0, 128), RGB(128, 128, 255), RGB(30, 80, 220)},
        {FALSE, FALSE, -1, RGB(0, 0, 0), RGB(128, 128, 128), RGB(120, 120, 120)},
        {FALSE, TRUE, 2, RGB(255, 255, 128), RGB(255, 255, 255), RGB(255, 246, 150)},
        {FALSE, TRUE, 8, RGB(128, 128, 255), RGB(255, 255, 255), RGB(120, 190, 255)},
    };
    CNodeArray path;
    MakePath(path);
    const CPoint stop = ViewOf(*path.GetAt(0));
    const CPoint go = ViewOf(*path.GetAt(1));
    const CPoint last = ViewOf(*path.GetAt(2));
    ASSERT_EQ(stop.y, go.y);
    ASSERT_LT(last.x + 16, m_app.m_pDisplay->GetWidth());
    ASSERT_GT(stop.y, 16);
    const CPoint middle((stop.x + go.x) / 2, stop.y);

    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.bSelected << row.bForElement << row.nLevel);
        Clear();
        path.Draw(&m_map, FALSE, row.bSelected, row.bForElement, row.nLevel);
        // The narrow pen over the wide one along the leg.
        EXPECT_EQ(Pixel(middle), row.narrow);
        int nWide = 0;
        for (int dy = -3; dy <= 3; ++dy)
            nWide += Pixel(CPoint(middle.x, middle.y + dy)) == row.wide ? 1 : 0;
        EXPECT_GE(nWide, 1);
        // The stop icon is a square, the go icon a disc, in the row's colour.
        EXPECT_EQ(Pixel(stop), row.icon);
        EXPECT_EQ(Pixel(CPoint(stop.x - 7, stop.y - 7)), row.icon);
        EXPECT_EQ(Pixel(go), row.icon);
        EXPECT_EQ(Pixel(CPoint(go.x - 8, go.y - 8)), kBackground);
        EXPECT_GT(CountAround(last, row.icon), 0);
    }
}

TEST_F(PathDrawTest, AddingLeavesTheLastNodeWithoutItsIcon)
{
    CNodeArray path;
    MakePath(path);
    const CPoint last = ViewOf(*path.GetAt(2));
    const COLORREF red = RGB(215, 30, 30);

    path.m_bAdding = TRUE;
    Clear();
    path.Draw(&m_map, FALSE, TRUE, FALSE, -1);
    EXPECT_EQ(CountAround(last, red), 0);
    EXPECT_GT(CountAround(ViewOf(*path.GetAt(1)), red), 0);

    path.m_bAdding = FALSE;
    Clear();
    path.Draw(&m_map, FALSE, TRUE, FALSE, -1);
    EXPECT_GT(CountAround(last, red), 0);

    // A path of one node draws its degenerate leg and its icon.
    CNodeArray single;
    single.AddNode(100.0f, 2900.0f);
    Clear();
    single.Draw(&m_map, FALSE, TRUE, FALSE, -1);
    EXPECT_GT(CountAround(ViewOf(*single.GetAt(0)), red), 0);
}

TEST_F(PathDrawTest, ABlockedLegIsMarkedWhereTheGroundStopsIt)
{
    // The demo ground replaced by a plain with a cliff 300 m east.
    auto* pGround = new CElevationMap;
    pGround->SetGeometry(demo_terrain::kWidth, demo_terrain::kHeight, 0, 0, 1);
    for (int c = 0; c < pGround->GetColumns(); ++c)
        for (int r = 0; r < pGround->GetRows(); ++r)
            pGround->SetElevation(c, r, c == 30 ? 20000 : 1000);
    pGround->UpdateElevationRange();
    m_map.SetElevationMap(pGround);
    int nBlockedX = 0;
    int nBlockedY = 0;
    ASSERT_TRUE(pGround->FindBlockedPoint(100, 2900, 500, 2900, &nBlockedX, &nBlockedY));
    CNode blocked(static_cast<float>(nBlockedX), static_cast<float>(nBlockedY));
    const CPoint mark = ViewOf(blocked);
    const COLORREF green = RGB(0, 150, 0);

    CNodeArray path;
    MakePath(path);
    Clear();
    path.Draw(&m_map, FALSE, TRUE, FALSE, -1);
    EXPECT_EQ(CountAround(mark, green), 0);
    Clear();
    path.Draw(&m_map, TRUE, TRUE, FALSE, -1);
    EXPECT_GT(CountAround(mark, green), 0);
}

// The demo bitmaps' colours of the order icons.
constexpr COLORREF kClockFace = RGB(255, 255, 255);
constexpr COLORREF kOrderRed = RGB(215, 30, 30);
constexpr COLORREF kSprintPurple = RGB(140, 40, 170);

// A path of four nodes, each with one kind of order: a stop waiting for a
// start time, a formation from a template, the sprint toggle switched on
// and hold fire switched off. Drawn as a unit's path (grey nodes), each
// node shows its order's icon; the turn-off stroke shows only where the
// node switches its toggle off. Read back from its stored form the path
// shows the same icons, not the clock its toggle and formation orders are
// built with.
TEST_F(PathDrawTest, EachNodeShowsTheIconsOfItsOrders)
{
    CNodeArray path;
    for (float x : {100.0f, 500.0f, 900.0f, 1300.0f})
        path.AddNode(x, 2900.0f);
    path.GetAt(0)->SetStartTimeValue(CTimeSpan(600));
    auto* pLine = new CNOrdFormationOrder;
    pLine->m_strFormation = "Line";
    pLine->m_strIcon = "Formation Line Red";
    pLine->LoadIcons();
    path.GetAt(1)->m_pOrders->Add(pLine);
    auto* pSprint = new CNOrdToggleOrder;
    pSprint->SetToggle(UNIT_ORDER_SPRINT, TRUE);
    path.GetAt(2)->m_pOrders->Add(pSprint);
    auto* pHoldFire = new CNOrdToggleOrder;
    pHoldFire->SetToggle(UNIT_ORDER_HOLD_FIRE, FALSE);
    path.GetAt(3)->m_pOrders->Add(pHoldFire);

    CMemFile stored;
    {
        CArchive ar(&stored, CArchive::store);
        path.Serialize(ar);
        ar.Close();
    }
    CNodeArray readBack;
    {
        CMemFile file(stored.Detach());
        CArchive ar(&file, CArchive::load);
        readBack.Serialize(ar);
    }
    ASSERT_EQ(readBack.GetSize(), path.GetSize());

    // Where each node's icon shows: the clock's face, the formation's red
    // dots, the sprint's purple, and the red turn-off stroke across the
    // lower left of the hold-fire ring (the ring alone leaves it empty).
    struct Expect
    {
        int nNode;
        COLORREF colour;
        CPoint offset;
        int nHalf;
    };
    const Expect icons[] = {
        {0, kClockFace, CPoint(0, 0), 16},
        {1, kOrderRed, CPoint(0, 0), 16},
        {2, kSprintPurple, CPoint(0, 0), 16},
        {3, kOrderRed, CPoint(-7, 7), 2},
    };
    for (CNodeArray* pPath : {&path, &readBack})
    {
        SCOPED_TRACE(pPath == &path ? "built" : "read back");
        Clear();
        pPath->Draw(&m_map, FALSE, FALSE, FALSE, -1);
        for (const Expect& icon : icons)
        {
            const CPoint at = ViewOf(*pPath->GetAt(icon.nNode)) + icon.offset;
            EXPECT_GT(CountAround(at, icon.colour, icon.nHalf), 0) << "node " << icon.nNode;
        }
        EXPECT_EQ(CountAround(ViewOf(*pPath->GetAt(2)), kClockFace), 0) << "the sprint node shows no clock";
    }

    // Switched on, hold fire shows without the stroke; a path without
    // orders shows none of the icons' colours.
    pHoldFire->SetToggle(UNIT_ORDER_HOLD_FIRE, TRUE);
    Clear();
    path.Draw(&m_map, FALSE, FALSE, FALSE, -1);
    EXPECT_EQ(CountAround(ViewOf(*path.GetAt(3)) + CPoint(-7, 7), kOrderRed, 2), 0);
    EXPECT_GT(CountAround(ViewOf(*path.GetAt(3)), kOrderRed), 0) << "the hold-fire icon itself";
    CNodeArray plain;
    for (float x : {100.0f, 500.0f})
        plain.AddNode(x, 2900.0f);
    Clear();
    plain.Draw(&m_map, FALSE, FALSE, FALSE, -1);
    for (COLORREF colour : {kClockFace, kOrderRed, kSprintPurple})
        EXPECT_EQ(CountAround(ViewOf(*plain.GetAt(0)), colour) + CountAround(ViewOf(*plain.GetAt(1)), colour), 0);
}
