/*
 * Follows another process's X windows over a connection of its own, and waits on server, file and
 * process events instead of a clock. The constructor selects structure and property events on the
 * root, creates a damage object over the root, and may add an inotify watch on a folder and a
 * pidfd for the process. WaitUntil re-checks its condition after each wake-up from WaitForEvent,
 * which polls those descriptors and drains the X queue through TakeServerEvents. Window queries
 * walk the tree under QuietErrors, so a vanished window reads as absent. Sync pings a window and
 * waits for its answer in m_pongs.
 */
#include "program_windows.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include "wait_until.h"

namespace {

// The header keeps the display as void*, so every member casts it back here.
Display* DisplayOf(void* display)
{
    return static_cast<Display*>(display);
}

long long NowMs()
{
    // A steady clock keeps the deadlines of WaitForEvent and WaitUntil from jumping when the wall
    // clock is set.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A window may go between two questions about it: what the server then answers is an error that the
// questions below take as "no such window". The handler is the process's own, so it is set only around
// this connection's questions, and every answer is in before it goes.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

class QuietErrors
{
public:
    explicit QuietErrors(Display* display) : m_display(display)
    {
        // Syncing before the swap delivers errors from earlier requests to the previous handler,
        // not to IgnoreError.
        XSync(m_display, False);
        m_old = XSetErrorHandler(IgnoreError);
    }
    ~QuietErrors()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_old);
    }

private:
    Display* m_display;
    XErrorHandler m_old;
};

// Reads one 32-bit CARDINAL of _NET_WM_PID, which Xlib hands back as an unsigned long. Returns -1
// when the property is missing, has another format or count, or the window is gone.
long PidOf(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// Prefers _NET_WM_NAME as UTF8_STRING. The length of 1024 counts 32-bit units, so at most 4096
// bytes are read. An empty or missing name falls back to WM_NAME through XFetchName.
std::string TitleOf(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// The windows of the process under the window, a window manager's frames looked into: those a user
// answers, or else the menus and tooltips that come and go by themselves.
void CollectWindows(Display* display, Window window, long pid, int depth, std::vector<unsigned long>& found,
                    bool popups = false)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A failed query, such as a window gone under QuietErrors, adds nothing.
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        // A window of the process is not descended into; other windows, such as frames, are. From
        // Shown's depth of 3, four levels below the root are checked and the last is not recursed.
        if (PidOf(display, children[i]) == pid) {
            // Menus and tooltips come and go by themselves: only the windows a user answers count.
            XWindowAttributes attributes{};
            // override_redirect separates windows that are not managed (menus, tooltips) from the
            // rest, so popups picks one kind or the other.
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable && bool(attributes.override_redirect) == popups)
                found.push_back(children[i]);
        } else if (depth > 0) {
            CollectWindows(display, children[i], pid, depth - 1, found, popups);
        }
    }
    if (children) XFree(children);
}

} // namespace

// On either failure the constructor leaves a reason in m_error and returns early; m_display stays
// null only when the display cannot be opened.
TProgramWindows::TProgramWindows(pid_t pid, const std::string& folder) : m_pid(pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        m_error = "cannot open the X display";
        return;
    }
    m_display = display;
    m_root = DefaultRootWindow(display);
    int damageError = 0;
    if (!XDamageQueryExtension(display, &m_damageEvent, &damageError)) {
        m_error = "the X server has no damage extension";
        return;
    }
    // Windows made, shown, hidden, moved or framed at the top level, the window manager's lists, and
    // anything drawn on the screen.
    XSelectInput(display, m_root, SubstructureNotifyMask | PropertyChangeMask);
    // XDamageReportNonEmpty sends one notify when the damage becomes non-empty; TakeServerEvents
    // subtracts it to arm the next one.
    m_damage = XDamageCreate(display, m_root, XDamageReportNonEmpty);
    // The sync puts the selection and the damage object in place before the constructor returns,
    // so later changes are reported.
    XSync(display, False);
    if (!folder.empty()) {
        // The descriptor is non-blocking so that the drain loop in WaitForEvent ends when read
        // fails instead of blocking.
        m_notify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_notify >= 0)
            inotify_add_watch(m_notify, folder.c_str(),
                              IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE);
    }
    // pidfd_open is called through syscall, and the descriptor becomes readable when the process
    // ends. On failure it is -1 and Ended stays false.
    m_process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

TProgramWindows::~TProgramWindows()
{
    if (m_notify >= 0) close(m_notify);
    if (m_process >= 0) close(m_process);
    if (Display* display = DisplayOf(m_display)) {
        if (m_damage) XDamageDestroy(display, m_damage);
        XCloseDisplay(display);
    }
}

std::vector<unsigned long> TProgramWindows::Shown(const std::string& title)
{
    std::vector<unsigned long> found;
    Display* display = DisplayOf(m_display);
    if (!display) return found;
    QuietErrors quiet(display);
    CollectWindows(display, m_root, m_pid, 3, found);
    if (!title.empty())
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](unsigned long window) { return TitleOf(display, window) != title; }),
                    found.end());
    return found;
}

std::vector<unsigned long> TProgramWindows::ShownPopups()
{
    std::vector<unsigned long> found;
    Display* display = DisplayOf(m_display);
    if (!display) return found;
    QuietErrors quiet(display);
    CollectWindows(display, m_root, m_pid, 3, found, true);
    return found;
}

