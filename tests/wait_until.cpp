#include "wait_until.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>

#include <memory>

#include <wx/app.h>
#include <wx/evtloopsrc.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

testing::AssertionResult WaitUntil(const std::function<bool()>& holds,
                                   const std::function<std::string()>& seen, int guardSeconds)
{
    if (holds()) return testing::AssertionSuccess();
    bool expired = false;
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&expired](wxTimerEvent&) { expired = true; });
    guard.StartOnce(guardSeconds * 1000);
    // A loop of its own, so that the wait may run anywhere: in a test, in a dialog's modal loop, in a
    // timer's handler. Each pass sleeps until the next event and handles it.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    while (!holds()) {
        if (expired) {
            return testing::AssertionFailure()
                   << "still not so after " << guardSeconds << " s" << (seen ? "; seen: " + seen() : "");
        }
        loop.Dispatch();
    }
    return testing::AssertionSuccess();
}

namespace {
class ReadableFlag : public wxEventLoopSourceHandler
{
public:
    void OnReadWaiting() override { readable = true; }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { readable = true; }
    bool readable = false;
};
} // namespace

testing::AssertionResult WaitUntilReadable(int fd)
{
    ReadableFlag flag;
    std::unique_ptr<wxEventLoopSource> source(
        wxEventLoopBase::AddSourceForFD(fd, &flag, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION));
    if (!source) return testing::AssertionFailure() << "the toolkit cannot watch file descriptor " << fd;
    return WaitUntil([&flag] { return flag.readable; },
                     [fd] { return "nothing to read on file descriptor " + std::to_string(fd); });
}

namespace {
// Takes what the kernel tells of the folder: only the wake-up counts.
class FolderChanges : public wxEventLoopSourceHandler
{
public:
    explicit FolderChanges(int fd) : m_fd(fd) {}
    void OnReadWaiting() override
    {
        alignas(inotify_event) char buffer[4096];
        while (read(m_fd, buffer, sizeof buffer) > 0) {
        }
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    int m_fd;
};
} // namespace

testing::AssertionResult WaitUntilInFolder(const std::string& folder, const std::function<bool()>& holds,
                                           const std::function<std::string()>& seen)
{
    const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0 ||
        inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE) < 0) {
        if (fd >= 0) close(fd);
        return testing::AssertionFailure() << "cannot watch the folder " << folder;
    }
    FolderChanges changes(fd);
    std::unique_ptr<wxEventLoopSource> source(
        wxEventLoopBase::AddSourceForFD(fd, &changes, wxEVENT_SOURCE_INPUT));
    const testing::AssertionResult held = source ? WaitUntil(holds, seen)
                                                 : testing::AssertionFailure()
                                                       << "the toolkit cannot watch the folder " << folder;
    source.reset();
    close(fd);
    return held;
}

void SyncWithServer()
{
    // The answer to the round trip comes after every event the server queued for this program before it.
    gdk_display_sync(gdk_display_get_default());
}

namespace {
// Whether the toolkit has read and handled every event queued for it, but for a last move of the pointer
// that it holds back.
bool QueuedEventsHandled()
{
    GdkDisplay* display = gdk_display_get_default();
    if (XPending(GDK_DISPLAY_XDISPLAY(display)) > 0) return false;
    GdkEvent* queued = gdk_display_peek_event(display);
    if (!queued) return true;
    gdk_event_free(queued);
    return false;
}
} // namespace

namespace {
// A drawing cycle that begins by taking every event queued so far, the last move too.
void RequestCycle(void* clock)
{
    gdk_frame_clock_request_phase(
        GDK_FRAME_CLOCK(clock),
        GdkFrameClockPhase(GDK_FRAME_CLOCK_PHASE_FLUSH_EVENTS | GDK_FRAME_CLOCK_PHASE_PAINT));
}
} // namespace

TSentInput::TSentInput(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    auto* widget = top ? static_cast<GtkWidget*>(top->GetHandle()) : nullptr;
    GdkFrameClock* clock = widget ? gtk_widget_get_frame_clock(widget) : nullptr;
    if (!clock) return;
    m_clock = g_object_ref(clock);
    m_begins = g_signal_connect_swapped(clock, "flush-events", G_CALLBACK(+[](TSentInput* input) {
                                            if (input->m_pending) input->m_begunSinceSent = true;
                                        }),
                                        this);
    // What the cycle took is handled before it draws. A cycle under way when the input was sent took the
    // request of one before the input came: another is asked for.
    m_ends = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](TSentInput* input) {
                                          if (input->m_begunSinceSent)
                                              input->m_cycleSinceSent = true;
                                          else if (input->m_pending)
                                              RequestCycle(input->m_clock);
                                      }),
                                      this);
}

TSentInput::~TSentInput()
{
    if (!m_clock) return;
    g_signal_handler_disconnect(m_clock, m_begins);
    g_signal_handler_disconnect(m_clock, m_ends);
    g_object_unref(m_clock);
}

void TSentInput::Sent()
{
    SyncWithServer();
    m_pending = true;
    m_begunSinceSent = m_cycleSinceSent = false;
    if (m_clock) RequestCycle(m_clock);
}

