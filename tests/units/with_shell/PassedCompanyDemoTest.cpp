// The captain of the demo's friendly side passes "A Company" to his
// team-mate in deployment, after giving "2nd Tank" a path with a halt and
// moving "3rd Mech". Two copies of the game, one after the other: the
// captain's, whose messages are kept as they went, and the team-mate's,
// which opened the mission holding the captain's units as its neutral ones
// and takes the messages through its session. On the team-mate's map the
// company's markers wear the own side's frames and stand where the
// captain's map had them, and its units stand, face and hold the paths and
// halts the captain gave them.
#include "units/UnitTestSupport.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "database/Piece.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerSession.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "platform/ui/Display.h"
#include "platform/ui/Wnd.h"
#include "support/DemoInstall.h"
#include "support/ScriptedUi.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
struct SSent
{
    DWORD dwType;
    std::vector<BYTE> payload;
};

// The captain's session: what goes over the link is kept.
class CKeepingSession : public CMultiplayerSession
{
public:
    explicit CKeepingSession(CKDRApp* pApp, std::vector<SSent>& sent) : CMultiplayerSession(pApp), m_sent(sent) {}
    int SendGameMessage(const void* pPayload, int nLength, DWORD dwType, DWORD, const CString&) override
    {
        const BYTE* p = static_cast<const BYTE*>(pPayload);
        m_sent.push_back({dwType, std::vector<BYTE>(p, p + nLength)});
        return 1;
    }

private:
    std::vector<SSent>& m_sent;
};

// A platoon or company marker as a map shows it.
struct SMarker
{
    CRect rect;
    float fX = 0.0f;  // where it stands on the map
    float fY = 0.0f;
    bool bOwnFrame = false;  // the own side's frame of its level
};

struct SNode
{
    float fX;
    float fY;
    bool bStop;
    bool bStartTime;
    bool operator==(const SNode&) const = default;
};

struct SUnitState
{
    float fX = 0.0f;
    float fY = 0.0f;
    float fHeading = 0.0f;
    BOOL bStopped = FALSE;
    std::vector<SNode> path;
};

constexpr const char* kCompany = "A Company";

// The demo open in a network game of three, the friendly side played by
// two: the captain's copy (its session started when it opens) or his
// team-mate's (not yet started).
class CCopy
{
public:
    CCopy(const char* tag, bool bCaptain, std::vector<SSent>& sent) : m_demo(tag)
    {
        if (!m_demo.Write() || !m_app.InitInstance())
            return;
        m_app.m_bMultiplayer = TRUE;
        m_app.m_pSession = new CKeepingSession(&m_app, sent);
        m_app.m_pSession->m_strScreenName = bCaptain ? "Ann" : "Carol";
        m_app.m_pSession->m_astrTeamMates.Add(bCaptain ? "Carol" : "Ann");
        m_app.m_pSession->m_bStarted = bCaptain ? TRUE : FALSE;
        if (m_app.OpenDocumentFile(m_demo.Scenario().string().c_str()) == nullptr)
            return;
        m_app.m_pSession->m_bStarted = TRUE;
        m_pDoc = m_app.GetActiveDocument();
        m_pUnits = m_pDoc != nullptr ? m_pDoc->GetUnits() : nullptr;
    }
    ~CCopy()
    {
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
    }
    CCopy(const CCopy&) = delete;
    CCopy& operator=(const CCopy&) = delete;

    bool IsOpen() const { return m_pUnits != nullptr; }
    CKDRApp& App() { return m_app; }
    CKDRDoc& Doc() { return *m_pDoc; }
    CKDRUnits& Units() { return *m_pUnits; }

    // The own side's platoon and company markers drawn with the map
    // scrolled to (nScrollX, nScrollY); each marker of the company by name.
    std::map<std::string, SMarker> DrawCompanyMarkers(int nScrollX, int nScrollY)
    {
        std::map<std::string, SMarker> markers;
        CKDRGameMap* pMap = m_pDoc->GetGameMap();
        pMap->GetMapPicture()->SetScroll(nScrollX, nScrollY);
        CSurface* pBack = m_app.m_pDisplay->GetBackSurface();
        pBack->ColorFill(CRect(0, 0, pBack->GetWidth(), pBack->GetHeight()), 0);
        EXPECT_TRUE(m_pDoc->DrawHierarchySymbols(FALSE, TRUE, TRUE, ICON_STYLE_NATO, 1.0f, 0, 0));
        CHierarchyArray* pOwn = m_pUnits->GetPresentHierarchy(0);
        CHierarchyPlatoon* pCompany = pOwn != nullptr ? pOwn->FindContainerByName(kCompany) : nullptr;
        if (pCompany == nullptr)
            return markers;
        std::vector<CHierarchyPlatoon*> containers{pCompany};
        for (int i = 0; i < pCompany->GetSize(); ++i)
            if (auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(pCompany->GetChild(i)))
                containers.push_back(pPlatoon);
        for (CHierarchyPlatoon* pContainer : containers)
        {
            SMarker marker;
            pContainer->GetSymbolRect(marker.rect);
            pContainer->GetLeaderPosition(marker.fX, marker.fY, m_pUnits);
            marker.bOwnFrame = Shows(pContainer->m_apSprites[0],
                                     pContainer->GetLevel() == 4 ? "Friendly Company" : "Friendly Platoon");
            markers[pContainer->m_strName.GetString()] = marker;
        }
        return markers;
    }

