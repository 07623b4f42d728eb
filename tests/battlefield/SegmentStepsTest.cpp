// The game map's segment test works each line's bearing out once and hands
// it to the help map's walk and the ground's: checked against the two
// walks asked as they are on their own, line by line, bit for bit.

#include "../tools/demo_helpmap.h"
#include "../tools/demo_terrain.h"
#include "battlefield/AITerrainArray.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "platform/core/Rounding.h"
#include "platform/core/Unset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace
{
struct Answer
{
    int blocked = 0;
    float x = -99.0f;
    float y = -99.0f;
    CAITerrainRegion* pRegion = nullptr;
    CTerrain* pFeature = nullptr;

    bool operator==(const Answer& other) const
    {
        return blocked == other.blocked && std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(other.x) &&
               std::bit_cast<std::uint32_t>(y) == std::bit_cast<std::uint32_t>(other.y) &&
               pRegion == other.pRegion && pFeature == other.pFeature;
    }
};

// The corridor as the game map lays it, every line walked by the help map
// and then by the ground, each working out its own bearing.
Answer PlainSegmentTest(const CKDRGameMap& map, float x1, float y1, float x2, float y2, float width, float extra,
                        int moverFlags)
{
    Answer answer;
    if (x1 == x2 && y1 == y2)
        return answer;
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    const double direction = std::atan2(dx, dy);
    const double across = direction + 1.5707963;
    const double length = std::sqrt(dx * dx + dy * dy) + extra;
    const int lines = std::max(1, TruncToInt(width * 0.1 + 0.5));
    for (int i = 0; i < lines; ++i)
    {
        for (int side = 0; side < (i == 0 ? 1 : 2); ++side)
        {
            const double offset = (side == 0 ? 10.0 : -10.0) * i;
            const float startX = static_cast<float>(x1 + offset * std::sin(across));
            const float startY = static_cast<float>(y1 + offset * std::cos(across));
            const float endX = static_cast<float>(x1 + offset * std::sin(across) + std::sin(direction) * length);
            const float endY = static_cast<float>(y1 + offset * std::cos(across) + std::cos(direction) * length);
            if (map.GetHelpMap()->FindSegmentBlock(startX, startY, endX, endY, &answer.x, &answer.y, nullptr, &map,
                                                   moverFlags, 0, &answer.pRegion, nullptr, nullptr, kUnset))
            {
                answer.blocked = 1;
                return answer;
            }
            if (map.GetElevationMap()->FindSegmentBlock(startX, startY, endX, endY, &answer.x, &answer.y,
                                                        &answer.pFeature, moverFlags))
            {
                answer.blocked = 1;
                return answer;
            }
        }
    }
    return answer;
}
}  // namespace

TEST(SegmentSteps, TheGameMapsCorridorAnswersAsItsLinesWalkedOneByOne)
{
    CKDRGameMap map;
    map.SetElevationMap(demo_terrain::BuildDemoElevationMap().release());
    map.SetHelpMap(demo_helpmap::BuildDemoHelpMap().release());
    std::mt19937 draws(20261212u);
    auto metres = [&](unsigned limit) { return static_cast<float>(draws() % limit) + 0.25f * (draws() % 4); };
    const float widths[] = {0.0f, 4.0f, 10.0f, 30.0f};
    const float extras[] = {0.0f, 25.0f};
    // Movers that slopes stop, that climb, and that nothing stops.
    const int movers[] = {0x1, 0x2, 0x4};
    int blocked = 0;
    int cases = 0;
    for (int i = 0; i < 3000 && !HasFailure(); ++i)
    {
        float x1 = metres(4000);
        float y1 = metres(3000);
        // Starts on the map's edges, where the centre line's zero offset
        // decides the sign of a zero coordinate.
        if (i % 10 == 1)
            x1 = 0.0f;
        if (i % 10 == 2)
            y1 = -0.0f;
        const float reach = static_cast<float>(draws() % 400) + 1.0f;
        const double heading = static_cast<double>(draws() % 6283) * 0.001;
        const float x2 = i % 10 == 3 ? x1 : x1 + reach * static_cast<float>(std::sin(heading));
        const float y2 = i % 10 == 4 ? y1 + 5.0f : y1 + reach * static_cast<float>(std::cos(heading));
        for (float width : widths)
        {
            for (float extra : extras)
            {
                const int mover = movers[cases % 3];
                Answer fast;
                const int result = map.FindSegmentBlock(nullptr, x1, y1, x2, y2, &fast.x, &fast.y, width, extra, mover,
                                                        0, &fast.pRegion, &fast.pFeature, nullptr, nullptr, kUnset);
                fast.blocked = result;
                const Answer plain = PlainSegmentTest(map, x1, y1, x2, y2, width, extra, mover);
                EXPECT_TRUE(fast == plain) << "from " << x1 << ", " << y1 << " to " << x2 << ", " << y2
                                           << " width " << width << " extra " << extra << " mover " << mover;
                blocked += result;
                ++cases;
            }
        }
    }
    // The table must reach blocked and free corridors alike.
    EXPECT_GT(blocked, cases / 20);
    EXPECT_LT(blocked, cases - cases / 10);
}
