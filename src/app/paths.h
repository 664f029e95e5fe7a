// Where the program keeps its per-user and all-users files.
#pragma once

#include <wx/string.h>

// Set by InitPaths, empty before.
extern wxString UserConfigDir;        // ~/.config/<vendor>/<application>, created mode 0700
extern wxString ConfigDir;            // all-users folder; read only, never created
extern wxString DefaultsFilePath;     // default drawing parameters: UserConfigDir/<application>.prf
extern wxString LocalConfigFilePath;  // per-user preferences: UserConfigDir/<application>.ini
extern wxString GlobalConfigFilePath; // all-users preferences: ConfigDir/<application>.ini

// Fixes the paths for the run and creates the user's configuration folder when it is missing.
// Start-up calls it once, before the single-instance probe. False when the folder could not be
// made (the program then runs on its defaults).
bool InitPaths(const wxString& appName, const wxString& vendorName);
