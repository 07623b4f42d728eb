#pragma once
// The 10 m steps in which the segment tests walk one line: the help map's
// walk and the ground's step alike, so the game map works the bearing and
// the step count out once per line and hands them to both. A line under
// one step on both axes is short: neither walk looks at it.

#include "platform/core/Rounding.h"

#include <cmath>

struct SegmentSteps
{
    static constexpr double kStepMetres = 10.0;

    SegmentSteps(float x1, float y1, float x2, float y2)
    {
        const double dx = static_cast<double>(x2) - x1;
        const double dy = static_cast<double>(y2) - y1;
        bShort = std::fabs(dx) < kStepMetres && std::fabs(dy) < kStepMetres;
        if (bShort)
            return;
        const double bearing = std::atan2(dx, dy);
        const double s = std::sin(bearing);
        const double c = std::cos(bearing);
        dSin = s;
        dCos = c;
        nSteps = TruncToInt(std::sqrt(dx * dx + dy * dy) * 0.1 + 0.75);
    }

    bool bShort = true;
    // Of the bearing, clockwise from north.
    double dSin = 0.0;
    double dCos = 0.0;
    // Whole steps, the last one reaching at most 2.5 m past the end.
    int nSteps = 0;
};
