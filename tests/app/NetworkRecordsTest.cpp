// The other player's records of carried teams and the units a team-mate
// hands over, taken by a copy of the demo mission in a network game as its
// session dispatches them: the records are laid out by hand, or captured
// from the units they name as the other copy would send them.

#include "DocTestSupport.h"

#include "database/KDRDatabase.h"
#include "database/VCapKinds.h"
#include "database/Vehicle.h"
#include "hierarchy/GlobalMap.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "support/NetLogCapture.h"
#include "support/TeamLink.h"
#include "units/CarriedUnit.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
struct SUnitAt
{
    int nIndex;
    int nGroup;
    int nKind;
};

// The application in a network game on the friendly side, as the set-up
// leaves it: the captain's game under way, a team-mate's not yet (his copy
// opens its mission before the game starts: the captain's units are then
// held as neutral ones).
void EnterNetworkGame(CKDRApp& app, BOOL bCaptain)
{
    delete app.m_pSession;
    app.m_pSession = new CMultiplayerSession(&app);
    if (bCaptain)
        app.m_pSession->StartAsCaptain();
    else
        app.m_pSession->m_strCaptainName = "alice";  // as his join's acceptance named her
    app.m_bMultiplayer = TRUE;
}

void LeaveNetworkGame(CKDRApp& app)
{
    delete app.m_pSession;
    app.m_pSession = nullptr;
    app.m_bMultiplayer = FALSE;
}

void PutWord(std::vector<BYTE>& bytes, int value)
{
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
}

// A carried-teams record: each carrier's first triple, its team count and
// its teams' first triples.
std::vector<BYTE> CarriedRecord(const std::vector<std::pair<SUnitAt, std::vector<SUnitAt>>>& carriers)
{
    std::vector<BYTE> bytes;
    PutWord(bytes, static_cast<int>(carriers.size()));
    for (const auto& [carrier, teams] : carriers)
    {
        for (int value : {carrier.nIndex, carrier.nGroup, carrier.nKind, static_cast<int>(teams.size())})
            PutWord(bytes, value);
        for (const SUnitAt& team : teams)
            for (int value : {team.nIndex, team.nGroup, team.nKind})
                PutWord(bytes, value);
    }
    return bytes;
}

CUCapPersonnelCarrier* CarrierCap(CUnit* pUnit)
{
    return dynamic_cast<CUCapPersonnelCarrier*>(pUnit->FindCapability(VCAP_PERSONNEL_CARRIER));
}

int Places(CKDRDoc& doc, const CUnit& unit)
{
    CVehicle* pVehicle = doc.GetDatabase()->GetVehicle(unit.m_nVehicle);
    const auto* pType =
        pVehicle != nullptr
            ? dynamic_cast<const CVCapPersonnelCarrier*>(pVehicle->FindCapability(VCAP_PERSONNEL_CARRIER))
            : nullptr;
    return pType != nullptr ? pType->m_nNumberOfDismounts : 0;
}

// The names a carrier's list holds, in its order.
std::string Passengers(CKDRUnits& units, CUnit* pCarrier)
{
    std::string names;
    const CUCapPersonnelCarrier* pList = CarrierCap(pCarrier);
    for (int k = 0; k < pList->m_pPassengers->GetSize(); ++k)
    {
        const CCarriedUnit* pRecord = pList->m_pPassengers->GetAt(k);
        const CUnit* pTeam = units.GetUnit(pRecord->m_nUnit, pRecord->m_nArray, pRecord->m_nKind);
        names += std::string(pTeam != nullptr ? pTeam->m_strName.GetString() : "?") + ";";
    }
    return names;
}
}  // namespace

