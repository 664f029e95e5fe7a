// Export of the page's objects to bitmap, metafile and vector files.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/dcgraph.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/thread.h>

#include "base/available_memory.h"
#include "base/command_ids.h"
#include "base/prompts.h"
#include "base/work_progress.h"
#include "model/data_manager.h"
#include "pictures/picture_pixels.h"
#include "render/display_list.h"
#include "render/graphics_context.h"
#include "render/recording_context.h"
#include "render/tile_painter.h"
#include "render/vector_page.h"
#include "export/cairo_export.h"
#include "export/export_file.h"
#include "export/gif_palette.h"
#include "export/metafile.h"
#include "export/png_writer.h"
#include "canvas/client.h"
#include "canvas/draw_pass.h"

namespace {

enum TExportKind
{
    EXPORT_METAFILE,
    EXPORT_BITMAP,
    EXPORT_VECTOR
};

struct TExportFormat
{
    int id;
    TExportKind kind;
    wxBitmapType type;
    const char* filter;
};

const TExportFormat kFormats[] = {
    {ID_EXPORT_EMF, EXPORT_METAFILE, wxBITMAP_TYPE_INVALID, wxTRANSLATE("EMF Files (*.emf)|*.emf")},
    {ID_EXPORT_BMP, EXPORT_BITMAP, wxBITMAP_TYPE_BMP, wxTRANSLATE("BMP Files (*.bmp)|*.bmp")},
    {ID_EXPORT_JPEG, EXPORT_BITMAP, wxBITMAP_TYPE_JPEG, wxTRANSLATE("JPEG Files (*.jpg)|*.jpg")},
    {ID_EXPORT_GIF, EXPORT_BITMAP, wxBITMAP_TYPE_GIF, wxTRANSLATE("GIF Files (*.gif)|*.gif")},
    {ID_EXPORT_PNG, EXPORT_BITMAP, wxBITMAP_TYPE_PNG, wxTRANSLATE("PNG Files (*.png)|*.png")},
    {ID_EXPORT_EPS, EXPORT_VECTOR, wxBITMAP_TYPE_INVALID, wxTRANSLATE("EPS Files (*.eps)|*.eps")},
    {ID_EXPORT_SVG, EXPORT_VECTOR, wxBITMAP_TYPE_INVALID, wxTRANSLATE("SVG Files (*.svg)|*.svg")},
    {ID_EXPORT_PDF, EXPORT_VECTOR, wxBITMAP_TYPE_INVALID, wxTRANSLATE("PDF Files (*.pdf)|*.pdf")},
    {ID_EXPORT_ICO, EXPORT_BITMAP, wxBITMAP_TYPE_ICO, wxTRANSLATE("Icon Files (*.ico)|*.ico")},
};

// GIF pictures hold at most 256 colours; 236 leaves room as the program always has.
constexpr int kGifColours = 236;
// A picture larger than this would need gigabytes while it is drawn.
constexpr long long kMaxRasterPixels = 512LL * 1000 * 1000;
// What a picture takes at its peak, per pixel: the image, cairo's surface drawn into, and the encoded
// file twice (the stream and its copy). A BMP export of 22,000 x 22,000 pixels peaked at 5.27 GB.
constexpr uint64_t kRasterPeakBytesPerPixel = 11;

const TExportFormat* FindFormat(int id)
{
    for (const TExportFormat& format : kFormats)
        if (format.id == id) return &format;
    return nullptr;
}

bool IsTransparentType(wxBitmapType type)
{
    return type == wxBITMAP_TYPE_PNG || type == wxBITMAP_TYPE_ICO;
}

// A slice of the page's drawing that is not the last: the work tells that the page is partly drawn.
TWorkStep DrawingGoesOn(TWorkProgress& progress)
{
    progress.SetPhase("drawing");
    return TWorkStep::More;
}

// A picture's file in memory, whose writes fail once the work is to stop: the toolkit's image writers
// then give up what they write.
class TStoppingOutput : public wxMemoryOutputStream
{
public:
    explicit TStoppingOutput(TWorkProgress& progress) : m_progress(progress) {}

