// A graphics-context DC drawing onto a cairo vector surface (EPS, SVG or PDF) of one page.
#pragma once

#include <memory>
#include <string>

#include <cairo.h>

#include <wx/dcgraph.h>
#include <wx/string.h>

#include "base/atomic_file.h"
#include "model/stream.h"

class TPictureEmbedding;
class TPostScriptPictureSharing;
class TSvgReadingBreaks;
class TWorkProgress;

class TCairoExport : public wxGCDC
{
public:
    // A page of width x height points; any formatId but EPS, SVG and PDF gives a DC without a
    // context that draws nothing (IsOk false).
    TCairoExport(const wxString& path, int formatId, int width, int height);
    ~TCairoExport() override;
    TCairoExport(const TCairoExport&) = delete;
    TCairoExport& operator=(const TCairoExport&) = delete;

    // Finishes the surface and writes the file; false, with the reason in error, when cairo failed or
    // the file could not be written.
    bool Close(wxString* error = nullptr);
    // Gives the page up: nothing is written, now or when the DC is destroyed.
    void Discard();
    // The page is then finished on a thread of its own while the progress shows it; once the progress
    // says stop, cairo is told that the file cannot be written and gives the rest up.
    void SetProgress(TWorkProgress* progress) { m_progress = progress; }

private:
    // Finishes the surface, which writes the rest of the page, and gives back what only the writing
    // needed.
    void FinishPage();
    static cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length);
    // What cairo writes of a PostScript or SVG page, through the filter of its format.
    static cairo_status_t AppendFiltered(void* closure, const unsigned char* data, unsigned int length);

    wxString m_path;
    // What cairo writes goes to a temporary beside the file as it comes, renamed over the file once
    // the page is complete: a failed export leaves no half file, and the page is never held whole.
    TAtomicFile m_file;
    DStreamOut m_out;
    wxString m_openError;
    bool m_writeFailed = false;
    TWorkProgress* m_progress = nullptr;
    // The pictures drawn on the page carry their files; released after the surface is finished.
    std::unique_ptr<TPictureEmbedding> m_pictures;
    // A PostScript page's pictures, each written once; an SVG page's breaks for its readers.
    std::unique_ptr<TPostScriptPictureSharing> m_sharing;
    std::unique_ptr<TSvgReadingBreaks> m_breaks;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_context = nullptr;
    bool m_closed = false;
    bool m_discarded = false;
    bool m_finished = false;
};
