// The placement of an AI order's item on the map, driven as the map view
// drives it (press, moves, release in map metres), and its figures drawn on
// a real back surface offscreen.
#include "battlefield/BattlefieldTestSupport.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "platform/core/Unset.h"
#include "platform/ui/DC.h"
#include "platform/ui/Display.h"
#include "platform/ui/GdiObject.h"
#include "shell/AIOrderPlacement.h"
#include "shell/HeadlessShell.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// An x/y offset in map metres.
struct Point
{
    float x, y;
};

// Asks for a placement of the kind from the point (1000, 1000) and drags
// it to the offset; the placement's two points come back.
struct Drag
{
    // Each Drag owns its own placement, so no state carries over from one case to the next.
    CAIOrderPlacement placement;

    // fSize and fHeight become the placement's limits. Inside this void helper a failed ASSERT
    // ends only the helper, not the calling test.
    void Ask(int nKind, float fSize, float fHeight)
    {
        ASSERT_TRUE(placement.ShowAIOrderMessage("Objective", "Draw it.", nKind, fSize, fHeight, 0.0f, 0.0f));
    }
    // Sends event 1 at the start, event 2 halfway and event 3 at the full offset, in the press,
    // move, release order that the map view uses.
    void Run(float fDX, float fDY)
    {
        EXPECT_TRUE(placement.TrackAIOrderMouse(1, 1000.0f, 1000.0f, TRUE, TRUE));
        EXPECT_TRUE(placement.TrackAIOrderMouse(2, 1000.0f + fDX / 2, 1000.0f + fDY / 2, TRUE, TRUE));
        EXPECT_TRUE(placement.TrackAIOrderMouse(3, 1000.0f + fDX, 1000.0f + fDY, TRUE, TRUE));
    }
    // The offset runs from point 1 to point 2, so the expected values do not depend on the
    // starting point (1000, 1000).
    Point Offset() const
    {
        return {placement.m_fAIPoint2X - placement.m_fAIPoint1X, placement.m_fAIPoint2Y - placement.m_fAIPoint1Y};
    }
};
}  // namespace

