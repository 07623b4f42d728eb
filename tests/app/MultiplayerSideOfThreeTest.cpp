// A side of three in a network game of four: Ann captains the friendly
// side with Carol and Dave, who take their seats by asking to join and
// Ann's Yes; Bob plays the enemy. Ann passes "A Company" to Carol and a
// few units of her own to Dave, in deployment. Then one of the friendly
// side drops from the session without a word (his program crashed, or his
// network broke: every other copy sees the same, his name gone from the
// session), and every copy that stays takes it by itself. Each must hold
// every unit of the side as commanded by exactly one player still there,
// the same one on every copy; the heir must command exactly what the gone
// player commanded, and a unit he took must die on his copy through the
// destroy road and show destroyed on every copy, the opponent's too.
//
// The copies run one after another in this process, each the whole
// application with the demo open. What a copy sends is kept with its
// sender's name, as the relay stamps it; a later copy takes every other
// player's messages, in the order they went, through its own session's
// dispatch, and a copy run again plays its own part again as it did the
// first time. What each copy ends with is read from the network saved game
// it writes.

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/TaskOrg.h"
#include "net/LoopbackLink.h"
#include "net/Message.h"
#include "net/MultiplayerDialogs.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Wnd.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include "app/SeededPasses.h"
#include "support/DemoInstall.h"
#include "support/FarCopy.h"
#include "support/NetLogCapture.h"
#include "support/ScriptedUi.h"
#include "support/TeamLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kCompany = "A Company";
constexpr const char* kVersion = "KDR side of three";
// The units of her own Ann passes to Dave, by their place in her array
// once the company has gone.
constexpr int kDavesUnits = 2;

// One message as it went, with the player who sent it and whom it went
// to: one player by name, his own side, or everybody.
struct SWire
{
    std::string from;
    bool bEnemy;
    DWORD dwType;
    std::vector<BYTE> payload;
    std::string to;
    bool bTeam;
};

// The session of a copy: what it sends goes on the wire in its name.
class CWireSession : public CMultiplayerSession
{
public:
    CWireSession(CKDRApp* pApp, std::vector<SWire>* pWire) : CMultiplayerSession(pApp), m_pWire(pWire) {}
    int SendGameMessage(const void* pPayload, int nLength, DWORD dwType, DWORD dwFlags, const CString& strTo) override
    {
        const BYTE* p = static_cast<const BYTE*>(pPayload);
        if (m_pWire != nullptr)
            m_pWire->push_back({m_strScreenName.GetString(), m_bEnemySide != FALSE, dwType,
                                std::vector<BYTE>(p, p + nLength), strTo.GetString(), dwFlags == SEND_TO_TEAM});
        return 1;
    }
    // A copy run again sends what it sent before: nothing new goes.
    void SetWire(std::vector<SWire>* pWire) { m_pWire = pWire; }

private:
    std::vector<SWire>* m_pWire;
};

// The session's link: every player of the game, his own side's apart,
// until one drops.
class CSideLink : public CLoopbackLink
{
public:
    CSideLink(const std::string& self, bool bEnemy) : m_self(self), m_bEnemy(bEnemy) {}
    BOOL ListPlayers(CStringArray& names, BOOL bTeam) override
    {
        names.RemoveAll();
        for (const char* name : {"Ann", "Bob", "Carol", "Dave"})
        {
            const bool bSide = (std::string(name) == "Bob") == m_bEnemy;
            if (name != m_self && m_gone.count(name) == 0 && (!bTeam || bSide))
                names.Add(name);
        }
        return TRUE;
    }
    BOOL CountLivePlayers(int* pCount) override
    {
        *pCount = 4 - static_cast<int>(m_gone.size());
        return TRUE;
    }
    void Drop(const std::string& name) { m_gone.insert(name); }

private:
    std::string m_self;
    bool m_bEnemy;
    std::set<std::string> m_gone;
};

bool IsCaptain(const std::string& name) { return name == "Ann" || name == "Bob"; }

// Who commands a unit, by its first triple as every copy names it.
using SCommand = std::map<std::string, std::string>;

std::string FirstName(const CGlobalIndex& entry)
{
    return std::to_string(entry.m_nFirstIndex) + "." + std::to_string(entry.m_nFirstKind) + "." +
           std::to_string(entry.m_nFirstKind == 0 ? 0 : entry.m_nFirstGroup);
}

// A unit as the copy's saved game holds it: on which side of that copy,
// whether destroyed, where.
struct SSavedUnit
{
    int nKind = 0;
    bool bDestroyed = false;
    float fX = 0.0f;
    float fY = 0.0f;
};

