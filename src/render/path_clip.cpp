#include "render/path_clip.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/line_in_box.h"
#include "render/vector_page.h"

namespace {

// A path point in user and device units at once: a cut point is found in device units and placed
// in user units by the same fraction, which an affine matrix keeps.
struct TVertex
{
    double ux = 0, uy = 0, dx = 0, dy = 0;
};

TVertex Lerp(const TVertex& a, const TVertex& b, double t)
{
    return {a.ux + (b.ux - a.ux) * t, a.uy + (b.uy - a.uy) * t, a.dx + (b.dx - a.dx) * t,
            a.dy + (b.dy - a.dy) * t};
}

double UserLength(const TVertex& a, const TVertex& b)
{
    return std::hypot(b.ux - a.ux, b.uy - a.uy);
}

bool Finite(const TVertex& v)
{
    return std::isfinite(v.dx) && std::isfinite(v.dy) && std::isfinite(v.ux) && std::isfinite(v.uy);
}

// Which sides of box v lies beyond, in device units, one bit each.
unsigned OutsideBits(const TVertex& v, const TClipBox& box)
{
    return OutsideBits(v.dx, v.dy, box);
}

bool Inside(const TVertex& v, const TClipBox& box)
{
    return v.dx >= box.left && v.dx <= box.right && v.dy >= box.top && v.dy <= box.bottom;
}

// A piece of a sub-path after its curves are resolved: a line to end, or a curve lying in the box.
struct TItem
{
    bool curve = false;
    TVertex c1, c2, end;
    // The user length a dash pattern walks along it, when not its own (a line standing for a curve
    // outside the box); negative otherwise.
    double length = -1;
};

struct TSubpath
{
    TVertex start;
    std::vector<TItem> items;
    bool closed = false;
};

// The user length of a curve as cairo walks a dash pattern along it: the lines it is flattened into,
// each within a small part of a device pixel of the curve.
double CurveLength(const TVertex& p0, const TVertex& c1, const TVertex& c2, const TVertex& p3, int depth)
{
    // How far the control points lie from the chord, in device units.
    const double cx = p3.dx - p0.dx, cy = p3.dy - p0.dy;
    const double chord = std::hypot(cx, cy);
    const auto off = [&](const TVertex& c) {
        return chord > 0 ? std::fabs((c.dx - p0.dx) * cy - (c.dy - p0.dy) * cx) / chord
                         : std::hypot(c.dx - p0.dx, c.dy - p0.dy);
    };
    if (depth >= 16 || !(std::max(off(c1), off(c2)) > 0.02)) return UserLength(p0, p3);
    const TVertex a = Lerp(p0, c1, 0.5), b = Lerp(c1, c2, 0.5), c = Lerp(c2, p3, 0.5);
    const TVertex ab = Lerp(a, b, 0.5), bc = Lerp(b, c, 0.5), middle = Lerp(ab, bc, 0.5);
    return CurveLength(p0, a, ab, middle, depth + 1) + CurveLength(middle, bc, c, p3, depth + 1);
}

double CurveLength(const TVertex& p0, const TItem& item)
{
    return CurveLength(p0, item.c1, item.c2, item.end, 0);
}

// Curves that lie in the box stay; those that miss it become their control polygon, which misses
// it too (it lies in the curve's hull); the others are halved until one of these holds or they are
// flat.
void ResolveCurve(const TVertex& p0, const TVertex& c1, const TVertex& c2, const TVertex& p3,
                  const TClipBox& box, int depth, std::vector<TItem>& out)
{
    const double left = std::min({p0.dx, c1.dx, c2.dx, p3.dx}),
                 right = std::max({p0.dx, c1.dx, c2.dx, p3.dx});
    const double top = std::min({p0.dy, c1.dy, c2.dy, p3.dy}),
                 bottom = std::max({p0.dy, c1.dy, c2.dy, p3.dy});
    if (left >= box.left && right <= box.right && top >= box.top && bottom <= box.bottom) {
        out.push_back({true, c1, c2, p3});
        return;
    }
    // Outside, it keeps its own length for the dashes after it.
    if (right < box.left || left > box.right || bottom < box.top || top > box.bottom || !(right >= left)) {
        out.push_back({false, {}, {}, c1, 0});
        out.push_back({false, {}, {}, c2, 0});
        out.push_back({false, {}, {}, p3, CurveLength(p0, c1, c2, p3, 0)});
        return;
    }
    // Small enough to lie within a pixel of the box's edge, which is outside what the device shows:
    // its chord stands for it there.
    if (depth >= 60 || std::max(right - left, bottom - top) < 1) {
        out.push_back({false, {}, {}, p3, CurveLength(p0, c1, c2, p3, 0)});
        return;
    }
    const TVertex a = Lerp(p0, c1, 0.5), b = Lerp(c1, c2, 0.5), c = Lerp(c2, p3, 0.5);
    const TVertex ab = Lerp(a, b, 0.5), bc = Lerp(b, c, 0.5), middle = Lerp(ab, bc, 0.5);
    ResolveCurve(p0, a, ab, middle, box, depth + 1, out);
    ResolveCurve(middle, bc, c, p3, box, depth + 1, out);
}

// The part [t0, t1] of the segment a-b inside the box (Liang and Barsky); false when none is.
bool ClipSegment(const TVertex& a, const TVertex& b, const TClipBox& box, double& t0, double& t1)
{
    return LineInBox(a.dx, a.dy, b.dx, b.dy, box.left, box.top, box.right, box.bottom, t0, t1);
}

void PutHead(std::vector<cairo_path_data_t>& out, cairo_path_data_type_t type, int length)
{
    cairo_path_data_t head;
    head.header.type = type;
    head.header.length = length;
    out.push_back(head);
}

void PutPoint(std::vector<cairo_path_data_t>& out, const TVertex& v)
{
    cairo_path_data_t point;
    point.point.x = v.ux;
    point.point.y = v.uy;
    out.push_back(point);
}

void PutMove(std::vector<cairo_path_data_t>& out, const TVertex& v)
{
    PutHead(out, CAIRO_PATH_MOVE_TO, 2);
    PutPoint(out, v);
}

void PutItem(std::vector<cairo_path_data_t>& out, const TItem& item)
{
    if (item.curve) {
        PutHead(out, CAIRO_PATH_CURVE_TO, 4);
        PutPoint(out, item.c1);
        PutPoint(out, item.c2);
    } else {
        PutHead(out, CAIRO_PATH_LINE_TO, 2);
    }
    PutPoint(out, item.end);
}

void PutSubpath(std::vector<cairo_path_data_t>& out, const TSubpath& sub)
{
    PutMove(out, sub.start);
    for (const TItem& item : sub.items)
        PutItem(out, item);
    if (sub.closed) PutHead(out, CAIRO_PATH_CLOSE_PATH, 1);
}

bool WithinCairoReach(const TSubpath& sub)
{
    const double reach = kClipReach / 2;
    const auto near = [reach](const TVertex& v) {
        return std::fabs(v.dx) <= reach && std::fabs(v.dy) <= reach;
    };
    if (!near(sub.start)) return false;
    for (const TItem& item : sub.items)
        if (!near(item.end) || (item.curve && (!near(item.c1) || !near(item.c2)))) return false;
    return true;
}

bool WhollyInside(const TSubpath& sub, const TClipBox& box)
{
    if (!Inside(sub.start, box)) return false;
    for (const TItem& item : sub.items)
        if (!Inside(item.end, box)) return false; // a curve item lies in the box whole
    return true;
}

class TStrokeCutter
{
public:
    TStrokeCutter(const TClipBox& box, double period, const cairo_matrix_t& matrix)
        : m_box(box), m_period(period), m_matrix(matrix)
    {
    }

