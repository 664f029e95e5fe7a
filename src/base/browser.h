// Opens an address in the user's web browser or mail program.
#pragma once

#include <functional>

#include <wx/string.h>

// Whether the browser was started. Every part of the program opens addresses through this, so a test can put
// a recorder in place of the launcher.
bool OpenInBrowser(const wxString& url);

extern std::function<bool(const wxString& url)> BrowserLauncher;