// What one copy of the game ended with.
struct SEnd
{
    SCommand commanders;  // the friendly side's units, on a friendly copy
    std::map<std::string, SSavedUnit> saved;
    bool bSaved = false;
};

// One player's copy: the whole program with the demo open in the game.
class CCopy
{
public:
    CCopy(const std::string& name, std::vector<SWire>* pWire)
        : m_name(name), m_demo(("three-" + name).c_str())
    {
        if (!m_demo.Write() || !m_app.InitInstance())
            return;
        const bool bEnemy = name == "Bob";
        m_app.m_bMultiplayer = TRUE;
        m_app.m_bPlayEnemySide = bEnemy ? TRUE : FALSE;
        m_pSession = new CWireSession(&m_app, pWire);
        m_app.m_pSession = m_pSession;
        m_pSession->m_strScreenName = name.c_str();
        m_pSession->m_bEnemySide = bEnemy ? TRUE : FALSE;
        m_pSession->SetVersionText(kVersion);
        auto pLink = std::make_unique<CSideLink>(name, bEnemy);
        m_pLink = pLink.get();
        m_pFar = std::make_unique<CFarCopy>(*m_pSession, std::move(pLink), "Ann");
        if (IsCaptain(name))
        {
            m_pSession->m_strScenarioFile = "demo.asc";
            m_pSession->m_strMissionName = "demo";
            m_pSession->StartAsCaptain();
        }
    }
    ~CCopy()
    {
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
    }
    CCopy(const CCopy&) = delete;
    CCopy& operator=(const CCopy&) = delete;

    // A team-mate takes his seat as a player does: he asks to join the
    // friendly side, and his captain's acceptance, already on its way,
    // lets him in. The mission opens then.
    bool Join(const std::vector<SWire>& wire, std::vector<SWire>* pWire)
    {
        for (const SWire& message : wire)
        {
            if (message.from == "Ann" && (message.dwType == MSG_JOIN_ACCEPTED || message.dwType == MSG_VERSION))
                m_pFar->Send(message.dwType, message.payload.data(), static_cast<int>(message.payload.size()));
        }
        m_ui->ExpectDialog(IDD_FRIEND_FOE, IDCANCEL, [](CDialog& side) { side.PressButton(IDC_FRIEND_FOE_FRIENDLY); });
        // His request went before the copy's first run: it is not sent anew.
        std::vector<SWire> asked;
        m_pSession->SetWire(&asked);
        m_ui->ExpectMessage("Joined!",
                            "You have joined the mission, demo, as a member of\r\nthe friendly team.  Your team "
                            "captain is Ann (0 wins, 0 losses).",
                            IDOK);
        const bool bJoined = m_pSession->ChooseAndJoinTeam() == 1;
        m_pSession->SetWire(pWire);
        return bJoined && Open();
    }
    bool Open()
    {
        if (m_app.OpenDocumentFile(m_demo.Scenario().string().c_str()) == nullptr)
            return false;
        m_pDoc = m_app.GetActiveDocument();
        m_pUnits = m_pDoc != nullptr ? m_pDoc->GetUnits() : nullptr;
        return m_pUnits != nullptr;
    }
    // Takes every message of the wire another player sent, from the
    // message at nFrom on, in the order they went.
    void Take(const std::vector<SWire>& wire, size_t nFrom = 0)
    {
        // Only what stands on the wire now: the copy's own sends meanwhile
        // are not its to take.
        const size_t nEnd = wire.size();
        for (size_t i = nFrom; i < nEnd; ++i)
        {
            const SWire message = wire[i];
            const bool bMine = message.from != m_name && (message.to.empty() || message.to == m_name) &&
                               (!message.bTeam || message.bEnemy == (m_name == "Bob"));
            if (bMine && message.dwType != MSG_JOIN_ACCEPTED && message.dwType != MSG_VERSION)
                m_pSession->DispatchMessageFrom(message.from.c_str(), message.dwType, message.payload.data(),
                                                static_cast<int>(message.payload.size()));
        }
    }
    // The copy looks at who plays, as each pass of its session does.
    void Look() { m_pSession->ProcessMessages(); }
    void Drop(const std::string& name) { m_pLink->Drop(name); }

    // Ann opens the mission, says Yes to each who asks to join (the first
    // nAsked messages of the wire), gives her orders of deployment, if any,
    // and passes them their units.
    void Seat(const std::vector<SWire>& wire, size_t nAsked, const std::function<bool(CCopy&)>& orders = {})
    {
        ASSERT_TRUE(Open());
        for (const char* name : {"Carol", "Dave"})
            m_ui->ExpectMessage(
                "Request", (std::string(name) + " (0 wins, 0 losses) would like to join the game on your team.").c_str(),
                IDYES);
        Take(std::vector<SWire>(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(nAsked)));
        Look();
        if (orders)
        {
            ASSERT_TRUE(orders(*this));
        }
        ASSERT_TRUE(PassToMates());
    }

