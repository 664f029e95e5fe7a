// What the drawing objects ask of the canvas that shows them: the document's file name, a
// repaint of a page area, and lengths in the page's units for the dimensions.
#include "canvas/client.h"
#include "shapes/dimension.h"
#include "shapes/view_services.h"

namespace {

wxString ViewFileName(TClient* view)
{
    return view->GetFileName();
}

void RefreshViewPageArea(TClient* view, const TRect& area, bool update)
{
    TRect normal(area);
    normal.Normalize();
    wxRect device =
        view->PageRectToDevice(wxRect(normal.x1, normal.y1, normal.GetWidth() + 1, normal.GetHeight() + 1));
    // Smoothing and zoom spill a little past the geometry.
    device.Inflate(2 + static_cast<int>(view->GetZoom()));
    view->RefreshRect(device, true);
    if (update) view->Update();
}

wxWindow* ViewWindow(TClient* view)
{
    return view;
}

bool ViewLength(TClient* view, int length, wxString* text)
{
    wchar_t buffer[100] = {};
    if (!view || !text) return false;
    view->FormatLength(buffer, 99, length, 0, false);
    *text = buffer;
    return true;
}

} // namespace

void TClient::InstallViewServices()
{
    TShapeViewServices services;
    services.getFileName = &ViewFileName;
    services.refreshArea = &RefreshViewPageArea;
    services.getWindow = &ViewWindow;
    SetShapeViewServices(services);
    SetDimensionLengthFormatter(&ViewLength);
}
