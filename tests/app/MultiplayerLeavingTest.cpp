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
#include "net/MultiplayerSession.h"
#include "platform/ui/Dialog.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include "support/TeamGameCopy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
constexpr const char* kCompany = "A Company";

using team_link::SSent;

// The demo open on the friendly side of a game of three, as Ann (the
// captain) or Carol plays it, its link joined to the other players.
class CCopy : public CTeamGameCopy
{
public:
    CCopy(const char* tag, bool bCaptain, std::vector<SSent>& sent) : CTeamGameCopy(tag, bCaptain, sent)
    {
        if (IsOpen())
            m_pNear = &JoinPlayers();
    }

    team_link::CTeamPlayersLink& Link() { return *m_pNear; }

    // The player passes the company to his team-mate, as Pass Units does.
    bool PassCompany()
    {
        return m_app.m_pSession->ListTeamMates() && team_link::PassNamedToMate(*m_pDoc, kCompany) != 0;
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
    team_link::CTeamPlayersLink* m_pNear = nullptr;  // the session's, held by its layer
};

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
        carol.Take(passed);
        ASSERT_EQ(carol.CompanyUnits(0), company) << "the company is Carol's";
        if (road.bStarted)
        {
            carol.Ui().ExpectMessage("KDR Start", "Ann requested to start the game.\nDo you concur?", IDYES);
            carol.Take(asked);
            // Her clock starts on Ann's go, which Ann sends once every
            // player has answered.
            const char kAnn[] = "Ann";
            carol.Take({SSent{MSG_START_GO, std::vector<BYTE>(kAnn, kAnn + sizeof kAnn)}});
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
        ann.Take(left);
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
