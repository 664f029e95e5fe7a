// A graphics-context DC that records its drawing as an enhanced metafile (plain EMF records).
#pragma once

#include <string>

#include <wx/dcgraph.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "export/emf_writer.h"

class TMetafile : public wxGCDC
{
public:
    // A page of size pixels; one pixel is one logical unit of the file.
    TMetafile(const wxString& path, const wxSize& size);
    ~TMetafile() override;
    TMetafile(const TMetafile&) = delete;
    TMetafile& operator=(const TMetafile&) = delete;

    // Completes the records and writes the file; false, with the reason in error, when it could not
    // be written. The DC draws nothing more afterwards.
    bool Close(wxString* error = nullptr);
    // Completes the records and hands the file's bytes over, for the caller to write (from another
    // thread if it likes); the DC draws nothing more and writes nothing when it goes. Once nothing
    // draws on it, any thread.
    std::string TakeFile();
    // The DC writes nothing, now or when it goes.
    void Discard() { m_closed = true; }

private:
    wxString m_path;
    TEmfWriter m_writer;
    bool m_closed = false;
};
