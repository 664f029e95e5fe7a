#include "model/draw_scope.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "model/drawing_resources.h"
#include "model/data.h"
#include "model/geometry.h"

TDrawScope::TDrawScope(wxGCDC& dc, int mode, const TPen& pen, const TBrush& brush, Target target)
    : dc(dc), oldPen(dc.GetPen()), oldBrush(dc.GetBrush())
{
    const bool ghost = mode == DRAW_GHOST;
    const wxPen chosenPen = ghost ? (GhostPen ? GhostPen->ToolkitPen() : *wxBLUE_PEN) : pen.ToolkitPen();
    const wxBrush chosenBrush =
        ghost ? (GhostBrush ? GhostBrush->ToolkitBrush() : *wxTRANSPARENT_BRUSH) : brush.ToolkitBrush();
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (target == SELECT_ON_CONTEXT && gc) {
        gc->SetPen(chosenPen);
        gc->SetBrush(chosenBrush);
    } else {
        dc.SetPen(chosenPen);
        dc.SetBrush(chosenBrush);
    }
}

TDrawScope::~TDrawScope()
{
    PopState();
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

wxGraphicsContext* TDrawScope::PushState()
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc && !pushed) {
        gc->PushState();
        pushed = true;
    }
    return gc;
}

void TDrawScope::PopState()
{
    if (!pushed) return;
    if (wxGraphicsContext* gc = dc.GetGraphicsContext()) gc->PopState();
    pushed = false;
}

void TDrawScope::Place(double x, double y, int angle, const wxPoint& pivot)
{
    wxGraphicsContext* gc = PushState();
    if (!gc) return;
    gc->Translate(x + pivot.x, y + pivot.y);
    if (angle != 0) gc->Rotate(-angle / kDegreesPerRadian);
    if (pivot.x != 0 || pivot.y != 0) gc->Translate(-pivot.x, -pivot.y);
}

bool GetVisibleBox(wxGCDC& dc, double& x1, double& y1, double& x2, double& y2, double& perUnit)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    const wxSize device = dc.GetSize();
    // A DC over a bare context (exports) knows no device area: everything is drawn.
    if (!gc || device.x <= 0 || device.y <= 0) return false;
    wxGraphicsMatrix toLocal = gc->GetTransform();
    wxDouble a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    toLocal.Get(&a, &b, &c, &d, &tx, &ty);
    const double scale = std::hypot(a, b);
    if (!(scale > 0) || !std::isfinite(scale) || std::fabs(a * d - b * c) < 1e-12) return false;
    toLocal.Invert();
    double lowX = std::numeric_limits<double>::infinity(), lowY = lowX, highX = -lowX, highY = -lowX;
    const double corners[4][2] = {
        {0, 0}, {double(device.x), 0}, {0, double(device.y)}, {double(device.x), double(device.y)}};
    for (const auto& corner : corners) {
        wxDouble x = corner[0], y = corner[1];
        toLocal.TransformPoint(&x, &y);
        lowX = std::min(lowX, x);
        highX = std::max(highX, x);
        lowY = std::min(lowY, y);
        highY = std::max(highY, y);
    }
    x1 = lowX;
    y1 = lowY;
    x2 = highX;
    y2 = highY;
    perUnit = scale;
    return true;
}
