// The demo opened by the game, drawn offscreen: the own units and their
// platoon and company symbols draw; an enemy unit shows only while contact
// list 0 holds it, unidentified as the unidentified symbol without arrow;
// wreck markers follow side and swap; swapped, the own platoons wear the
// enemy frame one echelon up; a platoon whose leader is destroyed has no
// symbol and no hit. The data tips say what the player may know.
#include "units/UnitTestSupport.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "database/Vehicle.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/TaskOrg.h"
#include "platform/ui/Display.h"
#include "platform/ui/Wnd.h"
#include "support/DemoInstall.h"
#include "support/ScriptedUi.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/UCapTurret.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitRefArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The demo open in a game, its map scrolled so that a unit stands in the
// middle of the back surface.
class DemoDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CDemoInstall::WriterBuilt())
            GTEST_SKIP() << "the demo writer is not built";
        ASSERT_TRUE(m_demo.Write());
        ASSERT_TRUE(m_app.InitInstance());
        ASSERT_NE(m_app.OpenDocumentFile(m_demo.Scenario().string().c_str()), nullptr);
        m_pDoc = m_app.GetActiveDocument();
        ASSERT_NE(m_pDoc, nullptr);
        m_pUnits = m_pDoc->GetUnits();
        m_pMap = m_pDoc->GetGameMap();
        m_pDb = m_pDoc->GetDatabase();
        ASSERT_NE(m_pUnits, nullptr);
        ASSERT_NE(m_pMap, nullptr);
        m_pBack = m_app.m_pDisplay->GetBackSurface();
        ASSERT_NE(m_pBack, nullptr);
    }
    void TearDown() override
    {
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
    }

    void CentreOn(const CUnit* pUnit)
    {
        int px = 0, py = 0;
        m_pMap->GetElevationMap()->MapToPixel(pUnit->m_fX, pUnit->m_fY, &px, &py);
        m_pMap->GetMapPicture()->SetScroll(px - m_pBack->GetWidth() / 2, py - m_pBack->GetHeight() / 2);
    }
    void ClearBack() { m_pBack->ColorFill(CRect(0, 0, m_pBack->GetWidth(), m_pBack->GetHeight()), 0); }
    // The back surface's pixels, row after row.
    std::vector<COLORREF> BackPixels() const
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < m_pBack->GetHeight(); ++y)
            for (int x = 0; x < m_pBack->GetWidth(); ++x)
                pixels.push_back(m_pBack->GetPixel(x, y));
        return pixels;
    }
    // Which of two overlapping units the player sees at (x, y), told by
    // the paints without the first, without the second and with both: 0
    // the first, 1 the second, -1 where the paints do not tell them apart.
    int SeenOnTop(int x, int y, CUnit* pFirst, CUnit* pSecond, const std::vector<COLORREF>& withoutFirst,
                  const std::vector<COLORREF>& withoutSecond, const std::vector<COLORREF>& both) const
    {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(m_pBack->GetWidth()) + static_cast<size_t>(x);
        const bool bFirstSeen = both[i] != withoutFirst[i];
        const bool bSecondSeen = both[i] != withoutSecond[i];
        if (bFirstSeen == bSecondSeen)
            return -1;
        // A few edge pixels of a scaled symbol change the paint where its
        // picture's mask does not reach while the other's does: the mask,
        // not the order, answers there.
        if (!(bFirstSeen ? pFirst : pSecond)->HitTestDrawn(x, y) && (bFirstSeen ? pSecond : pFirst)->HitTestDrawn(x, y))
            return -1;
        return bFirstSeen ? 0 : 1;
    }
    // The pixels that are not black in the unit picture's rectangle.
    int DrawnPixels(const CUnit* pUnit) const
    {
        const CSprite* pSprite = pUnit->m_pSprite;
        int n = 0;
        for (int y = pSprite->GetY(); y < pSprite->GetY() + pSprite->GetHeight(); ++y)
            for (int x = pSprite->GetX(); x < pSprite->GetX() + pSprite->GetWidth(); ++x)
                if (x >= 0 && y >= 0 && x < m_pBack->GetWidth() && y < m_pBack->GetHeight() &&
                    m_pBack->GetPixel(x, y) != RGB(0, 0, 0))
                    ++n;
        return n;
    }
    // The sheet and frame of a catalogue piece.
    std::pair<CFrameSurface*, int> CataloguePicture(const char* name) const
    {
        int nFrame = 0;
        const int nList = m_app.m_pSymbolCatalogue->FindInLists(name, &nFrame);
        CPiece* pPiece = m_app.m_pSymbolCatalogue->GetPiece(nList);
        return {pPiece != nullptr ? pPiece->GetSurface() : nullptr, nFrame};
    }
    static std::pair<CFrameSurface*, int> PictureOf(const CSprite* pSprite)
    {
        return {pSprite != nullptr ? pSprite->GetSheet() : nullptr, pSprite != nullptr ? pSprite->GetFrame() : -1};
    }
    CPoint Centre(const CSprite* pSprite) const
    {
        return CPoint(pSprite->GetX() + pSprite->GetWidth() / 2, pSprite->GetY() + pSprite->GetHeight() / 2);
    }
    // A point of the picture that is not transparent.
    static BOOL SolidPoint(const CSprite* pSprite, CPoint& pt)
    {
        for (int y = pSprite->GetY(); y < pSprite->GetY() + pSprite->GetHeight(); ++y)
            for (int x = pSprite->GetX(); x < pSprite->GetX() + pSprite->GetWidth(); ++x)
                if (pSprite->HitTest(x, y))
                {
                    pt = CPoint(x, y);
                    return TRUE;
                }
        return FALSE;
    }
    void SeeEnemy(int nUnit, BOOL bUnidentified)
    {
        CUnitRef ref;
        ref.m_nUnit = nUnit;
        ref.m_nArray = 0;
        ref.m_nSide = 1;
        ref.m_nVehicle = m_pUnits->GetUnit(nUnit, 0, 1)->m_nVehicle;
        ref.m_bUnidentified = bUnidentified;
        m_pUnits->m_pContacts[CONTACTS_OWN_OF_OPPOSING]->RemoveAll();
        m_pUnits->m_pContacts[CONTACTS_OWN_OF_OPPOSING]->Add(ref);
    }

    CDemoInstall m_demo{"unit-draw"};
    ScopedScriptedUi m_ui;
    CKDRApp m_app;
    CKDRDoc* m_pDoc = nullptr;
    CKDRUnits* m_pUnits = nullptr;
    CKDRGameMap* m_pMap = nullptr;
    CKDRDatabase* m_pDb = nullptr;
    CSurface* m_pBack = nullptr;
};
}  // namespace

