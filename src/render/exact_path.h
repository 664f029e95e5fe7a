// Paths that keep their points as they are given. Cairo's own path objects hold 24.8 fixed point
// numbers, which wrap past 8,388,607: a line to x = 10,000,000 would come out pointing the other
// way before any context could clip it. The renderers of our own make these instead: a path whose
// points all lie within kCairoPathReach is cairo's own path to the last bit, as the toolkit would
// draw it; one that reaches beyond gives its exact points, as a cairo_path_t.
#pragma once

#include <cmath>

#include <cairo.h>

#include <wx/graphics.h>

// How far from the origin a path's points may lie for cairo's path objects to keep them exactly.
constexpr double kCairoPathReach = 4194304.0;

// Whether cairo's path objects keep the point exactly (never for a number that is not one).
inline bool InCairoPathReach(double x, double y)
{
    return std::fabs(x) <= kCairoPathReach && std::fabs(y) <= kCairoPathReach;
}

// A new empty path of renderer (whose matrices are the cairo renderer's).
wxGraphicsPath CreateExactPath(wxGraphicsRenderer* renderer);

// Adds the parts of a cairo path to path (a path object, or anything with its four calls).
template <typename Path> void AppendCairoPath(Path& path, const cairo_path_t& native)
{
    for (int i = 0; i < native.num_data; i += native.data[i].header.length) {
        const cairo_path_data_t* d = &native.data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            path.MoveToPoint(d[1].point.x, d[1].point.y);
            break;
        case CAIRO_PATH_LINE_TO:
            path.AddLineToPoint(d[1].point.x, d[1].point.y);
            break;
        case CAIRO_PATH_CURVE_TO:
            path.AddCurveToPoint(d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y, d[3].point.x,
                                 d[3].point.y);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            path.CloseSubpath();
            break;
        }
    }
}

// A number as cairo's path objects keep it: 24.8 fixed point, rounded half to even, wrapping as
// cairo wraps what lies out of its range.
double AsCairoPathKeepsIt(double value);
