// The record of where a surface was drawn on: every drawing of the device
// context and every copy onto the surface lies inside what it records (so
// a copy back over the recorded parts alone gives the picture it covered),
// while a drawing of a small part records a small part.
#include "platform/ui/DC.h"
#include "platform/ui/Display.h"
#include "platform/ui/GdiObject.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <vector>

namespace
{
// Every target and the ground are kSide by kSide; kGround is the base colour of the ground
// picture.
constexpr int kSide = 320;
constexpr DWORD kGround = 0x00305070;

// The part of the surface the record holds, in pixels.
long long RecordedPixels(const CDrawnArea& drawn)
{
    // Overlapping rectangles are counted twice, so this sum is an upper bound on the area the
    // record covers.
    std::vector<CRect> rects;
    drawn.GetRects(rects);
    long long n = 0;
    for (const CRect& r : rects)
        n += static_cast<long long>(r.Width()) * r.Height();
    return n;
}

bool InRecord(const CDrawnArea& drawn, int x, int y)
{
    // A pixel is in the record if any one of its rectangles contains it.
    std::vector<CRect> rects;
    drawn.GetRects(rects);
    for (const CRect& r : rects)
        if (r.PtInRect(CPoint(x, y)))
            return true;
    return false;
}

// One drawing under test: its name for the trace, the drawing done on a target with the sprite at
// hand, and its bound.
struct Case
{
    const char* what;
    std::function<void(CSurface& target, CSurface& sprite)> draw;
    // The most the record may hold, in pixels.
    long long nMost;
};
}  // namespace

TEST(DrawnArea, EveryDrawingLiesInsideWhatItRecordsAndSmallDrawingsRecordLittle)
{
    CSurface ground;
    ASSERT_TRUE(ground.Create(nullptr, kSide, kSide));
    // A grey rectangle on the flat ground, so the copy back must restore a picture with detail and
    // not only a single colour.
    ground.ColorFill(CRect(0, 0, kSide, kSide), kGround);
    ground.ColorFill(CRect(100, 100, 180, 140), 0x00A0A0A0);
    CSurface sprite;
    ASSERT_TRUE(sprite.Create(nullptr, 24, 16));
    // The magenta border is set as the colour key below, around a yellow inner rectangle.
    sprite.ColorFill(CRect(0, 0, 24, 16), 0x00FF00FF);
    sprite.ColorFill(CRect(4, 4, 20, 12), 0x00FFFF00);
    sprite.SetColorKey(0x00FF00FF);

    CFont bigFont;
    ASSERT_TRUE(bigFont.CreatePointFont(240, "DejaVu Sans"));
    CPen widePen(PS_SOLID, 9, RGB(200, 30, 30));
    // The bounds are loose boxes around each drawing: the line from (40,50) to (90,70) spans 51 by
    // 21 pixels, well under 64 by 64.
    const Case cases[] = {
        {"a one-pixel line",
         [](CSurface& s, CSurface&)
         {
             CDC* dc = s.GetDC();
             dc->MoveTo(40, 50);
             dc->LineTo(90, 70);
             s.ReleaseDC();
         },
         64 * 64},
        {"a wide line",
         [&](CSurface& s, CSurface&)
         {
             CDC* dc = s.GetDC();
             dc->SelectObject(&widePen);
             dc->MoveTo(200, 200);
             dc->LineTo(230, 260);
             dc->SelectObject(static_cast<CPen*>(nullptr));
             s.ReleaseDC();
         },
         96 * 128},
        {"text centred on its base line",
         [&](CSurface& s, CSurface&)
         {
             CDC* dc = s.GetDC();
             dc->SelectObject(&bigFont);
             dc->SetTextAlign(TA_CENTER | TA_BASELINE);
             dc->SetBkMode(OPAQUE);
             // Centred on its base line, the text reaches above, below, left and right of
             // (160,160), and the opaque background also paints behind the glyphs, so the record
             // must cover all of that.
             dc->TextOut(160, 160, "Tank 11 jg");
             dc->SelectObject(static_cast<CFont*>(nullptr));
             s.ReleaseDC();
         },
         320 * 128},
        {"text in a box",
         [](CSurface& s, CSurface&)
         {
             CDC* dc = s.GetDC();
             CRect box(10, 250, 120, 300);
             dc->DrawText("2nd Tank\nin line", &box, DT_CENTER);
             s.ReleaseDC();
         },
         192 * 96},
        {"an ellipse through a moved origin",
         [](CSurface& s, CSurface&)
         {
             CDC* dc = s.GetDC();
             // With the origin moved, the ellipse lands at (250,30) to (290,60), so the record
             // must hold device positions, not the logical 0 to 40.
             dc->SetViewportOrg(250, 30);
             dc->Ellipse(0, 0, 40, 30);
             dc->SetViewportOrg(0, 0);
             s.ReleaseDC();
         },
         96 * 64},
        {"a polygon with a wide pen reaching past the edge",
         [&](CSurface& s, CSurface&)
         {
             CDC* dc = s.GetDC();
             dc->SelectObject(&widePen);
             const CPoint points[] = {{300, 290}, {330, 300}, {310, 330}};
             // The wide pen reaches about half its width past each point, and two of the points
             // lie beyond the 320 edge.
             dc->Polygon(points, 3);
             dc->SelectObject(static_cast<CPen*>(nullptr));
             s.ReleaseDC();
         },
         64 * 64},
        {"a pie",
         [](CSurface& s, CSurface&)
         {
             CDC* dc = s.GetDC();
             dc->Pie(20, 150, 80, 210, 80, 180, 20, 180);
             s.ReleaseDC();
         },
         96 * 96},
        {"a keyed sprite",
         [](CSurface& s, CSurface& sheet) { sheet.BltFastKeyed(130, 20, &s); },
         64 * 64},
        {"a stretched copy",
         [](CSurface& s, CSurface& sheet) { sheet.Blt(CRect(60, 200, 108, 232), &s, CRect(0, 0, 24, 16), TRUE); },
         96 * 64},
        {"a fill", [](CSurface& s, CSurface&) { s.ColorFill(CRect(5, 5, 15, 15), 0x00FFFFFF); }, 32 * 32},
        {"pixels through the image", [](CSurface& s, CSurface&) { s.GetImage().setPixel(3, 3, 0xFFFFFFFF); },
         kSide * kSide},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSurface target;
        ASSERT_TRUE(target.Create(nullptr, kSide, kSide));
        // A new surface's record is whole, so the first BltOverDrawn copies everything and then
        // leaves the record empty.
        EXPECT_TRUE(target.GetDrawnArea().IsWhole()) << "a new surface holds nothing known";
        ASSERT_EQ(ground.BltOverDrawn(&target), DD_OK);
        EXPECT_TRUE(target.GetDrawnArea().IsEmpty());
        // QImage::copy makes a deep snapshot, so drawing on the target cannot change it.
        const QImage before = static_cast<const CSurface&>(target).GetImage().copy();

        c.draw(target, sprite);
        // Read through the const overload; the non-const GetImage is what the last case uses to
        // draw.
        const QImage& after = static_cast<const CSurface&>(target).GetImage();
        const CDrawnArea& drawn = target.GetDrawnArea();
        int nChanged = 0;
        int nOutside = 0;
        // Every changed pixel must lie inside some recorded rectangle, since a change outside it
        // would survive the copy back.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (after.pixel(x, y) != before.pixel(x, y))
                {
                    ++nChanged;
                    nOutside += InRecord(drawn, x, y) ? 0 : 1;
                }
        EXPECT_GT(nChanged, 0) << "the drawing drew";
        EXPECT_EQ(nOutside, 0) << "pixels drawn outside the record";
        EXPECT_LE(RecordedPixels(drawn), c.nMost);

        // Copied back over the recorded parts alone, the ground is whole.
        ASSERT_EQ(ground.BltOverDrawn(&target), DD_OK);
        EXPECT_EQ(static_cast<const CSurface&>(target).GetImage(), static_cast<const CSurface&>(ground).GetImage());
        EXPECT_TRUE(target.GetDrawnArea().IsEmpty());
    }
}

