// The network saved game in one process: its bytes after the saved game
// laid out by hand, its index maps back in place when it is reopened, and
// the files that do not fit the game played refused with the mission
// untouched.

#include "DemoRiders.h"
#include "DocTestSupport.h"

#include "app/GameClock.h"
#include "app/SaveGameDlg.h"
#include "battlefield/KDRObstacles.h"
#include "hierarchy/GlobalMap.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "units/CarriedUnit.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The application in a network game of two, started, on one side.
void JoinNetworkGame(CKDRApp& app, BOOL bEnemySide)
{
    delete app.m_pSession;
    app.m_pSession = new CMultiplayerSession(&app);
    app.m_pSession->m_bEnemySide = bEnemySide;
    app.m_pSession->StartAsCaptain();
    app.m_bPlayEnemySide = bEnemySide;
    app.m_bMultiplayer = TRUE;
}

void LeaveNetworkGame(CKDRApp& app)
{
    delete app.m_pSession;
    app.m_pSession = nullptr;
    app.m_bMultiplayer = FALSE;
    app.m_bPlayEnemySide = FALSE;
}

void Append(std::vector<BYTE>& bytes, std::initializer_list<int> values)
{
    for (int value : values)
        bytes.push_back(static_cast<BYTE>(value));
}
}  // namespace

TEST(NetworkSavedGame, ItIsTheSavedGameThenItsWordsAndMapsAndReopensWithTheMaps)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    CKDRApp& app = shell.App();
    // The enemy side's mission, its sides turned round, its maps built.
    JoinNetworkGame(app, TRUE);
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRDoc& doc = shell.Doc();
    app.GetGameClock()->m_tsElapsed = CTimeSpan(75);
    // Entries that a rebuilt map would not have: a unit and an obstacle
    // named as the other program names them.
    CGlobalMap* pUnitMap = doc.GetUnits()->GetGlobalMap();
    CGlobalMap* pObstacleMap = doc.GetObstacles()->GetIndexMap();
    ASSERT_GT(pUnitMap->GetSize(), 3);
    ASSERT_GT(pObstacleMap->GetSize(), 0);
    pUnitMap->GetAt(3)->m_nFirstIndex = 77;
    pObstacleMap->GetAt(0)->m_nFirstKind = 2;
    ASSERT_TRUE(doc.OnSaveDocument("plain.asg"));
    const std::vector<BYTE> plain = ReadBytes(SavegameFolder(shell) / "plain.asg");

    // Save Game in the network game: the save dialog names the file, the
    // network part follows the saved game.
    doc.SetModifiedFlag(TRUE);
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDOK, [](CDialog& d) { d.SetDlgItemText(IDC_SAVE_NAME, "net"); });
    EXPECT_TRUE(doc.DoSave(nullptr, TRUE));
    EXPECT_FALSE(doc.IsModified());
    // The enemy side's file: an enemy set-up in the scenario's folder.
    EXPECT_EQ(app.m_pSession->m_strGameFile, "demo\\net.est");
    const std::vector<BYTE> network = ReadBytes(SavegameFolder(shell) / "demo" / "net.est");
    ASSERT_GT(network.size(), plain.size() + 6);
    EXPECT_EQ(std::vector<BYTE>(network.begin(), network.begin() + static_cast<long>(plain.size())), plain);
    // 0, connection not broken, enemy side; then the units' map, its count
    // first, and each entry's six words after its class tag.
    std::vector<BYTE> expected;
    Append(expected, {0, 0, 0, 0, 1, 0});
    Append(expected, {pUnitMap->GetSize() & 0xFF, pUnitMap->GetSize() >> 8});
    EXPECT_EQ(std::vector<BYTE>(network.begin() + static_cast<long>(plain.size()),
                                network.begin() + static_cast<long>(plain.size()) + 8),
              expected);

    // Reopened on the same side: the maps come back as saved.
    doc.SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc.OpenSavedGame("demo\\net.est"));
    EXPECT_EQ(app.GetGameClock()->m_tsElapsed.GetTotalSeconds(), 75);
    ASSERT_NE(doc.GetUnits(), nullptr);
    ASSERT_NE(doc.GetObstacles(), nullptr);
    EXPECT_EQ(doc.GetUnits()->GetGlobalMap()->GetAt(3)->m_nFirstIndex, 77);
    EXPECT_EQ(doc.GetObstacles()->GetIndexMap()->GetAt(0)->m_nFirstKind, 2);
    LeaveNetworkGame(app);
}