    void Cut(const TSubpath& sub, std::vector<cairo_path_data_t>& out)
    {
        // Dashes run round a closed part from where it begins and join there: one within cairo's
        // reach is drawn whole, as the surfaces that would not cut it draw it.
        if (sub.closed && m_period > 0 && WithinCairoReach(sub)) {
            PutSubpath(out, sub);
            return;
        }
        std::vector<TItem> items = sub.items;
        const TVertex last = items.empty() ? sub.start : items.back().end;
        if (sub.closed && (last.ux != sub.start.ux || last.uy != sub.start.uy))
            items.push_back({false, {}, {}, sub.start});
        m_pieces.clear();
        bool open = false;
        double length = 0; // along the sub-path so far, in user units
        TVertex from = sub.start;
        for (size_t i = 0; i < items.size(); ++i) {
            const TItem& item = items[i];
            if (item.curve) {
                if (!open) Begin(from, from, from, 0, i == 0);
                PutItem(m_pieces.back().path, item);
                open = true;
                length += CurveLength(from, item);
                from = item.end;
                continue;
            }
            const double segment = item.length >= 0 ? item.length : UserLength(from, item.end);
            double t0 = 0, t1 = 0;
            if (!Finite(from) || !Finite(item.end) || !ClipSegment(from, item.end, m_box, t0, t1)) {
                open = false;
            } else {
                if (t0 <= 1e-12) t0 = 0;
                if (!open || t0 > 0)
                    Begin(Lerp(from, item.end, t0), from, item.end, length + t0 * segment, i == 0 && t0 == 0);
                PutHead(m_pieces.back().path, CAIRO_PATH_LINE_TO, 2);
                PutPoint(m_pieces.back().path, Lerp(from, item.end, t1));
                open = t1 >= 1;
            }
            length += segment;
            from = item.end;
        }
        // A closed sub-path cut elsewhere keeps its corner where it began: its last piece goes on
        // into its first. Not for dashes, which begin there.
        if (sub.closed && open && m_pieces.size() >= 2 && m_pieces.front().fromStart && m_period <= 0) {
            std::vector<cairo_path_data_t>& first = m_pieces.front().path;
            std::vector<cairo_path_data_t>& lastPiece = m_pieces.back().path;
            lastPiece.insert(lastPiece.end(), first.begin() + 2, first.end()); // without its move
            m_pieces.erase(m_pieces.begin());
        }
        for (const TPiece& piece : m_pieces)
            out.insert(out.end(), piece.path.begin(), piece.path.end());
    }

private:
    struct TPiece
    {
        std::vector<cairo_path_data_t> path;
        bool fromStart = false;
    };