TEST_F(DemoDrawTest, OwnUnitsDrawAndTheEnemyOnlyAsTheContactListSeesIt)
{
    // The demo's arrays and hierarchies are loaded.
    EXPECT_EQ(m_pUnits->GetArrayCount(0), 1);
    EXPECT_EQ(m_pUnits->GetArrayCount(1), 1);
    EXPECT_EQ(m_pUnits->GetArrayCount(2), 0);
    EXPECT_NE(m_pUnits->GetPresentHierarchy(0), nullptr);
    EXPECT_NE(m_pUnits->GetPresentHierarchy(1), nullptr);
    EXPECT_TRUE(m_app.m_bPiecesShown);

    // Pictures at the icon size of the first level zoomed in (a quarter of
    // their full size), at which the tanks' pictures do not overlap here.
    ASSERT_TRUE(m_pDoc->ApplyIconStyle(ICON_STYLE_PICTURES));
    ASSERT_TRUE(m_pDoc->ApplyIconSize(0.25f));
    CUnit* pOwn = m_pUnits->GetUnit(1, 0, 0);
    ASSERT_NE(pOwn, nullptr);
    CentreOn(pOwn);
    ClearBack();
    ASSERT_TRUE(m_pDoc->DrawUnits(0, UNIT_DRAW_HULL_ARROW, TRUE));
    EXPECT_GT(DrawnPixels(pOwn), 20);
    EXPECT_TRUE(pOwn->m_bHullArrowLoaded);
    CPoint pt;
    ASSERT_TRUE(SolidPoint(pOwn->m_pSprite, pt));
    int nArray = 0, nKind = -1;
    EXPECT_EQ(m_pUnits->HitTestContact(pt.x, pt.y, nArray, nKind, TRUE, FALSE), 1);
    EXPECT_EQ(nKind, 0);
    COLORREF crTip = 1;
    EXPECT_EQ(m_pUnits->GetHoverText(pt.x, pt.y, m_pDb, FALSE, FALSE, FALSE, crTip),
              pOwn->m_strName + ", " + m_pDb->GetVehicle(pOwn->m_nVehicle)->m_strName);
    EXPECT_EQ(crTip, 0xff8080u);
    // A carried team is neither drawn nor hit.
    for (int i = 0; i < m_pUnits->m_pOwnUnits->GetSize(); ++i)
    {
        CUnit* pUnit = m_pUnits->m_pOwnUnits->GetAt(i);
        if (pUnit->IsCarried())
        {
            EXPECT_FALSE(pUnit->HitTest(pt.x, pt.y)) << i;
        }
    }

    // The enemy in NATO symbols, as when zoomed out.
    ASSERT_TRUE(m_pDoc->ApplyIconStyle(ICON_STYLE_NATO));
    CUnit* pEnemy = m_pUnits->GetUnit(0, 0, 1);
    ASSERT_NE(pEnemy, nullptr);
    CentreOn(pEnemy);
    ClearBack();
    m_pDoc->DrawUnits(0, UNIT_DRAW_HULL_ARROW, TRUE);
    pEnemy->PlaceSprite(m_pMap);
    EXPECT_EQ(DrawnPixels(pEnemy), 0);  // nobody sees it
    ASSERT_TRUE(SolidPoint(pEnemy->m_pSprite, pt));
    nKind = -1;
    EXPECT_EQ(m_pUnits->HitTestContact(pt.x, pt.y, nArray, nKind, TRUE, TRUE), -99);
    EXPECT_TRUE(m_pUnits->GetHoverText(pt.x, pt.y, m_pDb, TRUE, FALSE, FALSE, crTip).IsEmpty());

    // Seen but not identified: the unidentified symbol, no arrow.
    SeeEnemy(0, TRUE);
    ClearBack();
    m_pDoc->DrawUnits(0, UNIT_DRAW_HULL_ARROW, TRUE);
    EXPECT_GT(DrawnPixels(pEnemy), 20);
    EXPECT_TRUE(pEnemy->m_bUnidentifiedShown);
    EXPECT_EQ(PictureOf(pEnemy->m_pSprite), CataloguePicture("Unidentified Vehicle"));
    EXPECT_FALSE(pEnemy->m_bHullArrowLoaded);
    ASSERT_TRUE(SolidPoint(pEnemy->m_pSprite, pt));
    nKind = -1;
    EXPECT_EQ(m_pUnits->HitTestContact(pt.x, pt.y, nArray, nKind, FALSE, FALSE), -99);
    nKind = -1;
    EXPECT_EQ(m_pUnits->HitTestContact(pt.x, pt.y, nArray, nKind, FALSE, TRUE), 0);
    EXPECT_EQ(nKind, 1);
    crTip = 7;
    EXPECT_EQ(m_pUnits->GetHoverText(pt.x, pt.y, m_pDb, TRUE, FALSE, FALSE, crTip),
              m_pDb->GetVehicle(pEnemy->m_nVehicle)->GetIdentifiedName());
    EXPECT_EQ(crTip, 7u);  // an unknown contact has no side's colour

    // Identified: its own symbol in the enemy's frame, its type's name in
    // red.
    SeeEnemy(0, FALSE);
    m_pDoc->DrawUnits(0, UNIT_DRAW_HULL_ARROW, TRUE);
    ASSERT_TRUE(SolidPoint(pEnemy->m_pSprite, pt));
    EXPECT_FALSE(pEnemy->m_bUnidentifiedShown);
    EXPECT_TRUE(pEnemy->m_bSprite2);
    EXPECT_TRUE(pEnemy->HasEnemyPiece(m_pDb));
    EXPECT_EQ(PictureOf(pEnemy->m_pSprite2), CataloguePicture("Enemy Vehicle"));
    EXPECT_FALSE(pOwn->HasEnemyPiece(m_pDb));
    EXPECT_EQ(PictureOf(pOwn->m_pSprite2), CataloguePicture("Friendly Vehicle"));
    EXPECT_TRUE(pEnemy->m_bHullArrowLoaded);
    const CString strType = m_pDb->GetVehicle(pEnemy->m_nVehicle)->m_strName;
    EXPECT_EQ(m_pUnits->GetHoverText(pt.x, pt.y, m_pDb, TRUE, FALSE, FALSE, crTip), strType);
    EXPECT_EQ(crTip, 0x8080ffu);
    // Playing the opposing side, the enemy is blue as his frames are.
    m_app.SetSideSwapDisplay(TRUE);
    m_pUnits->GetHoverText(pt.x, pt.y, m_pDb, TRUE, FALSE, FALSE, crTip);
    EXPECT_EQ(crTip, 0xff8080u);
    m_app.SetSideSwapDisplay(FALSE);
}

