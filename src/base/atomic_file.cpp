#include "base/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/thread.h>

#include "base/file_identity.h"
#include "base/file_messages.h"
#include "base/regular_file.h"
#include "base/session_end_asked.h"

namespace {

// Ends the name of every temporary, which is how they are told from other files.
constexpr char kTemporarySuffix[] = ".drevon2-save";

std::string LocalPath(const wxString& path)
{
    return std::string(path.fn_str());
}

bool SyncPath(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = fsync(fd) == 0;
    // Folders of some file systems cannot be synced; the rename itself is still in place.
    if (!synced && (flags & O_DIRECTORY) && (errno == EINVAL || errno == ENOTSUP)) synced = true;
    return close(fd) == 0 && synced;
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

wxString ResolvedTarget(const wxString& target)
{
    char resolved[PATH_MAX];
    struct stat info
    {
    };
    const std::string local = LocalPath(target);
    if (lstat(local.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && realpath(local.c_str(), resolved))
        return wxString(resolved, wxConvFile);
    return target;
}

// The temporaries being written now, which the session's end removes when it ends the program under a
// save or an export. Saves and exports may run on threads of their own: a temporary is made known, and
// renamed over its file, under the lock, so that none is left behind and none replaces its file once
// the session's end has removed them.
std::mutex& WrittenLock()
{
    static std::mutex lock;
    return lock;
}

std::set<std::string>& BeingWritten()
{
    static std::set<std::string> paths;
    return paths;
}

// Once the session's end is asked, only the GUI thread, which takes the end, writes what it keeps
// (the preferences); work on other threads replaces no file.
bool MayReplaceFiles()
{
    return !IsSessionEndAsked() || wxThread::IsMain();
}

void NoteWriting(const wxString& temp, bool writing)
{
    const std::lock_guard<std::mutex> hold(WrittenLock());
    if (writing)
        BeingWritten().insert(LocalPath(temp));
    else
        BeingWritten().erase(LocalPath(temp));
}

} // namespace

void RemoveTemporariesBeingWritten()
{
    const std::lock_guard<std::mutex> hold(WrittenLock());
    for (const std::string& path : BeingWritten())
        unlink(path.c_str());
    BeingWritten().clear();
}

TAtomicFile::TAtomicFile(const wxString& target) : m_givenPath(target), m_targetPath(ResolvedTarget(target))
{
}

TAtomicFile::~TAtomicFile()
{
    Discard();
}

bool TAtomicFile::Open(wxString* error)
{
    Discard();
    // A device, a pipe or a kernel file in the target's place stays where it is: a rename would
    // put a plain file there (as root, the system's /dev/null). A missing target is made.
    struct stat existing
    {
    };
    if (stat(LocalPath(m_targetPath).c_str(), &existing) == 0 && !IsRegularFile(m_targetPath)) {
        if (error)
            *error = wxString::Format(_("The file \"%s\" is not a regular file and is left as it is."),
                                      PathInMessage(m_givenPath));
        return false;
    }
    const wxFileName target(m_targetPath);
    const wxString folder = target.GetPath().empty() ? wxString(".") : target.GetPath();
    // Saves killed before their rename leave their temporaries; the next save in the folder
    // removes them.
    RemoveStaleTemporaries(folder);
    // The target's name only helps the user tell whose it is: a long one is shortened so that
    // the temporary's name stays within the system's limit.
    constexpr size_t kNameChars = 100;
    std::string pattern =
        LocalPath(folder + "/." + target.GetFullName().Left(kNameChars) + "." +
                  wxString::Format("%ld", static_cast<long>(getpid())) + ".XXXXXX" + kTemporarySuffix);
    const int fd = mkostemps(pattern.data(), static_cast<int>(strlen(kTemporarySuffix)), O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = wxString::Format(_("Cannot create a file in the folder \"%s\"."), PathInMessage(folder));
        return false;
    }
    // Held until the rename or the removal: it tells a running save from a killed one.
    flock(fd, LOCK_EX | LOCK_NB);
    {
        const std::lock_guard<std::mutex> hold(WrittenLock());
        // Made after the session's end removed the others: it goes too.
        if (!MayReplaceFiles()) {
            unlink(pattern.c_str());
            close(fd);
            if (error)
                *error =
                    wxString::Format(_("Cannot create a file in the folder \"%s\"."), PathInMessage(folder));
            return false;
        }
        BeingWritten().insert(pattern);
    }
    m_lockFd = fd;
    m_tempPath = wxString(pattern.c_str(), wxConvFile);
    return true;
}

bool TAtomicFile::Commit(wxString* error, const std::function<bool()>& giveUp)
{
    if (m_tempPath.empty()) return Fail(error);
    const std::string temp = LocalPath(m_tempPath);
    const std::string target = LocalPath(m_targetPath);

    struct stat existing
    {
    };
    const mode_t mode =
        stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (!SyncPath(temp, O_RDONLY) || chmod(temp.c_str(), mode) != 0) return Fail(error);
    if (giveUp && giveUp()) {
        Discard();
        return false;
    }
    bool renamed = false;
    {
        // The session's end removes the temporaries under the same lock: a temporary it removed, or
        // one of work it ends, never replaces its file.
        const std::lock_guard<std::mutex> hold(WrittenLock());
        if (MayReplaceFiles() && BeingWritten().count(temp) != 0)
            renamed = rename(temp.c_str(), target.c_str()) == 0;
        if (renamed) BeingWritten().erase(temp);
    }
    if (!renamed) {
        Discard();
        if (error)
            *error = wxString::Format(_("Cannot replace the file \"%s\"."), PathInMessage(m_targetPath));
        return false;
    }
    m_tempPath.clear();
    ReleaseLock();
    const wxString folder = wxFileName(m_targetPath).GetPath();
    if (!SyncPath(LocalPath(folder.empty() ? wxString(".") : folder), O_RDONLY | O_DIRECTORY)) {
        if (error) *error = wxString::Format(_("Cannot write the file \"%s\"."), PathInMessage(m_targetPath));
        return false;
    }
    return true;
}

bool TAtomicFile::Fail(wxString* error)
{
    Discard();
    if (error) *error = wxString::Format(_("Cannot write the file \"%s\"."), PathInMessage(m_targetPath));
    return false;
}

void TAtomicFile::Discard()
{
    if (!m_tempPath.empty()) {
        unlink(LocalPath(m_tempPath).c_str());
        NoteWriting(m_tempPath, false);
    }
    m_tempPath.clear();
    ReleaseLock();
}

void TAtomicFile::ReleaseLock()
{
    if (m_lockFd >= 0) close(m_lockFd);
    m_lockFd = -1;
}

namespace {

// The owner's process number when the name is one of TAtomicFile's temporaries:
// ".<target>.<process>.<six characters><suffix>"; 0 otherwise.
long TemporaryOwner(const char* name)
{
    const size_t length = strlen(name);
    const size_t suffix = strlen(kTemporarySuffix);
    constexpr size_t kRandom = 6;
    if (name[0] != '.' || length < suffix + kRandom + 5) return 0;
    if (strcmp(name + length - suffix, kTemporarySuffix) != 0) return 0;
    const size_t randomStart = length - suffix - kRandom;
    if (name[randomStart - 1] != '.') return 0;
    size_t digitsStart = randomStart - 1;
    while (digitsStart > 1 && name[digitsStart - 1] >= '0' && name[digitsStart - 1] <= '9')
        --digitsStart;
    const size_t digits = randomStart - 1 - digitsStart;
    if (digits == 0 || digits > 9 || digitsStart < 3 || name[digitsStart - 1] != '.') return 0;
    return strtol(std::string(name + digitsStart, digits).c_str(), nullptr, 10);
}

bool ProcessIsGone(long pid)
{
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporary when it is a regular file of this user that no save holds, whose save
// process is gone or which was left a day ago. Links are never followed.
bool RemoveIfStale(int folder, const char* name, long owner)
{
    struct stat before
    {
    };
    if (fstatat(folder, name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode)) return false;
    if (before.st_uid != geteuid()) return false;
    constexpr time_t kAbandonedAfter = 24 * 60 * 60;
    if (!ProcessIsGone(owner) && time(nullptr) - before.st_mtime < kAbandonedAfter) return false;
    const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened
    {
    };
    bool removed = false;
    // The lock is free only when no save is writing it; the file must still be the one looked at.
    if (fstat(fd, &opened) == 0 && IsSameInode(opened, before) && flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = unlinkat(folder, name, 0) == 0;
    close(fd);
    return removed;
}

} // namespace

int RemoveStaleTemporaries(const wxString& folder)
{
    if (folder.empty()) return 0;
    const std::string local = LocalPath(folder);
    const int dirFd = open(local.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const long owner = TemporaryOwner(entry->d_name);
        if (owner > 0 && RemoveIfStale(dirFd, entry->d_name, owner)) ++removed;
    }
    closedir(dir);
    return removed;
}

bool WriteFileAtomically(const wxString& target, const std::function<bool(const wxString& tempPath)>& write,
                         wxString* error)
{
    TAtomicFile file(target);
    if (!file.Open(error)) return false;
    if (!write || !write(file.GetTempPath())) return file.Fail(error);
    return file.Commit(error);
}