    // A new piece at at, on the segment a-b; with dashes, led in along that segment from outside
    // the box (the segment enters the box at at) by as much of the pattern as the sub-path had used
    // up there.
    void Begin(const TVertex& at, const TVertex& a, const TVertex& b, double lengthThere, bool fromStart)
    {
        m_pieces.push_back({});
        m_pieces.back().fromStart = fromStart;
        std::vector<cairo_path_data_t>& path = m_pieces.back().path;
        const double phase = m_period > 0 ? std::fmod(lengthThere, m_period) : 0;
        const double along = UserLength(a, b);
        if (phase > 1e-9 && along > 0) {
            TVertex lead;
            lead.ux = at.ux - (b.ux - a.ux) / along * phase;
            lead.uy = at.uy - (b.uy - a.uy) / along * phase;
            lead.dx = lead.ux;
            lead.dy = lead.uy;
            cairo_matrix_transform_point(&m_matrix, &lead.dx, &lead.dy);
            // Within cairo's reach; a pattern longer than that leaves its phase.
            if (std::fabs(lead.dx) < 2 * kClipReach && std::fabs(lead.dy) < 2 * kClipReach) {
                PutMove(path, lead);
                PutHead(path, CAIRO_PATH_LINE_TO, 2);
                PutPoint(path, at);
                return;
            }
        }
        PutMove(path, at);
    }

