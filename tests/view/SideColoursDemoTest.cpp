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
                const CString strKind = pHole->m_nKind == CHole::kDismount ? "Dismount" : "Vehicle";
                for (const BOOL bHighlighted : {FALSE, TRUE})
                {
                    pHole->PrepareMarker(side.nSide, pMap, bHighlighted);
                    const CString strColour = bHighlighted ? "Blue" : side.pszColour;
                    const std::string what = "side " + std::to_string(side.nSide) + " position " + std::to_string(i);
                    EXPECT_TRUE(Shows(app, pHole->m_pBaseMarker, "Hole Marker " + strColour)) << what;
                    EXPECT_TRUE(Shows(app, pHole->m_pKindMarker, strKind + " Hole Marker " + strColour)) << what;
                }
            }
        }
    }
}