    // The company's units (on their own wheels) by name, as they stand.
    std::map<std::string, SUnitState> CompanyUnits()
    {
        std::map<std::string, SUnitState> states;
        CHierarchyArray* pOwn = m_pUnits->GetPresentHierarchy(0);
        CHierarchyPlatoon* pCompany = pOwn != nullptr ? pOwn->FindContainerByName(kCompany) : nullptr;
        if (pCompany == nullptr)
            return states;
        CTaskOrgArray list;
        pCompany->FillUnitList(&list, FALSE);
        for (int i = 0; i < list.GetSize(); ++i)
        {
            const CTaskOrg* pEntry = list.GetAt(i);
            const CUnit* pUnit =
                pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT ? m_pUnits->GetUnit(pEntry->m_nUnit, 0, 0)
                                                                             : nullptr;
            if (pUnit == nullptr)
                continue;
            SUnitState state{pUnit->m_fX, pUnit->m_fY, pUnit->m_fHeading, pUnit->m_bStopped, {}};
            for (int k = 0; k < pUnit->m_pPath->GetSize(); ++k)
            {
                const CNode* pNode = pUnit->m_pPath->GetAt(k);
                state.path.push_back({pNode->m_fX, pNode->m_fY, pNode->HasStop() != FALSE,
                                      pNode->m_pOrders->FindOfType(NORD_START_TIME) != nullptr});
            }
            states[pUnit->m_strName.GetString()] = state;
        }
        return states;
    }

private:
    // Whether the sprite shows the catalogue picture of that name.
    bool Shows(const CSprite* pSprite, const char* name) const
    {
        int nFrame = 0;
        const int nList = m_app.m_pSymbolCatalogue->FindInLists(name, &nFrame);
        const CPiece* pPiece = m_app.m_pSymbolCatalogue->GetPiece(nList);
        return pSprite != nullptr && pPiece != nullptr && pSprite->GetSheet() == pPiece->GetSurface() &&
               pSprite->GetFrame() == nFrame;
    }

    CDemoInstall m_demo;
    ScopedScriptedUi m_ui;
    CKDRApp m_app;
    CKDRDoc* m_pDoc = nullptr;
    CKDRUnits* m_pUnits = nullptr;
};
}  // namespace

