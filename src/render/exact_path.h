// Paths that keep their points as they are given. Cairo's own path objects hold 24.8 fixed point
// numbers, which wrap past 8,388,607: a line to x = 10,000,000 would come out pointing the other
// way before any context could clip it. The renderers of our own make these instead: a path whose
// points all lie within kClipReach gives its points as cairo's own path would hold them, to
// the last bit, so that it is drawn as the toolkit draws it; one that reaches beyond gives its
// exact points.
#pragma once

#include <cmath>
#include <vector>

#include <cairo.h>

#include <wx/graphics.h>

#include "render/path_clip.h"

// Whether cairo's path objects keep the point exactly (never for a number that is not one): within
// the reach the contexts cut paths to.
inline bool InCairoPathReach(double x, double y)
{
    return std::fabs(x) <= kClipReach && std::fabs(y) <= kClipReach;
}

// A new empty path of renderer (whose matrices are the cairo renderer's). Its native path is made as
// cairo makes one (cairo_path_t and its data from malloc), so that it is given back either through
// the path or with cairo_path_destroy, as the toolkit's cairo path gives back the paths added to it.
wxGraphicsPath CreateExactPath(wxGraphicsRenderer* renderer);

// The points of path as its native path would give them, written to out without a native path
// being made; null, with out untouched, when path is not one made by CreateExactPath. The result
// lives in out until the next call.
const cairo_path_t* CairoPointsOf(const wxGraphicsPath& path, std::vector<cairo_path_data_t>& out,
                                  cairo_path_t& header);

// A path object that hands a context a cairo path the caller holds, where the toolkit's cairo
// context takes a path object: it makes no copy of it and gives nothing back.
class TLentPath
{
public:
    TLentPath();
    // The path object holding native until the next call; native must live while it is drawn.
    const wxGraphicsPath& Of(const cairo_path_t& native);

private:
    wxGraphicsPath m_path;
};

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
