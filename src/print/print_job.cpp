#include "print/print_job.h"

#include <wx/dc.h>
#include <wx/dcprint.h>
#include <wx/intl.h>
#include <wx/gtk/print.h>

#include <gtk/gtk.h>

#include "base/work_progress.h"

namespace {

// The toolkit keeps a printer DC's print data to itself; the job it prints for is named there.
struct TPrinterDCData : wxGtkPrinterDCImpl
{
    using wxGtkPrinterDCImpl::GetPrintData;
};

GtkPrintOperation* OperationOf(wxDC& dc)
{
    auto* printer = dynamic_cast<wxGtkPrinterDCImpl*>(dc.GetImpl());
    if (!printer) return nullptr;
    wxPrintData& (wxGtkPrinterDCImpl::*data)() = &TPrinterDCData::GetPrintData;
    auto* native = dynamic_cast<wxGtkPrintNativeData*>((printer->*data)().GetNativeData());
    return native ? native->GetPrintJob() : nullptr;
}

} // namespace

TPrintJob::TPrintJob(wxDC& dc) : m_operation(OperationOf(dc))
{
    if (m_operation) m_page = static_cast<cairo_t*>(dc.GetHandle());
}

bool TPrintJob::EndPage(TWorkProgress& progress, bool complete)
{
    if (!IsOpen()) return false;
    bool shown = false;
    if (complete && !progress.Stopped() && !SheetHoldsSeveralPages()) {
        progress.SetMessage(_("Writing the page for the printer..."));
        // Cairo tells nothing of how far it is.
        progress.SetTotal(0);
        progress.SetDone(0);
        // Nothing else touches the page until the thread is done: GTK waits for the drawing to return.
        progress.RunOnThread([&] {
            progress.SetPhase("writing");
            if (progress.Stopped()) return;
            cairo_show_page(m_page);
            shown = true;
            progress.SetPhase("written");
        });
        if (shown) {
            // GTK ends the page by showing it and restoring the state it saved before the drawing:
            // that state is restored here, and what GTK shows and restores then is a group over the
            // page, which nothing keeps. The next page (another copy) starts where GTK expects it.
            cairo_restore(m_page);
            cairo_push_group(m_page);
        }
    }
    const bool printed = complete && !progress.Stopped() && (shown || SheetHoldsSeveralPages());
    if (!printed) {
        if (!shown) DropPage();
        GiveUp();
    }
    return printed;
}

bool TPrintJob::SheetHoldsSeveralPages() const
{
    GtkPrintSettings* settings = gtk_print_operation_get_print_settings(m_operation);
    return settings && gtk_print_settings_get_number_up(settings) > 1;
}

void TPrintJob::DropPage()
{
    // A clear over the whole page, without a clip, lets cairo forget every drawing made before it.
    cairo_save(m_page);
    cairo_reset_clip(m_page);
    cairo_set_operator(m_page, CAIRO_OPERATOR_CLEAR);
    cairo_paint(m_page);
    cairo_restore(m_page);
}

void TPrintJob::GiveUp()
{
    gtk_print_operation_cancel(m_operation);
}