    std::string TakeBytes()
    {
        const wxStreamBuffer* buffer = GetOutputStreamBuffer();
        return std::string(static_cast<const char*>(buffer->GetBufferStart()),
                           static_cast<size_t>(GetSize()));
    }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        m_progress.SetPhase("storing");
        if (m_progress.Stopped()) {
            m_lasterror = wxSTREAM_WRITE_ERROR;
            return 0;
        }
        return wxMemoryOutputStream::OnSysWrite(buffer, size);
    }

private:
    TWorkProgress& m_progress;
};

// What the toolkit logs on this thread while it lives, held back: passed on when asked, dropped
// otherwise. An image writer given up by a stop logs that it could not write, which no one is to read.
// The thread that made it alone uses it: a work thread, or the GUI thread where no thread could be had
// (the toolkit has a log of its own for that thread).
class THeldThreadLog : public wxLog
{
public:
    THeldThreadLog() : m_onGuiThread(wxThread::IsMain()), m_before(Target(this)) {}
    ~THeldThreadLog() override { Target(m_before); }
    THeldThreadLog(const THeldThreadLog&) = delete;
    THeldThreadLog& operator=(const THeldThreadLog&) = delete;

    // Gives what was held to the log the thread had before.
    void PassOn()
    {
        Target(m_before);
        for (const THeld& held : m_held)
            wxLog::OnLog(held.level, held.text, held.info);
        m_held.clear();
        Target(this);
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override
    {
        m_held.push_back({level, wxString(text.wc_str()), info});
    }

private:
    // Makes log this thread's log; the one it had before.
    wxLog* Target(wxLog* log) const
    {
        return m_onGuiThread ? wxLog::SetActiveTarget(log) : wxLog::SetThreadActiveTarget(log);
    }

    struct THeld
    {
        wxLogLevel level;
        wxString text;
        wxLogRecordInfo info;
    };
    const bool m_onGuiThread;
    wxLog* m_before;
    std::vector<THeld> m_held;
};

// The file of picture, a cairo picture drawn whole, in the format of type, into bytes. False when it
// could not be made or the work is to stop. The thread of the work: the image writers use nothing of
// the windows.
bool EncodePicture(cairo_surface_t* picture, wxBitmapType type, TWorkProgress& progress, std::string* bytes)
{
    progress.SetPhase("encoding");
    if (type == wxBITMAP_TYPE_PNG) return EncodePng(picture, true, bytes, &progress);
    wxImage image = ImageOfPictureSurface(picture, [&progress] { return progress.Stopped(); });
    if (!image.IsOk() || progress.Stopped()) return false;
    if (type == wxBITMAP_TYPE_GIF) ReduceToGifPalette(image, kGifColours);
    TStoppingOutput out(progress);
    // The image writers report their own failures in the log, unless they were stopped.
    THeldThreadLog held;
    if (progress.Stopped()) return false;
    const bool saved = image.SaveFile(out, type);
    if (progress.Stopped()) return false;
    held.PassOn();
    if (!saved) return false;
    *bytes = out.TakeBytes();
    return true;
}

// The DC on which a picture's page is drawn: a recording of it, which the paint threads paint onto the
// picture in strips while it is made, or the picture itself where that cannot be done. GUI thread.
class TPictureDrawing
{
public:
    TPictureDrawing(cairo_surface_t* picture, bool inStrips, TWorkProgress& progress)
        : m_picture(picture), m_strips(m_list)
    {
        m_direct.reset(CreateGCDC(picture));
        if (!m_direct || !inStrips) return;
        m_strips.SetOnProgress([&progress] { progress.Wake(); });
        if (!m_strips.Begin(picture, 0, 0)) return;
        const wxGraphicsContext* like = m_direct->GetGraphicsContext();
        const int width = cairo_image_surface_get_width(picture),
                  height = cairo_image_surface_get_height(picture);
        m_recording = std::make_unique<wxGCDC>(CreateRecordingContext(
            &m_list, m_direct->GetGraphicsContext(), width, height, wxRect(0, 0, width, height)));
        if (!m_recording->GetGraphicsContext()) {
            m_recording.reset();
            m_strips.Stop();
            return;
        }
        // Strokes move by half a pixel where the picture's own context moves them.
        m_recording->GetGraphicsContext()->EnableOffset(like->OffsetEnabled());
    }
    ~TPictureDrawing()
    {
        m_recording.reset();
        m_strips.Stop();
        // The list holds toolkit items (fonts, pictures) that must not outlive the drawing.
        m_list.Clear();
    }
    TPictureDrawing(const TPictureDrawing&) = delete;
    TPictureDrawing& operator=(const TPictureDrawing&) = delete;

