// What the property commands of drawing objects ask of the canvas that shows them. The model
// cannot see the canvas; the canvas fills these in when it is made. Until then (and without a
// view) every service answers 0: nothing is shown and the command changes nothing.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/gdicmn.h>
#include <wx/string.h>

class TClient;
class TData;
class TDataGroup;
class TDataManager;
class TRect;
class wxCursor;
class wxWindow;

// Kinds of value for FormatViewValue.
enum : int
{
    VIEW_VALUE_X = 0,      // a page x coordinate, relative to the origin
    VIEW_VALUE_Y = 1,      // a page y coordinate, relative to the origin
    VIEW_VALUE_LENGTH = 2, // a plain length
};

// Kinds of measure for FormatViewMeasure.
enum : int
{
    VIEW_MEASURE_LENGTH = 0, // a length in pixels, in page units
    VIEW_MEASURE_AREA = 1,   // an area in square pixels, in square page units
};

struct TDataViewServices
{
    wxWindow* (*window)(TClient* view) = nullptr;
    // The object's property menu, with the object ghosted on the view while it is open.
    int (*chooseCommand)(TClient* view, TData* object) = nullptr;
    int (*editLoop)(TClient* view, TData* object, int mode, TData* info) = nullptr;
    int (*postCommand)(TClient* view, int id, int value, int extra, TData* object) = nullptr;
    int (*waitPoint)(TClient* view, wxPoint* out, const wxString& prompt, wxCursor* cursor, short showCoords,
                     unsigned short flags) = nullptr;
    int (*waitPosition)(TClient* view, wxPoint* out) = nullptr;
    int (*formatValue)(TClient* view, wchar_t* buf, int maxLen, int value, int kind, bool plusSign) = nullptr;
    int (*setStatusText)(TClient* view, const wxString& text, int pane) = nullptr;
    int (*formatMeasure)(TClient* view, wchar_t* buf, int maxLen, double value, int kind) = nullptr;
    // A rectangle dragged out on the view: 1 drawn (into rect, normalised), 0 cancelled.
    int (*waitRubberBand)(TClient* view, TData* rect, const wxString& prompt) = nullptr;
    // The object drawn over the page with its point marks until cleared with null.
    void (*setHighlight)(TClient* view, TData* object) = nullptr;
    // The one-value dialog in the page's units; value in document pixels, written on OK.
    bool (*runValueDialog)(TClient* view, int& value, const wxString& title, const wxString& label) = nullptr;
    uint16_t (*activeLayer)(TClient* view) = nullptr;
    TDataManager* (*manager)(TClient* view) = nullptr;
    int (*mousePagePosition)(TClient* view, wxPoint* out) = nullptr;
    int (*selectObjects)(TClient* view, TDataGroup* group, const wxString& clickPrompt,
                         const wxString& surroundPrompt, bool startWithClick) = nullptr;
    bool (*drawDirect)(TClient* view, TData* object, int mode, int code) = nullptr;
    int (*askReferencePoint)(TClient* view, TData* object, int* dx, int* dy, bool tell) = nullptr;
    const TRect* (*page)(TClient* view) = nullptr;
};

void SetDataViewServices(const TDataViewServices& services);

wxWindow* ViewWindow(TClient* view);
int ViewChooseCommand(TClient* view, TData* object);
int ViewEditLoop(TClient* view, TData* object, int mode, TData* info);
int ViewPostCommand(TClient* view, int id, int value, int extra, TData* object);
int ViewWaitPoint(TClient* view, wxPoint* out, const wxString& prompt, wxCursor* cursor, short showCoords,
                  unsigned short flags);
// The first point of a new object: 1 placed, 0 cancelled.
int ViewWaitPosition(TClient* view, wxPoint* out);
int FormatViewValue(TClient* view, wchar_t* buf, int maxLen, int value, int kind, bool plusSign);
int SetViewStatusText(TClient* view, const wxString& text, int pane);
// A length or an area in the view's units; empty without a view.
wxString FormatViewMeasure(TClient* view, double value, int kind);
int ViewWaitRubberBand(TClient* view, TData* rect, const wxString& prompt);
void ViewSetHighlight(TClient* view, TData* object);
// False without a view or when the user cancelled; value changes only on OK.
bool ViewRunValueDialog(TClient* view, int& value, const wxString& title, const wxString& label);
// The layer new objects go on; the default layer without a view.
uint16_t ViewActiveLayer(TClient* view);
// The document the view shows; null without one.
TDataManager* ViewManager(TClient* view);
// Where the pointer is, in page coordinates: 1 when it is over the view's window, 0 not.
int ViewMousePagePosition(TClient* view, wxPoint* out);
// Fills group with objects the user picks on the view (they stay in the document): 1 chosen, 0 none.
int ViewSelectObjects(TClient* view, TDataGroup* group, const wxString& clickPrompt,
                      const wxString& surroundPrompt, bool startWithClick);
// Draws the object straight on the view's window, until the next repaint.
bool ViewDrawDirect(TClient* view, TData* object, int mode, int code);
// A point the user clicks, relative to the object's top-left and unturned by its angle: 1 given.
int ViewAskReferencePoint(TClient* view, TData* object, int* dx, int* dy, bool tell);
// The page the view shows, within which the objects made and edited there keep their centres; null
// without a view.
const TRect* ViewPage(TClient* view);
// Puts a new object on the view's active layer and makes the view its owner.
void PlaceOnView(TData* object, TClient* view);
// The interactive creation the drawing tools share: the first point clicked on the view, the
// object make builds there put on the view (PlaceOnView), then the object's creation command
// (none for 0). Null when the click is cancelled or the command answers 0 (the object deleted).
TData* CreateAtClickedPoint(TClient* view, int command, const std::function<TData*(const wxPoint&)>& make);
