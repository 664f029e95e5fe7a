// Printing and print preview of a canvas's page through the toolkit's printing framework.
#include "canvas/client_printout.h"

#include <memory>

#include <wx/dcgraph.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include "base/work_progress.h"
#include "canvas/client.h"
#include "canvas/draw_pass.h"
#include "pictures/picture_embedding.h"
#include "print/print_job.h"
#include "render/display_list.h"
#include "render/graphics_context.h"
#include "render/tile_painter.h"
#include "render/vector_page.h"

namespace {

// The toolkit names the print job after it.
const char* const kPrintoutTitle = "My printout";

// The cairo surface the printer's context draws on, or null.
cairo_surface_t* PrintSurfaceOf(wxGCDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS ? cairo_get_target(cr) : nullptr;
}

} // namespace

wxSize PrintImageSize(int widthMM, int heightMM, int resolution)
{
    const long long w = static_cast<long long>(widthMM) * resolution;
    const long long h = static_cast<long long>(heightMM) * resolution;
    return wxSize(static_cast<int>(w / 25.4 + 0.5), static_cast<int>(h / 25.4 + 0.5));
}

TClientPrintout::TClientPrintout(TClient* client, const wxString& title) : wxPrintout(title), m_client(client)
{
}

bool TClientPrintout::OnBeginDocument(int startPage, int endPage)
{
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

void TClientPrintout::OnEndDocument()
{
    wxPrintout::OnEndDocument();
}

bool TClientPrintout::HasPage(int page)
{
    return m_minPage <= page && page <= m_maxPage;
}

void TClientPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = m_minPage;
    *maxPage = m_maxPage;
    *pageFrom = m_firstPage;
    *pageTo = m_lastPage;
}

bool TClientPrintout::OnPrintPage(int)
{
    wxDC* dc = GetDC();
    if (!dc || !m_client) return true;
    const TPage* page = m_client->GetPage();
    int widthMM = 0, heightMM = 0;
    GetPageSizeMM(&widthMM, &heightMM);
    const wxSize image = PrintImageSize(widthMM, heightMM, page->GetResolution());
    FitThisSizeToPageMargins(image, page->GetPageSetupData());
    TPrintJob job(*dc);
    if (!job.IsOpen()) {
        // A preview's page is a picture in memory, painted in tiles.
        std::unique_ptr<wxGCDC> gcdc(CreateGCDC(dc));
        if (!gcdc) return true;
        const auto draw = [this](wxGCDC& on) { m_client->DrawObjects(&on, 0, 0); };
        TDisplayList list;
        if (!m_client->IsPaintInTiles() || !DrawInTiles(*gcdc, wxRect(), draw, list, TILES_OVER)) draw(*gcdc);
        return true;
    }
    // A print is seen while it is made, and stopped by Cancel or the session's end, which give the job
    // up; the window repaints meanwhile, from lists of its own. A printer keeps the drawing's vectors.
    TWorkProgress progress(_("Print"), _("Printing the page..."),
                           m_progressParent ? m_progressParent.get() : static_cast<wxWindow*>(m_client));
    // A PDF or PostScript job carries the pictures' own files, as a vector export does, until the page
    // is written; another device takes their pixels at the size printed.
    std::unique_ptr<TPictureEmbedding> pictures;
    bool drawn = true;
    {
        // An empty sheet when no graphics context can be made for this printer; the run goes on. The
        // context starts from the scale and origin the fitting gave the printer DC.
        std::unique_ptr<wxGCDC> gcdc(CreateGCDC(dc));
        if (gcdc) {
            if (cairo_surface_t* surface = PrintSurfaceOf(*gcdc); IsVectorSurface(surface))
                pictures = std::make_unique<TPictureEmbedding>(surface);
            // Drawn in slices, between which the windows repaint.
            progress.SetPhase("drawing");
            TDrawPass pass(*page, 0, &progress);
            const TWorkEnd end = progress.Run([&] {
                return m_client->DrawObjects(*gcdc, pass, kDrawWorkPerSlice) ? TWorkStep::Done
                                                                             : TWorkStep::More;
            });
            drawn = end == TWorkEnd::Done && pass.IsComplete();
        }
    }
    job.EndPage(progress, drawn);
    return true;
}

bool TClient::PrintWith(const wxPrintDialogData& data, bool prompt)
{
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    TClientPrintout printout(this, kPrintoutTitle);
    if (printer.Print(this, &printout, prompt)) return true;
    if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
        wxLogError(_("There was a problem printing. Maybe your current printer is not set correctly?"));
    return false;
}

void TClient::Print()
{
    // A copy: what the user changes in the print dialog is not written back to the page.
    PrintWith(wxPrintDialogData(m_page.GetPageSetupData().GetPrintData()), true);
}

wxFrame* TClient::PrintPreview()
{
    wxPrintDialogData data(m_page.GetPageSetupData().GetPrintData());
    auto* printing = new TClientPrintout(this, kPrintoutTitle);
    auto* preview = new wxPrintPreview(new TClientPrintout(this, kPrintoutTitle), printing, &data);
    if (!preview->IsOk()) {
        delete preview;
        wxLogError("There was a problem previewing.\nMaybe your current printer is not set correctly?");
        return nullptr;
    }
    // Over the main window, kept on the desktop's free area.
    wxRect area = wxGetClientDisplayRect();
    if (wxWindow* top = wxGetTopLevelParent(this))
        area = wxRect(top->GetPosition(), top->GetSize()).Intersect(area);
    if (area.IsEmpty()) area = wxGetClientDisplayRect();
    auto* frame = new wxPreviewFrame(preview, this, "Demo Print Preview", area.GetPosition(), area.GetSize(),
                                     wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, "frame");
    // A print started from the preview shows its progress over it.
    printing->SetProgressParent(frame);
    frame->Centre(wxBOTH);
    frame->Initialize();
    frame->Show();
    return frame;
}