// The other player's teams that ride in his carriers, as his records told
// this copy, still ride when the game saved in the network game is
// reopened: every carrier still lists them, and none stands on foot.
TEST(NetworkSavedGame, TheOtherPlayersRidingTeamsRideOnWhenItIsReopened)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    CKDRApp& app = shell.App();
    JoinNetworkGame(app, FALSE);
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRDoc& doc = shell.Doc();
    CKDRUnits* pUnits = doc.GetUnits();
    ASSERT_NE(pUnits, nullptr);
    const std::string aboard = demo_riders::TeamsOut(*pUnits, UNIT_KIND_OPPOSING, true);
    ASSERT_NE(aboard, "") << "the enemy's teams start aboard";

    // The enemy player's units record and the record of who rides where,
    // as his copy sends them when the mission opens (his first identities
    // are the ones this copy's map holds for his units), through this
    // copy's session.
    int nArray = 0;
    CUnitArray* pEnemy = pUnits->GetArrayOfKind(UNIT_KIND_OPPOSING, nArray);
    ASSERT_NE(pEnemy, nullptr);
    CNetUpdateUnits units;
    units.Capture(pEnemy, 0, 0, UNIT_KIND_OPPOSING, pUnits->GetGlobalMap());
    int nSize = 0;
    const BYTE* pBytes = units.Pack(nSize);
    const std::vector<BYTE> unitsRecord(pBytes, pBytes + nSize);
    CNetUpdateCarried carried;
    carried.Capture(pEnemy, 0, 0, UNIT_KIND_OPPOSING, pUnits->GetGlobalMap());
    ASSERT_FALSE(carried.m_carriers.empty());
    pBytes = carried.Pack(nSize);
    const std::vector<BYTE> carriedRecord(pBytes, pBytes + nSize);
    app.m_pSession->DispatchMessage(MSG_UNITS_RECORD, unitsRecord.data(), static_cast<int>(unitsRecord.size()));
    app.m_pSession->DispatchMessage(MSG_CARRIED_TEAMS, carriedRecord.data(), static_cast<int>(carriedRecord.size()));
    EXPECT_EQ(demo_riders::TeamsOut(*pUnits, UNIT_KIND_OPPOSING, true), aboard);

    doc.SetModifiedFlag(TRUE);
    shell.Ui().ExpectDialog(IDD_SAVE_GAME, IDOK, [](CDialog& d) { d.SetDlgItemText(IDC_SAVE_NAME, "riding"); });
    ASSERT_TRUE(doc.DoSave(nullptr, TRUE));
    ASSERT_TRUE(doc.OpenSavedGame(app.m_pSession->m_strGameFile));
    pUnits = doc.GetUnits();
    ASSERT_NE(pUnits, nullptr);
    EXPECT_EQ(demo_riders::TeamsOut(*pUnits, UNIT_KIND_OPPOSING, true), aboard);
    // Each riding team is named by a carrier's list.
    pEnemy = pUnits->GetArrayOfKind(UNIT_KIND_OPPOSING, nArray);
    ASSERT_NE(pEnemy, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < pEnemy->GetSize(); ++i)
    {
        const auto* pCarrier =
            dynamic_cast<const CUCapPersonnelCarrier*>(pEnemy->GetAt(i)->FindCapability(VCAP_PERSONNEL_CARRIER));
        for (int k = 0; pCarrier != nullptr && k < pCarrier->m_pPassengers->GetSize(); ++k)
        {
            const CCarriedUnit* pRecord = pCarrier->m_pPassengers->GetAt(k);
            const CUnit* pTeam = pUnits->GetUnit(pRecord->m_nUnit, pRecord->m_nArray, pRecord->m_nKind);
            ASSERT_NE(pTeam, nullptr);
            names.push_back(pTeam->m_strName.GetString());
        }
    }
    EXPECT_EQ(demo_riders::Listed(names), aboard);
    LeaveNetworkGame(app);
}

