// Writing a complete export file.
#pragma once

#include <string>

#include <wx/string.h>

// Writes the bytes as the file at path; false, with a sentence for the user in error, when it
// could not be written.
bool SaveExportFile(const wxString& path, const std::string& bytes, wxString* error);
// The sentence telling that the file at path could not be written, with the reason when known.
wxString ExportFileError(const wxString& path, const wxString& reason);
