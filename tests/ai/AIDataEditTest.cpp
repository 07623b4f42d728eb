// The data items' map editing: what each asks the placement for, what it
// hands in from values set before, what it reads back from the finished
// figure and what it draws, against a placement that records its figures.
#include "ai/UOrdAIOrderDataKinds.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "platform/core/Unset.h"
#include "shell/AIOrderPlacement.h"
#include "units/KDRUnits.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One figure as handed to the placement's drawing call; only the coordinates, kind and size are
// kept.
struct Figure
{
    float fX1, fY1, fX2, fY2;
    int nKind;
    float fSize;
};

// A placement that records each figure instead of drawing it. Everything else (prompts, stored
// boxes and mouse tracking) stays as in the base class.
class CRecordingPlacement : public CAIOrderPlacement
{
public:
    void DrawAIOrderGraphic(CKDRGameMap*, float fX1, float fY1, float fX2, float fY2, int nKind, float fSize, float,
                            const CString&, BOOL) override
    {
        // Figures are appended in call order, so tests can check both how many there are and their
        // sequence.
        figures.push_back({fX1, fY1, fX2, fY2, nKind, fSize});
    }
    std::vector<Figure> figures;
};

// The scene each test edits in. Members are built in declaration order, which the next two lines
// rely on.
struct ItemWorld
{
    CRecordingPlacement placement;
    // Built right after placement, so the recording placement becomes the edit service and the
    // previous service is kept for restoring.
    CAIEditService* pPrevious = SetAIEditService(&placement);
    CKDRUnits units;
    CHierarchyPlatoon platoon;
    CKDRGameMap map;
    CKDRGameMap* pMap = &map;

    // The saved service is restored before any member, placement included, is destroyed, so the
    // service never points at a dead placement.
    ~ItemWorld() { SetAIEditService(pPrevious); }

    // The item's placement finished with the box from (x1, y1) to (x2, y2).
    void Finish(CUOrdAIOrderData& item, float fX1, float fY1, float fX2, float fY2, BOOL& bAgain, BOOL& bEnd)
    {
        // Stores the box as though the user had dragged it, for FinishEditOnMap to read back.
        placement.SetAIOrderRect(fX1, fY1, fX2, fY2);
        EXPECT_TRUE(item.FinishEditOnMap(pMap, &units, 0, &platoon, 0.0f, 0.0f, &bAgain, &bEnd));
    }
};
}  // namespace

