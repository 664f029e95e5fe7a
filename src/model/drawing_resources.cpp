/*
 * Holds the shared drawing resources as global pointers that start null. CreateDrawingResources
 * fills them with built-in values, and DeleteDrawingResources deletes each one and sets it back to
 * null. Create first calls Delete, so calling it again replaces the resources instead of adding a
 * second set. It also registers the image handlers before it makes the cursors.
 */
#include "model/drawing_resources.h"

#include <wx/image.h>
#include <wx/settings.h>

#include "base/cursors.h"
#include "model/brush.h"
#include "model/font.h"
#include "model/page.h"
#include "model/pen.h"

wxCursor* PlaceCursor = nullptr;
wxCursor* SurroundCursor = nullptr;
wxCursor* PickCursor = nullptr;
wxColour* DefaultTextColour = nullptr;
wxColour* DimensionTextColour = nullptr;
TPen* DefaultPen = nullptr;
TBrush* DefaultBrush = nullptr;
TFont* DefaultFont = nullptr;
TPen* GhostPen = nullptr;
TBrush* GhostBrush = nullptr;
TPen* GridPen = nullptr;
TPen* CrossPen = nullptr;
TPage* DefaultPage = nullptr;
TPen* DimensionPen = nullptr;
TFont* DimensionFont = nullptr;

namespace {

// Makes a handler only to learn its type and name. If a handler with either one is already
// registered, the new one is deleted; otherwise wxImage takes ownership of it. So calling
// RegisterImageHandlers more than once never registers a format twice.
template <typename T> void AddHandlerOnce()
{
    auto* handler = new T;
    if (wxImage::FindHandler(handler->GetType()) || wxImage::FindHandler(handler->GetName()))
        delete handler;
    else
        wxImage::AddHandler(handler);
}

// Setting the pointer to null after the delete lets DeleteDrawingResources run again, or run
// before anything was made, without deleting any object twice.
template <typename T> void Free(T*& resource)
{
    delete resource;
    resource = nullptr;
}

wxCursor* CursorOf(const TCursorShape& shape)
{
    return MakeCursor(shape.image(), shape.hotX, shape.hotY);
}

} // namespace

void RegisterImageHandlers()
{
    AddHandlerOnce<wxPNGHandler>();
    AddHandlerOnce<wxJPEGHandler>();
    AddHandlerOnce<wxGIFHandler>();
    AddHandlerOnce<wxPCXHandler>();
    AddHandlerOnce<wxICOHandler>();
    AddHandlerOnce<wxTIFFHandler>();
    AddHandlerOnce<wxTGAHandler>();
    AddHandlerOnce<wxCURHandler>();
    AddHandlerOnce<wxANIHandler>();
}

int CreateDrawingResources()
{
    DeleteDrawingResources();
    RegisterImageHandlers();

    // The cursor set is picked from the system's cursor width, so the place, surround and pick
    // cursors match the size the platform draws its own cursors.
    const TCursorSet cursors = CursorSetForWidth(wxSystemSettings::GetMetric(wxSYS_CURSOR_X));
    PlaceCursor = CursorOf(cursors.place);
    SurroundCursor = CursorOf(cursors.surround);
    PickCursor = CursorOf(cursors.pick);

    DefaultTextColour = new wxColour(0, 0, 0, wxALPHA_OPAQUE);
    DimensionTextColour = new wxColour(0, 0, 0, wxALPHA_OPAQUE);
    DefaultPen = new TPen(wxColour(0, 0, 0, wxALPHA_OPAQUE), 1, wxPENSTYLE_SOLID);
    // The default brush fills nothing: new objects start with a transparent interior and a black
    // one-pixel solid outline.
    DefaultBrush = new TBrush(wxColour(0, 0, 0, wxALPHA_TRANSPARENT), wxBRUSHSTYLE_TRANSPARENT);
    DefaultFont = new TFont;
    GhostPen = new TPen(wxColour(0, 0, 255, wxALPHA_OPAQUE), 0, wxPENSTYLE_SHORT_DASH);
    GhostBrush = new TBrush(wxColour(0, 0, 0, wxALPHA_TRANSPARENT), wxBRUSHSTYLE_TRANSPARENT);
    GridPen = new TPen(wxColour(192, 192, 192, wxALPHA_OPAQUE), 0, wxPENSTYLE_SOLID);
    CrossPen = new TPen(wxColour(0, 0, 0, wxALPHA_OPAQUE), 1, wxPENSTYLE_SOLID);
    DefaultPage = new TPage(kDefaultPageWidth, kDefaultPageHeight);
    DimensionPen = new TPen(wxColour(0, 0, 0, wxALPHA_OPAQUE), 1, wxPENSTYLE_SOLID);
    DimensionFont = new TFont;
    return 1;
}

int DeleteDrawingResources()
{
    Free(PlaceCursor);
    Free(PickCursor);
    Free(SurroundCursor);
    Free(DefaultPen);
    Free(DefaultBrush);
    Free(DefaultFont);
    Free(GhostPen);
    Free(GhostBrush);
    Free(GridPen);
    Free(CrossPen);
    Free(DefaultTextColour);
    Free(DefaultPage);
    Free(DimensionPen);
    Free(DimensionFont);
    Free(DimensionTextColour);
    return 1;
}