// XTranslateCoordinates gives the window's origin in root coordinates. An empty wxRect means the
// window could not be queried.
wxRect TProgramWindows::Geometry(unsigned long window)
{
    Display* display = DisplayOf(m_display);
    if (!display) return wxRect();
    QuietErrors quiet(display);
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, m_root, 0, 0, &x, &y, &child))
        return wxRect();
    return wxRect(x, y, attributes.width, attributes.height);
}

// A zero timeout makes the poll a check only. Once seen, the end is latched in m_ended.
bool TProgramWindows::Ended()
{
    if (!m_ended && m_process >= 0) {
        pollfd entry = {m_process, POLLIN, 0};
        m_ended = poll(&entry, 1, 0) == 1;
    }
    return m_ended;
}

bool TProgramWindows::TakeServerEvents()
{
    Display* display = DisplayOf(m_display);
    bool any = false;
    // XPending flushes requests and reads what has arrived. Every event counts as a change,
    // including structure and property notifications that need no handling here.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        any = true;
        if (event.type == m_damageEvent + XDamageNotify) {
            // Told once until the damage is taken: taken, the next drawing is told again.
            XDamageSubtract(display, m_damage, None, None);
        } else if (event.type == ClientMessage &&
                   event.xclient.message_type == XInternAtom(display, "WM_PROTOCOLS", False) &&
                   static_cast<Atom>(event.xclient.data.l[0]) ==
                       XInternAtom(display, "_NET_WM_PING", False)) {
            // l[1] is where Sync put its ping number, and the answer carries it back.
            m_pongs.push_back(event.xclient.data.l[1]);
        }
    }
    return any;
}

bool TProgramWindows::WaitForEvent(long long deadlineMs)
{
    Display* display = DisplayOf(m_display);
    if (TakeServerEvents()) return true;
    for (;;) {
        // poll ignores negative descriptors, so a missing inotify watch or an ended process leaves
        // those entries inert.
        pollfd entries[3] = {{ConnectionNumber(display), POLLIN, 0}, {m_notify, POLLIN, 0}, {-1, POLLIN, 0}};
        // The program's end is told once; after that only the other sources wake the wait.
        if (!Ended()) entries[2].fd = m_process;
        const long long left = deadlineMs - NowMs();
        if (left <= 0) return false;
        // The timeout is capped to fit an int. A timeout or an interrupted poll loops back to the
        // deadline check.
        if (poll(entries, 3, static_cast<int>(std::min<long long>(left, 1 << 30))) <= 0) continue;
        bool any = TakeServerEvents();
        if (entries[1].revents & POLLIN) {
            // The events are read only to empty the queue; a write in the folder is reason enough
            // to look again.
            alignas(inotify_event) char buffer[4096];
            while (read(m_notify, buffer, sizeof buffer) > 0) {
            }
            any = true;
        }
        if (entries[2].revents) any = Ended() || any;
        if (any) return true;
    }
}

// The deadline is fixed once, kWaitGuardSeconds from now, for every wake-up. The condition is
// checked once more after a timeout, so a change that lands at the deadline still passes.
testing::AssertionResult TProgramWindows::WaitUntil(const std::function<bool()>& holds,
                                                    const std::function<std::string()>& seen)
{
    if (!m_display) return testing::AssertionFailure() << m_error;
    const long long deadline = NowMs() + kWaitGuardSeconds * 1000LL;
    while (!holds()) {
        if (!WaitForEvent(deadline) && !holds()) {
            return testing::AssertionFailure()
                   << "still not so after " << kWaitGuardSeconds << " s" << (seen ? "; seen: " + seen() : "");
        }
    }
    return testing::AssertionSuccess();
}

// WaitUntil's result is dropped here; 0 reports both a timeout and an ended program.
unsigned long TProgramWindows::WaitForWindow(const std::string& title)
{
    unsigned long window = 0;
    WaitUntil([&] {
        const std::vector<unsigned long> shown = Shown(title);
        window = shown.empty() ? 0 : shown.front();
        return window != 0 || Ended();
    });
    return window;
}

// Ping numbers rise from 1, so each call waits only for its own answer. The answer comes to the
// root as a ClientMessage, which the root's SubstructureNotifyMask selection lets this connection
// see.
testing::AssertionResult TProgramWindows::Sync(unsigned long window)
{
    Display* display = DisplayOf(m_display);
    if (!display) return testing::AssertionFailure() << m_error;
    const long ping = m_nextPing++;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "_NET_WM_PING", False));
    event.xclient.data.l[1] = ping;
    event.xclient.data.l[2] = static_cast<long>(window);
    {
        QuietErrors quiet(display);
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    return WaitUntil(
        [&] { return std::find(m_pongs.begin(), m_pongs.end(), ping) != m_pongs.end() || Ended(); },
        [window] { return "no answer to the ping of window " + std::to_string(window); });
}

// The focus request is sent before the ping, so the answer shows the program has read the focus
// change.
testing::AssertionResult TProgramWindows::Focus(unsigned long window)
{
    Display* display = DisplayOf(m_display);
    if (!display) return testing::AssertionFailure() << m_error;
    {
        QuietErrors quiet(display);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    return Sync(window);
}
