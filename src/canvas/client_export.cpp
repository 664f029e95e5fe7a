// Export of the page's objects to bitmap, metafile and vector files.
#include <cstring>
#include <memory>
#include <string>

#include <wx/dcgraph.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>

#include "base/available_memory.h"
#include "base/command_ids.h"
#include "export/cairo_export.h"
#include "canvas/client.h"
#include "export/export_file.h"
#include "export/gif_palette.h"
#include "base/prompts.h"
#include "base/work_progress.h"
#include "render/graphics_context.h"
#include "export/metafile.h"
#include "export/png_writer.h"
#include "render/display_list.h"
#include "render/tile_painter.h"
#include "render/vector_page.h"
#include "model/data_manager.h"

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

bool WriteExportBytes(const wxString& path, const std::string& bytes)
{
    wxString error;
    if (SaveExportFile(path, bytes, &error)) return true;
    wxLogError("%s", error);
    return false;
}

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
    // The objects on dc, in tiles where they can be; a transparent picture starts clear, as the tiles do.
    const auto drawPage = [&](wxGCDC& dc) {
        const auto draw = [&](wxGCDC& on) {
            if (!transparent) {
                on.SetBackground(wxBrush(m_page.GetBackgroundColour()));
                on.Clear();
            }
            DrawObjects(&on, 0, 0);
        };
        if (!m_paintInTiles || !DrawInTiles(dc, wxRect(0, 0, width, height), draw, m_displayList)) draw(dc);
    };
    if (type == wxBITMAP_TYPE_PNG) {
        // Drawn on cairo's own picture and written from it, with no toolkit image between.
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        const cairo_status_t status = cairo_surface_status(picture);
        std::string png;
        bool encoded = false;
        if (std::unique_ptr<wxGCDC> dc{CreateGCDC(picture)}) {
            drawPage(*dc);
            dc.reset();
            encoded = EncodePng(picture, true, &png);
        }
        cairo_surface_destroy(picture);
        if (status == CAIRO_STATUS_INVALID_SIZE) {
            wxLogError(_("The page of %d x %d pixels is too large to be exported as a picture."), width,
                       height);
            return false;
        }
        if (!encoded) {
            wxLogError(_("There is not enough memory for a picture of %d x %d pixels."), width, height);
            return false;
        }
        return WriteExportBytes(path, png);
    }
    wxImage image;
    if (!image.Create(width, height, true)) {
        wxLogError(_("There is not enough memory for a picture of %d x %d pixels."), width, height);
        return false;
    }
    if (transparent) {
        image.SetAlpha();
        std::memset(image.GetAlpha(), 0, static_cast<size_t>(width) * height);
    }
    {
        // Deleting the DC puts the drawing into the image.
        std::unique_ptr<wxGCDC> dc{CreateGCDC(image)};
        if (!dc) {
            wxLogError(_("There is not enough memory for a picture of %d x %d pixels."), width, height);
            return false;
        }
        drawPage(*dc);
    }
    if (type == wxBITMAP_TYPE_GIF) ReduceToGifPalette(image, kGifColours);
    wxMemoryOutputStream out;
    // The image writers report their own failures in the log.
    if (!image.SaveFile(out, type)) return false;
    const wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
    return WriteExportBytes(path, std::string(static_cast<const char*>(buffer->GetBufferStart()),
                                              static_cast<size_t>(out.GetSize())));
}

bool TClient::ExportEmf(const wxString& path)
{
    TMetafile dc(path, wxSize(m_page.x2 - m_page.x1, m_page.y2 - m_page.y1));
    DrawObjects(&dc, 0, 0);
    wxString error;
    if (!dc.Close(&error)) {
        wxLogError("%s", error);
        return false;
    }
    return true;
}

bool TClient::ExportVector(const wxString& path, int formatId)
{
    const int width = m_page.x2 - m_page.x1, height = m_page.y2 - m_page.y1;
    auto dc = std::make_unique<TCairoExport>(path, formatId, width, height);
    // Seen while it runs, and stopped by Cancel or the session's end: the window repaints meanwhile,
    // from a list of its own.
    TWorkProgress progress(_("Export"), _("Exporting the page..."), this);
    const TDrawProgressScope shown(*this, progress);
    dc->SetProgress(&progress);
    TDisplayList list;
    // Texts know from the code that they draw for a vector page.
    const auto draw = [&](wxGCDC& on) { DrawObjects(&on, 0, formatId); };
    // Drawn from a list of plain values with cairo alone, where the list can hold the drawing.
    m_lastVectorPageFromList =
        dc->IsOk() && m_paintInTiles && DrawOnVectorPage(*dc, width, height, draw, list);
    if (dc->IsOk() && !m_lastVectorPageFromList && !progress.Stopped()) {
        if (m_paintInTiles) {
            // The page may hold a part of the drawing: the usual way draws on a page of its own.
            dc->Discard();
            dc = std::make_unique<TCairoExport>(path, formatId, width, height);
            dc->SetProgress(&progress);
        }
        draw(*dc);
    }
    wxString error;
    // What was stopped leaves no file and says nothing: the user asked for it.
    if (progress.Stopped()) {
        dc->Discard();
        return false;
    }
    if (!dc->Close(&error)) {
        if (progress.Stopped()) return false;
        wxLogError("%s", error);
        return false;
    }
    return true;
}
