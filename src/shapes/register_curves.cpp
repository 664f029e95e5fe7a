/*
 * Enters the registry factory of each of the six curve classes, polygon and multiline first.
 */
#include "shapes/register_curves.h"

#include "shapes/bezier.h"
#include "shapes/freehand.h"
#include "shapes/polygon.h"
#include "shapes/polyline.h"
#include "shapes/regular_polygon.h"
#include "shapes/sine.h"

void RegisterCurveShapes()
{
    TDataPolygone::Register();
    TDataPolyLine::Register();
    TDataFreehand::Register();
    TDataPolygoneReg::Register();
    TDataBezier::Register();
    TDataSin::Register();
}
