/*
 * Implements the plane helpers over whole-pixel coordinates with y growing downward, so every turn
 * negates the sine to keep positive angles counter-clockwise on screen. Doubles that become ints
 * pass through TruncateToInt or RoundHalfAway, which saturate rather than overflow. The ellipse
 * functions read the shared cosine and negated-sine tables, which InitSinCosTables fills once
 * before first use. Curves are flattened through binomial Bézier coefficients. Polyline smoothing
 * replaces each inner corner with a quadratic running from midpoint to midpoint; WalkSmoothed
 * produces those points in bounded runs, and SmoothInto gathers them into one array sized by
 * GetSmoothedPointCount.
 */
#include "model/geometry.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "model/rect.h"

// Indexed by whole degree, 0 to 359, and all zero until InitSinCosTables runs, so GetEllipsePoint
// and FillEllipseTable call it first.
double CosTable[360];
double NegSinTable[360];

namespace {

// Gives 0..359 for any int: C++ % keeps the dividend's sign, so -30 % 360 is -30, which is moved
// to 330, and 720 gives 0.
int Remainder360(int a)
{
    const int d = a % 360;
    return d < 0 ? d + 360 : d;
}

// Converts with the format's kDegreesPerRadian, so table values agree with what RotatePoint
// computes directly. The true result only exists to initialise the static in InitSinCosTables.
bool FillTables()
{
    for (int d = 0; d < 360; ++d) {
        const double r = d / kDegreesPerRadian;
        CosTable[d] = std::cos(r);
        NegSinTable[d] = -std::sin(r);
    }
    return true;
}

} // namespace

int TruncateToInt(double value)
{
    // NaN is the only value unequal to itself, and it becomes 0; the casts below would be
    // undefined for it or for values past the int range.
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

int RoundHalfAway(double value)
{
    // Shifts by a half toward the value's sign, then truncates: 2.5 gives 3, -2.5 gives -3 and
    // -2.4 gives -2.
    return TruncateToInt(value >= 0.0 ? value + 0.5 : value - 0.5);
}

void InitSinCosTables()
{
    // A function-local static is initialised exactly once, even when several threads call, so the
    // tables are filled on the first call only.
    static const bool done = FillTables();
    (void)done;
}

int NormalizeAngle(int a)
{
    // Adds only one 360: -30 gives 330, but -400 gives -40.
    return a < 0 ? a + 360 : a;
}

bool NormalizeAngleRange(int* start, int* end)
{
    if (!start || !end) return false;
    *start = Remainder360(*start);
    *end = Remainder360(*end);
    // Making start lower than end lets callers step upward from start: 300 and 30 become -60..30,
    // and 90 and 90 become -270..90.
    if (*start >= *end) *start -= 360;
    return true;
}

bool IsAngleBetween(int a, int start, int end)
{
    a = Remainder360(a);
    start = Remainder360(start);
    end = Remainder360(end);
    // When start comes after end, the range wraps through 0: with start 300 and end 30, both 10
    // and 350 are inside but 100 is not.
    if (start <= end) return start <= a && a <= end;
    return a >= start || a <= end;
}

void RotatePoint(wxPoint* p, int cx, int cy, double angle)
{
    // A zero angle or a point on the centre has nothing to turn, and skipping it also keeps such
    // points free of rounding.
    if (!p || angle == 0.0 || (p->x == cx && p->y == cy)) return;
    const double dx = static_cast<double>(p->x) - cx;
    const double dy = static_cast<double>(p->y) - cy;
    const double r = angle / kDegreesPerRadian;
    const double c = std::cos(r);
    // The sine is negated because y grows downward: turning the offset (10, 0) by 90 gives about
    // (0, -10), which is above the centre on screen.
    const double s = -std::sin(r);
    const double x = dx * c - dy * s;
    const double y = dx * s + dy * c;
    // The offsets are rounded before the centre is added, so the result lands on whole pixels.
    p->x = TruncateToInt(cx + static_cast<double>(RoundHalfAway(x)));
    p->y = TruncateToInt(cy + static_cast<double>(RoundHalfAway(y)));
}

void RotateXY(int* x, int* y, int cx, int cy, double angle)
{
    if (!x || !y) return;
    wxPoint p(*x, *y);
    RotatePoint(&p, cx, cy, angle);
    *x = p.x;
    *y = p.y;
}

void GetRectCorners(wxPoint corners[4], const TRect& r)
{
    corners[0] = wxPoint(r.x1, r.y1);
    corners[1] = wxPoint(r.x2, r.y1);
    corners[2] = wxPoint(r.x2, r.y2);
    corners[3] = wxPoint(r.x1, r.y2);
}

void GetRotatedBounds(TRect* out, const TRect& r, double angle, int cx, int cy)
{
    if (!out) return;
    // A zero angle copies r exactly as it is, without reordering its corners.
    if (angle == 0.0) {
        out->SetRect(r);
        return;
    }
    wxPoint corners[4];
    GetRectCorners(corners, r);
    for (wxPoint& corner : corners)
        RotatePoint(&corner, cx, cy, angle);
    // The box around the four turned corners encloses the turned rectangle; the degenerate-box
    // answer is dropped.
    GetPointsBounds(corners, 4, out);
}

bool GetPointsBounds(const wxPoint* points, int n, TRect* out)
{
    if (!points || n <= 0) return false;
    int minX = points[0].x, maxX = points[0].x;
    int minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    if (out) {
        out->x1 = minX;
        out->y1 = minY;
        out->x2 = maxX;
        out->y2 = maxY;
    }
    // Min and max being equal on both axes means every point was the same.
    return maxX != minX || maxY != minY;
}

int Distance(int x1, int y1, int x2, int y2)
{
    // A distance is never negative, so adding 0.5 and truncating rounds halves up: 2.5 gives 3.
    return TruncateToInt(DistanceD(x1, y1, x2, y2) + 0.5);
}

int Distance(const wxPoint& a, const wxPoint& b)
{
    return Distance(a.x, a.y, b.x, b.y);
}

double DistanceD(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

void GetMidpoint(wxRealPoint* out, double x1, double y1, double x2, double y2)
{
    if (!out) return;
    out->x = (x1 + x2) / 2;
    out->y = (y1 + y2) / 2;
}

int GetVectorAngle(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2) return 0;
    // y1 - y2 flips the axis so that screen up is positive: from (0,0) toward (0,-10) gives 90,
    // and toward (-10,0) gives 180.
    const double a =
        std::atan2(static_cast<double>(y1) - y2, static_cast<double>(x2) - x1) * kDegreesPerRadian;
    const int whole = RoundHalfAway(a);
    // atan2 lies in (-180, 180], so one wrap gives 0..359; -0.5 rounds to -1 and becomes 359.
    return whole < 0 ? whole + 360 : whole;
}

double GetVectorAngleD(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2) return 0.0;
    double a = std::atan2(static_cast<double>(y1) - y2, static_cast<double>(x2) - x1) * kDegreesPerRadian;
    // This runs at most once, since atan2 never goes below -180.
    while (a < 0.0)
        a += 360.0;
    return a;
}

