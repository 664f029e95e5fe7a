// An ellipse or a part of one as a path of cubic curves, for drawing: a few curves per figure
// instead of one line per degree, so painting, PDF and SVG files stay small and fast.
#pragma once

#include <wx/gdicmn.h>

class wxGraphicsPath;

// The point of the ellipse of radii rx, ry about (0, 0) at the given angle in degrees,
// counter-clockwise on the screen (y down): (rx cos a, -ry sin a).
wxRealPoint EllipsePathPoint(double rx, double ry, double degrees);

// Adds the arc from startDegrees to endDegrees (counter-clockwise, endDegrees > startDegrees,
// at most one turn) to the path, from its current point, which must be the arc's start point.
// devicePerUnit is how many device pixels one unit of the path covers: the larger the figure
// shows, the more curves it gets, so that it never strays more than a tenth of a pixel.
void AddEllipseArc(wxGraphicsPath& path, double rx, double ry, double startDegrees, double endDegrees,
                   double devicePerUnit);