// A record that puts one team aboard two carriers, or twice aboard one,
// or more teams aboard a carrier than its type has places, or a unit that
// is no team aboard, or a carrier aboard itself, is dropped
// whole with a line in the network log, as a record cut short is: no
// carrier's list changes. A record within the places is taken.
TEST(NetworkRecords, ACarriedTeamsRecordThatOverfillsACarrierOrSeatsATeamTwiceIsRefused)
{
    CDocShell shell;
    if (!WriteDemoInto(shell))
        GTEST_SKIP() << "the demo writer is not built";
    CKDRApp& app = shell.App();
    EnterNetworkGame(app, TRUE);
    ASSERT_TRUE(shell.Open("demo.asc"));
    CKDRDoc& doc = shell.Doc();
    CKDRUnits* pUnits = doc.GetUnits();
    ASSERT_NE(pUnits, nullptr);
    const CGlobalMap* pMap = pUnits->GetGlobalMap();
    ASSERT_NE(pMap, nullptr);

    // The enemy's carriers and teams, each by the first triple his copy
    // names it by.
    int nArray = 0;
    CUnitArray* pEnemy = pUnits->GetArrayOfKind(UNIT_KIND_OPPOSING, nArray);
    ASSERT_NE(pEnemy, nullptr);
    std::vector<int> carriers;
    std::vector<SUnitAt> teams;
    std::vector<SUnitAt> others;  // neither carrier nor team
    for (int i = 0; i < pEnemy->GetSize(); ++i)
    {
        const CGlobalIndex* pEntry = pMap->FindByCurrent(i, 0, UNIT_KIND_OPPOSING);
        ASSERT_NE(pEntry, nullptr);
        if (CarrierCap(pEnemy->GetAt(i)) != nullptr && Places(doc, *pEnemy->GetAt(i)) > 0)
            carriers.push_back(i);
        else if (pEnemy->GetAt(i)->FindCapability(VCAP_DISMOUNT) != nullptr)
            teams.push_back({pEntry->m_nFirstIndex, pEntry->m_nFirstGroup, pEntry->m_nFirstKind});
        else
            others.push_back({pEntry->m_nFirstIndex, pEntry->m_nFirstGroup, pEntry->m_nFirstKind});
    }
    ASSERT_FALSE(others.empty());
    ASSERT_GE(carriers.size(), 2u);
    CUnit* pFirst = pEnemy->GetAt(carriers[0]);
    CUnit* pSecond = pEnemy->GetAt(carriers[1]);
    const int nPlaces = Places(doc, *pFirst);
    ASSERT_GT(static_cast<int>(teams.size()), nPlaces) << "the demo's enemy has teams enough to overfill a carrier";
    const CGlobalIndex* pFirstEntry = pMap->FindByCurrent(carriers[0], 0, UNIT_KIND_OPPOSING);
    const CGlobalIndex* pSecondEntry = pMap->FindByCurrent(carriers[1], 0, UNIT_KIND_OPPOSING);
    const SUnitAt first{pFirstEntry->m_nFirstIndex, pFirstEntry->m_nFirstGroup, pFirstEntry->m_nFirstKind};
    const SUnitAt second{pSecondEntry->m_nFirstIndex, pSecondEntry->m_nFirstGroup, pSecondEntry->m_nFirstKind};
    const std::vector<SUnitAt> full(teams.begin(), teams.begin() + nPlaces);
    std::vector<SUnitAt> overfull(teams.begin(), teams.begin() + nPlaces + 1);

    struct SCase
    {
        const char* what;
        std::vector<BYTE> record;
        const char* logged;  // the log line's reason; empty when taken
    };
    const std::vector<SCase> cases = {
        {"one team aboard two carriers", CarriedRecord({{first, {teams[0]}}, {second, {teams[0]}}}), "malformed"},
        {"one team twice aboard a carrier", CarriedRecord({{first, {teams[0], teams[0]}}}), "malformed"},
        {"a team more than the carrier's places", CarriedRecord({{first, overfull}, {second, {}}}),
         "its carriers cannot take its teams"},
        {"a unit that is no team aboard", CarriedRecord({{first, {teams[0], others[0]}}, {second, {}}}),
         "its carriers cannot take its teams"},
        {"a carrier aboard itself", CarriedRecord({{first, {teams[0], first}}, {second, {}}}),
         "its carriers cannot take its teams"},
        {"every place taken", CarriedRecord({{first, full}, {second, {}}}), ""},
    };
    CNetLogCapture log;
    for (const SCase& c : cases)
    {
        log.Clear();
        const std::string before = Passengers(*pUnits, pFirst) + "|" + Passengers(*pUnits, pSecond);
        app.m_pSession->DispatchMessage(MSG_CARRIED_TEAMS, c.record.data(), static_cast<int>(c.record.size()));
        const std::string after = Passengers(*pUnits, pFirst) + "|" + Passengers(*pUnits, pSecond);
        if (*c.logged != '\0')
        {
            EXPECT_EQ(after, before) << c.what;
            std::string lines;
            for (const std::string& line : log.Lines())
                lines += line + "\n";
            EXPECT_TRUE(log.Has(std::string("carried-teams record of ") + std::to_string(c.record.size()) +
                                " bytes dropped: " + c.logged))
                << c.what << "; logged:\n"
                << lines;
            continue;
        }
        EXPECT_FALSE(log.Has("carried-teams record")) << c.what;
        EXPECT_EQ(CarrierCap(pFirst)->m_pPassengers->GetSize(), nPlaces) << c.what;
        EXPECT_EQ(CarrierCap(pSecond)->m_pPassengers->GetSize(), 0) << c.what;
    }
    LeaveNetworkGame(app);
}

