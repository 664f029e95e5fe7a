#include "canvas/client.h"
#include "canvas/classic_scrollbars.h"

#include <algorithm>
#include <cmath>

#include <wx/frame.h>

#include "base/command_ids.h"
#include "base/events.h"
#include "base/popup_menu.h"
#include "canvas/input_loop.h"
#include "render/scaling.h"
#include "model/data.h"
#include "model/data_manager.h"

namespace {

TDataManaged* ClientObserver(TClient* view)
{
    return view;
}

int ShowPopupMenu(TClient* view, TPopupMenu& menu, const wxPoint& position)
{
    return view->RunPopupMenu(menu, position);
}

// Far past any window, yet near enough that a device rectangle reaching from one side to the other,
// its far edge, its inflation and its union with another stay in the int range.
constexpr int64_t kDeviceReach = int64_t(1) << 29;

// ScaleRound on 64 bits: a page coordinate times the zoom always fits.
int64_t ScaleRound64(int64_t value, double factor)
{
    const double product = static_cast<double>(value) * factor;
    return static_cast<int64_t>(value < 0 ? product - 0.5 : product + 0.5);
}

constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 10.0;
constexpr int kPixelsPerScrollUnit = 10;
constexpr int kInitialScrollUnits = 100;

} // namespace

TClient::TClient(wxWindow* parent, int pageWidth, int pageHeight)
    : m_page(pageWidth, pageHeight), m_backgroundColour(*wxLIGHT_GREY)
{
    SetViewObserverLookup(&ClientObserver);
    SetPopupMenuShow(&ShowPopupMenu);
    m_ownerFrame = dynamic_cast<wxFrame*>(parent);
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel");
    // The paint handler covers every pixel; nothing is erased before.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetScrollbars(kPixelsPerScrollUnit, kPixelsPerScrollUnit, kInitialScrollUnits, kInitialScrollUnits, 0, 0,
                  true);
    ShowScrollbars(wxSHOW_SB_ALWAYS, wxSHOW_SB_ALWAYS);
    UseClassicScrollbars(this);
    UpdateVirtualSize();

    Bind(wxEVT_MENU, &TClient::OnMenu, this);
    Bind(wxEVT_PAINT, &TClient::OnPaint, this);
    for (const wxEventTypeTag<wxScrollWinEvent>& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
          wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &TClient::OnScrollWin, this);
    Bind(EVT_OVERLAY_REDRAW, &TClient::OnOverlayRedraw, this, ID_OVERLAY_REDRAW);
    Bind(EVT_PANE_COMMAND, &TClient::OnPaneCommand, this);
    Bind(wxEVT_LEFT_DOWN, &TClient::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TClient::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &TClient::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &TClient::OnRightUp, this);
    Bind(wxEVT_MOTION, &TClient::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TClient::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &TClient::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &TClient::OnKeyUp, this);
    Bind(wxEVT_CHAR, &TClient::OnChar, this);
    InstallViewServices();
}

// The pick group refers to document objects and deletes none of them.
TClient::~TClient()
{
    // A loop still waiting on this canvas ends without touching it again.
    if (m_activeLoop) m_activeLoop->Abandon();
}

int TClient::SetZoom(double zoom)
{
    zoom = ClampDouble(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoomFactor) return 0;
    // What is marked so far is in the pixels of the zoom it was marked at.
    TakeMarks();
    m_zoomFactor = zoom;
    UpdateVirtualSize();
    // Nothing of the document changed: the pictures stay, the window shows the new zoom.
    wxScrolled<wxWindow>::Refresh(true);
    Update();
    SetModified(1);
    return 1;
}

void TClient::UpdateVirtualSize()
{
    const int width = m_page.x2 - m_page.x1;
    const int height = m_page.y2 - m_page.y1;
    SetVirtualSize(ScaleRound(width, m_zoomFactor), ScaleRound(height, m_zoomFactor));
}

int TClient::SetStatusText(const wxString& text, int pane)
{
    if (!m_ownerFrame) return 0;
    m_ownerFrame->SetStatusText(text, pane);
    return 1;
}

int TClient::Edit(TData* object, int command)
{
    if (!object) return 0;
    // A drag or typed value that leaves the geometry as it was is no change: no undo entry.
    const TRect before(*object);
    const int angles[3] = {object->GetAngle(ID_ANGLE), object->GetAngle(ID_ANGLE_START),
                           object->GetAngle(ID_ANGLE_END)};
    const int result = object->DoCommand(this, command);
    switch (result) {
    case ID_POSITION:
    case ID_SIZE:
    case ID_ANGLE:
    case ID_ANGLE_START:
    case ID_ANGLE_END: {
        if (!object->ChangeShowsInBounds(result)) return result;
        const bool same = object->x1 == before.x1 && object->y1 == before.y1 && object->x2 == before.x2 &&
                          object->y2 == before.y2 && object->GetAngle(ID_ANGLE) == angles[0] &&
                          object->GetAngle(ID_ANGLE_START) == angles[1] &&
                          object->GetAngle(ID_ANGLE_END) == angles[2];
        return same ? 0 : result;
    }
    default:
        return result;
    }
}

