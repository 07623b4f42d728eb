// The overlay drawings of the operations order: the "*.gra" layout byte by
// byte, the loader's failures, drawing with the two colour sets, the look
// that tells drawn overlays apart, and the editing operations (hit tests,
// containment, centre, moves).

#include "support/ScriptedUi.h"
#include "app/ScenarioBytes.h"
#include "battlefield/ObstacleTestSupport.h"

#include "platform/ui/DC.h"
#include "shell/HeadlessShell.h"
#include "platform/ui/Display.h"
#include "view/DrawingLook.h"
#include "view/GraphicArray.h"

#include <QImage>

#include <functional>

#include <gtest/gtest.h>

namespace
{
// The pixel colours the draw tests expect for side 0 and side 1 while the side-swap display is
// off; with it on, the two sets trade places.
constexpr COLORREF kSet0 = RGB(17, 114, 181);
constexpr COLORREF kSet1 = RGB(160, 60, 93);

// A file of five drawings: two polylines, a rectangle, an ellipse and a
// text. The first object of each class carries its name; later ones the
// class's index (the archive counts classes and objects together from 1).
CScenarioBytes FiveDrawings()
{
    CScenarioBytes b;
    // The file name and drawing count come first; the loaded array must show "o.gra" and five
    // drawings.
    b.Str("o.gra").Word(5);
    // Polyline: class 1, object 2; pen 2; points (-1, 5) and (40, -300).
    b.Word(0xFFFF).Word(1).Word(12).Chars("CStrokeArray").Word(2);
    b.Word(2).Word(0xFFFF).Word(1).Word(7).Chars("CStroke").Word(0xFFFF).Word(5);  // class 3, object 4
    // -300 is written as its low 16 bits, so the loader must sign-extend the word to give back
    // -300 as the point's y rather than a large positive value.
    b.Word(0x8003).Word(40).Word(static_cast<unsigned>(-300) & 0xFFFF);           // object 5
    // Second polyline (object 6), pen 1, one point (object 7).
    b.Word(0x8001).Word(1).Word(1).Word(0x8003).Word(7).Word(8);
    // Rectangle: class 8, object 9.
    b.Word(0xFFFF).Word(1).Word(10).Chars("CRectangle").Word(10).Word(20).Word(30).Word(40).Word(3);
    // Ellipse: class 10, object 11.
    b.Word(0xFFFF).Word(1).Word(7).Chars("CCircle").Word(0xFFFF).Word(0xFFFE).Word(4).Word(2).Word(1);
    // Text: class 12, object 13.
    b.Word(0xFFFF).Word(1).Word(5).Chars("CText").Str("Obj").Word(100).Word(0xFF9C);
    return b;
}
}  // namespace