    // Ann passes the company to Carol and the first few of her other units
    // to Dave, as the player's Pass Units does.
    bool PassToMates()
    {
        if (!m_pSession->ListTeamMates() || m_pSession->m_astrTeamMates.GetSize() != 2 ||
            m_pSession->m_astrTeamMates[0] != "Carol" || m_pSession->m_astrTeamMates[1] != "Dave")
            return false;
        if (team_link::PassNamedToMate(*m_pDoc, kCompany) == 0)
            return false;
        CTaskOrgArray units;
        units.m_nSide = 0;
        for (int i = 0; i < kDavesUnits; ++i)
            units.Add(new CTaskOrg(i, 0));
        return m_pDoc->PassSelectionToPlayer(&units, 1, TRUE, FALSE, FALSE) != 0;
    }

    // The friendly side's units by first triple, with the player each is
    // held as commanded by: his own by this player, those held as a
    // team-mate's by the one this copy knows, or by the captain when none
    // named.
    SCommand Commanders() const
    {
        SCommand commanders;
        const CGlobalMap* pMap = m_pUnits->GetGlobalMap();
        const CString strCaptain =
            m_pSession->m_bTeamCaptain ? m_pSession->m_strScreenName : m_pSession->m_strCaptainName;
        for (int i = 0; pMap != nullptr && i < pMap->GetSize(); ++i)
        {
            const CGlobalIndex* p = pMap->GetAt(i);
            if (p == nullptr || m_pUnits->GetUnit(p->m_nIndex, p->m_nGroup, p->m_nKind) == nullptr)
                continue;
            if (p->m_nKind == UNIT_KIND_OWN)
                commanders[FirstName(*p)] = m_name;
            else if (p->m_nKind == UNIT_KIND_NEUTRAL)
            {
                const CString strNamed = m_pUnits->GetCommanderOf(p->m_nFirstIndex, p->m_nFirstGroup, p->m_nFirstKind);
                commanders[FirstName(*p)] = (strNamed.IsEmpty() ? strCaptain : strNamed).GetString();
            }
        }
        return commanders;
    }

    // Destroys this player's own unit of that first triple through the
    // destroy road, as a kill roll does.
    bool DestroyOwn(const std::string& unit)
    {
        const CGlobalMap* pMap = m_pUnits->GetGlobalMap();
        for (int i = 0; pMap != nullptr && i < pMap->GetSize(); ++i)
        {
            const CGlobalIndex* p = pMap->GetAt(i);
            CUnit* pUnit = p != nullptr && p->m_nKind == UNIT_KIND_OWN && FirstName(*p) == unit
                               ? m_pUnits->GetUnit(p->m_nIndex, p->m_nGroup, p->m_nKind)
                               : nullptr;
            if (pUnit != nullptr)
            {
                pUnit->Destroy(p->m_nIndex, p->m_nGroup, m_pUnits, m_pDoc->GetDatabase());
                return pUnit->m_bDestroyed != FALSE;
            }
        }
        return false;
    }

