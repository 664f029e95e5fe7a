#include "update/update.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <curl/curl.h>

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "base/browser.h"
#include "base/session_end_asked.h"
#include "base/preferences.h"
#include "base/work_progress.h"
#include "model/stream.h"
#include "update/curl_progress_graph.h"
#include "update/file_digest.h"
#include "update/installer_signature.h"
#include "update/installer_start.h"
#include "update/private_folder.h"
#include "update/release_notes_bounds.h"
#include "update/update_dialog.h"
#include "update/update_list.h"

#ifndef DREVON_UPDATE_URL
#define DREVON_UPDATE_URL "https://www.osterlin.invalid/"
#endif
#ifndef DREVON_UPDATE_PUBLIC_KEY
#define DREVON_UPDATE_PUBLIC_KEY ""
#endif

wxString UpdateBaseUrl = DREVON_UPDATE_URL;
wxString UpdatePublicKey = DREVON_UPDATE_PUBLIC_KEY;

namespace {
// The detached signatures of the list and of the installer are served beside them, at their addresses
// followed by this.
const char SignatureSuffix[] = ".sig";

// What DownloadToNewFile gives when no file of the folder can be had; the reason says why.
constexpr int NoLocalFile = -1;

// Downloads the address into a new private file of the folder, named after the address's last part; the
// libcurl result, or NoLocalFile. path is set as soon as the file exists, so that the caller can remove what
// a failed transfer left.
int DownloadToNewFile(const wxString& url, const wxString& folder, DCurlProgress* progress,
                      const DCurlLimits& limits, wxString& path, wxString& reason)
{
    path.clear();
    if (folder.empty()) return NoLocalFile;
    const wxString name = url.AfterLast('/');
    const bool dotted = name.Contains(".");
    path = CreatePrivateTempFile(folder, dotted ? name.BeforeLast('.') : name,
                                 dotted ? "." + name.AfterLast('.') : wxString(), &reason);
    if (path.empty()) return NoLocalFile;
    DStreamOut out;
    if (!out.Open(path)) return NoLocalFile;
    DCurl curl;
    int result = curl.Download(url, &out, progress, limits);
    if (!out.Close() && result == 0) result = CURLE_WRITE_ERROR;
    return result;
}

// The file's bytes, when they are no more than maxBytes and can be read.
bool ReadSmallFile(const wxString& path, size_t maxBytes, std::string& bytes)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.fn_str(), "rb"), &fclose);
    if (!file) return false;
    bytes.resize(maxBytes + 1);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), file.get()));
    return !ferror(file.get()) && bytes.size() <= maxBytes;
}

// A small answer (a list, a signature) read whole, its file removed at once: the libcurl result or
// NoLocalFile, with the bytes when it is 0. Any thread may download so; the observer only stops it.
int DownloadSmall(const wxString& url, const wxString& folder, const DCurlLimits& limits, std::string& bytes,
                  wxString& reason, DCurlProgress* stop = nullptr)
{
    wxString path;
    int result = DownloadToNewFile(url, folder, stop, limits, path, reason);
    if (result == 0 && !ReadSmallFile(path, limits.maxBytes, bytes)) result = CURLE_READ_ERROR;
    RemoveDownload(path);
    return result;
}

// Stops transfers, on their own thread, once the progress is to stop; shows nothing itself.
class TStopWithProgress : public DCurlProgress
{
public:
    explicit TStopWithProgress(const TWorkProgress& progress) : m_progress(progress) {}
    bool Show(uint32_t, uint32_t) override { return !m_progress.Stopped(); }
    bool Stopped() override { return m_progress.Stopped(); }

private:
    const TWorkProgress& m_progress;
};

// Why a transfer of the update server failed, as the user is told.
TUpdateFailure TransferFailure(int result)
{
    if (IsSessionEndAsked()) return TUpdateFailure::SessionEnd;
    switch (result) {
    case NoLocalFile:
        return TUpdateFailure::Folder;
    case CURLE_FILESIZE_EXCEEDED:
        return TUpdateFailure::TooLarge;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
        return TUpdateFailure::Untrusted;
    default:
        return TUpdateFailure::Unreachable;
    }
}

// Why a detached signature, downloaded with that libcurl result, does not vouch for the bytes; None when it
// does. A missing, empty, oversized or wrong signature leaves the bytes unverified; a server that stopped
// answering is unreachable.
TUpdateFailure SignatureFailure(int result, const std::string& signature, const std::string& bytes)
{
    if (result == 0)
        return VerifySignature(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), signature,
                               UpdatePublicKey)
                   ? TUpdateFailure::None
                   : TUpdateFailure::NotVerified;
    const TUpdateFailure failure = TransferFailure(result);
    const bool noSignature = result == CURLE_HTTP_RETURNED_ERROR || failure == TUpdateFailure::TooLarge;
    return noSignature ? TUpdateFailure::NotVerified : failure;
}

