// The state-update records laid out byte by byte: each kind unpacks from a
// hand-built payload and packs back to the same bytes, and every payload
// that is not wholly valid is refused.

#include "net/NetUpdate.h"

#include "battlefield/Breach.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/KDRObstacles.h"
#include "battlefield/Obstacle.h"
#include "battlefield/ObstacleArray.h"
#include "hierarchy/GlobalMap.h"
#include "orders/NodeArray.h"
#include "platform/core/File.h"
#include "units/Unit.h"

#include "support/NetLogCapture.h"
#include "support/SavedForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

void Word(Bytes& b, int v)
{
    b.push_back(static_cast<BYTE>(v & 0xFF));
    b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}

void Long(Bytes& b, long long v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<BYTE>((v >> (8 * i)) & 0xFF));
}

void Float(Bytes& b, float f)
{
    unsigned int d = 0;
    std::memcpy(&d, &f, sizeof d);
    Long(b, d);
}

Bytes CarriedUnit(int nIndex)
{
    Bytes b;
    Long(b, 0);
    Word(b, nIndex);
    Word(b, 0);
    Word(b, 1);
    Word(b, 1);  // carried
    return b;
}

Bytes DestroyedUnit(int nIndex, float x, float y)
{
    Bytes b;
    Long(b, 0);
    Word(b, nIndex);
    Word(b, 0);
    Word(b, 1);
    Word(b, 0);
    Float(b, x);
    Float(b, y);
    Float(b, 1.5f);
    Word(b, 1);  // out of play
    return b;
}

Bytes FullUnit(int nIndex, float x, float y)
{
    Bytes b;
    Long(b, 0);
    Word(b, nIndex);
    Word(b, 0);
    Word(b, 1);
    Word(b, 0);
    Float(b, x);
    Float(b, y);
    Float(b, 0.25f);
    Word(b, 0);
    Word(b, 40);   // state
    Word(b, 1);    // A
    Word(b, 0);    // B
    Word(b, 1);    // C
    Word(b, 0);    // D
    Word(b, 1);    // stopped
    Word(b, 1);    // E
    Long(b, 12);   // 40
    Word(b, 1);    // F
    Word(b, 0);    // 46: padding
    Long(b, 250);  // 48
    Long(b, 0);    // 52
    Word(b, 1);    // 56
    Word(b, 30);   // 58
    Word(b, 1);    // 60 mine layer
    Word(b, 0);    // 62
    Word(b, 1);    // 64
    Word(b, 0);    // 66
    Long(b, 0);    // 68
    return b;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes UnitsRecord()
{
    Bytes b;
    Word(b, 3);
    return Join({b, CarriedUnit(4), DestroyedUnit(5, 100.0f, 200.0f), FullUnit(6, 300.0f, 400.0f)});
}

Bytes HolesRecord()
{
    Bytes b;
    Word(b, 2);
    for (int i = 0; i < 2; ++i)
    {
        Long(b, 0x80);
        Word(b, i);
        Word(b, 1);
        Float(b, 10.0f * i);
        Float(b, 20.0f);
        Float(b, 0.5f);
    }
    return b;
}

Bytes ObstaclesRecord()
{
    Bytes b;
    Word(b, 1);
    Long(b, 0x40);
    Word(b, 3);
    Word(b, 1);
    Float(b, 1500.0f);
    Float(b, 900.0f);
    Long(b, 7);
    Long(b, 600);
    Long(b, 3200);  // attitude
    return b;
}

Bytes DestroyedRecord()
{
    Bytes b;
    Long(b, 0x400);
    Word(b, 2);
    Word(b, 0);
    Word(b, 1);
    Word(b, 0);
    return b;
}

Bytes ShotRecord(int nKill = 60, int nSuppressRounds = 3, int nRounds = 2)
{
    Bytes b;
    Long(b, 0x800);
    for (int v : {2, 0, 1, 5, 0, 0, 0, nKill, nSuppressRounds, nRounds})
        Word(b, v);
    return b;
}

Bytes BreachRecord(int nOwner = 3, int nOwnerKind = 1, int nBreach = 0)
{
    Bytes b;
    Long(b, 0x1000);
    Long(b, 1);
    Word(b, nOwner);
    Word(b, nOwnerKind);
    Word(b, nBreach);
    Word(b, 0);
    Long(b, 100);
    Long(b, 110);
    Long(b, 200);
    Float(b, 260.0f);
    Long(b, 8);
    return b;
}

Bytes FireMissionRecord(const char* text)
{
    Bytes b;
    Long(b, 0x2000);
    Float(b, 1200.0f);
    Float(b, 800.0f);
    Word(b, 1);
    Word(b, 2);
    Word(b, 3200);
    Word(b, 1);
    Long(b, 1000000);
    const int nText = static_cast<int>(std::strlen(text)) + 1;
    Word(b, nText);
    b.insert(b.end(), text, text + nText);
    return b;
}

Bytes DocumentRecord()
{
    Bytes b;
    Long(b, 9);
    Long(b, 0);
    Long(b, 1500);
    Long(b, 700);
    for (int v : {50, 120, 3, 0, 0})
        Word(b, v);
    Word(b, 0);  // 26: padding
    Long(b, 0);
    Word(b, 1);
    Word(b, 0);
    return b;
}

struct CKindCase
{
    const char* name;
    std::function<std::unique_ptr<CNetUpdate>()> make;
    Bytes bytes;
};

std::vector<CKindCase> KindCases()
{
    return {
        {"units", [] { return std::make_unique<CNetUpdateUnits>(); }, UnitsRecord()},
        {"holes", [] { return std::make_unique<CNetUpdateHoles>(); }, HolesRecord()},
        {"obstacles", [] { return std::make_unique<CNetUpdateObstacles>(); }, ObstaclesRecord()},
        {"destroyed", [] { return std::make_unique<CNetUpdateUnitDestroyed>(); }, DestroyedRecord()},
        {"shot", [] { return std::make_unique<CNetUpdateShot>(); }, ShotRecord()},
        {"breach", [] { return std::make_unique<CNetUpdateBreach>(); }, BreachRecord()},
        {"fire mission", [] { return std::make_unique<CNetUpdateFireMission>(); }, FireMissionRecord("Howitzer")},
        {"fire mission, empty text", [] { return std::make_unique<CNetUpdateFireMission>(); },
         FireMissionRecord("")},
        {"document", [] { return std::make_unique<CNetUpdateDocument>(); }, DocumentRecord()},
    };
}

Bytes Packed(CNetUpdate& record)
{
    int nSize = 0;
    const BYTE* p = record.Pack(nSize);
    return Bytes(p, p + nSize);
}
}  // namespace

