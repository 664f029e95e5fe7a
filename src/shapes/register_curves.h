// Registration of the point-list and curve objects with the class registry.
#pragma once

// Polygon, multiline, freehand line, regular polygon, Bezier curve and sine curve.
void RegisterCurveShapes();