// Every own unit of the demo wears the friendly frame and every enemy unit
// the hostile one, whatever its type (the enemy's engineers drive the own
// engineer vehicle): the player tells the sides apart by the frame alone.
// Swapped, the frames change places.
TEST_F(DemoDrawTest, EveryUnitWearsItsSidesFrame)
{
    ASSERT_TRUE(m_pDoc->ApplyIconStyle(ICON_STYLE_NATO));
    for (int nCase = 0; nCase < 4; ++nCase)
    {
        const int nSide = nCase % 2;
        const BOOL bSwapped = nCase >= 2 ? TRUE : FALSE;
        m_app.m_bSideSwapDisplay = bSwapped;
        const auto frame = CataloguePicture((nSide == 0) != (bSwapped != FALSE) ? "Friendly Vehicle" : "Enemy Vehicle");
        ASSERT_NE(frame.first, nullptr);
        CUnitArray* pArray = nSide == 0 ? m_pUnits->m_pOwnUnits : m_pUnits->GetUnitArray(0, 1);
        ASSERT_NE(pArray, nullptr);
        for (int i = 0; i < pArray->GetSize(); ++i)
        {
            CUnit* pUnit = pArray->GetAt(i);
            pUnit->SetSymbolStyle(TRUE, m_pDb, pUnit->m_strName);
            EXPECT_EQ(PictureOf(pUnit->m_pSprite2), frame) << pUnit->m_strName.GetString() << " swapped " << bSwapped;
        }
    }
    m_app.m_bSideSwapDisplay = FALSE;
}

