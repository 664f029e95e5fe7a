/*
 * Checks the integer geometry helpers against tables of exact results: rounding, rotation about a
 * centre, bounds of rects and point sets, distances and angles, hit tests on segments, polygons
 * and ellipses, ellipse outlines built from the shared sine and cosine tables, quadratic Bézier
 * flattening and polyline smoothing. Angles are in degrees in screen coordinates, so a positive
 * turn moves toward smaller y. Each failing row is named by the message streamed after its
 * expectation. The last tests compare two routes to the same points: flattening against evaluating
 * the curve, and walking against smoothing into one buffer. Both routes must give bit-identical
 * doubles.
 */
#include <algorithm>
#include <cmath>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/geometry.h"
#include "model/rect.h"

TEST(Geometry, RoundHalfAway)
{
    // Halves go away from zero on both signs, and -0.4 rounds to 0, not to -0.
    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    EXPECT_EQ(RoundHalfAway(2.49), 2);
    EXPECT_EQ(RoundHalfAway(-0.4), 0);
    // A value beyond the int range is expected to clamp to INT_MAX rather than wrap.
    EXPECT_EQ(RoundHalfAway(1e12), INT_MAX);
}

TEST(Geometry, RotatePointTable)
{
    // Each row is a point, a centre, an angle and the expected result. At 45 degrees, (10, 0)
    // becomes 7.07, -7.07, which rounds to (7, -7). The last row turns the offset (10, 0) by 270
    // degrees to (0, 10) around a centre near 100000.
    const struct
    {
        wxPoint p;
        int cx, cy;
        double angle;
        wxPoint result;
    } cases[] = {
        {{10, 0}, 0, 0, 90, {0, -10}}, // upwards on the screen
        {{10, 0}, 0, 0, -90, {0, 10}},
        {{10, 0}, 0, 0, 0, {10, 0}},
        {{10, 0}, 0, 0, 180, {-10, 0}},
        {{10, 0}, 0, 0, 45, {7, -7}},
        {{15, 5}, 5, 5, 90, {5, -5}},
        {{5, 5}, 5, 5, 90, {5, 5}},
        {{100010, 100000}, 100000, 100000, 270, {100000, 100010}},
    };
    for (const auto& c : cases) {
        wxPoint p = c.p;
        // RotatePoint rewrites its point in place, so each row works on a copy of c.p.
        RotatePoint(&p, c.cx, c.cy, c.angle);
        EXPECT_EQ(p, c.result) << c.p.x << "," << c.p.y << " by " << c.angle;
        int x = c.p.x, y = c.p.y;
        // RotateXY takes the coordinates as two pointers and must round exactly as RotatePoint
        // does.
        RotateXY(&x, &y, c.cx, c.cy, c.angle);
        EXPECT_EQ(wxPoint(x, y), c.result);
    }
}

TEST(Geometry, RotatedBoundsAndCorners)
{
    const TRect r(0, 0, 10, 10);
    wxPoint corners[4];
    // Corners come back in the order top-left, top-right, bottom-right, bottom-left.
    GetRectCorners(corners, r);
    EXPECT_EQ(corners[0], wxPoint(0, 0));
    EXPECT_EQ(corners[1], wxPoint(10, 0));
    EXPECT_EQ(corners[2], wxPoint(10, 10));
    EXPECT_EQ(corners[3], wxPoint(0, 10));

    TRect out;
    // corner is preset to 9 to show that GetRotatedBounds writes only x1, y1, x2 and y2.
    out.corner = 9;
    // A 45-degree turn about (0, 0) puts the square's corners at (0, 0), (7, -7), (14, 0) and (7,
    // 7), which gives x 0..14 and y -7..7.
    GetRotatedBounds(&out, r, 45, 0, 0);
    EXPECT_EQ(out.x1, 0);
    EXPECT_EQ(out.x2, 14);
    EXPECT_EQ(out.y1, -7);
    EXPECT_EQ(out.y2, 7);
    EXPECT_EQ(out.corner, 9); // only the bounds are written

    // With angle 0 the centre (100, 100) plays no part, and the bounds equal the input rect.
    GetRotatedBounds(&out, TRect(3, 4, 5, 6), 0, 100, 100);
    EXPECT_EQ(out.ToWxRect(), wxRect(3, 4, 5, 6));
}

