// The numeric dialogs of the canvas's loops, reached through the hook the dialogs layer installs.
#include "canvas/canvas_dialogs.h"
#include "canvas/client.h"

namespace {

// Keeps one set of dialog hooks in a function-local static, which SetCanvasDialogs overwrites as a
// whole and GetCanvasDialogs reads. Each Run method forwards to its hook with this client and
// answers false when the out pointer is null or that hook is empty.
TCanvasDialogs& Dialogs()
{
    static TCanvasDialogs dialogs;
    return dialogs;
}

} // namespace

void SetCanvasDialogs(const TCanvasDialogs& dialogs)
{
    Dialogs() = dialogs;
}

const TCanvasDialogs& GetCanvasDialogs()
{
    return Dialogs();
}

bool TClient::RunXYDialog(wxPoint* inout, const wxString& title, const wxString& labelX,
                          const wxString& labelY)
{
    if (!inout || !Dialogs().runXY) return false;
    return Dialogs().runXY(this, inout, title, labelX, labelY);
}

bool TClient::EditPointXY(wxPoint* inout, const wxString& title, const wxString& labelX,
                          const wxString& labelY)
{
    if (!inout) return false;
    // Works on a copy, so a dialog that fails leaves the caller's point untouched whatever the
    // hook wrote.
    wxPoint copy = *inout;
    if (!RunXYDialog(&copy, title, labelX, labelY)) return false;
    *inout = copy;
    return true;
}

bool TClient::RunValueDialog(int* inout, const wxString& title, const wxString& label)
{
    if (!inout || !Dialogs().runValue) return false;
    return Dialogs().runValue(this, inout, title, label);
}

bool TClient::RunAngle(int* angle)
{
    if (!angle || !Dialogs().runAngle) return false;
    return Dialogs().runAngle(this, angle);
}
