#include "shapes/ellipse_path.h"

#include <algorithm>
#include <cmath>

#include <wx/graphics.h>

namespace {

constexpr double kRadiansPerDegree = M_PI / 180.0;

// How far a cubic curve over a quarter turn strays from the circle, per unit of radius; the
// distance shrinks with the sixth power of the angle a curve covers.
constexpr double kQuarterCurveError = 2.73e-4;
constexpr double kMaxDeviation = 0.1; // device pixels

} // namespace

wxRealPoint EllipsePathPoint(double rx, double ry, double degrees)
{
    const double a = degrees * kRadiansPerDegree;
    return wxRealPoint(rx * std::cos(a), -ry * std::sin(a));
}

void AddEllipseArc(wxGraphicsPath& path, double rx, double ry, double startDegrees, double endDegrees,
                   double devicePerUnit)
{
    const double extent = endDegrees - startDegrees;
    if (!(extent > 0)) return;
    const double radius = std::max(std::fabs(rx), std::fabs(ry)) * std::max(devicePerUnit, 0.0);
    int perQuarter = 1;
    while (perQuarter < 64 && radius * kQuarterCurveError / std::pow(double(perQuarter), 6.0) > kMaxDeviation)
        ++perQuarter;
    const int curves = std::max(1, static_cast<int>(std::ceil(extent / 90.0 * perQuarter - 1e-9)));
    const double step = extent / curves * kRadiansPerDegree;
    // The handles of a cubic curve that follows a unit circle over the step.
    const double handle = 4.0 / 3.0 * std::tan(step / 4.0);
    double a = startDegrees * kRadiansPerDegree;
    double cosA = std::cos(a), sinA = std::sin(a);
    for (int i = 0; i < curves; ++i) {
        const double b = i + 1 == curves ? endDegrees * kRadiansPerDegree : a + step;
        const double cosB = std::cos(b), sinB = std::sin(b);
        // On the screen y points down: the point is (rx cos, -ry sin), its tangent (-rx sin, -ry cos).
        path.AddCurveToPoint(rx * (cosA - handle * sinA), -ry * (sinA + handle * cosA),
                             rx * (cosB + handle * sinB), -ry * (sinB - handle * cosB), rx * cosB,
                             -ry * sinB);
        a = b;
        cosA = cosB;
        sinA = sinB;
    }
}