// A round trip: the hand-laid bytes are loaded, each field checked, then stored again and compared
// byte for byte, so load and store must agree on every word, class reference and sign.
TEST(OverlayGraphics, AFileLaidOutByHandLoadsSignExtendedAndWritesBackTheSameBytes)
{
    const std::vector<BYTE> bytes = FiveDrawings().Get();
    CGraphicArray graphics;
    bftest::LoadFromBytes(graphics, bytes);
    ASSERT_EQ(graphics.GetSize(), 5);
    EXPECT_EQ(graphics.m_strFileName, "o.gra");

    auto* pFirst = dynamic_cast<CStrokeArray*>(graphics.GetAt(0));
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetPenWidth(), 2);
    ASSERT_EQ(pFirst->m_points.GetSize(), 2);
    EXPECT_EQ(pFirst->m_points.GetAt(0)->m_x, -1);
    EXPECT_EQ(pFirst->m_points.GetAt(0)->m_y, 5);
    EXPECT_EQ(pFirst->m_points.GetAt(1)->m_y, -300);
    auto* pSecond = dynamic_cast<CStrokeArray*>(graphics.GetAt(1));
    ASSERT_NE(pSecond, nullptr);
    ASSERT_EQ(pSecond->m_points.GetSize(), 1);
    EXPECT_EQ(pSecond->m_points.GetAt(0)->m_x, 7);

    auto* pRect = dynamic_cast<CRectangle*>(graphics.GetAt(2));
    ASSERT_NE(pRect, nullptr);
    EXPECT_EQ(pRect->GetType(), GRAPHIC_RECTANGLE);
    EXPECT_EQ(pRect->m_rect, CRect(10, 20, 30, 40));
    EXPECT_EQ(pRect->GetPenWidth(), 3);
    auto* pCircle = dynamic_cast<CCircle*>(graphics.GetAt(3));
    ASSERT_NE(pCircle, nullptr);
    EXPECT_EQ(pCircle->GetType(), GRAPHIC_CIRCLE);
    EXPECT_EQ(pCircle->m_rect, CRect(-1, -2, 4, 2));
    auto* pText = dynamic_cast<CText*>(graphics.GetAt(4));
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->m_strText, "Obj");
    EXPECT_EQ(pText->m_y, -100);
    // A text carries no pen word in the layout, and its width reads 1.
    EXPECT_EQ(pText->GetPenWidth(), 1);

    // Storing must give back the class names and later class indexes exactly as laid out, and the
    // negative coordinates as the same 16-bit words.
    EXPECT_EQ(bftest::StoreToBytes(graphics), bytes);
}

TEST(OverlayGraphics, OpenKeepsNothingOfABadFileAndCancelAlwaysGivesUp)
{
    CHeadlessShell shell;
    obstest::SmallFolder folder;
    const std::vector<BYTE> good = FiveDrawings().Get();
    folder.Write("good.gra", good);
    // Only the first 30 bytes of the good file, so the archive ends in the middle of an object, as
    // the expected message says.
    folder.Write("short.gra", std::vector<BYTE>(good.begin(), good.begin() + 30));

    ScopedScriptedUi ui;
    CGraphicArray graphics;
    ASSERT_TRUE(graphics.Open("good.gra"));
    EXPECT_EQ(graphics.GetSize(), 5);
    EXPECT_EQ(graphics.m_strFileName, "good.gra");

    // Cut short: a message naming it, and what was there stays.
    ui->ExpectMessage(GetMessageBoxCaption(),
                      "The graphics \"short.gra\" could not be read. Reached the end of the file while reading an "
                      "object in '" +
                          folder.Path() + "/short.gra'.",
                      IDOK);
    // The failed Open returns FALSE while the five drawings and the name "good.gra" stay as they
    // were, so a bad file leaves no partial drawings behind.
    EXPECT_FALSE(graphics.Open("short.gra"));
    EXPECT_EQ(graphics.GetSize(), 5);
    EXPECT_EQ(graphics.m_strFileName, "good.gra");

    // Missing: the dialog; a chosen file that is missing too asks again,
    // and Cancel then ends the load.
    ui->ExpectFileDialog(TRUE, "gone-too.gra").ExpectFileDialog(TRUE, "");
    CGraphicArray fresh;
    EXPECT_FALSE(fresh.Open("gone.gra"));
    EXPECT_EQ(fresh.GetSize(), 0);
    // After Cancel the fresh array stays empty and its name is the "*.gra" pattern.
    EXPECT_EQ(fresh.m_strFileName, "*.gra");
    // The message box for the short file is the first entry shown, so entry 1 is the first file
    // dialog, which must default to the "gra" extension and the "*.gra" pattern.
    ASSERT_GE(ui->GetShown().size(), 3u);
    EXPECT_EQ(ui->GetShown()[1].file.defaultExt, "gra");
    EXPECT_EQ(ui->GetShown()[1].file.fileName, "*.gra");
}