    // The copy saves the game as a network saved game, and what the file
    // holds is read back through a document of its own.
    SEnd End()
    {
        SEnd end;
        if (!m_pSession->m_bEnemySide)
            end.commanders = Commanders();
        const CString strName = m_app.MakeSavedGameName("three");
        m_pSession->SetWire(nullptr);
        if (!m_app.SaveNetworkGame(strName))
            return end;
        std::optional<std::filesystem::path> path;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_app.m_strSavegameDir.GetString()))
        {
            if (entry.path().stem() == "three")
                path = entry.path();
        }
        if (!path.has_value())
            return end;
        CKDRDoc scratch;
        CFile file;
        if (!file.Open(CString(path->string().c_str()), CFile::modeRead | CFile::typeBinary))
            return end;
        try
        {
            CArchive ar(&file, CArchive::load);
            scratch.SerializeSavedGame(ar);
            CNetworkSaveWords words;
            scratch.SerializeNetworkPart(ar, words);
            end.bSaved = ar.GetBytesLeft() == 0;
        }
        catch (const CException&)
        {
            return end;
        }
        CKDRUnits* pUnits = scratch.GetUnits();
        const CGlobalMap* pMap = pUnits != nullptr ? pUnits->GetGlobalMap() : nullptr;
        for (int i = 0; pMap != nullptr && i < pMap->GetSize(); ++i)
        {
            const CGlobalIndex* p = pMap->GetAt(i);
            const CUnit* pUnit = p != nullptr ? pUnits->GetUnit(p->m_nIndex, p->m_nGroup, p->m_nKind) : nullptr;
            if (pUnit != nullptr)
                end.saved[FirstName(*p)] = {p->m_nKind, pUnit->m_bDestroyed != FALSE, pUnit->m_fX, pUnit->m_fY};
        }
        return end;
    }

    // The game as this copy's saved game holds it, byte for byte.
    std::vector<BYTE> SavedForm()
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        m_pDoc->SerializeSavedGame(ar);
        ar.Close();
        return file.GetData();
    }
    // Passes the first of this player's own units to the team-mate of that
    // name, as the player's Pass Units does.
    bool PassFirstUnitTo(const std::string& mate)
    {
        if (!m_pSession->ListTeamMates())
            return false;
        for (int i = 0; i < m_pSession->m_astrTeamMates.GetSize(); ++i)
        {
            if (m_pSession->m_astrTeamMates[i] != mate.c_str())
                continue;
            CTaskOrgArray units;
            units.m_nSide = 0;
            units.Add(new CTaskOrg(0, 0));
            return m_pDoc->PassSelectionToPlayer(&units, i, TRUE, FALSE, FALSE) != 0;
        }
        return false;
    }

    bool IsOpen() const { return m_pUnits != nullptr; }
    CKDRApp& App() { return m_app; }
    CKDRDoc& Doc() { return *m_pDoc; }
    CKDRUnits& Units() { return *m_pUnits; }
    CScriptedUi& Ui() { return *m_ui; }
    CWireSession& Session() { return *m_pSession; }

private:
    std::string m_name;
    CDemoInstall m_demo;
    ScopedScriptedUi m_ui;
    CKDRApp m_app;
    CWireSession* m_pSession = nullptr;  // the application's
    CSideLink* m_pLink = nullptr;        // the session's layer's
    std::unique_ptr<CFarCopy> m_pFar;
    CKDRDoc* m_pDoc = nullptr;
    CKDRUnits* m_pUnits = nullptr;
};

// Carol and Dave ask to join; Ann says Yes to each and passes them their
// units; each joins, takes his units and says so in his record. The wire
// then holds the whole of it, its first nAsked messages the requests.
void SeatSide(std::vector<SWire>& wire, size_t& nAsked, const std::function<bool(CCopy&)>& captainsOrders = {})
{
    {
        std::vector<SWire> asked;
        for (const char* name : {"Carol", "Dave"})
        {
            CWireSession asker(nullptr, &asked);
            asker.m_strScreenName = name;
            asker.m_wWins = 0;
            asker.m_wLosses = 0;
            asker.m_bEnemySide = FALSE;
            asker.SendJoinRequest();
        }
        wire = asked;
    }
    nAsked = wire.size();
    {
        CCopy ann("Ann", &wire);
        ASSERT_NO_FATAL_FAILURE(ann.Seat(wire, nAsked, captainsOrders));
    }
    for (const char* name : {"Carol", "Dave"})
    {
        CCopy mate(name, &wire);
        ASSERT_TRUE(mate.Join(wire, &wire)) << name;
        mate.Take(wire);
    }
}

// A copy run again up to where the seated wire ends, as the first time:
// what it sends again goes to pAgain.
void Replay(CCopy& copy, const std::string& name, const std::vector<SWire>& wire, size_t nAsked,
            std::vector<SWire>* pAgain, const std::function<bool(CCopy&)>& captainsOrders = {})
{
    if (IsCaptain(name))
    {
        ASSERT_NO_FATAL_FAILURE(copy.Seat(wire, nAsked, captainsOrders));
        copy.Take(wire, nAsked);
    }
    else
    {
        ASSERT_TRUE(copy.Join(wire, pAgain)) << name;
        copy.Take(wire);
    }
    copy.Look();
}

struct SGoing
{
    const char* name;
    const char* gone;
    const char* heir;
};

constexpr SGoing kGoings[] = {
    {"TeamMateWithACompanyDrops", "Carol", "Ann"},
    {"TeamMateWithLooseUnitsDrops", "Dave", "Ann"},
    {"CaptainDrops", "Ann", "Carol"},
};

class MultiplayerSideOfThree : public ::testing::TestWithParam<SGoing>
{
};
}  // namespace

