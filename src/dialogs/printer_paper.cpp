/*
 * Runs the printer/paper dialog on a copy of a print data and gives the accepted copy back to the
 * page. The constructor lists the available printers and selects one. SelectPrinter writes that
 * printer into the copy, caches its paper database, refills the paper choice in database order and
 * syncs the controls. The handlers edit the copy and re-sync, so a paper choice index is also an
 * index into the current database. TPage then takes the copy and may refit the page to the paper.
 */
#include "dialogs/printer_paper.h"

#include "print/printer_prefs_dialog.h"
#include "dialogs/dialog_layout.h"
#include "model/page.h"

TDialogPrinterPaper::TDialogPrinterPaper(wxWindow* parent, const wxPrintData* data)
    : BDialogPrinterPaper(parent, wxID_ANY, _("Select Printer / Paper"), wxDefaultPosition, wxSize(438, 218),
                          wxDEFAULT_DIALOG_STYLE),
      m_data(data ? *data : wxPrintData())
{
    const wxString named = m_data.GetPrinterName();
    m_printers = GetAvailablePrinters();
    m_papers.resize(m_printers.size());
    int defaultIndex = -1;
    int namedIndex = -1;
    for (size_t i = 0; i < m_printers.size(); ++i) {
        const wxString name = m_printers[i]->CreatePrintData().GetPrinterName();
        m_choicePrinter->Append(name);
        if (m_printers[i]->IsDefault()) defaultIndex = static_cast<int>(i);
        if (!named.empty() && name == named) namedIndex = static_cast<int>(i);
    }
    // The named printer comes first, then the default printer, then index 0; with no printers,
    // SelectPrinter(0) is out of range and m_current stays -1.
    SelectPrinter(namedIndex >= 0 ? namedIndex : (defaultIndex >= 0 ? defaultIndex : 0));
    // Without a printer nothing was selected: the orientation still shows the page's.
    if (m_current < 0) SyncPaperControls();
    FitToContent(this);
}

bool TDialogPrinterPaper::Run()
{
    return ShowModal() == wxID_OK;
}

wxPrintPaperDatabase* TDialogPrinterPaper::CurrentPapers() const
{
    return m_current >= 0 ? m_papers[static_cast<size_t>(m_current)].get() : nullptr;
}

void TDialogPrinterPaper::SelectPrinter(int index)
{
    // Reselecting the current printer returns at once, so its paper list and the data stay as they
    // are.
    if (index < 0 || static_cast<size_t>(index) >= m_printers.size() || index == m_current) return;
    m_current = index;
    m_choicePrinter->SetSelection(index);
    wxPrinterInfo& printer = *m_printers[static_cast<size_t>(index)];
    printer.SetPrintDataPrinter(&m_data);
    // Each printer's database is fetched only the first time that printer is selected, and it is
    // reused on later switches.
    if (!m_papers[static_cast<size_t>(index)])
        m_papers[static_cast<size_t>(index)] = printer.GetPaperDatabase();
    // The list is filled before the sync, since the selection made there is an index into it.
    FillPaperChoice();
    SyncPaperControls();
}

void TDialogPrinterPaper::FillPaperChoice()
{
    if (m_current < 0) return;
    m_choicePaper->Clear();
    if (const wxPrintPaperDatabase* papers = CurrentPapers())
        for (size_t i = 0; i < papers->GetCount(); ++i)
            m_choicePaper->Append(papers->Item(i)->GetName());
}

void TDialogPrinterPaper::SyncPaperControls()
{
    if (const wxPrintPaperDatabase* papers = CurrentPapers()) {
        // A standard id is matched first; wxPAPER_NONE skips straight to the size.
        int index =
            m_data.GetPaperId() != wxPAPER_NONE ? FindPaperIndexById(papers, m_data.GetPaperId()) : -1;
        const wxSize size = m_data.GetPaperSize();
        // With no id or no match, the size is scaled by ten before the lookup: 210 x 297 is looked
        // up as 2100 x 2970.
        if (index < 0 && size.x > 0 && size.y > 0)
            index = FindPaperIndexBySize(papers, wxSize(size.x * 10, size.y * 10));
        // No match clears the paper choice instead of leaving a stale selection.
        m_choicePaper->SetSelection(index >= 0 ? index : wxNOT_FOUND);
    }
    m_radioOrientation->SetSelection(m_data.GetOrientation() == wxLANDSCAPE ? 1 : 0);
}

void TDialogPrinterPaper::OnPrinterChoice(wxCommandEvent&)
{
    SelectPrinter(m_choicePrinter->GetSelection());
}

void TDialogPrinterPaper::OnPreferencesClick(wxCommandEvent&)
{
    wxPrinterPrefsDialog preferences(this, &m_data);
    // Cancelling the preferences leaves the copy untouched.
    if (preferences.ShowModal() != wxID_OK) return;
    m_data = preferences.GetPrintData();
    SyncPaperControls();
}

void TDialogPrinterPaper::OnPaperChoice(wxCommandEvent&)
{
    // Size and id both, so a custom paper (without a standard id) is kept by its size.
    if (PutPaperIntoPrintData(CurrentPapers(), m_choicePaper->GetSelection(), &m_data)) SyncPaperControls();
}

void TDialogPrinterPaper::OnOrientationRadioBox(wxCommandEvent&)
{
    m_data.SetOrientation(m_radioOrientation->GetSelection() == 1 ? wxLANDSCAPE : wxPORTRAIT);
}

int TPage::RunPrinterPaperDialog(wxWindow* parent)
{
    // The dialog edits a copy, so a cancel leaves the page-setup data unchanged.
    const wxPrintData copy = m_pageSetupData.GetPrintData();
    TDialogPrinterPaper dialog(parent, &copy);
    OpenAtPointer(&dialog);
    if (!dialog.Run()) return PAGE_DIALOG_CANCELLED;
    const wxPrintData& chosen = *dialog.GetPrintData();
    m_pageSetupData.SetPrintData(chosen);
    // The page-setup data follows only a standard paper id by itself; a custom paper brings its size.
    const wxSize size = chosen.GetPaperSize();
    if (chosen.GetPaperId() == wxPAPER_NONE && size.x > 0 && size.y > 0) m_pageSetupData.SetPaperSize(size);
    // Only a page sized from its paper is refitted; in the other modes the new data is kept and
    // the size is not touched.
    if (m_sizeMode != PAGE_SIZE_FROM_PAPER) return PAGE_DIALOG_ACCEPTED;
    FitToPaper();
    return PAGE_DIALOG_REFITTED;
}

bool TPage::FitPrinterPaper(wxWindow* parent)
{
    // Any outcome but a cancel ends with FitToPaper, whose result is returned whatever the page's
    // size mode.
    if (RunPrinterPaperDialog(parent) == PAGE_DIALOG_CANCELLED) return false;
    return FitToPaper();
}
