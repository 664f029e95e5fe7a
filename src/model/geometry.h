// Integer plane geometry in document pixels (y axis down, angles in degrees counter-clockwise on
// the screen): turning, bounds, distances, directions, hit tests, ellipses and quadratic curves.
// Double points are wxRealPoint.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include <wx/gdicmn.h>

class TRect;

// Degrees per radian as the file format has always used it (not the full-precision 180/pi).
constexpr double kDegreesPerRadian = 57.29577951;

// Most points BuildEllipsePoints writes: a full turn of 361 points and the centre.
constexpr int kMaxEllipsePoints = 362;

// cos(d) and -sin(d) for d = 0..359 whole degrees; filled by InitSinCosTables.
extern double CosTable[360];
extern double NegSinTable[360];

// The nearest integer, halves away from zero.
int RoundHalfAway(double value);
// Truncation toward zero, saturated to the int range (huge or invalid values never overflow).
int TruncateToInt(double value);
// The value held to the 32-bit range.
inline int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Angles
void InitSinCosTables();
// One step only: a + 360 when a < 0.
int NormalizeAngle(int a);
// Afterwards start < end, start in -360..359 and end in 0..359; equal angles become a full turn.
bool NormalizeAngleRange(int* start, int* end);
bool IsAngleBetween(int a, int start, int end);

// Turning
void RotatePoint(wxPoint* p, int cx, int cy, double angle);
void RotateXY(int* x, int* y, int cx, int cy, double angle);
// (x1, y1), (x2, y1), (x2, y2), (x1, y2).
void GetRectCorners(wxPoint corners[4], const TRect& r);
// Writes only the four bounds of out.
void GetRotatedBounds(TRect* out, const TRect& r, double angle, int cx, int cy);

// Bounds, distances and directions
// False without points (out untouched); true when the box is more than a single point.
bool GetPointsBounds(const wxPoint* points, int n, TRect* out);
// Rounded to a whole pixel (plus 0.5, truncated).
int Distance(int x1, int y1, int x2, int y2);
int Distance(const wxPoint& a, const wxPoint& b);
double DistanceD(double x1, double y1, double x2, double y2);
void GetMidpoint(wxRealPoint* out, double x1, double y1, double x2, double y2);
// 0..359 whole degrees; 0 when the points coincide.
int GetVectorAngle(int x1, int y1, int x2, int y2);
// [0, 360), not rounded.
double GetVectorAngleD(int x1, int y1, int x2, int y2);
// The point at distance from (x1, y1) toward (x2, y2), the direction turned by extra degrees.
bool GetPointAtAngle(int x1, int y1, int x2, int y2, wxPoint* out, int distance, double extra);

// Hit tests
// On the segment drawn with a pen of that width.
bool IsPointNearSegment(int px, int py, int x1, int y1, int x2, int y2, int width);
// Even-odd test against the closed polygon; width adds an edge margin.
bool PointInPolygon(int px, int py, const wxPoint* points, unsigned n, int width);
// (x, y) relative to the centre.
bool IsPointOnEllipse(int x, int y, int rx, int ry, int width);
bool IsPointInEllipse(int x, int y, int rx, int ry, int width);

// Ellipses and arcs, points relative to the centre
wxPoint GetEllipsePoint(int rx, int ry, int angle);
bool FillEllipseTable(wxRealPoint out[360], double rx, double ry);
// Mode 0 full ellipse, 1 sector (with the centre), 2 and 3 arcs. out holds kMaxEllipsePoints.
// Answers the number of points written.
int BuildEllipsePoints(wxPoint* out, int rx, int ry, int start, int end, int mode);

// Curves
void GetBezierCoefficients(int n, const wxRealPoint* control, wxRealPoint* out);
void EvaluateBezier(int n, const wxRealPoint* coefficients, wxRealPoint* out, double t);
// n points from start to end pulled by control; 0 when out is null or n <= 2.
int FlattenQuadBezier(wxRealPoint* out, int n, wxRealPoint start, wxRealPoint end, wxRealPoint control);
int FlattenQuadBezierInt(wxRealPoint* out, int n, int sx, int sy, int ex, int ey, int cx, int cy);
// steps * (n - 2) - n + 5 when n > 2 and steps > 2, else 0 (also 0 when it would not fit an int).
int GetSmoothedPointCount(int n, int steps);
// Every inner corner replaced by a quadratic curve between the segments' midpoints.
int SmoothPolyline(wxRealPoint* out, int outMax, const wxRealPoint* points, int n, int steps);
int SmoothPolylineInt(wxRealPoint* out, int outMax, const wxPoint* points, int n, int steps);
// Answers whether to go on with the next run.
using SmoothedRunVisitor = std::function<bool(const wxRealPoint* run, int count)>;
// Answers whether the curve of a corner, which lies within the triangle of its start, control point
// and end, is wanted.
using SmoothedCornerFilter =
    std::function<bool(const wxRealPoint& start, const wxRealPoint& control, const wxRealPoint& end)>;
// The points SmoothPolylineInt makes, without holding them all: handed over in runs, each run after
// the first starting on the point the one before ended on, except where a corner not wanted was
// left out. False when visit stopped the walk.
bool WalkSmoothedPolyline(const wxPoint* points, int n, int steps, const SmoothedRunVisitor& visit,
                          const SmoothedCornerFilter* wanted = nullptr);
// Allocates room for the smoothed points into *out (free with FreeSmoothedPoints); answers the count.
int AllocSmoothedPoints(wxRealPoint** out, int n, int steps);
bool FreeSmoothedPoints(wxRealPoint** p);
