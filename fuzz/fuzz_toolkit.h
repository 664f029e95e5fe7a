// What a fuzz target needs of the toolkit's GUI side. Fonts of a pixel size and text measurement
// need the toolkit's display: without one a target starts a private virtual X server of its own
// for its lifetime. Included once, by the target's only source.
#pragma once

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/init.h>

namespace fuzz_display {

inline pid_t privateServer = 0;

inline void StopPrivateServer()
{
    if (privateServer > 0) {
        kill(privateServer, SIGTERM);
        waitpid(privateServer, nullptr, 0);
        privateServer = 0;
    }
}

inline void EnsureDisplay()
{
    const char* display = getenv("DISPLAY");
    if (display && *display) return;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        // The server ends with the target, however the target ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return;
    }
    privateServer = pid;
    atexit(StopPrivateServer);
    char number[16] = {};
    size_t length = 0;
    while (length + 1 < sizeof number) {
        const ssize_t n = read(pipeFds[0], number + length, 1);
        if (n <= 0 || number[length] == '\n') break;
        ++length;
    }
    close(pipeFds[0]);
    number[length] = 0;
    const std::string name = std::string(":") + number;
    setenv("DISPLAY", name.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
}

} // namespace fuzz_display

using fuzz_display::EnsureDisplay;

// The toolkit started as the program starts it, on a display.
inline void StartToolkit(int* argc, char*** argv)
{
    // No accessibility bus: its thread allocates at random moments.
    setenv("NO_AT_BRIDGE", "1", 1);
    EnsureDisplay();
    // A GUI application object, not the console one wxEntryStart would make by itself.
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(*argc, *argv)) abort();
}

// What the toolkit and its system libraries keep until the process ends (fonts, styles, shared
// pens and brushes made on first use) is no leak of the code under test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\n"
           "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libX11\nleak:libharfbuzz\n"
           "leak:libwx_gtk3u_core\nleak:libwx_gtk3u_html\nleak:libwx_baseu\nleak:libEGL\nleak:libGLX\nleak:"
           "libdbus\nleak:libatk\n";
}