    const TClipBox& m_box;
    double m_period;
    cairo_matrix_t m_matrix;
    std::vector<TPiece> m_pieces;
};

// One sub-path as a polygon, cut by one side of the box after the other (Sutherland and
// Hodgman). Curves lie in the box whole and are kept as the edges they are.
struct TCorner
{
    TVertex at;
    bool curve = false; // the edge that comes to this corner
    TVertex c1, c2;
};

void CutPolygon(const TSubpath& sub, const TClipBox& box, std::vector<cairo_path_data_t>& out)
{
    std::vector<TCorner> corners;
    corners.push_back({sub.start, false, {}, {}});
    for (const TItem& item : sub.items)
        corners.push_back({item.end, item.curve, item.c1, item.c2});
    for (const TCorner& corner : corners)
        if (!Finite(corner.at)) return; // a fill through a point at infinity fills nothing sound
    for (int side = 0; side < 4 && !corners.empty(); ++side) {
        const auto in = [&](const TVertex& v) {
            switch (side) {
            case 0:
                return v.dx >= box.left;
            case 1:
                return v.dx <= box.right;
            case 2:
                return v.dy >= box.top;
            default:
                return v.dy <= box.bottom;
            }
        };
        const auto cross = [&](const TVertex& a, const TVertex& b) {
            double t = 0;
            switch (side) {
            case 0:
                t = (box.left - a.dx) / (b.dx - a.dx);
                break;
            case 1:
                t = (box.right - a.dx) / (b.dx - a.dx);
                break;
            case 2:
                t = (box.top - a.dy) / (b.dy - a.dy);
                break;
            default:
                t = (box.bottom - a.dy) / (b.dy - a.dy);
                break;
            }
            return Lerp(a, b, std::clamp(t, 0.0, 1.0));
        };
        std::vector<TCorner> kept;
        kept.reserve(corners.size() + 4);
        for (size_t i = 0; i < corners.size(); ++i) {
            const TCorner& current = corners[i];
            const TCorner& previous = corners[(i + corners.size() - 1) % corners.size()];
            const bool currentIn = in(current.at), previousIn = in(previous.at);
            if (currentIn) {
                if (!previousIn) kept.push_back({cross(previous.at, current.at), false, {}, {}});
                kept.push_back(current);
                if (!previousIn) kept.back().curve = false;
            } else if (previousIn) {
                kept.push_back({cross(previous.at, current.at), false, {}, {}});
            }
        }
        corners.swap(kept);
    }
    if (corners.size() < 2) return;
    // Begun at a corner that a line comes to, so that the closing edge is that line.
    size_t first = 0;
    while (first < corners.size() && corners[first].curve)
        ++first;
    if (first == corners.size()) first = 0;
    PutMove(out, corners[first].at);
    for (size_t k = 1; k <= corners.size(); ++k) {
        const TCorner& corner = corners[(first + k) % corners.size()];
        if (k == corners.size() && !corner.curve) break;
        PutItem(out, {corner.curve, corner.c1, corner.c2, corner.at});
    }
    PutHead(out, CAIRO_PATH_CLOSE_PATH, 1);
}

} // namespace

TClipBox MakeClipBox(double left, double top, double right, double bottom, double margin)
{
    const double reach = kClipReach;
    TClipBox box;
    box.left = std::clamp(left - margin, -reach, reach);
    box.top = std::clamp(top - margin, -reach, reach);
    box.right = std::clamp(right + margin, -reach, reach);
    box.bottom = std::clamp(bottom + margin, -reach, reach);
    return box;
}

TClipBox ClipBoxOf(cairo_t* cr, double margin, TClipCut cut)
{
    // What the device shows, widened, but never nearer than the reach that cairo keeps exactly: a
    // path that lies within it is drawn as it was, alike in every part painted apart, and only what
    // runs on past it is cut.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    if (matrix.xy == 0 && matrix.yx == 0) {
        // Upright, as nearly every drawing is: the clip's user extents taken to the device, without
        // a saved state to make and drop at every path.
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        cairo_matrix_transform_point(&matrix, &x1, &y1);
        cairo_matrix_transform_point(&matrix, &x2, &y2);
        if (x2 < x1) std::swap(x1, x2);
        if (y2 < y1) std::swap(y1, y2);
    } else {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        cairo_restore(cr);
    }
    // A page of a vector file is drawn whole, and what lies far past it only costs the file and its
    // reader. What lies within a page's size of it is kept as it is: the cut's new points would fall
    // on other fixed-point steps than cairo's own, where a page drawn along another way has them.
    if (cut == TClipCut::CLIP) return MakeClipBox(x1, y1, x2, y2, margin);
    if (cut == TClipCut::PAGE || IsVectorSurface(cairo_get_target(cr))) {
        const double w = x2 - x1, h = y2 - y1;
        return MakeClipBox(x1 - w, y1 - h, x2 + w, y2 + h, margin);
    }
    const double reach = kClipReach / 2;
    return MakeClipBox(std::min(x1, -reach), std::min(y1, -reach), std::max(x2, reach), std::max(y2, reach),
                       margin);
}

