// The preferences file and the default drawing parameters file: read once at start-up into the
// preference globals and the drawing resources, written back once at exit.
#pragma once

#include <wx/string.h>

// Every key of the preferences into its global, from the toolkit's current configuration; a key
// that is absent or unreadable keeps its default. False when there is no configuration.
bool ReadPreferences();
// Every global under its key into the current configuration (the file is written by
// SaveSettings). False when there is no configuration.
bool WritePreferences();

// Opens the user's preferences file (the all-users file supplies what it lacks) as the toolkit's
// configuration, reads the preferences, sets up the display language and reads the default
// drawing parameters. A missing or damaged file gives the defaults; nothing is shown.
void LoadSettings();
// Writes the preferences and the default drawing parameters, each file replaced whole and at
// once, and closes the configuration. False with the reasons in error when a file could not be
// written; that file then stays as it was.
bool SaveSettings(wxString* error = nullptr);
// SaveSettings at the program's exit. What could not be written is told on the standard error and,
// when the user is there to read it (an exit the user asked for), in one message box; the session's
// end, which must not wait for anyone, only writes it to the standard error. False when a file could
// not be written.
bool SaveSettingsAtExit(bool tellUser = false);
