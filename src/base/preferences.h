// Preference values that the whole program reads directly, and the program-wide names and file
// filters. The preference loader fills the values at start-up and writes them back at exit; the
// Options dialog, the colour dialog and the main frame change them while the program runs.
#pragma once

#include <wx/string.h>

// 0 US/English units, 1 metric.
extern long PrefUnitSystem;
// Put in place of the '.' of every number shown to the user; read at each formatting call.
extern wchar_t PrefDecimalSeparator;
// Joins the digit groups of dates; read each time a date is laid out.
extern wchar_t PrefDateSeparator;
// The main frame's saved geometry; -1, -1 is the toolkit's default position.
extern long PrefFrameX;
extern long PrefFrameY;
extern long PrefFrameWidth;
extern long PrefFrameHeight;
extern bool PrefFrameMaximized;
// One of the display-language numbers below; after start-up always English or French.
extern long PrefDisplayLanguage;
// Ask before quitting the program.
extern bool PrefConfirmClose;
// Object tools create objects until the user cancels.
extern bool PrefRepeatAddObject;
// Check for a newer version at start-up.
extern bool PrefAutoUpdate;

constexpr int RecentFileCount = 8;
constexpr int CustomColorCount = 10;
constexpr int ReservedPreferenceCount = 10;
// Most recent first; an empty entry is a gap that is kept as read.
extern wxString PrefRecentFiles[RecentFileCount];
// The colour dialog's custom colours: red in the low byte, then green, blue and alpha, stored as
// a signed number (opaque colours are negative).
extern long PrefCustomColors[CustomColorCount];
// Kept for later versions: read and written back unchanged.
extern wxString PrefAppStrings[ReservedPreferenceCount];
extern long PrefAppInts[ReservedPreferenceCount];

// Display-language numbers as the preferences file keeps them. 80 to 84 are the regional
// variants of French; the toolkit's own language numbers differ and are never stored.
enum TDisplayLanguage : long
{
    DISPLAY_LANGUAGE_SYSTEM = 0,
    DISPLAY_LANGUAGE_ENGLISH = 57,
    DISPLAY_LANGUAGE_FRENCH = 79,
    DISPLAY_LANGUAGE_FRENCH_LAST_VARIANT = 84,
};

extern const wxString AppName;
// The running version, as the about box shows it and the update check compares it.
extern const wxString ProgramVersion;
extern const wxString VendorName;
extern const wxString DocumentExtension;
extern const wxString ModelExtension;
// File-dialog filters; translate them (wxGetTranslation) where they are shown.
extern const wxString DocumentFilter;
extern const wxString ModelFilter;
extern const wxString DocumentOrModelFilter;