double StrokeReach(double deviceWidth, bool miterJoins)
{
    const double width = std::isfinite(deviceWidth) ? std::fabs(deviceWidth) : kClipReach;
    return std::min(width / 2 * (miterJoins ? 10.0 : 1.5), kClipReach) + 4;
}

double DashPeriod(const double* dashes, int count)
{
    double period = 0;
    for (int i = 0; dashes && i < count; ++i)
        period += std::fabs(dashes[i]);
    // An odd count repeats with the dashes and gaps exchanged.
    return count % 2 ? 2 * period : period;
}

bool ClipPath(const cairo_path_t& path, const cairo_matrix_t& matrix, const TClipBox& box, TPathUse use,
              double dashPeriod, std::vector<cairo_path_data_t>& out)
{
    if (path.status != CAIRO_STATUS_SUCCESS || path.num_data <= 0) return false;
    const auto vertex = [&](const cairo_path_data_t& d) {
        TVertex v{d.point.x, d.point.y, d.point.x, d.point.y};
        cairo_matrix_transform_point(&matrix, &v.dx, &v.dy);
        return v;
    };
    bool inside = true;
    for (int i = 0; i < path.num_data && inside; i += path.data[i].header.length)
        for (int k = 1; k < path.data[i].header.length; ++k)
            if (!Inside(vertex(path.data[i + k]), box)) inside = false;
    if (inside) return false;

    std::vector<TSubpath> subpaths;
    TVertex current;
    bool hasCurrent = false;
    for (int i = 0; i < path.num_data; i += path.data[i].header.length) {
        const cairo_path_data_t* d = &path.data[i];
        // Drawing on after a close starts a new part where the closed one began.
        if (hasCurrent && subpaths.back().closed && d->header.type != CAIRO_PATH_MOVE_TO &&
            d->header.type != CAIRO_PATH_CLOSE_PATH)
            subpaths.push_back({subpaths.back().start, {}, false});
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            subpaths.push_back({vertex(d[1]), {}, false});
            current = subpaths.back().start;
            hasCurrent = true;
            break;
        case CAIRO_PATH_LINE_TO:
            if (!hasCurrent) {
                subpaths.push_back({vertex(d[1]), {}, false});
                current = subpaths.back().start;
                hasCurrent = true;
                break;
            }
            current = vertex(d[1]);
            subpaths.back().items.push_back({false, {}, {}, current});
            break;
        case CAIRO_PATH_CURVE_TO: {
            if (!hasCurrent) {
                subpaths.push_back({vertex(d[1]), {}, false});
                current = subpaths.back().start;
                hasCurrent = true;
            }
            // Resolved below, where the part is not left out whole.
            const TVertex c1 = vertex(d[1]), c2 = vertex(d[2]), end = vertex(d[3]);
            subpaths.back().items.push_back({true, c1, c2, end});
            current = end;
            break;
        }
        case CAIRO_PATH_CLOSE_PATH:
            if (hasCurrent) {
                subpaths.back().closed = true;
                current = subpaths.back().start;
            }
            break;
        }
    }

    out.clear();
    TStrokeCutter cutter(box, dashPeriod, matrix);
    std::vector<TItem> resolved;
    for (TSubpath& sub : subpaths) {
        // A part beyond one side of the box, its curves' control points too, shows nothing in it.
        unsigned beyond = OutsideBits(sub.start, box);
        bool curves = false;
        for (const TItem& item : sub.items) {
            beyond &= OutsideBits(item.end, box);
            if (item.curve) {
                beyond &= OutsideBits(item.c1, box) & OutsideBits(item.c2, box);
                curves = true;
            }
        }
        if (beyond) continue;
        if (curves) {
            resolved.clear();
            TVertex from = sub.start;
            for (const TItem& item : sub.items) {
                if (item.curve)
                    ResolveCurve(from, item.c1, item.c2, item.end, box, 0, resolved);
                else
                    resolved.push_back(item);
                from = item.end;
            }
            sub.items.swap(resolved);
        }
        if (WhollyInside(sub, box)) {
            PutSubpath(out, sub);
        } else if (use == TPathUse::FILL) {
            CutPolygon(sub, box, out);
        } else {
            cutter.Cut(sub, out);
        }
    }
    return true;
}

