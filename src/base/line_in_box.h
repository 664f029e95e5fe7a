// Where a point or a line lies against a box.
#pragma once

#include <algorithm>

// Which sides of the box from (left, top) to (right, bottom) (x, y) lies beyond: left 1, right 2,
// top 4, bottom 8. A line whose two ends share a bit lies beyond that side whole.
inline unsigned SidesBeyond(double x, double y, double left, double top, double right, double bottom)
{
    return (x < left ? 1u : 0u) | (x > right ? 2u : 0u) | (y < top ? 4u : 0u) | (y > bottom ? 8u : 0u);
}

// The part [t0, t1] (Liang and Barsky) of the line from (x0, y0) to (x1, y1) that lies in the box from (left,
// top) to (right, bottom); false when none of it does.
inline bool LineInBox(double x0, double y0, double x1, double y1, double left, double top, double right,
                      double bottom, double& t0, double& t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return true;
}
