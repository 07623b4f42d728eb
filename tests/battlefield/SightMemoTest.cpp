// The kept sight line (units/SightCache.h) against the sight line itself:
// whatever an entry held before, its answer is bit for bit the one the
// elevation map gives now, also after the ground or the woods on the line
// changed under an entry whose ends stood still. The looks go through the
// cache as the sweep asks it: the targets' ends stamped together, the
// observer's end stamped on its row, then the entry.
#include "BattlefieldTestSupport.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/Terrain.h"
#include "battlefield/TerrainArray.h"
#include "units/SightCache.h"

#include "../../tools/demo_terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace bftest;

namespace
{
constexpr short kPlain = 1000;
// What the caller's outputs hold before the look; the sight line leaves
// some of them alone on some paths.
constexpr float kBefore = -7.0f;

struct Look
{
    float x1, y1;
    int ground1;
    float x2, y2;
    int ground2;
    float height1, height2;
};

struct Answer
{
    int visible = -1;
    float bearing = kBefore;
    float slant = kBefore;
    float visibility = kBefore;

    bool operator==(const Answer& other) const
    {
        return visible == other.visible && std::memcmp(&bearing, &other.bearing, sizeof(float)) == 0 &&
               std::memcmp(&slant, &other.slant, sizeof(float)) == 0 &&
               std::memcmp(&visibility, &other.visibility, sizeof(float)) == 0;
    }
};

Answer Direct(const CElevationMap& map, const Look& l)
{
    Answer a;
    a.visible = map.HasLineOfSightEx(l.x1, l.y1, l.ground1, l.x2, l.y2, l.ground2, l.height1, l.height2, &a.bearing,
                                     &a.slant, &a.visibility);
    return a;
}

// A cache of nRows observers against nColumns targets, asked as the sweep
// asks it.
class CKeeper
{
public:
    CKeeper(int nRows, int nColumns) : m_ends(static_cast<size_t>(nColumns)), m_keys(static_cast<size_t>(nColumns))
    {
        for (int i = 0; i < nRows; ++i)
            m_cache.Row(0, 0, i, nColumns);
    }

    Answer Ask(const CElevationMap& map, int nRow, int nColumn, const Look& l)
    {
        m_ends[static_cast<size_t>(nColumn)] = {l.x2, l.y2, l.ground2, l.height2};
        const int nColumns = static_cast<int>(m_ends.size());
        const SSightStamps stamps = m_cache.StampTargets(0, 0, m_keys.data(), m_ends.data(), nColumns);
        SSightRow* pRow = m_cache.Row(0, 0, nRow, nColumns);
        const SSightEnd from{l.x1, l.y1, l.ground1, l.height1};
        const std::uint32_t nObserverStamp = pRow->StampEnd(from, map.GetSightGeneration());
        Answer a;
        a.visible = SightLineOf(map, &pRow->Entry(static_cast<size_t>(nColumn)), nObserverStamp, stamps.pEnds[nColumn],
                                from, m_ends[static_cast<size_t>(nColumn)], &a.bearing, &a.slant, &a.visibility);
        return a;
    }

private:
    CSightCache m_cache;
    std::vector<SSightEnd> m_ends;
    std::vector<SSightTarget> m_keys;
};
}  // namespace

TEST(SightMemo, AKeptAnswerGivesWayWhenTheGroundOrTheWoodsOnTheLineChange)
{
    CElevationMap map;
    MakeFlat(map, 2000, 1000, kPlain);
    const Look look{500.0f, 500.0f, kElevationLookUp, 1500.0f, 500.0f, kElevationLookUp, 20.0f, 20.0f};
    CKeeper keeper(1, 1);
    const Answer open = keeper.Ask(map, 0, 0, look);
    EXPECT_EQ(open.visible, 1);
    EXPECT_EQ(keeper.Ask(map, 0, 0, look), open);

    // Each change leaves both ends where they were.
    const struct
    {
        const char* what;
        void (*change)(CElevationMap&);
    } changes[] = {
        {"a ridge between", [](CElevationMap& m) { m.SetElevation(100, 50, kPlain + 500); }},
        {"the ridge gone", [](CElevationMap& m) { m.SetElevation(100, 50, kPlain); }},
        {"woods on the line",
         [](CElevationMap& m)
         {
             const int type = m.GetTerrain()->AddType(MakeType("Woods", 0.5f, 150, 0.5f));
             m.GetTerrain()->AddFeature(new CTerrain(type, Box(795, 400, 825, 600)));
         }},
        {"the grid made again", [](CElevationMap& m) { MakeFlat(m, 2000, 1000, kPlain + 10); }},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.what);
        c.change(map);
        EXPECT_EQ(keeper.Ask(map, 0, 0, look), Direct(map, look));
    }

    // The same look on another map of the same ground is worked out there.
    CElevationMap other;
    MakeFlat(other, 2000, 1000, kPlain);
    other.SetElevation(100, 50, kPlain + 500);
    EXPECT_EQ(keeper.Ask(other, 0, 0, look), Direct(other, look));
    EXPECT_EQ(keeper.Ask(other, 0, 0, look).visible, 0);
}

