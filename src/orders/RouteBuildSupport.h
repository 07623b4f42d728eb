#pragma once
// What the path builders (RouteBuild.cpp, PolygonDetour.cpp) share: the
// formation names a build writes into nodes, the bounds that keep a wild
// node from driving a search, and the geometry of headings.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

#include <cmath>

class CKDRGameMap;
class CKDRUnits;
class CNode;

namespace route_build
{
// The heading from one point to another: radians clockwise from north.
inline double Heading(double fromX, double fromY, double toX, double toY)
{
    return std::atan2(toX - fromX, toY - fromY);
}

inline bool IsFinitePoint(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

// The formation a build keeps (name0, the first name) and the narrow one
// for help-map routes (nameL, the last of two or more), each with its map
// marker. Without names, or without a units component where the caller
// needs one, the names and markers are empty.
struct FormationMarks
{
    CString name0;
    CString marker0;
    CString nameL;
    CString markerL;

    FormationMarks(const CStringArray* pNames, CKDRUnits* pUnits, bool bNamesNeedUnits);

    // Dropping writes an empty formation, restoring name0, narrowing nameL.
    static void Drop(CNode* pNode);
    void Restore(CNode* pNode) const;
    void Narrow(CNode* pNode) const;
};

// The length that stands for "as far as the map reaches": the map's
// diagonal, or a fixed large bound on a map of unknown size. Budgets and
// search counts are taken from lengths capped by it, so no wild coordinate
// turns into a count beyond what any real map needs.
float LengthBound(const CKDRGameMap* pMap);

// Whether a point lies where a build may work from it: finite and within one
// map diagonal of the map (a point further out can only come from a bad
// file, and walking toward it would only leave the map).
bool IsWorkablePoint(float x, float y, const CKDRGameMap* pMap);

// A fan candidate turns too far from the previous leg (more than 120
// degrees; the difference folded once past pi). kUnsetFloat as the previous
// heading: nothing to turn from.
bool IsTurnRefused(double dPrevious, double dCandidate);

// The sine and cosine of a heading within 2e-16 of the true values, from
// a short series; only for |h| < 1e5.
inline void SeriesSinCos(double h, double& s, double& c)
{
    // pi/2 in two parts: the first with its low 20 bits zero, so that a
    // quadrant count below 2^20 times it is exact.
    constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    constexpr double kPiOver2Head = 1.57079632673412561417e+00;
    constexpr double kPiOver2Tail = 6.07710050650619224932e-11;
    constexpr double kRoundShift = 6755399441055744.0;  // 1.5 * 2^52
    const double n = (h * kTwoOverPi + kRoundShift) - kRoundShift;
    const double r = (h - n * kPiOver2Head) - n * kPiOver2Tail;
    const double z = r * r;
    const double z2 = z * z;
    // Minimax series on |r| <= pi/4 (error below 2^-58), summed in pairs so
    // that the terms need not wait on one another.
    const double sinSeries = (-1.66666666666666324348e-01 + 8.33333333332248946124e-03 * z) +
                             z2 * ((-1.98412698298579493134e-04 + 2.75573137070700676789e-06 * z) +
                                   z2 * (-2.50507602534068634195e-08 + 1.58969099521155010221e-10 * z));
    const double cosSeries = (4.16666666666666019037e-02 + -1.38888888888741095749e-03 * z) +
                             z2 * ((2.48015872894767294178e-05 + -2.75573143513906633035e-07 * z) +
                                   z2 * (2.08757232129817482790e-09 + -1.13596475577881948265e-11 * z));
    const double sinR = r + (r * z) * sinSeries;
    const double cosR = (1.0 - 0.5 * z) + z2 * cosSeries;
    switch (static_cast<long long>(n) & 3)
    {
    case 0: s = sinR; c = cosR; break;
    case 1: s = cosR; c = -sinR; break;
    case 2: s = -sinR; c = -cosR; break;
    default: s = -cosR; c = sinR; break;
    }
}

// The float that every value within the margin of a close answer rounds
// to, when there is one: rounding is monotonic, so when both ends of the
// margin round alike, every value between them does, the library's among
// them. False where a float rounding boundary lies that close.
inline bool RoundsAlike(double value, double margin, float& f)
{
    const float low = static_cast<float>(value - margin);
    if (low != static_cast<float>(value + margin))
        return false;
    f = low;
    return true;
}

// The sine and cosine of a heading rounded to floats, bit for bit what
// static_cast<float>(std::sin(h)) and static_cast<float>(std::cos(h)) give:
// the walk turns every trial heading into a float step this way, thousands
// of times a build, and the library's double routines are slow beside the
// float the walk keeps. The series answers within 1e-15 of the true value;
// wherever a float rounding boundary lies that close (or the heading is far
// out, or no number), the library answers instead.
inline void HeadingSinCos(double h, float& fSin, float& fCos)
{
    constexpr double kMargin = 1e-15;
    if (std::fabs(h) < 1e5)
    {
        double s = 0.0;
        double c = 0.0;
        SeriesSinCos(h, s, c);
        if (RoundsAlike(s, kMargin, fSin) && RoundsAlike(c, kMargin, fCos))
            return;
    }
    fSin = static_cast<float>(std::sin(h));
    fCos = static_cast<float>(std::cos(h));
}

// The float sines and cosines of a fan's rays, turned k steps either way
// from its centre heading, bit for bit as HeadingSinCos gives them: from
// the centre's sine and cosine and the step's (taken once) by the angle
// sum, within 4e-15 of the true values, and from the library wherever that
// is not close enough to decide the float.
class CFanTurns
{
public:
    static constexpr int kMaxSteps = 18;

    // dStep: the fan's step in radians; a ray k steps off is at
    // dCentre -/+ dStep * k, the angle the caller computes.
    CFanTurns(double dCentre, double dStep) : m_bUsable(std::fabs(dCentre) < 1e5), m_dStep(dStep)
    {
        if (m_bUsable)
            SeriesSinCos(dCentre, m_dSin, m_dCos);
    }

    // The ray at heading a = centre - step * k (bLeft) or + step * k.
    void Ray(double a, int k, bool bLeft, float& fSin, float& fCos) const
    {
        constexpr double kMargin = 4e-15;
        if (m_bUsable && k >= 1 && k <= kMaxSteps)
        {
            const StepTable& steps = Steps(m_dStep);
            const double sinK = bLeft ? -steps.sinStep[k] : steps.sinStep[k];
            const double cosK = steps.cosStep[k];
            const double s = m_dSin * cosK + m_dCos * sinK;
            const double c = m_dCos * cosK - m_dSin * sinK;
            if (RoundsAlike(s, kMargin, fSin) && RoundsAlike(c, kMargin, fCos))
                return;
        }
        HeadingSinCos(a, fSin, fCos);
    }

private:
    struct StepTable
    {
        double dStep = 0.0;
        double sinStep[kMaxSteps + 1] = {};
        double cosStep[kMaxSteps + 1] = {};
    };
    // The step's multiples as the caller forms them (step * k), taken by
    // the library once.
    static const StepTable& Steps(double dStep)
    {
        thread_local StepTable table;
        if (table.dStep != dStep)
        {
            table.dStep = dStep;
            for (int k = 0; k <= kMaxSteps; ++k)
            {
                table.sinStep[k] = std::sin(dStep * k);
                table.cosStep[k] = std::cos(dStep * k);
            }
        }
        return table;
    }

    bool m_bUsable;
    double m_dStep;
    double m_dSin = 0.0;
    double m_dCos = 0.0;
};
}  // namespace route_build