    // Null when no DC can be made over the picture.
    wxGCDC* GetDC() const { return m_recording ? m_recording.get() : m_direct.get(); }
    // Once the drawing is over: false when the recording met a call it cannot hold, the picture then
    // cleared and drawn again the usual way, on GetDC(), which is then the picture's own.
    bool EndRecording()
    {
        if (!m_recording) return true;
        const bool complete = IsRecordingComplete(m_recording->GetGraphicsContext());
        m_recording.reset();
        if (complete) return true;
        m_strips.Stop();
        m_list.Clear();
        cairo_t* cr = cairo_create(m_picture);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_mark_dirty(m_picture);
        return false;
    }
    // The strips painted one step at a time, after EndRecording; Done at once for a picture drawn the
    // usual way. Its DCs are let go once it is done.
    TWorkStep Paint()
    {
        const TWorkStep step = m_strips.Step();
        if (step != TWorkStep::Done) return step;
        m_list.Clear();
        m_direct.reset();
        return TWorkStep::Done;
    }
    void Stop() { m_strips.Stop(); }

private:
    cairo_surface_t* m_picture;
    TDisplayList m_list;
    TStripPainting m_strips;
    std::unique_ptr<wxGCDC> m_direct;
    std::unique_ptr<wxGCDC> m_recording;
};

} // namespace

bool TClient::Export(int formatId)
{
    const wxString documentPath = GetFileName();
    TDataManager* manager = GetManager();
    if (!manager) return false;
    if (manager->GetCount() == 0) {
        wxMessageBox(_("The page contains no object to export!\nAdd objects to the page first."), _("Error"),
                     wxOK | wxICON_WARNING, this);
        return false;
    }
    const TExportFormat* format = FindFormat(formatId);
    if (!format) return false;
    // A named document proposes its own folder and name.
    wxString path;
    if (!documentPath.empty()) {
        const wxFileName document(documentPath);
        path = wxFileName(document.GetPath(), document.GetName()).GetFullPath();
    }
    // The dialog adds the format's extension to a name typed without one.
    if (!AskSaveFileName(this, path, _("New Image File"), wxGetTranslation(format->filter))) return false;
    switch (format->kind) {
    case EXPORT_BITMAP:
        return ExportRaster(path, format->type);
    case EXPORT_METAFILE:
        return ExportEmf(path);
    case EXPORT_VECTOR:
        return ExportVector(path, formatId);
    }
    return false;
}

