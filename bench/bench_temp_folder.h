// A folder of its own for what a benchmark writes.
#pragma once

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/string.h>

// A new empty folder in the temporary folder, named after prefix, for this user alone.
inline wxString MakeTempFolder(const char* prefix)
{
    const wxString folder = wxFileName::CreateTempFileName(prefix);
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder, 0700);
    return folder;
}
