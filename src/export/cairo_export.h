// A graphics-context DC drawing onto a cairo vector surface (EPS, SVG or PDF) of one page.
#pragma once

#include <atomic>
#include <functional>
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

// The page is drawn on the GUI thread; its surface may then be finished and the file completed on
// another thread, while nothing else touches the DC.
class TCairoExport : public wxGCDC
{
public:
    // A page of width x height points; any formatId but EPS, SVG and PDF gives a DC without a
    // context that draws nothing (IsOk false).
    TCairoExport(const wxString& path, int formatId, int width, int height);
    // A page neither closed nor finished is given up: nothing is written. GUI thread.
    ~TCairoExport() override;
    TCairoExport(const TCairoExport&) = delete;
    TCairoExport& operator=(const TCairoExport&) = delete;

    // Finishes the surface: cairo writes most of a page then, seconds for a large one, into the
    // temporary beside the file. Once; any thread.
    void FinishSurface();
    // Cairo is told at its next write that the file cannot be written, and gives the rest of the page
    // up: what is finished then ends soon. Any thread, also while another finishes the surface.
    void StopWriting();
    // The file is given up while another thread may still be finishing the surface: cairo writes
    // nothing more, as after StopWriting, and the temporary goes at once. Close then fails. GUI thread.
    void GiveUpFile();
    // Finishes the surface if that is not done and writes the file; false, with the reason in error,
    // when cairo failed or the file could not be written; giveUp as TAtomicFile::Commit takes it. Any
    // thread, as FinishSurface.
    bool Close(wxString* error = nullptr, const std::function<bool()>& giveUp = nullptr);
    // Gives the page up: nothing is written, now or when the DC is destroyed, and what was drawn is
    // dropped, so that finishing the page costs nothing. Not while another thread finishes the
    // surface.
    void Discard();

private:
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
    // The pictures drawn on the page carry their files; released after the surface is finished.
    std::unique_ptr<TPictureEmbedding> m_pictures;
    // A PostScript page's pictures, each written once; an SVG page's breaks for its readers.
    std::unique_ptr<TPostScriptPictureSharing> m_sharing;
    std::unique_ptr<TSvgReadingBreaks> m_breaks;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_context = nullptr;
    bool m_closed = false;
    std::atomic<bool> m_discarded{false};
    std::atomic<bool> m_finished{false};
};
