// The command line as the kernel gave it. The toolkit turns every argument into text in the locale's
// encoding and leaves out those that are not, while a file name is bytes that need not be text in any
// encoding: the file named on the command line is taken from the arguments kept here.
#pragma once

#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

// Keeps the arguments; main calls it before the toolkit starts. Not thread-safe: the GUI thread only.
void KeepCommandLine(int argc, const char* const* argv);

// The first argument after the program name (the options that GTK takes for itself left out).
struct TFileArgument
{
    // An argument is there, empty or not.
    bool given = false;
    // As the kernel gave it.
    std::string bytes;
    // The file name it is, from the file-name encoding: bytes that are not text in that encoding are
    // kept, so that the name opens the same file. Empty when the encoding cannot hold the bytes.
    wxString name;
    // Bytes that the file-name encoding cannot hold: no file can be opened by that name.
    bool Unreadable() const { return !bytes.empty() && name.empty(); }
};

// The file argument among the kept arguments, the toolkit's arguments (the program first) telling
// which of them GTK took; from the toolkit's arguments alone when none were kept.
TFileArgument FirstFileArgument(const wxArrayString& toolkitArguments);

// Bytes of a file name as a message shows them: the bytes that are not text replaced by a mark.
wxString FileNameForDisplay(const std::string& bytes);