// The box is given back to front, from (50.5, 80.6) to (10.4, 20.2). It comes out as left 10,
// right 51, top 20 and bottom 81: each edge is rounded to the nearest whole number and each pair
// is put in order.
TEST(AIDataEdit, TheObjectiveTakesTheBoxRoundedAndNormalisedAndDrawsOnlyAProperOne)
{
    ItemWorld w;
    CUOrdAIOrderDataObjective objective;
    objective.m_bShown = TRUE;
    BOOL bAgain = TRUE, bEnd = TRUE;
    w.Finish(objective, 50.5f, 80.6f, 10.4f, 20.2f, bAgain, bEnd);
    // Both flags start TRUE, so these checks show that the single step clears them.
    EXPECT_FALSE(bAgain);
    EXPECT_FALSE(bEnd);
    EXPECT_EQ(objective.m_nLeft, 10);
    EXPECT_EQ(objective.m_nRight, 51);
    EXPECT_EQ(objective.m_nTop, 20);
    EXPECT_EQ(objective.m_nBottom, 81);
    objective.Draw(w.pMap, &w.platoon, 0, &w.units);
    ASSERT_EQ(w.placement.figures.size(), 1u);
    EXPECT_EQ(w.placement.figures[0].nKind, AIPLACE_ELLIPSE);
    // The ellipse's second x is the rounded right edge, 51.
    EXPECT_FLOAT_EQ(w.placement.figures[0].fX2, 51.0f);

    // A box of zero width, a box with a left edge of 0, and the all-zero box must each draw no
    // figure.
    struct Case
    {
        const char* what;
        int nLeft, nTop, nRight, nBottom;
    } cases[] = {
        {"empty", 10, 20, 10, 81},
        {"below 1", 0, 20, 51, 81},
        {"never placed", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Cleared each round, so a figure from an earlier case cannot satisfy the check.
        w.placement.figures.clear();
        objective.m_nLeft = c.nLeft;
        objective.m_nTop = c.nTop;
        objective.m_nRight = c.nRight;
        objective.m_nBottom = c.nBottom;
        objective.Draw(w.pMap, &w.platoon, 0, &w.units);
        EXPECT_TRUE(w.placement.figures.empty()) << c.what;
    }
}

TEST(AIDataEdit, AnSBFLocationAsksForItsAreaAfterItsPositionAndAnIFAreaNever)
{
    struct Case
    {
        const char* what;
        CUOrdAIOrderDataSBFLocation* pItem;
        bool bAgainAfterFirst;
    };
    CUOrdAIOrderDataSBFLocation sbf;
    CUOrdAIOrderDataIFPositionArea area;
    // Each case gets a fresh world, so each item's figures are counted on their own.
    for (const Case& c : {Case{"SBF location", &sbf, true}, Case{"IF position area", &area, false}})
    {
        ItemWorld w;
        c.pItem->m_bShown = TRUE;
        w.placement.SetAIOrderPoint(300.0f, 400.0f, 0.5f);
        BOOL bAgain = FALSE, bEnd = TRUE;
        EXPECT_TRUE(c.pItem->FinishEditOnMap(w.pMap, &w.units, 0, &w.platoon, 0.0f, 0.0f, &bAgain, &bEnd));
        // Only the SBF location asks for another step after its point.
        EXPECT_EQ(bAgain != FALSE, c.bAgainAfterFirst) << c.what;
        EXPECT_FALSE(bEnd);
        EXPECT_FLOAT_EQ(c.pItem->m_afPlacedPoint[0], 300.0f) << c.what;
        // Index 2 holds the 0.5 passed as the third argument of SetAIOrderPoint.
        EXPECT_FLOAT_EQ(c.pItem->m_afPlacedPoint[2], 0.5f) << c.what;
        // The second step takes the square.
        w.Finish(*c.pItem, 500.0f, 600.0f, 540.0f, 640.0f, bAgain, bEnd);
        EXPECT_FALSE(bAgain) << c.what;
        // The box from 500 to 540 by 600 to 640 is stored as centre (520, 620) and half-width 20.
        EXPECT_FLOAT_EQ(c.pItem->m_afPlacedArea[0], 520.0f) << c.what;
        EXPECT_FLOAT_EQ(c.pItem->m_afPlacedArea[1], 620.0f) << c.what;
        EXPECT_FLOAT_EQ(c.pItem->m_afPlacedArea[2], 20.0f) << c.what;
        c.pItem->Draw(w.pMap, &w.platoon, 0, &w.units);
        ASSERT_EQ(w.placement.figures.size(), 2u) << c.what;
        EXPECT_EQ(w.placement.figures[0].nKind, AIPLACE_DIRECTION);
        EXPECT_EQ(w.placement.figures[1].nKind, AIPLACE_SQUARE);
        // The square is drawn from the stored centre and half-width: 520 - 20 = 500.
        EXPECT_FLOAT_EQ(w.placement.figures[1].fX1, 500.0f);
    }
}

// Unlike the SBF area, the breach point keeps the full side. The box (100, 220) to (140, 260)
// gives centre (120, 240) and side 40.
TEST(AIDataEdit, TheBreachPointTakesTheFullWidthOfItsSquare)
{
    ItemWorld w;
    CUOrdAIOrderDataBreachLane breach;
    breach.m_bShown = TRUE;
    BOOL bAgain = TRUE, bEnd = TRUE;
    w.Finish(breach, 140.0f, 260.0f, 100.0f, 220.0f, bAgain, bEnd);
    EXPECT_FLOAT_EQ(breach.m_afBreachPoint[0], 120.0f);
    EXPECT_FLOAT_EQ(breach.m_afBreachPoint[1], 240.0f);
    EXPECT_FLOAT_EQ(breach.m_afBreachPoint[2], 40.0f);
    breach.Draw(w.pMap, &w.platoon, 0, &w.units);
    ASSERT_EQ(w.placement.figures.size(), 1u);
    // The drawn square spans the centre plus and minus the full 40, from 80 to 160, which is twice
    // the size of the box.
    EXPECT_FLOAT_EQ(w.placement.figures[0].fX1, 80.0f);
    EXPECT_FLOAT_EQ(w.placement.figures[0].fX2, 160.0f);
}

TEST(AIDataEdit, PlacedItemsAskForTheirFigureAndHandInWhatWasSetBefore)
{
    ItemWorld w;
    CUOrdAIOrderDataObstacleLine line;
    line.m_strName = "Obstacle";
    line.m_strPrompt = "Draw the obstacle line.";
    line.m_bShown = TRUE;
    line.m_nX1 = 10;
    line.m_nY1 = 20;
    line.m_nX2 = 30;
    line.m_nY2 = 40;
    // Because coordinates were set earlier, the placement starts out as already placed, with the
    // line's second point handed in.
    EXPECT_TRUE(line.EditOnMap(w.pMap, &w.units, 0, &w.platoon, 5.0f, 6.0f));
    EXPECT_EQ(w.placement.m_strPromptCaption, "Obstacle");
    EXPECT_EQ(w.placement.m_strPromptText, "Draw the obstacle line.");
    EXPECT_EQ(w.placement.m_nAIKind, AIPLACE_LINE);
    EXPECT_TRUE(w.placement.m_bAIPlaced);
    EXPECT_FLOAT_EQ(w.placement.m_fAIPoint2Y, 40.0f);
    // A finished line is redrawn by a new press.
    EXPECT_TRUE(w.placement.TrackAIOrderMouse(1, 100.0f, 100.0f, TRUE, TRUE));
    // The new line ends at x 160.4, which the finished line stores rounded to 160.
    EXPECT_TRUE(w.placement.TrackAIOrderMouse(3, 160.4f, 100.0f, TRUE, TRUE));
    BOOL bAgain = TRUE, bEnd = TRUE;
    EXPECT_TRUE(line.FinishEditOnMap(w.pMap, &w.units, 0, &w.platoon, 0.0f, 0.0f, &bAgain, &bEnd));
    EXPECT_EQ(line.m_nX2, 160);
    // Not shown: nothing is asked; no element: the placement is refused.
    CUOrdAIOrderDataObstacleLine hidden;
    // A hidden item returns TRUE at once, so null map, units and element are all accepted.
    EXPECT_TRUE(hidden.EditOnMap(nullptr, nullptr, 0, nullptr, 0.0f, 0.0f));
    // A shown item with no element has its edit refused.
    EXPECT_FALSE(line.EditOnMap(w.pMap, &w.units, 0, nullptr, 0.0f, 0.0f));
}
