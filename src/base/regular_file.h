// The files of the user's that the program reads (documents, models, symbol imports, pictures,
// preferences, the default parameters, the help book) and replaces: regular files only. A device
// gives bytes for ever, a pipe blocks until a writer comes, and the files of the kernel's pseudo
// file systems (proc, sysfs, debugfs and the like) look regular but their size says nothing of
// what a read gives: /proc/kmsg blocks for ever, /proc/self/pagemap never ends.
#pragma once

#include <sys/stat.h>

#include <wx/string.h>

// Whether the path, followed through its links, is a regular file of an ordinary file system.
bool IsRegularFile(const wxString& path);

// Opens the path for reading when it is such a file; -1 otherwise, or when it does not open. The
// open never waits for a pipe's writer nor wakes up a device, and what was opened is checked
// again, in case the name was swapped in between. The descriptor blocks on reads (as files do)
// and is closed on exec; info, when given, holds what it is.
int OpenRegularFile(const wxString& path, struct stat* info = nullptr);

// Whether the file system that holds the open file is one of the kernel's pseudo file systems.
bool IsOnPseudoFileSystem(int fd);