TEST_P(MultiplayerSideOfThree, EveryUnitHasOnePlayerStillThereAndTheHeirTakesExactlyWhatTheGoneCommanded)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const SGoing& row = GetParam();
    const std::string gone = row.gone;
    const std::string heir = row.heir;
    std::vector<SWire> wire;
    size_t nAsked = 0;
    ASSERT_NO_FATAL_FAILURE(SeatSide(wire, nAsked));
    SCommand before;
    const size_t nBeforeGoing = wire.size();

    // Every copy of the friendly side that stays reads his going; the heir
    // first, whose take-over and kill the others then read.
    const std::vector<std::string> stayers = [&]
    {
        std::vector<std::string> names{heir};
        for (const char* name : {"Ann", "Carol", "Dave"})
        {
            if (name != gone && name != heir)
                names.emplace_back(name);
        }
        return names;
    }();
    std::map<std::string, SEnd> ends;
    std::string taken;
    for (const std::string& name : stayers)
    {
        std::vector<SWire> again;
        CCopy copy(name, &again);
        // Up to his going, as the first time.
        std::vector<SWire> upTo(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(nBeforeGoing));
        ASSERT_NO_FATAL_FAILURE(Replay(copy, name, upTo, nAsked, &again));
        if (name == heir)
            before = copy.Commanders();
        // From here on, what the copy sends is new.
        copy.Session().SetWire(&wire);
        copy.Ui().ExpectMessage("Player Left", (gone + " has exitted KDR.").c_str(), IDOK);
        copy.Drop(gone);
        copy.Look();
        copy.Take(wire, nBeforeGoing);
        if (name == heir)
        {
            // A unit he commanded, destroyed on the heir's copy.
            for (const auto& [unit, commander] : before)
            {
                if (commander == gone)
                {
                    taken = unit;
                    break;
                }
            }
            ASSERT_FALSE(taken.empty()) << gone << " commanded nothing";
            ASSERT_TRUE(copy.DestroyOwn(taken)) << taken << " is not " << heir << "'s to destroy";
        }
        ends[name] = copy.End();
        ASSERT_TRUE(ends[name].bSaved) << name << "'s saved game";
        EXPECT_TRUE(copy.Ui().IsScriptDone()) << name;
    }
    // The opponent reads the whole game.
    {
        std::vector<SWire> bobs;
        CCopy bob("Bob", &bobs);
        ASSERT_TRUE(bob.Open());
        bob.Take(wire);
        ends["Bob"] = bob.End();
        ASSERT_TRUE(ends["Bob"].bSaved);
    }

    // Before his going every unit of the side had one commander, and he
    // commanded some.
    const SCommand& heirs = ends[heir].commanders;
    ASSERT_EQ(before.size(), heirs.size());
    for (const std::string& name : stayers)
        EXPECT_EQ(ends[name].commanders, heirs) << name << " holds other commanders than " << heir;
    for (const auto& [unit, commander] : heirs)
    {
        const auto was = before.find(unit);
        ASSERT_NE(was, before.end()) << unit;
        EXPECT_NE(commander, gone) << unit << " is held as the gone player's";
        EXPECT_EQ(commander, was->second == gone ? heir : was->second)
            << unit << " was " << was->second << "'s and is " << commander << "'s";
    }
    // As the saved games hold it: each unit of the side is the own unit of
    // exactly the copy of the player who commands it, and every copy holds
    // it where the others do, alive or destroyed as they do.
    for (const auto& [unit, commander] : heirs)
    {
        int nOwners = 0;
        for (const std::string& name : stayers)
        {
            const auto found = ends[name].saved.find(unit);
            ASSERT_NE(found, ends[name].saved.end()) << name << " lost " << unit;
            const bool bOwn = found->second.nKind == UNIT_KIND_OWN;
            nOwners += bOwn ? 1 : 0;
            EXPECT_EQ(bOwn, name == commander) << unit << " on " << name << "'s copy";
        }
        EXPECT_EQ(nOwners, 1) << unit;
    }
    for (const auto& [unit, held] : ends[heir].saved)
    {
        for (const auto& [name, end] : ends)
        {
            const auto found = end.saved.find(unit);
            ASSERT_NE(found, end.saved.end()) << name << " lost " << unit;
            EXPECT_EQ(found->second.bDestroyed, held.bDestroyed) << unit << " on " << name << "'s copy";
            EXPECT_EQ(found->second.fX, held.fX) << unit << " on " << name << "'s copy";
            EXPECT_EQ(found->second.fY, held.fY) << unit << " on " << name << "'s copy";
        }
    }
    for (const auto& [name, end] : ends)
        EXPECT_TRUE(end.saved.at(taken).bDestroyed) << taken << " lives on " << name << "'s copy";
}

INSTANTIATE_TEST_SUITE_P(Roads, MultiplayerSideOfThree, ::testing::ValuesIn(kGoings),
                         [](const ::testing::TestParamInfo<SGoing>& info) { return std::string(info.param.name); });

