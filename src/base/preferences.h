// Preference values that the whole program reads directly, and the program-wide names and file
// filters. The preference loader fills the values at start-up; the Options dialog changes them.
#pragma once

#include <wx/string.h>

// 0 US/English units, 1 metric.
extern long PrefUnitSystem;
// Put in place of the '.' of every number shown to the user; read at each formatting call.
extern wchar_t PrefDecimalSeparator;
// Joins the digit groups of dates; read each time a date is laid out.
extern wchar_t PrefDateSeparator;
// Object tools create objects until the user cancels.
extern bool PrefRepeatAddObject;
// The program's own language number: 57 English, 79 French.
extern long PrefDisplayLanguage;

extern const wxString AppName;
extern const wxString VendorName;
extern const wxString DocumentExtension;
extern const wxString ModelExtension;
// File-dialog filters; translate them (wxGetTranslation) where they are shown.
extern const wxString DocumentFilter;
extern const wxString ModelFilter;
extern const wxString DocumentOrModelFilter;
