#include "update/update.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include <curl/curl.h>

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "base/browser.h"
#include "base/file_messages.h"
#include "base/preferences.h"
#include "model/stream.h"
#include "update/curl_progress_graph.h"
#include "update/file_digest.h"
#include "update/private_folder.h"
#include "update/update_dialog.h"
#include "update/update_list.h"

#ifndef DREVON_UPDATE_URL
#define DREVON_UPDATE_URL "https://www.osterlin.org/"
#endif

wxString UpdateBaseUrl = DREVON_UPDATE_URL;

namespace {

bool LaunchInstaller(const wxString& path)
{
    // Executable for the user only, started as a process of its own with no shell in between.
    if (chmod(path.fn_str(), 0700) != 0) return false;
    const wxString program = path;
    const wchar_t* argv[] = {program.wc_str(), nullptr};
    return wxExecute(const_cast<wchar_t**>(argv), wxEXEC_ASYNC) > 0;
}

void ShowMessage(const wxString& text, const wxString& title, long icon)
{
    wxMessageDialog box(nullptr, text, title, wxOK | icon);
    box.ShowModal();
}

wxString EscapeHtml(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\n':
            out += "<br>";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A whole base-10 number, or 0 for an empty piece or one that is not entirely digits.
long VersionNumber(const wxString& piece)
{
    if (piece.empty() || piece.length() > 9) return 0;
    long value = 0;
    for (wxUniChar c : piece) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c.GetValue() - '0');
    }
    return value;
}

int SuffixRank(const wxString& suffix)
{
    if (suffix.Contains("Beta")) return 0;
    if (suffix.Contains("RC1")) return 1;
    if (suffix.Contains("RC2")) return 2;
    if (suffix.Contains("RC3")) return 3;
    return 4;
}

} // namespace

std::function<bool(const wxString& path)> InstallerLauncher = &LaunchInstaller;

DUpdate::DUpdate(const wxString& baseUrl_, const wxString& downloadFolder_, const wxString& product_,
                 const wxString& currentVersion_, int interactive_)
    : interactive(interactive_), baseUrl(baseUrl_), downloadFolder(downloadFolder_), product(product_),
      currentVersion(currentVersion_)
{
    listFileName = product + "Update.xml";
    setupFileName = product + "Setup.run";
    const bool french = PrefDisplayLanguage == DISPLAY_LANGUAGE_FRENCH;
    languageCode = french ? "fr" : "en";
    siteFolder = french ? "logiciels/" : "software/";
    tempFolder = PrivateDownloadFolder(&lastError);

    listLimits.maxBytes = 1024 * 1024;
    listLimits.totalTimeout = 30;
    // The installer may take long on a slow line: no total limit, but a stalled transfer ends.
    installerLimits.maxBytes = 512ull * 1024 * 1024;
    installerLimits.totalTimeout = 0;
    installerLimits.connectTimeout = 30;
    installerLimits.lowSpeedBytes = 1;
    installerLimits.lowSpeedSeconds = 60;
}

int DUpdate::CompareVersions(const wxString& a, const wxString& b)
{
    if (a == b) return 0;
    auto split = [](const wxString& text, long numbers[3], int& rank) {
        const wxArrayString words = wxSplit(wxString(text).Trim(false), ' ', 0);
        wxArrayString pieces;
        wxString number, suffix;
        for (const wxString& word : words) {
            if (word.empty()) continue;
            if (number.empty())
                number = word;
            else if (suffix.empty()) {
                suffix = word;
                break;
            }
        }
        const wxArrayString parts = wxSplit(number, '.', 0);
        for (int i = 0; i < 3; ++i)
            numbers[i] = i < static_cast<int>(parts.size()) ? VersionNumber(parts[i]) : 0;
        rank = SuffixRank(suffix);
    };
    long x[3], y[3];
    int rankX, rankY;
    split(a, x, rankX);
    split(b, y, rankY);
    for (int i = 0; i < 3; ++i)
        if (x[i] != y[i]) return x[i] > y[i] ? 1 : -1;
    if (rankX != rankY) return rankX > rankY ? 1 : -1;
    return 0;
}