TEST(AIOrderPlacement, TheSquareTakesTheLargerOffsetInTheCursorsQuadrantCappedOnlyByAPositiveLimit)
{
    // Worked example: a drag of (30, -10) has the larger magnitude 30, so each side becomes 30
    // with the drag's signs, giving (30, -30). A limit of 20 caps this at (20, -20). Both 0 and
    // kUnsetFloat leave the side uncapped.
    struct Case
    {
        const char* what;
        float fLimit;
        float fDX, fDY;
        Point expected;
    } cases[] = {
        {"30 m east, 10 m south, no limit", 0.0f, 30.0f, -10.0f, {30.0f, -30.0f}},
        {"the unset size is no limit either", kUnsetFloat, 30.0f, -10.0f, {30.0f, -30.0f}},
        {"a long drag with no limit", 0.0f, 300.0f, 50.0f, {300.0f, 300.0f}},
        {"north-west, the y offset larger", 0.0f, -5.0f, 40.0f, {-40.0f, 40.0f}},
        {"a positive limit caps the side", 20.0f, 30.0f, -10.0f, {20.0f, -20.0f}},
        {"inside the limit", 50.0f, 30.0f, -10.0f, {30.0f, -30.0f}},
    };
    for (const Case& c : cases)
    {
        Drag drag;
        // The square gets the same value as its width and height limits.
        drag.Ask(AIPLACE_SQUARE, c.fLimit, c.fLimit);
        drag.Run(c.fDX, c.fDY);
        EXPECT_FLOAT_EQ(drag.Offset().x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(drag.Offset().y, c.expected.y) << c.what;
        // The release finishes the placement.
        EXPECT_TRUE(drag.placement.m_bAIPlaced) << c.what;
    }
}

TEST(AIOrderPlacement, TheBoxIsHeldWithinItsWidthAndHeight)
{
    // Each axis is clamped on its own: a drag of (500, -300) in a 300 by 200 box gives (300,
    // -200). Zero for both means no limit, but with a width of 300 a zero height pins y to point
    // 1's y.
    struct Case
    {
        const char* what;
        float fWidth, fHeight;
        float fDX, fDY;
        Point expected;
    } cases[] = {
        {"no limit", 0.0f, 0.0f, 500.0f, -300.0f, {500.0f, -300.0f}},
        {"width and height", 300.0f, 200.0f, 500.0f, -300.0f, {300.0f, -200.0f}},
        {"a zero height keeps point 2 on point 1's y", 300.0f, 0.0f, 100.0f, 70.0f, {100.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        Drag drag;
        // The box behaviour is exercised through the ellipse kind.
        drag.Ask(AIPLACE_ELLIPSE, c.fWidth, c.fHeight);
        drag.Run(c.fDX, c.fDY);
        EXPECT_FLOAT_EQ(drag.Offset().x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(drag.Offset().y, c.expected.y) << c.what;
    }
}

TEST(AIOrderPlacement, APressDuringADragIsIgnoredAndOneAfterAFinishedBoxStartsAnew)
{
    Drag drag;
    drag.Ask(AIPLACE_ELLIPSE, 0.0f, 0.0f);
    EXPECT_TRUE(drag.placement.TrackAIOrderMouse(1, 100.0f, 100.0f, TRUE, TRUE));
    EXPECT_TRUE(drag.placement.CanPickUnitForAIOrder());
    // A second press during a drag is refused and returns FALSE; point 1 keeps the first press at
    // 100.
    EXPECT_FALSE(drag.placement.TrackAIOrderMouse(1, 400.0f, 400.0f, TRUE, TRUE));
    EXPECT_FLOAT_EQ(drag.placement.m_fAIPoint1X, 100.0f);
    // A release with no move in between still ends the box at the release point.
    EXPECT_TRUE(drag.placement.TrackAIOrderMouse(3, 200.0f, 150.0f, TRUE, TRUE));
    EXPECT_TRUE(drag.placement.m_bAIPlaced);
    // Once the box is placed, picking a unit is refused and picking a point is allowed.
    EXPECT_FALSE(drag.placement.CanPickUnitForAIOrder());
    EXPECT_TRUE(drag.placement.CanPickPointForAIOrder());
    // A finished box: moves change nothing, a press starts the next one.
    EXPECT_FALSE(drag.placement.TrackAIOrderMouse(2, 900.0f, 900.0f, TRUE, TRUE));
    EXPECT_FLOAT_EQ(drag.placement.m_fAIPoint2X, 200.0f);
    // After a finished box, a press starts a new one: both points take the press position, which
    // is why point 2's y becomes 400.
    EXPECT_TRUE(drag.placement.TrackAIOrderMouse(1, 400.0f, 400.0f, TRUE, TRUE));
    EXPECT_FALSE(drag.placement.m_bAIPlaced);
    EXPECT_FLOAT_EQ(drag.placement.m_fAIPoint1X, 400.0f);
    EXPECT_FLOAT_EQ(drag.placement.m_fAIPoint2Y, 400.0f);
}

TEST(AIOrderPlacement, TheDirectionIsTheBearingOfTheRelease)
{
    Drag drag;
    drag.Ask(AIPLACE_DIRECTION, 40.0f, kUnsetFloat);
    drag.Run(100.0f, 0.0f);
    // A drag of 100 east and 0 north gives π/2, the angle measured from +y towards +x, while point
    // 1 stays at the press.
    EXPECT_NEAR(drag.placement.m_fAIHeading, 1.5707963f, 1e-5f);
    EXPECT_FLOAT_EQ(drag.placement.m_fAIPoint1X, 1000.0f);
}

TEST(AIOrderPlacement, NothingIsTrackedWithoutARequestAndTheResetComesBack)
{
    CAIOrderPlacement placement;
    // With no request pending, a press is ignored; a kind of -1 is refused.
    EXPECT_FALSE(placement.TrackAIOrderMouse(1, 10.0f, 10.0f, TRUE, TRUE));
    EXPECT_FALSE(placement.ShowAIOrderMessage("Objective", "Draw it.", -1, 0.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(placement.ShowAIOrderMessage("Rally", "Place it.", AIPLACE_POINT, 30.0f, kUnsetFloat, 0.0f, 0.0f));
    EXPECT_EQ(placement.m_strPromptCaption, "Rally");
    EXPECT_EQ(placement.m_strPromptText, "Place it.");
    // A point kind is placed by its press alone, and that enables Apply.
    EXPECT_TRUE(placement.TrackAIOrderMouse(1, 10.0f, 20.0f, TRUE, TRUE));
    EXPECT_TRUE(placement.m_bAIApplyEnabled);
    // Event code 7 is none of press, move or release, so it returns FALSE.
    EXPECT_FALSE(placement.TrackAIOrderMouse(7, 10.0f, 20.0f, TRUE, TRUE));
    // The reset puts the kind and points back to their unset markers and the limit back to 0.
    placement.ResetAIOrderEdit();
    EXPECT_FALSE(placement.m_bAIEditing);
    EXPECT_EQ(placement.m_nAIKind, kUnset);
    EXPECT_FLOAT_EQ(placement.m_fAIPoint1X, kUnsetFloat);
    EXPECT_FLOAT_EQ(placement.m_fAILimitX, 0.0f);
}

// ---- The figures on a real back surface ------------------------------------

namespace
{
// The background colour. A figure is found by counting pixels in its pens' colours, which must
// differ from white.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 400 x 400 m map (a 200 x 200 pixel picture) shown whole in a 200 x 200
// display, lent through the headless shell.
struct Scene
{
    CHeadlessShell shell;
    CDisplay display;
    std::unique_ptr<CMapPicture> picture;
    CKDRGameMap gameMap;
    CAIOrderPlacement placement;

    Scene()
    {
        // A 400 m map shown whole in 200 pixels gives 2 m per pixel.
        display.Init(nullptr, 200, 200);
        picture = std::make_unique<CMapPicture>(nullptr, &display);
        gameMap.m_strTileGrid = "scene.map";
        gameMap.SetMapPicture(picture.get());
        gameMap.SetDisplay(&display);
        auto* map = new CElevationMap;
        bftest::MakeFlat(*map, 400, 400, 1000);
        gameMap.SetElevationMap(map);
        // The shell is handed the display and marked ready so drawing can reach it.
        shell.m_pDisplay = &display;
        shell.m_bDisplayReady = TRUE;
        Clear();
    }
    void Clear()
    {
        // Fills the surface white, then releases the DC so the back surface can be read pixel by
        // pixel.
        display.GetSurfaceDC()->FillSolidRect(0, 0, 200, 200, kWhite);
        display.ReleaseSurfaceDC();
    }
    // Counts exact colour matches over all 40,000 pixels.
    int Count(COLORREF colour) const
    {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                n += display.GetBackSurface()->GetPixel(x, y) == colour ? 1 : 0;
        return n;
    }
    // The colour of the map's numbered pen, so the expected colours come from the map itself.
    COLORREF Pen(int nNumber) { return gameMap.GetNumberedPen(nNumber)->GetColor(); }
};
}  // namespace

TEST(AIOrderFigures, EachFigureIsDrawnWithBothPensOfItsPair)
{
    struct Case
    {
        const char* what;
        int nKind;
        float fX1, fY1, fX2, fY2, fSize, fHeading;
    } cases[] = {
        {"ellipse", AIPLACE_ELLIPSE, 100.0f, 100.0f, 300.0f, 250.0f, kUnsetFloat, kUnsetFloat},
        {"bar and arrow", AIPLACE_DIRECTION, 200.0f, 200.0f, kUnsetFloat, kUnsetFloat, 80.0f, 0.7f},
        {"point", AIPLACE_POINT, 200.0f, 200.0f, kUnsetFloat, kUnsetFloat, 60.0f, kUnsetFloat},
        {"line", AIPLACE_LINE, 50.0f, 60.0f, 350.0f, 300.0f, kUnsetFloat, kUnsetFloat},
        {"square", AIPLACE_SQUARE, 150.0f, 150.0f, 250.0f, 250.0f, kUnsetFloat, kUnsetFloat},
        {"element", AIPLACE_ELEMENT, 200.0f, 200.0f, kUnsetFloat, kUnsetFloat, 60.0f, kUnsetFloat},
    };
    Scene scene;
    for (const Case& c : cases)
    {
        // Each figure is drawn plain, with pens 7 and 8, and highlighted, with pens 1 and 2. The
        // outer pen of the other pair must not appear at all.
        for (const BOOL bHighlighted : {FALSE, TRUE})
        {
            // Cleared before each draw so the counts see only this figure.
            scene.Clear();
            scene.placement.DrawAIOrderGraphic(&scene.gameMap, c.fX1, c.fY1, c.fX2, c.fY2, c.nKind, c.fSize,
                                               c.fHeading, "1st Tank", bHighlighted);
            const COLORREF outer = scene.Pen(bHighlighted ? 1 : 7);
            const COLORREF inner = scene.Pen(bHighlighted ? 2 : 8);
            const COLORREF other = scene.Pen(bHighlighted ? 7 : 1);
            EXPECT_GT(scene.Count(outer), 0) << c.what << (bHighlighted ? " highlighted" : "");
            EXPECT_GT(scene.Count(inner), 0) << c.what << (bHighlighted ? " highlighted" : "");
            EXPECT_EQ(scene.Count(other), 0) << c.what << (bHighlighted ? " highlighted" : "");
        }
    }
    // An unset point draws nothing.
    scene.Clear();
    // Point 1's x is unset, so nothing is drawn and every one of the 200 × 200 pixels stays white.
    scene.placement.DrawAIOrderGraphic(&scene.gameMap, kUnsetFloat, 100.0f, 300.0f, 250.0f, AIPLACE_ELLIPSE,
                                       kUnsetFloat, kUnsetFloat, "", FALSE);
    EXPECT_EQ(scene.Count(kWhite), 200 * 200);
}

TEST(AIOrderFigures, TheFigureBeingPlacedIsHighlighted)
{
    Scene scene;
    ASSERT_TRUE(scene.placement.ShowAIOrderMessage("Objective", "Draw it.", AIPLACE_ELLIPSE, 0.0f, 0.0f, 0.0f, 0.0f));
    // Before any press the request has no points yet, so nothing is drawn.
    scene.placement.DrawAIOrderGraphics(&scene.gameMap);
    EXPECT_EQ(scene.Count(kWhite), 200 * 200) << "nothing is drawn before the press";
    scene.placement.TrackAIOrderMouse(1, 100.0f, 100.0f, TRUE, TRUE);
    scene.placement.TrackAIOrderMouse(2, 300.0f, 200.0f, TRUE, TRUE);
    scene.placement.DrawAIOrderGraphics(&scene.gameMap);
    // Once pressed and dragged, the figure being placed uses the highlighted pair, pens 1 and 2,
    // and never plain pen 7.
    EXPECT_GT(scene.Count(scene.Pen(1)), 0);
    EXPECT_GT(scene.Count(scene.Pen(2)), 0);
    EXPECT_EQ(scene.Count(scene.Pen(7)), 0);
}
