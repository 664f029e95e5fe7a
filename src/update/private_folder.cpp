#include "update/private_folder.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

#include "base/preferences.h"

namespace {
wxString SystemError()
{
    return wxString(std::strerror(errno));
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
    // mkostemps writes the random characters into this copy of the name.
    wxCharBuffer name = pattern.fn_str();
    const int fd = mkostemps(name.data(), static_cast<int>(extension.fn_str().length()), O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = pattern + ": " + SystemError();
        return wxString();
    }
    close(fd);
    return wxString(name.data(), *wxConvFileName);
}

void RemoveDownload(const wxString& path)
{
    if (!path.empty()) unlink(path.fn_str());
}
