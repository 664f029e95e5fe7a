// Point arithmetic of the two-point drawing objects, kept in the int range instead of wrapping
// (a hostile file can hold coordinates near the limits).
#pragma once

#include <algorithm>
#include <cstdint>

#include <wx/gdicmn.h>

inline int32_t ShiftClamped(int32_t value, int64_t delta)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(value) + delta, INT32_MIN, INT32_MAX));
}

inline void ShiftPoint(wxPoint& p, int dx, int dy)
{
    p.x = ShiftClamped(p.x, dx);
    p.y = ShiftClamped(p.y, dy);
}

// The far edge of a bounding box of no extent: one pixel past the near one.
inline int32_t NonEmptyEdge(int32_t nearEdge, int32_t farEdge)
{
    return farEdge == nearEdge ? ShiftClamped(nearEdge, 1) : farEdge;
}