TEST(OverlayGraphics, DrawsOnlyVisibleSegmentsInTheSideColours)
{
    CHeadlessShell shell;
    obstest::Scene scene;
    CGraphicArray graphics;
    auto* pLine = new CStrokeArray;
    // A heavy segment just below the view: its box misses the view, so
    // none of its width may reach the last row.
    pLine->SetPenWidth(4);
    pLine->AddPoint(10, 201);
    pLine->AddPoint(100, 201);
    graphics.Add(pLine);
    auto* pCross = new CStrokeArray;
    pCross->AddPoint(-50, 100);  // level, crossing into the view
    pCross->AddPoint(120, 100);
    pCross->AddPoint(150, 20);
    pCross->AddPoint(150, 180);  // upright, inside
    graphics.Add(pCross);

    graphics.Draw(&scene.map, 0);
    // A pen four wide centred on row 201 would reach row 199, so white at rows 199 and 198 shows
    // that a segment whose box misses the view is dropped whole rather than clipped.
    EXPECT_EQ(scene.At(50, 199), obstest::kWhite);
    EXPECT_EQ(scene.At(50, 198), obstest::kWhite);
    // The level segment begins at x -50, left of the view; its colour at x 0 shows that a segment
    // crossing into the view is drawn up to the edge.
    EXPECT_EQ(scene.At(0, 100), kSet0);
    EXPECT_EQ(scene.At(60, 100), kSet0);
    EXPECT_EQ(scene.At(150, 60), kSet0);
    // With the default pen one wide, the row under the level line stays white.
    EXPECT_EQ(scene.At(60, 101), obstest::kWhite);

    struct Case
    {
        int side;
        BOOL swapped;
        COLORREF colour;
    };
    // The side index picks the colour set, and the swap display flips that choice: side 0 swapped
    // draws in kSet1, side 1 swapped in kSet0.
    for (const Case& c : {Case{0, FALSE, kSet0}, Case{1, FALSE, kSet1}, Case{0, TRUE, kSet1}, Case{1, TRUE, kSet0}})
    {
        shell.SetSideSwapDisplay(c.swapped);
        // The scene is cleared before each case, so pixels left from the case before cannot make
        // it pass.
        scene.Clear();
        graphics.Draw(&scene.map, c.side);
        EXPECT_EQ(scene.At(60, 100), c.colour) << "side " << c.side << " swapped " << c.swapped;
    }
}

TEST(OverlayGraphics, RectanglesEllipsesAndTextsDrawWhereTheyLie)
{
    CHeadlessShell shell;
    obstest::Scene scene;
    CRectangle rect(20, 20, 60, 50);
    CCircle circle(100, 20, 180, 60);
    CText text("Obj", 100, 150);
    CRectangle outside(300, 300, 350, 350);
    rect.Draw(&scene.map, 0);
    circle.Draw(&scene.map, 1);
    text.Draw(&scene.map, 1);
    outside.Draw(&scene.map, 0);

    EXPECT_EQ(scene.At(20, 30), kSet0);
    // Rectangles are drawn hollow: a pixel inside the outline stays white.
    EXPECT_EQ(scene.At(40, 35), obstest::kWhite) << "drawn hollow";
    // The ellipse's box spans rows 20 to 60, so its topmost point lies on row 20; row 21 is
    // accepted as well, in case the curve is rasterised one row in.
    EXPECT_TRUE(scene.At(140, 20) == kSet1 || scene.At(140, 21) == kSet1);
    EXPECT_EQ(scene.At(140, 40), obstest::kWhite);
    const CRect box = text.GetTextBox();
    int nTextPixels = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            nTextPixels += scene.At(x, y) == kSet1 ? 1 : 0;
    EXPECT_GT(nTextPixels, 5);
    EXPECT_EQ(scene.At(box.left - 2, box.top), obstest::kWhite);
}