TEST(Geometry, PointsBounds)
{
    const wxPoint points[] = {{4, 7}, {-2, 9}, {6, 1}};
    TRect out(99, 99, 0, 0);
    // A null array or a count of 0 returns false and leaves out untouched, so x1 is still 99.
    EXPECT_FALSE(GetPointsBounds(nullptr, 3, &out));
    EXPECT_FALSE(GetPointsBounds(points, 0, &out));
    EXPECT_EQ(out.x1, 99);
    EXPECT_TRUE(GetPointsBounds(points, 3, &out));
    // The three points span x -2..6 and y 1..9, which is origin (-2, 1) with size 8 by 8.
    EXPECT_EQ(out.ToWxRect(), wxRect(-2, 1, 8, 8));
    // out is still written, as the empty box at (4, 7), although the call returns false.
    EXPECT_FALSE(GetPointsBounds(points, 1, &out)); // a single point is no box
    EXPECT_EQ(out.ToWxRect(), wxRect(4, 7, 0, 0));
    // A null out is accepted, and the result still reports that two points give a box.
    EXPECT_TRUE(GetPointsBounds(points, 2, nullptr));
}

TEST(Geometry, DistancesAndDirections)
{
    // Distance rounds to the nearest int, so sqrt(2) = 1.41 gives 1 and sqrt(34) = 5.83 gives 6;
    // DistanceD keeps the exact double.
    EXPECT_EQ(Distance(0, 0, 3, 4), 5);
    EXPECT_EQ(Distance(0, 0, 1, 1), 1);
    EXPECT_EQ(Distance(wxPoint(0, 0), wxPoint(3, 5)), 6);
    EXPECT_DOUBLE_EQ(DistanceD(0, 0, 1, 1), std::sqrt(2.0));
    wxRealPoint mid;
    // The midpoint is computed in doubles, so (1, 2) and (4, 7) give (2.5, 4.5) without
    // truncation.
    GetMidpoint(&mid, 1, 2, 4, 7);
    EXPECT_DOUBLE_EQ(mid.x, 2.5);
    EXPECT_DOUBLE_EQ(mid.y, 4.5);

    // Angles are measured from the positive x axis with y pointing down, rounded to whole degrees
    // and kept in 0..359. For example, -10.3 becomes 349.7 and rounds to 350, while -0.2 becomes
    // 359.8, rounds to 360 and wraps to 0. A zero-length vector gives 0.
    const struct
    {
        int x2, y2;
        int angle;
    } cases[] = {
        {10, 0, 0},       {0, -10, 90}, {-10, 0, 180},
        {0, 10, 270},     {0, 0, 0},    {1000, 182, 350}, // -10.3 degrees
        {1000, 3, 0},                                     // -0.2 degrees
        {-1000, -7, 180},                                 // 179.6 degrees
        {-1000, 7, 180},                                  // -179.6 degrees
        {10, -10, 45},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetVectorAngle(0, 0, c.x2, c.y2), c.angle) << c.x2 << "," << c.y2;

    // The double form skips the rounding: the vector that gives 350 above gives 349.685 here, and
    // a zero-length vector gives exactly 0.0.
    EXPECT_NEAR(GetVectorAngleD(0, 0, 0, 10), 270.0, 1e-6);
    EXPECT_NEAR(GetVectorAngleD(0, 0, 1000, 182), 349.685, 1e-3);
    EXPECT_EQ(GetVectorAngleD(5, 5, 5, 5), 0.0);

    wxPoint p;
    // The angle is added to the direction from (x1, y1) to (x2, y2), and the point lies length
    // away from (x1, y1). Here direction 0 plus 90 degrees gives (0, -10).
    EXPECT_TRUE(GetPointAtAngle(0, 0, 10, 0, &p, 10, 90));
    EXPECT_EQ(p, wxPoint(0, -10));
    // The direction here is straight down, 270 degrees, so angle 0 puts the point 20 below (5, 5).
    GetPointAtAngle(5, 5, 5, 100, &p, 20, 0);
    EXPECT_EQ(p, wxPoint(5, 25));
    // A length of 10 at 30 degrees is 8.66, -5, which rounds to (9, -5).
    GetPointAtAngle(0, 0, 10, 0, &p, 10, 30);
    EXPECT_EQ(p, wxPoint(9, -5));
}