TEST(NetUpdate, EachKindUnpacksAndPacksBackToTheSameBytes)
{
    for (const CKindCase& c : KindCases())
    {
        auto pRecord = c.make();
        ASSERT_TRUE(pRecord->Unpack(c.bytes.data(), static_cast<int>(c.bytes.size()))) << c.name;
        EXPECT_EQ(Packed(*pRecord), c.bytes) << c.name;
    }
}

TEST(NetUpdate, APayloadCutShortLongerOrMistaggedIsRefused)
{
    for (const CKindCase& c : KindCases())
    {
        auto pRecord = c.make();
        // Every length but the right one.
        for (size_t n = 0; n < c.bytes.size(); ++n)
            EXPECT_FALSE(pRecord->Unpack(c.bytes.data(), static_cast<int>(n))) << c.name << " cut to " << n;
        Bytes longer = c.bytes;
        longer.push_back(0);
        EXPECT_FALSE(pRecord->Unpack(longer.data(), static_cast<int>(longer.size()))) << c.name << " longer";
        EXPECT_FALSE(pRecord->Unpack(nullptr, static_cast<int>(c.bytes.size()))) << c.name;
    }
    // A tag that is not the record's own drops it: the fixed records'
    // first long, an element's tag, a unit element's leading 0.
    struct CTagCase
    {
        const char* name;
        std::function<std::unique_ptr<CNetUpdate>()> make;
        Bytes bytes;
        size_t nTagOffset;
    } tags[] = {
        {"shot", [] { return std::make_unique<CNetUpdateShot>(); }, ShotRecord(), 0},
        {"destroyed", [] { return std::make_unique<CNetUpdateUnitDestroyed>(); }, DestroyedRecord(), 0},
        {"second hole", [] { return std::make_unique<CNetUpdateHoles>(); }, HolesRecord(), 22},
        {"unit element", [] { return std::make_unique<CNetUpdateUnits>(); }, UnitsRecord(), 2},
    };
    for (CTagCase& c : tags)
    {
        c.bytes[c.nTagOffset] ^= 0x01;
        EXPECT_FALSE(c.make()->Unpack(c.bytes.data(), static_cast<int>(c.bytes.size()))) << c.name;
    }
}

// A shot's chance is a percentage and its counts are rounds fired: a value
// outside them makes no shot, whatever the sign of its 16-bit word.
TEST(NetUpdate, AShotWithAChanceOrCountNoUnitFiresIsRefused)
{
    const struct
    {
        int nKill;
        int nSuppressRounds;
        int nRounds;
        bool bTaken;
    } cases[] = {
        {0, 0, 0, true},   {100, 32767, 32767, true}, {30000, 3, 2, false}, {101, 3, 2, false},
        {-1, 3, 2, false}, {60, -3, 2, false},        {60, 3, -2, false},
    };
    for (const auto& c : cases)
    {
        CNetLogCapture log;
        const Bytes bytes = ShotRecord(c.nKill, c.nSuppressRounds, c.nRounds);
        CNetUpdateShot shot;
        EXPECT_EQ(shot.Unpack(bytes.data(), static_cast<int>(bytes.size())) == TRUE, c.bTaken)
            << c.nKill << "% " << c.nSuppressRounds << " " << c.nRounds;
    }
}

