// What the drawing objects ask of the canvas that shows them: the document's file name, a
// repaint of a page area, and lengths in the page's units for the dimensions.
#include "canvas/client.h"
#include "model/data.h"
#include "model/data_view.h"
#include "shapes/property_menu.h"
#include "shapes/dimension.h"
#include "shapes/image.h"
#include "shapes/view_services.h"

namespace {

// Adapts the client to the drawing objects: each free function takes a TClient and forwards to one
// of its members. InstallViewServices puts the addresses of some of them into the shapes' service
// table, sets the dimension length formatter, then calls InstallDataViewServices to fill the data
// views' table. Objects reach the canvas through these pointers, so the install must run before
// they ask for a file name, a repaint, a formatted length or an interactive step.
wxString ViewFileName(TClient* view)
{
    return view->GetFileName();
}

void RefreshViewPageArea(TClient* view, const TRect& area, bool update)
{
    // The page area is converted to device coordinates before it is invalidated; with update set,
    // the repaint happens at once instead of waiting for the next paint event.
    view->RefreshRect(view->PageAreaToDevice(area), true);
    if (update) view->Update();
}

bool ViewLength(TClient* view, int length, wxString* text)
{
    // The buffer is zeroed and 99 characters are offered, which leaves room for the terminator; a
    // null view or a null out string answers false before any formatting.
    wchar_t buffer[100] = {};
    if (!view || !text) return false;
    view->FormatLength(buffer, 99, length, 0, false);
    *text = buffer;
    return true;
}

wxWindow* ViewAsWindow(TClient* view)
{
    return view;
}

int ViewPropertyMenu(TClient* view, TData* object)
{
    // The object is drawn as a ghost while its context menu is open, and is drawn again in mode 0
    // once the menu returns its command.
    view->DrawOverlayObject(object, DRAW_GHOST, 0);
    const int command = ShowObjectContextMenu(object, view, wxDefaultPosition);
    view->DrawOverlayObject(object, 0, 0);
    return command;
}

int ViewEditLoopOf(TClient* view, TData* object, int mode, TData* info)
{
    return view->EditLoop(object, mode, info);
}

int ViewPost(TClient* view, int id, int value, int extra, TData* object)
{
    return view->PostCommand(id, value, extra, object);
}

int ViewPoint(TClient* view, wxPoint* out, const wxString& prompt, wxCursor* cursor, short showCoords,
              unsigned short flags)
{
    return view->WaitPoint(out, prompt, cursor, showCoords, flags);
}

int ViewPosition(TClient* view, wxPoint* out)
{
    return view->WaitPosition(out);
}

int ViewValue(TClient* view, wchar_t* buf, int maxLen, int value, int kind, bool plusSign)
{
    // The X and Y kinds are measured from the page origin; every other kind, unknown ones
    // included, formats a plain length.
    switch (kind) {
    case VIEW_VALUE_X:
        return view->FormatX(buf, maxLen, value, 0, plusSign);
    case VIEW_VALUE_Y:
        return view->FormatY(buf, maxLen, value, 0, plusSign);
    default:
        return view->FormatLength(buf, maxLen, value, 0, plusSign);
    }
}

int ViewStatus(TClient* view, const wxString& text, int pane)
{
    return view->SetStatusText(text, pane);
}

int ViewMeasure(TClient* view, wchar_t* buf, int maxLen, double value, int kind)
{
    // Only the area kind goes through FormatArea as square pixels; any other kind is formatted as
    // a length in pixels kept as a double.
    if (kind == VIEW_MEASURE_AREA) return view->FormatArea(buf, maxLen, value, 0, false);
    return view->FormatLengthD(buf, maxLen, value, 0, false);
}

int ViewRubberBand(TClient* view, TData* rect, const wxString& prompt)
{
    // Collapses the result, so only 1 reports success and any other value becomes 0.
    return view->WaitRubberBand(rect, prompt, 0, 0) == 1 ? 1 : 0;
}

void ViewHighlight(TClient* view, TData* object)
{
    view->SetHighlightObject(object);
}

int ViewDragInImage(TClient* view, TImage* image, int mode)
{
    return view->DragInImage(image, mode);
}

bool ViewValueDialog(TClient* view, int& value, const wxString& title, const wxString& label)
{
    return view->RunValueDialog(value, title, label);
}

TDataManager* ViewDocument(TClient* view)
{
    return view->GetManager();
}

uint16_t ViewLayer(TClient* view)
{
    return view->GetActiveLayer();
}

int ViewMouse(TClient* view, wxPoint* out)
{
    wxPoint client;
    view->GetMouseClientPosition(&client);
    // A mouse outside the client rectangle answers 0 without asking for a page position.
    if (!wxRect(view->GetClientSize()).Contains(client)) return 0;
    return view->GetMousePagePosition(out);
}

int ViewSelect(TClient* view, TDataGroup* group, const wxString& clickPrompt, const wxString& surroundPrompt,
               bool startWithClick)
{
    return view->SelectObjects(group, clickPrompt, surroundPrompt, startWithClick);
}

bool ViewDraw(TClient* view, TData* object, int mode, int code)
{
    return view->DrawObjectDirect(object, mode, code);
}

int ViewReference(TClient* view, TData* object, int* dx, int* dy, bool tell)
{
    return view->AskReferencePoint(object, dx, dy, tell);
}

const TRect* ViewPageRect(TClient* view)
{
    return view->GetPage();
}

} // namespace

// Sets three shape entries, leaving the rest of that table at its defaults, and the data view
// table follows through the call at the end.
void TClient::InstallViewServices()
{
    TShapeViewServices services;
    services.getFileName = &ViewFileName;
    services.refreshArea = &RefreshViewPageArea;
    services.dragInImage = &ViewDragInImage;
    SetShapeViewServices(services);
    SetDimensionLengthFormatter(&ViewLength);
    InstallDataViewServices();
}

void TClient::InstallDataViewServices()
{
    TDataViewServices services;
    services.window = &ViewAsWindow;
    services.chooseCommand = &ViewPropertyMenu;
    services.editLoop = &ViewEditLoopOf;
    services.postCommand = &ViewPost;
    services.waitPoint = &ViewPoint;
    services.waitPosition = &ViewPosition;
    services.formatValue = &ViewValue;
    services.setStatusText = &ViewStatus;
    services.formatMeasure = &ViewMeasure;
    services.waitRubberBand = &ViewRubberBand;
    services.setHighlight = &ViewHighlight;
    services.runValueDialog = &ViewValueDialog;
    services.activeLayer = &ViewLayer;
    services.manager = &ViewDocument;
    services.mousePagePosition = &ViewMouse;
    services.selectObjects = &ViewSelect;
    services.drawDirect = &ViewDraw;
    services.askReferencePoint = &ViewReference;
    services.page = &ViewPageRect;
    SetDataViewServices(services);
}