// The pictures that replace each other during play keep the size the view
// gave them: an enemy tank identified after it was seen as an unknown
// shape, its turret with it, and a carrier that closed its ramp again.
TEST_F(DemoDrawTest, PicturesChangedInPlayKeepTheViewsIconSize)
{
    constexpr float kIconSize = 0.25f;
    ASSERT_TRUE(m_pDoc->ApplyIconStyle(ICON_STYLE_PICTURES));
    ASSERT_TRUE(m_pDoc->ApplyIconSize(kIconSize));
    const auto turretScale = [](const CUnit* pUnit)
    {
        const auto* pTurret = static_cast<const CUCapTurret*>(pUnit->FindCapability(VCAP_TURRET));
        return pTurret != nullptr && pTurret->m_pSprite != nullptr ? pTurret->m_pSprite->GetScale() : -1.0f;
    };

    CUnit* pEnemy = m_pUnits->GetUnit(0, 0, 1);
    ASSERT_NE(pEnemy, nullptr);
    CentreOn(pEnemy);
    SeeEnemy(0, TRUE);
    m_pDoc->DrawUnits(0, 0, TRUE);
    ASSERT_TRUE(pEnemy->m_bUnidentifiedShown);
    EXPECT_FLOAT_EQ(pEnemy->m_pSprite->GetScale(), kIconSize);
    SeeEnemy(0, FALSE);
    m_pDoc->DrawUnits(0, 0, TRUE);
    EXPECT_FALSE(pEnemy->m_bUnidentifiedShown);
    EXPECT_EQ(PictureOf(pEnemy->m_pSprite).first, m_pDb->GetVehiclePiece(pEnemy->m_nVehicle)->GetSurface());
    EXPECT_FLOAT_EQ(pEnemy->m_pSprite->GetScale(), kIconSize);
    EXPECT_FLOAT_EQ(turretScale(pEnemy), kIconSize);

    CUnit* pCarrier = nullptr;
    for (int i = 0; pCarrier == nullptr && m_pUnits->GetUnit(i, 0, 0) != nullptr; ++i)
        if (m_pUnits->GetUnit(i, 0, 0)->FindCapability(VCAP_PERSONNEL_CARRIER) != nullptr)
            pCarrier = m_pUnits->GetUnit(i, 0, 0);
    ASSERT_NE(pCarrier, nullptr);
    auto* pRamp = static_cast<CUCapPersonnelCarrier*>(pCarrier->FindCapability(VCAP_PERSONNEL_CARRIER));
    CentreOn(pCarrier);
    pRamp->m_bOpen = TRUE;
    m_pDoc->DrawUnits(0, 0, TRUE);
    ASSERT_TRUE(pCarrier->m_bCarrierOpenShown);
    EXPECT_FLOAT_EQ(pCarrier->m_pSprite->GetScale(), kIconSize);
    pRamp->m_bOpen = FALSE;
    m_pDoc->DrawUnits(0, 0, TRUE);
    EXPECT_FALSE(pCarrier->m_bCarrierOpenShown);
    EXPECT_FLOAT_EQ(pCarrier->m_pSprite->GetScale(), kIconSize);
}

TEST_F(DemoDrawTest, WreckMarkersFollowSideAndSwap)
{
    const struct
    {
        int nKind;
        BOOL bSwapped;
        const char* marker;
        COLORREF tip;
    } cases[] = {
        {0, FALSE, "Destroyed Unit Blue", 0xff8080},
        {1, FALSE, "Destroyed Unit Red", 0x8080ff},
        {0, TRUE, "Destroyed Unit Red", 0x8080ff},
        {1, TRUE, "Destroyed Unit Blue", 0xff8080},
    };
    int nUnit = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.marker);
        m_app.m_bSideSwapDisplay = c.bSwapped;
        CUnit* pUnit = m_pUnits->GetUnit(nUnit++, 0, c.nKind);
        ASSERT_NE(pUnit, nullptr);
        pUnit->m_bDestroyed = TRUE;
        CentreOn(pUnit);
        ClearBack();
        ASSERT_TRUE(m_pDoc->DrawDestroyedUnits(ICON_STYLE_PICTURES, 1.0f));
        EXPECT_EQ(PictureOf(pUnit->m_pSprite), CataloguePicture(c.marker));
        EXPECT_GT(DrawnPixels(pUnit), 10);
        CPoint pt;
        ASSERT_TRUE(SolidPoint(pUnit->m_pSprite, pt));
        COLORREF crTip = 0;
        EXPECT_EQ(m_pDoc->GetUnits()->GetHoverUnitText(pt.x, pt.y, m_pDb, crTip),
                  "Destroyed " + m_pDb->GetVehicle(pUnit->m_nVehicle)->m_strName);
        EXPECT_EQ(crTip, c.tip);
        // A wreck is no live contact.
        int nArray = 0, nKind = -1;
        EXPECT_EQ(m_pUnits->HitTestContact(pt.x, pt.y, nArray, nKind, TRUE, TRUE), -99);
    }
}