bool TClient::ExportRaster(const wxString& path, wxBitmapType type)
{
    const int width = m_page.x2 - m_page.x1;
    const int height = m_page.y2 - m_page.y1;
    if (width <= 0 || height <= 0) {
        wxLogError(_("The page has no size: nothing can be exported."));
        return false;
    }
    if (static_cast<long long>(width) * height > kMaxRasterPixels) {
        wxLogError(_("The page of %d x %d pixels is too large to be exported as a picture."), width, height);
        return false;
    }
    // Refused before anything is allocated: a picture the machine cannot hold would take every
    // open document with it when the kernel ends the program.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * kRasterPeakBytesPerPixel >
        AvailableMemory()) {
        wxMessageBox(
            wxString::Format(_("There is not enough memory for a picture of %d x %d pixels."), width, height),
            _("Error"), wxOK | wxICON_WARNING, this);
        return false;
    }
    const bool transparent = IsTransparentType(type);
    // Declared first: it outlives everything the work holds.
    TWorkProgress progress(_("Export"), _("Exporting the page..."), this);
    // Cairo's own picture: drawn on the GUI thread and the paint threads, then encoded and written on a
    // thread of the work. A transparent picture starts clear.
    const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> picture(
        cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height),
        cairo_surface_destroy);
    if (cairo_surface_status(picture.get()) == CAIRO_STATUS_INVALID_SIZE) {
        wxLogError(_("The page of %d x %d pixels is too large to be exported as a picture."), width, height);
        return false;
    }
    auto drawing = std::make_unique<TPictureDrawing>(picture.get(), m_paintInTiles, progress);
    if (!drawing->GetDC()) {
        wxLogError(_("There is not enough memory for a picture of %d x %d pixels."), width, height);
        return false;
    }
    const auto begin = [&] {
        if (transparent) return;
        drawing->GetDC()->SetBackground(wxBrush(m_page.GetBackgroundColour()));
        drawing->GetDC()->Clear();
    };
    begin();
    auto pass = std::make_unique<TDrawPass>(m_page, 0, &progress);
    enum
    {
        DRAWING,
        PAINTING,
        ENCODING
    } stage = DRAWING;
    TWorkThread encoder(progress);
    bool encoded = false, written = false;
    wxString error;
    progress.Run([&] {
        switch (stage) {
        case DRAWING:
            if (!DrawObjects(*drawing->GetDC(), *pass, kDrawWorkPerSlice)) return DrawingGoesOn(progress);
            if (!pass->IsComplete()) return TWorkStep::Done;
            if (!drawing->EndRecording()) {
                begin();
                pass = std::make_unique<TDrawPass>(m_page, 0, &progress);
                return TWorkStep::More;
            }
            stage = PAINTING;
            progress.SetPhase("painting");
            progress.SetTotal(0);
            return TWorkStep::More;
        case PAINTING: {
            if (progress.Stopped()) {
                drawing->Stop();
                return TWorkStep::Done;
            }
            const TWorkStep step = drawing->Paint();
            if (step != TWorkStep::Done) return step;
            drawing.reset();
            stage = ENCODING;
            progress.SetMessage(_("Writing the file..."));
            progress.SetDone(0);
            encoder.Start([&] {
                std::string bytes;
                encoded = EncodePicture(picture.get(), type, progress, &bytes);
                if (encoded) written = WriteExportFile(path, bytes, progress, &error);
            });
            return TWorkStep::Wait;
        }
        case ENCODING:
            return encoder.IsFinished() ? TWorkStep::Done : TWorkStep::Wait;
        }
        return TWorkStep::Done;
    });
    if (written) return true;
    // What was stopped leaves no file and says nothing: the user asked for it.
    if (progress.Stopped() || !pass->IsComplete()) return false;
    if (!encoded) {
        // The PNG writer fails only for memory; the image writers told their reason in the log.
        if (type == wxBITMAP_TYPE_PNG)
            wxLogError(_("There is not enough memory for a picture of %d x %d pixels."), width, height);
        return false;
    }
    wxLogError("%s", error);
    return false;
}

bool TClient::ExportEmf(const wxString& path)
{
    // Declared first: it outlives everything the work holds.
    TWorkProgress progress(_("Export"), _("Exporting the page..."), this);
    TMetafile dc(path, wxSize(m_page.x2 - m_page.x1, m_page.y2 - m_page.y1));
    TDrawPass pass(m_page, 0, &progress);
    // The records are made on the GUI thread in slices; the file is completed and written on a thread.
    TWorkThread writer(progress);
    bool written = false;
    wxString error;
    progress.Run([&] {
        if (!writer.IsStarted()) {
            if (!DrawObjects(dc, pass, kDrawWorkPerSlice)) return DrawingGoesOn(progress);
            if (!pass.IsComplete()) return TWorkStep::Done;
            progress.SetMessage(_("Writing the file..."));
            progress.SetTotal(0);
            progress.SetDone(0);
            writer.Start([&] {
                progress.SetPhase("finishing");
                const std::string bytes = dc.TakeFile();
                written = WriteExportFile(path, bytes, progress, &error);
            });
        }
        return writer.IsFinished() ? TWorkStep::Done : TWorkStep::Wait;
    });
    dc.Discard();
    if (written) return true;
    if (!progress.Stopped() && pass.IsComplete()) wxLogError("%s", error);
    return false;
}

