// Opens an address in the user's web browser or mail program.
#pragma once

#include <functional>

#include <wx/string.h>

using TBrowserLauncher = std::function<bool(const wxString& url)>;

// Every part of the program opens addresses through this, so a test can record them. Null puts the system's
// browser back.
void SetBrowserLauncher(TBrowserLauncher launcher);

// Whether the browser was started.
bool OpenInBrowser(const wxString& url);
