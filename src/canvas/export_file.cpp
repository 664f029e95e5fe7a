/*
 * Writes an export's bytes to a file in one go, with the toolkit's logging silenced, and reports a
 * failure as one translated sentence.
 */
#include "canvas/export_file.h"

#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/log.h>

bool SaveExportFile(const wxString& path, const std::string& bytes, wxString* error)
{
    bool written = false;
    {
        wxLogNull quiet; // the caller reports the failure in its own words
        wxFFile file;
        if (file.Open(path, "wb")) {
            written = file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Flush();
            // Close runs even after a short write.
            written = file.Close() && written;
        }
    }
    if (!written && error) *error = wxString::Format(_("The file \"%s\" could not be written."), path);
    return written;
}