bool GetPointAtAngle(int x1, int y1, int x2, int y2, wxPoint* out, int distance, double extra)
{
    if (!out) return true;
    const int a = GetVectorAngle(x1, y1, x2, y2);
    // Takes the rounded whole-degree direction and adds extra to it: from (0,0) toward (10,0),
    // distance 5 with extra 90 gives (0,-5).
    const double r = a / kDegreesPerRadian + extra / kDegreesPerRadian;
    out->x = TruncateToInt(x1 + static_cast<double>(RoundHalfAway(distance * std::cos(r))));
    out->y = TruncateToInt(y1 + static_cast<double>(RoundHalfAway(-distance * std::sin(r))));
    return true;
}

bool IsPointNearSegment(int px, int py, int x1, int y1, int x2, int y2, int width)
{
    // The margin is half the pen plus one pixel: width 4 gives 3, and width 0 gives 1.
    const int64_t t = width / 2 + 1;
    // The segment's box widened by the margin; 64-bit so edges near the int limits do not wrap.
    const int64_t left = std::min<int64_t>(x1, x2) - t, right = std::max<int64_t>(x1, x2) + t;
    const int64_t top = std::min<int64_t>(y1, y2) - t, bottom = std::max<int64_t>(y1, y2) + t;
    // Points outside the widened box are rejected before any square root is taken.
    if (px < left || px > right || py < top || py > bottom) return false;

    const double margin = static_cast<double>(t);
    const double length = DistanceD(x1, y1, x2, y2);
    const double u = DistanceD(x1, y1, px, py);
    const double v = DistanceD(px, py, x2, y2);
    // A point within the margin of either end is a hit, as is any point near a segment no longer
    // than the margin.
    if (margin >= length || margin >= u || margin >= v) return true;

    // Heron: the squared area of the triangle of the point and the segment's ends.
    const double s = (v + length + u) / 2;
    const double area2 = s * (s - u) * (s - length) * (s - v);
    // A squared area of 3 or less puts the point on the segment's line, so it counts as a hit
    // without working out a height.
    if (area2 <= 3) return true;
    // The height over the segment is twice the area divided by the base, rounded to whole pixels
    // before it is compared with the margin.
    const double h = std::trunc(2 * std::sqrt(area2) / length + 0.5);
    return h <= margin;
}