TEST_F(DemoDrawTest, PlatoonSymbolsDrawAtTheirLeadersWithTheFrameOfSideAndSwap)
{
    CHierarchyArray* pOwn = m_pUnits->GetPresentHierarchy(0);
    ASSERT_NE(pOwn, nullptr);
    CHierarchyPlatoon* pPlatoon = pOwn->FindContainerByName("1st Tank");
    CHierarchyPlatoon* pCompany = pOwn->FindContainerByName("A Company");
    ASSERT_NE(pPlatoon, nullptr);
    ASSERT_NE(pCompany, nullptr);
    CUnit* pLeader = pPlatoon->GetLiveLeaderUnit(m_pUnits);
    ASSERT_NE(pLeader, nullptr);
    CentreOn(pLeader);
    ClearBack();
    ASSERT_TRUE(m_pDoc->DrawHierarchySymbols(FALSE, TRUE, TRUE, ICON_STYLE_NATO, 1.0f, 0, UNIT_DRAW_HULL_ARROW));
    EXPECT_EQ(PictureOf(pPlatoon->m_apSprites[0]), CataloguePicture("Friendly Platoon"));
    EXPECT_EQ(PictureOf(pCompany->m_apSprites[0]), CataloguePicture("Friendly Company"));
    CRect rc;
    ASSERT_TRUE(pPlatoon->GetSymbolRect(rc));
    int nDrawn = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            nDrawn += m_pBack->GetPixel(x, y) != RGB(0, 0, 0) ? 1 : 0;
    EXPECT_GT(nDrawn, 20);
    CPoint pt;
    ASSERT_TRUE(SolidPoint(pPlatoon->m_apSprites[1], pt));
    int nSide = -1;
    CHierarchyPlatoon* pHit = m_pUnits->HitTestElements(pt.x, pt.y, nSide, TRUE, FALSE);
    EXPECT_EQ(pHit, pPlatoon);
    EXPECT_EQ(nSide, 0);
    nSide = 1;  // only the opposing hierarchy asked
    EXPECT_EQ(m_pUnits->HitTestElements(pt.x, pt.y, nSide, TRUE, FALSE), nullptr);
    std::unique_ptr<CHierarchyArray> pAt(m_pUnits->GetElementsAtPoint(pt.x, pt.y, TRUE, FALSE));
    ASSERT_EQ(pAt->GetSize(), 1);
    EXPECT_EQ(static_cast<CHierarchyPlatoon*>(pAt->GetChild(0))->m_strName, "1st Tank");

    // The picture icons take the alternative pictures at twice the scale.
    ASSERT_TRUE(m_pDoc->DrawHierarchySymbols(FALSE, TRUE, TRUE, ICON_STYLE_PICTURES, 0.5f, 0, 0));
    EXPECT_TRUE(pPlatoon->m_bAltStyleLoaded);
    EXPECT_FLOAT_EQ(pPlatoon->m_apSprites[1]->GetScale(), 1.0f);

    // Swapped, the own side wears the enemy frames, one echelon up.
    m_app.m_bSideSwapDisplay = TRUE;
    EXPECT_EQ(CHierarchyPlatoon::GetSymbolName(0, 2), "Enemy Company");
    EXPECT_EQ(CHierarchyPlatoon::GetSymbolName(1, 2), "Friendly Platoon");
    EXPECT_EQ(CHierarchyPlatoon::GetSymbolName(2, 4), "Enemy Neutral Battalion");
    EXPECT_EQ(CHierarchyPlatoon::GetSymbolName(3, 2), "");
    ASSERT_TRUE(m_pDoc->DrawHierarchySymbols(FALSE, TRUE, TRUE, ICON_STYLE_NATO, 1.0f, 0, 0));
    EXPECT_EQ(PictureOf(pPlatoon->m_apSprites[0]), CataloguePicture("Enemy Company"));
    EXPECT_EQ(PictureOf(pCompany->m_apSprites[0]), CataloguePicture("Enemy Battalion"));
    m_app.m_bSideSwapDisplay = FALSE;

    // The leader destroyed: no symbol, no hit.
    pLeader->m_bDestroyed = TRUE;
    EXPECT_EQ(pPlatoon->GetLiveLeaderUnit(m_pUnits), nullptr);
    nSide = -1;
    EXPECT_EQ(m_pUnits->HitTestElements(pt.x, pt.y, nSide, TRUE, FALSE), nullptr);
    ClearBack();
    pPlatoon->DrawSymbol(m_pMap, m_pUnits, m_pDb, 0, 1.0f, TRUE, FALSE, 0, 0);
    int nLeft = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            nLeft += m_pBack->GetPixel(x, y) != RGB(0, 0, 0) ? 1 : 0;
    EXPECT_EQ(nLeft, 0);
}

