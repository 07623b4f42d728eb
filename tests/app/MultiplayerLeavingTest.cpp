// A team-mate goes from a network game of three: Ann captains the friendly
// side with Carol, Bob plays the enemy. Ann passes "A Company" to Carol;
// Carol then goes, in deployment or once she has concurred with a start,
// by File/Quit Mission or by dropping from the session without a word (her
// program killed, her network cut). Her company goes back to Ann, Ann is
// told that Carol left (not that all opponents did), and Ann's next start
// request awaits Bob alone. The copies run one after another in this
// process, each the whole application with the demo open and a session
// whose messages are kept as they went; the next copy takes them through
// its own session's dispatch. Each session's link lists the players as the
// session's team group lists them: the team-mate in the team, the team-mate
// and Bob in the game, until the team-mate drops from it.

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "app/StartMenuDlg.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/TaskOrg.h"
#include "net/LoopbackLink.h"
#include "net/Message.h"
#include "net/MultiplayerSession.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Wnd.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include "support/DemoInstall.h"
#include "support/ScriptedUi.h"
#include "support/TeamLink.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* kCompany = "A Company";

using team_link::SSent;

// The demo open on the friendly side of a game of three, as Ann (the
// captain) or Carol plays it.
class CCopy
{
public:
    CCopy(const char* tag, bool bCaptain, std::vector<SSent>& sent) : m_demo(tag)
    {
        if (!m_demo.Write() || !m_app.InitInstance())
            return;
        m_app.m_bMultiplayer = TRUE;
        auto* pSession = new team_link::CKeptLinkSession(&m_app, sent);
        m_app.m_pSession = pSession;
        pSession->m_strScreenName = bCaptain ? "Ann" : "Carol";
        pSession->m_strCaptainName = "Ann";
        pSession->m_bTeamCaptain = bCaptain ? TRUE : FALSE;
        pSession->m_bEnemySide = FALSE;
        auto pNear = std::make_unique<team_link::CTeamPlayersLink>(bCaptain ? "Carol" : "Ann");
        CLoopbackLink::Join(*pNear, m_far);
        m_pNear = pNear.get();
        pSession->AttachMessageLayer(CMessage::Create(std::move(pNear), CMessage::kSessionLink),
                                     CMultiplayerSession::kDirectConnection);
        // A captain's session is under way from the set-up on; a
        // team-mate's only once he has concurred with a start.
        pSession->m_bStarted = bCaptain ? TRUE : FALSE;
        if (m_app.OpenDocumentFile(m_demo.Scenario().string().c_str()) == nullptr)
            return;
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
    CScriptedUi& Ui() { return *m_ui; }
    team_link::CTeamPlayersLink& Link() { return *m_pNear; }

    // The player passes the company to his team-mate, as Pass Units does.
    bool PassCompany()
    {
        if (!m_app.m_pSession->ListTeamMates())
            return false;
        CTaskOrgArray company;
        company.m_nSide = 0;
        auto* pCompany = new CHierarchyTaskOrg;
        pCompany->m_strName = kCompany;
        company.Add(pCompany);
        return m_pDoc->PassSelectionToPlayer(&company, 0, TRUE, FALSE, FALSE) != 0;
    }

    // The company's units on the side of that kind, by name, where they
    // stand.
    std::map<std::string, std::pair<float, float>> CompanyUnits(int nKind)
    {
        std::map<std::string, std::pair<float, float>> units;
        CHierarchyArray* pHierarchy = m_pUnits->GetPresentHierarchy(nKind);
        CHierarchyPlatoon* pCompany = pHierarchy != nullptr ? pHierarchy->FindContainerByName(kCompany) : nullptr;
        if (pCompany == nullptr)
            return units;
        CTaskOrgArray list;
        pCompany->FillUnitList(&list, FALSE);
        for (int i = 0; i < list.GetSize(); ++i)
        {
            const CTaskOrg* pEntry = list.GetAt(i);
            const CUnit* pUnit = pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT
                                     ? m_pUnits->GetUnit(pEntry->m_nUnit, pEntry->m_nArray, nKind)
                                     : nullptr;
            if (pUnit != nullptr)
                units[pUnit->m_strName.GetString()] = {pUnit->m_fX, pUnit->m_fY};
        }
        return units;
    }

    // Every unit of the side of that kind, by name, where it stands.
    std::map<std::string, std::pair<float, float>> SideUnits(int nKind)
    {
        std::map<std::string, std::pair<float, float>> units;
        const int nArrays = nKind == 0 ? 1 : m_pUnits->m_pNeutralArrays->GetSize();
        for (int nArray = 0; nArray < nArrays; ++nArray)
        {
            const CUnitArray* pArray = m_pUnits->GetUnitArray(nArray, nKind);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            {
                if (const CUnit* pUnit = pArray->GetAt(i))
                    units[pUnit->m_strName.GetString()] = {pUnit->m_fX, pUnit->m_fY};
            }
        }
        return units;
    }

private:
    CDemoInstall m_demo;
    ScopedScriptedUi m_ui;
    // The far end outlives the copy's own end, which the session holds.
    team_link::CTeamPlayersLink m_far{"Ann"};
    CKDRApp m_app;
    team_link::CTeamPlayersLink* m_pNear = nullptr;  // the session's, held by its layer
    CKDRDoc* m_pDoc = nullptr;
    CKDRUnits* m_pUnits = nullptr;
};

void Deliver(CCopy& copy, const std::vector<SSent>& sent)
{
    for (const SSent& message : sent)
        copy.App().m_pSession->DispatchMessage(message.dwType, message.payload.data(),
                                               static_cast<int>(message.payload.size()));
}

bool HasType(const std::vector<SSent>& sent, DWORD dwType)
{
    for (const SSent& message : sent)
    {
        if (message.dwType == dwType)
            return true;
    }
    return false;
}

enum class EGoing
{
    QuitMission,  // File/Quit Mission: his leaving is said
    Dropped,      // he drops from the session without a word
};

struct SLeaving
{
    const char* name;
    bool bStarted;  // Carol has concurred with a start before she goes
    EGoing going;
};

constexpr SLeaving kLeavings[] = {
    {"QuitInDeployment", false, EGoing::QuitMission},
    {"QuitWithTheClockStopped", true, EGoing::QuitMission},
    {"DroppedInDeployment", false, EGoing::Dropped},
    {"DroppedWithTheClockStopped", true, EGoing::Dropped},
};

class MultiplayerLeaving : public ::testing::TestWithParam<SLeaving>
{
};
}  // namespace

