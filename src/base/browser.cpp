#include "base/browser.h"

#include <wx/utils.h>

namespace {
TBrowserLauncher& Launcher()
{
    static TBrowserLauncher launcher;
    return launcher;
}
} // namespace

void SetBrowserLauncher(TBrowserLauncher launcher)
{
    Launcher() = std::move(launcher);
}

bool OpenInBrowser(const wxString& url)
{
    if (Launcher()) return Launcher()(url);
    // The toolkit shows the busy cursor while the browser starts and reports a failure itself.
    return wxLaunchDefaultBrowser(url);
}