bool PointInPolygon(int px, int py, const wxPoint* points, unsigned n, int width)
{
    if (!points || n == 0) return false;
    bool inside = false;
    // Each edge joins a point to the next one, and the last edge closes back to the first point.
    for (unsigned j = 0; j < n; ++j) {
        const wxPoint& p = points[j];
        const wxPoint& q = points[(j + 1) % n];
        // Any edge within reach of the pen is a hit, whatever the crossings say.
        if (width != 0 && IsPointNearSegment(px, py, p.x, p.y, q.x, q.y, width)) return true;
        const wxPoint& a = p.y <= q.y ? p : q;
        const wxPoint& b = p.y <= q.y ? q : p;
        // Half-open in y, so a vertex shared by two edges is counted once; horizontal edges never
        // count, because their range is empty.
        if (a.y <= py && py < b.y) {
            // 64-bit: the product overflows 32 bits for coordinates beyond about 46,000.
            const int64_t crossing = a.x + (int64_t(py) - a.y) * (int64_t(b.x) - a.x) / (int64_t(b.y) - a.y);
            // The ray runs left from the point, and each edge it crosses flips the answer.
            if (crossing < px) inside = !inside;
        }
    }
    return inside;
}

bool IsPointOnEllipse(int x, int y, int rx, int ry, int width)
{
    if (rx <= 0 || ry <= 0) return false;
    // Tests a ring: the point must be outside the inner ellipse shrunk by half the pen and inside
    // the outer one grown by it. With rx = ry = 10 and width 4, inner is 8 and outer is 12; (10,0)
    // gives 100/64, then 100/144, so it is a hit, while (5,0) lies inside the inner ellipse.
    const double g = width / 2.0;
    const double xx = static_cast<double>(x) * x;
    const double yy = static_cast<double>(y) * y;
    // A pen at least as wide as the ellipse leaves no inner ellipse to be inside of.
    const double innerX = rx - g, innerY = ry - g;
    if (innerX > 0 && innerY > 0 && xx / (innerX * innerX) + yy / (innerY * innerY) < 1) return false;
    const double outerX = rx + g, outerY = ry + g;
    // A negative width can shrink the outer ellipse to nothing.
    if (outerX <= 0 || outerY <= 0) return false;
    return xx / (outerX * outerX) + yy / (outerY * outerY) <= 1;
}

bool IsPointInEllipse(int x, int y, int rx, int ry, int width)
{
    if (rx <= 0 || ry <= 0) return false;
    // Tests the filled shape: only the outer ellipse grown by half the pen counts, so with rx = ry
    // = 10 and width 4, (12,0) is inside.
    const double g = width / 2.0;
    const double outerX = rx + g, outerY = ry + g;
    if (outerX <= 0 || outerY <= 0) return false;
    const double xx = static_cast<double>(x) * x;
    const double yy = static_cast<double>(y) * y;
    return xx / (outerX * outerX) + yy / (outerY * outerY) <= 1;
}

wxPoint GetEllipsePoint(int rx, int ry, int angle)
{
    InitSinCosTables();
    const int d = Remainder360(angle);
    // Works in whole degrees only; the negated sine puts positive angles above the centre, so
    // angle 90 with rx = ry = 10 gives (0,-10).
    return wxPoint(RoundHalfAway(rx * CosTable[d]), RoundHalfAway(ry * NegSinTable[d]));
}

bool FillEllipseTable(wxRealPoint out[360], double rx, double ry)
{
    InitSinCosTables();
    for (int d = 0; d < 360; ++d)
        out[d] = wxRealPoint(rx * CosTable[d], ry * NegSinTable[d]);
    return true;
}

int BuildEllipsePoints(wxPoint* out, int rx, int ry, int start, int end, int mode)
{
    // Writes nothing for a null out or a mode outside 0..3.
    if (!out || mode < 0 || mode > 3) return 0;
    // Afterwards start lies in -360..359 and end - start in 1..360, so an arc writes at most 361
    // points; the sector's centre makes kMaxEllipsePoints.
    NormalizeAngleRange(&start, &end);
    wxRealPoint table[360];
    FillEllipseTable(table, rx, ry);
    // Ellipse points are truncated toward zero, not rounded.
    auto point = [&](int degree) {
        const wxRealPoint& p = table[degree];
        return wxPoint(TruncateToInt(p.x), TruncateToInt(p.y));
    };
    int count = 0;
    // Mode 0 ignores start and end and writes the 360 table points.
    if (mode == 0) {
        for (int d = 0; d < 360; ++d)
            out[count++] = point(d);
        return count;
    }
    for (int k = start; k <= end; ++k)
        out[count++] = point(NormalizeAngle(k));
    // Only mode 1 closes with the centre; modes 2 and 3 write the arc alone.
    if (mode == 1) out[count++] = wxPoint(0, 0);
    return count;
}

