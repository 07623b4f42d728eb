// The demo in a network game whose friendly side two players share: the
// captain passes "A Company" to his team-mate, who passes "2nd Tank" back.
// On each copy, after each hand-over, the units of the side wear the own
// side's frames from the next paint, a marker the paint no longer draws
// answers no hover, the open Unit Hierarchy tree lists what the player
// commands, and no unit of the team is seen as a contact.
#include "units/UnitTestSupport.h"

#include "support/TeamGameCopy.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "database/Piece.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyDlg.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerSession.h"
#include "platform/ui/Display.h"
#include "platform/ui/Wnd.h"
#include "support/DemoInstall.h"
#include "support/ScriptedUi.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitRefArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* kCompany = "A Company";
constexpr const char* kReturned = "2nd Tank";

// A copy of the shared side's game in the symbol style.
class CTeamCopy : public CTeamGameCopy
{
public:
    CTeamCopy(const char* tag, bool bCaptain, std::vector<SSent>& sent) : CTeamGameCopy(tag, bCaptain, sent)
    {
        if (m_pUnits != nullptr)
            m_pDoc->ApplyIconStyle(ICON_STYLE_NATO);
    }

    CKDRDatabase* Db() { return m_pDoc->GetDatabase(); }

    // The map scrolled so that the named element stands in the middle.
    bool CentreOn(const char* name)
    {
        float fX = 0.0f;
        float fY = 0.0f;
        if (!m_pDoc->GetElementPoint(name, fX, fY))
            return false;
        int px = 0;
        int py = 0;
        m_pDoc->GetGameMap()->GetElevationMap()->MapToPixel(fX, fY, &px, &py);
        CSurface* pBack = m_app.m_pDisplay->GetBackSurface();
        m_pDoc->GetGameMap()->GetMapPicture()->SetScroll(px - pBack->GetWidth() / 2, py - pBack->GetHeight() / 2);
        return true;
    }
    // The units and the platoon and company markers painted as the view
    // paints them.
    void Paint()
    {
        m_pDoc->ForgetDrawnUnitPictures();
        CSurface* pBack = m_app.m_pDisplay->GetBackSurface();
        pBack->ColorFill(CRect(0, 0, pBack->GetWidth(), pBack->GetHeight()), 0);
        EXPECT_TRUE(m_pDoc->DrawUnits(0, 0, TRUE));
        EXPECT_TRUE(m_pDoc->DrawHierarchySymbols(TRUE, TRUE, TRUE, ICON_STYLE_NATO, 1.0f, 0, 0));
    }
    // Every unit of the side (own and team-mates') the last paint drew,
    // named with the frame it wore when that was not the own side's; how
    // many of the team-mates' it drew.
    std::string FramesOfTheSide(int& nMatesDrawn)
    {
        std::string odd;
        nMatesDrawn = 0;
        for (const int nKind : {0, 2})
        {
            for (int nArray = 0; CUnitArray* pArray = m_pUnits->GetUnitArray(nArray, nKind); ++nArray)
            {
                for (int i = 0; i < pArray->GetSize(); ++i)
                {
                    const CUnit* pUnit = pArray->GetAt(i);
                    if (pUnit == nullptr || !pUnit->m_bPictureDrawn)
                        continue;
                    nMatesDrawn += nKind == 2 ? 1 : 0;
                    if (!pUnit->m_bFrameDrawn || !Shows(pUnit->m_pSprite2, "Friendly Vehicle"))
                        odd += pUnit->m_strName.GetString() + std::string(" (kind ") + std::to_string(nKind) + ") ";
                }
                if (nKind == 0)
                    break;
            }
        }
        return odd;
    }
    // The Unit Hierarchy window of the own side open (the View menu's
    // command toggles it), its tree filled.
    bool OpenTree()
    {
        if (!m_pDoc->IsHierarchyTreeOpen())
            m_pUnits->FillHierarchyTree(UNIT_KIND_OWN, m_app.m_pMainWnd);
        return m_pDoc->IsHierarchyTreeOpen() && !TreeItems().empty();
    }
    // The items of the open Unit Hierarchy tree, depth first.
    std::vector<std::string> TreeItems()
    {
        std::vector<std::string> items;
        CHierarchyArray* pOwn = m_pUnits->GetPresentHierarchy(0);
        CTreeCtrl* pTree = pOwn != nullptr && pOwn->m_pDialog != nullptr ? pOwn->m_pDialog->GetTreeCtrl() : nullptr;
        if (pTree != nullptr)
            CollectItems(*pTree, TVI_ROOT, items);
        return items;
    }
    // What one detection pass lets the own side see of its team: contacts
    // of kind 2 in the own units' lists or in the pair list.
    int TeamContactsAfterALook()
    {
        m_pUnits->DetectAll(m_pDoc->GetGameMap(), Db(), nullptr, 1.0f);
        int nSeen = m_pUnits->m_pContacts[CONTACTS_OWN_OF_NEUTRAL]->GetSize();
        for (int i = 0; i < m_pUnits->m_pOwnUnits->GetSize(); ++i)
        {
            const CUnitRefArray* pContacts = m_pUnits->m_pOwnUnits->GetAt(i)->m_pContacts;
            for (int k = 0; k < pContacts->GetSize(); ++k)
                nSeen += pContacts->GetAt(k)->m_nSide == 2 ? 1 : 0;
        }
        return nSeen;
    }
    int Pass(const char* name) { return team_link::PassNamedToMate(*m_pDoc, name); }

private:
    static void CollectItems(CTreeCtrl& tree, HTREEITEM hParent, std::vector<std::string>& items)
    {
        for (HTREEITEM h = tree.GetChildItem(hParent); h != nullptr; h = tree.GetNextSiblingItem(h))
        {
            items.push_back(tree.GetItemText(h).GetString());
            CollectItems(tree, h, items);
        }
    }
};

