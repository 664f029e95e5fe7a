#include "model/draw_scope.h"

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "model/drawing_resources.h"
#include "model/data.h"
#include "model/geometry.h"

TDrawScope::TDrawScope(wxGCDC& dc, int mode, const wxPen& pen, const wxBrush& brush, Target target)
    : dc(dc), oldPen(dc.GetPen()), oldBrush(dc.GetBrush())
{
    const bool ghost = mode == DRAW_GHOST;
    const wxPen& chosenPen = ghost ? (GhostPen ? static_cast<const wxPen&>(*GhostPen) : *wxBLUE_PEN) : pen;
    const wxBrush& chosenBrush =
        ghost ? (GhostBrush ? static_cast<const wxBrush&>(*GhostBrush) : *wxTRANSPARENT_BRUSH) : brush;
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
