#include "export/cairo_export.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>

#include <wx/graphics.h>
#include <wx/intl.h>

#include "base/command_ids.h"
#include "export/export_file.h"
#include "export/postscript_picture_sharing.h"
#include "export/svg_reading_breaks.h"
#include "pictures/picture_embedding.h"
#include "render/graphics_context.h"

TCairoExport::TCairoExport(const wxString& path, int formatId, int width, int height)
    : wxGCDC(), m_path(path), m_file(path)
{
    // The surfaces write through our stream: the path never passes through the C locale.
    const auto toFile = [this](const char* data, size_t size) {
        return Append(this, reinterpret_cast<const unsigned char*>(data), unsigned(size)) ==
               CAIRO_STATUS_SUCCESS;
    };
    switch (formatId) {
    case ID_EXPORT_SVG:
        // White space now and then, at which librsvg's reader lets go of what it has read.
        m_breaks = std::make_unique<TSvgReadingBreaks>(toFile);
        m_surface = cairo_svg_surface_create_for_stream(&TCairoExport::AppendFiltered, this, width, height);
        break;
    case ID_EXPORT_PDF:
        m_surface = cairo_pdf_surface_create_for_stream(&TCairoExport::Append, this, width, height);
        break;
    case ID_EXPORT_EPS:
        // Each picture once, however often the page shows it.
        m_sharing = std::make_unique<TPostScriptPictureSharing>(toFile);
        m_surface = cairo_ps_surface_create_for_stream(&TCairoExport::AppendFiltered, this, width, height);
        cairo_ps_surface_set_eps(m_surface, true);
        break;
    default:
        return;
    }
    m_writeFailed = !m_file.Open(&m_openError) || !m_out.Open(m_file.GetTempPath());
    m_pictures = std::make_unique<TPictureEmbedding>(m_surface);
    m_context = cairo_create(m_surface);
    if (wxGraphicsContext* context = CreateGraphicsContext(m_context)) SetGraphicsContext(context);
    SetupGraphicsContext(this);
}

TCairoExport::~TCairoExport()
{
    // The toolkit's context keeps the surface alive past this destructor; a page given up is finished
    // here, while this object still takes what cairo writes (and refuses it), and not when the toolkit
    // lets it go.
    if (!m_closed) Discard();
    FinishSurface();
    if (m_pictures) m_pictures->PageWritten();
    // The toolkit's context holds its own reference to the cairo context, released with the DC.
    if (m_context) cairo_destroy(m_context);
    if (m_surface) cairo_surface_destroy(m_surface);
}

void TCairoExport::FinishSurface()
{
    if (!m_surface || m_finished.exchange(true)) return;
    cairo_surface_finish(m_surface);
    // What a PostScript page held back of its pictures goes out once cairo has written the rest.
    if (m_sharing) m_sharing->Finish();
}

void TCairoExport::StopWriting()
{
    m_discarded.store(true);
}

void TCairoExport::GiveUpFile()
{
    StopWriting();
    // What cairo writes from here on is refused before it reaches the stream: the temporary is left
    // alone by the thread that finishes the surface.
    m_file.Discard();
}

cairo_status_t TCairoExport::AppendFiltered(void* closure, const unsigned char* data, unsigned int length)
{
    auto* self = static_cast<TCairoExport*>(closure);
    const char* text = reinterpret_cast<const char*>(data);
    const bool taken =
        self->m_sharing ? self->m_sharing->Write(text, length) : self->m_breaks->Write(text, length);
    return taken ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t TCairoExport::Append(void* closure, const unsigned char* data, unsigned int length)
{
    auto* self = static_cast<TCairoExport*>(closure);
    // A write that failed is told when the page is closed, in the words of a file not written.
    // A page given up is not written: cairo stops at the first word refused.
    if (self->m_discarded.load()) return CAIRO_STATUS_WRITE_ERROR;
    if (self->m_writeFailed) return CAIRO_STATUS_SUCCESS;
    if (self->m_out.Write(data, length) != length) self->m_writeFailed = true;
    return CAIRO_STATUS_SUCCESS;
}

void TCairoExport::Discard()
{
    // Cairo keeps what was drawn until the page is finished, and then writes it all out: a page wiped
    // whole drops it, and finishing it costs nothing.
    if (m_context && !m_finished.load() && cairo_status(m_context) == CAIRO_STATUS_SUCCESS) {
        cairo_save(m_context);
        cairo_reset_clip(m_context);
        cairo_set_operator(m_context, CAIRO_OPERATOR_CLEAR);
        cairo_paint(m_context);
        cairo_restore(m_context);
    }
    m_closed = true;
    m_discarded.store(true);
    m_out.Close();
    m_file.Discard();
}

bool TCairoExport::Close(wxString* error, const std::function<bool()>& giveUp)
{
    if (m_closed) return true;
    m_closed = true;
    if (!m_surface) {
        if (error) *error = _("This format cannot be written.");
        return false;
    }
    FinishSurface();
    const cairo_status_t status = cairo_surface_status(m_surface);
    const bool written = m_out.Close() && !m_writeFailed;
    if (status != CAIRO_STATUS_SUCCESS || m_discarded.load()) {
        m_file.Discard();
        if (error) *error = wxString::FromUTF8(cairo_status_to_string(status));
        return false;
    }
    wxString reason = m_openError;
    if (written ? m_file.Commit(&reason, giveUp) : m_file.Fail(reason.empty() ? &reason : nullptr)) return true;
    if (error) *error = ExportFileError(m_path, reason);
    return false;
}