// Each file is refused with its message, and the mission stands as it was.
TEST(NetworkSavedGame, AFileThatDoesNotFitTheGamePlayedIsRefusedWithTheMissionUntouched)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRApp& app = shell.App();
    CKDRDoc& doc = shell.Doc();
    ASSERT_TRUE(doc.OnSaveDocument("plain.asg"));
    const std::vector<BYTE> plain = ReadBytes(SavegameFolder(shell) / "plain.asg");
    JoinNetworkGame(app, FALSE);
    app.m_pSession->m_strGameFile = "friendly.asg";
    ASSERT_TRUE(app.WriteNetworkSavedGame());
    const std::vector<BYTE> friendly = ReadBytes(SavegameFolder(shell) / "friendly.asg");
    const size_t nWords = plain.size();
    ASSERT_EQ(std::vector<BYTE>(friendly.begin() + static_cast<long>(nWords),
                                friendly.begin() + static_cast<long>(nWords) + 6),
              (std::vector<BYTE>{0, 0, 0, 0, 0, 0}));

    const CString kUnreadable = "The saved game, bad.asg, could not be read.\n";
    struct Case
    {
        const char* what;
        BOOL bNetworkGame;
        BOOL bEnemySide;
        std::function<std::vector<BYTE>()> bytes;
        CString message;  // its start
        CString reason;   // what it says further on
    };
    auto withWord = [&](size_t nWord, BYTE value)
    {
        return [&, nWord, value]
        {
            std::vector<BYTE> bytes = friendly;
            bytes[nWords + 2 * nWord] = value;
            return bytes;
        };
    };
    const std::vector<Case> cases = {
        {"cut in its words", TRUE, FALSE,
         [&] { return std::vector<BYTE>(friendly.begin(), friendly.begin() + static_cast<long>(nWords) + 3); },
         kUnreadable, "Reached the end of the file"},
        {"cut in its maps", TRUE, FALSE,
         [&] { return std::vector<BYTE>(friendly.begin(), friendly.end() - 3); }, kUnreadable,
         "Reached the end of the file"},
        {"a first word of 1", TRUE, FALSE, withWord(0, 1),
         kUnreadable, "it is not followed by a network game's part"},
        {"a connection word of 2", TRUE, FALSE, withWord(1, 2),
         kUnreadable, "its network game's connection word is neither 0 nor 1"},
        {"a side word of 7", TRUE, FALSE, withWord(2, 7),
         kUnreadable, "its network game's side word is neither 0 nor 1"},
        {"a byte more", TRUE, FALSE,
         [&]
         {
             std::vector<BYTE> bytes = friendly;
             bytes.push_back(0);
             return bytes;
         },
         kUnreadable, "more follows its network game's part"},
        {"the other side's", TRUE, TRUE, [&] { return friendly; },
         "The saved game, bad.asg, was saved by the player of the friendly side.\nYou play the enemy side: open "
         "the game you saved.",
         ""},
        {"the other side's, played alone", FALSE, FALSE, withWord(2, 1),
         "The saved game, bad.asg, was saved by the player of the enemy side.\nYou play the friendly side: open "
         "the game you saved.",
         ""},
    };
    const CString strTitle = doc.GetTitle();
    const CString strPath = doc.GetPathName();
    CKDRUnits* pUnits = doc.GetUnits();
    shell.CollectUnscripted();
    for (const Case& c : cases)
    {
        if (c.bNetworkGame)
            JoinNetworkGame(app, c.bEnemySide);
        else
            LeaveNetworkGame(app);
        WriteBytes(SavegameFolder(shell) / "bad.asg", c.bytes());
        const size_t nShown = shell.Ui().GetShown().size();
        EXPECT_FALSE(doc.OpenSavedGame("bad.asg")) << c.what;
        ASSERT_EQ(shell.Ui().GetShown().size(), nShown + 1) << c.what;
        const auto& shown = shell.Ui().GetShown().back();
        EXPECT_EQ(shown.caption, "Error") << c.what;
        EXPECT_EQ(shown.text.Find(c.message), 0) << c.what << ": " << shown.text.GetString();
        if (!c.reason.IsEmpty())
        {
            EXPECT_GT(shown.text.Find(c.reason), 0) << c.what << ": " << shown.text.GetString();
        }
        EXPECT_EQ(doc.GetUnits(), pUnits) << c.what;
        EXPECT_EQ(doc.GetTitle(), strTitle) << c.what;
        EXPECT_EQ(doc.GetPathName(), strPath) << c.what;
        EXPECT_EQ(GetCurrentDir(), app.m_strDataDir) << c.what;
    }

    // The friendly side's own file opens in its network game, and alone; a
    // game saved alone (a set-up made for a network game) opens in one.
    for (BOOL bNetworkGame : {TRUE, FALSE})
    {
        if (bNetworkGame)
            JoinNetworkGame(app, FALSE);
        else
            LeaveNetworkGame(app);
        EXPECT_TRUE(doc.OpenSavedGame("friendly.asg")) << bNetworkGame;
    }
    JoinNetworkGame(app, TRUE);
    EXPECT_TRUE(doc.OpenSavedGame("plain.asg"));
    LeaveNetworkGame(app);
}
