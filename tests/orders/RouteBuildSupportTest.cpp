// The shared geometry of the path builders: the float sine and cosine of a
// heading and of a fan's rays, fast forms checked against the library bit
// for bit.

#include "orders/RouteBuildSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The library's answer as the walk took it before: the float bits.
void ExpectSameAsLibrary(double h)
{
    float fSin = 0.0f;
    float fCos = 0.0f;
    route_build::HeadingSinCos(h, fSin, fCos);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fSin), std::bit_cast<std::uint32_t>(static_cast<float>(std::sin(h))))
        << "sin of " << h;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fCos), std::bit_cast<std::uint32_t>(static_cast<float>(std::cos(h))))
        << "cos of " << h;
}
}  // namespace

TEST(HeadingSinCos, GivesTheLibrarysFloatsAtTheEdges)
{
    constexpr double kHalfPi = 1.5707963267948966;
    const double headings[] = {
        0.0, -0.0, 1e-300, -1e-300, 1e-9, -1e-9, 0.17453292, -0.17453292,
        kHalfPi, -kHalfPi, 2.0 * kHalfPi, -2.0 * kHalfPi, 3.0 * kHalfPi, 4.0 * kHalfPi, -4.0 * kHalfPi,
        3.14159265358979, -3.14159265358979, static_cast<double>(static_cast<float>(kHalfPi)),
        // A fan turned 18 steps past the fold of a heading near pi.
        3.14159265358979 + 18 * 0.17453292, -3.14159265358979 - 18 * 0.17453292,
        // Far out, where the series is not used, and no number at all.
        99999.0, 1e5, -1e5, 1e6, 1e300, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (double h : headings)
        ExpectSameAsLibrary(h);
}

TEST(HeadingSinCos, GivesTheLibrarysFloatsOverTheFanSweep)
{
    // The walk's headings lie within a fan's sweep of -pi..pi; near the
    // quarter turns the series' answers come close to the rounding
    // boundaries of the float.
    std::mt19937_64 draws(20261212u);
    std::uniform_real_distribution<double> sweep(-7.0, 7.0);
    std::uniform_real_distribution<double> nudge(-1e-6, 1e-6);
    constexpr double kHalfPi = 1.5707963267948966;
    for (int i = 0; i < 400000; ++i)
    {
        const double h = sweep(draws);
        ExpectSameAsLibrary(h);
        ExpectSameAsLibrary(static_cast<double>(static_cast<float>(h)));
        ExpectSameAsLibrary(static_cast<double>(i % 9 - 4) * kHalfPi + nudge(draws));
        if (HasFailure())
            break;
    }
}

TEST(FanTurns, GiveTheLibrarysFloatsForEveryRayOfAFan)
{
    // Fans round centres anywhere on the circle, on the quarter turns, and
    // far out or at no number (where the library answers every ray).
    constexpr double kFanAngle = 0.17453292;
    constexpr double kHalfPi = 1.5707963267948966;
    std::mt19937_64 draws(20261213u);
    std::uniform_real_distribution<double> circle(-3.2, 3.2);
    std::vector<double> centres = {0.0, -0.0, kHalfPi, -kHalfPi, 2.0 * kHalfPi, 1e6, -1e300,
                                   std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 20000; ++i)
    {
        centres.push_back(circle(draws));
        centres.push_back(static_cast<double>(i % 8 - 4) * kHalfPi + circle(draws) * 1e-12);
    }
    for (double centre : centres)
    {
        const route_build::CFanTurns turns(centre, kFanAngle);
        for (int k = 1; k <= route_build::CFanTurns::kMaxSteps; ++k)
        {
            for (bool bLeft : {true, false})
            {
                const double a = bLeft ? centre - kFanAngle * k : centre + kFanAngle * k;
                float fSin = 0.0f;
                float fCos = 0.0f;
                turns.Ray(a, k, bLeft, fSin, fCos);
                ASSERT_EQ(std::bit_cast<std::uint32_t>(fSin),
                          std::bit_cast<std::uint32_t>(static_cast<float>(std::sin(a))))
                    << "sin, centre " << centre << ", " << k << (bLeft ? " left" : " right");
                ASSERT_EQ(std::bit_cast<std::uint32_t>(fCos),
                          std::bit_cast<std::uint32_t>(static_cast<float>(std::cos(a))))
                    << "cos, centre " << centre << ", " << k << (bLeft ? " left" : " right");
            }
        }
    }
}
