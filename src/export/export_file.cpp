#include "export/export_file.h"

#include <wx/intl.h>

#include "base/atomic_file.h"
#include "base/file_messages.h"
#include "model/stream.h"

bool SaveExportFile(const wxString& path, const std::string& bytes, wxString* error)
{
    wxString reason;
    const bool written = WriteFileAtomically(
        path,
        [&bytes](const wxString& temp) {
            DStreamOut out;
            if (!out.Open(temp)) return false;
            const bool all = out.Write(bytes.data(), bytes.size()) == bytes.size();
            return out.Close() && all;
        },
        &reason);
    if (!written && error) *error = ExportFileError(path, reason);
    return written;
}

wxString ExportFileError(const wxString& path, const wxString& reason)
{
    wxString error = wxString::Format(_("The file \"%s\" could not be written."), PathInMessage(path));
    if (!reason.empty()) error += "\n" + reason;
    return error;
}