// Whether the signature served at the address is the built-in key's signature of the installer's bytes.
bool SignatureVerifies(const wxString& url, const wxString& folder, const DCurlLimits& limits,
                       const wxString& installer, wxString& reason)
{
    std::string signature;
    return DownloadSmall(url, folder, limits, signature, reason) == 0 &&
           VerifyInstallerSignature(installer, signature, UpdatePublicKey);
}

bool LaunchInstaller(const wxString& path)
{
    // Executable for the user only. It inherits the download's lock, so that a later check leaves its file
    // alone while it runs.
    return chmod(path.fn_str(), 0700) == 0 && StartInstaller(path, DownloadLock(path));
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
    // The start-up check tells nothing and the program's start waits for it: a server slow to answer gets a
    // few seconds there for the list and its signature together, and the half minute only when the user
    // asked.
    listLimits.totalTimeout = interactive ? 30 : QuietCheckSeconds;
    listLimits.connectTimeout = listLimits.totalTimeout;
    signatureLimits.maxBytes = InstallerSignatureBytes;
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
    const auto fail = [this](TUpdateFailure why) {
        failure = why;
        return -1;
    };
    failure = TUpdateFailure::None;
    // Without a key no list can be told from one anybody wrote: nothing is offered.
    if (!IsInstallerPublicKey(UpdatePublicKey)) return fail(TUpdateFailure::NoKey);
    if (tempFolder.empty()) return fail(TUpdateFailure::Folder);
    // What earlier checks downloaded and no process still uses: partial downloads of programs that ended,
    // installers that ran.
    RemoveUnusedDownloads(tempFolder, product);
    const wxString listUrl = baseUrl + downloadFolder + listFileName;
    // One time covers the whole check, the list and its signature.
    DCurlLimits limits = listLimits;
    if (listLimits.totalTimeout > 0)
        limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(listLimits.totalTimeout);
    DCurlLimits listSignatureLimits = limits;
    listSignatureLimits.maxBytes = InstallerSignatureBytes;
    std::string text, signature;
    int listResult = 0, signatureResult = 0;
    // Each check's copy of the list serves that check alone and goes once it is read. Runs on the thread
    // of the transfers; nothing else touches what it writes until that thread has ended.
    const auto fetch = [&](DCurlProgress* stop) {
        listResult = DownloadSmall(listUrl, tempFolder, limits, text, lastError, stop);
        if (listResult == 0)
            signatureResult = DownloadSmall(listUrl + SignatureSuffix, tempFolder, listSignatureLimits,
                                            signature, lastError, stop);
    };
    if (interactive) {
        // The user waits for this check: it shows its progress after a moment, the windows repaint
        // meanwhile, and its Cancel ends it with nothing more told.
        TWorkProgress progress(_("Update"), _("Looking for a newer version..."));
        // A document handed over meanwhile opens at once: the check holds none.
        progress.LeaveCommandsFree();
        TStopWithProgress stop(progress);
        if (progress.RunOnThread([&] { fetch(&stop); }) == TWorkEnd::Cancelled)
            return fail(TUpdateFailure::Cancelled);
    } else {
        fetch(nullptr);
    }
    if (listResult != 0) return fail(TransferFailure(listResult));
    // The versions offered and the installer's digest are the publisher's only when the list is signed:
    // it is checked before the reader sees a byte of it.
    const TUpdateFailure signatureFailure = SignatureFailure(signatureResult, signature, text);
    if (signatureFailure != TUpdateFailure::None) return fail(signatureFailure);
    TUpdateList list;
    const int result = ReadUpdateList(text.data(), text.size(), languageCode, currentVersion, list);
    if (result == -1) return fail(TUpdateFailure::Unreachable);
    if (result != 1) return result;
    versions = list.versions;
    notes = list.notes;
    setupDigest = list.setupDigest;
    found = 1;
    return 1;
}

wxString DUpdate::FailureMessage() const
{
    switch (failure) {
    case TUpdateFailure::NotVerified:
        return wxString::Format(_("The update list of %s could not be verified: it does not carry a valid "
                                  "signature of the publisher.\n\nIt was not used."),
                                baseUrl);
    case TUpdateFailure::TooLarge:
        return wxString::Format(_("The update list of %s is larger than allowed.\n\nIt was not used."),
                                baseUrl);
    case TUpdateFailure::Untrusted:
        return wxString::Format(_("The certificate of the update server %s is not trusted.\n\nNothing was "
                                  "read from it."),
                                baseUrl);
    case TUpdateFailure::NoKey:
        return _("This copy of the program has no key to verify updates with: it cannot check for them.");
    case TUpdateFailure::Folder:
        if (!lastError.empty()) return lastError;
        [[fallthrough]];
    default:
        return _("Unable to reach the Internet server.\n") + baseUrl + _("\n\nTry later.");
    }
}

