// Starting a verified installer as a process of its own. GUI thread only.
#pragma once

#include <wx/string.h>

// The descriptor the installer holds the lock of its download by.
constexpr int InstallerLockDescriptor = 3;

// Runs the executable file, with no shell in between and no arguments. Of the program, the installer
// gets its environment, its standard input, output and error, and the download's lock (lock; -1 for
// none) as InstallerLockDescriptor, which keeps the file in use for as long as it runs; no other
// descriptor. The program does not wait for it: the event loop takes its end, so that it is never left
// over as a child nobody waited for, and the system does once the program has ended. False when the
// process cannot be made or the file cannot be run.
bool StartInstaller(const wxString& path, int lock);