TEST(Geometry, AnglesTable)
{
    // In every row, end lands in 0..359 and start in end - 360 up to but not including end. So an
    // equal pair such as 90, 90 becomes a full turn from -270.
    const struct
    {
        int start, end, normStart, normEnd;
    } ranges[] = {{90, 90, -270, 90}, {350, 10, -10, 10}, {-90, 0, -90, 0},
                  {0, 0, -360, 0},    {720, 359, 0, 359}, {-370, -10, -10, 350}};
    for (const auto& c : ranges) {
        int start = c.start, end = c.end;
        EXPECT_TRUE(NormalizeAngleRange(&start, &end));
        EXPECT_EQ(start, c.normStart) << c.start << ".." << c.end;
        EXPECT_EQ(end, c.normEnd) << c.start << ".." << c.end;
    }

    // A range runs upward from start to end, wrapping past 360, and both ends count. So 90..0
    // covers 270 but not 45. Angles are compared modulo 360: 360 falls in 0..90 and -10 falls in
    // 340..20.
    const struct
    {
        int a, start, end;
        bool between;
    } betweens[] = {{5, 350, 10, true},   {180, 350, 10, false}, {360, 0, 90, true},
                    {90, 0, 90, true},    {91, 0, 90, false},    {-10, 340, 20, true},
                    {350, -20, 10, true}, {45, 90, 0, false},    {270, 90, 0, true}};
    for (const auto& c : betweens)
        EXPECT_EQ(IsAngleBetween(c.a, c.start, c.end), c.between)
            << c.a << " in " << c.start << ".." << c.end;

    // Only a negative angle changes, and only by a single +360. So -400 stays out of range at -40,
    // and 400 is returned as it is.
    EXPECT_EQ(NormalizeAngle(-10), 350);
    EXPECT_EQ(NormalizeAngle(-400), -40); // one step only
    EXPECT_EQ(NormalizeAngle(400), 400);
}