namespace
{
// A hand-over block on the seated side: the maker passes the first of his
// own units to a team-mate through Pass Units, and the sender sends that
// block in his own name to the receiver (the maker's block, its giver made
// the sender's, when the two differ). Only a block of units its sender
// commands, as the receiver holds them, moves anything.
struct SBlock
{
    const char* name;
    const char* maker;
    const char* passedTo;
    const char* sender;
    const char* to;
    bool bTaken;
};

constexpr SBlock kBlocks[] = {
    {"CaptainToTeamMate", "Ann", "Dave", "Ann", "Dave", true},
    {"TeamMateBackToCaptain", "Carol", "Ann", "Carol", "Ann", true},
    {"TeamMateToTeamMate", "Carol", "Dave", "Carol", "Dave", true},
    {"TeamMateGivesTheCaptains", "Ann", "Dave", "Carol", "Dave", false},
    {"TeamMateGivesTheOtherTeamMates", "Dave", "Ann", "Carol", "Ann", false},
    {"CaptainGivesATeamMates", "Carol", "Dave", "Ann", "Dave", false},
    {"TeamMateGivesTheReceiversOwn", "Carol", "Dave", "Dave", "Carol", false},
};

class MultiplayerSideOfThreeBlock : public ::testing::TestWithParam<SBlock>
{
protected:
    // The side seated once for every row: the same wire each time.
    static void Seated(std::vector<SWire>& wire, size_t& nAsked)
    {
        static std::vector<SWire> s_wire;
        static size_t s_nAsked = 0;
        if (s_wire.empty())
        {
            // Kept only once whole: a row that failed to seat leaves none.
            std::vector<SWire> seated;
            size_t nSeated = 0;
            ASSERT_NO_FATAL_FAILURE(SeatSide(seated, nSeated));
            s_wire = seated;
            s_nAsked = nSeated;
        }
        wire = s_wire;
        nAsked = s_nAsked;
    }
};
}  // namespace

TEST_P(MultiplayerSideOfThreeBlock, MovesOnlyUnitsItsSenderCommands)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const SBlock& row = GetParam();
    CNetLogCapture log;
    std::vector<SWire> wire;
    size_t nAsked = 0;
    ASSERT_NO_FATAL_FAILURE(Seated(wire, nAsked));

    std::vector<SWire> made;
    {
        std::vector<SWire> again;
        CCopy maker(row.maker, &again);
        ASSERT_NO_FATAL_FAILURE(Replay(maker, row.maker, wire, nAsked, &again));
        maker.Session().SetWire(&made);
        ASSERT_TRUE(maker.PassFirstUnitTo(row.passedTo));
    }
    std::vector<SWire> sent;
    for (const SWire& message : made)
    {
        if (std::string(row.maker) == row.sender)
            sent.push_back(message);
        else if (message.dwType == MSG_HAND_OVER_UNITS)
        {
            CNetUpdateHandOver block(nullptr, 0);
            ASSERT_TRUE(block.Unpack(message.payload.data(), static_cast<int>(message.payload.size())));
            block.m_strGiver = row.sender;
            int nSize = 0;
            const BYTE* pData = block.Pack(nSize);
            ASSERT_NE(pData, nullptr);
            SWire forged = message;
            forged.from = row.sender;
            forged.to = row.to;
            forged.payload.assign(pData, pData + nSize);
            sent.push_back(forged);
        }
    }
    ASSERT_FALSE(sent.empty());

    std::vector<SWire> again;
    CCopy receiver(row.to, &again);
    ASSERT_NO_FATAL_FAILURE(Replay(receiver, row.to, wire, nAsked, &again));
    const SCommand commandersBefore = receiver.Commanders();
    const std::vector<BYTE> before = receiver.SavedForm();
    receiver.Take(sent);
    const SCommand commandersAfter = receiver.Commanders();
    if (row.bTaken)
    {
        EXPECT_NE(receiver.SavedForm(), before) << "the block moved nothing";
        int nGained = 0;
        for (const auto& [unit, commander] : commandersAfter)
        {
            const std::string was = commandersBefore.at(unit);
            if (commander != was)
            {
                ++nGained;
                EXPECT_EQ(was, row.sender) << unit;
                EXPECT_EQ(commander, row.to) << unit;
            }
        }
        EXPECT_GT(nGained, 0);
        EXPECT_FALSE(log.Has("does not command"));
    }
    else
    {
        EXPECT_EQ(receiver.SavedForm(), before) << "a block of units its sender does not command moved some";
        EXPECT_EQ(commandersAfter, commandersBefore);
        EXPECT_TRUE(log.Has("hand-over of units from '" + std::string(row.sender) + "' dropped"));
    }
}

