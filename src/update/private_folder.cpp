#include "update/private_folder.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

#include "base/file_identity.h"
#include "base/preferences.h"

namespace {
wxString SystemError()
{
    return wxString(std::strerror(errno));
}

// The locks this process holds on its downloads, by path.
std::mutex LocksMutex;
std::map<wxString, int>& Locks()
{
    static std::map<wxString, int> locks;
    return locks;
}

// Whether the descriptor is locked by this call and still names the file at that path: another
// process's cleaning may have removed a file between its creation and its lock.
bool LockWhileNamed(int fd, const char* path)
{
    struct stat held, named;
    return flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && lstat(path, &named) == 0 &&
           IsSameInode(held, named);
}
} // namespace

wxString MakePrivateFolder(const wxString& path, wxString* reason)
{
    const wxFileName folder = wxFileName::DirName(path);
    const wxString full = folder.GetPath();
    if (!wxFileName::DirExists(full) && !wxFileName::Mkdir(full, 0700, wxPATH_MKDIR_FULL)) {
        if (reason) *reason = wxString::Format(_("The folder %s cannot be created."), full);
        return wxString();
    }
    struct stat info;
    if (lstat(full.fn_str(), &info) != 0) {
        if (reason) *reason = full + ": " + SystemError();
        return wxString();
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        if (reason)
            *reason = wxString::Format(_("The folder %s is not a private folder of this user."), full);
        return wxString();
    }
    if ((info.st_mode & 077) != 0 && chmod(full.fn_str(), 0700) != 0) {
        if (reason) *reason = full + ": " + SystemError();
        return wxString();
    }
    return folder.GetPathWithSep();
}

wxString PrivateDownloadFolder(wxString* reason)
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxFileName folder = wxFileName::DirName(paths.GetUserDir(wxStandardPaths::Dir_Cache));
    folder.AppendDir(VendorName);
    folder.AppendDir(AppName);
    folder.AppendDir("update");
    return MakePrivateFolder(folder.GetPath(), reason);
}

wxString CreatePrivateTempFile(const wxString& folder, const wxString& stem, const wxString& extension,
                               wxString* reason)
{
    const wxString pattern = folder + stem + "-XXXXXX" + extension;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // mkostemps writes the random characters into this copy of the name.
        wxCharBuffer name = pattern.fn_str();
        const int made = mkostemps(name.data(), static_cast<int>(extension.fn_str().length()), O_CLOEXEC);
        if (made < 0) {
            if (reason) *reason = pattern + ": " + SystemError();
            return wxString();
        }
        // The lock is held through a descriptor that only reads: a program is not started from a file that
        // a descriptor may still write to.
        const int fd = open(name.data(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat madeInfo, lockInfo;
        const bool same = fd >= 0 && fstat(made, &madeInfo) == 0 && fstat(fd, &lockInfo) == 0 &&
                          IsSameInode(madeInfo, lockInfo);
        close(made);
        if (!same || !LockWhileNamed(fd, name.data())) {
            if (fd >= 0) close(fd);
            continue;
        }
        const wxString path(name.data(), *wxConvFileName);
        std::lock_guard<std::mutex> lock(LocksMutex);
        Locks()[path] = fd;
        return path;
    }
    if (reason) *reason = pattern + ": " + _("no file of its own could be made.");
    return wxString();
}

int DownloadLock(const wxString& path)
{
    std::lock_guard<std::mutex> lock(LocksMutex);
    const auto found = Locks().find(path);
    return found == Locks().end() ? -1 : found->second;
}

void ReleaseDownload(const wxString& path)
{
    std::lock_guard<std::mutex> lock(LocksMutex);
    const auto found = Locks().find(path);
    if (found == Locks().end()) return;
    close(found->second);
    Locks().erase(found);
}

void RemoveDownload(const wxString& path)
{
    if (path.empty()) return;
    unlink(path.fn_str());
    ReleaseDownload(path);
}

int RemoveUnusedDownloads(const wxString& folder, const wxString& prefix)
{
    const wxCharBuffer folderName = folder.fn_str();
    DIR* listing = opendir(folderName.data());
    if (!listing) return 0;
    const wxCharBuffer start = prefix.fn_str();
    const size_t startLength = strlen(start.data());
    int removed = 0;
    while (const dirent* entry = readdir(listing)) {
        if (strncmp(entry->d_name, start.data(), startLength) != 0) continue;
        const std::string path = std::string(folderName.data()) + entry->d_name;
        // Only plain files of this user, never through a link; a file whose lock another process (or this
        // one) holds is in use: downloaded, checked or run.
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            LockWhileNamed(fd, path.c_str()) && unlink(path.c_str()) == 0)
            ++removed;
        close(fd);
    }
    closedir(listing);
    return removed;
}