void ForEachDashRun(const cairo_path_t& path, double period, double most,
                    const std::function<void(const cairo_path_t&)>& stroke)
{
    if (!(period > 0) || path.status != CAIRO_STATUS_SUCCESS || path.num_data <= 0) return stroke(path);
    // Each pattern counted as two dashes; curves by their control polygons, which are no shorter.
    const double perDash = period / 2;
    std::vector<double> dashes; // of each sub-path, by where it begins
    std::vector<int> starts;
    double total = 0, x = 0, y = 0, startX = 0, startY = 0;
    const auto to = [&](double nx, double ny) {
        const double length = std::hypot(nx - x, ny - y) / perDash;
        if (std::isfinite(length) && !dashes.empty()) dashes.back() += length;
        x = nx;
        y = ny;
    };
    for (int i = 0; i < path.num_data; i += path.data[i].header.length) {
        const cairo_path_data_t* d = &path.data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            starts.push_back(i);
            dashes.push_back(0);
            x = startX = d[1].point.x;
            y = startY = d[1].point.y;
            break;
        case CAIRO_PATH_LINE_TO:
            if (dashes.empty()) {
                starts.push_back(i);
                dashes.push_back(0);
            }
            to(d[1].point.x, d[1].point.y);
            break;
        case CAIRO_PATH_CURVE_TO:
            if (dashes.empty()) {
                starts.push_back(i);
                dashes.push_back(0);
            }
            for (int k = 1; k <= 3; ++k)
                to(d[k].point.x, d[k].point.y);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            to(startX, startY);
            break;
        }
    }
    for (const double count : dashes)
        total += count;
    if (!(total > most)) return stroke(path);
    size_t first = 0;
    while (first < starts.size()) {
        size_t last = first + 1;
        double run = dashes[first];
        while (last < starts.size() && run + dashes[last] <= most)
            run += dashes[last++];
        const int from = starts[first], end = last < starts.size() ? starts[last] : path.num_data;
        const cairo_path_t part{CAIRO_STATUS_SUCCESS, path.data + from, end - from};
        stroke(part);
        first = last;
    }
}

double DeviceLineWidth(const cairo_matrix_t& matrix, double width)
{
    double x = width, y = 0, u = 0, v = width;
    cairo_matrix_transform_distance(&matrix, &x, &y);
    cairo_matrix_transform_distance(&matrix, &u, &v);
    return std::max(std::hypot(x, y), std::hypot(u, v));
}

bool PointsInBox(const cairo_matrix_t& matrix, const TClipBox& box, std::initializer_list<double> xy)
{
    for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) {
        double x = it[0], y = it[1];
        cairo_matrix_transform_point(&matrix, &x, &y);
        if (!(x >= box.left && x <= box.right && y >= box.top && y <= box.bottom)) return false;
    }
    return true;
}

const cairo_path_t* TPathCut::Of(const cairo_path_t& path, const cairo_matrix_t& matrix, const TClipBox& box,
                                 TPathUse use, double dashPeriod)
{
    if (!ClipPath(path, matrix, box, use, dashPeriod, m_data)) return &path;
    m_path.status = CAIRO_STATUS_SUCCESS;
    m_path.data = m_data.data();
    m_path.num_data = static_cast<int>(m_data.size());
    return &m_path;
}
