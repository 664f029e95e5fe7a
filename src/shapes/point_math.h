// Point arithmetic of the drawing objects, kept in the int range instead of wrapping (a hostile
// file can hold coordinates near the limits).
#pragma once

#include <algorithm>
#include <cstdint>

#include <wx/gdicmn.h>

#include "model/geometry.h"
#include "model/rect.h"

inline int32_t ShiftClamped(int32_t value, int64_t delta)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(value) + delta, INT32_MIN, INT32_MAX));
}

inline void ShiftPoint(wxPoint& p, int dx, int dy)
{
    p.x = ShiftClamped(p.x, dx);
    p.y = ShiftClamped(p.y, dy);
}

// The point turned by angle degrees about centre.
inline wxPoint TurnedPoint(wxPoint p, int angle, const wxPoint& centre)
{
    RotatePoint(&p, centre.x, centre.y, angle);
    return p;
}

// The far edge of a bounding box of no extent: one pixel past the near one.
inline int32_t NonEmptyEdge(int32_t nearEdge, int32_t farEdge)
{
    return farEdge == nearEdge ? ShiftClamped(nearEdge, 1) : farEdge;
}

// The length of the broken line through count samples (0 for fewer than two).
inline double SampledLength(const wxRealPoint* samples, int count)
{
    if (count < 2) return 0.0;
    double length = 0.0;
    for (int i = 0; i + 1 < count; ++i)
        length += DistanceD(samples[i].x, samples[i].y, samples[i + 1].x, samples[i + 1].y);
    return length;
}

// The point's place in the box when the box takes a new width and height, its top-left corner
// fixed; a side of no extent keeps the point where it is.
inline wxPoint ScaleInBox(const wxPoint& p, const TRect& box, int width, int height)
{
    const auto scale = [](int32_t value, int32_t origin, int64_t span, int64_t newSpan) {
        if (span == 0) return value;
        return ShiftClamped(origin, (int64_t(value) - origin) * newSpan / span);
    };
    return wxPoint(scale(p.x, box.x1, int64_t(box.x2) - box.x1, width),
                   scale(p.y, box.y1, int64_t(box.y2) - box.y1, height));
}