void GetBezierCoefficients(int n, const wxRealPoint* control, wxRealPoint* out)
{
    if (!control || !out || n <= 0) return;
    // c runs through the binomial coefficients C(n - 1, i), each being the last times (n - i) / i,
    // which divides exactly; n = 4 gives 1, 3, 3, 1.
    long long c = 1;
    for (int i = 0; i < n; ++i) {
        if (i == 1)
            c = n - 1;
        else if (i > 1)
            c = c * (n - i) / i;
        // Premultiplying the control points leaves EvaluateBezier only the power weights to apply.
        out[i] = wxRealPoint(c * control[i].x, c * control[i].y);
    }
}

void EvaluateBezier(int n, const wxRealPoint* coefficients, wxRealPoint* out, double t)
{
    if (!coefficients || !out || n <= 0) return;
    double x = 0.0, y = 0.0;
    for (int i = 0; i < n; ++i) {
        // Uses the Bernstein weight t^i (1-t)^(n-1-i); std::pow gives 1 for a zero power, so t = 0
        // returns the first coefficient.
        const double weight = std::pow(t, i) * std::pow(1.0 - t, n - 1 - i);
        x += coefficients[i].x * weight;
        y += coefficients[i].y * weight;
    }
    out->x = x;
    out->y = y;
}

namespace {

// The weights EvaluateBezier gives the three coefficients of a quadratic curve at t = i / (n - 1),
// computed once per n and thread: a document's curves all take the same n samples, and the powers
// are the costly part of each sample.
const std::vector<std::array<double, 3>>& QuadWeights(int n)
{
    // The table is kept per thread, so callers asking for different n on different threads do not
    // overwrite each other; another n on the same thread rebuilds it, which ends the use of any
    // reference handed out earlier.
    thread_local int weightsFor = 0;
    thread_local std::vector<std::array<double, 3>> weights;
    if (weightsFor != n) {
        weights.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // n is above 2 here, because FlattenQuadBezier returns earlier otherwise, so n - 1 is
            // never 0.
            const double t = static_cast<double>(i) / (n - 1);
            for (int k = 0; k < 3; ++k)
                weights[i][k] = std::pow(t, k) * std::pow(1.0 - t, 2 - k);
        }
        weightsFor = n;
    }
    return weights;
}

} // namespace

int FlattenQuadBezier(wxRealPoint* out, int n, wxRealPoint start, wxRealPoint end, wxRealPoint control)
{
    if (!out || n <= 2) return 0;
    const wxRealPoint polygon[3] = {start, control, end};
    wxRealPoint coefficients[3];
    GetBezierCoefficients(3, polygon, coefficients);
    const std::vector<std::array<double, 3>>& weights = QuadWeights(n);
    // Only the inner points are computed. With n = 5, i = 1 is t = 0.25, whose weights 0.5625,
    // 0.1875 and 0.0625 fall on start, twice control and end.
    for (int i = 1; i <= n - 2; ++i) {
        // The sums of EvaluateBezier, term by term in its order.
        double x = 0.0, y = 0.0;
        for (int k = 0; k < 3; ++k) {
            x += coefficients[k].x * weights[i][k];
            y += coefficients[k].y * weights[i][k];
        }
        out[i] = wxRealPoint(x, y);
    }
    // The ends are set exactly, so neighbouring curves meet without rounding drift.
    out[0] = start;
    out[n - 1] = end;
    return n;
}

int FlattenQuadBezierInt(wxRealPoint* out, int n, int sx, int sy, int ex, int ey, int cx, int cy)
{
    return FlattenQuadBezier(out, n, wxRealPoint(sx, sy), wxRealPoint(ex, ey), wxRealPoint(cx, cy));
}

int GetSmoothedPointCount(int n, int steps)
{
    if (n <= 2 || steps <= 2) return 0;
    // Uses 64 bits so that large steps cannot overflow. One point opens, the first curve adds
    // steps, each later curve adds steps - 1 because it shares its first point, and one point
    // closes: n = 4 with steps = 5 gives 1 + 5 + 4 + 1 = 11.
    const int64_t count = int64_t(steps) * (n - 2) - n + 5;
    return count > INT_MAX ? 0 : static_cast<int>(count);
}