INSTANTIATE_TEST_SUITE_P(Senders, MultiplayerSideOfThreeBlock, ::testing::ValuesIn(kBlocks),
                         [](const ::testing::TestParamInfo<SBlock>& info) { return std::string(info.param.name); });

namespace
{
// Who rides where on a side of three, as every copy of it shows it. The
// players' orders are the real ones of deployment (a carrier's unload, a
// team's mount on a carrier); the team-mate's copy tells them by its own
// records, which go once his clock runs and a pass of his game is made.
constexpr const char* kCarrier = "Carrier 31";
constexpr const char* kTeam = "Rifle Team 31";

// The own unit of that name and its place in the own array, or null.
CUnit* OwnNamed(CKDRUnits& units, const char* name, int& nUnit)
{
    CUnitArray* pOwn = units.GetUnitArray(UNIT_KIND_OWN, 0);
    for (nUnit = 0; pOwn != nullptr && nUnit < pOwn->GetSize(); ++nUnit)
    {
        if (pOwn->GetAt(nUnit)->m_strName == name)
            return pOwn->GetAt(nUnit);
    }
    nUnit = kUnset;
    return nullptr;
}

CTaskOrgArray OwnSelection(int nUnit)
{
    CTaskOrgArray selection;
    selection.m_nSide = UNIT_KIND_OWN;
    selection.Add(new CTaskOrg(nUnit, 0));
    return selection;
}

// The Actions menu's Dismount on the own carrier of that name.
bool Unload(CCopy& copy)
{
    int nCarrier = kUnset;
    if (OwnNamed(copy.Units(), kCarrier, nCarrier) == nullptr)
        return false;
    CTaskOrgArray carrier = OwnSelection(nCarrier);
    return copy.Doc().DismountUnits(&carrier) != 0;
}

// The Actions menu's Mount of the own team on the own carrier.
bool Board(CCopy& copy)
{
    int nCarrier = kUnset;
    int nTeam = kUnset;
    if (OwnNamed(copy.Units(), kCarrier, nCarrier) == nullptr || OwnNamed(copy.Units(), kTeam, nTeam) == nullptr)
        return false;
    CTaskOrgArray team = OwnSelection(nTeam);
    CTaskOrgArray carrier = OwnSelection(nCarrier);
    return copy.Doc().MountSelectionOnCarrier(&team, &carrier) != 0 && OwnNamed(copy.Units(), kTeam, nTeam)->IsCarried();
}

// The company "A Company" as the copy's tree holds it, on whichever side:
// each level's name, and each element's saved form with its unit named by
// its first triple, as every copy names it, and its line in the platoon
// window.
std::string CompanyAsHeld(CCopy& copy)
{
    CKDRUnits& units = copy.Units();
    const CGlobalMap* pMap = units.GetGlobalMap();
    std::ostringstream out;
    for (int nSide : {UNIT_KIND_OWN, UNIT_KIND_NEUTRAL})
    {
        const CHierarchyArray* pSide = units.GetPresentHierarchy(nSide);
        const CHierarchyPlatoon* pCompany = pSide != nullptr ? pSide->FindContainerByName(kCompany) : nullptr;
        if (pCompany == nullptr)
            continue;
        const std::function<void(const CHierarchyPlatoon&)> describe = [&](const CHierarchyPlatoon& level)
        {
            out << "[" << level.m_strName.GetString() << "\n";
            for (int i = 0; i < level.GetSize(); ++i)
            {
                const CObject* pChild = level.GetChild(i);
                if (const auto* pInner = dynamic_cast<const CHierarchyPlatoon*>(pChild))
                {
                    describe(*pInner);
                    continue;
                }
                const auto* pElement = dynamic_cast<const CHierarchyElement*>(pChild);
                if (pElement == nullptr)
                    continue;
                const CGlobalIndex* pEntry =
                    pMap != nullptr ? pMap->FindByCurrent(pElement->m_nUnit, nSide == UNIT_KIND_OWN ? 0 : pElement->m_nArray, nSide)
                                    : nullptr;
                CHierarchyElement saved(*pElement, FALSE);
                saved.m_nUnit = pEntry != nullptr ? pEntry->m_nFirstIndex : kUnset;
                saved.m_nArray = pEntry != nullptr ? pEntry->m_nFirstKind : kUnset;
                CMemFile file;
                CArchive ar(&file, CArchive::store);
                saved.Serialize(ar);
                ar.Close();
                out << "  " << pElement->m_strName.GetString() << " " << ::testing::PrintToString(file.GetData())
                    << " \"" << pElement->GetLabel(copy.Doc().GetDatabase(), &units, nSide).GetString() << "\"\n";
            }
            out << "]\n";
        };
        describe(*pCompany);
    }
    return out.str();
}

// Whether the copy's tree shows the team mounted.
bool ShowsTeamMounted(CCopy& copy)
{
    for (int nSide : {UNIT_KIND_OWN, UNIT_KIND_NEUTRAL})
    {
        CHierarchyArray* pSide = copy.Units().GetPresentHierarchy(nSide);
        const CHierarchyElement* pTeam = pSide != nullptr ? pSide->FindElementByName(kTeam, FALSE) : nullptr;
        if (pTeam != nullptr)
            return pTeam->m_bMounted != FALSE;
    }
    return false;
}

struct SRide
{
    const char* name;
    bool bCaptainUnloadsFirst;  // Ann's team stands when she passes the company
    bool (*order)(CCopy&);      // Carol's order on the company she holds
    bool bRidesAfter;
    const char* gone;  // Carol goes after her order, Ann takes over
};

constexpr SRide kRides[] = {
    {"TeamMateUnloadsARidingTeam", false, Unload, false, nullptr},
    {"TeamMateBoardsAStandingTeam", true, Board, true, nullptr},
    {"TheHeirTakesOverATeamThatBoarded", true, Board, true, "Carol"},
    {"TheHeirTakesOverATeamThatGotOut", false, Unload, false, "Carol"},
};

class MultiplayerSideOfThreeRides : public ::testing::TestWithParam<SRide>
{
};
}  // namespace

