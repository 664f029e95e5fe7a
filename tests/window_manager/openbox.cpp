#include "openbox.h"

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>

#include "wait_until.h"

testing::AssertionResult TOpenbox::Start()
{
    if (WindowManagerRuns()) return testing::AssertionSuccess();
    // The window manager says it runs in a property of the root window: its changes wake the waits.
    GdkWindow* root = gdk_get_default_root_window();
    gdk_window_set_events(root,
                          static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    // The child tells through the pipe, closed by a successful start, whether openbox could be run.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return testing::AssertionFailure() << "no pipe: " << std::strerror(errno);
    m_pid = fork();
    if (m_pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    if (m_pid < 0) {
        close(report[0]);
        return testing::AssertionFailure() << "no process for openbox: " << std::strerror(errno);
    }
    const testing::AssertionResult reported = WaitUntilReadable(report[0]);
    int error = 0;
    const bool failed = reported && read(report[0], &error, sizeof error) == sizeof error;
    close(report[0]);
    if (!reported) return reported;
    if (failed)
        return testing::AssertionFailure()
               << "openbox could not be started (tools/install-deps.sh installs it): "
               << std::strerror(error);
    return WaitUntil(WindowManagerRuns, [] { return std::string("openbox has not taken the display"); });
}

TOpenbox::~TOpenbox()
{
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    // Openbox leaves its sign and its work area on the root window: a later test would take it for
    // a window manager that runs, or place its windows in a work area nobody keeps.
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const Window root = DefaultRootWindow(display);
    int count = 0;
    if (Atom* names = XListProperties(display, root, &count)) {
        for (int i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, names[i]);
            if (name && (std::strncmp(name, "_NET_", 5) == 0 || std::strncmp(name, "_OB_", 4) == 0))
                XDeleteProperty(display, root, names[i]);
            if (name) XFree(name);
        }
        XFree(names);
    }
    XSync(display, False);
    gdk_display_sync(gdk_display_get_default());
}
