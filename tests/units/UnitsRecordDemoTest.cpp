// The units record of both demo sides, captured and packed pass after pass
// while the demo's units move, work, ride and are destroyed, against the
// record written the plain way: each unit's element field by field from
// the unit's own questions and the map's plain search, in the layout the
// peer reads.
#include "UnitMoveTestSupport.h"

#include "../../tools/demo_obstacles.h"
#include "../../tools/demo_units.h"
#include "battlefield/ObstacleArray.h"
#include "database/VCapKinds.h"
#include "hierarchy/GlobalMap.h"
#include "net/NetUpdate.h"
#include "platform/core/Random.h"
#include "units/KDRUnits.h"
#include "units/UnitArray.h"
#include "units/UnitCapsRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

// Appends the low 16 bits of value, low byte first; 0x1234 goes out as 0x34 then 0x12, and -1 as
// 0xFF 0xFF, with higher bits dropped.
void Word(Bytes& out, int value)
{
    out.push_back(static_cast<BYTE>(value & 0xFF));
    out.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
}

// Writes all 32 bits, least significant byte first, so 0x11223344 goes out as 44 33 22 11.
void Long(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>((value >> (8 * i)) & 0xFF));
}

void Float(Bytes& out, float value)
{
    // The float's bit pattern is copied into an integer and sent as it is stored, not converted to
    // a whole number, so 1.5f and 1.0f differ in the record.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Long(out, bits);
}

// One unit's element, every question asked afresh of the unit.
void PlainElement(Bytes& out, const CUnit& unit, int nIndex, int nKind, const CGlobalMap& map)
{
    // Without an entry for this index and kind, the element names the unit by its current index,
    // group 0 and the given kind.
    const CGlobalIndex* pEntry = map.FindByCurrent(nIndex, 0, nKind);
    Long(out, 0);
    Word(out, pEntry != nullptr ? pEntry->m_nFirstIndex : nIndex);
    Word(out, pEntry != nullptr ? pEntry->m_nFirstGroup : 0);
    Word(out, pEntry != nullptr ? pEntry->m_nFirstKind : nKind);
    const CUCapDismount* pDismount = DismountOf(unit);
    const bool bAssigned = pDismount != nullptr && pDismount->m_nCarrierUnit != kUnset;
    // A unit assigned to a carrier and not dismounted ends here after a flag word of 1: twelve
    // bytes in all, with no position.
    if (bAssigned && !pDismount->m_bDismounted)
    {
        Word(out, 1);
        return;
    }
    Word(out, 0);
    Float(out, unit.m_fX);
    Float(out, unit.m_fY);
    Float(out, unit.m_fHeading);
    // A destroyed unit ends after its position: 4 + 6 + 2 + 12 + 2 = 26 bytes.
    if (unit.m_bDestroyed)
    {
        Word(out, 1);
        return;
    }
    Word(out, 0);
    // Keeps suppression inside a signed 16-bit word; 40000 is written as 32767 and a negative
    // value as 0.
    Word(out, std::clamp(unit.m_nSuppression, 0, 0x7FFF));
    Word(out, unit.m_bDefilade ? 1 : 0);
    Word(out, unit.m_bDugIn ? 1 : 0);
    // The flag is only set when the area order is on and the radius and both coordinates are all
    // positive.
    Word(out,
         unit.m_bSuppressArea && unit.m_fSuppressRadius > 0.0f && unit.m_fSuppressX > 0.0f && unit.m_fSuppressY > 0.0f
             ? 1
             : 0);
    Word(out, unit.m_bSprint ? 1 : 0);
    // A stop counts here only when the unit reports it as stopped by order.
    Word(out, unit.m_bStopped && unit.IsStoppedByOrder() ? 1 : 0);
    Word(out, unit.m_bHoldFire ? 1 : 0);
    Long(out, static_cast<std::uint32_t>(unit.m_nDefiladeTime));
    Word(out, unit.m_bMaxRange ? 1 : 0);
    Word(out, 0);
    // The range is sent only while the max-range flag is set; otherwise 0.
    Long(out, static_cast<std::uint32_t>(unit.m_bMaxRange ? unit.m_nMaxRange : 0));
    Long(out, 0);
    const DWORD dwMask = unit.GetCapabilityMask();
    // Emplacement is only asked of units whose mask carries VCAP_EMPLACE.
    Word(out, (dwMask & VCAP_EMPLACE) != 0 && unit.IsEmplaced(FALSE) ? 1 : 0);
    int nHeight = 0;
    // Only fixed or rotary wing units are asked for a height; the altitude is discarded, and every
    // other unit sends 0.
    if ((dwMask & (VCAP_FIXED_WING | VCAP_ROTARY_WING)) != 0)
    {
        int nAltitude = 0;
        unit.GetFlightValues(nHeight, nAltitude);
    }
    Word(out, std::clamp(nHeight, 0, 0x7FFF));
    Word(out, (dwMask & VCAP_MINE_LAYER) != 0 && unit.IsLayingMines() ? 1 : 0);
    Word(out, (dwMask & (VCAP_BREACHER | VCAP_ENGINEER)) != 0 && unit.IsBreaching() ? 1 : 0);
    Word(out, unit.HasDismounted() ? 1 : 0);
    Word(out, unit.HasPassengers() ? 1 : 0);
    Long(out, 0);
}

Bytes PlainRecord(const CUnitArray& array, int nKind, const CGlobalMap& map)
{
    Bytes out;
    // The count covers only non-null slots, while each element keeps its slot number, so null
    // slots leave gaps in the indices.
    int nUnits = 0;
    for (int i = 0; i < array.GetSize(); ++i)
        nUnits += array.GetAt(i) != nullptr ? 1 : 0;
    Word(out, nUnits);
    for (int i = 0; i < array.GetSize(); ++i)
    {
        if (const CUnit* pUnit = array.GetAt(i))
            PlainElement(out, *pUnit, i, nKind, map);
    }
    return out;
}