int DUpdate::Run()
{
    const int result = Check();
    // Once the session ends nothing more is shown: the program ends as soon as this returns.
    if (IsSessionEndAsked()) return -1;
    // Cancelled by the user: nothing is told, as when the installer's download is cancelled.
    if (result == -1 && failure == TUpdateFailure::Cancelled) return 0;
    if (result == -1) {
        if (interactive) ShowMessage(FailureMessage(), product + _(" - Update Error"), wxICON_ERROR);
        return -1;
    }
    if (result == 1) return AskUser();
    if (interactive) ShowMessage(_("No update available."), product + _(" - Update"), wxICON_INFORMATION);
    return 0;
}

wxString DUpdate::NotesPage() const
{
    // Notes beyond what the toolkit's parser is shown to take are shown as plain text, shortened while even
    // that is beyond it.
    const auto page = [this](bool plain, size_t keep, const wxString& notice) {
        wxString html = "<html><body>\n";
        if (!notice.empty()) html += "<p><i>" + EscapeHtml(notice) + "</i></p>\n";
        for (size_t i = 0; i < notes.size(); ++i) {
            html +=
                "<p><font color='blue'><b>" + EscapeHtml(_("Version ") + versions[i]) + "</b></font></p>\n";
            // The notes' own markup is rendered unless they are plain; the window fetches nothing they name.
            html += "<p>" + (plain ? EscapeHtml(notes[i].Left(keep)) : notes[i]) + "</p>\n";
        }
        html += "</body></html>\n";
        return html;
    };
    const wxString rich = page(false, wxString::npos, wxString());
    if (IsWithinReleaseNotesBounds(rich)) return rich;
    size_t longest = 0;
    for (const wxString& note : notes)
        longest = std::max(longest, note.length());
    const wxString plainText = page(true, longest,
                                    _("These release notes are shown as plain text: their "
                                      "markup is beyond what this window can show."));
    if (IsWithinReleaseNotesBounds(plainText)) return plainText;
    for (size_t keep = longest / 2;; keep /= 2) {
        const wxString shortened =
            page(true, keep, _("These release notes are too long to be shown whole: they were shortened."));
        if (keep == 0 || IsWithinReleaseNotesBounds(shortened)) return shortened;
    }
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
    if (!CanInstall()) dialog.HideInstall();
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
    // Without a key of its own a build cannot tell the real installer from any other program, and without
    // the signed list's digest an older installer with a genuine signature would pass: none is fetched.
    if (!CanInstall()) {
        ShowMessage(_("No installer can be started: the update list does not give the installer's "
                      "checksum, or this build of the program has no key to verify it."),
                    _("Error"), wxICON_ERROR);
        return -3;
    }
    const wxString remote = baseUrl + downloadFolder + setupFileName;
    int result;
    {
        DCurlProgressGraph progress(_("Update"), _("Downloading installation program..."));
        result = DownloadToNewFile(remote, tempFolder, &progress, installerLimits, setupPath, lastError);
    }
    // Cancelled, or the session ends: nothing is told and nothing more is fetched or started.
    if (result == CURLE_ABORTED_BY_CALLBACK || IsSessionEndAsked()) {
        RemoveDownload(setupPath);
        return 0;
    }
    if (result != 0) {
        RemoveDownload(setupPath);
        ShowMessage(_("Unable to download installation program!\n\nYou may try later."), _("Error"),
                    wxICON_ERROR);
        return -2;
    }
    // The signed list names the very installer of the version it offers; its own signature tells it
    // comes from the publisher.
    if (!SameDigest(setupDigest, FileSha256(setupPath))) {
        RemoveDownload(setupPath);
        ShowMessage(
            _("The downloaded installation program is damaged and was deleted.\n\nYou may try later."),
            _("Error"), wxICON_ERROR);
        return -2;
    }
    const bool signedByKey =
        SignatureVerifies(remote + SignatureSuffix, tempFolder, signatureLimits, setupPath, lastError);
    // Asked again right before the start: the session may have ended while the installer was checked.
    if (IsSessionEndAsked()) {
        RemoveDownload(setupPath);
        return 0;
    }
    if (!signedByKey) {
        RemoveDownload(setupPath);
        ShowMessage(_("The installer's signature is missing or wrong; it was deleted."), _("Error"),
                    wxICON_ERROR);
        return -3;
    }
    if (InstallerLauncher(setupPath)) {
        // The started installer holds its own copy of the lock while it runs.
        ReleaseDownload(setupPath);
        return 1;
    }
    RemoveDownload(setupPath);
    ShowMessage(_("Unable to launch update program!\n\nYou may try later."), _("Error"), wxICON_ERROR);
    return -3;
}

bool DUpdate::CanInstall() const
{
    // A SHA-256 is 64 hexadecimal digits; anything else names no installer.
    const wxString digest = setupDigest.Strip(wxString::both);
    if (!found || !IsInstallerPublicKey(UpdatePublicKey) || digest.length() != 64) return false;
    for (wxUniChar c : digest)
        if (!wxIsxdigit(c)) return false;
    return true;
}

bool DUpdate::OpenWebsite()
{
    if (!found) return false;
    return OpenInBrowser(baseUrl + languageCode + "/" + siteFolder + product.Lower() + "/");
}
