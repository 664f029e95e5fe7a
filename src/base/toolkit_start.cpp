#include "base/toolkit_start.h"

#include <cstdlib>

#include "base/shown_at_once.h"

namespace {

// GDK reads the variable once, when the display opens; a value the user set stays as it is.
constexpr const char* kGdkGlVariable = "GDK_GL";
bool GdkGlSetForStart = false;

} // namespace

void PrepareToolkitStart()
{
    if (std::getenv(kGdkGlVariable)) return;
    GdkGlSetForStart = setenv(kGdkGlVariable, "disable", 0) == 0;
}

void FinishToolkitStart()
{
    if (GdkGlSetForStart) unsetenv(kGdkGlVariable);
    GdkGlSetForStart = false;
    ShowHeldBackWindowsAtOnce();
}