// Two enemy contacts drawn one over the other: the unidentified one on top
// answers when unidentified contacts are asked for; when they are not,
// nothing answers, since the identified one beneath it is hidden (the
// search never goes on to a unit the eye cannot see there). The right
// button's menus offer nothing there: an unidentified contact has none. An
// enemy nobody sees stands at the same place undrawn and answers nothing.
TEST_F(DemoDrawTest, AContactThatDoesNotCountHidesTheUnitBeneath)
{
    ASSERT_TRUE(m_pDoc->ApplyIconStyle(ICON_STYLE_PICTURES));
    CUnit* pLow = m_pUnits->GetUnit(0, 0, 1);
    CUnit* pHigh = m_pUnits->GetUnit(1, 0, 1);
    CUnit* pUnseen = m_pUnits->GetUnit(2, 0, 1);
    ASSERT_TRUE(pLow != nullptr && pHigh != nullptr && pUnseen != nullptr);
    for (CUnit* pUnit : {pHigh, pUnseen})
    {
        pUnit->m_fX = pLow->m_fX;
        pUnit->m_fY = pLow->m_fY;
        pUnit->m_fHeading = pLow->m_fHeading;
    }
    SeeEnemy(0, FALSE);
    CUnitRef high;
    high.m_nUnit = 1;
    high.m_nArray = 0;
    high.m_nSide = 1;
    high.m_nVehicle = pHigh->m_nVehicle;
    high.m_bUnidentified = TRUE;
    m_pUnits->m_pContacts[CONTACTS_OWN_OF_OPPOSING]->Add(high);

    CentreOn(pLow);
    ClearBack();
    m_pUnits->ForgetDrawnPictures();
    m_pDoc->DrawUnits(0, 0, TRUE);
    ASSERT_TRUE(pHigh->m_bUnidentifiedShown);
    ASSERT_TRUE(pLow->m_bPictureDrawn && pHigh->m_bPictureDrawn);
    EXPECT_FALSE(pUnseen->m_bPictureDrawn);
    CPoint pt(-1, -1);
    const CSprite* pSprite = pLow->m_pSprite;
    for (int y = pSprite->GetY(); y < pSprite->GetY() + pSprite->GetHeight() && pt.x < 0; ++y)
        for (int x = pSprite->GetX(); x < pSprite->GetX() + pSprite->GetWidth() && pt.x < 0; ++x)
            if (pSprite->HitTest(x, y) && pHigh->m_pSprite->HitTest(x, y))
                pt = CPoint(x, y);
    ASSERT_GE(pt.x, 0) << "the two pictures overlap";

    int nArray = 0;
    int nKind = -1;
    EXPECT_EQ(m_pUnits->HitTestContact(pt.x, pt.y, nArray, nKind, TRUE, TRUE), 1) << "the top one, asked for";
    nKind = -1;
    EXPECT_EQ(m_pUnits->HitTestContact(pt.x, pt.y, nArray, nKind, TRUE, FALSE), -99) << "the one beneath is hidden";
    COLORREF crTip = 0;
    EXPECT_TRUE(m_pUnits->GetHoverText(pt.x, pt.y, m_pDb, FALSE, FALSE, FALSE, crTip).IsEmpty());
    std::unique_ptr<CTaskOrgArray> pAt(m_pUnits->GetUnitsAtPoint(pt.x, pt.y));
    EXPECT_EQ(pAt->GetSize(), 0) << "no menu of the identified contact beneath";
}

