// The demo in a network game whose friendly side two players share: a
// round fired on one copy of the side goes to the other as the record its
// session sends, and lands there near units of the side. The other copy's
// Spot Report Log tells it as a round of its own side (no enemy impact),
// whichever copy fired it; the same record from the enemy player's copy is
// an enemy impact there.
#include "support/TeamGameCopy.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "battlefield/FireMission.h"
#include "battlefield/FireMissionArray.h"
#include "database/IFAmmo.h"
#include "database/KDRDatabase.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "net/RecordBytes.h"
#include "support/DemoInstall.h"
#include "units/KDRUnits.h"
#include "units/SpotReport.h"
#include "units/SpotReportArray.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* kEnemyImpact = "Enemy artillery impact detected.";
// The side word of the record (0 the scenario's friendly side, 1 the enemy's).
constexpr size_t kSideWordAt = 18;
// The aim point's two floats.
constexpr int kAimXAt = 4;
constexpr int kAimYAt = 8;

class CRoundsCopy : public CTeamGameCopy
{
public:
    using CTeamGameCopy::CTeamGameCopy;

    // A unit of the side standing on the map, the copy's own or a team-mate's.
    const CUnit* UnitOfTheSide(int nKind)
    {
        for (int nArray = 0; CUnitArray* pArray = m_pUnits->GetUnitArray(nArray, nKind); ++nArray)
        {
            for (int i = 0; i < pArray->GetSize(); ++i)
                if (const CUnit* pUnit = pArray->GetAt(i); pUnit != nullptr && !pUnit->IsCarried())
                    return pUnit;
            if (nKind == UNIT_KIND_OWN)
                break;
        }
        return nullptr;
    }
    // A high-explosive round fired from this copy at the point, as a
    // battery's step sends it: the record its session sends.
    bool Fire(float fX, float fY, std::vector<SSent>& sent)
    {
        CKDRDatabase* pDatabase = m_pDoc->GetDatabase();
        const CIFAmmo* pAmmo = nullptr;
        int nAmmo = 0;
        for (; (pAmmo = pDatabase->GetIFAmmo(nAmmo)) != nullptr; ++nAmmo)
            if ((pAmmo->m_nMunitionType & MUNITION_HE) != 0)
                break;
        if (pAmmo == nullptr)
            return false;
        CFireMission round;
        round.m_fX = fX;
        round.m_fY = fY;
        round.m_nMunitionIndex = nAmmo;
        round.m_nMunitionType = pAmmo->m_nMunitionType;
        round.m_tImpactTime = CTime(1000);
        sent.clear();
        CNetUpdateFireMission record;
        return record.Send(&round, kUnset, kUnset, kUnset, 0) > 0 && sent.size() == 1;
    }
    // The record taken through the session, the round landed by its own
    // steps; what the Spot Report Log then holds.
    std::vector<std::string> Land(const SSent& record)
    {
        CFireMissionArray* pRounds = m_pDoc->GetFireMissions();
        const int nBefore = pRounds->GetSize();
        m_app.m_pSession->DispatchMessage(record.dwType, record.payload.data(), static_cast<int>(record.payload.size()));
        EXPECT_EQ(pRounds->GetSize(), nBefore + 1) << "the round is in flight";
        CFireMission* pRound = pRounds->GetAt(pRounds->GetSize() - 1);
        BOOL bSplashed = FALSE;
        for (int nStep = 0; nStep < 100 && !bSplashed; ++nStep)
            pRound->AdvanceInFlight(0, 0, 0, m_pDoc->GetDatabase(), m_pUnits, CTime(2000), bSplashed);
        EXPECT_TRUE(bSplashed) << "the round landed";
        m_app.ShowPendingSpotReport();
        std::vector<std::string> log;
        for (int i = 0; i < m_app.m_pSpotReports->GetSize(); ++i)
            log.push_back(m_app.m_pSpotReports->GetAt(i)->m_strText.GetString());
        return log;
    }
};

bool Tells(const std::vector<std::string>& log, const char* text)
{
    for (const std::string& line : log)
        if (line == text)
            return true;
    return false;
}

// The record as the enemy player's copy would send it, the round aimed
// at a corner of the map where no unit stands: a hit on an own unit would
// be reported first, and the impact then not within the same second.
SSent FromTheEnemy(SSent record)
{
    record.payload[kSideWordAt] = 1;
    record.payload[kSideWordAt + 1] = 0;
    const float fCorner = 40.0f;
    record_bytes::PutFloat(record.payload.data(), kAimXAt, fCorner);
    record_bytes::PutFloat(record.payload.data(), kAimYAt, fCorner);
    return record;
}
}  // namespace

TEST(TeamRoundsDemo, ARoundOfEitherTeamCopyIsTheOwnSidesRoundOnTheOther)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    // The captain fires near his own first unit on the map.
    std::vector<SSent> captainSent;
    SSent captainRound;
    {
        CRoundsCopy captain("team-rounds-captain", true, captainSent);
        ASSERT_TRUE(captain.IsOpen());
        const CUnit* pTarget = captain.UnitOfTheSide(UNIT_KIND_OWN);
        ASSERT_NE(pTarget, nullptr);
        ASSERT_TRUE(captain.Fire(pTarget->m_fX, pTarget->m_fY, captainSent));
        captainRound = captainSent.front();
    }
    ASSERT_EQ(captainRound.payload[kSideWordAt], 0) << "the friendly side's word";

    // On the team-mate's copy it lands among the side's units, which that
    // copy holds as its team-mates'; the team-mate fires back near them.
    std::vector<SSent> mateSent;
    SSent mateRound;
    {
        CRoundsCopy mate("team-rounds-mate", false, mateSent);
        ASSERT_TRUE(mate.IsOpen());
        ASSERT_NE(mate.UnitOfTheSide(UNIT_KIND_NEUTRAL), nullptr);
        const std::vector<std::string> log = mate.Land(captainRound);
        EXPECT_FALSE(Tells(log, kEnemyImpact)) << "the captain's round on the team-mate's copy";
        const CUnit* pTarget = mate.UnitOfTheSide(UNIT_KIND_NEUTRAL);
        ASSERT_TRUE(mate.Fire(pTarget->m_fX, pTarget->m_fY, mateSent));
        mateRound = mateSent.front();
    }

    struct
    {
        const char* what;
        bool bCaptain;
        SSent record;
        bool bEnemy;
    } cases[] = {
        {"the team-mate's round on the captain's copy", true, mateRound, false},
        {"the enemy's round on the captain's copy", true, FromTheEnemy(mateRound), true},
        {"the enemy's round on the team-mate's copy", false, FromTheEnemy(captainRound), true},
    };
    for (auto& c : cases)
    {
        std::vector<SSent> sent;
        CRoundsCopy copy(c.bCaptain ? "team-rounds-captain-2" : "team-rounds-mate-2", c.bCaptain, sent);
        ASSERT_TRUE(copy.IsOpen());
        EXPECT_EQ(Tells(copy.Land(c.record), kEnemyImpact), c.bEnemy) << c.what;
    }
}