// What the target was a copy of matters: once the source changed, or the
// target was lost, the whole source comes over again.
TEST(DrawnArea, ACopyOverDrawnPartsTakesTheWholeSourceWhenItChanged)
{
    CSurface source;
    ASSERT_TRUE(source.Create(nullptr, 96, 64));
    source.ColorFill(CRect(0, 0, 96, 64), 0x00204060);
    CSurface target;
    ASSERT_TRUE(target.Create(nullptr, 96, 64));
    // The first copy fills the whole target because its record starts whole.
    ASSERT_EQ(source.BltOverDrawn(&target), DD_OK);
    const auto same = [&] {
        return static_cast<const CSurface&>(target).GetImage() == static_cast<const CSurface&>(source).GetImage();
    };
    ASSERT_TRUE(same());

    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"the source drawn on", [&] { source.ColorFill(CRect(70, 40, 90, 60), 0x00FFFFFF); }},
        {"the source drawn on through a DC",
         [&]
         {
             CDC* dc = source.GetDC();
             dc->FillSolidRect(2, 2, 10, 10, RGB(9, 9, 9));
             source.ReleaseDC();
         }},
        {"the target lost", [&] { target.MarkLost(); }},
        {"the target mirrored", [&] { target.MirrorLeftRight(); }},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.what);
        // Each round first draws on a small corner of the target, then makes a change that a copy
        // of the recorded corner alone would not undo.
        target.ColorFill(CRect(0, 0, 8, 8), 0x00FF0000);
        c.change();
        DDRESULT result = source.BltOverDrawn(&target);
        if (result == DDERR_SURFACELOST)
            result = source.BltOverDrawn(&target);  // the first copy restores a lost surface, as every copy does
        ASSERT_EQ(result, DD_OK);
        // The target must equal the source exactly, which needs the whole source copied whenever
        // the change reaches beyond the corner.
        EXPECT_TRUE(same());
    }
}
