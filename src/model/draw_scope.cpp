#include "model/draw_scope.h"

#include <cmath>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "model/drawing_resources.h"
#include "model/data.h"
#include "model/geometry.h"

TDrawScope::TDrawScope(wxGCDC& dc, int mode, const TPen& pen, const TBrush& brush, Target target)
    : dc(dc), oldPen(dc.GetPen()), oldBrush(dc.GetBrush())
{
    const bool ghost = mode == DRAW_GHOST;
    chosenPen = ghost ? (GhostPen ? GhostPen->ToolkitPen() : *wxBLUE_PEN) : pen.ToolkitPen();
    chosenBrush =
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
    // In doubles: a file may give any integer, the most negative one included.
    const double pivotX = pivot.x, pivotY = pivot.y;
    gc->Translate(x + pivotX, y + pivotY);
    if (angle != 0) gc->Rotate(-double(angle) / kDegreesPerRadian);
    if (pivot.x != 0 || pivot.y != 0) gc->Translate(-pivotX, -pivotY);
}

bool GetVisibleBox(wxGCDC& dc, double& x1, double& y1, double& x2, double& y2, double& perUnit)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (!gc) return false;
    wxDouble a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    gc->GetTransform().Get(&a, &b, &c, &d, &tx, &ty);
    const double scale = std::hypot(a, b);
    if (!(scale > 0) || !std::isfinite(scale) || std::fabs(a * d - b * c) < 1e-12) return false;
    // The context's clip box is what the device can still show, in the current frame: it knows the
    // device's own origin, scale and clipping, which a preview, a printer, an export or a picture
    // of one region each set their own way.
    wxDouble left = 0, top = 0, width = 0, height = 0;
    gc->GetClipBox(&left, &top, &width, &height);
    if (!(width > 0) || !(height > 0) || !std::isfinite(left + top + width + height)) return false;
    x1 = left;
    y1 = top;
    x2 = left + width;
    y2 = top + height;
    perUnit = scale;
    return true;
}

void DrawTextAt(wxGraphicsContext& gc, const wxString& text, double x, double y)
{
    wxGraphicsMatrix at = gc.GetTransform();
    at.Translate(x, y);
    gc.PushState();
    gc.SetTransform(at);
    gc.DrawText(text, 0, 0);
    gc.PopState();
}
