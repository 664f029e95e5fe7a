// The display language: English or French, with the program's and the toolkit's catalogs.
#pragma once

#include <wx/language.h>
#include <wx/string.h>

// The program's own catalog, drevon2.mo, and the toolkit's French messages.
extern const wxString ProgramCatalog;
extern const wxString ToolkitCatalog;

// Registers where the catalogs are looked up: <executableDir>/locale when the program runs from
// its build tree, the installed data folder otherwise. Start-up calls it once, before
// SetupLanguage; calling it again with the same folder adds nothing.
void AddCatalogLookupPrefix(const wxString& executableDir);

// English or French for a stored language number: 0 is the system's language, the French
// variants give French, every other number English.
long NormaliseLanguage(long language);

// The toolkit's language for one of the program's numbers.
wxLanguage ToolkitLanguage(long language);

// Installs the catalogs of the language in a fresh translations object, which replaces the
// toolkit's current one, stores the language in PrefDisplayLanguage and, once zipped books can be
// read, replaces the help controller by one holding the book of that language. True unless a French catalog
// could not be found (its texts then stay English).
bool SetupLanguage(long language);