// What the record machinery sends for the side.
Bytes SentRecord(CNetUpdateUnits& record, CUnitArray& array, int nKind, CGlobalMap& map)
{
    // The same record object is reused on every pass. The packed bytes are copied out before the
    // next capture.
    record.Capture(&array, 0, 0, nKind, &map);
    int nSize = 0;
    const BYTE* pData = record.Pack(nSize);
    return Bytes(pData, pData + nSize);
}

struct STally
{
    int nCarried = 0;
    int nOut = 0;
    int nFull = 0;
    int nWorking = 0;  // breaching, laying mines or emplaced
};

void Count(const CUnitArray& array, STally& tally)
{
    for (int i = 0; i < array.GetSize(); ++i)
    {
        const CUnit* pUnit = array.GetAt(i);
        if (pUnit == nullptr)
            continue;
        // Carried comes before destroyed, so each unit falls into exactly one of the three element
        // lengths. Working is counted on its own.
        if (pUnit->IsCarried())
            ++tally.nCarried;
        else if (pUnit->m_bDestroyed)
            ++tally.nOut;
        else
            ++tally.nFull;
        if (pUnit->IsBreaching() || pUnit->IsLayingMines() || pUnit->IsEmplaced(FALSE))
            ++tally.nWorking;
    }
}
}  // namespace

TEST(UnitsRecordDemo, TheRecordOfEveryPassIsTheOneWrittenThePlainWay)
{
    // A fixed seed makes the 700 passes play out the same way on every run.
    SRand(71);
    CUnitTestDatabase db;
    db.LoadDemo(true);
    CKDRGameMap map;
    demo_units::LoadDemoGround(map);
    CString errorText;
    CUnitArray friendly;
    CUnitArray enemy;
    ASSERT_TRUE(demo_units::BuildFriendlyUnits(friendly, *db.Db(), map, errorText)) << errorText.GetString();
    ASSERT_TRUE(demo_units::BuildEnemyUnits(enemy, *db.Db(), map, errorText)) << errorText.GetString();
    CKDRObstacles obstacles;
    movetest::TakeObstacles(obstacles, 0, *demo_obstacles::BuildFriendlyObstacles());
    movetest::TakeObstacles(obstacles, 1, *demo_obstacles::BuildEnemyObstacles());
    movetest::CTestMission mission(&obstacles, &map);
    // The friendly side as first loaded; the enemy's first places lie
    // elsewhere than its current ones, as after a hand-over.
    CGlobalMap globalMap;
    globalMap.AddUnits(friendly.GetSize(), 0, UNIT_KIND_OWN, 0, UNIT_KIND_OWN);
    for (int i = 0; i < enemy.GetSize(); ++i)
        globalMap.Add(new CGlobalIndex(enemy.GetSize() - 1 - i, 3, UNIT_KIND_OPPOSING, i, 0, UNIT_KIND_OPPOSING));

    CTestShell& app = db.App().App();
    // The clock runs by hand from 500000 and moves 1000 per pass, so movement does not depend on
    // wall time.
    SetManualTime(500000);
    const DWORD dwTick = app.StartClock();
    friendly.PrepareUnits(dwTick, &map, db.Db());
    enemy.PrepareUnits(dwTick, &map, db.Db());
    CKDRUnits units;
    BOOL bChanged = FALSE;
    CNetUpdateUnits friendlyRecord;
    CNetUpdateUnits enemyRecord;
    STally tally;
    for (int nPass = 0; nPass < 700; ++nPass)
    {
        AdvanceManualTime(1000);
        units.MoveUnitArray(0, 0, &friendly, &map, db.Db(), &obstacles, nullptr, kUnset, bChanged);
        units.MoveUnitArray(0, 1, &enemy, &map, db.Db(), &obstacles, nullptr, kUnset, bChanged);
        // Now and then a unit of each side is lost.
        if (nPass % 90 == 45)
        {
            for (CUnitArray* pSide : {&friendly, &enemy})
            {
                // Steps seven slots at a time. With 10 units the losses fall on slots 0, 7, 4, 1,
                // and so on.
                const int nUnit = (nPass / 90 * 7) % pSide->GetSize();
                CUnit* pUnit = pSide->GetAt(nUnit);
                // Already destroyed or carried units are left alone, so a slot hit twice loses
                // nothing more.
                if (pUnit != nullptr && !pUnit->m_bDestroyed && !pUnit->IsCarried())
                    pUnit->Destroy(nUnit, 0, nullptr, db.Db());
            }
        }
        // The assertion ends the test at the first pass whose bytes differ and names the side and
        // the pass.
        ASSERT_EQ(SentRecord(friendlyRecord, friendly, UNIT_KIND_OWN, globalMap),
                  PlainRecord(friendly, UNIT_KIND_OWN, globalMap))
            << "friendly, pass " << nPass;
        ASSERT_EQ(SentRecord(enemyRecord, enemy, UNIT_KIND_OPPOSING, globalMap),
                  PlainRecord(enemy, UNIT_KIND_OPPOSING, globalMap))
            << "enemy, pass " << nPass;
        // The tallies add up over every pass and both sides. They only show which element forms
        // were exercised.
        Count(friendly, tally);
        Count(enemy, tally);
    }
    // Every length of element went.
    EXPECT_GT(tally.nCarried, 0);
    EXPECT_GT(tally.nOut, 0);
    EXPECT_GT(tally.nFull, 0);
    EXPECT_GT(tally.nWorking, 0);
    UseRealTime();
}
