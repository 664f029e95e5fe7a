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
// The file is locked (flock) by this process until RemoveDownload or ReleaseDownload: a file of the folder
// that nobody holds locked is left over from a process that ended.
wxString CreatePrivateTempFile(const wxString& folder, const wxString& stem, const wxString& extension,
                               wxString* reason);

// The descriptor that holds the lock of a file this process made, -1 for any other file; a program started
// on the file inherits a copy of it, and the file is in use as long as that program runs.
int DownloadLock(const wxString& path);

// Gives up this process's lock on the file and keeps the file (a started installer holds its own).
void ReleaseDownload(const wxString& path);

// Removes a file this process downloaded, quietly: a file already gone is no reason to tell the user.
void RemoveDownload(const wxString& path);

// Removes the plain files of the folder whose names start with the prefix and that no process holds
// locked: downloads whose process ended, installers no longer running. The number removed.
int RemoveUnusedDownloads(const wxString& folder, const wxString& prefix);