TEST(SightMemo, AgreesExactlyWithTheSightLineOverTheDemoGroundWhateverTheEntryHeld)
{
    std::unique_ptr<CElevationMap> map(demo_terrain::BuildDemoElevationMap());
    std::mt19937 rng(43);
    std::uniform_real_distribution<float> x(-50.0f, 4050.0f);
    std::uniform_real_distribution<float> y(-50.0f, 3050.0f);
    std::uniform_real_distribution<float> height(5.0f, 40.0f);
    std::uniform_int_distribution<int> slot(0, 15);
    std::uniform_int_distribution<int> kind(0, 3);
    // A few looks asked again and again, from a few slots (four observers'
    // rows against four targets), with now and then a look from the air or
    // a moved end.
    std::vector<Look> looks;
    for (int i = 0; i < 24; ++i)
    {
        const int k = kind(rng);
        looks.push_back({x(rng), y(rng), k == 1 ? 1500 : kElevationLookUp, x(rng), y(rng),
                         k == 2 ? 800 : kElevationLookUp, height(rng), height(rng)});
    }
    CKeeper keeper(4, 4);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(looks.size()) - 1);
    int nDiffering = 0;
    for (int i = 0; i < 4000; ++i)
    {
        Look& l = looks[static_cast<size_t>(pick(rng))];
        if (kind(rng) == 0 && i % 7 == 0)
            l.x2 = std::nextafter(l.x2, 5000.0f);  // one end moved by the least step a float has
        if (i == 2000)
            map->SetElevation(200, 150, static_cast<short>(map->GetElevation(2000.0f, 1500.0f) + 400));
        const int nSlot = slot(rng);
        const Answer kept = keeper.Ask(*map, nSlot / 4, nSlot % 4, l);
        const Answer direct = Direct(*map, l);
        if (!(kept == direct))
            ++nDiffering;
    }
    EXPECT_EQ(nDiffering, 0);
}

// Two neighbouring rows keep their entries for a target side by side, and
// every row's end stamps start alike: each row must still answer from its
// own entries, also after the table widened to more targets.
TEST(SightMemo, NeighbouringRowsAndAWidenedTableEachKeepTheirOwnAnswers)
{
    CElevationMap map;
    MakeFlat(map, 2000, 1000, kPlain);
    map.SetElevation(100, 50, kPlain + 500);
    CSightCache cache;
    std::vector<SSightEnd> ends;
    std::vector<SSightTarget> keys;
    // The last round asks again what the one before worked out.
    for (const int nColumns : {3, 7, 7})
    {
        SCOPED_TRACE(nColumns);
        const auto n = static_cast<size_t>(nColumns);
        ends.resize(n);
        keys.resize(n);
        for (size_t j = 0; j < n; ++j)
            ends[j] = {j % 2 == 0 ? 1500.0f : 800.0f, 480.0f + 5.0f * static_cast<float>(j), kElevationLookUp, 20.0f};
        const SSightStamps stamps = cache.StampTargets(0, 0, keys.data(), ends.data(), nColumns);
        for (int i = 0; i < 3; ++i)
        {
            SSightRow* pRow = cache.Row(0, 0, i, nColumns);
            ASSERT_NE(pRow, nullptr);
            const SSightEnd from{500.0f, 490.0f + 10.0f * static_cast<float>(i), kElevationLookUp, 20.0f};
            const std::uint32_t nStamp = pRow->StampEnd(from, map.GetSightGeneration());
            for (size_t j = 0; j < n; ++j)
            {
                Answer kept;
                kept.visible = SightLineOf(map, &pRow->Entry(j), nStamp, stamps.pEnds[j], from, ends[j], &kept.bearing,
                                           &kept.slant, &kept.visibility);
                const Look look{from.fX,    from.fY,         from.nGround, ends[j].fX,
                                ends[j].fY, ends[j].nGround, from.fHeight, ends[j].fHeight};
                EXPECT_EQ(kept, Direct(map, look)) << "row " << i << ", target " << j;
            }
        }
    }
}
