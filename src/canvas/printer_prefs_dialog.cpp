/*
 * Shows the toolkit's page setup dialog for the printer named in the print data and maps the
 * chosen paper onto that printer's paper list. The constructor copies the data and loads the
 * printer's paper list. ShowModal returns 0 when the printer is not found, wxID_CANCEL when the
 * dialog is cancelled, and wxID_OK after storing the choice in m_data.
 */
#include "canvas/printer_prefs_dialog.h"

#include <stdexcept>

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/printdlg.h>

#include "canvas/printer_info.h"

wxGtkPrinterPrefsDialog::wxGtkPrinterPrefsDialog(wxWindow* parent, const wxPrintData* data)
    : m_data(data ? *data : wxPrintData()), m_parent(parent)
{
    if (wxSharedPtr<wxPrinterInfo> printer = FindPrinter(m_data)) m_papers = printer->GetPaperDatabase();
}

int wxGtkPrinterPrefsDialog::ShowModal()
{
    // Without a parent, the dialog sits over the application's top window, if there is one.
    wxWindow* owner = m_parent ? m_parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!FindPrinter(m_data)) {
        wxLogMessage("%s", _("Could not open the printer"));
        return 0;
    }

    wxPageSetupDialogData setup;
    setup.SetPrintData(m_data);
    const wxSize paperSize = m_data.GetPaperSize();
    // A paper with no id but with a real size is handed to the dialog by its size.
    if (m_data.GetPaperId() == wxPAPER_NONE && paperSize.x > 0 && paperSize.y > 0)
        setup.SetPaperSize(paperSize);
    setup.EnableMargins(false);
    wxPageSetupDialog dialog(owner, &setup);
    if (dialog.ShowModal() != wxID_OK) return wxID_CANCEL;

    const wxPageSetupDialogData& chosen = dialog.GetPageSetupDialogData();
    const wxString printerName = m_data.GetPrinterName();
    m_data = chosen.GetPrintData();
    // The settings belong to this printer, whatever the dialog offered to format for.
    m_data.SetPrinterName(printerName);
    const wxSize chosenSize = chosen.GetPaperSize();
    // The paper is looked up by its id first and by the chosen size only when that fails.
    int index =
        m_data.GetPaperId() != wxPAPER_NONE ? FindPaperIndexById(m_papers.get(), m_data.GetPaperId()) : -1;
    if (index < 0 && chosenSize.x > 0 && chosenSize.y > 0)
        index = FindPaperIndexBySize(m_papers.get(), wxSize(chosenSize.x * 10, chosenSize.y * 10));
    if (!PutPaperIntoPrintData(m_papers.get(), index, &m_data)) {
        // A paper this printer does not list is kept by its size.
        m_data.SetPaperId(wxPAPER_NONE);
        m_data.SetPaperSize(chosenSize);
    }
    return wxID_OK;
}

wxPrinterPrefsDialog::wxPrinterPrefsDialog(wxWindow* parent, wxPrintData* data)
    : m_native(new wxGtkPrinterPrefsDialog(parent, data))
{
    if (!m_native) throw std::runtime_error("Failed to create native printer prefs dialog");
}
