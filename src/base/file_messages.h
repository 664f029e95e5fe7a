// How messages name files. A path may be as long as the system allows, and a text handed over to
// the program longer still, while a message box shows it on one line at full length: the path of a
// message is shortened in the middle, keeping where it starts and the file it ends with.
#pragma once

#include <cstddef>

#include <wx/string.h>

// Characters a path takes in a message at most.
constexpr size_t MaxMessagePathLength = 80;

// The path as a message shows it: whole when short enough, otherwise its start and its end
// around an ellipsis, MaxMessagePathLength characters in all.
wxString PathInMessage(const wxString& path);

// Why the file at path was not read: "does not exist" when nothing is there, else "cannot be read"
// (a folder, a device, a pipe, a kernel file, a file without permission).
wxString UnreadableFileMessage(const wxString& path);
