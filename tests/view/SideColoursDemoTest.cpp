// The colours of obstacles, road craters and dug positions on the demo map
// tell the player's own from the enemy's, as the units' frames do, and keep
// them whatever the own-pieces flag says: the flag is set for every mission
// whose own units have pieces, and taking the hostile red (or the positions'
// orange) for the own side's works then would make the own mine field look
// like the enemy's.
#include "ViewDemoMap.h"

#include "battlefield/Hole.h"
#include "battlefield/HoleArray.h"
#include "battlefield/KDRHoles.h"
#include "units/UnitArray.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "platform/ui/Display.h"

#include <string>

namespace
{
// The light shades that fill an obstacle's rectangle.
constexpr COLORREF kLightRed = RGB(0xFF, 0xC4, 0xC4);
constexpr COLORREF kLightGreen = RGB(0xC4, 0xFF, 0xC4);
constexpr COLORREF kLightGrey = RGB(0xC4, 0xC4, 0xC4);

// How many pixels of the sprite's sheet have the colour.
int CountPixels(const CSprite* pSprite, COLORREF cr)
{
    CFrameSurface* pSheet = pSprite != nullptr ? pSprite->GetSheet() : nullptr;
    if (pSheet == nullptr)
        return 0;
    int nCount = 0;
    for (int y = 0; y < pSheet->GetHeight(); ++y)
        for (int x = 0; x < pSheet->GetWidth(); ++x)
            nCount += pSheet->GetPixel(x, y) == cr ? 1 : 0;
    return nCount;
}

// Whether the sprite shows the catalogue picture of that name.
bool Shows(CKDRApp& app, const CSprite* pSprite, const CString& strName)
{
    int nFrame = 0;
    const CPiece* pPiece = app.GetSymbolCatalogue()->FindNamedPicture(strName, &nFrame);
    return pSprite != nullptr && pPiece != nullptr && pSprite->GetSheet() == pPiece->GetSurface() &&
           pSprite->GetFrame() == nFrame;
}

// Both markers of a dug position in the colour: the base and its kind's.
void ExpectHoleColour(CKDRApp& app, const CHole* pHole, const CString& strColour, const std::string& what)
{
    const CString strKind = pHole->m_nKind == CHole::kDismount ? "Dismount" : "Vehicle";
    EXPECT_TRUE(Shows(app, pHole->m_pBaseMarker, "Hole Marker " + strColour)) << what;
    EXPECT_TRUE(Shows(app, pHole->m_pKindMarker, strKind + " Hole Marker " + strColour)) << what;
}
}  // namespace

TEST(SideColoursDemo, ObstaclesCratersAndPositionsWearTheirSidesColoursWhateverThePiecesFlag)
{
    CDemoMap map("side-colours");
    START_DEMO(map, true);
    CKDRApp& app = map.App();
    ASSERT_TRUE(app.m_bPiecesShown) << "the demo's own units have their pieces";
    CKDRGameMap* pMap = map.Doc().GetGameMap();
    CObstacleArray* pOwn = map.Doc().GetObstacles()->GetSideArray(0);
    CObstacleArray* pEnemy = map.Doc().GetObstacles()->GetSideArray(1);
    ASSERT_NE(pOwn, nullptr);
    ASSERT_NE(pEnemy, nullptr);
    CHoleArray* pOwnHoles = map.Doc().GetHoles()->GetSideArray(0);
    CHoleArray* pEnemyHoles = map.Doc().GetHoles()->GetSideArray(1);
    ASSERT_TRUE(pOwnHoles != nullptr && pOwnHoles->GetSize() > 0);
    ASSERT_TRUE(pEnemyHoles != nullptr && pEnemyHoles->GetSize() > 0);

    for (const BOOL bPiecesShown : {TRUE, FALSE})
    {
        SCOPED_TRACE(bPiecesShown ? "pieces shown" : "no pieces");
        app.m_bPiecesShown = bPiecesShown;
        int nShapes = 0;
        int nCraters = 0;
        for (CObstacleArray* pArray : {pOwn, pEnemy})
        {
            for (int i = 0; i < pArray->GetSize(); ++i)
            {
                CObstacle* pObstacle = pArray->GetAt(i);
                const int nType = pObstacle->GetObstacleType();
                if (nType == CObstacle::kChemArea)
                    continue;
                pObstacle->DrawOnMapSurface(pMap, FALSE);
                const bool bEnemy = pArray == pEnemy;
                const std::string what = std::string(bEnemy ? "enemy " : "own ") + std::to_string(nType);
                if (nType == CObstacle::kRoadCrater)
                {
                    ++nCraters;
                    const CString strName = CString("Road Crater ") + (pObstacle->m_bFired ? "Fired " : "Unfired ") +
                                            (bEnemy ? "Red" : "Grey");
                    EXPECT_TRUE(Shows(app, pObstacle->GetSprite(), strName)) << what;
                    continue;
                }
                ++nShapes;
                const COLORREF crOwn = nType == CObstacle::kWire ? kLightGrey : kLightGreen;
                EXPECT_GT(CountPixels(pObstacle->GetSprite(), bEnemy ? kLightRed : crOwn), 0) << what;
                EXPECT_EQ(CountPixels(pObstacle->GetSprite(), bEnemy ? crOwn : kLightRed), 0) << what;
            }
        }
        EXPECT_GE(nShapes, 2) << "the own mine field and wire";
        EXPECT_GE(nCraters, 1) << "the enemy's road crater";

        // Dug positions: the own side's green, the enemy's orange, blue
        // when selected.
        const struct
        {
            CHoleArray* pArray;
            int nSide;
            const char* pszColour;
        } sides[] = {{pOwnHoles, 0, "Green"}, {pEnemyHoles, 1, "Orange"}};
        for (const auto& side : sides)
        {
            for (int i = 0; i < side.pArray->GetSize(); ++i)
            {
                CHole* pHole = side.pArray->GetAt(i);
                for (const BOOL bHighlighted : {FALSE, TRUE})
                {
                    pHole->PrepareMarker(side.nSide, pMap, bHighlighted);
                    ExpectHoleColour(app, pHole, bHighlighted ? "Blue" : side.pszColour,
                                     "side " + std::to_string(side.nSide) + " position " + std::to_string(i));
                }
            }
        }
    }
}