TEST(PassedCompanyDemo, TheCompanyLooksStandsAndDrivesOnTheTeamMatesMapAsItsCaptainLeftIt)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    std::vector<SSent> sent;
    std::map<std::string, SMarker> captainMarkers;
    std::map<std::string, SUnitState> captainUnits;
    int nScrollX = 0;
    int nScrollY = 0;
    {
        CCopy captain("passed-company-captain", true, sent);
        ASSERT_TRUE(captain.IsOpen());
        CKDRDoc& doc = captain.Doc();
        // "2nd Tank" takes a path of two legs with a halt at the end of the
        // first; "3rd Mech" moves 200 m east and 150 m south.
        float fX = 0.0f;
        float fY = 0.0f;
        ASSERT_TRUE(doc.GetElementPoint("2nd Tank", fX, fY));
        CNodeArray path;
        path.AddNode(fX, fY);
        path.AddNode(fX + 250.0f, fY + 150.0f);
        path.AddNode(fX + 500.0f, fY + 150.0f);
        path.GetAt(1)->SetStartTime(FALSE, CTimeSpan(0));
        ASSERT_NE(doc.PastePathToElement("2nd Tank", path, FALSE), 0);
        ASSERT_TRUE(doc.GetElementPoint("3rd Mech", fX, fY));
        CHierarchyPlatoon* pMech = captain.Units().GetPresentHierarchy(0)->FindContainerByName("3rd Mech");
        ASSERT_NE(pMech, nullptr);
        CTaskOrgArray mech;
        pMech->FillUnitList(&mech, TRUE);
        ASSERT_NE(doc.EndUnitDrag(&mech, fX, fY, fX + 200.0f, fY - 150.0f, TRUE), 0);

        ASSERT_TRUE(doc.GetElementPoint(kCompany, fX, fY));
        CElevationMap* pElevation = doc.GetGameMap()->GetElevationMap();
        int px = 0;
        int py = 0;
        pElevation->MapToPixel(fX, fY, &px, &py);
        CSurface* pBack = captain.App().m_pDisplay->GetBackSurface();
        nScrollX = px - pBack->GetWidth() / 2;
        nScrollY = py - pBack->GetHeight() / 2;
        captainMarkers = captain.DrawCompanyMarkers(nScrollX, nScrollY);
        captainUnits = captain.CompanyUnits();
        ASSERT_EQ(captainMarkers.size(), 4u) << "the company and its three platoons";
        for (const auto& [name, marker] : captainMarkers)
            ASSERT_TRUE(marker.bOwnFrame) << name;
        ASSERT_TRUE(captainUnits.count("Tank 22") == 1 && captainUnits["Tank 22"].path.size() == 3u);

        CTaskOrgArray company;
        company.m_nSide = 0;
        auto* pCompany = new CHierarchyTaskOrg;
        pCompany->m_strName = kCompany;
        company.Add(pCompany);
        sent.clear();
        ASSERT_NE(doc.PassSelectionToPlayer(&company, 0, TRUE, FALSE, FALSE), 0);
        EXPECT_TRUE(captain.CompanyUnits().empty()) << "the company left the captain's map";
        // Held now as the team-mate's, every platoon of it finds its own
        // units on the captain's copy too.
        CHierarchyArray* pHeld = captain.Units().GetPresentHierarchy(2);
        ASSERT_NE(pHeld, nullptr);
        CHierarchyPlatoon* pHeldCompany = pHeld->FindContainerByName(kCompany);
        ASSERT_NE(pHeldCompany, nullptr);
        for (int i = 0; i < pHeldCompany->GetSize(); ++i)
        {
            auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(pHeldCompany->GetChild(i));
            if (pPlatoon == nullptr)
                continue;
            EXPECT_EQ(pPlatoon->m_nSide, 2) << pPlatoon->m_strName.GetString();
            float fLeaderX = 0.0f;
            float fLeaderY = 0.0f;
            ASSERT_TRUE(pPlatoon->GetLeaderPosition(fLeaderX, fLeaderY, &captain.Units()));
            EXPECT_EQ(fLeaderX, captainMarkers[pPlatoon->m_strName.GetString()].fX);
            EXPECT_EQ(fLeaderY, captainMarkers[pPlatoon->m_strName.GetString()].fY);
        }
    }
    ASSERT_FALSE(sent.empty());

    std::vector<SSent> mateSent;
    CCopy mate("passed-company-mate", false, mateSent);
    ASSERT_TRUE(mate.IsOpen());
    EXPECT_TRUE(mate.CompanyUnits().empty()) << "the captain's company is not the team-mate's yet";
    for (const SSent& message : sent)
        mate.App().m_pSession->DispatchMessage(message.dwType, message.payload.data(),
                                               static_cast<int>(message.payload.size()));
    const std::map<std::string, SMarker> mateMarkers = mate.DrawCompanyMarkers(nScrollX, nScrollY);
    ASSERT_EQ(mateMarkers.size(), captainMarkers.size());
    for (const auto& [name, marker] : mateMarkers)
    {
        ASSERT_EQ(captainMarkers.count(name), 1u) << name;
        const SMarker& given = captainMarkers[name];
        EXPECT_TRUE(marker.bOwnFrame) << name << " wears the own side's frame";
        EXPECT_EQ(marker.fX, given.fX) << name;
        EXPECT_EQ(marker.fY, given.fY) << name;
        EXPECT_EQ(marker.rect, given.rect) << name;
    }
    const std::map<std::string, SUnitState> mateUnits = mate.CompanyUnits();
    ASSERT_EQ(mateUnits.size(), captainUnits.size());
    for (const auto& [name, unit] : mateUnits)
    {
        ASSERT_EQ(captainUnits.count(name), 1u) << name;
        const SUnitState& given = captainUnits[name];
        EXPECT_EQ(unit.fX, given.fX) << name;
        EXPECT_EQ(unit.fY, given.fY) << name;
        EXPECT_EQ(unit.fHeading, given.fHeading) << name;
        EXPECT_EQ(unit.bStopped, given.bStopped) << name;
        EXPECT_TRUE(unit.path == given.path) << name << ": the path its captain gave it";
    }
}
