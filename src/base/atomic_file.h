// Replacing a file all at once: the new contents go to a temporary file in the target's folder,
// which is flushed to the disk and renamed over the target only when every step succeeded. A
// failed write (full disk, lost device, no permission) leaves the old file as it was and no
// temporary behind. A replaced file keeps its permissions; a new one gets those of the umask.
// A save killed before its rename leaves its temporary, which the next save in that folder, or
// the next opening of a document there, removes (RemoveStaleTemporaries).
//
// Use:
//     TAtomicFile file(path);
//     if (!file.Open(&error)) return false;
//     DStreamOut out;                       // or any writer that opens a path
//     bool ok = out.Open(file.GetTempPath()) && Write(out) && out.Close();
//     return ok ? file.Commit(&error) : file.Fail(&error);
// or in one call:
//     WriteFileAtomically(path, [&](const wxString& temp) { ...write temp, close it, answer success... },
//     &error);
#pragma once

#include <functional>

#include <wx/string.h>

class TAtomicFile
{
public:
    // A target that is a symbolic link replaces the file the link points to and keeps the link.
    // Only a regular file is replaced: Open refuses a target that is anything else.
    explicit TAtomicFile(const wxString& target);
    // Removes a temporary that was not committed.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Creates the empty temporary file. False with the reason in error, also when the target,
    // followed through its links, is there but is no regular file (a device, a pipe, a folder).
    bool Open(wxString* error = nullptr);
    // Where the caller writes the new contents; empty before Open. The caller closes it before Commit.
    const wxString& GetTempPath() const { return m_tempPath; }
    const wxString& GetTargetPath() const { return m_targetPath; }

    // Syncs the temporary to the disk, gives it the target's permissions and renames it over the
    // target. False with the reason in error; the temporary is then removed and the target unchanged.
    // giveUp, where given, is asked once the contents are on the disk, right before the rename (the
    // sync of a large file takes a while): true gives the replacement up, saying nothing in error.
    bool Commit(wxString* error = nullptr, const std::function<bool()>& giveUp = nullptr);
    // Removes the temporary after the caller's write failed; always false, with the reason in error.
    bool Fail(wxString* error = nullptr);
    void Discard();

private:
    void ReleaseLock();

    wxString m_givenPath;
    wxString m_targetPath;
    wxString m_tempPath;
    int m_lockFd = -1; // the temporary, locked while this save owns it
};

// Removes the temporaries of saves that were killed before their rename from the folder: files
// of this user with the temporaries' naming that no running save holds and whose save process is
// gone (or which were left a day ago). Links and other files are left alone. The number removed.
int RemoveStaleTemporaries(const wxString& folder);

// Removes the temporaries that saves and exports are writing now: the session's end, which ends the
// program under them, leaves none behind and every file it would have replaced as it was.
void RemoveTemporariesBeingWritten();

// Opens a TAtomicFile, lets write fill the temporary (answering whether every write and the close
// succeeded) and commits it. False with the reason in error.
bool WriteFileAtomically(const wxString& target, const std::function<bool(const wxString& tempPath)>& write,
                         wxString* error = nullptr);