int DUpdate::Check()
{
    if (tempFolder.empty()) return -1;
    const wxString listPath = tempFolder + listFileName;
    {
        if (!CreatePrivateFile(listPath, &lastError)) return -1;
        DStreamOut out;
        if (!out.Open(listPath)) return -1;
        DCurl curl;
        const int result = curl.Download(baseUrl + downloadFolder + listFileName, &out, nullptr, listLimits);
        const bool written = out.Flush() && out.IsOk();
        out.Close();
        if (result != 0 || !written) {
            wxRemoveFile(listPath);
            return -1;
        }
    }
    std::string text;
    {
        std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(listPath.fn_str(), "rb"), &fclose);
        if (!file) return -1;
        // No more than the download let through.
        text.resize(static_cast<size_t>(listLimits.maxBytes) + 1);
        text.resize(fread(text.data(), 1, text.size(), file.get()));
        if (ferror(file.get()) || text.size() > listLimits.maxBytes) return -1;
    }
    TUpdateList list;
    const int result = ReadUpdateList(text.data(), text.size(), languageCode, currentVersion, list);
    if (result != 1) return result;
    versions = list.versions;
    notes = list.notes;
    setupDigest = list.setupDigest;
    found = 1;
    return 1;
}

int DUpdate::Run()
{
    const int result = Check();
    if (result == -1) {
        if (interactive)
            ShowMessage(_("Unable to reach the Internet server.\n") + baseUrl + _("\n\nTry later."),
                        product + _(" - Update Error"), wxICON_ERROR);
        return -1;
    }
    if (result == 1) return AskUser();
    if (interactive) ShowMessage(_("No update available."), product + _(" - Update"), wxICON_INFORMATION);
    return 0;
}

wxString DUpdate::NotesPage() const
{
    wxString html = "<html><body>\n";
    for (size_t i = 0; i < notes.size(); ++i) {
        html += "<p><font color='blue'><b>" + EscapeHtml(_("Version ") + versions[i]) + "</b></font></p>\n";
        // The notes' own markup is rendered; the notes window fetches nothing they name.
        html += "<p>" + notes[i] + "</p>\n";
    }
    html += "</body></html>\n";
    return html;
}

int DUpdate::AskUser()
{
    if (!found) return -1;
    const wxString headline = _("A new version of ") + product + _(" is available!");
    const wxString versionLine =
        product + " version " + versions[0] + _(" is available (you have ") + currentVersion + ").";
    DUpdateDialog dialog(headline, versionLine, NotesPage());
    if (picture.IsOk()) dialog.SetBitmap(picture);
    if (interactive) {
        dialog.HideDontAskAgain();
        dialog.SetLaterLabel(_("Cancel"));
    }
    switch (dialog.ShowModal()) {
    case wxID_PREFERENCES:
        return 3;
    case wxID_OK:
        return 1;
    case wxID_OPEN:
        return 2;
    default:
        return 0;
    }
}

int DUpdate::DownloadAndLaunch()
{
    if (!found) {
        ShowMessage(_("Initialization error!\n\nYou may try later."), _("Error"), wxICON_ERROR);
        return -1;
    }
    const wxString local = tempFolder + setupFileName;
    int result = CURLE_FAILED_INIT;
    {
        DCurlProgressGraph progress(_("Update"), _("Downloading installation program..."));
        if (!tempFolder.empty() && CreatePrivateFile(local, &lastError)) {
            DStreamOut out;
            if (out.Open(local)) {
                DCurl curl;
                result =
                    curl.Download(baseUrl + downloadFolder + setupFileName, &out, &progress, installerLimits);
                if (result == 0 && !(out.Flush() && out.IsOk())) result = CURLE_WRITE_ERROR;
                out.Close();
            }
        }
    }
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        wxRemoveFile(local);
        return 0;
    }
    if (result != 0) {
        wxRemoveFile(local);
        ShowMessage(_("Unable to download installation program!\n\nYou may try later."), _("Error"),
                    wxICON_ERROR);
        return -2;
    }
    // Nothing downloaded runs unless the list vouches for it.
    if (setupDigest.empty()) {
        ShowMessage(
            wxString::Format(_("The installation program was saved as:\n%s\n\nIt was not started, because "
                               "the update list gives no checksum to verify it."),
                             PathInMessage(local)),
            _("Update"), wxICON_WARNING);
        return -3;
    }
    if (!SameDigest(setupDigest, FileSha256(local))) {
        wxRemoveFile(local);
        ShowMessage(
            _("The downloaded installation program is damaged and was deleted.\n\nYou may try later."),
            _("Error"), wxICON_ERROR);
        return -2;
    }
    if (!InstallerLauncher(local)) {
        ShowMessage(_("Unable to launch update program!\n\nYou may try later."), _("Error"), wxICON_ERROR);
        return -3;
    }
    return 1;
}

bool DUpdate::OpenWebsite()
{
    if (!found) return false;
    return OpenInBrowser(baseUrl + languageCode + "/" + siteFolder + product.Lower() + "/");
}
