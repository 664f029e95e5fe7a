#include "base/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/intl.h>

namespace {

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

} // namespace

TAtomicFile::TAtomicFile(const wxString& target) : m_targetPath(ResolvedTarget(target)) {}

TAtomicFile::~TAtomicFile()
{
    Discard();
}

bool TAtomicFile::Open(wxString* error)
{
    Discard();
    const wxFileName target(m_targetPath);
    const wxString folder = target.GetPath().empty() ? wxString(".") : target.GetPath();
    std::string pattern = LocalPath(folder + "/." + target.GetFullName() + ".XXXXXX");
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = wxString::Format(_("Cannot create a file in the folder \"%s\"."), folder);
        return false;
    }
    close(fd);
    m_tempPath = wxString(pattern.c_str(), wxConvFile);
    return true;
}

bool TAtomicFile::Commit(wxString* error)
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
    if (rename(temp.c_str(), target.c_str()) != 0) {
        Discard();
        if (error) *error = wxString::Format(_("Cannot replace the file \"%s\"."), m_targetPath);
        return false;
    }
    m_tempPath.clear();
    const wxString folder = wxFileName(m_targetPath).GetPath();
    if (!SyncPath(LocalPath(folder.empty() ? wxString(".") : folder), O_RDONLY | O_DIRECTORY)) {
        if (error) *error = wxString::Format(_("Cannot write the file \"%s\"."), m_targetPath);
        return false;
    }
    return true;
}

bool TAtomicFile::Fail(wxString* error)
{
    Discard();
    if (error) *error = wxString::Format(_("Cannot write the file \"%s\"."), m_targetPath);
    return false;
}

void TAtomicFile::Discard()
{
    if (m_tempPath.empty()) return;
    unlink(LocalPath(m_tempPath).c_str());
    m_tempPath.clear();
}

bool WriteFileAtomically(const wxString& target, const std::function<bool(const wxString& tempPath)>& write,
                         wxString* error)
{
    TAtomicFile file(target);
    if (!file.Open(error)) return false;
    if (!write || !write(file.GetTempPath())) return file.Fail(error);
    return file.Commit(error);
}
