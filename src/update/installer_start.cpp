#include "update/installer_start.h"

#include <spawn.h>
#include <unistd.h>

#include <glib.h>

extern char** environ;

bool StartInstaller(const wxString& path, int lock)
{
    wxCharBuffer file = path.fn_str();
    char* const argv[] = {file.data(), nullptr};
    posix_spawn_file_actions_t given;
    if (posix_spawn_file_actions_init(&given) != 0) return false;
    // Made in the child before the file is run; the standard descriptors stay as they are. A lock
    // already at its place loses its close-on-exec flag there.
    bool described = true;
    if (lock >= 0) described = posix_spawn_file_actions_adddup2(&given, lock, InstallerLockDescriptor) == 0;
    const int firstClosed = lock >= 0 ? InstallerLockDescriptor + 1 : InstallerLockDescriptor;
    described = described && posix_spawn_file_actions_addclosefrom_np(&given, firstClosed) == 0;
    pid_t installer = -1;
    // The process is made without copying the program's memory, and says whether the file could be run.
    const bool started =
        described && posix_spawn(&installer, file.data(), &given, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&given);
    if (!started) return false;
    g_child_watch_add(
        installer, [](GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }, nullptr);
    return true;
}
