// One check of the update server: the list of newer versions, the user's choice, the installer.
#pragma once

#include <functional>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/string.h>

#include "update/curl.h"

// The update server's base address, on https, ending with "/".
extern wxString UpdateBaseUrl;

// Seconds the quiet check at start-up gives the server to connect and send the list and its signature.
constexpr long QuietCheckSeconds = 5;

// The Ed25519 public key the update list and the installers are verified against, its 32 raw bytes as 64
// hexadecimal digits. A build made without one has it empty: it trusts no list and starts no installer.
extern wxString UpdatePublicKey;

// Starts a verified installer; the program's own runs it as a new process. Tests put a recorder in its place.
extern std::function<bool(const wxString& path)> InstallerLauncher;

// Why a check found no list to offer from.
enum class TUpdateFailure
{
    None,
    // No answer, a time-out, an HTTP error, or a list the reader cannot read.
    Unreachable,
    // The list does not carry the built-in key's signature of its bytes.
    NotVerified,
    TooLarge,
    // The server's certificate is not trusted (or does not name it).
    Untrusted,
    // No private download folder; LastError tells why.
    Folder,
    // The build has no key to verify a list with.
    NoKey,
    // The session's end stopped the check; nothing is told.
    SessionEnd,
    // The user cancelled the check while it waited for the server; nothing is told.
    Cancelled,
};

class DUpdate
{
public:
    DUpdate(const wxString& baseUrl, const wxString& downloadFolder, const wxString& product,
            const wxString& currentVersion, int interactive);
    virtual ~DUpdate() = default;

    void SetBitmap(const wxBitmap& bitmap) { picture = bitmap; }

    // 1 newer versions found, 0 none, -1 the list cannot be fetched or read. A check the user asked for
    // waits for the server under a progress, whose Cancel gives -1 with Failure() Cancelled. GUI thread.
    int Check();
    // -1 check failed, 0 nothing newer or "Later", 1 install, 2 web site, 3 "Don't ask again".
    int Run();
    // Why the last Check returned -1, and what the user is told of it.
    TUpdateFailure Failure() const { return failure; }
    wxString FailureMessage() const;
    // 3 "Don't ask again", 1 "Install update", 2 "Go to website", 0 otherwise; -1 without a newer version.
    int AskUser();
    // 1 started, 0 cancelled, -1 nothing to install, -2 download failed or not the installer the list names,
    // -3 not started (also when its signature is missing or wrong, the list gives no digest for it, or the
    // build has no key to check it with).
    int DownloadAndLaunch();
    // Whether an installer may be fetched: a newer version was found in a signed list that gives the
    // installer's SHA-256, and the build has a key. The dialog offers "Install update" only then.
    bool CanInstall() const;
    bool OpenWebsite();

    static int CompareVersions(const wxString& a, const wxString& b);

    // The dialog's page: every newer version, as text, with its notes, newest first; notes beyond the bounds
    // of release notes are shown as plain text, and shortened when even that is too much.
    wxString NotesPage() const;
    const wxArrayString& Versions() const { return versions; }
    const wxArrayString& Notes() const { return notes; }
    // Where the list and the installer are kept; empty with lastError set when no private folder can be had.
    const wxString& TempFolder() const { return tempFolder; }
    const wxString& LastError() const { return lastError; }
    // The file this check downloaded the installer into; empty before the download.
    const wxString& SetupPath() const { return setupPath; }

    // Its totalTimeout is the time of the whole check, the list and its signature together.
    DCurlLimits listLimits;
    DCurlLimits installerLimits;
    DCurlLimits signatureLimits;

private:
    int found = 0;
    TUpdateFailure failure = TUpdateFailure::None;
    int interactive;
    wxString baseUrl;
    wxString downloadFolder;
    wxString product;
    wxString currentVersion;
    wxString listFileName;
    wxString setupFileName;
    wxString languageCode;
    wxString siteFolder;
    wxString tempFolder;
    wxArrayString versions;
    wxArrayString notes;
    // The installer's SHA-256 as the signed list gives it for the newest version; empty when it gives none,
    // and no installer is then started.
    wxString setupDigest;
    wxBitmap picture;
    wxString lastError;
    wxString setupPath;
};