TEST_P(MultiplayerSideOfThreeRides, EveryCopyShowsTheTeamAsItsCommandersRecordsTellIt)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    const SRide& row = GetParam();
    const std::function<bool(CCopy&)> captainsOrders =
        row.bCaptainUnloadsFirst ? std::function<bool(CCopy&)>(Unload) : std::function<bool(CCopy&)>();
    std::vector<SWire> wire;
    size_t nAsked = 0;
    ASSERT_NO_FATAL_FAILURE(SeatSide(wire, nAsked, captainsOrders));
    const size_t nSeated = wire.size();

    // Carol gives her order and her game runs a pass: her records go.
    std::string carols;
    {
        std::vector<SWire> again;
        CCopy carol("Carol", &again);
        ASSERT_NO_FATAL_FAILURE(Replay(carol, "Carol", wire, nAsked, &again, captainsOrders));
        ASSERT_EQ(ShowsTeamMounted(carol), !row.bCaptainUnloadsFirst) << "Carol's copy before her order";
        carol.Session().SetWire(&wire);
        ASSERT_TRUE(row.order(carol));
        {
            CSeededRun run(carol.App(), carol.Doc(), 1, 1.0f, 100);
            ASSERT_TRUE(run.Pass());
        }
        carols = CompanyAsHeld(carol);
        EXPECT_EQ(ShowsTeamMounted(carol), row.bRidesAfter) << "Carol's copy";
        EXPECT_TRUE(carol.Ui().IsScriptDone());
    }
    ASSERT_GT(wire.size(), nSeated) << "Carol's copy sent nothing";
    const size_t nToldRides = wire.size();

    // Ann first (the heir when Carol goes), then Dave, who reads her
    // take-over too.
    std::map<std::string, std::string> held;
    for (const char* name : {"Ann", "Dave"})
    {
        std::vector<SWire> again;
        CCopy copy(name, &again);
        std::vector<SWire> seated(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(nSeated));
        ASSERT_NO_FATAL_FAILURE(Replay(copy, name, seated, nAsked, &again, captainsOrders));
        copy.Session().SetWire(&wire);
        copy.Take(wire, nSeated);
        if (row.gone != nullptr)
        {
            copy.Ui().ExpectMessage("Player Left", (std::string(row.gone) + " has exitted KDR.").c_str(), IDOK);
            copy.Drop(row.gone);
            copy.Look();
            copy.Take(wire, nToldRides);
        }
        held[name] = CompanyAsHeld(copy);
        EXPECT_EQ(ShowsTeamMounted(copy), row.bRidesAfter) << name << "'s copy";
        EXPECT_TRUE(copy.Ui().IsScriptDone()) << name;
    }
    EXPECT_EQ(held["Ann"], carols) << "Ann's copy holds the company as Carol's does";
    EXPECT_EQ(held["Dave"], carols) << "Dave's copy holds the company as Carol's does";
}

INSTANTIATE_TEST_SUITE_P(Orders, MultiplayerSideOfThreeRides, ::testing::ValuesIn(kRides),
                         [](const ::testing::TestParamInfo<SRide>& info) { return std::string(info.param.name); });