bool TClient::ExportVector(const wxString& path, int formatId)
{
    const int width = m_page.x2 - m_page.x1, height = m_page.y2 - m_page.y1;
    // Declared first: it outlives the page and everything the work holds.
    TWorkProgress progress(_("Export"), _("Exporting the page..."), this);
    // Shared with the thread that finishes the page, and by it kept, with the page, when the export
    // does not wait for it.
    auto page = std::make_shared<TCairoExport>(path, formatId, width, height);
    TDisplayList list;
    TVectorPageRecorder recorder(list);
    // Drawn from a list of plain values with cairo alone, where the list can hold the drawing; the
    // texts know from the code that they draw for a vector page.
    wxGCDC* recording = page->IsOk() && m_paintInTiles ? recorder.Begin(*page, width, height) : nullptr;
    m_lastVectorPageFromList = recording != nullptr;
    auto pass = std::make_unique<TDrawPass>(m_page, formatId, &progress);
    // The page is drawn on the GUI thread in slices; cairo finishes it (most of the writing) and the
    // file is replaced on a thread. Cairo's finishing stops at no call of ours: a page given up there
    // is let go, the thread left to end on its own.
    struct TFinishing
    {
        std::mutex mutex;
        bool inCairo = false; // the thread is in cairo's finishing
        bool letGo = false;   // the export has not waited: the thread touches nothing of it again
        bool written = false;
        wxString error;
    };
    const auto finishing = std::make_shared<TFinishing>();
    TWorkThread writer(progress);
    progress.Run([&] {
        if (!writer.IsStarted()) {
            if (page->IsOk() && !DrawObjects(recording ? *recording : *page, *pass, kDrawWorkPerSlice))
                return DrawingGoesOn(progress);
            if (recording) {
                recording = nullptr;
                if (!recorder.End(pass->IsComplete()) && pass->IsComplete()) {
                    // The page may hold a part of the drawing: the usual way draws on a page of its own.
                    m_lastVectorPageFromList = false;
                    page->Discard();
                    page = std::make_shared<TCairoExport>(path, formatId, width, height);
                    pass = std::make_unique<TDrawPass>(m_page, formatId, &progress);
                    return TWorkStep::More;
                }
            }
            // What was stopped leaves no file: the page is given up before cairo writes any of it.
            if (page->IsOk() && !pass->IsComplete()) {
                page->Discard();
                return TWorkStep::Done;
            }
            progress.SetMessage(_("Writing the file..."));
            progress.SetTotal(0);
            progress.SetDone(0);
            writer.Start([&progress, finishing, at = page.get()] {
                progress.SetPhase("finishing");
                {
                    const std::lock_guard<std::mutex> lock(finishing->mutex);
                    finishing->inCairo = true;
                }
                at->FinishSurface();
                {
                    const std::lock_guard<std::mutex> lock(finishing->mutex);
                    finishing->inCairo = false;
                    if (finishing->letGo) return;
                }
                progress.SetPhase("committing");
                if (progress.Stopped()) return;
                wxString error;
                const bool written = at->Close(&error, [&progress] { return GivesUpReplacing(progress); });
                const std::lock_guard<std::mutex> lock(finishing->mutex);
                finishing->written = written;
                finishing->error = error;
            });
            return TWorkStep::Wait;
        }
        if (progress.Stopped()) {
            // Cairo writes nothing more, and is not waited for: the temporary goes now.
            page->StopWriting();
            const std::lock_guard<std::mutex> lock(finishing->mutex);
            if (finishing->inCairo) {
                finishing->letGo = true;
                page->GiveUpFile();
                writer.LetGo([page] {});
                return TWorkStep::Done;
            }
        }
        return writer.IsFinished() ? TWorkStep::Done : TWorkStep::Wait;
    });
    const std::lock_guard<std::mutex> lock(finishing->mutex);
    if (finishing->written) return true;
    // What was stopped says nothing: the user asked for it.
    if (!progress.Stopped() && (!page->IsOk() || pass->IsComplete())) wxLogError("%s", finishing->error);
    return false;
}