TEST(NetUpdate, UnitElementsUnpackAtTheirOwnLengthsAndStayAligned)
{
    const Bytes bytes = UnitsRecord();
    ASSERT_EQ(bytes.size(), 2u + 12u + 26u + 72u);
    CNetUpdateUnits record;
    ASSERT_TRUE(record.Unpack(bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_EQ(record.m_nCount, 3);
    EXPECT_EQ(record.m_elements[0].m_nFirstIndex, 4);
    EXPECT_EQ(record.m_elements[0].GetLength(), 12);
    EXPECT_EQ(record.m_elements[1].m_nFirstIndex, 5);
    EXPECT_EQ(record.m_elements[1].m_fY, 200.0f);
    EXPECT_EQ(record.m_elements[1].GetLength(), 26);
    const CNetUpdateUnit& full = record.m_elements[2];
    EXPECT_EQ(full.m_nFirstIndex, 6);
    EXPECT_EQ(full.m_fX, 300.0f);
    EXPECT_EQ(full.m_wState, 40);
    EXPECT_EQ(full.m_nValue48, 250);
    EXPECT_EQ(full.m_wMineLayer, 1);
    EXPECT_EQ(full.m_wDismounted, 1);
    // A count that claims more elements than the bytes can hold.
    Bytes lying = bytes;
    lying[0] = 0xFF;
    lying[1] = 0x7F;
    EXPECT_FALSE(record.Unpack(lying.data(), static_cast<int>(lying.size())));
    EXPECT_EQ(record.m_nCount, 0);
}

// The whole-element copies against the field-by-field reading and writing
// of the layout, over random elements of every length, short buffers,
// stray tags, and coordinates that are not sane.
TEST(NetUpdate, AUnitElementCopiedPacksAndUnpacksAsFieldByField)
{
    std::mt19937 rng(56);
    auto word = [&] { return static_cast<WORD>(rng() & 0xFFFF); };
    auto oneOf = [&](std::initializer_list<WORD> values) { return values.begin()[rng() % values.size()]; };
    auto coordinate = [&]
    {
        switch (rng() % 8)
        {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return -std::numeric_limits<float>::infinity();
        case 2: return 2.0e7f;
        default: return static_cast<float>(static_cast<int>(rng() % 200000) - 100000) / 8.0f;
        }
    };
    for (int nCase = 0; nCase < 4000; ++nCase)
    {
        CNetUpdateUnit e;
        e.m_nFirstIndex = static_cast<short>(word());
        e.m_nFirstGroup = static_cast<short>(word());
        e.m_nFirstKind = static_cast<short>(word());
        e.m_wCarried = oneOf({0, 0, 0, 1, 2, 0xFFFF});
        e.m_fX = coordinate();
        e.m_fY = coordinate();
        e.m_fHeading = coordinate();
        e.m_wOut = oneOf({0, 0, 0, 1, 3});
        e.m_wState = word();
        for (WORD& w : e.m_awFlag)
            w = word();
        e.m_wStopped = word();
        e.m_wFlagE = word();
        e.m_nValue40 = static_cast<LONG>(rng());
        e.m_wFlagF = word();
        e.m_nValue48 = static_cast<LONG>(rng());
        e.m_nIdentity = static_cast<LONG>(rng());
        e.m_wEmplaced = word();
        e.m_wHeight = word();
        e.m_wMineLayer = word();
        e.m_wBreaching = word();
        e.m_wDismounted = word();
        e.m_wCarrierLoaded = word();
        Bytes copied(80, 0xA5);
        Bytes byFields(80, 0x5A);
        const int nLength = e.PackInto(copied.data());
        ASSERT_EQ(e.PackIntoByFields(byFields.data()), nLength) << nCase;
        ASSERT_TRUE(std::equal(copied.begin(), copied.begin() + nLength, byFields.begin())) << nCase;

        // Read back from the bytes, now and then spoilt or cut short, into
        // elements holding something else.
        Bytes bytes(copied.begin(), copied.begin() + nLength);
        bytes.resize(NETUPDATE_UNIT_FULL_BYTES + 4, static_cast<BYTE>(rng()));
        if (rng() % 4 == 0)
            bytes[rng() % bytes.size()] ^= static_cast<BYTE>(1 + rng() % 255);
        const int nLeft = static_cast<int>(rng() % (bytes.size() + 1));
        CNetUpdateUnit read = e;
        CNetUpdateUnit readByFields;
        readByFields.m_wState = 7;
        const int nRead = read.UnpackFrom(bytes.data(), nLeft);
        ASSERT_EQ(readByFields.UnpackFromByFields(bytes.data(), nLeft), nRead) << nCase;
        const SNetUnitFields& got = read;
        const SNetUnitFields& want = readByFields;
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << nCase;
    }
}

TEST(NetUpdate, AnEmptySideIsACountOfZero)
{
    CNetUpdateHoles holes;
    EXPECT_EQ(Packed(holes), (Bytes{0, 0}));
    const Bytes empty{0, 0};
    EXPECT_TRUE(holes.Unpack(empty.data(), 2));
    EXPECT_TRUE(holes.m_elements.empty());
    // The receiver changes nothing: no target is even needed.
    EXPECT_EQ(holes.Apply(nullptr, nullptr), 0);
}

TEST(NetUpdate, AnEmptyFireMissionTextGoesAsOneZero)
{
    CNetUpdateFireMission record;
    record.m_fX = 1200.0f;
    record.m_fY = 800.0f;
    const Bytes packed = Packed(record);
    ASSERT_EQ(packed.size(), 27u);
    EXPECT_EQ(packed[24], 1);
    EXPECT_EQ(packed[25], 0);
    EXPECT_EQ(packed[26], 0);
    CNetUpdateFireMission back;
    ASSERT_TRUE(back.Unpack(packed.data(), static_cast<int>(packed.size())));
    EXPECT_TRUE(back.m_strFiringSound.IsEmpty());
    // A text whose terminating zero is missing is refused.
    Bytes unterminated = FireMissionRecord("Gun");
    unterminated.back() = 'x';
    EXPECT_FALSE(back.Unpack(unterminated.data(), static_cast<int>(unterminated.size())));
}

// The receiver's kept units, with its map of the other side: units 0 to 6
// of group 0, kind 1.
struct SKeptUnits
{
    SKeptUnits() { map.AddUnits(7, 0, 1, 0, 1); }
    // Unpacks the record's bytes and keeps them.
    void Store(const Bytes& bytes)
    {
        ASSERT_TRUE(record.Unpack(bytes.data(), static_cast<int>(bytes.size())));
        array.Store(record, &map);
    }
    CGlobalMap map;
    CNetUpdateArray array;
    CNetUpdateUnits record;
};

TEST(NetUpdate, FindRecordComparesTheGroupOnlyForKindsOtherThanZero)
{
    SKeptUnits kept;
    CNetUpdateArray& array = kept.array;
    CNetUpdateUnits& record = kept.record;
    CGlobalMap& map = kept.map;
    kept.Store(UnitsRecord());
    EXPECT_NE(array.FindRecord(6, 0, 1), nullptr);
    EXPECT_EQ(array.FindRecord(6, 3, 1), nullptr);
    EXPECT_EQ(array.FindRecord(7, 0, 1), nullptr);
    // A newer record of the same unit replaces the older one.
    record.m_elements[2].m_fX = 999.0f;
    array.Store(record, &map);
    EXPECT_EQ(array.Kept().m_nCount, 3);
    EXPECT_EQ(array.FindRecord(6, 0, 1)->m_fX, 999.0f);
}

// The kept list takes a record that names its units one for one whole;
// a record of some of them afterwards still lands on the right units, and
// the one taken whole reads back as sent after a fresh unpack.
TEST(NetUpdate, KeptUnitsFollowWholeAndPartialRecords)
{
    SKeptUnits kept;
    CNetUpdateArray& array = kept.array;
    CNetUpdateUnits& record = kept.record;
    CGlobalMap& map = kept.map;
    kept.Store(UnitsRecord());
    Bytes moved;
    Word(moved, 3);
    moved = Join({moved, CarriedUnit(4), DestroyedUnit(5, 110.0f, 210.0f), FullUnit(6, 310.0f, 410.0f)});
    ASSERT_TRUE(record.Unpack(moved.data(), static_cast<int>(moved.size())));
    array.Store(record, &map);
    ASSERT_EQ(array.Kept().m_nCount, 3);
    EXPECT_EQ(array.FindRecord(5, 0, 1)->m_fX, 110.0f);
    EXPECT_EQ(array.FindRecord(6, 0, 1)->m_fY, 410.0f);
    EXPECT_EQ(array.FindRecord(4, 0, 1)->m_wCarried, 1);
    // Only the full unit, at another place in the record.
    Bytes one;
    Word(one, 1);
    one = Join({one, FullUnit(6, 320.0f, 420.0f)});
    ASSERT_TRUE(record.Unpack(one.data(), static_cast<int>(one.size())));
    array.Store(record, &map);
    ASSERT_EQ(array.Kept().m_nCount, 3);
    EXPECT_EQ(array.FindRecord(6, 0, 1)->m_fX, 320.0f);
    EXPECT_EQ(array.FindRecord(5, 0, 1)->m_fX, 110.0f);
    EXPECT_EQ(array.FindRecord(4, 0, 1)->m_wCarried, 1);
    int nSize = 0;
    const BYTE* p = array.Kept().Pack(nSize);
    Bytes expected;
    Word(expected, 3);
    expected = Join({expected, CarriedUnit(4), DestroyedUnit(5, 110.0f, 210.0f), FullUnit(6, 320.0f, 420.0f)});
    EXPECT_EQ(Bytes(p, p + nSize), expected);
}

// Elements naming no unit of the other side are dropped: a stream of
// made-up identities leaves the kept list as it was.
TEST(NetUpdate, KeptUnitsAreOnlyTheOtherSidesUnitsTheMapHolds)
{
    CNetLogCapture log;
    SKeptUnits kept;
    CNetUpdateArray& array = kept.array;
    CNetUpdateUnits& record = kept.record;
    const Bytes first = UnitsRecord();
    kept.Store(first);
    ASSERT_EQ(array.Kept().m_nCount, 3);
    for (int nRound = 0; nRound < 50; ++nRound)
    {
        Bytes made;
        Word(made, 3);
        made = Join({made, FullUnit(100 + nRound, 1.0f, 1.0f), FullUnit(6, 330.0f, 430.0f),
                     FullUnit(7 + nRound, 2.0f, 2.0f)});
        kept.Store(made);
    }
    EXPECT_EQ(array.Kept().m_nCount, 3);
    EXPECT_EQ(array.FindRecord(6, 0, 1)->m_fX, 330.0f);
    EXPECT_EQ(array.FindRecord(100, 0, 1), nullptr);
    // Without a map nothing new is kept.
    CNetUpdateArray blind;
    ASSERT_TRUE(record.Unpack(first.data(), static_cast<int>(first.size())));
    blind.Store(record, nullptr);
    EXPECT_EQ(blind.Kept().m_nCount, 0);
}

TEST(NetUpdate, ABreachBeyondTheOwnersListAppendsOneLane)
{
    CKDRGameMap map;
    auto* pGround = new CElevationMap;
    pGround->SetGeometry(400, 400, 0, 0, 1);
    map.SetElevationMap(pGround);
    CKDRObstacles obstacles;
    int nIndex = 0;
    int nSide = 0;
    ASSERT_EQ(obstacles.PlaceObstacle(50.0f, 50.0f, 5, 200.0f, 200.0f, 0.0f, 0, &map, nIndex, nSide), 1);
    obstacles.ResetIndexMap();
    CObstacle* pObstacle = obstacles.GetSideArray(0)->GetAt(0);
    ASSERT_NE(pObstacle, nullptr);
    const Bytes beyond = BreachRecord(0, 0, 5);
    EXPECT_EQ(obstacles.ApplyBreachRecord(beyond.data(), static_cast<int>(beyond.size()), nullptr), 1);
    ASSERT_EQ(pObstacle->m_lanes.GetSize(), 1);
    const CBreach* pLane = pObstacle->m_lanes.GetAt(0);
    EXPECT_EQ(pLane->m_fX1, 100.0f);
    EXPECT_EQ(pLane->m_fY2, 260.0f);
    EXPECT_EQ(pLane->m_fWidth, 8.0f);
    // atan2(10, 60) radians in mils.
    EXPECT_NEAR(pLane->m_fDirection, 168.2, 0.1);
    // The lane now there is updated, not added again.
    const Bytes again = BreachRecord(0, 0, 0);
    EXPECT_EQ(obstacles.ApplyBreachRecord(again.data(), static_cast<int>(again.size()), nullptr), 1);
    EXPECT_EQ(pObstacle->m_lanes.GetSize(), 1);
    // An owner the map does not know changes nothing.
    const Bytes unknown = BreachRecord(9, 0, 0);
    EXPECT_EQ(obstacles.ApplyBreachRecord(unknown.data(), static_cast<int>(unknown.size()), nullptr), 0);
}

namespace
{
void Text(Bytes& b, const char* text)
{
    b.push_back(static_cast<BYTE>(std::strlen(text)));
    for (const char* p = text; *p != 0; ++p)
        b.push_back(static_cast<BYTE>(*p));
}

// A hand-over of objects of that kind from "Ann" to player 1: the platoon
// "1st" whole, and the objects first named (3, 0, 0) and (5, 0, 0); for
// units, no records of them follow.
Bytes HandOverBlock(int nKindWord)
{
    Bytes b;
    Text(b, "Ann");
    Word(b, 1);  // names
    Text(b, "1st");
    Word(b, 3);  // words: player, kind, blocks to follow
    Word(b, 1);
    Word(b, nKindWord);
    Word(b, 0);
    Word(b, 2);       // entries
    Word(b, 0xFFFF);  // a new class: schema, name
    Word(b, 1);
    Word(b, 12);
    for (const char* p = "CGlobalIndex"; *p != 0; ++p)
        b.push_back(static_cast<BYTE>(*p));
    for (int v : {3, 0, 0, 3, 0, 0})
        Word(b, v);
    Word(b, 0x8001);  // the class read before
    for (int v : {5, 0, 0, 5, 0, 0})
        Word(b, v);
    return b;
}
}  // namespace

TEST(NetUpdate, AHandOverBlockUnpacksAndPacksBackAndAnythingElseIsRefused)
{
    const Bytes block = HandOverBlock(2);
    CNetUpdateHandOver record(nullptr, 0);
    ASSERT_TRUE(record.Unpack(block.data(), static_cast<int>(block.size())));
    EXPECT_EQ(record.m_strGiver, CString("Ann"));
    ASSERT_EQ(record.m_astrNames.GetSize(), 1);
    EXPECT_EQ(record.m_astrNames[0], CString("1st"));
    EXPECT_EQ(record.m_wPlayer, 1);
    EXPECT_EQ(record.GetKind(), HANDOVER_KIND_OBSTACLES);
    EXPECT_EQ(record.GetType(), NETUPDATE_HANDOVER_OBSTACLES);
    ASSERT_EQ(record.m_pEntries->GetSize(), 2);
    EXPECT_EQ(record.m_pEntries->GetAt(1)->m_nFirstIndex, 5);
    int nSize = 0;
    const BYTE* p = record.Pack(nSize);
    EXPECT_EQ(Bytes(p, p + nSize), block);

    struct CCase
    {
        const char* name;
        Bytes bytes;
    } refused[] = {
        {"cut short", Bytes(block.begin(), block.end() - 1)},
        {"a byte too many", [&] { Bytes b = block; b.push_back(0); return b; }()},
        {"a kind of no component", HandOverBlock(3)},
        // What a units block's units hold comes with them, or they do not
        // come: taken over as the copy held them, they would lose it.
        {"units without their records", HandOverBlock(1)},
        {"units without their records, the arrays empty", [] { Bytes b = HandOverBlock(1); Word(b, 0); Word(b, 0); return b; }()},
        {"the words of a copy before this one", [&]
         {
             Bytes b;
             Text(b, "Ann");
             Word(b, 1);
             Text(b, "1st");
             Word(b, 2);
             Word(b, 1);
             Word(b, 2);
             b.insert(b.end(), block.begin() + static_cast<std::ptrdiff_t>(b.size()) + 2, block.end());
             return b;
         }()},
        {"empty", Bytes()},
    };
    for (const CCase& c : refused)
    {
        CNetUpdateHandOver other(nullptr, 0);
        EXPECT_FALSE(other.Unpack(c.bytes.data(), static_cast<int>(c.bytes.size()))) << c.name;
        EXPECT_EQ(other.m_pEntries->GetSize(), 0) << c.name;
    }
    // The obstacles and dug positions go as their own types.
    CNetUpdateHandOver holes(nullptr, 0);
    ASSERT_TRUE(holes.Unpack(HandOverBlock(4).data(), static_cast<int>(block.size())));
    EXPECT_EQ(holes.GetType(), NETUPDATE_HANDOVER_HOLES);
}

namespace
{
// The unit first named (nFirst, 0, 0) as its giver's saved game keeps it:
// two nodes from its place, a halt on the second, standing orders.
CNetUpdatePassedUnit* PassedUnitOf(int nFirst, float fX, float fY)
{
    auto* pPassed = new CNetUpdatePassedUnit;
    pPassed->m_nFirstIndex = nFirst;
    CUnit& unit = *pPassed->m_pUnit;
    unit.m_strName = "Tank 22";
    unit.m_fX = fX;
    unit.m_fY = fY;
    unit.m_fHeading = 0.5f;
    unit.m_bStopped = TRUE;
    unit.m_nMoveDelay = 30;
    unit.m_bMarchSpeed = TRUE;
    unit.m_fMarchSpeed = 6.5f;
    unit.m_bHideOnContact = TRUE;
    unit.m_bSuppressArea = TRUE;
    unit.m_fSuppressX = fX + 2000.0f;
    unit.m_fSuppressY = fY;
    unit.m_fSuppressRadius = 3000.0f;
    unit.m_pPath->AddNode(fX, fY);
    unit.m_pPath->AddNode(fX + 300.0f, fY);
    unit.m_pPath->GetAt(1)->SetStartTime(FALSE, CTimeSpan(0));
    return pPassed;
}

// A units block naming the units first named (3, 0, 0) and (5, 0, 0),
// with the records given.
Bytes UnitsBlockWith(std::initializer_list<CNetUpdatePassedUnit*> units)
{
    CNetUpdateHandOver given(nullptr, 1);
    given.m_wKind = HANDOVER_KIND_UNITS;
    given.m_strGiver = "Ann";
    for (int nFirst : {3, 5})
        given.m_pEntries->Add(new CGlobalIndex(nFirst, 0, 0, nFirst, 0, 0));
    for (CNetUpdatePassedUnit* pUnit : units)
        given.m_units.Add(pUnit);
    int nSize = 0;
    const BYTE* p = given.Pack(nSize);
    return Bytes(p, p + nSize);
}
}  // namespace

// A block of units goes on with each unit as a saved game keeps it; it
// reads back whole, and a record that names no unit of the block, rides in
// a block of obstacles or holds a unit no copy could hold refuses the
// block.
TEST(NetUpdate, AUnitsBlockCarriesItsUnitsAsSavedGamesKeepThemAndRefusesAnyNoCopyCouldHold)
{
    const Bytes block = UnitsBlockWith({PassedUnitOf(3, 100.0f, 200.0f), PassedUnitOf(5, 400.0f, 500.0f)});
    CNetUpdateHandOver record(nullptr, 0);
    ASSERT_TRUE(record.Unpack(block.data(), static_cast<int>(block.size())));
    ASSERT_EQ(record.m_pEntries->GetSize(), 2);
    const CNetUpdatePassedUnit* pPassed = record.FindPassedUnit(5, 0, 0);
    ASSERT_NE(pPassed, nullptr);
    std::unique_ptr<CNetUpdatePassedUnit> pSent(PassedUnitOf(5, 400.0f, 500.0f));
    EXPECT_EQ(SavedForm(*pPassed->m_pUnit), SavedForm(*pSent->m_pUnit));
    int nSize = 0;
    const BYTE* p = record.Pack(nSize);
    EXPECT_EQ(Bytes(p, p + nSize), block);

    const auto odd = [](auto change)
    {
        CNetUpdatePassedUnit* pPassed = PassedUnitOf(3, 400.0f, 500.0f);
        change(*pPassed->m_pUnit);
        return UnitsBlockWith({pPassed, PassedUnitOf(5, 400.0f, 500.0f)});
    };
    struct CCase
    {
        const char* name;
        Bytes bytes;
    } refused[] = {
        {"a unit the block does not name", [&]
         {
             // The first record's first index, just after its class name, made 4.
             Bytes b = block;
             const std::string name = "CNetUpdatePassedUnit";
             const auto at = std::search(b.begin(), b.end(), name.begin(), name.end());
             *(at + static_cast<std::ptrdiff_t>(name.size())) = 4;
             return b;
         }()},
        {"a unit of the block without its record", UnitsBlockWith({PassedUnitOf(5, 400.0f, 500.0f)})},
        {"in a block of obstacles", [&]
         {
             // The words [player 1, kind 1, none to follow] made kind 2.
             Bytes b = block;
             const Bytes words = {3, 0, 1, 0, 1, 0, 0, 0};
             const auto at = std::search(b.begin(), b.end(), words.begin(), words.end());
             *(at + 4) = 2;
             return b;
         }()},
        {"no place", odd([](CUnit& u) { u.m_fX = std::numeric_limits<float>::quiet_NaN(); })},
        {"a node off any map", odd([](CUnit& u) { u.m_pPath->AddNode(1.0e9f, 0.0f); })},
        {"no path", odd([](CUnit& u) { u.m_pPath->RemoveAll(); })},
        {"a delay before time", odd([](CUnit& u) { u.m_nMoveDelay = -1; })},
        {"cut short", [&] { Bytes b = block; b.pop_back(); return b; }()},
    };
    for (const CCase& c : refused)
    {
        CNetUpdateHandOver other(nullptr, 0);
        EXPECT_FALSE(other.Unpack(c.bytes.data(), static_cast<int>(c.bytes.size()))) << c.name;
        EXPECT_EQ(other.m_pEntries->GetSize(), 0) << c.name;
        EXPECT_EQ(other.m_units.GetSize(), 0) << c.name;
    }
}

TEST(NetUpdate, PassedObstaclesMoveFromTheTeamMatesSideToTheOwn)
{
    CKDRGameMap map;
    auto* pGround = new CElevationMap;
    pGround->SetGeometry(400, 400, 0, 0, 1);
    map.SetElevationMap(pGround);
    CKDRObstacles obstacles;
    int nIndex = 0;
    int nSide = 0;
    // The team-mate's two obstacles, as this program holds them.
    ASSERT_EQ(obstacles.PlaceObstacle(50.0f, 50.0f, 5, 100.0f, 100.0f, 0.0f, 2, &map, nIndex, nSide), 1);
    ASSERT_EQ(obstacles.PlaceObstacle(50.0f, 50.0f, 5, 300.0f, 300.0f, 0.0f, 2, &map, nIndex, nSide), 1);
    obstacles.ResetIndexMap();

    CNetUpdateHandOver given(nullptr, 0);
    given.m_wKind = HANDOVER_KIND_OBSTACLES;
    given.m_strGiver = "Ann";
    given.m_pEntries->Add(new CGlobalIndex(1, 0, 2, 1, 0, 0));
    int nSize = 0;
    const BYTE* p = given.Pack(nSize);
    const Bytes block(p, p + nSize);
    // A block of units is not the obstacles' to take.
    CNetUpdateHandOver units(nullptr, 0);
    units.m_pEntries->Add(new CGlobalIndex(1, 0, 2, 1, 0, 0));
    const BYTE* q = units.Pack(nSize);
    EXPECT_EQ(obstacles.UnpackPassedObstacles(q, nSize, &map), 0);
    EXPECT_EQ(obstacles.GetSideArray(2)->GetSize(), 2);

    EXPECT_EQ(obstacles.UnpackPassedObstacles(block.data(), static_cast<int>(block.size()), &map), 1);
    ASSERT_EQ(obstacles.GetSideArray(0)->GetSize(), 1);
    EXPECT_EQ(obstacles.GetSideArray(0)->GetAt(0)->m_fX, 300.0f);
    ASSERT_EQ(obstacles.GetSideArray(2)->GetSize(), 1);
    EXPECT_EQ(obstacles.GetSideArray(2)->GetAt(0)->m_fX, 100.0f);
    // Passed again, it is already the own side's: nothing moves.
    EXPECT_EQ(obstacles.UnpackPassedObstacles(block.data(), static_cast<int>(block.size()), &map), 0);
    EXPECT_EQ(obstacles.GetSideArray(0)->GetSize(), 1);
}

TEST(NetUpdate, AnObstacleMovedByThePeerIsPlacedAnewAndOneLeftInPlaceKeepsItsLanes)
{
    CKDRGameMap map;
    auto* pGround = new CElevationMap;
    pGround->SetGeometry(400, 400, 0, 0, 1);
    map.SetElevationMap(pGround);
    CKDRObstacles obstacles;
    int nIndex = 0;
    int nSide = 0;
    ASSERT_EQ(obstacles.PlaceObstacle(50.0f, 50.0f, 5, 200.0f, 200.0f, 0.0f, 1, &map, nIndex, nSide), 1);
    obstacles.ResetIndexMap();
    CObstacle* pObstacle = obstacles.GetSideArray(1)->GetAt(0);
    auto record = [pObstacle](float x, float y)
    {
        Bytes b;
        Word(b, 1);
        Long(b, 0x40);
        Word(b, 0);
        Word(b, 1);
        Float(b, x);
        Float(b, y);
        Long(b, 5);
        Long(b, 0);
        Long(b, pObstacle->m_nAttitude);
        return b;
    };
    const Bytes lane = BreachRecord(0, 1, 0);
    struct CCase
    {
        const char* name;
        float x;
        float y;
        int nLanes;
    } cases[] = {
        {"moved in deployment", 250.0f, 260.0f, 0},
        {"where it stood", 250.0f, 260.0f, 1},
    };
    for (const CCase& c : cases)
    {
        ASSERT_EQ(obstacles.ApplyBreachRecord(lane.data(), static_cast<int>(lane.size()), nullptr), 1) << c.name;
        ASSERT_EQ(pObstacle->m_lanes.GetSize(), 1) << c.name;
        const Bytes b = record(c.x, c.y);
        EXPECT_EQ(obstacles.ApplyObstacleRecord(b.data(), static_cast<int>(b.size())), 1) << c.name;
        EXPECT_EQ(pObstacle->m_fX, c.x) << c.name;
        EXPECT_EQ(pObstacle->m_fY, c.y) << c.name;
        EXPECT_EQ(pObstacle->m_lanes.GetSize(), c.nLanes) << c.name;
    }
}

// What the Obstacle dialog changes of an own obstacle in deployment (its
// attitude, and a road crater's time to fire) and where it was dragged
// reach the other copy with the obstacles record, as the owner's copy
// captures it: the peer's obstacle then blocks where the owner's does.
TEST(NetUpdate, AnObstacleTurnedAndMovedByItsOwnerLiesAlikeOnThePeersCopy)
{
    CKDRGameMap map;
    auto* pGround = new CElevationMap;
    pGround->SetGeometry(400, 400, 0, 0, 1);
    map.SetElevationMap(pGround);
    // Each copy opens the same crater of the scenario's friendly side: the
    // owner's copy keeps it on side 0, the enemy's turns it to side 1.
    auto opened = [&map](BOOL bPlayEnemySide)
    {
        auto pObstacles = std::make_unique<CKDRObstacles>();
        int nIndex = 0;
        int nFound = 0;
        EXPECT_EQ(pObstacles->PlaceObstacle(10.0f, 80.0f, 60, 200.0f, 200.0f, 1600.0f, 0, &map, nIndex, nFound), 1);
        CObstacle* pObstacle = pObstacles->GetSideArray(0)->GetAt(0);
        pObstacle->m_nType = CObstacle::kRoadCrater;
        pObstacle->m_tsTime = CTimeSpan(1800);
        pObstacles->FixUpAfterLoad(&map, bPlayEnemySide, FALSE, TRUE);
        return pObstacles;
    };
    auto owner = opened(FALSE);
    auto peer = opened(TRUE);
    CObstacle* pOwn = owner->GetSideArray(0)->GetAt(0);
    CObstacle* pSeen = peer->GetSideArray(1)->GetAt(0);
    // Length 80 along the attitude: a point 30 m north of the centre lies in
    // it only once it runs north and south.
    ASSERT_EQ(pOwn->m_nAttitude, 1600);
    ASSERT_FALSE(pSeen->ContainsInRectangle(210.0f, 230.0f));
    pOwn->m_nAttitude = 3200;
    pOwn->m_tsTime = CTimeSpan(2 * 3600 + 61);
    pOwn->SetPosition(210.0f, 200.0f, &map);

    CNetUpdateObstacles sent;
    sent.Capture(owner->GetSideArray(0), -99, -99, 0, owner->GetIndexMap());
    int nSize = 0;
    const BYTE* pData = sent.Pack(nSize);
    ASSERT_EQ(nSize, 2 + NETUPDATE_OBSTACLE_BYTES);
    ASSERT_EQ(peer->ApplyObstacleRecord(pData, nSize), 1);
    EXPECT_EQ(pSeen->m_nAttitude, 3200);
    EXPECT_EQ(pSeen->m_tsTime.GetTotalSeconds(), 2 * 3600 + 61);
    EXPECT_EQ(pSeen->m_fX, 210.0f);
    EXPECT_EQ(pSeen->m_fY, 200.0f);
    EXPECT_EQ(pSeen->m_nDensity, pOwn->m_nDensity);
    EXPECT_TRUE(pSeen->ContainsInRectangle(210.0f, 230.0f));

    // An element of the layout without the attitude, or with one that no
    // obstacle file could hold, is refused and changes nothing.
    const Bytes full(pData, pData + nSize);
    Bytes shorter = full;
    shorter.resize(shorter.size() - 4);
    Bytes wild = full;
    wild[2 + 24 + 2] = 0x01;  // 65536 + 3200 mils
    pSeen->m_nAttitude = 800;
    for (const Bytes* pBad : {&shorter, &wild})
    {
        EXPECT_EQ(peer->ApplyObstacleRecord(pBad->data(), static_cast<int>(pBad->size())), 0);
        EXPECT_EQ(pSeen->m_nAttitude, 800);
    }
}