namespace {

wxRealPoint Real(const wxRealPoint& p)
{
    return p;
}

wxRealPoint Real(const wxPoint& p)
{
    return wxRealPoint(p.x, p.y);
}

template <class Point>
bool WalkSmoothed(const Point* points, int n, int steps, const SmoothedRunVisitor& visit,
                  const SmoothedCornerFilter* wanted = nullptr)
{
    if (!points || n <= 2 || steps <= 2) return true;
    // Holds at least 1024 points and always room for two curves and their ends, so a curve fits
    // after any hand-over.
    std::vector<wxRealPoint> run(static_cast<size_t>(std::max(1024, 2 * steps + 2)));
    const int room = static_cast<int>(run.size());
    int count = 0;
    // A full run is handed over and the next one starts on its last point.
    const auto handOver = [&] {
        if (!visit(run.data(), count)) return false;
        run[0] = run[static_cast<size_t>(count) - 1];
        count = 1;
        return true;
    };
    run[static_cast<size_t>(count++)] = Real(points[0]);
    for (int i = 0; i + 2 < n; ++i) {
        // Checked before each curve: with steps 5 and room 1024, the run is handed over once count
        // passes 1019.
        if (count + steps > room && !handOver()) return false;
        wxRealPoint m1, m2;
        const wxRealPoint a = Real(points[i]), b = Real(points[i + 1]), c = Real(points[i + 2]);
        GetMidpoint(&m1, a.x, a.y, b.x, b.y);
        GetMidpoint(&m2, b.x, b.y, c.x, c.y);
        if (wanted && !(*wanted)(m1, b, m2)) {
            // The run so far ends on the corner's start and the next starts on its end.
            if (i == 0) run[static_cast<size_t>(count++)] = m1;
            // count > 1 keeps a lone carried point, as left after two unwanted corners in a row,
            // from being handed over as a run.
            if (count > 1 && !visit(run.data(), count)) return false;
            run[0] = m2;
            count = 1;
            continue;
        }
        // After the first corner each curve starts on the last one's end, the shared midpoint.
        const int shared = i > 0 ? 1 : 0;
        // With shared at 1, the curve overwrites the previous end with m1, which is the same
        // midpoint.
        FlattenQuadBezier(run.data() + count - shared, steps, m1, m2, b);
        count += steps - shared;
    }
    // The closing point needs one free slot.
    if (count == room && !handOver()) return false;
    run[static_cast<size_t>(count++)] = Real(points[n - 1]);
    // The last run always goes to visit, even when it holds only the carried point and the final
    // point.
    return visit(run.data(), count);
}

template <class Point> int SmoothInto(wxRealPoint* out, int outMax, const Point* points, int n, int steps)
{
    const int count = GetSmoothedPointCount(n, steps);
    // out must hold the whole count; a buffer that is too short gets nothing written and the
    // answer is 0.
    if (!out || !points || count == 0 || outMax < count) return 0;
    int made = 0;
    // This visitor never stops the walk, so the walk's answer is not needed.
    WalkSmoothed(points, n, steps, [&](const wxRealPoint* run, int runCount) {
        // Every run after the first repeats the point the one before ended on.
        const int from = made == 0 ? 0 : 1;
        std::copy(run + from, run + runCount, out + made);
        made += runCount - from;
        return true;
    });
    return made;
}

} // namespace

int SmoothPolyline(wxRealPoint* out, int outMax, const wxRealPoint* points, int n, int steps)
{
    return SmoothInto(out, outMax, points, n, steps);
}

int SmoothPolylineInt(wxRealPoint* out, int outMax, const wxPoint* points, int n, int steps)
{
    return SmoothInto(out, outMax, points, n, steps);
}

bool WalkSmoothedPolyline(const wxPoint* points, int n, int steps, const SmoothedRunVisitor& visit,
                          const SmoothedCornerFilter* wanted)
{
    return WalkSmoothed(points, n, steps, visit, wanted);
}

int AllocSmoothedPoints(wxRealPoint** out, int n, int steps)
{
    if (!out) return 0;
    const int count = GetSmoothedPointCount(n, steps);
    if (count == 0) return 0;
    *out = new (std::nothrow) wxRealPoint[static_cast<size_t>(count)];
    return *out ? count : 0;
}

bool FreeSmoothedPoints(wxRealPoint** p)
{
    if (!p) return false;
    // delete[] on null does nothing, and *p is nulled afterwards, so freeing twice is harmless.
    delete[] * p;
    *p = nullptr;
    return true;
}
