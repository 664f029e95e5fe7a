/*
 * Forwards the canvas requests of the model to function pointers that the canvas installs with
 * SetDataViewServices, kept in one static table. Each wrapper first checks its view, its required
 * pointer arguments and that the service is set. When any of these is missing it answers without
 * calling: 0, null, false, an empty string or LAYER_DEFAULT. PlaceOnView and CreateAtClickedPoint
 * are built on these wrappers. Creation runs in this order: wait for the first click, build the
 * object, place it on the view, then run its creation command.
 */
#include "model/data_view.h"

#include "model/data.h"
#include "model/layer.h"

namespace {

// A function-local static is built on first use, so it exists whatever order other statics start
// in; every pointer stays null until SetDataViewServices.
TDataViewServices& Services()
{
    static TDataViewServices services;
    return services;
}

} // namespace

void SetDataViewServices(const TDataViewServices& services)
{
    // The whole table is replaced: a service left null in the argument clears one installed
    // earlier.
    Services() = services;
}

wxWindow* ViewWindow(TClient* view)
{
    return view && Services().window ? Services().window(view) : nullptr;
}

int ViewChooseCommand(TClient* view, TData* object)
{
    return view && object && Services().chooseCommand ? Services().chooseCommand(view, object) : 0;
}

int ViewEditLoop(TClient* view, TData* object, int mode, TData* info)
{
    return view && object && Services().editLoop ? Services().editLoop(view, object, mode, info) : 0;
}

int ViewPostCommand(TClient* view, int id, int value, int extra, TData* object)
{
    return view && Services().postCommand ? Services().postCommand(view, id, value, extra, object) : 0;
}

int ViewWaitPoint(TClient* view, wxPoint* out, const wxString& prompt, wxCursor* cursor, short showCoords,
                  unsigned short flags)
{
    if (!view || !out || !Services().waitPoint) return 0;
    return Services().waitPoint(view, out, prompt, cursor, showCoords, flags);
}

int ViewWaitPosition(TClient* view, wxPoint* out)
{
    return view && out && Services().waitPosition ? Services().waitPosition(view, out) : 0;
}

int FormatViewValue(TClient* view, wchar_t* buf, int maxLen, int value, int kind, bool plusSign)
{
    if (!view || !buf || maxLen <= 0 || !Services().formatValue) return 0;
    return Services().formatValue(view, buf, maxLen, value, kind, plusSign);
}

int SetViewStatusText(TClient* view, const wxString& text, int pane)
{
    return view && Services().setStatusText ? Services().setStatusText(view, text, pane) : 0;
}

wxString FormatViewMeasure(TClient* view, double value, int kind)
{
    if (!view || !Services().formatMeasure) return wxString();
    // Zero-filled, and only 99 slots are offered to the service, so the last one keeps its 0 when
    // the service honours maxLen and wxString(buf) stops inside the array.
    wchar_t buf[100] = {};
    Services().formatMeasure(view, buf, 99, value, kind);
    return wxString(buf);
}

int ViewWaitRubberBand(TClient* view, TData* rect, const wxString& prompt)
{
    return view && rect && Services().waitRubberBand ? Services().waitRubberBand(view, rect, prompt) : 0;
}

void ViewSetHighlight(TClient* view, TData* object)
{
    if (view && Services().setHighlight) Services().setHighlight(view, object);
}

bool ViewRunValueDialog(TClient* view, int& value, const wxString& title, const wxString& label)
{
    return view && Services().runValueDialog ? Services().runValueDialog(view, value, title, label) : false;
}

TDataManager* ViewManager(TClient* view)
{
    return view && Services().manager ? Services().manager(view) : nullptr;
}

uint16_t ViewActiveLayer(TClient* view)
{
    return view && Services().activeLayer ? Services().activeLayer(view) : LAYER_DEFAULT;
}

int ViewMousePagePosition(TClient* view, wxPoint* out)
{
    return view && out && Services().mousePagePosition ? Services().mousePagePosition(view, out) : 0;
}

int ViewSelectObjects(TClient* view, TDataGroup* group, const wxString& clickPrompt,
                      const wxString& surroundPrompt, bool startWithClick)
{
    if (!view || !group || !Services().selectObjects) return 0;
    return Services().selectObjects(view, group, clickPrompt, surroundPrompt, startWithClick);
}

bool ViewDrawDirect(TClient* view, TData* object, int mode, int code)
{
    // False also when the service exists but reports that it did not draw.
    return view && object && Services().drawDirect && Services().drawDirect(view, object, mode, code);
}

int ViewAskReferencePoint(TClient* view, TData* object, int* dx, int* dy, bool tell)
{
    if (!view || !object || !dx || !dy || !Services().askReferencePoint) return 0;
    return Services().askReferencePoint(view, object, dx, dy, tell);
}

const TRect* ViewPage(TClient* view)
{
    return view && Services().page ? Services().page(view) : nullptr;
}

void PlaceOnView(TData* object, TClient* view)
{
    // Either pointer null leaves the object unchanged.
    if (!object || !view) return;
    object->SetLayer(ViewActiveLayer(view));
    object->SetOwner(view);
}

TData* CreateAtClickedPoint(TClient* view, int command, const std::function<TData*(const wxPoint&)>& make)
{
    wxPoint first;
    // A cancelled click returns before make runs, so nothing is allocated.
    if (!ViewWaitPosition(view, &first)) return nullptr;
    TData* object = make(first);
    if (!object) return nullptr;
    PlaceOnView(object, view);
    // With command 0 the placed object is returned as is; otherwise an answer of 0 deletes it
    // here, since the caller never receives it.
    if (command != 0 && object->DoCommand(view, command) == 0) {
        delete object;
        return nullptr;
    }
    return object;
}
