#include "openbox.h"

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gdk/gdkx.h>
#include <X11/Xlib.h>

#include "wait_until.h"

testing::AssertionResult TOpenbox::Start()
{
    if (WindowManagerRuns()) return testing::AssertionSuccess();
    // The child tells through the first pipe, closed by a successful start, whether openbox could be run.
    // Openbox hands its output, the second pipe, to the command it runs once it has started.
    int report[2], started[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return testing::AssertionFailure() << "no pipe: " << std::strerror(errno);
    if (pipe2(started, O_CLOEXEC) != 0) {
        close(report[0]);
        close(report[1]);
        return testing::AssertionFailure() << "no pipe: " << std::strerror(errno);
    }
    m_pid = fork();
    if (m_pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(started[1], 1);
        if (quiet >= 0) dup2(quiet, 2);
        // Openbox takes the events that came while it started into a queue of its own before it waits
        // for more, and handles them only once another one wakes it: a window shown while it starts may
        // never be mapped. Its start command runs once it has taken them, so what comes after wakes it.
        execlp("openbox", "openbox", "--sm-disable", "--startup", "echo started",
               static_cast<char*>(nullptr));
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    close(started[1]);
    m_started = started[0];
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
    const testing::AssertionResult told = WaitUntilReadable(m_started);
    if (!told) return told;
    char word[16] = {};
    if (read(m_started, word, sizeof word - 1) <= 0)
        return testing::AssertionFailure() << "openbox ended before it had started";
    if (!WindowManagerRuns())
        return testing::AssertionFailure() << "openbox started without taking the display";
    return testing::AssertionSuccess();
}

TOpenbox::~TOpenbox()
{
    if (m_pid <= 0) {
        if (m_started >= 0) close(m_started);
        return;
    }
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    close(m_started);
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