TEST(Geometry, PointNearSegmentTable)
{
    // The rows fit a margin of width / 2 + 1, so width 4 accepts y 3 but not y 4. The segment's
    // box grows by that margin at each end, so (-3, 0) lies on its widened edge and (104, 0) lies
    // past it.
    const struct
    {
        int px, py, width;
        bool near;
    } cases[] = {
        {50, 1, 0, true},                                         // width 0: a margin of 1 pixel
        {50, 2, 0, false},  {50, -1, 0, true},  {50, 3, 4, true}, // width 4: a margin of 3
        {50, 4, 4, false},  {102, 1, 4, true},                    // beyond the end, near the end point
        {102, 2, 0, false}, {104, 0, 4, false},                   // outside the widened box
        {-3, 0, 4, true},   {50, 0, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPointNearSegment(c.px, c.py, 0, 0, 100, 0, c.width), c.near)
            << c.px << "," << c.py << " width " << c.width;

    // Slanted: the distance from the line decides.
    EXPECT_TRUE(IsPointNearSegment(50, 52, 0, 0, 100, 100, 2));  // 1.4 from the line
    // Width 2 gives a margin of 2, which falls between the two distances.
    EXPECT_FALSE(IsPointNearSegment(50, 54, 0, 0, 100, 100, 2)); // 2.8 from the line
    // A segment no longer than the margin: anything in the box is on it.
    EXPECT_TRUE(IsPointNearSegment(3, 3, 1, 1, 2, 2, 4));
}

TEST(Geometry, PointInPolygonTable)
{
    const wxPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // With a width above 0, a point that fails the crossing test still counts when it lies near an
    // edge. For width 2, distances of 1 and 2 are accepted and 3 is refused.
    const struct
    {
        int px, py, width;
        bool inside;
    } cases[] = {
        {5, 5, 0, true},   {10, 5, 0, true},  {5, 0, 0, true}, // a crossing counts strictly left of the point
        {0, 5, 0, false},  {5, 10, 0, false},                  // edges span ya <= py < yb
        {11, 5, 0, false}, {11, 5, 2, true},                   // within the margin of the right edge
        {13, 5, 2, false}, {-1, 5, 2, true},  {5, -2, 2, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointInPolygon(c.px, c.py, square, 4, c.width), c.inside)
            << c.px << "," << c.py << " width " << c.width;

    // A null vertex array or a count of 0 is never inside.
    EXPECT_FALSE(PointInPolygon(5, 5, nullptr, 4, 0));
    EXPECT_FALSE(PointInPolygon(5, 5, square, 0, 0));

    // Concave: a U shape, the notch is outside.
    const wxPoint u[] = {{0, 0}, {10, 0}, {10, 30}, {20, 30}, {20, 0}, {30, 0}, {30, 40}, {0, 40}};
    // (5, 10) lies in the left arm, (15, 10) in the notch between x 10 and 20 below y 30, and (15,
    // 35) in the band from y 30 to 40 that joins the arms.
    EXPECT_TRUE(PointInPolygon(5, 10, u, 8, 0));
    EXPECT_FALSE(PointInPolygon(15, 10, u, 8, 0));
    EXPECT_TRUE(PointInPolygon(15, 35, u, 8, 0));
}

TEST(Geometry, PointInLargePolygon)
{
    // Coordinates near 100,000: the crossing products exceed 32 bits.
    const wxPoint triangle[] = {{40000, 40000}, {160000, 40000}, {160000, 160000}};
    // Edge differences of 120000 multiply to 1.44e10, far past the 2.1e9 an int holds. The rows
    // sit on or just beside each edge, and points on the diagonal y = x, such as (150000, 150000),
    // count as outside.
    const struct
    {
        int px, py;
        bool inside;
    } cases[] = {
        {100000, 90000, true},   {100000, 110000, false}, {150001, 150000, true},
        {150000, 150000, false}, {140000, 150000, false}, {159999, 159000, true},
        {100000, 39999, false},  {160001, 100000, false}, {100000, 100000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointInPolygon(c.px, c.py, triangle, 3, 0), c.inside) << c.px << "," << c.py;
}

TEST(Geometry, EllipseHitTests)
{
    // A pen of width 2 accepts the outline of the radius-10 circle and one unit outside it, as at
    // (0, -11). It refuses (5, 0) inside and (12, 0), which is two units out.
    EXPECT_TRUE(IsPointOnEllipse(10, 0, 10, 10, 2));
    EXPECT_TRUE(IsPointOnEllipse(0, -11, 10, 10, 2));
    EXPECT_FALSE(IsPointOnEllipse(5, 0, 10, 10, 2));
    EXPECT_FALSE(IsPointOnEllipse(12, 0, 10, 10, 2));
    // A radius of 0 or below is never hit.
    EXPECT_FALSE(IsPointOnEllipse(0, 0, 0, 10, 2));
    EXPECT_FALSE(IsPointOnEllipse(0, 0, 10, -1, 2));
    // A pen as wide as the ellipse leaves no inside: the centre is on the outline (no division by 0).
    EXPECT_TRUE(IsPointOnEllipse(0, 0, 3, 3, 6));
    EXPECT_TRUE(IsPointOnEllipse(0, 0, 3, 10, 6));
    // Half the pen, 3, reaches x 6 along a radius of 3, so (5, 0) is on the outline and (7, 0) is
    // beyond it.
    EXPECT_TRUE(IsPointOnEllipse(5, 0, 3, 10, 6));
    EXPECT_FALSE(IsPointOnEllipse(7, 0, 3, 3, 6));
    EXPECT_TRUE(IsPointOnEllipse(0, 0, 2, 2, 6)); // wider still

    // The filled test widens the ellipse by half the pen: with width 2 and radius 10, x 11 is in
    // and x 12 is out. With width 0, (0, 6) lies past ry 5.
    EXPECT_TRUE(IsPointInEllipse(0, 0, 10, 5, 0));
    EXPECT_TRUE(IsPointInEllipse(11, 0, 10, 5, 2));
    EXPECT_FALSE(IsPointInEllipse(12, 0, 10, 5, 2));
    EXPECT_FALSE(IsPointInEllipse(0, 6, 10, 5, 0));
    EXPECT_FALSE(IsPointInEllipse(0, 0, 0, 5, 0));
}

TEST(Geometry, EllipsePoints)
{
    // The tables are filled here before any of the reads below. NegSinTable holds -sin, so that y
    // grows downward on screen.
    InitSinCosTables();
    EXPECT_DOUBLE_EQ(CosTable[0], 1.0);
    EXPECT_DOUBLE_EQ(NegSinTable[90], -std::sin(90 / kDegreesPerRadian));

    // Single points are rounded; the outline points are truncated toward zero.
    EXPECT_EQ(GetEllipsePoint(100, 100, 60), wxPoint(50, -87));
    EXPECT_EQ(GetEllipsePoint(100, 50, -90), wxPoint(0, 50));
    EXPECT_EQ(GetEllipsePoint(100, 50, 450), wxPoint(0, -50));

    // Every slot starts at the sentinel (-1, -1), so the slots a call leaves alone show how many
    // points it wrote.
    std::vector<wxPoint> out(kMaxEllipsePoints, wxPoint(-1, -1));
    // Mode 0 writes the whole outline, one point per degree, whatever the start and end angles
    // are.
    EXPECT_EQ(BuildEllipsePoints(out.data(), 100, 100, 0, 0, 0), 360);
    EXPECT_EQ(out[0], wxPoint(100, 0));
    // This is the 60-degree point again, truncated toward zero instead of rounded.
    EXPECT_EQ(out[60], wxPoint(49, -86));
    EXPECT_EQ(out[360], wxPoint(-1, -1));

    // Arcs include both end degrees, so 0..90 has 91 points. Mode 1 adds one more point (92);
    // modes 2 and 3 do not. Equal start and end give a full turn of 361 points, and modes 4 and -1
    // write nothing.
    const struct
    {
        int start, end, mode, count;
    } counts[] = {{0, 90, 1, 92},   {0, 90, 2, 91},   {0, 90, 3, 91}, {90, 90, 1, 362},
                  {90, 90, 2, 361}, {350, 10, 2, 21}, {0, 90, 4, 0},  {0, 90, -1, 0}};
    for (const auto& c : counts) {
        std::fill(out.begin(), out.end(), wxPoint(-1, -1));
        EXPECT_EQ(BuildEllipsePoints(out.data(), 100, 50, c.start, c.end, c.mode), c.count)
            << c.start << ".." << c.end << " mode " << c.mode;
    }

    BuildEllipsePoints(out.data(), 100, 50, 0, 90, 1);
    EXPECT_EQ(out[0], wxPoint(100, 0));
    EXPECT_EQ(out[90], wxPoint(0, -50));
    // The extra point in mode 1 is the centre, which is (0, 0) because the points are relative to
    // the ellipse.
    EXPECT_EQ(out[91], wxPoint(0, 0));
    BuildEllipsePoints(out.data(), 100, 50, 350, 10, 2);
    EXPECT_EQ(out[0], wxPoint(98, 8)); // 98.48, 8.68 truncated
    // Index 10 is 0 degrees, ten steps after the start at 350.
    EXPECT_EQ(out[10], wxPoint(100, 0));
    // A null buffer writes nothing and returns 0.
    EXPECT_EQ(BuildEllipsePoints(nullptr, 100, 50, 0, 90, 0), 0);
}

TEST(Geometry, QuadBezier)
{
    std::vector<wxRealPoint> out(5);
    // With three samples, t is 0, 0.5 and 1. The arguments are start, end, then control, and the
    // middle sample is 0.25 start + 0.5 control + 0.25 end = (45, 40).
    EXPECT_EQ(FlattenQuadBezierInt(out.data(), 3, 0, 0, 100, 0, 40, 80), 3);
    EXPECT_EQ(out[0], wxRealPoint(0, 0));
    EXPECT_DOUBLE_EQ(out[1].x, 0.25 * 0 + 0.5 * 40 + 0.25 * 100);
    EXPECT_DOUBLE_EQ(out[1].y, 40);
    EXPECT_EQ(out[2], wxRealPoint(100, 0));
    // A count of 2 is refused with 0, and so is a null buffer below.
    EXPECT_EQ(FlattenQuadBezierInt(out.data(), 2, 0, 0, 100, 0, 40, 80), 0);
    EXPECT_EQ(FlattenQuadBezierInt(nullptr, 3, 0, 0, 100, 0, 40, 80), 0);

    // Five samples step t by 0.25. At t = 0.25, x is 2 * 0.25 * 0.75 * 4 + 0.0625 * 8 = 2.
    EXPECT_EQ(FlattenQuadBezier(out.data(), 5, {0, 0}, {8, 0}, {4, 8}), 5);
    EXPECT_DOUBLE_EQ(out[1].x, 2);
    EXPECT_DOUBLE_EQ(out[1].y, 3); // 2 * 0.25 * 0.75 * 8
    EXPECT_DOUBLE_EQ(out[2].y, 4);

    const wxRealPoint control[4] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}};
    wxRealPoint coefficients[4];
    // Each control point is scaled by its binomial weight, here 1, 3, 3, 1, so (1, 2) becomes (3,
    // 6).
    GetBezierCoefficients(4, control, coefficients);
    EXPECT_EQ(coefficients[0], wxRealPoint(1, 1));
    EXPECT_EQ(coefficients[1], wxRealPoint(3, 6));
    EXPECT_EQ(coefficients[2], wxRealPoint(3, 9));
    EXPECT_EQ(coefficients[3], wxRealPoint(1, 4));
    wxRealPoint at;
    // At t = 0.5, each cubic Bernstein term is 0.125 times its coefficient, so y = 0.125 * (1 + 6
    // + 9 + 4) = 2.5.
    EvaluateBezier(4, coefficients, &at, 0.5);
    EXPECT_DOUBLE_EQ(at.x, 1);
    EXPECT_DOUBLE_EQ(at.y, 2.5);
}

// Flattening gives exactly the points of the curve evaluated one by one, whatever the sample counts
// asked before and on whichever thread: bounds and hit tests truncate these values to pixels.
TEST(Geometry, QuadBezierSamplesAreTheCurvePoints)
{
    const auto check = [](int seed) {
        int mismatches = 0;
        // The generator is seeded per call, so each thread repeats its own sequence of curves.
        unsigned state = static_cast<unsigned>(seed);
        const auto next = [&state] {
            state = state * 1103515245u + 12345u;
            // (state >> 8) % 4001 - 2000 keeps every coordinate in -2000..2000.
            return static_cast<int>((state >> 8) % 4001) - 2000;
        };
        // 21 comes back after other counts, so samples for one count must not depend on the count
        // asked before.
        for (int n : {21, 3, 21, 7, 1000, 21}) {
            std::vector<wxRealPoint> out(static_cast<size_t>(n));
            for (int curve = 0; curve < 50; ++curve) {
                const wxRealPoint start(next(), next()), end(next(), next()), control(next(), next());
                // A short count makes the whole check return -1, which no mismatch total can
                // equal.
                if (FlattenQuadBezier(out.data(), n, start, end, control) != n) return -1;
                const wxRealPoint polygon[3] = {start, control, end};
                wxRealPoint coefficients[3];
                GetBezierCoefficients(3, polygon, coefficients);
                for (int i = 1; i + 1 < n; ++i) {
                    wxRealPoint at;
                    EvaluateBezier(3, coefficients, &at, static_cast<double>(i) / (n - 1));
                    // The comparison is exact, not within a tolerance, because a difference in the
                    // last bit can change a truncated pixel.
                    if (out[i].x != at.x || out[i].y != at.y) ++mismatches;
                }
                if (out[0] != start || out[n - 1] != end) ++mismatches;
            }
        }
        return mismatches;
    };
    EXPECT_EQ(check(1), 0);
    int other = -2;
    // A second seed on another thread must also match. other is read only after join.
    std::thread thread([&] { other = check(2); });
    thread.join();
    EXPECT_EQ(other, 0);
}

TEST(Geometry, SmoothedPointCounts)
{
    // The counts fit 2 + steps + (n - 3) * (steps - 1): the two end points, steps points on the
    // first corner, and steps - 1 more for each later corner, which shares the point where the
    // previous curve ends. For example, n = 4 with 10 steps gives 2 + 10 + 9 = 21. Fewer than 3
    // points or fewer than 3 steps give 0.
    const struct
    {
        int n, steps, count;
    } cases[] = {{3, 10, 12}, {2, 10, 0}, {5, 2, 0}, {4, 10, 21}, {5, 3, 9}, {3, 3, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(GetSmoothedPointCount(c.n, c.steps), c.count) << c.n << "," << c.steps;
    // With 100000 points and 100000 steps, the formula gives about 1e10, so the count is refused
    // with 0.
    EXPECT_EQ(GetSmoothedPointCount(100000, 100000), 0); // beyond an int

    const wxPoint points[] = {{0, 0}, {100, 0}, {100, 100}};
    std::vector<wxRealPoint> out(12);
    // A buffer one point short is refused with 0, not filled partway.
    EXPECT_EQ(SmoothPolylineInt(out.data(), 11, points, 3, 10), 0); // too little room
    EXPECT_EQ(SmoothPolylineInt(out.data(), 12, points, 3, 10), 12);
    EXPECT_EQ(out[0], wxRealPoint(0, 0));
    EXPECT_EQ(out[1], wxRealPoint(50, 0));
    // The corner curve runs from the midpoint of the first segment, (50, 0), to the midpoint of
    // the second, (100, 50).
    EXPECT_EQ(out[10], wxRealPoint(100, 50));
    EXPECT_EQ(out[11], wxRealPoint(100, 100));
    for (int i = 2; i < 10; ++i) {
        // The curve stays in the corner's triangle.
        EXPECT_GT(out[i].x, 50);
        EXPECT_LT(out[i].y, 50);
    }
    EXPECT_EQ(SmoothPolylineInt(out.data(), 12, points, 2, 10), 0);

    // Two corners: the second curve starts on the first one's last point.
    const wxRealPoint zigzag[] = {{0, 0}, {100, 0}, {100, 100}, {200, 100}};
    wxRealPoint* smoothed = nullptr;
    // The buffer comes back with the same 21 points that GetSmoothedPointCount gives, and it is
    // released with FreeSmoothedPoints.
    const int count = AllocSmoothedPoints(&smoothed, 4, 10);
    ASSERT_EQ(count, 21);
    ASSERT_NE(smoothed, nullptr);
    EXPECT_EQ(SmoothPolyline(smoothed, count, zigzag, 4, 10), 21);
    EXPECT_EQ(smoothed[10], wxRealPoint(100, 50));
    // Index 19 is the midpoint of the last segment, where the second curve ends.
    EXPECT_EQ(smoothed[19], wxRealPoint(150, 100));
    EXPECT_EQ(smoothed[20], wxRealPoint(200, 100));
    // Freeing clears the pointer, so a second free of it returns true. Only a null address returns
    // false.
    EXPECT_TRUE(FreeSmoothedPoints(&smoothed));
    EXPECT_EQ(smoothed, nullptr);
    EXPECT_TRUE(FreeSmoothedPoints(&smoothed));
    EXPECT_FALSE(FreeSmoothedPoints(nullptr));
    EXPECT_EQ(AllocSmoothedPoints(&smoothed, 2, 10), 0);
    EXPECT_EQ(AllocSmoothedPoints(nullptr, 4, 10), 0);
}

// The walk hands over what SmoothPolylineInt makes, in runs that join, also across many runs.
TEST(Geometry, WalkedSmoothedPointsAreTheSmoothedPoints)
{
    for (const int n : {3, 4, 150, 171, 1000, 5003}) {
        SCOPED_TRACE(n);
        std::vector<wxPoint> points;
        for (int i = 0; i < n; ++i)
            points.emplace_back(i * 13 % 97, i * 7 + (i % 3) * 11);
        // Every n is first smoothed into one buffer, which the walk must reproduce point for
        // point.
        std::vector<wxRealPoint> whole(static_cast<size_t>(GetSmoothedPointCount(n, 7)));
        ASSERT_EQ(SmoothPolylineInt(whole.data(), static_cast<int>(whole.size()), points.data(), n, 7),
                  static_cast<int>(whole.size()));
        std::vector<wxRealPoint> walked;
        int runs = 0;
        EXPECT_TRUE(WalkSmoothedPolyline(points.data(), n, 7, [&](const wxRealPoint* run, int count) {
            // Each run after the first repeats the previous run's last point, so that point is
            // dropped before appending.
            if (runs++ > 0) {
                EXPECT_EQ(run[0], walked.back()) << "a run starts where the one before ended";
                ++run;
                --count;
            }
            walked.insert(walked.end(), run, run + count);
            return true;
        }));
        EXPECT_EQ(walked, whole);
        // From 1000 points up, the walk is expected to hand over more than one run.
        if (n >= 1000) {
            EXPECT_GT(runs, 1);
        }
    }
    // Corners left out take their own segments with them, and no other.
    std::vector<wxPoint> points;
    for (int i = 0; i < 3000; ++i)
        points.emplace_back(i * 13 % 97, i * 7 + (i % 3) * 11);
    const int n = static_cast<int>(points.size()), steps = 7;
    std::vector<wxRealPoint> whole(static_cast<size_t>(GetSmoothedPointCount(n, steps)));
    SmoothPolylineInt(whole.data(), static_cast<int>(whole.size()), points.data(), n, steps);
    using Segment = std::pair<wxRealPoint, wxRealPoint>;
    const auto less = [](const Segment& a, const Segment& b) {
        return std::tie(a.first.x, a.first.y, a.second.x, a.second.y) <
               std::tie(b.first.x, b.first.y, b.second.x, b.second.y);
    };
    std::vector<Segment> expected;
    for (size_t a = 0; a + 1 < whole.size(); ++a) {
        // Segment a belongs to corner (a - 1) / (steps - 1); the first and the last to none.
        const bool inCorner = a > 0 && a + 2 < whole.size();
        // Only corners 1, 4, 7 and so on keep their segments, matching the filter below. The first
        // and last segments are kept whatever the filter returns.
        if (inCorner && ((a - 1) / (steps - 1)) % 3 != 1) continue;
        expected.emplace_back(whole[a], whole[a + 1]);
    }
    int corner = 0;
    // The filter is called once per corner, in corner order, and a corner is drawn only when it
    // returns true.
    const SmoothedCornerFilter everyThird = [&](const wxRealPoint&, const wxRealPoint&, const wxRealPoint&) {
        return corner++ % 3 == 1;
    };
    std::vector<Segment> walkedSegments;
    EXPECT_TRUE(WalkSmoothedPolyline(
        points.data(), n, steps,
        [&](const wxRealPoint* run, int count) {
            // Every run handed over holds at least one segment.
            EXPECT_GE(count, 2);
            for (int i = 0; i + 1 < count; ++i)
                walkedSegments.emplace_back(run[i], run[i + 1]);
            return true;
        },
        &everyThird));
    // n points give n - 2 corners, with one filter call each.
    EXPECT_EQ(corner, n - 2);
    // Sorting both lists compares them as sets, so the grouping into runs and their order do not
    // matter.
    std::sort(expected.begin(), expected.end(), less);
    std::sort(walkedSegments.begin(), walkedSegments.end(), less);
    EXPECT_EQ(walkedSegments, expected);

    const wxPoint elbow[] = {{0, 0}, {100, 0}, {100, 100}};
    int visits = 0;
    // With two points the callback is never called, and the walk still returns true.
    EXPECT_TRUE(WalkSmoothedPolyline(elbow, 2, 7, [&](const wxRealPoint*, int) { return ++visits > 0; }));
    EXPECT_EQ(visits, 0) << "two points make no curve";
    // 5000 points are more than one run, as the cases above show, so the stop after the first run
    // can be seen.
    std::vector<wxPoint> many(5000, wxPoint(1, 1));
    many[1] = wxPoint(9, 9);
    EXPECT_FALSE(WalkSmoothedPolyline(many.data(), 5000, 7, [&](const wxRealPoint*, int) {
        ++visits;
        return false;
    }));
    EXPECT_EQ(visits, 1) << "the walk stops when asked";
}