// The map view keeps drawn overlays while their look stays the same: every
// change that draws other pixels must give another look, and drawings
// built alike give the same one.
TEST(OverlayGraphics, EveryChangeThatDrawsOtherPixelsGivesAnotherLook)
{
    CHeadlessShell shell;
    obstest::Scene scene;
    // One builder for both arrays, so two arrays built alike can be compared by look.
    auto build = [](CGraphicArray& graphics)
    {
        auto* pLine = new CStrokeArray;
        pLine->AddPoint(10, 100);
        pLine->AddPoint(120, 90);
        graphics.Add(pLine);
        graphics.Add(new CRectangle(20, 20, 60, 50));
        graphics.Add(new CText("Obj", 100, 150));
    };
    CGraphicArray graphics;
    build(graphics);
    int nSide = 0;
    auto lookNow = [&]
    {
        CDrawingLook look;
        graphics.AddLook(look, nSide);
        return look;
    };
    auto drawNow = [&]
    {
        scene.Clear();
        graphics.Draw(&scene.map, nSide);
        return scene.display.GetBackSurface()->GetImage().copy();
    };
    CGraphicArray alike;
    build(alike);
    CDrawingLook alikeLook;
    alike.AddLook(alikeLook, 0);
    // Arrays built alike on the same side give equal looks, so the look follows what is drawn and
    // not which objects draw it.
    EXPECT_EQ(lookNow(), alikeLook);

    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a point moved", [&] { graphics.GetAt(0)->CenterOn(70, 120); }},
        {"a point added", [&] { static_cast<CStrokeArray*>(graphics.GetAt(0))->AddPoint(150, 20); }},
        {"a pen width", [&] { graphics.GetAt(0)->SetPenWidth(3); }},
        {"a rectangle moved", [&] { graphics.GetAt(1)->CenterOn(50, 50); }},
        {"a rectangle's pen", [&] { graphics.GetAt(1)->SetPenWidth(2); }},
        {"the rectangle an ellipse",
         [&]
         {
             const CRect rc = static_cast<CRectangle*>(graphics.GetAt(1))->m_rect;
             graphics.SetAt(1, new CCircle(rc.left, rc.top, rc.right, rc.bottom));
         }},
        {"a label moved", [&] { graphics.GetAt(2)->CenterOn(110, 140); }},
        {"a label's text", [&] { static_cast<CText*>(graphics.GetAt(2))->m_strText = "OBJ"; }},
        {"a drawing added", [&] { graphics.Add(new CRectangle(150, 150, 190, 190)); }},
        {"the other side", [&] { nSide = 1; }},
        {"the sides' colours swapped", [&] { shell.SetSideSwapDisplay(TRUE); }},
    };
    // The changes pile up: each one is measured against the state the earlier ones left, and it
    // must change both the drawn pixels and the look.
    for (const auto& c : changes)
    {
        const CDrawingLook before = lookNow();
        const QImage drawn = drawNow();
        c.change();
        EXPECT_NE(drawNow(), drawn) << c.what << " draws the same pixels";
        EXPECT_NE(lookNow(), before) << c.what;
    }
}

