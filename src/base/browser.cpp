#include "base/browser.h"

#include <wx/utils.h>

std::function<bool(const wxString& url)> BrowserLauncher = [](const wxString& url) {
    return wxLaunchDefaultBrowser(url);
};

bool OpenInBrowser(const wxString& url)
{
    return BrowserLauncher && BrowserLauncher(url);
}
