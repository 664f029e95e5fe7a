/*
 * Writes a whole export file through a temporary that then replaces the target, either in one call
 * or from a worker thread whose progress can stop it. The worker path opens a TAtomicFile and
 * fills its temporary in 1 MiB chunks while reporting bytes done. It then commits with a callback
 * that reports the replacing phase and lets a stop abandon the rename. Both paths turn a failure
 * reason into one sentence for the user through ExportFileError.
 */
#include "export/export_file.h"

#include <algorithm>
#include <cstdio>

#include <wx/intl.h>

#include "base/atomic_file.h"
#include "base/file_messages.h"
#include "base/work_progress.h"
#include "model/stream.h"

namespace {

bool WriteBytes(const wxString& temp, const std::string& bytes)
{
    DStreamOut out;
    if (!out.Open(temp)) return false;
    // A short write is remembered but Close still runs, so the stream is closed either way; the
    // result needs both to succeed.
    const bool all = out.Write(bytes.data(), bytes.size()) == bytes.size();
    return out.Close() && all;
}

// Writes bytes into the temporary the file object made, never making it again: one that the
// session's end removed stays removed. Stops between chunks once the work is to stop.
bool WriteIntoTemporary(const wxString& temp, const std::string& bytes, TWorkProgress& progress)
{
    FILE* file = fopen(temp.fn_str(), "r+b");
    if (!file) return false;
    constexpr size_t kChunk = size_t(1) << 20;
    progress.SetTotal(bytes.size());
    progress.SetDone(0);
    bool all = true;
    // Example: 2.5 MiB of bytes goes out as 1 MiB, 1 MiB and 0.5 MiB, with SetDone at 1, 2 and 2.5
    // MiB; a stop is checked before each chunk.
    for (size_t at = 0; all && at < bytes.size(); at += kChunk) {
        if (progress.Stopped()) {
            all = false;
            break;
        }
        const size_t length = std::min(kChunk, bytes.size() - at);
        all = fwrite(bytes.data() + at, 1, length, file) == length;
        progress.SetDone(at + length);
    }
    return fclose(file) == 0 && all;
}

} // namespace

bool GivesUpReplacing(TWorkProgress& progress)
{
    progress.SetPhase("replacing");
    return progress.Stopped();
}

bool SaveExportFile(const wxString& path, const std::string& bytes, wxString* error)
{
    wxString reason;
    const bool written = WriteFileAtomically(
        path, [&bytes](const wxString& temp) { return WriteBytes(temp, bytes); }, &reason);
    if (!written && error) *error = ExportFileError(path, reason);
    return written;
}

bool WriteExportFile(const wxString& path, const std::string& bytes, TWorkProgress& progress, wxString* error)
{
    // Checked before the TAtomicFile is made, so a stop requested before starting opens no
    // temporary at all.
    if (progress.Stopped()) return false;
    progress.SetPhase("writing");
    TAtomicFile file(path);
    wxString reason;
    bool written = file.Open(&reason) && WriteIntoTemporary(file.GetTempPath(), bytes, progress);
    // What was stopped replaces nothing; the temporary goes with the file object.
    if (progress.Stopped()) return false;
    if (written) {
        progress.SetPhase("committing");
        if (progress.Stopped()) return false;
        written = file.Commit(&reason, [&progress] { return GivesUpReplacing(progress); });
    } else {
        // Passes a pointer only while no reason is known, so a reason already set by Open is kept
        // rather than overwritten.
        file.Fail(reason.empty() ? &reason : nullptr);
    }
    if (!written && error) *error = ExportFileError(path, reason);
    return written;
}

wxString ExportFileError(const wxString& path, const wxString& reason)
{
    wxString error = wxString::Format(_("The file \"%s\" could not be written."), PathInMessage(path));
    if (!reason.empty()) error += "\n" + reason;
    return error;
}