void TClient::Notify(TData* object, int code)
{
    if (object && (code == NOTIFY_ADDED || code == NOTIFY_SYMBOL_ADDED)) {
        object->SetOwner(this);
        object->HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr);
    }
    if (object && IsInRange(code, 1, 9)) RefreshRect(DrawnDeviceRect(object), true);
    // A change of a definition shows wherever its instances are.
    if (IsInRange(code, NOTIFY_SYMBOL_REFERENCE_MOVED, NOTIFY_SYMBOLS_IMPORTED)) Refresh(true);
    SetModified(1);
}

void TClient::OnMenu(wxCommandEvent& event)
{
    m_menuChoice = event.GetId();
}

int TClient::RunPopupMenu(TPopupMenu& menu, const wxPoint& position)
{
    m_menuChoice = 0;
    if (!menu.GetMenu() || !PopUpAndWait(this, *menu.GetMenu(), position)) return 0;
    return m_menuChoice;
}

wxPoint TClient::DeviceToPage(const wxPoint& p) const
{
    const wxPoint u = CalcUnscrolledPosition(p);
    return wxPoint(UnscaleRound(u.x, m_zoomFactor), UnscaleRound(u.y, m_zoomFactor));
}

wxRect TClient::DeviceRectToPage(const wxRect& r) const
{
    const wxPoint u = CalcUnscrolledPosition(r.GetPosition());
    return wxRect(UnscaleRound(u.x, m_zoomFactor), UnscaleRound(u.y, m_zoomFactor),
                  UnscaleRound(r.width, m_zoomFactor), UnscaleRound(r.height, m_zoomFactor));
}

wxPoint TClient::PageToDevice(const wxPoint& p) const
{
    return CalcScrolledPosition(wxPoint(ScaleRound(p.x, m_zoomFactor), ScaleRound(p.y, m_zoomFactor)));
}

wxRect TClient::PageRectToDevice(const wxRect& r) const
{
    return PageEdgesToDevice(r.x, r.y, r.width, r.height);
}

wxRect TClient::PageEdgesToDevice(int64_t x, int64_t y, int64_t width, int64_t height) const
{
    // The origin and the size are each scaled by themselves; the edges are then held within reach
    // of the window, so that far objects and wide pens give a rectangle the window can refresh.
    const wxPoint scrolled = CalcUnscrolledPosition(wxPoint(0, 0));
    const auto span = [this](int64_t origin, int64_t size, int scroll, int* start, int* length) {
        const int64_t from = ScaleRound64(origin, m_zoomFactor) - scroll;
        const int64_t to = from + ScaleRound64(size, m_zoomFactor);
        const int64_t first = std::clamp(from, -kDeviceReach, kDeviceReach);
        *start = static_cast<int>(first);
        *length = static_cast<int>(std::clamp(to, -kDeviceReach, kDeviceReach) - first);
    };
    wxRect device;
    span(x, width, scrolled.x, &device.x, &device.width);
    span(y, height, scrolled.y, &device.y, &device.height);
    return device;
}

wxRealPoint TClient::PointToUnits(const wxPoint& p) const
{
    const double ratio = m_page.GetRatio();
    return wxRealPoint(p.x * ratio, p.y * ratio);
}

wxRealPoint TClient::SizeToUnits(const wxSize& s) const
{
    const double ratio = m_page.GetRatio();
    return wxRealPoint(s.x * ratio, s.y * ratio);
}

double TClient::PixelsToUnits(int n) const
{
    return n * m_page.GetRatio();
}

double TClient::PixelsToUnitsD(double v) const
{
    return v * m_page.GetRatio();
}

double TClient::AreaToUnits(double area) const
{
    const double ratio = m_page.GetRatio();
    return area * ratio * ratio;
}

wxPoint TClient::UnitsToPoint(const wxRealPoint& u) const
{
    const double r = m_page.GetRatio() == 0.0 ? 1.0 : m_page.GetRatio();
    return wxPoint(RoundHalfAway(u.x / r), RoundHalfAway(u.y / r));
}

wxSize TClient::UnitsToSize(const wxRealPoint& u) const
{
    const double r = m_page.GetRatio() == 0.0 ? 1.0 : m_page.GetRatio();
    return wxSize(RoundHalfAway(u.x / r), RoundHalfAway(u.y / r));
}

int TClient::UnitsToPixels(double v) const
{
    const double r = m_page.GetRatio() == 0.0 ? 1.0 : m_page.GetRatio();
    return RoundHalfAway(v / r);
}
