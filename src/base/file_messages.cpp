#include "base/file_messages.h"

#include <wx/filename.h>
#include <wx/intl.h>

wxString PathInMessage(const wxString& path)
{
    if (path.length() <= MaxMessagePathLength) return path;
    // The end says more (the file's name), so it keeps the larger part.
    const size_t kept = MaxMessagePathLength - 1;
    const size_t head = kept / 3;
    return path.Left(head) + wxString(wxUniChar(0x2026)) + path.Right(kept - head);
}

wxString UnreadableFileMessage(const wxString& path)
{
    return wxString::Format(wxFileName::Exists(path) ? _("The file \"%s\" cannot be read.")
                                                     : _("The file \"%s\" does not exist."),
                            PathInMessage(path));
}
