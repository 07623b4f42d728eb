// The suppress order's range circle, drawn offscreen on the application's
// back surface round its target, only for the suppress overlay of a level
// whose overlays are shown.
#include "../../../tools/demo_map.h"
#include "../../../tools/demo_sounds.h"
#include "../../../tools/demo_symbols.h"
#include "../../../tools/demo_terrain.h"
#include "app/KDRApp.h"
#include "app/StartDirTestSupport.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/HierarchyCompany.h"
#include "orders/UnitOrderKinds.h"
#include "platform/core/Archive.h"
#include "platform/ui/DC.h"
#include "platform/ui/Display.h"

#include <gtest/gtest.h>

namespace
{
// Every row clears to this colour, and CountDrawn treats any other pixel as drawn.
constexpr COLORREF kBackground = RGB(10, 20, 30);

class SuppressDrawTest : public StartDirTest
{
protected:
    SuppressDrawTest() : StartDirTest("kdr-suppress-draw-") {}

    void SetUp() override
    {
        StartDirTest::SetUp();
        // If StartDirTest failed fatally, the test stops before any demo file is written.
        if (HasFatalFailure())
            return;
        // The symbols, sounds and Demo.emp all go into Data first; the map files refer to Demo.emp
        // by name, so they are written after it.
        const CString data = (m_root / "Data").string().c_str();
        CString errorText;
        ASSERT_TRUE(demo_symbols::WriteDemoSymbols(data, errorText)) << errorText.GetString();
        ASSERT_TRUE(demo_sounds::WriteDemoSounds(data, errorText)) << errorText.GetString();
        ASSERT_TRUE(demo_terrain::WriteDemoElevationMap(JoinPath(data, "Demo.emp"), errorText))
            << errorText.GetString();
        ASSERT_TRUE(demo_map::WriteDemoMapFiles(data, "Demo.emp", errorText)) << errorText.GetString();
        ASSERT_TRUE(m_app.InitInstance());
        // The game map file is loaded by a relative name, so the data directory must be current
        // first; the map files then load against the initialised app's display.
        ASSERT_TRUE(SetCurrentDir(m_app.m_strDataDir));
        ASSERT_TRUE(LoadObjectFromFile(demo_map::kGameMapFile, m_map, errorText)) << errorText.GetString();
        ASSERT_TRUE(m_map.LoadMapFiles(m_app.m_pDisplay, m_app.m_strDataDir));
    }

    CPoint ViewOf(float fX, float fY) const
    {
        int vx = 0, vy = 0;
        // The map's own MapToView gives the pixel positions, so the test follows whatever scale
        // the demo map has.
        m_map.MapToView(fX, fY, &vx, &vy);
        return CPoint(vx, vy);
    }

    // Pixels other than the background in the rectangle.
    int CountDrawn(const CRect& rc)
    {
        int n = 0;
        // Both bounds are inclusive, so a rectangle from x-2 to x+2 covers 5 by 5, or 25 pixels.
        for (int y = rc.top; y <= rc.bottom; ++y)
            for (int x = rc.left; x <= rc.right; ++x)
                n += m_app.m_pDisplay->GetBackSurface()->GetPixel(x, y) != kBackground ? 1 : 0;
        return n;
    }

    void Clear()
    {
        // Each row starts from a fully cleared back surface, so pixels from an earlier row cannot
        // count.
        CDC* pDC = m_app.GetSurfaceDC();
        ASSERT_NE(pDC, nullptr);
        pDC->FillSolidRect(0, 0, m_app.m_pDisplay->GetWidth(), m_app.m_pDisplay->GetHeight(), kBackground);
        m_app.ReleaseSurfaceDC();
    }

    CKDRApp m_app;
    CKDRGameMap m_map;
};
}  // namespace

TEST_F(SuppressDrawTest, TheRangeCircleIsDrawnForTheSuppressOverlayOfAShownLevel)
{
    struct Row
    {
        const char* what;
        BOOL bCompany;
        DWORD dwOverlay;
        int nFlag;
        BOOL bPlatoons, bCompanies;
        float fRange;
        BOOL bDrawn;
    };
    // Only the first two rows expect a circle: overlay 0x10000, flag 0, their own level shown and
    // a non-zero range. Each later row changes exactly one of these.
    const Row rows[] = {
        {"platoon", FALSE, 0x10000, 0, TRUE, FALSE, 200.0f, TRUE},
        {"company", TRUE, 0x10000, 0, FALSE, TRUE, 200.0f, TRUE},
        {"platoon overlays hidden", FALSE, 0x10000, 0, FALSE, TRUE, 200.0f, FALSE},
        {"company overlays hidden", TRUE, 0x10000, 0, TRUE, FALSE, 200.0f, FALSE},
        {"another overlay", FALSE, 0x8000, 0, TRUE, TRUE, 200.0f, FALSE},
        {"flagged", FALSE, 0x10000, 1, TRUE, TRUE, 200.0f, FALSE},
        {"no range", FALSE, 0x10000, 0, TRUE, TRUE, 0.0f, FALSE},
    };
    const float fX = 600.0f;
    const float fY = 2600.0f;
    const CPoint centre = ViewOf(fX, fY);
    const CPoint east = ViewOf(fX + 200.0f, fY);
    // The radius in pixels is the view offset of a point 200 map units east, matching the rows'
    // range of 200.
    const int nRadius = east.x - centre.x;
    // A radius above 4 keeps the 5 by 5 probes at the centre and on the ring apart; the next check
    // keeps the top of the circle on the surface.
    ASSERT_GT(nRadius, 4);
    ASSERT_GT(centre.y - nRadius, 0);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CHierarchyPlatoon platoon;
        CHierarchyCompany company;
        // The company is handed to Draw through a platoon pointer, just as the platoon is.
        CHierarchyPlatoon* pElement = row.bCompany ? &company : &platoon;
        CUOrdSuppress order;
        order.m_fTargetX = fX;
        order.m_fTargetY = fY;
        order.m_fRange = row.fRange;
        Clear();
        // Only the element, the map, the overlay, the flag and the two level switches are given;
        // every other argument is null.
        order.Draw(pElement, nullptr, nullptr, &m_map, nullptr, row.dwOverlay, row.nFlag, row.bPlatoons,
                   row.bCompanies);
        // On the ring, east of the centre; the inside stays clear.
        const int nOnRing = CountDrawn(CRect(east.x - 2, east.y - 2, east.x + 2, east.y + 2));
        // The result is compared as a truth value, because bDrawn is a BOOL and not a bool.
        EXPECT_EQ(nOnRing > 0, row.bDrawn == TRUE);
        EXPECT_EQ(CountDrawn(CRect(centre.x - 2, centre.y - 2, centre.x + 2, centre.y + 2)), 0);
    }
}
