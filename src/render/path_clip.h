// Paths cut to a box a little larger than what a surface shows, before cairo or the metafile writer
// takes them. Cairo keeps device coordinates in 24.8 fixed point, which wraps past 8,388,607: a line
// running far off the page would be drawn pointing the other way. What lies in the box is kept as
// it is; only what lies outside it, where nothing can be seen, is cut away.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include <cairo.h>

#include "base/line_in_box.h"

// A part of the device, in device units.
struct TClipBox
{
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Which sides of box the device point (x, y) lies beyond, one bit each (SidesBeyond).
inline unsigned OutsideBits(double x, double y, const TClipBox& box)
{
    return SidesBeyond(x, y, box.left, box.top, box.right, box.bottom);
}

enum class TPathUse
{
    STROKE,
    FILL,
};

// The farthest a box reaches from the device's origin: well within cairo's fixed point numbers, which
// keep every point within it exactly.
constexpr double kClipReach = 4194304.0;

// The device area from (left, top) to (right, bottom), widened by margin on each side and held
// within kClipReach.
TClipBox MakeClipBox(double left, double top, double right, double bottom, double margin);
// How near what a surface shows a path is cut.
enum class TClipCut
{
    // A drawing painted in parts keeps at least the reach that cairo keeps exactly, so that a path
    // lying in it is drawn alike in every part; a vector page is cut as a PAGE.
    CAIRO_REACH,
    // A page drawn whole: cut to its clip widened by its own size.
    PAGE,
    // To the clip and the margin alone: a dashed stroke, whose pattern cairo walks over the whole
    // length it is given, on every surface.
    CLIP,
};
// The box of what cr can draw on now (its clip, in device units), widened by margin and cut as cut
// tells.
TClipBox ClipBoxOf(cairo_t* cr, double margin, TClipCut cut = TClipCut::CAIRO_REACH);
// How far past its points a stroke of that width in device units reaches with its ends and corners,
// with a few pixels of smoothing.
double StrokeReach(double deviceWidth, bool miterJoins);
// The length after which a dash pattern repeats, in its own units (0 for no dashes).
double DashPeriod(const double* dashes, int count);
// A line width in user units across the device, the larger way.
double DeviceLineWidth(const cairo_matrix_t& matrix, double width);
// Whether the points (x, y pairs, user units) lie in box under matrix.
bool PointsInBox(const cairo_matrix_t& matrix, const TClipBox& box, std::initializer_list<double> xy);

// The part of path (user units, which matrix takes to device units) in box. A fill is cut as
// polygons, each part of the path by itself, so that what lies in the box is filled as before under
// either fill rule; a stroke's lines are cut as segments, each piece kept led in from outside the
// box so that a dash pattern repeating every dashPeriod user units (0: solid) keeps its phase, and
// a closed part cut somewhere keeps its corners. Curves that lie in the box stay curves. False,
// with out untouched, when the path lies wholly in the box: it is drawn as it is.
bool ClipPath(const cairo_path_t& path, const cairo_matrix_t& matrix, const TClipBox& box, TPathUse use,
              double dashPeriod, std::vector<cairo_path_data_t>& out);

// The most dashes one stroke is given: cairo holds every dash of a stroke at once, at about a
// kilobyte each.
constexpr double kMostDashesPerStroke = 16384;

// Hands stroke the path in runs of whole sub-paths, each holding at most about most dashes of a
// pattern repeating every period (in the path's units; a sub-path longer than that goes alone): the
// path itself when it holds no more.
void ForEachDashRun(const cairo_path_t& path, double period, double most,
                    const std::function<void(const cairo_path_t&)>& stroke);

// What a path is drawn as: the path itself while it lies in the box, else its cut (ClipPath), which
// lives here until the next.
class TPathCut
{
public:
    const cairo_path_t* Of(const cairo_path_t& path, const cairo_matrix_t& matrix, const TClipBox& box,
                           TPathUse use, double dashPeriod);

private:
    std::vector<cairo_path_data_t> m_data;
    cairo_path_t m_path{};
};
