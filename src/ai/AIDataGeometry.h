#pragma once
// Small geometry the AI order data items share: headings are radians from
// north (+y) towards east, so a point d metres from p in direction a is
// (p.x + d sin a, p.y + d cos a); -99.0 marks an unset point.

#include "platform/core/Types.h"

#include <cmath>
#include <numbers>

namespace aidata
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kRadiansPerMil = 0.000981747f;
constexpr int kMilsPerCircle = 6400;

// A point is set when both coordinates are above 0.
inline bool IsSet(float x, float y) { return x > 0.0f && y > 0.0f; }

inline float Distance(float x1, float y1, float x2, float y2)
{
    return static_cast<float>(std::hypot(static_cast<double>(x2 - x1), static_cast<double>(y2 - y1)));
}

inline float Bearing(float fromX, float fromY, float toX, float toY)
{
    return static_cast<float>(std::atan2(static_cast<double>(toX - fromX), static_cast<double>(toY - fromY)));
}

inline void PointAt(float x, float y, float fDistance, float fDirection, float& outX, float& outY)
{
    outX = x + fDistance * std::sin(fDirection);
    outY = y + fDistance * std::cos(fDirection);
}

// A direction's sine and cosine taken once, for the several points laid
// along it: PointAt's answers bit for bit, without a sine and a cosine for
// each point.
struct SDirection
{
    explicit SDirection(float fDirection) : fSin(std::sin(fDirection)), fCos(std::cos(fDirection)) {}
    float fSin;
    float fCos;
};

inline void PointAt(float x, float y, float fDistance, const SDirection& direction, float& outX, float& outY)
{
    outX = x + fDistance * direction.fSin;
    outY = y + fDistance * direction.fCos;
}

// Into [-pi, pi].
inline float Fold(float a)
{
    while (a > kPi)
        a -= kTwoPi;
    while (a < -kPi)
        a += kTwoPi;
    return a;
}

// The side's direction setting (mils) of the play service; 0 without a
// service or for a side other than 0, 1 and 2.
int SideDirectionMils(int nSide);
}  // namespace aidata
