// The program's entry point.
#include <cstdlib>

#include "app/app.h"
#include "app/command_line.h"
#include "base/toolkit_start.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv)
{
    // Pointer warping, XTest and the canvas overlay need X11 (XWayland provides it on Wayland).
    setenv("GDK_BACKEND", "x11", 0);
    PrepareToolkitStart();
    // Before the toolkit converts the arguments to text, which drops the names that are not.
    KeepCommandLine(argc, argv);
    return ProgramExitStatus(wxEntry(argc, argv));
}