// A single game with the enemy side chosen: the open makes the scenario's
// enemy the player's own side, and everything of his wears the colours his
// units wear, the enemy's: a mine field he lays and the obstacles that came
// to him in red, his dug positions orange; the opponent's in the friendly
// colours.
TEST(SideColoursDemo, ThePlayerOfTheEnemySideSeesHisObstaclesAndPositionsInHisUnitsColours)
{
    CDemoMap map("side-colours-enemy");
    START_DEMO(map, false);
    ASSERT_TRUE(map.OpenMissionAsEnemySide());
    CKDRApp& app = map.App();
    CKDRDoc& doc = map.Doc();

    // His units wear the enemy's frame.
    ASSERT_TRUE(doc.ApplyIconStyle(ICON_STYLE_NATO));
    CUnitArray* pOwnUnits = doc.GetUnits()->m_pOwnUnits;
    ASSERT_TRUE(pOwnUnits != nullptr && pOwnUnits->GetSize() > 0);
    EXPECT_TRUE(Shows(app, pOwnUnits->GetAt(0)->m_pSprite2, "Enemy Vehicle")) << pOwnUnits->GetAt(0)->m_strName;

    // A mine field laid for his side, as his mine layer lays one.
    CObstacleArray* pOwn = doc.GetObstacles()->GetSideArray(0);
    ASSERT_NE(pOwn, nullptr);
    const int nBefore = pOwn->GetSize();
    constexpr float kLaidX = 2600.0f;
    constexpr float kLaidY = 2000.0f;
    doc.PlaceObstacleAndSend(40.0f, 200.0f, 50, kLaidX, kLaidY, 1600.0f, 0);
    ASSERT_EQ(pOwn->GetSize(), nBefore + 1) << "the field was laid as a new obstacle";
    CObstacle* pLaid = pOwn->GetAt(nBefore);
    ASSERT_EQ(pLaid->GetObstacleType(), CObstacle::kMineField);
    EXPECT_GT(CountPixels(pLaid->GetSprite(), kLightRed), 0);
    EXPECT_EQ(CountPixels(pLaid->GetSprite(), kLightGreen), 0);

    // The obstacles the open gave each side, as the open drew them.
    CObstacleArray* pTheirs = doc.GetObstacles()->GetSideArray(1);
    ASSERT_NE(pTheirs, nullptr);
    int nOwnCraters = 0;
    int nTheirFields = 0;
    for (CObstacleArray* pArray : {pOwn, pTheirs})
    {
        const bool bOwn = pArray == pOwn;
        for (int i = 0; i < pArray->GetSize(); ++i)
        {
            CObstacle* pObstacle = pArray->GetAt(i);
            const int nType = pObstacle->GetObstacleType();
            const std::string what = std::string(bOwn ? "own " : "opponent's ") + std::to_string(nType);
            if (nType == CObstacle::kChemArea)
                continue;
            if (nType == CObstacle::kRoadCrater)
            {
                nOwnCraters += bOwn ? 1 : 0;
                const CString strName = CString("Road Crater ") + (pObstacle->m_bFired ? "Fired " : "Unfired ") +
                                        (bOwn ? "Red" : "Grey");
                EXPECT_TRUE(Shows(app, pObstacle->GetSprite(), strName)) << what;
                continue;
            }
            nTheirFields += !bOwn && nType == CObstacle::kMineField ? 1 : 0;
            const COLORREF crFriendly = nType == CObstacle::kWire ? kLightGrey : kLightGreen;
            EXPECT_GT(CountPixels(pObstacle->GetSprite(), bOwn ? kLightRed : crFriendly), 0) << what;
            EXPECT_EQ(CountPixels(pObstacle->GetSprite(), bOwn ? crFriendly : kLightRed), 0) << what;
        }
    }
    EXPECT_GE(nOwnCraters, 1) << "the scenario's enemy crater is his";
    EXPECT_GE(nTheirFields, 1) << "the scenario's friendly mine field is the opponent's";

    // Dug positions: his orange, the opponent's green, as the open prepared
    // their markers.
    const struct
    {
        int nSide;
        const char* pszColour;
    } sides[] = {{0, "Orange"}, {1, "Green"}};
    for (const auto& side : sides)
    {
        CHoleArray* pHoles = doc.GetHoles()->GetSideArray(side.nSide);
        ASSERT_TRUE(pHoles != nullptr && pHoles->GetSize() > 0) << "side " << side.nSide;
        for (int i = 0; i < pHoles->GetSize(); ++i)
            ExpectHoleColour(app, pHoles->GetAt(i), side.pszColour,
                             "side " + std::to_string(side.nSide) + " position " + std::to_string(i));
    }
}
