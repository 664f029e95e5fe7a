// A folder only the user can reach, for files the program downloads.
#pragma once

#include <wx/string.h>

// Makes the folder (each missing part mode 0700) or checks the one there: a real folder, not a link, owned by
// the user; one others can reach is made private. Empty with a reason when it cannot be had.
wxString MakePrivateFolder(const wxString& path, wxString* reason);

// The program's download folder below the user's cache folder, ending with the path separator.
wxString PrivateDownloadFolder(wxString* reason);

// Creates an empty file that did not exist, mode 0600, replacing an older file of that name that is a plain
// file; false with a reason otherwise (a link, a folder, or a file that cannot be made).
bool CreatePrivateFile(const wxString& path, wxString* reason);