// The team-mate who passes units sends his units record just before the
// hand-over; while the clock runs that record waits for the next pass. The
// units taken over come as the giver's copy holds them, which is what that
// record said, not the older state, whether the clock runs or stands.
TEST(NetworkRecords, UnitsHandedOverTakeTheStateOfTheUnitsRecordSentBeforeThem)
{
    for (const BOOL bClockRuns : {TRUE, FALSE})
    {
        CDocShell shell;
        if (!WriteDemoInto(shell))
            GTEST_SKIP() << "the demo writer is not built";
        CKDRApp& app = shell.App();
        // A team-mate's copy: the captain's units are its neutral ones.
        EnterNetworkGame(app, FALSE);
        ASSERT_TRUE(shell.Open("demo.asc"));
        std::vector<team_link::SSent> answer;
        team_link::AnswerCaptainsStart(*app.m_pSession, shell.Ui(), answer, true);
        ASSERT_TRUE(app.m_pSession->m_bStarted) << "the team-mate's game is under way";
        CKDRDoc& doc = shell.Doc();
        CKDRUnits* pUnits = doc.GetUnits();
        ASSERT_NE(pUnits, nullptr);
        int nArray = 0;
        CUnitArray* pHeld = pUnits->GetArrayOfKind(UNIT_KIND_NEUTRAL, nArray);
        ASSERT_NE(pHeld, nullptr) << "the captain's units are held as neutral ones";
        ASSERT_GT(pHeld->GetSize(), 0);
        CGlobalMap* pMap = pUnits->GetGlobalMap();
        // A unit on its own wheels: a team aboard moves with its carrier.
        int nPassed = 0;
        while (nPassed < pHeld->GetSize() && pHeld->GetAt(nPassed)->IsCarried())
            ++nPassed;
        ASSERT_LT(nPassed, pHeld->GetSize());
        CUnit* pPassed = pHeld->GetAt(nPassed);
        const std::string name = pPassed->m_strName.GetString();
        const float fOldX = pPassed->m_fX;
        const float fOldY = pPassed->m_fY;

        // The captain's record: his units as this copy holds them, that
        // one since driven 150 m east; then the hand-over of it.
        const CGlobalIndex* pEntry = pMap->FindByCurrent(nPassed, nArray, UNIT_KIND_NEUTRAL);
        ASSERT_NE(pEntry, nullptr);
        CNetUpdateUnits record;
        record.Capture(pHeld, 0, 0, UNIT_KIND_NEUTRAL, pMap);
        bool bMoved = false;
        for (int i = 0; i < record.m_nCount; ++i)
        {
            CNetUpdateUnit& e = record.m_elements[static_cast<size_t>(i)];
            if (e.m_nFirstIndex == pEntry->m_nFirstIndex && e.m_nFirstKind == pEntry->m_nFirstKind)
            {
                e.m_fX += 150.0f;
                bMoved = true;
            }
        }
        ASSERT_TRUE(bMoved);
        int nSize = 0;
        const BYTE* pBytes = record.Pack(nSize);
        const std::vector<BYTE> unitsRecord(pBytes, pBytes + nSize);
        CNetUpdateHandOver handOver(nullptr, 0);
        handOver.m_wKind = HANDOVER_KIND_UNITS;
        handOver.m_strGiver = "alice";
        handOver.m_pEntries->Add(new CGlobalIndex(pEntry->m_nFirstIndex, pEntry->m_nFirstGroup, pEntry->m_nFirstKind,
                                                  pEntry->m_nFirstIndex, 0, UNIT_KIND_OWN));
        // The unit as the captain's copy holds it: where his record puts it.
        auto* pGiven = new CNetUpdatePassedUnit;
        pGiven->m_nFirstIndex = pEntry->m_nFirstIndex;
        pGiven->m_nFirstGroup = pEntry->m_nFirstGroup;
        pGiven->m_nFirstKind = pEntry->m_nFirstKind;
        {
            CMemFile file;
            {
                CArchive ar(&file, CArchive::store);
                pPassed->Serialize(ar);
                ar.Close();
            }
            const std::vector<BYTE> saved = file.Detach();
            CMemFile in(saved.data(), static_cast<UINT>(saved.size()));
            CArchive ar(&in, CArchive::load);
            pGiven->m_pUnit->Serialize(ar);
        }
        pGiven->m_pUnit->m_fX += 150.0f;
        pGiven->m_pUnit->m_nSide = UNIT_KIND_OWN;
        handOver.m_units.Add(pGiven);
        pBytes = handOver.Pack(nSize);
        const std::vector<BYTE> handOverRecord(pBytes, pBytes + nSize);

        if (bClockRuns)
            app.StartClock();
        app.m_pSession->DispatchMessage(MSG_UNITS_RECORD, unitsRecord.data(), static_cast<int>(unitsRecord.size()));
        app.m_pSession->DispatchMessage(MSG_HAND_OVER_UNITS, handOverRecord.data(),
                                        static_cast<int>(handOverRecord.size()));
        if (bClockRuns)
            app.StopClock();

        // Now this player's own, where the captain's record put it.
        CUnit* pOwn = nullptr;
        for (int i = 0; pUnits->GetUnit(i, 0, UNIT_KIND_OWN) != nullptr; ++i)
            if (pUnits->GetUnit(i, 0, UNIT_KIND_OWN)->m_strName == name.c_str())
                pOwn = pUnits->GetUnit(i, 0, UNIT_KIND_OWN);
        ASSERT_NE(pOwn, nullptr) << name << (bClockRuns ? ", the clock running" : ", the clock standing");
        EXPECT_FLOAT_EQ(pOwn->m_fX, fOldX + 150.0f) << (bClockRuns ? "the clock running" : "the clock standing");
        EXPECT_FLOAT_EQ(pOwn->m_fY, fOldY) << (bClockRuns ? "the clock running" : "the clock standing");
        LeaveNetworkGame(app);
    }
}
