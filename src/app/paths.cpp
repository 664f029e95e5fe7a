#include "app/paths.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString UserConfigDir;
wxString ConfigDir;
wxString DefaultsFilePath;
wxString LocalConfigFilePath;
wxString GlobalConfigFilePath;

bool InitPaths(const wxString& appName, const wxString& vendorName)
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    // ~/.config (or $XDG_CONFIG_HOME) rather than dot files in the home folder; the vendor and
    // application sub-folders are added here.
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    paths.UseAppInfo(wxStandardPaths::AppInfo_None);

    wxFileName global = wxFileName::DirName(paths.GetConfigDir());
    global.AppendDir(vendorName);
    global.AppendDir(appName);
    ConfigDir = global.GetPath();

    wxFileName user = wxFileName::DirName(paths.GetUserConfigDir());
    user.AppendDir(vendorName);
    user.AppendDir(appName);
    UserConfigDir = user.GetPath();

    const wxString separator(wxFileName::GetPathSeparator());
    DefaultsFilePath = UserConfigDir + separator + appName + ".prf";
    LocalConfigFilePath = UserConfigDir + separator + appName + ".ini";
    GlobalConfigFilePath = ConfigDir + separator + appName + ".ini";

    // Only the user's folder is made, private to the user; the all-users one is never created.
    if (wxFileName::DirExists(UserConfigDir)) return true;
    return wxFileName::Mkdir(UserConfigDir, 0700, wxPATH_MKDIR_FULL);
}