bool TSentInput::Handled()
{
    if (!m_pending) return true;
    if (m_clock && !m_cycleSinceSent) return false;
    if (QueuedEventsHandled()) {
        m_pending = false;
        return true;
    }
    Sent();
    return false;
}

void HandleServerEvents()
{
    SyncWithServer();
    // The toolkit finds them all read and handles them.
    wxTheApp->Yield(true);
}

namespace {

GdkWindow* TopLevelGdkWindow(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    GtkWidget* widget = top ? static_cast<GtkWidget*>(top->GetHandle()) : nullptr;
    return widget ? gtk_widget_get_window(widget) : nullptr;
}

// What the X server says of the window: the toolkit's own idea of it changes before the server's does.
bool ViewableOnServer(GdkWindow* window)
{
    if (!window || !GDK_IS_X11_WINDOW(window)) return false;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

std::string Described(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    if (!top) return "no top-level window";
    const wxRect rect = top->GetRect();
    return "\"" + std::string(top->GetLabel().utf8_str()) + "\" " + (top->IsShown() ? "shown" : "hidden") +
           " at " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) +
           "x" + std::to_string(rect.height);
}

} // namespace

bool WindowManagerRuns()
{
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool runs = XGetWindowProperty(display, DefaultRootWindow(display),
                                         XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                         XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                      data && count == 1;
    if (data) XFree(data);
    return runs;
}

testing::AssertionResult WaitUntilShown(wxWindow* window)
{
    const testing::AssertionResult shown =
        WaitUntil([window] { return ViewableOnServer(TopLevelGdkWindow(window)); },
                  [window] { return Described(window) + ", not mapped"; });
    if (shown) HandleServerEvents();
    return shown;
}

testing::AssertionResult WaitUntilSized(wxWindow* window, const wxSize& client)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    if (!top) return testing::AssertionFailure() << "no top-level window";
    auto onServer = [top] {
        GdkWindow* gdk = TopLevelGdkWindow(top);
        XWindowAttributes attributes{};
        if (!gdk || !XGetWindowAttributes(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), &attributes))
            return wxSize();
        return wxSize(attributes.width, attributes.height);
    };
    const testing::AssertionResult sized =
        WaitUntil([&] { return top->GetClientSize() == client && onServer() == client; },
                  [&] {
                      const wxSize toolkit = top->GetClientSize(), server = onServer();
                      return Described(top) + ", " + std::to_string(toolkit.x) + "x" +
                             std::to_string(toolkit.y) + " inside for the toolkit and " +
                             std::to_string(server.x) + "x" + std::to_string(server.y) +
                             " on the server, not " + std::to_string(client.x) + "x" +
                             std::to_string(client.y);
                  });
    if (sized) HandleServerEvents();
    return sized;
}

namespace {
// Runs the mark (which may be nothing) and waits for the top-level window's next drawing cycle.
testing::AssertionResult WaitForCycle(wxWindow* window, const std::function<void(GtkWidget*)>& mark)
{
    const testing::AssertionResult shown = WaitUntilShown(window);
    if (!shown) return shown;
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    GdkFrameClock* clock = widget ? gtk_widget_get_frame_clock(widget) : nullptr;
    if (!clock) return testing::AssertionFailure() << Described(window) << " has no frame clock to draw by";
    // The frame clock draws every marked part of the top-level window in one cycle.
    int cycles = 0;
    const gulong handler =
        g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }), &cycles);
    mark(widget);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    const testing::AssertionResult drawn =
        WaitUntil([&cycles] { return cycles > 0; }, [window] { return Described(window) + ", not drawn"; });
    g_signal_handler_disconnect(clock, handler);
    // What was drawn reaches the server before anyone looks at the screen.
    SyncWithServer();
    return drawn;
}
} // namespace

testing::AssertionResult WaitForFrame(wxWindow* window)
{
    return WaitForCycle(window, [](GtkWidget*) {});
}

testing::AssertionResult WaitUntilPainted(wxWindow* window)
{
    return WaitForCycle(window, [](GtkWidget* widget) { gtk_widget_queue_draw(widget); });
}

testing::AssertionResult WaitUntilOnScreen(wxWindow* window, const std::function<bool()>& holds,
                                           const std::function<std::string()>& seen)
{
    const testing::AssertionResult shown = WaitUntilShown(window);
    if (!shown) return shown;
    auto* widget = static_cast<GtkWidget*>(wxGetTopLevelParent(window)->GetHandle());
    GdkFrameClock* clock = widget ? gtk_widget_get_frame_clock(widget) : nullptr;
    if (!clock) return testing::AssertionFailure() << Described(window) << " has no frame clock to draw by";
    int cycles = 0, looked = -1;
    const gulong handler =
        g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }), &cycles);
    const testing::AssertionResult held = WaitUntil(
        [&] {
            if (cycles == looked) return false;
            looked = cycles;
            SyncWithServer();
            if (holds()) return true;
            // Not so yet: looked at again after the next cycle.
            gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
            return false;
        },
        seen);
    g_signal_handler_disconnect(clock, handler);
    return held;
}
