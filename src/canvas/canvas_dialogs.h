// The dialogs the canvas opens while a loop waits (a typed point, size, length or angle). They
// live in the dialogs layer above the canvas, which installs them at start-up; until it does,
// every such dialog answers "cancelled".
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class TClient;
class wxWindow;

struct TCanvasDialogs
{
    // Two lengths in the view's page units; true and the pair changed only on OK.
    bool (*runXY)(TClient* view, wxPoint* pair, const wxString& title, const wxString& labelX,
                  const wxString& labelY) = nullptr;
    // One length in the view's page units.
    bool (*runValue)(TClient* view, int* value, const wxString& title, const wxString& label) = nullptr;
    // A whole angle from -359 to 359.
    bool (*runAngle)(wxWindow* parent, int* angle) = nullptr;
};

void SetCanvasDialogs(const TCanvasDialogs& dialogs);
const TCanvasDialogs& GetCanvasDialogs();
