/*
 * Defines the shared preference values with the defaults they hold until the loader fills them,
 * along with the program-wide names, extensions and file filters.
 */
#include "base/preferences.h"

#include <wx/intl.h>

long PrefUnitSystem = 1;
wchar_t PrefDecimalSeparator = L',';
wchar_t PrefDateSeparator = L'-';
long PrefFrameX = -1;
long PrefFrameY = -1;
long PrefFrameWidth = 800;
long PrefFrameHeight = 600;
bool PrefFrameMaximized = false;
long PrefDisplayLanguage = DISPLAY_LANGUAGE_SYSTEM;
bool PrefConfirmClose = true;
bool PrefRepeatAddObject = false;
bool PrefAutoUpdate = false;
wxString PrefRecentFiles[RecentFileCount];
long PrefCustomColors[CustomColorCount] = {-4144960, -2039594, -8355585, -8339201,  -16744448,
                                           -8323200, -32640,   -8355840, -16744320, -8388544};
wxString PrefAppStrings[ReservedPreferenceCount];
// Only the first reserved integer starts at -1; the others are zero-initialised.
long PrefAppInts[ReservedPreferenceCount] = {-1};

const wxString AppName = L"Drevon2";
const wxString ProgramVersion = L"2.0.0 Beta";
const wxString VendorName = L"Osterlin";
const wxString DocumentExtension = L".dv1";
const wxString ModelExtension = L".dv2";
// wxTRANSLATE only marks the text for the catalogue; the stored filter stays untranslated until
// wxGetTranslation is applied where it is shown.
const wxString DocumentFilter = wxTRANSLATE("Drevon2 Documents (*.dv1)|*.dv1");
const wxString ModelFilter = wxTRANSLATE("Drevon2 Models (*.dv2)|*.dv2");
const wxString DocumentOrModelFilter = wxTRANSLATE("Drevon2 Files (*.dv1;*.dv2)|*.dv1;*.dv2");