TEST_P(MultiplayerLeaving, ATeamMatesUnitsGoBackToHisCaptainWhoIsToldHeLeftAndPlaysOn)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const SLeaving& road = GetParam();
    std::map<std::string, std::pair<float, float>> company;
    std::vector<SSent> passed;
    std::vector<SSent> asked;
    {
        CCopy ann("leaving-captain", true, passed);
        ASSERT_TRUE(ann.IsOpen());
        company = ann.CompanyUnits(0);
        ASSERT_FALSE(company.empty());
        passed.clear();
        ASSERT_TRUE(ann.PassCompany());
        if (road.bStarted)
        {
            // Ann asks to start, and stops the clock again once it ran.
            std::vector<SSent> sent;
            sent.swap(passed);
            ASSERT_EQ(1, ann.App().m_pSession->BeginWaitForPlayers());
            for (SSent& message : passed)
                asked.push_back(std::move(message));
            passed.swap(sent);
            ann.App().m_pSession->EndStartWait();
        }
    }

    // Carol takes the company, concurs with the start when asked, then
    // goes.
    std::vector<SSent> left;
    {
        CCopy carol("leaving-mate", false, left);
        ASSERT_TRUE(carol.IsOpen());
        Deliver(carol, passed);
        ASSERT_EQ(carol.CompanyUnits(0), company) << "the company is Carol's";
        if (road.bStarted)
        {
            carol.Ui().ExpectMessage("KDR Start", "Ann requested to start the game.\nDo you concur?", IDYES);
            Deliver(carol, asked);
            // Her clock starts on Ann's go, which Ann sends once every
            // player has answered.
            const char kAnn[] = "Ann";
            Deliver(carol, {SSent{MSG_START_GO, std::vector<BYTE>(kAnn, kAnn + sizeof kAnn)}});
            ASSERT_TRUE(carol.App().m_pSession->m_bStarted) << "Carol's game is under way";
        }
        EXPECT_EQ(road.bStarted, carol.App().m_pSession->m_bStarted != FALSE);
        left.clear();
        if (road.going == EGoing::QuitMission)
        {
            carol.Ui().ExpectDialog(IDD_START_MENU, IDCANCEL,
                                    [](CDialog& menu) { menu.PressButton(IDC_START_EXIT); });
            carol.App().OnQuitMission();
            EXPECT_TRUE(HasType(left, MSG_HAND_OVER_UNITS)) << "Carol's company goes back with its orders";
            ASSERT_TRUE(HasType(left, MSG_LEAVING));
        }
    }

    // Ann, who gave Carol the company, reads what Carol's going left.
    std::vector<SSent> annSent;
    CCopy ann("leaving-captain-again", true, annSent);
    ASSERT_TRUE(ann.IsOpen());
    ASSERT_TRUE(ann.PassCompany());
    ASSERT_TRUE(ann.CompanyUnits(0).empty());
    CMultiplayerSession& session = *ann.App().m_pSession;
    ASSERT_TRUE(session.ProcessMessages()) << "Ann's copy sees who plays";
    ann.Ui().ExpectMessage("Player Left", "Carol has exitted KDR.", IDOK);
    if (road.going == EGoing::QuitMission)
    {
        Deliver(ann, left);
    }
    else
    {
        ann.Link().DropMate();
        ASSERT_TRUE(session.ProcessMessages());
    }
    // Nothing more is told when she drops after her leaving was read.
    ann.Link().DropMate();
    ASSERT_TRUE(session.ProcessMessages());
    // Ann's copy moves the company and rolls its kills from now on; none
    // of it is held as a team-mate's any more.
    const std::map<std::string, std::pair<float, float>> own = ann.SideUnits(0);
    const std::map<std::string, std::pair<float, float>> held = ann.SideUnits(2);
    for (const auto& [name, place] : company)
    {
        ASSERT_EQ(own.count(name), 1u) << name << " is Ann's again";
        EXPECT_EQ(own.at(name), place) << name << " stands where it stood";
        EXPECT_EQ(held.count(name), 0u) << name;
    }
    EXPECT_TRUE(held.empty()) << "no unit is left to a player who has gone";
    EXPECT_EQ(ann.CompanyUnits(0), company);
    EXPECT_FALSE(ann.App().m_bOpponentsExited);
    EXPECT_FALSE(session.m_bLeft);

    // Ann plays on: her start request awaits Bob alone, and Carol is no
    // team-mate to pass units to.
    ASSERT_EQ(1, session.BeginWaitForPlayers());
    ASSERT_EQ(1, session.m_astrWaiting.GetSize());
    EXPECT_EQ(session.m_astrWaiting[0], "Bob");
    session.EndStartWait();
    EXPECT_TRUE(session.ListTeamMates());
    EXPECT_EQ(0, session.m_astrTeamMates.GetSize());
}

INSTANTIATE_TEST_SUITE_P(Roads, MultiplayerLeaving, ::testing::ValuesIn(kLeavings),
                         [](const ::testing::TestParamInfo<SLeaving>& info) { return std::string(info.param.name); });
