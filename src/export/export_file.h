// Writing a complete export file.
#pragma once

#include <string>

#include <wx/string.h>

class TWorkProgress;

// Writes the bytes as the file at path; false, with a sentence for the user in error, when it
// could not be written.
bool SaveExportFile(const wxString& path, const std::string& bytes, wxString* error);
// The same from the thread of a piece of work: its progress is told the parts "writing",
// "committing" (the file synced to the disk) and "replacing" (right before the rename) and how many
// bytes are written, and once it says stop nothing replaces the file: false then, with no sentence.
bool WriteExportFile(const wxString& path, const std::string& bytes, TWorkProgress& progress,
                     wxString* error);
// For a file of the work synced to the disk, right before it replaces the old one: tells the progress
// the part "replacing" and answers whether the work is to stop, which gives the replacement up.
bool GivesUpReplacing(TWorkProgress& progress);
// The sentence telling that the file at path could not be written, with the reason when known.
wxString ExportFileError(const wxString& path, const wxString& reason);
