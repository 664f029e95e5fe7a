/*
 * Plays a window manager that has taken the display but is still starting, on an Xlib connection
 * separate from the toolkit's. Start selects substructure redirect on the root window and
 * publishes the check window and supported hints, so the toolkit's windows send their map and
 * configure requests here instead of being mapped. TakeEventsUntil drains that connection while a
 * wx wait runs, recording map requests and, when told to answer, mapping, placing and reporting
 * empty frame extents. RunUntilShown and WaitForMapRequest are its two uses and need a successful
 * Start; the destructor removes the root properties and closes the connection.
 */
#include "starting_window_manager.h"

#include <memory>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>

#include <wx/evtloopsrc.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "wait_until.h"

namespace {

// Map requests come for the top-level X window, so the window is followed up to its top-level
// parent; None when any step is missing or the GDK window is not on X11.
Window XWindowOf(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    GtkWidget* widget = top ? static_cast<GtkWidget*>(top->GetHandle()) : nullptr;
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
    return gdk && GDK_IS_X11_WINDOW(gdk) ? GDK_WINDOW_XID(gdk) : None;
}

// Set by the handler below while Start syncs its selection; a global because an Xlib error handler
// gets no data of the caller's.
bool redirectRefused = false;
// The server refuses a second client's substructure redirect selection with BadAccess; returning 0
// keeps the error from reaching Xlib's default handler, which would end the process.
int NoteRedirectRefused(Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess) redirectRefused = true;
    return 0;
}

class Readable : public wxEventLoopSourceHandler
{
public:
    void OnReadWaiting() override {}
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
};

} // namespace

testing::AssertionResult TStartingWindowManager::Start()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display) return testing::AssertionFailure() << "no connection of its own to the display";
    const Window root = DefaultRootWindow(m_display);
    // Only one client may take the windows' map requests: where another window manager runs, it has them.
    XSync(m_display, False);
    // Cleared before the selection, so a refusal noted by an earlier Start does not count for this
    // one.
    redirectRefused = false;
    XErrorHandler previous = XSetErrorHandler(NoteRedirectRefused);
    XSelectInput(m_display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    // The sync waits for the server to process the selection, so a BadAccess reaches
    // NoteRedirectRefused before the previous handler is restored.
    XSync(m_display, False);
    XSetErrorHandler(previous);
    if (redirectRefused) return testing::AssertionFailure() << "another window manager runs on the display";
    // Its sign, as the standard asks: a window of its own named on the root window and on itself, and the
    // hints it supports, among them the question of a frame's size.
    m_sign = XCreateSimpleWindow(m_display, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(m_display, root, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&m_sign), 1);
    XChangeProperty(m_display, m_sign, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&m_sign), 1);
    // Three atoms, the count passed to XChangeProperty below: adding a hint means changing both.
    Atom supported[] = {check, XInternAtom(m_display, "_NET_REQUEST_FRAME_EXTENTS", False),
                        XInternAtom(m_display, "_NET_FRAME_EXTENTS", False)};
    XChangeProperty(m_display, root, XInternAtom(m_display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(supported), 3);
    // The properties are on the server before the toolkit, on its own connection, looks for a
    // window manager.
    XSync(m_display, False);
    return testing::AssertionSuccess();
}

TStartingWindowManager::~TStartingWindowManager()
{
    // Nothing to give back when Start never opened a connection.
    if (!m_display) return;
    const Window root = DefaultRootWindow(m_display);
    XDeleteProperty(m_display, root, XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False));
    XDeleteProperty(m_display, root, XInternAtom(m_display, "_NET_SUPPORTED", False));
    if (m_sign != None) XDestroyWindow(m_display, m_sign);
    // Closing the connection also ends its substructure redirect selection, so the next window
    // manager can take the display.
    XCloseDisplay(m_display);
    // The toolkit hears that the window manager has gone before the next test looks for one.
    SyncWithServer();
}

testing::AssertionResult TStartingWindowManager::TakeEventsUntil(const std::function<bool()>& holds,
                                                                 bool answer,
                                                                 const std::function<std::string()>& seen)
{
    Readable readable;
    // The wx loop watches this connection's descriptor for as long as the source lives, so the
    // wait wakes when events for the window manager arrive instead of sleeping through them.
    std::unique_ptr<wxEventLoopSource> source(
        wxEventLoopBase::AddSourceForFD(ConnectionNumber(m_display), &readable, wxEVENT_SOURCE_INPUT));
    if (!source)
        return testing::AssertionFailure() << "the toolkit cannot watch the window manager's connection";
    const Atom question = XInternAtom(m_display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(m_display, "_NET_FRAME_EXTENTS", False);
    return WaitUntil(
        [&] {
            // Everything the server has sent is taken, so that the next event wakes the wait again.
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                // Every map request is recorded, granted or not, so WaitForMapRequest finds it;
                // without an answer the window stays unmapped.
                if (event.type == MapRequest) {
                    m_mapRequests.insert(event.xmaprequest.window);
                    if (answer) XMapWindow(m_display, event.xmaprequest.window);
                } else if (answer && event.type == ConfigureRequest) {
                    const XConfigureRequestEvent& request = event.xconfigurerequest;
                    XWindowChanges changes{};
                    changes.x = request.x;
                    changes.y = request.y;
                    changes.width = request.width;
                    changes.height = request.height;
                    // Only position and size are passed on, and only those the client asked for;
                    // border, sibling and stacking requests are dropped.
                    XConfigureWindow(m_display, request.window,
                                     request.value_mask & (CWX | CWY | CWWidth | CWHeight), &changes);
                } else if (answer && event.type == ClientMessage && event.xclient.message_type == question) {
                    // Extents of zero on each of the four sides, left, right, top and bottom, as
                    // nothing is framed; this is the answer the toolkit waits for after asking for
                    // the frame's size.
                    long none[4] = {0, 0, 0, 0};
                    XChangeProperty(m_display, event.xclient.window, extents, XA_CARDINAL, 32,
                                    PropModeReplace, reinterpret_cast<unsigned char*>(none), 4);
                }
            }
            // The loop above only reads, so the flush sends the maps, configures and properties it
            // made before holds is checked.
            XFlush(m_display);
            return holds();
        },
        seen);
}

testing::AssertionResult TStartingWindowManager::RunUntilShown(wxWindow* window)
{
    const testing::AssertionResult shown = TakeEventsUntil(
        [window] {
            // Looked up on the toolkit's own connection: the X server's map state must be
            // viewable, not merely requested.
            const Window xid = XWindowOf(window);
            XWindowAttributes attributes{};
            return xid != None &&
                   XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), xid, &attributes) &&
                   attributes.map_state == IsViewable;
        },
        true, [] { return std::string("the window was not mapped"); });
    // Only once the window is viewable do the toolkit's server events get handled, before the
    // caller goes on.
    if (shown) HandleServerEvents();
    return shown;
}

testing::AssertionResult TStartingWindowManager::WaitForMapRequest(wxWindow* window)
{
    // With answer false, requests are recorded but never granted: the wait ends once the window's
    // top-level request has arrived, and the window stays unmapped.
    return TakeEventsUntil([&] { return m_mapRequests.count(XWindowOf(window)) > 0; }, false,
                           [] { return std::string("the window did not ask to be mapped"); });
}