// Pictures drawn one over another: the hover names the unit whose picture
// the player sees at the point, as the right button takes it: the own tank
// over an enemy contact, and of two contacts the one the paint lays last,
// whatever their order in their array. What is seen is found by painting
// the map with and without each of the two, so the test does not share the
// paint's order.
TEST_F(DemoDrawTest, TheHoverNamesThePictureDrawnOnTop)
{
    ASSERT_TRUE(m_pDoc->ApplyIconStyle(ICON_STYLE_PICTURES));
    struct Layer
    {
        int nUnit;
        int nKind;
    };
    struct Case
    {
        const char* pszName;
        Layer first;   // the one the other is put on
        Layer second;
        std::vector<int> contacts;  // enemy unit indices, in list order
    };
    const Case cases[] = {
        {"own tank on an enemy", {0, 1}, {1, 0}, {0}},
        {"contacts listed against their array order", {0, 1}, {1, 1}, {1, 0}},
        {"contacts listed in their array order", {0, 1}, {1, 1}, {0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CUnit* pFirst = m_pUnits->GetUnit(c.first.nUnit, 0, c.first.nKind);
        CUnit* pSecond = m_pUnits->GetUnit(c.second.nUnit, 0, c.second.nKind);
        ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr);
        const float fOldX = pSecond->m_fX, fOldY = pSecond->m_fY, fOldHeading = pSecond->m_fHeading;
        pSecond->m_fX = pFirst->m_fX + 3.0f;
        pSecond->m_fY = pFirst->m_fY - 2.0f;
        pSecond->m_fHeading = pFirst->m_fHeading + 0.7f;
        auto see = [&](int nLeftOut)
        {
            m_pUnits->m_pContacts[CONTACTS_OWN_OF_OPPOSING]->RemoveAll();
            for (int nEnemy : c.contacts)
            {
                if (nEnemy == nLeftOut)
                    continue;
                CUnitRef ref;
                ref.m_nUnit = nEnemy;
                ref.m_nArray = 0;
                ref.m_nSide = 1;
                ref.m_nVehicle = m_pUnits->GetUnit(nEnemy, 0, 1)->m_nVehicle;
                m_pUnits->m_pContacts[CONTACTS_OWN_OF_OPPOSING]->Add(ref);
            }
        };
        // The back surface drawn with both, or with one left out.
        auto paint = [&](const Layer* pLeftOut)
        {
            see(pLeftOut != nullptr && pLeftOut->nKind == 1 ? pLeftOut->nUnit : -1);
            ClearBack();
            m_pUnits->ForgetDrawnPictures();
            m_pDoc->DrawUnits(0, 0, pLeftOut == nullptr || pLeftOut->nKind != 0);
            return BackPixels();
        };
        CentreOn(pFirst);
        const std::vector<COLORREF> withoutFirst = paint(&c.first);
        const std::vector<COLORREF> withoutSecond = paint(&c.second);
        const std::vector<COLORREF> both = paint(nullptr);
        ASSERT_TRUE(pFirst->m_bPictureDrawn && pSecond->m_bPictureDrawn);

        int anSeen[2] = {0, 0};
        int nWrong = 0;
        for (int y = 0; y < m_pBack->GetHeight(); ++y)
            for (int x = 0; x < m_pBack->GetWidth(); ++x)
            {
                if (!pFirst->m_pSprite->HitTest(x, y) || !pSecond->m_pSprite->HitTest(x, y))
                    continue;
                const int nSeen = SeenOnTop(x, y, pFirst, pSecond, withoutFirst, withoutSecond, both);
                if (nSeen < 0)
                    continue;
                const bool bFirstSeen = nSeen == 0;
                const Layer& seen = bFirstSeen ? c.first : c.second;
                ++anSeen[nSeen];
                int nArray = 0;
                int nKind = -1;
                const int nUnit = m_pUnits->HitTestContact(x, y, nArray, nKind, TRUE, FALSE);
                if (nUnit != seen.nUnit || nKind != seen.nKind)
                    ++nWrong;
            }
        EXPECT_GT(anSeen[0] + anSeen[1], 0) << "the two pictures overlap";
        EXPECT_EQ(nWrong, 0) << "of " << anSeen[0] << " pixels showing the first and " << anSeen[1]
                             << " showing the second";
        pSecond->m_fX = fOldX;
        pSecond->m_fY = fOldY;
        pSecond->m_fHeading = fOldHeading;
    }
}

// Every road that asks what lies under the cursor takes the picture the
// player sees on top there: the tip (HitTestContact), the left button
// (HitTestOwnUnit) and the right button's menus (GetUnitsAtPoint). What is
// seen is found by painting with and without each of the two units, as
// above. An unidentified contact drawn over an identified one hides it:
// the tip names the unidentified one and no menu opens. In symbol style
// the middle of a symbol's box is empty, so what is drawn beneath shows
// through it and answers there, another own unit or a contact alike; the
// box's strokes answer for their own unit.
TEST_F(DemoDrawTest, EveryRoadUnderTheCursorTakesThePictureOnTop)
{
    struct Layer
    {
        int nUnit;
        int nKind;
        bool bUnidentified;
    };
    struct Case
    {
        const char* pszName;
        int nStyle;
        Layer first;   // the one beneath, in the paint's order
        Layer second;  // the one drawn over it
    };
    const Case cases[] = {
        {"unidentified contact on an identified one", ICON_STYLE_PICTURES, {0, 1, false}, {1, 1, true}},
        {"identified contact on an unidentified one", ICON_STYLE_PICTURES, {0, 1, true}, {1, 1, false}},
        {"own tank on an unidentified contact", ICON_STYLE_PICTURES, {0, 1, true}, {1, 0, false}},
        {"symbols: own on a contact", ICON_STYLE_NATO, {0, 1, false}, {1, 0, false}},
        {"symbols: own on an unidentified contact", ICON_STYLE_NATO, {0, 1, true}, {1, 0, false}},
        {"symbols: own on own", ICON_STYLE_NATO, {2, 0, false}, {1, 0, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(m_pDoc->ApplyIconStyle(c.nStyle));
        CUnit* pFirst = m_pUnits->GetUnit(c.first.nUnit, 0, c.first.nKind);
        CUnit* pSecond = m_pUnits->GetUnit(c.second.nUnit, 0, c.second.nKind);
        ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr);
        const float fOldX = pSecond->m_fX, fOldY = pSecond->m_fY, fOldHeading = pSecond->m_fHeading;
        pSecond->m_fX = pFirst->m_fX + 3.0f;
        pSecond->m_fY = pFirst->m_fY - 2.0f;
        pSecond->m_fHeading = pFirst->m_fHeading + 0.7f;
        // The enemies of the case seen, in the order the paint lays them.
        auto see = [&](const Layer* pLeftOut)
        {
            m_pUnits->m_pContacts[CONTACTS_OWN_OF_OPPOSING]->RemoveAll();
            for (const Layer* pLayer : {&c.first, &c.second})
            {
                if (pLayer->nKind != 1 || pLayer == pLeftOut)
                    continue;
                CUnitRef ref;
                ref.m_nUnit = pLayer->nUnit;
                ref.m_nArray = 0;
                ref.m_nSide = 1;
                ref.m_nVehicle = m_pUnits->GetUnit(pLayer->nUnit, 0, 1)->m_nVehicle;
                ref.m_bUnidentified = pLayer->bUnidentified ? TRUE : FALSE;
                m_pUnits->m_pContacts[CONTACTS_OWN_OF_OPPOSING]->Add(ref);
            }
        };
        // An own unit is left out of a paint by putting it far off the map
        // shown; its place comes back for the paint with both.
        auto paint = [&](const Layer* pLeftOut)
        {
            see(pLeftOut);
            CUnit* pAway = pLeftOut != nullptr && pLeftOut->nKind == 0
                               ? m_pUnits->GetUnit(pLeftOut->nUnit, 0, 0)
                               : nullptr;
            const float fKeptX = pAway != nullptr ? pAway->m_fX : 0.0f;
            if (pAway != nullptr)
                pAway->m_fX += 5000.0f;
            ClearBack();
            m_pUnits->ForgetDrawnPictures();
            m_pDoc->DrawUnits(0, 0, TRUE);
            if (pAway != nullptr)
                pAway->m_fX = fKeptX;
            return BackPixels();
        };
        CentreOn(pFirst);
        const std::vector<COLORREF> withoutFirst = paint(&c.first);
        const std::vector<COLORREF> withoutSecond = paint(&c.second);
        const std::vector<COLORREF> both = paint(nullptr);
        ASSERT_TRUE(pFirst->m_bPictureDrawn && pSecond->m_bPictureDrawn);

        int anSeen[2] = {0, 0};
        int nThroughTheMiddle = 0;  // the first seen where the second's box is empty
        int anWrong[3] = {0, 0, 0};  // the tip, the left button, the right button
        for (int y = 0; y < m_pBack->GetHeight(); ++y)
            for (int x = 0; x < m_pBack->GetWidth(); ++x)
            {
                if (!pFirst->HitTest(x, y) || !pSecond->HitTest(x, y))
                    continue;
                const int nSeen = SeenOnTop(x, y, pFirst, pSecond, withoutFirst, withoutSecond, both);
                if (nSeen < 0)
                    continue;
                const bool bFirstSeen = nSeen == 0;
                const Layer& seen = bFirstSeen ? c.first : c.second;
                ++anSeen[nSeen];
                if (bFirstSeen && !pSecond->HitTestDrawn(x, y))
                    ++nThroughTheMiddle;

                int nArray = 0;
                int nKind = -1;
                const int nTip = m_pUnits->HitTestContact(x, y, nArray, nKind, TRUE, TRUE);
                if (nTip != seen.nUnit || nKind != seen.nKind)
                {
                    if (anWrong[0] == 0)
                        ADD_FAILURE() << "at " << x << "," << y << " seen " << seen.nUnit << "/" << seen.nKind
                                      << ", answered " << nTip << "/" << nKind << "; drawn there: first "
                                      << pFirst->HitTestDrawn(x, y) << ", second " << pSecond->HitTestDrawn(x, y);
                    ++anWrong[0];
                }
                nKind = -1;
                const int nLeft = m_pUnits->HitTestOwnUnit(x, y, 0, nArray, nKind, TRUE, m_pDb);
                if (nLeft != (seen.nKind == 0 ? seen.nUnit : -99))
                    ++anWrong[1];
                std::unique_ptr<CTaskOrgArray> pMenus(m_pUnits->GetUnitsAtPoint(x, y));
                bool bOffered = false;
                for (int n = 0; n < pMenus->GetSize(); ++n)
                    bOffered = bOffered || pMenus->GetAt(n)->m_nUnit == seen.nUnit;
                const bool bRight = seen.bUnidentified ? pMenus->GetSize() == 0
                                                       : bOffered && pMenus->m_nSide == seen.nKind;
                if (!bRight)
                    ++anWrong[2];
            }
        EXPECT_GT(anSeen[0] + anSeen[1], 0) << "the two pictures overlap";
        if (c.nStyle == ICON_STYLE_NATO)
        {
            EXPECT_GT(nThroughTheMiddle, 0) << "the one beneath shows through the middle of the box";
        }
        EXPECT_EQ(anWrong[0], 0) << "the tip, of " << anSeen[0] << " + " << anSeen[1] << " pixels";
        EXPECT_EQ(anWrong[1], 0) << "the left button";
        EXPECT_EQ(anWrong[2], 0) << "the right button";
        pSecond->m_fX = fOldX;
        pSecond->m_fY = fOldY;
        pSecond->m_fHeading = fOldHeading;
    }
}