TEST(OverlayGraphics, HitTestsFollowOutlinesRingsAndTextBoxes)
{
    CStrokeArray line;
    line.AddPoint(0, 0);
    line.AddPoint(100, 50);
    line.AddPoint(100, 80);  // upright
    CRectangle rect(10, 10, 50, 40);
    rect.SetPenWidth(2);
    CCircle circle(0, 0, 40, 20);
    circle.SetPenWidth(2);
    CText text("Obj", 200, 200);
    CDC dc;
    // The text box is the DC's extent for "Obj" centred on (200, 200) with integer halves; its
    // right and bottom edges lie outside it, as the "past the box" case shows.
    const CSize extent = dc.GetTextExtent(CString("Obj"));
    const CRect box(200 - extent.cx / 2, 200 - extent.cy / 2, 200 - extent.cx / 2 + extent.cx,
                    200 - extent.cy / 2 + extent.cy);
    EXPECT_EQ(text.GetTextBox(), box);

    struct Case
    {
        const char* what;
        const CGraphic* graphic;
        int x;
        int y;
        bool hit;
    };
    // The tolerance follows the pen width on either side of the outline. For the rectangle (pen
    // 2): x 8 and 12 hit, 7 and 13 miss. For the line (pen 1): (50, 27) lies about 1.8 from the
    // slope y = x / 2 and misses, while (101, 50), one past the end, hits.
    const Case cases[] = {
        {"on the slope", &line, 50, 25, true},        {"beside the slope", &line, 50, 27, false},
        {"past the end by w", &line, 101, 50, true},  {"upright within w", &line, 101, 70, true},
        {"beside the upright", &line, 102, 70, false}, {"below the upright", &line, 100, 82, false},
        {"left side", &rect, 10, 20, true},           {"left side within w", &rect, 12, 20, true},
        {"inside the rectangle", &rect, 13, 20, false}, {"outside by w", &rect, 8, 20, true},
        {"outside by w + 1", &rect, 7, 20, false},     {"bottom corner by w", &rect, 52, 42, true},
        {"centre of the rectangle", &rect, 30, 25, false}, {"ring left", &circle, 0, 10, true},
        {"ring top", &circle, 20, 0, true},           {"ellipse centre", &circle, 20, 10, false},
        {"outside the ring", &circle, 45, 10, false},  {"box corner", &text, box.left, box.top, true},
        {"past the box", &text, box.right, box.top, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.graphic->HitTest(c.x, c.y) != FALSE, c.hit) << c.what;

    CStrokeArray single;
    single.AddPoint(5, 5);
    // A single point makes no segment, so not even the point itself is hit.
    EXPECT_FALSE(single.HitTest(5, 5)) << "one point is no segment";
}

TEST(OverlayGraphics, CentresContainmentAndMoves)
{
    CStrokeArray line;
    line.AddPoint(0, 0);
    line.AddPoint(11, 7);
    // The centre is the middle of the bounds in integers: (0 + 11) / 2 = 5 and (0 + 7) / 2 = 3.
    EXPECT_EQ(line.GetCenter(), CPoint(5, 3));
    EXPECT_TRUE(line.IsInRect(0, 0, 11, 7)) << "bounds are inclusive";
    EXPECT_FALSE(line.IsInRect(0, 0, 10, 7));
    // Every point moves by the offset from the old centre (5, 3) to (105, 53), that is (100, 50):
    // (0, 0) becomes (100, 50) and (11, 7) becomes (111, 57).
    line.CenterOn(105, 53);
    EXPECT_EQ(line.m_points.GetAt(0)->m_x, 100);
    EXPECT_EQ(line.m_points.GetAt(1)->m_y, 57);
    CStrokeArray empty;
    // An empty stroke array counts as inside any rectangle, and centring it adds no points.
    EXPECT_TRUE(empty.IsInRect(0, 0, 1, 1));
    empty.CenterOn(5, 5);
    EXPECT_EQ(empty.m_points.GetSize(), 0);

    CRectangle rect(-10, 20, 10, 0);  // not normalised
    EXPECT_EQ(rect.GetCenter(), CPoint(0, 10));
    // The rectangle's top 20 and bottom 0 are reversed, yet it counts as inside the normalised
    // bounds, so containment works on the normalised box.
    EXPECT_TRUE(rect.IsInRect(-10, 0, 10, 20));
    rect.m_nRefX = 5;
    rect.m_nRefY = 5;
    // MoveTo shifts by the target minus the reference, here (8 - 5, 1 - 5) = (3, -4): -10 becomes
    // -7, 20 becomes 16, 10 becomes 13 and 0 becomes -4.
    rect.MoveTo(8, 1);
    EXPECT_EQ(rect.m_rect, CRect(-7, 16, 13, -4));
    rect.MoveTo(8, 1);
    EXPECT_EQ(rect.m_rect, CRect(-7, 16, 13, -4)) << "the reference moved with it";

    CText text("A", 0, 0);
    text.CenterOn(30, 40);
    EXPECT_EQ(text.GetCenter(), CPoint(30, 40));
    text.SetPenWidth(4);
    // A text's pen width stays 1 whatever SetPenWidth is given.
    EXPECT_EQ(text.GetPenWidth(), 1);
    EXPECT_EQ(text.GetType(), GRAPHIC_TEXT);
}