bool Lists(const std::vector<std::string>& items, const char* name)
{
    for (const std::string& item : items)
        if (item == name)
            return true;
    return false;
}

// A point where the marker's type picture is not transparent.
bool SolidPoint(const CSprite* pSprite, CPoint& pt)
{
    for (int y = pSprite->GetY(); y < pSprite->GetY() + pSprite->GetHeight(); ++y)
        for (int x = pSprite->GetX(); x < pSprite->GetX() + pSprite->GetWidth(); ++x)
            if (pSprite->HitTest(x, y))
            {
                pt = CPoint(x, y);
                return true;
            }
    return false;
}
}  // namespace

TEST(TeamFriendsDemo, EveryHandOverShowsEachCopyItsSideAsItNowStands)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    std::vector<SSent> sent;
    {
        CTeamCopy captain("team-friends-captain", true, sent);
        ASSERT_TRUE(captain.IsOpen());
        ASSERT_TRUE(captain.OpenTree());
        ASSERT_TRUE(Lists(captain.TreeItems(), kCompany));
        ASSERT_TRUE(Lists(captain.TreeItems(), kReturned));

        // The company's marker as the captain's map last drew it.
        ASSERT_TRUE(captain.CentreOn(kCompany));
        captain.Paint();
        CHierarchyPlatoon* pCompany = captain.Units().GetPresentHierarchy(0)->FindContainerByName(kCompany);
        ASSERT_NE(pCompany, nullptr);
        CPoint pt;
        ASSERT_TRUE(SolidPoint(pCompany->m_apSprites[1], pt));  // its type picture
        int nSide = -1;
        const CHierarchyPlatoon* pHit = captain.Units().HitTestElements(pt.x, pt.y, nSide, TRUE, TRUE);
        ASSERT_NE(pHit, nullptr);
        COLORREF crTip = 0;
        const CString strTip = captain.Units().GetHoverText(pt.x, pt.y, captain.Db(), TRUE, TRUE, TRUE, crTip);
        EXPECT_EQ(strTip, CString(kCompany) + "\t\t(Company)") << "the tip names the company's own echelon";

        sent.clear();
        ASSERT_NE(captain.Pass(kCompany), 0);
        ASSERT_FALSE(sent.empty());
        EXPECT_FALSE(Lists(captain.TreeItems(), kCompany)) << "the captain's tree after the hand-over";
        EXPECT_FALSE(Lists(captain.TreeItems(), kReturned)) << "the captain's tree after the hand-over";
        EXPECT_TRUE(captain.Doc().IsHierarchyTreeOpen()) << "the tree stays open";

        // The next paint: the company's units wear the side's frame, and
        // nothing answers where its marker was.
        captain.Paint();
        int nMatesDrawn = 0;
        EXPECT_EQ(captain.FramesOfTheSide(nMatesDrawn), "") << "the captain's copy";
        EXPECT_GT(nMatesDrawn, 0) << "the company, now the team-mate's, is drawn";
        nSide = -1;
        EXPECT_EQ(captain.Units().HitTestElements(pt.x, pt.y, nSide, TRUE, TRUE), nullptr);
        EXPECT_NE(captain.Units().GetHoverText(pt.x, pt.y, captain.Db(), TRUE, TRUE, TRUE, crTip), strTip);
        EXPECT_EQ(captain.TeamContactsAfterALook(), 0) << "the captain's copy";
    }

    std::vector<SSent> mateSent;
    CTeamCopy mate("team-friends-mate", false, mateSent);
    ASSERT_TRUE(mate.IsOpen());
    mate.Take(sent);
    ASSERT_TRUE(mate.CentreOn(kCompany));
    mate.Paint();
    int nMatesDrawn = 0;
    EXPECT_EQ(mate.FramesOfTheSide(nMatesDrawn), "") << "the team-mate's copy";
    EXPECT_EQ(mate.TeamContactsAfterALook(), 0) << "the team-mate's copy";

    // The team-mate, his tree open, passes one platoon back.
    ASSERT_TRUE(mate.OpenTree());
    ASSERT_TRUE(Lists(mate.TreeItems(), kCompany));
    ASSERT_TRUE(Lists(mate.TreeItems(), kReturned));
    ASSERT_NE(mate.Pass(kReturned), 0);
    EXPECT_TRUE(Lists(mate.TreeItems(), kCompany));
    EXPECT_FALSE(Lists(mate.TreeItems(), kReturned)) << "the team-mate's tree after passing it back";
    mate.Paint();
    EXPECT_EQ(mate.FramesOfTheSide(nMatesDrawn), "") << "the team-mate's copy, the platoon passed back";
    EXPECT_GT(nMatesDrawn, 0) << "the platoon passed back is drawn";
    EXPECT_EQ(mate.TeamContactsAfterALook(), 0) << "the team-mate's copy, the platoon passed back";
}
