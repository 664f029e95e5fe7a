// The set-up every object's Draw shares: the ghost or the object's own pen and brush, an optional
// placement of the graphics context, and everything put back when the scope ends.
#pragma once

#include <wx/brush.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

class TBrush;
class TPen;
class wxGCDC;
class wxGraphicsContext;
class wxString;

class TDrawScope
{
public:
    // Where the chosen pen and brush go: the DC (which hands them on to its context), or the context
    // alone, leaving the DC's pen to what is drawn through the DC.
    enum Target
    {
        SELECT_ON_DC,
        SELECT_ON_CONTEXT,
    };

    // Saves the DC's pen and brush and selects the shared ghost pen and brush for DRAW_GHOST (blue and
    // transparent when they are missing), the given ones otherwise.
    TDrawScope(wxGCDC& dc, int mode, const TPen& pen, const TBrush& brush, Target target = SELECT_ON_DC);
    // Pops the context state if it was pushed, then gives the DC its pen and brush back.
    ~TDrawScope();
    TDrawScope(const TDrawScope&) = delete;
    TDrawScope& operator=(const TDrawScope&) = delete;

    // Pushes the context state once; the scope pops it. Null when the DC has no context.
    wxGraphicsContext* PushState();
    // Pops the pushed state early (the scope then pops nothing).
    void PopState();
    // Pushes the state and moves the origin to (x, y) + pivot, turned by angle degrees there, then back
    // by the pivot: a drawing in object co-ordinates relative to (x, y), turned about (x, y) + pivot.
    void Place(double x, double y, int angle, const wxPoint& pivot = wxPoint());
    // The pen and brush the scope selected.
    const wxPen& GetPen() const { return chosenPen; }
    const wxBrush& GetBrush() const { return chosenBrush; }

private:
    wxGCDC& dc;
    wxPen oldPen;
    wxBrush oldBrush;
    wxPen chosenPen;
    wxBrush chosenBrush;
    bool pushed = false;
};

// The part of the device that can still be drawn on (its clipping box), seen in the current frame
// of the DC's graphics context, as a box in that frame's units, and the device pixels per unit
// along its x axis. False (box and scale untouched) when the frame cannot be inverted or the
// context knows no such box. Long drawings use it to draw only what shows.
bool GetVisibleBox(wxGCDC& dc, double& x1, double& y1, double& x2, double& y2, double& perUnit);

// Draws text with the context's font, its top-left corner at (x, y) in the current frame, from a
// transform set whole with its origin there. The toolkit places the glyphs from the context's
// inverse transform, whose last bits depend on how the transform was built: one built step by step
// and the same one set at once (as a part painted apart, or a drawing replayed later, sets it) put
// a text lying half-way between two device pixels a pixel apart.
void DrawTextAt(wxGraphicsContext& gc, const wxString& text, double x, double y);
