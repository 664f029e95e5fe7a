// A folder only the user can reach, for files the program downloads.
#pragma once

#include <wx/string.h>

// Makes the folder (each missing part mode 0700) or checks the one there: a real folder, not a link, owned by
// the user; one others can reach is made private. Empty with a reason when it cannot be had.
wxString MakePrivateFolder(const wxString& path, wxString* reason);

// The program's download folder below the user's cache folder, ending with the path separator.
wxString PrivateDownloadFolder(wxString* reason);

// Creates a new empty file in the folder, mode 0600, named stem + "-" + six random characters + extension,
// which no file had before: every check of every running copy downloads into files of its own, and never
// through a link or over another copy's file. Its path, or empty with a reason when none can be made.
wxString CreatePrivateTempFile(const wxString& folder, const wxString& stem, const wxString& extension,
                               wxString* reason);

// Removes a file this process downloaded, quietly: a file already gone is no reason to tell the user.
void RemoveDownload(const wxString& path);
